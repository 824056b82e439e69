// The dependency check before a delete, on each engine: rules from TableRelationships, one box
// for all the rules that find rows (or one refusal inside a delete's transaction), and names from
// data checked against the schema.
#include "db.h"
#include "documentrules.h"
#include "formhelpers.h"
#include "msganswer.h"
#include "testdb.h"

#include <QTest>

#include <poll.h>
#include <sys/socket.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Between a desk and the server: passes everything on, and once armed ends the connection right
// after the server's next answer, as a server going away between two statements would.
class CuttingProxy {
public:
    // Binds with port 0, so the system picks a free one, and getsockname reads it back for port().
    // The socket already listens when the thread starts, so a desk may connect as soon as the
    // constructor returns.
    explicit CuttingProxy(int serverPort) : m_serverPort(serverPort)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), len);
        ::listen(m_listen, 4);
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    // The order matters: the flag ends the loops, join waits for the thread, and only then is the
    // listening socket closed, as the thread polls it until its end. The 50 ms timeouts keep the
    // wait short.
    ~CuttingProxy()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    // Called from the test's thread while run() works in its own, which is why the flag is atomic.
    void arm() { m_armed = true; }

private:
    // Serves one desk at a time. pass() returns when either side ends or the cut is due, and
    // closing both sockets here is what the desk sees as the lost connection.
    void run()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The timeout brings the loop back to look at m_stop even if nobody connects.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listen, nullptr, nullptr);
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(quint16(m_serverPort));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(server, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0)
                pass(client, server);
            ::close(server);
            ::close(client);
        }
    }
    void pass(int client, int server)
    {
        char buf[65536];
        while (!m_stop) {
            // Index 0 is the desk and 1 the server, so 1 - i below is the side to write to.
            pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                // Hang-ups and errors go on to the read as well, which then returns 0 or less and
                // ends the pass. Ignored, they would make poll return at once again and again.
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
                // The bytes are passed on before the test for the cut, so the desk still receives
                // the whole last answer. A partial write ends the connection too.
                if (n <= 0 || ::write(p[1 - i].fd, buf, size_t(n)) != n)
                    return;
                // The server's answer ends with ReadyForQuery: 'Z', length 5, the status.
                if (i == 1 && m_armed && n >= 6 && buf[n - 6] == 'Z' && buf[n - 2] == 5) {
                    // One cut per arming: a desk that connects again is served as usual. The test
                    // above reads the last six bytes: 'Z' at n - 6, the length in the next four
                    // with its low byte 5 at n - 2, and the status at n - 1.
                    m_armed = false;
                    return;
                }
            }
        }
    }
    int m_serverPort = 0, m_port = 0, m_listen = -1;
    std::atomic<bool> m_armed{false}, m_stop{false};
    std::thread m_thread;
};

} // namespace

// Checks both forms of the dependency check on a small schema that init() builds anew before each
// test. A rule names a table and key, and a foreign table and column in which the key's value is
// looked up; its message is used when rows are found. HasDependentRecords gathers the messages,
// shows them in one box and returns true, whereas refuseDependentRecords takes a connection and
// throws the same text. The connection pointer is set in init() and not deleted here.
class TestDependencies : public QObject {
    Q_OBJECT
    db::Connection *c = nullptr;

