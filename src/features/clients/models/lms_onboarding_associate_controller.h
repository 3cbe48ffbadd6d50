#pragma once

// The LMS associate onboarding form of a won lead: loads the associate record once (beside the
// relationship-manager choices), saves type changes and sends the submission through its send
// guard: after a time-out the lead's record is reloaded, and a lead whose onboarding is on
// record counts as submitted instead of being sent again.

#include "core/send/send_guard.h"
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
    bool isSubmitting() const;
    bool isChangingType() const { return m_typeSend->isBusy(); }
    bool canSubmit() const { return loaded() && !isSubmitting(); }
    send::SendGuard *sendGuard() const { return m_send; }

    // Loads while nothing was loaded yet (first start, retry); never overwrites typing.
    QCoro::Task<> load();
    QCoro::Task<> changeType(QString code);
    QCoro::Task<> submit();

Q_SIGNALS:
    void changed();
    void problem(const QString &message);
    // A note of the send guard that is not a failure (no answer in time, checking).
    void notice(const QString &message);
    // The saved type is a client or introducer type: the client form takes over.
    void switchToClientForm();
    void submitted();

private:
    qint64 m_leadId;
    LmsAssociateFormLoader *m_loader = nullptr;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_typeSend = nullptr;
};
