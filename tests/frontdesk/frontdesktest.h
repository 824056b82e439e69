#pragma once
// What the front-desk window tests share: the current login's rights under the menu keys.
#include "db.h"
#include "encodedtext.h"

#include "config.h"
#include "frm_ReportViewer.h"

#include <QApplication>
#include <QDate>
#include <QWidget>
#include "kelvosecurity.h"

#include <QMap>
#include <QString>

namespace frontdesktest {

// Rights objects for the keys (positions 1, 2, ... in the order given) and a login row for the
// login the program runs under, with the given rights per key ("ADD NEW EDIT DELETE PRINT" words).
inline void grantRights(const QList<QPair<QString, QString>> &rightsByKey)
{
    db::Connection &c = gConnection();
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

// A desk ready for the document windows: a salesman and an item (their opening checks), the
// configuration of this session, no auto print.
inline void openDesk(db::Connection &c, qint32 session)
{
    c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
    c.exec(QStringLiteral("INSERT INTO Items (ItemName) VALUES ('Tea')"));
    gSessionID = session;
    gSessionFrom = QDate(QDate::currentDate().year(), 1, 1);
    gToday = QDate::currentDate();
    gCustomerParentAccount = 120000;
    gSalemanParentAccount = 0;
    gModifyBackDateVouchers = false;
    gAutoPrintSales = false;
    gCompanyName = QStringLiteral("Marlo Grand Hotel");
    gLetterHeadFooter = QStringLiteral("Mall Road");
}

// Report viewer windows a test left open.
inline void closeViewers()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<frm_ReportViewer *>(w))
            delete w;
}

inline const QString kAll = QStringLiteral("ADD NEW EDIT DELETE PRINT");

} // namespace frontdesktest
