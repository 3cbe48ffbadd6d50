/*
 * Runs the campaign, client connect, contact view and AI screens and sheets against a fake
 * backend, checking both what they show and which requests they send. A test usually registers the
 * server's replies first, then opens the window, acts on a widget or awaits one of its coroutines,
 * and finally reads the recorded requests. The time-out tests hold a reply back and shorten the
 * network idle limit for a moment; that limit lives outside the fixture, so a scope guard puts it
 * back even when a check ends the test early. Replies and layout arrive through the event loop, so
 * most results are waited for and not read at once.
 */
#include "support/crm_service_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "tst_hub_support.h"

#include "core/utils/date_utils.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/meetings/meetings_routes.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/screens/campaign_screens.h"
#include "features/meetings_hub/screens/client_connect_screen.h"
#include "features/meetings_hub/screens/contact_view_report_screen.h"
#include "features/meetings_hub/widgets/ai_sheets.h"
#include "features/meetings_hub/widgets/campaign_sheets.h"
#include "core/widgets/loaded_state.h"
#include "features/meetings_hub/widgets/party_insight_card.h"
#include "features/meetings_hub/widgets/party_activity.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/service_locator.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings_hub/models/tagged_meetings.h"
#include "features/meetings_hub/widgets/contact_view_rows.h"
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "features/meetings_hub/widgets/party_list_body.h"
#include "features/meetings/widgets/meetings_filter_product.h"
#include "features/meetings_hub/screens/meetings_hub_screen.h"
#include "core/widgets/effects.h"
#include "core/net/net.h"
#include "core/send/send_guard.h"
#include "core/session/access_right.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/models/party_list_loader.h"

#include <algorithm>
#include <QCheckBox>
#include <QLabel>
#include <QCalendarWidget>
#include <QApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QHeaderView>
#include <QTableView>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QMenu>
#include <QScopeGuard>
#include <QVariantAnimation>
#include <QToolButton>

#include <atomic>

using namespace crm_test;
using namespace hub_test;
using norvane::test::WindowFixture;
using norvane::test::child;
using norvane::test::click;
using norvane::test::findChildWidget;
using norvane::test::showsText;
using norvane::test::waitForText;
using norvane::test::waitUntil;

