#pragma once

// The state behind the agreement sheet: the parties, nominees and contact person, the options,
// the stored sheet on show with its mode, the locks on what is saved, the sheet fields and
// files that a save sends, the change snapshot, and the fill from a read agreement. No widgets:
// the screen draws from it and writes typed values back into it.

#include "features/recovery/services/physical_share_sale_service.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

// A chosen client and its people; a person is kept only when it carries an id.
struct RecoveryClientInfo
{
    int identity = 0;
    std::optional<QJsonObject> client{};
    std::optional<QJsonObject> salesManager{}, rm{}, serviceManager{}, accountManager{},
        operationExecutive{};

    void apply(const std::optional<QJsonObject> &record);
    QString key() const { return QStringLiteral("client-%1").arg(identity); }
    // Empty when a Sales Manager and a Service Manager are set, else the first missing role.
    QString missingRole() const;
};

struct AgreementParty
{
    int identity = 0;
    RecoveryClientInfo client{};
    QString name, authorisedPerson, address, idDocument, verifiedThrough;
    QList<RecoveryPickedFile> files{};
    std::optional<int> origin{};
    QList<QJsonObject> savedFiles{};

    // Wire key and trimmed text, in the order sent.
    QList<QPair<QString, QString>> values() const;
    // The text field behind a wire key ("name", "authorised_person", ...).
    QString *field(const QString &key);
    QString fieldKey(const QString &key) const;
    bool stored() const { return origin.has_value() || !savedFiles.isEmpty(); }
};

struct AgreementPerson
{
    int identity = 0;
    QString name, relation, contactNumber, email;
    std::optional<QString> idType{};
    QList<RecoveryPickedFile> files{};
    QList<QJsonObject> savedFiles{};
    bool saved = false;

    QList<QPair<QString, QString>> values() const;
    QString *field(const QString &key);
    QString fieldKey(const QString &key) const;
    QString idKey() const { return QStringLiteral("id-%1").arg(identity); }
    bool filled() const;
    void reset();
};

class AgreementSheet
{
public:
    enum class Mode { New, ViewOnly, Filling, Correcting };

    AgreementSheet();

    // ---- options
    QList<QJsonObject> confirmationOptions, dematOptions, signedOptions;
    QStringList idDocumentOptions, verifiedThroughOptions, idTypeOptions, relationOptions;
    QList<QJsonObject> organisations;
    void takeOptions(const QJsonObject &options);

    // ---- the form
    QString code;
    std::optional<QJsonObject> sheet;
    QSet<QString> saved;
    int generation = 0;
    std::optional<qint64> firstParty;
    QString firstPartyCompany, firstPartyAuthorisedPerson, firstPartyAddress, firstPartyIdDocument,
        firstPartyVerifiedThrough;
    QList<RecoveryPickedFile> firstPartyFiles;
    QList<QJsonObject> firstPartySavedFiles;
    QList<AgreementParty> parties;
    QList<AgreementPerson> nominees;
    AgreementPerson contactPerson;
    RecoveryClientInfo client;
    QDate contractDate;
    bool contractDateSet = false;
    // A stored contract date that could not be read: shown as a fault until one is picked.
    bool contractDateFault = false;
    QString secondPartyName, timeline, witness, paymentTerms, remarks;
    std::optional<QString> confirmation, demat, signedHow;
    std::optional<RecoveryPickedFile> signedFile, auditTrailFile, agreementFile;
    std::optional<QJsonObject> signedAgreement, auditTrail;
    std::optional<QString> scanNote;
    bool scanFailed = false;
    bool scanning = false;

    // Keys of the sheet-level text fields that can be locked.
    static QStringList sheetTextKeys();
    QString *sheetText(const QString &key);

    // ---- modes
    Mode mode() const;
    bool filling() const;
    bool viewOnly() const;
    bool correcting() const;
    QString submitLabel() const;
    QString modeNote() const;
    // The status line under the search box (empty when none).
    QString statusLine() const;
    std::optional<qint64> dealId() const;
    bool signedOnline() const;
    // Whether a control behind a lock key may not be changed.
    bool keeps(const QString &key) const;

    // ---- records
    AgreementParty newParty();
    AgreementPerson newPerson();
    void applyClient(RecoveryClientInfo &info, const std::optional<QJsonObject> &record);
    void show(const QJsonObject &stored);
    void clear();
    void markSaved();

    // ---- sending
    QList<int> sentParties() const;
    QList<int> sentNominees() const;
    RecoverySheetFields payload(const std::optional<RecoveryApprovalPick> &pick = {}) const;
    RecoverySheetFiles files() const;
    QString snapshot() const;

    // ---- readiness
    bool clientReady() const;
    bool agreementReady() const;
    bool personsFilled() const;

    // Fills what is still empty from a read agreement; the message for the note.
    QString fillFromAgreement(const QJsonObject &answer);
    // Picks the agreement to read; it also becomes the Signed Agreement when none is stored or
    // picked. Only pdf, jpg and png files can be a Signed Agreement.
    void chooseAgreement(const RecoveryPickedFile &file);

    static QStringList fileNames(const QList<RecoveryPickedFile> &files);
    // "pdf", "jpg", "jpeg" or "png" (case ignored).
    static bool isSignedAgreementType(const QString &fileName);

private:
    int m_nextIdentity = 1;
};
