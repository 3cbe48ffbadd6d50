#include "features/leave/widgets/workforce_send.h"

#include "core/net/record_path.h"
#include "core/send/told.h"
#include "core/widgets/app_messages.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QJsonValue>
#include <QPointer>
#include <QWidget>

namespace workforce_send {

send::SendGuard *makeGuard(QWidget *screen, const QString &what, const QString &done)
{
    auto *guard = new send::SendGuard(screen, {what, done});
    QPointer<QWidget> target(screen);
    guard->setNotifier([target](const QString &text, send::SendGuard::Tone tone) {
        if (target)
            workforce_ui::wfSnack(target, text, send::toldAsFailure(tone));
    });
    return guard;
}

// The guard catches what a step or check throws, so these hand the task on as it is: a
// coroutine here that awaited it inside a try block and assigned its result was miscompiled
// by GCC 12 (the result destroyed twice after a time-out's check: a crash).
QCoro::Task<send::Outcome> caught(QCoro::Task<send::Outcome> step)
{
    return step;
}

QCoro::Task<send::CheckResult> caught(QCoro::Task<send::CheckResult> check)
{
    return check;
}

send::CheckResult findIn(const QJsonArray &list, const Match &match)
{
    for (const QJsonValue &item : list) {
        if (item.isObject() && match(item.toObject()))
            return send::CheckResult::found(item.toObject());
    }
    return send::CheckResult::notFound();
}

send::CheckResult goneFrom(const QJsonArray &list, const Match &match)
{
    for (const QJsonValue &item : list) {
        if (item.isObject() && match(item.toObject()))
            return send::CheckResult::notFound();
    }
    return send::CheckResult::found();
}

send::CheckResult recordShows(const QJsonObject &record, const Match &match)
{
    return match(record) ? send::CheckResult::found(record) : send::CheckResult::notFound();
}

Match idIs(qint64 id)
{
    return [id](const QJsonObject &o) {
        return net::readRecordId(o.value(QStringLiteral("id"))) == id;
    };
}

} // namespace workforce_send
