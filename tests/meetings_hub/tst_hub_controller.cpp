/*
 * Drives the hub's dashboard controller, the paged party list loader and the party timeline
 * controller against a scripted backend, checking both the state they expose and the requests they
 * send. Each test class builds a new FakeBackend in init, starts a session on it, and in cleanup
 * lets held replies out before it ends the session and drops the backend. Tests script the answers
 * first and build the object second, since a load can start at construction or from onInit. Where
 * order matters, a request is held, another action is started while it is out, and release lets
 * the first answer come late. Request counts and query items then tell which loads were made.
 */
#include "support/crm_service_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "tst_hub_support.h"

#include "core/async.h"
#include "features/meetings_hub/models/hub_controller.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/models/party_timeline_controller.h"
#include "features/meetings_hub/widgets/party_list_body.h"
#include "features/meetings_hub/widgets/party_rows.h"

#include <QPushButton>
#include <QTimer>

using namespace crm_test;
using namespace hub_test;
using norvane::test::waitUntil;

// Takes the test's controllers out of the shared tag registry when the guard leaves scope. QVERIFY
// and QCOMPARE return from the test function on failure, so the remove calls at the end of a test
// may not be reached; a controller left under its tag could then be found by a refreshOpen of a
// later test. On the normal path the guard runs after those calls, so remove meets the same tags a
// second time.
hub_test::TagGuard::~TagGuard()
{
    for (const QString &t : tags)
        CrmPartyTimelineController::remove(t);
}

