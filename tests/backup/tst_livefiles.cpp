// The program's live files (its database file and its kept outcomes) are opened by their own
// connections alone. Every file dialog of the program, listing the data folder or the backups
// folder, leaves the engine's record locks on them as they were: a lock of a file ends for the
// whole process when any handle of it is closed, and another copy of the program would then take
// itself for the last and remove the files the first still writes.
#include "backuprestore.h"
#include "db.h"
#include "frm_RestoreDB.h"
#include "keptoutcomes.h"
#include "msganswer.h"
#include "printing.h"
#include "testdb.h"
#include "ui/filedialogs.h"

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <sys/stat.h>

namespace {

// The record locks this process holds on each file, by inode, as the kernel lists them for each of
// its open handles. /proc/locks is no measure here: read while other programs take and leave locks,
// it can list a lock twice or miss one.
QMap<quint64, QStringList> ourLocks()
{
    QMap<quint64, QStringList> out;
    const QString pid = QString::number(QCoreApplication::applicationPid());
    for (const QString &fd : QDir(QStringLiteral("/proc/self/fdinfo")).entryList(QDir::Files)) {
        QFile f(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &raw : f.readAll().split('\n')) {
            // "lock:\t1: POSIX  ADVISORY  READ <pid> <maj>:<min>:<inode> <start> <end>"; "->" marks a waiter.
            if (!raw.startsWith("lock:"))
                continue;
            const QStringList w = QString::fromLatin1(raw.mid(5)).simplified().split(QLatin1Char(' '));
            if (w.size() < 8 || w.at(1) == QLatin1String("->") || w.at(4) != pid)
                continue;
            out[w.at(5).section(QLatin1Char(':'), 2).toULongLong()] << w.at(3) + QLatin1Char(' ') + w.at(6) + QLatin1Char('-') + w.at(7);
        }
    }
    for (QStringList &locks : out)
        locks.sort();
    return out;
}

quint64 inodeOf(const QString &file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

} // namespace

class LiveFiles : public QObject {
    Q_OBJECT
    QString data;
    std::unique_ptr<db::Connection> database, kept;

    QStringList liveFiles() const
    {
        return {data + QStringLiteral("/marlo.db"), data + QStringLiteral("/marlo.db-shm"), sms::KeptOutcomes::filePath(),
                sms::KeptOutcomes::filePath() + QStringLiteral("-shm")};
    }

    // Waits until the file list `m` has read every live file of `folder` as it lists it (their
    // icons and types), or 10 s.
    static bool listed(QFileSystemModel *m, const QString &folder)
    {
        m->setNameFilterDisables(true);     // the files the filter leaves out are read all the same: seen here
        for (int i = 0; i < 500; ++i) {
            int read = 0, files = 0;
            for (const QFileInfo &f : QDir(folder).entryInfoList(QDir::Files)) {
                ++files;
                const QModelIndex at = m->index(f.absoluteFilePath());
                read += at.isValid() && !m->type(at).isEmpty() ? 1 : 0;
            }
            if (files > 0 && read == files)
                return true;
            QTest::qWait(20);
        }
        return false;
    }

    // Answers the modal dialog the press opens: lets its file list read `folder`, then cancels.
    void whenItOpens(const QString &folder, bool *seen)
    {
        QTimer::singleShot(20, this, [this, folder, seen] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                whenItOpens(folder, seen);
                return;
            }
            if (auto *print = qobject_cast<QPrintDialog *>(dialog)) {
                // Its output file's box completes names from a file list: a name typed in the folder.
                auto *box = print->findChild<QLineEdit *>(QStringLiteral("filename"));
                if (box && box->completer()) {
                    box->setEnabled(true);
                    box->setText(folder + QStringLiteral("/m"));
                    box->completer()->setCompletionPrefix(box->text());
                    box->completer()->complete();
                }
            } else if (auto *files = qobject_cast<QFileDialog *>(dialog)) {
                files->setDirectory(folder);
            }
            const QList<QFileSystemModel *> lists = dialog->findChildren<QFileSystemModel *>();
            bool read = !lists.isEmpty();
            for (QFileSystemModel *m : lists)
                read = listed(m, folder) && read;
            *seen = read;
            dialog->reject();
        });
    }

    // Opens the dialog as its press does, over the data folder or the backups folder; true when it
    // listed the folder before it was cancelled.
    bool openOver(const QString &dialog, bool dataFolder)
    {
        const QString folder = dataFolder ? data : backup::backupFolder();
        bool seen = false;
        whenItOpens(folder, &seen);
        if (dialog == QLatin1String("restore's Browse")) {
            frm_RestoreDB w;
            w.show();
            if (dataFolder)
                w.findChild<QLineEdit *>(QStringLiteral("File"))->setText(data + QStringLiteral("/chosen.bak"));
            w.findChild<QPushButton *>(QStringLiteral("cmd_Browse"))->click();
        } else if (dialog == QLatin1String("open a file")) {
            ui::openFileName(nullptr, QStringLiteral("Open Image File...."), folder, QStringLiteral("Image Files (*.jpg)"));
        } else if (dialog == QLatin1String("save a file")) {
            ui::getSaveFileName(nullptr, QStringLiteral("Export"), folder + QStringLiteral("/report.pdf"), QStringLiteral("PDF (*.pdf)"));
        } else {
            QPrinter printer;
            ui::execPrintDialog(printer, nullptr);
        }
        return seen;
    }

    // Another copy of the program on the file (this test's program, started again): it reads the
    // file and ends, or tells how many rows of `note` it finds.
    static int anotherCopy(const QString &file, const QString &note = {})
    {
        QProcess copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MARLO_COPY_OF"), file);
        env.insert(QStringLiteral("MARLO_COPY_COUNTS"), note);
        copy.setProcessEnvironment(env);
        copy.start(QCoreApplication::applicationFilePath(), {});
        if (!copy.waitForFinished(30000) || copy.exitStatus() != QProcess::NormalExit || copy.exitCode() != 0)
            return -1;
        return copy.readAllStandardOutput().trimmed().toInt();
    }

