#pragma once

#include "platform/platform_export.h"

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace platform {

// The device's position.
class NORVANE_PLATFORM_EXPORT Location
{
public:
    enum class Failure {
        None,
        TimedOut,         // no fix within the time limit
        PermissionDenied, // the system refused access
        ServiceDisabled,  // location services are switched off
        Unavailable,      // no position source on this device, or the source failed
    };

    struct Position
    {
        bool ok = false;
        double latitude = 0;            // degrees
        double longitude = 0;           // degrees
        std::optional<double> accuracy; // horizontal, metres, when reported
        QDateTime timestamp;
        Failure failure = Failure::Unavailable;
        QString error; // why there is no position, when !ok
    };

    virtual ~Location();

    // Whether a position can be asked for at all (a source exists and is switched on).
    virtual bool isServiceEnabled() = 0;
    // A fresh position with the best accuracy, or a failure after timeout.
    virtual QCoro::Task<Position> currentPosition(std::chrono::milliseconds timeout) = 0;
    // The last position the system knows, without waiting; !ok when there is none.
    virtual Position lastKnownPosition() = 0;
    // Opens the system's location settings; true when they opened.
    virtual bool openLocationSettings() = 0;
};

} // namespace platform
