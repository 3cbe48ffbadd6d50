/*
 * Places items in rows and starts a new row when the next item does not fit. doLayout() does the
 * work for both questions Qt asks: heightForWidth() runs it without moving anything, setGeometry()
 * runs it to place the items, so the height reported and the rows drawn follow the same breaks.
 * Setters call invalidate() so that Qt lays out again. Empty items, such as hidden widgets, take
 * neither room nor spacing.
 */
#include "core/widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, not the widgets in them, which belong to their parent widget.
    // takeAt() returns null once the list is empty, and that ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacings(int hSpacing, int vSpacing)
{
    m_hSpacing = hSpacing;
    m_vSpacing = vSpacing;
    invalidate();
}

void FlowLayout::setWidthRule(WidthRule rule)
{
    m_rule = std::move(rule);
    invalidate();
}

void FlowLayout::setLineAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // value() gives null for an index out of range, which Qt relies on when it walks a layout
    // until itemAt() returns null.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size(0, 0);
    // With a width rule only the margins count, since the rule decides the widths. Otherwise the
    // widest and the tallest minimum are combined, enough for any one item on a line of its own.
    if (!m_rule) {
        for (const QLayoutItem *item : m_items) {
            if (!item->isEmpty())
                size = size.expandedTo(item->minimumSize());
        }
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line of everything, as wide as it needs.
    int width = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        // Spacing is added from the second shown item on: widths 50, 60 and 70 with spacing 8 give
        // 196.
        width += item->sizeHint().width() + (shown++ > 0 ? m_hSpacing : 0);
    }
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return {width, heightForWidth(width)};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::itemWidth(QLayoutItem *item, int available) const
{
    // The rule applies to widgets only; spacers and nested layouts fall through to their hints.
    // Its result is not limited to the available width, only kept from going below zero.
    if (m_rule) {
        if (QWidget *w = item->widget())
            return std::max(0, m_rule(available, w));
    }
    const int hint = std::max(item->sizeHint().width(), item->minimumSize().width());
    return std::min(hint, available);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    const int available = std::max(0, area.width());

    struct Placed
    {
        QLayoutItem *item;
        int width;
        int height;
    };
    // Gather the lines: a line takes items while they fit; the first item of a line always
    // stands in it.
    QList<QList<Placed>> lines;
    QList<Placed> line;
    int lineWidth = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int w = itemWidth(item, available);
        const int h =
            item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        // With 200 available, spacing 8 and widths 90, 90 and 60, the second item needs 188 and
        // stays; the third would need 256 and starts a new line.
        const int needed = line.isEmpty() ? w : lineWidth + m_hSpacing + w;
        if (!line.isEmpty() && needed > available) {
            lines.append(line);
            line.clear();
            lineWidth = w;
        } else {
            lineWidth = needed;
        }
        line.append({item, w, h});
    }
    if (!line.isEmpty())
        lines.append(line);

    int y = area.y();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QList<Placed> &row = lines.at(i);
        int height = 0;
        int width = int(row.size() - 1) * m_hSpacing;
        for (const Placed &p : row) {
            height = std::max(height, p.height);
            width += p.width;
        }
        if (apply) {
            int x = area.x();
            // In that example the first line is 188 wide, so centring shifts it by 6. The lower
            // limit of 0 keeps a line wider than the area at the left edge.
            if (m_alignment & Qt::AlignHCenter)
                x += std::max(0, (available - width) / 2);
            else if (m_alignment & Qt::AlignRight)
                x += std::max(0, available - width);
            for (const Placed &p : row) {
                int top = y;
                if (m_alignment & Qt::AlignBottom)
                    top = y + height - p.height;
                else if (m_alignment & Qt::AlignVCenter)
                    top = y + (height - p.height) / 2;
                p.item->setGeometry(QRect(x, top, p.width, p.height));
                x += p.width + m_hSpacing;
            }
        }
        y += height;
        if (i + 1 < lines.size())
            y += m_vSpacing;
    }
    // Both margins are added because y started below the top one; a layout with nothing to show
    // returns just the margins.
    return y - area.y() + m.top() + m.bottom();
}
