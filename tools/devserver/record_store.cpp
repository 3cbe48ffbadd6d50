/*
 * Keeps the development backend's records in memory, as lists of JSON objects under collection
 * names, filled by load from the fixture directory's data files. Changes live in memory alone, and
 * another load discards them. Date placeholders are resolved once, at load, against the store's
 * own today. One mutex guards the records and both sets of idempotency keys; the helpers that
 * resolve dates and strip passwords take no lock, so they can run while it is held.
 */
#include "record_store.h"

#include <QFile>
#include <QDateTime>
#include <QJsonDocument>
#include <QLocale>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTimeZone>

namespace norvane::devserver {

namespace {

// A missing, textual or fractional id comes out as 0, which stands for no usable id, since
// numbering starts at 1.
qint64 idOf(const QJsonObject &record)
{
    return record.value(QLatin1String("id")).toInteger(0);
}

} // namespace

QDate RecordStore::indiaToday()
{
    // India keeps one offset of 5:30 all year, so adding it to UTC gives the local date: 20:00 UTC
    // on the 5th is already the 6th there.
    return QDateTime::currentDateTimeUtc().addSecs(5 * 3600 + 1800).date();
}

namespace {

// "@month-1:month" (11), ":year" (2026), ":days" (30), ":name" ("November 2026"); "@month-1-05"
// (that month's 5th, the last day where the month is shorter), "@month-1-end" (its last day),
// either with "T12:00" for that India time. The month is counted from today's month.
QJsonValue resolveMonth(const QString &text, QDate today)
{
    // A part or a day must follow, so "@month" alone stays as text. A signed number is an offset
    // only if something comes after it: "@month-1-05" is the 5th of last month, but "@month-05" is
    // the 5th of this one.
    static const QRegularExpression month(QStringLiteral(
        "^@month([+-]\\d+)?(?::(month|year|days|name)|-(\\d{2}|end)(?:T(\\d{2}):(\\d{2}))?)$"));
    const QRegularExpressionMatch m = month.match(text);
    if (!m.hasMatch())
        return text;
    // An absent offset converts to 0, meaning this month. Year ends carry over: from January 2026,
    // an offset of -1 gives December 2025, and ":year" then answers 2025.
    const QDate first = QDate(today.year(), today.month(), 1).addMonths(m.captured(1).toInt());
    const QString part = m.captured(2);
    if (part == u"month")
        return first.month();
    if (part == u"year")
        return first.year();
    if (part == u"days")
        return first.daysInMonth();
    if (part == u"name")
        return QLocale(QLocale::English).toString(first, QStringLiteral("MMMM yyyy"));
    // A day past the month's end falls back to its last day, so "@month-31" gives the 28th in
    // February 2026.
    const int day = m.captured(3) == u"end" ? first.daysInMonth()
                                             : std::min(m.captured(3).toInt(), first.daysInMonth());
    const QDate date(first.year(), first.month(), day);
    if (m.captured(4).isEmpty())
        return date.toString(Qt::ISODate);
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    // The fixed offset is written into the text, as in "2026-03-05T12:00:00+05:30".
    return QDateTime(date, time, QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate);
}

} // namespace

// Walks arrays and objects to any depth and replaces placeholder strings among the values; object
// keys are left alone. Text that starts like a placeholder but does not fit its pattern is
// returned unchanged.
QJsonValue RecordStore::resolveDays(const QJsonValue &value, QDate today)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(resolveDays(v, today));
        return out;
    }
    if (value.isObject()) {
        QJsonObject out = value.toObject();
        for (auto it = out.begin(); it != out.end(); ++it)
            it.value() = resolveDays(it.value(), today);
        return out;
    }
    // "@now": the store's today at India's time of day now (the moment of a write).
    if (value.isString() && value.toString() == QLatin1String("@now")) {
        // Only the time of day comes from the clock. The date is the one passed in, so a store
        // loaded for a fixed day stamps its writes on that day.
        const QTimeZone india(5 * 3600 + 1800);
        const QTime time = QDateTime::currentDateTimeUtc().toTimeZone(india).time();
        return QDateTime(today, QTime(time.hour(), time.minute(), time.second()), india).toString(Qt::ISODate);
    }
    if (value.isString() && value.toString().startsWith(QLatin1String("@month")))
        return resolveMonth(value.toString(), today);
    if (!value.isString() || !value.toString().startsWith(QLatin1String("@day")))
        return value;
    // With today at 2026-03-10, "@day-2" gives "2026-03-08" and "@day+1T09:30" gives
    // "2026-03-11T09:30:00+05:30". Seconds left out count as 0.
    static const QRegularExpression day(
        QStringLiteral("^@day([+-]\\d+)?(?:T(\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QRegularExpressionMatch m = day.match(value.toString());
    if (!m.hasMatch())
        return value;
    const QDate date = today.addDays(m.captured(1).isEmpty() ? 0 : m.captured(1).toInt());
    if (m.captured(2).isEmpty())
        return date.toString(Qt::ISODate);
    const QTime time(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    return QDateTime(date, time, QTimeZone(5 * 3600 + 1800)).toString(Qt::ISODate);
}

bool RecordStore::load(const QDir &fixtures, QString *error, QDate today)
{
    QMutexLocker lock(&m_mutex);
    // An invalid date, such as a default-constructed one, means the current day in India.
    m_today = today.isValid() ? today : indiaToday();
    // Cleared before reading, so a failed load leaves the earlier records gone and holds just the
    // collections read up to the error. The keys go too, because the ids they point to belonged to
    // the old records.
    m_records.clear();
    m_createdByKey.clear();
    m_usedKeys.clear();
    const QDir data(fixtures.filePath(QStringLiteral("data")));
    // Sorted by name, so the same faulty set of files reports the same error each time.
    for (const QString &name : data.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(data.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read data/%1: %2").arg(name, file.errorString());
            return false;
        }
        QJsonParseError parseError{};
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        const QJsonValue collections = doc.object().value(QLatin1String("collections"));
        if (parseError.error != QJsonParseError::NoError || !collections.isObject()) {
            *error = QStringLiteral("data/%1 must hold {\"collections\": {...}} (%2)")
                         .arg(name, parseError.errorString());
            return false;
        }
        const QJsonObject all = collections.toObject();
        for (auto it = all.begin(); it != all.end(); ++it) {
            // A collection has to sit in one file; lists of the same name are not joined.
            if (m_records.contains(it.key())) {
                *error = QStringLiteral("data/%1: collection \"%2\" is defined twice")
                             .arg(name, it.key());
                return false;
            }
            if (!it.value().isArray()) {
                *error = QStringLiteral("data/%1: \"%2\" must be a list").arg(name, it.key());
                return false;
            }
            QList<QJsonObject> records;
            QSet<qint64> ids;
            for (const QJsonValue &v : it.value().toArray()) {
                // Placeholders and passwords are dealt with before storing, so readers get
                // finished dates and no password fields.
                const QJsonObject record = withoutPasswords(resolveDays(v, m_today)).toObject();
                // A record without a whole id is kept as a malformed row for the lists (the
                // application must skip and count it); no route addresses it.
                const QJsonValue rawId = record.value(QLatin1String("id"));
                // A numeric id of 1.5 or 0, or a second 7 in the same collection, fails the load.
                // Missing and textual ids also read as 0 but pass the check, and several such rows
                // may stand side by side.
                const qint64 id = idOf(record);
                if (rawId.isDouble() && (id <= 0 || ids.contains(id))) {
                    *error = QStringLiteral("data/%1: \"%2\" needs a unique whole \"id\" above "
                                            "0 on every record that has a number for one")
                                 .arg(name, it.key());
                    return false;
                }
                ids.insert(id);
                records.append(record);
            }
            m_records.insert(it.key(), records);
        }
    }
    return true;
}

// A collection that holds no records still counts as present.
bool RecordStore::has(const QString &collection) const
{
    QMutexLocker lock(&m_mutex);
    return m_records.contains(collection);
}

// Sorted here so that the order does not depend on how the map keeps its keys.
QStringList RecordStore::collections() const
{
    QMutexLocker lock(&m_mutex);
    QStringList names = m_records.keys();
    names.sort();
    return names;
}

// Hands out a copy, so callers can go through it without the lock and later writes do not show in
// it.
QJsonArray RecordStore::all(const QString &collection) const
{
    QMutexLocker lock(&m_mutex);
    QJsonArray out;
    for (const QJsonObject &record : m_records.value(collection))
        out.append(record);
    return out;
}

std::optional<QJsonObject> RecordStore::find(const QString &collection, qint64 id) const
{
    QMutexLocker lock(&m_mutex);
    for (const QJsonObject &record : m_records.value(collection)) {
        if (idOf(record) == id)
            return record;
    }
    return std::nullopt;
}

// Drops a field with everything beneath it when its name contains "password" in any case, such as
// "newPassword", at any depth. load, create, update and put all pass records through here before
// storing them.
QJsonValue RecordStore::withoutPasswords(const QJsonValue &value)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(withoutPasswords(v));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject in = value.toObject();
    for (auto it = in.begin(); it != in.end(); ++it)
        if (!it.key().contains(QLatin1String("password"), Qt::CaseInsensitive))
            out.insert(it.key(), withoutPasswords(it.value()));
    return out;
}

QJsonObject RecordStore::create(const QString &collection, QJsonObject record,
                                const QByteArray &idempotencyKey)
{
    record = withoutPasswords(record).toObject();
    // Held from the key lookup to the append, so two requests with the same key cannot both create
    // a record, nor two new records get the same id.
    QMutexLocker lock(&m_mutex);
    // Creates the collection when the name is new.
    QList<QJsonObject> &records = m_records[collection];
    // The newline keeps the two parts apart, and the same key used for two collections stays two
    // separate keys.
    const QString keyName = collection + QLatin1Char('\n') + QString::fromUtf8(idempotencyKey);
    // A repeated key returns the record as it stands now, later updates included, and ignores the
    // new body. If that record has been removed, a new one is created and the key points to it
    // from then on.
    if (!idempotencyKey.isEmpty() && m_createdByKey.contains(keyName)) {
        const qint64 id = m_createdByKey.value(keyName);
        for (const QJsonObject &r : records) {
            if (idOf(r) == id)
                return r;
        }
    }
    // One above the highest id present: 1, 2 and 5 give 6, and an empty collection gives 1. An id
    // sent by the caller is overwritten.
    qint64 next = 1;
    for (const QJsonObject &r : records)
        next = std::max(next, idOf(r) + 1);
    record.insert(QStringLiteral("id"), next);
    records.append(record);
    if (!idempotencyKey.isEmpty())
        m_createdByKey.insert(keyName, next);
    return record;
}

// Looks up what an earlier create made with this key, without creating anything. An empty key, an
// unknown key and a record removed since then all give nothing.
std::optional<QJsonObject> RecordStore::createdWith(const QString &collection,
                                                    const QByteArray &idempotencyKey) const
{
    if (idempotencyKey.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    const QString keyName = collection + QLatin1Char('\n') + QString::fromUtf8(idempotencyKey);
    if (!m_createdByKey.contains(keyName))
        return std::nullopt;
    const qint64 id = m_createdByKey.value(keyName);
    for (const QJsonObject &r : m_records.value(collection))
        if (idOf(r) == id)
            return r;
    return std::nullopt;
}

// Asking does not mark the key; useKey does. These keys are kept apart from those of create, and
// an empty key never counts as used.
bool RecordStore::keyUsed(const QString &scope, const QByteArray &idempotencyKey) const
{
    QMutexLocker lock(&m_mutex);
    return !idempotencyKey.isEmpty() &&
           m_usedKeys.contains(scope + QLatin1Char('\n') + QString::fromUtf8(idempotencyKey));
}

void RecordStore::useKey(const QString &scope, const QByteArray &idempotencyKey)
{
    QMutexLocker lock(&m_mutex);
    if (!idempotencyKey.isEmpty())
        m_usedKeys.insert(scope + QLatin1Char('\n') + QString::fromUtf8(idempotencyKey));
}

// Merges at the top level: fields not sent stay, a nested object is replaced whole, and a null is
// stored as null instead of removing the field. Returns the merged record, or nothing when the id
// is unknown.
std::optional<QJsonObject> RecordStore::update(const QString &collection, qint64 id,
                                               const QJsonObject &sent)
{
    const QJsonObject changes = withoutPasswords(sent).toObject();
    QMutexLocker lock(&m_mutex);
    for (QJsonObject &record : m_records[collection]) {
        if (idOf(record) != id)
            continue;
        for (auto it = changes.begin(); it != changes.end(); ++it) {
            // The id is skipped so that a request cannot move a record to another number or onto
            // one already in use.
            if (it.key() != QLatin1String("id"))
                record.insert(it.key(), it.value());
        }
        return record;
    }
    return std::nullopt;
}

// Replaces the whole record with the same id, so fields missing from the new one are lost, unlike
// in update. Without a match it is appended under the id it brings; none is assigned.
void RecordStore::put(const QString &collection, const QJsonObject &record)
{
    const QJsonObject kept = withoutPasswords(record).toObject();
    QMutexLocker lock(&m_mutex);
    QList<QJsonObject> &records = m_records[collection];
    for (QJsonObject &r : records)
        if (idOf(r) == idOf(kept)) {
            r = kept;
            return;
        }
    records.append(kept);
}

bool RecordStore::remove(const QString &collection, qint64 id)
{
    QMutexLocker lock(&m_mutex);
    QList<QJsonObject> &records = m_records[collection];
    const auto gone = std::remove_if(records.begin(), records.end(),
                                     [id](const QJsonObject &r) { return idOf(r) == id; });
    // Compared before the erase, which invalidates both iterators. The remaining records keep
    // their order.
    const bool removed = gone != records.end();
    records.erase(gone, records.end());
    return removed;
}

} // namespace norvane::devserver
