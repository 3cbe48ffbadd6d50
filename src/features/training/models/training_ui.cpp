/*
 * Reads loosely typed programme records and turns them into dates, display texts, colours, icons
 * and links. Time values pass through instant, which parses to UTC, and then istWallClock, which
 * shifts them to India time. trainingDay and trainingLastDay take their dates from that, and
 * trainingDayCount and trainingRunsOn build on those two. The shifted values still carry a UTC
 * tag, so they go with each other and with fmt, but must not be mixed with the results of instant.
 * Fields that cannot be read give empty values or defaults.
 */
#include "features/training/models/training_ui.h"

#include "core/utils/date_utils.h"
#include "features/hrms_client/widgets/hrms_document_ui.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include <QDesktopServices>
#include <QJsonValue>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Whole numbers go through qint64 because QString::number on a double would print 1234567 as
// "1.23457e+06". Null, arrays and objects give an empty string.
QString asText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        return d == std::floor(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// A plain India wall-clock value written in a CLDR pattern.
QString fmt(const QDateTime &plainIst, const QString &pattern)
{
    // The clock fields stay as they are and only the offset changes. plainIst holds India time
    // under a UTC tag, so taken as it stands it would name another instant.
    const QDateTime at(plainIst.date(), plainIst.time(), Qt::OffsetFromUTC, date_utils::kIstOffsetSeconds);
    return date_utils::formatIst(at, pattern);
}

QString fmtDate(QDate d, const QString &pattern)
{
    // Noon is only a carrier, as the date patterns used here print no time.
    return fmt(QDateTime(d, QTime(12, 0), Qt::UTC), pattern);
}

} // namespace

namespace training_ui {

QString text(const QJsonObject &o, const char *key)
{
    return asText(o.value(QLatin1String(key)));
}

// Only a real JSON true counts; the text "true" or the number 1 gives false.
bool flag(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isBool() && v.toBool();
}

double number(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isDouble())
        return v.toDouble();
    // Numbers stored as text are accepted: " 12.5 " gives 12.5, while "12 MB" fails as a whole and
    // gives 0. A result of 0 may therefore also mean missing or unreadable.
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? d : 0;
    }
    return 0;
}

std::optional<QDateTime> instant(const QJsonValue &value)
{
    const QString t = asText(value).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QDateTime dt = date_utils::parseMoment(t);
    if (!dt.isValid())
        return std::nullopt;
    // Bringing every result to UTC gives istWallClock one fixed base for its shift.
    return dt.toUTC();
}

std::optional<QDateTime> istWallClock(const QJsonValue &value)
{
    const std::optional<QDateTime> at = instant(value);
    if (!at)
        return std::nullopt;
    // The offset is added but the UTC tag stays: 20:00 UTC on 1 March becomes 01:30 on 2 March.
    // The date read from the result is then the India date, whatever time zone the computer is set
    // to.
    const QDateTime shifted = at->addSecs(date_utils::kIstOffsetSeconds);
    const QTime t = shifted.time();
    // Seconds are dropped, so two times within the same minute compare as equal.
    return QDateTime(shifted.date(), QTime(t.hour(), t.minute()), Qt::UTC);
}

std::optional<QTime> trainingClock(const QJsonValue &value)
{
    // Parts after the second are ignored, so "09:30:45" reads as 09:30; "9" without a colon does
    // not read.
    const QStringList parts = asText(value).split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    bool okH = false, okM = false;
    const int h = parts.at(0).trimmed().toInt(&okH);
    const int m = parts.at(1).trimmed().toInt(&okM);
    // Outside 00:00-23:59 a clock text does not read.
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    return QTime(h, m);
}

QString trainingTimeLabel(QTime time)
{
    // The date is a placeholder, since fmt needs a full date-time and the pattern prints only the
    // time.
    return fmt(QDateTime(QDate(2000, 1, 1), time, Qt::UTC), QStringLiteral("h:mm a"));
}

QList<DayTime> trainingDayTimes(const QJsonObject &record)
{
    QList<DayTime> out;
    const QJsonValue v = record.value(QStringLiteral("day_times"));
    if (!v.isArray())
        return out;
    // An entry with an unreadable date, start or end is left out whole, so the list can be shorter
    // than the stored array. The stored order is kept and nothing is sorted here.
    for (const QJsonValue &e : v.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        const QString dt = asText(o.value(QStringLiteral("date"))).trimmed();
        // The first ten characters are enough, so a date with a time behind it, such as
        // "2024-05-06T00:00", also reads.
        QDate d = QDate::fromString(dt.left(10), Qt::ISODate);
        const std::optional<QTime> s = trainingClock(o.value(QStringLiteral("start")));
        const std::optional<QTime> en = trainingClock(o.value(QStringLiteral("end")));
        if (!d.isValid() || !s || !en)
            continue;
        out << DayTime{d, *s, *en};
    }
    return out;
}

