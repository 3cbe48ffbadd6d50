/*
 * Runs the broadcast detail page, the broadcast list page and the lead audience sheet as real
 * widgets against a fake backend. A test registers an answer per method and path, opens the page,
 * acts on child widgets found by object name, then checks the texts shown and the requests
 * recorded. Registering a path again replaces its answer, which is how a failure turns into a
 * success halfway through a test. Held requests fix the order in which a click and a late reply
 * meet. Refresh timers are found by their normal interval and then shortened, so the lookup has to
 * come before the change. Windows and widgets are torn down before the backend they talk to.
 */
#include "core/widgets/elided_label.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "wa_bc_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/wa_broadcasts/broadcasts/broadcast_detail_screen.h"
#include "features/wa_broadcasts/broadcasts/broadcast_list_screen.h"
#include "features/wa_broadcasts/broadcasts/broadcast_report.h"
#include "features/wa_broadcasts/broadcasts/recipient_model.h"
#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

// Finds a screen's refresh timer by its interval, since the search has no name to go by. Call it
// before changing that interval: once a test has set 20 ms, a second search for kRefreshMs no
// longer matches and gives nullptr.
QTimer *timerOf(QObject *screen, int interval)
{
    for (QTimer *t : screen->findChildren<QTimer *>())
        if (t->interval() == interval)
            return t;
    return nullptr;
}

// The title of the report's list card (the card after "Progress").
QString listTitle(QWidget *report)
{
    for (QLabel *l : report->findChildren<QLabel *>(QStringLiteral("broadcastCardTitle")))
        if (l->text() != QLatin1String("Progress"))
            return l->text();
    // With no second card the title comes back empty, so a comparison fails with a readable
    // message instead of following a null label.
    return {};
}

} // namespace

