#pragma once

// The development backend's records: each collection lives once, in memory, loaded from
// <fixtures>/data/*.json when the server starts, and changed by the writes the application
// sends (a restart starts again from the files). Routes serve views of it (route_table.h).
//
// A data file:
//   {"collections": {"meetings": [{"id": 501, "title": "...", "scheduled_datetime":
//     "@day+1T10:30"}, ...]}}
// Every record has a unique whole "id" above 0, except a deliberately malformed row (an "id"
// that is not a number), which lists serve and no route addresses.
// A text "@day", "@day+N" or "@day-N" is the India calendar day N days from the day the server
// started ("2026-12-19"); with "T10:30" it is that India time ("2026-12-20T10:30:00+05:30").
// So "today", "this week" and "overdue" have records on any day. A month is counted the same
// way from today's month: "@month-1:month", ":year", ":days" and ":name" give last month's
// number, year, length and "November 2026"; "@month-1-05", "@month-1-end" (with "T12:00" for a
// time) a day of it.

#include <QDate>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <optional>

namespace norvane::devserver {

class RecordStore
{
public:
    // Reads every data file; a collection named twice is an error.
    bool load(const QDir &fixtures, QString *error, QDate today = {});

    QDate today() const { return m_today; }
    bool has(const QString &collection) const;
    QStringList collections() const;

    QJsonArray all(const QString &collection) const;
    std::optional<QJsonObject> find(const QString &collection, qint64 id) const;
    // Adds record under the next free id and returns it. A create sent again with the same
    // idempotency key returns the record the first one made.
    QJsonObject create(const QString &collection, QJsonObject record,
                       const QByteArray &idempotencyKey = {});
    // Sets the fields of changes on the record; nullopt when there is none with that id.
    // Creates and updates drop the fields named for a password (see withoutPasswords).
    std::optional<QJsonObject> update(const QString &collection, qint64 id,
                                      const QJsonObject &changes);
    bool remove(const QString &collection, qint64 id);
    // Stores record under its own id, in place of the one there (a record that belongs to
    // another one by id, as an employee's leave to the employee).
    void put(const QString &collection, const QJsonObject &record);
    // Whether a write of scope was done under this idempotency key (never for an empty key),
    // and noting that it was: a write sent again with its key is not done twice.
    bool keyUsed(const QString &scope, const QByteArray &idempotencyKey) const;
    // The record create() made in collection under idempotencyKey, if any.
    std::optional<QJsonObject> createdWith(const QString &collection, const QByteArray &idempotencyKey) const;
    void useKey(const QString &scope, const QByteArray &idempotencyKey);

    // value without any field whose name holds "password", at any depth: a record never
    // keeps one, so no answer worked out from the records can carry one.
    static QJsonValue withoutPasswords(const QJsonValue &value);
    // Replaces every "@day..." text inside value (see above).
    static QJsonValue resolveDays(const QJsonValue &value, QDate today);
    // The India calendar day now.
    static QDate indiaToday();

private:
    mutable QMutex m_mutex;
    QDate m_today;
    QHash<QString, QList<QJsonObject>> m_records;
    QHash<QString, qint64> m_createdByKey; // "collection\nkey" -> id
    QSet<QString> m_usedKeys;              // "scope\nkey"
};

} // namespace norvane::devserver
