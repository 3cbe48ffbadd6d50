/*
 * Serves one page of records to the table views as text prepared in advance: updateData() builds
 * the cells once, so data() just looks strings up while the views paint. Model column 0 is the
 * check column and has no entry in m_columns, so model column n is entry n - 1 there; columnName()
 * and columnOf() make that shift. The ticks are not stored but read from the selection model.
 */
#include "features/iepf/models/iepf_records_model.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QItemSelectionModel>

IEPFDataSource::IEPFDataSource(QObject *parent)
    : QAbstractTableModel(parent), m_columns(iepf_columns::visible(false))
{}

void IEPFDataSource::updateData(QList<IepfRecord> records, bool root)
{
    // The reset brackets the whole exchange, because records, columns and cells change size
    // together and a view must not read them half-way. It also drops the selection, whose rows
    // belonged to the old page.
    beginResetModel();
    m_records = std::move(records);
    m_root = root;
    m_columns = iepf_columns::visible(root);
    m_cells.clear();
    m_cells.reserve(m_records.size());
    for (const IepfRecord &r : m_records) {
        QStringList row;
        row.reserve(m_columns.size());
        for (const IepfColumn &c : m_columns)
            row.append(iepf_columns::cellText(r.values, c.name));
        m_cells.append(std::move(row));
    }
    endResetModel();
}

// The check column and sections out of range give an empty name, which the screen's resize handler
// takes as nothing to remember.
QString IEPFDataSource::columnName(int column) const
{
    return column >= 1 && column <= m_columns.size() ? m_columns.at(column - 1).name : QString();
}

int IEPFDataSource::columnOf(const QString &name) const
{
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name == name)
            return static_cast<int>(i) + 1;
    }
    // Not 0, which is the check column.
    return -1;
}

void IEPFDataSource::setSelectionModel(QItemSelectionModel *selection)
{
    m_selection = selection;
    // The ticks follow the selection and not the model's data, so the views must be told to
    // repaint column 0. The whole column is announced, not just the rows that changed.
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_records.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
    });
}

int IEPFDataSource::rowCount(const QModelIndex &parent) const
{
    // A table's rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_cells.size());
}

int IEPFDataSource::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size()) + 1;
}

QVariant IEPFDataSource::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size())
        return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return column == 0 ? QVariant() : QVariant(m_cells.at(index.row()).at(column - 1));
    case Qt::CheckStateRole:
        if (column != 0)
            return {};
        // With no selection model set, or once it has been destroyed, the QPointer is null and the
        // row reads as unchecked.
        return m_selection && m_selection->isRowSelected(index.row()) ? Qt::Checked
                                                                       : Qt::Unchecked;
    case Qt::BackgroundRole:
        return QBrush(index.row() % 2 == 0 ? QColor(Qt::white) : QColor(0xF3, 0xF4, 0xF6));
    case Qt::TextAlignmentRole:
        return column == 0 ? QVariant(Qt::AlignCenter)
                           : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant IEPFDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QVariant() : QVariant(m_columns.value(section - 1).header);
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        f.setPointSizeF(9.5);
        return f;
    }
    if (role == Qt::BackgroundRole)
        return QBrush(QColor(0xE2, 0xE8, 0xF0));
    return {};
}
