#include "features/clients/models/lms_form_controller.h"
#include "core/send/told.h"

#include "features/clients/models/onboarding_send.h"

#include <QJsonObject>

LmsFormController::LmsFormController(qint64 leadId, QObject *parent)
    : QObject(parent), m_leadId(leadId),
      m_send(new send::SendGuard(this,
                                 {QStringLiteral("the onboarding"), QStringLiteral("submitted")}))
{
    const send::SendGuard::Notifier notify = [this](const QString &text,
                                                    send::SendGuard::Tone tone) {
        if (!send::toldUnconfirmed(tone))
            emit problem(QStringLiteral("Error: ") + text);
        else
            emit notice(text);
    };
    m_send->setNotifier(notify);
    m_typeSend =
        new send::SendGuard(this, {QStringLiteral("the onboarding type"), QStringLiteral("saved")});
    m_typeSend->setShowsErrors(false);
    m_typeSend->setNotifier(notify);
    connect(m_typeSend, &send::SendGuard::busyChanged, this, &LmsFormController::changed);
    connect(m_send, &send::SendGuard::busyChanged, this, &LmsFormController::changed);
}

void LmsFormController::setLoader(LmsRecordLoader *loader)
{
    m_records = loader;
    connect(loader, &LmsRecordLoader::changed, this, &LmsFormController::changed);
}

QList<LmsUserChoice> LmsFormController::rmChoices() const
{
    return m_records->rmChoices();
}

QString LmsFormController::rmFailure() const
{
    return m_records->rmFailure();
}

QCoro::Task<> LmsFormController::reloadRm()
{
    return m_records->reloadUsers();
}

bool LmsFormController::loaded() const
{
    return m_records->loaded();
}

bool LmsFormController::isLoading() const
{
    return m_records->isLoading();
}

QString LmsFormController::loadError() const
{
    return m_records->loadError();
}

QCoro::Task<> LmsFormController::load()
{
    return m_records->load();
}

bool LmsFormController::isSubmitting() const
{
    return m_send->isBusy();
}

bool LmsFormController::isChangingType() const
{
    return m_typeSend->isBusy();
}

QCoro::Task<std::optional<LmsFormController::TypeChange>>
LmsFormController::sendTypeChange(QString code, QString fallback,
                                  lms_onboarding_state::RecordFetch reload)
{
    const qint64 leadId = m_leadId;
    const send::SendStep step = [leadId, code, fallback](QString) {
        return lms_onboarding_state::sendType(leadId, code, fallback);
    };
    const send::CheckStep check = [reload, leadId, code, fallback]() {
        return lms_onboarding_state::checkType(reload, leadId, code, fallback);
    };
    const QJsonObject body{{QStringLiteral("onboarding_type"), code}};
    const QByteArray fingerprint = send::fingerprint(body);
    QCoro::Task<send::Outcome> sending = m_typeSend->run(fingerprint, step, check);
    // Nothing of this object is touched after the wait: the caller checks that it is still there.
    const send::Outcome outcome = co_await std::move(sending);
    if (outcome.kind == send::Outcome::Kind::Ignored)
        co_return std::nullopt;
    TypeChange change;
    change.savedType = outcome.reply.value(QStringLiteral("onboarding_type")).toString();
    if (!outcome.ok())
        change.error = QStringLiteral("Could not change onboarding type: ") + outcome.message;
    co_return change;
}

QCoro::Task<send::Outcome>
LmsFormController::sendSubmission(QString type, ClientService::Fields fields,
                                  ClientService::Files files,
                                  lms_onboarding_state::RecordFetch reload)
{
    const qint64 leadId = m_leadId;
    const send::SendStep step = [leadId, type, fields, files](QString key) {
        return lms_onboarding_state::sendForm(leadId, type, fields, files, key);
    };
    const send::CheckStep check = [reload, leadId]() {
        return lms_onboarding_state::checkOnRecord(reload, leadId);
    };
    const QByteArray fingerprint = onboarding_send::fingerprint(fields, files);
    QCoro::Task<send::Outcome> sending = m_send->run(fingerprint, step, check);
    co_return co_await std::move(sending);
}
