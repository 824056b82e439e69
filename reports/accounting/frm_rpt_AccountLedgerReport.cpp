/*
 * Sets up the account ledger window and turns its choices into queries and a report. CheckShow has
 * to pass before PrepareReport, which reads the session and the account key without testing them
 * again. PrepareReport copies the filters out of the controls and returns the statements with a
 * function that builds the report from their recordsets, matched by position.
 */
#include "frm_rpt_AccountLedgerReport.h"

#include "config.h"
#include "msgbox.h"
#include "reportframe.h"
#include "bookwindows.h"
#include "ui/windowhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace {
// Named because addStyleList takes its address as well as its text.
const QString kLedgerA = QStringLiteral("Ledger A");
const QString kTitle = QStringLiteral("Account Ledger Report");
} // namespace

frm_rpt_AccountLedgerReport::frm_rpt_AccountLedgerReport(QWidget *parent)
    : ReportWindow(QStringLiteral("mnuRptAcc_AccLedgerPartyWise"), QStringLiteral(" Account Ledger Report"), kTitle, parent)
{
    addDecimals(QStringLiteral("Decimal"));
    Cbo_Style = addStyleList(QStringLiteral("Cbo_Style"), {kLedgerA, QStringLiteral("Ledger B")}, &kLedgerA);
    addAccountSelector(QStringLiteral("&A/c No :"), true, 1, 3);
    setAccountsFirst(true);
}

void frm_rpt_AccountLedgerReport::PopulateAccounts()
{
    setAccountRows(books::ledgerAccountsSQL().run(connection()), false);
}

// Every activation, the first included, ends in the account list.
void frm_rpt_AccountLedgerReport::Activated()
{
    focusIfEnabled(dbc_AccountTitle);
}

void frm_rpt_AccountLedgerReport::PickAccount()
{
    pickDetailAccount();
}

// Without a session the lines of every session would stand against no opening at all.
bool frm_rpt_AccountLedgerReport::CheckShow()
{
    // The account is checked before the session, so with both missing the user sees the account
    // message first.
    if (!dbc_AccountTitle->hasSelection()) {
        ui::message(reportframe::NoAccountText, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(dbc_AccountTitle);
        return false;
    }
    return sessionChosen(this);
}

ReportWindow::Build frm_rpt_AccountLedgerReport::PrepareReport()
{
    // session() is dereferenced untested here, which holds only because CheckShow has refused a
    // missing session.
    const books::LedgerFilters f{*session(), dbc_AccountTitle->keyValue().toLongLong(), dtp_From->date(), dtp_To->date()};
    // Index 1 is "Ledger B" by the order given in the constructor; every other index, -1 included,
    // falls through to Ledger A.
    if (Cbo_Style->currentIndex() == 1)
        return {queriesOf(QList<books::Statement>{books::ledgerBSQL(f), books::companyLogoSQL()}), [this](const QList<Recordset> &rows) {
                    // Recordset 0 holds the ledger lines and 1 the logo. No logo row gives a null
                    // picture, and the report is still built.
                    const Recordset logo = rows.value(1);
                    const QVariant picture = logo.isEmpty() ? QVariant() : logo.value(0, 0);
                    return newReport(&Cls_Marlo::rpt_LedgerB, kTitle, books::ledgerBRows(rows.value(0), picture, gWarranty),
                                     {gLetterHeadFooter});
                }};
    // Caption and decimals are read now and captured by value, so changing the controls later does
    // not alter the report under way.
    const QString caption = books::ledgerCaption(txt_AccountNo->text(), dbc_AccountTitle->currentText(), f.from, f.to);
    const double places = decimals();
    return {queriesOf(QList<books::Statement>{books::ledgerSQL(f)}
                      + books::openingSQL(f.account, f.session, f.from, books::WithoutRow::Zero)),
            [this, caption, places](const QList<Recordset> &rows) {
                // The opening's statements were appended after the ledger's, so their recordsets
                // start at index 1.
                const Decimal opening = books::openingOf(rows.mid(1));
                return newReport(&Cls_Marlo::rpt_AccountLedgerReport, kTitle, rows.value(0),
                                 {gLetterHeadFooter, QVariant::fromValue(opening), caption, places});
            }};
}
