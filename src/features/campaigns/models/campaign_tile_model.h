#pragma once

// The tiles of the campaigns panel: "All leads", then the listed campaigns, with the one of the
// selected campaign marked.

#include "features/campaigns/models/campaign_panel_figures.h"

#include <QAbstractListModel>
#include <QList>
#include <optional>

class CampaignTileModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles {
        IdRole = Qt::UserRole + 1, // the campaign id; invalid for "All leads"
        CountRole,                 // invalid when no count is shown
        SelectedRole,
        IconRole, // "inbox" for "All leads", else "campaign"
    };

    explicit CampaignTileModel(QObject *parent = nullptr);

    void setTiles(QList<campaign_figures::CampaignTile> tiles);
    void setSelectedId(std::optional<qint64> id);
    const campaign_figures::CampaignTile &tile(int row) const { return m_tiles.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<campaign_figures::CampaignTile> m_tiles;
    std::optional<qint64> m_selected;
};
