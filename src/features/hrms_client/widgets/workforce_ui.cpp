/*
 * Lays out and paints the widgets the workforce screens share: the page scaffold, stat pills,
 * cards, a card grid built on demand, tabs and a loading skeleton. WorkforceScaffold stacks bar,
 * stat strip, body and bottom bar in one column and refits its subtitle and floating button on
 * show and on resizes. WfSurface describes fill, border and shadow and paints itself; WfCard
 * derives one from its state at each paint and draws it through a shared pixmap cache, while the
 * skeleton paints it directly. WfCardGrid asks its builder for cards line by line as showing,
 * scrolling or resizing brings them near. Hover, tab change and pulse run on animations whose
 * value signals repaint or restyle the widget.
 */
#include "features/hrms_client/widgets/workforce_ui.h"
#include "core/widgets/control_look.h"

#include "core/navigator.h"
#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/page_back.h"
#include "core/widgets/snack_bar.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/hrms_header_gradient.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRegion>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

using namespace hr_look;

constexpr int kLongPressMs = 500;
// In logical pixels. The cached card picture is taller by this much and the ripple's start is
// shifted by it, so the three uses must stay in step.
constexpr int kHoverLift = 2;
constexpr qreal kRestBorder = 1;
constexpr qreal kTickedBorder = 1.5;

// A soft shadow drawn as a few widening, fading rounded rectangles.
void paintShadow(QPainter &p, const QRectF &rect, int radius, const QColor &color, int offsetY,
                 int blur)
{
    // No colour, full transparency or no blur means no shadow at all.
    if (!color.isValid() || color.alpha() == 0 || blur <= 0)
        return;
    const int steps = 6;
    for (int i = steps; i >= 1; --i) {
        // The widest layer is painted first and the layers overlap, so the shadow darkens towards
        // the rectangle. With blur 20, step 6 grows by 10 at 1/12 of the colour's alpha and step 1
        // by about 1.7 at half of it.
        const qreal grow = blur * qreal(i) / steps / 2;
        QColor c = color;
        c.setAlphaF(color.alphaF() * (1.0 - qreal(i - 1) / steps) / 2);
        QPainterPath path;
        // The radius grows with the rectangle, which keeps the layers' corners concentric; offsetY
        // shifts the whole layer down.
        path.addRoundedRect(rect.adjusted(-grow, -grow + offsetY, grow, grow + offsetY),
                            radius + grow, radius + grow);
        p.fillPath(path, c);
    }
}

} // namespace

// ---- Stat pill

namespace {
constexpr int kStatGap = 7; // between the value and the caption
}

// The caption is the label's own text, which PillLabel draws; the value is kept apart and painted
// on top in its own font and colour, white unless the stat brings one.
WfStatPill::WfStatPill(const WfStat &stat, QWidget *parent)
    : PillLabel(stat.label.toUpper(), parent), m_value(stat.value),
      m_valueColor(stat.color.value_or(color(white))), m_valueFont(hr_look::font(15, theme::weightBold + 100))
{
    setObjectName(QStringLiteral("wfStatPill"));
    setFont(hr_look::font(10, theme::weightBold));
    pill::Style style;
    style.background = at(white, 0.14);
    style.border = at(white, 0.18);
    style.foreground = at(white, 0.8);
    style.height = 32;
    style.padding = 12;
    style.radius = 12;
    // Reserves room for the value before the caption. It is measured with the value's font, not
    // the label's, since the value is the larger of the two.
    style.leading = pill::textWidth(m_valueFont, m_value, this) + pill::kSlack + kStatGap;
    setPillStyle(style);
    // The label's text holds the caption only, so the value is added for screen readers: "12
    // PENDING".
    setAccessibleName(m_value + QLatin1Char(' ') + text());
}

void WfStatPill::paintEvent(QPaintEvent *event)
{
    // The base paints first, since its background would otherwise cover the value.
    PillLabel::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(m_valueFont);
    p.setPen(m_valueColor);
    // The value sits in the pill's leading room, on the caption's baseline.
    const QFontMetrics captionMetrics(font(), this);
    // With a height of 32 and caption metrics of height 12 and ascent 10, the baseline is (32 -
    // 12) / 2 + 10 = 20. Centring the value by its own taller metrics would put the two texts on
    // different lines.
    const int captionBaseline = (height() - captionMetrics.height()) / 2 + captionMetrics.ascent();
    p.drawText(QPoint(pillStyle().padding, captionBaseline), m_value);
}

// ---- Surfaces

