#pragma once
// The splash window: loaded at start-up, shown by the login component after a good login.
#include <QWidget>

class QLabel;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget *parent = nullptr);
    QLabel *lbl_ProductName = nullptr;
    QLabel *lbl_COMPANY = nullptr;
    QLabel *lbl_COMPANYFooter = nullptr;
    QLabel *lblVersion = nullptr;
protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
};
