/*
 * Turns what the configuration editor's controls hold into the values of the AppConfig row and
 * back, and checks and saves that row. One table of settings drives all of it: control values,
 * stored values, check indexes and SQL parameters are matched to a setting by position alone, so
 * they must keep the table's order. checkNumbers reads the control contents, before storedValue
 * reduces them to numbers, while checkAccounts reads the stored values. saveConfiguration repeats
 * the account check inside its transaction but not the number check, so a caller has to run
 * checkNumbers beforehand.
 */
#include "appconfig.h"

#include "decimal.h"

#include <QRegularExpression>

namespace admin {

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kDetail = QStringLiteral("Detail");

// This builder and the ones below fill SettingDef by position, in the order its members are
// declared; a member moved or inserted there must be followed here. Members left out keep the
// struct's defaults.
SettingDef text(const char *column, const char *control, const char *caption, int maxLength)
{
    return {QString::fromLatin1(column), QString::fromLatin1(control), QString::fromLatin1(caption), SettingForm::Text, maxLength};
}
// The 0 stands in the place of maxLength, which lists do not use, so that the items land in the
// member after it.
SettingDef list(const char *column, const char *control, const char *caption, SettingForm form, const QStringList &items)
{
    return {QString::fromLatin1(column), QString::fromLatin1(control), QString::fromLatin1(caption), form, 0, items};
}
// `whole` is declared behind the items and the nature, so it is set by name. It decides whether
// storedValue rounds the number to an integer or keeps its decimals, and whether checkNumbers
// applies the integer limit.
SettingDef number(const char *column, const char *control, const char *caption, bool whole)
{
    SettingDef s{QString::fromLatin1(column), QString::fromLatin1(control), QString::fromLatin1(caption), SettingForm::Number, 20};
    s.whole = whole;
    return s;
}
SettingDef flag(const char *column, const char *control, const char *caption)
{
    return {QString::fromLatin1(column), QString::fromLatin1(control), QString::fromLatin1(caption), SettingForm::Flag};
}
// The nature is what checkAccounts compares with the AccountNature of the chosen account.
SettingDef account(const char *column, const char *control, const char *caption, const QString &nature)
{
    SettingDef s{QString::fromLatin1(column), QString::fromLatin1(control), QString::fromLatin1(caption), SettingForm::Account, 10};
    s.nature = nature;
    return s;
}

// A null that still carries the string type. isNull() is true for it, which is how checkAccounts
// recognises an account setting left empty.
QVariant null() { return QVariant(QMetaType(QMetaType::QString)); }

// Spaces only: line breaks inside and around a text stay.
QString trimSpaces(const QString &t)
{
    // Both loops stop where b and e meet, so a text of blanks alone gives an empty one. A text of
    // two blanks, "a", a line break and one blank keeps the "a" and the line break.
    qsizetype b = 0, e = t.size();
    while (b < e && t.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && t.at(e - 1) == QLatin1Char(' '))
        --e;
    return t.mid(b, e - b);
}

} // namespace

