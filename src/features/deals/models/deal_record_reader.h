#pragma once

// Readers of the fields of one deal record (a purchase or a sale object of the CRM backend),
// lenient where the record allows it: numbers may come as numeric text ("1,234.50"), texts may
// come as numbers. A value of the wrong shape (an object or list for a text, a fraction for an
// id, an amount beyond any real deal) throws AppError naming the field, so that a list reader
// skips the row.

#include <QJsonObject>
#include <QString>
#include <optional>

class QJsonValue;

class DealRecordReader
{
public:
    // recordName goes into the error text: "Unreadable <recordName> record (field "x")."
    DealRecordReader(const QJsonObject &object, QString recordName);

    static bool isAbsent(const QJsonValue &value);
    [[noreturn]] void malformed(const QString &key) const;

    // A text field: numbers and true/false in their text form; absent when missing or null.
    std::optional<QString> optText(const QString &key) const;
    QString text(const QString &key, const QString &fallback = {}) const;
    // Any value in its text form (statuses and paths accept whatever the server sends).
    QString anyText(const QString &key, const QString &fallback) const;
    // A whole number, also as numeric text.
    std::optional<qint64> optWhole(const QString &key) const;
    // true or false.
    std::optional<bool> optFlag(const QString &key) const;
    // A number in rupees (an amount, a rate or a percentage).
    std::optional<double> optNumber(const QString &key) const;
    double number(const QString &key) const;
    // An amount in paise.
    std::optional<qint64> optPaise(const QString &key) const;
    qint64 paise(const QString &key) const;
    // The name, else the id written as text.
    QString nameOrId(const QString &nameKey, const std::optional<qint64> &id) const;

    // A number or numeric text (grouping allowed); anything else 0.
    static double toDouble(const QJsonValue &value);
    // The same in paise.
    static qint64 toPaise(const QJsonValue &value);
    // The object's "id" when it is a whole number above 0 (also as numeric text).
    static std::optional<qint64> readId(const QJsonObject &object);

private:
    const QJsonObject &m_object;
    QString m_recordName;
};
