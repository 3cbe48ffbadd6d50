/*
 * Carries out the server calls for one lead's recovery case: reading and saving it, uploading and
 * deleting its documents, sending its e-mail and handling quotations. The methods that send files
 * or form fields build a multipart request and pass it to sendUpload(), which adds the sign-in
 * headers and turns a 401 into an error; the others call the network layer directly. Files go
 * through fileRefusal() before a request is built, so a refused one costs no traffic. No state is
 * kept between calls, and an unsuccessful status ends in an AppError that carries it.
 */
#include "features/leads/services/recovery_service.h"

#include "core/send/send_guard.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

// Counted in QString units, with the closing ellipsis included.
constexpr qsizetype kMessageLimit = 200;

// The rest starts without a slash and ends with one: lead 12 with "documents/" gives
// "/recovery/12/documents/" under the API root, and without a rest "/recovery/12/".
QString casePath(qint64 leadId, const QString &rest = {})
{
    return ApiConfig::api(
        net::recordPath(QStringLiteral("/recovery/"), leadId, QStringLiteral("/") + rest));
}

// Line breaks and runs of spaces become single spaces before the length is measured. A text of 250
// characters is cut to 199 plus the ellipsis, 200 in all; one of exactly 200 stays whole.
QString limited(QString text)
{
    text = text.simplified();
    if (text.size() > kMessageLimit)
        text = text.left(kMessageLimit - 1) + QChar(0x2026);
    return text;
}

// Looks only at the first character that is not a space, which is enough to keep an HTML error
// page out of a message.
bool looksLikeMarkup(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('<'));
}

// Goes down into lists by their first element, so ["Too long", "Required"] gives "Too long". An
// object, a null or an empty list gives an empty text, which lets the caller move on to its
// fallback.
QString valueText(const QJsonValue &v)
{
    if (v.isArray())
        return v.toArray().isEmpty() ? QString() : valueText(v.toArray().first());
    if (v.isString())
        return v.toString().trimmed();
    if (v.isDouble() || v.isBool())
        return json::text(v);
    return {};
}

// The server's message: "error", "detail", ... or the first field's first message, else
// "Request failed (N).", never markup, at most kMessageLimit characters.
QString reasonOf(const net::Response &r)
{
    QString message = net::answerMessage(r.body);
    if (message.isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.body);
        if (doc.isObject() && !doc.object().isEmpty()) {
            // QJsonObject keeps its keys sorted, so the first field is the first by name and not
            // by place in the body: of "stage" and "name", the message of "name" is taken.
            const QString first = valueText(doc.object().begin().value());
            if (!looksLikeMarkup(first))
                message = first;
        }
    }
    if (message.isEmpty())
        message = QStringLiteral("Request failed (%1).").arg(r.status);
    return limited(message);
}

// The body's "error" text, else fallback.
QString errorOr(const net::Response &r, const QString &fallback)
{
    const QString error = net::answerMessage(r.body, {QStringLiteral("error")});
    return error.isEmpty() ? fallback : limited(error);
}

// The seven characters cut off are "Bearer " with its space: "Bearer abc" gives "abc". A missing
// header or another scheme gives an empty text.
QString bearerOf(const net::Headers &headers)
{
    const QString value = headers.value(QStringLiteral("Authorization"));
    return value.startsWith(QStringLiteral("Bearer ")) ? value.mid(7) : QString();
}

// Blank means empty or only spaces. A name that is kept is returned as it came, outer spaces
// included.
QString nameUnlessBlank(const QString &name, const QString &fallback)
{
    return name.trimmed().isEmpty() ? fallback : name;
}

// Turns the reason from fileRefusal() into an exception, with the prefix of the action in front,
// so the user sees which action failed.
void requireSendable(const QString &fileName, qint64 size, RecoveryService::FileKind kind,
                     const QString &prefix)
{
    if (const std::optional<QString> why = RecoveryService::fileRefusal(fileName, size, kind))
        throw AppError(prefix + *why);
}

