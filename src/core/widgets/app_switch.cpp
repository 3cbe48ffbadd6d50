#include "core/widgets/app_switch.h"

#include "core/theme/core_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSwitchTrackWidth = 36;
constexpr int kSwitchTrackHeight = 20;
constexpr int kSwitchKnobMargin = 3;
constexpr int kSwitchTextGap = 10;
constexpr QRgb kSwitchOffTrack = 0xFFCBD5E1;
constexpr QRgb kSwitchKnob = 0xFFFFFFFF;

} // namespace

AppSwitch::AppSwitch(QWidget *parent) : AppSwitch(QString(), parent) {}

AppSwitch::AppSwitch(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(text.isEmpty() ? QSizePolicy::Fixed : QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize AppSwitch::sizeHint() const
{
    int width = kSwitchTrackWidth;
    int height = kSwitchTrackHeight;
    if (!text().isEmpty()) {
        const QFontMetrics fm(font());
        width += kSwitchTextGap + fm.horizontalAdvance(text());
        height = qMax(height, fm.height());
    }
    return {width + 2, height + 4};
}

QSize AppSwitch::minimumSizeHint() const
{
    return sizeHint();
}

bool AppSwitch::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void AppSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const bool enabled = isEnabled();
    const QRectF track(width() - kSwitchTrackWidth - 1, (height() - kSwitchTrackHeight) / 2.0,
                       kSwitchTrackWidth, kSwitchTrackHeight);
    QColor trackColor = on ? tokens::color(tokens::brandBlue) : QColor::fromRgba(kSwitchOffTrack);
    if (!enabled)
        trackColor.setAlphaF(0.45);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    p.fillPath(path, trackColor);
    if (hasFocus()) {
        p.setPen(QPen(tokens::color(tokens::brandBlue, 0.35), 2));
        p.drawPath(path);
    }
    const qreal knob = track.height() - 2 * kSwitchKnobMargin;
    const qreal x =
        on ? track.right() - kSwitchKnobMargin - knob : track.left() + kSwitchKnobMargin;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kSwitchKnob));
    p.drawEllipse(QRectF(x, track.top() + kSwitchKnobMargin, knob, knob));
    if (!text().isEmpty()) {
        QColor ink = tokens::color(tokens::textPrimary);
        if (!enabled)
            ink = tokens::color(tokens::textMuted);
        p.setPen(ink);
        p.setFont(font());
        p.drawText(QRectF(0, 0, track.left() - kSwitchTextGap, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}