// The broadcast detail screen against the fake backend.
class TstBroadcastDetail : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // The window's screens send their requests to the backend above, so cleanup() closes this
    // before it resets that.
    norvane::test::WindowFixture fx;

    // Opens broadcast 5 with good answers for the broadcast, its three recipients and the options,
    // and returns once they have arrived. It registers those paths itself, so a test that needs
    // another answer must set it after this call or push the screen on its own. The first read of
    // the broadcast counts in later request totals.
    BroadcastDetailScreen *openDetail(const QJsonObject &broadcast)
    {
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcast));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(3, 3)));
        backend->on("GET", kBc + "options/",
                    FakeBackend::json(200, QJsonObject{{"rates", QJsonArray{30, 60}}}));
        auto *screen = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        if (screen)
            waitUntil([screen] { return screen->broadcast() != nullptr; });
        // The options rebuild the editors when they come: let them settle.
        backend->waitForReplies("GET", kBc + "options/", 1);
        // A reply that has been sent is not yet a reply the screen has handled. Without this pause
        // a test could take a pointer to an editor that is about to be replaced.
        QTest::qWait(30);
        return screen;
    }

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        grantLms({"lms_whatsapp_broadcasts_view"});
        // At 1400 pixels the setup and the report stand side by side, which
        // narrowWindowHasOneColumn() takes as its starting layout.
        QVERIFY(fx.open(QSize(1400, 900), [](Navigator &n) { registerWaBroadcastRoutes(n); }));
    }

    // The detail checks the page's right itself, however it is opened; opened without a
    // broadcast it asks nothing and says so.
    void rightAndIdComeFirst()
    {
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DRAFT")));
        // grantLms() replaces the rights given in init() and does not add to them, otherwise the
        // page would still open here.
        grantLms({"lms_leads_edit"});
        auto *refused = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        QVERIFY(norvane::test::waitForText(refused, "You don't have permission"));
        // Leaves time for a request sent late. Checked straight after the text appears, the empty
        // list could just mean that nothing had been sent yet.
        QTest::qWait(50);
        QVERIFY(backend->requests().isEmpty());
        QVERIFY(!refused->broadcast());

        grantLms({"lms_whatsapp_broadcasts_view"});
        // The right is back and only the id is absent, so the text that follows can't come from
        // the permission check.
        auto *bare = fx.push<BroadcastDetailScreen>(wa_broadcasts_routes::broadcastDetail);
        QVERIFY(norvane::test::waitForText(bare, "No broadcast is chosen."));
        QTest::qWait(50);
        QVERIFY(backend->requests().isEmpty());
        QVERIFY(!norvane::test::showsText(bare, "no valid id"));
    }
    void cleanup()
    {
        // The window goes first because its screens may still have timers running and requests
        // open against the backend.
        fx.close();
        backend.reset();
        // The test clock is shared by the whole process. It is cleared here and not in the test
        // that sets it, because a failed check returns early and would leave later tests at a
        // fixed time.
        date_utils::setClockForTesting({});
    }

    // Options that fail are told in the numbers card with Retry: "Add LMS leads" waits for
    // them, never off with nothing said.
    void failedOptionsAreToldWithRetry()
    {
        // The answers are set by hand because openDetail() would register working options.
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DRAFT")));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(3, 3)));
        backend->on("GET", kBc + "options/",
                    FakeBackend::json(502, QJsonObject{{"detail", "Options are away"}}));
        auto *screen = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        QVERIFY(screen);
        QVERIFY(norvane::test::waitForText(screen, "LMS lead filters could not be loaded"));
        QVERIFY(norvane::test::showsText(screen, "Options are away"));
        QVERIFY(!child<QPushButton>(screen, "broadcastAddLeads")->isEnabled());
        backend->on("GET", kBc + "options/",
                    FakeBackend::json(200, QJsonObject{{"rates", QJsonArray{30, 60}}}));
        click(child<QPushButton>(child(screen, "broadcastOptionsError"), "errorRetryButton"));
        QVERIFY(waitUntil([screen] {
            // The button is looked up again on each poll, since the arriving options rebuild the
            // editors and could leave an older pointer dangling.
            auto *add = screen->findChild<QPushButton *>("broadcastAddLeads");
            return add && add->isEnabled() && add->isVisible();
        }));
        QVERIFY(!norvane::test::showsText(screen, "LMS lead filters could not be loaded"));
    }

    // The rows cover both sides of the rule: SENDING and SCHEDULED can change on the server
    // without the user and are polled, DRAFT and PAUSED are not.
    void reloadsOnlyWhileLive_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("sending") << "SENDING" << true;
        QTest::newRow("scheduled") << "SCHEDULED" << true;
        QTest::newRow("draft") << "DRAFT" << false;
        QTest::newRow("paused") << "PAUSED" << false;
    }
    void reloadsOnlyWhileLive()
    {
        QFETCH(QString, status);
        QFETCH(bool, reloads);
        auto *screen = openDetail(broadcastJson(status));
        QVERIFY(screen);
        // Every card's sheet names the card it is set on, so none draws unstyled.
        for (QWidget *card : screen->findChildren<QWidget *>()) {
            // The rounded border marks a card. Its sheet must hold '#', the object name and a
            // space. The space stops a longer name from matching: a card named broadcastSpeed is
            // not satisfied by a rule for '#broadcastSpeedCard '.
            if (card->styleSheet().contains("border-radius: 10px"))
                QVERIFY2(card->styleSheet().contains('#' + card->objectName() + ' '),
                         qPrintable(card->objectName()));
        }
        QVERIFY(child<QWidget>(screen, "broadcastSpeedCard"));
        QTimer *timer = timerOf(screen, BroadcastDetailScreen::kRefreshMs);
        // The timer runs for all four statuses, the quiet ones too. Whether to reload is therefore
        // decided when it ticks and not by starting or stopping it.
        QVERIFY(timer && timer->isActive());
        // Setting the interval of an active QTimer restarts it with the new one, so ticks now come
        // every 20 ms.
        timer->setInterval(20);
        const auto gets = [&] { return int(backend->requests("GET", kBc + "5/").size()); };
        if (reloads) {
            // More than two reads means the opening read and at least two ticks, which shows that
            // polling goes on after its first round.
            QTRY_VERIFY(gets() > 2);
        } else {
            // Some fifteen ticks fit into 300 ms, and the count must still be the one read made by
            // openDetail().
            QTest::qWait(300);
            QCOMPARE(gets(), 1);
        }
    }

    // Delete goes once with the screen locked; after a time-out the broadcast is looked up and
    // only one still there offers Delete again.
    void deleteAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("gone");
        QTest::newRow("the broadcast is gone") << true;
        QTest::newRow("it is still there") << false;
    }
    // Follows one delete whose answer never comes: question, held DELETE, time-out, then a fresh
    // read of the broadcast. A time-out leaves open whether the server deleted it, so that read
    // decides between leaving the page and unlocking the button.
    void deleteAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, gone);
        // Puts a plain page underneath, so the detail has somewhere to return to once its
        // broadcast turns out to be gone.
        fx.addBlankRoute("/start");
        fx.pushRoute("/start");
        auto *screen = openDetail(broadcastJson("DRAFT"));
        QVERIFY(screen);
        // Stopped so that no tick can add a read. Any GET beyond readsBefore is then the check
        // that follows the time-out.
        timerOf(screen, BroadcastDetailScreen::kRefreshMs)->stop();
        const QString item = kBc + "5/";
        backend->on("DELETE", item, FakeBackend::empty(204));
        // The 204 is registered but held back, so the client sees silence and runs into the idle
        // limit set below.
        backend->hold("DELETE", item);
        const int readsBefore = int(backend->requests("GET", item).size());
        // Changed only now, because the page had to load the broadcast first. In the other row the
        // 200 from openDetail() stays and the check finds the broadcast.
        if (gone)
            backend->on("GET", item, FakeBackend::json(404, QJsonObject{{"detail", "Not found."}}));
        auto *del = child<QToolButton>(screen, "broadcastDelete");
        net::setIdleLimit(std::chrono::milliseconds(200));
        // Covers the early returns of the QVERIFY macros: a failure before the normal restore
        // would otherwise leave every later test with a 200 ms limit.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(del);
        QDialog *ask = waitForDialog("metaAskDialog");
        QVERIFY(ask);
        click(ask, "metaAskYes");
        QVERIFY(backend->waitForHeld("DELETE", item, 1));
        QVERIFY(!del->isEnabled());
        click(del); // locked: no question, nothing sent
        QVERIFY(backend->waitForRequests("GET", item, readsBefore + 1)); // the check
        // The short limit has done its work once the check is on its way, so the steps after it
        // get the normal time.
        net::setIdleLimit(net::defaultTimeout);
        if (gone) {
            QVERIFY(fx.waitForRoute("/start"));
        } else {
            QVERIFY(waitUntil([del] { return del->isEnabled(); }));
            QVERIFY(fx.waitForSnack("was not made"));
        }
        // Exactly one DELETE shows two things: the click on the locked button sent nothing, and
        // the time-out did not lead to an automatic second try.
        QCOMPARE(backend->requests("DELETE", item).size(), 1);
    }

    // An answer to a read that left before the user's action describes the state before it.
    // Applied late, it would turn the page back to SENDING after Pause had been confirmed.
    void pauseDuringARefreshEndsPaused()
    {
        auto *screen = openDetail(broadcastJson("SENDING"));
        QVERIFY(screen);
        // The refresh leaves before Pause and answers after it, still saying SENDING.
        backend->hold("GET", kBc + "5/");
        QTimer *timer = timerOf(screen, BroadcastDetailScreen::kRefreshMs);
        timer->setInterval(20);
        QVERIFY(backend->waitForHeld("GET", kBc + "5/", 1));
        // Stopped with one read on its way, which keeps the counting exact: the opening read and
        // the held one make the two replies waited for further down.
        timer->stop();
        backend->on("POST", kBc + "5/action/", FakeBackend::json(200, broadcastJson("PAUSED")));
        auto *pause = child<QPushButton>(screen, "broadcastRightAction");
        QCOMPARE(pause->text(), QStringLiteral("Pause"));
        click(pause);
        QVERIFY(waitUntil([screen] { return screen->broadcast()->status == "PAUSED"; }));
        QVERIFY(fx.waitForSnack("Paused"));
        // The GET answer was never changed, so what arrives now is the outdated SENDING.
        backend->release("GET", kBc + "5/");
        QVERIFY(backend->waitForReplies("GET", kBc + "5/", 2));
        // The reply has been sent, but the screen may not have handled it yet. The pause gives a
        // wrong overwrite the time to show.
        QTest::qWait(100);
        QCOMPARE(screen->broadcast()->status, QStringLiteral("PAUSED"));
        QCOMPARE(child<QPushButton>(screen, "broadcastRightAction")->text(), QStringLiteral("Resume"));
        QCOMPARE(compact(backend->requests("POST", kBc + "5/action/").first().json()),
                 QByteArray(R"({"action":"pause"})"));
    }

    void sendNowTellsCountAndTime()
    {
        // 120 queued numbers at 60 a minute take 120 / 60 = 2 minutes, which is where the
        // question's 'about 2 min' comes from.
        QJsonObject b = broadcastJson("DRAFT", 5,
                                      QJsonObject{{"total", 120}, {"queued", 120}});
        auto *screen = openDetail(b);
        QVERIFY(screen);
        click(child<QPushButton>(screen, "broadcastRightAction"));
        QDialog *ask = waitForDialog("metaAskDialog");
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(
            ask, "'diwali_offer' goes to 120 number(s) at about 60 a minute (about 2 min)."));
        // Registered only after the question is open: the start request has to wait for Yes, so no
        // answer is needed earlier.
        backend->on("POST", kBc + "5/action/", FakeBackend::json(200, broadcastJson("SENDING")));
        click(child<QPushButton>(ask, "metaAskYes"));
        QVERIFY(fx.waitForSnack("Sending started"));
        QCOMPARE(screen->broadcast()->status, QStringLiteral("SENDING"));
        QCOMPARE(compact(backend->requests("POST", kBc + "5/action/").first().json()),
                 QByteArray(R"({"action":"start"})"));
    }

    void startErrorStopsSendNow()
    {
        QJsonObject b = broadcastJson("DRAFT");
        // The reason comes with the broadcast itself. The page can refuse without sending a
        // request, and it shows the server's words as they are.
        b.insert("start_error", "Add numbers first");
        auto *screen = openDetail(b);
        click(child<QPushButton>(screen, "broadcastRightAction"));
        QVERIFY(fx.waitForSnack("Add numbers first"));
        // The snack has already appeared, so the click has been dealt with and a missing dialog is
        // not merely a slow one.
        QVERIFY(!norvane::test::openDialog("metaAskDialog"));
    }

    void scheduleRefusesThePast()
    {
        // 08:59:30 UTC is 14:29:30 in India; 14:30 is 30 s ahead.
        date_utils::setClockForTesting([] {
            // A fixed clock makes the day limits and the refusal repeatable. UTC and India share
            // the date 5 March at this moment, so the first allowed day is the same in both.
            return QDateTime(QDate(2026, 3, 5), QTime(8, 59, 30), Qt::UTC);
        });
        auto *screen = openDetail(broadcastJson("DRAFT"));
        click(child<QPushButton>(screen, "broadcastLeftAction"));
        QDialog *when = waitForDialog("datePickDialog");
        QVERIFY(when);
        auto *calendar = child<QCalendarWidget>(when, "datePickerCalendar");
        QCOMPARE(calendar->minimumDate(), QDate(2026, 3, 5));
        // The last day is 60 days after the first: 26 days to 31 March, 30 more to 30 April and 4
        // more to 4 May.
        QCOMPARE(calendar->maximumDate(), QDate(2026, 5, 4));
        // The pickers' plain Cancel and OK, not the style's stock buttons with their icons.
        QVERIFY(when->findChildren<QDialogButtonBox *>().isEmpty());
        for (const char *name : {"datePickerCancel", "datePickerOk"})
            QVERIFY(child<QPushButton>(when, name)->icon().isNull());
        QCOMPARE(child<QPushButton>(when, "datePickerCancel")->text(), QStringLiteral("Cancel"));
        QCOMPARE(child<QPushButton>(when, "datePickerOk")->text(), QStringLiteral("OK"));
        // Accepted without touching the calendar, so the day used is the preselected one, 5 March,
        // as the final snack confirms.
        click(when, "datePickerOk");
        // The time comes from the one time picker, after the day.
        auto *time = qobject_cast<TimePickerDialog *>(waitForDialog("timePickerDialog"));
        QVERIFY(time);
        // This time is still 30 seconds ahead of the fixed clock and is refused all the same, so
        // being barely later than now is not enough.
        time->setTime(QTime(14, 30));
        click(time, "timePickerOk");
        QVERIFY(fx.waitForSnack("Pick a time in the future."));
        // The refusal happens on the client: no action request may have left.
        QVERIFY(backend->requests("POST", kBc + "5/action/").isEmpty());

        // 15:00 India time goes as 09:30 UTC.
        backend->on("POST", kBc + "5/action/", FakeBackend::json(200, broadcastJson("SCHEDULED")));
        // A refused time ends the attempt, so the second try starts again from the day. Both
        // dialogs are looked up anew and the old pointers are not reused.
        click(child<QPushButton>(screen, "broadcastLeftAction"));
        when = waitForDialog("datePickDialog");
        click(when, "datePickerOk");
        time = qobject_cast<TimePickerDialog *>(waitForDialog("timePickerDialog"));
        QVERIFY(time);
        time->setTime(QTime(15, 0));
        click(time, "timePickerOk");
        QVERIFY(fx.waitForSnack("Scheduled for 5 Mar, 3:00 PM"));
        QCOMPARE(compact(backend->requests("POST", kBc + "5/action/").first().json()),
                 QByteArray(R"({"action":"start","scheduled_at":"2026-03-05T09:30:00.000Z"})"));
    }

    void pasteReportsTheCounts()
    {
        auto *screen = openDetail(broadcastJson("DRAFT"));
        // The three numbers come from the reply and are not worked out from the text: two lines
        // are pasted, yet the snack reports 12, 3 and 40.
        backend->on("POST", kBc + "5/audience/",
                    FakeBackend::json(200, QJsonObject{{"added", 12}, {"duplicate", 3}, {"total", 40}}));
        click(child<QPushButton>(screen, "broadcastPaste"));
        QDialog *paste = waitForDialog("broadcastPasteDialog");
        QVERIFY(paste);
        // The leading blanks and the line with a name are there on purpose. The request must carry
        // the text exactly as typed, which leaves the splitting into names and numbers to the
        // server.
        child<QPlainTextEdit>(paste, "broadcastPasteText")->setPlainText("  9876543210\nAsha, 9876500011");
        click(child<QPushButton>(paste, "broadcastPasteAdd"));
        QVERIFY(fx.waitForSnack("12 added, 3 already on the list. List: 40"));
        QCOMPARE(compact(backend->requests("POST", kBc + "5/audience/").first().json()),
                 QByteArray(R"({"source":"paste","text":"  9876543210\nAsha, 9876500011"})"));
        // The list is reloaded after the change.
        QVERIFY(backend->waitForRequests("GET", kBc + "5/", 2));
    }

    void tilesShowShares()
    {
        auto *screen = openDetail(broadcastJson("SENDING"));
        QStringList labels;
        const auto tileLabels = screen->findChildren<ElidedLabel *>("statTileLabel");
        // Equal counts mean that no tile uses a plain label, which would miss the checks in the
        // loop below.
        QCOMPARE(tileLabels.size(), screen->findChildren<QWidget *>("statTile").size());
        for (ElidedLabel *l : tileLabels) {
            // Collects the full texts, because text() may hold the shortened form on a narrow
            // tile. The list is filled before one label is changed further down, so the later
            // lookups see the original labels.
            labels << l->fullText();
            // One line inside the tile: a label too long is cut, never wrapped or clipped.
            QVERIFY(!l->wordWrap());
            QVERIFY(l->fontMetrics().horizontalAdvance(l->text()) <= l->width());
        }
        // A label too long for the tile is cut with an ellipsis.
        ElidedLabel *sent = tileLabels.value(1);
        QVERIFY(sent);
        // The longer text goes into an existing tile, so the shortening is tested at the width the
        // layout really gives it.
        sent->setFullText("Sent to every number on the list · 75%");
        QVERIFY(sent->isElided());
        QVERIFY(sent->text().endsWith(QChar(0x2026)));
        QVERIFY2(labels.contains("Sent · 75%"), qPrintable(labels.join('|')));
        QVERIFY(labels.contains("Delivered · 80%"));
        QVERIFY(labels.contains("Numbers"));
        // Shares are rounded to the nearest whole percent: 1 of 3 is 33.3 and shows 33, 2 of 3 is
        // 66.7 and shows 67. With a base of zero there is no share to work out, so the label
        // stands without one.
        QCOMPARE(BroadcastReport::tileLabel("Read", 1, 3), QStringLiteral("Read · 33%"));
        QCOMPARE(BroadcastReport::tileLabel("Read", 2, 3), QStringLiteral("Read · 67%"));
        QCOMPARE(BroadcastReport::tileLabel("Read", 0, 0), QStringLiteral("Read"));
    }

    void recipientPagesFilterAndLoadMore()
    {
        // The answer depends on the requested offset, so the second page brings rows 50 to 99 and
        // not the first ones again. The total stays at 120, which leaves more to load after each
        // page.
        backend->onHandler("GET", kBc + "5/recipients/", [](const RecordedRequest &r) {
            const int offset = r.query.queryItemValue("offset").toInt();
            return FakeBackend::json(200, recipientsJson(50, 120, offset));
        });
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DONE")));
        // Pushed directly, because openDetail() would replace the paged answer with a fixed list
        // of three.
        auto *screen = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        BroadcastReport *report = screen->report();
        QVERIFY(waitUntil([report] { return report->model()->rowCount() == 50; }));
        // The list never scrolls inside the page: it is as tall as its rows.
        auto *list = child<QListView>(report, "recipientList");
        // The height follows from the new rows through posted layout events, so these must run
        // before anything is measured.
        QCoreApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        // Adds up the height each row asks for. The list must match the sum exactly: shorter would
        // bring back inner scrolling, taller would leave a gap before the button under it.
        const auto rowsHeight = [list] {
            int h = 0;
            for (int r = 0; r < list->model()->rowCount(); ++r)
                h += list->sizeHintForRow(r);
            return h;
        };
        QCOMPARE(list->height(), rowsHeight());
        click(child<QPushButton>(report, "recipientMore"));
        QVERIFY(waitUntil([report] { return report->model()->rowCount() == 100; }));
        QCoreApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->maximum(), 0);
        QCOMPARE(list->height(), rowsHeight());
        // Guards against a hollow pass: rows with a size hint of zero would satisfy the equality
        // above with an invisible list.
        QVERIFY(list->height() > 0);
        const auto pages = backend->requests("GET", kBc + "5/recipients/");
        // The next offset is the number of rows already held, 50, and the page size is unchanged.
        QCOMPARE(pages.last().query.query(), QStringLiteral("offset=50&limit=50"));
        // A tile filters from the first page; the title follows the newest load.
        report->setBucket("failed");
        // The list held 100 rows before, so exactly 50 shows that the filter replaced them and did
        // not append. The loading flag is checked too, so the test doesn't go on in the middle of
        // a load.
        QVERIFY(waitUntil([report] { return !report->isLoading() && report->model()->rowCount() == 50; }));
        QCOMPARE(backend->requests("GET", kBc + "5/recipients/").last().query.query(),
                 QStringLiteral("bucket=failed&offset=0&limit=50"));
        // The handler ignores the bucket and reports 120 for any filter, hence the same number
        // under a new title.
        QVERIFY(norvane::test::showsText(report, "Failed (120)"));
        // Choosing the active bucket a second time switches it off, and the report returns to the
        // unfiltered list.
        report->setBucket("failed");
        QVERIFY(waitUntil([report] { return report->bucket().isEmpty() && !report->isLoading(); }));
    }

    void aFailedPageIsShown()
    {
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DONE")));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(500, QJsonObject{{"detail", "DB down"}}));
        auto *screen = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        QVERIFY(norvane::test::waitForText(screen, "DB down"));
        // An empty list and a failed load must look different: with this text the user would
        // believe that the broadcast has no numbers.
        QVERIFY(!norvane::test::showsText(screen, "Nothing here."));
        // The list's title tells no count under the failure (never "(0)").
        QCOMPARE(listTitle(screen->report()), QStringLiteral("All numbers"));
    }

    // A tile's first page that fails: its title alone, neither 0 nor the count read before.
    void aFailedFilterTitlesNoCount()
    {
        // Walks one report through three loads, good, failed and good again, and reads the title
        // after each. The first and last totals differ, 120 and 70, so a count left over from an
        // earlier load can't pass.
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DONE")));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(50, 120)));
        auto *screen = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        BroadcastReport *report = screen->report();
        QVERIFY(waitUntil([report] { return report->model()->rowCount() == 50; }));
        // The title counts the whole list as told by the server, 120, and not the 50 rows loaded
        // so far.
        QCOMPARE(listTitle(report), QStringLiteral("All numbers (120)"));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(500, QJsonObject{{"detail", "DB down"}}));
        report->setBucket("failed");
        QVERIFY(norvane::test::waitForText(screen, "DB down"));
        QCOMPARE(listTitle(report), QStringLiteral("Failed"));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(50, 70)));
        report->setBucket("sent");
        // Waiting for the rows alone is not enough, since the previous load's state is still
        // around when the new one starts. The loading flag tells that the new answer has been
        // applied.
        QVERIFY(waitUntil([report] { return !report->isLoading() && report->model()->rowCount() == 50; }));
        QCOMPARE(listTitle(report), QStringLiteral("Sent (70)"));
    }

    // The numbers' first page that fails shows the failure with Retry, and Retry loads it; a
    // further page that fails keeps the rows and asks for that page again.
    void aFailedFirstPageOffersRetry()
    {
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DONE")));
        backend->on("GET", kBc + "5/recipients/",
                    FakeBackend::json(500, QJsonObject{{"detail", "DB down"}}));
        auto *screen = fx.push<BroadcastDetailScreen>(wa_broadcasts_routes::broadcastDetail,
                                                      {{wa_broadcasts_routes::argBroadcastId, 5}});
        BroadcastReport *report = screen->report();
        QVERIFY(norvane::test::waitForText(report, "DB down"));
        auto *error = child<QWidget>(report, "loadedStateError");
        QVERIFY(error->isVisible());
        // This is the report's own state view. The screen has another one for the broadcast
        // itself, so the search starts at the report.
        auto *state = report->findChild<LoadedStateView *>();
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(norvane::test::showsText(error, "DB down"));
        // A paging answer replaces the failure, as the same test goes on to ask for a second page.
        backend->onHandler("GET", kBc + "5/recipients/", [](const RecordedRequest &r) {
            const int offset = r.query.queryItemValue("offset").toInt();
            return FakeBackend::json(200, recipientsJson(50, 120, offset));
        });
        click(error, "errorRetryButton");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(report->model()->rowCount(), 50);
        QVERIFY(
            waitUntil([report] { return child<QListView>(report, "recipientList")->isVisible(); }));
        QCOMPARE(listTitle(report), QStringLiteral("All numbers (120)"));

        // From here the first page is loaded and only the next one fails. That failure has its own
        // place beside the button, apart from the state view's error.
        backend->on("GET", kBc + "5/recipients/",
                    FakeBackend::json(500, QJsonObject{{"detail", "Page lost"}}));
        click(child<QPushButton>(report, "recipientMore"));
        auto *moreError = child<QWidget>(report, "recipientMoreError");
        QVERIFY(waitUntil([moreError] { return moreError->isVisible(); }));
        QVERIFY(norvane::test::showsText(moreError, "Page lost"));
        QCOMPARE(report->model()->rowCount(), 50);
        // The phase stays at Rows and does not become Stale: the rows on show are still current,
        // there are just fewer than asked for.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        backend->onHandler("GET", kBc + "5/recipients/", [](const RecordedRequest &r) {
            const int offset = r.query.queryItemValue("offset").toInt();
            return FakeBackend::json(200, recipientsJson(50, 120, offset));
        });
        click(moreError, "errorRetryButton");
        QVERIFY(waitUntil([report] { return report->model()->rowCount() == 100; }));
        // The retry repeats the page that failed. Starting again at offset 0 would load the first
        // 50 twice or lose the user's place.
        QCOMPARE(backend->requests("GET", kBc + "5/recipients/").last().query.query(),
                 QStringLiteral("offset=50&limit=50"));
        QVERIFY(!moreError->isVisible());
    }

    // A failed reload of the filter on show keeps its rows and count under the not-current
    // notice, and Try again loads it; another tile's failure shows alone, no rows under it.
    void aFailedReloadKeepsTheRowsUnderTheNotice()
    {
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DONE")));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(50, 120)));
        auto *screen = fx.push<BroadcastDetailScreen>(wa_broadcasts_routes::broadcastDetail,
                                                      {{wa_broadcasts_routes::argBroadcastId, 5}});
        BroadcastReport *report = screen->report();
        auto *list = child<QListView>(report, "recipientList");
        QVERIFY(waitUntil([report] { return report->model()->rowCount() == 50; }));
        QCOMPARE(listTitle(report), QStringLiteral("All numbers (120)"));

        backend->on("GET", kBc + "5/recipients/",
                    FakeBackend::json(500, QJsonObject{{"detail", "DB down"}}));
        auto *search = child<QLineEdit>(report, "recipientSearch");
        // Return in an unchanged search box asks for the same filter again. That makes it a
        // reload, where the old rows still answer the question, and not a switch to another list.
        QTest::keyClick(search, Qt::Key_Return); // the same filter again
        QVERIFY(norvane::test::waitForText(report, "DB down"));
        QCOMPARE(report->model()->rowCount(), 50);
        QVERIFY(waitUntil([list] { return list->isVisible(); }));
        auto *state = report->findChild<LoadedStateView *>();
        QVERIFY(state);
        // Stale means rows plus a notice, Failed means the error alone. The checks that follow
        // make sure the two are not shown together.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        auto *notice = child<QWidget>(state, "loadedStateStale");
        QVERIFY(waitUntil([notice] { return notice->isVisible(); }));
        QVERIFY(!child<QWidget>(state, "loadedStateError")->isVisible());
        QCOMPARE(listTitle(report), QStringLiteral("All numbers (120)"));
        // 40 rows instead of 50 make the new answer recognisable. With the same numbers, kept rows
        // would look just like reloaded ones.
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(40, 40)));
        click(notice, "loadedStateStaleRetry");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(report->model()->rowCount(), 40);
        QVERIFY(waitUntil([notice] { return !notice->isVisible(); }));
        QCOMPARE(listTitle(report), QStringLiteral("All numbers (40)"));

        backend->on("GET", kBc + "5/recipients/",
                    FakeBackend::json(500, QJsonObject{{"detail", "Tile down"}}));
        // The rows on show belong to the unfiltered list. Kept under the title 'Failed' they would
        // pass for failed numbers, so this time they have to go.
        report->setBucket("failed");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(child<QWidget>(state, "loadedStateError")->isVisible());
        QVERIFY(norvane::test::showsText(state, "Tile down"));
        QVERIFY(!list->isVisible());
        QVERIFY(!notice->isVisible());
        QCOMPARE(listTitle(report), QStringLiteral("Failed"));
    }

    void firstLoadFailureOffersRetry()
    {
        backend->on("GET", kBc + "5/", FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}));
        // The numbers load without trouble, so the Failed phase can only come from the read of the
        // broadcast.
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(0, 0)));
        auto *screen = fx.push<BroadcastDetailScreen>(
            wa_broadcasts_routes::broadcastDetail, {{wa_broadcasts_routes::argBroadcastId, 5}});
        auto *state = screen->findChild<LoadedStateView *>();
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(norvane::test::showsText(screen, "Try later"));
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DRAFT")));
        // Emits the signal the screen listens to, which tests the reload itself without depending
        // on the look of the button.
        emit state->retryRequested();
        QVERIFY(waitUntil([screen] { return screen->broadcast() != nullptr; }));
    }

    // Try again over the broadcast on show is that broadcast again: it stays on show while the
    // load runs and under the not-current notice when it fails, and the typed edits survive
    // both the failure and the Try again that answers.
    void failedRetryKeepsTheBroadcastAndItsEdits()
    {
        auto *screen = openDetail(broadcastJson("DRAFT"));
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        // Waits for the settled phase, because the helper further down judges later phases against
        // rows that are already on show.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        auto *name = child<QLineEdit>(screen, "broadcastName");
        QVERIFY(name->isEnabled());
        norvane::test::typeText(name, "Renamed drive");
        QVERIFY(screen->isDirty());
        // Finds the field anew on each call, as a reload may rebuild it, and gives nullptr once
        // the typed text is gone. A field that is there but reset therefore counts as lost.
        const auto nameShown = [screen]() -> QWidget * {
            auto *field = screen->findChild<QLineEdit *>("broadcastName");
            return field && field->text() == u"Renamed drive" ? field : nullptr;
        };
        // Two answers are handed over: the 500 for the first reload and the 200 for the Try again
        // after it. The closing lambda checks that the edits still count as unsaved.
        norvane::test::heldReloadKeepsRows(
            *backend, "GET", kBc + "5/", state, nameShown,
            FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}),
            FakeBackend::json(200, broadcastJson("DRAFT")),
            [state] { emit state->retryRequested(); }, [screen] { QVERIFY(screen->isDirty()); });
        QVERIFY(screen->isDirty());
        QVERIFY(nameShown());
    }

    // The live broadcast's refresh that fails keeps it on show under the not-current notice;
    // Try again reads it again.
    void failedRefreshKeepsTheBroadcastNotCurrent()
    {
        auto *screen = openDetail(broadcastJson("SENDING"));
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTimer *timer = timerOf(screen, BroadcastDetailScreen::kRefreshMs);
        QVERIFY(timer);
        // Turns the repeating timer into a trigger: as a single shot of 1 ms, each start() gives
        // one refresh, and no further tick interferes with the held request.
        timer->stop();
        timer->setSingleShot(true);
        timer->setInterval(1);
        norvane::test::heldReloadKeepsRows(
            *backend, "GET", kBc + "5/", state,
            [screen] { return screen->findChild<QWidget *>("broadcastSpeedCard"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}),
            FakeBackend::json(200, broadcastJson("SENDING")), [timer] { timer->start(); });
        QVERIFY(screen->broadcast());

        // A poll waits for the read before it: one that gets no answer is not dropped unseen.
        backend->hold("GET", kBc + "5/");
        // Back to repeating, because the next part needs many ticks while one read stays
        // unanswered.
        timer->setSingleShot(false);
        timer->setInterval(20);
        timer->start();
        QVERIFY(backend->waitForHeld("GET", kBc + "5/", 1));
        // About ten ticks pass, and still only one read may be waiting. If each tick sent a new
        // read and dropped the one before, a server that stopped answering would never be noticed.
        QTest::qWait(200);
        QCOMPARE(backend->heldCount("GET", kBc + "5/"), 1);
        timer->stop();
        // Set before the release, since the held read is answered with what is registered at that
        // moment. With the timer stopped no other read is open, so the Stale phase must come from
        // this one.
        backend->on("GET", kBc + "5/",
                    FakeBackend::json(500, QJsonObject{{"detail", "Try later"}}));
        backend->release("GET", kBc + "5/");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
    }

    // Picks a file, lets refreshes run over it and then saves. SCHEDULED is used because it is one
    // of the statuses that reload by themselves.
    void pickedHeaderFileSurvivesARefreshAndIsSaved()
    {
        QJsonObject b = broadcastJson("SCHEDULED");
        QJsonObject tpl = tplJson(7, 1, false);
        tpl.insert("header_format", "IMAGE");
        // The template asks for an image in its header, which is what makes the page offer the
        // attach button.
        tpl.insert("needs", QJsonObject{{"header_media", "IMAGE"}, {"body", 1}});
        b.insert("template", tpl);
        auto *screen = openDetail(b);
        QTemporaryDir dir;
        QFile f(dir.filePath("banner.png"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png-bytes");
        f.close();
        // Stands in for the system's file dialog: the next request for a file gets this one at
        // once.
        norvane::test::fakeFileSelector().nextFiles = {norvane::test::FakeFileSelector::fileAt(f.fileName())};
        // A function and not a stored pointer, because a refresh may rebuild the button between
        // two checks.
        auto attach = [screen] { return child<QPushButton>(screen, "broadcastAttach"); };
        QCOMPARE(attach()->text(), QStringLiteral("Attach the image"));
        click(attach());
        QVERIFY(waitUntil([&] { return attach()->text() == "banner.png"; }));
        // A picked file alone does not mark the page as dirty, so it has to survive a refresh by a
        // way of its own and can't rely on the protection of typed edits.
        QVERIFY(!screen->isDirty());
        QTimer *timer = timerOf(screen, BroadcastDetailScreen::kRefreshMs);
        timer->setInterval(20);
        // The opening read and two refreshes. The second refresh matters, as it starts from a page
        // that a refresh has already gone over.
        QVERIFY(backend->waitForRequests("GET", kBc + "5/", 3));
        timer->stop();
        QTest::qWait(50);
        QCOMPARE(attach()->text(), QStringLiteral("banner.png"));
        QJsonObject saved = b;
        // The saved broadcast now names its header file. That is why the button changes from the
        // bare file name to 'Header: banner.png'.
        saved.insert("header_file", "banner.png");
        backend->on("PATCH", kBc + "5/", FakeBackend::json(200, saved));
        click(child<QPushButton>(screen, "broadcastSave"));
        QVERIFY(fx.waitForSnack("Saved"));
        const RecordedRequest r = backend->requests("PATCH", kBc + "5/").first();
        // A save with a file goes out as a multipart form, whose parts are plain bytes. The rate
        // is therefore compared as the text 60, and the params travel as JSON text within one
        // part.
        QCOMPARE(r.part("header_file")->data, QByteArray("png-bytes"));
        QCOMPARE(r.part("rate_per_minute")->data, QByteArray("60"));
        QVERIFY(r.part("params")->data.startsWith("{\"body\":["));
        QCOMPARE(attach()->text(), QStringLiteral("Header: banner.png"));
    }

    // Without can_edit the page locks whatever would change the broadcast, in two ways: Save and
    // Clear are not built at all, while the fields and the paste and upload buttons stay visible
    // but disabled.
    void withoutCanEditNothingChanges()
    {
        QJsonObject b = broadcastJson("DONE");
        b.insert("can_edit", false);
        auto *screen = openDetail(b);
        QVERIFY(!child<QLineEdit>(screen, "broadcastName")->isEnabled());
        QVERIFY(!norvane::test::findChildWidget<QPushButton>(screen, "broadcastSave"));
        QVERIFY(!norvane::test::findChildWidget<QPushButton>(screen, "broadcastClear"));
        QVERIFY(!child<QPushButton>(screen, "broadcastPaste")->isEnabled());
        QVERIFY(!child<QPushButton>(screen, "broadcastUpload")->isEnabled());
        QVERIFY(!child<QComboBox>(screen, "broadcastRate")->isEnabled());
        // The loop alone would also pass with no such fields, so it adds to the named checks above
        // and does not replace them.
        for (QLineEdit *e : screen->findChildren<QLineEdit *>("specText"))
            QVERIFY(!e->isEnabled());
        // Sending a test leaves the broadcast as it is, so it stays available to a user who can't
        // edit.
        QVERIFY(child<QPushButton>(screen, "broadcastSendTest")->isEnabled());
        QVERIFY(!child<QWidget>(screen, "broadcastActionBar")->isVisible()); // DONE: no actions
        QVERIFY(child<QWidget>(screen, "broadcastDelete")->isVisible());
    }

    void narrowWindowHasOneColumn()
    {
        auto *screen = openDetail(broadcastJson("SENDING"));
        auto *setupScroll = child<QScrollArea>(screen, "broadcastSetupScroll");
        // The report starts outside the setup's scroll area, as a column of its own. Which widget
        // is its ancestor tells the two layouts apart without measuring positions.
        QVERIFY(!setupScroll->widget()->isAncestorOf(screen->report()));
        fx.window->resize(900, 800);
        QVERIFY(waitUntil([&] { return setupScroll->widget()->isAncestorOf(screen->report()); }));
        QVERIFY(setupScroll->widget()->isAncestorOf(child<QLineEdit>(screen, "broadcastName")));
        // Qt hides a widget when it gets a new parent, so being in the right place is not enough:
        // the report must also have been shown again. The same holds on the way back.
        QVERIFY(waitUntil([&] { return screen->report()->isVisible(); }));
        fx.window->resize(1400, 900);
        QVERIFY(waitUntil([&] { return !setupScroll->widget()->isAncestorOf(screen->report()); }));
        QVERIFY(screen->report()->isVisible());
    }

    void unsavedEditsSurviveARefresh()
    {
        auto *screen = openDetail(broadcastJson("SENDING"));
        auto *name = child<QLineEdit>(screen, "broadcastName");
        name->setFocus();
        // Typed as keys, so the field reports a user's edit in the usual way. The text is added at
        // the end, giving 'Diwali offer 2025! x'.
        QTest::keyClicks(name, " x");
        QVERIFY(screen->isDirty());
        QJsonObject newer = broadcastJson("SENDING");
        // The new counts, 10 queued and 190 sent of 200, serve as a marker: once sent reads 190,
        // the refresh has certainly been applied and the name can be judged.
        newer.insert("report", QJsonObject{{"total", 200}, {"queued", 10}, {"sent", 190}});
        backend->on("GET", kBc + "5/", FakeBackend::json(200, newer));
        timerOf(screen, BroadcastDetailScreen::kRefreshMs)->setInterval(20);
        QVERIFY(waitUntil([screen] { return screen->broadcast()->report.sent == 190; }));
        QCOMPARE(child<QLineEdit>(screen, "broadcastName")->text(), QStringLiteral("Diwali offer 2025! x"));
        // The field and the data to be saved are checked separately. A refresh could leave the
        // text standing and still put the old name back into the payload.
        QCOMPARE(screen->editPayload().value("name").toString(), QStringLiteral("Diwali offer 2025! x"));
    }
};
NORVANE_TEST(TstBroadcastDetail)

// The broadcast list page.
class TstBroadcastList : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // Closed before the backend is reset, as in the detail tests.
    norvane::test::WindowFixture fx;

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        grantLms({"lms_whatsapp_broadcasts_view"});
        QVERIFY(fx.open(QSize(1280, 800), [](Navigator &n) { registerWaBroadcastRoutes(n); }));
    }

    void withoutTheRightNothingIsAsked()
    {
        // Takes away the right from init() by replacing it with an unrelated one, before the page
        // is opened.
        grantLms({"lms_leads_edit"});
        auto *screen = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        QVERIFY(norvane::test::waitForText(screen, "You don't have permission"));
        QVERIFY(backend->requests("GET", kBc).isEmpty());
        // Creating needs the same right as viewing here, so the button must not be offered beside
        // the refusal.
        QVERIFY(!child<QPushButton>(screen, "newBroadcastButton")->isVisible());
    }
    void cleanup()
    {
        fx.close();
        backend.reset();
    }

    void lockOnlyForTheDisabledAnswer()
    {
        // A 403 means the feature is switched off: the page names who can turn it on and hides the
        // New button, as creating would be refused too.
        backend->on("GET", kBc, FakeBackend::json(403, QJsonObject{{"detail", "Broadcasts are off"}}));
        auto *screen = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        QVERIFY(norvane::test::waitForText(screen, "Broadcasts are off"));
        QVERIFY(norvane::test::showsText(screen, "Root can turn on 'Broadcast to a list'"));
        QVERIFY(!child<QPushButton>(screen, "newBroadcastButton")->isVisible());

        // A gateway error says nothing about the feature. It has to show as an ordinary failed
        // load, with the button left in place.
        backend->on("GET", kBc, FakeBackend::json(502, QJsonObject{{"detail", "Gateway down"}}));
        // A second page on top of the first, which still shows its lock. The checks below
        // therefore look inside this page and not through the whole window.
        auto *other = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        auto *state = other->findChild<LoadedStateView *>();
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!norvane::test::showsText(other, "Root can turn on"));
        QVERIFY(child<QPushButton>(other, "newBroadcastButton")->isVisible());
    }

    void cardsAndLiveRefresh()
    {
        QJsonObject draft = broadcastJson("DRAFT", 1);
        QJsonObject scheduled = broadcastJson("SCHEDULED", 2);
        scheduled.insert("scheduled_at", "2026-03-05T09:30:00Z");
        // Both times are set so the card has to choose. 09:30 UTC is 3:00 PM in India, whereas the
        // start at 09:00 would read 2:30 PM. The line must show the planned time.
        scheduled.insert("started_at", "2026-03-05T09:00:00Z");
        backend->on("GET", kBc, FakeBackend::json(200, QJsonObject{{"broadcasts", QJsonArray{draft, scheduled}}}));
        auto *screen = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        QVERIFY(waitUntil([screen] { return screen->broadcasts().size() == 2; }));
        const auto lines = screen->findChildren<QLabel *>("broadcastCardLine");
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1)->text(), QStringLiteral("Template: diwali_offer  ·  starts 5 Mar, 3:00 PM"));
        // DRAFT shows no "Waiting"; the counts come from the summary.
        QStringList counts;
        // The count labels hold rich text, so the markup is stripped before the words are
        // compared.
        for (QLabel *l : screen->findChildren<QLabel *>("broadcastCount"))
            counts << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        // Two cards and one match: the scheduled card shows its 50 and the draft shows none.
        QCOMPARE(counts.count("50 Waiting"), 1);
        QTimer *timer = timerOf(screen, BroadcastListScreen::kRefreshMs);
        timer->setInterval(20);
        // The opening read and two ticks. The scheduled broadcast on the list gives the page a
        // reason to go on polling.
        QVERIFY(backend->waitForRequests("GET", kBc, 3));
    }

    // A reload of the list (the live refresh's own) that fails keeps the cards under the
    // not-current notice; Try again brings them back current.
    void failedReloadKeepsTheCards_data()
    {
        QTest::addColumn<bool>("quiet");
        QTest::newRow("asked for") << false;
        QTest::newRow("live refresh") << true;
    }
    void failedReloadKeepsTheCards()
    {
        QFETCH(bool, quiet);
        // One answer serves twice, for the opening load and for the Try again at the end, so the
        // cards must come back just as they were.
        const auto rows = FakeBackend::json(
            200, QJsonObject{{"broadcasts", QJsonArray{broadcastJson("SCHEDULED", 2)}}});
        backend->on("GET", kBc, rows);
        auto *screen = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        QVERIFY(waitUntil([screen] { return screen->broadcasts().size() == 1; }));
        norvane::test::heldReloadKeepsRows(
            *backend, "GET", kBc, screen->findChild<LoadedStateView *>(),
            [screen] { return screen->findChild<QWidget *>("broadcastCardLine"); },
            FakeBackend::json(502, QJsonObject{{"detail", "Gateway down"}}), rows,
            [screen, quiet] { detach(screen->load(quiet)); },
            [screen] {
                QCOMPARE(screen->broadcasts().size(), 1);
                // A failed reload is no refusal, so the button must stay, unlike under the lock
                // for a switched-off feature.
                QVERIFY(child<QPushButton>(screen, "newBroadcastButton")->isVisible());
            });
    }

    // A template list that fails is told with Retry, never as "No approved templates yet".
    void newBroadcastTellsAFailedTemplateList()
    {
        backend->on("GET", kBc, FakeBackend::json(200, QJsonObject{{"broadcasts", QJsonArray{}}}));
        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(502, QJsonObject{{"detail", "Gateway down"}}));
        auto *screen = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        QVERIFY(norvane::test::waitForText(screen, "No broadcasts yet"));
        click(child<QPushButton>(screen, "newBroadcastButton"));
        QDialog *dialog = waitForDialog("newBroadcastDialog");
        QVERIFY(dialog);
        QVERIFY(norvane::test::waitForText(dialog, "Gateway down"));
        // That text would send the user off to have a template approved, when in truth the list
        // just could not be read.
        QVERIFY(!norvane::test::showsText(dialog, "No approved templates yet"));
        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(200, QJsonObject{{"templates", QJsonArray{tplJson()}}}));
        click(child<QPushButton>(child(dialog, "newBroadcastTemplatesError"), "errorRetryButton"));
        auto *pick = child<QComboBox>(dialog, "newBroadcastTemplate");
        // Visibility counts as well as the entry: while the failure is shown the picker gives way
        // to it.
        QVERIFY(waitUntil([pick] { return pick->isVisible() && pick->count() == 1; }));
        QVERIFY(!norvane::test::showsText(dialog, "Gateway down"));
        // Closes the dialog, so it does not stay open into the next test.
        child<QPushButton>(dialog, "newBroadcastCancel")->click();
    }

    void newBroadcastCreatesAndOpens()
    {
        backend->on("GET", kBc, FakeBackend::json(200, QJsonObject{{"broadcasts", QJsonArray{}}}));
        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(200, QJsonObject{{"templates", QJsonArray{tplJson()}}}));
        backend->on("POST", kBc, FakeBackend::json(200, broadcastJson("DRAFT", 5)));
        // The create answer carries id 5, and the dialog leads straight on to that broadcast. The
        // detail page's own reads therefore need answers before Create is clicked.
        backend->on("GET", kBc + "5/", FakeBackend::json(200, broadcastJson("DRAFT", 5)));
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, recipientsJson(0, 0)));
        auto *screen = fx.push<BroadcastListScreen>(wa_broadcasts_routes::broadcasts);
        QVERIFY(norvane::test::waitForText(screen, "No broadcasts yet"));
        click(child<QPushButton>(screen, "newBroadcastButton"));
        QDialog *dialog = waitForDialog("newBroadcastDialog");
        QVERIFY(dialog);
        auto *create = child<QPushButton>(dialog, "newBroadcastCreate");
        auto *pick = child<QComboBox>(dialog, "newBroadcastTemplate");
        QVERIFY(waitUntil([pick] { return pick->count() == 1; }));
        QCOMPARE(pick->itemText(0), QStringLiteral("diwali_offer  (English)"));
        child<QLineEdit>(dialog, "newBroadcastName")->setText("   ");
        pick->setCurrentIndex(0);
        // QComboBox sends activated only when a user picks an entry, not when the index is set
        // from code. It is emitted by hand so the dialog notices the choice.
        emit pick->activated(0);
        // The template has been chosen by now, so the blank name is the one thing that still
        // blocks Create.
        QVERIFY(!create->isEnabled()); // a name of blanks
        child<QLineEdit>(dialog, "newBroadcastName")->setText(" Diwali PMS ");
        QVERIFY(create->isEnabled());
        click(create);
        QVERIFY(backend->waitForRequests("POST", kBc, 1));
        QVERIFY(fx.waitForPage<BroadcastDetailScreen>());
        const QJsonObject sent = backend->requests("POST", kBc).first().json().toObject();
        // The blanks around the name are gone: ' Diwali PMS ' is trimmed before it is sent.
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Diwali PMS"));
        // Nothing was typed into the placeholders, so these are the dialog's starting values. The
        // header and the first body slot take the name with 'Customer' as text, and the second
        // body slot starts as free text.
        QCOMPARE(compact(sent.value("params")),
                 QByteArray(R"({"body":[{"source":"name","text":"Customer"},{"source":"text","text":""}],)"
                            R"("header":{"source":"name","text":"Customer"}})"));
        // The key lets the server recognise a repeated create, so a request sent twice need not
        // make two broadcasts.
        QVERIFY(!backend->requests("POST", kBc).first().header("Idempotency-Key").isEmpty());
    }
};
NORVANE_TEST(TstBroadcastList)


