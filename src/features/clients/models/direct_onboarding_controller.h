#pragma once

// The whole state of the direct onboarding form (a new customer, or the edit of an existing
// one): fields, option lists, address look-ups, the PAN lookup that decides the allowed types,
// the chosen associate, documents, the baseline for unsaved changes, loading and saving.

#include "core/send/send_guard.h"
#include "features/clients/models/onboarding_form_registry.h"
#include "features/clients/models/onboarding_geo_lists.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class QWidget;

class DirectOnboardingController : public OnboardingFormController
{
    Q_OBJECT
public:
    enum class Text {
        Name,
        CompanyName,
        Designation,
        IntroducerName,
        RidavCode,
        Dob,
        IncorporationDate,
        Phone,
        AlternatePhone,
        Email,
        ContactPerson,
        PermAddress,
        PermState,
        PermStateCode,
        PermDistrict,
        PermCity,
        PermPincode,
        CommAddress,
        CommState,
        CommStateCode,
        CommDistrict,
        CommCity,
        CommPincode,
        Pan,
        Aadhaar,
        Cin,
        Gst,
        ReportingStructure,
        OldBaCode,
        Branch,
        AccountHolder,
        AccountNo,
        Ifsc,
        DpName,
        DpId,
        DematClientId,
        LoginId,
        LoginPassword,
        EmergencyName,
        EmergencyPhone,
        AssociateSearch,
        CustomerSearch,
    };
    Q_ENUM(Text)
    enum class Id {
        Occupation,
        HeardFrom,
        RecordStatus,
        OperationExecutive,
        PartnerType,
        ClientManagement,
        Grade,
        AgreementType,
        EmergencyRelation,
        Bank,
        Depository,
        Rm,
        SalesManager,
        ServiceManager,
        AccountManager,
        ReactivationExecutive,
    };
    Q_ENUM(Id)
    // Option-or-text fields: an option id, or a typed text no option matches.
    enum class Choice { Occupation, HeardFrom, Bank };
    enum class DateField { Dob, Incorporation };
    enum class Geo { PermDistricts, PermPincodes, CommDistricts, CommPincodes };
    enum class Message { Error, Success };
    // Asks the associate's document status before an edit is sent; nothing when cancelled.
    using StatusAsker = std::function<QCoro::Task<std::optional<QVariantMap>>(
        QWidget *context, QVariantMap initial, QStringList options)>;

    DirectOnboardingController(QString mode, QString customerType, std::optional<qint64> customerId,
                               QObject *parent = nullptr);
    ~DirectOnboardingController() override;

    // "<mode>_<type>_<id or new>".
    static QString tagFor(const QString &mode, const QString &type, std::optional<qint64> id);
    static const QStringList &documentKeys();
    // Super users and the CRM role "ADMIN" search freely; others holding "view_onboarding"
    // search on PAN only.
    static QCoro::Task<bool> searchIsPanOnly();
    // {"id", "label"} per user: the name, with the login added where names repeat.
    static QList<QVariantMap> userChoices(const QList<QVariantMap> &users);

    void onInit() override;
    void onClose() override;
    QCoro::Task<> initData();
    QCoro::Task<> loadDropdowns();
    QCoro::Task<> loadStates();
    QCoro::Task<> loadDetail();

    QString mode() const { return m_mode; }
    bool isCreate() const { return m_mode == QLatin1String("CREATE"); }
    std::optional<qint64> customerId() const { return m_customerId; }
    bool isLoading() const { return m_loading || m_loadingOptions; }
    // Why the customer's record did not load; empty when it did (or none is edited).
    QString loadError() const { return m_loadError; }
    // Why the option lists (banks, depositories, users) did not load; empty when they did.
    QString optionsError() const { return m_optionsError; }
    // Options of the last answer that could not be read (not shown).
    int optionsSkipped() const { return m_optionsSkipped; }
    // Loads the option lists again (the Retry of a failed one).
    QCoro::Task<> reloadOptions();
    bool isSaving() const { return m_send->isBusy(); }
    send::SendGuard *sendGuard() const { return m_send; }

    // ---- Fields
    QString text(Text field) const { return m_texts.value(field); }
    void setText(Text field, const QString &value);
    std::optional<qint64> id(Id field) const { return m_ids.value(field); }
    void setId(Id field, std::optional<qint64> value);
    QString choiceText(Choice field) const { return m_choiceTexts.value(field); }
    std::optional<QDate> date(DateField field) const { return m_dates.value(field); }
    void setDate(DateField field, std::optional<QDate> value);
    QCoro::Task<> pickDate(QWidget *context, DateField field);

