/*
 * Shows one account's opening balance for the session in gSessionID and writes a new one over it.
 * The title list holds the selection: a typed number, a search or a pick from the list all work by
 * changing its index, which runs ShowAccountBalance to fill the boxes and keep the row it read in
 * m_read. UpdateOpeningBalance hands that row back with the new amount, so a balance changed in
 * between is refused instead of overwritten. FirstLoad makes the session's rows and fills the list
 * before the user can select anything.
 */
#include "frm_AccOpening.h"
#include "ui_frm_AccOpening.h"

#include "core/clock.h"
#include "accountsdb.h"
#include "recordgate.h"
#include "balancewidgets.h"
#include "config.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numerickeyfilter.h"
#include "ui/numberbox.h"
#include "openingbalances.h"
#include "printing.h"
#include "search.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QStatusBar>
#include <QTimer>


frm_AccOpening::frm_AccOpening(QWidget *parent) : RecordWindow(parent), ui(std::make_unique<Ui::frm_AccOpening>())
{
    ui->setupUi(this);
    setRightsKey(QString::fromLatin1(MenuKey));
    setWindowTitle(QStringLiteral(" Accounts Opening Balances Posting"));
    setFixedSize(484, 301);
    balancewidgets::setWindowPicture(this, QStringLiteral("formGraphicsLarge"), QColor(235, 235, 235));

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    attachStatusBar(StatusBar1);
    ui->outer->addWidget(StatusBar1);
    setFrameButtons(nullptr, nullptr, nullptr, ui->cmd_Close);

    CenterForm(this);
    installEnterMovesFocus(this);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->txt_AccountNo, ui->txt_Balance, ui->dbc_AccountTitle})
        w->installEventFilter(this);

    ui::markNumberBox(ui->txt_AccountNo, QStringLiteral("Account No"), ui::kWholeNumber);
    ui::markNumberBox(ui->txt_Balance, QStringLiteral("Opening Balance"), {4, true});
    // textEdited fires for the user's typing only, so the number ShowAccountBalance writes into
    // the box does not start another lookup.
    connect(ui->txt_AccountNo, &QLineEdit::textEdited, this, [this] { selectTypedAccount(); });
    connect(ui->dbc_AccountTitle, &QComboBox::currentIndexChanged, this, [this] { ShowAccountBalance(); });
    connect(ui->Cmd_Update, &QPushButton::clicked, this, [this] { UpdateOpeningBalance(); });
    connect(ui->Cmd_Print, &QPushButton::clicked, this, [this] { PrintVoucher(); });
}

// Defined here because the header only forward-declares Ui::frm_AccOpening, and unique_ptr needs
// the complete type to delete it.
frm_AccOpening::~frm_AccOpening() = default;

int frm_AccOpening::SetMode(int mode)
{
    RecordWindow::SetMode(mode);
    // Set after the base class has handled the mode, so the EDIT right has the last word on
    // Update.
    ui->Cmd_Update->setEnabled(allowed(QStringLiteral("EDIT")));
    return mode;
}

void frm_AccOpening::Activated() { focusIfEnabled(ui->txt_AccountNo); }

bool frm_AccOpening::StartChecks()
{
    try {
        return balancewidgets::sessionAndAccountsExist(this, balancewidgets::kNoAccountsDefined);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
        return false;
    }
}