void WfSurface::paint(QPainter &p, const QRectF &rect, const QRectF &bounds) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (shadow.isValid() && shadow.alpha() > 0 && shadowBlur > 0) {
        // A second save keeps the clip to the shadow; without it the fill and border below would
        // lose their corners too.
        p.save();
        // bounds is the area the caller can draw in; without a valid one the shadow is not clipped
        // here.
        if (bounds.isValid()) {
            // The corner squares with no room beside them on either side are left out; with
            // room on one side the shadow there carries on round the corner.
            const qreal reach = shadowBlur + std::abs(shadowOffsetY) + 1;
            // Wide enough for the farthest shadow layer: blur 20 and offset 10 reach 20 below the
            // rectangle, and this allows 31.
            QRegion room(rect.adjusted(-reach, -reach, reach, reach).toAlignedRect());
            const qreal r = radius + 1;
            const bool left = rect.left() - bounds.left() >= 1;
            const bool right = bounds.right() - rect.right() >= 1;
            const bool top = rect.top() - bounds.top() >= 1;
            const bool bottom = bounds.bottom() - rect.bottom() >= 1;
            const auto cut = [&](bool hasRoom, QPointF at) {
                if (!hasRoom)
                    room -= QRectF(at, QSizeF(r, r)).toAlignedRect();
            };
            // A corner goes only when both sides meeting there lack a full unit of room. With no
            // margin left and top but 4 below, the top left corner is cut and the bottom left one
            // stays.
            cut(left || top, rect.topLeft());
            cut(right || top, QPointF(rect.right() - r, rect.top()));
            cut(left || bottom, QPointF(rect.left(), rect.bottom() - r));
            cut(right || bottom, QPointF(rect.right() - r, rect.bottom() - r));
            // A clip the caller has set is narrowed, not replaced, so a partial repaint stays
            // within its region.
            p.setClipRegion(room, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        }
        paintShadow(p, rect, radius, shadow, shadowOffsetY, shadowBlur);
        p.restore();
    }
    // A pen is centred on its path, so the path moves in by half the border: with a width of 1 it
    // is inset by 0.5 and the stroke ends at the rectangle's edge.
    const qreal inset = borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    p.fillPath(path, fill);
    if (borderWidth > 0 && border.isValid())
        p.strokePath(path, QPen(border, borderWidth));
    p.restore();
}

// Returned by value, so callers adjust their own copy: WfCard::surface changes it for hover and
// tick, the skeleton removes its shadow.
WfSurface Wf::card(int radius)
{
    WfSurface s;
    s.fill = color(white);
    s.border = color(line);
    s.borderWidth = 1;
    s.radius = radius;
    s.shadow = QColor::fromRgba(cardShadow);
    s.shadowOffsetY = cardShadowOffsetY;
    s.shadowBlur = cardShadowBlur;
    return s;
}

// The same text gives the same tint in each run, which Qt's seeded qHash would not promise. For
// "ab" the hash is 97, then 97 * 31 + 98 = 3105, and 3105 % 8 = 1 picks tints[1]. The mask keeps
// 31 bits at each step, and tints must hold at least eight entries.
QColor Wf::tint(const QString &text)
{
    if (text.isEmpty())
        return color(tints[0]);
    quint32 h = 0;
    for (const QChar c : text)
        h = (h * 31 + c.unicode()) & 0x7FFFFFFFu;
    return color(tints[h % 8]);
}

QString WfTab::text() const
{
    // Tests whether a count is set, not its value: a count of 0 still shows as "Open (0)".
    return count ? QStringLiteral("%1 (%2)").arg(label).arg(*count) : label;
}

// ---- Scaffold

WorkforceScaffold *WorkforceScaffold::fill(QWidget *screen, const Options &options)
{
    auto *scaffold = new WorkforceScaffold(options, screen);
    // Becomes the layout of screen, so screen must not have one already.
    auto *root = new QVBoxLayout(screen);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    return scaffold;
}

HeaderIconButton *WorkforceScaffold::reloadButton(const QString &name, QObject *context,
                                                  std::function<void()> onReload)
{
    auto *button = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    button->setObjectName(name);
    button->setToolTip(QStringLiteral("Reload"));
    // The connection ends with context, so a reload cannot call into a screen that is gone;
    // without a context it lasts as long as the button.
    QObject::connect(button, &QAbstractButton::clicked, context ? context : button,
                     std::move(onReload));
    return button;
}

