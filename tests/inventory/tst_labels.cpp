// Label sheets without their window: the checks of Add and Print, the sticker rows built from
// one bound query, and each sheet style rendered to PDF with its bar codes read back.
#include "cls_marlo.h"
#include "db.h"
#include "labels.h"
#include "layout.h"
#include "printcheck.h"
#include "render.h"
#include "report.h"
#include "schema.h"
#include "testdb.h"

#include <QImage>
#include <QRegularExpression>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using labels::LabelRow;

// Qt Test calls init() before each data row, so every row starts from three stored items and may
// add its own without disturbing the next. The early tests need only the in-memory list; the later
// ones pass it to stickerRows(), and the last two go on through layout and PDF, comparing what was
// drawn with the rows that went in.
class TestLabels : public QObject {
    Q_OBJECT

    db::Connection *c = nullptr;
    // Ids returned by the inserts in init(), set again for each data row; none may be kept from
    // one row to the next.
    qint64 cup = 0, sugar = 0, soap = 0;

    // Stores an item with no purchase rate and returns its generated ItemID. A null article is
    // written as NULL, which makes the item code stand in on the sticker.
    qint64 item(int code, const QString &name, const QVariant &rate, const QVariant &article)
    {
        // Held until the function returns, so the insert runs within the fixture's scope, as each
        // direct write in this class does.
        const testdb::FixtureWrite fixture;
        return c->insertReturning("INSERT INTO Items (ItemCode, ItemName, GroupID, PRate, SRate, Discontinue, ArticleNo) "
                                  "VALUES (?, ?, 1, 0, ?, 0, ?)",
                                  {code, name, rate, article}, "ItemID");
    }
    // Fills in only the id and the count and leaves both texts empty. The names and codes the
    // tests expect must therefore come from the database, not from the list.
    static QList<LabelRow> list(std::initializer_list<std::pair<qint64, int>> counts)
    {
        QList<LabelRow> rows;
        for (const auto &[id, n] : counts)
            rows.append({id, QString(), QString(), n});
        return rows;
    }
    static QStringList column(const Recordset &rs, int col)
    {
        QStringList out;
        for (int r = 0; r < rs.rowCount(); ++r)
            out << rs.value(r, col).toString();
        return out;
    }

private slots:
    void init()
    {
        c = &testdb::fresh();
        {
            const testdb::FixtureWrite fixture;
            // The items below are written with GroupID 1, so the group has to exist before them.
            c->exec("INSERT INTO Groups (GroupCode, GroupName, Discontinue, Type) VALUES (1, 'Crockery', 0, 1)");
        }
        cup = item(101, "Tea Cup", "150", "A1001");
        sugar = item(102, "Sugar", "75.5", QVariant());      // no article number: its code stands in
        soap = item(103, "Soap", "20", "S-77");
    }

    void sheetStyles()
    {
        // Text and capacity are joined so that one comparison covers both, and the order of the
        // styles as well.
        QStringList texts;
        for (const labels::SheetStyle &s : labels::sheetStyles())
            texts << s.text + "/" + QString::number(s.capacity);
        QCOMPARE(texts, QStringList({"33/33", "56/56", "65/65", "96/96"}));
        // DefaultSheet is a position in the list, not a sheet size: putting a new style ahead of
        // "56" would silently change the default.
        QCOMPARE(labels::sheetStyles().at(labels::DefaultSheet).text, QString("56"));
        // The method suffixes do not follow the sheet sizes: 56 goes with B and 65 with A.
        // Swapping them would print on the wrong grid.
        QCOMPARE(labels::sheetStyle("33")->method, &Cls_Marlo::rpt_BarCode);
        QCOMPARE(labels::sheetStyle("56")->method, &Cls_Marlo::rpt_BarCodeB);
        QCOMPARE(labels::sheetStyle("65")->method, &Cls_Marlo::rpt_BarCodeA);
        QCOMPARE(labels::sheetStyle("96")->method, &Cls_Marlo::rpt_BarCodeC);
        // The reports take different parameters: the one for 33 expects a 1 before the company
        // name, the one for 96 the name alone. They are handed over by position, so order and
        // count both matter.
        QCOMPARE(labels::sheetStyle("33")->parameters("Hotel"), QVariantList({1, "Hotel"}));
        QCOMPARE(labels::sheetStyle("96")->parameters("Hotel"), QVariantList({"Hotel"}));
        // An unknown style gives a null pointer, which a caller has to test before using the
        // result.
        QVERIFY(!labels::sheetStyle("40"));
    }

