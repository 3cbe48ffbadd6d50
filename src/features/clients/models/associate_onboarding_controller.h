#pragma once

// The whole state of one lead's associate master form: texts, choices, option lists, the two
// addresses, the fifteen document slots and the flags the screen shows. It loads the option
// lists, the stored record and the states, saves the record in two requests, and sends the
// onboarding back to the LMS.

#include "core/json.h"
#include "core/send/send_guard.h"
#include "features/clients/models/associate_address_block.h"
#include "features/clients/models/onboarding_form_registry.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class AssociateOnboardingController : public OnboardingFormController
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
    // An integer, or a text holding one.
    static std::optional<qint64> toInt(const QVariant &value);
    // In every list only the first option of each id (compared as text) stays.
    static QVariantMap removeDuplicates(const QVariantMap &lists);

    void onInit() override;
    // Loads the option lists, the record and the states; also the retry after a failed load.
    QCoro::Task<> load();

    qint64 leadId() const { return m_leadId; }
    bool reviewMode() const { return m_reviewMode; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_send->isBusy(); }
    send::SendGuard *sendGuard() const { return m_send; }
    bool isRejecting() const { return m_reject->isBusy(); }
    // Why the record did not load (fully); empty when it did. Such a form cannot be saved.
    QString loadError() const { return m_loadError; }
    // Options of the last load that could not be read (not offered).
    int skipped() const { return m_optionsSkipped; }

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

    // ---- Documents: a stored reference or a file picked here (the only kind read or sent).
    QString file(const QString &key) const { return m_files.value(key); }
    bool isPickedHere(const QString &key) const { return m_picked.contains(key); }
    QCoro::Task<> pickFile(QString key);
    void setPickedFile(const QString &key, const QString &path);
    void removeFile(const QString &key);

    // ---- Saving
    // Runs the form's field validators; false when one failed. Set by the screen.
    void setFieldValidator(std::function<bool()> validator) { m_validator = std::move(validator); }
    // The first request's entries, in order (null: no value).
    QList<QPair<QString, QVariant>> associateFields() const;
    // {"field_id", "value"} of the second request.
    QList<QVariantMap> buildFields() const;
    QCoro::Task<bool> saveOnly();
    // Sends the onboarding back to the LMS; true when the server took it.
    QCoro::Task<bool> reject(QString reason);

signals:
    void loadingChanged();
    void busyChanged();
    // Any observable value other than the texts changed.
    void stateChanged();
    void textChanged(AssociateOnboardingController::Text field);
    void notice(AssociateOnboardingController::Notice kind, const QString &title,
                const QString &text);
    // A save check, the save or the reject failed.
    void saveFailed(const QString &message);

private:
    QCoro::Task<bool> loadDropdowns();
    QCoro::Task<> loadRecord();
    void applyRecord(const QVariantMap &reply);
    void applyAssociate(const QVariantMap &a, const QVariant &introducer);
    void pinPeople(const QVariant &people);
    void setSafeDropdownValue(Id field, const QVariant &raw, const QString &listKey);
    void setLoading(bool loading);

    const qint64 m_leadId;
    const bool m_reviewMode;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_loadGeneration = 0;

    bool m_loading = true;
    bool m_recordExists = false;
    QString m_loadError;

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
    QHash<QString, QString> m_files;
    QSet<QString> m_picked;
    AssociateAddressBlock *m_address = nullptr;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_reject = nullptr;
    std::function<bool()> m_validator;
    int m_optionsSkipped = 0;
};
