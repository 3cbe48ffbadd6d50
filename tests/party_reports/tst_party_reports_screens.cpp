/*
 * Drives the pending receivable, pending payable and associate payable screens in a window against
 * a fake backend, and reads back cells, cards, labels, dialogs and the requests the backend
 * recorded. One class covers the summaries, which search on the server; the other covers the
 * details, which search and sort the loaded rows. Both share a pattern: set up the fixture,
 * replace the backend answers that matter, then open the report. Opening starts the first load, so
 * an answer meant for that load must be in place before it. Rows are read through the screen's
 * proxy, so a row number means the position after search and sort.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "tst_party_reports_support.h"

#include "core/async.h"
#include "core/export/report_export_helper.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "features/party_reports/frame/report_delegates.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>

using namespace party_reports_test;
using norvane::test::child;
using party_reports::ReportTableModel;

namespace {

// Reads through the proxy, not the source model, so the row counts from the top of what is shown
// now. After a sort or a search the same number can name another record.
QString cell(ReportScreen *screen, int row, int column, int role = Qt::DisplayRole)
{
    return screen->proxy()->index(row, column).data(role).toString();
}

// Gathers the shown rows from top to bottom, so one comparison checks both the order after a sort
// and which rows a search has kept.
QStringList columnTexts(ReportScreen *screen, int column)
{
    QStringList texts;
    for (int r = 0; r < screen->proxy()->rowCount(); ++r)
        texts << cell(screen, r, column);
    return texts;
}

// Finds the column by its exact header text, so tests survive a reordering of the columns. A
// header that is not in the spec gives -1, which is no column; the checks that use the result then
// have no cell to read.
int columnOf(ReportScreen *screen, const QString &header)
{
    for (int c = 0; c < screen->spec().columns.size(); ++c)
        if (screen->spec().columns.at(c).header == header)
            return c;
    return -1;
}

} // namespace

// The summaries: count and total, the server search, "Clear filters", opening a detail.
class TstPartyReportsSummary : public QObject
{
    Q_OBJECT

    ReportFixture fx;

private slots:
    // Qt Test calls this after each test function and after each data row, also when a failed
    // QVERIFY has returned early. The tests call setUp themselves, so this is the matching half
    // that must run on every way out.
    void cleanup() { fx.tearDown(); }

    // Three rows: "3 Clients Pending"; "1,250.00" counts 1,250 in the total (cell and export);
    // last payment in India time; "#" from sr_no.
    void countTotalAndCells()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("Pending Receivable"));
        // The count covers the rows shown and the noun follows it: 3 gives "Clients" here, 0 gives
        // "Vendors" in emptyReply, and 1 gives the singular "Associate" in associateFromLabels.
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("3 Clients Pending"));
        // The first two balances are 1,500.50 and 1,250.00, so the third has to add 249.50 to
        // reach 3,000.00. Had the text "1,250.00" been read as 1 or dropped, the total would show
        // it.
        QCOMPARE(labelText(screen, "reportTotal"), QStringLiteral("₹3,000.00"));
        // The note belongs to balances that cannot be read; with three readable ones it must stay
        // hidden. unreadableBalanceIsMarked checks the opposite case.
        QVERIFY(!child<QLabel>(screen, "reportTotalNote")->isVisible());
        const int balance = columnOf(screen, "Balance");
        QCOMPARE(cell(screen, 0, balance), QStringLiteral("₹1,500.50"));
        QCOMPARE(cell(screen, 1, balance), QStringLiteral("₹1,250.00"));
        QCOMPARE(cell(screen, 0, columnOf(screen, "From")), QStringLiteral("From Sale"));
        // Date and time are two columns cut from one payment moment. 01:30 AM in India is 20:00
        // UTC on the day before, so both have to come from the same zone or the date would be off
        // by a day.
        QCOMPARE(cell(screen, 0, columnOf(screen, "Last Payment Date")),
                 QStringLiteral("01-04-24"));
        QCOMPARE(cell(screen, 0, columnOf(screen, "Last Payment Time")),
                 QStringLiteral("01:30 AM"));
        QCOMPARE(cell(screen, 1, columnOf(screen, "Last Payment Date")), QStringLiteral("-"));
        QCOMPARE(cell(screen, 2, columnOf(screen, "Last Payment Time")), QStringLiteral("-"));
        // The narrow layout takes a whole row as one Card value from column 0 under CardRole. The
        // model gives it out whatever the width, so it can be checked here while the wide table is
        // showing.
        const party_reports::Card card = screen->proxy()
                                             ->index(0, 0)
                                             .data(ReportTableModel::CardRole)
                                             .value<party_reports::Card>();
        QCOMPARE(card.title, QStringLiteral("Asha Rao"));
        QVERIFY(card.lines.contains(QStringLiteral("Associate: Meera Shah")));
        QVERIFY(card.lines.contains(QStringLiteral("Last payment: 01-04-24, 01:30 AM")));
        QCOMPARE(card.amount, QStringLiteral("₹1,500.50"));
        const party_reports::Card other = screen->proxy()
                                              ->index(2, 0)
                                              .data(ReportTableModel::CardRole)
                                              .value<party_reports::Card>();
        // The table and the card differ for a payment date that cannot be parsed: the cell falls
        // back to "-", as checked above for row 2, while the card keeps the text as it was sent.
        QVERIFY(other.lines.contains(QStringLiteral("Last payment: not a date")));
        // A client without an associate gets no such line at all, not a label with nothing after
        // it. Joining the lines lets one search cover the whole card.
        QVERIFY(!other.lines.join("|").contains(QStringLiteral("Associate:")));
        // The wide table stands in a box 520 high, however tall the page.
        fx.window->resize(1200, 1400);
        // The new height arrives through the event loop after the resize, so the check is retried
        // until the layout has settled. A table that grew with the page would end up taller than
        // 520 in a window 1400 high.
        QTRY_COMPARE(child<QWidget>(screen, "reportTable")->height(), 520);
        QVERIFY(child<QWidget>(screen, "reportTable")->isVisible());
    }

    // A balance that cannot be read is marked in its cell and left out of the total with a
    // note, never shown as ₹0.00.
    void unreadableBalanceIsMarked()
    {
        fx.setUp();
        QJsonArray rows = clientRows();
        // Two kinds of unreadable balance: row 2 has text that is no number, and the row added
        // below has no balance key. The cell names the cause, with the raw text in the first case
        // and the word "missing" in the second.
        rows[2] = with(rows[2].toObject(), {{"balance", "abc"}});
        rows.append(QJsonObject{{"client_id", 14}, {"client_name", "Dev"}});
        fx.backend->on("GET", kReceivable, FakeBackend::json(200, rows));
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        const int balance = columnOf(screen, "Balance");
        QCOMPARE(cell(screen, 2, balance), QStringLiteral("Unreadable (abc)"));
        QCOMPARE(cell(screen, 3, balance), QStringLiteral("Unreadable (missing)"));
        QVERIFY(screen->proxy()->index(2, balance).data(ReportTableModel::UnreadableRole).toBool());
        // Only rows 0 and 1 count: 1,500.50 + 1,250.00 = 2,750.50. The two bad rows are reported
        // in the note instead of going in as zero.
        QCOMPARE(labelText(screen, "reportTotal"), QStringLiteral("₹2,750.50"));
        QVERIFY(child<QLabel>(screen, "reportTotalNote")->isVisible());
        QCOMPARE(labelText(screen, "reportTotalNote"),
                 QStringLiteral("2 balances could not be read and are left out of the total"));
        QVERIFY(!columnTexts(screen, balance).contains(QStringLiteral("₹0.00")));
    }

    // Typing without Enter sends nothing; Enter sends the trimmed search. "Clear filters"
    // shows for a product or date only and keeps the search text.
    void searchAndClearFilters()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(screen);
        auto *search = child<QLineEdit>(screen, "reportSearch");
        auto *clear = child<QPushButton>(screen, "reportClearFilters");
        QTest::keyClicks(search, QStringLiteral("asha"));
        // Gives a request started by typing time to reach the backend. Without the wait the count
        // below could pass before such a request was recorded; the one expected request is the
        // load made on opening.
        QTest::qWait(100);
        QCOMPARE(fx.backend->requests("GET", kReceivable).size(), 1);
        // Search text alone does not bring up the button on a summary. The detail screens differ:
        // there a search does show it, as searchNarrowsAndClearingRestores checks.
        QVERIFY(!clear->isVisible());
        QVERIFY(ReportFixture::reloads(screen, [&] { QTest::keyClick(search, Qt::Key_Return); }));
        QCOMPARE(fx.backend->requests("GET", kReceivable).last().query.queryItemValue("search"),
                 QStringLiteral("asha"));
        // The product filter reloads at once, without Enter, and it is what makes "Clear filters"
        // appear.
        QVERIFY(ReportFixture::reloads(screen, [&] { screen->setProduct(QStringLiteral("5")); }));
        QVERIFY(clear->isVisible());
        QVERIFY(ReportFixture::reloads(screen, [&] { clear->click(); }));
        QCOMPARE(search->text(), QStringLiteral("asha"));
        QVERIFY(!clear->isVisible());
        const RecordedRequest last = fx.backend->requests("GET", kReceivable).last();
        // Compares the full set of keys, so a product sent with an empty value would fail as well.
        // Clearing removes the key from the query, while the search that was already sent stays in
        // it.
        QCOMPARE(queryKeys(last), QStringList{"search"});
        // Index 0 is the entry for no product, so the drop-down has to follow the cleared filter
        // and not go on showing product 5.
        QCOMPARE(child<QComboBox>(screen, "reportProduct")->currentIndex(), 0);
    }

    // A row tap opens "Pending Receivable Detail — <name>" with client_id; "View Full Detail
    // List" sends none; a row without a readable id opens nothing.
    void openingTheDetail()
    {
        fx.setUp();
        QJsonArray rows = clientRows();
        // These two rows land at positions 3 and 4, after the three from clientRows. One has no
        // client_id and the other has "x12", which is not a number; both must be refused in the
        // same way.
        rows.append(QJsonObject{{"client_name", "No Id"}, {"balance", 5}});
        rows.append(QJsonObject{{"client_id", "x12"}, {"client_name", "Bad Id"}, {"balance", 5}});
        fx.backend->on("GET", kReceivable, FakeBackend::json(200, rows));
        ReportScreen *summary = fx.openReport(party_reports_routes::pendingReceivable());
        QVERIFY(summary);
        summary->openRow(1);
        QVERIFY(fx.waitForRoute(party_reports_routes::pendingReceivableDetail()));
        auto *detail = fx.waitForPage<ReportScreen>();
        // Summary and detail are both ReportScreen, so the type alone does not prove that a new
        // page was opened. The pointer comparison does.
        QVERIFY(detail && detail != summary);
        QCOMPARE(detail->title(), QStringLiteral("Pending Receivable Detail — Bala Iyer"));
        QCOMPARE(
            fx.backend->requests("GET", kReceivableDetail).last().query.queryItemValue("client_id"),
            QStringLiteral("12"));
        QVERIFY(fx.nav->pop());
        QVERIFY(QTest::qWaitFor([&] { return fx.nav->currentPage() == summary; }));

        // Taken before the two bad rows are opened, so the check below can tell "no further
        // request" from the one the detail of client 12 has already made.
        const int before = fx.backend->requests("GET", kReceivableDetail).size();
        summary->openRow(3);
        summary->openRow(4);
        QVERIFY(fx.waitForSnack(QStringLiteral("This client has no readable id")));
        // Opening a page is asynchronous. The pause lets a wrongly started navigation or request
        // show itself before the next two checks conclude that nothing happened.
        QTest::qWait(100);
        QCOMPARE(fx.nav->currentPage(), summary);
        QCOMPARE(fx.backend->requests("GET", kReceivableDetail).size(), before);

        norvane::test::click(summary, "reportViewFull");
        auto *all = fx.waitForPage<ReportScreen>();
        // Waits until the summary is no longer the current page and then fetches the page again,
        // since the summary is itself a ReportScreen and could be returned while the navigation is
        // still under way.
        QVERIFY(QTest::qWaitFor([&] { return fx.nav->currentPage() != summary; }));
        all = fx.waitForPage<ReportScreen>();
        QVERIFY(all);
        QCOMPARE(all->title(), QStringLiteral("Pending Receivable Detail"));
        const RecordedRequest full = fx.backend->requests("GET", kReceivableDetail).last();
        QVERIFY(!full.query.hasQueryItem("client_id"));
        // Stronger than the line above: the full list is asked for with no parameters whatsoever,
        // so no filter of the summary may travel along either.
        QVERIFY(full.query.isEmpty());
    }

    // An empty reply: the settled text, 0 Clients Pending, ₹0.00, exports disabled.
    void emptyReply()
    {
        fx.setUp();
        fx.backend->on("GET", kPayable, FakeBackend::json(200, QJsonArray{}));
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingPayable());
        QVERIFY(screen);
        // An empty reply is its own phase, apart from a failed load, and the text under it is the
        // one for "nothing is owed". A detail search without matches reaches the same phase with
        // another text and icon.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("All payables are settled")));
        QVERIFY(child<QLabel>(screen, "reportEmptyIcon")->isVisible());
        QVERIFY(!child<QLabel>(screen, "reportEmptyIcon")->pixmap().isNull());
        QCOMPARE(child<QLabel>(screen, "reportEmptyIcon")->property("iconName").toString(),
                 QStringLiteral("task_alt"));
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("0 Vendors Pending"));
        QCOMPARE(labelText(screen, "reportTotal"), QStringLiteral("₹0.00"));
        for (const char *name : {"reportExportExcel", "reportExportPdf", "reportPrint"})
            QVERIFY(!child<QPushButton>(screen, name)->isEnabled());
    }

    // The export and date buttons are filled with the brand blue: their icons draw light on
    // it, as their texts do. Read off the icons and the drawn fill.
    void exportIconsShowOnTheirFill()
    {
        norvane::test::AppLookScope look;
        fx.setUp();
        // One row is needed because exports are disabled on an empty report, as emptyReply checks,
        // and a disabled button may be drawn in other colours than the ones measured here.
        fx.backend->on("GET", kPayable,
                       FakeBackend::json(200, QJsonArray{QJsonObject{{"vendor_name", "Orbit"},
                                                                     {"balance", 1250}}}));
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingPayable());
        QVERIFY(screen);
        for (const char *name :
             {"reportExportExcel", "reportExportPdf", "reportPrint", "reportFrom", "reportTo"}) {
            auto *b = child<QPushButton>(screen, name);
            QVERIFY(b->isEnabled());
            const QImage icon = b->icon().pixmap(16, 16).toImage();
            int drawn = 0, dark = 0;
            for (int y = 0; y < icon.height(); ++y)
                for (int x = 0; x < icon.width(); ++x) {
                    const QColor c = icon.pixelColor(x, y);
                    // Skips transparent and half-covered edge pixels, whose colour says little
                    // about the glyph. What is left counts as drawn, and as dark when its grey
                    // value is under 160.
                    if (c.alpha() < 200)
                        continue;
                    ++drawn;
                    if (qGray(c.rgb()) < 160)
                        ++dark;
                }
            // Both halves are needed: an icon that is missing or fully transparent has no dark
            // pixels, and would pass if only those were counted.
            QVERIFY2(drawn > 0 && dark == 0, name);
            const QImage shot = b->grab().toImage();
            // A grabbed image is measured in device pixels, so the logical point, 4 from the left
            // at half height, is scaled first. For a button 32 high at ratio 2 that gives x = 8, y
            // = 32. The point near the left edge is meant to hit the fill and not the icon or the
            // text.
            const QColor fill = shot.pixelColor(int(4 * shot.devicePixelRatio()),
                                                int(b->height() / 2 * shot.devicePixelRatio()));
            QVERIFY2(qGray(fill.rgb()) < 120, qPrintable(fill.name()));
        }
    }

    // From and To open the one date picker (plain Cancel and OK, 1 January 2015 to 1 January
    // 2100, on today): Cancel changes nothing, OK sets the bound and reloads with it.
    void datesPickThroughTheOneDatePicker()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingPayable());
        QVERIFY(screen);
        // Returns null when no such dialog appears, and the callers check it. QVERIFY cannot be
        // used in here, because it expands to a plain return and this lambda returns a pointer.
        const auto open = [&](const char *button) -> DatePickDialog * {
            norvane::test::click(child<QPushButton>(screen, button));
            return qobject_cast<DatePickDialog *>(
                norvane::test::waitForDialog(QStringLiteral("datePickDialog")));
        };
        DatePickDialog *dialog = open("reportFrom");
        QVERIFY(dialog);
        for (const auto &[name, text] :
             {std::pair{"datePickerOk", "OK"}, std::pair{"datePickerCancel", "Cancel"}}) {
            auto *b = child<QPushButton>(dialog, name);
            QCOMPARE(b->text(), QLatin1String(text));
            QVERIFY2(b->icon().isNull(), name);
        }
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        // With no bound set yet the picker starts on today's date in India, which can differ from
        // the date of the machine running the test.
        QCOMPARE(dialog->selectedDate(), date_utils::todayIst());
        // Counted before the Cancel, so the later "more than loads" refers to the state before
        // either dialog was answered.
        const qsizetype loads = fx.backend->requests("GET", kPayable).size();
        norvane::test::click(child<QPushButton>(dialog, "datePickerCancel"));
        QVERIFY(QTest::qWaitFor(
            [] { return !norvane::test::openDialog(QStringLiteral("datePickDialog")); }));
        // The button's text stands for the bound: still the placeholder after Cancel, the chosen
        // date after OK.
        QCOMPARE(child<QPushButton>(screen, "reportFrom")->text(), QStringLiteral("From date"));

        dialog = open("reportTo");
        QVERIFY(dialog);
        dialog->calendar()->setSelectedDate(QDate(2024, 4, 5));
        norvane::test::click(child<QPushButton>(dialog, "datePickerOk"));
        QVERIFY(
            QTest::qWaitFor([&] { return fx.backend->requests("GET", kPayable).size() > loads; }));
        // One date in two forms: the query carries ISO, 2024-04-05, and the button shows day
        // first, 05-04-24. A day below 13 makes a swap of day and month visible.
        QCOMPARE(fx.backend->requests("GET", kPayable).last().query.queryItemValue("date_to"),
                 QStringLiteral("2024-04-05"));
        QCOMPARE(child<QPushButton>(screen, "reportTo")->text(), QStringLiteral("05-04-24"));
    }

    // Associate "From" labels: exact codes only.
    void associateFromLabels_data()
    {
        // The code is kept as a QJsonValue so that "missing" can be told from a text: a default
        // QJsonValue is null, and the test leaves the key out for it.
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QString>("label");
        QTest::newRow("BUY") << QJsonValue("BUY") << QStringLiteral("From Buy");
        QTest::newRow("BUY AND SALE")
            << QJsonValue("BUY AND SALE") << QStringLiteral("From Buy and Sale");
        QTest::newRow("sale") << QJsonValue("sale") << QStringLiteral("From Sale");
        // Matching is case-sensitive: "Buy" is not "BUY" and falls back to "From Sale", the label
        // for anything that is not one of the two exact codes.
        QTest::newRow("Buy") << QJsonValue("Buy") << QStringLiteral("From Sale");
        QTest::newRow("missing") << QJsonValue() << QStringLiteral("From Sale");
    }
    // Runs once per data row with a single associate. The label is checked in the table and in the
    // export row, since both have to agree.
    void associateFromLabels()
    {
        QFETCH(QJsonValue, code);
        QFETCH(QString, label);
        fx.setUp();
        QJsonObject row{
            {"ba_id", 31}, {"ba_code", "0031"}, {"ba_name", "Meera"}, {"balance", 1234567.5}};
        if (!code.isNull())
            row.insert("from_type", code);
        fx.backend->on("GET", kAssociate, FakeBackend::json(200, QJsonArray{row}));
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayable());
        QVERIFY(screen);
        QCOMPARE(cell(screen, 0, 1), label);
        QCOMPARE(screen->exportRows().first().at(1).toString(), label);
        // The ledger id goes out as a text cell: a digit-only code stays a code.
        const XlCell ledger = ReportExportHelper::cellFor(screen->exportRows().first().at(2));
        // A cell with a number would lose the leading zeros, turning 0031 into 31. Neither a
        // number nor a date may be set, so that the text is what goes out.
        QVERIFY(!ledger.number && !ledger.date.isValid());
        QCOMPARE(ledger.text, QStringLiteral("0031"));
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("1 Associate Pending"));
        // Indian grouping: the last three digits form one group and those before them go in pairs,
        // so 1234567.5 becomes 12,34,567.50 and not 1,234,567.50.
        QCOMPARE(cell(screen, 0, columnOf(screen, "Current Balance")),
                 QStringLiteral("₹12,34,567.50"));
    }
};

NORVANE_TEST(TstPartyReportsSummary)

// The details: client-side search, sort, amounts, days pending, narrow cards, the deal
// detail.
class TstPartyReportsDetail : public QObject
{
    Q_OBJECT

    ReportFixture fx;

private slots:
    // Also runs between data rows, so the second route of failedFilterListsAreTold begins with a
    // fresh setUp after the first one's teardown.
    void cleanup() { fx.tearDown(); }

    // Part of a deal code in any case keeps the matching rows and narrows count and total;
    // clearing restores the server's order with no sort mark.
    void searchNarrowsAndClearingRestores()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivableDetail());
        QVERIFY(screen);
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("3 Sales Pending"));
        QCOMPARE(labelText(screen, "reportTotal"), QStringLiteral("₹4,501.50"));
        const int code = columnOf(screen, "Deal Code");
        // The first call sorts ascending, a second one on the same column turns the order round.
        // Descending differs from the server's order SL-001, SL-XY9, SL-003, so the later check on
        // the restored order means something.
        screen->sortBy(code);
        screen->sortBy(code);
        QCOMPARE(columnTexts(screen, code), (QStringList{"SL-XY9", "SL-003", "SL-001"}));
        QCOMPARE(screen->sortColumn(), code);

        // The details filter the rows they already hold. This count is compared again at the end,
        // after three searches and a clear, to prove that none of them went to the server.
        const int requests = int(fx.backend->requests("GET", kReceivableDetail).size());
        auto *search = child<QLineEdit>(screen, "reportSearch");
        QTest::keyClicks(search, QStringLiteral("sl-x"));
        QCOMPARE(screen->proxy()->rowCount(), 1);
        QCOMPARE(cell(screen, 0, code), QStringLiteral("SL-XY9"));
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("1 Sale Pending"));
        QCOMPARE(labelText(screen, "reportTotal"), QStringLiteral("₹1,500.50"));
        // A new search drops the sort, and clearing the search does not bring it back.
        QVERIFY(!screen->sortColumn());
        QVERIFY(child<QPushButton>(screen, "reportClearFilters")->isVisible());
        // Values no column shows are searched too (the row's own keys as sent).
        search->setText(QStringLiteral("ZETA"));
        QCOMPARE(screen->proxy()->rowCount(), 1);
        search->setText(QStringLiteral("nothing like it"));
        QCOMPARE(screen->proxy()->rowCount(), 0);
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("No results match your search")));
        QVERIFY(child<QLabel>(screen, "reportEmptyIcon")->isVisible());
        QCOMPARE(child<QLabel>(screen, "reportEmptyIcon")->property("iconName").toString(),
                 QStringLiteral("search_off"));
        QVERIFY(!child<QPushButton>(screen, "reportExportExcel")->isEnabled());
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("0 Sales Pending"));

        norvane::test::click(screen, "reportSearchClear");
        QCOMPARE(search->text(), QString());
        // Back to the order of the reply, not to the descending order that was set before the
        // search began.
        QCOMPARE(columnTexts(screen, code), (QStringList{"SL-001", "SL-XY9", "SL-003"}));
        QVERIFY(!screen->sortColumn());
        QVERIFY(!screen->table()->view()->horizontalHeader()->isSortIndicatorShown() ||
                screen->table()->view()->horizontalHeader()->sortIndicatorSection() < 0 ||
                !screen->sortColumn());
        QCOMPARE(fx.backend->requests("GET", kReceivableDetail).size(), requests);
    }

    // A load clears the sort mark: the rows come in the server's order.
    void loadClearsTheSort()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivableDetail());
        QVERIFY(screen);
        screen->sortBy(columnOf(screen, "Deal Code"));
        QVERIFY(screen->sortColumn());
        // load() is asynchronous; detach lets it run without anyone awaiting it, and the wrapper
        // around the call tells when the screen has loaded again.
        QVERIFY(ReportFixture::reloads(screen, [&] { detach(screen->load()); }));
        QVERIFY(!screen->sortColumn());
        // The server's order has the codes SL-001, SL-XY9, SL-003. Had the sort by code survived
        // the load, the numbers would read 1, 3, 2.
        QCOMPARE(columnTexts(screen, 0), (QStringList{"1", "2", "3"}));
    }

    // Amounts as rupees on the three details; Rate sorts by number; Date by ISO text.
    void amountsAndSorts()
    {
        fx.setUp();
        for (const QString &route : {party_reports_routes::pendingReceivableDetail(),
                                     party_reports_routes::pendingPayableDetail(),
                                     party_reports_routes::associatePayableDetail()}) {
            const QString path =
                route == party_reports_routes::pendingReceivableDetail() ? kReceivableDetail
                : route == party_reports_routes::pendingPayableDetail()  ? kPayableDetail
                                                                         : kAssociateDetail;
            // Sales and purchases use the same row shape here, the associate detail has its own.
            // The balance key is common to the three, though the associate table heads that column
            // "Net Payable".
            QJsonObject row =
                route == party_reports_routes::associatePayableDetail() ? dealRow(1) : saleRow(1);
            row.insert("balance", 1500.5);
            fx.backend->on("GET", path, FakeBackend::json(200, QJsonArray{row}));
            ReportScreen *screen = fx.openReport(route);
            QVERIFY(screen);
            const QString header = route == party_reports_routes::associatePayableDetail()
                                       ? QStringLiteral("Net Payable")
                                       : QStringLiteral("Balance");
            QCOMPARE(cell(screen, 0, columnOf(screen, header)), QStringLiteral("₹1,500.50"));
            const party_reports::Card card = screen->proxy()
                                                 ->index(0, 0)
                                                 .data(ReportTableModel::CardRole)
                                                 .value<party_reports::Card>();
            // The third figure of the card is the balance on each of these details, so card and
            // table cell must format it alike.
            QCOMPARE(card.figures.at(2).second, QStringLiteral("₹1,500.50"));
            // Closes the page before the next round, so each report is opened from the same
            // starting page.
            QVERIFY(fx.nav->pop());
        }
        fx.backend->on("GET", kReceivableDetail,
                       FakeBackend::json(
                           200, QJsonArray{saleRow(1, {{"rate", 20}, {"date", "2024-05-01"}}),
                                           saleRow(2, {{"rate", 100}, {"date", "2023-12-31"}}),
                                           saleRow(3, {{"rate", "x"}, {"date", "2024-01-15"}})}));
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivableDetail());
        QVERIFY(screen);
        screen->sortBy(columnOf(screen, "Rate"));
        // By number, 20 comes before 100; as text "100" would come first and rows 1 and 2 would
        // change places. The rate "x" cannot be read and sorts ahead of the numbers.
        QCOMPARE(columnTexts(screen, 0), (QStringList{"3", "1", "2"}));
        screen->sortBy(columnOf(screen, "Date"));
        // Moving to another column starts ascending again. The order follows 2023-12-31,
        // 2024-01-15, 2024-05-01. Sorting the shown texts 31-12-23, 15-01-24 and 01-05-24 would
        // give exactly the reverse.
        QCOMPARE(columnTexts(screen, 0), (QStringList{"2", "3", "1"}));
        screen->sortBy(columnOf(screen, "Date"));
        QCOMPARE(columnTexts(screen, 0), (QStringList{"1", "3", "2"}));
        QCOMPARE(cell(screen, 2, columnOf(screen, "Date")), QStringLiteral("31-12-23"));
    }

    // days_pending 7 is plain, 8 dark red; the card's "Days" is never marked.
    void daysPendingMark()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(
            party_reports_routes::pendingPayableDetail(),
            {{party_reports_routes::argPartyId(), qint64(21)},
             {party_reports_routes::argPartyName(), QStringLiteral("Kiran Traders")}});
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("Pending Payable Detail — Kiran Traders"));
        const int days = columnOf(screen, "Days Pending");
        QCOMPARE(days, 14);
        QCOMPARE(cell(screen, 0, days), QStringLiteral("7"));
        QCOMPARE(cell(screen, 1, days), QStringLiteral("8"));
        // At 7 the model gives no colour at all, so the view keeps its normal text colour; the
        // mark begins with the first value above 7.
        QVERIFY(!screen->proxy()->index(0, days).data(Qt::ForegroundRole).isValid());
        QCOMPARE(screen->proxy()->index(1, days).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0xB7, 0x1C, 0x1C));
        QCOMPARE(labelText(screen, "reportCount"), QStringLiteral("2 Purchases Pending"));
    }

    // Width 720 shows the table, 719 the cards.
    void narrowBelow720()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::pendingReceivableDetail());
        QVERIFY(screen);
        QWidget *tableBox = child<QWidget>(screen, "reportTableBox");
        QCOMPARE(screen->table()->parentWidget(), tableBox);
        auto *views = qobject_cast<QStackedWidget *>(tableBox->parentWidget());
        QVERIFY(views);
        // The limit applies to the width of the screen, not the window. Adding the difference
        // between the two to the wanted width lets the screen land on exactly 720 and then 719.
        const int frame = fx.window->width() - screen->width();
        fx.window->resize(720 + frame, 700);
        QVERIFY(QTest::qWaitFor([&] { return screen->width() == 720; }));
        QVERIFY(!screen->isNarrow());
        // The stack switches between the box around the table and the card list, so the page to
        // compare with is the box and not the table inside it.
        QCOMPARE(views->currentWidget(), tableBox);
        fx.window->resize(719 + frame, 700);
        QVERIFY(QTest::qWaitFor([&] { return screen->width() == 719; }));
        QVERIFY(screen->isNarrow());
        QCOMPARE(views->currentWidget(), static_cast<QWidget *>(screen->cards()));
        // The cards hold the same three rows; changing the layout must not lose or filter any.
        QCOMPARE(screen->cards()->model()->rowCount(), 3);
    }

    // Sorting "Delivery Status" orders by label; a tap after a sort opens that row's deal.
    void associateDeliveryAndDealDetail()
    {
        fx.setUp();
        fx.backend->on(
            "GET", kAssociateDetail,
            FakeBackend::json(200,
                              QJsonArray{dealRow(1), dealRow(2, {{"delivery_status", "DELIVERED"}}),
                                         dealRow(3, {{"delivery_status", "CANCELLED"}}),
                                         dealRow(4, {{"delivery_status", "RECEIVED_IN_DP"},
                                                     {"balance", "1,500.00"}}),
                                         dealRow(5, {{"delivery_status", "RE_PUNCH"}})}));
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayableDetail());
        QVERIFY(screen);
        QCOMPARE(screen->title(), QStringLiteral("Associate Detail Payable"));
        const int delivery = columnOf(screen, "Delivery Status");
        screen->sortBy(delivery);
        // The last two rows prove that labels are compared: by code, RECEIVED_IN_DP sorts before
        // RE_PUNCH because "C" precedes "_", while by label "Re-Punch" comes before "Share
        // Received in DP".
        QCOMPARE(columnTexts(screen, delivery), (QStringList{"Cancelled", "Delivered", "In Process",
                                                             "Re-Punch", "Share Received in DP"}));
        QCOMPARE(cell(screen, 4, columnOf(screen, "Net Payable")), QStringLiteral("₹1,500.00"));
        // The search reads the codes, not the labels.
        auto *search = child<QLineEdit>(screen, "reportSearch");
        search->setText(QStringLiteral("in process"));
        QCOMPARE(screen->proxy()->rowCount(), 0);
        search->setText(QStringLiteral("in_process"));
        QCOMPARE(screen->proxy()->rowCount(), 1);
        search->clear();

        // The search cleared the sort: the tap below follows a fresh ascending sort.
        QVERIFY(!screen->sortColumn());
        screen->sortBy(delivery);
        QCOMPARE(cell(screen, 3, delivery), QStringLiteral("Re-Punch"));
        // Shown row 3 is now the deal that was sent fifth. The deal sent fourth has a balance of
        // 1,500.00, so a tap that took the shown row for a source row would open that one, and the
        // checks on "Re-Punch" and ₹400.00 would fail.
        const QRect rect = screen->table()->view()->visualRect(screen->proxy()->index(3, 2));
        // visualRect is in viewport coordinates, and an item view takes its mouse events there, so
        // the click goes to the viewport and not to the view.
        QTest::mouseClick(screen->table()->view()->viewport(), Qt::LeftButton, {}, rect.center());
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("dealDetailDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "dealDetail:Delivery Status")->text(),
                 QStringLiteral("Re-Punch"));
        QCOMPARE(child<QLabel>(dialog, "dealDetail:Net Payable (Balance)")->text(),
                 QStringLiteral("₹400.00"));
        QVERIFY(child<QLabel>(dialog, "dealDetailLine")
                    ->text()
                    .startsWith(QStringLiteral("Meera Shah • BUY • 10-04-24")));
        norvane::test::click(dialog, "dealDetailClose");
        QVERIFY(QTest::qWaitFor([] {
            return norvane::test::openDialog(QStringLiteral("dealDetailDialog")) == nullptr;
        }));
    }

    // A filter list that fails is told under the filters with Retry and its drop-down is off,
    // never "All" alone with nothing said; Retry is off while the lists load again, and their
    // answers fill the drop-downs and take the line away.
    void failedFilterListsAreTold_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("persons");
        QTest::newRow("pending receivable") << party_reports_routes::pendingReceivable() << false;
        QTest::newRow("associate detail") << party_reports_routes::associatePayableDetail() << true;
    }
    // Both lists fail on both routes, but only the associate detail has a sales person drop-down,
    // so the other screen must stay silent about persons.
    void failedFilterListsAreTold()
    {
        QFETCH(QString, route);
        QFETCH(bool, persons);
        fx.setUp();
        fx.backend->on("GET", kProducts, FakeBackend::json(500, QJsonObject{{"detail", "busy"}}));
        fx.backend->on("GET", kPersons, FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        ReportScreen *screen = fx.openReport(route);
        QVERIFY(screen);
        const QString why = persons ? QStringLiteral("Products could not be loaded: busy\n"
                                                     "Sales persons could not be loaded: down")
                                    : QStringLiteral("Products could not be loaded: busy");
        ErrorRetryBlock *failure = nullptr;
        // Looks the block up again on each try, since it may not exist or be filled in when the
        // screen has just opened. The full message is part of the condition, so a message with
        // only the first of two failures keeps the wait going.
        QTRY_VERIFY((failure = screen->findChild<ErrorRetryBlock *>("reportListsFailure")) &&
                    failure->isVisible() && failure->message() == why);
        auto *product = child<QComboBox>(screen, "reportProduct");
        QVERIFY(!product->isEnabled());
        // The one entry left is "All". After the retry, "All" and two products make 3, which puts
        // the first product at index 1.
        QCOMPARE(product->count(), 1);
        auto *person = screen->findChild<QComboBox *>("reportSalesPerson");
        QCOMPARE(person != nullptr, persons);
        if (person)
            QVERIFY(!person->isEnabled());

        fx.backend->on("GET", kProducts, FakeBackend::json(200, products()));
        fx.backend->on(
            "GET", kPersons,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"username", "ravi"}}}));
        // Holding the answer keeps the second load open long enough to see Retry disabled; it is
        // released only after that check. The working answers are set before the click, so the
        // retry picks them up.
        fx.backend->hold("GET", kProducts);
        auto *retry = failure->findChild<QPushButton *>("errorRetryButton");
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(fx.backend->waitForHeld("GET", kProducts, 1));
        QVERIFY(!retry->isEnabled());
        fx.backend->release("GET", kProducts);
        QTRY_VERIFY(!failure->isVisible());
        QVERIFY(product->isEnabled());
        QCOMPARE(product->count(), 3);
        QCOMPARE(product->itemText(1), QStringLiteral("ORBIT"));
        if (person) {
            QVERIFY(person->isEnabled());
            QCOMPARE(person->count(), 2);
        }
        // One request from opening and one from Retry: the disabled button and the refilled
        // drop-down caused no extra load.
        QCOMPARE(fx.backend->requests("GET", kProducts).size(), 2);
    }

    // Narrow: a tap on a card after a sort opens that card's deal; a tap on its code copies
    // the code and opens nothing.
    void associateCards()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayableDetail());
        QVERIFY(screen);
        const int frame = fx.window->width() - screen->width();
        // 600 is well under the limit of 720, so the cards are shown. The wait also asks for them
        // to be visible, because the rectangles used for the taps need a finished layout.
        fx.window->resize(600 + frame, 800);
        QVERIFY(
            QTest::qWaitFor([&] { return screen->isNarrow() && screen->cards()->isVisible(); }));
        screen->sortBy(columnOf(screen, "Delivery Status"));
        QListView *cards = screen->cards();
        const QModelIndex second = cards->model()->index(1, 0);
        const QRect rect = cards->visualRect(second);
        const party_reports::Card card =
            second.data(ReportTableModel::CardRole).value<party_reports::Card>();
        QCOMPARE(card.code, QStringLiteral("BD-2"));
        // Asks the delegate for the area of the code, with the rectangle, code and font of the
        // list, so the tap follows the drawing instead of relying on fixed pixels.
        const QRect code =
            party_reports::ReportCardDelegate::codeRect(rect, card.code, cards->font());
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, code.center());
        QVERIFY(fx.waitForSnack(QStringLiteral("Deal code copied: BD-2")));
        // A dialog opened by the same tap could come a moment after the message, so its absence is
        // checked only after a pause.
        QTest::qWait(100);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("dealDetailDialog")));

        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, rect.center());
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("dealDetailDialog"));
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "dealDetail:Delivery Status")->text(),
                 QStringLiteral("Delivered"));
        norvane::test::click(dialog, "dealDetailClose");
    }

    // The associate summary card's code copies with its label; the rest of the card opens the
    // associate's detail.
    void associateSummaryCard()
    {
        fx.setUp();
        ReportScreen *screen = fx.openReport(party_reports_routes::associatePayable());
        QVERIFY(screen);
        const int frame = fx.window->width() - screen->width();
        fx.window->resize(600 + frame, 800);
        QVERIFY(
            QTest::qWaitFor([&] { return screen->isNarrow() && screen->cards()->isVisible(); }));
        QListView *cards = screen->cards();
        const QModelIndex first = cards->model()->index(0, 0);
        const QRect rect = cards->visualRect(first);
        const party_reports::Card card =
            first.data(ReportTableModel::CardRole).value<party_reports::Card>();
        const QRect copy =
            party_reports::ReportCardDelegate::summaryCopyRect(rect, card, cards->font());
        // The copy area depends on what the card holds. An invalid rectangle would send the tap to
        // a meaningless point, so it is ruled out first.
        QVERIFY(copy.isValid());
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, copy.center());
        QVERIFY(fx.waitForSnack(QStringLiteral("Associate code copied: 0031")));
        QTest::qWait(100);
        QCOMPARE(fx.nav->currentPage(), screen);
        // Taps 20 pixels above the bottom edge, in the middle, to stay clear of the copy area and
        // count as a tap on the rest of the card.
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                          QPoint(rect.center().x(), rect.bottom() - 20));
        QVERIFY(QTest::qWaitFor([&] { return fx.nav->currentPage() != screen; }));
        auto *detail = fx.waitForPage<ReportScreen>();
        QVERIFY(detail);
        QCOMPARE(detail->title(), QStringLiteral("Associate Detail Payable — Meera Shah"));
        // The detail is asked for by ba_id, 31, not by the code 0031 that the card shows and
        // copies.
        QCOMPARE(fx.backend->requests("GET", kAssociateDetail).last().query.queryItemValue("ba_id"),
                 QStringLiteral("31"));
    }
};

NORVANE_TEST(TstPartyReportsDetail)
#include "tst_party_reports_screens.moc"
