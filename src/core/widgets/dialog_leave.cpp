/*
 * Puts a question between a dialog and its rejection while typed input would be lost. guard()
 * gives the dialog one named child guard and an event filter, which turns Escape and the close
 * event into cancel(). cancel() rejects at once or passes the rejection to a changed guard as a
 * callback.
 */
#include "core/widgets/dialog_leave.h"

#include "core/widgets/leave_guard.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

namespace {

// Stops Escape and the close button while the guard holds changes and asks instead.
class DialogLeaveFilter : public QObject
{
public:
    DialogLeaveFilter(QDialog *dialog, LeaveGuard *guard)
        : QObject(dialog), m_dialog(dialog), m_guard(guard)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the guard given to the filter counts here; a changed guard deeper inside the dialog
        // does not stop these events.
        if (watched != m_dialog || !m_guard || !m_guard->isDirty() || LeaveGuard::bypassed())
            return false;
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape &&
                            static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier;
        const bool close = event->type() == QEvent::Close;
        if (!escape && !close)
            return false;
        // Consuming a close event is not enough: it starts out accepted, and Qt would still hide
        // the dialog.
        event->ignore();
        dialog_leave::cancel(m_dialog);
        return true;
    }

private:
    QPointer<QDialog> m_dialog;
    QPointer<LeaveGuard> m_guard;
};

const char kGuardName[] = "dialogLeaveGuard";

LeaveGuard *guardOf(QDialog *dialog)
{
    return dialog->findChild<LeaveGuard *>(QLatin1String(kGuardName), Qt::FindDirectChildrenOnly);
}

} // namespace

namespace dialog_leave {

LeaveGuard *guard(QDialog *dialog)
{
    if (!dialog)
        return nullptr;
    if (LeaveGuard *made = guardOf(dialog))
        return made;
    auto *leave = new LeaveGuard(dialog);
    leave->setObjectName(QLatin1String(kGuardName));
    dialog->installEventFilter(new DialogLeaveFilter(dialog, leave));
    return leave;
}

void cancel(QDialog *dialog)
{
    if (!dialog)
        return;
    // The callback may run after the dialog has been deleted, so it holds no plain pointer.
    QPointer<QDialog> target(dialog);
    LeaveGuard *changed = guardOf(dialog);
    if (!changed || !changed->isDirty())
        changed = LeaveGuard::dirtyWithin(dialog);
    if (!changed || LeaveGuard::bypassed()) {
        dialog->reject();
        return;
    }
    // One question for the dialog: what any other form inside it holds goes with it.
    changed->leave([target] {
        if (!target)
            return;
        // Clean before rejecting, so that a check made during the rejection finds no changes and
        // does not ask a second time.
        markCleanWithin(target);
        target->reject();
    });
}

void markCleanWithin(const QWidget *widget)
{
    // Relies on markClean() taking the guard out of what dirtyWithin() finds; otherwise the loop
    // would not end.
    while (LeaveGuard *changed = LeaveGuard::dirtyWithin(widget))
        changed->markClean();
}

bool asksBeforeRejecting(const QDialog *dialog)
{
    return dialog && !LeaveGuard::bypassed() && LeaveGuard::dirtyWithin(dialog);
}

void rejectAsking(LeaveGuard *leave, std::function<void()> reject)
{
    if (!reject)
        return;
    if (!leave || !leave->isDirty() || LeaveGuard::bypassed()) {
        reject();
        return;
    }
    leave->leave(std::move(reject));
}

} // namespace dialog_leave
