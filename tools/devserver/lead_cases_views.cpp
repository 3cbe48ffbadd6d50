/*
 * Serves the recovery case, the unlisted case and the engagement of a lead out of the record
 * store. leadOf reads the lead's number from the path, and cases, documents and unlisted forms are
 * separate records tied to it by their "lead" field. The recovery steps build on each other:
 * recoverySave creates the case, recoveryUpload and recoveryQuotation need it and add documents,
 * and recoveryEmail needs a fitting document on file. City, state and pincode live on the lead
 * itself, so both save handlers copy them there and answer with what the lead then holds.
 */
#include "lead_cases_views.h"

#include "lead_views.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>

namespace norvane::devserver::lead_cases {

namespace {

const QString kCases = QStringLiteral("recovery_cases");
const QString kDocuments = QStringLiteral("recovery_documents");
const QString kUnlisted = QStringLiteral("unlisted_cases");
const QString kLeads = QStringLiteral("leads");

// Puts the text under "error", while the not-found answers in this namespace use "detail"; a
// caller has to be ready for both keys.
stub::Response error(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("error"), text}});
}

// Takes the digits after the first matching segment: a path with /leads/42/ gives 42. The slash
// after the number is required, and a path without a match gives 0. The pattern is static so that
// it is built once.
qint64 leadOf(const stub::Request &request)
{
    static const QRegularExpression pattern(QStringLiteral("/(?:recovery|unlisted-case|leads)/(\\d+)/"));
    const QRegularExpressionMatch m = pattern.match(request.path);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// ISO text at the fixed offset of 5 hours 30 minutes, written with its +05:30, so a reader can
// place the moment without knowing the server's zone.
QString nowIndia()
{
    return QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate);
}

// A record has an id of its own beside the lead's, so it is searched for by its "lead" field. The
// first match is returned, and a caller that updates must pass that record's "id" to the store,
// not the lead's number.
std::optional<QJsonObject> recordOfLead(const RecordStore &store, const QString &collection, qint64 lead)
{
    for (const QJsonValue &v : store.all(collection)) {
        if (v.toObject().value(QLatin1String("lead")).toInteger() == lead)
            return v.toObject();
    }
    return std::nullopt;
}

// Doubles as the list of accepted types: an unknown code gives empty text, which recoveryUpload
// takes as a refusal. A new document type therefore has to be added here before it can be
// uploaded.
QString typeLabel(const QString &code)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("PHYSICAL_SHARE_CERT"), QStringLiteral("Physical Share Certificate")},
        {QStringLiteral("DIVIDEND_WARRANT"), QStringLiteral("Dividend Warrant")},
        {QStringLiteral("LEGAL_DOCUMENTS"), QStringLiteral("Legal Documents")},
        {QStringLiteral("RTA_RESPONSE"), QStringLiteral("RTA Response")},
        {QStringLiteral("EXCEL_OF_SHARES"), QStringLiteral("Excel of Shares")},
        {QStringLiteral("PAN_AADHAAR"), QStringLiteral("PAN & Aadhaar")},
        {QStringLiteral("DEATH_CERTIFICATE"), QStringLiteral("Death Certificate")},
        {QStringLiteral("SUCCESSION_DOCUMENTS"), QStringLiteral("Succession Documents")},
        {QStringLiteral("TRANSMISSION_PAPERS"), QStringLiteral("Transmission Papers")},
        {QStringLiteral("ENTITLEMENT_LETTER"), QStringLiteral("Entitlement Letter")},
        {QStringLiteral("OTHER"), QStringLiteral("Other")},
        {QStringLiteral("QUOTATION_LETTER"), QStringLiteral("Quotation Letter")},
        {QStringLiteral("UPLOADED_QUOTATION"), QStringLiteral("Uploaded Quotation")},
        {QStringLiteral("DRAFT_AGREEMENT"), QStringLiteral("Draft Agreement")},
        {QStringLiteral("FINAL_AGREEMENT"), QStringLiteral("Final Agreement")},
    };
    return labels.value(code);
}

