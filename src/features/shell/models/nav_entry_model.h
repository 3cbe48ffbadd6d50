#pragma once

#include "features/shell/models/crm_nav.h"

#include <QAbstractListModel>
#include <QSet>
#include <QSortFilterProxyModel>

// Navigable entries for the palette's lists: one row per entry, in the given order.
class NavEntryModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        LabelRole = Qt::UserRole + 1,
        RouteRole,
        GroupRole, // the group's name, or a null QVariant
        IconRole,
        PinnedRole,
        AvailableRole, // whether the route has a screen in this build
    };
    Q_ENUM(Role)

    explicit NavEntryModel(QObject *parent = nullptr);

    void setEntries(const QList<NavEntry> &entries);
    const QList<NavEntry> &entries() const { return m_entries; }
    NavEntry entry(int row) const;

    void setPinnedRoutes(const QSet<QString> &routes);
    // Null: every route is available.
    void setRouteAvailable(RouteAvailable available);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    bool isAvailable(const NavEntry &entry) const;

    QList<NavEntry> m_entries;
    QSet<QString> m_pinned;
    RouteAvailable m_available;
};

// The palette's search: entries whose label or group contains the query (trimmed, any case),
// in menu order; a blank query keeps every entry.
class NavEntryFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit NavEntryFilterModel(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    // The query trimmed and lower-cased.
    static QString normalise(const QString &query);
    static bool matches(const NavEntry &entry, const QString &normalisedQuery);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    QString m_query;
    QString m_normalised;
};
