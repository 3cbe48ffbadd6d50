/*
 * Filters a fixed list of employees by a query and offers the result as list rows, with one extra
 * row on top for choosing nobody. setQuery() rebuilds m_matches, and the row methods read from it,
 * shifted by one for the extra row. Ids are read through idOf() wherever they are needed, so a
 * record without a usable id is treated alike when it is shown, marked as chosen or looked up
 * among the holdings.
 */
#include "features/hrms_client/models/employee_picker_model.h"

#include "features/hrms_client/models/person_name.h"

#include <cmath>

namespace employee_picker {

std::optional<qint64> idOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        // The bound lies just under 2^53, up to which a double holds every whole number exactly.
        // So 12 gives 12, while 12.5 and the text "12" give none.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    return std::nullopt;
}

QList<QJsonObject> matches(const QList<QJsonObject> &employees, const QString &query)
{
    // Only the query is lower-cased here, so the match relies on personHaystack() giving
    // lower-case text.
    const QString q = query.trimmed().toLower();
    if (q.isEmpty())
        return employees;
    QList<QJsonObject> out;
    for (const QJsonObject &e : employees)
        if (person_name::personHaystack(e).contains(q))
            out << e;
    return out;
}

QString counted(int count, const QString &noun)
{
    return count == 1 ? noun : noun + QLatin1Char('s');
}

QString heldTitle(int count, const QString &noun)
{
    return QStringLiteral("Already has %1 %2").arg(count).arg(counted(count, noun));
}

QString heldMessage(const QJsonObject &person, const QStringList &items)
{
    QString text = person_name::personLabel(person) + QStringLiteral(" already has");
    // One item is put into the sentence; several become a bulleted list, one per line.
    if (items.size() == 1) {
        text += QLatin1Char(' ') + items.first() + QLatin1Char('.');
    } else {
        text += QLatin1Char(':');
        for (const QString &item : items)
            text += QStringLiteral("\n• ") + item;
    }
    return text + QStringLiteral("\n\nPick them anyway?");
}

} // namespace employee_picker

// m_matches is copied from the member, because the parameter has already been moved from. This
// needs m_employees to stay declared before m_matches, as members are initialised in the order of
// declaration.
EmployeePickerModel::EmployeePickerModel(QList<QJsonObject> employees, QString idKey,
                                         std::optional<qint64> value,
                                         QHash<qint64, QStringList> holdings, QString placeholder,
                                         QObject *parent)
    : QAbstractListModel(parent), m_employees(std::move(employees)), m_idKey(std::move(idKey)),
      m_value(value), m_holdings(std::move(holdings)), m_placeholder(std::move(placeholder)),
      m_matches(m_employees)
{}

void EmployeePickerModel::setQuery(const QString &query)
{
    // A full reset, as any number of rows may change; views lose their selection and must not keep
    // old indexes.
    beginResetModel();
    m_query = query;
    m_matches = employee_picker::matches(m_employees, query);
    endResetModel();
}

QJsonObject EmployeePickerModel::employeeAt(int row) const
{
    // Row 1 is the first match; row 0 and rows outside the list give an empty object.
    return row >= 1 && row <= m_matches.size() ? m_matches[row - 1] : QJsonObject();
}

QStringList EmployeePickerModel::heldBy(const QJsonObject &employee) const
{
    const auto id = employee_picker::idOf(employee.value(m_idKey));
    return id ? m_holdings.value(*id) : QStringList();
}

int EmployeePickerModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, so a valid parent gets 0. Three matches give four rows, no
    // match gives none, not even the "none" row.
    if (parent.isValid() || m_matches.isEmpty())
        return 0;
    return m_matches.size() + 1;
}

QVariant EmployeePickerModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (index.row() == 0) {
        switch (role) {
        case Qt::DisplayRole:
            return m_placeholder;
        case NoneRole:
            return true;
        case ChosenRole:
            // The "none" row counts as chosen when there is no current value. IdRole falls to the
            // default here, so this row has no id.
            return !m_value.has_value();
        case HeldRole:
            return QStringList();
        default:
            return {};
        }
    }
    const QJsonObject e = employeeAt(index.row());
    const auto id = employee_picker::idOf(e.value(m_idKey));
    switch (role) {
    case Qt::DisplayRole:
        return person_name::personLabel(e);
    case IdRole:
        return id ? QVariant(*id) : QVariant();
    case SubtitleRole: {
        return person_name::text(e.value(QStringLiteral("department_name")));
    }
    case HeldRole:
        return heldBy(e);
    case NoneRole:
        return false;
    case ChosenRole:
        // The id is tested first because two empty optionals compare equal: without it, records
        // lacking an id would all look chosen while nothing is.
        return id.has_value() && id == m_value;
    default:
        return {};
    }
}

Qt::ItemFlags EmployeePickerModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // An employee without a usable id is shown but cannot be picked. Row 0 is exempt, since it has
    // no id either.
    if (index.row() > 0 && !data(index, IdRole).isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
