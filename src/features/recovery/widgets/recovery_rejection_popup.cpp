#include "features/recovery/widgets/recovery_rejection_popup.h"

#include "core/json.h"
#include "core/navigator.h"
#include "core/session/shown_once_ids.h"
#include "core/theme/icons.h"
#include "features/crm_client/services/crm_service.h"
#include "features/shell/models/active_nav.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/services/notification_store.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"
#include "features/sheet_kit/widgets/recovery_dialog_support.h"
#include "features/sheet_kit/widgets/recovery_form_widgets.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kSaleRejected = QStringLiteral("PHYSICAL_SHARE_SALE_REJECTED");
const QString kDocsRejected = QStringLiteral("PHYSICAL_SHARE_DOCS_REJECTED");
constexpr qint64 kRejectionMaxAgeSeconds = 7 * 24 * 3600;

bool rejectionIsTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

} // namespace

const QString RecoveryRejectionPopup::kPoppedKey = QStringLiteral("crm_recovery_rejection_popped_ids");

ShownOnceIds &RecoveryRejectionPopup::shownIds()
{
    static ShownOnceIds ids(kPoppedKey, kMaxPopped);
    return ids;
}

bool RecoveryRejectionPopup::s_showing = false;

QList<QJsonObject> RecoveryRejectionPopup::due(const QList<QJsonObject> &items,
                                                const QList<qint64> &popped, const QDateTime &now)
{
    using recovery_approval_widgets::integerId;
    QList<QJsonObject> out;
    for (const QJsonObject &item : items) {
        const QString type = item.value(QStringLiteral("type")).toString();
        if (type != kSaleRejected && type != kDocsRejected)
            continue;
        if (rejectionIsTrue(item.value(QStringLiteral("is_read"))) ||
            !rejectionIsTrue(item.value(QStringLiteral("for_me"))))
            continue;
        const auto id = integerId(item.value(QStringLiteral("id")));
        if (!id || !integerId(item.value(QStringLiteral("object_id"))) || popped.contains(*id))
            continue;
        const QDateTime created = json::dateTime(item.value(QStringLiteral("created_at")));
        if (created.isValid() && created < now.addSecs(-kRejectionMaxAgeSeconds))
            continue;
        out.append(item);
    }
    return out;
}

QCoro::Task<QList<qint64>> RecoveryRejectionPopup::loadPopped()
{
    co_return co_await shownIds().load();
}

QCoro::Task<> RecoveryRejectionPopup::markPopped(qint64 id)
{
    const QList<qint64> ids{id};
    co_await shownIds().add(ids);
}

QCoro::Task<> RecoveryRejectionPopup::markRead(QJsonObject item)
{
    const auto id = recovery_approval_widgets::integerId(item.value(QStringLiteral("id")));
    if (!id)
        co_return;
    const CrmOutcome outcome = co_await CRMService::markNotificationRead(*id);
    if (outcome.ok)
        NotificationStore::instance()->applyReadLocal(*id);
}

QPair<QString, QVariantMap> RecoveryRejectionPopup::correctionRoute(RecoveryCorrection correction,
                                                                     qint64 dealId)
{
    const QVariantMap args{{notification_routes::argDealId, dealId}};
    switch (correction) {
    case RecoveryCorrection::agreement:
        return {notification_routes::physicalShareSale, args};
    case RecoveryCorrection::casePayment:
        return {notification_routes::physicalShareCasePayment, args};
    case RecoveryCorrection::documents:
        break;
    }
    return {notification_routes::attachDocuments, args};
}

QCoro::Task<bool> RecoveryRejectionPopup::maybeShow(QWidget *context, QList<QJsonObject> items)
{
    if (s_showing)
        co_return false;
    s_showing = true;
    struct Release
    {
        bool armed = true;
        ~Release()
        {
            if (armed)
                RecoveryRejectionPopup::s_showing = false;
        }
    } release;
    QPointer<QWidget> ctx(context);
    const QList<qint64> popped = co_await loadPopped();
    const QList<QJsonObject> dueItems = due(items, popped);
    if (dueItems.isEmpty() || !ctx || !ActiveNavTracker::onTopUncovered(ctx))
        co_return false;
    const QJsonObject item = dueItems.first();
    const qint64 id = recovery_approval_widgets::integerId(item.value(QStringLiteral("id"))).value_or(0);
    co_await markPopped(id);
    if (!ctx)
        co_return true;
    QPointer<RecoveryRejectionDialog> dialog = new RecoveryRejectionDialog(item, ctx);
    co_await recovery_dialogs::run(dialog);
    const std::optional<RecoveryCorrection> correction =
        dialog ? dialog->correction() : std::nullopt;
    if (dialog)
        dialog->deleteLater();
    s_showing = false;
    release.armed = false;
    if (!correction || !ctx)
        co_return true;
    co_await markRead(item);
    Navigator *nav = ctx ? Navigator::of(ctx) : nullptr;
    if (!ctx || !nav)
        co_return true;
    const qint64 dealId =
        recovery_approval_widgets::integerId(item.value(QStringLiteral("object_id"))).value_or(0);
    const auto route = correctionRoute(*correction, dealId);
    co_await nav->push(route.first, route.second);
    co_return true;
}

