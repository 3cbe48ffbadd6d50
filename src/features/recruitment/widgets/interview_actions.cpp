/*
 * Builds the interview dialogs (book, edit panel, move or cancel, no-show, scorecard, close) and
 * sends what was entered to HrmsService. A dialog's submit handler checks its fields, copies the
 * values and detaches sendFrom, which goes through the send guard and accepts the dialog on
 * success. The coroutine that opened the dialog waits in run and then reads the server's reply
 * from the Sender's shared answer, so the answer must be stored before the dialog is accepted.
 * Widgets can disappear during any wait, so QPointers are tested again after resuming.
 * runInterviewAction picks a dialog by number and reloads when something changed.
 */
#include "features/recruitment/widgets/interview_actions.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/utils/date_utils.h"
#include "core/utils/link_helper.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/recruitment/models/recruit.h"
#include "features/recruitment/widgets/recruit_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QUrl>
#include <QVBoxLayout>
#include <memory>

namespace interview_actions {

namespace {

using recruit_widgets::label;
using recruitment_ui::intOf;
using recruitment_ui::str;

using Call = std::function<QCoro::Task<QJsonObject>()>;

// Presses of the dialog's primary button go through the dialog's send guard: one request at a
// time, a time-out told as not confirmed and settled by reading the interview again. Success
// closes the dialog with the answer; a failure shows the server's message and keeps the dialog
// (and what was typed). A reported clash asks first and, when accepted, is sent again with
// allowClash.
struct Sender
{
    // Weak because a Sender is copied into submit handlers and coroutine frames that can still
    // exist after the dialog is destroyed. Test it after each co_await before using it.
    QPointer<WfFormDialog> dialog;
    QPointer<send::SendGuard> guard;
    // Shared by all copies of this Sender: sendFrom writes the reply through its own copy, and the
    // coroutine that opened the dialog reads it through another, even once the dialog is gone. It
    // stays an empty object until a send succeeds.
    std::shared_ptr<QJsonObject> answer = std::make_shared<QJsonObject>();
};

// Ties a new guard to the dialog and its submit button. what and done are the words handed to the
// guard for its messages, such as "the interview" and "booked". Call it once per dialog, before
// setSubmit, because the submit handler captures the result.
Sender sender(WfFormDialog *dialog, const QString &what, const QString &done)
{
    Sender s;
    s.dialog = dialog;
    s.guard = new send::SendGuard(dialog, {what, done});
    s.guard->addControl(dialog->submitButton());
    // Errors are shown by sendFrom: a clash asks instead.
    s.guard->setShowsErrors(false);
    // The notifier holds its own weak pointer, so a message that arrives after the dialog is
    // destroyed is dropped instead of being shown on a dead widget.
    s.guard->setNotifier([d = QPointer<WfFormDialog>(dialog)](const QString &text, send::SendGuard::Tone tone) {
        if (d)
            workforce_ui::wfSnack(d, text, send::toldAsFailure(tone));
    });
    return s;
}

// One attempt; a clash is a refusal whose reply carries "clash".
QCoro::Task<send::Outcome> attempt(Call call)
{
    // Only InterviewClash is turned into an outcome here. Any other exception leaves through the
    // task to the code awaiting it, so a new kind of error that should ask the user something
    // needs its own catch.
    QString clashText;
    try {
        // call is a by-value parameter and so lives in this coroutine's frame, which keeps the
        // captured request values alive while the request is running.
        QCoro::Task<QJsonObject> t = call();
        const QJsonObject result = co_await std::move(t);
        co_return send::Outcome::done(result);
    } catch (const InterviewClash &c) {
        clashText = c.message().isEmpty() ? QStringLiteral("That time clashes with another booking.") : c.message();
    }
    send::Outcome refused = send::Outcome::fromStatus(409, clashText);
    // This flag is how sendFrom tells a clash from an ordinary refusal. Without it the message
    // would just be shown and the "Book anyway" question would not appear.
    refused.reply = QJsonObject{{QStringLiteral("clash"), true}};
    co_return refused;
}

// The interview as the server now holds it, when it matches.
using Matches = std::function<bool(const QJsonObject &interview)>;

// Reads the interviews again and returns the first one that matches accepts, so the predicate has
// to be narrow enough to name one interview or one booking. matches is taken by value because it
// is used after the wait for the list. A failed fetch is not caught here and does not count as
// "not found".
QCoro::Task<send::CheckResult> findInterview(std::optional<qint64> candidateId, Matches matches)
{
    auto t = HrmsService::fetchInterviews(candidateId);
    const QJsonArray list = co_await std::move(t);
    for (const QJsonValue &v : list)
        if (matches(v.toObject()))
            co_return send::CheckResult::found(v.toObject());
    co_return send::CheckResult::notFound();
}

// Turns a candidate id of zero or below into none, so a made-up id is not passed to
// fetchInterviews as a filter.
std::optional<qint64> candidateOf(const QJsonObject &interview)
{
    const qint64 id = intOf(interview.value(QStringLiteral("candidate")));
    return id > 0 ? std::optional<qint64>(id) : std::nullopt;
}

// A check that the interview now reads status (and, when given, that time).
send::CheckStep statusCheck(const QJsonObject &interview, const QString &status, const QString &at = {})
{
    // The ids are taken out now and captured by value, so the check can run later without
    // depending on the caller's interview object.
    const qint64 id = intOf(interview.value(QStringLiteral("id")));
    const std::optional<qint64> candidate = candidateOf(interview);
    return [id, candidate, status, at]() {
        return findInterview(candidate, [id, status, at](const QJsonObject &i) {
            if (intOf(i.value(QStringLiteral("id"))) != id || str(i, "status") != status)
                return false;
            // With no time given, the status alone settles it. Times are compared as parsed
            // moments rather than as text, because the server may write the same moment
            // differently from the string that was sent.
            return at.isEmpty() || date_utils::parseMoment(str(i, "scheduled_at")) ==
                                       date_utils::parseMoment(at);
        });
    };
}

// Makes at most two passes: the first with allowClash false, the second with it true after the
// user agreed. make builds a fresh request for each pass from the flag and the guard's key. print
// must hold the values that tell one request from another, since the fingerprint is taken from it.
// Everything is passed by value because submit handlers detach this coroutine and return while it
// is still running.
QCoro::Task<> sendFrom(Sender s, std::function<Call(bool allowClash, QString key)> make, QJsonObject print,
                       send::CheckStep check = {})
{
    // A press while a request is running is dropped silently; it is not queued.
    if (!s.dialog || !s.guard || s.guard->isBusy())
        co_return;
    bool allowClash = false;
    for (int pass = 0; pass < 2; ++pass) {
        // Starts from a copy, so the flag added for the second pass does not alter print. The
        // accepted clash then has a different fingerprint from the request that was refused.
        QJsonObject printed = print;
        if (allowClash)
            printed.insert(QStringLiteral("allow_clash"), true);
        // Captures by value, so the step does not refer to this loop's variables and can build the
        // request again from its own copies.
        send::SendStep step = [make, allowClash](QString key) { return attempt(make(allowClash, key)); };
        QCoro::Task<send::Outcome> sending = s.guard->run(send::fingerprint(printed), step, check);
        const send::Outcome outcome = co_await std::move(sending);
        // The dialog may have been closed and destroyed while the request ran. From here on both
        // pointers are needed again, so the coroutine ends without a message.
        if (!s.dialog || !s.guard)
            co_return;
        if (outcome.ok()) {
            *s.answer = outcome.reply;
            // Accepting ends the wait in run, and its caller then reads the answer, so this has to
            // come after the reply is stored.
            s.dialog->accept();
            co_return;
        }
        const bool clash = outcome.kind == send::Outcome::Kind::Refused &&
                           outcome.reply.value(QStringLiteral("clash")) == QJsonValue(true);
        // Asks only on the first pass. If the second pass, already sent with allowClash, is
        // refused as a clash again, it falls through and the message is shown as an error instead
        // of asking forever.
        if (clash && !allowClash) {
            workforce_ui::ConfirmOptions o;
            o.title = QStringLiteral("Book it anyway?");
            o.message = outcome.message;
            o.confirmLabel = QStringLiteral("Book anyway");
            o.icon = QStringLiteral("event_busy");
            o.tint = QColor(0xFFB45309);
            auto ask = workforce_ui::wfConfirm(s.dialog, o);
            const bool yes = co_await std::move(ask);
            // Declining leaves the form open with its contents, so the user can choose another
            // time and submit again.
            if (!s.dialog || !yes)
                co_return;
            allowClash = true;
            continue;
        }
        // A time-out was told by the guard; a refusal or failure is shown here.
        if (outcome.kind == send::Outcome::Kind::Refused || outcome.kind == send::Outcome::Kind::Failed)
            workforce_ui::wfSnack(s.dialog, outcome.message, true);
        co_return;
    }
}

// Waits until the dialog is closed and gives true only for Accepted, which sendFrom sets after a
// successful send. The dialog is used up by this call: it is scheduled for deletion here, so
// callers must not touch its fields afterwards. What they still need has to be in shared state
// such as Sender::answer.
QCoro::Task<bool> run(QWidget *context, WfFormDialog *dialog)
{
    QPointer<WfFormDialog> d(dialog);
    auto shown = workforce_ui::wfShowDialog(dialog, context);
    const int result = co_await std::move(shown);
    // The weak pointer covers a dialog destroyed along with its parent during the wait.
    // deleteLater leaves the deletion to the event loop, so the dialog is not destroyed in the
    // middle of its own signal handling.
    if (d)
        d->deleteLater();
    co_return result == QDialog::Accepted;
}

// Adding the items to the layout makes them children of the returned widget, which then owns them.
// The widget itself has no parent yet, so the caller must place it in a dialog. Null items are
// skipped.
QWidget *column(const QList<QWidget *> &items)
{
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    for (QWidget *item : items)
        if (item)
            col->addWidget(item);
    return w;
}

// The height is fixed from the number of lines: 2 lines give 24 * 2 + 14 = 62 pixels and 3 lines
// give 86. Longer text scrolls inside the field.
QPlainTextEdit *noteField(const QString &name, const QString &hint, int lines)
{
    auto *e = new QPlainTextEdit;
    e->setObjectName(name);
    e->setPlaceholderText(hint);
    e->setFixedHeight(24 * lines + 14);
    return e;
}

// The hidden error under a meeting link field.
QLabel *meetingLinkError(const QString &name)
{
    auto *error = label(QStringLiteral("A meeting link starts with http:// or https://"), 11, 400,
                        QColor(0xFFDC2626));
    error->setObjectName(name);
    error->hide();
    return error;
}

// The link typed (trimmed) when it is empty or a meeting link; otherwise error shows and none.
std::optional<QString> typedMeetingLink(const QLineEdit *link, QWidget *error)
{
    // An empty field is valid and comes back as an empty string, which differs from none. Callers
    // must test the optional itself, not whether the text is empty, or leaving the link out would
    // block the form.
    const QString url = link->text().trimmed();
    const bool bad = !url.isEmpty() && !isMeetingLink(url);
    // Set on each attempt, so an error from an earlier press disappears once the link is
    // corrected.
    error->setVisible(bad);
    if (bad)
        return std::nullopt;
    return url;
}

// The form dialog named name: items in a column under title and icon, its primary button submit.
WfFormDialog *formDialog(QWidget *context, const QString &name, const QString &title, const QString &icon,
                         const QList<QWidget *> &items, const QString &submit)
{
    WfFormDialog::Options o;
    o.title = title;
    o.icon = icon;
    o.content = column(items);
    o.submitLabel = submit;
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(name);
    return dialog;
}

// Runs the dialog; once it has sent, tells done with the mail note of the server's answer.
QCoro::Task<bool> runTelling(QWidget *context, WfFormDialog *dialog, Sender s, QString done)
{
    // The message goes on the context widget, not the dialog, because the dialog has closed by
    // then. The context may have been destroyed too, in which case the result is still returned
    // but nothing is shown.
    QPointer<QWidget> ctx(context);
    auto t = run(context, dialog);
    const bool sent = co_await std::move(t);
    if (sent && ctx)
        workforce_ui::wfSnack(ctx, done + recruitment_ui::interviewMailNote(*s.answer));
    co_return sent;
}

// The interview's mode, round and length fields, named name (the length field unnamed when empty).
QComboBox *interviewModeBox(const QString &name)
{
    // The item data holds the code that is sent and stored, while the text is only for display.
    // Editing finds the current mode with findData, so the codes must stay equal to those in the
    // interview.
    auto *mode = new QComboBox;
    mode->setObjectName(name);
    mode->addItem(QStringLiteral("Online"), QStringLiteral("ONLINE"));
    mode->addItem(QStringLiteral("In person"), QStringLiteral("IN_PERSON"));
    mode->addItem(QStringLiteral("Phone"), QStringLiteral("PHONE"));
    return mode;
}

QComboBox *interviewRoundBox(const QString &name)
{
    auto *round = new QComboBox;
    round->setObjectName(name);
    // The same code goes into the item data and through Recruit::roundName for the visible text,
    // so wording can change without affecting what is sent. The first entry, HR, is what a new
    // booking starts with.
    for (const char *r : {"HR", "TECHNICAL", "MANAGERIAL", "FINAL"})
        round->addItem(Recruit::roundName(QString::fromLatin1(r)), QString::fromLatin1(r));
    return round;
}

QSpinBox *interviewLengthBox(const QString &name, int minutes)
{
    auto *length = new QSpinBox;
    if (!name.isEmpty())
        length->setObjectName(name);
    // The range must be set before the value: a spin box starts with a maximum of 99, so 120
    // minutes would otherwise be cut to 99. With this range a value of 600 becomes 480 and 5
    // becomes 15. The step of 15 applies to the arrows; a typed 50 is accepted.
    length->setRange(15, 480);
    length->setSingleStep(15);
    length->setSuffix(QStringLiteral(" min"));
    length->setValue(minutes);
    return length;
}

// A change of the interview's status whose optional note goes as its feedback, through the
// dialog of o (named name): the server's answer once sent, none when the dialog was left.
QCoro::Task<std::optional<QJsonObject>>
sendStatusWithNote(QWidget *context, WfFormDialog::Options o, QString name, QJsonObject interview,
                   QString status, QString done, QPlainTextEdit *note, bool focusNote)
{
    // note has to be one of the widgets inside o.content, because the submit handler reads it
    // through a plain pointer for as long as the dialog is open.
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(name);
    const Sender s = sender(dialog, QStringLiteral("the interview"), done);
    const qint64 id = intOf(interview.value(QStringLiteral("id")));
    // Looks at the status alone, so after an unconfirmed send an interview that already reads the
    // new status is taken as changed, whatever its feedback says.
    const send::CheckStep check = statusCheck(interview, status);
    // The note is read at the moment of the press, so a retry after a failure sends the text as it
    // stands then. The handler captures plain copies and pointers, and the Sender keeps the shared
    // answer alive.
    dialog->setSubmit(o.submitLabel, [s, id, note, check, status] {
        const QString text = note->toPlainText().trimmed();
        const QJsonObject print{{QStringLiteral("status"), status},
                                {QStringLiteral("feedback"), text}};
        // The handler is an ordinary function and cannot wait, so the send is detached and reports
        // back by accepting the dialog. The clash flag and the key are ignored: a status change
        // always goes out with allowClash false.
        detach(sendFrom(
            s,
            [id, text, status](bool, QString) -> Call {
                return [id, text, status]() {
                    return HrmsService::updateInterview(id, status, false, {}, text);
                };
            },
            print, check));
    });
    if (focusNote)
        note->setFocus();
    auto t = run(context, dialog);
    const bool sent = co_await std::move(t);
    if (!sent)
        co_return std::nullopt;
    // Still valid although run has scheduled the dialog for deletion, because the answer is held
    // by a shared pointer and not by the dialog.
    co_return *s.answer;
}

} // namespace

// A panel member counts as having filed only when has_scorecard is exactly true. A missing or null
// value therefore leaves the name in the list.
QStringList stillToFile(const QJsonObject &interview)
{
    QStringList names;
    for (const QJsonObject &m : Recruit::panelOf(interview))
        if (m.value(QStringLiteral("has_scorecard")) != QJsonValue(true))
            names << str(m, "name");
    return names;
}

QString closeNote(const QStringList &names)
{
    if (names.isEmpty())
        return QStringLiteral("Nobody is on the panel, so there are no scorecards to wait for.");
    return QStringLiteral("Still to file: ") + names.join(QStringLiteral(", ")) +
           QStringLiteral(". They can file after it is closed.");
}

// Empty parts are left out before joining, so no stray bullet appears. An interview with a round
// but no name and no time gives just the round's text.
QString noShowLine(const QJsonObject &interview)
{
    QStringList parts;
    const QString name = str(interview, "candidate_name").trimmed();
    if (!name.isEmpty())
        parts << name + QStringLiteral(" didn't turn up");
    const QString round = Recruit::roundOf(interview);
    if (!round.isEmpty())
        parts << round;
    const QString when = date_utils::formatIst(interview.value(QStringLiteral("scheduled_at")));
    if (!when.isEmpty())
        parts << when;
    return parts.join(QStringLiteral(" • "));
}

// Trims for itself, so callers may pass raw field text. Whether an empty text is acceptable is
// decided by the caller, as typedMeetingLink does before asking here.
bool isMeetingLink(const QString &text)
{
    return link_helper::isWebLink(QUrl(text.trimmed()));
}

// Sets the interview to COMPLETED with the optional note as feedback. True means the server
// accepted the change; leaving the dialog gives false, which tells runInterviewAction not to
// reload.
QCoro::Task<bool> closeInterview(QWidget *context, QJsonObject interview)
{
    QPointer<QWidget> ctx(context);
    // Taken from the interview as it was passed in, so the names show who had filed when the page
    // last loaded it, not at the moment of pressing the button.
    const QStringList names = stillToFile(interview);
    auto *note = noteField(QStringLiteral("closeNote"), QStringLiteral("Why it is being closed now"), 3);
    auto *content = column({new WfNote(closeNote(names), names.isEmpty() ? WfTone::Info : WfTone::Warn),
                            label(QStringLiteral("Note (optional)"), 12, 600), note});
    WfFormDialog::Options o;
    o.title = QStringLiteral("Close this interview");
    o.icon = QStringLiteral("task_alt");
    o.content = content;
    o.submitLabel = QStringLiteral("Close interview");
    o.tint = QColor(0xFF0E9F6E);
    auto t = sendStatusWithNote(context, o, QStringLiteral("closeInterviewDialog"), interview,
                                QStringLiteral("COMPLETED"), QStringLiteral("closed"), note, false);
    const std::optional<QJsonObject> answer = co_await std::move(t);
    if (answer && ctx)
        workforce_ui::wfSnack(ctx, QStringLiteral("Interview closed"));
    co_return answer.has_value();
}

// Sets the status to NO_SHOW through the same path as closing, but puts the cursor in the note at
// once and adds the mail note from the server's answer to the final message.
QCoro::Task<bool> markInterviewNoShow(QWidget *context, QJsonObject interview)
{
    QPointer<QWidget> ctx(context);
    auto *note = noteField(QStringLiteral("noShowNote"), QStringLiteral("e.g. Called twice, phone switched off"), 2);
    auto *content = column({label(noShowLine(interview), 12, 400, QColor(0xFF64748B), true),
                            label(QStringLiteral("Note (optional)"), 12, 600), note,
                            new WfNote(QStringLiteral("The panel is emailed that there is nothing to score. "
                                                      "The candidate isn't emailed. It doesn't count as a "
                                                      "round -- the next one booked takes its number."),
                                       WfTone::Info)});
    WfFormDialog::Options o;
    o.title = QStringLiteral("Mark as a no-show");
    o.icon = QStringLiteral("no_accounts");
    o.content = content;
    o.submitLabel = QStringLiteral("Mark no-show");
    o.tint = QColor(0xFFBE185D);
    auto t = sendStatusWithNote(context, o, QStringLiteral("noShowDialog"), interview,
                                QStringLiteral("NO_SHOW"), QStringLiteral("marked as a no-show"),
                                note, true);
    const std::optional<QJsonObject> answer = co_await std::move(t);
    if (answer && ctx)
        workforce_ui::wfSnack(ctx, QStringLiteral("Marked as a no-show") +
                                       recruitment_ui::interviewMailNote(*answer));
    co_return answer.has_value();
}

// Fills in a new scorecard or revises one's own. All four scores and a recommendation are
// required, while strengths and concerns may stay empty. The fields start from my_scorecard when
// the interview has one.
QCoro::Task<bool> fileInterviewScorecard(QWidget *context, QJsonObject interview)
{
    QPointer<QWidget> ctx(context);
    const QJsonObject mine = interview.value(QStringLiteral("my_scorecard")).toObject();
    // Tests for an object instead of mere presence, so a null my_scorecard counts as not yet
    // filed. In that case mine is an empty object and the text fields start blank.
    const bool revising = interview.value(QStringLiteral("my_scorecard")).isObject();
    // The keys serve as object names, as the fields read from my_scorecard and as the names sent.
    // scores is filled in this order, and the submit handler pairs the two lists by index, so they
    // must stay in step.
    const QList<QPair<QString, QString>> criteria{{"communication", "Communication"},
                                                  {"role_skill", "Role / technical skill"},
                                                  {"problem_solving", "Problem solving"},
                                                  {"culture_fit", "Culture fit"}};
    QList<QWidget *> items;
    QList<QComboBox *> scores;
    for (const auto &[key, name] : criteria) {
        items << label(name, 12, 600);
        auto *box = new QComboBox;
        box->setObjectName(QStringLiteral("score_") + key);
        box->addItem(QStringLiteral("Score 1 to 5"), 0);
        for (int i = 1; i <= 5; ++i)
            box->addItem(QString::number(i), i);
        // Index and score are the same number because the prompt occupies index 0: a stored 3
        // selects index 3, whose data is 3. Clamping keeps odd values inside the list, so 9
        // selects 5 and a negative value selects the prompt.
        box->setCurrentIndex(std::clamp(int(intOf(mine.value(key))), 0, 5));
        scores << box;
        items << box;
    }
    auto *recommendation = new QComboBox;
    recommendation->setObjectName(QStringLiteral("recommendation"));
    recommendation->addItem(QStringLiteral("Pick a recommendation"), QString());
    for (const auto &[code, name] : QList<QPair<QString, QString>>{{"STRONG_HIRE", "Strong hire"},
                                                                   {"HIRE", "Hire"},
                                                                   {"NO_HIRE", "No hire"},
                                                                   {"STRONG_NO_HIRE", "Strong no hire"}})
        recommendation->addItem(name, code);
    const int at = recommendation->findData(str(mine, "recommendation"));
    // An unknown or absent recommendation is not found and gives -1, which would leave the box
    // blank; the prompt is selected instead, and submitting then asks for a choice.
    recommendation->setCurrentIndex(at < 0 ? 0 : at);
    auto *strengths = noteField(QStringLiteral("strengths"), QString(), 2);
    strengths->setPlainText(str(mine, "strengths"));
    auto *concerns = noteField(QStringLiteral("concerns"), QString(), 2);
    concerns->setPlainText(str(mine, "concerns"));
    items << label(QStringLiteral("Recommendation"), 12, 600) << recommendation
          << label(QStringLiteral("Strengths"), 12, 600) << strengths
          << label(QStringLiteral("Concerns"), 12, 600) << concerns;
    WfFormDialog::Options o;
    o.title = revising ? QStringLiteral("Your scorecard") : QStringLiteral("Fill your scorecard");
    o.icon = QStringLiteral("rate_review");
    o.content = column(items);
    o.submitLabel = QStringLiteral("Save");
    o.tint = QColor(0xFFB45309);
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("scorecardDialog"));
    const Sender s = sender(dialog, QStringLiteral("the scorecard"), QStringLiteral("saved"));
    const qint64 id = intOf(interview.value(QStringLiteral("id")));
    const std::optional<qint64> candidate = candidateOf(interview);
    dialog->setSubmit(o.submitLabel, [s, id, candidate, scores, criteria, recommendation, strengths, concerns] {
        QJsonObject values;
        for (int i = 0; i < scores.size(); ++i) {
            const int v = scores.at(i)->currentData().toInt();
            // The prompt carries 0, so an unscored criterion stops here. Nothing has been sent yet
            // and the dialog stays open with the other entries intact.
            if (v < 1) {
                workforce_ui::wfSnack(s.dialog, QStringLiteral("Score all four and pick a recommendation"), true);
                return;
            }
            values.insert(criteria.at(i).first, v);
        }
        const QString rec = recommendation->currentData().toString();
        if (rec.isEmpty()) {
            workforce_ui::wfSnack(s.dialog, QStringLiteral("Score all four and pick a recommendation"), true);
            return;
        }
        const QString st = strengths->toPlainText().trimmed();
        const QString co = concerns->toPlainText().trimmed();
        // Scores go in as numbers and the rest as strings. The check below relies on that
        // difference to decide how to compare each field, so a new entry needs one of those two
        // types.
        QJsonObject print = values;
        print.insert(QStringLiteral("recommendation"), rec);
        print.insert(QStringLiteral("strengths"), st);
        print.insert(QStringLiteral("concerns"), co);
        // Found when the interview holds one's scorecard as sent.
        send::CheckStep check = [id, candidate, print]() {
            return findInterview(candidate, [id, print](const QJsonObject &i) {
                if (intOf(i.value(QStringLiteral("id"))) != id)
                    return false;
                const QJsonObject mine = i.value(QStringLiteral("my_scorecard")).toObject();
                // Goes through everything that was sent, so a scorecard from before the revision
                // does not pass as the new one when any field differs. For example, a stored
                // role_skill of 3 against a sent 4 gives false.
                for (auto it = print.begin(); it != print.end(); ++it)
                    if (it.value().isDouble() ? intOf(mine.value(it.key())) != it.value().toInteger()
                                              : str(mine, it.key().toUtf8().constData()) != it.value().toString())
                        return false;
                // An interview without a scorecard of one's own must not count as saved, even if
                // blank fields were to compare as equal.
                return !mine.isEmpty();
            });
        };
        detach(sendFrom(s, [id, values, rec, st, co](bool, QString) -> Call {
            return [=]() { return HrmsService::submitInterviewScorecard(id, values, rec, st, co); };
        }, print, check));
    });
    auto t = run(context, dialog);
    const bool done = co_await std::move(t);
    if (done && ctx)
        workforce_ui::wfSnack(ctx, s.answer->value(QStringLiteral("completed")) == QJsonValue(true)
                                       ? QStringLiteral("Scorecard saved · that was the last one, so the interview is completed")
                                       : QStringLiteral("Scorecard saved"));
    co_return done;
}

