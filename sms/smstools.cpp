/*
 * Works out what the message tools show and write, as free functions that keep nothing between
 * calls. The shared state is the ComRecords table, whose IsSMS, IsProcessed and IsFailed flags
 * decide which folder shows a row. Messages to be queued end in queueEach, which stores them
 * through AddComRecord in one transaction, whether their numbers come as a list or are made row by
 * row. The checks and the queueing calls return a text that is empty when all went well, while the
 * reading and repair functions catch no db::Error themselves.
 */
#include "smstools.h"

#include "comrecords.h"
#include "core/db.h"
#include "core/decimal.h"
#include "core/recordset.h"
#include "pdu.h"

#include <QLocale>
#include <functional>

namespace sms {

// ---- the message counter ----------------------------------------------------------------------

SmsCounter countSms(const QString &text)
{
    // Blanks alone count as no text: three spaces show 0 characters and 160 left, not 3.
    if (text.trimmed().isEmpty())
        return {QStringLiteral(" Character: 0 "), QStringLiteral(" SMS: 1 "), QStringLiteral(" Characters Left: 160 ")};
    // QString::size counts UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two here and against kBodyLimit.
    const int n = int(text.size());
    SmsCounter c;
    c.characters = QStringLiteral(" Character: %1").arg(n);
    if (n > kBodyLimit)
        c.characters += QStringLiteral(" (at most %1)").arg(kBodyLimit);
    // As the send cuts it: septets in the GSM alphabet (an extension character takes two), else
    // UCS-2 characters; a longer text goes as parts that each give some room to their header.
    const bool seven = modem::pdu::isGsm7(text);
    // The unit depends on the alphabet: a GSM text of four characters, one of them from the
    // extension table, shows 4 characters but takes 5 septets from the room.
    const int units = seven ? int(modem::pdu::toSeptets(text).size()) : n;
    const int parts = modem::pdu::partCount(text);
    // The room is that of all parts added up, not of the last one alone, so the number left falls
    // as the text grows and jumps up again when a further part begins.
    const int room = parts > 1 ? parts * (seven ? modem::pdu::kSeptetsPart : modem::pdu::kUcs2Part)
                               : (seven ? modem::pdu::kSeptetsSingle : modem::pdu::kUcs2Single);
    c.parts = parts > 1 ? QStringLiteral(" SMS: %1").arg(parts) : QStringLiteral(" SMS: 1 ");
    c.left = QStringLiteral(" Characters Left: %1").arg(qMax(0, room - units));
    return c;
}

QString bodyProblem(const QString &text)
{
    // Exactly 500 passes and 501 is refused, by the same measure as the character panel of
    // countSms.
    if (text.size() <= kBodyLimit)
        return {};
    return QStringLiteral("The message is %1 characters long; at most %2 fit.").arg(text.size()).arg(kBodyLimit);
}

bool isCellNumber(const QString &number)
{
    if (number.size() != 11)
        return false;
    // Compared with '0' to '9' because QChar::isDigit would also accept the digits of other
    // scripts. Blanks are not trimmed here, so a caller with typed text trims it first, as
    // numberSeries does.
    for (QChar ch : number)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return false;
    return true;
}

// ---- folders ----------------------------------------------------------------------------------

bool folderFromCode(const QString &code, Folder *folder)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // The range test keeps the cast below on a real Folder value; on false the caller's folder is
    // left untouched.
    if (!ok || n < 11 || n > 14)
        return false;
    *folder = Folder(n);
    return true;
}

QString folderName(Folder f)
{
    // Without a default branch a compiler can warn when a new folder has no name here; the last
    // return serves a value outside the enumeration.
    switch (f) {
    case Folder::InBox: return QStringLiteral("In Box");
    case Folder::OutBox: return QStringLiteral("Out Box");
    case Folder::Sent: return QStringLiteral("Sent");
    case Folder::Failed: return QStringLiteral("Failed");
    }
    return {};
}

