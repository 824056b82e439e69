// The encoded form, the rights letters and the encoder tool window.
#include "encodedtext.h"
#include "testdb.h"
#include "frm_Cruption.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

// Runs texts through EncodeText and DecodeText, checks the rights letters against their words and
// flags, and then drives the encoder window, whose results are compared with the same two
// functions. Qt Test calls a slot ending in _data first and then runs the slot of the same name
// once per row. The class has no fields, so no test depends on what another one left behind. Tests
// that touch the filler compare lengths, ranges or decoded text, because two encodings of one
// short text differ.
class TestEncodedText : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void fillerRules();
    void sameTextEncodesDifferently();
    void markerInPlainTextEndsDecoding();
    void stringRightsLetters();
    void rightsText_data();
    void rightsText();
    void lettersAndFlagsAgree();
    void cruptionWindow();
};

void TestEncodedText::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("exactly W") << QString(20, QLatin1Char('x')) << 20 << QString(20, QLatin1Char('x'));
    // The literal has 20 characters; cut to 19 it leaves exactly one place, which the marker
    // takes, with no filler after it.
    QTest::newRow("W - 1") << QStringLiteral("Administrator's 1234") .left(19) << 20 << QStringLiteral("Administrator's 1234").left(19);
    QTest::newRow("empty") << QString() << 20 << QString();
    // A text that is too long is cut without an error: of 26 letters the first 20, a to t, come
    // back.
    QTest::newRow("longer than W") << QStringLiteral("abcdefghijklmnopqrstuvwxyz") << 20 << QStringLiteral("abcdefghijklmnopqrst");
    QTest::newRow("blanks, apostrophe, non-ASCII") << QStringLiteral(" O'Brien ü ") << 50 << QStringLiteral(" O'Brien ü ");
    QTest::newRow("rights string") << QString(500, QLatin1Char('Q')) << 500 << QString(500, QLatin1Char('Q'));
    // The smallest field: the marker alone fills it, and decoding still gives an empty text.
    QTest::newRow("width 1, empty") << QString() << 1 << QString();
}

void TestEncodedText::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(int, width);
    QFETCH(QString, decoded);
    const QString enc = EncodeText(plain, width);
    QCOMPARE(enc.size(), width);
    QCOMPARE(DecodeText(enc), decoded);
    // The number of plain characters that fit. The type is named because size() is a qsizetype and
    // width an int, and qMin needs one common type.
    const int kept = int(qMin<qsizetype>(plain.size(), width));
    // The marker follows the text directly when there is room: 19 characters in 20 places put it
    // at index 19, an empty text at 0. A text that fills the width has no marker, hence -1.
    QCOMPARE(enc.indexOf(QChar(encoded::Marker)), kept < width ? kept : -1);
    // An empty text is left out, since two empty left parts would compare equal.
    if (!plain.isEmpty())
        QVERIFY(enc.left(kept) != plain.left(kept));   // not stored as typed
}

void TestEncodedText::fillerRules()
{
    QSet<QChar> seen;
    // An empty text in 50 places gives 49 filler characters a round, 9800 in all, so a character
    // outside the rules has many chances to show up.
    for (int i = 0; i < 200; ++i) {
        const QString enc = EncodeText(QString(), 50);
        QCOMPARE(enc.at(0), QChar(encoded::Marker));
        for (QChar c : enc.mid(1)) {
            QVERIFY(c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QChar(encoded::Marker));
            QVERIFY(c >= QChar(encoded::FillerFirst) && c <= QChar(encoded::FillerLast));
            seen.insert(c);
        }
    }
    // A constant filler, or one from a narrow range, would pass the checks above but not this
    // count of distinct characters.
    QVERIFY(seen.size() > 40);   // drawn from the whole range
    // The mask keeps plain ASCII below 128, so no encoded ASCII character is the marker.
    for (char16_t c = 0; c < 128; ++c)
        QVERIFY(EncodeText(QString(QChar(c)), 1).at(0).unicode() < 128);
}

void TestEncodedText::sameTextEncodesDifferently()
{
    // Of the 50 places 5 hold the text and 1 the marker; the other 44 are filler, and they make
    // the two results differ.
    const QString a = EncodeText(QStringLiteral("guest"), 50), b = EncodeText(QStringLiteral("guest"), 50);
    QVERIFY(a != b);
    QCOMPARE(DecodeText(a), DecodeText(b));
}

void TestEncodedText::markerInPlainTextEndsDecoding()
{
    // XOR undoes itself, so this character turns into the marker when the mask is applied.
    // Decoding then stops at index 2 and "cd" is lost.
    const QChar becomesMarker(char16_t(encoded::Marker ^ encoded::Mask));
    const QString plain = QStringLiteral("ab") + becomesMarker + QStringLiteral("cd");
    QCOMPARE(DecodeText(EncodeText(plain, 20)), QStringLiteral("ab"));
}

void TestEncodedText::stringRightsLetters()
{
    // Encoding a stored full rights string once more gives the plain letters back.
    const QString letters = QStringLiteral("ABCQN").leftJustified(500, QLatin1Char('E'));
    // This holds for a string that fills the width: there is no marker or filler in it, and
    // applying the mask twice cancels out. A shorter text would come back followed by masked
    // marker and filler.
    QCOMPARE(EncodeText(EncodeText(letters, 500), 500), letters);
}

