/*
 * Answers the employee area's requests from collections in a record store: the staff directory, a
 * person's own profile and documents, correction requests, the org chart and login access. The
 * handlers take the caller's name, the path ids and the request from a ViewContext, and whatever
 * outlives a request sits in that context's store. A typical change runs in one order: check the
 * caller's right, find the record, check the input, write, then answer with the stored result.
 * Helpers in the unnamed namespace shape the JSON, so the views that share them return the same
 * form for a person, a document board or an account.
 */
#include "employees_views.h"

#include "user_account_views.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace norvane::devserver::employees {

namespace {

// Collection names are matched by exact text in the store, so a changed string here reads and
// writes a different collection. Departments and designations are named inline in update, where
// they are looked up.
const QString kRecords = QStringLiteral("hr_employee_records");
const QString kDocs = QStringLiteral("hr_employee_documents");
const QString kCorrections = QStringLiteral("hr_document_corrections");
const QString kRights = QStringLiteral("hr_rights");
const QString kLevels = QStringLiteral("hr_org_levels");
const QString kAccounts = QStringLiteral("hr_login_accounts");
// Holds more than one kind of record. Readers tell them apart by the key they carry: types() looks
// for "document_types", loginAccessList for "portals".
const QString kAccessMeta = QStringLiteral("hr_login_access_meta");

// Plain refusals carry a "detail" text. Two other error shapes are in use: update answers a bad
// field as the field name with a list of messages, and loginAccessSave uses "error" for a locked
// account or an overlong note.
stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// Flattens one right across all rights records into a list of usernames. A record without the key
// adds nothing, and a name granted twice appears twice, which does no harm because callers only
// ask whether a name is contained.
QStringList rightOf(const ViewContext &c, const char *key)
{
    QStringList out;
    for (const QJsonValue &v : c.store.all(kRights))
        for (const QJsonValue &u : v.toObject().value(QLatin1String(key)).toArray())
            out << u.toString();
    return out;
}

// The empty check keeps a request with no signed-in user from matching a blank entry in the rights
// list.
bool isHr(const ViewContext &c)
{
    return !c.creator.isEmpty() && rightOf(c, "employees_edit").contains(c.creator);
}

// A full name made only of spaces counts as missing and gives way to the username. An empty
// record, such as the one a failed hash lookup returns, gives an empty string.
QString nameOf(const QJsonObject &r)
{
    const QString full = r.value(QLatin1String("full_name")).toString().trimmed();
    return full.isEmpty() ? r.value(QLatin1String("username")).toString() : full;
}

// Indexes the employee records by id for manager lookups and the reporting-line walk. It is a
// snapshot: a later store update does not show in it. Should two records share an id, the later
// one wins.
QHash<qint64, QJsonObject> records(const ViewContext &c)
{
    QHash<qint64, QJsonObject> out;
    for (const QJsonValue &v : c.store.all(kRecords))
        out.insert(v.toObject().value(QLatin1String("id")).toInteger(), v.toObject());
    return out;
}

// Finds the caller's record by username. The empty check matters because a record without a
// username also reads as an empty string and would otherwise match a caller with no name.
std::optional<QJsonObject> ownRecord(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(kRecords))
        if (!c.creator.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == c.creator)
            return v.toObject();
    return std::nullopt;
}

// Takes the first metadata record that has the key and stops there. With none, the list is empty
// and documentsAdd labels an upload with its raw type code.
QJsonArray types(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(kAccessMeta))
        if (v.toObject().contains(QLatin1String("document_types")))
            return v.toObject().value(QLatin1String("document_types")).toArray();
    return {};
}

