/*
 * Keeps the logins, login types and rights objects in the database and answers whether a password
 * fits and what a login may do. Passwords are held as Argon2id hashes, while names and rights
 * strings go through EncodeText and DecodeText. A rights string holds one letter per place, and a
 * rights object's ObjectId is its place. Rights questions read the login's own row afresh, so a
 * change made on another desk counts at the next question; the only state shared between calls is
 * the table of known places, guarded by a mutex. Writes run in a transaction and throw or return
 * before the commit when the row is not as expected.
 */
#include "logins.h"

#include "encodedtext.h"

#include <sodium.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <stdexcept>

namespace logins {

namespace {

// Must come before any other libsodium call here, so both password functions call it first. The
// static initialiser runs once even with several threads; if it throws, the static stays unset and
// the next call tries again.
void initSodium()
{
    static const bool ready = [] {
        // sodium_init gives 1 when the library is already initialised, which is no failure; only a
        // negative value is.
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
        return true;
    }();
    (void)ready;
}

bool isHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2id$"));
}

// Verified against when the name is unknown, so that both refusals take the same time.
const QString &decoyHash()
{
    static const QString h = hashPassword(QStringLiteral("no such login"));
    return h;
}

// Stored login texts keep the encoder's output as it is: removing blanks from it could cut
// an encoded character.
QString stored(const QString &text) { return EncodeText(text, encoded::LoginWidth); }

// Makes the letters exactly RightsWidth long, cutting a longer string and filling a shorter one
// with N. Strings of different lengths can then be compared letter by letter, and a place beyond
// the stored end counts as N.
QString padded(QString letters)
{
    letters.truncate(encoded::RightsWidth);
    if (letters.size() < encoded::RightsWidth)
        letters.append(QString(encoded::RightsWidth - letters.size(), QLatin1Char('N')));
    return letters;
}

} // namespace

// The text returned carries its own salt and cost settings. Hashing the same password twice
// therefore gives different texts, so a password is checked with verifyPassword and not by
// comparing hashes, and a hash made at one cost still verifies after hashCost changes.
QString hashPassword(const QString &password)
{
    initSodium();
    const QByteArray pw = password.toUtf8();
    const bool least = hashCost() == HashCost::Least;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()),
                          least ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          least ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while protecting a password");
    return QString::fromLatin1(out);
}

// A stored value without the Argon2id prefix, an empty one included, fits no password and is
// refused before any hashing is done.
bool verifyPassword(const QString &storedHash, const QString &password)
{
    initSodium();
    if (!isHash(storedHash))
        return false;
    const QByteArray h = storedHash.toLatin1();   // NUL-terminated
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(), quint64(pw.size())) == 0;
}

QString defaultTypeRights()
{
    return EncodeText(QString(encoded::RightsWidth, QLatin1Char('N')), encoded::RightsWidth);
}

// Returns the type's rights still encoded, as they go into a login's row. An id that is not a
// number, an unknown type and a null RightsString all give the encoded all-N string, so a caller
// gets a usable value in each case.
QString loginTypeRights(db::Connection &c, const QString &loginTypeId)
{
    bool ok = false;
    const qint64 id = loginTypeId.trimmed().toLongLong(&ok);
    if (!ok)
        return defaultTypeRights();
    const Recordset rs = c.query(QStringLiteral("SELECT RightsString FROM LoginTypes WHERE LoginTypeID = ?"), {id});
    if (rs.isEmpty() || rs.isNull(0, QStringLiteral("RightsString")))
        return defaultTypeRights();
    return rs.text(0, QStringLiteral("RightsString"));
}

QString plainRights(const QString &storedRights)
{
    // A full string has no marker, so this unmasks all of it; a short one ends at its marker
    // instead of reading its random filler as rights.
    return DecodeText(storedRights);
}

