/*
 * Paints a checkable push button as a pill whose fill, border and text colour follow the checked
 * state. One style builder and one font builder serve both measuring and painting, so the room a
 * layout reserves fits what is drawn. The fixed size policy keeps layouts from stretching the chip
 * beyond its hint.
 */
#include "features/sales/widgets/sale_filter_chip.h"

#include "core/widgets/pill.h"
#include "features/sales/widgets/sale_detail_look.h"

#include <QPainter>

namespace chip_look = sale_detail_look;

namespace {

constexpr int kChipPadding = 14;
// 28 + 4 makes the chip 32 pixels high, and half of that, 16, is the corner radius of the focus
// outline.
constexpr int kChipHeight = chip_look::cellButtonHeight + 4;

pill::Style chipStyle(bool checked)
{
    pill::Style style;
    style.height = kChipHeight;
    style.padding = kChipPadding;
    style.background = checked ? chip_look::tint(chip_look::link, chip_look::chipFillOpacity) : chip_look::color(chip_look::card);
    style.border = checked ? chip_look::color(chip_look::link) : chip_look::color(chip_look::divider);
    style.foreground = chip_look::color(checked ? chip_look::link : chip_look::muted);
    return style;
}

QFont chipFont(const QFont &base, bool checked)
{
    QFont font = base;
    font.setBold(checked);
    return font;
}

} // namespace

SaleFilterChip::SaleFilterChip(QWidget *parent) : QPushButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SaleFilterChip::sizeHint() const
{
    return pill::sizeFor(chipFont(font(), true), text(), chipStyle(true), this);
}

QSize SaleFilterChip::minimumSizeHint() const
{
    return sizeHint();
}

void SaleFilterChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool checked = isChecked();
    p.setFont(chipFont(font(), checked));
    if (!isEnabled())
        p.setOpacity(chip_look::disabledOpacity);
    // The pill fills the chip in both states: only its look changes on a press.
    pill::Style style = chipStyle(checked);
    style.minWidth = width();
    pill::paint(&p, rect(), text(), style, Qt::AlignHCenter);
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(chip_look::color(chip_look::link), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Moved in by 1.5 pixels on each side so that the one pixel dotted line stays wholly
        // inside the widget instead of being cut at its edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), kChipHeight / 2.0,
                          kChipHeight / 2.0);
    }
}
