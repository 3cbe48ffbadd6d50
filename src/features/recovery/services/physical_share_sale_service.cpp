/*
 * Turns calls about share sale deals, their documents and approvals into HTTP requests, and the
 * answers into JSON objects, lists or exceptions. The request methods build a path and hand it to
 * a helper: jsonGet for reads, postObject for JSON bodies, sendMultipart for forms with files. The
 * helpers wait for the auth headers before they send, and a failure status ends in refuse(), which
 * throws with a message that errorText() makes from the body. List reads differ in strictness:
 * some fail on an unexpected answer, some skip unreadable rows, and some also count them.
 */
#include "features/recovery/services/physical_share_sale_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/auth_service.h"
#include "features/recovery/services/ordered_json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <chrono>

namespace {

// Both bases end in a slash, because tails such as "options/" are appended straight to them.
const QString kSalesPath = QStringLiteral("/crm/physical-share-sales/");
const QString kAttachmentsPath = QStringLiteral("/crm/physical-share-attachments/");
// Passed by fetchCaseFromAgreement in place of the default timeout; the other reads here keep
// net::defaultTimeout.
constexpr std::chrono::seconds kAgreementReadLimit{120};

QString salePath(const QString &tail)
{
    return kSalesPath + tail;
}

// A deal or attachment id for a path; nothing is sent for one that was never read.
QString idPath(const QString &base, qint64 id, const QString &tail)
{
    // The slash in front of the tail is added here, so callers pass "approve/" and not
    // "/approve/". With an empty tail a lone slash is passed on.
    return net::recordPath(base, id, QLatin1Char('/') + tail);
}

// Ends a request that was answered with a failure status. The status travels in the exception
// beside the text, so a caller can still tell 404 from 400. Callers use the response as a success
// right after their check, which holds because this never returns.
[[noreturn]] void refuse(const net::Response &r)
{
    throw PhysicalShareSaleException(PhysicalShareSaleService::errorText(r.body, r.status),
                                     r.status);
}

// Shared by the reads. The path is taken by value because a coroutine keeps its parameters in its
// own frame: a reference to a caller's temporary could be dead by the time the auth headers arrive
// and the path is used.
QCoro::Task<net::Response> jsonGet(QString path, net::Timeout timeout = net::defaultTimeout)
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QString url = ApiConfig::api(path);
    const net::Response r = co_await net::get(url, headers, timeout);
    if (!r.isSuccess())
        refuse(r);
    co_return r;
}

QCoro::Task<QJsonObject> getObject(QString path, net::Timeout timeout = net::defaultTimeout)
{
    const net::Response r = co_await jsonGet(path, timeout);
    co_return json::parseObject(r.body);
}

// What a list read keeps of its answer.
enum class ListItems {
    Records, // objects with a readable "id"; an answer that is no list fails
    Objects, // every object; an answer that is no list fails
    Lenient, // objects with a readable "id"; an answer that is no list gives none
};

// The mode decides whether an answer that is no list fails, and which items are kept. For
// [{"id":5},{"name":"X"}], Objects keeps both, while Records and Lenient keep the first. With
// Lenient, toArray() turns an answer of another type into an empty array, so the result is an
// empty list; a failure status still throws.
QCoro::Task<QList<QJsonObject>> getList(QString path, ListItems items)
{
    const net::Response r = co_await jsonGet(path);
    const QJsonValue answer = json::parse(r.body);
    if (!answer.isArray() && items != ListItems::Lenient)
        throw PhysicalShareSaleException(PhysicalShareSaleService::kUnreadableAnswer);
    if (items == ListItems::Objects)
        co_return json::objects(answer);
    int skipped = 0;
    co_return net::objectsWithIds(answer.toArray(), &skipped);
}

// Sends the body as compact JSON and reads an object back. The auth headers are awaited first, so
// if they cannot be had, nothing has been sent.
QCoro::Task<QJsonObject> postObject(QString path, QJsonObject body)
{
    const net::Headers headers = co_await AuthService::requireAuthHeaders();
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const QString url = ApiConfig::api(path);
    const net::Response r = co_await net::post(url, headers, text);
    if (!r.isSuccess())
        refuse(r);
    co_return json::parseObject(r.body);
}

