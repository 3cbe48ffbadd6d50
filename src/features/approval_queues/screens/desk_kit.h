#pragma once

// Pieces the customer desk's screens share: the blue title bar over a screen and the send of a
// BA's document status.

#include "features/clients/widgets/ba_document_status_dialog.h"
#include "features/lms_dashboards/widgets/fetched.h"

#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class LiveState;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace send {
class SendGuard;
}

namespace aq_desk {

// The bar named name at the top of column (a screen's own column): the back control and title
// in white and bold; the row it gives takes the bar's further controls (rightMargin at its end).
QHBoxLayout *titleBar(QWidget *screen, QVBoxLayout *column, const QString &name,
                      const QString &title, int rightMargin);

// Sends body as the document status of record id through guard: the reply once it is done while
// screen is shown (live). A refusal or failure is told as "Update Failed"; an unconfirmed end is
// left to the guard, which has told of it.
QCoro::Task<std::optional<QJsonObject>> sendDocumentStatus(QWidget *screen, LiveState *live,
                                                           send::SendGuard *guard, qint64 id,
                                                           QVariantMap body);

// A document status sent and the server's reply to it.
struct DocumentStatusSent
{
    QVariantMap body;
    QJsonObject reply;
};

// Sends answer, or with none what the document status dialog (shown with ask) gives, as the
// document status of record id through sendDocumentStatus; nothing when the dialog is
// cancelled, the screen has gone or the send did not end in a reply.
QCoro::Task<std::optional<DocumentStatusSent>>
editDocumentStatus(QWidget *screen, LiveState *live, send::SendGuard *guard, qint64 id,
                   std::optional<QVariantMap> answer, ba_document_status_dialog::Options ask);

} // namespace aq_desk
