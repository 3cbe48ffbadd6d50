/*
 * Wraps plain text to a pixel width with QTextLayout, and the widget draws the resulting lines one
 * under another. One function does the wrapping and cutting. Painting, height for width and the
 * cut test call it again with the current text, font and limit, so nothing is cached and they
 * agree at the same width. Changing the limit or the font also asks the layout for a new height,
 * while a colour change just repaints.
 */
#include "features/meetings_hub/widgets/clamped_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

QStringList clampedLines(const QString &text, const QFont &font, int width, int maxLines, bool *cut)
{
    if (cut)
        *cut = false;
    QStringList out;
    if (text.isEmpty() || width <= 0)
        return out;
    QString flow = text;
    // QTextLayout breaks lines at the Unicode line separator, not at a newline character. Both are
    // one character long, so the spans below index flow correctly.
    flow.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(flow, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QPair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    const auto piece = [&](int start, int length) {
        QString s = flow.mid(start, length);
        // A line's span can include the separator that ended it, which must not reach the drawn
        // text. A blank line becomes an empty string and still takes its row.
        while (s.endsWith(QChar::LineSeparator))
            s.chop(1);
        return s;
    };
    if (maxLines <= 0 || spans.size() <= maxLines) {
        for (const auto &[start, length] : spans)
            out << piece(start, length);
        return out;
    }
    for (int i = 0; i < maxLines - 1; ++i)
        out << piece(spans[i].first, spans[i].second);
    // The rest runs on the last line, cut with an ellipsis.
    QString rest = flow.mid(spans[maxLines - 1].first);
    rest.replace(QChar::LineSeparator, QLatin1Char(' '));
    QString last = QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
    // With a limit of 1, "a\nb" wraps to two lines but runs on as "a b", which may fit whole. The
    // added ellipsis still shows the cut.
    if (!last.endsWith(QChar(0x2026))) {
        // It fitted only because the line break went: cut it anyway.
        last = QFontMetrics(font).elidedText(rest + QStringLiteral(" ") + QChar(0x2026), Qt::ElideRight, width);
    }
    out << last;
    if (cut)
        *cut = true;
    return out;
}

ClampedText::ClampedText(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(maxLines), m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ClampedText::setMaxLines(int lines)
{
    m_maxLines = lines;
    updateGeometry();
    update();
}

QStringList ClampedText::shownLines() const
{
    return clampedLines(m_text, font(), width(), m_maxLines);
}

bool ClampedText::isCut() const
{
    bool cut = false;
    clampedLines(m_text, font(), width(), m_maxLines, &cut);
    return cut;
}

int ClampedText::heightForWidth(int width) const
{
    const int lines = int(clampedLines(m_text, font(), width, m_maxLines).size());
    // Empty text keeps the height of one line, the same as minimumSizeHint.
    return QFontMetrics(font()).lineSpacing() * std::max(1, lines);
}

QSize ClampedText::sizeHint() const
{
    // The preferred width is the text on a single line, at most 480 px; longer text gets its
    // height from wrapping at 480.
    const int w = std::min(QFontMetrics(font()).horizontalAdvance(m_text), 480);
    return {w, heightForWidth(std::max(w, 1))};
}

QSize ClampedText::minimumSizeHint() const
{
    return {0, QFontMetrics(font()).lineSpacing()};
}

void ClampedText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(m_color);
    const QFontMetrics fm(font());
    int y = 0;
    for (const QString &line : shownLines()) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

void ClampedText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
