/*
 * Runs the window that composes a bill message for a party and an item, saves the bill with it, or
 * queues the text to one cell number or to the customers' numbers. A choice in a list, a typed
 * code and a pick list work on the same state: the two bound lists hold the selection, and
 * ComposeBillSms rebuilds the text from them and the other boxes. m_busy mutes the list handlers
 * while code changes a list. The write actions first take a WriteGate, then check, ask and write
 * through the sms functions while the gate is still in scope.
 */
#include "frm_AccSMS.h"
#include "ui_frm_AccSMS.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "billsms.h"
#include "config.h"
#include "db.h"
#include "formhelpers.h"
#include "itemsdb.h"
#include "msgbox.h"
#include "ui/typeddates.h"
#include "shell/writegate.h"
#include "numerickeyfilter.h"
#include "search.h"
#include "smstools.h"
#include "smswindows.h"

#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

frm_AccSMS::frm_AccSMS(QWidget *parent) : QWidget(parent), ui(new Ui::frm_AccSMS)
{
    ui->setupUi(this);
    setSmsWindowPicture(this, QStringLiteral("reportGraphics"), QColor(235, 235, 235));
    QFont caption(QStringLiteral("Arial"), 15, QFont::Bold);
    ui->lbl_Caption->setFont(caption);
    ui->lbl_Caption->setStyleSheet(QStringLiteral("color: rgb(13, 29, 66);"));
    ui->lbl_Balance->setStyleSheet(QStringLiteral("color: rgb(255, 128, 0); font-weight: bold;"));
    ui->lbl_StockQty->setStyleSheet(QStringLiteral("color: red; font-weight: bold; text-decoration: underline;"));
    stb_Message = new QStatusBar(this);
    stb_Message->setObjectName(QStringLiteral("stb_Message"));
    stb_Message->setSizeGripEnabled(false);
    ui->grid->addWidget(stb_Message, ui->grid->rowCount(), 0, 1, ui->grid->columnCount());
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(stb_Message);
        m_panels[i]->setObjectName(QStringLiteral("stb_Message_%1").arg(i + 1));
        stb_Message->addWidget(m_panels[i], i == 3 ? 7 : 5);
    }
    for (QLineEdit *box : {ui->txt_AccountNo, ui->txt_ItemCode})
        NumericKeyFilter::install(box);
    for (QLineEdit *box : {ui->txt_Amount, ui->txt_Fine})
        NumericKeyFilter::install(box, QStringLiteral("."));
    for (QComboBox *box : {ui->dbc_Account, ui->dbc_Item})
        box->completer()->setCompletionMode(QCompleter::PopupCompletion);

    // m_busy keeps these two handlers quiet while code fills a list or sets its selection.
    connect(ui->dbc_Account, &QComboBox::currentIndexChanged, this, [this] { if (!m_busy) accountChosen(); });
    connect(ui->dbc_Item, &QComboBox::currentIndexChanged, this, [this] { if (!m_busy) itemChosen(); });
    // textEdited fires for typing, not for setText(), so accountChosen and itemChosen can fill
    // these boxes without starting the handlers again.
    connect(ui->txt_AccountNo, &QLineEdit::textEdited, this, &frm_AccSMS::accountNoEdited);
    connect(ui->txt_ItemCode, &QLineEdit::textEdited, this, &frm_AccSMS::itemCodeEdited);
    connect(ui->txt_Amount, &QLineEdit::textEdited, this, &frm_AccSMS::ComposeBillSms);
    connect(ui->txt_Fine, &QLineEdit::textEdited, this, &frm_AccSMS::ComposeBillSms);
    // dateChanged also fires for setDate(), and m_busy does not stop it: a date changed by
    // FillCombo composes a message too.
    connect(ui->dtp_Date, &QDateEdit::dateChanged, this, &frm_AccSMS::ComposeBillSms);
    connect(ui->dtp_DueDate, &QDateEdit::dateChanged, this, &frm_AccSMS::ComposeBillSms);
    connect(ui->txt_Body, &QPlainTextEdit::textChanged, this, &frm_AccSMS::updateCounter);
    connect(ui->Cmd_Save, &QPushButton::clicked, this, &frm_AccSMS::save);
    connect(ui->Cmd_SendAc, &QPushButton::clicked, this, &frm_AccSMS::sendToCell);
    connect(ui->Cmd_SendAll, &QPushButton::clicked, this, &frm_AccSMS::sendToAll);
    connect(ui->cmd_Close, &QPushButton::clicked, this, [this] { CloseForm(this); });

    installEnterMovesFocus(this);
    // Enter in the message moves on to Save: it never replaces the composed message, which the
    // box selects whole as it is entered.
    enterLeavesBox(ui->txt_Body, this);
    // Installed last, so these see their keys before the Enter-as-Tab filter.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->dbc_Account, ui->dbc_Item, ui->txt_AccountNo, ui->txt_ItemCode,
                                                       ui->txt_Amount, ui->txt_Fine, ui->txt_CellNo})
        w->installEventFilter(this);
    ui->txt_Body->installEventFilter(this);
    installEventFilter(this);

    CenterForm(this);
    FirstLoad();
    updateCounter();
}

