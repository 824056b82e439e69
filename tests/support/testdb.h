#pragma once
// Fresh databases for tests, on SQLite always and on PostgreSQL when the test script names
// a server (MARLO_TEST_PG="host=... port=... user=...").
#include "db.h"
#include "core/writepass.h"
#include "ready.h"

#include <QCoreApplication>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

class QObject;

namespace testdb {

// The program's guard, on as shell::Program::start turns it on: the engine read-only outside a
// pass's write, and a write no pass opened refused. Every test program's main turns it on
// (MARLO_DB_TEST_MAIN, MARLO_TEST_MAIN, MARLO_TEST_GUILESS_MAIN, runOnEngines); a test that needs
// it off says why where it turns it off.
void guardAsTheProgram();

// A fixture's own writing (rows a test sets out, a schema, what another desk wrote before the
// test acts): a pass of its own that holds only while it writes. Never around a window's press,
// a rule called as a press calls it, or what the test checks for being gated.
class FixtureWrite : public db::WritePass {
public:
    FixtureWrite() = default;
};
template <class Write> auto asFixture(Write &&write) -> decltype(write())
{
    const FixtureWrite fixture;
    return write();
}
// A rule called as a window's press calls it, where the window's gate reads no rights the rule
// depends on: the pass that gate holds, for that call only (or the pass a writer of the program
// holds of its own, such as the message sender's). A rule that reads the login's rights is called
// under the window's own gate (shell::WriteGate) instead.
template <class Press> auto asPress(Press &&press) -> decltype(press())
{
    const db::WritePass gate;
    return press();
}

// Runs the test object's functions once per engine, the guard on; returns the number of failures.
int runOnEngines(QObject *test, int argc, char **argv);

bool isPostgres();
QString engineName();

// A new database with the schema and seed rows; becomes gConnection(). The previous one is dropped.
db::Connection &fresh();
// A new database without any table; becomes gConnection().
db::Connection &freshEmpty();
// Another connection to the current database, as a second workstation would have.
std::unique_ptr<db::Connection> second();
// How to reach the current database.
db::Settings currentSettings();
// The test's own temporary folder, removed at its end: files a test makes go here, whatever
// database is current (a PostgreSQL one has no file to stand beside).
QString folder();
// Settings of a database that cannot be opened, for error tests.
db::Settings unreachable();
// The statements `run` sends on the connection, in order.
QStringList statementsOf(db::Connection &c, const std::function<void()> &run);

// A row that a write refers to, as the delete rules (TableRelationships) name the references
// between tables: the referred table, its key column and value, and the referring column.
struct Reference {
    QString table, key, by;
    QVariant value;
};
// Runs `write` on the connection and returns the rows referred to by the rows it added, for
// every rule whose referring table it added rows to: found by the rules, not named by the test,
// so a reference a rule names later is found too. A value no row holds is no reference.
QList<Reference> referencesOf(db::Connection &c, const std::function<void()> &write);
// Every row of every table, as text: equal before and after a write that wrote nothing.
QStringList digest(db::Connection &c);

// PostgreSQL, two desks writing at once: `first` runs inside a transaction on `c` left open, then
// `second` runs on a connection of its own in another thread (another desk at that moment) until
// it ends or waits for a lock the first holds; then the first commits and the second finishes.
// Each desk's write holds a pass, as its press would: the first the caller's, or one of its own.
// What either throws passes to the caller.
void atOnce(db::Connection &c, const std::function<void()> &first, const std::function<void(db::Connection &)> &second);
// PostgreSQL, the same with this desk's write here: `other` runs on a connection of its own in
// another thread, inside a transaction left open; then `write` runs on this thread (a window's
// press, a write on the program's connection) until it ends or waits for a lock the other desk
// holds; then the other desk commits and the write finishes. What either throws passes on.
void whileAWriteWaits(const std::function<void(db::Connection &)> &other, const std::function<void()> &write);
// PostgreSQL: returns once a desk of this test (a session of the current database) waits for a
// lock another holds, or `over` is set; false (and a warning) after 30 s with neither.
bool untilADeskWaits(const std::atomic<bool> &over);
// PostgreSQL: the sessions of the current database, other than `watch`'s own, waiting for a lock.
// Other test programs share the server; their waits are never counted here.
int desksWaiting(db::Connection &watch);

// Leaves an SQLite file in the rollback journal, as another program (or an earlier version) leaves
// it. The switch writes the file's header outside any transaction, which the program's guard lets
// through for the database layer's own switch alone: it is made with the guard off, on purpose.
void leaveInRollbackJournal(db::Connection &c);
// A closed SQLite file with a table of many pages, one of them overwritten as a failing disk
// would leave it (the file's header stays sound, so it still opens).
void writeDamagedFile(const QString &file);
// Makes the file one nothing can be written to (also by root, where the file system allows it);
// false when it cannot be done here. undoReadOnly makes it writable again.
bool makeReadOnly(const QString &file);
void undoReadOnly(const QString &file);
// The same for a folder: no file can be made in it (SQLite's journals neither), its files still read.
bool makeFolderReadOnly(const QString &folder);
void undoFolderReadOnly(const QString &folder);
// A database of ours in `file` (removed first) with a table of many pages after the schema, one
// of those pages overwritten: the schema and the logins read, the check of the whole file fails.
void writeDamagedDatabase(const QString &file);

} // namespace testdb

// Window tests need a QApplication; tests that link no widgets a QCoreApplication. Those link the
// logins too, and hash every password at the least cost: at the program's own, hashing was most of
// some programs' time. testdb::programHashCost() is the cost the program would have used.
#ifdef QT_WIDGETS_LIB
#include "platform/login/logins.h"
#include <QApplication>
#define MARLO_TEST_APPLICATION QApplication
namespace testdb {
inline logins::HashCost &programHashCost()
{
    static logins::HashCost cost = logins::HashCost::Program;
    return cost;
}
inline void hashAtLeastCost() { programHashCost() = logins::setHashCost(logins::HashCost::Least); }
} // namespace testdb
#define MARLO_TEST_HASH_COST() testdb::hashAtLeastCost();
#else
#define MARLO_TEST_APPLICATION QCoreApplication
#define MARLO_TEST_HASH_COST()
#endif

#define MARLO_DB_TEST_MAIN(TestClass)                                   \
    int main(int argc, char **argv)                                     \
    {                                                                   \
        MARLO_TEST_APPLICATION app(argc, argv);                         \
        MARLO_TEST_HASH_COST()                                          \
        TestClass tc;                                                   \
        return testdb::runOnEngines(&tc, argc, argv);                   \
    }

// QTEST_MAIN and QTEST_GUILESS_MAIN with the program's guard on, for tests without a database of
// their own: whatever they reach runs as it would in the program.
#include <QTest>
#define MARLO_TEST_MAIN(TestClass) \
    QTEST_MAIN_WRAPPER(TestClass, QTEST_MAIN_SETUP() testdb::guardAsTheProgram(); MARLO_TEST_HASH_COST())
#define MARLO_TEST_GUILESS_MAIN(TestClass) \
    QTEST_MAIN_WRAPPER(TestClass, QTEST_QAPP_SETUP(QCoreApplication) testdb::guardAsTheProgram();)
