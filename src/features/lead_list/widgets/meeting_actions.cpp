/*
 * Carries out the start, completion and cancelling of a meeting as coroutines that ask the user,
 * read the device's position and send the change. Starting and completing first loop over the
 * position until there is a fix or the user decides to go on without one or gives up; starting
 * with a fix also asks the user to confirm the place. The changes then pass through one helper,
 * which hands the request to the send guard with a check that looks the meeting up again. Widgets
 * can vanish during a wait, so they are mostly held in QPointers and tested afterwards.
 */
#include "features/lead_list/widgets/meeting_actions.h"

#include "core/send/send_guard.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/lead_list/services/meeting_service.h"
#include "features/lead_list/widgets/lead_activity_dialogs.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/leads/services/lead_send.h"
#include "platform/location.h"
#include "platform/platform.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <memory>

namespace look = lead_activity_look;
using lead_activity_dialogs::Choice;

namespace meeting_actions {

namespace {

constexpr auto kFixLimit = std::chrono::seconds(20);
// Shared by the check before a reading and by a reading that fails because the service is off, so
// both show the same words.
const QString kSwitchedOff = QStringLiteral("Location services are switched off on this device");

// The codes the no-location dialog returns. Cancel is 0, the value of QDialog::Rejected, and
// readLocation treats any code it does not recognise as giving up.
enum NoFix { NoFixCancel = 0, NoFixGoAnyway, NoFixSettings, NoFixRetry };

// Turns a platform reading into a Position with coordinates; source records how the reading was
// obtained, and the note stays at its default.
Position fixOf(const platform::Location::Position &p, const QString &source)
{
    Position fix;
    fix.latitude = p.latitude;
    fix.longitude = p.longitude;
    fix.source = source;
    return fix;
}

// Leaves the coordinates at their defaults. The note is what noFixText later shows the user.
Position noFix(const QString &source, const QString &note)
{
    Position none;
    none.source = source;
    none.note = note;
    return none;
}

// Returns one of the NoFix codes. The position is taken by value so that it lives in the
// coroutine's own frame while the dialog is open.
QCoro::Task<int> askWithoutLocation(QWidget *context, Position position, bool completion)
{
    // Upper-cased for the button, giving \"START WITHOUT\" or \"COMPLETE WITHOUT\".
    const QString verb = completion ? QStringLiteral("complete") : QStringLiteral("start");
    QList<Choice> choices{
        {QStringLiteral("CANCEL"), NoFixCancel, false, QStringLiteral("noFixCancel")},
        {verb.toUpper() + QStringLiteral(" WITHOUT"), NoFixGoAnyway, false,
         QStringLiteral("noFixWithout")},
        {QStringLiteral("SETTINGS"), NoFixSettings, false, QStringLiteral("noFixSettings")},
        {QStringLiteral("TRY AGAIN"), NoFixRetry, true, QStringLiteral("noFixRetry")}};
    QDialog *dialog = lead_activity_dialogs::choiceDialog(
        QStringLiteral("meetingNoFixDialog"),
        completion ? QStringLiteral("Complete Meeting") : QStringLiteral("Start Meeting"),
        noFixText(position, completion), choices);
    const int code = co_await lead_activity_dialogs::run(context, dialog);
    co_return code;
}

// The position, or none when the user gave up; a position without a fix when the user chose
// to go on without one.
QCoro::Task<std::optional<Position>> readLocation(QPointer<QWidget> context, bool completion)
{
    // Each pass takes a fresh reading; only a fix, a choice to go on, a cancel or the loss of the
    // widget ends the loop.
    for (;;) {
        const Position position = co_await readPosition();
        if (position.hasFix())
            co_return position;
        // Without the widget there is nothing to show the question on, so this counts as giving
        // up. A fix has already been returned above, even when the widget is gone.
        if (!context)
            co_return std::nullopt;
        const int choice = co_await askWithoutLocation(context, position, completion);
        if (choice == NoFixGoAnyway)
            co_return position;
        // Opening the settings does not end the loop: the next pass reads the position again, just
        // as TRY AGAIN does.
        if (choice == NoFixSettings)
            platform::location().openLocationSettings();
        else if (choice != NoFixRetry)
            co_return std::nullopt;
    }
}

// Fills in the address while the confirmation dialog is already open. The label and spinner are
// QPointers because the dialog may go away before the lookup answers; the result sits in shared
// storage, which both this coroutine and confirmStartPlace keep alive.
QCoro::Task<> fillAddress(QPointer<QLabel> text, QPointer<QWidget> busy, double latitude,
                          double longitude, std::shared_ptr<std::optional<QString>> address)
{
    const std::optional<QString> found =
        co_await MeetingService::lookupAddress(latitude, longitude);
    // The label stands for the whole dialog: once it is gone, the late answer is dropped.
    if (!text)
        co_return;
    *address = found;
    if (busy)
        busy->hide();
    // When nothing was found the shared address stays empty, and only the label tells the user so.
    text->setText(
        found ? *found
              : QStringLiteral("Address not found -- the coordinates below will be saved."));
}

// The place the user confirmed. The address is empty when the lookup found none or had not
// answered by the time of the confirmation.
struct StartPlace
{
    double latitude = 0;
    double longitude = 0;
    QString address;
};

// Shows the reading to the user and returns it only after START MEETING; any other end of the
// dialog gives nullopt. The coordinates are returned unchanged, since the dialog offers no way to
// edit them.
QCoro::Task<std::optional<StartPlace>>
confirmStartPlace(QWidget *context, double latitude, double longitude, bool offline, QString venue)
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(look::gap);
    layout->addWidget(look::label(QStringLiteral("You are here"), look::muted,
                                  look::cardSummarySize, theme::weightRegular, body));
    auto *addressRow = new QHBoxLayout;
    auto *spinner = new Spinner(body);
    addressRow->addWidget(spinner);
    auto *address = look::label(QStringLiteral("Finding the address..."), look::ink,
                                look::sheetTextSize, theme::weightSemiBold, body);
    address->setObjectName(QStringLiteral("startAddressText"));
    address->setWordWrap(true);
    addressRow->addWidget(address, 1);
    layout->addLayout(addressRow);
    auto *coordinates = look::label(coordinatesText(latitude, longitude), look::muted,
                                    look::cardSummarySize, theme::weightRegular, body);
    coordinates->setObjectName(QStringLiteral("startCoordinatesText"));
    layout->addWidget(coordinates);
    // The venue is shown for comparison only when offline is set and the text is more than blanks;
    // it is not part of the result.
    if (offline && !venue.trimmed().isEmpty()) {
        layout->addWidget(look::label(QStringLiteral("Meeting venue"), look::muted,
                                      look::cardSummarySize, theme::weightRegular, body));
        auto *venueText =
            look::label(venue, look::ink, look::sheetTextSize, theme::weightRegular, body);
        venueText->setObjectName(QStringLiteral("startVenueText"));
        venueText->setWordWrap(true);
        layout->addWidget(venueText);
    }
    QList<Choice> choices{
        {QStringLiteral("CANCEL"), 0, false, QStringLiteral("startPlaceCancel")},
        {QStringLiteral("START MEETING"), 1, true, QStringLiteral("startPlaceConfirm")}};
    QDialog *dialog = lead_activity_dialogs::choiceDialog(
        QStringLiteral("meetingStartPlaceDialog"),
        offline ? QStringLiteral("Confirm meeting location") : QStringLiteral("Confirm location"),
        {}, choices, body);
    // Starts as an unset optional, so an unfinished lookup and one that found nothing look the
    // same further down.
    auto found = std::make_shared<std::optional<QString>>();
    // Deliberately not awaited: a QCoro task starts running when called and goes on after its
    // handle is dropped, so the dialog opens without waiting for the address.
    fillAddress(address, spinner, latitude, longitude, found);
    const int code = co_await lead_activity_dialogs::run(context, dialog);
    if (code != 1)
        co_return std::nullopt;
    // Pressing START MEETING before the lookup answers yields the coordinates with an empty
    // address.
    co_return StartPlace{latitude, longitude, found->value_or(QString())};
}

// Does nothing when the anchor is gone, so callers can pass a cleared QPointer after a wait.
void showOutcome(QWidget *anchor, const QString &text, bool ok)
{
    if (!anchor)
        return;
    SnackBar::show(anchor, text, ok ? SnackBar::Kind::Success : SnackBar::Kind::Error);
}

// The lead's meetings hold meetingId in bucket.
QCoro::Task<send::CheckResult> meetingIn(qint64 leadId, qint64 meetingId, QString bucket)
{
    // The failure is carried out of the handler and turned into a result below, so a failed fetch
    // does not throw into whoever runs the check.
    std::exception_ptr failure;
    QList<DashboardMeeting> meetings;
    try {
        QCoro::Task<QList<DashboardMeeting>> loading = MeetingService::fetchForLead(leadId);
        meetings = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed fetch proves nothing about the meeting, so it is reported as unknown and kept apart
    // from notFound.
    if (failure)
        co_return send::CheckResult::unknown(lead_send::outcomeOf(failure).message);
    // Finding the id is not enough; its bucket decides. After a start the check asks for
    // \"in_progress\", so a meeting still listed under another bucket counts as notFound, as does
    // one missing from the list.
    for (const DashboardMeeting &m : std::as_const(meetings)) {
        if (m.id == meetingId)
            co_return m.bucket == bucket ? send::CheckResult::found()
                                         : send::CheckResult::notFound();
    }
    co_return send::CheckResult::notFound();
}

// One change of a meeting through guard: true when it is done. The guard tells time-outs;
// anything else that failed is told here.
QCoro::Task<bool> sendChange(QPointer<QWidget> anchor, send::SendGuard *guard, qint64 leadId,
                             qint64 meetingId, QString bucket, QJsonObject body,
                             lead_send::Call call, QString doneText)
{
    // Stays empty when leadId is not positive, because the check reads the meeting from its lead's
    // list and needs a lead to ask for.
    send::CheckStep check;
    if (leadId > 0)
        check = [leadId, meetingId, bucket] { return meetingIn(leadId, meetingId, bucket); };
    // The fingerprint comes from the meeting's id and the request body, so the body passed in has
    // to describe the same change that call sends. Both step and check are moved into the guard.
    QCoro::Task<send::Outcome> sending =
        guard->run(lead_send::fingerprint(meetingId, body), lead_send::step(std::move(call)),
                   std::move(check));
    const send::Outcome outcome = co_await std::move(sending);
    if (outcome.ok()) {
        showOutcome(anchor, doneText, true);
        co_return true;
    }
    co_return false;
}

} // namespace

// Creates the guard that the start, complete and cancel functions take, with the wording for its
// messages and a notifier that shows them as snack bars.
send::SendGuard *makeGuard(QWidget *owner)
{
    auto *guard =
        new send::SendGuard(owner, {QStringLiteral("the meeting"), QStringLiteral("changed")});
    // The notifier may run after the owner is destroyed, so it holds a QPointer and stays silent
    // then.
    QPointer<QWidget> anchor(owner);
    guard->setNotifier([anchor](const QString &text, send::SendGuard::Tone tone) {
        if (!anchor)
            return;
        // The window is looked up for each message, not once at creation, and any tone other than
        // Error or Success is shown as Info.
        SnackBar::show(anchor->window(), text,
                       tone == send::SendGuard::Tone::Error     ? SnackBar::Kind::Error
                       : tone == send::SendGuard::Tone::Success ? SnackBar::Kind::Success
                                                                : SnackBar::Kind::Info);
    });
    return guard;
}

// Always ends in a Position: one with coordinates, or one whose source and note say why there are
// none. It tries a current reading first and falls back on the last known one, except where
// permission or the service is the obstacle.
QCoro::Task<Position> readPosition()
{
    platform::Location &location = platform::location();
    // Checked first, so a switched-off service is reported at once without asking for a reading.
    if (!location.isServiceEnabled())
        co_return noFix(QStringLiteral("UNAVAILABLE"), kSwitchedOff);
    const std::chrono::milliseconds limit = kFixLimit;
    const platform::Location::Position p = co_await location.currentPosition(limit);
    if (p.ok) {
        // An accuracy above 0 and up to 100 counts as GPS: 35 and 100 do, while 250, 0 or a
        // missing value give NETWORK.
        const bool precise = p.accuracy && *p.accuracy > 0 && *p.accuracy <= 100;
        co_return fixOf(p, precise ? QStringLiteral("GPS") : QStringLiteral("NETWORK"));
    }
    using Failure = platform::Location::Failure;
    // Returns before the last known position is consulted, so a refusal is not answered with an
    // older reading. The DENIED source also selects the permission hint in noFixText.
    if (p.failure == Failure::PermissionDenied)
        co_return noFix(QStringLiteral("DENIED"),
                        QStringLiteral("Location permission was refused"));
    // The service can be switched off after the check at the top, while the reading is under way.
    if (p.failure == Failure::ServiceDisabled)
        co_return noFix(QStringLiteral("UNAVAILABLE"), kSwitchedOff);
    // Reached for a time-out or any other failure; a stored position is then preferred to none and
    // marked LAST_KNOWN.
    const platform::Location::Position last = location.lastKnownPosition();
    if (last.ok)
        co_return fixOf(last, QStringLiteral("LAST_KNOWN"));
    co_return noFix(QStringLiteral("UNAVAILABLE"),
                    p.failure == Failure::TimedOut
                        ? QStringLiteral("Timed out waiting for a location fix")
                        : QStringLiteral("Location unavailable on this device"));
}

// Builds the dialog's text from the reason, the remedy and the way round it. For source DENIED and
// a start, the second paragraph reads \"Allow location for this app, then tap TRY AGAIN -- or
// start the meeting without a location.\"
QString noFixText(const Position &position, bool completion)
{
    const QString note = position.note.trimmed().isEmpty()
                             ? QStringLiteral("Your location could not be read.")
                             : position.note;
    const QString ask = position.source == QLatin1String("DENIED")
                            ? QStringLiteral("Allow location for this app")
                            : QStringLiteral("Switch on location");
    return note + QStringLiteral("\n\n") + ask + QStringLiteral(", then tap TRY AGAIN -- or ") +
           (completion ? QStringLiteral("complete") : QStringLiteral("start")) +
           QStringLiteral(" the meeting without a location.");
}

// Fixed notation with six decimals, so 12.5 and 77.25 give \"12.500000, 77.250000\".
QString coordinatesText(double latitude, double longitude)
{
    return QString::number(latitude, 'f', 6) + QStringLiteral(", ") +
           QString::number(longitude, 'f', 6);
}

// Returns true only when the start went through; giving up at any step and a failed send both give
// false.
QCoro::Task<bool> startMeetingWithLocation(QWidget *context, send::SendGuard *guard,
                                           qint64 leadId, qint64 meetingId, bool offline,
                                           QString venue)
{
    QPointer<QWidget> view(context);
    // The window is kept apart from the view, so the outcome can still be shown when the view
    // closes during the send.
    QPointer<QWidget> anchor(context ? context->window() : nullptr);
    try {
        const std::optional<Position> position = co_await readLocation(view, false);
        if (!position)
            co_return false;
        std::optional<double> latitude, longitude;
        QString address;
        // Without a fix there is no place to confirm: the dialog is skipped and the meeting starts
        // with unset coordinates and an empty address.
        if (position->hasFix()) {
            if (!view)
                co_return false;
            const std::optional<StartPlace> place = co_await confirmStartPlace(
                view, *position->latitude, *position->longitude, offline, venue);
            if (!place)
                co_return false;
            latitude = place->latitude;
            longitude = place->longitude;
            address = place->address;
        }
        if (!guard)
            co_return false;
        // Captures by value, since the guard may run the call after this scope's variables have
        // changed hands. The same three values build the body below, which keeps the fingerprint
        // in step with the request.
        lead_send::Call call = [meetingId, latitude, longitude, address] {
            return MeetingService::startMeeting(meetingId, latitude, longitude, address);
        };
        QCoro::Task<bool> sending = sendChange(
            anchor, guard, leadId, meetingId, QStringLiteral("in_progress"),
            MeetingService::startBody(latitude, longitude, address), std::move(call),
            QStringLiteral("Meeting started"));
        const bool done = co_await std::move(sending);
        co_return done;
    } catch (const std::exception &error) {
        // Covers exceptions from the reading and the dialogs as well as from the send.
        showOutcome(anchor, app_messages::describeApiError(error), false);
        co_return false;
    }
}

// Returns nullopt for NOT YET, but an empty string when the user completes without writing
// anything; callers must keep the two apart.
QCoro::Task<std::optional<QString>> askMeetingOutcome(QWidget *context, QString notes,
                                                      QString title)
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(look::label(QStringLiteral("Outcome / notes"), look::muted,
                                  look::cardSummarySize, theme::weightSemiBold, body));
    auto *field = new QPlainTextEdit(body);
    field->setObjectName(QStringLiteral("meetingOutcomeField"));
    field->setPlaceholderText(
        QStringLiteral("e.g. Client interested, wants the PMS deck by Friday"));
    // Starts from the notes passed in, so confirming without edits returns them trimmed.
    field->setPlainText(notes);
    // Tab would otherwise insert a tab character and keep keyboard users from reaching the
    // buttons.
    field->setTabChangesFocus(true);
    layout->addWidget(field);
    const QString named = title.trimmed().isEmpty()
                              ? QStringLiteral("The meeting")
                              : QStringLiteral("\"") + title + QStringLiteral("\"");
    QList<Choice> choices{{QStringLiteral("NOT YET"), 0, false, QStringLiteral("outcomeNotYet")},
                          {QStringLiteral("COMPLETE"), 1, true, QStringLiteral("outcomeComplete")}};
    QPointer<QDialog> dialog = lead_activity_dialogs::choiceDialog(
        QStringLiteral("meetingOutcomeDialog"), QStringLiteral("Complete meeting"),
        named + QStringLiteral(" will be marked completed. What came of it is saved with the "
                               "meeting."),
        choices, body);
    field->setFocus();
    // Watches the text field, not a SendGuard: if the field is destroyed by the time the dialog
    // returns, its text cannot be read and even COMPLETE gives nullopt.
    QPointer<QPlainTextEdit> guard(field);
    const int code = co_await lead_activity_dialogs::run(context, dialog);
    if (code != 1 || !guard)
        co_return std::nullopt;
    co_return guard->toPlainText().trimmed();
}

