/*
 * Keeps two replaceable callbacks for the process and forwards the bell's calls to them. The
 * setters fill the slots and the maybeShow functions await whatever is installed, so every bell
 * shares the same pair.
 */
#include "features/lms/widgets/lms_bell_popups.h"

namespace {

// A function-local static is built on first use, so a setter may run at any point of start-up.
LmsBellPopups::ReminderPopup &reminders()
{
    static LmsBellPopups::ReminderPopup popup;
    return popup;
}

LmsBellPopups::DepartedLeadsPopup &departedLeads()
{
    static LmsBellPopups::DepartedLeadsPopup popup;
    return popup;
}

} // namespace

void LmsBellPopups::setReminders(ReminderPopup popup)
{
    reminders() = std::move(popup);
}

void LmsBellPopups::setDepartedLeads(DepartedLeadsPopup popup)
{
    departedLeads() = std::move(popup);
}

QCoro::Task<bool> LmsBellPopups::maybeShowReminders(QWidget *context,
                                                    QList<QJsonObject> notifications)
{
    if (!reminders())
        co_return false;
    const bool shown = co_await reminders()(context, std::move(notifications));
    co_return shown;
}

QCoro::Task<bool> LmsBellPopups::maybeShowDepartedLeads(QWidget *context)
{
    if (!departedLeads())
        co_return false;
    const bool shown = co_await departedLeads()(context);
    co_return shown;
}
