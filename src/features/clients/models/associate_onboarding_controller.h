#pragma once

// The whole state of one lead's associate master form: texts, choices, option lists, the two
// addresses, the fifteen document slots and the flags the screen shows. It loads the option
// lists, the stored record and the states, saves the record in two requests, and sends the
// onboarding back to the LMS.

#include "core/json.h"
#include "core/send/send_guard.h"
#include "features/clients/models/associate_address_block.h"
#include "features/clients/models/lead_onboarding_controller.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class AssociateOnboardingController : public LeadOnboardingController
{
    Q_OBJECT
public:
    enum class Text {
        IndividualName,
        CompanyName,
        ContactName,
        ContactEmail,
        ContactNumber,
        Designation,
        Pan,
        Aadhaar,
        Cin,
        Gst,
        IntroducerName,
        OldBaCode,
        DepositoryName,
        DpId,
        DematClientId,
        AccountNo,
        Ifsc,
        Branch,
        AccountHolder,
        EmergencyContactName,
        EmergencyContactNo,
        LoginId,
        LoginPassword,
        SalesPersonName,
    };
    Q_ENUM(Text)
    enum class Id {
        SalesManager,
        HeardFrom,
        Occupation,
        PartnerType,
        ClientManagement,
        Bank,
        AccountType,
        Relation,
        EmergencyRelation,
        Rm,
        ServiceManager,
        AccountManager,
        ReactivationExecutive,
        AgreementType,
        RecordStatus,
        Grade,
        Introducer,
    };
    Q_ENUM(Id)
    enum class DateField { Dob, Incorporation };
    enum class Notice { Error, Warning };

    using Kind = AssociateAddressBlock::Kind;
    using Part = AssociateAddressBlock::Part;

    AssociateOnboardingController(qint64 leadId, bool reviewMode = false,
                                  QObject *parent = nullptr);
    ~AssociateOnboardingController() override;

    // The lead id as text.
    static QString tagFor(qint64 leadId);
    // The fifteen upload keys, in upload order.
    static const QStringList &documentKeys();
    static QVariantList occupationItems();
    // Option lists that exist without the server: occupation, heard_from, account_type, grade,
    // record_status.
    static QVariantMap staticDropdowns();
    // In every list only the first option of each id (compared as text) stays.
    static QVariantMap removeDuplicates(const QVariantMap &lists);

    // Loads the option lists, the record and the states; also the retry after a failed load.
    QCoro::Task<> load() override;

    // Options of the last load that could not be read (not offered).
    int skipped() const { return m_optionsSkipped; }
    // Why the people lists (RM, service, account and reactivation managers) could not be
    // loaded; empty when they came.
    QString peopleFailure() const { return m_peopleFailure; }
    bool peopleLoading() const { return m_peopleLoading; }
    // The people lists again; the managers the record names are found in them.
    QCoro::Task<> retryPeople();

    QString leadDisplayName() const { return m_lead.value(QStringLiteral("name")); }
    QString leadMobile() const { return m_lead.value(QStringLiteral("mobile")); }
    QString leadEmail() const { return m_lead.value(QStringLiteral("email")); }
    QString leadSource() const { return m_lead.value(QStringLiteral("source")); }
    QString clientType() const { return m_lead.value(QStringLiteral("client_type")); }
    bool holdsDemat() const { return clientType() == QLatin1String("ASSOCIATE_AS_CLIENT"); }

    QString text(Text field) const { return m_texts.value(field); }
    void setText(Text field, const QString &value);
    std::optional<qint64> id(Id field) const { return m_ids.value(field); }
    void setId(Id field, std::optional<qint64> value);
    QVariantList options(const QString &key) const { return m_dropdowns.value(key).toList(); }
    QVariantMap dropdowns() const { return m_dropdowns; }

    QString category() const { return m_category; }
    QString subCategory() const { return m_subCategory; }
    bool isIndividual() const { return m_category == QLatin1String("individual"); }
    QString getNameLabel() const;
    // The name field's text: the individual name or the company name by category.
    QString name() const;
    void onCategoryChanged(const std::optional<QString> &category);
    void setSubCategory(const QString &subCategory);
    QString clientTypeChoice() const { return m_clientTypeChoice; }
    void setClientTypeChoice(const QString &choice);
    bool alsoVendor() const { return m_alsoVendor; }
    bool alsoClient() const { return m_alsoClient; }
    bool obscurePassword() const { return m_obscurePassword; }
    void setObscurePassword(bool obscure);

    std::optional<QDate> date(DateField field) const;
    void setDate(DateField field, std::optional<QDate> value);
    QCoro::Task<> pickDate(QWidget *context, DateField field);

    QStringList selectedProducts() const { return m_selectedProducts; }
    void toggleProduct(const QString &code);

    AssociateAddressBlock *address() const { return m_address; }
    bool commSame() const { return m_address->commSame(); }
    void toggleCommSame(bool same) { m_address->toggleCommSame(same); }

    std::optional<QVariantMap> selectedIntroducer() const { return m_selectedIntroducer; }
    QCoro::Task<json::ListResult<QVariantMap>> searchIntroducers(QString text);
    void pickIntroducer(const QVariantMap &row);
    void clearIntroducer();

    // ---- Saving
    // The first request's entries, in order (null: no value).
    QList<QPair<QString, QVariant>> associateFields() const;
    // {"field_id", "value"} of the second request.
    QList<QVariantMap> buildFields() const;
    QCoro::Task<bool> saveOnly();
    // Sends the onboarding back to the LMS; true when the server took it.
    QCoro::Task<bool> reject(QString reason);

signals:
    void textChanged(AssociateOnboardingController::Text field);
    void notice(AssociateOnboardingController::Notice kind, const QString &title,
                const QString &text);

private:
    void pickFailed(const QString &error) override;
    QCoro::Task<bool> loadDropdowns();
    QCoro::Task<> loadRecord();
    void applyRecord(const QVariantMap &reply);
    void applyAssociate(const QVariantMap &a, const QVariant &introducer);
    void pinPeople(const QVariant &people);
    void setSafeDropdownValue(Id field, const QVariant &raw, const QString &listKey);

    bool m_recordExists = false;

    QHash<QString, QString> m_lead;
    QHash<Text, QString> m_texts;
    QHash<Id, std::optional<qint64>> m_ids;
    QVariantMap m_dropdowns;
    QString m_category = QStringLiteral("individual");
    QString m_subCategory = QStringLiteral("individual");
    QString m_clientTypeChoice;
    bool m_alsoVendor = false;
    bool m_alsoClient = false;
    bool m_obscurePassword = true;
    std::optional<QDate> m_dob, m_incorporationDate;
    QStringList m_selectedProducts;
    std::optional<QVariantMap> m_selectedIntroducer;
    AssociateAddressBlock *m_address = nullptr;
    int m_optionsSkipped = 0;
    QString m_peopleFailure;
    bool m_peopleLoading = false;
    // The record's people and the managers it names, taken again when the people come.
    QVariant m_recordPeople;
    struct StoredPerson
    {
        Id field;
        QVariant raw;
        QString listKey;
    };
    QList<StoredPerson> m_storedPeople;
};