    // Adds one rule. Nothing is checked on the way in, which lets unknownNamesRefused store names
    // the database does not have.
    void rule(const QString &table, const QString &key, const QString &foreignTable, const QString &foreignKey,
              const QString &message)
    {
        const testdb::FixtureWrite fixture;
        c->exec(QStringLiteral("INSERT INTO TableRelationships (TableName, PrimaryKey, ForeignTableName, ForeignKey, ErrorMessage) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {table, key, foreignTable, foreignKey, message});
    }

private slots:
    void init()
    {
        c = &testdb::freshEmpty();
        // HasDependentRecords has no connection parameter, so it has to find this database through
        // the global one.
        setGConnection(c);
        {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TABLE TableRelationships (TableName VARCHAR(50), PrimaryKey VARCHAR(50), "
                                   "ForeignTableName VARCHAR(50), ForeignKey VARCHAR(50), ErrorMessage VARCHAR(250))"));
            c->exec(QStringLiteral("CREATE TABLE Room (RoomID INTEGER, RoomName VARCHAR(50))"));
            c->exec(QStringLiteral("CREATE TABLE Voucher (VoucherID INTEGER, VoucherNo VARCHAR(16), RoomID INTEGER)"));
            c->exec(QStringLiteral("CREATE TABLE RoomRates (RoomID INTEGER, Rate INTEGER)"));
            // Room 5 has a check-in and a rate, room 6 a rate only, and any other number has
            // nothing. The expected messages below rest on this.
            c->exec(QStringLiteral("INSERT INTO Room (RoomID, RoomName) VALUES (5, 'Five'), (6, 'Six')"));
            c->exec(QStringLiteral("INSERT INTO Voucher (VoucherID, VoucherNo, RoomID) VALUES (1, 'CI-7', 5)"));
            c->exec(QStringLiteral("INSERT INTO RoomRates (RoomID, Rate) VALUES (5, 100), (6, 120)"));
        }
        // The rules hold the table and key in capitals while the tests also ask with "Room" and
        // "room", so the match must not depend on case.
        rule(QStringLiteral("ROOM"), QStringLiteral("ROOMID"), QStringLiteral("Voucher"), QStringLiteral("RoomID"),
             QStringLiteral("The room has check-ins."));
        rule(QStringLiteral("ROOM"), QStringLiteral("ROOMID"), QStringLiteral("RoomRates"), QStringLiteral("RoomID"),
             QStringLiteral("The room has rates."));
        // This rule looks into its own table, and by a text key instead of a number.
        rule(QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERNO"), QStringLiteral("Voucher"), QStringLiteral("VoucherNo"),
             QStringLiteral("The check-in is still open."));
    }

    void twoRulesOneMessage()
    {
        MessageAnswerer answers;
        QString message;
        QVERIFY(HasDependentRecords(QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("5"), message));
        // A line break goes before each message, so the text starts with one, and the messages
        // follow the order in which the rules were added.
        QCOMPARE(message, QStringLiteral("\nThe room has check-ins.\nThe room has rates."));
        QCOMPARE(answers.seen().size(), 1);
        QCOMPARE(answers.last().text, message);
        QCOMPARE(answers.last().icon, ui::Icon::Critical);
    }

    // Inside a delete's transaction: the same message as a refusal, no box; nothing refused without rows.
    void refusedWithoutABox()
    {
        MessageAnswerer answers;
        try {
            refuseDependentRecords(*c, QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("5"));
            // Reached only if nothing was thrown. Without it the test would pass when the refusal
            // does not come.
            QFAIL("not refused");
        } catch (const docrules::Refused &r) {
            QCOMPARE(r.message, QStringLiteral("\nThe room has check-ins.\nThe room has rates."));
            QCOMPARE(r.title, QString());
            QVERIFY(r.critical);
        }
        // Room 9 has no rows, so the call has to return normally; this runs outside the try, where
        // an exception would fail the test.
        refuseDependentRecords(*c, QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("9"));
        QVERIFY(answers.seen().isEmpty());
    }

    void oneRuleFindsRows()
    {
        MessageAnswerer answers;
        QString message;
        // Room 6 appears in RoomRates but not in Voucher, so the rule for check-ins adds nothing,
        // not even an empty line.
        QVERIFY(HasDependentRecords(QStringLiteral("room"), QStringLiteral("roomid"), QStringLiteral("6"), message));
        QCOMPARE(message, QStringLiteral("\nThe room has rates."));
    }

    void nothingRefers_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("room without rows") << "ROOM" << "ROOMID" << "9";
        QTest::newRow("table without rules") << "GUEST" << "GUESTID" << "5";
        // Pasted into a statement this text would match room 5 and more. Bound as a value it
        // equals no RoomID, and a text that is no number must not raise an error against the
        // integer column either.
        QTest::newRow("quote in the value stays a value") << "ROOM" << "ROOMID" << "5' OR '1'='1";
    }
    void nothingRefers()
    {
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QString, value);
        MessageAnswerer answers;
        // Filled beforehand to show that the call empties the message when it finds nothing, so a
        // caller does not show an old text.
        QString message = QStringLiteral("stale");
        QVERIFY(!HasDependentRecords(table, key, value, message));
        QCOMPARE(message, QString());
        QVERIFY(answers.seen().isEmpty());
    }

    // A text key, as the check-in asks by its number.
    void textKey()
    {
        MessageAnswerer answers;
        QString message;
        QVERIFY(HasDependentRecords(QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERNO"), QStringLiteral("CI-7"), message));
        QCOMPARE(message, QStringLiteral("\nThe check-in is still open."));
        QVERIFY(!HasDependentRecords(QStringLiteral("VOUCHER"), QStringLiteral("VOUCHERNO"), QStringLiteral("CI-8"), message));
    }

    // The server going away while a delete's transaction reads a rule's columns: the lost
    // connection's words, never a rule naming an unknown column.
    void serverGoneWhileColumnsRead()
    {
        if (!testdb::isPostgres())
            QSKIP("an embedded database has no server to lose");
        db::Settings s = testdb::currentSettings();
        CuttingProxy proxy(s.port);
        s.host = QStringLiteral("127.0.0.1");
        s.port = proxy.port();
        // Declared after the proxy and so destroyed before it: the desk's connection is closed
        // while the proxy still runs.
        std::unique_ptr<db::Connection> desk(db::Connection::open(s, QStringLiteral("desk through the proxy")));
        int lookups = 0;
        // The rule's table is looked up, then again as its columns are read: gone right after that.
        desk->setStatementObserver([&](const QString &sql, const QVariantList &) {
            // The count goes up only for statements that look up tables, and the second one arms
            // the proxy. From then on the next complete answer it passes to the desk is the last.
            if (sql.contains(QLatin1String("information_schema.tables")) && ++lookups == 2)
                proxy.arm();
        });
        QString message;
        try {
            // Pass and transaction are both unwound before the handler runs, so the transaction
            // has to end on a connection that is already gone without hiding the first error.
            const db::WritePass press;     // the Delete's, as its gate holds one
            db::Transaction t(*desk);
            refuseDependentRecords(*desk, QStringLiteral("Room"), QStringLiteral("RoomID"), QStringLiteral("5"));
        } catch (const std::exception &e) {
            // A db::Error carries its text in message(); other exceptions give what(). Either way
            // the text reaches the comparison below, which then shows what came instead.
            const auto *error = dynamic_cast<const db::Error *>(&e);
            message = error ? error->message() : QString::fromUtf8(e.what());
        }
        // Shows that the cut fell in the second lookup. If the call had returned without an error,
        // the message would be empty and the next check would fail.
        QCOMPARE(lookups, 2);
        QCOMPARE(message, QString::fromLatin1(db::kConnectionLostText));
    }

    // A rule naming a table or column the database does not have is refused before anything runs.
    void unknownNamesRefused_data()
    {
        QTest::addColumn<QString>("foreignTable");
        QTest::addColumn<QString>("foreignKey");
        QTest::newRow("unknown table") << "Bookings" << "RoomID";
        // A name pasted into the query would run the second statement, which is why the test looks
        // afterwards whether Room still exists with its two rows.
        QTest::newRow("statement as table") << "Voucher; DROP TABLE Room" << "RoomID";
        QTest::newRow("unknown column") << "Voucher" << "RoomNo";
        // As a column name this would be a condition that is true for all rows, so the rule would
        // seem to find dependents.
        QTest::newRow("expression as column") << "Voucher" << "RoomID OR 1=1 OR RoomID";
    }
    void unknownNamesRefused()
    {
        QFETCH(QString, foreignTable);
        QFETCH(QString, foreignKey);
        // The rule stands under a table name no other rule uses, so the bad names are all the
        // check has to work with.
        rule(QStringLiteral("AREA"), QStringLiteral("AREAID"), foreignTable, foreignKey, QStringLiteral("Bad rule."));
        MessageAnswerer answers;
        QString message;
        QVERIFY_THROWS_EXCEPTION(db::Error, HasDependentRecords(QStringLiteral("AREA"), QStringLiteral("AREAID"),
                                                                 QStringLiteral("5"), message));
        QVERIFY(answers.seen().isEmpty());
        QVERIFY(c->tableExists(QStringLiteral("Room")));
        QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM Room")).toInt(), 2);
    }
};

MARLO_DB_TEST_MAIN(TestDependencies)
#include "tst_dependencies.moc"
