#pragma once

// A leave guard for a plain QDialog holding typed input: Cancel, Escape and the window's close
// button ask "Discard changes?" first while the user has typed into it; an untouched dialog
// closes at once. The dialog host asks on Escape for any changed guard inside a dialog; a
// dialog's own Cancel goes through cancel(). Call it once the dialog's inputs exist:
//
//     LeaveGuard *leave = dialog_leave::guard(dialog);
//     connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog_leave::cancel(dialog); });
//
// Accepting (the dialog's own confirm) is never asked about. A dialog class of its own is a
// GuardedDialog (core/widgets/guarded_dialog.h), which closes through rejectAsking() too.

#include <functional>

class LeaveGuard;
class QDialog;

namespace dialog_leave {

// The dialog's guard (made on the first call; the same one after).
LeaveGuard *guard(QDialog *dialog);
// The dialog's Cancel: rejects it, asking first while a leave guard inside it (its own or any
// other watching its inputs) holds changes.
void cancel(QDialog *dialog);
// Whether cancel(dialog) would ask before rejecting.
bool asksBeforeRejecting(const QDialog *dialog);
// Runs reject (a dialog's rejection) at once while leave is null or holds no changes, else once
// the user discards them.
void rejectAsking(LeaveGuard *leave, std::function<void()> reject);

} // namespace dialog_leave
