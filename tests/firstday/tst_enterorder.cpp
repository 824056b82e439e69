// The Enter order of every data window, under a real window system: in a new entry, Enter from
// the first field visits every enabled field in tab order, never the frame's own controls (Cancel,
// the move buttons, Edit, Delete), and ends on Save; one more Enter there saves, and a Cancel
// question answered by Enter keeps the entry. Every caption whose & marks a key takes the focus
// to its field.
#include "accountswindows.h"
#include "adminwindows.h"
#include "billingwindows.h"
#include "frontdeskwindows.h"
#include "itemwindows.h"
#include "partywindows.h"
#include "smswindows.h"
#include "tradewindows.h"
#include "voucherwindows.h"

#include "config.h"
#include "db.h"
#include "dispatch.h"
#include "kelvosecurity.h"
#include "menutable.h"
#include "msganswer.h"
#include "picklist.h"
#include "records.h"
#include "recordwindow.h"
#include "schema.h"
#include "testdb.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QStringList kFrameButtons = {"cmd_Close", "cmd_Edit", "cmd_Delete", "cmd_First", "cmd_Previous",
                                   "cmd_Next",  "cmd_Last", "cmd_Search", "cmd_Print"};

// The control Enter stands on: a date or list box for its inner line edit.
QWidget *controlOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p))
            return p;
    return w;
}

QString nameOf(QWidget *w) { return w ? w->objectName() : QStringLiteral("(none)"); }

// The entry boxes a person can type into: enabled, shown, in the tab chain, not read-only.
bool isEntryField(QWidget *w)
{
    if (!w->isEnabled() || !w->isVisibleTo(w->window()) || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return !e->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()) && !qobject_cast<QComboBox *>(e->parentWidget());
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return !s->isReadOnly();
    return qobject_cast<QComboBox *>(w);
}

// The window's entry fields in tab order from `first`.
// The entry fields from the first in tab order up to Save, which follows the last of them.
QStringList fieldsFrom(QWidget *window, QWidget *first, QWidget *save)
{
    QStringList out;
    QWidget *w = first;
    for (int guard = 0; w && guard < 2000; w = w->nextInFocusChain(), ++guard) {
        if (guard > 0 && (w == first || controlOf(w) == save))
            break;
        QWidget *c = controlOf(w);
        if (window->isAncestorOf(c) && isEntryField(c) && !out.contains(c->objectName()))
            out << c->objectName();
    }
    return out;
}

} // namespace

class TestEnterOrder : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    std::unique_ptr<testsupport::WorkArea> m_work;

