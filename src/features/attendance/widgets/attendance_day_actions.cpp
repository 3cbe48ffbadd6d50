/*
 * Opens one day's details without waiting for the dialog to close, and asks for a day's action
 * through a popup menu that blocks until the user picks an entry or dismisses it.
 */
#include "features/attendance/widgets/attendance_day_actions.h"

#include "features/attendance/widgets/attendance_detail_dialog.h"

#include <QAction>
#include <QMenu>

namespace attendance_day_actions {

void openDetails(QWidget *context, const QJsonObject &record)
{
    // HR's screens show the punches' device and network details.
    QCoro::Task<> task = showAttendanceDetails(context, record, true);
    Q_UNUSED(task);
}

QString chooseAction(QWidget *context, const QPoint &globalPos, bool stored, bool canEdit)
{
    QMenu menu(context);
    menu.setObjectName(QStringLiteral("attendanceDayMenu"));
    menu.setToolTip(QStringLiteral("Actions"));
    if (stored)
        menu.addAction(QStringLiteral("View details"))->setData(QStringLiteral("details"));
    if (canEdit)
        menu.addAction(stored ? QStringLiteral("Edit status") : QStringLiteral("Mark the day"))
            ->setData(QStringLiteral("edit"));
    if (menu.isEmpty())
        return {};
    // exec() gives null when the menu is dismissed. The action belongs to the menu, so its data is
    // read before the menu goes out of scope.
    QAction *chosen = menu.exec(globalPos);
    return chosen ? chosen->data().toString() : QString();
}

} // namespace attendance_day_actions
