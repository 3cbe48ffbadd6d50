#pragma once

// The product catalogue in memory: the catalogue answer last applied, whether the user may
// manage the catalogue, and its field flags; and the lookups the product choosers read from it.
//
// Catalogue body: "categories" (code, label, is_active, "platforms"); a platform has code,
// label, is_active and "products"; a product has code, label and is_active. Only the value
// false makes an item inactive, and an item under an inactive parent is inactive too.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One active product.
struct ProductOption
{
    QString code;      // normalised
    QString label;     // the product's own label
    QString fullLabel; // platform label and product label under a named platform
    QString category;  // normalised category code

    bool operator==(const ProductOption &) const = default;
};

// The active products of one platform; label empty for a category without platforms.
struct ProductPlatformGroup
{
    QString label;
    QList<ProductOption> options;

    bool operator==(const ProductPlatformGroup &) const = default;
};

struct ProductCategoryGroup
{
    QString code;
    QString label;
    QList<ProductPlatformGroup> platforms;

    bool operator==(const ProductCategoryGroup &) const = default;
};

class ProductOptions
{
public:
    // Replaces the catalogue with payload; false (nothing applied) for an empty payload or one
    // whose lists hold something other than objects.
    static bool applyCatalog(const QJsonObject &payload);
    // The catalogue last applied; empty before the first.
    static QJsonObject catalog();

    static bool canManage();
    static void setCanManage(bool canManage);
    static QJsonObject fieldFlags();
    static void setFieldFlags(const QJsonObject &flags);

    // The active part of the catalogue in display order; categories and platforms without an
    // active product are left out.
    static QList<ProductCategoryGroup> categories();
    // The canonical form of a code: trimmed, upper case, "-" and blanks as "_", runs of "_"
    // collapsed, and leading and trailing "_" removed.
    static QString normalize(const QString &value);
    // The normalised codes among codes that are not active products (retired or unknown),
    // empty ones skipped, each once, in order.
    static QStringList legacySelected(const QStringList &codes);
    // The full label of a code (active or retired); the title-cased code when the catalogue
    // does not know it; empty for an empty code.
    static QString fullLabel(const QString &code);
};
