/*
 * Drives the asset request queue page in a real window against a fake HTTP backend, and checks
 * both what the page shows and the JSON it sends. A test registers its canned answers first and
 * opens the page second, because the queue and the employee list are requested as the page opens.
 * It then clicks, types or calls the page's own methods and polls until the widgets settle, since
 * answers arrive through the event loop. Holding an answer back lets a test look at the page in
 * mid-request. The window fixture is the one state the tests share, and it is closed after each of
 * them. The last test builds the employee record panel by itself, with no backend.
 */
#include "assets/asset_test_support.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/loaded_state.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "features/assets/screens/asset_request_queue_screen.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/assets/widgets/asset_controls.h"

#include <QDialog>
#include <QSet>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using asset_test::api;
using asset_test::asset;

namespace {

// Builds one queue request whose age follows from its id: it was applied for id days ago. row(0,
// ...) is therefore the newest and row(4, ...) has waited four days, and tests rely on this for
// both sort order and waiting times.
QJsonObject row(int id, const QString &kind, QJsonObject extra = {})
{
    QJsonObject r{{"id", id}, {"request_type", kind}, {"status", "PENDING"}, {"full_name", "Ravi Kumar"},
                  {"applied_on", QDateTime::currentDateTimeUtc().addDays(-id).toString(Qt::ISODate)}};
    // The extras go in last, so a key that is already there is replaced: {"status", "APPROVED"}
    // overrides the PENDING default.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

} // namespace

// Qt Test runs private slots that take no arguments as tests, with the matching _data slot
// supplying rows. The two opening helpers sit among the slots but take arguments, so they are not
// run as tests.
class TstAssetQueue : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test and after each data row, also when a check failed and left the test
    // early, so the next one starts without the previous window.
    void cleanup() { m_fx.close(); }

    AssetRequestQueueScreen *open(FakeBackend &backend, const QJsonArray &rows)
    {
        return openAnswering(backend, FakeBackend::json(200, rows));
    }
    // Opens the page with a queue answer of the caller's choice, which may be a failure. It hands
    // back null when the window or the page did not come up, because QVERIFY can only leave a
    // function returning void; callers check the pointer themselves.
    AssetRequestQueueScreen *openAnswering(FakeBackend &backend, const FakeBackend::Response &queue)
    {
        // Both routes have to be known before the page is pushed, as it asks for them while
        // opening. The empty employee list keeps the picker's own load from failing in tests about
        // something else.
        backend.on("GET", api("/employees/"), FakeBackend::json(200, QJsonArray{}));
        backend.on("GET", api("/asset-requests/queue/"), queue);
        if (!asset_test::openWindow(m_fx))
            return nullptr;
        auto *screen = m_fx.push<AssetRequestQueueScreen>(asset_queue::route());
        if (screen)
            backend.waitForReplies("GET", api("/employees/"), 1);
        // The reply has been sent at this point, but the page handles it in the event loop. These
        // few milliseconds let that happen before the caller looks.
        QTest::qWait(20);
        return screen;
    }

