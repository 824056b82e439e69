/*
 * Narrows the trial balance window to the accounts under one chosen group. The base class keeps
 * PrepareReport and calls captionParts and rowsSQL, which supply the group's title and its
 * statement here. CheckShow must pass first, since both read the selected group without testing
 * it.
 */
#include "frm_rpt_SubSidiarySheetReport.h"

#include "accountsdb.h"
#include "msgbox.h"
#include "reportframe.h"

#include <QCheckBox>
#include <QLineEdit>

frm_rpt_SubSidiarySheetReport::frm_rpt_SubSidiarySheetReport(QWidget *parent)
    : frm_rpt_TrialBalanceReport(QStringLiteral("mnuRptAcc_SelectedTrial"), QStringLiteral(" Trial Balance Selected"),
                                 QStringLiteral("Trial Balance Selected"), QStringLiteral("Decimal"), parent)
{
    addAccountSelector(QStringLiteral("&A/c No :"), true, 1, 3);
    setAccountsFirst(true);
}

QStringList frm_rpt_SubSidiarySheetReport::captionParts() const
{
    return {QStringLiteral("Group : ") + dbc_AccountTitle->currentText()};
}

void frm_rpt_SubSidiarySheetReport::PopulateAccounts()
{
    const statements::Statement s = statements::subsidiaryGroupsSQL();
    setAccountRows(s.run(connection()), true);
    // The number is looked up from the list's key, so this has to follow the filling of the rows.
    txt_AccountNo->setText(AccountNoTextIfExists(dbc_AccountTitle->keyValue().toLongLong()));
}

bool frm_rpt_SubSidiarySheetReport::CheckShow()
{
    // The group is asked for first; the session check is left to the base class.
    if (!dbc_AccountTitle->hasSelection()) {
        ui::message(reportframe::NoAccountText, QString(), ui::Icon::Information, QMessageBox::Ok, this);
        focusIfEnabled(dbc_AccountTitle);
        return false;
    }
    return frm_rpt_TrialBalanceReport::CheckShow();
}

statements::Statement frm_rpt_SubSidiarySheetReport::rowsSQL() const
{
    return statements::subsidiarySheetSQL(filters(), dbc_AccountTitle->keyValue().toLongLong(), Chk_OverAll->isChecked());
}
