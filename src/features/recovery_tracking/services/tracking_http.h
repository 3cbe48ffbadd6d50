#pragma once

// What the four tracking clients share: the authorised GET, the JSON POST and the multipart
// save under /api/crm/, the reading of object and list answers, and the texts of JSON values
// that their error messages are made of. Each client throws its own exception type; the
// routines here take a function that makes it from a refused answer.

#include "core/app_error.h"
#include "core/net/net.h"
#include "features/recovery/services/physical_share_sale_service.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

struct OrderedJson;

// Files sent under a part name each, in order; and lists of files sent under one part name.
using TrackingFiles = QList<QPair<QString, RecoveryPickedFile>>;
using TrackingFileLists = QList<QPair<QString, QList<RecoveryPickedFile>>>;

namespace tracking_http {

// Throws the client's exception for a refused answer; never returns.
using Refusal = std::function<void(const net::Response &)>;

// GET <base>/api<path> with the bearer header. Any other status than a 2xx is refused.
QCoro::Task<net::Response> get(QString path, Refusal refuse);
// The answer must be an object (else AppError, not the client's exception).
QCoro::Task<QJsonObject> getObject(QString path, Refusal refuse);
// The rows of a list answer. Any answer but a list fails (TrackingUnreadable); an item
// that is not an object or has no whole-number "id" above 0 is left out, and counted in skipped
// when given (the caller awaits the list, so the count outlives the call).
QCoro::Task<QList<QJsonObject>> getList(QString path, Refusal refuse, int *skipped = nullptr);
inline const QString kUnreadableList =
    QStringLiteral("The server's answer could not be read. Try again.");
// POST of a JSON body; the answer must be an object.
QCoro::Task<QJsonObject> postJson(QString path, QJsonObject body, Refusal refuse);

// A multipart save: POST <path> without an id (with idempotencyKey as "Idempotency-Key" when
// given), PUT <path><id>/ with one. One text field "payload" (the payload as JSON), then the
// single files in order, then every file of each list under the list's name. Every file is
// checked against the upload rules before anything is sent (TrackingUploadRefused). A
// 2xx answer is success: the saved object, or an empty object when the body is not one (the
// save was made). A 401 renews the sign-in without sending again, so that the next save goes
// through, and is refused with a message saying so.
QCoro::Task<QJsonObject> saveMultipart(QString path, std::optional<qint64> id, QJsonObject payload,
                                       TrackingFiles files, TrackingFileLists fileLists,
                                       QString idempotencyKey, Refusal refuse);

// The text that a 401 answer to a save gives once the sign-in has been renewed.
QString renewedSignInText();

// An answer of another shape than the one asked for.
class TrackingUnreadable : public AppError
{
public:
    TrackingUnreadable() : AppError(kUnreadableList) {}
};

// A file refused by the upload rules before anything was sent; its message names the file.
class TrackingUploadRefused : public AppError
{
public:
    explicit TrackingUploadRefused(const QString &message) : AppError(message) {}
};

// Checks a file against the upload rules (type and size); TrackingUploadRefused with the reason.
void requireUploadable(const RecoveryPickedFile &file);

// Text of a value: text unchanged; numbers in decimal form; true, false, null as words; a list
// as "[a, b]"; an object as "{k: v, ...}".
QString valueText(const OrderedJson &value);
// A list as its items' texts joined by a blank; any other value as valueText.
QString lineText(const OrderedJson &value);

// "Request failed (<status>)."
QString fallbackText(int status);

// The common steps of the error texts: an object body's "error", else its "detail" (when not
// null; blank when that value is blank); nothing when neither applies.
std::optional<QString> errorOrDetail(const OrderedJson &body);

// The error text of the courier and status update clients: "error", else "detail", else one
// line per entry, "<label>: <value>" (the value alone under "non_field_errors").
QString labelledErrorText(const QByteArray &body, int status,
                          const std::function<QString(const QString &)> &label);

} // namespace tracking_http
