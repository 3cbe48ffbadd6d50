#include "features/whatsapp/whatsapp_routes.h"

#include "features/leads/widgets/lead_chat_dock.h"
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"

void registerWhatsAppPane()
{
    lead_chat::setPaneFactory(
        [](const QString &waPhone, const QString &title, bool isLead, QWidget *parent) {
            return static_cast<QWidget *>(new WhatsAppChatPane(waPhone, title, isLead, parent));
        });
}

void registerWhatsAppRoutes(Navigator &navigator)
{
    Q_UNUSED(navigator);
    registerWhatsAppPane();
}
