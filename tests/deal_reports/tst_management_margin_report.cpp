/*
 * Drives the management margin screen against a fake backend and reads back what its table, tiles,
 * cards and saved workbook say. Rows are built as JSON, served through the shared fixture, and the
 * opened screen is then found again by object names, so renaming a widget breaks these tests. The
 * filter test alone skips the screen and calls the static row selection directly. Tests that need
 * a second screen tear the fixture down before opening again, and the clean-up slot does so after
 * each test.
 */
#include "support/fake_file_saver.h"
#include "support/loaded_state_phases.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"
#include "tst_deal_reports_support.h"

#include "core/widgets/copy_cell_delegate.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/loaded_state.h"
#include "features/deal_reports/frame/report_card_list.h"
#include "features/deal_reports/frame/report_cell_delegate.h"
#include "features/deal_reports/frame/report_rows_model.h"
#include "features/deal_reports/management_margin/management_margin_report_screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace deal_reports_test;
using norvane::test::fakeFileSaver;
using Screen = ManagementMarginReportScreen;

namespace {

const QString kManagement = QStringLiteral("/api/crm/reports/management-margin/");

// A full row whose values can be replaced through the last argument. The margin is a JSON value,
// not a number, so a test can pass null for a deal without a margin, which is a different case
// from a margin of 0.
QJsonObject marginRow(const QString &code, const QJsonValue &margin, const QString &date,
                      const QJsonObject &more = {})
{
    return withKeys(QJsonObject{{"sale_code", code},
                                {"buy_code", "BUY-" + code},
                                {"product", "ORBIT"},
                                {"product_id", 7},
                                {"sales_person", "Asha Rao"},
                                {"sales_person_id", 3},
                                {"sale_date", date},
                                {"quantity", 10},
                                {"buy_price", 40},
                                {"margin", margin}},
                    more);
}

} // namespace

// The management margin report: its filters over the loaded rows (whole India days), the
// tiles, the sort, failures and the workbook's totals.
class TstManagementMarginReport : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // Sets up the fixture, registers the reply before the screen opens so the first load finds it,
    // then waits for the load to settle. A failed or empty load also counts as settled, so the
    // same helper serves the failure tests. The result is null when the screen does not open or
    // the wait runs out, so check it before use.
    Screen *openReport(const QJsonValue &reply, int status = 200, QSize size = QSize(1400, 900))
    {
        fx.setUp(size);
        fx.backend->on("GET", kManagement, FakeBackend::json(status, reply));
        auto *screen = fx.openReport<Screen>(deal_reports_routes::managementMargin());
        if (!screen)
            return nullptr;
        auto *state = screen->findChild<LoadedStateView *>();
        return QTest::qWaitFor([&] {
                   return state->phase() != LoadedStateView::Phase::Loading &&
                          state->phase() != LoadedStateView::Phase::Idle;
               })
                   ? screen
                   : nullptr;
    }

