/*
 * Writes the rights words of a test into the database and disposes of report viewers left on
 * screen. Menu keys become rows of sec_RightsObjects, and each row's ObjectId picks one position
 * in the login's RightsString, where the letter for the words goes. grantRights() rebuilds both
 * from nothing, while handRights() changes one position and keeps the others, so a test that uses
 * both calls grantRights() first.
 */
#include "windows.h"

#include "db.h"
#include "encodedtext.h"

#include "frm_ReportViewer.h"
#include "kelvosecurity.h"
#include "testdb.h"

namespace testsupport {

namespace {
// The rights letter of words as grantRights takes them.
QChar letterFor(const QString &words)
{
    // Only the exact text NOTHING refuses the window; an empty text still allows it. "ADD NEW
    // PRINT" sets allowed, addNew and print, and leaves edit and erase off.
    rights::Flags f;
    f.allowed = words != QLatin1String("NOTHING");
    f.addNew = words.contains(QLatin1String("ADD NEW"));
    f.edit = words.contains(QLatin1String("EDIT"));
    f.erase = words.contains(QLatin1String("DELETE"));
    f.print = words.contains(QLatin1String("PRINT"));
    return rights::letterOf(f);
}
} // namespace

void grantRights(const QList<QPair<QString, QString>> &rightsByKey)
{
    const testdb::FixtureWrite fixture;
    db::Connection &c = gConnection();
    const qint32 login = KelvoSecurity::instance().LoginID();
    // Only this login's row: the logins a test made itself stay.
    c.exec(QStringLiteral("DELETE FROM LoginInfo WHERE EmployeeCode = ? OR LoginId = ?"), {login, login});
    // The objects of every login go, so ids start again at 1. Rights strings of other logins stay
    // as they were, and their positions now stand for the new objects.
    c.exec(QStringLiteral("DELETE FROM sec_RightsObjects"));
    QString letters(500, QLatin1Char('N'));
    int id = 0;
    for (const auto &[key, words] : rightsByKey) {
        ++id;
        c.exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {id, EncodeText(key, 40), EncodeText(QStringLiteral("Form"), 15), EncodeText(key, 40),
                EncodeText(QStringLiteral("NA"), 20)});
        letters[id - 1] = letterFor(words);
    }
    c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                          " Discontinue, BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 0)"),
           {login, EncodeText(QStringLiteral("desk"), 50), login, EncodeText(letters, 500)});
}

void handRights(shell::RightsGuard &window, const QString &words)
{
    const QString key = window.rightsKey();
    // The window gets its words even when it has no key; only the database part is skipped then.
    window.setUserRights(words);
    if (key.isEmpty())
        return;
    const testdb::FixtureWrite fixture;
    db::Connection &c = gConnection();
    const qint32 login = KelvoSecurity::instance().LoginID();
    const Recordset objects = c.query(QStringLiteral("SELECT ObjectId, MenuName FROM sec_RightsObjects ORDER BY ObjectId"));
    // 0 means not found, which works because ids start at 1. The names are stored encoded, so they
    // are decoded and compared here, not in the SQL.
    qint64 id = 0;
    for (int r = 0; r < objects.rowCount() && id == 0; ++r)
        if (DecodeText(objects.text(r, QStringLiteral("MenuName"))).compare(key, Qt::CaseInsensitive) == 0)
            id = objects.integer(r, QStringLiteral("ObjectId"));
    if (id == 0) {
        // Relies on the ORDER BY above: after ids 1, 2 and 5 the new object is 6, and its letter
        // goes to index 5.
        id = objects.isEmpty() ? 1 : objects.integer(objects.rowCount() - 1, QStringLiteral("ObjectId")) + 1;
        c.exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {id, EncodeText(key, 40), EncodeText(QStringLiteral("Form"), 15), EncodeText(key, 40),
                EncodeText(QStringLiteral("NA"), 20)});
    }
    const Recordset row = c.query(QStringLiteral("SELECT RightsString FROM LoginInfo WHERE EmployeeCode = ?"), {login});
    QString letters = row.isEmpty() ? QString() : DecodeText(row.text(0, QStringLiteral("RightsString")));
    // Pads or cuts to exactly 500 letters, so the index below exists for ids 1 to 500 even when
    // the login has no row yet.
    letters = letters.leftJustified(500, QLatin1Char('N'), true);
    letters[int(id) - 1] = letterFor(words);
    if (row.isEmpty())
        c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                              " Discontinue, BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 0)"),
               {login, EncodeText(QStringLiteral("desk"), 50), login, EncodeText(letters, 500)});
    else
        c.exec(QStringLiteral("UPDATE LoginInfo SET RightsString = ? WHERE EmployeeCode = ?"), {EncodeText(letters, 500), login});
}

void grantAllRights(const QStringList &keys)
{
    QList<QPair<QString, QString>> rights;
    for (const QString &key : keys)
        rights << qMakePair(key, kAllRights);
    grantRights(rights);
}

void closeViewers()
{
    // Deletes directly instead of closing, so no viewer gets a close event it could refuse.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frm_ReportViewer *>(w))
            delete w;
}

} // namespace testsupport
