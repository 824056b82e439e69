#pragma once
// Logins, login types, rights objects and passwords as the database keeps them. Plain
// functions over a connection, called by the login component's windows and by tests.
#include "db.h"

#include <QList>
#include <QVariant>
#include <QString>
#include <QStringList>

namespace logins {

// Argon2id through libsodium; the typed text is never stored, shown or decoded.
QString hashPassword(const QString &password);
// The cost of the hashes made from here on: the program's own (libsodium's interactive limits),
// or the least libsodium allows, which only the tests choose. A hash keeps its cost in its text,
// so one made at either cost verifies as it was made. Returns the cost before.
// Kept in a file of its own (hashcost.cpp): a test program that sets it links nothing more of the
// logins.
enum class HashCost { Program, Least };
HashCost setHashCost(HashCost cost);
HashCost hashCost();
bool verifyPassword(const QString &storedHash, const QString &password);

// A login type's stored (encoded) rights string, or the built-in default (nothing allowed)
// when the type has no row, no rights string, or the id is not a number.
QString loginTypeRights(db::Connection &c, const QString &loginTypeId);
QString defaultTypeRights();
// The rights letters of a stored rights string (empty for none).
QString plainRights(const QString &stored);
// The rights text of a menu key for a login number (its EmployeeCode); "NOTHING" for a login
// that is discontinued or gone. `place`, when given, takes the key's place in the rights letters
// (its rights object's ObjectId; 0 for a key no object has). The login's row is read at every
// call; a key's place, once found among all the rights objects, is read again from its one
// object in the same statement (one statement in all), and sought among them all again only when
// that object is no longer the key's (the objects made again). The program never makes a second
// object of a key, so the place found first is the key's lowest.
QString rightsFor(db::Connection &c, const QString &menuKey, qint64 loginNumber, qint64 *place = nullptr);
// The same inside a writing transaction, by the key's place as rightsFor gave it, in one statement
// that reads the login's row alone and holds it until the commit (PostgreSQL: FOR SHARE, so that
// another desk's change or delete of it waits; SQLite's writing transaction holds the file
// already). A key's place does not move: stored rights keep theirs when the objects are made
// again, and a restore since the place was read refuses the write at its commit.
QString heldRightsAt(db::Connection &c, qint64 place, qint64 loginNumber);

// The key that keeps login names unique (LoginInfo.LoginNameKey): a digest of the name without
// regard to case or surrounding blanks; an empty name has none (NULL).
QVariant loginNameKey(const QString &loginName);

// First run: whether any login exists, and the administrator (employee code 1, login kSetUpLoginId).
constexpr qint64 kSetUpLoginId = 1;
bool hasLogins(db::Connection &c);
// Refused (db::WriteRefused, nothing written) once any login exists, one made by another desk
// meanwhile included.
void createAdministrator(db::Connection &c, const QString &loginName, const QString &password);

enum class Outcome { Ok, Refused, Discontinued };
struct LoginCheck {
    Outcome outcome = Outcome::Refused;
    qint32 loginId = 0;          // EmployeeCode of the login
    QString loginName;
};
// Finds the login by its name (without regard to case or surrounding blanks) and checks the
// password. Unknown names cost the same work as wrong passwords.
LoginCheck checkLogin(db::Connection &c, const QString &loginName, const QString &password);
// Whether the login (by EmployeeCode) may do everything: its rights letters are all 'Q' and it
// is not discontinued.
bool isAdministrator(db::Connection &c, qint32 loginId);
// The same inside a writing transaction, on the login's row held until the commit (as
// heldRightsAt): a login discontinued, given less than everything or gone since it was let in
// throws db::WriteRefused(refusal, title), first telling a restore since the login. The decision
// of the component's own windows inside their writes.
void refuseUnlessHeldAdministrator(db::Connection &c, qint32 loginId, const QString &refusal, const QString &title);

struct LoginRow {
    qint32 loginId = 0;          // EmployeeCode
    QString loginName, employeeName, loginType;
    bool discontinued = false;
};
QList<LoginRow> listLogins(db::Connection &c);
// Passwords and the discontinued mark, by EmployeeCode.
void setPassword(db::Connection &c, qint32 loginId, const QString &password);
// The login's own change: Ok once written; Refused (nothing written) when the old password is
// wrong or the login is gone; Discontinued (nothing written) for a discontinued login, which does
// nothing from then on. Checked in the write's own transaction.
Outcome changePassword(db::Connection &c, qint32 loginId, const QString &oldPassword, const QString &newPassword);
void setDiscontinued(db::Connection &c, qint32 loginId, bool discontinued);

struct LoginType {
    int id = 0;
    QString name;                // decoded
    QString letters;             // plain rights letters, always 500
    QVariant stored;             // RightsString as read (encoded, NULL kept)
};
QList<LoginType> loginTypes(db::Connection &c);
// Writes the type's letters over its rights string only as `asRead` read it: a string another
// desk saved since is not written over (db::RowChanged). Returns the string stored.
QString saveTypeRights(db::Connection &c, const LoginType &asRead, const QString &letters);
// The logins of the type (by the type's name, as a login stores it) whose rights differ from the
// type's: a login takes its type's rights only when it is saved, so these keep their own until
// then. Their login names, by employee code.
QStringList loginsNotFollowing(db::Connection &c, const LoginType &type);

struct RightsObject {
    int objectId = 0;
    QString caption, menuKey;    // decoded
};
QList<RightsObject> rightsObjects(db::Connection &c);
// A rights object's caption as the menu shows it: trimmed, the & that marks its key left out
// ("&&" is one &). A menu separator has none.
QString shownCaption(const QString &caption);

// Repeated failures wait a growing delay before the next attempt is checked.
class Throttle {
public:
    // Milliseconds to wait after this many failures in a row.
    static qint64 delayAfter(int failures);
    void failed(qint64 nowMs);
    void succeeded() { m_failures = 0; m_nextAt = 0; }
    // Milliseconds still to wait before an attempt is checked; 0 when it may go ahead.
    qint64 waitMs(qint64 nowMs) const { return m_nextAt > nowMs ? m_nextAt - nowMs : 0; }
    int failures() const { return m_failures; }
private:
    int m_failures = 0;
    qint64 m_nextAt = 0;
};

} // namespace logins
