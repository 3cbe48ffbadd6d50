#include "features/recovery/widgets/recovery_rows_table.h"

#include "core/widgets/app_loader.h"
#include "core/widgets/header_icon_button.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_cell_delegate.h"

#include <QPainter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The kit's cells over a light tint on every second row.
class TintedRowsDelegate : public RecoveryCellDelegate
{
public:
    using RecoveryCellDelegate::RecoveryCellDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        if (index.row() % 2 == 1)
            painter->fillRect(option.rect, recovery_look::color(recovery_look::choiceFill));
        RecoveryCellDelegate::paint(painter, option, index);
    }
};

} // namespace

RecoveryRowsModel::RecoveryRowsModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecoveryRowsModel::setContent(QList<RecoveryColumn> columns, QList<QJsonObject> rows)
{
    beginResetModel();
    m_columns = std::move(columns);
    m_rows = std::move(rows);
    endResetModel();
}

int RecoveryRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RecoveryRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecoveryRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const RecoveryColumn &column = m_columns[index.column()];
    const QJsonObject &row = m_rows[index.row()];
    using recovery_table_widgets::CellKind;
    switch (role) {
    case Qt::DisplayRole:
        if (column.kind == CellKind::DocumentsStatus)
            return column.text(row) == QLatin1String("true");
        return column.text(row);
    case recovery_table_widgets::CellKindRole:
        return int(column.kind);
    case recovery_table_widgets::SecondLineRole:
        return column.second ? column.second(row) : QString();
    case recovery_table_widgets::StatusRole:
        return column.status ? column.status(row) : QString();
    case Qt::TextAlignmentRole:
        return column.numeric ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant RecoveryRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return m_columns.value(section).title;
}

QTableView *recoveryRowsTable(RecoveryRowsModel *model, std::function<void(int, int)> onClick,
                              QWidget *parent)
{
    QTableView *view = recovery_table_widgets::recoveryDataTable(model, parent);
    view->setItemDelegate(new TintedRowsDelegate(recovery_look::tableRowMin, view));
    QObject::connect(view, &QTableView::clicked, view, [onClick](const QModelIndex &index) {
        if (onClick && index.isValid())
            onClick(index.row(), index.column());
    });
    return view;
}

QWidget *recoveryListLoader(QWidget *parent)
{
    auto *loader = new QWidget(parent);
    auto *layout = new QVBoxLayout(loader);
    layout->setContentsMargins(0, 48, 0, 48);
    layout->addWidget(new AppLoader(40, {}, loader), 0, Qt::AlignCenter);
    return loader;
}

void recoveryShowRefresh(QWidget *appBar, bool shown)
{
    if (auto *bar = qobject_cast<CommonAppBar *>(appBar); bar && bar->refreshButton())
        bar->refreshButton()->setVisible(shown);
}
