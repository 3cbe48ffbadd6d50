/*
 * Builds the content of a meeting sheet and runs the start, completion and cancellation its
 * buttons trigger. showMeetingDetails creates one SheetState, has sheetContent build the rows and
 * the permitted buttons around it, opens the sheet and waits for its result. A click starts
 * runStart, runComplete or runCancel, which marks the state as running, leaves the dialogs and the
 * request to meeting_actions, and reports success through SheetState::changed. That either closes
 * the sheet with the new bucket, so that showMeetingDetails passes it on, or calls moved directly
 * when the sheet has already gone.
 */
#include "features/lead_list/widgets/meeting_details_sheet.h"

#include "core/send/send_guard.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_activity_look.h"
#include "features/lead_list/widgets/meeting_actions.h"
#include "features/lead_list/widgets/meeting_status_chip.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace look = lead_activity_look;

namespace meeting_details_sheet {

namespace {

constexpr int kSheetButtonHeight = 40;

// Shared by the click handlers and the running coroutines, so it outlives the sheet while a
// request is still under way. The widgets are held by QPointer: the state owns none of them, and a
// button or guard deleted with the sheet reads as null here.
struct SheetState
{
    QPointer<SheetHost> sheet;
    std::function<void(const QString &)> moved;
    QList<QPointer<LeadActionButton>> buttons;
    QPointer<send::SendGuard> send;
    qint64 leadId = 0;
    // True from the click until the flow ends, dialogs included. The flows test it themselves, so
    // a second flow can't start even if a button were enabled by something else.
    bool running = false;