// Bytes held in memory win over the path: a picked file that has both is sent from its bytes.
MultipartFile filePart(const QString &part, const RecoveryPickedFile &file)
{
    if (file.bytes)
        return MultipartFile::fromBytes(part, *file.bytes, file.name);
    return MultipartFile::fromPath(part, file.path, file.name);
}

// Takes the request by reference, so it must live until this task is done; sendSheet and
// scanAgreement keep it in their own frames and await at once. The status is not checked here, so
// the caller has to do it before reading the body.
QCoro::Task<net::Response> sendMultipart(MultipartRequest &request)
{
    net::Headers headers = co_await AuthService::requireAuthHeaders();
    // A multipart body needs a Content-Type that names its boundary. One carried over from the
    // auth headers would lack it, and the server could not split the parts.
    headers.remove(QStringLiteral("Content-Type"));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.headers().insert(it.key(), it.value());
    co_return co_await request.send();
}

// Builds and sends the sheet form for both create() and fillIn(), which differ in path and extra
// headers. Part names are what ties a file to its place in the sheet, so they have to match what
// the server reads.
QCoro::Task<QJsonObject> sendSheet(QString path, RecoverySheetFields fields,
                                   RecoverySheetFiles files, net::Headers extra)
{
    MultipartRequest request("POST", QUrl(ApiConfig::api(path)));
    // The assignment replaces the request's whole header set, so it must come before sendMultipart
    // adds the auth headers.
    request.headers() = extra;
    for (const auto &field : std::as_const(fields))
        request.addField(field.first, field.second);
    if (files.signedAgreement)
        request.addFile(filePart(QStringLiteral("signed_agreement"), *files.signedAgreement));
    if (files.auditTrail)
        request.addFile(filePart(QStringLiteral("audit_trail"), *files.auditTrail));
    for (const RecoveryPickedFile &f : std::as_const(files.firstParty))
        request.addFile(filePart(QStringLiteral("first_party_id_files"), f));
    // The party's zero-based position goes into the part name, and a party without files still
    // uses up its number. Files for the first and third of three parties go out as
    // second_party_id_files_0 and second_party_id_files_2, so the list must hold an entry, even an
    // empty one, for a party without files.
    for (qsizetype i = 0; i < files.parties.size(); ++i) {
        for (const RecoveryPickedFile &f : std::as_const(files.parties[i]))
            request.addFile(filePart(QStringLiteral("second_party_id_files_%1").arg(i), f));
    }
    // Nominees are numbered the same way, from their own zero.
    for (qsizetype j = 0; j < files.nominees.size(); ++j) {
        for (const RecoveryPickedFile &f : std::as_const(files.nominees[j]))
            request.addFile(filePart(QStringLiteral("nominee_id_files_%1").arg(j), f));
    }
    for (const RecoveryPickedFile &f : std::as_const(files.contactPerson))
        request.addFile(filePart(QStringLiteral("contact_person_id_files"), f));
    const net::Response r = co_await sendMultipart(request);
    if (!r.isSuccess())
        refuse(r);
    co_return json::parseObject(r.body);
}

// Whether value is a whole number above 0 (a record id).
bool readableId(const QJsonValue &value)
{
    // The type is tested first, so an id sent as text, such as "12", does not count. Null, 0 and
    // -3 are refused as well.
    const std::optional<qint64> id = value.isDouble() ? json::optInteger(value) : std::nullopt;
    return id && *id > 0;
}

