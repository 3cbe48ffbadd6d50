#include "features/lead_list/services/follow_up_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

namespace {

QByteArray followUpBody(const QString &date, const QString &note,
                        const std::optional<QString> &time)
{
    QJsonObject o;
    o.insert(QStringLiteral("note"), note);
    o.insert(QStringLiteral("follow_up_date"), date);
    if (time)
        o.insert(QStringLiteral("follow_up_time"), *time);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString followUpRefusal(const QByteArray &body)
{
    const QString message =
        net::answerMessage(body, {QStringLiteral("error"), QStringLiteral("detail")});
    return message.isEmpty() ? QStringLiteral("Failed to add follow-up") : message;
}

} // namespace

QCoro::Task<> FollowUpService::addFollowUp(QString followUpDate, qint64 leadId, QString note,
                                           std::optional<QString> time)
{
    const QByteArray body = followUpBody(followUpDate, note, time);
    const QString url =
        ApiConfig::api(QStringLiteral("/lead-followups/%1/").arg(QString::number(leadId)));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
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
