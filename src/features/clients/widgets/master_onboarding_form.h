#pragma once

// What the associate and introducer master forms share: their layout, the entry mode's
// Submit & Save button or the review mode's bar, and the field checks.

#include "features/clients/widgets/onboarding_form_kit.h"

#include <QWidget>

class OnboardingReviewBar;
class QPushButton;

class MasterOnboardingForm : public QWidget
{
    Q_OBJECT
public:
    using Layout = onboarding_form_kit::FormLayout;

    // Runs the field validators; scrolls to the first failing one.
    bool validateFields();
    void setSaving(bool saving);
    OnboardingReviewBar *reviewBar() const { return m_reviewBar; }

signals:
    void submitRequested();

protected:
    MasterOnboardingForm(const Layout &layout, bool review, QWidget *parent);

    Layout m_layout;
    bool m_review;
    QPushButton *m_submit = nullptr;
    OnboardingReviewBar *m_reviewBar = nullptr;
};
