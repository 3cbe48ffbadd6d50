#pragma once

// Reads the device's position for a clock-in or clock-out. Nothing here throws: every failure
// becomes a PunchLocation without coordinates whose note says what went wrong.

#include "features/hrms_client/models/punch_location.h"

#include <QString>
#include <qcoro/qcorotask.h>

namespace punch_capture {

// Accuracy (metres) up to which a fresh fix counts as "GPS".
inline constexpr double kGpsAccuracyLimit = 100.0;
// How long a fresh fix may take.
inline constexpr int kFixTimeoutMs = 20000;
// Longest failure text kept in a note before it is cut.
inline constexpr int kReasonMaxLength = 110;

// Shortens an unexpected failure's text: white space folded, trimmed, cut to 110 characters
// followed by "…".
QString reasonText(const QString &raw);

} // namespace punch_capture

// One attempt to read the position; always yields a value.
QCoro::Task<PunchLocation> capturePunchLocation();

// The application's settings page, else the system's location settings; never throws.
QCoro::Task<> openLocationSettings();

// The operating system's name in lower case ("windows" on Windows).
QString punchDevice();
