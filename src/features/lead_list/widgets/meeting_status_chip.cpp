/*
 * Turns a meeting's bucket into a small pill of icon and label. The constructor looks up the style
 * once through styleOf and builds the child labels from it, and paintEvent reuses its colour for
 * the ground, so a chip keeps the look of the bucket it was made with.
 */
#include "features/lead_list/widgets/meeting_status_chip.h"

#include "core/theme/color_math.h"
#include "features/lead_list/widgets/lead_activity_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace look = lead_activity_look;

MeetingStatusChip::MeetingStatusChip(const QString &bucket, QWidget *parent)
    : QWidget(parent), m_style(styleOf(bucket))
{
    setObjectName(QStringLiteral("meetingStatusChip"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(look::gap, 2, look::gap, 2);
    layout->setSpacing(4);
    layout->addWidget(look::iconLabel(m_style.icon, m_style.color, look::chipIconSize, this));
    auto *text = new QLabel(m_style.label, this);
    text->setTextFormat(Qt::PlainText);
    text->setFont(look::font(look::chipTextSize, theme::weightBold));
    // The text colour is set through the palette of this label alone; the icon gets the same
    // colour from iconLabel.
    QPalette p = text->palette();
    p.setColor(QPalette::WindowText, m_style.color);
    text->setPalette(p);
    layout->addWidget(text);
    // Keeps layouts from stretching the pill beyond its size hint.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The comparison is exact and case-sensitive. An empty or unknown bucket falls through to
// "Upcoming", so a new bucket needs its own branch here.
MeetingStatusChip::Style MeetingStatusChip::styleOf(const QString &bucket)
{
    if (bucket == QLatin1String("in_progress"))
        return {QStringLiteral("In progress"), look::color(look::violet),
                QStringLiteral("play_circle_filled")};
    if (bucket == QLatin1String("missed"))
        return {QStringLiteral("Missed"), look::color(look::amber), QStringLiteral("event_busy")};
    if (bucket == QLatin1String("completed"))
        return {QStringLiteral("Completed"), look::color(look::green), QStringLiteral("task_alt")};
    if (bucket == QLatin1String("cancelled"))
        return {QStringLiteral("Cancelled"), look::color(look::muted), QStringLiteral("cancel")};
    return {QStringLiteral("Upcoming"), look::color(look::blue), QStringLiteral("event_available")};
}

// Paints just the rounded ground; the icon and the text are child widgets and are drawn on top of
// it.
void MeetingStatusChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), look::chipRadius, look::chipRadius);
    p.fillPath(path, theme::withAlpha(m_style.color, look::chipFill));
}
