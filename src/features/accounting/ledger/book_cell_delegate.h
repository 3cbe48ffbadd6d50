#pragma once

// The cells of the books' tables: the text inset by the same padding as the header's, and,
// where the model says so, a divider line above the row.

#include <QStyledItemDelegate>

class BookCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // dividerRole: a model role that is true on rows with a line above them (0: none).
    BookCellDelegate(int left, int right, int dividerRole, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int m_left;
    int m_right;
    int m_dividerRole;
};
