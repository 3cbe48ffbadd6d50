/*
 * Drives AccountLevel's static state through a fake backend and an in-memory store, then compares
 * what it publishes with what it stored. The tests seed the store map directly, register one
 * answer for the profile path, run load() and read the getters. Stored text and published text are
 * checked apart, since values are kept raw and tidied only on the way out. The number of requests
 * tells which way a load went: one when level and designation are both stored, two when one is
 * missing. Tokens and base URL have to be in place before a load, which init() sees to.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/session/account_level.h"
#include "core/session/token_storage.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>

using norvane::test::await;
using norvane::test::makeJwt;

// Lets addColumn and QFETCH carry optional strings, as both go through Qt's meta-type system. The
// macro has to stay at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// The profile fetch and the managed-product request both use this path, so one registered answer
// serves both and a count on it is their sum.
const QString kMe = QStringLiteral("/api/auth/me/");
// A typed empty value: a bare std::nullopt has a type of its own and would not match the optional
// columns and getters it is compared with.
std::optional<QString> none()
{
    return std::nullopt;
}
} // namespace

class TstAccountLevel : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Returns a reference, so an insert seeds the store directly, without going through
    // TokenStorage.
    QMap<QString, QString> &stored() { return norvane::test::fakeSecureStore().values; }

    int profileRequests() const { return int(m_backend->requests("GET", kMe).size()); }

    // Runs a load and waits until every profile answer (its own and the managed product's)
    // has been read: the managed product is published as its answer is read.
    void load(int expectedRequests)
    {
        // Awaiting the load is not enough: it can end while the managed-product answer is still
        // outstanding, as newestManagedProductWins() shows. The expected number counts from the
        // creation of the backend, not from this call, so a third load in the same test passes 3.
        await(AccountLevel::load());
        QVERIFY(m_backend->waitForReplies("GET", kMe, expectedRequests));
    }

private slots:
    // Qt Test runs this before each test and each data row, so request counts start at zero every
    // time. The tests also rely on finding no level or designation here:
    // failedProfileKeepsStoredValues() expects a missing designation although the rows before it
    // stored one.
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        // The address comes from the backend just made, so this has to be repeated for each new
        // one.
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::saveAccessToken(makeJwt(3600)));
        await(TokenStorage::saveRefreshToken(makeJwt(86400)));
    }

    void cleanup() { m_backend.reset(); }

    // The rows fix the rule: surrounding spaces go, known names match in any case and take one
    // spelling, other text keeps its own, and text with nothing left gives none.
    void labelFor_data()
    {
        QTest::addColumn<std::optional<QString>>("level");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::newRow("none") << none() << none();
        // An optional that holds an empty string, unlike the row above, which holds nothing. Both
        // must give none.
        QTest::newRow("empty") << std::optional<QString>(QString()) << none();
        QTest::newRow("blank") << std::optional<QString>(QStringLiteral("  ")) << none();
        QTest::newRow(" admin ") << std::optional<QString>(QStringLiteral(" admin "))
                                 << std::optional<QString>(QStringLiteral("Admin"));
        QTest::newRow("ADMIN") << std::optional<QString>(QStringLiteral("ADMIN"))
                               << std::optional<QString>(QStringLiteral("Admin"));
        QTest::newRow("Manager ") << std::optional<QString>(QStringLiteral("Manager "))
                                  << std::optional<QString>(QStringLiteral("Manager"));
        QTest::newRow("Product Manager")
            << std::optional<QString>(QStringLiteral("Product Manager"))
            << std::optional<QString>(QStringLiteral("Product Manager"));
        // Contains "admin" but is not equal to it, so it must come back unchanged, without a
        // capital.
        QTest::newRow("sub admin") << std::optional<QString>(QStringLiteral("sub admin"))
                                   << std::optional<QString>(QStringLiteral("sub admin"));
    }

    void labelFor()
    {
        QFETCH(std::optional<QString>, level);
        QFETCH(std::optional<QString>, label);
        QCOMPARE(AccountLevel::labelFor(level), label);
    }

    // Stored values (an empty designation counts as present): only the managed-product request.
    void storedValuesNeedNoProfileFetch()
    {
        stored().insert(TokenStorage::kLevel, QStringLiteral(" admin "));
        // The key is present with an empty value. That alone keeps the load from fetching the
        // profile, while designation() still reports none.
        stored().insert(TokenStorage::kDesignation, QString());
        // The answer carries a level that differs from the stored one, to show that the
        // managed-product request takes nothing else from it: the label stays "Admin" and the
        // store keeps " admin ".
        m_backend->on(
            "GET", kMe,
            FakeBackend::json(
                200, QJsonObject{{QStringLiteral("level"), QStringLiteral("Officer")},
                                 {QStringLiteral("managed_product"), QStringLiteral("PMS")}}));
        load(1);
        QCOMPARE(profileRequests(), 1);
        QCOMPARE(AccountLevel::label(), std::optional<QString>(QStringLiteral("Admin")));
        QCOMPARE(AccountLevel::designation(), none());
        QCOMPARE(AccountLevel::managedProduct(), std::optional<QString>(QStringLiteral("PMS")));
        QCOMPARE(stored().value(TokenStorage::kLevel), QStringLiteral(" admin "));
        QVERIFY(
            m_backend->requests("GET", kMe).first().header("Authorization").startsWith("Bearer "));
    }

    // storedLevel and storedDesignation are the raw texts expected in the store, label and
    // designation the published forms: " Team Lead " is stored with its spaces and published as
    // "Team Lead".
    void missingValuesAreFetchedAndStored_data()
    {
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QString>("storedLevel");
        QTest::addColumn<QString>("storedDesignation");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<std::optional<QString>>("designation");
        QTest::newRow("both given")
            << QJsonObject{{QStringLiteral("level"), QStringLiteral("Manager")},
                           {QStringLiteral("designation"), QStringLiteral(" Team Lead ")}}
            << QStringLiteral("Manager") << QStringLiteral(" Team Lead ")
            << std::optional<QString>(QStringLiteral("Manager"))
            << std::optional<QString>(QStringLiteral("Team Lead"));
        // A field absent from the answer is stored as an empty string, which counts as present at
        // a later load.
        QTest::newRow("no designation")
            << QJsonObject{{QStringLiteral("level"), QStringLiteral("ADMIN")}}
            << QStringLiteral("ADMIN") << QString()
            << std::optional<QString>(QStringLiteral("Admin")) << none();
        // A null level replaces the stored "Officer" with an empty string, so the old label does
        // not survive.
        QTest::newRow("null level")
            << QJsonObject{{QStringLiteral("level"), QJsonValue::Null},
                           {QStringLiteral("designation"), QStringLiteral("Analyst")}}
            << QString() << QStringLiteral("Analyst") << none()
            << std::optional<QString>(QStringLiteral("Analyst"));
    }

    void missingValuesAreFetchedAndStored()
    {
        QFETCH(QJsonObject, profile);
        QFETCH(QString, storedLevel);
        QFETCH(QString, storedDesignation);
        QFETCH(std::optional<QString>, label);
        QFETCH(std::optional<QString>, designation);
        // One missing value is enough for a fetch, and the fetch then replaces both: in the first
        // row "Officer" becomes "Manager".
        stored().insert(TokenStorage::kLevel, QStringLiteral("Officer")); // designation missing
        m_backend->on("GET", kMe, FakeBackend::json(200, profile));
        load(2);
        QCOMPARE(profileRequests(), 2);
        // The fallback text tells an absent key from an empty value. Without it, value() would
        // return an empty string for both and the rows expecting QString() would pass with nothing
        // stored.
        QCOMPARE(stored().value(TokenStorage::kLevel, QStringLiteral("<missing>")), storedLevel);
        QCOMPARE(stored().value(TokenStorage::kDesignation, QStringLiteral("<missing>")),
                 storedDesignation);
        QCOMPARE(AccountLevel::label(), label);
        QCOMPARE(AccountLevel::designation(), designation);
        QCOMPARE(AccountLevel::managedProduct(), none());
    }

    void failedProfileKeepsStoredValues()
    {
        stored().insert(TokenStorage::kLevel, QStringLiteral("Officer"));
        m_backend->on("GET", kMe,
                      FakeBackend::json(
                          500, QJsonObject{{QStringLiteral("detail"), QStringLiteral("down")}}));
        // Error answers count as replies too, so both requests are waited for here.
        load(2);
        // The key must stay absent, not become empty: an empty designation would count as present
        // and stop later loads from fetching it.
        QVERIFY(!stored().contains(TokenStorage::kDesignation));
        QCOMPARE(stored().value(TokenStorage::kLevel), QStringLiteral("Officer"));
        QCOMPARE(AccountLevel::label(), std::optional<QString>(QStringLiteral("Officer")));
        QCOMPARE(AccountLevel::designation(), none());
        QCOMPARE(AccountLevel::managedProduct(), none());
    }

    // A slow managed-product answer of an earlier load does not overwrite the newer one, and
    // every load starts from none.
    void newestManagedProductWins()
    {
        // With both values stored, each load sends just its managed-product request, so the reply
        // counts below are one per load.
        stored().insert(TokenStorage::kLevel, QStringLiteral("Manager"));
        stored().insert(TokenStorage::kDesignation, QStringLiteral("Lead"));
        const auto product = [](const QString &name) {
            return FakeBackend::json(200, QJsonObject{{QStringLiteral("managed_product"), name}});
        };
        // The first load's managed-product answer is held back until after the second's.
        auto first = std::make_shared<std::atomic_bool>(true);
        // exchange() returns the old value, true for the first request and false from then on, so
        // just the first is held. The shared pointer keeps the flag alive for as long as the
        // predicate exists.
        m_backend->hold("GET", kMe,
                        [first](const RecordedRequest &) { return first->exchange(false); });
        await(AccountLevel::load());
        // The first request has to be held before the second load starts, or the second load's
        // request could be the one caught.
        QVERIFY(m_backend->waitForHeld("GET", kMe, 1));
        QSignalSpy spy(&AccountLevel::instance(), &AccountLevel::managedProductChanged);
        m_backend->on("GET", kMe, product(QStringLiteral("NEW")));
        await(AccountLevel::load());
        // One reply, as the held request has not been answered yet.
        QVERIFY(m_backend->waitForReplies("GET", kMe, 1));
        QCOMPARE(AccountLevel::managedProduct(), std::optional<QString>(QStringLiteral("NEW")));
        // Set before the release, so that the held request is answered with "OLD".
        m_backend->on("GET", kMe, product(QStringLiteral("OLD")));
        m_backend->release("GET", kMe);
        // Waits until the late answer has been read. Comparing earlier would pass even if "OLD"
        // were about to overwrite "NEW".
        QVERIFY(m_backend->waitForReplies("GET", kMe, 2));
        QCOMPARE(AccountLevel::managedProduct(), std::optional<QString>(QStringLiteral("NEW")));

        // An empty managed product publishes none.
        m_backend->on(
            "GET", kMe,
            FakeBackend::json(200, QJsonObject{{QStringLiteral("managed_product"), QString()}}));
        load(3);
        QCOMPARE(AccountLevel::managedProduct(), none());
        // "NEW" and the return to none make two changes. The check is a lower bound, so further
        // signals do not fail it.
        QVERIFY(spy.count() >= 2);
    }
};

NORVANE_TEST(TstAccountLevel)
#include "tst_account_level.moc"
