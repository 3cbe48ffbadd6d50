/*
 * Flattens the editor state's visible entries into header and tile rows for a list view. refresh()
 * fixes which rows exist and their order, while data() and flags() ask the state anew for ticks,
 * locks and counts. Tiles hold pointers into the state's catalogue, so refresh() must follow a new
 * catalogue before any row is read. The only change signal sent here is refresh()'s model reset.
 */
#include "features/access/models/permission_catalogue_model.h"

#include "features/access/models/permission_editor_state.h"

#include <algorithm>

PermissionCatalogueModel::PermissionCatalogueModel(const PermissionEditorState *state,
                                                   QObject *parent)
    : QAbstractListModel(parent), m_state(state)
{
    refresh();
}

// Groups follow the first appearance of their category: entries in categories A, B, A give header
// A with both its tiles, then header B with one. A folded group adds its header alone.
void PermissionCatalogueModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    const QList<const PermissionEntry *> visible = m_state->visible();
    QStringList order;
    for (const PermissionEntry *e : visible)
        if (!order.contains(e->category))
            order.append(e->category);
    for (const QString &key : order) {
        m_rows.append({HeaderRow, key, nullptr});
        if (m_state->isFolded(key))
            continue;
        for (const PermissionEntry *e : visible)
            if (e->category == key)
                m_rows.append({TileRow, e->code, e});
    }
    endResetModel();
}

int PermissionCatalogueModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

// Reads the state and not m_rows, so a folded group, which has no tile rows, still gives its
// entries for the count and the group action.
QList<const PermissionEntry *>
PermissionCatalogueModel::groupEntries(const QString &categoryKey) const
{
    QList<const PermissionEntry *> out;
    for (const PermissionEntry *e : m_state->visible())
        if (e->category == categoryKey)
            out.append(e);
    return out;
}

QStringList PermissionCatalogueModel::badges(const PermissionEntry &e) const
{
    QStringList out;
    if (e.risk == QLatin1String("high"))
        out << QStringLiteral("High risk");
    else if (e.risk == QLatin1String("medium"))
        out << QStringLiteral("Medium");
    if (e.menuOnly())
        out << QStringLiteral("Menu only");
    if (e.legacy())
        out << QStringLiteral("No effect");
    if (e.adminExplicit)
        out << QStringLiteral("Admin needs tick");
    if (m_state->isLocked(e))
        out << m_state->includedIn(e);
    // Never joins the "included" badge above, because isChanged() is false for a locked entry.
    if (m_state->isChanged(e))
        out << (m_state->isGranted(e.code) ? QStringLiteral("Adding") : QStringLiteral("Removing"));
    return out;
}

QVariant PermissionCatalogueModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before a refresh may lie past the end of a shorter list.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == KindRole)
        return row.kind;
    if (role == KeyRole)
        return row.key;

    if (row.kind == HeaderRow) {
        const QList<const PermissionEntry *> entries = groupEntries(row.key);
        switch (role) {
        case Qt::DisplayRole:
            // The group can be empty if the state's filters changed since the last refresh; the
            // key then stands in for the label.
            return entries.isEmpty() ? row.key : entries.first()->categoryLabel;
        case CountRole: {
            const auto on =
                std::count_if(entries.cbegin(), entries.cend(),
                              [this](const PermissionEntry *e) { return m_state->isOn(*e); });
            return QStringLiteral("%1/%2").arg(on).arg(entries.size());
        }
        // Legacy entries are left out of the decision: with two ordinary entries on and a legacy
        // one off, the count reads "2/3" and the action is "Clear all".
        case GroupActionRole: {
            QList<const PermissionEntry *> actionable;
            for (const PermissionEntry *e : entries)
                if (!e->legacy())
                    actionable.append(e);
            // all_of() is true for an empty list, so without this return a group of legacy entries
            // alone would offer "Clear all".
            if (actionable.isEmpty())
                return QString();
            const bool allOn =
                std::all_of(actionable.cbegin(), actionable.cend(),
                            [this](const PermissionEntry *e) { return m_state->isOn(*e); });
            return allOn ? QStringLiteral("Clear all") : QStringLiteral("Grant all");
        }
        case FoldedRole:
            return m_state->isFolded(row.key);
        default:
            return {};
        }
    }

    // Header rows, whose entry is null, have all returned above; refresh() gives each tile an
    // entry.
    const PermissionEntry &e = *row.entry;
    switch (role) {
    case Qt::DisplayRole:
        return e.name;
    case Qt::CheckStateRole:
        return m_state->isOn(e) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
        return e.code;
    case BadgesRole:
        return badges(e);
    case SummaryRole:
        return e.summary;
    case MenusRole:
        return e.menus;
    case ChangeRole:
        // A locked entry gives 0 even if its own code was added or removed.
        return m_state->isChanged(e) ? (m_state->isGranted(e.code) ? 1 : -1) : 0;
    case LockedRole:
        return m_state->isLocked(e);
    case LegacyRole:
        return e.legacy();
    default:
        return {};
    }
}

Qt::ItemFlags PermissionCatalogueModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Row &row = m_rows.at(index.row());
    // Without ItemIsEnabled a view treats the tile as disabled; it can be unlocked only by taking
    // away the permissions that imply it.
    if (row.kind == TileRow && m_state->isLocked(*row.entry))
        return Qt::ItemNeverHasChildren; // locked: disabled
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> PermissionCatalogueModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(KindRole, "kind");
    names.insert(KeyRole, "key");
    names.insert(BadgesRole, "badges");
    return names;
}

// The kind is compared too, since a header's category key could equal a tile's code. A tile in a
// folded group has no row and gives -1.
int PermissionCatalogueModel::tileRow(const QString &code) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).kind == TileRow && m_rows.at(i).key == code)
            return i;
    return -1;
}

int PermissionCatalogueModel::headerRow(const QString &categoryKey) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).kind == HeaderRow && m_rows.at(i).key == categoryKey)
            return i;
    return -1;
}
