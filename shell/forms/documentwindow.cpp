/*
 * Runs a window that browses, enters, deletes and prints one kind of Voucher row; m_settings and
 * hooks such as PostDetails and showDocument supply what differs between kinds.
 * setDocumentSettings must come before setLinesView, because it creates the line model the grid
 * shows. Writes go from writeNew, writeUpdate and writeDelete to a DocumentStore on the connection
 * they are given. Mode gates the actions: moving between documents works in Browse, changing lines
 * outside it, and a session change during an entry waits for Browse to return.
 */
#include "documentwindow.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documents.h"
#include "formhelpers.h"
#include "ui/numberbox.h"
#include "ui/typeddates.h"
#include "windowhelpers.h"
#include <QWidget>   // before kelvosecurity.h, which holds QPointer<QWidget> members

#include "kelvosecurity.h"
#include "msgbox.h"
#include "printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPushButton *barButton(QWidget *parent, const char *name, const QString &text, const QString &tip = {}, bool bold = false)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog, Enter presses an auto-default button; here Enter is meant to move the focus
    // between fields.
    b->setAutoDefault(false);
    b->setToolTip(tip);
    if (bold) {
        QFont f = b->font();
        f.setBold(true);
        b->setFont(f);
    }
    return b;
}

// A twip is 1/1440 inch, so 1500 twips at 96 dpi give 1500 * 96 / 1440 = 100 pixels; fractions are
// cut off. A reported dpi of 0 falls back to 96, which keeps columns from shrinking to nothing.
int twipsToPixels(const QWidget *w, int twips)
{
    const int dpi = w->logicalDpiX() > 0 ? w->logicalDpiX() : 96;
    return twips * dpi / 1440;
}

QString colourStyle(const QColor &c)
{
    return QStringLiteral("background: rgb(%1, %2, %3); color: black;").arg(c.red()).arg(c.green()).arg(c.blue());
}

} // namespace

DocumentWindow::DocumentWindow(QWidget *parent) : RecordWindow(parent)
{
    // With this as the context object the connection ends with the window, so a later session
    // change cannot reach a destroyed one.
    connect(&configurationSignals(), &ConfigurationSignals::sessionChanged, this, [this] {
        if (isLoaded())
            currentSessionChanged();
    });
    setStyleSheet(QStringLiteral("DocumentWindow { background: rgb(235, 235, 235); }"));
    auto *outer = new QVBoxLayout(this);
    lbl_Caption = captionLabel(QString(), this);
    outer->addWidget(lbl_Caption);
    m_ownArea = new QWidget(this);
    m_ownArea->setObjectName(QStringLiteral("ownFields"));
    outer->addWidget(m_ownArea, 1);

    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("fra_Buttons"));
    bar->setFrameShape(QFrame::StyledPanel);
    auto *row = new QHBoxLayout(bar);
    cmd_First = barButton(bar, "cmd_First", QStringLiteral("&First"), QStringLiteral("Go to First Record"));
    cmd_Previous = barButton(bar, "cmd_Previous", QStringLiteral("Pre&vious"), QStringLiteral("Go To Previous Record"));
    cmd_Next = barButton(bar, "cmd_Next", QStringLiteral("Ne&xt"), QStringLiteral("Go To Next Record"));
    cmd_Last = barButton(bar, "cmd_Last", QStringLiteral("&Last"), QStringLiteral("Go To Last Record"));
    auto *newButton = barButton(bar, "cmd_New", QStringLiteral("&New"), {}, true);
    auto *editButton = barButton(bar, "cmd_Edit", QStringLiteral("&Edit"), {}, true);
    auto *deleteButton = barButton(bar, "cmd_Delete", QStringLiteral("&Delete"));
    cmd_Search = barButton(bar, "cmd_Search", QStringLiteral("Searc&h"));
    cmd_Print = barButton(bar, "cmd_Print", QStringLiteral("&Print"), {}, true);
    auto *printBox = new QVBoxLayout;
    chk_AutoPrint = new QCheckBox(QStringLiteral("Auto Print"), bar);
    chk_AutoPrint->setObjectName(QStringLiteral("chk_AutoPrint"));
    cbo_PrintStyle = new QComboBox(bar);
    cbo_PrintStyle->setObjectName(QStringLiteral("cbo_PrintStyle"));
    // The bar never squeezes a style's name ("CheckIn Print A") below its whole width.
    cbo_PrintStyle->setSizePolicy(QSizePolicy::Minimum, cbo_PrintStyle->sizePolicy().verticalPolicy());
    printBox->addWidget(chk_AutoPrint);
    printBox->addWidget(cbo_PrintStyle);
    auto *closeButton = barButton(bar, "cmd_Close", QStringLiteral("&Close"), {}, true);
    for (QPushButton *b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last, newButton, editButton, deleteButton, cmd_Search, cmd_Print})
        row->addWidget(b);
    row->addLayout(printBox);
    row->addWidget(closeButton);
    outer->addWidget(bar);
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    outer->addWidget(stb_Message);
    attachStatusBar(stb_Message);

    setFrameButtons(newButton, editButton, deleteButton, closeButton);
    addEnterFrameControls(this, {bar});
    setEscapeClicksClose(true);
    setNavigationTable(QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    connect(cmd_First, &QPushButton::clicked, this, [this] { moveTo(nav::First); });
    connect(cmd_Previous, &QPushButton::clicked, this, [this] { moveTo(nav::Previous); });
    connect(cmd_Next, &QPushButton::clicked, this, [this] { moveTo(nav::Next); });
    connect(cmd_Last, &QPushButton::clicked, this, [this] { moveTo(nav::Last); });
    connect(cmd_Print, &QPushButton::clicked, this, &DocumentWindow::printClicked);
}

