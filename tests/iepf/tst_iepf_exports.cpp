/*
 * Drives the IEPF desk against a fake backend and checks what reaches the fake file saver: file
 * names, bytes and the snack messages that follow. A desk test calls fx.setUp() first, then
 * registers its routes on fx.backend, and only then calls openDesk(), because opening already
 * requests the list. An export is started either by a direct call that is awaited or by a click
 * followed by a wait for the saver to hold something. The two CSV tests call iepf_csv directly and
 * need no window.
 */
#include "support/norvane_test.h"
#include "support/fake_file_saver.h"
#include "tst_iepf_support.h"

#include "core/export/xl_workbook.h"
#include "features/iepf/models/iepf_csv.h"

#include <QTableView>

using namespace iepf_test;
using namespace norvane::test;

namespace {

// Built with the application's own writer, so the reply is a real workbook and gets past the check
// that turns other bodies away.
QByteArray workbookBytes()
{
    XlWorkbook book;
    book.addSheet(QStringLiteral("IEPF"));
    return book.toBytes();
}

// Splits at the line feed alone, so each row but the last keeps its carriage return; that is why
// the expected rows end in \r. A quoted field holding a line feed would be cut in two, so use it
// only on data without one.
QList<QByteArray> lines(const QByteArray &csv)
{
    return csv.split('\n');
}

} // namespace

// The desk's files: the page and selected-rows CSV files and the server's workbook.
class TstIepfExports : public QObject
{
    Q_OBJECT

    IepfFixture fx;

    // Points into the saver's own list, so the pointer is good only until that list changes. It is
    // null before the first save; callers that dereference it at once have waited for a save
    // first.
    const FakeFileSaver::Save *lastSave() const
    {
        const auto &saves = fakeFileSaver().saves;
        return saves.isEmpty() ? nullptr : &saves.last();
    }

private slots:
    // Qt Test runs this after each test function and each data row, even a failed one, and also
    // after the CSV tests that never called setUp().
    void cleanup() { fx.tearDown(); }

