/*
 * Carries a test from a clean session to a loaded desk and back. recordText() feeds pageText(),
 * whose text pageReply() wraps as a response; pagedServer() does the same for whichever page is
 * requested. IepfFixture owns the backend those replies are registered on, and must be used in the
 * order setUp(), routes, openDesk(), tearDown().
 */
#pragma once

// The window the IEPF tests run in: fake platform and backend, a signed-in user, the IEPF
// routes, and list replies built as JSON text so that the records keep their key order.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "features/iepf/iepf_routes.h"
#include "features/iepf/screens/iepf_screen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <memory>

namespace iepf_test {

inline const QString kList = QStringLiteral("/api/brevanta-partner/list/");
inline const QString kExport = QStringLiteral("/api/brevanta-partner/export/");
inline const QString kUpload = QStringLiteral("/api/brevanta-partner/upload/");

// One record as JSON text, keys in the order a server sends them. A non-root record leaves the
// restricted fields out, as the server does.
inline QByteArray recordText(int id, bool root)
{
    // The id drives the varying fields: id 3 gives Company 3, shares 30 and value 3.5, and for
    // root also SYM3 and F3.
    QByteArray s = "{\"id\":" + QByteArray::number(id);
    if (root)
        s += ",\"symbol\":\"SYM" + QByteArray::number(id) + "\"";
    s += ",\"company_name\":\"Company " + QByteArray::number(id) + "\"";
    if (root)
        s += ",\"data_type\":\"Shares\"";
    // The null middle name and the comma in the address are there to exercise name joining and CSV
    // quoting.
    s += ",\"investor_first_name\":\"Asha\",\"investor_middle_name\":null,"
         "\"investor_last_name\":\"Rao\",\"fh_first_name\":\"Ravi\",\"fh_middle_name\":\"K\","
         "\"fh_last_name\":\"Rao\",\"address\":\"12, MG Road\",\"country\":\"India\","
         "\"state\":\"Karnataka\",\"district\":\"Bengaluru\",\"pin_code\":\"560001\"";
    if (root)
        s += ",\"folio_number\":\"F" + QByteArray::number(id) + "\",\"dp_client_id\":\"IN30\"";
    s += ",\"shares\":" + QByteArray::number(10 * id);
    if (root)
        s += ",\"nominal_value\":10,\"consolidated_shares\":5";
    s += ",\"value\":" + QByteArray::number(id) + ".5";
    if (root)
        s += ",\"consolidated_value\":20,\"transfer_date\":\"2019-05-01\","
             "\"data_source_reference\":\"REF-1\"";
    return s + "}";
}

// The page, pages and count figures are written as given and not checked against rows, so the
// caller must keep them consistent. Ids run from firstId upwards; zero rows gives an empty results
// array.
inline QByteArray pageText(int page, int pages, int count, int rows, bool root, int firstId = 1)
{
    QByteArray s = "{\"results\":[";
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            s += ",";
        s += recordText(firstId + i, root);
    }
    s += "],\"page\":" + QByteArray::number(page) + ",\"pages\":" + QByteArray::number(pages) +
         ",\"count\":" + QByteArray::number(count) + ",\"is_root\":" + (root ? "true" : "false") +
         "}";
    return s;
}

inline FakeBackend::Response pageReply(const QByteArray &text)
{
    return FakeBackend::bytes(200, text, "application/json");
}

// A server of `count` records in pages: answers the page asked for.
inline FakeBackend::Handler pagedServer(int count, bool root)
{
    // Captures by value, because the handler runs after pagedServer() has returned.
    return [count, root](const RecordedRequest &r) {
        const int page = r.query.queryItemValue(QStringLiteral("page")).toInt();
        const int size = r.query.queryItemValue(QStringLiteral("page_size")).toInt();
        // Rounds up, with at least one page for an empty list: 45 records at 20 a page give (45 +
        // 19) / 20 = 3. The request must carry a page_size above zero, as it is the divisor.
        const int pages = qMax(1, (count + size - 1) / size);
        const int first = (page - 1) * size;
        // Page 3 of those 45 starts at 40 and gets 5 rows, ids 41 to 45. A page past the end would
        // go negative and is held at 0.
        const int rows = qBound(0, count - first, size);
        return pageReply(pageText(page, pages, count, rows, root, first + 1));
    };
}

// Keeps the order of the query and any repeated key, so a comparison catches both.
inline QStringList queryKeys(const RecordedRequest &r)
{
    QStringList keys;
    for (const auto &item : r.query.queryItems(QUrl::FullyDecoded))
        keys.append(item.first);
    return keys;
}

// One instance serves a whole test class, so setUp() has to replace or clear whatever the previous
// test left behind.
class IepfFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;
    QString token;

    void setUp()
    {
        norvane::test::installFakePlatform();
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        backend = std::make_unique<FakeBackend>();
        // The address comes from the running backend, so the backend has to be created first.
        ApiConfig::setBaseUrl(backend->baseUrl());
        // Token state lives outside the fixture, so the cached copy is dropped along with the
        // stored values before a new token is put in.
        TokenStorage::cachedAccessToken.reset();
        auto &store = norvane::test::fakeSecureStore().values;
        store.clear();
        token = norvane::test::makeJwt(3600);
        store[TokenStorage::kAccessToken] = token;
        // Stays true even for non-root tests; what makes the desk non-root there is is_root in the
        // list reply.
        store[TokenStorage::kIsSuperuser] = QStringLiteral("true");
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
    }

    // Opens the desk and waits for its first page to be shown (or fail).
    IEPFScreen *openDesk()
    {
        open(
            QSize(1400, 900),
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerIepfRoutes(n);
            },
            QStringLiteral("/home"));
        pushRoute(iepf_routes::desk());
        auto *desk = waitForPage<IEPFScreen>();
        if (!desk)
            return nullptr;
        // Null means the desk never appeared or never settled, so callers check the result before
        // using it.
        return settled(desk) ? desk : nullptr;
    }

    // Failed counts as settled too, so a test of a failing list still gets its desk.
    static bool settled(IEPFScreen *desk)
    {
        return QTest::qWaitFor([desk] {
            const auto p = desk->state()->phase();
            return p == LoadedStateView::Phase::Rows || p == LoadedStateView::Phase::Empty ||
                   p == LoadedStateView::Phase::Failed;
        });
    }

    void tearDown()
    {
        // The window goes before the backend it talks to. Resetting an empty backend does nothing,
        // so this also works when setUp() never ran.
        close();
        backend.reset();
        net::setOnRefreshToken(nullptr);
    }
};

} // namespace iepf_test
