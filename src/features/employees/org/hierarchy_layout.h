#pragma once

// The hierarchy chart's own layout: one child straight below its parent, several in two
// columns left and right of a spine running down from the parent's card. Chart coordinates;
// the root card sits at (40, 40).

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace hierarchy {

inline constexpr qreal kCardW = 232;
inline constexpr qreal kCardH = 92;
inline constexpr qreal kMargin = 40;
inline constexpr qreal kMinScale = 0.2;
inline constexpr qreal kMaxScale = 2.0;

struct Node
{
    QString key;                    // person key, "company" for the root
    std::optional<QJsonObject> person; // none for the root
    QList<std::shared_ptr<Node>> children;
    int total() const; // every descendant
private:
    mutable int m_total = -1;
};

// The root "company" over the nodes of roots (non-objects skipped), through "reports".
std::shared_ptr<Node> buildTree(const QJsonArray &roots);

struct Placed
{
    const Node *node = nullptr;
    QPointF pos; // the card's top-left
};

struct Layout
{
    QSizeF size;
    QList<Placed> placed; // depth first, a card before its children
    QList<QLineF> lines;
    QHash<QString, QPointF> positions;
};

// Open: has children and (is the root, or searching, or its key is expanded).
bool isOpen(const Node &node, const QSet<QString> &expanded, bool searching);
Layout computeLayout(const Node &root, const QSet<QString> &expanded, bool searching);

// Keys of every object with a non-empty "reports", depth first.
void collectKeys(const QJsonArray &list, QSet<QString> &keys);

// The viewport's transformation: a chart point p shows at p * s + t.
struct View
{
    qreal s = 1;
    qreal tx = 0;
    qreal ty = 0;
};
View zoom(const View &v, qreal factor, QSizeF viewport);
std::optional<View> frameAll(QSizeF chart, QSizeF viewport);
std::optional<View> frameTop(QSizeF chart, QPointF rootCard, QSizeF viewport);

} // namespace hierarchy
