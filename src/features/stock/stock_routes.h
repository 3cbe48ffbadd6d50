#pragma once

// Registration of the stock desk routes (names in features/shell/models/crm_desk_routes.h).

class Navigator;

void registerStockRoutes(Navigator &navigator);
