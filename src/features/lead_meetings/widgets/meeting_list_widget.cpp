/*
 * Lists a lead's meetings as cards and lets a user with the edit right start, edit, complete or
 * cancel them. Two coroutines start with the widget: one reads the meetings, the other asks for
 * the right, and either may finish first, so both rebuild the cards from m_meetings and m_canEdit.
 * The card buttons pass a copy of the meeting to an action coroutine. The dialogs and sending are
 * left to meeting_actions and the form, and the list is then read again from the server instead of
 * being patched. The load state view decides between rows, empty text and failure.
 */
#include "features/lead_meetings/widgets/meeting_list_widget.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/session/lms_access.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/services/meeting_service.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lead_meetings/widgets/meeting_actions.h"
#include "features/lead_meetings/widgets/meeting_form_modal.h"
#include "features/lead_meetings/widgets/meeting_status_chip.h"
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The moment in India time with English month names: 04:30 UTC on 5 January 2026 gives "05 Jan
// 2026, 10:00 AM".
QString stamp(const QDateTime &at)
{
    return QLocale(QLocale::English)
        .toString(at.toOffsetFromUtc(date_utils::kIstOffsetSeconds),
                  QStringLiteral("dd MMM yyyy, hh:mm AP"));
}

// A missing value and an empty string both count as not filled, so neither makes a line on the
// card.
bool filled(const std::optional<QString> &v)
{
    return v && !v->isEmpty();
}

} // namespace

// The state view has to exist before the first reload(), which asks it for a load number at once.
// The one guard in m_send is shared by starting, completing and cancelling.
MeetingListWidget::MeetingListWidget(qint64 leadId, QWidget *parent)
    : QWidget(parent), m_leadId(leadId)
{
    setObjectName(QStringLiteral("meetingListWidget"));
    m_live = new LiveState(this, this);
    m_send = meeting_actions::makeGuard(this);
    m_rows = new QWidget;
    m_column = new QVBoxLayout(m_rows);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_state = new LoadedStateView(m_rows, this);
    m_state->setObjectName(QStringLiteral("meetingListState"));
    m_state->setEmptyWidget(lm_look::label(QStringLiteral("No meetings yet"), lm_look::ui(13, 500),
                                           lm_look::muted, nullptr, QStringLiteral("meetingListEmpty")));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(reload()); });
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_state);
    detach(reload());
    detach(askRight());
}

// Only the cards are rebuilt when the answer comes; the meetings are not read again. If they have
// not arrived yet, the rebuild has no rows to make and the later one in reload() uses the right
// found here.
QCoro::Task<> MeetingListWidget::askRight()
{
    QPointer<MeetingListWidget> self(this);
    const bool can = co_await LmsAccess::canEditScreen(QStringLiteral("meetings"));
    if (!self || !m_live->isLive())
        co_return;
    m_canEdit = can;
    rebuild();
}

// The same id does nothing. A new one starts a load whose number supersedes one still running for
// the former lead, so that lead's late answer is dropped.
void MeetingListWidget::setLeadId(qint64 leadId)
{
    if (leadId == m_leadId)
        return;
    m_leadId = leadId;
    detach(reload());
}

// Reads the meetings and replaces the whole list. A failure empties it as well, so cards from
// before the failed read do not remain.
QCoro::Task<> MeetingListWidget::reload()
{
    const int request = m_state->begin();
    QPointer<MeetingListWidget> self(this);
    QList<Meeting> meetings;
    QString failure;
    // Kept apart from the text because a failure may carry an empty message; the default text is
    // then shown below.
    bool failed = false;
    try {
        QCoro::Task<QList<Meeting>> loading = MeetingService::fetchMeetings(m_leadId);
        meetings = co_await std::move(loading);
    } catch (const AppError &e) {
        failed = true;
        failure = e.message();
    } catch (const std::exception &e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    }
    // An answer overtaken by a newer load ends here, with no rebuild and no signal.
    if (!self || !m_state->isCurrent(request))
        co_return;
    // A failure is never shown as "No meetings yet".
    m_meetings = failed ? QList<Meeting>{} : meetings;
    rebuild();
    if (failed)
        m_state->fail(request, failure.isEmpty() ? QStringLiteral("Could not load meetings") : failure);
    else
        m_state->succeed(request, m_meetings.size());
    // Sent after a failed load as well as a successful one, once list and state are up to date.
    emit reloaded();
}

