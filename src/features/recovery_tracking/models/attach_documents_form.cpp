#include "features/recovery_tracking/models/attach_documents_form.h"

#include "core/json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>

using attach_records::choice;
using attach_records::sameId;
using attach_records::strings;

namespace {

const QString kShare = QStringLiteral("share-");
const QString kCase = QStringLiteral("case-");
const QString kDemat = QStringLiteral("demat-");

QJsonValue idOrNull(const std::optional<QJsonObject> &person)
{
    if (!person)
        return QJsonValue(QJsonValue::Null);
    const QJsonValue id = person->value(QStringLiteral("id"));
    return id.isUndefined() ? QJsonValue(QJsonValue::Null) : id;
}

QString dealName(const QJsonObject &deal)
{
    const QString code = json::text(deal.value(QStringLiteral("deal_code"))).trimmed();
    if (!code.isEmpty())
        return code;
    return json::text(deal.value(QStringLiteral("agreement_code"))).trimmed();
}

QString optionLabel(const QJsonObject &option)
{
    const QString label = json::text(option.value(QStringLiteral("label")));
    return label.isEmpty() ? json::text(option.value(QStringLiteral("value"))) : label;
}

QJsonArray fileNamesOf(const QList<RecoveryPickedFile> &files)
{
    QJsonArray out;
    for (const RecoveryPickedFile &f : files)
        out.append(f.name + QLatin1Char('|') + f.path);
    return out;
}

} // namespace

// ---- save request

QJsonObject AttachSaveRequest::payload() const
{
    QJsonObject o;
    for (const auto &field : payloadFields)
        o.insert(field.first, field.second);
    return o;
}

