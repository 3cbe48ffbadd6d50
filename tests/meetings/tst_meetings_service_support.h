#pragma once

// Pieces shared by the meetings tests: the device's time zone for one scope, and meeting JSON.

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <ctime>

namespace meetings_test {

// Sets the process's local zone (TZ) until the scope ends.
class LocalZone
{
public:
    explicit LocalZone(const char *zone)
    {
        m_had = qEnvironmentVariableIsSet("TZ");
        m_old = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool m_had = false;
    QByteArray m_old;
};

// A meeting object as the server sends it; extra members override the defaults.
inline QJsonObject meetingJson(qint64 id, const QDateTime &scheduled, const QJsonObject &extra = {})
{
    QJsonObject o{{"id", id},
                  {"title", QStringLiteral("Meeting %1").arg(id)},
                  {"client", 7},
                  {"client_name", "Asha Traders"},
                  {"meeting_type", "ONLINE"},
                  {"status", "SCHEDULED"},
                  {"scheduled_datetime", scheduled.toUTC().toString(Qt::ISODateWithMs)},
                  {"created_at", "2026-01-02T03:04:05Z"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace meetings_test
