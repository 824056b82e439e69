/*
 * Builds the main window from the shell's menu and toolbar tables and runs what a click on them
 * asks for. A click carries its key to ItemClick or ButtonClick, which look up an opening
 * function, have the user's rights checked and then run it. The constructor also installs the host
 * function that turns a window into a child of the workspace. Configuration is loaded at the first
 * activation, not in the constructor, and again after a new login. Leaving through the menu, the
 * close button or a cancelled login ends in endProgram.
 */
#include "frm_Main.h"

#include "core/clock.h"
#include "shellwindows.h"
#include "appinfo.h"
#include "closeguard.h"
#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "formhelpers.h"
#include "kelvosecurity.h"
#include "menutable.h"
#include "msgbox.h"
#include "pictures.h"
#include "printerdialog.h"
#include "windowrights.h"
#include "workspace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStatusBar>
#include <QStyleOptionMenuItem>
#include <QTime>
#include <QTimer>
#include <QToolBar>

namespace {

// The QPointer turns null by itself when the window is destroyed, so instance() gives nullptr
// after the window's end as well as before its creation.
QPointer<frm_Main> &theMain()
{
    static QPointer<frm_Main> w;
    return w;
}

// Kept inside a function so that it is built on first use: setEndProgramHandler is static and can
// be called before a main window exists.
frm_Main::EndHandler &endHandler()
{
    static frm_Main::EndHandler h;
    return h;
}

// The workspace: white, with the background picture scaled into it.
class Workspace : public QMdiArea {
public:
    explicit Workspace(QWidget *parent) : QMdiArea(parent)
    {
        m_picture = shell::mainBackgroundPicture();
        if (FileExistsInAppFolder(QStringLiteral("main.jpg"))) {
            QPixmap own(appFolderPath(QStringLiteral("main.jpg")));
            if (!own.isNull())   // an unreadable file keeps the built-in picture
                m_picture = own;
        }
        setBackground(Qt::white);
    }
protected:
    void paintEvent(QPaintEvent *e) override
    {
        // The base class fills the white background first; called after drawPixmap it would cover
        // the picture. The painter opens on the viewport because this is a scroll area, whose
        // paint events belong to the viewport.
        QMdiArea::paintEvent(e);
        QPainter p(viewport());
        const QSize area = viewport()->size();
        // Scales the picture until it covers the whole area, keeping its proportions; what sticks
        // out is cut off evenly on both sides. A picture of 1000 by 500 in an area of 800 by 600
        // becomes 1200 by 600 and starts at x = (800 - 1200) / 2 = -200, y = 0.
        const QSize scaled = m_picture.size().scaled(area, Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((area.width() - scaled.width()) / 2, (area.height() - scaled.height()) / 2), scaled);
        p.drawPixmap(target, m_picture);
    }
private:
    QPixmap m_picture;
};

// Bold items below the top level are drawn in the highlight colour.
class MenuStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuItem) {
            if (auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
                item && item->font.bold() && !(item->state & State_Selected)) {
                // The option is const, so the colours are changed in a copy. Three roles are set
                // because styles differ in which one they use for menu text. An item under the
                // mouse does not come here: highlight-coloured text would vanish on its highlight
                // background.
                QStyleOptionMenuItem copy(*item);
                const QColor c = copy.palette.color(QPalette::Highlight);
                for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
                    copy.palette.setColor(role, c);
                QProxyStyle::drawControl(element, &copy, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// A key without an entry gets the plain file icon. The payment button is not looked up here, as
// buildToolbar gives it paymentIcon instead.
QStyle::StandardPixmap toolIcon(const QString &key)
{
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("Accounts"), QStyle::SP_FileDialogListView},
        {QStringLiteral("ItemsInfo"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("Purchaseinvoice"), QStyle::SP_ArrowDown},
        {QStringLiteral("Sale"), QStyle::SP_ArrowUp},
        {QStringLiteral("TestDetail"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("CRV"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("rptPurchase"), QStyle::SP_FileIcon},
        {QStringLiteral("rptSales"), QStyle::SP_FileLinkIcon},
        {QStringLiteral("rptItems"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("Backup"), QStyle::SP_DriveHDIcon},
        {QStringLiteral("DP"), QStyle::SP_ComputerIcon},
    };
    return icons.value(key, QStyle::SP_FileIcon);
}

// The payment button's picture: a banknote handed over (the style has no payment picture).
QIcon paymentIcon()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(20, 90, 40), 1.5));
    g.setBrush(QColor(120, 190, 110));
    g.drawRoundedRect(QRectF(3, 8, 26, 15), 2, 2);
    g.setBrush(QColor(230, 245, 225));
    g.drawEllipse(QPointF(16, 15.5), 4.5, 4.5);
    g.setPen(QPen(QColor(20, 90, 40), 2));
    g.drawLine(QPointF(8, 27), QPointF(24, 27));       // the arrow of the money going out
    g.drawLine(QPointF(24, 27), QPointF(20, 24.5));
    g.drawLine(QPointF(24, 27), QPointF(20, 29.5));
    return QIcon(p);
}

// Lets waiting repaints and timers run in the middle of a longer action. Clicks and keys stay
// queued, so the user cannot start a second action inside the first.
void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

frm_Main::frm_Main(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frm_Main"));
    // Set before the rest is built, so instance() already answers for anything the following steps
    // call.
    theMain() = this;
    ui::setApplicationTitle(shell::applicationTitle());
    setWindowTitle(shell::productTitle());
    setAttribute(Qt::WA_QuitOnClose, false);   // the exit question decides, not the window system

    m_mdi = new Workspace(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(m_mdi);

    buildMenu();
    buildToolbar();
    buildStatusBar();

    shell::registerShellWindows();

    // The function uses m_mdi, which must exist by now, and m_menuKeys, which buildMenu has
    // filled. It takes a window, wraps it in a sub-window, then shows, centres and activates it.
    ui::setChildWindowHost([this](QWidget *w) {
        // Just the flags that describe the frame are handed on, so the sub-window gets the title
        // bar and buttons the window asked for. The same set decides further down whether the
        // border is fixed.
        const Qt::WindowFlags own = w->windowFlags() & (Qt::FramelessWindowHint | Qt::CustomizeWindowHint
            | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        // A window made to be shown maximised (a report window) is so in the work area too: its
        // state as a window of its own goes when it becomes a child window.
        const bool maximised = w->windowState() & Qt::WindowMaximized;
        QMdiSubWindow *sub = m_mdi->addSubWindow(w, own);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(windowIcon());
        // The child's own menu gives up the keys the main menu has (its Close takes Ctrl+W too,
        // and an ambiguous key does nothing at all).
        for (QAction *a : sub->systemMenu() ? sub->systemMenu()->actions() : QList<QAction *>{}) {
            QList<QKeySequence> keys = a->shortcuts();
            keys.removeIf([this](const QKeySequence &k) { return m_menuKeys.contains(k); });
            a->setShortcuts(keys);
        }
        sub->show();
        // A window that customises its frame without asking for a maximise button cannot be
        // resized. This has to follow show(), since the size frozen here is the one the sub-window
        // has once it is laid out.
        if ((own & Qt::CustomizeWindowHint) && !(own & Qt::WindowMaximizeButtonHint))
            sub->setFixedSize(sub->size());   // fixed border
        CenterForm(w, this);
        if (maximised)
            sub->showMaximized();
        m_mdi->setActiveSubWindow(sub);
    });
    setWindowState(windowState() | Qt::WindowMaximized);
    // The filter sits on the application because key events go to the focused control and would
    // not pass through a filter on this window.
    qApp->installEventFilter(this);
}

frm_Main::~frm_Main()
{
    // The host function holds a pointer to this window, so it is replaced by an empty one before
    // the window goes.
    ui::setChildWindowHost({});
}

frm_Main *frm_Main::instance() { return theMain().data(); }

QPixmap frm_Main::img_Desktop(const QString &key) { return shell::desktopPicture(key); }

void frm_Main::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("SmartMenu"));
    // Setting a style on a widget does not hand over ownership, so the window becomes its parent
    // and deletes it. One style object serves all the menus made below.
    auto *style = new MenuStyle;
    style->setParent(this);
    // The top-level menus are bold; the menus below keep the normal font, bold only by item.
    const QFont menuFont = QApplication::font("QMenu");
    QFont barFont = bar->font();
    barFont.setBold(true);
    bar->setFont(barFont);
    // The last menu made at each level, which is how the flat table becomes a tree. A menu of
    // level 1 goes on the bar and is kept in parents[1]; a level 2 entry after it is added to
    // parents[1]. The table must therefore list a menu before its entries. Menus can have levels 1
    // to 3, commands and separators levels 2 to 4, since parents[0] is never filled.
    QMenu *parents[4] = {nullptr, nullptr, nullptr, nullptr};
    for (const shell::MenuItemDef &def : shell::menuTable()) {
        QAction *action = nullptr;
        switch (def.type) {
        case shell::MenuItemType::Menu:
        case shell::MenuItemType::Submenu: {
            QMenu *menu = def.level == 1 ? bar->addMenu(def.caption) : parents[def.level - 1]->addMenu(def.caption);
            menu->setObjectName(def.key + QStringLiteral("_menu"));
            menu->setStyle(style);
            menu->setFont(menuFont);
            action = menu->menuAction();
            parents[def.level] = menu;
            break;
        }
        case shell::MenuItemType::Separator:
            action = parents[def.level - 1]->addSeparator();
            break;
        case shell::MenuItemType::Command:
            action = parents[def.level - 1]->addAction(def.caption);
            if (!def.shortcut.isEmpty()) {
                action->setShortcut(QKeySequence::fromString(def.shortcut, QKeySequence::PortableText));
                // Stored as the parsed key sequence, because eventFilter and the child-window host
                // compare sequences, not the table's text.
                m_menuKeys << action->shortcut();
                // With the application context the key also works while another window of the
                // program has the focus, not just this one.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            break;
        }
        action->setObjectName(def.key);
        if (def.bold) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
        }
        if (def.type == shell::MenuItemType::Command) {
            const QString key = def.key;
            connect(action, &QAction::triggered, this, [this, key] { ItemClick(key); });
        }
    }
}

void frm_Main::buildToolbar()
{
    m_toolbar = new QToolBar(QStringLiteral("Toolbar1"), this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    for (const shell::ToolButtonDef &def : shell::toolbarTable()) {
        const QIcon icon = def.key == QLatin1String("CPV") ? paymentIcon() : style()->standardIcon(toolIcon(def.key));
        QAction *action = m_toolbar->addAction(icon, def.caption);
        action->setObjectName(def.key);
        action->setToolTip(def.toolTip);
        action->setStatusTip(def.description);
        const QString key = def.key;
        connect(action, &QAction::triggered, this, [this, key] { ButtonClick(key); });
    }
    // Stays hidden until firstActivation has loaded the configuration and can tell whether the
    // user wants it.
    m_toolbar->hide();
}

void frm_Main::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(false);
    for (int i = 1; i <= 7; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(i <= 2 ? 220 : 70);
        // Panel 2 has the stretch factor and takes the spare width; the others keep to their own
        // size.
        bar->addWidget(panel, i == 2 ? 1 : 0);
        m_panels.append(panel);
    }
    // Caps Lock, Num Lock, Insert and Scroll Lock (panels 4 to 7): the window system does not
    // tell their state here, so they stay blank.
    setPanelText(1, shell::statusContactText());
    m_clock = new QTimer(this);
    // The date follows the clock too: a desk left running over midnight shows the new day.
    auto tick = [this] {
        // Date and time come from one reading, so they cannot disagree around midnight. Each tick
        // rewrites panel 2, so a text put there by setStatusText stays until the next tick. At
        // 15:07 panel 3 shows "3:07 PM".
        const QDateTime now = db::now();
        setPanelText(2, shell::statusDateText(now.date()));
        setPanelText(3, QLocale::c().toString(now.time(), QStringLiteral("h:mm AP")));
    };
    connect(m_clock, &QTimer::timeout, this, tick);
    tick();
    m_clock->start(1000);
}

// Panels count from 1 while the list counts from 0, so panel 2 is m_panels.at(1). A number outside
// 1 to 7 is ignored here and gives an empty text in panelText.
void frm_Main::setPanelText(int panel, const QString &text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels.at(panel - 1)->setText(text);
}

QString frm_Main::panelText(int panel) const
{
    return panel >= 1 && panel <= m_panels.size() ? m_panels.at(panel - 1)->text() : QString();
}

void frm_Main::setStatusText(const QString &text)
{
    if (frm_Main *w = instance())
        w->setPanelText(2, text);
}

// A text box claims keys such as Ctrl+E for itself; the menu's keys win in this window's controls.
bool frm_Main::eventFilter(QObject *watched, QEvent *e)
{
    // Qt offers a key to the focused control as a ShortcutOverride before it looks for a shortcut;
    // a control that accepts it keeps the key. Controls in the workspace's child windows have this
    // window as their window() and are covered, while dialogs and other top-level windows keep
    // their own keys.
    if (e->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this) {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (m_menuKeys.contains(QKeySequence(k->keyCombination())))
            return true;   // not accepted: the shortcut runs instead of the control's own key
    }
    return QMainWindow::eventFilter(watched, e);
}

bool frm_Main::event(QEvent *e)
{
    // The base class handles the activation before the start-up work begins. An exception is
    // caught here because it must not travel through Qt's event delivery. m_activated is set by
    // then, so work that failed is not tried again at the next activation.
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate && !m_activated) {
        try {
            firstActivation();
        } catch (const std::exception &ex) {
            ShowErrorMessage(ex);
        }
    }
    return result;
}

void frm_Main::firstActivation()
{
    if (m_activated)
        return;
    // Set before the work: a box it raises activates this window again.
    m_activated = true;
    // The order matters: the toolbar choice is read from gShowMyToolBar, which needs the
    // configuration loaded first. The event runs before and after showWindow let the main window
    // and then the new one paint.
    LoadConfiguration();
    rebuildCaption();
    m_toolbar->setVisible(gShowMyToolBar == 1);
    processPendingEvents();
    shell::showWindow(QStringLiteral("frm_MainScreenA"));
    processPendingEvents();
}

void frm_Main::rebuildCaption()
{
    setWindowTitle(shell::mainCaption(KelvoSecurity::instance().ServerName()));
}

namespace {
// The caption a refusal is titled with: the menu item's, or the toolbar button's.
QString captionOf(const QString &key)
{
    // The menu table is searched first, so a key found in both tables gets the menu's caption.
    // Spaces at the ends and the '&' of the access key are dropped: " &Sales " gives "Sales". A
    // key in neither table gives an empty text.
    for (const shell::MenuItemDef &def : shell::menuTable())
        if (def.key == key)
            return def.caption.trimmed().remove(QLatin1Char('&'));
    for (const shell::ToolButtonDef &def : shell::toolbarTable())
        if (def.key == key)
            return def.description;
    return {};
}
} // namespace

// Returns the action without running it, so that ItemClick can ask for the rights in between. The
// dialogs with fixed keys are tried first, then the window table. An empty function tells the
// caller that nothing opens for this key.
std::function<void()> frm_Main::opener(const QString &key)
{
    auto &sec = KelvoSecurity::instance();
    if (key == QLatin1String("mnuSecurityChangePassword"))
        return [&sec] { sec.execModal(sec.ChangePasswordForm()); };
    if (key == QLatin1String("mnuSecurityGroupsManagement"))
        return [this, &sec] { showModalThenCascade(sec.GroupsForm()); };
    if (key == QLatin1String("mnuSecurityLoginInfo"))
        return [this, &sec] { showModalThenCascade(sec.UsersForm()); };
    if (key == QLatin1String("mnuSysDefaultPrinter"))
        return [this] { shell::ShowPrinterDialog(this); };
    if (const QString window = shell::windowForMenuKey(key); !window.isEmpty())
        return [window] { shell::showWindow(window); };
    return {};
}

// Keys are tried from top to bottom, and the first match ends the search. The variable open stays
// in scope for the branch after it, which is how a refused window differs from a missing one: when
// the rights are refused, open is still set and no second message follows. When it is empty,
// unsetWindowSetting may supply a text to show instead.
void frm_Main::ItemClick(const QString &key)
{
    try {
        // What acts on the program itself, not a window, follows no rights.
        if (key == QLatin1String("mnuGeneral_Logoff"))
            logOff();
        else if (key == QLatin1String("mnu_General_ShutDown"))
            shutDownFromMenu();
        else if (key == QLatin1String("mnwincascade"))
            cascade();
        else if (key == QLatin1String("mnuwinhorizontal"))
            tileHorizontally();
        else if (key == QLatin1String("mnuwinvertical"))
            tileVertically();
        else if (key == QLatin1String("mnuwinArrange"))
            arrangeIcons();
        else if (key == QLatin1String("mnuWinNew"))
            ui::message(shell::versionMessage(db::today()), {}, ui::Icon::Information);
        else if (const std::function<void()> open = opener(key); open && shell::grantKey(key, captionOf(key)))
            open();
        else if (const QString unset = shell::unsetWindowSetting(key); !open && !unset.isEmpty())
            ui::message(unset, {}, ui::Icon::Information);
    } catch (const std::exception &e) {
        // An error nothing else trapped stops the action and is reported; the program goes on.
        ShowErrorMessage(e);
    }
}

// Catches everything, because an exception must not leave a slot. The user gets one fixed text,
// whatever went wrong.
void frm_Main::ButtonClick(const QString &key)
{
    try {
        std::function<void()> open;
        if (key == QLatin1String("DP"))
            open = [this] { shell::ShowPrinterDialog(this); };
        else if (const QString window = shell::windowForToolbarKey(key); !window.isEmpty())
            open = [window] { shell::showWindow(window); };
        // Rights are looked up under the key rightsKeyForToolbarKey gives for the button, while
        // the title of a refusal comes from the button's own key. As in ItemClick, a refusal
        // leaves open set, so the message about a missing setting is not shown.
        if (open && shell::grantKey(shell::rightsKeyForToolbarKey(key), captionOf(key)))
            open();
        else if (const QString unset = shell::unsetWindowSetting({}, key); !open && !unset.isEmpty())
            ui::message(unset, {}, ui::Icon::Information);
    } catch (...) {
        ui::message(QStringLiteral(" Error Found in Main Form Tool Bar Buttons...."), QStringLiteral("Main Tool Bar Error"),
                    ui::Icon::Information);
    }
}

void frm_Main::showModalThenCascade(QDialog *dialog)
{
    KelvoSecurity::instance().execModal(dialog);
    cascade();
}

void frm_Main::logOff()
{
    auto &sec = KelvoSecurity::instance();
    // Checked before anything changes: without a connection the present login, title and windows
    // stay as they are.
    if (!sec.Connect()) {
        ui::message(QStringLiteral("Connection Cann't Established with the DB Server"), {}, ui::Icon::None);
        return;
    }
    // Must be set before the login form is fetched and run, so the form is already in this mode
    // when it opens.
    sec.setLogOffMode(true);
    sec.execModal(sec.LoginForm());
    // The old caption is cleared and the window repainted before the caption is built again from
    // the server name, which the login may have changed.
    setWindowTitle(QString());
    processPendingEvents();
    rebuildCaption();
    if (sec.LoginCancelled()) {
        endProgram();
        return;
    }
    // The new login's connection becomes the program's before the configuration is read again. The
    // rights come last, when login and configuration are both in place.
    setGConnection(sec.Connection());
    LoadConfiguration();
    // The open windows follow the new login: those it may not use close.
    shell::applyLoginRights(m_mdi);
}

// Asks first and closes the children afterwards, so answering No leaves them untouched. It goes
// straight to endProgram and does not close this window, so closeEvent does not ask again.
void frm_Main::shutDownFromMenu()
{
    if (!ui::askYesNo(QStringLiteral("Are You Sure You Want to Exit....."), QStringLiteral("Exit Confirmation"), this))
        return;
    // The open windows are asked too: one holding an unsaved entry refuses, and the program stays.
    if (!shell::closeChildWindows(m_mdi))
        return;
    endProgram();
}

void frm_Main::closeEvent(QCloseEvent *e)
{
    // Here the children are closed first and the question comes second, the reverse of
    // shutDownFromMenu. A child that refuses ends the attempt before the user is asked.
    if (!shell::closeChildWindows(m_mdi)) {
        e->ignore();
        return;
    }
    if (!ui::askYesNo(QStringLiteral("Are You Sure You Want To Exit....."), QStringLiteral("Exit Confirmation"), this)) {
        e->ignore();
        return;
    }
    e->accept();
    // Needed because WA_QuitOnClose is off: accepting the event closes the window but would leave
    // the program running.
    endProgram();
}

void frm_Main::cascade()
{
    m_mdi->cascadeSubWindows();
}

namespace {
// Creation order keeps each window's place the same from one tiling to the next, whichever is
// active. Hidden and minimised windows get no share of the area.
QList<QMdiSubWindow *> openChildren(QMdiArea *area)
{
    QList<QMdiSubWindow *> list;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            list.append(sub);
    return list;
}

// Shares the viewport out equally, as rows when stacked, otherwise as columns. Three windows in
// 1000 by 600 give rows of 200 at y = 0, 200 and 400, or columns of 333 at x = 0, 333 and 666,
// with one pixel left over by the whole-number division. A sub-window with a fixed size is moved
// but keeps that size.
void tile(QMdiArea *area, bool stacked)
{
    const QList<QMdiSubWindow *> subs = openChildren(area);
    if (subs.isEmpty())
        return;
    const QSize size = area->viewport()->size();
    const int n = int(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs.at(i);
        // A maximised window is restored first, as it would otherwise go on filling the area
        // instead of taking its share.
        if (sub->isMaximized())
            sub->showNormal();
        if (stacked) {
            const int h = size.height() / n;
            sub->setGeometry(0, i * h, size.width(), h);
        } else {
            const int w = size.width() / n;
            sub->setGeometry(i * w, 0, w, size.height());
        }
    }
}
} // namespace

void frm_Main::tileHorizontally() { tile(m_mdi, true); }
void frm_Main::tileVertically() { tile(m_mdi, false); }

// Lines the minimised windows up along the bottom edge from the left. With widths of 160 they
// stand at x = 0, 160 and 320. Open windows are passed over and take no room in the row.
void frm_Main::arrangeIcons()
{
    int x = 0;
    const int bottom = m_mdi->viewport()->height();
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void frm_Main::setEndProgramHandler(EndHandler handler)
{
    endHandler() = std::move(handler);
}

// An installed handler replaces the exit completely; setting an empty one brings the default back.
// exit(0) leaves the event loop without sending close events, so the exit question does not come
// up again from here.
void frm_Main::endProgram()
{
    if (endHandler())
        endHandler()();
    else
        QCoreApplication::exit(0);
}
