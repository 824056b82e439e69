/*
 * Generates a hotel's books of several years and writes them through RowWriter in multi-row
 * INSERTs. fill() works in dependent steps: sessions and chart of accounts, rooms and items,
 * guests, then documents with their ledger lines, which pick accounts, rooms and guests by
 * arithmetic on the numbers given out earlier. Keys are assigned here for most tables, so the
 * identity sequences are moved on afterwards, and the account day totals are rebuilt last from the
 * finished lines.
 */
#include "datagen.h"

#include "database/accountdays.h"
#include "db.h"
#include "schema.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <cmath>

namespace benchdata {

Volume Volume::scaled(double f) const
{
    auto s = [f](int n) { return std::max(1, int(std::lround(n * f))); };
    Volume v = *this;
    v.rooms = s(rooms);
    v.documents = s(documents);
    v.lines = s(lines);
    v.guests = s(guests);
    v.accounts = std::max(20, s(accounts));
    v.items = s(items);
    return v;
}

namespace {

// Collects rows of one table and writes them as multi-row INSERTs.
class RowWriter {
public:
    RowWriter(db::Connection &c, QString table, QStringList columns, int rowsPerStatement = 20)
        : m_c(c), m_table(std::move(table)), m_columns(std::move(columns)), m_batch(rowsPerStatement) {}
    // Does not write what is still buffered: call flush() before the transaction commits, or the
    // last partial batch is lost.
    ~RowWriter() = default;

    void add(const QVariantList &row)
    {
        // Checks the number of values only; their order must follow the column list by hand.
        Q_ASSERT(row.size() == m_columns.size());
        m_values += row;
        if (++m_rows == m_batch)
            flush();
    }

    void flush()
    {
        if (m_rows == 0)
            return;
        // Builds one group of placeholders per row: three columns and two rows give
        // (?,?,?),(?,?,?), bound from m_values in the order the rows were added.
        const QString one = QLatin1Char('(') + QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) + QLatin1Char(')');
        QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(QLatin1Char(',')));
        sql += QStringList(m_rows, one).join(QLatin1Char(','));
        m_c.exec(sql, m_values);
        m_values.clear();
        m_rows = 0;
    }

private:
    db::Connection &m_c;
    QString m_table;
    QStringList m_columns;
    int m_batch;
    int m_rows = 0;
    QVariantList m_values;
};

// Integer arithmetic keeps the amount exact: 150005 becomes 1500.05. Expects zero or more, since a
// negative remainder would spoil the padding.
QString money(qint64 units)   // units of 0.01
{
    return QString::number(units / 100) + QLatin1Char('.') + QStringLiteral("%1").arg(units % 100, 2, 10, QLatin1Char('0'));
}

// Gives 0 for an empty table, so that numbering from the result plus one starts at 1.
qint64 maxKey(db::Connection &c, const QString &table, const QString &key)
{
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(key, table)).toLongLong();
}

// Explicit keys leave PostgreSQL's identity sequences behind; move them past the rows.
void syncIdentity(db::Connection &c, const QString &table, const QString &key)
{
    if (c.isSQLite())
        return;
    // MAX is null on an empty table and a sequence cannot be set to 0, hence GREATEST with 1. The
    // column name is matched literally by pg_get_serial_sequence, while PostgreSQL folds unquoted
    // names to lower case, hence toLower.
    c.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), GREATEST(MAX(%2), 1)) FROM %1")
                 .arg(table.toLower(), key.toLower()));
}

} // namespace

