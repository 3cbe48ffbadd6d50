/*
 * Sizes and paints the two pill-shaped buttons of the filter controls. For both, a state setter
 * moves m_mix between 0 and 1 through animateMix(), and paintEvent() blends idle and active
 * colours by that value. The filter chip also caches its measured text, which the size hint and
 * the painting share, and computes its layout at scale 1 before shrinking it as a whole. Size and
 * paint code add up the same paddings, gaps and icon sizes, so a change to one needs the same
 * change in the other.
 */
#include "features/lead_list/widgets/lead_filter_chip.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/lead_list/widgets/lead_filter_look.h"
#include "features/leads/widgets/ledger_look.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <cmath>

namespace {

QColor blend(QRgb from, QRgb to, qreal t)
{
    const QColor a = QColor::fromRgba(from);
    const QColor b = QColor::fromRgba(to);
    return QColor::fromRgbF(
        a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
        a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Runs mix towards end over ms (at once when ms is 0 or the widget is hidden).
void animateMix(QWidget *widget, QVariantAnimation *&anim, qreal &mix, qreal end, int ms)
{
    if (ms <= 0 || !widget->isVisible()) {
        // A running animation is stopped first, since its next tick would overwrite the end value
        // set here.
        if (anim)
            anim->stop();
        mix = end;
        widget->update();
        return;
    }
    if (!anim) {
        anim = new QVariantAnimation(widget);
        anim->setEasingCurve(QEasingCurve::OutCubic);
        // The lambda keeps a reference to mix, so mix must live as long as the widget; both
        // callers pass a member of it. The animation is the widget's child and the widget is the
        // connection's context, so neither outlasts it.
        QObject::connect(anim, &QVariantAnimation::valueChanged, widget,
                         [widget, &mix](const QVariant &v) {
                             mix = v.toReal();
                             widget->update();
                         });
    }
    anim->stop();
    anim->setDuration(ms);
    // Starting from the present mix lets a change reversed midway turn back without a jump:
    // switched off at 0.6, it runs from 0.6 to 0. Both ends are qreal, as the interpolation needs
    // two values of one type.
    anim->setStartValue(mix);
    anim->setEndValue(end);
    anim->start();
}

void drawGlyph(QPainter &p, const QString &icon, int size, const QColor &color, QRectF box)
{
    p.setFont(icons::font(size));
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, icons::glyph(icon));
}

} // namespace

// changeMs keeps its default of 0, so these chips switch colours at once, while dateLook() sets a
// duration.
LeadFilterChip::Look LeadFilterChip::pillLook(const QString &icon, int maxTextWidth)
{
    Look look;
    look.icon = icon;
    look.height = leadfilter::chipHeight;
    look.textSize = leadfilter::chipTextSize;
    look.iconSize = leadfilter::chipIconSize;
    look.arrowSize = leadfilter::chipArrowSize;
    look.idleFill = leadfilter::idleFill;
    look.maxTextWidth = maxTextWidth;
    return look;
}

LeadFilterChip::Look LeadFilterChip::dateLook(bool dense)
{
    Look look;
    look.icon = QStringLiteral("calendar_today");
    look.height = dense ? leadfilter::dateChipDenseHeight : leadfilter::dateChipHeight;
    look.textSize = dense ? leadfilter::dateDenseTextSize : leadfilter::dateTextSize;
    look.iconSize = dense ? leadfilter::dateDenseIconSize : leadfilter::dateIconSize;
    look.arrowSize = dense ? leadfilter::dateDenseArrowSize : leadfilter::dateArrowSize;
    look.idleFill = leadfilter::dateIdleFill;
    look.shadow = !dense;
    look.changeMs = leadfilter::dateChangeMs;
    return look;
}

LeadFilterChip::LeadFilterChip(const Look &look, QWidget *parent)
    : QAbstractButton(parent), m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LeadFilterChip::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    animateMix(this, m_change, m_mix, active ? 1 : 0, m_look.changeMs);
    updateGeometry();
}

