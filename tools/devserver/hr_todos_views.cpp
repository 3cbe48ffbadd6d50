/*
 * Lets a to-do be changed or deleted only by its owner: the stored record is checked first, and
 * only then does the store's general view run.
 */
#include "hr_todos_views.h"

namespace norvane::devserver::hr_todos {

namespace {

bool owned(const ViewContext &c)
{
    const std::optional<QJsonObject> todo =
        c.ids.isEmpty() ? std::nullopt : c.store.find(c.collection, c.ids.first());
    // An empty creator is refused, so a to-do without an owner matches nobody.
    return todo && !c.creator.isEmpty() &&
           todo->value(QLatin1String("owner")).toString() == c.creator;
}

stub::Response notFound()
{
    return stub::Response::json(
        404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found.")}});
}

} // namespace

stub::Response update(const ViewContext &c)
{
    return owned(c) ? (*storeView(QStringLiteral("update")))(c) : notFound();
}

stub::Response remove(const ViewContext &c)
{
    return owned(c) ? (*storeView(QStringLiteral("delete")))(c) : notFound();
}

} // namespace norvane::devserver::hr_todos
