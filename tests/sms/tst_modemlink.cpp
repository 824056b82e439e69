// The modem engine against a simulated modem on a pseudo-terminal: the PDU coding of sent and
// received texts, replies, faults and the listing parser. No database.
#include "fakemodem.h"
#include "testdb.h"
#include "listing.h"
#include "modemlink.h"
#include "pdu.h"
#include "smsgateway.h"
#include "smsqueue.h"

#include <QSignalSpy>
#include <QTest>

using modem::Reply;
using Answer = FakeModem::Answer;

// Makes the two enums known to QVariant, which QTest needs to carry them in data columns and fetch
// them back.
Q_DECLARE_METATYPE(FakeModem::Answer)
Q_DECLARE_METATYPE(modem::Reply::Outcome)

class TestModemLink : public QObject {
    Q_OBJECT

    static Reply waitFor(std::function<void(modem::ReplyHandler)> start)
    {
        // Turns a call that answers through a handler into one that returns its reply. The event
        // loop runs while waiting, so the link and the simulated modem can both work in this one
        // thread. If nothing comes within the limit, the Reply returned is still as it was created
        // and a warning is printed; the caller's own checks then decide.
        Reply got;
        bool done = false;
        start([&](const Reply &r) { got = r; done = true; });
        if (!QTest::qWaitFor([&] { return done; }, testsupport::readyWithin))
            qWarning("no reply");
        return got;
    }

    // A simulated modem and the link open on it.
    struct Rig {
        // The order of the two members matters: the modem must exist before the link opens its
        // port, and, as members are destroyed in reverse, the link goes before the modem it is
        // connected to.
        FakeModem fake;
        modem::ModemLink link;
        explicit Rig(int sendMs = 600)
        {
            // The first time is for plain commands, the second for sending. Both are short by
            // default, so that tests which wait for a timeout stay quick.
            link.setTimeouts(600, sendMs);
            if (!link.open(fake.slavePath()))
                qWarning("port not opened");
        }
    };

