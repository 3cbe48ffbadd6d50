#pragma once

// Routes of the assistant chat and the support desk, open to every signed-in user; the portal
// route tables register them.

#include <QString>

class Navigator;
class QWidget;

namespace assistant_routes {

inline QString assistant()
{
    return QStringLiteral("/ai-assistant");
}

inline QString support()
{
    return QStringLiteral("/support");
}

inline QString newTicket()
{
    return QStringLiteral("/support/new");
}

inline QString ticket()
{
    return QStringLiteral("/support/ticket");
}

// The full page of an image attachment (argument "attachment": a SupportAttachment).
inline QString supportImage()
{
    return QStringLiteral("/support/image");
}

inline QString argTicket()
{
    return QStringLiteral("id");
}

// The portal code the support desk was opened from ("crm", "lms", "hrms").
inline QString argPortal()
{
    return QStringLiteral("portal");
}

// Opens the assistant chat over context's navigator; returns at once.
void openAssistant(QWidget *context);
void openSupport(QWidget *context, const QString &portal);

} // namespace assistant_routes

void registerAssistantRoutes(Navigator &navigator);
