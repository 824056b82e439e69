/*
 * Turns a search kind and the user's filters into SQL text with bound values, and turns result
 * rows into grid cells. BuildSearchWhere starts from BuildSearchSelect and appends the conditions;
 * once the statement has run, searchRowCells reads the rows by the column names of that select.
 * Headings from searchGridColumns and cells from searchRowCells pair up by position, so a column
 * changed in one must change in the other. The functions keep no state between calls, and an
 * unknown kind gives empty results, apart from a bare caption.
 */
#include "systemsearch.h"

#include "daterange.h"
#include "db.h"
#include "decimal.h"

namespace admin {

namespace {

// Kinds 0 and 1 share select, key, grid and cells; only the caption and the prefix tell them
// apart.
bool isStudents(int kind) { return kind == 0 || kind == 1; }
bool isFees(int kind) { return kind >= 3 && kind <= 5; }

// Adds the condition and its value together, so the question marks and params stay in step. The
// fragment begins with AND, so sql must already hold a WHERE.
void addKey(QString &sql, QVariantList &params, const char *fragment, qint64 key)
{
    // Zero stands for no choice, so a filter left open adds nothing; a negative key counts the
    // same.
    if (key <= 0)
        return;
    sql += QLatin1String(fragment);
    params << key;
}

// No From date: no condition; From only: that day; From and To: both days and all between.
void addDates(QString &sql, QVariantList &params, const QString &column, const QDate &from, const QDate &to)
{
    if (!from.isValid())
        return;
    const db::DateRange range = to.isValid() ? db::DateRange::days(from, to) : db::DateRange::day(from);
    sql += range.condition(column, params);
}

// A value that yields no valid date gives an empty cell; 5 March 2024 shows as 05-Mar-2024.
QString dateText(const QVariant &v)
{
    const QDate d = db::toDate(v);
    return d.isValid() ? d.toString(QStringLiteral("dd-MMM-yyyy")) : QString();
}

} // namespace

bool isSearchKind(int kind) { return kind >= 0 && kind <= 5; }

QString searchCaption(int kind)
{
    // Indexed by kind, so the order of the entries is fixed. The range check must come before
    // at(), which demands a valid index.
    static const QStringList captions{
        QStringLiteral("Search Window - Students Informations"), QStringLiteral("Search Window - Attendance Vouchers"),
        QStringLiteral("Search Window - Result Vouchers"),       QStringLiteral("Search Window - Fee Printing Vouchers"),
        QStringLiteral("Search Window - Fee Package Vouchers"),  QStringLiteral("Search Window - Fee Receipt Vouchers")};
    return isSearchKind(kind) ? captions.at(kind) : QStringLiteral(" Search Window -");
}

QString searchPrefix(int kind)
{
    static const QStringList prefixes{QStringLiteral("ST-"), QStringLiteral("AT-"), QStringLiteral("RV-"),
                                      QStringLiteral("FPR-"), QStringLiteral("FPK-"), QStringLiteral("FRV-")};
    return isSearchKind(kind) ? prefixes.at(kind) : QString();
}

// Names a column that the kind's select returns and whose value is also the first cell of the row.
QString searchKeyColumn(int kind)
{
    if (isStudents(kind))
        return QStringLiteral("StudentID");
    if (kind == 2)
        return QStringLiteral("ResultID");
    return isFees(kind) ? QStringLiteral("ReceiptID") : QString();
}

// A flat list to be read in threes: seven triples, 21 entries, in the cell order of
// searchRowCells. The ID column, which holds the row's key, has width 0.
QVariantList searchGridColumns(int kind)
{
    const int left = 1, centre = 4;
    if (isStudents(kind))
        return {QStringLiteral("ID"), 0, left, QStringLiteral("Roll #"), 800, centre, QStringLiteral("Student Name"), 3500, left,
                QStringLiteral("Session"), 1300, centre, QStringLiteral("College"), 1950, left, QStringLiteral("Course"), 1950, left,
                QStringLiteral("Section"), 700, centre};
    if (kind == 2)
        return {QStringLiteral("ID"), 0, left, QStringLiteral("V.No"), 900, centre, QStringLiteral("V.Date"), 1100, centre,
                QStringLiteral("Result Name"), 2000, left, QStringLiteral("College Name"), 1850, left,
                QStringLiteral("Session Name"), 1850, left, QStringLiteral("Sec. Course Name"), 2500, left};
    if (isFees(kind))
        return {QStringLiteral("ID"), 0, left, QStringLiteral("V.No"), 900, centre, QStringLiteral("V.Date"), 1100, centre,
                QStringLiteral("Amount"), 800, centre, QStringLiteral("R.# - Student Name"), 3300, left,
                QStringLiteral("Session"), 1600, left, QStringLiteral("Course"), 2500, left};
    return {};
}

QString BuildSearchSelect(int kind)
{
    if (isStudents(kind))
        return QStringLiteral("SELECT * FROM vw_StudentsInfo");
    // With inner joins a result voucher appears only if its college, course, section and session
    // rows all exist. searchRowCells reads ReultName under this exact spelling.
    if (kind == 2)
        return QStringLiteral(
            "SELECT ResultInfo.ResultID, ResultInfo.ResultVNo, ResultInfo.ResultDate, ResultInfo.ReultName,"
            " SessionInfo.SessionTitle, CollegeInfo.CollegeName, CourseInfo.CourseName, SectionInfo.SectionName"
            " FROM ResultInfo"
            " INNER JOIN CollegeInfo ON ResultInfo.CollegeID = CollegeInfo.CollegeID"
            " INNER JOIN CourseInfo ON ResultInfo.CourseID = CourseInfo.CourseID"
            " INNER JOIN SectionInfo ON ResultInfo.SectionID = SectionInfo.SectionID"
            " INNER JOIN SessionInfo ON ResultInfo.SessionID = SessionInfo.SessionID");
    // StudentName is here an alias for the student's and the father's name in one text, so
    // searchRowCells has only the roll number to put before it.
    if (isFees(kind))
        return QStringLiteral(
            "SELECT ReceiptInfo.ReceiptID, ReceiptInfo.ReceiptVNo, ReceiptInfo.ReceiptDate, ReceiptInfo.Amount,"
            " ReceiptInfo.StudentID, vw_StudentsInfo.RollNo,"
            " vw_StudentsInfo.StudentName || '-' || vw_StudentsInfo.FatherName AS StudentName,"
            " vw_StudentsInfo.SessionTitle, vw_StudentsInfo.CourseName"
            " FROM ReceiptInfo INNER JOIN vw_StudentsInfo ON ReceiptInfo.StudentID = vw_StudentsInfo.StudentID");
    return {};
}

Statement BuildSearchWhere(const SearchFilters &f)
{
    Statement st;
    // Leaving here also ensures that the last branch below sees only kinds 3 to 5.
    if (!isSearchKind(f.kind))
        return st;
    QString &sql = st.sql;
    QVariantList &p = st.params;
    sql = BuildSearchSelect(f.kind);
    bool refOk = false;
    // Spaces around the number are dropped, so " 42 " searches for 42. Text that is no whole
    // number, such as 42a, leaves refOk false and adds no condition.
    const qint64 ref = f.refNo.trimmed().toLongLong(&refOk);
    if (isStudents(f.kind)) {
        // Kind 1 lists the same students as kind 0, so it takes kind 0's conditions.
        sql += QStringLiteral(" WHERE StudentID > 0");
        // The WHERE is already there, so each filter can start with AND whichever others are set.
        // Session 3 and course 7 alone add two conditions and bind 3, 7.
        addKey(sql, p, " AND SessionID = ?", f.sessionId);
        addKey(sql, p, " AND CollegeID = ?", f.collegeId);
        addKey(sql, p, " AND CourseID = ?", f.courseId);
        addKey(sql, p, " AND SectionID = ?", f.sectionId);
        addKey(sql, p, " AND StudentID = ?", f.studentId);
        sql += QStringLiteral(" ORDER BY RollNo");
    } else if (f.kind == 2) {
        sql += QStringLiteral(" WHERE ResultInfo.ResultID > 0");
        // A login numbered 1 or less sees every result voucher, any other only its own.
        addKey(sql, p, " AND ResultInfo.LoginID = ?", f.loginId > 1 ? f.loginId : 0);
        if (refOk)
            addKey(sql, p, " AND ResultInfo.ResultVNo = ?", ref);
        addKey(sql, p, " AND ResultInfo.SessionID = ?", f.sessionId);
        addDates(sql, p, QStringLiteral("ResultInfo.ResultDate"), f.from, f.to);
        sql += QStringLiteral(" ORDER BY ResultInfo.ResultVNo");
    } else {
        static const QStringList types{QStringLiteral("PRINT FEE"), QStringLiteral("PACKAGE FEE"), QStringLiteral("REC FEE")};
        sql += QStringLiteral(" WHERE ReceiptInfo.ReceiptID > 0 AND ReceiptInfo.Type = ?");
        // Kinds 3, 4 and 5 become entries 0, 1 and 2, so kind 4 binds PACKAGE FEE. The type must
        // go in first because its placeholder comes first: kind 5 with number 42 and session 3
        // binds REC FEE, 42, 3.
        p << types.at(f.kind - 3);
        if (refOk)
            addKey(sql, p, " AND ReceiptInfo.ReceiptVNo = ?", ref);
        // These four test the student's row in the view, not columns of the voucher.
        addKey(sql, p, " AND vw_StudentsInfo.SessionID = ?", f.sessionId);
        addKey(sql, p, " AND vw_StudentsInfo.CollegeID = ?", f.collegeId);
        addKey(sql, p, " AND vw_StudentsInfo.CourseID = ?", f.courseId);
        addKey(sql, p, " AND vw_StudentsInfo.SectionID = ?", f.sectionId);
        addKey(sql, p, " AND ReceiptInfo.StudentID = ?", f.studentId);
        addDates(sql, p, QStringLiteral("ReceiptInfo.ReceiptDate"), f.from, f.to);
    }
    return st;
}

Statement studentListStatement(const SearchFilters &f)
{
    Statement st;
    st.sql = QStringLiteral("SELECT StudentID, StudentName FROM StudentsInfo WHERE (Discontinue = 0)");
    // The student key in f is left out: with it, a choice already made would cut the list to that
    // one student.
    addKey(st.sql, st.params, " AND SessionID = ?", f.sessionId);
    addKey(st.sql, st.params, " AND CollegeID = ?", f.collegeId);
    addKey(st.sql, st.params, " AND CourseID = ?", f.courseId);
    addKey(st.sql, st.params, " AND SectionID = ?", f.sectionId);
    st.sql += QStringLiteral(" ORDER BY StudentName");
    return st;
}

QStringList searchRowCells(int kind, const Recordset &rs, int row)
{
    // Columns are looked up by name, so their order in the select does not matter but their names
    // and aliases do.
    auto t = [&](const char *column) { return rs.value(row, QLatin1String(column)).toString(); };
    auto joined = [&](const char *a, const char *b) { return t(a) + QStringLiteral(" - ") + t(b); };
    if (isStudents(kind))
        return {t("StudentID"), t("RollNo"), joined("StudentName", "FatherName"), t("SessionTitle"), t("CollegeName"),
                t("CourseName"), t("SectionName")};
    // The last cell puts the section before the course: B and Physics give B - Physics.
    if (kind == 2)
        return {t("ResultID"), t("ResultVNo"), dateText(rs.value(row, QStringLiteral("ResultDate"))), t("ReultName"),
                t("CollegeName"), t("SessionTitle"), joined("SectionName", "CourseName")};
    if (isFees(kind))
        return {t("ReceiptID"), t("ReceiptVNo"), dateText(rs.value(row, QStringLiteral("ReceiptDate"))),
                Decimal::fromVariant(rs.value(row, QStringLiteral("Amount"))).toString(), joined("RollNo", "StudentName"),
                t("SessionTitle"), t("CourseName")};
    return {};
}

} // namespace admin
