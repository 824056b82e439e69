/*
 * Drives entry, browsing, saving and printing of account vouchers, with m_kind choosing the texts,
 * colour, line side and reports. A line goes from the entry boxes through ValidateLine and
 * entryLine into the grid; voucherLines reads the grid back for totals, checks and saving, so the
 * grid holds the lines while a voucher is open. The chosen entry of dbc_AccountTitle decides the
 * account, and txt_AccountNo is kept in step with it by accountNoTyped and accountChosen. Showing
 * a voucher also stores the reason it may not be edited, which BeginEdit reads before the mode
 * changes.
 */
#include "accountvoucherwindow.h"

#include "frm_SearchWindowAccounts.h"

#include "shell/accountsdb.h"
#include "shell/config.h"
#include "shell/documents.h"
#include "shell/documentquery.h"
#include "shell/search.h"
#include "ui/msgbox.h"
#include "ui/numberbox.h"
#include "ui/numerickeyfilter.h"
#include "ui/windowhelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kLightGreen(192, 255, 192), kLightYellow(255, 255, 192);

QLineEdit *box(const char *name, int maxLength, bool centred = false)
{
    auto *b = new QLineEdit;
    b->setObjectName(QString::fromLatin1(name));
    b->setMaxLength(maxLength);
    if (centred)
        b->setAlignment(Qt::AlignCenter);
    return b;
}

// Returns the pointer with its own type, so a widget can be made, named and assigned in one
// expression.
template <class W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The order matters: showDocument, entryLine, voucherLines and takeBackLine reach cells 0 to 3 by
// position and take the last cell as the remarks. A column for the side can therefore stand only
// between Amount and Remarks.
QList<DocumentLines::Column> cashColumns()
{
    const Qt::Alignment centre = Qt::AlignCenter, left = Qt::AlignLeft | Qt::AlignVCenter;
    return {{QStringLiteral("Account"), 0, centre},
            {QStringLiteral("Acc. No."), 1080, centre},
            {QStringLiteral("Account Title"), 5310, left},
            {QStringLiteral("Amount"), 1215, centre},
            {QStringLiteral("Remarks"), 6210, left}};
}

} // namespace

// A side column of -1 means that the grid has none; each line then takes its side from the kind's
// lineSide.
AccountVoucherWindow::AccountVoucherWindow(vouchers::Kind kind, QWidget *parent)
    : AccountVoucherWindow(kind, cashColumns(), -1, kind == vouchers::Kind::Payment ? kLightYellow : kLightGreen, parent)
{
}

