/*
 * Draws a rounded, clickable frame around a content widget and animates its look. Hover and
 * selection changes go through animateTo, which moves m_highlight and m_raise between 0 and 1;
 * paintEvent turns the first into fill and border colours, and applyShadow turns the second into
 * shadow depth. A press is shown at once, without animation. A left click finished inside the
 * frame, or Enter or Space, runs the callback.
 */
#include "features/payroll/widgets/hover_panel.h"

#include "core/theme/theme_tokens.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr qreal kHoverPanelRadius = 12;
constexpr int kHoverPanelAnimMs = 120;

// Blends alpha along with the colour channels; t 0 gives a and t 1 gives b.
QColor hoverPanelMix(const QColor &a, const QColor &b, qreal t)
{
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t,
                            a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t,
                            a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor hoverPanelAlpha(QRgb rgb, qreal opacity)
{
    QColor c(rgb);
    c.setAlphaF(opacity);
    return c;
}

} // namespace

HoverPanel::HoverPanel(QWidget *content, std::function<void()> onTap, bool selected,
                       QWidget *parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    if (content)
        layout->addWidget(content);

    // The look is filled in before the effect is created from it; the check on m_shadow in
    // applyShadow is there for this first call.
    applyShadow();
    m_shadow = effects::addShadow(this, m_shadowLook);

    const auto makeAnim = [this](qreal *target) {
        auto *anim = new QVariantAnimation(this);
        anim->setDuration(kHoverPanelAnimMs);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        // The animation writes straight into the member behind target, so that member holds the
        // value on screen at any moment and a later run can start from it.
        connect(anim, &QVariantAnimation::valueChanged, this, [this, target](const QVariant &v) {
            *target = v.toReal();
            applyShadow();
            update();
        });
        return anim;
    };
    m_highlightAnim = makeAnim(&m_highlight);
    m_raiseAnim = makeAnim(&m_raise);
    // Set directly, so a panel created in its highlighted state does not fade in.
    m_highlight = isHighlighted() ? 1 : 0;
}

void HoverPanel::applyShadow()
{
    const QColor rest = hoverPanelAlpha(theme::shadow, 0.02);
    const QColor raised = hoverPanelAlpha(theme::shadow, 0.07);
    // At rest the shadow is 1 down with blur 4, fully raised it is 3 down with blur 10, and
    // halfway it is 2 down with blur 7.
    m_shadowLook.color = hoverPanelMix(rest, raised, m_raise);
    m_shadowLook.offset = QPoint(0, qRound(1 + 2 * m_raise));
    m_shadowLook.blur = qRound(4 + 6 * m_raise);
    m_shadowLook.radius = int(kHoverPanelRadius);
    if (m_shadow)
        effects::setShadow(m_shadow, m_shadowLook);
}

void HoverPanel::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    animateTo();
}

void HoverPanel::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    animateTo();
}

void HoverPanel::animateTo()
{
    const auto run = [](QVariantAnimation *anim, qreal from, qreal to) {
        // Stopping comes before the comparison, so an old run cannot carry on past a target
        // already reached. Starting from the current value avoids a jump: leaving at 0.4 fades
        // from 0.4 to 0.
        anim->stop();
        if (from == to)
            return;
        anim->setStartValue(from);
        anim->setEndValue(to);
        anim->start();
    };
    run(m_highlightAnim, m_highlight, isHighlighted() ? 1.0 : 0.0);
    run(m_raiseAnim, m_raise, m_hovering ? 1.0 : 0.0);
    update();
}

void HoverPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal width = borderWidth();
    // The pen is centred on the path, so the box is drawn in by half its width; otherwise the
    // outer half of the border would be clipped.
    const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const QColor white(theme::surface);
    const QColor tinted = hoverPanelMix(white, QColor(theme::primary), 0.05);
    const QColor restBorder = hoverPanelAlpha(palette::grey500, 0.18);
    const QColor litBorder = hoverPanelAlpha(theme::primary, 0.45);
    QPainterPath path;
    path.addRoundedRect(box, kHoverPanelRadius, kHoverPanelRadius);
    p.fillPath(path, hoverPanelMix(white, tinted, m_highlight));
    p.setPen(QPen(hoverPanelMix(restBorder, litBorder, m_highlight), width));
    p.drawPath(path);
    if (m_pressed) {
        p.fillPath(path, hoverPanelAlpha(theme::primary, 0.06));
    }
}

void HoverPanel::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void HoverPanel::leaveEvent(QEvent *event)
{
    setHovering(false);
    // Leaving drops the press, so a later release does not count as a tap.
    m_pressed = false;
    QWidget::leaveEvent(event);
}

void HoverPanel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
    QWidget::mousePressEvent(event);
}

void HoverPanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton
                     && rect().contains(event->position().toPoint());
    // The pressed state is cleared before the callback, which runs last, so this method reads no
    // member after it returns.
    m_pressed = false;
    update();
    if (tap && m_onTap)
        m_onTap();
}

void HoverPanel::keyPressEvent(QKeyEvent *event)
{
    // A handled key stops here. Without a callback these keys go to the base class like the
    // others.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
         || event->key() == Qt::Key_Space)
        && m_onTap) {
        m_onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}
