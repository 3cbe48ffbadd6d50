#pragma once

// Routes of the masters: the vendor directory and form, the product list and form. The CRM
// portal's route table names these.

#include <QString>

class Navigator;

namespace masters_routes {

inline QString vendors()
{
    return QStringLiteral("/vendors");
}
inline QString createVendors()
{
    return QStringLiteral("/create-vendors");
}
inline QString products()
{
    return QStringLiteral("/products");
}
inline QString createProducts()
{
    return QStringLiteral("/create-products");
}
// The product edit form, opened from the product list with argProduct.
inline QString editProduct()
{
    return QStringLiteral("/products/edit");
}
// The vendor form in edit mode, opened from the directory with argVendor.
inline QString editVendor()
{
    return QStringLiteral("/vendors/edit");
}
inline constexpr char argProduct[] = "product";
inline constexpr char argVendor[] = "vendor";

} // namespace masters_routes

void registerMastersRoutes(Navigator &navigator);