// One dialog for two outcomes: cancelling sends CANCELLED with the reason, moving sends SCHEDULED
// with the reason and the new time. The reason is required for both.
QCoro::Task<bool> cancelOrRescheduleInterview(QWidget *context, QJsonObject interview)
{
    QPointer<QWidget> ctx(context);
    auto *cancel = new QRadioButton(QStringLiteral("Cancel the interview"));
    cancel->setObjectName(QStringLiteral("choiceCancel"));
    // The doubled ampersand shows as a single one; a lone ampersand would be taken as a keyboard
    // shortcut marker.
    auto *move = new QRadioButton(QStringLiteral("Move to another date && time"));
    move->setObjectName(QStringLiteral("choiceMove"));
    cancel->setChecked(true);
    // Makes the two choices exclusive. The group is a child of the first button, so it is
    // destroyed together with it.
    auto *group = new QButtonGroup(cancel);
    group->addButton(cancel);
    group->addButton(move);
    auto *reason = noteField(QStringLiteral("cancelReason"), QString(), 2);
    auto *reasonError = label(QStringLiteral("A reason is required"), 11, 400, QColor(0xFFDC2626));
    reasonError->hide();
    // The new time is picked in India time.
    auto *when = date_utils::istDateTimeEdit(date_utils::nowIst().addDays(1));
    when->setObjectName(QStringLiteral("newTime"));
    when->setDisplayFormat(QStringLiteral("d MMM yyyy, hh:mm AP 'IST'"));
    when->setCalendarPopup(true);
    // Matches the initial choice, which is to cancel. The connection below reacts only to later
    // changes of the move button, so the starting state has to be set by hand.
    when->setEnabled(false);
    QObject::connect(move, &QRadioButton::toggled, when, &QWidget::setEnabled);
    WfFormDialog::Options o;
    o.title = QStringLiteral("Move or cancel");
    o.icon = QStringLiteral("event_busy");
    o.content = column({cancel, move, label(QStringLiteral("Reason"), 12, 600), reason, reasonError, when});
    o.submitLabel = QStringLiteral("Confirm");
    o.tint = QColor(0xFFDC2626);
    auto *dialog = new WfFormDialog(o, context);
    dialog->setObjectName(QStringLiteral("cancelInterviewDialog"));
    const Sender s = sender(dialog, QStringLiteral("the change"), QStringLiteral("saved"));
    // Shared because the submit handler decides the wording while this coroutine shows it after
    // the dialog has closed. It depends on the choice made at the press, so it cannot be fixed
    // beforehand.
    auto outcome = std::make_shared<QString>();
    const qint64 id = intOf(interview.value(QStringLiteral("id")));
    dialog->setSubmit(o.submitLabel, [s, id, interview, move, reason, reasonError, when, outcome] {
        const QString why = reason->toPlainText().trimmed();
        reasonError->setVisible(why.isEmpty());
        if (why.isEmpty())
            return;
        if (!move->isChecked()) {
            *outcome = QStringLiteral("Interview cancelled");
            const QJsonObject print{{QStringLiteral("status"), QStringLiteral("CANCELLED")}, {QStringLiteral("reason"), why}};
            // The clash flag is ignored here, because giving up a time cannot need permission to
            // double-book. The check needs no time either: reading CANCELLED is enough.
            detach(sendFrom(s, [id, why](bool, QString) -> Call {
                return [=]() { return HrmsService::updateInterview(id, QStringLiteral("CANCELLED"), false, why); };
            }, print, statusCheck(interview, QStringLiteral("CANCELLED"))));
            return;
        }
        const QDateTime at = date_utils::istEditValue(when);
        // The same string goes into the fingerprint, the request and the check, so all three speak
        // of one moment even if the field is changed while the request runs.
        const QString sent = at.toString(Qt::ISODate);
        *outcome = QStringLiteral("Interview moved to ") + date_utils::formatIst(at);
        const QJsonObject print{{QStringLiteral("status"), QStringLiteral("SCHEDULED")},
                                {QStringLiteral("reason"), why}, {QStringLiteral("scheduled_at"), sent}};
        // Moving passes allowClash on, so accepting "Book anyway" has an effect. The check
        // includes the time because the interview may have been SCHEDULED before; the status alone
        // would then match one that was never moved.
        detach(sendFrom(s, [id, why, sent](bool allowClash, QString) -> Call {
            return [=]() {
                return HrmsService::updateInterview(id, QStringLiteral("SCHEDULED"), allowClash, why, {}, sent);
            };
        }, print, statusCheck(interview, QStringLiteral("SCHEDULED"), sent)));
    });
    auto t = run(context, dialog);
    const bool done = co_await std::move(t);
    if (done && ctx)
        workforce_ui::wfSnack(ctx, *outcome + recruitment_ui::interviewMailNote(*s.answer));
    co_return done;
}

