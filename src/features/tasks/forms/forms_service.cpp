/*
 * Turns calls on forms into HTTP requests and their JSON answers into plain value records. A
 * template call goes through slugPath, which refuses an unusable slug before any request is made,
 * and then through getPath, postPath or putPath, which fetch the auth headers and send.
 * Single-record answers are strict: a wrong shape throws AppError. List answers are lenient: items
 * are read one by one and the bad ones are counted in `skipped`, while a refused or non-list
 * answer still fails the whole call. The fromJson readers share the small key helpers, whose
 * AppError is what the list loops catch. No state is kept between calls.
 */
#include "features/tasks/forms/forms_service.h"

#include "core/api_config.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/multipart_request.h"
#include "core/net/net.h"
#include "core/net/record_path.h"
#include "core/register/json_items.h"
#include "core/session/auth_service.h"
#include "features/tasks/tasks/task_models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaType>
#include <QUrl>
#include <QVariant>

namespace {

using task_read::flag;
using task_read::text;

// `path` has to begin with a slash, since it is appended directly to "/forms".
QString formsUrl(const QString &path)
{
    return ApiConfig::api(QStringLiteral("/forms") + path);
}

// Being [[noreturn]], it lets the readers carry on after a type check without a return of their
// own. The AppError carries no HTTP status, because the answer itself was a success and only its
// content was unreadable.
[[noreturn]] void typeError(const QString &key)
{
    throw AppError(QStringLiteral("The answer could not be read (%1).").arg(key));
}

// QJsonObject::value() gives Undefined for a missing key, so a key left out and a key sent as null
// are treated alike by the readers.
bool absent(const QJsonValue &v)
{
    return v.isNull() || v.isUndefined();
}

// An integer key: a JSON integer, absent or null; anything else fails the read.
std::optional<qint64> intKey(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return std::nullopt;
    const QVariant var = v.toVariant();
    // The type is checked on the variant because toLongLong() alone would also accept a numeric
    // string or round a fraction: "7" and 7.5 both throw here, while 7 passes.
    if (var.typeId() != QMetaType::LongLong && var.typeId() != QMetaType::Int)
        typeError(key);
    return var.toLongLong();
}

QString textKey(const QJsonObject &o, const QString &key, const QString &fallback = {})
{
    return text(o.value(key), fallback);
}

// All or nothing: a single element that is not an object throws and so fails the record that holds
// the list. This differs from listItems, which skips a bad item and keeps the others.
QList<QJsonObject> objectList(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isArray())
        typeError(key);
    QList<QJsonObject> out;
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            typeError(key);
        out.append(e.toObject());
    }
    return out;
}

// An absent key gives an empty object, so callers can read nested keys from the result without
// testing it first; those reads then find nothing and use their fallbacks.
QJsonObject objectKey(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    if (absent(v))
        return {};
    if (!v.isObject())
        typeError(key);
    return v.toObject();
}