    void setRunning(bool on)
    {
        running = on;
        for (const QPointer<LeadActionButton> &b : std::as_const(buttons)) {
            if (b)
                b->setEnabled(!on);
        }
    }
    // The sheet closes with the new bucket; when it is closed already, moved runs now.
    void changed(const QString &bucket)
    {
        // One of the two paths reports the bucket: done(bucket) ends the wait in
        // showMeetingDetails, which then calls moved itself. Calling moved here as well would
        // report the change twice.
        if (sheet && sheet->isOpen())
            sheet->done(bucket);
        else if (moved)
            moved(bucket);
    }
};

// Adds a label and value pair below the existing rows. A blank value adds nothing, so callers pass
// optional fields without testing them first.
void addRow(QGridLayout *grid, QWidget *parent, const QString &label, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    const int row = grid->rowCount();
    grid->addWidget(
        look::label(label, look::muted, look::sheetTextSize, theme::weightRegular, parent), row, 0,
        Qt::AlignTop);
    auto *text = look::label(value, look::ink, look::sheetTextSize, theme::weightSemiBold, parent);
    text->setWordWrap(true);
    // Lets the user mark and copy a value such as the meeting link.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(text, row, 1);
}

// The parameters are taken by value because the coroutine goes on after the click handler has
// returned; content is a QPointer since the sheet may be closed during the wait.
QCoro::Task<> runStart(std::shared_ptr<SheetState> state, QPointer<QWidget> content,
                       DashboardMeeting meeting)
{
    if (state->running || !content)
        co_return;
    state->setRunning(true);
    QCoro::Task<bool> starting = meeting_actions::startMeetingWithLocation(
        content, state->send, state->leadId, meeting.id, !meeting.isOnline(), meeting.location);
    const bool started = co_await std::move(starting);
    // The state is still valid here even if the sheet was closed, because this frame holds a share
    // of it.
    state->setRunning(false);
    if (started)
        state->changed(QStringLiteral("in_progress"));
}

// Unlike the start and the cancellation it needs just the id, plus the notes field, whose text is
// read at the moment of the click.
QCoro::Task<> runComplete(std::shared_ptr<SheetState> state, QPointer<QWidget> content,
                          QPointer<QPlainTextEdit> notes, qint64 meetingId)
{
    if (state->running || !content || !notes)
        co_return;
    state->setRunning(true);
    // Copied before the first suspension; the field may be deleted with the sheet while the
    // request runs.
    const QString text = notes->toPlainText().trimmed();
    QCoro::Task<bool> completing = meeting_actions::completeMeetingWithNotes(
        content, state->send, state->leadId, meetingId, text);
    const bool completed = co_await std::move(completing);
    state->setRunning(false);
    if (completed)
        state->changed(QStringLiteral("completed"));
}

// Has two waits, first for the reason and then for the server. The buttons are locked over both,
// so no other action can start behind the reason dialog.
QCoro::Task<> runCancel(std::shared_ptr<SheetState> state, QPointer<QWidget> content,
                        DashboardMeeting meeting)
{
    if (state->running || !content)
        co_return;
    state->setRunning(true);
    const QString when =
        date_utils::formatIst(meeting.scheduledDatetime, QStringLiteral("dd MMM yyyy, hh:mm a"));
    const std::optional<QString> reason =
        co_await meeting_actions::askMeetingCancelReason(content, meeting.title, when);
    // The meeting is kept: nothing is sent, and the buttons must be released here because the
    // normal release further down is not reached.
    if (!reason) {
        state->setRunning(false);
        co_return;
    }
    QCoro::Task<bool> cancelling = meeting_actions::cancelMeetingWithReason(
        content, state->send, state->leadId, meeting.id, *reason);
    const bool cancelled = co_await std::move(cancelling);
    state->setRunning(false);
    if (cancelled)
        state->changed(QStringLiteral("cancelled"));
}

// Builds the widget without a parent; the caller hands it to SheetHost::open. It also fills state
// with the buttons and the guard, which the click handlers rely on, so state must be the one the
// sheet is run with.
QWidget *sheetContent(const DashboardMeeting &meeting, const std::shared_ptr<SheetState> &state)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("meetingDetailsSheet"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(look::sheetPadding, look::sheetPadding, look::sheetPadding,
                               look::sheetPadding);
    layout->setSpacing(look::cardPadding);

    auto *chips = new QHBoxLayout;
    chips->addWidget(new MeetingStatusChip(meeting.bucket, content));
    chips->addWidget(
        look::label(meeting.isOnline() ? QStringLiteral("Online") : QStringLiteral("Offline"),
                    look::muted, look::chipTextSize, theme::weightSemiBold, content));
    chips->addStretch(1);
    layout->addLayout(chips);
    // The heading falls back to "Meeting", while the agenda row below gets the raw title: an
    // untitled meeting shows the heading "Meeting" and no agenda row.
    auto *title = look::label(meeting.title.isEmpty() ? QStringLiteral("Meeting") : meeting.title,
                              look::ink, look::sheetTitleSize, theme::weightBold, content);
    title->setObjectName(QStringLiteral("meetingSheetTitle"));
    title->setWordWrap(true);
    layout->addWidget(title);
    const QString when =
        date_utils::formatIst(meeting.scheduledDatetime, QStringLiteral("EEEE, d MMM y · hh:mm a"));
    if (!when.isEmpty())
        layout->addWidget(
            look::label(when, look::muted, look::sheetTextSize, theme::weightRegular, content));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(look::cardPadding);
    grid->setColumnStretch(1, 1);
    addRow(grid, content, QStringLiteral("Reason / agenda"), meeting.title);
    addRow(grid, content, QStringLiteral("Mode"),
           meeting.isOnline() ? QStringLiteral("Online") : QStringLiteral("Offline"));
    addRow(grid, content, QStringLiteral("Scheduled for"),
           date_utils::formatIst(meeting.scheduledDatetime));
    addRow(grid, content, QStringLiteral("Meeting link"), meeting.meetingLink);
    if (!meeting.isOnline())
        addRow(grid, content, QStringLiteral("Planned venue"), meeting.location);
    addRow(grid, content, QStringLiteral("Started from"), meeting.startAddress);
    // While the meeting can be completed, the notes appear in the editable field below instead, so
    // they are not shown twice.
    if (!meeting.canComplete)
        addRow(grid, content, QStringLiteral("Notes / outcome"), meeting.notes);
    layout->addLayout(grid);

    // The handlers keep this guarded pointer rather than the raw one, because the coroutines they
    // start can outlive the content.
    QPointer<QWidget> self(content);
    if (meeting.canStart) {
        auto *start =
            new LeadActionButton({look::color(look::navy), QStringLiteral("play_arrow"),
                                  QStringLiteral("Start meeting"), kSheetButtonHeight, false, true},
                                 content);
        start->setObjectName(QStringLiteral("sheetStartButton"));
        state->buttons << start;
        layout->addWidget(start);
        // The returned task is dropped on purpose: a QCoro task starts at once and runs on without
        // its handle. With content as the connection's context, the handler goes when content
        // does.
        QObject::connect(start, &QAbstractButton::clicked, content,
                         [state, self, meeting] { runStart(state, self, meeting); });
    }
    if (meeting.canComplete) {
        layout->addWidget(look::label(QStringLiteral("Outcome / notes"), look::muted,
                                      look::cardSummarySize, theme::weightSemiBold, content));
        auto *notes = new QPlainTextEdit(content);
        notes->setObjectName(QStringLiteral("sheetNotesField"));
        notes->setPlaceholderText(
            QStringLiteral("e.g. Client interested, wants the PMS deck by Friday"));
        // Starts from the notes already stored, so completing without typing sends those again
        // instead of an empty text.
        notes->setPlainText(meeting.notes);
        notes->setTabChangesFocus(true);
        layout->addWidget(notes);
        auto *complete = new LeadActionButton({look::color(look::green), QStringLiteral("done"),
                                               QStringLiteral("Complete meeting"),
                                               kSheetButtonHeight, false, true},
                                              content);
        complete->setObjectName(QStringLiteral("sheetCompleteButton"));
        state->buttons << complete;
        layout->addWidget(complete);
        QPointer<QPlainTextEdit> field(notes);
        const qint64 id = meeting.id;
        QObject::connect(complete, &QAbstractButton::clicked, content,
                         [state, self, field, id] { runComplete(state, self, field, id); });
    }
    if (meeting.canCancel) {
        auto *cancel = new LeadActionButton({look::color(look::red), QStringLiteral("event_busy"),
                                             QStringLiteral("Cancel meeting"), kSheetButtonHeight},
                                            content);
        cancel->setObjectName(QStringLiteral("sheetCancelButton"));
        state->buttons << cancel;
        layout->addWidget(cancel);
        QObject::connect(cancel, &QAbstractButton::clicked, content,
                         [state, self, meeting] { runCancel(state, self, meeting); });
    }
    // Made once the buttons exist, so that the loop can register each of them as a control to lock
    // during a send. No click can arrive before this, since the event loop has not run since the
    // buttons were made.
    state->send = meeting_actions::makeGuard(content);
    for (const QPointer<LeadActionButton> &b : std::as_const(state->buttons))
        state->send->addControl(b);
    return content;
}

} // namespace

QCoro::Task<> showMeetingDetails(QWidget *context, qint64 leadId, DashboardMeeting meeting,
                                 std::function<void(const QString &bucket)> moved)
{
    // Without a context there is no window to open over; the call ends at once and moved is not
    // called.
    if (!context)
        co_return;
    auto state = std::make_shared<SheetState>();
    state->moved = moved;
    state->leadId = leadId;
    QWidget *content = sheetContent(meeting, state);
    SheetOptions options;
    options.width = look::sheetMaxWidth;
    SheetHost *sheet = SheetHost::open(context->window(), content, options);
    // changed() needs this pointer to close the sheet. It is set before the first wait, hence
    // before a button can be clicked.
    state->sheet = sheet;
    const QVariant result = co_await sheet->result();
    // An invalid result means the sheet was closed without a change. A flow still running then
    // finds the sheet closed and calls moved through the state.
    if (result.isValid() && moved)
        moved(result.toString());
}

} // namespace meeting_details_sheet