namespace {
const QString kLoginRow = QStringLiteral("SELECT RightsString, Discontinue FROM LoginInfo WHERE EmployeeCode = ?");

// The letters of a login's row as read: none for a login that is discontinued or gone.
QString lettersOf(const Recordset &login)
{
    // A discontinued login does nothing from then on, in the windows it has open too.
    if (login.isEmpty() || login.integer(0, QStringLiteral("Discontinue")) != 0)
        return {};
    return plainRights(login.text(0, QStringLiteral("RightsString")));
}

// With hold, the row lock clause is added to the select, so the row cannot be changed by another
// desk until the caller's transaction ends. This needs an open transaction to be of use; without
// hold it is a plain read.
QString loginLetters(db::Connection &c, qint64 loginNumber, bool hold)
{
    const QString held = hold ? c.rowLock("SHARE") : QString();
    return lettersOf(c.query(kLoginRow + held, {loginNumber}));
}

// Places count from 1 while string positions count from 0, so place 1 reads position 0 and place 5
// reads position 4. Place 0 (object not found), a place past the end, and the empty letters of a
// discontinued or missing login all give the RightsText of an empty string.
QString rightsAt(const QString &letters, qint64 place)
{
    if (place < 1 || place > letters.size())
        return RightsText(QString());
    return RightsText(letters.mid(place - 1, 1));
}

// The places of the keys asked for (upper case), as the rights objects last gave them. The
// objects are made at start-up and upgrade, and a key keeps its place when they are made again;
// a place is taken only while the object stored there is still the key's.
QMutex placesGuard;
QHash<QString, qint64> knownPlaces;

// A key not yet remembered reads as 0, the default value of the hash, and 0 is no valid place.
qint64 knownPlace(const QString &key)
{
    const QMutexLocker lock(&placesGuard);
    return knownPlaces.value(key);
}

// A place of 0 removes the key, so an object that has gone is not looked up at its old place
// again. The empty key is not kept either.
void rememberPlace(const QString &key, qint64 place)
{
    const QMutexLocker lock(&placesGuard);
    if (place > 0 && !key.isEmpty())
        knownPlaces.insert(key, place);
    else
        knownPlaces.remove(key);
}
} // namespace

// Tries the remembered place first with a single query, and goes through all the objects only when
// that place is unknown or now holds another object. The place handed back through the pointer can
// be given to heldRightsAt for the check inside a transaction.
QString rightsFor(db::Connection &c, const QString &menuKey, qint64 loginNumber, qint64 *place)
{
    const QString key = menuKey.toUpper();
    qint64 position = knownPlace(key);
    if (position > 0) {
        // One statement: the login's row, and the object at the key's place to show it still is.
        const Recordset login = c.query(QStringLiteral("SELECT RightsString, Discontinue,"
                                                       " (SELECT MenuName FROM sec_RightsObjects WHERE ObjectId = ?) AS MenuName"
                                                       " FROM LoginInfo WHERE EmployeeCode = ?"),
                                        {position, loginNumber});
        // With no login row there is no MenuName to compare, and a search through the objects
        // would not change the answer: the letters are empty, so the result is no rights, with
        // place 0.
        if (login.isEmpty() || DecodeText(login.text(0, QStringLiteral("MenuName"))).toUpper() == key) {
            if (place)
                *place = login.isEmpty() ? 0 : position;
            return rightsAt(lettersOf(login), position);
        }
    }
    // The place unknown, or the objects made again since: found among them all.
    const QString letters = loginLetters(c, loginNumber, false);
    // MenuName is stored encoded, so the match is made here on the decoded text and not in the
    // SQL. Should two objects share a key, the one with the lowest ObjectId is taken.
    const Recordset objects = c.query(QStringLiteral("SELECT MenuName, ObjectId FROM sec_RightsObjects ORDER BY ObjectId"));
    position = 0;
    for (int r = 0; r < objects.rowCount(); ++r) {
        if (DecodeText(objects.text(r, QStringLiteral("MenuName"))).toUpper() == key) {
            position = objects.integer(r, QStringLiteral("ObjectId"));
            break;
        }
    }
    rememberPlace(key, position);
    if (place)
        *place = position;
    return rightsAt(letters, position);
}

// Reads the rights again with the login's row locked, so that they still hold when the caller's
// transaction writes. The place is used as given, without checking again which object is there.
QString heldRightsAt(db::Connection &c, qint64 place, qint64 loginNumber)
{
    return rightsAt(loginLetters(c, loginNumber, true), place);
}

