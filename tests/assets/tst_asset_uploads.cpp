/*
 * Seeds the token store with an almost expired access token and a long-lived refresh token, then
 * sends a small file through one of three upload calls. The row's kind selects the call and its
 * path tells the fake backend what to answer. The backend's recorded requests then show which
 * token went out.
 */
#include "assets/asset_test_support.h"
#include "support/norvane_test.h"

#include "features/hrms_client/services/hrms_service.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace norvane::test;
using asset_test::api;

// Multipart sends are never resent after a 401, so a token about to expire is refreshed first.
class TstAssetUploads : public QObject
{
    Q_OBJECT
private slots:
    void multipartSendsRefreshANearlyExpiredTokenFirst_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("photos") << "/assets/3/" << 0;
        QTest::newRow("import") << "/assets/import/" << 1;
        QTest::newRow("policy") << "/asset-policies/" << 2;
    }
    void multipartSendsRefreshANearlyExpiredTokenFirst()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        auto backend = signedInBackend();
        // Saved after signedInBackend(), so these are the latest stored tokens when the upload
        // starts.
        await(TokenStorage::saveAccessToken(makeJwt(10)));
        await(TokenStorage::saveRefreshToken(makeJwt(86400)));
        backend->on("POST", "/api/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", "tok-2"}}));
        backend->on("*", api(path), FakeBackend::json(200, QJsonObject{{"id", 3}}));
        QTemporaryDir dir;
        QFile f(dir.filePath("a.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("data");
        // The upload gets a path, not this handle, so the bytes must be on disk first.
        f.close();
        const platform::PickedFile file{"a.jpg", f.fileName(), f.size(), {}};
        if (kind == 0)
            await(HrmsService::updateAsset(3, QJsonObject{{"name", "Laptop"}}, {file}, {7}));
        else if (kind == 1)
            await(HrmsService::importAssets(file));
        else
            await(HrmsService::uploadAssetPolicy("Care", "", "", "", file));
        const QList<RecordedRequest> sent = backend->requests();
        QVERIFY(!sent.isEmpty());
        // "tok-2" appears only in the refresh reply, so seeing it here proves the refresh came
        // before the upload.
        QCOMPARE(sent.last().header("Authorization"), QByteArray("Bearer tok-2"));
        QCOMPARE(backend->requests("POST", "/api/auth/refresh/").size(), 1);
        QVERIFY(!sent.last().parts.isEmpty());
    }
};

NORVANE_TEST(TstAssetUploads)
#include "tst_asset_uploads.moc"
