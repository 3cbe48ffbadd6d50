/*
 * Checks which notifications count as fresh WhatsApp leads of the signed-in user, and how that set
 * changes on update, refresh, seen and sign-out. The set is static state shared by the whole
 * process, a map from lead id to notification id, so cleanup() runs the session clearers to keep
 * one test's alerts out of the next. Tests either feed lists to update() directly or call signIn()
 * first and let refresh() and seen() talk to a fake backend. A signal spy counts the
 * announcements.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"
#include "features/leads/services/whatsapp_lead_alerts.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using norvane::test::await;

namespace {

// The owner is in lower case while the stored user name is "Asha", so the tests that use this
// default also rely on a match that ignores case.
const QString kRedirect = QStringLiteral("/lms/leads?source=whatsapp&owner=asha");

// Builds one notification that counts by default. The ids, redirect and read flag are raw JSON
// values so that a case can pass a wrong type, and an undefined redirect leaves the key out
// altogether.
QJsonObject alert(const QJsonValue &id, const QJsonValue &objectId,
                  const QString &type = QStringLiteral("LEAD_ASSIGNED"),
                  const QJsonValue &redirect = kRedirect, const QJsonValue &read = false)
{
    QJsonObject o{{"id", id}, {"object_id", objectId}, {"type", type}, {"is_read", read}};
    if (!redirect.isUndefined())
        o.insert("redirect_url", redirect);
    return o;
}

} // namespace

// Which LMS notifications announce the signed-in user's WhatsApp leads.
class TstWhatsAppLeadAlerts : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // A signed-in session against a fresh fake backend.
    void signIn()
    {
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::saveAccessToken(norvane::test::makeJwt(3600)));
        norvane::test::fakeSecureStore().values[TokenStorage::kUsername] = QStringLiteral("Asha");
    }

    // Can be called again within a test; the newest answer for the path is the one the next fetch
    // gets.
    void answerNotifications(const QJsonArray &list)
    {
        m_backend->on("GET", "/api/crm/notifications/", FakeBackend::json(200, list));
    }

private slots:
    void init()
    {
        // The blanks around the name are deliberate: update() must trim what it reads from the
        // store, or no alert in these tests would match. signIn() replaces the value with one
        // without blanks.
        norvane::test::fakeSecureStore().values[TokenStorage::kUsername] = QStringLiteral(" Asha ");
    }

    void cleanup()
    {
        m_backend.reset();
        // Empties the alert map, which would otherwise survive into the next test, where the first
        // update() might then find no change to announce.
        ApiClient::runSessionClearers();
        norvane::test::fakeSecureStore().values.remove(TokenStorage::kUsername);
    }

    void rules_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("counts");
        QTest::newRow("assigned") << alert(5, 40) << "Asha" << true;
        QTest::newRow("reassigned") << alert(5, 40, "LEAD_REASSIGNED") << "asha" << true;
        QTest::newRow("owner in another case")
            << alert(5, 40, "LEAD_ASSIGNED", "/x?source=whatsapp&owner=ASHA") << "asha" << true;
        QTest::newRow("user name trimmed") << alert(5, 40) << "  asha " << true;
        QTest::newRow("other type") << alert(5, 40, "FOLLOWUP_DUE") << "asha" << false;
        QTest::newRow("read") << alert(5, 40, "LEAD_ASSIGNED", kRedirect, true) << "asha" << false;
        // Only a JSON true marks a notification as read. The text "true" does not, so this one
        // still counts.
        QTest::newRow("read as text stays unread")
            << alert(5, 40, "LEAD_ASSIGNED", kRedirect, "true") << "asha" << true;
        // Both ids must be whole JSON numbers: a numeric string, 40.5 and null are refused, not
        // converted.
        QTest::newRow("text id") << alert("5", 40) << "asha" << false;
        QTest::newRow("fractional lead id") << alert(5, 40.5) << "asha" << false;
        QTest::newRow("null lead id") << alert(5, QJsonValue::Null) << "asha" << false;
        QTest::newRow("other source")
            << alert(5, 40, "LEAD_ASSIGNED", "/x?source=web&owner=asha") << "asha" << false;
        QTest::newRow("other owner")
            << alert(5, 40, "LEAD_ASSIGNED", "/x?source=whatsapp&owner=ravi") << "asha" << false;
        QTest::newRow("no redirect")
            << alert(5, 40, "LEAD_ASSIGNED", QJsonValue::Undefined) << "asha" << false;
        // Owner and user are both empty here and would compare as equal, so an empty user has to
        // be refused before the comparison.
        QTest::newRow("no signed-in user")
            << alert(5, 40, "LEAD_ASSIGNED", "/x?source=whatsapp&owner=") << "" << false;
    }

    void rules()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, user);
        QFETCH(bool, counts);
        QCOMPARE(WhatsAppLeadAlerts::isFor(item, user), counts);
    }

    // update() reads the signed-in user and announces the map only when it changes.
    void updateAnnouncesChanges()
    {
        QSignalSpy spy(WhatsAppLeadAlerts::instance(), &WhatsAppLeadAlerts::freshChanged);
        const QList<QJsonObject> list{alert(5, 40), alert(6, 41, "FOLLOWUP_DUE"), alert(7, 42)};
        await(WhatsAppLeadAlerts::update(list));
        // The map goes from lead to notification: lead 40 was announced by 5 and lead 42 by 7.
        // Lead 41 drops out because a due follow-up is not an assignment.
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 5}, {42, 7}}));
        QCOMPARE(spy.size(), 1);

        await(WhatsAppLeadAlerts::update(list));
        QCOMPARE(spy.size(), 1); // same map: no announcement

        // Each update replaces the whole map. Lead 40 goes because it is not in the new list, lead
        // 42 because its alert is now read, and both changes make one announcement.
        await(WhatsAppLeadAlerts::update({alert(7, 42, "LEAD_ASSIGNED", kRedirect, true)}));
        QVERIFY(WhatsAppLeadAlerts::fresh().isEmpty());
        QCOMPARE(spy.size(), 2);

        // A sign-out forgets the user's alerts.
        await(WhatsAppLeadAlerts::update(list));
        ApiClient::runSessionClearers();
        QVERIFY(WhatsAppLeadAlerts::fresh().isEmpty());
    }

    void refreshFetchesLmsNotifications()
    {
        signIn();
        // Lead 40 appears twice, with notifications 5 and 9, and keeps a single entry.
        answerNotifications(QJsonArray{alert(5, 40), alert(9, 40), alert(6, 41, "FOLLOWUP_DUE")});
        await(WhatsAppLeadAlerts::refresh());
        QCOMPARE(m_backend->requests("GET", "/api/crm/notifications/").first().query.toString(),
                 QStringLiteral("portal=LMS"));
        // A later alert for the same lead wins.
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 9}}));

        // A failed fetch is no empty list: the badges stay.
        m_backend->on("GET", "/api/crm/notifications/",
                      FakeBackend::json(500, QJsonObject{{"detail", "down"}}));
        await(WhatsAppLeadAlerts::refresh());
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 9}}));

        // No stored user name: nothing counts.
        answerNotifications(QJsonArray{alert(5, 40)});
        norvane::test::fakeSecureStore().values.remove(TokenStorage::kUsername);
        await(WhatsAppLeadAlerts::refresh());
        QVERIFY(WhatsAppLeadAlerts::fresh().isEmpty());
    }

    void seenForgetsAndMarksRead()
    {
        signIn();
        // The refusal is set up before anything is marked as read, so that the seen() call below
        // runs into it.
        m_backend->on("POST", "/api/crm/notifications/7/read/",
                      FakeBackend::json(500, QJsonObject{}));
        await(WhatsAppLeadAlerts::update({alert(5, 40), alert(7, 42)}));
        QSignalSpy spy(WhatsAppLeadAlerts::instance(), &WhatsAppLeadAlerts::freshChanged);

        // Lead 99 has no alert, so there is nothing to mark: no request goes out and nothing is
        // announced.
        await(WhatsAppLeadAlerts::seen(99));
        QCOMPARE(m_backend->requestCount(), 0);
        QCOMPARE(spy.size(), 0);

        // Takes the lead id, while the request names the notification: lead 42 maps to 7, hence
        // the path ending in 7/read/. The entry leaves the map, and lead 40 keeps its own.
        await(WhatsAppLeadAlerts::seen(42));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 5}}));
        QCOMPARE(m_backend->requests("POST", "/api/crm/notifications/7/read/").size(), 1);
        // A refused mark-read does not bring the alert back.
        QCOMPARE(WhatsAppLeadAlerts::fresh(), (WhatsAppLeadAlerts::Alerts{{40, 5}}));
    }

    void signOutClearsAlerts()
    {
        signIn();
        await(WhatsAppLeadAlerts::update({alert(5, 40)}));
        QCOMPARE(WhatsAppLeadAlerts::fresh().size(), 1);
        // Created after the update so that it counts the sign-out's announcement alone.
        QSignalSpy spy(WhatsAppLeadAlerts::instance(), &WhatsAppLeadAlerts::freshChanged);
        // Goes through the real logout, where the earlier test ran the clearers by hand, and so
        // shows that signing out reaches the alerts and announces the emptied map once.
        await(LogoutService::logout());
        QVERIFY(WhatsAppLeadAlerts::fresh().isEmpty());
        QCOMPARE(spy.size(), 1);
    }
};

NORVANE_TEST(TstWhatsAppLeadAlerts)
#include "tst_whatsapp_lead_alerts.moc"
