/*
 * Opens the meeting detail screen in a window over a fake backend and checks what it shows, which
 * requests it sends and what it hands to the map launcher. Most tests call open(), which sets the
 * canned GET answer, pushes the screen and waits for the first load, then click a control and
 * check the result. A test that expects a reload to bring something different swaps the GET answer
 * after that first load. Backend and window are built anew for every test and data row, so request
 * counts start from zero.
 */
#include "core/utils/date_utils.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "support/fake_location.h"
#include "support/fake_url_launcher.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "tst_meeting_support.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings/screens/meeting_detail_screen.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;
using meeting_test::meetingJson;

namespace {
// The 41 here has to match the id given as the route argument, or the screen would ask for a path
// with no canned answer.
const QString kDetailPath = QStringLiteral("/api/crm/meetings/41/");
}

class TstMeetingDetail : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> backend;
    // Declared after the backend, so plain member destruction would also take the window down
    // first, the order cleanup() uses.
    std::unique_ptr<WindowFixture> fx;

    // Returns null when the push does not yield this screen. QVERIFY cannot be used here because
    // it expands to a bare return, so the check is left to the caller.
    CrmMeetingDetailScreen *open(const QJsonObject &meeting, QSize size = QSize(1000, 800))
    {
        // Set before the push, so the answer is in place whenever the screen starts its first
        // load.
        backend->on("GET", kDetailPath, FakeBackend::json(200, meeting));
        fx = std::make_unique<WindowFixture>();
        fx->open(size, [](Navigator &n) { registerMeetingsDetailRoutes(n); });
        auto *screen = fx->push<CrmMeetingDetailScreen>(meetings_routes::detail(),
                                                        {{meetings_routes::argMeetingId, 41}});
        if (screen)
            waitUntil([&] { return !screen->isLoading(); });
        return screen;
    }

