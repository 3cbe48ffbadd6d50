/*
 * Draws single and wrapped texts from static texts kept in a cache, and leaves to
 * QPainter::drawText whatever the cached shapes cannot reproduce. Each public drawing method first
 * sorts out texts with control characters; the rest go through shaped(), which finds or builds the
 * entry for font, kind, width, alignment and text. Single lines pass through drawPlainLine(),
 * which decides on eliding, and drawShapedLine(), which computes the position; wrapped texts are
 * placed directly at the top left of their rectangle. The cache is mutable, so even these const
 * methods change it.
 */
#include "core/widgets/shaped_texts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QRect>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <utility>

namespace {

// The ascent and descent of a line of text, by which drawText centres it: its font's, or
// those of the fonts its letters come from (another script's come from another font).
qreal lineHeightOf(const QFont &font, const QString &text)
{
    // For ASCII the font's own metrics are taken without a layout. Other text is laid out, as a
    // fallback font may be taller and raise the line's ascent or descent.
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        const QFontMetricsF metrics(font);
        return metrics.ascent() + metrics.descent();
    }
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.ascent() + line.descent() : 0;
}

// The advance of a line of text as drawText lays it on one line, trailing spaces included:
// drawText centres a line by it, which can be a pixel under the width of its shape.
qreal lineAdvanceOf(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(0x01000000);
    layout.endLayout();
    return line.isValid() ? line.horizontalAdvance() : 0;
}

} // namespace

