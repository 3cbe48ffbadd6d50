#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/preferences.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/product_catalog_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest/QtTest>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {

const QString kPath = QStringLiteral("/api/product-catalog/");

QJsonObject catalogue(const QString &product, bool canManage)
{
    const QJsonObject item{{QStringLiteral("code"), product},
                           {QStringLiteral("label"), product.toUpper()}};
    return {{QStringLiteral("categories"),
             QJsonArray{QJsonObject{{QStringLiteral("label"), QStringLiteral("Equity")},
                                    {QStringLiteral("products"), QJsonArray{item}}}}},
            {QStringLiteral("can_manage"), canManage},
            {QStringLiteral("field_flags"), QJsonObject{{QStringLiteral("pan_required"), true}}}};
}

QString compact(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Preferences &prefs()
{
    return Preferences::instance();
}

} // namespace

class TstProductCatalog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    int fetches() const { return int(m_backend->requests("GET", kPath).size()); }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_token = makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        await(TokenStorage::saveRefreshToken(makeJwt(86400)));
        await(ProductCatalogService::clear());
    }

    void cleanup()
    {
        await(ProductCatalogService::clear());
        m_backend.reset();
    }

    void loadCached_data()
    {
        QTest::addColumn<QString>("cached"); // "<none>": no preference
        QTest::addColumn<bool>("applies");
        QTest::newRow("catalogue") << compact(catalogue(QStringLiteral("pms"), true)) << true;
        QTest::newRow("no preference") << QStringLiteral("<none>") << false;
        QTest::newRow("empty text") << QString() << false;
        QTest::newRow("garbage") << QStringLiteral("{not json") << false;
        QTest::newRow("array") << QStringLiteral("[1,2]") << false;
        QTest::newRow("empty object") << QStringLiteral("{}") << false;
    }

    void loadCached()
    {
        QFETCH(QString, cached);
        QFETCH(bool, applies);
        ProductOptions::applyCatalog(catalogue(QStringLiteral("before"), false));
        if (cached != QLatin1String("<none>"))
            prefs().setString(ProductCatalogService::kPayloadKey, cached);
        const int revision = ProductCatalogService::revision();
        QSignalSpy spy(&ProductCatalogService::instance(), &ProductCatalogService::revisionChanged);
        await(ProductCatalogService::loadCached());
        QCOMPARE(ProductCatalogService::revision(), revision + (applies ? 1 : 0));
        QCOMPARE(spy.count(), applies ? 1 : 0);
        const QString expected = applies ? QStringLiteral("pms") : QStringLiteral("before");
        QCOMPARE(compact(ProductOptions::catalog()),
                 compact(catalogue(expected, expected == QLatin1String("pms"))));
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(!ProductOptions::canManage()); // only a server answer grants it
    }

    void ensureLoadedOncePerRunUnlessForced()
    {
        const QJsonObject answer = catalogue(QStringLiteral("aif"), true);
        m_backend->on("GET", kPath, FakeBackend::json(200, answer));
        const int revision = ProductCatalogService::revision();

        await(ProductCatalogService::ensureLoaded());
        QCOMPARE(fetches(), 1);
        QCOMPARE(m_backend->requests("GET", kPath).first().header("Authorization"),
                 "Bearer " + m_token.toUtf8());
        QCOMPARE(ProductOptions::catalog(), answer);
        QVERIFY(ProductOptions::canManage());
        QCOMPARE(ProductOptions::fieldFlags(),
                 (QJsonObject{{QStringLiteral("pan_required"), true}}));
        QCOMPARE(ProductCatalogService::revision(), revision + 1);
        QCOMPARE(
            QJsonDocument::fromJson(prefs().getString(ProductCatalogService::kPayloadKey).toUtf8())
                .object(),
            answer);

        await(ProductCatalogService::ensureLoaded());
        await(ProductCatalogService::ensureLoaded(false));
        QCOMPARE(fetches(), 1);

        // Forced: the cached payload first (one more revision), then the server's.
        m_backend->on("GET", kPath,
                      FakeBackend::json(200, catalogue(QStringLiteral("pms"), false)));
        await(ProductCatalogService::ensureLoaded(true));
        QCOMPARE(fetches(), 2);
        QCOMPARE(ProductCatalogService::revision(), revision + 3);
        QVERIFY(!ProductOptions::canManage());
        QCOMPARE(ProductOptions::catalog(), catalogue(QStringLiteral("pms"), false));
    }

    void clearForgetsLoadAndRight()
    {
        m_backend->on("GET", kPath, FakeBackend::json(200, catalogue(QStringLiteral("aif"), true)));
        await(ProductCatalogService::ensureLoaded());
        QVERIFY(ProductOptions::canManage());
        QVERIFY(prefs().contains(ProductCatalogService::kPayloadKey));

        await(ProductCatalogService::clear());
        QVERIFY(!ProductOptions::canManage());
        QVERIFY(!prefs().contains(ProductCatalogService::kPayloadKey));
        await(ProductCatalogService::ensureLoaded());
        QCOMPARE(fetches(), 2);
    }

    // Any 2xx answer that is an object is the catalogue, not only 200.
    void anySuccessStatusIsRead()
    {
        const QJsonObject answer = catalogue(QStringLiteral("x"), true);
        m_backend->on("GET", kPath, FakeBackend::json(203, answer));
        await(ProductCatalogService::ensureLoaded(true));
        QCOMPARE(ProductOptions::catalog(), answer);
        QVERIFY(ProductOptions::canManage());
        QCOMPARE(prefs().getString(ProductCatalogService::kPayloadKey), compact(answer));
    }

    void failureChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty with status 0: no connection
        QTest::newRow("server error") << 500 << QByteArray("{\"detail\":\"down\"}");
        QTest::newRow("forbidden") << 403 << QByteArray("{\"detail\":\"no\"}");
        QTest::newRow("200 array") << 200 << QByteArray("[{\"code\":\"x\"}]");
        QTest::newRow("200 garbage") << 200 << QByteArray("<html>");
        QTest::newRow("no connection") << 0 << QByteArray();
    }

    void failureChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const QJsonObject cached = catalogue(QStringLiteral("cached"), true);
        prefs().setString(ProductCatalogService::kPayloadKey, compact(cached));
        ProductOptions::setCanManage(true);
        ProductOptions::setFieldFlags(QJsonObject{{QStringLiteral("kept"), 1}});
        if (status == 0) {
            const QString dead = m_backend->baseUrl();
            m_backend.reset();
            ApiConfig::setBaseUrl(dead);
        } else {
            m_backend->on("GET", kPath, FakeBackend::bytes(status, body, "application/json"));
        }
        const int revision = ProductCatalogService::revision();

        await(ProductCatalogService::ensureLoaded(true)); // raises nothing

        QCOMPARE(ProductCatalogService::revision(), revision + 1); // the cached payload only
        QCOMPARE(ProductOptions::catalog(), cached);
        QVERIFY(ProductOptions::canManage());
        QCOMPARE(ProductOptions::fieldFlags(), (QJsonObject{{QStringLiteral("kept"), 1}}));
        QCOMPARE(prefs().getString(ProductCatalogService::kPayloadKey), compact(cached));
        if (!m_backend)
            m_backend = std::make_unique<FakeBackend>();
    }

    // An answer arriving after a clear (sign-out, the next sign-in) belongs to the earlier
    // session: it neither replaces the catalogue nor grants the right, nor is it cached.
    void answerAfterClearIsDropped()
    {
        ProductOptions::applyCatalog(catalogue(QStringLiteral("before"), false));
        m_backend->on("GET", kPath, FakeBackend::json(200, catalogue(QStringLiteral("old"), true)));
        m_backend->hold("GET", kPath);
        QCoro::Task<> running = ProductCatalogService::ensureLoaded(true);
        QVERIFY(m_backend->waitForHeld("GET", kPath, 1));
        const int revision = ProductCatalogService::revision();
        await(ProductCatalogService::clear());
        m_backend->release("GET", kPath); // the earlier session's answer arrives now
        await(std::move(running));
        QCOMPARE(ProductCatalogService::revision(), revision);
        QVERIFY(!ProductOptions::canManage());
        QCOMPARE(ProductOptions::catalog(), catalogue(QStringLiteral("before"), false));
        QVERIFY(!prefs().contains(ProductCatalogService::kPayloadKey));
    }

    void signOutClearsTheCatalogue()
    {
        m_backend->on("GET", kPath, FakeBackend::json(200, catalogue(QStringLiteral("aif"), true)));
        await(ProductCatalogService::ensureLoaded(true));
        QVERIFY(ProductOptions::canManage());
        await(LogoutService::logout());
        QVERIFY(!ProductOptions::canManage());
        QVERIFY(!prefs().contains(ProductCatalogService::kPayloadKey));
        QVERIFY(!await(TokenStorage::getRefreshToken()).has_value());
        await(ProductCatalogService::ensureLoaded());
        QCOMPARE(fetches(), 2);
    }
};

NORVANE_TEST(TstProductCatalog)
#include "tst_product_catalog.moc"
