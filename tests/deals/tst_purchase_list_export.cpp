/*
 * Drives the buy list screen against a fake backend, clicks its export button and reads the saved
 * workbook back to check headings, row choice, cell types and number formats. The screen tests
 * share one path: openAsAdmin serves the given deals and opens the screen, the click hands the
 * bytes to the fake file saver, and sheetOf and cell turn them into values to compare. The amount
 * tests skip screen and file and call the row builder directly. Fixture state is shared by the
 * test functions and torn down after each one.
 */
#include "support/fake_file_saver.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"
#include "tst_purchase_list_support.h"

#include "features/deals/models/share_purchase.h"
#include "features/deals/services/purchase_list_export.h"
#include "features/deals/screens/buy_share_list_screen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

using namespace purchase_list_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::readXlsx;
using norvane::test::typeText;
using norvane::test::XlsxSheet;
using norvane::test::XlsxWorkbook;

// The buy report's Excel export: the rows shown, in their order, as typed cells.
class TstPurchaseListExport : public QObject
{
    Q_OBJECT

    Fixture fx;

    // Returns null when the screen does not open or does not report admin rights before the wait
    // times out, so callers check the result with QVERIFY first. setUp has to run before the
    // routes are added, and the routes before the screen opens, so that requests made while
    // opening find an answer.
    BuyShareListScreen *openAsAdmin(const QJsonArray &rows)
    {
        fx.setUp({"ADMIN", {}, false});
        fx.backend->on("GET", kPurchases, FakeBackend::json(200, rows));
        fx.backend->on("POST", "/api/auth/activity/event/", FakeBackend::json(200, QJsonObject{}));
        auto *screen = fx.open<BuyShareListScreen>(purchase_list_routes::buyList());
        // Admin rights may arrive only after the screen is built, so the event loop has to run
        // until they do.
        if (screen && !QTest::qWaitFor([screen] { return screen->isAdmin(); }))
            return nullptr;
        return screen;
    }

    // Unreadable bytes, or a workbook without exactly one sheet, give a default sheet. The read
    // error is dropped, so such a failure shows up in the caller's first comparisons.
    static XlsxSheet sheetOf(const QByteArray &bytes)
    {
        QString error;
        const std::optional<XlsxWorkbook> book = readXlsx(bytes, &error);
        if (!book || book->sheets.size() != 1)
            return {};
        return book->sheets.first();
    }

    // The cell under heading in data row n (1-based).
    static norvane::test::XlsxCell cell(const XlsxSheet &sheet, const QString &heading, int n)
    {
        // indexOf counts from 0 and sheet columns from 1. A misspelt heading gives -1 and so
        // column 0, which is no real column. Row 1 holds the headings, so data row 2 is sheet row
        // 3.
        const int column = int(purchase_list_export::headers().indexOf(heading)) + 1;
        return sheet.cell(1 + n, column);
    }

private slots:
    // Qt Test runs this after every test function and data row, even a failed one. The amount rows
    // never call setUp, so tearDown must also work without it.
    void cleanup() { fx.tearDown(); }

