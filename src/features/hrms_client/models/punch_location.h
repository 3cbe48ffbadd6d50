#pragma once

// A location captured for a clock-in or clock-out, sent as the punch's body.

#include <QJsonObject>
#include <QString>
#include <optional>

struct PunchLocation
{
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<double> accuracy; // metres
    std::optional<QString> source;
    std::optional<QString> device;
    std::optional<QString> locationNote;

    bool hasCoordinates() const { return lat.has_value() && lng.has_value(); }

    // {"lat", "lng", "accuracy", "source", "device", "location_note"}; absent values as null.
    QJsonObject toPayload() const;

    // "Location not captured" (or the note) without coordinates; "Location captured (±N m)"
    // with a known accuracy above 0; else "Location captured".
    QString label() const;
};
