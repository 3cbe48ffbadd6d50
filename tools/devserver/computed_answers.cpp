/*
 * Works out the answers that depend on what a request sent and lets a route find them by name.
 * table() pairs each name with its function and the data files it needs; computedAnswer() hands
 * out one pair and computedAnswerNames() the names. The new buying entity is worked out here,
 * while the other names lead to purchase_charges, salary_breakup and mediaPlaceholder().
 */
#include "computed_answers.h"

#include "media_placeholder.h"
#include "purchase_charges.h"
#include "salary_breakup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

#include <algorithm>

namespace norvane::devserver {

namespace {

// POST /api/crm/share-entities/ {"name"}: the new buying entity under the next free id. Data
// file "entities" is the entity list; a name already there (case aside) is refused.
stub::Response createShareEntity(const stub::Request &request, const DataFiles &data)
{
    const QString name =
        request.json().toObject().value(QStringLiteral("name")).toString().trimmed();
    const auto refuse = [](const QString &message) {
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), message}});
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("Entity name is required"));
    // Ids need not be in order: 1, 4, 2 give 5, and an empty list gives 1.
    qint64 lastId = 0;
    for (const QJsonValue &v : data.value(QStringLiteral("entities")).toArray()) {
        const QJsonObject entity = v.toObject();
        if (entity.value(QStringLiteral("name")).toString().compare(name, Qt::CaseInsensitive) == 0)
            return refuse(QStringLiteral("An entity with this name already exists"));
        lastId = std::max(lastId, entity.value(QStringLiteral("id")).toInteger());
    }
    // Nothing is stored, so the same request sent again gets the same id from the same data.
    return stub::Response::json(
        201, QJsonObject{{QStringLiteral("id"), lastId + 1}, {QStringLiteral("name"), name}});
}

const QMap<QString, ComputedAnswerInfo> &table()
{
    static const QMap<QString, ComputedAnswerInfo> answers{
        {QStringLiteral("vendor_tds_preview"),
         {purchase_charges::vendorTdsPreview, {QStringLiteral("tds")}}},
        {QStringLiteral("purchase_edit_charges"),
         {purchase_charges::editCharges, {QStringLiteral("tds"), QStringLiteral("purchases")}}},
        {QStringLiteral("create_share_entity"), {createShareEntity, {QStringLiteral("entities")}}},
        {QStringLiteral("salary_breakup"), {salary_breakup::breakup, {}}},
        {QStringLiteral("media_placeholder"),
         {[](const stub::Request &request, const DataFiles &) { return mediaPlaceholder(request); },
          {}}},
    };
    return answers;
}

} // namespace

// The pointer leads into the static table, so it stays valid while the program runs and the caller
// must not delete it.
const ComputedAnswerInfo *computedAnswer(const QString &name)
{
    const auto it = table().constFind(name);
    return it == table().constEnd() ? nullptr : &*it;
}

// In sorted order, as QMap keeps its keys sorted.
QStringList computedAnswerNames()
{
    return table().keys();
}

} // namespace norvane::devserver