// An approval queue answer: an object whose "results" is a list. Any other answer fails as
// unreadable; a result that is not an object, or lacks the ids its row opens with (documents:
// "id" and "sale_id"; deals: "id"), is skipped and counted.
QCoro::Task<RecoveryApprovalList> approvalList(QString path, bool documents)
{
    const net::Response r = co_await jsonGet(path);
    QJsonValue answer;
    // A body that cannot be parsed is reported with the same exception as one of the wrong shape,
    // so the caller has one case to handle.
    try {
        answer = json::parse(r.body);
    } catch (const AppError &) {
        throw PhysicalShareSaleException(PhysicalShareSaleService::kUnreadableAnswer);
    }
    const QJsonValue results = answer.toObject().value(QStringLiteral("results"));
    // On a wrong type, toObject() and value() give an empty object and an undefined value instead
    // of failing, so the lookup above can run before this test.
    if (!answer.isObject() || !results.isArray())
        throw PhysicalShareSaleException(PhysicalShareSaleService::kUnreadableAnswer);
    RecoveryApprovalList list;
    const QJsonObject o = answer.toObject();
    const QJsonObject counts = o.value(QStringLiteral("counts")).toObject();
    // A count may come as a number or as text: 7 and " 7 " both give 7. Anything else, such as
    // null or "many", is stored as 0, so the key stays in the list and is not mistaken for one the
    // server left out.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        std::optional<qint64> n;
        if (it.value().isDouble())
            n = json::optInteger(it.value());
        else if (it.value().isString()) {
            bool ok = false;
            const qint64 parsed = it.value().toString().trimmed().toLongLong(&ok);
            if (ok)
                n = parsed;
        }
        list.counts.insert(it.key(), n.value_or(0));
    }
    for (const QJsonValue &item : results.toArray()) {
        const QJsonObject row = item.toObject();
        // For [{"id":4},{"id":4,"sale_id":9},7], the document queue keeps the second item and
        // skips two; the deal queue keeps the first two and skips one.
        const bool readable = item.isObject() && readableId(row.value(QStringLiteral("id"))) &&
                              (!documents || readableId(row.value(QStringLiteral("sale_id"))));
        if (readable)
            list.rows.append(row);
        else
            ++list.skipped;
    }
    co_return list;
}

// Shared by the client and company searches. Text that is shorter than two characters once trimmed
// gives an empty list without a request, so "a " sends nothing, and callers need no check of their
// own while the user types.
QCoro::Task<QList<QJsonObject>> search(QString path, QString query, ListItems items)
{
    const QString q = query.trimmed();
    if (q.size() < 2)
        co_return QList<QJsonObject>();
    const QString requestPath = net::withQuery(path, {{QStringLiteral("q"), q}});
    co_return co_await getList(requestPath, items);
}

// ---- the error message

QString plainText(const OrderedJson &v);

// Joins the items of a list with spaces: ["Too low.","Required."] becomes "Too low. Required.". It
// and plainText call each other for nested values, which ends because OrderedJson::parse limits
// the depth.
QString lineText(const OrderedJson &v)
{
    if (!v.isArray())
        return plainText(v);
    QStringList parts;
    for (const OrderedJson &item : v.items)
        parts.append(plainText(item));
    return parts.join(QLatin1Char(' '));
}

// Gives any value as one line of text. An object becomes "key: text" pairs in the server's order,
// with raw keys and not labels: {"a":["x","y"],"b":null} gives "a: x y; b: null". Null is spelled
// out here, so callers that want to pass over it must test isNull() first.
QString plainText(const OrderedJson &v)
{
    switch (v.kind) {
    case OrderedJson::Kind::Array:
        return lineText(v);
    case OrderedJson::Kind::Object: {
        QStringList parts;
        for (const auto &m : v.members)
            parts.append(m.first + QStringLiteral(": ") + lineText(m.second));
        return parts.join(QStringLiteral("; "));
    }
    case OrderedJson::Kind::Scalar:
        break;
    }
    if (v.scalar.isNull())
        return QStringLiteral("null");
    if (v.scalar.isBool())
        return v.scalar.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return json::text(v.scalar);
}

