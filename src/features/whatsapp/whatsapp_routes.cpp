/*
 * Connects the WhatsApp widgets to the rest of the application: two hooks let other areas create
 * them without naming their classes, and two route names are bound to factories that build a page
 * from the arguments passed on navigation.
 */
#include "features/whatsapp/whatsapp_routes.h"

#include "core/navigator.h"
#include "features/leads/leads_routes.h"
#include "features/leads/widgets/lead_chat_dock.h"
#include "features/shell/models/notification_routes.h"
#include "features/whatsapp/widgets/wa_send_tools.h"
#include "features/whatsapp/widgets/wa_template_send_sheet.h"
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"
#include "features/whatsapp/widgets/whatsapp_inbox_screen.h"
#include "features/whatsapp/widgets/whatsapp_thread_screen.h"

void registerWhatsAppPane()
{
    TemplateSendSheet::setPresenter(&WaTemplateSendSheet::present);
    lead_chat::setPaneFactory(
        [](const QString &waPhone, const QString &title, bool isLead, QWidget *parent) {
            return static_cast<QWidget *>(new WhatsAppChatPane(waPhone, title, isLead, parent));
        });
}

void registerWhatsAppRoutes(Navigator &navigator)
{
    registerWhatsAppPane();
    // An argument missing from the map reads as an empty string, or as false for the lead flag, so
    // the page is still built, only without that detail.
    navigator.registerRoute(leads_routes::whatsAppThread, [](const QVariantMap &args) {
        return new WhatsAppThreadScreen(args.value(leads_routes::argWaPhone).toString(),
                                        args.value(leads_routes::argLeadName).toString(),
                                        args.value(leads_routes::argIsLead).toBool());
    });
    navigator.registerRoute(notification_routes::whatsAppInbox, [](const QVariantMap &args) {
        return new WhatsAppInboxScreen(args.value(notification_routes::argPhone).toString());
    });
}
