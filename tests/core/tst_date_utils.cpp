/*
 * Checks the date helpers against India time, UTC+05:30 all year, while the process runs under
 * other machine zones, so a helper that leaned on local time would give a different day or hour.
 * Functions ending in _data fill the rows that the test of the same name fetches, and utc(), rec()
 * and ids() build the inputs and flatten the results. The machine zone, the default locale and the
 * helpers' clock are shared by the whole process: a zone object set for the class spans the run,
 * some tests hold another for their own scope, and the locale and clock are put back by the tests
 * that change them.
 */
#include "support/norvane_test.h"
#include "support/machine_zone.h"

#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <QCalendarWidget>
#include <QScopeGuard>
#include <QWidget>
#include <ctime>

namespace {

// Names the zone explicitly, so expected moments do not move with the machine zone under test.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

using MachineZone = norvane::test::MachineZone;

// Reduces sorted records to their ids for comparing order. A record without an id gives an empty
// string and still holds its place.
QStringList ids(const QList<QJsonObject> &records)
{
    QStringList out;
    for (const QJsonObject &r : records)
        out << r.value(QStringLiteral("id")).toString();
    return out;
}

// Leaves created_at out only for an undefined value. A default QJsonValue is null, not undefined,
// so passing one stores a null created_at.
QJsonObject rec(const char *id, const QJsonValue &createdAt)
{
    QJsonObject o{{QStringLiteral("id"), QString::fromLatin1(id)}};
    if (!createdAt.isUndefined())
        o.insert(QStringLiteral("created_at"), createdAt);
    return o;
}

} // namespace

class TstDateUtils : public QObject
{
    Q_OBJECT

    // A machine zone with daylight saving, far from India: display must not follow it.
    std::unique_ptr<MachineZone> m_zone;

private slots:
    // In this zone notation a positive number lies west of Greenwich: EST5EDT is UTC-5, or UTC-4
    // from the second Sunday of March to the first Sunday of November, while JST-9 is UTC+9. Qt
    // Test runs this slot before the others and cleanupTestCase after them.
    void initTestCase() { m_zone = std::make_unique<MachineZone>("EST5EDT,M3.2.0,M11.1.0"); }
    void cleanupTestCase() { m_zone.reset(); }

    // A window made under the machine's locale, and the widgets made in it before and after,
    // read English (India) once it is applied.
    void indiaLocaleReachesAWindowMadeBefore()
    {
        const QLocale before;
        // The default locale belongs to the whole process, so the guard restores it even when a
        // check returns early.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        // Starts from the same language but another territory, so the India checks below can pass
        // only through the switch.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QWidget window;
        auto *early = new QCalendarWidget(&window);
        date_utils::useIndiaLocale(&window);
        auto *late = new QCalendarWidget(&window);
        for (QWidget *w : {static_cast<QWidget *>(&window), static_cast<QWidget *>(early), static_cast<QWidget *>(late)}) {
            QCOMPARE(w->locale().territory(), QLocale::India);
            QCOMPARE(w->locale().language(), QLocale::English);
        }
        // The default locale has to change as well as the window's own, since widgets without a
        // parent take their locale from it.
        QCOMPARE(QLocale().territory(), QLocale::India);
        // Compares with Qt's own data for the locale instead of a fixed weekday, so the check is
        // only that the calendar follows the locale.
        QCOMPARE(late->firstDayOfWeek(), QLocale(QLocale::English, QLocale::India).firstDayOfWeek());
    }

