/*
 * Places KPI tiles by hand in a grid whose column count follows its width, and paints the tiles
 * and the per-day bars directly. In the grid one routine does both measuring and positioning, so
 * the reported height and the real layout cannot drift apart. The bars take their heights from the
 * largest count in the list, and an animation started on show scales them up through a shared
 * growth factor. Hover text and painting divide the width into the same equal slots, one per day.
 */
#include "features/lead_meetings/widgets/meetings_dashboard_figures.h"

#include "core/widgets/bar_shape.h"

#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"

#include <QEasingCurve>
#include <QHelpEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QVariantAnimation>

namespace {
constexpr int kTileGap = 12;
// Matches the height in the tile's own size hint. The tile paints at fixed offsets, the lowest
// ending at 88 px, so a smaller value would cut the caption.
constexpr int kTileHeight = 96;
constexpr int kAxisHeight = 16;
} // namespace

MeetingKpiGrid::MeetingKpiGrid(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("meetingKpiGrid"));
    // Without this flag a parent layout would not ask for heightForWidth.
    QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

int MeetingKpiGrid::columnsFor(int width)
{
    if (width >= 1000)
        return 6;
    if (width >= 560)
        return 3;
    return 2;
}

// The grid becomes the tile's parent. Only the size hints are refreshed here; positions are set in
// resizeEvent.
void MeetingKpiGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    updateGeometry();
}

// Walks the tiles row by row and returns the total height; it moves them only when apply is true.
// At 600 px there are 3 columns of (600 - 24) / 3 = 192 px, so six tiles take two rows and 2 * 96
// + 12 = 204 px. An empty grid has height 0.
int MeetingKpiGrid::place(int width, bool apply) const
{
    const int cols = columnsFor(width);
    // The lower bound matters when the width is smaller than the gaps, where the division would go
    // negative.
    const int tileWidth = qMax(0, (width - (cols - 1) * kTileGap) / cols);
    int rows = 0;
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int r = i / cols, c = i % cols;
        rows = r + 1;
        if (apply)
            m_tiles.at(i)->setGeometry(c * (tileWidth + kTileGap), r * (kTileHeight + kTileGap),
                                       tileWidth, kTileHeight);
    }
    return rows == 0 ? 0 : rows * kTileHeight + (rows - 1) * kTileGap;
}

int MeetingKpiGrid::heightForWidth(int width) const
{
    return place(width, false);
}

QSize MeetingKpiGrid::sizeHint() const
{
    return {600, place(600, false)};
}

QSize MeetingKpiGrid::minimumSizeHint() const
{
    return {200, place(200, false)};
}

// The minimum height keeps all rows visible even under a parent that ignores heightForWidth. It
// depends on the width alone, so the resize it may cause settles at once.
void MeetingKpiGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
    setMinimumHeight(place(width(), false));
}

MeetingKpiTile::MeetingKpiTile(const QString &label, int value, const QString &caption,
                               const QColor &color, const QString &icon, bool active,
                               std::function<void()> tap, QWidget *parent)
    : QWidget(parent), m_label(label), m_value(value), m_caption(caption), m_color(color),
      m_icon(icon), m_active(active), m_tap(std::move(tap))
{
    setCursor(Qt::PointingHandCursor);
    setProperty("active", active);
    setAccessibleName(label);
    setToolTip(caption);
}

void MeetingKpiTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Qt::white;
    QPen border(QColor::fromRgba(lm_look::line), 1);
    if (m_active) {
        fill = m_color;
        fill.setAlphaF(0.07);
        border = QPen(m_color, 1.4);
    }
    p.setPen(border);
    p.setBrush(fill);
    // The inset of 0.7 px is half the 1.4 px active border, which keeps the stroke inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7), 14, 14);
    QColor tint = m_color;
    tint.setAlphaF(0.12);
    const QRect square(12, 12, 34, 34);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(square, 9, 9);
    icons::icon(m_icon, m_color, 18).paint(&p, square.adjusted(8, 8, -8, -8));
    p.setPen(m_color);
    const QFont valueFont = lm_look::display(24, 800);
    p.setFont(valueFont);
    // Starts 4 px right of the icon square, which ends at 46, and leaves 12 px at the right edge.
    p.drawText(QRect(50, 8, width() - 62, 38), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(m_value));
    p.setPen(QColor::fromRgba(lm_look::ink));
    const QFont labelFont = lm_look::ui(13, 700);
    p.setFont(labelFont);
    const QRect labelRect(12, 52, width() - 24, 18);
    p.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(labelFont).elidedText(m_label, Qt::ElideRight, labelRect.width()));
    p.setPen(QColor::fromRgba(lm_look::muted));
    const QFont captionFont = lm_look::ui(11.5, 500);
    p.setFont(captionFont);
    // A long caption is cut with an ellipsis here; the tooltip set in the constructor holds the
    // full text.
    const QRect captionRect(12, 72, width() - 24, 16);
    p.drawText(
        captionRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(captionFont).elidedText(m_caption, Qt::ElideRight, captionRect.width()));
}

// Acts on release inside the tile, so dragging off before letting go cancels the tap. An empty
// callback is allowed and does nothing.
void MeetingKpiTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tap)
        m_tap();
    event->accept();
}

