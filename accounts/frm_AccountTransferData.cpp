/*
 * Moves an account's transactions to another account, either one chosen in the window or one
 * created for the purpose. The session and dates that narrow the move are gathered by criteria();
 * onTransfer and onCreate check the entry, ask for confirmation and leave the writing to the
 * transfer functions. On both sides a number box and a title list follow each other: numberTyped
 * selects in the list, and listChanged writes the number back. InitTransferForm refills the lists
 * and resets the dates at load and at activation.
 */
#include "frm_AccountTransferData.h"
#include "ui_frm_AccountTransferData.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "recordgate.h"
#include "balancewidgets.h"
#include "config.h"
#include "datedbox.h"
#include "decimal.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "ui/numberbox.h"
#include "ui/typeddates.h"
#include "openingbalances.h"
#include "search.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotAllowed = QStringLiteral("You are not allowed to transfer account data.");
const QString kSame = QStringLiteral("Both Accounts are the same..., Pleases Select A Valid Account Title To Transfer Transactions.");

// For "110001" and "Cash" this gives " [ 110001  -  Cash ] ".
QString bracket(const QString &number, const QString &title)
{
    return QStringLiteral(" [ ") + number + QStringLiteral("  -  ") + title + QStringLiteral(" ] ");
}
// After the commit: what moved where.
void showSuccess(const QString &fromPart, const QString &toPart, QWidget *parent)
{
    ui::message(QStringLiteral(" All The Accounts Transactions In Given Criteria.....") + kCrLf + QStringLiteral(" ") + kCrLf
                    + QStringLiteral(" Of  Account No  ") + fromPart + QStringLiteral("  ") + kCrLf + QStringLiteral("  ") + kCrLf
                    + QStringLiteral(" Have Been Successfully Transfered........  ") + kCrLf + QStringLiteral(" ") + kCrLf
                    + QStringLiteral(" To Account No  ") + toPart + QStringLiteral("   "),
                QStringLiteral("Transfer Data Confirmation"), ui::Icon::Information, QMessageBox::Ok, parent);
}
} // namespace

// ---- the window ---------------------------------------------------------------------------

frm_AccountTransferData::frm_AccountTransferData(QWidget *parent)
    : RecordWindow(parent), ui(std::make_unique<Ui::frm_AccountTransferData>())
{
    ui->setupUi(this);
    setRightsKey(QString::fromLatin1(MenuKey));
    setWindowTitle(transfer::WindowTitle);
    setFixedSize(565, 192 + 24);
    balancewidgets::setWindowPicture(this, QStringLiteral("formGraphicsMedium"), QColor(235, 235, 235));

    // Both date boxes must exist before the tab order below, which links their inner tick boxes
    // and date edits.
    dtp_From = new ui::DatedBox(this);
    dtp_From->setObjectName(QStringLiteral("dtp_From"));
    dtp_To = new ui::DatedBox(this);
    dtp_To->setObjectName(QStringLiteral("dtp_To"));
    ui->datesRow->addWidget(dtp_From, 1);
    ui->datesRow->addWidget(new QLabel(QStringLiteral("To :"), this));
    ui->datesRow->addWidget(dtp_To, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    attachStatusBar(StatusBar1);
    setStatus(QStringLiteral("Accounts Data Shift..."));
    ui->outer->addWidget(StatusBar1);
    setFrameButtons(nullptr, nullptr, nullptr, ui->cmd_Close);

    // Each call puts its second widget right after its first, so the pairs form one chain and
    // their order matters. A control added in between has to be linked on both sides.
    setTabOrder(ui->dbc_Session, ui->txt_AccountNo);
    setTabOrder(ui->txt_AccountNo, ui->dbc_AccountTitle);
    setTabOrder(ui->dbc_AccountTitle, ui->txt_AccountNoTo);
    setTabOrder(ui->txt_AccountNoTo, ui->dbc_AccountTitleTo);
    setTabOrder(ui->dbc_AccountTitleTo, dtp_From->tickBox());
    setTabOrder(dtp_From->tickBox(), dtp_From->dateEdit());
    setTabOrder(dtp_From->dateEdit(), dtp_To->tickBox());
    setTabOrder(dtp_To->tickBox(), dtp_To->dateEdit());
    setTabOrder(dtp_To->dateEdit(), ui->cmd_Transfer);
    setTabOrder(ui->cmd_Transfer, ui->cmd_Close);
    setTabOrder(ui->cmd_Close, ui->Cmd_Create);

    CenterForm(this);
    installEnterMovesFocus(this);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txt_AccountNo, ui->txt_AccountNoTo, ui->dbc_AccountTitle,
                                                       ui->dbc_AccountTitleTo})
        w->installEventFilter(this);

    ui::installNumberBox(ui->txt_AccountNo, QStringLiteral("A/c No From"), ui::kWholeNumber);
    ui::installNumberBox(ui->txt_AccountNoTo, QStringLiteral("A/c No To"), ui::kWholeNumber);
    // textEdited ignores setText, so a number written by listChanged does not come back as typing
    // and start a second lookup.
    connect(ui->txt_AccountNo, &QLineEdit::textEdited, this, [this] { numberTyped(ui->txt_AccountNo, ui->dbc_AccountTitle); });
    connect(ui->txt_AccountNoTo, &QLineEdit::textEdited, this,
            [this] { numberTyped(ui->txt_AccountNoTo, ui->dbc_AccountTitleTo); });
    connect(ui->dbc_AccountTitle, &QComboBox::currentIndexChanged, this,
            [this] { listChanged(ui->dbc_AccountTitle, ui->txt_AccountNo); });
    connect(ui->dbc_AccountTitleTo, &QComboBox::currentIndexChanged, this,
            [this] { listChanged(ui->dbc_AccountTitleTo, ui->txt_AccountNoTo); });
    connect(dtp_From, &ui::DatedBox::changed, this, [this] { fromDateChanged(); });
    connect(ui->cmd_Transfer, &QPushButton::clicked, this, [this] { onTransfer(); });
    connect(ui->Cmd_Create, &QPushButton::clicked, this, [this] { onCreate(); });
}