// The table is built on the first call and the same object is returned afterwards, so references
// to it and its entries stay valid while the program runs.
const QVector<SettingDef> &configSettings()
{
    using F = SettingForm;
    const QStringList ab{QStringLiteral("Style A"), QStringLiteral("Style B")};
    // The order here is also the order of the SQL parameters and of the indexes the checks return.
    // A Position list stores only the item's index: an item inserted before "Urdu Bill A" would
    // make a stored 2 show another style, while one appended at the end changes nothing. A
    // ListText list stores the wording, so a reworded item no longer matches rows saved before.
    static const QVector<SettingDef> settings = {
        text("BackUpAlias", "txt_BackupAlias", "Backup File Name", 20),
        list("DefaultOpeiningPrintStyle", "Cbo_OpeningPrintStyle", "Default A/c Opening Print Style", F::ListText,
             {QStringLiteral("Style-1"), QStringLiteral("Style-2")}),
        list("DefaultBalanceSheetReportStyle", "Cbo_DefaultBalanceSheetReportStyle", "Default Bal.Sheet Style", F::ListText,
             {QStringLiteral("Style A"), QStringLiteral("Style F")}),
        list("DefaultIncomeReportStyle", "Cbo_DefaultIncomeReportStyle", "Default Inc.State. Style", F::ListText,
             {QStringLiteral("Style A"), QStringLiteral("Style F")}),
        list("DefaultCashBookReportStyle", "Cbo_DefaultCashBookReportStyle", "Default Cash Book Style", F::ListText,
             {QStringLiteral("Style A"), QStringLiteral("Style B"), QStringLiteral("Style C"), QStringLiteral("Style D")}),
        list("DefaultAcLedgerReportStyle", "Cbo_DefaultAcLedgerReportStyle", "Default A/c Ledger Style", F::ListText, ab),
        list("DefaultPurchasePrintStyle", "Cbo_DefaultPurchasePrintStyle", "Default Purchase Print Style", F::Position,
             {QStringLiteral("English Bill"), QStringLiteral("Urdu Bill")}),
        list("DefaultSalePrintStyle", "Cbo_DefaultSalePrintStyle", "Default Sale Print Style", F::Position,
             {QStringLiteral("English Bill A"), QStringLiteral("English Bill B"), QStringLiteral("Urdu Bill A"),
              QStringLiteral("Urdu Bill B")}),
        list("DefaultPurchaseVoucher", "Cbo_DefaultPurchaseVoucher", "Default Purchae Voucher", F::Position, ab),
        list("DefaultSaleVoucher", "Cbo_DefaultSaleVoucher", "Default Sale Voucher", F::Position,
             {QStringLiteral("Style A"), QStringLiteral("Style B"), QStringLiteral("Style C")}),
        list("DefaultItemForm", "Cbo_DefaultItemForm", "Default Item Info. Form", F::Position, ab),
        list("DefaultCustomerForm", "Cbo_DefaultCustomerForm", "Default Customer Info. Form", F::Position, ab),
        text("SMSHeader", "txt_SMSHeader", "SMS Header", 150),
        text("SMSFooter", "txt_SMSFooter", "SMS Footer", 150),
        text("Warranty", "txt_Warranty", "Warranty Text :", 786),
        text("BarCode", "txt_BarCode", "Bar Code", 20),
        number("LabReportTopMargin", "txt_LabReportTopMargin", "Report Top-Bottom Margin", true),
        number("LabReportBotttomMargin", "txt_LabReportBotttomMargin", "Report Top-Bottom Margin", true),
        number("ServiceChargesPercent", "txt_ServiceChargesPercent", "S.C Percent", false),
        flag("AllowDuplicateInAccountsVouchers", "Chk_AllowDuplicateInAccountsVouchers", "Allow Duplicate Entry in Accounts Vouchers"),
        flag("AllowDuplicateInSystemVouchers", "Chk_AllowDuplicateInSystemVouchers", "Allow Duplicate in Inventory Vouchers"),
        flag("AddEachDetailEntryInAccountVouchers", "Chk_AddEachDetailEntryInAccountVouchers", "Add Each Detail Entry in Account Vouchers"),
        flag("ModifyBackDateVouchers", "Chk_ModifyBackDateVouchers", "Modify Back Date Vouchers"),
        flag("AutoPrintAccount", "Chk_AutoPrintAccount", "Auto Print Account in Account Vouchers"),
        flag("AutoPrintSales", "Chk_AutoPrintSales", "Auto Print in Inventory Vouchers"),
        account("Cash", "txt_CashAccount", "Cash in Hand A/c", kDetail),
        account("EquityAccount", "txt_EquityAccount", "Equity A/c", kGeneral),
        account("CGSAccount", "txt_CGSAccount", "Cost of Goods A/c ", kDetail),
        account("SalemanParentAccount", "txt_SalemanParentAccount", "Transfered Customers Parent A/c", kGeneral),
        account("CustomerParentAccount", "txt_CustomerParentAccount", "Customer Parent A/c", kGeneral),
        account("SupplierParentAccount", "txt_SupplierParentAccount", "Supplier Parent A/c", kGeneral),
        account("PurchaseAccount", "txt_PurchaseAccount", "Purchase A/c", kDetail),
        account("PurchaseExpenseAccount", "txt_PurchaseExpenseAccount", "Purchase Exp. A/c", kDetail),
        account("PurchaseDiscountAccount", "txt_PurchaseDiscountAccount", "Purchase Disc. A/c", kDetail),
        account("SaleAccount", "txt_SaleAccount", "Sales A/c", kDetail),
        account("SaleExpenseAccount", "txt_SaleExpenseAccount", "Sales Expense A/c ", kDetail),
        account("SaleDiscountAccount", "txt_SaleDiscountAccount", "Sales Discount A/c", kDetail),
        account("RoomIncomeAccount", "txt_RoomIncomeAccount", "Room Charges Income A/c", kDetail),
        account("MiscIncomeAccount", "txt_MiscIncomeAccount", "Misc Charges Income Account", kDetail),
    };
    return settings;
}

