/*
 * Builds the form dialog, wires its action button to accept(), and shows it as a coroutine that
 * yields true only when the answer is QDialog::Accepted.
 */
#include "features/performance/widgets/perf_dialog.h"

#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QPointer>
#include <QPushButton>

namespace performance_common {

WfFormDialog *perfDialog(QWidget *context, const PerfDialogOptions &o)
{
    WfFormDialog::Options fo;
    fo.title = o.title;
    fo.icon = o.icon;
    fo.content = o.content;
    fo.submitLabel = o.actionLabel;
    fo.tint = o.tint;
    fo.width = o.width;
    auto *dialog = new WfFormDialog(fo, context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("perfDialog"));
    setPerfDialogAction(dialog, o.actionLabel, true);
    return dialog;
}

void setPerfDialogAction(WfFormDialog *dialog, const QString &label, bool enabled)
{
    // The callback is stored in the dialog itself, so it holds a QPointer instead of a raw
    // pointer; an empty function is what disables the button.
    QPointer<WfFormDialog> d(dialog);
    dialog->setSubmit(label, enabled ? std::function<void()>([d] {
        if (d)
            d->accept();
    })
                                     : std::function<void()>());
}

QCoro::Task<bool> runPerfDialog(WfFormDialog *dialog, QWidget *context)
{
    QPointer<WfFormDialog> d(dialog);
    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    // The dialog may be destroyed while the coroutine is suspended, so the guard is tested first.
    if (d)
        d->deleteLater();
    co_return answer == QDialog::Accepted;
}

} // namespace performance_common
