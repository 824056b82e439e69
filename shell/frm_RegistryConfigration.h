#pragma once
// The toolbar option: shows or hides the main window's toolbar and keeps the choice as the
// user's setting.
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;

class frm_RegistryConfigration : public QWidget {
    Q_OBJECT
public:
    explicit frm_RegistryConfigration(QWidget *parent = nullptr);
    QCheckBox *Chk_ShowMainToolBar = nullptr;
    QCheckBox *Chk_ShowMySideToolBar = nullptr;
    QPushButton *cmd_Transfer = nullptr;
    QPushButton *cmd_Close = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // Each time the window becomes active: the box again from the configuration record.
    void activate();
    void updateData();

protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QLabel *m_panel = nullptr;
    bool m_hooked = false;
};
