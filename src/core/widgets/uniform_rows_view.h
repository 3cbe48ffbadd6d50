#pragma once

// A list of the first column's rows, each as high as the others and as wide as the view, for
// long lists: row r lies at r times the row height, so that a new model, a filter or a change
// of rows lays nothing out (a QListView places every row again, all of a long list's). Scrolls
// by the pixel, a row a step and a view a page; its delegate paints the rows it shows.

#include <QAbstractItemView>

class UniformRowsView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit UniformRowsView(QWidget *parent = nullptr);

    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    QSize viewportSizeHint() const override;

private:
    int rowCount() const;

    int m_rowHeight = 1;
};
