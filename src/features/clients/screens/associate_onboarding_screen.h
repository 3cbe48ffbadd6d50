#pragma once

// The CRM page on which staff complete a lead's associate master record, and on which a
// reviewer approves or rejects it (review mode: read-only, the decision goes through the
// opener's hooks).

#include "features/shell/models/crm_desk_routes.h"

#include <QWidget>
#include <memory>
#include <optional>

class AssociateOnboardingController;
class AssociateOnboardingForm;
class ErrorRetryBlock;
class OnboardingRejectButton;
class QPushButton;
class QScrollArea;
class QStackedWidget;

class AssociateOnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    AssociateOnboardingScreen(qint64 leadId, bool reviewMode,
                              std::optional<OnboardingReviewHooks> hooks = std::nullopt,
                              QWidget *parent = nullptr);
    ~AssociateOnboardingScreen() override;

    AssociateOnboardingController *controller() const { return m_controller.get(); }
    AssociateOnboardingForm *form() const { return m_form; }
    OnboardingRejectButton *rejectButton() const { return m_reject; }

    static int sideMargin(int width);
    static bool pairsSections(int width);
    // Two fields share a row: the card is at least 640 wide.
    static bool twoColumns(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> submit();
    QCoro::Task<bool> rejectEntry(QString reason);
    void rebuildForm();
    void refreshFrame();
    void refreshBusy();

    const qint64 m_leadId;
    const bool m_reviewMode;
    std::optional<OnboardingReviewHooks> m_hooks;
    std::shared_ptr<AssociateOnboardingController> m_controller;
    int m_builtWidthClass = -1;

    OnboardingRejectButton *m_reject = nullptr;
    QPushButton *m_save = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_loadingView = nullptr;
    ErrorRetryBlock *m_error = nullptr;
    QScrollArea *m_scroll = nullptr;
    AssociateOnboardingForm *m_form = nullptr;
};
