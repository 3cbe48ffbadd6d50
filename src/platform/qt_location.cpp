/*
 * Gets the device position from Qt Positioning's default source and reports it, or the reason for
 * its absence, as a Location::Position. The methods that need the source share the one that
 * source() creates on first use. currentPosition connects its handlers, asks for an update and
 * suspends until the first outcome arrives; lastKnownPosition answers at once from what the source
 * remembers.
 */
#include "platform/qt_location.h"

#include "platform/signal_relay.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <qcoro/qcorosignal.h>

namespace platform {
namespace {

Location::Position failure(Location::Failure kind, const QString &error)
{
    Location::Position p;
    p.failure = kind;
    p.error = error;
    return p;
}

Location::Position fromInfo(const QGeoPositionInfo &info)
{
    Location::Position p;
    const QGeoCoordinate c = info.coordinate();
    p.ok = true;
    p.failure = Location::Failure::None;
    p.latitude = c.latitude();
    p.longitude = c.longitude();
    p.timestamp = info.timestamp();
    // Not every fix carries an accuracy; without one, the field keeps the default of Position.
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        p.accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    return p;
}

Location::Position fromError(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return failure(Location::Failure::PermissionDenied,
                       QStringLiteral("The application may not read the location."));
    case QGeoPositionInfoSource::ClosedError:
        return failure(Location::Failure::ServiceDisabled,
                       QStringLiteral("Location services are switched off."));
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return failure(Location::Failure::TimedOut,
                       QStringLiteral("Timed out waiting for a location fix."));
    // Every other error code ends here, so the caller always gets a failure kind and a text.
    default:
        return failure(Location::Failure::Unavailable,
                       QStringLiteral("The location could not be read on this computer."));
    }
}

const QString kNoSource = QStringLiteral("No location source is available on this computer.");

} // namespace

QtLocation::QtLocation() = default;

bool QtLocation::hasSource()
{
    // Only lists the sources and creates none, so it can be asked without a QtLocation object.
    return !QGeoPositionInfoSource::availableSources().isEmpty();
}

QGeoPositionInfoSource *QtLocation::source()
{
    // Creation is tried once and a null outcome is remembered too. If the source is later
    // destroyed, the guarded pointer turns null and no second source is made.
    if (!m_sourceTried) {
        m_sourceTried = true;
        // Owned by the application object so that it goes before the position plug-ins do.
        m_source = QGeoPositionInfoSource::createDefaultSource(QCoreApplication::instance());
        if (m_source)
            m_source->setPreferredPositioningMethods(QGeoPositionInfoSource::AllPositioningMethods);
    }
    return m_source;
}

bool QtLocation::isServiceEnabled()
{
    QGeoPositionInfoSource *s = source();
    // A source can exist and still offer no positioning method; that counts as disabled.
    return s && s->supportedPositioningMethods() != QGeoPositionInfoSource::NoPositioningMethods;
}

QCoro::Task<Location::Position> QtLocation::currentPosition(std::chrono::milliseconds timeout)
{
    QPointer<QGeoPositionInfoSource> s = source();
    if (!s)
        co_return failure(Failure::Unavailable, kNoSource);

    // The first of: a position, an error, or our own deadline should the source stay silent.
    std::optional<Position> result;
    // The relay is the context object of all connections below. They end when it is destroyed, so
    // no handler can reach result or settle after the coroutine has finished.
    SignalRelay relay;
    // The first outcome wins: later ones find result set and are dropped, so fired is emitted at
    // most once.
    const auto settle = [&result, &relay](Position p) {
        if (!result) {
            result = std::move(p);
            emit relay.fired();
        }
    };
    // The handlers are connected before requestUpdate, which may report an error before it
    // returns.
    QObject::connect(s, &QGeoPositionInfoSource::positionUpdated, &relay,
                     [&settle](const QGeoPositionInfo &info) { settle(fromInfo(info)); });
    QObject::connect(s, &QGeoPositionInfoSource::errorOccurred, &relay,
                     [&settle](QGeoPositionInfoSource::Error error) {
                         if (error != QGeoPositionInfoSource::NoError)
                             settle(fromError(error));
                     });
    // The source belongs to the application object and can go away during the wait; this ends the
    // wait with a failure.
    QObject::connect(s, &QObject::destroyed, &relay,
                     [&settle] { settle(failure(Failure::Unavailable, kNoSource)); });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &relay,
                     [&settle] { settle(fromError(QGeoPositionInfoSource::UpdateTimeoutError)); });

    // At least 1 ms is asked for, as Qt takes 0 to mean a timeout of the source's choosing. The
    // deadline lies one second later, which leaves the source time to report its own timeout
    // first: 5000 gives 5000 and 6000, 0 gives 1 and 1001.
    const int ms = static_cast<int>(std::max<qint64>(timeout.count(), 1));
    s->requestUpdate(ms);
    deadline.start(ms + 1000);
    // In that case fired has already been emitted, and waiting for it now would never end.
    if (!result) // an error may have been reported at once
        co_await qCoro(&relay, &SignalRelay::fired);
    co_return *result;
}

Location::Position QtLocation::lastKnownPosition()
{
    QGeoPositionInfoSource *s = source();
    if (!s)
        return failure(Failure::Unavailable, kNoSource);
    const QGeoPositionInfo info = s->lastKnownPosition();
    // A source without an earlier fix returns an invalid info, whose coordinate must not be passed
    // on as a position.
    if (!info.isValid())
        return failure(Failure::Unavailable, QStringLiteral("No earlier position is known."));
    return fromInfo(info);
}

bool QtLocation::openLocationSettings()
{
#if defined(Q_OS_WIN)
    return QDesktopServices::openUrl(QUrl(QStringLiteral("ms-settings:privacy-location")));
#elif defined(Q_OS_MACOS)
    return QDesktopServices::openUrl(QUrl(QStringLiteral(
        "x-apple.systempreferences:com.apple.preference.security?Privacy_LocationServices")));
#else
    return false;
#endif
}

} // namespace platform
