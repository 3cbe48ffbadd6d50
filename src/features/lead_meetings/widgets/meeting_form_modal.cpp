/*
 * Shows the form for a new or an existing meeting, checks the input and sends it, and lists the
 * lead's other meetings below the fields. The constructor fills the fields and starts the first
 * load of past meetings; picking a time, saving and loading then run as separate coroutines. Each
 * of them holds a QPointer to the form and checks it after a wait, before it touches a member. A
 * save goes through the send guard under a fingerprint of its content, and its failure appears in
 * the form. On success close() first marks the leave guards clean, then ends the sheet or the
 * route.
 */
#include "features/lead_meetings/widgets/meeting_form_modal.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/guarded_dialog.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/widgets/meeting_actions.h"

#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>

namespace {

const QColor kAccent(0x00, 0x4B, 0x93);
// A zone with a fixed offset, used to read a picked day and clock time as India time.
const QTimeZone kIst = QTimeZone(date_utils::kIstOffsetSeconds);

QString trimmed(const QLineEdit *field)
{
    return field->text().trimmed();
}

} // namespace

// The fields are built first, then filled from the meeting, and the signals are connected last.
// The initial setType() call is what hides the link or the location field, so it has to follow the
// creation of both.
MeetingFormModal::MeetingFormModal(qint64 leadId, std::optional<Meeting> meeting, QString leadName,
                                   bool routeMode, QWidget *parent)
    : LeadSheet({QStringLiteral("video_call"), kAccent,
                 meeting ? QStringLiteral("Edit meeting") : QStringLiteral("Schedule meeting"),
                 leadName.trimmed(),
                 meeting ? QStringLiteral("Save changes") : QStringLiteral("Save meeting")},
                parent),
      m_leadId(leadId), m_meeting(std::move(meeting)), m_routeMode(routeMode)
{
    setObjectName(QStringLiteral("meetingFormModal"));
    m_live = new LiveState(this, this);
    m_send = new send::SendGuard(this, {QStringLiteral("the meeting"), QStringLiteral("saved")});
    // saveMeeting() puts the failure text into the form itself, so the guard is told not to show
    // it as well.
    m_send->setShowsErrors(false);

    addBody(new LeadSheetLabel(QStringLiteral("Meeting title")));
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("meetingTitleField"));
    lead_sheet::leadSheetInput(m_title, QStringLiteral("e.g. Portfolio review"),
                               QStringLiteral("title"));
    addBody(m_title);

    addBody(new LeadSheetLabel(QStringLiteral("Meeting type")));
    m_typeChoice = new LeadSheetChoice(
        {{QStringLiteral("ONLINE"), QStringLiteral("Online"), QStringLiteral("videocam")},
         {QStringLiteral("OFFLINE"), QStringLiteral("Offline"), QStringLiteral("place")}},
        m_type, this);
    m_typeChoice->setObjectName(QStringLiteral("meetingTypeChoice"));
    addBody(m_typeChoice);

    m_linkCaption = new LeadSheetLabel(QStringLiteral("Meeting link"));
    addBody(m_linkCaption);
    m_link = new QLineEdit(this);
    m_link->setObjectName(QStringLiteral("meetingLinkField"));
    m_link->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    lead_sheet::leadSheetInput(m_link, QStringLiteral("Zoom / Google Meet / Teams link"),
                               QStringLiteral("link"));
    addBody(m_link);
    m_locationCaption = new LeadSheetLabel(QStringLiteral("Location"));
    addBody(m_locationCaption);
    m_location = new QLineEdit(this);
    m_location->setObjectName(QStringLiteral("meetingLocationField"));
    lead_sheet::leadSheetInput(m_location, QStringLiteral("Office, address or landmark"),
                               QStringLiteral("place"));
    addBody(m_location);

    addBody(new LeadSheetLabel(QStringLiteral("Date & time")));
    m_when = new LeadSheetPickerField(QStringLiteral("calendar_today"),
                                      QStringLiteral("Select date & time"));
    m_when->setObjectName(QStringLiteral("meetingWhenField"));
    addBody(m_when);

    addBody(new LeadSheetLabel(QStringLiteral("Notes"), QStringLiteral("optional")));
    m_notes = new QPlainTextEdit(this);
    m_notes->setObjectName(QStringLiteral("meetingAgendaField"));
    m_notes->setTabChangesFocus(true);
    lead_sheet::leadSheetInput(m_notes, QStringLiteral("Agenda, documents to bring..."));
    m_notes->setFixedHeight(m_notes->fontMetrics().lineSpacing() * 3 + 18);
    addBody(m_notes);

    m_history = new LeadSheetHistory(QStringLiteral("Past meetings"),
                                     QStringLiteral("No previous meetings yet"), this);
    m_history->setObjectName(QStringLiteral("pastMeetings"));
    m_history->setEntries(true, {});
    // A failed read of the lead's meetings is a failure with Retry, never "none yet".
    m_pastState = new LoadedStateView(m_history);
    m_pastState->setObjectName(QStringLiteral("pastMeetingsState"));
    m_pastState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_pastState, &LoadedStateView::retryRequested, this,
            [this] { detach(loadPastMeetings()); });
    addBody(m_pastState);

    if (m_meeting) {
        m_title->setText(m_meeting->title);
        m_notes->setPlainText(m_meeting->notes.value_or(QString()));
        // Whatever is not OFFLINE counts as ONLINE, the same rule as in setType().
        m_type = m_meeting->meetingType == QLatin1String("OFFLINE") ? QStringLiteral("OFFLINE")
                                                                    : QStringLiteral("ONLINE");
        // Keeps the instant but moves the clock time to India: 04:30 UTC becomes 10:00. The
        // field's text and the time picker both read the clock time of m_chosen.
        m_chosen = m_meeting->scheduledDatetime.toOffsetFromUtc(date_utils::kIstOffsetSeconds);
        // Fills the one field that the type shows; the other stays empty, even if the meeting
        // carries a value for it.
        if (m_type == QLatin1String("ONLINE"))
            m_link->setText(m_meeting->meetingLink.value_or(QString()));
        else
            m_location->setText(m_meeting->location.value_or(QString()));
    }
    m_typeChoice->setSelected(m_type);
    setType(m_type);
    refreshWhen();

    m_leaveGuard = new LeaveGuard(this);
    if (!m_routeMode)
        setLeaveGuard(m_leaveGuard);

    // textEdited comes from the user's typing and not from setText(), so filling the fields in
    // code does not pass through here.
    connect(m_title, &QLineEdit::textEdited, this, [this] { clearError(); });
    // Return moves on to whichever of the two fields is visible for the current type.
    connect(m_title, &QLineEdit::returnPressed, this,
            [this] { (m_type == QLatin1String("ONLINE") ? m_link : m_location)->setFocus(); });
    connect(m_link, &QLineEdit::textEdited, this, [this] { clearError(); });
    connect(m_location, &QLineEdit::textEdited, this, [this] { clearError(); });
    connect(m_typeChoice, &LeadSheetChoice::changed, this, [this](const QVariant &v) {
        setType(v.toString());
        clearError();
    });
    connect(m_when, &LeadSheetPickerField::tapped, this, [this] { detach(pickDateTime()); });
    connect(this, &LeadSheet::primaryTriggered, this, [this] { detach(saveMeeting()); });
    if (m_routeMode) {
        // The route's dialog asks before typed input goes.
        for (const char *name : {"leadSheetCancel", "leadSheetClose"})
            if (auto *b = findChild<QPushButton *>(QLatin1String(name)))
                connect(b, &QPushButton::clicked, this, [this] {
                    // Goes up to the nearest dialog and rejects it, which leaves the question
                    // about typed input to that dialog. Without a dialog above, the form's own
                    // guard asks and the form then closes with an empty result.
                    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
                        if (auto *dialog = qobject_cast<QDialog *>(w)) {
                            dialog->reject();
                            return;
                        }
                    // The answer to the guard's question may arrive after the form is gone, hence
                    // the pointer check inside the callback.
                    QPointer<MeetingFormModal> self(this);
                    m_leaveGuard->leave([self] {
                        if (self)
                            self->close({});
                    });
                });
    }
    detach(loadPastMeetings());
}

