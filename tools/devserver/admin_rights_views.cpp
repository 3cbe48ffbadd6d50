/*
 * Puts a permission check in front of other views. A route names the right it needs and, under
 * "then", the view to run; the guard finds the signed-in person in the people table, answers 403
 * if the right is missing, and otherwise calls that view with a copy of the context. A route set
 * up wrongly gets 500 before any right is looked at.
 */
#include "admin_rights_views.h"

#include "payment_views.h"
#include "people_views.h"

#include <QJsonArray>

namespace norvane::devserver::admin_rights {

namespace {

// Matches the request's creator against the usernames. The empty check comes first because a
// person without a username would otherwise equal an empty creator.
std::optional<QJsonObject> signedIn(const ViewContext &c)
{
    if (c.creator.isEmpty())
        return std::nullopt;
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return v.toObject();
    return std::nullopt;
}

} // namespace

bool mayAdminister(const ViewContext &c, const QString &who)
{
    const std::optional<QJsonObject> person = signedIn(c);
    // A record without "is_active" counts as active; only an explicit false shuts the person out,
    // super users included.
    if (!person || !person->value(QLatin1String("is_active")).toBool(true))
        return false;
    const bool super = person->value(QLatin1String("is_superuser")).toBool();
    if (who == u"super")
        return super;
    if (who == u"hrms")
        return super ||
               people::signInUser(*person).value(QLatin1String("hrms_role")).toString() == u"ADMIN";
    if (who == u"crm")
        return payments::holdsCrmRight(c, {});
    if (who == u"crm_portal")
        return payments::inCrm(c);
    // A misspelt right ends here, so the route refuses everyone instead of opening up.
    return false;
}

stub::Response guarded(const ViewContext &c)
{
    const QString who = c.extra.value(QLatin1String("admin")).toString();
    const QString then = c.extra.value(QLatin1String("then")).toString();
    // "then" may be left out, but a name that is given has to resolve: an unknown view is a setup
    // error, not a bare 200.
    const StoreView *view = then.isEmpty() ? nullptr : storeView(then);
    if (who.isEmpty() || (!then.isEmpty() && !view))
        return stub::Response::json(
            500, QJsonObject{{QStringLiteral("detail"),
                              QStringLiteral("A guarded route names who may and its view.")}});
    if (!mayAdminister(c, who)) {
        const QString text = QStringLiteral("You do not have permission to perform this action.");
        return stub::Response::json(
            403, QJsonObject{{QStringLiteral("detail"), text}, {QStringLiteral("error"), text}});
    }
    if (!view)
        return stub::Response::json(200, QJsonObject{});
    // The view reads its own "extra", without the guard's keys.
    ViewContext inner = c;
    inner.extra.remove(QStringLiteral("admin"));
    inner.extra.remove(QStringLiteral("then"));
    return (*view)(inner);
}

bool holdsHrmsView(const ViewContext &c, const QString &module)
{
    const std::optional<QJsonObject> person = signedIn(c);
    if (!person || !person->value(QLatin1String("is_active")).toBool(true))
        return false;
    if (person->value(QLatin1String("is_superuser")).toBool())
        return true;
    const QJsonArray granted = signInCodes(c);
    // For module "leave" the codes tried are hrms_leave_view, hrms_leave_edit, hrms_leave_approve
    // and hrms_leave_approve_team; one is enough.
    for (const char *action : {"view", "edit", "approve", "approve_team"})
        if (granted.contains(QStringLiteral("hrms_%1_%2").arg(module, QLatin1String(action))))
            return true;
    return false;
}

stub::Response hrmsViewGuarded(const ViewContext &c)
{
    const QString module = c.extra.value(QLatin1String("hrms_view")).toString();
    // Unlike guarded(), a report has no bare answer, so both the module and a known view are
    // required.
    const StoreView *view = storeView(c.extra.value(QLatin1String("then")).toString());
    if (module.isEmpty() || !view)
        return stub::Response::json(
            500, QJsonObject{{QStringLiteral("detail"),
                              QStringLiteral("A guarded report names its module and its view.")}});
    if (!holdsHrmsView(c, module))
        return stub::Response::json(
            403,
            QJsonObject{{QStringLiteral("detail"),
                         QStringLiteral("You do not have permission to perform this action.")}});
    // The guard's own keys are taken off a copy, leaving the caller's context as it was.
    ViewContext inner = c;
    inner.extra.remove(QStringLiteral("hrms_view"));
    inner.extra.remove(QStringLiteral("then"));
    return (*view)(inner);
}

} // namespace norvane::devserver::admin_rights
