#pragma once

// The signed-in user's monthly targets, as the LMS targets client of the backend sends them.

#include "core/json.h"

#include <QList>
#include <QString>
#include <optional>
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
    qint64 id = 0;
    qint64 assignee = 0;
    QString assigneeName;
    int year = 0;
    int month = 0;
    double remaining = 0; // as the server counts it
    bool isAuto = false;

    static LmsTarget fromJson(const QJsonObject &o);
    // achieved / target within 0..1; 0 for a target of 0 or less.
    double progress() const;
};

// "Revenue", "Converted", "Connected".
QString targetMetricLabel(TargetMetric metric);
// "AMOUNT", "CONVERTED", "CONNECTED".
QString targetMetricCode(TargetMetric metric);

class TargetService
{
public:
    TargetService() = delete;

    // GET "/api/targets/mine/?year=<year>&month=<month>": this month's targets of the caller; an
    // entry that is not an object or has no readable "id" is left out and counted. Refused or
    // not a list: AppError "Failed to load my targets".
    static QCoro::Task<json::ListResult<LmsTarget>> fetchMyTargets(int year, int month);

    // GET "/api/targets/?year=&month=": the month's targets of the caller's people. A target
    // without a whole "id" and "assignee" fails the whole list. Refused: "Failed to load
    // targets".
    static QCoro::Task<QList<LmsTarget>> fetchTargets(int year, int month);
    // GET "/api/targets/assignees/": the people the caller may give targets to. Refused:
    // "Failed to load team members".
    static QCoro::Task<QList<QJsonObject>> fetchAssignees();
    // POST "/api/targets/" {assignee, year, month, metric[, target_value][, achieved_value]}.
    // Refused: the answer's "error", else "detail", else "Failed to save target".
    static QCoro::Task<LmsTarget> saveTarget(qint64 assignee, int year, int month,
                                             TargetMetric metric, std::optional<double> target,
                                             std::optional<double> achieved);
    // DELETE "/api/targets/<id>/". Refused as saveTarget, else "Failed to delete target".
    static QCoro::Task<> deleteTarget(qint64 id);
};