// Names that differ only in case or outer blanks get the same key: " Anna " and "ANNA" both become
// the SHA-256 of "anna", as 64 hex digits. The encoded LoginName is not changed by this. An empty
// name gives a null string, not the hash of nothing.
QVariant loginNameKey(const QString &loginName)
{
    const QString name = loginName.trimmed().toCaseFolded();
    if (name.isEmpty())
        return QVariant(QMetaType(QMetaType::QString));
    return QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Discontinued logins count too, so discontinuing them all does not make the database look new.
bool hasLogins(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM LoginInfo"), {}, 0).toLongLong() > 0;
}

void createAdministrator(db::Connection &c, const QString &loginName, const QString &password)
{
    const QString hash = hashPassword(password);   // slow: before the transaction
    db::Transaction t(c);
    // Another desk may have set one up while the name and password were typed here.
    if (hasLogins(c))
        throw db::WriteRefused(QStringLiteral("An administrator has been set up on another workstation meanwhile. "
                                              "Please log in."),
                               QStringLiteral("Administrator"));

    // The login type that allows everything; without one the login keeps full rights of its own.
    QVariant typeName;
    // Full rights are the starting value, used with a null type name when no login type allows
    // everything. The loop replaces both together, so the login's type and its rights string
    // agree.
    QString rightsString = EncodeText(rights::allowAll(), encoded::RightsWidth);
    for (const LoginType &lt : loginTypes(c)) {
        if (lt.letters == rights::allowAll()) {
            typeName = stored(lt.name);
            rightsString = loginTypeRights(c, QString::number(lt.id)).trimmed();
            break;
        }
    }

    // The login is tied to employee 1, which is added only when missing; an existing employee 1
    // keeps the name it has.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE EmployeeCode = 1"), {}, 0).toLongLong() == 0)
        c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, ?)"),
               {QStringLiteral("Administrator")});
    c.exec(QStringLiteral("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString,"
                          " Discontinue, BackDateWorkingAllowed, LoginNameKey) VALUES (?, ?, 1, ?, ?, ?, 0, 0, ?)"),
           {kSetUpLoginId, stored(loginName), hash, typeName, rightsString, loginNameKey(loginName)});
    t.commit();
}

// Reads all the logins and compares decoded names, ignoring case and outer blanks. A wrong
// password does not end the search: when several logins share a name, the first in LoginId order
// whose password fits is the one logged in. An empty name matches no login.
LoginCheck checkLogin(db::Connection &c, const QString &loginName, const QString &password)
{
    const QString wanted = loginName.trimmed();
    const Recordset rs = c.query(QStringLiteral("SELECT EmployeeCode, LoginName, Password, Discontinue FROM LoginInfo"
                                                " ORDER BY LoginId, EmployeeCode"));
    bool nameFound = false;
    for (int r = 0; r < rs.rowCount(); ++r) {
        if (rs.isNull(r, QStringLiteral("LoginName")))
            continue;
        const QString name = DecodeText(rs.text(r, QStringLiteral("LoginName"))).trimmed();
        if (wanted.isEmpty() || name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        nameFound = true;
        if (!verifyPassword(rs.text(r, QStringLiteral("Password")), password))
            continue;
        LoginCheck result;
        result.loginId = qint32(rs.integer(r, QStringLiteral("EmployeeCode")));
        result.loginName = name;
        // Reached only after the password has fitted, so that a login is discontinued is told only
        // to someone who knows its password.
        result.outcome = rs.integer(r, QStringLiteral("Discontinue")) != 0 ? Outcome::Discontinued : Outcome::Ok;
        return result;
    }
    if (!nameFound)
        verifyPassword(decoyHash(), password);
    return {};
}

namespace {
// Judged by the login's own letters, not by the name of its login type. A discontinued login comes
// back with empty letters and so does not count, whatever its row still holds.
bool administrator(db::Connection &c, qint32 loginId, bool hold)
{
    return loginLetters(c, loginId, hold).toUpper() == rights::allowAll();
}
} // namespace

bool isAdministrator(db::Connection &c, qint32 loginId)
{
    return administrator(c, loginId, false);
}

// Meant to be called inside the transaction that does the administrator's write: the row stays
// locked after the check, so the rights cannot be withdrawn between the check and the commit.
void refuseUnlessHeldAdministrator(db::Connection &c, qint32 loginId, const QString &refusal, const QString &title)
{
    if (administrator(c, loginId, true))
        return;
    c.runWriteCheck();      // a restore since the login is what the desk is told first
    throw db::WriteRefused(refusal, title);
}

QList<LoginRow> listLogins(db::Connection &c)
{
    // The subquery gives one name at most for each login; a join would list a login twice if two
    // employees had its code. A login without a type is shown as Administrator, matching the null
    // type createAdministrator can store.
    const Recordset rs = c.query(QStringLiteral(
        "SELECT l.EmployeeCode, l.LoginName, l.LoginType, l.Discontinue,"
        " (SELECT MIN(e.EmployeeName) FROM Employees e WHERE e.EmployeeCode = l.EmployeeCode) AS EmployeeName"
        " FROM LoginInfo l ORDER BY l.EmployeeCode"));
    QList<LoginRow> out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        LoginRow row;
        row.loginId = qint32(rs.integer(r, QStringLiteral("EmployeeCode")));
        row.loginName = DecodeText(rs.text(r, QStringLiteral("LoginName")));
        row.employeeName = rs.text(r, QStringLiteral("EmployeeName"));
        row.loginType = rs.isNull(r, QStringLiteral("LoginType")) ? QStringLiteral("Administrator")
                                                                   : DecodeText(rs.text(r, QStringLiteral("LoginType")));
        row.discontinued = rs.integer(r, QStringLiteral("Discontinue")) != 0;
        out.append(row);
    }
    return out;
}

