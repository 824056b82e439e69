// The phonetic Urdu keyboard: the key map, swallowed keys, the swapped parentheses and the three
// keys that put their letter in at the caret.
#include "urdukey.h"
#include "testdb.h"

#include <QLineEdit>
#include <QStyle>
#include <QTest>

class TestUrduKey : public QObject {
    Q_OBJECT
private slots:
    // The result is the code of the character to type instead of the key; 0 means the key is
    // swallowed and nothing is typed.
    void keyMap_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("a alef") << "a" << 0x0627;
        QTest::newRow("A alef madda") << "A" << 0x0622;
        QTest::newRow("M alef like a") << "M" << 0x0627;
        QTest::newRow("$ like I") << "$" << 0x0626;
        QTest::newRow("I yeh hamza") << "I" << 0x0626;
        QTest::newRow("g gaf") << "g" << 0x06AF;
        QTest::newRow("h heh doachashmee") << "h" << 0x06BE;
        QTest::newRow("y yeh barree") << "y" << 0x06D2;
        QTest::newRow("N noon ghunna") << "N" << 0x06BA;
        QTest::newRow("W curly bracket") << "W" << int('{');
        QTest::newRow("Q cedilla") << "Q" << 0x00B8;
        QTest::newRow("E swallowed") << "E" << 0;
        QTest::newRow("F swallowed") << "F" << 0;
        QTest::newRow("L swallowed") << "L" << 0;
        QTest::newRow("Y swallowed") << "Y" << 0;
        // The parentheses are swapped because they are mirrored in right to left text: the key
        // that shows an opening one has to store the other character.
        QTest::newRow("( gives )") << "(" << int(')');
        QTest::newRow(") gives (") << ")" << int('(');
        QTest::newRow("digit unchanged") << "7" << int('7');
        QTest::newRow("blank unchanged") << " " << int(' ');
        QTest::newRow("Enter unchanged") << "\r" << 13;
    }
    void keyMap()
    {
        QFETCH(QString, key);
        QFETCH(int, result);
        QLineEdit box;
        QCOMPARE(int(UrduKey(key.at(0).unicode(), &box)), result);
        // For the keys in this table the function only answers and leaves the box alone; putting
        // the character in is up to the caller.
        QCOMPARE(box.text(), QString());
    }

    void insertAtCaret_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("after");
        const QString b = QString(QChar(0x0628)), d = QString(QChar(0x062F));
        const QString rreh = QString(QChar(0x0691)), tteh = QString(QChar(0x0679)), jeh = QString(QChar(0x0698));
        // The caret counts characters: 0 is before the first, 1 between the two letters, 2 after
        // the last.
        QTest::newRow("R empty box") << "R" << QString() << 0 << rreh;
        QTest::newRow("R at start") << "R" << b + d << 0 << rreh + b + d;
        QTest::newRow("T in the middle") << "T" << b + d << 1 << b + tteh + d;
        QTest::newRow("X at the end") << "X" << b + d << 2 << b + d + jeh;
    }
    void insertAtCaret()
    {
        QFETCH(QString, key);
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, after);
        QLineEdit box;
        box.setText(before);
        box.setCursorPosition(caret);
        // The letter is already in the box, so the key itself must be swallowed, or a second
        // character would follow it.
        QCOMPARE(int(UrduKey(key.at(0).unicode(), &box)), 0);
        QCOMPARE(box.text(), after);
        // The caret has to move past the new letter, otherwise the next key would land in front of
        // it.
        QCOMPARE(box.cursorPosition(), caret + 1);
    }

    // Typing into a box made an Urdu box stores Unicode Urdu text, right to left.
    void typedIntoBox()
    {
        QLineEdit box;
        installUrduKeyboard(&box);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Six keys give five characters: b and a are mapped, E is swallowed, ( becomes ), R puts
        // its letter in at the caret and 7 stays as it is. The keys arrive as real key events, so
        // this also covers what installUrduKeyboard attaches to the box.
        QTest::keyClicks(&box, "bEa(R7");
        const QString expected = QString(QChar(0x0628)) + QChar(0x0627) + QChar(')') + QChar(0x0691) + QChar('7');
        QCOMPARE(box.text(), expected);
        QCOMPARE(box.layoutDirection(), Qt::RightToLeft);
        // visualAlignment turns the box's alignment into the side really used under its layout
        // direction.
        QVERIFY(QStyle::visualAlignment(box.layoutDirection(), box.alignment()) & Qt::AlignRight);   // shown at the right
        // Without the letter in the font, the stored text would be right but could not be read on
        // the screen.
        QVERIFY(QFontMetrics(box.font()).inFont(QChar(0x06BE)));
    }
};

MARLO_TEST_MAIN(TestUrduKey)
#include "tst_urdukey.moc"
