/*
 * Drives CrmMeetingsListController against a fake backend and checks which list requests it sends
 * and what it shows when answers come late, fail or are partly unreadable; a second class checks
 * the date periods without a backend. A race is staged by holding replies, starting loads with
 * detach and releasing them in a chosen order. Reply counts run on within a test, so
 * listAnswered(2) means two answers since init, not two more. A check that a late answer changed
 * nothing must first wait for that answer, or it would pass too early.
 */
#include "support/crm_service_fixture.h"
#include "support/norvane_test.h"

#include "tst_meetings_service_support.h"

#include "core/async.h"
#include "features/meetings/models/meeting_list_controller.h"
#include "features/meetings/services/crm_meetings_service.h"

#include <QTimeZone>
#include <QTimer>

using namespace crm_test;

namespace {

const QString kList = QStringLiteral("/api/crm/meetings/");

// One page whose meetings carry the given ids, counted under "today".
FakeBackend::Response listPage(const QList<int> &ids, bool more = false)
{
    // Both totals are the size of this one page, not a sum over pages. That is why a list holding
    // two loaded pages of one meeting each still reports a total of 1.
    QJsonArray results;
    // The meetings share one fixed time, so the ids alone tell them apart in the checks.
    for (int id : ids)
        results.append(meetings_test::meetingJson(
            id, QDateTime(QDate(2026, 3, 5), QTime(5, 0), QTimeZone::utc())));
    QJsonObject page{{"results", results},
                     {"count", static_cast<int>(ids.size())},
                     {"counts", QJsonObject{{"today", static_cast<int>(ids.size())}}}};
    // A last page leaves "next" out altogether; the tests see the difference through hasMore().
    if (more)
        page.insert("next", "?page=2");
    return FakeBackend::json(200, page);
}

// The order is kept, so comparing with {1, 3} also proves that page 2 went after page 1.
QList<qint64> shownIds(const CrmMeetingsListController &c)
{
    QList<qint64> ids;
    for (const CrmMeeting &m : c.meetings())
        ids.append(m.id);
    return ids;
}

FakeBackend::Condition whenIs(const QString &view)
{
    // The view is captured by value because the backend keeps the condition after the caller's
    // string is gone. A request without "when" gives an empty value and so matches no named view.
    return [view](const RecordedRequest &r) { return r.query.queryItemValue("when") == view; };
}

} // namespace

class TstMeetingsListController : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Runs the event loop until n answers of the list have been taken in.
    bool listAnswered(int n) { return m_backend->waitForReplies("GET", kList, n); }
    // In the order the backend recorded them, so last() is the newest request once earlier ones
    // have been answered.
    QList<RecordedRequest> listRequests() const { return m_backend->requests("GET", kList); }

