#pragma once

// The CRM page on which staff complete a lead's client master record, and on which a reviewer
// approves or rejects it (review mode: read-only, the decision goes through the opener's hooks).

#include "features/shell/models/crm_desk_routes.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ClientOnboardingController;
class ClientOnboardingForm;
class LeaveGuard;
class LoadedStateView;
class OnboardingRejectButton;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

class ClientOnboardingScreen : public QWidget
{
    Q_OBJECT
public:
    ClientOnboardingScreen(qint64 leadId, QString product, bool reviewMode,
                           std::optional<OnboardingReviewHooks> hooks = std::nullopt,
                           QWidget *parent = nullptr);
    ~ClientOnboardingScreen() override;

    ClientOnboardingController *controller() const { return m_controller.get(); }
    OnboardingRejectButton *rejectButton() const { return m_reject; }

    // Page layout from the window width: the side margin, and whether the sections put two
    // fields on a line.
    static int sideMargin(int width);
    static bool twoColumns(int width);
    static bool pairsSections(int width);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> submit();
    QCoro::Task<bool> rejectEntry(QString reason);
    QCoro::Task<> approve();
    QCoro::Task<> rejectReview();
    QCoro::Task<> decide(std::function<QCoro::Task<void>()> decision);
    void rebuildForm();
    void refreshFrame();
    void refreshBusy();

    const qint64 m_leadId;
    const bool m_reviewMode;
    std::optional<OnboardingReviewHooks> m_hooks;
    std::shared_ptr<ClientOnboardingController> m_controller;
    bool m_deciding = false;
    int m_builtWidthClass = -1;

    QLabel *m_title = nullptr;
    QPushButton *m_save = nullptr;
    OnboardingRejectButton *m_reject = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QScrollArea *m_scroll = nullptr;
    LeaveGuard *m_leave = nullptr; // entry mode only
    ClientOnboardingForm *m_form = nullptr;
};
