#pragma once
// The rows the voucher tests build on: the seeded session and cash account 110001, two income
// accounts a line may use, and accounts a line may not use (discontinued, a heading).
#include "records.h"
#include "testdb.h"

#include "config.h"
#include "db.h"
#include "documents.h"
#include "vouchers.h"

namespace voucherfx {

inline void accounts()
{
    testsupport::useCurrentSession();
    gCash = 110001;
    testsupport::addAccount(110002, QStringLiteral("Rent Received"), 110000);
    testsupport::addAccount(110003, QStringLiteral("Service Charges"), 110000);
    testsupport::addAccount(110004, QStringLiteral("Laundry"), 110000);
    testsupport::addAccount(testsupport::Account{.no = 110005, .title = QStringLiteral("Old Till"), .parent = 110000,
                                                 .discontinue = true});
    testsupport::addAccount(testsupport::Account{.no = 110010, .title = QStringLiteral("Sundries"), .parent = 110000,
                                                 .nature = QStringLiteral("General"), .level = 2});
}

inline vouchers::Line line(qint64 account, const QString &amount, const QString &side = {}, const QString &remarks = {})
{
    return {account, {}, Decimal::leading(amount), side, remarks};
}

// A voucher saved through the store as a window saves it; returns its key.
inline qint64 save(vouchers::Kind kind, const QList<vouchers::Line> &lines, const QDate &date, const QString &remarks = QStringLiteral("R"),
                   bool perLine = false, qint32 session = 0)
{
    const testdb::FixtureWrite fixture;
    db::Connection &c = gConnection();
    vouchers::Entry e;
    e.date = date;
    e.number = QStringLiteral("1");
    e.lines = lines;
    docs::DocumentStore store(c, session ? session : gSessionID, 1);
    return store.save(vouchers::document(kind, e, remarks, gCash, perLine, QStringLiteral("1"))).voucherId;
}

// "110002 Cr 1200 remark" for each stored line of a voucher, in the order written.
inline QStringList stored(qint64 voucherId)
{
    const Recordset l = gConnection().query(QStringLiteral("SELECT AccountNo, DrOrCr, Amount, Remarks FROM VoucherDetails "
                                                           "WHERE VoucherID = ? ORDER BY VoucherDetailID"),
                                            {voucherId});
    QStringList out;
    for (int r = 0; r < l.rowCount(); ++r)
        out << QStringLiteral("%1 %2 %3 %4").arg(l.integer(r, QStringLiteral("AccountNo")))
                   .arg(l.text(r, QStringLiteral("DrOrCr")), l.decimal(r, QStringLiteral("Amount")).toString(),
                        l.text(r, QStringLiteral("Remarks")))
                   .trimmed();
    return out;
}

} // namespace voucherfx
