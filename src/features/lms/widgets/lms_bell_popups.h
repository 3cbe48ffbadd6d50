#pragma once

// The LMS reminder pop-ups that ride on the LMS bell: the reminders due now and the leads of
// departed people waiting to be handed over. Their area installs them at start-up; until then
// they show nothing and answer false.

#include <QJsonObject>
#include <QList>
#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

class LmsBellPopups
{
public:
    // Given the bell and the polled list; answers whether it took up something due.
    using ReminderPopup =
        std::function<QCoro::Task<bool>(QWidget *context, QList<QJsonObject> notifications)>;
    // Given the bell; answers whether it showed its dialog.
    using DepartedLeadsPopup = std::function<QCoro::Task<bool>(QWidget *context)>;

    LmsBellPopups() = delete;

    static void setReminders(ReminderPopup popup);
    static void setDepartedLeads(DepartedLeadsPopup popup);

    // The installed pop-ups; false at once when none is installed. Errors pass on.
    static QCoro::Task<bool> maybeShowReminders(QWidget *context, QList<QJsonObject> notifications);
    static QCoro::Task<bool> maybeShowDepartedLeads(QWidget *context);
};
