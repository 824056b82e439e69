#pragma once
// Each kind of document saved as its window saves it, through the rules its Save calls: a
// check-in of a new guest (CI), an advance (CS), a services invoice of three items (SI), a
// check-out with its bill, room charges and an advance settled (CO), a cash receipt (CR), a
// journal voucher (JV) and a purchase invoice (PI). The desks benchmark and the test of what a
// save costs both save through these.
#include "db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace desksaves {

// The kinds, in this order. A function: the benchmark lists its runs before main, when another
// file's constants may not be made yet.
const QStringList &kinds();
// The login that may do everything, made by prepareDatabase.
extern const QString kLogin, kPassword;

// The accounts, rooms and items every desk uses; a customer and a supplier of each desk's own (up
// to 16 desks), and the login. Into a database holding the schema only.
void prepareDatabase(db::Connection &c);
// The settings the rules read, and the program's session.
void configure(qint32 session);
// The login above, on `c`: false with `why` when it is refused.
bool logIn(db::Connection &c, QString *why);

// One desk: its party, its room, its second account, and what it saves on.
struct Desk {
    db::Connection *c = nullptr;
    int index = 0;
    qint64 party = 0, other = 0, roomId = 0, rType = 0;
    QList<qint64> items;
    int made = 0;          // guests and stays made by this desk
};
// Desk `index` of mode `mode` (0 its own party and accounts, 1 all on one party).
Desk deskOf(db::Connection &c, int index, int mode);
// What the desk saves of `kind`, `n` documents, prepared now (the stays they need); then `save(i)`
// saves document i. The desk must outlive what is returned.
std::function<void(int)> prepareKind(Desk &k, const QString &kind, int n);
// `save` as the kind's window saves it: through its Save's write gate (the login's rights read
// when pressed and decided again inside the write) when `gated`, retried as every write is.
void saveAsItsWindow(db::Connection &c, const QString &kind, const std::function<void()> &save, bool gated = true);

} // namespace desksaves
