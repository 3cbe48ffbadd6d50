#include "features/shell/services/notification_router.h"

#include "core/navigator.h"
#include "core/session/session_state.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/models/notification_gates.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/models/notification_style.h"
#include "features/shell/models/notification_targets.h"
#include "features/shell/services/notification_store.h"

#include <QJsonValue>
#include <QPointer>
#include <QStackedWidget>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

namespace notification_router {

namespace {

// object_id when it is a JSON whole number (a text "42" is not).
std::optional<qint64> objectIdOf(const QJsonObject &item)
{
    return NotificationStore::wholeNumber(item.value(QStringLiteral("object_id")));
}

// redirect_url as an address; none when it does not parse. A missing one is the empty address.
std::optional<QUrl> redirectOf(const QJsonObject &item)
{
    const QJsonValue v = item.value(QStringLiteral("redirect_url"));
    const QString text = v.isString() ? v.toString() : QString();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

QString noScreenMessage()
{
    return QStringLiteral("No screen available for this notification.");
}

Destination destinationFor(const NotificationTarget &target, const QJsonObject &item)
{
    if (target.redirectPhone) {
        if (const auto url = redirectOf(item)) {
            Destination d{target.route, target.args};
            const QUrlQuery query(*url);
            const QString phone =
                query.queryItemValue(notification_routes::argPhone, QUrl::FullyDecoded);
            if (!phone.isEmpty())
                d.args.insert(notification_routes::argPhone, phone);
            return d;
        }
    }
    if (!target.objectRoute.isEmpty()) {
        if (const auto objectId = objectIdOf(item)) {
            Destination d{target.objectRoute, target.objectArgs};
            d.args.insert(target.objectArg, *objectId);
            return d;
        }
    }
    return {target.route, target.args};
}

QCoro::Task<> openNotificationTarget(QWidget *context, QJsonObject item)
{
    const bool hadContext = context != nullptr;
    QPointer<QWidget> guard(context);
    const auto mounted = [&] { return !hadContext || !guard.isNull(); };

    // 1. Read mark: the device first, so badges follow at once, then the server. Its answer
    // does not matter here: the store keeps the mark across refreshes. Nothing is marked read
    // for a person whose account an administrator has open.
    const std::optional<qint64> id = NotificationStore::idOf(item);
    if (id && !NotificationStore::isRead(item) && !Impersonation::active()) {
        item.insert(QStringLiteral("is_read"), true);
        NotificationStore::instance()->applyReadLocal(*id);
        co_await CRMService::markNotificationRead(*id);
    }

    Navigator *nav = Navigator::of(guard);
    const auto anchor = [&]() -> QWidget * {
        if (guard)
            return guard.data();
        return nav ? static_cast<QWidget *>(nav->host()) : nullptr;
    };

    // 2. The type's entry.
    const QJsonValue type = item.value(QStringLiteral("type"));
    const NotificationTarget *target =
        type.isString() ? notification_targets::find(type.toString()) : nullptr;
    if (!target) {
        if (mounted())
            notification_style::showNotice(anchor(), noScreenMessage());
        co_return;
    }

    // 3. to 5. The gate.
    const bool allowed = co_await NotificationGates::allows(target->gate);
    if (!mounted())
        co_return;
    if (!allowed) {
        NotificationGates::showRefusal(anchor());
        co_return;
    }

    // 6. and 7. The screen, by route name.
    const Destination d = destinationFor(*target, item);
    nav = Navigator::of(guard);
    if (!nav)
        co_return;
    if (!nav->hasRoute(d.route)) {
        showRouteNeedsUpdate(anchor(), d.route);
        co_return;
    }
    co_await nav->push(d.route, d.args);
}

} // namespace notification_router