// Edits panel, lead, mode, link, venue, round and length in one request. It leaves the time alone;
// that is changed through cancelOrRescheduleInterview.
QCoro::Task<bool> editInterviewPanel(QWidget *context, QJsonObject interview, QJsonArray employees)
{
    QSet<qint64> onPanel;
    std::optional<qint64> lead;
    for (const QJsonObject &m : Recruit::panelOf(interview)) {
        // Prefers the employee field and falls back to the entry's own id. The result must be an
        // employee id, since it is compared with the ids in employees to tick the boxes.
        const qint64 eid = intOf(m.value(QStringLiteral("employee")), intOf(m.value(QStringLiteral("id"))));
        onPanel.insert(eid);
        if (m.value(QStringLiteral("is_lead")) == QJsonValue(true))
            lead = eid;
    }
    QList<QWidget *> items{label(QStringLiteral("Panel"), 12, 600)};
    QList<QPair<qint64, QCheckBox *>> boxes;
    if (employees.isEmpty())
        items << label(QStringLiteral("Employee list unavailable"), 12, 400, QColor(0xFF94A3B8));
    for (const QJsonValue &v : employees) {
        const QJsonObject e = v.toObject();
        const qint64 eid = intOf(e.value(QStringLiteral("id")));
        auto *box = new QCheckBox(person_name::personLabel(e));
        box->setChecked(onPanel.contains(eid));
        boxes << qMakePair(eid, box);
        items << box;
    }
    auto *leadPick = new SearchableDropdown;
    leadPick->setObjectName(QStringLiteral("panelLead"));
    leadPick->setLabel(QStringLiteral("Lead"));
    // Id 0 stands for "No lead". It is selected when no panel member is marked as lead, and it is
    // turned back into none before sending.
    QList<DropdownItem> leads{{qint64(0), QStringLiteral("No lead"), {}, {}}};
    for (const QJsonValue &v : employees)
        leads << DropdownItem{intOf(v.toObject().value(QStringLiteral("id"))),
                              person_name::personLabel(v.toObject()), {}, {}};
    leadPick->setItems(leads);
    leadPick->setValue(QVariant(lead.value_or(0)));
    QComboBox *mode = interviewModeBox(QStringLiteral("panelMode"));
    // findData gives -1 for a mode not in the list, and max turns that into 0, so the form then
    // starts on Online instead of blank. The round below is handled the same way and falls back to
    // HR.
    mode->setCurrentIndex(std::max(0, mode->findData(str(interview, "mode"))));
    auto *link = new QLineEdit(str(interview, "meeting_link"));
    link->setObjectName(QStringLiteral("panelLink"));
    QLabel *linkError = meetingLinkError(QStringLiteral("panelLinkError"));
    auto *venue = new QLineEdit(str(interview, "venue"));
    venue->setObjectName(QStringLiteral("panelVenue"));
    QComboBox *round = interviewRoundBox(QStringLiteral("panelRound"));
    round->setCurrentIndex(std::max(0, round->findData(str(interview, "round_type"))));
    // A missing length is passed as 60 minutes; a stored 90 stays 90. The box then applies its own
    // limits.
    QSpinBox *length =
        interviewLengthBox(QStringLiteral("panelLength"), int(intOf(interview.value(QStringLiteral("duration_minutes")), 60)));
    items << label(QStringLiteral("Lead"), 12, 600) << leadPick << label(QStringLiteral("Mode"), 12, 600) << mode
          << label(QStringLiteral("Meeting link"), 12, 600) << link << linkError
          << label(QStringLiteral("Venue"), 12, 600) << venue << label(QStringLiteral("Round"), 12, 600) << round
          << label(QStringLiteral("Length"), 12, 600) << length;
    const QString save = QStringLiteral("Save");
    WfFormDialog *dialog = formDialog(context, QStringLiteral("interviewPanelDialog"),
                                      QStringLiteral("Interview details"), QStringLiteral("groups"), items, save);
    const Sender s = sender(dialog, QStringLiteral("the interview"), QStringLiteral("updated"));
    const qint64 id = intOf(interview.value(QStringLiteral("id")));
    const std::optional<qint64> candidate = candidateOf(interview);
    // Copies the widget pointers, the list of boxes and the Sender into the handler, which
    // outlives the code that sets it. The pointers are good while the dialog is open, which is
    // when the handler can run.
    dialog->setSubmit(save, [=] {
        const std::optional<QString> typed = typedMeetingLink(link, linkError);
        if (!typed)
            return;
        const QString url = *typed;
        QJsonArray panel;
        for (const auto &[eid, box] : boxes)
            if (box->isChecked())
                panel.append(eid);
        // An id above zero is a real choice; the "No lead" entry gives none in the request and 0
        // in the fingerprint.
        const QVariant lv = leadPick->currentValue();
        const std::optional<qint64> leadId = lv.toLongLong() > 0 ? std::optional<qint64>(lv.toLongLong()) : std::nullopt;
        const QString m = mode->currentData().toString();
        const QString ven = venue->text().trimmed();
        const QString r = round->currentData().toString();
        const int minutes = length->value();
        const QJsonObject print{{QStringLiteral("panel"), panel}, {QStringLiteral("lead"), QJsonValue(leadId.value_or(0))},
                                {QStringLiteral("mode"), m}, {QStringLiteral("meeting_link"), url},
                                {QStringLiteral("venue"), ven}, {QStringLiteral("round_type"), r},
                                {QStringLiteral("duration_minutes"), minutes}};
        // Found when the interview reads these details.
        send::CheckStep check = [id, candidate, m, url, ven, r, minutes]() {
            return findInterview(candidate, [=](const QJsonObject &i) {
                return intOf(i.value(QStringLiteral("id"))) == id && str(i, "mode") == m &&
                       str(i, "meeting_link") == url && str(i, "venue") == ven && str(i, "round_type") == r &&
                       intOf(i.value(QStringLiteral("duration_minutes"))) == minutes;
            });
        };
        // The inner lambda copies the collected values, so the request does not depend on the
        // widgets and can be built again with allowClash set when the user accepts a clash.
        detach(sendFrom(s, [=](bool allowClash, QString) -> Call {
            return [=]() {
                return HrmsService::setInterviewPanel(id, panel, leadId, m, url, ven, r, minutes, allowClash);
            };
        }, print, check));
    });
    co_return co_await runTelling(context, dialog, s, QStringLiteral("Interview updated"));
}

