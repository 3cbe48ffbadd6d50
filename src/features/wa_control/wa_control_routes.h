#pragma once

// The navigator route of the WhatsApp control screen.

#include <QString>

class Navigator;

namespace wa_control_routes {
inline const QString control = QStringLiteral("/lms/whatsapp-control");
} // namespace wa_control_routes

void registerWaControlRoutes(Navigator &navigator);
