#pragma once

// A person row of the people picker, painted: its checkbox, the initials avatar (30), the name on
// one line and the code · department line under it. Rows are painted as they scroll into view.

#include <QStyledItemDelegate>

class TrainingPersonDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole, SecondRole, InitialsRole, ColorRole };
    static constexpr int kRowHeight = 50;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // Where the avatar sits in a row.
    static QRect avatarRect(const QStyleOptionViewItem &option, const QWidget *widget);
};
