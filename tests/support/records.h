#pragma once
// Rows the tests build on, written straight into gConnection() as a fixture (no window, no rule
// runs), each under a fixture's pass of its own (testdb::FixtureWrite): accounts, rooms, guests,
// sessions and, for the lookups, loose ledger lines.
#include "db.h"
#include "decimal.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace testsupport {

struct Account {
    qint64 no = 0;
    QString title;
    qint64 parent = 120000;
    QString nature = QStringLiteral("Detail");
    int level = 3;
    QString type = QStringLiteral("ASSETS");
    bool discontinue = false;
    bool throughSystemOnly = false;
    bool readOnly = false;
    QString cellNo, phone, remarks, qom;   // NULL when not given
};
void addAccount(const Account &a);
// The common case: a Detail account under 120000 (assets).
inline void addAccount(qint64 no, const QString &title, qint64 parent = 120000)
{
    addAccount(Account{.no = no, .title = title, .parent = parent});
}

// A room with the next free code; returns its RoomID.
qint64 addRoom(const QString &name, const QString &rent, bool discontinue = false);

// A guest with a name and identity-card number; returns its GuestID.
qint64 addGuest(const QString &name, const QString &nic);

// An item sold at 80 and bought at 45, in a group of its own numbered as the item; returns its ItemID.
qint64 addItem(int code, const QString &name);

// A session row (not current unless said); returns its SessionID.
qint32 addSession(int code, const QString &title, bool current = false);
// The seeded current session.
qint32 currentSession();
// The configuration a logged-in workstation has: the current session, a fixed today, the
// company's letterhead texts.
void useCurrentSession();

// A bare document header, with the columns given (the rest NULL or their default); returns its
// VoucherID.
qint64 addVoucher(const QString &voucherNo, qint32 session, const QDateTime &date, const QVariantMap &columns = {});
// A ledger line as stored, bypassing the document store: the values as given, NULL where none.
void addLine(qint64 voucherId, qint64 accountNo, const QString &side, const QString &amount, const QVariant &itemId = {},
             const QVariant &qty = {}, const QVariant &rate = {}, const QVariant &remarks = {});
// A document of two lines as stored: `amount` on the `drSide` of `dr` and the `crSide` of `cr`;
// returns its VoucherID.
qint64 addPairVoucher(const QString &voucherNo, qint32 session, const QDateTime &date, qint64 dr, qint64 cr,
                      const QString &amount, int readOnly = 0, const QString &drSide = QStringLiteral("Dr"),
                      const QString &crSide = QStringLiteral("Cr"));
// The account's opening balance in the session, replacing any it had.
void setOpening(qint32 session, qint64 accountNo, const QVariant &amount);
// One ledger line as stored, bypassing the document store and its balance check: only for
// lookups that read lines (a real posting goes through the store). Positive amount = credit.
void ledgerLine(qint64 voucherId, qint64 accountNo, Decimal signedAmount, const QString &remarks = {},
                qint64 itemId = 0, Decimal qty = 0, Decimal rate = 0);

// Where AccountDays or AccountMonths and the sums of the ledger lines disagree, one text per
// session, account and day or month ("day|month session account date: kept ..., lines ...");
// empty when they agree.
QStringList accountDaysDifferences(db::Connection &c);

} // namespace testsupport
