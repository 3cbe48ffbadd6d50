/*
 * Keeps pairs in a list and finds keys by scanning it, which preserves insertion order and suits
 * small bodies. A second list marks keys whose numbers need a decimal point, and toJson consults
 * it while writing the pairs one by one.
 */
#include "features/employees/models/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

void OrderedJson::insert(const QString &key, const QJsonValue &value)
{
    for (auto &entry : m_entries) {
        if (entry.first == key) {
            // A repeated key takes the new value but keeps its first position.
            entry.second = value;
            return;
        }
    }
    m_entries.append({key, value});
}

void OrderedJson::insertDecimal(const QString &key, double value)
{
    insert(key, value);
    if (!m_decimals.contains(key))
        m_decimals << key;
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
        // Strips the outer braces: {"a":1} becomes "a":1.
        one = one.mid(1, one.size() - 2);
        if (m_decimals.contains(entry.first) && entry.second.isDouble()) {
            QByteArray number = QByteArray::number(entry.second.toDouble(), 'g', 15);
            // The 'g' format writes 9.0 as "9", so ".0" is added; 8.5 already has its point, and
            // an exponent form such as 1e+20 is left alone.
            if (!number.contains('.') && !number.contains('e') && !number.contains("inf") &&
                !number.contains("nan"))
                number += ".0";
            one = QJsonDocument(QJsonObject{{entry.first, 0}}).toJson(QJsonDocument::Compact);
            // Dropping the opening brace and the last two characters of {"a":0} leaves the escaped
            // key and its colon, ready for the number.
            one = one.mid(1, one.size() - 3) + number;
        }
        if (!first)
            out += ',';
        out += one;
        first = false;
    }
    out += '}';
    return out;
}