// A sheet dismissed without a result yields an invalid QVariant, which toBool() turns into false;
// true comes from close(true) after a successful save.
QCoro::Task<bool> MeetingFormModal::open(QWidget *context, qint64 leadId,
                                         std::optional<Meeting> meeting, QString leadName)
{
    auto *form = new MeetingFormModal(leadId, std::move(meeting), leadName);
    const QVariant result = co_await lead_sheet::showLeadSheet(context, form);
    co_return result.toBool();
}

// A result that is not null means the input was saved. The form's guard and those of the guarded
// dialogs above it are then marked clean before closing, or they could still ask about input the
// server already has. An empty result leaves the guards as they are.
void MeetingFormModal::close(const QVariant &result)
{
    if (!result.isNull()) {
        m_leaveGuard->markClean();
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *guarded = dynamic_cast<GuardedDialog<QDialog> *>(w))
                if (guarded->leaveGuard())
                    guarded->leaveGuard()->markClean();
    }
    // Inside a sheet host the sheet is finished with the result; otherwise the navigator closes
    // the route that holds this form. With neither present nothing closes.
    if (SheetHost::of(this)) {
        finish(result);
        return;
    }
    if (Navigator *nav = Navigator::of(this))
        nav->closeRoute(this, result);
}

// Reduces the type to one of two values and shows the caption and field that belong to it. The
// hidden field keeps its text, so switching back brings it up again; saveMeeting() leaves that
// text out.
void MeetingFormModal::setType(const QString &type)
{
    m_type =
        type == QLatin1String("OFFLINE") ? QStringLiteral("OFFLINE") : QStringLiteral("ONLINE");
    const bool online = m_type == QLatin1String("ONLINE");
    m_typeChoice->setSelected(m_type);
    m_linkCaption->setVisible(online);
    m_link->setVisible(online);
    m_locationCaption->setVisible(!online);
    m_location->setVisible(!online);
}

