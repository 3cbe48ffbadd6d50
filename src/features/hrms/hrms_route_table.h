#pragma once

// What the HRMS portal gives the shared frames: its page shell as the HRMS frame of the
// pages that several portals open, and the menu routes of its screens.

void registerHrmsPortalFrame();

// The HRMS menu routes that open a screen of this build: the server's menu names the home
// "/home", which opens the HRMS home as a new page. Other menu routes stay unavailable.
void registerHrmsMenuRoutes();
