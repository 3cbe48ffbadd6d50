#pragma once

// Reading the server's time texts.

#include <QDateTime>
#include <QString>

namespace lms_time {

// Server text as a moment: with "Z" or an offset as written; a wall-clock time without one, or a
// date alone (its midnight), is India time. Invalid for blank or unreadable text.
QDateTime parseIstMoment(const QString &text);

} // namespace lms_time
