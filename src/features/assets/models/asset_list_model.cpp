/*
 * Keeps the whole asset list and, beside it, the indexes of the rows on show, so filtering copies
 * no record. setAssets works out search texts, statuses, counts and figures once, and setFilter
 * reuses them through refilter. m_hay and m_statuses run parallel to m_assets and must be rebuilt
 * with it.
 */
#include "features/assets/models/asset_list_model.h"

#include "features/assets/models/asset_common.h"
#include "features/assets/models/asset_register.h"

AssetListModel::AssetListModel(QObject *parent) : QAbstractListModel(parent) {}

void AssetListModel::setAssets(QList<QJsonObject> assets)
{
    beginResetModel();
    ++m_generation;
    m_assets = std::move(assets);
    m_hay.clear();
    m_statuses.clear();
    m_hay.reserve(m_assets.size());
    m_statuses.reserve(m_assets.size());
    m_counts.clear();
    for (const QJsonObject &a : m_assets) {
        m_hay.push_back(asset_register::haystack(a));
        m_statuses.push_back(asset_common::text(a.value(QStringLiteral("status"))));
        ++m_counts[m_statuses.back()];
    }
    m_figures = asset_register::figures(m_assets);
    refilter();
    endResetModel();
}

void AssetListModel::setFilter(const QString &status, const QString &search)
{
    // A model reset makes views drop their selection, so an unchanged filter skips it.
    if (status == m_status && search == m_search)
        return;
    beginResetModel();
    m_status = status;
    m_search = search;
    refilter();
    endResetModel();
}

// Changes the row count without telling the views, so call it only between beginResetModel and
// endResetModel.
void AssetListModel::refilter()
{
    m_shown.clear();
    const QString q = asset_register::query(m_search);
    for (int i = 0; i < int(m_assets.size()); ++i)
        if (asset_register::passes(m_hay[i], m_statuses[i], m_status, q))
            m_shown.push_back(i);
}

int AssetListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant AssetListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_shown.size()))
        return {};
    const QJsonObject &a = m_assets.at(m_shown[index.row()]);
    if (role == Qt::DisplayRole)
        return asset_common::text(a.value(QStringLiteral("name")));
    if (role == RecordRole)
        return a;
    // With the first four records filtered out, row 0 gives 4.
    if (role == SourceRole)
        return m_shown[index.row()];
    return {};
}

QJsonObject AssetListModel::record(int row) const
{
    if (row < 0 || row >= int(m_shown.size()))
        return {};
    return m_assets.at(m_shown[row]);
}

int AssetListModel::count(const QString &status) const
{
    // Counts cover the whole load, whatever filter or search is set; an unknown status gives 0.
    return status == u"ALL" ? int(m_assets.size()) : m_counts.value(status);
}
