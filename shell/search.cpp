/*
 * Builds the SQL and the column layout of each pick list and hands them to picklist::show(), whose
 * result goes back to the caller unchanged. The search functions start from request(), which sets
 * the common size and options, add their statement and columns, and name the key, search and
 * display fields through fields(). Values from the caller travel as bound parameters, never as SQL
 * text. Since the placeholders are positional, each condition must append its values to the
 * parameters in the same order as its marks appear in the statement.
 */
#include "search.h"

#include "database/cardnumbers.h"

namespace {

// " AND column IN (?, ?, ...)" for a non-empty list, its values appended to params.
template <typename T>
QString inList(const QString &column, const QList<T> &values, QVariantList &params)
{
    // An empty list adds neither SQL nor parameters, so it means no restriction; an empty IN ()
    // would be a syntax error in many databases.
    if (values.isEmpty())
        return {};
    QStringList marks;
    for (const T &v : values) {
        marks << QStringLiteral("?");
        params << QVariant::fromValue(v);
    }
    // For ParentAccount and the values 3 and 7 this gives " AND ParentAccount IN (?, ?)", with 3
    // and 7 added to params.
    return QStringLiteral(" AND %1 IN (%2)").arg(column, marks.join(QStringLiteral(", ")));
}

// Gives the values the same trimming and upper case that the SQL applies to the column they are
// compared with.
QStringList upper(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << t.trimmed().toUpper();
    return out;
}

picklist::Request request(const QString &caption, int fontSize)
{
    picklist::Request r;
    r.caption = caption;
    r.listHeight = 10500;
    r.listWidth = 14750;
    r.fontSize = fontSize;
    r.wildcard = 2;
    return r;
}

// The names are those of the result columns, so a computed column goes by its alias, as Guest_Name
// does. The search field may differ from the one displayed.
void fields(picklist::Request &r, const QString &key, const QString &search, const QString &display)
{
    r.keyField = key;
    r.searchField = search;
    r.displayField = display;
}

// Nature, types and parents of the account lists; natures compare without letter case.
QString accountConditions(int nature, const QStringList &types, const QList<qint64> &parents, bool excludeReadOnly,
                          QVariantList &params)
{
    // Opens the WHERE itself, so it must follow directly after the FROM clause, and later
    // conditions begin with AND.
    QString sql = QStringLiteral(" WHERE Discontinue = 0 AND UPPER(TRIM(AccountNature)) = ?");
    // Any nature other than 1 selects the detail accounts.
    params << (nature == 1 ? QStringLiteral("GENERAL") : QStringLiteral("DETAIL"));
    sql += inList(QStringLiteral("UPPER(TRIM(AccountType))"), upper(types), params);
    // This condition binds no value, so it can stand between the two lists without shifting their
    // parameters. With two types and one parent the order is nature, type, type, parent.
    if (excludeReadOnly)
        sql += QStringLiteral(" AND ReadOnly = 0");
    sql += inList(QStringLiteral("ParentAccount"), parents, params);
    return sql;
}

} // namespace

picklist::Result AccountNoSearch(int nature, const QStringList &accountTypes, bool excludeReadOnly,
                                 const QList<qint64> &parentAccounts, QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Account No Search List ..."), 16);
    // accountConditions() fills r.params through its reference while it returns the text, which
    // keeps marks and values together.
    r.sql = QStringLiteral("SELECT AccountNo, AccountTitle, AccountType FROM Accounts")
          + accountConditions(nature, accountTypes, parentAccounts, excludeReadOnly, r.params);
    r.columns = {{QStringLiteral("AccountNo"), 2000}, {QStringLiteral("AccountTitle"), 9200},
                 {QStringLiteral("AccountType"), 2500}};
    fields(r, QStringLiteral("AccountNo"), QStringLiteral("AccountNo"), QStringLiteral("AccountNo"));
    return picklist::show(r, parent);
}

picklist::Result AccountTitleSearch(int nature, const QStringList &accountTypes, bool,
                                    const QList<qint64> &parentAccounts, QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Account No Search List ..."), 16);
    // An account without a cell number shows 0300; without a telephone, nothing after the comma.
    r.sql = QStringLiteral("SELECT AccountTitle, AccountNo, COALESCE(CellNo, '0300') || ', ' || COALESCE(Phone, '') "
                           "AS Contact_No, AccountType FROM Accounts")
          + accountConditions(nature, accountTypes, parentAccounts, false, r.params);
    r.columns = {{QStringLiteral("AccountTitle"), 6600}, {QStringLiteral("AccountNo"), 1500},
                 {QStringLiteral("Contact_No"), 3600}, {QStringLiteral("AccountType"), 2000}};
    // The user searches by title, but the key is still the account number, so a pick from either
    // account list yields the same key.
    fields(r, QStringLiteral("AccountNo"), QStringLiteral("AccountTitle"), QStringLiteral("AccountTitle"));
    return picklist::show(r, parent);
}

picklist::Result ItemCodeSearch(std::optional<int> itemType, QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Items Codes Search List ..."), 16);
    // The condition 0=0 is always true; it lets every optional condition start with AND.
    r.sql = QStringLiteral("SELECT ItemCode, ItemName, GroupName, ItemID FROM vw_Items WHERE 0=0");
    // Tests whether a type was given, not its value, so type 0 filters like any other number.
    if (itemType) {
        r.sql += QStringLiteral(" AND Type = ?");
        r.params << *itemType;
    }
    // SRate is not selected by this list, so its column is left out.
    r.columns = {{QStringLiteral("ItemCode"), 2000}, {QStringLiteral("ItemName"), 6000}, {QStringLiteral("SRate"), 1100},
                 {QStringLiteral("GroupName"), 4500}, {QStringLiteral("ItemID"), 0}};
    // The key here is ItemCode, while ItemNameSearch() returns ItemID; a caller cannot swap the
    // two lists without changing how it uses the key.
    fields(r, QStringLiteral("ItemCode"), QStringLiteral("ItemCode"), QStringLiteral("ItemCode"));
    return picklist::show(r, parent);
}