    void addChecks_data()
    {
        QTest::addColumn<qint64>("itemId");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("refusal");
        const QString cap56 = "You can Add only 56 No. Of Stickers for this Sheet Style...";
        QTest::newRow("no item") << qint64(0) << "3" << "56" << "Item Name is Missing";
        QTest::newRow("no count") << qint64(9) << "" << "56" << "Item No. Of Sticker Printing Quantity is Missing";
        QTest::newRow("zero") << qint64(9) << "0" << "56" << "Item No. Of Sticker Printing Quantity is Missing";
        QTest::newRow("a half") << qint64(9) << "2.5" << "56" << "No. Of Stickers Must be a Whole Number...";
        // 50 labels are listed already, so 7 more make 57, one over the 56 the sheet holds.
        QTest::newRow("over the sheet") << qint64(9) << "7" << "56" << cap56;
        // 50 + 6 = 56: the limit is inclusive, and an empty refusal means the item may be added.
        QTest::newRow("fills the sheet") << qint64(9) << "6" << "56" << "";
        QTest::newRow("leading zeros") << qint64(9) << "006" << "56" << "";
        QTest::newRow("already listed, room left") << qint64(1) << "1" << "56" << "This Product has Been Already Entered...";
        // Item 1 is listed and 50 + 7 is also too many. The capacity message wins, so the room
        // check has to come before the duplicate check.
        QTest::newRow("already listed, no room") << qint64(1) << "7" << "56" << cap56;
        // The 50 listed labels exceed 33 by themselves, so even a single sticker is refused once
        // the smaller sheet is chosen.
        QTest::newRow("smaller sheet") << qint64(9) << "1" << "33"
                                       << "You can Add only 33 No. Of Stickers for this Sheet Style...";
    }
    void addChecks()
    {
        QFETCH(qint64, itemId);
        QFETCH(QString, count);
        QFETCH(QString, sheet);
        QFETCH(QString, refusal);
        // Ids 1 and 2 count as already listed and 9 as new. They need no stored items, because
        // checkAdd() works from the list alone.
        const QList<LabelRow> listed = list({{1, 30}, {2, 20}});   // 50 labels listed
        QCOMPARE(labels::CalcTotalLabels(listed), 50);
        QCOMPARE(labels::checkAdd(listed, itemId, count, sheet).message, refusal);
    }

    void printCheck()
    {
        const QList<LabelRow> forty = list({{1, 40}});
        // The same 40 labels fit one style and not the other, so a list accepted under 56 has to
        // be checked again against the style in use when it is printed.
        QVERIFY(!labels::checkPrint(forty, "56").refused());
        QCOMPARE(labels::checkPrint(forty, "33").message, QString("You can Add only 33 No. Of Stickers for this Sheet Style..."));
        QCOMPARE(labels::CalcTotalLabels({}), 0);
    }