QVariant storedValue(const SettingDef &s, const ControlValue &v)
{
    switch (s.form) {
    case SettingForm::Text: {
        // A box holding nothing but blanks is stored as NULL, not as an empty text.
        const QString t = trimSpaces(v.text);
        return t.isEmpty() ? null() : QVariant(t);
    }
    // A list left without a choice stores nothing: the setting keeps its default at every load.
    case SettingForm::ListText:
        // The position decides, not the text: with position -1 the value is NULL even if the
        // list's text is filled.
        return v.position < 0 ? null() : QVariant(v.text.trimmed());
    case SettingForm::Position:
        return v.position < 0 ? null() : QVariant(v.position);
    case SettingForm::Number: {
        // Whole settings go in as 64-bit integers after rounding; the others keep their decimals.
        const Decimal d = Decimal::leading(v.text);
        return s.whole ? QVariant(qint64(d.rounded(0).whole())) : d.toVariant();
    }
    case SettingForm::Flag:
        // An unticked box is stored as 0, never as NULL.
        return v.ticked ? 1 : 0;
    case SettingForm::Account: {
        // Zero and negative numbers mean that no account is chosen: "0" and "-5" become NULL,
        // "1204" is stored as 1204.
        const Decimal d = Decimal::leading(v.text).rounded(0);
        return d.whole() > 0 ? QVariant(qint64(d.whole())) : null();
    }
    }
    return null();
}

// The reverse of storedValue except for NULL: a list shows its first item, a number "0" and a flag
// no tick, so showing a NULL setting and storing it again replaces the NULL with that value. Text
// and account boxes show NULL as empty.
ControlValue shownValue(const SettingDef &s, const QVariant &stored)
{
    ControlValue v;
    switch (s.form) {
    case SettingForm::Text:
        v.text = stored.toString();
        break;
    case SettingForm::ListText:
        // Nothing stored shows the default (the first item); a stored text that is none of the
        // items shows the list without a selection.
        v.position = stored.isNull() ? 0 : int(s.items.indexOf(stored.toString().trimmed()));
        break;
    case SettingForm::Position: {
        // A stored position outside the items, such as 4 in a list of four, selects nothing
        // instead of indexing past the end; stored again, it becomes NULL.
        const int p = stored.isNull() ? 0 : stored.toInt();
        v.position = p >= 0 && p < s.items.size() ? p : -1;
        break;
    }
    case SettingForm::Number:
        v.text = stored.isNull() ? QStringLiteral("0") : Decimal::fromVariant(stored).toString();
        break;
    case SettingForm::Flag:
        v.ticked = !stored.isNull() && stored.toLongLong() != 0;
        break;
    case SettingForm::Account:
        v.text = stored.isNull() ? QString() : QString::number(stored.toLongLong());
        break;
    }
    // Only the two list forms set a position, so the other forms skip this and keep the text given
    // above. The test also keeps -1 away from at().
    if (v.position >= 0)
        v.text = s.items.at(v.position);
    return v;
}

Recordset readConfiguration(db::Connection &c)
{
    return c.query(QStringLiteral("SELECT * FROM AppConfig"));
}

