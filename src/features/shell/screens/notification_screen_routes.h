#pragma once

// Registration of the CRM notification screens under their route names.

class Navigator;

// Registers the notifications and the notification settings routes as pages; the settings
// open for a super user or the CRM role ADMIN only.
void registerNotificationRoutes(Navigator &navigator);
