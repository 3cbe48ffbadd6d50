#pragma once

// The whole state of the attach-documents screen and the rules over it: the option lists, the
// deal and the stored record, the people tables, the share, demat and case document slots, the
// requests to the client, the lead documents placed in slots, the approval state, the
// checklist, and the save request built from it all. The screen draws itself from this form and
// calls its operations; nothing here touches a widget or the network.

#include "features/recovery_tracking/models/attach_documents_records.h"
#include "features/sheet_kit/widgets/recovery_sheet_widgets.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class AttachDocumentsForm;

// One entry of a lead document's "Use for" menu.
struct LmsSlot
{
    QString label;
    std::function<void(AttachDocumentsForm &, const QJsonObject &)> place;
};

// One line of the side checklist.
struct AttachChecklistLine
{
    QString label;
    QString detail;
    RecoveryCheck state = RecoveryCheck::missing;
    int section = 0; // index of the section it scrolls to
};

// What the deal grid shows for the documents approval.
struct AttachApprovalCell
{
    enum class Kind {
        Info,          // a read-only "Documents Approval" cell
        ApproverField, // "Send For Approval To"
    };
    Kind kind = Kind::Info;
    QString value; // Info: the value
    QString hint;  // Info: the hint shown while the value is empty
};

// The multipart save: file parts by name, repeated parts by name, and the payload.
struct AttachSaveRequest
{
    QList<QPair<QString, RecoveryPickedFile>> files;
    QList<QPair<QString, QList<RecoveryPickedFile>>> fileLists;
    // The payload's keys in the order they are sent.
    QList<QPair<QString, QJsonValue>> payloadFields;

    QJsonObject payload() const;
    // The payload as JSON text, keys in order.
    QByteArray payloadText() const;
    bool hasPayloadKey(const QString &key) const;
    QJsonValue payloadValue(const QString &key) const;
};

class AttachDocumentsForm
{
public:
    enum class Table { Holders, Claimants };

    AttachDocumentsForm();

    // ---- options
    QList<QJsonObject> shareOptions;
    QList<QJsonObject> caseTypeOptions;
    QMap<QString, QJsonObject> caseDocOptions;
    QMap<QString, QStringList> caseTypeDocs;
    QList<QJsonObject> lifeStatuses, citizenships, addressProofs, bankProofs, employees;
    QList<QJsonObject> dealsWithout, dealsWith;
    QList<QJsonObject> approvers;
    QString dematKey = QStringLiteral("CML");
    QString dematLabel = QStringLiteral("CML");

    // ---- the record
    std::optional<QJsonObject> deal;
    std::optional<QJsonObject> openDeal;
    std::optional<qint64> attachmentId;
    bool updateMode = false;
    std::optional<QJsonObject> approval;
    std::optional<qint64> approverId;
    QList<PersonRow> holders, claimants;
    QStringList shares;
    // One slot per share value ever chosen; a slot of a value no longer chosen keeps its
    // chosen main file, which shows again when the value is chosen again.
    QMap<QString, PreparableDocument> shareSlots;
    QSet<QString> removedFiles; // ids of stored extra files marked for removal
    QStringList caseTypes, caseDocs;
    QMap<QString, PreparableDocument> caseSlots;
    PreparableDocument demat;
    QSet<QString> fromClient;
    QMap<QString, QJsonValue> clientMailedAt;
    QList<QJsonObject> clientRequests; // {"label", "mailed_at"}
    QString requestText;
    std::optional<QJsonObject> lms;
    std::optional<QString> lmsKey;
    QSet<QString> lmsDismissed;
    int formVersion = 0;

    // ---- loading
    void applyOptions(const QJsonObject &options);
    // The start-up choice: the attachment to open, if any; a wanted deal without documents
    // becomes the deal.
    std::optional<qint64> startOn(std::optional<qint64> attachmentId,
                                  const std::optional<QString> &dealId,
                                  const std::optional<QString> &dealCode);
    void fill(const QJsonObject &record);
    void clear();

    // ---- deals
    QList<QJsonObject> allDeals() const;
    static QString dealKey(const QJsonObject &deal);
    std::optional<QJsonObject> dealWithDocuments(std::optional<qint64> id) const;
    static std::optional<qint64> attachmentIdOf(const QJsonObject &deal);
    bool updating() const { return attachmentId.has_value() || updateMode; }
    // The toggle: empties the deal either way.
    void setUpdateMode(bool on);

    // ---- labels
    QString shareLabel(const QString &value) const;
    QString documentLabel(const QString &value) const;
    bool preparable(const QString &value) const;
    static QString personName(const QString &kind, const PersonRow &row);
    static QString kindWord(Table table);
    // The entry of the employee list for a stored person; one not listed is added.
    std::optional<QJsonObject> employeeFor(const std::optional<QJsonObject> &person);
    // A drop-down's items (value, label); a current value the options no longer offer is
    // kept as an item labelled by itself.
    static QList<QPair<QString, QString>> optionItems(const QList<QJsonObject> &options,
                                                      const std::optional<QString> &current);