FolderContent loadFolder(db::Connection &c, Folder f, const QString &sim, const QDate &today, int limit)
{
    // The In Box shows the sender and the arrival; the others the receiver and the outcome's time.
    // Every received message is the gateway's, whatever receiver it was stored with (none when
    // no port was set up): the In Box shows them all.
    const bool in = f == Folder::InBox;
    QString where = in ? QStringLiteral(" WHERE IsSMS = 0")
                       : QStringLiteral(" WHERE FromNo = ? AND IsSMS = 1 AND IsProcessed = ? AND IsFailed = ?");
    where += QStringLiteral(" AND ComTime >= ? AND ComTime < ?");
    QVariantList binds;
    // Bound in the order of the question marks: SIM, processed, failed. Out Box gives 0 and 0,
    // Sent 1 and 0, Failed 0 and 1.
    if (!in)
        binds << sim << (f == Folder::Sent ? 1 : 0) << (f == Folder::Failed ? 1 : 0);
    // The end is the start of tomorrow and is itself left out, so the last second of today is not
    // lost. With today the 10th, the period runs from the 4th at 00:00 to just before the 11th at
    // 00:00.
    binds << QDateTime(today.addDays(-6), QTime(0, 0)) << QDateTime(today.addDays(1), QTime(0, 0));
    FolderContent out;
    if (limit <= 0) {
        out.count = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ComRecords") + where, binds, 0).toInt();
        return out;
    }
    // The aliases let one loop read either kind of row. The period above still tests the stored
    // ComTime, so outside the In Box a row is chosen by the time it was queued but shows its
    // SentTime.
    const QString columns = in ? QStringLiteral("SrNo, FromNo AS SourceNo, Body, ComTime")
                               : QStringLiteral("SrNo, ToNo AS SourceNo, Body, SentTime AS ComTime");
    const Recordset rs = c.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ComRecords") + where
                                     + QStringLiteral(" ORDER BY SrNo DESC LIMIT ?"),
                                 binds << limit);
    for (int i = 0; i < rs.rowCount(); ++i)
        out.rows << FolderRow{rs.integer(i, QStringLiteral("SrNo")), rs.text(i, QStringLiteral("SourceNo")),
                              rs.text(i, QStringLiteral("Body")), rs.dateTime(i, QStringLiteral("ComTime"))};
    // Here the count is of the rows read, so it stops at the limit; a call with limit 0 gives the
    // full number.
    out.count = int(out.rows.size());
    return out;
}

QString folderTimeText(const QDateTime &t)
{
    // The English locale keeps month names and AM/PM the same whatever language the desk uses;
    // 15:05:09 shows as 03:05:09 PM.
    return QLocale(QLocale::English).toString(t, QStringLiteral("dd-MMM-yyyy hh:mm:ss AP"));
}

// ---- queueing ----------------------------------------------------------------------------------

namespace {
// Queues `count` messages, the i-th made by `message(i)` only when it is written, in one
// transaction committed only when every row was stored.
QString queueEach(db::Connection &c, const QString &fromNo, qint64 count, const std::function<Outgoing(qint64)> &message)
{
    // The commit stands inside the try as well, so a database refusal at any step comes back as
    // text like a refused row does, and callers have one kind of result to handle.
    try {
        db::Transaction t(c);
        for (qint64 i = 0; i < count; ++i) {
            const Outgoing m = message(i);
            QString reason;
            if (!AddComRecord(c, fromNo, m.toNo, m.body, {}, false, &reason))
                return reason;          // the guard rolls every row of the action back
        }
        t.commit();
    } catch (const db::Error &e) {
        return e.message();
    }
    return {};
}
} // namespace

QString queueMessages(db::Connection &c, const QString &fromNo, const QList<Outgoing> &messages)
{
    // An empty list stores nothing and still returns "", so a caller that wants to report it tests
    // the list itself.
    return queueEach(c, fromNo, messages.size(), [&](qint64 i) { return messages[i]; });
}

QList<Outgoing> sameText(const QStringList &numbers, const QString &body)
{
    // Order and duplicates are kept and no number is checked: a number listed twice gets two
    // messages.
    QList<Outgoing> out;
    out.reserve(numbers.size());
    for (const QString &n : numbers)
        out << Outgoing{n, body};
    return out;
}

