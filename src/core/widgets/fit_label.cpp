/*
 * Draws one line of text in a font that refit() picks for the current width. Changes of text,
 * size, font or smallest size run refit(), which stores the result in m_fitted for paintEvent. The
 * widget's own font() is left alone: it remains the full size each fit starts from, so the text
 * grows back when there is room.
 */
#include "core/widgets/fit_label.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

FitLabel::FitLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    refit();
}

void FitLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    refit();
}

void FitLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void FitLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void FitLabel::setMinimumPointSize(qreal points)
{
    m_minPoints = points;
    refit();
}

QFont FitLabel::fittedFont() const
{
    return m_fitted;
}

QSize FitLabel::sizeHint() const
{
    // Measured with the full font, not the fitted one; otherwise a shrunk label would ask for less
    // room and stay small. The 2 extra pixels are those refit() takes off again.
    const QFontMetricsF fm(font());
    return {int(std::ceil(fm.horizontalAdvance(m_text))) + 2, int(std::ceil(fm.height()))};
}

QSize FitLabel::minimumSizeHint() const
{
    // Zero width lets a layout squeeze the label, while the height stays that of the full font.
    return {0, sizeHint().height()};
}

void FitLabel::refit()
{
    // Fonts given in pixels shrink in pixels, others in points.
    QFont f = font();
    const bool pixels = f.pixelSize() > 0;
    const qreal base = pixels ? f.pixelSize() : (f.pointSizeF() > 0 ? f.pointSizeF() : 10);
    // The floor is kept in points; at 96 dpi a point is 4/3 pixel, so 7 points become about 9.33
    // pixels.
    const qreal floor = pixels ? m_minPoints * 4.0 / 3 : m_minPoints;
    const qreal step = pixels ? 1 : 0.5;
    const auto apply = [&f, pixels](qreal size) {
        if (pixels)
            f.setPixelSize(std::max(1, int(size)));
        else
            f.setPointSizeF(size);
    };
    const int room = std::max(1, width() - 2);
    qreal size = base;
    apply(size);
    // A 12 point font tries 11.5, 11 and so on, and stops at the floor whether or not the text
    // fits by then. A font already below the floor is not enlarged.
    while (size > floor && QFontMetricsF(f).horizontalAdvance(m_text) > room) {
        size = std::max(floor, size - step);
        apply(size);
    }
    m_fitted = f;
    setToolTip(size < base ? m_text : QString());
    update();
}

void FitLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_fitted);
    p.setPen(m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    p.drawText(rect(), int(m_alignment) | Qt::TextSingleLine, m_text);
}

void FitLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refit();
}

void FitLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refit();
    }
}
