#pragma once

// A leave guard for a plain QDialog holding typed input: Cancel, Escape and the window's close
// button ask "Discard changes?" first while the user has typed into it; an untouched dialog
// closes at once. The dialog host asks on any rejection (Escape, a Cancel wired straight to
// reject()) for any changed guard inside a dialog; a dialog's own Cancel may go through cancel()
// as well (the way that asks for a dialog shown in a window of its own). Call it once the
// dialog's inputs exist:
//
//     LeaveGuard *leave = dialog_leave::guard(dialog);
//     connect(cancel, &QPushButton::clicked, dialog, [dialog] { dialog_leave::cancel(dialog); });
//
// Accepting (the dialog's own confirm) is never asked about. A dialog class of its own is a
// GuardedDialog (core/widgets/guarded_dialog.h), which closes through rejectAsking() too.

#include <functional>

class LeaveGuard;
class QDialog;
class QWidget;

namespace dialog_leave {

// The dialog's guard (made on the first call; the same one after).
LeaveGuard *guard(QDialog *dialog);
// The dialog's Cancel: rejects it, asking first (once) while a leave guard inside it (its own or
// any other watching its inputs) holds changes.
void cancel(QDialog *dialog);
// Marks every leave guard inside widget clean (what it holds was discarded).
void markCleanWithin(const QWidget *widget);
// Whether cancel(dialog) would ask before rejecting.
bool asksBeforeRejecting(const QDialog *dialog);
// Runs reject (a dialog's rejection) at once while leave is null or holds no changes, else once
// the user discards them.
void rejectAsking(LeaveGuard *leave, std::function<void()> reject);

} // namespace dialog_leave
