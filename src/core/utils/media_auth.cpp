/*
 * Decides which addresses count as the backend's and lets the bearer token travel only with
 * requests to those. The image download and the document path both rely on that one check, so a
 * change to it moves the boundary for both. Images use just the token already in memory and report
 * failure as a null image, while documents may refresh the token, retry and tell the user what
 * went wrong.
 */
#include "core/utils/media_auth.h"

#include "core/api_config.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/utils/document_opener.h"
#include "core/utils/link_helper.h"
#include "core/widgets/snack_bar.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>

namespace media_auth {

namespace {

const QString kFailed = QStringLiteral("Failed to open file");

void showMessage(const QPointer<QWidget> &context, const QString &text)
{
    if (context)
        SnackBar::show(context, text, SnackBar::Kind::Error);
}

} // namespace

// A relative path without a leading slash, such as "media/a.jpg", has no host and gives false, so
// loadImage and openRemoteDocument make it absolute before asking.
bool isOwnBackend(const QString &address)
{
    // "//host/x" and "/\host/x" name another host, not a path.
    if (address.startsWith(QLatin1Char('/')))
        return !address.startsWith(QLatin1String("//")) &&
               !address.startsWith(QLatin1String("/\\"));
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    return ApiConfig::isBackendOrigin(url);
}

net::Headers mediaAuthHeaders(const QString &address)
{
    const std::optional<QString> &token = TokenStorage::cachedAccessToken;
    if (!token || token->isEmpty() || !isOwnBackend(address))
        return {};
    return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token}};
}

QCoro::Task<QImage> loadImage(QString address)
{
    // Made absolute before the headers are built, so the origin check sees the same address the
    // request goes to.
    const QString absolute = ApiConfig::mediaUrl(address);
    net::Response response;
    try {
        response = co_await net::sendRaw(QByteArrayLiteral("GET"), absolute,
                                         mediaAuthHeaders(absolute), std::nullopt);
    } catch (const std::exception &) {
        co_return QImage();
    }
    if (!response.isSuccess() || response.body.isEmpty())
        co_return QImage();
    // Decoded on a worker thread; the future is named (not a temporary of the co_await).
    QFuture<QImage> decoding = QtConcurrent::run([body = response.body]() {
        // Decodes from the lambda's own copy of the body, so the worker does not depend on
        // response.
        QBuffer buffer;
        buffer.setData(body);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        return reader.read();
    });
    co_return co_await qCoro(decoding).waitForFinished();
}

QCoro::Task<> openRemoteDocument(QWidget *context, QString pathOrUrl)
{
    // The screen may be closed during the waits below; the guarded pointer then turns null and
    // showMessage does nothing, where the raw pointer would dangle.
    QPointer<QWidget> screen(context);
    const QString address =
        pathOrUrl.startsWith(QLatin1String("http")) ? pathOrUrl : ApiConfig::mediaUrl(pathOrUrl);

    // Settled before any download: an address elsewhere leaves here, so the requests below,
    // including the retry that builds its own header, go to the backend only.
    if (!isOwnBackend(address)) {
        if (!link_helper::openWebLink(address))
            showMessage(screen, kFailed);
        co_return;
    }

    try {
        net::Response response = co_await net::get(address, mediaAuthHeaders(address));
        // Without a refresh hook, or when the refresh yields no token, the first answer stands and
        // a 403 is reported below.
        if (response.status == 403 && net::hasRefreshHook()) {
            const std::optional<QString> token = co_await AuthService::refreshAccessToken();
            if (token && !token->isEmpty()) {
                const net::Headers retry{
                    {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token}};
                response = co_await net::get(address, retry);
            }
        }
        if (!response.isSuccess()) {
            showMessage(
                screen,
                response.status == 403
                    ? QStringLiteral("This link is no longer valid for your account. Open it "
                                     "again from here.")
                    : QStringLiteral("Could not open file (%1).").arg(response.status));
            co_return;
        }
        // The query is left out and escapes are decoded: "/files/My%20Plan.pdf?v=2" gives "My
        // Plan.pdf". An address ending in a slash has no file name and takes the fallback.
        QString name = QUrl(address).fileName(QUrl::FullyDecoded);
        if (name.isEmpty())
            name = QStringLiteral("document");
        const QString contentType =
            QString::fromLatin1(response.header(QByteArrayLiteral("Content-Type")));
        const document_opener::Result result =
            co_await document_opener::openDocument(name, response.body, contentType);
        if (result != document_opener::Result::Opened)
            showMessage(screen, kFailed);
    } catch (const std::exception &) {
        showMessage(screen, kFailed);
    }
}

} // namespace media_auth
