#pragma once

// The whole state of one lead's client master form: fields, option lists, the address look-ups,
// documents and the flags the screen shows. It loads the option lists and the record, keeps the
// record's people and associate selectable, and validates and saves the record.

#include "core/send/send_guard.h"
#include "features/clients/models/lead_onboarding_controller.h"
#include "features/clients/models/onboarding_geo_lists.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
class QWidget;

class ClientOnboardingController : public LeadOnboardingController
{
    Q_OBJECT
public:
    enum class Text {
        Name,
        CompanyName,
        RidavCode,
        Designation,
        IntroducerName,
        ReportingStructure,
        ContactName,
        ContactEmail,
        ContactNumber,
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
        Branch,
        AccountHolder,
        AccountNo,
        Ifsc,
        DpName,
        DpId,
        DematClientId,
        AssociateSearch,
    };
    Q_ENUM(Text)
    enum class Id {
        Occupation,
        HeardFrom,
        Bank,
        Depository,
        BaName,
        Associate,
        Rm,
        SalesManager,
        ServiceManager,
        AccountManager,
        ReactivationExecutive,
        OperationExecutive,
        RecordStatus,
    };
    Q_ENUM(Id)
    enum class Geo {
        PermStates,
        PermDistricts,
        PermPincodes,
        CommStates,
        CommDistricts,
        CommPincodes
    };
    Q_ENUM(Geo)
    enum class DateField { Dob, Incorporation };
    enum class Notice { Error, Warning };

    ClientOnboardingController(qint64 leadId, QString product, bool reviewMode,
                               QObject *parent = nullptr);
    ~ClientOnboardingController() override;

    static QString tagFor(qint64 leadId);
    // "client_occupation" and "client_heard_from", numbered from 1.
    static QVariantMap staticDropdowns();
    static const QStringList &relationLabels();
    // A relation as one of the labels (case ignored), "SELF" for blank, else as given.
    static QString relationOption(const QString &value);
    // "cml_file" -> "CML FILE".
    static QString documentLabel(const QString &key);

    void onClose() override;
    // Loads the option lists, the states and the record; the retry after a failed load.
    QCoro::Task<> load() override;

    QString product() const { return m_product; }
    bool isSearchingAssociates() const { return m_searchingAssociates; }
    // Options and people of the last load that could not be read (not offered).
    int skipped() const { return m_optionsSkipped + m_peopleSkipped; }

    QString leadMobile() const { return m_leadMobile; }
    QString leadEmail() const { return m_leadEmail; }
    QString leadAssociateName() const { return m_leadAssociateName; }
    QString clientType() const { return m_clientType; }
    QString leadSource() const { return m_leadSource; }
    QString salesPersonName() const { return m_salesPersonName; }
    bool isAssociateClient() const { return m_clientType == QLatin1String("ASSOCIATE_CLIENT"); }
    // The name shown for the client: the full name or the company name by category.
    QString clientName() const;

    QString text(Text field) const { return m_texts.value(field); }
    void setText(Text field, const QString &value);

    std::optional<qint64> id(Id field) const { return m_ids.value(field); }
    void setId(Id field, std::optional<qint64> value);

    QString category() const { return m_category; }
    QString subCategory() const { return m_subCategory; }
    bool isIndividual() const { return m_category == QLatin1String("individual"); }
    void onCategoryChanged(const std::optional<QString> &value);
    void onSubCategoryChanged(const std::optional<QString> &value);

    std::optional<QDate> date(DateField field) const;
    void setDate(DateField field, std::optional<QDate> value);
    QCoro::Task<> pickDate(QWidget *context, DateField field);

    QString relation() const { return m_relation; }
    void setRelation(const QString &value);
    QString accountType() const { return m_accountType; }
    void setAccountType(const QString &value);

    QStringList geo(Geo list) const { return m_geo.list(list); }
    bool geoLoading(Geo list) const { return m_geo.loading(list); }
    // Why the list could not be loaded; empty when it loaded.
    QString geoFailure(Geo list) const { return m_geo.failure(list); }
    // Loads a failed list again: the states, or the districts (pincodes) of the address's
    // state (district) as it stands.
    QCoro::Task<> retryGeo(Geo list);
    QCoro::Task<> onStateChanged(QString state);
    QCoro::Task<> onCommStateChanged(QString state);
    QCoro::Task<> onDistrictChanged(QString district);
    QCoro::Task<> onCommDistrictChanged(QString district);
    bool commSame() const { return m_commSame; }
    void toggleCommSame(bool same);

