#pragma once

// Paints one register record as a card: category tile, name, tag and category, status pill,
// the where-it-is box, the fact chips and, for a returned asset, "Where does it go?".

#include <QStyledItemDelegate>
#include <functional>

class QJsonObject;

class AssetCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCardHeight = 212;
    static constexpr int kGap = 10;

    explicit AssetCardDelegate(QObject *parent = nullptr);

    std::function<void(const QJsonObject &)> onOpen;
    std::function<void(const QJsonObject &)> onRoute;
    // Only a user who may edit assets routes returned ones.
    bool canRoute = false;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The card inside an item's rectangle, and the route button inside a card.
    static QRect cardRect(const QRect &item);
    static QRect routeButtonRect(const QRect &card);
};