// Writes the errors of the nominee list with the nominee's number as the user counts it, from 1.
// The pointers gathered first lead into value, which outlives them.
void nomineeLines(const QString &label, const OrderedJson &value, QStringList &lines)
{
    QList<QPair<int, const OrderedJson *>> elements;
    if (value.isArray()) {
        for (qsizetype i = 0; i < value.items.size(); ++i)
            elements.append({int(i) + 1, &value.items[i]});
    } else {
        // As an object, the errors are keyed by zero-based position: "2" means the third nominee
        // and shows as 3. A key that is not a number is shown under nominee 1.
        for (const auto &m : value.members) {
            bool ok = false;
            const int index = m.first.toInt(&ok);
            elements.append({ok ? index + 1 : 1, &m.second});
        }
    }
    for (const auto &[n, element] : elements) {
        const QString head = label + QLatin1Char(' ') + QString::number(n);
        if (element->isObject()) {
            for (const auto &m : element->members)
                lines.append(head + QLatin1Char(' ') +
                             PhysicalShareSaleService::fieldLabel(m.first) + QStringLiteral(": ") +
                             lineText(m.second));
        } else if (element->isNull()) {
            // Null marks a nominee without errors. It adds no line but has already used its
            // number, so [null,{"id_type":["Required"]}] gives "Nominee 2 ID Type: Required".
            continue;
        } else if (element->isArray()) {
            lines.append(head + QStringLiteral(": ") + lineText(*element));
        } else if (const QString text = plainText(*element); !text.isEmpty()) {
            lines.append(head + QStringLiteral(": ") + text);
        }
    }
}

// Turns one top-level entry of an error body into display lines, appended to lines. The order of
// the tests matters: nominees must be taken before the general object case, which would print
// their position keys as if they were field names.
void entryLines(const QString &key, const OrderedJson &value, QStringList &lines)
{
    const QString label = PhysicalShareSaleService::fieldLabel(key);
    if (key == QLatin1String("nominees") && (value.isArray() || value.isObject())) {
        nomineeLines(label, value, lines);
        return;
    }
    // One line per inner field, headed by both labels: {"second_parties":{"name":["Required"]}}
    // gives "Second Party Info Name: Required".
    if (value.isObject()) {
        for (const auto &m : value.members)
            lines.append(label + QLatin1Char(' ') + PhysicalShareSaleService::fieldLabel(m.first) +
                         QStringLiteral(": ") + lineText(m.second));
        return;
    }
    // At least one object is needed for the numbered form. A list of plain messages about the
    // cases falls through to the single line at the end.
    if (key == QLatin1String("cases") && value.isArray() &&
        std::any_of(value.items.cbegin(), value.items.cend(),
                    [](const OrderedJson &item) { return item.isObject(); })) {
        // An item without members, such as {}, adds no line but keeps its number:
        // [{},{"quantity":["Too low"]}] gives "Case 2 Quantity: Too low".
        for (qsizetype i = 0; i < value.items.size(); ++i) {
            for (const auto &m : value.items[i].members)
                lines.append(QStringLiteral("Case %1 ").arg(i + 1) +
                             PhysicalShareSaleService::fieldLabel(m.first) + QStringLiteral(": ") +
                             lineText(m.second));
        }
        return;
    }
    lines.append(label + QStringLiteral(": ") + lineText(value));
}

