#pragma once

// The rows of an attendance list (day records or tally rows, as the server sends them) for a
// list view, with the lower-cased search text of each row kept beside it. A large answer is
// made ready (ordered, search texts built) on the thread pool with prepareInBackground(), and
// shown with setPrepared(), which only swaps the lists in.

#include <QAbstractListModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>
#include <qcoro/qcorotask.h>
#include <vector>

class AttendanceRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RecordRole = Qt::UserRole + 1, SearchRole };

    explicit AttendanceRowsModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The order the rows are shown in.
    enum class Order {
        AsSent,          // as the server sent them
        ByDate,          // grouped by date in first-seen order, within a date as sent
        ByDateAndPerson, // grouped by date, within a date by person
    };
    // Rows with their search texts, ready to be shown.
    struct Prepared
    {
        QList<QJsonObject> rows;
        QStringList search;
    };
    // before's rows followed by rows, in order, with the search texts of the new rows built
    // (those of before are kept). Runs on any thread; large lists are worked in parts on the
    // background pool.
    static Prepared prepare(QList<QJsonObject> rows, Order order, const Prepared &before = {});
    // prepare() of what rows() gives, run on the background pool; resumes on the calling
    // thread.
    static QCoro::Task<Prepared> prepareInBackground(std::function<QList<QJsonObject>()> rows,
                                                     Order order, Prepared before = {});
    // Replaces the rows (one model reset); the old lists are freed off the UI thread.
    void setPrepared(Prepared prepared);
    // The shown rows and their search texts (shares the lists; cheap).
    Prepared prepared() const { return {m_rows, m_search}; }

    void setRows(QList<QJsonObject> rows);
    void appendRows(const QList<QJsonObject> &rows);
    const QList<QJsonObject> &rows() const { return m_rows; }
    QJsonObject row(int index) const { return m_rows.value(index); }

    // Rows of the day view: grouped by date in first-seen order; within a date by person
    // when no employee is picked, else as the server sent them.
    static QList<QJsonObject> groupedByDate(const QList<QJsonObject> &rows, bool sortByPerson);
    // The positions of rows in the order of groupedByDate().
    static std::vector<int> groupedOrder(const QList<QJsonObject> &rows, bool sortByPerson);
    // Lower-cased name, login, code, designation, department, status and date of a row.
    static QString searchTextOf(const QJsonObject &row);

private:
    QList<QJsonObject> m_rows;
    QStringList m_search;
};
