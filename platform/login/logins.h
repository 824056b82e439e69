#pragma once
// Logins, login types, rights objects and passwords as the database keeps them. Plain
// functions over a connection, called by the login component's windows and by tests.
#include "db.h"

#include <QList>
#include <QVariant>
#include <QString>

namespace logins {

// Argon2id through libsodium; the typed text is never stored, shown or decoded.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &storedHash, const QString &password);

// A login type's stored (encoded) rights string, or the built-in default (nothing allowed)
// when the type has no row, no rights string, or the id is not a number.
QString loginTypeRights(db::Connection &c, const QString &loginTypeId);
QString defaultTypeRights();
// The rights letters of a stored rights string (empty for none).
QString plainRights(const QString &stored);
// The rights text of a menu key for a login number (its EmployeeCode).
QString rightsFor(db::Connection &c, const QString &menuKey, qint64 loginNumber);

// The key that keeps login names unique (LoginInfo.LoginNameKey): a digest of the name without
// regard to case or surrounding blanks; an empty name has none (NULL).
QVariant loginNameKey(const QString &loginName);

// First run: whether any login exists, and the administrator (employee code 1, login kSetUpLoginId).
constexpr qint64 kSetUpLoginId = 1;
bool hasLogins(db::Connection &c);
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
// Whether the login (by EmployeeCode) may do everything: its rights letters are all 'Q'.
bool isAdministrator(db::Connection &c, qint32 loginId);

struct LoginRow {
    qint32 loginId = 0;          // EmployeeCode
    QString loginName, employeeName, loginType;
    bool discontinued = false;
};
QList<LoginRow> listLogins(db::Connection &c);
// Passwords and the discontinued mark, by EmployeeCode.
void setPassword(db::Connection &c, qint32 loginId, const QString &password);
// False (and nothing written) when the old password is wrong.
bool changePassword(db::Connection &c, qint32 loginId, const QString &oldPassword, const QString &newPassword);
void setDiscontinued(db::Connection &c, qint32 loginId, bool discontinued);

struct LoginType {
    int id = 0;
    QString name;                // decoded
    QString letters;             // plain rights letters, always 500
};
QList<LoginType> loginTypes(db::Connection &c);
void saveTypeRights(db::Connection &c, int loginTypeId, const QString &letters);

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
