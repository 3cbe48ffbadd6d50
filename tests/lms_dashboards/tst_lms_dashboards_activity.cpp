/*
 * Checks the activity monitor from its JSON records and request client up to the live screen, with
 * a fake backend answering the requests. Qt Test calls init() before and cleanup() after each test
 * function and data row, so a run starts with a signed-in backend, a working summary answer and an
 * open window. A screen test sets what the feed answers, pushes the monitor's route, waits for the
 * data to arrive and then acts on the screen. Two kinds of feed answer run through it: a full load
 * lists rows newest first, while a poll sends the latest id as "since" and gets newer rows oldest
 * first. Setting an answer again for the same address replaces the earlier one, which is how
 * failures and recoveries are played out.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/loaded_state_phases.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "features/lms_dashboards/lms_dashboards_routes.h"
#include "features/lms_dashboards/screens/activity_monitor_screen.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVector3D>

using namespace norvane::test;

namespace {
// A literal that does not parse, or is not an object, comes back as an empty object without an
// error, so a typing slip in a test's JSON shows up as default values.
QJsonObject activityJson(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// The order mirrors the two feed answers: rowsFrom(100, 3, false) gives 100, 99, 98 as a full load
// does, and rowsFrom(101, 3, true) gives 101, 102, 103 as a poll does. The rows carry no time,
// status or record, so a test that needs those writes its own JSON.
QJsonArray rowsFrom(qint64 first, int n, bool ascending)
{
    QJsonArray out;
    for (int i = 0; i < n; ++i) {
        const qint64 id = ascending ? first + i : first - i;
        out.append(QJsonObject{{"id", id}, {"username", "asha"}, {"category", "VIEW"}, {"action", "Opened a lead"}});
    }
    return out;
}

// The monitor with its first page of rows 100, 99, 98 on show and its timers stopped, so that
// a test runs each poll and summary refresh itself.
ActivityMonitorScreen *openMonitor(WindowFixture &fx, FakeBackend &backend)
{
    // One handler serves both requests. A poll finds nothing new and gets latest_id 100 again, so
    // polling leaves rows 100, 99 and 98 as they are until a test sets another answer.
    backend.on("GET", "/api/auth/activity/feed/", [](const RecordedRequest &r) {
        if (r.query.hasQueryItem("since"))
            return FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}, {"latest_id", 100}});
        return FakeBackend::json(
            200, QJsonObject{{"rows", rowsFrom(100, 3, false)}, {"latest_id", 100}});
    });
    auto *s = fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
    // The summary and the feed are separate requests, so both are waited for. A null return means
    // that the push or the loading did not finish, and callers check it before using the screen.
    if (!s || !waitUntil([&] { return s->summary().has_value() && !s->isLoading(); }))
        return nullptr;
    // The timers are found by object name and stopped after the first load, so a poll fired in the
    // background cannot add a request or change the phase in the middle of a test's steps.
    for (QTimer *timer : {s->findChild<QTimer *>("activityFeedTimer"),
                          s->findChild<QTimer *>("activitySummaryTimer")})
        if (timer)
            timer->stop();
    return s;
}

// The phase and the notice widget are both looked at, since the phase may have changed before the
// notice is on show. Callers wrap this in waitUntil where that gap matters.
bool staleShown(const LoadedStateView *state)
{
    const QWidget *notice = findChildWidget(state, QStringLiteral("loadedStateStale"));
    return state->phase() == LoadedStateView::Phase::Stale && notice && notice->isVisible();
}

// Only the id is set, which is enough for checking the order and the cut in pollKeepsTheNewest400.
ActivityRow rowWith(qint64 id)
{
    ActivityRow r;
    r.id = id;
    return r;
}
} // namespace

// The activity recorder's records and client, and the live monitor.
class TstLmsDashboardsActivity : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // The fixture is one object for the whole run. Tests that need another window size close it
    // and open it again, and cleanup() then closes whichever window is open last.
    WindowFixture m_fx;

private slots:
    // The backend comes first because the window's screens send their requests to it. The summary
    // answer here has one person online and 12 actions, the source of the "1 ACTIVE NOW" and "12
    // ACTIONS · 24H" texts checked further down. It has no recorder block, so the recorder's
    // figures stay at their defaults.
    void init()
    {
        m_backend = signedInBackend();
        m_backend->on("GET", "/api/auth/activity/summary/",
                      FakeBackend::json(200, activityJson(R"({"online":[{"username":"asha","name":"Asha Rao"}],"last_24h":{"total":12,"errors":0}})")));
        QVERIFY(m_fx.open(QSize(1500, 900), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
    }
    // The window is closed before the backend goes, so that no open screen is left asking a
    // backend that has been destroyed. The clock is put back here too, since a failed check leaves
    // a test function early and would skip a reset at its end.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
        date_utils::setClockForTesting({});
    }

    void records()
    {
        // Each field covers an edge: the id 4.9 is cut to 4, an object_id without an object_type
        // gives an empty record, the lower-case "auth" does not match the category AUTH and falls
        // to OTHER, and a time that cannot be read becomes an invalid QDateTime instead of an
        // error.
        const ActivityRow a = ActivityRow::fromJson(activityJson(R"({"id":4.9,"object_id":42,"category":"auth","status":399,"at":"nope"})"));
        QCOMPARE(a.id, 4);
        QCOMPARE(a.record(), QString());
        QCOMPARE(activityCategoryOf(a.category).code, QStringLiteral("OTHER"));
        QVERIFY(!a.failed());
        QVERIFY(!a.at.isValid());
        // Status 400 is the first that counts as failed, as 399 above does not. A type without an
        // id is still a record, and the "attributed_via" text under "extra" is what marks the row
        // as attributed through a link.
        const ActivityRow b = ActivityRow::fromJson(activityJson(R"({"object_type":"lead","status":400,"at":"2026-03-01T10:00:00Z","extra":{"attributed_via":"signed link"}})"));
        QCOMPARE(b.record(), QStringLiteral("lead"));
        QVERIFY(b.failed());
        QVERIFY(b.attributedViaLink());
        QCOMPARE(b.at.toUTC(), QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC));
        bool failed = false;
        try {
            // A fractional number is accepted as an id, but a string is not, even when it holds
            // digits: reading "7" throws AppError.
            ActivityRow::fromJson(activityJson(R"({"id":"7"})"));
        } catch (const AppError &) {
            failed = true;
        }
        QVERIFY(failed);
        // Null and absent values fall back to defaults: a null count reads as 0, a null "enabled"
        // leaves the recorder on, and the missing scope and online window become "actions" and 15
        // minutes. The key "5" shows that a code need not be a known category to be kept.
        const ActivitySummary s = ActivitySummary::fromJson(activityJson(R"({"last_24h":{"by_category":{"5":2,"VIEW":null}},"recorder":{"enabled":null}})"));
        QCOMPARE(s.byCategory.value("5"), 2);
        QCOMPARE(s.byCategory.value("VIEW"), 0);
        QVERIFY(s.enabled);
        QCOMPARE(s.scope, QStringLiteral("actions"));
        QCOMPARE(s.onlineMinutes, 15);
        ActivityFilters f;
        // A search of blanks alone counts as no filter, so it must add nothing to the query
        // either.
        f.search = "   ";
        QVERIFY(f.isEmpty());
        QVERIFY(f.toQuery().isEmpty());
    }

    // On a machine in another zone, a zone-less time or a date alone is India time.
    void timesReadAsIndiaTime()
    {
        // A zone far from India exposes a reading in the machine's local time: 10:00 in New York
        // on this date would be 15:00 UTC, not the 04:30 UTC expected below.
        const MachineZone zone("America/New_York");
        // India is 5 hours 30 minutes ahead of UTC, so 10:00 becomes 04:30. A date alone means
        // midnight in India, which is 18:30 UTC on the day before, here 28 February. The last
        // entry names its own zone and must not be shifted.
        const struct
        {
            const char *at;
            QDateTime utc;
        } reads[] = {
            {"2026-03-01T10:00:00", QDateTime(QDate(2026, 3, 1), QTime(4, 30), QTimeZone::utc())},
            {"2026-03-01 10:00:00.500",
             QDateTime(QDate(2026, 3, 1), QTime(4, 30, 0, 500), QTimeZone::utc())},
            {"2026-03-01", QDateTime(QDate(2026, 2, 28), QTime(18, 30), QTimeZone::utc())},
            {"2026-03-01T04:30:00Z", QDateTime(QDate(2026, 3, 1), QTime(4, 30), QTimeZone::utc())},
        };
        for (const auto &c : reads) {
            const QDateTime at = ActivityRow::date(QJsonValue(c.at));
            // Comparing two QDateTime values compares instants, whatever their zones. The offset
            // is therefore checked on its own: 19800 seconds is 5.5 hours, and it holds even for
            // the time given in UTC.
            QVERIFY2(at == c.utc, c.at);
            QCOMPARE(at.offsetFromUtc(), 19800);
        }
        // The summary's oldest_row has to follow the same rule for a date alone, so it is compared
        // with the third entry of the table.
        QCOMPARE(
            ActivitySummary::fromJson(activityJson(R"({"oldest_row":"2026-03-01"})")).oldestRow,
            reads[2].utc);
    }

    // The feed's days and ages count from the test clock by the India day, and the report is
    // named in India time, on a machine in another zone.
    void feedAndReportUseTheIndiaClock()
    {
        const MachineZone zone("America/New_York");
        // 20:00 UTC on 18 March is 01:30 on 19 March in India, 16:00 on the 18th in New York.
        const QDateTime now(QDate(2026, 3, 18), QTime(20, 0), QTimeZone::utc());
        date_utils::setClockForTesting([now] { return now; });
        // No second argument is given, so the age is counted from the clock set above; 61 seconds
        // is one whole minute.
        QCOMPARE(activity_monitor::ago(now.addSecs(-61)), QStringLiteral("1m ago"));
        // In India these times are 00:30 on the 19th, 23:00 on the 18th and 15:30 on the 17th,
        // which makes three days. Grouped by UTC or by New York the first two would share the 18th
        // and one header would be missing.
        QList<ActivityRow> rows{
            ActivityRow::fromJson(activityJson(R"({"id":3,"at":"2026-03-18T19:00:00Z"})")),
            ActivityRow::fromJson(activityJson(R"({"id":2,"at":"2026-03-18T17:30:00Z"})")),
            ActivityRow::fromJson(activityJson(R"({"id":1,"at":"2026-03-17T10:00:00Z"})"))};
        ActivityFeedModel model;
        // The model is handed the address of the list. The list is declared first and so outlives
        // the model.
        model.setRows(&rows, {});
        QStringList heads;
        // The model mixes day headers with activity rows in one sequence, so the headers are
        // picked out to compare the grouping alone.
        for (int i = 0; i < model.rowCount(); ++i)
            if (model.entry(i).header)
                heads << model.entry(i).label;
        QCOMPARE(heads, (QStringList{"Today", "Yesterday", "Tuesday, 17 Mar 2026"}));
        m_backend->on("GET", "/api/auth/activity/export/", FakeBackend::json(200, QJsonObject{}));
        QWidget host;
        // The answer's body does not matter here, only the name offered for saving. It is built
        // from the test clock in India time, so 20:00 UTC on the 18th gives 20260319-0130.
        await(ActivityRecorderService::downloadReport(&host, {}));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        QCOMPARE(fakeFileSaver().saves.first().fileName,
                 QStringLiteral("activity-20260319-0130.xlsx"));
        date_utils::setClockForTesting({});
    }

    void clientQueriesAndErrors()
    {
        // This answer has no latest_id, which must read as 0 and not as a failure.
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}}));
        ActivityFilters f;
        f.category = "VIEW";
        f.errorsOnly = true;
        const ActivityPage page = await(ActivityRecorderService::feed(f, 1234));
        QCOMPARE(page.latestId, 0);
        const QUrlQuery q = m_backend->requests("GET", "/api/auth/activity/feed/").last().query;
        // The query is compared as one string, so the order of the parameters counts as well as
        // their values. The limit of 100 is added by the client, not by the filters.
        QCOMPARE(q.toString(), QStringLiteral("category=VIEW&errors=1&limit=100&since=1234"));
        // A latest id of 0 means that there is nothing to continue from, so "since" is left out
        // and the backend is asked for a whole page.
        await(ActivityRecorderService::feed({}, 0));
        QVERIFY(!m_backend->requests("GET", "/api/auth/activity/feed/").last().query.hasQueryItem("since"));
        // Any 2xx with a body reads (a proxy's 203 included).
        m_backend->on("GET", "/api/auth/activity/feed/",
                      FakeBackend::json(203, QJsonObject{{"rows", QJsonArray{}}, {"latest_id", 7}}));
        QCOMPARE(await(ActivityRecorderService::feed({}, 0)).latestId, 7);
        // The three cases show the order of choice: a "detail" text in the body is used first,
        // then a fixed text for 403, then a general one with the status number. A body that is not
        // JSON, such as a proxy's HTML page, must not reach the user.
        QCOMPARE(ActivityRecorderService::errorFrom(418, R"({"detail":"Nope"})"), QStringLiteral("Nope"));
        QCOMPARE(ActivityRecorderService::errorFrom(403, ""), QStringLiteral("Root access required."));
        QCOMPARE(ActivityRecorderService::errorFrom(502, "<html></html>"), QStringLiteral("Request failed (502)"));
    }

    void componentTexts()
    {
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
        // Ages are cut down, not rounded: 3599 seconds is 59 whole minutes and 86399 is 23 whole
        // hours, while 3600 and 86400 move on to the next unit. A negative age is a time ahead of
        // the clock, such as from a server that runs fast, and reads as "now".
        const QList<QPair<double, QString>> ages{{4.9, "now"}, {59, "59s ago"}, {61, "1m ago"}, {3599, "59m ago"},
                                                 {3600, "1h ago"}, {86399, "23h ago"}, {86400, "1d ago"}, {-600, "now"}};
        // Milliseconds keep the fraction of an age like 4.9, which becomes -4900. The age -600
        // becomes +600000 and so lies ten minutes after "now".
        for (const auto &[secs, text] : ages)
            QCOMPARE(activity_monitor::ago(now.addMSecs(qint64(-secs * 1000)), now), text);
        // A time that is not valid gives an empty text instead of an age counted from nowhere.
        QCOMPARE(activity_monitor::ago({}, now), QString());
        QCOMPARE(activity_monitor::displayName("", "   "), QStringLiteral("Not signed in"));
        // A name that is the login itself gives a person built from the login alone.
        QCOMPARE(activity_monitor::personMap("asha", " asha ").value("full_name").toString(), QString());
        // The blanks around a real name are trimmed before it is used.
        QCOMPARE(activity_monitor::personMap("asha", " Asha Rao ").value("full_name").toString(), QStringLiteral("Asha Rao"));
        ActivitySummary s;
        // ELSEWHERE has the highest count but no place in the category table, so it gets no bar.
        // VIEW and AUTH tie at 5, and the tie comes out as Login before Viewed.
        s.byCategory = {{"VIEW", 5}, {"AUTH", 5}, {"DELETE", 2}, {"ELSEWHERE", 9}};
        const auto bars = activity_monitor::dayBars(s);
        QCOMPARE(bars.size(), 3);
        QCOMPARE(bars.at(0).first.label, QStringLiteral("Login"));
        QCOMPARE(bars.at(1).first.label, QStringLiteral("Viewed"));
        QCOMPARE(bars.at(2).first.label, QStringLiteral("Deleted"));
        // Both troubles are set at once to show which is told first: being switched off comes
        // before the 3 dropped records.
        s.enabled = false;
        s.dropped = 3;
        QVERIFY(activity_monitor::recorderWarning(s).startsWith("Recording is switched off"));
        // The footer names the scope only when it is not the default "actions". The 0 rows and 90
        // days are the defaults of a summary that was not filled from JSON.
        QCOMPARE(activity_monitor::recorderFooter(s), QStringLiteral("0 rows stored  ·  kept 90 days"));
        s.scope = "everything";
        QVERIFY(activity_monitor::recorderFooter(s).endsWith("scope: everything"));
    }

    // A narrow tile's pills flow onto a further line when they do not fit side by side, and
    // none is cut at the column's edge.
    void narrowPillsWrap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        // With 400 the two pills share a line; with 100 there is room for one on a line, so the
        // second must go below.
        QTest::newRow("room for both") << 400 << 1;
        QTest::newRow("one a line") << 100 << 2;
    }
    void narrowPillsWrap()
    {
        QFETCH(int, width);
        QFETCH(int, lines);
        // The status 404 and the acting_for value each bring a pill, which makes the two places
        // expected.
        ActivityRow row = ActivityRow::fromJson(activityJson(R"({"id":1,"status":404,"acting_for":7})"));
        const QList<QRect> places = activity_monitor::pillPlaces(row, width);
        QCOMPARE(places.size(), 2);
        // Two pills are on one line exactly when their tops are equal, so comparing the first with
        // the last is enough here.
        QCOMPARE(places.first().top() == places.last().top() ? 1 : 2, lines);
        // QRect::right() is the last column inside the rectangle, so a pill that ends flush with a
        // width of 100 has its right at 99 and still passes.
        for (const QRect &r : places)
            QVERIFY(r.left() >= 0 && r.right() < width);
        // A redirect such as 302 is not a failure and nobody acted for the user, so the row has no
        // pill at all.
        QVERIFY(activity_monitor::pillPlaces(ActivityRow::fromJson(activityJson(R"({"id":2,"status":302})")), width).isEmpty());
    }

    // The "As root" pill carries its own tooltip, shown over the pill and nowhere else on the row,
    // in the wide feed and in the narrow one. It is a workforce pill in amber: its fill, border,
    // shield icon and text are all shades of amber on white, no picture glyph of other colours.
    void asRootPill_data()
    {
        // The two window sizes lead to the two row layouts, which place the pill differently.
        QTest::addColumn<QSize>("window");
        QTest::newRow("wide") << QSize(1500, 900);
        QTest::newRow("narrow") << QSize(700, 900);
    }
    void asRootPill()
    {
        QFETCH(QSize, window);
        // The window gets its size before the screen is pushed, so the feed is laid out for this
        // width from the start.
        m_fx.window->resize(window);
        // Status 200 keeps the failure pill away, so the acting_for pill is the only one on the
        // row.
        m_backend->on("GET", "/api/auth/activity/feed/",
                      FakeBackend::json(
                          200, activityJson(R"({"rows":[{"id":9,"username":"asha","category":"VIEW",
                          "action":"Opened a lead","status":200,"acting_for":3,"portal":"lms"}],"latest_id":9})")));
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(s);
        auto *feed = s->findChild<QListView *>("activityFeed");
        QTRY_VERIFY(feed->isVisible() &&
                    feed->model()->rowCount() == 2); // the day's head and the row
        // An item view takes its help events on the viewport, and visualRect() gives positions in
        // the viewport's coordinates, so both the events and the grabs use it.
        QWidget *viewport = feed->viewport();
        const QRect row = feed->visualRect(feed->model()->index(1, 0));
        QTRY_VERIFY(!viewport->grab(row).isNull());
        const QString tip = QStringLiteral("root was signed in as this user");
        int over = 0, elsewhere = 0;
        QRect pill;
        // The test asks for a tooltip at each point inside the row, leaving out a thin edge.
        // sendEvent() returns after the event is handled, so the outcome can be read at once.
        // Acceptance and text are both needed, since the tooltip's text may still be the one from
        // the point before.
        for (int y = row.top() + 2; y < row.bottom(); ++y) {
            for (int x = row.left() + 2; x < row.right(); ++x) {
                const QPoint at(x, y);
                QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
                QApplication::sendEvent(viewport, &help);
                // Accepted: a tooltip was shown for that point.
                const bool shown = help.isAccepted() && QToolTip::text() == tip;
                (shown ? over : elsewhere) += 1;
                // The pill's place is not asked from the screen but found: the points that show
                // the tooltip are joined into their bounding rectangle.
                if (shown)
                    pill |= QRect(at, QSize(1, 1));
            }
        }
        QToolTip::hideText();
        QVERIFY2(over > 0, "no tooltip over the pill");
        // The pill has to cover less than a fifth of the points asked; with 1000 points over it,
        // more than 4000 must lie elsewhere. A tooltip given to the whole row would fail here.
        QVERIFY(elsewhere > over * 4); // the rest of the row has none

        // Inside the rounded ends every pixel lies between white and amber.
        const QImage image = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // On a high-density screen the grabbed image has more pixels than the widget has units. At
        // a ratio of 2, the widget's point 10 is read from pixel 20.
        const qreal scale = qreal(image.width()) / viewport->width();
        const QVector3D white(255, 255, 255), amber(0xB4, 0x53, 0x09);
        const QVector3D towards = amber - white;
        int strong = 0, faint = 0;
        // Half the height is cut from either end, as the corners there show the row behind the
        // pill. A pill 20 high loses 10 columns on the left and 10 on the right.
        const QRect middle = pill.adjusted(pill.height() / 2, 0, -pill.height() / 2, 0);
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x) {
                const QColor c = image.pixelColor(int(x * scale), int(y * scale));
                const QVector3D v(c.red(), c.green(), c.blue());
                // The colour is projected onto the straight line from white to amber: t is 0 at
                // white and 1 at amber, and off is the distance from the nearest point of that
                // line. A tint of amber stays near 0, while pure blue gives t of about 0.66 and a
                // distance of about 298, far over the limit of 20. The limit leaves room for
                // rounding and blended edges.
                const float t =
                    std::clamp(QVector3D::dotProduct(v - white, towards) / towards.lengthSquared(),
                               0.0f, 1.0f);
                const float off = (v - (white + t * towards)).length();
                QVERIFY2(off < 20,
                         qPrintable(QStringLiteral("%1 at %2,%3").arg(c.name()).arg(x).arg(y)));
                (t > 0.6f ? strong : faint) += 1;
            }
        }
        // Pixels more than 0.6 of the way to amber count as strong. Requiring some of them shows
        // that something is drawn on the fill, and the check after it that the fill still takes up
        // more of the pill.
        QVERIFY(strong > 20);    // the icon and the letters
        QVERIFY(faint > strong); // over the pale fill
    }

    void pollKeepsTheNewest400()
    {
        QList<ActivityRow> rows;
        // These are the rows on show, newest first, from 1000 down to 651.
        for (int i = 0; i < 350; ++i)
            rows.append(rowWith(1000 - i));
        QList<ActivityRow> page;
        for (int i = 0; i < 90; ++i)
            page.append(rowWith(1001 + i)); // oldest first
        // The page of 90 is turned round and put on top, which makes 440 rows, and the oldest 40
        // are cut. Of the old rows 310 remain, from 1000 down to 691.
        const QList<ActivityRow> merged = activity_monitor::mergePoll(rows, page);
        QCOMPARE(merged.size(), 400);
        QCOMPARE(merged.first().id, 1090);
        // The places 89 and 90 are the seam: the oldest new row, 1001, must sit directly above the
        // newest old one, 1000.
        QCOMPARE(merged.at(89).id, 1001);
        QCOMPARE(merged.at(90).id, 1000);
        QCOMPARE(merged.last().id, 1000 - 309);
    }

    void monitorLoadsPollsAndTints()
    {
        // The three answers are used in turn: the full load, a poll with three newer rows and a
        // poll with none.
        m_backend->onSequence("GET", "/api/auth/activity/feed/",
                              {FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(100, 3, false)}, {"latest_id", 100}}),
                               FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(101, 3, true)}, {"latest_id", 103}}),
                               FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}, {"latest_id", 103}})});
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return s->summary().has_value(); }));
        // The 12 and the 1 come from the summary set in init(). Its error count is 0, and a count
        // of 0 adds no text of its own.
        QCOMPARE(s->statTexts(), (QStringList{"12 ACTIONS · 24H", "1 ACTIVE NOW"}));
        // A feed of 760 or more shows each row on one line.
        auto *feed = s->findChild<QListView *>("activityFeed");
        // The first entry of the feed is a day header, so index 1 is the first activity row and is
        // the one measured.
        QTRY_VERIFY(feed->isVisible() && feed->model()->rowCount() > 1);
        QVERIFY(feed->width() >= 760);
        QTRY_COMPARE(feed->visualRect(feed->model()->index(1, 0)).height(), 64);
        // The poll's rows arrive as 101, 102, 103 and are shown with the newest on top, so 103 is
        // first and 101 third.
        await(s->poll());
        QCOMPARE(s->rows().first().id, 103);
        QCOMPARE(s->rows().at(2).id, 101);
        // The fresh ids are the rows that came with the latest poll, used to tint them. The second
        // poll brings nothing, so the tint of the first must be gone after it.
        QCOMPARE(s->freshIds().size(), 3);
        // Request 0 is the full load and request 1 the first poll, whose "since" is the latest_id
        // that the load returned.
        QCOMPARE(m_backend->requests("GET", "/api/auth/activity/feed/").at(1).query.queryItemValue("since"), QStringLiteral("100"));
        await(s->poll());
        QVERIFY(s->freshIds().isEmpty());
        // The live badge's dot pulses while live and rests once paused.
        auto *badge = s->findChild<QToolButton *>("activityLiveBadge");
        auto *pulse = badge->findChild<QAbstractAnimation *>("activityLivePulse");
        QVERIFY(waitUntil([&] { return pulse->state() == QAbstractAnimation::Running; }));
        QCOMPARE(badge->text(), QStringLiteral("LIVE"));
        // Pausing stops polling; the person chip names the person.
        s->toggleLive();
        QVERIFY(!s->isLive());
        // The pulse has to stop within toggleLive() itself, since nothing is waited for between
        // the call and this check.
        QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);
        QCOMPARE(badge->text(), QStringLiteral("PAUSED"));
        QCOMPARE(badge->toolTip(), QStringLiteral("Paused -- tap to go live"));
        // The "Active now" head counts the people; picking one moves the selected look onto
        // their line over 150 ms.
        QVERIFY(waitUntil([&] {
            for (PillLabel *b : s->findChildren<PillLabel *>("activityCountBadge"))
                if (b->isVisible() && b->text() == QStringLiteral("1"))
                    return true;
            return false;
        }));
        auto *personSelection = s->findChild<QAbstractAnimation *>("activityPersonSelection");
        s->pickPerson("asha");
        // The animation is checked straight after the pick, before the event loop runs again. A
        // wait in between could let the 150 ms pass and find it already stopped.
        QCOMPARE(personSelection->duration(), 150);
        QCOMPARE(personSelection->state(), QAbstractAnimation::Running);
        // The person is picked by the login "asha", but the chip shows the full name that the
        // summary gives for it.
        QVERIFY(waitForText(s, "Only Asha Rao"));
        QVERIFY(waitUntil([&] {
            for (QWidget *w : s->findChildren<QWidget *>("activePerson"))
                if (w->isVisible() && w->property("selected").toBool())
                    return true;
            return false;
        }));
        // Its close mark shows everyone again.
        QToolButton *clear = nullptr;
        QVERIFY(waitUntil([&] {
            for (QToolButton *b : s->findChildren<QToolButton *>("activityPersonClear"))
                if (b->isVisible())
                    clear = b;
            return clear != nullptr;
        }));
        QCOMPARE(clear->toolTip(), QStringLiteral("Show everyone"));
        QTest::mouseClick(clear, Qt::LeftButton);
        // Passes once no person chip is visible, whether the widget was hidden or removed.
        QVERIFY(waitUntil([&] {
            for (QWidget *w : s->findChildren<QWidget *>("activityPersonFilter"))
                if (w->isVisible())
                    return false;
            return true;
        }));
    }

    // Every category chip and the "Failed only" toggle show whole, with no sideways scroll bar:
    // beside the search when they all fit there, on a line of their own otherwise. The title
    // bar's download action reads "Download the report".
    void chipsShowWholeAtEveryWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneLine");
        QTest::newRow("1100") << 1100 << false;
        QTest::newRow("1280") << 1280 << false;
        QTest::newRow("1600") << 1600 << true;
    }
    void chipsShowWholeAtEveryWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, oneLine);
        // init() has opened a window of another size, so it is replaced with one of this row's
        // width. The backend from init() stays, with its summary answer.
        m_fx.close();
        QVERIFY(m_fx.open(QSize(width, 720), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(100, 2, false)}, {"latest_id", 100}}));
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return s->summary().has_value() && !s->isLoading(); }));
        auto *toolbar = s->findChild<QWidget *>("activityToolbar");
        QVERIFY(waitUntil([&] { return toolbar->isVisible(); }));
        // Gives pending layout work a moment to run, as the checks below read exact positions.
        QTest::qWait(50);
        const QStringList codes{"ALL", "AUTH", "VIEW", "OTHER"};
        QWidget *search = s->findChild<QWidget *>("activitySearch");
        QVERIFY(search);
        QList<QWidget *> chips;
        for (const QString &code : codes) {
            QWidget *chip = nullptr;
            // Widgets with the same name may be hidden, so the visible one is taken; without one
            // the check below fails and names the category.
            for (QWidget *w : s->findChildren<QWidget *>("assetFilter_" + code))
                if (w->isVisible())
                    chip = w;
            QVERIFY2(chip, qPrintable(code));
            // The chip lies whole inside its scroll area's viewport and inside the toolbar.
            auto *viewport = chip->parentWidget()->parentWidget();
            const QRect inViewport(chip->mapTo(viewport, QPoint(0, 0)), chip->size());
            QVERIFY2(viewport->rect().contains(inViewport), qPrintable(code));
            const QRect inToolbar(chip->mapTo(toolbar, QPoint(0, 0)), chip->size());
            QVERIFY2(toolbar->rect().contains(inToolbar), qPrintable(code));
            chips << chip;
        }
        // Positions are mapped to the toolbar because the search and the chips have different
        // parents, and their own y values cannot be compared.
        const int searchY = search->mapTo(toolbar, QPoint(0, 0)).y();
        for (QWidget *chip : chips) {
            const int chipY = chip->mapTo(toolbar, QPoint(0, 0)).y();
            // Two widgets share a line when their vertical spans overlap. With a search from 8 to
            // 48, a chip from 12 to 44 is beside it, and one that starts at 56 is below. Overlap
            // is used because the heights need not be equal.
            QCOMPARE(chipY < searchY + search->height() && chipY + chip->height() > searchY, oneLine);
        }
        for (QScrollArea *area : toolbar->findChildren<QScrollArea *>())
            if (area->isVisible())
                QVERIFY(!area->horizontalScrollBar()->isVisible());
        QPushButton *failed = nullptr;
        for (QPushButton *b : s->findChildren<QPushButton *>("activityFailedOnly"))
            if (b->isVisible())
                failed = b;
        QVERIFY(failed);
        QVERIFY(toolbar->rect().contains(QRect(failed->mapTo(toolbar, QPoint(0, 0)), failed->size())));
        // The title bar's figures keep one line at these widths, whichever line the chips take.
        QVERIFY(!s->findChild<QLabel *>("activityStats")->wordWrap());
        auto *download = s->findChild<QToolButton *>("activityDownload");
        QVERIFY(download && download->isVisible());
        // Only the end of the text is compared, which leaves room for an icon character in front
        // of the words.
        QVERIFY(download->text().endsWith(QStringLiteral("Download the report")));
        QCOMPARE(download->toolTip(), QStringLiteral("Download the report"));
    }

    // Until the first summary: seven pulsing placeholder rows. A row's detail is a dialog from a
    // window 700 wide, a bottom sheet below that.
    void placeholderAndDetailByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sheet");
        // The two widths lie on either side of the limit: 699 is the last that gets the sheet and
        // 700 the first that gets the dialog.
        QTest::newRow("699") << 699 << true;
        QTest::newRow("700") << 700 << false;
    }
    void placeholderAndDetailByWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, sheet);
        m_fx.close();
        QVERIFY(m_fx.open(QSize(width, 900), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
        // The summary's answer is held back while the feed may answer, which keeps the screen in
        // the state before its first summary until release() below.
        m_backend->hold("GET", "/api/auth/activity/summary/");
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(100, 2, false)}, {"latest_id", 100}}));
        m_fx.pushRoute(lms_dashboards_routes::activityMonitor);
        ActivityMonitorScreen *s = nullptr;
        // The lambda stores the current page and tests it in one go, so s is set as soon as the
        // monitor is the page on show.
        QVERIFY(waitUntil([&] { return (s = qobject_cast<ActivityMonitorScreen *>(m_fx.nav->currentPage())); }));
        QVERIFY(waitUntil([&] {
            int shown = 0;
            // A placeholder counts when it is visible and 68 high, so seven hidden or squeezed
            // rows would not pass.
            for (QWidget *w : s->findChildren<QWidget *>("activitySkeletonRow"))
                shown += w->isVisible() && w->height() == 68;
            return shown == 7;
        }));
        auto *pulse = s->findChild<QAbstractAnimation *>("activitySkeletonPulse");
        QVERIFY(pulse && pulse->state() == QAbstractAnimation::Running);
        // The placeholder alone: no toolbar, no feed head.
        auto *toolbar = s->findChild<QWidget *>("activityToolbar");
        QVERIFY(!toolbar->isVisible());
        QVERIFY(!s->findChild<QWidget *>("activityFeedHead")->isVisible());
        m_backend->release("GET", "/api/auth/activity/summary/");
        QVERIFY(waitUntil([&] { return s->summary().has_value() && !s->rows().isEmpty(); }));
        QVERIFY(waitUntil([&] { return toolbar->isVisible(); }));
        QCOMPARE(pulse->state(), QAbstractAnimation::Stopped);
        QCOMPARE(m_fx.window->width(), width); // the screen fits a window this narrow
        // A feed narrower than 760 stacks a row's title, person and record.
        auto *feed = s->findChild<QListView *>("activityFeed");
        QVERIFY(feed->width() < 760);
        // The parts add up to 55, against 64 for a one-line row in monitorLoadsPollsAndTints.
        QTRY_VERIFY(feed->visualRect(feed->model()->index(1, 0)).height() == 8 + 20 + 19 + 8);
        // Narrow: the active people are chips with their online dot, in a line above the feed.
        QWidget *chip = nullptr;
        QVERIFY(waitUntil([&] {
            for (QWidget *w : s->findChildren<QWidget *>("activePersonChip"))
                if (w->isVisible())
                    chip = w;
            return chip != nullptr;
        }));
        QCOMPARE(chip->accessibleName(), QStringLiteral("Asha Rao"));
        // The recorder's footer note closes the feed.
        QWidget *footer = nullptr;
        QVERIFY(waitUntil([&] {
            // The footer is looked up anew on each try, as it may not exist yet when the rows
            // first appear.
            footer = s->findChild<QWidget *>("activityFooterNote");
            return footer && footer->isVisible();
        }));
        // The summary from init() says nothing about the recorder, so the footer shows the default
        // figures.
        QVERIFY(showsText(footer, "0 rows stored  ·  kept 90 days"));
        QVERIFY(chip->findChild<QWidget *>("activityOnlineAvatar"));
        s->showDetail(s->rows().first());
        if (sheet) {
            QVERIFY(waitUntil([&] { return s->window()->findChild<QWidget *>("activityDetailSheet"); }));
            QVERIFY(SheetHost::of(s->window()->findChild<QWidget *>("activityDetailSheet")));
        } else {
            QVERIFY(waitForDialog("activityDetailDialog"));
        }
        // The detail: the identity box with how the request ended, then the WHAT and REQUEST facts.
        ActivityRow failed = s->rows().first();
        // The row is a copy, so these changes reach the detail through showDetail() and leave the
        // feed's own rows alone.
        failed.status = 404;
        failed.path = QStringLiteral("/api/leads/7/");
        failed.method = QStringLiteral("GET");
        // The first detail is closed before the second opens, as both use the same object names.
        // Just one of the two forms is open for a given width; the short limit keeps the look for
        // a dialog brief when it was the sheet.
        if (auto *sheetHost = SheetHost::of(s->window()->findChild<QWidget *>("activityDetailSheet")))
            sheetHost->dismiss();
        if (QDialog *open = waitForDialog("activityDetailDialog", 50))
            open->reject();
        s->showDetail(failed);
        QWidget *detail = nullptr;
        QVERIFY(waitUntil([&] {
            // All widgets of the application are searched, because a dialog is a window of its own
            // while a sheet is part of the main one. This finds the detail in either form.
            for (QWidget *w : QApplication::allWidgets())
                if (w->objectName() == QLatin1String("activityDetail") && w->isVisible())
                    detail = w;
            return detail != nullptr;
        }));
        auto *result = detail->findChild<PillLabel *>("activityResultPill");
        QVERIFY(result);
        QCOMPARE(result->text(), QStringLiteral("✖ FAILED"));
        QStringList headings;
        for (QLabel *l : detail->findChildren<QLabel *>("activityFactGroup"))
            headings << l->text();
        QCOMPARE(headings, (QStringList{"WHAT", "REQUEST"}));
        // The method and the path set above are joined into one line of the REQUEST facts.
        QVERIFY(showsText(detail, "GET /api/leads/7/"));
        QVERIFY(showsText(detail, "404"));
    }

    // The last 24 hours: one bar per category with actions, highest first, filled to its share
    // of the largest count; a code outside the table is left out.
    void dayPanelBars()
    {
        // The side column scrolls: a short window keeps its height.
        m_fx.close();
        QVERIFY(m_fx.open(QSize(1280, 600), [](Navigator &n) { registerLmsDashboardsRoutes(n); }));
        // This replaces the summary from init(): nobody online, two failures, an unknown category
        // with the highest count, and a recorder that is off and has dropped records.
        m_backend->on("GET", "/api/auth/activity/summary/",
                      FakeBackend::json(200, activityJson(R"({"online":[],"last_24h":{"total":21,"errors":2,
                          "by_category":{"VIEW":5,"AUTH":5,"DELETE":2,"ELSEWHERE":9}},
                          "recorder":{"enabled":false,"dropped":3}})")));
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}, {"latest_id", 0}}));
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(s);
        QVERIFY(waitUntil([&] { return s->summary().has_value(); }));
        QStringList order;
        QList<qreal> fractions;
        QVERIFY(waitUntil([&] {
            // Both lists start empty on each try, otherwise bars seen in an earlier, unfinished
            // try would be counted again.
            order.clear();
            fractions.clear();
            for (QPushButton *b : s->findChildren<QPushButton *>())
                if (b->objectName().startsWith("categoryBar_") && b->isVisible()) {
                    order << b->text();
                    fractions << b->property("fraction").toReal();
                }
            return order.size() == 3;
        }));
        QCOMPARE(order, (QStringList{"Login", "Viewed", "Deleted"}));
        // Checked after the panels are filled, since content that did not scroll would have pushed
        // the window taller than the 600 it was opened with.
        QCOMPARE(m_fx.window->height(), 600);
        // The largest count among the shown bars is 5, which gives 5/5, 5/5 and 2/5 = 0.4. If
        // ELSEWHERE with its 9 were counted in, the first two would be about 0.56.
        QCOMPARE(fractions, (QList<qreal>{1.0, 1.0, 0.4}));
        // Each panel's head carries its glyph; the recorder's trouble is a red "Attention" pill
        // at its right, and the two figures stand in grey boxes, the failures in red.
        const auto shown = [s](const QString &name) {
            // Returns the visible widgets of that name, looked up anew on each call. Calling
            // value(0) on an empty result gives a null pointer.
            QList<QWidget *> out;
            for (QWidget *w : s->findChildren<QWidget *>(name))
                if (w->isVisible())
                    out << w;
            return out;
        };
        for (const char *glyph : {"activityGlyph_bolt", "activityGlyph_insights", "activityGlyph_checklist"})
            QCOMPARE(shown(QString::fromLatin1(glyph)).size(), 1);
        QCOMPARE(qobject_cast<PillLabel *>(shown("activityCountBadge").value(0))->text(), QStringLiteral("0"));
        auto *state = qobject_cast<PillLabel *>(shown("recorderState").value(0));
        QVERIFY(state);
        QCOMPARE(state->text(), QStringLiteral("ATTENTION"));
        QCOMPARE(state->pillStyle().foreground, QColor(0xDC, 0x26, 0x26));
        // The title is looked up through the pill's own parent, which shows that the pill sits in
        // the recorder's head and not in another panel's.
        QVERIFY(state->parentWidget()->findChild<QLabel *>("activityPanelTitle")->text() == QStringLiteral("RECORDER"));
        const QList<QWidget *> figures = shown("activityFigure");
        QCOMPARE(figures.size(), 2);
        QVERIFY(showsText(figures.at(0), "21") && showsText(figures.at(0), "ACTIONS"));
        auto *failedValue = figures.at(1)->findChild<QLabel *>("wfAmountValue");
        QCOMPARE(failedValue->text(), QStringLiteral("2"));
        // QColor::name() writes the hex digits in lower case, while the style sheet may use either
        // case.
        QVERIFY(failedValue->styleSheet().contains(QColor(0xDC, 0x26, 0x26).name(), Qt::CaseInsensitive));
        // Picking a bar moves the selected look onto it over 150 ms.
        auto *selection = s->findChild<QAbstractAnimation *>("activityCategorySelection");
        QVERIFY(selection);
        // The click sets the filter and starts the animation before it returns, so the checks that
        // follow need no wait.
        QTest::mouseClick(qobject_cast<QPushButton *>(shown("categoryBar_VIEW").value(0)), Qt::LeftButton);
        QCOMPARE(s->filters().category, QStringLiteral("VIEW"));
        QCOMPARE(selection->duration(), 150);
        QCOMPARE(selection->state(), QAbstractAnimation::Running);
        QVERIFY(waitUntil([&] { return selection->state() == QAbstractAnimation::Stopped && !s->isLoading(); }));
        // The reload rebuilds the bars: read them once they are shown again.
        QVERIFY(waitUntil([&] {
            // The bars are fetched again on each try. A pointer kept from before the reload could
            // refer to a button that has since been deleted.
            QWidget *view = shown("categoryBar_VIEW").value(0);
            QWidget *auth = shown("categoryBar_AUTH").value(0);
            return view && auth && view->property("selected").toBool() &&
                   !auth->property("selected").toBool();
        }));
        // "Failed only" turns on with a check, moving to its tinted look over 150 ms.
        const auto shownToggle = [s]() -> QPushButton * {
            for (QPushButton *b : s->findChildren<QPushButton *>("activityFailedOnly"))
                if (b->isVisible())
                    return b;
            return nullptr;
        };
        QVERIFY(waitUntil([&] { return shownToggle(); }));
        QCOMPARE(shownToggle()->text(), QStringLiteral("⚠ Failed only"));
        QTest::mouseClick(shownToggle(), Qt::LeftButton);
        // The toggle is looked up on each try as well, since the click starts a load that may
        // replace the button.
        QVERIFY(waitUntil([&] { return shownToggle() && shownToggle()->text() == QStringLiteral("✔ Failed only"); }));
        auto *anim = s->findChild<QAbstractAnimation *>("activityFailedOnlyAnimation");
        QVERIFY(anim);
        QCOMPARE(anim->duration(), 150);
    }

    void stalePollIsDroppedAndNoLatestIdLoadsWhole()
    {
        // A poll is offered the new row 51, while a full load gets 50 and 49. The rows on show
        // therefore tell which answer was used last.
        m_backend->on("GET", "/api/auth/activity/feed/", [](const RecordedRequest &r) {
            if (r.query.hasQueryItem("since"))
                return FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(51, 1, true)}, {"latest_id", 51}});
            return FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(50, 2, false)}, {"latest_id", 50}});
        });
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(waitUntil([&] { return s->summary().has_value() && !s->isLoading(); }));
        // Only requests with "since" are held, so the full load started below can pass the waiting
        // poll.
        m_backend->hold("GET", "/api/auth/activity/feed/", [](const RecordedRequest &r) { return r.query.hasQueryItem("since"); });
        bool polled = false;
        // The poll is started without waiting for it, and the flag records when it has ended.
        QCoro::connect(s->poll(), s, [&] { polled = true; });
        // The poll must have reached the backend before the load starts, or the load would not be
        // overtaking anything.
        QVERIFY(m_backend->waitForHeld("GET", "/api/auth/activity/feed/", 1));
        await(s->load()); // a full load overtakes the poll
        m_backend->release("GET", "/api/auth/activity/feed/");
        QVERIFY(waitUntil([&] { return polled; }));
        // The poll's answer, with row 51, came after the load had replaced the feed. Adding it
        // would give three rows with 51 on top, so two rows with 50 first show that it was
        // dropped.
        QCOMPARE(s->rows().size(), 2);
        QCOMPARE(s->rows().first().id, 50);

        // The answer has a row 9 but no latest_id. The latest id must then be 0 and is not taken
        // from the rows.
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(9, 1, false)}}));
        await(s->load());
        QCOMPARE(s->latestId(), 0);
        const int before = m_backend->requests("GET", "/api/auth/activity/feed/").size();
        // With a latest id of 0 there is no point to poll from, so poll() asks for a whole page,
        // in exactly one request without "since".
        await(s->poll());
        const auto sent = m_backend->requests("GET", "/api/auth/activity/feed/");
        QCOMPARE(sent.size(), before + 1);
        QVERIFY(!sent.last().query.hasQueryItem("since"));
    }

    // Reload, Try again and pull to refresh of the same filters keep the feed, the people and
    // the figures on show under the not-current notice when they fail.
    void failedReloadKeepsTheFeed()
    {
        auto *s = openMonitor(m_fx, *m_backend);
        QVERIFY(s);
        await(s->poll()); // a poll in between leaves the view the same
        s->toggleLive();  // no poll of its own during the walk
        auto *state = s->findChild<LoadedStateView *>("activityState");
        auto *feed = s->findChild<QListView *>("activityFeed");
        // The helper plays a reload that fails with 500 and one that succeeds, and runs the last
        // function to check what stays on show. The good answer brings rows 200 and 199, so the
        // check after the walk can tell the new rows from the old 100, 99 and 98.
        heldReloadKeepsRows(
            *m_backend, "GET", "/api/auth/activity/feed/", state, [&] { return feed; },
            FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}),
            FakeBackend::json(200,
                              QJsonObject{{"rows", rowsFrom(200, 2, false)}, {"latest_id", 200}}),
            [&] { click(s, "activityReload"); },
            [&] {
                // The rows are checked in the screen, in the model and in the side column, since
                // keeping the data while hiding a panel would still lose it for the user.
                QCOMPARE(s->rows().size(), 3);
                QCOMPARE(feed->model()->rowCount(), 4); // the day's header and the three rows
                QVERIFY(s->findChild<QWidget *>("activitySide")->isVisible());
                QVERIFY(showsText(s, "12 ACTIONS · 24H"));
                QVERIFY(showsText(state, "Server down"));
            });
        QCOMPARE(s->rows().first().id, 200);
    }

    // A poll or a summary refresh that fails leaves what is on show, not current; the notice
    // goes once the feed and the figures have both been brought up to date again.
    void failedQuietReloadMarksRowsNotCurrent()
    {
        auto *s = openMonitor(m_fx, *m_backend);
        QVERIFY(s);
        auto *state = s->findChild<LoadedStateView *>("activityState");
        auto *feed = s->findChild<QListView *>("activityFeed");
        // Builds a feed handler for one status. Any status but 200 fails loads and polls alike;
        // with 200 a poll gets the new row 101 and a load the first page.
        const auto feedAnswer = [](int status) {
            return [status](const RecordedRequest &r) {
                if (status != 200)
                    return FakeBackend::json(status, QJsonObject{{"detail", "Feed down"}});
                if (r.query.hasQueryItem("since"))
                    return FakeBackend::json(
                        200, QJsonObject{{"rows", rowsFrom(101, 1, true)}, {"latest_id", 101}});
                return FakeBackend::json(
                    200, QJsonObject{{"rows", rowsFrom(100, 3, false)}, {"latest_id", 100}});
            };
        };
        // From here a poll fails, although the first page loaded well and its three rows are on
        // show.
        m_backend->on("GET", "/api/auth/activity/feed/", feedAnswer(502));
        await(s->poll());
        QVERIFY(waitUntil([&] { return staleShown(state); }));
        QVERIFY(feed->isVisible());
        QCOMPARE(s->rows().size(), 3);
        QVERIFY(showsText(state, "Feed down"));
        // Reload over them fails too: they stay. It missed the figures as well, so a poll
        // that answers brings the feed up to date but the notice stays until they answer too.
        click(s, "activityReload");
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QVERIFY(staleShown(state));
        QVERIFY(feed->isVisible());
        m_backend->on("GET", "/api/auth/activity/feed/", feedAnswer(200));
        // The poll answers and puts row 101 on top, yet the notice stays, because the figures
        // missed by the failed reload are still old. The summary refresh below is the second half
        // that clears it.
        await(s->poll());
        QCOMPARE(s->rows().first().id, 101);
        QVERIFY(staleShown(state));
        await(s->refreshSummary());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(
            waitUntil([&] { return !findChildWidget(state, "loadedStateStale")->isVisible(); }));

        // The figures: a failed refresh keeps them under the notice, even while the feed polls on.
        m_backend->on("GET", "/api/auth/activity/summary/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Summary down"}}));
        // Now the other way round: the summary fails while the feed still answers, so the poll
        // that follows must not clear the notice on its own.
        await(s->refreshSummary());
        QVERIFY(waitUntil([&] { return staleShown(state); }));
        QVERIFY(showsText(s, "12 ACTIONS · 24H"));
        await(s->poll());
        QVERIFY(staleShown(state));
        m_backend->on(
            "GET", "/api/auth/activity/summary/",
            FakeBackend::json(200,
                              activityJson(R"({"online":[],"last_24h":{"total":13,"errors":0}})")));
        await(s->refreshSummary());
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(waitForText(s, "13 ACTIONS · 24H"));
    }

    // A load for another category, person or search that fails shows the failure alone, never
    // the rows or the figures of the answer before; no poll runs over it, and Try again loads
    // those filters.
    void failedFilterLoadShowsTheFailureAlone_data()
    {
        // The filter column chooses the action to take, and param is the query parameter which
        // that action must lead to; picking a person, for example, is sent as "user".
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("param"); // what Try again asks for
        QTest::newRow("category") << "category"
                                  << "category";
        QTest::newRow("person") << "person"
                                << "user";
        QTest::newRow("failed only") << "failed only"
                                     << "errors";
    }
    void failedFilterLoadShowsTheFailureAlone()
    {
        QFETCH(QString, filter);
        QFETCH(QString, param);
        auto *s = openMonitor(m_fx, *m_backend);
        QVERIFY(s);
        auto *state = s->findChild<LoadedStateView *>("activityState");
        auto *feed = s->findChild<QListView *>("activityFeed");
        // Only the feed fails. The summary still answers as set in init(), so the figures are
        // hidden because of the failed filter load and not for want of an answer.
        m_backend->on("GET", "/api/auth/activity/feed/",
                      FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        if (filter == u"category")
            s->pickCategory("VIEW");
        else if (filter == u"person")
            s->pickPerson("asha");
        else
            click(s, "activityFailedOnly");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!feed->isVisible());
        // The notice may not have been created at all, or it may exist and be hidden; both are
        // right.
        QVERIFY(!findChildWidget(state, "loadedStateStale") ||
                !findChildWidget(state, "loadedStateStale")->isVisible());
        QVERIFY(s->rows().isEmpty());
        QVERIFY(showsText(state, "Server down"));
        // Nor the figures of the answer before, as if current.
        QVERIFY(s->statTexts().isEmpty());
        QVERIFY(!showsText(s, "12 ACTIONS · 24H"));
        QVERIFY(!s->findChild<QWidget *>("activitySide")->isVisible());
        // The count of feed requests is taken after the failure. The poll and the summary refresh
        // that follow must leave it unchanged, as a poll that answered here could put rows over
        // the error.
        const qsizetype asked = m_backend->requests("GET", "/api/auth/activity/feed/").size();
        await(s->poll());
        await(s->refreshSummary());
        QCOMPARE(m_backend->requests("GET", "/api/auth/activity/feed/").size(), asked);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);

        m_backend->on(
            "GET", "/api/auth/activity/feed/",
            FakeBackend::json(200, QJsonObject{{"rows", rowsFrom(7, 1, false)}, {"latest_id", 7}}));
        click(state, "errorRetryButton");
        QVERIFY(waitUntil(
            [&] { return state->phase() == LoadedStateView::Phase::Rows && feed->isVisible(); }));
        QCOMPARE(s->rows().size(), 1);
        QVERIFY(s->findChild<QWidget *>("activitySide")->isVisible());
        QVERIFY(showsText(s, "12 ACTIONS · 24H"));
        // Try again sends one load, no more, and the check after it makes sure that the chosen
        // filter is still in the query.
        QCOMPARE(m_backend->requests("GET", "/api/auth/activity/feed/").size(), asked + 1);
        QVERIFY(m_backend->requests("GET", "/api/auth/activity/feed/")
                    .last()
                    .query.hasQueryItem(param));
    }

    void typingSendsOneLoad()
    {
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(200, QJsonObject{{"rows", QJsonArray{}}, {"latest_id", 1}}));
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(waitUntil([&] { return s->summary().has_value() && !s->isLoading(); }));
        // A reload keeps the rows and shows the thin progress line under the toolbar.
        auto *progress = s->findChild<QWidget *>("activityProgress");
        QVERIFY(!progress->isVisible());
        // The answer is held so that the load is surely still running when the progress line is
        // looked at.
        m_backend->hold("GET", "/api/auth/activity/feed/");
        // The load is started without waiting for it; awaiting it here would block, as its answer
        // is released further down.
        detach(s->load());
        QVERIFY(m_backend->waitForHeld("GET", "/api/auth/activity/feed/", 1));
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->height(), 2);
        m_backend->release("GET", "/api/auth/activity/feed/");
        QVERIFY(waitUntil([&] { return !s->isLoading(); }));
        QVERIFY(!progress->isVisible());
        // Counted after the reload above has finished, so that only requests caused by typing are
        // added.
        const int before = m_backend->requests("GET", "/api/auth/activity/feed/").size();
        auto *field = s->findChild<AssetSearchField *>("activitySearch");
        // The texts follow each other 100 ms apart, quicker than the search's waiting time, so
        // each one restarts the wait and "a" and "as" are not sent.
        for (const char *t : {"a", "as", "ash"}) {
            field->lineEdit()->setText(QString::fromLatin1(t));
            QTest::qWait(100);
        }
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", "/api/auth/activity/feed/").size() > before; }));
        // The first request ends the wait above. The further 500 ms give a second one time to
        // appear before the count is checked.
        QTest::qWait(500);
        const auto sent = m_backend->requests("GET", "/api/auth/activity/feed/");
        QCOMPARE(sent.size(), before + 1);
        QCOMPARE(sent.last().query.queryItemValue("q"), QStringLiteral("ash"));
        QVERIFY(waitForText(s, "Nothing matches"));
    }

    void refusedForNonRoot()
    {
        // The body has no "detail", so the text comes from the client's own wording for 403. The
        // summary still answers, which shows that the feed's refusal alone is enough to put up the
        // error.
        m_backend->on("GET", "/api/auth/activity/feed/", FakeBackend::json(403, QJsonObject{}));
        auto *s = m_fx.push<ActivityMonitorScreen>(lms_dashboards_routes::activityMonitor);
        QVERIFY(waitUntil([&] { return s->error().has_value(); }));
        QCOMPARE(*s->error(), QStringLiteral("Root access required."));
        QVERIFY(waitForText(s, "Root access required."));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included here, after the
// class definition, for the slots to be found and linked.
NORVANE_TEST(TstLmsDashboardsActivity)
#include "tst_lms_dashboards_activity.moc"
