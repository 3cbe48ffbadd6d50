/*
 * Lays out heading lines over one table and paints them into a PDF held in memory. The add and set
 * calls only store what is to be shown; toPdf() does all measuring and painting and changes
 * nothing in the object, so it can be called again. Texts are measured on the same writer and with
 * the same wrap mode they are painted with, which keeps the computed heights in step with the
 * drawn lines. A running y moves down past the heading blocks and then the rows, and only the
 * table part starts new pages.
 */
#include "core/export/pdf_table_document.h"

#include "core/app_error.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDpi = 720;             // device units per inch: 10 per point
constexpr double kUnit = kDpi / 72.0; // device units per point
// 5 points are 50 device units on each side, so a cell's text has 100 units less than its column.
constexpr double kPadding = 5 * kUnit;
constexpr double kBorder = 1 * kUnit;

// The size is given in points and the writer's resolution scales it, so it is not multiplied by
// kUnit. The style hint asks for another sans-serif face where Helvetica is not installed.
QFont pdfFont(double points, bool bold)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Breaks between words where it can and inside a word where it must, so a long reference number
// cannot run out of its column. Measuring and drawing both use it; a different mode in one of them
// would make the heights wrong.
QTextOption wrapping(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Measures texts in one font on the writer.
class Measure
{
public:
    // The metrics are bound to the device, so widths come in its 720 units per inch and not in
    // screen pixels. The device is borrowed and has to outlive this object.
    Measure(const QFont &font, QPaintDevice *device)
        : m_font(font), m_metrics(font, device), m_device(device)
    {}

    double lineHeight() const { return m_metrics.height(); }
    // The width the text takes if it is broken only at its own line breaks: for "ab\nabcd" that is
    // the width of "abcd".
    double advance(const QString &text) const
    {
        double best = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            best = std::max(best, m_metrics.horizontalAdvance(line));
        return best;
    }
    // The narrowest column that breaks no word. A text of blanks gives 0.
    double longestWord(const QString &text) const
    {
        double best = 0;
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &word : text.split(blanks, Qt::SkipEmptyParts))
            best = std::max(best, m_metrics.horizontalAdvance(word));
        return best;
    }
    // Height of the text wrapped to width.
    double height(const QString &text, double width) const
    {
        // An empty cell counts as one line, so a row of blanks keeps a normal height.
        if (text.isEmpty())
            return lineHeight();
        // A text that fits on one line skips the layout run, which saves work because every cell
        // of the table comes through here.
        if (!text.contains(QLatin1Char('\n')) && m_metrics.horizontalAdvance(text) <= width)
            return lineHeight();
        QString laid = text;
        // QTextLayout breaks at the line separator character and not at a newline. drawRow makes
        // the same replacement before it paints.
        laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(laid, m_font, m_device);
        layout.setTextOption(wrapping(Qt::AlignLeft));
        layout.beginLayout();
        double h = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text the line takes, so it has to be set before the
            // height is read and before the next line is created.
            line.setLineWidth(width);
            h += line.height();
        }
        layout.endLayout();
        return std::max(h, lineHeight());
    }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    QPaintDevice *m_device;
};

// Column widths that fill `available`: every column gets at least its longest word (up to a
// quarter of the page), the rest is shared out by how much more each column would like.
std::vector<double> columnWidths(const std::vector<double> &least, const std::vector<double> &most,
                                 double available)
{
    // Both vectors need the same length, and least[i] must not exceed most[i]; toPdf() sees to
    // both.
    const std::size_t n = most.size();
    std::vector<double> widths(n, 0.0);
    double sumLeast = 0;
    double sumMost = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sumLeast += least[i];
        sumMost += most[i];
    }
    // Leaves before the divisions by n below.
    if (n == 0)
        return widths;
    // Everything fits unwrapped, so the columns are stretched in proportion: wishes of 100 and 300
    // with 800 available become 200 and 600.
    if (sumMost <= available) {
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = sumMost > 0 ? most[i] * available / sumMost : available / double(n);
    } else if (sumLeast >= available) {
        // Not even the longest words fit, so the columns shrink in proportion and words get
        // broken: 600 and 600 with 900 available become 450 each.
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = sumLeast > 0 ? least[i] * available / sumLeast : available / double(n);
    } else {
        // Here sumLeast < available < sumMost, so the divisor is positive and extra lies between 0
        // and 1. With least 100 and 200, most 200 and 600 and 500 available, extra is 0.4 and the
        // widths are 140 and 360.
        const double extra = (available - sumLeast) / (sumMost - sumLeast);
        for (std::size_t i = 0; i < n; ++i)
            widths[i] = least[i] + (most[i] - least[i]) * extra;
    }
    return widths;
}

} // namespace

