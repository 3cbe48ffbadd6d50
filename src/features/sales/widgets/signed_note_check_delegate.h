#pragma once

// The cells of the signed deal note check: the deal code as a link with a copy button, the
// document cells ("View" or an orange badge) and the verify cell (a green badge with who and
// when, or the verify button, busy while its request runs). Plain cells are one line of text.

#include <QStyledItemDelegate>

class SignedNoteCheckDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Hit { None, DealCode, CopyCode, OpenDocument, Verify };
    Q_ENUM(Hit)

    explicit SignedNoteCheckDelegate(QObject *parent = nullptr);

    // Where hit lies in the cell of index; empty when the cell has no such part.
    static QRect hitRect(const QRect &cell, const QModelIndex &index, Hit hit);
    // The part of the cell under pos; None when nothing there takes a click.
    static Hit hitAt(const QRect &cell, const QModelIndex &index, const QPoint &pos);
    // Whether the verify button of the row may be pressed: allowed and not busy.
    static bool verifyEnabled(const QModelIndex &index);
    // The tool tip over a part of a cell; empty for none.
    static QString toolTip(const QModelIndex &index, Hit hit);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void triggered(const QModelIndex &index, SignedNoteCheckDelegate::Hit hit);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};
