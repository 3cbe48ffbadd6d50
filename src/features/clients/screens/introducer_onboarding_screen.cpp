/*
 * Supplies the introducer variant of the shared master-entry page: the lead, the review settings
 * and four fixed texts go to the base template, and the one behaviour added here shows the
 * controller's notices as error bars.
 */
#include "features/clients/screens/introducer_onboarding_screen.h"

#include "features/clients/models/introducer_onboarding_controller.h"
#include "features/clients/screens/master_entry_screen_impl.h"
#include "features/clients/widgets/introducer_onboarding_form.h"

// Explicit instantiation makes this source file emit the template's members for this pair, so both
// types must be complete here, hence the two includes.
template class MasterEntryScreen<IntroducerOnboardingController, IntroducerOnboardingForm>;

IntroducerOnboardingScreen::IntroducerOnboardingScreen(qint64 leadId, bool reviewMode,
                                                       std::optional<OnboardingReviewHooks> hooks,
                                                       QWidget *parent)
    : MasterEntryScreen(leadId, reviewMode, std::move(hooks),
                        {QStringLiteral("introducerOnboardingScreen"),
                         QStringLiteral("Introducer Onboarding"),
                         QStringLiteral("Loading introducer data..."),
                         QStringLiteral("Introducer onboarding submitted for approval")},
                        parent)
{
    // With this as the context object, the connection ends with the screen.
    connect(controller(), &IntroducerOnboardingController::notice, this,
            [this](const QString &t, const QString &text) {
                SnackBar::Options options;
                options.kind = SnackBar::Kind::Error;
                options.title = t;
                SnackBar::show(this, text, options);
            });
}
