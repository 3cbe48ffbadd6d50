#pragma once

// The route of the "My Leads" screen: notification_routes::leadList, with an optional
// notification_routes::argLeadId (whole number) for the lead to open once the list is in.

class Navigator;

void registerLeadListRoutes(Navigator &navigator);