MeetingDayBars::MeetingDayBars(const QList<MeetingDayCount> &days, int height, QWidget *parent)
    : QWidget(parent), m_days(days), m_height(height)
{
    setObjectName(QStringLiteral("meetingDayBars"));
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With no days the widget takes no height at all; otherwise the axis strip is added below the
    // bar area.
    setFixedHeight(m_days.isEmpty() ? 0 : m_height + kAxisHeight);
    m_grow = new QVariantAnimation(this);
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    m_grow->setDuration(600);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_growth = v.toReal();
        update();
    });
}

// A date that does not parse is shown as its raw text. Only a count of 1 drops the plural, so zero
// reads "0 meetings".
QString MeetingDayBars::barTip(const MeetingDayCount &day)
{
    const std::optional<QDate> d = day.day();
    const QString when =
        d ? QLocale(QLocale::English).toString(*d, QStringLiteral("d MMM")) : day.date;
    return when + QStringLiteral(": ") + QString::number(day.count) + QStringLiteral(" meeting") +
           (day.count == 1 ? QString() : QStringLiteral("s"));
}

// Integer division after adding 1 rounds up: 31 entries give 16, 30 give 15.
QStringList MeetingDayBars::axisLabels(int entries)
{
    return {QStringLiteral("1"), QString::number((entries + 1) / 2), QString::number(entries)};
}

// The largest count gets 86 px and the rest scale to it, with a floor of 3 px so empty days stay
// visible. Counts 1, 4, 0 give 21.5, 86 and 3. The 86 is fixed, so the bar area must be at least
// that tall for the top bar to fit.
QList<qreal> MeetingDayBars::barHeights() const
{
    int largest = 0;
    for (const MeetingDayCount &d : m_days)
        largest = qMax(largest, d.count);
    QList<qreal> out;
    for (const MeetingDayCount &d : m_days) {
        // When every count is zero there is nothing to divide by, and all bars fall to the floor
        // height.
        const qreal fraction = largest > 0 ? qreal(d.count) / largest : 0.0;
        out.append(qMax<qreal>(3.0, fraction * 86.0));
    }
    return out;
}

QList<QColor> MeetingDayBars::barColors(const QDate &today) const
{
    QList<QColor> out;
    for (const MeetingDayCount &d : m_days) {
        // Tested before the date, so today without meetings stays grey, not green. An entry
        // without a valid date never equals today.
        if (d.count == 0)
            out.append(QColor(0xE2, 0xE8, 0xF0));
        else if (d.day() == today)
            out.append(QColor::fromRgba(lm_look::green));
        else
            out.append(QColor::fromRgba(lm_look::brandBlue));
    }
    return out;
}

QSize MeetingDayBars::sizeHint() const
{
    return {300, m_days.isEmpty() ? 0 : m_height + kAxisHeight};
}

QSize MeetingDayBars::minimumSizeHint() const
{
    return {60, m_days.isEmpty() ? 0 : m_height + kAxisHeight};
}

void MeetingDayBars::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Growth is still 0 only before the first run, so hiding and showing the widget again does not
    // replay the animation.
    if (m_grow->state() != QAbstractAnimation::Running && m_growth == 0)
        m_grow->start();
}

// Maps an x position to a day index, or -1 outside the bars. With 30 days over 300 px a slot is 10
// px, so x = 150 gives 15, while x = 300 gives 30, which is out of range.
int MeetingDayBars::barAt(int x) const
{
    if (m_days.isEmpty() || width() <= 0)
        return -1;
    const qreal slot = qreal(width()) / m_days.size();
    const int i = int(x / slot);
    return i >= 0 && i < m_days.size() ? i : -1;
}

bool MeetingDayBars::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Only x counts, so the space above a short bar and the axis below it show that day's tip
        // too.
        const int i = barAt(help->pos().x());
        if (i >= 0)
            QToolTip::showText(help->globalPos(), barTip(m_days.at(i)), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void MeetingDayBars::paintEvent(QPaintEvent *)
{
    // Leaves before the slot width is computed, which would divide by zero days.
    if (m_days.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<qreal> heights = barHeights();
    const QList<QColor> colors = barColors(date_utils::todayIst());
    const qreal slot = qreal(width()) / m_days.size();
    for (int i = 0; i < m_days.size(); ++i) {
        const qreal full = heights.at(i);
        // The floor applies during growth as well: an 86 px bar is 43 px at half growth, but 3 px
        // at the very start.
        const qreal h = qMax<qreal>(3.0, full * m_growth);
        // Bars stand on the line at m_height and grow upwards. Taking 1.5 px off each side leaves
        // 3 px between neighbours, and the width never drops below 1 px when many days share a
        // narrow widget.
        const QRectF bar(i * slot + 1.5, m_height - h, qMax<qreal>(1.0, slot - 3.0), h);
        p.fillPath(bar_shape::topRounded(bar, 3), colors.at(i));
    }
    p.setPen(QColor::fromRgba(lm_look::faint));
    p.setFont(lm_look::ui(10.5, 500));
    const QStringList axis = axisLabels(int(m_days.size()));
    // The labels sit at the left edge, centre and right edge of this strip, not under the middle
    // of particular bars.
    const QRect band(0, m_height + 2, width(), kAxisHeight - 2);
    p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, axis.at(0));
    p.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter, axis.at(1));
    p.drawText(band, Qt::AlignRight | Qt::AlignVCenter, axis.at(2));
}
