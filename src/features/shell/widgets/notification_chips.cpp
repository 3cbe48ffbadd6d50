#include "features/shell/widgets/notification_chips.h"

#include "features/shell/notification_look.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kPadH = 12;
constexpr int kGap = 6;
constexpr int kCountPadH = 7;
constexpr int kHeight = 32;
constexpr qreal kLabelSize = 12.5;
constexpr qreal kCountSize = 11;
constexpr int kSlack = 2; // rounding of text advances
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
    const QFontMetrics label(notif_look::font(kLabelSize, theme::weightSemiBold));
    const QFontMetrics count(notif_look::font(kCountSize, theme::weightBold));
    const int w = kPadH + label.horizontalAdvance(text()) + kGap +
                  count.horizontalAdvance(QString::number(m_count)) + 2 * kCountPadH + kPadH +
                  kSlack;
    return {w, kHeight};
}

void CountChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath pill;
    pill.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(pill, selected ? m_color : notif_look::withAlpha(m_color, 0.10));
    if (underMouse() && !selected)
        p.fillPath(pill, notif_look::withAlpha(m_color, 0.06));

    const QColor textColor = selected ? notif_look::color(notif_look::white) : m_color;
    const QFont labelFont = notif_look::font(kLabelSize, theme::weightSemiBold);
    const QFont countFont = notif_look::font(kCountSize, theme::weightBold);
    const QString countText = QString::number(m_count);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(countText) + 2 * kCountPadH;
    const QRect labelRect(kPadH, 0, width() - 2 * kPadH - kGap - countWidth, height());
    p.setFont(labelFont);
    p.setPen(textColor);
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(labelFont).elidedText(text(), Qt::ElideRight, labelRect.width()));

    const QRectF countRect(width() - kPadH - countWidth, 6, countWidth, height() - 12);
    QPainterPath inner;
    inner.addRoundedRect(countRect, countRect.height() / 2, countRect.height() / 2);
    p.fillPath(inner, selected ? notif_look::color(notif_look::white, 0.25)
                               : notif_look::withAlpha(m_color, 0.14));
    p.setFont(countFont);
    p.drawText(countRect, Qt::AlignCenter, countText);
}

FilterChip::FilterChip(const QString &text, const Colors &c, QWidget *parent)
    : QPushButton(text, parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFont(notif_look::font(12.5, theme::weightSemiBold));
    setFixedHeight(notif_look::filterChipHeight);
    setStyleSheet(notif_look::filterChipSheet(c.selectedFill, c.selectedText, c.fill, c.text,
                                              c.border.isValid() ? c.border : c.fill));
}
