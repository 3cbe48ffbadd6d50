/*
 * Lays out and paints a whole book as PDF bytes in two passes. The first measures the letterhead,
 * the headings and each row and decides which row starts which page; the second paints from those
 * measurements. Measuring comes first because the footer needs the total page count before page
 * one is finished. Both passes must use the same fonts, widths, padding and wrapping, or text
 * would outgrow the space kept for it. Positions are in device units, while Document holds points.
 */
#include "features/accounting/ledger/book_pdf.h"

#include "core/export/letterhead.h"

#include "core/app_error.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <vector>

namespace book_pdf {

namespace {

constexpr int kDpi = 720;             // 10 device units per point
constexpr double kUnit = kDpi / 72.0; // device units per point
constexpr int kWrap = Qt::TextWordWrap;

QFont fontOf(const QString &family, double points, bool bold)
{
    return letterhead::pdfFont(family, points, bold);
}

} // namespace

QByteArray render(const Document &doc)
{
    // bytes is filled through buffer, which the writer uses until painting ends; the inner block
    // destroys the writer before bytes is returned.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        // The layout's margins are zero so that the writer's width and height cover the full
        // sheet; the document's own margins are applied by hand below.
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4),
                        doc.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Norvane"));

        const double left = doc.marginH * kUnit;
        const double top = doc.marginV * kUnit;
        const double right = writer.width() - doc.marginH * kUnit;
        // The footer's height and a gap of 2 points come off the bottom, so page breaks are
        // reckoned above the page number.
        const double footerRoom =
            doc.pageFooter
                ? QFontMetricsF(fontOf(doc.family, doc.footerPoints, false), &writer).height() +
                      2 * kUnit
                : 0.0;
        const double bottom = writer.height() - doc.marginV * kUnit - footerRoom;
        const double width = right - left;

        // Column widths: the fixed ones, the rest to the open ones.
        std::vector<double> widths;
        double fixed = 0;
        int open = 0;
        for (const Column &c : doc.columns) {
            fixed += c.width * kUnit;
            if (c.width <= 0)
                ++open;
        }
        // Columns without a width share what the fixed ones leave, but get at least 20 points
        // each. With 500 points across, fixed columns of 60, 80 and 60 and two open ones, each
        // open column gets (500 - 200) / 2 = 150 points.
        for (const Column &c : doc.columns)
            widths.push_back(c.width > 0
                                 ? c.width * kUnit
                                 : std::max(20 * kUnit, (width - fixed) / std::max(1, open)));

        const QFont headerFont = fontOf(doc.family, doc.headerPoints, true);
        const QFont bodyFont = fontOf(doc.family, doc.bodyPoints, false);
        const QFont boldFont = fontOf(doc.family, doc.bodyPoints, true);
        const double padH = doc.padH * kUnit;
        const double padV = doc.padV * kUnit;

        // The tallest wrapped cell sets the row's height. The metrics are tied to the writer so
        // that text is measured at its resolution, and the 1e6 height leaves wrapping room to
        // grow. A row with fewer cells than columns is measured with empty text there, since
        // value() returns an empty string past the end.
        const auto rowHeight = [&](const QStringList &cells, const QFont &font) {
            const QFontMetricsF metrics(font, &writer);
            double h = metrics.height();
            for (std::size_t c = 0; c < widths.size(); ++c) {
                const double inner = std::max(1.0, widths[c] - 2 * padH);
                const QRectF box =
                    metrics.boundingRect(QRectF(0, 0, inner, 1e6), kWrap, cells.value(int(c)));
                h = std::max(h, box.height());
            }
            return h + 2 * padV;
        };

        // Pages: the rows each page holds, the first page after the heading block.
        double headingHeight = 0;
        const auto lineHeight = [&](const Line &line, double room) {
            const QFontMetricsF metrics(fontOf(doc.family, line.points, line.bold), &writer);
            return metrics
                .boundingRect(QRectF(0, 0, room, 1e6), kWrap | Qt::AlignHCenter, line.text)
                .height();
        };
        // Room is taken on both sides although the logo sits only on the left, which keeps the
        // text centred on the page: 500 points across with a 60 point box leave 380.
        const double middle = width - 2 * doc.logoBox * kUnit;
        double letterheadHeight = 0;
        for (const Line &line : doc.letterhead)
            letterheadHeight += line.spaceBefore * kUnit + lineHeight(line, middle);
        letterheadHeight =
            std::max(letterheadHeight, doc.logoBox > 0 ? doc.logoHeight * kUnit : 0.0);
        headingHeight += letterheadHeight;
        for (const Line &line : doc.headings)
            headingHeight += line.spaceBefore * kUnit + lineHeight(line, width);
        headingHeight += doc.spaceBeforeTable * kUnit;

        const double headerHeight = rowHeight(
            [&] {
                QStringList h;
                for (const Column &c : doc.columns)
                    h << c.header;
                return h;
            }(),
            headerFont);
        std::vector<double> heights;
        for (const Row &row : doc.rows)
            heights.push_back(rowHeight(row.cells, row.bold ? boldFont : bodyFont));