DocumentWindow::~DocumentWindow() = default;

QDate DocumentWindow::today() { return db::today(); }

void DocumentWindow::setDocumentSettings(const DocumentSettings &s)
{
    m_settings = s;
    setWindowTitle(s.windowTitle);
    lbl_Caption->setText(s.caption);
    setRightsKey(s.menuKey);
    if (s.arrowMoveButtons) {
        const std::pair<QPushButton *, const char *> arrows[] = {{cmd_First, "|<"}, {cmd_Previous, "<"}, {cmd_Next, ">"}, {cmd_Last, ">|"}};
        for (const auto &[b, arrow] : arrows) {
            b->setText(QString::fromLatin1(arrow));
            QFont f = b->font();
            f.setPointSize(12);
            f.setBold(true);
            b->setFont(f);
        }
    }
    // Listed already, so that the window opens wide enough for them (the first load lists them again).
    cbo_PrintStyle->addItems(s.printStyles);
    // Deleting the model detaches a grid that was showing it, so setLinesView has to follow each
    // call of this method.
    delete m_lines;
    m_lines = new DocumentLines(s.lineColumns, this);
    // The window's fields exist now; filters a window installs later see Enter first.
    installEnterMovesFocus(this);
}

void DocumentWindow::setNumberBox(QLineEdit *numberBox, QPushButton *goButton)
{
    m_numberBox = numberBox;
    m_goButton = goButton;
    // Call this once per button: each call adds a connection, and two would run GoToNumber twice
    // per click.
    if (m_goButton)
        connect(m_goButton, &QPushButton::clicked, this, &DocumentWindow::GoToNumber);
}

void DocumentWindow::setLinesView(QTableView *grid)
{
    m_grid = grid;
    // The model goes in first because SetupGrid, at the end, hides and sizes columns that the
    // header has only once a model is set.
    m_grid->setModel(m_lines);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setWordWrap(true);
    m_grid->verticalHeader()->hide();
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) { takeBackLine(i.row()); });
    SetupGrid();
}

