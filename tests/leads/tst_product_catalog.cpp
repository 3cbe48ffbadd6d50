/*
 * Checks how ProductCatalogService brings a catalogue into the static tables of ProductOptions
 * from three sources: the payload stored in Preferences, the server's GET reply, and the reply to
 * an edit. A catalogue that is applied raises the service's revision by one, so tests note the
 * revision first and compare the difference afterwards. This state outlives a test, which is why
 * init() clears the service and puts the built-in default back. Product codes act as markers:
 * UL_PRE_IPO is known while the default is in force, and the code given to serverCatalogue() once
 * that body is applied.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/preferences.h"
#include "core/session/api_client.h"
#include "core/session/logout_service.h"
#include "core/session/token_storage.h"
#include "features/leads/models/product_options.h"
#include "features/leads/services/product_catalog_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

namespace {

const QString kCatalogApi = QStringLiteral("/api/product-catalog/");

// A server catalogue with one active product and one retired, rows numbered from 10.
QJsonObject serverCatalogue(const QString &product, std::optional<bool> canManage = {},
                            const QJsonArray &fieldFlags = {})
{
    // The first product has no is_active and counts as active, while the second is switched off.
    // The label is the code in upper case, so the product "x" is labelled "X".
    const QJsonArray products{
        QJsonObject{{"id", 100},
                    {"code", product},
                    {"label", product.toUpper()},
                    {"field_flag", "demat"},
                    {"sort_order", 1}},
        QJsonObject{
            {"id", 101}, {"code", "OLD_" + product}, {"label", "Old"}, {"is_active", false}}};
    const QJsonArray platforms{QJsonObject{{"id", 20},
                                           {"code", "RIDAV"},
                                           {"label", "RIDAV"},
                                           {"legacy_code", "MOSFL"},
                                           {"products", products}}};
    QJsonObject body{
        {"version", 4},
        {"categories",
         QJsonArray{QJsonObject{
             {"id", 10}, {"code", "WEALTH"}, {"label", "Wealth"}, {"platforms", platforms}}}}};
    if (canManage)
        body.insert(QStringLiteral("can_manage"), *canManage);
    if (!fieldFlags.isEmpty())
        body.insert(QStringLiteral("field_flags"), fieldFlags);
    return body;
}

// Parses, but has no active product.
QJsonObject retiredOnly()
{
    // The product itself stays unmarked; switching off its category is enough to leave nothing
    // active. The body also says can_manage true, so a test that finds no right granted afterwards
    // shows that a rejected body is ignored as a whole.
    QJsonObject body = serverCatalogue(QStringLiteral("x"), true);
    QJsonArray cats = body.value(QStringLiteral("categories")).toArray();
    QJsonObject cat = cats.at(0).toObject();
    // Qt's JSON values are copies, so the changed category has to go back into the array and the
    // array into the body; without either step the change would be lost.
    cat.insert(QStringLiteral("is_active"), false);
    cats.replace(0, cat);
    body.insert(QStringLiteral("categories"), cats);
    return body;
}

QString compactJson(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

Preferences &catalogPrefs()
{
    return Preferences::instance();
}

QJsonObject cachedPayload()
{
    // Parsed back to an object so that comparisons don't depend on key order or spacing. A missing
    // or unreadable payload gives an empty object, which equals no catalogue built here.
    return QJsonDocument::fromJson(
               catalogPrefs().getString(ProductCatalogService::kPayloadKey).toUtf8())
        .object();
}

} // namespace

class TstProductCatalog : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QString m_token;

    int fetches() const { return int(m_backend->requests("GET", kCatalogApi).size()); }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        m_token = makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        await(TokenStorage::saveRefreshToken(makeJwt(86400)));
        // Drops the stored payload and allows a fresh fetch, which the tests that call
        // ensureLoaded() without force rely on.
        await(ProductCatalogService::clear());
        // Signing out leaves the catalogue in memory, so the default is put back by hand; without
        // this, a code applied by the previous test could still be known.
        QVERIFY(ProductOptions::applyCatalog(ProductOptions::defaultCatalog()));
    }

    void cleanup()
    {
        await(ProductCatalogService::clear());
        m_backend.reset();
    }

    // The cache is applied before any request, and never grants the right or the choices.
    void loadCached_data()
    {
        QTest::addColumn<QString>("cached"); // "<none>": no preference
        QTest::addColumn<bool>("applies");
        // This payload has can_manage true and a field flag of its own, so the unchanged right and
        // choices asserted later mean that the cache isn't used for them.
        QTest::newRow("catalogue")
            << compactJson(
                   serverCatalogue("PMS", true, {QJsonObject{{"value", "x"}, {"label", "X"}}}))
            << true;
        QTest::newRow("no preference") << QStringLiteral("<none>") << false;
        QTest::newRow("empty text") << QString() << false;
        QTest::newRow("garbage") << QStringLiteral("{not json") << false;
        QTest::newRow("array") << QStringLiteral("[1,2]") << false;
        QTest::newRow("empty object") << QStringLiteral("{}") << false;
        // Valid JSON of the right shape is still turned down when it would leave no active product
        // to choose.
        QTest::newRow("no active product") << compactJson(retiredOnly()) << false;
    }

    void loadCached()
    {
        QFETCH(QString, cached);
        QFETCH(bool, applies);
        // Text of zero length is stored as a real entry; just the marker skips the write, which
        // keeps "no preference" and "empty text" two separate cases.
        if (cached != QLatin1String("<none>"))
            catalogPrefs().setString(ProductCatalogService::kPayloadKey, cached);
        const int revision = ProductCatalogService::revision();
        const QList<ProductFieldFlag> flags = ProductCatalogService::fieldFlags();
        QSignalSpy spy(&ProductCatalogService::instance(), &ProductCatalogService::revisionChanged);

        await(ProductCatalogService::loadCached());

        QCOMPARE(ProductCatalogService::revision(), revision + (applies ? 1 : 0));
        QCOMPARE(spy.count(), applies ? 1 : 0);
        // PMS comes from the payload and UL_PRE_IPO from the default, so exactly one of the two is
        // known: a catalogue is replaced whole, not merged.
        QCOMPARE(ProductOptions::isKnown(QStringLiteral("PMS")), applies);
        QCOMPARE(ProductOptions::isKnown(QStringLiteral("UL_PRE_IPO")), !applies);
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(!ProductCatalogService::canManage());
        QCOMPARE(ProductCatalogService::fieldFlags(), flags);
    }

    void ensureLoadedOncePerRunUnlessForced()
    {
        // The first choice has an empty value and the second has no label; both are kept, the
        // missing label read as an empty string.
        const QJsonObject answer = serverCatalogue(
            "AIF", true,
            {QJsonObject{{"value", ""}, {"label", "Everything"}}, QJsonObject{{"value", "demat"}}});
        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, answer));
        const int revision = ProductCatalogService::revision();

        await(ProductCatalogService::ensureLoaded());
        QCOMPARE(fetches(), 1);
        QCOMPARE(m_backend->requests("GET", kCatalogApi).first().header("Authorization"),
                 "Bearer " + m_token.toUtf8());
        QVERIFY(ProductOptions::isKnown(QStringLiteral("AIF")));
        QVERIFY(ProductCatalogService::canManage());
        QCOMPARE(ProductCatalogService::fieldFlags(),
                 (QList<ProductFieldFlag>{{"", "Everything"}, {"demat", ""}}));
        QCOMPARE(ProductCatalogService::revision(), revision + 1);
        QCOMPARE(cachedPayload(), answer); // the whole body, right and choices included

        await(ProductCatalogService::ensureLoaded());
        await(ProductCatalogService::ensureLoaded(false));
        QCOMPARE(fetches(), 1);

        // Forced: the cached payload first (one more revision), then the server's. A body
        // without the right or the choices keeps both.
        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, serverCatalogue("PMS", false)));
        await(ProductCatalogService::ensureLoaded(true));
        QCOMPARE(fetches(), 2);
        // One step from the first load, then two from the forced one: the stored AIF payload,
        // followed by the PMS reply.
        QCOMPARE(ProductCatalogService::revision(), revision + 3);
        QVERIFY(ProductCatalogService::canManage());
        // The PMS body has no field_flags key, and a missing key leaves the earlier two choices in
        // place.
        QCOMPARE(ProductCatalogService::fieldFlags().size(), 2);
        QVERIFY(ProductOptions::isKnown(QStringLiteral("PMS")));
        QVERIFY(!ProductOptions::isKnown(QStringLiteral("AIF")));
        QCOMPARE(cachedPayload(), serverCatalogue("PMS", false));
    }

    // The splash gate's order: a stored catalogue is current before the server answers.
    void cacheServesBeforeTheServerAnswers()
    {
        catalogPrefs().setString(ProductCatalogService::kPayloadKey,
                                 compactJson(serverCatalogue("CACHED")));
        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, serverCatalogue("FRESH")));
        m_backend->hold("GET", kCatalogApi);
        await(ProductCatalogService::loadCached());
        // A QCoro task starts running when it is called, so the request goes out without an await;
        // the task is kept and awaited after the release. It can't be copied, hence the std::move.
        QCoro::Task<> running = ProductCatalogService::ensureLoaded();
        QVERIFY(m_backend->waitForHeld("GET", kCatalogApi, 1));
        // The request has reached the server but is unanswered, so what is known now can only come
        // from the stored payload.
        QCOMPARE(ProductOptions::label(QStringLiteral("CACHED")), QStringLiteral("CACHED"));
        m_backend->release("GET", kCatalogApi);
        await(std::move(running));
        QVERIFY(ProductOptions::isKnown(QStringLiteral("FRESH")));
        QVERIFY(!ProductOptions::isKnown(QStringLiteral("CACHED")));
    }

    // What the server sent in one run is what the next run starts with, before it asks again.
    void serverBodyServesTheNextRun()
    {
        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, serverCatalogue("SERVED")));
        await(ProductCatalogService::ensureLoaded());
        QCOMPARE(fetches(), 1);

        // The next run: the built-in default in memory, the payload in the preferences.
        QVERIFY(ProductOptions::applyCatalog(ProductOptions::defaultCatalog()));
        QVERIFY(!ProductOptions::isKnown(QStringLiteral("SERVED")));
        const int revision = ProductCatalogService::revision();
        await(ProductCatalogService::loadCached());
        QCOMPARE(fetches(), 1);
        QCOMPARE(ProductCatalogService::revision(), revision + 1);
        QVERIFY(ProductOptions::isKnown(QStringLiteral("SERVED")));
        // The lookup ignores case, and the full label joins the platform's label with the
        // product's, "RIDAV" and "Old". A retired product can still be named, but is marked as
        // legacy.
        QCOMPARE(ProductOptions::fullLabel(QStringLiteral("old_served")),
                 QStringLiteral("RIDAV Old"));
        QVERIFY(ProductOptions::isLegacy(QStringLiteral("OLD_SERVED")));
    }

    // Any 2xx answer is the catalogue, not only 200.
    void anySuccessStatusIsRead()
    {
        m_backend->on("GET", kCatalogApi, FakeBackend::json(203, serverCatalogue("X", true)));
        QVERIFY(await(ProductCatalogService::refresh()));
        QVERIFY(ProductOptions::isKnown(QStringLiteral("X")));
        QVERIFY(ProductCatalogService::canManage());
    }

    void failedRefreshChangesNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // empty with status 0: no connection
        QTest::newRow("server error") << 500 << QByteArray("{\"detail\":\"down\"}");
        QTest::newRow("forbidden") << 403 << QByteArray("{\"detail\":\"no\"}");
        QTest::newRow("200 array") << 200 << QByteArray("[{\"code\":\"x\"}]");
        QTest::newRow("200 garbage") << 200 << QByteArray("<html>");
        QTest::newRow("200 no active product")
            << 200 << QJsonDocument(retiredOnly()).toJson(QJsonDocument::Compact);
        // No server sends a status of 0; it selects the branch that shuts the backend down.
        QTest::newRow("no connection") << 0 << QByteArray();
    }

    void failedRefreshChangesNothing()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        const QJsonObject cached = serverCatalogue("CACHED");
        catalogPrefs().setString(ProductCatalogService::kPayloadKey, compactJson(cached));
        if (status == 0) {
            // The address is read before the backend goes and then used again, so the request goes
            // to a port where the backend no longer listens.
            const QString dead = m_backend->baseUrl();
            m_backend.reset();
            ApiConfig::setBaseUrl(dead);
        } else {
            m_backend->on("GET", kCatalogApi, FakeBackend::bytes(status, body, "application/json"));
        }
        const int revision = ProductCatalogService::revision();
        const QList<ProductFieldFlag> flags = ProductCatalogService::fieldFlags();

        await(ProductCatalogService::ensureLoaded(true)); // raises nothing

        // The forced load applies the stored CACHED payload first, which is the one step. The
        // failed answer adds none and leaves the stored payload untouched, so the next start still
        // has it.
        QCOMPARE(ProductCatalogService::revision(), revision + 1); // the cached payload only
        QVERIFY(ProductOptions::isKnown(QStringLiteral("CACHED")));
        QVERIFY(!ProductCatalogService::canManage());
        QCOMPARE(ProductCatalogService::fieldFlags(), flags);
        QCOMPARE(cachedPayload(), cached);
        if (!m_backend)
            m_backend = std::make_unique<FakeBackend>();
    }

    // An answer arriving after a clear (sign-out, the next sign-in) belongs to the earlier
    // session: it neither replaces the catalogue nor grants the right, nor is it cached.
    void answerAfterClearIsDropped()
    {
        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, serverCatalogue("OLD", true)));
        m_backend->hold("GET", kCatalogApi);
        QCoro::Task<> running = ProductCatalogService::ensureLoaded(true);
        QVERIFY(m_backend->waitForHeld("GET", kCatalogApi, 1));
        // Taken while the answer is held and before the clear, so the equal value afterwards
        // covers both: neither clear() nor the late answer raises the revision.
        const int revision = ProductCatalogService::revision();
        await(ProductCatalogService::clear());
        m_backend->release("GET", kCatalogApi); // the earlier session's answer arrives now
        await(std::move(running));
        QCOMPARE(ProductCatalogService::revision(), revision);
        QVERIFY(!ProductCatalogService::canManage());
        QVERIFY(ProductOptions::isKnown(QStringLiteral("UL_PRE_IPO")));
        // A late answer written to the preferences would be loaded by the next session as its own,
        // so the key must stay absent.
        QVERIFY(!catalogPrefs().contains(ProductCatalogService::kPayloadKey));
    }

    void signOutClearsTheUsersState_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::newRow("sign-out") << false;
        QTest::newRow("session expired") << true;
    }

    void signOutClearsTheUsersState()
    {
        QFETCH(bool, forced);
        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, serverCatalogue("AIF", true)));
        await(ProductCatalogService::ensureLoaded(true));
        QVERIFY(ProductCatalogService::canManage());
        // Just the chosen call is evaluated, so one kind of sign-out runs per row; both must end
        // in the same cleared state.
        await(forced ? ApiClient::forceLogout() : LogoutService::logout());
        QVERIFY(!ProductCatalogService::canManage());
        QVERIFY(!catalogPrefs().contains(ProductCatalogService::kPayloadKey));
        QVERIFY(ProductOptions::isKnown(QStringLiteral("AIF"))); // memory stays until the next
        // No force is given, yet a second fetch is sent: signing out also takes back the mark that
        // the catalogue was loaded in this run.
        await(ProductCatalogService::ensureLoaded());
        QCOMPARE(fetches(), 2);
    }

    void adminTreeAndItsFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("403 with detail")
            << 403 << QByteArray(R"({"detail":"Only admins edit products."})")
            << "Only admins edit products.";
        QTest::newRow("403 without")
            << 403 << QByteArray("{}") << "You cannot edit the product catalogue.";
        QTest::newRow("500 not JSON")
            << 500 << QByteArray("<h1>boom</h1>") << "Could not save (500).";
        // A null detail counts as none, so the text falls back to the one with the status, whereas
        // a 403 has a sentence of its own.
        QTest::newRow("400 detail null")
            << 400 << QByteArray(R"({"detail":null})") << "Could not save (400).";
    }

    void adminTreeAndItsFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("GET", kCatalogApi, FakeBackend::bytes(status, body, "application/json"));
        try {
            await(ProductCatalogService::fetchAdminTree());
            QFAIL("no error");
        } catch (const ProductCatalogError &e) {
            QCOMPARE(e.message(), message);
        }

        m_backend->on("GET", kCatalogApi, FakeBackend::json(200, serverCatalogue("AIF", true)));
        // Registering the same path again replaces the failing reply. The rows are taken out of
        // the temporary result by value, so the references below point into this local list.
        const QList<CatalogCategoryRow> tree = await(ProductCatalogService::fetchAdminTree()).items;
        QVERIFY(ProductOptions::isKnown(QStringLiteral("AIF"))); // applied as well
        QVERIFY(ProductCatalogService::canManage());
        QCOMPARE(tree.size(), 1);
        const CatalogCategoryRow &cat = tree.first();
        QCOMPARE(cat.id, qint64(10));
        QCOMPARE(cat.productCount(), 2);
        QCOMPARE(cat.activeProductCount(), 1);
        QCOMPARE(cat.platforms.first().code, QStringLiteral("RIDAV"));
        // A product without field_flag gets an empty one. The tree keeps the retired product,
        // which productCount() includes and activeProductCount() does not.
        QCOMPARE(cat.platforms.first().products.at(1),
                 (CatalogProductRow{101, "OLD_AIF", "Old", "", false}));
    }

    void parseAdminTree()
    {
        QJsonObject body = serverCatalogue("x");
        QCOMPARE(ProductCatalogService::parseAdminTree(body)
                     .items.first()
                     .platforms.first()
                     .products.first()
                     .code,
                 QStringLiteral("x")); // codes as sent
        // An answer of another shape is a failure, never an empty tree.
        QVERIFY_THROWS_EXCEPTION(AppError, ProductCatalogService::parseAdminTree(QJsonArray{body}));
        QVERIFY_THROWS_EXCEPTION(AppError, ProductCatalogService::parseAdminTree(QJsonObject{}));

        // An inactive platform's products do not count as active in its category.
        QJsonObject cat{
            {"id", 1},
            {"platforms",
             QJsonArray{QJsonObject{{"id", 2},
                                    {"is_active", false},
                                    {"products", QJsonArray{QJsonObject{{"id", 3}}}}},
                        QJsonObject{{"id", 4}, {"products", QJsonArray{QJsonObject{{"id", 5}}}}}}}};
        const CatalogCategoryRow row =
            ProductCatalogService::parseAdminTree(QJsonObject{{"categories", QJsonArray{cat}}})
                .items.first();
        QCOMPARE(row.productCount(), 2);
        QCOMPARE(row.activeProductCount(), 1);
        // Asked on its own, the platform counts its product 3 as active, though the platform
        // itself is switched off; the category's count of 1 comes from platform 4 alone.
        QCOMPARE(row.platforms.first().activeProductCount(), 1);

        // A row without a numeric id cannot be edited: it is left out and counted, at every
        // level, and the rows beside it stay.
        QJsonObject broken = cat;
        broken.insert(QStringLiteral("id"), QStringLiteral("1"));
        json::ListResult<CatalogCategoryRow> tree = ProductCatalogService::parseAdminTree(
            QJsonObject{{"categories", QJsonArray{broken, cat, 5}}});
        QCOMPARE(tree.items.size(), 1);
        QCOMPARE(tree.items.first().id, qint64(1));
        // The category with the text id "1" and the bare 5 are the two left out. The platforms and
        // products inside the dropped category don't add to the count: a row is counted where the
        // cut is made.
        QCOMPARE(tree.skipped, 2);
        const QJsonObject partly{
            {"id", 7},
            {"platforms",
             QJsonArray{QJsonObject{{"id", 0}},
                        QJsonObject{{"id", 8},
                                    {"products", QJsonArray{QJsonObject{{"id", 9}}, "x",
                                                            QJsonObject{{"code", "no id"}}}}}}}};
        tree = ProductCatalogService::parseAdminTree(
            QJsonObject{{"categories", QJsonArray{partly}}});
        QCOMPARE(tree.items.size(), 1);
        QCOMPARE(tree.items.first().platforms.size(), 1);
        QCOMPARE(tree.items.first().platforms.first().products.size(), 1);
        // The platform with id 0, which isn't accepted as an id, the text "x" and the product
        // without an id make 3; rows dropped at different levels add up in one count.
        QCOMPARE(tree.skipped, 3);
    }

    // The op number picks the service call in the switch of the test, since the calls take
    // different arguments; path and sent say what must reach the server. A new row needs its own
    // case there, or it would fall into the default branch and delete product 100.
    void writesSendTheirFieldsAndApplyTheReply_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("sent"); // undefined: no body
        QTest::addColumn<int>("op");
        QTest::newRow("create category")
            << QByteArray("POST") << "categories/"
            << QJsonValue(QJsonObject{{"code", "NEW"}, {"label", "New"}}) << 0;
        QTest::newRow("rename category") << QByteArray("PATCH") << "categories/10/"
                                         << QJsonValue(QJsonObject{{"label", "Riches"}}) << 1;
        QTest::newRow("delete category")
            << QByteArray("DELETE") << "categories/10/" << QJsonValue(QJsonValue::Undefined) << 2;
        // createPlatform() is called without a legacy code and still sends the key, as an empty
        // string.
        QTest::newRow("create platform")
            << QByteArray("POST") << "platforms/"
            << QJsonValue(QJsonObject{
                   {"category", 10}, {"code", "P"}, {"label", "Pee"}, {"legacy_code", ""}})
            << 3;
        QTest::newRow("switch platform") << QByteArray("PATCH") << "platforms/20/"
                                         << QJsonValue(QJsonObject{{"is_active", false}}) << 4;
        QTest::newRow("delete platform")
            << QByteArray("DELETE") << "platforms/20/" << QJsonValue(QJsonValue::Undefined) << 5;
        QTest::newRow("create product")
            << QByteArray("POST") << "products/"
            << QJsonValue(QJsonObject{
                   {"platform", 20}, {"code", "R_X"}, {"label", "X"}, {"field_flag", "demat"}})
            << 6;
        // An edit sends just the fields it is given, and an empty field_flag is sent as such
        // rather than dropped.
        QTest::newRow("edit product")
            << QByteArray("PATCH") << "products/100/"
            << QJsonValue(QJsonObject{{"label", "Y"}, {"field_flag", ""}}) << 7;
        QTest::newRow("delete product")
            << QByteArray("DELETE") << "products/100/" << QJsonValue(QJsonValue::Undefined) << 8;
    }

    void writesSendTheirFieldsAndApplyTheReply()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QJsonValue, sent);
        QFETCH(int, op);
        const QString url = kCatalogApi + path;
        m_backend->on(method, url, FakeBackend::json(201, serverCatalogue("EDITED", true)));
        const int revision = ProductCatalogService::revision();
        using S = ProductCatalogService;
        const QJsonObject fields = sent.toObject();
        switch (op) {
        case 0:
            await(S::createCategory("NEW", "New"));
            break;
        case 1:
            await(S::updateCategory(10, fields));
            break;
        case 2:
            await(S::deleteCategory(10));
            break;
        case 3:
            await(S::createPlatform(10, "P", "Pee"));
            break;
        case 4:
            await(S::updatePlatform(20, fields));
            break;
        case 5:
            await(S::deletePlatform(20));
            break;
        case 6:
            await(S::createProduct(20, "R_X", "X", "demat"));
            break;
        case 7:
            await(S::updateProduct(100, fields));
            break;
        default:
            await(S::deleteProduct(100));
            break;
        }
        const QList<RecordedRequest> requests = m_backend->requests(method, url);
        // Requests are looked up by method and address, so a wrong verb or path shows up as 0
        // here. The check must stand before first(), which needs a list that isn't empty.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().header("Authorization"), "Bearer " + m_token.toUtf8());
        // No body and an empty object are kept apart: a delete has to send no bytes at all, while
        // the other calls are compared as parsed JSON.
        if (sent.isUndefined())
            QVERIFY(requests.first().body.isEmpty());
        else
            QCOMPARE(requests.first().json(), sent);
        // The reply is the whole catalogue: every screen sees the edit at once.
        QCOMPARE(ProductCatalogService::revision(), revision + 1);
        QVERIFY(ProductOptions::isKnown(QStringLiteral("EDITED")));
        QCOMPARE(cachedPayload(), serverCatalogue("EDITED", true));
    }

    void writeOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error"); // empty: success
        QTest::addColumn<bool>("applied");
        QTest::newRow("refused with detail")
            << 400 << QByteArray(R"({"detail":"Code already exists."})") << "Code already exists."
            << false;
        QTest::newRow("forbidden")
            << 403 << QByteArray() << "You cannot edit the product catalogue." << false;
        // A 204 brings no catalogue to apply, but the write went through, so it counts as success.
        QTest::newRow("no content") << 204 << QByteArray() << "" << false;
        // The write succeeded even though its reply can't be used as a catalogue: no error is
        // raised, and neither the products nor the right in the body are taken over.
        QTest::newRow("reply without active product")
            << 200 << QJsonDocument(retiredOnly()).toJson() << "" << false;
        QTest::newRow("reply not JSON")
            << 200 << QByteArray("ok") << "Unexpected response from the server." << false;
    }

    void writeOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        QFETCH(bool, applied);
        const QString url = kCatalogApi + QStringLiteral("products/100/");
        m_backend->on("DELETE", url, FakeBackend::bytes(status, body, "application/json"));
        const int revision = ProductCatalogService::revision();
        QString thrown;
        try {
            await(ProductCatalogService::deleteProduct(100));
        } catch (const AppError &e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, error);
        QCOMPARE(ProductCatalogService::revision(), revision + (applied ? 1 : 0));
        QVERIFY(ProductOptions::isKnown(QStringLiteral("UL_PRE_IPO")));
        QVERIFY(!ProductCatalogService::canManage());
    }

    void usage()
    {
        const QString url = kCatalogApi + QStringLiteral("products/100/usage/");
        // Written in this order on purpose: the summary keeps the reply's order.
        m_backend->on(
            "GET", url,
            FakeBackend::bytes(
                200,
                R"({"total": 4, "can_delete": false, "counts": {"Leads": 3, "Customers": 1.9, "Deals": "2"}})",
                "application/json"));
        const ProductUsage used = await(ProductCatalogService::usage(100));
        // The total is taken from the reply, not added up: the counts as read here would make 3 +
        // 1 + 2 = 6.
        QCOMPARE(used.total, 4);
        QVERIFY(!used.canDelete);
        // Counts are read leniently: 1.9 is cut to 1, the text "2" becomes 2, and the names are
        // put in lower case. A QJsonObject keeps its keys sorted and would put Customers first, so
        // neither the reply here nor the order in the summary can come from one.
        QCOMPARE(used.summary(), QStringLiteral("3 leads, 1 customers, 2 deals"));

        m_backend->on(
            "GET", url,
            FakeBackend::json(200, QJsonObject{{"can_delete", true}, {"counts", QJsonObject{}}}));
        const ProductUsage unused = await(ProductCatalogService::usage(100));
        // A missing total reads as 0, and empty counts give an empty summary.
        QCOMPARE(unused.total, 0);
        QVERIFY(unused.canDelete);
        QCOMPARE(unused.summary(), QString());

        m_backend->on("GET", url, FakeBackend::json(404, QJsonObject{{"detail", "No product."}}));
        QVERIFY_THROWS_EXCEPTION(ProductCatalogError, await(ProductCatalogService::usage(100)));
    }
};

NORVANE_TEST(TstProductCatalog)
#include "tst_product_catalog.moc"
