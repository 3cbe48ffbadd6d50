/*
 * Carries a lead's meeting through being started, completed or cancelled. Starting and completing
 * first read the device's location and, without a usable one, let the user go on, retry or give
 * up; cancelling takes a reason instead. All three then meet in sendChange, which runs the service
 * call under a SendGuard, optionally checks the lead's meetings for the result, and reduces the
 * outcome to a ChangeResult. The asking variants loop on Change::Failed and reopen their dialog
 * with the text already typed. Since widgets can close during any wait, the flows hold them in
 * QPointer and test them again before going on.
 */
#include "features/lead_meetings/widgets/meeting_actions.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/snack_bar.h"
#include "features/attendance/services/punch_location_capture.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/services/meetings_dashboard_service.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meeting_cancel_dialog.h"
#include "features/lead_meetings/widgets/meeting_start_location_dialog.h"
#include "platform/location.h"
#include "platform/platform.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QtMath>
#include <memory>

namespace meeting_actions {

namespace {

// These are the result codes of the dialog in askWithoutLocation. NoFixCancel has to stay 0:
// closing the dialog, or having no navigator to show it, also yields 0 and must read as cancel.
enum NoFix { NoFixCancel = 0, NoFixGoAnyway, NoFixSettings, NoFixRetry };

using Call = std::function<QCoro::Task<>()>;

// A call that got no answer says what is left of the typing (net::unsentText(typed)).
QCoro::Task<send::Outcome> runCall(Call call, net::Typed typed = net::Typed::Nothing)
{
    // Kept as a pointer because Outcome::fromError needs the exception itself, and it is rethrown
    // below only to find its type.
    std::exception_ptr failure;
    try {
        QCoro::Task<> running = call();
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return send::Outcome::done();
    try {
        std::rethrow_exception(failure);
    } catch (const AppError &e) {
        // An error with a specific kind is classified by fromError. Its message is replaced in one
        // case only: a transport failure while the typed text is kept. Kind Other falls through to
        // the status code and the described text.
        if (e.kind() != ErrorKind::Other) {
            send::Outcome outcome = send::Outcome::fromError(failure);
            if (e.kind() == ErrorKind::Transport && typed == net::Typed::Kept)
                outcome.message = net::unsentText(typed);
            co_return outcome;
        }
        co_return send::Outcome::fromStatus(e.status(), app_messages::describeApiError(e),
                                            e.kind());
    } catch (const std::exception &e) {
        co_return send::Outcome::fromStatus(0, app_messages::describeApiError(e));
    } catch (...) {
    }
    // Reached only by something thrown that is not a std::exception.
    co_return send::Outcome::fromError(failure);
}

// The meeting now lies in bucket among the lead's meetings.
QCoro::Task<send::CheckResult> meetingIn(qint64 leadId, qint64 meetingId, QString bucket)
{
    std::exception_ptr failure;
    QList<DashboardMeeting> meetings;
    try {
        QCoro::Task<QList<DashboardMeeting>> loading =
            MeetingsDashboardService::fetchForLead(leadId);
        meetings = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return send::CheckResult::unknown(app_messages::describeApiError(failure));
    for (const DashboardMeeting &m : std::as_const(meetings))
        if (m.id == meetingId)
            co_return m.bucket == bucket ? send::CheckResult::found()
                                         : send::CheckResult::notFound();
    co_return send::CheckResult::notFound();
}

// Says nothing once the anchor is gone, so a flow may report its end without testing the window
// first.
void tell(const QPointer<QWidget> &anchor, const QString &text, bool ok)
{
    if (anchor)
        SnackBar::show(anchor, text, ok ? SnackBar::Kind::Success : SnackBar::Kind::Error, 4000);
}

// The common end of start, complete and cancel. bucket names where the meeting should lie
// afterwards, and body must describe the same values that call sends, since the guard recognises a
// change by body and not by looking into call.
QCoro::Task<ChangeResult> sendChange(QPointer<QWidget> anchor, send::SendGuard *guard,
                                     qint64 leadId, qint64 meetingId, QString bucket,
                                     QJsonObject body, Call call, QString doneText,
                                     net::Typed typed = net::Typed::Nothing)
{
    send::CheckStep check;
    // With a leadId of 0 there is no list to look the meeting up in, so the check stays empty. The
    // overloads that make their own guard pass 0.
    if (leadId > 0)
        check = [leadId, meetingId, bucket] { return meetingIn(leadId, meetingId, bucket); };
    // The two extra keys go into the fingerprint only, never into the request. Without them,
    // cancelling meetings 7 and 8 for the same reason "Client ill" would give equal fingerprints;
    // "__meeting" tells them apart, and "__bucket" does so for different changes to one meeting.
    QJsonObject keyed = body;
    keyed.insert(QStringLiteral("__meeting"), meetingId);
    keyed.insert(QStringLiteral("__bucket"), bucket);
    send::SendStep step = [call, typed](QString) { return runCall(call, typed); };
    QCoro::Task<send::Outcome> sending =
        guard->run(send::fingerprint(keyed), std::move(step), std::move(check));
    const send::Outcome outcome = co_await std::move(sending);
    if (outcome.ok()) {
        tell(anchor, doneText, true);
        co_return ChangeResult{Change::Done, {}};
    }
    // Only these three kinds become Failed, which is what lets the asking loops offer another try
    // with the message shown. Every other kind that is not ok becomes Unknown without a text, and
    // the loops stop there instead of sending again.
    switch (outcome.kind) {
    case send::Outcome::Kind::Refused:
    case send::Outcome::Kind::Failed:
    case send::Outcome::Kind::NotDone:
        co_return ChangeResult{Change::Failed, outcome.message};
    default:
        co_return ChangeResult{Change::Unknown, {}};
    }
}

// Returns one of the NoFix codes. completion changes only the wording, for example "COMPLETE
// WITHOUT" against "START WITHOUT".
QCoro::Task<int> askWithoutLocation(QWidget *context, PunchLocation position, bool completion)
{
    const QString verb = completion ? QStringLiteral("COMPLETE") : QStringLiteral("START");
    const QList<lm_look::Choice> choices{
        {QStringLiteral("CANCEL"), NoFixCancel, false, QStringLiteral("noFixCancel")},
        {verb + QStringLiteral(" WITHOUT"), NoFixGoAnyway, false, QStringLiteral("noFixWithout")},
        {QStringLiteral("SETTINGS"), NoFixSettings, false, QStringLiteral("noFixSettings")},
        {QStringLiteral("TRY AGAIN"), NoFixRetry, true, QStringLiteral("noFixRetry")}};
    QDialog *dialog = lm_look::choiceDialog(QStringLiteral("meetingNoFixDialog"),
                                            completion ? QStringLiteral("Complete Meeting")
                                                       : QStringLiteral("Start Meeting"),
                                            noFixText(position, completion), choices);
    const int code = co_await lm_look::runDialog(context, dialog);
    co_return code;
}

// How old the platform's last known position is, in seconds; -1 when it cannot tell.
qint64 lastKnownAge()
{
    try {
        // A timestamp ahead of the clock would give a negative age and be mistaken for the unknown
        // -1, so it is raised to 0: a position stamped 30 seconds in the future counts as just
        // taken.
        const platform::Location::Position p = platform::location().lastKnownPosition();
        if (p.ok && p.timestamp.isValid())
            return qMax<qint64>(0, p.timestamp.secsTo(date_utils::nowUtc()));
    } catch (...) {
    }
    return -1;
}

// A refused permission is handled by a different call than a missing position. Exceptions from the
// platform call are swallowed, as readLocation reads the location again afterwards and asks once
// more if that yields nothing.
QCoro::Task<> openSettings(PunchLocation position)
{
    if (position.source.value_or(QString()) == QLatin1String("DENIED")) {
        co_await openLocationSettings();
        co_return;
    }
    try {
        platform::location().openLocationSettings();
    } catch (...) {
    }
}

} // namespace

// A note of blanks counts as no note. With source "DENIED", no note and completion false the text
// is "Your location could not be read.", an empty line, then "Allow location for this app, then
// tap TRY AGAIN -- or start the meeting without a location."
QString noFixText(const PunchLocation &position, bool completion)
{
    const QString note = position.locationNote.value_or(QString()).trimmed().isEmpty()
                             ? QStringLiteral("Your location could not be read.")
                             : *position.locationNote;
    const QString ask = position.source.value_or(QString()) == QLatin1String("DENIED")
                            ? QStringLiteral("Allow location for this app")
                            : QStringLiteral("Switch on location");
    return note + QStringLiteral("\n\n") + ask + QStringLiteral(", then tap TRY AGAIN -- or ") +
           (completion ? QStringLiteral("complete") : QStringLiteral("start")) +
           QStringLiteral(" the meeting without a location.");
}

// Divisions drop the remainder, so an age is never overstated: 3599 seconds reads "59 minutes",
// 3600 reads "1 hour", and 7199 (119 minutes) still reads "1 hour". A negative age is
// lastKnownAge's sign for unknown.
QString staleNote(qint64 ageSeconds)
{
    if (ageSeconds < 0)
        return QStringLiteral("Only an earlier position of unknown age is known.");
    const qint64 minutes = ageSeconds / 60;
    if (minutes < 60)
        return QStringLiteral("Only a position from %1 minute%2 ago is known.")
            .arg(minutes)
            .arg(minutes == 1 ? QString() : QStringLiteral("s"));
    const qint64 hours = minutes / 60;
    return QStringLiteral("Only a position from %1 hour%2 ago is known.")
        .arg(hours)
        .arg(hours == 1 ? QString() : QStringLiteral("s"));
}

// Six decimals resolve about 0.1 m of latitude. QString::number ignores the user's locale, so the
// decimal point cannot become a comma and blur with the separator: 12.9716 and 77.5946 give
// "12.971600, 77.594600".
QString coordinatesText(double latitude, double longitude)
{
    return QString::number(latitude, 'f', 6) + QStringLiteral(", ") +
           QString::number(longitude, 'f', 6);
}

// The result has three meanings. nullopt is giving up, by cancelling or because the view closed; a
// location with coordinates is usable; one without coordinates means the user chose to go on
// without. Callers must test hasCoordinates() or the optional values before relying on a position.
QCoro::Task<std::optional<PunchLocation>> readLocation(QWidget *context, bool completion)
{
    QPointer<QWidget> view(context);
    for (;;) {
        PunchLocation position = co_await capturePunchLocation();
        if (position.hasCoordinates()) {
            // Any source but "LAST_KNOWN" is taken as current. A last known position passes only
            // if its age can be told and is at most kFreshLastKnownSeconds; an age of -1 fails the
            // first test.
            if (position.source.value_or(QString()) != QLatin1String("LAST_KNOWN"))
                co_return position;
            const qint64 age = lastKnownAge();
            if (age >= 0 && age <= kFreshLastKnownSeconds)
                co_return position;
            // Too old to be "You are here": the user decides, as without a fix.
            PunchLocation stale;
            // A fresh object rather than an edited one: the coordinates are left behind, so going
            // on "WITHOUT" really sends none. Only the device and a note on the age carry over
            // into the dialog.
            stale.source = QStringLiteral("UNAVAILABLE");
            stale.device = position.device;
            stale.locationNote = staleNote(age);
            position = stale;
        }
        if (!view)
            co_return std::nullopt;
        const int choice = co_await askWithoutLocation(view, position, completion);
        if (choice == NoFixGoAnyway)
            co_return position;
        // Both SETTINGS and TRY AGAIN lead back to the top for a new reading. Any other code, the
        // 0 of a closed dialog included, gives up.
        if (choice == NoFixSettings)
            co_await openSettings(position);
        else if (choice != NoFixRetry)
            co_return std::nullopt;
        if (!view)
            co_return std::nullopt;
    }
}

// Adapts a call that wants the guard's key to the step the guard runs. The key arrives only when
// the step runs, so it is bound there into an argument-free Call, which runCall then turns into an
// Outcome.
send::SendStep keyedStep(std::function<QCoro::Task<>(QString key)> call)
{
    return [call](QString key) {
        Call bound = [call, key] { return call(key); };
        return runCall(bound);
    };
}

// With a null parent the caller owns the guard and has to delete it; the overloads below put it in
// a unique_ptr.
send::SendGuard *makeGuard(QObject *parent, QWidget *owner)
{
    auto *guard =
        new send::SendGuard(parent, {QStringLiteral("the meeting"), QStringLiteral("changed")});
    // Messages are anchored to the window and not to owner itself, so they still appear after a
    // card or panel inside that window has gone. Without an owner the guard stays silent.
    QPointer<QWidget> anchor(owner ? owner->window() : nullptr);
    guard->setNotifier([anchor](const QString &text, send::SendGuard::Tone tone) {
        if (!anchor)
            return;
        SnackBar::show(anchor, text, send::snackKind(tone), 4000);
    });
    return guard;
}

// Returns true only when the start is confirmed. Giving up, a failure and an unknown outcome all
// come back as false.
QCoro::Task<bool> startMeetingWithLocation(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                           qint64 meetingId, bool offline, QString venue)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> anchor(context ? context->window() : nullptr);
    // The location and address dialogs may stay open for long, and the guard can be destroyed with
    // its parent meanwhile; it is tested again just before sending.
    QPointer<send::SendGuard> sender(guard);
    try {
        const std::optional<PunchLocation> position = co_await readLocation(view, false);
        if (!position)
            co_return false;
        std::optional<double> latitude, longitude;
        QString address;
        // Without coordinates there is no place to confirm: the dialog is skipped and the meeting
        // starts with both values unset and an empty address.
        if (position->hasCoordinates()) {
            if (!view)
                co_return false;
            const double lat = *position->lat;
            const double lng = *position->lng;
            meeting_start_location_dialog::AddressLookup lookup = [lat, lng] {
                return MeetingService::lookupAddress(lat, lng);
            };
            QCoro::Task<std::optional<MeetingStartLocation>> asking =
                meeting_start_location_dialog::confirmMeetingStartLocation(
                    view, lat, lng, std::move(lookup), offline, venue);
            const std::optional<MeetingStartLocation> place = co_await std::move(asking);
            if (!place)
                co_return false;
            // The values confirmed in the dialog are sent, not the ones read from the device.
            latitude = place->latitude;
            longitude = place->longitude;
            address = place->address.value_or(QString());
        }
        if (!sender)
            co_return false;
        Call call = [meetingId, latitude, longitude, address] {
            return MeetingService::startMeeting(meetingId, latitude, longitude, address);
        };
        QCoro::Task<ChangeResult> sending =
            sendChange(anchor, sender, leadId, meetingId, QStringLiteral("in_progress"),
                       MeetingService::startBody(latitude, longitude, address), std::move(call),
                       QStringLiteral("Meeting started"));
        const ChangeResult result = co_await std::move(sending);
        co_return result.change == Change::Done;
    } catch (const std::exception &error) {
        // Service errors were already turned into an Outcome by runCall, so what lands here comes
        // from the steps around it, such as reading the location or the dialog.
        tell(anchor, app_messages::describeApiError(error), false);
        co_return false;
    }
}

QCoro::Task<bool> startMeetingWithLocation(QWidget *context, qint64 meetingId, bool offline,
                                           QString venue)
{
    // The guard lives in this coroutine's frame and so outlasts the awaited flow that uses its raw
    // pointer. The lead is given as 0, which means no check of the lead's meetings.
    std::unique_ptr<send::SendGuard> guard(makeGuard(nullptr, context));
    QCoro::Task<bool> starting =
        startMeetingWithLocation(context, guard.get(), 0, meetingId, offline, venue);
    const bool done = co_await std::move(starting);
    co_return done;
}

// An empty string and nullopt differ: the first is COMPLETE pressed with no notes, the second is
// not completing at all. A failure from an earlier try is shown in red above the field.
QCoro::Task<std::optional<QString>> askMeetingOutcome(QWidget *context, QString notes,
                                                      QString title, QString failure)
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (!failure.isEmpty()) {
        QLabel *why = lm_look::label(failure, lm_look::ui(12, 600), lm_look::red, body,
                                     QStringLiteral("outcomeFailure"));
        why->setWordWrap(true);
        col->addWidget(why);
    }
    auto *field = new MeetingNotesField(notes, true, body);
    col->addWidget(field);
    const QString named = title.trimmed().isEmpty()
                              ? QStringLiteral("The meeting")
                              : QStringLiteral("\"") + title + QStringLiteral("\"");
    // NOT YET carries code 0 and therefore goes through the same leave question as closing;
    // COMPLETE carries 1 and closes at once.
    const QList<lm_look::Choice> choices{
        {QStringLiteral("NOT YET"), 0, false, QStringLiteral("outcomeNotYet")},
        {QStringLiteral("COMPLETE"), 1, true, QStringLiteral("outcomeComplete"), lm_look::green}};
    QDialog *dialog = lm_look::choiceDialog(
        QStringLiteral("meetingOutcomeDialog"), QStringLiteral("Complete meeting"),
        named + QStringLiteral(" will be marked completed. What came of it is saved with the "
                               "meeting."),
        choices, body);
    // Notes typed here are not dropped on NOT YET or Escape without asking.
    auto *leave = new LeaveGuard(field);
    if (!failure.isEmpty())
        leave->markDirty(); // typed before, not sent
    // The field belongs to the dialog through body and dies with it. If runDialog finds no
    // navigator it deletes the dialog, and the field must then not be read.
    QPointer<MeetingNotesField> kept(field);
    field->editor()->setFocus();
    const int code = co_await lm_look::runDialog(context, dialog);
    if (code != 1 || !kept)
        co_return std::nullopt;
    co_return kept->text().trimmed();
}

// Unlike starting, no place is confirmed here; the position read is sent as it is. GaveUp is kept
// apart from Failed so that completeMeetingAsking ends on it instead of asking again.
QCoro::Task<ChangeResult> completeMeeting(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                          qint64 meetingId, QString notes, net::Typed typed)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> anchor(context ? context->window() : nullptr);
    QPointer<send::SendGuard> sender(guard);
    try {
        const std::optional<PunchLocation> position = co_await readLocation(view, true);
        if (!position || !sender)
            co_return ChangeResult{Change::GaveUp, {}};
        // Both stay unset when the user chose to complete without a location.
        const std::optional<double> latitude = position->lat;
        const std::optional<double> longitude = position->lng;
        Call call = [meetingId, notes, latitude, longitude] {
            return MeetingService::completeMeeting(meetingId, notes, latitude, longitude);
        };
        QCoro::Task<ChangeResult> sending =
            sendChange(anchor, sender, leadId, meetingId, QStringLiteral("completed"),
                       MeetingService::completeBody(notes, latitude, longitude), std::move(call),
                       QStringLiteral("Meeting completed"), typed);
        const ChangeResult result = co_await std::move(sending);
        co_return result;
    } catch (const std::exception &error) {
        const QString text = app_messages::describeApiError(error);
        tell(anchor, text, false);
        co_return ChangeResult{Change::Failed, text};
    }
}