    QString onboardingType() const { return m_type; }
    void setOnboardingType(const QString &type);
    bool isAssociate() const;
    bool isIntroducer() const { return m_type == QLatin1String("INTRODUCER"); }
    bool isAssociateClient() const { return m_type == QLatin1String("ASSOCIATE_CLIENT"); }
    QStringList products() const { return m_products; }
    void toggleProduct(const QString &code);
    QString category() const { return m_category; }
    void setCategory(const QString &category);
    QString subCategory() const { return m_subCategory; }
    void setSubCategory(const QString &subCategory);
    QString relation() const { return m_relation; }
    void setRelation(const QString &relation);
    QString accountType() const { return m_accountType; }
    void setAccountType(const QString &type);
    std::optional<QString> clientTypeChoice() const { return m_clientTypeChoice; }
    void setClientTypeChoice(std::optional<QString> choice);
    bool commSame() const { return m_commSame; }
    void toggleCommSame(bool same);

    // ---- Option lists
    QVariantMap dropdowns() const { return m_dropdowns; }
    QList<QVariantMap> crmUsers() const { return m_crmUsers; }
    QList<QVariantMap> salesManagers() const { return m_salesManagers; }
    QStringList optionChoices(const QString &key) const;
    QString optionLabel(const QString &key, std::optional<qint64> id, const QString &text) const;
    // Typed text to the option of that label (case and blanks ignored), else kept as text.
    void pickOption(const QString &key, const QString &typed, Choice field);
    QStringList bankChoices() const;
    QString bankLabel() const;
    void pickBank(const QString &typed) { pickOption(QStringLiteral("bank"), typed, Choice::Bank); }
    QVariantList operationExecutiveOptions() const;

    // ---- Address
    QStringList states() const { return m_states; }
    // Why the states could not be loaded; empty when they loaded.
    QString statesFailure() const { return m_statesFailure; }
    QStringList geo(Geo list) const { return m_geo.list(list); }
    bool geoLoading(Geo list) const { return m_geo.loading(list); }
    // Why the list could not be loaded; empty when it loaded.
    QString geoFailure(Geo list) const { return m_geo.failure(list); }
    // Loads a failed list again: the districts (pincodes) of the address's state (district)
    // as it stands.
    QCoro::Task<> retryGeo(Geo list);
    QCoro::Task<> onStateChanged(QString name);
    QCoro::Task<> onCommStateChanged(QString name);
    QCoro::Task<> onDistrictChanged(QString name);
    QCoro::Task<> onCommDistrictChanged(QString name);
    QString onPincodeChanged(const QString &pin);
    QString onCommPincodeChanged(const QString &pin);

    // ---- PAN lookup
    bool panSearching() const { return m_panSearching; }
    bool panSearched() const { return m_panSearched; }
    bool panExists() const { return m_panExists; }
    bool panBoth() const { return m_panBoth; }
    std::optional<QString> panExistingType() const { return m_panExistingType; }
    QVariantMap panResult() const { return m_panResult; }
    QStringList allowedOnboardTypes() const;
    QCoro::Task<> searchPan();

    // ---- Associate of an associate's client
    std::optional<qint64> associateId() const { return m_associateId; }
    QString associateName() const { return m_associateName; }
    QString associateCode() const { return m_associateCode; }
    QString associatePickerLabel() const;
    void selectAssociate(const QVariantMap &associate);
    QList<QVariantMap> associateResults() const { return m_associateResults; }
    bool associateSearching() const { return m_associateSearching; }
    // Why the last associate search failed; empty when it answered.
    QString associateSearchFailure() const { return m_associateSearchFailure; }
    QCoro::Task<> searchAssociates();

    // ---- Documents
    QMap<QString, QString> files() const { return m_files; }
    // The document keys offered for the current type, category and sub-category, in order.
    QStringList offeredDocuments() const;
    // Whether key holds a file picked on this machine (the only kind read from disk or opened
    // as a local file).
    bool isPickedHere(const QString &key) const { return m_picked.contains(key); }
    QCoro::Task<> pickFile(QString key);
    void setPickedFile(const QString &key, const QString &path);
    void removeFile(const QString &key);
    QCoro::Task<> previewFile(QWidget *context, QString key);

    // ---- Record state
    std::optional<QVariantMap> pendingEdit() const { return m_pendingEdit; }
    bool canEditDocumentStatus() const { return m_canEditDocumentStatus; }
    std::optional<QVariantMap> documentStatusInfo() const { return m_documentStatusInfo; }

