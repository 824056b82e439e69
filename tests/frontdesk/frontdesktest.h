#pragma once
// What the front-desk and billing window tests share: a desk ready for the document windows.
#include "db.h"
#include "windows.h"
#include "testdb.h"

#include "config.h"
#include "kelvosecurity.h"

#include <QDate>

#include <QMap>
#include <QString>

namespace frontdesktest {

// A desk ready for the document windows: a salesman and an item (their opening checks), the
// configuration of this session, no auto print.
inline void openDesk(db::Connection &c, qint32 session)
{
    const testdb::FixtureWrite fixture;
    c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
    c.exec(QStringLiteral("INSERT INTO Items (ItemName) VALUES ('Tea')"));
    gSessionID = session;
    gSessionFrom = QDate(QDate::currentDate().year(), 1, 1);
    gCustomerParentAccount = 120000;
    gSalemanParentAccount = 0;
    gModifyBackDateVouchers = false;
    gAutoPrintSales = false;
    gCompanyName = QStringLiteral("Marlo Grand Hotel");
    gLetterHeadFooter = QStringLiteral("Mall Road");
}

} // namespace frontdesktest
