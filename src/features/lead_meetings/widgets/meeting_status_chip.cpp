/*
 * Turns a bucket key into a fixed label, colour and icon, and paints them as a pill. The style is
 * picked once, in the constructor, so a chip keeps its bucket for life. Measuring and painting
 * both go through chipStyle with the widget's font, which keeps the hinted size in step with what
 * is drawn.
 */
#include "features/lead_meetings/widgets/meeting_status_chip.h"

#include "core/theme/icons.h"
#include "core/widgets/pill.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"

#include <QPainter>

namespace {

constexpr int kChipIcon = 13;

// The leading space is 13 + 4 = 17 px, room for the icon that paintEvent draws itself.
pill::Style chipStyle(const QColor &color)
{
    pill::Style s;
    QColor tint = color;
    tint.setAlphaF(0.10);
    s.background = tint;
    s.foreground = color;
    s.height = 22;
    s.padding = 8;
    s.leading = kChipIcon + 4;
    return s;
}

} // namespace

// Keys are matched exactly and with case, so "Missed" would fall through to the last return.
MeetingBucketStyle MeetingBucketStyle::of(const QString &bucket)
{
    if (bucket == QLatin1String("in_progress"))
        return {QStringLiteral("In progress"), QColor::fromRgba(lm_look::violet),
                QStringLiteral("play_circle_filled")};
    if (bucket == QLatin1String("missed"))
        return {QStringLiteral("Missed"), QColor::fromRgba(lm_look::amber),
                QStringLiteral("event_busy")};
    if (bucket == QLatin1String("completed"))
        return {QStringLiteral("Completed"), QColor::fromRgba(lm_look::green),
                QStringLiteral("task_alt")};
    if (bucket == QLatin1String("cancelled"))
        return {QStringLiteral("Cancelled"), QColor::fromRgba(lm_look::muted),
                QStringLiteral("cancel")};
    return {QStringLiteral("Upcoming"), QColor::fromRgba(lm_look::sky),
            QStringLiteral("event_available")};
}

MeetingStatusChip::MeetingStatusChip(const QString &bucket, QWidget *parent)
    : QWidget(parent), m_style(MeetingBucketStyle::of(bucket))
{
    setObjectName(QStringLiteral("meetingStatusChip"));
    setFont(lm_look::ui(11.5, 700));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_style.label);
}

QSize MeetingStatusChip::sizeHint() const
{
    return pill::sizeFor(font(), m_style.label, chipStyle(m_style.color), this);
}

void MeetingStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    const QRect drawn = pill::paint(&p, rect(), m_style.label, chipStyle(m_style.color));
    // Centres the icon in the rectangle the pill reports, not in the widget; for a 22 px pill that
    // is (22 - 13) / 2 = 4 px down.
    const int y = drawn.top() + (drawn.height() - kChipIcon) / 2;
    icons::icon(m_style.icon, m_style.color, kChipIcon)
        .paint(&p, QRect(drawn.left() + 7, y, kChipIcon, kChipIcon));
}