// Builds the document board used by documentsMine, documentsOf and documentsRoster: a short
// employee header, the documents, the known types and the correction requests in every status.
QJsonObject boardOf(const ViewContext &c, const QJsonObject &employee)
{
    const qint64 id = employee.value(QLatin1String("id")).toInteger();
    QJsonArray docs;
    // Corrections are read before documents so that each document can be given its pending request
    // in a single pass. The key is the document id, so if a document has two pending requests the
    // later one is shown on it, while both stay in the corrections list.
    QHash<qint64, QJsonObject> pending;
    QJsonArray corrections;
    for (const QJsonValue &v : c.store.all(kCorrections)) {
        const QJsonObject k = v.toObject();
        if (k.value(QLatin1String("employee")).toInteger() != id)
            continue;
        corrections.append(k);
        if (k.value(QLatin1String("status")).toString() == QLatin1String("PENDING"))
            pending.insert(k.value(QLatin1String("document")).toInteger(), k);
    }
    for (const QJsonValue &v : c.store.all(kDocs)) {
        QJsonObject d = v.toObject();
        if (d.value(QLatin1String("employee")).toInteger() != id)
            continue;
        const qint64 docId = d.value(QLatin1String("id")).toInteger();
        // The key is set on every document, with an explicit null when nothing is pending. It goes
        // on a copy, so the stored document does not gain it.
        d.insert(QStringLiteral("pending_correction"),
                 pending.contains(docId) ? QJsonValue(pending.value(docId)) : QJsonValue(QJsonValue::Null));
        docs.append(d);
    }
    return QJsonObject{{QStringLiteral("employee"),
                        QJsonObject{{QStringLiteral("id"), id},
                                    {QStringLiteral("full_name"), employee.value(QLatin1String("full_name"))},
                                    {QStringLiteral("username"), employee.value(QLatin1String("username"))},
                                    {QStringLiteral("employee_code"), employee.value(QLatin1String("employee_code"))},
                                    {QStringLiteral("department"), employee.value(QLatin1String("department_name"))}}},
                       {QStringLiteral("documents"), docs},
                       {QStringLiteral("types"), types(c)},
                       {QStringLiteral("corrections"), corrections}};
}

// Everyone under personId by the reporting lines.
QSet<qint64> under(const QHash<qint64, QJsonObject> &all, qint64 personId)
{
    // Breadth-first walk down the reporting lines. With 2 reporting to 1 and 3 reporting to 2,
    // starting at 1 gives {2, 3}. The start is not put in the result up front; it appears there
    // only if the lines already form a loop.
    QSet<qint64> out;
    QList<qint64> todo{personId};
    while (!todo.isEmpty()) {
        const qint64 boss = todo.takeFirst();
        for (auto it = all.begin(); it != all.end(); ++it) {
            // A missing manager reads as -1, so it is not mistaken for id 0. Skipping ids already
            // collected is what ends the walk when the stored data holds a loop.
            if (it.value().value(QLatin1String("reporting_manager")).toInteger(-1) == boss &&
                !out.contains(it.key())) {
                out.insert(it.key());
                todo << it.key();
            }
        }
    }
    return out;
}

// The one shape for a person in the org chart, shared by teams, levels and the unplaced list. Qt
// drops a key whose value is undefined, so a field missing from the record is missing here too,
// except the name and the admin flag, which are always set.
QJsonObject personOf(const QJsonObject &r)
{
    return QJsonObject{{QStringLiteral("user_id"), r.value(QLatin1String("user_id"))},
                       {QStringLiteral("employee_id"), r.value(QLatin1String("id"))},
                       {QStringLiteral("name"), nameOf(r)},
                       {QStringLiteral("employee_code"), r.value(QLatin1String("employee_code"))},
                       {QStringLiteral("designation"), r.value(QLatin1String("designation_name"))},
                       {QStringLiteral("department"), r.value(QLatin1String("department_name"))},
                       {QStringLiteral("level"), r.value(QLatin1String("level_title"))},
                       {QStringLiteral("portals"), r.value(QLatin1String("portals"))},
                       {QStringLiteral("is_hrms_admin"), r.value(QLatin1String("is_hrms_admin")).toBool()},
                       {QStringLiteral("reporting_manager_id"), r.value(QLatin1String("reporting_manager"))},
                       {QStringLiteral("hrms_role"), r.value(QLatin1String("hrms_role"))},
                       {QStringLiteral("status"), r.value(QLatin1String("status"))}};
}

// Builds the reporting tree from the top down. A null manager selects the people with no manager,
// and each match then calls this again with its own id. With 1 at the top, 2 under 1 and 3 under
// 2, the result is 1 holding 2 holding 3.
QJsonArray teamOf(const QList<QJsonObject> &all, const QJsonValue &manager)
{
    QJsonArray out;
    for (const QJsonObject &r : all) {
        const QJsonValue m = r.value(QLatin1String("reporting_manager"));
        // The two defaults differ on purpose: an absent manager gives -1 and an absent id gives
        // -2, so two missing values do not count as a match.
        const bool match = manager.isNull() ? (m.isNull() || m.isUndefined())
                                            : m.toInteger(-1) == manager.toInteger(-2);
        if (!match)
            continue;
        QJsonObject node = personOf(r);
        // Starting from the null manager, only people whose line leads up to someone without a
        // manager are reached. Two people who report to each other are therefore left out of the
        // tree, and they cannot make the recursion endless.
        node.insert(QStringLiteral("reports"), teamOf(all, r.value(QLatin1String("id"))));
        out.append(node);
    }
    return out;
}

