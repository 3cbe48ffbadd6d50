/*
 * Takes one meeting through start, completion and cancellation as coroutines, and also opens or
 * copies its link and drafts a follow-up. The three operations end in the same kind of send: a
 * step that calls the service, a check that reads the status back after a time-out, and a
 * fingerprint of what is sent, all run by the guard for that meeting's id. Start and complete
 * first need a place from captureMeetingLocation, while cancel loops over its own dialog. The
 * widget can be destroyed during a wait, so a QPointer to it is tested afterwards before more is
 * shown. The party refresher is shared by the whole process.
 */
#include "features/meetings/widgets/meeting_actions.h"

#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/complete_meeting_dialog.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_actions_location.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings/widgets/meetings_send.h"

#include "core/app_error.h"
#include "core/send/send_guard.h"
#include "core/utils/link_helper.h"
#include "core/widgets/leave_guard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Holds the refresher in a function-local static, built on the first call, so it does not depend
// on the order in which static objects are set up. The reference lets setPartyRefresher assign the
// same object that refreshParty reads; until then it is empty.
CrmMeetingActions::PartyRefresher &partyRefresher()
{
    static CrmMeetingActions::PartyRefresher refresher;
    return refresher;
}

// "Cancel Meeting"; shown again after a failed send, it holds the reason typed before (asked
// about before it goes) and says why the send failed.
QDialog *cancelDialog(const QString &typed, const QString &failure)
{
    // Created without a parent; cancel() attaches it to its context before showing it.
    auto *dialog = new QDialog;
    dialog->setObjectName(QStringLiteral("cancelMeetingDialog"));
    dialog->setFixedWidth(400);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 18, 20, 14);
    auto *title = new QLabel(QStringLiteral("Cancel Meeting"));
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold;"));
    column->addWidget(title);
    if (!failure.isEmpty())
        column->addWidget(crm_meetings_ui::plainLabel(
            failure, QStringLiteral("color:%1;").arg(QColor::fromRgba(mtg::redAccent).name()),
            QStringLiteral("cancelFailure"), true));
    auto *reason = new QPlainTextEdit(typed);
    reason->setObjectName(QStringLiteral("cancelReason"));
    reason->setFixedHeight(60);
    crm_meetings_ui::mtgInputDecoration(reason, QStringLiteral("Reason (optional)"));
    column->addWidget(reason);
    auto *row = new QHBoxLayout;
    row->addStretch();
    auto *back = new QPushButton(QStringLiteral("BACK"));
    back->setObjectName(QStringLiteral("cancelBack"));
    crm_meetings_ui::mtgTextButton(back);
    auto *confirm = new QPushButton(QStringLiteral("CANCEL MEETING"));
    confirm->setObjectName(QStringLiteral("cancelConfirm"));
    crm_meetings_ui::mtgTextButton(confirm, QColor::fromRgba(mtg::redAccent));
    row->addWidget(back);
    row->addWidget(confirm);
    column->addLayout(row);
    auto *leave = new LeaveGuard(dialog);
    if (!typed.isEmpty())
        leave->markDirty(); // typed before, not sent
    // BACK goes through the guard, and reject() is only its callback, so a typed reason can be
    // asked about before the dialog closes.
    QObject::connect(back, &QPushButton::clicked, dialog,
                     [dialog, leave] { leave->leave([dialog] { dialog->reject(); }); });
    QObject::connect(confirm, &QPushButton::clicked, dialog, [dialog, leave] {
        // The reason is about to be sent rather than abandoned, so it stops counting as unsaved
        // before the dialog closes.
        leave->markClean();
        dialog->accept();
    });
    return dialog;
}

// After a time-out: whether the meeting's status is now among done.
send::CheckStep reached(qint64 id, QStringList done)
{
    // The list is captured by value because the check runs after this function has returned. A
    // reply without a status reads as an empty string, which matches none of the names passed
    // here.
    std::function<bool(const QJsonObject &)> matches = [done](const QJsonObject &m) {
        return done.contains(m.value(QStringLiteral("status")).toString());
    };
    return [id, matches]() { return meetings_send::meetingMatches(id, matches); };
}

