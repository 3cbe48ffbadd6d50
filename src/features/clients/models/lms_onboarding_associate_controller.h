#pragma once

// The LMS associate onboarding form of a won lead: loads the associate record once (beside the
// relationship-manager choices), saves type changes and sends the submission. A resubmit after
// a failure first reloads the lead's state, and every submission of the form carries the same
// idempotency key, so a time-out cannot onboard the lead twice.

#include "features/clients/models/lms_onboarding_state.h"

#include <QObject>
#include <qcoro/qcorotask.h>

class LmsAssociateFormLoader;

class LmsAssociateOnboardingController : public QObject
{
    Q_OBJECT
public:
    explicit LmsAssociateOnboardingController(qint64 leadId, QObject *parent = nullptr);

    qint64 leadId() const { return m_leadId; }
    LmsAssociateFormState &state();
    const LmsAssociateFormState &state() const;
    QList<LmsUserChoice> rmChoices() const;

    bool loaded() const;
    bool isLoading() const;
    QString loadError() const;
    bool isSubmitting() const { return m_submitting; }
    bool isChangingType() const { return m_changingType; }
    bool canSubmit() const { return loaded() && !m_submitting; }

    // Loads while nothing was loaded yet (first start, retry); never overwrites typing.
    QCoro::Task<> load();
    QCoro::Task<> changeType(QString code);
    QCoro::Task<> submit();

Q_SIGNALS:
    void changed();
    void problem(const QString &message);
    // The saved type is a client or introducer type: the client form takes over.
    void switchToClientForm();
    void submitted();

private:
    qint64 m_leadId;
    QString m_idempotencyKey;
    LmsAssociateFormLoader *m_loader = nullptr;
    bool m_submitting = false;
    bool m_changingType = false;
    bool m_lastSubmitFailed = false;
};