// Nests the org levels the way teamOf nests people, by parent_id, with null selecting the top
// levels. Each level also lists the people whose "level" equals its id. The parent links must not
// lead back to a level reached from the top, since nothing here counts depth.
QJsonArray levelsUnder(const ViewContext &c, const QList<QJsonObject> &people, const QJsonValue &parent)
{
    QJsonArray out;
    for (const QJsonValue &v : c.store.all(kLevels)) {
        QJsonObject l = v.toObject();
        const QJsonValue p = l.value(QLatin1String("parent_id"));
        // Read this as the skip test: at the top, skip levels that have a parent; below it, skip
        // levels whose parent is another one. The -1 and -2 defaults again keep two missing values
        // from matching.
        if (parent.isNull() ? !(p.isNull() || p.isUndefined()) : p.toInteger(-1) != parent.toInteger(-2))
            continue;
        QJsonArray on;
        for (const QJsonObject &r : people)
            if (r.value(QLatin1String("level")).toInteger(-1) == l.value(QLatin1String("id")).toInteger())
                on.append(personOf(r));
        l.insert(QStringLiteral("people"), on);
        l.insert(QStringLiteral("children"), levelsUnder(c, people, l.value(QLatin1String("id"))));
        out.append(l);
    }
    return out;
}

// Viewing and editing are separate rights. This one guards the list and the insights, while
// loginAccessSave asks for "login_access_edit" alone.
bool mayViewAccess(const ViewContext &c)
{
    return !c.creator.isEmpty() && rightOf(c, "login_access_view").contains(c.creator);
}

// Adds "editable" to a copy of the account. A text in locked_reason, even an empty one, makes the
// account read-only whatever rights the caller has, the same test by which loginAccessSave refuses
// a change.
QJsonObject accountOut(const QJsonObject &a, bool canEdit)
{
    QJsonObject out = a;
    out.insert(QStringLiteral("editable"), canEdit && !a.value(QLatin1String("locked_reason")).isString());
    return out;
}

} // namespace

// Gives other code a small, fixed selection of a person's fields. An unknown id gives an empty
// object, and a field the record lacks is left out, so callers should not count on any key being
// present.
QJsonObject personFields(const RecordStore &store, qint64 id)
{
    const std::optional<QJsonObject> r = store.find(kRecords, id);
    QJsonObject out;
    if (!r)
        return out;
    for (const char *key : {"full_name", "username", "employee_code", "designation_name", "department_name",
                            "organisation_name", "date_of_joining"})
        out.insert(QLatin1String(key), r->value(QLatin1String(key)));
    return out;
}

stub::Response directory(const ViewContext &c)
{
    // Only these fields go from the record into a directory row, and only where the record has
    // them. A new record field stays out of the directory until it is named here.
    static const QStringList keys{"id", "username", "full_name", "email", "phone", "employee_code",
                                  "department_name", "additional_department_names", "designation_name",
                                  "reporting_manager_name", "organisation_name", "employment_type",
                                  "date_of_joining", "status", "last_working_day", "onboarding_status"};
    const QHash<qint64, QJsonObject> all = records(c);
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kRecords)) {
        const QJsonObject r = v.toObject();
        QJsonObject row;
        for (const QString &k : keys)
            if (r.contains(k))
                row.insert(k, r.value(k));
        const QJsonValue m = r.value(QLatin1String("reporting_manager"));
        // Qt's isDouble is true for any JSON number, whole ones included. The name is taken from
        // the manager's current record and replaces the copied one, so a renamed manager shows
        // correctly. The override has to come after the copy loop.
        if (m.isDouble())
            row.insert(QStringLiteral("reporting_manager_name"), nameOf(all.value(m.toInteger())));
        // The person's sign-in and company, as the people table holds them.
        if (const QJsonValue user = r.value(QLatin1String("user_id")); user.isDouble()) {
            const qint64 org = users::organisationOf(c.store, user.toInteger());
            row.insert(QStringLiteral("user"), user);
            row.insert(QStringLiteral("organisation"), org);
            // Replaces the organisation name copied from the employee record. A record without a
            // numeric user_id keeps its own and gets no "user" or "organisation" key.
            row.insert(QStringLiteral("organisation_name"), users::organisationName(c.store, org));
        }
        rows.append(row);
    }
    return stub::Response::json(200, rows);
}

// Returns the caller's whole record, unlike the selected fields of the directory. The manager's
// name is worked out afresh on each request and is null when no manager is set.
stub::Response me(const ViewContext &c)
{
    const QHash<qint64, QJsonObject> all = records(c);
    for (const QJsonValue &v : c.store.all(kRecords)) {
        QJsonObject r = v.toObject();
        if (c.creator.isEmpty() || r.value(QLatin1String("username")).toString() != c.creator)
            continue;
        const QJsonValue m = r.value(QLatin1String("reporting_manager"));
        r.insert(QStringLiteral("reporting_manager_name"),
                 m.isDouble() ? QJsonValue(nameOf(all.value(m.toInteger()))) : QJsonValue(QJsonValue::Null));
        return stub::Response::json(200, r);
    }
    return refuse(404, QStringLiteral("No employee profile."));
}

