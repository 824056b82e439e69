#include "employees.h"

#include "encodedtext.h"
#include "logins.h"
#include "numbermarks.h"

namespace admin {

namespace {

const QString kAdministrator = QStringLiteral("Administrator");

// The Part's value preparation: trimmed, line breaks removed; apostrophes stay as typed.
QString plainValue(const QString &text)
{
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    return t.trimmed();
}

QString encodedLogin(const QString &text) { return EncodeText(text, encoded::LoginWidth); }

qint64 codeOf(db::Connection &c, qint64 employeeId)
{
    const QVariant code = c.scalar(QStringLiteral("SELECT EmployeeCode FROM Employees WHERE EmployeeID = ?"), {employeeId});
    if (code.isNull())
        throw db::Error(QStringLiteral("The employee is no longer in the database."));
    return code.toLongLong();
}

void refuseTakenName(db::Connection &c, const EmployeeEntry &e, qint64 code)
{
    if (loginNameTaken(c, e.loginName, code))
        throw db::Error(kLoginNameTaken);
}

} // namespace

QList<LoginTypeChoice> loginTypeChoices(db::Connection &c)
{
    QList<LoginTypeChoice> out;
    for (const logins::LoginType &t : logins::loginTypes(c)) {
        int grants = 0;
        for (const QChar letter : t.letters) {
            const rights::Flags f = rights::flagsOf(letter);
            grants += int(f.allowed) + int(f.addNew) + int(f.edit) + int(f.erase) + int(f.print);
        }
        out.append({t.id, t.name, grants});
    }
    return out;
}

int fewestRightsChoice(const QList<LoginTypeChoice> &types)
{
    int fewest = -1;
    for (int i = 0; i < types.size(); ++i)
        if (fewest < 0 || types.at(i).grants < types.at(fewest).grants)
            fewest = i;
    return fewest;
}

EntryCheck checkEntry(const EmployeeEntry &e)
{
    if (e.code.trimmed().isEmpty())
        return {EntryCheck::Code, QStringLiteral(" Please Enter The Ref. No ")};
    if (e.loginTypeName.trimmed().isEmpty() || e.loginTypeId == 0)
        return {EntryCheck::LoginType, QStringLiteral(" Please Enter The Department ")};
    if (e.loginName.trimmed().isEmpty())
        return {EntryCheck::LoginName, QStringLiteral(" Please Enter The Login Name")};
    return {};
}

qint64 nextEmployeeCode(db::Connection &c)
{
    return numbers::highestGiven(c, numbers::family(numbers::kEmployeeCodes)) + 1;
}

bool loginNameTaken(db::Connection &c, const QString &loginName, qint64 exceptEmployeeCode)
{
    const QVariant key = logins::loginNameKey(loginName);
    if (key.isNull())
        return false;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM LoginInfo WHERE LoginNameKey = ? AND EmployeeCode <> ?"),
                    {key, exceptEmployeeCode}, 0).toLongLong() > 0;
}

namespace {

// The rights a login of the type is given, read in its write with the type's row held until the
// commit: a cut of the type's rights saved on another desk meanwhile either came first and is
// what the login gets, or waits and then finds the login among those keeping earlier rights.
QString heldTypeRights(db::Connection &c, int loginTypeId)
{
    db::holdReferencedValue(c, QStringLiteral("LoginTypes"), QStringLiteral("LoginTypeID"), loginTypeId,
                            QStringLiteral("RightsString"));
    return logins::loginTypeRights(c, QString::number(loginTypeId));
}

} // namespace

qint64 insertEmployee(db::Connection &c, const EmployeeEntry &e)
{
    const QString hash = logins::hashPassword(e.password);
    // Taken again inside the transaction, the series held until the commit. A login is known by
    // its code: one a deleted employee had is never given again.
    const qint64 code = numbers::holdHighestGiven(c, numbers::family(numbers::kEmployeeCodes)) + 1;
    refuseTakenName(c, e, code);
    const qint64 id = c.insertReturning(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (?, ?)"),
                                        {code, plainValue(e.name)}, QStringLiteral("EmployeeID"));
    numbers::noteRow(c, QStringLiteral("Employees"), QStringLiteral("EmployeeID"), id);
    c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                          " Discontinue, BackDateWorkingAllowed, LoginNameKey) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?)"),
           {code, encodedLogin(e.loginName), code, hash, encodedLogin(e.loginTypeName),
            heldTypeRights(c, e.loginTypeId), logins::loginNameKey(e.loginName)});
    return id;
}

