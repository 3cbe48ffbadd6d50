#pragma once

// The register's records for a list view: every record as the server sent it, with its search
// text worked out once, and the rows that pass the status filter and the search.

#include "features/assets/models/asset_register.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <vector>

class AssetListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1, SourceRole }; // SourceRole: position in assets()

    explicit AssetListModel(QObject *parent = nullptr);

    void setAssets(QList<QJsonObject> assets);
    const QList<QJsonObject> &assets() const { return m_assets; }
    // Worked out once per load: the header figures and the records of each status.
    const asset_register::Figures &figures() const { return m_figures; }
    int count(const QString &status) const;
    // Shows the records with that status ("ALL": every one) whose search text holds the query.
    void setFilter(const QString &status, const QString &search);
    QString status() const { return m_status; }
    QString search() const { return m_search; }
    // Grows with every setAssets, so what is worked out per record can be kept until then.
    int generation() const { return m_generation; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QJsonObject record(int row) const;

private:
    void refilter();

    QList<QJsonObject> m_assets;
    std::vector<QString> m_hay;
    std::vector<QString> m_statuses;
    std::vector<int> m_shown;
    QString m_status = QStringLiteral("ALL");
    QString m_search;
    asset_register::Figures m_figures;
    QHash<QString, int> m_counts;
    int m_generation = 0;
};
