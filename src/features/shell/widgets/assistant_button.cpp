#include "features/shell/widgets/assistant_button.h"

#include "features/shell/nav_look.h"
#include "features/shell/widgets/assistant_texts.h"

#include <QPainter>

namespace {

namespace assistant_look {
inline constexpr QRgb fill = theme::primary;
inline constexpr QRgb ink = palette::white;
inline constexpr QRgb shadow = palette::black;
inline constexpr int height = 48;
inline constexpr int radius = 16;
inline constexpr int paddingH = 16;
inline constexpr int iconSize = 18;
inline constexpr int iconGap = 8;
inline constexpr qreal labelSize = 14;
} // namespace assistant_look

} // namespace

AssistantButton::AssistantButton(std::function<void()> onOpen, QWidget *parent)
    : QAbstractButton(parent), m_onOpen(std::move(onOpen))
{
    setObjectName(QStringLiteral("assistantButton"));
    setText(assistant_texts::askAi());
    setToolTip(assistant_texts::askAi());
    setAccessibleName(assistant_texts::askAi());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setEnabled(bool(m_onOpen));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_onOpen)
            m_onOpen();
    });
    resize(sizeHint());
}

QMargins AssistantButton::shadowMargins()
{
    return {8, 4, 8, 12};
}

QFont AssistantButton::labelFont() const
{
    return nav_look::font(assistant_look::labelSize, 600);
}

QSize AssistantButton::sizeHint() const
{
    const int label = QFontMetrics(labelFont()).horizontalAdvance(text());
    const QMargins m = shadowMargins();
    return {m.left() + assistant_look::paddingH + assistant_look::iconSize +
                assistant_look::iconGap + label + assistant_look::paddingH + m.right(),
            m.top() + assistant_look::height + m.bottom()};
}

void AssistantButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled())
        p.setOpacity(theme::disabledTextOpacity);
    const QRectF pill = QRectF(rect()).marginsRemoved(QMarginsF(shadowMargins()));
    if (isEnabled())
        nav_look::paintShadow(p, pill, assistant_look::radius,
                              nav_look::withAlpha(assistant_look::shadow, 0.22),
                              QPointF(0, isDown() ? 2 : 4), 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(assistant_look::fill));
    p.drawRoundedRect(pill, assistant_look::radius, assistant_look::radius);

    const QColor ink = QColor::fromRgba(assistant_look::ink);
    const QRectF icon(pill.left() + assistant_look::paddingH,
                      pill.center().y() - assistant_look::iconSize / 2.0, assistant_look::iconSize,
                      assistant_look::iconSize);
    nav_look::paintIcon(p, icon, QStringLiteral("auto_awesome"), assistant_look::iconSize, ink);
    p.setFont(labelFont());
    p.setPen(ink);
    const QRectF label(icon.right() + assistant_look::iconGap, pill.top(),
                       pill.right() - assistant_look::paddingH - icon.right() -
                           assistant_look::iconGap,
                       pill.height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
}
