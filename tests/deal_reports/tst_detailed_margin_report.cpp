/*
 * Feeds sale rows to the detailed margin report and checks the figures it works out from them, in
 * the table, the summary cards and the saved workbook. The tests start from detailRow(), change
 * the keys that matter to the case and open the screen through openReport(). Expected amounts
 * follow from that row's defaults, so a change there changes the results in several tests.
 */
#include "support/norvane_test.h"
#include "support/fake_file_saver.h"
#include "support/xlsx_reader.h"
#include "tst_deal_reports_support.h"

#include "core/widgets/fit_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/deal_reports/detailed_margin/detailed_margin_report_screen.h"
#include "features/deal_reports/frame/report_rows_model.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace deal_reports_test;
using norvane::test::fakeFileSaver;

namespace {

const QString kDetailed = QStringLiteral("/api/crm/reports/detailed-margin/");

// The defaults are round figures that are easy to add up: 10 shares at a buy rate of 90 make 900,
// and the due payment of 1000 grows by 15 stamp duty and 10 TDS.
QJsonObject detailRow(const QString &code, const QJsonObject &overrides = {})
{
    return withKeys(QJsonObject{{"sale_code", code},
                                {"sale_date", "2026-04-03"},
                                {"client_name", "Meera Iyer"},
                                {"client_code", "00412"},
                                {"rm_name", "Asha Rao"},
                                {"sales_manager_name", "Neha Gupta"},
                                {"ba_status", "B2B"},
                                {"product_short_name", "ORBIT"},
                                {"quantity", 10},
                                {"landing_rate_to_client", 100},
                                {"due_payment_client", 1000},
                                {"stamp_duty_value", 15},
                                {"tds_value", 10},
                                {"net_receivable", 500},
                                {"deal_margin", 120},
                                {"buy_rate", 90}},
                    overrides);
}

} // namespace

// The detailed margin report: its worked-out dues, the sale person, the summary's derived sale
// total and the 39-column workbook.
class TstDetailedMarginReport : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // setUp() has to come first because it creates the backend, and the rows must be registered
    // before the page asks for them. Returns null if the page or its rows do not appear in time.
    DetailedMarginReportScreen *openReport(const QJsonArray &rows)
    {
        fx.setUp();
        fx.backend->on("GET", kDetailed, FakeBackend::json(200, rows));
        auto *screen =
            fx.openReport<DetailedMarginReportScreen>(deal_reports_routes::detailedMargin());
        if (!screen)
            return nullptr;
        auto *state = screen->findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] { return state->phase() == LoadedStateView::Phase::Rows; })
                   ? screen
                   : nullptr;
    }

