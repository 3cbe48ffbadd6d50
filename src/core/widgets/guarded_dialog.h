#pragma once

// A dialog holding typed input: every way of closing it other than accepting (its Cancel,
// Escape, the close button, a click beside it, done(Rejected)) asks "Discard changes?" first
// while the user has typed into it; accepting marks it clean. An untouched dialog closes at once.
//
//     auto *dialog = new GuardedDialog<QDialog>(parent); // or a subclass of it
//     ... build the fields ...
//     dialog->guardInputs(); // watches the inputs inside the dialog, again whenever it shows
//
// A plain QDialog that cannot be one gets the same through dialog_leave::guard / cancel.

#include "core/widgets/dialog_leave.h"
#include "core/widgets/leave_guard.h"

#include <QDialog>
#include <QPointer>
#include <type_traits>
#include <utility>

template <class Dialog = QDialog> class GuardedDialog : public Dialog
{
public:
    template <class... Args>
    requires std::is_constructible_v<Dialog, Args &&...>
    explicit GuardedDialog(Args &&...args) : Dialog(std::forward<Args>(args)...) {}
    Q_DISABLE_COPY_MOVE(GuardedDialog)

    // Watches the inputs inside form (the dialog itself when null); call once they exist.
    LeaveGuard *guardInputs(QWidget *form = nullptr)
    {
        if (!m_leave)
            m_leave = new LeaveGuard(form ? form : this);
        else if (form)
            m_leave->watch(form);
        return m_leave;
    }
    LeaveGuard *leaveGuard() const { return m_leave; }

    void done(int code) override
    {
        if (code != QDialog::Rejected) {
            if (m_leave)
                m_leave->markClean();
            Dialog::done(code);
            return;
        }
        // One question for the dialog, also for another form inside it that holds changes.
        LeaveGuard *asking =
            m_leave && m_leave->isDirty() ? m_leave.data() : LeaveGuard::dirtyWithin(this);
        QPointer<GuardedDialog> self(this);
        dialog_leave::rejectAsking(asking, [self] {
            if (!self)
                return;
            dialog_leave::markCleanWithin(self);
            self->Dialog::done(QDialog::Rejected);
        });
    }

protected:
    // Inputs added after guardInputs() are watched too.
    void showEvent(QShowEvent *event) override
    {
        if (m_leave)
            m_leave->watch(m_leave->form());
        Dialog::showEvent(event);
    }

private:
    QPointer<LeaveGuard> m_leave;
};
