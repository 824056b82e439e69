/*
 * Shows the opening debit and credit of each account of the chosen session in a grid and lets the
 * amounts of the current session be typed, totalled, saved and printed. Choosing a session first
 * creates its missing rows, then LoadDetails fills m_rows and the grid in the same order, so grid
 * row r stands for m_rows[r]. In Edit mode one line edit floats over the current cell; the event
 * filter turns its keys into store-and-move steps that write to the grid only. UpdateRecord then
 * pairs the loaded rows with the grid texts and hands them over in one call. Mode and m_hasRows
 * decide which buttons work, so they are set before the record is shown.
 */
#include "frm_AccountsOpening.h"
#include "ui_frm_AccountsOpening.h"

#include "core/clock.h"
#include "balancewidgets.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numerickeyfilter.h"
#include "ui/numberbox.h"
#include "printing.h"
#include "recordgate.h"
#include "search.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>

namespace {

// The order must match the column list in SetupGrid and the texts array in LoadDetails. ColKey and
// ColNo both hold the account number: the key column has width 0 and is the one findAccount
// searches.
enum Column { ColKey = 0, ColNo = 1, ColTitle = 2, ColDebit = 3, ColCredit = 4 };
// The number of rows showLastRows tries to leave in view at the end of the list.
constexpr int VisibleRows = 20;

// Enter, Backspace and Escape carry control characters and arrows carry no text, so they do not
// count as characters here; a space does.
bool isCharacterKey(const QKeyEvent *k)
{
    const QString t = k->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

} // namespace


frm_AccountsOpening::frm_AccountsOpening(QWidget *parent)
    : RecordWindow(parent), ui(std::make_unique<Ui::frm_AccountsOpening>())
{
    ui->setupUi(this);
    setRightsKey(QString::fromLatin1(MenuKey));
    setWindowTitle(QString(60, QLatin1Char(' ')) + QStringLiteral("Accounts Opening Balances"));
    setFixedSize(795, 574);
    // The picture and size are set once; the window cannot be resized, so the grid's fixed column
    // widths keep fitting it.
    balancewidgets::setWindowPicture(this, QStringLiteral("reportGraphics"), Qt::white);

    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    attachStatusBar(stb_Message);
    ui->outer->addWidget(stb_Message);
    setFrameButtons(ui->cmd_New, ui->cmd_Edit, nullptr, ui->cmd_Close);
    setEscapeClicksClose(true);

    QTableWidget *grid = ui->Grid;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    grid->verticalHeader()->hide();
    grid->setTabKeyNavigation(false);    // Tab leaves the grid
    SetupGrid();
    CenterForm(this);
    installEnterMovesFocus(this);

    // The cell editor comes after Enter-as-Tab: its Enter stores the cell and moves on.
    txt_Grid = new QLineEdit(grid->viewport());
    txt_Grid->setObjectName(QStringLiteral("txt_Grid"));
    txt_Grid->setFrame(false);
    txt_Grid->setMaxLength(18);
    // Amounts are kept to three places; a negative pasted turns into 0 (below).
    ui::markNumberBox(txt_Grid, QStringLiteral("Opening Balance"), {3, false});
    txt_Grid->setAlignment(Qt::AlignCenter);
    QFont f = txt_Grid->font();
    f.setBold(true);
    f.setPointSize(12);
    txt_Grid->setFont(f);
    txt_Grid->setStyleSheet(QStringLiteral("background: rgb(255, 255, 192); color: black;"));
    txt_Grid->hide();

    // This runs after txt_Grid exists, so the editor gets the filter too. Qt calls the filter
    // installed last first, so this window sees a key before filters installed earlier on the same
    // widget, such as one that turns Enter into Tab.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);

    // Cleans text however it got into the editor, typed or not. Setting the text emits the signal
    // again; the repeat ends once gridEditorText returns its input unchanged.
    connect(txt_Grid, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString kept = opening::gridEditorText(text);
        if (kept != text)
            txt_Grid->setText(kept);
    });
    connect(grid, &QTableWidget::cellClicked, this, [this](int, int) {
        if (Mode != Edit)
            return;
        // Closes an editor still open on another cell without storing it, then opens one on the
        // clicked cell, which Qt has already made current.
        hideEditor();
        ShowCellEditor();
    });
    // Scrolling closes the editor without storing its text, because its rectangle is worked out
    // only when ShowCellEditor opens it.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { hideEditor(); });
    connect(ui->cmd_Print, &QPushButton::clicked, this, [this] { PrintVoucher(); });
    connect(ui->Chk_OrderBy, &QCheckBox::clicked, this, [this] {
        hideEditor();
        LoadDetails();
    });
    // FillCombo changes the index while clearing and filling, and m_filling keeps those changes
    // from loading a session each time. FirstLoad therefore calls sessionChosen itself.
    connect(ui->dbc_Session, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && Mode == Browse && index >= 0)
            sessionChosen();
    });
}

