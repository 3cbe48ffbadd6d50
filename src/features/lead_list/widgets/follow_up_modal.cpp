/*
 * Builds the follow-up form, reads the lead's earlier follow-ups and saves a new one. The
 * constructor fills the suggested day and time and starts loadPast, whose result feeds both the
 * history tiles and, later, save(). save() counts the equal follow-ups already known, so that
 * after a time-out followUpAdded can read the list again and tell whether the new one arrived.
 * Errors from validation, from the send guard and from the final outcome all end in setErrorText.
 * Each coroutine checks that the modal still exists after its wait before it uses a member.
 */
#include "features/lead_list/widgets/follow_up_modal.h"

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/theme/palette.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/lead_list/services/follow_up_service.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/leads/services/lead_send.h"
#include "features/leads/services/leads_service.h"

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace {

constexpr QRgb kFollowUpAccent = palette::amber700;
const QString kFollowUpIcon = QStringLiteral("schedule");
constexpr int kFollowUpNoteMinLines = 3;
constexpr int kFollowUpNoteMaxLines = 6;
constexpr int kFollowUpFieldGap = 10;
constexpr int kFollowUpDateShare = 3; // of five: the date field, the rest the time
constexpr int kFollowUpTimeShare = 2;
const QDate kFollowUpLastDay(2100, 1, 1);

// Removes the prefix wherever it occurs in the text, not just at the start.
QString followUpWithoutException(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

QTime followUpNowIst()
{
    return date_utils::toIst(QDateTime::currentDateTimeUtc()).time();
}

} // namespace

FollowUpModal::FollowUpModal(const Lead &lead, std::optional<QDateTime> due, QWidget *parent)
    : LeadSheet({kFollowUpIcon, QColor::fromRgba(kFollowUpAccent), QStringLiteral("Follow-up"),
                 lead.name, QStringLiteral("Save follow-up")},
                parent),
      m_lead(lead), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("followUpModal"));
    // The members are set directly because the picker fields do not exist yet; they are filled
    // from these values further down. The time is cut to whole minutes, so 11:07:42 becomes 11:07.
    if (due && due->isValid()) {
        const QDateTime ist = date_utils::toIst(*due);
        m_date = ist.date();
        m_time = QTime(ist.time().hour(), ist.time().minute());
    }

    addBody(new LeadSheetLabel(QStringLiteral("Note"), {}, this));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("followUpNote"));
    m_note->setTabChangesFocus(true);
    lead_sheet::leadSheetInput(m_note, QStringLiteral("Discussion & next steps..."));
    // The height limits are text lines plus the frame and document margin on both sides. With a
    // line spacing of 18, a frame of 1 and a margin of 4, frame is 10 and the field may be from 64
    // to 118 pixels high.
    const int line = QFontMetrics(m_note->font()).lineSpacing();
    const int frame =
        2 * (m_note->frameWidth() + static_cast<int>(m_note->document()->documentMargin()));
    m_note->setMinimumHeight(kFollowUpNoteMinLines * line + frame);
    m_note->setMaximumHeight(kFollowUpNoteMaxLines * line + frame);
    // Typing in the note takes away a shown error; the test avoids a call on every keystroke when
    // there is none.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_error.isEmpty())
            setErrorText({});
    });
    addBody(m_note);

    addBody(new LeadSheetLabel(QStringLiteral("Follow-up date & time"), {}, this));
    auto *when = new QWidget(this);
    auto *row = new QHBoxLayout(when);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kFollowUpFieldGap);
    m_dateField = new LeadSheetPickerField(QStringLiteral("calendar_today"),
                                           QStringLiteral("Select date"), {}, when);
    m_timeField =
        new LeadSheetPickerField(QStringLiteral("schedule"), QStringLiteral("Time"), {}, when);
    row->addWidget(m_dateField, kFollowUpDateShare);
    row->addWidget(m_timeField, kFollowUpTimeShare);
    connect(m_dateField, &LeadSheetPickerField::tapped, this, [this] { pickDate(); });
    connect(m_timeField, &LeadSheetPickerField::tapped, this, [this] { pickTime(); });
    addBody(when);
    if (m_date)
        m_dateField->setValue(dayText(*m_date));
    if (m_time)
        m_timeField->setValue(timeText(*m_time));

    m_history = new LeadSheetHistory(QStringLiteral("Past follow-ups"),
                                     QStringLiteral("No previous follow-ups yet"), this);
    m_history->setObjectName(QStringLiteral("followUpHistory"));
    // The first argument is true until the list has been read; loadPast passes false together with
    // the tiles.
    m_history->setEntries(true, {});
    // A failed read of the earlier follow-ups is a failure with Retry, never "none yet".
    m_pastState = new LoadedStateView(m_history);
    m_pastState->setObjectName(QStringLiteral("followUpPastState"));
    m_pastState->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    connect(m_pastState, &LoadedStateView::retryRequested, this, [this] { loadPast(); });
    addBody(m_pastState);

    m_send = new send::SendGuard(this, {QStringLiteral("the follow-up"), QStringLiteral("saved")});
    m_send->setShowsErrors(false);
    // The guard's own error display is off, so its failure messages are routed to the sheet's
    // error text. Texts of any other tone are dropped here.
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (send::toldAsFailure(tone))
            setErrorText(text);
    });
    connect(m_send, &send::SendGuard::busyChanged, this, [this](bool busy) { setBusy(busy); });
    connect(this, &LeadSheet::primaryTriggered, this, [this] { save(); });
    auto *leave = new LeaveGuard(this);
    leave->watch(m_note);
    setLeaveGuard(leave);
    // Comes last because loadPast uses m_pastState and m_history at once: a QCoro task starts
    // running when called, not when awaited.
    loadPast();
}

