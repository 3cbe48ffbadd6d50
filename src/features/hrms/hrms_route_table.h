#pragma once

// What the HRMS portal gives the shared frames: its page shell as the HRMS frame of the
// pages that several portals open.

void registerHrmsPortalFrame();
