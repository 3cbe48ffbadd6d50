/*
 * Builds the dialog that asks why a meeting is called off and answers with the trimmed reason, or
 * none when the dialog ends without one. The caller waits on one coroutine: it lays out the
 * failure of an earlier send, the input and a hidden error line, then runs the dialog and reads
 * the result. The submit button's own closing is replaced by a check, so an empty reason keeps the
 * dialog open. A leave guard watches over typed text until the reason is accepted.
 */
#include "features/lead_meetings/widgets/meeting_cancel_dialog.h"

#include "core/widgets/leave_guard.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace meeting_cancel_dialog {

// A blank title gives "The meeting"; otherwise the title stands in quotes. With "Review" and "05
// Jan 2026, 10:00 AM" the text begins "Review" on 05 Jan 2026, 10:00 AM will be called off, the
// title in its quotes; an empty when drops the " on " part.
QString cancelText(const QString &title, const QString &when)
{
    QString text = title.trimmed().isEmpty() ? QStringLiteral("The meeting")
                                             : QStringLiteral("\"") + title + QStringLiteral("\"");
    if (!when.isEmpty())
        text += QStringLiteral(" on ") + when;
    return text + QStringLiteral(" will be called off. The reason is saved with the meeting and "
                                 "shows on the meetings dashboard and the lead's timeline.");
}

QCoro::Task<std::optional<QString>> askMeetingCancelReason(QWidget *context, QString title,
                                                           QString when, QString typed,
                                                           QString failure)
{
    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    if (!failure.isEmpty()) {
        QLabel *why = lm_look::label(failure, lm_look::ui(12, 600), lm_look::red, body,
                                     QStringLiteral("cancelReasonFailure"));
        why->setWordWrap(true);
        col->addWidget(why);
    }
    col->addWidget(
        lm_look::label(QStringLiteral("Reason"), lm_look::ui(12, 600), lm_look::muted, body));
    auto *field = new QPlainTextEdit(typed, body);
    field->setObjectName(QStringLiteral("cancelReasonField"));
    field->setPlaceholderText(QStringLiteral("e.g. Client is travelling, will reschedule"));
    field->setTabChangesFocus(true);
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 16);
    const QString normal = lm_look::fieldSheet(QStringLiteral("QPlainTextEdit"), lm_look::line, 8,
                                               QStringLiteral("4px"));
    const QString flagged = lm_look::fieldSheet(QStringLiteral("QPlainTextEdit"), lm_look::red, 8,
                                                QStringLiteral("4px"));
    field->setStyleSheet(normal);
    col->addWidget(field);
    auto *error = lm_look::label(QStringLiteral("Please give a reason"), lm_look::ui(12, 500),
                                 lm_look::red, body, QStringLiteral("cancelReasonError"));
    error->hide();
    col->addWidget(error);
    // An edit takes back both signs of a refused submit, the error line and the red border.
    QObject::connect(field, &QPlainTextEdit::textChanged, error, [error, field, normal] {
        error->hide();
        field->setStyleSheet(normal);
    });

    const QList<lm_look::Choice> choices{
        {QStringLiteral("KEEP MEETING"), 0, false, QStringLiteral("keepMeetingButton")},
        {QStringLiteral("CANCEL MEETING"), 1, true, QStringLiteral("cancelMeetingButton"),
         lm_look::red}};
    QDialog *dialog = lm_look::choiceDialog(QStringLiteral("meetingCancelDialog"),
                                            QStringLiteral("Cancel Meeting"),
                                            cancelText(title, when), choices, body);
    auto *submit = dialog->findChild<QPushButton *>(QStringLiteral("cancelMeetingButton"));
    // The click must no longer reach the dialog directly, or it would close before the handler
    // below has looked at the reason.
    QObject::disconnect(submit, &QPushButton::clicked, dialog, nullptr);
    // A reason typed is not dropped without asking; one that came back is the user's typing.
    QPointer<LeaveGuard> leave = new LeaveGuard(body);
    if (!typed.isEmpty())
        leave->markDirty();
    // Shared between the click handler and this coroutine, so the answer can be read after the
    // wait without touching the field.
    auto reason = std::make_shared<QString>();
    QObject::connect(submit, &QPushButton::clicked, dialog,
                     [dialog, field, error, reason, flagged, leave] {
                         *reason = field->toPlainText().trimmed();
                         if (reason->isEmpty()) {
                             error->show();
                             field->setStyleSheet(flagged);
                             return;
                         }
                         // Marked clean before done(), so that the guard has no typed reason left
                         // to ask about while the dialog closes with it.
                         if (leave)
                             leave->markClean();
                         dialog->done(1);
                     });
    field->setFocus();
    const int code = co_await lm_look::runDialog(context, dialog);
    // Code 1 comes from the submit handler, after its check for an empty reason; other codes mean
    // the meeting is kept.
    if (code != 1 || reason->isEmpty())
        co_return std::nullopt;
    co_return *reason;
}

} // namespace meeting_cancel_dialog
