#pragma once
// The about box: the program's version and the company that uses it.
#include <QWidget>

class QLabel;
class QPushButton;

class frm_About : public QWidget {
    Q_OBJECT
public:
    explicit frm_About(QWidget *parent = nullptr);
    QLabel *lbl_COMPANY = nullptr;
    QLabel *lbl_COMPANYFooter = nullptr;
    QLabel *lblVersion = nullptr;
    QPushButton *cmdOK = nullptr;
protected:
    void paintEvent(QPaintEvent *e) override;
};
