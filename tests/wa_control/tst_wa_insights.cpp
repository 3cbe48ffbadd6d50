/*
 * Drives the WhatsApp insights screen against a fake backend and checks its figures, its requests
 * and what it shows when a load fails. The helper open() answers the inbox request, whose
 * can_insights flag decides whether the report is asked for at all, and then pushes the screen,
 * which starts loading by itself. A test that expects a report therefore registers the kInsights
 * answer before it calls open(). Replies arrive through the event loop, so the tests wait on the
 * screen's state or on the backend's counters before they compare.
 */
#include "wa_control_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/loaded_state.h"
#include "features/wa_control/insights/wa_insights_screen.h"
#include "features/wa_control/wa_control_routes.h"
#include "features/whatsapp/whatsapp_routes.h"

#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitUntil;

namespace {

const QString kInbox = QStringLiteral("/api/whatsapp/inbox/");
const QString kInsights = QStringLiteral("/api/whatsapp/insights/");

} // namespace

// Qt Test runs init and cleanup around each test method, so answers, holds and recorded requests
// from one test never reach the next.
class TstWaInsights : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // Declared after backend, so it is destroyed first: members go in reverse order, and the
    // screen must not outlive the backend it talks to.
    norvane::test::WindowFixture window;

    WaInsightsScreen *open(bool allowed = true)
    {
        // The right to see insights travels in the inbox answer. The chats list can stay empty
        // because these tests read the flag alone.
        backend->on("GET", kInbox,
                    FakeBackend::json(200, QJsonObject{{QStringLiteral("can_insights"), allowed},
                                                       {QStringLiteral("chats"), QJsonArray()}}));
        return window.push<WaInsightsScreen>(whatsapp_routes::insights);
    }

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        window.open(QSize(1100, 900), [](Navigator &n) { registerWaControlRoutes(n); });
    }
    void cleanup()
    {
        // The window closes while the backend still exists, the reverse of the order in init.
        window.close();
        backend.reset();
    }

    void formatting()
    {
        struct M { double in; QString out; };
        // The unit is chosen before rounding: 59.6 is under an hour, so it reads "60 min" and not
        // "1.0 h". Above that, 90 / 60 gives 1.5 h, and 2160 / 1440 gives 1.5 days.
        for (const M &m : QList<M>{{0.5, QStringLiteral("< 1 min")}, {12.4, QStringLiteral("12 min")},
                                   {59.6, QStringLiteral("60 min")}, {90, QStringLiteral("1.5 h")},
                                   {1440, QStringLiteral("1.0 days")}, {2160, QStringLiteral("1.5 days")}})
            QCOMPARE(WaInsightsScreen::minutes(m.in), m.out);
        // Rounded to the nearest whole number: 2 / 3 is 66.7 and reads 67%, 1 / 3 is 33.3 and
        // reads 33%.
        QCOMPARE(WaInsightsScreen::percent(2, 3).value(), QStringLiteral("67%"));
        QCOMPARE(WaInsightsScreen::percent(1, 3).value(), QStringLiteral("33%"));
        // A total of zero gives no value at all, so "nothing to measure" stays distinct from 0%.
        QVERIFY(!WaInsightsScreen::percent(1, 0));
        QCOMPARE(WaInsightsScreen::dayLabel(QStringLiteral("2026-03-05")), QStringLiteral("5 Mar"));
        // Text that is not a date is passed through unchanged instead of becoming an empty label.
        QCOMPARE(WaInsightsScreen::dayLabel(QStringLiteral("soon")), QStringLiteral("soon"));
        QCOMPARE(WaInsightsScreen::tileColumns(900), 3);
        QCOMPARE(WaInsightsScreen::tileColumns(859), 2);
        QCOMPARE(WaInsightsScreen::tileColumns(519), 1);
        // The total is the string '5', not a number, and it reads as 0: figures are not converted
        // from text.
        QCOMPARE(WaInsightsScreen::figure(jobj("{'chats':{'total':'5'}}"), QStringLiteral("chats"),
                                          QStringLiteral("total")), 0);
    }

    void reportShowsItsFigures()
    {
        // The bare 7 at the end of the series is not an object. The peak and first-day checks
        // below show that it neither breaks the chart nor counts as a figure.
        backend->on("GET", kInsights, FakeBackend::json(200, jobj(
            "{'messages':{'in':12},'chats':{'total':3,'answered':2,'new_numbers':1,"
            "'median_first_reply_min':59.6,'waiting_now':1},'leads':{'total':2,'by_bot':1},"
            "'series':[{'date':'2026-03-04','in':2},{'date':'2026-03-05','in':5},7],"
            "'bot':{'started':4,'qualified':1},'auto_replies':{'RULE':10,'GREETING':5},"
            "'delivery':{'SENT':1,'DELIVERED':1,'READ':1}}")));
        WaInsightsScreen *s = open();
        QVERIFY(s);
        QVERIFY(waitUntil([s] { return !s->isLoading(); }));
        // No period has been clicked yet, so this pins seven days as the default.
        QCOMPARE(backend->requests("GET", kInsights).first().query.queryItemValue("days"),
                 QStringLiteral("7"));
        // 2 answered out of 3 chats is 66.7, shown as 67%, and the line below the figure spells
        // out the same two numbers.
        QCOMPARE(labelText(s, "waInsightsValue_answered"), QStringLiteral("67%"));
        QCOMPARE(labelText(s, "waInsightsLine_answered"), QStringLiteral("2 of 3 chats"));
        QCOMPARE(labelText(s, "waInsightsValue_reply"), QStringLiteral("60 min"));
        QVERIFY(s->findChild<QWidget *>(QStringLiteral("waInsightsTile_waiting"))->property("alert").toBool());
        // The largest 'in' of the two real days, 2 and 5. The stray 7 would have raised it.
        QCOMPARE(labelText(s, "waInsightsPeak"), QStringLiteral("peak 5 a day"));
        QCOMPARE(labelText(s, "waInsightsFirstDay"), QStringLiteral("4 Mar"));
        // Bars run from 0 to 1000 in proportion to the largest step: 4 started fills the bar, and
        // 1 qualified out of 4 gives 250.
        QCOMPARE(child<QProgressBar>(s, QStringLiteral("waInsightsBotBar_0"))->value(), 1000);
        QCOMPARE(child<QProgressBar>(s, QStringLiteral("waInsightsBotBar_1"))->value(), 250);
        // Same scale for the automatic replies: 5 against the largest, 10, gives 500.
        QCOMPARE(child<QProgressBar>(s, QStringLiteral("waInsightsAutoBar_2"))->value(), 500);
        // The total is the sum of the statuses, 1 + 1 + 1 = 3, and READ is one third of it. FAILED
        // is absent from the answer yet still gets its line, at 0%.
        QCOMPARE(labelText(s, "waInsightsDeliveryTitle"), QStringLiteral("Our messages (3)"));
        QCOMPARE(labelText(s, "waInsightsShare_READ"), QStringLiteral("Read \u00B7 33%"));
        QCOMPARE(labelText(s, "waInsightsShare_FAILED"), QStringLiteral("Failed \u00B7 0%"));
        // The table lists the newest day first.
        click(s, QStringLiteral("waInsightsTableToggle"));
        QVERIFY(waitUntil([s] { return s->findChild<QWidget *>(QStringLiteral("waInsightsTable")); }));
        QCOMPARE(labelText(s, "waInsightsRow_1"), QStringLiteral("5 Mar"));
        // At 1100 wide the bot and auto-reply cards stand side by side.
        auto *pair = child<QWidget>(s, QStringLiteral("waInsightsPair"));
        // The cast gives null for any layout that is not horizontal, so stacked cards fail here.
        // The result depends on the width set in init.
        QVERIFY(qobject_cast<QHBoxLayout *>(pair->layout()));
    }

    void newestPeriodWinsAndRefusalsShow()
    {
        backend->on("GET", kInsights, FakeBackend::json(200, jobj("{'messages':{'in':7}}")));
        WaInsightsScreen *s = open();
        QVERIFY(waitUntil([s] { return !s->isLoading(); }));
        // The 30-day answer is held while 90 days is asked for; its late answer is dropped.
        backend->hold("GET", kInsights, [](const RecordedRequest &r) {
            // Holding by the days value lets the 90-day request through while the 30-day one
            // waits.
            return r.query.queryItemValue(QStringLiteral("days")) == QStringLiteral("30");
        });
        click(s, QStringLiteral("waInsightsPeriod_30"));
        // The 30-day request must already be out before the next click, or there would be no race
        // to test.
        QVERIFY(backend->waitForHeld("GET", kInsights, 1));
        backend->on("GET", kInsights, FakeBackend::json(200, jobj("{'messages':{'in':90}}")));
        click(s, QStringLiteral("waInsightsPeriod_90"));
        QVERIFY(waitUntil([s] { return !s->isLoading(); }));
        QCOMPARE(s->reply().value("messages").toObject().value("in").toInt(), 90);
        // Neither 7 nor 30 equals 90, so whichever body the released request carries, accepting it
        // would fail the checks below.
        backend->on("GET", kInsights, FakeBackend::json(200, jobj("{'messages':{'in':30}}")));
        backend->release("GET", kInsights);
        // Three replies: the first load, the 90-day one and the released 30-day one.
        QVERIFY(backend->waitForReplies("GET", kInsights, 3));
        // A dropped answer changes nothing that could be waited on, so a short pause gives a wrong
        // update time to show itself.
        QTest::qWait(50);
        QCOMPARE(s->reply().value("messages").toObject().value("in").toInt(), 90);
        QCOMPARE(labelText(s, "waInsightsValue_messages"), QStringLiteral("90"));

        // The server's 403 reads as its detail.
        backend->on("GET", kInsights, FakeBackend::json(403, jobj("{'detail':'Exception: Insights are off for you'}")));
        click(s, QStringLiteral("waInsightsRefresh"));
        QVERIFY(waitUntil([s] { return s->error().has_value(); }));
        // The "Exception: " prefix is cut off and the rest of the detail is shown.
        QCOMPARE(*s->error(), QStringLiteral("Insights are off for you"));
    }

    // A failed load shows why with Retry, never figures; Retry brings them; a failed refresh
    // of the same period keeps them under the not-current notice; another period that fails
    // shows its failure alone.
    void failedLoadShowsRetryAndAFailedRefreshKeepsTheFigures()
    {
        backend->on("GET", kInsights, FakeBackend::json(500, jobj("{'detail':'Insights are down'}")));
        WaInsightsScreen *s = open();
        auto *state = child<LoadedStateView>(s, QStringLiteral("waInsightsState"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(norvane::test::showsText(state, QStringLiteral("Insights are down")));
        // After a failed first load the figure does not exist at all. At the end of this test it
        // exists but is hidden, which is why the two checks differ.
        QVERIFY(!s->findChild<QWidget *>(QStringLiteral("waInsightsValue_messages")));
        auto *retry = child<QPushButton>(state, QStringLiteral("errorRetryButton"));
        QVERIFY(retry->isVisible());

        // Registered before the click, since Retry asks again and takes whatever answer is set by
        // then.
        backend->on("GET", kInsights, FakeBackend::json(200, jobj("{'messages':{'in':7}}")));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(labelText(s, "waInsightsValue_messages"), QStringLiteral("7"));

        backend->on("GET", kInsights, FakeBackend::json(500, jobj("{'detail':'Insights are down'}")));
        click(s, QStringLiteral("waInsightsRefresh"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(child<QWidget>(state, QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(child<QWidget>(s, QStringLiteral("waInsightsValue_messages"))->isVisible());
        QCOMPARE(labelText(s, "waInsightsValue_messages"), QStringLiteral("7"));

        // The 7 on show belongs to the seven-day period. Keeping it here would present it as the
        // figure for 30 days, so the screen goes to Failed and not to Stale.
        click(s, QStringLiteral("waInsightsPeriod_30"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!child<QWidget>(s, QStringLiteral("waInsightsValue_messages"))->isVisible());
        QVERIFY(child<QPushButton>(state, QStringLiteral("errorRetryButton"))->isVisible());
    }

    void withoutTheRightNothingLoads()
    {
        WaInsightsScreen *s = open(false);
        QVERIFY(waitUntil([s] { return s->error().has_value(); }));
        QCOMPARE(*s->error(), QStringLiteral("WhatsApp insights are not enabled for you."));
        // The refusal comes from the inbox flag, not from a failed report: the screen stops before
        // it asks for any figures.
        QCOMPARE(backend->requests("GET", kInsights).size(), 0);
    }
};

// The class is declared in a .cpp file, so the moc output included below must carry this file's
// own name to supply the Q_OBJECT code.
NORVANE_TEST(TstWaInsights)
#include "tst_wa_insights.moc"