// Unlike a start, completion sends the position without asking the user to confirm the place. The
// notes are expected to be ready, as from askMeetingOutcome.
QCoro::Task<bool> completeMeetingWithNotes(QWidget *context, send::SendGuard *guard,
                                           qint64 leadId, qint64 meetingId, QString notes)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> anchor(context ? context->window() : nullptr);
    try {
        const std::optional<Position> position = co_await readLocation(view, true);
        if (!position)
            co_return false;
        if (!guard)
            co_return false;
        // Both stay unset when the user chose to complete without a location.
        const std::optional<double> latitude = position->latitude;
        const std::optional<double> longitude = position->longitude;
        lead_send::Call call = [meetingId, notes, latitude, longitude] {
            return MeetingService::completeMeeting(meetingId, notes, latitude, longitude);
        };
        QCoro::Task<bool> sending = sendChange(
            anchor, guard, leadId, meetingId, QStringLiteral("completed"),
            MeetingService::completeBody(notes, latitude, longitude), std::move(call),
            QStringLiteral("Meeting completed"));
        const bool done = co_await std::move(sending);
        co_return done;
    } catch (const std::exception &error) {
        showOutcome(anchor, app_messages::describeApiError(error), false);
        co_return false;
    }
}

// Needs no location, so it goes straight to the send. There is no handler here: an exception from
// the send reaches the awaiting caller.
QCoro::Task<bool> cancelMeetingWithReason(QWidget *context, send::SendGuard *guard,
                                          qint64 leadId, qint64 meetingId, QString reason)
{
    QPointer<QWidget> anchor(context ? context->window() : nullptr);
    if (!guard)
        co_return false;
    lead_send::Call call = [meetingId, reason] {
        return MeetingService::cancelMeeting(meetingId, reason);
    };
    // The body repeats the reason the call sends, so cancelling with a different reason gives the
    // fingerprint different input.
    QCoro::Task<bool> sending = sendChange(anchor, guard, leadId, meetingId,
                                           QStringLiteral("cancelled"),
                                           QJsonObject{{QStringLiteral("reason"), reason}},
                                           std::move(call), QStringLiteral("Meeting cancelled"));
    const bool done = co_await std::move(sending);
    co_return done;
}

