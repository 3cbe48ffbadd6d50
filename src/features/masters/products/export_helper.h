#pragma once

// The product list's PDF and workbook, of every product given in the given order.

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

class ExportHelper
{
public:
    ExportHelper() = delete;

    // "Products_<ms>.pdf": "Product List" over the five columns.
    static QCoro::Task<> exportProductsToPdf(QWidget *context, QList<QVariantMap> products);
    // "Products_<ms>.xlsx": four text columns and "Created Date" (dd-mm-yyyy).
    static QCoro::Task<> exportProductsToExcel(QWidget *context, QList<QVariantMap> products);

    // The creation day: a UTC instant in India time, a time without a zone as written.
    static std::optional<QDate> createdOn(const QVariantMap &product);
    static QStringList pdfRow(const QVariantMap &product);
};
