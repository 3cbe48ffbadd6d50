/*
 * Checks how monthly targets are parsed, formatted, saved, removed and shown, with a scripted
 * backend standing in for the server. Before each test a signed-in backend gets default answers
 * and a window opens with the dashboard routes; a test overrides an answer by registering the same
 * method and path again, and must do so before the load that should see it. Screen tests go
 * through one helper that stores a login with the wanted role and then pushes the screen. They
 * then read both the screen's own state and its visible text, and count recorded requests to prove
 * that something was or was not sent.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "features/campaigns/services/target_service.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/lms_dashboards/screens/target_screen.h"

#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace norvane::test;

namespace {
QJsonObject targetJson(const char *json)
{
    // Text that does not parse gives a null document and so an empty object, not an error; a typo
    // in a literal shows up later as missing fields.
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

LoginRecord roleLogin(const QString &role)
{
    LoginRecord r;
    r.accessToken = makeJwt(3600);
    r.refreshToken = QStringLiteral("refresh");
    r.username = QStringLiteral("mgr");
    r.lmsRole = role;
    return r;
}
} // namespace

// Monthly targets: the client's reads and writes and the target screen of a manager.
class TstLmsDashboardsTargets : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

    // Stores the login before the push, so the screen is built under that role. The result of the
    // loading wait is not passed on, so a caller still has to check for the content it needs; the
    // pointer is null if the push gave no screen.
    TargetScreen *openAs(const QString &role)
    {
        await(TokenStorage::saveLogin(roleLogin(role)));
        auto *s = m_fx.push<TargetScreen>(lms_dashboards_routes::targets);
        if (s)
            waitUntil([&] { return !s->isLoading(); });
        return s;
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // Diwali, with 1 lead, is sent first and the bucket second, so a screen that kept the
        // order of the answer would fail the order checks in managerSeesCampaignsAndTargets.
        m_backend->on("GET", "/api/leads/campaigns/",
                      FakeBackend::json(200, QJsonArray{targetJson(R"({"id":1,"name":"Diwali","lead_count":1})"),
                                                        targetJson(R"({"id":2,"name":"No Campaign","lead_count":0,"is_no_campaign_bucket":true})"),
                                                        targetJson(R"({"id":3,"name":"Spring","lead_count":12})")}));
        m_backend->on("GET", "/api/targets/assignees/",
                      FakeBackend::json(200, QJsonArray{targetJson(R"({"id":"21","username":"ravi","lms_role":"USER"})")}));
        // Achieved is above the target on purpose: 62000 against 50000 with 0 remaining, so the
        // screen has to show an overshot target with nothing left.
        m_backend->on("GET", "/api/targets/",
                      FakeBackend::json(200, QJsonArray{targetJson(R"({"id":5,"assignee":21,"assignee_name":"Ravi","metric":"AMOUNT","target_value":50000,"achieved_value":62000,"remaining":0})")}));
        QVERIFY(m_fx.open(QSize(1100, 900), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
    }
    void cleanup()
    {
        // The window goes first, so its screens are closed while the backend they talk to still
        // exists.
        m_fx.close();
        m_backend.reset();
    }

    void recordAndFormat()
    {
        // An unknown metric falls back to Amount, a number sent as text is read as 2500.5, and
        // text that is no number counts as 0 instead of failing the record.
        const LmsTarget t = LmsTarget::fromJson(targetJson(R"({"id":1,"assignee":2,"metric":"OTHER","target_value":"2500.50","achieved_value":"abc"})"));
        QCOMPARE(t.metric, TargetMetric::Amount);
        QCOMPARE(t.targetValue, 2500.5);
        QCOMPARE(t.achievedValue, 0.0);
        // A target of 0 gives a progress of 0, so there is no division by zero; 150 of 100 would
        // be 1.5 and is capped at 1.
        QCOMPARE(LmsTarget::fromJson(targetJson(R"({"target_value":0,"achieved_value":10})")).progress(), 0.0);
        QCOMPARE(LmsTarget::fromJson(targetJson(R"({"target_value":100,"achieved_value":150})")).progress(), 1.0);
        // Amounts use Indian grouping, the last three digits and then pairs, with two decimals:
        // 1234567.5 becomes 12,34,567.50.
        QCOMPARE(formatTargetValue(TargetMetric::Amount, 1234567.5), QStringLiteral("₹12,34,567.50"));
        QCOMPARE(formatTargetValue(TargetMetric::Amount, 0), QStringLiteral("₹0.00"));
        // Counts have no decimals and no currency sign, and a half rounds up: 2.5 gives 3, where
        // rounding to even would give 2.
        QCOMPARE(formatTargetValue(TargetMetric::Converted, 2.5), QStringLiteral("3"));
        QCOMPARE(formatTargetValue(TargetMetric::Connected, 1234567), QStringLiteral("12,34,567"));
    }

    void clientWrites()
    {
        m_backend->on("POST", "/api/targets/", FakeBackend::json(201, targetJson(R"({"id":9,"assignee":21})")));
        // Both figures are left out here, so neither may appear in the body, not even as null. The
        // keys compare in alphabetical order because QJsonObject keeps them sorted.
        await(TargetService::saveTarget(21, 2026, 1, TargetMetric::Converted, std::nullopt, std::nullopt));
        const QJsonObject sent = m_backend->requests("POST", "/api/targets/").last().json().toObject();
        QCOMPARE(sent.keys(), (QStringList{"assignee", "metric", "month", "year"}));
        // The message comes from "error" or "detail" when the body has one; a body that is not
        // JSON gives the general text, so no HTML reaches the user.
        const QList<QPair<FakeBackend::Response, QString>> refusals{
            {FakeBackend::json(400, targetJson(R"({"error":"Too high"})")), "Too high"},
            {FakeBackend::json(400, targetJson(R"({"detail":"Not yours"})")), "Not yours"},
            {FakeBackend::bytes(500, "<html>x</html>", "text/html"), "Failed to save target"},
        };
        for (const auto &[answer, text] : refusals) {
            m_backend->on("POST", "/api/targets/", answer);
            // Starts empty, and no expected text is empty, so a save that wrongly succeeds fails
            // the comparison too.
            QString failure;
            try {
                await(TargetService::saveTarget(21, 2026, 1, TargetMetric::Amount, 5.0, std::nullopt));
            } catch (const AppError &e) {
                failure = e.message();
            }
            QCOMPARE(failure, text);
        }
        m_backend->on("DELETE", "/api/targets/5/", FakeBackend::empty(204));
        await(TargetService::deleteTarget(5));
        // The record has an id but no assignee, and that one bad record must make the whole fetch
        // throw.
        m_backend->on("GET", "/api/targets/", FakeBackend::json(200, QJsonArray{targetJson(R"({"id":5})")}));
        bool failed = false;
        try {
            await(TargetService::fetchTargets(2026, 1));
        } catch (const AppError &) {
            failed = true;
        }
        QVERIFY(failed); // no assignee: no partial list
    }

    void userRoleSeesOnlyTheNotice()
    {
        auto *s = openAs("USER");
        QVERIFY(waitForText(s, "Only a root or team leader can set targets"));
        // The notice alone would not prove this: a user without the right to set targets must not
        // even cause the request for assignees.
        QCOMPARE(m_backend->requests("GET", "/api/targets/assignees/").size(), 0);
    }

    void managerSeesCampaignsAndTargets()
    {
        auto *s = openAs("ADMIN");
        // The bucket leads although it has 0 leads, and Spring with 12 comes before Diwali with 1.
        QCOMPARE(s->campaigns().first().name, QStringLiteral("No Campaign"));
        QCOMPARE(s->campaigns().at(1).name, QStringLiteral("Spring"));
        QVERIFY(waitForText(s, "1 lead"));
        QVERIFY(waitForText(s, "₹62,000.00 / ₹50,000.00"));
        QVERIFY(showsText(s, "Left ₹0.00"));
    }

    void failedFirstLoadOffersRetry()
    {
        // Replaces the good answer from init before the screen opens, so the very first load fails
        // and there are no earlier rows to fall back on.
        m_backend->on("GET", "/api/targets/", FakeBackend::json(500, QJsonObject{}));
        auto *s = openAs("TL");
        // The empty body carries no message, so the general text appears twice: once as the
        // screen's prefix and once as the error's own message.
        QVERIFY(waitForText(s, "Failed to load targets: Failed to load targets"));
        QVERIFY(!showsText(s, "Only a root or team leader can set targets"));
        // The good answer has to be in place before the click, because the click starts the next
        // request.
        m_backend->on("GET", "/api/targets/", FakeBackend::json(200, QJsonArray{}));
        click(s, "errorRetryButton");
        QVERIFY(waitForText(s, "No target set for this month"));
    }

    void monthChanges()
    {
        auto *s = openAs("TL");
        // Pins the starting month, so the step below crosses a year whatever today's date is.
        s->showMonth(2026, 1);
        QVERIFY(waitUntil([&] { return s->targets().size() == 1; }));
        m_backend->clear();
        // One step back from January 2026 has to change both parts, giving year 2025 and month 12.
        s->stepMonth(-1);
        QVERIFY(m_backend->waitForRequests("GET", "/api/targets/", 1));
        const auto q = m_backend->requests("GET", "/api/targets/").last().query;
        QCOMPARE(q.queryItemValue("year"), QStringLiteral("2025"));
        QCOMPARE(q.queryItemValue("month"), QStringLiteral("12"));
        QCOMPARE(s->monthTitle(), QStringLiteral("December 2025"));

        // Two quick changes: only the second month's answer is shown.
        QVERIFY(waitUntil([&] { return s->targets().size() == 1; }));
        // Only the March request is held back; April's passes straight through, which lets the
        // newer answer arrive before the older one.
        m_backend->hold("GET", "/api/targets/", [](const RecordedRequest &r) {
            return r.query.queryItemValue("month") == "3";
        });
        // March has one target and April none, so a March answer applied too late would show as a
        // list that is not empty.
        m_backend->on("GET", "/api/targets/", [](const RecordedRequest &r) {
            return r.query.queryItemValue("month") == "3"
                       ? FakeBackend::json(200, QJsonArray{targetJson(R"({"id":8,"assignee":21,"metric":"CONVERTED","target_value":4})")})
                       : FakeBackend::json(200, QJsonArray{});
        });
        s->showMonth(2026, 3);
        // March must have reached the backend before April is asked for; otherwise there would be
        // no older request to overtake.
        QVERIFY(m_backend->waitForHeld("GET", "/api/targets/", 1));
        s->showMonth(2026, 4);
        QVERIFY(waitUntil([&] { return m_backend->replyCount("GET", "/api/targets/") >= 1; }));
        m_backend->release("GET", "/api/targets/");
        // Nothing signals that an answer was ignored, so the pause gives the released March answer
        // time to arrive before the list is checked.
        QTest::qWait(150);
        QVERIFY(s->targets().isEmpty());
        QCOMPARE(s->month(), 4);

        // A failed month load clears the list and says so.
        m_backend->on("GET", "/api/targets/", FakeBackend::json(500, QJsonObject{}));
        s->showMonth(2026, 1);
        QVERIFY(waitUntil([&] { return !s->targetsError().isEmpty(); }));
        QVERIFY(s->targets().isEmpty());
        QVERIFY(waitForText(s, "Failed to load targets"));
    }

    // Coming back to the screen, or the reload after a save, that fails keeps the month's
    // campaigns, people and figures under the not-current notice; until Try again brings them
    // back, no target can be given or changed from figures that may be gone.
    void failedReloadKeepsTheMonth_data()
    {
        // Each row runs the test once, with init and cleanup around it, so the two ways of
        // reloading do not affect each other.
        QTest::addColumn<QString>("how");
        QTest::newRow("coming back") << "back";
        QTest::newRow("after a save") << "save";
    }
    void failedReloadKeepsTheMonth()
    {
        QFETCH(QString, how);
        auto *s = openAs("TL");
        QVERIFY(s);
        QVERIFY(waitForText(s, "₹62,000.00 / ₹50,000.00"));
        auto *state = s->findChild<LoadedStateView *>("targetState");
        // Editing has to be allowed before the reload; only then does a disabled button further
        // down show that the failed reload locked it.
        QVERIFY(waitUntil([&] { return s->mayEdit(); }));
        // Several widgets can carry the same object name, and some may be hidden, so this returns
        // the first visible one, or null when none is.
        const auto shown = [&](const char *name) -> QWidget * {
            for (QWidget *w : s->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        // Looked up anew on each call, so no pointer to a card is kept across a reload.
        const auto card = [&] { return shown("assigneeCard"); };
        // Coming back through the LMS frame runs the full load.
        const auto reload = [&] { detach(how == u"save" ? s->reloadTargets() : s->fullLoad()); };
        // The reload first gets a 500 and then a good answer. The recovered figure is 70000
        // instead of 62000, so the text checked afterwards can only come from the new load and not
        // from the rows that were kept.
        heldReloadKeepsRows(
            *m_backend, "GET", "/api/targets/", state, card, FakeBackend::json(500, QJsonObject{}),
            FakeBackend::json(
                200,
                QJsonArray{targetJson(
                    R"({"id":5,"assignee":21,"metric":"AMOUNT","target_value":50000,"achieved_value":70000,"remaining":0})")}),
            reload, [&] {
                QVERIFY(showsText(s, "₹62,000.00 / ₹50,000.00"));
                QVERIFY(showsText(s, "Spring"));
                QCOMPARE(s->targets().size(), 1);
                QVERIFY(findChildWidget(s, "targetMonthBar")->isVisible());
                // Each control must still be visible and also be disabled; a missing one fails as
                // well, and the name in the message tells which.
                for (const char *name : {"giveTarget", "giveEditTarget", "targetRow"}) {
                    QWidget *w = shown(name);
                    QVERIFY2(w && !w->isEnabled(), name);
                }
            });
        QVERIFY(waitForText(s, "₹70,000.00 / ₹50,000.00"));
        QVERIFY(waitUntil(
            [&] { return shown("giveEditTarget") && shown("giveEditTarget")->isEnabled(); }));
    }

    // Another month that fails shows the failure alone, never the month before's targets; the
    // month stays above it, so stepping back loads the month before again.
    void failedOtherMonthShowsTheFailureAlone()
    {
        auto *s = openAs("TL");
        QVERIFY(s);
        QVERIFY(waitForText(s, "₹62,000.00 / ₹50,000.00"));
        auto *state = s->findChild<LoadedStateView *>("targetState");
        // Set only after the current month has loaded, so there are real targets on show that the
        // failing month must not keep.
        m_backend->on("GET", "/api/targets/", FakeBackend::json(500, QJsonObject{}));
        click(s, "nextMonth");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // The phase and the visible error are awaited separately, as the phase alone does not
        // prove that the message is on screen.
        QVERIFY(waitUntil([&] { return findChildWidget(state, "loadedStateError")->isVisible(); }));
        QVERIFY(!showsText(s, "₹62,000.00 / ₹50,000.00"));
        QVERIFY(s->targets().isEmpty());
        QVERIFY(!s->targetsError().isEmpty());
        QVERIFY(findChildWidget(s, "targetMonthBar")->isVisible());
        // The good answer returns before the step back, since that click loads at once.
        m_backend->on(
            "GET", "/api/targets/",
            FakeBackend::json(
                200,
                QJsonArray{targetJson(
                    R"({"id":5,"assignee":21,"metric":"AMOUNT","target_value":50000,"achieved_value":62000,"remaining":0})")}));
        click(s, "previousMonth");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(waitForText(s, "₹62,000.00 / ₹50,000.00"));
        // The screen opens on the current month in India, so one step forward and one back must
        // ask for it again. The machine's local date could be in another month around midnight.
        const QDate today = date_utils::todayIst();
        QCOMPARE(m_backend->requests("GET", "/api/targets/").last().query.queryItemValue("month"),
                 QString::number(today.month()));
    }

    void dialogSavesAndRemoves()
    {
        auto *s = openAs("TL");
        QVERIFY(waitUntil([&] { return s->targets().size() == 1; }));
        m_backend->on("POST", "/api/targets/", FakeBackend::json(201, targetJson(R"({"id":9,"assignee":21})")));
        // A count target: no achieved figure goes out, whatever the field held.
        detach(s->openDialog(std::nullopt, 21));
        auto *dialog = qobject_cast<TargetDialog *>(waitForDialog("targetDialog"));
        QVERIFY(dialog);
        // The person passed to the dialog is already selected, so the test never picks one.
        QCOMPARE(dialog->personBox()->currentData().toLongLong(), 21);
        // The achieved figure is typed before the metric changes; index 1 is the converted count,
        // and the 77 must then stay out of the request.
        dialog->achievedField()->setText("77");
        dialog->metricBox()->setCurrentIndex(1);
        // A grouped number is refused instead of being read as 12 or 12000, and the refusal must
        // come before any request is sent.
        dialog->targetField()->setText("12,000");
        await(dialog->save());
        QVERIFY(m_fx.waitForSnack("Enter a valid target number"));
        QCOMPARE(m_backend->requests("POST", "/api/targets/").size(), 0);
        dialog->targetField()->setText("8");
        click(dialog, "targetSave");
        QVERIFY(m_fx.waitForSnack("Target saved"));
        const QJsonObject sent = m_backend->requests("POST", "/api/targets/").last().json().toObject();
        QCOMPARE(sent.value("metric").toString(), QStringLiteral("CONVERTED"));
        QCOMPARE(sent.value("target_value").toDouble(), 8.0);
        QVERIFY(!sent.contains("achieved_value"));

        // Removing asks first.
        m_backend->on("DELETE", "/api/targets/5/", FakeBackend::empty(204));
        // Opened on an existing target, the dialog fills in the figure without grouping, in a form
        // the field accepts again, and locks the person.
        detach(s->openDialog(s->targets().first(), std::nullopt));
        dialog = qobject_cast<TargetDialog *>(waitForDialog("targetDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->targetField()->text(), QStringLiteral("50000"));
        QVERIFY(!dialog->personBox()->isEnabled());
        click(dialog, "targetDelete");
        QDialog *ask = waitForDialog("confirmDialog");
        QVERIFY(ask);
        click(ask, "confirmCancel");
        // Gives a request that should not exist time to arrive before the zero is checked.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("DELETE", "/api/targets/5/").size(), 0);
        // Cancelling the question leaves the target dialog open, so the same button can be pressed
        // again.
        click(dialog, "targetDelete");
        click(waitForDialog("confirmDialog"), "confirmOk");
        QVERIFY(m_fx.waitForSnack("Target removed"));
        QCOMPARE(m_backend->requests("DELETE", "/api/targets/5/").size(), 1);
    }
};

NORVANE_TEST(TstLmsDashboardsTargets)
#include "tst_lms_dashboards_targets.moc"