#include "features/wa_broadcasts/broadcasts/broadcast_audience_sheet.h"

// The LMS-lead sheet: one count 400 ms after the last change, the newest filters' count wins,
// dates the wrong way round are refused.
class TstBroadcastAudience : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // Parent of the sheet and so its owner: resetting it deletes the sheet too. No window fixture
    // or route is needed, as the sheet is tested by itself.
    std::unique_ptr<QWidget> host;

    // Three statuses and one owner give the sheet chips of more than one group, so the test has to
    // pick out the status chips.
    wa_broadcast::BroadcastOptions options() const
    {
        return wa_broadcast::BroadcastOptions::fromJson(QJsonObject{
            {"statuses", QJsonArray{QJsonObject{{"code", "NEW"}, {"label", "New"}},
                                    QJsonObject{{"code", "HOT"}, {"label", "Hot"}},
                                    QJsonObject{{"code", "WON"}, {"label", "Won"}}}},
            {"owners", QJsonArray{QJsonObject{{"id", 3}, {"name", "Rahul"}}}}});
    }

private slots:
    void init() { backend = norvane::test::signedInBackend(); }
    void cleanup()
    {
        // The sheet goes before the backend, for it may still have a delayed count waiting to be
        // sent.
        host.reset();
        backend.reset();
    }

    void newestCountWinsAndDatesAreChecked()
    {
        // The count gives away which filters were sent: 1 for all three statuses and 9 for
        // anything else. A count for only one or two ticks would show as 9.
        backend->onHandler("POST", kBc + "5/audience/", [](const RecordedRequest &r) {
            const QJsonObject f = r.json().toObject().value("filters").toObject();
            return FakeBackend::json(200, QJsonObject{{"matching", f.value("statuses").toArray().size() == 3 ? 1 : 9}});
        });
        host = std::make_unique<QWidget>();
        auto *sheet = new BroadcastAudienceSheet(5, options(), host.get());
        host->resize(600, 700);
        host->show();
        // The sheet counts once by itself when it opens, with no status chosen. Waiting for that
        // keeps the opening count out of the burst below.
        QVERIFY(waitUntil([sheet] { return sheet->matching() == 9; }));
        // Three ticks in a burst: one count, the newest filters.
        backend->hold("POST", kBc + "5/audience/");
        const auto chips = sheet->findChildren<QPushButton *>("audienceChip");
        // Only the status chips are ticked. An owner chip would add a second filter and break the
        // exact comparison of the request.
        for (QPushButton *chip : chips)
            if (chip->property("group").toString() == "statuses")
                chip->setChecked(true);
        QVERIFY(backend->waitForHeld("POST", kBc + "5/audience/", 1));
        // Waits past the full delay, so a second count left over from an earlier tick would have
        // been sent by now.
        QTest::qWait(BroadcastAudienceSheet::kCountDelayMs + 100);
        QCOMPARE(backend->heldCount("POST", kBc + "5/audience/"), 1);
        backend->release("POST", kBc + "5/audience/");
        QVERIFY(waitUntil([sheet] { return sheet->matching() == 1; }));
        // The button takes the singular for a count of one.
        QCOMPARE(child<QPushButton>(sheet, "audienceAdd")->text(), QStringLiteral("Add 1 lead with a phone"));
        const QJsonObject sent = backend->requests("POST", kBc + "5/audience/").last().json().toObject();
        // Filters that were not used are left out and not sent empty, and the codes keep the order
        // of the options.
        QCOMPARE(compact(sent.value("filters")), QByteArray(R"({"statuses":["NEW","HOT","WON"]})"));
        // The preview flag marks the request as a count, so changing filters must not add anyone
        // to the broadcast.
        QVERIFY(sent.value("preview").toBool());

        // The number of requests so far is the measure for both date checks: it must stay the same
        // for the wrong order and grow for the right one.
        const int before = backend->requests("POST", kBc + "5/audience/").size();
        sheet->setDates(QDate(2026, 3, 9), QDate(2026, 3, 1));
        QTest::qWait(BroadcastAudienceSheet::kCountDelayMs + 100);
        // Dates the wrong way round are caught in the sheet, so even after the delay no count is
        // asked for.
        QCOMPARE(backend->requests("POST", kBc + "5/audience/").size(), before);
        QVERIFY(norvane::test::showsText(sheet, "The from date is after the to date."));
        QVERIFY(!child<QPushButton>(sheet, "audienceAdd")->isEnabled());
        sheet->setDates(QDate(2026, 3, 1), QDate(2026, 3, 9));
        // Putting the dates right is a change like any other and starts a new count without a
        // further click.
        QVERIFY(backend->waitForRequests("POST", kBc + "5/audience/", before + 1));
        QCOMPARE(backend->requests("POST", kBc + "5/audience/").last().json().toObject().value("filters").toObject().value("created_from").toString(),
                 QStringLiteral("2026-03-01"));
    }
};
NORVANE_TEST(TstBroadcastAudience)

#include "tst_wa_bc_screens.moc"