std::optional<QString> trainingSlotOn(const QJsonObject &record, QDate date)
{
    // If a date occurs twice, the first entry wins.
    for (const DayTime &d : trainingDayTimes(record)) {
        if (d.date == date)
            return trainingTimeLabel(d.start) + QStringLiteral(" – ") + trainingTimeLabel(d.end);
    }
    return std::nullopt;
}

std::optional<QDate> trainingDay(const QJsonObject &record)
{
    const std::optional<QDateTime> s = istWallClock(record.value(QStringLiteral("start_at")));
    if (!s)
        return std::nullopt;
    return s->date();
}

std::optional<QDate> trainingLastDay(const QJsonObject &record)
{
    const std::optional<QDate> first = trainingDay(record);
    const std::optional<QDateTime> e = istWallClock(record.value(QStringLiteral("end_at")));
    // Without a readable end the programme counts as ending on its first day. With an end but no
    // start, the end date is still returned.
    if (!e)
        return first;
    // An end before the start is pulled up to the first day, so the day count cannot fall below 1.
    if (first && e->date() < *first)
        return first;
    return e->date();
}

int trainingDayCount(const QJsonObject &record)
{
    const std::optional<QDate> a = trainingDay(record);
    const std::optional<QDate> b = trainingLastDay(record);
    if (!a || !b)
        return 1;
    // Both ends count: 3 May to 5 May is 2 days apart and gives 3.
    return int(a->daysTo(*b)) + 1;
}

bool trainingRunsOn(const QJsonObject &record, QDate date)
{
    const std::optional<QDate> a = trainingDay(record);
    const std::optional<QDate> b = trainingLastDay(record);
    if (!date.isValid() || !a || !b)
        return false;
    // Tests the span from first to last day, both included; the day_times entries are not looked
    // at.
    return date >= *a && date <= *b;
}

bool trainingIsDaily(const QJsonObject &record)
{
    const std::optional<QDateTime> s = istWallClock(record.value(QStringLiteral("start_at")));
    const std::optional<QDateTime> e = istWallClock(record.value(QStringLiteral("end_at")));
    if (!s || !e || s->date() == e->date())
        return false;
    // Over several days, a start clock time earlier than the end clock time is read as a daily
    // session: 10:00 on the 1st to 17:00 on the 3rd. From 22:00 to 06:00 the next day is one run
    // through the night and gives false.
    return s->time().hour() * 60 + s->time().minute() < e->time().hour() * 60 + e->time().minute();
}

QString trainingWhen(const QJsonObject &record)
{
    const QString s = text(record, "start_at");
    const QString e = text(record, "end_at");
    if (s.trimmed().isEmpty())
        return {};
    const std::optional<QDateTime> sw = istWallClock(record.value(QStringLiteral("start_at")));
    const std::optional<QDateTime> ew = istWallClock(record.value(QStringLiteral("end_at")));
    if (!sw)
        return {};
    const QString d1 = fmt(*sw, QStringLiteral("d MMM y"));
    const QString d2 = ew ? fmt(*ew, QStringLiteral("d MMM y")) : QString();
    const QString t = fmt(*sw, QStringLiteral("h:mm a")) + QStringLiteral(" – ")
                      + (ew ? fmt(*ew, QStringLiteral("h:mm a")) : QString());
    // This also catches a missing end, so ew is known to hold a value in everything below.
    if (d2.isEmpty() || d2 == d1)
        return d1 + QStringLiteral(" · ") + t;
    // The start is shortened to what the end date does not already say: "3 – 5 May 2024", "30 Apr
    // – 2 May 2024", or the full date when the years differ.
    QString f;
    if (sw->date().year() == ew->date().year() && sw->date().month() == ew->date().month())
        f = fmt(*sw, QStringLiteral("d"));
    else if (sw->date().year() == ew->date().year())
        f = fmt(*sw, QStringLiteral("d MMM"));
    else
        f = d1;
    const QList<DayTime> days = trainingDayTimes(record);
    // Up to three day times are spelled out one by one; more would make the line too long, so a
    // short note replaces them.
    if (days.size() > 3)
        return f + QStringLiteral(" – ") + d2 + QStringLiteral(" · own time each day");
    if (!days.isEmpty()) {
        QStringList parts;
        for (const DayTime &d : days)
            parts << fmtDate(d.date, QStringLiteral("d MMM")) + QStringLiteral(", ")
                         + trainingTimeLabel(d.start) + QStringLiteral(" – ") + trainingTimeLabel(d.end);
        return parts.join(QStringLiteral(" · "));
    }
    // Reached only without day times, because those describe the sessions more exactly than the
    // guess from start and end.
    if (trainingIsDaily(record))
        return f + QStringLiteral(" – ") + d2 + QStringLiteral(" · ") + t + QStringLiteral(" daily");
    // What remains is one continuous run, so each end is shown with its own date and time.
    return fmt(*sw, QStringLiteral("d MMM, h:mm a")) + QStringLiteral(" – ")
           + fmt(*ew, QStringLiteral("d MMM y, h:mm a"));
}

