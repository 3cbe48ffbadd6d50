/*
 * Runs the stamp settlement screen's Excel export and reads the saved workbook back. A test sets
 * up the fixture with a report, pushes the screen and picks a view, and exportShown then clicks
 * the button, waits for exportFinished and parses the one file held by the fake saver. The sheet
 * is compared with the proxy's rows and with fixed values, so both the link to the screen and the
 * figures are checked. The fixture must be set up before the screen is pushed.
 */
#include "support/fake_file_saver.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"
#include "tst_payment_stamp_support.h"

#include "core/utils/money.h"
#include "features/payments/models/stamp_settlement_model.h"
#include "features/payments/screens/stamp_settlement_screen.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace payment_stamp_test;
using namespace stamp_desk;
using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::readXlsx;
using norvane::test::typeText;
using norvane::test::XlsxCell;
using norvane::test::XlsxSheet;

namespace {

// n counts data rows from 1. Sheet rows and columns start at 1 and row 1 holds the headings, so n
// = 1 reads row 2, and a heading at index 11 is read from column 12. A heading absent from
// exportHeaders() has index -1 and asks for column 0.
XlsxCell paymentStampExportCell(const XlsxSheet &sheet, const QString &heading, int n)
{
    return sheet.cell(1 + n, int(exportHeaders().indexOf(heading)) + 1);
}

// The report with a second settled deal, so that a search picks among settled rows.
QJsonObject paymentStampExportReport()
{
    QJsonObject report = stampReport();
    // toArray() gives a copy, so the longer array has to be put back under "results" below.
    QJsonArray rows = report.value("results").toArray();
    // The stamp value is sent as grouped text and the paid amount as a number; both mean 123450
    // paise. The party name lets the search for "asha" find this row, whose bearer is someone
    // else.
    rows.append(stampRow("BUY", 15,
                         {{"settled", true},
                          {"stamp_value", "1,234.5"},
                          {"paid_stamp", 1234.5},
                          {"pending_stamp", 0},
                          {"suggested_payer", "VENDOR"},
                          {"bearer_name", "Kiran Traders"},
                          {"settled_date", "2025-04-20"},
                          {"party_name", "Asha Rao"}}));
    report["results"] = rows;
    return report;
}

} // namespace

// The desk's Excel export: the rows shown, in their order, 14 typed columns whose amounts add
// up to the cells on screen.
class TstPaymentStampExport : public QObject
{
    Q_OBJECT

    StampFixture fx;

    XlsxSheet exportShown(StampSettlementScreen *screen)
    {
        // The spy exists before the click, and wait() needs an emission after it starts, so the
        // export has to finish from the event loop. The fake must hold exactly one save, which
        // makes this usable for a test's first export only. Each failure gives an empty sheet,
        // which the caller's comparisons reject.
        QSignalSpy done(screen, &StampSettlementScreen::exportFinished);
        click(screen, "stampExport");
        if (!done.wait() || fakeFileSaver().saves.size() != 1)
            return {};
        const auto book = readXlsx(fakeFileSaver().saves.first().bytes);
        return book && book->sheets.size() == 1 ? book->sheets.first() : XlsxSheet();
    }

private slots:
    void cleanup() { fx.tearDown(); }