// Qt Test runs the private slots as separate tests on one object, with init and cleanup around
// each, so an answer scripted in one test is gone in the next.
class TstHubController : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Scripts the answers a hub controller may ask for besides the dashboard. The tests that load
    // the dashboard script it themselves, before onInit.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        // The counts are split by party type. never_met is 2 + 1, so neverMetCount() is 3 in the
        // gap bucket test; no_followup has no associate entry, which counts as zero and leaves 4.
        m_backend->on("GET", kGaps, FakeBackend::json(200, QJsonObject{{"never_met", QJsonObject{{"client", 2}, {"associate", 1}}},
                                                                         {"no_followup", QJsonObject{{"client", 4}}}}));
        m_backend->on("GET", kEmployees, FakeBackend::json(200, QJsonObject{{"can_filter", true}, {"whole_org", true}, {"employees", QJsonArray{}}}));
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({directoryRow(1, "Asha")})));
    }

    // The session was started on a reference to the backend, so the backend is destroyed last.
    // Releasing first leaves no request waiting on a hold when the session ends.
    void cleanup()
    {
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // Twenty parties, fifteen unread: the first twelve unread, overdue then today then upcoming,
    // each party once, go to the reader; the dashboard is read again and priority first turns on.
    void readMoodsSendsTheFirstTwelveUnreadOnce()
    {
        QJsonArray overdue, today, upcoming;
        // Clients 1 to 3 have a mood already; 4 to 8 carry null, which is what makes a party
        // unread.
        for (int i = 1; i <= 8; ++i)
            overdue.append(party("client", i, QStringLiteral("Overdue %1").arg(i), i <= 3 ? QJsonValue("COLD") : QJsonValue::Null));
        // Client 2 is due today as well: it counts once.
        today.append(party("client", 2, "Overdue 2", "COLD"));
        // Associates 9 and 10 have been read, which leaves 11 to 14.
        for (int i = 9; i <= 14; ++i)
            today.append(party("associate", i, QStringLiteral("Today %1").arg(i), i <= 10 ? QJsonValue("NEUTRAL") : QJsonValue::Null));
        // party gets no mood here, so these six are unread too. 5 + 4 + 6 makes the fifteen, and
        // the limit of twelve leaves room for three of the six.
        for (int i = 15; i <= 20; ++i)
            upcoming.append(party("client", i, QStringLiteral("Up %1").arg(i)));
        m_backend->on("GET", kDashboard, FakeBackend::json(200, dashboard(overdue, today, upcoming)));
        m_backend->on("POST", kMoods, FakeBackend::json(200, QJsonObject{{"moods", QJsonArray{1, 2}}}));
        CrmMeetingsHubController c;
        c.onInit();
        QVERIFY(waitUntil([&] { return !c.loading(); }));
        // Counted once the first load has ended, so the rise by one checked below belongs to
        // readMoods.
        const int loadsBefore = int(m_backend->requests("GET", kDashboard).size());
        const std::optional<QString> message = await(c.readMoods());
        // An empty optional means success; a text is a message to show, as in the next test.
        QVERIFY(!message);
        const auto sent = m_backend->requests("POST", kMoods);
        QCOMPARE(sent.size(), 1);
        const QJsonArray parties = sent.first().json().toObject().value("parties").toArray();
        QCOMPARE(parties.size(), 12);
        QStringList keys;
        for (const QJsonValue &p : parties)
            keys << p.toObject().value("type").toString() + QString::number(p.toObject().value("id").toInt());
        // The expected order is client4 to client8, associate11 to associate14, then client15 to
        // client17: 5 + 4 + 3 = 12.
        QStringList expected;
        for (int i = 4; i <= 8; ++i)
            expected << QStringLiteral("client%1").arg(i);
        for (int i = 11; i <= 14; ++i)
            expected << QStringLiteral("associate%1").arg(i);
        for (int i = 15; i <= 17; ++i)
            expected << QStringLiteral("client%1").arg(i);
        QCOMPARE(keys, expected);
        QCOMPARE(int(m_backend->requests("GET", kDashboard).size()), loadsBefore + 1);
        QVERIFY(c.priorityFirst());
        QVERIFY(!c.readingMoods());
    }

    // With empty lists the answer is a message and no POST goes out. value_or turns a missing
    // message into an empty text, so the comparison fails cleanly instead of reading an empty
    // optional.
    void readMoodsWithNothingToRead()
    {
        m_backend->on("GET", kDashboard, FakeBackend::json(200, dashboard({})));
        CrmMeetingsHubController c;
        c.onInit();
        QVERIFY(waitUntil([&] { return !c.loading(); }));
        QCOMPARE(await(c.readMoods()).value_or(QString()), QStringLiteral("No clients or associates to read."));
        QVERIFY(m_backend->requests("POST", kMoods).isEmpty());
    }

    // A follow-up saved while the dashboard loads: the refresh it asks for is not dropped; the
    // next load shows the party out of Overdue.
    void refreshDuringALoadLoadsOnceMore()
    {
        // The answers are served in order: client 42 in Overdue first, then in Upcoming. The lists
        // at the end therefore tell which of the two loads was shown last.
        m_backend->onSequence("GET", kDashboard,
                              {FakeBackend::json(200, dashboard({party("client", 42, "Asha Rao")})),
                               FakeBackend::json(200, dashboard({}, {}, {party("client", 42, "Asha Rao")}))});
        // The hold has to be in place before onInit, or the first answer could arrive before the
        // refresh is asked for.
        m_backend->hold("GET", kDashboard);
        CrmMeetingsHubController c;
        c.onInit();
        QVERIFY(m_backend->waitForHeld("GET", kDashboard, 1));
        // The save's refresh arrives while the first load is still out.
        bool refreshed = false;
        // A coroutine lambda reads its captures through the lambda object, so it has to be a named
        // local that outlives the coroutine. A temporary would be gone at the first suspension.
        auto refresh = [&]() -> QCoro::Task<> {
            co_await c.refreshAll();
            refreshed = true;
        };
        // A QCoro task starts at once, so refreshAll has been asked by the next line, while the
        // first load is still held.
        auto running = refresh();
        QVERIFY(c.loading());
        // This one call is enough for both loads: the follow-up load goes through without a
        // release of its own.
        m_backend->release("GET", kDashboard);
        QVERIFY(waitUntil([&] { return refreshed; }));
        // One load was out and one more was made for the refresh. A count of one would mean that
        // the refresh had been satisfied with the older answer.
        QCOMPARE(m_backend->requests("GET", kDashboard).size(), 2);
        QVERIFY(c.overdue().isEmpty());
        QCOMPARE(c.upcoming().size(), 1);
        QVERIFY(!c.loading());
    }

    // A forced load (another employee) wins; the earlier answer and its failure are dropped.
    void employeeChangeDropsTheOlderAnswer()
    {
        // The query decides the answer: with an employee it is a list with client 7, without one
        // it is a 500. Whichever answer the controller takes can be told from its lists and
        // errors.
        m_backend->onHandler("GET", kDashboard, [](const RecordedRequest &r) {
            if (r.query.hasQueryItem("employee"))
                return FakeBackend::json(200, dashboard({party("client", 7, "Seven")}));
            return FakeBackend::json(500, QJsonObject{{"detail", "old failed"}});
        });
        // Holds just the request without an employee, so the newer one can overtake it.
        m_backend->hold("GET", kDashboard, [](const RecordedRequest &r) { return !r.query.hasQueryItem("employee"); });
        CrmMeetingsHubController c;
        QStringList errors;
        connect(&c, &CrmMeetingsHubController::errorRaised, this, [&](const QString &t) { errors << t; });
        c.onInit();
        QVERIFY(m_backend->waitForHeld("GET", kDashboard, 1));
        // Starts a second load while the first is held. loading() has to drop once the newer
        // answer is in, even though the older request is still out.
        c.setEmployee(5);
        QVERIFY(waitUntil([&] { return !c.loading(); }));
        QCOMPARE(c.overdue().size(), 1);
        m_backend->release("GET", kDashboard);
        QVERIFY(m_backend->waitForReplies("GET", kDashboard, 2));
        // A dropped answer gives no signal to wait for, so the late 500 gets 50 ms to reach the
        // controller and do harm if it could.
        QTest::qWait(50);
        QCOMPARE(c.overdue().size(), 1);
        QVERIFY(errors.isEmpty());
        // The gap counts follow the chosen employee along with the dashboard.
        QCOMPARE(m_backend->requests("GET", kGaps).last().query.queryItemValue("employee"), QStringLiteral("5"));
    }

    // filtered works on the rows it is handed, so the test needs neither onInit nor an answer from
    // the backend.
    void filteredListsSearchAndMoodOrder()
    {
        CrmMeetingsHubController c;
        // The last row has neither a name nor a mood. It has to survive the sort and come out with
        // an empty name.
        const QList<QJsonObject> rows{party("client", 1, "Asha Rao"), party("client", 2, "Ravi", "NEUTRAL"),
                                      party("client", 3, "rao traders", "UNHAPPY"), party("client", 4, "Nobody"),
                                      QJsonObject{{"party_type", "client"}, {"party_id", 5}}};
        // The search is trimmed and ignores case, so it finds both "Asha Rao" and "rao traders".
        // With priority first off, the rows keep the order they came in.
        c.setSearchText("  RAO ");
        auto names = [](const QList<QJsonObject> &l) {
            QStringList out;
            for (const QJsonObject &o : l)
                out << o.value("party_name").toString();
            return out;
        };
        QCOMPARE(names(c.filtered(rows)), (QStringList{"Asha Rao", "rao traders"}));
        c.setSearchText({});
        c.setPriorityFirst(true);
        // UNHAPPY goes before NEUTRAL, and rows without a mood go last. Among those the incoming
        // order is kept (Asha Rao, Nobody, the nameless row), so the sort must be stable.
        QCOMPARE(names(c.filtered(rows)), (QStringList{"rao traders", "Ravi", "Asha Rao", "Nobody", ""}));
    }

    // Moving between the two gap buckets changes the gap of one loader instead of building
    // another.
    void gapBucketsShareOneLoader()
    {
        m_backend->on("GET", kDashboard, FakeBackend::json(200, dashboard({})));
        CrmMeetingsHubController c;
        c.onInit();
        c.setActiveBucket("NEVER_MET");
        CrmPartyListLoader *loader = c.gapLoader();
        QVERIFY(loader);
        QCOMPARE(loader->gap().value_or(QString()), QStringLiteral("never_met"));
        // A due bucket clears the active gap but must leave the loader alive: the pointer taken
        // above is compared and used again after the next switch.
        c.setActiveBucket("TODAY");
        QVERIFY(!c.activeGap());
        c.setActiveBucket("NO_FOLLOWUP");
        QCOMPARE(c.gapLoader(), loader);
        QCOMPARE(loader->gap().value_or(QString()), QStringLiteral("no_followup"));
        QVERIFY(waitUntil([&] { return !loader->loading(); }));
        // Two first pages were asked for (they may reach the server in either order).
        const auto sent = m_backend->requests("GET", kDirectory);
        QCOMPARE(sent.size(), 2);
        QStringList gaps;
        for (const auto &r : sent) {
            gaps << r.query.queryItemValue("gap");
            QCOMPARE(r.query.queryItemValue("team"), QStringLiteral("1"));
        }
        gaps.sort();
        QCOMPARE(gaps, (QStringList{"never_met", "no_followup"}));
        // The counts have a request of their own, apart from the directory's, so they are waited
        // for before the optionals are read.
        QVERIFY(waitUntil([&] { return c.neverMetCount().has_value(); }));
        QCOMPARE(*c.neverMetCount(), 3);
        QCOMPARE(*c.noFollowupCount(), 4);
        c.onClose();
    }
};

