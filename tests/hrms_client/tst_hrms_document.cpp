/*
 * Checks what happens when the document of an HR record is opened, with a fake backend, file saver
 * and URL launcher recording each attempt. init() sets up the fakes, a stored token and a shown
 * window; each test then awaits openHrmsDocument() with a record and reads the recordings. The
 * cases are no document, a stored path that is fetched and opened, and a program file that must
 * stay unopened.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"

#include "hr_test_support.h"

#include "core/api_config.h"
#include "core/session/token_storage.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using norvane::test::fakeFileSaver;
using norvane::test::fakeUrlLauncher;

// Opening a record's attached document goes through the authorised opener only.
class TstHrmsDocument : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_screen;

private slots:
    void init()
    {
        // Comes first so that the token saved below and the files opened later meet the fakes and
        // not the real platform.
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        // The same value is expected later in the "Bearer tok" header.
        norvane::test::await(TokenStorage::saveAccessToken(QStringLiteral("tok")));
        m_screen = hr_test::hostWindow(nullptr, {480, 320});
        QVERIFY(m_screen);
    }

    void cleanup()
    {
        // Snack bars are attached to the window, so they are hidden while it still exists. The
        // cached token is static and would otherwise reach the next test.
        SnackBar::hideAll();
        m_screen.reset();
        TokenStorage::cachedAccessToken.reset();
        m_backend.reset();
    }

    void missingDocument_data()
    {
        QTest::addColumn<QJsonObject>("record");
        // An absent key, an empty string and a JSON null must all count as no document.
        QTest::newRow("absent") << QJsonObject{{"id", 1}};
        QTest::newRow("empty") << QJsonObject{{"document", ""}};
        QTest::newRow("null") << QJsonObject{{"document", QJsonValue::Null}};
    }

    void missingDocument()
    {
        QFETCH(QJsonObject, record);
        norvane::test::await(hrms_document_ui::openHrmsDocument(m_screen.get(), record));
        SnackBar *bar = SnackBar::current(m_screen.get());
        QVERIFY(bar);
        QCOMPARE(bar->text(), QStringLiteral("No document attached"));
        QCOMPARE(bar->kind(), SnackBar::Kind::Error);
        // The error has to come before any network use: no request, no saved file and no opened
        // link.
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QVERIFY(fakeUrlLauncher().opened.isEmpty());
    }

    void storedPathIsFetchedAndOpened()
    {
        m_backend->on("GET", QStringLiteral("/media/hr/offer.pdf"),
                      FakeBackend::bytes(200, "%PDF-1.4 offer", "application/pdf"));
        norvane::test::await(hrms_document_ui::openHrmsDocument(
            m_screen.get(), QJsonObject{{"document", "/media/hr/offer.pdf"}}));
        QCOMPARE(m_backend->requestCount(), 1);
        // The stored path is relative to the server, and the request must carry the session's
        // token.
        QCOMPARE(m_backend->requests().first().header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        // The file name is the last part of the path.
        QCOMPARE(fakeFileSaver().saves.first().fileName, QStringLiteral("offer.pdf"));
        QCOMPARE(fakeFileSaver().openedFiles.size(), 1);
    }

    void programIsNeverOpened()
    {
        // The route answers 200, so a failed download cannot be the reason that nothing is opened.
        m_backend->on("GET", QStringLiteral("/media/hr/setup.exe"),
                      FakeBackend::bytes(200, "MZ", "application/x-msdownload"));
        norvane::test::await(hrms_document_ui::openHrmsDocument(
            m_screen.get(), QJsonObject{{"document", "/media/hr/setup.exe"}}));
        // Both ways out are checked: neither the file nor a link to it may be opened.
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(fakeUrlLauncher().opened.isEmpty());
    }
};
NORVANE_TEST(TstHrmsDocument)

#include "tst_hrms_document.moc"
