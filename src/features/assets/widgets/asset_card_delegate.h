#pragma once

// Paints one register record as a card: category tile, name, tag and category, status pill,
// the where-it-is box, the fact chips and, for a returned asset, "Where does it go?".

#include "features/assets/models/asset_register.h"

#include <QCache>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QDate>
#include <QList>
#include <QStringList>
#include <memory>
#include <vector>
#include <functional>

#include <QFont>
class QJsonObject;

class AssetCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kGap = 10;
    // Each card is as tall as what it shows: name on up to two lines, the where-it-is box with
    // a detail of up to two lines, the wrapping chips and, when routable, the button.
    struct Geometry
    {
        QStringList name;   // one or two lines
        QStringList detail; // none, one or two lines
        int headHeight = 0;
        int boxHeight = 0;
        int chipRows = 0;
        QList<asset_register::Chip> chips;
        QList<int> chipRow;   // the row of each chip
        QList<int> chipWidth; // as painted, before it is cut at the card's edge (painted cards only)
        int height = 0;     // of the card
    };
    Geometry geometry(const QJsonObject &asset, int cardWidth, const QFont &font) const;

    explicit AssetCardDelegate(QObject *parent = nullptr);
    ~AssetCardDelegate() override;
    // The most the kept card pictures take.
    static constexpr int kCardPicturesKiB = 32 * 1024;

    std::function<void(const QJsonObject &)> onOpen;
    std::function<void(const QJsonObject &)> onRoute;
    // Only a user who may edit assets routes returned ones.
    bool canRoute = false;
    // The width of one grid cell; set by the view's owner as its columns change.
    int cellWidth = 360;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The card inside an item's rectangle, and the route button inside a card.
    static QRect cardRect(const QRect &item);
    static QRect routeButtonRect(const QRect &card);

private:
    void paintCard(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    struct Metrics;
    Metrics &metrics(const QFont &font) const;
    // The record's card as measured at that cell width, kept per record while the records,
    // the width, the right, the font and the day hold; null for a model other than the register's.
    const Geometry *measured(const QModelIndex &index, int width, const QFont &font) const;
    // The record's position in the model's records once measured; -1 for another model.
    int measuredSource(const QModelIndex &index, int width, const QFont &font) const;
    mutable std::shared_ptr<Metrics> m_metrics;
    mutable std::vector<int> m_heights;
    mutable std::vector<std::unique_ptr<Geometry>> m_geometries;
    mutable int m_heightsGeneration = -1;
    mutable int m_heightsWidth = -1;
    mutable bool m_heightsRoute = false;
    mutable QDate m_heightsDay;
    mutable QFont m_heightsFont;
    mutable QCache<QString, QPixmap> m_cards;
};
