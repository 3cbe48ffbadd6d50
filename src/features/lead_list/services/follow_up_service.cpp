#include "features/lead_list/services/follow_up_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace {


QString followUpRefusal(const QByteArray &body)
{
    const QString message =
        net::answerMessage(body, {QStringLiteral("error"), QStringLiteral("detail")});
    return message.isEmpty() ? QStringLiteral("Failed to add follow-up") : message;
}

} // namespace

QJsonObject FollowUpService::followUpBody(const QString &date, const QString &note,
                                          const std::optional<QString> &time)
{
    QJsonObject o;
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("follow_up_date"), date);
    if (time)
        o.insert(QStringLiteral("follow_up_time"), *time);
    return o;
}

QCoro::Task<> FollowUpService::addFollowUp(QString followUpDate, qint64 leadId, QString note,
                                           std::optional<QString> time, QString idempotencyKey)
{
    const QByteArray body =
        QJsonDocument(followUpBody(followUpDate, note, time)).toJson(QJsonDocument::Compact);
    const QString url = ApiConfig::api(
        net::recordPath(QStringLiteral("/lead-followups/"), leadId, QStringLiteral("/")));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    if (!idempotencyKey.isEmpty())
        headers.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    const net::Response r = co_await net::post(url, headers, body);
    if (!r.isSuccess())
        throw AppError(followUpRefusal(r.body), r.status);
}

QString FollowUpService::timeParam(const QTime &time)
{
    return QStringLiteral("%1:%2")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