frm_AccSMS::~frm_AccSMS() = default;

void frm_AccSMS::setUserRights(const QString &rights)
{
    // Nothing is stored here, as each button press reads the rights afresh through writeGate; only
    // "NOTHING" matters, and only to a window on screen.
    if (rights == QLatin1String("NOTHING") && isVisible())
        CloseForm(this);
}

// The caller must keep the gate in a local until its write has ended, since the write pass goes
// with it. The rights text has to contain "ADD NEW".
shell::WriteGate frm_AccSMS::writeGate(const QString &refusal) const
{
    // Every button here adds rows (a bill, messages to the queue).
    return shell::WriteGate(rightsKey(), refusal, windowTitle().trimmed(), QStringLiteral("ADD NEW"));
}

QString frm_AccSMS::panelText(int panel) const
{
    // Panels are numbered from 1: panelText(1) reads m_panels[0], while 0 or 5 gives an empty
    // text.
    return panel >= 1 && panel <= 4 ? m_panels[panel - 1]->text() : QString();
}

// ---- opening ----------------------------------------------------------------------------------

void frm_AccSMS::FirstLoad()
{
    m_panels[3]->setText(QStringLiteral("Account Wise Custom SMS Composer"));
    FillCombo();
    FillItemCombo();
}

void frm_AccSMS::FillCombo()
{
    // Set before the list is filled, because a change of the current index would run
    // accountChosen; cleared after the catch, so that a failed query does not leave the handlers
    // muted.
    m_busy = true;
    ui->dtp_Date->setDate(db::today());
    // A week ahead: on 28 March the due date starts at 4 April.
    ui->dtp_DueDate->setDate(db::today().addDays(7));
    try {
        fillBoundList(ui->dbc_Account, gConnection().query(QStringLiteral(
            "SELECT AccountNo, AccountTitle FROM Accounts WHERE Discontinue = 0 AND AccountNature = 'Detail' "
            "AND ParentAccount = ? ORDER BY AccountTitle"), {gCustomerParentAccount}));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    m_busy = false;
}

void frm_AccSMS::FillItemCombo()
{
    m_busy = true;
    try {
        fillBoundList(ui->dbc_Item, gConnection().query(QStringLiteral(
            "SELECT ItemID, ItemName FROM vw_Items WHERE Discontinue = 0 AND Type = 1 ORDER BY ItemName")));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    m_busy = false;
}

bool frm_AccSMS::firstActivationChecks()
{
    const std::pair<const char *, const char *> checks[] = {
        {"SELECT COUNT(*) AS RecCount FROM SessionInfo", "No Accounting Session is Strarted. Please First Strart A New Session."},
        {"SELECT COUNT(*) AS RecCount FROM Accounts", "No Account is Defined. Please First Make At lease one Account."},
        {"SELECT COUNT(*) AS RecCount FROM Items", "No Item is Defined. Please First Make At least One Item."}};
    try {
        // The first empty table ends the checks, so only one message is shown. A query that fails
        // counts as a failed check too.
        for (const auto &[sql, text] : checks)
            if (gConnection().scalar(QLatin1String(sql), {}, 0).toLongLong() == 0) {
                ui::message(QLatin1String(text), QString(), ui::Icon::Information, QMessageBox::Ok, this);
                return false;
            }
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
        return false;
    }
    return true;
}

void frm_AccSMS::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_activated) {
        if (!firstActivationChecks()) {
            // The close waits for the event loop, so the window is not closed from inside its own
            // show event. m_activated stays false, so another show would check again.
            QTimer::singleShot(0, this, [this] { CloseForm(this); });
            return;
        }
        // The lists and dates are loaded anew at the first successful show only, so a later show
        // keeps what has been entered.
        FirstLoad();
        m_activated = true;
    }
    QTimer::singleShot(0, this, [this] { focusIfEnabled(ui->txt_AccountNo); });
}

