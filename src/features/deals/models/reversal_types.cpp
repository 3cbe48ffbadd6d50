#include "features/deals/models/reversal_types.h"

#include "core/json.h"
#include "core/utils/money.h"

ReversalWarning ReversalWarning::fromJson(const QJsonObject &json)
{
    ReversalWarning w;
    w.code = json::text(json, QStringLiteral("code"));
    w.severity = json::text(json, QStringLiteral("severity"), QStringLiteral("LOW"));
    w.message = json::text(json, QStringLiteral("message"));
    return w;
}

bool ReversalWarning::blocks() const
{
    return severity == QLatin1String("HIGH") || severity == QLatin1String("MEDIUM");
}

ReversalLedgerLine ReversalLedgerLine::fromJson(const QJsonObject &json)
{
    ReversalLedgerLine line;
    line.account = json::text(json, QStringLiteral("account"));
    line.debit = money::paiseFromJson(json.value(QStringLiteral("debit"))).value_or(0);
    line.credit = money::paiseFromJson(json.value(QStringLiteral("credit"))).value_or(0);
    return line;
}

ReversalException::ReversalException(const QString &message, QList<ReversalWarning> warnings,
                                     int status)
    : AppError(message, status), m_warnings(std::move(warnings))
{}
