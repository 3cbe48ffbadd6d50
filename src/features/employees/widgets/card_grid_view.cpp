/*
 * Lays out and paints a scrolling grid of cards without a widget per card. m_shown maps a card's
 * index to its row; heights are cached per row, and line tops and heights are measured from the
 * top down as scrolling, painting or a lookup needs them. Layout and hit tests work in content
 * coordinates, which are viewport coordinates plus the scroll value. Subclasses supply measureCard
 * and paintCard and receive taps through tapped, while this class tracks hover, press and ripple
 * by card index. A change of rows, order or columns has to end in resetLines.
 */
#include "features/employees/widgets/card_grid_view.h"

#include "features/hrms_client/widgets/hr_look.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

CardGridView::CardGridView(Options options, QWidget *parent) : QScrollArea(parent), m_options(options)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Moves have to arrive with no button held, or hovering would go unnoticed.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    if (m_options.hoverLift > 0) {
        // Each animation writes to its own progress value, so one card can rise while another
        // sinks. Without a hover lift neither exists, and setHovered switches at once.
        const auto lift = [this](qreal *t) {
            auto *anim = new QVariantAnimation(this);
            anim->setDuration(hr_look::cardAnimMs);
            anim->setEasingCurve(QEasingCurve::OutCubic);
            connect(anim, &QVariantAnimation::valueChanged, this, [this, t](const QVariant &v) {
                *t = v.toReal();
                viewport()->update();
            });
            return anim;
        };
        m_hoverAnim = lift(&m_hoverT);
        m_leaveAnim = lift(&m_leaveT);
    }
    m_ripple = new hr_look::PressRipple(viewport());
}

CardGridView::~CardGridView() = default;

void CardGridView::setShown(QList<int> shown)
{
    // The same cards again (a tick, a mode) keep the place in the list.
    if (shown == m_shown) {
        viewport()->update();
        return;
    }
    // The pointer state holds indices into the old list, so it is forgotten with it. The scroll
    // value is reset before resetLines, which measures from that value.
    m_shown = std::move(shown);
    forgetPointer();
    verticalScrollBar()->setValue(0);
    resetLines();
}

void CardGridView::setColumns(int columns)
{
    // At least one column is kept, as line and width calculations divide by the count.
    columns = std::max(1, columns);
    if (columns == m_columns)
        return;
    setColumnCount(columns);
    resetLines();
}

// Stores the count without laying out again; the caller has to run resetLines.
void CardGridView::setColumnCount(int columns)
{
    m_columns = std::max(1, columns);
    setProperty("columns", m_columns);
}

// Row numbers from the old set mean nothing in the new one, so the shown list is emptied too and
// setShown has to follow. A height of -1 marks a row as not yet measured.
void CardGridView::resetRows(int rowCount)
{
    m_heights.assign(size_t(std::max(0, rowCount)), -1);
    m_heightWidth = -1;
    m_shown.clear();
    forgetPointer();
    resetLines();
}

// Lines already laid out keep their old heights until resetLines runs.
void CardGridView::forgetHeights()
{
    std::fill(m_heights.begin(), m_heights.end(), -1);
}

void CardGridView::forgetPointer()
{
    m_hover = m_leaving = m_rippleIndex = m_pressed = -1;
    m_pressedTarget = 0;
}

// Heights are kept by row, not by index, so they survive a filter or search. They hold for one
// cell width, and a new width discards them all.
int CardGridView::cardHeight(int row) const
{
    const int w = cellWidth(0);
    if (w != m_heightWidth) {
        std::fill(m_heights.begin(), m_heights.end(), -1);
        m_heightWidth = w;
    }
    int &h = m_heights[size_t(row)];
    if (h < 0)
        h = measureCard(row, w);
    return h;
}

int CardGridView::cellWidth(int column) const
{
    // Shared out as a box layout shares equal stretches: in 1/64 px, each cell rounded and its
    // remainder carried to the next.
    const QMargins m = gridMargins();
    const int content = std::max(0, viewport()->width() - m.left() - m.right());
    const int free = std::max(0, content - hr_look::gridGap * (m_columns - 1));
    const qint64 share = qint64(free) * 64 / m_columns;
    qint64 carried = 0;
    int width = 0;
    for (int k = 0; k <= column; ++k) {
        carried += share;
        width = int((carried + 32) >> 6);
        carried -= qint64(width) * 64;
    }
    return width;
}