QByteArray encode(const QJsonObject &body)
{
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The status is tested before the body is parsed, so a refusal that carries HTML or nothing at all
// still ends in errorMessage() with its status and not in a parse failure. With `emptyIsObject` a
// blank body counts as {}, which deleteTemplate needs for answers without content.
QJsonValue decodeSuccess(const net::Response &r, bool emptyIsObject)
{
    if (!r.isSuccess())
        throw AppError(FormsService::errorMessage(r), r.status);
    if (emptyIsObject && r.body.trimmed().isEmpty())
        return QJsonObject{};
    return json::parse(r.body);
}

// For endpoints that must answer with one record: a list, a string or a number in a 2xx answer
// throws, so the fromJson readers get a real object.
QJsonObject successObject(const net::Response &r)
{
    const QJsonValue v = decodeSuccess(r, false);
    if (!v.isObject())
        throw AppError(QStringLiteral("The answer could not be read."));
    return v.toObject();
}

// The path is taken by value because the coroutine suspends for the headers before using it; a
// reference could outlive the caller's temporary string. The status is not judged here: callers
// must check it, directly or through successObject or listItems.
QCoro::Task<net::Response> getPath(QString path)
{
    const net::Headers h = co_await AuthService::getAuthHeaders();
    auto call = net::get(formsUrl(path), h);
    net::Response r = co_await std::move(call);
    co_return r;
}

QCoro::Task<net::Response> postPath(QString path, QJsonObject body)
{
    const net::Headers h = co_await AuthService::getAuthHeaders();
    auto call = net::post(formsUrl(path), h, encode(body));
    net::Response r = co_await std::move(call);
    co_return r;
}

QCoro::Task<net::Response> putPath(QString path, QJsonObject body)
{
    const net::Headers h = co_await AuthService::getAuthHeaders();
    // net::put takes the body before the headers, the reverse of net::post above; keep the order
    // in mind when copying one from the other.
    auto call = net::put(formsUrl(path), encode(body), h);
    net::Response r = co_await std::move(call);
    co_return r;
}

// Whether a slug can name a template in a path.
bool usableSlug(const QString &slug)
{
    // The slug must stay one path segment. A slash, "?" or "#" would change the meaning of the
    // address, and "." and ".." are listed separately because percent-encoding leaves dots as they
    // are, so they would act as relative segments.
    const QString s = slug.trimmed();
    return !(s.isEmpty() || s.contains(u'/') || s.contains(u'?') || s.contains(u'#') ||
             s == u"." || s == u"..");
}

// Builds the address of one template from the trimmed slug: " leave form " becomes
// "/templates/leave%20form/". An unusable slug throws, so this has to run before the request is
// started. An empty one would otherwise leave "/templates//" and name no template.
QString slugPath(const QString &slug)
{
    const QString s = slug.trimmed();
    if (!usableSlug(s))
        throw AppError(QStringLiteral("This form has no valid identifier: nothing was sent."));
    return QStringLiteral("/templates/") + QString::fromUtf8(QUrl::toPercentEncoding(s)) +
           QStringLiteral("/");
}

// The objects of a successful list answer, each item parsed on its own; an item that is not a
// well-formed object adds one to *skipped. An answer that is not a list fails.
QList<QJsonObject> listItems(const net::Response &r, int *skipped)
{
    if (!r.isSuccess())
        throw AppError(FormsService::errorMessage(r), r.status);
    // Only the bounds of the items are found here, without building one document, so an item that
    // cannot be parsed costs that item and not the whole list.
    const auto spans = register_core::jsonArrayItems(r.body);
    if (!spans)
        throw AppError(QStringLiteral("The answer could not be read."));
    QList<QJsonObject> out;
    // The view and the spans point into r.body, so the response must stay alive and unchanged
    // until the loop is done. The parsed objects do not depend on the loop's spans afterwards.
    const QByteArrayView body(r.body);
    for (const register_core::JsonSpan &span : *spans) {
        bool ok = false;
        const std::optional<QJsonObject> item =
            register_core::parseJsonItem(body.sliced(span.offset, span.length), &ok);
        if (ok && item)
            out.append(*item);
        else
            ++*skipped;
    }
    return out;
}

// Items are dropped at three stages that add to the same counter: malformed ones in listItems,
// those without an identifier in net::objectsWithIds, and those whose fields have a wrong type in
// the catch below. Of five items with one of each kind, two are returned and `skipped` is 3.
QCoro::Task<FormSubmissionList> submissions(QString path)
{
    auto call = getPath(path);
    const net::Response r = co_await std::move(call);
    FormSubmissionList out;
    const QList<QJsonObject> items = listItems(r, &out.skipped);
    QJsonArray objects;
    for (const QJsonObject &o : items)
        objects.append(o);
    for (const QJsonObject &o : net::objectsWithIds(objects, &out.skipped)) {
        try {
            out.items.append(FormSubmission::fromJson(o));
        } catch (const AppError &) {
            // The catch sits inside the loop so that one unreadable request does not hide the
            // rest; moved outside, the first failure would end the read.
            ++out.skipped;
        }
    }
    co_return out;
}

} // namespace

FormChoice FormChoice::fromJson(const QJsonObject &o)
{
    FormChoice c;
    c.value = textKey(o, QStringLiteral("value"));
    // A choice without a label shows its value, so {"value": "HR"} gives the label "HR". A label
    // that is present goes through textKey, even when it is empty.
    c.label = absent(o.value(QStringLiteral("label"))) ? c.value
                                                         : textKey(o, QStringLiteral("label"));
    return c;
}

