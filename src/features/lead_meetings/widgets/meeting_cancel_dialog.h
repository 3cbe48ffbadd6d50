#pragma once

// The reason for calling a meeting off. An empty reason shows "Please give a reason" at the
// field and keeps the dialog open; the next edit clears it.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace meeting_cancel_dialog {

// The reason, trimmed and not empty; none when the user kept the meeting. when may be empty.
// Shown again after a failed send, it holds the reason typed (asked about before KEEP MEETING
// or Escape drops it) and says why the send failed.
QCoro::Task<std::optional<QString>> askMeetingCancelReason(QWidget *context, QString title,
                                                           QString when, QString typed = {},
                                                           QString failure = {});
// The dialog's text.
QString cancelText(const QString &title, const QString &when);

} // namespace meeting_cancel_dialog
