#pragma once

// Paints one approvals inbox row as a card: kind badge, code with its copy button, BACKDATED
// and status badges, the party, the detail line, the meta block, the rejection reason and the
// "Open" button. Clicks on "Open" and on the copy button are reported as signals.

#include <QList>
#include <QRect>
#include <QStyledItemDelegate>

struct InboxRowView;
class QAbstractItemView;

// Where the parts of a row sit inside its cell.
struct InboxRowGeometry
{
    QRect card;
    QRect kindBadge;
    QRect code;
    QRect copy; // empty when the code is blank
    QRect backdated;
    QRect status;
    QRect party;
    QRect detail;
    int dividerY = 0;
    QList<QRect> metas;
    QRect reason; // empty without a reason
    QRect open;
    int height = 0;

    static InboxRowGeometry of(const InboxRowView &view, const QRect &cell);
};

class InboxRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit InboxRowDelegate(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The row's "Open" button in view coordinates.
    QRect openRect(const QModelIndex &index) const;

signals:
    void openRequested(const QModelIndex &index);
    void copyRequested(const QString &code, const QString &label);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QAbstractItemView *m_view;
};