// Sends once with a fresh bearer header. A 401 renews the token for the user's next send and
// fails, with prefix.
QCoro::Task<net::Response> sendUpload(MultipartRequest request, QString prefix)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    // A multipart body needs a Content-Type that names its own boundary; the one from the general
    // headers would take its place and the server could not split the parts.
    headers.remove(QStringLiteral("Content-Type"));
    // Kept so that the renewal can name the very token the server refused.
    const QString sentToken = bearerOf(headers);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.headers().insert(it.key(), it.value());
    QCoro::Task<net::Response> sending = request.send();
    const net::Response r = co_await std::move(sending);
    // Other failures go back to the caller, which words them for its own action; only the 401 is
    // dealt with here.
    if (r.status != 401)
        co_return r;
    std::optional<QString> renewed;
    // A renewal that throws is treated like one that brings no token: the user is asked to sign in
    // again. The upload is not repeated in either case.
    try {
        auto renewing = AuthService::renewRejectedToken(sentToken);
        auto awaited = co_await std::move(renewing);
        renewed = std::move(awaited);
    } catch (const std::exception &) {
    }
    throw AppError(prefix + (renewed && !renewed->isEmpty()
                                 ? QStringLiteral("Your sign-in had expired and has been renewed. "
                                                  "Please send again.")
                                 : QStringLiteral("Your session has ended. Please sign in again.")),
                   401);
}

// After a save the reply must hold the case, so a missing or null "case" is an error here, while
// fetchCase() takes it as an answer.
RecoveryCase caseOf(const net::Response &r)
{
    const QJsonValue value = json::parseObject(r.body).value(QStringLiteral("case"));
    if (!value.isObject())
        throw AppError(QStringLiteral("The recovery case could not be read (case)"), r.status);
    return RecoveryCase::fromJson(value.toObject());
}

} // namespace

QCoro::Task<std::optional<RecoveryCase>> RecoveryService::fetchCase(qint64 leadId)
{
    const QString url = casePath(leadId);
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    QCoro::Task<net::Response> getting = net::get(url, headers);
    const net::Response r = co_await std::move(getting);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to load recovery case"), r.status);
    const QJsonValue value = json::parseObject(r.body).value(QStringLiteral("case"));
    // A null or missing "case" means that the lead has none yet, which is a normal result. It has
    // to be tested before the check below, which would turn it into a failure.
    if (value.isNull() || value.isUndefined())
        co_return std::nullopt;
    if (!value.isObject())
        throw AppError(QStringLiteral("Failed to load recovery case"), r.status);
    co_return RecoveryCase::fromJson(value.toObject());
}

QCoro::Task<RecoveryCase> RecoveryService::saveCase(qint64 leadId, std::optional<QString> stage,
                                                    std::optional<bool> sendToBackend,
                                                    QByteArray valuationSheetBytes,
                                                    QString valuationSheetName)
{
    const QString prefix = QStringLiteral("Failed to save recovery case: ");
    const QString fileName =
        nameUnlessBlank(valuationSheetName, QStringLiteral("share_valuation_sheet.xlsx"));
    // Empty bytes mean that no sheet is being sent: neither the check nor the file part below
    // applies, and the other fields can be saved alone.
    if (!valuationSheetBytes.isEmpty())
        requireSendable(fileName, valuationSheetBytes.size(), FileKind::Sheet, prefix);
    MultipartRequest request("POST", QUrl(casePath(leadId)));
    if (stage)
        request.addField(QStringLiteral("follow_up_stage"), *stage);
    // Tests whether a value was given, not what it is: false is still sent, as the word "false",
    // and only an absent value leaves the field out.
    if (sendToBackend)
        request.addField(QStringLiteral("send_to_backend"),
                         *sendToBackend ? QStringLiteral("true") : QStringLiteral("false"));
    if (!valuationSheetBytes.isEmpty())
        request.addFile(MultipartFile::fromBytes(QStringLiteral("share_valuation_sheet"),
                                                 valuationSheetBytes, fileName));
    QCoro::Task<net::Response> sending = sendUpload(std::move(request), prefix);
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(prefix + reasonOf(r), r.status);
    co_return caseOf(r);
}

