#pragma once

// The frame of a recovery sheet screen: its liveness, the send guard of its save, the leave
// guard following whether the page holds changes, the app bar over the loaded state and the
// column the page goes in, and where its load stands.

#include "features/recovery/widgets/recovery_sheet_page.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

class LeaveGuard;
class LiveState;
class LoadedStateView;
class QVBoxLayout;

namespace send {
class SendGuard;
}

class RecoverySheetScreen : public QWidget
{
protected:
    struct Setup
    {
        QString objectName;
        QString title;     // of the app bar
        QString stateName; // of the loaded state
        QString what;      // the send guard's name of what is saved ("the documents")
    };
    RecoverySheetScreen(const Setup &setup, QWidget *parent);

    // Draws the page again from what the screen holds.
    virtual void rebuild() = 0;
    // The load under ticket failed with message: while the screen is shown and the load still
    // current, the view shows the failure and the page is drawn again.
    void failLoad(int ticket, const QString &message);
    // Whether the page holds changes that leaving or replacing it would drop.
    virtual bool holdsChanges() const = 0;
    // The leave guard holds whether the page holds changes.
    void syncLeave();
    // Whether what the page holds may be dropped: asks first when it holds changes.
    QCoro::Task<bool> confirmDrop();

    LiveState *m_live = nullptr;
    send::SendGuard *m_send = nullptr;
    LeaveGuard *m_leave = nullptr;
    QVBoxLayout *m_root = nullptr;
    LoadedStateView *m_view = nullptr; // loading, the failure with Retry, or the page
    QVBoxLayout *m_pageColumn = nullptr;
    recovery_sheet_page::LoadState m_load;
};