        // The first page starts below the headings and column titles; later pages start at the top
        // margin, because the titles are painted once. With top 240, 1000 units of headings and
        // titles, bottom 2000 and rows of 400, row 1 would end at 2040 and row 5 at 2240, so
        // pageStarts becomes {0, 1, 5}.
        std::vector<int> pageStarts{0};
        double y = top + headingHeight + headerHeight;
        for (std::size_t r = 0; r < heights.size(); ++r) {
            // The y > top test lets a row taller than a page stay at the top of its own page
            // instead of asking for another. When even row 0 does not fit under the headings, 0 is
            // stored twice and the first page carries no rows.
            if (y + heights[r] > bottom && y > top) {
                pageStarts.push_back(int(r));
                y = top;
            }
            y += heights[r];
        }
        const int pageCount = int(pageStarts.size());

        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("PDF generation failed"));

        const auto drawFooter = [&](int page) {
            if (!doc.pageFooter)
                return;
            painter.setFont(fontOf(doc.family, doc.footerPoints, false));
            painter.setPen(doc.footerColor);
            const QRectF box(left, bottom + 2 * kUnit, width, footerRoom);
            painter.drawText(box, Qt::AlignRight | Qt::AlignTop,
                             QStringLiteral("Page %1 of %2").arg(page + 1).arg(pageCount));
        };

        // Letterhead and headings.
        y = top;
        if (doc.logoBox > 0 && !doc.logo.isNull()) {
            const QSizeF fit =
                QSizeF(doc.logo.size())
                    .scaled(doc.logoBox * kUnit, doc.logoHeight * kUnit, Qt::KeepAspectRatio);
            const QRectF box(left + (doc.logoBox * kUnit - fit.width()) / 2,
                             top + (letterheadHeight - fit.height()) / 2, fit.width(),
                             fit.height());
            painter.drawImage(box, doc.logo);
        }
        double ly = top;
        for (const Line &line : doc.letterhead) {
            ly += line.spaceBefore * kUnit;
            const double h = lineHeight(line, middle);
            painter.setFont(fontOf(doc.family, line.points, line.bold));
            painter.setPen(line.color);
            painter.drawText(QRectF(left + doc.logoBox * kUnit, ly, middle, h),
                             kWrap | Qt::AlignHCenter | Qt::AlignTop, line.text);
            ly += h;
        }
        y += letterheadHeight;
        for (const Line &line : doc.headings) {
            y += line.spaceBefore * kUnit;
            const double h = lineHeight(line, width);
            painter.setFont(fontOf(doc.family, line.points, line.bold));
            painter.setPen(line.color);
            painter.drawText(QRectF(left, y, width, h), kWrap | Qt::AlignHCenter | Qt::AlignTop,
                             line.text);
            y += h;
        }
        y += doc.spaceBeforeTable * kUnit;

        const QPen border(doc.border, doc.borderWidth * kUnit);
        // The fill goes down before the border and the text, as it would cover them.
        const auto drawRow = [&](const QStringList &cells, double at, double height,
                                 const QFont &font, const QColor &fill, const QColor &ink,
                                 bool header) {
            painter.setFont(font);
            double x = left;
            for (std::size_t c = 0; c < widths.size(); ++c) {
                const QRectF cell(x, at, widths[c], height);
                if (fill.isValid())
                    painter.fillRect(cell, fill);
                painter.setPen(border);
                painter.drawRect(cell);
                painter.setPen(ink);
                const bool rightAligned = doc.columns.at(int(c)).right;
                const int align = rightAligned ? Qt::AlignRight | Qt::AlignVCenter
                                  : header     ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignLeft | Qt::AlignTop;
                painter.drawText(cell.adjusted(padH, padV, -padH, -padV), kWrap | align,
                                 cells.value(int(c)));
                x += widths[c];
            }
        };

        QStringList headers;
        for (const Column &c : doc.columns)
            headers << c.header;
        drawRow(headers, y, headerHeight, headerFont, doc.headerFill, doc.headerText, true);
        y += headerHeight;

        int page = 0;
        for (std::size_t r = 0; r < heights.size(); ++r) {
            // Breaks come from pageStarts rather than a second height test, so the page count in
            // the footer holds. The footer is painted before newPage, because the painter cannot
            // return to a finished page.
            if (page + 1 < pageCount && int(r) == pageStarts[std::size_t(page + 1)]) {
                drawFooter(page);
                writer.newPage();
                ++page;
                y = top;
            }
            const Row &row = doc.rows.at(int(r));
            drawRow(row.cells, y, heights[r], row.bold ? boldFont : bodyFont, row.fill, Qt::black,
                    false);
            y += heights[r];
        }
        // The loop leaves the last page without its footer; this call also serves a table with no
        // rows.
        drawFooter(page);
        painter.end();
    }
    return bytes;
}

} // namespace book_pdf
