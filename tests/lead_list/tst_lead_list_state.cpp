/*
 * Runs a LeadListState against a fake backend and checks the phases, rows, selection and requests
 * that come out of it. A test usually sets the backend's answers, builds a Screen, awaits load()
 * and compares lead ids; to look at the state between request and answer it holds the route,
 * detaches the task and releases the reply later. The cache, the WhatsApp alerts and the signed-in
 * session live outside the Screen, so a second Screen in the same test sees what the first one
 * left. Request counts run from the start of a test and include its earlier loads.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/lms_access.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "features/lead_list/models/lead_filter_proxy.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/leads/services/whatsapp_lead_alerts.h"
#include "core/async.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace lead_list_test;
using norvane::test::await;

namespace {

// Routes are matched by method and path alone. The query is looked at separately, as in
// firstLoadShowsNewLeadsAndFades, which finds the request under this path and then reads
// "month=ALL" from it.
const QString kLeads = QStringLiteral("/api/leads/");
const QString kLost = QStringLiteral("/api/leads/lost/");

// The server sends these in no useful order. Sorted by creation, newest first, they give 4, 2, 3,
// 1, and lost lead 5 drops out of leads(). The NEW filter that a screen starts with leaves 2 and
// 1. Many expected lists below rest on these ids and dates, so a change here changes them too.
QJsonArray openAnswer()
{
    // Lead 2 is the one flagged as new, in campaign 5 and assigned to "meena", while lead 1
    // belongs to "ravi". The flashing test and the campaign test depend on just that split.
    return {leadJson(1, "NEW", "2025-03-01T10:00:00Z", {{"assigned_to", person("ravi")}}),
            leadJson(2, "NEW", "2025-03-03T10:00:00Z",
                     {{"is_new", true}, {"assigned_to", person("meena")}, {"campaign", 5}}),
            leadJson(3, "FOLLOW_UP", "2025-03-02T10:00:00Z"),
            leadJson(4, "CONVERTED", "2025-03-04T10:00:00Z"),
            leadJson(5, "LOST", "2025-03-04T10:00:00Z")};
}

// An unread WhatsApp lead alert for "ravi".
QJsonObject whatsAppAlert(qint64 id, qint64 leadId)
{
    // "id" is the alert and "object_id" the lead it points to. WhatsAppLeadAlerts::fresh() lists
    // them the other way round, lead first: alert 500 for lead 2 reads {2, 500}.
    return {{"id", id},
            {"object_id", leadId},
            {"type", "LEAD_ASSIGNED"},
            {"is_read", false},
            {"redirect_url", "/leads?source=whatsapp&owner=ravi"}};
}

// Lead 30 is a day newer than the newest open lead, so it heads the list whenever lost and open
// leads are shown together: 30, 2, 3, 1.
QJsonArray lostAnswer()
{
    return {leadJson(30, "LOST", "2025-03-05T10:00:00Z")};
}

// A screen and its state, the screen kept out of the way of the test's widgets.
struct Screen
{
    // Declared before the state because the constructor's initializers use widget.get(), and
    // members are initialized in the order they are declared.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    // Not owned here: the state goes down with the widget, so the pointer must not be used after
    // close().
    LeadListState *state;
    QSignalSpy fades;

    // The spy is attached before a test can call load(), so the very first fade is counted.
    explicit Screen(std::optional<qint64> openLeadId = {})
        : state(new LeadListState(widget.get(), openLeadId)),
          fades(state, &LeadListState::fadeIn)
    {}
    // Destroys the state as leaving the screen would, while the cache stays behind for the next
    // Screen.
    void close() { widget.reset(); }
};

} // namespace

// Loading, the per-user cache, lost leads and the lead to open.
class TstLeadListState : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Tests call this again after init() to change the user or role. It has to happen before the
    // load that should see the new session.
    void signIn(const QString &user, const QString &role)
    {
        lead_activity_test::signInLms(user, role);
    }
    // Replaces the earlier answer for the leads route, so calling it in the middle of a test
    // decides what the next load reads.
    void answerLeads(const QJsonArray &leads)
    {
        m_backend->on("GET", kLeads, FakeBackend::json(200, leads));
    }
    // Cast to int because QCOMPARE wants the same type on both sides and the counts are compared
    // with int literals.
    int sent(const QByteArray &method, const QString &path) const
    {
        return int(m_backend->requests(method, path).size());
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so rows share
    // neither answers nor request counts. The backend has to exist before the answers are set on
    // it.
    void init()
    {
        m_backend = lead_activity_test::freshLeadListBackend();
        signIn("ravi", "USER");
        answerLeads(openAnswer());
        m_backend->on("GET", kLost, FakeBackend::json(200, lostAnswer()));
        // One pattern answers for whichever lead is opened. Tests that count these requests ask
        // for the exact path of one lead.
        m_backend->onRegex("POST", QRegularExpression("/api/leads/\\d+/seen/"),
                           FakeBackend::empty(200));
    }
    void cleanup() { m_backend.reset(); }

    // The filter options follow a lead changed in place (gathered when next asked for).
    void filterOptionsFollowALeadChangedInPlace()
    {
        // options() is asked between the two patches on purpose. That makes the state gather the
        // list with NEWSPAPER in it, so the second patch must drop a list already built, not
        // merely one never asked for.
        Screen s;
        await(s.state->load());
        const QString fresh = QStringLiteral("NEWSPAPER");
        QVERIFY(!s.state->options().sources.contains(fresh));
        // leadById() hands out a copy; editing it changes nothing in the state until patchLead()
        // puts it back.
        Lead changed = *s.state->leadById(2);
        changed.source = fresh;
        s.state->patchLead(changed);
        QVERIFY(s.state->options().sources.contains(fresh));
        changed.source = QStringLiteral("WEBSITE");
        s.state->patchLead(changed);
        QVERIFY(!s.state->options().sources.contains(fresh));
    }

    void firstLoadShowsNewLeadsAndFades()
    {
        Screen s;
        // A new state reports Loading even before load() is called.
        QCOMPARE(s.state->phase(), LeadListState::Phase::Loading);
        await(s.state->load());
        QCOMPARE(s.state->phase(), LeadListState::Phase::Ready);
        // leads() holds all statuses but the lost one, while visible() is what the filter lets
        // through: converted lead 4 and follow-up lead 3 are in the first and not in the second.
        QCOMPARE(idsOf(s.state->leads()), (QList<qint64>{4, 2, 3, 1}));
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2, 1}));
        // Nobody picked a lead, so the first visible row is selected.
        QCOMPARE(s.state->selected()->id, 2);
        QCOMPARE(s.fades.size(), 1);
        QCOMPARE(m_backend->requests("GET", kLeads).first().query.query(), "month=ALL");
        // The lost leads are not asked for until a status filter needs them.
        QCOMPARE(sent("GET", kLost), 0);
    }

    void reopeningShowsTheCacheAtOnce()
    {
        Screen first;
        await(first.state->load());
        first.close();

        // A lead that the cache does not have, so that cached rows (2, 1) and served rows (9)
        // cannot be mistaken for each other.
        answerLeads({leadJson(9, "NEW", "2025-03-06T10:00:00Z")});
        // With the reply held, whatever the second screen shows can only come from the cache.
        m_backend->hold("GET", kLeads);
        Screen second;
        QSignalSpy phases(second.state, &LeadListState::phaseChanged);
        // Detached, not awaited: load() waits for the held reply, and awaiting it here would keep
        // the test from reaching release().
        detach(second.state->load());
        QVERIFY(m_backend->waitForHeld("GET", kLeads, 1));
        // The cached leads show before the server answers, with the fade.
        QCOMPARE(second.state->phase(), LeadListState::Phase::Ready);
        QCOMPARE(idsOf(second.state->visible()), (QList<qint64>{2, 1}));
        QCOMPARE(second.fades.size(), 1);
        m_backend->release("GET", kLeads);
        QTRY_COMPARE(idsOf(second.state->visible()), (QList<qint64>{9}));
        QCOMPARE(second.fades.size(), 1);
        // The single change is Loading to Ready from the cache. The server's answer swaps the rows
        // without another phase change or a second fade.
        QCOMPARE(phases.size(), 1);
    }

    void anotherRoleOrUserWaitsForTheServer_data()
    {
        // Each row changes one thing against the first session, which is "ravi" as USER: the role
        // or the user name. Either alone must be enough to keep the cached leads away.
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::newRow("role switch") << "ravi" << "TL";
        QTest::newRow("other user") << "meena" << "USER";
    }
    void anotherRoleOrUserWaitsForTheServer()
    {
        QFETCH(QString, user);
        QFETCH(QString, role);
        Screen first;
        await(first.state->load());
        first.close();

        signIn(user, role);
        m_backend->hold("GET", kLeads);
        Screen second;
        detach(second.state->load());
        QVERIFY(m_backend->waitForHeld("GET", kLeads, 1));
        QCOMPARE(second.state->phase(), LeadListState::Phase::Loading);
        // Checked while the reply is held: the new session must not see the former one's leads
        // even for a moment.
        QVERIFY(second.state->leads().isEmpty());
        m_backend->release("GET", kLeads);
        QTRY_COMPARE(second.state->phase(), LeadListState::Phase::Ready);
    }

    // Watches one cached record through a weak pointer, which shows whether the memory itself is
    // let go and not just that the cache looks empty. The screen is closed first, so its state no
    // longer holds the record.
    void signOutEmptiesTheCache()
    {
        Screen first;
        await(first.state->load());
        first.close();
        QVERIFY(!LeadListCache::leads().isEmpty());
        std::weak_ptr<const LeadRecord> kept;
        {
            // The inner block ends the life of this list before the clearing. Records held here
            // would keep the watched one alive and it would never expire.
            const LeadRecords cached = LeadListCache::recordsFor(LeadListCache::key());
            QVERIFY(!cached.empty());
            kept = cached.front();
        }
        ApiClient::runSessionClearers();
        QVERIFY(LeadListCache::leads().isEmpty());
        QVERIFY(LeadListCache::key().isEmpty());
        // Freed off the UI thread, and gone then.
        QTRY_VERIFY(kept.expired());
    }

    void failedFirstLoadOffersRetry()
    {
        // The body is an HTML page, yet the message expected below is the plain "Failed to load
        // leads": nothing of the page reaches the user.
        m_backend->on("GET", kLeads, FakeBackend::bytes(500, "<html>down</html>", "text/html"));
        Screen s;
        await(s.state->load());
        QCOMPARE(s.state->phase(), LeadListState::Phase::Failed);
        QCOMPARE(s.state->errorMessage(), QStringLiteral("Failed to load leads"));
        // Nothing had been loaded before, so this is a failed first load and there are no older
        // rows to keep on screen.
        QVERIFY(!s.state->failedReload());
        QVERIFY(s.state->leads().isEmpty());

        answerLeads(openAnswer());
        // Attached after the failure, so it counts the retry alone: Failed to Loading, then
        // Loading to Ready, which makes 2.
        QSignalSpy phases(s.state, &LeadListState::phaseChanged);
        s.state->retry();
        // Compared right after the call with no event loop turn between, so retry() has to switch
        // to Loading before it returns.
        QCOMPARE(s.state->phase(), LeadListState::Phase::Loading);
        QTRY_COMPARE(s.state->phase(), LeadListState::Phase::Ready);
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2, 1}));
        QCOMPARE(phases.size(), 2);
    }

    // A failed reload is a failure of a reload: the answered rows are kept, not current.
    // Retry reads the list again.
    void failedReloadIsAFailure()
    {
        Screen s;
        await(s.state->load());
        // The first load has already put rows in the list; from here the same route fails, so the
        // second load() is a reload that goes wrong.
        m_backend->on("GET", kLeads, FakeBackend::bytes(500, "{}"));
        await(s.state->load());
        QCOMPARE(s.state->phase(), LeadListState::Phase::Failed);
        QVERIFY(s.state->failedReload());
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2, 1}));
        QCOMPARE(s.state->errorMessage(), QStringLiteral("Failed to load leads"));
        answerLeads(openAnswer());
        s.state->retry();
        QTRY_COMPARE(s.state->phase(), LeadListState::Phase::Ready);
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2, 1}));
    }

    // A 200 answer that is not one list (cut short, a lead broken, another shape) fails the
    // load, first or again, whatever was read of it; Retry reads the list again.
    void answerThatIsNotAListFails_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("reload");
        // Compact output has no spaces, which the text replacement below relies on to find the id
        // of lead 3.
        const QByteArray whole = QJsonDocument(openAnswer()).toJson(QJsonDocument::Compact);
        QByteArray broken = whole;
        // The doubled comma sits in the third lead, so leads 1 and 2 can be read before the fault.
        // The load must still fail as a whole and not show those two.
        broken.replace("\"id\":3,", "\"id\":3,,");
        QTest::newRow("cut short") << whole.left(whole.size() - 40) << false;
        QTest::newRow("a lead broken") << broken << false;
        QTest::newRow("an object") << QByteArray(R"({"results":[]})") << false;
        // Drops just the closing bracket. All five leads are complete, and the missing end alone
        // has to fail the load.
        QTest::newRow("cut short, reloaded") << whole.chopped(1) << true;
        QTest::newRow("a lead broken, reloaded") << broken << true;
    }
    void answerThatIsNotAListFails()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, reload);
        // Guards the data itself: had the replacement above matched nothing, the body would still
        // be a good list and the row would test nothing.
        QVERIFY(!QJsonDocument::fromJson(body).isArray());
        Screen s;
        if (reload)
            await(s.state->load());
        m_backend->on("GET", kLeads, FakeBackend::bytes(200, body, "application/json"));
        await(s.state->load());
        QCOMPARE(s.state->phase(), LeadListState::Phase::Failed);
        // Another text than for a failing status code: the server did answer with 200, but not
        // with a list.
        QCOMPARE(s.state->errorMessage(), QStringLiteral("Unexpected response from the server."));
        answerLeads(openAnswer());
        s.state->retry();
        QTRY_COMPARE(s.state->phase(), LeadListState::Phase::Ready);
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2, 1}));
    }

    // The counterpart of the broken answers above: here the JSON is one good list, and just two of
    // its elements are not leads, an object with a text id and the bare number 42. They are left
    // out and counted, and the load succeeds.
    void malformedLeadIsSkippedAndCounted()
    {
        QJsonArray answer = openAnswer();
        answer.append(QJsonObject{{"id", "not a number"}, {"status", "NEW"}});
        answer.append(42);
        answerLeads(answer);
        Screen s;
        await(s.state->load());
        QCOMPARE(s.state->phase(), LeadListState::Phase::Ready);
        QCOMPARE(s.state->skippedCount(), 2);
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2, 1}));
    }

    void leadToOpen_data()
    {
        QTest::addColumn<qint64>("openId");
        QTest::addColumn<qint64>("selected");
        QTest::addColumn<bool>("detailOpen");
        QTest::addColumn<QStringList>("statuses");
        // Lead 3 is FOLLOW_UP and the starting NEW filter would hide it, so the filter moves to
        // the lead's own status.
        QTest::newRow("prospect picks its status") << qint64(3) << qint64(3) << true
                                                   << QStringList{"FOLLOW_UP"};
        // Lead 4 is selected and its detail opened although the NEW filter does not list it.
        QTest::newRow("converted keeps the filter") << qint64(4) << qint64(4) << true
                                                    << QStringList{"NEW"};
        // Id 77 is in no answer. The selection falls back to lead 2, the first visible row, and
        // the detail stays closed.
        QTest::newRow("missing selects the first row") << qint64(77) << qint64(2) << false
                                                       << QStringList{"NEW"};
    }
    void leadToOpen()
    {
        QFETCH(qint64, openId);
        QFETCH(qint64, selected);
        QFETCH(bool, detailOpen);
        QFETCH(QStringList, statuses);
        Screen s(openId);
        await(s.state->load());
        QCOMPARE(s.state->selected()->id, selected);
        QCOMPARE(s.state->mobileDetailOpen(), detailOpen);
        QCOMPARE(s.state->filter().status.statuses, statuses);
    }

    // Lead 1 is the second row, so finding it selected shows that the id passed in was honoured
    // and not the usual first row. At that moment the reply is still held, so the lead can only
    // have come from the cache.
    void leadToOpenFromTheCacheOpensAtOnce()
    {
        Screen first;
        await(first.state->load());
        first.close();
        m_backend->hold("GET", kLeads);
        Screen second(1);
        detach(second.state->load());
        QVERIFY(m_backend->waitForHeld("GET", kLeads, 1));
        QCOMPARE(second.state->selected()->id, 1);
        m_backend->release("GET", kLeads);
        QTRY_COMPARE(m_backend->replyCount("GET", kLeads), 1);
        QCOMPARE(second.state->selected()->id, 1);
    }

    void openingANewLeadTwiceSendsOneSeen()
    {
        Screen s;
        await(s.state->load());
        // A copy taken before opening, which goes on saying is_new. The second markOpened() gets
        // the same old copy, so the state itself must remember that lead 2 was opened.
        const Lead fresh = s.state->visible().first();
        QVERIFY(s.state->flashes(fresh));
        s.state->markOpened(fresh);
        s.state->markOpened(fresh);
        // The backend still describes lead 2 as new. Having been opened must win over that, so the
        // lead does not start to flash again.
        await(s.state->onLeadAdded(2));
        QVERIFY(!s.state->flashes(fresh));
        QVERIFY(m_backend->waitForReplies("POST", "/api/leads/2/seen/", 1));
        QCOMPARE(sent("POST", "/api/leads/2/seen/"), 1);
    }

    // Tearing the state down announces nothing from its rows: a listener would reach into a
    // half-destroyed state (its proxy's owner no longer reads as a LeadListState).
    void teardownAnnouncesNothing()
    {
        // Held by pointer so that the test chooses the moment of destruction, with the listeners
        // below already connected.
        auto s = std::make_unique<Screen>();
        await(s->state->load());
        QAbstractItemModel *rows = s->state->rows();
        int halfDestroyed = 0;
        // Once ~LeadListState has finished, the object is a plain QObject that is still deleting
        // its children, and qobject_cast to the derived type gives null. A signal heard then is
        // one sent from the half-destroyed state.
        const auto heard = [rows, &halfDestroyed] {
            if (!qobject_cast<LeadListState *>(rows->parent()))
                ++halfDestroyed;
        };
        QObject::connect(rows, &QAbstractItemModel::modelAboutToBeReset, heard);
        QObject::connect(rows, &QAbstractItemModel::modelReset, heard);
        QObject::connect(rows, &QAbstractItemModel::rowsRemoved, heard);
        QObject::connect(rows, &QAbstractItemModel::layoutChanged, heard);
        s.reset();
        QCOMPARE(halfDestroyed, 0);
    }

    // While impersonating, opening a new lead marks nothing seen on the server.
    void nothingIsMarkedSeenWhileImpersonating()
    {
        Impersonation::setActive(ImpersonationBadge{"Root", "Ravi", "root.admin"});
        Screen s;
        await(s.state->load());
        const Lead fresh = s.state->visible().first();
        s.state->markOpened(fresh);
        // The lead stops flashing on this screen all the same; just the message to the server is
        // held back.
        QVERIFY(!s.state->flashes(fresh));
        // A request that must not happen cannot be waited for, so a wrongly sent one is given 100
        // ms to turn up before the count.
        QTest::qWait(100);
        Impersonation::setActive(std::nullopt);
        QCOMPARE(sent("POST", "/api/leads/" + QString::number(fresh.id) + "/seen/"), 0);
    }

    void addingALeadWhileLoadingOpensItOnlyIfTheAnswerHasIt()
    {
        Screen s;
        // The route is held before load() starts, so the lead is reported as added while the load
        // is certainly still running.
        m_backend->hold("GET", kLeads);
        detach(s.state->load());
        QVERIFY(m_backend->waitForHeld("GET", kLeads, 1));
        bool returned = false;
        // Kept in a named variable because the coroutine reaches its captures through the lambda
        // object, which therefore has to outlive the running coroutine.
        auto added = [&]() -> QCoro::Task<> {
            co_await s.state->onLeadAdded(99);
            returned = true;
        };
        detach(added());
        QVERIFY(returned); // the running load is not joined
        m_backend->release("GET", kLeads);
        QTRY_COMPARE(s.state->phase(), LeadListState::Phase::Ready);
        // The answer has no lead 99, so the selection is the first visible row, as after a plain
        // load.
        QCOMPARE(s.state->selected()->id, 2);
        // One request in all: reporting the lead during the load does not start another.
        QCOMPARE(sent("GET", kLeads), 1);
    }

    void lostLeadsOnlyForAdministrators_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QList<qint64>>("all");
        // Converted lead 4 is in neither expected list, so an empty status filter still does not
        // mean every lead. The two roles differ by lead 30 alone.
        QTest::newRow("admin") << "ADMIN" << QList<qint64>{30, 2, 3, 1};
        QTest::newRow("user") << "USER" << QList<qint64>{2, 3, 1};
    }
    void lostLeadsOnlyForAdministrators()
    {
        QFETCH(QString, role);
        QFETCH(QList<qint64>, all);
        signIn("ravi", role);
        Screen s;
        await(s.state->load());
        // This spy and the next are attached after the first load, so they count what the change
        // of filter does and nothing earlier.
        QSignalSpy spinner(s.state, &LeadListState::lostLoadingChanged);
        QSignalSpy passes(s.state->rows(), &QAbstractItemModel::modelReset);
        // The list shows the lost leads on a later turn than the one that reset the rows.
        bool turned = false;
        // Has three outcomes: no value means the spinner never stopped, false that it stopped in
        // the same turn as the reset, true that it stopped in a later one.
        std::optional<bool> turnedWhenShown;
        // A zero timer fires when control is back in the event loop, so the flag is still false
        // for the rest of the turn that reset the rows.
        connect(s.state->rows(), &QAbstractItemModel::modelReset, s.state,
                [&] { QTimer::singleShot(0, s.state, [&] { turned = true; }); });
        connect(s.state, &LeadListState::lostLoadingChanged, s.state, [&](bool loading) {
            if (!loading)
                turnedWhenShown = turned;
        });
        await(s.state->selectStatusFilter(StatusFilter{}));
        QCOMPARE(idsOf(s.state->visible()), all);
        const bool admin = role == "ADMIN";
        // The rows are filtered once: the lost leads come in filtered by the new status (for a
        // user nothing changes: "All" is what is shown).
        QCOMPARE(passes.size(), admin ? 1 : 0);
        QCOMPARE(turnedWhenShown, admin ? std::optional<bool>(true) : std::nullopt);
        QCOMPARE(sent("GET", kLost), admin ? 1 : 0);
        // Two signals for an administrator, one when the spinner starts and one when it stops.
        // Other roles fetch nothing and so get none.
        QCOMPARE(spinner.size(), admin ? 2 : 0);
        // Once fetched they are not fetched again.
        await(s.state->selectStatusFilter(StatusFilter{{"LOST"}, {}}));
        QCOMPARE(sent("GET", kLost), admin ? 1 : 0);
    }

    // Lost leads that could not be read are a failed load, never "no lost leads"; Retry
    // reads them again.
    void lostFetchFailureIsAFailure()
    {
        // As an administrator, because other roles never ask for the lost leads. The open leads
        // load well here, so the failure comes from the lost route alone.
        signIn("ravi", "ADMIN");
        m_backend->on("GET", kLost, FakeBackend::bytes(500, "{}"));
        Screen s;
        await(s.state->load());
        await(s.state->selectStatusFilter(StatusFilter{{"LOST"}, {}}));
        QCOMPARE(s.state->phase(), LeadListState::Phase::Failed);
        QVERIFY(!s.state->errorMessage().isEmpty());
        // The spinner has to stop on failure too, or it would turn beside the error.
        QVERIFY(!s.state->lostLoading());
        m_backend->on("GET", kLost, FakeBackend::json(200, lostAnswer()));
        s.state->retry();
        // Retry reads the leads and the lost leads again; the list is ready once both are in.
        QTRY_COMPARE(s.state->phase(), LeadListState::Phase::Ready);
        // The LOST filter chosen before the failure is still in force after the retry, so lead 30
        // is the one row.
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{30}));
        QCOMPARE(sent("GET", kLost), 2);
    }

    // A reload keeps the records of the leads the server sent unchanged: the lead it changed
    // shows (and is selected) as sent, moved or gone as its new fields say.
    void aReloadShowsTheLeadTheServerChanged_data()
    {
        // Lead 5 is the one that changes. An empty "name" in a row means that the lead is expected
        // to be gone.
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QList<qint64>>("order");
        QTest::addColumn<QString>("name");
        // Lead n is created on day n of the month, so newest first runs from 12 down to 1.
        const QList<qint64> same{12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
        QTest::newRow("unchanged") << QJsonObject{} << same << "Lead 5";
        QTest::newRow("renamed") << QJsonObject{{"name", "Asha Rao"}} << same << "Asha Rao";
        // The new date, 20 March, is later than that of lead 12, so lead 5 moves from the eighth
        // place to the first.
        QTest::newRow("created later")
            << QJsonObject{{"created_at", "2025-03-20T10:00:00Z"}}
            << QList<qint64>{5, 12, 11, 10, 9, 8, 7, 6, 4, 3, 2, 1} << "Lead 5";
        // A WON lead leaves leadById() as well as the visible rows, so it is gone from the list
        // and not just filtered out.
        QTest::newRow("won") << QJsonObject{{"status", "WON"}}
                             << QList<qint64>{12, 11, 10, 9, 8, 7, 6, 4, 3, 2, 1} << "";
    }
    void aReloadShowsTheLeadTheServerChanged()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QList<qint64>, order);
        QFETCH(QString, name);
        const auto answer = [](const QJsonObject &changeOfFive) {
            QJsonArray leads;
            for (int id = 1; id <= 12; ++id) {
                // Pads the day to two digits, so id 5 becomes "05" and the text stays a valid ISO
                // date.
                const QString day =
                    QStringLiteral("2025-03-%1T10:00:00Z").arg(id, 2, 10, QLatin1Char('0'));
                leads.append(leadJson(id, "NEW", day, id == 5 ? changeOfFive : QJsonObject{}));
            }
            return leads;
        };
        answerLeads(answer({}));
        Screen s;
        await(s.state->load());
        // Lead 5 is not the first row, so it is opened by hand; the check on selected() can then
        // show whether the selection follows the new record.
        s.state->openLead(*s.state->leadById(5), false);
        answerLeads(answer(change));
        await(s.state->load());
        QCOMPARE(sent("GET", kLeads), 2);
        QCOMPARE(idsOf(s.state->visible()), order);
        const std::optional<Lead> five = s.state->leadById(5);
        QCOMPARE(five.has_value(), !name.isEmpty());
        if (five) {
            QCOMPARE(five->name, name);
            // Without a new date in the change, toString() falls back to the day that lead 5 had
            // from the start.
            QCOMPARE(five->createdAt, change.value("created_at").toString("2025-03-05T10:00:00Z"));
            QCOMPARE(s.state->selected()->name, name);
        }
        // The search reads the keys of the lead as sent.
        LeadFilter f = s.state->filter();
        // The other leads are called "Lead n", so "asha" finds a row just after the rename. Search
        // keys left over from the old record would find nothing there.
        f.search = QStringLiteral("asha");
        s.state->setFilter(f);
        QCOMPARE(idsOf(s.state->visible()),
                 name == u"Asha Rao" ? QList<qint64>{5} : QList<qint64>{});
    }

    void selectedLostLeadSurvivesAReload()
    {
        signIn("ravi", "ADMIN");
        Screen s;
        await(s.state->load());
        await(s.state->selectStatusFilter(StatusFilter{{"LOST"}, {}}));
        QCOMPARE(s.state->selected()->id, 30);
        // The server no longer has lead 30 as lost, and it is not among the open leads either. The
        // selection must survive although neither list holds the lead.
        m_backend->on("GET", kLost, FakeBackend::json(200, QJsonArray{}));
        // Lost leads already fetched are otherwise kept; marking them stale makes the next load()
        // read them again, which is the second request counted below.
        s.state->markLostStale();
        await(s.state->load());
        QCOMPARE(sent("GET", kLost), 2);
        QVERIFY(s.state->lostLeads().isEmpty());
        QCOMPARE(s.state->selected()->id, 30);
    }

    // A reload and a fetch of the lost leads at once: whichever answer comes first, the rows
    // end up with both answers.
    void reloadAndLostFetchTogetherKeepBoth_data()
    {
        QTest::addColumn<bool>("lostFirst");
        QTest::newRow("lost answer first") << true;
        QTest::newRow("open answer first") << false;
    }
    void reloadAndLostFetchTogetherKeepBoth()
    {
        QFETCH(bool, lostFirst);
        signIn("ravi", "ADMIN");
        Screen s;
        await(s.state->load());
        // Fetches the lost leads once beforehand, so both answers later replace something that is
        // already in the rows.
        await(s.state->selectStatusFilter(StatusFilter{}));
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{30, 2, 3, 1}));
        answerLeads({leadJson(7, "NEW", "2025-03-06T10:00:00Z"),
                     leadJson(1, "NEW", "2025-03-01T10:00:00Z")});
        // One lost lead is newer than the open ones and one older. The merged rows must come out
        // by date, 31, 7, 1, 32, which simply joining the two lists would not give.
        m_backend->on(
            "GET", kLost,
            FakeBackend::json(200, QJsonArray{leadJson(31, "LOST", "2025-03-07T10:00:00Z"),
                                              leadJson(32, "LOST", "2025-02-01T10:00:00Z")}));
        // Both routes are held so that both requests are under way before either is answered; the
        // test then decides the order.
        m_backend->hold("GET", kLeads);
        m_backend->hold("GET", kLost);
        // QCoro tasks start running when called, so both requests go out without an await. Keeping
        // the tasks in variables leaves them pending while the replies are held.
        QCoro::Task<> loading = s.state->load();
        QCoro::Task<> fetching = s.state->refreshLost();
        QVERIFY(m_backend->waitForHeld("GET", kLeads, 1));
        QVERIFY(m_backend->waitForHeld("GET", kLost, 1));
        const QString first = lostFirst ? kLost : kLeads;
        const QString second = lostFirst ? kLeads : kLost;
        m_backend->release("GET", first);
        // The second reply on this route, as the setup above already took one. Waiting for it
        // makes sure that the answers really arrive in the order the row names.
        QVERIFY(m_backend->waitForReplies("GET", first, 2));
        m_backend->release("GET", second);
        const QList<qint64> expected{31, 7, 1, 32};
        QTRY_COMPARE(idsOf(s.state->visible()), expected);
        QTRY_COMPARE(idsOf(s.state->lostLeads()), (QList<qint64>{31, 32}));
        // leads() stays free of lost leads even though the rows show both kinds.
        QCOMPARE(idsOf(s.state->leads()), (QList<qint64>{7, 1}));
    }

    void pickingUsersAndCampaigns_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("campaignKept");
        // Campaign 5 has lead 2 alone, which is assigned to "meena". Picking "ravi" leaves the
        // campaign without a lead, so an administrator's campaign is dropped and lead 1 shows. The
        // others keep both conditions, which no lead meets.
        QTest::newRow("admin loses a campaign without the users' leads") << "ADMIN" << false;
        QTest::newRow("others keep the campaign") << "USER" << true;
    }
    void pickingUsersAndCampaigns()
    {
        QFETCH(QString, role);
        QFETCH(bool, campaignKept);
        signIn("ravi", role);
        Screen s;
        await(s.state->load());
        s.state->setCampaignName(QStringLiteral("Spring"));
        s.state->onCampaignSelected(5);
        QCOMPARE(idsOf(s.state->visible()), (QList<qint64>{2}));
        s.state->onCampaignUsersChanged({QStringLiteral("ravi")});
        QCOMPARE(s.state->filter().campaignId.has_value(), campaignKept);
        // The name comes and goes with the campaign id, so no name is left without its campaign.
        QCOMPARE(s.state->campaignName().has_value(), campaignKept);
        QCOMPARE(idsOf(s.state->visible()), campaignKept ? QList<qint64>{} : QList<qint64>{1});
        // An empty list has no selection; the lead selected before must not linger.
        QCOMPARE(s.state->selected().has_value(), !campaignKept);
        // Choosing a campaign empties the picked users, except for an administrator.
        s.state->onCampaignSelected(std::nullopt);
        // The flag serves twice: the row that keeps the campaign is also the one that is not an
        // administrator, whose picked users are emptied here.
        QCOMPARE(s.state->filter().pickedUsers.isEmpty(), campaignKept);
    }

    void aNewWhatsAppLeadReloads()
    {
        Screen s;
        await(s.state->load());
        // Lead 61 is not in the loaded list. That is what makes the alert reload, where an alert
        // for a loaded lead just marks it.
        const QJsonObject alert = whatsAppAlert(500, 61);
        answerLeads({leadJson(61, "NEW", "2025-03-07T10:00:00Z")});
        await(WhatsAppLeadAlerts::update({alert}));
        QTRY_COMPARE(idsOf(s.state->visible()), (QList<qint64>{61}));
        QCOMPARE(sent("GET", kLeads), 2);
        // The alerts are not part of the Screen and would outlast it, so they are emptied by hand.
        await(WhatsAppLeadAlerts::update({}));
    }

    // Opening the screen asks the LMS notifications for WhatsApp alerts; the loaded lead they
    // name is marked, not reloaded.
    void startRefreshesWhatsAppAlerts()
    {
        m_backend->on("GET", "/api/crm/notifications/",
                      FakeBackend::json(200, QJsonArray{whatsAppAlert(500, 2)}));
        // Held so that the awaited start() shows that it does not wait for the notifications: the
        // list is Ready while their reply is still kept back.
        m_backend->hold("GET", "/api/crm/notifications/");
        Screen s;
        QSignalSpy marks(s.state, &LeadListState::whatsAppMarksChanged);
        await(s.state->start());
        QCOMPARE(s.state->phase(), LeadListState::Phase::Ready);
        QVERIFY(m_backend->waitForHeld("GET", "/api/crm/notifications/", 1));
        QCOMPARE(m_backend->requests("GET", "/api/crm/notifications/").first().query.toString(),
                 QStringLiteral("portal=LMS"));
        m_backend->release("GET", "/api/crm/notifications/");
        QTRY_COMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{2, 500}}));
        QCOMPARE(marks.size(), 1);
        // Lead 2 was already loaded, so its alert brings no second request for the leads.
        QCOMPARE(sent("GET", kLeads), 1);
        await(WhatsAppLeadAlerts::update({}));
    }

    // The lead to open marks its WhatsApp alert read once; other alerts stay.
    void openingAWhatsAppLeadMarksItRead()
    {
        m_backend->onRegex("POST", QRegularExpression("/api/crm/notifications/\\d+/read/"),
                           FakeBackend::empty(200));
        // The alerts are there before the screen is. Alert 500 belongs to lead 3, the one to open,
        // and 501 to lead 1, which is loaded but not opened.
        await(WhatsAppLeadAlerts::update({whatsAppAlert(500, 3), whatsAppAlert(501, 1)}));
        Screen s(3);
        await(s.state->load());
        QCOMPARE(s.state->selected()->id, 3);
        // The alert leaves the fresh ones without the test first waiting for the server's reply.
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{1, 501}}));
        QVERIFY(m_backend->waitForReplies("POST", "/api/crm/notifications/500/read/", 1));
        // The same state loads again with lead 3 still selected; its alert has been dealt with and
        // must not be sent a second time.
        await(s.state->load());
        QCOMPARE(sent("POST", "/api/crm/notifications/500/read/"), 1);
        QCOMPARE(sent("POST", "/api/crm/notifications/501/read/"), 0);
        await(WhatsAppLeadAlerts::update({}));
    }
};
NORVANE_TEST(TstLeadListState)

#include "tst_lead_list_state.moc"