QCoro::Task<RecoveryService::IntakeSaved> RecoveryService::saveIntakeForm(qint64 leadId,
                                                                          QJsonObject answers)
{
    const QString prefix = QStringLiteral("Failed to save case form: ");
    MultipartRequest request("POST", QUrl(casePath(leadId)));
    // The answers travel as JSON text inside one form field, posted to the same address that
    // saveCase() uses.
    request.addField(QStringLiteral("intake_form"),
                     QString::fromUtf8(QJsonDocument(answers).toJson(QJsonDocument::Compact)));
    QCoro::Task<net::Response> sending = sendUpload(std::move(request), prefix);
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(prefix + reasonOf(r), r.status);
    // The reply is read twice: the case from its "case" object and the place from the top level.
    // caseOf() comes first, so a reply without a case throws before a result exists.
    IntakeSaved saved{caseOf(r), LeadPlace::fromJson(json::parseObject(r.body))};
    co_return saved;
}

QCoro::Task<QList<RecoveryDocument>> RecoveryService::uploadDocuments(qint64 leadId,
                                                                      QList<RecoveryUpload> uploads,
                                                                      QString idempotencyKey)
{
    const QString prefix = QStringLiteral("Failed to upload documents: ");
    QJsonArray types;
    QJsonArray labels;
    // All files are checked before the request is built, so one refused file stops the whole batch
    // and no part of it is uploaded.
    for (const RecoveryUpload &u : std::as_const(uploads)) {
        requireSendable(nameUnlessBlank(u.fileName, QStringLiteral("upload")), u.bytes.size(),
                        FileKind::Document, prefix);
        types.append(u.type);
        labels.append(u.customLabel);
    }
    MultipartRequest request("POST", QUrl(casePath(leadId, QStringLiteral("documents/"))));
    // The types, the labels and the file parts belong together by position: the second type and
    // second label describe the second file. All three must keep the order of uploads, with one
    // entry for each.
    request.addField(QStringLiteral("types"),
                     QString::fromUtf8(QJsonDocument(types).toJson(QJsonDocument::Compact)));
    request.addField(QStringLiteral("custom_labels"),
                     QString::fromUtf8(QJsonDocument(labels).toJson(QJsonDocument::Compact)));
    for (const RecoveryUpload &u : std::as_const(uploads))
        request.addFile(MultipartFile::fromBytes(QStringLiteral("files"), u.bytes,
                                                 nameUnlessBlank(u.fileName,
                                                                 QStringLiteral("upload"))));
    // Set on the request itself before it is moved away; sendUpload() later adds the sign-in
    // headers to the same set.
    if (!idempotencyKey.isEmpty())
        request.headers().insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    QCoro::Task<net::Response> sending = sendUpload(std::move(request), prefix);
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(prefix + reasonOf(r), r.status);
    QList<RecoveryDocument> documents;
    // A success without a body gives an empty list, since empty text would not parse as an array
    // and would be reported as a failed upload.
    if (r.body.trimmed().isEmpty())
        co_return documents;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isArray())
        throw AppError(prefix + QStringLiteral("the answer could not be read"), r.status);
    for (const QJsonValue &v : doc.array()) {
        // One entry that is no object fails the whole answer; the list is never returned with
        // gaps.
        if (!v.isObject())
            throw AppError(prefix + QStringLiteral("the answer could not be read"), r.status);
        documents << RecoveryDocument::fromJson(v.toObject());
    }
    co_return documents;
}

QCoro::Task<> RecoveryService::deleteDocument(qint64 leadId, qint64 documentId)
{
    // Both ids are checked while the address is built, before any headers are fetched. Lead 12 and
    // document 5 give "/recovery/12/documents/5/".
    const QString url = casePath(leadId, QStringLiteral("documents/") +
                                             QString::number(net::requireId(
                                                 documentId, QStringLiteral("the document"))) +
                                             QStringLiteral("/"));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    QCoro::Task<net::Response> deleting = net::del(url, headers);
    const net::Response r = co_await std::move(deleting);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to delete document"), r.status);
}

QCoro::Task<RecoveryEmailSent> RecoveryService::sendDocumentEmail(qint64 leadId, QString kind)
{
    const QString url = casePath(leadId, QStringLiteral("document-email/"));
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("kind"), kind}}).toJson(QJsonDocument::Compact);
    QCoro::Task<net::Response> posting = net::post(url, headers, body);
    const net::Response r = co_await std::move(posting);
    if (!r.isSuccess())
        throw AppError(errorOr(r, QStringLiteral("Failed to send email")), r.status);
    // The status alone decides that the e-mail went out. If the body is no object, the result is
    // returned without addresses instead of failing, as an error could lead the user to send it
    // twice.
    RecoveryEmailSent sent;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        sent.to = json::text(o, QStringLiteral("to_email"));
        for (const QJsonValue &v : o.value(QStringLiteral("cc")).toArray())
            sent.cc << json::text(v);
    }
    co_return sent;
}

