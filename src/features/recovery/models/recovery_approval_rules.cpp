#include "features/recovery/models/recovery_approval_rules.h"

#include "core/json.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QJsonArray>

namespace {

bool isSubmitter(const QJsonValue &value, const QString &username)
{
    if (!value.isObject())
        return false;
    const QJsonObject person = value.toObject();
    if (person.value(QStringLiteral("is_me")).toBool(false))
        return true;
    const QString name = json::text(person.value(QStringLiteral("username"))).trimmed();
    return !username.trimmed().isEmpty() &&
           name.compare(username.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

QJsonObject recovery_approval_rules::withoutSubmitter(QJsonObject options, const QString &username)
{
    for (const QString &key : {QStringLiteral("fixed"), QStringLiteral("others")}) {
        QJsonArray kept;
        for (const QJsonValue &person : options.value(key).toArray()) {
            if (!isSubmitter(person, username))
                kept.append(person);
        }
        options.insert(key, kept);
    }
    if (isSubmitter(options.value(QStringLiteral("default_third")), username))
        options.insert(QStringLiteral("default_third"), QJsonValue::Null);
    return options;
}

bool recovery_approval_rules::orAllowed(const QJsonObject &options)
{
    const QJsonValue v = options.value(QStringLiteral("allow_or"));
    return v.isBool() && v.toBool();
}

QString recovery_approval_rules::pickProblem(const RecoveryApprovalPick &pick,
                                             const QJsonObject &options)
{
    if (pick.mode == QLatin1String("OR") && !orAllowed(options))
        return QStringLiteral("Any-one (OR) approval is not allowed for this deal. Choose "
                              "\"Each of them approves\".");
    if (pick.mode != QLatin1String("OR") && pick.mode != QLatin1String("AND"))
        return QStringLiteral("Choose how the approvers decide.");
    bool offered = false;
    const QJsonValue third = options.value(QStringLiteral("default_third"));
    if (third.isObject() &&
        recovery_approval_widgets::integerId(third.toObject().value(QStringLiteral("id"))) ==
            pick.approverId)
        offered = true;
    for (const QJsonValue &person : options.value(QStringLiteral("others")).toArray()) {
        if (recovery_approval_widgets::integerId(person.toObject().value(QStringLiteral("id"))) ==
            pick.approverId)
            offered = true;
    }
    if (!offered)
        return QStringLiteral("Pick one of the approvers offered.");
    return {};
}
