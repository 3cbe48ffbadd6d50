#pragma once

// The cards of the onboarding and edit approval desks, painted by one delegate over a list
// model: each model row holds one card, or a grid row of several side by side (the taller one
// sets the row's height). A card has an optional avatar, badges and a title on its top line
// with a pill at the right end, a subtitle, icon lines, chips, a coloured band and an action
// button under the content or beside it.

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStyledItemDelegate>

struct DeskTag
{
    DeskTag() = default;
    DeskTag(QString text, QColor color, bool strong = false, QString copyLabel = {})
        : text(std::move(text)), color(std::move(color)), strong(strong),
          copyLabel(std::move(copyLabel))
    {}

    QString text;
    QColor color;
    bool strong = false; // filled in the colour's tint and bold; else grey or outlined
    QString copyLabel;   // a badge with one is copied on a click ("<label> copied: <text>")
};

struct DeskLine
{
    QString icon;
    QString text;
    QColor color;
};

struct DeskCard
{
    QString avatar; // one letter in a circle before the title; empty: none
    QColor tone;    // the avatar's colour
    QList<DeskTag> badges;
    QString title;
    DeskTag pill;
    QString subtitle;
    QList<DeskLine> lines;
    QList<DeskTag> chips;
    QString band; // a full-width band under the chips
    QColor bandColor;
    QColor bandBackground;
    QString button; // empty: no button
    QString buttonIcon;
    bool buttonEnabled = true;
};

using DeskCardRow = QList<DeskCard>;
Q_DECLARE_METATYPE(DeskCard)

namespace desk_card {
// The QList<DeskCard> of a model row (one card, or the cards of a grid row).
inline constexpr int CardsRole = Qt::UserRole + 100;
} // namespace desk_card

class DeskCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DeskCardDelegate(QObject *parent = nullptr);

    // Cards per model row; card n of row r is card r * columns + n.
    void setColumns(int columns) { m_columns = std::max(1, columns); }
    int columns() const { return m_columns; }
    // The action button stands at the right of the content instead of under it.
    void setButtonBeside(bool beside) { m_buttonBeside = beside; }
    bool buttonBeside() const { return m_buttonBeside; }
    // The width a row is laid out for (the view's viewport width).
    void setRowWidth(int width) { m_rowWidth = width; }

    // The button of the card in slot of the row shown in itemRect; empty when it has none.
    QRect buttonRect(const QRect &itemRect, const QModelIndex &index, int slot = 0) const;
    // Badge number badge of that card; empty when it has none.
    QRect badgeRect(const QRect &itemRect, const QModelIndex &index, int badge, int slot = 0) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

signals:
    // card: the card's number over the whole list (row * columns + slot).
    void buttonClicked(int card);
    void cardClicked(int card);

private:
    struct Layout;
    Layout layoutOf(const DeskCard &card, const QRect &rect) const;
    QRect slotRect(const QRect &itemRect, int slot) const;

    int m_columns = 1;
    bool m_buttonBeside = false;
    int m_rowWidth = 600;
};
