#pragma once

// Table cells of the tracking lists beyond the kit's kinds, painted by one delegate (no widget
// per row): the sign-up list's status pill (label, down arrow or a turning spinner), the
// outlined "Open" button, the document link (eye icon and name), the code over a small grey
// line, text of a weight and width of its own, and text in a colour of its own.
// TrackingRowsModel carries these looks next to the kit's columns.

#include "features/recovery/widgets/recovery_rows_table.h"
#include "features/sheet_kit/widgets/recovery_cell_delegate.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <functional>
#include <optional>

class QTableView;

namespace tracking_cells {

enum Role {
    LookRole = Qt::UserRole + 0x640, // a Look; Plain when absent
    ColorRole,                       // text colour of a Plain cell (QColor), the kit's otherwise
    BusyRole,                        // a pill shows its spinner
    EnabledRole,                     // a button or link can be pressed (true when absent)
    SemiBoldRole,                    // a Plain cell with a colour is drawn semi-bold
    WeightRole,                      // font weight (QFont::Weight) of a Code or Text cell
    MaxWidthRole,                    // widest a Text cell wraps at
};

enum class Look {
    Plain,
    StatusPill, // DisplayRole the label, StatusRole the status code
    OpenButton, // "Open"
    DocumentLink,
    Code, // DisplayRole in the code style (ColorRole, WeightRole), SecondLineRole small and grey
          // under it when not empty
    Text, // wrapped within MaxWidthRole in WeightRole and ColorRole; a grey "-" when blank
};

// The pill, button or link inside a cell's rectangle, for hit tests; empty for a plain cell.
QRect controlRect(const QRect &cell, const QModelIndex &index, const QFont &font);

} // namespace tracking_cells

struct TrackingColumn
{
    RecoveryColumn column;
    tracking_cells::Look look = tracking_cells::Look::Plain;
    std::function<std::optional<QColor>(const QJsonObject &)> color{};
    std::function<bool(const QJsonObject &)> busy{};
    std::function<bool(const QJsonObject &)> enabled{};
    bool semiBold = false;
    int weight = 0;   // Code and Text cells; 0: the look's own
    int maxWidth = 0; // Text cells; 0: the kit's wrapping width
    QString toolTip{}; // shown over the cell's pill, button or link
};

class TrackingRowsModel : public RecoveryRowsModel
{
    Q_OBJECT
public:
    using RecoveryRowsModel::RecoveryRowsModel;

    void setTrackingContent(const QList<TrackingColumn> &columns, QList<QJsonObject> rows);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<TrackingColumn> m_looks;
};

// The kit's cells with the tracking looks, every second row tinted. Sizes are kept by what the
// cell shows and its column's width, so a redrawn table measures only cells it has not seen.
class TrackingCellDelegate : public RecoveryCellDelegate
{
    Q_OBJECT
public:
    explicit TrackingCellDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A cell's tooltip shows only over its pill, button or link.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Cells measured so far (sizes not found among the kept ones).
    int measuredCells() const { return m_measured; }

private:
    QSize measure(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    mutable QHash<QString, QSize> m_sizes;
    mutable QFont m_sizesFont;
    mutable int m_measured = 0;
};

// The kit's table over model with the tracking delegate; onClick gets the row, the column and
// whether the press fell on the cell's pill, button or link.
QTableView *trackingRowsTable(TrackingRowsModel *model,
                              std::function<void(int row, int column, bool onControl)> onClick,
                              QWidget *parent = nullptr);
