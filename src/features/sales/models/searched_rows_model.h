#pragma once

// A table over the server's rows as they came, narrowed by a search text: the shown rows are
// those the subclass's match lets through, in their order.

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>

class SearchedRowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Whether a row matches a search text.
    using Match = bool (*)(const QJsonObject &row, const QString &query);

    // Replaces the rows (all of them; the search picks the shown ones).
    void setRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    // The search text as typed.
    void setQuery(const QString &query);
    QString query() const { return m_query; }

    // The shown rows.
    int rowCount(const QModelIndex &parent = {}) const override;

protected:
    SearchedRowsModel(Match match, QObject *parent);

    // The row shown at position row (0 <= row < rowCount()).
    const QJsonObject &shownAt(int row) const { return m_rows.at(m_shown.at(row)); }

private:
    void refilter();

    Match m_match;
    QList<QJsonObject> m_rows;
    QList<int> m_shown; // indexes into m_rows
    QString m_query;
};
