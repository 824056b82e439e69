/*
 * Builds the front-desk board, keeps it stretched over the MDI work area and fills its three
 * grids. The constructor creates the widgets and fixes the grid columns; the first show event
 * hooks the board to its MDI wrapper, applies the login's rights and loads the two room grids.
 * From then on cmd_Show reloads those grids, while a card number goes through CheckPreviousStay
 * and ShowPreviousStays into Grid_C. Query results reach a grid through fill(), which places them
 * by position, so column lists and queries have to agree in order. Resize and move events lead to
 * ArrangeBoard, activation and mouse presses to sendBehind.
 */
#include "frm_MainScreenA.h"

#include "database/cardnumbers.h"

#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "formhelpers.h"
#include "decimal.h"
#include "guestfields.h"
#include "guests.h"
#include "kelvosecurity.h"
#include "msgbox.h"
#include "security.h"
#include "stays.h"
#include "windowhelpers.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Converts twips, 1440 to the inch, to pixels of the widget's screen: 1200 at 96 dpi gives 1200 *
// 96 / 1440 = 80. Multiplying before dividing keeps the integer result from collapsing to 0, and a
// dpi of 0 or less falls back to 96.
int twips(const QWidget *w, int t) { return t * (w->logicalDpiX() > 0 ? w->logicalDpiX() : 96) / 1440; }

struct Column { const char *caption; int width; bool centre; };

// Gives a grid its columns once, before any fill(). A width of 0 hides a column but keeps its
// index, so the later columns still line up with the query.
void setColumns(QTableWidget *grid, const QList<Column> &cols)
{
    grid->setColumnCount(int(cols.size()));
    QStringList captions;
    for (const Column &c : cols)
        captions << QString::fromLatin1(c.caption);
    grid->setHorizontalHeaderLabels(captions);
    for (int i = 0; i < cols.size(); ++i) {
        grid->setColumnHidden(i, cols.at(i).width == 0);
        grid->setColumnWidth(i, twips(grid, cols.at(i).width));
    }
    // The centre flags are stored on the grid itself because fill() is static and receives nothing
    // but the grid and the rows.
    grid->setProperty("centred", [&] {
        QList<QVariant> v;
        for (const Column &c : cols)
            v << c.centre;
        return v;
    }());
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setWordWrap(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setMinimumSectionSize(twips(grid, 200));
    grid->horizontalHeader()->setMinimumHeight(twips(grid, 400));
}

} // namespace

const QList<frm_MainScreenA::Launch> &frm_MainScreenA::launches()
{
    // The constructor pairs these rows with its captions by index and loops to the size of this
    // list, so a row added, removed or moved here needs the same change in captions.
    static const QList<Launch> l{{"Cmd_CheckIn", "mnuCheckIn", "frm_CheckIn"},
                                 {"Cmd_Advances", "mnuAdvances", "frm_CashSlip"},
                                 {"Cmd_Services", "mnuServices", "frm_SalesInvoice"},
                                 {"Cmd_Refunds", "mnuAdjustments", "frm_CashRefund"},
                                 {"Cmd_CheckOut", "mnuCheckOut", "frm_CheckOut"}};
    return l;
}

frm_MainScreenA::frm_MainScreenA(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral(" Search Window -"));
    setStyleSheet(QStringLiteral("QGroupBox, QPushButton { background: rgb(235, 235, 235); }"));

    lbl_Caption = captionLabel(QStringLiteral(" Search Window -"));
    cmd_Show = new QPushButton(QStringLiteral("Sho&w"));
    cmd_Show->setObjectName(QStringLiteral("cmd_Show"));
    txt_NIC = new QLineEdit;
    txt_NIC->setObjectName(QStringLiteral("txt_NIC"));
    makeCardBox(txt_NIC);
    txt_NIC->setAlignment(Qt::AlignCenter);
    txt_NIC->setFont(QFont(QStringLiteral("Times New Roman"), 12));
    txt_NIC->setStyleSheet(QStringLiteral("background: rgb(192, 255, 192); color: black;"));
    Cmd_NIC = new QPushButton(QStringLiteral("&Check Previous Stay"));
    Cmd_NIC->setObjectName(QStringLiteral("Cmd_NIC"));
    auto *top = new QHBoxLayout;
    top->addWidget(lbl_Caption, 1);
    top->addWidget(cmd_Show);
    top->addWidget(txt_NIC);
    top->addWidget(Cmd_NIC);

    Grid = new QTableWidget;
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid_P = new QTableWidget;
    Grid_P->setObjectName(QStringLiteral("Grid_P"));
    Grid_C = new QTableWidget;
    Grid_C->setObjectName(QStringLiteral("Grid_C"));
    auto *Frame = new QGroupBox;
    Frame->setObjectName(QStringLiteral("Frame"));
    (new QVBoxLayout(Frame))->addWidget(Grid);
    auto *Frame1 = new QGroupBox;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *lower = new QHBoxLayout(Frame1);
    lower->addWidget(Grid_P, 3);
    lower->addWidget(Grid_C, 10);
    auto *buttons = new QVBoxLayout;
    const char *captions[] = {"Check In     F5", "Advances    F6", "Services      F7", "Refunds      F8", "Check Out  F9"};
    for (int i = 0; i < launches().size(); ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]));
        b->setObjectName(QString::fromLatin1(launches().at(i).button));
        b->setFont(QFont(QStringLiteral("Calibri"), 10, QFont::Bold));
        // A copy is captured so that the click handler does not depend on the loop; the pointers
        // inside refer to string literals, which live as long as the program.
        const Launch l = launches().at(i);
        connect(b, &QPushButton::clicked, this, [this, l] { launch(l); });
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lower->addLayout(buttons);
    auto *v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(Frame, 45);
    v->addWidget(Frame1, 55);

    SetupBoardGrids();
    connect(cmd_Show, &QPushButton::clicked, this, [this] {
        RefreshBoard();
        focusIfEnabled(cmd_Show);
    });
    connect(Cmd_NIC, &QPushButton::clicked, this, [this] { CheckPreviousStay(true); });
    // textEdited fires for the user's typing but not for setText, so rows of the former guest
    // vanish as soon as the number is altered, while the rewrite of the box in CheckPreviousStay
    // does not clear them.
    connect(txt_NIC, &QLineEdit::textEdited, this, [this] { Grid_C->setRowCount(0); });
    // A whole card shows its guest's stays however it reached the box.
    onWholeCard(txt_NIC, this, [this] { CheckPreviousStay(false); });
    txt_NIC->installEventFilter(this);
    installEnterMovesFocus(this);
}