private slots:
    void init()
    {
        // A new backend for each test and each data row starts the counts of requests and replies
        // at zero again.
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        // The answer hangs on the request, not on the order of arrival, so the id on show tells
        // whose answer was taken: 2 for "today", 1 for another view.
        m_backend->onHandler("GET", kList, [](const RecordedRequest &r) {
            // "today" answers meeting 2, everything else meeting 1.
            return listPage({r.query.queryItemValue("when") == "today" ? 2 : 1});
        });
    }

    void cleanup()
    {
        // Held replies are let go while their backend still exists; the backend itself is
        // destroyed last, after the session has ended.
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // Three quick keystrokes: one request, after the last, with the last text.
    void searchWaitsForTheLastKeystroke()
    {
        CrmMeetingsListController c;
        // Found by its object name, so renaming the timer in the controller fails the next check.
        auto *timer = c.findChild<QTimer *>("searchDebounce");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 350);
        QVERIFY(timer->isSingleShot());
        // The calls follow each other without the event loop running, so the timer can't fire
        // between them; each has to restart the same wait.
        for (const char *text : {"R", "Ra", " Ravi "})
            c.setSearch(text);
        // The text is kept as typed, spaces included; trimming is done for the query alone, as the
        // check for "Ravi" further down shows.
        QCOMPARE(c.search(), QStringLiteral(" Ravi "));
        QVERIFY(timer->isActive());
        QCOMPARE(m_backend->pendingReplies(), 0);
        // This wait sits out the real 350 ms of the timer and then the answer.
        QVERIFY(listAnswered(1));
        QVERIFY(!c.loading());
        QCOMPARE(listRequests().size(), 1);
        QCOMPARE(listRequests().first().query.queryItemValue("search"), QStringLiteral("Ravi"));

        // Three spaces trim to nothing, and then the parameter is left out of the query instead of
        // being sent empty.
        c.setSearch("   ");
        QVERIFY(listAnswered(2));
        QVERIFY(!listRequests().last().query.hasQueryItem("search"));
    }

    // A then B, B answered first: B shows and A's late answer changes nothing.
    void newerRefreshWinsOverALateAnswer()
    {
        CrmMeetingsListController c;
        // "upcoming" is the view a controller without a campaign starts in, so this catches A and
        // lets B's "today" through.
        m_backend->hold("GET", kList, whenIs("upcoming"));
        detach(c.refreshList()); // A
        c.setWhen("today");      // B
        // A is held, so the first answer taken in must be B's, with meeting 2.
        QVERIFY(listAnswered(1));
        QCOMPARE(shownIds(c), QList<qint64>{2});
        QVERIFY(!c.loading());
        m_backend->release("GET", kList);
        // Needed before the checks: A's answer with meeting 1 has to reach the controller before
        // it can be shown to have been dropped.
        QVERIFY(listAnswered(2));
        QCOMPARE(shownIds(c), QList<qint64>{2});
        QCOMPARE(c.counts().value("today"), 1);
        QVERIFY(!c.loading());
    }

    // A answers while B is still out: nothing changes and loading waits for B.
    void loadingBelongsToTheNewestRefresh()
    {
        CrmMeetingsListController c;
        // The mirror image of the test above: here the newer load is held and the older one
        // answers first.
        m_backend->hold("GET", kList, whenIs("today"));
        detach(c.refreshList()); // A
        c.setWhen("today");      // B
        QVERIFY(listAnswered(1));
        // A's answer carried meeting 1, yet the list stays empty because A was no longer the
        // newest load when it came.
        QVERIFY(c.meetings().isEmpty());
        QVERIFY(c.loading());
        m_backend->release("GET", kList);
        QVERIFY(listAnswered(2));
        QCOMPARE(shownIds(c), QList<qint64>{2});
        QVERIFY(!c.loading());
    }

    // Only the newest failure counts; it shows none of the earlier answer's meetings.
    void failuresOfTheNewestOnly()
    {
        CrmMeetingsListController c;
        QSignalSpy errors(&c, &CrmMeetingsListController::errorRaised);
        // Puts meeting 1 on show first, so that the failure has something to clear.
        norvane::test::await(c.refreshList());
        QCOMPARE(shownIds(c), QList<qint64>{1});

        m_backend->on("GET", kList,
                      FakeBackend::json(500, QJsonObject{{"detail", "Exception: Down"}}));
        m_backend->hold("GET", kList, whenIs("today"));
        c.setWhen("today");      // stale, fails later
        detach(c.refreshList()); // newest, fails now... held too: same view
        // Both loads must be out before the release; otherwise one could fail before the other had
        // started.
        QVERIFY(m_backend->waitForHeld("GET", kList, 2));
        m_backend->release("GET", kList);
        // Three answers: the first good load and the two failures.
        QVERIFY(listAnswered(3));
        // The "Exception: " in front of the server's text is taken off before it is shown.
        QCOMPARE(c.failure(), QStringLiteral("Down"));
        QCOMPARE(errors.size(), 0); // the list shows it, not a snack bar
        // Meeting 1 belonged to the "upcoming" view. The failed load asked for "today", so nothing
        // of the earlier view may stay.
        QCOMPARE(shownIds(c), QList<qint64>{});
        QCOMPARE(c.total(), 0);
        QVERIFY(!c.loading());

        // A load that succeeds clears the failure.
        m_backend->on("GET", kList, listPage({3}));
        norvane::test::await(c.refreshList());
        QCOMPARE(c.failure(), std::nullopt);
        QCOMPARE(shownIds(c), QList<qint64>{3});
    }

    // One unreadable meeting is skipped and counted, on the first page and on the next; it
    // never fails the page. An answer that is no page fails it.
    void unreadableMeetingsAreSkippedAndCounted()
    {
        const QDateTime at(QDate(2026, 3, 5), QTime(5, 0), QTimeZone::utc());
        QJsonObject abc = meetings_test::meetingJson(1, at);
        abc.insert("id", "abc");
        QJsonObject zero = meetings_test::meetingJson(1, at);
        zero.insert("id", 0);
        QJsonObject noDate = meetings_test::meetingJson(4, at);
        noDate.insert("scheduled_datetime", "soon");
        // Five entries, four of them unreadable: an id that is text, an entry that is no object,
        // an id of 0 and a date that can't be parsed. Meeting 2 alone is left, so skipped() is 4.
        const QJsonArray first{abc, meetings_test::meetingJson(2, at), 42, zero, noDate};
        m_backend->on("GET", kList,
                      FakeBackend::json(200, QJsonObject{{"results", first},
                                                         {"count", 6},
                                                         {"next", "?page=2"}}));
        CrmMeetingsListController c;
        norvane::test::await(c.refreshList());
        QCOMPARE(c.failure(), std::nullopt);
        QCOMPARE(shownIds(c), QList<qint64>{2});
        QCOMPARE(c.skipped(), 4);

        // The next page brings one more unreadable entry beside meeting 5; its count is added to
        // the first page's, 4 + 1 = 5.
        m_backend->on("GET", kList,
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{abc, meetings_test::meetingJson(5, at)}},
                                                         {"count", 6}}));
        norvane::test::await(c.loadMore());
        QCOMPARE(shownIds(c), (QList<qint64>{2, 5}));
        QCOMPARE(c.skipped(), 5);

        // "results" is a number here instead of an array, so there is no page to read and the
        // whole answer fails.
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonObject{{"results", 7}}));
        norvane::test::await(c.refreshList());
        QVERIFY(c.failure().has_value());
        // A misshapen answer is a failure: a reload of the same view keeps the meetings, not
        // current; another view's failure keeps none.
        QVERIFY(c.stale());
        QCOMPARE(shownIds(c), (QList<qint64>{2, 5}));
        // The backend still gives the misshapen answer, but the view has changed, so the meetings
        // and the skipped count are dropped and stale() turns false.
        c.setWhen(QStringLiteral("today"));
        QTRY_VERIFY(!c.loading());
        QVERIFY(c.failure().has_value());
        QVERIFY(!c.stale());
        QCOMPARE(shownIds(c), QList<qint64>{});
        QCOMPARE(c.skipped(), 0);
    }

    // A campaign's list asks for its own campaign whatever the filter says.
    void campaignListSendsItsOwnId()
    {
        // onInit() asks for the campaigns and the employees as well as the list, so those paths
        // get answers too.
        m_backend->on("GET", "/api/crm/meeting-campaigns/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/crm/meetings/employee-options/",
                      FakeBackend::json(200, QJsonObject{}));
        CrmMeetingsListController c(12);
        c.onInit();
        QVERIFY(listAnswered(1));
        // A campaign's list starts in "all", where a plain controller starts in "upcoming".
        QCOMPARE(c.when(), QStringLiteral("all"));
        // The filter still reloads the list, but the fixed id 12 wins over "none" in the query.
        c.setCampaign(QStringLiteral("none"));
        QVERIFY(listAnswered(2));
        for (const RecordedRequest &r : listRequests()) {
            QCOMPARE(r.query.queryItemValue("campaign"), QStringLiteral("12"));
            QCOMPARE(r.query.queryItemValue("when"), QStringLiteral("all"));
        }
    }

    // Which setters reload when given the value already set.
    void sameValueReloads_data()
    {
        QTest::addColumn<QString>("setter");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("view") << "when" << false;
        QTest::newRow("campaign") << "campaign" << false;
        QTest::newRow("employee") << "employee" << false;
        QTest::newRow("period") << "period" << false;
        // The two type setters send a request even for the value already set; the four above
        // compare first and do nothing.
        QTest::newRow("party type") << "party" << true;
        QTest::newRow("meeting type") << "type" << true;
    }
    void sameValueReloads()
    {
        QFETCH(QString, setter);
        QFETCH(bool, reloads);
        CrmMeetingsListController c;
        // Run twice with the same arguments. The first call changes the starting state and so must
        // load, whichever setter it is; the second call is the one under test.
        const auto apply = [&] {
            if (setter == "when")
                c.setWhen("overdue");
            else if (setter == "campaign")
                c.setCampaign(QStringLiteral("7"));
            else if (setter == "employee")
                c.setEmployee(42);
            else if (setter == "period")
                c.setPeriod(CrmMeetingPeriod::thisWeek());
            else if (setter == "party")
                c.setPartyType(QStringLiteral("client"));
            else
                c.setMeetingType(QStringLiteral("OFFLINE"));
        };
        apply();
        QVERIFY(listAnswered(1));
        apply();
        // Read straight after the call, before the event loop runs, so it counts just the request
        // this second call put out.
        QCOMPARE(m_backend->pendingReplies("GET", kList), reloads ? 1 : 0);
        if (reloads)
            QVERIFY(listAnswered(2));
    }

    void filtersGoIntoTheQuery()
    {
        CrmMeetingsListController c;
        // One setter at a time, each answered before the next, so the last request recorded is
        // the last one sent.
        c.setCampaign(QStringLiteral("none"));
        QVERIFY(listAnswered(1));
        c.setEmployee(42);
        QVERIFY(listAnswered(2));
        c.setPartyType(QStringLiteral("associate"));
        QVERIFY(listAnswered(3));
        c.setMeetingType(QStringLiteral("ONLINE"));
        QVERIFY(listAnswered(4));
        c.setPeriod(CrmMeetingPeriod::month(2026, 3));
        QVERIFY(listAnswered(5));
        const QUrlQuery q = listRequests().last().query;
        // The whole query string is compared, so the order of the parameters matters as well as
        // their values. March 2026 turns into its first and last day, and the page is 1 after each
        // change of filter.
        QCOMPARE(q.query(), QStringLiteral("when=upcoming&campaign=none&page=1&meeting_type=ONLINE"
                                           "&party_type=associate&employee=42&date_from=2026-03-01"
                                           "&date_to=2026-03-31"));
        // Clearing the period takes the date limits out of the query.
        c.setPeriod(std::nullopt);
        QVERIFY(listAnswered(6));
        QVERIFY(!listRequests().last().query.hasQueryItem("date_from"));
    }

    void loadMoreAppendsAndYieldsToARefresh()
    {
        CrmMeetingsListController c;
        m_backend->on("GET", kList, listPage({1}, true));
        norvane::test::await(c.refreshList());
        QVERIFY(c.hasMore());

        // While page 1 reloads, no next page is asked for.
        m_backend->hold("GET", kList);
        // The reload is held, so loadMore() is called while page 1 is still out. It returns
        // without a request and the pending count stays at 1.
        detach(c.refreshList());
        QVERIFY(m_backend->waitForHeld("GET", kList, 1));
        norvane::test::await(c.loadMore());
        QCOMPARE(m_backend->pendingReplies("GET", kList), 1);
        m_backend->release("GET", kList);
        QVERIFY(listAnswered(2));

        m_backend->on("GET", kList, listPage({3}, false));
        // The reload has finished, so the next page may be asked for now, and its meeting goes
        // after those on show.
        norvane::test::await(c.loadMore());
        QCOMPARE(listRequests().last().query.queryItemValue("page"), QStringLiteral("2"));
        QCOMPARE(shownIds(c), (QList<qint64>{1, 3}));
        QVERIFY(!c.hasMore());
        QCOMPARE(c.total(), 1);

        // A next page overtaken by a refresh is dropped.
        m_backend->on("GET", kList, listPage({1}, true));
        norvane::test::await(c.refreshList());
        m_backend->on("GET", kList, listPage({9}, false));
        // Holds page 2 alone, so the refresh below can overtake it. Both requests would be
        // answered with meeting 9.
        m_backend->hold("GET", kList, [](const RecordedRequest &r) {
            return r.query.queryItemValue("page") == "2";
        });
        detach(c.loadMore());
        QVERIFY(m_backend->waitForHeld("GET", kList, 1));
        norvane::test::await(c.refreshList());
        m_backend->release("GET", kList);
        // Waits for as many replies as there were requests, so the late page 2 has been taken in
        // before the checks.
        QVERIFY(m_backend->waitForReplies("GET", kList, listRequests().size()));
        // Had the late page been appended, 9 would stand here twice.
        QCOMPARE(shownIds(c), QList<qint64>{9});
        // The flag must fall even though the page was dropped, or no further page could be shown
        // to be loading correctly.
        QVERIFY(!c.loadingMore());
    }

    void optionsFailQuietly()
    {
        m_backend->on("GET", "/api/crm/meeting-campaigns/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "Q4"}}}));
        CrmMeetingsListController c;
        QSignalSpy errors(&c, &CrmMeetingsListController::errorRaised);
        norvane::test::await(c.loadCampaigns());
        QCOMPARE(c.campaigns().size(), 1);
        // A failed reload of the campaigns keeps the ones loaded before, so the menu still has
        // "Q4".
        m_backend->on("GET", "/api/crm/meeting-campaigns/", FakeBackend::json(500, QJsonObject{}));
        norvane::test::await(c.loadCampaigns());
        QCOMPARE(c.campaigns().first().name, QStringLiteral("Q4"));

        m_backend->on("GET", "/api/crm/meetings/employee-options/",
                      FakeBackend::json(403, QJsonObject{{"detail", "No"}}));
        c.onInit();
        QVERIFY(m_backend->waitForReplies("GET", "/api/crm/meetings/employee-options/", 1));
        // A refused employee list just leaves the employee filter off. The meetings load all the
        // same, and no error signal is sent for either failure.
        QVERIFY(!c.canFilterEmployees());
        QVERIFY(listAnswered(1));
        QCOMPARE(errors.size(), 0);
    }
};

