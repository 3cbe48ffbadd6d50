/*
 * Paints the tile in layers and, on a dark bar, runs a limited number of light sweeps over it.
 * startPass starts the animation, whose end uses up one pass and starts the single-shot timer,
 * which calls startPass again while passes remain. Each animation step just asks for a repaint;
 * paintEvent reads the position from the animation itself.
 */
#include "features/shell/widgets/app_bar_logo_tile.h"

#include "features/shell/nav_look.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVariantAnimation>

namespace look = nav_look::app_bar;

AppBarLogoTile::AppBarLogoTile(bool onDark, const QColor &accent, QWidget *parent)
    : QWidget(parent), m_onDark(onDark), m_accent(accent), m_passesLeft(look::sweepPasses)
{
    setObjectName(QStringLiteral("appBarLogo"));
    setFixedSize(look::tileSize, look::tileSize);
    m_logo = QPixmap(QStringLiteral(":/assets/images/logo.png"));
    m_sweep = new QVariantAnimation(this);
    m_sweep->setDuration(look::sweepMs);
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(m_sweep, &QVariantAnimation::finished, this, [this] {
        // With 3 passes the count goes 2, 1, 0, and the timer starts after the first two. The
        // pause is counted from the end of a sweep, not from its start.
        --m_passesLeft;
        update();
        if (m_passesLeft > 0)
            m_interval->start();
    });
    m_interval = new QTimer(this);
    m_interval->setSingleShot(true);
    m_interval->setInterval(look::sweepIntervalMs);
    connect(m_interval, &QTimer::timeout, this, [this] { startPass(); });
    if (m_onDark)
        startPass();
}

void AppBarLogoTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, look::tileRadius, look::tileRadius);
    p.setPen(Qt::NoPen);
    p.setBrush(m_onDark ? theme::color(palette::white, 0.14) : theme::color(theme::primary, 0.08));
    p.drawPath(shape);
    p.save();
    // Keeps the bottom line and the band inside the rounded corners; restore() lifts it before the
    // logo is drawn.
    p.setClipPath(shape);
    p.fillRect(QRectF(box.left(), box.bottom() - 1.5, box.width(), 1.5),
               theme::color(theme::accent));
    if (m_sweep->state() == QAbstractAnimation::Running) {
        const qreal t = m_sweep->currentValue().toReal();
        const qreal bandWidth = box.width() * 0.45;
        // The band enters and leaves unseen: for a box 100 wide it is 45 wide, and its left edge
        // runs from 45 before the box to 45 past its right side.
        const qreal x = box.left() - bandWidth + t * (box.width() + 2 * bandWidth);
        QLinearGradient band(QPointF(x, 0), QPointF(x + bandWidth, 0));
        band.setColorAt(0, theme::color(palette::white, 0));
        band.setColorAt(0.5, theme::color(palette::white, 0.35));
        band.setColorAt(1, theme::color(palette::white, 0));
        p.fillRect(box, band);
    }
    p.restore();
    const QRectF mark((width() - look::logoImage) / 2.0, (height() - look::logoImage) / 2.0,
                      look::logoImage, look::logoImage);
    // A null pixmap means the image could not be loaded; the painted icon then takes its place.
    if (!m_logo.isNull())
        p.drawPixmap(mark.toRect(), m_logo);
    else
        nav_look::paintIcon(p, mark, QStringLiteral("grid_view_rounded"), look::logoIcon, m_accent);
}

void AppBarLogoTile::startPass()
{
    if (m_onDark && m_passesLeft > 0)
        m_sweep->start();
}
