#include "core/widgets/pill.h"

#include "core/utils/paged_cache.h"
#include "core/widgets/shaped_texts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace pill {

namespace {

int measuredWidth(const QFont &font, const QString &text, const QPaintDevice *device)
{
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    // The advance and the inked bounds can differ (bold, italic, a glyph's overhang): the wider.
    const qreal advance = metrics.horizontalAdvance(text);
    const qreal inked = metrics.boundingRect(text).width();
    return int(std::ceil(std::max(advance, inked)));
}

// The widths of the texts measured lately for a device, by font, text and the device's
// resolution: a list paints the same few pill texts in every row, and each pill is measured
// for its place and again for its text.
class Widths
{
public:
    int of(const QFont &font, const QString &text, const QPaintDevice &device)
    {
        return m_widths.get(Key{font, text, device.logicalDpiY()},
                            [&] { return measuredWidth(font, text, &device); });
    }

private:
    struct Key
    {
        QFont font;
        QString text;
        int dpi;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.dpi == b.dpi && a.text == b.text && a.font == b.font;
        }
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.font, k.text, k.dpi);
        }
    };
    PagedCache<Key, int> m_widths{256};
};

// A pill's ground: its fill, its outline and its dot, in box.
void paintGround(QPainter *painter, const QRect &box, const Style &style, qreal radius)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->fillPath(shape, style.background);
    if (style.border.alpha() > 0) {
        painter->setPen(QPen(style.border, 1));
        painter->drawPath(shape);
    }
    if (style.dot.alpha() > 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(style.dot);
        painter->drawEllipse(QRectF(box.left() + style.padding,
                                    QRectF(box).center().y() - style.dotSize / 2.0, style.dotSize,
                                    style.dotSize));
    }
}

bool whole(qreal v)
{
    return std::abs(v - std::round(v)) < 1e-6;
}

// The grounds painted lately, each kept as a picture of its size and style: a list paints the
// same few pills in every row, and an antialiased outline is costly to draw.
class Grounds
{
public:
    // Paints the ground as paintGround does, from the kept picture where it lands on whole
    // device pixels unscaled, opaque and over what is there; else paints it afresh.
    void paint(QPainter *painter, const QRect &box, const Style &style, qreal radius)
    {
        if (!painter->isActive() || box.isEmpty()) {
            paintGround(painter, box, style, radius);
            return;
        }
        const qreal ratio = painter->device()->devicePixelRatio();
        const QTransform &at = painter->deviceTransform();
        const QPointF corner = at.map(QPointF(box.topLeft()));
        if (painter->paintEngine()->type() != QPaintEngine::Raster ||
            at.type() > QTransform::TxScale || !qFuzzyCompare(at.m11(), ratio) ||
            !qFuzzyCompare(at.m22(), ratio) || !whole(corner.x()) || !whole(corner.y()) ||
            !whole(box.width() * ratio) || !whole(box.height() * ratio) ||
            painter->opacity() < 1 ||
            painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
            paintGround(painter, box, style, radius);
            return;
        }
        const Key key{box.size(),
                      qRound(radius * 64),
                      qRound(ratio * 64),
                      style.background.rgba64(),
                      style.border.rgba64(),
                      style.dot.rgba64(),
                      style.dot.alpha() > 0 ? style.dotSize : 0,
                      style.dot.alpha() > 0 ? style.padding : 0};
        const QImage &picture = m_grounds.get(key, [&] {
            QImage made(box.size() * ratio, QImage::Format_ARGB32_Premultiplied);
            made.setDevicePixelRatio(ratio);
            made.fill(Qt::transparent);
            QPainter p(&made);
            paintGround(&p, QRect(QPoint(0, 0), box.size()), style, radius);
            return made;
        });
        painter->drawImage(box.topLeft(), picture);
    }

private:
    struct Key
    {
        QSize size;
        int radius; // in 64ths of a pixel
        int ratio;  // the device's pixel ratio, in 64ths
        QRgba64 background, border, dot;
        int dotSize, dotLeft;
        friend bool operator==(const Key &a, const Key &b)
        {
            return a.size == b.size && a.radius == b.radius && a.ratio == b.ratio &&
                   a.background == b.background && a.border == b.border && a.dot == b.dot &&
                   a.dotSize == b.dotSize && a.dotLeft == b.dotLeft;
        }
        friend size_t qHash(const Key &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.size.width(), k.size.height(), k.radius, k.ratio,
                              quint64(k.background), quint64(k.border), quint64(k.dot),
                              k.dotSize, k.dotLeft);
        }
    };
    PagedCache<Key, QImage> m_grounds{64};
};

} // namespace

