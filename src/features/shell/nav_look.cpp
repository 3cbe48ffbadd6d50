/*
 * Supplies the colours, fonts, style sheets and painting helpers of the navigation widgets.
 * DockTheme turns theme constants into a set of colours that the sheets and NavCard read, always
 * in the light variant here. Sheet rules find their widgets by object name or by the navRole
 * property, so those strings must match what the widgets set. ShadowCaster remembers child widgets
 * and paints their shadows on the parent through paintShadow(), before the children draw
 * themselves on top.
 */
#include "features/shell/nav_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <cmath>

DockTheme DockTheme::light()
{
    DockTheme t;
    t.surface = theme::color(theme::surface);
    t.surfaceMuted = theme::color(theme::surfaceMuted);
    t.border = theme::color(theme::fieldBorder);
    t.text = theme::color(theme::textPrimary);
    t.textMuted = theme::color(theme::textSecondary);
    t.accent = theme::color(theme::primary);
    // The soft accent is the accent colour itself at low opacity, so it tints whatever lies
    // beneath; dark() uses 0.14 in place of 0.08.
    t.accentSoft = theme::color(palette::withOpacity(theme::primary, 0.08));
    return t;
}

DockTheme DockTheme::dark()
{
    DockTheme t;
    t.surface = theme::color(palette::night900);
    t.surfaceMuted = theme::color(palette::night800);
    t.border = theme::color(palette::night700);
    t.text = theme::color(palette::night50);
    t.textMuted = theme::color(palette::night300);
    t.accent = theme::color(palette::skyBlue);
    t.accentSoft = theme::color(palette::withOpacity(palette::skyBlue, 0.14));
    return t;
}

namespace nav_look {

QFont font(qreal size, int weight, qreal letterSpacing)
{
    QFont f(AppTheme::sansFamily());
    // Rounds half up and keeps at least 1, since Qt rejects a pixel size of 0 or less. At a text
    // scale of 1, size 15.5 becomes 16.
    f.setPixelSize(std::max(1, int(std::lround(size * theme::textScale))));
    f.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing * theme::textScale);
    return f;
}

// The gradient runs corner to corner in the coordinates of rect, so it must be painted in that
// same coordinate system.
QLinearGradient brandGradient(const QRectF &rect)
{
    QLinearGradient g(rect.topLeft(), rect.bottomRight());
    g.setColorAt(0, QColor::fromRgba(gradientStart));
    g.setColorAt(1, QColor::fromRgba(gradientEnd));
    return g;
}

// Stacks translucent shapes of growing size. A negative radius asks for an ellipse instead of a
// rounded rectangle. With blur 0 there is one layer with no growth, which gives a hard-edged
// shape.
void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color,
                 const QPointF &offset, qreal blur)
{
    if (color.alpha() == 0)
        return;
    // Layers from blur/2 inside to blur/2 outside the edge; together they fade linearly.
    const int steps = std::max(1, int(std::ceil(blur / 2)));
    QColor layer = color;
    // Each layer gets an equal share of the alpha. Layers are composited, not added, so the middle
    // ends a little below the requested value: 0.3 over six layers of 0.05 gives about 0.26.
    layer.setAlphaF(color.alphaF() / steps);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(layer);
    const QRectF base = rect.translated(offset);
    for (int i = 0; i < steps; ++i) {
        // Samples the middle of each step. Blur 12 has 6 steps and grows by -5, -3, -1, 1, 3 and 5
        // pixels.
        const qreal grow = -blur / 2 + blur * (i + 0.5) / steps;
        const QRectF r = base.adjusted(-grow, -grow, grow, grow);
        // Inner layers of a small widget can shrink away: 8 pixels wide with a growth of -5 leaves
        // -2.
        if (r.width() <= 0 || r.height() <= 0)
            continue;
        if (radius < 0) {
            painter.drawEllipse(r);
        } else {
            // The corner radius grows with the shape so that the curves stay parallel; the inner
            // layers stop at square corners.
            const qreal rr = std::max<qreal>(0, radius + grow);
            painter.drawRoundedRect(r, rr, rr);
        }
    }
    painter.restore();
}

// Draws the glyph centred in rect, or nothing when neither the name nor its base form has one.
// Unlike font(), it does not apply the text scale to size.
void paintIcon(QPainter &painter, const QRectF &rect, const QString &iconName, qreal size,
               const QColor &color)
{
    QString text = icons::glyph(iconName);
    if (text.isEmpty()) {
        // A newer numbered variant ("groups_2") falls back to its base glyph ("groups").
        static const QRegularExpression style(QStringLiteral("_(rounded|outlined|sharp)$"));
        static const QRegularExpression number(QStringLiteral("_\\d+$"));
        QString base = iconName;
        // The style suffix must go first, because the number is matched only at the end:
        // "groups_2_rounded" becomes "groups_2", then "groups".
        base.remove(style);
        base.remove(number);
        text = icons::glyph(base);
    }
    if (text.isEmpty())
        return;
    painter.save();
    painter.setFont(icons::font(std::max(1, int(std::lround(size)))));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

// Expects a widget without a layout, as Qt does not replace an existing one. The widget owns the
// line and the column; callers add their content to the returned column, below the line.
QVBoxLayout *columnUnderHairline(QWidget *widget)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *hairline = new QWidget(widget);
    hairline->setFixedHeight(1);
    // Selects the divider rule of styleSheet(), so the line gets its colour only where that sheet
    // applies.
    hairline->setProperty("navRole", QStringLiteral("divider"));
    hairline->setAttribute(Qt::WA_StyledBackground);
    column->addWidget(hairline);
    return column;
}

