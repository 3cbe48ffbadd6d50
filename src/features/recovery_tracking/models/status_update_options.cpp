#include "features/recovery_tracking/models/status_update_options.h"
#include "core/json.h"

#include "features/recovery_tracking/models/status_update_values.h"

using namespace status_update_values;

StatusUpdateOptions StatusUpdateOptions::fromJson(const QJsonObject &answer)
{
    StatusUpdateOptions o;
    o.rtaLevelStatuses = strings(answer.value(QStringLiteral("rta_level_statuses")));
    o.rtaSettled =
        choice(answer.value(QStringLiteral("rta_settled"))).value_or(QStringLiteral("Settled"));
    o.locElTypes = json::objects(answer.value(QStringLiteral("loc_el_types")));
    const QJsonValue finals = answer.value(QStringLiteral("final_level_statuses"));
    if (finals.isObject()) {
        const QJsonObject byLocEl = finals.toObject();
        for (auto it = byLocEl.begin(); it != byLocEl.end(); ++it)
            o.finalLevelStatuses.insert(it.key(), strings(it.value()));
    }
    o.iepfTypes = json::objects(answer.value(QStringLiteral("iepf_types")));
    o.caseTypes = json::objects(answer.value(QStringLiteral("case_types")));
    o.caseStatuses = json::objects(answer.value(QStringLiteral("case_statuses")));
    o.defaultCaseStatus = choice(answer.value(QStringLiteral("default_case_status")))
                              .value_or(QStringLiteral("ACTIVE"));
    o.nextCode = text(answer.value(QStringLiteral("next_code")));
    o.deals = json::objects(answer.value(QStringLiteral("deals")));
    o.employees = json::objects(answer.value(QStringLiteral("employees")));
    return o;
}

QStringList StatusUpdateOptions::finalStatusesFor(const std::optional<QString> &locEl) const
{
    if (!locEl)
        return {};
    return finalLevelStatuses.value(*locEl);
}

QList<QJsonObject> StatusUpdateOptions::staffEntries(const std::optional<QJsonObject> &chosen) const
{
    QList<QJsonObject> entries;
    bool chosenListed = false;
    const QString chosenId = chosen ? text(chosen->value(QStringLiteral("id"))) : QString();
    for (const QJsonObject &e : employees) {
        const QJsonObject entry{{QStringLiteral("id"), e.value(QStringLiteral("id"))},
                                {QStringLiteral("name"), e.value(QStringLiteral("name"))},
                                {QStringLiteral("code"), e.value(QStringLiteral("employee_code"))}};
        if (chosen && text(entry.value(QStringLiteral("id"))) == chosenId)
            chosenListed = true;
        entries.append(entry);
    }
    if (chosen && !chosenListed)
        entries.prepend(*chosen);
    return entries;
}

namespace status_update_choices {

StatusUpdateChoices named(const QStringList &values, const std::optional<QString> &current)
{
    StatusUpdateChoices out;
    for (const QString &v : values)
        out.append({v, v});
    if (current && !values.contains(*current))
        out.append({*current, *current});
    return out;
}

StatusUpdateChoices labelled(const QList<QJsonObject> &options,
                             const std::optional<QString> &current)
{
    StatusUpdateChoices out;
    bool listed = false;
    for (const QJsonObject &o : options) {
        const QString value = text(o.value(QStringLiteral("value")));
        const QJsonValue label = o.value(QStringLiteral("label"));
        out.append({value, label.isUndefined() || label.isNull() ? value : text(label)});
        if (current && value == *current)
            listed = true;
    }
    if (current && !listed)
        out.append({*current, *current});
    return out;
}

} // namespace status_update_choices
