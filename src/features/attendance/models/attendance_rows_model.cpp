/*
 * Holds attendance rows and their search texts as two lists with the same indexes, and prepares
 * both before a view sees them. prepare() joins earlier and new rows, builds the missing texts in
 * chunks and, if asked, reorders both lists by the positions from groupedOrder().
 * prepareInBackground() runs it on a pool thread, and setPrepared() then swaps the result in under
 * one model reset. appendRows() is the direct way: it adds rows at the end, without grouping them.
 */
#include "features/attendance/models/attendance_rows_model.h"

#include "core/register/parallel.h"
#include "features/hrms_client/models/person_name.h"

#include <QCoreApplication>
#include <QFuture>
#include <QHash>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <qcoro/qcorofuture.h>

namespace {

// The pool for a pass over the rows: the background one on its own threads; the global one
// when called on the UI thread (which takes part in the work and must keep its priority).
QThreadPool *attendanceRowsPool()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // With no application object there is no UI thread to compare with, so that case takes the
    // null pool as well.
    if (!app || QThread::currentThread() == app->thread())
        return nullptr;
    return register_core::backgroundPool();
}

} // namespace

AttendanceRowsModel::AttendanceRowsModel(QObject *parent) : QAbstractListModel(parent) {}

int AttendanceRowsModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AttendanceRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QJsonObject &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return person_name::personName(row);
    case RecordRole:
        return QVariant::fromValue(row);
    case SearchRole:
        // Read by the row's index without a check of its own, so m_search must be exactly as long
        // as m_rows.
        return m_search.at(index.row());
    default:
        return {};
    }
}

QHash<int, QByteArray> AttendanceRowsModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(RecordRole, "record");
    names.insert(SearchRole, "search");
    return names;
}

QString AttendanceRowsModel::searchTextOf(const QJsonObject &row)
{
    QString text = person_name::personHaystack(row);
    for (const char *key : {"designation_name", "department_name", "status", "date"}) {
        const QString value = person_name::str(row.value(QLatin1String(key)));
        if (!value.isEmpty())
            text += u' ' + value;
    }
    // Text to be looked for in this string has to be lower-cased as well, or capitals in it will
    // not match.
    return text.toLower();
}

void AttendanceRowsModel::setRows(QList<QJsonObject> rows)
{
    setPrepared(prepare(std::move(rows), Order::AsSent));
}

void AttendanceRowsModel::setPrepared(Prepared prepared)
{
    // Both lists are exchanged inside the reset, so a view that reads again at its end finds rows
    // and texts that belong together. After the swaps, prepared holds the old lists.
    beginResetModel();
    std::swap(m_rows, prepared.rows);
    std::swap(m_search, prepared.search);
    endResetModel();
    // Each of the old lists may be the last copy of a large list.
    register_core::releaseInBackground(std::move(prepared));
}

AttendanceRowsModel::Prepared AttendanceRowsModel::prepare(QList<QJsonObject> rows, Order order,
                                                           const Prepared &before)
{
    Prepared out;
    const int earlier = int(before.rows.size());
    const int count = earlier + int(rows.size());
    if (earlier == 0) {
        out.rows = std::move(rows);
    } else {
        out.rows.reserve(count);
        out.rows.append(before.rows);
        out.rows.append(rows);
        rows.clear();
    }
    // The list gets its full size before the chunks start, and data() is taken once here. Each
    // chunk can then write its own slots through the plain pointer, with no growing or detaching
    // of the list while threads work.
    out.search.resize(count);
    QString *texts = out.search.data();
    for (int i = 0; i < earlier; ++i)
        texts[i] = before.search.value(i);
    const QJsonObject *records = out.rows.constData();
    // Chunks count from 0 over the new rows, and earlier shifts them: with 1000 earlier and 200
    // new rows, 0 to 200 fills slots 1000 to 1199. The lambda refers to locals, so all chunks must
    // be done when this call returns.
    register_core::forEachChunk(
        count - earlier, register_core::chunkFor(count - earlier, 1024),
        [&](int begin, int end) {
            for (int i = earlier + begin; i < earlier + end; ++i)
                texts[i] = searchTextOf(records[i]);
        },
        attendanceRowsPool());
    if (order == Order::AsSent)
        return out;
    // The order covers earlier and new rows together, so a new row with an already known date
    // joins that date's group and is not left at the end.
    const std::vector<int> positions = groupedOrder(out.rows, order == Order::ByDateAndPerson);
    Prepared ordered;
    ordered.rows.reserve(count);
    ordered.search.reserve(count);
    // The same positions drive both lists, which keeps each text at its row's index.
    for (const int at : positions) {
        ordered.rows.append(out.rows.at(at));
        ordered.search.append(out.search.at(at));
    }
    return ordered;
}