bool trainingIsLink(const QString &t)
{
    const QString l = t.trimmed().toLower();
    return l.startsWith(QLatin1String("http://")) || l.startsWith(QLatin1String("https://"));
}

QString trainingTrainerNames(const QJsonObject &record)
{
    QStringList names;
    for (const QJsonValue &t : record.value(QStringLiteral("trainers")).toArray()) {
        const QString name = text(t.toObject(), "name").trimmed();
        if (!name.isEmpty())
            names << name;
    }
    // The single "trainer" field is used only when the list is missing or empty. A list whose
    // names are all blank gives an empty text instead.
    if (record.value(QStringLiteral("trainers")).toArray().isEmpty())
        return text(record, "trainer").trimmed();
    return names.join(QStringLiteral(", "));
}

QString trainingRoom(const QJsonObject &record)
{
    if (text(record, "mode").toUpper() == u"ONLINE")
        return {};
    const QString v = text(record, "venue").trimmed();
    // A web address stored as the venue is not a room; trainingLink picks it up instead.
    if (v == u"null" || trainingIsLink(v))
        return {};
    return v;
}

QString trainingLink(const QJsonObject &record)
{
    const QString l = text(record, "meeting_link").trimmed();
    // A filled meeting_link wins and is returned as stored, without a check of its form. The venue
    // is used only when it starts like a web address.
    if (!l.isEmpty() && l != u"null")
        return l;
    const QString v = text(record, "venue").trimmed();
    if (trainingIsLink(v))
        return v;
    return {};
}

QString trainingLinkTyped(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty() || trainingIsLink(t))
        return t;
    static const QRegularExpression host(
        QStringLiteral("^[a-z0-9-]+(\\.[a-z0-9-]+)+(:\\d+)?([/?#]\\S*)?$"),
        QRegularExpression::CaseInsensitiveOption);
    if (host.match(t).hasMatch())
        return QStringLiteral("https://") + t;
    return t;
}

void openTrainingLink(QWidget *screen, const QString &link)
{
    // StrictMode refuses a malformed address instead of repairing it. Empty and invalid input end
    // here without a message.
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        return;
    // Only web addresses leave the application; anything else could start a local program.
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https") {
        if (screen)
            workforce_ui::wfSnack(screen, QStringLiteral("Could not open the link"), true);
        return;
    }
    // The pointer turns null if the widget is destroyed before openUrl returns, so the failure
    // notice goes only to a screen that still exists and is visible.
    QPointer<QWidget> guard(screen);
    if (!QDesktopServices::openUrl(url) && guard && guard->isVisible())
        workforce_ui::wfSnack(guard, QStringLiteral("Could not open the link"), true);
}

Look trainingPhaseLook(const QString &value)
{
    const QString v = value.toUpper();
    if (v == u"ONGOING")
        return {QStringLiteral("Ongoing"), QColor::fromRgba(0xFFEA580C), QStringLiteral("play_circle")};
    if (v == u"COMPLETED")
        return {QStringLiteral("Completed"), QColor::fromRgba(0xFF0E9F6E), QStringLiteral("task_alt")};
    if (v == u"CANCELLED")
        return {QStringLiteral("Cancelled"), QColor::fromRgba(0xFFDC2626), QStringLiteral("cancel")};
    // Any other value, an empty one included, is shown as upcoming.
    return {QStringLiteral("Upcoming"), QColor::fromRgba(0xFF004B93), QStringLiteral("event")};
}

Look trainingAttendanceLook(const QString &value)
{
    const QString v = value.toUpper();
    if (v == u"PRESENT")
        return {QStringLiteral("Present"), QColor::fromRgba(0xFF0E9F6E), QStringLiteral("check_circle")};
    if (v == u"ABSENT")
        return {QStringLiteral("Absent"), QColor::fromRgba(0xFFDC2626), QStringLiteral("cancel")};
    // Any other value, an empty one included, counts as not yet marked.
    return {QStringLiteral("Not marked"), QColor::fromRgba(0xFF64748B),
            QStringLiteral("radio_button_unchecked")};
}

