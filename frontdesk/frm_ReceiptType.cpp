/*
 * Adds an account to the master-data template for receipt types. The settings name the table,
 * columns and messages, and the overridden hooks fill the account combo, show and return its
 * value, and check it. The combo keeps each account number as item data, and 0 stands for no
 * account in selectAccount and selectedAccount alike. The choice is checked twice: on the screen
 * by validateOwnFields, and against the database by checkAtSave.
 */
#include "frm_ReceiptType.h"
#include "ui_frm_ReceiptType.h"

#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "msgbox.h"
#include "search.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kNoAccount = QStringLiteral("Please Select The On Account of Head...");
const QString kNoAccountTitle = QStringLiteral("Saving Validation");
} // namespace

MasterDataSettings frm_ReceiptType::receiptTypeSettings()
{
    MasterDataSettings s;
    s.windowTitle = QStringLiteral(" Receipt Types Information");
    s.caption = QStringLiteral("Receipt Types Information");
    s.table = QStringLiteral("ReceiptType");
    s.keyColumn = QStringLiteral("RTypeID");
    s.codeColumn = QStringLiteral("RTypeCode");
    s.nameColumn = QStringLiteral("RTypeName");
    s.urduColumn = QStringLiteral("RTypeNameUrdu");
    // RAccountNo has to stay in this list, because showOwnFields reads it from the loaded row.
    s.baseSQL = QStringLiteral(" SELECT RTypeID, RTypeCode, RTypeName, RTypeNameUrdu, Discontinue, RAccountNo  FROM ReceiptType  WHERE 0 = 0 ");
    s.listSQL = QStringLiteral(" SELECT     RTypeID, RAccountNo, RTypeName  FROM ReceiptType  WHERE 0 = 0  ORDER BY RTypeName");
    // The entries come in groups of three, one group for each column of listSQL in the same order.
    s.gridColumns = {QStringLiteral("PID "), 0, 1, QStringLiteral("A/c No"), 1100, 4, QStringLiteral("Receipt Types"), 4700, 1};
    s.codeMissing = QStringLiteral(" Please Enter The ReceiptType Code ");
    s.titleMissing = QStringLiteral(" Please Enter The ReceiptType Title ");
    s.nameTaken = QStringLiteral("This Receipt Type Name or Title Already Exists");
    s.codeTaken = QStringLiteral("This Receipt Type Code Already Exists");
    return s;
}

frm_ReceiptType::frm_ReceiptType(QWidget *parent) : MasterDataForm(parent), ui(new Ui::frm_ReceiptTypeFields)
{
    // setupUi creates dbc_Account, so it comes before the event filter and the tab order that use
    // it.
    ui->setupUi(ownFieldsArea());
    ui->dbc_Account->installEventFilter(this);
    // Each call places its second widget right after its first, so the calls have to run in this
    // order to form one chain from the code to New.
    setTabOrder(txt_Code, ui->dbc_Account);
    setTabOrder(ui->dbc_Account, chk_Discontinue);
    setTabOrder(chk_Discontinue, txt_Title);
    setTabOrder(txt_Title, txt_TitleUrdu);
    setTabOrder(txt_TitleUrdu, cmd_New);
    setSettings(receiptTypeSettings());
    setRightsKey(QStringLiteral("mnuReceiptType"));
}

frm_ReceiptType::~frm_ReceiptType() = default;

void frm_ReceiptType::fillOwnLists() { FillCombo(); }

// Posting accounts that are in use, except the cash account; read once per window.
void frm_ReceiptType::FillCombo()
{
    QComboBox *combo = ui->dbc_Account;
    combo->clear();
    const Recordset rs = gConnection().query(
        QStringLiteral("SELECT AccountNo, AccountTitle FROM Accounts WHERE AccountNo <> ? AND Discontinue = 0 "
                       "AND UPPER(AccountNature) = 'DETAIL' ORDER BY AccountTitle"),
        {gCash});
    for (int r = 0; r < rs.rowCount(); ++r)
        combo->addItem(rs.text(r, QStringLiteral("AccountTitle")), rs.integer(r, QStringLiteral("AccountNo")));
    // Qt selects the first item added to an empty combo; without this reset the first account
    // would look like the user's choice.
    combo->setCurrentIndex(-1);
}

