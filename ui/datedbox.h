#pragma once
// A date with a tick box in front: unticked means no date (the date box is then disabled).
#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace ui {

class DatedBox : public QWidget {
    Q_OBJECT
public:
    explicit DatedBox(QWidget *parent = nullptr);
    bool isChecked() const;
    void setChecked(bool on);
    QDate date() const;
    void setDate(const QDate &d);
    QCheckBox *tickBox() const { return m_tick; }
    QDateEdit *dateEdit() const { return m_date; }
signals:
    void changed();
private:
    QCheckBox *m_tick;
    QDateEdit *m_date;
};

} // namespace ui
