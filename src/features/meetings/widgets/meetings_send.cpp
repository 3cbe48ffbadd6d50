/*
 * Turns the service calls of the meetings area into outcomes a send guard can act on. The
 * outcomeOf overloads await a call and catch what it throws, so a step ends in a value, and
 * failure words the errors in one way. takeOutOfCampaign runs the whole path: its step sends, its
 * check reads the meeting back through meetingMatches, and the guard kept on the widget runs both.
 */
#include "features/meetings/widgets/meetings_send.h"

#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/meetings_look.h"

#include <QJsonArray>
#include <QPointer>
#include <QWidget>

namespace meetings_send {

send::SendGuard *makeGuard(QObject *owner, QWidget *anchor, send::Texts texts)
{
    auto *guard = new send::SendGuard(owner, std::move(texts));
    QPointer<QWidget> where(anchor);
    // The guard belongs to owner, which may outlive anchor. The QPointer turns null when the
    // widget is destroyed, and a text that comes later is dropped.
    guard->setNotifier([where](const QString &text, send::SendGuard::Tone) {
        if (where)
            crm_meetings_ui::snack(where, text);
    });
    return guard;
}

send::SendGuard *actionGuard(QWidget *context, qint64 meetingId)
{
    const QString name = QStringLiteral("meetingActionGuard%1").arg(meetingId);
    // The name carries the id, so meetings 7 and 8 get separate guards while repeated actions on
    // meeting 7 meet the same one. Only direct children count: a guard of that name deeper in the
    // tree belongs to another widget.
    if (auto *guard = context->findChild<send::SendGuard *>(name, Qt::FindDirectChildrenOnly))
        return guard;
    send::SendGuard *guard =
        makeGuard(context, context, {QStringLiteral("the meeting"), QStringLiteral("updated")});
    guard->setObjectName(name);
    return guard;
}

send::Outcome failure(const std::exception &error)
{
    return send::failureOf(error, crm_meetings_ui::errorText);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<> task)
{
    return send::outcomeOf(std::move(task), crm_meetings_ui::errorText);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<QStringList> task, net::Typed typed)
{
    QStringList emailed;
    try {
        emailed = co_await std::move(task);
    } catch (const std::exception &e) {
        send::Outcome failed = failure(e);
        const auto *app = dynamic_cast<const AppError *>(&e);
        // Only a transport failure has its message replaced; any other error keeps the text that
        // failure gave it.
        if (app && app->kind() == ErrorKind::Transport)
            failed.message = net::unsentText(typed);
        co_return failed;
    }
    QJsonObject reply;
    reply.insert(QStringLiteral("emailed"), QJsonArray::fromStringList(emailed));
    co_return send::Outcome::done(reply);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<int> task)
{
    int count = 0;
    try {
        count = co_await std::move(task);
    } catch (const std::exception &e) {
        co_return failure(e);
    }
    QJsonObject reply;
    reply.insert(QStringLiteral("count"), count);
    co_return send::Outcome::done(reply);
}

QCoro::Task<send::CheckResult> meetingMatches(qint64 id,
                                              std::function<bool(const QJsonObject &)> matches)
{
    // An error of this read is not caught here: it reaches whoever awaits the check instead of
    // passing for "not found".
    const CrmMeeting fresh = co_await CrmMeetingsService::fetchMeeting(id);
    QJsonObject record;
    record.insert(QStringLiteral("id"), fresh.id);
    record.insert(QStringLiteral("status"), fresh.status);
    // No campaign is stored as JSON null under a key that is present. Leaving the key out would
    // make it undefined, for which isNull() is false, and the test in takeOutOfCampaign would
    // fail.
    record.insert(QStringLiteral("campaign"),
                  fresh.campaign ? QJsonValue(*fresh.campaign) : QJsonValue());
    if (!matches(record))
        co_return send::CheckResult::notFound();
    co_return send::CheckResult::found(record);
}

QCoro::Task<send::Outcome> takeOutOfCampaign(QWidget *context, qint64 meetingId)
{
    const qint64 id = meetingId;
    send::SendStep step = [id](QString) {
        const QList<qint64> ids{id};
        const std::optional<qint64> none;
        return outcomeOf(CrmMeetingsService::moveMeetingsToCampaign(ids, none));
    };
    std::function<bool(const QJsonObject &)> outside = [](const QJsonObject &m) {
        return m.value(QStringLiteral("campaign")).isNull();
    };
    send::CheckStep check = [id, outside]() { return meetingMatches(id, outside); };
    QJsonObject printed;
    printed.insert(QStringLiteral("out of campaign"), id);
    // The print is built from the meeting id alone, so a second try at the same removal is
    // fingerprinted from the same content.
    const QByteArray print = send::fingerprint(printed);
    QCoro::Task<send::Outcome> sending = actionGuard(context, id)->run(print, step, check);
    co_return co_await std::move(sending);
}

} // namespace meetings_send