private slots:
    void initTestCase()
    {
        QCoreApplication::setOrganizationName(QStringLiteral("MarloTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_livefiles"));
        ui::installFileDialogGuard();
        // The test program's own folders, never the user's nor another run's.
        const QString home = qEnvironmentVariable("MARLO_TEST_HOME");
        QVERIFY(!home.isEmpty() && QDir::homePath() == home);
        for (const QString &own : {QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), QSettings().fileName(),
                                   QStandardPaths::writableLocation(QStandardPaths::CacheLocation)})
            QVERIFY2(own.startsWith(home + QLatin1Char('/')), qPrintable(own));
        // A data folder no hidden folder hides, as a file named in the settings may be: a name typed
        // into a completer reaches it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/share")));
        data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QVERIFY(db::makePrivateFolder(data));
        // Both files made, as the program makes them.
        init();
        for (db::Connection *c : {database.get(), kept.get()}) {
            const testdb::FixtureWrite fixture;
            c->exec(QStringLiteral("CREATE TABLE Kept (Id INTEGER PRIMARY KEY, Note TEXT)"));
            c->exec(QStringLiteral("INSERT INTO Kept (Note) VALUES (?)"), {QStringLiteral("held")});
        }
        QVERIFY(!(QDir(backup::backupFolder()).absolutePath() + QLatin1Char('/')).startsWith(QDir(data).absolutePath() + QLatin1Char('/')));
        backup::backUpDatabase(*database, backup::datedBackupPath(QString::fromLatin1(backup::kDefaultDevice),
                                                                  QDateTime::currentDateTime()));
    }

    // Both files open on their connections, in the write-ahead log, as the program keeps them.
    void init()
    {
        cleanup();
        database.reset(db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), data + QStringLiteral("/marlo.db")}));
        kept.reset(db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), sms::KeptOutcomes::filePath()}));
    }
    void cleanup()
    {
        database.reset();
        kept.reset();
    }

    void everyFileDialogLeavesTheLocks_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("dataFolder");
        for (const char *d : {"restore's Browse", "open a file", "save a file", "print dialog"}) {
            QTest::addRow("%s, the data folder", d) << QString::fromLatin1(d) << true;
            QTest::addRow("%s, the backups folder", d) << QString::fromLatin1(d) << false;
        }
    }
    void everyFileDialogLeavesTheLocks()
    {
        QFETCH(QString, dialog);
        QFETCH(bool, dataFolder);
        const QString folder = dataFolder ? data : backup::backupFolder();
        QCOMPARE(database->scalar(QStringLiteral("SELECT Note FROM Kept")).toString(), QStringLiteral("held"));
        QCOMPARE(kept->scalar(QStringLiteral("SELECT Note FROM Kept")).toString(), QStringLiteral("held"));
        const QMap<quint64, QStringList> before = ourLocks();
        for (const QString &f : liveFiles())
            QVERIFY2(!before.value(inodeOf(f)).isEmpty(), qPrintable(f + QStringLiteral(" holds no lock to begin with")));

        const bool seen = openOver(dialog, dataFolder);
        QVERIFY2(seen, "the dialog did not list the folder");
        for (const QString &f : liveFiles())
            QCOMPARE(ourLocks().value(inodeOf(f)), before.value(inodeOf(f)));
    }

    // A live file chosen in the restore's Browse is refused before anything reads it: a copy of
    // it would take the locks away as a dialog would.
    void restoringALiveFileIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("the database") << QStringLiteral("marlo.db");
        QTest::newRow("its write-ahead log") << QStringLiteral("marlo.db-wal");
        QTest::newRow("the kept outcomes") << QFileInfo(sms::KeptOutcomes::filePath()).fileName();
    }
    void restoringALiveFileIsRefused()
    {
        QFETCH(QString, name);
        QCOMPARE(database->scalar(QStringLiteral("SELECT Note FROM Kept")).toString(), QStringLiteral("held"));
        QCOMPARE(kept->scalar(QStringLiteral("SELECT Note FROM Kept")).toString(), QStringLiteral("held"));
        const QMap<quint64, QStringList> before = ourLocks();
        QString refused;
        try {
            backup::restoreDatabase(*database, data + QLatin1Char('/') + name);
        } catch (const backup::Failure &f) {
            refused = f.description;
        }
        for (const QString &f : liveFiles())
            QCOMPARE(ourLocks().value(inodeOf(f)), before.value(inodeOf(f)));
        QVERIFY2(refused.contains(QStringLiteral("is one the program is using")), qPrintable(refused));
        QCOMPARE(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Kept WHERE Note = 'held'")).toInt(), 1);
    }

    // A live file chosen in any of the program's file dialogs (a picture to open, a PDF to save) is
    // refused in words before anything reads or writes it.
    void choosingALiveFileIsRefused_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("name");
        for (const char *d : {"open a file", "save a file"}) {
            QTest::addRow("%s, the database", d) << QString::fromLatin1(d) << QStringLiteral("marlo.db");
            QTest::addRow("%s, the kept outcomes", d) << QString::fromLatin1(d)
                                                      << QFileInfo(sms::KeptOutcomes::filePath()).fileName();
        }
    }
    void choosingALiveFileIsRefused()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, name);
        const QString file = QFileInfo(name == QLatin1String("marlo.db") ? data + QStringLiteral("/marlo.db")
                                                                         : sms::KeptOutcomes::filePath()).absoluteFilePath();
        QCOMPARE(database->scalar(QStringLiteral("SELECT Note FROM Kept")).toString(), QStringLiteral("held"));
        QCOMPARE(kept->scalar(QStringLiteral("SELECT Note FROM Kept")).toString(), QStringLiteral("held"));
        const QMap<quint64, QStringList> before = ourLocks();
        MessageAnswerer answers;
        // The dialog answered with the live file, as a clerk choosing it would.
        QTimer::singleShot(20, this, [file] {
            auto *files = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!files)
                return;
            files->setOption(QFileDialog::DontConfirmOverwrite);    // the clerk's Yes to replacing it
            files->selectFile(file);
            static_cast<QDialog *>(files)->accept();     // as its Open or Save button does
        });
        const QString chosen = dialog == QLatin1String("open a file")
            ? ui::openFileName(nullptr, QStringLiteral("Open Image File...."), QFileInfo(file).absolutePath(), QStringLiteral("All Files (*)"))
            : ui::saveFileName(nullptr, QStringLiteral("Export"), file, QStringLiteral("All Files (*)"));
        QVERIFY(chosen.isEmpty());
        QCOMPARE(answers.count(), 1);
        QVERIFY2(answers.texts().constFirst().contains(QStringLiteral("is one the program is using")), qPrintable(answers.texts().constFirst()));
        for (const QString &f : liveFiles())
            QCOMPARE(ourLocks().value(inodeOf(f)), before.value(inodeOf(f)));
    }

    // A second copy on the folder ends while the first still has the file open: SQLite's own rule
    // leaves the first's write-ahead log to it, so a save the first makes afterwards is in the file
    // for every reader. It holds only while the first keeps its locks, a file dialog opened or not.
    void aSecondCopyLeavesWhatTheFirstUses_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("no dialog") << QString();
        QTest::newRow("the restore's Browse over the data folder") << QStringLiteral("restore's Browse");
        QTest::newRow("the print dialog's file name in the data folder") << QStringLiteral("print dialog");
    }
    void aSecondCopyLeavesWhatTheFirstUses()
    {
        QFETCH(QString, dialog);
        const QString file = data + QStringLiteral("/marlo.db");
        const QString note = QStringLiteral("saved after the second copy ended: ") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Kept")).toInt() > 0);
        if (!dialog.isEmpty())
            QVERIFY(openOver(dialog, true));
        QCOMPARE(anotherCopy(file), 0);
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-wal")));
        QVERIFY(QFileInfo::exists(file + QStringLiteral("-shm")));
        {
            const testdb::FixtureWrite fixture;
            database->exec(QStringLiteral("INSERT INTO Kept (Note) VALUES (?)"), {note});
        }
        QCOMPARE(anotherCopy(file, note), 1);
    }
};

// Started again as another copy of the program (MARLO_COPY_OF names the file): it opens the file,
// reads it, writes how many rows hold MARLO_COPY_COUNTS, and ends, closing it.
int main(int argc, char **argv)
{
    if (const QString file = qEnvironmentVariable("MARLO_COPY_OF"); !file.isEmpty()) {
        QCoreApplication app(argc, argv);
        testdb::guardAsTheProgram();
        try {
            const std::unique_ptr<db::Connection> c(db::Connection::open(db::Settings{QStringLiteral("QSQLITE"), file},
                                                                         QStringLiteral("copy")));
            const int n = c->scalar(QStringLiteral("SELECT COUNT(*) FROM Kept WHERE Note = ?"),
                                    {qEnvironmentVariable("MARLO_COPY_COUNTS")}).toInt();
            QTextStream(stdout) << n << Qt::endl;
        } catch (const db::Error &e) {
            QTextStream(stderr) << e.message() << Qt::endl;
            return 1;
        }
        return 0;
    }
    QApplication app(argc, argv);
    testdb::guardAsTheProgram();
    LiveFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_livefiles.moc"
