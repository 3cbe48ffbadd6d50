/*
 * Checks record ids both on the way into a path and on the way out of JSON. readRecordId answers a
 * bad id with nothing, while requireId and recordPath raise InvalidIdError, so the caller's choice
 * of function decides whether a bad id can be skipped.
 */
#include "core/net/record_path.h"

#include <QList>

#include <QJsonObject>

#include <QJsonArray>

#include <QJsonValue>
#include <cmath>

namespace net {

// what starts the sentence, so its first letter is raised: "the lead" gives "The lead has no valid
// id; nothing was sent."
InvalidIdError::InvalidIdError(const QString &what)
    : AppError(what.isEmpty() ? QStringLiteral("This record has no valid id; nothing was sent.")
                              : QStringLiteral("%1 has no valid id; nothing was sent.")
                                    .arg(what.left(1).toUpper() + what.mid(1)))
{}

qint64 requireId(qint64 id, const QString &what)
{
    if (!isRecordId(id))
        throw InvalidIdError(what);
    return id;
}

QString recordPath(const QString &prefix, qint64 id, const QString &suffix)
{
    return prefix + QString::number(requireId(id)) + suffix;
}

QString recordPath(const QString &prefix, const QString &id, const QString &suffix)
{
    const std::optional<qint64> read = readRecordId(id);
    if (!read)
        throw InvalidIdError();
    return recordPath(prefix, *read, suffix);
}

std::optional<qint64> readRecordId(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // toLongLong alone would take a sign, so "+7" is turned away here.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 id = t.toLongLong(&ok);
    // ok is false when the digits overflow qint64.
    if (!ok || !isRecordId(id))
        return std::nullopt;
    return id;
}

std::optional<qint64> readRecordId(const QJsonValue &value)
{
    if (value.isString())
        return readRecordId(value.toString());
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Above 9007199254740992 a double cannot hold every whole number, so the id read could be a
    // neighbour's.
    if (!std::isfinite(d) || d != std::floor(d) || d < 1 || d > 9007199254740992.0)
        return std::nullopt;
    return static_cast<qint64>(d);
}

// Adds to *skipped without resetting it, so the pointer must not be null and the count must start
// from a set value.
QList<QJsonObject> objectsWithIds(const QJsonArray &items, int *skipped)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : items) {
        if (v.isObject() && readRecordId(v.toObject().value(QStringLiteral("id"))))
            out << v.toObject();
        else
            ++*skipped;
    }
    return out;
}

} // namespace net