private slots:
    void initTestCase()
    {
        testsupport::keepSettingsIn(settingsDir);
        registerPartyWindows();
        registerAccountsWindows();
        registerFrontDeskWindows();
        registerBillingWindows();
        registerSmsWindows();
        registerItemWindows();
        registerVoucherWindows();
        registerAdminWindows();
        registerTradeWindows();
    }
    void init()
    {
        db::Connection &c = testdb::fresh();
        KelvoSecurity::instance().useConnection(&c);
        // The new database's chart and configuration, and what each window needs to open.
        schema::runScripts(c, {schema::scriptFor(c.dialect(), schema::startingChartScript())});
        schema::sp_InsertIntoSessionBalances(c, 1);
        c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
        c.exec(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Kitchen', 0, 1)"));
        c.exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, SRate, Discontinue) VALUES (1, 'Tea', 1, 150, 0)"));
        testsupport::addRoom(QStringLiteral("101"), QStringLiteral("2500"));
        LoadConfiguration();
        gAutoPrintSales = gAutoPrintAccount = false;
        QStringList keys;
        for (const shell::MenuItemDef &m : shell::menuTable())
            if (!m.key.isEmpty() && !keys.contains(m.key))
                keys << m.key;
        testsupport::grantAllRights(keys);
        m_work = std::make_unique<testsupport::WorkArea>();
        QVERIFY(m_work->isActive());
        picklist::setHook([](const picklist::Request &, const Recordset &) { return picklist::Result{}; });
    }
    void cleanup()
    {
        picklist::setHook({});
        m_work.reset();
        testsupport::closeViewers();
    }

    void enterEndsOnSave_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"frm_SessionInfo", "frm_LoginInfo", "frm_RoomInfo", "frm_ReceiptType", "frm_SupplierInfo",
                              "frm_CustomerInfo", "frm_GroupInfo1", "frm_ItemsInfo", "frm_GroupInfo", "frm_AreaInfo", "frm_ShiftInfo"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void enterEndsOnSave()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        QWidget *w = shell::showWindow(window);
        QVERIFY2(w, qPrintable(answers.texts().join(" | ")));
        m_work->waitActive(w);
        testsupport::runQueued(w);
        auto *save = testsupport::button(w, QStringLiteral("cmd_New"));
        save->click();
        QVERIFY2(save->text().contains(QStringLiteral("Save")), qPrintable(save->text() + " " + answers.texts().join(" | ")));
        QWidget *first = controlOf(QApplication::focusWidget());
        QVERIFY(first && w->isAncestorOf(first));
        const QStringList fields = fieldsFrom(w, first, save);
        answers.clear();

        QStringList path{nameOf(first)};
        for (int step = 0; step < 80; ++step) {
            QWidget *at = QApplication::focusWidget();
            if (at == save)
                break;
            QTest::keyClick(at, Qt::Key_Return);
            QWidget *next = controlOf(QApplication::focusWidget());
            if (next == controlOf(at)) {
                path << QStringLiteral("(stuck)");
                break;
            }
            path << nameOf(next);
        }
        const QString shown = path.join(QStringLiteral(" > ")) + QStringLiteral("\nmessages: ") + answers.texts().join(" | ");
        QVERIFY2(path.last() == QLatin1String("cmd_New"), qPrintable(shown));
        for (const QString &p : path)
            QVERIFY2(!kFrameButtons.contains(p), qPrintable(shown));
        // Every field, each in its turn.
        QStringList visited;
        for (const QString &p : path)
            if (fields.contains(p) && !visited.contains(p))
                visited << p;
        QVERIFY2(visited == fields, qPrintable(shown + QStringLiteral("\nfields: ") + fields.join(QStringLiteral(" > "))));

        // The Cancel question keeps the entry unless told otherwise: No is its default.
        answers.clear();
        testsupport::button(w, QStringLiteral("cmd_Close"))->click();
        for (const ui::MessageRecord &m : answers.seen())
            if (m.buttons.testFlag(QMessageBox::No))
                QCOMPARE(m.defaultButton, QMessageBox::No);
    }

    // A caption whose & marks a key takes the focus to its field, and shows no &.
    void ampersandCaptionsHaveTheirField_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"frm_CheckIn", "frm_JournalVoucher", "frm_ItemsInfo", "frmCompanyInfo"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void ampersandCaptionsHaveTheirField()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        QWidget *w = shell::showWindow(window);
        QVERIFY(w);
        m_work->waitActive(w);
        testsupport::runQueued(w);
        testsupport::button(w, QStringLiteral("cmd_New"))->click();
        for (QLabel *label : w->findChildren<QLabel *>()) {
            const QString text = label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size() || text.at(amp + 1) == QLatin1Char('&') || text.at(amp + 1) == QLatin1Char(' '))
                continue;
            const QString what = window + QStringLiteral(": \"") + text + QStringLiteral("\"");
            QVERIFY2(label->buddy(), qPrintable(what + QStringLiteral(" has no field")));
            QVERIFY2(label->buddy()->focusPolicy() != Qt::NoFocus, qPrintable(what));
            if (!label->buddy()->isEnabled() || !label->isVisibleTo(w))
                continue;
            const QKeySequence key(QKeySequence::mnemonic(text));
            w->setFocus();
            QTest::keyClick(w->window(), Qt::Key(key[0].key()), Qt::AltModifier);
            QVERIFY2(QApplication::focusWidget() == label->buddy() || label->buddy()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(what + QStringLiteral(" took the focus to ") + nameOf(QApplication::focusWidget())));
        }
    }
};

MARLO_DB_TEST_MAIN(TestEnterOrder)
#include "tst_enterorder.moc"
