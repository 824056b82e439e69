#pragma once
// Queues one message to the first numbers of every number series of a city and a network.
// No menu item opens it.
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QStatusBar;
namespace Ui { class frm_MobileSeries; }

class frm_MobileSeries : public QWidget {
    Q_OBJECT
public:
    explicit frm_MobileSeries(QWidget *parent = nullptr);
    ~frm_MobileSeries() override;

    void PopulateCity();
    void PopulateNetwork();
    void QueueSeriesSms();
    QString panelText() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FirstLoad();
    void SetupGrid();
    void FillGrid();
    void UpdateFileName();
    void showData();
    bool chosenListsOk();
    QString chosen(const QComboBox *box) const;     // "" when no entry is chosen

    std::unique_ptr<Ui::frm_MobileSeries> ui;
    QStatusBar *stb_Message;
    QLabel *m_panel;
    bool m_activated = false;
};
