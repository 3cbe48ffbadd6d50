#pragma once

// The page frame shared by the associate and introducer master forms: the bar with Save and
// reject, loading, load error with retry, a form rebuilt when the width rules flip, save and
// reject through the controller, and the controller held under its tag for the page's life.

#include "features/shell/models/crm_desk_routes.h"

#include <QWidget>
#include <memory>
#include <optional>

class LeaveGuard;
class LoadedStateView;
class OnboardingRejectButton;
class QPushButton;
class QScrollArea;

struct MasterEntryTexts
{
    QString objectName;
    QString title;
    QString loadingText;
    QString doneText;
};

template <class Controller, class Form> class MasterEntryScreen : public QWidget
{
public:
    ~MasterEntryScreen() override;

    Controller *controller() const { return m_controller.get(); }
    Form *form() const { return m_form; }
    OnboardingRejectButton *rejectButton() const { return m_reject; }

    static int sideMargin(int width);
    static bool pairsSections(int width);
    // Two fields share a row: the card is at least 640 wide.
    static bool twoColumns(int width);

protected:
    MasterEntryScreen(qint64 leadId, bool reviewMode, std::optional<OnboardingReviewHooks> hooks,
                      const MasterEntryTexts &texts, QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<> submit();
    QCoro::Task<bool> rejectEntry(QString reason);
    void rebuildForm();
    void refreshFrame();
    void refreshBusy();

    const qint64 m_leadId;
    const bool m_reviewMode;
    const QString m_doneText;
    std::optional<OnboardingReviewHooks> m_hooks;
    std::shared_ptr<Controller> m_controller;
    int m_builtWidthClass = -1;

    OnboardingRejectButton *m_reject = nullptr;
    QPushButton *m_save = nullptr;
    LoadedStateView *m_state = nullptr;
    int m_load = 0;
    QScrollArea *m_scroll = nullptr;
    LeaveGuard *m_leave = nullptr; // entry mode only
    Form *m_form = nullptr;
};
