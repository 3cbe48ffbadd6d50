#include "features/lead_insights/widgets/insights_charts.h"

#include "features/lead_insights/models/insights_figures.h"
#include "features/lead_insights/widgets/insights_font.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
const QColor kChartDark(0x1E, 0x29, 0x3B);
const QColor kChartGrey(0x94, 0xA3, 0xB8);
const QColor kChartGreen(0x00, 0xB8, 0x53);

QColor chartAlpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}
} // namespace

SourceBarRow::SourceBarRow(const SourceBreakdown &row, qint64 max, const QColor &color,
                           bool selected, QWidget *parent)
    : QWidget(parent), m_row(row), m_color(color), m_selected(selected),
      m_target(insights_figures::barFill(row.count, max))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(62);
    setAccessibleName(row.label);
    // The bar grows from 0 over 550 ms, easing out.
    auto *grow = new QVariantAnimation(this);
    grow->setStartValue(0.0);
    grow->setEndValue(m_target);
    grow->setDuration(550);
    grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_shown = v.toDouble();
        update();
    });
    grow->start(QAbstractAnimation::DeleteWhenStopped);
}

void SourceBarRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect().adjusted(8, 6, -8, -6);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(chartAlpha(m_color, 0.07));
        p.drawRoundedRect(rect(), 10, 10);
    }
    QFont label = font();
    label.setBold(m_selected);
    QFont bold = font();
    bold.setBold(true);
    const QFont small = insights_font::scaled(font(), 0.85);
    const QFontMetrics fm(font());
    const int top = r.top();
    const QString share = QString::number(m_row.share, 'f', 0) + QLatin1Char('%');
    const QRect shareBox(r.right() - 46, top, 46, fm.height());
    p.setFont(small);
    p.setPen(kChartGrey);
    p.drawText(shareBox, Qt::AlignRight | Qt::AlignVCenter, share);
    p.setFont(bold);
    p.setPen(kChartDark);
    const QString count = QString::number(m_row.count);
    const int countW = QFontMetrics(bold).horizontalAdvance(count);
    p.drawText(QRect(shareBox.left() - 8 - countW, top, countW, fm.height()),
               Qt::AlignRight | Qt::AlignVCenter, count);
    p.setFont(label);
    p.setPen(m_selected ? m_color : kChartDark);
    const int labelW = shareBox.left() - 16 - countW - r.left();
    p.drawText(QRect(r.left(), top, labelW, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(m_row.label, Qt::ElideRight, labelW));
    const QRectF track(r.left(), top + fm.height() + 5, r.width(), 8);
    p.setPen(Qt::NoPen);
    p.setBrush(chartAlpha(m_color, 0.10));
    p.drawRoundedRect(track, 4, 4);
    if (m_shown > 0) {
        p.setBrush(m_color);
        p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * m_shown, 8), 4, 4);
    }
    const int bottom = int(track.bottom()) + 5;
    const QFontMetrics sm(small);
    p.setFont(small);
    const QString rate = QString::number(m_row.conversionRate, 'f', 1) + QStringLiteral("% conversion");
    const int rateW = sm.horizontalAdvance(rate);
    p.setPen(m_row.conversionRate > 0 ? kChartGreen : kChartGrey);
    p.drawText(QRect(r.right() - rateW, bottom, rateW, sm.height()), Qt::AlignRight, rate);
    p.setPen(kChartGrey);
    const QString won = QStringLiteral("%1 won  •  %2 lost").arg(m_row.converted).arg(m_row.lost);
    const int wonW = r.width() - rateW - 8;
    p.drawText(QRect(r.left(), bottom, wonW, sm.height()), Qt::AlignLeft,
               sm.elidedText(won, Qt::ElideRight, wonW));
}

void SourceBarRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// ---------------------------------------------------------------------------------------------