// Takes the columns and the side column's position from the caller, which must keep the number,
// title and amount in cells 1 to 3 and the remarks last.
AccountVoucherWindow::AccountVoucherWindow(vouchers::Kind kind, const QList<DocumentLines::Column> &columns, int sideColumn,
                                           const QColor &colour, QWidget *parent)
    : DocumentWindow(parent), m_kind(kind), m_sideColumn(sideColumn)
{
    const vouchers::KindInfo &k = vouchers::info(kind);
    dbc_Session = named(new QComboBox, "dbc_Session");
    dbc_BusinessUnit = named(new QComboBox, "dbc_BusinessUnit");
    // Editable because showDocument writes the company name in as text; FillCombo puts no entries
    // in this list.
    dbc_BusinessUnit->setEditable(true);
    txt_RemarksMaster = box("txt_RemarksMaster", 200);
    dtp_Date = named(new QDateEdit, "dtp_Date");
    dtp_Date->setLocale(QLocale::c());
    dtp_Date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    dtp_Date->setCalendarPopup(true);
    txt_Code = box("txt_Code", 6, true);
    txt_Code->setText(k.prefix + QLatin1Char('-'));
    txt_Code->setEnabled(false);
    txt_VNo = box("txt_VNo", 8, true);
    cmd_GO = named(new QPushButton(QStringLiteral("&Go")), "cmd_GO");
    // In a dialog an auto-default button is clicked by Enter pressed in a field, and here Enter
    // has to move through the fields instead.
    cmd_GO->setAutoDefault(false);
    txt_AccountNo = box("txt_AccountNo", 10, true);
    dbc_AccountTitle = named(new QComboBox, "dbc_AccountTitle");
    dbc_AccountTitle->setEditable(true);
    // Without this, Enter on typed text would add it to the list as an entry with no account
    // number behind it.
    dbc_AccountTitle->setInsertPolicy(QComboBox::NoInsert);
    lbl_Balance = named(new QLabel(QStringLiteral("Balance")), "lbl_Balance");
    lbl_Balance->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_Balance->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0); font-weight: bold;"));
    txt_Amount = box("txt_Amount", 10, true);
    txt_RemarksDetail = box("txt_RemarksDetail", 200);
    cmd_AddEntry = named(new QPushButton(QStringLiteral("&Add ")), "cmd_AddEntry");
    cmd_ClearEntry = named(new QPushButton(QStringLiteral("Clea&r ")), "cmd_ClearEntry");
    for (QPushButton *b : {cmd_AddEntry, cmd_ClearEntry})
        b->setAutoDefault(false);
    Grid = named(new QTableView, "Grid");
    txt_NetAmount = box("txt_NetAmount", 32, true);
    txt_NetAmount->setEnabled(false);

    // The boxes above have no parent yet; joining a layout of this area makes them its children,
    // which also settles who deletes them.
    auto *v = new QVBoxLayout(ownFieldsArea());
    v->setContentsMargins(0, 0, 0, 0);
    auto *header = new QGridLayout;
    // A caption's & takes the focus to the number box (the prefix box beside it is never entered).
    auto put = [this](QGridLayout *g, int col, const QString &label, QWidget *w) {
        // An empty label leaves the heading cell free and still puts the widget in row 1, in line
        // with its neighbours.
        if (!label.isEmpty()) {
            auto *caption = new QLabel(label);
            setFieldBuddy(caption, w == txt_Code ? txt_VNo : w);
            g->addWidget(caption, 0, col);
        }
        g->addWidget(w, 1, col);
    };
    const bool journal = kind == vouchers::Kind::Journal;
    put(header, 0, QStringLiteral("Session :"), dbc_Session);
    put(header, 1, QStringLiteral("Business Unit :"), dbc_BusinessUnit);
    put(header, 2, journal ? QStringLiteral("Remarks :") : QStringLiteral("Remrarks :"), txt_RemarksMaster);
    put(header, 3, QStringLiteral("Date :"), dtp_Date);
    put(header, 4, journal ? QStringLiteral("&V.No :") : QStringLiteral("V.No :"), txt_Code);
    put(header, 5, {}, txt_VNo);
    put(header, 6, {}, cmd_GO);
    header->setColumnStretch(2, 3);
    v->addLayout(header);

    m_layout.entry = new QGridLayout;
    put(m_layout.entry, 0, QStringLiteral("Acc. No."), txt_AccountNo);
    auto *titleHead = new QHBoxLayout;
    titleHead->addWidget(new QLabel(QStringLiteral("Accountt Title")));
    titleHead->addWidget(lbl_Balance, 1);
    m_layout.entry->addLayout(titleHead, 0, 1);
    m_layout.entry->addWidget(dbc_AccountTitle, 1, 1);
    put(m_layout.entry, 2, QStringLiteral("Amount"), txt_Amount);
    // Column 3 of the entry row stays free, between Amount and Remarks.
    put(m_layout.entry, 4, QStringLiteral("Remarks"), txt_RemarksDetail);
    put(m_layout.entry, 5, {}, cmd_AddEntry);
    put(m_layout.entry, 6, {}, cmd_ClearEntry);
    m_layout.entry->setColumnStretch(1, 4);
    m_layout.entry->setColumnStretch(4, 4);
    v->addLayout(m_layout.entry);
    v->addWidget(Grid, 1);
    m_layout.totals = new QHBoxLayout;
    m_layout.totals->addStretch(1);
    m_layout.totals->addWidget(new QLabel(journal ? QStringLiteral("Total Debit :") : QStringLiteral("Total :")));
    m_layout.totals->addWidget(txt_NetAmount);
    v->addLayout(m_layout.totals);

    DocumentSettings s;
    s.windowTitle = k.windowTitle;
    s.caption = k.caption;
    s.menuKey = k.menuKey;
    s.prefix = k.prefix;
    s.baseSQL = documentsOfKind(k.prefix);
    s.startChecks = {
        {QStringLiteral("SessionInfo"), QStringLiteral("No Accounting Session is Strarted. Please First Strart A New Session.")},
        {QStringLiteral("Accounts"), QStringLiteral("No Account No is  Defined. Please First Make At least One Account.")}};
    // Read-only vouchers never; other days' vouchers only when back-dated changes are allowed.
    s.backDateRule = docrules::BackDateRule::CheckOut;
    s.printStyles = journal ? QStringList{} : QStringList{QStringLiteral("Style-1"), QStringLiteral("Style-2")};
    s.loadingText = QStringLiteral("Please wait while loading Products Information");
    s.printLocksAutoPrint = true;
    s.printAfterSave = false;     // afterSave prints, after a save and after an update
    s.arrowMoveButtons = !journal;
    s.lineColumns = columns;
    s.visibleLines = 13;
    s.restColour = colour;
    s.focusColour = colour;
    // Captures only the kind, by value, so the function does not depend on this window.
    s.defaultRemarks = [kind](const QString &n) { return vouchers::defaultRemarks(kind, n); };
    setDocumentSettings(s);
    setNumberBox(txt_VNo, cmd_GO);
    setLinesView(Grid);
    // The journal's list of print styles is empty, so there is nothing to choose from.
    cbo_PrintStyle->setVisible(!journal);

    const QString style = QStringLiteral("background: rgb(%1, %2, %3); color: black;").arg(colour.red()).arg(colour.green()).arg(colour.blue());
    for (QWidget *w : QList<QWidget *>{dbc_Session, dbc_BusinessUnit, txt_RemarksMaster, txt_Code, txt_VNo, txt_AccountNo,
                                       dbc_AccountTitle, txt_Amount, txt_RemarksDetail, txt_NetAmount, cbo_PrintStyle, Grid})
        w->setStyleSheet(style);

    NumericKeyFilter::install(txt_VNo);
    ui::installNumberBox(txt_AccountNo, QStringLiteral("Account No"), ui::kWholeNumber);
    // No third decimal, judged on the text as it will be after the key.
    ui::installNumberBox(txt_Amount, QStringLiteral("Amount"), {2, false})->limitDecimals(2);
    // These are the boxes whose F1 and Enter eventFilter handles. Qt calls the filter installed
    // last first, so this one sees a key before the filters put on the same box earlier.
    for (QWidget *w : QList<QWidget *>{txt_AccountNo, dbc_AccountTitle, txt_RemarksDetail})
        w->installEventFilter(this);

    // textEdited comes from the user's typing only. With textChanged, the setText in accountChosen
    // would call accountNoTyped back.
    connect(txt_AccountNo, &QLineEdit::textEdited, this, &AccountVoucherWindow::accountNoTyped);
    // This signal also comes when code changes the index, which is how accountNoTyped, pickTitle
    // and takeBackLine get the balance shown. Setting the index it already has sends nothing.
    connect(dbc_AccountTitle, &QComboBox::currentIndexChanged, this, &AccountVoucherWindow::accountChosen);
    connect(txt_RemarksMaster, &QLineEdit::textEdited, this, &AccountVoucherWindow::masterRemarksTyped);
    connect(cmd_AddEntry, &QPushButton::clicked, this, [this] { addLine(); });
    connect(cmd_ClearEntry, &QPushButton::clicked, this, [this] { clearEntryLine(); });
    connect(cmd_Search, &QPushButton::clicked, this, &AccountVoucherWindow::Search);
    resize(980, 600);
}

