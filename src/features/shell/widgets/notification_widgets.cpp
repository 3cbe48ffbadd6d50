/*
 * Builds the small labels, lines and empty states of the notification controls and carries out
 * "mark all read". For the latter, markAllRead() hands a guard two steps: one sends the request,
 * the other reloads the portal's notifications to find out whether it took effect. Both steps turn
 * service replies into the result types the guard works with. The coroutines take the portal by
 * value, so it stays valid in their frames while they are suspended.
 */
#include "features/shell/widgets/notification_widgets.h"

#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/notification_look.h"
#include "features/shell/services/notification_store.h"

#include <QFrame>
#include <QLabel>
#include <QObject>
#include <QVBoxLayout>
#include <algorithm>

namespace notification_ui {

QLabel *iconLabel(const QString &icon, const QColor &color, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

QFrame *divider(const QColor &color, QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    // A plain QWidget palette colour is painted only when the background is filled, and with no
    // frame shape the fill is all there is to see.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, color);
    line->setPalette(pal);
    return line;
}

QLabel *textLabel(const QString &text, qreal size, int weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The format is set before the text, so markup in a notification is shown literally and never
    // interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(notif_look::font(size, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
    return label;
}

QWidget *emptyState(const QString &icon, const QString &title, const QString &subtitle,
                    QWidget *parent)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyState"));
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(16, 24, 16, 24);
    layout->setSpacing(8);
    // Equal stretches here and at the end keep the content vertically centred when the box is
    // taller than it needs.
    layout->addStretch(1);
    layout->addWidget(iconLabel(icon, notif_look::color(notif_look::textFaint), 48, box), 0,
                      Qt::AlignHCenter);
    QLabel *t =
        textLabel(title, 15, theme::weightBold, notif_look::color(notif_look::textDark), box);
    t->setObjectName(QStringLiteral("emptyTitle"));
    t->setAlignment(Qt::AlignCenter);
    t->setWordWrap(true);
    layout->addWidget(t);
    if (!subtitle.isEmpty()) {
        QLabel *s = textLabel(subtitle, 13, theme::weightRegular,
                              notif_look::color(notif_look::textMuted), box);
        s->setObjectName(QStringLiteral("emptySubtitle"));
        s->setAlignment(Qt::AlignCenter);
        s->setWordWrap(true);
        layout->addWidget(s);
    }
    layout->addStretch(1);
    return box;
}

int unreadCount(const QList<QJsonObject> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(), [](const QJsonObject &item) {
        return !NotificationStore::isRead(item);
    }));
}

void showMarkAllFailure(const QString &serverMessage)
{
    app_messages::showErrorMessage(serverMessage.isEmpty()
                                       ? QObject::tr("Could not mark the notifications as read.")
                                       : serverMessage);
}

QCoro::Task<send::Outcome> sendMarkAllRead(QString portal)
{
    QCoro::Task<CrmOutcome> sending = CRMService::markAllNotificationsRead(portal);
    const CrmOutcome outcome = co_await std::move(sending);
    // A successful reply keeps its body and status. A refusal keeps its status and kind, with a
    // general text standing in only when the service gave no message.
    if (outcome.ok)
        co_return send::Outcome::done(outcome.reply, outcome.status);
    const QString text = outcome.message.isEmpty()
                             ? QObject::tr("Could not mark the notifications as read.")
                             : outcome.message;
    co_return send::Outcome::fromStatus(outcome.status, text, outcome.kind);
}

QCoro::Task<send::CheckResult> checkAllRead(QString portal)
{
    QCoro::Task<CrmList> loading = CRMService::fetchNotifications(portal);
    const CrmList answer = co_await std::move(loading);
    // A list that could not be loaded proves nothing either way, so the answer is unknown and not
    // a claim that the request failed.
    if (!answer.ok)
        co_return send::CheckResult::unknown(answer.error);
    // An empty list also has no unread items and so counts as done. A notification that arrives
    // between the request and this check is unread and gives notFound().
    if (unreadCount(answer.value) == 0)
        co_return send::CheckResult::found();
    co_return send::CheckResult::notFound();
}

send::SendGuard *markAllGuard(QObject *owner, QWidget *control)
{
    auto *guard =
        new send::SendGuard(owner, {QObject::tr("marking all as read"), QObject::tr("done")});
    guard->addControl(control);
    return guard;
}

QCoro::Task<bool> markAllRead(send::SendGuard *guard, QString portal)
{
    // Both lambdas hold their own copy of portal and pass it on by value, so the coroutines they
    // start do not depend on the lambdas staying alive.
    const send::SendStep step = [portal](QString) { return sendMarkAllRead(portal); };
    const send::CheckStep check = [portal] { return checkAllRead(portal); };
    // The fingerprint is made from the portal alone, so repeated attempts for one portal carry the
    // same print.
    const QByteArray print = send::fingerprint(portal.toUtf8());
    QCoro::Task<send::Outcome> running = guard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(running);
    // Only the success flag is returned; the failure text in the outcome is not passed on to the
    // caller.
    co_return outcome.ok();
}

} // namespace notification_ui
