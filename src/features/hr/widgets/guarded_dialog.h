#pragma once

// A dialog whose typed input is not dropped without asking: every way of cancelling it (its
// Cancel, Escape, a click on the backdrop) goes through the form's LeaveGuard, and accepting it
// marks the form clean.
//
//     auto *dialog = new GuardedDialog<QDialog>(parent);
//     ... build the fields ...
//     dialog->guardInputs(); // watches the inputs inside the dialog

#include "core/widgets/leave_guard.h"

#include <QDialog>
#include <QPointer>
#include <type_traits>
#include <utility>

template <class Dialog> class GuardedDialog : public Dialog
{
public:
    template <class... Args>
        requires std::is_constructible_v<Dialog, Args &&...>
    explicit GuardedDialog(Args &&...args) : Dialog(std::forward<Args>(args)...)
    {}
    Q_DISABLE_COPY_MOVE(GuardedDialog)

    // Watches the inputs inside form (the dialog itself when null); call once they exist.
    LeaveGuard *guardInputs(QWidget *form = nullptr)
    {
        if (!m_leave)
            m_leave = new LeaveGuard(form ? form : this);
        return m_leave;
    }
    LeaveGuard *leaveGuard() const { return m_leave; }

    void accept() override
    {
        if (m_leave)
            m_leave->markClean();
        Dialog::accept();
    }

    void reject() override
    {
        if (!m_leave || !m_leave->isDirty()) {
            Dialog::reject();
            return;
        }
        QPointer<GuardedDialog> self(this);
        m_leave->leave([self] {
            if (self)
                self->Dialog::reject();
        });
    }

private:
    QPointer<LeaveGuard> m_leave;
};
