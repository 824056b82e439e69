#pragma once
// The guest register's rules, shared by every window that takes a guest (guest register,
// check-in, slips, front-desk board): the identity-card number form, the lookup by number, the
// values a new guest starts with, the checks before a guest is written and the two writes.
#include "recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace db { class Connection; }

namespace guests {

// One Guest row as the windows show it (NULL texts as empty texts).
struct Guest {
    QString GuestName, FatherName, NIC, CellNo, Phone, Nationality, PassportNo, PlaceIssue, Address,
        CompanyName, Profession;
    QDate DOB;
    bool operator==(const Guest &) const = default;
};

// 01-Jan-1980: the date of birth a new guest starts with and a NULL one shows as.
QDate defaultDOB();
// The values a new guest starts with; the identity-card number is left empty.
Guest newGuest();
// A row of a query over Guest (its columns by name).
Guest fromRow(const Recordset &rs, int row = 0);

// Identity-card number: kept as 5-7-1 with "-" (15 characters).
constexpr int NicLength = 15;
// True when the text is a card in any of its forms, or a text that is no card whose stored form
// (cardnumbers::normal) has the printed form's length; a shorter text that is no card is refused.
bool nicLengthValid(const QString &text);
// The number of the first guest stored with that identity-card number (compared in its stored
// form, cardnumbers::normal), 0 when none. Database errors pass to the caller as db::Error.
qint64 GetGuestIDByNIC(db::Connection &c, const QString &nic);
qint64 GetGuestIDByNIC(const QString &nic);          // on gConnection()
// Inside a write about to register a guest the window judged new when the number was typed: the
// guest registered with the number since (0: none, and none can be until the commit, the desks
// that register one taking turns), so that one card never becomes two guests.
qint64 registeredMeanwhile(db::Connection &c, const QString &nic);
// Inside a write about to register guests by these numbers: each number's own turn, held until the
// commit (in one order), which another desk registering the same number waits for and one
// registering another number does not.
void holdNumbers(db::Connection &c, const QStringList &nics);
// Inside the write, its number held (holdNumbers): the guest registered with the number since the
// window judged it new, held until the commit with the number he has (db::holdReferencedValue),
// else a new register row of the columns' values, in one statement. `amongOthers`: the write holds
// other guests or their numbers' turns too, so a guest found now that another desk holds is not
// waited for (that desk may wait for what this write holds): db::WriteConflict, the write runs
// again, and finds him before its turns.
// `inserted`, when given, tells which of the two it was.
qint64 registeredOrInserted(db::Connection &c, const QStringList &columns, const QVariantList &values, const QString &nic,
                            bool amongOthers, bool *inserted = nullptr);
qint64 registeredOrInserted(db::Connection &c, const Guest &g, bool amongOthers, bool *inserted = nullptr);
// Inside the guest register's write of `guestId` (0: a new guest): another guest registered with
// the number since the window judged it, taking its turn as above; 0 when none, or when the
// number is the guest's own as stored, in its stored form or exactly as stored (rows kept from
// before may share one).
qint64 numberOfAnother(db::Connection &c, const QString &nic, qint64 guestId);
// What the register says of a number that belongs to another guest.
QString belongsToAnother(qint64 otherGuestId);

// The stored guest, or nothing when no row has that number (or it is not positive).
std::optional<Guest> readGuest(db::Connection &c, qint64 guestId);
// The stored row itself (every column, as a later save compares it), empty when none.
Recordset readGuestRow(db::Connection &c, qint64 guestId);

// The checks before a guest is written, in their order; the first failure wins.
enum class Field { None, NIC, GuestName, FatherName, CellNo, Nationality, Address };
struct CheckResult {
    Field field = Field::None;
    QString message;
    bool ok() const { return field == Field::None; }
};
CheckResult checkGuest(const Guest &g);

// The writes: all twelve columns, texts as typed. Insert returns the new GuestID.
qint64 insertGuest(db::Connection &c, const Guest &g);
// `numberAsShown`: the number is written as the guest's row holds it, not in its stored form (a
// number an earlier build stored otherwise, left so beside another guest's card by the upgrade).
void updateGuest(db::Connection &c, const Guest &g, qint64 guestId, bool numberAsShown = false);

} // namespace guests
