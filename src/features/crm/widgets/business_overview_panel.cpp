/*
 * Draws the gradient panel that sums up the business: a heading with pills, a set of metrics with
 * dividers between them and, when a share can be computed, a bar that splits sales from due with a
 * legend below. The constructor builds the whole widget tree from its arguments, and nothing here
 * updates it later, so new figures need a new panel. Clicks on pills and metric rows leave through
 * the one Open callback with the target of the item. The two paintEvent methods draw only the
 * background and the bar; the rest is child widgets with style sheets.
 */
#include "features/crm/widgets/business_overview_panel.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/widgets/flow_layout.h"
#include "features/crm/crm_home_look.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace look = crm_home_look;

namespace {

QColor whiteAt(qreal opacity)
{
    return theme::color(look::white, opacity);
}

// The metric rows carry a style sheet, which overrides palettes below them: the colour goes
// into the label's own sheet.
QString textColourSheet(const QColor &color)
{
    // alpha() runs from 0 to 255, the scale this rgba() form uses: opaque white becomes rgba(255,
    // 255, 255, 255).
    return QStringLiteral("color: rgba(%1, %2, %3, %4); background: transparent;")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

QLabel *overviewLabel(const QString &text, const QColor &color, int size, int weight,
                      QWidget *parent)
{
    QLabel *label = theme::plainLabel(text, color, theme::sansFont(size, weight), parent);
    label->setStyleSheet(textColourSheet(color));
    // The label sits on top of a button. Letting mouse events through keeps the whole row
    // clickable, text included.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Shows a glyph of the icon font as text, so its size is a font size and its colour comes from the
// label's sheet, as in overviewLabel().
QLabel *iconLabel(const QString &icon, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(icons::glyph(icon), parent);
    label->setFont(icons::font(size));
    label->setStyleSheet(textColourSheet(color));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A tappable pill: small white text on 18 % white, a chevron at its end.
QPushButton *overviewPill(const crm_home::OverviewPill &pill,
                          const BusinessOverviewPanel::Open &open, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("overviewPill:") + pill.key);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(pill.text);
    button->setFont(theme::sansFont(12, 600));
    // Opacities are fractions and are scaled to 0-255 with the decimals cut off: 0.18 * 255 = 45.9
    // gives 45. The hover fill shares its opacity with the dividers, so changing dividerOpacity
    // changes both.
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,%1);"
                       " border: none; border-radius: 12px; padding: 4px 10px; }"
                       "QPushButton:hover { background: rgba(255,255,255,%2); }")
            .arg(int(look::pillFill * 255))
            .arg(int(look::dividerOpacity * 255)));
    // The chevron is in the visible text only; the accessible name set above stays free of it.
    button->setText(pill.text + QStringLiteral("  ›"));
    // Copied because the lambda outlives the pill reference, which is only good while the panel is
    // being built. With the button as context, the connection ends when the button is deleted.
    const crm_home::Target target = pill.target;
    QObject::connect(button, &QPushButton::clicked, button, [open, target] { open(target); });
    return button;
}

// One metric: an icon tile, then label, value and caption; the whole row opens its screen.
QPushButton *metricRow(const crm_home::OverviewMetric &metric,
                       const BusinessOverviewPanel::Open &open, QWidget *parent)
{
    // A button without text that holds a layout, so the row gets click, hover and keyboard
    // handling from QPushButton.
    auto *row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("overviewMetric:") + metric.key);
    row->setCursor(Qt::PointingHandCursor);
    row->setAccessibleName(metric.label);
    row->setFlat(true);
    row->setStyleSheet(
        QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 14px; }"
                       "QPushButton:hover { background: rgba(255,255,255,30); }"));
    // QPushButton computes its size hint from its own text and icon and ignores a layout placed
    // inside it. Without this minimum the row could shrink and cut off its three lines of text.
    row->setMinimumHeight(74);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(12);
    QLabel *icon = iconLabel(metric.icon, 22, whiteAt(1.0), row);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    // setStyleSheet() replaces the sheet that iconLabel() set, so the text colour has to be
    // repeated before the tile's fill. The fill of 46 out of 255 is about 18 % white.
    icon->setStyleSheet(textColourSheet(whiteAt(1.0)) +
                        QStringLiteral("background: rgba(255,255,255,46); border-radius: 12px;"));
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    QLabel *label = overviewLabel(metric.label, whiteAt(look::captionOpacity), 12, 500, row);
    QLabel *value = overviewLabel(metric.value, whiteAt(1.0), 22, 800, row);
    value->setObjectName(QStringLiteral("metricValue"));
    QLabel *caption = overviewLabel(metric.caption, whiteAt(look::captionOpacity), 12, 500, row);
    caption->setObjectName(QStringLiteral("metricCaption"));
    texts->addWidget(label);
    texts->addWidget(value);
    texts->addWidget(caption);
    // The stretch gives the texts all the width left over by the fixed 40 px icon.
    layout->addLayout(texts, 1);
    const crm_home::Target target = metric.target;
    QObject::connect(row, &QPushButton::clicked, row, [open, target] { open(target); });
    return row;
}

// A line one pixel thick: 56 px high between metrics side by side, or as wide as the panel allows
// between stacked ones.
QFrame *divider(bool vertical, QWidget *parent)
{
    auto *line = new QFrame(parent);
    // The horizontal size fixes the height at 1 but also sets the minimum width to the largest
    // possible value. Lowering that minimum to 1 afterwards lets the line follow the panel, so the
    // order of the two calls matters.
    line->setFixedSize(vertical ? QSize(1, 56) : QSize(QWIDGETSIZE_MAX, 1));
    if (!vertical)
        line->setMinimumWidth(1);
    line->setStyleSheet(
        QStringLiteral("background: rgba(255,255,255,%1);").arg(int(look::dividerOpacity * 255)));
    return line;
}