// The cache is keyed by text and dpi only, which is enough because the look is set in the
// constructor and has no setter. The first call misses, as the stored dpi starts at 0. The
// returned reference is to the one cached entry, which a later call may refill.
const LeadFilterChip::Measured &LeadFilterChip::measured() const
{
    const QString t = text();
    const int dpi = logicalDpiX();
    if (m_measured.dpi == dpi && m_measured.text == t)
        return m_measured;
    m_measured.text = t;
    m_measured.dpi = dpi;
    m_measured.width = 0;
    m_measured.shown.clear();
    // Empty text leaves width 0, by which naturalSize() and paintEvent() skip both the text and
    // its gap.
    if (t.isEmpty())
        return m_measured;
    const QFont font = ledger::uiFont(m_look.textSize, theme::weightBold);
    // Measured as the pill painter does (advance or ink, on this device), so a text that fits
    // is never cut.
    const int natural = pill::textWidth(font, t, this) + pill::kSlack;
    // With a limit of 100, a natural width of 130 becomes 100 and one of 60 stays 60; limit 0
    // keeps the natural width.
    m_measured.width = m_look.maxTextWidth > 0 ? qMin(natural, m_look.maxTextWidth) : natural;
    pill::Style bare;
    // The width passed below covers the text alone, so the style must not take padding off it.
    bare.padding = 0;
    m_measured.shown = pill::shownText(font, t, bare, m_measured.width + pill::kSlack, this);
    return m_measured;
}

int LeadFilterChip::textWidth() const
{
    return measured().width;
}

QString LeadFilterChip::shownText() const
{
    return measured().shown;
}

QSize LeadFilterChip::naturalSize() const
{
    // The arrow is always counted, and icon and text each bring their own gap. With icon 12, text
    // 40 and arrow 14 the width is 66 plus two paddings and two gaps.
    int w = 2 * leadfilter::chipPaddingH + m_look.arrowSize;
    if (!m_look.icon.isEmpty())
        w += m_look.iconSize + leadfilter::chipGap;
    if (const int tw = textWidth(); tw > 0)
        w += tw + leadfilter::chipGap;
    return {w, m_look.height};
}

void LeadFilterChip::setScale(qreal scale)
{
    // The lower bound matters because paintEvent() divides by the scale: 0 becomes 0.1, and 1.4
    // becomes 1, so a chip is never enlarged.
    scale = qBound(0.1, scale, 1.0);
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

QSize LeadFilterChip::sizeHint() const
{
    const QSize natural = naturalSize();
    if (m_scale >= 1)
        return natural;
    // Rounded up so that the scaled drawing is not cut: a width of 101 at scale 0.5 gives 51, not
    // 50.
    return {int(std::ceil(natural.width() * m_scale)), int(std::ceil(natural.height() * m_scale))};
}

void LeadFilterChip::mousePressEvent(QMouseEvent *event)
{
    // Sent on the press, before the base class handles it; clicked() follows only on release, so a
    // listener should connect to one of the two. The base call is still needed for clicked().
    if (event->button() == Qt::LeftButton)
        emit pressedAt(event->globalPosition().toPoint());
    QAbstractButton::mousePressEvent(event);
}

void LeadFilterChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        // A key has no pointer position, so the chip's lower left corner stands in for it.
        emit pressedAt(mapToGlobal(rect().bottomLeft()));
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void LeadFilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Laid out at scale 1, then drawn at the chip's scale.
    p.scale(m_scale, m_scale);
    // The widget's size is divided back to layout units, then inset by half a unit so the border's
    // 1-wide pen stays inside. A 14 pixel high chip at scale 0.5 gives 28, and a box 27 high with
    // radius 13.5.
    const QRectF box = QRectF(0, 0, width() / m_scale, height() / m_scale).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    if (m_look.shadow) {
        QColor shade = QColor::fromRgba(palette::black);
        shade.setAlphaF(leadfilter::dateShadowOpacity);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        // Painted before the pill so that it lies beneath, shifted down by 1.5.
        p.drawRoundedRect(box.adjusted(0, 1.5, 0, 1.5), radius, radius);
    }
    const QColor fill = blend(m_look.idleFill, leadfilter::activeFill, m_mix);
    const QColor ink = blend(leadfilter::idleInk, leadfilter::activeInk, m_mix);
    const QColor border = blend(leadfilter::idleBorder, leadfilter::activeInk, m_mix);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);

    qreal x = leadfilter::chipPaddingH;
    const qreal h = height() / m_scale;
    if (!m_look.icon.isEmpty()) {
        drawGlyph(p, m_look.icon, m_look.iconSize, ink, QRectF(x, 0, m_look.iconSize, h));
        x += m_look.iconSize + leadfilter::chipGap;
    }
    if (const int tw = textWidth(); tw > 0) {
        p.setFont(ledger::uiFont(m_look.textSize, theme::weightBold));
        p.setPen(ink);
        p.drawText(QRectF(x, 0, tw, h), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip,
                   shownText());
        x += tw + leadfilter::chipGap;
    }
    drawGlyph(p, QStringLiteral("keyboard_arrow_down"), m_look.arrowSize, ink,
              QRectF(x, 0, m_look.arrowSize, h));
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(leadfilter::activeInk), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }
}

