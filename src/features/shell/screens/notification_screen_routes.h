#pragma once

// Registration of the CRM notification screens under their route names.

class Navigator;

// Registers the notifications and the notification settings routes as pages.
void registerNotificationRoutes(Navigator &navigator);
