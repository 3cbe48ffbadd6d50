/*
 * Exercises the net margin screen from its requests to its saved workbook, with a fake backend
 * that can answer, fail or hold each request. Filters go to the server and bring a new load, while
 * the search, the sorting and the summary work on rows already loaded, so many tests count
 * requests as well as reading the screen. Holding a reply freezes a load midway, which is how the
 * in-between states are checked. A failed load keeps the old rows only when the filters are
 * unchanged. Widgets are found by object name, and drop-down choices are made by emitting their
 * signal.
 */
#include "support/norvane_test.h"
#include "support/fake_file_saver.h"
#include "support/xlsx_reader.h"
#include "tst_deal_reports_support.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/net_margin/net_margin_report_screen.h"

#include "features/deal_reports/frame/report_card_list.h"

#include <QAbstractItemModelTester>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

using namespace deal_reports_test;
using norvane::test::fakeFileSaver;

namespace {

// This endpoint answers with a bare array of rows, not an object with a rows key.
const QString kNetMargin = QStringLiteral("/api/crm/reports/net-margin/");

// A full row whose amounts agree: 100 at 40 is 4000, 100 at 45.5 is 4550, and the difference is
// 550. Overrides replace single keys and nothing is worked out again, so a test can make a row
// disagree with itself on purpose.
QJsonObject marginRow(int sr, const QString &code, const QJsonObject &overrides = {})
{
    return withKeys(QJsonObject{{"sr_no", sr},
                                {"sale_code", code},
                                {"sale_date", "2026-04-03"},
                                {"sale_time", "10:30 AM"},
                                {"sale_person", "Asha Rao"},
                                {"client_name", "Meera Iyer"},
                                {"ba_code", "BA-0042"},
                                {"ba_name", "Kiran Shah"},
                                {"product_code", "00731"},
                                {"product_long_name", "Orbit Pharma Limited"},
                                {"product_short_name", "ORBIT"},
                                {"batch_number", "B-11"},
                                {"ba_status", "B2B"},
                                {"total_buy_quantity", 100},
                                {"total_sale_quantity", 100},
                                {"buy_rate", 40},
                                {"selling_rate", 45.5},
                                {"total_buy_amt", 4000},
                                {"total_sale_amt", 4550},
                                {"profit_or_loss", 550}},
                    overrides);
}

// The report's texts sit in two unrelated label classes, so both are tried. A name that is not
// found gives a text no label shows, and the comparison then fails readably instead of on a null
// pointer.
QString labelText(const QWidget *root, const QString &name)
{
    if (const auto *l = root->findChild<QLabel *>(name))
        return l->text();
    const auto *f = root->findChild<FitLabel *>(name);
    return f ? f->text() : QStringLiteral("<none>");
}

// Null when there is no such button; the callers use the result straight away, so a renamed button
// stops the test hard.
QPushButton *button(const QWidget *root, const QString &name)
{
    return root->findChild<QPushButton *>(name);
}

} // namespace

// The net margin report on the filtered report frame: what it sends, what the summary sums,
// the search, sorting, the newest answer winning, failures and the workbook.
class TstNetMarginReport : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // Unlike a wait for any outcome, this waits for the one phase the rows call for: Empty for
    // none, Rows otherwise. A failed load runs into the timeout and gives null, so tests about a
    // failing first load open the screen themselves.
    NetMarginReportScreen *openReport(const QJsonArray &rows, QSize size = QSize(1400, 900))
    {
        fx.setUp(size);
        fx.backend->on("GET", kNetMargin, FakeBackend::json(200, rows));
        auto *screen = fx.openReport<NetMarginReportScreen>(deal_reports_routes::netMargin());
        if (!screen)
            return nullptr;
        const auto want = rows.isEmpty() ? LoadedStateView::Phase::Empty
                                         : LoadedStateView::Phase::Rows;
        auto *state = screen->findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] { return state->phase() == want; }) ? screen : nullptr;
    }