namespace {

// Builds a campaign with id 3 without going through JSON. The counts are independent arguments and
// nothing here checks them against each other, so a caller must keep cancelled plus completed
// within meetings for the figures to make sense.
CrmCampaign campaign(int meetings, int cancelled, int completed, const QString &priority = QStringLiteral("HIGH"))
{
    CrmCampaign c;
    c.id = 3;
    c.name = QStringLiteral("Q3 reviews");
    c.priority = priority;
    c.meetingCount = meetings;
    c.cancelledCount = cancelled;
    c.completedCount = completed;
    return c;
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each run, and
// once for each row where a slot has a partner ending in _data. State therefore never carries over
// from one row to the next through the two pointers held here.
class TstCampaignsAi : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Null until open() runs, since some tests check plain functions and need no window. A test
    // that uses it must call open() first; cleanup() may reset it either way.
    std::unique_ptr<WindowFixture> fx;

    // Builds the window with the routes of both modules and puts a blank /home page at the bottom,
    // so that a page pushed by a test has something to pop back to. The width picks the narrow or
    // the wide layout: tests pass 600 to get the narrow one. Replies that a screen asks for on
    // opening should be registered before that screen is pushed.
    void open(int width = 1200)
    {
        fx = std::make_unique<WindowFixture>();
        QVERIFY(fx->open(QSize(width, 800), [](Navigator &n) {
            registerMeetingsRoutes(n);
            registerMeetingsHubRoutes(n);
        }));
        fx->addBlankRoute("/home");
        fx->pushRoute("/home");
        QVERIFY(fx->waitForRoute("/home"));
    }

private slots:
    // The backend must exist before the session, because startSession() is handed a reference to
    // it. Both are made afresh here, so recorded requests start at none, which the tests that
    // expect no request at all rely on.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    // The order matters. The window goes first, while the session and the backend its screens use
    // still exist; then held replies are let go, the session ends and the backend is destroyed
    // last. It also runs after a failed check, when a reply may still be held.
    void cleanup()
    {
        fx.reset();
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // Cancelled meetings leave the total before the share is taken: 6 meetings less 1 cancelled
    // leave 5, and 2 held of 5 is 0.4. With 5 of 5 cancelled nothing is left to divide by, so the
    // text changes and the fraction is 0.
    void progressFigures_data()
    {
        QTest::addColumn<int>("meetings");
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<int>("completed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fraction");
        QTest::newRow("6 meetings, 1 cancelled, 2 held") << 6 << 1 << 2 << "2 of 5 held" << 0.4;
        QTest::newRow("all cancelled") << 5 << 5 << 0 << "No meetings yet" << 0.0;
    }
    // Calls the screen's static functions directly, so neither a window nor a reply is needed. The
    // exact comparison of the fraction suits the two values used, since QCOMPARE on doubles allows
    // for a tiny relative difference.
    void progressFigures()
    {
        QFETCH(int, meetings);
        QFETCH(int, cancelled);
        QFETCH(int, completed);
        const CrmCampaign c = campaign(meetings, cancelled, completed);
        QCOMPARE(CrmCampaignDetailScreen::progressText(c), QTest::currentDataTag() == QByteArray("all cancelled")
                                                               ? QStringLiteral("No meetings yet")
                                                               : QStringLiteral("2 of 5 held"));
        QFETCH(QString, text);
        QCOMPARE(CrmCampaignDetailScreen::progressText(c), text);
        QFETCH(double, fraction);
        QCOMPARE(CrmCampaignDetailScreen::progressFraction(c), fraction);
    }

    // Follows the same 6, 1 and 2 from the server's JSON to the drawn bar, and then the life of
    // the page's own meetings controller, from its registration under a tag to its removal after
    // the page is popped.
    void detailScreenShowsTheBarAt40()
    {
        QJsonObject c{{"id", 3}, {"name", "Q3 reviews"}, {"priority", "HIGH"}, {"status", "ACTIVE"}, {"meeting_count", 6},
                      {"cancelled_count", 1}, {"completed_count", 2}, {"can_edit", true}};
        m_backend->on("GET", "/api/crm/meeting-campaigns/3/", FakeBackend::json(200, c));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{c}));
        open();
        auto *screen = fx->push<CrmCampaignDetailScreen>(meetings_hub_routes::campaignDetail(), {{"campaignId", 3}});
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "2 of 5 held"));
        auto *bar = child<QProgressBar>(screen, "campaignProgress");
        // The bar counts in thousandths, so the fraction 0.4 stands as 400.
        QCOMPARE(bar->value(), 400);
        // The page's list must be narrowed to its campaign on the very first request; without this
        // parameter it would show meetings of other campaigns too.
        QCOMPARE(m_backend->requests("GET", kMeetings).first().query.queryItemValue("campaign"), QStringLiteral("3"));
        // Its meetings controller is registered under "campaign-3" while the page lives.
        QCOMPARE(screen->tag(), QStringLiteral("campaign-3"));
        QCOMPARE(tagged_meetings::find("campaign-3").get(), screen->meetings());
        // The page's controller must not be the one shared through the service locator. Were they
        // the same object, the campaign filter would leak into the general meetings list. No
        // shared controller at all is fine too.
        QVERIFY(!ServiceLocator::find<CrmMeetingsListController>() ||
                ServiceLocator::find<CrmMeetingsListController>().get() != screen->meetings());
        fx->nav->pop();
        // The tag is waited for because the page may be destroyed only after pop() has returned,
        // once the event loop runs again.
        QVERIFY(waitUntil([] { return !tagged_meetings::find("campaign-3"); }));
    }

    // A status change from the campaign's menu goes once; its menu is locked while it runs, and
    // a time-out reads the campaign again before the change is offered again.
    void statusChangeIsSentOnceAndCheckedAfterATimeOut_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::newRow("the server made the change") << true;
        QTest::newRow("the server did not") << false;
    }
    void statusChangeIsSentOnceAndCheckedAfterATimeOut()
    {
        QFETCH(bool, applied);
        const QString path = QStringLiteral("/api/crm/meeting-campaigns/3/");
        QJsonObject c{{"id", 3}, {"name", "Q3 reviews"}, {"priority", "HIGH"}, {"status", "ACTIVE"},
                      {"meeting_count", 6}, {"can_edit", true}};
        QJsonObject done = c;
        done.insert("status", "COMPLETED");
        // The first reply feeds the page when it opens, the second answers the reading that
        // follows the time-out. That second one decides the row: COMPLETED means the held PATCH
        // did take effect, ACTIVE means it did not.
        m_backend->onSequence("GET", path, {FakeBackend::json(200, c), FakeBackend::json(200, applied ? done : c)});
        m_backend->on("PATCH", path, FakeBackend::json(200, done));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{c}));
        // A held request reaches the backend but gets no reply, so the client can end it only by
        // its own time limit. This is how the test gets a change whose outcome the client cannot
        // know.
        m_backend->hold("PATCH", path);
        open();
        auto *screen = fx->push<CrmCampaignDetailScreen>(meetings_hub_routes::campaignDetail(), {{"campaignId", 3}});
        QVERIFY(screen);
        // The menu button is made only once the campaign has loaded, so its presence also tells
        // that the first GET has been answered.
        QVERIFY(waitUntil([&] { return screen->findChild<QToolButton *>("campaignMenu") != nullptr; }));
        auto *menu = screen->findChild<QToolButton *>("campaignMenu");
        QAction *complete = nullptr;
        for (QAction *a : menu->menu()->actions())
            if (a->text() == "Mark completed")
                complete = a;
        QVERIFY(complete);
        // Lowered only now, after the page has loaded, so that the short limit meets the PATCH and
        // not the opening requests. The guard on the next line covers an early return from any
        // check below.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        complete->trigger();
        QVERIFY(m_backend->waitForHeld("PATCH", path, 1));
        QVERIFY(!menu->isEnabled());
        // Triggering the action goes past the disabled button, so the count of one PATCH further
        // down also covers a second press that reaches the action itself.
        complete->trigger(); // while it runs
        QVERIFY(m_backend->waitForRequests("GET", path, 2)); // the check
        // Put back as soon as the check has been sent, so that the reloads after it get the normal
        // time. The guard setting it once more at the end does no harm.
        net::setIdleLimit(net::defaultTimeout);
        QCOMPARE(m_backend->requests("PATCH", path).size(), 1);
        // In the row where nothing was applied this only needs a campaign to be present, since
        // ACTIVE is true from the start and proves nothing; that row is settled by the menu
        // becoming enabled again below.
        QVERIFY(waitUntil([&] { return screen->campaign() && (!applied || screen->campaign()->status == "COMPLETED"); }));
        if (applied) {
            // GET number one opened the page and number two was the check. A third shows that
            // finding the change applied leads to a full reload.
            QVERIFY(waitUntil([&] { return m_backend->requests("GET", path).size() >= 3; })); // reloaded
        } else {
            // The check found the campaign unchanged, so the same change may be offered again. The
            // menu's return is the sign that the check has finished, and only then is the status
            // worth reading.
            QVERIFY(waitUntil([&] { return menu->isEnabled(); }));
            QCOMPARE(screen->campaign()->status, QString("ACTIVE"));
        }
    }

    // Adding meetings to a campaign: Add and Cancel locked while it runs, and after a time-out
    // the meeting is read again before Add is offered again.
    void addMeetingsAfterATimeOutIsCheckedFirst_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("the meeting is in the campaign") << true;
        QTest::newRow("it is not") << false;
    }
    void addMeetingsAfterATimeOutIsCheckedFirst()
    {
        QFETCH(bool, moved);
        const QString move = QStringLiteral("/api/crm/meetings/move-campaign/");
        const QString one = QStringLiteral("/api/crm/meetings/11/");
        QJsonObject m = meeting(11, "SCHEDULED", "Portfolio review");
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{m}}, {"count", 1}}));
        QJsonObject after = m;
        // The meeting carries a campaign only in the row where the server did the move. The check
        // reads this one member to tell whether the POST that timed out had worked.
        if (moved)
            after.insert("campaign", 3);
        m_backend->on("GET", one, FakeBackend::json(200, after));
        m_backend->on("POST", move, FakeBackend::json(200, QJsonObject{{"moved", 1}}));
        m_backend->hold("POST", move);
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        open();
        bool added = false;
        bool done = false;
        // The lambda captures nothing and takes everything as parameters. Parameters live in the
        // coroutine's own frame, while captures would belong to the temporary lambda and be gone
        // after the first suspension. The two pointers still refer to locals of this test, so the
        // coroutine has to finish before the test returns.
        detach([](QWidget *ctx, CrmCampaign c, bool *added, bool *done) -> QCoro::Task<> {
            *added = co_await crm_campaign_sheets::addMeetingsToCampaign(ctx, c);
            *done = true;
        }(fx->window.get(), campaign(0, 0, 0), &added, &done));
        QCheckBox *box = nullptr;
        // The dialog is a window of its own and not a child of the fixture's window, so it is
        // searched for among all top-level widgets. The check box appears once the meetings have
        // loaded.
        QVERIFY(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *b = w->findChild<QCheckBox *>("addMeetingCheck"))
                    box = b;
            return box != nullptr;
        }));
        QWidget *view = box->window();
        box->click();
        auto *add = view->findChild<QPushButton *>("addMeetingsSave");
        // Add opens up only after a meeting is ticked, so this also confirms that the click on the
        // check box was taken.
        QVERIFY(add && add->isEnabled());
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        add->click();
        QVERIFY(m_backend->waitForHeld("POST", move, 1));
        QVERIFY(!add->isEnabled());
        add->click(); // locked: nothing more is sent
        QVERIFY(m_backend->waitForRequests("GET", one, 1)); // the check
        net::setIdleLimit(net::defaultTimeout);
        // A move found on the server counts as done: the dialog closes by itself and its result is
        // true, without a second POST. Otherwise it stays open, with the ticked meeting ready to
        // be sent again.
        if (moved) {
            QVERIFY(waitUntil([&] { return done; }));
            QVERIFY(added);
        } else {
            QVERIFY(waitUntil([&] { return add->isEnabled(); }));
            QVERIFY(!done);
            QCOMPARE(m_backend->requests("POST", move).first().json().toObject().value("campaign").toInt(), 3);
            // Add's parent chain leads to the dialog, however many layout widgets lie between.
            // Rejecting it is what lets the waiting coroutine end in this row.
            QObject *o = add;
            while (o && !qobject_cast<QDialog *>(o))
                o = o->parent();
            QVERIFY(o);
            qobject_cast<QDialog *>(o)->reject();
            QVERIFY(waitUntil([&] { return done; })); // closed before added and done go away
        }
        // One POST in both rows: neither the click on the locked button nor the time-out itself
        // sends the move a second time.
        QCOMPARE(m_backend->requests("POST", move).size(), 1);
    }

    // Checks the wording by count and target: one meeting is named without a number, several with
    // it, and a missing campaign id means the meetings were taken out, whatever the name holds.
    void moveTexts()
    {
        QCOMPARE(crm_campaign_sheets::movedText(2, 5, "X"), QStringLiteral("2 meetings moved to X"));
        QCOMPARE(crm_campaign_sheets::movedText(1, 5, "X"), QStringLiteral("Meeting moved to X"));
        QCOMPARE(crm_campaign_sheets::movedText(1, std::nullopt, {}), QStringLiteral("Meeting taken out of the campaign"));
        CrmCampaign one = campaign(1, 0, 0);
        QVERIFY(crm_campaign_sheets::deleteText(one).startsWith("Its 1 meeting stay"));
    }

    // Two meetings through the move route: the server is told, the snack bar says so and the
    // route closes with true; a refusal shows the server's text and closes with false.
    void moveRouteMovesOrShowsTheRefusal()
    {
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 5}, {"name", "X"}, {"priority", "LOW"}}}));
        // The two replies are used in order, one for each round of the loop below: the move
        // succeeds first and is refused the second time.
        m_backend->onSequence("POST", "/api/crm/meetings/move-campaign/",
                              {FakeBackend::json(200, QJsonObject{{"moved", 2}}),
                               FakeBackend::json(403, QJsonObject{{"detail", "Not your campaign"}})});
        open();
        for (int round = 0; round < 2; ++round) {
            // Starts as a string, so an answer of false can be told from no answer yet. The route
            // ends with a bool, and comparing against this marker shows when it has arrived.
            QVariant result = QString("pending");
            QCoro::connect(fx->nav->push(meetings_hub_routes::campaignMove(), {{"meetingIds", QVariantList{11, 12}}}), fx->window.get(),
                           [&](const QVariant &r) { result = r; });
            CrmCampaignPicker *picker = nullptr;
            QVERIFY(waitUntil([&] {
                picker = findChildWidget<CrmCampaignPicker>(nullptr, {});
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (auto *p = w->findChild<CrmCampaignPicker *>())
                        picker = p;
                // Waiting for the tile and not just for the picker makes sure the campaigns have
                // loaded before one is chosen.
                return picker && picker->tileTitles().contains("X");
            }));
            picker->choose(5, "X");
            QVERIFY(waitUntil([&] { return result != QVariant(QString("pending")); }));
            if (round == 0) {
                QCOMPARE(result.toBool(), true);
                QVERIFY(fx->waitForSnack("2 meetings moved to X"));
                const QJsonObject body = m_backend->requests("POST", "/api/crm/meetings/move-campaign/").first().json().toObject();
                // Both ids travel in a single request and in the order given, so the server can
                // move or refuse them together.
                QCOMPARE(body.value("meeting_ids").toArray(), (QJsonArray{11, 12}));
                QCOMPARE(body.value("campaign").toInt(), 5);
            } else {
                QCOMPARE(result.toBool(), false);
                QVERIFY(fx->waitForSnack("Not your campaign"));
            }
        }
    }

    // A tap on a tile chooses its campaign; over a current one, "No campaign" chooses none.
    void pickerTileTapChooses()
    {
        m_backend->on(
            "GET", kCampaigns,
            FakeBackend::json(
                200,
                QJsonArray{QJsonObject{{"id", 3}, {"name", "Q3 reviews"}, {"priority", "HIGH"}},
                           QJsonObject{{"id", 5}, {"name", "X"}, {"priority", "LOW"}}}));
        open();
        // Opened over campaign 3, and so the list begins with the tile that takes the meetings out
        // of their campaign.
        CrmCampaignPicker picker(3);
        picker.resize(500, 600);
        picker.show();
        await(picker.load());
        QCOMPARE(picker.tileTitles(), (QStringList{"No campaign", "Q3 reviews", "X"}));
        // Collects each signal in order. The id is optional because choosing no campaign is a
        // choice of its own and must differ from every real id.
        QList<std::pair<std::optional<qint64>, QString>> chosen;
        connect(&picker, &CrmCampaignPicker::chosen, this,
                [&](std::optional<qint64> id, const QString &name) {
                    chosen.append({id, name});
                });
        // Looks the tile up anew for each tap, by the text shown on it, so no pointer to a tile is
        // kept across a choice that might rebuild the list.
        const auto tileOf = [&](const QString &title) -> QWidget * {
            for (QWidget *tile : picker.findChildren<QWidget *>("campaignTile"))
                if (showsText(tile, title))
                    return tile;
            return nullptr;
        };
        QVERIFY(tileOf("X"));
        QTest::mouseClick(tileOf("X"), Qt::LeftButton);
        QVERIFY(tileOf("No campaign"));
        QTest::mouseClick(tileOf("No campaign"), Qt::LeftButton);
        QCOMPARE(chosen.size(), 2);
        QCOMPARE(chosen.at(0).first, std::optional<qint64>(5));
        QCOMPARE(chosen.at(0).second, QStringLiteral("X"));
        // The second choice carries no id at all, not 0, which a caller could mistake for a
        // campaign.
        QVERIFY(!chosen.at(1).first);
    }

    // Opened by its route name the picker takes the dialog's frame: at most 440 by 560, and
    // 16 from the window's edges in a smaller window.
    void moveRouteTakesTheDialogSizing_data()
    {
        // The frame's limit and the room are compared for each side alone. At 600 by 400 the width
        // has 600 - 32 = 568, more than 440, and stays 440; the height has 400 - 32 = 368, less
        // than 560, and shrinks to it.
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        QTest::newRow("1280x720") << QSize(1280, 720) << QSize(440, 560);
        QTest::newRow("600x400") << QSize(600, 400) << QSize(440, 368);
    }
    void moveRouteTakesTheDialogSizing()
    {
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        m_backend->on("GET", kCampaigns,
                      FakeBackend::json(200, QJsonArray{QJsonObject{
                                                 {"id", 5}, {"name", "X"}, {"priority", "LOW"}}}));
        open();
        fx->window->resize(window);
        QTRY_COMPARE(fx->window->size(), window);
        // The navigator is passed as a parameter so that it is stored in the coroutine's frame, as
        // a capture would not outlive this statement. The push is awaited there because it ends
        // only when the route closes, and the test must go on meanwhile.
        detach([](Navigator *nav) -> QCoro::Task<> {
            auto pushing =
                nav->push(meetings_hub_routes::campaignMove(), {{"meetingIds", QVariantList{11}}});
            co_await std::move(pushing);
        }(fx->nav));
        // The dialog that holds the picker, whatever it is named.
        QDialog *shown = nullptr;
        QVERIFY(waitUntil([&] {
            auto *picker = fx->window->findChild<CrmCampaignPicker *>();
            // Walks up from the picker and stops at the first dialog found, so the test depends on
            // no object name and accepts widgets in between.
            for (QWidget *w = picker; w && !shown; w = w->parentWidget())
                shown = qobject_cast<QDialog *>(w);
            return shown && shown->isVisible();
        }));
        QTRY_COMPARE(shown->size(), dialog);
        // mapTo() needs the window to be an ancestor of the dialog, which holds here as the picker
        // was found among the window's children. The rectangle is thus in window coordinates and
        // can be held against the window's own.
        const QRect inWindow(shown->mapTo(fx->window.get(), QPoint(0, 0)), shown->size());
        QVERIFY(fx->window->rect().adjusted(16, 16, -16, -16).contains(inWindow));
        fx->nav->pop();
    }

    // End before start is refused without a request; a campaign of years ago keeps its dates
    // inside the picker's range.
    void campaignFormChecks()
    {
        open();
        auto *sheet = new CrmCampaignFormSheet();
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        sheet->nameField()->setText("Q3");
        // The end lies nine days before the start. save() has to notice this before it sends
        // anything, which the empty request list below confirms; this test registers no reply at
        // all.
        sheet->setDates(QDate(2026, 5, 10), QDate(2026, 5, 1));
        await(sheet->save());
        QVERIFY(fx->waitForSnack("The end date cannot be before the start date"));
        QVERIFY(m_backend->requests().isEmpty());
        CrmCampaign old = campaign(0, 0, 0);
        old.startDate = QDate(2019, 4, 1);
        CrmCampaignFormSheet edit(old);
        // The start of 2019 lies before the earliest day a new form offers, 1 January 2024. The
        // range has to stretch back to it, since a calendar whose minimum is later than its
        // selected day would move the date without being asked.
        const auto r = edit.pickRange(true, QDate(2026, 12, 19));
        QCOMPARE(r.initial, QDate(2019, 4, 1));
        QVERIFY(r.first <= r.initial);
        // A new form has no date of its own, so the picker begins on the day passed in. That day
        // is an argument and not read from the clock, which keeps the test independent of when it
        // runs.
        const auto fresh = CrmCampaignFormSheet().pickRange(false, QDate(2026, 12, 19));
        QCOMPARE(fresh.first, QDate(2024, 1, 1));
        QCOMPARE(fresh.initial, QDate(2026, 12, 19));
        // The sheet has a host only while it is shown, so the pointer is checked before closing
        // it.
        if (SheetHost *s = SheetHost::of(sheet))
            s->done({});
    }

    // A tap on a priority tile chooses it; the two looks blend over 150 ms (at once when
    // motion is reduced).
    void priorityTilesBlendOver150ms()
    {
        open();
        // Motion is switched on explicitly, so that a machine set to reduce motion still runs the
        // animated half of the test. The guard clears the override, which would otherwise reach
        // later tests.
        effects::setReduceMotion(false);
        const auto restore = qScopeGuard([] { effects::clearReduceMotion(); });
        auto *sheet = new CrmCampaignFormSheet();
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        QVERIFY(waitUntil([&] { return sheet->isVisible(); }));
        const auto &tiles = sheet->priorityTiles();
        QCOMPARE(tiles.size(), 3);
        CampaignPriorityTile *high = tiles.at(0);
        CampaignPriorityTile *medium = tiles.at(1);
        QCOMPARE(high->text(), QStringLiteral("High"));
        // A new form starts on Medium, already fully blended in: nothing animates when the sheet
        // opens.
        QVERIFY(medium->chosen());
        QCOMPARE(medium->mix(), 1.0);
        QTest::mouseClick(high, Qt::LeftButton);
        QCOMPARE(sheet->priority(), QStringLiteral("HIGH"));
        QCOMPARE(high->animation()->duration(), 150);
        // Read straight after the click, before the event loop has had time to finish the blend.
        // Both tiles run, since the one that loses the choice fades out while the new one fades
        // in.
        QCOMPARE(high->animation()->state(), QAbstractAnimation::Running);
        QCOMPARE(medium->animation()->state(), QAbstractAnimation::Running);
        QVERIFY(high->mix() < 1.0);
        // Waits for both ends of the blend, 1 for the chosen tile and 0 for the former one. The
        // limit of 1000 ms leaves ample room over the 150 ms for a slow machine.
        QVERIFY(waitUntil([&] { return high->mix() == 1.0 && medium->mix() == 0.0; }, 1000));
        effects::setReduceMotion(true);
        QTest::mouseClick(tiles.at(2), Qt::LeftButton);
        QCOMPARE(sheet->priority(), QStringLiteral("LOW"));
        // With reduced motion the final values must be there as soon as the click returns, so they
        // are compared without waiting.
        QCOMPARE(tiles.at(2)->mix(), 1.0);
        QCOMPARE(high->mix(), 0.0);
        SheetHost::of(sheet)->done({});
    }

    // The campaign picker is at most 440 by 560, the add-meetings dialog 560 by 640; in a
    // smaller window each keeps 16 px from its edges.
    void campaignDialogsKeepTheirSizes_data()
    {
        // Each side is the smaller of the dialog's limit and the window less 32: 420 by 500 gives
        // 388 by 468, and 520 by 600 gives 488 by 568.
        QTest::addColumn<bool>("picker");
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("picker, roomy") << true << QSize(1200, 800) << QSize(440, 560);
        QTest::newRow("picker, small") << true << QSize(420, 500) << QSize(388, 468);
        QTest::newRow("add, roomy") << false << QSize(1200, 800) << QSize(560, 640);
        QTest::newRow("add, small") << false << QSize(520, 600) << QSize(488, 568);
    }
    void campaignDialogsKeepTheirSizes()
    {
        QFETCH(bool, picker);
        QFETCH(QSize, window);
        QFETCH(QSize, expected);
        open();
        fx->window->resize(window);
        QVERIFY(waitUntil([&] { return fx->window->size() == window; }));
        CrmCampaign c;
        c.id = 3;
        c.name = QStringLiteral("Q3 reviews");
        // Both dialogs run as coroutines that return the same type, so one variable can hold
        // either. It is kept in order to see the task finish once the dialog is rejected.
        auto task = picker ? crm_campaign_sheets::moveMeetingsToCampaign(fx->window.get(), std::nullopt, {11})
                           : crm_campaign_sheets::addMeetingsToCampaign(fx->window.get(), c);
        QDialog *dialog = norvane::test::waitForDialog("campaignDialog");
        QVERIFY(dialog);
        QVERIFY(waitUntil([&] { return dialog->size() == expected; }));
        const QRect g = dialog->geometry();
        // Only the small rows leave no slack, so only there must the dialog begin exactly 16 from
        // the left and top. In a roomy window it is narrower than the space and its place is not
        // checked.
        if (expected.width() < (picker ? 440 : 560)) {
            QCOMPARE(g.left(), 16);
            QCOMPARE(g.top(), 16);
        }
        // Growing the window gives the dialog back its full size, never more.
        fx->window->resize(1400, 900);
        QVERIFY(waitUntil([&] { return dialog->size() == (picker ? QSize(440, 560) : QSize(560, 640)); }));
        dialog->reject();
        QVERIFY(waitUntil([&] { return task.isReady(); }));
    }

    // A refused campaign save shows the server's refusal and keeps the sheet.
    void refusedCampaignSaveShowsTheServer()
    {
        m_backend->on("POST", kCampaigns, FakeBackend::json(403, QJsonObject{{"detail", "Only managers create campaigns"}}));
        open();
        auto *sheet = new CrmCampaignFormSheet();
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        sheet->nameField()->setText("Q3");
        await(sheet->save());
        QVERIFY(waitUntil([&] { return !fx->snackText().isEmpty(); }));
        QVERIFY2(fx->snackText().contains("Only managers create campaigns"), qPrintable(fx->snackText()));
        // Still having a host means the sheet is open: a refusal leaves the typed name in place
        // for another try. The sheet is then closed by hand.
        QVERIFY(SheetHost::of(sheet));
        SheetHost::of(sheet)->done({});
    }

    // Completed campaigns shown while an active one is chosen: the desk falls back to all
    // parties; the party list is asked for the chosen campaign.
    void deskFallsBackWhenItsCampaignLeaves()
    {
        // The reply depends on the status asked for. Campaign 3 is only in the list for other
        // statuses, so switching to completed ones takes it away from under the desk.
        m_backend->onHandler("GET", kCampaigns, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("status") == "COMPLETED")
                return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"name", "Old"}, {"status", "COMPLETED"}}});
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 3}, {"name", "Q3"}, {"priority", "HIGH"}, {"meeting_count", 2}}});
        });
        m_backend->on("GET", "/api/crm/meetings-followups/directory/campaigns/",
                      FakeBackend::json(200, QJsonObject{{"all", QJsonObject{{"client", 5}}}, {"campaigns", QJsonObject{{"3", QJsonObject{{"client", 2}}}}}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        open();
        CrmCampaignDeskView desk({});
        desk.resize(1200, 700);
        QVERIFY(waitUntil([&] { return !desk.campaignsLoader()->loading() && desk.campaignsLoader()->campaigns().size() == 1; }));
        desk.pick(3);
        QVERIFY(desk.campaign());
        // Looks at the last directory request because the desk also lists parties before a
        // campaign is picked, and that earlier request has no campaign in it.
        QVERIFY(waitUntil([&] {
            return m_backend->requests("GET", kDirectory).last().query.queryItemValue("campaign") == QStringLiteral("3");
        }));
        desk.campaignsLoader()->setStatus("COMPLETED");
        // The choice must go with the list: a kept id 3 would go on filtering the parties by a
        // campaign that is no longer shown.
        QVERIFY(waitUntil([&] { return !desk.chosenCampaign(); }));
        QCOMPARE(desk.campaignsLoader()->campaigns().first().id, 7);
    }

    // The status menu marks the loader's status; choosing another one loads it and moves the
    // mark.
    void statusMenuMarksTheCurrentStatus()
    {
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/crm/meetings-followups/directory/campaigns/", FakeBackend::json(200, QJsonObject{}));
        open();
        // Declared before the panel, which keeps a pointer to it. Locals are destroyed in reverse
        // order, so the panel goes first and never points to a loader that is gone.
        CrmDeskCampaignsLoader loader;
        CrmCampaignPanel panel(&loader, std::nullopt, {}, {});
        panel.resize(320, 600);
        panel.show();
        auto *button = child<QPushButton>(&panel, "panelStatus");
        QMenu *menu = button->menu();
        QVERIFY(menu);
        // Returns every marked value and not just the first, so comparing with a list of one also
        // proves that no second row is marked.
        const auto marks = [&] {
            QStringList current;
            for (QWidget *row : menu->findChildren<QWidget *>("statusOption"))
                if (row->property("current").toBool())
                    current << row->property("value").toString();
            return current;
        };
        // popup() returns at once, where exec() would block the test until the menu closed.
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QVERIFY(waitUntil([&] { return menu->isVisible(); }));
        QCOMPARE(marks(), QStringList{"ACTIVE"});
        QWidget *completed = nullptr;
        for (QWidget *row : menu->findChildren<QWidget *>("statusOption"))
            if (row->property("value") == "COMPLETED")
                completed = row;
        QVERIFY(completed);
        // An option that is not current has the plain text colour; the marked one is checked for
        // the brand colour at the end of the test.
        QVERIFY(child<QLabel>(completed, "statusOptionText")->styleSheet().contains("#1E293B"));
        QTest::mouseClick(completed, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !menu->isVisible(); }));
        QCOMPARE(loader.status, QStringLiteral("COMPLETED"));
        // Requests leave from a worker thread: the first load's may arrive after this one.
        QVERIFY(waitUntil([&] {
            // Searches all campaign requests and not only the last one, as the order of arrival is
            // not fixed.
            const auto sent = m_backend->requests("GET", kCampaigns);
            return std::any_of(sent.begin(), sent.end(), [](const auto &r) {
                return r.query.queryItemValue("status") == QStringLiteral("COMPLETED");
            });
        }));
        QVERIFY(button->text().startsWith("Completed"));
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        QVERIFY(waitUntil([&] { return menu->isVisible(); }));
        // The menu is opened again before the marks are read, so what counts is what a person sees
        // on the next opening.
        QCOMPARE(marks(), QStringList{"COMPLETED"});
        for (QWidget *row : menu->findChildren<QWidget *>("statusOption"))
            if (row->property("current").toBool())
                QVERIFY(child<QLabel>(row, "statusOptionText")->styleSheet().contains("#004B93"));
        menu->close();
    }

    // Narrow: the campaign choice opens in a sheet 70 % of the window high; a pick closes it and
    // chooses the campaign.
    void narrowCampaignSheetTakes70Percent()
    {
        const QJsonObject c{{"id", 3}, {"name", "Q3"}, {"priority", "HIGH"}, {"status", "ACTIVE"}, {"meeting_count", 2}};
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{c}));
        m_backend->on("GET", "/api/crm/meetings-followups/directory/campaigns/", FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kDashboard, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}}));
        open(600);
        auto *hub = fx->push<CrmMeetingsHubScreen>(meetings_hub_routes::hub());
        QVERIFY(hub);
        CrmCampaignDeskView *desk = hub->desk();
        QVERIFY(waitUntil([&] { return desk->campaignsLoader()->campaigns().size() == 1; }));
        // The coroutine stays suspended for as long as the sheet is open, so it is started and
        // left running while the test works on the sheet.
        detach(desk->pickFromSheet());
        SheetHost *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = fx->window->findChild<SheetHost *>()) && sheet->isVisible(); }));
        // Cut down to whole pixels in the same way as the panel: a window 800 high gives 560.
        QCOMPARE(sheet->panel()->height(), int(fx->window->height() * 0.7));
        QVERIFY(showsText(sheet, "Pick a campaign"));
        QWidget *q3 = nullptr;
        for (QWidget *tile : sheet->findChildren<QWidget *>("panelTile"))
            if (showsText(tile, "Q3"))
                q3 = tile;
        QVERIFY(q3);
        QTest::mouseClick(q3, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return desk->chosenCampaign() == 3; }));
        // The pick must also close the sheet; the search finds nothing once the host has been
        // destroyed.
        QVERIFY(waitUntil([&] { return !fx->window->findChild<SheetHost *>(); }));
    }

    // The desk's status change: one PATCH for two presses, the campaign's menu locked meanwhile.
    void deskStatusChangeIsSentOnce()
    {
        const QJsonObject c{{"id", 3}, {"name", "Q3"}, {"priority", "HIGH"}, {"status", "ACTIVE"},
                            {"meeting_count", 2}, {"can_edit", true}};
        const QString path = QStringLiteral("/api/crm/meeting-campaigns/3/");
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{c}));
        m_backend->on("GET", "/api/crm/meetings-followups/directory/campaigns/",
                      FakeBackend::json(200, QJsonObject{{"all", QJsonObject{{"client", 5}}}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        QJsonObject done = c;
        done.insert("status", "COMPLETED");
        m_backend->on("PATCH", path, FakeBackend::json(200, done));
        // Holding the PATCH keeps the first change running for as long as the test needs, so the
        // second press surely falls inside it.
        m_backend->hold("PATCH", path);
        open();
        CrmCampaignDeskView desk({});
        desk.resize(1200, 700);
        desk.show();
        QVERIFY(waitUntil([&] { return !desk.campaignsLoader()->loading() && desk.campaignsLoader()->campaigns().size() == 1; }));
        desk.pick(3);
        QVERIFY(desk.campaign());
        // A copy, and so still valid when the desk replaces its campaign or drops it after the
        // change.
        const CrmCampaign picked = *desk.campaign();
        detach(desk.setStatus(picked, "COMPLETED"));
        QVERIFY(m_backend->waitForHeld("PATCH", path, 1));
        // Every menu button on the desk is checked, since the campaign can have one in more than
        // one place and a single open one would allow a second change.
        for (QToolButton *menu : desk.findChildren<QToolButton *>("campaignMenu"))
            QVERIFY(!menu->isEnabled());
        // Calls the desk directly and so goes past the disabled buttons: the change itself has to
        // refuse a second run.
        detach(desk.setStatus(picked, "COMPLETED"));
        m_backend->release("PATCH", path);
        QVERIFY(m_backend->waitForReplies("PATCH", path, 1));
        // A request that must not come cannot be waited for, so this gives a wrong second PATCH 50
        // ms to show up before counting.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("PATCH", path).size(), 1);
    }

    // A campaign delete goes through the screen's send guard: a second one while it runs sends
    // nothing, and a time-out is settled by reading the campaign (gone: deleted, one DELETE).
    void deskDeleteAfterATimeOutIsChecked()
    {
        const QJsonObject c{{"id", 3}, {"name", "Q3"}, {"priority", "HIGH"}, {"status", "ACTIVE"},
                            {"meeting_count", 0}, {"can_edit", true}};
        const QString path = QStringLiteral("/api/crm/meeting-campaigns/3/");
        m_backend->on("GET", kCampaigns, FakeBackend::json(200, QJsonArray{c}));
        m_backend->on("GET", "/api/crm/meetings-followups/directory/campaigns/",
                      FakeBackend::json(200, QJsonObject{{"all", QJsonObject{{"client", 5}}}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{}));
        // The reading after the time-out finds no campaign. For a delete, a 404 is the proof of
        // success and not an error to show.
        m_backend->on("GET", path, FakeBackend::json(404, QJsonObject{{"detail", "Not found."}}));
        m_backend->on("DELETE", path, FakeBackend::empty(204));
        m_backend->hold("DELETE", path);
        open();
        CrmCampaignDeskView desk({});
        desk.resize(1200, 700);
        desk.show();
        QVERIFY(waitUntil([&] { return !desk.campaignsLoader()->loading() && desk.campaignsLoader()->campaigns().size() == 1; }));
        desk.pick(3);
        QVERIFY(desk.campaign());
        const CrmCampaign picked = *desk.campaign();
        // Shortened before the delete starts. The second attempt below has to fit inside these 300
        // ms, since it is meant to meet the first one still running.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // The guard belongs to the desk and is destroyed with it. Both attempts share this one
        // object, which is what lets the second see that the first is still running; two guards
        // would know nothing of each other.
        auto *guard = new send::SendGuard(&desk, {QStringLiteral("the campaign"), QStringLiteral("deleted")});
        // Empty until the coroutine ends, so an answer of false is not confused with none at all.
        std::optional<bool> deleted;
        QCoro::connect(crm_campaign_sheets::confirmDeleteCampaign(&desk, picked, guard), &desk,
                       [&](bool d) { deleted = d; });
        click(norvane::test::waitForDialog(), "confirmDeleteCampaign");
        QVERIFY(m_backend->waitForHeld("DELETE", path, 1));
        // A second delete while the first runs asks nothing and sends nothing.
        QVERIFY(!await(crm_campaign_sheets::confirmDeleteCampaign(&desk, picked, guard)));
        QVERIFY(m_backend->waitForRequests("GET", path, 1));
        QTRY_VERIFY(deleted.has_value());
        // True although the DELETE never got its reply: the 404 alone settled it. Only afterwards
        // is the held reply let go, so it cannot have decided the result.
        QVERIFY(*deleted);
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("DELETE", path).size(), 1);
    }

    // A priority the app does not know, and an empty one, join the MEDIUM group, so such campaigns
    // stay visible. Three campaigns thus give two groups, MEDIUM with two and LOW with one, and a
    // group without campaigns is left out.
    void unknownPriorityIsMedium()
    {
        QList<CrmCampaign> list{campaign(0, 0, 0, "URGENT"), campaign(0, 0, 0, "LOW"), campaign(0, 0, 0, "")};
        const auto groups = CrmDeskCampaignsLoader::grouped(list);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups.first().first, QStringLiteral("MEDIUM"));
        QCOMPARE(groups.first().second.size(), 2);
        QCOMPARE(groups.last().first, QStringLiteral("LOW"));
        QCOMPARE(CrmDeskCampaignsLoader::emptyText("COMPLETED"), QStringLiteral("No completed campaigns."));
        QCOMPARE(CrmDeskCampaignsLoader::emptyText("all"), QStringLiteral("No campaigns."));
    }

    // The share is that of the parties spoken to, total less not contacted: 30 of 40 is 75, and 2
    // of 3 is 66.7, rounded to 67. A total of 0 gives 0 and must not be divided by.
    void clientConnectPercent()
    {
        QCOMPARE(client_connect::spokenPercent(40, 10), 75);
        QCOMPARE(client_connect::spokenPercent(3, 1), 67);
        QCOMPARE(client_connect::spokenPercent(0, 0), 0);
    }

    // The cards read the counts; a gap tile lists that gap with the row's own right to work.
    void clientConnectShowsCountsAndList()
    {
        // These totals give the two shares awaited below: clients 40 less 10 is 75%, associates 3
        // less 1 is 67%. A type missing under a gap, such as associate under never_met, is
        // allowed.
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{{"total", QJsonObject{{"client", 40}, {"associate", 3}}},
                                                                        {"not_contacted", QJsonObject{{"client", 10}, {"associate", 1}}},
                                                                        {"never_met", QJsonObject{{"client", 4}}}}));
        // The row itself says that it may not be worked on, and the loader has to pass that on
        // instead of deciding by the kind of list.
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({directoryRow(1, "Asha", {{"can_work", false}})})));
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/.*$"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonArray{}));
        open();
        auto *screen = fx->push<CrmClientConnectScreen>(meetings_hub_routes::clientConnect());
        QVERIFY(waitForText(screen, "75%"));
        QVERIFY(showsText(screen, "67%"));
        screen->pick("client", "never_met");
        QVERIFY(waitUntil([&] { return screen->loader() && !screen->loader()->loading() && screen->loader()->rows().size() == 1; }));
        QCOMPARE(m_backend->requests("GET", kDirectory).last().query.queryItemValue("gap"), QStringLiteral("never_met"));
        // The list of a gap must cover the same parties as the count on its tile, so a team filter
        // that nobody chose must not be sent.
        QVERIFY(!m_backend->requests("GET", kDirectory).last().query.hasQueryItem("team"));
        QVERIFY(!screen->loader()->canWorkOn(1));
    }

    // Narrow, with a product chosen: a tile opens the gap page, its subtitle naming the
    // products; an empty gap tells its own case; leaving a party's timeline reloads the list
    // and the counts beneath. Without a gap the product case has its own text and icon.
    void gapPageNamesItsProducts()
    {
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{{"total", QJsonObject{{"client", 40}}},
                                                                        {"not_contacted", QJsonObject{{"client", 10}}}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/.*$"), FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", kMeetings, FakeBackend::json(200, QJsonArray{}));
        open(600);
        auto *screen = fx->push<CrmClientConnectScreen>(meetings_hub_routes::clientConnect());
        QVERIFY(waitForText(screen, "75%"));
        // Choosing products asks for the counts again, so that the tiles and the list opened from
        // them speak of the same parties.
        screen->setProducts({"MF"});
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", kGaps).last().query.queryItemValue("product") == "MF"; }));
        screen->pick("client", "not_contacted");
        CrmGapListScreen *page = nullptr;
        QVERIFY(waitUntil([&] { return (page = qobject_cast<CrmGapListScreen *>(fx->nav->currentPage())); }));
        const QString subtitle = QStringLiteral("No meeting held, no follow-up logged · ") + CrmProductFilter::labelOf({"MF"});
        QVERIFY2(waitForText(page, subtitle), qPrintable(subtitle));
        QVERIFY(waitForText(page, "Every client has been spoken to"));
        auto *body = findChildWidget<CrmPartyListBody>(page, "crmPartyListBody");
        QVERIFY(body);
        QCOMPARE(body->emptyIcon(), QStringLiteral("record_voice_over"));
        QCOMPARE(m_backend->requests("GET", kDirectory).last().query.queryItemValue("product"), QStringLiteral("MF"));

        // A row's timeline, once closed, reloads the page's list and the screen's counts.
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({directoryRow(5, "Asha")})));
        await(page->loader()->reload());
        QCOMPARE(body->rowCount(), 1);
        body->openRow(0);
        QVERIFY(waitUntil([&] { return qobject_cast<CrmPartyTimelineScreen *>(fx->nav->currentPage()); }));
        // Both numbers are taken while the timeline is open, just before it is popped, so that
        // anything above them was caused by leaving it and not by opening it.
        const int lists = int(m_backend->requests("GET", kDirectory).size());
        const int counts = int(m_backend->requests("GET", kGaps).size());
        fx->nav->pop();
        // Two pages lie under the timeline: the gap page reloads its list, and the screen below it
        // the counts. A note or follow-up added in the timeline can change either.
        QVERIFY(waitUntil([&] {
            return int(m_backend->requests("GET", kDirectory).size()) > lists && int(m_backend->requests("GET", kGaps).size()) > counts;
        }));

        // No gap: products chosen give the product case.
        CrmPartyListOptions options;
        options.products = {"MF", "PMS"};
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        // The loader comes before the body that points to it, so it is destroyed after it.
        CrmPartyListLoader loader(options);
        CrmPartyListBody plain(&loader);
        QVERIFY(waitUntil([&] { return !loader.loading(); }));
        QCOMPARE(loader.emptyText().title, QStringLiteral("No clients for these products"));
        QCOMPARE(plain.emptyIcon(), QStringLiteral("inventory_2"));
    }

    // Reads the right declared on the route and does not open it, so the test needs no user who
    // holds the permission.
    void contactViewReportNeedsItsRight()
    {
        open();
        QCOMPARE(fx->nav->routeRight(meetings_hub_routes::contactViews()),
                 AccessRight::withPermission(meetings_hub_routes::contactViewPermission()));
    }

    // The report's rows as cards on a narrow window; the same field again does not reload; a
    // failed first page shows the server's text with Try again.
    void contactViewReportRowsAndFilters()
    {
        const QJsonObject row{{"viewer_id", 2}, {"viewer", "Ravi"}, {"party_type", "client"}, {"party_id", 603},
                              {"party_name", "Meera Iyer"}, {"party_code", ""}, {"mobile", 1}, {"total", 1},
                              {"last_viewed_at", "2026-03-05T05:00:00Z"}};
        // Refuses only the address field and answers every other request with the same row, so the
        // failure can be brought about at will by choosing that field. The row is captured by
        // value, as the handler is kept beyond this statement.
        m_backend->onHandler("GET", "/api/crm/reports/contact-views/", [row](const RecordedRequest &r) {
            if (r.query.queryItemValue("field") == "address")
                return FakeBackend::json(403, QJsonObject{{"detail", "Audit is for admins"}});
            return FakeBackend::json(200, QJsonObject{{"totals", QJsonObject{{"views", 1}, {"mobile", 1}}},
                                                      {"viewers", QJsonArray{QJsonObject{{"id", 2}, {"name", "Ravi"}, {"count", 1}}}},
                                                      {"rows", QJsonArray{row}},
                                                      {"count", 1}});
        });
        open(800);
        // The route asks for its right; the screen itself is what is looked at here.
        auto owned = std::make_unique<CrmContactViewReportScreen>();
        CrmContactViewReportScreen *screen = owned.get();
        screen->resize(800, 700);
        screen->show();
        QVERIFY(waitUntil([&] { return screen->rows().size() == 1; }));
        auto *cards = child<QWidget>(screen, "contactViewsCards");
        QVERIFY(waitUntil([&] { return cards->isVisible(); }));
        QVERIFY(!screen->table()->isVisible());
        QVERIFY(waitForText(screen, "PERSON & CLIENT / ASSOCIATE  1"));
        // Without a chosen range no dates are sent at all; the server then applies its own limits.
        QVERIFY(!m_backend->requests("GET", "/api/crm/reports/contact-views/").first().query.hasQueryItem("from"));
        screen->setField("mobile");
        QVERIFY(m_backend->waitForRequests("GET", "/api/crm/reports/contact-views/", 2));
        screen->setField("mobile");
        // Setting the same field again must send nothing, and only a short wait can show that. The
        // count stays at 2: the opening load and the first change to mobile.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", "/api/crm/reports/contact-views/").size(), 2);
        screen->setField("address");
        QVERIFY(waitForText(screen, "Audit is for admins"));
        QVERIFY(child<QWidget>(screen, "loadedStateError")->isVisible());
        // The rows of the earlier field must vanish with the failure, or they would look like the
        // answer for the address field.
        QVERIFY(!cards->isVisible());
        QCOMPARE(screen->viewerText(), QStringLiteral("Everyone"));
        // A range of one day is written as one date, while the request still carries both ends,
        // each with that day.
        screen->setRange(QDate(2026, 3, 5), QDate(2026, 3, 5));
        QCOMPARE(screen->rangeText(), QStringLiteral("5 Mar 2026"));
        QVERIFY(m_backend->waitForRequests("GET", "/api/crm/reports/contact-views/", 4));
        const auto last = m_backend->requests("GET", "/api/crm/reports/contact-views/").last();
        QCOMPARE(last.query.queryItemValue("from"), QStringLiteral("2026-03-05"));
        QCOMPARE(last.query.queryItemValue("to"), QStringLiteral("2026-03-05"));

        // The date field opens the one range picker on the current range.
        QTest::mouseClick(child<QWidget>(screen, "contactViewsRange"), Qt::LeftButton);
        auto *picker = qobject_cast<DateRangePickDialog *>(norvane::test::waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(child<QLabel>(picker, "dateRangeHelp")->text(), QStringLiteral("Views between"));
        QCOMPARE(picker->start(), QDate(2026, 3, 5));
        // The last day offered is today in Indian time and not by the machine's own zone, since
        // the two can differ around midnight.
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), date_utils::todayIst());
        // The first choice sets the start and the second the end. Nothing is sent until the save
        // button is clicked, which makes the fifth request.
        picker->choose(QDate(2026, 3, 3));
        picker->choose(QDate(2026, 3, 4));
        click(picker, "dateRangeSave");
        QVERIFY(m_backend->waitForRequests("GET", "/api/crm/reports/contact-views/", 5));
        const auto picked = m_backend->requests("GET", "/api/crm/reports/contact-views/").last();
        QCOMPARE(picked.query.queryItemValue("from"), QStringLiteral("2026-03-03"));
        QCOMPARE(picked.query.queryItemValue("to"), QStringLiteral("2026-03-04"));
    }

    // Wide: the table's columns share the width 3:4:1:1:1:1:2:1 beside 24 px; the viewer's
    // avatar and a count pill in the field's colour are drawn, a zero count is a grey dash.
    // Narrow: cards with one chip per field (grey for 0, the tip "Label: count"), the
    // filters stacked and the tiles compact under 600 px. The sheets keep their heights.
    void contactViewRowsDrawTheirParts()
    {
        // 1424 less the fixed 24 leaves 1400. The shares add up to 14, so one share is 100 and the
        // columns with 3, 4 and 2 shares get 300, 400 and 200.
        QCOMPARE(contact_views::columnWidths(1424), (QList<int>{300, 400, 100, 100, 100, 100, 200, 100, 24}));
        QCOMPARE(contact_views::viewsText(1), QStringLiteral("1 view"));
        QCOMPARE(contact_views::viewsText(3), QStringLiteral("3 views"));
        const QJsonObject row{{"viewer_id", 2}, {"viewer", "ravi"}, {"party_type", "client"}, {"party_id", 603},
                              {"party_name", "Meera Iyer"}, {"party_code", "CL0603"}, {"mobile", 2}, {"email", 0}, {"total", 2},
                              {"last_viewed_at", "2026-03-05T05:00:00Z"}};
        m_backend->on("GET", "/api/crm/reports/contact-views/",
                      FakeBackend::json(200, QJsonObject{{"totals", QJsonObject{{"views", 2}, {"mobile", 2}}},
                                                         {"viewers", QJsonArray{QJsonObject{{"id", 2}, {"name", "ravi"}, {"count", 2}}}},
                                                         {"rows", QJsonArray{row}}, {"count", 1}}));
        m_backend->on("GET", "/api/crm/reports/contact-views/log/", FakeBackend::json(200, QJsonObject{{"views", QJsonArray{}}}));
        open(1300);
        auto owned = std::make_unique<CrmContactViewReportScreen>();
        CrmContactViewReportScreen *screen = owned.get();
        screen->resize(1200, 800);
        screen->show();
        QVERIFY(waitUntil([&] { return screen->rows().size() == 1 && screen->table()->isVisible(); }));
        QTableView *table = screen->table();
        // The last column reaching its fixed 24 is the sign that the resize has been laid out;
        // measured earlier, the sections could still have their first widths.
        QVERIFY(waitUntil([&] { return table->horizontalHeader()->sectionSize(8) == 24; }));
        const QList<int> widths = contact_views::columnWidths(table->viewport()->width());
        for (int i = 0; i < 9; ++i)
            QCOMPARE(table->horizontalHeader()->sectionSize(i), widths[i]);
        QCOMPARE(table->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("LAST VIEWED DATE"));
        const QImage image = table->viewport()->grab().toImage();
        const qreal dpr = image.devicePixelRatio();
        // Searches a cell for a pixel near the wanted colour. The cell's rectangle is in logical
        // pixels and the image in device pixels, so each point is multiplied by the ratio. The
        // tolerance applies to red, green and blue separately and allows for the softened edges of
        // drawn text.
        const auto shows = [&](const QModelIndex &index, QRgb wanted, int tolerance) {
            const QRect r = table->visualRect(index);
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QColor c = image.pixelColor(int(x * dpr), int(y * dpr));
                    const QColor w = QColor::fromRgba(wanted);
                    if (std::abs(c.red() - w.red()) <= tolerance && std::abs(c.green() - w.green()) <= tolerance &&
                        std::abs(c.blue() - w.blue()) <= tolerance)
                        return true;
                }
            return false;
        };
        // The mobile count's text in green on its pill; the email count's dash in grey.
        QVERIFY(shows(table->model()->index(0, 2), 0xFF00B853, 40));
        // No blue in the cell proves that a count of 0 is not drawn as a pill in the field's
        // colour.
        QVERIFY(!shows(table->model()->index(0, 3), 0xFF0369A1, 40));
        QCOMPARE(table->model()->index(0, 3).data().toString(), QStringLiteral("–"));
        // The avatar: a letter on a brand tint.
        QVERIFY(shows(table->model()->index(0, 0), 0xFF004B93, 50));
        // Wide filters stand in one row.
        auto *range = child<QWidget>(screen, "contactViewsRange");
        auto *viewer = child<QWidget>(screen, "contactViewsViewer");
        auto *search = child<QWidget>(screen, "contactViewsSearch");
        QCOMPARE(range->width(), 250);
        QCOMPARE(viewer->width(), 200);
        // Equal heights on the screen show the filters standing in one row. Positions are mapped
        // to the screen because the widgets may have different parents.
        QCOMPARE(range->mapTo(screen, QPoint()).y(), search->mapTo(screen, QPoint()).y());

        // Narrow.
        screen->resize(560, 800);
        auto *cards = screen->cards();
        QVERIFY(waitUntil([&] { return cards->isVisible() && !table->isVisible(); }));
        // Under 600 the search takes a row of its own, with date and viewer side by side below it.
        // Their widths may differ by less than 40, since they share the row without being forced
        // equal.
        QVERIFY(range->mapTo(screen, QPoint()).y() > search->mapTo(screen, QPoint()).y());
        QCOMPARE(range->mapTo(screen, QPoint()).y(), viewer->mapTo(screen, QPoint()).y());
        QVERIFY(std::abs(range->width() - viewer->width()) < 40);
        auto *toggle = child<QWidget>(screen, "contactViewsType");
        QVERIFY(waitUntil([&] { return toggle->isVisible() && toggle->mapTo(screen, QPoint()).y() > range->mapTo(screen, QPoint()).y(); }));
        QCOMPARE(toggle->width(), search->width());
        auto *tile = child<QWidget>(screen, "kpi_views");
        QCOMPARE(tile->toolTip(), QStringLiteral("Every View tap"));
        // The compact tile has no caption, so its explanation has to remain reachable as the tool
        // tip checked just above.
        QVERIFY(!tile->findChild<QWidget *>("mtgKpiCaption"));
        QCOMPARE(contact_views::chipTip(contact_views::fields().at(1), 0), QStringLiteral("Email: 0"));
        const QRect card = cards->visualRect(cards->model()->index(0, 0));
        QCOMPARE(card.height(), ContactViewCards::kCardHeight);
        const QImage cardImage = cards->viewport()->grab().toImage();
        // Does the same search as above inside one chip of the card. The chip's place comes from
        // the view's own chipRect(), so the test follows the real layout and does not repeat its
        // arithmetic.
        const auto chipShows = [&](int field, QRgb wanted, int tolerance) {
            const QRect chip = cards->chipRect(card, 0, field);
            const QColor w = QColor::fromRgba(wanted);
            for (int y = chip.top(); y <= chip.bottom(); ++y)
                for (int x = chip.left(); x <= chip.right(); ++x) {
                    const QColor c = cardImage.pixelColor(int(x * cardImage.devicePixelRatio()), int(y * cardImage.devicePixelRatio()));
                    if (std::abs(c.red() - w.red()) <= tolerance && std::abs(c.green() - w.green()) <= tolerance &&
                        std::abs(c.blue() - w.blue()) <= tolerance)
                        return true;
                }
            return false;
        };
        QVERIFY(chipShows(0, 0xFF00B853, 40));  // mobile 2: green
        QVERIFY(!chipShows(1, 0xFF0369A1, 40)); // email 0: grey, not blue
        QVERIFY(chipShows(1, 0xFF64748B, 30));

        // The viewer sheet keeps to 70 % of the window, the log sheet to 75 %.
        auto *host = new QWidget;
        host->resize(800, 600);
        screen->setParent(host);
        screen->resize(800, 600);
        host->show();
        for (const bool log : {false, true}) {
            if (log)
                detach(screen->openLog(0));
            else
                for (const auto &[name, opener] : screen_openers::of(screen))
                    if (name == QLatin1String("viewer"))
                        opener();
            SheetHost *sheet = nullptr;
            QVERIFY(waitUntil([&] { return (sheet = host->findChild<SheetHost *>()) && sheet->isVisible(); }));
            QCOMPARE(sheet->options().maxHeightFactor, log ? 0.75 : 0.7);
            QVERIFY(sheet->panel()->height() <= int(600 * (log ? 0.75 : 0.7)));
            // Turns null when the sheet is destroyed. Waiting for that keeps the next round from
            // finding the old sheet in place of its own.
            QPointer<SheetHost> guard(sheet);
            sheet->done({});
            QVERIFY(waitUntil([&] { return !guard; }));
        }
        // Must come before the delete. The screen belongs to the unique pointer above, and a host
        // that still had it as a child would destroy it too, so it would be deleted twice.
        screen->setParent(nullptr);
        delete host;
    }

    // A number loses its spaces, signs and leading zero and gets 91 in front unless it already has
    // it, so all three spellings end up the same. An address is refused when it holds anything
    // that could add fields to a mailto link: a query, an ampersand, a percent code, a space or a
    // line break.
    void waNumbersAndMailAddresses()
    {
        QCOMPARE(crm_ai::waNumber("09876543210"), QStringLiteral("919876543210"));
        QCOMPARE(crm_ai::waNumber("919876543210"), QStringLiteral("919876543210"));
        QCOMPARE(crm_ai::waNumber("+91 98765-43210"), QStringLiteral("919876543210"));
        QVERIFY(crm_ai::plainEmailAddress("asha@example.com"));
        for (const char *bad : {"a@b.com?cc=x@y.com", "a@b.com&bcc=x", "a%40b.com", "a @b.com", "a@b.com\nBcc: x", ""})
            QVERIFY2(!crm_ai::plainEmailAddress(QString::fromUtf8(bad)), bad);
    }

    // An e-mail on file that is not a plain address gets no mailto link: Copy only.
    void messageSheetOpensOnlyPlainAddresses()
    {
        m_backend->onSequence("POST", "/api/crm/meetings-followups/ai-message/",
                              {FakeBackend::json(200, QJsonObject{{"subject", "Hi"}, {"message", "Hello there"},
                                                                  {"email", "asha@example.com?bcc=spy@x.com"}, {"phone", ""}}),
                               FakeBackend::json(200, QJsonObject{{"subject", "Hi"}, {"message", "Hello there"},
                                                                  {"email", "asha@example.com"}})});
        open();
        auto *sheet = new CrmAiMessageSheet("client", 42, "Asha", 7, "Review", {});
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        sheet->setChannel("EMAIL");
        await(sheet->generate());
        // With a meeting given, the request names the meeting and leaves the party out, although
        // the sheet was opened with both.
        const QJsonObject body = m_backend->requests("POST", "/api/crm/meetings-followups/ai-message/").first().json().toObject();
        QCOMPARE(body.value("meeting_id").toInt(), 7);
        QVERIFY(!body.contains("party_id"));
        QVERIFY(sheet->openAddress().isEmpty());
        QVERIFY(!sheet->openButton()->isEnabled());
        await(sheet->generate());
        // The second reply's address is plain, so the link is built. Subject and text are
        // percent-encoded, the space as %20, since a mail program would show a plus sign as it
        // stands.
        QCOMPARE(sheet->openAddress(), QStringLiteral("mailto:asha@example.com?subject=Hi&body=Hello%20there"));
        QVERIFY(sheet->openButton()->isEnabled());
        // Changing the channel works on the draft already there. The last reply had no phone
        // number, so the button locks again and the hint offers copying.
        sheet->setChannel("WHATSAPP");
        QCOMPARE(sheet->hintText(), QStringLiteral("No phone number on file for Asha -- copy the message instead."));
        QVERIFY(!sheet->openButton()->isEnabled());
        SheetHost::of(sheet)->done({});
    }

    // The meeting detail opens the message sheet by its route name, about its meeting.
    void messageRouteOpensForAMeeting()
    {
        m_backend->on("POST", "/api/crm/meetings-followups/ai-message/",
                      FakeBackend::json(200, QJsonObject{{"message", "See you at 4"}, {"phone", "9876543210"}}));
        open();
        detach(fx->nav->push(meetings_hub_routes::aiMessage(),
                             {{"partyType", "client"}, {"partyId", 42}, {"partyName", "Asha"}, {"meetingId", 7}, {"meetingTitle", "Review"}}));
        // The route may show the sheet in a window of its own or inside the main one, so both
        // places are searched.
        CrmAiMessageSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *s = w->findChild<CrmAiMessageSheet *>())
                    sheet = s;
            if (!sheet)
                sheet = fx->window->findChild<CrmAiMessageSheet *>();
            return sheet != nullptr;
        }));
        QVERIFY(waitForText(sheet, "to Asha · about Review"));
        await(sheet->generate());
        QCOMPARE(m_backend->requests("POST", "/api/crm/meetings-followups/ai-message/").first().json().toObject().value("meeting_id").toInt(), 7);
        // The ten digits get 91 in front, and the message goes into the link encoded.
        QCOMPARE(sheet->openAddress(), QStringLiteral("https://wa.me/919876543210?text=See%20you%20at%204"));
        fx->nav->pop();
    }

    // A note of blanks is refused without a request; one with blanks around goes without them;
    // a refusal shows the server's text and keeps the sheet with the text.
    void noteSheetTrimsAndShowsRefusals()
    {
        m_backend->onSequence("POST", "/api/crm/parties/client/42/timeline/",
                              {FakeBackend::json(403, QJsonObject{{"detail", "Notes on your team's parties stay with their RM."}}),
                               FakeBackend::json(201, QJsonObject{{"id", 1}, {"created_at", "2026-03-05T05:00:00Z"}})});
        open();
        int saved = 0;
        auto *sheet = new CrmNoteFormSheet("client", 42, "Asha", [&]() -> QCoro::Task<> {
            ++saved;
            co_return;
        });
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        sheet->noteField()->setPlainText("   ");
        await(sheet->save());
        QVERIFY(fx->waitForSnack("Note is required"));
        // Three blanks count as an empty note. The check comes before sending, so the first reply
        // of the sequence is still unused for the next save.
        QVERIFY(m_backend->requests().isEmpty());
        sheet->noteField()->setPlainText("  Prefers calls  ");
        await(sheet->save());
        QVERIFY(waitUntil([&] { return fx->snackText().contains("stay with their RM"); }));
        QVERIFY(SheetHost::of(sheet));
        // The field keeps the blanks as typed; only the copy that is sent is trimmed. The callback
        // has not run either, since nothing was saved.
        QCOMPARE(sheet->noteField()->toPlainText(), QStringLiteral("  Prefers calls  "));
        QCOMPARE(saved, 0);
        await(sheet->save());
        // The callback runs once, after the save that worked, and gives the caller its chance to
        // reload.
        QVERIFY(waitUntil([&] { return saved == 1; }));
        const auto sent = m_backend->requests("POST", "/api/crm/parties/client/42/timeline/");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().json().toObject().value("note").toString(), QStringLiteral("Prefers calls"));
    }

    // Blank text asks for text; a draft without a party shows its candidates.
    void composeSheetAsksAndOffersCandidates()
    {
        // The reply names what was searched for but no settled party, which is the case where the
        // sheet has to ask. The second candidate has no code, so a code must not be taken for
        // granted.
        m_backend->on("POST", "/api/crm/meetings-followups/ai-parse/",
                      FakeBackend::json(200, QJsonObject{{"kind", "followup"}, {"party_query", "Meera"},
                                                         {"party_candidates", QJsonArray{QJsonObject{{"type", "client"}, {"id", 603}, {"name", "Meera Iyer"}, {"code", "CL0603"}},
                                                                                         QJsonObject{{"type", "associate"}, {"id", 721}, {"name", "Om Finserv"}}}}}));
        open();
        CrmAiComposeArgs args;
        args.kind = QStringLiteral("followup");
        auto *sheet = new CrmAiComposeSheet(args);
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        sheet->textField()->setPlainText("   ");
        await(sheet->submit());
        QCOMPARE(sheet->error(), QStringLiteral("Type what to log first."));
        QVERIFY(m_backend->requests().isEmpty());
        sheet->textField()->setPlainText("Called Meera, call again in 3 days");
        await(sheet->submit());
        // The draft is held back until a party is chosen. Going on without one would log the entry
        // for nobody.
        QVERIFY(sheet->pending());
        QVERIFY(waitForText(sheet, "WHICH ONE?"));
        QVERIFY(waitForText(sheet, "Client · CL0603"));
        QVERIFY(showsText(sheet, "Someone else"));
        const QJsonObject body = m_backend->requests("POST", "/api/crm/meetings-followups/ai-parse/").first().json().toObject();
        QCOMPARE(body.value("kind").toString(), QStringLiteral("followup"));
        // The sheet was opened without a party, so the member is left out of the request and not
        // sent as 0 or empty.
        QVERIFY(!body.contains("party_id"));
        SheetHost::of(sheet)->done({});
    }

    // 1000 characters can be typed; the 1001st keystroke is refused wherever the cursor is,
    // and a paste keeps only what fits.
    void composeTextStopsAt1000()
    {
        open();
        CrmAiComposeArgs args;
        args.kind = QStringLiteral("followup");
        auto *sheet = new CrmAiComposeSheet(args);
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        QPlainTextEdit *field = sheet->textField();
        field->setFocus();
        // Starts two short of the limit, so the two keys after it land exactly on 1000 and prove
        // that the last allowed character still goes in.
        field->setPlainText(QString(998, QLatin1Char('a')));
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, "bc");
        QCOMPARE(field->toPlainText().size(), 1000);
        QVERIFY(field->toPlainText().endsWith("bc"));
        QTest::keyClick(field, Qt::Key_D);
        // A line break counts as a character too and must be refused when the text is full.
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->toPlainText().size(), 1000);
        QVERIFY(field->toPlainText().endsWith("bc"));
        field->moveCursor(QTextCursor::Start);
        QTest::keyClick(field, Qt::Key_Z);
        // A key at the front must not push out the last character: both the start and the end of
        // the text stay as they were.
        QVERIFY(field->toPlainText().startsWith("aaa"));
        QVERIFY(field->toPlainText().endsWith("bc"));
        // Two characters freed: a paste of three keeps two.
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Backspace);
        QGuiApplication::clipboard()->setText("xyz");
        // 998 characters remain and three are pasted, so x and y fit and z is cut off. The paste
        // is shortened and not refused as a whole.
        field->paste();
        QCOMPARE(field->toPlainText().size(), 1000);
        QVERIFY(field->toPlainText().endsWith("xy"));
        SheetHost::of(sheet)->done({});
    }

    // A question of blanks ends before any request and leaves the list of answers empty. No reply
    // is registered, so the empty request list is the proof.
    void blankQuestionSendsNothing()
    {
        open();
        auto *sheet = new CrmAiAskSheet({}, {});
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        sheet->questionField()->setText("   ");
        await(sheet->ask());
        QVERIFY(m_backend->requests().isEmpty());
        QVERIFY(sheet->answers().isEmpty());
        SheetHost::of(sheet)->done({});
    }

    // A refused question shows the server's words and keeps the question typed; the next
    // answer lands on top, clears the field and takes the refusal away.
    void askShowsTheRefusalThenTheAnswer()
    {
        m_backend->onSequence(
            "POST", "/api/crm/meetings-followups/ai-ask/",
            {FakeBackend::json(503, QJsonObject{{"detail", "Exception: AI is busy"}}),
             FakeBackend::json(
                 200,
                 QJsonObject{{"answer", "Three meetings today"}, {"source", "ai"}, {"total", 3}})});
        open();
        auto *sheet = new CrmAiAskSheet({}, {});
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        // The question is handed over as an argument and also lands in the field, so after a
        // refusal it can be sent again without typing.
        await(sheet->ask(QStringLiteral("Who do I meet today?")));
        // The server's text starts with a technical prefix, which is cut off before it is shown.
        QCOMPARE(sheet->error(), QStringLiteral("AI is busy"));
        QVERIFY(sheet->answers().isEmpty());
        QCOMPARE(sheet->questionField()->text(), QStringLiteral("Who do I meet today?"));
        QVERIFY(waitForText(sheet, "AI is busy"));
        // Called without an argument, it takes the text from the field, which is still there from
        // the refused attempt. The second request below carries the same question.
        await(sheet->ask());
        QCOMPARE(sheet->answers().size(), 1);
        QCOMPARE(sheet->answers().first().answer, QStringLiteral("Three meetings today"));
        QCOMPARE(sheet->answers().first().question, QStringLiteral("Who do I meet today?"));
        QVERIFY(sheet->error().isEmpty());
        QVERIFY(sheet->questionField()->text().isEmpty());
        const auto sent = m_backend->requests("POST", "/api/crm/meetings-followups/ai-ask/");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().json().toObject().value("question").toString(),
                 QStringLiteral("Who do I meet today?"));
        SheetHost::of(sheet)->done({});
    }

    // A failed refresh shows the failure with Retry, never the earlier briefing; Retry asks for
    // the refresh again.
    void failedBriefingRefreshSaysSo()
    {
        // Atomic, so that the count stays right even if the handler runs on another thread than
        // the comparison at the end.
        std::atomic<int> refreshes = 0;
        m_backend->onHandler("GET", "/api/crm/meetings-followups/ai-briefing/", [&refreshes](const RecordedRequest &r) {
            // The first condition keeps the opening load out of the count. Only the first refresh
            // fails; the later one gets a new headline, which tells it apart from the briefing
            // loaded at the start.
            if (r.query.hasQueryItem("refresh") && ++refreshes == 1)
                return FakeBackend::json(500, QJsonObject{{"detail", "AI is busy"}});
            return FakeBackend::json(200, QJsonObject{{"headline", r.query.hasQueryItem("refresh") ? "Three calls today" : "Two calls today"},
                                                      {"source", "ai"}});
        });
        open();
        auto *sheet = new CrmAiBriefingSheet({}, {});
        auto done = crm_meetings_ui::showMtgSheet(fx->window.get(), sheet);
        QVERIFY(waitForText(sheet, "Two calls today"));
        await(sheet->load(true));
        QVERIFY(waitForText(sheet, "AI is busy"));
        auto *error = child<QWidget>(sheet, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(!showsText(sheet, "Two calls today"));
        click(child<QPushButton>(error, "errorRetryButton"));
        QVERIFY(waitForText(sheet, "Three calls today"));
        // The failed refresh and the Retry make two. Had Retry sent a plain load, this would still
        // be 1 and the old headline would have come back.
        QCOMPARE(refreshes.load(), 2);
        SheetHost::of(sheet)->done({});
    }

    // A failed first reading replaces the prompt with the failure; a failed re-read keeps the
    // reading with the failure under it.
    // A failed load of the last reading says so instead of offering the first reading.
    void failedInsightLoadSaysSo()
    {
        m_backend->on("GET", "/api/crm/parties/client/42/ai-insight/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Insights are down"}}));
        open();
        auto *card = new CrmPartyInsightCard("client", 42, fx->window.get());
        card->resize(600, 240); // the room the party timeline gives it
        card->show();
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QVERIFY2(waitForText(card, "Insights are down"), qPrintable(norvane::test::visibleTexts(card).join("|")));
        QVERIFY(!showsText(card, "See how this relationship stands"));
        LoadedStateView *state = card->loadedState();
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Retry loads the stored reading again; the server's answer then stands.
        m_backend->on("GET", "/api/crm/parties/client/42/ai-insight/", FakeBackend::json(200, QJsonObject{}));
        click(state, "errorRetryButton");
        // An empty answer still reaches the Rows phase. The card then shows the offer of a first
        // reading, which it must not do while it cannot know whether there is one.
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(card, "See how this relationship stands"));
        QVERIFY(!showsText(card, "Insights are down"));
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/42/ai-insight/").size(), 2);
        delete card;
    }

    // Takes one card through three attempts: a failure with nothing to show, a reading, and a
    // failure that must not take that reading away. The GET answers with an empty object, so the
    // card starts on its prompt.
    void failedInsightReadSaysSo()
    {
        m_backend->on("GET", "/api/crm/parties/client/42/ai-insight/", FakeBackend::json(200, QJsonObject{}));
        m_backend->onSequence("POST", "/api/crm/parties/client/42/ai-insight/",
                              {FakeBackend::json(503, QJsonObject{{"detail", "Exception: AI off"}}),
                               FakeBackend::json(200, QJsonObject{{"insight", QJsonObject{{"mood", "COLD"}, {"summary", "Quiet"},
                                                                                           {"action", QJsonObject{{"kind", "meeting"}, {"date", "2026-03-05"}}}}}}),
                               FakeBackend::json(503, QJsonObject{{"detail", "AI off again"}})});
        open();
        auto *card = new CrmPartyInsightCard("client", 42, fx->window.get());
        card->show();
        QVERIFY(waitUntil([&] { return !card->isLoading(); }));
        QVERIFY2(waitForText(card, "See how this relationship stands"), qPrintable(norvane::test::visibleTexts(card).join("|")));
        await(card->read());
        QVERIFY(waitForText(card, "AI off"));
        QVERIFY(!showsText(card, "See how this relationship stands"));
        QVERIFY(!showsText(card, "Exception: "));
        await(card->read());
        QVERIFY(card->insight());
        // The suggestion is put together from the kind of action and its date: meeting with
        // 2026-03-05 becomes a short text without the year.
        QCOMPARE(CrmPartyInsightCard::actionText(*card->insight()), QStringLiteral("Schedule meeting · 5 Mar"));
        QVERIFY(waitForText(card, "GONE COLD"));
        await(card->read());
        QVERIFY(waitForText(card, "AI off again"));
        // The summary of the second reply is still shown beside the new failure: an older reading
        // is worth more than an empty card.
        QVERIFY(showsText(card, "Quiet"));
        delete card;
    }
};

// The class is declared in this source file and has Q_OBJECT, so the generated moc file must be
// included after it; without that include its slots and meta-object would not be linked in.
NORVANE_TEST(TstCampaignsAi)

#include "tst_campaigns_ai.moc"
