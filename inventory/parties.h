#pragma once
// Suppliers and customers apart from their window: each party is a posting account under the
// parent account the configuration names, with a zero session-balance row. Here are the values
// that tell the two windows apart, the check of the parent, the numbering inside the parent's
// range, the checks before a save, and the writes, each in one transaction. A party's Delete is
// the chart's Delete of its account (coa::CanDeleteAccount, coa::deleteAccount).
#include <QString>

namespace db { class Connection; }

namespace parties {

enum class Kind { Supplier, Customer };

// What makes the one design the supplier or the customer window.
struct WindowValues {
    QString windowTitle;     // " Supplier's Information"
    QString caption;         // "Supplier's Information"
    QString nameLabel;       // "Supplier Name :"
    QString nameColumn;      // the list's name column: "Supplier Name"
    QString accountType;     // of a new row: "LIABILITIES" or "ASSETS"
    QString menuKey;         // "mnuSupplierInfo"
    QString settingName;     // the setting naming the parent, as the configuration window labels it
};
const WindowValues &windowValues(Kind kind);
// The parent account the configuration names for the kind (as loaded).
qint64 configuredParent(Kind kind);

// A refusal: message box text and title. Empty: passed.
struct Refusal {
    enum Field { None, Number, Title };
    QString message;
    QString title;
    Field field = None;
    bool refused() const { return !message.isEmpty(); }
};

// The window opens only on a parent that is set and is an existing General account: a parent of
// 0 would list and number the level-1 headings.
Refusal checkParent(db::Connection &c, Kind kind, qint64 parent);

// Numbers a parent can give its parties: above the parent, below the next number with as many
// trailing zeros (210000: 210001 to 219999), never beyond six digits. Empty (low > high) for a
// parent without trailing zeros.
struct Range {
    qint64 low = 0, high = -1;
    bool isEmpty() const { return low > high; }
};
Range numberRange(qint64 parent);
// The number New proposes: one above the highest party in the range (the range's first number
// when it has none), moved up past numbers other accounts hold; 0 when the range is full.
qint64 nextPartyNo(db::Connection &c, qint64 parent);
Refusal rangeFull(qint64 parent);

// The party as typed (texts untrimmed).
struct Entry {
    QString numberText;
    QString title, cellNo, phone, address;
};

// Number above 0, then a title that is not blank.
Refusal checkEntry(const Entry &e);
// Before an insert: the entry, then no account of the chart may hold the title (letter case and
// surrounding blanks ignored).
Refusal checkNew(db::Connection &c, const Entry &e);
// Before an update of party `key`: the same, leaving the party itself out.
Refusal checkUpdate(db::Connection &c, qint64 key, const Entry &e);

// Inserts the party and its zero balance row of the session in one transaction. The number is
// taken again inside the transaction (another desk may have used the proposed one); returns it.
// Throws db::Error when the range is full or the title was taken meanwhile, docrules::Refused
// (under the kind's window title) when the session was deleted meanwhile.
qint64 insertParty(db::Connection &c, Kind kind, qint64 parent, const Entry &e, qint32 sessionId);
// Updates the party's title, numbers and address; adds the zero row of the session (refused as
// the insert's when the session is gone) when it has no balance row in any session. One transaction.
void updateParty(db::Connection &c, Kind kind, qint64 key, const Entry &e, qint32 sessionId);

} // namespace parties