// Idle counts as loading too, so a view that has not begun its first load is not taken for a
// finished one.
bool MeetingListWidget::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Idle || m_state->phase() == LoadedStateView::Phase::Loading;
}

// Both days are India days. A meeting at 19:00 UTC on the 4th is at 00:30 on the 5th in India, so
// it starts on the 5th.
bool MeetingListWidget::startsToday(const Meeting &meeting)
{
    return date_utils::istDate(meeting.scheduledDatetime) == date_utils::todayIst();
}

// Type and schedule are present in every case, the rest only when there is a value. The two map
// lines hold just a label without the address; card() recognises them by their exact text, so a
// change of wording here must be made there too.
QStringList MeetingListWidget::cardLines(const Meeting &m)
{
    QStringList lines;
    lines << QStringLiteral("Type: ") + m.meetingType;
    lines << QStringLiteral("Scheduled: ") + stamp(m.scheduledDatetime);
    if (filled(m.location))
        lines << QStringLiteral("📍 Location: ") + *m.location;
    if (m.startedAt)
        lines << QStringLiteral("▶ Started: ") + stamp(*m.startedAt);
    if (m.endedAt)
        lines << QStringLiteral("⏹ Ended: ") + stamp(*m.endedAt);
    if (m.createdBy)
        lines << QStringLiteral("👤 By: ") + *m.createdBy;
    if (filled(m.cancelReason))
        lines << QStringLiteral("✖ Cancelled: ") + *m.cancelReason;
    if (filled(m.startAddress))
        lines << QStringLiteral("📌 Start Location: ") + *m.startAddress;
    if (filled(m.startMapUrl))
        lines << QStringLiteral("🗺 View on Map");
    if (filled(m.endAddress))
        lines << QStringLiteral("🏁 End Location: ") + *m.endAddress;
    if (filled(m.endMapUrl))
        lines << QStringLiteral("🗺 View End on Map");
    return lines;
}

// Replaces all cards, since a change of the edit right alters the buttons on each of them.
void MeetingListWidget::rebuild()
{
    clearLayout(m_column, LayoutClear::Retire);
    for (const Meeting &m : std::as_const(m_meetings))
        m_column->addWidget(card(m));
}

