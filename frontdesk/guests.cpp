/*
 * Reads, checks and writes rows of the Guest table, and provides the locking that keeps one card
 * from becoming two guests. Look-ups and locks use the form cardnumbers::normal gives, so
 * differently typed numbers meet. Within a transaction a write takes the numbers' turns with
 * holdNumbers, then calls registeredOrInserted, which returns the guest who has the number or
 * inserts a new one. For an edit of a stored guest, numberOfAnother looks for a clash before
 * updateGuest writes. The insert and the update both depend on the column order shared by
 * guestColumns() and values().
 */
#include "guests.h"

#include "db.h"
#include "database/cardnumbers.h"

namespace guests {

QDate defaultDOB() { return QDate(1980, 1, 1); }

Guest newGuest()
{
    Guest g;
    g.CellNo = QStringLiteral("03");
    g.Nationality = QStringLiteral("Pakistani");
    g.DOB = defaultDOB();
    g.PlaceIssue = QStringLiteral("Pakistan");
    g.CompanyName = QStringLiteral("P.v.t");
    return g;
}

Guest fromRow(const Recordset &rs, int row)
{
    Guest g;
    g.GuestName = rs.text(row, QStringLiteral("GuestName"));
    g.FatherName = rs.text(row, QStringLiteral("FatherName"));
    g.NIC = rs.text(row, QStringLiteral("NIC"));
    g.CellNo = rs.text(row, QStringLiteral("CellNo"));
    g.Phone = rs.text(row, QStringLiteral("Phone"));
    g.Nationality = rs.text(row, QStringLiteral("Nationality"));
    g.PassportNo = rs.text(row, QStringLiteral("PassportNo"));
    g.PlaceIssue = rs.text(row, QStringLiteral("PlaceIssue"));
    g.Address = rs.text(row, QStringLiteral("Address"));
    g.CompanyName = rs.text(row, QStringLiteral("CompanyName"));
    const QDate dob = rs.isNull(row, QStringLiteral("DOB")) ? QDate() : rs.date(row, QStringLiteral("DOB"));
    // Covers both a NULL column and a stored value that is no valid date.
    g.DOB = dob.isValid() ? dob : defaultDOB();
    g.Profession = rs.text(row, QStringLiteral("Profession"));
    return g;
}

bool nicLengthValid(const QString &text)
{
    // Both lengths count for a text that is no card: 14 typed characters are refused even if their
    // stored form has 15.
    return !cardnumbers::card(text).isEmpty() || (text.size() >= NicLength && cardnumbers::normal(text).size() == NicLength);
}

qint64 GetGuestIDByNIC(db::Connection &c, const QString &nic)
{
    // Several rows may share a number; the order makes the lowest GuestID the answer each time.
    const Recordset rs = c.query(QStringLiteral("SELECT GuestID FROM Guest WHERE NIC = ? ORDER BY GuestID"),
                                 {cardnumbers::normal(nic)});
    return rs.isEmpty() ? 0 : rs.integer(0, QStringLiteral("GuestID"));
}

qint64 GetGuestIDByNIC(const QString &nic) { return GetGuestIDByNIC(gConnection(), nic); }

void holdNumbers(db::Connection &c, const QStringList &nics)
{
    // The number's own turn, not the register's: desks registering other numbers go on. In one
    // order, so that two desks registering the same two numbers never wait for each other.
    QStringList held;
    // Normalised before sorting, so two spellings of one number become one lock and desks agree on
    // the order. Blank numbers take no turn.
    for (const QString &nic : nics)
        if (!nic.trimmed().isEmpty())
            held << cardnumbers::normal(nic);
    held.sort();
    held.removeDuplicates();
    for (const QString &nic : std::as_const(held))
        c.lockForTransaction(QStringLiteral("Guest.NIC ") + nic);
}

qint64 registeredMeanwhile(db::Connection &c, const QString &nic)
{
    if (nic.trimmed().isEmpty())
        return 0;
    // The turn comes before the look-up. Looking first could miss a guest committed by the very
    // desk this one then waits for.
    holdNumbers(c, {nic});
    return GetGuestIDByNIC(c, nic);
}

qint64 numberOfAnother(db::Connection &c, const QString &nic, qint64 guestId)
{
    if (guestId > 0) {
        // An unchanged number is settled here, before registeredMeanwhile, so saving a guest's
        // other fields takes no turn on his number.
        const QString stored = c.scalar(QStringLiteral("SELECT NIC FROM Guest WHERE GuestID = ?"), {guestId}).toString();
        if (stored == nic || stored == cardnumbers::normal(nic))
            return 0;
    }
    const qint64 found = registeredMeanwhile(c, nic);
    // For guest 12, finding 12 gives 0 and finding 30 gives 30. For a new guest guestId is 0, so
    // whoever is found counts as another.
    return found != guestId ? found : 0;
}

QString belongsToAnother(qint64 otherGuestId)
{
    return QStringLiteral("This N.I.C No. Belongs to Another Guest (Guest ID %1)...").arg(otherGuestId);
}

Recordset readGuestRow(db::Connection &c, qint64 guestId)
{
    // Zero stands for no guest, so it is answered without a query, and callers can pass a failed
    // look-up's result straight in.
    if (guestId <= 0)
        return {};
    return c.query(QStringLiteral("SELECT * FROM Guest WHERE GuestID = ?"), {guestId});
}

std::optional<Guest> readGuest(db::Connection &c, qint64 guestId)
{
    const Recordset rs = readGuestRow(c, guestId);
    if (rs.isEmpty())
        return std::nullopt;
    return fromRow(rs, 0);
}

CheckResult checkGuest(const Guest &g)
{
    auto blank = [](const QString &s) { return s.trimmed().isEmpty(); };
    if (blank(g.NIC))
        return {Field::NIC, QStringLiteral("NIC No is Missing OR Invalid...")};
    // Comes after the blank test, so an empty number is reported as missing and not as having a
    // wrong length.
    if (!nicLengthValid(g.NIC))
        return {Field::NIC, QStringLiteral("NIC No Length is Invalid...")};
    if (blank(g.GuestName))
        return {Field::GuestName, QStringLiteral("Guest Name is Missing...")};
    if (blank(g.FatherName))
        return {Field::FatherName, QStringLiteral("Guest Father Name is Missing...")};
    if (blank(g.CellNo))
        return {Field::CellNo, QStringLiteral("Guest Cell No is Missing...")};
    if (blank(g.Nationality))
        return {Field::Nationality, QStringLiteral("Guest Nationality is Missing...")};
    if (blank(g.Address))
        return {Field::Address, QStringLiteral("Guest Address is Missing")};
    return {};
}

namespace {
const QStringList &guestColumns()
{
    // This order must match values() below, and NIC must stay third, because updateGuest replaces
    // the entry at index 2.
    static const QStringList columns{QStringLiteral("GuestName"), QStringLiteral("FatherName"), QStringLiteral("NIC"),
                                     QStringLiteral("CellNo"), QStringLiteral("Phone"), QStringLiteral("Nationality"),
                                     QStringLiteral("PassportNo"), QStringLiteral("PlaceIssue"), QStringLiteral("Address"),
                                     QStringLiteral("CompanyName"), QStringLiteral("DOB"), QStringLiteral("Profession")};
    return columns;
}

// The card number in its stored form: the form every look-up compares.
QVariantList values(const Guest &g)
{
    return {g.GuestName, g.FatherName, cardnumbers::normal(g.NIC), g.CellNo, g.Phone, g.Nationality, g.PassportNo, g.PlaceIssue,
            g.Address, g.CompanyName, g.DOB, g.Profession};
}
} // namespace

qint64 insertGuest(db::Connection &c, const Guest &g)
{
    // Names and question marks both come from guestColumns(), so their counts agree: twelve
    // columns give twelve marks.
    return c.insertReturning(QStringLiteral("INSERT INTO Guest (%1) VALUES (%2)")
                                 .arg(guestColumns().join(QStringLiteral(", ")),
                                      QStringList(guestColumns().size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                             values(g), QStringLiteral("GuestID"));
}

namespace {
// Whether another desk holds the guest against this write's hold of him. SQLite's writing
// transaction holds the file already.
bool heldByAnother(db::Connection &c, qint64 guestId)
{
    const QString lock = c.rowLock("SHARE");
    // SKIP LOCKED leaves out a row held in conflict instead of waiting for it. A row that does
    // come back is now share-locked by this transaction, so nobody else stands in the way.
    if (lock.isEmpty()
        || !c.query(QStringLiteral("SELECT GuestID FROM Guest WHERE GuestID = ?") + lock + QStringLiteral(" SKIP LOCKED"), {guestId}).isEmpty())
        return false;
    // No row above means either held elsewhere or deleted. A plain count still sees a held row, so
    // only a count above zero means another desk has him.
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM Guest WHERE GuestID = ?"), {guestId}).toLongLong() > 0;
}
} // namespace

qint64 registeredOrInserted(db::Connection &c, const QStringList &columns, const QVariantList &values, const QString &nic,
                            bool amongOthers, bool *inserted)
{
    // Set ahead of the outcome; only the branch that returns a guest already registered turns it
    // to false.
    if (inserted)
        *inserted = true;
    // Without a number there is nothing to match, so each such call adds a new row.
    if (nic.trimmed().isEmpty())
        return c.insertReturning(QStringLiteral("INSERT INTO Guest (%1) VALUES (%2)")
                                     .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                                 values, QStringLiteral("GuestID"));
    // The look-up and the insert in one statement: it begins after the number's turn was taken, so
    // it sees the guest of a desk this one waited for. The number is stored in the form looked up.
    QStringList marks;
    // columns and values run in parallel, index by index. The copy lets the NIC entry be replaced
    // by the same form the NOT EXISTS test compares.
    QVariantList stored = values;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &column = columns.at(i);
        // The mark stands in a SELECT list here, not in VALUES, so outside SQLite the date is
        // given its type explicitly.
        marks << (column == QLatin1String("DOB") && !c.isSQLite() ? QStringLiteral("CAST(? AS TIMESTAMP(0))") : QStringLiteral("?"));
        if (column == QLatin1String("NIC"))
            stored[i] = cardnumbers::normal(nic);
    }
    const QString insert = QStringLiteral("INSERT INTO Guest (%1) SELECT %2 WHERE NOT EXISTS (SELECT 1 FROM Guest WHERE NIC = ?) "
                                          "RETURNING GuestID")
                               .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    // Each pass either inserts, returns a guest held with the right number, or throws. It repeats
    // only when the guest who blocked the insert has gone or changed his number before he could be
    // held.
    for (;;) {
        const Recordset rs = c.query(insert, stored + QVariantList{cardnumbers::normal(nic)});
        if (!rs.isEmpty())
            return rs.integer(0, QStringLiteral("GuestID"));
        // The guest found by his number is held, before the write names him, with the number he has
        // once held: a delete or a change of him in the register meanwhile waits, and then finds
        // him referred to. One deleted or given another number while this write waited no longer
        // has it: the number is looked up again, and registered anew when nobody has it.
        const qint64 found = GetGuestIDByNIC(c, nic);
        // Must be tested before holdReferencedValue, which may wait. Waiting while holding other
        // guests could leave two desks waiting for each other.
        if (found > 0 && amongOthers && heldByAnother(c, found))
            throw db::WriteConflict(QString::fromLatin1(db::kWriteConflictText));
        // The number is read again under the hold, since the look-up above did not lock the row.
        if (found > 0
            && db::holdReferencedValue(c, QStringLiteral("Guest"), QStringLiteral("GuestID"), found, QStringLiteral("NIC")).toString()
                == cardnumbers::normal(nic)) {
            if (inserted)
                *inserted = false;
            return found;
        }
    }
}

qint64 registeredOrInserted(db::Connection &c, const Guest &g, bool amongOthers, bool *inserted)
{
    return registeredOrInserted(c, guestColumns(), values(g), g.NIC, amongOthers, inserted);
}

void updateGuest(db::Connection &c, const Guest &g, qint64 guestId, bool numberAsShown)
{
    QVariantList v = values(g);
    // Index 2 is NIC in guestColumns(); values() has put the stored form there.
    if (numberAsShown)
        v[2] = g.NIC;
    // Goes last to match the final placeholder, the one in the WHERE clause.
    v << guestId;
    c.exec(QStringLiteral("UPDATE Guest SET GuestName = ?, FatherName = ?, NIC = ?, CellNo = ?, Phone = ?, "
                          "Nationality = ?, PassportNo = ?, PlaceIssue = ?, Address = ?, CompanyName = ?, DOB = ?, "
                          "Profession = ? WHERE GuestID = ?"),
           v);
}

} // namespace guests