picklist::Result ItemNameSearch(std::optional<int> itemType, const QList<qint64> &groups, QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Items Name Search List ..."), 16);
    r.sql = QStringLiteral("SELECT ItemName, ItemCode, SRate, GroupName, ItemID FROM vw_Items WHERE 0=0");
    if (itemType) {
        r.sql += QStringLiteral(" AND Type = ?");
        r.params << *itemType;
    }
    // Must come after the type condition, whose value is already in r.params: type 2 with groups 5
    // and 9 binds 2, 5, 9.
    r.sql += inList(QStringLiteral("GroupID"), groups, r.params);
    r.columns = {{QStringLiteral("ItemName"), 6000}, {QStringLiteral("ItemCode"), 1300}, {QStringLiteral("SRate"), 1100},
                 {QStringLiteral("GroupName"), 5500}, {QStringLiteral("ItemID"), 0}};
    // ItemID has to stay in the SELECT although its column has width 0, because it is the key of
    // the pick.
    fields(r, QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ItemName"));
    return picklist::show(r, parent);
}

picklist::Result RoomSearch(bool includeOccupied, QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Rooms Name Search List ..."), 16);
    // The optional condition below names Room.RoomID in full, so this table must keep its name and
    // get no alias.
    r.sql = QStringLiteral("SELECT RoomName, RoomCode, Rent, RoomID FROM Room WHERE Discontinue=0");
    // NOT EXISTS, not NOT IN: a check-in without a room must not hide every room.
    if (!includeOccupied)
        r.sql += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM Voucher v WHERE v.RoomID = Room.RoomID "
                                "AND v.VoucherKind = 'CI' AND v.CheckOutDate IS NULL)");
    r.columns = {{QStringLiteral("RoomName"), 7500}, {QStringLiteral("RoomCode"), 2500}, {QStringLiteral("Rent"), 2500},
                 {QStringLiteral("RoomID"), 0}};
    fields(r, QStringLiteral("RoomID"), QStringLiteral("RoomName"), QStringLiteral("RoomName"));
    return picklist::show(r, parent);
}

picklist::Result ReceiptTypeSearch(QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Receipt Types Search List ..."), 16);
    r.sql = QStringLiteral("SELECT RTypeName, RTypeCode, RAccountNo, RTypeID FROM ReceiptType WHERE Discontinue=0");
    r.columns = {{QStringLiteral("RTypeName"), 7500}, {QStringLiteral("RTypeCode"), 2500},
                 {QStringLiteral("RAccountNo"), 2500}, {QStringLiteral("RTypeID"), 0}};
    // The pick carries RTypeID and the name; RAccountNo is a column of the list but neither key
    // nor display text.
    fields(r, QStringLiteral("RTypeID"), QStringLiteral("RTypeName"), QStringLiteral("RTypeName"));
    return picklist::show(r, parent);
}

picklist::Result GuestSearch(QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Guests Information Search List ..."), 10);
    // Every part may be NULL; a NULL part must not blank the name, the contact or the search text.
    r.sql = QStringLiteral(
        "SELECT COALESCE(GuestName, '') || ' - ' || COALESCE(FatherName, '') AS Guest_Name, NIC, "
        "COALESCE(CellNo, '') || ' ' || COALESCE(Phone, '') AS Contact_No, Address, "
        "COALESCE(GuestName, '') || ' ' || COALESCE(FatherName, '') || ' ' || COALESCE(NIC, '') || ' ' || "
        "COALESCE(CellNo, '') || ' ' || COALESCE(Phone, '') || ' ' || COALESCE(Address, '') AS Search, GuestID "
        "FROM Guest WHERE 0=0");
    r.columns = {{QStringLiteral("Guest_Name"), 4500}, {QStringLiteral("NIC"), 1700}, {QStringLiteral("Contact_No"), 1500},
                 {QStringLiteral("Address"), 6300}, {QStringLiteral("Search"), 0}, {QStringLiteral("GuestID"), 0}};
    // Typed text is compared with the joined Search column, so a name, a phone number or part of
    // an address can all find the guest, while the pick displays Guest_Name. A guest "Ali" without
    // a father's name displays as "Ali - ".
    fields(r, QStringLiteral("GuestID"), QStringLiteral("Search"), QStringLiteral("Guest_Name"));
    // A card number typed in any of its forms is looked for in the form it is stored in.
    r.typedAs = cardnumbers::normal;
    return picklist::show(r, parent);
}

picklist::Result NetworkSearch(QWidget *parent)
{
    picklist::Request r = request(QStringLiteral("Network Search List ..."), 0);   // keeps the last list's size
    // DISTINCT gives one line for a network that occurs in several rows.
    r.sql = QStringLiteral("SELECT DISTINCT Network FROM MobileSeries");
    r.columns = {{QStringLiteral("Network"), 6000}};
    // The list has a single column, so the network's name is key, search text and display text at
    // once.
    fields(r, QStringLiteral("Network"), QStringLiteral("Network"), QStringLiteral("Network"));
    return picklist::show(r, parent);
}