private slots:
    void cleanup() { fx.tearDown(); }

    // Due Client and Gross Payable are worked out per row; a blank rm_name shows the sales
    // manager, and the column sorts by the name shown.
    void derivedCellsAndSalePerson()
    {
        auto *screen = openReport(QJsonArray{
            detailRow("SL-1", {{"rm_name", "   "}}), // shows Neha Gupta
            detailRow("SL-2", {{"rm_name", "Zubin Dutt"}}),
            detailRow("SL-3", {{"rm_name", "Bina Shah"}})});
        QVERIFY(screen);
        auto *model = screen->findChild<ReportRowsModel *>();
        // Due Client is the due payment plus stamp duty: 1000 + 15 = 1,015.00.
        QCOMPARE(model->index(0, 13).data().toString(), QStringLiteral("1,015.00"));
        // Gross Payable adds the TDS to that: 1,015 + 10 = 1,025.00.
        QCOMPARE(model->index(0, 15).data().toString(), QStringLiteral("1,025.00"));
        QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("Neha Gupta"));
        auto *header = screen->findChild<ResizableDataTable *>("reportTable")->header();
        emit header->sortTapped(QStringLiteral("c4"));
        QStringList order;
        for (int r = 0; r < 3; ++r)
            order << model->index(r, 4).data().toString();
        // SL-1 has blanks for rm_name and would lead a sort by the raw field. Sorted by the name
        // shown, it stands between Bina and Zubin as Neha Gupta.
        QCOMPARE(order, (QStringList{"Bina Shah", "Neha Gupta", "Zubin Dutt"}));
        // This report offers no PDF export, so the button must not exist at all.
        QVERIFY(!screen->findChild<QPushButton *>("reportExportPdf"));
    }

    // The sale total is the buy total plus the margin total; a row without a buy rate adds its
    // margin only.
    void summaryDerivesTheSaleTotal()
    {
        // The second row has a null buy rate and a loss of 200, so it takes part in the count and
        // the margin but not in the buy total.
        auto *screen = openReport(QJsonArray{
            detailRow("SL-1"), detailRow("SL-2", {{"buy_rate", QJsonValue()}, {"deal_margin", -200}})});
        QVERIFY(screen);
        // A summary text may sit in a QLabel or in a FitLabel, so the name is looked up first as
        // one and then as the other.
        const auto text = [screen](const char *name) {
            if (auto *l = screen->findChild<QLabel *>(QString::fromLatin1(name)))
                return l->text();
            return screen->findChild<FitLabel *>(QString::fromLatin1(name))->text();
        };
        QCOMPARE(text("reportSummaryCount"), QStringLiteral("2 Delivered Sales"));
        // The buy total is the first row's 90 × 10.
        QCOMPARE(text("reportSummaryValue0"), QStringLiteral("₹900.00"));
        // The margins count per sale and are not multiplied by the quantity: 120 - 200 = -80, and
        // 900 - 80 = 820.
        QCOMPARE(text("reportSummaryValue1"), QStringLiteral("₹820.00"));
        QCOMPARE(text("reportSummaryValue2"), QStringLiteral("₹-80.00"));
    }

    // The workbook: 39 columns; a quantity of 10.7 exports 10 with the amount at 10.7; a
    // negative receivable exports a pending balance of 0; only the rows shown.
    void workbook()
    {
        auto *screen = openReport(QJsonArray{
            detailRow("SL-1", {{"quantity", 10.7}, {"net_receivable", -40}}),
            detailRow("SL-2", {{"client_name", "Other"}})});
        QVERIFY(screen);
        // The search ignores case and keeps the client Meera Iyer, while SL-2, whose client is
        // "Other", drops out. The export must follow that filter.
        screen->findChild<QLineEdit *>("reportSearch")->setText(QStringLiteral("meera"));
        norvane::test::click(screen, QStringLiteral("reportExportExcel"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        QVERIFY(QRegularExpression("^detailed_margin_report_\\d{13}\\.xlsx$")
                    .match(save.fileName)
                    .hasMatch());
        const auto book = norvane::test::readXlsx(save.bytes);
        // The book is tested before its sheets are touched, so an unreadable file fails here
        // instead of being dereferenced.
        QVERIFY(book && book->sheets.size() == 1);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Detailed Margin Report"));
        QCOMPARE(sheet.lastColumn(), 39);
        QCOMPARE(sheet.rowTexts(1), DetailedMarginReportScreen::excelHeaders());
        // The headings take row 1 and the one row left by the search takes row 2.
        QCOMPARE(sheet.lastRow(), 2);
        // The fraction is cut off, not rounded, as rounding 10.7 would give 11.
        QCOMPARE(sheet.cell(2, 21).number, 10.0);
        // The amount uses the full quantity: 10.7 × 100 = 1070, where the exported 10 would give
        // 1000.
        QCOMPARE(sheet.cell(2, 22).number, 1070.0);
        QCOMPARE(sheet.cell(2, 25).number, 1015.0);
        // The receivable of -40 is held at 0 in this column, and the two due amounts beside this
        // check stay the same as in the table.
        QCOMPARE(sheet.cell(2, 26).number, 0.0);
        QCOMPARE(sheet.cell(2, 33).number, 1025.0);
        QCOMPARE(sheet.cell(2, 5).display(), QStringLiteral("00412")); // a code stays text
    }
};

NORVANE_TEST(TstDetailedMarginReport)

#include "tst_detailed_margin_report.moc"
