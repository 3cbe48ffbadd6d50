#pragma once

// The signed-in user's monthly targets, as the LMS targets client of the backend sends them.

#include "core/json.h"

#include <QString>
#include <qcoro/qcorotask.h>

class QJsonObject;
class QJsonValue;

// In display order.
enum class TargetMetric { Amount, Converted, Connected };

// "AMOUNT", "CONVERTED", "CONNECTED"; anything else (or nothing) reads as Amount.
TargetMetric targetMetricFromJson(const QJsonValue &value);

// A target figure: Amount as rupees ("₹1,50,000.00"), the others as a whole number with Indian
// grouping ("1,200"), rounded half away from zero.
QString formatTargetValue(TargetMetric metric, double value);

struct LmsTarget
{
    QString assigneeRole; // "" when missing; "TEAM" marks a team target
    TargetMetric metric = TargetMetric::Amount;
    double targetValue = 0;   // missing or unreadable: 0
    double achievedValue = 0; // missing or unreadable: 0

    static LmsTarget fromJson(const QJsonObject &o);
};

class TargetService
{
public:
    TargetService() = delete;

    // GET "/api/targets/mine/?year=<year>&month=<month>": this month's targets of the caller; an
    // entry that is not an object is left out and counted. Refused or not a list: AppError
    // "Failed to load my targets".
    static QCoro::Task<json::ListResult<LmsTarget>> fetchMyTargets(int year, int month);
};