    void stickerTexts_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<bool>("company");
        QTest::addColumn<QStringList>("cup");     // SRate, ItemName, ItemCode
        QTest::addColumn<QString>("sugarCode");
        const QString hotel = "Marlo Grand Hotel  Rs.150/-";
        // On sheet 33 the company and price share the SRate column and the article number takes
        // the ItemName column. Sugar has no article number, so its code 102 is expected instead.
        QTest::newRow("33 with company") << "" << "33" << true << QStringList{hotel, "Art.# : A1001", "A1001"} << "102";
        QTest::newRow("33") << "" << "33" << false << QStringList{"Rs.150/-", "Art.# : A1001", "A1001"} << "102";
        // On sheet 56 with the company, SRate holds the bare rate with two decimals, and the
        // company with the price moves to ItemName. The column names therefore do not tell what a
        // sticker shows.
        QTest::newRow("56 with company") << "" << "56" << true << QStringList{"150.00", hotel, "A1001"} << "102";
        // A one-letter prefix is not put before the code: A1001 and 102 stay as they are, where
        // "HT" gives HTA1001 and HT102.
        QTest::newRow("96, one-letter prefix") << "H" << "96" << false << QStringList{"150.00", "Rs.150/-", "A1001"} << "102";
        QTest::newRow("65, prefix, company ignored") << "HT" << "65" << true << QStringList{"Rs.150/-", "Tea Cup", "HTA1001"}
                                                     << "HT102";
        // With a two-letter prefix sheet 33 shows the item name where it showed the article number
        // without one; sheet 56 in the next row keeps the article number.
        QTest::newRow("33, prefix") << "HT" << "33" << false << QStringList{"Rs.150/-", "Tea Cup", "HTA1001"} << "HT102";
        QTest::newRow("56, prefix") << "HT" << "56" << false << QStringList{"Rs.150/-", "Art.# : A1001", "HTA1001"} << "HT102";
    }
    void stickerTexts()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, sheet);
        QFETCH(bool, company);
        QFETCH(QStringList, cup);
        QFETCH(QString, sugarCode);
        // The fetched text list is also called cup and hides the member, so the item id needs
        // this->.
        const Recordset rs = labels::stickerRows(*c, list({{this->cup, 1}, {sugar, 1}}),
                                                 {sheet, company, prefix, "Marlo Grand Hotel"});
        QCOMPARE(rs.columns(), QStringList({"SRate", "ItemName", "ItemCode"}));
        QCOMPARE(rs.rowCount(), 2);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{rs.value(0, 0).toString(), rs.value(0, 1).toString(), rs.value(0, 2).toString()}), cup);
        QCOMPARE(rs.value(1, 2).toString(), sugarCode);
    }

    // One row per sticker in list order; a quote in the company name is only text.
    void stickerRowsInOrder()
    {
        // No item has the id 999, so its three stickers are left out without an error: 2 + 1 rows
        // remain of the 6 asked for. The comparison of the code column checks that length too.
        const Recordset rs = labels::stickerRows(*c, list({{sugar, 2}, {cup, 1}, {999, 3}}), {"33", true, "", "O'Brien's"});
        QCOMPARE(column(rs, 2), QStringList({"102", "102", "A1001"}));
        QCOMPARE(rs.value(2, 0).toString(), QString("O'Brien's  Rs.150/-"));
        QCOMPARE(rs.value(0, 0).toString(), QString("O'Brien's  Rs.75.5/-"));   // the rate as a plain number
        QCOMPARE(labels::stickerRows(*c, {}, {"56", false, "", ""}).rowCount(), 0);
    }

    // A code the sheet's bar code cannot show (Urdu letters or digits in the article number) is
    // named with its item before anything prints, on every sheet style, prefixed or not.
    void unprintableCodeNamedWithItsItem_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("article");
        QTest::addColumn<bool>("refused");
        // Taken from sheetStyles() itself, so a style added later is tested without a change here.
        for (const labels::SheetStyle &s : labels::sheetStyles()) {
            const QByteArray sheet = s.text.toUtf8();
            QTest::newRow(sheet + ", Urdu letters") << s.text << "" << QString("لاہور-۱") << true;
            QTest::newRow(sheet + ", Urdu digits, prefixed") << s.text << "HT" << QString("۱۲۳۴") << true;
            QTest::newRow(sheet + ", Latin") << s.text << "HT" << QString("LHR-12") << false;
        }
    }
    void unprintableCodeNamedWithItsItem()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, prefix);
        QFETCH(QString, article);
        QFETCH(bool, refused);
        const qint64 chai = item(104, "Chai Cup", "10", article);
        // Starts with a text so that the Latin rows prove stickerRows() clears an old refusal,
        // rather than merely leaving an empty one alone.
        labels::Refusal unprintable{"not looked at"};
        const Recordset rs = labels::stickerRows(*c, list({{cup, 1}, {chai, 2}, {soap, 1}}), {sheet, false, prefix, "Hotel"},
                                                 &unprintable);
        // All 1 + 2 + 1 rows are built even when a code is refused. The refusal comes back only
        // through the last argument, so the caller must look at it before printing.
        QCOMPARE(rs.rowCount(), 4);
        // The message quotes the code as it would be printed, prefix included, not the article
        // number as stored.
        const QString code = prefix + article;
        QCOMPARE(unprintable.message, refused ? QString("The bar code of item \"Chai Cup\" cannot be printed: its code \"%1\" "
                                                        "holds characters a bar code cannot show.").arg(code)
                                              : QString());
        if (refused) QCOMPARE(unprintable.field, labels::Refusal::Item);
    }

    // With the company name in the price text, the price prints whole on every sheet style, inside
    // its box and clear of the other texts, even with a company name as long as its column holds;
    // with a hotel's usual name (36 characters, and 60 written out in words) beside the dearest
    // usual price, every text of the sticker at 6 pt or more.
    void priceWholeBesideTheCompanyName_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("company");   // empty: as long as Company Information's name holds
        QTest::addColumn<QString>("rate");
        for (const labels::SheetStyle &s : labels::sheetStyles()) {
            for (const char *company : {"", "Marlo Grand Hotel & Resort Islamabad", "Hotel Blue Moon International Quetta"})
                QTest::newRow(qPrintable(s.text + ", " + (*company ? company : "longest"))) << s.text << QString(company)
                                                                                           << QString("1000000");
            for (const char *company : {"Hotel Blue Moon International Quetta", "Marlo Grand Hotel & Resort International Gulberg Lahore City"})
                QTest::newRow(qPrintable(s.text + ", " + QString::number(qstrlen(company)) + " characters, 999999.99"))
                    << s.text << QString(company) << QString("999999.99");
        }
    }
    void priceWholeBesideTheCompanyName()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, company);
        QFETCH(QString, rate);
        if (testdb::isPostgres())
            return;   // the rows are the same on both engines: read the page back once
        const bool ordinary = !company.isEmpty();
        if (ordinary) {
            // Guards the test data: an edited name of another length would no longer test what the
            // row promises.
            QVERIFY(company.size() == 36 || company.size() == 60);
        } else {
            // The column width is read from the schema script, so the longest name follows a
            // change of the schema. [^;] keeps the match inside the one CREATE TABLE statement;
            // without a match the width becomes 0 and the next check fails.
            const QRegularExpression column("CREATE TABLE CompanyInfo \\([^;]*?CompanyName\\s+VARCHAR\\((\\d+)\\)");
            const int width = column.match(schema::schemaScript()).captured(1).toInt();
            QVERIFY(width > 0);
            // Grows by 26 characters a turn and is then cut to the exact width. For a width of 100
            // the lengths run 2, 28, 54, 80, 106, and the cut leaves 100.
            company = "Zq";
            while (company.size() < width) company += " Marlo Grand Hotel Gulberg";
            company.truncate(width);
        }
        const qint64 dear = item(105, "Executive Suite Breakfast Pack", rate, "C-1");
        const labels::SheetStyle *style = labels::sheetStyle(sheet);
        // The style holds a pointer to a member function, called here on a temporary object. The
        // report is shared, so it outlives that object.
        std::shared_ptr<report::Report> r = (Cls_Marlo().*(style->method))();
        r->setDataSource(labels::stickerRows(*c, list({{dear, 3}}), {sheet, true, "", company}));
        const QVariantList params = style->parameters(company);
        // Report parameters are numbered from 1, the list from 0.
        for (int i = 0; i < params.size(); ++i)
            r->addCurrentValue(i + 1, params[i]);
        const report::Document doc = report::layoutReport(*r);
        QCOMPARE(doc.pageCount(), 1);
        // The 6 pt limit and this overlap check apply to usual names only; a name filling the
        // whole column is held to the checks on the finished PDF below.
        if (ordinary) {
            const QVector<testsupport::PdfWord> words = testsupport::laidOutWords(doc, 0);
            const QStringList small = testsupport::smallWords(words, 6) + testsupport::overlappingWords(words);
            QVERIFY2(small.isEmpty(), qPrintable(small.join('\n')));
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheet.pdf");
        report::writePdf(doc, pdf);
        int texts = 0;
        const QStringList faults = testsupport::misprinted(doc, testsupport::pdfWords(pdf), [](const QString &) { return true; },
                                                           nullptr, &texts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        int prices = 0;
        for (const QString &t : doc.texts(0))
            if (t.contains("Rs.")) {
                ++prices;
                // A wrapped text holds line feeds, which become spaces before both sides are
                // reduced to single spaces. Line breaks and spacing are thus ignored, while a lost
                // digit or letter still fails.
                QCOMPARE(QString(t).replace(QChar(10), QChar(32)).simplified(), (company + "  Rs." + rate + "/-").simplified());
            }
        QCOMPARE(prices, 3);
        // There must be more texts counted than prices, or the PDF check would have looked at
        // nothing but the price lines.
        QVERIFY(texts > prices);
    }

    // A full sheet of each style on one page, stickers in reading order, every bar code readable.
    void renderedSheets_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("across");
        // The second value is the number of stickers in a line. It divides the capacity evenly, as
        // in 33 = 3 x 11 or 96 = 6 x 16, so a full sheet ends in a full line.
        for (const auto &[s, n] : {std::pair{"33", 3}, {"56", 4}, {"65", 5}, {"96", 6}})
            QTest::newRow(s) << QString(s) << n;
    }
    void renderedSheets()
    {
        QFETCH(QString, sheet);
        QFETCH(int, across);
        const labels::SheetStyle *style = labels::sheetStyle(sheet);
        const int cap = style->capacity;
        // 2 + (cap - 3) + 1 is exactly one sheet, for 33 it is 2 + 30 + 1. Different items at the
        // two ends make a reversed or shifted order show up.
        const Recordset rows = labels::stickerRows(*c, list({{sugar, 2}, {cup, cap - 3}, {soap, 1}}), {sheet, false, "HT", "Hotel"});
        QCOMPARE(rows.rowCount(), cap);

        std::shared_ptr<report::Report> r = (Cls_Marlo().*(style->method))();
        r->setReportTitle(labels::ReportTitle);
        r->setDataSource(rows);
        r->discardSavedData();
        const QVariantList params = style->parameters("Hotel");
        for (int i = 0; i < params.size(); ++i)
            r->addCurrentValue(i + 1, params[i]);
        const report::Document doc = report::layoutReport(*r);
        QCOMPARE(doc.pageCount(), 1);

        QVector<report::DrawOp> codes;
        for (const report::DrawOp &op : doc.pages[0].ops)
            if (op.kind == report::DrawOp::Barcode) codes << op;
        QCOMPARE(codes.size(), cap);
        // Reading order: across the first line, then down; every sticker inside the page.
        QCOMPARE(codes[1].rect.top(), codes[0].rect.top());
        QVERIFY(codes[1].rect.left() > codes[0].rect.right());
        // Index across is the first sticker of the second line: it must lie below the first
        // sticker and start at the same left edge.
        QVERIFY(codes[across].rect.top() > codes[0].rect.bottom());
        QCOMPARE(codes[across].rect.left(), codes[0].rect.left());
        // On a full grid the last sticker is both the rightmost and the lowest, so its edges stand
        // for the whole sheet. The limits are A4 in millimetres.
        QVERIFY(codes.last().rect.right() <= 210 && codes.last().rect.bottom() <= 297);
        QStringList expected = column(rows, 2), drawn;
        for (const report::DrawOp &op : codes) drawn << op.text;
        QCOMPARE(drawn, expected);
        QCOMPARE(expected.first(), QString("HT102"));
        QCOMPARE(expected.last(), QString("HTS-77"));

        if (testdb::isPostgres())
            return;   // the rows are the same on both engines: read the page back once
        // Checked only here, so that a machine without these tools still runs the layout checks
        // above before the row is skipped.
        if (QStandardPaths::findExecutable("zbarimg").isEmpty() || QStandardPaths::findExecutable("pdftoppm").isEmpty())
            QSKIP("zbarimg or pdftoppm missing");
        // Each sticker's bar code cut out of the page at 300 dpi and read on its own, in order.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("sheet.pdf");
        r->exportPdf(pdf);
        // With -singlefile the tool adds only .png to the given name, without a page number, which
        // is the name opened next. A tool that fails to start or crashes gives a negative result
        // and fails the comparison.
        QCOMPARE(QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("sheet")}), 0);
        const QImage page(dir.filePath("sheet.png"));
        QVERIFY(!page.isNull());
        // Pixels per millimetre, taken from the real image width: at 300 dpi an A4 page is about
        // 2480 pixels wide, which gives roughly 11.8.
        const double px = page.width() / 210.0;
        QStringList files;
        for (int i = 0; i < codes.size(); ++i) {
            // The cut is widened by 1.5 mm at the sides and 1 mm above and below, because a reader
            // needs blank space beside the first and last bar.
            const QRectF mm = codes[i].rect.adjusted(-1.5, -1, 1.5, 1);
            const QRect cut(qRound(mm.left() * px), qRound(mm.top() * px), qRound(mm.width() * px), qRound(mm.height() * px));
            files << dir.filePath(QString("code%1.png").arg(i));
            QVERIFY(page.copy(cut).save(files.last()));
        }
        QProcess zbar;
        // --raw prints the bare text without the code type. All code types are switched off first
        // and Code 128 alone is switched on again, so the order of these two options matters.
        zbar.start("zbarimg", QStringList{"--raw", "-q", "-Sdisable", "-Scode128.enable"} + files);
        // Up to 96 images are read in one run, so it may take two minutes instead of the default
        // 30 seconds.
        QVERIFY(zbar.waitForFinished(120000));
        // Each code read gives one line. A sticker that cannot be read gives none, so the list
        // comes out short and the comparison fails.
        const QStringList decoded = QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(decoded, expected);
    }
};

MARLO_DB_TEST_MAIN(TestLabels)
#include "tst_labels.moc"