// Order and duplicates are kept as sent. FormsMeta reads its three choice lists through this, so
// one entry that is not an object fails the whole meta answer.
QList<FormChoice> FormChoice::listOf(const QJsonValue &value)
{
    if (absent(value))
        return {};
    if (!value.isArray())
        typeError(QStringLiteral("choices"));
    QList<FormChoice> out;
    for (const QJsonValue &e : value.toArray()) {
        if (!e.isObject())
            typeError(QStringLiteral("choices"));
        out.append(fromJson(e.toObject()));
    }
    return out;
}

FormsMeta FormsMeta::fromJson(const QJsonObject &o)
{
    FormsMeta m;
    m.canApprove = flag(o.value(QStringLiteral("can_approve")));
    m.categories = FormChoice::listOf(o.value(QStringLiteral("categories")));
    m.fieldTypes = FormChoice::listOf(o.value(QStringLiteral("field_types")));
    m.audiences = FormChoice::listOf(o.value(QStringLiteral("audiences")));
    // The counts and limits stay optional, so a caller can tell a number the server did not send
    // from a real 0.
    m.pendingCount = intKey(o, QStringLiteral("pending_count"));
    m.myPendingCount = intKey(o, QStringLiteral("my_pending_count"));
    m.maxFiles = intKey(o, QStringLiteral("max_files"));
    m.maxFileMb = intKey(o, QStringLiteral("max_file_mb"));
    return m;
}

FormFieldDef FormFieldDef::fromJson(const QJsonObject &o)
{
    // The result is dropped on purpose: the call only checks the type. A field whose id is, say, a
    // string throws here, although the id is not stored in the record.
    intKey(o, QStringLiteral("id"));
    FormFieldDef f;
    f.key = textKey(o, QStringLiteral("key"));
    f.label = textKey(o, QStringLiteral("label"));
    f.helpText = textKey(o, QStringLiteral("help_text"));
    f.fieldType = textKey(o, QStringLiteral("field_type"), QStringLiteral("TEXT"));
    f.required = flag(o.value(QStringLiteral("required")));
    const QJsonValue options = o.value(QStringLiteral("options"));
    if (!absent(options)) {
        if (!options.isArray())
            typeError(QStringLiteral("options"));
        // Options are read as text one by one and are not required to be strings, unlike the
        // choice lists, whose entries must be objects.
        for (const QJsonValue &e : options.toArray())
            f.options.append(text(e));
    }
    f.placeholder = textKey(o, QStringLiteral("placeholder"));
    return f;
}

int FormTemplate::questionCount() const
{
    // Section headings are fields too but take no answer: fields of the types TEXT, SECTION and
    // FILE count as 2 questions.
    int n = 0;
    for (const FormFieldDef &f : fields)
        n += f.isAnswerable() ? 1 : 0;
    return n;
}

FormTemplate FormTemplate::fromJson(const QJsonObject &o)
{
    // Checks the type of the id without keeping it; templates are addressed by slug.
    intKey(o, QStringLiteral("id"));
    FormTemplate t;
    t.slug = textKey(o, QStringLiteral("slug"));
    t.name = textKey(o, QStringLiteral("name"));
    t.description = textKey(o, QStringLiteral("description"));
    t.category = textKey(o, QStringLiteral("category"));
    t.categoryDisplay = textKey(o, QStringLiteral("category_display"));
    t.icon = textKey(o, QStringLiteral("icon"));
    const QJsonValue active = o.value(QStringLiteral("is_active"));
    // Only an explicit JSON false retires a template. A missing key, null or a value of another
    // type leaves it active.
    t.isActive = !(active.isBool() && !active.toBool());
    t.audience = textKey(o, QStringLiteral("audience"), QStringLiteral("ALL"));
    t.audienceDisplay = textKey(o, QStringLiteral("audience_display"));
    // A malformed field throws out of the whole template: fetchTemplates then skips and counts
    // that template, while fetchTemplate fails.
    for (const QJsonObject &f : objectList(o, QStringLiteral("fields_list")))
        t.fields.append(FormFieldDef::fromJson(f));
    t.mySubmissionCount = intKey(o, QStringLiteral("my_submission_count")).value_or(0);
    return t;
}

