#pragma once

// The product catalogue in memory and every lookup on product codes. Until a catalogue body
// has been applied, a built-in default catalogue serves.
//
// Catalogue body: "categories" (code, label, is_active, "platforms"); a platform has code,
// label, legacy_code, is_active and "products"; a product has code, label, field_flag and
// is_active. Only the value false makes an item inactive, and an item under an inactive
// parent is inactive too. Inactive products are "retired": their codes still read and label.
//
// Codes are compared after normalize(): trimmed, upper case, "-" and blanks as "_", runs of
// "_" collapsed, leading and trailing "_" removed.

#include <QJsonObject>
#include <QJsonValue>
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
    // Replaces the catalogue with body once its tables are built. False, with the current
    // catalogue kept, when body is no object, a list holds something other than objects, or
    // no product is active. Never throws.
    static bool applyCatalog(const QJsonValue &body);
    // The built-in catalogue body (version 0) that serves until one is applied.
    static QJsonObject defaultCatalog();

    // The active part of the catalogue in catalogue order; categories and platforms without
    // an active product are left out.
    static QList<ProductCategoryGroup> categories();
    // Every active product in catalogue order.
    static QList<ProductOption> all();

    static QString normalize(const QString &value);
    // The catalogue's code for value: its normalised form when that is a product code (active
    // or retired), else the code an older form (a label typed as a code) stands for, else the
    // normalised form. Empty for an empty value.
    static QString canonical(const QString &value);
    // canonical() of each value, empty results dropped, each code once, in order.
    static QStringList canonicalList(const QStringList &values);

    // An active product's own label; a retired product's full label; else the title-cased
    // code. Empty for an empty code.
    static QString label(const QString &code);
    // The full label (platform label and product label), active or retired; else the
    // title-cased code. Empty for an empty code.
    static QString fullLabel(const QString &code);
    // fullLabel() of each code in order; codes that normalise to nothing are dropped.
    static QStringList labelsOf(const QStringList &codes);

    // True when the code (any of the codes) is an active product of category "UL" or has the
    // field flag "unlisted", retired products included.
    static bool isUnlisted(const QString &code);
    static bool isUnlisted(const QStringList &codes);
    // The field flag of a product, active or retired; empty otherwise.
    static QString fieldFlagOf(const QString &code);
    // The category of an active product; empty for retired and unknown codes.
    static QString categoryOf(const QString &code);
    // A retired product's code.
    static bool isLegacy(const QString &code);
    // An active product's code.
    static bool isKnown(const QString &code);
    // The normalised codes among codes that are not active products (retired or unknown),
    // empty ones skipped, each once, in order.
    static QStringList legacySelected(const QStringList &codes);
};
