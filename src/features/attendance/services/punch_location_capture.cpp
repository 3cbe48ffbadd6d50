/*
 * Turns one attempt to locate the device into a PunchLocation, whatever goes wrong on the way.
 * captureSteps checks the location service, then the permission, then asks for a fresh fix; a
 * failed fix goes to fromPositionFailure and an exception to fromException. Both may fall back to
 * the last known position before settling for a value without coordinates. The source field tells
 * the outcomes apart: GPS, NETWORK, LAST_KNOWN, DENIED or UNAVAILABLE.
 */
#include "features/attendance/services/punch_location_capture.h"

#include "platform/location.h"
#include "platform/permissions.h"
#include "platform/platform.h"

#include <QRegularExpression>
#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>

namespace {

using platform::Location;
using platform::Permissions;

const QString kSwitchedOff = QStringLiteral("Location services are switched off on this device");
const QString kUnavailableHere = QStringLiteral("Location unavailable on this device");
const QString kNoBackend = QStringLiteral("This build cannot read the location");

// A given source is kept as it is; without one the accuracy decides. 35 m or exactly 100 m gives
// GPS, 250 m gives NETWORK, and so does an accuracy that is missing, zero or negative, because it
// is not copied.
PunchLocation fixOf(const Location::Position &p, const QString &source = {})
{
    PunchLocation out;
    out.lat = p.latitude;
    out.lng = p.longitude;
    if (p.accuracy && *p.accuracy > 0) // NaN fails the comparison
        out.accuracy = *p.accuracy;
    if (!source.isEmpty())
        out.source = source;
    else if (out.accuracy && *out.accuracy <= punch_capture::kGpsAccuracyLimit)
        out.source = QStringLiteral("GPS");
    else
        out.source = QStringLiteral("NETWORK");
    out.device = punchDevice();
    out.locationNote = QString();
    return out;
}

PunchLocation noneOf(const QString &source, const QString &note)
{
    PunchLocation out;
    out.source = source;
    out.device = punchDevice();
    out.locationNote = note;
    return out;
}

std::optional<Location::Position> lastKnown()
{
    try {
        Location::Position p = platform::location().lastKnownPosition();
        if (p.ok)
            return p;
    } catch (...) {
    }
    return std::nullopt;
}

// Last known position, else a value without coordinates carrying note.
PunchLocation lastKnownOr(const QString &note)
{
    // When an old position exists, note is dropped: the result has coordinates, source LAST_KNOWN
    // and an empty note.
    if (const auto p = lastKnown())
        return fixOf(*p, QStringLiteral("LAST_KNOWN"));
    return noneOf(QStringLiteral("UNAVAILABLE"), note);
}

PunchLocation fromPositionFailure(const Location::Position &p)
{
    // A refused permission or a switched-off service ends without coordinates; only a time-out or
    // an unavailable fix may use an old position.
    switch (p.failure) {
    case Location::Failure::TimedOut:
        return lastKnownOr(QStringLiteral("Timed out waiting for a location fix"));
    case Location::Failure::PermissionDenied:
        return noneOf(QStringLiteral("DENIED"), QStringLiteral("Location permission was refused"));
    case Location::Failure::ServiceDisabled:
        return noneOf(QStringLiteral("UNAVAILABLE"), kSwitchedOff);
    case Location::Failure::None:
    case Location::Failure::Unavailable:
        break;
    }
    return lastKnownOr(kUnavailableHere);
}

// The platform accessors throw std::logic_error when no location layer was registered.
PunchLocation fromException(std::exception_ptr error)
{
    try {
        // std::logic_error derives from std::exception, so its handler has to come first. With no
        // location layer, lastKnown meets the same exception and swallows it, and the result is
        // UNAVAILABLE with kNoBackend.
        std::rethrow_exception(error);
    } catch (const std::logic_error &) {
        return lastKnownOr(kNoBackend);
    } catch (const std::exception &e) {
        return lastKnownOr(punch_capture::reasonText(QString::fromUtf8(e.what())));
    } catch (...) {
        return lastKnownOr(kUnavailableHere);
    }
}

QCoro::Task<PunchLocation> captureSteps()
{
    Location &location = platform::location();
    // Checked before the permission, so nobody is asked for access while the service is off.
    if (!location.isServiceEnabled())
        co_return noneOf(QStringLiteral("UNAVAILABLE"), kSwitchedOff);

    Permissions &permissions = platform::permissions();
    Permissions::Status status = Permissions::Status::Denied;
    try {
        status = permissions.check(Permissions::Permission::Location);
    } catch (...) {
        // A check that throws counts as a plain refusal, which leads to the request below.
        status = Permissions::Status::Denied;
    }
    // Restricted stands for "cannot tell": ask once, like a plain refusal.
    if (status == Permissions::Status::Denied || status == Permissions::Status::Restricted)
        status = co_await permissions.request(Permissions::Permission::Location);
    // A status still Restricted after the request passes both tests, and the attempt to get a fix
    // decides.
    if (status == Permissions::Status::PermanentlyDenied)
        co_return noneOf(QStringLiteral("DENIED"),
                         QStringLiteral("Location permission is blocked in device settings"));
    if (status == Permissions::Status::Denied)
        co_return noneOf(QStringLiteral("DENIED"),
                         QStringLiteral("Location permission was not granted"));

    const Location::Position p =
        co_await location.currentPosition(std::chrono::milliseconds(punch_capture::kFixTimeoutMs));
    if (p.ok)
        co_return fixOf(p);
    co_return fromPositionFailure(p);
}

} // namespace

namespace punch_capture {

QString reasonText(const QString &raw)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString text = QString(raw).replace(spaces, QStringLiteral(" ")).trimmed();
    // The mark comes on top of the limit: a 150-character text ends up 111 characters long.
    if (text.size() > kReasonMaxLength)
        text = text.left(kReasonMaxLength) + QStringLiteral("…");
    return text;
}

} // namespace punch_capture

QCoro::Task<PunchLocation> capturePunchLocation()
{
    std::exception_ptr error;
    try {
        co_return co_await captureSteps();
    } catch (...) {
        error = std::current_exception();
    }
    co_return fromException(error);
}

QCoro::Task<> openLocationSettings()
{
    // A false return and an exception both lead on to the system's location settings, whose own
    // failure is swallowed.
    try {
        if (platform::permissions().openAppSettings())
            co_return;
    } catch (...) {
    }
    try {
        platform::location().openLocationSettings();
    } catch (...) {
    }
    co_return;
}

// Chosen at compile time; every system other than Windows and macOS reports "linux".
QString punchDevice()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}
