#pragma once

// What both LMS onboarding controllers of a won lead share: their record loader's state, the
// submission's send guard and the type change's (which shows no failure of its own; its time-out
// texts go where the submission's do), their notes as problem and notice, and one type change or
// submission through them. A check after a time-out reloads the lead's record with the form's own
// fetch.

#include "core/send/send_guard.h"
#include "features/clients/models/lms_onboarding_associate_loader.h"
#include "features/crm_client/services/client_service.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class LmsFormController : public QObject
{
    Q_OBJECT
public:
    qint64 leadId() const { return m_leadId; }
    bool isSubmitting() const;
    bool isChangingType() const;
    send::SendGuard *sendGuard() const { return m_send; }

    // The record loader's: the users to choose a relationship manager from, and the load.
    QList<LmsUserChoice> rmChoices() const;
    QString rmFailure() const;
    QCoro::Task<> reloadRm();
    bool loaded() const;
    bool isLoading() const;
    QString loadError() const;
    QCoro::Task<> load();

Q_SIGNALS:
    void changed();
    void problem(const QString &message);
    // A note of the send guard that is not a failure (no answer in time, checking).
    void notice(const QString &message);
    void submitted();

protected:
    LmsFormController(qint64 leadId, QObject *parent);
    // The form's record loader, a child of the controller; its changes are the controller's.
    void setLoader(LmsRecordLoader *loader);

    // A sent type change: the saved type, or the failure's text for the user.
    struct TypeChange
    {
        QString savedType;
        QString error;
    };
    // The type change through its guard; nothing when the guard ignored it.
    QCoro::Task<std::optional<TypeChange>> sendTypeChange(QString code, QString fallback,
                                                          lms_onboarding_state::RecordFetch reload);
    // The form through the submission's guard; its check after a time-out finds the lead's
    // onboarding on record.
    QCoro::Task<send::Outcome> sendSubmission(QString type, ClientService::Fields fields,
                                              ClientService::Files files,
                                              lms_onboarding_state::RecordFetch reload);

private:
    qint64 m_leadId;
    LmsRecordLoader *m_records = nullptr;
    send::SendGuard *m_send = nullptr;
    send::SendGuard *m_typeSend = nullptr;
};
