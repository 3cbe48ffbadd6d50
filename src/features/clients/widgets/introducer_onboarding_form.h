#pragma once

// The body of the introducer master page: lead chips, basic details, KYC, address and the
// action area, bound to the controller.

#include "features/shell/models/crm_desk_routes.h"

#include <QWidget>
#include <functional>
#include <optional>

class IntroducerOnboardingController;
class OnboardingReviewBar;
class QPushButton;

class IntroducerOnboardingForm : public QWidget
{
    Q_OBJECT
public:
    struct Layout
    {
        bool pairSections = false;
        bool twoColumns = false;
        int margin = 16;
    };
    IntroducerOnboardingForm(IntroducerOnboardingController *controller, const Layout &layout,
                             std::optional<OnboardingReviewHooks> hooks, QWidget *parent = nullptr);

    bool validateFields();
    void setSaving(bool saving);
    OnboardingReviewBar *reviewBar() const { return m_reviewBar; }

signals:
    void submitRequested();

private:
    QWidget *leadSection();
    QWidget *basicSection();
    QWidget *kycSection();
    QWidget *row(const QList<QWidget *> &fields, QWidget *parent);
    void syncAll();

    IntroducerOnboardingController *m_c;
    Layout m_layout;
    bool m_review;
    QList<std::function<void()>> m_syncs;
    QPushButton *m_submit = nullptr;
    OnboardingReviewBar *m_reviewBar = nullptr;
};
