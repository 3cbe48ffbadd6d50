#include "features/recovery/widgets/recovery_sheet_screen.h"

#include "core/session/live_state.h"
#include "core/widgets/leave_guard.h"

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
