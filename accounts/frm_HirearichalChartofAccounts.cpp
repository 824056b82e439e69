/*
 * Shows the chart of accounts as a tree and lets accounts be added, edited, renumbered, deleted
 * and printed. MasterDataForm runs the record cycle; this class gives it the table settings, the
 * extra fields, the checks and the writes, and puts a tree where the base has its list. Clicking a
 * node loads that account into the panel, and a new account is proposed from the node last
 * clicked. For checks and saves, entry() gathers the panel into one value and the coa functions
 * decide and write. m_nodeChosen and m_proposed carry the clicked node and the offered number
 * between these steps.
 */
#include "frm_HirearichalChartofAccounts.h"
#include "ui_frm_HirearichalChartofAccounts.h"

#include "accountsdb.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "entryboxes.h"
#include "msgbox.h"
#include "printing.h"
#include "windowhelpers.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QTreeWidget>

frm_HirearichalChartofAccounts::frm_HirearichalChartofAccounts(QWidget *parent)
    : MasterDataForm(parent), ui(std::make_unique<Ui::frm_HirearichalChartofAccounts>())
{
    ui->setupUi(ownFieldsArea());
    // Shortcuts to widgets owned by the generated form, so the rest of the class can name them
    // like the base's own fields.
    Cbo_Type = ui->Cbo_Type;
    Cbo_Nature = ui->Cbo_Nature;
    dbc_Parent = ui->dbc_Parent;
    txt_Remarks = ui->txt_Remarks;

    MasterDataSettings s;
    s.windowTitle = coa::WindowTitle;
    s.caption = QStringLiteral("CHART OF ACCOUNTS");
    s.table = QStringLiteral("Accounts");
    // The account number is key and code at once, so renumbering an account changes the key its
    // record is found by; afterSave allows for that.
    s.keyColumn = QStringLiteral("AccountNo");
    s.codeColumn = QStringLiteral("AccountNo");
    s.nameColumn = QStringLiteral("AccountTitle");
    // Discontinued accounts are outside the records of this window, so a tree node can exist for
    // an account that the query does not return.
    s.baseSQL = QStringLiteral("SELECT * FROM Accounts WHERE (Accounts.Discontinue = 0)");
    s.titleMaxLength = 100;
    s.discontinueName = QStringLiteral("chk_Discontinoue");
    s.cancelQuestion = QStringLiteral("Do you want to Cancel Current Operation");
    s.cancelTitle = QStringLiteral("Cancel Confirmation");
    s.cancelIcon = MasterDataSettings::CancelIcon::Critical;
    s.noRecordTitle = QStringLiteral("Out of Bound");
    s.listOnLeft = true;
    setSettings(s);
    setRightsKey(QStringLiteral("mnuGeneralCOA"));

    // The entry panel: the number in place of the code box, no Urdu box, the discontinue box shown.
    QFormLayout *form = entryForm();
    txt_AccountNo = new QLineEdit(txt_Title->parentWidget());
    txt_AccountNo->setObjectName(QStringLiteral("txt_AccountNo"));
    txt_AccountNo->setMaxLength(6);
    // Lets in at most six digits. An empty box passes the validator too, so a missing number has
    // to be caught by the entry checks.
    txt_AccountNo->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), txt_AccountNo));
    txt_AccountNo->setStyleSheet(txt_Title->styleSheet());
    txt_AccountNo->setFont(txt_Title->font());
    if (QWidget *label = form->labelForField(txt_Code))
        label->hide();
    // The base's code box stays in place but out of sight, and the new number box takes the first
    // row of the form.
    txt_Code->hide();
    form->insertRow(0, QStringLiteral("Account No :"), txt_AccountNo);
    if (auto *label = qobject_cast<QLabel *>(form->labelForField(txt_Title)))
        label->setText(QStringLiteral("Account Title :"));
    chk_Discontinue->setVisible(true);
    // The box only displays the state: SetFieldState disables it for entry as well as for
    // browsing.
    chk_Discontinue->setEnabled(false);
    accounts::setupRemarksBox(txt_Remarks, 100, this);

    // The tree takes the list's place.
    Grid->hide();
    // The base keeps its Grid, hidden; the tree is added to the same area and FillGrid fills it
    // instead.
    TV = new QTreeWidget(listArea());
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setColumnCount(1);
    listArea()->layout()->addWidget(TV);

    Cmd_Print = new QPushButton(QStringLiteral("&Print"), this);
    Cmd_Print->setObjectName(QStringLiteral("Cmd_Print"));
    addButton(Cmd_Print);

    // Each call places the second widget after the first, so the calls form one chain and a new
    // field has to be linked in at its place.
    setTabOrder(txt_AccountNo, txt_Title);
    setTabOrder(txt_Title, Cbo_Type);
    setTabOrder(Cbo_Type, Cbo_Nature);
    setTabOrder(Cbo_Nature, dbc_Parent);
    setTabOrder(dbc_Parent, txt_Remarks);
    setTabOrder(txt_Remarks, cmd_New);
    setTabOrder(cmd_New, cmd_Edit);
    setTabOrder(cmd_Edit, cmd_Delete);
    setTabOrder(cmd_Delete, Cmd_Print);
    setTabOrder(Cmd_Print, cmd_Close);
    setTabOrder(cmd_Close, TV);

    connect(TV, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { openNode(item); });
    connect(Cmd_Print, &QPushButton::clicked, this, [this] {
        // Disabled during the print so that a second click cannot start another one.
        Cmd_Print->setEnabled(false);
        PrintVoucherCOA();
        Cmd_Print->setEnabled(true);
    });
}