    // ---- people
    QList<PersonRow> &rows(Table table) { return table == Table::Holders ? holders : claimants; }
    const QList<PersonRow> &rows(Table table) const
    {
        return table == Table::Holders ? holders : claimants;
    }
    PersonRow *row(Table table, int key);
    static int count(const QList<PersonRow> &rows);
    static QList<PersonRow> filled(const QList<PersonRow> &rows);
    void addRow(Table table);
    void removeTicked(Table table);
    // The cell checks run at submission.
    static QString requiredCheck(const PersonRow &row, const QString &value);
    static QString holdingPercentCheck(const QString &text);
    // A warning when the filled rows' holding % come to more than 100; empty otherwise.
    static QString holdingTotalWarning(const QList<PersonRow> &rows);
    void choosePersonFile(Table table, int rowKey, const QString &slot,
                          const RecoveryPickedFile &file);
    void removePersonFile(Table table, int rowKey, const QString &slot);

    // ---- document slots ("share-k", "case-k", "demat-d")
    QString dematSlot() const { return QStringLiteral("demat-") + dematKey; }
    PreparableDocument *slot(const QString &slotName);
    const PreparableDocument *slot(const QString &slotName) const;
    // Upload: the first file becomes the main file, the rest extra files.
    void uploadFiles(const QString &slotName, const QList<RecoveryPickedFile> &files);
    void replaceFile(const QString &slotName, const RecoveryPickedFile &file);
    void removeMainFile(const QString &slotName);
    void addMoreFiles(const QString &slotName, const QList<RecoveryPickedFile> &files);
    void removePickedExtra(const QString &slotName, int index);
    void removeStoredExtra(const QString &id);
    void setNeedsPreparation(const QString &slotName, bool on);
    void setPreparedBy(const QString &slotName, const std::optional<QJsonObject> &employee);
    void setFromClient(const QString &slotName, bool on);
    bool hasStoredMain(const QString &slotName) const;

    // ---- shares, case types, requests. A refused change gives its message and changes
    // nothing; an accepted one gives an empty text.
    QString setShareDetails(const QStringList &values);
    QString setCaseTypes(const QStringList &types);
    QString setCaseDocs(const QStringList &documents);
    QStringList documentsFor(const QStringList &types) const;
    bool caseDocToBePrepared(const QString &value) const;
    // Adds the typed request unless listed (case ignored); clears the field either way.
    void addRequest();
    void removeRequest(int index);

    // ---- counts and checklist
    int sharesOnFile() const;
    int caseDocsReady() const;
    int askedOfClient() const;
    bool sectionComplete(int index) const;
    QList<AttachChecklistLine> checklist() const;

    // ---- lead documents
    static std::optional<QString> lmsKeyFor(const std::optional<QJsonObject> &deal);
    // Before a load for the current deal: a new key resets the answer, the dismissed ids and
    // every pick. True when the deal has an integer id (then fetch).
    bool beginLms();
    // Takes an answer when key is still the current one.
    bool takeLms(const std::optional<QJsonObject> &answer, const std::optional<QString> &key);
    QList<QJsonObject> lmsDocuments() const;
    void applyLmsSuggestions();
    std::optional<QString> lmsPlacedIn(const QJsonObject &document) const;
    int lmsPlacedCount() const;
    QList<LmsSlot> lmsSlots(const QJsonObject &document) const;
    void useLmsFor(const QJsonObject &document, const LmsSlot &slot);
    void dropLmsPicks();
    void dismissLms(const std::optional<QJsonObject> &document);
    static bool fromOnboarding(const QJsonObject &document);

    // ---- approval
    QString approvalStatus() const;
    bool correcting() const;
    bool canSend() const;
    std::optional<QJsonObject> sendsTo() const;
    std::optional<QJsonObject> keptApprover() const;
    AttachApprovalCell approvalCell() const;
    // The approver key must be sent (and picked).
    bool needsApprover() const;

    // ---- saving
    AttachSaveRequest buildSave() const;
    // What the user has typed or picked, to tell whether anything would be dropped.
    QByteArray editSignature() const;
    // The saved dialog's line for one mail.
    static QString mailLine(const QJsonObject &mail, bool client);
    // The approval state a save answered with, for the saved dialog.
    static QString approvalStateText(const QJsonObject &approval);
    // The approvers without the person who submits (maker is not checker): an entry with
    // "is_me" true, or whose "username" equals username (case ignored).
    static QList<QJsonObject> withoutSubmitter(const QList<QJsonObject> &approvers,
                                               const QString &username);

private:
    void installRows(QList<PersonRow> newHolders, QList<PersonRow> newClaimants);
    void readClientFlags(const QJsonObject &entry, const QString &slotName);
    QString refusal(const QStringList &labels) const;
};
