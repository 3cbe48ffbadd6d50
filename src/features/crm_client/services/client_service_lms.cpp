// The LMS onboarding of a won lead. Its submit goes out on a connection of its own, under a
// time limit that grows with the upload's size.

#include "features/crm_client/services/client_service.h"
#include "features/crm_client/services/client_service_frame.h"

#include "core/app_error.h"
#include "core/utils/upload_files.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUuid>
#include <cmath>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace {

namespace csfm = client_service_frame;

// Zero means no override. The value is shared by the whole process, so once set it applies to each
// later submit until it is set back.
std::chrono::milliseconds lmsLimitOverride{0};

// Spelling variants are folded before the lookup: " associate-client " becomes "ASSOCIATE_CLIENT".
// An unknown or empty value is not refused but becomes "CLIENT", unlike customerType, which
// throws.
QString normalizedOnboardingType(const QString &value)
{
    static const QStringList codes{QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT"),
                                   QStringLiteral("ASSOCIATE"),
                                   QStringLiteral("ASSOCIATE_AS_CLIENT"),
                                   QStringLiteral("INTRODUCER")};
    QString code = value.trimmed().toUpper();
    code.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    return codes.contains(code) ? code : QStringLiteral("CLIENT");
}

QByteArray quotedName(const QString &name)
{
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // for a quote would be doubled too. The name a"b goes out as a\"b. Line breaks are dropped
    // because one would end the header line in the middle of the name.
    QByteArray out = name.toUtf8();
    out.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', "").replace('\n', "");
    return out;
}

// The whole multipart/form-data body: text fields, then the file parts.
QByteArray lmsBody(const QByteArray &boundary, const ClientService::Fields &fields,
                   const ClientService::Files &files)
{
    QByteArray body;
    const QByteArray dash = "--" + boundary + "\r\n";
    for (const auto &[name, value] : fields) {
        const std::optional<QString> text = csfm::fieldText(value);
        // Null and empty values are both left out, so this body cannot tell the server to clear a
        // field.
        if (!text || text->isEmpty())
            continue;
        body += dash;
        body += "Content-Disposition: form-data; name=\"" + quotedName(name) + "\"\r\n\r\n";
        body += text->toUtf8() + "\r\n";
    }
    for (const auto &[name, path] : files) {
        if (!csfm::isPickedFile(path))
            continue;
        QFile file(path);
        // One unreadable file stops the whole submit. The body is built before the request is
        // posted, so nothing has been sent when this is thrown.
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("Could not read %1.")
                               .arg(upload_file_utils::lastPathPart(path)));
        body += dash;
        // Only the last part of the path is used as the file name, so the user's folder names stay
        // out of the request.
        body += "Content-Disposition: form-data; name=\"" + quotedName(name) + "\"; filename=\"" +
                quotedName(upload_file_utils::lastPathPart(path)) + "\"\r\n";
        body += "Content-Type: application/octet-stream\r\n\r\n";
        body += file.readAll() + "\r\n";
    }
    // The trailing "--" marks the end of a multipart body and must stay last. With no fields and
    // no files this line is the entire body.
    body += "--" + boundary + "--\r\n";
    return body;
}

} // namespace

QString ClientService::lmsPathFor(const QString &onboardingType)
{
    // Works on the folded code, so any spelling is accepted. The result has no slash at either
    // end; submitLMSOnboarding adds both.
    const QString code = normalizedOnboardingType(onboardingType);
    if (code == QLatin1String("ASSOCIATE") || code == QLatin1String("ASSOCIATE_AS_CLIENT"))
        return QStringLiteral("lms/associate");
    if (code == QLatin1String("ASSOCIATE_CLIENT"))
        return QStringLiteral("lms/associate-client");
    return QStringLiteral("lms/client");
}

std::chrono::seconds ClientService::lmsUploadLimit(qint64 bytes)
{
    const double mb = static_cast<double>(bytes) / 1048576.0;
    // Allows 15 seconds per MB on top of 60, kept within 60 to 600. An empty body gets 60 s, 10 MB
    // gets 210 s, and from 36 MB upwards the limit stays at 600 s.
    const qint64 seconds = static_cast<qint64>(std::round(15.0 * mb + 60.0));
    return std::chrono::seconds(std::clamp<qint64>(seconds, 60, 600));
}

QString ClientService::lmsTimeoutText(qint64 bytes)
{
    // Uses the same MB of 1048576 bytes as lmsUploadLimit, shown with one decimal: 2621440 bytes
    // reads "2.5 MB".
    const double mb = static_cast<double>(bytes) / 1048576.0;
    return QStringLiteral("Upload timed out (%1 MB). Check the internet connection and submit "
                          "again -- nothing is lost.")
        .arg(mb, 0, 'f', 1);
}

