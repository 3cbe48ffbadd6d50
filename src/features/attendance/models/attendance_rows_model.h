#pragma once

// The rows of an attendance list (day records or tally rows, as the server sends them) for a
// list view, with the lower-cased search text of each row kept beside it.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

class AttendanceRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1, SearchRole };

    explicit AttendanceRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<QJsonObject> rows);
    void appendRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    QJsonObject row(int index) const { return m_rows.value(index); }

    // Rows of the day view: grouped by date in first-seen order; within a date by person
    // when no employee is picked, else as the server sent them.
    static QList<QJsonObject> groupedByDate(const QList<QJsonObject> &rows, bool sortByPerson);
    // Lower-cased name, login, code, designation, department, status and date of a row.
    static QString searchTextOf(const QJsonObject &row);

private:
    QList<QJsonObject> m_rows;
    QStringList m_search;
};
