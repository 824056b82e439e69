/*
 * Adapts the master-data window to suppliers or customers, which are stored as accounts under one
 * configured parent account. The kind picks the texts, the rights key and that parent, which is
 * read once, at construction. The base window supplies the template and the general handling,
 * while the overrides here pass the boxes' contents to the parties functions. Deleting follows the
 * rules of the chart of accounts instead. The write methods work on the connection they are
 * handed, not on the window's own.
 */
#include "frm_PartyInfo.h"

#include "chartofaccounts.h"
#include "config.h"
#include "db.h"
#include "documentrules.h"
#include "entryboxes.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "numerickeyfilter.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kDeleteConfirmation = QStringLiteral("Delete Confirmation");

// Record query and list query are both limited to the direct children of the parent, so other
// accounts do not appear.
MasterDataSettings partySettings(parties::Kind kind, qint64 parent)
{
    const parties::WindowValues &v = parties::windowValues(kind);
    // The parent is a number of the configuration, never typed text.
    const QString p = QString::number(parent);
    MasterDataSettings s;
    s.windowTitle = v.windowTitle;
    s.caption = v.caption;
    s.table = QStringLiteral("Accounts");
    s.keyColumn = QStringLiteral("AccountNo");
    s.codeColumn = QStringLiteral("AccountNo");
    s.nameColumn = QStringLiteral("AccountTitle");
    s.baseSQL = QStringLiteral("SELECT * FROM Accounts WHERE ParentAccount = ") + p;
    s.listSQL = QStringLiteral("SELECT AccountNo, AccountNo AS AccountNo2, AccountTitle FROM Accounts WHERE ParentAccount = ") + p
        + QStringLiteral(" ORDER BY AccountNo");
    // The three columns follow the order of listSQL. The account number is selected twice, once
    // for the first column of width 0 and once, as AccountNo2, for the visible one.
    s.gridColumns = {QStringLiteral("Code"), 0, 1, QStringLiteral("A/c No."), 1000, 4, v.nameColumn, 4500, 1};
    s.codeMissing = QStringLiteral(" Please Enter The Account Code ");
    s.titleMissing = QStringLiteral(" Please Enter The Account Title ");
    s.nameTaken = QStringLiteral("Account Name or Title Already Exists");
    s.codeTaken = s.nameTaken;     // the number box is never open: no number check
    s.titleMaxLength = 100;
    s.discontinueName = QStringLiteral("chk_Discontinoue");
    s.fillThreshold = 24;
    s.saveThreshold = 7;
    return s;
}

// Makes a box that looks like the template's own by copying its font and style sheet, so those
// must be set on the model box first.
QLineEdit *entryBox(const char *name, QWidget *parent, const QLineEdit *like)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(25);
    box->setFont(like->font());
    box->setStyleSheet(like->styleSheet());
    return box;
}

} // namespace

frm_PartyInfo::frm_PartyInfo(parties::Kind kind, QWidget *parent)
    : MasterDataForm(parent), m_kind(kind), m_parent(parties::configuredParent(kind))
{
    const parties::WindowValues &v = parties::windowValues(kind);
    setRightsKey(v.menuKey);

    // The template's code and title boxes are the account number and the party's name.
    txt_Code->setObjectName(QStringLiteral("txt_AccountNo"));
    txt_Code->setMaxLength(6);
    txt_Title->setObjectName(QStringLiteral("txt_AccountTitle"));
    // The label is looked up through the form layout, which gives null if the field has none; the
    // text is then left alone.
    if (auto *label = qobject_cast<QLabel *>(entryForm()->labelForField(txt_Code)))
        label->setText(QStringLiteral("A/c No. :"));
    if (auto *label = qobject_cast<QLabel *>(entryForm()->labelForField(txt_Title)))
        label->setText(v.nameLabel);

    // These boxes exist only after the template's, whose fonts they copy, and the tab order below
    // puts them between the title and the grid.
    auto *form = new QFormLayout(ownFieldsArea());
    form->setContentsMargins(0, 0, 0, 0);
    txt_CellNo = entryBox("txt_CellNo", ownFieldsArea(), txt_Title);
    txt_Phone = entryBox("txt_Phone", ownFieldsArea(), txt_Title);
    txt_Remarks = new QPlainTextEdit(ownFieldsArea());
    txt_Remarks->setObjectName(QStringLiteral("txt_Remarks"));
    txt_Remarks->setFont(txt_Title->font());
    txt_Remarks->setStyleSheet(txt_Title->styleSheet());
    accounts::setupRemarksBox(txt_Remarks, 150, this);
    form->addRow(QStringLiteral("Cell No :"), txt_CellNo);
    form->addRow(QStringLiteral("Phone No :"), txt_Phone);
    // The box labelled Address is the Remarks column of the account.
    form->addRow(QStringLiteral("Address :"), txt_Remarks);
    NumericKeyFilter::install(txt_CellNo);
    NumericKeyFilter::install(txt_Phone);

    setTabOrder(txt_Code, txt_Title);
    setTabOrder(txt_Title, txt_CellNo);
    setTabOrder(txt_CellNo, txt_Phone);
    setTabOrder(txt_Phone, txt_Remarks);
    setTabOrder(txt_Remarks, Grid);
    setTabOrder(Grid, cmd_New);
    setSettings(partySettings(kind, m_parent));
}

