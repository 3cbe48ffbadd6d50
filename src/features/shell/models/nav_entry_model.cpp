/*
 * Presents navigation entries as a flat Qt list model and filters them by a typed query.
 * NavEntryModel holds the entries together with the pinned routes and the availability callback,
 * from which it derives roles and item flags on request. NavEntryFilterModel sits directly on top
 * of it and keeps the rows whose label or group contains the normalised query.
 */
#include "features/shell/models/nav_entry_model.h"

NavEntryModel::NavEntryModel(QObject *parent) : QAbstractListModel(parent) {}

void NavEntryModel::setEntries(const QList<NavEntry> &entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

NavEntry NavEntryModel::entry(int row) const
{
    // A row out of range gives an empty entry instead of failing.
    return row >= 0 && row < m_entries.size() ? m_entries.at(row) : NavEntry{};
}

void NavEntryModel::setPinnedRoutes(const QSet<QString> &routes)
{
    if (routes == m_pinned)
        return;
    m_pinned = routes;
    // Rows stay the same, so only the pinned role is announced and views keep their selection; an
    // empty model has no range to announce.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {PinnedRole});
}

void NavEntryModel::setRouteAvailable(RouteAvailable available)
{
    // Availability affects both a role and the item flags of any row, so the whole model is reset.
    beginResetModel();
    m_available = std::move(available);
    endResetModel();
}

bool NavEntryModel::isAvailable(const NavEntry &entry) const
{
    // Without a callback every entry counts as available.
    return !m_available || m_available(entry.route);
}

int NavEntryModel::rowCount(const QModelIndex &parent) const
{
    // Rows exist only under the invalid root index, which keeps the list flat.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant NavEntryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this || !hasIndex(index.row(), index.column(), index.parent()))
        return {};
    const NavEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case LabelRole:
        return e.label;
    case RouteRole:
        return e.route;
    case GroupRole:
        return e.group ? QVariant(*e.group) : QVariant();
    case IconRole:
        return e.icon;
    case PinnedRole:
        return m_pinned.contains(e.route);
    case AvailableRole:
        return isAvailable(e);
    default:
        return {};
    }
}

Qt::ItemFlags NavEntryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || !hasIndex(index.row(), index.column(), index.parent()))
        return Qt::NoItemFlags;
    // Unavailable entries stay listed but can be neither activated nor selected.
    if (!isAvailable(m_entries.at(index.row())))
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> NavEntryModel::roleNames() const
{
    return {{LabelRole, "label"}, {RouteRole, "route"},   {GroupRole, "group"},
            {IconRole, "icon"},   {PinnedRole, "pinned"}, {AvailableRole, "available"}};
}

NavEntryFilterModel::NavEntryFilterModel(QObject *parent) : QSortFilterProxyModel(parent) {}

QString NavEntryFilterModel::normalise(const QString &query)
{
    return query.trimmed().toLower();
}

// q must already be normalised: "Lead" would match nothing, as both texts are lowered. A query of
// "sales" keeps every entry in the group Sales.
bool NavEntryFilterModel::matches(const NavEntry &entry, const QString &q)
{
    if (q.isEmpty())
        return true;
    return entry.label.toLower().contains(q) ||
           entry.group.value_or(QString()).toLower().contains(q);
}

void NavEntryFilterModel::setQuery(const QString &query)
{
    m_query = query;
    const QString normalised = normalise(query);
    // Going from "lead" to " Lead " changes only the stored raw text, so no filtering is repeated.
    if (normalised == m_normalised)
        return;
    m_normalised = normalised;
    invalidateFilter();
}

bool NavEntryFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const auto *model = qobject_cast<const NavEntryModel *>(sourceModel());
    // Any source other than a NavEntryModel, such as another proxy in between, leaves the list
    // empty.
    if (!model || sourceParent.isValid())
        return false;
    return matches(model->entry(sourceRow), m_normalised);
}
