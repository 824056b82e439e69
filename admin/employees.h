#pragma once
// Employees and their logins: one Employees row and one LoginInfo row per employee, the login
// numbered by the employee code. Plain functions over a connection; the writing ones run inside
// the caller's transaction.
#include "db.h"

#include <QList>
#include <QString>

namespace admin {

struct LoginTypeChoice {
    int id = 0;
    QString name;                   // decoded
    int grants = 0;                 // the permissions its rights give, over every window
};
// The login types in LoginTypeID order; each list entry keeps its own id.
QList<LoginTypeChoice> loginTypeChoices(db::Connection &c);
// Where a new employee's login type starts: the type giving the fewest permissions (the first of
// them), so that more is given only by choice; -1 without types.
int fewestRightsChoice(const QList<LoginTypeChoice> &types);

struct EmployeeEntry {
    QString code;                   // as the locked code box shows it
    QString name;
    int loginTypeId = 0;            // 0: none chosen
    QString loginTypeName;
    QString loginName;
    QString password;               // typed; empty on an update keeps the stored one
};

// The first failure of an entry, in the window's order of checks.
struct EntryCheck {
    enum Field { None, Code, LoginType, LoginName };
    Field field = None;
    QString message;
    bool ok() const { return field == None; }
};
EntryCheck checkEntry(const EmployeeEntry &e);
inline const QString kLoginNameTaken = QStringLiteral("This Login Name Already Exists.");

// The highest code ever given plus one (1 for none).
qint64 nextEmployeeCode(db::Connection &c);
// Whether another employee's login has this name (without regard to case or surrounding blanks).
bool loginNameTaken(db::Connection &c, const QString &loginName, qint64 exceptEmployeeCode);

// Inside the caller's transaction. The code is taken here; returns the new EmployeeID.
qint64 insertEmployee(db::Connection &c, const EmployeeEntry &e);
// Rewrites the employee and his login (inserted when missing); the code stays. The login is
// written only over its row as read (`loginAsRead`, StoredLogin::row, none for no login): a login
// changed, made or deleted on another desk since is refused (db::RowChanged, db::Error).
void updateEmployee(db::Connection &c, qint64 employeeId, const EmployeeEntry &e, const Recordset &loginAsRead);
// Inside the deleting transaction, before what refers to the employee is judged: his login held
// until the commit and checked unchanged since `loginAsRead` (as updateEmployee checks it), so that
// a save of that login's under way on another desk (its pass holds the row) is waited for and seen.
void holdLoginAsRead(db::Connection &c, qint64 employeeId, const Recordset &loginAsRead);
void deleteEmployee(db::Connection &c, qint64 employeeId);

// The administrators the employee window neither edits nor deletes: the login the program was set
// up with while it is an administrator's, and the last login of the administrator's type (or of
// none), so that someone can always administer the program. Other administrators can be edited and
// deleted.
bool isGuardedAdministrator(db::Connection &c, qint64 employeeId);

struct StoredLogin {
    bool exists = false;
    QString loginName;              // decoded
    QString loginTypeName;          // decoded; "Administrator" for none
    Recordset row;                  // the LoginInfo row as read, every column (none: no login)
};
StoredLogin storedLogin(db::Connection &c, qint64 employeeCode);

} // namespace admin