void ClientService::setLmsLimitOverride(std::chrono::milliseconds limit)
{
    // Zero or a negative value brings back the limit computed from the size, since
    // submitLMSOnboarding uses the override only when it is above zero.
    lmsLimitOverride = limit;
}

QCoro::Task<QVariantMap> ClientService::fetchLMSOnboarding(qint64 leadId)
{
    const net::Response r =
        co_await csfm::get(net::recordPath(QStringLiteral("/lms/client/"), leadId, QStringLiteral("/")));
    csfm::require(r, csfm::statusBodyText(QStringLiteral("LMS onboarding fetch failed "), r));
    co_return csfm::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::fetchLMSAssociate(qint64 leadId)
{
    const net::Response r =
        co_await csfm::get(net::recordPath(QStringLiteral("/lms/associate/"), leadId, QStringLiteral("/")),
                           csfm::Content::BearerOnly);
    csfm::require(r, csfm::statusBodyText(QStringLiteral("LMS associate fetch failed "), r));
    co_return csfm::objectOf(r);
}

QCoro::Task<QVariantMap> ClientService::saveLMSOnboardingType(qint64 leadId,
                                                              QString onboardingType)
{
    const QString path = net::recordPath(QStringLiteral("/lms/onboarding-type/"), leadId, QStringLiteral("/"));
    // The type is sent just as given; the folding done for the submit path is not applied here.
    const QJsonObject body{{QStringLiteral("onboarding_type"), onboardingType}};
    const net::Response r = co_await csfm::post(path, body);
    csfm::require(r, csfm::statusBodyText(QStringLiteral("Onboarding type save failed "), r));
    co_return csfm::objectOf(r);
}

QCoro::Task<> ClientService::submitLMSOnboarding(qint64 leadId, QString onboardingType,
                                                 Fields fields, Files files, QString idempotencyKey)
{
    const QString path =
        net::recordPath(QLatin1Char('/') + lmsPathFor(onboardingType) + QLatin1Char('/'), leadId,
                        QStringLiteral("/"));
    // The random part is 32 hex digits, new for each submit, so the boundary will practically
    // never occur inside a file's bytes. The same value must go into the body and the Content-Type
    // header, or the server cannot split the parts.
    const QByteArray boundary = "----norvane" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray body = lmsBody(boundary, fields, files);
    // Measured on the finished body, so file contents, text fields and part headers all count
    // towards the limit.
    const std::chrono::milliseconds limit =
        lmsLimitOverride.count() > 0
            ? lmsLimitOverride
            : std::chrono::milliseconds(lmsUploadLimit(body.size()));

    // BearerOnly leaves the JSON content type out; the multipart type with its boundary is set
    // further down.
    net::Headers h = co_await csfm::headers(csfm::Content::BearerOnly);
    csfm::addKey(h, idempotencyKey);
    QNetworkRequest request{QUrl(csfm::url(path))};
    for (auto it = h.cbegin(); it != h.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArray("multipart/form-data; boundary=") + boundary);

    // A client of its own, closed when the call ends whatever happens.
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkReply *reply = manager->post(request, body);
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false;
    // abort() ends the reply with an error like any other, so only this flag tells a time-out from
    // a broken connection. It is set before abort() because the reply's finish may be handled
    // within that call.
    QObject::connect(&timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    // One wait until the reply begins, a second one for reading all of it.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &timer,
                     [&timer, limit] { timer.start(limit); });
    // Covers the upload and the wait for the answer's headers. Their arrival restarts the timer
    // with the full limit, so a 10 MB submit may run longer than its 210 s in total.
    timer.start(limit);
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished();
    timer.stop();

    // Status, body and error are copied out here because the reply is deleted just below. An
    // aborted reply may no longer be open, in which case the body counts as empty.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray answer = reply->isOpen() ? reply->readAll() : QByteArray();
    const auto error = reply->error();
    delete reply;
    // Must come before the status tests: if the abort came after the headers, a valid 200 may be
    // present although the answer was cut short, and it would pass as success.
    if (timedOut)
        throw net::TimeoutError(lmsTimeoutText(body.size()));
    // Without an HTTP status no answer came at all, as with a refused connection, so the text is
    // made from the network error.
    if (!status.isValid())
        throw net::TransportError(net::transportMessage(error));
    const int code = status.toInt();
    // Any 2xx status ends the call normally and its body is dropped; callers learn of success only
    // by the absence of an exception.
    if (code < 200 || code >= 300)
        throw AppError(QStringLiteral("LMS submit failed: ") + QString::fromUtf8(answer), code);
}
