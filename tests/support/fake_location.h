/*
 * Holds the scripted answers and request counters of a location source that tests control through
 * public fields. The answers are independent: clearing serviceEnabled does not make
 * currentPosition() fail.
 */
#pragma once

#include "platform/location.h"

namespace norvane::test {

// A scripted position source.
class FakeLocation : public platform::Location
{
public:
    static Position at(double latitude, double longitude, std::optional<double> accuracy = {});
    static Position failing(Failure failure, const QString &error);

    bool serviceEnabled = true;
    // Built together with the fake, so its timestamp is the fake's creation time.
    Position nextPosition = at(12.9716, 77.5946, 15.0); // answer of currentPosition()
    Position lastKnown =
        failing(Failure::Unavailable, QStringLiteral("No earlier position is known."));
    bool settingsOpen = true; // answer of openLocationSettings()

    int positionRequests = 0;
    // Zero until the first currentPosition() call.
    std::chrono::milliseconds lastTimeout{0};
    int lastKnownRequests = 0;
    int settingsRequests = 0;

    bool isServiceEnabled() override { return serviceEnabled; }
    QCoro::Task<Position> currentPosition(std::chrono::milliseconds timeout) override;
    Position lastKnownPosition() override;
    bool openLocationSettings() override;
};

} // namespace norvane::test
