#include "features/employees/models/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void OrderedJson::insert(const QString &key, const QJsonValue &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

QStringList OrderedJson::keys() const
{
    QStringList out;
    for (const auto &entry : m_entries)
        out << entry.first;
    return out;
}

QJsonValue OrderedJson::value(const QString &key) const
{
    for (const auto &entry : m_entries)
        if (entry.first == key)
            return entry.second;
    return QJsonValue(QJsonValue::Undefined);
}

bool OrderedJson::contains(const QString &key) const
{
    return !value(key).isUndefined();
}

QByteArray OrderedJson::toJson() const
{
    // Each pair is written through a one-key object so that strings and numbers are escaped
    // and formatted exactly as Qt writes JSON.
    QByteArray out("{");
    bool first = true;
    for (const auto &entry : m_entries) {
        QByteArray one = QJsonDocument(QJsonObject{{entry.first, entry.second}})
                             .toJson(QJsonDocument::Compact);
        one = one.mid(1, one.size() - 2);
        if (!first)
            out += ',';
        out += one;
        first = false;
    }
    out += '}';
    return out;
}
