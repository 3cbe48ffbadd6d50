#include "features/clients/models/lead_onboarding_controller.h"

#include "core/send/told.h"
#include "core/utils/upload_files.h"

#include <QVariantList>
#include <algorithm>

LeadOnboardingController::LeadOnboardingController(qint64 leadId, bool reviewMode,
                                                   const QString &record, QObject *parent)
    : OnboardingFormController(parent), m_leadId(leadId), m_reviewMode(reviewMode),
      m_send(new send::SendGuard(this, {record, QStringLiteral("saved")})),
      m_reject(new send::SendGuard(this, {QStringLiteral("the rejection"), QStringLiteral("sent")}))
{
    const send::SendGuard::Notifier notify = [this](const QString &text,
                                                    send::SendGuard::Tone tone) {
        if (send::toldAsFailure(tone))
            emit saveFailed(text);
    };
    m_send->setNotifier(notify);
    m_reject->setNotifier(notify);
    connect(m_reject, &send::SendGuard::busyChanged, this, &LeadOnboardingController::busyChanged);
    connect(m_send, &send::SendGuard::busyChanged, this, &LeadOnboardingController::busyChanged);
}

std::optional<qint64> LeadOnboardingController::toInt(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (d == static_cast<double>(static_cast<qint64>(d)))
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool LeadOnboardingController::holdsOption(const QVariantList &options, qint64 id)
{
    return std::any_of(options.cbegin(), options.cend(), [id](const QVariant &o) {
        return toInt(o.toMap().value(QStringLiteral("id"))) == id;
    });
}

void LeadOnboardingController::onInit()
{
    QCoro::Task<> boot = load();
    Q_UNUSED(boot);
}

void LeadOnboardingController::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

QCoro::Task<> LeadOnboardingController::pickInto(QString key)
{
    const auto alive = m_alive;
    const PickedDocument picked = co_await upload_file_utils::pickDocument();
    if (!*alive || picked.cancelled())
        co_return;
    if (picked.error) {
        pickFailed(*picked.error);
        co_return;
    }
    setPickedFile(key, *picked.path);
}

QCoro::Task<> LeadOnboardingController::pickFile(QString key)
{
    if (m_reviewMode)
        co_return;
    QCoro::Task<> picking = pickInto(key);
    co_await std::move(picking);
}

void LeadOnboardingController::setPickedFile(const QString &key, const QString &path)
{
    m_files.insert(key, path);
    m_picked.insert(key);
    emit stateChanged();
}

void LeadOnboardingController::removeFile(const QString &key)
{
    if (m_reviewMode)
        return;
    forgetFile(key);
}

void LeadOnboardingController::forgetFile(const QString &key)
{
    m_files.remove(key);
    m_picked.remove(key);
    emit stateChanged();
}
