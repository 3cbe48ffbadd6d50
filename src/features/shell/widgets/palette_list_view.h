#pragma once

#include "features/shell/nav_look.h"

#include <QListView>
#include <QStyledItemDelegate>

// A result row of the command palette over a NavEntryModel (or a proxy of one): the icon tile,
// the label with the query's first match highlighted, the group under it, the pin toggle and,
// while hovered, the return hint.
class PaletteRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit PaletteRowDelegate(QObject *parent = nullptr);

    void setQuery(const QString &query) { m_query = query; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The pin toggle's rectangle within a row's rectangle.
    static QRect pinRect(const QRect &row);

    // The label split at the query's first match (trimmed, any case): before, match, after.
    // The match is empty when the query is blank or not in the label.
    struct Highlight
    {
        QString before, match, after;
    };
    static Highlight highlight(const QString &label, const QString &query);

private:
    QString m_query;
    DockTheme m_theme = DockTheme::light();
};

// A list of palette rows that is as tall as its rows (the palette scrolls as a whole). A click
// on a row's pin toggle toggles the pin; a click elsewhere on an enabled row chooses it.
class PaletteListView : public QListView
{
    Q_OBJECT
public:
    explicit PaletteListView(QWidget *parent = nullptr);

    PaletteRowDelegate *rowDelegate() const { return m_delegate; }
    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The row under the pointer, or -1.
    int hoveredRow() const { return m_hoverRow; }

signals:
    void chosen(const QModelIndex &index);
    void pinToggled(const QModelIndex &index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void fitToContents();
    int contentHeight() const;

    PaletteRowDelegate *m_delegate = nullptr;
    int m_hoverRow = -1;
    QPersistentModelIndex m_pressed;
};
