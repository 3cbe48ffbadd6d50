/*
 * Reads and saves a deal's documents record: each request builds its path on one base and goes out
 * through tracking_http with refuseAttachments as the handler for a refused answer. That handler
 * words the body through errorText, which uses collect to walk nested field errors and fieldLabel
 * to name each step as the form does. The class keeps no state between calls; collect only appends
 * to the list its caller owns.
 */
#include "features/recovery_tracking/services/attach_documents_service.h"

#include "core/json.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "features/recovery/services/ordered_json.h"

#include <QHash>
#include <algorithm>

namespace {

const QString kAttachmentsBase = QStringLiteral("/crm/physical-share-attachments/");

void refuseAttachments(const net::Response &r)
{
    throw AttachDocumentsException(AttachDocumentsService::errorText(r.body, r.status), r.status);
}

// The separator goes in only between two non-empty parts: "Holder Detail 1" and "Name" give
// "Holder Detail 1 - Name", while at the top level, where path is empty, the label stands alone.
QString joinedPath(const QString &path, const QString &label)
{
    if (path.isEmpty())
        return label;
    if (label.isEmpty())
        return path;
    return path + QStringLiteral(" - ") + label;
}

} // namespace

QString AttachDocumentsService::fieldLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("sale"), QStringLiteral("Deal Code")},
        {QStringLiteral("holders"), QStringLiteral("Holder Detail")},
        {QStringLiteral("claimants"), QStringLiteral("Claimant Details")},
        {QStringLiteral("share_details"), QStringLiteral("Share Details")},
        {QStringLiteral("demat"), QStringLiteral("Demat Details")},
        {QStringLiteral("case_types"), QStringLiteral("Choose Type")},
        {QStringLiteral("case_documents"), QStringLiteral("Select Documents")},
        {QStringLiteral("holder_no"), QStringLiteral("Holder No.")},
        {QStringLiteral("name"), QStringLiteral("Name")},
        {QStringLiteral("life_status"), QStringLiteral("Alive / Deceased")},
        {QStringLiteral("citizenship"), QStringLiteral("Citizenship")},
        {QStringLiteral("address_proof"), QStringLiteral("Address Proof")},
        {QStringLiteral("document_type"), QStringLiteral("Document Type")},
        {QStringLiteral("bank_proof"), QStringLiteral("Bank Proof")},
        {QStringLiteral("holding_percent"), QStringLiteral("Holding %")},
        {QStringLiteral("key"), QStringLiteral("Document")},
        {QStringLiteral("needs_preparation"), QStringLiteral("Needs To be Prepared")},
        {QStringLiteral("prepared_by"), QStringLiteral("Prepared By")},
        {QStringLiteral("lms_files"), QStringLiteral("From the LMS")},
        {QStringLiteral("from_client"), QStringLiteral("Collect From Client")},
        {QStringLiteral("client_requests"), QStringLiteral("From the Client")},
    };
    // An unlisted key comes back as it is, so an error on a field without a label still shows
    // where it belongs.
    return labels.value(key, key);
}

