#pragma once

// The rows of a paged report answer as a list model: one JSON object per row, appended page
// by page. Views paint them through a delegate; no widget per row.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>

class JsonRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RowRole = Qt::UserRole + 1 };

    explicit JsonRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<QJsonObject> &rows() const { return m_rows; }
    QJsonObject rowAt(int row) const { return m_rows.value(row); }
    void reset(const QList<QJsonObject> &rows);
    void append(const QList<QJsonObject> &rows);

private:
    QList<QJsonObject> m_rows;
};

// The objects of a JSON array; other entries are skipped.
QList<QJsonObject> jsonObjects(const QJsonValue &list);
