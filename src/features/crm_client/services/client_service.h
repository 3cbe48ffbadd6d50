#pragma once

// The introducer search of the client service ("/introducers/search/").

#include "core/json.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <qcoro/qcorotask.h>

class ClientService
{
public:
    ClientService() = delete;

    // GET "/introducers/search/" with the query parameter "q" = text as typed (encoded, so
    // that "&", "#" and "+" stay inside it), with the bearer and JSON headers. Each element of
    // the answer's list becomes a row with exactly the keys "id", "name" and "introducer_code"
    // (a missing one is null); elements that are not objects are skipped and counted. Throws
    // AppError "Search introducers failed (<status>) <body>" for an answer other than 2xx, and
    // an AppError for an answer that is not a list.
    static QCoro::Task<json::ListResult<QVariantMap>> searchIntroducers(QString text);
};