// Walks depth first, growing path on the way down and writing a line at each leaf. For {"holders":
// [{"name": ["T"]}]} the path goes from empty to "Holder Detail", then "Holder Detail 1", then
// "Holder Detail 1 - Name", where the flat list ends the walk with its text after a colon.
void AttachDocumentsService::collect(const OrderedJson &value, const QString &path,
                                     QStringList &lines)
{
    if (value.isObject()) {
        for (const auto &m : value.members) {
            QString label;
            // A non_field_errors message concerns the whole object, so its empty label leaves the
            // parent's path unchanged. The holder_no test relies on the path starting with the
            // claimants label from fieldLabel; a rewording there that no longer starts with
            // "Claimant" would turn "Claimant No." into "Holder No.".
            if (m.first == QLatin1String("non_field_errors"))
                label.clear();
            else if (m.first == QLatin1String("holder_no") &&
                     path.startsWith(QLatin1String("Claimant")))
                label = QStringLiteral("Claimant No.");
            else
                label = fieldLabel(m.first);
            collect(m.second, joinedPath(path, label), lines);
        }
        return;
    }
    if (value.isArray()) {
        // A list of plain values becomes one line, and an empty list counts as flat too. One
        // nested item is enough to have all of them numbered.
        const bool flat =
            std::none_of(value.items.cbegin(), value.items.cend(),
                         [](const OrderedJson &item) { return item.isArray() || item.isObject(); });
        if (flat) {
            const QString text = tracking_http::lineText(value);
            lines.append(path.isEmpty() ? text : path + QStringLiteral(": ") + text);
            return;
        }
        // Positions count from 1 and include items that add no line: [{}, {"name": ["T"]}] under
        // holders reports "Holder Detail 2 - Name".
        for (qsizetype i = 0; i < value.items.size(); ++i)
            collect(value.items[i], path + QLatin1Char(' ') + QString::number(i + 1), lines);
        return;
    }
    if (value.isNull())
        return;
    const QString text = tracking_http::valueText(value);
    lines.append(path.isEmpty() ? text : path + QStringLiteral(": ") + text);
}

QString AttachDocumentsService::errorText(const QByteArray &body, int status)
{
    const std::optional<OrderedJson> doc = OrderedJson::parse(body);
    if (!doc)
        return tracking_http::fallbackText(status);
    // Tests whether a text was found, not whether it has content: one that is present but empty
    // gives the fallback, and the field errors are not searched.
    if (const std::optional<QString> text = tracking_http::errorOrDetail(*doc))
        return text->isEmpty() ? tracking_http::fallbackText(status) : *text;
    QStringList lines;
    collect(*doc, QString(), lines);
    lines.removeIf([](const QString &line) { return line.trimmed().isEmpty(); });
    return lines.isEmpty() ? tracking_http::fallbackText(status) : lines.join(QLatin1Char('\n'));
}

QCoro::Task<QJsonObject> AttachDocumentsService::fetchOptions()
{
    co_return co_await tracking_http::getObject(kAttachmentsBase + QStringLiteral("options/"),
                                                refuseAttachments);
}

QCoro::Task<QJsonObject> AttachDocumentsService::fetch(qint64 id)
{
    const QString path = net::recordPath(kAttachmentsBase, id, QStringLiteral("/"));
    co_return co_await tracking_http::getObject(path, refuseAttachments);
}

QCoro::Task<std::optional<QJsonObject>>
AttachDocumentsService::fetchLmsDocuments(qint64 saleId, std::optional<QString> dealCode)
{
    net::requireId(saleId, QStringLiteral("the deal"));
    net::QueryParts query{{QStringLiteral("sale"), QString::number(saleId)}};
    if (dealCode && !dealCode->isEmpty())
        query.append({QStringLiteral("deal_code"), *dealCode});
    const QString path = net::withQuery(kAttachmentsBase + QStringLiteral("lms-documents/"), query);
    const net::Response r = co_await tracking_http::get(path, refuseAttachments);
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isObject())
        co_return std::nullopt;
    const QJsonValue lms = answer.toObject().value(QStringLiteral("lms"));
    // An empty optional means no "lms" object came; an object without members is still returned as
    // a value.
    if (!lms.isObject())
        co_return std::nullopt;
    co_return lms.toObject();
}

QCoro::Task<QList<QJsonObject>> AttachDocumentsService::fetchReport(int *skipped)
{
    co_return co_await tracking_http::getList(kAttachmentsBase + QStringLiteral("report/"),
                                              refuseAttachments, skipped);
}

// The parameters are values because a coroutine keeps them in its frame until it finishes; a
// reference could outlast the caller's object while the save is suspended.
QCoro::Task<QJsonObject> AttachDocumentsService::save(TrackingFiles singleFiles,
                                                      std::optional<qint64> id,
                                                      TrackingFileLists fileLists,
                                                      QJsonObject payload, QString idempotencyKey)
{
    co_return co_await tracking_http::saveMultipart(kAttachmentsBase, id, payload, singleFiles,
                                                    fileLists, idempotencyKey, refuseAttachments);
}