qint64 wholeRange(const QString &rangeText)
{
    return Decimal::leading(rangeText).whole();
}

NumberSeries numberSeries(const QString &firstNumber, const QString &rangeText)
{
    NumberSeries s;
    // The range is tested before the number, so rangeMissing is set even when both are wrong.
    const qint64 range = wholeRange(rangeText);
    if (range <= 0) {
        s.problem = QStringLiteral("Series Range is missing....");
        s.rangeMissing = true;
        return s;
    }
    const QString first = firstNumber.trimmed();
    if (!isCellNumber(first)) {
        s.problem = QStringLiteral("The first number of a series must have 11 digits.");
        return s;
    }
    // Only the last four digits count up; the first seven stay fixed, which is why a series has to
    // end at 9999.
    const int counter = first.right(4).toInt();
    // The last number's counter is counter + range - 1. From 9998 a range of 2 ends at 9999 and
    // passes; a range of 3 would need 10000 and is refused, the message giving 10000 - 9998 = 2 as
    // the most.
    if (counter + range - 1 > 9999) {
        s.problem = QStringLiteral("The series would pass %1: at most %2 numbers follow from %3.")
                        .arg(first.left(7) + QStringLiteral("9999")).arg(10000 - counter).arg(first);
        return s;
    }
    s.numbers << first;
    // Starts at 1 because the first number is already in the list. Padding to four digits keeps
    // the length at 11: counter 98 with k = 3 gives 0101.
    for (qint64 k = 1; k < range; ++k)
        s.numbers << first.left(7) + QStringLiteral("%1").arg(counter + k, 4, 10, QLatin1Char('0'));
    return s;
}

QStringList studentNumbers(db::Connection &c)
{
    // LENGTH tests the size alone, not that every character is a digit as isCellNumber does.
    // Students who share a number each add it to the list.
    const Recordset rs = c.query(QStringLiteral(
        "SELECT CellNo FROM StudentsInfo WHERE LENGTH(CellNo) = 11 ORDER BY StudentID"));
    QStringList out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << rs.text(i, QStringLiteral("CellNo"));
    return out;
}

namespace {
// The failed messages Resend Failed SMS takes, and their binds.
const QString kResendable = QStringLiteral(" WHERE ComTime >= ? AND ComTime < ? AND IsSMS = 1 AND IsFailed = 1 AND LENGTH(ToNo) = 11");
QVariantList resendRange(const QDate &today)
{
    // With today the 10th this runs from the 8th at 00:00 to just before the 11th. The two values
    // fill the first two marks of kResendable, so they are bound ahead of whatever is appended to
    // it.
    return {QDateTime(today.addDays(-2), QTime(0, 0)), QDateTime(today.addDays(1), QTime(0, 0))};
}
} // namespace

QList<FolderRow> failedMayHaveGone(db::Connection &c, const QDate &today)
{
    // Uses the same condition and period as resendFailed, so each row offered here is one that the
    // update can take if the same day is passed.
    const Recordset rs = c.query(QStringLiteral("SELECT SrNo, ToNo, Body, SentTime FROM ComRecords") + kResendable
                                     + QStringLiteral(" AND MayHaveGone = 1 ORDER BY SrNo"),
                                 resendRange(today));
    QList<FolderRow> out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << FolderRow{rs.integer(i, QStringLiteral("SrNo")), rs.text(i, QStringLiteral("ToNo")), rs.text(i, QStringLiteral("Body")),
                         rs.dateTime(i, QStringLiteral("SentTime"))};
    return out;
}

