/*
 * Shows a case form, hands it to take after an accept, then disposes of it and confirms the save.
 */
#include "features/lead_cases/widgets/case_form_run.h"

#include "core/widgets/dialog_run.h"
#include "core/widgets/snack_bar.h"

#include <QDialog>
#include <QPointer>

namespace case_form_run {

QCoro::Task<> run(QWidget *context, QDialog *form, std::function<void(QDialog *form)> take)
{
    QPointer<QWidget> anchor(context);
    QPointer<QDialog> guard(form);
    auto running = dialog_run::run(form, context);
    const int code = co_await std::move(running);
    // A form destroyed while it ran counts as unsaved; take runs before deleteLater because it
    // reads the form.
    const bool saved = guard && code == QDialog::Accepted;
    if (saved)
        take(guard);
    if (guard)
        guard->deleteLater();
    if (saved && anchor)
        SnackBar::show(anchor, QStringLiteral("Case form saved"), SnackBar::Kind::Success, 4000);
}

} // namespace case_form_run
