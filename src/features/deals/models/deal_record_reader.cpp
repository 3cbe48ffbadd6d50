/*
 * Turns the fields of one JSON object into typed values. The opt readers share one path: look the
 * key up, return nullopt if it is absent, convert it, and throw through malformed() if the result
 * is unacceptable. The plain variants put a default over nullopt only, so a malformed field still
 * throws through them.
 */
#include "features/deals/models/deal_record_reader.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/utils/money.h"

#include <QJsonValue>

// Only a reference to the object is kept, so the caller's object must outlive the reader; the name
// is moved in and owned.
DealRecordReader::DealRecordReader(const QJsonObject &object, QString recordName)
    : m_object(object), m_recordName(std::move(recordName))
{}

bool DealRecordReader::isAbsent(const QJsonValue &value)
{
    // QJsonObject::value() gives Undefined for a missing key, while an explicit JSON null arrives
    // as Null; both count as absent.
    return value.isUndefined() || value.isNull();
}

void DealRecordReader::malformed(const QString &key) const
{
    throw AppError(QStringLiteral("Unreadable %1 record (field \"%2\").").arg(m_recordName, key));
}

std::optional<QString> DealRecordReader::optText(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    if (v.isObject() || v.isArray())
        malformed(key);
    return json::text(v);
}

QString DealRecordReader::text(const QString &key, const QString &fallback) const
{
    return optText(key).value_or(fallback);
}

// Unlike text(), an object or list does not throw here.
QString DealRecordReader::anyText(const QString &key, const QString &fallback) const
{
    const QJsonValue v = m_object.value(key);
    if (isAbsent(v))
        return fallback;
    return json::text(v);
}

std::optional<qint64> DealRecordReader::optWhole(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    const auto n = json::optInteger(v);
    if (!n)
        malformed(key);
    return n;
}

std::optional<bool> DealRecordReader::optFlag(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    const auto flag = json::optBoolean(v);
    if (!flag)
        malformed(key);
    return flag;
}

std::optional<double> DealRecordReader::optNumber(const QString &key) const
{
    const QJsonValue v = m_object.value(key);
    if (isAbsent(v))
        return std::nullopt;
    // Unreadable text becomes 0 before the range check, so the check sees 0 and not the original
    // text.
    const double value = toDouble(v);
    if (!money::isDealAmount(value))
        malformed(key);
    return value;
}

double DealRecordReader::number(const QString &key) const
{
    return optNumber(key).value_or(0.0);
}

std::optional<qint64> DealRecordReader::optPaise(const QString &key) const
{
    // Called for its absence and range checks; the paise are then converted from the raw value,
    // not from the checked double.
    if (!optNumber(key))
        return std::nullopt;
    return toPaise(m_object.value(key));
}

qint64 DealRecordReader::paise(const QString &key) const
{
    return optPaise(key).value_or(0);
}

QString DealRecordReader::nameOrId(const QString &nameKey, const std::optional<qint64> &id) const
{
    // Only a missing or null name falls through to the id.
    if (const auto name = optText(nameKey))
        return *name;
    return id ? QString::number(*id) : QString();
}

double DealRecordReader::toDouble(const QJsonValue &value)
{
    return json::optDecimal(value).value_or(0.0);
}

qint64 DealRecordReader::toPaise(const QJsonValue &value)
{
    return money::paiseFromJson(value).value_or(0);
}

std::optional<qint64> DealRecordReader::readId(const QJsonObject &object)
{
    const std::optional<qint64> id = json::optInteger(object.value(QStringLiteral("id")));
    // Returns nullopt instead of throwing, so the caller decides what a record without a usable id
    // means; 0 and -5 are both refused.
    if (!id || *id <= 0)
        return std::nullopt;
    return id;
}