// Creates a new interview for the candidate. Unlike the edit dialog it has no field for the lead,
// who is derived from the ticked boxes.
QCoro::Task<bool> bookInterview(QWidget *context, qint64 candidateId, QJsonArray employees)
{
    const QTimeZone ist(date_utils::kIstOffsetSeconds);
    // Starts at 11:00 tomorrow in India time, whatever time zone the computer is set to. The date
    // is taken from todayIst, so it also holds when the local date is a different one.
    auto *when = date_utils::istDateTimeEdit(
        QDateTime(date_utils::todayIst().addDays(1), QTime(11, 0), ist));
    when->setObjectName(QStringLiteral("bookTime"));
    when->setDisplayFormat(QStringLiteral("d MMM yyyy, hh:mm AP 'IST'"));
    when->setCalendarPopup(true);
    QComboBox *round = interviewRoundBox(QStringLiteral("bookRound"));
    QComboBox *mode = interviewModeBox(QStringLiteral("bookMode"));
    auto *link = new QLineEdit;
    link->setObjectName(QStringLiteral("bookLink"));
    QLabel *linkError = meetingLinkError({});
    auto *venue = new QLineEdit;
    venue->setObjectName(QStringLiteral("bookVenue"));
    QSpinBox *length = interviewLengthBox({}, 45);
    QList<QWidget *> items{label(QStringLiteral("When"), 12, 600), when, label(QStringLiteral("Round"), 12, 600), round,
                           label(QStringLiteral("Mode"), 12, 600), mode, label(QStringLiteral("Meeting link"), 12, 600),
                           link, linkError, label(QStringLiteral("Venue"), 12, 600), venue,
                           label(QStringLiteral("Length"), 12, 600), length, label(QStringLiteral("Panel"), 12, 600)};
    QList<QPair<qint64, QCheckBox *>> boxes;
    if (employees.isEmpty())
        items << label(QStringLiteral("Employee list unavailable"), 12, 400, QColor(0xFF94A3B8));
    for (const QJsonValue &v : employees) {
        auto *box = new QCheckBox(person_name::personLabel(v.toObject()));
        boxes << qMakePair(intOf(v.toObject().value(QStringLiteral("id"))), box);
        items << box;
    }
    const QString book = QStringLiteral("Book");
    WfFormDialog *dialog = formDialog(context, QStringLiteral("bookInterviewDialog"),
                                      QStringLiteral("Book an interview"), QStringLiteral("event_available"), items, book);
    const Sender s = sender(dialog, QStringLiteral("the interview"), QStringLiteral("booked"));
    dialog->setSubmit(book, [=] {
        const std::optional<QString> typed = typedMeetingLink(link, linkError);
        if (!typed)
            return;
        const QString url = *typed;
        QJsonArray panel;
        std::optional<qint64> lead;
        // The first ticked employee in list order becomes lead, regardless of the order of
        // ticking: with the second and fourth ticked, both are on the panel and the second leads.
        // With nobody ticked, the panel is empty and there is no lead.
        for (const auto &[eid, box] : boxes)
            if (box->isChecked()) {
                panel.append(eid);
                if (!lead)
                    lead = eid;
            }
        const QString at = date_utils::istEditValue(when).toString(Qt::ISODate);
        const QString r = round->currentData().toString();
        const QString m = mode->currentData().toString();
        const QString ven = venue->text().trimmed();
        const int minutes = length->value();
        // The lead is not listed because it is the first entry of panel, so two requests with the
        // same panel have the same lead.
        const QJsonObject print{{QStringLiteral("scheduled_at"), at}, {QStringLiteral("round_type"), r},
                                {QStringLiteral("mode"), m}, {QStringLiteral("meeting_link"), url},
                                {QStringLiteral("venue"), ven}, {QStringLiteral("duration_minutes"), minutes},
                                {QStringLiteral("panel"), panel}};
        // Found when the candidate holds a scheduled interview at that time.
        send::CheckStep check = [candidateId, at]() {
            return findInterview(candidateId, [at](const QJsonObject &i) {
                return str(i, "status") == QStringLiteral("SCHEDULED") &&
                       date_utils::parseMoment(str(i, "scheduled_at")) ==
                           date_utils::parseMoment(at);
            });
        };
        // This is the one sender here that passes the guard's key on to the service; the others
        // act on an interview that already has an id and ignore it.
        detach(sendFrom(s, [=](bool allowClash, QString key) -> Call {
            return [=]() {
                return HrmsService::scheduleInterview(candidateId, at, minutes, r, m, url, ven, panel, lead, allowClash, key);
            };
        }, print, check));
    });
    co_return co_await runTelling(context, dialog, s, QStringLiteral("Interview booked"));
}