    QStringList selectedProducts() const { return m_selectedProducts; }
    QSet<QString> approvedProducts() const { return m_approvedProducts; }
    void toggleProduct(const QString &code);

    QVariantMap dropdowns() const { return m_dropdowns; }
    QVariantList options(const QString &key) const;
    // Why the people lists (RM, sales, service, account, reactivation) or the associate list
    // could not be loaded; empty when they were. The retries load them again.
    QString peopleFailure() const { return m_peopleFailure; }
    QString associateListFailure() const { return m_associateListFailure; }
    QCoro::Task<> retryPeople();
    QCoro::Task<> retryAssociateList();
    QVariantList operationExecutiveOptions() const;

    QList<QVariantMap> associateResults() const { return m_associateResults; }
    // Why the last associate search failed; empty when it answered.
    QString associateSearchFailure() const { return m_associateSearchFailure; }
    QList<QVariantMap> knownAssociates() const { return m_knownAssociates; }
    // The chosen associate's "name (ba_code)", empty when it is not among the known ones.
    QString chosenAssociateLabel() const;
    void onAssociateSearchChanged();
    QCoro::Task<> searchAssociates();
    void selectAssociate(const QVariantMap &associate);

    // ---- Documents
    // {"key", "required"} entries for the category and sub-category.
    QList<QVariantMap> getRequiredFiles() const;
    QHash<QString, QString> documentFiles() const { return m_files; }
    QHash<QString, QString> lmsFiles() const { return m_lmsFiles; }
    // Picks and removes in review too.
    QCoro::Task<> pickDynamicFile(QString key) { return pickInto(std::move(key)); }
    void removeDocument(const QString &key) { forgetFile(key); }

    // ---- Saving
    // The entries sent, in order (null: no value).
    QList<QPair<QString, QVariant>> payload() const;
    QStringList productsToSend() const;
    QCoro::Task<bool> saveOnly();
    // Sends the lead back to LMS follow-up (a client's rejection names no product); true when
    // it went through.
    QCoro::Task<bool> reject(QString reason);

signals:
    void textChanged(ClientOnboardingController::Text field);
    void associateSearchChanged();
    // A message for the user: title and text.
    void notice(ClientOnboardingController::Notice kind, const QString &title, const QString &text);

private:
    void pickFailed(const QString &error) override;
    QCoro::Task<> loadDropdowns();
    QCoro::Task<> loadStatesAndRecord(QCoro::Task<> *dropdowns);
    QCoro::Task<> loadStates();
    QCoro::Task<> loadRecord(QCoro::Task<> *dropdowns);
    QCoro::Task<> applyRecord(const QVariantMap &reply);
    void applyPinnedPeople();
    void nameSalesManager();
    void rememberAssociate(const QVariant &value);
    void applyPinnedAssociate();
    QCoro::Task<> loadGeo(Geo list, QString key);
    QCoro::Task<> changeState(bool permanent, QString state);
    QCoro::Task<> changeDistrict(bool permanent, QString district);
    void copyPermanentToCommunication();
    void clearDocuments();
    void fail(const QString &message);

    const QString m_product;
    quint64 m_searchGeneration = 0;

    bool m_searchingAssociates = false;
    bool m_salesManagerByName = false;

    QString m_leadMobile, m_leadEmail, m_leadAssociateName, m_clientType, m_leadSource,
        m_salesPersonName;
    QHash<Text, QString> m_texts;
    QHash<Id, std::optional<qint64>> m_ids;
    QString m_category = QStringLiteral("individual");
    QString m_subCategory = QStringLiteral("individual");
    std::optional<QDate> m_dob, m_incorporationDate;
    QString m_relation = QStringLiteral("SELF");
    QString m_accountType;
    OnboardingGeoLists<Geo> m_geo;
    bool m_commSame = false;
    QStringList m_selectedProducts;
    QSet<QString> m_approvedProducts;
    QHash<QString, QString> m_lmsFiles;
    QVariantMap m_dropdowns;
    QList<QVariantMap> m_pinnedPeople;
    std::optional<QVariantMap> m_pinnedAssociate;
    QList<QVariantMap> m_associateResults;
    QString m_associateSearchFailure;
    QString m_peopleFailure;
    QString m_associateListFailure;
    QList<QVariantMap> m_knownAssociates;
    QTimer *m_searchTimer = nullptr;
    int m_optionsSkipped = 0;
    int m_peopleSkipped = 0;
};