frm_PartyInfo::~frm_PartyInfo() = default;

// Checks the configured parent account against the kind. False is returned both when the check
// refuses and when the database fails, each with its own report.
bool frm_PartyInfo::StartChecks()
{
    parties::Refusal r;
    try {
        r = parties::checkParent(connection(), m_kind, m_parent);
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    if (!r.refused())
        return true;
    ui::message(r.message, r.title, ui::Icon::Information, QMessageBox::Ok, this);
    return false;
}

void frm_PartyInfo::BeginNew()
{
    // A parent whose range is used up refuses New before anything changes.
    qint64 next = 0;
    try {
        next = NextCode();
    } catch (const std::exception &e) {
        reportFailure(e);
        return;
    }
    // A result of 0 or less stands for a range with no number left. The base BeginNew is not
    // reached then, nor after a database error, so the window stays as it was.
    if (next <= 0) {
        const parties::Refusal r = parties::rangeFull(m_parent);
        ui::message(r.message, r.title, ui::Icon::Information, QMessageBox::Ok, this);
        return;
    }
    MasterDataForm::BeginNew();
}

// Only proposes a number: nothing is reserved, which is why writeNew does not rely on it.
qint64 frm_PartyInfo::NextCode()
{
    return parties::nextPartyNo(connection(), m_parent);
}

void frm_PartyInfo::showOwnFields(const Recordset &rs)
{
    txt_CellNo->setText(rs.text(0, QStringLiteral("CellNo")));
    txt_Phone->setText(rs.text(0, QStringLiteral("Phone")));
    txt_Remarks->setPlainText(rs.text(0, QStringLiteral("Remarks")));
}

// The contents of the boxes as they stand, untrimmed, for both insert and update.
parties::Entry frm_PartyInfo::entry() const
{
    return {txt_Code->text(), txt_Title->text(), txt_CellNo->text(), txt_Phone->text(), txt_Remarks->toPlainText()};
}

qint64 frm_PartyInfo::writeNew(db::Connection &c)
{
    // The number is taken again inside the transaction: the one shown may have gone meanwhile.
    return parties::insertParty(c, m_kind, m_parent, entry(), gSessionID);
}

// The account to change is given by key, not by the number in the box.
void frm_PartyInfo::writeUpdate(db::Connection &c, qint64 key)
{
    parties::updateParty(c, m_kind, key, entry(), gSessionID);
}

// A party is an account of the chart: its Delete is refused as the chart window's is.
void frm_PartyInfo::refuseDelete(db::Connection &c, qint64 key)
{
    // The check runs on the connection passed in, so it sees the same state as the delete if both
    // get the same one. The refusal leaves as an exception carrying the chart's message and title.
    if (const coa::Refusal r = coa::CanDeleteAccount(c, key); r.refused())
        throw docrules::Refused(r.message, r.title, true);
}

void frm_PartyInfo::writeDelete(db::Connection &c, qint64 key)
{
    coa::deleteAccount(c, key);
}
