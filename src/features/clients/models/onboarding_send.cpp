#include "features/clients/models/onboarding_send.h"

#include "core/widgets/app_messages.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace onboarding_send {

namespace {

QJsonArray filesPart(const ClientService::Files &files)
{
    QJsonArray out;
    for (const auto &[field, path] : files) {
        const QFileInfo info(path);
        out.append(QJsonArray{field, info.fileName(), double(info.exists() ? info.size() : -1)});
    }
    return out;
}

QByteArray hashOf(const QJsonArray &fields, const ClientService::Files &files)
{
    const QJsonObject body{{QStringLiteral("fields"), fields},
                           {QStringLiteral("files"), filesPart(files)}};
    return send::fingerprint(body);
}

} // namespace

QByteArray fingerprint(const ClientService::Fields &fields, const ClientService::Files &files)
{
    QJsonArray list;
    for (const auto &[name, value] : fields)
        list.append(QJsonArray{name, QJsonValue::fromVariant(value)});
    return hashOf(list, files);
}

QByteArray fingerprint(const QList<QVariantMap> &fieldList, const ClientService::Files &files)
{
    QJsonArray list;
    for (const QVariantMap &entry : fieldList)
        list.append(QJsonObject::fromVariantMap(entry));
    return hashOf(list, files);
}

QCoro::Task<send::CheckResult> foundOf(QCoro::Task<std::optional<QJsonObject>> lookUp)
{
    std::exception_ptr thrown;
    try {
        const std::optional<QJsonObject> record = co_await std::move(lookUp);
        if (record)
            co_return send::CheckResult::found(*record);
        co_return send::CheckResult::notFound();
    } catch (...) {
        thrown = std::current_exception();
    }
    const QString why = app_messages::describeApiError(thrown);
    co_return send::CheckResult::unknown(why);
}

namespace {

QCoro::Task<std::optional<QJsonObject>> recordUnder(RecordFetch reload, qint64 leadId, QString key)
{
    const QVariantMap reply = co_await reload(leadId);
    const QVariant record = reply.value(key);
    if (record.typeId() != QMetaType::QVariantMap)
        co_return std::nullopt;
    co_return QJsonObject::fromVariantMap(record.toMap());
}

} // namespace

QCoro::Task<send::CheckResult> recordSaved(RecordFetch reload, qint64 leadId, QString key)
{
    QCoro::Task<std::optional<QJsonObject>> lookUp = recordUnder(reload, leadId, key);
    co_return co_await foundOf(std::move(lookUp));
}

QCoro::Task<bool> sendReject(send::SendGuard *guard, qint64 leadId, QString reason, QString product)
{
    const send::SendStep step = [leadId, reason, product](QString key) {
        QCoro::Task<> call = ClientService::rejectMasterOnboarding(leadId, reason, product, key);
        return send::outcomeOf(std::move(call));
    };
    const QJsonObject body{{QStringLiteral("lead"), double(leadId)},
                           {QStringLiteral("reason"), reason},
                           {QStringLiteral("product"), product}};
    const QByteArray fingerprint = send::fingerprint(body);
    QCoro::Task<send::Outcome> sending = guard->run(fingerprint, step);
    const send::Outcome outcome = co_await std::move(sending);
    co_return outcome.ok();
}

} // namespace onboarding_send