// Serves both removal and upload, always on the caller's own record; no path id is read. Removal
// writes null and answers 204 with an empty body, before any upload checks, since such a request
// needs no picture.
stub::Response profilePhoto(const ViewContext &c)
{
    std::optional<QJsonObject> mine;
    for (const QJsonValue &v : c.store.all(kRecords))
        if (!c.creator.isEmpty() && v.toObject().value(QLatin1String("username")).toString() == c.creator)
            mine = v.toObject();
    if (!mine)
        return refuse(404, QStringLiteral("No employee profile."));
    const qint64 id = mine->value(QLatin1String("id")).toInteger();
    if (c.request.method == "DELETE") {
        c.store.update(kRecords, id, QJsonObject{{QStringLiteral("profile_photo"), QJsonValue::Null}});
        return stub::Response::bytes(204, {}, "application/json");
    }
    const stub::Part *photo = c.request.part(QStringLiteral("photo"));
    // The type is judged by the file name's ending, in lower case, and not by the content. The
    // suffix is worked out only if the part exists, because the check for a missing part comes on
    // the next line.
    const QString suffix = photo ? QFileInfo(photo->filename).suffix().toLower() : QString();
    if (!photo || photo->data.isEmpty() || !QStringList{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg")}.contains(suffix))
        return refuse(400, QStringLiteral("Choose a PNG or JPEG picture."));
    // The name is built from the record id, so a new picture of the same type gets the same path.
    // For record 7, "Me.JPEG" becomes /media/hrms/profile_7.jpg, as jpeg and jpg both end in jpg.
    // Only this path is written to the record here, not the picture's bytes.
    const QString path = QStringLiteral("/media/hrms/profile_%1.%2").arg(id).arg(suffix == QLatin1String("png") ? suffix : QStringLiteral("jpg"));
    c.store.update(kRecords, id, QJsonObject{{QStringLiteral("profile_photo"), path}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("profile_photo"), path}});
}

// Changes an employee record for HR or for the person it belongs to. All checks come before the
// single store update, so a refused request leaves the record as it was.
stub::Response update(const ViewContext &c)
{
    // Qt's value(0) gives 0 when the path carried no id, instead of failing on an empty list. The
    // lookup that follows then decides on the 404.
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> before = c.store.find(kRecords, id);
    if (!before)
        return refuse(404, QStringLiteral("No such employee."));
    const QJsonObject body = c.request.json().toObject();
    const bool hr = isHr(c);
    const bool own = before->value(QLatin1String("username")).toString() == c.creator && !c.creator.isEmpty();
    if (!hr && !own)
        return refuse(403, QStringLiteral("You can't change this employee's record."));
    // Fields the person may not change on their own record. The test is whether the key is
    // present, so sending back an unchanged "status" is refused as well, and a self-service form
    // must leave these keys out.
    static const QStringList hrOnly{"employee_code", "department", "additional_departments", "designation",
                                    "reporting_manager", "company_emails", "company_phones",
                                    "employment_type", "status", "week_off_day", "date_of_joining",
                                    "daily_work_hours", "shift_start_time"};
    if (!hr)
        for (const QString &k : hrOnly)
            if (body.contains(k))
                return refuse(403, QStringLiteral("Only HR can change \"%1\".").arg(k));
    const QHash<qint64, QJsonObject> all = records(c);
    const QJsonValue manager = body.value(QLatin1String("reporting_manager"));
    if (manager.isDouble()) {
        const qint64 m = manager.toInteger();
        // Keeps the reporting lines free of loops. If 2 reports to 1 and 3 to 2, making 3 the
        // manager of 1 is refused because 3 is in under(1); making 1 its own manager is caught by
        // the first half. The walk uses the lines as stored before this change.
        if (m == id || under(all, id).contains(m))
            return stub::Response::json(400, QJsonObject{{QStringLiteral("reporting_manager"),
                                                          QJsonArray{QStringLiteral("%1 reports to %2, so cannot be their manager.")
                                                                         .arg(nameOf(all.value(m)), nameOf(*before))}}});
    }
    if (body.contains(QLatin1String("employee_code"))) {
        const QString code = body.value(QLatin1String("employee_code")).toString();
        // The record's own id is passed over so that saving a form with its code unchanged does
        // not clash with itself.
        for (auto it = all.begin(); it != all.end(); ++it)
            if (it.key() != id && it.value().value(QLatin1String("employee_code")).toString() == code)
                return stub::Response::json(400, QJsonObject{{QStringLiteral("employee_code"),
                                                              QJsonArray{QStringLiteral("Another employee has this code.")}}});
    }
    // Starts from everything in the body, then adds the display names that belong to the chosen
    // ids. Records store both, and readers such as personOf use the name without looking up the
    // id.
    QJsonObject changes = body;
    // The names follow the chosen ids.
    auto nameFrom = [&](const char *idKey, const char *nameKey, const char *collection) {
        // An id that was not sent leaves its stored name alone. An id sent as null or unknown
        // matches no entry, because the defaults -1 and -2 differ, and so the name is set to null
        // along with it.
        if (!body.contains(QLatin1String(idKey)))
            return;
        QString name;
        for (const QJsonValue &v : c.store.all(QLatin1String(collection)))
            if (v.toObject().value(QLatin1String("id")).toInteger(-1) == body.value(QLatin1String(idKey)).toInteger(-2))
                name = v.toObject().value(QLatin1String("name")).toString();
        changes.insert(QLatin1String(nameKey), name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(name));
    };
    nameFrom("department", "department_name", "hr_departments");
    nameFrom("designation", "designation_name", "hr_designations");
    if (manager.isDouble())
        changes.insert(QStringLiteral("reporting_manager_name"), nameOf(all.value(manager.toInteger())));
    // The update can come back empty, in which case the answer is an empty object rather than a
    // read of a missing value.
    const std::optional<QJsonObject> after = c.store.update(kRecords, id, changes);
    return stub::Response::json(200, after ? *after : QJsonObject{});
}

stub::Response documentsMine(const ViewContext &c)
{
    const std::optional<QJsonObject> own = ownRecord(c);
    if (!own)
        return refuse(404, QStringLiteral("You have no employee record yet."));
    return stub::Response::json(200, boardOf(c, *own));
}

stub::Response documentsOf(const ViewContext &c)
{
    const std::optional<QJsonObject> r = c.store.find(kRecords, c.ids.value(0));
    if (!r)
        return refuse(404, QStringLiteral("No such employee."));
    return stub::Response::json(200, boardOf(c, *r));
}

// Summarises every employee's file by building the full board for each one, so the work grows with
// employees times documents and corrections.
stub::Response documentsRoster(const ViewContext &c)
{
    QJsonArray rows;
    for (const QJsonValue &v : c.store.all(kRecords)) {
        const QJsonObject r = v.toObject();
        const QJsonObject board = boardOf(c, r);
        int pending = 0;
        // Counts from the corrections list, not from the documents' pending_correction. Two
        // pending requests on one document therefore count as 2 here, though the document itself
        // shows just one.
        for (const QJsonValue &k : board.value(QLatin1String("corrections")).toArray())
            pending += k.toObject().value(QLatin1String("status")).toString() == QLatin1String("PENDING") ? 1 : 0;
        rows.append(QJsonObject{{QStringLiteral("id"), r.value(QLatin1String("id"))},
                                {QStringLiteral("full_name"), r.value(QLatin1String("full_name"))},
                                {QStringLiteral("username"), r.value(QLatin1String("username"))},
                                {QStringLiteral("employee_code"), r.value(QLatin1String("employee_code"))},
                                {QStringLiteral("department"), r.value(QLatin1String("department_name"))},
                                {QStringLiteral("designation"), r.value(QLatin1String("designation_name"))},
                                {QStringLiteral("status"), r.value(QLatin1String("status"))},
                                {QStringLiteral("doc_count"), board.value(QLatin1String("documents")).toArray().size()},
                                {QStringLiteral("pending_count"), pending}});
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("employees"), rows}});
}