// Identifies a send by its content. Cancelling meeting 7 with the reason "Rain" fingerprints
// action "cancel", meeting 7 and reason "Rain", so another reason gives different input. The
// action and id go in last and win over keys of the same name in extra.
QByteArray actionPrint(const char *action, qint64 id, const QJsonObject &extra = {})
{
    QJsonObject o = extra;
    o.insert(QStringLiteral("action"), QLatin1String(action));
    o.insert(QStringLiteral("meeting"), id);
    return send::fingerprint(o);
}

// A missing value is written as JSON null, not 0, so a place without coordinates differs from one
// at latitude 0, longitude 0.
QJsonObject placeJson(const CrmMeetingPlace &p)
{
    QJsonObject o;
    o.insert(QStringLiteral("lat"), p.latitude ? QJsonValue(*p.latitude) : QJsonValue());
    o.insert(QStringLiteral("lng"), p.longitude ? QJsonValue(*p.longitude) : QJsonValue());
    o.insert(QStringLiteral("at"), p.location ? QJsonValue(*p.location) : QJsonValue());
    return o;
}

QCoro::Task<> refreshParty(QString partyType, qint64 partyId)
{
    // Works on a copy, so setting another refresher during the wait does not destroy the function
    // being awaited.
    CrmMeetingActions::PartyRefresher refresher = partyRefresher();
    if (refresher)
        co_await refresher(partyType, partyId);
}

} // namespace

// Replaces the refresher set before; an empty function turns the refresh off.
void CrmMeetingActions::setPartyRefresher(PartyRefresher refresher)
{
    partyRefresher() = std::move(refresher);
}

QCoro::Task<bool> CrmMeetingActions::start(QWidget *context, CrmMeeting meeting)
{
    QPointer<QWidget> ctx(context);
    if (!meeting.isScheduledToday()) {
        crm_meetings_ui::snack(context, QStringLiteral("Meeting can start only on scheduled date"));
        co_return false;
    }
    const QString word = QStringLiteral("Start");
    // An in-person meeting cannot go on without a position, while an online one may be sent with
    // an empty place.
    const bool required = !meeting.isOnline();
    send::SendGuard *guard = meetings_send::actionGuard(context, meeting.id);
    // Tested before the location questions, so nobody answers them while another send for this
    // meeting is running.
    if (guard->isBusy())
        co_return false;
    const auto place = co_await captureMeetingLocation(context, word, required);
    if (!place || !ctx)
        co_return false;
    const CrmMeetingPlace sent = *place;
    const qint64 id = meeting.id;
    send::SendStep step = [id, sent](QString) {
        return meetings_send::outcomeOf(CrmMeetingsService::startMeeting(id, sent));
    };
    // COMPLETED counts too: a meeting started by this send and completed elsewhere before the
    // check was still started.
    const send::CheckStep check =
        reached(id, {QStringLiteral("IN_PROGRESS"), QStringLiteral("COMPLETED")});
    const QByteArray print = actionPrint("start", id, placeJson(sent));
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!outcome.ok())
        co_return false;
    // The server has already changed, so the answer is true even if the widget is gone and the
    // message cannot be shown.
    if (ctx)
        crm_meetings_ui::snack(ctx, QStringLiteral("Meeting started"));
    co_return true;
}