// ---- lists ------------------------------------------------------------------------------------

void frm_AccSMS::setBoundValue(QComboBox *box, const QVariant &value)
{
    // Muted, so a caller that wants the follow-up work must call it itself, as the pick functions
    // do. The flag ends false whatever it was before, so this must not be called inside another
    // muted stretch.
    m_busy = true;
    // An invalid value, an empty text and a value not in the list all give -1, which deselects.
    const int i = value.isValid() && !value.toString().isEmpty() ? box->findData(value.toLongLong()) : -1;
    box->setCurrentIndex(i);
    // Text typed without a match would otherwise stay in the box and look like a choice.
    if (i < 0)
        box->setEditText(QString());
    m_busy = false;
}

void frm_AccSMS::showBalance()
{
    const QVariant account = boundValue(ui->dbc_Account);
    Decimal balance;
    try {
        if (account.isValid())
            balance = GetAccountBalance(account.toLongLong(), db::today(), gSessionID, true);
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    ui->lbl_Balance->setText(balance.toString());
}

void frm_AccSMS::accountChosen()
{
    const QVariant account = boundValue(ui->dbc_Account);
    if (!account.isValid()) {
        ui->txt_AccountNo->clear();
        ui->txt_CellNo->clear();
        ui->lbl_Balance->clear();
        return;
    }
    ui->txt_AccountNo->setText(AccountNoTextIfExists(account.toLongLong()));
    ui->txt_CellNo->setText(GetAccountCellNo(account.toLongLong()));
    showBalance();
    ComposeBillSms();
}

void frm_AccSMS::accountNoEdited()
{
    const QString text = ui->txt_AccountNo->text();
    if (text.isEmpty()) {
        setBoundValue(ui->dbc_Account, {});
        ui->txt_CellNo->clear();
        return;
    }
    // Runs at each keystroke: typing 12 looks up account 1 and then account 12. An empty text from
    // the lookup makes setBoundValue deselect.
    const qint64 n = Decimal::leading(text).whole();
    setBoundValue(ui->dbc_Account, AccountNoTextIfExists(n));
    ui->txt_CellNo->setText(GetAccountCellNo(n));
    showBalance();
    ComposeBillSms();
}

void frm_AccSMS::itemChosen()
{
    const QVariant item = boundValue(ui->dbc_Item);
    if (!item.isValid()) {
        ui->lbl_StockQty->clear();
        ui->txt_ItemCode->clear();
        ui->txt_Fine->clear();
        return;
    }
    try {
        ui->lbl_StockQty->setText(GetItemStock(qint32(item.toLongLong()), db::today(), gSessionID, true).toString());
        ui->txt_ItemCode->setText(GetItemCode(qint32(item.toLongLong())));
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    ComposeBillSms();
}

void frm_AccSMS::itemCodeEdited()
{
    const QString code = ui->txt_ItemCode->text();
    if (code.isEmpty()) {
        setBoundValue(ui->dbc_Item, {});
        return;
    }
    // 0 covers both a code that finds no item and a failed lookup; either way the item is
    // deselected.
    qint32 id = 0;
    try {
        id = GetItemID(code.trimmed());
    } catch (const db::Error &e) {
        ShowErrorMessage(e);
    }
    setBoundValue(ui->dbc_Item, id ? QVariant(id) : QVariant());
    ComposeBillSms();
}

// A pick list closed without a choice, or one that failed, changes nothing.
void frm_AccSMS::pickAccountByTitle()
{
    const picklist::Result r = AccountTitleSearch(2, {}, false, {gCustomerParentAccount}, this);
    if (!pickedFrom(r))
        return;
    // setBoundValue is muted, so accountChosen is called by hand to fill the number, cell number,
    // balance and message.
    setBoundValue(ui->dbc_Account, r.value);
    accountChosen();
    ui->txt_ItemCode->setFocus();
}

void frm_AccSMS::pickAccountByNo()
{
    const picklist::Result r = AccountNoSearch(2, {}, false, {}, this);
    if (!pickedFrom(r))
        return;
    // setText() does not fire textEdited, so the handler is called directly and the picked number
    // goes the way of a typed one.
    ui->txt_AccountNo->setText(r.text());
    accountNoEdited();
}

void frm_AccSMS::pickItemByName()
{
    const picklist::Result r = ItemNameSearch({}, {}, this);
    if (!pickedFrom(r))
        return;
    setBoundValue(ui->dbc_Item, r.value);
    itemChosen();
}

void frm_AccSMS::pickItemByCode()
{
    const picklist::Result r = ItemCodeSearch(1, this);
    if (!pickedFrom(r))
        return;
    ui->txt_ItemCode->setText(r.text());
    itemCodeEdited();
}

// Returning true swallows the event; handing it to QWidget::eventFilter lets it go on to the
// filters installed earlier, where Enter moves the focus. Focus events are acted on and still
// passed on.
bool frm_AccSMS::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        // Deferred until the box has handled the focus itself, which could otherwise change the
        // selection again.
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
        else if (watched == ui->txt_Body)
            QTimer::singleShot(0, ui->txt_Body, &QPlainTextEdit::selectAll);
    }
    if (event->type() == QEvent::FocusOut) {
        // Text left in a list that selects no row is wiped, so what is shown matches what would be
        // saved.
        for (QComboBox *box : {ui->dbc_Account, ui->dbc_Item})
            if (watched == box && !boundValue(box).isValid())
                box->setEditText(QString());
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (key->key() == Qt::Key_Escape) {
        ui->cmd_Close->click();
        return true;
    }
    const bool f1 = key->key() == Qt::Key_F1;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!f1 && !enter)
        return QWidget::eventFilter(watched, event);
    if (watched == ui->dbc_Account) {
        // Enter opens the pick list only when nothing is selected; with a selection it falls
        // through to the Enter filter and moves on. F1 opens it in both cases.
        if (f1 || !boundValue(ui->dbc_Account).isValid()) {
            pickAccountByTitle();
            return true;
        }
    } else if (watched == ui->dbc_Item) {
        if (f1 || !boundValue(ui->dbc_Item).isValid()) {
            pickItemByName();
            return true;
        }
    } else if (watched == ui->txt_AccountNo) {
        // After F1 or Enter the focus follows the result: a selected account leads on to the item
        // code, none leads to the account list.
        if (f1)
            pickAccountByNo();
        if (boundValue(ui->dbc_Account).isValid())
            ui->txt_ItemCode->setFocus();
        else
            ui->dbc_Account->setFocus();
        // Swallowed, as the focus has already moved and the Enter filter would move it once more.
        return true;
    } else if (watched == ui->txt_ItemCode) {
        if (f1)
            pickItemByCode();
        if (boundValue(ui->dbc_Item).isValid())
            ui->dtp_Date->setFocus();
        else
            ui->dbc_Item->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- the message ------------------------------------------------------------------------------

void frm_AccSMS::ComposeBillSms()
{
    // Replaces the whole text, so wording typed by hand lasts until the next change of a field
    // that composes. setPlainText() fires textChanged, which brings the counter up to date.
    ui->txt_Body->setPlainText(sms::composeBillSms(gSMSHeader, ui->dbc_Account->currentText(), ui->dbc_Item->currentText(),
                                                   ui->txt_Amount->text(), ui->dtp_DueDate->date(), gSMSFooter));
}

QString frm_AccSMS::messageBody() const
{
    // The counter, the checks and the writes all take the text from here, so they agree on its
    // length. A line break counts as two characters: five breaks add 10, not 5.
    return sms::messageText(ui->txt_Body->toPlainText());
}

void frm_AccSMS::updateCounter()
{
    showSmsCounter(messageBody(), m_panels[0], m_panels[2], m_panels[1]);
}

// ---- checks, save and sends -------------------------------------------------------------------

namespace {
const QString kNotAllowedToSend = QStringLiteral("You are not allowed to send SMS.");

// Shows a failed check, then puts the focus on the box to correct. The result is false in every
// case, so a validating method can return the call itself.
bool refuse(const sms::BillCheck &check, QWidget *focus, QWidget *parent)
{
    ui::message(check.message, check.title, check.critical ? ui::Icon::Critical : ui::Icon::Information,
                QMessageBox::Ok, parent);
    focusIfEnabled(focus);
    return false;
}
} // namespace

bool frm_AccSMS::ValidateBill()
{
    sms::BillEntry e;
    e.hasAccount = boundValue(ui->dbc_Account).isValid();
    e.hasItem = boundValue(ui->dbc_Item).isValid();
    e.amountText = ui->txt_Amount->text();
    e.billDate = ui->dtp_Date->date();
    e.cellNo = ui->txt_CellNo->text();
    e.body = messageBody();
    const sms::BillCheck check = sms::validateBill(e, db::today(), gSessionFrom);
    if (check.passed())
        return true;
    // Indexed by the BillField value, so the entries must keep the enum's order: CellNo is 5 and
    // finds txt_CellNo. None, at 0, has already returned above.
    QWidget *const focus[] = {nullptr, ui->dbc_Account, ui->dbc_Item, ui->txt_Amount, ui->dtp_Date, ui->txt_CellNo, ui->txt_Body};
    return refuse(check, focus[int(check.field)], this);
}

void frm_AccSMS::save()
{
    // A named local, held until the end of save(), so that the write in SaveBill happens under its
    // pass. The date and entry checks come next and the question last.
    const shell::WriteGate gate = writeGate(QStringLiteral("You are not allowed to save this bill."));
    if (!gate || !ui::typedDatesRead(this) || !ValidateBill())
        return;
    if (ui::message(QStringLiteral("Do You Want To Save This Party Bills Detail..."), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes) {
        ui->txt_AccountNo->setFocus();
        return;
    }
    SaveBill();
}

void frm_AccSMS::SaveBill()
{
    sms::Bill b;
    b.date = ui->dtp_Date->date();
    b.dueDate = ui->dtp_DueDate->date();
    b.accountNo = boundValue(ui->dbc_Account);
    b.itemId = boundValue(ui->dbc_Item);
    b.amount = Decimal::leading(ui->txt_Amount->text());
    b.fine = Decimal::leading(ui->txt_Fine->text());
    const QString problem = sms::saveBill(gConnection(), b, gSimNo, ui->txt_CellNo->text(), messageBody());
    if (!problem.isEmpty()) {
        ShowErrorMessage(problem);          // the entry stays as typed
        return;
    }
    // Neither clear() nor setBoundValue runs a composing handler here, so the item, the dates and
    // the message text stay as they are.
    ui->txt_AccountNo->clear();
    setBoundValue(ui->dbc_Account, {});
    ui->txt_Amount->clear();
    ui->txt_Fine->clear();
    ui->txt_AccountNo->setFocus();
}

void frm_AccSMS::sendToCell()
{
    const shell::WriteGate gate = writeGate(kNotAllowedToSend);
    // The dates are read before the text is taken, since a changed date composes the message anew.
    if (!gate || !ui::typedDatesRead(this))
        return;
    // No account, item or amount is required here, and no bill is stored: only a message is
    // queued.
    const sms::BillCheck check = sms::validateSend(ui->txt_CellNo->text(), messageBody());
    if (!check.passed()) {
        // The cast gives the two branches one type, as QLineEdit and QPlainTextEdit pointers do
        // not convert to each other.
        refuse(check, check.field == sms::BillField::CellNo ? static_cast<QWidget *>(ui->txt_CellNo) : ui->txt_Body, this);
        return;
    }
    if (ui::message(QStringLiteral("Are you sure want to send this sms to Selected Cell No"), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    const QString problem = sms::queueMessages(gConnection(), gSimNo, {{ui->txt_CellNo->text().trimmed(), messageBody()}});
    if (!problem.isEmpty()) {
        ShowErrorMessage(problem);
        return;
    }
    ui::message(QStringLiteral("Your SMS data has been saved in outbox..."), QString(), ui::Icon::Information,
                QMessageBox::Ok, this);
}

void frm_AccSMS::sendToAll()
{
    const shell::WriteGate gate = writeGate(kNotAllowedToSend);
    if (!gate || !ui::typedDatesRead(this))
        return;
    // Taken once, so the text that was checked is the text that is queued.
    const QString body = messageBody();
    const sms::BillCheck check = sms::validateBody(body);
    if (!check.passed()) {
        refuse(check, ui->txt_Body, this);
        return;
    }
    if (ui::message(QStringLiteral("Are you sure want to send this sms to all Customers"), QString(), ui::Icon::Question,
                    QMessageBox::Yes | QMessageBox::No, this) != QMessageBox::Yes)
        return;
    QString problem;
    // customerNumbers throws on a database error, while queueMessages returns its reason as text;
    // both end in problem and are shown in one place.
    try {
        problem = sms::queueMessages(gConnection(), gSimNo, sms::sameText(sms::customerNumbers(gConnection(), gCustomerParentAccount), body));
    } catch (const db::Error &e) {
        problem = e.message();
    }
    if (!problem.isEmpty()) {
        ShowErrorMessage(problem);
        return;
    }
    ui::message(QStringLiteral("Your SMS data has been saved in outbox..."), QString(), ui::Icon::Information,
                QMessageBox::Ok, this);
}
