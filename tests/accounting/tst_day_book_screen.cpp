/*
 * Drives the day book screen in a test window against a fake backend. The tests open it signed in,
 * change filters, dates or sorting or start an export, then check the query sent, the texts and
 * models shown, and whether the exports are enabled. One fixture object serves them all and is
 * torn down by cleanup() after each run. Its reloads() runs an action and waits for loadFinished,
 * so that checks after it see the new state. The fake file saver and fake printing keep their
 * records between tests, so export tests clear them first.
 */
#include "support/app_look.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_printing.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/compact_filter_bar.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/fit_label.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/accounting/accounting_routes.h"
#include "features/accounting/day_book/day_book_models.h"
#include "features/accounting/day_book/day_book_screen.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <QVariantAnimation>

using namespace day_book;
using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::fakePrinting;
using norvane::test::readXlsx;
using norvane::test::waitUntil;

namespace {

// Used both to register the answers and to pick out the recorded loads, so it has to be the exact
// path the screen asks for.
const QString kDayBookPath = QStringLiteral("/api/crm/reports/day-book/");
// Handed to the screen as today, which fixes what the presets give: this month runs from 1 to 16
// April 2025.
const QDate kToday(2025, 4, 16); // a Wednesday

// The figure line of every kind tile, in the order shown.
QStringList kindFigures(const QWidget *screen)
{
    QStringList out;
    // The pattern asks for capitals after the prefix, so it finds dayBookKindSALES and its like
    // and no other button whose name merely starts the same way.
    for (const QPushButton *chip : screen->findChildren<QPushButton *>(
             QRegularExpression(QStringLiteral("^dayBookKind[A-Z_]+$"))))
        out << chip->findChild<QLabel *>(QStringLiteral("dayBookKindFigure"))->text();
    return out;
}

// Status defaults to APPROVED, the state that counts in the totals; a test voucher becomes a
// reversed one through the last argument. Party and particulars are the same for all.
QJsonObject voucher(const QString &date, const QString &type, const QString &no, double debit,
                    double credit, const QString &status = QStringLiteral("APPROVED"))
{
    return {{"date", date},
            {"vch_type", type},
            {"vch_no", no},
            {"party_name", "Asha Rao"},
            {"party_code", "CL-1"},
            {"debit", debit},
            {"credit", credit},
            {"status", status},
            {"particulars", "Sale of shares"}};
}

// Three vouchers on 3, 1 and 3 April (the third reversed) with the server's figures.
QJsonObject dayBookAnswer()
{
    // The parts have to agree with each other. The two counted vouchers give a debit of 5000 and a
    // credit of 2500.5, the reversed 1000 stands apart, and by_type and by_day repeat the same
    // sums. A change to one row therefore needs the totals and insights changed too. The rows are
    // out of date order on purpose of the grouping checks, which expect 1 April first.
    return {
        {"rows", QJsonArray{voucher("2025-04-03", "Sales", "SV-1", 5000, 0),
                            voucher("2025-04-01", "Receipt", "RV-1", 0, 2500.5),
                            voucher("2025-04-03", "Payment", "PV-1", 1000, 0, "REVERSED")}},
        {"totals", QJsonObject{{"voucher_count", 2},
                               {"total_debit", 5000},
                               {"total_credit", 2500.5},
                               {"cash_in", 2500.5},
                               {"cash_out", 0},
                               {"net_cash", 2500.5},
                               {"reversed_count", 1},
                               {"reversed_amount", 1000}}},
        {"insights",
         QJsonObject{
             {"active_days", 2},
             {"by_type",
              QJsonArray{QJsonObject{{"vch_type", "Sales"}, {"count", 1}, {"amount", 5000}},
                         QJsonObject{{"vch_type", "Receipt"}, {"count", 1}, {"amount", 2500.5}}}},
             {"by_day",
              QJsonArray{
                  QJsonObject{
                      {"date", "2025-04-01"}, {"debit", 0}, {"credit", 2500.5}, {"count", 1}},
                  QJsonObject{
                      {"date", "2025-04-03"}, {"debit", 5000}, {"credit", 0}, {"count", 1}}}}}},
        {"options",
         QJsonObject{
             {"parties",
              QJsonArray{QJsonObject{
                  {"key", "CLIENT:7"}, {"label", "Asha Rao"}, {"code", "CL-1"}, {"count", 2}}}},
             {"people", QJsonArray{QJsonObject{{"id", 3}, {"label", "Ravi"}, {"count", 2}}}},
             {"modes", QJsonArray{QJsonObject{{"value", "NEFT"}, {"count", 1}}}}}}};
}

// Holds what one open screen needs: the fake backend, its answers and the window. It can be set up
// again after tearDown(), which one test does to see a failing first load.
class DayBookFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;
    // Changes the backend's answers before the screen opens.
    std::function<void()> beforeOpen;

