/*
 * Opens report screens on a fake backend, presses their export buttons and reads the produced
 * files back, so the checks are on the real workbook and PDF contents. The fake file saver and the
 * fake printing service keep the bytes in memory. An export runs asynchronously and reports its
 * end with exportFinished, which the helpers and tests wait for before they look at a file. The
 * last three tests follow the load state instead: exports are available only while the rows shown
 * belong to a finished, successful load.
 */
#include "support/fake_file_saver.h"
#include "support/fake_printing.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"
#include "tst_party_reports_support.h"

#include "core/async.h"
#include "core/export/xl_sheet.h"
#include "core/widgets/loaded_state.h"
#include "features/party_reports/frame/report_values.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QScopeGuard>
#include <ctime>

using namespace party_reports_test;
using norvane::test::child;
using norvane::test::fakeFileSaver;
using norvane::test::fakePrinting;
using norvane::test::readXlsx;
using norvane::test::XlsxCell;
using norvane::test::XlsxSheet;

namespace {

// Presses the Excel button and returns the sheet of the newest saved workbook. A timeout, a
// missing save, an unreadable file or a workbook with other than one sheet gives an empty sheet,
// so the caller's own comparisons fail.
XlsxSheet exportedSheet(ReportScreen *screen)
{
    // The spy has to exist before the click, or a signal sent during the click would be lost.
    QSignalSpy done(screen, &ReportScreen::exportFinished);
    norvane::test::click(screen, "reportExportExcel");
    // The count is checked first because wait() only notices signals that arrive after it starts.
    // An export that had already finished would otherwise cost the full ten seconds and count as
    // failed.
    if (!(done.count() > 0 || done.wait(10000)) || fakeFileSaver().saves.isEmpty())
        return {};
    const auto book = readXlsx(fakeFileSaver().saves.last().bytes);
    return book && book->sheets.size() == 1 ? book->sheets.first() : XlsxSheet();
}

// Rows and columns are counted from 1 in the sheet, with the headers in row 1, so the list index
// is moved up by one. A header that is not found gives -1 + 1 = 0, which is no valid column.
int headerColumn(const XlsxSheet &sheet, const QString &header)
{
    return int(sheet.rowTexts(1).indexOf(header)) + 1;
}

QString pdfText(const QByteArray &bytes)
{
    // The document reads from this buffer, so the buffer is declared first and is destroyed last.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    // Pages are joined with a line break, so the last word of one page does not run into the first
    // of the next.
    for (int p = 0; p < document.pageCount(); ++p)
        text += document.getAllText(p).text() + QLatin1Char('\n');
    return text;
}

// A date cell holds whole days, and a time of day is the fraction after the point: 01:30 on this
// day would be 45383.0625.
constexpr double kApril1st2024 = 45383; // Excel's day number

} // namespace

// The exports read back: headers and typed cells per screen, India time, PDF and Print, and a
// failed reload that leaves them disabled.
class TstPartyReportsExports : public QObject
{
    Q_OBJECT

    ReportFixture fx;

private slots:
    // There is no matching init(): tests that need the backend call setUp themselves, some after
    // preparing the environment. This therefore also runs after tests that never set the fixture
    // up.
    void cleanup() { fx.tearDown(); }

