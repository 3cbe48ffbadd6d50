/*
 * Keeps the whole text in m_full and hands QLabel only the part that fits. A change of text, cap,
 * size, font or style ends in refresh(), which measures again and sets the shown text and the
 * tooltip. The size hint is measured from m_full, so a label that is cut still asks its layout for
 * the full width.
 */
#include "core/widgets/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    // One line: breaks from outside would otherwise start a second line.
    QString flat = text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (flat == m_full && !QLabel::text().isEmpty())
        return;
    m_full = flat;
    updateGeometry();
    refresh();
}

void ElidedLabel::setMaxTextWidth(int width)
{
    m_maxWidth = qMax(0, width);
    updateGeometry();
    refresh();
}

bool ElidedLabel::isElided() const
{
    return QLabel::text() != m_full;
}

// What the label needs besides its text: frame, contents margins, the margin on both sides and one
// spare pixel. With none of those set it is 1.
int ElidedLabel::extraWidth() const
{
    return width() - contentsRect().width() + 2 * margin() + 1;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    int w = fm.horizontalAdvance(m_full) + extraWidth();
    if (m_maxWidth > 0)
        w = qMin(w, m_maxWidth);
    const int h = QLabel::sizeHint().height();
    return {w, h};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    refresh();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        refresh();
    }
}

void ElidedLabel::refresh()
{
    int available = contentsRect().width() - 2 * margin();
    // The cap includes the extra width, as in sizeHint(): a cap of 100 with an extra width of 1
    // leaves 99 pixels for the text.
    if (m_maxWidth > 0)
        available = qMin(available, m_maxWidth - extraWidth());
    const QFontMetrics fm(font());
    const QString shown = fm.horizontalAdvance(m_full) <= available
                              ? m_full
                              : fm.elidedText(m_full, Qt::ElideRight, available);
    if (shown != QLabel::text())
        QLabel::setText(shown);
    // A cut text is read whole in its tooltip (unless the owner gave it one of its own).
    if (toolTip().isEmpty() || toolTip() == m_tipShown) {
        // Empty once the text fits, which takes away the tip of an earlier cut.
        m_tipShown = shown == m_full ? QString() : m_full;
        setToolTip(m_tipShown);
    }
}