// Asks for the notes first, then the place, then sends. Giving up at any point answers false.
QCoro::Task<bool> CrmMeetingActions::complete(QWidget *context, CrmMeeting meeting)
{
    QPointer<QWidget> ctx(context);
    QPointer<CompleteMeetingDialog> dialog = new CompleteMeetingDialog(meeting.id, context);
    const int answer = co_await crm_meetings_ui::showDialog(dialog, context, false);
    // The dialog may have been destroyed along with its parent during the wait, so the pointer is
    // tested before its outcome is read.
    if (answer != QDialog::Accepted || !dialog || !dialog->outcome() || !ctx)
        co_return false;
    const CompleteMeetingResult result = *dialog->outcome();
    const qint64 id = meeting.id;
    // Kept until the completion has gone through: the next opening shows the same notes.
    CompleteMeetingDialog::keepDraft(id, dialog->draft());
    send::SendGuard *guard = meetings_send::actionGuard(ctx, id);
    // Comes after keepDraft, so leaving here, or at a later failure, still keeps the notes for the
    // next opening.
    if (guard->isBusy())
        co_return false;
    const QString word = QStringLiteral("Complete");
    const bool required = !meeting.isOnline();
    QWidget *where = ctx;
    const auto place = co_await captureMeetingLocation(where, word, required);
    if (!place || !ctx)
        co_return false;
    const CrmMeetingPlace sent = *place;
    const QString notes = result.notes;
    send::SendStep step = [id, sent, notes](QString) {
        return meetings_send::outcomeOf(CrmMeetingsService::completeMeeting(id, sent, notes));
    };
    // IN_PROGRESS is not enough here, since that is the status a started meeting has before it is
    // completed.
    const send::CheckStep check = reached(id, {QStringLiteral("COMPLETED")});
    QJsonObject printed = placeJson(sent);
    printed.insert(QStringLiteral("notes"), notes);
    const QByteArray print = actionPrint("complete", id, printed);
    QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!outcome.ok())
        co_return false;
    // Dropped only after a successful send, and outside the widget test, because the draft belongs
    // to the meeting id and not to the widget.
    CompleteMeetingDialog::dropDraft(id);
    if (ctx) {
        crm_meetings_ui::snack(ctx, QStringLiteral("Meeting completed"));
        // Without a summary there is nothing to draft from, and no follow-up is offered.
        if (result.summary)
            openFollowUp(ctx, meeting, *result.summary);
    }
    co_return true;
}

QCoro::Task<bool> CrmMeetingActions::cancel(QWidget *context, CrmMeeting meeting)
{
    QPointer<QWidget> ctx(context);
    const qint64 id = meeting.id;
    QString typed;
    QString failure;
    send::Outcome outcome;
    // A failed send brings the dialog back with the reason typed and why it failed.
    for (;;) {
        // Each pass builds a new dialog, filled from the typed text and failure message that the
        // previous pass left behind.
        QPointer<QDialog> dialog = cancelDialog(typed, failure);
        // The flags are passed along because setParent with a parent alone clears them, which
        // would embed the dialog in the context instead of keeping it a window.
        dialog->setParent(context, dialog->windowFlags());
        const int answer = co_await crm_meetings_ui::showDialog(dialog, context, true);
        QString written;
        if (dialog)
            if (auto *field = dialog->findChild<QPlainTextEdit *>(QStringLiteral("cancelReason")))
                written = field->toPlainText();
        if (answer != QDialog::Accepted || !ctx)
            co_return false;
        // The trimmed text is what is sent and tested, while the untrimmed text goes back into the
        // dialog. Typing " Rain " sends "Rain" but reopens with " Rain "; typing only spaces
        // counts as no reason, so Typed::Nothing is passed.
        const QString reason = written.trimmed();
        send::SendGuard *guard = meetings_send::actionGuard(ctx, id);
        const net::Typed kept = reason.isEmpty() ? net::Typed::Nothing : net::Typed::Kept;
        send::SendStep step = [id, reason, kept](QString) {
            return meetings_send::outcomeOf(CrmMeetingsService::cancelMeeting(id, reason), kept);
        };
        const send::CheckStep check = reached(id, {QStringLiteral("CANCELLED")});
        QJsonObject printed;
        printed.insert(QStringLiteral("reason"), reason);
        const QByteArray print = actionPrint("cancel", id, printed);
        QCoro::Task<send::Outcome> sending = guard->run(print, step, check);
        outcome = co_await std::move(sending);
        if (outcome.ok())
            break;
        // Nothing typed to keep, an outcome still unknown, or another send running.
        const bool again = outcome.kind == send::Outcome::Kind::Refused ||
                           outcome.kind == send::Outcome::Kind::Failed ||
                           outcome.kind == send::Outcome::Kind::NotDone;
        // With the reason "Rain", a Failed outcome reopens the dialog; with no reason the same
        // outcome ends the operation with false.
        if (reason.isEmpty() || !again || !ctx)
            co_return false;
        typed = written;
        failure = outcome.message;
    }
    // The loop is left by break only on success, so this is the successful reply. A missing or
    // non-array "emailed" gives an empty list and the shorter message.
    QStringList emailed;
    for (const QJsonValue &v : outcome.reply.value(QStringLiteral("emailed")).toArray())
        emailed << v.toString();
    if (ctx)
        crm_meetings_ui::snack(ctx, emailed.isEmpty()
                                        ? QStringLiteral("Meeting cancelled")
                                        : QStringLiteral("Meeting cancelled. Cancellation emailed "
                                                         "to ") +
                                              emailed.join(QStringLiteral(", ")));
    co_return true;
}

