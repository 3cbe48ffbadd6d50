#pragma once

// The IEPF endpoints under /api/brevanta-partner/: the record list, the server's workbook,
// the upload and its import progress. Every call goes through the network layer (one token
// refresh on 401); the list, export and progress calls can be cancelled.

#include "core/net/net.h"
#include "features/iepf/models/iepf_query.h"
#include "features/iepf/models/iepf_record.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct IepfUploadAnswer
{
    int status = 0;
    std::optional<qint64> sessionId; // the server's import, when it named one
};

struct IepfProgress
{
    enum class State { Running, Completed, Failed };
    State state = State::Running;
    QString message; // the server's words for a failure
};

class IepfService
{
public:
    static QString listPath();
    static QString exportPath();
    static QString uploadPath();
    static QString progressPath(qint64 sessionId);

    // One page. Throws AppError for a refused answer (the backend's message, else the status)
    // or an unreadable reply, net::CancelledError when cancelled.
    static QCoro::Task<IepfPage> fetchPage(IepfQuery query, int page, net::CancelToken cancel);
    // The whole filtered result as the server's workbook; throws AppError unless the answer is
    // a 2xx holding an Excel workbook.
    static QCoro::Task<QByteArray> exportWorkbook(IepfQuery query, net::CancelToken cancel);
    // Sends the file as the part "file". Any 2xx is accepted; a refused answer throws AppError.
    static QCoro::Task<IepfUploadAnswer> upload(QString path, QString fileName);
    // One look at the import; throws AppError when the poll itself fails.
    static QCoro::Task<IepfProgress> progress(qint64 sessionId, net::CancelToken cancel);
};
