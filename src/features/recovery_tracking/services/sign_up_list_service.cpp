#include "features/recovery_tracking/services/sign_up_list_service.h"

#include "core/net/record_path.h"
#include "features/recovery/services/ordered_json.h"
#include "features/recovery_tracking/services/tracking_http.h"

namespace {

const QString kSignUpsPath = QStringLiteral("/crm/physical-share-signups/");

void refuseSignUp(const net::Response &r)
{
    throw SignUpListException(SignUpListService::errorText(r.body, r.status), r.status);
}

} // namespace

QString SignUpListService::errorText(const QByteArray &body, int status)
{
    const std::optional<OrderedJson> doc = OrderedJson::parse(body);
    if (!doc || !doc->isObject())
        return tracking_http::fallbackText(status);
    if (const std::optional<QString> text = tracking_http::errorOrDetail(*doc))
        return text->isEmpty() ? tracking_http::fallbackText(status) : *text;
    QStringList lines;
    for (const auto &m : doc->members)
        lines.append(tracking_http::lineText(m.second));
    return lines.isEmpty() ? tracking_http::fallbackText(status) : lines.join(QLatin1Char('\n'));
}

QCoro::Task<QJsonObject> SignUpListService::fetch()
{
    co_return co_await tracking_http::getObject(kSignUpsPath, refuseSignUp);
}

QCoro::Task<QJsonObject> SignUpListService::setCaseStatus(qint64 id, QString dealCode,
                                                          QString caseStatus)
{
    const QString path = net::recordPath(kSignUpsPath, id, QStringLiteral("/case-status/"));
    const QJsonObject body{{QStringLiteral("case_status"), caseStatus},
                           {QStringLiteral("deal_code"), dealCode}};
    co_return co_await tracking_http::postJson(path, body, refuseSignUp);
}
