#pragma once
// The main window: the frame every data, report and viewer window lives in, with the menu bar
// and toolbar built from the menu table, and the status bar other windows write into.
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPixmap>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

class frm_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit frm_Main(QWidget *parent = nullptr);
    ~frm_Main() override;

    // The one main window, or nullptr before it exists.
    static frm_Main *instance();

    QMdiArea *mdiArea() const { return m_mdi; }
    QMenuBar *SmartMenu() const { return menuBar(); }
    QToolBar *Toolbar1() const { return m_toolbar; }
    // The picture list of child-window backgrounds.
    static QPixmap img_Desktop(const QString &key);

    // Status bar panels 1 to 7 (2: the date, which windows overwrite with progress texts).
    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    static void setStatusText(const QString &text);   // panel 2 of the main window, when any

    // Dispatch by key (what a click on a menu item or a toolbar button runs).
    void ItemClick(const QString &key);
    void ButtonClick(const QString &key);

    // The first-activation work (configuration, caption, toolbar, front-desk board); once.
    bool firstActivationDone() const { return m_activated; }
    void rebuildCaption();
    void logOff();
    void shutDownFromMenu();

    // Window arrangement of the children.
    void cascade();
    void tileHorizontally();
    void tileVertically();
    void arrangeIcons();

    // What ending the program does (tests replace it). Default: leave the event loop.
    using EndHandler = std::function<void()>;
    static void setEndProgramHandler(EndHandler handler);
    static void endProgram();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildMenu();
    void buildToolbar();
    void buildStatusBar();
    void firstActivation();
    void showModalThenCascade(QDialog *dialog);
    // What a menu key opens (a window or a security or printer dialog); empty for the others.
    std::function<void()> opener(const QString &key);

    QMdiArea *m_mdi = nullptr;
    QList<QKeySequence> m_menuKeys;   // the menu's shortcuts, which act from any control
    QToolBar *m_toolbar = nullptr;
    QList<QLabel *> m_panels;
    QTimer *m_clock = nullptr;
    bool m_activated = false;
};
