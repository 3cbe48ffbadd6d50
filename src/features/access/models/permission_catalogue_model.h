#pragma once

#include <QAbstractListModel>
#include <QString>

class PermissionEditorState;
struct PermissionEntry;

// The grouped catalogue as list rows: per category of the visible entries a header row, then
// its tiles unless the group is folded. Rebuilt from the editor's state by refresh().
class PermissionCatalogueModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind
        KeyRole,                     // category key (header) or code (tile)
        CountRole,                   // header: "ticked/total" of the group's visible entries
        GroupActionRole,             // header: "Grant all", "Clear all" or ""
        FoldedRole,                  // header
        BadgesRole,                  // tile: badge texts in order
        SummaryRole,                 // tile
        MenusRole,                   // tile: QStringList
        ChangeRole,                  // tile: 1 adding, -1 removing, 0 unchanged
        LockedRole,                  // tile
        LegacyRole,                  // tile
    };
    enum RowKind { HeaderRow, TileRow };

    explicit PermissionCatalogueModel(const PermissionEditorState *state,
                                      QObject *parent = nullptr);

    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The row of a tile or of a group header; -1 when not shown.
    int tileRow(const QString &code) const;
    int headerRow(const QString &categoryKey) const;
    // The visible entries of a group (for "Grant all" and "Clear all").
    QList<const PermissionEntry *> groupEntries(const QString &categoryKey) const;

private:
    struct Row
    {
        RowKind kind;
        QString key;
        const PermissionEntry *entry = nullptr;
    };

    QStringList badges(const PermissionEntry &e) const;

    const PermissionEditorState *m_state;
    QList<Row> m_rows;
};
