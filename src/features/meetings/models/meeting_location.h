#pragma once

// Map links and the freshness rule of the places recorded when a meeting starts or completes.

#include <QDateTime>
#include <QString>
#include <optional>

namespace meeting_location {

// The web map service (a setting): coordinate links are its query address followed by
// "<lat>,<lng>"; venue searches go to its "/search/" path.
QString mapService();
void setMapService(const QString &base);

// The shortest decimal text that reads back as the same number.
QString numberText(double value);
// mapService() + "?q=" + lat + "," + lng.
QString coordinateLink(double latitude, double longitude);
// mapService() + "/search/?api=1&query=" + the encoded venue text.
QString venueSearchLink(const QString &venue);

// How old a last known position may be and still count as where the meeting is.
inline constexpr qint64 kFreshSeconds = 120;
bool isFresh(const QDateTime &timestamp, const QDateTime &now = QDateTime::currentDateTimeUtc());
// "Last known location is 5 min old" (minutes, hours or days); the age of an unknown time
// reads "Last known location is of unknown age".
QString staleNote(const QDateTime &timestamp,
                  const QDateTime &now = QDateTime::currentDateTimeUtc());

// Where a stored place opens: the coordinate link when both coordinates are known; never the
// stored text itself. Empty when there is nothing to open.
QString placeTarget(std::optional<double> latitude, std::optional<double> longitude);

} // namespace meeting_location
