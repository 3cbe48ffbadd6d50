/*
 * Builds scripted positions and hands them out at once, counting the requests. Nothing here
 * measures a location or waits.
 */
#include "support/fake_location.h"

namespace norvane::test {

FakeLocation::Position FakeLocation::at(double latitude, double longitude,
                                        std::optional<double> accuracy)
{
    Position p;
    p.ok = true;
    p.failure = Failure::None;
    p.latitude = latitude;
    p.longitude = longitude;
    p.accuracy = accuracy;
    // The time is taken when the position is built, so an answer scripted early keeps that earlier
    // time when it is delivered.
    p.timestamp = QDateTime::currentDateTimeUtc();
    return p;
}

FakeLocation::Position FakeLocation::failing(Failure failure, const QString &error)
{
    Position p;
    p.failure = failure;
    p.error = error;
    return p;
}

QCoro::Task<FakeLocation::Position> FakeLocation::currentPosition(std::chrono::milliseconds timeout)
{
    ++positionRequests;
    // The timeout is only noted; to simulate one, script a failing() position.
    lastTimeout = timeout;
    co_return nextPosition;
}

FakeLocation::Position FakeLocation::lastKnownPosition()
{
    ++lastKnownRequests;
    return lastKnown;
}

bool FakeLocation::openLocationSettings()
{
    ++settingsRequests;
    return settingsOpen;
}

} // namespace norvane::test
