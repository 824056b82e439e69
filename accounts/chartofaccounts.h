#pragma once
// Rules of the chart of accounts, apart from its window: what New proposes under an account, the
// checks before a save, the writes (each account with its zero session-balance row), what keeps an
// account from being deleted or renumbered, and the shape of the tree. Every value is bound.
#include <QList>
#include <QSet>
#include <QString>

namespace db { class Connection; }

namespace coa {

constexpr qint64 LowestAccountNo = 100000;
constexpr qint64 HighestAccountNo = 999999;

// Natures are stored "General" and "Detail" but compared without letter case.
bool isGeneral(const QString &nature);
bool isDetail(const QString &nature);

struct Account {
    qint64 number = 0;
    QString title, type, nature;
    qint64 parent = 0;
    qint64 level = 0;
    bool readOnly = false, discontinue = false, throughSystemOnly = false;
    QString remarks;
};
// False when no account has that number.
bool readAccount(db::Connection &c, qint64 number, Account *out);

// What New starts with under the account shown.
struct Proposal {
    bool allowed = false;     // false under a posting account
    qint64 parent = 0;
    qint64 number = 0;        // 0: nothing proposed, the user types the number
    QString nature;           // "General" or "Detail"
    QString type;             // the parent's type
};
// Under a level-1 account a heading numbered by NextGeneralAccountNo; under a level-2 heading a
// posting account numbered by NextDetailAccountNo; under a deeper heading the shown number and
// parent stay. A proposal outside 100000..999999 is no proposal. Runs on gConnection(), or on `c`
// (inside a write: the connection that holds the heading's numbers).
Proposal proposeNewAccount(const Account &shown);
Proposal proposeNewAccount(db::Connection &c, const Account &shown);

// A refusal: its message box text and title and the box that takes the focus. Empty: passed.
struct Refusal {
    enum Field { None, Number, Title, Type, Nature, Parent };
    QString message;
    QString title;
    Field field = None;
    // A number taken: the one New proposes under the heading chosen, free now (0: none).
    qint64 freeNumber = 0;
    bool refused() const { return !message.isEmpty(); }
};

// The entry as typed.
struct Entry {
    QString numberText, title, type, nature;
    bool hasParent = false;
    qint64 parent = 0;
    bool discontinue = false;
    QString remarks;
    // The number the window proposed for a new account (0: none). Saved as it stood, it is taken
    // again at the save, so that a number given on another desk meanwhile is not given twice.
    qint64 proposed = 0;
};

// Field checks in their order: number, title, type, nature, parent, six digits, 100000..999999.
Refusal checkEntry(const Entry &e);
// Before an insert: the field checks, then the number and the title must be free (a number
// taken is refused with a free one when New would propose one under the heading chosen).
Refusal checkNew(db::Connection &c, const Entry &e);
// Before an update of account `current`: the field checks, a new number must be free and the
// account must be free to renumber, and no other account may hold the title.
Refusal checkUpdate(db::Connection &c, qint64 current, const Entry &e);

// The number the entry's text stands for (0 when it is not a whole number).
qint64 numberOf(const Entry &e);

// Inserts the account and its zero session-balance row in one transaction. A heading takes the
// level below its parent and is read-only; a posting account takes level 3. The checks of
// checkNew, the heading chosen and the session are checked again inside it (docrules::Refused in
// their words). The number the account was given.
qint64 insertAccount(db::Connection &c, const Entry &e, qint32 sessionId);
// Updates account `current` (renumbering it when the entry's number differs, which is refused
// while anything names the account; its own balance rows go with it) and adds its zero row when
// it has none in any session; one transaction, which checks checkUpdate's rules, a heading
// newly chosen and the session of a zero row again (docrules::Refused in their words).
void updateAccount(db::Connection &c, qint64 current, const Entry &e, qint32 sessionId);

// Inside a write: the heading an account goes under is still there and still a heading, held
// until the commit (a desk deleting or changing it meanwhile waits, then finds the account under
// it); gone, it is refused (docrules::Refused) as a parent the entry could not choose, made a
// posting account, as New refuses one (MsgSelectGeneral).
void holdHeading(db::Connection &c, qint64 parent);

// The first record that still names the account (ledger lines, an opening balance, document
// headers, receipt types, bills, the configuration, accounts under it), worded as the delete
// check words it; empty when nothing does.
Refusal accountInUse(db::Connection &c, qint64 number);
// The delete checks: anything that names the account, and a level-1 account is never deleted.
Refusal CanDeleteAccount(db::Connection &c, qint64 number);
// Deletes the account and its balance rows of every session, checking again inside the
// transaction. Throws db::Error on a refusal.
void deleteAccount(db::Connection &c, qint64 number);

// The accounts the configuration names (AppConfig; the cash account 110001 when none is set).
QSet<qint64> configuredAccounts(db::Connection &c);

// One node of the tree: key "1:", "G:" or "D:" and the number; parentKey empty at the top.
struct TreeNode {
    QString key, parentKey, text;
    qint64 number = 0;
    bool detail = false;
};
// Every account, parents before their children, in number order within each pass. An account
// whose parent has no node (or that is its own ancestor) goes to the top, so none is hidden.
QList<TreeNode> accountTree(db::Connection &c);

// The rows of the printed chart: every account in number order, discontinued ones included.
QString printSQL();

// The window's title, which also titles the refusal of a write whose session is gone.
extern const QString WindowTitle;
// Messages.
extern const QString MsgSelectGeneral;
extern const QString MsgRenumberInUse;

} // namespace coa
