/*
 * Sets up the shared master entry screen for associates: it supplies the object name and texts,
 * and shows the controller's notices as snack bars.
 */
#include "features/clients/screens/associate_onboarding_screen.h"

#include "features/clients/models/associate_onboarding_controller.h"
#include "features/clients/screens/master_entry_screen_impl.h"
#include "features/clients/widgets/associate_onboarding_form.h"

// Generates the base class's members here, where the impl header and both type arguments are
// complete; the screen's own header only declares those types.
template class MasterEntryScreen<AssociateOnboardingController, AssociateOnboardingForm>;

AssociateOnboardingScreen::AssociateOnboardingScreen(qint64 leadId, bool reviewMode,
                                                     std::optional<OnboardingReviewHooks> hooks,
                                                     QWidget *parent)
    : MasterEntryScreen(leadId, reviewMode, std::move(hooks),
                        {QStringLiteral("associateOnboardingScreen"),
                         QStringLiteral("Associate Onboarding"),
                         QStringLiteral("Loading associate data..."),
                         QStringLiteral("Associate onboarding complete")},
                        parent)
{
    using AOC = AssociateOnboardingController;
    // The base constructor has already run, so controller() can be used. A notice that isn't an
    // Error is shown as a warning.
    connect(controller(), &AOC::notice, this,
            [this](AOC::Notice kind, const QString &t, const QString &text) {
                SnackBar::Options options;
                options.kind =
                    kind == AOC::Notice::Error ? SnackBar::Kind::Error : SnackBar::Kind::Warning;
                options.title = t;
                SnackBar::show(this, text, options);
            });
}
