#include "features/recovery_tracking/recovery_tracking_routes.h"

#include "core/navigator.h"
#include "features/recovery_tracking/screens/courier_entry_screen.h"
#include "features/recovery_tracking/screens/sign_up_list_screen.h"
#include "features/recovery_tracking/screens/tracking_list_routes.h"
#include "features/recovery_tracking/screens/tracking_list_screen.h"
#include "features/recovery_tracking/widgets/recovery_follow_up_popup.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/widgets/bell_popup_hooks.h"

void registerSignUpRoutes(Navigator &navigator)
{
    navigator.registerRoute(notification_routes::signUpList,
                            [](const QVariantMap &) -> QWidget * { return new SignUpListScreen; });
    navigator.registerRoute(
        notification_routes::courierEntry,
        [](const QVariantMap &) -> QWidget * { return new CourierEntryScreen; });
    // The three lists, opened as pickers by the entry screens.
    navigator.registerRoute(
        tracking_list_routes::courierList,
        [](const QVariantMap &) -> QWidget * { return new CourierEntryListScreen; });
    navigator.registerRoute(
        tracking_list_routes::statusUpdateList,
        [](const QVariantMap &) -> QWidget * { return new StatusUpdateListScreen; });
    navigator.registerRoute(
        tracking_list_routes::attachmentReport,
        [](const QVariantMap &) -> QWidget * { return new AttachmentReportScreen; });
    // The CRM bell offers its items to the follow-up pop-up on every change of the store.
    CrmBellPopups::setRecoveryFollowUp([](QWidget *context, QList<QJsonObject> items) {
        return RecoveryFollowUpPopup::maybeShow(context, items);
    });
}
