#include "features/recovery_tracking/widgets/recovery_follow_up_popup.h"

#include "core/utils/date_utils.h"

#include "core/session/shown_once_ids.h"
#include "core/widgets/wrapped_label.h"
#include "features/recovery/widgets/recovery_rejection_popup.h"
#include "features/shell/models/active_nav.h"
#include "features/recovery_tracking/widgets/recovery_tracking_look.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/pelliton_widgets.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/shell/services/notification_router.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace look = recovery_tracking_look;
using recovery_approval_widgets::integerId;

const QString RecoveryFollowUpPopup::kPoppedKey =
    QStringLiteral("crm_recovery_follow_up_popped_ids");

ShownOnceIds &RecoveryFollowUpPopup::shownIds()
{
    static ShownOnceIds ids(kPoppedKey, kMaxPopped);
    return ids;
}

bool RecoveryFollowUpPopup::s_showing = false;

namespace {

QDateTime followUpCreatedAt(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString().trimmed();
    return date_utils::parseMoment(text);
}

} // namespace

QList<QJsonObject> RecoveryFollowUpPopup::due(const QList<QJsonObject> &notifications,
                                              const QList<qint64> &popped, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-kDueWindowSeconds);
    QList<QJsonObject> out;
    for (const QJsonObject &item : notifications) {
        if (item.value(QStringLiteral("type")).toString() !=
            QLatin1String("RECOVERY_FOLLOW_UP_DUE"))
            continue;
        const QJsonValue read = item.value(QStringLiteral("is_read"));
        if (read.isBool() && read.toBool())
            continue;
        const QJsonValue forMe = item.value(QStringLiteral("for_me"));
        if (!forMe.isBool() || !forMe.toBool())
            continue;
        const QJsonValue idValue = item.value(QStringLiteral("id"));
        const std::optional<qint64> id = idValue.isDouble() ? integerId(idValue) : std::nullopt;
        if (!id || popped.contains(*id))
            continue;
        const QDateTime created = followUpCreatedAt(item.value(QStringLiteral("created_at")));
        if (created.isValid() && created < cutoff)
            continue;
        out.append(item);
    }
    return out;
}

QCoro::Task<QList<qint64>> RecoveryFollowUpPopup::loadPopped()
{
    co_return co_await shownIds().load();
}

QCoro::Task<> RecoveryFollowUpPopup::markPopped(QList<qint64> ids)
{
    co_await shownIds().add(ids);
}

void RecoveryFollowUpPopup::forgetLoaded()
{
    shownIds().forget();
}

QCoro::Task<bool> RecoveryFollowUpPopup::maybeShow(QWidget *context,
                                                   QList<QJsonObject> notifications)
{
    if (s_showing)
        co_return false;
    s_showing = true;
    struct Release
    {
        ~Release() { RecoveryFollowUpPopup::s_showing = false; }
    } release;
    QPointer<QWidget> ctx(context);
    const QList<qint64> popped = co_await loadPopped();
    const QList<QJsonObject> dueItems = due(notifications, popped);
    if (dueItems.isEmpty() || !ctx || !ActiveNavTracker::onTopUncovered(ctx))
        co_return false;
    QList<qint64> ids;
    for (const QJsonObject &item : dueItems)
        ids.append(integerId(item.value(QStringLiteral("id"))).value_or(0));
    co_await markPopped(ids);
    if (!ctx)
        co_return true;
    QPointer<RecoveryFollowUpDialog> dialog = new RecoveryFollowUpDialog(dueItems, ctx);
    co_await recovery_dialogs::run(dialog);
    const std::optional<QJsonObject> picked = dialog ? dialog->picked() : std::nullopt;
    if (dialog)
        dialog->deleteLater();
    s_showing = false;
    if (picked && ctx)
        co_await notification_router::openNotificationTarget(ctx, *picked);
    co_return true;
}

RecoveryFollowUpDialog::RecoveryFollowUpDialog(const QList<QJsonObject> &items, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("followUpDialog"));
    recovery_look::apply(this);
    const qsizetype n = items.size();
    auto *icon = recovery_look::iconLabel(QStringLiteral("event_repeat"),
                                          recovery_look::color(look::teal), 36, this);
    const QString title =
        n == 1 ? QStringLiteral("Follow-up due") : QStringLiteral("%1 follow-ups due").arg(n);
    const auto frame = recovery_dialogs::buildFrame(this, title, icon, look::popupWidth);
    frame.title->setObjectName(QStringLiteral("followUpTitle"));

    auto *list = new QWidget;
    auto *column = recovery_look::columnLayout(list, look::popupRowGap);
    for (qsizetype i = 0; i < n; ++i) {
        const QJsonObject item = items.at(i);
        if (i > 0)
            column->addWidget(recovery_look::divider("divider", list));
        auto *entry = new QWidget(list);
        entry->setObjectName(QStringLiteral("followUpItem"));
        auto *row = recovery_look::rowLayout(entry, look::popupRowGap);
        auto *texts = new QVBoxLayout;
        auto *itemTitle = wrappedLabel(item.value(QStringLiteral("title")).toString(), {}, QStringLiteral("followUpItemTitle"), entry);
        itemTitle->setStyleSheet(
            QStringLiteral("font-weight: 700; color: %1;").arg(QColor(look::teal).name()));
        auto *message = wrappedLabel(item.value(QStringLiteral("message")).toString(), {}, {}, entry);
        message->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;")
                                   .arg(recovery_look::fontPx(look::textCell))
                                   .arg(QColor(look::ink).name()));
        texts->addWidget(itemTitle);
        texts->addWidget(message);
        row->addLayout(texts, 1);
        if (n > 1) {
            auto *open = new QPushButton(QStringLiteral("Open"), entry);
            open->setObjectName(QStringLiteral("followUpOpen"));
            open->setFlat(true);
            connect(open, &QPushButton::clicked, this, [this, item] {
                m_picked = item;
                accept();
            });
            row->addWidget(open, 0, Qt::AlignTop);
        }
        column->addWidget(entry);
    }
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    frame.content->addWidget(scroll);
    auto *note = new QLabel(n == 1 ? QStringLiteral("It stays in your notifications.")
                                   : QStringLiteral("They stay in your notifications."),
                            this);
    note->setObjectName(QStringLiteral("followUpNote"));
    note->setStyleSheet(QStringLiteral("font-size: %1px; color: %2;")
                            .arg(recovery_look::fontPx(look::textSmall))
                            .arg(QColor(look::muted).name()));
    frame.content->addWidget(note);

    auto *later = new QPushButton(QStringLiteral("Later"), this);
    later->setObjectName(QStringLiteral("followUpLater"));
    later->setFlat(true);
    later->setAutoDefault(false);
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    frame.actions->addWidget(later);
    if (n == 1) {
        auto *open = new QPushButton(QStringLiteral("Open Status Update"), this);
        open->setObjectName(QStringLiteral("followUpOpenStatus"));
        pelliton_widgets::pellitonFilledStyle(open, recovery_look::color(look::teal));
        const QJsonObject item = items.first();
        connect(open, &QPushButton::clicked, this, [this, item] {
            m_picked = item;
            accept();
        });
        frame.actions->addWidget(open);
    }
}

void RecoveryFollowUpDialog::keyPressEvent(QKeyEvent *event)
{
    // Only its own buttons close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