// Without a path id the upload goes to the caller's own file; with one it goes to that employee's
// file and needs the HR right. The rest of the method is the same for both.
stub::Response documentsAdd(const ViewContext &c)
{
    std::optional<QJsonObject> employee;
    if (c.ids.isEmpty())
        employee = ownRecord(c);
    else if (isHr(c))
        employee = c.store.find(kRecords, c.ids.first());
    else
        return refuse(403, QStringLiteral("Only HR can add to another employee's file."));
    if (!employee)
        return refuse(404, QStringLiteral("You have no employee record yet."));
    const stub::Part *type = c.request.part(QStringLiteral("doc_type"));
    const stub::Part *file = c.request.part(QStringLiteral("file"));
    const stub::Part *title = c.request.part(QStringLiteral("title"));
    if (!type || !file)
        return refuse(400, QStringLiteral("A type and a file are needed."));
    const QString code = QString::fromUtf8(type->data);
    // A resend under the same key answers the document the first upload made.
    const QByteArray key = c.request.header("Idempotency-Key");
    const QString scope = QStringLiteral("employees_docs_add");
    // The match is by employee and document type, and the last one in store order is returned. If
    // none is found, the code falls through and creates the document as if the key were new.
    if (!key.isEmpty() && c.store.keyUsed(scope, key)) {
        QJsonObject latest;
        for (const QJsonValue &v : c.store.all(kDocs)) {
            const QJsonObject d = v.toObject();
            if (d.value(QLatin1String("employee")).toInteger() == employee->value(QLatin1String("id")).toInteger() &&
                d.value(QLatin1String("doc_type")).toString() == code)
                latest = d;
        }
        if (!latest.isEmpty())
            return stub::Response::json(201, latest);
    }
    // The label starts as the raw code, is replaced by the type's label if the code is known, and
    // for OTHER by a title that is not blank. OTHER with the title " Lease " is stored as "Lease";
    // a title sent with another type is ignored.
    QString label = code;
    for (const QJsonValue &t : types(c))
        if (t.toObject().value(QLatin1String("value")).toString() == code)
            label = t.toObject().value(QLatin1String("label")).toString();
    if (code == QLatin1String("OTHER") && title && !title->data.trimmed().isEmpty())
        label = QString::fromUtf8(title->data).trimmed();
    const QJsonObject made = c.store.create(
        kDocs, QJsonObject{{QStringLiteral("employee"), employee->value(QLatin1String("id"))},
                           {QStringLiteral("doc_type"), code},
                           {QStringLiteral("label"), label},
                           {QStringLiteral("file"), QStringLiteral("/media/employee_docs/") + file->filename},
                           {QStringLiteral("file_size"), file->data.size()},
                           {QStringLiteral("uploaded_at"), QStringLiteral("@day")}});
    // The key is recorded only once the document exists. An upload refused for a missing part has
    // not used up its key, so the client can correct it and send the same key again.
    if (!key.isEmpty())
        c.store.useKey(scope, key);
    return stub::Response::json(201, made);
}