bool ShapedTexts::isPlainLine(const QString &text)
{
    // A tab (0x09) or line feed (0x0A) is below 0x20 and makes the text not plain. An empty text
    // counts as plain, so callers check for it separately.
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

bool ShapedTexts::drawsKept(int flags, const QString &text)
{
    // Qt::TextSingleLine is the bit of Qt::AlignBaseline, which drawText has no use for.
    constexpr int alignments = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask;
    const int horizontal = flags & Qt::AlignHorizontal_Mask;
    // The vertical bits are listed singly because AlignVertical_Mask also contains the bit of
    // TextSingleLine: with the mask, AlignVCenter | TextSingleLine would not compare equal to
    // AlignVCenter.
    const int vertical = flags & (Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter);
    // Any other flag, such as word wrap, rules the kept shapes out. So do flags without a
    // horizontal alignment: AlignVCenter alone goes to QPainter.
    return (flags & ~(alignments | Qt::TextSingleLine | Qt::TextDontClip)) == 0 &&
           vertical == Qt::AlignVCenter &&
           (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight ||
            horizontal == Qt::AlignHCenter) &&
           isPlainLine(text);
}

void ShapedTexts::drawText(QPainter *p, const QRect &rect, int flags, const QString &text,
                           bool elide) const
{
    // A right-to-left painter puts a line at the other side.
    if (p->layoutDirection() == Qt::LeftToRight && drawsKept(flags, text)) {
        if (!text.isEmpty())
            drawPlainLine(p, rect, Qt::Alignment(flags & Qt::AlignHorizontal_Mask), text, elide,
                          !(flags & Qt::TextDontClip));
        return;
    }
    // This path gets the caller's flags unchanged; the width is held at 0 or more for the cut.
    p->drawText(
        rect, flags,
        elide ? QFontMetrics(p->font()).elidedText(text, Qt::ElideRight, std::max(0, rect.width()))
              : text);
}

// The result refers to an entry of m_shaped. Callers finish with one shape before they ask for the
// next, and should keep to that.
const ShapedTexts::Shaped &ShapedTexts::shaped(const QFont &font, Kind kind, const QString &text,
                                               int width, bool right, bool centred) const
{
    // Everything that affects the shape must be in the key. A whole line has width -1, so
    // rectangles of all widths share its entry; centred is included because only centred entries
    // carry an advance.
    return m_shaped.get(Key{font, kind, width, right, centred, text}, [&] {
        Shaped made;
        const QString drawn = kind == Kind::Elided
                                  ? QFontMetrics(font).elidedText(text, Qt::ElideRight, width)
                                  : text;
        made.text.setTextFormat(Qt::PlainText);
        made.text.setText(drawn);
        // The alignment matters only for wrapped text, which has a width to align in. Single lines
        // are shaped with right false, and drawShapedLine() shifts them instead.
        QTextOption option(right ? Qt::AlignRight : Qt::AlignLeft);
        option.setWrapMode(kind == Kind::Wrapped ? QTextOption::WordWrap : QTextOption::NoWrap);
        made.text.setTextOption(option);
        if (kind == Kind::Wrapped)
            made.text.setTextWidth(width);
        // Laying out here, in the font of the key, lets size() answer for that font and spares the
        // first draw the work.
        made.text.prepare(QTransform(), font);
        // Measured on the text as cut: the ellipsis is usually a non-ASCII character, so an elided
        // ASCII text can take the layout path in lineHeightOf().
        made.height = lineHeightOf(font, drawn);
        if (centred)
            made.advance = lineAdvanceOf(font, drawn);
        return made;
    });
}

void ShapedTexts::drawLine(QPainter *p, const QRect &rect, Qt::Alignment align,
                           const QString &text) const
{
    if (text.isEmpty())
        return;
    if (!isPlainLine(text)) {
        p->drawText(rect, int(align) | Qt::AlignVCenter, text);
        return;
    }
    drawPlainLine(p, rect, align, text, false, true);
}

void ShapedTexts::drawElidedLine(QPainter *p, const QRect &rect, Qt::Alignment align,
                                 const QString &text) const
{
    if (text.isEmpty())
        return;
    if (!isPlainLine(text)) {
        const QString cut =
            QFontMetrics(p->font()).elidedText(text, Qt::ElideRight, std::max(0, rect.width()));
        // TextSingleLine makes drawText treat line breaks as spaces, so the cut text stays on one
        // line.
        p->drawText(rect, int(align) | Qt::AlignVCenter | Qt::TextSingleLine, cut);
        return;
    }
    drawPlainLine(p, rect, align, text, true, true);
}

void ShapedTexts::drawPlainLine(QPainter *p, const QRect &rect, Qt::Alignment align,
                                const QString &text, bool elide, bool clip) const
{
    const QFont &font = p->font();
    const bool centred = align.testFlag(Qt::AlignHCenter);
    const Shaped &whole = shaped(font, Kind::Line, text, -1, false, centred);
    // The whole line's width tells whether it is cut, so that a text that fits is shaped
    // once.
    if (!elide || whole.text.size().width() <= rect.width()) {
        drawShapedLine(p, rect, align, whole, clip);
        return;
    }
    drawShapedLine(p, rect, align, shaped(font, Kind::Elided, text, rect.width(), false, centred),
                   clip);
}

void ShapedTexts::drawShapedLine(QPainter *p, const QRect &rect, Qt::Alignment align,
                                 const Shaped &line, bool clip) const
{
    const QSizeF size = line.text.size();
    qreal x = rect.x();
    if (align.testFlag(Qt::AlignRight))
        x += rect.width() - size.width();
    else if (align.testFlag(Qt::AlignHCenter))
        x += (rect.width() - line.advance) / 2;
    const qreal y = rect.y() + (rect.height() - line.height) / 2;
    // Wider or higher than rect, drawText cuts it there, unless told not to.
    const bool cut = clip && (size.width() > rect.width() || line.height > rect.height());
    // The state is saved only when a clip is needed. Intersecting keeps the caller's own clip in
    // force, and restore() brings it back.
    if (cut) {
        p->save();
        p->setClipRect(rect, Qt::IntersectClip);
    }
    p->drawStaticText(QPointF(x, y), line.text);
    if (cut)
        p->restore();
}

void ShapedTexts::drawWrapped(QPainter *p, const QRect &rect, Qt::Alignment align,
                              const QString &text) const
{
    if (text.isEmpty() || rect.width() <= 0)
        return;
    if (!isPlainLine(text)) {
        p->drawText(rect, int(align) | Qt::AlignTop | Qt::TextWordWrap, text);
        return;
    }
    // The height is not part of the shape: a rectangle of the same width but another height reuses
    // the entry, and only the clip differs.
    const QStaticText &lines =
        shaped(p->font(), Kind::Wrapped, text, rect.width(), align.testFlag(Qt::AlignRight)).text;
    const QSizeF size = lines.size();
    // Wrapping happens only between words, so one long word can still be wider than the rectangle.
    const bool cut = size.height() > rect.height() || size.width() > rect.width();
    if (cut) {
        p->save();
        p->setClipRect(rect, Qt::IntersectClip);
    }
    p->drawStaticText(rect.topLeft(), lines);
    if (cut)
        p->restore();
}
