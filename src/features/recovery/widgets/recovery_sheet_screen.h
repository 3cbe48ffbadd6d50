#pragma once

// The frame of a recovery sheet screen: its liveness, the send guard of its save, the leave
// guard following whether the page holds changes, the app bar over the loaded state and the
// column the page goes in, and where its load stands.

#include "features/recovery/services/recovery_send.h"
#include "features/recovery/widgets/recovery_sheet_page.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LeaveGuard;
struct RecoveryApprovalPick;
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
    // The screen's own wording of a failure.
    virtual QString failureText(std::exception_ptr error) const = 0;
    // What fetch gives for the load under ticket; none when it failed, which failLoad then shows
    // (in failureText's wording) while the screen is there.
    template <typename T>
    QCoro::Task<std::optional<T>> fetchForLoad(int ticket, std::function<QCoro::Task<T>()> fetch)
    {
        QPointer<RecoverySheetScreen> self(this);
        QCoro::Task<recovery_send::Caught<T>> fetching = recovery_send::caught<T>(std::move(fetch));
        recovery_send::Caught<T> got = co_await std::move(fetching);
        if (got.failure && self)
            failLoad(ticket, failureText(got.failure));
        co_return std::move(got.value);
    }
    // The options of the approvers' picker; none when they could not be fetched, which is told
    // as an error (in failureText's wording) while the screen is shown.
    QCoro::Task<std::optional<QJsonObject>> fetchApprovalOptions();
    // The approvers picked on options, the signed-in user left out (no one approves their own
    // deal); none when the screen is gone, the picker was dismissed or the pick has a problem,
    // which is told as an error.
    QCoro::Task<std::optional<RecoveryApprovalPick>> pickApprovers(QJsonObject options);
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