// An administrator's list is read before another desk may delete one of its logins.
const QString kLoginGone = QStringLiteral("This login no longer exists; it may have been deleted on another workstation.");

// Asks for no old password, unlike changePassword, so the caller has to settle who may do this.
// The slow hashing is done before the transaction begins, and an update that meets no row throws
// before the commit.
void setPassword(db::Connection &c, qint32 loginId, const QString &password)
{
    const QString hash = hashPassword(password);
    db::Transaction t(c);
    if (c.exec(QStringLiteral("UPDATE LoginInfo SET Password = ? WHERE EmployeeCode = ?"), {hash, loginId}) == 0)
        throw db::Error(kLoginGone);
    t.commit();
}

// The old password is checked before Discontinue, so a wrong one gives Refused for a discontinued
// login as well. When the update meets no row, Discontinue is read again to tell the two reasons
// apart; a login deleted meanwhile reads as 0 and gives Refused.
Outcome changePassword(db::Connection &c, qint32 loginId, const QString &oldPassword, const QString &newPassword)
{
    db::Transaction t(c);
    const Recordset rs = c.query(QStringLiteral("SELECT Password, Discontinue FROM LoginInfo WHERE EmployeeCode = ?"), {loginId});
    if (rs.isEmpty() || !verifyPassword(rs.text(0, QStringLiteral("Password")), oldPassword))
        return Outcome::Refused;
    if (rs.integer(0, QStringLiteral("Discontinue")) != 0)
        return Outcome::Discontinued;
    // Only over the row as read: a login discontinued (or given another password) on another
    // desk meanwhile keeps what that desk wrote.
    if (c.exec(QStringLiteral("UPDATE LoginInfo SET Password = ? WHERE EmployeeCode = ? AND Password = ? AND Discontinue = 0"),
               {hashPassword(newPassword), loginId, rs.value(0, QStringLiteral("Password"))})
        == 0)
        return c.scalar(QStringLiteral("SELECT Discontinue FROM LoginInfo WHERE EmployeeCode = ?"), {loginId}, 0).toInt() != 0
                   ? Outcome::Discontinued
                   : Outcome::Refused;
    t.commit();
    return Outcome::Ok;
}

// Only the flag changes; password and rights stay in the row, so restoring the login brings both
// back.
void setDiscontinued(db::Connection &c, qint32 loginId, bool discontinued)
{
    db::Transaction t(c);
    if (c.exec(QStringLiteral("UPDATE LoginInfo SET Discontinue = ? WHERE EmployeeCode = ?"), {discontinued ? 1 : 0, loginId}) == 0)
        throw db::Error(kLoginGone);
    t.commit();
}