frm_AccountsOpening::~frm_AccountsOpening() = default;

void frm_AccountsOpening::SetupGrid()
{
    // Each column is given as title, width and alignment.
    GridColumns(ui->Grid, {QStringLiteral("ID"), 0, 1, QStringLiteral("A/c No"), 1400, 4, QStringLiteral("Account Title"), 6100, 1,
                           QStringLiteral("Debit"), 1950, 4, QStringLiteral("Credit"), 1950, 4});
    QHeaderView *header = ui->Grid->horizontalHeader();
    header->setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
    // The header is 1.3 times its natural height: a hint of 30 pixels gives 39.
    header->setFixedHeight(qRound(header->sizeHint().height() * 1.3));
}

// ---- activation ---------------------------------------------------------------------------

void frm_AccountsOpening::Activated() { focusIfEnabled(ui->cmd_Edit); }

bool frm_AccountsOpening::StartChecks()
{
    // A failed check counts as not passed: the error is shown and the answer is false.
    try {
        return balancewidgets::sessionAndAccountsExist(this, balancewidgets::kNoAccountsDefined);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return false;
    }
}

// Rows are made for the working session first, whichever session the list then selects. A failure
// there is reported and loading goes on, since sessionChosen makes its own attempt for the session
// shown.
void frm_AccountsOpening::FirstLoad()
{
    try {
        if (gSessionID > 0)
            opening::ensureSessionRows(gSessionID);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
    setStatus(QStringLiteral("Please wait while loading Accounts Information"));
    FillCombo();
    sessionChosen();
    focusIfEnabled(ui->cmd_Edit);
}

void frm_AccountsOpening::FillCombo()
{
    m_filling = true;
    QComboBox *box = ui->dbc_Session;
    box->clear();
    try {
        // Several sessions can be flagged as current; the highest SessionID comes first and is the
        // one selected below.
        const Recordset rs = gConnection().query(
            QStringLiteral("SELECT SessionID, SessionTitle FROM SessionInfo WHERE (CurrentSession = 1) ORDER BY SessionID DESC"));
        for (int r = 0; r < rs.rowCount(); ++r)
            box->addItem(rs.text(r, QStringLiteral("SessionTitle")), rs.integer(r, QStringLiteral("SessionID")));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
    // With no rows, or after a failed query, the index is -1 and chosenSession returns nothing.
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
    m_filling = false;
}

// No value means nothing is selected. Callers test for that rather than for a special session
// number.
std::optional<qint32> frm_AccountsOpening::chosenSession() const
{
    const QComboBox *box = ui->dbc_Session;
    if (box->currentIndex() < 0)
        return std::nullopt;
    return qint32(box->currentData().toLongLong());
}

void frm_AccountsOpening::sessionChosen()
{
    // A session's missing zero rows are made whenever its rows are shown.
    m_hasRows = false;
    try {
        if (const auto session = chosenSession())
            m_hasRows = opening::ensureSessionRows(*session) > 0;
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
    // SetMode and ShowRecord both read m_hasRows, so it is settled above. Mode must be Browse
    // before ShowRecord, which enables Edit only in that mode, and the last step unlocks the
    // session list.
    Mode = SetMode(Browse);
    ShowRecord();
    SetFieldState(1);
}

// ---- display ------------------------------------------------------------------------------

void frm_AccountsOpening::ShowRecord()
{
    // Empties the grid and totals first, so a session without rows leaves a blank form after the
    // early return below.
    SetFieldState(2);
    setStatus(QStringLiteral("Stock Opening Balance of Current ") + ui->dbc_Session->currentText());
    if (!m_hasRows)
        return;
    ui->cmd_New->setEnabled(editable());
    ui->cmd_Edit->setEnabled(editable() && Mode == Browse);
    LoadDetails();
}

// Other sessions in the list can be looked at but not changed. With gSessionID 7, choosing session
// 6 shows its balances and leaves Edit disabled.
bool frm_AccountsOpening::editable() const
{
    const auto session = chosenSession();
    return session && *session == gSessionID && allowed(QStringLiteral("EDIT"));
}

// Reads the rows again from the database in the order the check box asks for, so grid texts that
// were not saved are replaced. m_rows and the grid are filled together because UpdateRecord
// matches them by row index.
void frm_AccountsOpening::LoadDetails()
{
    QTableWidget *grid = ui->Grid;
    grid->setRowCount(0);
    try {
        m_rows = opening::loadSession(chosenSession(), ui->Chk_OrderBy->isChecked());
    } catch (const std::exception &e) {
        // After a failure both the list and the grid are empty, so they still agree.
        m_rows.clear();
        ShowErrorMessage(e);
    }
    grid->setRowCount(int(m_rows.size()));
    for (int r = 0; r < m_rows.size(); ++r) {
        const opening::BalanceRow &row = m_rows.at(r);
        const QString texts[] = {QString::number(row.accountNo), QString::number(row.accountNo), row.title, row.debitText(),
                                 row.creditText()};
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(gridColumnAlignment(grid, c));
            grid->setItem(r, c, item);
        }
    }
    showLastRows();
    CalcTotals();
}

void frm_AccountsOpening::showLastRows()
{
    QTableWidget *grid = ui->Grid;
    // With 50 rows, row index 30 goes to the top and the last 20 stay in view. With 20 rows or
    // fewer nothing is scrolled.
    if (grid->rowCount() > VisibleRows)
        grid->scrollTo(grid->model()->index(grid->rowCount() - VisibleRows, ColNo), QAbstractItemView::PositionAtTop);
}

// Adds up the grid texts, not m_rows, so amounts typed but not yet saved are counted. A missing
// cell is passed on as an empty text.
void frm_AccountsOpening::CalcTotals()
{
    QStringList debits, credits;
    for (int r = 0; r < ui->Grid->rowCount(); ++r) {
        debits << (ui->Grid->item(r, ColDebit) ? ui->Grid->item(r, ColDebit)->text() : QString());
        credits << (ui->Grid->item(r, ColCredit) ? ui->Grid->item(r, ColCredit)->text() : QString());
    }
    const opening::Totals t = opening::calcTotals(debits, credits);
    ui->txt_NetDebit->setText(t.debit.toString());
    ui->txt_NetCredit->setText(t.credit.toString());
}

void frm_AccountsOpening::SetFieldState(int state)
{
    switch (state) {
    case 0:
    case 1:
        // States 0 and 1 differ only here: the session is locked while editing, so the amounts
        // typed cannot end up under another session.
        ui->dbc_Session->setEnabled(state == 1);
        ui->txt_NetDebit->setEnabled(false);
        ui->txt_NetCredit->setEnabled(false);
        txt_Grid->hide();
        break;
    case 2:
        ui->txt_NetDebit->clear();
        ui->txt_NetCredit->clear();
        txt_Grid->clear();
        // Removing the rows deletes their items but leaves m_rows filled until the next load, so
        // code that walks both must check both sizes.
        ui->Grid->setRowCount(0);
        break;
    default:
        break;
    }
}

// Sets only the buttons and returns the mode; the caller assigns Mode from the result. While this
// runs Mode still holds the previous value, so the parameter is what counts.
int frm_AccountsOpening::SetMode(int mode)
{
    if (mode == Browse) {
        if (m_hasRows) {
            // The New button serves as Update. It is hidden while browsing and BeginEdit shows it
            // again.
            ui->cmd_New->hide();
            ui->cmd_Edit->setEnabled(editable());
            ui->cmd_Print->setEnabled(true);
        } else {
            ui->cmd_Edit->setEnabled(false);
            ui->cmd_New->setEnabled(false);
        }
        ui->cmd_Close->setEnabled(true);
        ui->cmd_Close->setText(QStringLiteral("&Close"));
    } else if (mode == Edit) {
        ui->cmd_Edit->setEnabled(false);
        ui->cmd_New->setEnabled(editable());     // Update follows the right to edit
        ui->cmd_New->setText(QStringLiteral("&Update"));
        ui->cmd_Close->setText(QStringLiteral("&Cancel"));
        ui->cmd_Print->setEnabled(false);
    }
    return mode;
}

// ---- editing ------------------------------------------------------------------------------

bool frm_AccountsOpening::ConfirmEdit()
{
    // Without rows there is nothing to edit, so the user is told instead of being asked.
    if (!m_hasRows) {
        ui::message(QStringLiteral("Please Select The Proper Record."), QStringLiteral("Edit Validation"),
                    ui::Icon::Information, QMessageBox::Ok, this);
        return false;
    }
    return ui::message(QStringLiteral("Are you sure you want to Edit this Record..."), {}, ui::Icon::Information,
                       QMessageBox::Yes | QMessageBox::No, this)
        == QMessageBox::Yes;
}

void frm_AccountsOpening::BeginEdit()
{
    if (!ConfirmEdit())
        return;
    // The mode goes first because it gives the New button its Update caption and its enabled state
    // before the button is shown. The amounts already in the grid are kept as the starting point.
    Mode = SetMode(Edit);
    SetFieldState(0);
    ui->cmd_New->show();
    focusIfEnabled(ui->Grid);
}

void frm_AccountsOpening::UpdateRecord()
{
    // Text still in the open editor is dropped: an amount counts only after Enter or an arrow key
    // has stored it in its cell.
    hideEditor();
    const auto session = chosenSession();
    if (!session || !editable())
        return;   // the button is off then; a stale click writes nothing
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("EDIT"));
    if (!gate)
        return;   // the typed amounts stay
    // Each entry carries the row as loaded along with the two texts now in the grid, so the
    // amounts seen at loading time travel with the new ones. Both sizes bound the loop because the
    // grid can be emptied separately from m_rows.
    QList<opening::GridEntry> entries;
    for (int r = 0; r < m_rows.size() && r < ui->Grid->rowCount(); ++r)
        entries.append({m_rows.at(r), ui->Grid->item(r, ColDebit)->text(), ui->Grid->item(r, ColCredit)->text()});
    // One amount that cannot be kept exactly stops the whole update, and the message names the
    // first such account.
    if (const opening::GridEntry *e = opening::inexactEntry(entries)) {
        ui::message(opening::kAmountTooLarge + QStringLiteral("\n") + QString::number(e->loaded.accountNo) + QStringLiteral(" - ")
                        + e->loaded.title, {}, ui::Icon::Warning, QMessageBox::Ok, this);
        return;   // nothing written; the typed amounts stay to be corrected
    }

    opening::UpdateResult result;
    {
        // The lock covers the write and the reload. Its block ends before the warning below, so
        // the main window is not held while the user reads it.
        MainWindowLock lock;
        try {
            result = opening::updateBalances(*session, entries);
        } catch (const std::exception &e) {
            ShowErrorMessage(e);      // nothing written; the typed amounts stay for another try
            return;
        }
        // ShowRecord reloads the stored amounts, including those of refused accounts, and needs
        // Mode back at Browse to enable Edit again.
        Mode = SetMode(Browse);
        SetFieldState(1);
        ShowRecord();
    }
    if (!result.refused.isEmpty()) {
        QStringList lines;
        // The titles come from the list just reloaded; an account no longer in it is shown by its
        // number alone.
        for (qint64 no : result.refused) {
            QString title;
            for (const opening::BalanceRow &row : m_rows)
                if (row.accountNo == no)
                    title = row.title;
            lines << QString::number(no) + QStringLiteral("  -  ") + title;
        }
        ui::message(QStringLiteral("These opening balances were changed on another workstation after this list was loaded "
                                   "and have not been updated; the list now shows the stored amounts:\r\n")
                        + lines.join(QStringLiteral("\r\n")),
                    QStringLiteral("Opening Balances"), ui::Icon::Warning, QMessageBox::Ok, this);
    }
}

void frm_AccountsOpening::CancelEntry()
{
    // The editor closes before the question, so its unstored text is gone even if the user chooses
    // to go on editing. Amounts already in cells are lost only after the cancel is confirmed, when
    // ShowRecord loads the stored ones.
    hideEditor();
    if (!ConfirmCancel())
        return;
    Mode = SetMode(Browse);
    ShowRecord();
    SetFieldState(1);
    focusIfEnabled(ui->cmd_Close);
}

// ---- the cell editor ----------------------------------------------------------------------

void frm_AccountsOpening::ShowCellEditor()
{
    QTableWidget *grid = ui->Grid;
    const int row = grid->currentRow(), col = grid->currentColumn();
    // Only the debit and credit cells open the editor; on another column, or with no current row,
    // the call does nothing.
    if (grid->rowCount() < 1 || row < 0 || (col != ColDebit && col != ColCredit))
        return;
    const QModelIndex index = grid->model()->index(row, col);
    // Scrolling must come first: visualRect gives the cell's place in the viewport at that moment,
    // and the editor is a child of the viewport.
    grid->scrollTo(index);
    txt_Grid->setGeometry(grid->visualRect(index));
    txt_Grid->setText(grid->item(row, col) ? grid->item(row, col)->text() : QString());
    txt_Grid->show();
    txt_Grid->setFocus(Qt::OtherFocusReason);
    txt_Grid->selectAll();
}

void frm_AccountsOpening::hideEditor()
{
    // Moving the focus below raises FocusOut, which calls this method again from eventFilter. By
    // then the editor has lost the focus, so the inner call just hides it and the outer hide
    // changes nothing.
    if (!txt_Grid || txt_Grid->isHidden())
        return;
    // Hiding the focused editor would hand the focus on by Tab, which moves the grid's cell.
    if (txt_Grid->hasFocus())
        ui->Grid->setFocus(Qt::OtherFocusReason);
    txt_Grid->hide();
}

// Writes to the grid's current cell, so it must run before one of the move methods changes that
// cell.
void frm_AccountsOpening::storeEditor()
{
    QTableWidget *grid = ui->Grid;
    const int row = grid->currentRow(), col = grid->currentColumn();
    if (row >= 0 && (col == ColDebit || col == ColCredit) && grid->item(row, col))
        grid->item(row, col)->setText(txt_Grid->text());
}

// Where the editor can go no further in either direction, the focus goes to the Update button.
void frm_AccountsOpening::atEdge() { focusIfEnabled(ui->cmd_New); }

// Goes through the amounts in reading order: debit of row 3, credit of row 3, debit of row 4. Past
// the credit of the last row it ends at the Update button.
void frm_AccountsOpening::MoveEditorNext()
{
    QTableWidget *grid = ui->Grid;
    const int row = grid->currentRow();
    if (grid->currentColumn() == ColDebit)
        grid->setCurrentCell(row, ColCredit);
    else if (row >= grid->rowCount() - 1)
        return atEdge();
    else
        grid->setCurrentCell(row + 1, ColDebit);
    ShowCellEditor();
}

// The reverse of MoveEditorNext: from the debit of row 4 it goes to the credit of row 3, and from
// the debit of the first row to the Update button.
void frm_AccountsOpening::MoveEditorPrevious()
{
    QTableWidget *grid = ui->Grid;
    const int row = grid->currentRow();
    if (grid->currentColumn() == ColCredit)
        grid->setCurrentCell(row, ColDebit);
    else if (row <= 0)
        return atEdge();
    else
        grid->setCurrentCell(row - 1, ColCredit);
    ShowCellEditor();
}

// Keeps the column, so a run of debits or credits can be typed straight down.
void frm_AccountsOpening::MoveEditorDown()
{
    QTableWidget *grid = ui->Grid;
    const int row = grid->currentRow();
    if (row >= grid->rowCount() - 1)
        return atEdge();
    grid->setCurrentCell(row + 1, grid->currentColumn());
    ShowCellEditor();
}

void frm_AccountsOpening::MoveEditorUp()
{
    QTableWidget *grid = ui->Grid;
    const int row = grid->currentRow();
    if (row <= 0)
        return atEdge();
    grid->setCurrentCell(row - 1, grid->currentColumn());
    ShowCellEditor();
}

// The picked value is compared as text with the key column. If nothing is picked, or the account
// is not in the grid, the view returns to the last rows.
void frm_AccountsOpening::findAccount()
{
    QTableWidget *grid = ui->Grid;
    const picklist::Result pick = AccountTitleSearch(2, {}, false, {}, this);
    if (pick.failed()) {
        ShowErrorMessage(pick.error);
        return;
    }
    if (pick.picked()) {
        const QString wanted = pick.value.toString().trimmed();
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (grid->item(r, ColKey) && grid->item(r, ColKey)->text() == wanted) {
                grid->setCurrentCell(r, ColKey);
                // Comes after setCurrentCell, which would otherwise replace the row selection with
                // a single cell.
                grid->setRangeSelected(QTableWidgetSelectionRange(r, 0, r, grid->columnCount() - 1), true);
                grid->scrollTo(grid->model()->index(r, ColNo), QAbstractItemView::PositionAtTop);
                return;
            }
        }
    }
    showLastRows();
}

