/*
 * Draws the count chip by hand and styles the filter chip through a style sheet. For CountChip,
 * sizeHint() and paintEvent() share the constants, fonts and countStyle() below, so the space
 * asked for matches what is painted; a change of padding or font has to reach both.
 */
#include "features/shell/widgets/notification_chips.h"

#include "core/widgets/pill.h"
#include "features/shell/notification_look.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadH = 12;
constexpr int kGap = 6;
constexpr int kCountPadH = 7;
constexpr int kHeight = 32;
constexpr qreal kLabelSize = 12.5;
constexpr qreal kCountSize = 11;

QFont labelFont()
{
    return notif_look::font(kLabelSize, theme::weightSemiBold);
}

QFont countFont()
{
    return notif_look::font(kCountSize, theme::weightBold);
}

pill::Style countStyle(const QColor &color, bool selected)
{
    pill::Style style;
    style.background =
        selected ? notif_look::color(notif_look::white, 0.25) : notif_look::withAlpha(color, 0.14);
    style.foreground = selected ? notif_look::color(notif_look::white) : color;
    // 32 - 12 = 20, the height paintEvent() gets by leaving 6 pixels above and below.
    style.height = kHeight - 12;
    style.padding = kCountPadH;
    return style;
}
} // namespace

CountChip::CountChip(const QString &label, int count, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), m_count(count), m_color(color)
{
    setText(label);
    setCheckable(true);
    setAutoExclusive(false);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CountChip::sizeHint() const
{
    // A label 60 wide and a count pill 24 wide give 12 + 60 + kSlack + 6 + 24 + 12 = 114 + kSlack.
    // Measuring with selected as false is enough, since selection changes colours but neither
    // padding nor height, and the chip keeps its size when toggled.
    const int w =
        kPadH + pill::textWidth(labelFont(), text(), this) + pill::kSlack + kGap +
        pill::sizeFor(countFont(), QString::number(m_count), countStyle(m_color, false), this)
            .width() +
        kPadH;
    return {w, kHeight};
}

void CountChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // This local name does not get in the way of pill::Style below: before :: the compiler looks
    // for namespaces and types, not variables.
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(pill, selected ? m_color : notif_look::withAlpha(m_color, 0.10));
    // Hover adds a second thin layer over the tint; a selected chip is already filled and gets
    // none.
    if (underMouse() && !selected)
        p.fillPath(pill, notif_look::withAlpha(m_color, 0.06));

    const QColor textColor = selected ? notif_look::color(notif_look::white) : m_color;
    const QString countText = QString::number(m_count);
    const pill::Style chipStyle = countStyle(m_color, selected);
    const int countWidth = pill::sizeFor(countFont(), countText, chipStyle, this).width();
    // The label gets what the count pill leaves: at the hinted width above that is 60 + kSlack
    // again.
    const QRect labelRect(kPadH, 0, width() - 2 * kPadH - kGap - countWidth, height());
    p.setFont(labelFont());
    p.setPen(textColor);
    pill::drawLabel(&p, this, labelRect, labelFont(), text());

    // pill::paint() is given no font, so the painter must carry the one that sizeFor() measured
    // with.
    p.setFont(countFont());
    pill::paint(&p, QRect(width() - kPadH - countWidth, 6, countWidth, height() - 12), countText,
                chipStyle);
}

FilterChip::FilterChip(const QString &text, const Colors &c, QWidget *parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(notif_look::font(12.5, theme::weightSemiBold));
    setFixedHeight(notif_look::filterChipHeight);
    // Colors::border may be left unset: an invalid colour falls back to the fill, so the border
    // blends in.
    setStyleSheet(notif_look::filterChipSheet(c.selectedFill, c.selectedText, c.fill, c.text,
                                              c.border.isValid() ? c.border : c.fill));
}