void DocumentWindow::highlight(const QList<QWidget *> &fields, const QColor &rest)
{
    for (QWidget *w : fields) {
        m_highlighted.append(w);
        // A field given no valid rest colour stays out of m_restColours and falls back to the
        // settings' restColour. HighlightFocus reads that at once, so the settings must be in
        // place before this call.
        if (rest.isValid())
            m_restColours.insert(w, rest);
        w->installEventFilter(this);
        HighlightFocus(w, false);
    }
}

// ---- opening -----------------------------------------------------------------------------

bool DocumentWindow::StartChecks()
{
    try {
        // The first empty table ends the check, so the clerk sees one message at a time. A table
        // that cannot be counted also answers false.
        for (const auto &[table, message] : m_settings.startChecks) {
            db::Connection &c = connection();
            if (c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM %1").arg(c.quoteName(table))).toLongLong() == 0) {
                ui::message(message, {}, ui::Icon::Information, QMessageBox::Ok, this);
                return false;
            }
        }
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    return true;
}

void DocumentWindow::FirstLoad()
{
    setLoadingText(m_settings.loadingText);
    // The styles were already added by setDocumentSettings, and a session change runs this method
    // again; without clearing, each name would be listed twice.
    cbo_PrintStyle->clear();
    cbo_PrintStyle->addItems(m_settings.printStyles);
    try {
        // A failure here is reported but does not stop the load, so the base still runs its part.
        FillCombo();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    RecordWindow::FirstLoad();
    LayoutGrid();
}

void DocumentWindow::SetBaseQuery()
{
    m_nav.BaseSQL = m_settings.baseSQL;
    // Dropping the filter too makes navigation start again from everything baseSQL selects.
    m_nav.FilterSQL.clear();
}

// ---- modes and display -------------------------------------------------------------------

int DocumentWindow::SetMode(int mode)
{
    // What follows goes by the mode the base returns, which need not be the one asked for.
    const int m = RecordWindow::SetMode(mode);
    if (m == Browse) {
        const bool any = hasRecords();
        for (QPushButton *b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last})
            b->setEnabled(any);
        // When hasRecords is false but TotalCount is, say, 40, Search stays enabled while the move
        // buttons and Print are off, which leaves a way out of a filter that matches nothing.
        cmd_Search->setEnabled(any || m_nav.TotalCount != 0);
        cmd_Print->setEnabled(any && allowed(QStringLiteral("PRINT")));
        cmd_Search->setText(QStringLiteral("Searc&h"));
        applyBackDateLock();
    } else if (m == Edit || m == New) {
        for (QPushButton *b : {cmd_First, cmd_Previous, cmd_Next, cmd_Last, cmd_Search, cmd_Print})
            b->setEnabled(false);
    }
    if (m_settings.autoPrintInBrowseOnly)
        chk_AutoPrint->setEnabled(m == Browse && hasRecords());
    if (m == Browse && m_sessionChangePending) {
        // Cleared before the timer is set, so that another switch to Browse before it fires does
        // not queue a second reload.
        m_sessionChangePending = false;
        // Once the save or cancel that ended the entry has shown its document.
        QTimer::singleShot(0, this, [this] {
            // Tested again when the timer fires: an entry begun in the meantime must not be
            // reloaded away.
            if (Mode == Browse)
                FirstLoad();
        });
    }
    return m;
}

void DocumentWindow::currentSessionChanged()
{
    // Reloading in the middle of an entry would lose what was typed, so the change is only noted
    // here and SetMode picks it up on the return to Browse.
    if (Mode == Browse)
        FirstLoad();
    else
        m_sessionChangePending = true;
}

void DocumentWindow::SetFieldState(int state)
{
    // States 0 and 1 switch the number box and its button off and on; state 2 empties the number
    // box and the lines. The pointers are tested because each is set only by its own setter, and a
    // window need not have a number box.
    switch (state) {
    case 0:
    case 1:
        if (m_numberBox)
            m_numberBox->setEnabled(state == 1);
        if (m_goButton)
            m_goButton->setEnabled(state == 1);
        break;
    case 2:
        if (m_numberBox)
            m_numberBox->clear();
        if (m_lines)
            m_lines->clear();
        break;
    default:
        break;
    }
}

void DocumentWindow::ShowCounts()
{
    // The document is on screen already; only what depends on the counts is written again.
    if (Mode != Browse)
        return;
    Mode = SetMode(Browse);
    showPosition(QStringLiteral("Record:"));
}

void DocumentWindow::ShowRecord()
{
    // Clearing comes first so that nothing of the previous document stays on screen when there is
    // no record or showDocument throws.
    SetFieldState(2);
    showPosition(QStringLiteral("Record:"));
    if (m_nav.Rs.isEmpty())
        return;
    try {
        showDocument(m_nav.Rs);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    LayoutGrid();
    // The lock depends on the date and mark of the document just shown, so it is worked out anew
    // for each one.
    applyBackDateLock();
}

// The callers differ in where modifyBackDate comes from: the value in memory when buttons are
// drawn, the stored one when a button is pressed, and the stored one with its row held when the
// write begins.
bool DocumentWindow::backDateLocked(const Recordset &document, bool modifyBackDate) const
{
    return docrules::backDateLocked(m_settings.backDateRule, document.date(0, QStringLiteral("VoucherDate")), today(),
                                    modifyBackDate, document.value(0, QStringLiteral("ReadOnly")));
}

void DocumentWindow::applyBackDateLock()
{
    if (Mode != Browse || m_nav.Rs.isEmpty())
        return;
    const bool locked = backDateLocked(m_nav.Rs, gModifyBackDateVouchers);
    // Sets the buttons both ways, so stepping from a locked document to an open one enables them
    // again, provided the user has the right.
    cmd_Edit->setEnabled(!locked && allowed(QStringLiteral("EDIT")));
    cmd_Delete->setEnabled(!locked && allowed(QStringLiteral("DELETE")));
}

bool DocumentWindow::allowedWhenPressed(const QString &word)
{
    if (!RecordWindow::allowedWhenPressed(word))
        return false;
    // A new document has no stored date to judge, and the one on screen must not block it.
    if (word == QLatin1String("ADD NEW") || m_nav.Rs.isEmpty())
        return true;
    // The switch may have been turned off since the document was shown, here or on another desk.
    try {
        if (!backDateLocked(m_nav.Rs, storedModifyBackDateVouchers()))
            return true;
    } catch (const std::exception &e) {
        // If the stored switch cannot be read, the action is refused rather than judged by the
        // value in memory.
        reportFailure(e);
        return false;
    }
    ui::message(docrules::kBackDateLocked, m_settings.caption, ui::Icon::Information, QMessageBox::Ok, this);
    return false;
}

void DocumentWindow::refuseInWrite(db::Connection &c, const QString &word) const
{
    // The switch as stored when the write begins, its row held: turned off on another desk while
    // the question was open, Yes changes nothing. The document as stored, not as shown: the write
    // then holds its row and goes on only while it is as read (writeAsRead), so the date and mark
    // judged here are the row's it changes.
    if (word == QLatin1String("ADD NEW") || m_nav.Rs.isEmpty())
        return;
    const Recordset stored = c.query(QStringLiteral("SELECT VoucherDate, ReadOnly FROM Voucher WHERE VoucherID = ?"), {m_nav.CurID});
    // Thrown rather than shown, because this runs inside the write. A document that is no longer
    // stored is not refused here; DocumentStore::update throws for it.
    if (!stored.isEmpty() && backDateLocked(stored, heldModifyBackDateVouchers(c)))
        throw docrules::Refused(docrules::kBackDateLocked, m_settings.caption);
}

void DocumentWindow::moveTo(qint64 mode)
{
    if (Mode != Browse)
        return;
    navigate(mode);
    ShowRecord();
}

void DocumentWindow::GoToNumber()
{
    if (Mode != Browse || !m_numberBox)
        return;
    const QString typed = m_numberBox->text();
    // The text is checked before goToNumber converts it, so the search below never runs on an
    // invalid entry.
    if (!docrules::isGoToNumberValid(typed)) {
        ui::message(QStringLiteral("Invalid Voucher No..."), {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(m_numberBox);
        return;
    }
    qint64 id = 0;
    try {
        id = findByNumber(docrules::goToNumber(typed));
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    // An id of 0 stands for no match. The document on screen then stays, and the focus returns to
    // the number box for another try.
    if (id == 0) {
        ui::message(QStringLiteral("Sorry.. Voucher No Not Found..."), {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(m_numberBox);
        return;
    }
    // navigate takes a VoucherID as well as the nav constants that moveTo passes.
    navigate(id);
    ShowRecord();
    focusIfEnabled(cmd_New);
}

docrules::SessionDays DocumentWindow::entrySessionDays() const
{
    // A document being edited is held to the days of the session it was saved in: with gSessionID
    // 5 and a stored SessionID of 4, the days of session 4 are read. In the other cases the
    // current session's days apply.
    if (Mode == Edit && !m_nav.Rs.isEmpty()) {
        const qint32 own = qint32(m_nav.Rs.integer(0, QStringLiteral("SessionID")));
        if (own != gSessionID)
            return docrules::readSessionDays(connection(), own);
    }
    // A new document on a desk whose session is no longer current: the desk must log on again.
    return {gSessionFrom, gSessionTo, Mode == New && docrules::sessionReplaced(connection(), gSessionID)};
}

qint64 DocumentWindow::findByNumber(const QString &typed)
{
    return docrules::findDocumentByNumber(connection(), m_settings.prefix, typed, gSessionID);
}

// ---- new, save, update, delete -----------------------------------------------------------

void DocumentWindow::previewAgain()
{
    if (Mode != New)
        return;
    try {
        // This number is a forecast, as the store takes the real one while saving. On failure
        // m_preview and the box both keep the old number, so they still agree when saveDocument
        // uses m_preview.
        m_preview = NextVoucherNo(connection(), m_settings.prefix, gSessionID);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (m_numberBox)
        m_numberBox->setText(m_preview);
}

void DocumentWindow::BeginNew()
{
    // The number is read before the base begins the entry, so a failure leaves the window in the
    // mode it was in.
    try {
        m_preview = NextVoucherNo(connection(), m_settings.prefix, gSessionID);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    RecordWindow::BeginNew();
    // Written after the base has begun the entry, because SetFieldState(2) empties this box.
    if (m_numberBox)
        m_numberBox->setText(m_preview);
    BeginNewDocument(m_preview);
    // The one argument fills both places: with 12 documents in the filtered set the text is
    // "Record:13/13".
    setStatus(QStringLiteral("Record:%1/%1").arg(m_nav.FilteredCount + 1));
    LayoutGrid();
    focusIfEnabled(firstField());
}

void DocumentWindow::BeginEdit()
{
    // Kinds without a settled function skip both checks. The second runs only when the first finds
    // nothing, so the clerk gets one message at most.
    if (m_settings.settled && (refuseSettled() || hasDependentDocuments()))
        return;
    RecordWindow::BeginEdit();
}

void DocumentWindow::CancelEntry()
{
    // While escapeField names a field, a cancel only moves the focus there and the entry goes on;
    // with the focus on Close, the entry is cancelled at once.
    if (QWidget *field = escapeField(); field && !cmd_Close->hasFocus()) {
        focusIfEnabled(field);
        return;
    }
    RecordWindow::CancelEntry();
}

void DocumentWindow::refuseDelete(db::Connection &c, qint64 key)
{
    // Runs before the base's checks, so a settled document is refused with the kind's own message.
    // It uses the connection passed in, not the window's, to judge within the same transaction as
    // the delete.
    refuseIfSettled(c, key);
    RecordWindow::refuseDelete(c, key);
}

bool DocumentWindow::passed(const docrules::Failure &f)
{
    if (f.ok())
        return true;
    const ui::Icon icon = f.icon == docrules::Icon::Critical ? ui::Icon::Critical
        : f.icon == docrules::Icon::None                    ? ui::Icon::None
                                                             : ui::Icon::Information;
    ui::message(f.message, f.title, icon, QMessageBox::Ok, this);
    // f.focus is looked up as an object name, so a field that a rule points to must carry exactly
    // that objectName.
    QWidget *control = findChild<QWidget *>(f.focus);
    if (auto *box = qobject_cast<QLineEdit *>(control); box && f.clearFocus)
        box->clear();
    focusIfEnabled(control);
    return false;
}

bool DocumentWindow::refuseSettled()
{
    try {
        // The refusal is thrown and then shown by reportFailure. Any other failure also ends in
        // true, so a document that could not be checked is not opened for editing.
        refuseIfSettled(connection(), m_nav.CurID);
        return false;
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    return true;
}

void DocumentWindow::refuseIfSettled(db::Connection &c, qint64 key) const
{
    if (m_settings.settled && !m_nav.Rs.isEmpty() && m_settings.settled(c, key))
        throw docrules::Refused(m_settings.settledMessage, QStringLiteral("Dependancy Found"), true);
}

bool DocumentWindow::hasDependentDocuments()
{
    try {
        QString message;
        // Without a document the query is skipped. HasDependentRecords shows its own box, so the
        // text in message needs no further use here.
        return !m_nav.Rs.isEmpty()
            && HasDependentRecords(connection(), QStringLiteral("Voucher"), QStringLiteral("VoucherID"), QString::number(m_nav.CurID),
                                   message);
    } catch (const std::exception &e) {
        reportFailure(e);
        // A check that failed counts as a dependency, which keeps the edit from starting.
        return true;
    }
}

qint64 DocumentWindow::writeNew(db::Connection &c)
{
    // A store is built for each write, so it carries the session and login in force at that moment
    // and works on the connection given here.
    docs::DocumentStore store(c, gSessionID, KelvoSecurity::instance().LoginID());
    return saveDocument(c, store).voucherId;
}

void DocumentWindow::writeUpdate(db::Connection &c, qint64 key)
{
    docs::DocumentStore store(c, gSessionID, KelvoSecurity::instance().LoginID());
    updateDocument(c, store, key);
}

void DocumentWindow::writeDelete(db::Connection &c, qint64 key)
{
    docs::DocumentStore store(c, gSessionID, KelvoSecurity::instance().LoginID());
    removeDocument(c, store, key);
}

docs::Document DocumentWindow::documentOf() const
{
    // Only the prefix is set here; PostDetails completes the document before it reaches the store.
    docs::Document d;
    d.prefix = m_settings.prefix;
    return d;
}

docs::Saved DocumentWindow::saveDocument(db::Connection &c, docs::DocumentStore &store)
{
    docs::Document d = documentOf();
    // Must come before Remarks is read below, since the document holds only its prefix until then.
    PostDetails(c, d);
    if (m_settings.defaultRemarks) {
        const QString typed = d.value(QStringLiteral("Remarks")).toString(), preview = m_preview;
        const auto text = m_settings.defaultRemarks;
        d.numbered = [typed, preview, text](docs::Document &doc, const QString &number) {
            doc.set(QStringLiteral("Remarks"), docrules::renumberedRemarks(typed, preview, number, text));
        };
    }
    return store.save(d);
}

void DocumentWindow::updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    // No numbered callback is set, because a document being updated already has its number;
    // Remarks go to the store as PostDetails left them.
    docs::Document d = documentOf();
    PostDetails(c, d);
    store.update(key, d);
}

void DocumentWindow::removeDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    Q_UNUSED(c);
    store.remove(key);
}

void DocumentWindow::afterSave(qint64 key, bool inserted)
{
    RecordWindow::afterSave(key, inserted);
    LayoutGrid();
    // Only a new document prints by itself, not an update. It comes after the base's afterSave
    // because printDate reads the date from m_nav.Rs.
    if (inserted && m_settings.printAfterSave && chk_AutoPrint->isChecked())
        PrintVoucher();
}

void DocumentWindow::showChangedElsewhere(qint64 key)
{
    // What the clerk chose for printing stays.
    const bool autoPrint = chk_AutoPrint->isChecked();
    const int style = cbo_PrintStyle->currentIndex();
    try {
        FillCombo();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // Put back even when FillCombo has thrown, as the lists may have been partly refilled by then.
    chk_AutoPrint->setChecked(autoPrint);
    cbo_PrintStyle->setCurrentIndex(style);
    // The lists are refilled before the document is shown, since a list such as DataList can
    // select only a key that is among its rows.
    RecordWindow::showChangedElsewhere(key);
}

// ---- lines -------------------------------------------------------------------------------

void DocumentWindow::SetupGrid()
{
    if (!m_grid)
        return;
    const QList<DocumentLines::Column> &cols = m_lines->columnSpecs();
    for (int c = 0; c < cols.size(); ++c) {
        // A width of 0 or less marks a column that the model carries but the grid does not show.
        m_grid->setColumnHidden(c, cols.at(c).widthTwips <= 0);
        if (cols.at(c).widthTwips > 0)
            m_grid->setColumnWidth(c, twipsToPixels(m_grid, cols.at(c).widthTwips));
    }
    QHeaderView *h = m_grid->horizontalHeader();
    h->setDefaultAlignment(Qt::AlignCenter);
    // A header whose size hint is 20 pixels high becomes at least 26.
    h->setMinimumHeight(qRound(h->sizeHint().height() * 1.3));
    // This empties the line model, so calling the method during an entry would lose its lines.
    m_lines->clear();
}

void DocumentWindow::LayoutGrid()
{
    // Keeps the last lines in view: with 10 lines and 7 visible, row 3 goes to the top and rows 3
    // to 9 show. With 7 or fewer there is nothing to scroll, and the row worked out below would be
    // 0 or negative.
    if (!m_grid || m_lines->rowCount() <= m_settings.visibleLines)
        return;
    m_grid->scrollTo(m_lines->index(m_lines->rowCount() - m_settings.visibleLines, 0), QAbstractItemView::PositionAtTop);
}

bool DocumentWindow::IsDuplicateLine()
{
    // A negative duplicateColumn turns the check off for kinds that may repeat a key.
    if (m_settings.duplicateColumn < 0 || m_lines->findDuplicate(m_settings.duplicateColumn, entryKeyText()) < 0)
        return false;
    ui::message(m_settings.duplicateMessage, {}, ui::Icon::Information, QMessageBox::Ok, this);
    focusIfEnabled(entryFirstField());
    return true;
}

void DocumentWindow::addLine()
{
    // The tests run from left to right and stop at the first that fails, so the duplicate search
    // sees only an entry that ValidateLine accepted.
    if (Mode == Browse || !ui::numberBoxesPlain(this) || !ValidateLine() || IsDuplicateLine())
        return;
    m_lines->addLine(entryLine());
    clearEntryLine();
    CalcTotals();
    LayoutGrid();
    focusIfEnabled(entryFirstField());
}

void DocumentWindow::addLineByEnter(QWidget *box)
{
    // Enter on an empty entry line is the way out of it: the focus moves on instead of an empty
    // line being validated. In Browse the call goes to addLine, which does nothing there.
    if (Mode != Browse && entryLineEmpty())
        MoveFocusByTabIndex(this, box);
    else
        addLine();
}

void DocumentWindow::takeBackLine(int row)
{
    if (Mode == Browse)
        return;
    // The line taken back goes into the entry fields, so an unfinished entry there would be
    // overwritten.
    if (!entryLineEmpty()) {
        ui::message(QStringLiteral("First Clear the above entry...."), {}, ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    if (row < 0 || row >= m_lines->rowCount())
        return;
    // Calls the other overload, which receives the line rather than a row number.
    takeBackLine(m_lines->takeBack(row));
    CalcTotals();
    LayoutGrid();
    focusIfEnabled(m_settings.takeBackKeepsGridFocus ? static_cast<QWidget *>(m_grid) : entryFirstField());
}

// ---- focus colours -----------------------------------------------------------------------

void DocumentWindow::HighlightFocus(QWidget *field, bool focused)
{
    // A field's own rest colour, given to highlight, wins over the settings' one. Widgets that are
    // neither line edits nor combo boxes keep their style.
    const QString style = colourStyle(focused ? m_settings.focusColour : m_restColours.value(field, m_settings.restColour));
    if (auto *box = qobject_cast<QLineEdit *>(field)) {
        box->setStyleSheet(style);
        if (focused)
            box->selectAll();
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        combo->setStyleSheet(style);
    }
}

bool DocumentWindow::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && m_highlighted.contains(watched)) {
        // Selecting the text on focus must wait until the focus change is done.
        auto *field = static_cast<QWidget *>(watched);
        const bool in = event->type() == QEvent::FocusIn;
        // The queued call tests hasFocus again: if the focus has already moved on, colouring the
        // field would leave it marked after its FocusOut was handled.
        if (in)
            QMetaObject::invokeMethod(this, [this, field] { if (field->hasFocus()) HighlightFocus(field, true); }, Qt::QueuedConnection);
        else
            HighlightFocus(field, false);
    }
    // The event is passed on in each case; the colouring never consumes it.
    return RecordWindow::eventFilter(watched, event);
}

// ---- printing ----------------------------------------------------------------------------

QDate DocumentWindow::printDate() const
{
    return m_nav.Rs.isEmpty() ? QDate() : m_nav.Rs.date(0, QStringLiteral("VoucherDate"));
}

void DocumentWindow::printClicked()
{
    if (!ui::typedDatesRead(this))
        return;
    // Holds whether the check box is enabled, not whether it is checked. SetMode may have disabled
    // it, so the state found is restored at the end instead of simply enabling it. PrintVoucher
    // reports standard exceptions itself, so the restoring lines are still reached after a failed
    // print.
    const bool autoPrint = chk_AutoPrint->isEnabled();
    cmd_Print->setEnabled(false);
    if (m_settings.autoPrintInBrowseOnly || m_settings.printLocksAutoPrint)
        chk_AutoPrint->setEnabled(false);
    PrintVoucher();
    cmd_Print->setEnabled(true);
    chk_AutoPrint->setEnabled(autoPrint);
}

void DocumentWindow::PrintVoucher()
{
    const PrintSet set = printSet(cbo_PrintStyle->currentIndex());
    printing::PrintJob job;
    job.method = set.method;
    job.title = set.title;
    // A style that brings its own parameters replaces both defaults, the letterhead footer
    // included. The C locale keeps month names in English on every desk.
    job.parameters = set.parameters ? *set.parameters
                                    : QVariantList{QStringLiteral("Dated: ") + QLocale::c().toString(printDate(), QStringLiteral("dd-MMM-yyyy")),
                                                   gLetterHeadFooter};
    job.autoPrint = chk_AutoPrint->isChecked();
    job.zoom = m_settings.printZoom;
    job.subreports = set.subreports;
    try {
        // A style supplies either a function that builds the rows or a query with its bound
        // values; the function wins when both are set.
        if (set.rows)
            printing::printReport(set.rows(), job);
        else
            printing::printReport(set.sql, set.binds, job);
    } catch (const std::exception &e) {
        // A failed print ends here with a message. When afterSave started it, the document stays
        // saved.
        reportFailure(e);
    }
}