FormSubmissionFileRef FormSubmissionFileRef::fromJson(const QJsonObject &o)
{
    intKey(o, QStringLiteral("id"));
    return {textKey(o, QStringLiteral("field_key")), textKey(o, QStringLiteral("url")),
            textKey(o, QStringLiteral("original_name"))};
}

// One question can hold several files, so this returns copies of all that match, in the order of
// the answer; a key without files gives an empty list.
QList<FormSubmissionFileRef> FormSubmission::filesFor(const QString &key) const
{
    QList<FormSubmissionFileRef> out;
    for (const FormSubmissionFileRef &f : files) {
        if (f.fieldKey == key)
            out.append(f);
    }
    return out;
}

FormSubmission FormSubmission::fromJson(const QJsonObject &o)
{
    FormSubmission s;
    // An absent id reads as 0. The list reads drop such requests beforehand through
    // net::objectsWithIds, but the single-record calls come here directly.
    s.id = intKey(o, QStringLiteral("id")).value_or(0);
    s.reference = textKey(o, QStringLiteral("reference"));
    // The template's details are nested and may be absent; the empty object then makes the name
    // fall back to "Request".
    const QJsonObject detail = objectKey(o, QStringLiteral("template_detail"));
    s.templateName = textKey(detail, QStringLiteral("name"), QStringLiteral("Request"));
    s.templateIcon = textKey(detail, QStringLiteral("icon"));
    s.templateCategory = textKey(detail, QStringLiteral("category"));
    s.templateCategoryDisplay = textKey(detail, QStringLiteral("category_display"));
    s.data = objectKey(o, QStringLiteral("data"));
    // The questions come from the request's own snapshot, not from a template fetched separately,
    // so the answers in `data` are read against the fields sent with them.
    for (const QJsonObject &f : objectList(o, QStringLiteral("schema_snapshot")))
        s.schema.append(FormFieldDef::fromJson(f));
    s.status = textKey(o, QStringLiteral("status"), QStringLiteral("PENDING"));
    s.statusDisplay = textKey(o, QStringLiteral("status_display"));
    for (const QJsonObject &f : objectList(o, QStringLiteral("files")))
        s.files.append(FormSubmissionFileRef::fromJson(f));
    s.submittedBy = intKey(o, QStringLiteral("submitted_by")).value_or(0);
    s.submittedByName = textKey(o, QStringLiteral("submitted_by_name"));
    s.isMine = flag(o.value(QStringLiteral("is_mine")));
    s.employeeCode = textKey(o, QStringLiteral("employee_code"));
    s.departmentName = textKey(o, QStringLiteral("department_name"));
    s.approverName = textKey(o, QStringLiteral("approver_name"));
    s.approverRemarks = textKey(o, QStringLiteral("approver_remarks"));
    s.submittedOn = textKey(o, QStringLiteral("submitted_on"));
    s.decidedOn = textKey(o, QStringLiteral("decided_on"));
    return s;
}

QJsonObject TemplateBody::toJson() const
{
    // Each of the seven keys is sent even when its value is empty or false, so a save overwrites
    // those fields on the server. updateTemplate sends just two keys for this reason.
    return QJsonObject{{"name", name},         {"description", description},
                       {"category", category}, {"icon", icon},
                       {"audience", audience}, {"is_active", isActive},
                       {"fields_list", fieldsList}};
}

