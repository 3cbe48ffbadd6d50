/*
 * Drives the role dashboards, the pipeline page, the home, the insight cards and the broadcast
 * screens against a scripted backend. init signs in an ADMIN called Asha, scripts healthy replies
 * through commonRoutes and opens a window in which the follow-ups route is a stub that records its
 * arguments. A test then replaces the replies it cares about, pushes a page or creates a card on
 * its own, and waits on visible state or on recorded requests. Held replies freeze a load or a
 * change halfway, so that locks and late answers can be checked. Many tests follow the same path:
 * a failed first load, a retry that works, then a failed reload that keeps the last answer.
 */
#include "core/utils/date_utils.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/lms_kpi_stat.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/lms_dashboards/screens/broadcast_screen.h"
#include "features/lms_dashboards/screens/lms_home_screen.h"
#include "features/lms_dashboards/screens/pipeline_dashboard.h"
#include "features/lms_dashboards/screens/role_dashboard.h"
#include "features/lms_dashboards/widgets/ai_insight_card.h"
#include "features/lms_dashboards/widgets/broadcast_banner.h"
#include "features/lms_dashboards/widgets/dashboard_calendar_widget.h"
#include "features/lms_dashboards/widgets/lms_insight_card.h"
#include "features/lms_dashboards/widgets/pipeline_charts.h"

#include <QDate>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <memory>
#include <utility>

using namespace norvane::test;

namespace {
// Text that does not parse, or whose top level is not an object, gives an empty object and no
// error. A typing slip in a scripted reply therefore shows up as missing fields in the page.
QJsonObject jsonOf(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// Builds a sign-in record for TokenStorage::saveLogin. An empty lmsRole leaves the field at its
// default instead of storing an empty text, so a record without a role can be told from one with a
// blank role.
LoginRecord login(const QString &user, const QString &display, const QString &lmsRole)
{
    LoginRecord r;
    r.accessToken = makeJwt(3600);
    r.refreshToken = QStringLiteral("refresh");
    r.username = user;
    r.displayName = display;
    if (!lmsRole.isEmpty())
        r.lmsRole = lmsRole;
    return r;
}

// The text of the shown label of that name (an earlier one may wait for deletion).
QString labelText(const QWidget *root, const QString &name)
{
    // isVisibleTo asks whether the label would show if its window did, so this also works for a
    // card or banner that was not shown itself. An empty result can mean a missing, a hidden or a
    // blank label.
    for (const QLabel *l : root->findChildren<QLabel *>(name))
        if (l->isVisibleTo(root->window()))
            return l->text();
    return {};
}
} // namespace

// The dashboards, the home and the announcement screens, driven as a user would, against the
// fake backend.
class TstLmsDashboardsScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;
    // One entry for each time the follow-ups page was opened, holding the arguments it was given.
    // Tests read its size to learn that the page opened, and init empties it.
    QList<QVariantMap> m_followUpArgs;