// The size has to be above 0, because toPdf() takes a block without a size for a space and draws
// no text.
void PdfTableDocument::addLine(const QString &text, double pointSize, bool bold)
{
    Block block;
    block.text = text;
    block.pointSize = pointSize;
    block.bold = bold;
    m_blocks << block;
}

void PdfTableDocument::addLine(const QString &text, double pointSize, bool bold,
                               const QString &rightText, double rightPointSize)
{
    Block block;
    block.text = text;
    block.pointSize = pointSize;
    block.bold = bold;
    block.rightText = rightText;
    block.rightPointSize = rightPointSize;
    m_blocks << block;
}

// Leaves pointSize at 0, which is what marks the block as a space.
void PdfTableDocument::addSpace(double points)
{
    Block block;
    block.space = points;
    m_blocks << block;
}

// Replaces an earlier table, while addLine and addSpace append. Rows may differ in length from the
// headers: missing cells are drawn empty and surplus ones are ignored.
void PdfTableDocument::setTable(const QStringList &headers, const QList<QStringList> &rows)
{
    m_headers = headers;
    m_rows = rows;
}

QByteArray PdfTableDocument::toPdf() const
{
    // The inner scope destroys painter, writer and buffer, in that order, before bytes is checked
    // and returned.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        // Resolution and layout have to be set before painting begins to apply to the first page.
        // With zero margins here the writer's size is the whole page, and the margin is subtracted
        // by hand below.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setTitle(m_title);
        writer.setCreator(QStringLiteral("Norvane"));

        QPainter painter;
        if (!painter.begin(&writer))
            throw AppError(QStringLiteral("PDF generation failed"));

        const double margin = m_marginPoints * kUnit;
        const double left = margin;
        const double top = margin;
        const double right = writer.width() - margin;
        const double bottom = writer.height() - margin;
        // An A4 page on its side is about 842 points wide, so 20-point margins leave about 802
        // points, or 8020 units.
        const double available = right - left;
        double y = top;

        for (const Block &block : m_blocks) {
            if (block.pointSize <= 0) {
                y += block.space * kUnit;
                continue;
            }
            const QFont font = pdfFont(block.pointSize, block.bold);
            painter.setFont(font);
            const Measure measure(font, &writer);
            double h = measure.height(block.text, available);
            if (!block.rightText.isEmpty()) {
                // A line with a second text at its right end, sharing its baseline.
                const QFont rightFont = pdfFont(block.rightPointSize, false);
                const Measure rightMeasure(rightFont, &writer);
                // The right text takes its full width first and the left one wraps into what
                // remains. The cap keeps it from starting left of the margin.
                const double rightWidth = std::min(available, rightMeasure.advance(block.rightText));
                const double rightHeight = rightMeasure.height(block.rightText, rightWidth);
                h = measure.height(block.text, available - rightWidth);
                painter.drawText(QRectF(left, y, available - rightWidth, h), block.text,
                                 wrapping(Qt::AlignLeft | Qt::AlignTop));
                // Text is placed by its top edge, so a smaller right text is moved down by the
                // difference of the ascents to stand on the same baseline. If the right font is
                // the larger one, the difference is negative and no shift is made.
                const double ascentGap = QFontMetricsF(font, &writer).ascent() -
                                         QFontMetricsF(rightFont, &writer).ascent();
                painter.setFont(rightFont);
                painter.drawText(QRectF(right - rightWidth, y + std::max(0.0, ascentGap), rightWidth,
                                        rightHeight),
                                 block.rightText, wrapping(Qt::AlignRight | Qt::AlignTop));
                h = std::max(h, rightHeight);
            } else {
                painter.drawText(QRectF(left, y, available, h), block.text,
                                 wrapping(Qt::AlignLeft | Qt::AlignTop));
            }
            y += h;
        }

        const int columns = int(m_headers.size());
        if (columns > 0) {
            const QFont headerFont = pdfFont(m_headerPoints, true);
            const QFont bodyFont = pdfFont(m_bodyPoints, false);
            const Measure headerMeasure(headerFont, &writer);
            const Measure bodyMeasure(bodyFont, &writer);

            std::vector<double> least(std::size_t(columns), 0.0);
            std::vector<double> most(std::size_t(columns), 0.0);
            // Starting from the heading's own measures keeps a column without any data wide enough
            // for its title.
            for (int c = 0; c < columns; ++c) {
                least[std::size_t(c)] = headerMeasure.longestWord(m_headers.at(c));
                most[std::size_t(c)] = headerMeasure.advance(m_headers.at(c));
            }
            for (const QStringList &row : m_rows) {
                for (int c = 0; c < columns && c < row.size(); ++c) {
                    const QString &text = row.at(c);
                    if (text.isEmpty())
                        continue;
                    most[std::size_t(c)] =
                        std::max(most[std::size_t(c)], bodyMeasure.advance(text));
                    least[std::size_t(c)] =
                        std::max(least[std::size_t(c)], bodyMeasure.longestWord(text));
                }
            }
            for (int c = 0; c < columns; ++c) {
                // The cap comes before the padding: with 8020 units available a word counts for
                // 2005 at most and the column asks for 2105. One very long code therefore wraps
                // and does not squeeze the other columns.
                least[std::size_t(c)] =
                    std::min(least[std::size_t(c)], available / 4) + 2 * kPadding;
                most[std::size_t(c)] += 2 * kPadding;
                // Keeps the rule columnWidths depends on, that the least width is not above the
                // wished one.
                least[std::size_t(c)] = std::min(least[std::size_t(c)], most[std::size_t(c)]);
            }
            const std::vector<double> widths = columnWidths(least, most, available);

            // A right-aligned column overrides the centring of its header, so heading and figures
            // share an edge.
            const auto alignmentOf = [this](int column, bool header) -> Qt::Alignment {
                if (m_rightAligned.contains(column))
                    return Qt::AlignRight | Qt::AlignVCenter;
                return header ? Qt::AlignHCenter | Qt::AlignVCenter
                              : Qt::AlignLeft | Qt::AlignVCenter;
            };
            // The tallest cell sets the height of the row. value(c) gives an empty text where the
            // row is too short.
            const auto rowHeight = [&](const QStringList &cells, const Measure &measure) {
                double h = measure.lineHeight();
                for (int c = 0; c < columns; ++c) {
                    const double inner = widths[std::size_t(c)] - 2 * kPadding;
                    h = std::max(h, measure.height(cells.value(c), inner));
                }
                return h + 2 * kPadding;
            };
            const double pageRoom = bottom - top;
            // Held to half a page so that at least the other half is left for rows on each page
            // that repeats it.
            const double headerHeight = std::min(rowHeight(m_headers, headerMeasure), pageRoom / 2);
            const QPen border(Qt::black, kBorder);
            const QColor headerFill(224, 224, 224);

            // The fill goes down before the border, so it does not cover the cell's own lines.
            const auto drawRow = [&](const QStringList &cells, double at, double height,
                                     bool header) {
                painter.setFont(header ? headerFont : bodyFont);
                double x = left;
                for (int c = 0; c < columns; ++c) {
                    const QRectF cell(x, at, widths[std::size_t(c)], height);
                    if (header)
                        painter.fillRect(cell, headerFill);
                    painter.setPen(border);
                    painter.drawRect(cell);
                    const QRectF inner = cell.adjusted(kPadding, kPadding, -kPadding, -kPadding);
                    painter.save();
                    // Clipping cuts the text of a row that was shortened to fit a page. save() and
                    // restore() around it keep the clip from hiding the cells that follow.
                    painter.setClipRect(inner);
                    QString text = cells.value(c);
                    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
                    painter.drawText(inner, text, wrapping(alignmentOf(c, header)));
                    painter.restore();
                    x += widths[std::size_t(c)];
                }
            };

            // The heading lines may leave too little room, in which case the table begins on a
            // page of its own.
            if (y + headerHeight > bottom) {
                writer.newPage();
                y = top;
            }
            drawRow(m_headers, y, headerHeight, true);
            y += headerHeight;
            // Where the rows of the current page begin; y still being here means the page holds no
            // row yet.
            double bodyTop = y;
            for (const QStringList &row : m_rows) {
                // A row taller than a page is cut to what one page holds.
                const double h = std::min(rowHeight(row, bodyMeasure), pageRoom - headerHeight);
                // A new page helps only if it offers more room: a row already stands on this one,
                // or the table began below the heading lines. Otherwise the header is at the very
                // top, a fresh page would be no larger, and the row is drawn where it is.
                const bool pageHoldsMore = y > bodyTop || bodyTop - headerHeight > top;
                if (y + h > bottom && pageHoldsMore) {
                    writer.newPage();
                    y = top;
                    drawRow(m_headers, y, headerHeight, true);
                    y += headerHeight;
                    bodyTop = y;
                }
                drawRow(row, y, h, false);
                y += h;
            }
        }
        // Completes the document while writer and buffer still exist.
        painter.end();
    }
    if (bytes.isEmpty())
        throw AppError(QStringLiteral("PDF generation failed"));
    return bytes;
}