// Stops at the first failure, so accounts further down are then neither checked nor held. A list
// shorter than the table is checked as far as it goes.
AccountCheck checkAccounts(db::Connection &c, const QList<QVariant> &storedValues)
{
    const QVector<SettingDef> &settings = configSettings();
    for (int i = 0; i < settings.size() && i < storedValues.size(); ++i) {
        const SettingDef &s = settings.at(i);
        // An account setting stored as NULL passes: leaving an account unset is allowed.
        if (s.form != SettingForm::Account || storedValues.at(i).isNull())
            continue;
        const qint64 no = storedValues.at(i).toLongLong();
        const QVariant nature =
            db::holdReferencedValue(c, QStringLiteral("Accounts"), QStringLiteral("AccountNo"), no, QStringLiteral("AccountNature"));
        // A null answer is reported as a missing account, before the nature is compared.
        if (nature.isNull())
            return {i, QStringLiteral("%1 : There is no account %2.").arg(s.caption.trimmed()).arg(no)};
        // Blanks around the nature and its case do not matter: " detail" in the table satisfies
        // "Detail".
        if (nature.toString().trimmed().compare(s.nature, Qt::CaseInsensitive) != 0)
            return {i, QStringLiteral("%1 : The account %2 is not a %3 account.").arg(s.caption.trimmed()).arg(no).arg(s.nature)};
    }
    return {};
}

// Works on the typed text, because after storedValue the digits lost in conversion could no longer
// be noticed.
SettingCheck checkNumbers(const QList<ControlValue> &values)
{
    constexpr qint64 kIntegerMax = 2147483647;      // INTEGER on both engines' terms
    const QVector<SettingDef> &settings = configSettings();
    for (int i = 0; i < settings.size() && i < values.size(); ++i) {
        const SettingDef &s = settings.at(i);
        if (s.form != SettingForm::Number)
            continue;
        const QString &text = values.at(i).text;
        // The size is tested after the same rounding storedValue applies, so the limit holds for
        // the number that is written. For a whole setting 2147483647 passes and 2147483648 is
        // refused; the limit is symmetric, so -2147483648 is refused too.
        const bool fits = Decimal::exact(text)
            && (!s.whole || Decimal::leading(text).rounded(0).abs() <= Decimal(kIntegerMax));
        if (!fits)
            return {i, s.whole ? QStringLiteral("%1 : %2 is too large. Enter a whole number from -%3 to %3.")
                                     .arg(s.caption.trimmed(), text.trimmed()).arg(kIntegerMax)
                               : QStringLiteral("%1 : %2 is too large. Enter a number of at most %3 digits.")
                                     .arg(s.caption.trimmed(), text.trimmed()).arg(Decimal::MaxDigits)};
    }
    return {};
}

// Expects one stored value for each setting. Any exception before the commit leaves the
// transaction uncommitted, so nothing of the save remains.
void saveConfiguration(db::Connection &c, const QList<QVariant> &storedValues, const Recordset &read)
{
    const QVector<SettingDef> &settings = configSettings();
    // Values carry no column name, so a list of another length could not be paired with the
    // columns; it is refused before the transaction begins.
    if (storedValues.size() != settings.size())
        throw db::Error(QStringLiteral("The configuration has %1 settings, not %2.").arg(settings.size()).arg(storedValues.size()));
    // The three lists grow together, one entry per setting, so the nth mark and the nth "column =
    // ?" both belong to the nth value.
    QStringList columns, marks, sets;
    for (const SettingDef &s : settings) {
        columns << s.column;
        marks << QStringLiteral("?");
        sets << s.column + QStringLiteral(" = ?");
    }
    QVariantList params(storedValues.begin(), storedValues.end());
    db::Transaction t(c);
    // Made inside the transaction and before any write, so that the row is compared as it was
    // before this save touches it.
    db::checkOnlyRowAsRead(c, QStringLiteral("AppConfig"), read);
    // An index of 0 or more means a failure; the exception carries it, so the caller can tell
    // which setting was refused.
    if (const AccountCheck accounts = checkAccounts(c, storedValues); accounts.index >= 0)
        throw SettingRefused(accounts);
    // Both statements have one mark per setting in the same order, so the same parameters serve
    // either. The update has no WHERE clause and sets every row of the table.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM AppConfig"), {}, 0).toLongLong() == 0)
        c.exec(QStringLiteral("INSERT INTO AppConfig (%1) VALUES (%2)").arg(columns.join(QStringLiteral(", ")),
                                                                           marks.join(QStringLiteral(", "))),
               params);
    else
        c.exec(QStringLiteral("UPDATE AppConfig SET %1").arg(sets.join(QStringLiteral(", "))), params);
    t.commit();
}

// The text is tested as given, without trimming, and an empty one passes. Letters outside A to Z,
// accented ones included, are refused.
bool isBackupName(const QString &text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9 ._-]{0,20}$"));
    return name.match(text).hasMatch();
}

} // namespace admin
