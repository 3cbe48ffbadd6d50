#pragma once

// The LMS client onboarding form of a won lead: loads the lead's record once, the
// relationship-manager choices beside it, saves type changes and sends the submission. A
// resubmit after a failure first reloads the lead's state, and every submission of the form
// carries the same idempotency key, so a time-out cannot onboard the lead twice.

#include "features/clients/models/lms_onboarding_state.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class LmsOnboardingController : public QObject
{
    Q_OBJECT
public:
    explicit LmsOnboardingController(qint64 leadId, QObject *parent = nullptr);

    qint64 leadId() const { return m_leadId; }
    LmsClientFormState &state() { return m_state; }
    const LmsClientFormState &state() const { return m_state; }
    QList<LmsUserChoice> rmChoices() const { return m_rmChoices; }

    bool loaded() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    bool isSubmitting() const { return m_submitting; }
    bool isChangingType() const { return m_changingType; }
    bool canSubmit() const { return m_loaded && !m_submitting && !m_state.locked; }

    // The record and the user list side by side. The record is applied once: a later call
    // (retry) loads only while nothing was loaded.
    QCoro::Task<> load();
    QCoro::Task<> fetchAssociates();
    QCoro::Task<> changeType(QString code);
    QCoro::Task<> searchAssociates(QString text);
    void chooseAssociate(const QVariantMap &row);
    QList<QVariantMap> searchResults() const { return m_results; }
    QCoro::Task<> submit();

Q_SIGNALS:
    void changed();
    void problem(const QString &message);
    // The saved type is on the associate side: the associate form takes over.
    void switchToAssociateForm();
    void submitted();

private:
    QCoro::Task<> loadRecord();
    QCoro::Task<> loadUsers();

    qint64 m_leadId;
    QString m_idempotencyKey;
    LmsClientFormState m_state;
    QList<LmsUserChoice> m_rmChoices;
    QList<QVariantMap> m_results;
    bool m_loaded = false;
    bool m_loading = false;
    bool m_submitting = false;
    bool m_changingType = false;
    bool m_lastSubmitFailed = false;
    QString m_loadError;
};