bool FollowUpModal::isSaving() const
{
    return m_send->isBusy();
}

// The C locale keeps day and month names in English whatever the system language; timeText does
// the same for AM and PM.
QString FollowUpModal::dayText(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy"));
}

QString FollowUpModal::timeText(const QTime &time)
{
    return QLocale::c().toString(time, QStringLiteral("h:mm AP"));
}

// The text is kept in m_error as well as shown, since errorText() and the note's change handler
// read it from there. An empty text clears the error.
void FollowUpModal::setErrorText(const QString &error)
{
    m_error = error;
    LeadSheet::setError(error);
}

void FollowUpModal::setDate(const QDate &date)
{
    m_date = date;
    m_dateField->setValue(dayText(date));
}

void FollowUpModal::setTime(const QTime &time)
{
    m_time = time;
    m_timeField->setValue(timeText(time));
}

QCoro::Task<> FollowUpModal::loadPast()
{
    QPointer<FollowUpModal> self(this);
    // begin() hands out a number for this read. Retry can start another one, and isCurrent(load)
    // then makes the older read drop its result instead of overwriting the newer.
    const int load = m_pastState->begin();
    m_loadingPast = true;
    QList<QJsonObject> past;
    std::optional<QString> failure;
    try {
        QCoro::Task<QList<QJsonObject>> reading = LeadsService::fetchFollowUps(m_lead.id);
        past = co_await std::move(reading);
    } catch (...) {
        failure = lead_send::outcomeOf(std::current_exception()).message;
    }
    if (!self || !m_live->isLive() || !m_pastState->isCurrent(load))
        co_return;
    m_loadingPast = false;
    if (failure) {
        // Emptied so that m_past never holds entries next to a failed state; save() looks at the
        // phase to tell this from a lead without follow-ups.
        m_past.clear();
        m_pastState->fail(load, *failure);
        co_return;
    }
    m_past = past;
    // The count is 1 even for an empty list, which is left to m_history and its own "No previous
    // follow-ups yet" text. save() takes the phase Rows to mean that m_past has been read.
    m_pastState->succeed(load, 1);
    QList<QWidget *> tiles;
    for (const QJsonObject &followUp : std::as_const(m_past)) {
        const PastTile t = pastTile(followUp);
        tiles << new LeadSheetHistoryTile(kFollowUpIcon, QColor::fromRgba(kFollowUpAccent), t.title,
                                          t.subtitle, t.note);
    }
    m_history->setEntries(false, tiles);
}