frm_HirearichalChartofAccounts::~frm_HirearichalChartofAccounts() = default;

// ---- the panel -----------------------------------------------------------------------------

void frm_HirearichalChartofAccounts::SetFieldState(int state)
{
    // State 0 opens the panel for entry, 1 locks it for browsing and 2 empties the free fields;
    // BeginNew uses 0 and then 2.
    switch (state) {
    case 0:
        txt_AccountNo->setEnabled(true);
        txt_Title->setEnabled(true);
        txt_Remarks->setEnabled(true);
        // Type and parent are not typed: for a new account they come from the proposal, and for an
        // existing one from its record.
        Cbo_Type->setEnabled(false);
        dbc_Parent->setEnabled(false);
        chk_Discontinue->setEnabled(false);
        // The tree is locked during entry, so no other account can be opened over a half-typed
        // one.
        TV->setEnabled(false);
        break;
    case 1:
        for (QWidget *w : QList<QWidget *>{txt_AccountNo, txt_Title, Cbo_Type, Cbo_Nature, dbc_Parent, chk_Discontinue, txt_Remarks})
            w->setEnabled(false);
        TV->setEnabled(true);
        break;
    case 2:
        // Number, type, nature and parent are left alone here; BeginNew sets them from the
        // proposal right afterwards.
        txt_Title->clear();
        txt_Remarks->clear();
        chk_Discontinue->setChecked(false);
        break;
    default:
        break;
    }
    // These two base fields have no use in this window and stay disabled in every state.
    txt_Code->setEnabled(false);
    txt_TitleUrdu->setEnabled(false);
}

int frm_HirearichalChartofAccounts::SetMode(int mode)
{
    // The base sets its own buttons first; only the Print button is added here. It needs both a
    // record and the print right, and is off during entry.
    MasterDataForm::SetMode(mode);
    if (mode == Browse)
        Cmd_Print->setEnabled(hasRecords() && allowed(QStringLiteral("PRINT")));
    else if (mode == Edit || mode == New)
        Cmd_Print->setEnabled(false);
    return mode;
}

// Account 0 means no parent and clears the selection. A parent missing from the list, for example
// a discontinued one, gives -1 from findData and clears it as well.
void frm_HirearichalChartofAccounts::setParentValue(qint64 account)
{
    dbc_Parent->setCurrentIndex(account == 0 ? -1 : dbc_Parent->findData(account));
}

