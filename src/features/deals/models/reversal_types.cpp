/*
 * Reads the server's reversal warnings and contra voucher lines from JSON, and builds the
 * exception that carries such warnings together with the refusal's message.
 */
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
    // Matched case-sensitively, so "high" or an unknown severity does not block, nor does a
    // missing one, which fromJson reads as "LOW".
    return severity == QLatin1String("HIGH") || severity == QLatin1String("MEDIUM");
}

namespace {

// A ledger amount: unreadable reads as 0; one beyond any real deal makes the line unreadable.
qint64 ledgerPaise(const QJsonObject &json, const QString &key)
{
    const std::optional<double> rupees = json::optDecimal(json.value(key));
    // The range is tested in rupees, before any conversion to paise. An unreadable value skips
    // this test and ends as 0 below.
    if (rupees && !money::isDealAmount(*rupees))
        throw AppError(QStringLiteral("Unreadable reversal preview (field \"%1\").").arg(key));
    return money::paiseFromJson(json.value(key)).value_or(0);
}

} // namespace

ReversalLedgerLine ReversalLedgerLine::fromJson(const QJsonObject &json)
{
    ReversalLedgerLine line;
    line.account = json::text(json, QStringLiteral("account"));
    line.debit = ledgerPaise(json, QStringLiteral("debit"));
    line.credit = ledgerPaise(json, QStringLiteral("credit"));
    return line;
}

ReversalException::ReversalException(const QString &message, QList<ReversalWarning> warnings,
                                     int status)
    : AppError(message, status), m_warnings(std::move(warnings))
{}
