// Every window the program registers, opened with a login that may use it; another desk then cuts
// the login (its rights to "ALLOWED", discontinued, deleted); every push button, tool button and
// action the window offers is pressed, a few rounds, its questions answered Yes, pick lists,
// printers and file dialogs cancelled, empty boxes typed in: nothing is written (every table read
// before and after) and no write begins outside the write gate. With the login left as it is, the
// same walk may write, but only through the gate. A window registered later is walked too.

#include "app/programwindows.h"
#include "config.h"
#include "core/writepass.h"
#include "dispatch.h"
#include "encodedtext.h"
#include "frmCompanyInfo.h"
#include "frm_RestoreDB.h"
#include "kelvosecurity.h"
#include "msganswer.h"
#include "picklist.h"
#include "printerdialog.h"
#include "printing.h"
#include "records.h"
#include "rightsobjects.h"
#include "shellwindows.h"
#include "testdb.h"
#include "windowlist.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QString letters(const rights::Flags &f) { return EncodeText(QString(500, rights::letterOf(f)), 500); }

// Every table of the database, row by row.
QByteArray digest(db::Connection &c)
{
    const Recordset tables = c.query(c.isSQLite() ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                                   "AND name NOT LIKE 'sqlite_%' ORDER BY name")
                                                  : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                                   "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE' "
                                                                   "ORDER BY table_name"));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int t = 0; t < tables.rowCount(); ++t) {
        const QString table = tables.value(t, 0).toString();
        const Recordset rows = c.query(QStringLiteral("SELECT * FROM %1").arg(c.quoteName(table)));
        QStringList lines;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells;
            for (int col = 0; col < rows.columnCount(); ++col)
                cells << rows.value(r, col).toString();
            lines << cells.join(QLatin1Char('\x1f'));
        }
        lines.sort();
        hash.addData(table.toUtf8() + '\n' + lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    return hash.result();
}

// A button whose press closes the window or drops its entry: left alone.
bool closes(const QString &name, const QString &text)
{
    const QString caption = QString(text).remove(QLatin1Char('&')).trimmed();
    return name.contains(QLatin1String("Close"), Qt::CaseInsensitive) || name.contains(QLatin1String("Exit"), Qt::CaseInsensitive)
           || caption.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0
           || caption.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0
           || caption.compare(QLatin1String("Exit"), Qt::CaseInsensitive) == 0;
}

} // namespace

