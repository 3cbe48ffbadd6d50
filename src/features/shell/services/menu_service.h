#pragma once

#include <QJsonArray>
#include <qcoro/qcorotask.h>

// The menu tree of the signed-in user for the current portal.
class MenuService
{
public:
    // GET /api/auth/menu/?portal=<current portal> with the session's bearer token. Gives the
    // answer's list of {"name", "route", "children"} items whatever the status; an answer
    // that is not a JSON list (an error answer included) throws AppError.
    static QCoro::Task<QJsonArray> fetchMenu();
};