// which is 0 for the panel, 1 for move or cancel, 2 for the scorecard and 3 for a no-show. Any
// other number opens the close dialog, so a new action needs its own case before a caller uses its
// number. reload is awaited only when the dialog reported a change and the context still exists.
QCoro::Task<> runInterviewAction(QWidget *context, int which, QJsonObject interview,
                                 QJsonArray employees, std::function<QCoro::Task<>()> reload)
{
    QPointer<QWidget> ctx(context);
    bool changed = false;
    switch (which) {
    // The braces give each case its own t; without them a later label would jump past its
    // initialisation, which does not compile.
    case 0: {
        auto t = editInterviewPanel(context, interview, employees);
        changed = co_await std::move(t);
        break;
    }
    case 1: {
        auto t = cancelOrRescheduleInterview(context, interview);
        changed = co_await std::move(t);
        break;
    }
    case 2: {
        auto t = fileInterviewScorecard(context, interview);
        changed = co_await std::move(t);
        break;
    }
    case 3: {
        auto t = markInterviewNoShow(context, interview);
        changed = co_await std::move(t);
        break;
    }
    default: {
        auto t = closeInterview(context, interview);
        changed = co_await std::move(t);
        break;
    }
    }
    if (changed && ctx)
        co_await reload();
}

// Does not throw when the fetch fails: the caller gets an empty employees list with the reason in
// failure. Passing that empty list on makes the booking and panel dialogs show "Employee list
// unavailable".
QCoro::Task<PanelPeople> loadPanelPeople()
{
    PanelPeople people;
    try {
        auto t = HrmsService::fetchEmployees();
        people.employees = co_await std::move(t);
    } catch (...) {
        // current_exception has to be read inside the handler; after it ends there is no exception
        // left to turn into text.
        people.failure = app_messages::userErrorText(std::current_exception());
    }
    co_return people;
}

} // namespace interview_actions
