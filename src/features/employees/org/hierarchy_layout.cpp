/*
 * Turns the JSON reporting forest into a tree under a company node, and that tree into card
 * positions and connector lines. computeLayout takes two passes over the open nodes: a cached
 * bottom-up measure gives the box of a subtree, then place walks down adding up origins. The view
 * functions are separate arithmetic from a chart and viewport size to a scale and offset. Layout
 * keeps raw pointers to nodes, so the tree must outlive it.
 */
#include "features/employees/org/hierarchy_layout.h"

#include "features/employees/models/org_chart_model.h"

#include <algorithm>

namespace hierarchy {

namespace {

// Half of kCardW: the distance from a card's left edge to the spine below it.
constexpr qreal kHalf = 116;
constexpr qreal kRowTop = 120;
constexpr qreal kGap = 28;
// Half of kCardH, so a connector meets a child's card at mid-height.
constexpr qreal kConnector = 46;
constexpr qreal kRowGap = 18;

// The box of a node with its open subtree, in coordinates local to that box. The defaults describe
// a closed node: a bare card without origins, which is what stops place from descending.
struct Measure
{
    qreal width = kCardW;
    qreal height = kCardH;
    qreal cardOffset = 0;
    // Parallel to Node::children: entry i is the box corner of child i, so the push order matters.
    QList<QPointF> origins;
    QList<QLineF> lines;
};

std::shared_ptr<Node> nodeOf(const QJsonObject &o)
{
    auto n = std::make_shared<Node>();
    n->key = org_chart::personKey(o);
    n->person = o;
    for (const QJsonValue &v : o.value(QStringLiteral("reports")).toArray())
        if (v.isObject())
            n->children << nodeOf(v.toObject());
    return n;
}

class Measurer
{
public:
    Measurer(const QSet<QString> &expanded, bool searching) : m_expanded(expanded), m_searching(searching) {}

    const Measure &of(const Node &n)
    {
        const auto it = m_done.constFind(&n);
        if (it != m_done.constEnd())
            return *it;
        // A later insert may rehash and invalidate references returned here. The two-column code
        // therefore caches all children in its first loop before holding one across another call,
        // and place runs on nodes already cached through the root.
        return *m_done.insert(&n, measure(n));
    }

private:
    Measure measure(const Node &n)
    {
        Measure m;
        if (!isOpen(n, m_expanded, m_searching))
            return m;
        if (n.children.size() == 1) {
            const Measure &c = of(*n.children.first());
            // Puts the child's card straight under the parent's, whatever the child's own offset.
            // A closed child gives spine 116, width 232 and height 92 + 120 = 212.
            const qreal spine = std::max(c.cardOffset + kHalf, kHalf);
            const qreal right = std::max(c.width - c.cardOffset - kHalf, kHalf);
            m.origins << QPointF(spine - c.cardOffset - kHalf, kRowTop);
            m.lines << QLineF(spine, kCardH, spine, kRowTop);
            m.width = spine + right;
            m.height = c.height + kRowTop;
            m.cardOffset = spine - kHalf;
            return m;
        }
        qreal leftW = 0, rightW = 0;
        for (int i = 0; i < n.children.size(); ++i) {
            const Measure &c = of(*n.children.at(i));
            (i % 2 == 0 ? leftW : rightW) = std::max(i % 2 == 0 ? leftW : rightW, c.width);
        }
        // The spine clears the widest left box by kGap. Two closed children give spine 232 + 28 =
        // 260, width 520, cardOffset 144 and boxes at x 0 and 288.
        const qreal spine = std::max(leftW + kGap, kHalf);
        const qreal right = std::max(rightW + kGap, kHalf);
        qreal y = kRowTop;
        qreal lastConnector = y + kConnector;
        // Even indexes go left, odd ones right. An odd count leaves a left box alone in the last
        // row; otherwise the taller of the pair sets the row height.
        for (int i = 0; i < n.children.size(); i += 2) {
            const Measure &l = of(*n.children.at(i));
            const QPointF lo(spine - kGap - l.width, y);
            m.origins << lo;
            m.lines << QLineF(spine, y + kConnector, lo.x() + l.cardOffset + kCardW, y + kConnector);
            qreal rowH = l.height;
            if (i + 1 < n.children.size()) {
                const Measure &r = of(*n.children.at(i + 1));
                m.origins << QPointF(spine + kGap, y);
                m.lines << QLineF(spine, y + kConnector, spine + kGap + r.cardOffset, y + kConnector);
                rowH = std::max(rowH, r.height);
            }
            lastConnector = y + kConnector;
            y += rowH + kRowGap;
        }
        m.lines << QLineF(spine, kCardH, spine, lastConnector);
        m.width = spine + right;
        // y has already moved past the last row, so its gap comes off: three closed children end
        // at 340 - 18 = 322.
        m.height = y - kRowGap;
        m.cardOffset = spine - kHalf;
        return m;
    }