FillResult fill(db::Connection &c, const Volume &v, quint32 seed)
{
    if (!schema::isInitialised(c))
        schema::create(c);
    // The seed fixes the random draws, but the years follow today's date, so the same seed gives
    // shifted dates in another year.
    QRandomGenerator rng(seed);
    FillResult r;
    // Generated data is thrown away after the run: no need to wait for the disk.
    if (c.isSQLite())
        c.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    const int thisYear = QDate::currentDate().year();
    // Counts the current year: 5 years in a run in 2030 cover 2026 to 2030.
    const int firstYear = thisYear - v.years + 1;

    // Sessions: one per year, the seeded current session being this year.
    QList<int> sessions;
    // Rooms may already exist; the generated ones take room0 + 1 to room0 + v.rooms, the range the
    // documents draw from.
    const qint64 room0 = maxKey(c, QStringLiteral("Room"), QStringLiteral("RoomID"));
    {
        db::Transaction tx(c);
        for (int y = firstYear; y < thisYear; ++y)
            sessions << int(c.insertReturning(
                QStringLiteral("INSERT INTO SessionInfo (SessionCode, SessionTitle, Remarks, Discontinue, CurrentSession, SessionFrom, SessionTo) "
                               "VALUES (?, ?, '', 0, 0, ?, ?)"),
                {y - firstYear + 2, QStringLiteral("%1 - %2").arg(y).arg(y + 1), QDate(y, 1, 1), QDate(y, 12, 31)},
                QStringLiteral("SessionID")));
        // Must be appended last: the list is in year order, and the documents find their session
        // at index year minus firstYear.
        sessions << c.scalar(QStringLiteral("SELECT MIN(SessionID) FROM SessionInfo WHERE CurrentSession = 1")).toInt();

        // Chart: headings for parties, income and expenses, then posting accounts up to the volume.
        const int existing = c.scalar(QStringLiteral("SELECT count(*) FROM Accounts")).toInt();
        RowWriter acc(c, QStringLiteral("Accounts"),
                      {"AccountNo", "AccountTitle", "AccountType", "AccountNature", "ParentAccount", "AccountLevel",
                       "ReadOnly", "Discontinue", "ThroughSystemOnly", "CellNo"});
        const struct { int no; const char *title; const char *type; int parent; } heads[] = {
            {130000, "Customers", "ASSETS", 100000}, {210000, "Suppliers", "LIABILITIES", 200000},
            {410000, "Hotel Income", "REVENUES", 400000}, {510000, "Operating Expenses", "EXPENSES", 500000}};
        for (const auto &h : heads)
            acc.add({h.no, QString::fromLatin1(h.title), QString::fromLatin1(h.type), QStringLiteral("General"), h.parent, 2, 1, 0, 0, QVariant()});
        // What remains of the wanted number after the existing accounts and the four headings.
        // With 500 wanted and 20 existing it is 476: 3 incomes, 47 expenses, 95 suppliers and 331
        // customers. The lower limits of 1 can push the total above a small volume.
        int detail = v.accounts - existing - 4;
        const int incomes = 3, expenses = std::max(1, detail / 10), suppliers = std::max(1, detail / 5);
        const int customers = std::max(1, detail - incomes - expenses - suppliers);
        // Numbers accounts without gaps from heading + 1. The AppConfig row and the document loop
        // rely on that when they name 410001 or draw a customer from 130001 upwards. Party
        // accounts also get the ReadOnly and ThroughSystemOnly marks and a cell number.
        auto addDetail = [&](int heading, int n, const char *type, const QString &stem, bool party) {
            for (int i = 1; i <= n; ++i)
                acc.add({heading + i, QStringLiteral("%1 %2").arg(stem).arg(i), QString::fromLatin1(type), QStringLiteral("Detail"),
                         heading, 3, party ? 1 : 0, 0, party ? 1 : 0,
                         party ? QVariant(QStringLiteral("0300%1").arg(1000000 + i)) : QVariant()});
        };
        addDetail(410000, incomes, "REVENUES", QStringLiteral("Income"), false);     // 410001 sales, 410002 rooms, 410003 misc
        addDetail(510000, expenses, "EXPENSES", QStringLiteral("Expense"), false);   // 510001 purchases
        addDetail(210000, suppliers, "LIABILITIES", QStringLiteral("Supplier"), true);
        addDetail(130000, customers, "ASSETS", QStringLiteral("Customer"), true);
        // The count below would miss the rows still buffered.
        acc.flush();
        r.accounts = c.scalar(QStringLiteral("SELECT count(*) FROM Accounts")).toLongLong();
        // These numbers must agree with the accounts numbered above and with those the documents
        // post to.
        c.exec(QStringLiteral("INSERT INTO AppConfig (Cash, CustomerParentAccount, SupplierParentAccount, PurchaseAccount, SaleAccount, "
                              "RoomIncomeAccount, MiscIncomeAccount) VALUES (110001, 130000, 210000, 510001, 410001, 410002, 410003)"));
        for (int s : sessions)
            schema::sp_InsertIntoSessionBalances(c, s);

        // Rooms, item groups, items.
        RowWriter rooms(c, QStringLiteral("Room"), {"RoomID", "RoomCode", "RoomName", "Rent", "Discontinue"});
        // Twenty rooms to a floor: room 1 is named 101, room 20 is 120 and room 21 is 201. Rents
        // run through four steps from 1500.00 to 3000.00.
        for (int i = 1; i <= v.rooms; ++i)
            rooms.add({room0 + i, i, QString::number(100 * (1 + (i - 1) / 20) + (i - 1) % 20 + 1), money(150000 + 50000 * (i % 4)), 0});
        rooms.flush();
        r.rooms = v.rooms;
        RowWriter groups(c, QStringLiteral("Groups"), {"GroupID", "GroupCode", "GroupName", "Discontinue", "Type"});
        for (int g = 1; g <= 20; ++g)
            groups.add({g, g, QStringLiteral("Group %1").arg(g), 0, 1});
        groups.flush();
        RowWriter items(c, QStringLiteral("Items"), {"ItemID", "ItemCode", "ItemName", "GroupID", "PRate", "SRate", "Discontinue"});
        // Item ids count from 1, as do those of groups and guests, so rows already in these tables
        // would share ids with the new ones. GroupID stays within the 20 groups just written. Item
        // 1 has PRate 10.10 and SRate 15.15.
        for (int i = 1; i <= v.items; ++i)
            items.add({i, i, QStringLiteral("Item %1").arg(i), 1 + i % 20, money(1000 + i % 500 * 10), money(1500 + i % 500 * 15), 0});
        items.flush();
        r.items = v.items;
        tx.commit();
    }

    // Guests.
    {
        db::Transaction tx(c);
        RowWriter g(c, QStringLiteral("Guest"), {"GuestID", "GuestName", "FatherName", "NIC", "CellNo", "Phone", "Nationality",
                                                 "Address", "CompanyName", "DOB"});
        // The remainders keep the birth date valid: the month is 1 to 12 and the day never passes
        // 28.
        for (int i = 1; i <= v.guests; ++i)
            g.add({i, QStringLiteral("Guest %1").arg(i), QStringLiteral("Father %1").arg(i),
                   QStringLiteral("%1-%2-%3").arg(10000 + i % 90000).arg(1000000 + i).arg(i % 10),
                   QStringLiteral("03%1").arg(100000000 + i), QString(), QStringLiteral("Pakistani"),
                   QStringLiteral("Street %1").arg(i % 700), QStringLiteral("P.v.t"), QDate(1950 + i % 50, 1 + i % 12, 1 + i % 28)});
        g.flush();
        r.guests = v.guests;
        tx.commit();
    }

    // Documents: a repeating mix of 20 (3 check-ins, 3 advances, 3 check-outs, 5 services
    // invoices, 2 purchases, 2 cash receipts, 2 journal vouchers); invoices carry item lines so
    // that the lines come to about five per document.
    static const char *const mix[20] = {"CI", "CS", "SI", "CI", "CO", "SI", "CS", "PI", "CR", "CI",
                                        "SI", "CO", "JV", "CS", "SI", "PI", "CO", "CR", "SI", "JV"};
    // Gives 30 lines per round of 20 documents, matching the post() calls below; change both
    // together.
    const int fixedLines = 0 * 3 + 2 * 3 + 4 * 3 + 2 * 2 + 4 * 2;      // without the invoices' item lines
    // The 7 is the number of invoices in a round, each with one balancing line besides its items.
    // At five lines per document: 100 - 30 - 7 = 63, so 9 item lines per invoice, and 30 + 7 * 10
    // gives the 100 again. The clamp keeps at least one item line and at most 40, so extreme
    // volumes miss the aimed count.
    const int itemLines = std::clamp(int(std::lround((double(v.lines) / v.documents * 20 - fixedLines - 7) / 7)), 1, 40);
    // Counted from the table because the chart code may have raised the numbers to 1. They serve
    // as the width of the unbroken ranges starting at 130001 and 210001.
    const int customers = c.scalar(QStringLiteral("SELECT count(*) FROM Accounts WHERE ParentAccount = 130000")).toInt();
    const int suppliers = c.scalar(QStringLiteral("SELECT count(*) FROM Accounts WHERE ParentAccount = 210000")).toInt();
    const qint64 v0 = maxKey(c, QStringLiteral("Voucher"), QStringLiteral("VoucherID"));
    qint64 line = maxKey(c, QStringLiteral("VoucherDetails"), QStringLiteral("VoucherDetailID"));
    const QDateTime start(QDate(firstYear, 1, 1), QTime(8, 0));
    // Reaches the last evening of this year, so some documents are normally dated after today.
    const qint64 span = start.secsTo(QDateTime(QDate(thisYear, 12, 31), QTime(20, 0)));
    // Last number used, keyed by kind and session id together, so that each kind starts again at 1
    // in every session.
    QHash<QString, int> numbers;
    QList<qint64> openStays;   // check-ins of the current window, closed by later check-outs

    // The vw.add call below lists its values in exactly this order; a column added here needs its
    // value at the same place there.
    const QStringList voucherCols{"VoucherID", "VoucherNo", "VoucherDate", "SessionID", "Remarks", "LoginID", "BankAccountID",
                                  "GuestID", "RoomID", "RoomRent", "MOP", "NoOfPerson", "CheckOutDate", "TotalAmount",
                                  "Discount", "NetAmount", "Amount", "RTypeID", "RefVNo"};
    const QStringList lineCols{"VoucherDetailID", "VoucherID", "AccountNo", "Amount", "DrOrCr", "Remarks", "ItemID", "Qty", "Rate"};
    const int perTransaction = 20000;
    for (int first = 0; first < v.documents; first += perTransaction) {
        db::Transaction tx(c);
        // The two writers flush on their own counts, so lines can reach the database before the
        // voucher they belong to; both are in the same transaction.
        RowWriter vw(c, QStringLiteral("Voucher"), voucherCols, 10);
        RowWriter lw(c, QStringLiteral("VoucherDetails"), lineCols, 16);
        const int last = std::min(v.documents, first + perTransaction);
        for (int i = first; i < last; ++i) {
            const qint64 id = v0 + i + 1;
            const QString kind = QString::fromLatin1(mix[i % 20]);
            // Spreads the documents evenly, so dates rise with VoucherID. The product is computed
            // in 64 bits because span is a qint64; about 158 million seconds times 200,000 would
            // overflow an int.
            const QDateTime when = start.addSecs(span * i / v.documents);
            const int yearIndex = std::clamp(when.date().year() - firstYear, 0, int(sessions.size()) - 1);
            const int sessionId = sessions.at(yearIndex);
            const QString no = kind + QLatin1Char('-') + QString::number(++numbers[kind + QString::number(sessionId)]);
            // Drawn for every document, used or not. Adding, removing or reordering a draw changes
            // all the data after it for the same seed.
            const int guest = 1 + int(rng.bounded(v.guests));
            const int room = int(room0) + 1 + int(rng.bounded(v.rooms));
            const int party = 130001 + int(rng.bounded(customers));
            // Refers to the latest check-in of the same session. value() returns 0 without adding
            // an entry when there is none yet, and the result is then CI-1.
            const QString stay = QStringLiteral("CI-%1").arg(std::max(1, numbers.value(QStringLiteral("CI") + QString::number(sessionId))));
            // Check-ins and check-outs keep the time of day; other kinds store the date alone.
            const bool dated = kind == QLatin1String("CI") || kind == QLatin1String("CO");
            const QVariant date = dated ? QVariant(when) : QVariant(when.date());
            // Adds one ledger line to the current document. The default item is an invalid
            // QVariant, which means no item: ItemID is then a typed null and quantity and rate are
            // 0.
            auto post = [&](int account, qint64 cents, const char *side, const QVariant &item = {}, int qty = 0, qint64 rate = 0) {
                lw.add({++line, id, account, money(cents), QString::fromLatin1(side), no,
                        item.isValid() ? item : QVariant(QMetaType::fromType<int>()),
                        item.isValid() ? QVariant(qty) : QVariant(0), item.isValid() ? QVariant(money(rate)) : QVariant(0)});
            };
            qint64 total = 0;
            QVariant checkOut, refNo;
            int bank = party;
            if (kind == QLatin1String("CI")) {
                // Holds the newest v.rooms check-ins, so its first entry is the oldest stay left
                // open at the end.
                openStays << id;
                if (openStays.size() > v.rooms)
                    openStays.removeFirst();
            } else if (kind == QLatin1String("CS")) {
                // Amounts are in hundredths: 1000.00 to 1990.00 in steps of 10.00.
                total = 100000 + 1000 * rng.bounded(100);
                post(110001, total, "Dr");
                post(120001, total, "Cr");
                refNo = stay;
            } else if (kind == QLatin1String("CO")) {
                // Room charges and services are posted as two balanced pairs, so the income
                // accounts are credited separately.
                const qint64 roomCharges = 300000, services = 50000 + 1000 * rng.bounded(100);
                total = roomCharges + services;
                post(410002, roomCharges, "Cr");
                post(120001, roomCharges, "Dr");
                post(410001, services, "Cr");
                post(120001, services, "Dr");
                checkOut = when.addDays(-2);
                refNo = stay;
            } else if (kind == QLatin1String("SI") || kind == QLatin1String("PI")) {
                const bool sale = kind == QLatin1String("SI");
                if (!sale)
                    bank = 210001 + int(rng.bounded(suppliers));
                for (int k = 0; k < itemLines; ++k) {
                    const int item = 1 + int(rng.bounded(v.items));
                    const int qty = 1 + int(rng.bounded(5));
                    // The same formula as SRate in the item rows, which saves a lookup: item 7
                    // costs 16.05, and 3 of them add 48.15 to the total.
                    const qint64 rate = 1500 + (item % 500) * 15;
                    total += qty * rate;
                    post(sale ? 410001 : 510001, qty * rate, sale ? "Cr" : "Dr", item, qty, rate);
                }
                // One line for the sum of the items on the opposite side balances the invoice.
                post(bank, total, sale ? "Dr" : "Cr");
                if (sale)
                    refNo = stay;
            } else if (kind == QLatin1String("CR")) {
                total = 50000 + 1000 * rng.bounded(500);
                post(110001, total, "Dr");
                post(party, total, "Cr");
                // 0 stands for no account and is written as null in BankAccountID.
                bank = 0;
            } else {   // JV
                total = 20000 + 1000 * rng.bounded(500);
                const int expense = 510001 + int(rng.bounded(2));
                post(expense, total, "Dr");
                // Half goes through cash and is matched by a second expense line. A total of
                // 210.00 gives debits of 210.00 + 105.00 and credits of 105.00 + 210.00. Totals
                // are multiples of 1000 units, so the halves are exact.
                post(110001, total / 2, "Cr");
                post(expense, total / 2, "Dr");
                post(party, total, "Cr");
                bank = 0;
            }
            const bool stayDoc = kind == QLatin1String("CI") || kind == QLatin1String("CS") || kind == QLatin1String("CO");
            vw.add({id, no, date, sessionId, QStringLiteral("%1 No. %2").arg(kind, no), 1,
                    bank ? QVariant(bank) : QVariant(QMetaType::fromType<int>()),
                    stayDoc ? QVariant(guest) : QVariant(QMetaType::fromType<int>()),
                    stayDoc ? QVariant(room) : QVariant(QMetaType::fromType<int>()),
                    stayDoc ? QVariant(money(150000)) : QVariant(QMetaType::fromType<QString>()),
                    0, stayDoc ? QVariant(2) : QVariant(QMetaType::fromType<int>()),
                    checkOut.isValid() ? checkOut : QVariant(QMetaType::fromType<QDateTime>()),
                    money(total), money(0), money(total), kind == QLatin1String("CS") ? QVariant(money(total)) : QVariant(QMetaType::fromType<QString>()),
                    kind == QLatin1String("CS") ? QVariant(1) : QVariant(QMetaType::fromType<int>()),
                    refNo.isValid() ? refNo : QVariant(QMetaType::fromType<QString>())});
        }
        // Both partial batches must go out before the commit, as the writers end with this round
        // of the loop.
        vw.flush();
        lw.flush();
        tx.commit();
    }
    // Stays older than the last hundred check-ins are closed, as check-outs would have done.
    {
        db::Transaction tx(c);
        // At full volume 30,000 check-ins are written and the newest 100 stay open. Both bounds
        // are exclusive: v0 spares vouchers that were there before, and the oldest open stay is
        // spared too.
        const qint64 keepOpenFrom = openStays.isEmpty() ? v0 + v.documents + 1 : openStays.first();
        c.exec(QStringLiteral("UPDATE Voucher SET CheckOutDate = VoucherDate WHERE VoucherKind = 'CI' AND VoucherID > ? AND VoucherID < ?"),
               {v0, keepOpenFrom});
        tx.commit();
    }
    // Covers the tables filled with explicit keys; SessionInfo is absent because the database
    // numbered its rows.
    for (const auto &[table, key] : {std::pair{"Voucher", "VoucherID"}, {"VoucherDetails", "VoucherDetailID"},
                                     {"Guest", "GuestID"}, {"Room", "RoomID"}, {"Items", "ItemID"}, {"Groups", "GroupID"}})
        syncIdentity(c, QString::fromLatin1(table), QString::fromLatin1(key));
    // The lines went in directly: their day totals are built once at the end.
    schema::rebuildAccountDays(c);
    r.documents = v.documents;
    // Counted rather than taken from the volume, since rounding and the clamp on item lines decide
    // the real number.
    r.lines = c.scalar(QStringLiteral("SELECT count(*) FROM VoucherDetails")).toLongLong();
    return r;
}

} // namespace benchdata
