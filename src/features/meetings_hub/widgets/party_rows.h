#pragma once

// The drawn rows of the meetings hub's party lists: section headers and party rows (avatar or
// tinted icon, name, optional pill, meta lines, an optional action at the end and a chevron),
// one model row each, never a widget per row.

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QListView>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

struct PartyRowItem
{
    bool header = false;
    // A list's closing items: the footer (filled by the view's index widget) and the space
    // after the last row. Neither is a party.
    bool footer = false;
    int spacer = 0; // height of a blank closing item
    // Header: title (drawn in capitals), count and colour.
    QString title;
    int count = -1;
    QColor color;
    // Row: identity and what it shows.
    QString partyType;
    qint64 partyId = 0;
    QString name;
    QString avatar;   // a letter; empty draws the icon instead
    QString icon;     // in a square tinted with color at 10 %
    QString pillText; // drawn after the name in pillColor
    QColor pillColor;
    QString pillTip;
    QList<QPair<QString, QString>> meta; // icon, text
    bool metaWrapped = false;            // all meta items on one wrapped line
    // Meta lines made only when the row is drawn: their number is known before.
    std::function<QList<QPair<QString, QString>>()> lazyMeta;
    int lazyMetaLines = 0;
    QString trailing;                    // an action button's text, empty for none
    QString trailingIcon;
    bool selected = false;
    bool canWork = true;
};

// The product filter drawn as a picker field (white, light border, text at the left).
void stylePickerButton(QWidget *productFilter);

class PartyRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    void setItems(QList<PartyRowItem> items);
    const QList<PartyRowItem> &items() const { return m_items; }
    const PartyRowItem &item(int row) const { return m_items.at(row); }
    // The row's meta lines, made on first use for a lazy row.
    const QList<QPair<QString, QString>> &metaOf(int row) const;

private:
    QList<PartyRowItem> m_items;
};

// The list view with its delegate; tapping a row or its action is reported by row.
class PartyRowsView : public QListView
{
    Q_OBJECT
public:
    explicit PartyRowsView(QWidget *parent = nullptr);
    PartyRowsModel *rows() const { return m_model; }
    // The rectangle of a row's action button, inside the row's rectangle.
    static QRect trailingRect(const QRect &row, const PartyRowItem &item, const QFont &font);

signals:
    void rowTapped(int row);
    void trailingTapped(int row);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    PartyRowsModel *m_model = nullptr;
};