int resendFailed(db::Connection &c, const QDate &today, const QDateTime &now, const QList<FolderRow> &alsoThese)
{
    // Each by its number and the time it failed: numbers start again once the SMS data is
    // emptied, so a number alone may name a message the clerk was never shown.
    QString agreed;
    // The binds follow the marks in the statement: the new SentTime of the SET part, then the two
    // ends of the period, then one pair for each agreed row. The server's time goes in as SQL text
    // and has no bind.
    QVariantList binds = QVariantList{now} + resendRange(today);
    for (const FolderRow &r : alsoThese) {
        // The pairs are joined by OR and later set in brackets together with MayHaveGone = 0.
        // Without those brackets a pair would match on its own, outside the period and the
        // IsFailed test.
        agreed += agreed.isEmpty() ? QStringLiteral("(SrNo = ? AND SentTime = ?)") : QStringLiteral(" OR (SrNo = ? AND SentTime = ?)");
        binds << r.srNo << r.time;
    }
    db::Transaction t(c);
    // Queued again by the server's clock, as the sender reads the queue.
    const int n = c.exec(QStringLiteral("UPDATE ComRecords SET IsFailed = 0, MayHaveGone = 0, ComTime = %1, SentTime = ?").arg(c.serverNow())
                             + kResendable
                             + (agreed.isEmpty() ? QStringLiteral(" AND MayHaveGone = 0")
                                                 : QStringLiteral(" AND (MayHaveGone = 0 OR %1)").arg(agreed)),
                         binds);
    t.commit();
    return n;
}

void clearAllMessages(db::Connection &c)
{
    db::Transaction t(c);
    // SQLite has no TRUNCATE and keeps its counters in sqlite_sequence, so numbering starts again
    // only when those entries go too. The other branch uses PostgreSQL's form, which empties both
    // tables and resets their sequences in one statement and can be rolled back as well.
    if (c.isSQLite()) {
        c.exec(QStringLiteral("DELETE FROM ComRecords"));
        c.exec(QStringLiteral("DELETE FROM ComParts"));
        c.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE UPPER(name) IN ('COMRECORDS', 'COMPARTS')"));
    } else {
        c.exec(QStringLiteral("TRUNCATE ComRecords, ComParts RESTART IDENTITY"));
    }
    t.commit();
}

// ---- mobile series -----------------------------------------------------------------------------

QStringList distinctSeriesColumn(db::Connection &c, const QString &column)
{
    // A column name can't be bound as a value, so it is quoted and written into the text; the
    // single arg fills all three places.
    const QString col = c.quoteName(column);
    const Recordset rs = c.query(QStringLiteral("SELECT DISTINCT %1 FROM MobileSeries WHERE %1 IS NOT NULL ORDER BY %1").arg(col));
    QStringList out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << rs.value(i, 0).toString();
    return out;
}

QList<SeriesRow> mobileSeries(db::Connection &c, const QString &city, const QString &network)
{
    QString sql = QStringLiteral("SELECT City, Network, SeriesCode FROM MobileSeries WHERE 0 = 0");
    QVariantList binds;
    if (!city.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND City = ?");
        // Trimmed like the test above, so blanks around a chosen name don't make the comparison
        // miss.
        binds << city.trimmed();
    }
    if (!network.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND Network = ?");
        binds << network.trimmed();
    }
    const Recordset rs = c.query(sql + QStringLiteral(" ORDER BY SeriesCode"), binds);
    QList<SeriesRow> out;
    for (int i = 0; i < rs.rowCount(); ++i)
        out << SeriesRow{rs.text(i, QStringLiteral("City")), rs.text(i, QStringLiteral("Network")),
                         rs.text(i, QStringLiteral("SeriesCode"))};
    return out;
}

namespace {
qint64 seriesStart(const QString &seriesCode)
{
    // Inner blanks are dropped before the code is read as a number, which also loses leading
    // zeros: "300 0000000" becomes 3000000000.
    QString digits = seriesCode;
    digits.remove(QLatin1Char(' '));
    return Decimal::leading(digits).whole();
}
// Puts back the leading 0 that a number can't hold. The count carries into the higher digits,
// unlike numberSeries: start 3000009999 with k = 1 gives 03000010000.
QString seriesNumber(qint64 start, qint64 k) { return QStringLiteral("0") + QString::number(start + k); }
} // namespace

QStringList seriesNumbers(const QString &seriesCode, qint64 count)
{
    // Builds the whole list in memory with the same two helpers as queueSeries, so both give the
    // same numbers for a series.
    const qint64 start = seriesStart(seriesCode);
    QStringList out;
    for (qint64 k = 0; k < count; ++k)
        out << seriesNumber(start, k);
    return out;
}