    // ---- Saving
    // The fields sent, in order; those of hidden sections are left out.
    QList<QPair<QString, QVariant>> payload() const;
    // The documents sent: offered for the current form and picked on this machine.
    QList<QPair<QString, QString>> filesToSend() const;
    QString snapshot() const;
    bool hasUnsavedChanges() const;
    void clearForm();
    void setFieldValidator(std::function<bool()> validator) { m_validator = std::move(validator); }
    void setStatusAsker(StatusAsker asker) { m_statusAsker = std::move(asker); }
    QCoro::Task<> save(QWidget *context);

    // ---- Edit-mode customer search
    bool panOnlySearch() const { return m_panOnlySearch; }
    void setPanOnlySearch(bool panOnly) { m_panOnlySearch = panOnly; }
    QList<QVariantMap> customerResults() const { return m_customerResults; }
    bool isSearchingCustomers() const { return m_searchingCustomers; }
    // Restarts the 350 ms wait after typing; then searchCustomer runs with the latest text.
    void customerSearchTyped(const QString &text);
    QCoro::Task<> searchCustomer(QString text);
    void selectCustomer(const QVariantMap &row);

signals:
    void stateChanged();
    void textChanged(DirectOnboardingController::Text field);
    void loadingChanged();
    void savingChanged();
    void message(DirectOnboardingController::Message kind, const QString &text);
    // A field validator failed: the screen scrolls to the first invalid field.
    void invalidFields();
    void scrollToTopRequested();
    // An edit was saved: the screen closes with the result true.
    void closeRequested(bool result);
    // A search row was chosen: the screen opens the edit of that customer.
    void openEditRequested(const QString &type, qint64 id);

private:
    void applyDetail(const QVariantMap &detail);
    void pinPeople(const QVariant &people);
    QCoro::Task<> loadGeo(Geo list, QString key);
    QCoro::Task<> changeState(bool permanent, QString name);
    QCoro::Task<> changeDistrict(bool permanent, QString name);
    void copyPermanentToCommunication();
    void resetPanLookup();
    void showError(const QString &text);
    void showSuccess(const QString &text);
    void saved(const QVariantMap &reply, bool confirmedByCheck);
    QVariant choiceValue(Choice field, Id id) const;

    const QString m_mode;
    const QString m_customerType;
    const std::optional<qint64> m_customerId;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_customerSearchGeneration = 0;
    quint64 m_associateSearchGeneration = 0;

    bool m_loading = false;
    bool m_loadingOptions = false;
    QString m_optionsError;
    int m_optionsSkipped = 0;
    QString m_loadError;
    send::SendGuard *m_send = nullptr;

    QString m_type = QStringLiteral("CLIENT");
    QStringList m_products;
    QString m_category = QStringLiteral("individual");
    QString m_subCategory = QStringLiteral("individual");
    QString m_relation = QStringLiteral("SELF");
    QString m_accountType;
    std::optional<QString> m_clientTypeChoice;
    bool m_commSame = false;
    bool m_isBa = false, m_isVendor = false, m_isClient = false;
    QHash<Text, QString> m_texts;
    QHash<Id, std::optional<qint64>> m_ids;
    QHash<Choice, QString> m_choiceTexts;
    QHash<DateField, std::optional<QDate>> m_dates;

    QVariantMap m_dropdowns;
    QList<QVariantMap> m_crmUsers, m_salesManagers;
    QStringList m_states;
    QString m_statesFailure;
    OnboardingGeoLists<Geo> m_geo;

    bool m_panSearching = false, m_panSearched = false, m_panExists = false, m_panBoth = false;
    std::optional<QString> m_panExistingType;
    QVariantMap m_panResult;

    std::optional<qint64> m_associateId;
    QString m_associateName, m_associateCode;
    QList<QVariantMap> m_associateResults;
    bool m_associateSearching = false;
    QString m_associateSearchFailure;

    QMap<QString, QString> m_files;
    QSet<QString> m_picked;

    std::optional<QVariantMap> m_pendingEdit;
    bool m_canEditDocumentStatus = false;
    std::optional<QVariantMap> m_documentStatusInfo;

    std::optional<QString> m_baseline;
    std::function<bool()> m_validator;
    StatusAsker m_statusAsker;

    bool m_panOnlySearch = false;
    QList<QVariantMap> m_customerResults;
    bool m_searchingCustomers = false;
    QTimer *m_searchTimer = nullptr;
    QString m_pendingSearch;
};
