#pragma once

// Texts and rules shared by the claim screens (regularisation requests and the missed
// check-out queue): day labels, claimed times, outcomes and the regularisation form's checks.

#include <QColor>
#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

class QJsonObject;
class QJsonValue;

namespace attendance_claims {

// The part before the first "T" read as a date, "EEE, d MMM y"; unreadable text unchanged.
QString dayLabel(const QJsonValue &value);
// India time "hh:mm a"; empty for null or unreadable values.
QString istClock(const QJsonValue &value);
// The value when it is a JSON number.
std::optional<double> numberOf(const QJsonValue &value);
// "<in> → <out>", then "  •  <hours>h" (two decimals) when claimed_hours is a number.
QString claimLine(const QJsonObject &claim);

// The kind of a day that may be regularised.
enum class DayKind { NothingRecorded, Correction, ClockOutMissing };
DayKind dayKind(const QJsonObject &day);
QColor dayKindColor(DayKind kind);
QString dayKindIcon(DayKind kind);

// The India wall-clock time of a date-time value; none when missing or unreadable.
std::optional<QTime> istTimeOf(const QJsonValue &value);

// Where the departure picker opens: the departure, else the suggested check-out in India time,
// else the arrival plus a standard day (wrapping past midnight), else 18:00.
QTime departureSeed(const std::optional<QTime> &departure, const QJsonValue &suggested,
                    const std::optional<QTime> &arrival, double standardHours);

// The form's first failing check, or the empty text when it may be sent.
QString regularizeError(bool hasDay, bool hasArrival, bool hasDeparture, const QString &reason);

// The "check_in" and "check_out" stamps of a claim on date. A departure earlier than the
// arrival lies after midnight and goes on the next day.
struct ClaimStamps
{
    QString checkIn;
    QString checkOut;
};
ClaimStamps claimStamps(const QDate &date, const QTime &arrival, const QTime &departure);

// "Applied to your attendance", with " — <Status Words>[, <h>h]" when the approval set a status.
QString appliedOutcome(const QJsonObject &request);
// "Approved"/"Rejected", with " — [<h>h, ]day marked <status words>" when the answer has one.
QString decisionOutcome(bool approve, const QJsonObject &answer);

// Leave-style status texts of a request.
QString statusLabel(const QString &status);
QColor statusColor(const QString &status);
// The decision note of a request: who decided, when, and the remarks; none when there is none.
std::optional<QString> decisionNote(const QJsonObject &request);

} // namespace attendance_claims
