#pragma once

// The WhatsApp template and broadcast pages' route names; the LMS route table maps its menu
// routes to them.

#include <QString>

class Navigator;

namespace wa_broadcasts_routes {
// BroadcastListScreen.
inline const QString broadcasts = QStringLiteral("/lms/whatsapp-broadcasts");
// BroadcastDetailScreen: argBroadcastId.
inline const QString broadcastDetail = QStringLiteral("/lms/whatsapp-broadcast");
// The approved-template manager as a page of its own.
inline const QString templates = QStringLiteral("/lms/whatsapp-templates");
// MetaTemplateFormScreen: argLanguages (code and label pairs).
inline const QString templateForm = QStringLiteral("/lms/whatsapp-template-new");
inline const QString argBroadcastId = QStringLiteral("broadcastId");
inline const QString argLanguages = QStringLiteral("languages");
// The LMS right of the broadcast pages.
inline const QString broadcastsModule = QStringLiteral("whatsapp_broadcasts");
inline const QString templatesModule = QStringLiteral("whatsapp_templates");
} // namespace wa_broadcasts_routes

void registerWaBroadcastRoutes(Navigator &navigator);
