#pragma once

// Sets the machine's time zone (a POSIX rule, so no zone database is needed) for one scope.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace norvane::test {

class MachineZone
{
public:
    // New York with its daylight saving: far from India on either side of the year.
    static constexpr const char *newYork = "EST5EDT,M3.2.0,M11.1.0";
    static constexpr const char *tokyo = "JST-9";

    explicit MachineZone(const QByteArray &tz = newYork)
        : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~MachineZone()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace norvane::test
