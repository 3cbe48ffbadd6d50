/*
 * Checks that the session calls accept 201, 202 and 203 as they accept 200. One test function
 * takes each status through token renewal, profile, account level, e-mail link and document
 * download in turn. init() stores a valid token pair, and stored values are removed between the
 * steps so that a result has to come from the fake backend's answer.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/session/account_level.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/utils/media_auth.h"

#include <QJsonObject>
#include <QWidget>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::makeJwt;

// Any 2xx answer is success for the session calls, not only 200.
class TstSuccessStatuses : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // A reference to the fake store's own map, so removing a key here changes what TokenStorage
    // finds there.
    QMap<QString, QString> &stored() { return norvane::test::fakeSecureStore().values; }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        await(TokenStorage::saveAccessToken(makeJwt(3600)));
        await(TokenStorage::saveRefreshToken(makeJwt(86400)));
    }

    void cleanup() { m_backend.reset(); }

    void anyTwoHundred_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("201") << 201;
        QTest::newRow("202") << 202;
        QTest::newRow("203") << 203;
    }

    void anyTwoHundred()
    {
        QFETCH(int, status);
        const QString fresh = makeJwt(3600, QStringLiteral("fresh"));
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(status, QJsonObject{{"access", fresh}}));
        QCOMPARE(await(AuthService::refreshAccessToken()).value_or(QString()), fresh);

        m_backend->on("GET", QStringLiteral("/api/auth/me/"),
                      FakeBackend::json(status, QJsonObject{{"display_name", "Asha Rao"},
                                                            {"level", "Manager"},
                                                            {"designation", "Lead"}}));
        // With the name gone from storage, the expected one can only come from the answer.
        stored().remove(TokenStorage::kDisplayName);
        QCOMPARE(await(AuthService::resolveDisplayName()), QStringLiteral("Asha Rao"));
        // Both profile values are dropped for the same reason before the level is loaded.
        stored().remove(TokenStorage::kLevel);
        stored().remove(TokenStorage::kDesignation);
        await(AccountLevel::load());
        QCOMPARE(AccountLevel::label(), std::optional<QString>(QStringLiteral("Manager")));

        m_backend->on("POST", QStringLiteral("/api/auth/email/request/"),
                      FakeBackend::json(status, QJsonObject{}));
        // Nothing is compared here; the step passes when the call ends without an exception.
        await(AuthService::requestEmailLink(QStringLiteral("asha@example.com")));

        m_backend->on("GET", QStringLiteral("/media/docs/deed.pdf"),
                      FakeBackend::bytes(status, "%PDF-1.4 deed", "application/pdf"));
        QWidget screen;
        // The path is given without its leading slash and must still reach the route registered
        // with one.
        await(media_auth::openRemoteDocument(&screen, QStringLiteral("media/docs/deed.pdf")));
        // Expecting exactly one save in every row relies on init() starting with an empty list of
        // saves.
        QCOMPARE(norvane::test::fakeFileSaver().saves.size(), 1);
        QCOMPARE(norvane::test::fakeFileSaver().saves.first().bytes, QByteArray("%PDF-1.4 deed"));
    }
};

NORVANE_TEST(TstSuccessStatuses)
#include "tst_success_statuses.moc"