QWidget *legendItem(const QString &text, const QColor &dot, QWidget *parent)
{
    auto *item = new QWidget(parent);
    auto *layout = new QHBoxLayout(item);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *mark = new QLabel(item);
    mark->setFixedSize(8, 8);
    // A radius of half the 8 px side makes the mark a circle. HexArgb keeps the alpha in the
    // colour name; the plain form would make a translucent dot opaque.
    mark->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 4px;").arg(dot.name(QColor::HexArgb)));
    layout->addWidget(mark);
    layout->addWidget(overviewLabel(text, whiteAt(1.0), 12, 600, item));
    return item;
}

} // namespace

// metrics and pills are read only during construction, while open is copied into each click
// handler. wide is applied once, so a change between the two arrangements also needs a new panel.
BusinessOverviewPanel::BusinessOverviewPanel(const QList<crm_home::OverviewMetric> &metrics,
                                             const QList<crm_home::OverviewPill> &pills,
                                             double sales, double due, bool wide, Open open,
                                             QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("businessOverview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(look::panelPadding, look::panelPadding, look::panelPadding,
                               look::panelPadding);
    // Spacing is zero because the gaps between the blocks differ and are added one by one with
    // addSpacing().
    column->setSpacing(0);

    auto *head = new QWidget(this);
    // A flow layout moves the pills to further lines when the panel is too narrow for heading and
    // pills in one.
    auto *headFlow = new FlowLayout(head, 8, 8);
    headFlow->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QWidget(head);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(6);
    headingRow->addWidget(iconLabel(QStringLiteral("insights"), 18, whiteAt(1.0), heading));
    headingRow->addWidget(
        overviewLabel(QStringLiteral("BUSINESS OVERVIEW"), whiteAt(1.0), 13, 800, heading));
    headFlow->addWidget(heading);
    for (const crm_home::OverviewPill &pill : pills)
        headFlow->addWidget(overviewPill(pill, open, head));
    column->addWidget(head);

    column->addSpacing(14);
    // Both layouts are handled as QBoxLayout, so the loop below serves either direction. The casts
    // are needed because the two branches of ?: have different pointer types.
    QBoxLayout *rows = wide ? static_cast<QBoxLayout *>(new QHBoxLayout)
                            : static_cast<QBoxLayout *>(new QVBoxLayout);
    rows->setSpacing(wide ? 14 : 4);
    for (int i = 0; i < metrics.size(); ++i) {
        // Dividers stand only between metrics: three metrics get two, a single one gets none.
        // Their direction is across the layout's, so wide rows get vertical lines.
        if (i > 0)
            rows->addWidget(divider(wide, this), 0, wide ? Qt::AlignVCenter : Qt::Alignment());
        rows->addWidget(metricRow(metrics[i], open, this), 1);
    }
    column->addLayout(rows);

    // Without a share the bar and its legend are left out together, including the space above
    // them, and the panel ends after the metrics.
    if (const std::optional<int> share = crm_home::salesShare(sales, due)) {
        column->addSpacing(16);
        auto *bar = new SalesDueSplitBar(*share, this);
        bar->setObjectName(QStringLiteral("salesDueSplit"));
        column->addWidget(bar);
        column->addSpacing(9);
        auto *legend = new QWidget(this);
        auto *legendFlow = new FlowLayout(legend, 16, 6);
        legendFlow->setContentsMargins(0, 0, 0, 0);
        // The legend shows the full amounts, while the bar knows only the percentage. The dot
        // colours match the way the bar is painted: opaque white for sales, a fainter white for
        // due.
        legendFlow->addWidget(
            legendItem(QStringLiteral("Sales ") + currency_format::formatInrSymbol(sales),
                       whiteAt(1.0), legend));
        legendFlow->addWidget(
            legendItem(QStringLiteral("Due ") + currency_format::formatInrSymbol(due),
                       whiteAt(look::dueDot), legend));
        column->addWidget(legend);
    }
}

// Runs before the children are painted, and they have transparent or translucent backgrounds, so
// the gradient shows through them.
void BusinessOverviewPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Built from the current rectangle at each paint, so the colours always run from corner to
    // corner after a resize.
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, theme::color(look::indigo));
    gradient.setColorAt(0.55, theme::color(look::sky));
    gradient.setColorAt(1, theme::color(look::violet));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(r, look::panelRadius, look::panelRadius);
}

// share is the sales part in percent. It is used as given, so the caller has to keep it between 0
// and 100.
SalesDueSplitBar::SalesDueSplitBar(int share, QWidget *parent) : QWidget(parent), m_share(share)
{
    setFixedHeight(look::splitBarHeight);
}

QSize SalesDueSplitBar::sizeHint() const
{
    // The width is only a preferred one, and the panel's column stretches the bar; the height
    // matches the fixed height set in the constructor.
    return {200, look::splitBarHeight};
}

void SalesDueSplitBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    QPainterPath clip;
    clip.addRoundedRect(r, look::splitBarRadius, look::splitBarRadius);
    // Both segments are plain rectangles; the clip rounds the outer corners of the bar and leaves
    // a straight edge where they meet.
    painter.setClipPath(clip);
    // Dividing by 100.0 keeps fractions of a pixel. With a width of 200 and a share of 75, sales
    // covers the first 150 px and due the remaining 50. A share of 0 or 100 leaves one segment
    // with no width.
    const qreal split = r.width() * m_share / 100.0;
    painter.fillRect(QRectF(r.left(), r.top(), split, r.height()), whiteAt(1.0));
    painter.fillRect(QRectF(r.left() + split, r.top(), r.width() - split, r.height()),
                     whiteAt(look::dueSegment));
}