// Called on each edit, so it returns early when no error is shown.
void MeetingFormModal::clearError()
{
    if (m_error.isEmpty())
        return;
    m_error.clear();
    setError({});
}

void MeetingFormModal::showError(const QString &error)
{
    m_error = error;
    setError(error);
}

// Accepts a moment in whatever offset and stores the same instant with India's clock time. A
// standing error is cleared, as a missing time may have been its cause.
void MeetingFormModal::setChosen(const QDateTime &moment)
{
    m_chosen = moment.toOffsetFromUtc(date_utils::kIstOffsetSeconds);
    refreshWhen();
    clearError();
}

void MeetingFormModal::refreshWhen()
{
    // Gives text such as "Mon, 5 Jan 2026 · 10:00 AM", with English names whatever the system's
    // language. An empty value is set while no time is chosen.
    m_when->setValue(m_chosen
                         ? QLocale(QLocale::English)
                               .toString(*m_chosen, QStringLiteral("ddd, d MMM yyyy · hh:mm AP"))
                         : QString());
}

QDate MeetingFormModal::pickerFirstDay()
{
    return date_utils::todayIst();
}

// Never returns a day before the first one offered. With today the 10th, a meeting on the 8th
// opens the picker on the 10th and one on the 12th opens it on the 12th. The day is taken in India
// time, so 20:00 UTC on the 11th counts as the 12th.
QDate MeetingFormModal::pickerInitialDay(const std::optional<QDateTime> &chosen)
{
    const QDate today = pickerFirstDay();
    if (!chosen)
        return today;
    const QDate day = chosen->toOffsetFromUtc(date_utils::kIstOffsetSeconds).date();
    return day < today ? today : day;
}