WorkforceScaffold::WorkforceScaffold(const Options &o, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("workforceScaffold"));
    setAttribute(Qt::WA_StyledBackground);
    // The page's scroll areas show what lies under them (the page's fill, or their card's),
    // not the application's background: a band of another shade down the content otherwise.
    setStyleSheet(QStringLiteral("%1 { background: %2; }"
                                 " QScrollArea, QScrollArea > #qt_scrollarea_viewport > QWidget"
                                 " { background: transparent; }")
                      .arg(controls::selfSelector(this), theme::css(page)));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *bar = new AuroraBand;
    bar->setObjectName(QStringLiteral("wfAppBar"));
    bar->setFixedHeight(barHeight);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(8, 0, 8, 0);
    barRow->setSpacing(8);
    // A leading widget from the caller takes the back button's place, and no back handling is set
    // up.
    if (o.leading) {
        barRow->addWidget(o.leading);
    } else {
        // Like any page's bar: a back button while the page sits above another page.
        m_back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"), color(white));
        m_back->setObjectName(QStringLiteral("wfBack"));
        m_back->setToolTip(QStringLiteral("Back"));
        // Hidden at first because the scaffold may not be in a page yet; showEvent decides once it
        // is.
        m_back->hide();
        // The navigator is looked up at the click, not at construction, when this widget may have
        // no page above it.
        connect(m_back, &QAbstractButton::clicked, this, [this] {
            if (Navigator *nav = Navigator::of(this))
                nav->back();
        });
        page_back::attach(m_back);
        barRow->addWidget(m_back);
    }
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto *title = label(o.title, 15, color(white), theme::weightSemiBold);
    title->setObjectName(QStringLiteral("wfTitle"));
    titles->addWidget(title);
    if (!o.subtitle.isEmpty()) {
        auto *sub = new ElidedLabel(o.subtitle);
        sub->setFont(hr_look::font(10.5));
        sub->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(at(white, 0.75))));
        sub->setObjectName(QStringLiteral("wfSubtitle"));
        m_subtitle = sub;
        titles->addWidget(sub);
    }
    barRow->addLayout(titles, 1);
    for (QWidget *action : o.actions)
        barRow->addWidget(action);
    column->addWidget(bar);

    // Needed before setStats, which inserts the strip into this column right below the bar.
    m_column = column;
    setStats(o.stats);

    // An empty body still takes the stretch, so the bars keep their places at top and bottom.
    m_body = o.body ? o.body : new QWidget;
    column->addWidget(m_body, 1);
    if (o.bottomBar) {
        column->addWidget(o.bottomBar);
        SnackBar::keepClear(o.bottomBar);
    }
    if (o.floatingAction) {
        m_fab = o.floatingAction;
        // Only parented, not put in the column: fitToWindow places it by hand.
        m_fab->setParent(this);
        m_fab->raise();
        // The button floats over the body, above a bottom bar that comes and goes.
        m_body->installEventFilter(this);
    }
}

void WorkforceScaffold::setStats(const QList<WfStat> &stats)
{
    // The strip is first built when there are stats to show. Later calls refill it, and an empty
    // list hides it but keeps it for the next one.
    if (!m_statStrip) {
        if (stats.isEmpty())
            return;
        auto *strip = new AuroraBand;
        strip->setObjectName(QStringLiteral("wfStatStrip"));
        strip->setFixedHeight(statStripHeight);
        auto *stripRow = new QHBoxLayout(strip);
        stripRow->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("background: transparent;"));
        auto *pills = new QWidget;
        m_statPills = new QHBoxLayout(pills);
        m_statPills->setContentsMargins(16, 0, 16, 0);
        m_statPills->setSpacing(10);
        pills->setMaximumWidth(contentMaxWidth);
        scroll->setWidget(pills);
        stripRow->addWidget(scroll);
        m_statStrip = strip;
        // Index 1 is the place between the bar and the body, whether the body has been added yet
        // or not.
        m_column->insertWidget(1, strip);
    }
    // Clears the stretches as well as the pills, so both are added anew. The equal stretches at
    // either end centre the pills.
    clearLayout(m_statPills, LayoutClear::Delete);
    m_statPills->addStretch();
    for (const WfStat &stat : stats)
        m_statPills->addWidget(new WfStatPill(stat));
    m_statPills->addStretch();
    m_hasStats = !stats.isEmpty();
    m_statStrip->setVisible(m_hasStats);
}

void WorkforceScaffold::fitToWindow()
{
    if (m_subtitle) {
        const QWidget *w = window();
        // Measured on the window, not on the scaffold, which can be narrower than its window.
        m_subtitle->setVisible(w && w->width() >= subtitleMinWindowWidth);
    }
    if (m_fab) {
        // A button's least size can exceed its hint (a minimum height over a padding-less sheet).
        const QSize s = m_fab->sizeHint().expandedTo(m_fab->minimumSize());
        // QRect::bottom() is the last row inside, one less than top plus height. A body at 56 with
        // height 600 gives 655 + 1 = 656, and a button 48 high then sits at 656 - 48 - 16 = 592.
        const int bottom = m_body->geometry().bottom() + 1;
        m_fab->setGeometry(width() - s.width() - 16, bottom - s.height() - 16, s.width(),
                           s.height());
        // Raised at each fit, since a stat strip created later would otherwise stack above it.
        m_fab->raise();
    }
}

void WorkforceScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitToWindow();
}

void WorkforceScaffold::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window is known for certain only on show and changes when the screen is moved to another
    // one, so the filter moves along. When the scaffold is itself the window, resizeEvent already
    // does the fitting.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        if (m_watchedWindow && m_watchedWindow != this)
            m_watchedWindow->installEventFilter(this);
    }
    fitToWindow();
    if (m_back) {
        // Asked again at each show, as the page stack may have changed in the meantime.
        m_back->setVisible(CommonAppBar::pageCanGoBack(this));
        Navigator *nav = Navigator::of(this);
        // Connects once per navigator; without this check each show would add three more
        // connections.
        if (nav && nav != m_watchedNavigator) {
            m_watchedNavigator = nav;
            const auto update = [this] { m_back->setVisible(CommonAppBar::pageCanGoBack(this)); };
            connect(nav, &Navigator::didPush, this, update);
            connect(nav, &Navigator::didRemove, this, update);
            connect(nav, &Navigator::didReplace, this, update);
        }
    }
}

bool WorkforceScaffold::eventFilter(QObject *watched, QEvent *event)
{
    // The window's size decides on the subtitle, the body's on the button. A bottom bar that
    // appears shrinks the body without resizing the scaffold, so resizeEvent alone would miss it.
    if ((watched == m_watchedWindow || (m_fab && watched == m_body)) &&
        event->type() == QEvent::Resize)
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

// ---- Layout controls

WfContent::WfContent(QWidget *child, bool shrink, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    child->setMaximumWidth(contentMaxWidth);
    // Once the row is wider than the child's maximum, the layout centres the child, as no
    // horizontal alignment is given. AlignTop with shrink keeps the child at its own height
    // instead of stretching it.
    row->addWidget(child, 1, shrink ? Qt::AlignTop : Qt::Alignment());
    setSizePolicy(QSizePolicy::Preferred, shrink ? QSizePolicy::Maximum : QSizePolicy::Expanding);
}

WfToolbar::WfToolbar(QWidget *child, int horizontalPadding, int verticalPadding, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wfToolbar"));
    auto *row = new QHBoxLayout(this);
    // The extra unit at the bottom is the room of the line drawn in paintEvent, which the child
    // would otherwise cover.
    row->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding,
                            verticalPadding + 1);
    row->addWidget(child);
}

void WfToolbar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), color(white));
    p.fillRect(QRect(0, height() - 1, width(), 1), color(line));
}

WfSectionLabel::WfSectionLabel(const QString &title, const QString &count, const QColor &c,
                               const QString &subtitle, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    // Colours the count badge only; the caption stays slate.
    const QColor tone = c.isValid() ? c : color(slate);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    auto *caption = new QLabel(title.toUpper());
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(hr_look::font(11, theme::weightBold + 100, 1.2));
    caption->setStyleSheet(QStringLiteral("color: %1;").arg(theme::css(slate)));
    caption->setObjectName(QStringLiteral("wfSectionTitle"));
    row->addWidget(caption);
    // Tests for null, not empty: a default QString leaves the badge out, while "0" and even "" get
    // one.
    if (!count.isNull()) {
        pill::Style style;
        style.background = at(tone.rgba(), 0.12);
        style.foreground = tone;
        style.height = 18;
        style.padding = 7;
        style.radius = 8;
        auto *badge = new PillLabel(count, style);
        badge->setObjectName(QStringLiteral("wfSectionCount"));
        badge->setFont(hr_look::font(10.5, theme::weightBold));
        row->addWidget(badge, 0, Qt::AlignVCenter);
    }
    auto *divider = new QFrame;
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(theme::css(line)));
    row->addWidget(divider, 1, Qt::AlignVCenter);
    if (trailing)
        row->addWidget(trailing);
    column->addLayout(row);
    if (!subtitle.isEmpty()) {
        auto *sub = label(subtitle, 11.5, muted);
        sub->setObjectName(QStringLiteral("wfSectionSubtitle"));
        column->addWidget(sub);
    }
}