    // Registers the answers before the window opens, because the screen loads as soon as it is
    // shown. The callers check the returned screen before using it. An invalid today makes the
    // screen take the day from the app's clock instead of a fixed date.
    DayBookScreen *setUp(const FakeBackend::Response &answer, QSize size = QSize(1280, 800),
                         QDate today = kToday)
    {
        // Fills backend, which is null until then, so it has to come before any answer is
        // registered.
        norvane::test::startSignedIn(backend);
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        // One product and one bank are enough: with the "All" entry each drop-down then counts 2,
        // which the tests wait for.
        backend->on("GET", QStringLiteral("/api/crm/share-sales/products/"),
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "Orbit"}}}));
        backend->on(
            "GET", QStringLiteral("/api/crm/company-banks/"),
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 9}, {"bank_name", "HDFC"}}}));
        backend->on("GET", kDayBookPath, answer);
        // Runs after the usual answers so that it can replace them, and before the window opens so
        // that the very first requests meet the replacements.
        if (beforeOpen)
            beforeOpen();
        open(
            size,
            [today](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                // A route for the tests alone, since it passes a fixed day. The app's own route is
                // registered next to it and is used only by routeOpensTheScreen.
                n.registerRoute(QStringLiteral("/test/day-book"),
                                [today](const QVariantMap &) { return new DayBookScreen(today); });
                registerDayBookRoutes(n);
            },
            QStringLiteral("/home"));
        // The screen is pushed on top of the plain home page, the way a user would come to it.
        return push<DayBookScreen>(QStringLiteral("/test/day-book"));
    }

    // The day book requests the backend has recorded, oldest first, the opening load included. A
    // count of 2 thus means one load since the screen opened.
    QList<RecordedRequest> loads() const { return backend->requests("GET", kDayBookPath); }
    // Needs at least one recorded load, as last() must not be called on an empty list.
    QUrlQuery lastQuery() const { return loads().last().query; }

    // Runs action and waits for the load it starts.
    bool reloads(DayBookScreen *screen, const std::function<void()> &action)
    {
        // The spy has to exist before the action runs: a load can finish inside it, as a refused
        // amount may do without sending anything. The first half of the result catches that case;
        // waiting alone would then sit out the five seconds and fail.
        QSignalSpy done(screen, &DayBookScreen::loadFinished);
        action();
        return !done.isEmpty() || done.wait(5000);
    }

    void tearDown()
    {
        // The window goes first, because its screen uses the backend that the next line destroys.
        close();
        backend.reset();
        // The fixture lives on into the next test, which must not inherit this one's changed
        // answers.
        beforeOpen = nullptr;
    }
};

// True only when all three export buttons are on.
bool exportsEnabled(DayBookScreen *screen)
{
    return child<QPushButton>(screen, "dayBookExcel")->isEnabled() &&
           child<QPushButton>(screen, "dayBookPdf")->isEnabled() &&
           child<QPushButton>(screen, "dayBookPrint")->isEnabled();
}

// Not the opposite of exportsEnabled: if one button differs from the other two, both functions
// return false. A test thus learns that all three are off, not merely that one is.
bool exportsDisabled(DayBookScreen *screen)
{
    return !child<QPushButton>(screen, "dayBookExcel")->isEnabled() &&
           !child<QPushButton>(screen, "dayBookPdf")->isEnabled() &&
           !child<QPushButton>(screen, "dayBookPrint")->isEnabled();
}

} // namespace

class TstDayBookScreen : public QObject
{
    Q_OBJECT

    DayBookFixture fx;

private slots:
    // Qt Test calls this after every test function and every data row, also when a check failed
    // and the test returned early.
    void cleanup() { fx.tearDown(); }

    // Nothing chosen: status=BOOKED and the two dates only; the headline and the register read
    // the answer; rows of 3, 1 and 3 April make two day groups whose headers count what the
    // grand total counts (the reversed voucher listed but left out).
    void opensOnThisMonthAndGroupsByDay()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        QCOMPARE(fx.loads().size(), 1);
        const QUrlQuery q = fx.lastQuery();
        // The exact count matters: an unset filter sent as a blank item would raise it above the
        // status and the two dates.
        QCOMPARE(q.queryItems().size(), 3);
        QCOMPARE(q.queryItemValue("status", QUrl::FullyDecoded), QStringLiteral("BOOKED"));
        QCOMPARE(q.queryItemValue("date_from", QUrl::FullyDecoded), QStringLiteral("2025-04-01"));
        QCOMPARE(q.queryItemValue("date_to", QUrl::FullyDecoded), QStringLiteral("2025-04-16"));
        QVERIFY(!child<QPushButton>(screen, "dayBookClearFilters")->isVisible());

        const QStringList hero = screen->heroTexts();
        // The period and the status label stand at once, while the figures below are polled
        // because they count up after a load.
        QCOMPARE(hero.at(0), QStringLiteral("01 Apr 25  to  16 Apr 25"));
        QCOMPARE(hero.at(2), QStringLiteral("Approved + reversed"));
        QTRY_COMPARE(screen->heroTexts().at(1), QStringLiteral("2 vouchers • 2 active days"));
        QTRY_COMPARE(screen->heroTexts().at(3), QStringLiteral("₹5,000.00"));