int CardGridView::cellX(int column) const
{
    int x = gridMargins().left();
    for (int k = 0; k < column; ++k)
        x += cellWidth(k) + hr_look::gridGap;
    return x;
}

// Starts the lines over from the top and measures one screen beyond the visible one. The least
// height of 1 lets a viewport without height measure something as well.
void CardGridView::resetLines()
{
    m_lineTop.clear();
    m_lineHeight.clear();
    placeHeader();
    measureTo(verticalScrollBar()->value() + 2 * std::max(1, viewport()->height()));
    updateRange();
    viewport()->update();
}

// Stops once the last measured line reaches y or no line is left.
void CardGridView::measureTo(int y)
{
    while (int(m_lineTop.size()) < lineCount() && (m_lineTop.empty() || m_lineTop.back() + m_lineHeight.back() < y))
        measureLine();
}

// A line is as high as its tallest card, and the last line may have fewer cards than columns. Each
// top builds on the line above, so lines can only be measured in order.
void CardGridView::measureLine()
{
    const int line = int(m_lineTop.size());
    const int top = m_lineTop.empty() ? gridMargins().top() : m_lineTop.back() + m_lineHeight.back() + hr_look::gridGap;
    int height = 0;
    for (int k = 0; k < m_columns; ++k)
        if (const int index = line * m_columns + k; index < count())
            height = std::max(height, cardHeight(m_shown.at(index)));
    m_lineTop.push_back(top);
    m_lineHeight.push_back(height);
}

void CardGridView::measureThrough(int index)
{
    if (index < 0 || index >= count())
        return;
    while (int(m_lineTop.size()) <= index / m_columns)
        measureLine();
    updateRange();
}

// The total is an estimate until the last line is measured, so it runs again after each round of
// measuring.
void CardGridView::updateRange()
{
    // Lines not yet measured are counted at the height of the last one measured.
    const QMargins m = gridMargins();
    int total = m.top() + m.bottom();
    if (!m_lineTop.empty()) {
        const int rest = lineCount() - int(m_lineTop.size());
        total = m_lineTop.back() + m_lineHeight.back() + rest * (m_lineHeight.back() + hr_look::gridGap) + m.bottom();
    }
    QScrollBar *bar = verticalScrollBar();
    bar->setPageStep(viewport()->height());
    bar->setRange(0, std::max(0, total - viewport()->height()));
}

int CardGridView::lineAt(int y) const
{
    const auto it = std::upper_bound(m_lineTop.begin(), m_lineTop.end(), y);
    return int(it - m_lineTop.begin()) - 1;
}

// Empty for a line not yet measured. The index must be below count(), which callers check first.
QRect CardGridView::contentRect(int index) const
{
    const int line = index / m_columns;
    const int column = index % m_columns;
    if (index < 0 || line >= int(m_lineTop.size()))
        return {};
    // Cards either stretch to their line's height or keep their own and leave space below.
    const int height = m_options.cardsFillLine ? m_lineHeight[size_t(line)] : cardHeight(m_shown.at(index));
    return QRect(cellX(column), m_lineTop[size_t(line)], cellWidth(column), height);
}

// Measures as far as the card, however far down it is, and answers in viewport coordinates, so the
// result can lie outside the view.
QRect CardGridView::cardRect(int index)
{
    if (index < 0 || index >= count())
        return {};
    measureThrough(index);
    return contentRect(index).translated(0, -verticalScrollBar()->value());
}

// Starts with the line that top falls in and stops at the first one beginning below bottom. Lines
// not measured yet are left out.
QList<int> CardGridView::indicesIn(int top, int bottom) const
{
    QList<int> out;
    for (int line = std::max(0, lineAt(top)); line < int(m_lineTop.size()); ++line) {
        if (m_lineTop[size_t(line)] > bottom)
            break;
        for (int k = 0; k < m_columns; ++k)
            if (const int index = line * m_columns + k; index < count())
                out << index;
    }
    return out;
}

int CardGridView::indexAt(const QPoint &pos) const
{
    const QPoint at(pos.x(), pos.y() + verticalScrollBar()->value());
    const int line = lineAt(at.y());
    if (line < 0 || line >= int(m_lineTop.size()))
        return -1;
    for (int k = 0; k < m_columns; ++k) {
        const int index = line * m_columns + k;
        // The gaps, and the space below a shorter card, belong to no card.
        if (index < count() && contentRect(index).contains(at))
            return index;
    }
    return -1;
}

int CardGridView::targetAt(int, const QPoint &) const
{
    return 0;
}

bool CardGridView::ripplesOn(int) const
{
    return true;
}

