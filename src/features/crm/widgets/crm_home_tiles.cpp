/*
 * Draws the tiles of a home screen and arranges them in a grid. The pointer handlers update two
 * flags, ask for the scale that follows from them and start an animation; its ticks store the
 * current scale and repaint. The shared paint step applies that scale, adds a shadow while hovered
 * and hands a rectangle to the subclass, which draws its face. The grid owns its tiles, derives
 * the column count from a width and gives its height for that width, so its size hints and
 * placement follow the same arithmetic.
 */
#include "features/crm/widgets/crm_home_tiles.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "features/crm/crm_home_look.h"
#include "features/crm/models/crm_home_access.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace look = crm_home_look;

namespace {

// Fakes a blur by stacking four translucent rounded rectangles: they overlap most near the tile,
// so the colour fades outwards. Each is shifted down by 2, so i = 4 reaches 4 pixels past the
// sides, 2 above and 6 below. The caller must draw the tile afterwards to cover the middle.
void paintSoftShadow(QPainter &painter, const QRectF &rect, qreal radius, qreal strength)
{
    for (int i = 1; i <= 4; ++i) {
        QColor c = theme::color(look::shadow, 0.025 * strength);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawRoundedRect(rect.adjusted(-i, -i + 2, i, i + 2), radius + i, radius + i);
    }
}

} // namespace

HoverScaleTile::HoverScaleTile(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(look::hoverMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    // Each tick moves m_scale, which paintEvent reads; without update() the new scale would not be
    // drawn.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toReal();
        update();
    });
}

qreal HoverScaleTile::targetScale() const
{
    // Pressed is tested first because a pressed tile is normally hovered as well.
    if (m_pressed)
        return look::pressedScale;
    return m_hovered ? look::hoveredScale : 1.0;
}

void HoverScaleTile::animateTo(qreal scale)
{
    // Starts from the scale reached so far, not from a resting value, so a tile left halfway
    // through its growth shrinks back without a jump.
    m_animation->stop();
    m_animation->setStartValue(m_scale);
    m_animation->setEndValue(scale);
    m_animation->start();
}

void HoverScaleTile::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    animateTo(targetScale());
    QAbstractButton::enterEvent(event);
}

void HoverScaleTile::leaveEvent(QEvent *event)
{
    m_hovered = false;
    // Also drops the press, so a tile dragged off while held returns to 1.0 instead of staying
    // shrunk.
    m_pressed = false;
    animateTo(targetScale());
    QAbstractButton::leaveEvent(event);
}

void HoverScaleTile::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    animateTo(targetScale());
    QAbstractButton::mousePressEvent(event);
}

void HoverScaleTile::mouseReleaseEvent(QMouseEvent *event)
{
    // m_hovered is left alone, so a release over the tile heads back to the hovered scale. The
    // base call comes last because it emits clicked(): handlers then find the flag already reset.
    m_pressed = false;
    animateTo(targetScale());
    QAbstractButton::mouseReleaseEvent(event);
}

void HoverScaleTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Room for the hover growth and the shadow.
    const QRectF rect = QRectF(this->rect()).adjusted(4, 3, -4, -5);
    const QPointF centre = rect.center();
    // Moves the centre to the origin, scales, and moves back. Scaling alone would grow the tile
    // from its top left corner.
    painter.translate(centre);
    painter.scale(m_scale, m_scale);
    painter.translate(-centre);
    if (m_hovered)
        paintSoftShadow(painter, rect, look::cardRadius, 1.0);
    paintTile(painter, rect);
}

// ---- Quick action

QuickActionTile::QuickActionTile(const QString &icon, const QString &label, const QColor &from,
                                 const QColor &to, QWidget *parent)
    : HoverScaleTile(parent), m_icon(icon), m_label(label), m_from(from), m_to(to)
{
    // The face is drawn from m_label; the button's own text is set too, though paintEvent never
    // draws it.
    setText(label);
    setToolTip(label);
}

QSize QuickActionTile::sizeHint() const
{
    // A step is one tile plus the gap after it, so the tile itself is a step less the gap.
    return {look::quickActionStep - look::gridGap, look::quickActionHeight};
}

void QuickActionTile::paintTile(QPainter &painter, const QRectF &rect)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, m_from);
    gradient.setColorAt(1, m_to);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(rect, look::cardRadius, look::cardRadius);

    const QColor white = theme::color(look::white);
    painter.setPen(white);
    painter.setFont(icons::font(24));
    const QRectF iconRect(rect.left(), rect.top() + 12, rect.width(), 30);
    painter.drawText(iconRect, Qt::AlignCenter, icons::glyph(m_icon));
    const QFont labelFont = theme::sansFont(12, 600);
    painter.setFont(labelFont);
    // The label band starts 32 above the bottom and is 20 high, which leaves 12 below it, matching
    // the 12 above the icon.
    const QRectF textRect(rect.left() + 6, rect.bottom() - 32, rect.width() - 12, 20);
    const QString shown =
        QFontMetricsF(labelFont).elidedText(m_label, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignCenter, shown);
}

