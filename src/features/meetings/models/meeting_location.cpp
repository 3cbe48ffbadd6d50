/*
 * Builds map links for recorded places and works out how old a last known position is. Both kinds
 * of link start from one process-wide base address, so setMapService() affects links built after
 * it, not those already handed out.
 */
#include "features/meetings/models/meeting_location.h"

#include "core/net/query.h"

#include <QLocale>

namespace meeting_location {

namespace {
QString &mapServiceSetting()
{
    static QString base = QStringLiteral("https://www.google.com/maps");
    return base;
}
} // namespace

QString mapService()
{
    return mapServiceSetting();
}

void setMapService(const QString &base)
{
    mapServiceSetting() = base;
}

QString numberText(double value)
{
    // QString::number() ignores the locale, so the decimal point is a dot and the comma in a link
    // only separates the two numbers.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString coordinateLink(double latitude, double longitude)
{
    return mapService() + QStringLiteral("?q=") + numberText(latitude) + QLatin1Char(',') +
           numberText(longitude);
}

QString venueSearchLink(const QString &venue)
{
    return net::withQuery(
        mapService() + QStringLiteral("/search/"),
        {{QStringLiteral("api"), QStringLiteral("1")}, {QStringLiteral("query"), venue.trimmed()}});
}

bool isFresh(const QDateTime &timestamp, const QDateTime &now)
{
    if (!timestamp.isValid())
        return false;
    const qint64 age = timestamp.secsTo(now);
    // A timestamp slightly ahead of now also passes: ages of -120 and 120 seconds are fresh, 121
    // is not.
    return age >= -kFreshSeconds && age <= kFreshSeconds;
}

QString staleNote(const QDateTime &timestamp, const QDateTime &now)
{
    if (!timestamp.isValid())
        return QStringLiteral("Last known location is of unknown age");
    // A timestamp ahead of now reads as 0 min.
    const qint64 minutes = std::max<qint64>(0, timestamp.secsTo(now) / 60);
    QString age;
    // Units round down: 59 minutes gives "59 min", 60 gives "1 h", 2879 still "47 h", and 2880 "2
    // days".
    if (minutes < 60)
        age = QStringLiteral("%1 min").arg(minutes);
    else if (minutes < 48 * 60)
        age = QStringLiteral("%1 h").arg(minutes / 60);
    else
        age = QStringLiteral("%1 days").arg(minutes / (24 * 60));
    return QStringLiteral("Last known location is %1 old").arg(age);
}

QString placeTarget(std::optional<double> latitude, std::optional<double> longitude)
{
    // Presence is tested, not value, so a coordinate of 0 still gives a link.
    if (latitude && longitude)
        return coordinateLink(*latitude, *longitude);
    return {};
}

} // namespace meeting_location
