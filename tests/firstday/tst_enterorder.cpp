// The Enter order of every data window, under a real window system: in a new entry, Enter from
// the first field visits every enabled field in tab order, never the frame's own controls (Cancel,
// the move buttons, Edit, Delete) nor the buttons and lists among the fields, and ends on Save;
// a Cancel question answered by Enter keeps the entry. Every caption whose & marks a key takes
// the focus to its field, also where two captions share the key.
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
#include "documentwindow.h"
#include "kelvosecurity.h"
#include "menutable.h"
#include "msganswer.h"
#include "picklist.h"
#include "records.h"
#include "recordwindow.h"
#include "schema.h"
#include "testdb.h"
#include "windowhelpers.h"
#include "workarea.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

namespace {

// The control Enter stands on: a date or list box for its inner line edit.
QWidget *controlOf(QWidget *w)
{
    for (QWidget *p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QComboBox *>(p))
            return p;
    return w;
}

QString nameOf(QWidget *w) { return w ? w->objectName() : QStringLiteral("(none)"); }

// The page of `tabs` that holds `w`.
QWidget *pageOf(QWidget *w, QTabWidget *tabs)
{
    for (QWidget *p = w; p; p = p->parentWidget())
        if (tabs->indexOf(p) >= 0)
            return p;
    return nullptr;
}

// The tabs of the window whose page holding `w` is not in front; null when there are none.
QTabWidget *hiddenPageTabs(QWidget *w, QWidget *window)
{
    for (QTabWidget *tabs : window->findChildren<QTabWidget *>())
        if (QWidget *page = pageOf(w, tabs); page && tabs->currentWidget() != page)
            return tabs;
    return nullptr;
}

// The fields a person fills: enabled, shown, in the tab chain, not read-only (boxes of one or
// several lines, date and list boxes, check boxes).
bool isEntryField(QWidget *w)
{
    if (!w->isEnabled() || !w->isVisibleTo(w->window()) || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return !e->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()) && !qobject_cast<QComboBox *>(e->parentWidget());
    if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
        return !s->isReadOnly();
    if (auto *t = qobject_cast<QPlainTextEdit *>(w))
        return !t->isReadOnly();
    return qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w);
}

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

// The controls Enter leads to from the focus, one Enter at a time, until `end`, a control that
// keeps the focus ("(stuck)") or one reached a second time ("(loop)").
QStringList enterPath(QWidget *window, QWidget *end, int most = 80)
{
    QStringList path{nameOf(controlOf(QApplication::focusWidget()))};
    QList<QWidget *> seen{controlOf(QApplication::focusWidget())};
    for (int step = 0; step < most && seen.last() != end; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        testsupport::runQueued(window);
        QWidget *next = controlOf(QApplication::focusWidget());
        if (next == seen.last()) {
            path << QStringLiteral("(stuck)");
            break;
        }
        path << nameOf(next);
        if (seen.contains(next)) {
            path << QStringLiteral("(loop)");
            break;
        }
        seen << next;
    }
    return path;
}

} // namespace

class TestEnterOrder : public QObject {
    Q_OBJECT
    QTemporaryDir settingsDir;
    std::unique_ptr<testsupport::WorkArea> m_work;

