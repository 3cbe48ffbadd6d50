#include "features/leave/models/leave_register_model.h"

#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_request.h"
#include "features/leave/models/leave_visuals.h"

#include <QColor>
#include <QJsonValue>

LeaveRegisterModel::LeaveRegisterModel(QObject *parent) : QAbstractTableModel(parent) {}

void LeaveRegisterModel::setRows(const QList<LeaveRegisterRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

int LeaveRegisterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LeaveRegisterModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LeaveRegisterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const LeaveRegisterRow &row = m_rows.at(index.row());
    switch (role) {
    case StatusRole:
        return row.status;
    case SubRole:
        return row.sub;
    case TypeRole:
        return row.type;
    case NoteRole:
        return row.note;
    case Qt::ToolTipRole:
        if (index.column() == Reason && !row.reason.isEmpty())
            return row.reason;
        if (index.column() == Comment && !row.comment.isEmpty())
            return row.comment;
        return {};
    case Qt::ForegroundRole:
        if (index.column() == Category)
            return leave_visuals::leaveAccentFor(row.type);
        if ((index.column() == Reason && row.reason.isEmpty())
            || (index.column() == Comment && row.comment.isEmpty()) || index.column() == Unit)
            return QColor(Qt::gray);
        return {};
    case Qt::DisplayRole:
        break;
    default:
        return {};
    }
    const auto dash = [](const QString &t) { return t.isEmpty() ? QStringLiteral("—") : t; };
    switch (index.column()) {
    case Person:
        return row.sub.isEmpty() ? row.name : row.name + QLatin1Char('\n') + row.sub;
    case Start:
        return leave_records::shortDate(QJsonValue(row.from));
    case End:
        return leave_records::shortDate(QJsonValue(row.to));
    case Category:
        return row.note.isEmpty() ? row.type : row.type + QLatin1Char('\n') + row.note;
    case Reason:
        return dash(row.reason);
    case Comment:
        return dash(row.comment);
    case Duration:
        return row.duration;
    case Unit:
        return row.unit;
    default:
        return {};
    }
}

QVariant LeaveRegisterModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"Requested for", "Leave start date", "Leave end date",
                                         "Leave category", "Reason", "Comment", "Leave duration",
                                         "Leave unit"};
    if (section < 0 || section >= ColumnCount)
        return {};
    return QString::fromLatin1(titles[section]).toUpper();
}