WfLine::WfLine(const QList<QWidget *> &cells, int gap, QWidget *parent) : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (QWidget *cell : cells) {
        // A missing cell is filled with an empty widget that holds its column. Two cards in a line
        // of three keep a third of the width each instead of growing to a half.
        QWidget *w = cell ? cell : new QWidget;
        if (!cell)
            w->setObjectName(QStringLiteral("wfEmptyCell"));
        QSizePolicy sp = w->sizePolicy();
        // With the size hints ignored, the equal stretches alone share out the width, so a card
        // with long text does not widen its column.
        sp.setHorizontalPolicy(QSizePolicy::Ignored);
        sp.setHorizontalStretch(1);
        w->setSizePolicy(sp);
        // Top alignment leaves a short card at its own height beside a taller one.
        row->addWidget(w, 1, Qt::AlignTop);
    }
}

// ---- Card grid

namespace {

// Runs a call whenever the watched widget is resized.
class ResizeWatch : public QObject
{
public:
    // The watched widget owns the watcher, so the call cannot come after the widget is gone.
    ResizeWatch(QWidget *watched, std::function<void()> call) : QObject(watched), m_call(std::move(call))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_call();
        return false;
    }

private:
    std::function<void()> m_call;
};

} // namespace

// A negative count becomes 0 and columns is at least 1, which keeps the division in lineCount
// defined. No card is built here; that waits for the first show.
WfCardGrid::WfCardGrid(int itemCount, Builder builder, int columns, const QMargins &padding,
                       QWidget *header, QWidget *footer, QWidget *parent)
    : QWidget(parent), m_count(std::max(0, itemCount)), m_columns(std::max(1, columns)),
      m_builder(std::move(builder))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea;
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setObjectName(QStringLiteral("wfCardGridScroll"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("wfCardGridContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(padding);
    column->setSpacing(gridGap);
    if (header) {
        column->addWidget(header);
        // The built height counts from the top of the content, so it can be compared with the
        // scroll position; the header is part of it.
        m_builtHeight = header->sizeHint().height() + gridGap;
    }
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(gridGap);
    column->addLayout(m_lines);
    if (footer)
        column->addWidget(footer);
    // Takes the spare height, so a few lines stay at the top instead of spreading out.
    column->addStretch();
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { buildVisibleLines(); });
    // The view gets its height after the grid's own resize: build for the height it takes.
    new ResizeWatch(m_scroll->viewport(), [this] {
        // Resizes before the first show are skipped, as showEvent builds then.
        if (isVisible())
            buildVisibleLines();
    });
}

// With a least width of 300, 950 gives 3 columns, 700 gives 2 and 500 gives 1. The gaps between
// the cards are not counted, and an infinite or NaN width gives 1.
int WfCardGrid::columnsFor(qreal width, qreal minCardWidth)
{
    if (!std::isfinite(width) || !std::isfinite(minCardWidth))
        return 1;
    if (width >= 3 * minCardWidth)
        return 3;
    if (width >= 2 * minCardWidth)
        return 2;
    return 1;
}

int WfCardGrid::lineCount() const
{
    // Division rounded up: 7 cards in 3 columns are (7 + 2) / 3 = 3 lines, and no cards are 0
    // lines.
    return (m_count + m_columns - 1) / m_columns;
}

void WfCardGrid::buildVisibleLines()
{
    const int lines = lineCount();
    // Unscrolled in a view 800 high, the wanted height is 1200. Lines that take 212 with their gap
    // are then built until the sum passes it: six lines, 1272. A view without height counts as 1,
    // so at least the first line is built.
    const int viewport = m_scroll->viewport()->height();
    // Build until the built lines reach half a screen beyond the bottom of what is in view:
    // scrolling on builds the lines that come near, and a new grid (a keystroke of a search)
    // builds no more than it shows.
    int wanted = m_scroll->verticalScrollBar()->value() + std::max(viewport, 1) * 3 / 2;
    // Size hints can ask for more than the lines take: scrolled to the end, build a screen more.
    QScrollBar *bar = m_scroll->verticalScrollBar();
    // The check of m_built leaves out the first call, when the bar has no range and would count as
    // scrolled to its end. The new target is fixed before the loop, so one call adds about a
    // screen and does not chase its own growth.
    if (m_built > 0 && bar->value() >= bar->maximum())
        wanted = std::max(wanted, m_builtHeight + std::max(viewport, 1));
    while (m_built < lines && m_builtHeight <= wanted) {
        QList<QWidget *> cells;
        for (int k = 0; k < m_columns; ++k) {
            const int index = m_built * m_columns + k;
            // Places past the last card become null, which WfLine turns into empty cells: with 7
            // cards in 3 columns, the last line asks for index 6 only.
            cells << (index < m_count && m_builder ? m_builder(index) : nullptr);
        }
        auto *lineWidget = new WfLine(cells, gridGap);
        lineWidget->setObjectName(QStringLiteral("wfGridLine"));
        m_lines->addWidget(lineWidget);
        // An estimate from the size hint, because the new line has not been laid out yet.
        m_builtHeight += lineWidget->sizeHint().height() + gridGap;
        // Built lines stay; the count only grows, so a card is asked of the builder once.
        ++m_built;
    }
}

void WfCardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    buildVisibleLines();
}

void WfCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        buildVisibleLines();
}

// ---- Card

WfCard::WfCard(QWidget *child, const Options &options, QWidget *parent)
    : QWidget(parent), m_options(options)
{
    auto *box = new QVBoxLayout(this);
    // The margin lies outside the painted surface and gives the shadow and the lift their room;
    // the padding lies inside it.
    box->setContentsMargins(m_options.margin + m_options.padding);
    if (child)
        box->addWidget(child);
    if (m_options.onTap) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
    }
    m_anim = new QVariantAnimation(this);
    m_anim->setDuration(cardAnimMs);
    m_anim->setEasingCurve(QEasingCurve::OutCubic);
    // m_hoverT runs between 0 at rest and 1 fully lifted; paintEvent turns it into the offset.
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_hoverT = v.toReal();
        update();
    });
    if (m_options.onLongPress) {
        m_longPress = new QTimer(this);
        m_longPress->setSingleShot(true);
        m_longPress->setInterval(kLongPressMs);
        connect(m_longPress, &QTimer::timeout, this, [this] {
            // Tells the release that follows not to count as a tap as well.
            m_longPressed = true;
            m_options.onLongPress();
        });
    }
}

QColor WfCard::accent() const
{
    return m_options.accent.isValid() ? m_options.accent : color(brandBlue);
}

// Tick and hover combine: a tick tints the fill and thickens the border, hover swaps the shadow,
// and either one colours the border. These looks switch at once, while the lift is animated.
WfSurface WfCard::surface() const
{
    WfSurface s = Wf::card(cardRadius);
    const QColor a = accent();
    if (m_options.ticked)
        s.fill = theme::tintOver(a, 0.07);
    if (m_hovered || m_options.ticked)
        s.border = at(a.rgba(), 0.35);
    s.borderWidth = m_options.ticked ? kTickedBorder : kRestBorder;
    if (m_hovered) {
        s.shadow = at(a.rgba(), 0.14);
        s.shadowOffsetY = 10;
        s.shadowBlur = 20;
    }
    return s;
}

namespace {

// The surface of a card of this size and look, painted once and shared by every card that
// looks the same (a grid's cards mostly do): a shadow is eight path fills per paint otherwise.
// The picture reaches kHoverLift below the card, for the part a lifted card brings into view.
QPixmap cardSurface(const WfSurface &look, const QSize &size, const QMargins &margin, qreal dpr)
{
    // The key must name each value that changes the picture. A new field of WfSurface that affects
    // painting has to be added here, or cards that look different would share one picture.
    const QString key = QStringLiteral("wfCard:%1x%2:%3:%4,%5,%6,%7:%8,%9:%10,%11,%12")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr)
                            .arg(margin.left())
                            .arg(margin.top())
                            .arg(margin.right())
                            .arg(margin.bottom())
                            .arg(look.fill.rgba())
                            .arg(look.border.isValid() ? look.border.rgba() : 0u)
                            .arg(look.borderWidth)
                            .arg(look.radius)
                            .arg(look.shadow.isValid() ? look.shadow.rgba() : 0u)
                      + QStringLiteral(":%1,%2").arg(look.shadowOffsetY).arg(look.shadowBlur);
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    const QSize logical(size.width(), size.height() + kHoverLift);
    // A card of 300 by 120 at ratio 2 gives 300 by 122 logical and 600 by 244 real pixels. The
    // ratio is set before painting, so the painter keeps working in logical units.
    picture = QPixmap(logical * dpr);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is stored and handed out.
        QPainter p(&picture);
        const QRectF widget(QPointF(0, 0), QSizeF(size));
        // The whole widget is passed as bounds, so corners without margin beside them get no
        // shadow.
        look.paint(p, widget.marginsRemoved(margin.toMarginsF()), widget);
    }
    QPixmapCache::insert(key, picture);
    return picture;
}

} // namespace

void WfCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF area = QRectF(rect()).marginsRemoved(m_options.margin.toMarginsF());
    // Moves only what is painted here: the surface and the ripple rise, the child widget keeps its
    // place.
    p.translate(0, -kHoverLift * m_hoverT);
    const WfSurface look = surface();
    p.drawPixmap(QPointF(0, 0), cardSurface(look, size(), m_options.margin, devicePixelRatioF()));
    if (m_ripple) {
        QPainterPath shape;
        // The same rounded shape as the surface, so the ripple is drawn against the card's outline
        // and not the widget's rectangle.
        shape.addRoundedRect(area, look.radius, look.radius);
        m_ripple->paint(p, shape, accent());
    }
}

