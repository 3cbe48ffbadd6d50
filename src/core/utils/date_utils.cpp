/*
 * Reads ISO text and JSON values into moments, and shows, compares and sorts them by India time.
 * Text input passes through parseText, which yields either a UTC moment or one at +05:30; display
 * and day arithmetic then go through toIst or istDate, so the two kinds mix freely. An invalid
 * QDateTime travels through these steps as "no date" and ends as empty text, an invalid date or no
 * offset. The only state that changes is the replaceable clock behind nowUtc, from which the other
 * "now" functions derive their answer, and the default locale set by useIndiaLocale.
 */
#include "core/utils/date_utils.h"

#include "core/json.h"

#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace date_utils {

namespace {

// Whether ISO text carries "Z" or an offset after its date part.
bool hasZone(const QString &text)
{
    if (text.size() <= 10)
        return false;
    // Skips the ten characters of the date and the separator after them; the hyphens of the date
    // itself would otherwise count as a negative offset.
    const QStringView time = QStringView(text).mid(11);
    return std::any_of(time.begin(), time.end(), [](QChar c) {
        return c == QLatin1Char('Z') || c == QLatin1Char('z') || c == QLatin1Char('+') ||
               c == QLatin1Char('-');
    });
}

// ISO 8601 text to a moment: with a zone it comes back in UTC; without one it is India
// wall-clock time, and a date alone India midnight of that day. Invalid for blank or
// unreadable text.
QDateTime parseText(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    const QTimeZone india(kIstOffsetSeconds);
    // Ten characters can only be a date alone, so anything of that length that is not a valid date
    // is unreadable.
    if (text.size() == 10) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        return day.isValid() ? QDateTime(day, QTime(0, 0), india) : QDateTime();
    }
    if (text.size() > 10 && text.at(10) == QLatin1Char(' '))
        text[10] = QLatin1Char('T');
    // Fractions beyond milliseconds ("2024-01-02T03:04:05.123456Z") are cut.
    static const QRegularExpression frac(QStringLiteral("(\\.\\d{3})\\d+"));
    // Keeps the first three digits of the fraction and whatever follows the digits: ".123456Z"
    // becomes ".123Z".
    text.replace(frac, QStringLiteral("\\1"));
    // Read with its India offset spelled out, never through the machine's zone.
    const bool zoned = hasZone(text);
    const QDateTime read =
        QDateTime::fromString(zoned ? text : text + QStringLiteral("+05:30"), Qt::ISODateWithMs);
    if (!read.isValid())
        return {};
    // Text without a zone keeps the fields it was written with: "2024-03-05T09:05:00" comes back
    // as 09:05 at +05:30, which is 03:35 UTC.
    return zoned ? read.toUTC() : read.toTimeZone(india);
}

// Text form of a JSON value; empty for null, objects and arrays.
QString valueText(const QJsonValue &value)
{
    return json::text(value);
}

QString repeated(QChar c, qsizetype count)
{
    return QString(count, c);
}

// CLDR date pattern ("d MMM y, hh:mm a") to the Qt form ("d MMM yyyy, hh:mm AP").
QString qtPattern(const QString &pattern)
{
    // Walks the pattern from left to right in three kinds of piece: quoted text, single characters
    // that are not ASCII letters, and runs of one repeated letter. For a run its length chooses
    // the Qt form.
    QString out;
    const qsizetype n = pattern.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // Quoted text and '' are written the same way in both forms.
            qsizetype j = i + 1;
            while (j < n) {
                if (pattern.at(j) == QLatin1Char('\'')) {
                    // A doubled quote inside quoted text is a literal quote, and the scan goes on
                    // behind it. Directly after the opening quote it is instead the closing half
                    // of a bare '' pair, which ends the piece.
                    if (j + 1 < n && pattern.at(j + 1) == QLatin1Char('\'') && j != i + 1) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // When no closing quote was found, j equals n: the rest of the pattern is taken as
            // text and the missing quote is added, so "'at" becomes "'at'".
            out += pattern.mid(i, j - i + 1);
            if (j >= n)
                out += QLatin1Char('\'');
            i = j + 1;
            continue;
        }
        const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                            (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        if (!letter) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && pattern.at(j) == c)
            ++j;
        const qsizetype count = j - i;
        switch (c.unicode()) {
        case 'y':
            // Qt knows only the two-digit and four-digit year, so a lone "y" has to become "yyyy";
            // left as it is, it would print as the letter.
            out += count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'M':
        case 'L':
            // Qt has no month form longer than four letters, so the run is capped: "MMMMM" gives
            // the full name, as "MMMM" does.
            out += repeated(QLatin1Char('M'), qMin<qsizetype>(count, 4));
            break;
        case 'd':
        case 'h':
        case 'H':
        case 'm':
        case 's':
            out += repeated(c, qMin<qsizetype>(count, 2));
            break;
        case 'E':
            out += count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        case 'S':
            // A run of any length becomes milliseconds padded to three digits.
            out += QStringLiteral("zzz");
            break;
        case 'a':
            out += QStringLiteral("AP");
            break;
        default: // no Qt counterpart: written as it stands
            // The quotes matter because Qt gives some of these letters a meaning of its own: an
            // unquoted "z" would print milliseconds and "t" the time zone.
            out += QLatin1Char('\'') + pattern.mid(i, count) + QLatin1Char('\'');
            break;
        }
        i = j;
    }
    return out;
}

