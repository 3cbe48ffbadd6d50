#pragma once

// The rows of the employee picker: a "none" row, then the employees matching the query (all of
// them for a blank query). No rows at all when nothing matches.

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <optional>

namespace employee_picker {

// A whole-number id as sent; none for a text, a fraction or no value.
std::optional<qint64> idOf(const QJsonValue &value);
// The employees whose search text contains the trimmed, lower-cased query, in list order.
QList<QJsonObject> matches(const QList<QJsonObject> &employees, const QString &query);
// "noun" for 1, else "nouns".
QString counted(int count, const QString &noun);
// The question asked before a person who already holds items is picked.
QString heldTitle(int count, const QString &noun);
QString heldMessage(const QJsonObject &person, const QStringList &items);

} // namespace employee_picker

class EmployeePickerModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        IdRole = Qt::UserRole + 1, // qint64, or invalid when the id is not a whole number
        SubtitleRole,              // department name, or empty
        HeldRole,                  // QStringList of held items
        NoneRole,                  // true for the "none" row
        ChosenRole,                // the row is the current value
    };

    EmployeePickerModel(QList<QJsonObject> employees, QString idKey, std::optional<qint64> value,
                        QHash<qint64, QStringList> holdings, QString placeholder,
                        QObject *parent = nullptr);

    void setQuery(const QString &query);
    QString query() const { return m_query; }
    const QList<QJsonObject> &currentMatches() const { return m_matches; }
    // The employee of a row (row 0 is the "none" row).
    QJsonObject employeeAt(int row) const;
    QStringList heldBy(const QJsonObject &employee) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<QJsonObject> m_employees;
    QString m_idKey;
    std::optional<qint64> m_value;
    QHash<qint64, QStringList> m_holdings;
    QString m_placeholder;
    QString m_query;
    QList<QJsonObject> m_matches;
};