void WfCard::setHovered(bool hovered)
{
    // Cards without a tap action never take the hover look.
    if (!m_options.onTap || hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_anim->stop();
    // Starts from the present value, so leaving halfway up runs from 0.5 back to 0 without a jump.
    m_anim->setStartValue(m_hoverT);
    m_anim->setEndValue(hovered ? 1.0 : 0.0);
    m_anim->start();
    // The border and shadow depend on m_hovered and must change now, not at the animation's first
    // step.
    update();
}

void WfCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void WfCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void WfCard::mousePressEvent(QMouseEvent *event)
{
    m_longPressed = false;
    if (event->button() == Qt::LeftButton && m_longPress)
        m_longPress->start();
    if (event->button() == Qt::LeftButton && (m_options.onTap || m_options.onLongPress)) {
        if (!m_ripple)
            m_ripple = new hr_look::PressRipple(this);
        // The painter is shifted up by the lift, so the point is shifted down to match: a press at
        // 50 on a fully lifted card is stored as 52 and painted at 50.
        m_ripple->start(event->position() + QPointF(0, kHoverLift * m_hoverT));
    }
    QWidget::mousePressEvent(event);
}

void WfCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go early cancels the long press; once the timer has fired this has no effect.
    if (m_longPress)
        m_longPress->stop();
    // A tap needs the left button, a release inside the card and no long press before it; dragging
    // off the card cancels it.
    if (event->button() == Qt::LeftButton && !m_longPressed && m_options.onTap &&
        rect().contains(event->position().toPoint()))
        m_options.onTap();
    m_longPressed = false;
    QWidget::mouseReleaseEvent(event);
}

// ---- Tabs

WfTabs::WfTabs(const QList<WfTab> &tabs, const QString &selectedKey,
               std::function<void(const QString &)> onChange, QWidget *parent)
    : QWidget(parent), m_tabs(tabs), m_selected(selectedKey), m_onChange(std::move(onChange))
{
    setObjectName(QStringLiteral("wfTabs"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(boxSheet(controls::selfSelector(this), color(page), color(line), 1, 12));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(4);
    for (const WfTab &tab : m_tabs) {
        auto *button = new QPushButton(tab.text());
        button->setObjectName(QStringLiteral("wfTab_") + tab.key);
        button->setFont(hr_look::font(12.5, theme::weightSemiBold));
        button->setCursor(Qt::PointingHandCursor);
        if (!tab.tooltip.isEmpty())
            button->setToolTip(tab.tooltip);
        // Ignored width plus equal stretch gives tabs of equal width, however long their labels
        // are.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const QString key = tab.key;
        // A click only reports the key. The look changes when the owner answers with
        // setSelectedKey, so an owner can refuse the change.
        connect(button, &QPushButton::clicked, this, [this, key] {
            if (key != m_selected && m_onChange)
                m_onChange(key);
        });
        row->addWidget(button, 1);
        m_buttons << button;
        m_level << (tab.key == m_selected ? 1.0 : 0.0);
    }
    m_change = new QVariantAnimation(this);
    m_change->setDuration(kChangeMs);
    m_change->setStartValue(0.0);
    m_change->setEndValue(1.0);
    m_change->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_change, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        // Moves each level from its start to its target: at t = 0.25 the new tab is at 0.25 and
        // the old one at 0.75. m_from is empty until the first change, hence the second bound.
        for (int i = 0; i < m_level.size() && i < m_from.size(); ++i)
            m_level[i] = m_from[i] + (m_to[i] - m_from[i]) * t;
        restyle();
    });
    connect(m_change, &QVariantAnimation::finished, this, [this] {
        // Lands on the exact targets, free of rounding.
        m_level = m_to;
        restyle();
    });
    restyle();
}

void WfTabs::setSelectedKey(const QString &key)
{
    if (key == m_selected)
        return;
    m_selected = key;
    // Starts from the levels now on show, so a change made during another one carries on from
    // there. A key that matches no tab fades them all out. onChange is not called from here.
    m_from = m_level;
    m_to.clear();
    for (const WfTab &tab : std::as_const(m_tabs))
        m_to << (tab.key == m_selected ? 1.0 : 0.0);
    m_change->stop();
    m_change->start();
    restyle();
}

// 0 is unselected, 1 selected, and values between appear while a change runs; -1 means there is no
// such tab.
qreal WfTabs::selectionLevel(const QString &key) const
{
    for (int i = 0; i < m_tabs.size(); ++i)
        if (m_tabs[i].key == key)
            return m_level.value(i);
    return -1;
}