QByteArray AttachSaveRequest::payloadText() const
{
    // QJsonObject sorts its keys; the payload goes in its own order.
    QByteArray out("{");
    bool first = true;
    for (const auto &field : payloadFields) {
        if (!first)
            out += ',';
        first = false;
        out +=
            QJsonDocument(QJsonArray{field.first}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
        out += ':';
        const QJsonValue &v = field.second;
        if (v.isObject())
            out += QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
        else if (v.isArray())
            out += QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
        else
            out += QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    }
    out += '}';
    return out;
}

bool AttachSaveRequest::hasPayloadKey(const QString &key) const
{
    return std::any_of(payloadFields.cbegin(), payloadFields.cend(),
                       [&](const auto &f) { return f.first == key; });
}

QJsonValue AttachSaveRequest::payloadValue(const QString &key) const
{
    for (const auto &f : payloadFields) {
        if (f.first == key)
            return f.second;
    }
    return QJsonValue(QJsonValue::Undefined);
}

// ---- loading

AttachDocumentsForm::AttachDocumentsForm()
{
    holders = {PersonRow::after({})};
    claimants = {PersonRow::after({})};
}

void AttachDocumentsForm::applyOptions(const QJsonObject &options)
{
    shareOptions = json::objects(options.value(QStringLiteral("share_details")));
    caseTypeOptions = json::objects(options.value(QStringLiteral("case_types")));
    caseDocOptions.clear();
    for (const QJsonObject &o : json::objects(options.value(QStringLiteral("case_documents"))))
        caseDocOptions.insert(json::text(o.value(QStringLiteral("value"))), o);
    caseTypeDocs.clear();
    const QJsonValue typeDocs = options.value(QStringLiteral("case_type_documents"));
    if (typeDocs.isObject()) {
        const QJsonObject o = typeDocs.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            caseTypeDocs.insert(it.key(), strings(it.value()));
    }
    lifeStatuses = json::objects(options.value(QStringLiteral("life_statuses")));
    citizenships = json::objects(options.value(QStringLiteral("citizenships")));
    addressProofs = json::objects(options.value(QStringLiteral("address_proofs")));
    bankProofs = json::objects(options.value(QStringLiteral("bank_proofs")));
    employees = json::objects(options.value(QStringLiteral("employees")));
    dealsWithout = json::objects(options.value(QStringLiteral("deals_without_documents")));
    dealsWith = json::objects(options.value(QStringLiteral("deals_with_documents")));
    const QJsonObject demat = options.value(QStringLiteral("demat_document")).toObject();
    dematKey = json::text(demat.value(QStringLiteral("value")));
    if (dematKey.isEmpty())
        dematKey = QStringLiteral("CML");
    dematLabel = json::text(demat.value(QStringLiteral("label")));
    if (dematLabel.isEmpty())
        dematLabel = QStringLiteral("CML");
    openDeal = attachmentId ? dealWithDocuments(attachmentId) : std::nullopt;
}

std::optional<qint64> AttachDocumentsForm::startOn(std::optional<qint64> wantedAttachment,
                                                   const std::optional<QString> &dealId,
                                                   const std::optional<QString> &dealCode)
{
    if (wantedAttachment)
        return wantedAttachment;
    if (!dealId)
        return std::nullopt;
    auto wanted = [&](const QJsonObject &entry) {
        if (json::text(entry.value(QStringLiteral("id"))) != *dealId)
            return false;
        return !dealCode || json::text(entry.value(QStringLiteral("deal_code"))) == *dealCode;
    };
    for (const QJsonObject &entry : std::as_const(dealsWith)) {
        if (wanted(entry) && attachmentIdOf(entry))
            return attachmentIdOf(entry);
    }
    for (const QJsonObject &entry : std::as_const(dealsWithout)) {
        if (wanted(entry)) {
            deal = entry;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void AttachDocumentsForm::installRows(QList<PersonRow> newHolders, QList<PersonRow> newClaimants)
{
    holders = newHolders.isEmpty() ? QList<PersonRow>{PersonRow::after({})} : newHolders;
    claimants = newClaimants.isEmpty() ? QList<PersonRow>{PersonRow::after({})} : newClaimants;
}

void AttachDocumentsForm::readClientFlags(const QJsonObject &entry, const QString &slotName)
{
    if (entry.value(QStringLiteral("from_client")).toBool(false))
        fromClient.insert(slotName);
    const QJsonValue mailed = entry.value(QStringLiteral("client_mailed_at"));
    if (!mailed.isNull() && !mailed.isUndefined())
        clientMailedAt.insert(slotName, mailed);
}

void AttachDocumentsForm::fill(const QJsonObject &record)
{
    QList<PersonRow> newHolders, newClaimants;
    for (const QJsonObject &o : json::objects(record.value(QStringLiteral("holders"))))
        newHolders.append(PersonRow::fromJson(o));
    for (const QJsonObject &o : json::objects(record.value(QStringLiteral("claimants"))))
        newClaimants.append(PersonRow::fromJson(o));
    installRows(newHolders, newClaimants);

    attachmentId = json::optInteger(record.value(QStringLiteral("id")));
    updateMode = attachmentId.has_value();
    deal = json::optObject(record.value(QStringLiteral("deal")));

    shares.clear();
    shareSlots.clear();
    removedFiles.clear();
    fromClient.clear();
    clientMailedAt.clear();

    for (const QJsonObject &entry : json::objects(record.value(QStringLiteral("share_details")))) {
        const QString key = json::text(entry.value(QStringLiteral("key")));
        shares.append(key);
        PreparableDocument slot;
        slot.file = json::optObject(entry.value(QStringLiteral("file")));
        slot.moreFiles = json::objects(entry.value(QStringLiteral("more_files")));
        shareSlots.insert(key, slot);
        readClientFlags(entry, kShare + key);
    }
    caseTypes = strings(record.value(QStringLiteral("case_types")));
    caseDocs.clear();
    caseSlots.clear();
    for (const QJsonObject &entry : json::objects(record.value(QStringLiteral("case_documents")))) {
        const QString key = json::text(entry.value(QStringLiteral("key")));
        caseDocs.append(key);
        PreparableDocument doc = PreparableDocument::fromJson(entry);
        doc.preparedBy = employeeFor(doc.preparedBy);
        caseSlots.insert(key, doc);
        readClientFlags(entry, kCase + key);
    }
    const QJsonObject dematEntry = record.value(QStringLiteral("demat")).toObject();
    demat = PreparableDocument::fromJson(dematEntry);
    demat.preparedBy = employeeFor(demat.preparedBy);
    readClientFlags(dematEntry, dematSlot());

    clientRequests = json::objects(record.value(QStringLiteral("client_requests")));
    requestText.clear();
    approval = json::optObject(record.value(QStringLiteral("approval")));
    approverId.reset();
    openDeal = dealWithDocuments(attachmentId);
    ++formVersion;
}

void AttachDocumentsForm::clear()
{
    installRows({}, {});
    updateMode = false;
    deal.reset();
    attachmentId.reset();
    openDeal.reset();
    approval.reset();
    approverId.reset();
    lms.reset();
    lmsKey.reset();
    shares.clear();
    shareSlots.clear();
    removedFiles.clear();
    caseTypes.clear();
    caseDocs.clear();
    caseSlots.clear();
    fromClient.clear();
    clientMailedAt.clear();
    clientRequests.clear();
    lmsDismissed.clear();
    demat = PreparableDocument();
    requestText.clear();
    ++formVersion;
}

// ---- deals

QString AttachDocumentsForm::dealKey(const QJsonObject &entry)
{
    return json::text(entry.value(QStringLiteral("id"))) + QLatin1Char('/') +
           json::text(entry.value(QStringLiteral("deal_code")));
}

std::optional<qint64> AttachDocumentsForm::attachmentIdOf(const QJsonObject &entry)
{
    const QJsonValue v = entry.value(QStringLiteral("attachment_id"));
    if (!v.isDouble() || v.toDouble() != static_cast<double>(v.toInteger()))
        return std::nullopt;
    return v.toInteger();
}

QList<QJsonObject> AttachDocumentsForm::allDeals() const
{
    QList<QJsonObject> all = dealsWithout + dealsWith;
    auto codeOf = [](const QJsonObject &d) {
        const QString code = json::text(d.value(QStringLiteral("deal_code")));
        return code.isEmpty() ? json::text(d.value(QStringLiteral("agreement_code"))) : code;
    };
    std::stable_sort(all.begin(), all.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        const bool aHas = !json::text(a.value(QStringLiteral("deal_code"))).isEmpty();
        const bool bHas = !json::text(b.value(QStringLiteral("deal_code"))).isEmpty();
        if (aHas != bHas)
            return aHas;
        return codeOf(a) < codeOf(b);
    });
    return all;
}

std::optional<QJsonObject> AttachDocumentsForm::dealWithDocuments(std::optional<qint64> id) const
{
    if (!id)
        return std::nullopt;
    for (const QJsonObject &entry : dealsWith) {
        if (json::text(entry.value(QStringLiteral("attachment_id"))) == QString::number(*id))
            return entry;
    }
    return std::nullopt;
}

void AttachDocumentsForm::setUpdateMode(bool on)
{
    updateMode = on;
    deal.reset();
    openDeal.reset();
}

// ---- labels

QString AttachDocumentsForm::shareLabel(const QString &value) const
{
    for (const QJsonObject &o : shareOptions) {
        if (json::text(o.value(QStringLiteral("value"))) == value) {
            const QString label = json::text(o.value(QStringLiteral("label")));
            return label.isEmpty() ? value : label;
        }
    }
    return value;
}

QString AttachDocumentsForm::documentLabel(const QString &value) const
{
    const QString label = json::text(caseDocOptions.value(value).value(QStringLiteral("label")));
    return label.isEmpty() ? value : label;
}

bool AttachDocumentsForm::preparable(const QString &value) const
{
    return caseDocOptions.value(value).value(QStringLiteral("preparable")).toBool(false);
}

QString AttachDocumentsForm::personName(const QString &kind, const PersonRow &row)
{
    const QString name = row.name.trimmed();
    if (!name.isEmpty())
        return name;
    return kind + QLatin1Char(' ') + row.holderNo.trimmed();
}

QString AttachDocumentsForm::kindWord(Table table)
{
    return table == Table::Holders ? QStringLiteral("Holder") : QStringLiteral("Claimant");
}

std::optional<QJsonObject>
AttachDocumentsForm::employeeFor(const std::optional<QJsonObject> &person)
{
    if (!person)
        return std::nullopt;
    const QJsonValue id = person->value(QStringLiteral("id"));
    if (id.isNull() || id.isUndefined())
        return std::nullopt;
    for (const QJsonObject &e : std::as_const(employees)) {
        if (json::text(e.value(QStringLiteral("id"))) == json::text(id))
            return e;
    }
    QJsonObject added{{QStringLiteral("id"), id},
                      {QStringLiteral("name"), json::text(person->value(QStringLiteral("name")))}};
    employees.append(added);
    return added;
}

QList<QPair<QString, QString>>
AttachDocumentsForm::optionItems(const QList<QJsonObject> &options,
                                 const std::optional<QString> &current)
{
    QList<QPair<QString, QString>> items;
    bool offered = false;
    for (const QJsonObject &o : options) {
        const QString value = json::text(o.value(QStringLiteral("value")));
        items.append({value, optionLabel(o)});
        if (current && value == *current)
            offered = true;
    }
    if (current && !offered)
        items.append({*current, *current});
    return items;
}

// ---- people

PersonRow *AttachDocumentsForm::row(Table table, int key)
{
    for (PersonRow &r : rows(table)) {
        if (r.key == key)
            return &r;
    }
    return nullptr;
}

int AttachDocumentsForm::count(const QList<PersonRow> &list)
{
    return static_cast<int>(
        std::count_if(list.cbegin(), list.cend(), [](const PersonRow &r) { return !r.isBlank(); }));
}

QList<PersonRow> AttachDocumentsForm::filled(const QList<PersonRow> &list)
{
    QList<PersonRow> out;
    for (const PersonRow &r : list) {
        if (!r.isBlank())
            out.append(r);
    }
    return out;
}

void AttachDocumentsForm::addRow(Table table)
{
    rows(table).append(PersonRow::after(rows(table)));
}

void AttachDocumentsForm::removeTicked(Table table)
{
    rows(table).removeIf([](const PersonRow &r) { return r.ticked && !r.id; });
}

QString AttachDocumentsForm::requiredCheck(const PersonRow &r, const QString &value)
{
    if (r.isBlank() || !value.trimmed().isEmpty())
        return {};
    return QStringLiteral("Required");
}

QString AttachDocumentsForm::holdingPercentCheck(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const std::optional<double> n = json::parsePlainNumber(t);
    if (!n)
        return QStringLiteral("Number");
    if (*n > 100.0)
        return QStringLiteral("Max 100");
    return {};
}

QString AttachDocumentsForm::holdingTotalWarning(const QList<PersonRow> &list)
{
    // Hundredths, so that 33.33 + 33.33 + 33.34 comes to exactly 100.
    qint64 hundredths = 0;
    for (const PersonRow &r : list) {
        if (r.isBlank())
            continue;
        const std::optional<double> n = json::parsePlainNumber(r.holdingPercent.trimmed());
        if (n)
            hundredths += qRound64(*n * 100.0);
    }
    if (hundredths <= 10000)
        return {};
    return QStringLiteral("Holding % adds up to %1, more than 100.")
        .arg(QString::number(static_cast<double>(hundredths) / 100.0, 'f',
                             hundredths % 100 ? 2 : 0));
}

void AttachDocumentsForm::choosePersonFile(Table table, int rowKey, const QString &slotKey,
                                           const RecoveryPickedFile &file)
{
    PersonRow *r = row(table, rowKey);
    if (!r)
        return;
    if (!r->pickedFiles.contains(slotKey))
        dismissLms(r->lmsPick(slotKey));
    r->dropLmsPick(slotKey);
    r->pickedFiles.insert(slotKey, file);
}

void AttachDocumentsForm::removePersonFile(Table table, int rowKey, const QString &slotKey)
{
    PersonRow *r = row(table, rowKey);
    if (!r)
        return;
    if (r->pickedFiles.contains(slotKey)) {
        r->pickedFiles.remove(slotKey);
        return;
    }
    dismissLms(r->lmsPick(slotKey));
    r->dropLmsPick(slotKey);
}

// ---- document slots

PreparableDocument *AttachDocumentsForm::slot(const QString &slotName)
{
    if (slotName == dematSlot())
        return &demat;
    if (slotName.startsWith(kShare))
        return &shareSlots[slotName.mid(kShare.size())];
    if (slotName.startsWith(kCase)) {
        const QString key = slotName.mid(kCase.size());
        return caseSlots.contains(key) ? &caseSlots[key] : nullptr;
    }
    return nullptr;
}

const PreparableDocument *AttachDocumentsForm::slot(const QString &slotName) const
{
    if (slotName == dematSlot())
        return &demat;
    if (slotName.startsWith(kShare)) {
        auto it = shareSlots.constFind(slotName.mid(kShare.size()));
        return it == shareSlots.cend() ? nullptr : &*it;
    }
    if (slotName.startsWith(kCase)) {
        auto it = caseSlots.constFind(slotName.mid(kCase.size()));
        return it == caseSlots.cend() ? nullptr : &*it;
    }
    return nullptr;
}

bool AttachDocumentsForm::hasStoredMain(const QString &slotName) const
{
    const PreparableDocument *doc = slot(slotName);
    return doc && doc->file.has_value();
}

void AttachDocumentsForm::uploadFiles(const QString &slotName,
                                      const QList<RecoveryPickedFile> &files)
{
    PreparableDocument *doc = slot(slotName);
    if (!doc || files.isEmpty())
        return;
    doc->picked = files.first();
    doc->pickedMore.append(files.mid(1));
}

void AttachDocumentsForm::replaceFile(const QString &slotName, const RecoveryPickedFile &file)
{
    PreparableDocument *doc = slot(slotName);
    if (!doc)
        return;
    if (!doc->picked)
        dismissLms(doc->lmsPick);
    doc->lmsPick.reset();
    doc->picked = file;
}

void AttachDocumentsForm::removeMainFile(const QString &slotName)
{
    PreparableDocument *doc = slot(slotName);
    if (!doc)
        return;
    if (!doc->picked) {
        dismissLms(doc->lmsPick);
        doc->lmsPick.reset();
    } else {
        doc->picked.reset();
    }
    if (!doc->file && !doc->picked && !doc->lmsPick && !doc->pickedMore.isEmpty())
        doc->picked = doc->pickedMore.takeFirst();
}

void AttachDocumentsForm::addMoreFiles(const QString &slotName,
                                       const QList<RecoveryPickedFile> &files)
{
    if (PreparableDocument *doc = slot(slotName))
        doc->pickedMore.append(files);
}

void AttachDocumentsForm::removePickedExtra(const QString &slotName, int index)
{
    PreparableDocument *doc = slot(slotName);
    if (doc && index >= 0 && index < doc->pickedMore.size())
        doc->pickedMore.removeAt(index);
}

void AttachDocumentsForm::removeStoredExtra(const QString &id)
{
    if (correcting() && !id.isEmpty())
        removedFiles.insert(id);
}

void AttachDocumentsForm::setNeedsPreparation(const QString &slotName, bool on)
{
    PreparableDocument *doc = slot(slotName);
    if (!doc)
        return;
    doc->needsPreparation = on;
    if (on)
        fromClient.remove(slotName);
}

void AttachDocumentsForm::setPreparedBy(const QString &slotName,
                                        const std::optional<QJsonObject> &employee)
{
    if (PreparableDocument *doc = slot(slotName))
        doc->preparedBy = employee;
}

void AttachDocumentsForm::setFromClient(const QString &slotName, bool on)
{
    if (!on) {
        fromClient.remove(slotName);
        return;
    }
    fromClient.insert(slotName);
    if (!slotName.startsWith(kShare)) {
        if (PreparableDocument *doc = slot(slotName))
            doc->needsPreparation = false;
    }
}

// ---- shares, case types, requests

QString AttachDocumentsForm::refusal(const QStringList &labels) const
{
    return labels.join(QStringLiteral(", ")) +
           QStringLiteral(" has its file uploaded, so it cannot be removed.");
}

QString AttachDocumentsForm::setShareDetails(const QStringList &values)
{
    QStringList blocked;
    for (const QString &v : std::as_const(shares)) {
        if (!values.contains(v) && hasStoredMain(kShare + v))
            blocked.append(shareLabel(v));
    }
    if (!blocked.isEmpty())
        return refusal(blocked);
    for (const QString &v : std::as_const(shares)) {
        if (values.contains(v))
            continue;
        auto it = shareSlots.find(v);
        if (it == shareSlots.end())
            continue;
        dismissLms(it->lmsPick);
        it->lmsPick.reset();
        it->pickedMore.clear();
    }
    shares = values;
    for (const QString &v : values)
        shareSlots[v];
    return {};
}

QStringList AttachDocumentsForm::documentsFor(const QStringList &types) const
{
    QStringList out;
    for (const QString &t : types) {
        for (const QString &d : caseTypeDocs.value(t)) {
            if (!out.contains(d))
                out.append(d);
        }
    }
    return out;
}

QString AttachDocumentsForm::setCaseTypes(const QStringList &types)
{
    const QStringList oldDocs = documentsFor(caseTypes);
    const QStringList newDocs = documentsFor(types);
    QStringList blocked;
    for (const QString &d : std::as_const(caseDocs)) {
        if (!newDocs.contains(d) && hasStoredMain(kCase + d))
            blocked.append(documentLabel(d));
    }
    if (!blocked.isEmpty())
        return refusal(blocked);
    caseTypes = types;
    QStringList kept;
    for (const QString &d : newDocs) {
        if (caseDocs.contains(d) || !oldDocs.contains(d))
            kept.append(d);
    }
    caseDocs = kept;
    for (const QString &d : std::as_const(caseDocs)) {
        if (!caseSlots.contains(d))
            caseSlots.insert(d, PreparableDocument());
    }
    applyLmsSuggestions();
    return {};
}

QString AttachDocumentsForm::setCaseDocs(const QStringList &documents)
{
    QStringList blocked;
    for (const QString &d : std::as_const(caseDocs)) {
        if (!documents.contains(d) && hasStoredMain(kCase + d))
            blocked.append(documentLabel(d));
    }
    if (!blocked.isEmpty())
        return refusal(blocked);
    caseDocs = documents;
    for (const QString &d : std::as_const(caseDocs)) {
        if (!caseSlots.contains(d))
            caseSlots.insert(d, PreparableDocument());
    }
    applyLmsSuggestions();
    return {};
}

bool AttachDocumentsForm::caseDocToBePrepared(const QString &value) const
{
    const auto it = caseSlots.constFind(value);
    return it != caseSlots.cend() && it->needsPreparation && preparable(value);
}

void AttachDocumentsForm::addRequest()
{
    const QString text = requestText.trimmed();
    if (text.isEmpty())
        return;
    const bool listed =
        std::any_of(clientRequests.cbegin(), clientRequests.cend(), [&](const QJsonObject &r) {
            return json::text(r.value(QStringLiteral("label")))
                       .compare(text, Qt::CaseInsensitive) == 0;
        });
    if (!listed)
        clientRequests.append(
            QJsonObject{{QStringLiteral("label"), text},
                        {QStringLiteral("mailed_at"), QJsonValue(QJsonValue::Null)}});
    requestText.clear();
}

void AttachDocumentsForm::removeRequest(int index)
{
    if (index >= 0 && index < clientRequests.size())
        clientRequests.removeAt(index);
}

// ---- counts and checklist

int AttachDocumentsForm::sharesOnFile() const
{
    int n = 0;
    for (const QString &v : shares) {
        const PreparableDocument *doc = slot(kShare + v);
        if (doc && doc->hasMainFile())
            ++n;
    }
    return n;
}

int AttachDocumentsForm::caseDocsReady() const
{
    int n = 0;
    for (const QString &d : caseDocs) {
        const auto it = caseSlots.constFind(d);
        if (it != caseSlots.cend() && it->isReady(preparable(d)))
            ++n;
    }
    return n;
}

int AttachDocumentsForm::askedOfClient() const
{
    int n = 0;
    for (const QString &v : shares) {
        if (fromClient.contains(kShare + v) && !hasStoredMain(kShare + v))
            ++n;
    }
    if (fromClient.contains(dematSlot()) && !demat.needsPreparation && !demat.file)
        ++n;
    for (const QString &d : caseDocs) {
        if (fromClient.contains(kCase + d) && !hasStoredMain(kCase + d) && !caseDocToBePrepared(d))
            ++n;
    }
    return n + static_cast<int>(clientRequests.size());
}

bool AttachDocumentsForm::sectionComplete(int index) const
{
    switch (index) {
    case 0:
        return deal.has_value();
    case 1:
        return count(holders) > 0;
    case 2:
        return count(claimants) > 0;
    case 3:
        return !shares.isEmpty() && sharesOnFile() == shares.size();
    case 4:
        return demat.isReady();
    case 5:
        return !caseDocs.isEmpty() && caseDocsReady() == caseDocs.size();
    case 6:
        return !clientRequests.isEmpty();
    default:
        return false;
    }
}

QList<AttachChecklistLine> AttachDocumentsForm::checklist() const
{
    QList<AttachChecklistLine> lines;
    const int h = count(holders);
    lines.append(
        {QStringLiteral("Holder Detail"),
         h > 0 ? QString::number(h) + QStringLiteral(" added") : QStringLiteral("None yet"),
         h > 0 ? RecoveryCheck::done : RecoveryCheck::missing, 1});
    const int c = count(claimants);
    lines.append({QStringLiteral("Claimant Details"),
                  c > 0 ? QString::number(c) + QStringLiteral(" added") : QStringLiteral("None"),
                  c > 0 ? RecoveryCheck::done : RecoveryCheck::optional, 2});
    const int onFile = sharesOnFile();
    const int picked = static_cast<int>(shares.size());
    lines.append({QStringLiteral("Share Details"),
                  picked > 0 ? QStringLiteral("%1 of %2 on file").arg(onFile).arg(picked)
                             : QStringLiteral("None picked"),
                  picked == 0 ? RecoveryCheck::optional
                              : (onFile == picked ? RecoveryCheck::done : RecoveryCheck::partial),
                  3});
    AttachChecklistLine dematLine{
        QStringLiteral("Demat - ") + dematLabel, {}, RecoveryCheck::missing, 4};
    if (demat.needsPreparation) {
        dematLine.detail = demat.preparedBy ? QStringLiteral("To be prepared")
                                            : QStringLiteral("Choose who prepares it");
        dematLine.state = demat.preparedBy ? RecoveryCheck::done : RecoveryCheck::partial;
    } else if (demat.picked || demat.lmsPick) {
        dematLine.detail = QStringLiteral("Ready to upload");
        dematLine.state = RecoveryCheck::done;
    } else if (demat.file) {
        dematLine.detail = QStringLiteral("On file");
        dematLine.state = RecoveryCheck::done;
    } else {
        dematLine.detail = QStringLiteral("Not uploaded");
    }
    lines.append(dematLine);
    AttachChecklistLine caseLine{QStringLiteral("Case documents"), {}, RecoveryCheck::missing, 5};
    if (!caseDocs.isEmpty()) {
        const int ready = caseDocsReady();
        caseLine.detail = QStringLiteral("%1 of %2 ready").arg(ready).arg(caseDocs.size());
        caseLine.state = ready == caseDocs.size() ? RecoveryCheck::done : RecoveryCheck::partial;
    } else if (!caseTypes.isEmpty()) {
        caseLine.detail = QStringLiteral("None picked");
        caseLine.state = RecoveryCheck::optional;
    } else {
        caseLine.detail = QStringLiteral("No type chosen");
    }
    lines.append(caseLine);
    const int asked = askedOfClient();
    lines.append({QStringLiteral("From the client"),
                  asked > 0 ? QString::number(asked) + QStringLiteral(" to collect")
                            : QStringLiteral("Nothing asked"),
                  asked > 0 ? RecoveryCheck::done : RecoveryCheck::optional, 6});
    return lines;
}

// ---- lead documents

std::optional<QString> AttachDocumentsForm::lmsKeyFor(const std::optional<QJsonObject> &d)
{
    if (!d || !json::optInteger(d->value(QStringLiteral("id"))))
        return std::nullopt;
    return dealKey(*d);
}

bool AttachDocumentsForm::beginLms()
{
    const std::optional<QString> key = lmsKeyFor(deal);
    if (key != lmsKey) {
        lms.reset();
        lmsKey = key;
        lmsDismissed.clear();
        dropLmsPicks();
    }
    return key.has_value();
}

bool AttachDocumentsForm::takeLms(const std::optional<QJsonObject> &answer,
                                  const std::optional<QString> &key)
{
    if (!key || key != lmsKey)
        return false;
    lms = answer;
    applyLmsSuggestions();
    return true;
}

QList<QJsonObject> AttachDocumentsForm::lmsDocuments() const
{
    return lms ? json::objects(lms->value(QStringLiteral("documents"))) : QList<QJsonObject>();
}

bool AttachDocumentsForm::fromOnboarding(const QJsonObject &document)
{
    return json::text(document.value(QStringLiteral("source"))) == QLatin1String("onboarding");
}

void AttachDocumentsForm::applyLmsSuggestions()
{
    for (const QJsonObject &doc : lmsDocuments()) {
        const QString suggested = json::text(doc.value(QStringLiteral("suggested_slot")));
        const int dash = suggested.indexOf(QLatin1Char('-'));
        if (dash < 0)
            continue;
        if (lmsDismissed.contains(json::text(doc.value(QStringLiteral("id")))))
            continue;
        if (!strings(doc.value(QStringLiteral("attached_as"))).isEmpty() || lmsPlacedIn(doc))
            continue;
        const QString kind = suggested.left(dash);
        const QString value = suggested.mid(dash + 1);
        if (kind == QLatin1String("share")) {
            const bool offered =
                std::any_of(shareOptions.cbegin(), shareOptions.cend(), [&](const QJsonObject &o) {
                    return json::text(o.value(QStringLiteral("value"))) == value;
                });
            if (!offered)
                continue;
            const PreparableDocument *doc0 = slot(kShare + value);
            if (doc0 && (doc0->picked || doc0->file || doc0->lmsPick))
                continue;
            if (!shares.contains(value))
                shares.append(value);
            shareSlots[value].lmsPick = doc;
        } else if (kind == QLatin1String("case")) {
            if (!caseDocs.contains(value) || caseDocToBePrepared(value))
                continue;
            PreparableDocument &target = caseSlots[value];
            if (!target.picked && !target.file && !target.lmsPick)
                target.lmsPick = doc;
        }
    }
}

std::optional<QString> AttachDocumentsForm::lmsPlacedIn(const QJsonObject &document) const
{
    const QJsonValue id = document.value(QStringLiteral("id"));
    auto is = [&](const std::optional<QJsonObject> &pick) {
        return pick && sameId(pick->value(QStringLiteral("id")), id);
    };
    for (const QString &v : shares) {
        const PreparableDocument *doc = slot(kShare + v);
        if (doc && is(doc->lmsPick))
            return shareLabel(v);
    }
    if (!demat.needsPreparation && is(demat.lmsPick))
        return QStringLiteral("Demat - ") + dematLabel;
    for (const QString &d : caseDocs) {
        const auto it = caseSlots.constFind(d);
        if (it != caseSlots.cend() && !caseDocToBePrepared(d) && is(it->lmsPick))
            return documentLabel(d);
    }
    for (Table table : {Table::Holders, Table::Claimants}) {
        for (const PersonRow &r : rows(table)) {
            for (const auto &pick : r.lmsPicks) {
                if (is(pick.second))
                    return personName(kindWord(table), r) + QStringLiteral("'s ") +
                           PersonRow::slotLabel(pick.first);
            }
        }
    }
    return std::nullopt;
}

int AttachDocumentsForm::lmsPlacedCount() const
{
    int n = 0;
    for (const QJsonObject &doc : lmsDocuments()) {
        if (lmsPlacedIn(doc))
            ++n;
    }
    return n;
}

QList<LmsSlot> AttachDocumentsForm::lmsSlots(const QJsonObject &document) const
{
    QList<LmsSlot> out;
    const bool onboarding = fromOnboarding(document);
    const bool correctingNow = correcting();
    if (!onboarding) {
        for (const QJsonObject &o : shareOptions) {
            const QString value = json::text(o.value(QStringLiteral("value")));
            if (!correctingNow && hasStoredMain(kShare + value))
                continue;
            out.append({QStringLiteral("Share Details - ") + optionLabel(o),
                        [value](AttachDocumentsForm &f, const QJsonObject &doc) {
                            if (!f.shares.contains(value))
                                f.shares.append(value);
                            PreparableDocument &s = f.shareSlots[value];
                            s.picked.reset();
                            s.lmsPick = doc;
                        }});
        }
        if (!demat.needsPreparation && (correctingNow || !demat.file)) {
            out.append({QStringLiteral("Demat Details - ") + dematLabel,
                        [](AttachDocumentsForm &f, const QJsonObject &doc) {
                            f.demat.picked.reset();
                            f.demat.lmsPick = doc;
                        }});
        }
        for (const QString &d : caseDocs) {
            if (caseDocToBePrepared(d) || (!correctingNow && hasStoredMain(kCase + d)))
                continue;
            out.append({QStringLiteral("Case Type - ") + documentLabel(d),
                        [d](AttachDocumentsForm &f, const QJsonObject &doc) {
                            PreparableDocument &s = f.caseSlots[d];
                            s.picked.reset();
                            s.lmsPick = doc;
                        }});
        }
    }
    for (Table table : {Table::Holders, Table::Claimants}) {
        for (const PersonRow &r : rows(table)) {
            if (!onboarding && r.isBlank())
                continue;
            for (const PersonSlot &s : PersonRow::fileSlots()) {
                if (s.key == PersonRow::deathCertificate && !r.takesDeathCertificate())
                    continue;
                if (!correctingNow && r.savedFiles.contains(s.key))
                    continue;
                const int rowKey = r.key;
                const QString slotKey = s.key;
                out.append(
                    {kindWord(table) + QStringLiteral(" - ") + personName(kindWord(table), r) +
                         QStringLiteral("'s ") + s.label,
                     [table, rowKey, slotKey](AttachDocumentsForm &f, const QJsonObject &doc) {
                         if (PersonRow *target = f.row(table, rowKey)) {
                             target->pickedFiles.remove(slotKey);
                             target->setLmsPick(slotKey, doc);
                         }
                     }});
            }
        }
    }
    return out;
}

void AttachDocumentsForm::useLmsFor(const QJsonObject &document, const LmsSlot &target)
{
    lmsDismissed.remove(json::text(document.value(QStringLiteral("id"))));
    if (target.place)
        target.place(*this, document);
}

void AttachDocumentsForm::dropLmsPicks()
{
    for (PreparableDocument &s : shareSlots)
        s.lmsPick.reset();
    for (PreparableDocument &s : caseSlots)
        s.lmsPick.reset();
    demat.lmsPick.reset();
    for (PersonRow &r : holders)
        r.lmsPicks.clear();
    for (PersonRow &r : claimants)
        r.lmsPicks.clear();
}

void AttachDocumentsForm::dismissLms(const std::optional<QJsonObject> &document)
{
    if (document)
        lmsDismissed.insert(json::text(document->value(QStringLiteral("id"))));
}

// ---- approval

QString AttachDocumentsForm::approvalStatus() const
{
    const QString status =
        approval ? json::text(approval->value(QStringLiteral("status"))) : QString();
    return status.isEmpty() ? QStringLiteral("DRAFT") : status;
}

bool AttachDocumentsForm::correcting() const
{
    return approval &&
           json::text(approval->value(QStringLiteral("status"))) == QLatin1String("REJECTED");
}

bool AttachDocumentsForm::canSend() const
{
    if (approval)
        return approval->value(QStringLiteral("can_send")).toBool(false);
    return deal && deal->value(QStringLiteral("case_approved")).toBool(false);
}

std::optional<QJsonObject> AttachDocumentsForm::sendsTo() const
{
    if (approval)
        return json::optObject(approval->value(QStringLiteral("sends_to")));
    if (deal)
        return json::optObject(deal->value(QStringLiteral("sends_to")));
    return std::nullopt;
}

std::optional<QJsonObject> AttachDocumentsForm::keptApprover() const
{
    if (!approval)
        return std::nullopt;
    const QJsonValue approver = approval->value(QStringLiteral("approver"));
    if (!approver.isObject())
        return std::nullopt;
    const QJsonValue id = approver.toObject().value(QStringLiteral("id"));
    for (const QJsonObject &a : approvers) {
        if (sameId(a.value(QStringLiteral("id")), id))
            return a;
    }
    return std::nullopt;
}

bool AttachDocumentsForm::needsApprover() const
{
    return canSend() && !sendsTo() && !keptApprover();
}

AttachApprovalCell AttachDocumentsForm::approvalCell() const
{
    const QString status = approvalStatus();
    if (status == QLatin1String("PENDING")) {
        QString value = QStringLiteral("Pending");
        const QString name = json::text(
            approval->value(QStringLiteral("approver")).toObject().value(QStringLiteral("name")));
        if (!name.isEmpty())
            value += QStringLiteral(" with ") + name;
        return {AttachApprovalCell::Kind::Info, value, {}};
    }
    if (status == QLatin1String("APPROVED")) {
        QString value = QStringLiteral("Approved");
        const QString name = json::text(
            approval->value(QStringLiteral("decided_by")).toObject().value(QStringLiteral("name")));
        if (!name.isEmpty())
            value += QStringLiteral(" by ") + name;
        return {AttachApprovalCell::Kind::Info, value, {}};
    }
    const std::optional<QJsonObject> to = sendsTo();
    const QString name = to ? json::text(to->value(QStringLiteral("name"))) : QString();
    if (canSend() && name.isEmpty())
        return {AttachApprovalCell::Kind::ApproverField, {}, {}};
    if (canSend())
        return {AttachApprovalCell::Kind::Info,
                QStringLiteral("Goes to ") + name +
                    QStringLiteral(" on save, once every document has its file"),
                {}};
    const QJsonObject d = deal.value_or(QJsonObject());
    QString state = json::text(d.value(QStringLiteral("case_status_label")));
    if (state.isEmpty())
        state = json::text(d.value(QStringLiteral("status_label")));
    if (state.isEmpty())
        state = QStringLiteral("-");
    return {AttachApprovalCell::Kind::Info,
            {},
            QStringLiteral("Go to ") + (name.isEmpty() ? QStringLiteral("approval") : name) +
                QStringLiteral(" once ") + dealName(d) + QStringLiteral(" is approved (now ") +
                state + QStringLiteral(")")};
}

// ---- saving

AttachSaveRequest AttachDocumentsForm::buildSave() const
{
    AttachSaveRequest request;
    QJsonObject lmsFiles;
    auto lmsId = [](const QJsonObject &doc) { return doc.value(QStringLiteral("id")); };
    const QList<PersonRow> sentHolders = filled(holders);
    const QList<PersonRow> sentClaimants = filled(claimants);

    auto sendSlot = [&](const QString &name, const PreparableDocument &doc) {
        if (doc.picked)
            request.files.append({name, *doc.picked});
        else if (doc.lmsPick)
            lmsFiles.insert(name, lmsId(*doc.lmsPick));
    };
    for (const QString &k : shares) {
        if (const PreparableDocument *doc = slot(kShare + k))
            sendSlot(kShare + k, *doc);
    }
    for (const QString &k : caseDocs) {
        if (!caseDocToBePrepared(k) && caseSlots.contains(k))
            sendSlot(kCase + k, caseSlots.value(k));
    }
    if (!demat.needsPreparation)
        sendSlot(dematSlot(), demat);
    auto sendPeople = [&](const QString &table, const QList<PersonRow> &sent) {
        for (int i = 0; i < sent.size(); ++i) {
            for (const PersonSlot &s : PersonRow::fileSlots()) {
                const QString name =
                    table + QLatin1Char('-') + QString::number(i) + QLatin1Char('-') + s.key;
                if (sent[i].pickedFiles.contains(s.key))
                    request.files.append({name, sent[i].pickedFiles.value(s.key)});
                else if (const auto pick = sent[i].lmsPick(s.key))
                    lmsFiles.insert(name, lmsId(*pick));
            }
        }
    };
    sendPeople(QStringLiteral("holders"), sentHolders);
    sendPeople(QStringLiteral("claimants"), sentClaimants);
    for (const QString &k : shares) {
        const PreparableDocument *doc = slot(kShare + k);
        if (doc && !doc->pickedMore.isEmpty())
            request.fileLists.append({QStringLiteral("more-share-") + k, doc->pickedMore});
    }
    for (const QString &k : caseDocs) {
        if (caseDocToBePrepared(k))
            continue;
        const PreparableDocument doc = caseSlots.value(k);
        if (!doc.pickedMore.isEmpty())
            request.fileLists.append({QStringLiteral("more-case-") + k, doc.pickedMore});
    }
    if (!demat.needsPreparation && !demat.pickedMore.isEmpty())
        request.fileLists.append({QStringLiteral("more-demat-") + dematKey, demat.pickedMore});

    auto &p = request.payloadFields;
    if (!attachmentId && deal) {
        p.append({QStringLiteral("sale"), deal->value(QStringLiteral("id"))});
        p.append({QStringLiteral("deal_code"), deal->value(QStringLiteral("deal_code"))});
    }
    QJsonArray holderRows, claimantRows;
    for (const PersonRow &r : sentHolders)
        holderRows.append(r.toJson());
    for (const PersonRow &r : sentClaimants)
        claimantRows.append(r.toJson());
    p.append({QStringLiteral("holders"), holderRows});
    p.append({QStringLiteral("claimants"), claimantRows});
    p.append({QStringLiteral("share_details"), QJsonArray::fromStringList(shares)});
    p.append({QStringLiteral("demat"),
              QJsonObject{{QStringLiteral("needs_preparation"), demat.needsPreparation},
                          {QStringLiteral("prepared_by"), demat.needsPreparation
                                                              ? idOrNull(demat.preparedBy)
                                                              : QJsonValue(QJsonValue::Null)}}});
    p.append({QStringLiteral("case_types"), QJsonArray::fromStringList(caseTypes)});
    QJsonArray caseEntries;
    for (const QString &k : caseDocs) {
        const bool prepare = caseDocToBePrepared(k);
        caseEntries.append(QJsonObject{
            {QStringLiteral("key"), k},
            {QStringLiteral("needs_preparation"), prepare},
            {QStringLiteral("prepared_by"),
             prepare ? idOrNull(caseSlots.value(k).preparedBy) : QJsonValue(QJsonValue::Null)}});
    }
    p.append({QStringLiteral("case_documents"), caseEntries});
    QStringList askClient;
    for (const QString &k : shares) {
        if (fromClient.contains(kShare + k))
            askClient.append(kShare + k);
    }
    if (!demat.needsPreparation && fromClient.contains(dematSlot()))
        askClient.append(dematSlot());
    for (const QString &k : caseDocs) {
        if (fromClient.contains(kCase + k) && !caseDocToBePrepared(k))
            askClient.append(kCase + k);
    }
    p.append({QStringLiteral("from_client"), QJsonArray::fromStringList(askClient)});
    QJsonArray requestLabels;
    for (const QJsonObject &r : clientRequests)
        requestLabels.append(json::text(r.value(QStringLiteral("label"))));
    p.append({QStringLiteral("client_requests"), requestLabels});
    if (!lmsFiles.isEmpty())
        p.append({QStringLiteral("lms_files"), lmsFiles});
    if (correcting() && !removedFiles.isEmpty()) {
        QList<qint64> ids;
        for (const QString &id : removedFiles)
            ids.append(id.toLongLong());
        std::sort(ids.begin(), ids.end());
        QJsonArray out;
        for (qint64 id : ids)
            out.append(id);
        p.append({QStringLiteral("remove_files"), out});
    }
    if (needsApprover())
        p.append({QStringLiteral("approver"),
                  approverId ? QJsonValue(*approverId) : QJsonValue(QJsonValue::Null)});
    return request;
}

QByteArray AttachDocumentsForm::editSignature() const
{
    const AttachSaveRequest request = buildSave();
    QJsonObject sig = request.payload();
    sig.remove(QStringLiteral("sale"));
    sig.remove(QStringLiteral("deal_code"));
    sig.remove(QStringLiteral("approver"));
    QJsonArray files;
    for (const auto &f : request.files)
        files.append(f.first + QLatin1Char('=') + f.second.name + QLatin1Char('|') + f.second.path);
    for (const auto &list : request.fileLists)
        files.append(QJsonArray{list.first, fileNamesOf(list.second)});
    sig.insert(QStringLiteral("files"), files);
    sig.insert(QStringLiteral("request"), requestText.trimmed());
    return QJsonDocument(sig).toJson(QJsonDocument::Compact);
}

QString AttachDocumentsForm::mailLine(const QJsonObject &mail, bool client)
{
    const QString name = json::text(mail.value(QStringLiteral("name")));
    const QString email = json::text(mail.value(QStringLiteral("email")));
    const QString documents =
        strings(mail.value(QStringLiteral("documents"))).join(QStringLiteral(", "));
    const bool sent = mail.value(QStringLiteral("sent")).toBool(false);
    if (client) {
        if (sent)
            return QStringLiteral("Mailed the client, ") + name + QStringLiteral(" (") + email +
                   QStringLiteral("), to send ") + documents + QLatin1Char('.');
        if (!email.isEmpty())
            return QStringLiteral("The mail to the client (") + email + QStringLiteral(") for ") +
                   documents + QStringLiteral(" could not be sent.");
        return QStringLiteral("The client, ") + name +
               QStringLiteral(", has no email on file, so no mail went out for ") + documents +
               QLatin1Char('.');
    }
    if (sent)
        return QStringLiteral("Mailed ") + name + QStringLiteral(" (") + email +
               QStringLiteral(") to prepare ") + documents + QLatin1Char('.');
    if (!email.isEmpty())
        return QStringLiteral("The mail to ") + name + QStringLiteral(" (") + email +
               QStringLiteral(") for ") + documents + QStringLiteral(" could not be sent.");
    return name + QStringLiteral(" has no email on file, so no mail went out for ") + documents +
           QLatin1Char('.');
}

QString AttachDocumentsForm::approvalStateText(const QJsonObject &approvalRecord)
{
    const QString status = json::text(approvalRecord.value(QStringLiteral("status")));
    auto nameOf = [&](const char *key) {
        return json::text(
            approvalRecord.value(QLatin1String(key)).toObject().value(QStringLiteral("name")));
    };
    if (status == QLatin1String("PENDING")) {
        const QString name = nameOf("approver");
        return name.isEmpty() ? QStringLiteral("Pending approval")
                              : QStringLiteral("Pending with ") + name;
    }
    if (status == QLatin1String("APPROVED")) {
        const QString name = nameOf("decided_by");
        return name.isEmpty() ? QStringLiteral("Approved") : QStringLiteral("Approved by ") + name;
    }
    if (status == QLatin1String("REJECTED"))
        return QStringLiteral("Rejected");
    return QStringLiteral("Not sent for approval");
}

QList<QJsonObject> AttachDocumentsForm::withoutSubmitter(const QList<QJsonObject> &list,
                                                         const QString &username)
{
    QList<QJsonObject> out;
    const QString me = username.trimmed();
    for (const QJsonObject &a : list) {
        if (a.value(QStringLiteral("is_me")).toBool(false))
            continue;
        const QString name = json::text(a.value(QStringLiteral("username"))).trimmed();
        if (!me.isEmpty() && name.compare(me, Qt::CaseInsensitive) == 0)
            continue;
        out.append(a);
    }
    return out;
}