QString seriesRangeProblem(qint64 range)
{
    if (range <= 0)
        return QStringLiteral("Series Range is missing....");
    // 100000 itself is still allowed. The limit holds for each series, so a run over several
    // series can queue more in all.
    if (range > kMaxSeriesRange)
        return QStringLiteral("Series Range can't be more than %1 numbers of each series...").arg(kMaxSeriesRange);
    return {};
}

QString queueSeries(db::Connection &c, const QString &fromNo, const QList<SeriesRow> &series, qint64 range,
                    const QString &body)
{
    // Must come first: the row arithmetic below divides by range, and this refuses 0 and negative
    // values.
    if (const QString problem = seriesRangeProblem(range); !problem.isEmpty())
        return problem;
    // Each code is read once here, and a row's index then gives its series and its place in it.
    // With a range of 3, i = 4 means series 4 / 3 = 1 and offset 4 % 3 = 1, the second number of
    // the second series.
    QList<qint64> starts;
    for (const SeriesRow &s : series)
        starts << seriesStart(s.seriesCode);
    // Each number is made as its row is written: a run holds no list of its numbers.
    return queueEach(c, fromNo, starts.size() * range,
                     [&](qint64 i) { return Outgoing{seriesNumber(starts[i / range], i % range), body}; });
}

// ---- phone book --------------------------------------------------------------------------------

const QStringList &phoneGroups()
{
    // A contact stores the position in this list as its GroupID, so a new group goes at the end;
    // inserting or reordering would move existing contacts to other groups.
    static const QStringList groups = {
        QStringLiteral("Teachers"), QStringLiteral("Students"), QStringLiteral("Markeets"), QStringLiteral("Freinds"),
        QStringLiteral("Business"), QStringLiteral("Group 01"), QStringLiteral("Group 02"), QStringLiteral("Group 03"),
        QStringLiteral("Group 04"), QStringLiteral("Group 05"), QStringLiteral("Group 06"), QStringLiteral("Group 07"),
        QStringLiteral("Group 08"), QStringLiteral("Group 09"), QStringLiteral("Group 10")};
    return groups;
}

bool cellNoTaken(db::Connection &c, const QString &cellNo, qint64 exceptId)
{
    // Leaving out exceptId lets a contact being edited keep its own number. Only the number asked
    // for is trimmed, not the stored ones.
    return c.scalar(QStringLiteral("SELECT COUNT(*) AS RecCount FROM PhoneBook WHERE CellNo = ? AND ID <> ?"),
                    {cellNo.trimmed(), exceptId}, 0).toLongLong() > 0;
}

// ---- group composer ----------------------------------------------------------------------------

QString skippedLinesText(qint64 queued, qint64 lines)
{
    // Tested before the equality below, or 0 of 0 lines would return "" and read as if everything
    // had been queued.
    if (queued == 0)
        return QStringLiteral("Nothing was queued: no line has a cell number of 11 digits (%1 left out).").arg(lines);
    if (queued == lines)
        return {};
    return QStringLiteral("\n%1 of %2 lines were left out: their cell numbers are not of 11 digits.").arg(lines - queued).arg(lines);
}

QList<qint64> parseIdList(const QString &text)
{
    QList<qint64> out;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString t = part.trimmed();
        bool ok = !t.isEmpty();
        // Digits only, since toLongLong would also take a sign: "3, 7,,x,-2" gives 3 and 7.
        for (QChar ch : t)
            ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        // The conversion sets ok again, so a number too large for 64 bits is dropped and not cut.
        const qint64 id = ok ? t.toLongLong(&ok) : 0;
        if (ok && id > 0)
            out << id;
    }
    return out;
}

QString idListText(const QStringList &ids)
{
    return ids.join(QLatin1Char(','));
}

namespace {

// Shared by studentsByFilter and studentsByIds; the condition that is true for every row lets them
// append theirs with AND.
const QString kStudentLines = QStringLiteral(
    "SELECT StudentID, RollNo, StudentName || ' - ' || FatherName AS StudentName, CellNo FROM StudentsInfo WHERE 0 = 0");

// Makes one mark for each id, so 3 gives "?, ?, ?". For 0 it would leave an empty IN list, which
// PostgreSQL refuses, so callers return early when there are no ids.
QString marks(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QStringLiteral(", "));
}