frm_AccountTransferData::~frm_AccountTransferData() = default;

int frm_AccountTransferData::SetMode(int mode)
{
    RecordWindow::SetMode(mode);
    // Runs after the base class has handled the mode, and brings the buttons to what the EDIT
    // right permits.
    setBusy(false);
    return mode;
}

bool frm_AccountTransferData::StartChecks()
{
    // An exception counts as a failed check, so Activated closes the window in that case too.
    try {
        return balancewidgets::sessionAndAccountsExist(
            this, QStringLiteral("No Account No is  Defined. Please First Make At least One Account."));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return false;
    }
}

void frm_AccountTransferData::FirstLoad()
{
    Mode = SetMode(Browse);
    InitTransferForm();
    focusIfEnabled(ui->dbc_AccountTitle);
}

void frm_AccountTransferData::Activated()
{
    // Checked again here because the session or the accounts may have gone while the user was in
    // another window. Nothing is refilled once the close has been requested.
    if (!StartChecks()) {
        closeWindowLater();
        return;
    }
    InitTransferForm();
    focusIfEnabled(ui->dbc_AccountTitle);
}

void frm_AccountTransferData::InitTransferForm()
{
    PopulateSession();
    PopulateAccounts();
    // To's date is set last on purpose: a change of From can run fromDateChanged, which alters To,
    // and the final call leaves it at today whatever happened before.
    dtp_From->setChecked(true);
    dtp_To->setChecked(true);
    dtp_From->setDate(gSessionFrom);
    dtp_To->setDate(db::today());
    setStatus(QStringLiteral("Accounts Data Shift..."));
}

