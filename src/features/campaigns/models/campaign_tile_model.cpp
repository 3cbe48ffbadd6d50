/*
 * Holds the campaign tiles and the selected id, and serves them to a view by role. New tiles reset
 * the model, while a new selection only announces the selected role. "All leads" and an empty
 * selection are both a missing id, so that tile is the selected one until an id is set.
 */
#include "features/campaigns/models/campaign_tile_model.h"

CampaignTileModel::CampaignTileModel(QObject *parent) : QAbstractListModel(parent) {}

void CampaignTileModel::setTiles(QList<campaign_figures::CampaignTile> tiles)
{
    beginResetModel();
    m_tiles = std::move(tiles);
    endResetModel();
}

void CampaignTileModel::setSelectedId(std::optional<qint64> id)
{
    if (m_selected == id)
        return;
    m_selected = id;
    // All rows are announced, which covers the old and the new selected tile without looking
    // either up. An empty model has no row to name.
    if (!m_tiles.isEmpty())
        emit dataChanged(index(0), index(int(m_tiles.size()) - 1), {SelectedRole});
}

int CampaignTileModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_tiles.size());
}

QVariant CampaignTileModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const campaign_figures::CampaignTile &t = m_tiles.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return t.name;
    case IdRole:
        return t.id ? QVariant(*t.id) : QVariant();
    case CountRole:
        return t.count ? QVariant(*t.count) : QVariant();
    case SelectedRole:
        return t.id == m_selected;
    case IconRole:
        return t.id ? QStringLiteral("campaign") : QStringLiteral("inbox");
    default:
        return {};
    }
}

QHash<int, QByteArray> CampaignTileModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(IdRole, "campaignId");
    names.insert(CountRole, "count");
    names.insert(SelectedRole, "selected");
    names.insert(IconRole, "icon");
    return names;
}
