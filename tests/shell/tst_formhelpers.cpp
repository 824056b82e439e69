// Form helpers without a database: Enter as Tab, grid headers, centring.
#include "formhelpers.h"
#include "testdb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

class TestFormHelpers : public QObject {
    Q_OBJECT
private slots:
    // A disabled box, a hidden box and a label sit between the first and the next box in tab
    // order; Enter skips them, selects the text it lands in, and stops at the last control.
    void enterWalksTheTabOrder()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto add = [&](QWidget *w, const char *name) { w->setObjectName(QLatin1String(name)); layout->addWidget(w); return w; };
        auto *first = static_cast<QLineEdit *>(add(new QLineEdit, "txt_First"));
        auto *disabled = static_cast<QLineEdit *>(add(new QLineEdit, "txt_Disabled"));
        auto *hidden = static_cast<QLineEdit *>(add(new QLineEdit, "txt_Hidden"));
        auto *label = static_cast<QLabel *>(add(new QLabel(QStringLiteral("Name")), "lbl_Name"));
        auto *name = static_cast<QLineEdit *>(add(new QLineEdit, "txt_Name"));
        auto *combo = static_cast<QComboBox *>(add(new QComboBox, "cbo_Type"));
        auto *last = static_cast<QLineEdit *>(add(new QLineEdit, "txt_Last"));
        disabled->setEnabled(false);
        hidden->hide();
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        name->setText(QStringLiteral("Guest"));
        last->setText(QStringLiteral("End"));
        installEnterMovesFocus(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));
        QCOMPARE(name->selectedText(), QStringLiteral("Guest"));

        QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
        QTRY_VERIFY(combo->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);   // from the combo's own edit box
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(last));
        QCOMPARE(last->selectedText(), QStringLiteral("End"));

        QTest::keyClick(last, Qt::Key_Return);   // the last control: no wrap-around
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(last));
    }

    // A data window's Enter order stops only at its fields (a check box is one; a look-up button,
    // a list and a tab bar are not) and from the last field goes to Save, passing Cancel.
    void enterOrderStopsAtFieldsThenSave()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto add = [&](QWidget *w, const char *name) { w->setObjectName(QLatin1String(name)); layout->addWidget(w); return w; };
        auto *first = add(new QLineEdit, "txt_A");
        add(new QPushButton(QStringLiteral("&?")), "cmd_Look");
        add(new QCheckBox(QStringLiteral("Discontinue")), "chk_B");
        add(new QTableWidget(2, 2), "Grid");
        auto *tabs = static_cast<QTabBar *>(add(new QTabBar, "tabs"));
        tabs->addTab(QStringLiteral("One"));
        tabs->addTab(QStringLiteral("Two"));
        add(new QLineEdit, "txt_C");
        auto *cancel = static_cast<QPushButton *>(add(new QPushButton(QStringLiteral("&Cancel")), "cmd_Cancel"));
        auto *save = static_cast<QPushButton *>(add(new QPushButton(QStringLiteral("&Save")), "cmd_Save"));
        int saves = 0;
        connect(save, &QPushButton::clicked, this, [&] { ++saves; });
        setEnterOrder(&form, save, {cancel});
        installEnterMovesFocus(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QTRY_VERIFY(first->hasFocus());
        QStringList path{first->objectName()};
        for (int i = 0; i < 6 && QApplication::focusWidget() != save; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            path << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(path, (QStringList{"txt_A", "chk_B", "txt_C", "cmd_Save"}));
        QCOMPARE(saves, 0);
        QTest::keyClick(save, Qt::Key_Return);      // one more Enter saves
        QCOMPARE(saves, 1);
    }

    void backwardsAndButtons()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *a = new QLineEdit(&form);
        auto *b = new QLineEdit(&form);
        auto *ok = new QPushButton(QStringLiteral("OK"), &form);
        layout->addWidget(a);
        layout->addWidget(b);
        layout->addWidget(ok);
        int clicks = 0;
        connect(ok, &QPushButton::clicked, this, [&] { ++clicks; });
        installEnterMovesFocus(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MoveFocusByTabIndex(&form, b, true);
        QTRY_VERIFY(a->hasFocus());
        MoveFocusByTabIndex(&form, a, true);   // the first: stays
        QVERIFY(a->hasFocus());
        ok->setFocus();
        QTRY_VERIFY(ok->hasFocus());
        QTest::keyClick(ok, Qt::Key_Space);
        QCOMPARE(clicks, 1);   // a button keeps its own keys
        QVERIFY(ok->hasFocus());
        QTest::keyClick(ok, Qt::Key_Return);   // and Enter presses it
        QCOMPARE(clicks, 2);
        QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(clicks, 3);
        QVERIFY(ok->hasFocus());
    }

    // Enter onto a button is a keyboard move: the button shows its focus as after Tab.
    void enterShowsTheFocusOfAButton()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *a = new QLineEdit(&form);
        auto *ok = new QPushButton(QStringLiteral("OK"), &form);
        layout->addWidget(a);
        layout->addWidget(ok);
        installEnterMovesFocus(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        a->setFocus(Qt::MouseFocusReason);
        form.setAttribute(Qt::WA_KeyboardFocusChange, false);
        QTest::keyClick(a, Qt::Key_Return);
        QTRY_VERIFY(ok->hasFocus());
        QVERIFY(form.testAttribute(Qt::WA_KeyboardFocusChange));
        QStyleOptionButton option;
        option.initFrom(ok);
        QVERIFY(option.state & QStyle::State_HasFocus);
        QVERIFY(option.state & QStyle::State_KeyboardFocusChange);
    }

    // A box that cannot be edited is drawn on the window's colour, an entry box on white.
    void readOnlyBoxesLookSo()
    {
        installReadOnlyLook();
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *entry = new QLineEdit(&form);
        auto *locked = new QLineEdit(&form);
        locked->setReadOnly(true);
        layout->addWidget(entry);
        layout->addWidget(locked);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto inside = [](QLineEdit *e) { return e->grab().toImage().pixelColor(e->width() - 4, e->height() / 2); };
        QCOMPARE(inside(locked), form.palette().color(QPalette::Window));
        QVERIFY(inside(entry) != inside(locked));
        qApp->setStyleSheet(QString());
    }

    void gridColumns()
    {
        QTableWidget grid(3, 9);
        GridColumns(&grid, {QStringLiteral("PID "), 0, 1, QStringLiteral("Rooms Information"), 5700, 1, QStringLiteral("dropped")});
        QCOMPARE(grid.columnCount(), 2);
        QCOMPARE(grid.rowCount(), 0);
        QCOMPARE(grid.horizontalHeaderItem(0)->text(), QStringLiteral("PID "));
        QCOMPARE(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Rooms Information"));
        QVERIFY(grid.isColumnHidden(0));
        QVERIFY(!grid.isColumnHidden(1));
        QCOMPARE(grid.columnWidth(1), 5700 * grid.logicalDpiX() / 1440);
        QCOMPARE(gridColumnAlignment(&grid, 1), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(gridAlignment(7), Qt::AlignRight | Qt::AlignVCenter);
    }

    // In the workspace the window is centred in the inner area; a larger one keeps its corner in the
    // area, so that its title bar shows.
    void centerInWorkspace()
    {
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        auto *w = new QWidget;
        QMdiSubWindow *sub = area.addSubWindow(w);
        sub->resize(200, 100);
        sub->show();
        CenterForm(w, &area);
        const QSize inner = area.viewport()->size();
        QCOMPARE(sub->pos(), QPoint(inner.width() / 2 - 100, inner.height() / 2 - 50));
        sub->resize(inner.width() + 40, 100);
        CenterForm(w, &area);
        QCOMPARE(sub->pos(), QPoint(0, inner.height() / 2 - 50));
        sub->resize(200, inner.height() + 60);
        CenterForm(w, &area);
        QCOMPARE(sub->pos(), QPoint(inner.width() / 2 - 100, 0));
    }

    // A 25-character box cut at its length (pasted, typed or shown) never keeps half an emoji.
    void boxesKeepWholeCharacters()
    {
        const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
        QCOMPARE(wholeCharacters(QString("ab") + smile.at(0) + "c" + smile.at(1) + smile), QString("abc") + smile);
        QWidget form;
        auto *box = new QLineEdit(&form);
        box->setMaxLength(25);
        auto *number = new QLineEdit(&form);
        auto *digits = new QIntValidator(number);
        number->setValidator(digits);
        keepWholeCharacters(&form);
        QCOMPARE(number->validator(), digits);      // a box's own validator stays

        const QString filled(24, QLatin1Char('a'));
        box->setText(filled + smile);
        QCOMPARE(box->text(), filled);
        box->clear();
        box->insert(filled.left(20) + smile + smile + smile);     // a paste
        QCOMPARE(box->text(), filled.left(20) + smile + smile);
        box->setText(filled.left(23));
        box->setCursorPosition(1);
        box->insert(smile);                                        // typed in the middle
        QCOMPARE(box->text(), QString("a") + smile + filled.left(22));
        box->insert(smile);
        QCOMPARE(box->text(), QString("a") + smile + filled.left(22));
        QCOMPARE(box->cursorPosition(), 3);
    }
};

MARLO_TEST_MAIN(TestFormHelpers)
#include "tst_formhelpers.moc"
