#pragma once

// The vendor directory's workbook and PDF, of every vendor given in the given order.

#include "core/export/xl_sheet.h"
#include "features/masters/vendor/vendor.h"

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

class VendorExportHelper
{
public:
    VendorExportHelper() = delete;

    // "Vendors_<ms>.xlsx": 25 text columns and "Created At" (India time), which the writer
    // splits into a date and a time column.
    static QCoro::Task<> exportExcel(QWidget *context, QList<Vendor> vendors);
    // "Vendors_<ms>.pdf": "Vendor Master Directory" with today's date and 19 columns.
    static QCoro::Task<> exportPdf(QWidget *context, QList<Vendor> vendors);

    static QStringList excelHeaders();
    static XlSheet excelSheet(const QList<Vendor> &vendors);
    static QStringList pdfHeaders();
    static QStringList pdfRow(const Vendor &vendor);
};