    // Only the rows shown after search and filters are written, in the order shown, with
    // typed cells.
    void writesShownRows()
    {
        // Deal 1 carries the awkward values and deal 3 a full associate deal. Deals 2 and 4 exist
        // to be left out; deal 4 replaces all three product names so that no default name can
        // match the search.
        auto *screen = openAsAdmin({purchase(1, {{"ba_name", "-"},
                                                 {"landing_rate", 12.5},
                                                 {"quantity", 40},
                                                 {"remaining_vendor", -200},
                                                 {"deal_date", "soon"},
                                                 {"vendor_tds_percent", 0.1},
                                                 {"stamp_duty_percent", 0.015}}),
                                    purchase(2, {{"status", "PENDING"}}),
                                    purchase(3, {{"ba_name", "Meera Shah"},
                                                 {"landing_rate_to_ba", 45},
                                                 {"ba_tds_percent", 2},
                                                 {"ba_tds_amount", "100.50"},
                                                 {"vendor_code", "VC-9"},
                                                 {"contact_person", "Sunil"},
                                                 {"remaining_vendor", 1200},
                                                 {"reversal_reason", "one\n\ntwo"}}),
                                    purchase(4, {{"product_short_name", "zeta"},
                                                 {"product_name", "Zeta"},
                                                 {"product_long_name", "Zeta Labs"}})});
        QVERIFY(screen);
        typeText(screen, "purchaseSearch", "orbit");
        QCOMPARE(screen->shownPurchases().size(), 2); // 1 and 3: 4 is "zeta", 2 pending
        auto *exportButton = child<QAbstractButton>(screen, "exportButton");
        QVERIFY(exportButton->isVisible());
        click(exportButton);
        // The save may finish after the click returns, so this polls. It also guards the first()
        // call below against an empty list.
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        // The digits differ from run to run, so only the shape of the name is checked.
        QVERIFY(QRegularExpression("^buy_report_\\d{13}\\.xlsx$").match(save.fileName).hasMatch());

        const XlsxSheet sheet = sheetOf(save.bytes);
        QCOMPARE(sheet.name, "Buy Report");
        QCOMPARE(sheet.rowTexts(1), purchase_list_export::headers());
        QCOMPARE(sheet.lastColumn(), 34);
        // One heading row plus the two shown deals.
        QCOMPARE(sheet.lastRow(), 3); // no total row
        QCOMPARE(cell(sheet, "Deal Code", 1).text, "BUY-0001");
        QCOMPARE(cell(sheet, "Deal Code", 2).text, "BUY-0003");

        // Row 1: "-" is no associate; absent rates are 0, not blank; a negative balance is 0.
        QCOMPARE(cell(sheet, "Associate Status", 1).text, "B2C");
        QCOMPARE(cell(sheet, "Associate Name", 1).type, norvane::test::XlsxCell::Type::Empty);
        for (const char *h : {"Associate Landing Rate", "Associate TDS %", "Associate TDS Amount",
                              "Pending Balance"}) {
            // The type is checked before the value, so that a blank or text cell cannot pass as 0;
            // the heading is the failure message.
            QVERIFY2(cell(sheet, h, 1).isNumber(), h);
            QCOMPARE(cell(sheet, h, 1).number, 0.0);
        }
        QCOMPARE(cell(sheet, "Amount(Landing Rate * Quantity)", 1).number, 500.0);
        QCOMPARE(cell(sheet, "Amount(Landing Rate * Quantity)", 1).numberFormat, "0.00####");
        QCOMPARE(cell(sheet, "Quantity", 1).numberFormat, "0");
        // "soon" is not a date, and the cell is left empty rather than filled with the raw text.
        QCOMPARE(cell(sheet, "Deal Date", 1).type, norvane::test::XlsxCell::Type::Empty);
        QCOMPARE(cell(sheet, "Stamp Duty %", 1).number, 0.015);
        QCOMPARE(cell(sheet, "Stamp Duty %", 1).numberFormat, "0.######");
        QCOMPARE(cell(sheet, "Vendor Payment Status", 1).text, "PAID");
        QCOMPARE(cell(sheet, "Delivery Status", 1).text, "IN_PROCESS");

        // Row 2: an associate deal with its own figures.
        QCOMPARE(cell(sheet, "Associate Status", 2).text, "B2B");
        QCOMPARE(cell(sheet, "Associate Name", 2).text, "Meera Shah");
        QCOMPARE(cell(sheet, "Associate Landing Rate", 2).number, 45.0);
        // The amount came as the string "100.50" and must still be written as a number.
        QCOMPARE(cell(sheet, "Associate TDS Amount", 2).number, 100.5);
        QCOMPARE(cell(sheet, "Pending Balance", 2).number, 1200.0);
        QCOMPARE(cell(sheet, "Supplier Code", 2).text, "VC-9");
        QCOMPARE(cell(sheet, "Contact Person Name", 2).text, "Sunil");
        // Only the first line of a multi-line reason is kept.
        QCOMPARE(cell(sheet, "Reversal Reason", 2).text, "one");
        QVERIFY(cell(sheet, "Deal Date", 2).isNumber());
        QCOMPARE(cell(sheet, "Deal Date", 2).numberFormat, "dd-mm-yyyy");
    }

    // The amount of the shares is money: worked out exactly and rounded once to paise.
    void amountInPaise_data()
    {
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("amount");
        QTest::newRow("thirds") << 0.333333 << 3 << 1.0;
        // 12.345 * 3 is 37.035, a tie that goes up to 37.04. Rounding the rate first would give
        // 12.35 * 3 = 37.05 instead.
        QTest::newRow("half paisa up") << 12.345 << 3 << 37.04;
        QTest::newRow("binary fraction") << 0.1 << 3 << 0.3;
        QTest::newRow("whole") << 12.5 << 40 << 500.0;
    }
    void amountInPaise()
    {
        QFETCH(double, rate);
        QFETCH(int, quantity);
        QFETCH(double, amount);
        const SharePurchase p =
            SharePurchase::fromJson(purchase(1, {{"landing_rate", rate}, {"quantity", quantity}}));
        const int column =
            int(purchase_list_export::headers().indexOf("Amount(Landing Rate * Quantity)"));
        // Counted from 0 here, as rowFor returns a plain list; in the sheet the same column is 21.
        QCOMPARE(column, 20);
        const XlCell written = purchase_list_export::rowFor(p).at(column);
        // Comparing optionals uses plain equality, not the fuzzy match QCOMPARE applies to
        // doubles. A raw 0.1 * 3, which is 0.30000000000000004, would therefore fail against 0.3.
        QCOMPARE(written.number, std::optional<double>(amount));
        QCOMPARE(written.numberFormat, "0.00####");
    }

    // A failed export tells why, in red; the list is not touched.
    void failureIsShown()
    {
        auto *screen = openAsAdmin({purchase(1)});
        QVERIFY(screen);
        // Has to be set before the click, since the save it starts reads it.
        fakeFileSaver().failure = QStringLiteral("Disk full");
        click(screen, "exportButton");
        QVERIFY(fx.waitForSnack("Export Failed: Disk full"));
        QCOMPARE(screen->shownPurchases().size(), 1);
        // The button must be usable again so that the export can be retried.
        QVERIFY(child<QAbstractButton>(screen, "exportButton")->isEnabled());
    }
};

NORVANE_TEST(TstPurchaseListExport)

#include "tst_purchase_list_export.moc"
