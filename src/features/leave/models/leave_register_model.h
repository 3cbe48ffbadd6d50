#pragma once

// The register's table: one row per LeaveRegisterRow with the columns "Requested for",
// "Leave start date", "Leave end date", "Leave category", "Reason", "Comment",
// "Leave duration" and "Leave unit".

#include "features/leave/models/leave_register_rows.h"

#include <QAbstractTableModel>

class LeaveRegisterModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Person, Start, End, Category, Reason, Comment, Duration, Unit, ColumnCount };
    enum Role { StatusRole = Qt::UserRole + 1, SubRole, TypeRole, NoteRole };

    explicit LeaveRegisterModel(QObject *parent = nullptr);

    void setRows(const QList<LeaveRegisterRow> &rows);
    const QList<LeaveRegisterRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<LeaveRegisterRow> m_rows;
};
