#pragma once

// The form dialog of the performance screens: the family's form dialog whose action button
// closes it with yes (no action: the button is disabled).

#include <QColor>
#include <QString>

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;
class WfFormDialog;

namespace performance_common {

struct PerfDialogOptions
{
    QWidget *content = nullptr;
    QString actionLabel;
    QString icon;
    QString title;
    QColor tint;
    int width = 420;
};

// The dialog (object name "perfDialog"), parented to context's window; not yet shown.
WfFormDialog *perfDialog(QWidget *context, const PerfDialogOptions &options);
// Enables or disables its action button (enabled: pressing it answers yes).
void setPerfDialogAction(WfFormDialog *dialog, const QString &label, bool enabled);
// Shows it modally and answers true for yes; deletes the dialog afterwards.
QCoro::Task<bool> runPerfDialog(WfFormDialog *dialog, QWidget *context);

} // namespace performance_common