// Passes Typed::Nothing, so a transport failure keeps the message fromError gave it and makes no
// statement about kept text.
QCoro::Task<bool> completeMeetingWithNotes(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                           qint64 meetingId, QString notes)
{
    QCoro::Task<ChangeResult> completing =
        completeMeeting(context, guard, leadId, meetingId, notes, net::Typed::Nothing);
    const ChangeResult result = co_await std::move(completing);
    co_return result.change == Change::Done;
}

// Owns its guard for this one completion and, with lead 0, sends without a check.
QCoro::Task<bool> completeMeetingWithNotes(QWidget *context, qint64 meetingId, QString notes)
{
    std::unique_ptr<send::SendGuard> guard(makeGuard(nullptr, context));
    QCoro::Task<bool> completing =
        completeMeetingWithNotes(context, guard.get(), 0, meetingId, notes);
    const bool done = co_await std::move(completing);
    co_return done;
}

// Asks, sends, and asks again after a failure. If "Wants the deck" cannot be saved, the dialog
// returns with that text in the field and the reason above it, until it is saved or the user gives
// up.
QCoro::Task<bool> completeMeetingAsking(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                        qint64 meetingId, QString notes, QString title)
{
    QPointer<QWidget> view(context);
    // One guard for the whole flow: a resend after a failure carries the same key.
    std::unique_ptr<send::SendGuard> own;
    // Without a guard from the caller one is made here and owned by own, outside the loop so that
    // each round uses the same one.
    if (!guard) {
        own.reset(makeGuard(nullptr, context));
        guard = own.get();
    }
    QPointer<send::SendGuard> sender(guard);
    QString offered = notes;
    QString failure;
    for (;;) {
        QCoro::Task<std::optional<QString>> asking =
            askMeetingOutcome(view, offered, title, failure);
        const std::optional<QString> given = co_await std::move(asking);
        if (!given || !view || !sender)
            co_return false;
        // Empty notes leave nothing to keep, so the unsent-text message is not used for them, and
        // the test below also ends the flow after a failure instead of reopening an empty dialog.
        const net::Typed typed = given->isEmpty() ? net::Typed::Nothing : net::Typed::Kept;
        QCoro::Task<ChangeResult> completing =
            completeMeeting(view, sender, leadId, meetingId, *given, typed);
        const ChangeResult result = co_await std::move(completing);
        // Given up at the location step or still unknown after a time-out: it ends here.
        if (result.change != Change::Failed || given->isEmpty() || !view || !sender)
            co_return result.change == Change::Done;
        offered = *given;
        failure = result.failure;
    }
}