// The table is built on the first call and then shared; C++ guarantees that the initialisation of
// a function's static runs once, even with several threads. Keys whose label cannot be derived
// from their words are spelled out in full.
const QHash<QString, QString> &fieldLabels()
{
    static const QHash<QString, QString> labels = [] {
        QHash<QString, QString> table{
            {QStringLiteral("first_party"), QStringLiteral("First Party Name")},
            {QStringLiteral("first_party_company_name"), QStringLiteral("Company Name")},
            {QStringLiteral("first_party_authorised_persons"),
             QStringLiteral("Authorised Person (First Party)")},
            {QStringLiteral("first_party_addresses"), QStringLiteral("Address (First Party)")},
            {QStringLiteral("first_party_id_documents"),
             QStringLiteral("ID Documents (First Party)")},
            {QStringLiteral("first_party_verified_through"),
             QStringLiteral("Verified Through (First Party)")},
            {QStringLiteral("second_parties"), QStringLiteral("Second Party Info")},
            {QStringLiteral("nominees"), QStringLiteral("Nominee")},
            {QStringLiteral("email"), QStringLiteral("Mail ID")},
            {QStringLiteral("id_type"), QStringLiteral("ID Type")},
            {QStringLiteral("sales_manager"), QStringLiteral("SM Name")},
            {QStringLiteral("rm"), QStringLiteral("RM Name")},
            {QStringLiteral("contract_date"), QStringLiteral("Date")},
            {QStringLiteral("second_party_name"), QStringLiteral("Second Party")},
            {QStringLiteral("timeline"), QStringLiteral("Timeline (In Months)")},
            {QStringLiteral("witnesses"), QStringLiteral("Witness")},
            {QStringLiteral("nominee_id_proof"), QStringLiteral("Id Proof Nominee")},
            {QStringLiteral("agreement_confirmation"),
             QStringLiteral("Agreement/ Mail Confirmation")},
            {QStringLiteral("signed_agreement"), QStringLiteral("Upload Signed Agreement")},
            {QStringLiteral("audit_trail"), QStringLiteral("Upload Audit Trail")},
            {QStringLiteral("demat_with_brevanta"),
             QStringLiteral("Demat Account With Brevanta Capital")},
            {QStringLiteral("old_ar_code"), QStringLiteral("Old AR Code")},
            {QStringLiteral("case_type"), QStringLiteral("Case")},
            {QStringLiteral("current_company"), QStringLiteral("Current Company Name")},
            {QStringLiteral("registered_address_rta"),
             QStringLiteral("Registered Address With RTA")},
            {QStringLiteral("rta_name"), QStringLiteral("RTA Name")},
            {QStringLiteral("charges_percent"), QStringLiteral("Charges %")},
            {QStringLiteral("charges_amount"), QStringLiteral("Charges Amt.")},
            {QStringLiteral("gst_percent"), QStringLiteral("GST %")},
            {QStringLiteral("agreement_amount"), QStringLiteral("Agreement Amt.")},
            {QStringLiteral("kyc_amount"), QStringLiteral("KYC Amount")},
            {QStringLiteral("el_loc_amount"), QStringLiteral("EL/LOC")},
            {QStringLiteral("iepf_approval_amount"), QStringLiteral("IEPF Approval")},
            {QStringLiteral("other_payments"), QStringLiteral("Other Payment")},
            {QStringLiteral("due_to_ba"), QStringLiteral("Due To BA")},
            {QStringLiteral("ba_commission_percent"), QStringLiteral("BA Commission %")},
            {QStringLiteral("expenses_borne_by"), QStringLiteral("Expenses To Be Borne By")},
            {QStringLiteral("approver"), QStringLiteral("Send For Approval To")},
            {QStringLiteral("approval_mode"), QStringLiteral("Approval")},
            {QStringLiteral("from"), QStringLiteral("From Date")},
            {QStringLiteral("to"), QStringLiteral("To Date")},
        };
        // Keys whose label is just their words with capitals: "agreement_code" becomes "Agreement
        // Code". A key belongs in one of the two lists, because insert() below would replace a
        // label written out above.
        const QStringList plain{QStringLiteral("client"),
                                QStringLiteral("contact_person"),
                                QStringLiteral("name"),
                                QStringLiteral("relation"),
                                QStringLiteral("contact_number"),
                                QStringLiteral("service_manager"),
                                QStringLiteral("account_manager"),
                                QStringLiteral("operation_executive"),
                                QStringLiteral("second_party"),
                                QStringLiteral("agreement_code"),
                                QStringLiteral("payment_terms"),
                                QStringLiteral("nominee_name"),
                                QStringLiteral("agreement_signed"),
                                QStringLiteral("old_deal_code"),
                                QStringLiteral("quantity"),
                                QStringLiteral("price"),
                                QStringLiteral("total_payment"),
                                QStringLiteral("final_payment"),
                                QStringLiteral("remarks"),
                                QStringLiteral("reason"),
                                QStringLiteral("third_approver"),
                                QStringLiteral("documents"),
                                QStringLiteral("status")};
        for (const QString &key : plain) {
            QStringList words = key.split(QLatin1Char('_'));
            // Writes to the first character of each word, so no word may be empty: a key added to
            // the list must not start or end with an underscore or have two in a row.
            for (QString &w : words)
                w[0] = w[0].toUpper();
            table.insert(key, words.join(QLatin1Char(' ')));
        }
        return table;
    }();
    return labels;
}

} // namespace

