/*
 * Builds the coloured bar that heads a screen and carries a document status from the user's answer
 * to the server's reply. editDocumentStatus takes the answer from its caller or the dialog and
 * hands it to sendDocumentStatus, which runs the request inside the send guard and sorts the
 * outcome. Both give nullopt for every ending but a reply, and both hold the screen in a QPointer
 * because it can be destroyed while they are suspended.
 */
#include "features/approval_queues/screens/desk_kit.h"

#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/widgets/page_back.h"
#include "features/approval_queues/screens/notices.h"
#include "features/crm_client/services/client_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace aq_desk {

QHBoxLayout *titleBar(QWidget *screen, QVBoxLayout *column, const QString &name,
                      const QString &title, int rightMargin)
{
    auto *bar = new QWidget(screen);
    bar->setObjectName(name);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(48);
    // The #name selector confines the blue to the bar; a bare background rule would pass to its
    // children too. So name must be valid as a style sheet id.
    bar->setStyleSheet(QStringLiteral("#%1{background:#004B93;} "
                                      "QLabel{color:white;font-weight:700;font-size:16px;}")
                           .arg(name));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, rightMargin, 0);
    row->addWidget(page_back::button(Qt::white, screen));
    row->addWidget(new QLabel(title, bar), 1);
    column->addWidget(bar);
    return row;
}

QCoro::Task<std::optional<QJsonObject>> sendDocumentStatus(QWidget *screen, LiveState *live,
                                                           send::SendGuard *guard, qint64 id,
                                                           QVariantMap body)
{
    QPointer<QWidget> self(screen);
    send::SendStep step = [id, body](QString) {
        return send::outcomeOf(ClientService::updateBaDocumentStatus(id, body));
    };
    // The fingerprint covers the record and the whole body, so the same status for another record
    // counts as different input.
    QCoro::Task<send::Outcome> running = guard->run(
        send::fingerprint(QJsonObject{{QStringLiteral("id"), id},
                                      {QStringLiteral("body"), QJsonObject::fromVariantMap(body)}}),
        step);
    const send::Outcome outcome = co_await std::move(running);
    // self comes first so that live is asked only while the screen still exists.
    if (!self || !live->isLive() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return std::nullopt;
    // Only these two endings get a notice here.
    if (outcome.kind == send::Outcome::Kind::Refused ||
        outcome.kind == send::Outcome::Kind::Failed) {
        aq_notice::updateFailed(screen, outcome.message);
        co_return std::nullopt;
    }
    if (!outcome.ok())
        co_return std::nullopt; // not confirmed: the guard has said so
    co_return outcome.reply;
}

QCoro::Task<std::optional<DocumentStatusSent>>
editDocumentStatus(QWidget *screen, LiveState *live, send::SendGuard *guard, qint64 id,
                   std::optional<QVariantMap> answer, ba_document_status_dialog::Options ask)
{
    QPointer<QWidget> self(screen);
    if (!answer) {
        QCoro::Task<std::optional<QVariantMap>> asking =
            ba_document_status_dialog::showBaDocumentStatusDialog(screen, ask);
        std::optional<QVariantMap> chosen = co_await std::move(asking);
        if (!self || !chosen)
            co_return std::nullopt;
        // Both routes meet here with answer filled, which the dereferences below rely on.
        answer = std::move(chosen);
    }
    QCoro::Task<std::optional<QJsonObject>> sending =
        sendDocumentStatus(screen, live, guard, id, *answer);
    std::optional<QJsonObject> reply = co_await std::move(sending);
    if (!self || !reply)
        co_return std::nullopt;
    co_return DocumentStatusSent{std::move(*answer), std::move(*reply)};
}

} // namespace aq_desk
