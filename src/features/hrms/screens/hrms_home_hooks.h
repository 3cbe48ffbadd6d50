#pragma once

// What the HRMS home opens from other areas. App start-up sets them; until an area is wired its
// default stands in (see hrms_home_hooks.cpp).

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct PunchLocation;
class QWidget;

namespace hrms_home {

// Captures the location of a clock-in or clock-out ("clock in", "clock out"); nothing when
// the user gives up.
using PunchLocator =
    std::function<QCoro::Task<std::optional<PunchLocation>>(QWidget *context, QString action)>;
// Opens a sheet or page; true when it changed something (a leave request was submitted, an
// explanation of a missed check-out was sent).
using Opener = std::function<QCoro::Task<bool>(QWidget *context)>;
// Opens the onboarding form of a new joiner with the profile.
using ProfileOpener = std::function<QCoro::Task<>(QWidget *context, QJsonObject profile)>;

// Builds the content of the pending leave approvals card from the queue and the home's decide
// operation; the card builds it again whenever its queue changes. Unset: the card's own rows.
using LeaveApprovalsBuilder = std::function<QWidget *(
    QJsonArray queue, std::function<QCoro::Task<>(qint64 id, bool approve)> decide)>;

struct Hooks
{
    PunchLocator locatePunch;
    Opener applyLeave;
    Opener regularizeAttendance;
    Opener missedCheckouts;
    ProfileOpener onboarding;
    LeaveApprovalsBuilder leaveApprovals;
};

// The hooks in force; every one is set (defaults where app start-up set none).
const Hooks &hooks();
// Sets the given hooks; an empty one keeps its default.
void setHooks(Hooks hooks);

} // namespace hrms_home