    void formatIst_data()
    {
        // The patterns are not those of QDateTime::toString: here a single y writes the whole
        // year, EEE a short weekday, EEEE the full one, and a writes AM or PM in capitals.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        const QString def = QStringLiteral("d MMM y, hh:mm a");

        QTest::newRow("utc midnight, default pattern")
            << "2024-01-01T00:00:00Z" << def << "1 Jan 2024, 05:30 AM";
        QTest::newRow("time only") << "2024-01-01T00:00:00Z"
                                   << "hh:mm a"
                                   << "05:30 AM";
        // 06:30 UTC plus 5:30 is noon, which the 12-hour clock writes as 12 PM and not 00 PM.
        QTest::newRow("noon") << "2024-01-01T06:30:00Z"
                              << "hh:mm a"
                              << "12:00 PM";
        QTest::newRow("no leading zero") << "2024-05-03T03:35:00Z"
                                         << "h:mm a"
                                         << "9:05 AM";
        // 18:30 UTC plus 5:30 is 24:00, so the day moves on to the 5th and the hour reads 12 AM.
        // The next row stops one second earlier and must stay on the 4th.
        QTest::newRow("IST midnight crosses the UTC day") << "2024-03-04T18:30:00Z"
                                                          << "dd-MM-yy, hh:mm a"
                                                          << "05-03-24, 12:00 AM";
        QTest::newRow("one second before IST midnight") << "2024-03-04T18:29:59Z"
                                                        << "dd-MM-yy HH:mm:ss"
                                                        << "04-03-24 23:59:59";
        QTest::newRow("IST year end") << "2024-12-31T18:30:00Z"
                                      << "d MMM y"
                                      << "1 Jan 2025";
        // The class's machine zone is on daylight time in July, yet the India offset stays at
        // 5:30.
        QTest::newRow("summer, no DST shift") << "2024-07-01T00:00:00Z"
                                              << "HH:mm"
                                              << "05:30";
        QTest::newRow("IST offset") << "2024-05-03T12:00:00+05:30"
                                    << "EEE, d MMM y, h:mm a"
                                    << "Fri, 3 May 2024, 12:00 PM";
        // 06:30 at UTC-1 is 07:30 UTC, and so 13:00 in India.
        QTest::newRow("negative offset") << "2024-05-03T06:30:00-01:00"
                                         << "d MMM, h:mm a"
                                         << "3 May, 1:00 PM";
        QTest::newRow("microseconds") << "2024-01-01T00:00:00.123456Z"
                                      << "HH:mm:ss.SSS"
                                      << "05:30:00.123";
        QTest::newRow("space separator") << "2024-01-01 00:00:00Z"
                                         << "hh:mm a"
                                         << "05:30 AM";
        QTest::newRow("surrounding blanks") << "  2024-01-01T00:00:00Z \n"
                                            << "hh:mm a"
                                            << "05:30 AM";
        // Quoted letters are copied, not read as fields, and a doubled quote inside them writes
        // one apostrophe.
        QTest::newRow("quoted text") << "2024-01-01T00:00:00Z"
                                     << "yyyy-MM-dd'T'HH:mm 'o''clock'"
                                     << "2024-01-01T05:30 o'clock";
        QTest::newRow("full month, weekday") << "2024-01-01T00:00:00Z"
                                             << "EEEE, d MMMM y"
                                             << "Monday, 1 January 2024";
        // From here on the text cannot be read, and the result is an empty string instead of the
        // input or an error.
        QTest::newRow("empty") << "" << def << "";
        QTest::newRow("blank") << "   " << def << "";
        QTest::newRow("garbage") << "not a date" << def << "";
        // The 30th of February is refused, not rolled over into March.
        QTest::newRow("impossible date") << "2024-02-30T10:00:00Z" << def << "";
        QTest::newRow("epoch digits are no date") << "1704067200" << def << "";
    }

    void formatIst()
    {
        QFETCH(QString, input);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        // Each row runs through both the text and the JSON overload, so the two cannot drift
        // apart.
        QCOMPARE(date_utils::formatIst(input, pattern), expected);
        QCOMPARE(date_utils::formatIst(QJsonValue(input), pattern), expected);
    }

