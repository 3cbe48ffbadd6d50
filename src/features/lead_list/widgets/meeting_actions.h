#pragma once

// Starting, completing and cancelling one lead meeting from the lead detail pane. Start and
// completion read the device's position first; without a fix the user may try again, open
// the location settings, go on without a position or give up. Each flow shows its own
// outcome ("Meeting started", "Meeting completed" or the failure) in a snack bar over the
// caller's window and answers only whether the meeting changed.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace send {
class SendGuard;
}

namespace meeting_actions {

// One reading of the device's position; never fails.
struct Position
{
    std::optional<double> latitude;
    std::optional<double> longitude;
    QString source; // "GPS", "NETWORK", "LAST_KNOWN", "DENIED" or "UNAVAILABLE"
    QString note;   // why there is no fix; empty with one

    bool hasFix() const { return latitude && longitude; }
};
QCoro::Task<Position> readPosition();

// The no-fix dialog's text for a start or a completion.
QString noFixText(const Position &position, bool completion);
// "12.971600, 77.594600".
QString coordinatesText(double latitude, double longitude);

// The start, completion and cancellation go out through guard (which locks its controls).
// After a time-out the lead's meetings (leadId above 0) tell whether the change went through.

// True when the server accepted the start. With a fix the user first confirms the place,
// shown with the address the server finds for it; offline adds the planned venue.
QCoro::Task<bool> startMeetingWithLocation(QWidget *context, send::SendGuard *guard,
                                           qint64 leadId, qint64 meetingId, bool offline,
                                           QString venue);
// The outcome notes (trimmed, possibly empty) of the dialog that asks what came of the
// meeting, prefilled with notes; none when the user declined.
QCoro::Task<std::optional<QString>> askMeetingOutcome(QWidget *context, QString notes,
                                                      QString title);
// True when the server accepted the completion; the position is sent as read.
QCoro::Task<bool> completeMeetingWithNotes(QWidget *context, send::SendGuard *guard,
                                           qint64 leadId, qint64 meetingId, QString notes);
// True when the server called the meeting off.
QCoro::Task<bool> cancelMeetingWithReason(QWidget *context, send::SendGuard *guard,
                                          qint64 leadId, qint64 meetingId, QString reason);
// A guard for the meeting changes, its texts told in a snack bar over owner's window.
send::SendGuard *makeGuard(QWidget *owner);
// The reason (trimmed, not empty) for calling the meeting off; none when it is kept.
QCoro::Task<std::optional<QString>> askMeetingCancelReason(QWidget *context, QString title,
                                                           QString when);

} // namespace meeting_actions
