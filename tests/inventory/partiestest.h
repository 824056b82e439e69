#pragma once
// What the supplier, customer and label tests share: a fresh database in the current session
// with the two party headings, accounts and controls by name.
#include "config.h"
#include "db.h"
#include "records.h"
#include "testdb.h"
#include "windows.h"

#include <QWidget>

namespace partiestest {

inline qint64 count(const QString &sql, const QVariantList &binds = {})
{
    return gConnection().scalar(sql, binds, 0).toLongLong();
}

inline void account(qint64 no, const QString &title, const QString &nature, qint64 parent, int level)
{
    testsupport::addAccount({.no = no, .title = title, .parent = parent, .nature = nature, .level = level, .type = "LIABILITIES"});
}

// A fresh database with Suppliers (210000) and Customers (130000) headings; the current session.
inline db::Connection &freshWithHeadings()
{
    db::Connection &c = testdb::fresh();
    gSessionID = testsupport::currentSession();
    account(210000, "Suppliers", "General", 200000, 2);
    account(130000, "Customers", "General", 100000, 2);
    return c;
}

template <class T> T *child(QWidget *w, const char *name)
{
    return testsupport::findControl<T>(w, QString::fromLatin1(name));
}

} // namespace partiestest
