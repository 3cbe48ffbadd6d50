#pragma once

// Sets the machine's time zone (TZ) for a scope and puts the previous one back after it.

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

namespace norvane::test {

class MachineZone
{
public:
    explicit MachineZone(const char *tz)
        : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~MachineZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    MachineZone(const MachineZone &) = delete;
    MachineZone &operator=(const MachineZone &) = delete;

private:
    QByteArray m_before;
    bool m_had;
};

} // namespace norvane::test
