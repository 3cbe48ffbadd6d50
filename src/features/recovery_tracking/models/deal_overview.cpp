#include "features/recovery_tracking/models/deal_overview.h"
#include "core/json.h"

#include "core/utils/date_utils.h"
#include "features/recovery_tracking/models/status_update_values.h"

#include <QStringList>

using namespace status_update_values;

namespace deal_overview {

QList<QJsonObject> cases(const QJsonObject &record)
{
    return json::objects(record.value(QStringLiteral("cases")));
}

QList<QJsonObject> caseGroups(const QJsonObject &record)
{
    return json::objects(record.value(QStringLiteral("documents_by_case")));
}

QList<QJsonObject> couriers(const QJsonObject &record)
{
    return json::objects(record.value(QStringLiteral("couriers")));
}

QList<QJsonObject> updates(const std::optional<QJsonObject> &record)
{
    return record ? json::objects(record->value(QStringLiteral("updates"))) : QList<QJsonObject>();
}

QString caseHeading(int number, const QJsonObject &caseSummary)
{
    QStringList parts{QStringLiteral("Case ") + QString::number(number)};
    const QString company =
        text(caseSummary.value(QStringLiteral("current_company_name"))).trimmed();
    if (!company.isEmpty())
        parts.append(company);
    return parts.join(QStringLiteral("  ·  ")).toUpper();
}

QString lastUpdatedLine(const QJsonObject &summary)
{
    QString line = QStringLiteral("Last updated");
    const auto by = json::optObject(summary.value(QStringLiteral("updated_by")));
    const QString name = by ? text(by->value(QStringLiteral("name"))) : QString();
    if (!name.isEmpty())
        line += QStringLiteral(" by ") + name;
    line +=
        QStringLiteral(" on ") + date_utils::formatIst(summary.value(QStringLiteral("updated_at")),
                                                       QStringLiteral("dd-MM-yy, hh:mm a"));
    return line;
}

QList<SlotSection> sections(const QList<QJsonObject> &slotRecords)
{
    QList<SlotSection> out;
    for (const QJsonObject &slot : slotRecords) {
        const QString name = text(slot.value(QStringLiteral("section")));
        auto it = std::find_if(out.begin(), out.end(),
                               [&name](const SlotSection &s) { return s.name == name; });
        if (it == out.end()) {
            out.append({name, {}});
            it = out.end() - 1;
        }
        it->items.append(slot);
    }
    return out;
}

QList<SlotLine> slotLines(const QJsonObject &slot)
{
    const QString label = text(slot.value(QStringLiteral("label")));
    const auto single = json::optObject(slot.value(QStringLiteral("file")));
    if (!single) {
        const auto preparer = json::optObject(slot.value(QStringLiteral("prepared_by")));
        const QString name = preparer ? text(preparer->value(QStringLiteral("name"))) : QString();
        const QString note = name.isEmpty() ? QStringLiteral("Not uploaded")
                                            : QStringLiteral("To be prepared by ") + name;
        return {{label, QString(), note, std::nullopt}};
    }
    QList<QJsonObject> files = json::objects(slot.value(QStringLiteral("files")));
    if (files.isEmpty())
        files.append(*single);
    QList<SlotLine> lines;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString name = text(files.at(i).value(QStringLiteral("name")));
        lines.append(
            {i == 0 ? label : QString(), name, QStringLiteral("-"),
             name.trimmed().isEmpty() ? std::nullopt : std::optional<QJsonObject>(files.at(i))});
    }
    return lines;
}

ProofCell proofCell(const QJsonObject &person, const QString &textKey, const QString &fileKey)
{
    const QString t = text(person.value(textKey));
    const auto file = json::optObject(person.value(fileKey));
    if (!file)
        return {t, std::nullopt};
    return {t.isEmpty() ? text(file->value(QStringLiteral("name"))) : t, file};
}

QString holdingText(const QJsonObject &person)
{
    const QString h = text(person.value(QStringLiteral("holding_percent")));
    return h.trimmed().isEmpty() ? QStringLiteral("-") : h + QLatin1Char('%');
}

} // namespace deal_overview