// Call this after setWidget(): before it there is no content widget to change, and setWidget()
// turns autoFillBackground back on.
void makeTransparent(QScrollArea *area)
{
    const QList<QWidget *> layers = {area, area->viewport(), area->widget()};
    for (QWidget *w : layers) {
        if (!w)
            continue;
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, Qt::transparent);
        pal.setColor(QPalette::Base, Qt::transparent);
        w->setPalette(pal);
        w->setAutoFillBackground(false);
    }
}

QString styleSheet()
{
    const DockTheme t = DockTheme::light();
    using theme::css;
    // Scales sizes as font() does, so text styled by the sheet matches text set by font.
    const auto px = [](qreal size) {
        return QString::number(std::lround(size * theme::textScale));
    };
    QString s;
    s += QStringLiteral("QLineEdit#paletteSearch, QLineEdit#paletteSearch:focus { border: none;"
                        " border-radius: 0; background: transparent; padding: 0; color: %1;"
                        " font-size: %2px; font-weight: 600; selection-background-color: %3; }\n")
             .arg(css(t.text), px(15.5), css(withAlpha(brandGreen, 0.3)));
    s += QStringLiteral("QListView { background: transparent; border: none; outline: none; }\n");
    s += QStringLiteral("QLabel[navRole=\"title\"] { color: %1; }\n").arg(css(t.text));
    s += QStringLiteral("QLabel[navRole=\"muted\"] { color: %1; }\n").arg(css(t.textMuted));
    s += QStringLiteral("QLabel[navRole=\"faint\"] { color: %1; }\n")
             .arg(css(withAlpha(t.textMuted, 0.8)));
    s += QStringLiteral("QLabel[navRole=\"accent\"] { color: %1; }\n").arg(css(t.accent));
    s += QStringLiteral("QLabel[navRole=\"escChip\"] { color: %1; background: %2;"
                        " border: 1px solid %3; border-radius: 7px; padding: 5px 8px; }\n")
             .arg(css(t.textMuted), css(t.surfaceMuted), css(t.border));
    s += QStringLiteral("QWidget[navRole=\"divider\"] { background: %1; }\n").arg(css(t.border));
    return s;
}

QString impersonationBarSheet()
{
    return QStringLiteral("#impersonationBar { background: %1; } #impersonationBar QLabel, "
                          "#impersonationBar QToolButton { color: %2; border: none; }")
        .arg(theme::css(theme::impersonationBar), theme::css(palette::white));
}

QString app_bar::accountMenuStyleSheet()
{
    using theme::css;
    // Each arg() call fills the lowest markers still open: the two colours take %1 and %2, the
    // radius %3 and the last three colours %4 to %6. The radius needs its own call because the
    // multi-argument form takes strings only.
    return QStringLiteral("QMenu#appBarAccountMenu { background: %1; border: 1px solid %2; "
                          "border-radius: %3px; padding: 6px 0; }"
                          "QMenu#appBarAccountMenu::item { padding: 8px 22px 8px 14px; "
                          "color: %4; }"
                          "QMenu#appBarAccountMenu::item:selected { background: %5; }"
                          "QMenu#appBarAccountMenu::icon { padding-left: 10px; }"
                          "QMenu#appBarAccountMenu::separator { height: 1px; background: "
                          "%6; margin: 4px 0; }")
        .arg(css(theme::surface), css(theme::color(theme::shadow, 30 / 255.0)))
        .arg(menuRadius)
        .arg(css(theme::textPrimary), css(theme::surfaceMuted), css(theme::fieldBorder));
}

} // namespace nav_look

// With autoPaint the parent must not be null. Without it, the parent's own paintEvent has to call
// paint().
ShadowCaster::ShadowCaster(QWidget *parent, bool autoPaint) : QObject(parent), m_parent(parent)
{
    if (autoPaint)
        parent->installEventFilter(this);
}

// Adding the same child twice draws its shadow twice, so call clear() before registering anew.
// Neither method requests a repaint.
void ShadowCaster::add(QWidget *child, qreal radius, const QColor &color, const QPointF &offset,
                       qreal blur)
{
    m_shadows.append(Shadow{child, radius, color, offset, blur});
}

void ShadowCaster::clear()
{
    m_shadows.clear();
}

void ShadowCaster::paint(QPainter &painter) const
{
    for (const Shadow &s : m_shadows) {
        // An invalid colour needs its own test, since QColor() reports alpha 255 and would pass
        // the check in paintShadow().
        if (!s.child || !s.child->isVisible() || !s.color.isValid())
            continue;
        // geometry() is relative to the child's parent, so the children must be direct children of
        // the painted widget. It is read at each paint and so follows layout changes.
        nav_look::paintShadow(painter, QRectF(s.child->geometry()), s.radius, s.color, s.offset,
                              s.blur);
    }
}

bool ShadowCaster::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Paint) {
        // The filter runs before the parent's paintEvent. This painter ends with the block, so the
        // parent can open its own; the event is then passed on, and whatever the parent paints
        // covers the shadows.
        QPainter painter(m_parent);
        paint(painter);
    }
    return QObject::eventFilter(watched, event);
}

NavCard::NavCard(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius) {}

void NavCard::paintEvent(QPaintEvent *)
{
    const DockTheme t = DockTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.border, 1));
    p.setBrush(t.surface);
    // The half-pixel inset centres the 1-pixel pen on the outermost pixels; without it, half of
    // the border would be clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