    // One single-part message through the link.
    static Reply sendOne(modem::ModemLink &link, const QString &number, const QString &text)
    {
        // Takes the first part alone, so the text must fit one message; anything beyond it would
        // not be sent.
        const auto pdu = modem::pdu::submitPdus(number, text, 0).first();
        return waitFor([&](modem::ReplyHandler h) { link.sendPdu(pdu.length, pdu.hex, h); });
    }

private slots:
    // Hand-checked encodings: the classic "hellohello", the euro sign through the extension
    // table (escape 0x1b, 0x65), Urdu in UCS-2.
    void submitVectors_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("hex");
        // Read in octets: 00 no service centre given, 01 a message to submit, 00 reference, 0B
        // eleven digits, 91 international number, then the digits swapped in pairs with an F to
        // fill up (46 becomes 64). Two zero octets follow for protocol and 7-bit coding, then 0A
        // for ten characters and the packed text.
        QTest::newRow("7-bit") << "+46708251358" << "hellohello" << QByteArray("0001000B916407281553F800000AE8329BFD4697D9EC37");
        // Type 81 because the number has no plus. The length is 02, as the sign takes two 7-bit
        // codes: 0x1b plus 0x65 shifted left by seven bits is 0x329b, written low octet first as
        // 9B32.
        QTest::newRow("euro sign") << "03001234567" << QStringLiteral("\u20ac") << QByteArray("0001000B813000214365F70000029B32");
        // Coding 08 is UCS-2, and the length counts octets: four letters make 08.
        QTest::newRow("Urdu") << "03001234567" << QStringLiteral("\u0633\u0644\u0627\u0645")
                              << QByteArray("0001000B813000214365F70008080633064406270645");
    }
    void submitVectors()
    {
        QFETCH(QString, number);
        QFETCH(QString, text);
        const auto parts = modem::pdu::submitPdus(number, text, 0);
        QCOMPARE(parts.size(), 1);
        QTEST(parts.first().hex, "hex");
        // The length announced to the modem leaves out the leading octet for the service centre.
        // The first vector has 23 octets, so its length is 22.
        QCOMPARE(parts.first().length, int(parts.first().hex.size()) / 2 - 1);
    }

    // What is queued is what arrives: the parts a text takes, each read back as the network
    // reads it and joined in order.
    void submitParts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("parts");
        QTest::addColumn<QString>("firstPart");
        // The Urdu phrase is 19 characters long with its last space, so four of them cover the
        // cuts at 70 and 71 and thirty cover the 500.
        const QString a160(160, QLatin1Char('a')), urdu = QStringLiteral("\u06c1\u0648\u0679\u0644 \u0645\u06cc\u06ba \u062e\u0648\u0634 \u0622\u0645\u062f\u06cc\u062f ");
        QTest::newRow("160 characters: one") << a160 << 1 << a160;
        // One message holds 160 7-bit codes. When a text is split, each part gives 6 octets to a
        // header, which cost 7 codes, so 153 are left: 161 characters are cut after the 153rd, and
        // 307 need a third part because two hold 306.
        QTest::newRow("161 characters: two") << a160 + QLatin1Char('b') << 2 << QString(153, QLatin1Char('a'));
        QTest::newRow("306 characters: two") << QString(306, QLatin1Char('x')) << 2 << QString(153, QLatin1Char('x'));
        QTest::newRow("307 characters: three") << QString(307, QLatin1Char('x')) << 3 << QString(153, QLatin1Char('x'));
        // Each euro sign counts as two codes, so 80 of them make exactly 160.
        QTest::newRow("80 euro signs fill one") << QString(80, QChar(0x20ac)) << 1 << QString(80, QChar(0x20ac));
        // The sign would take codes 153 and 154, with the cut between its escape and its letter.
        // The first part therefore ends one code early, at 152.
        QTest::newRow("euro sign not cut from its escape")
            << QString(152, QLatin1Char('a')) + QChar(0x20ac) + QString(10, QLatin1Char('a')) << 2 << QString(152, QLatin1Char('a'));
        // The brackets, tilde, backslash, caret and bar also take two codes each; with them
        // counted double the text still fits one message.
        QTest::newRow("GSM letters and line breaks") << QStringLiteral("Gr\u00fc\u00dfe \u00e0 \u00c9mile\r\n{ok} [1] ~ \\ ^ |") << 1
                                                    << QStringLiteral("Gr\u00fc\u00dfe \u00e0 \u00c9mile\r\n{ok} [1] ~ \\ ^ |");
        // In UCS-2 a message has 140 octets, which is 70 characters. With the header of a split
        // text 134 are left, 67 characters to a part.
        QTest::newRow("Urdu: 70 in one") << urdu.repeated(4).left(70) << 1 << urdu.repeated(4).left(70);
        QTest::newRow("Urdu: 71 in two") << urdu.repeated(4).left(71) << 2 << urdu.repeated(4).left(67);
        // 101 characters would fit one message in 7-bit coding. One letter outside that alphabet
        // changes the coding of all of them, so they are cut at 67.
        QTest::newRow("one Urdu letter takes the whole text to UCS-2")
            << QString(100, QLatin1Char('a')) + QChar(0x0645) << 2 << QString(67, QLatin1Char('a'));
        // The emoji is two UTF-16 units, here the 67th and 68th. Cutting at 67 would leave half of
        // it in each part, so the first part ends at 66.
        QTest::newRow("a pair of surrogates stays whole")
            << QString(66, QLatin1Char('a')) + QStringLiteral("\U0001F600") + QStringLiteral("bbbbb") << 2 << QString(66, QLatin1Char('a'));
        // 500 characters at 67 to a part: seven parts hold 469, so an eighth is needed.
        QTest::newRow("500 Urdu characters") << urdu.repeated(30).left(500) << 8 << urdu.repeated(4).left(67);
    }
    void submitParts()
    {
        QFETCH(QString, text);
        // The reference 77 is what ties the parts together for the receiver; it is looked for in
        // each part below.
        const auto parts = modem::pdu::submitPdus(QStringLiteral("+923001234567"), text, 77);
        QTEST(int(parts.size()), "parts");
        // partCount() has to agree with the splitting itself for every row.
        QCOMPARE(modem::pdu::partCount(text), int(parts.size()));
        QString joined;
        for (int i = 0; i < parts.size(); ++i) {
            FakeModem::Sent s;
            // The simulated modem's reader takes each part from its hex and stated length, as a
            // check from the receiving side.
            QVERIFY(FakeModem::readSubmit(parts[i].hex, parts[i].length, &s));
            QCOMPARE(s.number, QStringLiteral("+923001234567"));
            // A text that fits one message is not checked for a reference or part numbers. With
            // several parts, each must carry the same reference and total, and its own number
            // counted from 1.
            if (parts.size() > 1) {
                QCOMPARE(s.reference, 77);
                QCOMPARE(s.parts, int(parts.size()));
                QCOMPARE(s.part, i + 1);
            }
            if (i == 0)
                QTEST(s.body, "firstPart");
            joined += s.body;
        }
        // Nothing may be lost or doubled at the cuts, whatever their places.
        QCOMPARE(joined, text);
    }

    void deliver_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QDateTime>("stamp");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("zone");      // quarters of an hour east of UTC
        // In the rows below this time is written 11501041223302: year, month, day, hour, minute
        // and second with the digits of each swapped, then the zone, where 02 stands for 20
        // quarters, five hours.
        const QDateTime may1(QDate(2011, 5, 1), QTime(14, 22, 33));
        // Starts with seven octets of service centre after their length 07, which must be skipped.
        // The two-digit year 99 is read as 2099, and the zone 80, swapped, is 8 quarters.
        QTest::newRow("7-bit, service centre given")
            << QByteArray("07917283010010F5040BC87238880900F10000993092516195800AE8329BFD4697D9EC37") << true
            << "27838890001" << QDateTime(QDate(2099, 3, 29), QTime(15, 16, 59)) << "hellohello" << 1 << 8;
        QTest::newRow("UCS-2") << QByteArray("00040B813000214365F700081150104122330208" "0633064406270645")
                               << true << "03001234567" << may1 << QStringLiteral("\u0633\u0644\u0627\u0645") << 1 << 20;
        // The first octet 44 says that a header precedes the text: reference 2A, two parts, number
        // two. The length 09 counts the header as seven codes, leaving two for "Hi", and the text
        // starts after one fill bit that brings it to a 7-bit boundary.
        QTest::newRow("second part of two") << QByteArray("00440B813000214365F700001150104122330209050003" "2A02029069")
                                            << true << "03001234567" << may1 << "Hi" << 2 << 20;
        // The address type 91 puts a plus before the digits; the 81 of the other rows does not.
        QTest::newRow("international sender") << QByteArray("0004") + QByteArray("0C91292300214365") + "0000" + "11501041223302" + "01" + "31"
                                              << true << "+923200123456" << may1 << "1" << 1 << 20;
        // Type D0 is a sender given in letters, packed in 7 bits. Its length 07 counts half
        // octets: 28 bits, four letters.
        QTest::newRow("a name for a sender") << QByteArray("000407D0C2B07B0D0000115010412233020131")
                                             << true << "Bank" << may1 << "1" << 1 << 20;
        // The octet 0A is the 02 of the other rows with its sign bit 08 set, so the same 20
        // quarters count to the west.
        QTest::newRow("west of UTC") << QByteArray("00040B813000214365F7" "0000" "1150104122330A" "01" "31")
                                     << true << "03001234567" << may1 << "1" << 1 << -20;
        // The two lowest bits of the first octet give the kind of message, and 06 is not a
        // received text.
        QTest::newRow("a status report") << QByteArray("0006") + QByteArray(40, '0') << false << "" << QDateTime() << "" << 0 << 0;
        // The coding octet 20 has the bit for compressed text set, which is refused instead of
        // shown as garbled letters.
        QTest::newRow("compressed") << QByteArray("00040B813000214365F70020115010412233020100") << false << "" << QDateTime() << "" << 0 << 0;
        // Nine characters are stated, which take eight octets, and two are given.
        QTest::newRow("cut short") << QByteArray("00040B813000214365F700001150104122330209E832") << false << "" << QDateTime() << "" << 0 << 0;
    }
    void deliver()
    {
        QFETCH(QByteArray, hex);
        modem::pdu::Deliver d;
        QString why;
        QTEST(modem::pdu::readDeliver(hex, &d, &why), "reads");
        QFETCH(bool, reads);
        // A refused message must say why. The other columns hold nothing to compare for it.
        if (!reads) {
            QVERIFY(!why.isEmpty());
            return;
        }
        QTEST(d.sender, "sender");
        QTEST(d.stamp, "stamp");
        QTEST(d.data.text, "text");
        QTEST(d.data.part, "part");
        QTEST(d.zone, "zone");
    }

    // A listing: its hex must be of the length its header states; a name may hold commas.
    void listing()
    {
        // The body has an empty line and a line with just OK in it, the word that ends a modem's
        // reply; both must come back as text.
        FakeModem::Message m;
        m.sender = QStringLiteral("03001234567");
        m.body = QStringLiteral("Room, please\r\n\r\nOK");
        const QByteArray hex = FakeModem::deliverPdu(m);
        const int length = int(hex.size()) / 2 - 8;   // a service centre of seven octets and its length
        // Four entries from one hex: as it should be, with a length one too high, with status 3,
        // and cut to its first 20 digits. Each must leave the reading of the next one unharmed.
        const QString reply = QStringLiteral("+CMGL: 3,1,\"Khan, Ali\",%1\r\n%2\r\n\r\n+CMGL: 4,0,,%3\r\n%2\r\n"
                                             "+CMGL: 5,3,,%1\r\n%2\r\n+CMGL: 6,0,,%1\r\n%4")
                                  .arg(length).arg(QString::fromLatin1(hex)).arg(length + 1).arg(QString::fromLatin1(hex.left(20)));
        const auto e = modem::parseListing(reply);
        QCOMPARE(e.size(), 4);
        QCOMPARE(e[0].index, 3);
        QCOMPARE(e[0].statusText(), QStringLiteral("REC READ"));
        QCOMPARE(e[0].name, QStringLiteral("Khan, Ali"));
        QCOMPARE(e[0].sender, m.sender);
        QCOMPARE(e[0].body, m.body);
        QCOMPARE(e[0].stamp, QDateTime(QDate(2011, 5, 1), QTime(14, 22, 33)));
        QVERIFY(e[0].problem.isEmpty());
        QVERIFY(!e[1].problem.isEmpty());          // one octet more stated than given
        QVERIFY(!e[2].received());                 // stored to send: not read as received
        QVERIFY(!e[3].problem.isEmpty());          // cut
        // Of the four entries just the first becomes a received text; the two with a problem and
        // the one that was not received are passed over.
        QCOMPARE(modem::receivedTexts(e, 500).size(), 1);
    }

    // Parts of one message are joined in order when all are there and the whole fits. An entry
    // is the same part as another by its sender, reference, count, number and time stamp alone.
    void receivedTexts_data()
    {
        QTest::addColumn<QList<int>>("parts");        // part numbers on the SIM, of three
        QTest::addColumn<QList<int>>("kinds");        // per entry: 0 as given, 1 another message stamped later, 2 another text
        QTest::addColumn<int>("maxBody");
        QTest::addColumn<QStringList>("bodies");
        // The joining goes by part number, not by place in the listing.
        QTest::newRow("all three, listed out of order") << QList<int>{3, 1, 2} << QList<int>{0, 0, 0} << 500 << QStringList{"one two three"};
        QTest::newRow("one missing: each on its own") << QList<int>{1, 3} << QList<int>{0, 0} << 500 << QStringList{"one ", "three"};
        // The three texts make 4 + 4 + 5 = 13 characters, more than the 10 allowed, so they are
        // kept apart instead of being cut.
        QTest::newRow("too long together") << QList<int>{1, 2, 3} << QList<int>{0, 0, 0} << 10 << QStringList{"one ", "two ", "three"};
        // The second copy adds nothing to the text, but its place on the SIM still has to be among
        // the indexes that are checked in the end.
        QTest::newRow("a part delivered twice: one part") << QList<int>{1, 2, 3, 2} << QList<int>{0, 0, 0, 0} << 500 << QStringList{"one two three"};
        QTest::newRow("twice, one missing: each once on its own") << QList<int>{2, 1, 2} << QList<int>{0, 0, 0} << 500 << QStringList{"one ", "two "};
        // The copy's text differs, yet sender, reference, count, number and time stamp agree. It
        // counts as the same part, and the text listed first stays.
        QTest::newRow("delivered twice, read another way: one part")
            << QList<int>{1, 2, 3, 2} << QList<int>{0, 0, 0, 2} << 500 << QStringList{"one two three"};
        // The time stamps tell the two messages apart, though under the same reference they are
        // not joined, even with all parts there. The parts come out in order of their numbers.
        QTest::newRow("two messages under one reference: each part on its own")
            << QList<int>{1, 2, 3, 1, 2, 3} << QList<int>{0, 0, 0, 1, 1, 1} << 500
            << QStringList{"one ", "one ", "two ", "two ", "three", "three"};
        QTest::newRow("the same first part in another message: not one part")
            << QList<int>{1, 2, 3, 1} << QList<int>{0, 0, 0, 1} << 500 << QStringList{"one ", "one ", "two ", "three"};
    }
    void receivedTexts()
    {
        QFETCH(QList<int>, parts);
        QFETCH(QList<int>, kinds);
        QFETCH(int, maxBody);
        const QStringList texts = {QStringLiteral("one "), QStringLiteral("two "), QStringLiteral("three")};
        const QDateTime stamp(QDate(2011, 5, 1), QTime(14, 22, 33));
        QList<modem::StoredMessage> entries;
        for (int i = 0; i < parts.size(); ++i) {
            const int p = parts.at(i);
            modem::StoredMessage m;
            // Place in the list times ten plus the part number, so that every entry has its own
            // index: part 1 in second place gets 21. The check at the end works it out again in
            // the same way.
            m.index = 10 * int(entries.size() + 1) + p;
            m.status = 0;
            m.sender = QStringLiteral("0300");
            m.body = kinds.at(i) == 2 ? QStringLiteral("2") : texts.at(p - 1);
            // Four minutes later is enough to make it another message.
            m.stamp = kinds.at(i) == 1 ? stamp.addSecs(240) : stamp;
            m.reference = 9;
            m.parts = 3;
            m.part = p;
            entries << m;
        }
        // An ordinary message without parts is put in front once the indexes above are given out.
        // It must come out first and unchanged in every row.
        modem::StoredMessage other;
        other.index = 1;
        other.status = 1;
        other.sender = QStringLiteral("0300");
        other.body = QStringLiteral("single");
        entries.prepend(other);
        const auto got = modem::receivedTexts(entries, maxBody);
        QStringList stored;
        QList<int> indexes;
        // A text may come from several places on the SIM, so the whole list of its indexes is
        // collected.
        for (const auto &t : got) {
            stored << t.body;
            indexes << t.indexes;
        }
        QFETCH(QStringList, bodies);
        QCOMPARE(stored, QStringList{"single"} + bodies);
        // Sorted because joined texts give their places in another order than the listing. An
        // index missing here would be a message left on the SIM; one listed twice would fail as
        // well.
        std::sort(indexes.begin(), indexes.end());
        QList<int> expected{1};
        for (int i = 0; i < parts.size(); ++i)
            expected << 10 * (i + 1) + parts.at(i);
        std::sort(expected.begin(), expected.end());
        QCOMPARE(indexes, expected);                // every entry is stored and deleted once
    }

    void dialNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("dialled");
        // Spaces, dashes and line breaks are dropped; a plus is allowed at the front. Where the
        // result is empty, there is no number to dial.
        QTest::newRow("dashes") << " 0300-123-4567 " << "03001234567";
        QTest::newRow("line break") << "0300\r\n1234567" << "03001234567";
        QTest::newRow("plus") << "+923001234567" << "+923001234567";
        // A quote would end the number inside the command sent to the modem, and the rest would be
        // read as a further command. Such a text is refused whole, not stripped down to its
        // digits.
        QTest::newRow("quote refused") << "0300\";+CMGD=1,4;\"" << "";
        QTest::newRow("blank") << "  " << "";
        QTest::newRow("plus inside refused") << "0300+1234" << "";
    }
    void dialNumber()
    {
        QFETCH(QString, typed);
        QTEST(modem::dialNumber(typed), "dialled");
    }

    void receiveLogCap()
    {
        // The expected sizes fit a log that loses 75 characters from its front, once, when it has
        // grown past 300. Here 400 become 325, which is still above 300.
        QCOMPARE(sms::appendToLog(QString(), QString(400, QLatin1Char('x'))).size(), 325);
        // Exactly 300 is not past the limit, so nothing is dropped.
        QCOMPARE(sms::appendToLog(QString(290, QLatin1Char('a')), QStringLiteral("0123456789")).size(), 300);
        // 303 less 75 gives 228. The new text must survive whole at the end.
        const QString cut = sms::appendToLog(QString(300, QLatin1Char('a')), QStringLiteral("END"));
        QCOMPARE(cut.size(), 228);
        QVERIFY(cut.endsWith(QLatin1String("aEND")));
    }

    // Written and unanswered is not the same as refused: bodyWritten tells them apart.
    void sendOutcome_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<Reply::Outcome>("outcome");
        QTest::addColumn<QString>("finalLine");
        // "written" is what the link knows, that the message text went out to the modem; "arrived"
        // is what the modem really took.
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("arrived");
        QTest::newRow("+CMGS and OK") << Answer::Normal << Reply::Outcome::Ok << "OK" << true << 1;
        // The modem's OK is enough for success, even if it gave no reference for the message.
        QTest::newRow("OK without +CMGS") << Answer::OkOnly << Reply::Outcome::Ok << "OK" << true << 1;
        QTest::newRow("ERROR") << Answer::Error << Reply::Outcome::Error << "ERROR" << true << 0;
        QTest::newRow("+CMS ERROR") << Answer::CmsError << Reply::Outcome::Error << "+CMS ERROR: 500" << true << 0;
        // Without the prompt the text is not written, so the timeout here means that nothing was
        // sent.
        QTest::newRow("no prompt") << Answer::Silent << Reply::Outcome::Timeout << "" << false << 0;
        // The outcome is the same Timeout as without a prompt, but the message has arrived.
        // Sending it again would deliver it twice, and bodyWritten is what shows the difference.
        QTest::newRow("reply lost") << Answer::LostReply << Reply::Outcome::Timeout << "" << true << 1;
        QTest::newRow("garbage") << Answer::Garbage << Reply::Outcome::Timeout << "" << true << 1;
    }
    void sendOutcome()
    {
        QFETCH(Answer, answer);
        Rig rig;
        FakeModem &fake = rig.fake;
        modem::ModemLink &link = rig.link;
        fake.setSendAnswers({answer});
        const Reply r = sendOne(link, QStringLiteral("03001234567"), QStringLiteral("Room 101 ready"));
        QTEST(r.outcome, "outcome");
        QTEST(r.finalLine, "finalLine");
        QTEST(r.bodyWritten, "written");
        QTEST(int(fake.sent().size()), "arrived");
        // The other answers carry no reference to compare.
        if (answer == Answer::Normal) {
            QCOMPARE(r.messageReference, 1);
            QCOMPARE(fake.sent().first().number, QStringLiteral("03001234567"));
            QCOMPARE(fake.sent().first().body, QStringLiteral("Room 101 ready"));
        }
        // The link is usable after any outcome.
        QVERIFY(waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT"), h); }).ok());
    }

    // A reply that comes after its conversation gave up never ends a later one: the send, the
    // listing or the mode command after it gets its own reply.
    void lateReplyEndsNothingLater_data()
    {
        QTest::addColumn<QString>("late");
        QTest::addColumn<QString>("next");
        QTest::newRow("a send's, during the next send") << "AT+CMGS=" << "AT+CMGS=";
        QTest::newRow("a listing's, during a send") << "AT+CMGL=4" << "AT+CMGS=";
        QTest::newRow("a mode command's, during a listing") << "AT+CMGF=0" << "AT+CMGL=4";
    }
    void lateReplyEndsNothingLater()
    {
        QFETCH(QString, late);
        QFETCH(QString, next);
        Rig rig;
        // Equal times for commands and sends, so that the delays below mean the same for each
        // pair.
        rig.link.setTimeouts(1000, 1000);
        FakeModem &fake = rig.fake;
        fake.addMessage({QStringLiteral("REC UNREAD"), QStringLiteral("0300111"), {}, QStringLiteral("11/05/01,14:22:33+20"),
                         QStringLiteral("waiting")});
        // The first answer half a timeout after its conversation gave up; the next one's half a
        // timeout after its command, so that the late one comes in the middle of it.
        if (late == next)
            fake.delayReplies(late, {1500, 500});
        else {
            // Two different commands have a delay each. If both are sends, one list serves them in
            // turn: 1500 ms for the first and 500 ms for the second.
            fake.delayReplies(late, {1500});
            fake.delayReplies(next, {500});
        }
        // A send has to go through sendPdu() with its prompt and text; the others are one line and
        // its reply.
        auto run = [&](const QString &command) {
            if (command == QLatin1String("AT+CMGS="))
                return sendOne(rig.link, QStringLiteral("03001234567"), QStringLiteral("Room 101 ready"));
            return waitFor([&](modem::ReplyHandler h) { rig.link.command(command, h); });
        };
        // The first conversation must really have given up, or there would be no late reply to
        // test with.
        QCOMPARE(run(late).outcome, Reply::Outcome::Timeout);
        const Reply r = run(next);
        QVERIFY(r.ok());
        if (next == QLatin1String("AT+CMGS=")) {
            // The reference must be that of the newest message. After a late send two have
            // arrived, so +CMGS: 2 is expected and the late +CMGS: 1 would fail here.
            QCOMPARE(r.messageReference, int(fake.sent().size()));
            QCOMPARE(r.text, QStringLiteral("+CMGS: %1").arg(fake.sent().size()));
        } else {
            // The bare OK of the late mode command would also pass as a good reply, so the waiting
            // message has to be in the text.
            QCOMPARE(modem::parseListing(r.text).size(), 1);
        }
    }

    // The modem switched off and on, or reset, while the port stays open, or a very late reply
    // from a modem that drops what it is sent while busy: the questions asked meanwhile are never
    // answered. Once the modem answers again the link is back in step, and every reply after is
    // the one of its own command. Times are the program's (a command timeout of 10 s) scaled to
    // the rig's 600 ms.
    void backInStepOnceAnswered_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("offMs");
        // The scale is 600 ms for 10 s: 3 s become 180 ms, 8 s become 480 and 30 s become 1800.
        // The outage is thus tried shorter than one timeout, close to it and three times as long.
        QTest::newRow("off 3 s as the question comes") << "off" << 180;
        QTest::newRow("off 8 s as the question comes") << "off" << 480;
        QTest::newRow("off 30 s as the question comes") << "off" << 1800;
        QTest::newRow("reset in the middle of a reading") << "reset" << 3000;
        QTest::newRow("very late reply, input dropped while busy") << "busy" << 3000;
    }
    void backInStepOnceAnswered()
    {
        QFETCH(QString, fault);
        QFETCH(int, offMs);
        Rig rig;
        FakeModem &fake = rig.fake;
        fake.addMessage({QStringLiteral("REC UNREAD"), QStringLiteral("0300111"), {}, QStringLiteral("11/05/01,14:22:33+20"),
                         QStringLiteral("waiting")});
        auto listing = [&] { return waitFor([&](modem::ReplyHandler h) { rig.link.command(QStringLiteral("AT+CMGL=4"), h); }); };
        if (fault == QLatin1String("off")) {
            // A reply is lost; the modem goes off just as the link asks its question after it.
            fake.setAnswer(QStringLiteral("ATI"), QByteArray());
            QCOMPARE(waitFor([&](modem::ReplyHandler h) { rig.link.command(QStringLiteral("ATI"), h); }).outcome,
                     Reply::Outcome::Timeout);
            bool once = false;
            connect(&fake, &FakeModem::commandReceived, &fake, [&](const QString &c) {
                if (c == QLatin1String("AT+CMGF?") && !once) {
                    once = true;
                    fake.powerOff(offMs);
                }
            });
        } else if (fault == QLatin1String("reset")) {
            // The modem goes away while it is giving the listing, so the link is left with the
            // beginning of a reply and no end.
            fake.resetAfter(30, offMs);
            QCOMPARE(listing().outcome, Reply::Outcome::Timeout);
        } else {
            // What the link asks while the modem is busy is lost, not answered later, so it cannot
            // count on one answer for each question.
            fake.setDropWhileBusy(true);
            fake.delayReplies(QStringLiteral("AT+CMGL=4"), {offMs});
            QCOMPARE(listing().outcome, Reply::Outcome::Timeout);
        }
        Reply r;
        // Listings may fail while the modem is away. Eight tries that each run into the 600 ms
        // timeout reach past the longest outage of 3000 ms, and the loop ends with the first good
        // reply.
        for (int tries = 0; tries < 8 && !r.ok(); ++tries)
            r = listing();
        QVERIFY(r.ok());
        const auto msgs = modem::parseListing(r.text);
        // A good outcome alone could belong to another command; the message in the text shows that
        // this is the listing's own reply.
        QCOMPARE(msgs.size(), 1);
        QCOMPARE(msgs.first().body, QStringLiteral("waiting"));
        // And after it, each reply is its own.
        const Reply mode = waitFor([&](modem::ReplyHandler h) { rig.link.command(QStringLiteral("AT+CMGF=0"), h); });
        QVERIFY(mode.ok());
        // The mode command answers with OK and nothing else, so any text here would be left over
        // from an earlier reply.
        QVERIFY(mode.text.isEmpty());
        const Reply sent = sendOne(rig.link, QStringLiteral("03001234567"), QStringLiteral("Room 101 ready"));
        QVERIFY(sent.ok());
        QCOMPARE(fake.sent().size(), 1);
        QCOMPARE(sent.messageReference, 1);
        QCOMPARE(modem::parseListing(listing().text).size(), 1);
    }

    // An unsolicited code in the same read as the prompt: the prompt still counts, at once.
    void promptBesideUnsolicited_data()
    {
        QTest::addColumn<bool>("after");
        QTest::newRow("code after the prompt") << true;
        QTest::newRow("code before the prompt") << false;
    }
    void promptBesideUnsolicited()
    {
        QFETCH(bool, after);
        // With 60 s allowed for sending, a link that missed the prompt and went on only at the
        // timeout would show up as a long wait.
        Rig rig(60000);
        FakeModem &fake = rig.fake;
        modem::ModemLink &link = rig.link;
        fake.injectAtPrompt(QStringLiteral("+CMTI: \"SM\",3"), after);
        const Reply r = sendOne(link, QStringLiteral("0300"), QStringLiteral("x"));
        QVERIFY(r.ok());
        // The code is taken out of the conversation but kept in the reply, so the news of a stored
        // message is not lost.
        QCOMPARE(r.unsolicited, QStringList{QStringLiteral("+CMTI: \"SM\",3")});
        QCOMPARE(fake.sent().size(), 1);
    }

    void unsolicitedCodesInReplies()
    {
        Rig rig;
        FakeModem &fake = rig.fake;
        modem::ModemLink &link = rig.link;
        QSignalSpy spy(&link, &modem::ModemLink::unsolicited);
        // This code reports a message newly stored at place 3. Coming in the middle of a reply, it
        // must neither end the reply nor become part of its text.
        fake.injectUnsolicited(QStringLiteral("+CMTI: \"SM\",3"));
        Reply r = waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT+CMGF=0"), h); });
        QVERIFY(r.ok());
        QCOMPARE(r.unsolicited, QStringList{QStringLiteral("+CMTI: \"SM\",3")});
        // The signal is sent as well as the entry in the reply, and once for one code.
        QCOMPARE(spy.count(), 1);
        fake.injectUnsolicited(QStringLiteral("RING"));
        r = sendOne(link, QStringLiteral("0300"), QStringLiteral("x"));
        QVERIFY(r.ok());
        QCOMPARE(r.unsolicited, QStringList{QStringLiteral("RING")});
        // In a listing, between two messages: neither text takes it.
        fake.addMessage({QStringLiteral("REC READ"), QStringLiteral("111"), {}, QStringLiteral("11/05/01,14:22:33+20"), QStringLiteral("one")});
        fake.addMessage({QStringLiteral("REC READ"), QStringLiteral("222"), {}, QStringLiteral("11/05/01,14:22:33+20"), QStringLiteral("two")});
        // Unlike the codes before, this one falls among lines of hex, where taking it for part of
        // an entry would spoil a message.
        fake.injectUnsolicited(QStringLiteral("RING"));
        r = waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT+CMGL=4"), h); });
        QVERIFY(r.ok());
        QCOMPARE(r.unsolicited, QStringList{QStringLiteral("RING")});
        const auto msgs = modem::parseListing(r.text);
        QCOMPARE(msgs.size(), 2);
        QCOMPARE(msgs[0].body, QStringLiteral("one"));
        QCOMPARE(msgs[1].body, QStringLiteral("two"));
    }

    void listingSplitAcrossManyReads()
    {
        FakeModem fake;
        // Three bytes to a piece cut through headers, hex and line ends, so the link has to put
        // lines together across reads.
        fake.setChunkSize(3);
        // Opened without a Rig and so with the link's own timeouts, since a long reply in small
        // pieces could outlast the Rig's 600 ms.
        modem::ModemLink link;
        QVERIFY(link.open(fake.slavePath()));
        QSignalSpy arrivals(&link, &modem::ModemLink::received);
        for (int i = 0; i < 3; ++i)
            fake.addMessage({QStringLiteral("REC UNREAD"), QStringLiteral("+92300000000%1").arg(i), QStringLiteral("A, B"),
                             QStringLiteral("11/05/01,14:22:33+20"), QStringLiteral("text %1, with OK\r\nOK").arg(i)});
        const Reply r = waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT+CMGL=4"), h); });
        QVERIFY(r.ok());
        // Shows that the reply really came in many pieces; without this the test could pass on one
        // large read.
        QVERIFY(arrivals.count() > 20);
        const auto msgs = modem::parseListing(r.text);
        QCOMPARE(msgs.size(), 3);
        QCOMPARE(msgs[2].sender, QStringLiteral("+923000000002"));
        QCOMPARE(msgs[2].name, QStringLiteral("A, B"));
        // The OK inside the text must not be taken for the end of the reply, and the comma in the
        // name above must not shift the fields.
        QCOMPARE(msgs[2].body, QStringLiteral("text 2, with OK\r\nOK"));
    }

    void closedPortWritesNothing()
    {
        FakeModem fake;
        modem::ModemLink link;
        // The port was not opened. The handler is still called, with PortClosed, so a caller is
        // not left waiting for a reply.
        const Reply r = waitFor([&](modem::ReplyHandler h) { link.command(QStringLiteral("AT"), h); });
        QCOMPARE(r.outcome, Reply::Outcome::PortClosed);
        QVERIFY(fake.commands().isEmpty());
    }

    void portVanishes_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("written");
        // A port lost before the prompt means that nothing was sent. Lost after the text, the
        // message may have gone out, and the outcome alone does not tell.
        QTest::newRow("before the prompt") << Answer::VanishAtPrompt << false;
        QTest::newRow("after the message") << Answer::Vanish << true;
    }
    void portVanishes()
    {
        QFETCH(Answer, answer);
        Rig rig;
        FakeModem &fake = rig.fake;
        modem::ModemLink &link = rig.link;
        QSignalSpy lost(&link, &modem::ModemLink::portLost);
        fake.setSendAnswers({answer});
        const Reply r = sendOne(link, QStringLiteral("0300"), QStringLiteral("x"));
        QCOMPARE(r.outcome, Reply::Outcome::PortClosed);
        QTEST(r.bodyWritten, "written");
        // One signal for one loss, and the link counts as closed afterwards.
        QCOMPARE(lost.count(), 1);
        QVERIFY(!link.isOpen());
    }

    // The seven steps: exact bytes in order, the first 2 units after the connect, then 1 unit apart;
    // a closed port skips the writes but not the steps.
    void initialisation()
    {
        FakeModem fake;
        sms::SmsGateway gw;
        sms::SmsGateway::Timing t;
        // The test's own short times: the first step is due at 400 ms and the seventh at 400 + 6 *
        // 200 = 1600 ms, well within the 5 s wait below.
        t.initFirstMs = 400;
        t.initStepMs = 200;
        gw.setTiming(t);
        QSignalSpy finished(&gw, &sms::SmsGateway::initFinished);
        QByteArray raw;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(gw.connectPort(fake.slavePath()));
        QVERIFY(QTest::qWaitFor([&] { return finished.count() == 1; }, 5000));
        QStringList expected = sms::SmsGateway::initCommands();
        // The start ends with the switch to PDU mode, the question for the SIM's identity and the
        // listing of all messages. The listing must follow the mode command, because the meaning
        // of its 4 depends on it.
        expected << QStringLiteral("AT+CMGF=0") << QStringLiteral("AT+CIMI") << QStringLiteral("AT+CMGL=4");
        QCOMPARE(fake.commandTexts(), expected);
        const auto &c = fake.commands();
        // 20 ms are allowed for the inaccuracy of timers and clocks.
        QVERIFY2(c[0].atMs >= 380, qPrintable(QString::number(c[0].atMs)));
        // Each step one unit after the one before (a command may wait a moment for the previous reply).
        // Measured from the connect: a busy machine can only deliver a command later, never earlier.
        for (int i = 1; i < 7; ++i)
            QVERIFY2(c[i].atMs >= 400 + i * 200 - 20, qPrintable(QStringLiteral("step %1 at %2 ms").arg(i + 1).arg(c[i].atMs)));
        // The outbox is looked through every 5 s, and its timer is running once the steps are
        // done.
        QCOMPARE(gw.outboxTimer().interval(), 5000);
        QVERIFY(gw.outboxTimer().isActive());

        // Closed: the steps still run, nothing is written.
        fake.clearLog();
        QVERIFY(gw.connectPort(fake.slavePath()));
        // Closed right after connecting, well before the first step at 400 ms, so all seven steps
        // meet a closed port. They still have to finish, as the second signal shows.
        gw.closePort();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 2, 5000);
        QCOMPARE(gw.initStep(), 7);
        QVERIFY(fake.commands().isEmpty());
    }
};

// The link and the gateway need an event loop but no windows, so this test runs without a GUI.
MARLO_TEST_GUILESS_MAIN(TestModemLink)
#include "tst_modemlink.moc"
