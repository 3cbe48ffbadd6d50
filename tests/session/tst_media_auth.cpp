#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/utils/document_opener.h"
#include "core/utils/link_helper.h"
#include "core/utils/media_auth.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <qcoro/qcorotask.h>

using norvane::test::fakeFileSaver;
using norvane::test::fakeUrlLauncher;

namespace {
QString snackText(const QWidget *screen)
{
    SnackBar *snack = SnackBar::current(screen);
    return snack ? snack->text() : QString();
}
} // namespace

class TstMediaAuth : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_screen;

    QString at(const QString &path) const { return m_backend->baseUrl() + path; }

private slots:
    void init()
    {
        norvane::test::installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        QCoro::waitFor(TokenStorage::saveAccessToken(QStringLiteral("tok")));
        QCoro::waitFor(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        net::setOnRefreshToken([] { return AuthService::refreshAccessToken(); });
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(480, 320);
        m_screen->show();
    }
    void cleanup()
    {
        SnackBar::hideAll();
        m_screen.reset();
        net::setOnRefreshToken({});
        TokenStorage::cachedAccessToken.reset();
        m_backend.reset();
    }

    // The token goes to the backend's exact origin only.
    void bearerOnlyToTheExactOrigin_data()
    {
        QTest::addColumn<QString>("address"); // "{base}" and "{port}" are filled in
        QTest::addColumn<bool>("withToken");
        QTest::newRow("same origin") << "{base}/media/a.jpg" << true;
        QTest::newRow("same origin, upper-case scheme")
            << "HTTP://127.0.0.1:{port}/media/a.jpg" << true;
        QTest::newRow("path from the root") << "/media/a.jpg" << true;
        QTest::newRow("other port") << "http://127.0.0.1:{other}/media/a.jpg" << false;
        QTest::newRow("other host") << "http://localhost:{port}/media/a.jpg" << false;
        QTest::newRow("https instead of http") << "https://127.0.0.1:{port}/media/a.jpg" << false;
        QTest::newRow("host with the backend as prefix")
            << "http://127.0.0.1.evil.example:{port}/a.jpg" << false;
        QTest::newRow("backend as user info")
            << "http://127.0.0.1:{port}@evil.example/a.jpg" << false;
        QTest::newRow("protocol-relative") << "//evil.example/a.jpg" << false;
        QTest::newRow("relative without a slash") << "media/a.jpg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void bearerOnlyToTheExactOrigin()
    {
        QFETCH(QString, address);
        QFETCH(bool, withToken);
        const int port = m_backend->port();
        address.replace(QLatin1String("{base}"), m_backend->baseUrl())
            .replace(QLatin1String("{port}"), QString::number(port))
            .replace(QLatin1String("{other}"), QString::number(port + 1));
        const net::Headers headers = media_auth::mediaAuthHeaders(address);
        if (withToken)
            QCOMPARE(headers, (net::Headers{{QStringLiteral("Authorization"),
                                             QStringLiteral("Bearer tok")}}));
        else
            QVERIFY2(headers.isEmpty(), qPrintable(address));
    }

    void noTokenHeldGivesNoHeader()
    {
        TokenStorage::cachedAccessToken.reset();
        QVERIFY(media_auth::mediaAuthHeaders(at(QStringLiteral("/media/a.jpg"))).isEmpty());
        TokenStorage::cachedAccessToken = QString();
        QVERIFY(media_auth::mediaAuthHeaders(at(QStringLiteral("/media/a.jpg"))).isEmpty());
    }

    void storedDocumentIsFetchedWithTheTokenAndOpened()
    {
        m_backend->on("GET", QStringLiteral("/media/docs/deed.pdf"),
                      FakeBackend::bytes(200, "%PDF-1.4 deed", "application/pdf"));
        QCoro::waitFor(
            media_auth::openRemoteDocument(m_screen.get(), QStringLiteral("media/docs/deed.pdf")));

        QCOMPARE(m_backend->requestCount(), 1);
        QCOMPARE(m_backend->requests().first().header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        const auto &save = fakeFileSaver().saves.first();
        QCOMPARE(save.kind, norvane::test::FakeFileSaver::Save::Kind::Temporary);
        QCOMPARE(save.fileName, QStringLiteral("deed.pdf"));
        QCOMPARE(save.bytes, QByteArray("%PDF-1.4 deed"));
        QCOMPARE(QFileInfo(save.result.path).absolutePath(),
                 QDir(fakeFileSaver().temporaryFolder()).absolutePath());
        QCOMPARE(fakeFileSaver().openedFiles, QStringList{save.result.path});
        QCOMPARE(snackText(m_screen.get()), QString());
    }

    // A 403 refreshes the token once and fetches again with the new token only.
    void forbiddenRefreshesOnceAndRetries_data()
    {
        QTest::addColumn<int>("secondStatus");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("opened");
        QTest::newRow("then allowed") << 200 << "" << true;
        QTest::newRow("still forbidden")
            << 403 << "This link is no longer valid for your account. Open it again from here."
            << false;
        QTest::newRow("then gone") << 410 << "Could not open file (410)." << false;
    }
    void forbiddenRefreshesOnceAndRetries()
    {
        QFETCH(int, secondStatus);
        QFETCH(QString, message);
        QFETCH(bool, opened);
        m_backend->on("POST", QStringLiteral("/api/auth/refresh/"),
                      FakeBackend::json(200, QJsonObject{{"access", "tok-2"}}));
        m_backend->onSequence("GET", QStringLiteral("/media/r.pdf"),
                              {FakeBackend::json(403, QJsonObject{{"detail", "no"}}),
                               FakeBackend::bytes(secondStatus, "%PDF", "application/pdf")});

        QCoro::waitFor(
            media_auth::openRemoteDocument(m_screen.get(), at(QStringLiteral("/media/r.pdf"))));

        const auto gets = m_backend->requests("GET", QStringLiteral("/media/r.pdf"));
        QCOMPARE(gets.size(), 2);
        QCOMPARE(gets.at(0).header("Authorization"), QByteArray("Bearer tok"));
        QCOMPARE(gets.at(1).header("Authorization"), QByteArray("Bearer tok-2"));
        QCOMPARE(m_backend->requests("POST", QStringLiteral("/api/auth/refresh/")).size(), 1);
        QCOMPARE(fakeFileSaver().openedFiles.size(), opened ? 1 : 0);
        QCOMPARE(snackText(m_screen.get()), message);
    }

    void forbiddenWithoutRefreshHookIsNotRetried()
    {
        net::setOnRefreshToken({});
        m_backend->on("GET", QStringLiteral("/media/r.pdf"), FakeBackend::json(403, QJsonObject{}));
        QCoro::waitFor(
            media_auth::openRemoteDocument(m_screen.get(), QStringLiteral("/media/r.pdf")));
        QCOMPARE(m_backend->requestCount(), 1);
        QCOMPARE(snackText(m_screen.get()),
                 QStringLiteral(
                     "This link is no longer valid for your account. Open it again from here."));
    }

    // Anything off the backend's origin goes to the browser, without the token and without a
    // download; only web links leave the application.
    void otherOriginsGoToTheBrowser_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handedOver");
        QTest::newRow("other host") << "https://files.example/doc.pdf" << true;
        QTest::newRow("other port") << "http://127.0.0.1:{other}/media/doc.pdf" << true;
        QTest::newRow("not a web scheme") << "httpx://files.example/doc.pdf" << false;
    }
    void otherOriginsGoToTheBrowser()
    {
        QFETCH(QString, address);
        QFETCH(bool, handedOver);
        address.replace(QLatin1String("{other}"), QString::number(m_backend->port() + 1));
        QCoro::waitFor(media_auth::openRemoteDocument(m_screen.get(), address));
        QCOMPARE(m_backend->requestCount(), 0);
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QCOMPARE(fakeUrlLauncher().opened, handedOver ? QList<QUrl>{QUrl(address)} : QList<QUrl>{});
        QCOMPARE(snackText(m_screen.get()),
                 handedOver ? QString() : QStringLiteral("Failed to open file"));
    }

    void executableIsNeverSavedOrOpened()
    {
        m_backend->on("GET", QStringLiteral("/media/setup.exe"),
                      FakeBackend::bytes(200, "MZ\x90\x00", "application/x-msdownload"));
        QCoro::waitFor(
            media_auth::openRemoteDocument(m_screen.get(), QStringLiteral("/media/setup.exe")));
        QCOMPARE(m_backend->requestCount(), 1);
        QVERIFY(fakeFileSaver().saves.isEmpty());
        QVERIFY(fakeFileSaver().openedFiles.isEmpty());
        QVERIFY(fakeUrlLauncher().opened.isEmpty());
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Failed to open file"));
    }

    void documentNameFromAnEncodedPathIsPlain()
    {
        m_backend->onPrefix("GET", QStringLiteral("/media/"),
                            FakeBackend::bytes(200, "%PDF", "application/pdf"));
        QCoro::waitFor(media_auth::openRemoteDocument(m_screen.get(),
                                                      QStringLiteral("/media/..%2F..%2Fx.pdf")));
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        const QString path = fakeFileSaver().saves.first().result.path;
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("x.pdf"));
        QCOMPARE(QFileInfo(path).absolutePath(),
                 QDir(fakeFileSaver().temporaryFolder()).absolutePath());
    }

    // Saved but nothing on the machine opens it: the user is told, not left waiting.
    void documentNoApplicationOpensSaysFailedToOpen()
    {
        m_backend->on("GET", QStringLiteral("/media/docs/deed.pdf"),
                      FakeBackend::bytes(200, "%PDF-1.4 deed", "application/pdf"));
        fakeFileSaver().openResult = platform::FileSaver::OpenResult::NoApplication;
        QCoro::waitFor(
            media_auth::openRemoteDocument(m_screen.get(), QStringLiteral("media/docs/deed.pdf")));
        fakeFileSaver().openResult = platform::FileSaver::OpenResult::Opened;
        QCOMPARE(fakeFileSaver().saves.size(), 1);
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Failed to open file"));
    }

    void transportFailureSaysFailedToOpen()
    {
        const QString base = m_backend->baseUrl();
        m_backend.reset(); // nothing listens any more
        QCoro::waitFor(
            media_auth::openRemoteDocument(m_screen.get(), base + QStringLiteral("/media/a.pdf")));
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Failed to open file"));
    }

    void messageIsDroppedWhenTheScreenIsGone()
    {
        m_backend->on("GET", QStringLiteral("/media/a.pdf"),
                      FakeBackend::bytes(404, "", "text/plain"));
        m_backend->hold("GET", QStringLiteral("/media/a.pdf"));
        auto task = media_auth::openRemoteDocument(m_screen.get(), QStringLiteral("/media/a.pdf"));
        QVERIFY(m_backend->waitForHeld("GET", QStringLiteral("/media/a.pdf"), 1));
        m_screen.reset();
        m_backend->release("GET", QStringLiteral("/media/a.pdf"));
        QCoro::waitFor(std::move(task));
        QCOMPARE(m_backend->requestCount(), 1);
        for (QWidget *w : QApplication::allWidgets())
            QVERIFY(!qobject_cast<SnackBar *>(w));
    }

    void safeFileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("saved"); // empty: refused
        QTest::newRow("climbing out of the folder") << "../../x.pdf"
                                                    << ""
                                                    << "x.pdf";
        QTest::newRow("Windows folders") << "..\\..\\report.xlsx"
                                         << ""
                                         << "report.xlsx";
        QTest::newRow("upper-case type") << "Scan.JPG"
                                         << ""
                                         << "Scan.JPG";
        QTest::newRow("csv") << "leads.csv"
                             << "text/csv"
                             << "leads.csv";
        QTest::newRow("no type, PDF by content type") << "document"
                                                      << "application/pdf; charset=binary"
                                                      << "document.pdf";
        QTest::newRow("no type, unknown content") << "document"
                                                  << "application/octet-stream"
                                                  << "";
        QTest::newRow("program") << "setup.exe"
                                 << "application/pdf"
                                 << "";
        QTest::newRow("program behind a document name") << "invoice.pdf.exe"
                                                        << ""
                                                        << "";
        QTest::newRow("script") << "run.sh"
                                << ""
                                << "";
        QTest::newRow("shortcut") << "x.lnk"
                                  << ""
                                  << "";
        QTest::newRow("web page") << "page.html"
                                  << "text/html"
                                  << "";
        QTest::newRow("macro workbook") << "book.xlsm"
                                        << ""
                                        << "";
    }
    void safeFileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, contentType);
        QFETCH(QString, saved);
        QCOMPARE(document_opener::safeFileName(name, contentType), saved);
    }

    void linkHelper_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/a?b=1" << true;
        QTest::newRow("http") << "http://example.com" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("ftp") << "ftp://example.com/x" << false;
        QTest::newRow("no host") << "http:///x" << false;
        QTest::newRow("tel") << "tel:123" << false;
        QTest::newRow("plain text") << "example.com" << false;
    }
    void linkHelper()
    {
        QFETCH(QString, address);
        QFETCH(bool, opened);
        QCOMPARE(link_helper::openWebLink(address), opened);
        QCOMPARE(fakeUrlLauncher().opened.size(), opened ? 1 : 0);
    }

    // A stored path joins the backend base with one "/" and never changes the host.
    void storedPathsJoinTheBackend_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("http://api.test:8000");
        QTest::newRow("https unchanged") << "https://cdn.example/x.pdf" << "https://cdn.example/x.pdf";
        QTest::newRow("HTTP unchanged") << "HTTP://cdn.example/x" << "HTTP://cdn.example/x";
        QTest::newRow("leading slash") << "/media/a.pdf" << base + "/media/a.pdf";
        QTest::newRow("no leading slash") << "media/a.pdf" << base + "/media/a.pdf";
        QTest::newRow("host-like path") << "evil.com/a" << base + "/evil.com/a";
        QTest::newRow("http word, no scheme") << "httpdocs/a" << base + "/httpdocs/a";
        QTest::newRow("empty") << "" << base;
    }
    void storedPathsJoinTheBackend()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        ApiConfig::setBaseUrl(QStringLiteral("http://api.test:8000"));
        const QString url = ApiConfig::mediaUrl(stored);
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        QCOMPARE(url, expected);
    }

    void phoneAddressIsBuiltFromDigits_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("url");
        QTest::newRow("spaces and dash") << "+91 98765-43210"
                                         << "tel:+919876543210";
        QTest::newRow("injected text") << "123;rm -rf x&a=b"
                                       << "tel:123";
        QTest::newRow("no digit") << "call me"
                                  << "";
    }
    void phoneAddressIsBuiltFromDigits()
    {
        QFETCH(QString, number);
        QFETCH(QString, url);
        QCOMPARE(link_helper::phoneUrl(number).toString(), url);
        QCOMPARE(link_helper::callPhone(number), !url.isEmpty());
        if (!url.isEmpty())
            QCOMPARE(fakeUrlLauncher().opened, QList<QUrl>{QUrl(url)});
    }
};

NORVANE_TEST(TstMediaAuth)
#include "tst_media_auth.moc"
