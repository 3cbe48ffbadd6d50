/*
 * Paints a titled card in layers: SectionCard's own paint event draws two shadows, the surface and
 * the border, and the header strip and its icon tile then paint themselves on top. The constructor
 * builds the header and the body once and hands the content to setChild() last, when the body's
 * layout exists. The outer layout's margins link the two halves: they keep the child widgets out
 * of the shadow room, and cardRect() reads them back so that the painted card lies behind those
 * children.
 */
#include "core/widgets/section_card.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/widgets/control_look.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kHeaderFrom = 0.12; // accent opacity at the header's start
constexpr qreal kHeaderTo = 0.02;   // ... and at its end
constexpr qreal kHeaderLine = 0.18; // accent opacity of the header's bottom line
constexpr qreal kTileDarken = 0.18; // the tile's gradient ends this far towards black
// Accent opacity of the tile's whole shadow, before drawShadow() splits it over the rings.
constexpr qreal kTileShadow = 0.35;

// dy moves the shadow down, blur is twice the distance it fades out over, and spread widens the
// box on each side; a negative spread narrows it.
struct Shadow
{
    QColor color;
    qreal dy;
    qreal blur;
    qreal spread;
};

// A soft shadow under a rounded rectangle, drawn as rings of falling opacity.
void drawShadow(QPainter &p, const QRectF &box, qreal radius, const Shadow &s)
{
    // One ring for every two units of blur, and at least one, so that a blur of 0 still draws a
    // single plain shape and the divisions by steps hold.
    const int steps = std::max(1, int(s.blur / 2));
    const QRectF base = box.adjusted(-s.spread, -s.spread + s.dy, s.spread, s.spread + s.dy);
    p.setPen(Qt::NoPen);
    // The rings run from the largest to the smallest and overlap, so the middle gets all of them
    // and the rim only one. With blur 8 there are 4 rings, grown by 4, 3, 2 and 1.
    for (int i = steps; i >= 1; --i) {
        const qreal grow = s.blur / 2 * i / steps;
        QColor c = s.color;
        // An equal share for each ring keeps the stacked middle near the wanted opacity: 0.35 over
        // 4 rings is 0.0875 each, which blends to about 0.31.
        c.setAlphaF(s.color.alphaF() / steps);
        p.setBrush(c);
        p.drawRoundedRect(base.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
}

// The icon tile: a rounded square with a diagonal accent gradient and a soft shadow.
class IconTile : public QWidget
{
public:
    IconTile(const QString &icon, const QColor &accent, QWidget *parent)
        : QWidget(parent), m_icon(icon), m_accent(accent)
    {
        setObjectName(QStringLiteral("sectionCardIcon"));
        const int side = controls::cardIconSize + 2 * controls::cardIconPadding;
        setFixedSize(side + 8, side + 8); // room for the tile's shadow
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        using namespace controls;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal side = cardIconSize + 2 * cardIconPadding;
        // The offset matches the shadow drawn below, which is 3 down and grows by 4: it starts at
        // 4 - 4 = 0 and 1 + 3 - 4 = 0 and ends at side + 8 both ways, so it just fills the fixed
        // size. Change the shadow, this offset and that size together.
        const QRectF tile(4, 1, side, side);
        QColor shadow = m_accent;
        shadow.setAlphaF(kTileShadow);
        drawShadow(p, tile, cardIconRadius, {shadow, 3, 8, 0});
        QLinearGradient g(tile.topLeft(), tile.bottomRight());
        g.setColorAt(0, m_accent);
        g.setColorAt(1, theme::darken(m_accent, kTileDarken));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(tile, cardIconRadius, cardIconRadius);
        const QIcon icon = icons::icon(m_icon, color(theme::onPrimary), cardIconSize);
        icon.paint(&p, QRect(int(tile.x()) + cardIconPadding, int(tile.y()) + cardIconPadding,
                             cardIconSize, cardIconSize));
    }

private:
    QString m_icon;
    QColor m_accent;
};

// The header strip: the accent gradient, clipped to the card's top corners, and its bottom
// line.
class HeaderStrip : public QWidget
{
public:
    HeaderStrip(const QColor &accent, QWidget *parent) : QWidget(parent), m_accent(accent)
    {
        setObjectName(QStringLiteral("sectionCardHeader"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath clip;
        const qreal rad = controls::cardRadius - 1;
        // The clip shape reaches below the strip by one radius, so its lower rounded corners fall
        // outside the widget and only the top ones show.
        clip.addRoundedRect(r.adjusted(0, 0, 0, rad), rad, rad);
        p.setClipPath(clip);
        QLinearGradient g(r.topLeft(), r.topRight());
        QColor from = m_accent;
        from.setAlphaF(kHeaderFrom);
        QColor to = m_accent;
        to.setAlphaF(kHeaderTo);
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(r, g);
        QColor line = m_accent;
        line.setAlphaF(kHeaderLine);
        p.setClipping(false);
        p.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), line);
    }

private:
    QColor m_accent;
};

} // namespace

SectionCard::SectionCard(const QString &icon, const QString &title, const QColor &color,
                         QWidget *child, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    using namespace controls;
    setObjectName(QStringLiteral("sectionCard"));
    auto *outer = new QVBoxLayout(this);
    // Room for the shadows, which fall mostly downwards.
    outer->setContentsMargins(cardShadowMargin / 2, cardShadowMargin / 4, cardShadowMargin / 2,
                              cardShadowMargin);
    outer->setSpacing(0);

    auto *header = new HeaderStrip(color, this);
    auto *row = new QHBoxLayout(header);
    // The tile widget has 4 empty pixels at its left and right, 1 above and 7 below. The margins
    // and the spacing are reduced by these, so that the visible tile keeps the nominal distances.
    row->setContentsMargins(cardHeaderPaddingH - 4, cardHeaderPaddingV - 1, cardHeaderPaddingH,
                            cardHeaderPaddingV - 7); // the tile's shadow room
    row->setSpacing(cardIconGap - 4);
    row->addWidget(new IconTile(icon, color, header), 0, Qt::AlignVCenter);
    m_title = new QLabel(title, header);
    m_title->setObjectName(QStringLiteral("sectionCardTitle"));
    // Plain text shows a title with markup characters as it is written; a label would otherwise
    // detect rich text by itself.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(textFont(cardTitleSize, theme::weightBold, cardTitleLetterSpacing));
    QPalette pal = m_title->palette();
    // The qualifier is needed: the constructor's parameter named color hides the function.
    pal.setColor(QPalette::WindowText, controls::color(theme::textPrimary));
    m_title->setPalette(pal);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    outer->addWidget(header);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("sectionCardBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(cardBodyPadding, cardBodyPadding, cardBodyPadding,
                                     cardBodyPaddingBottom);
    outer->addWidget(m_body, 1);
    setChild(child);
}

QString SectionCard::title() const
{
    return m_title->text();
}

void SectionCard::setChild(QWidget *child)
{
    // Without this check, setting the current child again would schedule the deletion of the
    // widget being kept.
    if (m_child == child)
        return;
    // The old content is deleted only when control is back in the event loop, so a child may be
    // replaced from one of its own signal handlers.
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        m_bodyLayout->addWidget(child);
}

QRectF SectionCard::cardRect() const
{
    const QMargins m = layout()->contentsMargins();
    // The half pixel inset centres the 1 wide border pen on pixel centres, which keeps its
    // straight edges sharp.
    return QRectF(rect().marginsRemoved(m)).adjusted(0.5, 0.5, -0.5, -0.5);
}

void SectionCard::paintEvent(QPaintEvent *)
{
    using namespace controls;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = cardRect();
    QColor accentShadow = m_color;
    accentShadow.setAlphaF(0.05);
    // The spread of -6 and blur of 18 let this shadow show 3 at the sides, and with dy 8 it
    // reaches 8 - 6 + 9 = 11 below the card. The surface is drawn after both shadows, to lie over
    // their inner parts.
    drawShadow(p, card, cardRadius, {accentShadow, 8, 18, -6});
    drawShadow(p, card, cardRadius, {QColor::fromRgbF(0, 0, 0, 0.03), 3, 10, 0});
    p.setPen(QPen(color(cardBorder), 1));
    p.setBrush(color(theme::surface));
    p.drawRoundedRect(card, cardRadius, cardRadius);
}
