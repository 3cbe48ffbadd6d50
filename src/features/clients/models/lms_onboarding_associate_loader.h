#pragma once

// Start-up of the LMS forms of a won lead: the record and the relationship-manager choices,
// loaded side by side. The record is applied once; a failed load, a reply without a lead or a
// value of the wrong kind leaves an error to show with a retry. Also the steps both LMS forms
// share: user choices, type saves, the submission and its check after a time-out.

#include "core/send/send_guard.h"
#include "features/clients/models/lms_onboarding_state.h"

#include <QObject>
#include <exception>
#include <functional>
#include <qcoro/qcorotask.h>

namespace lms_onboarding_state {
// The assignable users as choices, or the failure's text for the user.
struct UserChoices
{
    std::optional<QList<LmsUserChoice>> choices;
    QString failure;
};
QCoro::Task<UserChoices> fetchUserChoices();
// A record request's reply, or the failure's text for the user.
struct Reply
{
    QVariantMap value;
    QString error;
};
QCoro::Task<Reply> awaitReply(QCoro::Task<QVariantMap> request);
QString failureText(const std::exception &e);
// Whether a reloaded record shows the lead's onboarding already sent (its status is one the
// lead detail no longer offers onboarding for): a resubmit must not send it again.
bool onboardingOnRecord(const QVariantMap &reply);

// A type change as a send step: Done with the saved code as "onboarding_type" (the reply's,
// else the chosen one, normalised with fallback). Its check after a time-out reloads the lead:
// found when the record's type is the chosen one.
QCoro::Task<send::Outcome> sendType(qint64 leadId, QString code, QString fallback);
using RecordFetch = QCoro::Task<QVariantMap> (*)(qint64 leadId);
QCoro::Task<send::CheckResult> checkType(RecordFetch reload, qint64 leadId, QString code,
                                         QString fallback);

// One send of an LMS form, the guard's key in its key field.
QCoro::Task<send::Outcome> sendForm(qint64 leadId, QString type, ClientService::Fields fields,
                                    ClientService::Files files, QString key);
// The check after a time-out: the lead's record reloaded; found when its onboarding is on
// record, so a resend never onboards the lead twice.
QCoro::Task<send::CheckResult> checkOnRecord(RecordFetch reload, qint64 leadId);
} // namespace lms_onboarding_state

// A form's start-up: the lead's record through fetch and the relationship-manager choices,
// side by side. The record goes to apply (an error text for a record it cannot take) once;
// after it was taken, then runs (a fetch the form needs next).
class LmsRecordLoader : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<QString(const QVariantMap &reply)>;
    using Then = std::function<QCoro::Task<>()>;
    LmsRecordLoader(qint64 leadId, lms_onboarding_state::RecordFetch fetch, Apply apply, Then then,
                    QObject *parent);

    QList<LmsUserChoice> rmChoices() const { return m_rmChoices; }
    // Why the choices could not be loaded; empty once they were.
    QString rmFailure() const { return m_rmFailure; }
    bool loaded() const { return m_loaded; }
    bool isLoading() const { return m_loading; }
    QString loadError() const { return m_loadError; }

    // Loads while nothing was loaded yet (first start, retry).
    QCoro::Task<> load();
    // The relationship-manager choices again, after their load failed.
    QCoro::Task<> reloadUsers();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> loadRecord();
    QCoro::Task<> loadUsers();

    qint64 m_leadId;
    lms_onboarding_state::RecordFetch m_fetch;
    Apply m_apply;
    Then m_then;
    QList<LmsUserChoice> m_rmChoices;
    QString m_rmFailure;
    bool m_loaded = false;
    bool m_loading = false;
    QString m_loadError;
};

class LmsAssociateFormLoader : public LmsRecordLoader
{
    Q_OBJECT
public:
    explicit LmsAssociateFormLoader(qint64 leadId, QObject *parent = nullptr);

    LmsAssociateFormState &state() { return m_state; }

private:
    LmsAssociateFormState m_state;
};