QString trainingModeIcon(const QString &value)
{
    const QString v = value.toUpper();
    if (v == u"ONLINE")
        return QStringLiteral("videocam");
    if (v == u"HYBRID")
        return QStringLiteral("devices");
    return QStringLiteral("meeting_room");
}

void sortByStart(QList<QJsonObject> &programmes, bool latestFirst)
{
    std::stable_sort(programmes.begin(), programmes.end(),
                     [latestFirst](const QJsonObject &a, const QJsonObject &b) {
                         const auto x = instant(a.value(QStringLiteral("start_at")));
                         const auto y = instant(b.value(QStringLiteral("start_at")));
                         // A readable start goes before an unreadable one in both directions. For
                         // two unreadable starts this gives false both ways, which the sort needs
                         // to treat them as equal and keep their order.
                         if (!x || !y)
                             return x.has_value() && !y.has_value();
                         return latestFirst ? *x > *y : *x < *y;
                     });
}

QString sampleMeetingLink()
{
    return QStringLiteral("https://meet.example.com/team-training");
}

QList<QJsonObject> trainingFiles(const QJsonObject &item)
{
    QList<QJsonObject> out;
    const QJsonValue files = item.value(QStringLiteral("files"));
    // An array under "files" decides alone, even when empty. Otherwise the item itself serves as a
    // single file entry, provided its "file" is filled.
    if (files.isArray()) {
        for (const QJsonValue &f : files.toArray())
            out << f.toObject();
        return out;
    }
    if (!text(item, "file").isEmpty())
        out << item;
    return out;
}

Look trainingFileLook(const QString &ext)
{
    static const QStringList sheets{"xls", "xlsx", "csv"};
    static const QStringList slides{"ppt", "pptx"};
    static const QStringList films{"mp4", "mov", "avi", "mkv", "webm"};
    static const QStringList audio{"mp3", "wav", "m4a"};
    static const QStringList zips{"zip", "rar", "7z"};
    // The extension is compared as given, so it has to be in lower case and without a dot to match
    // these lists.
    if (sheets.contains(ext))
        return {ext.toUpper(), QColor::fromRgba(0xFF16A34A), QStringLiteral("table_chart")};
    if (slides.contains(ext))
        return {ext.toUpper(), QColor::fromRgba(0xFFEA580C), QStringLiteral("slideshow")};
    if (films.contains(ext))
        return {ext.toUpper(), QColor::fromRgba(0xFFDB2777), QStringLiteral("movie")};
    if (audio.contains(ext))
        return {ext.toUpper(), QColor::fromRgba(0xFF0891B2), QStringLiteral("audiotrack")};
    if (zips.contains(ext))
        return {ext.toUpper(), QColor::fromRgba(0xFFB45309), QStringLiteral("folder_zip")};
    if (ext == u"gif")
        return {ext.toUpper(), QColor::fromRgba(0xFF0891B2), QStringLiteral("image")};
    // Extensions not listed above take colour and icon from the shared document look; the label
    // stays the extension in capitals.
    const hrms_document_ui::FileLook l = hrms_document_ui::hrmsFileLook(ext, true);
    return {ext.toUpper(), l.color, l.icon};
}

QString sizeText(qint64 n)
{
    if (n < 1024)
        return QStringLiteral("%1 B").arg(n);
    // Rounds to the nearest whole KB: 1536 bytes is 1.5, plus 0.5 gives 2, shown as "2 KB".
    if (n < 1048576)
        return QStringLiteral("%1 KB").arg(qint64(std::floor(double(n) / 1024.0 + 0.5)));
    return QStringLiteral("%1 MB").arg(QString::number(double(n) / 1048576.0, 'f', 1));
}

QString trainingFileMeta(const QJsonObject &entry)
{
    const QString ext = text(entry, "file_ext");
    QStringList parts{ext.isEmpty() ? QStringLiteral("File") : ext.toUpper()};
    // A missing or unreadable size comes back as 0 and is left out, so the line may read just
    // "PDF".
    const qint64 size = qint64(number(entry, "size"));
    if (size > 0)
        parts << sizeText(size);
    return parts.join(QStringLiteral(" · "));
}

bool trainingOpensInPlace(const QString &ext)
{
    static const QStringList viewable{"pdf", "doc", "docx", "xls", "xlsx", "csv", "ppt", "pptx",
                                      "txt", "jpg", "jpeg", "png", "webp", "gif", "odt", "ods", "odp"};
    // Case does not matter here, but a leading dot would prevent a match.
    return viewable.contains(ext.toLower());
}

} // namespace training_ui
