/*
 * Runs the shared notification store and the briefing store against a fake HTTP backend and checks
 * their state together with the requests that were sent. Both stores are singletons that outlive a
 * test, so init and cleanup clear them around each one. Time comes from m_now through injected
 * clocks, so a test ages a list by moving m_now instead of waiting. Tests of overlapping calls
 * hold a reply, start a task without awaiting it, act while it is out, then release the reply and
 * await the task.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/jwt_fixture.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"
#include "features/shell/services/ai_insight_store.h"
#include "features/shell/services/notification_store.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTimeZone>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

using norvane::test::await;

namespace {

const QString kList = QStringLiteral("/api/crm/notifications/");
const QString kMarkAll = QStringLiteral("/api/crm/notifications/mark-all-read/");
const QString kBriefing = QStringLiteral("/api/crm/notifications/briefing/");

// Passing an undefined type leaves the key out altogether, which is not the same as a JSON null.
// is_read is written just for read items, so an unread item carries no flag.
QJsonObject item(const QJsonValue &id, const QJsonValue &type, bool read = false,
                 const QString &priority = QStringLiteral("MEDIUM"))
{
    QJsonObject o{{"id", id}, {"title", "t"}, {"priority", priority}};
    if (!type.isUndefined())
        o.insert("type", type);
    if (read)
        o.insert("is_read", true);
    return o;
}

// Four items: two unread SALE (one HIGH), one read TASK, one unread without a type.
QJsonArray inbox()
{
    // Unread are 1, 3 and 4. Item 4 has no type and is counted under the key OTHER.
    return QJsonArray{item(1, "SHARE_SALE_APPROVED", false, "HIGH"), item(2, "TASK_DUE_SOON", true),
                      item(3, "SHARE_SALE_APPROVED"), item(4, QJsonValue::Undefined)};
}

QList<qint64> idsOf(const QList<QJsonObject> &items)
{
    QList<qint64> ids;
    // toInteger() gives 0 for an id that is not an integer, so a text id such as "x5" would appear
    // here as 0.
    for (const QJsonObject &o : items)
        ids << o.value("id").toInteger();
    return ids;
}

} // namespace

// The shared CRM notification store and the AI briefing store against the fake backend.
class TstNotificationStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // The clock lambdas read this member at each call, so a new value takes effect at once in both
    // stores.
    QDateTime m_now;
    NotificationStore *store() { return NotificationStore::instance(); }

private slots:
    void init()
    {
        // A new backend for each test starts the recorded requests from zero, which the exact
        // request counts below rely on. It has to exist before its base URL can be handed to
        // ApiConfig.
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        m_now = QDateTime(QDate(2024, 5, 10), QTime(10, 0), QTimeZone::utc());
        NotificationStore::setClock([this] { return m_now; });
        AiInsightStore::setClock([this] { return m_now; });
        store()->clear();
        AiInsightStore::instance()->clear();
        // Default replies for the notification routes; calling on() again for the same route
        // replaces them. The briefing route has no default here, so each briefing test sets its
        // own.
        m_backend->on("GET", kList, FakeBackend::json(200, inbox()));
        m_backend->on("POST", kMarkAll, FakeBackend::json(200, QJsonObject{{"updated", 1}}));
    }

    void cleanup()
    {
        store()->clear();
        AiInsightStore::instance()->clear();
        // The lambdas capture this test object, so the stores must not keep them after the test.
        NotificationStore::setClock({});
        AiInsightStore::setClock({});
        // A failed check returns from the test function at once and would skip the restore inside
        // the time-out test, so the limit is put back here as well.
        net::setIdleLimit(net::defaultTimeout);
        m_backend.reset();
    }

    void refreshAndCounts()
    {
        QSignalSpy changed(store(), &NotificationStore::changed);
        await(store()->refresh());
        QVERIFY(changed.count() >= 2); // loading on, then the list
        QCOMPARE(m_backend->requests("GET", kList).first().query.queryItemValue("portal"),
                 QStringLiteral("CRM"));
        QVERIFY(store()->loaded());
        QVERIFY(!store()->loading());
        QCOMPARE(store()->lastFetch(), m_now);
        QCOMPARE(idsOf(store()->items()), (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(store()->unreadCount(), 3);
        using TC = NotificationStore::TypeCounts;
        QCOMPARE(store()->typeCounts(),
                 (TC{{"SHARE_SALE_APPROVED", 2}, {"TASK_DUE_SOON", 1}, {"OTHER", 1}}));
        // A type with nothing unread is left out rather than listed with 0: TASK_DUE_SOON has one
        // item, but it is read.
        QCOMPARE(store()->typeUnreadCounts(), (TC{{"SHARE_SALE_APPROVED", 2}, {"OTHER", 1}}));
        // Urgent here is item 1 alone, the one unread item with priority HIGH; item 3 has the same
        // type but is MEDIUM.
        QCOMPARE(store()->typeUrgentCounts(), (TC{{"SHARE_SALE_APPROVED", 1}}));
        QCOMPARE(idsOf(store()->byType("SHARE_SALE_APPROVED")), (QList<qint64>{1, 3}));
        QCOMPARE(idsOf(store()->byType("OTHER")), (QList<qint64>{4}));
    }

    // 44 s after a refresh nothing is fetched; from 45 s on it is; never during a refresh;
    // always after clear().
    void freshnessWindow()
    {
        await(store()->refresh());
        m_now = m_now.addSecs(44);
        await(store()->ensureFresh());
        QCOMPARE(m_backend->requests("GET", kList).size(), 1);
        m_now = m_now.addSecs(1);
        await(store()->ensureFresh());
        QCOMPARE(m_backend->requests("GET", kList).size(), 2);

        // While a fetch is out, another refresh or ensureFresh joins it.
        m_backend->on("GET", kList, FakeBackend::json(200, inbox()));
        // With the reply held, the store stays in its loading state while the other calls come in.
        m_backend->hold("GET", kList);
        // The list is now older than the window, so ensureFresh cannot pass merely because the
        // list is still fresh; it has to join the running fetch.
        m_now = m_now.addSecs(100);
        // A QCoro task runs at once up to its first suspension, so loading() is already true
        // before anything is awaited.
        QCoro::Task<> running = store()->refresh();
        QVERIFY(store()->loading());
        QVERIFY(m_backend->waitForHeld("GET", kList, 1));
        QCoro::Task<> fresh = store()->ensureFresh();
        QCoro::Task<> again = store()->refresh();
        QCOMPARE(m_backend->pendingReplies("GET", kList), 1);
        // The release has to come before the awaits, since the three tasks wait for this one
        // reply.
        m_backend->release("GET", kList);
        await(std::move(fresh));
        await(std::move(again));
        await(std::move(running));
        // Two requests from the window checks plus one shared by the three calls.
        QCOMPARE(m_backend->requests("GET", kList).size(), 3);

        // The clock has not moved since the last good fetch, so the fourth request can come only
        // from the clear.
        store()->clear();
        await(store()->ensureFresh());
        QCOMPARE(m_backend->requests("GET", kList).size(), 4);
    }

    // Marks stay across refreshes that still send the items unread; an item without an
    // integer id shows the server's flag again.
    void readMarksSurviveRefresh()
    {
        QJsonArray withTextId = inbox();
        withTextId.append(item("x5", "TASK_DUE_SOON"));
        m_backend->on("GET", kList, FakeBackend::json(200, withTextId));
        await(store()->refresh());

        QSignalSpy changed(store(), &NotificationStore::changed);
        QCoro::Task<CrmOutcome> mark = store()->markAllRead();
        QCOMPARE(store()->unreadCount(), 0); // on the device before the server answers
        // One signal for the whole batch, not one for each item.
        QCOMPARE(changed.count(), 1);
        QVERIFY(await(std::move(mark)).ok);
        QCOMPARE(m_backend->requests("POST", kMarkAll).first().json().toObject(),
                 (QJsonObject{{"portal", "CRM"}}));

        m_now = m_now.addSecs(60);
        await(store()->refresh());
        // The server again sends 1, 3, 4 and "x5" as unread. The marks for the three integer ids
        // still hold, which leaves one.
        QCOMPARE(store()->unreadCount(), 1);
        QCOMPARE(NotificationStore::typeKey(store()->items().last()),
                 QStringLiteral("TASK_DUE_SOON"));
        QVERIFY(!NotificationStore::isRead(store()->items().last()));
    }

    void markAllReadOfType()
    {
        await(store()->refresh());
        const CrmOutcome sale = await(store()->markAllReadOfType("SHARE_SALE_APPROVED"));
        QVERIFY(sale.ok);
        QCOMPARE(store()->typeUnreadCounts(), (NotificationStore::TypeCounts{{"OTHER", 1}}));
        // The request names the type and also lists the ids of its items, here 1 and 3.
        QCOMPARE(m_backend->requests("POST", kMarkAll).last().json().toObject(),
                 (QJsonObject{{"type", "SHARE_SALE_APPROVED"},
                              {"ids", QJsonArray{1, 3}},
                              {"portal", "CRM"}}));

        // OTHER is the key the store gives to items without a type, and it goes to the server
        // unchanged.
        await(store()->markAllReadOfType("OTHER"));
        QCOMPARE(store()->unreadCount(), 0);
        QCOMPARE(m_backend->requests("POST", kMarkAll).last().json().toObject().value("type"),
                 QJsonValue("OTHER"));

        // Nothing unread left: no call, no change.
        QSignalSpy changed(store(), &NotificationStore::changed);
        // The one item of this type, id 2, arrived already read. The count of 2 below is from the
        // two earlier calls.
        await(store()->markAllReadOfType("TASK_DUE_SOON"));
        QCOMPARE(m_backend->requests("POST", kMarkAll).size(), 2);
        QCOMPARE(changed.count(), 0);
    }

    void localMarks()
    {
        // The mark is kept by id, so it takes effect when the item arrives with the refresh.
        store()->applyReadLocal(3); // before the item is known
        await(store()->refresh());
        QVERIFY(NotificationStore::isRead(store()->items().at(2)));
        // Of the unread items 1, 3 and 4, the mark removes 3.
        QCOMPARE(store()->unreadCount(), 2);

        QSignalSpy changed(store(), &NotificationStore::changed);
        store()->applyReadLocal(3); // already read: no change
        QCOMPARE(changed.count(), 0);
        store()->applyAllReadLocal();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store()->unreadCount(), 0);
        // Nothing is unread any more, so the second call sends no signal and the count stays at 1.
        store()->applyAllReadLocal();
        QCOMPARE(changed.count(), 1);
        // The local calls change the device's state without telling the server.
        QCOMPARE(m_backend->requests("POST", kMarkAll).size(), 0);
        QVERIFY(store()->readIds().contains(4));
    }

    // A failed fetch keeps the list and the badge, and says why; the next success clears it.
    void failedFetchKeepsList()
    {
        await(store()->refresh());
        // The detail text of the error body becomes the message shown to the user, and the HTTP
        // status is kept beside it.
        m_backend->on(
            "GET", kList,
            FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission."}}));
        m_now = m_now.addSecs(60);
        await(store()->refresh());
        QCOMPARE(store()->items().size(), 4);
        QCOMPARE(store()->unreadCount(), 3);
        QVERIFY(store()->loaded());
        QVERIFY(!store()->loading());
        QVERIFY(store()->hasError());
        QCOMPARE(store()->error(), QStringLiteral("You do not have permission."));
        QCOMPARE(store()->errorStatus(), 403);
        QCOMPARE(store()->lastFetch(), m_now.addSecs(-60)); // a failure is not a fresh list

        // A 200 whose body is not JSON counts as a failure too: the four items stay and the error
        // remains set.
        m_backend->on("GET", kList, FakeBackend::bytes(200, "not json", "text/plain"));
        await(store()->ensureFresh()); // retried at once: the last good list is 60 s old
        QCOMPARE(m_backend->requests("GET", kList).size(), 3);
        QCOMPARE(store()->items().size(), 4);
        QVERIFY(store()->hasError());

        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{item(9, "TASK_UPDATE")}));
        await(store()->refresh());
        QVERIFY(!store()->hasError());
        QCOMPARE(idsOf(store()->items()), (QList<qint64>{9}));
    }

    void failureBeforeFirstLoad()
    {
        // The body holds no message, so the error text is built from the status code.
        m_backend->on("GET", kList, FakeBackend::json(500, QJsonObject{}));
        await(store()->refresh());
        QVERIFY(!store()->loaded()); // never "No new notifications"
        QCOMPARE(store()->error(), QStringLiteral("Request failed (500)"));
        // The clock has not moved, yet a second request goes out: a failure does not start the
        // freshness window.
        await(store()->ensureFresh());
        QCOMPARE(m_backend->requests("GET", kList).size(), 2);
    }

    // A server that never answers: the refresh ends with the time-out once the network layer's
    // limit has run out, keeps the list it had, and the next refresh goes out and fills it.
    void timedOutRefreshDoesNotBlockTheNext()
    {
        await(store()->refresh());
        QCOMPARE(store()->items().size(), 4);
        // Shortened only after the first load, so that the load itself still runs under the normal
        // limit.
        net::setIdleLimit(std::chrono::milliseconds(150));
        // exchange(false) returns true once, so the first list request from here on is held and
        // later ones are answered. The flag is shared because the predicate is handed to the
        // backend, and copies of it must see the same value.
        auto first = std::make_shared<std::atomic_bool>(true);
        m_backend->hold("GET", kList,
                        [first](const RecordedRequest &) { return first->exchange(false); });
        await(store()->refresh());
        // Restored before the next refresh, which could otherwise time out on a slow machine.
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(!store()->loading());
        QCOMPARE(store()->error(), net::TimeoutError::timeoutMessage());
        // No HTTP answer arrived, so there is no status to report.
        QCOMPARE(store()->errorStatus(), 0);
        QCOMPARE(store()->items().size(), 4);

        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{item(9, "TASK_UPDATE")}));
        await(store()->refresh());
        QCOMPARE(m_backend->requests("GET", kList).size(), 3);
        QVERIFY(!store()->hasError());
        QCOMPARE(idsOf(store()->items()), (QList<qint64>{9}));
    }

    // A sign-out while a slow fetch runs: the late answer does not fill the store, and the
    // next user's refresh is not skipped.
    void signOutDuringSlowFetch()
    {
        m_backend->on("GET", kList, FakeBackend::json(200, inbox()));
        auto first = std::make_shared<std::atomic_bool>(true);
        // Just the first user's request is held; the next user's request has to get through while
        // that one is still out.
        m_backend->hold("GET", kList,
                        [first](const RecordedRequest &) { return first->exchange(false); });
        QCoro::Task<> running = store()->refresh();
        QVERIFY(m_backend->waitForHeld("GET", kList, 1));
        await(LogoutService::logout());
        // Signing out ends the loading state although the old request is still unanswered. If it
        // stayed on, the next refresh would join the old fetch.
        QVERIFY(!store()->loading());

        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600, "next")));
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray{item(77, "TASK_UPDATE")}));
        await(store()->refresh());
        QCOMPARE(idsOf(store()->items()), (QList<qint64>{77}));

        // The late answer carries ids 1 to 4, so a write into the store would show up as these
        // instead of 77.
        m_backend->on("GET", kList, FakeBackend::json(200, inbox()));
        m_backend->release("GET", kList);
        await(std::move(running)); // the first user's answer arrives now
        QCOMPARE(idsOf(store()->items()), (QList<qint64>{77}));
        QVERIFY(!store()->loading());
    }

    void clearedByForcedLogoutClearers()
    {
        await(store()->refresh());
        // Leaves a read mark as well as a list, since marks are kept apart from the items and
        // would otherwise carry over to the next session.
        store()->applyReadLocal(2);
        // Runs the registered clearers directly, without LogoutService.
        ApiClient::runSessionClearers();
        QVERIFY(store()->items().isEmpty());
        QVERIFY(store()->readIds().isEmpty());
        QVERIFY(!store()->loaded());
        QVERIFY(!store()->lastFetch().isValid());
    }

    // A failed briefing is fetched again at the next ensureFresh; a good one is reused for
    // 300 s; a failure keeps the briefing that was there.
    void briefingFreshness()
    {
        AiInsightStore *ai = AiInsightStore::instance();
        m_backend->on("GET", kBriefing,
                      FakeBackend::json(502, QJsonObject{{"error", "AI engine down"}}));
        await(ai->ensureFresh());
        QVERIFY(!ai->briefing());
        QCOMPARE(ai->error(), QStringLiteral("AI engine down"));
        m_backend->on(
            "GET", kBriefing,
            FakeBackend::json(200, QJsonObject{{"text", "3 approvals waiting"}, {"engine", "ai"}}));
        // Still the same moment as the failed fetch, so this request shows that a failure is not
        // reused for 300 s.
        await(ai->ensureFresh());
        QCOMPARE(m_backend->requests("GET", kBriefing).size(), 2);
        QCOMPARE(ai->briefing()->value("text").toString(), QStringLiteral("3 approvals waiting"));
        QVERIFY(!ai->hasError());

        m_now = m_now.addSecs(299);
        await(ai->ensureFresh());
        QCOMPARE(m_backend->requests("GET", kBriefing).size(), 2);

        m_backend->on("GET", kBriefing, FakeBackend::json(500, QJsonObject{}));
        // The argument true adds refresh=1 to the query. The fetch fails, and the earlier text
        // must remain next to the error.
        await(ai->refresh(true));
        const auto sent = m_backend->requests("GET", kBriefing);
        QCOMPARE(sent.last().query.queryItemValue("refresh"), QStringLiteral("1"));
        QCOMPARE(sent.last().query.queryItemValue("portal"), QStringLiteral("CRM"));
        QCOMPARE(ai->briefing()->value("text").toString(), QStringLiteral("3 approvals waiting"));
        QVERIFY(ai->hasError());

        // 299 + 1 = 300 s since the good briefing, so it is now stale. The failed refresh in
        // between did not restart the window.
        m_now = m_now.addSecs(1);
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonObject{{"text", "new"}}));
        await(ai->ensureFresh());
        QCOMPARE(ai->briefing()->value("text").toString(), QStringLiteral("new"));
    }

    // A refresh while a fetch hangs sends again, and the newest fetch's answer stands even
    // when the older one arrives last.
    void newestBriefingFetchWins()
    {
        AiInsightStore *ai = AiInsightStore::instance();
        const auto briefing = [](const QString &text) { return FakeBackend::json(200, QJsonObject{{"text", text}}); };
        // The helper returns an empty string on success and otherwise the text that QVERIFY2
        // prints. detach() lets each refresh run without being awaited, so that two can overlap.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend, {"GET", kBriefing, briefing("older"), briefing("newer"), [ai] { detach(ai->refresh()); },
                         [ai] {
                             return !ai->loading() && ai->briefing() &&
                                    ai->briefing()->value("text").toString() == QStringLiteral("newer");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Two requests were sent, whereas NotificationStore joins a second refresh to the running
        // one.
        QCOMPARE(m_backend->requests("GET", kBriefing).size(), 2);
    }

    void briefingDroppedAtSignOut()
    {
        AiInsightStore *ai = AiInsightStore::instance();
        m_backend->on("GET", kBriefing, FakeBackend::json(200, QJsonObject{{"text", "old"}}));
        m_backend->hold("GET", kBriefing);
        QCoro::Task<> running = ai->refresh();
        QVERIFY(m_backend->waitForHeld("GET", kBriefing, 1));
        // The clearers run while the request is out, so the answer reaches a store that has
        // already been emptied and must not fill it again.
        ApiClient::runSessionClearers();
        m_backend->release("GET", kBriefing);
        await(std::move(running));
        QVERIFY(!ai->briefing());
        QVERIFY(!ai->loading());
    }
};

// Q_OBJECT in a .cpp file needs its generated .moc included after the class, as done below.
NORVANE_TEST(TstNotificationStore)
#include "tst_notification_store.moc"