void frm_HirearichalChartofAccounts::ShowRecord()
{
    // The base goes first, because the block below then empties the fields and turns off the
    // buttons when no row was found.
    MasterDataForm::ShowRecord();
    if (m_nav.Rs.rowCount() == 0) {
        // No account is current (none at all, or the node of a discontinued one): nothing to edit.
        txt_AccountNo->clear();
        Cbo_Type->setEditText(QString());
        Cbo_Nature->setEditText(QString());
        setParentValue(0);
        cmd_Edit->setEnabled(false);
        cmd_Delete->setEnabled(false);
    }
}

// Called with the record in row 0. The buttons are decided per account, so the right to edit is
// not enough for an account marked ThroughSystemOnly.
void frm_HirearichalChartofAccounts::showOwnFields(const Recordset &rs)
{
    if (rs.integer(0, QStringLiteral("ThroughSystemOnly")) != 0) {
        cmd_Edit->setEnabled(false);      // supplier and customer accounts belong to their own windows
        cmd_Delete->setEnabled(false);
    } else {
        cmd_Edit->setEnabled(allowed(QStringLiteral("EDIT")));
        cmd_Delete->setEnabled(allowed(QStringLiteral("DELETE")));
    }
    txt_AccountNo->setText(rs.text(0, QStringLiteral("AccountNo")));
    Cbo_Type->setEditText(rs.text(0, QStringLiteral("AccountType")));
    Cbo_Nature->setEditText(rs.text(0, QStringLiteral("AccountNature")));
    txt_Remarks->setPlainText(rs.text(0, QStringLiteral("Remarks")));
    setParentValue(rs.integer(0, QStringLiteral("ParentAccount")));
}

void frm_HirearichalChartofAccounts::FirstLoad()
{
    MasterDataForm::FirstLoad();
    focusIfEnabled(TV);
}

void frm_HirearichalChartofAccounts::Activated()
{
    MasterDataForm::Activated();
    focusIfEnabled(TV);
}

void frm_HirearichalChartofAccounts::fillOwnLists()
{
    FillParentCombo();
}

// Only general accounts still in use can be parents. The selected parent is remembered by number
// and chosen again after the refill; if it is gone from the list, nothing is selected.
void frm_HirearichalChartofAccounts::FillParentCombo()
{
    const QVariant shown = dbc_Parent->currentData();
    dbc_Parent->clear();
    const Recordset rs = connection().query(QStringLiteral(
        "SELECT AccountNo, AccountTitle FROM Accounts WHERE UPPER(AccountNature) = 'GENERAL' AND Discontinue = 0 ORDER BY AccountTitle"));
    for (int r = 0; r < rs.rowCount(); ++r)
        dbc_Parent->addItem(rs.text(r, QStringLiteral("AccountTitle")), rs.integer(r, QStringLiteral("AccountNo")));
    dbc_Parent->setCurrentIndex(shown.isValid() ? dbc_Parent->findData(shown) : -1);
}