QList<LoginType> loginTypes(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT LoginTypeID, TypeName, RightsString FROM LoginTypes ORDER BY LoginTypeID"));
    QList<LoginType> out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        LoginType t;
        t.id = int(rs.integer(r, QStringLiteral("LoginTypeID")));
        t.name = DecodeText(rs.text(r, QStringLiteral("TypeName")));
        t.letters = padded(plainRights(rs.isNull(r, QStringLiteral("RightsString"))
                                           ? defaultTypeRights() : rs.text(r, QStringLiteral("RightsString"))));
        // The raw column value, null included, is kept beside the decoded letters because
        // saveTypeRights compares it with the row to notice another desk's change.
        t.stored = rs.value(r, QStringLiteral("RightsString"));
        out.append(t);
    }
    return out;
}

// Returns the encoded text just written; a caller that goes on editing needs it as the type's
// stored value, or its next save would be compared with the old one. Only the type's row is
// written: logins keep the rights string in their own rows, and loginsNotFollowing finds those
// that differ.
QString saveTypeRights(db::Connection &c, const LoginType &asRead, const QString &letters)
{
    db::Transaction t(c);
    // The whole string is written: over another desk's change it would undo that change.
    db::checkRowAsRead(c, QStringLiteral("LoginTypes"), QStringLiteral("LoginTypeID"), asRead.id,
                       Recordset({QStringLiteral("RightsString")}, QVector<QVector<QVariant>>{QVector<QVariant>{asRead.stored}}));
    const QString stored = EncodeText(padded(letters), encoded::RightsWidth);
    c.exec(QStringLiteral("UPDATE LoginTypes SET RightsString = ? WHERE LoginTypeID = ?"), {stored, asRead.id});
    t.commit();
    return stored;
}

QStringList loginsNotFollowing(db::Connection &c, const LoginType &type)
{
    const Recordset rs = c.query(QStringLiteral("SELECT LoginName, LoginType, RightsString FROM LoginInfo ORDER BY EmployeeCode"));
    QStringList out;
    for (int r = 0; r < rs.rowCount(); ++r) {
        const QString typeName = rs.isNull(r, QStringLiteral("LoginType")) ? QStringLiteral("Administrator")
                                                                            : DecodeText(rs.text(r, QStringLiteral("LoginType")));
        // Both sides are decoded and padded before comparing, so a short string and a full one
        // with the same letters followed by N count as equal. Encoded texts would not do, as a
        // short one contains random filler.
        if (typeName == type.name && padded(plainRights(rs.text(r, QStringLiteral("RightsString")))) != padded(type.letters))
            out << DecodeText(rs.text(r, QStringLiteral("LoginName")));
    }
    return out;
}

QList<RightsObject> rightsObjects(db::Connection &c)
{
    const Recordset rs = c.query(QStringLiteral("SELECT ObjectId, ObjectName, MenuName FROM sec_RightsObjects ORDER BY ObjectId"));
    QList<RightsObject> out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out.append({int(rs.integer(r, QStringLiteral("ObjectId"))), DecodeText(rs.text(r, QStringLiteral("ObjectName"))),
                    DecodeText(rs.text(r, QStringLiteral("MenuName")))});
    return out;
}

// Turns a menu caption into plain text: "&File" becomes "File", and "Save && Exit" becomes "Save &
// Exit" because the second of a pair is kept and skipped over. A single mark at the end is
// dropped.
QString shownCaption(const QString &caption)
{
    const QString text = caption.trimmed();
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            shown += text.at(i);
        else if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&'))
            shown += text.at(++i);
    }
    return shown;
}

// The first two failures cost no wait. The third gives 1000 ms and each further one doubles it:
// 2000, 4000, 8000, 16000. From the eighth on the shift stays at 5, giving 32000, which is cut to
// 30000; limiting the shift also keeps a large count from overflowing.
qint64 Throttle::delayAfter(int failures)
{
    if (failures < 3)
        return 0;
    return std::min<qint64>(qint64(1000) << std::min(failures - 3, 5), 30000);
}

void Throttle::failed(qint64 nowMs)
{
    // Counted first, so the delay includes this failure: a third failure at 10000 ms sets the next
    // time to 11000.
    ++m_failures;
    m_nextAt = nowMs + delayAfter(m_failures);
}

} // namespace logins
