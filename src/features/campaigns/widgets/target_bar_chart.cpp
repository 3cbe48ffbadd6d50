#include "features/campaigns/widgets/target_bar_chart.h"

#include "features/campaigns/models/campaign_panel_figures.h"
#include "features/campaigns/widgets/campaigns_look.h"

#include <QPainter>
#include <QPainterPath>

namespace look = campaigns_look;

TargetBarChart::TargetBarChart(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(look::barChartHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TargetBarChart::setTargets(QList<LmsTarget> targets)
{
    m_targets = std::move(targets);
    update();
}

QSize TargetBarChart::sizeHint() const
{
    return {look::barWidth * 4 * int(std::max<qsizetype>(1, m_targets.size())),
            look::barChartHeight};
}

void TargetBarChart::paintEvent(QPaintEvent *)
{
    if (m_targets.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal plotHeight = height() - look::barCaptionHeight;
    const qreal slot = qreal(width()) / m_targets.size();
    const QFont captionFont = ledger::uiFont(look::barCaptionSize);
    for (int i = 0; i < m_targets.size(); ++i) {
        const LmsTarget &t = m_targets.at(i);
        const qreal x = slot * i + (slot - look::barWidth) / 2;
        QPainterPath track;
        track.addRoundedRect(QRectF(x, 0, look::barWidth, plotHeight), look::barRadius,
                             look::barRadius);
        p.fillPath(track, look::color(look::barTrack));
        const qreal filled = plotHeight * campaign_figures::barPercent(t) / 100.0;
        if (filled > 0) {
            QPainterPath bar;
            bar.addRoundedRect(QRectF(x, plotHeight - filled, look::barWidth, filled),
                               std::min<qreal>(look::barRadius, filled / 2),
                               std::min<qreal>(look::barRadius, filled / 2));
            p.fillPath(bar, look::color(campaign_figures::metricColor(t.metric)));
        }
        p.setFont(captionFont);
        p.setPen(look::color(look::muted));
        p.drawText(QRectF(slot * i, plotHeight, slot, look::barCaptionHeight),
                   Qt::AlignHCenter | Qt::AlignBottom, campaign_figures::metricCaption(t.metric));
        p.setPen(Qt::NoPen);
    }
}
