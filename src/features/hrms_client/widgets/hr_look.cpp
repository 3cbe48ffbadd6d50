/*
 * Turns palette colours and sizes into fonts, labels and style sheets, and adds two painted
 * effects: a fading veil and a press ripple. The sheet builders are plain string functions that
 * derive the lighter shades of an accent through at(), so a caller passes one colour and gets
 * matching borders and hover fills. dim() puts a child widget over its target and keeps it in
 * place through an event filter. PressRipple holds only the timing and the press point: the
 * surface has to call start() on a press and paint() from its own paint event.
 */
#include "features/hrms_client/widgets/hr_look.h"

#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/control_look.h"

#include <QEvent>
#include <algorithm>
#include <QPainter>
#include <QPointer>
#include <QLineF>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWidget>
#include <QPushButton>
#include <QLabel>

namespace hr_look {

QColor at(QRgb argb, qreal opacity)
{
    QColor c = QColor::fromRgba(argb);
    // The alpha already in argb is discarded, not multiplied. The clamp is there because QColor
    // accepts an alpha from 0 to 1 only.
    c.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    return c;
}

QFont font(qreal size, int weight, qreal letterSpacing)
{
    return controls::textFont(size, weight, letterSpacing);
}

QLabel *label(const QString &text, qreal size, const QColor &color, int weight, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    // Plain text shows a name such as "<b>x</b>" as typed; by default QLabel guesses and may
    // render it as rich text.
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(size, weight));
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::css(color)));
    return l;
}

QLabel *label(const QString &text, qreal size, QRgb argb, int weight, QWidget *parent)
{
    // fromRgba keeps the alpha byte, which QColor's own QRgb constructor ignores.
    return label(text, size, QColor::fromRgba(argb), weight, parent);
}

QLabel *iconLabel(const QString &icon, int size, const QColor &color, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, color, size).pixmap(size, size));
    l->setFixedSize(size, size);
    // Presses on the glyph go to the widget behind it, so an icon never blocks the tile or row it
    // sits on.
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

QString boxSheet(const QString &selector, const QColor &fill, const QColor &border, qreal width,
                 int radius)
{
    // The four-string arg() fills %1 to %4 in one pass, which leaves %5 for the integer radius.
    // The width goes through QString::number, so 1 gives "1px" and 1.6 gives "1.6px".
    return QStringLiteral("%1 { background: %2; border: %3px solid %4; border-radius: %5px; }")
        .arg(selector, theme::css(fill), QString::number(width), theme::css(border))
        .arg(radius);
}

QString primaryButtonSheet(const QColor &color)
{
    return QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                          " border-radius: 12px; min-height: 46px; padding: 0 20px;"
                          " font-weight: 700; }"
                          "QPushButton:disabled { background: %2; color: %3; }")
        .arg(theme::css(color), theme::css(at(color.rgba(), 0.12)),
             theme::css(at(palette::black, 0.38)));
}

QString secondaryButtonSheet(const QColor &color)
{
    // The 44 px minimum height excludes the border: 44 plus 1 px above and below makes 46, level
    // with the borderless primary button beside it.
    return QStringLiteral("QPushButton { background: transparent; color: %1;"
                          " border: 1px solid %2; border-radius: 12px; min-height: 44px;"
                          " padding: 0 20px; font-weight: 700; }"
                          "QPushButton:hover { background: %3; }"
                          "QPushButton:disabled { background: transparent; color: %4;"
                          " border-color: %5; }")
        .arg(theme::css(color), theme::css(at(color.rgba(), 0.35)),
             theme::css(at(color.rgba(), 0.06)), theme::css(at(palette::black, 0.38)),
             theme::css(at(palette::black, 0.12)));
}

// The parameter color hides the function of that name, hence the qualified hr_look::color(muted)
// below.
QString textButtonSheet(const QColor &color, bool bold)
{
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                          " padding: 6px 12px; font-weight: %2; }"
                          "QPushButton:hover { background: %3; border-radius: 8px; }"
                          "QPushButton:disabled { color: %4; background: transparent; }")
        .arg(theme::css(color), bold ? QStringLiteral("700") : QStringLiteral("500"),
             theme::css(at(color.rgba(), 0.08)), theme::css(hr_look::color(muted)));
}