// Makes a single try with a reason already known. The failure text in the result is not passed on;
// the caller learns only true or false.
QCoro::Task<bool> cancelMeetingWithReason(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                          qint64 meetingId, QString reason)
{
    QPointer<QWidget> anchor(context ? context->window() : nullptr);
    if (!guard)
        co_return false;
    Call call = [meetingId, reason] { return MeetingService::cancelMeeting(meetingId, reason); };
    QCoro::Task<ChangeResult> sending =
        sendChange(anchor, guard, leadId, meetingId, QStringLiteral("cancelled"),
                   QJsonObject{{QStringLiteral("reason"), reason}}, std::move(call),
                   QStringLiteral("Meeting cancelled"));
    const ChangeResult result = co_await std::move(sending);
    co_return result.change == Change::Done;
}

// Needs a guard from the caller: with null it returns false before anything is shown, where
// completeMeetingAsking would make its own.
QCoro::Task<bool> cancelMeetingAsking(QWidget *context, send::SendGuard *guard, qint64 leadId,
                                      qint64 meetingId, QString title, QString when)
{
    if (!guard)
        co_return false;
    QPointer<QWidget> view(context);
    QPointer<send::SendGuard> sender(guard);
    QString typed;
    QString failure;
    for (;;) {
        QCoro::Task<std::optional<QString>> asking =
            meeting_cancel_dialog::askMeetingCancelReason(view, title, when, typed, failure);
        const std::optional<QString> reason = co_await std::move(asking);
        if (!reason || !view || !sender)
            co_return false;
        // Taken anew in each round while view is known to be alive, so the message lands in the
        // window the view is in now.
        const QPointer<QWidget> anchor(view->window());
        // One copy feeds the request, the fingerprint and, after a failure, the text offered
        // again, so all three agree.
        const QString sent = *reason;
        Call call = [meetingId, sent] { return MeetingService::cancelMeeting(meetingId, sent); };
        QCoro::Task<ChangeResult> sending =
            sendChange(anchor, sender, leadId, meetingId, QStringLiteral("cancelled"),
                       QJsonObject{{QStringLiteral("reason"), sent}}, std::move(call),
                       QStringLiteral("Meeting cancelled"), net::Typed::Kept);
        const ChangeResult result = co_await std::move(sending);
        // Only a definite failure reopens the dialog. An unknown outcome ends with false, since
        // the meeting may already be cancelled.
        if (result.change != Change::Failed || !view || !sender)
            co_return result.change == Change::Done;
        typed = sent;
        failure = result.failure;
    }
}

} // namespace meeting_actions

