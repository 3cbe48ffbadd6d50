#pragma once

// The approval bar of a master onboarding form in review mode: "Reject" asks for a reason and
// hands it to the reviewer's reject hook; "Approve" (after an optional step that may give the
// approval's details or cancel) hands over to the approve hook. The bar stays busy until the
// decision ends, so a double press makes one decision. Nothing in the form is saved: the record
// is decided as its maker saved it.

#include "features/shell/models/crm_desk_routes.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;

class OnboardingReviewBar : public QWidget
{
    Q_OBJECT
public:
    // Runs before the approval; the map handed to the approve hook, nothing to stop.
    using BeforeApprove = std::function<QCoro::Task<std::optional<QVariantMap>>(QWidget *context)>;

    explicit OnboardingReviewBar(OnboardingReviewHooks hooks, BeforeApprove before = {},
                                 QWidget *parent = nullptr);
    ~OnboardingReviewBar() override;

    bool isBusy() const { return m_busy; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *rejectButton() const { return m_reject; }

    QCoro::Task<> approve();
    QCoro::Task<> reject();

    // The review reason dialog: the trimmed reason, nothing when cancelled. "Reject" does
    // nothing while the reason is blank.
    static QCoro::Task<std::optional<QString>> askReason(QWidget *context);

private:
    void setBusy(bool busy);

    OnboardingReviewHooks m_hooks;
    BeforeApprove m_before;
    bool m_busy = false;
    QPushButton *m_reject = nullptr;
    QPushButton *m_approve = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