void frm_AccOpening::FirstLoad()
{
    // Without a session there are no rows to make. A failure is shown but does not stop the load,
    // and the list is still filled.
    try {
        // The current session's rows are made whenever they are needed.
        if (gSessionID > 0)
            opening::ensureSessionRows(gSessionID);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
    PopulateAccounts();
    setStatus(QStringLiteral("Accounts Purchase Sales Rates Updation Information..."));
    Mode = SetMode(Browse);
    focusIfEnabled(ui->txt_AccountNo);
}

void frm_AccOpening::PopulateAccounts()
{
    try {
        balancewidgets::fillAccountTitles(ui->dbc_AccountTitle);
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

qint64 frm_AccOpening::selectedAccount() const { return balancewidgets::selectedAccount(ui->dbc_AccountTitle); }

// Runs at each edit of the number. Selecting in the list leads on to ShowAccountBalance through
// currentIndexChanged; an emptied box resets the whole entry instead.
void frm_AccOpening::selectTypedAccount()
{
    const QString text = ui->txt_AccountNo->text();
    if (text.isEmpty()) {
        ClearEntry();
        return;
    }
    try {
        balancewidgets::selectAccount(ui->dbc_AccountTitle, AccountNoIfExists(text));
    } catch (const std::exception &e) {
        ShowErrorMessage(e);
    }
}

void frm_AccOpening::searchAccountNo()
{
    const picklist::Result pick = AccountNoSearch(2, {}, false, {}, this);
    if (pick.failed()) {
        ShowErrorMessage(pick.error);
        return;
    }
    if (!pick.picked())
        return;
    ui->txt_AccountNo->setText(pick.text());
    // setText does not emit textEdited, so the lookup is called by hand.
    selectTypedAccount();
}

void frm_AccOpening::searchAccountTitle()
{
    const picklist::Result pick = AccountTitleSearch(2, {}, false, {}, this);
    if (pick.failed()) {
        ShowErrorMessage(pick.error);
        return;
    }
    if (pick.picked())
        balancewidgets::selectAccount(ui->dbc_AccountTitle, pick.value.toLongLong());
}

void frm_AccOpening::ShowAccountBalance()
{
    const qint64 account = selectedAccount();
    if (account != 0) {
        try {
            ui->txt_AccountNo->setText(AccountNoTextIfExists(account));
            // An account with no balance row gives an empty recordset, which is shown as zero and
            // still kept for the update.
            m_read = opening::readOpeningRow(gSessionID, account);
            const QString balance = (m_read.isEmpty() ? Decimal() : m_read.decimal(0, QStringLiteral("OpeningBal"))).toString();
            ui->lbl_CurrentBalance->setText(balance);
            ui->txt_Balance->setText(balance);
        } catch (const std::exception &e) {
            ShowErrorMessage(e);
        }
    } else {
        m_read = {};
        ui->lbl_CurrentBalance->clear();
        ui->txt_AccountNo->clear();
        ui->txt_Balance->clear();
    }
    ui->lbl_NewBalance->clear();
}

void frm_AccOpening::UpdateOpeningBalance()
{
    const shell::WriteGate gate = recordGate(*this, QStringLiteral("EDIT"));
    if (!gate)
        return;
    const qint64 account = selectedAccount();
    if (account == 0) {
        ui::message(opening::kNoAccountChosen, {}, ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(ui->txt_AccountNo);
        return;
    }
    // Checked before the write, which reads the same text with Decimal::leading; a refused amount
    // stays in the box to be corrected.
    if (!Decimal::exact(ui->txt_Balance->text())) {
        ui::message(opening::kAmountTooLarge, {}, ui::Icon::Warning, QMessageBox::Ok, this);
        focusIfEnabled(ui->txt_Balance);
        return;
    }
    if (!ui::numberBoxesPlain(this))
        return;
    {
        // The lock ends with this block, so the success message comes after its release, while
        // error messages appear under it. The two specific handlers stand before std::exception
        // because C++ takes the first one that matches.
        MainWindowLock lock;
        try {
            opening::writeOpeningBalance(gSessionID, account, Decimal::leading(ui->txt_Balance->text()), m_read);
        } catch (const db::RowChanged &e) {
            ShowErrorMessage(e);   // nothing written; the balance as it now is
            // Reading again also renews m_read, so a second Update is measured against the balance
            // now on screen.
            ShowAccountBalance();
            return;
        } catch (const docrules::Refused &e) {
            ShowErrorMessage(e);   // made a heading, or the session gone or left, on another desk
            PopulateAccounts();
            ClearEntry();
            return;
        } catch (const std::exception &e) {
            ShowErrorMessage(e);   // nothing written
            bool gone = false;
            try {
                // The general error does not tell whether the account still exists, so it is
                // looked up: an empty number text means it is gone. If this lookup fails too, gone
                // stays false and the typed entry is kept.
                gone = AccountNoTextIfExists(account).isEmpty();
            } catch (const std::exception &) {
            }
            if (gone) {                 // deleted on another desk: the list as it now is
                PopulateAccounts();
                ClearEntry();
            }
            return;                     // else the entry stays
        }
    }
    ui::message(QStringLiteral("This Selected Account Opening Balances has been successfully updated...."), {},
                ui::Icon::Information, QMessageBox::Ok, this);
    ClearEntry();
}

void frm_AccOpening::ClearEntry()
{
    ui->txt_AccountNo->clear();
    {
        // Blocked so that the index change does not run ShowAccountBalance; the boxes and labels
        // are cleared here directly.
        const QSignalBlocker block(ui->dbc_AccountTitle);
        ui->dbc_AccountTitle->setCurrentIndex(-1);
    }
    ui->txt_Balance->clear();
    focusIfEnabled(ui->txt_AccountNo);
    ui->lbl_CurrentBalance->clear();
    ui->lbl_NewBalance->clear();
}

bool frm_AccOpening::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && (watched == ui->txt_AccountNo || watched == ui->txt_Balance)) {
        auto *box = static_cast<QLineEdit *>(watched);
        // Put off to the event loop, because a mouse click that brought the focus would place the
        // cursor and undo a selection made now. With the box as context, the timer is dropped if
        // the box is destroyed.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return RecordWindow::eventFilter(watched, event);
    auto *k = static_cast<QKeyEvent *>(event);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;

    if (watched == ui->txt_AccountNo) {
        if (k->key() == Qt::Key_F1) {
            searchAccountNo();
            return true;
        }
        if (enter) {
            focusIfEnabled(selectedAccount() == 0 ? static_cast<QWidget *>(ui->dbc_AccountTitle) : ui->txt_Balance);
            return true;
        }
    } else if (watched == ui->dbc_AccountTitle) {
        // Enter opens the search only while nothing is selected; otherwise the key goes on to the
        // base class.
        if (k->key() == Qt::Key_F1 || (enter && selectedAccount() == 0)) {
            pickListFromKey(this, ui->dbc_AccountTitle, enter, [this] { searchAccountTitle(); });
            return true;
        }
    } else if (watched == ui->txt_Balance) {
        if (NumericKeyFilter::isClipboardKey(k))
            return true;
        const QString t = k->text();
        // Only a printable character is tested, against the text as it would stand after typing
        // it. Enter, Backspace and keys without text, such as the arrows, go on to the base class.
        if (!enter && k->key() != Qt::Key_Backspace && !t.isEmpty() && t.at(0).isPrint()
            && !opening::balanceBoxAccepts(ui::textAfterTyping(ui->txt_Balance, t.left(1)), t.at(0)))
            return true;
    }
    return RecordWindow::eventFilter(watched, event);
}

void frm_AccOpening::PrintVoucher()
{
    // Off during the call, so a second click cannot start another print meanwhile.
    ui->Cmd_Print->setEnabled(false);
    printing::PrintJob job;
    job.method = &Cls_Marlo::rpt_TrialBalanceReport2;
    job.title = opening::printTitle(gSessionTitle.trimmed());
    job.parameters = {QStringLiteral("Dated:") + QLocale().toString(db::today(), QLocale::ShortFormat), gLetterHeadFooter, 2};
    job.zoom = 120;
    printing::printReport(opening::printSql(true, false), {gSessionID}, job);
    ui->Cmd_Print->setEnabled(true);
}