    // The window shown, active and with its queued calls run; null when it refused to open.
    QWidget *showActive(const QString &window)
    {
        QWidget *w = shell::showWindow(window);
        if (w) {
            m_work->waitActive(w);
            testsupport::runQueued(w);
        }
        return w;
    }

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
        // One database for every case (they only type and cancel): the new database's chart and
        // configuration, and what each window needs to open.
        db::Connection &c = testdb::fresh();
        KelvoSecurity::instance().useConnection(&c);
        testdb::asFixture([&] {
            schema::runScripts(c, {schema::scriptFor(c.dialect(), schema::startingChartScript())});
            schema::sp_InsertIntoSessionBalances(c, 1);
        });
        {
            const testdb::FixtureWrite fixture;
            c.exec(QStringLiteral("INSERT INTO Employees (EmployeeCode, EmployeeName) VALUES (1, 'Desk')"));
            c.exec(QStringLiteral("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Kitchen', 0, 1)"));
            c.exec(QStringLiteral("INSERT INTO Items (ItemCode, ItemName, GroupID, SRate, Discontinue) VALUES (1, 'Tea', 1, 150, 0)"));
        }
        testsupport::addRoom(QStringLiteral("101"), QStringLiteral("2500"));
        LoadConfiguration();
        gAutoPrintSales = gAutoPrintAccount = false;
        // Every menu key, and the two the sale return and the stock issue ask under.
        QStringList keys{QStringLiteral("mnuSaleInvoice"), QStringLiteral("mnuStockIssue")};
        for (const shell::MenuItemDef &m : shell::menuTable())
            if (!m.key.isEmpty() && !keys.contains(m.key))
                keys << m.key;
        testsupport::grantAllRights(keys);
    }
    void init()
    {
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

    // Each window from a new entry (`start` clicked; none: the window opens in entry), after the
    // row's preparation: a chart node chosen (`node`), the focus put on `first`. Enter ends on
    // `end`, the window's Save.
    void enterEndsOnSave_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("node");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("end");
        for (const char *w : {"frm_SessionInfo", "frm_LoginInfo", "frm_RoomInfo", "frm_ReceiptType", "frm_SupplierInfo",
                              "frm_CustomerInfo", "frm_GroupInfo1", "frm_ItemsInfo", "frm_GroupInfo", "frm_AreaInfo", "frm_ShiftInfo",
                              "frm_PurchaseInvoice", "frm_StockIssue", "frm_SalesReturn", "frm_SalesInvoice", "frm_CashSlip",
                              "frm_CashRefund", "frm_CheckIn", "frm_CheckOut", "frm_CashReceiptVoucher", "frm_CashPaymentVoucher",
                              "frm_JournalVoucher", "frm_PhoneBookInfo", "frm_PortsInfo", "frm_GuestInfo"})
            QTest::newRow(w) << QString::fromLatin1(w) << "cmd_New" << QString() << QString() << "cmd_New";
        // New proposes an account under the general account chosen in the tree.
        QTest::newRow("frm_HirearichalChartofAccounts") << "frm_HirearichalChartofAccounts" << "cmd_New" << "510000" << QString()
                                                        << "cmd_New";
        // No profile stored yet: the window opens in entry, Save enabled.
        QTest::newRow("frmCompanyInfo") << "frmCompanyInfo" << QString() << QString() << "txt_CompanyName" << "cmd_New";
        // One account's opening balance: always in entry, written by Update.
        QTest::newRow("frm_AccOpening") << "frm_AccOpening" << QString() << QString() << "txt_AccountNo" << "Cmd_Update";
    }
    void enterEndsOnSave()
    {
        QFETCH(QString, window);
        QFETCH(QString, start);
        QFETCH(QString, node);
        QFETCH(QString, first);
        QFETCH(QString, end);
        MessageAnswerer answers;
        QWidget *w = showActive(window);
        QVERIFY2(w, qPrintable(answers.texts().join(" | ")));
        if (!node.isEmpty()) {
            auto *tree = w->findChild<QTreeWidget *>(QStringLiteral("TV"));
            QTreeWidgetItem *item = nullptr;
            for (QTreeWidgetItemIterator it(tree); *it && !item; ++it)
                if ((*it)->data(0, Qt::UserRole).toString().endsWith(node))
                    item = *it;
            QVERIFY2(item, qPrintable(node));
            tree->scrollToItem(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        }
        auto *save = testsupport::button(w, end);
        if (!start.isEmpty())
            testsupport::button(w, start)->click();
        if (!first.isEmpty())
            w->findChild<QWidget *>(first)->setFocus();
        QVERIFY2((save->text().contains(QStringLiteral("Save")) || save->text().contains(QStringLiteral("Update"))) && save->isEnabled(),
                 qPrintable(save->text() + " " + answers.texts().join(" | ")));
        QWidget *from = controlOf(QApplication::focusWidget());
        QVERIFY(from && w->isAncestorOf(from));
        const QStringList fields = fieldsFrom(w, from, save);
        answers.clear();

        // Every field, each in its turn, then Save: never a frame control, a button among the
        // fields or a list.
        const QStringList path = enterPath(w, save);
        const QString shown = QStringLiteral("Enter: ") + path.join(QStringLiteral(" > ")) + QStringLiteral("\nfields: ")
            + fields.join(QStringLiteral(" > ")) + QStringLiteral("\nmessages: ") + answers.texts().join(QStringLiteral(" | "));
        QVERIFY2(path == fields + QStringList{end}, qPrintable(shown));
        QVERIFY2(answers.texts().isEmpty(), qPrintable(shown));

        // The Cancel question keeps the entry unless told otherwise: No is its default.
        testsupport::button(w, QStringLiteral("cmd_Close"))->click();
        for (const ui::MessageRecord &m : answers.seen())
            if (m.buttons.testFlag(QMessageBox::No))
                QCOMPARE(m.defaultButton, QMessageBox::No);
    }

    // An empty entry row: Enter goes through it to Save without opening a list (a real list would
    // take the next Enter as choosing its first row) and adds no line. The list opens on Enter
    // once the clerk has typed something in the row, and on F1 always.
    void entryRowListOpensOnlyWhenAsked_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("first");       // the entry row's first box
        QTest::addColumn<QString>("lookup");      // its look-up box
        QTest::addColumn<QString>("typed");       // typed into the look-up box (names nothing)
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("opens");
        const struct { const char *window, *first, *lookup; } rows[] = {
            {"frm_SalesInvoice", "txt_ItemCode", "dbc_Item"},
            {"frm_PurchaseInvoice", "txt_ItemCode", "dbc_Item"},
            {"frm_CashReceiptVoucher", "txt_AccountNo", "dbc_AccountTitle"},
            {"frm_JournalVoucher", "txt_AccountNo", "dbc_AccountTitle"},
        };
        for (const auto &r : rows) {
            const QString w = QString::fromLatin1(r.window);
            QTest::addRow("%s empty, Enter", r.window) << w << r.first << r.lookup << QString() << int(Qt::Key_Return) << false;
            QTest::addRow("%s empty, F1", r.window) << w << r.first << r.lookup << QString() << int(Qt::Key_F1) << true;
            QTest::addRow("%s typed, Enter", r.window) << w << r.first << r.lookup << "Zz" << int(Qt::Key_Return) << true;
        }
    }
    void entryRowListOpensOnlyWhenAsked()
    {
        QFETCH(QString, window);
        QFETCH(QString, first);
        QFETCH(QString, lookup);
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(bool, opens);
        // Each list answers as a real one does to Enter: its first row.
        QStringList askedFrom;
        picklist::setHook([&askedFrom](const picklist::Request &r, const Recordset &rows) {
            askedFrom << nameOf(controlOf(QApplication::focusWidget()));
            return rows.rowCount() > 0 ? picklist::pickRow(r, rows, 0) : picklist::Result{};
        });
        MessageAnswerer answers;
        auto *w = qobject_cast<DocumentWindow *>(showActive(window));
        QVERIFY(w);
        auto *save = testsupport::button(w, QStringLiteral("cmd_New"));
        save->click();
        testsupport::runQueued(w);
        QWidget *box = w->findChild<QWidget *>(lookup);
        if (key == Qt::Key_Return && typed.isEmpty()) {
            w->findChild<QWidget *>(first)->setFocus();
            const QStringList path = enterPath(w, save);
            QVERIFY2(path.contains(lookup) && path.last() == save->objectName(), qPrintable(path.join(QStringLiteral(" > "))));
        } else {
            box->setFocus();
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
            testsupport::runQueued(w);
        }
        QCOMPARE(askedFrom.contains(lookup), opens);
        if (!opens)
            QCOMPARE(w->lines()->rowCount(), 0);
        QCOMPARE(answers.texts(), QStringList{});
    }

    // The configuration window: Enter goes from box to box, boxes of several lines included (they
    // take no line break from it), and ends on Ok.
    void configurationEnterEndsOnOk()
    {
        MessageAnswerer answers;
        QWidget *w = showActive(QStringLiteral("frm_ApplicationConfiguration"));
        QVERIFY(w);
        auto *header = w->findChild<QPlainTextEdit *>(QStringLiteral("txt_SMSHeader"));
        header->setPlainText(QStringLiteral("Marlo"));
        auto *ok = testsupport::button(w, QStringLiteral("cmd_Ok"));
        QWidget *first = nullptr;
        for (QWidget *c = ok->nextInFocusChain(); c != ok && !first; c = c->nextInFocusChain())
            if (w->isAncestorOf(c) && isEntryField(controlOf(c)))
                first = c;
        QVERIFY(first);
        first->setFocus();
        const QStringList path = enterPath(w, ok);
        QVERIFY2(path.contains(header->objectName()) && path.last() == ok->objectName(), qPrintable(path.join(QStringLiteral(" > "))));
        QCOMPARE(header->toPlainText(), QStringLiteral("Marlo"));
        QCOMPARE(answers.texts(), QStringList{});
    }

    // Maximised in the work area of a 1280x800 screen (menu bar and toolbar above it), the window
    // shows its caption and its Ok, Cancel and Apply row.
    void configurationFitsTheWorkArea()
    {
        MessageAnswerer answers;
        QWidget *w = showActive(QStringLiteral("frm_ApplicationConfiguration"));
        QVERIFY(w);
        QMdiArea *area = m_work->area();
        area->window()->resize(1280, 673 + area->window()->height() - area->viewport()->height());
        QTRY_COMPARE(area->viewport()->height(), 673);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        QVERIFY(sub);
        sub->showMaximized();
        QTRY_VERIFY(sub->isMaximized());
        for (const char *name : {"lbl_Caption", "cmd_Ok", "cmd_Close", "cmd_Apply"}) {
            auto *c = w->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY(c);
            const QRect shown(c->mapTo(area->viewport(), QPoint(0, 0)), c->size());
            QVERIFY2(area->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(name)).arg(shown.x()).arg(shown.y())
                                    .arg(shown.width()).arg(shown.height())));
        }
        QCOMPARE(answers.texts(), QStringList{});
    }

    // A caption whose & marks a key takes the focus to its field, and shows no &.
    void ampersandCaptionsHaveTheirField_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"frm_CheckIn", "frm_JournalVoucher", "frm_ItemsInfo", "frmCompanyInfo", "frm_CashSlip", "frm_CashRefund",
                              "frm_SalesInvoice", "frm_PurchaseInvoice", "frm_SalesReturn", "frm_CheckOut", "frm_CashReceiptVoucher"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void ampersandCaptionsHaveTheirField()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        QWidget *w = showActive(window);
        QVERIFY(w);
        testsupport::button(w, QStringLiteral("cmd_New"))->click();
        for (QLabel *label : w->findChildren<QLabel *>()) {
            const QString text = label->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp < 0 || amp + 1 >= text.size() || text.at(amp + 1) == QLatin1Char('&') || text.at(amp + 1) == QLatin1Char(' '))
                continue;
            const QString what = window + QStringLiteral(": \"") + text + QStringLiteral("\"");
            QVERIFY2(label->buddy(), qPrintable(what + QStringLiteral(" has no field")));
            QVERIFY2(label->buddy()->focusPolicy() != Qt::NoFocus, qPrintable(what));
            if (!label->buddy()->isEnabled())
                continue;
            const QKeySequence key(QKeySequence::mnemonic(text));
            if (QTabWidget *tabs = hiddenPageTabs(label, w)) {
                // On a page not in front: the key brings the page forward, as the window system
                // delivers it (to the field that has the focus).
                for (QLineEdit *box : tabs->currentWidget()->findChildren<QLineEdit *>())
                    if (CanTakeFocus(box)) {
                        box->setFocus();
                        break;
                    }
                QTest::keyClick(w->window()->windowHandle(), Qt::Key(key[0].key()), Qt::AltModifier);
                QVERIFY2(label->isVisibleTo(w), qPrintable(what + QStringLiteral(" stayed behind its tab")));
                QVERIFY2(QApplication::focusWidget() == label->buddy() || label->buddy()->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(what + QStringLiteral(" took the focus to ") + nameOf(QApplication::focusWidget())));
                continue;
            }
            if (!label->isVisibleTo(w))
                continue;
            w->setFocus();
            QTest::keyClick(w->window(), Qt::Key(key[0].key()), Qt::AltModifier);
            QVERIFY2(QApplication::focusWidget() == label->buddy() || label->buddy()->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(what + QStringLiteral(" took the focus to ") + nameOf(QApplication::focusWidget())));
        }
    }

    // "V.N&o" and "Check In V.N&o" share Alt+O. Only one of their boxes is open at a time (the
    // number to go to in browse mode, the check-in number in an entry): every press of Alt+O goes
    // to that one, none is lost on the closed one.
    void sharedAltO_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *w : {"frm_CashSlip", "frm_CashRefund", "frm_SalesInvoice", "frm_CheckOut"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void sharedAltO()
    {
        QFETCH(QString, window);
        MessageAnswerer answers;
        QWidget *w = showActive(window);
        QVERIFY(w);
        auto *save = testsupport::button(w, QStringLiteral("cmd_New"));
        for (const char *open : {"txt_VNo", "txt_CVNo"}) {
            const bool entry = QByteArray(open) == "txt_CVNo";
            if (entry)
                save->click();
            else
                save->setFocus();
            QWidget *away = QApplication::focusWidget();
            QVERIFY(away && away->objectName() != QLatin1String(open));
            QStringList presses;
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(w->window(), Qt::Key_O, Qt::AltModifier);
                presses << nameOf(QApplication::focusWidget());
                if (i == 0)
                    away->setFocus();       // from elsewhere again: the second press is the key's other turn
            }
            QCOMPARE(presses, QStringList(3, QString::fromLatin1(open)));
        }
    }
};

MARLO_DB_TEST_MAIN(TestEnterOrder)
#include "tst_enterorder.moc"