// Insists on a reason: the result is either trimmed, non-empty text or nullopt when the meeting is
// kept.
QCoro::Task<std::optional<QString>> askMeetingCancelReason(QWidget *context, QString title,
                                                           QString when)
{
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(look::label(QStringLiteral("Reason"), look::muted, look::cardSummarySize,
                                  theme::weightSemiBold, body));
    auto *field = new QPlainTextEdit(body);
    field->setObjectName(QStringLiteral("cancelReasonField"));
    field->setPlaceholderText(QStringLiteral("e.g. Client is travelling, will reschedule"));
    field->setTabChangesFocus(true);
    layout->addWidget(field);
    auto *error = look::label(QStringLiteral("Please give a reason"), look::red,
                              look::cardSummarySize, theme::weightRegular, body);
    error->setObjectName(QStringLiteral("cancelReasonError"));
    error->hide();
    layout->addWidget(error);
    // The error disappears at the next edit and returns only if the button is pressed again with a
    // blank field.
    QObject::connect(field, &QPlainTextEdit::textChanged, error, &QWidget::hide);

    // Title \"Site visit\" with when \"Monday\" gives \"Site visit\" on Monday will be called off;
    // a blank title gives \"The meeting\", and an empty when drops the \"on\" part.
    QString text = title.trimmed().isEmpty() ? QStringLiteral("The meeting")
                                             : QStringLiteral("\"") + title + QStringLiteral("\"");
    if (!when.isEmpty())
        text += QStringLiteral(" on ") + when;
    text += QStringLiteral(" will be called off. The reason is saved with the meeting and shows "
                           "on the meetings dashboard and the lead's timeline.");
    QList<Choice> choices{
        {QStringLiteral("KEEP MEETING"), 0, false, QStringLiteral("keepMeetingButton")},
        {QStringLiteral("CANCEL MEETING"), 1, true, QStringLiteral("cancelMeetingButton")}};
    QDialog *dialog =
        lead_activity_dialogs::choiceDialog(QStringLiteral("meetingCancelDialog"),
                                            QStringLiteral("Cancel Meeting"), text, choices, body);
    // Found by the object name given in the choices above, so the two strings must stay the same.
    auto *submit = dialog->findChild<QPushButton *>(QStringLiteral("cancelMeetingButton"));
    // Cuts the button's existing click connections to the dialog, so that a click no longer closes
    // it before the handler below has checked the reason.
    QObject::disconnect(submit, &QPushButton::clicked, dialog, nullptr);
    // Lives outside the dialog, so the text can be read after the dialog and its field are gone.
    auto reason = std::make_shared<QString>();
    QObject::connect(submit, &QPushButton::clicked, dialog, [dialog, field, error, reason] {
        *reason = field->toPlainText().trimmed();
        if (reason->isEmpty()) {
            error->show();
            return;
        }
        // Code 1 matches the CANCEL MEETING choice and is reached only with a non-empty reason
        // stored.
        dialog->done(1);
    });
    const int code = co_await lead_activity_dialogs::run(context, dialog);
    if (code != 1 || reason->isEmpty())
        co_return std::nullopt;
    co_return *reason;
}

} // namespace meeting_actions