const QString &reportPattern()
{
    static const QString pattern(QStringLiteral("dd-MM-yy"));
    return pattern;
}

// Works for both element types because timestampOf has an overload for each. The timestamps are
// read once per record up front, so the comparisons during the sort don't parse text again.
template <typename T>
void sortByTimestamp(QList<T> &records, const QStringList &keys, bool newestFirst)
{
    struct Entry
    {
        QDateTime at;
        qsizetype position;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i)
        entries.push_back({timestampOf(records.at(i), keys), i});
    std::stable_sort(entries.begin(), entries.end(), [newestFirst](const Entry &a, const Entry &b) {
        const bool datedA = a.at.isValid();
        const bool datedB = b.at.isValid();
        // Dated records go before undated ones whichever direction is asked for; newestFirst only
        // matters between two dated records.
        if (datedA != datedB)
            return datedA;
        // Two undated records count as equal, which keeps the ordering consistent and lets the
        // stable sort leave them in their old order.
        if (!datedA)
            return false;
        return newestFirst ? b.at < a.at : a.at < b.at;
    });
    QList<T> sorted;
    sorted.reserve(records.size());
    // Positions refer to the list as it was, so records must stay untouched until the sorted copy
    // is complete.
    for (const Entry &e : entries)
        sorted.append(records.at(e.position));
    records = std::move(sorted);
}

void sortArray(QJsonArray &records, const QStringList &keys, bool newestFirst)
{
    // The array is copied into a list for the shared sort and then refilled from it; elements that
    // are not objects have no timestamp and so end up last, but are kept.
    QList<QJsonValue> values(records.begin(), records.end());
    sortByTimestamp(values, keys, newestFirst);
    records = QJsonArray();
    for (const QJsonValue &v : values)
        records.append(v);
}

} // namespace

QString formatIst(const QDateTime &value, const QString &pattern)
{
    if (!value.isValid())
        return {};
    // The C locale fixes month names, weekday names and AM/PM in English, whatever default locale
    // the process has.
    return QLocale::c().toString(toIst(value), qtPattern(pattern));
}

QString formatIst(const QString &text, const QString &pattern)
{
    return formatIst(parseText(text), pattern);
}

QString formatIst(const QJsonValue &value, const QString &pattern)
{
    return formatIst(valueText(value), pattern);
}

QString reportDate(const QDateTime &value)
{
    return value.isValid() ? istDate(value).toString(reportPattern()) : QString();
}

QString reportDate(const QDate &date)
{
    return date.isValid() ? date.toString(reportPattern()) : QString();
}

QString reportDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QDateTime value = parseText(trimmed);
    // Text that is no date, such as "N/A", is shown as it came instead of being lost.
    if (!value.isValid())
        return trimmed;
    // A plain date is already a calendar day; a moment shows its day in India.
    if (trimmed.size() <= 10)
        return reportDate(value.date());
    // The India day can differ from the day in the text: "2024-03-05T20:00:00Z" is 01:30 on 6
    // March in India and gives "06-03-24".
    return reportDate(value);
}

QString reportDate(const QJsonValue &value)
{
    return reportDate(valueText(value));
}

QDateTime reportDateValue(const QString &text)
{
    return parseText(text);
}

QDateTime reportDateValue(const QJsonValue &value)
{
    return parseText(valueText(value));
}

QDateTime parseMoment(const QString &text)
{
    return parseText(text);
}

QDateTime parseMoment(const QJsonValue &value)
{
    return parseText(valueText(value));
}

