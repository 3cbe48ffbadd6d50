#pragma once

// What the WhatsApp area gives the rest of the application at start-up.

#include <QString>

class Navigator;

// The WhatsApp tool screens the inbox opens as pages; their areas register them.
namespace whatsapp_routes {
inline const QString botFlows = QStringLiteral("/lms/whatsapp-bot-flows");
inline const QString automation = QStringLiteral("/lms/whatsapp-automation");
inline const QString insights = QStringLiteral("/lms/whatsapp-insights");
inline const QString adSources = QStringLiteral("/lms/whatsapp-ad-sources");
} // namespace whatsapp_routes

// Makes WhatsAppChatPane the conversation pane of the lead screens' chat dock.
void registerWhatsAppPane();

// The WhatsApp area's part of the route table: the pane above, the thread page and the inbox.
void registerWhatsAppRoutes(Navigator &navigator);