MeetingNotesField::MeetingNotesField(const QString &notes, bool autofocus, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingNotesField"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(lm_look::label(QStringLiteral("Outcome / notes"), lm_look::ui(12, 600),
                                  lm_look::muted, this));
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("meetingOutcomeField"));
    m_edit->setPlaceholderText(
        QStringLiteral("e.g. Client interested, wants the PMS deck by Friday"));
    m_edit->setPlainText(notes);
    // Tab moves on to the next control instead of being typed into the notes.
    m_edit->setTabChangesFocus(true);
    m_edit->setStyleSheet(lm_look::fieldSheet(QStringLiteral("QPlainTextEdit"), lm_look::line, 8,
                                              QStringLiteral("4px")));
    col->addWidget(m_edit);
    // Connected after the first text is set, so the starting height comes from the direct
    // fitLines() call below.
    connect(m_edit, &QPlainTextEdit::textChanged, this, &MeetingNotesField::fitLines);
    // A new width wraps the lines again.
    connect(m_edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged,
            this, &MeetingNotesField::fitLines);
    fitLines();
    if (autofocus)
        m_edit->setFocus();
}

// Returned as typed, outer blanks and line breaks included; askMeetingOutcome trims it.
QString MeetingNotesField::text() const
{
    return m_edit->toPlainText();
}

void MeetingNotesField::fitLines()
{
    // The lines as laid out (a long line wraps), 2 to 5 of them; beyond 5 the field scrolls.
    const QTextDocument *doc = m_edit->document();
    // Blocks are paragraphs and lines are rows after wrapping; the larger count wins. An empty
    // field has one block and gets 2 rows, one paragraph wrapped over 3 rows gets 3, and nine
    // short paragraphs get 5.
    const int lines = qBound(2, std::max(doc->blockCount(), doc->lineCount()), 5);
    const int lineHeight = m_edit->fontMetrics().lineSpacing();
    // The frame with the style sheet's border and padding, the document's own margin above
    // and below the text, and the pixel the editor wants free below its last line before it
    // counts that line as shown.
    m_edit->ensurePolished();
    // The margins are right only once the style sheet has been applied, hence the polishing first;
    // read earlier, they could lack the border and padding.
    const QMargins frame = m_edit->contentsMargins();
    const int chrome = frame.top() + frame.bottom() + qCeil(2 * doc->documentMargin()) + 1;
    // With 3 lines of 16 px, margins of 5 above and below and a document margin of 4, this is 48 +
    // 10 + 8 + 1 = 67 px.
    m_edit->setFixedHeight(lines * lineHeight + chrome);
}
