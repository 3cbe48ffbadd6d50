#pragma once

#include "platform/location.h"

#include <QPointer>

class QGeoPositionInfoSource;

namespace platform {

// The device position through Qt Positioning's default source.
class NORVANE_PLATFORM_EXPORT QtLocation : public Location
{
public:
    QtLocation();

    bool isServiceEnabled() override;
    QCoro::Task<Position> currentPosition(std::chrono::milliseconds timeout) override;
    Position lastKnownPosition() override;
    bool openLocationSettings() override;

    // Whether the system offers a position source at all.
    static bool hasSource();

private:
    QGeoPositionInfoSource *source();

    QPointer<QGeoPositionInfoSource> m_source;
    bool m_sourceTried = false;
};

} // namespace platform