private slots:
    // Qt Test runs this after each test and each data row, also when a check has ended the test
    // early. The filter rows never set the fixture up, so tearing down must also work on an unused
    // fixture.
    void cleanup() { fx.tearDown(); }

    // Which rows a filter keeps: a period takes whole India days at both ends; a zero margin
    // is a profit; a missing margin is neither.
    void filters_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("kept");
        const QDate d3(2026, 4, 3);
        // With no limits even the row with the unreadable date stays, sorted last under newest
        // first.
        QTest::newRow("no filter") << QDate() << QDate() << 0
                                   << QStringList{"S4", "S3", "S2", "S1", "S0"};
        // S3 at 10:00 on the last day is kept, so the end is the whole day and not its midnight.
        // S4 falls on 4 April in India and drops out. S0 has no readable date, so a period with
        // either end set leaves it out.
        QTest::newRow("to includes 10:00 of its day") << QDate() << d3 << 0
                                                      << QStringList{"S3", "S2", "S1"};
        QTest::newRow("from the day, late evening UTC is the next day")
            << QDate(2026, 4, 4) << QDate() << 0 << QStringList{"S4"};
        // Ends given the wrong way round keep nothing; they are not swapped.
        QTest::newRow("from after to") << QDate(2026, 4, 5) << d3 << 0 << QStringList{};
        // S0 has a null margin and is in neither this list nor the loss list, so profit and loss
        // together need not add up to all deals.
        QTest::newRow("profit keeps zero") << QDate() << QDate() << 1
                                           << QStringList{"S4", "S3", "S1"};
        QTest::newRow("loss") << QDate() << QDate() << 2 << QStringList{"S2"};
    }
    void filters()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, kind);
        QFETCH(QStringList, kept);
        // The rows go in oldest first with the undated one at the front, the reverse of the
        // expected order, so a selection that forgot to sort would fail the first data row.
        const QList<QJsonObject> rows{
            marginRow("S0", QJsonValue(), "bad date"),
            marginRow("S1", 100, "2026-04-01"),
            marginRow("S2", -50, "2026-04-02T09:00:00+05:30"),
            marginRow("S3", 0, "2026-04-03T10:00:00+05:30"),
            marginRow("S4", 25, "2026-04-03T20:00:00Z")}; // 4 April in India
        Screen::Filters f;
        f.from = from;
        f.to = to;
        // The data column holds a plain int, so the data rows depend on the enum's numeric values:
        // 0 keeps every margin, 1 profits, 2 losses.
        f.kind = Screen::MarginKind(kind);
        QStringList codes;
        // Column 1 is the date and false asks for descending order. The selection takes all its
        // input as arguments, so no screen or backend is needed here.
        for (const QJsonObject &r : Screen::rowsInView(rows, f, 1, false))
            codes << r.value("sale_code").toString();
        QCOMPARE(codes, kept);
    }

    // Tiles over the rows in view; a row without margin counts only as a deal.
    void tilesAndBadges()
    {
        auto *screen = openReport(QJsonObject{
            {"rows", QJsonArray{marginRow("S1", 100, "2026-04-01"),
                                marginRow("S2", -40, "2026-04-02", {{"quantity", 30}}),
                                marginRow("S3", 0, "2026-04-03"),
                                marginRow("S4", QJsonValue(), "2026-04-04")}}});
        QVERIFY(screen);
        // S4 has no margin, so its quantity of 10 stays out too: the margin is 100 - 40 + 0 = 60,
        // the quantity 10 + 30 + 10 = 50, and 60 / 50 gives 1.2 per share. Counting S4's quantity
        // would give 1.0.
        const Screen::Tiles t = Screen::tilesOf(screen->shownRows());
        QCOMPARE(t.deals, 4);
        QCOMPARE(t.withoutMargin, 1);
        QCOMPARE(t.totalMargin, 60.0);
        QCOMPARE(t.totalQty, 50.0);
        QCOMPARE(t.marginPerShare, 1.2);
        QCOMPARE(t.lossDeals, 1);
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("1 without buy link")));
        auto *model = screen->findChild<ReportRowsModel *>();
        // Newest first by default; the zero margin is a grey (tone 0) badge.
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("S4"));
        // A missing margin has no tone at all, while the zero margin below has tone 0. An empty
        // variant also turns into 0 as an int, so the two can be told apart only by asking whether
        // the value is valid.
        QVERIFY(!model->index(0, 8).data(report_cells::ToneRole).isValid());
        QCOMPARE(model->index(1, 8).data(report_cells::ToneRole).toInt(), 0);
        screen->sortBy(8); // margin ascending: missing first, then losses
        QCOMPARE(model->index(0, 3).data().toString(), QStringLiteral("S4"));
        QCOMPARE(model->index(1, 3).data().toString(), QStringLiteral("S2"));
        Screen::Filters f;
        // The reversed period is a quick way to empty the view while four rows stay loaded. The
        // text must then speak of the filters, not of a report without deals.
        f.from = QDate(2026, 4, 5);
        f.to = QDate(2026, 4, 3);
        screen->setFilters(f);
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("No deals match these filters")));
        QVERIFY(!screen->findChild<QPushButton *>("marginExport")->isEnabled());
    }

    // A blank code reads as a grey "-" in the table, with no copy icon, as on the cards.
    void blankCodesReadAsGreyDash()
    {
        // The two dates fix the order: S1 is newer and becomes row 0 with a blank buy code, S2
        // becomes row 1 with a blank sale code. Two spaces must count as blank just like the empty
        // string.
        auto *screen = openReport(QJsonObject{
            {"rows", QJsonArray{marginRow("S1", 100, "2026-04-02", {{"buy_code", ""}}),
                                marginRow("S2", 5, "2026-04-01", {{"sale_code", "  "}})}}});
        QVERIFY(screen);
        auto *model = screen->findChild<ReportRowsModel *>();
        auto *view = screen->findChild<QWidget *>("marginTable")->findChild<QTableView *>();
        QVERIFY(view);
        // The picture is taken from the painted viewport, so the table has to be on show before it
        // is grabbed.
        QTRY_VERIFY(view->isVisible());
        const QImage shot = view->viewport()->grab().toImage();
        const QColor faint = report_look::color(report_look::faint);
        // Column 2 holds the buy code and column 3 the sale code, so these pairs are the two blank
        // cells.
        for (const auto &[row, column] : {std::pair{0, 2}, std::pair{1, 3}}) {
            const QModelIndex cell = model->index(row, column);
            QCOMPARE(cell.data().toString(), QStringLiteral("-"));
            QVERIFY(!cell.data(copy_cell::ValueRole).isValid());
            QCOMPARE(cell.data(Qt::ForegroundRole).value<QColor>(), faint);
            // Drawn: something in the cell, nothing darker than the grey of the dash.
            const QRect r = view->visualRect(cell).adjusted(1, 1, -2, -2);
            // Starts at the lightest grey, so the scan below can only go down to the darkest pixel
            // it meets in the cell.
            int darkest = 255;
            QColor ink;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    // The cell's rectangle is in logical pixels but the grabbed image is in device
                    // pixels. At a ratio of 2, x = 50 has to be read at 100; without the factor
                    // the scan would look at another part of the table.
                    const QColor c = shot.pixelColor(x * shot.devicePixelRatio(),
                                                     y * shot.devicePixelRatio());
                    if (qGray(c.rgb()) < darkest) {
                        darkest = qGray(c.rgb());
                        ink = c;
                    }
                }
            // The upper limit proves that something was drawn, since a bare light cell stays above
            // it. The lower limit, with 12 levels of slack for rendering, fails when text darker
            // than the dash's grey appears. The message names the cell and the darkest colour
            // found.
            QVERIFY2(darkest < 225 && darkest >= qGray(faint.rgb()) - 12,
                     qPrintable(QStringLiteral("%1,%2: %3").arg(row).arg(column).arg(ink.name())));
        }
        // The codes present keep their copy value.
        QCOMPARE(model->index(0, 3).data(copy_cell::ValueRole).toString(), QStringLiteral("S1"));
        QCOMPARE(model->index(1, 2).data(copy_cell::ValueRole).toString(), QStringLiteral("BUY-S2"));
    }

    // Below 900 px every row in view is a card, all in one list (none dropped after the first
    // two hundred): the margin badge in its tone, the codes with their copy icons, the cost note.
    void narrowCardsHoldEveryRow()
    {
        QJsonArray rows;
        // S1 is the only loss and the only row with a cost source, S2 the only zero, and the rest
        // are profits of 12, so one load covers each badge colour and the note.
        for (int i = 1; i <= 260; ++i)
            rows.append(marginRow(QStringLiteral("S%1").arg(i), i == 1 ? -5 : i == 2 ? 0 : 12,
                                  QStringLiteral("2026-04-01"),
                                  i == 1 ? QJsonObject{{"cost_source", "BUY_DEFAULT"}} : QJsonObject{}));
        // One pixel under the limit of 900, so an off-by-one in the width check would show the
        // table instead.
        auto *screen = openReport(QJsonObject{{"rows", rows}}, 200, QSize(899, 900));
        QVERIFY(screen);
        ReportCardList *list = screen->cardList();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->count(), 260);
        // The rows share one date, so the test does not rely on their order and looks the two
        // cards up by sale code. The -1 stays when a code is not found and fails the check after
        // the loop.
        qsizetype loss = -1, zero = -1;
        for (qsizetype i = 0; i < list->count(); ++i) {
            const QString code = list->card(i).figures.at(1).value;
            if (code == u"S1")
                loss = i;
            if (code == u"S2")
                zero = i;
        }
        QVERIFY(loss >= 0 && zero >= 0);
        const ReportCard lossCard = list->card(loss);
        QCOMPARE(lossCard.badgeColour, report_look::loss);
        QCOMPARE(list->card(zero).badgeColour, report_look::muted);
        // The card's figures start with the buy code and then the sale code; the lookup above and
        // the click below count on that order.
        QCOMPARE(lossCard.figures.at(0).copy, QStringLiteral("BUY-S1"));
        QCOMPARE(lossCard.figuresBelow.at(2).value, QStringLiteral("10"));
        // The tail holds the cost note, which S1 gets from its cost source. The zero card has
        // none, so its tail is empty.
        QCOMPARE(lossCard.tail.size(), 1);
        QVERIFY(list->card(zero).tail.isEmpty());
        // The sale code's copy icon copies it.
        QGuiApplication::clipboard()->clear();
        // The copy rectangles run parallel to the figures, so index 1 is the sale code's icon, and
        // they are in the list's own coordinates, as the click needs. The copied text is compared
        // with whatever card is first, since the order is not fixed here.
        const QRect copy = list->figureCopyRects(0).at(1);
        QVERIFY(!copy.isEmpty());
        QTest::mouseClick(list, Qt::LeftButton, {}, copy.center());
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), list->card(0).figures.at(1).value);
    }

    void noRowsAndFailures()
    {
        // An object without the rows key is read as a report with no rows, not as a failure.
        auto *screen = openReport(QJsonObject{});
        QVERIFY(screen);
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("No approved deals yet")));
        // The next opening sets the fixture up again, so the old one has to go first. The screen
        // pointer must not be used between here and its new value.
        fx.tearDown();
        // For 403 the screen shows its own sentence and not the server's detail, whereas the 500
        // below puts the server's error after a fixed lead.
        screen = openReport(QJsonObject{{"detail", "not allowed"}}, 403);
        QVERIFY(screen);
        QCOMPARE(screen->findChild<LoadedStateView *>()->message(),
                 QStringLiteral("You do not have access to this report."));
        fx.tearDown();
        screen = openReport(QJsonObject{{"error", "Database busy"}}, 500);
        QVERIFY(screen);
        QCOMPARE(screen->findChild<LoadedStateView *>()->message(),
                 QStringLiteral("Failed to load: Database busy"));
        // The tiles tell no figure beside the failure, never ₹0.00 or 0 deals.
        const auto values = screen->findChildren<FitLabel *>("marginTileValue");
        // The count comes first, because a renamed tile would leave the loop with nothing to check
        // and the test would pass.
        QCOMPARE(values.size(), 5);
        for (const FitLabel *value : values)
            QCOMPARE(value->text(), QStringLiteral("—"));
    }

    // A refresh that fails keeps the rows and tiles under the not-current notice, the export
    // off until Try again brings them back current.
    void failedRefreshKeepsTheRowsNotCurrent()
    {
        const QJsonObject reply{{"rows", QJsonArray{marginRow("S1", 100, "2026-04-01"),
                                                    marginRow("S2", -40, "2026-04-02")}}};
        auto *screen = openReport(reply);
        QVERIFY(screen);
        // Held across the whole failed and repeated load, so the button has to be the same widget
        // throughout and not rebuilt.
        auto *exportButton = screen->findChild<QWidget *>("marginExport");
        QVERIFY(exportButton->isEnabled());
        // The shared helper gets the failing reply, then the good one, the click that refreshes,
        // and the checks to make while the kept rows are not current. The table is looked up by
        // name at each call.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kManagement, screen->findChild<LoadedStateView *>(),
            [screen] { return screen->findChild<QWidget *>("marginTable"); },
            FakeBackend::json(500, QJsonObject{{"error", "Database busy"}}),
            FakeBackend::json(200, reply),
            [screen] { norvane::test::click(screen, QStringLiteral("appBarRefresh")); },
            [screen, exportButton] {
                QCOMPARE(screen->shownRows().size(), 2);
                QVERIFY(screen->findChild<QWidget *>("marginTile")->isVisible());
                QVERIFY(!exportButton->isEnabled());
            });
        QVERIFY(exportButton->isEnabled());
    }

    // A refresh that fails while the filters leave no row on show gets the error block, and the
    // tiles beside it tell no figure (they read ₹0.00 and 0 deals), however the filters then
    // change; Retry brings them back.
    void failedRefreshOverNoShownRowsTellsNoFigure()
    {
        const QJsonObject reply{{"rows", QJsonArray{marginRow("S1", 100, "2026-04-01"),
                                                    marginRow("S2", -40, "2026-04-02")}}};
        auto *screen = openReport(reply);
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        // Reads the tiles afresh at each call, in the order of the child widgets, so one lambda
        // serves before, during and after the failure.
        const auto tiles = [screen] {
            QStringList texts;
            for (const FitLabel *value : screen->findChildren<FitLabel *>("marginTileValue"))
                texts << value->text();
            return texts;
        };
        const QStringList dashes(5, QStringLiteral("—"));
        // Proves that the tiles had figures to begin with; otherwise the later comparison with
        // dashes would say nothing.
        QVERIFY(tiles() != dashes);
        Screen::Filters none;
        none.search = QStringLiteral("no such deal");
        screen->setFilters(none);
        // The two rows are still loaded, only filtered out. That makes the next failure different
        // from the test above, where rows were on show to keep.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Empty);

        fx.backend->on("GET", kManagement,
                       FakeBackend::json(500, QJsonObject{{"error", "Database busy"}}));
        norvane::test::await(screen->load());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(tiles(), dashes);
        // Clearing the search would bring both loaded rows back into view. The failure has to hold
        // all the same, or figures from before the failed refresh would come back unmarked.
        screen->setFilters(Screen::Filters{});
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(tiles(), dashes);

        fx.backend->on("GET", kManagement, FakeBackend::json(200, reply));
        norvane::test::click(screen, QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(tiles().at(1), QStringLiteral("2"));
    }

    // On a machine far from India the table, the card and the workbook show the India day
    // the filter keeps: 20:00 UTC on 3 April is 4 April; a zone-less time is India's own.
    void shownCardAndExportedDatesAreIndiaDays()
    {
        // Lives to the end of the test, so the wide and the narrow screen both run under it. It
        // comes before the first screen, whose dates must be worked out in that zone.
        norvane::test::MachineZone zone;
        // S1 is 20:00 UTC plus 5:30, so 01:30 on 4 April. S2 names no zone and stays on 3 April,
        // where reading it in the machine's zone could move it. S3 has no time and must not shift
        // at all.
        const QJsonArray rows{marginRow("S1", 10, "2026-04-03T20:00:00Z"),
                              marginRow("S2", 20, "2026-04-03T23:30:00"),
                              marginRow("S3", 30, "2026-04-02")};
        const QStringList days{"04-04-2026", "03-04-2026", "02-04-2026"};
        auto *screen = openReport(QJsonObject{{"rows", rows}});
        QVERIFY(screen);
        Screen::Filters f;
        f.from = QDate(2026, 4, 4);
        screen->setFilters(f);
        QCOMPARE(screen->shownRows().size(), 1);
        // Without this the export would hold only the filtered row, and the three dates could not
        // be compared.
        screen->setFilters(Screen::Filters{});
        auto *model = screen->findChild<ReportRowsModel *>();
        QCOMPARE(model->rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(model->index(r, 1).data().toString(), days.at(r));

        norvane::test::click(screen, QStringLiteral("marginExport"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto book = norvane::test::readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        // Day numbers in a workbook count from this date: 4 April 2026 is 46116. A plain number is
        // compared, so a date written as text would fail.
        const QDate excelEpoch(1899, 12, 30);
        // Sheet rows and columns start at 1 and row 1 holds the headings, so model row 0 is sheet
        // row 2; column 2 is the date.
        for (int r = 0; r < 3; ++r)
            QCOMPARE(book->sheets.first().cell(r + 2, 2).number,
                     double(excelEpoch.daysTo(QDate::fromString(days.at(r), "dd-MM-yyyy"))));

        fx.tearDown();
        screen = openReport(QJsonObject{{"rows", rows}}, 200, QSize(899, 900));
        QVERIFY(screen);
        ReportCardList *list = screen->cardList();
        QTRY_COMPARE(list->count(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(list->card(r).lines.at(0).text, days.at(r) + QStringLiteral("  •  Asha Rao"));
    }

    // Money shows two decimals, rounded once to paise: tiles, cells and card badges.
    void moneyShowsTwoDecimals()
    {
        // The sum is 100.005 - 20.456789 = 79.548211, shown as 79.55, and divided by 7 shares it
        // is 11.364, shown as 11.36.
        auto *screen = openReport(QJsonObject{
            {"rows", QJsonArray{marginRow("S1", 100.005, "2026-04-01", {{"quantity", 3}}),
                                marginRow("S2", -20.456789, "2026-04-02", {{"quantity", 4}})}}},
            200, QSize(1400, 900));
        QVERIFY(screen);
        QStringList tiles;
        for (const FitLabel *w : screen->findChildren<FitLabel *>("marginTileValue"))
            tiles << w->text();
        QVERIFY2(tiles.contains(QStringLiteral("₹79.55")), qPrintable(tiles.join(" | ")));
        QVERIFY2(tiles.contains(QStringLiteral("₹11.36")), qPrintable(tiles.join(" | ")));
        auto *model = screen->findChild<ReportRowsModel *>();
        QCOMPARE(model->index(0, 8).data().toString(), QStringLiteral("-₹20.46"));
        // As a double 100.005 lies a little under its decimal value, so plain two-decimal
        // formatting would give 100.00. Half a paisa has to round up here.
        QCOMPARE(model->index(1, 8).data().toString(), QStringLiteral("₹100.01"));
        fx.tearDown();
        screen = openReport(QJsonObject{{"rows", QJsonArray{marginRow("S1", 58.291707, "2026-04-01")}}},
                            200, QSize(899, 900));
        QVERIFY(screen);
        QTRY_COMPARE(screen->cardList()->count(), 1);
        QCOMPARE(screen->cardList()->card(0).badge, QStringLiteral("₹58.29"));
    }

    // The workbook holds the rows shown with a total of Qty and Margin.
    void workbookTotals()
    {
        // S3 has another product, so the filter leaves it out of both the rows and the total's
        // range.
        auto *screen = openReport(QJsonObject{
            {"rows", QJsonArray{marginRow("S1", 100, "2026-04-01"),
                                marginRow("S2", -40.5, "2026-04-02", {{"quantity", 30}}),
                                marginRow("S3", 7, "2026-04-03", {{"product_id", 9}})}}});
        QVERIFY(screen);
        Screen::Filters f;
        f.productId = 7;
        screen->setFilters(f);
        QCOMPARE(screen->shownRows().size(), 2);
        norvane::test::click(screen, QStringLiteral("marginExport"));
        QTRY_COMPARE(fakeFileSaver().saves.size(), 1);
        const auto book = norvane::test::readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Management Margin"));
        QCOMPARE(sheet.rowTexts(1), Screen::excelHeaders());
        QCOMPARE(sheet.cell(4, 1).display(), QStringLiteral("Total"));
        // One heading row and two deals put the total in row 4 and the range at rows 2 to 3; a
        // third exported row would move both. SUBTOTAL with 109 sums visible rows only, so the
        // total follows rows hidden in the spreadsheet.
        QCOMPARE(sheet.cell(4, 8).formula, QStringLiteral("SUBTOTAL(109,H2:H3)"));
        QCOMPARE(sheet.cell(4, 9).formula, QStringLiteral("SUBTOTAL(109,I2:I3)"));
    }
};

// The moc file has to be included after the class, because a Q_OBJECT class declared in a source
// file has no header from which its meta-object code would be built.
NORVANE_TEST(TstManagementMarginReport)

#include "tst_management_margin_report.moc"
