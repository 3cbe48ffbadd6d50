/*
 * Runs the template download against a local fake backend and a fake file saver, from the stored
 * access token through the request to the saved file, its opening and the snack bar. The success
 * test downloads twice to see that the first file is kept; the other checks that a refusal
 * surfaces as an exception and leaves no trace. The base URL and token must be set before a
 * download starts.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/services/leads_service.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using norvane::test::await;
using norvane::test::fakeFileSaver;

// The lead import template fetched from the backend and handed to the Downloads saver.
class TstLeadTemplateDownload : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_screen;
    QString m_token;

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        // Clears both session handlers, so that none set elsewhere can refresh the token or log
        // out during these tests.
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        await(TokenStorage::clear());
        // Kept in a member because the success test compares it with the header that was sent.
        m_token = norvane::test::makeJwt(3600);
        await(TokenStorage::saveAccessToken(m_token));
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(800, 600);
        m_screen->show();
    }
    void cleanup()
    {
        // The snack bars go first, while the screen they are shown on still exists.
        SnackBar::hideAll();
        m_screen.reset();
        m_backend.reset();
    }

    void savedAndOpenedWithoutReplacing()
    {
        // The length is given outright: 2 letters, 2 control bytes and 8 letters make 12. The
        // control bytes show that the content is saved as bytes, not text.
        const QByteArray xlsx("PK\x03\x04template", 12);
        m_backend->on("GET", "/api/leads/template/",
                      FakeBackend::bytes(200, xlsx,
                                         "application/vnd.openxmlformats-officedocument."
                                         "spreadsheetml.sheet"));
        const QString first = await(LeadsService::downloadTemplate(m_screen.get()));
        // The same name is taken by now, so the saver adds " (1)" before the extension and the
        // first file stays as it was.
        const QString second = await(LeadsService::downloadTemplate(m_screen.get()));

        const QDir downloads(fakeFileSaver().downloadsFolder());
        QCOMPARE(first, downloads.filePath("lead_import_template.xlsx"));
        QCOMPARE(second, downloads.filePath("lead_import_template (1).xlsx"));
        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), xlsx);
        QCOMPARE(fakeFileSaver().openedFiles, (QStringList{first, second}));
        QCOMPARE(SnackBar::current(m_screen.get())->text(), "Downloaded: " + second);

        const RecordedRequest r = m_backend->requests("GET", "/api/leads/template/").first();
        QCOMPARE(r.header("Authorization"), ("Bearer " + m_token).toUtf8());
    }

    void refusedDownloadSavesNothing()
    {
        m_backend->on("GET", "/api/leads/template/",
                      FakeBackend::json(403, QJsonObject{{"detail", "Not allowed."}}));
        try {
            await(LeadsService::downloadTemplate(m_screen.get()));
            // Reached only if the await returns normally, which would mean that the 403 was
            // swallowed.
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Not allowed."));
            QCOMPARE(e.status(), 403);
        }
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(!SnackBar::current(m_screen.get()));
    }
};

NORVANE_TEST(TstLeadTemplateDownload)
#include "tst_lead_template_download.moc"