private slots:
    void init() { backend = signedInBackend(); }
    void cleanup()
    {
        // The window goes first, so no screen is left alive to use a backend that is already
        // destroyed.
        fx.reset();
        backend.reset();
    }

    // A reload answered late with the meeting as it was is dropped: the newer one stands.
    void newestLoadWins()
    {
        auto *screen = open(meetingJson());
        QVERIFY(screen);
        // The helper takes the older answer, then the newer one, then how to start a reload and
        // how to tell that the newer one is showing. It reports by text, and an empty text is a
        // pass.
        const QString failure = olderAnswerLoses(*backend, {
            "GET", kDetailPath, FakeBackend::json(200, meetingJson({{"client_name", "Old Name"}})),
            FakeBackend::json(200, meetingJson({{"client_name", "New Name"}})),
            [screen] { detach(screen->load()); },
            [screen] {
                // The meeting is optional, so it is tested before its name is read.
                return !screen->isLoading() && screen->meeting() &&
                       screen->meeting()->clientName == u"New Name";
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void manageRightDecidesTheControls_data()
    {
        QTest::addColumn<QJsonValue>("canManage");
        QTest::addColumn<bool>("controls");
        // Undefined is a marker for leaving the key out of the JSON altogether, which is a
        // different case from sending null.
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("true") << QJsonValue(true) << true;
    }
    // Only a literal true brings the managing controls; a missing, null or false right leaves them
    // out, while Join stays in every row.
    void manageRightDecidesTheControls()
    {
        QFETCH(QJsonValue, canManage);
        QFETCH(bool, controls);
        QJsonObject m = meetingJson({{"campaign", 3}, {"campaign_name", "Diwali"}});
        // Removed first so that a value supplied by meetingJson() cannot leak into the "missing"
        // row.
        m.remove("can_manage");
        if (!canManage.isUndefined())
            m.insert("can_manage", canManage);
        auto *screen = open(m);
        QVERIFY(screen);
        QVERIFY(findChildWidget<QPushButton>(screen, "detailJoin"));
        // Compares existence, not visibility: without the right the button must not be built at
        // all.
        QCOMPARE(findChildWidget<QPushButton>(screen, "detailStart") != nullptr, controls);
        QCOMPARE(findChildWidget<QPushButton>(screen, "detailCancel") != nullptr, controls);
        QCOMPARE(findChildWidget<QPushButton>(screen, "detailInviteSend") != nullptr, controls);
        QCOMPARE(findChildWidget<QPushButton>(screen, "detailCampaignRemove") != nullptr, controls);
        // The campaign picker of the meetings hub is not registered: no Move.
        QVERIFY(!findChildWidget<QPushButton>(screen, "detailCampaignMove"));
        // The lookup is dereferenced, so this button is expected to exist in every row and merely
        // be hidden.
        QVERIFY(!findChildWidget<QToolButton>(screen, "detailAi")->isVisible());
    }

    void overdueMeetingStillOffersStartWhichRefuses()
    {
        // Counted back from today, so the meeting is a day late whenever the test runs.
        auto *screen = open(meetingJson(
            {{"scheduled_datetime", date_utils::nowIst().addDays(-1).toString(Qt::ISODate)},
             {"meeting_type", "OFFLINE"},
             {"location", "Pune"}}));
        QCOMPARE(child<PillLabel>(screen, "detailStatus")->text(), QStringLiteral("Overdue"));
        // An OFFLINE meeting has nothing to join, so only Start is on offer.
        QVERIFY(!findChildWidget<QPushButton>(screen, "detailJoin"));
        click(screen, "detailStart");
        QVERIFY(fx->waitForSnack("Meeting can start only on scheduled date"));
        // The date is checked before the location is asked for, so a refused start makes no
        // position request.
        QCOMPARE(fakeLocation().positionRequests, 0);
        QCOMPARE(backend->requests("GET", kDetailPath).size(), 1); // no reload after a refusal
    }

    void startReloadsThenTellsTheOpener()
    {
        backend->on("POST", "/api/crm/meetings/41/start/", FakeBackend::json(200, QJsonObject{}));
        // The notifier is a shared instance, so the spy must be listening before the click that
        // leads to the signal.
        QSignalSpy changed(MeetingChangeNotifier::instance(),
                           &MeetingChangeNotifier::meetingChanged);
        fakeLocation().serviceEnabled = false; // online: goes on without a place
        auto *screen = open(meetingJson());
        // Replaces the answer once the first load is done, so only the reload after Start sees
        // IN_PROGRESS.
        backend->on("GET", kDetailPath,
                    FakeBackend::json(200, meetingJson({{"status", "IN_PROGRESS"}})));
        click(screen, "detailStart");
        QVERIFY(waitUntil([&] { return changed.size() == 1; }));
        QCOMPARE(changed.first().first().toLongLong(), 41);
        // The first load plus one reload. Counting right after the signal shows that the reload
        // was requested before the opener was told.
        QCOMPARE(backend->requests("GET", kDetailPath).size(), 2);
        // Waited for separately, as the rebuilt controls may appear later than the signal.
        QVERIFY(waitUntil([&] { return findChildWidget<QPushButton>(screen, "detailComplete"); }));
        QVERIFY(!findChildWidget<QPushButton>(screen, "detailStart"));
        QVERIFY(!screen->isBusy());
    }

    void placesOpenOnlyFromCoordinates()
    {
        // The start has both text and coordinates, the end has text only, so one meeting covers
        // both cases.
        auto *screen = open(meetingJson({{"status", "COMPLETED"},
                                         {"started_at", "2026-01-12T04:00:00Z"},
                                         {"ended_at", "2026-01-12T05:05:00Z"},
                                         {"start_location", "https://evil.example/x"},
                                         {"start_latitude", 28.5},
                                         {"start_longitude", 77.25},
                                         {"end_location", "http://typed.example/y"}}));
        auto *start = child<QPushButton>(screen, "detailStartPlace");
        QCOMPARE(start->text(), QStringLiteral("View on Google Map"));
        start->click();
        QCOMPARE(fakeUrlLauncher().opened.size(), 1);
        // The link is built from the two numbers; the stored start_location text plays no part in
        // it.
        QCOMPARE(fakeUrlLauncher().opened.first().toString(),
                 QStringLiteral("https://www.google.com/maps?q=28.5,77.25"));
        // Stored text without coordinates stays text, whatever it starts with.
        QVERIFY(!findChildWidget<QPushButton>(screen, "detailEndPlace"));
        // The same object name serves a button or a label, so the type asked for tells which one
        // was built.
        QCOMPARE(child<QLabel>(screen, "detailEndPlace")->text(),
                 QStringLiteral("http://typed.example/y"));
        // 04:00 to 05:05 is 65 minutes, shown as 1 h 5 min.
        QCOMPARE(child<QLabel>(screen, "detailDuration")->text(), QStringLiteral("1 h 5 min"));
        QVERIFY(!findChildWidget<QWidget>(screen, "detailActionBar"));
    }

    void venueMapSearchIsEncoded()
    {
        auto *screen =
            open(meetingJson({{"meeting_type", "OFFLINE"}, {"location", "A&B Tower, #3 + 4"}}));
        click(screen, "detailVenueMap");
        QCOMPARE(fakeUrlLauncher().opened.size(), 1);
        const QUrl url = fakeUrlLauncher().opened.first();
        QCOMPARE(url.path(), QStringLiteral("/maps/search/"));
        // Left bare, the & would end the value at "A" and the # would begin the fragment. Getting
        // the whole text back shows that both were encoded.
        QCOMPARE(QUrlQuery(url).queryItemValue("query", QUrl::FullyDecoded),
                 QStringLiteral("A&B Tower, #3 + 4"));
        QCOMPARE(QUrlQuery(url).queryItemValue("api"), QStringLiteral("1"));
    }

    // Two columns need a width of at least 900 and something for the side: 899 with notes fails on
    // width, 900 with empty notes fails on content.
    void columnsFollowWidthAndSidePanels_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<bool>("two");
        QTest::newRow("899 with notes") << 899 << "n" << false;
        QTest::newRow("900 with notes") << 900 << "n" << true;
        QTest::newRow("900 without side panels") << 900 << "" << false;
    }
    void columnsFollowWidthAndSidePanels()
    {
        QFETCH(int, width);
        QFETCH(QString, notes);
        QFETCH(bool, two);
        auto *screen = open(meetingJson({{"notes", notes}}), QSize(width, 700));
        // The column choice depends on the width, so the screen must first have reached the size
        // asked for.
        QVERIFY(waitUntil([&] { return screen->width() == width; }));
        QVERIFY(waitUntil([&] { return screen->twoColumns() == two; }));
    }

    void inviteResendShowsAddressesWithoutReload()
    {
        backend->on(
            "POST", "/api/crm/meetings/41/send-invite/",
            FakeBackend::json(200, QJsonObject{{"recipients", QJsonArray{"a@x.in", "b@x.in"}}}));
        // The meeting starts with one address and the answer names two, so the message can only
        // have come from the answer.
        auto *screen = open(meetingJson(
            {{"invite_sent_at", "2026-01-11T04:30:00Z"}, {"invite_sent_to", "a@x.in"}}));
        auto *send = child<QPushButton>(screen, "detailInviteSend");
        QCOMPARE(send->text(), QStringLiteral("RESEND INVITE"));
        send->click();
        QVERIFY(fx->waitForSnack("Invite emailed to a@x.in, b@x.in"));
        QCOMPARE(backend->requests("GET", kDetailPath).size(), 1);
    }

    void removeFromCampaign()
    {
        backend->on("POST", "/api/crm/meetings/move-campaign/",
                    FakeBackend::json(200, QJsonObject{{"moved", 1}}));
        auto *screen = open(meetingJson({{"campaign", 3}, {"campaign_name", "Diwali"}}));
        // The reload after the removal gets a meeting without a campaign; the label awaited below
        // shows that it arrived.
        backend->on("GET", kDetailPath, FakeBackend::json(200, meetingJson()));
        click(screen, "detailCampaignRemove");
        QVERIFY(waitUntil([&] { return findChildWidget<QLabel>(screen, "detailNoCampaign"); }));
        // Gathers POSTs to any path, so an extra request elsewhere would also break the count.
        QList<RecordedRequest> posts;
        for (const RecordedRequest &r : backend->requests())
            if (r.method == "POST")
                posts << r;
        QCOMPARE(posts.size(), 1);
        // A missing key reads as Undefined, for which isNull() is false, so the body must carry an
        // explicit null campaign.
        QVERIFY(posts.first().json().toObject().value("campaign").isNull());
    }

    void failedFirstLoadShowsTheError()
    {
        backend->on("GET", kDetailPath,
                    FakeBackend::json(404, QJsonObject{{"detail", "Not found."}}));
        // Built by hand because open() would register a 200 answer on the same path in place of
        // the 404.
        fx = std::make_unique<WindowFixture>();
        fx->open(QSize(900, 700), [](Navigator &n) { registerMeetingsDetailRoutes(n); });
        auto *screen = fx->push<CrmMeetingDetailScreen>(meetings_routes::detail(),
                                                        {{meetings_routes::argMeetingId, 41}});
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        auto *state = child<LoadedStateView>(screen, "detailState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Not found."));
    }

    // A refresh that fails keeps the meeting under the not-current notice, never the error
    // block; Try again brings it back current.
    void failedRefreshKeepsTheMeeting()
    {
        CrmMeetingDetailScreen *screen = open(meetingJson({}));
        auto *state = child<LoadedStateView>(screen, "detailState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Takes the failing answer first and the good one second, with the refresh button as the
        // trigger.
        norvane::test::heldReloadKeepsRows(
            *backend, "GET", kDetailPath, state,
            [screen] { return child<QWidget>(screen, "detailScroll"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Down"}}),
            FakeBackend::json(200, meetingJson({})), [screen] { click(screen, "detailRefresh"); },
            [&] {
                // Inside a lambda a failed QCOMPARE leaves only the lambda, though the test is
                // still marked as failed.
                QCOMPARE(state->message(), QStringLiteral("Down"));
                QVERIFY(screen->meeting().has_value());
            });
    }

    // A refresh answered 404 says the meeting is gone: the failure alone with the server's
    // message, the meeting no longer on show nor held.
    void refreshOfADeletedMeetingShowsItGone()
    {
        CrmMeetingDetailScreen *screen = open(meetingJson({}));
        auto *state = child<LoadedStateView>(screen, "detailState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // Unlike the 500 in the test above, a 404 on refresh makes the screen drop the meeting it
        // already holds.
        backend->on("GET", kDetailPath,
                    FakeBackend::json(404, QJsonObject{{"detail", "Meeting not found."}}));
        click(screen, "detailRefresh");
        QVERIFY(waitUntil([&] { return !screen->isLoading(); }));
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Meeting not found."));
        QVERIFY(findChildWidget(state, QStringLiteral("loadedStateError"))->isVisible());
        QVERIFY(!child<QWidget>(screen, "detailScroll")->isVisible());
        QWidget *notice = findChildWidget(state, QStringLiteral("loadedStateStale"));
        // The notice may never have been created, so absent and hidden both count as not shown.
        QVERIFY(!notice || !notice->isVisible());
        QVERIFY(!screen->meeting().has_value());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
NORVANE_TEST(TstMeetingDetail)
#include "tst_meeting_detail.moc"