AccountVoucherWindow::~AccountVoucherWindow() = default;

// ---- lists and base query ------------------------------------------------------------------

void AccountVoucherWindow::FillCombo()
{
    cbo_PrintStyle->setCurrentIndex(cbo_PrintStyle->count() > 0 ? 0 : -1);
    chk_AutoPrint->setChecked(gAutoPrintAccount);
    fillSessions();
    db::Connection &c = connection();
    // The cash account is left out because its posting is added by vouchers::document from gCash.
    // Discontinued accounts and those that are not 'Detail' cannot be chosen either, so findData
    // returns -1 for them even if a stored line uses them.
    const Recordset accounts = c.query(QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE (AccountNo <> ?) "
                                                      "AND (Discontinue = 0) AND (AccountNature = 'Detail') ORDER BY AccountTitle"),
                                       {gCash});
    // Adding the first entry to an empty box makes it the current one; unblocked, that would run
    // accountChosen and query a balance for an account nobody chose.
    const QSignalBlocker quiet(dbc_AccountTitle);
    dbc_AccountTitle->clear();
    for (int r = 0; r < accounts.rowCount(); ++r)
        dbc_AccountTitle->addItem(accounts.text(r, QStringLiteral("AccountTitle")), accounts.integer(r, QStringLiteral("AccountNo")));
    dbc_AccountTitle->setCurrentIndex(-1);
}