bool WfTabs::isAnimating() const
{
    return m_change && m_change->state() == QAbstractAnimation::Running;
}

void WfTabs::restyle()
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        auto *button = static_cast<QPushButton *>(m_buttons[i]);
        const bool on = m_tabs[i].key == m_selected;
        // Between the two looks while a change runs: white fill and line border fading in,
        // slate turning brand blue.
        const qreal level = std::clamp(m_level.value(i, on ? 1.0 : 0.0), 0.0, 1.0);
        const QColor off = color(slate);
        const QColor lit = color(brandBlue);
        // Mixes each channel in proportion: at level 0.5 the text is halfway between slate and
        // brand blue. The clamp above keeps the channels in the range fromRgbF accepts.
        const QColor fg = QColor::fromRgbF(off.redF() + (lit.redF() - off.redF()) * level,
                                           off.greenF() + (lit.greenF() - off.greenF()) * level,
                                           off.blueF() + (lit.blueF() - off.blueF()) * level);
        if (!m_tabs[i].icon.isEmpty())
            button->setIcon(icons::icon(m_tabs[i].icon, fg, 16));
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                           " border-radius: 9px; padding: 7px 10px; }")
                .arg(theme::css(at(QColor(Qt::white).rgba(), level)), theme::css(fg),
                     theme::css(at(line, level))));
        // Follows the selected key at once, not the fading level.
        button->setProperty("selected", on);
    }
}

// ---- Skeleton

WfSkeletonList::WfSkeletonList(int rows, int rowHeight, const QMargins &padding, QWidget *parent)
    : QWidget(parent), m_rows(std::max(0, rows)), m_rowHeight(rowHeight), m_padding(padding)
{
    setObjectName(QStringLiteral("wfSkeletonList"));
    m_pulse = new QVariantAnimation(this);
    m_pulse->setDuration(2 * pulseMs);
    m_pulse->setStartValue(0.0);
    // One loop goes from 0 up to 1 and back to 0, so the endless repeat has no jump at its seam.
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setEasingCurve(QEasingCurve::Linear);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

bool WfSkeletonList::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

qreal WfSkeletonList::opacity() const
{
    const QVariant v = m_pulse->currentValue();
    // Swings between 0.5 and 0.8: a pulse value of 0.5 gives 0.65, and no value yet counts as 0.
    return 0.5 + 0.3 * (v.isValid() ? v.toReal() : 0.0);
}

QSize WfSkeletonList::sizeHint() const
{
    // The gaps lie between rows only, one fewer than the rows; with no rows just the padding is
    // left.
    const int h = m_padding.top() + m_padding.bottom() + m_rows * m_rowHeight +
                  std::max(0, m_rows - 1) * gridGap;
    return {400, h};
}

void WfSkeletonList::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const QColor boneColor = color(bone);
    const int w = width() - m_padding.left() - m_padding.right();
    for (int r = 0; r < m_rows; ++r) {
        const QRectF card(m_padding.left(), m_padding.top() + r * (m_rowHeight + gridGap), w,
                          m_rowHeight);
        WfSurface s = Wf::card(14);
        // An invalid colour makes WfSurface::paint skip the shadow.
        s.shadow = QColor();
        s.paint(p, card);
        const qreal cy = card.center().y();
        // Set for each row, since WfSurface::paint restores the painter to the state it found.
        p.setPen(Qt::NoPen);
        p.setBrush(boneColor);
        p.drawEllipse(QRectF(card.left() + 14, cy - 20, 40, 40));
        const qreal textLeft = card.left() + 14 + 40 + 12;
        // What is left between the disc and the end bone: a card 400 wide has 400 - 66 - 84 = 250,
        // enough for both bars in full, while one 300 wide has 150 and shortens the second. On a
        // very narrow card the width stops at 0 and does not turn negative.
        const qreal free = std::max(0.0, card.right() - 14 - 58 - 12 - textLeft);
        p.drawRoundedRect(QRectF(textLeft, cy - 13, std::min(150.0, free), 11), 4, 4);
        p.drawRoundedRect(QRectF(textLeft, cy + 4, std::min(210.0, free), 9), 4, 4);
        p.drawRoundedRect(QRectF(card.right() - 14 - 58, cy - 10, 58, 20), 4, 4);
    }
}

void WfSkeletonList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!isPulsing())
        m_pulse->start();
}

void WfSkeletonList::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Stopped while hidden, as the endless loop would otherwise keep asking for repaints nobody
    // sees; the next show starts it again.
    m_pulse->stop();
}
