#include "windows.h"

#include "db.h"
#include "encodedtext.h"

#include "frm_ReportViewer.h"
#include "kelvosecurity.h"

namespace testsupport {

void grantRights(const QList<QPair<QString, QString>> &rightsByKey)
{
    db::Connection &c = gConnection();
    c.exec(QStringLiteral("DELETE FROM LoginInfo"));
    c.exec(QStringLiteral("DELETE FROM sec_RightsObjects"));
    QString letters(500, QLatin1Char('N'));
    int id = 0;
    for (const auto &[key, words] : rightsByKey) {
        ++id;
        c.exec(QStringLiteral("INSERT INTO sec_RightsObjects (ObjectId, ObjectName, ObjectType, MenuName, ObjectLetters)"
                              " VALUES (?, ?, ?, ?, ?)"),
               {id, EncodeText(key, 40), EncodeText(QStringLiteral("Form"), 15), EncodeText(key, 40),
                EncodeText(QStringLiteral("NA"), 20)});
        rights::Flags f;
        f.allowed = words != QLatin1String("NOTHING");
        f.addNew = words.contains(QLatin1String("ADD NEW"));
        f.edit = words.contains(QLatin1String("EDIT"));
        f.erase = words.contains(QLatin1String("DELETE"));
        f.print = words.contains(QLatin1String("PRINT"));
        letters[id - 1] = rights::letterOf(f);
    }
    c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                          " Discontinue, BackDateWorkingAllowed) VALUES (1, ?, ?, '', NULL, ?, 0, 0)"),
           {EncodeText(QStringLiteral("desk"), 50), KelvoSecurity::instance().LoginID(), EncodeText(letters, 500)});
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
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frm_ReportViewer *>(w))
            delete w;
}

} // namespace testsupport
