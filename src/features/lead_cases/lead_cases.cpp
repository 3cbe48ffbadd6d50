/*
 * Connects the lead screens to the case forms by registering functions that open a dialog or build
 * a widget. The registering side needs no include of the concrete forms; it calls whatever was set
 * here, so install has to run before a form is first requested.
 */
#include "features/lead_cases/lead_cases.h"

#include "features/lead_cases/screens/recovery_intake_form.h"
#include "features/lead_cases/widgets/recovery_shares_section.h"
#include "features/lead_cases/widgets/unlisted_case_form_card.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/lead_case_blocks.h"

namespace lead_cases {

void install()
{
    // The lambdas capture nothing, so they stay valid after install returns.
    unlisted_case_form::setOpener(
        [](QWidget *context, const Lead &lead, const QJsonObject &answers) {
            return showUnlistedCaseForm(context, lead, answers);
        });
    recovery_intake_form::setOpener(
        [](QWidget *context, const Lead &lead) { return showRecoveryIntakeForm(context, lead); });
    lead_case_blocks::setUnlistedCardFactory(
        [](const Lead &lead, std::function<void(const LeadPlace &)> placeSaved, QWidget *parent) {
            return new UnlistedCaseFormCard(lead, std::move(placeSaved), parent);
        });
    lead_case_blocks::setRecoverySectionFactory(
        [](const Lead &lead, lead_case_blocks::RecoveryCallbacks callbacks, QWidget *parent) {
            // The two callback structs use different names for the same events, so each is mapped
            // by hand; a callback added to one needs a line here.
            RecoverySharesSection::Callbacks c;
            c.onActivity = callbacks.refresh;
            c.onPlaceSaved = callbacks.placeSaved;
            c.onEmailSaved = callbacks.emailReported;
            c.onQuotePending = callbacks.quotePending;
            c.onQuoteShared = callbacks.quoteShared;
            return new RecoverySharesSection(lead, std::move(c), parent);
        });
}

} // namespace lead_cases
