#pragma once

// A wrapping group of selectable chips over a list of {"id", "name"} entries (roles, users),
// as a virtualised list view: the chips flow left to right and wrap. A click toggles a chip.
// With a height limit and more than 8 entries the group is held to that height and scrolls;
// otherwise it takes the height of all its chips.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QListView>
#include <QStyledItemDelegate>

class ChipListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit ChipListModel(QObject *parent = nullptr);

    // Entries without a whole-number "id" are left out.
    void setEntries(const QList<QJsonObject> &entries);
    // The chosen ids, in the order they were chosen.
    void setSelected(const QList<qint64> &ids);
    QList<qint64> selected() const { return m_selected; }
    qint64 idAt(int row) const;
    int rowOfId(qint64 id) const;
    // Selects or clears the chip of row and emits toggled.
    void toggle(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    void toggled(qint64 id, bool selected);

private:
    struct Entry
    {
        qint64 id = 0;
        QString name;
    };
    QList<Entry> m_entries;
    QList<qint64> m_selected;
};

class ChipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class ChipGroupView : public QListView
{
    Q_OBJECT
public:
    // maxHeight: 0 for none.
    explicit ChipGroupView(int maxHeight = 0, QWidget *parent = nullptr);

    ChipListModel *chipModel() const { return m_model; }
    // The height of all chips flowed into width.
    int flowHeight(int width) const;
    // Whether the group is held to its limit (and scrolls).
    bool isLimited() const;
    QRect chipRect(int row) const { return visualRect(m_model->index(row)); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();

    ChipListModel *m_model = nullptr;
    int m_maxHeight = 0;
};