// Prefers full_name, then name, and falls back to the username when the person is not found or has
// neither, so the record still says who made it.
QString userName(const RecordStore &store, const QString &username)
{
    for (const QJsonValue &v : store.all(QStringLiteral("people"))) {
        const QJsonObject p = v.toObject();
        if (p.value(QLatin1String("username")).toString() != username)
            continue;
        for (const char *key : {"full_name", "name"}) {
            if (!p.value(QLatin1String(key)).toString().isEmpty())
                return p.value(QLatin1String(key)).toString();
        }
    }
    return username;
}

QJsonArray documentsOf(const RecordStore &store, qint64 lead)
{
    QJsonArray docs;
    for (const QJsonValue &v : store.all(kDocuments)) {
        if (v.toObject().value(QLatin1String("lead")).toInteger() == lead)
            docs.append(v);
    }
    return docs;
}

// The case as the application reads it: with its documents.
QJsonValue caseAnswer(const RecordStore &store, qint64 lead)
{
    const std::optional<QJsonObject> found = recordOfLead(store, kCases, lead);
    // Null tells the caller that no case has been opened, which differs from a case whose
    // documents list is empty.
    if (!found)
        return QJsonValue::Null;
    QJsonObject c = *found;
    c.insert(QStringLiteral("documents"), documentsOf(store, lead));
    return c;
}

QJsonObject placeOf(const RecordStore &store, qint64 lead)
{
    const std::optional<QJsonObject> l = store.find(kLeads, lead);
    QJsonObject place;
    for (const char *key : {"city", "state", "pincode"})
        place.insert(QLatin1String(key), l ? l->value(QLatin1String(key)) : QJsonValue());
    return place;
}

// Writes the non-empty place answers onto the lead.
void movePlace(RecordStore &store, qint64 lead, const QJsonObject &answers)
{
    QJsonObject changes;
    for (const char *key : {"city", "state", "pincode"}) {
        // Blank or missing answers are skipped, so a half-filled form does not erase a city the
        // lead already has. The values have to be JSON text, and the store is not called when
        // nothing is left to write.
        const QString value = answers.value(QLatin1String(key)).toString().trimmed();
        if (!value.isEmpty())
            changes.insert(QLatin1String(key), value);
    }
    if (!changes.isEmpty())
        store.update(kLeads, lead, changes);
}

QString partText(const stub::Request &request, const QString &name)
{
    const stub::Part *part = request.part(name);
    return part ? QString::fromUtf8(part->data) : QString();
}

} // namespace

stub::Response recoveryCase(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (!c.store.find(kLeads, lead))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    return stub::Response::json(200, QJsonObject{{QStringLiteral("case"), caseAnswer(c.store, lead)}});
}

