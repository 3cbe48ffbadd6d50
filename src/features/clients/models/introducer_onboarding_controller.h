#pragma once

// The state of one lead's introducer master form: identity, KYC numbers and documents and the
// two addresses. It loads the stored record (or prefills from the lead), saves the form in one
// request and sends the onboarding back to the LMS.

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

class IntroducerOnboardingController : public OnboardingFormController
{
    Q_OBJECT
public:
    enum class Text { Name, Phone, AlternatePhone, Email, IntroducerName, Pan, Aadhaar };
    Q_ENUM(Text)
    using Kind = AssociateAddressBlock::Kind;
    using Part = AssociateAddressBlock::Part;

    IntroducerOnboardingController(qint64 leadId, bool reviewMode = false,
                                   QObject *parent = nullptr);
    ~IntroducerOnboardingController() override;

    // "introducer_" and the lead id.
    static QString tagFor(qint64 leadId);
    static const QStringList &documentKeys();

    void onInit() override;
    // States, then the record; also the retry after a failed load.
    QCoro::Task<> load();

    qint64 leadId() const { return m_leadId; }
    bool reviewMode() const { return m_reviewMode; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_send->isBusy(); }
    send::SendGuard *sendGuard() const { return m_send; }
    bool isRejecting() const { return m_reject->isBusy(); }
    QString loadError() const { return m_loadError; }
    // Its record has no lists of entries to skip.
    int skipped() const { return 0; }

    QString leadDisplayName() const { return m_leadName; }
    QString leadMobile() const { return m_leadMobile; }
    QString leadEmail() const { return m_leadEmail; }
    QString introducerCode() const { return m_introducerCode; }
    std::optional<qint64> recordStatusId() const { return m_recordStatus; }

    QString text(Text field) const { return m_texts.value(field); }
    QString name() const { return text(Text::Name); }
    void setText(Text field, const QString &value);
    std::optional<QDate> dob() const { return m_dob; }
    void setDob(std::optional<QDate> dob);
    // Opens on the date of birth or 1 January 1990; 1 January 1900 to today.
    QCoro::Task<> pickDate(QWidget *context);

    AssociateAddressBlock *address() const { return m_address; }
    bool commSame() const { return m_address->commSame(); }
    void toggleCommSame(bool same) { m_address->toggleCommSame(same); }

    QString file(const QString &key) const { return m_files.value(key); }
    bool isPickedHere(const QString &key) const { return m_picked.contains(key); }
    QCoro::Task<> pickFile(QString key);
    void setPickedFile(const QString &key, const QString &path);
    void removeFile(const QString &key);

    void setFieldValidator(std::function<bool()> validator) { m_validator = std::move(validator); }
    QList<QPair<QString, QVariant>> introducerFields() const;
    QCoro::Task<bool> saveOnly();
    QCoro::Task<bool> reject(QString reason);

signals:
    void loadingChanged();
    void busyChanged();
    void stateChanged();
    void textChanged(IntroducerOnboardingController::Text field);
    // A message for the user: title and text.
    void notice(const QString &title, const QString &text);
    void saveFailed(const QString &message);

private:
    QCoro::Task<> loadRecord();
    void applyRecord(const QVariantMap &reply);
    void setLoading(bool loading);

    const qint64 m_leadId;
    const bool m_reviewMode;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_loadGeneration = 0;
    bool m_loading = true;
    bool m_recordExists = false;
    QString m_loadError;
    QString m_leadName, m_leadMobile, m_leadEmail, m_introducerCode;
    std::optional<qint64> m_recordStatus;
    QHash<Text, QString> m_texts;
    std::optional<QDate> m_dob;
    QHash<QString, QString> m_files;
    QSet<QString> m_picked;
    AssociateAddressBlock *m_address = nullptr;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_reject = nullptr;
    std::function<bool()> m_validator;
};
