#include "features/recovery/widgets/recovery_sheet_screen.h"

#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/leave_guard.h"
#include "features/recovery/models/recovery_approval_rules.h"
#include "features/recovery/services/physical_share_sale_service.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

RecoverySheetScreen::RecoverySheetScreen(const Setup &setup, QWidget *parent) : QWidget(parent)
{
    setObjectName(setup.objectName);
    m_live = new LiveState(this, this);
    m_send = recovery_sheet_page::saveGuard(this, setup.what);
    m_leave = new LeaveGuard(this);
    const recovery_sheet_page::Frame frame =
        recovery_sheet_page::frame(this, setup.title, setup.stateName);
    m_root = frame.root;
    m_pageColumn = frame.pageColumn;
    m_view = frame.view;
}

void RecoverySheetScreen::failLoad(int ticket, const QString &message)
{
    if (!recovery_sheet_page::stillCurrent(m_live, m_view, ticket))
        return;
    m_load.fail(m_view, ticket, message);
    rebuild();
}

void RecoverySheetScreen::syncLeave()
{
    recovery_sheet_page::syncLeave(m_leave, holdsChanges());
}

QCoro::Task<bool> RecoverySheetScreen::confirmDrop()
{
    return recovery_sheet_page::confirmDrop(m_leave, holdsChanges());
}

QCoro::Task<std::optional<QJsonObject>> RecoverySheetScreen::fetchApprovalOptions()
{
    QPointer<RecoverySheetScreen> self(this);
    QCoro::Task<recovery_send::Caught<QJsonObject>> fetching = recovery_send::caught<QJsonObject>(
        [] { return PhysicalShareSaleService::fetchApprovalOptions(); });
    recovery_send::Caught<QJsonObject> got = co_await std::move(fetching);
    if (got.failure && self && m_live->isLive())
        app_messages::showErrorMessage(failureText(got.failure));
    co_return std::move(got.value);
}

QCoro::Task<std::optional<RecoveryApprovalPick>>
RecoverySheetScreen::pickApprovers(QJsonObject options)
{
    QPointer<RecoverySheetScreen> self(this);
    const QString username = (co_await TokenStorage::getUsername()).value_or(QString());
    if (!self || !m_live->isLive())
        co_return std::nullopt;
    options = recovery_approval_rules::withoutSubmitter(options, username);
    std::optional<RecoveryApprovalPick> pick;
    {
        auto awaiting = recovery_approval_widgets::showRecoveryApprovalPicker(this, options);
        auto awaited = co_await std::move(awaiting);
        pick = std::move(awaited);
    }
    if (!pick || !self || !m_live->isLive())
        co_return std::nullopt;
    const QString problem = recovery_approval_rules::pickProblem(*pick, options);
    if (!problem.isEmpty()) {
        app_messages::showErrorMessage(problem);
        co_return std::nullopt;
    }
    co_return pick;
}