NORVANE_TEST(TstHubController)

class TstPartyListLoader : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // No directory answer is scripted here. The loader asks for its first page when it is built,
    // so a test has to set the answer, and any hold, before that.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // Three quick keystrokes: one request, for the full text, 350 ms after the last.
    void burstOfTypingSendsOneRequest()
    {
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({directoryRow(1, "Asha")})));
        CrmPartyListLoader loader;
        QVERIFY(waitUntil([&] { return !loader.loading(); }));
        // Forgets the first page's request, so that the counts below cover just the typing.
        m_backend->clear();
        // The timer is reached by its object name, so it has to stay a child of the loader under
        // that name.
        auto *timer = loader.findChild<QTimer *>("partySearchDebounce");
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 350);
        QElapsedTimer clock;
        // Each keystroke starts the wait again (checked on the timer, so a slow machine cannot
        // let it run out between them).
        loader.onSearchChanged("A");
        QVERIFY(timer->isActive());
        loader.onSearchChanged("As");
        QVERIFY(timer->isActive() && timer->remainingTime() > 300);
        clock.start();
        loader.onSearchChanged(" Ash ");
        QVERIFY(timer->isActive() && timer->remainingTime() > 300);
        QVERIFY(m_backend->requests("GET", kDirectory).isEmpty());
        QVERIFY(m_backend->waitForRequests("GET", kDirectory, 1));
        // The limit is a little under the interval of 350 because a Qt timer may fire slightly
        // early.
        QVERIFY(clock.elapsed() >= 340);
        // Longer than one more whole interval, so a second request left over from the earlier
        // keystrokes would show up in the count.
        QTest::qWait(400);
        const auto sent = m_backend->requests("GET", kDirectory);
        QCOMPARE(sent.size(), 1);
        // The typed " Ash " is trimmed before it is sent. The search asks for page 1, and the type
        // stays at its default, client.
        QCOMPARE(sent.first().query.queryItemValue("search"), QStringLiteral("Ash"));
        QCOMPARE(sent.first().query.queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(sent.first().query.queryItemValue("type"), QStringLiteral("client"));
    }

    // The same product codes in another order send nothing; a changed set reloads.
    void productsInAnotherOrderAreUnchanged()
    {
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        CrmPartyListLoader loader;
        QVERIFY(waitUntil([&] { return !loader.loading(); }));
        loader.setProducts({"A", "B"});
        // Two replies in all: the first page asked for at construction, then the reload for the
        // products.
        QVERIFY(m_backend->waitForReplies("GET", kDirectory, 2));
        // The codes travel as one value joined by a comma. Full decoding keeps the comparison
        // independent of whether the comma was percent-encoded.
        QCOMPARE(m_backend->requests("GET", kDirectory).last().query.queryItemValue("product", QUrl::FullyDecoded),
                 QStringLiteral("A,B"));
        loader.setProducts({"B", "A"});
        // A wrongly sent request would be pending now or turn up within the 50 ms, so the count
        // staying at 2 is the proof.
        QCOMPARE(m_backend->pendingReplies("GET", kDirectory), 0);
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("GET", kDirectory).size(), 2);
        loader.setProducts({"A"});
        QVERIFY(m_backend->waitForRequests("GET", kDirectory, 3));
    }

    // A failed next page keeps the rows and shows the retry; pulling again loads page 1.
    void failedNextPageWaitsForItsRetry()
    {
        // Page 2 fails whenever it is asked for, so the first pull and the retry both meet the
        // failure. Other pages give two rows and say that more may come; Ravi's can_work is for
        // the canWorkOn checks further down.
        m_backend->onHandler("GET", kDirectory, [](const RecordedRequest &r) {
            if (r.query.queryItemValue("page") == "2")
                return FakeBackend::json(500, QJsonObject{{"detail", "boom"}});
            return FakeBackend::json(200, directoryPage({directoryRow(1, "Asha"), directoryRow(2, "Ravi", {{"can_work", false}})}, true));
        });
        CrmPartyListLoader loader;
        QVERIFY(waitUntil([&] { return !loader.loading(); }));
        QVERIFY(loader.hasMore());
        await(loader.loadMore());
        QVERIFY(loader.loadMoreFailed());
        QCOMPARE(loader.rows().size(), 2);
        // The body is built after the failure, so it has to take the rows and the footer from the
        // loader's present state and cannot rely on a signal.
        CrmPartyListBody body(&loader);
        QCOMPARE(body.rowCount(), 2);
        QCOMPARE(body.footerText(), QStringLiteral("Could not load more. Try again"));
        // The footer is the list's item after the last row, scrolled with the rows, and the
        // 24 px space closes the list.
        PartyRowsModel *model = body.view()->rows();
        // The body counts parties, the model counts list items: two parties, the footer and the
        // closing space make 4.
        QCOMPARE(model->rowCount(), 4);
        QVERIFY(model->item(2).footer);
        QCOMPARE(model->item(3).spacer, 24);
        auto *retry = body.findChild<QPushButton *>("partyRetryMore");
        QVERIFY(retry);
        QVERIFY(body.view()->viewport()->isAncestorOf(retry));
        QCOMPARE(body.view()->indexWidget(model->index(2)), retry->parentWidget());
        // Not allowed again until the retry.
        await(loader.loadMore());
        // Page 1 and the failed page 2; the second loadMore sent nothing.
        QCOMPARE(m_backend->requests("GET", kDirectory).size(), 2);
        // The footer's button retries the next page.
        retry->click();
        QVERIFY(waitUntil([&] { return m_backend->requests("GET", kDirectory).size() == 3; }));
        QCOMPARE(m_backend->requests("GET", kDirectory).last().query.queryItemValue("page"), QStringLiteral("2"));
        // The button is looked up by name again, since the footer may have been rebuilt while the
        // page was loading and the old pointer may be gone.
        QVERIFY(waitUntil([&] { return loader.loadMoreFailed() && body.findChild<QPushButton *>("partyRetryMore"); }));
        QVERIFY(!loader.canWorkOn(2));
        QVERIFY(loader.canWorkOn(1));
        // An id that is not among the rows counts as workable; it takes a row with can_work false
        // to say no.
        QVERIFY(loader.canWorkOn(99));
        await(loader.reload());
        QVERIFY(!loader.loadMoreFailed());
        // Page 1 again says more may come: the footer item spins.
        QVERIFY(body.footerSpins());
        QVERIFY(body.footerText().isEmpty());
    }

    // The client answer is held until the associate answer is on show, then let out late. Id 9
    // marks the associate's rows and id 1 the client's, so the first row tells which answer won.
    void stalerAnswerIsDropped()
    {
        m_backend->onHandler("GET", kDirectory, [](const RecordedRequest &r) {
            return FakeBackend::json(200, directoryPage({directoryRow(r.query.queryItemValue("type") == "associate" ? 9 : 1, "x")}));
        });
        m_backend->hold("GET", kDirectory, [](const RecordedRequest &r) { return r.query.queryItemValue("type") == "client"; });
        CrmPartyListLoader loader;
        QVERIFY(m_backend->waitForHeld("GET", kDirectory, 1));
        loader.setType("associate");
        QVERIFY(waitUntil([&] { return !loader.loading(); }));
        m_backend->release("GET", kDirectory);
        QVERIFY(m_backend->waitForReplies("GET", kDirectory, 2));
        // Gives the late answer time to be handled before the rows are checked.
        QTest::qWait(30);
        QCOMPARE(loader.rows().first().value("id").toInt(), 9);
    }

    // The texts are read straight after the setters, without waiting for an answer or for the
    // search delay, so emptyText has to follow the present options and not the last finished load.
    // A search outranks the products in the last check, and it is shown trimmed.
    void emptyTexts()
    {
        m_backend->on("GET", kDirectory, FakeBackend::json(200, directoryPage({})));
        CrmPartyListOptions o;
        o.gap = QStringLiteral("never_met");
        CrmPartyListLoader loader(o);
        QCOMPARE(loader.emptyText().title, QStringLiteral("Every client has been met"));
        loader.setGap(std::nullopt);
        loader.setProducts({"PMS"});
        QCOMPARE(loader.emptyText().title, QStringLiteral("No clients for this product"));
        loader.setProducts({"PMS", "SIP"});
        QCOMPARE(loader.emptyText().title, QStringLiteral("No clients for these products"));
        loader.onSearchChanged(" zed ");
        QCOMPARE(loader.emptyText().title, QStringLiteral("No clients match \"zed\""));
        loader.dispose();
    }
};