// A partial save: a form part that is not sent leaves its field alone. The first save for a lead
// also creates the case, and a refusal from writeRefusal is answered as it stands before the form
// is looked at.
stub::Response recoverySave(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const std::optional<stub::Response> refused = leads::writeRefusal(c, lead))
        return *refused;
    QJsonObject changes;
    if (c.request.part(QStringLiteral("follow_up_stage")))
        changes.insert(QStringLiteral("follow_up_stage"), partText(c.request, QStringLiteral("follow_up_stage")));
    // The flag is true for the exact text "true"; "True", "1" or an empty part store false.
    if (c.request.part(QStringLiteral("send_to_backend")))
        changes.insert(QStringLiteral("send_to_backend"),
                       partText(c.request, QStringLiteral("send_to_backend")) == QLatin1String("true"));
    if (c.request.part(QStringLiteral("intake_form"))) {
        const QJsonDocument doc = QJsonDocument::fromJson(c.request.part(QStringLiteral("intake_form"))->data);
        if (!doc.isObject())
            return error(400, QStringLiteral("intake_form must be a JSON object"));
        // The form is kept whole on the case, and its place answers go to the lead as well, where
        // placeOf reads them back for the answer below.
        changes.insert(QStringLiteral("intake_form"), doc.object());
        movePlace(c.store, lead, doc.object());
    }
    if (const stub::Part *sheet = c.request.part(QStringLiteral("share_valuation_sheet"))) {
        if (sheet->filename.isEmpty() || sheet->data.isEmpty())
            return error(400, QStringLiteral("The valuation sheet is empty"));
        // A path is recorded, not the bytes: lead 42 and sheet.xlsx give
        // /media/recovery/42/sheet.xlsx.
        changes.insert(QStringLiteral("share_valuation_sheet"),
                       QStringLiteral("/media/recovery/%1/%2").arg(lead).arg(sheet->filename));
    }
    // Read before the write because it decides two things: update or create here, and 200 or 201
    // at the end.
    const std::optional<QJsonObject> before = recordOfLead(c.store, kCases, lead);
    if (before) {
        c.store.update(kCases, before->value(QLatin1String("id")).toInteger(), changes);
    } else {
        // Defaults first, then the sent fields over them, so a first save that names a stage
        // starts there and not at INITIAL_DISCUSSION.
        QJsonObject record{{QStringLiteral("lead"), lead},
                           {QStringLiteral("follow_up_stage"), QStringLiteral("INITIAL_DISCUSSION")},
                           {QStringLiteral("send_to_backend"), false},
                           {QStringLiteral("backend_status"), QStringLiteral("PENDING")}};
        for (auto it = changes.begin(); it != changes.end(); ++it)
            record.insert(it.key(), it.value());
        const QJsonObject made = c.store.create(kCases, record);
        // The code is built from the id on the record that create returned, so it needs a second
        // write. The number is padded to four digits: 7 gives RC-2025-0007, and 12345 is kept
        // whole.
        c.store.update(kCases, made.value(QLatin1String("id")).toInteger(),
                       QJsonObject{{QStringLiteral("recovery_code"),
                                    QStringLiteral("RC-2025-%1").arg(made.value(QLatin1String("id")).toInteger(), 4, 10,
                                                                     QLatin1Char('0'))}});
    }
    QJsonObject answer = placeOf(c.store, lead);
    answer.insert(QStringLiteral("case"), caseAnswer(c.store, lead));
    return stub::Response::json(before ? 200 : 201, answer);
}

stub::Response recoveryUpload(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const std::optional<stub::Response> refused = leads::writeRefusal(c, lead))
        return *refused;
    if (!recordOfLead(c.store, kCases, lead))
        return error(400, QStringLiteral("Open the recovery case first"));
    // Types and labels arrive as JSON arrays in text parts and are paired with the files by
    // position. Text that does not parse gives an empty array, which fails the count test below.
    const QJsonArray types = QJsonDocument::fromJson(partText(c.request, QStringLiteral("types")).toUtf8()).array();
    const QJsonArray labels =
        QJsonDocument::fromJson(partText(c.request, QStringLiteral("custom_labels")).toUtf8()).array();
    QList<const stub::Part *> files;
    for (const stub::Part &p : c.request.parts) {
        if (p.name == QLatin1String("files"))
            files << &p;
    }
    if (files.isEmpty() || types.size() != files.size() || labels.size() != files.size())
        return error(400, QStringLiteral("Each file needs a type and a label"));
    QJsonArray made;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString type = types.at(i).toString();
        if (typeLabel(type).isEmpty())
            return error(400, QStringLiteral("Unknown document type: ") + type);
        // A label may be blank but not left out: a file without one still needs an empty text in
        // the list, and it is stored as null.
        const QString label = labels.at(i).toString().trimmed();
        QJsonObject doc{{QStringLiteral("lead"), lead},
                        {QStringLiteral("document_type"), type},
                        {QStringLiteral("document_type_display"), typeLabel(type)},
                        {QStringLiteral("custom_type_label"), label.isEmpty() ? QJsonValue() : QJsonValue(label)},
                        {QStringLiteral("file"), QStringLiteral("/media/recovery/%1/%2").arg(lead).arg(files.at(i)->filename)},
                        {QStringLiteral("original_name"), files.at(i)->filename},
                        {QStringLiteral("uploaded_by_name"), userName(c.store, c.creator)},
                        {QStringLiteral("uploaded_at"), nowIndia()}};
        made.append(c.store.create(kDocuments, doc));
    }
    return stub::Response::json(201, made);
}

stub::Response recoveryDelete(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const std::optional<stub::Response> refused = leads::writeRefusal(c, lead))
        return *refused;
    const qint64 id = c.ids.isEmpty() ? 0 : c.ids.last();
    const std::optional<QJsonObject> doc = c.store.find(kDocuments, id);
    // Only a document of this lead's case.
    if (!doc || doc->value(QLatin1String("lead")).toInteger() != lead)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    c.store.remove(kDocuments, id);
    return stub::Response::json(200, QJsonObject{{QStringLiteral("deleted"), id}});
}

