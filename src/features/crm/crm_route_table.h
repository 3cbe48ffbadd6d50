#pragma once

// The CRM portal's route table: registers the CRM screens of the domain areas with the
// navigator and the CRM menu routes that this build serves (the others show disabled).

class Navigator;

void registerCrmRoutes(Navigator &navigator);
