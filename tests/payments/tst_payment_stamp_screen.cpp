/*
 * Drives the whole stamp desk in a window: the route opens the screen, the screen loads its report
 * from a fake backend, and clicks lead through the confirmation to one bulk POST and a reload. The
 * fake answers by method and path, can hold a request so that the state in between can be
 * examined, and keeps the requests for counting. Answers that must differ from the fixture's are
 * registered before the action that triggers them. A settlement ends with settleFinished, which
 * comes after the reload, so tests wait for that signal before looking at the final state.
 */
#include "features/crm_client/services/crm_service.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_payment_stamp_support.h"

#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/payments/models/stamp_settlement_model.h"
#include "features/payments/screens/stamp_settlement_screen.h"
#include "features/payments/widgets/stamp_table_delegate.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace payment_stamp_test;
using namespace stamp_desk;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;
using norvane::test::waitForDialog;

namespace {

// root may be the screen or a dialog, which keeps equal searches in the two apart.
QString paymentStampText(const QObject *root, const QString &name)
{
    return child<QLabel>(root, name)->text();
}

// n counts the POSTs from 0. If fewer were sent, the empty array makes the caller's comparison
// fail without reading past the end of the list.
QJsonArray paymentStampSentItems(const FakeBackend &backend, int n = 0)
{
    const auto sent = backend.requests("POST", kStampBulk);
    if (sent.size() <= n)
        return {};
    return QJsonDocument::fromJson(sent.at(n).body).object().value("items").toArray();
}

} // namespace

// The stamp-duty desk on screen: start-up, layouts, a failed load, the route's right, and
// single and bulk settlement against the fake backend.
class TstPaymentStampScreen : public QObject
{
    Q_OBJECT

    StampFixture fx;

    StampSettlementScreen *open(QSize size = QSize(1280, 800),
                                const QJsonObject &report = stampReport())
    {
        // The backend and its report must be in place before the push, because opening the route
        // starts the first load.
        fx.setUp({"settle_stamp_duty"}, size, report);
        return fx.push<StampSettlementScreen>(payments_routes::stampSettlement());
    }

    // Clicks the "Settle" button drawn in the table row of key.
    static void clickTableSettle(StampSettlementScreen *screen, const QString &key)
    {
        // The button is painted by the delegate and is no widget, so it cannot be found by name.
        // The table's own model is walked, which is the filtered one: a deal hidden by the view or
        // the search cannot be clicked.
        QTableView *table = screen->table();
        QModelIndex at;
        for (int r = 0; r < table->model()->rowCount(); ++r) {
            const QModelIndex i = table->model()->index(r, ActionColumn);
            if (i.data(KeyRole).toString() == key)
                at = i;
        }
        // In a helper this returns from the helper only. The test is marked as failed, but the
        // caller runs on.
        QVERIFY2(at.isValid(), qPrintable(key));
        // Scrolling comes first because visualRect depends on the scroll position. The rectangle
        // is in viewport coordinates, so the click goes to the viewport and not to the table
        // itself.
        table->scrollTo(at);
        const QRect button = StampTableDelegate::buttonRect(table->visualRect(at));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    }

    // Resizes the window so that the screen is width wide.
    void setScreenWidth(StampSettlementScreen *screen, int width)
    {
        // The window is wider than the screen by whatever stands beside it. With a window of 1280
        // and a screen of 1200 the extra is 80, so a screen of 639 needs a window of 719.
        const int extra = fx.window->width() - screen->width();
        fx.window->resize(width + extra, fx.window->height());
        QTRY_COMPARE(screen->width(), width);
    }

    // Works for either button of the confirmation, by its object name. It waits for the dialog,
    // because the click that asks for it returns before the dialog is answered.
    static void answerConfirm(const QString &button)
    {
        QDialog *dialog = waitForDialog("stampConfirm");
        QVERIFY(dialog);
        click(child<QAbstractButton>(dialog, button));
    }

private slots:
    void cleanup() { fx.tearDown(); }