// Works out whom the letter would go to and answers the addresses; no message is sent from here.
// The kind picks the documents that must be on file, and that test comes before the lead's e-mail
// is read, so a lead lacking both hears about the document first.
stub::Response recoveryEmail(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const std::optional<stub::Response> refused = leads::writeRefusal(c, lead))
        return *refused;
    const QString kind = c.request.json().toObject().value(QLatin1String("kind")).toString();
    QStringList needed;
    QString what;
    if (kind == QLatin1String("QUOTATION")) {
        // Either document will do: a letter made by recoveryQuotation or a quotation that was
        // uploaded.
        needed = {QStringLiteral("QUOTATION_LETTER"), QStringLiteral("UPLOADED_QUOTATION")};
        what = QStringLiteral("quotation");
    } else if (kind == QLatin1String("DRAFT")) {
        needed = {QStringLiteral("DRAFT_AGREEMENT")};
        what = QStringLiteral("draft agreement");
    } else if (kind == QLatin1String("FINAL")) {
        needed = {QStringLiteral("FINAL_AGREEMENT")};
        what = QStringLiteral("final agreement");
    } else {
        return error(400, QStringLiteral("Unknown kind"));
    }
    bool onFile = false;
    for (const QJsonValue &d : documentsOf(c.store, lead))
        onFile = onFile || needed.contains(d.toObject().value(QLatin1String("document_type")).toString());
    if (!onFile)
        return error(400, QStringLiteral("No %1 on file for this lead").arg(what));
    const std::optional<QJsonObject> l = c.store.find(kLeads, lead);
    const QString to = l ? l->value(QLatin1String("email")).toString().trimmed() : QString();
    if (to.isEmpty())
        return error(400, QStringLiteral("The lead has no email address"));
    QJsonArray cc;
    if (l) {
        // Copies go to the lead's two assignees, with addresses built from their usernames. One
        // without a username is skipped, so the list can be empty.
        for (const char *key : {"assigned_to", "assigned_tl"}) {
            const QString user = l->value(QLatin1String(key)).toObject().value(QLatin1String("username")).toString();
            if (!user.isEmpty())
                cc.append(user + QStringLiteral("@norvane.example"));
        }
    }
    return stub::Response::json(200, QJsonObject{{QStringLiteral("to_email"), to}, {QStringLiteral("cc"), cc}});
}

stub::Response recoveryQuotation(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const std::optional<stub::Response> refused = leads::writeRefusal(c, lead))
        return *refused;
    const stub::Part *sheet = c.request.part(QStringLiteral("sheet"));
    if (!sheet || sheet->data.isEmpty())
        return error(400, QStringLiteral("Upload the filled quotation sheet"));
    // The sheet's contents are not read. A file name containing "fail" in any letter case, such as
    // Fail.xlsx, brings the 422 answer, so a caller's handling of a bad sheet can be tried at
    // will.
    if (sheet->filename.contains(QLatin1String("fail"), Qt::CaseInsensitive))
        return error(422, QStringLiteral("Annexure A of the sheet is empty"));
    if (!recordOfLead(c.store, kCases, lead))
        return error(400, QStringLiteral("Open the recovery case first"));
    const std::optional<QJsonObject> l = c.store.find(kLeads, lead);
    const QString name = l ? l->value(QLatin1String("name")).toString() : QString();
    // The letter is filed as a QUOTATION_LETTER before it is answered, so it appears among the
    // case's documents and satisfies recoveryEmail's QUOTATION kind.
    c.store.create(kDocuments,
                   QJsonObject{{QStringLiteral("lead"), lead},
                               {QStringLiteral("document_type"), QStringLiteral("QUOTATION_LETTER")},
                               {QStringLiteral("document_type_display"), typeLabel(QStringLiteral("QUOTATION_LETTER"))},
                               {QStringLiteral("custom_type_label"), QJsonValue()},
                               {QStringLiteral("file"), QStringLiteral("/media/recovery/%1/quotation_letter.docx").arg(lead)},
                               {QStringLiteral("original_name"), QStringLiteral("quotation_letter.docx")},
                               {QStringLiteral("uploaded_by_name"), userName(c.store, c.creator)},
                               {QStringLiteral("uploaded_at"), nowIndia()}});
    return stub::Response::bytes(200, QStringLiteral("Quotation letter for %1").arg(name).toUtf8(),
                                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
}

