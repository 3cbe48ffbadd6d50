#include "features/recovery/models/recovery_approval_rows.h"

#include "core/json.h"
#include "core/utils/money.h"
#include "features/recovery/models/recovery_deal_view.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"
#include "features/sheet_kit/widgets/recovery_table_widgets.h"

#include <QJsonArray>

namespace recovery_approval_rows {

namespace {

using recovery_approval_widgets::integerId;
using recovery_approval_widgets::recoveryDealCodes;
using recovery_approval_widgets::valueText;
using recovery_table_widgets::recoveryPersonName;

QJsonValue rowsCaseValue(const QJsonObject &c, const QString &key)
{
    const QJsonValue v = c.value(key);
    return v.isUndefined() ? QJsonValue() : v;
}

QString rowsText(const QJsonObject &row, const char *key)
{
    return valueText(row.value(QLatin1String(key)));
}

} // namespace

// One row per case of cases, each over the deal's keys; the deal itself without cases.
QList<QJsonObject> rowsOf(const QJsonObject &deal, const QList<QJsonObject> &cases);

QList<QJsonObject> caseRows(const QJsonObject &deal, int &skipped)
{
    const QJsonValue items = deal.value(QStringLiteral("cases"));
    QList<QJsonObject> cases;
    for (const QJsonValue &item : items.toArray()) {
        if (item.isObject() && integerId(item.toObject().value(QStringLiteral("id"))).value_or(0) > 0)
            cases.append(item.toObject());
        else
            ++skipped;
    }
    if (cases.isEmpty() && !items.toArray().isEmpty())
        return {}; // every case unreadable: nothing to open
    return rowsOf(deal, cases);
}

QList<QJsonObject> caseRows(const QJsonObject &deal)
{
    return rowsOf(deal, json::objects(deal.value(QStringLiteral("cases"))));
}

QList<QJsonObject> rowsOf(const QJsonObject &deal, const QList<QJsonObject> &cases)
{
    if (cases.isEmpty())
        return {deal};
    QList<QJsonObject> rows;
    for (const QJsonObject &c : cases) {
        QJsonObject row = deal;
        const QString code = valueText(c.value(QStringLiteral("deal_code"))).trimmed();
        row.insert(QStringLiteral("deal_code"), code);
        row.insert(QStringLiteral("deal_codes"),
                   code.isEmpty() ? QJsonArray() : QJsonArray{code});
        row.insert(QStringLiteral("company"), rowsCaseValue(c, QStringLiteral("current_company_name")));
        for (const char *key : {"quantity", "case_value", "total_payment", "decided_by",
                                "decided_at", "decision_remarks", "waiting_on",
                                "documents_attached"})
            row.insert(QLatin1String(key), rowsCaseValue(c, QLatin1String(key)));
        row.insert(QStringLiteral("case_id"), rowsCaseValue(c, QStringLiteral("id")));
        const QJsonValue status = c.value(QStringLiteral("status"));
        if (!status.isUndefined() && !status.isNull())
            row.insert(QStringLiteral("status"), status);
        rows.append(row);
    }
    return rows;
}

QString submitterName(const QJsonObject &row)
{
    const QString created = recoveryPersonName(row.value(QStringLiteral("created_by")));
    return created.isEmpty() ? recoveryPersonName(row.value(QStringLiteral("submitted_by")))
                             : created;
}

QList<QJsonObject> visibleApprovals(const QList<QJsonObject> &rows, const QString &query)
{
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows) {
        if (recovery_form_widgets::recoveryMatches(
                query, QStringList{rowsText(row, "agreement_code"), recoveryDealCodes(row),
                                   rowsText(row, "client_name"), rowsText(row, "client_code"),
                                   rowsText(row, "company"), submitterName(row)}))
            out.append(row);
    }
    return out;
}

QString waitingNames(const QJsonObject &row)
{
    return recovery_deal_view::names(row.value(QStringLiteral("waiting_on")));
}

OpenTarget openTarget(const QJsonObject &row, bool documents)
{
    OpenTarget target;
    target.dealId = integerId(row.value(documents ? QStringLiteral("sale_id") : QStringLiteral("id")));
    if (!target.dealId)
        return target;
    if (documents)
        target.attachmentId = integerId(row.value(QStringLiteral("id")));
    else
        target.caseId = integerId(row.value(QStringLiteral("case_id")));
    return target;
}

QList<QJsonObject> visibleReport(const QList<QJsonObject> &rows, const QString &query)
{
    QList<QJsonObject> out;
    for (const QJsonObject &row : rows) {
        if (recovery_form_widgets::recoveryMatches(
                query, QStringList{rowsText(row, "agreement_code"), recoveryDealCodes(row),
                                   rowsText(row, "client_name"), rowsText(row, "client_code"),
                                   rowsText(row, "ba_name"), rowsText(row, "pan_no"),
                                   rowsText(row, "company"),
                                   recoveryPersonName(row.value(QStringLiteral("sales_manager"))),
                                   recoveryPersonName(row.value(QStringLiteral("rm")))}))
            out.append(row);
    }
    return out;
}

MoneyTotal sumOf(const QList<QJsonObject> &rows, const QString &key)
{
    MoneyTotal total;
    for (const QJsonObject &row : rows) {
        const QJsonValue v = row.value(key);
        if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty()))
            continue;
        const std::optional<qint64> paise = money::paiseFromJson(v);
        if (!paise) {
            ++total.unreadable;
            continue;
        }
        total.paise = money::addPaise(total.paise, *paise);
    }
    return total;
}

QString totalText(const MoneyTotal &total)
{
    QString text = recovery_table_widgets::recoveryMoney(money::fromPaise(total.paise));
    if (total.unreadable > 0)
        text += QStringLiteral(" (%1 unreadable, not counted)").arg(total.unreadable);
    return text;
}

} // namespace recovery_approval_rows