FollowUpModal::PastTile FollowUpModal::pastTile(const QJsonObject &followUp)
{
    PastTile tile;
    const QDateTime day =
        date_utils::reportDateValue(followUp.value(QStringLiteral("follow_up_date")));
    std::optional<QTime> time;
    const QJsonValue timeValue = followUp.value(QStringLiteral("follow_up_time"));
    if (timeValue.isString()) {
        // The time comes without a day, so a fixed day is put in front to let the date parser read
        // it: "11:00:00" becomes "2000-01-01T11:00:00", and just the time part is kept. An
        // unreadable time leaves the title with the day alone.
        const QDateTime t =
            date_utils::reportDateValue(QStringLiteral("2000-01-01T") + timeValue.toString());
        if (t.isValid())
            time = t.time();
    }
    // Without a readable day the time is left out too, even when it was parsed.
    if (!day.isValid()) {
        tile.title = QStringLiteral("—");
    } else {
        tile.title = dayText(day.date());
        if (time)
            tile.title += QStringLiteral(" · ") + timeText(*time);
    }
    const QJsonValue by = followUp.value(QStringLiteral("created_by"));
    if (by.isObject())
        tile.subtitle = QStringLiteral("by ") +
                        by.toObject().value(QStringLiteral("username")).toVariant().toString();
    tile.note = followUp.value(QStringLiteral("note")).toVariant().toString();
    return tile;
}

QCoro::Task<> FollowUpModal::pickDate()
{
    const QDate today = date_utils::todayIst();
    // The picker starts at today at the earliest, so the initial day never lies before its range:
    // with a date of 3 March and today 5 March it opens on 5 March. m_date itself changes only
    // when a day is picked.
    const QDate initial = m_date && *m_date >= today ? *m_date : today;
    QPointer<FollowUpModal> self(this);
    const std::optional<QDate> picked =
        co_await date_pick::pickDate(this, initial, today, kFollowUpLastDay);
    // Dismissing the picker returns no day and leaves both the date and any shown error as they
    // were.
    if (!picked || !self || !m_live->isLive())
        co_return;
    setDate(*picked);
    setErrorText({});
}

QCoro::Task<> FollowUpModal::pickTime()
{
    // Without a time chosen so far, the picker starts at the present time in India.
    const QTime initial = m_time.value_or(followUpNowIst());
    QPointer<FollowUpModal> self(this);
    const QString help;
    const std::optional<QTime> picked = co_await time_picker::pickTime(this, initial, help, false);
    if (!picked || !self || !m_live->isLive())
        co_return;
    setTime(*picked);
}