    // Five requests give three NEW and two REPAIR. Those with ids 3 and 4 are three and four days
    // old, so "2 waiting 3+ days" also pins the edge: exactly three days counts.
    void statsOfThePendingQueue()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        auto *screen = open(*backend, {row(1, "NEW"), row(2, "NEW"), row(4, "NEW"), row(0, "REPAIR"), row(3, "REPAIR")});
        QVERIFY(screen);
        QCOMPARE(screen->statTexts(), (QStringList{"5 to decide", "3 asks", "2 repairs", "2 waiting 3+ days"}));
        // With no filter chosen, the page asks the server for pending requests.
        QCOMPARE(backend->requests("GET", api("/asset-requests/queue/")).first().query.queryItemValue("status"),
                 QStringLiteral("PENDING"));
        // Request 0 was fourth in the answer, so its first place here comes from the page's
        // sorting and not from the server's order.
        QCOMPARE(screen->rows().first().value("id").toInt(), 0); // newest first
    }

    // A failed load of the queue shows why with Retry, never "Nothing waiting on you" nor figures
    // and a chip count of 0; a failed reload of the status on show keeps its requests and figures
    // under the not-current notice; a failed load of another status shows none of the last one's.
    void failedLoadShowsNoFigures_data()
    {
        // "when" selects the way into the failure, "phase" and "stats" are what must stand
        // afterwards, and "chip" names the status whose chip is examined for a count.
        QTest::addColumn<QString>("when");
        QTest::addColumn<LoadedStateView::Phase>("phase");
        QTest::addColumn<QStringList>("stats");
        QTest::addColumn<QString>("chip");
        QTest::newRow("first load") << "first" << LoadedStateView::Phase::Failed << QStringList{}
                                    << "PENDING";
        // The one row where figures survive: the two requests loaded before the failure belong to
        // the same status.
        QTest::newRow("reload") << "reload" << LoadedStateView::Phase::Stale
                                << QStringList{"2 to decide", "2 asks"} << "PENDING";
        // Moving to ALL changes what is being asked for, so the two pending requests may not stay
        // on show as if they answered it.
        QTest::newRow("another status") << "other" << LoadedStateView::Phase::Failed << QStringList{}
                                        << "ALL";
    }
    // One body serves three routes into a failed load. "first" opens onto the failing answer,
    // while the others open onto two good requests, switch the backend to failing and then load
    // again. The checks that follow are shared and branch on whether the phase is Stale.
    void failedLoadShowsNoFigures()
    {
        QFETCH(QString, when);
        QFETCH(LoadedStateView::Phase, phase);
        QFETCH(QStringList, stats);
        QFETCH(QString, chip);
        const QString path = api("/asset-requests/queue/");
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Queue is down"}});
        auto backend = asset_test::backendWith({asset_test::kEdit});
        if (when == u"first")
            backend->on("GET", path, down);
        auto *screen = when == u"first" ? openAnswering(*backend, down) : open(*backend, {row(1, "NEW"), row(2, "NEW")});
        QVERIFY(screen);
        if (when != u"first") {
            // The good rows must be on show before the backend is switched. Otherwise the first
            // load could still be running and the failure would not land on a page with content.
            QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
            backend->on("GET", path, down);
            if (when == u"reload") {
                // A QCoro task starts running as soon as it is called, so the request goes out
                // although nothing awaits t.
                QCoro::Task<> t = screen->reload();
            } else {
                screen->setStatusFilter(QStringLiteral("ALL"));
            }
        }
        LoadedStateView *state = screen->state();
        QTRY_VERIFY(!screen->isLoading());
        QTRY_COMPARE(state->phase(), phase);
        QVERIFY(state->isVisible());
        // The reason shown is the "detail" text from the server's error body.
        QVERIFY(showsText(state, QStringLiteral("Queue is down")));
        QCOMPARE(screen->statTexts(), stats);
        // Neither empty-queue message may appear, since a failed load does not tell whether
        // anything is waiting.
        QVERIFY(!showsText(screen, QStringLiteral("Nothing waiting on you")));
        QVERIFY(!showsText(screen, QStringLiteral("No requests yet")));
        AssetFilterBar *bar = nullptr;
        // The bar is looked up anew on each try because the page can replace its filter bar when
        // its content changes.
        QTRY_VERIFY((bar = screen->findChild<AssetFilterBar *>(QStringLiteral("queueFilters"))) &&
                    bar->chip(chip));
        // A digit in the chip's text stands for its count. A chip without one is making no claim
        // about how many requests there are.
        const bool counted = bar->chip(chip)->text().contains(QRegularExpression(QStringLiteral("\\d")));
        QCOMPARE(counted, phase == LoadedStateView::Phase::Stale);
        QCOMPARE(screen->rows().size(), phase == LoadedStateView::Phase::Stale ? 2 : 0);

        // Try again brings the requests and their figures.
        backend->on("GET", path, FakeBackend::json(200, QJsonArray{row(3, "REPAIR")}));
        // The two failures offer different buttons: the stale notice above kept rows has its own,
        // and the full error block has another.
        click(state, phase == LoadedStateView::Phase::Stale ? QStringLiteral("loadedStateStaleRetry")
                                                            : QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // value(0) gives an empty string while there are no figures, so the polling goes on
        // instead of reading past the end. For a first figure of "1 to decide" the section taken
        // is "1", which also tells the new answer from the earlier two requests.
        QTRY_COMPARE(screen->statTexts().value(0).section(u' ', 0, 0), QStringLiteral("1"));
    }

    // A failed employee list is told under the toolbar with Retry and the employee picker is off
    // (it read "Everyone", and a tap only said "Employee list unavailable"); Retry brings the list.
    void failedEmployeeListIsTold()
    {
        // Sets up its routes by hand instead of through open(), which would answer the employee
        // list with an empty success.
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/asset-requests/queue/"), FakeBackend::json(200, QJsonArray{row(1, "NEW")}));
        // Answers are used up in order: the load on opening gets the 500 and the retry gets the
        // list with one employee.
        backend->onSequence("GET", api("/employees/"),
                            {FakeBackend::json(500, QJsonObject{{"detail", "Directory is offline"}}),
                             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"full_name", "Ravi Kumar"}}})});
        QVERIFY(asset_test::openWindow(m_fx));
        auto *screen = m_fx.push<AssetRequestQueueScreen>(asset_queue::route());
        QVERIFY(screen);
        // The queue reaches its rows although the employee list failed; the two loads do not hold
        // each other up.
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        ErrorRetryBlock *line = nullptr;
        QTRY_VERIFY((line = screen->findChild<ErrorRetryBlock *>(QStringLiteral("queueEmployeesFailure"))) &&
                    line->isVisible());
        QCOMPARE(line->message(), QStringLiteral("Employees could not be loaded: Directory is offline"));
        auto *picker = screen->findChild<QWidget *>(QStringLiteral("queueEmployee"));
        QVERIFY(picker);
        QVERIFY(!picker->isEnabled());
        // A tap on the picker that is off says nothing and opens nothing.
        SnackBar::hideAll();
        // The click is aimed at the line edit inside the picker, the part a user would hit. Snack
        // bars were cleared just before, so one found afterwards could only come from this click.
        auto *edit = picker->findChild<QLineEdit *>();
        QVERIFY(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        // Nothing is expected to happen, so there is no condition to poll for. The wait gives an
        // unwanted message time to show up.
        QTest::qWait(50);
        QVERIFY(!SnackBar::current(screen));

        click(line, QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(!screen->findChild<ErrorRetryBlock *>(QStringLiteral("queueEmployeesFailure")));
        // The picker is fetched again by name, so the check holds whether the toolbar kept the
        // widget or built a new one.
        QTRY_VERIFY((picker = screen->findChild<QWidget *>(QStringLiteral("queueEmployee"))) &&
                    picker->isEnabled());
        // Two requests in total, the failed one and the retry. The queue's single row is still
        // there, untouched by the employee reload.
        QCOMPARE(backend->requests("GET", api("/employees/")).size(), 2);
        QCOMPARE(screen->rows().size(), 1);
    }

    // A reload of the status on show (refresh, pull, the one after a decision) runs over its
    // requests: their cards, figures and chip count stay until the answer.
    void reloadRunsOverTheRequests()
    {
        const QString path = api("/asset-requests/queue/");
        auto backend = asset_test::backendWith({asset_test::kEdit});
        auto *screen = open(*backend, {row(1, "NEW"), row(2, "NEW")});
        QVERIFY(screen);
        LoadedStateView *state = screen->state();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Counts the approve buttons that would show with the screen, which makes it a count of
        // the cards on view. Buttons hidden inside the page are left out.
        const auto visibleApproves = [screen] {
            int n = 0;
            for (auto *b : screen->findChildren<QPushButton *>(QStringLiteral("queueApprove")))
                n += b->isVisibleTo(screen) ? 1 : 0;
            return n;
        };
        QTRY_COMPARE(visibleApproves(), 2);

        // The hold is set after the first load has finished, so the request it catches is the
        // reload's.
        backend->hold("GET", path);
        QCoro::Task<> t = screen->reload();
        QVERIFY(backend->waitForHeld("GET", path, 1));
        // Loading and showing rows are true together here. Code that treats the Loading phase as
        // an empty page would make the cards flicker on each refresh.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
        QVERIFY(state->showsRows());
        QCOMPARE(visibleApproves(), 2);
        QCOMPARE(screen->statTexts(), (QStringList{"2 to decide", "2 asks"}));
        auto *bar = screen->findChild<AssetFilterBar *>(QStringLiteral("queueFilters"));
        QVERIFY(bar && bar->chip(QStringLiteral("PENDING")));
        QVERIFY(bar->chip(QStringLiteral("PENDING"))->text().contains(u'2'));

        // The same two requests come back, so the cards must number two again, neither doubled nor
        // lost when the answer is applied.
        backend->releaseAll();
        QTRY_VERIFY(!screen->isLoading());
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_COMPARE(visibleApproves(), 2);
    }

    void allocateAndApproveCarriesTheAsset()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        // The answer depends on the query: only a request for IN_STOCK assets gets one. A dialog
        // that asked for anything else would have an empty list and the selection below would find
        // no row.
        backend->onHandler("GET", api("/assets/"), [](const RecordedRequest &r) {
            if (r.query.queryItemValue("status") == u"IN_STOCK")
                return FakeBackend::json(200, QJsonArray{asset(14, "IN_STOCK", QJsonObject{{"asset_tag", "LT-014"}})});
            return FakeBackend::json(200, QJsonArray{});
        });
        backend->on("POST", api("/asset-requests/1/decide/"),
                    FakeBackend::json(200, QJsonObject{{"outcome", "Allocated LT-014"}}));
        // Holding the decision keeps the page in its sending state long enough to try a second
        // approval.
        backend->hold("POST", api("/asset-requests/1/decide/"));
        auto *screen = open(*backend, {row(1, "NEW", {{"category", "LAPTOP"}})});
        QVERIFY(screen);
        click(screen, QStringLiteral("queueApprove"));
        QDialog *dialog = waitForDialog(QStringLiteral("allocateDialog"));
        QVERIFY(dialog);
        // The category code LAPTOP is shown as the label "Laptop" in the dialog's sentence.
        QVERIFY(showsText(dialog, QStringLiteral("Ravi Kumar asked for Laptop.")));
        auto *list = findChildWidget<QListWidget>(dialog, "stockList");
        list->setCurrentRow(0);
        click(dialog, QStringLiteral("stockAllocate"));
        QVERIFY(backend->waitForHeld("POST", api("/asset-requests/1/decide/"), 1));
        // A second press while it runs sends nothing.
        detach(screen->decide(screen->rows().first(), true));
        QTest::qWait(50);
        // The first dialog may still exist in a hidden state after it was accepted, so either no
        // dialog or an invisible one is accepted as proof that no second one opened.
        QVERIFY(!openDialog(QStringLiteral("allocateDialog")) || !openDialog(QStringLiteral("allocateDialog"))->isVisible());
        backend->release("POST", api("/asset-requests/1/decide/"));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Approved — Allocated LT-014")));
        // Counted after the release and the snack, when a second decision would have been recorded
        // too.
        QCOMPARE(backend->requests("POST", api("/asset-requests/1/decide/")).size(), 1);
        // The whole body is compared, so an extra key fails the test. Remarks are sent even when
        // empty, and the asset goes as its numeric id and not its tag.
        QCOMPARE(backend->requests("POST", api("/asset-requests/1/decide/")).first().json().toObject(),
                 (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}, {"asset", 14}}));
    }

    void stockRowsMarkTheAskedCategoryAndAssetsWithoutPhotos()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->onHandler("GET", api("/assets/"), [](const RecordedRequest &r) {
            // The server lists the monitor first and the laptop second, the reverse of what the
            // dialog must show for a laptop request. The monitor's empty photo array is what makes
            // it impossible to assign.
            if (r.query.queryItemValue("status") == u"IN_STOCK")
                return FakeBackend::json(200, QJsonArray{asset(20, "IN_STOCK", {{"category", "MONITOR"}, {"photos", QJsonArray{}}}),
                                                         asset(21, "IN_STOCK", {{"category", "LAPTOP"}})});
            return FakeBackend::json(200, QJsonArray{});
        });
        auto *screen = open(*backend, {row(1, "NEW", {{"category", "LAPTOP"}})});
        QVERIFY(screen);
        click(screen, QStringLiteral("queueApprove"));
        QDialog *dialog = waitForDialog(QStringLiteral("allocateDialog"));
        QVERIFY(dialog);
        auto *list = findChildWidget<QListWidget>(dialog, "stockList");
        // Item rectangles are empty until the list has been laid out, and the colour checks grab
        // exactly those rectangles.
        QVERIFY(waitUntil([&] { return list->isVisible() && list->visualItemRect(list->item(1)).height() > 0; }));
        // the asked category comes first
        QCOMPARE(list->item(0)->data(Qt::UserRole).toInt(), 21);
        // Counts the pixels in a row that are close to a colour, as labels painted by a delegate
        // cannot be found as widgets. The channel differences are added up and must stay below 30,
        // which lets softened text edges count: against (14, 159, 110) a pixel of (20, 165, 115)
        // is off by 6 + 6 + 5 = 17.
        const auto colourIn = [&](int row, QColor colour) {
            const QImage shot = list->viewport()->grab(list->visualItemRect(list->item(row))).toImage();
            int n = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QColor c = shot.pixelColor(x, y);
                    n += qAbs(c.red() - colour.red()) + qAbs(c.green() - colour.green()) + qAbs(c.blue() - colour.blue()) < 30;
                }
            return n;
        };
        // More than ten matching pixels means the label was really drawn, without tying the test
        // to a font. The other row must have none at all.
        QVERIFY(colourIn(0, QColor(0xFF0E9F6E)) > 10); // "Asked for" in green
        QCOMPARE(colourIn(1, QColor(0xFF0E9F6E)), 0);
        QVERIFY(colourIn(1, QColor(0xFFB45309)) > 10); // "No photo" in amber
        QCOMPARE(list->item(1)->toolTip(), QStringLiteral("Add a photo in the Asset Register to assign it"));
        auto *allocate = findChildWidget<QPushButton>(dialog, "stockAllocate");
        // the row without a photo cannot be chosen; the other takes the green radio
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QVERIFY(!allocate->isEnabled());
        // The radio's green is not mistaken for the label's: (0, 184, 83) against (14, 159, 110)
        // differs by 14 + 25 + 27 = 66, well over the limit of 30.
        QCOMPARE(colourIn(0, QColor(0xFF00B853)), 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QVERIFY(waitUntil([&] { return allocate->isEnabled(); }));
        QVERIFY(colourIn(0, QColor(0xFF00B853)) > 10);
        // Closes the dialog without a decision; no answer for one is registered in this test.
        dialog->reject();
    }

    // Approving a return sends at once, while approving a repair first needs a vendor. Both are
    // decided on one page, one after the other.
    void repairWithVendorAndReturnAtOnce()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("POST", api("/asset-requests/2/decide/"), FakeBackend::json(200, QJsonObject{}));
        backend->on("POST", api("/asset-requests/3/decide/"), FakeBackend::json(200, QJsonObject{}));
        auto *screen = open(*backend, {row(2, "REPAIR", {{"asset_tag", "LT-2"}}), row(3, "RETURN")});
        QVERIFY(screen);
        // The page sorts newest first, so request 3, a day older than request 2, is the last row.
        detach(screen->decide(screen->rows().last(), true)); // RETURN: no dialog
        QVERIFY(backend->waitForRequests("POST", api("/asset-requests/3/decide/"), 1));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Approved.")));
        // A decision is followed by a reload. Waiting it out means the repair row is taken from a
        // settled list and the next decision does not overlap the first.
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        // The row is searched by id and not by position, because the reload has refilled the list
        // in between.
        QJsonObject repairRow;
        for (const auto &r : screen->rows())
            if (r.value("id").toInt() == 2)
                repairRow = r;
        detach(screen->decide(repairRow, true));
        QDialog *dialog = waitForDialog(QStringLiteral("repairDialog"));
        QVERIFY(dialog);
        // Without a vendor the approval cannot be pressed.
        QVERIFY(!findChildWidget<QPushButton>(dialog, "repairApprove")->isEnabled());
        typeText(dialog, QStringLiteral("repairVendor"), QStringLiteral(" FixIt "));
        click(dialog, QStringLiteral("repairApprove"));
        QVERIFY(backend->waitForRequests("POST", api("/asset-requests/2/decide/"), 1));
        // The spaces around the vendor are gone in the body, and the contact that was left blank
        // is sent as an empty string.
        QCOMPARE(backend->requests("POST", api("/asset-requests/2/decide/")).first().json().toObject(),
                 (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}, {"repair_vendor", "FixIt"}, {"repair_contact", ""}}));
    }

    // Follows a rejection from the card's button to the message at the end, which must not use the
    // wording of an approval.
    void rejectionSaysRejected()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("POST", api("/asset-requests/5/decide/"), FakeBackend::json(200, QJsonObject{{"outcome", "Request closed"}}));
        auto *screen = open(*backend, {row(5, "NEW")});
        QVERIFY(screen);
        click(screen, QStringLiteral("queueReject"));
        QDialog *dialog = waitForDialog(QStringLiteral("rejectReasonDialog"));
        QVERIFY(dialog);
        // The reason dialog also has wording for leave requests; opened from here it must point
        // the employee to the assets screen.
        QVERIFY(!showsText(dialog, QStringLiteral("leave screen")));
        QVERIFY(showsText(dialog, QStringLiteral("My Assets screen")));
        qobject_cast<RejectReasonDialog *>(dialog)->findChild<QPlainTextEdit *>()->setPlainText(QStringLiteral(" No budget "));
        qobject_cast<RejectReasonDialog *>(dialog)->submit();
        QVERIFY(backend->waitForRequests("POST", api("/asset-requests/5/decide/"), 1));
        // The reason is trimmed before it is sent, and a rejection carries no asset or repair
        // keys.
        QCOMPARE(backend->requests("POST", api("/asset-requests/5/decide/")).first().json().toObject(),
                 (QJsonObject{{"decision", "REJECTED"}, {"remarks", "No budget"}}));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Rejected — Request closed")));
        QVERIFY(!m_fx.snackText().startsWith(QStringLiteral("Approved")));
        // With no outcome from the server the message is the bare word and a full stop, with no
        // dash left hanging.
        QCOMPARE(asset_queue::decisionSnack(false, {}), QStringLiteral("Rejected."));
    }

    // Once an employee is chosen, figures and requests come from that person's asset record
    // instead of the queue.
    void employeeModeCountsFromTheRecord()
    {
        auto backend = asset_test::backendWith({asset_test::kEdit});
        backend->on("GET", api("/employees/7/asset-record/"),
                    FakeBackend::json(200, QJsonObject{{"employee", QJsonObject{{"full_name", "Asha Rao"}}},
                                                       {"summary", QJsonObject{{"held", 2}, {"pending", 1}, {"value", "125000.50"}}},
                                                       {"assets", QJsonArray{QJsonObject{
                                                           {"name", "ThinkPad"}, {"status", "UNDER_REPAIR"},
                                                           {"incidents", QJsonArray{QJsonObject{{"incident_type", "DAMAGE"}},
                                                                                    QJsonObject{{"incident_type", "LOSS"}}}}}}},
                                                       {"requests", QJsonArray{row(1, "NEW"), row(2, "RETURN", {{"status", "APPROVED"}})}}}));
        // The queue is empty on purpose, so a request seen later can only come from the record.
        auto *screen = open(*backend, {});
        QVERIFY(screen);
        screen->setEmployee(7);
        // The record holds two requests, but the PENDING filter is still in force and hides the
        // approved return, leaving one row.
        QVERIFY(waitUntil([&] { return !screen->isLoading() && screen->rows().size() == 1; }));
        // The first two figures repeat the server's summary: "2 held now" stands although the
        // record lists a single asset. The third counts the record's requests whatever their
        // status, so it is 2 while one row shows.
        QCOMPARE(screen->statTexts(), (QStringList{"2 held now", "1 pending asks", "2 requests"}));
        const int before = int(backend->requestCount());
        screen->setStatusFilter(QStringLiteral("ALL"));
        // Checked without waiting: the record already contains both statuses, so the filter works
        // on data in hand.
        QCOMPARE(screen->rows().size(), 2);
        QCOMPARE(int(backend->requestCount()), before); // no call for a status change
        // The page's new filter bar passes the selection on from the one it replaced.
        AssetFilterBar *bar = nullptr;
        QVERIFY(waitUntil([&] {
            bar = screen->findChild<AssetFilterBar *>(QStringLiteral("queueFilters"));
            return bar && bar->selected() == u"ALL";
        }));
        // The highlight has only begun to move to the new chip, which shows that the replacement
        // bar animates from the old selection instead of starting at the end state.
        QVERIFY(bar->look(QStringLiteral("ALL")) < 1.0);
        QTRY_COMPARE(bar->look(QStringLiteral("ALL")), 1.0);
        QVERIFY(waitForText(screen, QStringLiteral("The asset record of Asha Rao")));
        // Rupee amounts use Indian grouping, three digits and then pairs, so 125000.50 becomes
        // 1,25,000.50.
        QVERIFY(waitForText(screen, QStringLiteral("₹1,25,000.50")));
        QVERIFY(showsText(screen, QStringLiteral("With a repair vendor for repair.")));
        QVERIFY(showsText(screen, QStringLiteral("2 incidents on record — open the card to read them.")));
        // Expanding the card swaps the one-line incident count for the history itself, so the
        // count must be gone afterwards.
        findChildWidget<QToolButton>(screen, "heldAssetExpand")->click();
        QVERIFY(waitForText(screen, QStringLiteral("WHAT HAS HAPPENED TO IT")));
        QVERIFY(!showsText(screen, QStringLiteral("2 incidents on record")));
    }

    // Three held cards and four figures are spread over lines by width. At 1200 the cards take two
    // lines, two and then one; at 900 and 600 they take three. The figures fit one line at 900 and
    // need two at 600.
    void recordPanelGridsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("heldLines");
        QTest::addColumn<int>("figureLines");
        QTest::newRow("wide") << 1200 << 2 << 1;
        QTest::newRow("middle") << 900 << 3 << 1;
        QTest::newRow("narrow") << 600 << 3 << 2;
    }
    void recordPanelGridsByWidth()
    {
        QFETCH(int, width);
        QFETCH(int, heldLines);
        QFETCH(int, figureLines);
        // Only the third asset has an incident, which gives the tap at the end something to
        // unfold.
        const QJsonArray held{QJsonObject{{"name", "A"}, {"status", "ASSIGNED"}}, QJsonObject{{"name", "B"}, {"status", "ASSIGNED"}},
                              QJsonObject{{"name", "C"}, {"status", "ASSIGNED"}, {"incidents", QJsonArray{QJsonObject{{"incident_type", "LOSS"}}}}}};
        // The panel has no parent widget, so the test owns it and must delete it.
        std::unique_ptr<QWidget> panel(employeeAssetRecordPanel(QJsonObject{{"assets", held}}, width));
        panel->resize(width, 800);
        panel->show();
        // Positions are read below, and they mean nothing before the window has been shown and
        // laid out.
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        // figures: no summary reads 0, ₹0, 0, 0
        const auto figures = panel->findChildren<AssetFigure *>();
        QCOMPARE(figures.size(), 4);
        QStringList values;
        for (auto *f : figures)
            values << f->value();
        QCOMPARE(values, (QStringList{"0", "₹0", "0", "0"}));
        // Distinct y positions count as lines. They are mapped to the panel first, as widgets
        // inside different parents have coordinates that cannot be compared.
        QSet<int> figureRows;
        for (auto *f : figures)
            figureRows << f->mapTo(panel.get(), QPoint(0, 0)).y();
        QCOMPARE(int(figureRows.size()), figureLines);
        // held cards: two to a line from 1000 wide, the last line keeping an empty cell
        const auto cards = panel->findChildren<WfCard *>(QStringLiteral("heldAsset"));
        QCOMPARE(cards.size(), 3);
        QSet<int> cardRows;
        for (auto *c : cards)
            cardRows << c->mapTo(panel.get(), QPoint(0, 0)).y();
        QCOMPARE(int(cardRows.size()), heldLines);
        // Without the empty cell the lone third card would stretch across the whole line. The
        // small tolerance covers pixels left over when the width is divided.
        if (heldLines == 2)
            QVERIFY(qAbs(cards.at(2)->width() - cards.at(0)->width()) < 3);
        // a tap on the card opens it
        QVERIFY(showsText(cards.at(2), QStringLiteral("1 incident on record — open the card to read it.")));
        QTest::mouseClick(cards.at(2), Qt::LeftButton, {}, QPoint(cards.at(2)->width() / 2, 10));
        QVERIFY(waitForText(cards.at(2), QStringLiteral("WHAT HAS HAPPENED TO IT")));
    }

private:
    // Holds the window and its navigation for the running test.
    WindowFixture m_fx;
};

// The class with Q_OBJECT is defined in this source file, so the moc output is included below,
// after the class; without it the test would not link.
NORVANE_TEST(TstAssetQueue)
#include "tst_asset_queue.moc"