void frm_MainScreenA::SetupBoardGrids()
{
    // Each list has to follow the column order of the query that feeds its grid, hidden ids
    // included, since fill() matches by position and not by caption.
    const QList<Column> stays{{"VoucherID", 0, false},   {"Check In #", 1200, true}, {"Check In Date Time", 2350, true},
                              {"Guest ID", 1100, true},  {"Guest Name - Father Name", 4200, false}, {"Cell No", 1650, true},
                              {"Persons", 800, true},    {"Room Number", 1900, false}, {"Rent", 700, true}, {"Status", 900, true}};
    setColumns(Grid, stays);
    setColumns(Grid_P, {{"RoomID", 0, false}, {"Code", 0, false}, {"Room Number", 2200, false}, {"Rent", 750, true}, {"Status", 0, false}});
    setColumns(Grid_C, {{"VoucherID", 0, false},  {"CheckIn#", 950, true}, {"Check In Date Time", 2100, true},
                        {"GuestID", 900, true},   {"Guest Name - Father Name", 2800, false}, {"Cell No", 0, false},
                        {"Person", 700, true},    {"Room Number", 1700, false}, {"Rent", 700, true}, {"Status", 0, false}});
}

void frm_MainScreenA::fill(QTableWidget *grid, const Recordset &rs)
{
    // Dropping to 0 rows first discards the old items, so a column the new rows do not cover
    // cannot keep stale text.
    grid->setRowCount(0);
    const QList<QVariant> centred = grid->property("centred").toList();
    grid->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int c = 0; c < rs.columnCount() && c < grid->columnCount(); ++c) {
            QString text;
            const QString name = rs.columnName(c);
            const QString upper = name.toUpper();     // the servers differ in the case of names
            // Nulls are settled before the typed reads below and leave an empty cell.
            if (rs.isNull(r, name))
                text.clear();
            else if (upper == QLatin1String("VOUCHERDATE"))
                text = QLocale::c().toString(rs.dateTime(r, name), QStringLiteral("dd-MMM-yy hh:mm AP"));
            else if (upper == QLatin1String("ROOMRENT") || upper == QLatin1String("RENT") || upper == QLatin1String("NOOFPERSON"))
                text = rs.decimal(r, name).toString();
            else
                text = rs.text(r, name);
            auto *item = new QTableWidgetItem(text);
            // A column beyond the stored flags yields an invalid value, which counts as false and
            // aligns left.
            item->setTextAlignment((centred.value(c).toBool() ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
}

void frm_MainScreenA::RefreshBoard()
{
    try {
        db::Connection &c = gConnection();
        // The query runs before fill() clears the grid, so when it throws, that grid keeps its
        // former rows. A failure here also skips the vacant rooms.
        fill(Grid, stays::occupiedRooms(c));
        fill(Grid_P, stays::vacantRooms(c));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

void frm_MainScreenA::ShowPreviousStays(qint64 guestId)
{
    // Id 0 means no guest: Grid_C is left as it stands and no query is made.
    if (guestId == 0)
        return;
    try {
        fill(Grid_C, stays::guestStays(gConnection(), guestId, gSessionID));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

// The button and Escape pass true. Enter and a completed card pass false, and then a text that
// yields no card number does nothing at all: no message and no move of the focus.
void frm_MainScreenA::CheckPreviousStay(bool fromButton)
{
    const QString typed = txt_NIC->text();
    const QString nic = cardnumbers::card(typed);
    if (fromButton && nic.isEmpty() && Decimal::leading(typed) < Decimal(13)) {
        ui::message(QStringLiteral("Please Provide the Correct N.I.C No"), QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(txt_NIC);
        return;
    }
    if (!nic.isEmpty()) {
        try {
            txt_NIC->setText(nic);
            ShowPreviousStays(guests::GetGuestIDByNIC(gConnection(), nic));
        } catch (const std::exception &e) {
            ShowErrorMessage(e);
        }
        // The focus moves on even after a failed lookup, whose error has been shown by then.
        focusIfEnabled(cmd_Show);
    } else if (fromButton) {
        focusIfEnabled(cmd_Show);
    }
}

// Runs at the first show and again through followLogin when the login changes, so it must both
// enable and disable. The buttons got their object names from the same table, which is how
// findChild reaches them.
void frm_MainScreenA::applyRights()
{
    // A window the login may not open has its button disabled; the window checks again itself.
    for (const Launch &l : launches()) {
        auto *b = findChild<QPushButton *>(QString::fromLatin1(l.button));
        try {
            b->setEnabled(GetRights(QString::fromLatin1(l.menuKey), KelvoSecurity::instance().LoginID()) != QLatin1String("NOTHING"));
        } catch (const std::exception &) {
            // When the right cannot be read the button is disabled, the same as for NOTHING.
            b->setEnabled(false);
        }
    }
}

void frm_MainScreenA::launch(const Launch &l)
{
    const QString name = QString::fromLatin1(l.window);
    if (!shell::isWindowRegistered(name)) {
        ui::message(QStringLiteral("This window is not available yet."), QString(), ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    shell::showWindow(name);
}

void frm_MainScreenA::ArrangeBoard()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !sub->mdiArea())
        return;
    // The wrapper is a child of the viewport, so the viewport's rect, which starts at 0,0, is
    // already in the coordinates setGeometry expects. Outside an MDI area the method returns
    // before this.
    sub->setGeometry(sub->mdiArea()->viewport()->rect());
}

// Inside an MDI area the wrapper is the sibling of the other windows, so it is the one to lower;
// lowering the board alone would change nothing between windows.
void frm_MainScreenA::sendBehind()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->lower();
    else
        lower();
}

void frm_MainScreenA::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The mark sits on the wrapper and not in a member, so the hooks are set once per wrapper, and
    // a board placed in another wrapper is hooked again. Loaded below separately guards the data
    // load.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !sub->property("board").toBool()) {
        sub->setProperty("board", true);
        if (QMdiArea *area = sub->mdiArea()) {
            area->viewport()->installEventFilter(this);
            // Cascading or tiling the work area resizes every child, the board too: it takes the
            // whole area back.
            sub->installEventFilter(this);
            // Activation (a click, Ctrl+Tab) never lifts the board above the other windows.
            connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow *active) {
                if (active != sub)
                    return;
                sendBehind();
                // The second call runs once control is back in the event loop, after any raising
                // that follows the signal.
                QTimer::singleShot(0, this, [this] { sendBehind(); });
            });
        }
        ArrangeBoard();
        // The work area may place a new child window once it is shown.
        QTimer::singleShot(0, this, [this] { ArrangeBoard(); });
    }
    if (!Loaded) {
        // Set before the load, so a show event that arrives while the load is running cannot start
        // a second one.
        Loaded = true;
        lbl_Caption->setText(QStringLiteral("Reserved Rooms List..."));
        applyRights();
        RefreshBoard();
        sendBehind();
    }
    focusIfEnabled(cmd_Show);
}

// Serves three watched objects: the card box, the viewport of the work area and the MDI wrapper.
// It consumes nothing itself, so Enter still goes on to the box after the lookup.
bool frm_MainScreenA::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txt_NIC && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            CheckPreviousStay(false);
    } else if (watched == txt_NIC && event->type() == QEvent::FocusIn) {
        txt_NIC->selectAll();
    } else if (event->type() == QEvent::Resize && parentWidget() && watched != parentWidget()) {
        // Meant for the viewport, but a resize of txt_NIC lands here too; setting a geometry the
        // wrapper already has changes nothing.
        ArrangeBoard();
    } else if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == parentWidget()) {
        auto *sub = static_cast<QWidget *>(watched);
        // The comparison ends the cycle: ArrangeBoard itself causes move and resize events, which
        // arrive with the geometry already equal to the viewport. A tile to half the area differs,
        // and the correction waits for the event loop so that the tiling can finish first.
        if (auto *mdi = qobject_cast<QMdiSubWindow *>(sub); mdi && mdi->mdiArea()
            && sub->geometry() != mdi->mdiArea()->viewport()->rect())
            QTimer::singleShot(0, this, [this] { ArrangeBoard(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frm_MainScreenA::mousePressEvent(QMouseEvent *event)
{
    sendBehind();
    QWidget::mousePressEvent(event);
}

void frm_MainScreenA::keyPressEvent(QKeyEvent *event)
{
    // Escape acts like a click on Cmd_NIC and is not passed on to the parent.
    if (event->key() == Qt::Key_Escape) {
        CheckPreviousStay(true);
        return;
    }
    QWidget::keyPressEvent(event);
}