// ---- Mini card

MiniStatCard::MiniStatCard(const QString &icon, const QString &title, const QString &value,
                           const QColor &tone, QWidget *parent)
    : HoverScaleTile(parent), m_icon(icon), m_title(title), m_value(value), m_tone(tone)
{
    setText(title);
    setToolTip(title);
}

QSize MiniStatCard::sizeHint() const
{
    return {look::miniCardStep - look::gridGap, look::miniCardHeight};
}

void MiniStatCard::paintTile(QPainter &painter, const QRectF &rect)
{
    // This shadow is drawn at rest as well; while hovered it adds to the stronger one from
    // paintEvent.
    paintSoftShadow(painter, rect, look::cardRadius, 0.6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::color(look::white));
    painter.drawRoundedRect(rect, look::cardRadius, look::cardRadius);

    const qreal chip = 34;
    const QRectF chipRect(rect.left() + 12, rect.center().y() - chip / 2, chip, chip);
    // Works on a copy, so the icon below can still use the tone at its own opacity.
    QColor tint = m_tone;
    tint.setAlphaF(look::chipTint);
    painter.setBrush(tint);
    painter.drawRoundedRect(chipRect, 10, 10);
    painter.setPen(m_tone);
    painter.setFont(icons::font(18));
    painter.drawText(chipRect, Qt::AlignCenter, icons::glyph(m_icon));

    const qreal textLeft = chipRect.right() + 10;
    // Keeps the last 24 pixels for the chevron. On a rect 200 wide, the chip spans 12 to 46, the
    // text starts at 56 and gets 200 - 24 - 56 = 120.
    const qreal textWidth = rect.right() - 24 - textLeft;
    const QFont valueFont = theme::sansFont(15, 800);
    const QFont titleFont = theme::sansFont(10, 500);
    painter.setPen(theme::color(look::ink));
    painter.setFont(valueFont);
    painter.drawText(QRectF(textLeft, rect.center().y() - 19, textWidth, 20),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(valueFont).elidedText(m_value, Qt::ElideRight, textWidth));
    painter.setPen(theme::color(look::muted));
    painter.setFont(titleFont);
    painter.drawText(QRectF(textLeft, rect.center().y() + 2, textWidth, 16),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, textWidth));
    painter.setFont(icons::font(18));
    painter.drawText(QRectF(rect.right() - 24, rect.top(), 20, rect.height()), Qt::AlignCenter,
                     icons::glyph(QStringLiteral("chevron_right")));
}

// ---- Grid

TileGrid::TileGrid(int step, int tileHeight, QWidget *parent)
    : QWidget(parent), m_step(step), m_tileHeight(tileHeight)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::addTile(QWidget *tile)
{
    // Makes the grid the owner of the tile. Reparenting hides a widget, hence the show() below.
    tile->setParent(this);
    m_tiles.append(tile);
    tile->show();
    place();
    // Another tile can add a row, so the surrounding layout has to ask for the height again.
    updateGeometry();
}

int TileGrid::columns() const
{
    return crm_home::gridColumns(width(), int(m_tiles.size()), m_step, look::gridGap);
}

double TileGrid::tileWidth() const
{
    return crm_home::gridTileWidth(width(), columns(), look::gridGap);
}

int TileGrid::heightForWidth(int width) const
{
    // Without this exit, zero rows would give a height of minus one gap.
    if (m_tiles.isEmpty())
        return 0;
    const int cols = crm_home::gridColumns(width, int(m_tiles.size()), m_step, look::gridGap);
    // Rounds up so that a partly filled row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3
    // rows, with 2 gaps between them.
    const int rows = (int(m_tiles.size()) + cols - 1) / cols;
    return rows * m_tileHeight + (rows - 1) * look::gridGap;
}

QSize TileGrid::sizeHint() const
{
    // Before the grid has a width, asks for one step per tile, and for at least one step when
    // empty.
    const int w = width() > 0 ? width() : m_step * int(std::max<qsizetype>(m_tiles.size(), 1));
    return {w, heightForWidth(w)};
}

QSize TileGrid::minimumSizeHint() const
{
    // The height follows the width given (heightForWidth); before one is given, one row.
    return {m_step - look::gridGap, m_tiles.isEmpty() ? 0 : m_tileHeight};
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

// Fills row by row: with 3 columns, tile 4 lands in row 1, column 1.
void TileGrid::place()
{
    const int cols = columns();
    const double w = tileWidth();
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / cols;
        const int col = i % cols;
        const double x = col * (w + look::gridGap);
        const int y = row * (m_tileHeight + look::gridGap);
        // Rounds both edges and takes the difference, so fractions do not add up across a row.
        // With w = 100.4 and a gap of 10, column 0 covers 0 to 100 and column 1 covers 110 to 211,
        // one pixel wider.
        m_tiles[i]->setGeometry(int(std::round(x)), y, int(std::round(x + w)) - int(std::round(x)),
                                m_tileHeight);
    }
}