void TestEncodedText::rightsText_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("text");
    const char *texts[] = {"ALLOWED", "ALLOWED, ADD NEW", "ALLOWED, EDIT", "ALLOWED, DELETE", "ALLOWED, PRINT",
                           "ALLOWED, ADD NEW, EDIT", "ALLOWED, ADD NEW, DELETE", "ALLOWED, ADD NEW, PRINT",
                           "ALLOWED, EDIT, DELETE", "ALLOWED, EDIT, PRINT", "ALLOWED, DELETE, PRINT",
                           "ALLOWED, ADD NEW, EDIT, DELETE", "ALLOWED, ADD NEW, EDIT, PRINT", "NOTHING",
                           "ALLOWED, ADD NEW, DELETE, PRINT", "ALLOWED, EDIT, DELETE, PRINT",
                           "ALLOWED, ADD NEW, EDIT, DELETE, PRINT"};
    // The list is in letter order, so index 0 is A, 13 is N with "NOTHING", and 16 is Q with every
    // permission.
    for (int i = 0; i < 17; ++i) {
        const QString up(QChar(u'A' + i));
        QTest::newRow(qPrintable(up)) << up << QString::fromLatin1(texts[i]);
        QTest::newRow(qPrintable(up.toLower())) << up.toLower() << QString::fromLatin1(texts[i]);
    }
    // R is the first letter past Q, and "AB" shows that a longer text is not judged by its first
    // letter. fromUtf8 keeps "ä" one character; read as Latin-1 it would be two.
    for (const char *other : {"", "R", "Z", "1", " ", "AB", "ä"})
        QTest::newRow(qPrintable(QStringLiteral("other '%1'").arg(QString::fromUtf8(other))))
            << QString::fromUtf8(other) << QStringLiteral("NOTHING");
}

void TestEncodedText::rightsText()
{
    QFETCH(QString, letter);
    QFETCH(QString, text);
    QCOMPARE(RightsText(letter), text);
}

void TestEncodedText::lettersAndFlagsAgree()
{
    // Every letter's permissions give the letter back, and its text names exactly those.
    for (char16_t c = u'A'; c <= u'Q'; ++c) {
        const rights::Flags f = rights::flagsOf(QChar(c));
        // A letter without access must give N, whatever its other flags are.
        QCOMPARE(rights::letterOf(f), f.allowed ? QChar(c) : QLatin1Char('N'));
        const QString text = RightsText(QString(QChar(c)));
        QCOMPARE(text.startsWith(QLatin1String("ALLOWED")), f.allowed);
        QCOMPARE(text.contains(QLatin1String("ADD NEW")), f.addNew);
        QCOMPARE(text.contains(QLatin1String("EDIT")), f.edit);
        QCOMPARE(text.contains(QLatin1String("DELETE")), f.erase);
        QCOMPARE(text.contains(QLatin1String("PRINT")), f.print);
    }
    QCOMPARE(rights::letterOf({false, true, true, true, true}), QLatin1Char('N'));   // nothing without access
}

void TestEncodedText::cruptionWindow()
{
    frm_Cruption w;
    QCOMPARE(w.windowTitle(), QString(53, QLatin1Char(' ')) + QStringLiteral("Cruption Vs Decrption"));
    auto *input = w.findChild<QLineEdit *>(QStringLiteral("txt_String"));
    auto *result = w.findChild<QLineEdit *>(QStringLiteral("txt_Result"));
    auto *go = w.findChild<QPushButton *>(QStringLiteral("cmd_Go"));
    auto *de = w.findChild<QPushButton *>(QStringLiteral("cmd_DE"));
    // findChild gives null for an unknown name, so this has to come before the first use of the
    // pointers.
    QVERIFY(input && result && go && de);
    QCOMPARE(go->text(), QStringLiteral("CRUPTION"));
    QCOMPARE(de->text(), QStringLiteral("DECRUPTION"));
    QVERIFY(result->isReadOnly());
    // Put in before the window is shown, so that the empty field checked below proves that
    // activation clears it.
    input->setText(QStringLiteral("left over"));
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(input->text().isEmpty() && result->text().isEmpty());   // each activation starts empty

    QTest::keyClicks(input, QStringLiteral("kelvo"));
    // cmd_DE is the button that encodes: five letters become a 20 character text. The result is
    // checked by decoding it, as its filler differs from call to call.
    QTest::mouseClick(de, Qt::LeftButton);
    QCOMPARE(result->text().size(), 20);
    QCOMPARE(DecodeText(result->text()), QStringLiteral("kelvo"));

    input->setFocus();
    QTest::keyClick(input, Qt::Key_Return);   // Enter moves on as Tab does
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(result));

    // Nine letters in 40 places: decoding ends at the marker at index 9, so none of the 30 filler
    // characters reaches the result field.
    const QString stored = EncodeText(QStringLiteral("frontdesk"), 40);
    input->setText(stored);
    QTest::mouseClick(go, Qt::LeftButton);
    QCOMPARE(result->text(), QStringLiteral("frontdesk"));
}

MARLO_TEST_MAIN(TestEncodedText)
#include "tst_encodedtext.moc"