LeadChoiceChip::LeadChoiceChip(const QString &text, Style style, QWidget *parent)
    : QAbstractButton(parent), m_style(style)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFont(ledger::uiFont(leadfilter::choiceTextSize, theme::weightMedium));
}

void LeadChoiceChip::setPicked(bool picked)
{
    if (m_picked == picked)
        return;
    m_picked = picked;
    // Only the colours fade. The check mark and its room follow m_picked at once, which is why the
    // layout is told of a new size.
    animateMix(this, m_change, m_mix, picked ? 1 : 0, leadfilter::choiceChangeMs);
    updateGeometry();
}

QSize LeadChoiceChip::sizeHint() const
{
    int w = 2 * leadfilter::choicePaddingH + pill::textWidth(font(), text(), this) + pill::kSlack;
    if (m_style == Style::Check && m_picked)
        w += leadfilter::choiceCheckSize + leadfilter::chipGap;
    return {w, leadfilter::choiceHeight};
}

void LeadChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = box.height() / 2;
    QColor fill, ink, border;
    if (m_style == Style::Filled) {
        fill = blend(leadfilter::choiceFill, leadfilter::choicePickedFill, m_mix);
        ink = blend(leadfilter::choiceInk, leadfilter::choicePickedInk, m_mix);
        // The border takes the fill's colour, so it shows no outline while the box keeps the same
        // geometry in both styles.
        border = fill;
    } else {
        fill = blend(palette::white, leadfilter::checkPickedFill, m_mix);
        ink = blend(leadfilter::choiceInk, leadfilter::activeInk, m_mix);
        border = blend(leadfilter::idleBorder, leadfilter::activeInk, m_mix);
    }
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
    qreal x = leadfilter::choicePaddingH;
    if (m_style == Style::Check && m_picked) {
        drawGlyph(p, QStringLiteral("check"), leadfilter::choiceCheckSize, ink,
                  QRectF(x, 0, leadfilter::choiceCheckSize, height()));
        // The text moves right by just what sizeHint() adds for the check mark.
        x += leadfilter::choiceCheckSize + leadfilter::chipGap;
    }
    p.setFont(font());
    p.setPen(ink);
    p.drawText(QRectF(x, 0, width() - x, height()),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextDontClip, text());
    if (hasFocus()) {
        p.setPen(QPen(QColor::fromRgba(leadfilter::activeInk), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
    }
}
