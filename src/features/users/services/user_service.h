#pragma once

// The users and teams client of the backend.

#include "core/json.h"

#include <QJsonObject>
#include <QList>
#include <qcoro/qcorotask.h>

class UserService
{
public:
    UserService() = delete;

    // GET "/api/auth/team/" with the bearer header: the signed-in user's team as the server
    // sends its members ("id", "username", "lms_role", "team_leader_id", "is_me", ...);
    // elements that are not objects are left out. Any other answer throws AppError "Failed to
    // load team".
    static QCoro::Task<QList<QJsonObject>> fetchTeam();
    // The same, with the members that cannot be read (not an object, or no readable "id")
    // left out and counted.
    static QCoro::Task<json::ListResult<QJsonObject>> fetchTeamList();
};