NORVANE_TEST(TstMeetingsListController)

class TstMeetingPeriod : public QObject
{
    Q_OBJECT

private slots:
    void labels_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("from");
        // Left invalid for the week and month rows, whose end is worked out from the start.
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("label");
        // 31 Dec 2025 is a Wednesday, so its week runs from Monday 29 Dec to Sunday 4 Jan. Years
        // are written because the two ends differ in them.
        QTest::newRow("week across years")
            << "week" << QDate(2025, 12, 31) << QDate() << "This week · 29 Dec 2025 – 4 Jan 2026";
        QTest::newRow("week in one month")
            << "week" << QDate(2025, 3, 5) << QDate() << "This week · 3 – 9 Mar";
        // 1 Mar 2025 is a Saturday, so the week starts back in February and both months are named.
        QTest::newRow("week over two months")
            << "week" << QDate(2025, 3, 1) << QDate() << "This week · 24 Feb – 2 Mar";
        QTest::newRow("month") << "month" << QDate(2025, 3, 1) << QDate() << "Mar 2025";
        // A range whose two ends are equal reads as one date.
        QTest::newRow("one day") << "range" << QDate(2025, 3, 5) << QDate(2025, 3, 5)
                                 << "5 Mar 2025";
        QTest::newRow("range in a month")
            << "range" << QDate(2025, 3, 3) << QDate(2025, 3, 9) << "3 – 9 Mar 2025";
        QTest::newRow("range over months")
            << "range" << QDate(2025, 2, 28) << QDate(2025, 3, 6) << "28 Feb – 6 Mar 2025";
    }
    void labels()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, label);
        // The kind picks the factory; a month needs just the year and month of the start date.
        const CrmMeetingPeriod p = kind == "week" ? CrmMeetingPeriod::thisWeek(from)
                                   : kind == "month"
                                       ? CrmMeetingPeriod::month(from.year(), from.month())
                                       : CrmMeetingPeriod::range(from, to);
        QCOMPARE(p.label(), label);
    }

    void monthsAndWeeks()
    {
        const CrmMeetingPeriod december = CrmMeetingPeriod::month(2025, 12);
        QCOMPARE(december.fromParam(), QStringLiteral("2025-12-01"));
        QCOMPARE(december.toParam(), QStringLiteral("2025-12-31"));
        // February of a leap year ends on the 29th.
        QCOMPARE(CrmMeetingPeriod::month(2024, 2).toParam(), QStringLiteral("2024-02-29"));
        // Seen from January 2026, last month lies in the year before, so the year has to step back
        // too.
        QVERIFY(december.isLastMonth(QDate(2026, 1, 15)));
        QVERIFY(!december.isThisMonth(QDate(2026, 1, 15)));
        QVERIFY(december.isThisMonth(QDate(2025, 12, 31)));
        // 8 Mar 2026 is a Sunday. Weeks start on Monday, so it closes the week begun on 2 March
        // and doesn't open a new one.
        const CrmMeetingPeriod sunday = CrmMeetingPeriod::thisWeek(QDate(2026, 3, 8));
        QCOMPARE(sunday.from(), QDate(2026, 3, 2));
        QCOMPARE(sunday.to(), QDate(2026, 3, 8));
        QVERIFY(sunday == CrmMeetingPeriod::thisWeek(QDate(2026, 3, 4)));
        // The same two dates, but not equal: a period also keeps what kind it is, which is what
        // lets the label say "This week".
        QVERIFY(!(sunday == CrmMeetingPeriod::range(QDate(2026, 3, 2), QDate(2026, 3, 8))));
    }
};

NORVANE_TEST(TstMeetingPeriod)

#include "tst_meetings_list_controller.moc"