    void formatIstOfOtherValues()
    {
        QCOMPARE(date_utils::formatIst(utc(2024, 1, 1, 0, 0)),
                 QStringLiteral("1 Jan 2024, 05:30 AM"));
        // 04:00 at UTC+4 is midnight UTC, hence 05:30 in India: a value with its own zone is
        // converted, not just relabelled.
        const QDateTime dubai(QDate(2024, 1, 1), QTime(4, 0), QTimeZone(4 * 3600));
        QCOMPARE(date_utils::formatIst(dubai, QStringLiteral("hh:mm a")),
                 QStringLiteral("05:30 AM"));
        QCOMPARE(date_utils::formatIst(QDateTime()), QString());
        QCOMPARE(date_utils::formatIst(QJsonValue(QJsonValue::Null)), QString());
        QCOMPARE(date_utils::formatIst(QJsonValue()), QString());
        // A number is not taken as a moment and gives empty text here, whereas reportDate returns
        // a number's digits.
        QCOMPARE(date_utils::formatIst(QJsonValue(1704067200)), QString());
        QCOMPARE(date_utils::formatIst(QJsonValue(QJsonObject{})), QString());
    }

    // Text without a zone is India wall-clock time on any machine.
    void formatIstOfZonelessText_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("New York") << QByteArray("EST5EDT,M3.2.0,M11.1.0");
        QTest::newRow("Tokyo") << QByteArray("JST-9");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("India") << QByteArray("IST-5:30");
    }
    void formatIstOfZonelessText()
    {
        QFETCH(QByteArray, zone);
        // Must be in place before the helpers run, and stays so until the function ends.
        MachineZone machine(zone.constData());
        const QString hm = QStringLiteral("d MMM HH:mm");
        // Read as local time in New York, 10:00 would be 15:00 UTC and show as 20:30; in Tokyo it
        // would show as 06:30.
        QCOMPARE(date_utils::formatIst(QStringLiteral("2024-01-01T10:00:00"), hm),
                 QStringLiteral("1 Jan 10:00"));
        QCOMPARE(date_utils::formatIst(QStringLiteral("2024-07-01 23:45"), hm),
                 QStringLiteral("1 Jul 23:45"));
        // The hour New York skips when its clocks go forward is an ordinary India time.
        QCOMPARE(date_utils::formatIst(QStringLiteral("2024-03-10T02:30:00"), hm),
                 QStringLiteral("10 Mar 02:30"));
        QCOMPARE(date_utils::formatIst(QStringLiteral("2024-01-01"), hm),
                 QStringLiteral("1 Jan 00:00"));
    }

    // A moment read from text: zoned text in UTC, zone-less text and a date alone in India.
    void parseMoment_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expectedUtc"); // invalid: unreadable
        // The offset the returned value must carry: 0 where the text named a zone, India's where
        // it did not. Rows with an invalid moment never reach this check, so their 0 is a filler.
        QTest::addColumn<int>("offset");
        QTest::newRow("zulu") << "2024-03-05T10:20:30Z" << utc(2024, 3, 5, 10, 20, 30) << 0;
        // 22:00 at UTC-2 is midnight UTC of the next day. The value comes back in UTC, so its
        // offset is 0 and not -7200.
        QTest::newRow("offset") << "2024-03-05T22:00:00-02:00" << utc(2024, 3, 6, 0, 0) << 0;
        QTest::newRow("zone-less is India")
            << "2024-03-05T10:20:30" << utc(2024, 3, 5, 4, 50, 30) << date_utils::kIstOffsetSeconds;
        // QDateTime keeps milliseconds, so .123456 is expected back as 123 ms.
        QTest::newRow("blank separator, microseconds")
            << " 2024-03-05 10:20:30.123456 " << utc(2024, 3, 5, 4, 50, 30).addMSecs(123)
            << date_utils::kIstOffsetSeconds;
        // Midnight of 5 March in India is 18:30 UTC on the 4th.
        QTest::newRow("date alone is India midnight")
            << "2024-03-05" << utc(2024, 3, 4, 18, 30) << date_utils::kIstOffsetSeconds;
        QTest::newRow("impossible day") << "2024-02-30T10:00:00" << QDateTime() << 0;
        QTest::newRow("garbage") << "soon" << QDateTime() << 0;
        QTest::newRow("blank") << "  " << QDateTime() << 0;
    }
    void parseMoment()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expectedUtc);
        QFETCH(int, offset);
        // One zone east of India and one west of it; the same text must give the same moment in
        // both.
        for (const QByteArray &zone : {QByteArray("JST-9"), QByteArray("EST5EDT,M3.2.0,M11.1.0")}) {
            MachineZone machine(zone.constData());
            const QDateTime read = date_utils::parseMoment(text);
            QCOMPARE(read.isValid(), expectedUtc.isValid());
            QCOMPARE(date_utils::parseMoment(QJsonValue(text)), read);
            if (!read.isValid())
                continue;
            QCOMPARE(read.toUTC(), expectedUtc);
            // Comparing two QDateTime values looks at the instant alone, so the offset needs a
            // check of its own.
            QCOMPARE(read.offsetFromUtc(), offset);
            // A value in local time would change its clock reading with the machine's zone, even
            // if the offsets happened to agree.
            QVERIFY(read.timeSpec() != Qt::LocalTime);
        }
        QVERIFY(!date_utils::parseMoment(QJsonValue(QJsonValue::Null)).isValid());
    }

    // Now in India follows the helper's clock, not the machine's zone.
    void nowIstFollowsTheClock()
    {
        MachineZone machine("JST-9");
        // 20:00 UTC on the 27th is 01:30 on the 28th in India, so both the date and the hour show
        // whether the offset was applied.
        date_utils::setClockForTesting([] { return utc(2026, 12, 27, 20, 0); });
        QCOMPARE(date_utils::nowIst().toUTC(), utc(2026, 12, 27, 20, 0));
        QCOMPARE(date_utils::nowIst().offsetFromUtc(), date_utils::kIstOffsetSeconds);
        QCOMPARE(date_utils::nowIst().date(), QDate(2026, 12, 28));
        QCOMPARE(date_utils::istTimeNow(), QTime(1, 30));
        // An empty function brings the real clock back, which the next check relies on and later
        // tests need.
        date_utils::setClockForTesting({});
        // The two sides read the clock at slightly different moments, so a few seconds of
        // difference are allowed.
        QVERIFY(qAbs(date_utils::nowIst().secsTo(QDateTime::currentDateTimeUtc())) < 5);
        // The count is in milliseconds: its last three digits are the 123 ms added on the right.
        QCOMPARE(date_utils::fromEpochMs(1709634030123), utc(2024, 3, 5, 10, 20, 30).addMSecs(123));
    }

    // Under the class's machine zone (UTC-5 in March); every moment shows its India day.
    void reportDate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date with blanks") << "  2024-03-05  "
                                          << "05-03-24";
        // Taken as local time at UTC-5, 23:30 would be 10:00 on the 6th in India and give
        // 06-03-24.
        QTest::newRow("zone-less evening keeps its India day") << "2024-03-05T23:30:00"
                                                               << "05-03-24";
        // 20:00 UTC is 01:30 on the 5th in India. In the next row 18:29 UTC is 23:59, the last
        // minute of the 4th.
        QTest::newRow("utc evening is the next India day") << "2024-03-04T20:00:00Z"
                                                           << "05-03-24";
        QTest::newRow("utc before 18:30 is the same day") << "2024-03-04T18:29:00Z"
                                                          << "04-03-24";
        // In UTC this is 19:30 on the 4th, so taking the day from the UTC value would be one day
        // short.
        QTest::newRow("india offset keeps its day") << "2024-03-05T01:00:00+05:30"
                                                    << "05-03-24";
        // Unlike formatIst, unreadable text is handed back without its outer blanks, so a report
        // still shows what the record held.
        QTest::newRow("garbage comes back trimmed") << "  not a date "
                                                    << "not a date";
        QTest::newRow("other date form unchanged") << "05/03/2024"
                                                   << "05/03/2024";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << " \t "
                               << "";
    }

    void reportDate()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(date_utils::reportDate(input), expected);
        QCOMPARE(date_utils::reportDate(QJsonValue(input)), expected);
    }

    void reportDateOfOtherValues()
    {
        QCOMPARE(date_utils::reportDate(QDate(2024, 12, 31)), QStringLiteral("31-12-24"));
        QCOMPARE(date_utils::reportDate(QDate()), QString());
        QCOMPARE(date_utils::reportDate(utc(2024, 3, 4, 20, 0)), QStringLiteral("05-03-24"));
        QCOMPARE(date_utils::reportDate(utc(2024, 3, 4, 18, 0)), QStringLiteral("04-03-24"));
        QCOMPARE(date_utils::reportDate(QDateTime()), QString());
        QCOMPARE(date_utils::reportDate(QJsonValue(QJsonValue::Null)), QString());
        // A number comes back as its digits; it is not read as a year, month and day.
        QCOMPARE(date_utils::reportDate(QJsonValue(20240305)), QStringLiteral("20240305"));
    }

    // The same India day whatever the machine's zone, also east of India where a date's local
    // midnight is still the day before in India; a zone-less time keeps its own day.
    void reportDateInOtherMachineZones_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Tokyo") << QByteArray("JST-9");
        QTest::newRow("UTC") << QByteArray("UTC0");
        QTest::newRow("India") << QByteArray("IST-5:30");
        QTest::newRow("Hawaii") << QByteArray("HST10");
    }

    void reportDateInOtherMachineZones()
    {
        QFETCH(QByteArray, zone);
        MachineZone machine(zone.constData());
        // In Tokyo local midnight of the 5th is 15:00 UTC on the 4th, or 20:30 in India, so a
        // local reading would print 04-03-24.
        QCOMPARE(date_utils::reportDate(QStringLiteral("2024-03-05")), QStringLiteral("05-03-24"));
        QCOMPARE(date_utils::reportDate(QStringLiteral("2024-03-04T20:00:00Z")),
                 QStringLiteral("05-03-24"));
        QCOMPARE(date_utils::reportDate(QStringLiteral("2024-03-05T23:00:00+05:30")),
                 QStringLiteral("05-03-24"));
        QCOMPARE(date_utils::reportDate(utc(2024, 3, 4, 18, 0)), QStringLiteral("04-03-24"));
        // The late hour catches a local reading in zones west of India: 23:30 in Hawaii is 15:00
        // on the 6th in India. The early hour in the next check catches the east: 00:30 in Tokyo
        // is 21:00 on the 4th.
        QCOMPARE(date_utils::reportDate(QStringLiteral("2024-03-05T23:30:00")),
                 QStringLiteral("05-03-24"));
        QCOMPARE(date_utils::reportDate(QStringLiteral("2024-03-05T00:30:00")),
                 QStringLiteral("05-03-24"));
    }

    // A date-only text is that India calendar day on a machine east of India, in India and
    // west of it.
    void dateOnlyIsAnIndiaDay_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("east: Singapore") << QByteArray("SGT-8");
        QTest::newRow("India") << QByteArray("IST-5:30");
        QTest::newRow("west: New York") << QByteArray("EST5EDT,M3.2.0,M11.1.0");
        // Early December is summer time here, UTC+13, so local midnight of the 2nd is 16:30 on the
        // 1st in India.
        QTest::newRow("far east: Auckland") << QByteArray("NZST-12NZDT,M9.5.0,M4.1.0/3");
    }
    void dateOnlyIsAnIndiaDay()
    {
        QFETCH(QByteArray, zone);
        MachineZone machine(zone.constData());
        const QDateTime read = date_utils::reportDateValue(QStringLiteral("2026-12-02"));
        QCOMPARE(date_utils::istDate(read), QDate(2026, 12, 2));
        QCOMPARE(date_utils::reportDate(QStringLiteral("2026-12-02")), QStringLiteral("02-12-26"));
        QCOMPARE(date_utils::formatIst(QStringLiteral("2026-12-02"), QStringLiteral("d MMM y")),
                 QStringLiteral("2 Dec 2026"));
        // The second moment is 23 hours after the first but on the same India date, so the offset
        // is 0 days.
        QCOMPARE(
            date_utils::istDayOffset(read, QDateTime(QDate(2026, 12, 2), QTime(23, 0),
                                                     QTimeZone(date_utils::kIstOffsetSeconds))),
            0);
    }

    void reportDateValue()
    {
        // Text without a zone gives a value at India's offset, so date() and time() can be read
        // from it directly.
        const QDateTime local = date_utils::reportDateValue(QStringLiteral(" 2024-03-05 "));
        QCOMPARE(local.date(), QDate(2024, 3, 5));
        QCOMPARE(local.time(), QTime(0, 0));
        QCOMPARE(local.offsetFromUtc(), date_utils::kIstOffsetSeconds);

        const QDateTime zoned =
            date_utils::reportDateValue(QJsonValue(QStringLiteral("2024-03-05T01:00:00+05:30")));
        QCOMPARE(zoned, utc(2024, 3, 4, 19, 30));
        // Zoned text gives a value in UTC, so date() is the UTC day, the 4th, although the India
        // day is the 5th. Take the day through istDate or reportDate, not from this value.
        QCOMPARE(zoned.date(), QDate(2024, 3, 4));

        // Unreadable input gives an invalid value here, where reportDate would return the trimmed
        // text, so callers have to test isValid().
        QVERIFY(!date_utils::reportDateValue(QString()).isValid());
        QVERIFY(!date_utils::reportDateValue(QStringLiteral("  ")).isValid());
        QVERIFY(!date_utils::reportDateValue(QStringLiteral("soon")).isValid());
        QVERIFY(!date_utils::reportDateValue(QJsonValue(QJsonValue::Null)).isValid());
    }

    void istIsoAt_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << QDate(2024, 3, 5) << 9 << 5 << "2024-03-05T09:05:00+05:30";
        QTest::newRow("last minute")
            << QDate(2024, 12, 31) << 23 << 59 << "2024-12-31T23:59:00+05:30";
        // The year is filled up to four digits, as ISO text requires.
        QTest::newRow("short year") << QDate(999, 1, 2) << 0 << 0 << "0999-01-02T00:00:00+05:30";
        // An invalid date gives empty text even though the hour and minute are fine.
        QTest::newRow("invalid date") << QDate() << 9 << 5 << "";
    }

    void istIsoAt()
    {
        QFETCH(QDate, date);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(QString, expected);
        QCOMPARE(date_utils::istIsoAt(date, hour, minute), expected);
    }

    void istIsoAtNamesTheIndiaMoment()
    {
        // A round trip: the written text must read back as the same moment, 09:05 in India being
        // 03:35 UTC.
        const QString sent = date_utils::istIsoAt(QDate(2024, 3, 5), 9, 5);
        QCOMPARE(date_utils::formatIst(sent), QStringLiteral("5 Mar 2024, 09:05 AM"));
        QCOMPARE(date_utils::reportDateValue(sent), utc(2024, 3, 5, 3, 35));
    }

    void timestampOf()
    {
        // The order of the keys is their rank: the first one that holds a readable date wins, even
        // when a later key holds one too.
        const QStringList keys{QStringLiteral("approved_at"), QStringLiteral("requested_at")};
        const QString requested = QStringLiteral("2024-05-02T10:00:00Z");
        const QJsonObject noApproval{{QStringLiteral("approved_at"), QJsonValue::Null},
                                     {QStringLiteral("requested_at"), requested}};
        QCOMPARE(date_utils::timestampOf(noApproval, keys), utc(2024, 5, 2, 10, 0));
        // Text that is present but no date is passed over just like null; it does not end the
        // search.
        const QJsonObject pending{{QStringLiteral("approved_at"), QStringLiteral("pending")},
                                  {QStringLiteral("requested_at"), requested}};
        QCOMPARE(date_utils::timestampOf(pending, keys), utc(2024, 5, 2, 10, 0));
        const QJsonObject approved{
            {QStringLiteral("approved_at"), QStringLiteral("2024-05-03T00:00:00Z")},
            {QStringLiteral("requested_at"), requested}};
        QCOMPARE(date_utils::timestampOf(approved, keys), utc(2024, 5, 3, 0, 0));

        // Neither a number nor an object counts as a date, so both keys are tried and the result
        // is invalid.
        const QJsonObject undated{{QStringLiteral("approved_at"), 1714694400},
                                  {QStringLiteral("requested_at"), QJsonObject{}}};
        QVERIFY(!date_utils::timestampOf(undated, keys).isValid());
        QVERIFY(!date_utils::timestampOf(QJsonObject{}, keys).isValid());
        // The string itself is a readable date, but only an object has keys to look under.
        QVERIFY(!date_utils::timestampOf(QJsonValue(requested), keys).isValid());
        QCOMPARE(date_utils::timestampOf(QJsonValue(noApproval), keys), utc(2024, 5, 2, 10, 0));
    }

    void sortPutsUndatedLastInTheirOrder()
    {
        // No keys are passed to the sorts below, so they go by created_at. One undated record
        // holds null there, the other text that is no date.
        const QList<QJsonObject> input{rec("may1", QStringLiteral("2024-05-01T10:00:00Z")),
                                       rec("none1", QJsonValue()),
                                       rec("may3", QStringLiteral("2024-05-03T10:00:00Z")),
                                       rec("none2", QStringLiteral("n/a"))};
        QList<QJsonObject> newest = input;
        date_utils::sortNewestFirst(newest);
        QCOMPARE(ids(newest), (QStringList{"may3", "may1", "none1", "none2"}));
        QList<QJsonObject> oldest = input;
        date_utils::sortOldestFirst(oldest);
        // Not the reverse of the list above: the dated records swap, while the undated ones stay
        // last and in their input order.
        QCOMPARE(ids(oldest), (QStringList{"may1", "may3", "none1", "none2"}));
    }

    void sortIsStableForEqualMoments()
    {
        // The same instant written in two zones, and a date-only text (local midnight).
        QList<QJsonObject> records{rec("a", QStringLiteral("2024-05-01T10:00:00Z")),
                                   rec("b", QStringLiteral("2024-05-01T15:30:00+05:30")),
                                   rec("c", QStringLiteral("2024-04-30")),
                                   rec("d", QStringLiteral("2024-05-01T10:00:00.000Z"))};
        date_utils::sortNewestFirst(records);
        // a, b and d are all 10:00 UTC, since 15:30 at +05:30 is the same instant, so they keep
        // their input order and only c moves.
        QCOMPARE(ids(records), (QStringList{"a", "b", "d", "c"}));
        // Sorts the list left by the first sort, so c moves to the front and the three equal
        // records must again stay as they are.
        date_utils::sortOldestFirst(records);
        QCOMPARE(ids(records), (QStringList{"c", "a", "b", "d"}));
    }

    void sortByFallbackKeys()
    {
        const QStringList keys{QStringLiteral("approved_at"), QStringLiteral("requested_at")};
        QList<QJsonObject> records{
            QJsonObject{{"id", "approved"},
                        {"approved_at", "2024-05-02T00:00:00Z"},
                        {"requested_at", "2024-04-01T00:00:00Z"}},
            QJsonObject{{"id", "requested"}, {"requested_at", "2024-05-03T00:00:00Z"}},
            QJsonObject{{"id", "neither"}}};
        date_utils::sortNewestFirst(records, keys);
        // The record without approved_at falls back to its request on 3 May and so leads the one
        // approved on 2 May. Without the fallback it would count as undated and come after it.
        QCOMPARE(ids(records), (QStringList{"requested", "approved", "neither"}));
    }

    void sortJsonArray()
    {
        QJsonArray list{rec("old", QStringLiteral("2024-01-01T00:00:00Z")),
                        QStringLiteral("not a record"),
                        rec("new", QStringLiteral("2024-06-01T00:00:00Z"))};
        // Sorts the array in place. The entry that is no object is neither dropped nor changed; it
        // goes last, as undated records do.
        date_utils::sortNewestFirst(list);
        QCOMPARE(list.size(), 3);
        QCOMPARE(list.at(0).toObject().value("id").toString(), QStringLiteral("new"));
        QCOMPARE(list.at(1).toObject().value("id").toString(), QStringLiteral("old"));
        QCOMPARE(list.at(2).toString(), QStringLiteral("not a record"));

        QJsonArray empty;
        date_utils::sortOldestFirst(empty);
        QVERIFY(empty.isEmpty());
    }

    void calendarDaysInIndia_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QDateTime>("now");
        // Days from now to the moment, counted between India dates: negative for the past, 0 for
        // the same date.
        QTest::addColumn<int>("offset");
        // Two minutes apart, but on either side of midnight in India.
        QTest::newRow("yesterday across IST midnight")
            << utc(2024, 3, 4, 18, 29) << utc(2024, 3, 4, 18, 31) << -1;
        // Almost a whole day apart, yet the same India date.
        QTest::newRow("same IST day, 23 h apart")
            << utc(2024, 3, 4, 18, 31) << utc(2024, 3, 5, 18, 0) << 0;
        // Half an hour apart: now is 23:30 on the 5th in India and the moment is midnight of the
        // 6th.
        QTest::newRow("tomorrow") << utc(2024, 3, 5, 18, 30) << utc(2024, 3, 5, 18, 0) << 1;
        // 28 February 2024 to 28 February 2025 is 366 days because of 29 February 2024, and one
        // more reaches 1 March.
        QTest::newRow("across a year and a leap day")
            << utc(2024, 2, 28, 12, 0) << utc(2025, 3, 1, 12, 0) << -367;
    }

    void calendarDaysInIndia()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QDateTime, now);
        QFETCH(int, offset);
        const auto days = date_utils::istDayOffset(moment, now);
        // The offset is optional, so it is checked before it is read.
        QVERIFY(days.has_value());
        QCOMPARE(*days, offset);
    }

    void istDates()
    {
        QCOMPARE(date_utils::istDate(utc(2024, 3, 4, 18, 29)), QDate(2024, 3, 4));
        QCOMPARE(date_utils::istDate(utc(2024, 3, 4, 18, 30)), QDate(2024, 3, 5));
        const QDateTime ist = date_utils::toIst(utc(2024, 7, 1, 0, 0));
        QCOMPARE(ist.time(), QTime(5, 30));
        QCOMPARE(ist.offsetFromUtc(), date_utils::kIstOffsetSeconds);
        // toIst changes the clock reading and the offset but not the instant, so the two values
        // still compare equal.
        QCOMPARE(ist, utc(2024, 7, 1, 0, 0));
        QVERIFY(!date_utils::istDate(QDateTime()).isValid());
        // An invalid moment gives no value instead of 0, which would read as today.
        QVERIFY(!date_utils::istDayOffset(QDateTime()).has_value());
        QVERIFY(date_utils::todayIst().isValid());

        // The API form puts the year first and in full, unlike the dd-MM-yy of reportDate; an
        // invalid date gives empty text in both.
        QCOMPARE(date_utils::apiDate(QDate(2024, 3, 5)), QStringLiteral("2024-03-05"));
        QCOMPARE(date_utils::apiDate(QDate()), QString());
    }
};

NORVANE_TEST(TstDateUtils)
#include "tst_date_utils.moc"
