#pragma once

// The tables of the deal overview cards: the people of an attachment summary, the couriers and
// the status update history. Cells are drawn by the kit's delegate (CellKindRole); cells that
// open a stored file give it under FileRole, and the history's "Status" cell its tone.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace deal_overview_roles {
enum Role {
    FileRole = Qt::UserRole + 0x600, // QJsonObject of a stored file to open; absent: no link
    CurrentRole,                     // bool, history "Status": the current row
};
}

// Rows of JSON records under fixed column titles.
class DealOverviewRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    DealOverviewRowsModel(QStringList titles, QList<QJsonObject> rows, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QList<QJsonObject> &rows() const { return m_rows; }

protected:
    virtual QVariant cell(const QJsonObject &row, int rowIndex, int column, int role) const = 0;

private:
    QStringList m_titles;
    QList<QJsonObject> m_rows;
};

// Holders then claimants; each row carries its role under "_role".
class DealOverviewPeopleModel : public DealOverviewRowsModel
{
    Q_OBJECT
public:
    explicit DealOverviewPeopleModel(const QJsonObject &summary, QObject *parent = nullptr);
    static QList<QJsonObject> people(const QJsonObject &summary);

protected:
    QVariant cell(const QJsonObject &row, int rowIndex, int column, int role) const override;
};

class DealOverviewCourierModel : public DealOverviewRowsModel
{
    Q_OBJECT
public:
    explicit DealOverviewCourierModel(const QList<QJsonObject> &couriers,
                                      QObject *parent = nullptr);

protected:
    QVariant cell(const QJsonObject &row, int rowIndex, int column, int role) const override;
};

// The status updates, the current one first. dealName is shown in every row; the row whose id
// is correctingId is marked "Being corrected".
class DealOverviewHistoryModel : public DealOverviewRowsModel
{
    Q_OBJECT
public:
    DealOverviewHistoryModel(const QList<QJsonObject> &updates, QString dealName,
                             std::optional<qint64> correctingId, QObject *parent = nullptr);

    enum Column { EntryCode = 0, Attachments = 10, CaseStatus = 14, Status = 18 };

protected:
    QVariant cell(const QJsonObject &row, int rowIndex, int column, int role) const override;

private:
    QString m_dealName;
    std::optional<qint64> m_correctingId;
};
