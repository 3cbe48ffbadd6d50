#include "core/utils/date_utils.h"
#include "features/leave/leave_routes.h"

#include "core/navigator.h"
#include "core/session/access_right.h"
#include "features/leave/screens/holiday_bulk_edit_screen.h"
#include "features/leave/screens/holiday_calendar_screen.h"
#include "features/leave/screens/lop_adjust_screen.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <optional>

namespace {

QWidget *lopAdjustPage(const QVariantMap &args)
{
    bool okMonth = false;
    bool okYear = false;
    const int month = args.value(QLatin1String(leave_routes::argMonth)).toInt(&okMonth);
    const int year = args.value(QLatin1String(leave_routes::argYear)).toInt(&okYear);
    if (!okMonth || !okYear || month < 1 || month > 12)
        return nullptr;
    std::optional<qint64> employeeId;
    const QVariant id = args.value(QLatin1String(leave_routes::argEmployeeId));
    if (id.isValid() && !id.isNull()) {
        bool okId = false;
        const qint64 value = id.toLongLong(&okId);
        if (!okId)
            return nullptr;
        employeeId = value;
    }
    const QString name = args.value(QLatin1String(leave_routes::argEmployeeName)).toString();
    return new LopAdjustScreen(month, year, employeeId, name);
}

QWidget *bulkEditPage(const QVariantMap &args)
{
    const int year = args.value(QStringLiteral("year"), date_utils::todayIst().year()).toInt();
    QList<QJsonObject> holidays;
    for (const QJsonValue &v : args.value(QStringLiteral("holidays")).toJsonArray())
        if (v.isObject())
            holidays << v.toObject();
    return new HolidayBulkEditScreen(year, holidays);
}

} // namespace

void registerLeaveCalendarRoutes(Navigator &navigator)
{
    navigator.registerRoute(leave_routes::holidays(), [](const QVariantMap &) -> QWidget * {
        return new HolidayCalendarScreen;
    });
    navigator.registerRoute(leave_routes::lopAdjust(), lopAdjustPage);
    // Opened only by the holiday calendar, for users who may edit holidays.
    navigator.registerRoute(HolidayBulkEditScreen::route(), bulkEditPage,
                            Navigator::RouteKind::Page,
                            AccessRight::withPermission(QStringLiteral("hrms_holidays_edit")));
}