QDateTime fromEpochMs(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

QDateTime istMoment(const QDate &date, const QTime &time)
{
    // The time needs its own check: QDateTime would quietly take midnight for a valid date with an
    // invalid time.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone(kIstOffsetSeconds));
}

QDateTime istDayStart(const QDate &date)
{
    return istMoment(date, QTime(0, 0));
}

QString istIsoAt(const QDate &date, int hour, int minute)
{
    if (!date.isValid())
        return {};
    const QLatin1Char zero('0');
    // Built from the numbers alone, with no time zone conversion. Hour and minute are printed as
    // given, so their range is for the caller to keep.
    return QStringLiteral("%1-%2-%3T%4:%5:00+05:30")
        .arg(date.year(), 4, 10, zero)
        .arg(date.month(), 2, 10, zero)
        .arg(date.day(), 2, 10, zero)
        .arg(hour, 2, 10, zero)
        .arg(minute, 2, 10, zero);
}

QDateTime timestampOf(const QJsonObject &record, const QStringList &keys)
{
    // The order of keys is an order of preference. A value that is blank or unreadable doesn't end
    // the search; the next key is tried.
    for (const QString &key : keys) {
        const QJsonValue value = record.value(key);
        if (value.isNull() || value.isUndefined() || value.isObject() || value.isArray())
            continue;
        const QDateTime at = parseText(valueText(value));
        if (at.isValid())
            return at;
    }
    return {};
}

QDateTime timestampOf(const QJsonValue &record, const QStringList &keys)
{
    return record.isObject() ? timestampOf(record.toObject(), keys) : QDateTime();
}

void sortNewestFirst(QList<QJsonObject> &records, const QStringList &keys)
{
    sortByTimestamp(records, keys, true);
}

void sortNewestFirst(QJsonArray &records, const QStringList &keys)
{
    sortArray(records, keys, true);
}

void sortOldestFirst(QList<QJsonObject> &records, const QStringList &keys)
{
    sortByTimestamp(records, keys, false);
}

void sortOldestFirst(QJsonArray &records, const QStringList &keys)
{
    sortArray(records, keys, false);
}

QDateTime toIst(const QDateTime &moment)
{
    if (!moment.isValid())
        return {};
    return moment.toTimeZone(QTimeZone(kIstOffsetSeconds));
}

QDate istDate(const QDateTime &moment)
{
    return toIst(moment).date();
}

QDateTime istWallClock(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    // A local-time value is taken as bare fields; converting it would shift them by the distance
    // between the machine's zone and India. Values from parseText are never local time, so they
    // are converted.
    return value.timeSpec() == Qt::LocalTime ? value : toIst(value);
}

QDate calendarDay(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return value.timeSpec() == Qt::LocalTime ? value.date() : istDate(value);
}

namespace {
// Holds the one clock override of the process, empty until a test sets it.
std::function<QDateTime()> &testClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime nowUtc()
{
    const auto &clock = testClock();
    // The test clock may answer in any zone; the result is brought to UTC like the system's.
    return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc();
}

void setClockForTesting(std::function<QDateTime()> clock)
{
    testClock() = std::move(clock);
}

QDateTime nowIst()
{
    return toIst(nowUtc());
}

QTime istTimeNow()
{
    return nowIst().time();
}

QDate todayIst()
{
    return istDate(nowUtc());
}

std::optional<int> istDayOffset(const QDateTime &moment)
{
    return istDayOffset(moment, nowUtc());
}

std::optional<int> istDayOffset(const QDateTime &moment, const QDateTime &now)
{
    if (!moment.isValid() || !now.isValid())
        return std::nullopt;
    // Both moments become India dates before the subtraction, so hours don't count: from 18:00 UTC
    // (23:30 in India) to 19:00 UTC on the same day (00:30 on the next) the offset is 1.
    return static_cast<int>(istDate(now).daysTo(istDate(moment)));
}

// The field's zone is set before its value, so that the UTC-labelled value below goes in without
// conversion. An invalid moment leaves the field's present value, since QDateTimeEdit ignores an
// invalid date-time.
void setIstEditValue(QDateTimeEdit *edit, const QDateTime &moment)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 7, 0)
    edit->setTimeZone(QTimeZone::utc());
#else
    edit->setTimeSpec(Qt::UTC);
#endif
    const QDateTime wall = toIst(moment);
    // The India fields are relabelled as UTC, not converted: a moment at 03:35 UTC is stored and
    // shown as 09:05.
    edit->setDateTime(QDateTime(wall.date(), wall.time(), QTimeZone::utc()));
}

QDateTime istEditValue(const QDateTimeEdit *edit)
{
    // Undoes the relabelling of setIstEditValue by giving the shown fields their +05:30 offset.
    // The field's own dateTime() would be five and a half hours later than the real moment.
    return QDateTime(edit->date(), edit->time(), QTimeZone(kIstOffsetSeconds));
}

QDateTimeEdit *istDateTimeEdit(const QDateTime &moment, QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    setIstEditValue(edit, moment);
    return edit;
}

QString apiDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

void useIndiaLocale(QWidget *window)
{
    const QLocale india(QLocale::English, QLocale::India);
    QLocale::setDefault(india);
    // A widget takes the default when it is made; one made earlier keeps the machine's locale.
    if (window)
        window->setLocale(india);
}

} // namespace date_utils