// An account missing from the list, such as one discontinued since, makes findData return -1. The
// combo then shows no choice, and validateOwnFields asks for one before the record can be saved.
void frm_ReceiptType::selectAccount(qint64 accountNo)
{
    const int at = accountNo == 0 ? -1 : ui->dbc_Account->findData(accountNo);
    ui->dbc_Account->setCurrentIndex(at);
}

qint64 frm_ReceiptType::selectedAccount() const
{
    const int at = ui->dbc_Account->currentIndex();
    return at < 0 ? 0 : ui->dbc_Account->itemData(at).toLongLong();
}

void frm_ReceiptType::clearOwnFields() { ui->dbc_Account->setCurrentIndex(-1); }

void frm_ReceiptType::showOwnFields(const Recordset &rs)
{
    selectAccount(rs.integer(0, QStringLiteral("RAccountNo")));
}

QList<QPair<QString, QVariant>> frm_ReceiptType::ownValues() const
{
    return {{QStringLiteral("RAccountNo"), selectedAccount()}};
}

bool frm_ReceiptType::validateOwnFields()
{
    if (selectedAccount() != 0)
        return true;
    ui::message(kNoAccount, kNoAccountTitle, ui::Icon::Information, QMessageBox::Ok, this);
    if (ui->dbc_Account->isEnabled())
        ui->dbc_Account->setFocus(Qt::OtherFocusReason);
    return false;
}

// The posting account listed may have been deleted or made a heading on another desk since: the
// slips of the type would have nothing to post to, or post out of every book. Held until the commit.
void frm_ReceiptType::checkAtSave(db::Connection &c, qint64 key)
{
    // Works on the connection passed in for the save, not on gConnection(), so the hold belongs to
    // that transaction. The refusal has the same text as the check on the screen, and the
    // template's own check runs only once the account has passed.
    if (accounts::holdAccount(c, selectedAccount()) != accounts::Held::Posting)
        throw docrules::Refused(kNoAccount, kNoAccountTitle);
    MasterDataForm::checkAtSave(c, key);
}

QWidget *frm_ReceiptType::firstField() const { return ui->dbc_Account; }

// F1, or Enter while no account is chosen, opens the posting accounts' pick list. An account the
// combo does not list (the cash account, or one made since the window opened) stays unchosen.
void frm_ReceiptType::pickAccount()
{
    // There are three outcomes: a failure is shown, a closed list without a pick leaves the
    // present choice alone, and a pick goes through selectAccount.
    const picklist::Result r = AccountTitleSearch(2, {}, false, {}, this);
    if (r.failed()) {
        ui::error(r.error);
        return;
    }
    if (r.picked())
        selectAccount(r.value.toLongLong());
}

bool frm_ReceiptType::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->dbc_Account && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With an account already chosen, Enter does not open the list and is left to the
        // template's filter.
        if (key == Qt::Key_F1 || ((key == Qt::Key_Return || key == Qt::Key_Enter) && ui->dbc_Account->currentIndex() < 0))
            pickAccount();
    }
    return MasterDataForm::eventFilter(watched, event);
}

void frm_ReceiptType::DeleteRecord()
{
    // CurID counts only while a record is loaded. With rows present, CurID 1 is refused here and
    // CurID 2 goes on to the template's delete.
    if (m_nav.CurID == CheckOutReceiptType && m_nav.Rs.rowCount() > 0) {
        ui::message(QStringLiteral("This Receipt Type is Used by the Check Out Bill. It Can Not Be Deleted."),
                    QStringLiteral("Delete Validation"), ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    MasterDataForm::DeleteRecord();
}