namespace {

bool sameFollowUp(const QJsonObject &f, const QString &date, const QString &note)
{
    // The day is compared by prefix, so a stored "2025-03-20T00:00:00" matches "2025-03-20". The
    // stored note is trimmed because save() trims the one it sends. The time of day plays no part.
    return f.value(QStringLiteral("follow_up_date")).toString().startsWith(date) &&
           f.value(QStringLiteral("note")).toString().trimmed() == note;
}

// After a time-out: the lead holds one more follow-up of this day and note than before.
QCoro::Task<send::CheckResult> followUpAdded(qint64 leadId, QString date, QString note,
                                             int before)
{
    std::exception_ptr failure;
    QList<QJsonObject> list;
    try {
        QCoro::Task<QList<QJsonObject>> loading = LeadsService::fetchFollowUps(leadId);
        list = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed read proves nothing about the save, so the result is unknown rather than not found.
    if (failure)
        co_return send::CheckResult::unknown(lead_send::outcomeOf(failure).message);
    // Without the list from before, an equal follow-up found may be an older one.
    if (before < 0)
        co_return send::CheckResult::unknown(
            QStringLiteral("The earlier follow-ups could not be read."));
    // Counting, not just finding, tells the new follow-up from an equal older one: with before at
    // 1, two matches mean it was added, while one match is the old entry and gives notFound.
    const auto count = std::count_if(list.cbegin(), list.cend(), [&](const QJsonObject &f) {
        return sameFollowUp(f, date, note);
    });
    co_return count > before ? send::CheckResult::found() : send::CheckResult::notFound();
}

} // namespace

QCoro::Task<> FollowUpModal::save()
{
    // Stops a second save while one is on its way.
    if (m_send->isBusy())
        co_return;
    const QString note = m_note->toPlainText().trimmed();
    // The note is already trimmed, so one of spaces alone counts as empty. The time is not
    // required.
    if (note.isEmpty() || !m_date) {
        setErrorText(QStringLiteral("Add a note and pick the follow-up date."));
        co_return;
    }
    setErrorText({});
    const QString date = date_utils::apiDate(*m_date);
    std::optional<QString> time;
    if (m_time)
        time = FollowUpService::timeParam(*m_time);
    const qint64 leadId = m_lead.id;
    const bool pastKnown = m_pastState->phase() == LoadedStateView::Phase::Rows;
    // Taken before sending, as the baseline for followUpAdded. -1 says the earlier list is not
    // known, which differs from 0, a list that was read and holds no equal entry.
    const int before =
        !pastKnown ? -1
                   : static_cast<int>(std::count_if(
                         m_past.cbegin(), m_past.cend(),
                         [&](const QJsonObject &f) { return sameFollowUp(f, date, note); }));
    // A lambda that is itself a coroutine reads its captures from the lambda object, not from the
    // coroutine frame, so the step must stay alive until its task ends. That is why it is moved
    // into run(). They are copies, so edits to the form during the send do not change the request.
    send::SendStep step = [date, leadId, note, time](QString key) -> QCoro::Task<send::Outcome> {
        std::exception_ptr failure;
        try {
            QCoro::Task<> adding = FollowUpService::addFollowUp(date, leadId, note, time, key);
            co_await std::move(adding);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure)
            co_return lead_send::outcomeOf(failure);
        co_return send::Outcome::done();
    };
    // This lambda is no coroutine: it copies its captures into the parameters of followUpAdded,
    // which keeps them in its own frame.
    send::CheckStep check = [leadId, date, note, before] {
        return followUpAdded(leadId, date, note, before);
    };
    QPointer<FollowUpModal> self(this);
    // The fingerprint covers the lead and the whole body, so a changed note, date or time gives a
    // different input to it.
    QCoro::Task<send::Outcome> sending =
        m_send->run(lead_send::fingerprint(leadId, FollowUpService::followUpBody(date, note, time)),
                    std::move(step), std::move(check));
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    // Success is handled before the live check, so a saved follow-up closes the sheet with true
    // even when the sheet is not live at that moment.
    if (outcome.ok()) {
        finish(true);
        co_return;
    }
    if (!m_live->isLive())
        co_return;
    // Only these two kinds get the "Save failed: " text; any other outcome adds nothing here and
    // leaves the error text as it is.
    if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
        setErrorText(QStringLiteral("Save failed: ") + followUpWithoutException(outcome.message));
}

namespace follow_up_modal {

QCoro::Task<bool> openFollowUpModal(QWidget *context, Lead lead, std::optional<QDateTime> due,
                                    LeadListState *list)
{
    // The list may be destroyed while the sheet is open or the save runs; the guarded pointer then
    // reads as null and the reload is skipped.
    QPointer<LeadListState> guard(list);
    auto *modal = new FollowUpModal(lead, due);
    const QVariant result = co_await lead_sheet::showLeadSheet(context, modal);
    // A sheet closed without a save gives an invalid value, which counts as false.
    const bool saved = result.isValid() && result.toBool();
    if (saved && guard)
        co_await guard->load();
    co_return saved;
}

} // namespace follow_up_modal
