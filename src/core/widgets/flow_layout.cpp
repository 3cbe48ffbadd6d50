#include "core/widgets/flow_layout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setSpacings(int hSpacing, int vSpacing)
{
    m_hSpacing = hSpacing;
    m_vSpacing = vSpacing;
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
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line of everything, as wide as it needs.
    int w = 0;
    int h = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize s = item->sizeHint();
        w += s.width() + (shown++ > 0 ? m_hSpacing : 0);
        h = std::max(h, s.height());
    }
    const QMargins m = contentsMargins();
    return {w + m.left() + m.right(), h + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    int y = area.y();
    int lineStart = 0;
    const int n = int(m_items.size());
    int usedHeight = 0;
    while (lineStart < n) {
        // Gather one line.
        int x = 0;
        int lineHeight = 0;
        int end = lineStart;
        int inLine = 0;
        for (; end < n; ++end) {
            const QLayoutItem *item = m_items.at(end);
            if (item->isEmpty())
                continue;
            const int w = item->sizeHint().width();
            const int next = x + (inLine > 0 ? m_hSpacing : 0) + w;
            if (inLine > 0 && next > area.width())
                break;
            x = next;
            lineHeight = std::max(lineHeight, item->sizeHint().height());
            ++inLine;
        }
        if (apply) {
            int ix = area.x();
            int placed = 0;
            for (int i = lineStart; i < end; ++i) {
                QLayoutItem *item = m_items.at(i);
                if (item->isEmpty())
                    continue;
                const QSize s = item->sizeHint();
                if (placed++ > 0)
                    ix += m_hSpacing;
                const int w = std::min(s.width(), area.width());
                item->setGeometry(QRect(ix, y + (lineHeight - s.height()) / 2, w, s.height()));
                ix += w;
            }
        }
        if (inLine > 0) {
            usedHeight = y + lineHeight - area.y();
            y += lineHeight + m_vSpacing;
        }
        lineStart = end;
    }
    return usedHeight + m.top() + m.bottom();
}