RecoveryRejectionDialog::RecoveryRejectionDialog(const QJsonObject &item, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("recoveryRejectionDialog"));
    recovery_look::setRole(this, "dialog");
    m_documents = item.value(QStringLiteral("type")).toString() == kDocsRejected;
    QLabel *icon = recovery_look::iconLabel(QStringLiteral("report"),
                                            recovery_look::color(recovery_look::rejectionIcon), 40, this);
    const recovery_dialogs::Frame frame = recovery_dialogs::buildFrame(
        this, m_documents ? QStringLiteral("Documents rejected") : QStringLiteral("Deal rejected"), icon, 460);
    auto *body = new QWidget;
    auto *column = recovery_look::columnLayout(body, 10);
    QLabel *title = recovery_look::label(recovery_approval_widgets::valueText(item.value(QStringLiteral("title"))),
                                         "rejectionHeadline", "rejectionTitle", body);
    title->setWordWrap(true);
    column->addWidget(title);
    QLabel *message = recovery_look::label(recovery_approval_widgets::valueText(item.value(QStringLiteral("message"))),
                                           "dialogText", "rejectionMessage", body);
    message->setWordWrap(true);
    column->addWidget(message);
    QLabel *hint = recovery_look::label(
        m_documents ? QStringLiteral("Correct the documents in Attach Documents and save -- they go back "
                                     "to the same approver.")
                    : QStringLiteral("Correct the deal -- its agreement, or its Case and Payment Details -- "
                                     "and save. It goes back to the same approvers."),
        "fieldHint", "rejectionHint", body);
    hint->setWordWrap(true);
    column->addWidget(hint);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    scroll->setWidget(body);
    frame.content->addWidget(scroll);

    auto *later = new QPushButton(QStringLiteral("Later"), this);
    later->setObjectName(QStringLiteral("rejectionLater"));
    later->setAutoDefault(false);
    recovery_look::setRole(later, "compactButton");
    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    frame.actions->addWidget(later);
    const Navigator *nav = Navigator::of(parent);
    const auto offer = [&](RecoveryCorrection correction, const QString &objectName,
                           const QString &iconName, const QString &text, bool outlined) {
        const QString route = RecoveryRejectionPopup::correctionRoute(correction, 0).first;
        if (nav && !nav->hasRoute(route))
            return; // that screen is not in this build
        // "&" would read as a shortcut marker and vanish.
        QString shown = text;
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The icon takes the text's colour: blue on the outlined button, white on a filled one.
        const QColor ink = outlined ? recovery_look::color(recovery_look::brandBlue)
                                    : QColor(Qt::white);
        auto *button = new QPushButton(icons::icon(iconName, ink, 18), shown, this);
        button->setObjectName(objectName);
        if (outlined)
            recovery_form_widgets::recoveryCompactOutlined(button);
        connect(button, &QPushButton::clicked, this, [this, correction] {
            m_correction = correction;
            accept();
        });
        frame.actions->addWidget(button);
    };
    if (m_documents) {
        offer(RecoveryCorrection::documents, QStringLiteral("rejectionUpdateDocuments"),
              QStringLiteral("attach_file"), QStringLiteral("Update Documents"), false);
    } else {
        offer(RecoveryCorrection::agreement, QStringLiteral("rejectionUpdateAgreement"),
              QStringLiteral("handshake"), QStringLiteral("Update Agreement"), true);
        offer(RecoveryCorrection::casePayment, QStringLiteral("rejectionUpdateCasePayment"),
              QStringLiteral("edit"), QStringLiteral("Update Case & Payment"), false);
    }
}