void frm_AccountTransferData::PopulateSession()
{
    QComboBox *box = ui->dbc_Session;
    box->clear();
    try {
        // The highest SessionID comes first, so index 0 below picks it when several sessions are
        // marked current. With no such row the list stays empty at index -1, and criteria() leaves
        // the session at its default.
        const Recordset rs = gConnection().query(
            QStringLiteral("SELECT SessionID, SessionTitle FROM SessionInfo WHERE (CurrentSession = 1) ORDER BY SessionID DESC"));
        for (int r = 0; r < rs.rowCount(); ++r)
            box->addItem(rs.text(r, QStringLiteral("SessionTitle")), rs.integer(r, QStringLiteral("SessionID")));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}

void frm_AccountTransferData::PopulateAccounts()
{
    try {
        balancewidgets::fillAccountTitles(ui->dbc_AccountTitle);
        balancewidgets::fillAccountTitles(ui->dbc_AccountTitleTo);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
    ui->txt_AccountNo->clear();
    ui->txt_AccountNoTo->clear();
}

// To follows From. Unticking From unticks To as well. With From at 10 March and To ticked at 5
// March, To is moved up to 10 March; with From at 1 March and To at 5 March, or with To unticked,
// To's date becomes today.
void frm_AccountTransferData::fromDateChanged()
{
    if (!dtp_From->isChecked())
        dtp_To->setChecked(false);
    else if (dtp_To->isChecked() && dtp_From->date() > dtp_To->date())
        dtp_To->setDate(dtp_From->date());
    else
        dtp_To->setDate(db::today());
}

transfer::Criteria frm_AccountTransferData::criteria() const
{
    transfer::Criteria c;
    if (ui->dbc_Session->currentIndex() >= 0)
        c.session = qint32(ui->dbc_Session->currentData().toLongLong());
    // To counts only together with From: with From unticked, neither date is set, even if To is
    // ticked. A part left out keeps the default that transfer::Criteria gives it.
    if (dtp_From->isChecked()) {
        c.from = dtp_From->date();
        if (dtp_To->isChecked())
            c.to = dtp_To->date();
    }
    return c;
}

void frm_AccountTransferData::numberTyped(QLineEdit *box, QComboBox *list)
{
    if (box->text().isEmpty()) {
        list->setCurrentIndex(-1);
        return;
    }
    try {
        // The lookup runs at each edit: typing 110001 asks for 1, then 11, then 110, up to the
        // full number. A match changes the list's index, and listChanged then writes the account's
        // number into the box.
        balancewidgets::selectAccount(list, AccountNoIfExists(QString::number(Decimal::leading(box->text()).whole())));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

void frm_AccountTransferData::listChanged(QComboBox *list, QLineEdit *box)
{
    const qint64 account = balancewidgets::selectedAccount(list);
    if (account == 0) {
        // Deleting the last digit of a matching 110001 deselects the account, and without this
        // test the remaining 11000 would vanish while the user is still typing. When the focus is
        // elsewhere, the box is emptied along with the selection.
        if (box->hasFocus())
            return;     // the typed number stays while it selects nothing
        box->clear();
        return;
    }
    try {
        box->setText(AccountNoTextIfExists(account));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

void frm_AccountTransferData::searchTitle(QComboBox *list)
{
    const picklist::Result pick = AccountTitleSearch(2, {}, false, {}, this);
    if (pick.failed()) {
        ShowErrorMessage(pick.error);
        return;
    }
    // Only the list is set; its index change fills the number box through listChanged.
    if (pick.picked())
        balancewidgets::selectAccount(list, pick.value.toLongLong());
}

bool frm_AccountTransferData::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return RecordWindow::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (watched == ui->dbc_AccountTitle || watched == ui->dbc_AccountTitleTo) {
        auto *list = static_cast<QComboBox *>(watched);
        // Enter opens the search only on a list with nothing selected; F1 opens it in either case.
        if (k->key() == Qt::Key_F1 || (enter && list->currentIndex() < 0)) {
            searchTitle(list);
            return true;
        }
    } else if (enter && watched == ui->txt_AccountNo) {
        // Enter goes to the title list while the number selects nothing. Once it selects an
        // account, Enter jumps from the source number to Transfer, and from the target number to
        // From's date.
        focusIfEnabled(ui->dbc_AccountTitle->currentIndex() < 0 ? static_cast<QWidget *>(ui->dbc_AccountTitle)
                                                                 : ui->cmd_Transfer);
        return true;
    } else if (enter && watched == ui->txt_AccountNoTo) {
        focusIfEnabled(ui->dbc_AccountTitleTo->currentIndex() < 0 ? static_cast<QWidget *>(ui->dbc_AccountTitleTo)
                                                                   : dtp_From->dateEdit());
        return true;
    }
    return RecordWindow::eventFilter(watched, event);
}

// Both numbers are read from the boxes and serve the wording of the messages; the accounts that
// are moved come from the lists.
QString frm_AccountTransferData::fromNumber() const { return QString::number(Decimal::leading(ui->txt_AccountNo->text()).whole()); }
QString frm_AccountTransferData::toNumber() const { return QString::number(Decimal::leading(ui->txt_AccountNoTo->text()).whole()); }

void frm_AccountTransferData::setBusy(bool busy)
{
    // The right is asked at each call, so the end of a busy spell does not enable a button the
    // user may not use. Close depends on busy alone.
    const bool may = allowed(QStringLiteral("EDIT"));
    ui->Cmd_Create->setEnabled(!busy && may);
    ui->cmd_Transfer->setEnabled(!busy && may);
    ui->cmd_Close->setEnabled(!busy);
}

void frm_AccountTransferData::onTransfer()
{
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("EDIT"), kNotAllowed);
    // The typed dates are checked before criteria() reads them for the transfer.
    if (!gate || !ui::numberBoxesPlain(this) || !ui::typedDatesRead(this))
        return;
    const qint64 from = balancewidgets::selectedAccount(ui->dbc_AccountTitle);
    const qint64 to = balancewidgets::selectedAccount(ui->dbc_AccountTitleTo);
    if (from == 0) {
        ui::message(transfer::kNoFrom, {}, ui::Icon::Critical, QMessageBox::Ok, this);
        focusIfEnabled(ui->dbc_AccountTitle);
        return;
    }
    // Both refusals send the focus to the target list and differ only in their text: no target
    // gives kNoTo, and 110001 on both sides gives kSame.
    if (to == 0 || from == to) {
        ui::message(to == 0 ? transfer::kNoTo : kSame, {}, ui::Icon::Critical, QMessageBox::Ok, this);
        focusIfEnabled(ui->dbc_AccountTitleTo);
        return;
    }
    // Built before the write, so the success message names the source in the same words as the
    // question.
    const QString fromPart = bracket(fromNumber(), ui->dbc_AccountTitle->currentText().trimmed());
    const QString toTitle = ui->dbc_AccountTitleTo->currentText().trimmed();
    const QString question = QStringLiteral("Are You Sure..... You Want to Transfer All Transaction In Given Criteria ") + kCrLf
        + QStringLiteral(" ") + kCrLf + QStringLiteral(" Of Account No  ") + fromPart + QStringLiteral(" ") + kCrLf
        + QStringLiteral(" ") + kCrLf + QStringLiteral(" To Account No  ") + bracket(toNumber(), toTitle) + QStringLiteral(" ");
    if (ui::message(question, {}, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;

    // Set only when transferTransactions returns without throwing. The success message waits for
    // it, and comes after the lock is released and the buttons are back.
    bool done = false;
    setBusy(true);
    {
        MainWindowLock lock;
        try {
            transfer::transferTransactions(from, to, criteria());
            done = true;
        } catch (const std::exception &e) {
            ShowErrorMessage(e);
        }
    }
    setBusy(false);
    if (done)
        showSuccess(fromPart, bracket(toNumber(), toTitle), this);
    focusIfEnabled(ui->txt_AccountNo);
}

void frm_AccountTransferData::onCreate()
{
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("EDIT"), kNotAllowed);
    if (!gate || !ui::numberBoxesPlain(this) || !ui::typedDatesRead(this))
        return;
    // A target chosen in the window plays no part here: createAccountAndTransfer returns the
    // number of the account it makes. It is given gSessionID as well as the session in criteria().
    const qint64 from = balancewidgets::selectedAccount(ui->dbc_AccountTitle);
    if (from == 0) {
        ui::message(transfer::kNoFrom, {}, ui::Icon::Critical, QMessageBox::Ok, this);
        focusIfEnabled(ui->dbc_AccountTitle);
        return;
    }
    const QString fromPart = bracket(fromNumber(), ui->dbc_AccountTitle->currentText().trimmed());
    const QString question =
        QStringLiteral("Are You Sure..... You Want to Create A New Account and Transfer All Transaction In Given Criteria ")
        + kCrLf + QStringLiteral(" ") + kCrLf + QStringLiteral(" Of Account No  ") + fromPart + QStringLiteral(" ") + kCrLf
        + QStringLiteral(" ") + kCrLf + QStringLiteral(" To New Account No...  ") + QStringLiteral(" ");
    if (ui::message(question, {}, ui::Icon::Question, QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;

    // Zero means there is no new account to show, and the steps after the lock depend on it.
    qint64 newNo = 0;
    QString newTitle;
    setBusy(true);
    {
        MainWindowLock lock;
        try {
            newNo = transfer::createAccountAndTransfer(from, gSessionID, criteria());
            newTitle = GetAccountTitle(newNo);
        } catch (const std::exception &e) {
            newNo = 0;
            ShowErrorMessage(e);
        }
    }
    setBusy(false);
    if (newNo != 0) {
        // The lists are read again at the next activation; the new account is named here.
        ui->txt_AccountNoTo->setText(QString::number(newNo));
        {
            // The list was filled before this account existed. Without the block, a selection
            // falling back to nothing would run listChanged, which could clear the number just
            // written.
            const QSignalBlocker block(ui->dbc_AccountTitleTo);
            balancewidgets::selectAccount(ui->dbc_AccountTitleTo, newNo);
        }
        showSuccess(fromPart, bracket(QString::number(newNo), newTitle.trimmed()), this);
    }
    focusIfEnabled(ui->txt_AccountNo);
}