        screen->setView(DayBookScreen::RegisterView);
        QCOMPARE(screen->shownContent()->objectName(), QStringLiteral("dayBookRegister"));
        const QList<DayGroup> &groups = screen->registerModel()->groups();
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.at(0).key, QStringLiteral("2025-04-01"));
        QCOMPARE(groups.at(0).rows.size(), 1);
        QCOMPARE(groups.at(1).rows.size(), 2);
        // The header says 1 voucher although the group lists two, and its debit is 5,000, not
        // 6,000: the reversed PV-1 is shown but not counted.
        QCOMPARE(DayBookCardDelegate::headerTexts(groups.at(1)),
                 (QStringList{QStringLiteral("Thursday, 03 Apr 2025"), QStringLiteral("1 vch"),
                              QStringLiteral("Dr ₹5,000.00   Cr ₹0.00")}));
        // The day headers add up to the server's grand total.
        double debit = 0;
        int counted = 0;
        for (const DayGroup &g : groups) {
            debit += g.debit;
            counted += g.counted;
        }
        QCOMPARE(debit, 5000.0);
        QCOMPARE(counted, 2);
        QCOMPARE(child<QLabel>(screen, "dayBookTotalDebit")->text(), QStringLiteral("₹5,000.00"));
        QVERIFY(exportsEnabled(screen));
    }

    // The workbook holds "Day Book" (one line per voucher and a subtotal row) and "Summary".
    void writesTheTwoSheetWorkbook()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        // The saver outlives the test, so earlier files would upset the count below.
        fakeFileSaver().saves.clear();
        QSignalSpy done(screen, &DayBookScreen::exportFinished);
        click(screen, "dayBookExcel");
        QVERIFY(done.wait());
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        QVERIFY(fakeFileSaver().saves.first().fileName.startsWith("day_book_"));
        const auto book = readXlsx(fakeFileSaver().saves.first().bytes);
        QVERIFY(book);
        QCOMPARE(book->sheets.size(), 2);
        const auto &sheet = book->sheets.at(0);
        QCOMPARE(sheet.name, QStringLiteral("Day Book"));
        // Rows and columns count from 1 here. Row 1 holds the headings, rows 2 to 4 the vouchers
        // and row 5 the total; column 10 is the sheet's J and column 11 its K.
        QCOMPARE(sheet.cell(1, 10).text, QStringLiteral("Debit"));
        QCOMPARE(sheet.cell(2, 10).number, 5000.0);
        // The receipt has no debit, and its cell is truly empty rather than a 0.
        QCOMPARE(sheet.cell(3, 10).type, norvane::test::XlsxCell::Type::Empty);
        QCOMPARE(sheet.cell(3, 11).number, 2500.5);
        QCOMPARE(sheet.cell(5, 1).text, QStringLiteral("Total"));
        // Function 109 is the sum that skips hidden rows, so the total follows when the user
        // filters the sheet. J2:J4 spans exactly the three vouchers.
        QCOMPARE(sheet.cell(5, 10).formula, QStringLiteral("SUBTOTAL(109,J2:J4)"));
        const auto &summary = book->sheets.at(1);
        QCOMPARE(summary.name, QStringLiteral("Summary"));
        QCOMPARE(summary.rowTexts(2), (QStringList{"Period", "01 Apr 25  to  16 Apr 25"}));
        QCOMPARE(summary.rowTexts(3), (QStringList{"Status filter", "Approved + reversed"}));
        // No chosen type means no restriction, which the summary spells out as "All".
        QCOMPARE(summary.rowTexts(4), (QStringList{"Voucher types", "All"}));
    }

    // A failed load shows the failure (never "Exception: " or a raw page), hides the rows and
    // the figures and disables the exports until a load for the filters shown succeeds.
    void failedLoadKeepsNothingStale()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        QVERIFY(exportsEnabled(screen));
        fx.backend->on("GET", kDayBookPath,
                       FakeBackend::Response{
                           500, "<html><body>Server Error</body></html>", "text/html", {}, 0});
        // The chip changes the filters, so the rows on screen no longer answer them. That is why
        // this failure clears everything, where a failed refresh of unchanged filters keeps it.
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookKindSALES"); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->state()->message().contains("Exception"));
        QVERIFY(!screen->state()->message().contains("<html"));
        QCOMPARE(screen->state()->failureTitle(), QStringLiteral("Couldn't load the day book"));
        QCOMPARE(screen->tableModel()->rowCount(), 0);
        QCOMPARE(screen->registerModel()->rowCount(), 0);
        QVERIFY(exportsDisabled(screen));
        // A dash rather than ₹0.00, which would read as a real total.
        QCOMPARE(screen->heroTexts().at(3), QStringLiteral("—"));
        // The kind tiles have no figures to tell either.
        QCOMPARE(kindFigures(screen), QStringList(kindFigures(screen).size(), QStringLiteral("—")));
        // With no tiles found the comparison above would match two empty lists, so this makes sure
        // there was something to compare.
        QVERIFY(kindFigures(screen).size() > 1);

        // A JSON refusal shows the server's message.
        fx.backend->on("GET", kDayBookPath,
                       FakeBackend::json(403, QJsonObject{{"detail", "Not allowed here."}}));
        // Another change of filters, so this failure clears the screen as well. Only the message's
        // end is compared, since other words may stand before the server's.
        QVERIFY(fx.reloads(screen, [&] { screen->applyPreset(Preset::Today); }));
        QVERIFY(screen->state()->message().endsWith("Not allowed here."));
        QVERIFY(exportsDisabled(screen));

        fx.backend->on("GET", kDayBookPath, FakeBackend::json(200, dayBookAnswer()));
        // Emits the retry signal directly instead of pressing a button. The load that follows is
        // for the filters last shown, which is what turns the exports back on.
        QVERIFY(fx.reloads(screen, [&] { screen->state()->retryRequested(); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(exportsEnabled(screen));
    }

    // A failed refresh of the filters shown keeps the vouchers and figures under the
    // not-current notice, exports off; Try again recovers. A failed first load shows the
    // failure alone.
    void failedRefreshKeepsTheVouchers()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        // Kept from before the failure, to show below that the refresh left both models as they
        // were.
        const int rows = screen->tableModel()->rowCount();
        const int cards = screen->registerModel()->rowCount();
        QVERIFY(rows > 0);
        QTRY_COMPARE(screen->heroTexts().at(5), QStringLiteral("₹2,500.50")); // counted up
        // Every figure done counting: the screen's own count-up has stopped (near its end two
        // reads a poll apart can agree while a larger figure is still a paisa short).
        QTRY_VERIFY([&] {
            // Only the screen's direct children are looked at, so an animation belonging to a
            // widget deeper inside cannot hold up the wait.
            for (const auto *a :
                 screen->findChildren<QVariantAnimation *>(Qt::FindDirectChildrenOnly))
                if (a->state() == QAbstractAnimation::Running)
                    return false;
            return true;
        }());
        // Taken only once the counting has stopped, because the texts are compared word for word
        // after the failure.
        const QStringList figures = screen->heroTexts();
        const QStringList tiles = kindFigures(screen);
        // Shows that the tiles carry real figures by now; otherwise two equal lists of dashes
        // would satisfy the comparison further down.
        QVERIFY(tiles.contains(QStringLiteral("1 • ₹5,000.00")));
        fx.backend->on("GET", kDayBookPath,
                       FakeBackend::json(500, QJsonObject{{"detail", "Books are down"}}));
        // load() returns a task; detach lets it run without a caller waiting for it, and reloads()
        // waits for the signal instead. No filter changes, so the failure leads to Stale and not
        // to Failed.
        QVERIFY(fx.reloads(screen, [&] { detach(screen->load()); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(screen->state()->content()->isVisible());
        QVERIFY(child<QWidget>(screen, "loadedStateStale")->isVisible());
        QVERIFY(norvane::test::showsText(screen, QStringLiteral("Books are down")));
        QCOMPARE(screen->tableModel()->rowCount(), rows);
        QCOMPARE(screen->registerModel()->rowCount(), cards);
        QCOMPARE(screen->heroTexts(), figures);
        QCOMPARE(kindFigures(screen), tiles);
        // The vouchers are visible but not current, so nothing may be exported from them.
        QVERIFY(exportsDisabled(screen));

        fx.backend->on("GET", kDayBookPath, FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(fx.reloads(screen, [&] { click(screen, "loadedStateStaleRetry"); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen, "loadedStateStale")->isVisible());
        QCOMPARE(fx.loads().size(), 3);
        // Load 0 opened the screen, load 1 failed and load 2 is the retry, which has to ask for
        // the same thing as the one that failed.
        QCOMPARE(fx.loads().at(2).query.query(), fx.loads().at(1).query.query());
        QVERIFY(exportsEnabled(screen));
        // The fixture holds one window and one backend, so the first pair has to go before the
        // screen is opened again. cleanup() later calls this a second time.
        fx.tearDown();

        // A first load has no earlier vouchers to keep, so its failure must not leave the content
        // showing under a notice.
        screen = fx.setUp(FakeBackend::json(500, QJsonObject{{"detail", "Books are down"}}));
        QVERIFY(screen);
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->state()->content()->isVisible());
        // The notice may not have been created at all in this case, so a null result is accepted
        // along with a hidden one.
        auto *notice = norvane::test::findChildWidget(screen, QStringLiteral("loadedStateStale"));
        QVERIFY(!notice || !notice->isVisible());
    }

    // Left open past India's midnight, the presets count from the new day.
    void presetsFollowIndiasDay()
    {
        auto now = QDateTime(QDate(2025, 4, 30), QTime(18, 0), Qt::UTC); // 23:30 in India
        // The clock reads now by reference, so moving the variable later moves the app's time
        // without setting the clock again.
        date_utils::setClockForTesting([&now] { return now; });
        // Declared after now and therefore run before now is destroyed, so the clock never reads a
        // dead variable. It also runs when a check fails and the test returns early.
        const auto restore = qScopeGuard([] { date_utils::setClockForTesting({}); });
        // The invalid date is what makes the screen follow the clock; with kToday the presets
        // would stay on 16 April.
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()), QSize(1280, 800), QDate());
        QVERIFY(screen);
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-04-01"));
        // In UTC it is now 19:00 and still 30 April, so a day taken from UTC would fail here.
        now = now.addSecs(3600); // 00:30 on 1 May in India
        QVERIFY(fx.reloads(screen, [&] { screen->applyPreset(Preset::Today); }));
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-05-01"));
        // On the first of the month this preset starts on the same day as Today; a month kept from
        // when the screen opened would give 1 April.
        QVERIFY(fx.reloads(screen, [&] { screen->applyPreset(Preset::ThisMonth); }));
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-05-01"));
    }

    // The newest request wins: a slow answer for the earlier filters is dropped.
    void newestLoadWins()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        const QByteArray full = QJsonDocument(dayBookAnswer()).toJson(QJsonDocument::Compact);
        // Only a request for SALES alone gets the three vouchers; SALES,RECEIPT gets none. If the
        // older answer won, the table would therefore show rows.
        fx.backend->onHandler("GET", kDayBookPath, [full](const RecordedRequest &r) {
            if (r.query.queryItemValue("vch_type", QUrl::FullyDecoded) == "SALES")
                return FakeBackend::Response{200, full, "application/json", {}, 0};
            return FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}});
        });
        // Holds back the first request alone. The later one names two types, does not match and is
        // answered straight away.
        fx.backend->hold("GET", kDayBookPath, [](const RecordedRequest &r) {
            return r.query.queryItemValue("vch_type", QUrl::FullyDecoded) == "SALES";
        });
        click(screen, "dayBookKindSALES");
        // The first request has to have reached the backend before the second click, or there
        // would be no slow answer to drop.
        QVERIFY(fx.backend->waitForHeld("GET", kDayBookPath, 1));
        // While a load is running the rows may not match the filters any more, so the exports are
        // off already.
        QVERIFY(exportsDisabled(screen));
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookKindRECEIPT"); }));
        QCOMPARE(fx.lastQuery().queryItemValue("vch_type", QUrl::FullyDecoded),
                 QStringLiteral("SALES,RECEIPT"));
        // Now the older answer arrives, after the newer one has been shown.
        fx.backend->releaseAll();
        // Three replies in all: the opening load, the held one and the newest.
        QVERIFY(fx.backend->waitForReplies("GET", kDayBookPath, 3));
        // The right outcome is that nothing happens, and there is no signal for that, so the late
        // answer simply gets time to do harm.
        QTest::qWait(150);
        QCOMPARE(screen->tableModel()->rowCount(), 0);
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QCOMPARE(child<QLabel>(screen, "dayBookEmptyTitle")->text(),
                 QStringLiteral("No vouchers for 01 Apr 25  to  16 Apr 25"));
        QVERIFY(exportsDisabled(screen));
    }

    // Min and max amounts go through the money helper: "1,500" is sent as 1500; a text that
    // is not an amount, or a min above the max, sends nothing and shows why.
    void amountsAreReadAsMoney_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("sentMin");
        QTest::addColumn<QString>("sentMax");
        QTest::addColumn<QString>("error");
        QTest::newRow("grouped") << "1,500"
                                 << " 2000.5 "
                                 << "1500"
                                 << "2000.5"
                                 << "";
        // A max left blank must be absent from the query, not sent as an empty value.
        QTest::newRow("min only") << "250"
                                  << ""
                                  << "250"
                                  << ""
                                  << "";
        QTest::newRow("word") << "abc"
                              << ""
                              << ""
                              << ""
                              << "Min amount must be a number.";
        QTest::newRow("bad max") << ""
                                 << "12x"
                                 << ""
                                 << ""
                                 << "Max amount must be a number.";
        // Both texts are good amounts here; it is only their order that is refused.
        QTest::newRow("min above max") << "500"
                                       << "100"
                                       << ""
                                       << ""
                                       << "Min amount cannot be above the max amount.";
    }
    void amountsAreReadAsMoney()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, sentMin);
        QFETCH(QString, sentMax);
        QFETCH(QString, error);
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        // Typing alone loads nothing: Apply reads both fields together, so a half-changed range is
        // never sent.
        child<QLineEdit>(screen, "dayBookMinAmount")->setText(min);
        child<QLineEdit>(screen, "dayBookMaxAmount")->setText(max);
        // loadFinished also comes when the amounts are refused, so the error rows can wait in the
        // same way as the good ones.
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookApply"); }));
        if (error.isEmpty()) {
            QCOMPARE(fx.loads().size(), 2);
            QCOMPARE(fx.lastQuery().queryItemValue("min_amount", QUrl::FullyDecoded), sentMin);
            QCOMPARE(fx.lastQuery().queryItemValue("max_amount", QUrl::FullyDecoded), sentMax);
            // queryItemValue returns an empty text both for a blank item and for a missing one, so
            // only this check tells them apart.
            QCOMPARE(fx.lastQuery().hasQueryItem("max_amount"), !sentMax.isEmpty());
        } else {
            // The opening load is the only one: a refused amount reaches no server.
            QCOMPARE(fx.loads().size(), 1);
            QCOMPARE(child<QLabel>(screen, "dayBookAmountError")->text(), error);
            QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
            // The vouchers of the opening load go too, because they do not answer the amounts now
            // in the fields.
            QCOMPARE(screen->tableModel()->rowCount(), 0);
            QVERIFY(exportsDisabled(screen));
        }
    }

    // Kind chips join in the order chosen; search is trimmed and goes with any reload;
    // "Clear filters" brings back the defaults with one load.
    void filtersMakeTheQuery()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        // The text is only typed, with no Apply or Enter; it travels with the load that the next
        // chip starts.
        QTest::keyClicks(child<QLineEdit>(screen, "dayBookSearch"), "  SV-1 ");
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookKindRECEIPT"); }));
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookKindSALES"); }));
        // The order of the clicks is kept in the query, Receipt before Sales, although the tiles
        // show Sales first.
        QCOMPARE(fx.lastQuery().queryItemValue("vch_type", QUrl::FullyDecoded),
                 QStringLiteral("RECEIPT,SALES"));
        QVERIFY(child<QPushButton>(screen, "dayBookKindSALES")->property("selected").toBool());
        QVERIFY(!child<QPushButton>(screen, "dayBookKindPAYMENT")->property("selected").toBool());
        // A chosen chip stands on a coloured shadow, the others on none; the cards on a faint one.
        QTRY_VERIFY(
            child<QPushButton>(screen, "dayBookKindSALES")->property("shadowAlpha").toReal() > 0.4);
        // Asked only after the chosen chip's shadow has grown, which the check above waits for.
        QCOMPARE(child<QPushButton>(screen, "dayBookKindPAYMENT")->property("shadowAlpha").toReal(),
                 0.0);
        const auto cards = screen->findChildren<QFrame *>("dayBookCard");
        QVERIFY(!cards.isEmpty());
        // The shadow is no child of the card but a sibling with the same parent. It is matched by
        // place: one of the shadow widgets has to cover the card's centre.
        for (QFrame *card : cards) {
            bool shaded = false;
            for (QWidget *s : card->parentWidget()->findChildren<QWidget *>(
                     "effectsShadow", Qt::FindDirectChildrenOnly))
                shaded = shaded || s->geometry().contains(card->geometry().center());
            QVERIFY(shaded);
        }
        // The chips read the answer's by_type figures.
        QCOMPARE(child<QPushButton>(screen, "dayBookKindSALES")
                     ->findChild<QLabel *>("dayBookKindFigure")
                     ->text(),
                 QStringLiteral("1 • ₹5,000.00"));
        QCOMPARE(fx.lastQuery().queryItemValue("search", QUrl::FullyDecoded),
                 QStringLiteral("SV-1"));
        QVERIFY(child<QPushButton>(screen, "dayBookClearFilters")->isVisible());

        // Party type Vendors drops a client party; "All" keeps it.
        QVERIFY(fx.reloads(screen, [&] {
            // Emits the drop-down's own signal, as picking the entry would, without opening its
            // list.
            child<SearchableDropdown>(screen, "dayBookParty")->changed(QStringLiteral("CLIENT:7"));
        }));
        QCOMPARE(fx.lastQuery().queryItemValue("party", QUrl::FullyDecoded),
                 QStringLiteral("CLIENT:7"));
        QCOMPARE(screen->filters().partyLabel, QStringLiteral("Asha Rao"));
        auto *types = child<QComboBox>(screen, "dayBookPartyType");
        // Index 0 is "All", 1 Clients and 2 Vendors. The chosen party is a client, so this type
        // keeps it.
        QVERIFY(fx.reloads(screen, [&] { types->setCurrentIndex(1); })); // Clients
        QCOMPARE(fx.lastQuery().queryItemValue("party", QUrl::FullyDecoded),
                 QStringLiteral("CLIENT:7"));
        const int before = int(fx.loads().size());
        QVERIFY(fx.reloads(screen, [&] { types->setCurrentIndex(2); })); // Vendors
        // The type changes and the party is dropped in the same step, which must cost one load and
        // not one for each.
        QCOMPARE(int(fx.loads().size()), before + 1);
        QVERIFY(!fx.lastQuery().hasQueryItem("party"));
        QCOMPARE(fx.lastQuery().queryItemValue("party_type", QUrl::FullyDecoded),
                 QStringLiteral("VENDOR"));

        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookClearFilters"); }));
        const QUrlQuery q = fx.lastQuery();
        // Back to status and the two dates, so the types, the search, the party and its type have
        // all gone from the query.
        QCOMPARE(q.queryItems().size(), 3);
        QCOMPARE(q.queryItemValue("status", QUrl::FullyDecoded), QStringLiteral("BOOKED"));
        QVERIFY(!child<QPushButton>(screen, "dayBookClearFilters")->isVisible());
        QVERIFY(child<QLineEdit>(screen, "dayBookSearch")->text().isEmpty());
    }

    // The option lists: products and banks from their own lists, people and modes from the
    // answer, and a chosen one that the next answer no longer lists stays chosen.
    void optionListsKeepTheChoice()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        auto *product = child<QComboBox>(screen, "dayBookProduct");
        // The products come by a request of their own, so the list is polled for. The two entries
        // are "All" and Orbit.
        QTRY_COMPARE(product->count(), 2);
        QCOMPARE(product->itemText(1), QStringLiteral("Orbit"));
        QVERIFY(fx.reloads(screen, [&] { product->setCurrentIndex(1); }));
        // The id is sent, not the name shown.
        QCOMPARE(fx.lastQuery().queryItemValue("product_id"), QStringLiteral("4"));
        auto *bank = child<QComboBox>(screen, "dayBookBank");
        QTRY_COMPARE(bank->count(), 2);
        QCOMPARE(bank->itemText(1), QStringLiteral("HDFC"));
        QVERIFY(fx.reloads(screen, [&] { bank->setCurrentIndex(1); }));
        QCOMPARE(fx.lastQuery().queryItemValue("bank_id"), QStringLiteral("9"));
        QVERIFY(child<QLabel>(screen, "dayBookBankNote")->isVisible());

        auto *person = child<QComboBox>(screen, "dayBookPerson");
        // The number in brackets is the count the answer gives for that person.
        QCOMPARE(person->itemText(1), QStringLiteral("Ravi (2)"));
        auto *mode = child<QComboBox>(screen, "dayBookMode");
        QCOMPARE(mode->itemText(1), QStringLiteral("NEFT (1)"));
        auto *party = child<SearchableDropdown>(screen, "dayBookParty");
        QCOMPARE(party->items().size(), 2);
        // The label, the code and the count make up the entry's text, while the code is also set
        // as a keyword of its own on the next line.
        QCOMPARE(party->items().at(1).text, QStringLiteral("Asha Rao · CL-1 (2)"));
        QCOMPARE(party->keywordsAt(1), QStringLiteral("CL-1"));
        QVERIFY(fx.reloads(screen, [&] { party->changed(QStringLiteral("CLIENT:7")); }));
        QVERIFY(fx.reloads(screen, [&] { person->setCurrentIndex(1); }));
        QCOMPARE(fx.lastQuery().queryItemValue("person"), QStringLiteral("3"));
        // This answer has no options at all, so every choice made above is missing from the lists
        // that come back with it.
        fx.backend->on("GET", kDayBookPath,
                       FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}}));
        QVERIFY(fx.reloads(screen, [&] { mode->setCurrentIndex(1); }));
        QCOMPARE(fx.lastQuery().queryItemValue("mode"), QStringLiteral("NEFT"));
        // A person is sent as an id, 3, which says nothing to the user, so a general label takes
        // its place. A mode is its own label and can still be shown as it is.
        QCOMPARE(person->currentText(), QStringLiteral("Selected user"));
        QCOMPARE(mode->currentText(), QStringLiteral("NEFT"));
        QCOMPARE(screen->filters().person, std::optional<QString>(QStringLiteral("3")));
        // The party the answer no longer lists keeps its remembered label.
        QCOMPARE(party->items().size(), 2);
        // Only the label was remembered with the choice, so the code and the count are gone from
        // the text.
        QCOMPARE(party->items().at(1).text, QStringLiteral("Asha Rao"));
        QCOMPARE(party->selectedIndex(), 1);
    }

    // A filter list that fails is told under the filters with its Retry and its drop-down is
    // off (the bank list read "All" alone, as if there were no accounts); Retry brings it.
    void failedFilterListsAreTold()
    {
        // Set before setUp, which registers a good bank list and opens the screen in one go;
        // changing the answer afterwards would be too late for the first request.
        fx.beforeOpen = [this] {
            fx.backend->on("GET", QStringLiteral("/api/crm/company-banks/"),
                           FakeBackend::json(500, QJsonObject{{"detail", "Banks are down"}}));
        };
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        auto *bank = child<QComboBox>(screen, "dayBookBank");
        auto *product = child<QComboBox>(screen, "dayBookProduct");
        ErrorRetryBlock *line = nullptr;
        // The block is looked up anew on each poll, as it may not exist until the list has failed.
        // The assignment leaves line set for the checks below.
        QTRY_VERIFY((line = screen->findChild<ErrorRetryBlock *>("dayBookListsFailure")) &&
                    line->isVisible());
        QVERIFY2(line->message().startsWith(QStringLiteral("Bank accounts could not be loaded: ")),
                 qPrintable(line->message()));
        // The product list did load, so the message must not blame it.
        QVERIFY(!line->message().contains(QStringLiteral("Products")));
        QVERIFY(!bank->isEnabled());
        QVERIFY(product->isEnabled());
        QCOMPARE(product->count(), 2);
        // In the filters' card, under the bar.
        auto *bar = child<CompactFilterBar>(screen, "dayBookFilterBar");
        // The same parent is also what makes the two y positions on the next line comparable.
        QVERIFY(line->parentWidget() == bar->parentWidget());
        QVERIFY(line->y() > bar->y());
        // Takes down where each filter of the bar stands, for comparing the layout before and
        // after the retry.
        const auto places = [bar] {
            QList<QRect> at;
            for (const QWidget *f : bar->filters())
                at << f->geometry();
            return at;
        };
        const QList<QRect> failed = places();

        // Long account names come on Retry: the filters stay where they were.
        fx.backend->on("GET", QStringLiteral("/api/crm/company-banks/"),
                       FakeBackend::json(200, QJsonArray{QJsonObject{
                                                  {"id", 9},
                                                  {"bank_name", "State Bank of India - Current "
                                                                "Account - 000123456789"}}}));
        // The retry is pressed inside the block, since other parts of the screen may hold a button
        // of the same name.
        click(line, "errorRetryButton");
        QTRY_COMPARE(bank->count(), 2);
        QVERIFY(bank->isEnabled());
        QVERIFY(!line->isVisible());
        // Gives a pending layout the time to run; compared at once, the places could match merely
        // because nothing had moved yet.
        QTest::qWait(50);
        QCOMPARE(places(), failed);
    }

    // The headline counts up only when the count, debit or credit change; net cash below 0 is
    // tinted red and keeps its sign.
    void headlineCountsUpOnNewFigures()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        QTRY_COMPARE(screen->heroTexts().at(5), QStringLiteral("₹2,500.50"));
        QJsonObject same = dayBookAnswer();
        QJsonObject totals = same.value("totals").toObject();
        // Only cash figures change, and they take no part in deciding whether to count up. The
        // totals are a copy, so they have to be put back into the answer below.
        totals["cash_in"] = 100;
        totals["net_cash"] = -400;
        same["totals"] = totals;
        fx.backend->on("GET", kDayBookPath, FakeBackend::json(200, same));
        // Choosing the preset that is already on still loads, which makes it a way to fetch the
        // new answer with the same filters.
        QVERIFY(fx.reloads(screen, [&] { screen->applyPreset(Preset::ThisMonth); }));
        // Same count, debit and credit: the new figures stand at once.
        QCOMPARE(screen->heroTexts().at(5), QStringLiteral("₹100.00"));
        QCOMPARE(screen->heroTexts().at(7), QStringLiteral("-₹400.00"));
        QCOMPARE(child<FitLabel>(screen, "dayBookHeroFigure4")->color(), QColor("#fca5a5"));
        // The debit is one of the three figures that start the counting, so this answer has to
        // animate.
        totals["total_debit"] = 9000;
        same["totals"] = totals;
        fx.backend->on("GET", kDayBookPath, FakeBackend::json(200, same));
        QVERIFY(fx.reloads(screen, [&] { screen->applyPreset(Preset::ThisMonth); }));
        // Read right after the load, before the animation has moved: it starts from 0 and not from
        // the earlier ₹5,000.00.
        QCOMPARE(screen->heroTexts().at(3), QStringLiteral("₹0.00")); // counting up from 0
        QTRY_COMPARE(screen->heroTexts().at(3), QStringLiteral("₹9,000.00"));
    }

    // Picked dates never invert the range and leave every preset chip off; a cancelled
    // picker sends nothing.
    void pickedDatesMakeACustomPeriod()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        std::optional<QDate> answer = QDate(2025, 4, 20);
        // The picker is replaced by one that answers at once. It reads answer by reference on each
        // call, so the lines below steer the next pick by assigning to it.
        screen->setDatePicker(
            [&answer](QDate) -> QCoro::Task<std::optional<QDate>> { co_return answer; });
        // The default period ends on 16 April. A From of the 20th lies after that, so To is moved
        // along and the range becomes that single day.
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookFrom"); }));
        QCOMPARE(screen->filters().preset, Preset::Custom);
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-04-20"));
        QCOMPARE(fx.lastQuery().queryItemValue("date_to", QUrl::FullyDecoded),
                 QStringLiteral("2025-04-20"));
        answer = QDate(2025, 3, 2);
        // The other direction: a To of 2 March lies before From, so From is pulled back to the
        // same day.
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookTo"); }));
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-03-02"));
        QCOMPARE(child<QPushButton>(screen, "dayBookTo")->text(), QStringLiteral("To 02-03-25"));
        const int sent = int(fx.loads().size());
        // An empty answer is what a cancelled picker gives.
        answer.reset();
        click(screen, "dayBookFrom");
        // Nothing should be sent, so there is no signal to wait for; the pause gives a wrong load
        // time to show up in the count.
        QTest::qWait(100);
        QCOMPARE(int(fx.loads().size()), sent);
        QCOMPARE(screen->filters().period.from, QDate(2025, 3, 2));

        // The preset replaces the picked period and counts from today, 16 April, not from the
        // dates just picked: the whole of March.
        QVERIFY(fx.reloads(screen, [&] { click(screen, "dayBookPresetLastMonth"); }));
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-03-01"));
        QCOMPARE(fx.lastQuery().queryItemValue("date_to", QUrl::FullyDecoded),
                 QStringLiteral("2025-03-31"));
    }

    // From opens the one date picker (plain Cancel and OK, 1 January 2015 to 1 January 2100);
    // a day picked there makes the period.
    void fromOpensTheOneDatePicker()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        // No picker is set in this test, so the screen opens its own dialog. The click returns
        // while the dialog is still open, which lets the lines below work with it.
        click(screen, "dayBookFrom");
        auto *dialog = qobject_cast<DatePickDialog *>(
            norvane::test::waitForDialog(QStringLiteral("datePickDialog")));
        QVERIFY(dialog);
        QCOMPARE(child<QPushButton>(dialog, "datePickerOk")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QPushButton>(dialog, "datePickerCancel")->text(), QStringLiteral("Cancel"));
        QVERIFY(child<QPushButton>(dialog, "datePickerOk")->icon().isNull());
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        // Selecting a day only marks it; the period changes and the load starts when OK is
        // pressed.
        dialog->calendar()->setSelectedDate(QDate(2025, 4, 20));
        QVERIFY(fx.reloads(screen, [&] { click(dialog, "datePickerOk"); }));
        QCOMPARE(fx.lastQuery().queryItemValue("date_from", QUrl::FullyDecoded),
                 QStringLiteral("2025-04-20"));
    }

    // Sorting reorders the rows (the register follows); a reload brings the server's order
    // back with no sorted column. The Table tab shows the register below 720 wide.
    void sortsAndSwitchesViews()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        screen->setView(DayBookScreen::TableView);
        QCOMPARE(screen->shownContent()->objectName(), QStringLiteral("dayBookCard"));
        // The first call sorts upwards and a second one on the same column turns the order round:
        // 5000 for SV-1, 1000 for PV-1, 0 for RV-1.
        screen->sortBy(DebitColumn);
        screen->sortBy(DebitColumn); // descending
        QCOMPARE(screen->sortColumn(), int(DebitColumn));
        QVERIFY(!screen->sortAscending());
        QCOMPARE(screen->tableModel()->rows().first().vchNo, QStringLiteral("SV-1"));
        QCOMPARE(screen->tableModel()->rows().last().vchNo, QStringLiteral("RV-1"));
        // A day group holds indexes into the table's rows, so it has to be built again after a
        // sort; old indexes would point at other vouchers. Index 1 is 3 April, where SV-1 now
        // stands before PV-1.
        const DayGroup &third = screen->registerModel()->groups().at(1);
        QCOMPARE(screen->tableModel()->rows().at(third.rows.first()).vchNo, QStringLiteral("SV-1"));
        // Asking for a column that cannot be sorted leaves the current sort in place instead of
        // clearing it.
        screen->sortBy(ParticularsColumn); // not sortable
        QCOMPARE(screen->sortColumn(), int(DebitColumn));

        // The same filters are loaded again, and the new rows replace the sorted ones: SV-1, then
        // RV-1, as in the answer.
        QVERIFY(fx.reloads(screen, [&] { screen->applyPreset(Preset::ThisMonth); }));
        QCOMPARE(screen->sortColumn(), -1);
        QCOMPARE(screen->tableModel()->rows().first().vchNo, QStringLiteral("SV-1"));
        QCOMPARE(screen->tableModel()->rows().at(1).vchNo, QStringLiteral("RV-1"));

        // One pixel below the limit of 720.
        fx.window->resize(719, 800);
        QTRY_VERIFY(screen->isNarrow());
        QCOMPARE(screen->shownContent()->objectName(), QStringLiteral("dayBookRegister"));
        // The Table tab was never left, only overruled by the width, so the table returns without
        // another setView().
        fx.window->resize(900, 800);
        QTRY_VERIFY(!screen->isNarrow());
        QCOMPARE(screen->shownContent()->objectName(), QStringLiteral("dayBookCard"));
    }

    // The PDF and the print carry the nineteen columns under the period's title.
    void printsAndSharesThePdf()
    {
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()));
        QVERIFY(screen);
        // Both records outlive a single test and are counted below.
        fakePrinting().printed.clear();
        fakePrinting().shared.clear();
        // One spy serves both exports, as each wait() asks for the next signal and not for the
        // first one.
        QSignalSpy done(screen, &DayBookScreen::exportFinished);
        // A page of nineteen columns is drawn off the event loop: slow on a loaded machine. The
        // buttons wait for the day book's load and for the export before them: a press on a
        // switched-off one does nothing.
        const auto enabled = [screen](const char *name) {
            // A missing button counts as not yet enabled, so the polling goes on instead of ending
            // in a null pointer.
            auto *button = screen->findChild<QAbstractButton *>(QLatin1String(name));
            return button && button->isEnabled();
        };
        QTRY_VERIFY_WITH_TIMEOUT(enabled("dayBookPrint"), 30000);
        click(screen, "dayBookPrint");
        QVERIFY(done.wait(30000));
        QTRY_VERIFY_WITH_TIMEOUT(enabled("dayBookPdf"), 30000);
        click(screen, "dayBookPdf");
        QVERIFY(done.wait(30000));
        // One of each: printing must not share a file as well, and sharing must not print.
        QCOMPARE(fakePrinting().printed.size(), 1);
        QVERIFY(fakePrinting().printed.first().name.startsWith("Day_Book_01Apr25to16Apr25"));
        QCOMPARE(fakePrinting().shared.size(), 1);
        // Every PDF file begins with this mark, so something was really drawn and written.
        QVERIFY(fakePrinting().shared.first().pdf.startsWith("%PDF"));
    }

    // The filter boxes of a line stand level: "Party" as tall as "Party type" and "Entered by"
    // beside it, its caption on their captions' line, at both window sizes.
    void filterBoxesShareTheirHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void filterBoxesShareTheirHeight()
    {
        QFETCH(QSize, size);
        // Has to be in place before the screen is built and stays until the test ends, as its
        // heights are measured all the way through.
        const norvane::test::AppLookScope look; // the field heights come from the app's sheet
        auto *screen = fx.setUp(FakeBackend::json(200, dayBookAnswer()), size);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        QWidget *bar = screen->findChild<QWidget *>(QStringLiteral("dayBookFilterBar"));
        QVERIFY(bar);
        // Places are mapped into the bar, so boxes with different parents can be compared. A
        // missing or hidden box gives an empty rectangle, which is not valid and has no height.
        const auto box = [&](const char *name) {
            QWidget *w = screen->findChild<QWidget *>(QString::fromLatin1(name));
            return w && w->isVisible() ? QRect(w->mapTo(bar, QPoint()), w->size()) : QRect();
        };
        QTRY_VERIFY(box("dayBookParty").isValid() && box("dayBookPerson").isValid());
        const QRect party = box("dayBookParty");
        // A box that is missing or hidden has height 0 here and fails the comparison, so none can
        // be passed over unnoticed.
        for (const char *name : {"dayBookPartyType", "dayBookPerson", "dayBookStatus"})
            QCOMPARE(party.height(), box(name).height());
        int beside = 0;
        for (const char *name : {"dayBookPartyType", "dayBookPerson", "dayBookProduct"}) {
            const QRect other = box(name);
            // Boxes may wrap onto different lines depending on the width. Only one that overlaps
            // the party box vertically shares its line, and only then must the tops agree.
            if (other.top() < party.bottom() && party.top() < other.bottom()) {
                QCOMPARE(party.top(), other.top());
                ++beside;
            }
        }
        // If every other box had wrapped away, no tops would have been compared; this keeps the
        // test from passing that way.
        QVERIFY(beside > 0);
    }

    // The route opens the screen of India's calendar.
    void routeOpensTheScreen()
    {
        // Opens the test route first, with its fixed day, and makes the first load.
        QVERIFY(fx.setUp(FakeBackend::json(200, dayBookAnswer())));
        fx.pushRoute(accounting_routes::dayBook());
        // The second load belongs to the screen opened through the app's route.
        QVERIFY(waitUntil([&] { return fx.loads().size() == 2; }));
        // That screen is given no fixed day, so its period ends today by India's calendar and not
        // on kToday.
        QCOMPARE(fx.lastQuery().queryItemValue("date_to", QUrl::FullyDecoded),
                 date_utils::apiDate(date_utils::todayIst()));
        QVERIFY(fx.waitForPage<DayBookScreen>());
    }
};

NORVANE_TEST(TstDayBookScreen)
#include "tst_day_book_screen.moc"
