/*
 * Collects the voucher filters and prints them in one of four styles. FillCombo loads the lists,
 * and PrepareReport copies every choice into one filter record, from which it makes a single
 * statement. The voucher type box accepts both list entries and free text, so the signal handlers
 * keep m_typeTyped up to date for PrepareReport to tell the two apart. The style's index in
 * BookStyles decides the statement, the caption and the template.
 */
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
// An entry's position here is what PrepareReport passes on as typeEntry: "CP" is 0 and "ST" is 9.
// Reordering the list changes those numbers.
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
    // Making the box editable creates its line edit, so this has to come before the calls below
    // that use lineEdit().
    Cbo_Type->setEditable(true);
    // Pressing Enter on a typed text must not add it to the list.
    Cbo_Type->setInsertPolicy(QComboBox::NoInsert);
    // A typed type stays as typed: no completion ("C" is not made "CP"), and leaving the box does
    // not make the text the list's entry, which would count as chosen from the list.
    Cbo_Type->setCompleter(nullptr);
    disconnect(Cbo_Type->lineEdit(), &QLineEdit::editingFinished, Cbo_Type, nullptr);
    // A type typed by hand is no entry chosen from the list, whatever was chosen before.
    connect(Cbo_Type->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typeTyped = true; });
    // Covers changes of the current entry, those made by code included, such as the refill in
    // FillCombo.
    connect(Cbo_Type, &QComboBox::currentIndexChanged, this, [this] { m_typeTyped = false; });
    // Choosing the entry that is already current changes no index. After picking "CP", typing "C"
    // and picking "CP" again, only this signal clears the flag.
    connect(Cbo_Type, &QComboBox::activated, this, [this] { m_typeTyped = false; });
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
    // Cleared first so that a repeated fill does not double the entries.
    Cbo_ReadOnly->clear();
    Cbo_ReadOnly->addItems({QStringLiteral("All"), QStringLiteral("A/c"), QStringLiteral("Inv")});
    Cbo_Type->clear();
    Cbo_Type->addItems(kTypes);
    // Filling an empty box makes its first entry current, which would narrow the report to "CP".
    // Going back to -1 starts the window without a voucher type.
    Cbo_Type->setCurrentIndex(-1);
    // Setting the text from code does not emit textEdited, so m_typeTyped stays false.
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
    pickDetailAccount();
}

ReportWindow::Build frm_rpt_DailyVouchersReport::PrepareReport()
{
    // A style text that is not in BookStyles gives -1 and an empty Build.
    const int style = books::BookStyles.indexOf(Cbo_Style->currentText());
    if (style < 0)
        return {};
    books::DailyFilters f;
    f.session = session();
    // Parent and account are filled in only when chosen; otherwise the filter record keeps its
    // defaults for them.
    if (dbc_Sector->hasSelection())
        f.parent = dbc_Sector->keyValue().toLongLong();
    if (dbc_AccountTitle->hasSelection())
        f.account = dbc_AccountTitle->keyValue().toLongLong();
    f.type = Cbo_Type->currentText();
    // Typing leaves the box's current index where it was, so the index alone would mislead. Pick
    // "CR", then type "C" over it: currentIndex() is still 1, but typeEntry becomes -1 and type is
    // "C".
    f.typeEntry = m_typeTyped ? -1 : Cbo_Type->currentIndex();
    // The cast relies on Kinds following the order in which FillCombo adds "All", "A/c" and "Inv";
    // with no entry current, -1 is raised to 0, "All".
    f.kinds = books::Kinds(qMax(0, Cbo_ReadOnly->currentIndex()));
    f.from = dtp_From->date();
    f.to = dtp_To->date();
    // Indexes 0 and 1 share the list statement, 2 and 3 the ledger statement.
    const books::Statement s = style < 2 ? books::dailyListSQL(f) : books::dailyLedgerSQL(f);
    // Only the templates of indexes 2 and 3 receive this caption; the first two are given the
    // dates themselves.
    const QString caption = style == 2 ? captionText() : captionText({}, QStringLiteral("Account Wise Transaction Ledger"));
    return {queriesOf(QList<books::Statement>{s}), [this, style, f, caption](const QList<Recordset> &rows) {
                const QString title = QStringLiteral("Daily Vouchers Report");
                switch (style) {
                case 0: return newReport(&Cls_Marlo::rpt_DailyVouchersReports, title, rows.value(0), {f.from, f.to, gLetterHeadFooter});
                case 1: return newReport(&Cls_Marlo::rpt_DailyVoucherReport, title, rows.value(0), {f.from, f.to, gLetterHeadFooter});
                case 2:
                    return newReport(&Cls_Marlo::rpt_DailyVoucherReport3, title, rows.value(0),
                                     {caption, gLetterHeadFooter, QVariant::fromValue(qint16(2))});
                // Index 3 ends here, since negative indexes were turned away before the statement
                // was made.
                default:
                    return newReport(&Cls_Marlo::rpt_DailyVoucherReport4, title, rows.value(0),
                                     {caption, gLetterHeadFooter, QVariant::fromValue(qint16(2))});
                }
            }};
}