// A key that is not in the table is its own label, so a new server field still shows up in
// messages, under its raw name.
QString PhysicalShareSaleService::fieldLabel(const QString &key)
{
    return fieldLabels().value(key, key);
}

// Makes the text shown for a failed request, trying three sources in turn: a general message under
// "error" or "detail", then a line for each field error, then the status alone.
// {"nominees":[{},{"id_type":["Required"]}],"quantity":["Too low"]} gives "Nominee 2 ID Type:
// Required" and, on the next line, "Quantity: Too low".
QString PhysicalShareSaleService::errorText(const QByteArray &body, int status)
{
    const QString fallback = QStringLiteral("Request failed (%1).").arg(status);
    const std::optional<OrderedJson> doc = OrderedJson::parse(body);
    // A body that is not a JSON object, such as an HTML error page with status 502, gives "Request
    // failed (502).".
    if (!doc || !doc->isObject())
        return fallback;
    // "error" is looked at before "detail", and a null counts as absent:
    // {"error":null,"detail":"Not found"} gives "Not found". The first one that is not null
    // settles the answer, so a blank "error" leads to the fallback even when field errors follow
    // it.
    for (const QString &key : {QStringLiteral("error"), QStringLiteral("detail")}) {
        const OrderedJson *value = doc->member(key);
        if (value && !value->isNull()) {
            const QString text = plainText(*value).trimmed();
            return text.isEmpty() ? fallback : text;
        }
    }
    QStringList lines;
    for (const auto &m : doc->members)
        entryLines(m.first, m.second, lines);
    return lines.isEmpty() ? fallback : lines.join(QLatin1Char('\n'));
}

QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchOptions()
{
    const QString requestPath = salePath(QStringLiteral("options/"));
    co_return co_await getObject(requestPath);
}

QCoro::Task<QList<QJsonObject>> PhysicalShareSaleService::fetchOrganisations()
{
    const QString requestPath = QStringLiteral("/auth/organisations/");
    co_return co_await getList(requestPath, ListItems::Records);
}

// Reads a stored sheet by deal id from the same endpoint that fetchByAgreement asks by code. The
// id goes into the query and not the path, so idPath does not check it and requireId is called
// here.
QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchSheet(qint64 dealId)
{
    net::requireId(dealId, QStringLiteral("the deal"));
    const QString requestPath = net::withQuery(salePath(QStringLiteral("by-agreement/")),
                                               {{QStringLiteral("id"), QString::number(dealId)}});
    co_return co_await getObject(requestPath);
}

// The code is trimmed, so blanks pasted around it do not spoil the lookup.
QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchByAgreement(QString code)
{
    const QString requestPath = net::withQuery(salePath(QStringLiteral("by-agreement/")),
                                               {{QStringLiteral("code"), code.trimmed()}});
    co_return co_await getObject(requestPath);
}

// Posts a new sheet to the base path. The key is sent as a header and not as a form field; with an
// empty key the header is left out.
QCoro::Task<QJsonObject> PhysicalShareSaleService::create(RecoverySheetFields fields,
                                                          RecoverySheetFiles files,
                                                          QString idempotencyKey)
{
    net::Headers extra;
    if (!idempotencyKey.isEmpty())
        extra.insert(QString::fromLatin1(send::kKeyHeader), idempotencyKey);
    co_return co_await sendSheet(kSalesPath, fields, files, extra);
}

// Sends the same form as create(), but to the sheet of an existing deal and without an idempotency
// header.
QCoro::Task<QJsonObject> PhysicalShareSaleService::fillIn(qint64 dealId, RecoverySheetFields fields,
                                                          RecoverySheetFiles files)
{
    const QString path = idPath(kSalesPath, dealId, QStringLiteral("sheet/"));
    const net::Headers none;
    co_return co_await sendSheet(path, fields, files, none);
}