    // Scripts the healthy replies. Tests that made one of these routes fail call it again to bring
    // the good answers back, since a newly scripted reply replaces the earlier one. Several checks
    // depend on its numbers: 12 open, 5 hot leads, and lead 77 on 5 January 2026.
    void commonRoutes()
    {
        m_backend->on("GET", "/api/dashboard/kpis/",
                      FakeBackend::json(200, jsonOf(R"({"pipeline_open":12,"pipeline_won":3,"pipeline_lost":1})")));
        m_backend->on("GET", "/api/pipeline/",
                      FakeBackend::json(200, jsonOf(R"({"pipeline":{"new":10,"follow_up":4,"won":3,"lost":1},"hot_leads":5})")));
        m_backend->on("GET", "/api/dashboard/calendar/",
                      FakeBackend::json(200, jsonOf(R"({"calendar":[{"date":"2026-01-05","followups":2,"meetings":1,"lead_id":77,"type":"Follow_Up"}],
                        "summary":{"followups":{"today":2,"this_week":3,"pending":4},"meetings":{"today":1,"this_week":1,"pending":0}}})")));
        m_backend->on("GET", "/api/leads/ai/insights/",
                      FakeBackend::json(200, jsonOf(R"({"scope":"USER","engine":"ai","headline":"Two leads need you","focus":[{"lead_id":77,"name":"Ravi","reason":"Overdue","owner":"asha","score":72}]})")));
        m_backend->on("GET", "/api/lms/meetings-dashboard/", FakeBackend::json(200, QJsonObject{}));
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // The dashboards take the greeting and the role from the stored login, so it is saved
        // before any page is pushed. Tests for another user or role overwrite it.
        await(TokenStorage::saveLogin(login(QStringLiteral("asha"), QStringLiteral("Asha"), QStringLiteral("ADMIN"))));
        commonRoutes();
        m_followUpArgs.clear();
        QVERIFY(m_fx.open(QSize(1200, 900), [this](Navigator &n) {
            registerLmsDashboardsRoutes(n);
            // A plain widget stands in for the follow-ups screen. What matters here is which
            // arguments reach the route and what happens when the page is closed again.
            n.registerRoute(lead_followups_routes::followUps, [this](const QVariantMap &args) {
                m_followUpArgs.append(args);
                auto *page = new QWidget;
                page->setObjectName(QStringLiteral("followUpsPage"));
                return page;
            });
        }));
    }
    void cleanup()
    {
        // The pages close before the backend is destroyed, as they may still have a request under
        // way.
        m_fx.close();
        m_backend.reset();
    }

    void adminDashboardShowsItsFigures()
    {
        auto *d = m_fx.push<RoleDashboard>(lms_dashboards_routes::adminDashboard);
        QVERIFY(d);
        // Idle comes first, then the widget itself is awaited, so the check does not depend on the
        // figures being built at the very moment the controller settles.
        QVERIFY(waitUntil([&] { return d->controller()->isIdle(); }));
        QVERIFY(waitUntil([&] { return d->findChild<LmsKpiStat *>("pipeline_open") != nullptr; }));
        QCOMPARE(d->findChild<LmsKpiStat *>("pipeline_open")->value(), 12);
        QCOMPARE(d->findChild<LmsKpiStat *>("pipeline_won")->value(), 3);
        QCOMPARE(d->findChild<LmsKpiStat *>("pipeline_lost")->value(), 1);
        QVERIFY(waitUntil([&] { return labelText(d, "bonusHotLeads") == QStringLiteral("5 hot leads"); }));
        // The scripted pipeline reply carries hot leads but no conversion rate, so nothing is
        // shown for the rate, not even a zero.
        QVERIFY(labelText(d, "bonusConversion").isEmpty());
        QVERIFY(waitUntil([&] { return d->greeting() == QStringLiteral("Welcome back, Asha"); }));
        QVERIFY(d->findChild<DashboardCalendarWidget *>());
        // All three loads asked together for this month.
        const QDate today = date_utils::todayIst();
        // The month is sent as year and two digits, so March 2026 gives "2026-03". Today is taken
        // in India time as the page does it; near midnight at a month's end the machine's own date
        // could name another month.
        QCOMPARE(m_backend->requests("GET", "/api/dashboard/calendar/").last().query.queryItemValue("month"),
                 QStringLiteral("%1-%2").arg(today.year()).arg(today.month(), 2, 10, QLatin1Char('0')));
    }

    void calendarTapOpensTheEntryAndReloads()
    {
        auto *d = m_fx.push<RoleDashboard>(lms_dashboards_routes::userDashboard);
        QVERIFY(waitUntil([&] { return d->findChild<DashboardCalendarWidget *>() != nullptr; }));
        auto *calendar = d->findChild<DashboardCalendarWidget *>();
        // Counted before the tap, so that the reload after coming back can be told from the
        // requests made while the page opened.
        const int kpiLoads = m_backend->requests("GET", "/api/dashboard/kpis/").size();
        QVERIFY(!calendar->tapDay(QDate(2026, 1, 6))); // no entry: nothing opens
        // The scripted calendar has its one entry on this day, for lead 77. The date is fixed, so
        // the tap does not depend on the month in which the test runs.
        QVERIFY(calendar->tapDay(QDate(2026, 1, 5)));
        QVERIFY(waitUntil([&] { return m_followUpArgs.size() == 1; }));
        // "Follow_Up" reads as a follow-up on every dashboard.
        QCOMPARE(m_followUpArgs.first().value(lead_followups_routes::argLeadId).toLongLong(), 77);
        QCOMPARE(m_followUpArgs.first().value(lead_followups_routes::argOpenFollowUps).toBool(), true);
        QCOMPARE(m_followUpArgs.first().value(lead_followups_routes::argOpenMeetings).toBool(), false);
        // Closing the follow-ups page is what makes the dashboard read its figures again, since
        // the user may have changed the lead there.
        m_fx.nav->pop();
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", "/api/dashboard/kpis/").size() > kpiLoads; }));
    }

    void aiBriefLimitsAndOpensALead()
    {
        // One signal and one team member more than the card shows: it gets 5 and 7 and is expected
        // to draw 4 and 6.
        QJsonArray signalList, team;
        for (int i = 0; i < 5; ++i)
            signalList.append(QJsonObject{{"tone", i == 0 ? "bad" : "good"}, {"title", QString("S%1").arg(i)}});
        for (int i = 0; i < 7; ++i)
            team.append(QJsonObject{{"name", QString("M%1").arg(i)}, {"open", 1}, {"overdue", i % 2}});
        m_backend->on("GET", "/api/leads/ai/insights/",
                      FakeBackend::json(200, QJsonObject{{"scope", "USER"}, {"headline", "Hi"}, {"signals", signalList}, {"team", team},
                                                         {"focus", QJsonArray{QJsonObject{{"lead_id", 77}, {"name", "Ravi"}, {"reason", "Overdue"},
                                                                                          {"owner", "asha"}, {"score", 40}}}}}));
        // The card under test is not part of the window's page. A blank page is put in place so
        // that the follow-ups page has something to lie on and can be popped again.
        m_fx.addBlankRoute("/base");
        m_fx.pushRoute("/base");
        QVERIFY(m_fx.waitForRoute("/base"));
        int closed = 0;
        // Held before the card exists, so that its first load stays open long enough for the
        // loading look to be seen.
        m_backend->hold("GET", "/api/leads/ai/insights/");
        AiInsightCard card([&closed] { ++closed; });
        card.resize(700, 600);
        card.show();
        // The reply is still held at this point, so the signal cannot be sent before the spy
        // listens.
        QSignalSpy loaded(&card, &AiInsightCard::loaded);
        // While loading the shimmer sweeps the header band too; it rests once loaded.
        const QString resting = card.header()->styleSheet();
        QVERIFY(waitUntil([&] { return card.header()->styleSheet() != resting; }));
        m_backend->release("GET", "/api/leads/ai/insights/");
        QVERIFY(loaded.wait());
        QCOMPARE(card.header()->styleSheet(), resting);
        QCOMPARE(card.findChildren<QWidget *>("aiSignal").size(), 4);
        QCOMPARE(card.findChildren<QWidget *>("aiTeamRow").size(), 6);
        QCOMPARE(AiInsightCard::reasonLine(card.data()->focus.first(), "USER"), QStringLiteral("Overdue"));
        // The owner is joined to the reason with a middle dot unless the scope is USER, where the
        // line above shows the reason alone.
        QCOMPARE(AiInsightCard::reasonLine(card.data()->focus.first(), ""), QStringLiteral("Overdue · asha"));
        QCOMPARE(card.title(), QStringLiteral("Your morning brief"));
        // Forgets the requests made so far. Without it first() below would find the card's first
        // load and not the reload that follows the closed page.
        m_backend->clear();
        detach(card.openLead(77));
        QVERIFY(waitUntil([&] { return m_followUpArgs.size() == 1; }));
        QCOMPARE(m_followUpArgs.first().value(lead_followups_routes::argOpenFollowUps).toBool(), true);
        QCOMPARE(m_followUpArgs.first().value(lead_followups_routes::argOpenMeetings).toBool(), false);
        m_fx.nav->pop();
        // The callback given to the card runs once, after the follow-ups page was closed and not
        // when it opened.
        QVERIFY(waitUntil([&] { return closed == 1; }));
        QVERIFY(m_backend->waitForRequests("GET", "/api/leads/ai/insights/", 1));
        // This reload carries refresh=1, asking the server for a new brief.
        QCOMPARE(m_backend->requests("GET", "/api/leads/ai/insights/").first().query.queryItemValue("refresh"), QStringLiteral("1"));
    }

    // A brief that fails shows its text with a cloud-off icon and Retry, never an empty brief;
    // Retry builds it again.
    void aiBriefFailureOffersRetry()
    {
        m_backend->on("GET", "/api/leads/ai/insights/",
                      FakeBackend::json(503, QJsonObject{{"detail", "The AI is resting"}}));
        // An empty callback is passed, as this test opens no lead.
        AiInsightCard card({});
        card.resize(700, 600);
        card.show();
        QVERIFY(waitUntil([&] { return !card.isLoading(); }));
        auto *failure = card.findChild<ErrorRetryBlock *>("aiInsightError");
        QVERIFY(failure);
        QVERIFY(waitUntil([&] { return failure->isVisible(); }));
        QCOMPARE(failure->message(), QStringLiteral("The AI is resting"));
        QCOMPARE(failure->iconName(), QStringLiteral("cloud_off"));
        // The content widget is not built at all after a failure, which is a stronger check than
        // its being hidden.
        QVERIFY(!card.findChild<QWidget *>("aiInsightContent"));

        m_backend->on("GET", "/api/leads/ai/insights/",
                      FakeBackend::json(200, QJsonObject{{"scope", "USER"}, {"headline", "Hi"}}));
        auto *retry = failure->findChild<QPushButton *>("errorRetryButton");
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        click(retry);
        // Both conditions are needed: data alone could be seen before loading has ended, and the
        // end of loading alone is also reached by a failure.
        QVERIFY(waitUntil([&] { return card.data().has_value() && !card.isLoading(); }));
        QVERIFY(
            waitUntil([&] { return card.findChild<QWidget *>("aiInsightContent") != nullptr; }));
        // Retry asks with refresh=1, like the reload after a lead was opened.
        QCOMPARE(m_backend->requests("GET", "/api/leads/ai/insights/")
                     .last()
                     .query.queryItemValue("refresh"),
                 QStringLiteral("1"));
    }

    // A failed calendar or pipeline load shows its failure with Retry, never an empty calendar
    // or a chart of zeros; a failed reload keeps the last answer under "Not current".
    void failuresShowTheirState()
    {
        // Calendar and pipeline fail while the figures still load. The page therefore stays up and
        // each failing section tells its own failure.
        m_backend->on("GET", "/api/dashboard/calendar/",
                      FakeBackend::json(500, jsonOf(R"({"detail":"Calendar is down"})")));
        m_backend->on("GET", "/api/pipeline/",
                      FakeBackend::json(500, jsonOf(R"({"detail":"Pipeline is down"})")));
        auto *tl = m_fx.push<RoleDashboard>(lms_dashboards_routes::tlDashboard);
        QVERIFY(waitUntil([&] { return tl->controller()->isIdle(); }));
        QVERIFY(waitForText(tl, "Calendar is down"));
        QVERIFY(waitForText(tl, "Pipeline is down"));
        QVERIFY(!showsText(tl, "No Calendar Data Available"));
        QVERIFY(tl->findChild<ErrorRetryBlock *>("calendarError"));
        // Neither the calendar nor the chart is created while there is no answer to draw.
        QVERIFY(!tl->findChild<DashboardCalendarWidget *>());
        QVERIFY(!tl->findChild<LmsPipelineChart *>());
        QVERIFY(showsText(tl, "Meetings & Follow-ups"));

        // Retry: both come back; a later failure keeps them, not current.
        commonRoutes();
        // Emits the block's signal directly in place of a click. Only the calendar's block asks,
        // yet the wait below expects the pipeline chart too, so one Retry loads both.
        tl->findChild<ErrorRetryBlock *>("calendarError")->retryRequested();
        QVERIFY(waitUntil([&] {
            return tl->controller()->isIdle() && tl->findChild<DashboardCalendarWidget *>() &&
                   tl->findChild<LmsPipelineChart *>();
        }));
        QVERIFY(!tl->findChild<ErrorRetryBlock *>("calendarError"));
        m_backend->on("GET", "/api/dashboard/calendar/",
                      FakeBackend::json(500, jsonOf(R"({"detail":"Calendar is down"})")));
        tl->controller()->refreshData();
        QVERIFY(waitUntil([&] { return tl->controller()->isIdle(); }));
        QVERIFY(waitUntil([&] {
            // The notice has the same object name as the earlier error block but a different text:
            // the prefix comes first and the server's detail last. It is looked up on every pass
            // because a rebuild may replace the widget.
            auto *notice = tl->findChild<ErrorRetryBlock *>("calendarError");
            return notice && notice->isVisible() &&
                   notice->message().startsWith(QStringLiteral("Not current: ")) &&
                   notice->message().endsWith(QStringLiteral("Calendar is down"));
        }));
        QVERIFY(tl->findChild<DashboardCalendarWidget *>());
        // Just the calendar was made to fail this time, so the pipeline section must stay free of
        // any notice.
        QVERIFY(!tl->findChild<ErrorRetryBlock *>("pipelineError"));

        // A refused request for the figures on a page that has nothing to show yet fails the whole
        // page. The dashboard pushed earlier has its figures already, which is why a new one is
        // opened.
        m_backend->on("GET", "/api/dashboard/kpis/", FakeBackend::json(403, jsonOf(R"({"detail":"no"})")));
        auto *user = m_fx.push<RoleDashboard>(lms_dashboards_routes::userDashboard);
        QVERIFY(waitForText(user, "Error loading data"));
    }

    // The figures fail: a first load shows the failure with Retry; a failed reload keeps the
    // figures under the not-current notice, never an error page over what was shown.
    void failedFiguresOfferRetryAndKeepTheLastOnes()
    {
        m_backend->on("GET", "/api/dashboard/kpis/", FakeBackend::json(500, jsonOf(R"({"detail":"Figures are down"})")));
        auto *d = m_fx.push<RoleDashboard>(lms_dashboards_routes::userDashboard);
        // Set inside the wait and used after it, both for the click and for the last check that
        // the block is gone from view.
        ErrorRetryBlock *error = nullptr;
        QVERIFY(waitUntil([&] {
            error = d->findChild<ErrorRetryBlock *>("dashboardError");
            return error && error->isVisible() && error->message() == QStringLiteral("Figures are down");
        }));
        commonRoutes();
        click(error, "errorRetryButton");
        QVERIFY(waitUntil([&] { return d->findChild<LmsKpiStat *>("pipeline_open") && d->controller()->isIdle(); }));
        QCOMPARE(d->findChild<LmsKpiStat *>("pipeline_open")->value(), 12);

        m_backend->on("GET", "/api/dashboard/kpis/", FakeBackend::json(500, jsonOf(R"({"detail":"Figures are down"})")));
        d->controller()->refreshData();
        QVERIFY(waitUntil([&] {
            // The notice for a failed reload is a block of its own, apart from the
            // "dashboardError" block of a failed first load. Its text is the same detail with "Not
            // current: " in front.
            auto *notice = d->findChild<ErrorRetryBlock *>("kpisError");
            return d->controller()->isIdle() && notice && notice->isVisible() &&
                   notice->message() == QStringLiteral("Not current: Figures are down");
        }));
        // The first block is read again here through the old pointer, so the page has to hide it
        // and not delete it.
        QVERIFY(!error->isVisible());
        auto *open = d->findChild<LmsKpiStat *>("pipeline_open");
        QVERIFY(open && open->isVisible());
        QCOMPARE(open->value(), 12);
    }

    void teamLeaderDefaults()
    {
        await(TokenStorage::clear());
        // Just a token is stored, with no name and no role, and the profile reply below is empty
        // as well. The page has to fall back on its own defaults for both.
        await(TokenStorage::saveAccessToken(makeJwt(3600)));
        m_backend->on("GET", "/api/auth/me/", FakeBackend::json(200, QJsonObject{}));
        auto *tl = m_fx.push<RoleDashboard>(lms_dashboards_routes::tlDashboard);
        QVERIFY(waitUntil([&] { return !labelText(tl, "dashboardRolePill").isEmpty(); }));
        QCOMPARE(tl->greeting(), QStringLiteral("Team Leader"));
        QCOMPARE(labelText(tl, "dashboardRolePill"), QStringLiteral("TL"));
        // The display name is empty and the role is stored in lower case. The controller keeps
        // "tl" as it was saved, while the pill shows it as "TL".
        await(TokenStorage::saveLogin(login("tl.one", "", "tl")));
        auto *again = m_fx.push<RoleDashboard>(lms_dashboards_routes::tlDashboard);
        QVERIFY(waitUntil([&] { return again->controller()->role() == QStringLiteral("tl"); }));
        QVERIFY(waitUntil([&] { return labelText(again, "dashboardRolePill") == QStringLiteral("TL"); }));
    }

    void nextUserNeverSeesThePrevious()
    {
        auto *first = m_fx.push<RoleDashboard>(lms_dashboards_routes::userDashboard);
        QVERIFY(waitUntil([&] { return first->greeting() == QStringLiteral("Welcome back, Asha"); }));
        // Sign-out and the next user's sign-in.
        m_fx.nav->pushAndRemoveAll(QStringLiteral("/blank"));
        await(TokenStorage::clear());
        await(TokenStorage::saveLogin(login("bala", "Bala", "USER")));
        // The second user's figures differ from the common ones, 2 open instead of 12, so a figure
        // left over from the first user would be noticed.
        m_backend->on("GET", "/api/dashboard/kpis/",
                      FakeBackend::json(200, jsonOf(R"({"pipeline_open":2,"pipeline_won":0,"pipeline_lost":0})")));
        auto *next = m_fx.push<RoleDashboard>(lms_dashboards_routes::userDashboard);
        QVERIFY(waitUntil([&] { return next->greeting() == QStringLiteral("Welcome back, Bala"); }));
        QVERIFY(waitUntil([&] { return next->findChild<LmsKpiStat *>("pipeline_open") != nullptr; }));
        QCOMPARE(next->findChild<LmsKpiStat *>("pipeline_open")->value(), 2);
        // Searches the whole window and not just the new page, so a leftover of the old dashboard
        // elsewhere would fail the test too.
        QVERIFY(!showsText(m_fx.window.get(), "Asha"));
    }

    void pipelinePageAdvice()
    {
        // With 15 leads in follow-up against 10 new ones the page gives its advice about the
        // follow-up queue. The rate of 60 is shown as "60%".
        m_backend->on("GET", "/api/dashboard/pipeline/",
                      FakeBackend::json(200, jsonOf(R"({"pipeline":{"new":10,"follow_up":15,"won":2,"lost":1},"conversion_rate":60})")));
        auto *p = m_fx.push<PipelineDashboard>(lms_dashboards_routes::pipeline);
        QVERIFY(p);
        QVERIFY(waitForText(p, "Your follow-up queue is growing faster"));
        QCOMPARE(labelText(p, "conversionRate"), QStringLiteral("60%"));
    }

    // A failed first load shows its failure with Retry, never "No Pipeline Data"; a failed
    // refresh keeps the figures under the not-current notice.
    void pipelinePageTellsItsFailures()
    {
        m_backend->on("GET", "/api/dashboard/pipeline/", FakeBackend::json(500, jsonOf(R"({"detail":"busy"})")));
        auto *p = m_fx.push<PipelineDashboard>(lms_dashboards_routes::pipeline);
        QVERIFY(p);
        // The page puts its own words before the server's detail, here "busy".
        QVERIFY(waitForText(p, "Failed to load pipeline data: busy"));
        QVERIFY(!showsText(p, "No Pipeline Data"));
        m_backend->on("GET", "/api/dashboard/pipeline/",
                      FakeBackend::json(200, jsonOf(R"({"pipeline":{"new":10,"follow_up":15,"won":2,"lost":1},"conversion_rate":60})")));
        // The button is searched inside the error block, so a retry button elsewhere on the page
        // cannot be pressed by mistake.
        auto *retry = child<QPushButton>(child(p, "loadedStateError"), "errorRetryButton");
        click(retry);
        QVERIFY(waitForText(p, "Your follow-up queue is growing faster"));
        QVERIFY(!showsText(p, "Failed to load pipeline data"));

        m_backend->on("GET", "/api/dashboard/pipeline/", FakeBackend::json(500, jsonOf(R"({"detail":"busy"})")));
        click(p, "pipelineRefresh");
        // A refresh asked for by the user reports its failure twice: in a passing snack with the
        // reason, and in the notice that stays above the kept figures.
        QVERIFY(m_fx.waitForSnack("Failed to load pipeline data: busy"));
        QVERIFY(waitForText(p, LoadedStateView::staleText()));
        QVERIFY(showsText(p, "Your follow-up queue is growing faster"));
        QCOMPARE(labelText(p, "conversionRate"), QStringLiteral("60%"));
    }

    void homeGreetsAndShowsTheQuote()
    {
        // The name is stored in lower case with two words. The greeting raises the first letter
        // alone, which gives "Asha rao" and not "Asha Rao".
        await(TokenStorage::saveLogin(login("asha", "asha rao", "USER")));
        m_backend->on("GET", "/api/dashboard/quote-of-the-day/",
                      FakeBackend::json(200, jsonOf(R"({"text":"Keep going.","author":""})")));
        m_backend->on("GET", "/api/dashboard/lms-insights/",
                      FakeBackend::json(200, jsonOf(R"({"headline":"All good","metrics":{"new_leads":4},"pipeline_snapshot":{"conversion_rate":12.5}})")));
        auto *home = m_fx.push<LmsHomeScreen>(lms_dashboards_routes::home);
        QVERIFY(waitUntil([&] { return !home->isQuoteLoading(); }));
        // The weekday is taken in English and for India's date, so neither the language nor the
        // time zone of the machine changes the expected text.
        const QString weekday = QLocale(QLocale::English).dayName(date_utils::todayIst().dayOfWeek());
        QVERIFY(waitUntil([&] { return home->greetingText() == "Hi Asha rao, Happy " + weekday + "!"; }));
        QVERIFY(waitUntil([&] { return labelText(home, "quoteText") == QStringLiteral("Keep going."); }));
        // An empty author gives no label at all, so no blank line is left under the quote.
        QVERIFY(!home->findChild<QLabel *>("quoteAuthor"));
        auto *insight = home->findChild<LmsInsightCard *>();
        QVERIFY(waitUntil([&] { return !insight->isLoading(); }));
        // The reply has one metric, new_leads 4. The other four counts are missing and read as 0,
        // and the last figure is the conversion rate from the pipeline snapshot.
        QCOMPARE(insight->figureTexts(), (QStringList{"4", "0", "0", "0", "0", "12.5%"}));
        // The reply names no scope, and the card then speaks of the user's own pipeline.
        QCOMPARE(insight->subtitle(), QStringLiteral("Your pipeline"));
        QCOMPARE(labelText(insight, "insightBadge"), QStringLiteral("SUMMARY"));
    }

    void insightPeriods()
    {
        // An empty headline brings the fallback text, scope ALL the company-wide subtitle, and the
        // truncated flag the line that points to the full dashboard.
        m_backend->on("GET", "/api/dashboard/lms-insights/",
                      FakeBackend::json(200, jsonOf(R"({"headline":"","scope":"ALL","breakdown":[{"name":"Kavya","is_self":false}],"breakdown_truncated":true})")));
        LmsInsightCard card;
        card.show();
        QVERIFY(waitUntil([&] { return !card.isLoading(); }));
        QCOMPARE(card.headlineText(), QStringLiteral("Nothing to report yet."));
        QCOMPARE(card.subtitle(), QStringLiteral("Company-wide pipeline"));
        QVERIFY(waitForText(&card, "By team leader"));
        QVERIFY(showsText(&card, "+ more on the full dashboard"));
        const int before = m_backend->requests("GET", "/api/dashboard/lms-insights/").size();
        card.selectPeriod("month"); // the selected one: nothing
        card.selectPeriod("fy");
        QVERIFY(waitUntil([&] { return !card.isLoading(); }));
        const auto sent = m_backend->requests("GET", "/api/dashboard/lms-insights/");
        // Exactly one request more covers both calls above: choosing the period already selected
        // sent nothing, and the new period sent a single request.
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(sent.last().query.queryItemValue("period"), QStringLiteral("fy"));
        QVERIFY(!sent.last().query.hasQueryItem("refresh"));
        // A later failure keeps the answer on screen.
        m_backend->on("GET", "/api/dashboard/lms-insights/", FakeBackend::json(500, QJsonObject{}));
        // Awaited, so the failure has been fully handled when the checks below run. The 500 has an
        // empty body, and the data of the last good answer still has to be there.
        await(card.load(true));
        QVERIFY(card.data().has_value());
        QVERIFY(card.isVisible());
    }

    // A failed first load shows its failure with Retry in the card (never a hidden card); a
    // failed refresh keeps the figures under the not-current notice; another period that fails
    // shows its failure alone, never the earlier period's figures.
    void insightFailuresShowTheirState()
    {
        const QString path = QStringLiteral("/api/dashboard/lms-insights/");
        m_backend->on("GET", path,
                      FakeBackend::json(500, jsonOf(R"({"detail":"Insights are down"})")));
        LmsInsightCard card;
        // The card gets a size and is shown because the test presses Retry with a real mouse
        // event.
        card.resize(720, 560);
        card.show();
        QVERIFY(waitUntil([&] { return !card.isLoading(); }));
        QVERIFY(card.isVisible());
        QCOMPARE(card.state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(waitForText(&card, "Insights are down"));
        QVERIFY(!showsText(&card, "Nothing to report yet."));

        m_backend->on("GET", path,
                      FakeBackend::json(
                          200, jsonOf(R"({"headline":"Fine week","metrics":{"new_leads":3}})")));
        auto *retry = card.findChild<QPushButton *>("errorRetryButton");
        QVERIFY(retry && retry->isVisible());
        QTest::mouseClick(retry, Qt::LeftButton);
        // On failure the test prints the message the card shows, which tells why the rows did not
        // come back.
        QVERIFY2(waitUntil([&] { return card.state()->phase() == LoadedStateView::Phase::Rows; }),
                 qPrintable(card.state()->message()));
        QVERIFY(waitForText(&card, "Fine week"));
        QCOMPARE(card.figureTexts().first(), QStringLiteral("3"));

        m_backend->on("GET", path, FakeBackend::json(500, jsonOf(R"({"detail":"Still down"})")));
        await(card.load(true));
        QCOMPARE(card.state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(showsText(&card, "Fine week"));

        // The scripted reply is still the 500 from above. What differs is the period: the figures
        // on show do not belong to "week", so the card drops them and ends in Failed, not in
        // Stale.
        card.selectPeriod("week");
        QVERIFY(waitUntil([&] { return !card.isLoading(); }));
        QCOMPARE(card.state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!card.data().has_value());
        QVERIFY(waitForText(&card, "Still down"));
        QVERIFY(!showsText(&card, "Fine week"));
    }

    // A broadcast's time is read and shown in India time, a zone-less one read as India time.
    void broadcastTimeIsIndiaTime()
    {
        // A zone far from India makes a reading in local time visible. Taken as New York time,
        // 15:07 on 5 March would be 20:07 UTC and so 1:37 AM on 6 March in India, not the 3:07 PM
        // expected. For the second case, 20:00 UTC plus 5:30 gives 1:30 AM on the next day.
        const norvane::test::MachineZone zone("America/New_York");
        const struct
        {
            const char *createdAt;
            const char *shown;
        } cases[] = {
            {"2026-03-05T15:07:00", "5 Mar 2026, 3:07 PM"},
            {"2026-03-05T20:00:00Z", "6 Mar 2026, 1:30 AM"},
            {"2026-03-05T09:00:00+05:30", "5 Mar 2026, 9:00 AM"},
        };
        for (const auto &c : cases) {
            const Broadcast b = Broadcast::fromJson(
                {{"created_at", c.createdAt}, {"recipients", 4}, {"read_count", 1}});
            QCOMPARE(BroadcastScreen::statusLine(b),
                     QString::fromLatin1(c.shown) + QStringLiteral("  -  seen by 1 of 4"));
        }
    }

    void broadcastPullBack()
    {
        m_backend->on("GET", "/api/crm/broadcast/",
                      FakeBackend::json(200, QJsonArray{jsonOf(R"({"id":5,"title":"A","message":"B"})")}));
        // The replies are used up in order: the first DELETE is refused, the second is taken.
        m_backend->onSequence("DELETE", "/api/crm/broadcast/5/", {FakeBackend::json(500, QJsonObject{}), FakeBackend::empty(204)});
        auto *s = m_fx.push<BroadcastScreen>(lms_dashboards_routes::broadcasts);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        detach(s->removeBroadcast(5));
        click(waitForDialog("confirmDialog"), "confirmOk");
        QVERIFY(m_fx.waitForSnack("Could not remove that broadcast."));
        // A row leaves the list once the server has agreed, so after the refusal it is still there
        // and can be pulled back again.
        QCOMPARE(s->broadcasts().size(), 1);
        // While a pull-back runs its button is locked and a second press sends nothing.
        m_backend->hold("DELETE", "/api/crm/broadcast/5/");
        detach(s->removeBroadcast(5));
        click(waitForDialog("confirmDialog"), "confirmOk");
        // The request has to be under way before the button is checked, since the lock belongs to
        // the running pull-back and not to the open dialog.
        QVERIFY(m_backend->waitForHeld("DELETE", "/api/crm/broadcast/5/", 1));
        auto *pull = findChildWidget<QToolButton>(s, "broadcastPullBack");
        QVERIFY(pull && !pull->isEnabled());
        detach(s->removeBroadcast(5));
        // Nothing is expected to happen, so there is no event to wait for. The pause gives a
        // second confirmation time to appear if the repeated call were not turned away.
        QTest::qWait(50);
        QVERIFY(!openDialog("confirmDialog"));
        m_backend->release("DELETE", "/api/crm/broadcast/5/");
        QVERIFY(waitUntil([&] { return s->broadcasts().isEmpty(); }));
        // The refused request and the held one make two; the call made in between added none.
        QCOMPARE(m_backend->requests("DELETE", "/api/crm/broadcast/5/").size(), 2);
    }

    void homeWithoutQuoteText()
    {
        // An author without a text is not worth a card, so the card is left out altogether.
        m_backend->on("GET", "/api/dashboard/quote-of-the-day/",
                      FakeBackend::json(200, jsonOf(R"({"text":"","author":"Someone"})")));
        auto *home = m_fx.push<LmsHomeScreen>(lms_dashboards_routes::home);
        QVERIFY(waitUntil([&] { return !home->isQuoteLoading(); }));
        QVERIFY(!home->findChild<QWidget *>("quoteCard"));
    }

    // The close button marks the announcement read; the banner goes only once a 2xx took the
    // mark. A refused mark keeps it with the reason and the close button live again. While
    // the mark runs the button is disabled and a second press sends nothing.
    void bannerGoesOnlyAfterATakenDismissal_data()
    {
        // Qt Test runs the function of the same name without _data once for each row below. An
        // empty error text marks a dismissal the server takes, and the test branches on it.
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("taken") << 200 << QJsonObject{} << QString();
        QTest::newRow("taken, no content") << 204 << QJsonObject{} << QString();
        // When the reply has a detail, that text is the reason shown. The next row has none, and
        // there the reason is the card's own sentence with the status code in it.
        QTest::newRow("not found") << 404 << jsonOf(R"({"detail":"Not found."})") << QStringLiteral("Not found.");
        QTest::newRow("server error") << 500 << QJsonObject{}
                                      << QStringLiteral("Could not dismiss the announcement (500)");
    }
    void bannerGoesOnlyAfterATakenDismissal()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        m_backend->on("GET", "/api/crm/broadcast/active/",
                      FakeBackend::json(200, jsonOf(R"({"broadcast":{"id":12,"title":"Office closed","message":"Friday","priority":"HIGH"}})")));
        // A 204 has no body, so that row needs the reply without content and ignores its body
        // column.
        m_backend->on("POST", "/api/crm/notifications/12/read/",
                      status == 204 ? FakeBackend::empty(204) : FakeBackend::json(status, body));
        BroadcastBanner banner;
        QSignalSpy loaded(&banner, &BroadcastBanner::loaded);
        QVERIFY(loaded.wait());
        QVERIFY(banner.active());
        m_backend->hold("POST", "/api/crm/notifications/12/read/");
        QSignalSpy dismissed(&banner, &BroadcastBanner::dismissed);
        detach(banner.dismiss());
        QVERIFY(m_backend->waitForHeld("POST", "/api/crm/notifications/12/read/", 1));
        QVERIFY(!banner.closeButton()->isEnabled());
        // A second press while the first mark is still held. The count of one request below shows
        // that it was dropped, not queued until the first had finished.
        detach(banner.dismiss());
        m_backend->release("POST", "/api/crm/notifications/12/read/");
        QVERIFY(waitUntil([&] { return !banner.isDismissing(); }));
        QCOMPARE(m_backend->requests("POST", "/api/crm/notifications/12/read/").size(), 1);
        if (error.isEmpty()) {
            QCOMPARE(dismissed.size(), 1);
            QVERIFY(!banner.active());
            // The banner gives up its height as well, so no empty strip is left on the page.
            QCOMPARE(banner.height(), 0);
            // The rest of the test concerns a refused mark and does not apply to the rows that
            // were taken.
            return;
        }
        QVERIFY(dismissed.isEmpty());
        QVERIFY(banner.active());
        QCOMPARE(banner.active()->id, 12);
        QVERIFY(waitUntil([&] { return labelText(&banner, "broadcastDismissError") == error; }));
        QCOMPARE(labelText(&banner, "broadcastTitle"), QStringLiteral("Office closed"));
        QVERIFY(banner.closeButton() && banner.closeButton()->isEnabled());

        // Pressed again once the server takes it, the banner goes and the reason with it.
        m_backend->on("POST", "/api/crm/notifications/12/read/", FakeBackend::json(200, QJsonObject{}));
        // QAbstractButton::click() does nothing on a disabled button, so this press also depends
        // on the refusal having enabled it again.
        banner.closeButton()->click();
        QVERIFY(dismissed.wait());
        QVERIFY(!banner.active());
        QVERIFY(labelText(&banner, "broadcastDismissError").isEmpty());
        // One refused mark and one taken mark; the press that came in between is not among them.
        QCOMPARE(m_backend->requests("POST", "/api/crm/notifications/12/read/").size(), 2);
    }

    // A sent broadcast the screen cannot read is left out and counted; the others show.
    void unreadableBroadcastIsCounted()
    {
        // Four entries, two of them unreadable: an object whose id is text, and a bare string.
        // Good rows stand before and after them, so reading must go on past a bad one.
        m_backend->on("GET", "/api/crm/broadcast/",
                      FakeBackend::json(200, QJsonArray{jsonOf(R"({"id":31,"title":"Holiday","message":"Hello"})"),
                                                        jsonOf(R"({"id":"abc","title":"Lost","message":"x"})"),
                                                        "junk",
                                                        jsonOf(R"({"id":32,"title":"Audit","message":"Bye"})")}));
        auto *s = m_fx.push<BroadcastScreen>(lms_dashboards_routes::broadcasts);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QCOMPARE(s->broadcasts().size(), 2);
        QCOMPARE(s->skippedBroadcasts(), 2);
        // Skipped rows are told by the note alone and do not turn the load into a failure.
        QVERIFY(s->errorText().isEmpty());
        auto *note = s->findChild<QLabel *>("broadcastSkipped");
        QVERIFY(note);
        QCOMPARE(note->text(), LoadedStateView::skippedText(2));
    }

    // The sent history's failure is the error block with Retry; a failed reload over it keeps
    // the broadcasts on show under the not-current notice.
    void sentHistoryFailureOffersRetry()
    {
        const QString path = QStringLiteral("/api/crm/broadcast/");
        // Kept in a variable because it serves twice, for the Retry and as the good answer handed
        // to the helper below.
        const auto rows = FakeBackend::json(
            200, QJsonArray{jsonOf(R"({"id":5,"title":"Holiday","message":"B"})")});
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        auto *s = m_fx.push<BroadcastScreen>(lms_dashboards_routes::broadcasts);
        auto *state = findChildWidget<LoadedStateView>(s, "broadcastHistoryState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        auto *error = findChildWidget<ErrorRetryBlock>(state, "loadedStateError");
        QTRY_VERIFY(error->isVisible());
        // The server's detail is "Down", but the history shows a fixed sentence instead of it.
        QCOMPARE(error->message(), QStringLiteral("Could not load sent broadcasts."));
        QVERIFY(!showsText(s, "Nothing broadcast yet."));
        m_backend->on("GET", path, rows);
        click(error, "errorRetryButton");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(waitForText(s, "Holiday"));
        // The shared check receives the failing and the good reply and a function that starts a
        // reload. The tile is also given as a function, so that it is looked up when needed; a
        // stored pointer could outlive a rebuilt row.
        heldReloadKeepsRows(
            *m_backend, "GET", path, state,
            [s] { return s->findChild<QWidget *>("broadcastTile"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Down"}}), rows,
            [s] { detach(s->load()); });
        QCOMPARE(s->broadcasts().size(), 1);
    }

    // A broadcast sent while the history could not be read brings the history back: it is
    // read again and shows what went out, not the failure.
    void sendAfterFailedHistoryReadsItAgain()
    {
        const QString path = QStringLiteral("/api/crm/broadcast/");
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Down"}}));
        auto *s = m_fx.push<BroadcastScreen>(lms_dashboards_routes::broadcasts);
        auto *state = findChildWidget<LoadedStateView>(s, "broadcastHistoryState");
        QVERIFY(state);
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // Counted after the failed load, so that the single extra read caused by the send can be
        // checked exactly.
        const int loads = m_backend->requests("GET", path).size();
        const QJsonObject sent =
            jsonOf(R"({"id":31,"title":"Holiday","message":"Hello","recipients":42})");
        m_backend->on("POST", path, FakeBackend::json(200, sent));
        const QJsonObject older = jsonOf(R"({"id":5,"title":"Older","message":"B"})");
        // The older broadcast appears in this reply but not in the answer to the POST, so seeing
        // it on screen proves that the history was read again.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{sent, older}));
        s->titleField()->setText("Holiday");
        s->messageField()->setPlainText("Hello");
        detach(s->sendBroadcast());
        click(waitForDialog("confirmDialog"), "confirmOk");
        QVERIFY(m_fx.waitForSnack("Broadcast sent to 42 users."));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // One read more and no others: the send brings the history back with a single request.
        QCOMPARE(m_backend->requests("GET", path).size(), loads + 1);
        QVERIFY(waitForText(s, "Holiday"));
        QVERIFY(waitForText(s, "Older"));
        QCOMPARE(s->broadcasts().size(), 2);
    }

    // A history read still under way when a broadcast goes out may answer without it: it is
    // read again, and the older answer does not take the sent broadcast off the list.
    void sendDuringHistoryLoadKeepsTheBroadcast()
    {
        const QString path = QStringLiteral("/api/crm/broadcast/");
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{}));
        // The predicate holds the first matching request and lets later ones through, because
        // exchange returns the old true once and false from then on. The flag sits behind a shared
        // pointer, so the lambda can change it without being mutable and the flag lives as long as
        // the lambda does.
        auto first = std::make_shared<bool>(true);
        m_backend->hold("GET", path,
                        [first](const auto &) { return std::exchange(*first, false); });
        m_fx.pushRoute(lms_dashboards_routes::broadcasts);
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        // The first read is still held, so the page is taken from the navigator while it is
        // loading.
        auto *s = qobject_cast<BroadcastScreen *>(m_fx.nav->currentPage());
        QVERIFY(s && s->isLoading());
        const QJsonObject sent =
            jsonOf(R"({"id":31,"title":"Holiday","message":"Hello","recipients":42})");
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{sent}));
        m_backend->on("POST", path, FakeBackend::json(200, sent));
        s->titleField()->setText("Holiday");
        s->messageField()->setPlainText("Hello");
        detach(s->sendBroadcast());
        click(waitForDialog("confirmDialog"), "confirmOk");
        QVERIFY(m_fx.waitForSnack("Broadcast sent to 42 users."));
        QVERIFY(m_backend->waitForReplies("GET", path, 1)); // read again after the send
        // The held read is answered when it is released, so the empty list has to be scripted
        // again before that. It then plays the part of an answer made before the broadcast
        // existed.
        m_backend->on("GET", path, FakeBackend::json(200, QJsonArray{})); // as before the send
        m_backend->release("GET", path);
        // The second reply is the old, held one, arriving last. Checking earlier would miss the
        // moment at which it could overwrite the newer list.
        QVERIFY(m_backend->waitForReplies("GET", path, 2));
        QVERIFY(!s->isLoading());
        QCOMPARE(s->broadcasts().size(), 1);
        QVERIFY(waitForText(s, "Holiday"));
        QVERIFY(!showsText(s, "Nothing broadcast yet."));
    }

    void broadcastComposeRules()
    {
        m_backend->on("GET", "/api/crm/broadcast/", FakeBackend::json(200, QJsonArray{}));
        auto *s = m_fx.push<BroadcastScreen>(lms_dashboards_routes::broadcasts);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QVERIFY(waitForText(s, "Nothing broadcast yet."));
        // A title of spaces counts as empty.
        s->titleField()->setText("   ");
        s->messageField()->setPlainText("Hello");
        // This call can be awaited because it ends at the missing title, before any confirmation
        // opens.
        await(s->sendBroadcast());
        QVERIFY(m_fx.waitForSnack("Title and message are both required."));
        QVERIFY(!openDialog("confirmDialog"));
        QCOMPARE(m_backend->requests("POST", "/api/crm/broadcast/").size(), 0);

        m_backend->on("POST", "/api/crm/broadcast/",
                      FakeBackend::json(200, jsonOf(R"({"id":31,"title":"Holiday","message":"Hello","priority":"HIGH","recipients":42})")));
        // Only the title is set, as the message typed above is still in its field after the
        // refused send.
        s->titleField()->setText("Holiday");
        s->setPriority("HIGH");
        detach(s->sendBroadcast());
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        QVERIFY(ask->findChild<QLabel *>("confirmText")->text().startsWith(QStringLiteral("\u201CHoliday\u201D will appear")));
        click(ask, "confirmOk");
        QVERIFY(m_fx.waitForSnack("Broadcast sent to 42 users."));
        // The history is still scripted as empty, so this one row comes from the answer to the
        // POST.
        QCOMPARE(s->broadcasts().size(), 1);
        // A successful send clears the form: the priority goes from HIGH back to MEDIUM and the
        // title is emptied, ready for another broadcast.
        QCOMPARE(s->priority(), QStringLiteral("MEDIUM"));
        QVERIFY(s->titleField()->text().isEmpty());
        // The reply has neither a time nor a read count. The time stays blank, so the line begins
        // with its separator, and the count reads as 0.
        QCOMPARE(BroadcastScreen::statusLine(s->broadcasts().first()), QStringLiteral("  -  seen by 0 of 42"));
    }

    void unclearSendReloadsBeforeAnotherSend()
    {
        m_backend->on("GET", "/api/crm/broadcast/", FakeBackend::json(200, QJsonArray{}));
        auto *s = m_fx.push<BroadcastScreen>(lms_dashboards_routes::broadcasts);
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        const int loads = m_backend->requests("GET", "/api/crm/broadcast/").size();
        // With a 502 the sender cannot tell whether the broadcast went out. The screen reads the
        // history again so that the user can look before sending a second time.
        m_backend->on("POST", "/api/crm/broadcast/", FakeBackend::json(502, QJsonObject{}));
        s->titleField()->setText("Holiday");
        s->messageField()->setPlainText("Hello");
        detach(s->sendBroadcast());
        click(waitForDialog("confirmDialog"), "confirmOk");
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", "/api/crm/broadcast/").size() > loads; }));
        // The send button has to be usable again once that reload has ended; waiting for the
        // request alone would be too early.
        QVERIFY(waitUntil([&] { return !s->isLoading() && s->sendButton()->isEnabled(); }));
        QCOMPARE(s->titleField()->text(), QStringLiteral("Holiday")); // kept for a checked resend
    }
};

// The moc code is included after the class because its Q_OBJECT class is declared in this .cpp and
// not in a header.
NORVANE_TEST(TstLmsDashboardsScreens)
#include "tst_lms_dashboards_screens.moc"
