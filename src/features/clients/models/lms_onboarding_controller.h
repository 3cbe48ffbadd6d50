#pragma once

// The LMS client onboarding form of a won lead: loads the lead's record once, the
// relationship-manager choices beside it, saves type changes and sends the submission through
// its send guard: after a time-out the lead's record is reloaded, and a lead whose onboarding
// is on record counts as submitted instead of being sent again.

#include "features/clients/models/lms_form_controller.h"
#include "features/clients/models/lms_onboarding_state.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class LmsRecordLoader;
class LmsOnboardingController : public LmsFormController
{
    Q_OBJECT
public:
    explicit LmsOnboardingController(qint64 leadId, QObject *parent = nullptr);

    LmsClientFormState &state() { return m_state; }
    const LmsClientFormState &state() const { return m_state; }
    bool canSubmit() const { return loaded() && !isSubmitting() && !m_state.locked; }

    // load() fetches the record and the user list side by side. The record is applied once: a
    // later call (retry) loads only while nothing was loaded.
    QCoro::Task<> fetchAssociates();
    QCoro::Task<> changeType(QString code);
    QCoro::Task<> searchAssociates(QString text);
    void chooseAssociate(const QVariantMap &row);
    QList<QVariantMap> searchResults() const { return m_results; }
    // Why the last search failed; empty when it answered.
    QString searchFailure() const { return m_searchFailure; }
    // Why the associate list could not be loaded; empty when it loaded.
    QString associatesFailure() const { return m_associatesFailure; }
    QCoro::Task<> submit();

Q_SIGNALS:
    // The saved type is on the associate side: the associate form takes over.
    void switchToAssociateForm();

private:
    // After the record: the associate choices where its type needs an associate.
    QCoro::Task<> fetchAssociatesIfNeeded();

    LmsClientFormState m_state;
    LmsRecordLoader *m_loader = nullptr;
    QList<QVariantMap> m_results;
    QString m_searchFailure;
    QString m_associatesFailure;
    quint64 m_searchGeneration = 0;
};