// Uploads a single file under the part name "agreement" and returns the object the server answers
// with. Nothing is stored on this side; putting the values to use is up to the caller.
QCoro::Task<QJsonObject> PhysicalShareSaleService::scanAgreement(RecoveryPickedFile file)
{
    MultipartRequest request("POST",
                             QUrl(ApiConfig::api(salePath(QStringLiteral("agreement-scan/")))));
    request.addFile(filePart(QStringLiteral("agreement"), file));
    const net::Response r = co_await sendMultipart(request);
    if (!r.isSuccess())
        refuse(r);
    co_return json::parseObject(r.body);
}

QCoro::Task<QList<QJsonObject>> PhysicalShareSaleService::searchClients(QString query)
{
    const QString searchPath = salePath(QStringLiteral("clients/"));
    co_return co_await search(searchPath, query, ListItems::Records);
}

QCoro::Task<QList<QJsonObject>> PhysicalShareSaleService::searchCompanies(QString query)
{
    // A company found outside the books may come without an id of ours.
    const QString searchPath = salePath(QStringLiteral("companies/"));
    // Objects, not Records: the stricter mode would drop the companies without an id.
    co_return co_await search(searchPath, query, ListItems::Objects);
}

// Looks the price up by name, so it also works for a company from searchCompanies that has no id.
QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchCompanyPrice(QString name)
{
    const QString requestPath = net::withQuery(salePath(QStringLiteral("company-price/")),
                                               {{QStringLiteral("name"), name.trimmed()}});
    co_return co_await getObject(requestPath);
}

QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchCaseOptions()
{
    const QString requestPath = salePath(QStringLiteral("case-payment/options/"));
    co_return co_await getObject(requestPath);
}

QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchCase(qint64 dealId)
{
    const QString requestPath = idPath(kSalesPath, dealId, QStringLiteral("case-payment/"));
    co_return co_await getObject(requestPath);
}