QString FormsService::errorMessage(const net::Response &response)
{
    // Tested before the body, so the server's own wording for a 401 is not shown.
    if (response.status == 401)
        return QStringLiteral("Session expired. Please log in again.");
    const QString keyed =
        net::answerMessage(response.body, {QStringLiteral("error"), QStringLiteral("detail"),
                                           QStringLiteral("message")});
    if (!keyed.isEmpty())
        return keyed;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        // QJsonObject iterates in key order, not in the order of the body: {"slug": ["Taken"],
        // "name": ["Required", "Too short"]} gives "name: Required, Too short". Entries without
        // visible text, such as an empty list, are passed over; a nested object is shown as
        // compact JSON.
        for (auto it = o.begin(); it != o.end(); ++it) {
            QString value;
            if (it.value().isArray()) {
                QStringList parts;
                for (const QJsonValue &e : it.value().toArray())
                    parts.append(text(e));
                value = parts.join(QStringLiteral(", "));
            } else if (it.value().isObject()) {
                value = QString::fromUtf8(
                    QJsonDocument(it.value().toObject()).toJson(QJsonDocument::Compact));
            } else {
                value = text(it.value());
            }
            if (!value.trimmed().isEmpty())
                return it.key() + QStringLiteral(": ") + value;
        }
    }
    return QStringLiteral("Request failed (%1)").arg(response.status);
}

QMap<QString, QString> FormsService::fieldErrors(const QByteArray &body)
{
    QMap<QString, QString> out;
    // An invalid body gives a null document instead of throwing, so this can run while an error is
    // being built: it returns an empty map and leaves the message to errorMessage().
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return out;
    const QJsonValue fields = doc.object().value(QStringLiteral("fields"));
    if (!fields.isObject())
        return out;
    const QJsonObject o = fields.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (it.value().isArray()) {
            QStringList parts;
            for (const QJsonValue &e : it.value().toArray())
                parts.append(text(e));
            // Several errors on one question become one line: {"fields": {"from": ["Required",
            // "Bad date"]}} gives "from" the text "Required, Bad date". An empty list still leaves
            // its key in the map, with an empty text.
            out.insert(it.key(), parts.join(QStringLiteral(", ")));
        } else {
            out.insert(it.key(), text(it.value()));
        }
    }
    return out;
}

QString FormsService::mediaUrl(const QString &path)
{
    return ApiConfig::mediaUrl(path);
}

QCoro::Task<FormsMeta> FormsService::meta()
{
    auto call = getPath(QStringLiteral("/meta/"));
    const net::Response r = co_await std::move(call);
    co_return FormsMeta::fromJson(successObject(r));
}

QCoro::Task<FormTemplateList> FormsService::fetchTemplates()
{
    auto call = getPath(QStringLiteral("/templates/?include_inactive=1"));
    const net::Response r = co_await std::move(call);
    FormTemplateList out;
    // listItems runs once, before the loop and outside the try, so a refused answer fails the
    // call, while a template that cannot be read is only counted.
    for (const QJsonObject &o : listItems(r, &out.skipped)) {
        try {
            FormTemplate t = FormTemplate::fromJson(o);
            // A template is addressed by its slug: without one it can be neither opened nor
            // raised.
            if (!usableSlug(t.slug)) {
                ++out.skipped;
                continue;
            }
            out.items.append(std::move(t));
        } catch (const AppError &) {
            ++out.skipped;
        }
    }
    co_return out;
}

QCoro::Task<FormTemplate> FormsService::fetchTemplate(QString slug)
{
    auto call = getPath(slugPath(slug));
    const net::Response r = co_await std::move(call);
    co_return FormTemplate::fromJson(successObject(r));
}

QCoro::Task<FormTemplate> FormsService::createTemplate(TemplateBody body)
{
    auto call = postPath(QStringLiteral("/templates/"), body.toJson());
    const net::Response r = co_await std::move(call);
    co_return FormTemplate::fromJson(successObject(r));
}

QCoro::Task<FormTemplate> FormsService::saveTemplate(QString slug, TemplateBody body)
{
    auto call = putPath(slugPath(slug), body.toJson());
    const net::Response r = co_await std::move(call);
    co_return FormTemplate::fromJson(successObject(r));
}

QCoro::Task<FormTemplate> FormsService::updateTemplate(QString slug, QString name,
                                                       QString description)
{
    auto call = putPath(slugPath(slug), QJsonObject{{"name", name}, {"description", description}});
    const net::Response r = co_await std::move(call);
    co_return FormTemplate::fromJson(successObject(r));
}

