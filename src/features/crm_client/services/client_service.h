#pragma once

// The introducer and associate searches of the client service.

#include "core/json.h"
#include "features/crm_client/services/crm_result.h"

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
    // AppError with the server's message, else "Search introducers failed (<status>)", for an
    // answer other than 2xx, and an AppError for an answer that is not a list.
    static QCoro::Task<json::ListResult<QVariantMap>> searchIntroducers(QString text);
    // GET "/associates/search/" with "q" = text, as searchIntroducers; rows with exactly the
    // keys "id", "name" and "ba_code". Refused: AppError "Search associates failed (<status>) "
    // followed by the answer body.
    static QCoro::Task<json::ListResult<QVariantMap>> searchAssociates(QString text);
    // GET "/crm/clients/?count=1" and "/crm/associate-clients/?count=1" at the same time: the
    // sum of both answers' "count" (0 when absent). Fails when either count fails.
    static QCoro::Task<CrmReply<qint64>> fetchClientCount();
};
