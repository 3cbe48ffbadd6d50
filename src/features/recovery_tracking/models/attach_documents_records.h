#pragma once

// The records of the attach-documents form: one holder or claimant row, and a document that is
// uploaded or prepared by an employee (the demat paper and every case document). Stored files
// and lead documents are kept as the server sent them ({"id", "name", "url"}); files picked on
// this machine are RecoveryPickedFile.

#include "features/recovery/services/physical_share_sale_service.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <optional>

// One file slot of a person row.
struct PersonSlot
{
    QString key;    // "address_proof_file"
    QString label;  // "Address Proof"
    QString column; // "Upload Address Proof"
};

// A holder or a claimant.
struct PersonRow
{
    std::optional<qint64> id;
    int key = 0; // unique per row, keeps a table line's controls with its row
    QString suggestedNo;
    QString holderNo;
    QString name;
    QString documentType;
    QString holdingPercent;
    std::optional<QString> lifeStatus;
    std::optional<QString> citizenship;
    std::optional<QString> addressProof;
    std::optional<QString> bankProof;
    QMap<QString, QJsonObject> savedFiles;
    QMap<QString, RecoveryPickedFile> pickedFiles;
    // Lead documents by slot, in the order they were placed.
    QList<QPair<QString, QJsonObject>> lmsPicks;
    bool ticked = false;

    static const QString deathCertificate;
    // The four slots, death certificate first.
    static const QList<PersonSlot> &fileSlots();
    static QString slotLabel(const QString &slot);

    // A row of a stored record.
    static PersonRow fromJson(const QJsonObject &source, const QString &suggestedNo = {});
    // A blank row numbered one above the largest whole number among the rows' holder numbers.
    static PersonRow after(const QList<PersonRow> &rows);
    static PersonRow blank(const QString &suggestedNo);

    bool isBlank() const;
    bool takesDeathCertificate() const;
    QJsonObject toJson() const;

    std::optional<QJsonObject> lmsPick(const QString &slot) const;
    void setLmsPick(const QString &slot, const QJsonObject &document);
    void dropLmsPick(const QString &slot);
    // Takes the chosen and lead-picked death certificate away (a stored one stays).
    void setLifeStatus(const std::optional<QString> &value);
};

// A document uploaded or prepared by an employee.
struct PreparableDocument
{
    bool needsPreparation = false;
    std::optional<QJsonObject> preparedBy;
    QJsonValue preparationMailedAt;
    std::optional<QString> mailedTo;
    std::optional<QJsonObject> file;
    QList<QJsonObject> moreFiles;
    std::optional<RecoveryPickedFile> picked;
    QList<RecoveryPickedFile> pickedMore;
    std::optional<QJsonObject> lmsPick;

    static PreparableDocument fromJson(const QJsonObject &source);

    // A main file is chosen, stored or placed from the lead.
    bool hasMainFile() const { return picked || file || lmsPick; }
    // Ready: with preparation (of a preparable document) a preparer is chosen; else any main
    // file.
    bool isReady(bool preparable = true) const;
    bool toBePrepared(bool preparable = true) const { return preparable && needsPreparation; }
};

namespace attach_records {

// The text of each element of a list; empty for anything but a list.
QStringList strings(const QJsonValue &v);
// The value as text, or nothing when it is null, missing or empty.
std::optional<QString> choice(const QJsonValue &v);
// A stored file's or lead document's shown name.
QString fileName(const QJsonObject &file);
// "From LMS - " and the document's name.
QString lmsName(const QJsonObject &document);
bool sameId(const QJsonValue &a, const QJsonValue &b);

} // namespace attach_records
