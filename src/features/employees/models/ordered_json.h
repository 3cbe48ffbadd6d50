#pragma once

// A JSON object whose keys are written in the order they were added (QJsonObject sorts them).

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class OrderedJson
{
public:
    void insert(const QString &key, const QJsonValue &value);
    // A number always written as a decimal ("9.0", never "9").
    void insertDecimal(const QString &key, double value);
    QStringList keys() const;
    QJsonValue value(const QString &key) const;
    bool contains(const QString &key) const;
    int size() const { return int(m_entries.size()); }
    // Compact JSON text, keys in insertion order.
    QByteArray toJson() const;

private:
    QList<QPair<QString, QJsonValue>> m_entries;
    QStringList m_decimals; // keys whose number is written with a decimal point
};
