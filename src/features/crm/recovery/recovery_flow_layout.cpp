/*
 * Arranges items in wrapping lines, with one routine, doLayout, serving both measuring and
 * placing. heightForWidth runs it as a dry run and setGeometry runs it for real, so the reported
 * height and the actual arrangement follow the same breaks. Item widths come from the width rule
 * if one is set, otherwise from the items' hints. The layout owns its items until takeAt hands
 * them out, and items that report themselves empty, such as hidden widgets, take up no room.
 */
#include "features/crm/recovery/recovery_flow_layout.h"

#include <QWidget>

RecoveryFlowLayout::RecoveryFlowLayout(QWidget *parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_h(hSpacing), m_v(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

RecoveryFlowLayout::~RecoveryFlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop. Deleting an item does not
    // delete the widget it manages.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void RecoveryFlowLayout::setWidthRule(WidthRule rule)
{
    // Invalidating makes the parent layouts drop cached sizes, since a new rule can change the
    // line breaks and the height.
    m_rule = std::move(rule);
    invalidate();
}

void RecoveryFlowLayout::setLineAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    invalidate();
}

void RecoveryFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int RecoveryFlowLayout::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem *RecoveryFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *RecoveryFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations RecoveryFlowLayout::expandingDirections() const
{
    return {};
}

bool RecoveryFlowLayout::hasHeightForWidth() const
{
    return true;
}

int RecoveryFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

// Wide enough for the widest single item, as wrapping can put each on its own line. With a width
// rule the items add nothing, because their widths follow from the space available, and only the
// margins remain.
QSize RecoveryFlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty() && !m_rule)
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

// Prefers everything on one line: items of 50, 60 and 70 with a spacing of 10 give 200 plus
// margins. The height is then whatever that width needs.
QSize RecoveryFlowLayout::sizeHint() const
{
    int width = 0;
    int shown = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        ++shown;
    }
    width += qMax(0, shown - 1) * m_h;
    const QMargins m = contentsMargins();
    width += m.left() + m.right();
    return {width, heightForWidth(width)};
}

void RecoveryFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

// The rule applies only to items that hold a widget, and its result is not capped at the available
// width. Other widths are capped, so an overlong item shrinks to the line.
int RecoveryFlowLayout::itemWidth(QLayoutItem *item, int available) const
{
    if (m_rule) {
        if (QWidget *w = item->widget())
            return qMax(0, m_rule(available, w));
    }
    const int hint = qMax(item->sizeHint().width(), item->minimumSize().width());
    return qMin(hint, available);
}

int RecoveryFlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int available = qMax(0, area.width());

    struct Placed
    {
        QLayoutItem *item;
        int width;
        int height;
    };
    QList<QList<Placed>> lines;
    QList<Placed> line;
    int lineWidth = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int w = itemWidth(item, available);
        const int h =
            item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        // With 100 available and a spacing of 10, widths 40, 40 and 30 need 40, then 90, then 130,
        // so the third item starts a new line.
        const int needed = line.isEmpty() ? w : lineWidth + m_h + w;
        // The check for an empty line lets an item wider than the area stand alone instead of
        // leaving a blank line before it.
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
    for (int i = 0; i < lines.size(); ++i) {
        const QList<Placed> &row = lines.at(i);
        int height = 0;
        int width = 0;
        for (const Placed &p : row) {
            height = qMax(height, p.height);
            width += p.width;
        }
        width += static_cast<int>(row.size() - 1) * m_h;
        int x = area.x();
        if (m_alignment & Qt::AlignHCenter)
            x += qMax(0, (available - width) / 2);
        else if (m_alignment & Qt::AlignRight)
            x += qMax(0, available - width);
        if (!testOnly) {
            for (const Placed &p : row) {
                int top = y;
                if (m_alignment & Qt::AlignBottom)
                    top = y + height - p.height;
                else if (m_alignment & Qt::AlignVCenter)
                    top = y + (height - p.height) / 2;
                p.item->setGeometry(QRect(x, top, p.width, p.height));
                x += p.width + m_h;
            }
        }
        y += height;
        // Vertical spacing goes between lines only, so the last line adds none to the height.
        if (i + 1 < lines.size())
            y += m_v;
    }
    return y - area.y() + m.top() + m.bottom();
}
