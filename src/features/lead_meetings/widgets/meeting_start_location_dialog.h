#pragma once

// The place confirmation of a start: "You are here" with the street address the server finds
// for the position (looked up once, while the dialog shows), the coordinates, a map link and,
// for a meeting at a place, the planned venue. START MEETING is enabled at once; pressed
// before the address arrived, the start carries none.

#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct MeetingStartLocation
{
    double latitude = 0;
    double longitude = 0;
    std::optional<QString> address;
};

namespace meeting_start_location_dialog {

using AddressLookup = std::function<QCoro::Task<std::optional<QString>>()>;

QCoro::Task<std::optional<MeetingStartLocation>>
confirmMeetingStartLocation(QWidget *context, double latitude, double longitude,
                            AddressLookup lookup, bool offline, QString venue);

} // namespace meeting_start_location_dialog

namespace meeting_maps {
// The web map search service (a setting): "<base>?q=<lat>,<lng>".
QString mapSearchBase();
void setMapSearchBase(const QString &base);
QString mapUrl(double latitude, double longitude);
} // namespace meeting_maps
