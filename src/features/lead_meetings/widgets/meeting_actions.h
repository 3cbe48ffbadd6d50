#pragma once

// Starting and completing one lead meeting with the device's position, and the dialog that
// asks what came of a meeting. Each flow reads the position first (without a fresh fix the
// user may try again, open the settings, go on without a position or give up), shows its
// outcome ("Meeting started", "Meeting completed" or the failure) over the caller's window,
// taken before the first wait, and answers only whether the meeting changed.

#include "core/net/error_text.h"
#include "features/hrms_client/models/punch_location.h"

#include <QPlainTextEdit>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace send {
class SendGuard;
struct Outcome;
using SendStep = std::function<QCoro::Task<Outcome>(QString idempotencyKey)>;
} // namespace send

// The outcome notes input: "Outcome / notes", growing from 2 to 5 lines.
class MeetingNotesField : public QWidget
{
    Q_OBJECT
public:
    explicit MeetingNotesField(const QString &notes = {}, bool autofocus = false,
                               QWidget *parent = nullptr);
    QString text() const;
    QPlainTextEdit *editor() const { return m_edit; }

private:
    void fitLines();
    QPlainTextEdit *m_edit = nullptr;
};

namespace meeting_actions {

// A last known position older than this is no "You are here".
inline constexpr int kFreshLastKnownSeconds = 120;

// The no-fix dialog's text for a start or a completion.
QString noFixText(const PunchLocation &position, bool completion);
// The note of a last known position of ageSeconds (negative: of unknown age).
QString staleNote(qint64 ageSeconds);
// "12.971600, 77.594600".
QString coordinatesText(double latitude, double longitude);

// The position for a start or a completion: a fix, a position without coordinates when the
// user chose to go on without one, none when the user gave up.
QCoro::Task<std::optional<PunchLocation>> readLocation(QWidget *context, bool completion);

// True when the server accepted the start. With a fix the user first confirms the place.
// guard locks its controls while the start is sent; after a time-out the lead's meetings
// (leadId above 0) tell whether it went through.
QCoro::Task<bool> startMeetingWithLocation(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                           qint64 meetingId, bool offline, QString venue);
QCoro::Task<bool> startMeetingWithLocation(QWidget *context, qint64 meetingId, bool offline,
                                           QString venue);
// The outcome notes, trimmed (possibly empty); none when the user declined. Typed notes are
// asked about before NOT YET or Escape drops them. With a failure (of an earlier send) the
// notes count as typed and the dialog says why the send failed.
QCoro::Task<std::optional<QString>> askMeetingOutcome(QWidget *context, QString notes,
                                                      QString title, QString failure = {});

// How a change to a meeting ended.
enum class Change {
    Done,    // the server made it
    Failed,  // refused, not sent, or not made after a time-out: it may be sent again
    Unknown, // a time-out that no check settled, or a send of the guard was still running
    GaveUp,  // the user gave up at the location step: nothing was sent
};
struct ChangeResult
{
    Change change = Change::GaveUp;
    QString failure; // the text shown for Failed
};

// True when the server accepted the completion; the position is sent as read.
QCoro::Task<bool> completeMeetingWithNotes(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                           qint64 meetingId, QString notes);
QCoro::Task<bool> completeMeetingWithNotes(QWidget *context, qint64 meetingId, QString notes);
// The same, telling how it ended; a completion not sent says what is left of the notes
// (net::unsentText of typed).
QCoro::Task<ChangeResult> completeMeeting(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                          qint64 meetingId, QString notes, net::Typed typed);
// Asks the outcome (starting from notes) and completes the meeting with it; a failed send asks
// again with the notes given and the failure. guard may be null (one is made for the flow).
// True when completed.
QCoro::Task<bool> completeMeetingAsking(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                        qint64 meetingId, QString notes, QString title);

// Calls the meeting off with reason; "Meeting cancelled" or the failure is shown.
QCoro::Task<bool> cancelMeetingWithReason(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                          qint64 meetingId, QString reason);
// Asks the reason (meeting_cancel_dialog) and calls the meeting off with it; a failed send
// asks again with the reason typed and the failure. True when cancelled.
QCoro::Task<bool> cancelMeetingAsking(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                      qint64 meetingId, QString title, QString when);
// A send step over a call that takes the idempotency key; failures carry the user's text
// (the server's own message where the body has one).
send::SendStep keyedStep(std::function<QCoro::Task<>(QString key)> call);

// A guard for meeting changes whose texts go to a snack bar over owner's window.
send::SendGuard *makeGuard(QObject *parent, QWidget *owner);
inline send::SendGuard *makeGuard(QWidget *owner)
{
    return makeGuard(owner, owner);
}

} // namespace meeting_actions
