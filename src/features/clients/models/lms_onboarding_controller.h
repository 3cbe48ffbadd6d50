#pragma once

// The LMS client onboarding form of a won lead: loads the lead's record once, the
// relationship-manager choices beside it, saves type changes and sends the submission through
// its send guard: after a time-out the lead's record is reloaded, and a lead whose onboarding
// is on record counts as submitted instead of being sent again.

#include "core/send/send_guard.h"
#include "features/clients/models/lms_onboarding_state.h"

#include <QObject>
#include <QString>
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
    bool isSubmitting() const;
    bool isChangingType() const { return m_typeSend->isBusy(); }
    bool canSubmit() const { return m_loaded && !isSubmitting() && !m_state.locked; }
    send::SendGuard *sendGuard() const { return m_send; }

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
    // A note of the send guard that is not a failure (no answer in time, checking).
    void notice(const QString &message);
    // The saved type is on the associate side: the associate form takes over.
    void switchToAssociateForm();
    void submitted();

private:
    QCoro::Task<> loadRecord();
    QCoro::Task<> loadUsers();

    qint64 m_leadId;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_typeSend = nullptr;
    LmsClientFormState m_state;
    QList<LmsUserChoice> m_rmChoices;
    QList<QVariantMap> m_results;
    bool m_loaded = false;
    bool m_loading = false;
    QString m_loadError;
};
