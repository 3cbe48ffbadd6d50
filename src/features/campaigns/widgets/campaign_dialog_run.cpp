#include "features/campaigns/widgets/campaign_dialog_run.h"

#include "core/widgets/dialog_run.h"

#include <QDialog>
#include <QPointer>

namespace campaign_dialog_run {

QCoro::Task<> showUntilFinished(QDialog *dialog, QWidget *context)
{
    const QPointer<QDialog> shown(dialog);
    // Also ends when the dialog is destroyed without finishing.
    QCoro::Task<int> running = dialog_run::run(dialog, context);
    co_await std::move(running);
    if (shown)
        shown->deleteLater();
}

} // namespace campaign_dialog_run
