/*
 * Looks up a lead status code in one constant table and returns its label or its colours. Both
 * lookups share ledgerStatusOf, so a new row in the table serves both, and each has its own
 * fallback for a code without a row.
 */
#include "features/leads/widgets/ledger_colors.h"

#include "features/leads/widgets/ledger_look.h"

namespace {

struct LedgerStatus
{
    const char *code;
    const char *label;
    QRgb text;
    QRgb fill;
};

constexpr LedgerStatus kLedgerStatuses[] = {
    {"NEW", "New", ledger::newText, ledger::newFill},
    {"NOT_CONNECTED", "Attempted", ledger::greyText, ledger::greyFill},
    {"INTERESTED", "Engaged", ledger::engagedText, ledger::engagedFill},
    {"FOLLOW_UP", "Prospect", ledger::prospectText, ledger::prospectFill},
    {"PENDING_ONBOARDING", "Pending onboarding", ledger::engagedText, ledger::engagedFill},
    {"PENDING_APPROVAL", "Pending approval", ledger::engagedText, ledger::engagedFill},
    {"LMS_ONBOARDING", "LMS onboarding", ledger::engagedText, ledger::engagedFill},
    {"CONVERTED", "Converted", ledger::convertedText, ledger::convertedFill},
    {"LOST", "Lost", ledger::lostText, ledger::lostFill},
};

// The result points into the static table, so it stays valid and is not to be freed; null means no
// row. The match is case-sensitive: "new" does not find "NEW".
const LedgerStatus *ledgerStatusOf(const QString &code)
{
    for (const LedgerStatus &s : kLedgerStatuses) {
        if (code == QLatin1String(s.code))
            return &s;
    }
    return nullptr;
}

} // namespace

QString LedgerColors::statusLabel(const QString &status)
{
    const LedgerStatus *s = ledgerStatusOf(status);
    // fromLatin1 reads the label byte by byte, so table labels must stay within Latin-1.
    return s ? QString::fromLatin1(s->label) : status;
}

std::pair<QColor, QColor> LedgerColors::forStatus(const QString &status)
{
    const LedgerStatus *s = ledgerStatusOf(status);
    if (!s)
        return {ledger::color(ledger::greyText), ledger::color(ledger::greyFill)};
    return {ledger::color(s->text), ledger::color(s->fill)};
}