    // The Settled view with a search: exactly the rows shown, in order, under the view's
    // name; each amount equals its cell, so the column totals equal the shown cells' totals.
    void exportsTheShownRows()
    {
        fx.setUp({"settle_stamp_duty"}, QSize(1280, 800), paymentStampExportReport());
        auto *screen = fx.push<StampSettlementScreen>(payments_routes::stampSettlement());
        QVERIFY(screen);
        click(screen, "stampView1");
        typeText(screen, "stampSearch", "asha");
        QCOMPARE(screen->proxy()->rowCount(), 2);
        QCOMPARE(child<QLabel>(screen, "stampRowCount")->text(), QStringLiteral("2 rows"));

        const XlsxSheet sheet = exportShown(screen);
        QVERIFY(fx.waitForSnack("Stamp duty report exported"));
        QVERIFY(QRegularExpression("^Stamp_Duty_Settled_\\d{13}\\.xlsx$")
                    .match(fakeFileSaver().saves.first().fileName)
                    .hasMatch());
        QCOMPARE(sheet.name, QStringLiteral("Stamp Duty Settled"));
        QCOMPARE(sheet.rowTexts(1), exportHeaders());
        QCOMPARE(sheet.lastRow(), 3);

        // The screen side is summed in paise from cell texts, the sheet side in rupees from
        // numeric cells: 1500 + 123450 = 124950 paise against 15.00 + 1234.50 = 1249.50. Comparing
        // after toPaise keeps binary fractions out of the result.
        qint64 shownStamp = 0;
        double exportedStamp = 0;
        for (int n = 1; n <= 2; ++n) {
            const QModelIndex code = screen->proxy()->index(n - 1, DealColumn);
            QCOMPARE(paymentStampExportCell(sheet, "Deal Code", n).text, code.data().toString());
            shownStamp +=
                *money::parsePaise(screen->proxy()->index(n - 1, StampColumn).data().toString());
            const XlsxCell stamp = paymentStampExportCell(sheet, "Stamp Duty", n);
            QVERIFY(stamp.isNumber());
            QCOMPARE(stamp.numberFormat, QStringLiteral("0.00"));
            exportedStamp += stamp.number;
            QCOMPARE(paymentStampExportCell(sheet, "Status", n).text, QStringLiteral("Settled"));
        }
        QCOMPARE(money::toPaise(exportedStamp), shownStamp);
        // Pins the total to known numbers, so two sums that are wrong in the same way cannot pass.
        QCOMPARE(shownStamp, 1500 + 123450);
        QCOMPARE(paymentStampExportCell(sheet, "Borne By", 1).text,
                 QStringLiteral("Client · Asha Rao"));
        QCOMPARE(paymentStampExportCell(sheet, "Borne By", 2).text,
                 QStringLiteral("Vendor · Kiran Traders"));
        QCOMPARE(paymentStampExportCell(sheet, "Type", 2).text, QStringLiteral("BUY"));
        QCOMPARE(paymentStampExportCell(sheet, "Qty", 2).number, 1000.0);
        QVERIFY(paymentStampExportCell(sheet, "Settled On", 1).isNumber()); // a date cell
    }

    // A nil row exports "Nil" and 0.00 amounts with its rate in three decimals; with nothing
    // shown the button is disabled and nothing is written.
    void nilRowsAndNothingShown()
    {
        fx.setUp({"settle_stamp_duty"});
        auto *screen = fx.push<StampSettlementScreen>(payments_routes::stampSettlement());
        QVERIFY(screen);
        click(screen, "stampView3");
        // The report may still be loading on a busy machine: export once the Nil row shows.
        QTRY_COMPARE(screen->proxy()->rowCount(), 1);
        const XlsxSheet sheet = exportShown(screen);
        QVERIFY(QRegularExpression("^Stamp_Duty_Nil_")
                    .match(fakeFileSaver().saves.first().fileName)
                    .hasMatch());
        QCOMPARE(sheet.lastRow(), 2);
        QCOMPARE(paymentStampExportCell(sheet, "Status", 1).text, QStringLiteral("Nil"));
        QCOMPARE(paymentStampExportCell(sheet, "Stamp Duty", 1).number, 0.0);
        QCOMPARE(paymentStampExportCell(sheet, "Pending", 1).number, 0.0);
        const XlsxCell rate = paymentStampExportCell(sheet, "Stamp %", 1);
        QCOMPARE(rate.number, 0.015);
        QCOMPARE(rate.numberFormat, QStringLiteral("0.000"));

        typeText(screen, "stampSearch", "nothing like it");
        QVERIFY(!child<QAbstractButton>(screen, "stampExport")->isEnabled());
        // A fresh spy starts at 0 after the first export. exportExcel is called directly because a
        // click on the disabled button would not reach it; an empty row list must end with no
        // signal and no second file, so the one save is still the Nil export.
        QSignalSpy done(screen, &StampSettlementScreen::exportFinished);
        norvane::test::await(screen->exportExcel(screen->proxy()->shownRows()));
        QCOMPARE(done.count(), 0);
        QCOMPARE(fakeFileSaver().saves.size(), 1);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc output must be included here, after the class
// is complete.
NORVANE_TEST(TstPaymentStampExport)
#include "tst_payment_stamp_export.moc"