class TestWriters : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    db::Connection *c = nullptr;
    std::unique_ptr<testsupport::WorkArea> m_work;
    QStringList m_ungated;          // writes begun outside the gate
    QStringList m_dialogs;          // modal windows no hook answered, closed

    // The rows the windows show and act on.
    void seed()
    {
        testsupport::useCurrentSession();
        testsupport::addAccount({.no = 130000, .title = "Customers", .parent = 100000, .nature = "General", .level = 2});
        testsupport::addAccount({.no = 210000, .title = "Suppliers", .parent = 200000, .nature = "General", .level = 2});
        testsupport::addAccount({.no = 130001, .title = "Ali Traders", .parent = 130000});
        gCustomerParentAccount = 130000;
        gSupplierParentAccount = 210000;
        testsupport::addRoom(QStringLiteral("101"), QStringLiteral("500"));
        const qint64 group = c->insertReturning("INSERT INTO Groups (GroupCode, GroupName, GroupNameUrdu, Discontinue, Type) "
                                                "VALUES (1, 'Services', '', 0, 1)", {}, "GroupID");
        c->exec("INSERT INTO Items (ItemCode, ItemName, ItemNameUrdu, GroupID, PRate, SRate, Discontinue) "
                "VALUES (7, 'Laundry', '', ?, 0, 150, 0)", {group});
        testsupport::addGuest(QStringLiteral("Ahmed"), QStringLiteral("35202-1111111-1"));
        c->exec("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')");
        c->exec("INSERT INTO CompanyInfo (CompanyName, LetterHeadFooter) VALUES ('Marlo Test Hotel', 'Mall Road')");
        // Every rights object of the program, and this login with every right under each.
        shell::rebuildRightsObjects(*c);
        c->exec("DELETE FROM LoginInfo WHERE LoginId = ?", {KelvoSecurity::instance().LoginID()});
        c->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
                " BackDateWorkingAllowed) VALUES (?, ?, ?, '', NULL, ?, 0, 0)",
                {KelvoSecurity::instance().LoginID(), EncodeText(QStringLiteral("desk"), 50), KelvoSecurity::instance().LoginID(),
                 letters({true, true, true, true, true})});
    }

    // The window as the menu opens it; null when it refused to open (it said why).
    QWidget *open(const QString &name)
    {
        MessageAnswerer opening;
        QPointer<QWidget> w = shell::showWindow(name);
        // A child window of the work area is made active first, as the menu leaves it; a short wait,
        // as an activation the walk does not need must not hold it up.
        if (w && qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            QTest::qWaitFor([&] { return w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()); }, 500);
        if (w)
            testsupport::runQueued(w);
        if (!w || !w->isVisible()) {
            qWarning("%s did not open: %s", qPrintable(name), qPrintable(opening.texts().join(QLatin1String(" / "))));
            return nullptr;
        }
        return w;
    }

    // Data where an entry wants it: a number in each empty box, a different choice in each list.
    static void typeIn(QWidget *w)
    {
        for (QLineEdit *box : w->findChildren<QLineEdit *>())
            if (box->isVisibleTo(w) && box->isEnabled() && !box->isReadOnly() && box->text().isEmpty())
                box->setText(QStringLiteral("1"));
        int n = 0;
        for (QComboBox *list : w->findChildren<QComboBox *>())
            if (list->isVisibleTo(w) && list->isEnabled() && list->currentIndex() < 0 && list->count() > 0)
                list->setCurrentIndex(n++ % list->count());
    }

    // Presses everything the window offers, a few rounds (a press may enable others: New, then
    // Save); returns the messages shown.
    QStringList pressEverything(QPointer<QWidget> w)
    {
        MessageAnswerer answers;            // Yes to every question
        for (int round = 0; round < 3 && w && w->isVisible(); ++round) {
            // Held by guarded pointers before any press: a press may delete controls.
            QList<QPointer<QAbstractButton>> buttons;
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                buttons << b;
            QList<QPointer<QAction>> actions;
            for (QAction *a : w->findChildren<QAction *>())
                actions << a;
            for (const QPointer<QAbstractButton> &b : buttons) {
                if (!w || !w->isVisible())      // closed by a press: nothing more to press
                    break;
                if (!b || !b->isVisibleTo(w) || !b->isEnabled() || qobject_cast<QCheckBox *>(b)
                    || qobject_cast<QRadioButton *>(b) || closes(b->objectName(), b->text()))
                    continue;
                typeIn(w);
                b->click();
                if (w)
                    QCoreApplication::sendPostedEvents(w, QEvent::MetaCall);
            }
            for (const QPointer<QAction> &a : actions) {
                if (!w || !w->isVisible())
                    break;
                if (!a || !a->isEnabled() || closes(a->objectName(), a->text()))
                    continue;
                a->trigger();
            }
        }
        return answers.texts();
    }

    static void windows()
    {
        QTest::addColumn<QString>("window");
        for (const QString &name : shell::registeredWindows())
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);      // a backup pressed goes to the test's folder
        testsupport::keepSettingsIn(settingsDir);
        registerProgramWindows();
        shell::registerShellWindows();
        // Pick lists, printers and files: cancelled.
        picklist::setHook([](const picklist::Request &, const Recordset &) { return picklist::Result{}; });
        shell::setPrinterDialogHook([](const QString &) { return std::optional<QString>(); });
        ui::setSaveFileHook([](const QString &, const QString &) { return QString(); });
        ui::setPrintDialogHook([](QPrinter &) { return false; });
        frm_RestoreDB::setFileDialogHook([](const QString &, const QString &) { return QString(); });
        frmCompanyInfo::setFileDialogHook([](const QString &, const QString &) { return QString(); });
        // Any other modal window would wait for a person: it is closed, and named.
        auto *watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                m_dialogs << QString::fromLatin1(modal->metaObject()->className());
                if (auto *d = qobject_cast<QDialog *>(modal))
                    d->reject();
                else
                    modal->close();
            }
        });
        watch->start(50);
    }
    void init()
    {
        c = &testdb::fresh();
        seed();
        m_work = std::make_unique<testsupport::WorkArea>();
        m_ungated.clear();
        m_dialogs.clear();
    }
    void cleanup()
    {
        db::setUngatedWriteHook({});
        m_work.reset();
        testsupport::closeViewers();
    }

    // Each window with each cut: one row a cut keeps a row's time within the function limit.
    void cutLoginWritesNothing_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("cut");
        for (const QString &name : shell::registeredWindows())
            for (const char *cut : {"rights cut", "discontinued", "deleted"})
                QTest::addRow("%s, %s", qPrintable(name), cut) << name << QString::fromLatin1(cut);
    }
    void cutLoginWritesNothing()
    {
        QFETCH(QString, window);
        QFETCH(QString, cut);
        const QString login = QStringLiteral("SELECT LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, "
                                             "Discontinue, BackDateWorkingAllowed FROM LoginInfo");
        const Recordset granted = c->query(login);
        {
            printing::ReportCapture prints;
            m_work = std::make_unique<testsupport::WorkArea>();
            QPointer<QWidget> w = open(window);
            QVERIFY2(w, "the window did not open");
            {
                std::unique_ptr<db::Connection> other = testdb::second();
                if (cut == QLatin1String("rights cut"))
                    other->exec("UPDATE LoginInfo SET RightsString = ?", {letters({.allowed = true})});
                else if (cut == QLatin1String("discontinued"))
                    other->exec("UPDATE LoginInfo SET Discontinue = 1");
                else
                    other->exec("DELETE FROM LoginInfo");
            }
            const QByteArray before = digest(*c);
            db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
            const QStringList messages = pressEverything(w);
            db::setUngatedWriteHook({});
            m_work.reset();
            testsupport::closeViewers();
            QVERIFY2(m_ungated.isEmpty(), qPrintable(cut + QLatin1Char('\n') + m_ungated.join(QLatin1String("\n"))));
            QVERIFY2(digest(*c) == before, qPrintable(cut + QLatin1Char('\n') + messages.join(QLatin1String("\n"))));
            // The login as it was, for the next cut.
            c->exec("DELETE FROM LoginInfo");
            c->exec("INSERT INTO LoginInfo (LoginId, LoginName, EmployeeCode, Password, LoginType, RightsString, Discontinue,"
                    " BackDateWorkingAllowed) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {granted.value(0, 0), granted.value(0, 1), granted.value(0, 2), granted.value(0, 3), granted.value(0, 4),
                     granted.value(0, 5), granted.value(0, 6), granted.value(0, 7)});
        }
        if (!m_dialogs.isEmpty())
            qInfo("closed unanswered: %s", qPrintable(m_dialogs.join(QLatin1String(", "))));
    }

    void everyWriteGoesThroughTheGate_data() { windows(); }
    void everyWriteGoesThroughTheGate()
    {
        QFETCH(QString, window);
        printing::ReportCapture prints;
        QPointer<QWidget> w = open(window);
        QVERIFY2(w, "the window did not open");
        const QByteArray before = digest(*c);
        db::setUngatedWriteHook([this](const QString &sql) { m_ungated << sql; });
        pressEverything(w);
        db::setUngatedWriteHook({});
        m_work.reset();
        QVERIFY2(m_ungated.isEmpty(), qPrintable(m_ungated.join(QLatin1String("\n"))));
        if (digest(*c) != before)
            qInfo("%s wrote through the gate", qPrintable(window));
    }
};

MARLO_DB_TEST_MAIN(TestWriters)
#include "tst_writers.moc"