namespace {

// The login of the code, held until the commit, as this desk read it (none: none); one changed,
// made or deleted since is refused as changed (db::RowChanged), so that the window shows the
// employee as he now is. Whether he has one.
bool holdLoginOfCode(db::Connection &c, qint64 code, const Recordset &loginAsRead)
{
    const bool hasLogin = c.scalar(QStringLiteral("SELECT COUNT(*) FROM LoginInfo WHERE EmployeeCode = ?"), {code}, 0)
                              .toLongLong() > 0;
    if (hasLogin) {
        // Read as none, made since: no column reads as it was read.
        static const Recordset none({QStringLiteral("LoginId")}, QVector<QVector<QVariant>>{QVector<QVariant>{QVariant()}});
        db::checkRowAsRead(c, QStringLiteral("LoginInfo"), QStringLiteral("EmployeeCode"), code, loginAsRead.isEmpty() ? none : loginAsRead);
    } else if (!loginAsRead.isEmpty()) {
        c.runWriteCheck();      // a restore since is said first
        db::changedSinceRead();
    }
    return hasLogin;
}

} // namespace

void holdLoginAsRead(db::Connection &c, qint64 employeeId, const Recordset &loginAsRead)
{
    // An employee gone meanwhile is told by the check of his own row.
    const QVariant code = c.scalar(QStringLiteral("SELECT EmployeeCode FROM Employees WHERE EmployeeID = ?"), {employeeId});
    if (!code.isNull())
        holdLoginOfCode(c, code.toLongLong(), loginAsRead);
}

void updateEmployee(db::Connection &c, qint64 employeeId, const EmployeeEntry &e, const Recordset &loginAsRead)
{
    const qint64 code = codeOf(c, employeeId);
    refuseTakenName(c, e, code);
    // The login is rewritten whole (type, rights, name): only over the row this desk read.
    const bool hasLogin = holdLoginOfCode(c, code, loginAsRead);
    c.exec(QStringLiteral("UPDATE Employees SET EmployeeName = ? WHERE EmployeeID = ?"), {plainValue(e.name), employeeId});
    const QString rights = heldTypeRights(c, e.loginTypeId);
    if (!hasLogin) {
        c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                              " Discontinue, BackDateWorkingAllowed, LoginNameKey) VALUES (?, ?, ?, ?, ?, ?, 0, 0, ?)"),
               {code, encodedLogin(e.loginName), code, logins::hashPassword(e.password), encodedLogin(e.loginTypeName),
                rights, logins::loginNameKey(e.loginName)});
        return;
    }
    c.exec(QStringLiteral("UPDATE LoginInfo SET LoginName = ?, LoginNameKey = ?, LoginType = ?, RightsString = ?"
                          " WHERE EmployeeCode = ?"),
           {encodedLogin(e.loginName), logins::loginNameKey(e.loginName), encodedLogin(e.loginTypeName), rights, code});
    if (!e.password.isEmpty())
        c.exec(QStringLiteral("UPDATE LoginInfo SET Password = ? WHERE EmployeeCode = ?"),
               {logins::hashPassword(e.password), code});
}

void deleteEmployee(db::Connection &c, qint64 employeeId)
{
    const qint64 code = codeOf(c, employeeId);
    c.exec(QStringLiteral("DELETE FROM LoginInfo WHERE EmployeeCode = ?"), {code});
    c.exec(QStringLiteral("DELETE FROM Employees WHERE EmployeeID = ?"), {employeeId});
}

namespace {
// A stored login type, decoded; a login without one is the administrator's.
QString loginTypeName(const Recordset &rs, int row)
{
    return rs.isNull(row, QStringLiteral("LoginType")) ? kAdministrator : DecodeText(rs.text(row, QStringLiteral("LoginType")));
}
bool isAdministratorType(const QString &typeName)
{
    return typeName.trimmed().compare(kAdministrator, Qt::CaseInsensitive) == 0;
}
} // namespace

StoredLogin storedLogin(db::Connection &c, qint64 employeeCode)
{
    const Recordset rs = c.query(QStringLiteral("SELECT * FROM LoginInfo WHERE EmployeeCode = ?"), {employeeCode});
    StoredLogin out;
    if (rs.isEmpty())
        return out;
    out.exists = true;
    out.row = rs;
    out.loginName = rs.isNull(0, QStringLiteral("LoginName")) ? QString() : DecodeText(rs.text(0, QStringLiteral("LoginName")));
    out.loginTypeName = loginTypeName(rs, 0);
    return out;
}

bool isGuardedAdministrator(db::Connection &c, qint64 employeeId)
{
    const QVariant code = c.scalar(QStringLiteral("SELECT EmployeeCode FROM Employees WHERE EmployeeID = ?"), {employeeId});
    if (code.isNull())
        return false;
    const Recordset rs = c.query(QStringLiteral("SELECT LoginId, EmployeeCode, LoginType FROM LoginInfo"));
    int administrators = 0;
    bool found = false, setUp = false, administrator = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const bool isAdmin = isAdministratorType(loginTypeName(rs, r));
        administrators += isAdmin ? 1 : 0;
        if (!rs.isNull(r, QStringLiteral("EmployeeCode")) && rs.integer(r, QStringLiteral("EmployeeCode")) == code.toLongLong()) {
            found = true;
            setUp = rs.integer(r, QStringLiteral("LoginId")) == logins::kSetUpLoginId;
            administrator = isAdmin;
        }
    }
    return found && administrator && (setUp || administrators == 1);
}

} // namespace admin