// Answers with a fixed archive whoever asks: the four-byte ZIP end record signature and 18 zero
// bytes make the 22 bytes of a valid ZIP with no entries. No stored document is read.
stub::Response documentsZip(const ViewContext &c)
{
    stub::Response r = stub::Response::bytes(200, QByteArrayLiteral("PK\x05\x06") + QByteArray(18, '\0'),
                                             "application/zip");
    r.headers.append(std::make_pair(QByteArray("Content-Disposition"), QByteArray("attachment; filename=\"employee_documents.zip\"")));
    (void)c;
    return r;
}

stub::Response correctionRequest(const ViewContext &c)
{
    const std::optional<QJsonObject> doc = c.store.find(kDocs, c.ids.value(0));
    const std::optional<QJsonObject> own = ownRecord(c);
    // A document that doesn't exist and one on somebody else's file get the same 404. The order of
    // the tests matters, as both values must be present before their ids are compared.
    if (!doc || !own || doc->value(QLatin1String("employee")).toInteger() != own->value(QLatin1String("id")).toInteger())
        return refuse(404, QStringLiteral("No such document on your file."));
    const stub::Part *reason = c.request.part(QStringLiteral("reason"));
    const stub::Part *file = c.request.part(QStringLiteral("file"));
    if (!reason || reason->data.trimmed().isEmpty() || !file)
        return refuse(400, QStringLiteral("A reason and a file are needed."));
    // The type, label and current file are copied from the document as they are at this moment, so
    // the request keeps showing what it was raised against. The document itself is not touched;
    // boardOf links the two through the "document" id and the PENDING status.
    const QJsonObject made = c.store.create(
        kCorrections, QJsonObject{{QStringLiteral("employee"), own->value(QLatin1String("id"))},
                                  {QStringLiteral("document"), doc->value(QLatin1String("id"))},
                                  {QStringLiteral("status"), QStringLiteral("PENDING")},
                                  {QStringLiteral("status_display"), QStringLiteral("Pending")},
                                  {QStringLiteral("doc_type"), doc->value(QLatin1String("doc_type"))},
                                  {QStringLiteral("doc_label"), doc->value(QLatin1String("label"))},
                                  {QStringLiteral("reason"), QString::fromUtf8(reason->data).trimmed()},
                                  {QStringLiteral("file"), QStringLiteral("/media/corrections/") + file->filename},
                                  {QStringLiteral("current_file"), doc->value(QLatin1String("file"))},
                                  {QStringLiteral("requested_at"), QStringLiteral("@day")}});
    return stub::Response::json(201, made);
}