// Handles keys for the editor and the grid only; other events go on to RecordWindow. Returning
// true consumes a key, and false lets the widget handle it as usual.
bool frm_AccountsOpening::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == txt_Grid) {
        hideEditor();      // leaving the editor keeps the cell as it was
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return RecordWindow::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const int key = k->key();

    if (watched == txt_Grid) {
        // The order matters: store into the current cell, total the grid with the new value, close
        // the editor, then move and reopen. A text that is not a plain number keeps the editor
        // open on the same cell.
        auto storeAnd = [this](void (frm_AccountsOpening::*move)()) {
            if (!ui::numberBoxPlain(txt_Grid, this))
                return true;    // the cell keeps its value until the text is a number
            storeEditor();
            CalcTotals();
            hideEditor();
            (this->*move)();
            return true;
        };
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Right:
            return storeAnd(&frm_AccountsOpening::MoveEditorNext);
        case Qt::Key_Left:
            return storeAnd(&frm_AccountsOpening::MoveEditorPrevious);
        case Qt::Key_Down:
            return storeAnd(&frm_AccountsOpening::MoveEditorDown);
        case Qt::Key_Up:
            return storeAnd(&frm_AccountsOpening::MoveEditorUp);
        // Consumed here, so Escape in the editor gives up one cell's text and does not act as the
        // Close button.
        case Qt::Key_Escape:
            hideEditor();
            ui->Grid->setFocus(Qt::OtherFocusReason);
            return true;
        case Qt::Key_Backspace:
            return false;
        default:
            // Clipboard keys are swallowed; text arriving another way is cleaned by the
            // textChanged handler.
            if (NumericKeyFilter::isClipboardKey(k))
                return true;
            // The test looks at the text as it would read after the key, so a character can be
            // fine in one place and refused in another.
            if (isCharacterKey(k) && !opening::gridEditorAccepts(ui::textAfterTyping(txt_Grid, k->text().left(1)), k->text().at(0)))
                return true;
            return false;
        }
    }

    if (watched == ui->Grid) {
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (key == Qt::Key_F1) {
            if (Mode == Edit)
                findAccount();
            return true;
        }
        if (enter || isCharacterKey(k)) {
            if (Mode != Edit)
                return !enter;     // browse: typed characters do nothing; Enter moves on
            // The key only opens the editor on the cell's present text, all selected; the
            // character itself is consumed and not inserted.
            hideEditor();
            ShowCellEditor();
            return true;
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// ---- printing -----------------------------------------------------------------------------

void frm_AccountsOpening::PrintVoucher()
{
    ui->cmd_Print->setEnabled(false);
    const auto session = chosenSession();
    QVariantList binds;
    // The bind is added only when a session is chosen, in step with the flag given to printSql.
    if (session)
        binds << *session;
    printing::PrintJob job;
    job.method = &Cls_Marlo::rpt_TrialBalanceReport2;
    job.title = opening::printTitle(ui->dbc_Session->currentText());
    job.parameters = {QStringLiteral("Dated: ") + QLocale().toString(db::today(), QLocale::ShortFormat), gLetterHeadFooter, 2};
    job.zoom = 100;
    printing::printReport(opening::printSql(session.has_value(), ui->Chk_OrderBy->isChecked()), binds, job);
    // Printing is for stored amounts, so the button comes back only in Browse mode.
    ui->cmd_Print->setEnabled(Mode == Browse);
}