private slots:
    // Runs after each test and data row, so replies, holds and the screen of one case do not reach
    // the next.
    void cleanup() { fx.tearDown(); }

    // "All" sends no key; a chosen product, associate status and dates go out in the
    // service's order, never the search.
    void sendsOnlyTheChosenFilters()
    {
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1")});
        QVERIFY(screen);
        // The first load runs with nothing chosen, so its query has to be entirely empty, without
        // keys that have blank values.
        QCOMPARE(fx.backend->requests("GET", kNetMargin).first().query.toString(), QString());
        // Typed before any filter is chosen, so the exact query comparisons below would show it if
        // the search were sent.
        screen->findChild<QLineEdit *>("reportSearch")->setText(QStringLiteral("orbit"));
        auto *product = screen->findChild<SearchableDropdown *>("reportProduct");
        // The choices come from a request of their own and may arrive after the rows, so the list
        // is polled and not read once.
        QTRY_COMPARE(product->items().size(), 3); // "All", ORBIT, Zenith
        QCOMPARE(product->items().at(2).text, QStringLiteral("Zenith"));
        // Emitting the signal stands for picking the entry; the value is the product's id as text,
        // and an empty text means "All".
        emit product->changed(QStringLiteral("7"));
        // One at a time: two loads in flight may reach the server in either order.
        QVERIFY(fx.backend->waitForRequests("GET", kNetMargin, 2));
        emit screen->findChild<SearchableDropdown *>("reportBaStatus")->changed(QStringLiteral("B2C"));
        QVERIFY(fx.backend->waitForRequests("GET", kNetMargin, 3));
        // The whole query is compared as one string, so both the order of the keys and the absence
        // of others are checked.
        QCOMPARE(fx.backend->requests("GET", kNetMargin).last().query.toString(),
                 QStringLiteral("product_id=7&ba_status=B2C"));
        emit product->changed(QString()); // "All" again
        QVERIFY(fx.backend->waitForRequests("GET", kNetMargin, 4));
        QCOMPARE(fx.backend->requests("GET", kNetMargin).last().query.toString(),
                 QStringLiteral("ba_status=B2C"));
        // The status is still chosen, so there is something left to clear.
        QVERIFY(screen->findChild<QPushButton *>("reportClearFilters")->isVisible());
    }

    // The summary sums the rows in view: the net is the sale total less the buy total, not
    // the sum of the rows' profit or loss; the search narrows it and the count's noun.
    void summaryFollowsTheSearch()
    {
        // The buy total is 4000 + 1,000 + 4000 = 9,000, with the comma read as a thousands mark.
        // The sale total is 4550 + 800 = 5,350, as "n/a" adds nothing. The net is -3,650, whereas
        // the rows' own profits would add up to 999 - 200 + 550 = 1,349.
        auto *screen = openReport(QJsonArray{
            marginRow(1, "SL-1", {{"profit_or_loss", 999}}), // does not add up
            marginRow(2, "SL-2", {{"client_name", "Rahul Verma"},
                                  {"total_buy_amt", "1,000"},
                                  {"total_sale_amt", 800},
                                  {"profit_or_loss", -200}}),
            marginRow(3, "SL-3", {{"client_name", "Sana"}, {"total_sale_amt", "n/a"}})});
        QVERIFY(screen);
        // Watches the model while the searches below change its rows, and reports signals or
        // indexes that contradict each other. The screen is its parent and deletes it.
        new QAbstractItemModelTester(screen->findChild<ReportRowsModel *>(), screen);
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("3 Sales"));
        QCOMPARE(labelText(screen, "reportSummaryValue0"), QStringLiteral("₹9,000.00"));
        QCOMPARE(labelText(screen, "reportSummaryValue1"), QStringLiteral("₹5,350.00"));
        QCOMPARE(labelText(screen, "reportSummaryValue2"), QStringLiteral("₹-3,650.00"));

        auto *search = screen->findChild<QLineEdit *>("reportSearch");
        search->setText(QStringLiteral("rahul"));
        // Read without waiting: the search has to take effect within the text change itself.
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("1 Sale"));
        QCOMPARE(labelText(screen, "reportSummaryValue2"), QStringLiteral("₹-200.00"));
        // The three rows share this associate code, and the capitals differ from the typed text,
        // so the match must ignore case.
        search->setText(QStringLiteral("ba-0042")); // a key no column names alone still counts
        QCOMPARE(screen->rowsInView().size(), 3);
        search->setText(QStringLiteral("nobody"));
        // A search without hits is a true zero and shows as such, unlike a failed load, which
        // shows dashes.
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("0 Sales"));
        QCOMPARE(labelText(screen, "reportSummaryValue2"), QStringLiteral("₹0.00"));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("No results match your search")));
        QVERIFY(!button(screen, "reportExportExcel")->isEnabled());
        QCOMPARE(fx.backend->requests("GET", kNetMargin).size(), 1); // the search sends nothing
    }

    // Sorting reorders the rows in view by the column's key; a search puts the server's order
    // back and clears the arrow. A profit of 0 is green.
    void sortsAndColours()
    {
        // One zero, one negative number written as text with a comma, and one value that is no
        // number, so colouring and sorting both have to read the amounts rather than compare text.
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1", {{"profit_or_loss", 0}}),
                                             marginRow(2, "SL-2", {{"profit_or_loss", "-1,500"}}),
                                             marginRow(3, "SL-3", {{"profit_or_loss", "x"}})});
        QVERIFY(screen);
        auto *model = screen->findChild<ReportRowsModel *>();
        const int pl = 19;
        QCOMPARE(model->index(0, pl).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFF16A34A));
        auto *header = screen->findChild<ResizableDataTable *>("reportTable")->header();
        // The header names its columns by a key built from the index, so c19 is the profit column
        // above. The first tap sorts ascending and puts -1,500 on top.
        emit header->sortTapped(QStringLiteral("c19"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("SL-2"));
        QCOMPARE(model->index(0, pl).data(Qt::ForegroundRole).value<QColor>(), QColor(0xFFDC2626));
        emit header->sortTapped(QStringLiteral("c19")); // the same header flips the direction
        // Descending puts -1,500 last, even below the row whose profit cannot be read.
        QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral("SL-2"));
        // This search matches all three rows, so the changed order can only come from the sort
        // being dropped, not from rows being filtered out.
        screen->findChild<QLineEdit *>("reportSearch")->setText(QStringLiteral("sl"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("SL-1"));
        QCOMPARE(screen->findChild<QTableView *>()->horizontalHeader()->isSortIndicatorShown(),
                 false);
    }

    // Filters chosen quickly: the older, slower answer never replaces the newer one.
    void newestAnswerWins()
    {
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1")});
        QVERIFY(screen);
        // Only requests for product 7 are held, so the later request for product 9 can overtake
        // it.
        fx.backend->hold("GET", kNetMargin, [](const RecordedRequest &r) {
            return r.query.queryItemValue("product_id") == "7";
        });
        // Each answer names the request it belongs to, A-ROW for product 7 and B-ROW for any
        // other, so the row on show tells which answer was used.
        fx.backend->onHandler("GET", kNetMargin, [](const RecordedRequest &r) {
            const QString code = r.query.queryItemValue("product_id") == "7" ? "A-ROW" : "B-ROW";
            return FakeBackend::json(200, QJsonArray{marginRow(1, code)});
        });
        auto *product = screen->findChild<SearchableDropdown *>("reportProduct");
        emit product->changed(QStringLiteral("7"));
        QVERIFY(fx.backend->waitForHeld("GET", kNetMargin, 1));
        // While the new load is under way the rows on show belong to the previous filter, so
        // exporting is off and the summary carries a mark.
        QVERIFY(!button(screen, "reportExportExcel")->isEnabled());
        QVERIFY(!screen->findChild<QLabel *>("reportSummaryStale")->text().isEmpty());
        emit product->changed(QStringLiteral("9"));
        QTRY_COMPARE(screen->rowsInView().value(0).value("sale_code").toString(),
                     QStringLiteral("B-ROW"));
        fx.backend->release("GET", kNetMargin);
        // Three replies are the first load, product 9, and product 7 arriving last.
        QVERIFY(fx.backend->waitForReplies("GET", kNetMargin, 3));
        // Nothing visible should happen when the late answer comes in, so there is no event to
        // wait for. The pause gives a wrong replacement time to show itself before the row is read
        // again.
        QTest::qWait(50);
        QCOMPARE(screen->rowsInView().value(0).value("sale_code").toString(),
                 QStringLiteral("B-ROW"));
        // The late answer must not leave the screen marked as loading or out of date either.
        QVERIFY(screen->rowsAreCurrent());
        QVERIFY(button(screen, "reportExportExcel")->isEnabled());
    }

    // The product and sales-person lists load apart: one failing leaves the other's choices,
    // and says so under the filters with Retry, its drop-down off (it offered "All" alone for
    // good); Retry asks again and fills it.
    void filterListsLoadApart_data()
    {
        // The two flags are never both true here; the case of both lists failing has its own test
        // below.
        QTest::addColumn<bool>("productsFail");
        QTest::addColumn<bool>("personsFail");
        QTest::newRow("products fail") << true << false;
        QTest::newRow("persons fail") << false << true;
    }

    void filterListsLoadApart()
    {
        QFETCH(bool, productsFail);
        QFETCH(bool, personsFail);
        // The set-up also provides working answers for both lists, so the failing ones have to be
        // registered after it and before the screen opens.
        fx.setUp();
        const auto busy = FakeBackend::json(500, QJsonObject{{"detail", "busy"}});
        if (productsFail)
            fx.backend->on("GET", kProducts, busy);
        if (personsFail)
            fx.backend->on("GET", kPersons, busy);
        fx.backend->on("GET", kNetMargin, FakeBackend::json(200, QJsonArray{marginRow(1, "SL-1")}));
        auto *screen = fx.openReport<NetMarginReportScreen>(deal_reports_routes::netMargin());
        QVERIFY(screen);
        QVERIFY(fx.backend->waitForRequests("GET", kProducts, 1));
        QVERIFY(fx.backend->waitForRequests("GET", kPersons, 1));
        auto *product = screen->findChild<SearchableDropdown *>("reportProduct");
        auto *person = screen->findChild<SearchableDropdown *>("reportSalesPerson");
        // A list that failed has only "All". Loaded, the products make 3 entries with it and the
        // sales persons 2.
        QTRY_COMPARE(product->items().size(), productsFail ? 1 : 3);
        QTRY_COMPARE(person->items().size(), personsFail ? 1 : 2);
        if (!personsFail)
            QCOMPARE(person->items().at(1).text, QStringLiteral("asha"));
        // Read a second time after a pause, because the failing list may be answered later and
        // must not empty or switch off the one that loaded.
        QTest::qWait(50);
        QCOMPARE(product->items().size(), productsFail ? 1 : 3);
        QCOMPARE(person->items().size(), personsFail ? 1 : 2);
        QCOMPARE(product->isEnabled(), !productsFail);
        QCOMPARE(person->isEnabled(), !personsFail);
        auto *failure = screen->findChild<ErrorRetryBlock *>("reportListsFailure");
        QVERIFY(failure && failure->isVisible());
        const QString why = productsFail
                                ? QStringLiteral("Products could not be loaded: busy")
                                : QStringLiteral("Sales persons could not be loaded: busy");
        QCOMPARE(failure->message(), why);

        // Both endpoints get a good answer, so the retry succeeds whichever list failed.
        fx.backend->on(
            "GET", kProducts,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"short_name", "ORBIT"}},
                                              QJsonObject{{"id", 9}, {"name", "Zenith"}}}));
        fx.backend->on(
            "GET", kPersons,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"username", "asha"}}}));
        // The button is looked up inside this block, since the report's own error block uses the
        // same object name for its button.
        QTest::mouseClick(failure->findChild<QPushButton *>("errorRetryButton"), Qt::LeftButton);
        QTRY_VERIFY(!failure->isVisible());
        // Also checks the list that had not failed: a retry must neither add its entries twice nor
        // lose them.
        QCOMPARE(product->items().size(), 3);
        QCOMPARE(person->items().size(), 2);
        QVERIFY(product->isEnabled() && person->isEnabled());
    }

    // Both lists fail: both say so, products first; Retry is off while they load again, so a
    // second press asks nothing more: one request of each list per press that counts.
    void filterListsRetryOncePerLoad()
    {
        fx.setUp();
        const auto busy = FakeBackend::json(500, QJsonObject{{"detail", "busy"}});
        fx.backend->on("GET", kProducts, busy);
        fx.backend->on("GET", kPersons, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        fx.backend->on("GET", kNetMargin, FakeBackend::json(200, QJsonArray{marginRow(1, "SL-1")}));
        auto *screen = fx.openReport<NetMarginReportScreen>(deal_reports_routes::netMargin());
        QVERIFY(screen);
        ErrorRetryBlock *failure = nullptr;
        // The block is looked up again on each try, as it may not exist yet. One line break in the
        // message means two lines, so the wait ends only when both failures have arrived; a single
        // failure would show a message too early to compare.
        QTRY_VERIFY((failure = screen->findChild<ErrorRetryBlock *>("reportListsFailure")) &&
                    failure->message().count(QLatin1Char('\n')) == 1);
        QCOMPARE(failure->message(), QStringLiteral("Products could not be loaded: busy\n"
                                                    "Sales persons could not be loaded: down"));
        auto *retry = failure->findChild<QPushButton *>("errorRetryButton");
        QVERIFY(retry->isEnabled());

        // Only one product is served this time, so the drop-down ends with two entries, "All" and
        // ORBIT.
        fx.backend->on(
            "GET", kProducts,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"short_name", "ORBIT"}}}));
        fx.backend->on(
            "GET", kPersons,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"username", "asha"}}}));
        // Holding both lists keeps the retry unfinished, so the disabled button can be seen; with
        // immediate answers that state could be over before it is checked.
        fx.backend->hold("GET", kProducts);
        fx.backend->hold("GET", kPersons);
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(fx.backend->waitForHeld("GET", kProducts, 1));
        QVERIFY(fx.backend->waitForHeld("GET", kPersons, 1));
        // The block stays up while its retry runs and goes only when the lists have arrived.
        QVERIFY(failure->isVisible());
        QVERIFY(!retry->isEnabled());
        // Qt drops a mouse click on a disabled button, so this press is expected to do nothing.
        // The pause after it lets an unwanted request reach the backend before the count.
        QTest::mouseClick(retry, Qt::LeftButton);
        QTest::qWait(100);
        // Two requests of each list: the one on opening and the one from the first press.
        QCOMPARE(fx.backend->requests("GET", kProducts).size(), 2);
        QCOMPARE(fx.backend->requests("GET", kPersons).size(), 2);

        fx.backend->release("GET", kProducts);
        fx.backend->release("GET", kPersons);
        QTRY_VERIFY(!failure->isVisible());
        QCOMPARE(screen->findChild<SearchableDropdown *>("reportProduct")->items().size(), 2);
        QCOMPARE(screen->findChild<SearchableDropdown *>("reportSalesPerson")->items().size(), 2);
        // Counted once more after the release, because a press that had been remembered could send
        // its request only when the load ends.
        QCOMPARE(fx.backend->requests("GET", kProducts).size(), 2);
        QCOMPARE(fx.backend->requests("GET", kPersons).size(), 2);
    }

    // A failed first load tells no figure in the summary, never "0 Sales" and ₹0.00, nor marks
    // the dashes not current: there is nothing kept to be so.
    void failedFirstLoadTellsNoFigure()
    {
        // Opens the screen by hand, as the helper above waits for a load that succeeds.
        fx.setUp(QSize(1400, 900));
        fx.backend->on("GET", kNetMargin,
                       FakeBackend::json(500, QJsonObject{{"detail", "Reports are busy"}}));
        auto *screen = fx.openReport<NetMarginReportScreen>(deal_reports_routes::netMargin());
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Dashes tell an unknown figure from a true zero, which the search test shows as 0 Sales
        // and ₹0.00.
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("—"));
        for (const char *value :
             {"reportSummaryValue0", "reportSummaryValue1", "reportSummaryValue2"})
            QCOMPARE(labelText(screen, value), QStringLiteral("—"));
        QVERIFY(!screen->findChild<QLabel *>("reportSummaryStale")->isVisible());
    }

    // Another filter's failure shows a short readable text (never the HTML page), keeps the
    // exports off and tells none of the last filter's figures; Retry loads again. A 403 says so.
    void failureAndRetry()
    {
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1")});
        QVERIFY(screen);
        // The replies are used in order: the HTML page for the filter change, the good row for the
        // retry. The first load was already answered by the helper's reply.
        fx.backend->onSequence(
            "GET", kNetMargin,
            {FakeBackend::bytes(500, "<!DOCTYPE html><html><body><h1>Server Error</h1>"
                                     "</body></html>",
                                "text/html"),
             FakeBackend::json(200, QJsonArray{marginRow(1, "SL-9")})});
        auto *state = screen->findChild<LoadedStateView *>();
        emit screen->findChild<SearchableDropdown *>("reportProduct")->changed(QStringLiteral("7"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // The message may not carry any markup from the page but must still name the status, so
        // the user has something to report.
        QVERIFY(!state->message().contains(QLatin1String("<")));
        QVERIFY(state->message().contains(QLatin1String("500")));
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Couldn't load report")));
        QVERIFY(!button(screen, "reportExportExcel")->isEnabled());
        QVERIFY(!button(screen, "reportPrint")->isEnabled());
        // Another product's failure tells none of the last product's figures, and marks none.
        QVERIFY(!screen->findChild<QLabel *>("reportSummaryStale")->isVisible());
        // SL-1 came from the load without a product. Its count and net beside a failed product 7
        // would read as that product's figures.
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("—"));
        QCOMPARE(labelText(screen, "reportSummaryValue2"), QStringLiteral("—"));
        norvane::test::click(screen, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("1 Sale"));
        // The new code shows that the row comes from the retry and is not SL-1 brought back.
        QCOMPARE(screen->rowsInView().first().value("sale_code").toString(), QStringLiteral("SL-9"));
        // Retry repeats the failed request with its filter, not the first, unfiltered one.
        QCOMPARE(fx.backend->requests("GET", kNetMargin).last().query.toString(),
                 QStringLiteral("product_id=7"));

        // The wording for a refusal is a static function of the result, so a result filled in by
        // hand is enough and no further load is needed.
        CrmList refused;
        refused.status = 403;
        refused.error = QStringLiteral("not allowed");
        QCOMPARE(FilteredReportScreen::failureText(refused),
                 QStringLiteral("You do not have access to this report."));
    }

    // A failed refresh of the filters on show keeps their rows under the notice, with the
    // exports off and the summary marked; Try again keeps them while it runs and brings the
    // new answer. A filter changed from there that fails shows the failure, not those rows.
    void failedRefreshKeepsTheRows()
    {
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1")});
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        fx.backend->on("GET", kNetMargin,
                       FakeBackend::json(500, QJsonObject{{"detail", "Reports are busy"}}));
        // Loads again with nothing changed in the filters, which is what allows the old rows to
        // stay. The wait ends when the load has finished, so the phase can be read at once.
        norvane::test::await(screen->load());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->rowsInView().first().value("sale_code").toString(), QStringLiteral("SL-1"));
        QVERIFY(screen->findChild<ResizableDataTable *>("reportTable")->isVisible());
        QVERIFY(screen->findChild<QWidget *>("loadedStateStale")->isVisible());
        QCOMPARE(labelText(screen, "loadedStateStaleMessage"), QStringLiteral("Reports are busy"));
        // The notice above the rows replaces the large error block; the two must not show
        // together.
        QVERIFY(!norvane::test::showsText(screen, QStringLiteral("Couldn't load report")));
        QCOMPARE(labelText(screen, "reportSummaryStale"),
                 QStringLiteral("Not current: the last load failed"));
        // The old figure stays readable because its rows are still on show, but the mark beside it
        // and the disabled export say that it is out of date.
        QCOMPARE(labelText(screen, "reportSummaryCount"), QStringLiteral("1 Sale"));
        QVERIFY(!button(screen, "reportExportExcel")->isEnabled());
        QVERIFY(!screen->rowsAreCurrent());

        // Another sale code, so the new answer can be told from the kept row.
        fx.backend->on("GET", kNetMargin, FakeBackend::json(200, QJsonArray{marginRow(1, "SL-5")}));
        fx.backend->hold("GET", kNetMargin);
        norvane::test::click(screen, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(fx.backend->waitForHeld("GET", kNetMargin, 1));
        // Checked while the reply is held: the retry may not swap the kept rows for a loading
        // view.
        QVERIFY(screen->findChild<ResizableDataTable *>("reportTable")->isVisible());
        fx.backend->release("GET", kNetMargin);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->rowsInView().first().value("sale_code").toString(), QStringLiteral("SL-5"));
        QVERIFY(!screen->findChild<QWidget *>("loadedStateStale")->isVisible());
        // The mark's text is emptied once the rows are current, so the text is checked here and
        // not the visibility.
        QVERIFY(labelText(screen, "reportSummaryStale").isEmpty());
        QVERIFY(button(screen, "reportExportExcel")->isEnabled());

        // Brings the kept-rows state back as the starting point for the filter change that
        // follows.
        fx.backend->on("GET", kNetMargin, FakeBackend::json(500, QJsonObject{}));
        norvane::test::await(screen->load());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        emit screen->findChild<SearchableDropdown *>("reportProduct")->changed(QStringLiteral("7"));
        // The kept rows were loaded without a product, so they do not answer a request for product
        // 7. Table and notice both have to go, or those rows would pass for that product's.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->findChild<ResizableDataTable *>("reportTable")->isVisible());
        QVERIFY(!screen->findChild<QWidget *>("loadedStateStale")->isVisible());
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Couldn't load report")));
    }

    // The workbook holds the rows in view in the order shown: "S.No" empty without sr_no, the
    // codes as text, money as numbers.
    void workbookHoldsTheRowsShown()
    {
        // The key is removed, not set to 0, so the row really has no serial number. Its sale code
        // is all digits, to catch a workbook that turns codes into numbers.
        QJsonObject noSerial = marginRow(0, "12345", {{"client_name", "Rahul K"}});
        noSerial.remove("sr_no");
        auto *screen = openReport(QJsonArray{
            marginRow(1, "SL-1"),
            marginRow(2, "SL-2", {{"client_name", "Rahul"}, {"buy_rate", "1,250.5"}}), noSerial});
        QVERIFY(screen);
        // On screen the missing serial falls back to the row's position, here the third. The
        // workbook leaves the same cell empty, as checked further down.
        QCOMPARE(screen->findChild<ReportRowsModel *>()->index(2, 0).data().toString(), "3");
        // Matches the clients Rahul and Rahul K but not Meera Iyer, so the first row has to be
        // missing from the export.
        screen->findChild<QLineEdit *>("reportSearch")->setText(QStringLiteral("rahul"));
        QCOMPARE(screen->rowsInView().size(), 2);
        norvane::test::click(screen, QStringLiteral("reportExportExcel"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        // The digits in the name differ from run to run, so only their number and the rest of the
        // name are fixed.
        QVERIFY(QRegularExpression("^Net_Margin_On_Product_\\d{13}\\.xlsx$")
                    .match(save.fileName)
                    .hasMatch());
        const auto book = norvane::test::readXlsx(save.bytes);
        QVERIFY(book && book->sheets.size() == 1);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Net Margin On Product"));
        QCOMPARE(sheet.cell(1, 1).display(), QStringLiteral("S.No"));
        // One heading row and two rows in view; nothing, not even a total, follows them.
        QCOMPARE(sheet.lastRow(), 3);
        QCOMPARE(sheet.cell(2, 6).display(), QStringLiteral("Rahul"));
        // The rate came as the text "1,250.5" and has to arrive as a number, or the spreadsheet
        // could not calculate with it.
        QCOMPARE(sheet.cell(2, 16).number, 1250.5);
        QCOMPARE(sheet.cell(3, 1).type, norvane::test::XlsxCell::Type::Empty);
        QVERIFY(sheet.cell(3, 2).type != norvane::test::XlsxCell::Type::Number); // "12345" as text
        QCOMPARE(sheet.cell(3, 2).display(), QStringLiteral("12345"));
        // As a number this product code would lose its leading zeros and read 731.
        QCOMPARE(sheet.cell(3, 9).display(), QStringLiteral("00731"));
    }

    // Pulling the page down past its top loads again.
    void pullingDownReloads()
    {
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1")});
        QVERIFY(screen);
        QWidget *page = screen->findChild<QScrollArea *>("reportScroll")->viewport();
        // The page is already at its top, so these upward wheel steps cannot scroll it and count
        // as pulling. One notch is 120 units, and three are sent so that the pull adds up to
        // enough.
        for (int i = 0; i < 3; ++i) {
            QWheelEvent wheel(QPointF(10, 10), page->mapToGlobal(QPointF(10, 10)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QCoreApplication::sendEvent(page, &wheel);
        }
        // The second request is the reload; the first was the opening.
        QVERIFY(fx.backend->waitForRequests("GET", kNetMargin, 2));
    }

    // Below 720 px the rows are cards; the associate line needs a name.
    void narrowShowsCards()
    {
        // The width is one pixel under the limit. The second row has an associate code but no
        // name, and the code alone must not bring up the associate line.
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-1"),
                                             marginRow(2, "SL-2", {{"ba_name", ""}})},
                                  QSize(719, 900));
        QVERIFY(screen);
        QVERIFY(screen->isNarrow());
        ReportCardList *list = screen->cardList();
        QVERIFY(list->isVisible());
        QCOMPARE(list->count(), 2);
        const ReportCard first = list->card(0);
        QCOMPARE(first.code, QStringLiteral("SL-1"));
        QCOMPARE(first.lines.size(), 3);
        QCOMPARE(first.lines.last().text, QStringLiteral("Associate: Kiran Shah (BA-0042)"));
        QCOMPARE(list->card(1).lines.size(), 2);
        QCOMPARE(first.figures.size(), 3);
        QCOMPARE(first.figures.last().caption, QStringLiteral("P&L"));
        // The card without the associate line is shorter by it.
        QVERIFY(list->cardRect(1).height() < list->cardRect(0).height());
        // The bottom of a QRect is its last pixel, so 1 is added to get past it, and 12 is the gap
        // between cards. A card from 0 to 99 puts the next one at 112.
        QCOMPARE(list->cardRect(1).top(), list->cardRect(0).bottom() + 1 + 12);
        QVERIFY(!screen->findChild<QWidget *>("reportTable")->isVisible());
    }

    // Every row is in one list of cards inside the page's scrolling, with no "Show N more":
    // its height holds them all, only the cards in sight are drawn, and scrolled to the end
    // the last row's card is drawn. A new search starts the list again from its first card.
    void narrowCardsAreOneList()
    {
        // Enough rows that making widgets for each card, or painting them all, would break the
        // limits below.
        QJsonArray rows;
        for (int i = 1; i <= 3000; ++i)
            rows.append(marginRow(i, QStringLiteral("SL-%1").arg(i)));
        auto *screen = openReport(rows, QSize(719, 900));
        QVERIFY(screen && screen->isNarrow());
        QVERIFY(!screen->findChild<QWidget *>("reportMoreCards"));
        ReportCardList *list = screen->cardList();
        QCOMPARE(list->count(), 3000);
        // The list is exactly as tall as its cards, leaving the scrolling to the page around it.
        QCOMPARE(list->height(), list->cardRect(2999).bottom() + 1);
        // Far fewer widgets than rows, so the cards have to be painted by the list and cannot be
        // child widgets.
        QVERIFY(screen->findChildren<QWidget *>().size() < 400);
        QTRY_VERIFY(list->paintedRange().second > 0);
        QCOMPARE(list->paintedRange().first, 0);
        // The second number is the index after the last painted card, so this allows at most 14 of
        // the 3000.
        QVERIFY2(list->paintedRange().second < 15, "cards out of sight were drawn");
        QScrollBar *bar = screen->findChild<QScrollArea *>("reportScroll")->verticalScrollBar();
        // The page takes on the list's height a little later. Scrolling before that would stop at
        // an old, smaller maximum and never reach the last card.
        QTRY_VERIFY(bar->maximum() > list->height() - 1000);
        bar->setValue(bar->maximum());
        // The range's end is exclusive, so 3000 means that the card with index 2999 was painted.
        QTRY_COMPARE(list->paintedRange().second, 3000);
        QVERIFY(list->paintedRange().first > 2985);
        QCOMPARE(list->card(2999).code, QStringLiteral("SL-3000"));
        screen->findChild<QLineEdit *>("reportSearch")->setText("SL-25");
        // The text is found in SL-25, in SL-250 to SL-259 and in SL-2500 to SL-2599: 1 + 10 + 100
        // = 111.
        QTRY_COMPARE(list->count(), 111);
        QCOMPARE(list->card(0).code, QStringLiteral("SL-25"));
    }

    // The code's copy icon on a card copies the code.
    void cardCopiesItsCode()
    {
        auto *screen = openReport(QJsonArray{marginRow(1, "SL-77")}, QSize(700, 900));
        QVERIFY(screen);
        ReportCardList *list = screen->cardList();
        // Emptied first, so text left by an earlier test cannot pass for the copied code.
        QGuiApplication::clipboard()->clear();
        const QRect copy = list->codeCopyRect(0);
        // An empty rectangle would mean that the card has no icon, and the click below would then
        // hit some other spot.
        QVERIFY(!copy.isEmpty() && list->cardRect(0).contains(copy));
        QTest::mouseClick(list, Qt::LeftButton, {}, copy.center());
        // Polled, so the copy does not have to be finished when the click returns.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("SL-77"));
    }
};

NORVANE_TEST(TstNetMarginReport)

#include "tst_net_margin_report.moc"