StatusDonut::StatusDonut(QList<DonutSector> sectors, QWidget *parent)
    : QWidget(parent), m_sectors(std::move(sectors))
{
    setObjectName(QStringLiteral("insightsStatusDonut"));
    setFixedHeight(170);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

qint64 StatusDonut::sum() const
{
    qint64 s = 0;
    for (const DonutSector &d : m_sectors)
        s += d.count;
    return s;
}

void StatusDonut::paintEvent(QPaintEvent *)
{
    const qint64 total = sum();
    if (total <= 0)
        return;
    const qreal dpr = devicePixelRatioF();
    QImage layer(size() * dpr, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(dpr);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const qreal inner = kHole;
    const QRectF innerBox(c.x() - inner, c.y() - inner, 2 * inner, 2 * inner);
    qreal start = 0;
    QList<qreal> boundaries;
    for (const DonutSector &s : m_sectors) {
        const qreal outer = kHole + (s.emphasised ? kRingChosen : kRing);
        const QRectF outerBox(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
        const qreal sweep = 360.0 * s.count / total;
        QPainterPath section;
        section.arcMoveTo(outerBox, -start);
        section.arcTo(outerBox, -start, -sweep);
        section.arcTo(innerBox, -(start + sweep), sweep);
        section.closeSubpath();
        p.fillPath(section, s.color);
        boundaries << start;
        start += sweep;
    }
    if (m_sectors.size() > 1) {
        // The gaps between sectors, cut out along the radii.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.setPen(QPen(Qt::transparent, 2));
        for (qreal angle : boundaries) {
            QLineF ray(c, c + QPointF(kHole + kRingChosen + 4, 0));
            ray.setAngle(-angle);
            p.drawLine(ray);
        }
    }
    p.end();
    QPainter out(this);
    out.drawImage(QPointF(0, 0), layer);
    out.setRenderHint(QPainter::TextAntialiasing);
    QFont big = insights_font::scaled(font(), 1.6, true);
    const QFont small = insights_font::scaled(font(), 0.8);
    const QFontMetrics bm(big), sm(small);
    const int blockH = bm.height() + 2 * sm.height();
    int y = int(c.y()) - blockH / 2;
    out.setFont(big);
    out.setPen(kChartDark);
    out.drawText(QRect(0, y, width(), bm.height()), Qt::AlignCenter, QString::number(total));
    y += bm.height();
    out.setFont(small);
    out.setPen(kChartGrey);
    out.drawText(QRect(0, y, width(), sm.height()), Qt::AlignCenter, QStringLiteral("in these"));
    out.drawText(QRect(0, y + sm.height(), width(), sm.height()), Qt::AlignCenter,
                 QStringLiteral("statuses"));
}

// ---------------------------------------------------------------------------------------------

LegendRow::LegendRow(const QColor &color, const QString &label, qint64 count, qint64 percent,
                     bool selected, QWidget *parent)
    : QWidget(parent), m_color(color), m_label(label), m_count(count), m_percent(percent),
      m_selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(30);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QString LegendRow::percentText() const
{
    return QString::number(m_percent) + QLatin1Char('%');
}

void LegendRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(chartAlpha(m_color, 0.08));
        p.drawRoundedRect(rect(), 8, 8);
    }
    const QRect r = rect().adjusted(8, 0, -8, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(QRectF(r.left(), r.center().y() - 4.5, 9, 9));
    const QFont small = insights_font::scaled(font(), 0.85);
    QFont bold = font();
    bold.setBold(true);
    const QRect pct(r.right() - 42, r.top(), 42, r.height());
    p.setFont(small);
    p.setPen(kChartGrey);
    p.drawText(pct, Qt::AlignRight | Qt::AlignVCenter, percentText());
    const QString count = QString::number(m_count);
    const int countW = QFontMetrics(bold).horizontalAdvance(count);
    p.setFont(bold);
    p.setPen(kChartDark);
    p.drawText(QRect(pct.left() - 8 - countW, r.top(), countW, r.height()),
               Qt::AlignRight | Qt::AlignVCenter, count);
    QFont label = font();
    label.setBold(m_selected);
    p.setFont(label);
    p.setPen(m_selected ? m_color : kChartDark);
    const int left = r.left() + 17;
    const int w = pct.left() - 16 - countW - left;
    p.drawText(QRect(left, r.top(), w, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(label).elidedText(m_label, Qt::ElideRight, w));
}

void LegendRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