void CrmMeetingActions::openLink(QWidget *context, const QString &link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return;
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));
    // Strict parsing rejects a malformed address instead of repairing it; that and a failed
    // opening show the same message.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || !link_helper::openWebLink(url))
        crm_meetings_ui::snack(context, QStringLiteral("Could not open the link"));
}

// The clipboard is set before the context is tested, so copying works with a null context and just
// shows no message.
void CrmMeetingActions::copy(QWidget *context, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    if (context)
        crm_meetings_ui::snack(context, QStringLiteral("Link copied"));
}

// For a meeting titled "Demo" with summary "Terms agreed" and reason "send quote", the note reads:
// Meeting "Demo": Terms agreed, then on a new line "Next: ", the channel label and " - send
// quote." Without a reason the full stop follows the label directly.
CrmAiDraft CrmMeetingActions::followUpDraft(const CrmMeeting &meeting, const CrmAiSummary &summary)
{
    CrmAiDraft draft;
    draft.kind = QStringLiteral("followup");
    // This is how the meeting just held took place; the channel suggested for the next contact
    // comes from the summary and appears only in the note.
    draft.channel = meeting.isOnline() ? QStringLiteral("CALL") : QStringLiteral("VISIT");
    QString next = QStringLiteral("Next: ") + followUpChannelLabel(summary.channel);
    if (!summary.reason.isEmpty())
        next += QStringLiteral(" - ") + summary.reason;
    next += QLatin1Char('.');
    draft.note = QStringLiteral("Meeting \"") + meeting.title + QStringLiteral("\": ") +
                 summary.summary + QLatin1Char('\n') + next;
    draft.nextFollowupDate = summary.nextFollowupDate;
    return draft;
}

void CrmMeetingActions::openFollowUp(QWidget *context, CrmMeeting meeting, CrmAiSummary summary)
{
    // The client takes precedence: with client 5 and associate 9 the follow-up goes to client 5.
    // Type and id must be chosen by the same test, or the id would be looked up under the wrong
    // kind of party.
    const bool client = meeting.client.has_value();
    const QString partyType = client ? QStringLiteral("client") : QStringLiteral("associate");
    const qint64 partyId = meeting.client.value_or(meeting.associate.value_or(0));
    // Captures copies because the sheet calls this after openFollowUp has returned. refreshParty
    // takes its arguments by value as well, so its task does not depend on this lambda staying
    // alive.
    FollowUpSavedCallback onSaved = [partyType, partyId] {
        return refreshParty(partyType, partyId);
    };
    // Opened without waiting: the completion is already done.
    meeting_forms::logFollowUp(context, partyType, partyId, meeting.partyName(), onSaved,
                               followUpDraft(meeting, summary));
}
