#pragma once

// The product master's editable view of the catalogue reply, and what still refers to one
// product. Codes stay exactly as sent; a row without a whole "id" above 0 cannot be edited:
// fromJson throws AppError for it, and a platform or product under it that cannot be read is
// left out and added to *skipped (when given).

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

struct CatalogProductRow
{
    qint64 id = 0;
    QString code;
    QString label;
    QString fieldFlag;
    bool isActive = true;

    static CatalogProductRow fromJson(const QJsonObject &o, int *skipped = nullptr);
    bool operator==(const CatalogProductRow &) const = default;
};

struct CatalogPlatformRow
{
    qint64 id = 0;
    QString code;
    QString label;
    bool isActive = true;
    QList<CatalogProductRow> products;

    // Products whose own flag is on.
    int activeProductCount() const;

    static CatalogPlatformRow fromJson(const QJsonObject &o, int *skipped = nullptr);
    bool operator==(const CatalogPlatformRow &) const = default;
};

struct CatalogCategoryRow
{
    qint64 id = 0;
    QString code;
    QString label;
    bool isActive = true;
    QList<CatalogPlatformRow> platforms;

    // Products over all platforms.
    int productCount() const;
    // Active products of the active platforms only.
    int activeProductCount() const;

    static CatalogCategoryRow fromJson(const QJsonObject &o, int *skipped = nullptr);
    bool operator==(const CatalogCategoryRow &) const = default;
};

// What still refers to one product ("/product-catalog/products/{id}/usage/").
struct ProductUsage
{
    int total = 0;
    bool canDelete = false;
    QList<QPair<QString, int>> counts; // in reply order

    // "3 leads, 1 customers": each count, a blank and its name in lower case.
    QString summary() const;

    // countOrder: the keys of "counts" in the order the reply wrote them (others follow).
    static ProductUsage fromJson(const QJsonObject &o, const QStringList &countOrder = {});
    // The reply text, read in its own key order; throws AppError when it is no JSON object.
    static ProductUsage fromReply(const QByteArray &body);
};