// Posts to the path that fetchCase reads from; the two must stay in step.
QCoro::Task<QJsonObject> PhysicalShareSaleService::saveCase(qint64 dealId, QJsonObject body)
{
    const QString path = idPath(kSalesPath, dealId, QStringLiteral("case-payment/"));
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchCaseFromAgreement(qint64 dealId)
{
    const QString path = idPath(kSalesPath, dealId, QStringLiteral("case-payment/agreement/"));
    // Passes the longer limit, as this read may run past the default timeout.
    co_return co_await getObject(path, kAgreementReadLimit);
}

QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchApprovalOptions()
{
    const QString requestPath = salePath(QStringLiteral("approval-options/"));
    co_return co_await getObject(requestPath);
}

// An answer that is no list gives an empty choice of approvers here instead of an exception, while
// a failure status still throws.
QCoro::Task<QList<QJsonObject>> PhysicalShareSaleService::fetchApprovers()
{
    const QString requestPath = salePath(QStringLiteral("approvers/"));
    co_return co_await getList(requestPath, ListItems::Lenient);
}

// The deal queue: a row needs just its own "id" to be kept.
QCoro::Task<RecoveryApprovalList> PhysicalShareSaleService::fetchApprovals(QString status)
{
    const QString requestPath = net::withQuery(salePath(QStringLiteral("approvals/")),
                                               {{QStringLiteral("status"), status}});
    co_return co_await approvalList(requestPath, false);
}

// The document queue lies under the attachments base, and its rows must also carry "sale_id".
// There "id" is not the deal's id, so the two must not be swapped when a row is opened.
QCoro::Task<RecoveryApprovalList> PhysicalShareSaleService::fetchDocumentApprovals(QString status)
{
    const QString requestPath = net::withQuery(kAttachmentsPath + QStringLiteral("approvals/"),
                                               {{QStringLiteral("status"), status}});
    co_return co_await approvalList(requestPath, true);
}

// The optional ids narrow the request through the query; one that is not set is left out of it.
QCoro::Task<QJsonObject> PhysicalShareSaleService::fetchDeal(qint64 dealId,
                                                             std::optional<qint64> attachmentId,
                                                             std::optional<qint64> caseId)
{
    net::QueryParts query;
    if (attachmentId)
        query.append({QStringLiteral("attachment"), QString::number(*attachmentId)});
    if (caseId)
        query.append({QStringLiteral("case"), QString::number(*caseId)});
    const QString requestPath = net::withQuery(idPath(kSalesPath, dealId, {}), query);
    co_return co_await getObject(requestPath);
}

// Without a case id the "case" key is left out of the body, not sent as null. The remarks are sent
// even when empty.
QCoro::Task<QJsonObject>
PhysicalShareSaleService::approve(qint64 dealId, std::optional<qint64> caseId, QString remarks)
{
    const QString path = idPath(kSalesPath, dealId, QStringLiteral("approve/"));
    QJsonObject body;
    // Sent as a JSON number. A double holds whole numbers exactly up to 2^53, far above ordinary
    // record ids.
    if (caseId)
        body.insert(QStringLiteral("case"), double(*caseId));
    body.insert(QStringLiteral("remarks"), remarks);
    co_return co_await postObject(path, body);
}

// The counterpart of approve(): the text goes under "reason" instead of "remarks". An empty reason
// is not stopped here, so a caller that requires one has to check before calling.
QCoro::Task<QJsonObject> PhysicalShareSaleService::reject(qint64 dealId, QString reason,
                                                          std::optional<qint64> caseId)
{
    const QString path = idPath(kSalesPath, dealId, QStringLiteral("reject/"));
    QJsonObject body;
    if (caseId)
        body.insert(QStringLiteral("case"), double(*caseId));
    body.insert(QStringLiteral("reason"), reason);
    co_return co_await postObject(path, body);
}

// Takes the attachment's id, not the deal's: the path is built on the attachments base, and a deal
// id would address some other record.
QCoro::Task<QJsonObject> PhysicalShareSaleService::approveDocuments(qint64 attachmentId,
                                                                    QString remarks)
{
    const QString path = idPath(kAttachmentsPath, attachmentId, QStringLiteral("approve/"));
    const QJsonObject body{{QStringLiteral("remarks"), remarks}};
    co_return co_await postObject(path, body);
}

QCoro::Task<QJsonObject> PhysicalShareSaleService::rejectDocuments(qint64 attachmentId,
                                                                   QString reason)
{
    const QString path = idPath(kAttachmentsPath, attachmentId, QStringLiteral("reject/"));
    const QJsonObject body{{QStringLiteral("reason"), reason}};
    co_return co_await postObject(path, body);
}

// Reads the report rows, filtered by whichever of status and dates are given; either date may
// stand alone. Rows without a readable id are left out and counted. As the count is written after
// the request has finished, the int behind skipped must live until the task is done.
QCoro::Task<QList<QJsonObject>> PhysicalShareSaleService::fetchReport(std::optional<QDate> from,
                                                                      QString status,
                                                                      std::optional<QDate> to,
                                                                      int *skipped)
{
    net::QueryParts query;
    if (!status.isEmpty())
        query.append({QStringLiteral("status"), status});
    if (from)
        query.append({QStringLiteral("from"), from->toString(QStringLiteral("yyyy-MM-dd"))});
    if (to)
        query.append({QStringLiteral("to"), to->toString(QStringLiteral("yyyy-MM-dd"))});
    const QString requestPath = net::withQuery(salePath(QStringLiteral("report/")), query);
    const net::Response r = co_await jsonGet(requestPath);
    QJsonValue answer;
    // Parses the answer itself instead of going through getList, because the caller gets the
    // number of rows left out.
    try {
        answer = json::parse(r.body);
    } catch (const AppError &) {
        throw PhysicalShareSaleException(kUnreadableAnswer);
    }
    if (!answer.isArray())
        throw PhysicalShareSaleException(kUnreadableAnswer);
    QList<QJsonObject> rows;
    int unread = 0;
    for (const QJsonValue &item : answer.toArray()) {
        if (item.isObject() && readableId(item.toObject().value(QStringLiteral("id"))))
            rows.append(item.toObject());
        else
            ++unread;
    }
    // Written once the whole list has been read, so the caller's value stays as it was when an
    // exception is thrown. Null is allowed for callers that do not need the count.
    if (skipped)
        *skipped = unread;
    co_return rows;
}
