#include "frm_rpt_DailyVouchersReport.h"

#include "bookwindows.h"
#include "config.h"
#include "ui/windowhelpers.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString kStyleA = QStringLiteral("Style A");
const QStringList kTypes{QStringLiteral("CP"), QStringLiteral("CR"), QStringLiteral("JV"), QStringLiteral("CI"),
                         QStringLiteral("CO"), QStringLiteral("CS"), QStringLiteral("RF"), QStringLiteral("PI"),
                         QStringLiteral("SI"), QStringLiteral("ST")};

QLabel *label(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}
} // namespace

frm_rpt_DailyVouchersReport::frm_rpt_DailyVouchersReport(QWidget *parent)
    : ReportWindow(QStringLiteral("mnuRptAcc_DailyVouchers"), QStringLiteral("  Daily Vouchers Report."),
                   QStringLiteral("Daily Vouchers Report"), parent)
{
    Cbo_Style = addStyleList(QStringLiteral("Cbo_Style"), books::BookStyles, &kStyleA);
    Cbo_Type = new QComboBox(Frame1);
    Cbo_Type->setObjectName(QStringLiteral("Cbo_Type"));
    Cbo_Type->setEditable(true);
    Cbo_Type->setInsertPolicy(QComboBox::NoInsert);
    Cbo_ReadOnly = new QComboBox(Frame1);
    Cbo_ReadOnly->setObjectName(QStringLiteral("Cbo_ReadOnly"));
    dbc_Sector = new DataList(false, Frame1);
    dbc_Sector->setObjectName(QStringLiteral("dbc_Sector"));
    dbc_Sector->setMinimumWidth(200);
    filterGrid()->addWidget(label(QStringLiteral("V.Type :"), Frame1), 2, 0);
    filterGrid()->addWidget(Cbo_Type, 2, 1);
    filterGrid()->addWidget(label(QStringLiteral("Type :"), Frame1), 2, 2);
    filterGrid()->addWidget(Cbo_ReadOnly, 2, 3);
    filterGrid()->addWidget(label(QStringLiteral("Parent :"), Frame1), 2, 4);
    filterGrid()->addWidget(dbc_Sector, 2, 5);
    addAccountSelector(QStringLiteral("&A/c No :"), false, 1, 3);
    setFromDefault(FromDefault::Today);
}

void frm_rpt_DailyVouchersReport::FillCombo()
{
    ReportWindow::FillCombo();
    dbc_Sector->setRows(books::parentAccountsSQL().run(connection()), QStringLiteral("AccountTitle"), QStringLiteral("AccountNo"));
    Cbo_ReadOnly->clear();
    Cbo_ReadOnly->addItems({QStringLiteral("All"), QStringLiteral("A/c"), QStringLiteral("Inv")});
    Cbo_Type->clear();
    Cbo_Type->addItems(kTypes);
    Cbo_Type->setCurrentIndex(-1);
    Cbo_Type->setEditText(QString());
}

void frm_rpt_DailyVouchersReport::PopulateAccounts()
{
    setAccountRows(books::detailAccountsSQL().run(connection()), false);
}

void frm_rpt_DailyVouchersReport::AfterFirstLoad()
{
    Cbo_ReadOnly->setCurrentIndex(0);
    Activated();
}

void frm_rpt_DailyVouchersReport::Activated()
{
    focusIfEnabled(dbc_AccountTitle);
}

void frm_rpt_DailyVouchersReport::PickAccount()
{
    pickDetailAccount(this);
}

QList<ReportWindow::Query> frm_rpt_DailyVouchersReport::ReportQueries()
{
    m_style = books::BookStyles.indexOf(Cbo_Style->currentText());
    if (m_style < 0)
        return {};
    books::DailyFilters f;
    f.session = session();
    if (dbc_Sector->hasSelection())
        f.parent = dbc_Sector->keyValue().toLongLong();
    if (dbc_AccountTitle->hasSelection())
        f.account = dbc_AccountTitle->keyValue().toLongLong();
    f.type = Cbo_Type->currentText();
    f.kinds = books::Kinds(qMax(0, Cbo_ReadOnly->currentIndex()));
    f.from = dtp_From->date();
    f.to = dtp_To->date();
    const books::Statement s = m_style < 2 ? books::dailyListSQL(f) : books::dailyLedgerSQL(f, gCash);
    return {{s.sql, s.binds}};
}

std::shared_ptr<report::Report> frm_rpt_DailyVouchersReport::MakeReport(const QList<Recordset> &rows)
{
    const QString title = QStringLiteral("Daily Vouchers Report");
    const QDate from = dtp_From->date(), to = dtp_To->date();
    switch (m_style) {
    case 0: return newReport(&Cls_Marlo::rpt_DailyVouchersReports, title, rows.value(0), {from, to, gLetterHeadFooter});
    case 1: return newReport(&Cls_Marlo::rpt_DailyVoucherReport, title, rows.value(0), {from, to, gLetterHeadFooter});
    case 2:
        return newReport(&Cls_Marlo::rpt_DailyVoucherReport3, title, rows.value(0),
                         {captionText(), gLetterHeadFooter, QVariant::fromValue(qint16(2))});
    default:
        return newReport(&Cls_Marlo::rpt_DailyVoucherReport4, title, rows.value(0),
                         {captionText({}, QStringLiteral("Account Wise Transaction Ledger")), gLetterHeadFooter,
                          QVariant::fromValue(qint16(2))});
    }
}