    // A code or value sent as a long whole number (an account number) keeps every digit, on
    // the screen and as the workbook's text cell.
    void longNumbersKeepEveryDigit_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // Sixteen digits are one more than an Excel number cell keeps, and Qt's default number
        // formatting would shorten the value to 1.23457e+15.
        QTest::newRow("16 digits")
            << QByteArray("[1234567890123456]") << QStringLiteral("1234567890123456");
        QTest::newRow("negative") << QByteArray("[-9876543210123456]")
                                  << QStringLiteral("-9876543210123456");
        QTest::newRow("short") << QByteArray("[1006]") << QStringLiteral("1006");
        QTest::newRow("fraction") << QByteArray("[12.5]") << QStringLiteral("12.5");
        // Null becomes empty text, not "0" or "null".
        QTest::newRow("null") << QByteArray("[null]") << QString();
    }
    void longNumbersKeepEveryDigit()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        // The value is parsed from JSON text so that it has the same form as one from a server
        // reply. It is wrapped in an array because a JSON document in Qt needs an array or object
        // at the top.
        const QJsonValue value = QJsonDocument::fromJson(json).array().at(0);
        QCOMPARE(party_reports::textOf(value), expected);
        QCOMPARE(party_reports::exportCode(value).value<XlCell>().text, expected);
    }

    // Receivable summary: codes as text, amounts as numbers, the last payment of
    // 2024-03-31T20:00:00Z on 1 April 2024, 01:30 AM.
    void receivableSummaryWorkbook()
    {
        // Any machine zone: the India day and time are the same.
        const QByteArray zone = qgetenv("TZ");
        // In New York the payment falls on 31 March at 16:00, so using the machine's zone would
        // get both the day and the time wrong. In India, at UTC+5:30, it is 01:30 on 1 April.
        qputenv("TZ", "America/New_York");
        // The C library reads TZ again only when told to, so both the change and the restore need
        // this call.
        tzset();
        // A guard is used because a failing QVERIFY or QCOMPARE returns from the function at once;
        // the zone must still be put back for the tests that follow. If TZ was unset, it is
        // removed again, since an empty value is not the same as no value.
        const auto restore = qScopeGuard([zone] {
            if (zone.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        });
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        QCOMPARE(screen->exportHeaders(),
                 (QStringList{"S.No", "From", "Client Code", "Client Name", "Associate",
                              "Salesperson Name", "Balance", "Last Payment"}));
        const XlsxSheet sheet = exportedSheet(screen);
        QVERIFY(QRegularExpression("^Pending_Receivable_\\d{13}\\.xlsx$")
                    .match(fakeFileSaver().saves.last().fileName)
                    .hasMatch());
        // One header row and three clients.
        QCOMPARE(sheet.lastRow(), 4);
        // On the screen the last payment takes two columns, date in 7 and time in 8. The export
        // row joins them into a single value at index 7, which is what the next comparisons show.
        QCOMPARE(screen->proxy()->index(0, 7).data().toString(), QStringLiteral("01-04-24"));
        QCOMPARE(screen->proxy()->index(0, 8).data().toString(), QStringLiteral("01:30 AM"));
        QCOMPARE(screen->exportRows().first().at(7).toString(),
                 QStringLiteral("01-04-24, 01:30 AM"));
        const XlsxCell code = sheet.cell(2, headerColumn(sheet, "Client Code"));
        // The code must be a text cell: stored as a number, 0042 would come back as 42.
        QVERIFY(code.isString());
        QCOMPARE(code.text, QStringLiteral("0042"));
        const XlsxCell balance = sheet.cell(2, headerColumn(sheet, "Balance"));
        QVERIFY(balance.isNumber());
        QCOMPARE(balance.number, 1500.5);
        QCOMPARE(sheet.cell(3, headerColumn(sheet, "Balance")).number, 1250.0);
        QCOMPARE(sheet.cell(2, headerColumn(sheet, "From")).text, QStringLiteral("From Sale"));
        QCOMPARE(sheet.cell(2, 1).number, 1.0);
        // The date and time of the last payment, split by the workbook writer into a date cell
        // and a time of day.
        const QStringList headers = sheet.rowTexts(1);
        // The column is looked up by part of its title, because the writer may change the header
        // when it splits the value. The full title found this way then gives the column number.
        const int dateColumn = headerColumn(sheet, headers.filter("Last Payment").first());
        const XlsxCell day = sheet.cell(2, dateColumn);
        QVERIFY(day.isNumber());
        // Only the whole part is compared, so the check holds whether or not the time is kept in
        // the same cell.
        QCOMPARE(std::floor(day.number), kApril1st2024);
        const double fraction = day.number - std::floor(day.number);
        const XlsxCell time = sheet.cell(2, dateColumn + 1);
        // Accepts both layouts: a fraction in the date cell is the time itself, otherwise the time
        // is read from the next column.
        const double clock = fraction > 0 ? fraction : time.number;
        // 01:30 is 1.5 of 24 hours, or 0.0625 of a day. The tolerance of 0.000001 day is less than
        // a tenth of a second and only absorbs rounding.
        QVERIFY2(std::abs(clock - 1.5 / 24) < 1e-6, qPrintable(QString::number(clock)));
        // Text that is not a date stays text.
        QCOMPARE(sheet.cell(4, dateColumn).text, QStringLiteral("not a date"));
    }

    // The export columns of the six screens, in order.
    void exportHeadersPerScreen_data()
    {
        // The kind travels through the data table as an int and is cast back to ReportKind in the
        // test. The receivable summary and the payable detail are not listed here; their headers
        // are compared in the workbook tests.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("receivable detail")
            << int(ReportKind::ReceivableDetail)
            << QStringList{"S.No",         "Client Code",      "Client Name",
                           "Associate",    "Salesperson Name", "Sale Deal Code",
                           "Date of Sale", "Product Code",     "Product Name",
                           "Rate",         "Quantity",         "Stamp Duty",
                           "TDS",          "Gross Payable",    "Already Paid",
                           "Balance"};
        QTest::newRow("payable summary")
            << int(ReportKind::PayableSummary)
            << QStringList{"S.No", "From", "Vendor Code", "Vendor Name", "Balance", "Last Payment"};
        QTest::newRow("associate summary")
            << int(ReportKind::AssociateSummary)
            << QStringList{"S.No",       "From", "Ledger ID", "Ledger Name", "Current Balance",
                           "Date & Time"};
        QTest::newRow("associate detail") << int(ReportKind::AssociateDetail)
                                          << QStringList{"S.No",
                                                         "From",
                                                         "Sale/Buy Person",
                                                         "Associate Name",
                                                         "Deal Code",
                                                         "Delivery Status",
                                                         "Date",
                                                         "Product Category",
                                                         "Product Name",
                                                         "Landing Rate",
                                                         "Quantity",
                                                         "TDS Amt",
                                                         "Gross Payable",
                                                         "Already Paid",
                                                         "Net Payable"};
    }
    void exportHeadersPerScreen()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, headers);
        QStringList actual;
        // The headers come straight from the report's specification, so no screen or backend is
        // needed.
        for (const party_reports::ExportColumn &c :
             party_reports::specFor(ReportKind(kind)).exports)
            actual << c.header;
        QCOMPARE(actual, headers);
    }

    // An associate deal's workbook row: labels, amounts as numbers (a missing rate empty, a
    // text balance read as its value), the code as text.
    void associateDetailWorkbook()
    {
        fx.setUp();
        // This replaces the reply for the detail route and must come before openReport, which
        // already loads the rows.
        fx.backend->on("GET", kAssociateDetail,
                       FakeBackend::json(200, QJsonArray{dealRow(1, {{"balance", "1,500.00"},
                                                                     {"rate", QJsonValue()}})}));
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayableDetail());
        QVERIFY(screen);
        const XlsxSheet sheet = exportedSheet(screen);
        QVERIFY(QRegularExpression("^BA_Detail_Payable_\\d{13}\\.xlsx$")
                    .match(fakeFileSaver().saves.last().fileName)
                    .hasMatch());
        // Cells are found by header and not by fixed position, so a moved column fails the header
        // test and not this one.
        QCOMPARE(sheet.cell(2, headerColumn(sheet, "Delivery Status")).text,
                 QStringLiteral("In Process"));
        QCOMPARE(sheet.cell(2, headerColumn(sheet, "From")).text, QStringLiteral("BUY"));
        // "Net Payable" is filled from the row's balance: the text "1,500.00" loses its comma and
        // becomes the number 1500.
        QCOMPARE(sheet.cell(2, headerColumn(sheet, "Net Payable")).number, 1500.0);
        // A number here, even 0, would read as a real rate in the workbook.
        QVERIFY(!sheet.cell(2, headerColumn(sheet, "Landing Rate")).isNumber());
        QCOMPARE(sheet.cell(2, headerColumn(sheet, "Gross Payable")).number, 500.0);
        QVERIFY(sheet.cell(2, headerColumn(sheet, "Deal Code")).isString());
        // A missing rate shows an empty "Landing Rate" cell, not a zero amount.
        QCOMPARE(screen->proxy()->index(0, 9).data().toString(), QString());
    }

    // Detail workbooks: sale/buy headers, dates as date cells, quantity and days as sent.
    void detailWorkbooks()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingPayableDetail());
        QVERIFY(screen);
        QCOMPARE(screen->exportHeaders(),
                 (QStringList{"S.No", "Vendor Code", "Vendor Name", "Buy Deal Code", "Date of Buy",
                              "Product Code", "Product Name", "Rate", "Quantity", "Stamp Duty",
                              "TDS", "Gross Payable", "Already Paid", "Balance", "Days Pending"}));
        const XlsxSheet sheet = exportedSheet(screen);
        // The sheet is named after the report's title, with spaces, unlike the file names with
        // their underscores.
        QCOMPARE(sheet.name, QStringLiteral("Pending Payable Detail"));
        // Row 3 is the second data row, since row 1 holds the headers.
        QCOMPARE(sheet.cell(3, headerColumn(sheet, "Vendor Code")).text, QStringLiteral("V-01"));
        QVERIFY(sheet.cell(3, headerColumn(sheet, "Buy Deal Code")).isString());
        QVERIFY(sheet.cell(3, headerColumn(sheet, "Product Code")).isString());
        const XlsxCell date = sheet.cell(3, headerColumn(sheet, "Date of Buy"));
        QVERIFY(date.isNumber());
        // Compared without rounding, so the cell must hold a plain date with no time of day.
        QCOMPARE(date.number, kApril1st2024);
        QCOMPARE(sheet.cell(3, headerColumn(sheet, "Quantity")).number, 100.0);
        QCOMPARE(sheet.cell(3, headerColumn(sheet, "Days Pending")).number, 8.0);
        QCOMPARE(sheet.cell(3, headerColumn(sheet, "TDS")).number, 9.95);
        QCOMPARE(sheet.cell(3, headerColumn(sheet, "Balance")).number, 8950.0);
    }

    // PDF and Print carry the title and the header row.
    void pdfAndPrint()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayable());
        QVERIFY(screen);
        // One spy serves both exports. Each wait() needs a new signal after it starts, so the
        // signal from printing cannot stand in for the PDF export's.
        QSignalSpy done(screen, &ReportScreen::exportFinished);
        norvane::test::click(screen, "reportPrint");
        QVERIFY(done.wait(10000));
        QCOMPARE(fakePrinting().printed.size(), 1);
        QCOMPARE(fakePrinting().printed.first().name, QStringLiteral("BA_Payable.pdf"));
        // Reads the text back out of the PDF, so the check covers what is on the pages and not
        // only that a file was made.
        const QString printed = pdfText(fakePrinting().printed.first().pdf);
        QVERIFY2(printed.contains(QStringLiteral("BA_Payable")), qPrintable(printed));
        for (const char *header :
             {"S.No", "Ledger ID", "Ledger Name", "Current Balance", "Date & Time"})
            QVERIFY2(printed.contains(header), header);
        // The ledger id keeps its leading zeros in the PDF too.
        QVERIFY(printed.contains(QStringLiteral("0031")));

        norvane::test::click(screen, "reportExportPdf");
        QVERIFY(done.wait(10000));
        // The PDF button hands its file over for sharing and not for printing, under the same
        // name.
        QCOMPARE(fakePrinting().shared.size(), 1);
        QCOMPARE(fakePrinting().shared.first().name, QStringLiteral("BA_Payable.pdf"));
        QVERIFY(pdfText(fakePrinting().shared.first().pdf).contains(QStringLiteral("Ledger Name")));
    }

    // A failed reload: the count, total and exports do not present the earlier rows as the
    // current ones; the exports come back once a load for the filters shown succeeds.
    void failedReloadDisablesExports()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        auto *excel = child<QPushButton>(screen, "reportExportExcel");
        QVERIFY(excel->isEnabled());
        fx.backend->on("GET", kReceivable,
                       FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        // Changing the product changes the filters, so the rows on hand belong to another
        // question. That is why the phase is Failed here, while a failed refresh with unchanged
        // filters gives Stale.
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setProduct(QStringLiteral("5")); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        for (const char *name : {"reportExportExcel", "reportExportPdf", "reportPrint"})
            QVERIFY(!child<QPushButton>(screen, name)->isEnabled());
        QVERIFY(labelText(screen, "reportCount") != QStringLiteral("3 Clients Pending"));
        // The dash stands for an unknown total; a zero would look like a real amount.
        QCOMPARE(labelText(screen, "reportTotal"), QStringLiteral("—"));
        QVERIFY(screen->exportRows().isEmpty());
        const int saves = int(fakeFileSaver().saves.size());
        // Calls the export directly, past the disabled button, to show that the screen itself
        // refuses when there is nothing current to export.
        detach(screen->exportExcel());
        // A save that must not happen sends no signal to wait for, so the test gives it a short
        // time to appear.
        QTest::qWait(50);
        QCOMPARE(fakeFileSaver().saves.size(), saves);

        fx.backend->on("GET", kReceivable, FakeBackend::json(200, clientRows()));
        // The retry signal is sent by hand in place of a click, and the load it starts uses the
        // filters still set on the screen.
        QVERIFY(ReportFixture::reloads(screen, [&] { emit screen->state()->retryRequested(); }));
        QVERIFY(excel->isEnabled());
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("3 Clients Pending"));
    }

    // A failed refresh of the filters shown keeps the rows, count and total under the
    // not-current notice with the exports off; Try again recovers.
    void failedRefreshKeepsTheRows()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        // The row count and total are noted before the failure, so that they can be compared with
        // what stays on the screen.
        const int rows = screen->proxy()->rowCount();
        QVERIFY(rows > 0);
        const QString total = labelText(screen, "reportTotal");
        fx.backend->on("GET", kReceivable,
                       FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        // Loads again with the same filters, so the old rows still answer the question shown and
        // may stay visible.
        QVERIFY(ReportFixture::reloads(screen, [&] { detach(screen->load()); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->proxy()->rowCount(), rows);
        QVERIFY(screen->state()->content()->isVisible());
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("3 Clients Pending"));
        QCOMPARE(labelText(screen, "reportTotal"), total);
        // The rows stay readable, but a file would carry no notice that they are out of date, so
        // all three exports are off.
        for (const char *name : {"reportExportExcel", "reportExportPdf", "reportPrint"})
            QVERIFY(!child<QPushButton>(screen, name)->isEnabled());
        const int saves = int(fakeFileSaver().saves.size());
        detach(screen->exportExcel());
        QTest::qWait(50);
        QCOMPARE(fakeFileSaver().saves.size(), saves);

        fx.backend->on("GET", kReceivable, FakeBackend::json(200, clientRows()));
        // This time the retry goes through the button in the notice itself.
        QVERIFY(ReportFixture::reloads(screen, [&] {
            norvane::test::click(screen, QStringLiteral("loadedStateStaleRetry"));
        }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(child<QPushButton>(screen, "reportExportExcel")->isEnabled());
        const auto sent = fx.backend->requests("GET", kReceivable);
        // The last request is the retry and the one before it the failed refresh; equal queries
        // show that the retry asked for the same filters.
        QCOMPARE(sent.last().query.query(), sent.at(sent.size() - 2).query.query());
    }

    // While a load for new filters runs, the exports wait for it.
    void exportsWaitForTheRunningLoad()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        // The hold has to be in place before the filter changes, or the reply could arrive before
        // the waiting state is checked.
        fx.backend->hold("GET", kReceivable);
        screen->setProduct(QStringLiteral("5"));
        // Waits until the request has reached the backend, so the checks below look at a load that
        // is really under way.
        QVERIFY(fx.backend->waitForHeld("GET", kReceivable, 1));
        QVERIFY(!child<QPushButton>(screen, "reportExportExcel")->isEnabled());
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("Loading…"));
        fx.backend->release("GET", kReceivable);
        // Releasing only lets the reply go; the screen still has to take it in before its buttons
        // are checked.
        QVERIFY(ReportFixture::settle(screen));
        QVERIFY(child<QPushButton>(screen, "reportExportExcel")->isEnabled());
    }
};

NORVANE_TEST(TstPartyReportsExports)
#include "tst_party_reports_exports.moc"