stub::Response recoveryQuotationTemplate(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (!c.store.find(kLeads, lead))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    return stub::Response::bytes(200, QByteArray("Quotation sheet template"),
                                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
}

stub::Response unlistedCase(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (!c.store.find(kLeads, lead))
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    const std::optional<QJsonObject> found = recordOfLead(c.store, kUnlisted, lead);
    // A lead without a saved form still answers 200, with an empty object and null stamps, so the
    // form can open blank; recoveryCase instead answers null for a missing case.
    QJsonObject answer{{QStringLiteral("case_form"), found ? found->value(QLatin1String("case_form")) : QJsonObject()},
                       {QStringLiteral("updated_at"), found ? found->value(QLatin1String("updated_at")) : QJsonValue()},
                       {QStringLiteral("updated_by"), found ? found->value(QLatin1String("updated_by")) : QJsonValue()}};
    return stub::Response::json(200, answer);
}

stub::Response unlistedSave(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const std::optional<stub::Response> refused = leads::writeRefusal(c, lead))
        return *refused;
    const QJsonValue form = c.request.json().toObject().value(QLatin1String("case_form"));
    // An empty object passes and is saved; a missing key, null, text or a list is refused.
    if (!form.isObject())
        return error(400, QStringLiteral("case_form is required"));
    // One set of fields serves both the update and the create, and its stamp is reused in the
    // answer, so the caller sees the same time and name that went to the store.
    QJsonObject fields{{QStringLiteral("lead"), lead},
                       {QStringLiteral("case_form"), form},
                       {QStringLiteral("updated_at"), nowIndia()},
                       {QStringLiteral("updated_by"), userName(c.store, c.creator)}};
    const std::optional<QJsonObject> before = recordOfLead(c.store, kUnlisted, lead);
    if (before)
        c.store.update(kUnlisted, before->value(QLatin1String("id")).toInteger(), fields);
    else
        c.store.create(kUnlisted, fields);
    // Must come before placeOf, which reads the lead back from the store; the answer would
    // otherwise show the old place.
    movePlace(c.store, lead, form.toObject());
    QJsonObject answer = placeOf(c.store, lead);
    answer.insert(QStringLiteral("case_form"), form);
    answer.insert(QStringLiteral("updated_at"), fields.value(QLatin1String("updated_at")));
    answer.insert(QStringLiteral("updated_by"), fields.value(QLatin1String("updated_by")));
    return stub::Response::json(200, answer);
}

stub::Response leadPatch(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    const std::optional<QJsonObject> saved = c.store.update(kLeads, lead, c.request.json().toObject());
    if (!saved)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    return stub::Response::json(200, *saved);
}

stub::Response leadEngaged(const ViewContext &c)
{
    const qint64 lead = leadOf(c.request);
    if (const auto refused = leads::writeRefusal(c, lead))
        return *refused;
    const QJsonObject body = c.request.json().toObject();
    const QString product = body.value(QLatin1String("product")).toString();
    const QString detail = body.value(QLatin1String("detail")).toString();
    if (product.isEmpty())
        return error(400, QStringLiteral("Pick a product"));
    // Marks the lead INTERESTED and records the choice in two shapes: as separate fields, and in
    // engaged_items as an object keyed by the product with the detail as its value. That object
    // holds the one pair from this request. The detail may be empty, the product may not.
    const std::optional<QJsonObject> saved =
        c.store.update(kLeads, lead,
                       QJsonObject{{QStringLiteral("status"), QStringLiteral("INTERESTED")},
                                   {QStringLiteral("engaged_product"), product},
                                   {QStringLiteral("engaged_detail"), detail},
                                   {QStringLiteral("engaged_items"), QJsonObject{{product, detail}}}});
    if (!saved)
        return stub::Response::json(404, QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not found")}});
    return stub::Response::json(201, *saved);
}

} // namespace norvane::devserver::lead_cases