QCoro::Task<QByteArray> RecoveryService::generateQuotation(qint64 leadId, QByteArray sheet,
                                                           QString fileName)
{
    const QString name = nameUnlessBlank(fileName, QStringLiteral("quotation_sheet.xlsx"));
    // No prefix here, because the server's "error" text and the fallback below are full messages
    // by themselves.
    requireSendable(name, sheet.size(), FileKind::Sheet, QString());
    MultipartRequest request("POST", QUrl(casePath(leadId, QStringLiteral("quotation/"))));
    request.addFile(MultipartFile::fromBytes(QStringLiteral("sheet"), sheet, name));
    QCoro::Task<net::Response> sending = sendUpload(std::move(request), QString());
    const net::Response r = co_await std::move(sending);
    if (!r.isSuccess())
        throw AppError(errorOr(r, QStringLiteral("Failed to generate quotation")), r.status);
    // The answer is handed over as raw bytes and is not parsed.
    co_return r.body;
}

QCoro::Task<QByteArray> RecoveryService::downloadQuotationTemplate(qint64 leadId)
{
    const QString url = casePath(leadId, QStringLiteral("quotation-template/"));
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    // A GET carries no body, so there is no content type to declare.
    headers.remove(QStringLiteral("Content-Type"));
    QCoro::Task<net::Response> getting = net::get(url, headers);
    const net::Response r = co_await std::move(getting);
    if (!r.isSuccess())
        throw AppError(QStringLiteral("Failed to download quotation template"), r.status);
    co_return r.body;
}

// Entries are lower case and without a dot, because fileRefusal() compares them with a lowered
// suffix. The document list is built from the sheet list, so a type added to sheets is accepted
// for documents too. Both lists are static, which keeps the returned reference valid.
const QStringList &RecoveryService::allowedExtensions(FileKind kind)
{
    static const QStringList sheets{QStringLiteral("xlsx"), QStringLiteral("xls"),
                                    QStringLiteral("xlsm"), QStringLiteral("csv")};
    static const QStringList documents = QStringList{
        QStringLiteral("pdf"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
        QStringLiteral("png"),  QStringLiteral("webp"), QStringLiteral("heic"),
        QStringLiteral("gif"),  QStringLiteral("doc"),  QStringLiteral("docx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("txt")} + sheets;
    return kind == FileKind::Sheet ? sheets : documents;
}

QString RecoveryService::maxFileLabel()
{
    // Whole-number division: a limit of 10485760 bytes would read "10 MB", and a part of a
    // megabyte would be dropped from the label.
    return QStringLiteral("%1 MB").arg(kMaxFileBytes / (1024 * 1024));
}

std::optional<QString> RecoveryService::fileRefusal(const QString &fileName, qint64 size,
                                                    FileKind kind)
{
    const QString name = QFileInfo(fileName).fileName();
    // Only the part after the last dot counts, in any case: "Scan.PDF" gives "pdf" and passes as a
    // document, "backup.tar.gz" gives "gz" and is refused. A name without a dot gives an empty
    // suffix, which is in neither list.
    const QString ext = QFileInfo(name).suffix().toLower();
    const QStringList &allowed = allowedExtensions(kind);
    if (!allowed.contains(ext)) {
        // Both texts go into one arg() call, which fills the places in a single pass; with two
        // calls, a "%2" inside the file name would be replaced as well.
        return QStringLiteral("\"%1\" is not a file type that can be sent (allowed: %2).")
            .arg(name, allowed.join(QStringLiteral(", ")).toUpper());
    }
    // Reached only for an allowed type, so a file that is wrong in both ways is refused for its
    // type. A size equal to the limit still passes.
    if (size > kMaxFileBytes)
        return QStringLiteral("\"%1\" is larger than %2.").arg(name, maxFileLabel());
    return std::nullopt;
}
