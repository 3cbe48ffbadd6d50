#include "features/recovery_tracking/recovery_tracking_routes.h"

#include "core/navigator.h"
#include "features/recovery_tracking/screens/attach_documents_screen.h"
#include "features/shell/models/notification_routes.h"

#include <QVariant>

void registerAttachDocumentsRoutes(Navigator &navigator)
{
    // Empty, on a stored attachment, or on a deal (narrowed by its deal code).
    navigator.registerRoute(
        notification_routes::attachDocuments, [](const QVariantMap &args) -> QWidget * {
            std::optional<qint64> attachment;
            bool ok = false;
            const qint64 id = args.value(notification_routes::argAttachmentId).toLongLong(&ok);
            if (ok && id > 0)
                attachment = id;
            std::optional<QString> deal;
            const QVariant dealArg = args.value(notification_routes::argDealId);
            if (dealArg.isValid() && !dealArg.isNull() && !dealArg.toString().isEmpty())
                deal = dealArg.toString();
            std::optional<QString> code;
            const QVariant codeArg = args.value(notification_routes::argDealCode);
            if (codeArg.isValid() && !codeArg.toString().isEmpty())
                code = codeArg.toString();
            return new AttachDocumentsScreen(attachment, deal, code);
        });
}
