/*
 * Turns claim and day records from JSON into the texts, colours and times the claim screens show,
 * and checks and stamps a regularisation form. For the form, dayKind sorts the day, istTimeOf and
 * departureSeed supply times, regularizeError checks the input and claimStamps makes the two
 * stamps. For a handled request, appliedOutcome, decisionOutcome and decisionNote put the result
 * into words. The functions keep no state, and optional details such as hours are left out when
 * the record lacks them.
 */
#include "features/attendance/models/attendance_claims.h"

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace attendance_claims {

namespace {

// Written as alpha, red, green, blue. fromRgba takes the alpha from the value, so without the
// leading FF the colour would be fully transparent.
constexpr QRgb kClaimRed = 0xFFDC2626;
constexpr QRgb kClaimBlue = 0xFF004B93;
constexpr QRgb kClaimAmber = 0xFFF59E0B;
constexpr QRgb kClaimGreen = 0xFF00B853;
constexpr QRgb kClaimGrey = 0xFF9E9E9E;
constexpr QRgb kClaimOrange = 0xFFFF9800;

QString hoursText(double hours)
{
    // Two decimals even for whole hours: 8.5 gives "8.50h" and 8 gives "8.00h".
    return QString::number(hours, 'f', 2) + QLatin1Char('h');
}

// "HALF_DAY" -> {"HALF", "DAY"}, blanks dropped.
QStringList statusParts(const QString &code)
{
    return code.split(QLatin1Char('_'), Qt::SkipEmptyParts);
}

} // namespace

QString dayLabel(const QJsonValue &value)
{
    // A number is turned into text first. Other types give an empty text, which fails the date
    // parse below and is returned as it is.
    const QString text = value.isString()   ? value.toString()
                         : value.isDouble() ? QString::number(value.toDouble())
                                            : QString();
    // Cutting at the "T" keeps the day as written, with no time zone shift that could move a late
    // evening stamp to the next day.
    const QDate date = QDate::fromString(text.section(QLatin1Char('T'), 0, 0), Qt::ISODate);
    if (!date.isValid())
        return text;
    // The C locale keeps day and month names in English whatever the system language.
    return QLocale::c().toString(date, QStringLiteral("ddd, d MMM yyyy"));
}

QString istClock(const QJsonValue &value)
{
    return date_utils::formatIst(value, QStringLiteral("hh:mm a"));
}

std::optional<double> numberOf(const QJsonValue &value)
{
    // A numeric string such as "8.5" gives nothing rather than 0, so callers can leave the hours
    // out.
    if (value.isDouble())
        return value.toDouble();
    return std::nullopt;
}

QString claimLine(const QJsonObject &claim)
{
    QString line = istClock(claim.value(QStringLiteral("check_in"))) + QStringLiteral(" → ") +
                   istClock(claim.value(QStringLiteral("claimed_check_out")));
    if (const auto hours = numberOf(claim.value(QStringLiteral("claimed_hours"))))
        line += QStringLiteral("  •  ") + hoursText(*hours);
    return line;
}

DayKind dayKind(const QJsonObject &day)
{
    // needs_check_in wins over is_complete. With neither flag true, which includes both missing,
    // the day counts as ClockOutMissing.
    if (day.value(QStringLiteral("needs_check_in")).toBool())
        return DayKind::NothingRecorded;
    if (day.value(QStringLiteral("is_complete")).toBool())
        return DayKind::Correction;
    return DayKind::ClockOutMissing;
}

QColor dayKindColor(DayKind kind)
{
    switch (kind) {
    case DayKind::NothingRecorded:
        return QColor::fromRgba(kClaimRed);
    case DayKind::Correction:
        return QColor::fromRgba(kClaimBlue);
    case DayKind::ClockOutMissing:
        // Amber is returned after the switch, so a value outside the enum also gets a colour.
        break;
    }
    return QColor::fromRgba(kClaimAmber);
}

QString dayKindIcon(DayKind kind)
{
    switch (kind) {
    case DayKind::NothingRecorded:
        return QStringLiteral("event_busy");
    case DayKind::Correction:
        return QStringLiteral("edit_calendar");
    case DayKind::ClockOutMissing:
        break;
    }
    return QStringLiteral("logout");
}

std::optional<QTime> istTimeOf(const QJsonValue &value)
{
    const QDateTime moment = date_utils::reportDateValue(value);
    if (!moment.isValid())
        return std::nullopt;
    const QTime t = date_utils::toIst(moment).time();
    // Seconds are dropped, so 18:05:42 becomes 18:05, matching the whole minutes used by
    // claimStamps.
    return QTime(t.hour(), t.minute());
}

QTime departureSeed(const std::optional<QTime> &departure, const QJsonValue &suggested,
                    const std::optional<QTime> &arrival, double standardHours)
{
    if (departure)
        return *departure;
    if (const auto fromServer = istTimeOf(suggested))
        return *fromServer;
    if (arrival) {
        // Arrival 20:30 with 8.5 hours is 1230 + 510 = 1740 minutes, which wraps to 300 and gives
        // 05:00.
        const int minutes =
            arrival->hour() * 60 + arrival->minute() + int(std::lround(standardHours * 60));
        // A C++ remainder can be negative. Adding a day and taking it again keeps the result in 0
        // to 1439, so the QTime is valid.
        const int wrapped = ((minutes % (24 * 60)) + 24 * 60) % (24 * 60);
        return QTime(wrapped / 60, wrapped % 60);
    }
    return QTime(18, 0);
}

QString regularizeError(bool hasDay, bool hasArrival, bool hasDeparture, const QString &reason)
{
    if (!hasDay)
        return QStringLiteral("Pick the day you want to regularise.");
    if (!hasArrival)
        return QStringLiteral("Pick the time you arrived.");
    if (!hasDeparture)
        return QStringLiteral("Pick the time you left.");
    // A reason made only of spaces counts as missing.
    if (reason.trimmed().isEmpty())
        return QStringLiteral("Tell us why the day needs regularising.");
    return {};
}

ClaimStamps claimStamps(const QDate &date, const QTime &arrival, const QTime &departure)
{
    // All three values must be valid, which regularizeError asks for first. Arrival 21:00 and
    // departure 05:30 put the check-out on the next day; equal times stay on the same date.
    const QDate outDate = departure < arrival ? date.addDays(1) : date;
    return {date_utils::istIsoAt(date, arrival.hour(), arrival.minute()),
            date_utils::istIsoAt(outDate, departure.hour(), departure.minute())};
}

QString appliedOutcome(const QJsonObject &request)
{
    const QString base = QStringLiteral("Applied to your attendance");
    const QString status = request.value(QStringLiteral("attendance_status")).toString();
    // A missing, null or non-text status reads as empty and leaves the plain sentence, even if
    // hours are there.
    if (status.isEmpty())
        return base;
    QStringList words;
    // HALF_DAY with 4 hours ends in "Half Day, 4.00h".
    for (const QString &part : statusParts(status))
        words << part.left(1).toUpper() + part.mid(1).toLower();
    QString text = base + QStringLiteral(" — ") + words.join(QLatin1Char(' '));
    if (const auto hours = numberOf(request.value(QStringLiteral("attendance_work_hours"))))
        text += QStringLiteral(", ") + hoursText(*hours);
    return text;
}

QString decisionOutcome(bool approve, const QJsonObject &answer)
{
    const QString word = approve ? QStringLiteral("Approved") : QStringLiteral("Rejected");
    const QJsonValue status = answer.value(QStringLiteral("attendance_status"));
    if (status.isUndefined() || status.isNull())
        return word;
    const QString words = status.toString().toLower().replace(QLatin1Char('_'), QLatin1Char(' '));
    // Hours come before the status here, and the status is in lower case: "Approved — 4.00h, day
    // marked half day".
    if (const auto hours = numberOf(answer.value(QStringLiteral("attendance_work_hours"))))
        return word + QStringLiteral(" — ") + hoursText(*hours) + QStringLiteral(", day marked ") +
               words;
    return word + QStringLiteral(" — day marked ") + words;
}

QString statusLabel(const QString &status)
{
    if (status.isEmpty())
        return status;
    return status.left(1).toUpper() + status.mid(1).toLower();
}

QColor statusColor(const QString &status)
{
    // The match is exact and in capitals; any other text, the empty one included, gets orange.
    if (status == QLatin1String("APPROVED"))
        return QColor::fromRgba(kClaimGreen);
    if (status == QLatin1String("REJECTED"))
        return QColor::fromRgba(kClaimRed);
    if (status == QLatin1String("CANCELLED"))
        return QColor::fromRgba(kClaimGrey);
    return QColor::fromRgba(kClaimOrange);
}

std::optional<QString> decisionNote(const QJsonObject &request)
{
    const QString status = request.value(QStringLiteral("status")).toString();
    QString approver = request.value(QStringLiteral("approver_name")).toString().trimmed();
    // Trimming comes first, so a name of blanks also falls back to the username.
    if (approver.isEmpty())
        approver = request.value(QStringLiteral("approver_username")).toString().trimmed();
    const QString remarks = request.value(QStringLiteral("approver_remarks")).toString().trimmed();
    const bool decided = status == QLatin1String("APPROVED") ||
                         status == QLatin1String("REJECTED") ||
                         status == QLatin1String("CANCELLED");
    // A note needs remarks, or a decided status together with an approver. An approver alone on an
    // undecided request gives none.
    if (!(decided && !approver.isEmpty()) && remarks.isEmpty())
        return std::nullopt;
    // Gives "Approved by Asha" when decided and "Note from Asha" when not; without an approver
    // only the first word remains.
    QStringList head{decided ? statusLabel(status) : QStringLiteral("Note")};
    if (!approver.isEmpty())
        head << (decided ? QStringLiteral("by") : QStringLiteral("from")) << approver;
    QString note = head.join(QLatin1Char(' '));
    if (decided) {
        const QString when = date_utils::formatIst(request.value(QStringLiteral("decided_on")));
        // The zone suffix is added only along with a time, so it can't stand alone.
        if (!when.isEmpty())
            note += QStringLiteral(" · ") + when + QStringLiteral(" IST");
    }
    if (!remarks.isEmpty())
        note += QLatin1Char('\n') + remarks;
    return note;
}

} // namespace attendance_claims