QString bandButtonSheet(bool bold)
{
    return QStringLiteral("QPushButton, QToolButton { background: transparent; color: %1;"
                          " border: none; padding: 4px 8px; font-weight: %2; }"
                          "QPushButton:hover, QToolButton:hover { background: %3;"
                          " border-radius: 8px; }"
                          "QPushButton:disabled, QToolButton:disabled { color: %4;"
                          " background: transparent; }")
        .arg(theme::css(color(bandText)), bold ? QStringLiteral("700") : QStringLiteral("500"),
             theme::css(at(bandText, 0.12)), theme::css(at(bandText, theme::disabledTextOpacity)));
}

QPushButton *textButton(const QString &text, const QString &objectName, const QColor &color)
{
    // Created without a parent, so the caller owns the button until a layout or a parent takes it.
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(textButtonSheet(color, true));
    return b;
}

QString fieldSheet(const QString &selector)
{
    // The theme's rule for disabled fields is appended after arg() has run, so its text takes no
    // part in the marker replacement.
    return QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: 12px;"
                          " padding: 8px 10px; color: %4; }"
                          "%1:focus { border: 1.6px solid %5; }")
               .arg(selector, theme::css(page), theme::css(line), theme::css(ink),
                    theme::css(brandBlue)) +
           theme::offFieldRule(selector);
}

namespace {

// The veil of dim(): the fill at the opacity it takes away, over the whole widget.
class DimVeil : public QWidget
{
public:
    // The veil is a child of the widget it covers, so it is destroyed with it. It lets mouse
    // events through and takes no focus, which leaves the covered content usable.
    DimVeil(QWidget *widget, QColor fill) : QWidget(widget), m_fill(fill)
    {
        setObjectName(QStringLiteral("hrDimVeil"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        widget->installEventFilter(this);
        setGeometry(widget->rect());
        raise();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A resize would leave part of the widget uncovered, and a child added later would be
        // stacked above the veil. Both are answered by fitting the geometry again and raising the
        // veil.
        if (watched == parent() && (event->type() == QEvent::Resize ||
                                    event->type() == QEvent::ChildAdded ||
                                    event->type() == QEvent::LayoutRequest)) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        // The filter only observes; returning true would keep the widget from handling its own
        // resize and layout events.
        return false;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_fill);
    }

private:
    QColor m_fill;
};

} // namespace

QWidget *dim(QWidget *widget, qreal opacity, const QColor &fill)
{
    if (!widget)
        return nullptr;
    QColor veil = fill;
    // The veil takes away what opacity should not leave: 0.4 gives a fill that is 0.6 opaque, so
    // 40 % of the content shows through. The alpha of fill itself is overwritten. Each call adds
    // another veil, so two at 0.5 leave 25 %.
    veil.setAlphaF(std::clamp(1.0 - opacity, 0.0, 1.0));
    return new DimVeil(widget, veil);
}

// The surface owns the ripple and the ripple owns the animation, so neither raw pointer outlives
// its target in normal teardown.
PressRipple::PressRipple(QWidget *surface)
    : QObject(surface), m_surface(surface), m_anim(new QVariantAnimation(this))
{
    m_anim->setDuration(kDurationMs);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        m_surface->update();
    });
    // The animation has already stopped when this fires, so the repaint finds isRunning() false
    // and clears the last circle.
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        m_progress = 1;
        m_surface->update();
    });
}

void PressRipple::start(const QPointF &at)
{
    m_at = at;
    m_progress = 0;
    // start() does nothing on a running animation, so without stop() a quick second press would
    // not restart the spread from its new point.
    m_anim->stop();
    m_anim->start();
}

bool PressRipple::isRunning() const
{
    return m_anim->state() == QAbstractAnimation::Running;
}

void PressRipple::paint(QPainter &painter, const QPainterPath &shape, const QColor &color) const
{
    if (!isRunning())
        return;
    const QRectF box = shape.boundingRect();
    // Far enough to reach the farthest corner from the press point.
    const qreal reach = std::max({QLineF(m_at, box.topLeft()).length(),
                                  QLineF(m_at, box.topRight()).length(),
                                  QLineF(m_at, box.bottomLeft()).length(),
                                  QLineF(m_at, box.bottomRight()).length()});
    QColor ink = color;
    // Fades from 14 % to nothing, replacing the alpha of color: halfway it is 0.07.
    ink.setAlphaF(0.14 * (1 - m_progress));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps a clip the caller has already set, instead of replacing it.
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // The circle starts at a fifth of the reach so that a press shows at once. With a reach of 100
    // the radius is 20 at first, 60 at progress 0.5 and 100 at the end.
    const qreal r = reach * (0.2 + 0.8 * m_progress);
    painter.drawEllipse(m_at, r, r);
    painter.restore();
}

} // namespace hr_look