// A share from 0 to 1, to be multiplied by the hover lift for pixels.
qreal CardGridView::liftOf(int index) const
{
    if (index < 0)
        return 0;
    if (index == m_hover)
        return m_hoverT;
    if (index == m_leaving)
        return m_leaveT;
    return 0;
}

void CardGridView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    resetLines();
}

// The cards are painted rather than child widgets, so no widget is moved for them: the next lines
// are measured and the view is repainted.
void CardGridView::scrollContentsBy(int, int)
{
    placeHeader();
    measureTo(verticalScrollBar()->value() + 2 * std::max(1, viewport()->height()));
    updateRange();
    viewport()->update();
}

void CardGridView::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // Lines must be measured before indicesIn can find them.
    measureTo(bottom);
    p.translate(0, -top);
    // A lifted card reaches above its line.
    for (int index : indicesIn(top - m_options.hoverLift, bottom))
        paintCard(p, index, contentRect(index));
}

// Expects the painter and rectangle in content coordinates, matching the point where the press
// started the ripple.
void CardGridView::paintRipple(QPainter &p, int index, const QRect &rect) const
{
    if (index != m_rippleIndex || !m_ripple->isRunning())
        return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), hr_look::cardRadius, hr_look::cardRadius);
    m_ripple->paint(p, shape, hr_look::color(hr_look::brandBlue));
}

// Leaving a card raised to 0.6 lets it sink from 0.6. Coming back from empty space when it has
// reached 0.4 raises it again from 0.4. One card at a time can be sinking; a newer one takes its
// place.
void CardGridView::setHovered(int index)
{
    if (index == m_hover)
        return;
    if (!m_hoverAnim) {
        m_hover = index;
    } else {
        if (m_hover >= 0) {
            // The card left goes down from where it stands.
            m_leaving = m_hover;
            m_leaveAnim->stop();
            m_leaveAnim->setStartValue(m_hoverT);
            m_leaveAnim->setEndValue(0.0);
            m_leaveT = m_hoverT;
            m_leaveAnim->start();
        }
        m_hover = index;
        m_hoverT = index == m_leaving ? m_leaveT : 0;
        if (index == m_leaving)
            m_leaving = -1;
        m_hoverAnim->stop();
        if (index >= 0) {
            m_hoverAnim->setStartValue(m_hoverT);
            m_hoverAnim->setEndValue(1.0);
            m_hoverAnim->start();
        }
    }
    viewport()->setCursor(tappable(index) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

void CardGridView::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos);
    const int target = index >= 0 ? targetAt(index, pos + QPoint(0, verticalScrollBar()->value())) : 0;
    // setHovered returns early while the card is the same, so a change of target within a card
    // needs the repaint here.
    if (index != m_hover || target != m_hoverTarget) {
        m_hoverTarget = target;
        setHovered(index);
        viewport()->update();
    }
    QScrollArea::mouseMoveEvent(event);
}

void CardGridView::leaveEvent(QEvent *event)
{
    m_hoverTarget = 0;
    setHovered(-1);
    QScrollArea::leaveEvent(event);
}

// A press is remembered only for the left button on a tappable card; the release needs it to
// report a tap.
void CardGridView::mousePressEvent(QMouseEvent *event)
{
    m_pressed = -1;
    m_pressedTarget = 0;
    if (event->button() != Qt::LeftButton)
        return QScrollArea::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    const int index = indexAt(pos);
    if (tappable(index)) {
        const int top = verticalScrollBar()->value();
        m_pressed = index;
        m_pressedTarget = targetAt(index, pos + QPoint(0, top));
        if (ripplesOn(m_pressedTarget)) {
            m_rippleIndex = index;
            // The ripple paints in content coordinates, lifted with its card.
            m_ripple->start(event->position() + QPointF(0, top + m_options.hoverLift * liftOf(index)));
        }
    }
    event->accept();
}

void CardGridView::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before anything else, so the press is over even if the release is ignored or tapped
    // changes the list.
    const int pressed = std::exchange(m_pressed, -1);
    const int pressedTarget = std::exchange(m_pressedTarget, 0);
    if (event->button() != Qt::LeftButton || pressed < 0)
        return QScrollArea::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // Releasing over another card cancels the tap. Within the same card both targets are reported,
    // and the subclass decides what a move between them means.
    if (indexAt(pos) != pressed)
        return;
    tapped(pressed, pressedTarget, targetAt(pressed, pos + QPoint(0, verticalScrollBar()->value())));
}