    const QSet<QString> &m_expanded;
    bool m_searching;
    QHash<const Node *, Measure> m_done;
};

void place(const Node &n, QPointF origin, Measurer &measurer, Layout &out)
{
    const Measure &m = measurer.of(n);
    const QPointF card = origin + QPointF(m.cardOffset, 0);
    out.placed << Placed{&n, card};
    out.positions.insert(n.key, card);
    for (const QLineF &l : m.lines)
        out.lines << l.translated(origin);
    for (int i = 0; i < m.origins.size(); ++i)
        place(*n.children.at(i), origin + m.origins.at(i), measurer, out);
}

} // namespace

int Node::total() const
{
    // Counted once and cached, so children must not change after the first call.
    if (m_total < 0) {
        int t = 0;
        for (const auto &c : children)
            t += c->total() + 1;
        m_total = t;
    }
    return m_total;
}

std::shared_ptr<Node> buildTree(const QJsonArray &roots)
{
    auto root = std::make_shared<Node>();
    root->key = QStringLiteral("company");
    for (const QJsonValue &v : roots)
        if (v.isObject())
            root->children << nodeOf(v.toObject());
    return root;
}

bool isOpen(const Node &node, const QSet<QString> &expanded, bool searching)
{
    if (node.children.isEmpty())
        return false;
    if (!node.person || searching)
        return true;
    return expanded.contains(node.key);
}

Layout computeLayout(const Node &root, const QSet<QString> &expanded, bool searching)
{
    Measurer measurer(expanded, searching);
    Layout out;
    place(root, QPointF(kMargin, kMargin), measurer, out);
    const Measure &m = measurer.of(root);
    // The margins surround the root's box, not its card: over two closed children the root card
    // lands at x 40 + 144 = 184.
    out.size = QSizeF(m.width + 2 * kMargin, m.height + 2 * kMargin);
    return out;
}

void collectKeys(const QJsonArray &list, QSet<QString> &keys)
{
    for (const QJsonValue &v : list) {
        if (!v.isObject())
            continue;
        const QJsonArray reports = v.toObject().value(QStringLiteral("reports")).toArray();
        if (!reports.isEmpty()) {
            keys.insert(org_chart::personKey(v.toObject()));
            collectKeys(reports, keys);
        }
    }
}

View zoom(const View &v, qreal factor, QSizeF viewport)
{
    const qreal s = std::clamp(v.s * factor, kMinScale, kMaxScale);
    const QPointF c(viewport.width() / 2, viewport.height() / 2);
    // The ratio uses the clamped scale, so at a limit r is 1 and the view stays still. Otherwise
    // the viewport's centre is the fixed point: from scale 1 and tx 0, a factor of 1.2 in an 800
    // wide viewport gives tx 400 - 480 = -80.
    const qreal r = s / v.s;
    return View{s, c.x() - r * (c.x() - v.tx), c.y() - r * (c.y() - v.ty)};
}

std::optional<View> frameAll(QSizeF chart, QSizeF viewport)
{
    if (!(viewport.width() > 0) || !(viewport.height() > 0))
        return std::nullopt;
    const qreal s = std::clamp(std::min(viewport.width() / chart.width(), viewport.height() / chart.height()),
                               kMinScale, 1.0);
    // A chart too tall even at kMinScale is pinned to the top edge rather than centred.
    return View{s, (viewport.width() - chart.width() * s) / 2,
                std::max((viewport.height() - chart.height() * s) / 2, 0.0)};
}

std::optional<View> frameTop(QSizeF chart, QPointF rootCard, QSizeF viewport)
{
    if (!(viewport.width() > 0) || !(viewport.height() > 0))
        return std::nullopt;
    const qreal vw = viewport.width();
    const qreal s = std::clamp((vw - 16) / chart.width(), 0.5, 1.0);
    // At the 0.5 floor the chart can still be too wide; then the root card is centred instead of
    // the chart.
    const qreal tx = chart.width() * s > vw ? vw / 2 - (rootCard.x() + kHalf) * s
                                            : (vw - chart.width() * s) / 2;
    // Cancels the scaled margin, so the root card's top shows 16 pixels down at any scale.
    return View{s, tx, 16 - kMargin * s};
}

} // namespace hierarchy
