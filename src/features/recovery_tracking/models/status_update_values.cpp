#include "features/recovery_tracking/models/status_update_values.h"

#include "core/json.h"
#include "core/utils/date_utils.h"

#include <QJsonArray>

namespace status_update_values {

QString text(const QJsonValue &value)
{
    return json::text(value);
}

std::optional<QString> choice(const QJsonValue &value)
{
    const QString t = text(value);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QDate date(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return {};
    const QDate plain = QDate::fromString(t.left(10), Qt::ISODate);
    if (plain.isValid())
        return plain;
    return date_utils::istDate(date_utils::parseMoment(t));
}

QString shownDate(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yyyy")) : QString();
}

QString shownDate(const QJsonValue &value)
{
    return shownDate(date(value));
}

QStringList strings(const QJsonValue &value)
{
    QStringList out;
    if (!value.isArray())
        return out;
    for (const QJsonValue &item : value.toArray())
        out.append(text(item));
    return out;
}

QString dealKey(const std::optional<QJsonObject> &row)
{
    if (!row)
        return {};
    return text(row->value(QStringLiteral("id"))) + QLatin1Char('/') +
           text(row->value(QStringLiteral("deal_code")));
}

QString dealName(const QJsonObject &row)
{
    const QString code = text(row.value(QStringLiteral("deal_code"))).trimmed();
    if (!code.isEmpty())
        return code;
    return text(row.value(QStringLiteral("agreement_code"))).trimmed();
}

QString dealChoiceText(const QJsonObject &row)
{
    return dealName(row) + QStringLiteral(" - ") + text(row.value(QStringLiteral("client_name")));
}

QString dealLastLine(const QJsonObject &row)
{
    const auto last = json::optObject(row.value(QStringLiteral("last_update")));
    if (!last)
        return QStringLiteral("No status recorded yet");
    return QStringLiteral("Last: ") + text(last->value(QStringLiteral("rta_level_status"))) +
           QStringLiteral(" on ") +
           date_utils::reportDate(last->value(QStringLiteral("entry_date")));
}

namespace {

QDate nextFollowUpOf(const QJsonObject &row)
{
    const auto last = json::optObject(row.value(QStringLiteral("last_update")));
    return last ? date(last->value(QStringLiteral("follow_up_date"))) : QDate();
}

} // namespace

std::optional<QJsonObject> startRow(const QList<QJsonObject> &deals, qint64 dealId,
                                    const QString &dealCode)
{
    QList<QJsonObject> rows;
    for (const QJsonObject &row : deals) {
        const auto id = json::optInteger(row.value(QStringLiteral("id")));
        if (id && *id == dealId)
            rows.append(row);
    }
    if (rows.isEmpty())
        return std::nullopt;
    qsizetype chosen = 0;
    QDate chosenDate = nextFollowUpOf(rows.first());
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QDate d = nextFollowUpOf(rows.at(i));
        if (d.isValid() && (!chosenDate.isValid() || d < chosenDate)) {
            chosen = i;
            chosenDate = d;
        }
    }
    if (!dealCode.isEmpty()) {
        for (const QJsonObject &row : std::as_const(rows)) {
            if (text(row.value(QStringLiteral("deal_code"))) == dealCode)
                return row;
        }
    }
    return rows.at(chosen);
}

QString staffName(const QJsonValue &staff)
{
    if (!staff.isObject())
        return {};
    const QJsonObject o = staff.toObject();
    const QString code = text(o.value(QStringLiteral("code")));
    const QString name = text(o.value(QStringLiteral("name")));
    if (!code.isEmpty())
        return QLatin1Char('(') + code + QStringLiteral(") ") + name;
    return name;
}

} // namespace status_update_values
