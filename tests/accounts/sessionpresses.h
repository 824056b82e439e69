#pragma once
// The year's end a desk works in, and another desk's presses in the sessions window as that
// window's code runs them: Delete (the session held, what refers to it judged, then deleted),
// Save of new days, and Make Current of the session before (the way back).
#include "accounts/sessions.h"
#include "config.h"
#include "core/clock.h"
#include "db.h"
#include "formhelpers.h"
#include "core/recordset.h"
#include "records.h"
#include "testdb.h"

#include <QDateTime>

namespace sessionfx {

struct Year {
    qint32 before = 0, later = 0;
};

inline QDateTime midnight(const QDate &d) { return QDateTime(d, QTime(0, 0)); }

// 2026 current, then 2027 made current and this desk logged on into it on 4 January 2027.
// `leftByTheWayBack`: another desk has since made 2026 current again, so 2027 holds nothing.
inline Year deskInTheLaterSession(bool leftByTheWayBack)
{
    Year y;
    const testdb::FixtureWrite fixture;
    db::Connection &c = gConnection();
    y.before = testsupport::currentSession();
    y.later = testsupport::addSession(2, QStringLiteral("2027"));
    c.exec(QStringLiteral("UPDATE SessionInfo SET SessionTitle = '2026', SessionFrom = ?, SessionTo = ? WHERE SessionID = ?"),
           {midnight(QDate(2026, 1, 1)), midnight(QDate(2026, 12, 31)), y.before});
    c.exec(QStringLiteral("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?"),
           {midnight(QDate(2027, 1, 1)), midnight(QDate(2027, 12, 31)), y.later});
    db::setClock(QDateTime(QDate(2027, 1, 4), QTime(9, 0)));
    sessions::makeCurrent(c, y.later);
    LoadConfiguration();
    if (leftByTheWayBack)
        sessions::makeCurrent(*testdb::second(), y.before);
    return y;
}

// The days the other desk gives the later session: they end before today.
inline const QDate kShortenedTo(2027, 1, 3);

// The other desk's press on the later session: "delete", "days" (its last day brought to
// kShortenedTo) or "way back" (the session before made current again).
inline void press(db::Connection &desk, const QString &which, const Year &y)
{
    const QString table = QStringLiteral("SessionInfo"), key = QStringLiteral("SessionID");
    db::Transaction t(desk);
    if (which == QLatin1String("way back")) {
        sessions::makeCurrent(desk, y.before);
    } else {
        desk.lockForTransaction(table);
        db::holdRow(desk, table, key, y.later);
        if (which == QLatin1String("delete")) {
            refuseDependentRecords(desk, table, key, QString::number(y.later));
            desk.exec(QStringLiteral("DELETE FROM SessionInfo WHERE SessionID = ?"), {y.later});
        } else {
            sessions::refuseDays(desk, y.later, {QDate(2027, 1, 1), kShortenedTo});
            desk.exec(QStringLiteral("UPDATE SessionInfo SET SessionFrom = ?, SessionTo = ? WHERE SessionID = ?"),
                      {midnight(QDate(2027, 1, 1)), midnight(kShortenedTo), y.later});
        }
    }
    t.commit();
}

// What the sessions must never hold, each a line: rows of a session no longer there, documents
// dated outside their session's days, and balance rows of a session the way back left (the
// session after the current one's last day, which then can't be deleted or left again).
inline QStringList faults(db::Connection &c)
{
    QStringList out;
    const auto count = [&](const QString &sql) { return c.scalar(sql, {}, 0).toLongLong(); };
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM SessionBalances WHERE SessionID NOT IN (SELECT SessionID FROM SessionInfo)")))
        out << QStringLiteral("%1 balance rows of a deleted session").arg(n);
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM Voucher WHERE SessionID NOT IN (SELECT SessionID FROM SessionInfo)")))
        out << QStringLiteral("%1 documents of a deleted session").arg(n);
    const Recordset dated = c.query(QStringLiteral("SELECT v.VoucherNo, v.VoucherDate, s.SessionFrom, s.SessionTo FROM Voucher v, "
                                                   "SessionInfo s WHERE s.SessionID = v.SessionID AND s.SessionTo IS NOT NULL"));
    for (int r = 0; r < dated.rowCount(); ++r) {
        const QDate day = dated.date(r, QStringLiteral("VoucherDate"));
        if (day < dated.date(r, QStringLiteral("SessionFrom")) || day > dated.date(r, QStringLiteral("SessionTo")))
            out << QStringLiteral("%1 outside its session's days").arg(dated.text(r, QStringLiteral("VoucherNo")));
    }
    if (const qint64 n = count(QStringLiteral("SELECT COUNT(*) FROM SessionBalances b, SessionInfo s, SessionInfo n "
                                              "WHERE s.SessionID = b.SessionID AND n.CurrentSession = 1 AND n.SessionTo < s.SessionFrom")))
        out << QStringLiteral("%1 balance rows of a session the way back left").arg(n);
    return out;
}

} // namespace sessionfx
