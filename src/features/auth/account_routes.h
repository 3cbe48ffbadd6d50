#pragma once

class Navigator;

// Registers the account routes:
//   "/forgot-password"  page, no arguments;
//   "/role-selection"   dialog; arguments {"dismissible": bool, "currentRole": text (absent or
//                       null for none), "roles": list of maps with "id" and "name"}. The push
//                       completes with the dialog's result code (RoleSelectionScreen::outcomeOf
//                       reads it).
void registerAccountRoutes(Navigator &navigator);