QCoro::Task<AttendanceRowsModel::Prepared>
AttendanceRowsModel::prepareInBackground(std::function<QList<QJsonObject>()> rows, Order order,
                                         Prepared before)
{
    // The work owns its captures, as it runs on another thread. It is mutable because it clears
    // before at the end.
    std::function<Prepared()> work = [rows = std::move(rows), order,
                                      before = std::move(before)]() mutable {
        register_core::enterBackgroundThread();
        // rows() is called here, on the pool thread, so the callable may be slow but must not
        // touch widgets or other UI-thread objects.
        Prepared ready = prepare(rows(), order, before);
        // The earlier lists are shared with the model; this copy goes here, not on the UI
        // thread.
        before = {};
        return ready;
    };
    QFuture<Prepared> preparing =
        QtConcurrent::run(register_core::backgroundPool(), std::move(work));
    co_return co_await preparing;
}

void AttendanceRowsModel::appendRows(const QList<QJsonObject> &rows)
{
    if (rows.isEmpty())
        return;
    // The last index is inclusive: 5 rows added to 10 give 10 to 14. An empty list would give a
    // last index below the first, hence the early return.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    for (const QJsonObject &row : rows) {
        m_rows.append(row);
        m_search.append(searchTextOf(row));
    }
    endInsertRows();
}

QList<QJsonObject> AttendanceRowsModel::groupedByDate(const QList<QJsonObject> &rows,
                                                      bool sortByPerson)
{
    QList<QJsonObject> out;
    out.reserve(rows.size());
    for (const int at : groupedOrder(rows, sortByPerson))
        out.append(rows.at(at));
    return out;
}

std::vector<int> AttendanceRowsModel::groupedOrder(const QList<QJsonObject> &rows,
                                                   bool sortByPerson)
{
    // When sorting, each row's person key, worked out once (in parts on the background pool
    // for a large list); the date groups in first-seen order, each row's date read as it is
    // met (a list of every row's date would be one more copy of a column of the answer); then
    // one stable sort.
    const int count = int(rows.size());
    // Left empty when not sorting by person; the comparison tests sortByPerson first and then
    // never indexes it.
    std::vector<QString> persons(sortByPerson ? std::size_t(count) : 0);
    if (sortByPerson)
        register_core::forEachChunk(
            count, register_core::chunkFor(count, 1024),
            [&](int begin, int end) {
                for (int i = begin; i < end; ++i)
                    persons[std::size_t(i)] = person_name::personSortKey(rows.at(i));
            },
            attendanceRowsPool());
    QHash<QString, int> groups;
    std::vector<int> group(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QString date = person_name::text(rows.at(i).value(QStringLiteral("date")));
        // A new date takes the number of groups so far. Dates B, A, B give groups 0, 1, 0, and so
        // the positions 0, 2, 1: B's rows first, since B was met first.
        auto it = groups.constFind(date);
        if (it == groups.constEnd())
            it = groups.insert(date, int(groups.size()));
        group[std::size_t(i)] = it.value();
    }
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = i;
    // Stability is part of the result: rows that compare equal, by group alone or by group and
    // person, keep the order they were sent in.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (group[std::size_t(a)] != group[std::size_t(b)])
            return group[std::size_t(a)] < group[std::size_t(b)];
        return sortByPerson && persons[std::size_t(a)] < persons[std::size_t(b)];
    });
    return order;
}
