/*
 * Turns a list of vendors into a workbook sheet or a PDF table and hands the result on to be
 * saved. The workbook path wraps the list in callbacks that make a row when it is asked for, while
 * the PDF path builds each row and the finished bytes before a saver is fetched. Headers and cells
 * are matched by position alone, so a column added, moved or dropped in a header list needs the
 * same change in its row builder.
 */
#include "features/masters/vendor/vendor_export_helper.h"

#include "core/export/bytes_file_saver.h"
#include "core/export/pdf_table_document.h"
#include "core/export/pro_excel_export.h"
#include "core/utils/date_utils.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <memory>

namespace {

// A missing value becomes empty text instead of being left out, which keeps the later cells of the
// row under their own headers.
QString t(const std::optional<QString> &v)
{
    return v.value_or(QString());
}

// "created_at" as India wall-clock time; invalid when missing or unreadable.
QDateTime createdIst(const Vendor &v)
{
    const QString text = t(v.createdAt).trimmed();
    // Text of spaces alone counts as missing too, because it is trimmed first.
    if (text.isEmpty())
        return {};
    const QDateTime moment = date_utils::parseMoment(text);
    if (!moment.isValid())
        return {};
    return date_utils::toIst(moment);
}

// The cells follow excelHeaders() one for one: 25 texts at columns 0 to 24, then the creation time
// at column 25.
QList<XlCell> excelRow(const Vendor &v)
{
    QList<XlCell> row;
    row.reserve(26);
    // Pincodes, phones and account numbers go in as text, since a numeric cell would drop leading
    // zeros and round long digit runs.
    for (const QString &s :
         {v.vendorCode, v.partyName, v.profile, v.productName, t(v.baLabel), t(v.introducerName),
          t(v.officeAddress), t(v.city), t(v.district), t(v.state), t(v.pincode), t(v.bankName),
          t(v.branch), t(v.accountHolderName), t(v.accountNumber), t(v.ifscCode), t(v.panNo),
          t(v.gstNo), t(v.contactPerson), t(v.contactDesignation), t(v.contactPhone),
          t(v.contactEmail), t(v.dpName), t(v.dpId), t(v.clientId)})
        row.append(XlCell::fromText(s));
    const QDateTime created = createdIst(v);
    // An unreadable time still adds an empty cell, so the row stays 26 long.
    row.append(created.isValid()
                   ? XlCell::fromDate(created, QStringLiteral("dd-mm-yyyy hh:mm AM/PM"))
                   : XlCell::fromText(QString()));
    return row;
}

} // namespace

QStringList VendorExportHelper::excelHeaders()
{
    return {QStringLiteral("Vendor Code"),   QStringLiteral("Party Name"),
            QStringLiteral("Profile"),       QStringLiteral("Product"),
            QStringLiteral("Associate Name"), QStringLiteral("Introducer"),
            QStringLiteral("Address"),       QStringLiteral("City"),
            QStringLiteral("District"),      QStringLiteral("State"),
            QStringLiteral("Pincode"),       QStringLiteral("Bank Name"),
            QStringLiteral("Branch"),        QStringLiteral("Account Holder"),
            QStringLiteral("Account No"),    QStringLiteral("IFSC Code"),
            QStringLiteral("PAN Number"),    QStringLiteral("GST Number"),
            QStringLiteral("Contact Person"), QStringLiteral("Designation"),
            QStringLiteral("Phone"),         QStringLiteral("Email"),
            QStringLiteral("DP Name"),       QStringLiteral("DP ID"),
            QStringLiteral("Client ID"),     QStringLiteral("Created At")};
}

XlSheet VendorExportHelper::excelSheet(const QList<Vendor> &vendors)
{
    XlSheet sheet;
    sheet.title = QStringLiteral("Vendors");
    sheet.headers = excelHeaders();
    // Rows are made as the writer reads them: no typed copy of a large directory.
    auto shared = std::make_shared<const QList<Vendor>>(vendors);
    // The callbacks hold the list through the shared pointer, so the sheet can be read after the
    // caller's list is gone.
    sheet.source.count = shared->size();
    sheet.source.row = [shared](qsizetype i) { return excelRow(shared->at(i)); };
    sheet.source.hasClock = [shared](qsizetype r, qsizetype c) {
        // Column 25 counts from zero and is "Created At". If a column is put in before it, this
        // number has to move as well.
        return c == 25 && createdIst(shared->at(r)).isValid();
    };
    return sheet;
}

QCoro::Task<> VendorExportHelper::exportExcel(QWidget *context, QList<Vendor> vendors)
{
    QCoro::Task<> writing = ProExcelExport::exportSheets(context, QStringLiteral("Vendors"),
                                                         {excelSheet(vendors)});
    co_await std::move(writing);
}

QStringList VendorExportHelper::pdfHeaders()
{
    return {QStringLiteral("Code"),    QStringLiteral("Party Name"), QStringLiteral("Profile"),
            QStringLiteral("Product"), QStringLiteral("City"),       QStringLiteral("District"),
            QStringLiteral("State"),   QStringLiteral("Pin"),        QStringLiteral("Bank"),
            QStringLiteral("Branch"),  QStringLiteral("A/C Holder"), QStringLiteral("A/C No"),
            QStringLiteral("IFSC"),    QStringLiteral("PAN"),        QStringLiteral("GST"),
            QStringLiteral("Contact"), QStringLiteral("Phone"),      QStringLiteral("DP ID"),
            QStringLiteral("Client ID")};
}

// The 19 cells stand in the order of pdfHeaders().
QStringList VendorExportHelper::pdfRow(const Vendor &v)
{
    return {v.vendorCode,        v.partyName,         v.profile,        v.productName,
            t(v.city),           t(v.district),       t(v.state),       t(v.pincode),
            t(v.bankName),       t(v.branch),         t(v.accountHolderName),
            t(v.accountNumber),  t(v.ifscCode),       t(v.panNo),       t(v.gstNo),
            t(v.contactPerson),  t(v.contactPhone),   t(v.dpId),        t(v.clientId)};
}

QCoro::Task<> VendorExportHelper::exportPdf(QWidget *context, QList<Vendor> vendors)
{
    QPointer<QWidget> self(context);
    PdfTableDocument doc;
    doc.setTitle(QStringLiteral("Vendor Master Directory"));
    doc.setMargin(10);
    doc.setTypeSizes(5, 5);
    doc.addLine(QStringLiteral("Vendor Master Directory"), 14, true,
                QStringLiteral("Date: ") + date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd")),
                10);
    doc.addSpace(10);
    QList<QStringList> rows;
    rows.reserve(vendors.size());
    for (const Vendor &v : std::as_const(vendors))
        rows.append(pdfRow(v));
    doc.setTable(pdfHeaders(), rows);
    const QByteArray bytes = doc.toPdf();
    // A null context ends the export here, before a saver is asked.
    if (!self)
        co_return;
    // The millisecond stamp gives exports made at different moments different names.
    const QString name = QStringLiteral("Vendors_%1.pdf").arg(QDateTime::currentMSecsSinceEpoch());
    std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
    // The saver is a local of the coroutine and so lives until the awaited save has ended.
    QCoro::Task<QString> saving = saver->save(self, bytes, name);
    co_await std::move(saving);
}
