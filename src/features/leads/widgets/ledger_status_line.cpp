/*
 * Composes the status text with the details of what the lead holds, choosing the source by status
 * code. Held products are tried before the contact outcome, and the plain label is the result when
 * neither applies.
 */
#include "features/leads/widgets/ledger_colors.h"

#include "features/leads/models/lead.h"
#include "features/leads/models/lead_field_options.h"

#include <functional>

namespace {

const QString kLedgerDot = QStringLiteral(" · ");

QString ledgerWithHeld(const QString &label, const LeadItems &held,
                       const std::function<QString(const QString &, const QString &)> &detailLabel)
{
    if (held.isEmpty())
        return label;
    QStringList texts;
    // Walks the product list, not held, so the texts follow the list's order. An entry with an
    // empty detail shows the product's label: with details "" for A and "x" for B, the result is
    // the status, the dot, A's label, a comma and B's detail label.
    for (const LeadFieldOption &product : LeadFieldOptions::engagedProducts()) {
        const auto it = held.constFind(product.code);
        if (it == held.constEnd())
            continue;
        texts.append(it->isEmpty() ? LeadFieldOptions::engagedProductLabel(product.code)
                                   : detailLabel(product.code, *it));
    }
    // Entries that name no engaged product add nothing (and no dangling dot).
    if (texts.isEmpty())
        return label;
    return label + kLedgerDot + texts.join(QStringLiteral(", "));
}

} // namespace

QString LedgerColors::statusWithSub(const Lead &lead)
{
    const QString label = statusLabel(lead.status);
    const QString &status = lead.status;
    // Non-empty held items decide the result for a lost lead, even if none names a listed product;
    // the contact outcome is used only when there are none.
    if (status == QLatin1String("LOST") && !lead.lostHeld().isEmpty())
        return ledgerWithHeld(label, lead.lostHeld(), &LeadFieldOptions::lostDetailLabel);
    if (status == QLatin1String("INTERESTED"))
        return ledgerWithHeld(label, lead.engagedHeld(), &LeadFieldOptions::engagedDetailLabel);
    if (status == QLatin1String("FOLLOW_UP"))
        return ledgerWithHeld(label, lead.prospectHeld(), &LeadFieldOptions::prospectDetailLabel);
    if ((status == QLatin1String("NOT_CONNECTED") || status == QLatin1String("LOST")) &&
        !lead.contactOutcome.isEmpty())
        return label + kLedgerDot + LeadFieldOptions::contactOutcomeLabel(lead.contactOutcome);
    return label;
}
