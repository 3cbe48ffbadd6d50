#include "features/leads/services/whatsapp_lead_alerts.h"

#include "core/session/api_client.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "features/crm_client/services/crm_service.h"

#include <QJsonValue>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <cmath>
#include <optional>

namespace {

std::optional<qint64> wholeNumber(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return static_cast<qint64>(d);
}

} // namespace

WhatsAppLeadAlerts *WhatsAppLeadAlerts::instance()
{
    static WhatsAppLeadAlerts *alerts = new WhatsAppLeadAlerts;
    return alerts;
}

WhatsAppLeadAlerts::WhatsAppLeadAlerts()
{
    // The map belongs to the signed-in user.
    ApiClient::addSessionClearer([this] {
        m_loads.invalidate();
        setFresh({});
    });
}

WhatsAppLeadAlerts::Alerts WhatsAppLeadAlerts::fresh()
{
    return instance()->m_fresh;
}

void WhatsAppLeadAlerts::setFresh(const Alerts &alerts)
{
    if (alerts == m_fresh)
        return;
    m_fresh = alerts;
    emit freshChanged(m_fresh);
}

bool WhatsAppLeadAlerts::isFor(const QJsonObject &item, const QString &userName)
{
    const QString user = userName.trimmed().toLower();
    if (user.isEmpty())
        return false;
    const QString type = item.value(QStringLiteral("type")).toString();
    if (type != QLatin1String("LEAD_ASSIGNED") && type != QLatin1String("LEAD_REASSIGNED"))
        return false;
    const QJsonValue read = item.value(QStringLiteral("is_read"));
    if (read.isBool() && read.toBool())
        return false;
    if (!wholeNumber(item.value(QStringLiteral("id"))) ||
        !wholeNumber(item.value(QStringLiteral("object_id"))))
        return false;
    const QJsonValue redirect = item.value(QStringLiteral("redirect_url"));
    if (!redirect.isString())
        return false;
    const QUrlQuery query(QUrl(redirect.toString()));
    return query.queryItemValue(QStringLiteral("source"), QUrl::FullyDecoded) ==
               QLatin1String("whatsapp") &&
           query.queryItemValue(QStringLiteral("owner"), QUrl::FullyDecoded).toLower() == user;
}

WhatsAppLeadAlerts::Alerts WhatsAppLeadAlerts::alertsFor(const QList<QJsonObject> &notifications,
                                                         const QString &userName)
{
    Alerts alerts;
    for (const QJsonObject &item : notifications) {
        if (!isFor(item, userName))
            continue;
        alerts.insert(*wholeNumber(item.value(QStringLiteral("object_id"))),
                      *wholeNumber(item.value(QStringLiteral("id"))));
    }
    return alerts;
}

QCoro::Task<> WhatsAppLeadAlerts::update(QList<QJsonObject> notifications)
{
    WhatsAppLeadAlerts *self = instance();
    const int generation = self->m_loads.begin();
    const std::optional<QString> user = co_await me();
    if (!self->m_loads.isCurrent(generation))
        co_return; // a newer list arrived meanwhile
    self->setFresh(alertsFor(notifications, user.value_or(QString())));
}

QCoro::Task<std::optional<QString>> WhatsAppLeadAlerts::me()
{
    const std::optional<QString> stored = co_await TokenStorage::getUsername();
    if (!stored)
        co_return std::nullopt;
    const QString user = stored->trimmed().toLower();
    if (user.isEmpty())
        co_return std::nullopt;
    co_return user;
}

QCoro::Task<> WhatsAppLeadAlerts::refresh()
{
    const CrmList list = co_await CRMService::fetchNotifications(QStringLiteral("LMS"));
    if (!list.ok)
        co_return;
    co_await update(list.value);
}

QCoro::Task<> WhatsAppLeadAlerts::seen(qint64 leadId)
{
    WhatsAppLeadAlerts *self = instance();
    const auto found = self->m_fresh.constFind(leadId);
    if (found == self->m_fresh.cend())
        co_return;
    const qint64 notificationId = found.value();
    Alerts rest = self->m_fresh;
    rest.remove(leadId);
    self->setFresh(rest);
    // While impersonating nothing is marked read for the person on the server.
    if (Impersonation::active())
        co_return;
    co_await CRMService::markNotificationRead(notificationId);
}