void AccountVoucherWindow::fillSessions()
{
    // Only sessions marked current are listed, the highest SessionID first, and that one is
    // preselected; with none the index is -1, which entry() reports as no session.
    const Recordset sessions = connection().query(
        QStringLiteral("SELECT SessionID, SessionTitle FROM SessionInfo WHERE (CurrentSession = 1) ORDER BY SessionID DESC"));
    dbc_Session->clear();
    for (int r = 0; r < sessions.rowCount(); ++r)
        dbc_Session->addItem(sessions.text(r, QStringLiteral("SessionTitle")), sessions.integer(r, QStringLiteral("SessionID")));
    dbc_Session->setCurrentIndex(sessions.isEmpty() ? -1 : 0);
}

// A new voucher being entered is saved in the new session: its session, number and default
// remarks follow at once.
void AccountVoucherWindow::currentSessionChanged()
{
    DocumentWindow::currentSessionChanged();
    // In the other modes the voucher on screen already belongs to its session and must not be
    // moved.
    if (Mode != New)
        return;
    try {
        fillSessions();
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    dbc_Session->setCurrentIndex(dbc_Session->findData(gSessionID));
    SetBaseQuery();   // the saved voucher is shown from the new session
    // Has to be read before previewAgain, since the remarks are renumbered from the old number to
    // the new one.
    const QString before = previewNumber();
    previewAgain();
    const auto remarks = [this](const QString &n) { return vouchers::defaultRemarks(m_kind, n); };
    for (QLineEdit *b : {txt_RemarksMaster, txt_RemarksDetail})
        b->setText(docrules::renumberedRemarks(b->text(), before, previewNumber(), remarks));
}

void AccountVoucherWindow::SetBaseQuery()
{
    // The base class sets the query afresh first; the condition below is appended with " And ", so
    // that query must already have a WHERE clause. With no session chosen nothing is appended.
    DocumentWindow::SetBaseQuery();
    // The session is the program's own number, never typed text.
    if (dbc_Session->currentIndex() >= 0)
        m_nav.BaseSQL += QStringLiteral(" And SessionID = ") + QString::number(dbc_Session->currentData().toLongLong());
}

// ---- fields ----------------------------------------------------------------------------------

void AccountVoucherWindow::SetFieldState(int state)
{
    DocumentWindow::SetFieldState(state);
    // State 0 opens the fields for entry, 1 locks them and 2 empties them; other values get only
    // the base class's handling.
    switch (state) {
    case 0:
    case 1: {
        const bool open = state == 0;
        // Locked even while the fields are open: the session is set by code, from gSessionID or
        // from the voucher shown.
        dbc_Session->setEnabled(false);
        // Opening does not enable the business unit here; it is left as the base class or earlier
        // calls set it.
        if (!open)
            dbc_BusinessUnit->setEnabled(false);
        for (QWidget *w : QList<QWidget *>{txt_AccountNo, dbc_AccountTitle, dtp_Date, txt_RemarksMaster, txt_RemarksDetail, txt_Amount})
            w->setEnabled(open);
        txt_NetAmount->setEnabled(false);
        if (open) {
            cmd_AddEntry->setEnabled(true);
            cmd_ClearEntry->setEnabled(true);
        }
        // The style can be changed only while the fields are locked, the reverse of the entry
        // boxes.
        cbo_PrintStyle->setEnabled(!open);
        break;
    }
    case 2: {
        txt_AccountNo->clear();
        {
            // Keeps accountChosen from running while the row is emptied; the number and the
            // balance are cleared directly instead.
            const QSignalBlocker quiet(dbc_AccountTitle);
            dbc_AccountTitle->setCurrentIndex(-1);
            dbc_AccountTitle->setEditText(QString());
        }
        lbl_Balance->clear();
        for (QLineEdit *b : {txt_RemarksMaster, txt_RemarksDetail, txt_Amount, txt_NetAmount})
            b->clear();
        dtp_Date->setDate(today());
        // Picks the second style, "Style-2", where there is one; the journal's empty list gives
        // -1.
        cbo_PrintStyle->setCurrentIndex(cbo_PrintStyle->count() > 1 ? 1 : -1);
        // A refusal belongs to the voucher it was loaded with and must not block the next one.
        m_editRefusal.clear();
        break;
    }
    default:
        break;
    }
}

int AccountVoucherWindow::SetMode(int mode)
{
    const int m = DocumentWindow::SetMode(mode);
    // Judged by the mode the base class returns, not by the one asked for. The box can be changed
    // only while browsing with a record present.
    chk_AutoPrint->setEnabled(m == Browse && hasRecords());
    return m;
}

void AccountVoucherWindow::showDocument(const Recordset &rs)
{
    // Everything is read from row 0, so the caller must pass a record set with at least one row.
    dtp_Date->setDate(rs.date(0, QStringLiteral("VoucherDate")));
    const int session = dbc_Session->findData(rs.integer(0, QStringLiteral("SessionID")));
    // The list holds current sessions only; for a voucher of another session the box keeps its
    // choice rather than going empty.
    if (session >= 0)
        dbc_Session->setCurrentIndex(session);
    if (m_kind != vouchers::Kind::Journal)
        dbc_BusinessUnit->setEditText(gCompanyName);
    // Cuts the first three characters, since txt_Code shows the prefix and dash separately: with a
    // two-letter prefix, "AB-00012" leaves "00012".
    txt_VNo->setText(rs.text(0, QStringLiteral("VoucherNo")).mid(3));
    txt_RemarksMaster->setText(rs.text(0, QStringLiteral("Remarks")));
    // LoadDetails
    const vouchers::Stored stored = vouchers::loadLines(connection(), m_kind, rs.integer(0, QStringLiteral("VoucherID")));
    QList<DocumentLines::Line> cells;
    for (const vouchers::Line &l : stored.lines) {
        DocumentLines::Line row(lines()->columnCount());
        // Sized by the grid's columns, so the remarks, written to the last cell, land in cell 4
        // with the five cash columns and further right when a side column is present.
        row[0] = QStringLiteral("0");
        row[1] = QString::number(l.accountNo);
        row[2] = l.title;
        row[3] = l.amount.toString();
        if (m_sideColumn >= 0)
            row[m_sideColumn] = l.side;
        row[row.size() - 1] = l.remarks;
        cells << row;
    }
    lines()->setLines(cells);
    // Kept until the next voucher is shown or the fields are emptied; an empty text means that
    // editing is not refused.
    m_editRefusal = stored.editRefusal;
    if (!cells.isEmpty())
        CalcTotals();
}

QList<vouchers::Line> AccountVoucherWindow::voucherLines() const
{
    QList<vouchers::Line> out;
    const int last = lines()->columnCount() - 1;
    // Cells are read as text and turned back into numbers. Cell 0 is passed over, because it holds
    // "0" for loaded lines and may hold the account for lines just entered; cell 1 has the account
    // in both cases.
    for (const DocumentLines::Line &row : lines()->lines()) {
        vouchers::Line l;
        l.accountNo = row.value(1).toString().toLongLong();
        l.title = row.value(2).toString();
        l.amount = Decimal::leading(row.value(3).toString());
        // Where the grid has a side column each line carries its own side; otherwise all lines of
        // the voucher share the kind's.
        l.side = m_sideColumn >= 0 ? row.value(m_sideColumn).toString() : vouchers::info(m_kind).lineSide;
        l.remarks = row.value(last).toString();
        out << l;
    }
    return out;
}

void AccountVoucherWindow::CalcTotals()
{
    // Adds up the grid's rows again rather than keeping a running sum, so it stays right after a
    // line is added, changed or removed. Only the debit total is shown, which the journal's label
    // says.
    txt_NetAmount->setText(vouchers::totals(m_kind, voucherLines()).debit.toString());
}

// The parameter hides the method of the same name; inside this body previewNumber is the text
// passed in.
void AccountVoucherWindow::BeginNewDocument(const QString &previewNumber)
{
    const int session = dbc_Session->findData(gSessionID);
    if (session >= 0)
        dbc_Session->setCurrentIndex(session);
    // Both boxes start with the same text; the detail box passes it on to the lines until it is
    // changed.
    const QString remarks = vouchers::defaultRemarks(m_kind, previewNumber);
    txt_RemarksMaster->setText(remarks);
    txt_RemarksDetail->setText(remarks);
    dtp_Date->setDate(today());
}

QWidget *AccountVoucherWindow::firstField() const { return txt_AccountNo; }
QWidget *AccountVoucherWindow::entryFirstField() const { return txt_AccountNo; }

void AccountVoucherWindow::BeginEdit()
{
    // Checked before the base class acts, so a refused voucher stays in its present mode. With no
    // record loaded the stored reason is ignored and the base class decides.
    if (!m_nav.Rs.isEmpty() && !m_editRefusal.isEmpty()) {
        ui::message(m_editRefusal, QStringLiteral("Edit Validation"), ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    DocumentWindow::BeginEdit();
    // The base class may decline to edit; Mode tells whether it went ahead, and otherwise the
    // entry row is left alone.
    if (Mode == Edit)
        clearEntryLine();
}

void AccountVoucherWindow::masterRemarksTyped()
{
    // Runs at each keystroke and replaces whatever the detail box held. Lines already in the grid
    // keep their remarks.
    txt_RemarksDetail->setText(txt_RemarksMaster->text().trimmed());
}

// ---- the entry line ------------------------------------------------------------------------

QString AccountVoucherWindow::entrySide() const { return vouchers::info(m_kind).lineSide; }

bool AccountVoucherWindow::ValidateLine()
{
    vouchers::EntryLine e;
    // The account comes from the chosen title, not from the number box; with no title chosen,
    // e.accountNo keeps its initial value for the check to judge.
    if (dbc_AccountTitle->currentIndex() >= 0)
        e.accountNo = dbc_AccountTitle->currentData().toLongLong();
    e.amount = txt_Amount->text();
    e.side = entrySide();
    // The lines already in the grid are passed along so that a repeated account can be judged
    // against them under the duplicates setting.
    return passed(vouchers::ValidateLine(m_kind, e, voucherLines(), gAllowDuplicateInAccountsVouchers));
}

DocumentLines::Line AccountVoucherWindow::entryLine() const
{
    Decimal amount;
    // The result of readAmount is not looked at here, so the row must have passed ValidateLine
    // first. The same goes for the account: without a chosen title the number below would come out
    // as 0.
    vouchers::readAmount(txt_Amount->text(), &amount);
    QString remarks = txt_RemarksDetail->text().trimmed();
    // Blank remarks, or spaces only, are replaced by the default text made from the number in
    // txt_VNo, so a line does not go into the grid without any.
    if (remarks.isEmpty())
        remarks = vouchers::defaultRemarks(m_kind, txt_VNo->text());
    // The number stored is the account's own: "0110002" is 110002.
    const QString account = QString::number(dbc_AccountTitle->currentData().toLongLong());
    DocumentLines::Line row(lines()->columnCount());
    // Grids with a side column hold "0" in the first cell; the cash grids repeat the account
    // number there.
    row[0] = m_sideColumn >= 0 ? QStringLiteral("0") : account;
    row[1] = account;
    row[2] = dbc_AccountTitle->currentText();
    row[3] = amount.toString();
    if (m_sideColumn >= 0)
        row[m_sideColumn] = entrySide();
    row[row.size() - 1] = remarks;
    return row;
}

bool AccountVoucherWindow::entryLineEmpty() const
{
    // The detail remarks do not count: they are prefilled by BeginNewDocument and kept by
    // clearEntryLine, so a row with remarks alone is still empty.
    return txt_AccountNo->text().isEmpty() && dbc_AccountTitle->currentText().isEmpty() && txt_Amount->text().isEmpty();
}

void AccountVoucherWindow::clearEntryLine()
{
    // The detail remarks are left standing on purpose of reuse: the next line starts with the same
    // text.
    txt_AccountNo->clear();
    {
        const QSignalBlocker quiet(dbc_AccountTitle);
        dbc_AccountTitle->setCurrentIndex(-1);
        dbc_AccountTitle->setEditText(QString());
    }
    lbl_Balance->clear();
    txt_Amount->clear();
}

void AccountVoucherWindow::takeBackLine(const DocumentLines::Line &row)
{
    txt_AccountNo->setText(row.value(1).toString());
    // When this changes the index, accountChosen runs and fills in the balance. An account missing
    // from the list gives -1 and so no chosen title.
    dbc_AccountTitle->setCurrentIndex(dbc_AccountTitle->findData(row.value(1).toString().toLongLong()));
    txt_Amount->setText(row.value(3).toString());
    if (m_sideColumn >= 0)
        setEntrySide(row.value(m_sideColumn).toString());
    txt_RemarksDetail->setText(row.value(row.size() - 1).toString());
}

void AccountVoucherWindow::accountNoTyped()
{
    // Starts at "none", so a failed look-up also drops the account chosen before instead of
    // leaving it beside a different number.
    int index = -1;
    try {
        // "0110002" names 110002; the cash account and accounts no line may use name none.
        const qint64 account = vouchers::lineAccount(connection(), txt_AccountNo->text(), gCash);
        index = account != 0 ? dbc_AccountTitle->findData(account) : -1;
    } catch (const std::exception &e) {
        reportFailure(e);
    }
    // Runs at each keystroke: a half-typed number that names no listed account clears the title,
    // and the last digit brings the title up. A change of index calls accountChosen for the
    // balance.
    dbc_AccountTitle->setCurrentIndex(index);
    if (index < 0)
        dbc_AccountTitle->setEditText(QString());
}

void AccountVoucherWindow::accountChosen()
{
    const int index = dbc_AccountTitle->currentIndex();
    if (index < 0) {
        // While the user is in the number box its text is left alone; clearing it here would wipe
        // a half-typed number after each digit that matches nothing.
        if (!txt_AccountNo->hasFocus())
            txt_AccountNo->clear();
        lbl_Balance->clear();
        return;
    }
    const qint64 account = dbc_AccountTitle->currentData().toLongLong();
    // The same guard as above: rewriting "0110002" as "110002" during typing would change the text
    // under the cursor.
    if (!txt_AccountNo->hasFocus())
        txt_AccountNo->setText(QString::number(account));
    try {
        // The balance is taken as of today and in the current session, whatever date and session
        // the voucher on screen has.
        lbl_Balance->setText(GetAccountBalance(account, today(), gSessionID, true).toString());
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

void AccountVoucherWindow::accountNoKey(bool f1)
{
    if (f1) {
        const picklist::Result r = AccountNoSearch(2, {}, false, {}, this);
        // On a failure the fields and the focus stay as they were.
        if (r.failed()) {
            ui::error(r.error);
            return;
        }
        txt_AccountNo->setText(r.text());
        // setText does not send textEdited, so the look-up of the title has to be called directly.
        accountNoTyped();
    }
    // Without an account the title box comes next, where one can be picked; with one, entry goes
    // straight on to the amount. The casts are needed because the two box types have no common
    // type for the conditional expression.
    focusIfEnabled(dbc_AccountTitle->currentIndex() < 0 ? static_cast<QWidget *>(dbc_AccountTitle)
                                                        : static_cast<QWidget *>(txt_Amount));
}

void AccountVoucherWindow::pickTitle()
{
    const picklist::Result r = AccountTitleSearch(2, {}, false, {}, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    // The focus moves first: accountChosen fills the number box only when that box does not have
    // the focus.
    dbc_AccountTitle->setFocus();
    // With nothing picked the index becomes -1, which drops the account chosen before.
    dbc_AccountTitle->setCurrentIndex(r.picked() ? dbc_AccountTitle->findData(r.value.toLongLong()) : -1);
}

bool AccountVoucherWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Keys get special treatment only while a voucher is being entered or edited; in Browse they
    // go straight to the base class.
    if (event->type() == QEvent::KeyPress && Mode != Browse) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txt_AccountNo && (key == Qt::Key_F1 || enter)) {
            // After Enter has moved the focus: this choice holds.
            QTimer::singleShot(0, this, [this, key] { accountNoKey(key == Qt::Key_F1); });
            // F1 stops here, while Enter goes on to its usual handling and moves the focus before
            // the queued call runs.
            if (key == Qt::Key_F1)
                return true;
        } else if (watched == dbc_AccountTitle
                   && (key == Qt::Key_F1 || (enter && dbc_AccountTitle->currentIndex() < 0 && !entryLineEmpty()))) {
            // Enter on an empty entry row goes on to the totals without the list.
            pickListFromKey(this, dbc_AccountTitle, enter, [this] { pickTitle(); });
            // Swallowed because pickListFromKey moves the focus on by itself after Enter; letting
            // the key through would move it a second time.
            return true;
        } else if (watched == txt_RemarksDetail && enter) {
            // The remarks are the last box of the entry row, so Enter here adds the line instead
            // of moving on.
            addLineByEnter(txt_RemarksDetail);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && watched == dbc_AccountTitle) {
        // Typed text that names no account is dropped.
        const int exact = dbc_AccountTitle->findText(dbc_AccountTitle->currentText(), Qt::MatchFixedString);
        // MatchFixedString ignores letter case, so typing "office rent" and leaving the box
        // chooses an account titled "Office Rent".
        if (exact >= 0 && !dbc_AccountTitle->currentText().isEmpty())
            dbc_AccountTitle->setCurrentIndex(exact);
        else if (dbc_AccountTitle->currentIndex() < 0
                 || dbc_AccountTitle->currentText() != dbc_AccountTitle->itemText(dbc_AccountTitle->currentIndex())) {
            // Also reached when an entry was chosen and its text then altered: the index would
            // still name the old account, so both index and text are dropped.
            dbc_AccountTitle->setCurrentIndex(-1);
            dbc_AccountTitle->setEditText(QString());
        }
    }
    return DocumentWindow::eventFilter(watched, event);
}

// ---- checks, save, print ---------------------------------------------------------------------

vouchers::Entry AccountVoucherWindow::entry() const
{
    vouchers::Entry e;
    // The session goes along only as a yes or no, and the number as it stands in txt_VNo, without
    // its prefix.
    e.hasSession = dbc_Session->currentIndex() >= 0;
    e.date = dtp_Date->date();
    e.number = txt_VNo->text();
    e.lines = voucherLines();
    return e;
}

bool AccountVoucherWindow::ValidateEntry()
{
    return passed(vouchers::ValidateEntry(m_kind, entry(), today(), entrySessionDays()));
}

docs::Saved AccountVoucherWindow::saveDocument(db::Connection &c, docs::DocumentStore &store)
{
    Q_UNUSED(c);
    // A new voucher posts its cash by the present settings: to gCash, and per line or not as the
    // global flag says. updateDocument takes both from the stored posting instead.
    return store.save(vouchers::document(m_kind, entry(), txt_RemarksMaster->text(), gCash,
                                         gAddEachDetailEntryInAccountVouchers, previewNumber()));
}

void AccountVoucherWindow::updateDocument(db::Connection &c, docs::DocumentStore &store, qint64 key)
{
    // The cash stays where the voucher posted it (a transfer may have moved it, the setting may
    // name another account since), in the form it was posted.
    const vouchers::CashPosting cash =
        vouchers::postedCash(c, m_kind, key, {gCash, gAddEachDetailEntryInAccountVouchers});
    docs::Document d = vouchers::document(m_kind, entry(), txt_RemarksMaster->text(), cash.account, cash.perLine, previewNumber());
    // Cleared for an update only; a new voucher is saved with the value vouchers::document gave
    // it.
    d.numbered = nullptr;
    store.update(key, d);
}

void AccountVoucherWindow::afterSave(qint64 key, bool inserted)
{
    DocumentWindow::afterSave(key, inserted);
    // Auto Print prints what the login may print.
    if (chk_AutoPrint->isChecked() && allowed(QStringLiteral("PRINT")))
        PrintVoucher();
}

QDate AccountVoucherWindow::printDate() const { return dtp_Date->date(); }

DocumentWindow::PrintSet AccountVoucherWindow::printSet(int style) const
{
    const vouchers::KindInfo &k = vouchers::info(m_kind);
    PrintSet p;
    if (m_kind == vouchers::Kind::Journal) {
        p.method = &Cls_Marlo::rpt_JV_Stlyle1_Report;
        p.title = k.voucherTitle;
        // The journal has a single report, so the style passed in is overridden before printRows
        // receives it.
        style = 1;
    } else {
        // Style 0 prints the slip and any other value the voucher report, each with its matching
        // title.
        p.method = style == 0 ? &Cls_Marlo::rpt_SlipD : &Cls_Marlo::rpt_CPV_Stlyle1_Report;
        p.title = style == 0 ? k.slipTitle : k.voucherTitle;
    }
    // Copied into locals so that the function below does not hold this window and keeps to the
    // voucher current now, even if the user moves on. The connection is held by pointer and must
    // outlive the function.
    const qint64 key = m_nav.CurID;
    const vouchers::Kind kind = m_kind;
    db::Connection *c = &connection();
    p.rows = [c, kind, style, key] { return vouchers::printRows(*c, kind, style, key, gCompanyName); };
    return p;
}

qint64 AccountVoucherWindow::findByNumber(const QString &typed)
{
    // The base query holds the current session's vouchers only.
    return vouchers::findByNumber(connection(), m_kind, typed, gSessionID);
}

// ---- search --------------------------------------------------------------------------------

void AccountVoucherWindow::Search()
{
    // Going to another voucher would replace the fields on screen, so a voucher being entered or
    // edited blocks the search.
    if (Mode != Browse)
        return;
    frm_SearchWindowAccounts search(this);
    search.gCallingObject = this;
    // Passed as the kind's plain number, so the order of vouchers::Kind has to agree with the
    // numbers the search window expects.
    search.gSelectedSearchWindow = int(m_kind);
    search.exec();
    // The id stays null when the search is closed without a choice, and the shown voucher then
    // remains.
    if (search.gSelectedId.isNull())
        return;
    navigate(search.gSelectedId.toLongLong());
    ShowRecord();
}