stub::Response correctionCancel(const ViewContext &c)
{
    const std::optional<QJsonObject> k = c.store.find(kCorrections, c.ids.value(0));
    // PENDING is the one status that can move to CANCELLED, so withdrawing twice answers 400 the
    // second time. An unknown id gets that same answer.
    if (!k || k->value(QLatin1String("status")).toString() != QLatin1String("PENDING"))
        return refuse(400, QStringLiteral("Only a pending request can be withdrawn."));
    // The update result is read without a check because the record was found just above. The
    // request is kept with its new status: it stays in the board's corrections list but no longer
    // shows as pending on its document.
    return stub::Response::json(200, *c.store.update(kCorrections, c.ids.value(0),
                                                     QJsonObject{{QStringLiteral("status"), QStringLiteral("CANCELLED")},
                                                                 {QStringLiteral("status_display"), QStringLiteral("Withdrawn")}}));
}

stub::Response orgChart(const ViewContext &c)
{
    QList<QJsonObject> people;
    for (const QJsonValue &v : c.store.all(kRecords))
        people << v.toObject();
    QJsonArray unplaced;
    // Someone without a numeric level goes here instead of under a level. This has no bearing on
    // the teams tree, which follows reporting lines, so a person can be in both.
    for (const QJsonObject &r : people)
        if (!r.value(QLatin1String("level")).isDouble())
            unplaced.append(personOf(r));
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("can_manage"), isHr(c)},
                         {QStringLiteral("headcount"), people.size()},
                         {QStringLiteral("levels"), levelsUnder(c, people, QJsonValue::Null)},
                         {QStringLiteral("teams"), teamOf(people, QJsonValue::Null)},
                         {QStringLiteral("unplaced"), unplaced}});
}

stub::Response loginAccessList(const ViewContext &c)
{
    if (!mayViewAccess(c))
        return refuse(403, QStringLiteral("You do not have permission to view login access."));
    const bool canEdit = rightOf(c, "login_access_edit").contains(c.creator);
    // If several metadata records carry "portals", the last one is used. With none, "portals" and
    // "devices" are left out of the answer, since Qt drops undefined values.
    QJsonObject meta;
    for (const QJsonValue &v : c.store.all(kAccessMeta))
        if (v.toObject().contains(QLatin1String("portals")))
            meta = v.toObject();
    QJsonArray users;
    for (const QJsonValue &v : c.store.all(kAccounts))
        users.append(accountOut(v.toObject(), canEdit));
    return stub::Response::json(200, QJsonObject{{QStringLiteral("portals"), meta.value(QLatin1String("portals"))},
                                                 {QStringLiteral("devices"), meta.value(QLatin1String("devices"))},
                                                 {QStringLiteral("users"), users},
                                                 {QStringLiteral("can_edit"), canEdit}});
}

// The ready fix of an open account: lock it to the machines it has used (none known: no fix).
QJsonValue lockToKnown(const QJsonObject &account)
{
    // Turns each known machine into a rule and returns them under "mac_rules", the key
    // loginAccessSave reads, so a client can send the list back as it is.
    QJsonArray rules;
    for (const QJsonValue &m : account.value(QLatin1String("machines")).toArray())
        rules.append(QJsonObject{{QStringLiteral("mac"), m.toObject().value(QLatin1String("mac"))},
                                 {QStringLiteral("label"), m.toObject().value(QLatin1String("label"))},
                                 {QStringLiteral("portals"), QJsonArray{}}});
    if (rules.isEmpty())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("label"), QStringLiteral("Lock to its %1 machine(s)").arg(rules.size())},
                       {QStringLiteral("mac_rules"), rules}};
}