    // Two rules meet here. Text starting with =, +, -, @ or a tab gets a leading apostrophe, since
    // a spreadsheet would otherwise evaluate it; text holding a comma, a quote or a line feed is
    // quoted, with inner quotes doubled. The apostrophe goes inside the quotes: =HYPERLINK("x")
    // becomes "'=HYPERLINK(""x"")".
    void csvFieldsAreQuotedAndNeutralised_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("bare") << "Asha Rao" << "Asha Rao";
        QTest::newRow("comma") << "12, MG Road" << "\"12, MG Road\"";
        QTest::newRow("quote") << "the \"best\"" << "\"the \"\"best\"\"\"";
        QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
        QTest::newRow("formula") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
        QTest::newRow("plus") << "+91 98765" << "'+91 98765";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("tab") << "\t=1" << "'\t=1";
        QTest::newRow("empty") << "" << "";
    }
    void csvFieldsAreQuotedAndNeutralised()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(iepf_csv::field(text), field);
    }

    // CRLF separates rows and does not end them, so splitting a file gives exactly as many pieces
    // as rows, with no empty last one.
    void csvRowsAreJoinedByCrlfWithoutATrailingOne()
    {
        const QByteArray csv = iepf_csv::write({{"a", "b"}, {"c", "d"}});
        QCOMPARE(csv, QByteArray("a,b\r\nc,d"));
        // A non-ASCII character must not bring in a UTF-8 byte order mark, which is what these
        // three bytes are.
        QVERIFY(!iepf_csv::write({{QStringLiteral("₹")}}).startsWith("\xEF\xBB\xBF"));
    }

    void aRootPageCsvHoldsTheRecordsAsSent()
    {
        fx.setUp();
        // A \x escape swallows every hex digit after it, so each \x27 (an apostrophe) has to be
        // followed by something else, here a space or an exclamation mark.
        const QByteArray body =
            "{\"results\":[{\"id\":3,\"symbol\":\"=CMD|\x27 /C calc\x27!A0\","
            "\"company_name\":\"Acme, Ltd\",\"investor_middle_name\":null,\"shares\":120,"
            "\"value\":10.5,\"verified\":true},{\"id\":4,\"symbol\":\"ZED\","
            "\"company_name\":\"Zed \\\"Z\\\" Co\",\"investor_middle_name\":\"K\","
            "\"shares\":-5,\"value\":0.25,\"verified\":false}],\"page\":1,\"pages\":1,"
            "\"count\":2,\"is_root\":true}";
        fx.backend->on("GET", kList, pageReply(body));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        await(desk->exportCurrentPage());
        const FakeFileSaver::Save *save = lastSave();
        QVERIFY(save);
        QVERIFY(save->fileName.startsWith(QStringLiteral("iepf_page_1_")));
        QVERIFY(save->fileName.endsWith(QStringLiteral(".csv")));
        const QList<QByteArray> rows = save->bytes.split('\n');
        QCOMPARE(rows.size(), 3);
        // The server's key order, not an alphabetical one; the name parts stay apart.
        QCOMPARE(rows.at(0), QByteArray("id,symbol,company_name,investor_middle_name,shares,value,verified\r"));
        // The symbol gains an apostrophe but no quotes, as it holds neither comma nor quote. A
        // JSON null is written as the word null on a root page.
        QCOMPARE(rows.at(1), QByteArray("3,\x27=CMD|\x27 /C calc\x27!A0,\"Acme, Ltd\",null,120,10.5,true\r"));
        // The -5 is a JSON number and stays bare, whereas the text -2+3 would get an apostrophe.
        QCOMPARE(rows.at(2), QByteArray("4,ZED,\"Zed \"\"Z\"\" Co\",K,-5,0.25,false"));
        // The desk's own words confirm the file.
        QVERIFY(fx.waitForSnack(QStringLiteral("Saved : ") + save->result.path));
        // This passes only by running out its wait, so the limit is short; the message before it
        // has already been seen.
        QVERIFY(!fx.waitForSnack(QStringLiteral("Downloaded: "), 50));
    }

    // The server leaves the restricted fields out for a non-root user and the file holds only
    // the ten columns that user sees.
    void aNonRootPageCsvHasTenColumns()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pageReply(pageText(1, 1, 3, 3, false)));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        click(desk, "iepfDownloadPage");
        QVERIFY(QTest::qWaitFor([] { return !fakeFileSaver().saves.isEmpty(); }));
        const QList<QByteArray> rows = lines(lastSave()->bytes);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0), QByteArray("Company,Investor,Father/Husband,Address,Country,State,"
                                        "District,Pincode,Shares,Value\r"));
        // The null middle name still leaves its separator, hence the two spaces in "Asha  Rao".
        QCOMPARE(rows.at(1), QByteArray("Company 1,Asha  Rao,Ravi K Rao,\"12, MG Road\",India,"
                                        "Karnataka,Bengaluru,560001,10,1.5\r"));
        QVERIFY(!lastSave()->bytes.contains("folio"));
        QVERIFY(!lastSave()->bytes.contains("SYM1"));
    }

    // With no records there is nothing to select either, so both exports must finish without
    // producing even a header-only file.
    void anEmptyPageWritesNothing()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pageReply(pageText(1, 1, 0, 0, true)));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        await(desk->exportCurrentPage());
        await(desk->exportSelectedRows());
        QVERIFY(fakeFileSaver().saves.isEmpty());
    }

    void selectedRowsAreWrittenWithoutAHeader()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pageReply(pageText(1, 1, 5, 5, false)));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        // Grid rows count from zero, so row 3 is Company 4. The second call has to add to the
        // selection, and the file keeps the order of selecting: Company 4 comes before Company 2.
        desk->grid()->selectRow(3);
        desk->grid()->selectRow(1);
        click(desk, "iepfExportSelected");
        QVERIFY(QTest::qWaitFor([] { return !fakeFileSaver().saves.isEmpty(); }));
        QVERIFY(lastSave()->fileName.startsWith(QStringLiteral("iepf_selected_rows_")));
        const QList<QByteArray> rows = lines(lastSave()->bytes);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.at(0).startsWith("Company 4,Asha  Rao,"));
        QVERIFY(rows.at(1).startsWith("Company 2,"));
        QCOMPARE(rows.at(1).count(',') - 1, 9); // ten fields, one comma inside the address
    }

    void aRootServerExportSendsTheTwelveFilterKeysAndSavesAWorkbook()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pageReply(pageText(1, 1, 2, 2, true)));
        const QByteArray book = workbookBytes();
        fx.backend->on("GET", kExport, FakeBackend::bytes(200, book,
                                                          "application/vnd.openxmlformats-"
                                                          "officedocument.spreadsheetml.sheet"));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        typeText(desk, "iepfCompany", QStringLiteral(" Acme "));
        click(desk, "iepfServerExport");
        QVERIFY(QTest::qWaitFor([] { return !fakeFileSaver().saves.isEmpty(); }));
        const RecordedRequest r = fx.backend->requests("GET", kExport).first();
        // Compares order as well as names: all twelve keys are sent although only the company is
        // filled in, and its surrounding spaces are trimmed.
        QCOMPARE(queryKeys(r), (QStringList{"company", "investor", "fh_name", "address", "pincode",
                                            "folio", "sort_by", "sort_order", "value_op", "value",
                                            "value_min", "value_max"}));
        QCOMPARE(r.query.queryItemValue("company"), QStringLiteral("Acme"));
        QCOMPARE(lastSave()->bytes, book);
        QVERIFY(lastSave()->fileName.startsWith(QStringLiteral("iepf_export_")));
        QVERIFY(lastSave()->fileName.endsWith(QStringLiteral(".xlsx")));
        QVERIFY(fx.waitForSnack(QStringLiteral("File saved:\n") + lastSave()->result.path));
    }

    // The first two rows answer 200, so the status alone cannot decide; the second even begins
    // with the zip signature. The refused row is sent as text/html like the others, yet its JSON
    // detail is what the user sees.
    void aServerExportThatIsNoWorkbookIsNotSaved_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("html page") << 200 << QByteArray("<html><body>Login</body></html>")
                                   << "did not send an Excel workbook";
        QTest::newRow("zip without a workbook") << 200 << QByteArray("PK\x03\x04junk", 8)
                                                << "did not send an Excel workbook";
        QTest::newRow("refused") << 403 << QByteArray("{\"detail\":\"Root users only\"}")
                                 << "Root users only";
    }
    void aServerExportThatIsNoWorkbookIsNotSaved()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        fx.setUp();
        fx.backend->on("GET", kList, pageReply(pageText(1, 1, 2, 2, true)));
        fx.backend->on("GET", kExport, FakeBackend::bytes(status, body, "text/html"));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        await(desk->exportSearchResult());
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QVERIFY(fx.waitForSnack(shown));
        QCOMPARE(desk->grid()->isVisible(), true); // the exporting spinner is gone
    }

    // Hiding the button is not enough: the direct call must also stop before any request goes out.
    void aNonRootUserCannotRunTheServerExport()
    {
        fx.setUp();
        fx.backend->on("GET", kList, pageReply(pageText(1, 1, 2, 2, false)));
        IEPFScreen *desk = fx.openDesk();
        QVERIFY(desk);
        QVERIFY(child<QWidget>(desk, "iepfServerExport")->isHidden());
        await(desk->exportSearchResult());
        QCOMPARE(fx.backend->requests("GET", kExport).size(), 0);
    }
};

// The class has Q_OBJECT in a .cpp file, so moc's output must be included below, after the class
// is defined.
NORVANE_TEST(TstIepfExports)
#include "tst_iepf_exports.moc"