// Asks for the day and then the time. Nothing is stored until both are given, so giving up at
// either step keeps the earlier choice.
QCoro::Task<> MeetingFormModal::pickDateTime()
{
    QPointer<MeetingFormModal> self(this);
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    const std::optional<QDate> day = co_await date_pick::pickDate(
        this, pickerInitialDay(m_chosen), pickerFirstDay(), QDate(2100, 1, 1));
    if (!day || !self || !m_live->isLive())
        co_return;
    const QDateTime now = date_utils::toIst(date_utils::nowUtc());
    // The time picker starts from the time already chosen, or from the present time in India when
    // there is none.
    const QTime initial = m_chosen ? m_chosen->time() : now.time();
    const std::optional<QTime> time =
        co_await time_picker::pickTime(this, QTime(initial.hour(), initial.minute()));
    if (!time || !self || !m_live->isLive())
        co_return;
    // Day, hour and minute are joined in India time with the seconds at zero.
    setChosen(QDateTime(*day, QTime(time->hour(), time->minute()), kIst));
}

// Checks the input, copies it and sends it. The checks run in order and stop at the first failure:
// title and time together, then the link for an online meeting or the location for an offline one.
// All texts are trimmed first, so a title of blanks counts as missing.
QCoro::Task<> MeetingFormModal::saveMeeting()
{
    if (m_busy)
        co_return;
    const QString title = trimmed(m_title);
    const QString link = trimmed(m_link);
    const QString location = trimmed(m_location);
    const QString notes = m_notes->toPlainText().trimmed();
    const bool online = m_type == QLatin1String("ONLINE");
    if (title.isEmpty() || !m_chosen) {
        showError(QStringLiteral("Title and date/time required"));
        co_return;
    }
    if (online && link.isEmpty()) {
        showError(QStringLiteral("Meeting link required"));
        co_return;
    }
    if (!online && location.isEmpty()) {
        showError(QStringLiteral("Location required"));
        co_return;
    }
    QPointer<MeetingFormModal> self(this);
    // There is no wait between the check of m_busy above and this line, so a second press during
    // the send returns at once.
    m_busy = true;
    setBusy(true);
    clearError();
    // Just the field of the current type is sent. If a link was typed before switching to Offline,
    // the link goes as none and the location as typed.
    const std::optional<QString> sentLink = online ? std::optional<QString>(link) : std::nullopt;
    const std::optional<QString> sentLocation =
        online ? std::nullopt : std::optional<QString>(location);
    // Members are copied into locals so that the send step below captures plain values and not the
    // form, which may be gone while the step still runs.
    const QDateTime when = *m_chosen;
    const QString type = m_type;
    const qint64 leadId = m_leadId;
    const std::optional<qint64> meetingId =
        m_meeting ? std::optional<qint64>(m_meeting->id) : std::nullopt;
    QJsonObject body =
        meetingId ? MeetingService::editBody(title, type, when, sentLink, sentLocation, notes)
                  : MeetingService::createBody(title, type, when, sentLink, sentLocation, notes);
    // The body serves the fingerprint; the service calls below take the values one by one. Adding
    // the lead and the meeting keeps equal input for two different leads or meetings apart. 0
    // stands for a meeting not created yet.
    body.insert(QStringLiteral("__lead"), leadId);
    body.insert(QStringLiteral("__meeting"), meetingId ? *meetingId : 0);
    // Creating passes the idempotency key on, while editing addresses an existing meeting by its
    // id and goes without the key.
    send::SendStep step = meeting_actions::keyedStep([=](QString key) -> QCoro::Task<> {
        if (meetingId)
            return MeetingService::editMeeting(*meetingId, title, type, when, sentLink,
                                               sentLocation, notes);
        return MeetingService::createMeeting(leadId, title, type, when, sentLink, sentLocation,
                                             notes, key);
    });
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), std::move(step));
    const send::Outcome outcome = co_await std::move(sending);
    // The result is dropped if the form is gone or no longer live, before a member is touched.
    if (!self || !m_live->isLive())
        co_return;
    m_busy = false;
    setBusy(false);
    if (outcome.ok()) {
        close(true);
        co_return;
    }
    // An ignored send shows nothing. Other failures show their own message, or the general text
    // when the message is empty.
    if (outcome.kind != send::Outcome::Kind::Ignored)
        showError(outcome.message.isEmpty()
                      ? QStringLiteral("Something went wrong. Please try again.")
                      : outcome.message);
}

