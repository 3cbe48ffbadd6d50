/*
 * Shows the chat's dialogs as awaitable calls and supplies the texts and messages around them.
 * confirm() and pickWhen() go through exec(), which uses the context's Navigator when there is one
 * and otherwise presents the dialog and waits for its finished signal. Dialogs have the context as
 * parent and can vanish with it, so pointers used after a wait are guarded.
 */
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include "core/utils/date_utils.h"
#include <QTimeZone>

#include "core/app_error.h"
#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/time_picker_dialog.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/models/wa_conversation.h"
#include "features/whatsapp/services/wa_tool_error.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

namespace wa_dialog_kit {

QString failureText(const std::exception &error)
{
    return waFailureText(error);
}

void showFailure(QWidget *anchor, const QString &text)
{
    SnackBar::show(anchor, text, SnackBar::Kind::Error);
}

void showDone(QWidget *anchor, const QString &text)
{
    SnackBar::show(anchor, text, SnackBar::Kind::Success);
}

QCoro::Task<int> exec(QWidget *context, QDialog *dialog)
{
    if (Navigator *nav = Navigator::of(context))
        co_return co_await nav->showDialog(dialog);
    QPointer<QDialog> guard(dialog);
    DialogBackdrop::present(dialog, context);
    const int result = co_await qCoro(dialog, &QDialog::finished);
    // deleteLater() waits for the event loop, so the caller can still read the dialog when it
    // resumes. The guard is empty when the dialog has already deleted itself.
    if (guard)
        guard->deleteLater();
    co_return result;
}

QCoro::Task<bool> confirm(QWidget *context, QString title, QString text)
{
    auto *dialog = new QDialog(context);
    dialog->setObjectName(QStringLiteral("waConfirmDialog"));
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    bold = theme::scaledFont(bold, 1.2);
    heading->setFont(bold);
    auto *body = wrappedLabel(text, {}, {}, dialog);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *no = buttons->addButton(QStringLiteral("No"), QDialogButtonBox::RejectRole);
    QPushButton *yes = buttons->addButton(QStringLiteral("Yes"), QDialogButtonBox::AcceptRole);
    no->setObjectName(QStringLiteral("waConfirmNo"));
    yes->setObjectName(QStringLiteral("waConfirmYes"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(heading);
    layout->addWidget(body);
    layout->addWidget(buttons);
    const int result = co_await exec(context, dialog);
    // Esc and closing the window give Rejected, so both count as "No".
    co_return result == QDialog::Accepted;
}

QCoro::Task<std::optional<QDateTime>> pickWhen(QWidget *context, int daysAhead)
{
    // Picked and shown in India time whatever the machine's zone; sent in UTC.
    const QTimeZone ist = QTimeZone(date_utils::kIstOffsetSeconds);
    // Read once, so the day range and the offered time start from the same moment. At 20:00 UTC it
    // is 01:30 on the next day in India, and that next day is the first one offered.
    const QDateTime now = date_utils::nowUtc().toTimeZone(ist);
    QPointer<QWidget> guard(context);
    auto *dialog =
        new DatePickDialog(now.date(), now.date(), now.date().addDays(daysAhead), context);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QDate day;
    // The day is copied out on acceptance because the dialog deletes itself on closing and may be
    // gone after the wait. A cancelled dialog leaves day invalid.
    QObject::connect(dialog, &QDialog::accepted, dialog,
                     [&day, dialog] { day = dialog->selectedDate(); });
    co_await exec(context, dialog);
    if (!day.isValid() || !guard)
        co_return std::nullopt;
    // The time through the one time picker, opening an hour ahead.
    const QTime later = now.addSecs(3600).time();
    // Seconds are cut off: at 14:20:45 the picker opens at 15:20.
    const std::optional<QTime> time =
        co_await time_picker::pickTime(guard, QTime(later.hour(), later.minute()));
    if (!time)
        co_return std::nullopt;
    // The value carries the India offset, so it names the same instant on any machine.
    co_return QDateTime(day, QTime(time->hour(), time->minute(), 0), ist);
}

QString personName(const WaAssignee &person)
{
    return person.name.isEmpty() ? person.username : person.name;
}

} // namespace wa_dialog_kit