NORVANE_TEST(TstPartyListLoader)

class TstTimelineController : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // The pattern gives an empty timeline to whatever party is asked for. A test that wants
    // another answer scripts the exact path afterwards, and that one wins.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
        m_backend->onRegex("GET", QRegularExpression("^/api/crm/parties/.*/timeline/$"), FakeBackend::json(200, QJsonArray{}));
        // Four meetings in four different statuses; two of them make up upcoming() in the tag
        // test.
        m_backend->on("GET", kMeetings,
                      FakeBackend::json(200, QJsonArray{meeting(1, "SCHEDULED"), meeting(2, "COMPLETED"),
                                                        meeting(3, "IN_PROGRESS"), meeting(4, "CANCELLED")}));
    }

    void cleanup()
    {
        m_backend->releaseAll();
        endSession();
        m_backend.reset();
    }

    // Views of one party each own a controller under a tag of their own; refreshOpen of client 7
    // leaves associate 7 and client 8 alone; removing one view keeps the other.
    void tagsAreOwnAndRefreshIsByParty()
    {
        // The same base text must give two different tags, or the second view would take the first
        // one's place in the registry.
        const QString a = CrmPartyTimelineController::uniqueTag("client_7");
        const QString b = CrmPartyTimelineController::uniqueTag("client_7");
        QVERIFY(a != b);
        TagGuard guard;
        auto c1 = std::make_shared<CrmPartyTimelineController>(7, "Seven", "client");
        auto c2 = std::make_shared<CrmPartyTimelineController>(7, "Seven", "client");
        auto other = std::make_shared<CrmPartyTimelineController>(7, "Seven BA", "associate");
        // put starts the controller's first load. The tests further down that skip put see just
        // the request of their own fetchAll.
        CrmPartyTimelineController::put(a, c1);
        CrmPartyTimelineController::put(b, c2);
        const QString o = CrmPartyTimelineController::uniqueTag("associate_7");
        guard.tags = {a, b, o};
        CrmPartyTimelineController::put(o, other);
        QVERIFY(waitUntil([&] { return !c1->loading() && !c2->loading() && !other->loading(); }));
        QCOMPARE(c1->upcoming().size(), 2);
        m_backend->clear();
        await(CrmPartyTimelineController::refreshOpen(QStringLiteral("client"), 7));
        // One request for each of the two views of client 7. The associate has the same id, so the
        // type has to be compared as well.
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/7/timeline/").size(), 2);
        QVERIFY(m_backend->requests("GET", "/api/crm/parties/associate/7/timeline/").isEmpty());
        CrmPartyTimelineController::remove(a);
        QCOMPARE(CrmPartyTimelineController::find(b), c2);
        m_backend->clear();
        // Without a party the refresh goes to the controllers still registered. Client 7 has one
        // view left after the removal, hence one request.
        await(CrmPartyTimelineController::refreshOpen());
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/7/timeline/").size(), 1);
        CrmPartyTimelineController::remove(b);
        CrmPartyTimelineController::remove(o);
    }

    // A refresh asked while the timeline loads gets one more load.
    void refreshDuringALoadIsNotLost()
    {
        m_backend->hold("GET", "/api/crm/parties/client/5/timeline/");
        auto c = std::make_shared<CrmPartyTimelineController>(5, "Five", "client");
        const QString tag = CrmPartyTimelineController::uniqueTag("client_5");
        TagGuard guard{{tag}};
        CrmPartyTimelineController::put(tag, c);
        QVERIFY(m_backend->waitForHeld("GET", "/api/crm/parties/client/5/timeline/", 1));
        bool done = false;
        // Named for the same reason as in the dashboard test: the lambda has to outlive the
        // coroutine that reads its captures.
        auto again = [&]() -> QCoro::Task<> {
            co_await c->fetchAll();
            done = true;
        };
        auto running = again();
        m_backend->release("GET", "/api/crm/parties/client/5/timeline/");
        QVERIFY(waitUntil([&] { return done; }));
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/5/timeline/").size(), 2);
        QVERIFY(!c->loading());
        CrmPartyTimelineController::remove(tag);
    }

    // The timeline loads but the meetings fail: nothing changes and the meetings' failure shows.
    void eitherFailureKeepsBothLists()
    {
        // The detail starts with "Exception: ", a prefix that must be cut off before the message
        // is raised.
        m_backend->on("GET", kMeetings, FakeBackend::json(400, QJsonObject{{"detail", "Exception: meetings down"}}));
        auto c = std::make_shared<CrmPartyTimelineController>(6, "Six", "client");
        QStringList errors;
        connect(c.get(), &CrmPartyTimelineController::errorRaised, this, [&](const QString &t) { errors << t; });
        // The controller was not put in the registry, so this is its first load and there is no
        // tag to remove.
        await(c->fetchAll());
        QVERIFY(c->entries().isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.first().contains("Exception: "));
    }

    // Whichever list fails, the load fails with one message: the timeline's when both do.
    void failureToldIsTheTimelinesFirst_data()
    {
        // told is the exact message expected. The row where both fail fixes the choice, whichever
        // answer comes first.
        QTest::addColumn<bool>("timelineFails");
        QTest::addColumn<bool>("meetingsFail");
        QTest::addColumn<QString>("told");
        QTest::newRow("timeline") << true << false << "timeline down";
        QTest::newRow("meetings") << false << true << "meetings down";
        QTest::newRow("both") << true << true << "timeline down";
    }

    void failureToldIsTheTimelinesFirst()
    {
        QFETCH(bool, timelineFails);
        QFETCH(bool, meetingsFail);
        QFETCH(QString, told);
        if (timelineFails)
            m_backend->on("GET", "/api/crm/parties/client/6/timeline/",
                          FakeBackend::json(500, QJsonObject{{"detail", "timeline down"}}));
        if (meetingsFail)
            m_backend->on("GET", kMeetings,
                          FakeBackend::json(400, QJsonObject{{"detail", "meetings down"}}));
        auto c = std::make_shared<CrmPartyTimelineController>(6, "Six", "client");
        QStringList errors;
        connect(c.get(), &CrmPartyTimelineController::errorRaised, this,
                [&](const QString &t) { errors << t; });
        await(c->fetchAll());
        // Comparing the whole list checks number and text together: one load gives one message,
        // even when both requests fail.
        QCOMPARE(errors, QStringList{told});
        // Both requests go out in every row of the table, so a failing timeline does not keep the
        // meetings from being asked for.
        QCOMPARE(m_backend->requests("GET", "/api/crm/parties/client/6/timeline/").size(), 1);
        QCOMPARE(m_backend->requests("GET", kMeetings).size(), 1);
    }
};

NORVANE_TEST(TstTimelineController)

#include "tst_hub_controller.moc"