// ONGOING and IN_PROGRESS share one pair. A status not named here, SCHEDULED among them, falls
// through to the grey pair at the end.
QPair<QColor, QColor> MeetingFormModal::statusColors(const QString &status)
{
    if (status == QLatin1String("COMPLETED"))
        return {QColor::fromRgba(0xFF05793A), QColor::fromRgba(0xFFDFF7E9)};
    if (status == QLatin1String("CANCELLED"))
        return {QColor::fromRgba(0xFFDC2626), QColor::fromRgba(0xFFFBE1E1)};
    if (status == QLatin1String("ONGOING") || status == QLatin1String("IN_PROGRESS"))
        return {QColor::fromRgba(0xFFB45309), QColor::fromRgba(0xFFFCEED3)};
    return {QColor::fromRgba(0xFF64748B), QColor::fromRgba(0xFFF1F5F9)};
}

// Builds a new tile with the status badge, the time, the creator if known and the notes. It sets
// no parent on the tile; loadPastMeetings() passes it on to the history.
QWidget *MeetingFormModal::pastTile(const Meeting &m) const
{
    const QPair<QColor, QColor> colors = statusColors(m.status);
    pill::Style s;
    s.foreground = colors.first;
    s.background = colors.second;
    s.height = 20;
    auto *badge = new PillLabel(m.status, s);
    QFont f = badge->font();
    f.setPixelSize(10);
    f.setBold(true);
    badge->setFont(f);
    badge->setObjectName(QStringLiteral("pastMeetingStatus"));
    QString subtitle = QLocale(QLocale::English)
                           .toString(m.scheduledDatetime, QStringLiteral("d MMM yyyy, hh:mm AP"));
    if (m.createdBy && !m.createdBy->isEmpty())
        subtitle += QStringLiteral(" · by ") + *m.createdBy;
    auto *tile = new LeadSheetHistoryTile(
        m.meetingType == QLatin1String("ONLINE") ? QStringLiteral("videocam")
                                                 : QStringLiteral("place"),
        kAccent, m.title, subtitle, m.notes.value_or(QString()), badge);
    tile->setObjectName(QStringLiteral("pastMeetingTile"));
    return tile;
}

// Runs once from the constructor and again for each Retry. An exception is turned into text inside
// the catch, and the form is touched only after the checks that follow.
QCoro::Task<> MeetingFormModal::loadPastMeetings()
{
    QPointer<MeetingFormModal> self(this);
    // The number identifies this load. If a later begin() has replaced it by the time the answer
    // comes, isCurrent() is false and the answer is dropped, so an old reply cannot overwrite a
    // newer one.
    const int load = m_pastState->begin();
    m_loadingPast = true;
    QList<Meeting> meetings;
    QString failure;
    try {
        QCoro::Task<QList<Meeting>> loading = MeetingService::fetchMeetings(m_leadId);
        meetings = co_await std::move(loading);
    } catch (...) {
        failure = app_messages::userErrorText(std::current_exception(),
                                              QStringLiteral("Could not load the past meetings."));
    }
    if (!self || !m_live->isLive() || !m_pastState->isCurrent(load))
        co_return;
    // Cleared before the failure branch too, so pastMeetings() is empty after a failed load.
    m_past.clear();
    m_loadingPast = false;
    if (!failure.isEmpty()) {
        m_pastState->fail(load, failure);
        co_return;
    }
    // The meeting being edited is left out of its own list: editing 7 when the lead has 5, 7 and 9
    // leaves 5 and 9.
    for (const Meeting &m : std::as_const(meetings))
        if (!m_meeting || m.id != m_meeting->id)
            m_past.append(m);
    // The count is 1 even when the list is empty, because m_history was given its own text for
    // having no entries.
    m_pastState->succeed(load, 1);
    QList<QWidget *> tiles;
    for (const Meeting &m : std::as_const(m_past))
        tiles.append(pastTile(m));
    m_history->setEntries(false, tiles);
}