QCoro::Task<QString> FormsService::deleteTemplate(QString slug)
{
    // The path is built before the first co_await, so an unusable slug throws before the auth
    // headers are even asked for.
    const QString path = slugPath(slug);
    const net::Headers h = co_await AuthService::getAuthHeaders();
    auto call = net::del(formsUrl(path), h);
    const net::Response r = co_await std::move(call);
    // A 2xx with a blank body counts as success here and leads to the default text below, as does
    // an answer without a usable "message".
    const QJsonValue v = decodeSuccess(r, true);
    if (v.isObject()) {
        const QJsonValue message = v.toObject().value(QStringLiteral("message"));
        if (!absent(message) && !text(message).isEmpty())
            co_return text(message);
    }
    co_return QStringLiteral("Form removed");
}

// Not a coroutine itself: it hands on the task of submissions(), as the two calls below do, so
// errors reach the caller when that task is awaited.
QCoro::Task<FormSubmissionList> FormsService::fetchMySubmissions()
{
    return submissions(QStringLiteral("/submissions/"));
}

QCoro::Task<FormSubmissionList> FormsService::fetchQueue()
{
    return submissions(QStringLiteral("/submissions/queue/"));
}

QCoro::Task<FormSubmissionList> FormsService::fetchAll()
{
    return submissions(QStringLiteral("/submissions/all/"));
}

QCoro::Task<FormSubmission> FormsService::fetchSubmission(qint64 id)
{
    auto call = getPath(net::recordPath(QStringLiteral("/submissions/"), id, QStringLiteral("/")));
    const net::Response r = co_await std::move(call);
    co_return FormSubmission::fromJson(successObject(r));
}

QCoro::Task<FormSubmission> FormsService::submit(QJsonObject answers, QString slug,
                                                 QList<PickedUpload> uploads)
{
    const net::Headers auth = co_await AuthService::getAuthHeaders();
    MultipartRequest request("POST", QUrl(formsUrl(QStringLiteral("/submissions/"))));
    // Only Authorization is carried over. A multipart body needs a Content-Type that names its
    // boundary, and one copied from the auth headers could contradict it.
    if (auth.contains(QStringLiteral("Authorization")))
        request.headers().insert(QStringLiteral("Authorization"),
                                 auth.value(QStringLiteral("Authorization")));
    request.addField(QStringLiteral("template"), slug);
    // Form parts are flat, so the answers travel as a single text field that holds compact JSON.
    request.addField(QStringLiteral("data"), QString::fromUtf8(encode(answers)));
    // The prefix ties a file to its question: the key "cv" gives the part "file__cv". Two files
    // for one question give two parts of the same name, in the order of `uploads`.
    for (const PickedUpload &u : uploads)
        request.addFile(MultipartFile::fromPath(QStringLiteral("file__") + u.fieldKey, u.path,
                                                u.name));
    auto call = request.send();
    const net::Response r = co_await std::move(call);
    // This check must come before successObject(), which would raise a plain AppError and lose the
    // errors by question. FormSubmitException derives from AppError, so a caller that wants those
    // errors has to catch it first.
    if (!r.isSuccess())
        throw FormSubmitException(errorMessage(r), fieldErrors(r.body), r.status);
    // An AppError from this line means that the server answered with success but the record could
    // not be read; sending again would post the request a second time.
    co_return FormSubmission::fromJson(successObject(r));
}

// Only the status decides the outcome, so a 2xx with an empty or odd body passes. `remarks` is
// sent even when empty, and the caller must fetch the request again to see its new state.
QCoro::Task<> FormsService::decide(qint64 id, bool approve, QString remarks)
{
    const QString path = net::recordPath(QStringLiteral("/submissions/"), id, QStringLiteral("/decide/"));
    auto call = postPath(path, QJsonObject{{"decision", approve ? "APPROVED" : "REJECTED"},
                                           {"remarks", remarks}});
    const net::Response r = co_await std::move(call);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
}

QCoro::Task<> FormsService::cancel(qint64 id)
{
    const QString path = net::recordPath(QStringLiteral("/submissions/"), id, QStringLiteral("/cancel/"));
    // The empty object makes the body "{}", so the endpoint still gets valid JSON although there
    // is nothing to say beyond the id in the path.
    auto call = postPath(path, QJsonObject{});
    const net::Response r = co_await std::move(call);
    if (!r.isSuccess())
        throw AppError(errorMessage(r), r.status);
}
