/*
 * Turns product maps into a PDF table or a workbook with the same five columns. Both exports take
 * their creation day from createdOn, so a product shows the same day in either format; a missing
 * field becomes an empty cell and the row stays in place.
 */
#include "features/masters/products/export_helper.h"

#include "core/utils/date_utils.h"

#include "core/export/bytes_file_saver.h"
#include "core/export/pdf_table_document.h"
#include "core/export/pro_excel_export.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace {

QString text(const QVariantMap &p, const char *key)
{
    const QVariant v = p.value(QLatin1String(key));
    return v.isNull() ? QString() : v.toString();
}

} // namespace

std::optional<QDate> ExportHelper::createdOn(const QVariantMap &product)
{
    const QString raw = text(product, "created_at").trimmed();
    const QDateTime moment = date_utils::parseMoment(raw);
    // A blank or unreadable created_at leaves the day unset. Otherwise the Indian date counts:
    // 20:00 UTC on 1 March is 01:30 on 2 March there, so the product belongs to the 2nd.
    if (!moment.isValid())
        return std::nullopt;
    // A time without a zone is India's, so it keeps the date written.
    return date_utils::istDate(moment);
}

QStringList ExportHelper::pdfRow(const QVariantMap &p)
{
    const std::optional<QDate> day = createdOn(p);
    return {text(p, "product_code"), text(p, "isin_no"), text(p, "short_name"),
            text(p, "long_name"), day ? day->toString(QStringLiteral("dd-MM-yy")) : QString()};
}

QCoro::Task<> ExportHelper::exportProductsToPdf(QWidget *context, QList<QVariantMap> products)
{
    QPointer<QWidget> self(context);
    PdfTableDocument doc;
    doc.setTitle(QStringLiteral("Product List"));
    doc.addLine(QStringLiteral("Product List"), 18, true);
    doc.addSpace(12);
    QList<QStringList> rows;
    for (const QVariantMap &p : std::as_const(products))
        rows.append(pdfRow(p));
    doc.setTable({QStringLiteral("Product Code"), QStringLiteral("ISIN"),
                  QStringLiteral("Short Name"), QStringLiteral("Long Name"),
                  QStringLiteral("Created Date")},
                 rows);
    const QByteArray bytes = doc.toPdf();
    // A null context also stops here, with the document built but nothing saved.
    if (!self)
        co_return;
    const QString name = QStringLiteral("Products_%1.pdf").arg(QDateTime::currentMSecsSinceEpoch());
    std::unique_ptr<BytesFileSaver> saver = bytes_file_saver_io::getBytesFileSaver();
    QCoro::Task<QString> saving = saver->save(self, bytes, name);
    // The saver, bytes and name are locals of this coroutine, so they stay alive until the save
    // has finished.
    co_await std::move(saving);
}

QCoro::Task<> ExportHelper::exportProductsToExcel(QWidget *context, QList<QVariantMap> products)
{
    QList<QList<XlCell>> rows;
    for (const QVariantMap &p : std::as_const(products)) {
        QList<XlCell> row;
        for (const char *key : {"product_code", "isin_no", "short_name", "long_name"})
            row.append(XlCell::fromText(text(p, key)));
        const std::optional<QDate> day = createdOn(p);
        // A known day is a date cell with its own format; an unknown one is an empty text cell, so
        // the row still has five cells under the five headers.
        row.append(
            day ? XlCell::fromDate(date_utils::istDayStart(*day), QStringLiteral("dd-mm-yyyy"))
                : XlCell::fromText(QString()));
        rows.append(row);
    }
    QCoro::Task<> writing = ProExcelExport::exportTable(
        context, QStringLiteral("Products"),
        {QStringLiteral("Product Code"), QStringLiteral("ISIN"), QStringLiteral("Short Name"),
         QStringLiteral("Long Name"), QStringLiteral("Created Date")},
        rows, QStringLiteral("Products"));
    co_await std::move(writing);
}
