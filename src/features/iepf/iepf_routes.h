#pragma once

// Routes of the IEPF investor records desk and its upload centre.

#include <QString>

class Navigator;

namespace iepf_routes {

inline QString desk()
{
    return QStringLiteral("/iepf");
}

} // namespace iepf_routes

// Registers the desk and the upload centre (crm_desk_routes::iepfUploadCentre).
void registerIepfRoutes(Navigator &navigator);
