#pragma once
// The front-desk board: a borderless child window that fills the main window's work area and
// stays behind the other windows. It lists the occupied rooms (open check-ins of every session)
// and the vacant rooms as of its last refresh (its first activation and "Sho&w"), a guest's stays
// of this session by identity-card number, and opens the front-desk windows.
#include "windowrights.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class Recordset;

class frm_MainScreenA : public QWidget, public shell::LoginFollower {
    Q_OBJECT
public:
    explicit frm_MainScreenA(QWidget *parent = nullptr);

    void RefreshBoard();
    void ShowPreviousStays(qint64 guestId);
    // "&Check Previous Stay" (fromButton) or Enter in txt_NIC.
    void CheckPreviousStay(bool fromButton);
    // The windows the launch buttons open: button name, rights key, window name.
    struct Launch { const char *button, *menuKey, *window; };
    static const QList<Launch> &launches();
    // The launch buttons follow the login now on.
    void followLogin() override { applyRights(); }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ArrangeBoard();
    void SetupBoardGrids();
    void Activated();
    void sendBehind();
    void launch(const Launch &l);
    void applyRights();
    static void fill(QTableWidget *grid, const Recordset &rs);

    bool Loaded = false;
    QLabel *lbl_Caption;
    QPushButton *cmd_Show, *Cmd_NIC;
    QLineEdit *txt_NIC;
    QTableWidget *Grid, *Grid_P, *Grid_C;
};
