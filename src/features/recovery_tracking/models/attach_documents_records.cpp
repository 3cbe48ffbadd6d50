#include "features/recovery_tracking/models/attach_documents_records.h"

#include "core/json.h"

#include <QJsonArray>
#include <atomic>

namespace {

int nextPersonRowKey()
{
    static std::atomic<int> counter{0};
    return ++counter;
}

std::optional<QString> optionValueOf(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    const QString text = json::text(v);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

const QString PersonRow::deathCertificate = QStringLiteral("death_certificate_file");

const QList<PersonSlot> &PersonRow::fileSlots()
{
    static const QList<PersonSlot> all{
        {QStringLiteral("death_certificate_file"), QStringLiteral("Death Certificate"),
         QStringLiteral("Upload Death Certificate")},
        {QStringLiteral("address_proof_file"), QStringLiteral("Address Proof"),
         QStringLiteral("Upload Address Proof")},
        {QStringLiteral("document_file"), QStringLiteral("Document"),
         QStringLiteral("Upload Document")},
        {QStringLiteral("bank_proof_file"), QStringLiteral("Bank Proof"),
         QStringLiteral("Upload Bank Proof")},
    };
    return all;
}

QString PersonRow::slotLabel(const QString &slot)
{
    for (const PersonSlot &s : fileSlots()) {
        if (s.key == slot)
            return s.label;
    }
    return slot;
}

PersonRow PersonRow::fromJson(const QJsonObject &source, const QString &suggestedNo)
{
    PersonRow row;
    row.key = nextPersonRowKey();
    const QJsonValue id = source.value(QStringLiteral("id"));
    if (id.isDouble() && id.toDouble() == static_cast<double>(id.toInteger()))
        row.id = id.toInteger();
    row.suggestedNo = suggestedNo;
    row.holderNo = json::text(source.value(QStringLiteral("holder_no")));
    row.name = json::text(source.value(QStringLiteral("name")));
    row.documentType = json::text(source.value(QStringLiteral("document_type")));
    row.holdingPercent = json::text(source.value(QStringLiteral("holding_percent")));
    row.lifeStatus = optionValueOf(source.value(QStringLiteral("life_status")));
    row.citizenship = optionValueOf(source.value(QStringLiteral("citizenship")));
    row.addressProof = optionValueOf(source.value(QStringLiteral("address_proof")));
    row.bankProof = optionValueOf(source.value(QStringLiteral("bank_proof")));
    for (const PersonSlot &slot : fileSlots()) {
        const QJsonValue file = source.value(slot.key);
        if (file.isObject())
            row.savedFiles.insert(slot.key, file.toObject());
    }
    return row;
}

PersonRow PersonRow::blank(const QString &suggestedNo)
{
    PersonRow row;
    row.key = nextPersonRowKey();
    row.suggestedNo = suggestedNo;
    row.holderNo = suggestedNo;
    return row;
}

PersonRow PersonRow::after(const QList<PersonRow> &rows)
{
    qint64 largest = 0;
    for (const PersonRow &row : rows) {
        bool ok = false;
        const qint64 n = row.holderNo.trimmed().toLongLong(&ok);
        if (ok && n > largest)
            largest = n;
    }
    return blank(QString::number(largest + 1));
}

bool PersonRow::isBlank() const
{
    const QString no = holderNo.trimmed();
    return name.trimmed().isEmpty() && documentType.trimmed().isEmpty() &&
           holdingPercent.trimmed().isEmpty() && (no.isEmpty() || no == suggestedNo) &&
           !lifeStatus && !citizenship && !addressProof && !bankProof && savedFiles.isEmpty() &&
           pickedFiles.isEmpty() && lmsPicks.isEmpty();
}

bool PersonRow::takesDeathCertificate() const
{
    return lifeStatus == QStringLiteral("DECEASED") || savedFiles.contains(deathCertificate);
}

QJsonObject PersonRow::toJson() const
{
    QJsonObject o;
    if (id)
        o.insert(QStringLiteral("id"), *id);
    o.insert(QStringLiteral("holder_no"), holderNo.trimmed());
    o.insert(QStringLiteral("name"), name.trimmed());
    o.insert(QStringLiteral("life_status"), orNull(lifeStatus));
    o.insert(QStringLiteral("citizenship"), orNull(citizenship));
    o.insert(QStringLiteral("address_proof"), addressProof.value_or(QString()));
    o.insert(QStringLiteral("document_type"), documentType.trimmed());
    o.insert(QStringLiteral("bank_proof"), bankProof.value_or(QString()));
    const QString percent = holdingPercent.trimmed();
    o.insert(QStringLiteral("holding_percent"),
             percent.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(percent));
    return o;
}

std::optional<QJsonObject> PersonRow::lmsPick(const QString &slot) const
{
    for (const auto &pick : lmsPicks) {
        if (pick.first == slot)
            return pick.second;
    }
    return std::nullopt;
}

void PersonRow::setLmsPick(const QString &slot, const QJsonObject &document)
{
    dropLmsPick(slot);
    lmsPicks.append({slot, document});
}

void PersonRow::dropLmsPick(const QString &slot)
{
    lmsPicks.removeIf([&](const auto &pick) { return pick.first == slot; });
}

void PersonRow::setLifeStatus(const std::optional<QString> &value)
{
    lifeStatus = value;
    if (value != QStringLiteral("DECEASED")) {
        pickedFiles.remove(deathCertificate);
        dropLmsPick(deathCertificate);
    }
}

PreparableDocument PreparableDocument::fromJson(const QJsonObject &source)
{
    PreparableDocument doc;
    doc.needsPreparation = source.value(QStringLiteral("needs_preparation")).toBool(false);
    doc.preparedBy = json::optObject(source.value(QStringLiteral("prepared_by")));
    const QJsonValue mailed = source.value(QStringLiteral("preparation_mailed_at"));
    if (!mailed.isNull() && !mailed.isUndefined()) {
        doc.preparationMailedAt = mailed;
        if (doc.preparedBy)
            doc.mailedTo = json::text(doc.preparedBy->value(QStringLiteral("id")));
    }
    doc.file = json::optObject(source.value(QStringLiteral("file")));
    doc.moreFiles = json::objects(source.value(QStringLiteral("more_files")));
    return doc;
}

bool PreparableDocument::isReady(bool preparable) const
{
    if (toBePrepared(preparable))
        return preparedBy.has_value();
    return hasMainFile();
}

namespace attach_records {

QStringList strings(const QJsonValue &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &item : v.toArray())
        out.append(json::text(item));
    return out;
}

std::optional<QString> choice(const QJsonValue &v)
{
    return optionValueOf(v);
}

QString fileName(const QJsonObject &file)
{
    return json::text(file.value(QStringLiteral("name")));
}

QString lmsName(const QJsonObject &document)
{
    return QStringLiteral("From LMS - ") + fileName(document);
}

bool sameId(const QJsonValue &a, const QJsonValue &b)
{
    const QString left = json::text(a);
    return !left.isEmpty() && left == json::text(b);
}

} // namespace attach_records
