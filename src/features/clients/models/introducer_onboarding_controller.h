#pragma once

// The state of one lead's introducer master form: identity, KYC numbers and documents and the
// two addresses. It loads the stored record (or prefills from the lead), saves the form in one
// request and sends the onboarding back to the LMS.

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

class IntroducerOnboardingController : public LeadOnboardingController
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

    // States, then the record; also the retry after a failed load.
    QCoro::Task<> load() override;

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

    QList<QPair<QString, QVariant>> introducerFields() const;
    QCoro::Task<bool> saveOnly();
    QCoro::Task<bool> reject(QString reason);

signals:
    void textChanged(IntroducerOnboardingController::Text field);
    // A message for the user: title and text.
    void notice(const QString &title, const QString &text);

private:
    void pickFailed(const QString &error) override;
    QCoro::Task<> loadRecord();
    void applyRecord(const QVariantMap &reply);

    bool m_recordExists = false;
    QString m_leadName, m_leadMobile, m_leadEmail, m_introducerCode;
    std::optional<qint64> m_recordStatus;
    QHash<Text, QString> m_texts;
    std::optional<QDate> m_dob;
    AssociateAddressBlock *m_address = nullptr;
};
