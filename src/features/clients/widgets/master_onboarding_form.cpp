/*
 * Passes validation to the walk over the form's visible fields and the saving state to the shared
 * submit button, which may be null.
 */
#include "features/clients/widgets/master_onboarding_form.h"

#include "features/clients/widgets/master_fields.h"

MasterOnboardingForm::MasterOnboardingForm(const Layout &layout, bool review, QWidget *parent)
    : QWidget(parent), m_layout(layout), m_review(review)
{}

bool MasterOnboardingForm::validateFields()
{
    return master_fields::validateForm(this);
}

void MasterOnboardingForm::setSaving(bool saving)
{
    onboarding_form_kit::setSaving(m_submit, saving);
}
