#pragma once

#include <QListView>

class PermissionEditorState;

// The grouped permission list: group headers (fold, "Grant all"/"Clear all") and permission
// tiles (checkbox, name with search matches marked, badges, summary, menus, details button),
// painted from PermissionCatalogueModel.
class PermissionCatalogueView : public QListView
{
    Q_OBJECT
public:
    enum class Hit { None, Header, GroupAction, Tile, Details };

    explicit PermissionCatalogueView(const PermissionEditorState *state, QWidget *parent = nullptr);

    // What a click at pos (viewport coordinates) of the row rect would do.
    Hit hitAt(const QModelIndex &index, const QPoint &pos) const;
    // The area of a part of a row in viewport coordinates (for hit tests and tests).
    QRect partRect(const QModelIndex &index, Hit part) const;

signals:
    void headerToggled(const QString &categoryKey);
    void groupActionTriggered(const QString &categoryKey);
    void tileToggled(const QString &code, bool on);
    void detailsRequested(const QString &code);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const PermissionEditorState *m_state;
};