// Works out the findings and the score afresh from the accounts on each request. Only high
// findings are produced, so the medium and low counts are fixed at 0.
stub::Response loginAccessInsights(const ViewContext &c)
{
    if (!mayViewAccess(c))
        return refuse(403, QStringLiteral("You do not have permission to view login access."));
    QJsonArray findings;
    int high = 0;
    int locked = 0;
    const QJsonArray accounts = c.store.all(kAccounts);
    for (const QJsonValue &v : accounts) {
        const QJsonObject a = v.toObject();
        // Counts accounts with at least one machine rule, whether or not they are active.
        locked += a.value(QLatin1String("mac_rules")).toArray().isEmpty() ? 0 : 1;
        // An active account that may enter every portal from a phone with no machine lock.
        bool openMobile = false;
        const QJsonObject access = a.value(QLatin1String("access")).toObject();
        // One portal that lists MOBILE among its devices is enough to set the flag.
        for (auto it = access.begin(); it != access.end(); ++it)
            openMobile = openMobile || it.value().toObject().value(QLatin1String("devices")).toArray().contains(QStringLiteral("MOBILE"));
        // All four conditions must hold. Inactive accounts are passed over, and so are those with
        // a locked_reason, which loginAccessSave would refuse to change anyway.
        if (a.value(QLatin1String("is_active")).toBool() && openMobile &&
            a.value(QLatin1String("mac_rules")).toArray().isEmpty() && !a.value(QLatin1String("locked_reason")).isString()) {
            ++high;
            findings.append(QJsonObject{{QStringLiteral("severity"), QStringLiteral("high")},
                                        {QStringLiteral("user_id"), a.value(QLatin1String("id"))},
                                        {QStringLiteral("user"), a.value(QLatin1String("display_name"))},
                                        {QStringLiteral("title"), QStringLiteral("Logs in from a phone with no machine lock")},
                                        {QStringLiteral("detail"), QStringLiteral("Any phone with the password gets in.")},
                                        {QStringLiteral("action"), lockToKnown(a)}});
        }
    }
    // Each finding costs 20 points and the score stops at 0: two findings give 60, while six would
    // give -20 and are held at 0.
    const int score = accounts.isEmpty() ? 100 : std::max(0, 100 - 20 * high);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("score"), score},
                                                 {QStringLiteral("counts"), QJsonObject{{QStringLiteral("high"), high},
                                                                                        {QStringLiteral("medium"), 0},
                                                                                        {QStringLiteral("low"), 0}}},
                                                 {QStringLiteral("stats"), QJsonObject{{QStringLiteral("users"), accounts.size()},
                                                                                       {QStringLiteral("machine_locked"), locked}}},
                                                 {QStringLiteral("summary"), QString()},
                                                 {QStringLiteral("summary_source"), QStringLiteral("rules")},
                                                 {QStringLiteral("findings"), findings}});
}

// Collects the changes first and writes them once at the end, so a note refused for its length
// leaves the access and machine rules of the same request unsaved too. Keys missing from the body
// are not put among the changes.
stub::Response loginAccessSave(const ViewContext &c)
{
    if (!rightOf(c, "login_access_edit").contains(c.creator))
        return refuse(403, QStringLiteral("You can view login policy but not change it."));
    const qint64 id = c.ids.value(0);
    const std::optional<QJsonObject> before = c.store.find(kAccounts, id);
    if (!before)
        return refuse(404, QStringLiteral("No such account."));
    if (before->value(QLatin1String("locked_reason")).isString())
        return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), before->value(QLatin1String("locked_reason"))}});
    const QJsonObject body = c.request.json().toObject();
    QJsonObject changes;
    QJsonArray warnings;
    if (body.contains(QLatin1String("can_login")))
        changes.insert(QStringLiteral("is_active"), body.value(QLatin1String("can_login")).toBool());
    if (body.contains(QLatin1String("access"))) {
        QJsonObject access;
        const QJsonObject sent = body.value(QLatin1String("access")).toObject();
        bool any = false;
        for (auto it = sent.begin(); it != sent.end(); ++it) {
            // The client sends a plain device list per portal, while the account stores an object.
            // A sent {"hr": ["MOBILE"]} is stored as {"hr": {"devices": ["MOBILE"]}}, the form
            // loginAccessInsights reads.
            access.insert(it.key(), QJsonObject{{QStringLiteral("devices"), it.value().toArray()}});
            any = any || !it.value().toArray().isEmpty();
        }
        changes.insert(QStringLiteral("access"), access);
        // Shutting an account out of every portal is allowed and only warned about. An empty
        // access object triggers this as well as portals with empty lists.
        if (!any)
            warnings.append(QStringLiteral("This account can no longer enter any portal."));
    }
    if (body.contains(QLatin1String("mac_rules")))
        changes.insert(QStringLiteral("mac_rules"), body.value(QLatin1String("mac_rules")));
    if (body.contains(QLatin1String("note"))) {
        const QString note = body.value(QLatin1String("note")).toString();
        // Exactly 200 passes and 201 is refused. QString counts UTF-16 units, so a character
        // outside the basic plane, such as many emoji, counts as two.
        if (note.size() > 200)
            return stub::Response::json(400, QJsonObject{{QStringLiteral("error"), QStringLiteral("The note is longer than 200 characters.")}});
        changes.insert(QStringLiteral("note"), note);
    }
    changes.insert(QStringLiteral("updated_by"), signedInName(c.store, c.creator));
    // The edit right and the lock were both checked above, so true is passed for canEdit. The
    // warnings are added to the answer after the write and so are not stored with the account.
    QJsonObject saved = accountOut(*c.store.update(kAccounts, id, changes), true);
    saved.insert(QStringLiteral("warnings"), warnings);
    return stub::Response::json(200, saved);
}

} // namespace norvane::devserver::employees