// Stands in for filling the base's list: the parent list and the tree are read afresh together. An
// error is reported here and does not reach the caller.
void frm_HirearichalChartofAccounts::FillGrid()
{
    try {
        FillParentCombo();
        BuildAccountTree();
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}

// Rebuilding deletes the old items, so the node choice is forgotten and a node must be clicked
// again before a new account can be proposed.
void frm_HirearichalChartofAccounts::BuildAccountTree()
{
    TV->clear();
    m_nodeChosen = false;
    QHash<QString, QTreeWidgetItem *> items;
    for (const coa::TreeNode &n : coa::accountTree(connection())) {
        // Parents are looked up among the items made so far, so a parent has to come before its
        // children in the list. A node whose parent key is empty or not found goes to the top
        // level.
        QTreeWidgetItem *parent = n.parentKey.isEmpty() ? nullptr : items.value(n.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TV);
        item->setText(0, n.text);
        item->setData(0, Qt::UserRole, n.key);
        // Blue sets the detail accounts apart from the general ones.
        if (n.detail)
            item->setForeground(0, Qt::blue);
        items.insert(n.key, item);
    }
    TV->expandAll();
    // Leaves no node current, in line with m_nodeChosen being false.
    TV->setCurrentItem(nullptr);
}

void frm_HirearichalChartofAccounts::openNode(QTreeWidgetItem *item)
{
    if (!item || Mode != Browse)
        return;
    // The last six characters of the key hold the account number: an ending of 000042 gives 42. An
    // ending that is not a number gives 0, and the click is ignored.
    const qint64 number = item->data(0, Qt::UserRole).toString().right(6).toLongLong();
    if (number <= 0)
        return;
    // Set before the load, and it stays set until the tree is rebuilt. If the account is not in
    // the base query, ShowRecord empties the panel, and BeginNew also tests for a row.
    m_nodeChosen = true;
    SetBaseQuery();
    navigate(number);
    ShowRecord();
}

// ---- checks --------------------------------------------------------------------------------

coa::Entry frm_HirearichalChartofAccounts::entry() const
{
    // Takes the panel as it stands, without checking it. The number stays text so the checks can
    // judge what was typed, and an unselected parent is passed as hasParent false with parent 0.
    coa::Entry e;
    e.numberText = txt_AccountNo->text();
    e.title = txt_Title->text();
    e.type = Cbo_Type->currentText();
    e.nature = Cbo_Nature->currentText();
    e.hasParent = dbc_Parent->currentIndex() >= 0;
    e.parent = e.hasParent ? dbc_Parent->currentData().toLongLong() : 0;
    e.discontinue = chk_Discontinue->isChecked();
    e.remarks = accounts::withoutLineBreaks(txt_Remarks->toPlainText());
    return e;
}

bool frm_HirearichalChartofAccounts::passes(const coa::Refusal &r)
{
    // Turns a refusal into a message, a corrected number where one is offered, and the focus on
    // the field at fault. Returns true only if nothing was refused.
    if (!r.refused())
        return true;
    ui::message(r.message, r.title, ui::Icon::Information, QMessageBox::Ok, this);
    // A number taken: the tree as it now is, and a free number in the box in its place.
    if (r.freeNumber > 0) {
        // If the tree cannot be rebuilt the error is shown, but the free number is still put in
        // the box.
        try {
            BuildAccountTree();
        } catch (const std::exception &e) {
            reportFailure(e);
        }
        txt_AccountNo->setText(QString::number(r.freeNumber));
        // For a new account the replacement counts as the proposed number too, so writeNew does
        // not pass on the old proposal.
        if (Mode == New)
            m_proposed = r.freeNumber;
    }
    switch (r.field) {
    case coa::Refusal::Number: focusIfEnabled(txt_AccountNo); break;
    case coa::Refusal::Title: focusIfEnabled(txt_Title); break;
    case coa::Refusal::Type: focusIfEnabled(Cbo_Type); break;
    case coa::Refusal::Nature: focusIfEnabled(Cbo_Nature); break;
    case coa::Refusal::Parent: focusIfEnabled(dbc_Parent); break;
    case coa::Refusal::None: break;
    }
    return false;
}

bool frm_HirearichalChartofAccounts::ValidateEntry()
{
    return passes(coa::checkEntry(entry()));
}

// Needs the database; if that fails, the entry counts as not valid and nothing is saved.
bool frm_HirearichalChartofAccounts::ValidateNew()
{
    try {
        return passes(coa::checkNew(connection(), entry()));
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool frm_HirearichalChartofAccounts::ValidateUpdate()
{
    try {
        // CurID is the number the account is stored under, while the entry may already hold a new
        // one.
        return passes(coa::checkUpdate(connection(), m_nav.CurID, entry()));
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

// ---- new, edit, delete ---------------------------------------------------------------------

void frm_HirearichalChartofAccounts::BeginNew()
{
    coa::Proposal p;
    try {
        coa::Account shown;
        // A proposal needs a clicked node, a record in the panel and a successful read of that
        // account. Otherwise p keeps its defaults and the message below asks for a suitable
        // account.
        if (m_nodeChosen && m_nav.Rs.rowCount() > 0 && coa::readAccount(connection(), m_nav.CurID, &shown))
            p = coa::proposeNewAccount(shown);
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    if (!p.allowed) {
        ui::message(coa::MsgSelectGeneral, QString(), ui::Icon::Critical, QMessageBox::Ok, this);
        return;
    }
    // The fields are opened and emptied before the proposal is filled in. The form changes only
    // after the proposal is allowed, so a refusal leaves the account on display.
    Mode = SetMode(New);
    SetFieldState(0);
    SetFieldState(2);
    countsNow();
    // The new record counts as one past the present ones: with 12 records the status reads 13/13.
    setStatus(QStringLiteral("New Record:") + QString::number(m_nav.FilteredCount + 1) + QLatin1Char('/')
              + QString::number(m_nav.FilteredCount + 1));
    setParentValue(p.parent);
    m_proposed = p.number;
    txt_AccountNo->setText(QString::number(p.number));
    Cbo_Nature->setEditText(p.nature);
    Cbo_Type->setEditText(p.type);
    focusIfEnabled(txt_Title);
}

qint64 frm_HirearichalChartofAccounts::writeNew(db::Connection &c)
{
    coa::Entry e = entry();
    // The offered number goes along with the typed one, so the insert can tell whether the user
    // kept the proposal.
    e.proposed = m_proposed;
    return coa::insertAccount(c, e, gSessionID);      // with its balance row, or neither
}

void frm_HirearichalChartofAccounts::writeUpdate(db::Connection &c, qint64 key)
{
    // The key is the number before the edit; the new number, if changed, is inside the entry.
    coa::updateAccount(c, key, entry(), gSessionID);
}

void frm_HirearichalChartofAccounts::afterSave(qint64 key, bool inserted)
{
    // An update shows the account under its new number when it was renumbered.
    MasterDataForm::afterSave(inserted ? key : coa::numberOf(entry()), inserted);
}

// Returns false, after a message, when the account is a root, meaning general, without a parent
// and on level 1. It returns true when editing may go on, which includes an account that could not
// be found.
bool frm_HirearichalChartofAccounts::IsRootAccount()
{
    coa::Account a;
    if (coa::readAccount(connection(), m_nav.CurID, &a) && coa::isGeneral(a.nature) && a.parent == 0 && a.level == 1) {
        ui::message(QStringLiteral("This Account is Read Only. You Can't Edit this Record..."), QStringLiteral("Edit Confirmation"),
                    ui::Icon::Information, QMessageBox::Ok, this);
        return false;
    }
    return true;
}

void frm_HirearichalChartofAccounts::BeginEdit()
{
    if (!ConfirmEdit())
        return;
    try {
        // The root test reads the database, so it runs before the mode changes and an error leaves
        // the window browsing.
        if (!IsRootAccount())
            return;
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    Mode = SetMode(Edit);
    SetFieldState(0);
    // Must follow SetFieldState(0), which enables the number box for every account.
    txt_AccountNo->setEnabled(Cbo_Nature->currentText() == QLatin1String("Detail"));   // only a posting account is renumbered
    focusIfEnabled(txt_Title);
}

// A refusal is reported by throwing, with the message and title for the user; a normal return lets
// the delete go on.
void frm_HirearichalChartofAccounts::refuseDelete(db::Connection &c, qint64 key)
{
    // Its own checks only: they cover the delete rules of an account, in its own words.
    if (const coa::Refusal r = coa::CanDeleteAccount(c, key); r.refused())
        throw docrules::Refused(r.message, r.title, true);
}

void frm_HirearichalChartofAccounts::beforeDelete(db::Connection &c, qint64 key)
{
    coa::deleteAccount(c, key);     // checked again, with its balance rows of every session
}

// ---- print ---------------------------------------------------------------------------------

void frm_HirearichalChartofAccounts::PrintVoucherCOA()
{
    printing::PrintJob job;
    job.method = &Cls_Marlo::rpt_COA_Report;
    job.title = QStringLiteral("Chart Of Accounts");
    job.parameters = {gLetterHeadFooter};
    try {
        // Prints the whole chart: the query takes no values and does not depend on the account
        // shown in the panel.
        printing::printReport(coa::printSQL(), {}, job);
    } catch (const std::exception &e) {
        reportFailure(e);
    }
}