QVariantList bound(const QList<qint64> &ids)
{
    QVariantList v;
    for (qint64 id : ids)
        v << id;
    return v;
}

} // namespace

Recordset studentsByFilter(db::Connection &c, const StudentFilter &f)
{
    QString sql = kStudentLines;
    QVariantList binds;
    // The column names are fixed here and go into the SQL text; the chosen values are only ever
    // bound.
    const std::pair<const char *, QVariant> conditions[] = {
        {"SessionID", f.session}, {"CollegeID", f.college}, {"CourseID", f.course}, {"SectionID", f.section}};
    for (const auto &[column, value] : conditions)
        if (value.isValid()) {
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
            binds << value;
        }
    return c.query(sql + QStringLiteral(" ORDER BY RollNo"), binds);
}

Recordset studentsByIds(db::Connection &c, const QList<qint64> &ids)
{
    // Has the same column names as the query, so a grid can be filled from it without a special
    // case.
    if (ids.isEmpty())
        return Recordset({QStringLiteral("StudentID"), QStringLiteral("RollNo"), QStringLiteral("StudentName"),
                          QStringLiteral("CellNo")});
    return c.query(kStudentLines + QStringLiteral(" AND StudentID IN (%1) ORDER BY RollNo").arg(marks(int(ids.size()))),
                   bound(ids));
}

Recordset phoneBookGroup(db::Connection &c, int groupId)
{
    // A contact's ID stands in for both StudentID and RollNo. These ids belong to PhoneBook, so
    // handing them to studentsByIds or smsListRows would find unrelated students.
    QString sql = QStringLiteral(
        "SELECT ID AS StudentID, ID AS RollNo, Name AS StudentName, CellNo FROM PhoneBook WHERE 0 = 0");
    QVariantList binds;
    // 0 is the first group, so only a negative id means all contacts.
    if (groupId >= 0) {
        sql += QStringLiteral(" AND GroupID = ?");
        binds << groupId;
    }
    return c.query(sql + QStringLiteral(" ORDER BY Name"), binds);
}

Recordset smsListRows(db::Connection &c, const QList<qint64> &ids, const QDateTime &now)
{
    // appendRow fills by position, so the values below must keep the order of these names; the
    // query's fourth column, CellNo, lands in LeaveType.
    Recordset out({QStringLiteral("AttendanceID"), QStringLiteral("AttendanceVNo"), QStringLiteral("AttendanceDate"),
                   QStringLiteral("RollNo"), QStringLiteral("StudentName"), QStringLiteral("LeaveType")});
    if (ids.isEmpty())
        return out;
    const Recordset rs = c.query(QStringLiteral(
        "SELECT StudentID, RollNo, StudentName || ' - ' || FatherName AS StudentName, CellNo "
        "FROM StudentsInfo WHERE StudentID IN (%1) ORDER BY RollNo").arg(marks(int(ids.size()))), bound(ids));
    // The list's own date is the time it was printed.
    for (int i = 0; i < rs.rowCount(); ++i)
        out.appendRow({rs.value(i, 0), 786, now, rs.value(i, 1), rs.value(i, 2), rs.value(i, 3)});
    return out;
}

QString smsListFilter(const QString &session, const QString &college, const QString &course,
                      const QString &section, const QDate &today)
{
    // Month and weekday names stay English whatever the desk's language.
    const QLocale english(QLocale::English);
    return QStringList{QStringLiteral("Session: ") + session, QStringLiteral("College: ") + college,
                       QStringLiteral("Course: ") + course, QStringLiteral("Section: ") + section,
                       QStringLiteral("Date: ") + english.toString(today, QStringLiteral("dd-MMM-yyyy")),
                       QStringLiteral("Day: ") + english.toString(today, QStringLiteral("ddd"))}
        .join(QStringLiteral(", "));
}

} // namespace sms