// Turns the lines of cardLines() into labels or map links and adds the buttons that suit the
// status.
QWidget *MeetingListWidget::card(const Meeting &m)
{
    auto *box = new QFrame(m_rows);
    box->setObjectName(QStringLiteral("leadMeetingCard"));
    box->setStyleSheet(QStringLiteral("QFrame#leadMeetingCard{background:white;border:1px solid %1;"
                                      "border-radius:10px;}")
                           .arg(lm_look::css(lm_look::line)));
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(12, 10, 8, 10);
    auto *col = new QVBoxLayout;
    col->setSpacing(3);
    col->addWidget(lm_look::label(m.title, lm_look::ui(13.5, 700), lm_look::ink, box,
                                  QStringLiteral("leadMeetingTitle")));
    col->addWidget(new MeetingStatusChip(m.bucket(), box), 0, Qt::AlignLeft);
    const auto line = [&](const QString &text) {
        auto *l = lm_look::label(text, lm_look::ui(12, 500), lm_look::muted, box,
                                 QStringLiteral("leadMeetingLine"));
        l->setWordWrap(true);
        col->addWidget(l);
    };
    const auto mapLink = [&](const QString &text, const QString &url) {
        auto *b =
            lm_look::textButton(text, lm_look::brandBlue, box, QStringLiteral("leadMeetingMap"));
        QFont f = b->font();
        f.setUnderline(true);
        b->setFont(f);
        // The link holds its own copy of the url, because the meeting it came from is a reference
        // that ends with this call's caller.
        connect(b, &QPushButton::clicked, box,
                [box, url] { meetings_dashboard_widgets::openMeetingLink(box, url); });
        col->addWidget(b, 0, Qt::AlignLeft);
    };
    for (const QString &text : cardLines(m)) {
        // The map lines are replaced by links to the start or the end url; cardLines() adds them
        // only when that url is filled, so the empty fallback is not reached.
        if (text == QStringLiteral("🗺 View on Map"))
            mapLink(text, m.startMapUrl.value_or(QString()));
        else if (text == QStringLiteral("🗺 View End on Map"))
            mapLink(text, m.endMapUrl.value_or(QString()));
        else
            line(text);
    }
    h->addLayout(col, 1);
    // Without the edit right the button column is left out. With it, SCHEDULED offers start, edit
    // and cancel, IN_PROGRESS offers complete and cancel, and other statuses get an empty column.
    if (m_canEdit) {
        auto *actions = new QVBoxLayout;
        actions->setSpacing(2);
        const auto add = [&](const QString &text, QRgb color, const QString &name,
                             std::function<void()> run) {
            auto *b = lm_look::textButton(text, color, box, name);
            connect(b, &QPushButton::clicked, this, std::move(run));
            actions->addWidget(b);
        };
        if (m.status == QLatin1String("SCHEDULED")) {
            // The lambda captures the meeting by value, as a reload replaces m_meetings while the
            // card or its action may still be in use.
            add(QStringLiteral("START"), lm_look::brandBlue, QStringLiteral("meetingStart"),
                [this, m] { detach(start(m)); });
            add(QStringLiteral("EDIT"), lm_look::brandBlue, QStringLiteral("meetingEdit"),
                [this, m] { detach(edit(m)); });
            add(QStringLiteral("CANCEL"), lm_look::red, QStringLiteral("meetingCancel"),
                [this, m] { detach(cancel(m)); });
        } else if (m.status == QLatin1String("IN_PROGRESS")) {
            add(QStringLiteral("COMPLETE"), lm_look::green, QStringLiteral("meetingComplete"),
                [this, m] { detach(complete(m)); });
            add(QStringLiteral("CANCEL"), lm_look::red, QStringLiteral("meetingCancel"),
                [this, m] { detach(cancel(m)); });
        }
        actions->addStretch(1);
        h->addLayout(actions);
    }
    return box;
}

// Takes the meeting by value, so the coroutine keeps its own copy across the waits. A meeting of
// another day is refused with a message before the position is read.
QCoro::Task<> MeetingListWidget::start(Meeting meeting)
{
    if (!startsToday(meeting)) {
        SnackBar::show(window(), QStringLiteral("Meeting can start only on scheduled date"),
                       SnackBar::Kind::Warning, 4000);
        co_return;
    }
    QPointer<MeetingListWidget> self(this);
    QCoro::Task<bool> starting = meeting_actions::startMeetingWithLocation(
        this, m_send, m_leadId, meeting.id, meeting.meetingType == QLatin1String("OFFLINE"),
        meeting.location.value_or(QString()));
    const bool done = co_await std::move(starting);
    // Reloads only after an accepted start; a failed or abandoned one leaves the list as it is.
    if (done && self && m_live->isLive())
        co_await reload();
}

// The form's answer is not looked at: the list is read again even when the form was closed without
// saving.
QCoro::Task<> MeetingListWidget::edit(Meeting meeting)
{
    QPointer<MeetingListWidget> self(this);
    QCoro::Task<bool> editing = MeetingFormModal::open(this, m_leadId, meeting);
    co_await std::move(editing);
    if (self && m_live->isLive())
        co_await reload();
}

// The outcome dialog starts from the notes the meeting already has, or from empty text when it has
// none.
QCoro::Task<> MeetingListWidget::complete(Meeting meeting)
{
    QPointer<MeetingListWidget> self(this);
    QCoro::Task<bool> completing = meeting_actions::completeMeetingAsking(
        this, m_send, m_leadId, meeting.id, meeting.notes.value_or(QString()), meeting.title);
    const bool done = co_await std::move(completing);
    if (done && self && m_live->isLive())
        co_await reload();
}

// The scheduled time is passed as finished text in India time, ready for the dialog's sentence.
QCoro::Task<> MeetingListWidget::cancel(Meeting meeting)
{
    QPointer<MeetingListWidget> self(this);
    QCoro::Task<bool> cancelling = meeting_actions::cancelMeetingAsking(
        this, m_send, m_leadId, meeting.id, meeting.title, stamp(meeting.scheduledDatetime));
    const bool done = co_await std::move(cancelling);
    if (done && self && m_live->isLive())
        co_await reload();
}
