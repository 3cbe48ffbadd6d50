/*
 * Turns text fields and file parts into one multipart/form-data body and sends it.
 * MultipartRequest::send() passes the request to a shared upload client, which has the files
 * recompressed, appends the fields and then the files, copies the headers and waits in
 * net::finish(). Copies of a file part point to one State, so taking the contents through one copy
 * uses up the others too.
 */
#include "core/net/multipart_request.h"

#include "core/app_error.h"
#include "core/utils/upload_compress.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QHttpPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <qcoro/qcoronetworkreply.h>

namespace {

const QString kFinalizedError = QStringLiteral("Can't finalize a finalized MultipartFile.");

// Names inside Content-Disposition: quotes and line breaks are percent-encoded so that a file
// name can never end the header or start another one.
QByteArray dispositionValue(const QString &value)
{
    // A field named a"b goes out as a%22b; characters outside ASCII stay as UTF-8 bytes.
    QByteArray out = value.toUtf8();
    out.replace("\r\n", "%0D%0A");
    out.replace('\r', "%0D");
    out.replace('\n', "%0A");
    out.replace('"', "%22");
    return out;
}

// The network layer's upload client: recompresses the file parts of a multipart request, then
// sends it once through the shared HTTP client under the caller's limit of the whole exchange, or
// else the layer's (nothing moved for net::idleLimit()). It adds no header and never resends (no 401 rule for uploads).
class UploadClient
{
public:
    QCoro::Task<net::Response> send(MultipartRequest &request, net::Timeout timeout)
    {
        // Has to run before the parts are built: toHttpPart() below takes each file's stream, and
        // a stream can be taken once.
        co_await upload_compress::compressMultipartRequestFiles(request);

        // Owned here until a reply exists, so an AppError from toHttpPart() still frees the body
        // and the files opened for it.
        auto multiPart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
        for (const auto &[name, value] : request.fields()) {
            QHttpPart part;
            part.setRawHeader("Content-Disposition",
                              "form-data; name=\"" + dispositionValue(name) + '"');
            part.setBody(value.toUtf8());
            multiPart->append(part);
        }
        for (MultipartFile &file : request.files())
            multiPart->append(file.toHttpPart(multiPart.get()));

        QNetworkRequest netRequest(request.url());
        for (auto it = request.headers().cbegin(); it != request.headers().cend(); ++it) {
            // Qt writes the multipart type with its boundary when the request has no Content-Type.
            // A caller's value would hide the boundary the server needs to split the parts.
            if (it.key().compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0)
                continue;
            netRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        }

        QNetworkReply *reply =
            net::client().sendCustomRequest(netRequest, request.method(), multiPart.get());
        // Qt reads the body while sending, after the call above has returned. As a child of the
        // reply it lives that long and goes when finish() has the reply deleted.
        multiPart.release()->setParent(reply);
        co_return co_await net::finish(reply, timeout);
    }
};

UploadClient &uploadClient()
{
    static UploadClient client;
    return client;
}

} // namespace

struct MultipartFile::State
{
    QString field;
    QString filename;
    QString contentType;
    // Fixed at creation; finalize() empties bytes but leaves this as it was.
    qint64 length = 0;
    QByteArray bytes;
    QString path; // set for a file-backed part
    bool finalized = false;
};

MultipartFile MultipartFile::fromBytes(const QString &field, const QByteArray &bytes,
                                       const QString &filename, const QString &contentType)
{
    MultipartFile f;
    f.d = std::make_shared<State>();
    f.d->field = field;
    f.d->filename = filename;
    f.d->contentType = contentType;
    f.d->bytes = bytes;
    f.d->length = bytes.size();
    return f;
}

MultipartFile MultipartFile::fromPath(const QString &field, const QString &path,
                                      const QString &filename, const QString &contentType)
{
    const QFileInfo info(path);
    if (!info.isFile())
        throw AppError(QStringLiteral("Could not read the file %1.").arg(info.fileName()));
    MultipartFile f;
    f.d = std::make_shared<State>();
    f.d->field = field;
    // Without a name the last component of the path is used: "/tmp/scan.jpg" gives "scan.jpg".
    f.d->filename = filename.isEmpty() ? info.fileName() : filename;
    f.d->contentType = contentType;
    f.d->path = path;
    f.d->length = info.size();
    return f;
}

QString MultipartFile::field() const
{
    return d->field;
}

qint64 MultipartFile::length() const
{
    return d->length;
}

QString MultipartFile::filename() const
{
    return d->filename;
}

QString MultipartFile::contentType() const
{
    return d->contentType.isEmpty() ? QStringLiteral("application/octet-stream") : d->contentType;
}

bool MultipartFile::isFinalized() const
{
    return d->finalized;
}

QByteArray MultipartFile::finalize()
{
    if (d->finalized)
        throw AppError(kFinalizedError);
    // Set before the file is opened, so a failed open uses up the part as well.
    d->finalized = true;
    if (d->path.isEmpty())
        return std::exchange(d->bytes, QByteArray());
    QFile file(d->path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Could not read the file %1.").arg(QFileInfo(d->path).fileName()));
    return file.readAll();
}

QHttpPart MultipartFile::toHttpPart(QObject *owner)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=\"" + dispositionValue(d->field) +
                                                 "\"; filename=\"" + dispositionValue(d->filename) +
                                                 '"');
    part.setRawHeader("Content-Type", contentType().toUtf8());
    // In-memory bytes go through finalize(), which checks and sets the flag itself. A file-backed
    // part does both below, because it hands over an open device instead of reading the whole
    // file.
    if (d->path.isEmpty()) {
        part.setBody(finalize());
        return part;
    }
    if (d->finalized)
        throw AppError(kFinalizedError);
    d->finalized = true;
    // QHttpPart does not own its body device, so owner must outlive the sending; it also frees the
    // file when open() fails.
    auto *file = new QFile(d->path, owner);
    if (!file->open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("Could not read the file %1.").arg(QFileInfo(d->path).fileName()));
    part.setBodyDevice(file);
    return part;
}

MultipartRequest::MultipartRequest(QByteArray method, QUrl url)
    : m_method(std::move(method)), m_url(std::move(url))
{}

QCoro::Task<net::Response> MultipartRequest::send(net::Timeout timeout)
{
    // The request is passed by reference and must stay alive while the task runs.
    co_return co_await uploadClient().send(*this, timeout);
}