void drawLabel(QPainter *painter, QWidget *owner, const QRectF &area, const QFont &font,
               const QString &text)
{
    // Cut only past the widest text; then the whole text is the tool tip.
    const bool fits = textWidth(font, text, owner) <= int(area.width()) + kSlack;
    painter->drawText(area.adjusted(0, 0, kSlack, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                      fits ? text
                           : QFontMetricsF(font, owner).elidedText(text, Qt::ElideRight, area.width()));
    const QString tip = fits ? QString() : text;
    if (owner->toolTip() != tip)
        owner->setToolTip(tip);
}

int textWidth(const QFont &font, const QString &text, const QPaintDevice *device)
{
    // Without a device the font's own resolution counts, which the key cannot tell apart.
    if (!device)
        return measuredWidth(font, text, nullptr);
    thread_local Widths widths;
    return widths.of(font, text, *device);
}

QSize sizeFor(const QFont &font, const QString &text, const Style &style,
              const QPaintDevice *device)
{
    const int width = textWidth(font, text, device) + leadFor(style) + style.trailing +
                      2 * style.padding + kSlack;
    return QSize(std::max(width, style.minWidth), style.height);
}

bool fits(const QFont &font, const QString &text, const Style &style, int areaWidth,
          const QPaintDevice *device)
{
    return sizeFor(font, text, style, device).width() <= areaWidth;
}

QString shownText(const QFont &font, const QString &text, const Style &style, int pillWidth,
                  const QPaintDevice *device)
{
    if (pillWidth >= sizeFor(font, text, style, device).width())
        return text;
    const QFontMetricsF metrics = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
    // Eliding measures advances; ink that reaches past them (a Devanagari vowel sign) needs
    // room too, or a text too wide for the pill comes back whole.
    const qreal overhang =
        std::max<qreal>(0, textWidth(font, text, device) - metrics.horizontalAdvance(text));
    const qreal room = pillWidth - 2 * style.padding - leadFor(style) - style.trailing - overhang;
    return metrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, room));
}

QRect paint(QPainter *painter, const QRect &area, const QString &text, const Style &style,
            Qt::Alignment alignment)
{
    if (!painter || text.isEmpty())
        return {};
    const QFont font = painter->font();
    const QPaintDevice *device = painter->device();
    const QSize want = sizeFor(font, text, style, device);
    const int width = std::min(want.width(), area.width());
    const int height = std::min(style.height, area.height());
    int left = area.left();
    if (alignment & Qt::AlignRight)
        left = area.right() - width + 1;
    else if (alignment & Qt::AlignHCenter)
        left = area.left() + (area.width() - width) / 2;
    const QRect box(left, area.top() + (area.height() - height) / 2, width, height);

    painter->save();
    const qreal radius = style.radius < 0 ? height / 2.0 : style.radius;
    thread_local Grounds grounds;
    grounds.paint(painter, box, style, radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(style.foreground);
    const int lead = leadFor(style);
    const QRect inner = box.adjusted(style.padding + lead, 0, -(style.padding + style.trailing), 0);
    // Elided only when squeezed below what the text needs.
    const QString shown = shownText(font, text, style, width, device);
    thread_local ShapedTexts texts;
    texts.drawText(painter, inner.adjusted(-kSlack, 0, kSlack, 0),
                   Qt::AlignCenter | Qt::TextDontClip, shown, false);
    painter->restore();
    return box;
}

} // namespace pill

PillLabel::PillLabel(const QString &text, QWidget *parent) : PillLabel(text, pill::Style{}, parent)
{}

PillLabel::PillLabel(const QString &text, const pill::Style &style, QWidget *parent)
    : QWidget(parent), m_text(text), m_style(style)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refresh();
}

void PillLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    refresh();
}

void PillLabel::setPillStyle(const pill::Style &style)
{
    m_style = style;
    refresh();
}

QSize PillLabel::sizeHint() const
{
    return m_text.isEmpty() ? QSize(0, m_style.height)
                            : pill::sizeFor(font(), m_text, m_style, this);
}

QSize PillLabel::minimumSizeHint() const
{
    return sizeHint();
}

void PillLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    pill::paint(&p, rect(), m_text, m_style, Qt::AlignLeft);
}

void PillLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        refresh();
    QWidget::changeEvent(event);
}

void PillLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setToolTip(width() < sizeHint().width() ? m_text : QString());
}

void PillLabel::refresh()
{
    setAccessibleName(m_text);
    // Cut only when squeezed: then the whole text is the tool tip.
    setToolTip(width() < sizeHint().width() ? m_text : QString());
    updateGeometry();
    update();
}
