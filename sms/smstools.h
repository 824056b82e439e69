#pragma once
// The rules of the message tools without their windows: the message counter, the four folders of
// a SIM, the queueing tools (number series, students, mobile series, group lists), the repair
// tools of the queue, the phone book's groups and checks, and the group composer's lists.
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db { class Connection; }
class Recordset;

namespace sms {

// ---- the message counter ----------------------------------------------------------------------

constexpr int kBodyLimit = 500;         // ComRecords.Body

struct SmsCounter {
    QString characters, parts, left;    // the texts of the three counter panels
};
// What the counter panels read for a message text: the messages its send takes; past the
// queue's limit the character panel says so.
SmsCounter countSms(const QString &text);
// Why a message text cannot be queued ("" when it can): longer than the queue takes.
QString bodyProblem(const QString &text);

// A receiver that can take a text message: 11 digits.
bool isCellNumber(const QString &number);

// ---- folders ----------------------------------------------------------------------------------

enum class Folder { InBox = 11, OutBox = 12, Sent = 13, Failed = 14 };
// The folder of a node key's code ("11" to "14"); false for any other.
bool folderFromCode(const QString &code, Folder *folder);
QString folderName(Folder f);           // "In Box", "Out Box", "Sent", "Failed"

struct FolderRow {
    qint64 srNo = 0;
    QString number, body;
    QDateTime time;
};
struct FolderContent {
    int count = 0;                      // rows of the period (within the limit when rows are read)
    QList<FolderRow> rows;              // newest first; only when rows are read
};
// The folder of a SIM over the last seven days (six days before today to the end of today),
// newest first. limit > 0 reads at most that many rows; 0 only counts them.
FolderContent loadFolder(db::Connection &c, Folder f, const QString &sim, const QDate &today, int limit);
// The folder's time as the grid shows it: "dd-MMM-yyyy hh:mm:ss AM".
QString folderTimeText(const QDateTime &t);

// ---- queueing ----------------------------------------------------------------------------------

struct Outgoing {
    QString toNo, body;
};
// Queues every message from one sender in one transaction, committed only when every row was
// stored. Returns why nothing was queued ("" when all were).
// Each is stamped by the database server's clock, as the sender reads the queue.
QString queueMessages(db::Connection &c, const QString &fromNo, const QList<Outgoing> &messages);
QList<Outgoing> sameText(const QStringList &numbers, const QString &body);

// The numbers of a series of `range` from a first number of 11 digits: the first number, then its
// first seven digits with a four-digit counter going up by one. The range's whole part counts.
struct NumberSeries {
    QStringList numbers;
    QString problem;                    // why there is none ("" when there is)
    bool rangeMissing = false;          // the problem is the range
};
NumberSeries numberSeries(const QString &firstNumber, const QString &rangeText);

// The cell numbers of 11 characters of all students, in student order.
QStringList studentNumbers(db::Connection &c);

// The failed messages resendFailed takes that may have gone out, oldest first.
QList<FolderRow> failedMayHaveGone(db::Connection &c, const QDate &today);
// Failed messages of today and the two days before to receivers of 11 digits go back into the
// queue, stamped by the server's clock so that today's sender takes them (sent time `now`); of those that may have gone out
// only the ones in `alsoThese` (as failedMayHaveGone read them, and a person said so) that are
// still as read. Returns how many.
int resendFailed(db::Connection &c, const QDate &today, const QDateTime &now, const QList<FolderRow> &alsoThese = {});
// Empties the queue of every SIM in one transaction; numbering starts again at 1.
void clearAllMessages(db::Connection &c);

// ---- mobile series -----------------------------------------------------------------------------

QStringList distinctSeriesColumn(db::Connection &c, const QString &column);   // "City" or "Network"
struct SeriesRow {
    QString city, network, seriesCode;
};
// The series of a city and a network (an empty text sets no condition), in code order.
QList<SeriesRow> mobileSeries(db::Connection &c, const QString &city, const QString &network);
// "0" and the code, then the following numbers: `count` in all.
QStringList seriesNumbers(const QString &seriesCode, qint64 count);
// The most numbers of each series one run queues: the range box takes ten digits, and a run is
// one transaction.
constexpr qint64 kMaxSeriesRange = 100000;
// Why a range cannot be queued ("" when it can).
QString seriesRangeProblem(qint64 range);
// Queues the body to the first `range` numbers of every series, in series order, in one
// transaction; returns why nothing was queued ("" when all were).
QString queueSeries(db::Connection &c, const QString &fromNo, const QList<SeriesRow> &series, qint64 range,
                    const QString &body);
// The whole part of a typed range (0 for text that is no number).
qint64 wholeRange(const QString &rangeText);

// ---- phone book --------------------------------------------------------------------------------

const QStringList &phoneGroups();       // the fifteen groups; a group's GroupID is its position
// Whether another contact than `exceptId` (0: none) has the cell number.
bool cellNoTaken(db::Connection &c, const QString &cellNo, qint64 exceptId);

// ---- group composer ----------------------------------------------------------------------------

// The ids of a saved id list: its comma-separated whole numbers; anything else is dropped.
QList<qint64> parseIdList(const QString &text);
QString idListText(const QStringList &ids);
// What the composer says of lines left out for want of an 11-digit cell number, when `queued` of
// `lines` were queued: the whole message when none was, a line to add to the saved message when
// some were left out, "" when none was.
QString skippedLinesText(qint64 queued, qint64 lines);

struct StudentFilter {
    QVariant session, college, course, section;   // invalid: no condition
};
// Lines of the composer's grid: StudentID, RollNo, StudentName ("name - father"), CellNo.
Recordset studentsByFilter(db::Connection &c, const StudentFilter &f);
Recordset studentsByIds(db::Connection &c, const QList<qint64> &ids);
// The contacts of a phone-book group (-1: all), by name, in the shape of the students' lines.
Recordset phoneBookGroup(db::Connection &c, int groupId);
// The printed list's rows: AttendanceID, AttendanceVNo, AttendanceDate, RollNo, StudentName,
// LeaveType (the cell number), of the students of the ids.
Recordset smsListRows(db::Connection &c, const QList<qint64> &ids, const QDateTime &now);
// The printed list's filter line.
QString smsListFilter(const QString &session, const QString &college, const QString &course,
                      const QString &section, const QDate &today);

} // namespace sms
