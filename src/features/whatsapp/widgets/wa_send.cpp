#include "features/whatsapp/widgets/wa_send.h"

#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include "core/send/told.h"
#include "core/widgets/snack_bar.h"

#include <QPointer>
#include <QWidget>

namespace wa_send {

send::SendGuard *makeGuard(QObject *owner, QWidget *anchor, send::Texts texts)
{
    auto *guard = new send::SendGuard(owner, std::move(texts));
    QPointer<QWidget> where(anchor);
    guard->setNotifier([where](const QString &text, send::SendGuard::Tone tone) {
        if (!where)
            return;
        const SnackBar::Kind kind = send::snackKind(tone);
        SnackBar::show(where, text, kind, 4000);
    });
    return guard;
}

send::SendGuard *guardOn(QWidget *owner, const QString &name, send::Texts texts)
{
    if (auto *guard = owner->findChild<send::SendGuard *>(name, Qt::FindDirectChildrenOnly))
        return guard;
    send::SendGuard *guard = makeGuard(owner, owner, std::move(texts));
    guard->setObjectName(name);
    return guard;
}

send::Outcome failure(const std::exception &error)
{
    return send::failureOf(error, wa_dialog_kit::failureText);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<> task)
{
    return send::outcomeOf(std::move(task), wa_dialog_kit::failureText);
}

QCoro::Task<send::Outcome> outcomeOf(QCoro::Task<bool> task, QString failedText)
{
    bool ok = false;
    try {
        ok = co_await std::move(task);
    } catch (const std::exception &e) {
        co_return failure(e);
    }
    if (ok)
        co_return send::Outcome::done();
    co_return send::Outcome::fromStatus(400, failedText);
}

send::Outcome outcomeOf(const WaSendResult &result, const QString &fallback)
{
    if (result.ok)
        return send::Outcome::done();
    const QString text = result.error.isEmpty() ? fallback : result.error;
    if (result.kind != ErrorKind::Other)
        return send::Outcome::fromStatus(0, text, result.kind);
    const bool answered = result.status >= 200 && result.status < 300;
    return send::Outcome::fromStatus(answered ? 400 : result.status, text);
}

} // namespace wa_send