    // A fresh desk spins on Pending, all types, no dates and no selection; then shows the
    // server's total, the class counts over every row and the open rows in a table.
    void startsAndLoads()
    {
        fx.setUp({"settle_stamp_duty"});
        // The hold is placed before the route is pushed; otherwise the answer could arrive before
        // the loading state is looked at.
        fx.backend->hold("GET", kStampPending);
        fx.pushRoute(payments_routes::stampSettlement());
        StampSettlementScreen *screen = nullptr;
        // The page is polled for here because the load is held: the screen has to be caught while
        // it is still loading.
        QVERIFY(QTest::qWaitFor([&] {
            screen = qobject_cast<StampSettlementScreen *>(fx.nav->currentPage());
            return screen != nullptr;
        }));
        QVERIFY(fx.backend->waitForHeld("GET", kStampPending, 1));
        QVERIFY(screen->isLoading());
        QCOMPARE(screen->page(), int(StampSettlementScreen::LoadingPage));
        QCOMPARE(screen->view(), View::Pending);
        QCOMPARE(screen->filters().type, QStringLiteral("ALL"));
        QVERIFY(!screen->filters().from.isValid() && !screen->filters().to.isValid());
        QVERIFY(screen->model()->selectedKeys().isEmpty());
        // One request brings settled and nil deals as well. The views are then picked from that
        // one report, and the counts on the view buttons can cover all rows.
        const auto query = fx.backend->requests("GET", kStampPending).first().query;
        QCOMPARE(query.queryItemValue("scope"), QStringLiteral("all"));
        QCOMPARE(query.queryItemValue("include_zero"), QStringLiteral("1"));

        fx.backend->release("GET", kStampPending);
        QTRY_VERIFY(!screen->isLoading());
        QCOMPARE(screen->page(), int(StampSettlementScreen::ContentPage));
        // This is the server's total and not a sum made on the screen: the three open rows add up
        // to ₹1,530.50.
        QCOMPARE(paymentStampText(screen, "stampSummaryTotal"), QStringLiteral("₹2,000.00"));
        QCOMPARE(paymentStampText(screen, "stampSummaryCount"), QStringLiteral("3 deals open"));
        // The position in the list is the number in the button's name: 0 Pending, 1 Settled, 2
        // All, 3 Nil. The classes do not overlap, so 3 + 1 + 1 = 5.
        const QStringList chips{"Pending (3)", "Settled (1)", "All (5)", "Nil Stamp Duty (1)"};
        for (int v = 0; v < 4; ++v)
            QCOMPARE(child<QAbstractButton>(screen, "stampView" + QString::number(v))->text(),
                     chips.at(v));
        QCOMPARE(paymentStampText(screen, "stampRowCount"), QStringLiteral("3 rows"));
        QCOMPARE(screen->body(), int(StampSettlementScreen::TableBody));
        // Pending rows have no settlement date to show, so that column is hidden, while the tick
        // column is there because open deals can be selected.
        QVERIFY(screen->table()->isColumnHidden(SettledOnColumn));
        QVERIFY(!screen->table()->isColumnHidden(TickColumn));
        // Nothing is selected yet, and the bar appears only with a selection.
        QVERIFY(!child<QWidget>(screen, "stampSettleBar")->isVisible());

        // The Nil view: a note, no tick, pending, settled-on or action column.
        click(screen, "stampView3");
        QVERIFY(child<QWidget>(screen, "stampNilNote")->isVisible());
        for (int column :
             {int(TickColumn), int(PendingColumn), int(SettledOnColumn), int(ActionColumn)})
            QVERIFY(screen->table()->isColumnHidden(column));
        QCOMPARE(screen->table()->model()->headerData(PayerColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Borne by"));
        // Nothing matches: the view's own empty text.
        typeText(screen, "stampSearch", "nobody");
        QCOMPARE(screen->body(), int(StampSettlementScreen::EmptyBody));
        QCOMPARE(paymentStampText(screen, "stampEmptyText"),
                 QStringLiteral("Every approved deal carries stamp duty — none at nil."));
        // An empty body has no rows to write, so the export is off as well.
        QVERIFY(!child<QAbstractButton>(screen, "stampExport")->isEnabled());
    }

    // 639 pixels show cards, 640 the table; a payer picked in one layout is the one the
    // other shows.
    // A late answer to an older load is dropped: the newer report stands.
    void newestLoadWins()
    {
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        // The first load must be over, so that the two loads started below are the only ones
        // competing.
        QVERIFY(QTest::qWaitFor([screen] { return !screen->isLoading(); }));
        // The older report differs in both its total and its rows, so a late overwrite would show.
        QJsonObject older = stampReport();
        older["total_pending"] = 111;
        older["results"] = QJsonArray{stampRow("BUY", 11)};
        // The helper takes both answers, a way to start a load and a check for the final state. It
        // returns a description of what went wrong, or an empty text on success.
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", kStampPending, FakeBackend::json(200, older),
            FakeBackend::json(200, stampReport()),
            [screen] { detach(screen->load()); },
            [screen] {
                // 200000 paise is the ₹2,000.00 of the standard report. Had the older answer won,
                // its total of 111 would give 11100.
                return !screen->isLoading() && screen->totalPending() == 200000; // paise
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Both layouts read and write the payer in the model, which is why a choice survives the
    // switch. The test changes it once through the table's cell and once through a card's chip,
    // and looks at the other layout each time.
    void cardsAndTableShareThePayer()
    {
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        // An index of the source model, not of the proxy. It stays usable through the layout
        // changes because no report is reloaded in this test.
        const QModelIndex payer =
            screen->model()->index(screen->model()->rowOfKey("BUY:12"), PayerColumn);
        QVERIFY(screen->model()->setData(payer, "VENDOR", Qt::EditRole));

        setScreenWidth(screen, 639);
        QCOMPARE(screen->body(), int(StampSettlementScreen::CardsBody));
        QCOMPARE(screen->cards().size(), 3);
        // Cards follow the report's order, so the third open deal is BUY:12.
        QWidget *card = screen->cards().at(2);
        QCOMPARE(card->property("rowKey").toString(), QStringLiteral("BUY:12"));
        QAbstractButton *vendor = nullptr;
        QAbstractButton *client = nullptr;
        // The chips of a card share one object name; the payerValue property tells them apart.
        for (auto *chip : card->findChildren<QAbstractButton *>("stampPayerChip")) {
            if (chip->property("payerValue") == "VENDOR")
                vendor = chip;
            if (chip->property("payerValue") == "CLIENT")
                client = chip;
        }
        // Both must have been found before they are used below.
        QVERIFY(vendor && client);
        QVERIFY(vendor->isChecked());
        QVERIFY(!client->isChecked());
        click(client);
        QCOMPARE(screen->model()->chosenPayer(screen->model()->rowAt(payer.row())),
                 QStringLiteral("CLIENT"));

        // One pixel more than before, which is enough to bring the table back.
        setScreenWidth(screen, 640);
        QCOMPARE(screen->body(), int(StampSettlementScreen::TableBody));
        QCOMPARE(payer.data().toString(), QStringLiteral("Client · Asha Rao"));
    }

    // Picking a From date after To moves To to it; clearing the dates shows undated deals
    // again; the picker never offers a day after today.
    void dateBounds()
    {
        // The extra deal is open but has no date, so the desk starts with four rows and a date
        // bound has something undated to drop.
        QJsonObject report = stampReport();
        QJsonArray rows = report.value("results").toArray();
        rows.append(stampRow("BUY", 16, {{"deal_date", ""}}));
        report["results"] = rows;
        StampSettlementScreen *screen = open(QSize(1280, 800), report);
        QVERIFY(screen);
        QCOMPARE(screen->proxy()->rowCount(), 4);
        // Only the upper bound is set; the empty From leaves that side open.
        screen->setDateRange({}, QDate(2025, 4, 10));
        QCOMPARE(child<QAbstractButton>(screen, "stampToChip")->text(),
                 QStringLiteral("To: 10 Apr"));
        QCOMPARE(screen->proxy()->rowCount(), 2); // deals of that day; later and undated out

        click(screen, "stampFromChip");
        QDialog *picker = waitForDialog("datePickDialog");
        QVERIFY(picker);
        auto *calendar = child<QCalendarWidget>(picker, "datePickerCalendar");
        QCOMPARE(calendar->minimumDate(), QDate(2018, 1, 1));
        // The upper limit is today's date in IST, not the local date of the machine that runs the
        // test.
        QCOMPARE(calendar->maximumDate(), date_utils::todayIst());
        // 20 April lies after the To date of 10 April. Without the adjustment the range would be
        // inverted and no deal could match it.
        calendar->setSelectedDate(QDate(2025, 4, 20));
        click(child<QAbstractButton>(picker, "datePickerOk"));
        QTRY_COMPARE(screen->filters().from, QDate(2025, 4, 20));
        QCOMPARE(screen->filters().to, QDate(2025, 4, 20));
        QCOMPARE(child<QAbstractButton>(screen, "stampFromChip")->text(),
                 QStringLiteral("From: 20 Apr"));

        // Both bounds go together. The count returns to 4, the undated deal included, and the chip
        // loses its date.
        click(screen, "stampClearDates");
        QVERIFY(!screen->filters().from.isValid() && !screen->filters().to.isValid());
        QCOMPARE(screen->proxy()->rowCount(), 4);
        QCOMPARE(child<QAbstractButton>(screen, "stampFromChip")->text(), QStringLiteral("From"));
    }

    // A failed load (the backend's 403 included) shows its reason with "Retry", never an
    // empty desk; Retry loads again.
    void failedLoadShowsTheError()
    {
        fx.setUp({"settle_stamp_duty"});
        // Registered before the route is pushed, so that the very first load is refused.
        fx.backend->on("GET", kStampPending,
                       FakeBackend::json(403, QJsonObject{{"detail", "Not allowed to settle."}}));
        fx.pushRoute(payments_routes::stampSettlement());
        auto *screen = fx.waitForPage<StampSettlementScreen>();
        QVERIFY(screen);
        QCOMPARE(screen->page(), int(StampSettlementScreen::ErrorPage));
        // The reason is checked twice: as the screen's state here and as text that is really on
        // display in the next check.
        QVERIFY(screen->errorText().contains("Not allowed to settle."));
        QVERIFY(norvane::test::showsText(screen, "Not allowed to settle."));
        QVERIFY(!norvane::test::showsText(screen, "All caught up"));

        // Replaces the refusal for later requests, so that Retry can succeed.
        fx.backend->on("GET", kStampPending, FakeBackend::json(200, stampReport()));
        click(child<QWidget>(screen, "loadedStateError"), "errorRetryButton");
        // Two requests in all, the refused one and the one from Retry. Waiting for the second
        // shows that the button really loads again and does not just hide the error.
        QVERIFY(fx.backend->waitForRequests("GET", kStampPending, 2));
        QTRY_COMPARE(screen->page(), int(StampSettlementScreen::ContentPage));
    }

    // A refresh that fails keeps the desk on show, not current, and settles nothing from it:
    // the table's, the cards' and the bar's settle are off until Try again brings it back.
    void failedRefreshKeepsTheDeskNotCurrent()
    {
        StampSettlementScreen *screen = open(QSize(1280, 800));
        QVERIFY(screen);
        QTRY_COMPARE(screen->page(), int(StampSettlementScreen::ContentPage));
        // A selected deal brings up the bar, so its button can be checked while the desk is not
        // current.
        screen->model()->setSelected(QStringLiteral("BUY:11"), true);
        // The two answers are the failing refresh and the good one that ends it. The app bar's
        // refresh button starts the reload, and the last function holds the checks for the time in
        // between.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kStampPending, screen->loadedState(),
            [screen]() -> QWidget * { return screen->table(); },
            FakeBackend::json(500, QJsonObject{{"detail", "Stamp desk down"}}),
            FakeBackend::json(200, stampReport()),
            [screen] { click(child<QWidget>(screen, "appBarRefresh")); },
            [&] {
                QCOMPARE(screen->proxy()->rowCount(), 3);
                // BusyRole on the action cell is how the table's painted button is told to be off,
                // as it has no enabled state of its own.
                QVERIFY(screen->proxy()->index(0, ActionColumn).data(BusyRole).toBool());
                auto *bar = child<QAbstractButton>(screen, "stampBarSettle");
                // The selection is kept, so the bar stays in view and only its button is disabled.
                QVERIFY(bar->isVisible());
                QVERIFY(!bar->isEnabled());
                clickTableSettle(screen, "SALE:21");
                // One pass of the event loop, so that a dialog that was asked for would have had
                // the chance to open.
                QTest::qWait(0);
                QVERIFY(!norvane::test::openDialog("stampConfirm"));
            });
        // The checks above run inside a function object, where a failed QVERIFY leaves only that
        // function. Without this test the code would go on as if they had passed.
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(!screen->proxy()->index(0, ActionColumn).data(BusyRole).toBool());
        QVERIFY(child<QAbstractButton>(screen, "stampBarSettle")->isEnabled());
    }

    // After a settlement the desk reloads; when that reload fails the settled deal still shows
    // as open, and it cannot be sent a second time from there.
    void noSecondSettleFromADeskNotCurrent()
    {
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        QTRY_COMPARE(screen->page(), int(StampSettlementScreen::ContentPage));
        setScreenWidth(screen, 600); // the cards, each with its own settle
        fx.backend->on("POST", kStampBulk,
                       FakeBackend::json(200, QJsonObject{{"settled_count", 1},
                                                          {"failed_count", 0},
                                                          {"settled_amount", 15}}));
        // Changed only after the first load, so the desk has rows to show and the reload that
        // follows the settlement is the one that fails.
        fx.backend->on("GET", kStampPending,
                       FakeBackend::json(500, QJsonObject{{"detail", "Stamp desk down"}}));
        QList<QAbstractButton *> settles;
        // The cards' buttons may take a moment to appear after the resize, so they are polled for
        // until one is visible.
        QVERIFY(QTest::qWaitFor([&] {
            settles = screen->findChildren<QAbstractButton *>("stampCardSettle");
            return !settles.isEmpty() && settles.first()->isVisible();
        }));
        QSignalSpy finished(screen, &StampSettlementScreen::settleFinished);
        click(settles.first());
        answerConfirm("stampConfirmSettle");
        // The signal comes even though the reload failed; the settlement is over either way.
        QVERIFY(finished.wait());
        // Stale means that the old rows stay on show but are not current. Settling has ended, so
        // it is this phase alone that keeps the buttons off.
        QCOMPARE(screen->loadedState()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(!screen->isSettling());
        // The buttons are looked up again because the cards may have been rebuilt meanwhile, which
        // would leave the earlier pointers dangling.
        QVERIFY(QTest::qWaitFor([&] {
            settles.clear();
            for (QAbstractButton *b : screen->findChildren<QAbstractButton *>("stampCardSettle"))
                if (b->isVisible())
                    settles << b;
            return !settles.isEmpty();
        }));
        for (QAbstractButton *b : settles)
            QVERIFY(!b->isEnabled());
        click(settles.first());
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog("stampConfirm"));
        // The one POST is the first settlement; the press on the disabled button added none.
        QCOMPARE(fx.backend->requests("POST", kStampBulk).size(), 1);
    }

    // The desk opens only for a holder of "settle_stamp_duty".
    void routeNeedsTheRight_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("holder") << QStringList{"settle_stamp_duty"} << true;
        QTest::newRow("other rights") << QStringList{"view_sales", "payment_approval"} << false;
    }
    void routeNeedsTheRight()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        fx.setUp(permissions);
        // Only the push is made here, since the refused case never gets a page to wait for.
        fx.pushRoute(payments_routes::stampSettlement());
        if (opens) {
            QVERIFY(fx.waitForPage<StampSettlementScreen>());
        } else {
            // A refusal has three signs: the message, no change to the settlement page and no
            // request for its data. The last one shows that the right is checked before the screen
            // starts to load.
            QVERIFY(fx.waitForSnack("You don't have permission"));
            QVERIFY(!qobject_cast<StampSettlementScreen *>(fx.nav->currentPage()));
            QCOMPARE(fx.backend->requests("GET", kStampPending).size(), 0);
        }
    }

    // Bulk settle round trip: every selected deal is sent once with its chosen payer (also
    // when the search hides it); a partly refused answer lists the refused deal, the settled
    // ones leave the selection, the refused one stays, and the desk reloads.
    void bulkSettleRoundTrip()
    {
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        // Select all takes the three open deals that are shown; the search comes later, so it
        // cannot narrow them.
        click(screen, "stampSelectAll");
        QCOMPARE(screen->model()->selectedKeys().size(), 3);
        QCOMPARE(paymentStampText(screen, "stampSelectAllText"),
                 QStringLiteral("All 3 shown deals selected"));
        // The other two deals keep their proposed payer, COMPANY, so the request has to carry
        // different payers for different deals.
        QVERIFY(screen->model()->setData(
            screen->model()->index(screen->model()->rowOfKey("BUY:12"), PayerColumn), "VENDOR",
            Qt::EditRole));
        // Only SL-21 matches. The bar must still speak of all three: 1,500.50 + 15.00 + 15.00 =
        // 1,530.50.
        typeText(screen, "stampSearch", "sl-");
        QCOMPARE(screen->proxy()->rowCount(), 1);
        QVERIFY(child<QWidget>(screen, "stampSettleBar")->isVisible());
        QCOMPARE(paymentStampText(screen, "stampBarCount"), QStringLiteral("3 deals selected"));
        QCOMPARE(paymentStampText(screen, "stampBarAmount"), QStringLiteral("₹1,530.50"));
        auto *settle = child<QAbstractButton>(screen, "stampBarSettle");
        QCOMPARE(settle->text(), QStringLiteral("Settle 3"));

        // A partly refused settlement is still a 200; success is told per deal by "ok". The
        // settled amount is that of the two accepted deals: 1,500.50 + 15.00 = 1,515.50.
        fx.backend->on(
            "POST", kStampBulk,
            FakeBackend::json(
                200,
                QJsonObject{
                    {"settled_count", 2},
                    {"failed_count", 1},
                    {"settled_amount", 1515.5},
                    {"results",
                     QJsonArray{QJsonObject{{"ok", true}, {"deal_type", "BUY"}, {"deal_id", 11}},
                                QJsonObject{{"ok", true}, {"deal_type", "SALE"}, {"deal_id", 21}},
                                QJsonObject{{"ok", false},
                                            {"deal_type", "BUY"},
                                            {"deal_id", 12},
                                            {"deal_code", "BUY-12"},
                                            {"error", "Already paid by vendor"}}}}}));
        click(settle);
        QDialog *confirm = waitForDialog("stampConfirm");
        QVERIFY(confirm);
        QCOMPARE(paymentStampText(confirm, "stampConfirmTitle"),
                 QStringLiteral("Settle stamp duty for 3 deals"));
        QCOMPARE(paymentStampText(confirm, "stampConfirmTotal"),
                 QStringLiteral("Total: ₹1,530.50"));
        const auto lines = confirm->findChildren<QLabel *>("stampConfirmLine");
        QCOMPARE(lines.size(), 3);
        // The last deal in the report's order, with the payer picked above and not the proposed
        // one.
        QCOMPARE(lines.at(2)->text(),
                 QStringLiteral("BUY-12  ·  ₹15.00  →  Vendor · Kiran Traders"));
        QCOMPARE(child<QAbstractButton>(confirm, "stampConfirmSettle")->text(),
                 QStringLiteral("Settle all"));
        click(child<QAbstractButton>(confirm, "stampConfirmSettle"));

        QDialog *failures = waitForDialog("stampFailures");
        QVERIFY(failures);
        QCOMPARE(paymentStampText(failures, "stampFailuresTitle"),
                 QStringLiteral("2 settled, 1 could not"));
        QCOMPARE(paymentStampText(failures, "stampFailureDeal"), QStringLiteral("BUY-12"));
        QCOMPARE(paymentStampText(failures, "stampFailureError"),
                 QStringLiteral("Already paid by vendor"));
        // With refused deals the dialog tells the result, so no snack may appear beside it.
        QVERIFY(fx.snackText().isEmpty());
        // The array comparison is strict about order: the deals go out in the report's order, with
        // their ids as numbers and with no amounts.
        const QJsonArray expected{QJsonObject{{"deal_type", "BUY"},
                                              {"deal_id", 11},
                                              {"deal_code", "BUY-11"},
                                              {"paid_by", "COMPANY"}},
                                  QJsonObject{{"deal_type", "SALE"},
                                              {"deal_id", 21},
                                              {"deal_code", "SL-21"},
                                              {"paid_by", "COMPANY"}},
                                  QJsonObject{{"deal_type", "BUY"},
                                              {"deal_id", 12},
                                              {"deal_code", "BUY-12"},
                                              {"paid_by", "VENDOR"}}};
        QCOMPARE(paymentStampSentItems(*fx.backend), expected);
        // The settlement is not over while the failures are being read. The reload starts only
        // after OK, so the count of GETs is still 1.
        QVERIFY(screen->isSettling());
        QCOMPARE(fx.backend->requests("GET", kStampPending).size(), 1);

        // Early enough here, because isSettling() is still true and the signal comes at the end.
        QSignalSpy finished(screen, &StampSettlementScreen::settleFinished);
        click(child<QAbstractButton>(failures, "stampFailuresOk"));
        QVERIFY(finished.wait());
        QCOMPARE(fx.backend->requests("GET", kStampPending).size(), 2);
        // The fake still reports BUY:11 and SALE:21 as open, so the reload cannot have removed
        // them from the selection. They left because the answer marked them as ok, matched by type
        // and id; BUY:12 was refused and stays.
        QCOMPARE(screen->model()->selectedKeys(), QSet<QString>{"BUY:12"});
        QVERIFY(!screen->isSettling());
        QCOMPARE(fx.backend->requests("POST", kStampBulk).size(), 1);
    }

    // Settling one deal from its table row: its own title and button; the answer reported.
    void settleOneFromTheTable()
    {
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        // Cancelling sends nothing.
        clickTableSettle(screen, "SALE:21");
        QDialog *confirm = waitForDialog("stampConfirm");
        QVERIFY(confirm);
        // A single deal is named by its code in the title, where the bulk dialog gives a count.
        QCOMPARE(paymentStampText(confirm, "stampConfirmTitle"),
                 QStringLiteral("Settle stamp duty — SL-21"));
        QCOMPARE(child<QAbstractButton>(confirm, "stampConfirmSettle")->text(),
                 QStringLiteral("Settle"));
        click(child<QAbstractButton>(confirm, "stampConfirmCancel"));
        QTRY_VERIFY(!norvane::test::openDialog("stampConfirm"));
        QVERIFY(!screen->isSettling());
        // Checked before any answer for the POST is registered in this test.
        QCOMPARE(fx.backend->requests("POST", kStampBulk).size(), 0);

        fx.backend->on("POST", kStampBulk,
                       FakeBackend::json(200, QJsonObject{{"settled_count", 1},
                                                          {"failed_count", 0},
                                                          {"settled_amount", 15}}));
        QSignalSpy finished(screen, &StampSettlementScreen::settleFinished);
        clickTableSettle(screen, "SALE:21");
        answerConfirm("stampConfirmSettle");
        QVERIFY(finished.wait());
        // No deal is ticked in this test, so the button of a row settles that row without needing
        // a selection.
        QCOMPARE(paymentStampSentItems(*fx.backend).size(), 1);
        QCOMPARE(paymentStampSentItems(*fx.backend).at(0).toObject().value("deal_id").toInt(), 21);
        QVERIFY(fx.waitForSnack(QStringLiteral("Stamp duty settled for 1 deal  ·  ₹15.00")));
    }

    // How each answer is told: counts win, then the server's message, then the fixed text.
    void settleAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("snack");
        // The snack follows the server's figures, not what was sent: one deal goes out, yet the
        // answer's count of 3 is told. The amount may be grouped text, and "1,045.5" is shown as
        // ₹1,045.50.
        QTest::newRow("all settled")
            << 200
            << QJsonObject{{"settled_count", 3}, {"failed_count", 0}, {"settled_amount", "1,045.5"}}
            << "Stamp duty settled for 3 deals  ·  ₹1,045.50";
        // A success status alone is not enough. Without counts nothing proves that a deal was
        // settled, so the fixed failure text is used.
        QTest::newRow("2xx without counts")
            << 201 << QJsonObject{} << "Could not settle stamp duty";
        QTest::newRow("refused with message")
            << 400 << QJsonObject{{"message", "Stamp desk is closed"}} << "Stamp desk is closed";
        QTest::newRow("refused with detail")
            << 403 << QJsonObject{{"detail", "No settle right"}} << "No settle right";
        QTest::newRow("refused bare") << 500 << QJsonObject{} << "Could not settle stamp duty";
    }
    void settleAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, snack);
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        // Set after the first load and before the click; only the POST is affected, so the reload
        // still gets the standard report.
        fx.backend->on("POST", kStampBulk, FakeBackend::json(status, answer));
        QSignalSpy finished(screen, &StampSettlementScreen::settleFinished);
        clickTableSettle(screen, "BUY:11");
        answerConfirm("stampConfirmSettle");
        QVERIFY(finished.wait());
        QVERIFY(fx.waitForSnack(snack));
        // The first load and one reload. The reload follows every answer in the table, refusals
        // included, since the desk must show what the server now holds.
        QCOMPARE(fx.backend->requests("GET", kStampPending).size(), 2);
    }

    // While a settlement is unanswered every settle control is disabled and a second press
    // sends nothing; after the answer (here a gateway time-out) the controls stay disabled
    // until the desk has reloaded.
    void noSecondSettleUntilReloaded()
    {
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        screen->model()->setSelected(QStringLiteral("BUY:11"), true);
        // The answer is registered first and then held, so it is ready the moment the request is
        // released.
        fx.backend->on("POST", kStampBulk,
                       FakeBackend::json(504, QJsonObject{{"detail", "Gateway timed out"}}));
        fx.backend->hold("POST", kStampBulk);
        auto *settle = child<QAbstractButton>(screen, "stampBarSettle");
        click(settle);
        answerConfirm("stampConfirmSettle");
        // Once the request is held by the backend, the state below is that of a settlement under
        // way and not of one about to start.
        QVERIFY(fx.backend->waitForHeld("POST", kStampBulk, 1));
        QVERIFY(screen->isSettling());
        QVERIFY(!settle->isEnabled());
        QCOMPARE(settle->text(), QStringLiteral("Settling…"));
        QVERIFY(!child<QAbstractButton>(screen, "stampBarClear")->isEnabled());
        const QModelIndex action = screen->proxy()->index(0, ActionColumn);
        // The first row is BUY:11, the deal being settled, but the press below goes to another
        // deal: the lock covers the whole desk.
        QVERIFY(action.data(BusyRole).toBool());
        clickTableSettle(screen, "SALE:21");
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog("stampConfirm"));
        // Ticks stay usable while the request runs.
        screen->model()->setSelected(QStringLiteral("SALE:21"), true);

        // The reload must be held before the POST is released. In the other order it could finish
        // before the checks on the time in between.
        fx.backend->hold("GET", kStampPending);
        fx.backend->release("POST", kStampBulk);
        // The refusal is told as soon as it arrives, without waiting for the reload.
        QVERIFY(fx.waitForSnack("Gateway timed out"));
        QVERIFY(fx.backend->waitForHeld("GET", kStampPending, 1));
        QVERIFY(screen->isSettling());
        // The bar may be hidden or just disabled at this point; either way it cannot be pressed.
        QVERIFY(!settle->isVisible() || !settle->isEnabled());

        QSignalSpy finished(screen, &StampSettlementScreen::settleFinished);
        fx.backend->release("GET", kStampPending);
        QVERIFY(finished.wait());
        QVERIFY(!screen->isSettling());
        // The time-out settled nothing: the reloaded report still lists BUY:11 and SALE:21 as
        // open, both are still ticked, and the button comes back for them.
        QVERIFY(settle->isEnabled());
        QCOMPARE(fx.backend->requests("POST", kStampBulk).size(), 1);
    }

    // A settlement that gets no answer in time is never told as a failure: the pending report
    // is fetched again, and deals no longer pending were settled (one POST); deals still
    // pending were not, and may be settled again.
    void unansweredSettlementIsChecked_data()
    {
        QTest::addColumn<bool>("settled");
        QTest::newRow("settled") << true;
        QTest::newRow("not settled") << false;
    }
    void unansweredSettlementIsChecked()
    {
        QFETCH(bool, settled);
        StampSettlementScreen *screen = open();
        QVERIFY(screen);
        QJsonObject after = stampReport();
        if (settled) {
            QJsonArray rows;
            for (const QJsonValue &row : after.value("results").toArray()) {
                QJsonObject o = row.toObject();
                // Type and id are compared together, because the key of a deal is made of both.
                if (o.value("deal_id").toInt() == 11 && o.value("deal_type") == "BUY") {
                    // The stamp value is left alone. Setting it to 0 as well would make the deal
                    // nil instead of settled.
                    o.insert("settled", true);
                    o.insert("pending_stamp", 0);
                }
                rows.append(o);
            }
            after.insert("results", rows);
        }
        // Registered after the desk has opened, so the first load showed BUY:11 as open and only
        // the check after the time-out reads this report.
        fx.backend->on("GET", kStampPending, FakeBackend::json(200, after));
        fx.backend->on("POST", kStampBulk, FakeBackend::json(200, QJsonObject{}));
        // The held answer is not released until the end of the test, so the client's own time
        // limit is what ends the wait.
        fx.backend->hold("POST", kStampBulk);
        // The limit is a static shared by the whole process. The guard puts the normal value back
        // on each way out, also when a QVERIFY returns early.
        CRMService::s_jsonTimeout = std::chrono::milliseconds(200);
        const auto restore =
            qScopeGuard([] { CRMService::s_jsonTimeout = CRMService::kJsonTimeout; });
        QSignalSpy finished(screen, &StampSettlementScreen::settleFinished);
        clickTableSettle(screen, "BUY:11");
        answerConfirm("stampConfirmSettle");
        QVERIFY(finished.wait());
        // The outcome comes from the report that was fetched again, not from the POST, which never
        // answered.
        QVERIFY(fx.waitForSnack(settled ? "Stamp duty settled for 1 deal"
                                        : "The settlement was not recorded. You can try again."));
        // Waits 300 ms for a message that must not come, which gives a late failure text time to
        // show up.
        QVERIFY(!fx.waitForSnack("Could not settle stamp duty", 300));
        // The request is not repeated by itself after the time-out, since the deal may already
        // have been settled.
        QCOMPARE(fx.backend->requests("POST", kStampBulk).size(), 1);
        const int row = screen->model()->rowOfKey("BUY:11");
        QVERIFY(row >= 0);
        // The model must agree with the message: settled deals are no longer pending, and an
        // unrecorded one stays open for another try.
        QCOMPARE(screen->model()->rowAt(row).isPending(), !settled);
        // Lets the held POST go before cleanup tears the fixture down.
        fx.backend->releaseAll();
    }
};

NORVANE_TEST(TstPaymentStampScreen)
#include "tst_payment_stamp_screen.moc"
