/*
 * Exercises the training schedule value and the helpers that turn training records, trainers,
 * files and links into text or yes/no answers. Schedule tests either read a stored record built by
 * rec() through TrainingWhen::of and the training_ui functions, or build a TrainingWhen directly,
 * edit it with the pick methods and check its fields, summary, blocker or JSON. Table-driven tests
 * draw their rows from the slot of the same name ending in _data. The process time zone is shared
 * state: tests change it through setZone, and cleanup puts UTC back.
 */
#include "support/norvane_test.h"

#include "core/utils/date_utils.h"
#include "features/training/models/training_trainers.h"
#include "features/training/models/training_ui.h"
#include "features/training/models/training_when.h"
#include "features/training/screens/learning_material_screen.h"
#include "features/training/screens/training_upload_screen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace tu = training_ui;

namespace {

// An empty list leaves day_times out of the record altogether, instead of writing an empty array.
QJsonObject rec(const QString &start, const QString &end, const QJsonArray &days = {})
{
    QJsonObject o{{"start_at", start}, {"end_at", end}};
    if (!days.isEmpty())
        o.insert("day_times", days);
    return o;
}

QJsonObject dayTime(const QString &date, const QString &start, const QString &end)
{
    return QJsonObject{{"date", date}, {"start", start}, {"end", end}};
}

// The variable has to be set before tzset, which makes the C library reread it; without that call
// the old zone could stay in force.
void setZone(const char *tz)
{
    qputenv("TZ", tz);
    tzset();
}

} // namespace

class TstTrainingSchedule : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row as well as each plain test, so a zone set by one row
    // does not reach the next.
    void cleanup() { setZone("UTC"); }

    void storedInstantReadsAsIndiaWallClockInAnyZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("utc") << QByteArray("UTC");
        QTest::newRow("new york") << QByteArray("America/New_York");
        QTest::newRow("tokyo") << QByteArray("Asia/Tokyo");
        // At 04:30Z it is still 18:30 on 3 June in Honolulu, so this row also catches a day taken
        // from the machine's zone.
        QTest::newRow("honolulu") << QByteArray("Pacific/Honolulu");
    }
    void storedInstantReadsAsIndiaWallClockInAnyZone()
    {
        QFETCH(QByteArray, zone);
        setZone(zone.constData());
        // India is 5 h 30 min ahead of UTC, so 04:30Z reads as 10:00 and 07:30Z as 13:00.
        const QJsonObject r = rec("2025-06-04T04:30:00Z", "2025-06-04T07:30:00Z");
        QCOMPARE(tu::trainingDay(r), std::optional<QDate>(QDate(2025, 6, 4)));
        const TrainingWhen w = TrainingWhen::of(r);
        QCOMPARE(w.startDay, QDate(2025, 6, 4));
        QCOMPARE(w.startTime, QTime(10, 0));
        QCOMPARE(w.endTime, QTime(13, 0));
        // The times are written with an explicit +05:30 offset, so what is saved does not depend
        // on the zone of the machine that wrote it.
        QCOMPARE(w.toJson().value("start_at").toString(), QStringLiteral("2025-06-04T10:00:00+05:30"));
        QCOMPARE(w.toJson().value("end_at").toString(), QStringLiteral("2025-06-04T13:00:00+05:30"));
        QCOMPARE(tu::trainingWhen(r), QStringLiteral("4 Jun 2025 · 10:00 AM – 1:00 PM"));
    }

    // A stored time without a zone is India's wall clock, not the machine's.
    void zonelessInstantIsIndiaWallClock()
    {
        // Taken as New York time, 10:00 in June would be 14:00Z. As India time it is 04:30Z, the
        // instant expected below.
        setZone("America/New_York");
        const QJsonObject r = rec("2025-06-04T10:00:00", "2025-06-04T13:00:00");
        const TrainingWhen w = TrainingWhen::of(r);
        QCOMPARE(w.startDay, QDate(2025, 6, 4));
        QCOMPARE(w.startTime, QTime(10, 0));
        QCOMPARE(w.endTime, QTime(13, 0));
        QCOMPARE(tu::instant(QJsonValue("2025-06-04T10:00:00")),
                 std::optional<QDateTime>(QDateTime(QDate(2025, 6, 4), QTime(4, 30), QTimeZone::utc())));
    }

    void perDaySlotsSeededFromCommonTimes_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QTime>("slotFrom");
        QTest::addColumn<QTime>("slotTo");
        QTest::newRow("ordinary") << QTime(10, 0) << QTime(13, 0) << QTime(10, 0) << QTime(13, 0);
        // An end before the start cannot close a slot on the same day, so the slot lasts one hour
        // instead: 18:00 to 19:00.
        QTest::newRow("end before start") << QTime(18, 0) << QTime(17, 0) << QTime(18, 0) << QTime(19, 0);
        // One hour from 23:30 would pass midnight, so the slot stops at the last minute of its
        // day.
        QTest::newRow("capped at 23:59") << QTime(23, 30) << QTime(23, 0) << QTime(23, 30) << QTime(23, 59);
    }
    void perDaySlotsSeededFromCommonTimes()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(QTime, slotFrom);
        QFETCH(QTime, slotTo);
        // Both ends count, so 4 to 6 June gives three days and three slots.
        TrainingWhen w(QDate(2025, 6, 4), from, QDate(2025, 6, 6), to);
        w.setByDay(true);
        QCOMPARE(w.daySlots.size(), 3);
        for (const auto &s : w.daySlots) {
            QCOMPARE(s.first, slotFrom);
            QCOMPARE(s.second, slotTo);
        }
        QCOMPARE(w.summary(), QStringLiteral("Meets on 3 days, at the time set for each."));
        const QJsonArray days = w.toJson().value("day_times").toArray();
        QCOMPARE(days.size(), 3);
        // Slots hold only times; their dates follow from the start day and the position in the
        // list, so index 2 is 6 June.
        QCOMPARE(days.at(2).toObject().value("date").toString(), QStringLiteral("2025-06-06"));
    }

    void movingDaysKeepsTheCountAndFitsSlots()
    {
        TrainingWhen w(QDate(2025, 6, 4), QTime(10, 0), QDate(2025, 6, 6), QTime(13, 0));
        w.setByDay(true);
        // The slot was seeded as 10:00 to 13:00, so moving its start to 14:00 makes it unlike the
        // other two. That lets the checks below tell which slot survived or was copied.
        w.pickSlot(2, TrainingWhen::Edge::Start, QTime(14, 0));
        // Moving the start day carries the end day along: 4 to 6 June becomes 1 to 3 July, and the
        // slots keep their positions.
        w.pickDay(TrainingWhen::Edge::Start, QDate(2025, 7, 1));
        QCOMPARE(w.dayCount(), 3);
        QCOMPARE(w.endDay, QDate(2025, 7, 3));
        QCOMPARE(w.daySlots.size(), 3);
        QCOMPARE(w.daySlots.at(2).first, QTime(14, 0));
        // Moving the end day changes the count instead. The added fourth day copies the last slot,
        // the one starting at 14:00, and not the common time.
        w.pickDay(TrainingWhen::Edge::End, QDate(2025, 7, 4));
        QCOMPARE(w.daySlots.size(), 4);
        QCOMPARE(w.daySlots.at(3), w.daySlots.at(2));
        // Shrinking to a single day switches the per-day mode off. The common 10:00 start was not
        // touched by the slot edit, so it applies again.
        w.pickDay(TrainingWhen::Edge::End, QDate(2025, 7, 1));
        QVERIFY(!w.byDay);
        QCOMPARE(w.startTime, QTime(10, 0));
        QCOMPARE(w.toJson().value("day_times").toArray().size(), 0);
    }

    void slotPicksKeepLength()
    {
        TrainingWhen w(QDate(2025, 6, 4), QTime(9, 0), QDate(2025, 6, 5), QTime(10, 30));
        w.setByDay(true);
        // Slot 0 runs from 9:00 to 10:30, and a new start keeps those 90 minutes, which moves the
        // end to 12:30.
        w.pickSlot(0, TrainingWhen::Edge::Start, QTime(11, 0));
        QCOMPARE(w.daySlots.at(0), TrainingWhen::Slot(QTime(11, 0), QTime(12, 30)));
        // A slot that ends before it starts has no length to keep, so picking a start gives it one
        // hour: 11:00 to 12:00.
        w.daySlots[1] = {QTime(10, 0), QTime(9, 0)};
        w.pickSlot(1, TrainingWhen::Edge::Start, QTime(11, 0));
        QCOMPARE(w.daySlots.at(1), TrainingWhen::Slot(QTime(11, 0), QTime(12, 0)));
        // Keeping the hour from 23:15 would end at 00:15, so the end is cut to 23:59; a slot does
        // not run into the next day.
        w.pickSlot(1, TrainingWhen::Edge::Start, QTime(23, 15));
        QCOMPARE(w.daySlots.at(1).second, QTime(23, 59));
        // Equal times are blocked too, not just reversed ones. The message names the day from the
        // slot's index: 1 is one day after 4 June.
        w.daySlots[1] = {QTime(14, 0), QTime(14, 0)};
        QCOMPARE(w.blocker(), std::optional<QString>(QStringLiteral("On Thu, 5 Jun the session must end after it starts.")));
    }

    void commonStartTimeKeepsLength()
    {
        TrainingWhen w(QDate(2025, 6, 4), QTime(10, 0), QDate(2025, 6, 4), QTime(13, 0));
        // The common times may cross midnight, unlike a slot. The program lasts 3 h, so a 23:00
        // start moves the end to 02:00 and the end day to 5 June.
        w.pickTime(TrainingWhen::Edge::Start, QTime(23, 0));
        QCOMPARE(w.endDay, QDate(2025, 6, 5));
        QCOMPARE(w.endTime, QTime(2, 0));
        QCOMPARE(w.summary(), QStringLiteral("Lasts 3 h"));
        // An end day picked before the start is kept as it is, with the start left alone, and
        // blocker() reports the problem.
        w.pickDay(TrainingWhen::Edge::End, QDate(2025, 6, 3));
        QCOMPARE(w.blocker(), std::optional<QString>(QStringLiteral("The program must end after it starts.")));
    }

    void summaries_data()
    {
        QTest::addColumn<QTime>("from");
        // Number of days from 4 June to the end day, so 0 means the same day and 1 the next.
        QTest::addColumn<int>("days");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<QString>("summary");
        QTest::newRow("two hours") << QTime(10, 0) << 0 << QTime(12, 0) << "Lasts 2 h";
        QTest::newRow("ninety minutes") << QTime(10, 0) << 0 << QTime(11, 30) << "Lasts 1 h 30 min";
        QTest::newRow("45 minutes") << QTime(10, 0) << 0 << QTime(10, 45) << "Lasts 45 min";
        // Crossing midnight alone does not make it a multi-day program: 22:00 to 02:00 is still
        // given as a length, 4 h.
        QTest::newRow("overnight") << QTime(22, 0) << 1 << QTime(2, 0) << "Lasts 4 h";
        QTest::newRow("daily") << QTime(10, 0) << 2 << QTime(13, 0) << "Meets every day for 3 days, 10:00 AM – 1:00 PM each day.";
        // Same days as the daily row, but the end clock time is before the start's, so no daily
        // session fits. The text describes one unbroken stretch, here 47 hours given as 2 days.
        QTest::newRow("continuous") << QTime(10, 0) << 2 << QTime(9, 0) << "Runs over 2 days.";
    }
    void summaries()
    {
        QFETCH(QTime, from);
        QFETCH(int, days);
        QFETCH(QTime, to);
        QFETCH(QString, summary);
        const TrainingWhen w(QDate(2025, 6, 4), from, QDate(2025, 6, 4).addDays(days), to);
        QCOMPARE(w.summary(), summary);
    }

    void oneDayToJsonWritesNoDayTimesEvenWhenFlagged()
    {
        TrainingWhen w(QDate(2025, 6, 4), QTime(10, 0), QDate(2025, 6, 4), QTime(13, 0));
        // The fields are set directly, bypassing setByDay, to get a one-day schedule that still
        // carries the flag and a slot.
        w.byDay = true;
        w.daySlots = {{QTime(9, 0), QTime(10, 0)}};
        QCOMPARE(w.toJson().value("day_times").toArray().size(), 0);
        QCOMPARE(w.toJson().value("start_at").toString(), QStringLiteral("2025-06-04T10:00:00+05:30"));
        const TrainingWhen same(QDate(2025, 6, 4), QTime(10, 0), QDate(2025, 6, 4), QTime(13, 0));
        // Equality follows what would be saved: the leftover flag and slot do not make this differ
        // from a plain one-day schedule.
        QVERIFY(w.sameAs(same));
    }

    void unreadableStoredTimesBlockAndAreNotNow()
    {
        // Unparsable text and an empty string are both marked unread, and the blocker then stops
        // the schedule from being accepted with made-up times.
        const TrainingWhen w = TrainingWhen::of(rec("yesterday", ""));
        QVERIFY(w.startUnread);
        QVERIFY(w.endUnread);
        QVERIFY(w.blocker().has_value());
        QVERIFY(w.blocker()->contains(QStringLiteral("could not be read")));
        // Either kind of pick clears the mark on its own edge: a day pick is enough for the start,
        // and a time pick is enough for the end.
        TrainingWhen fixed = w;
        fixed.pickDay(TrainingWhen::Edge::Start, QDate(2025, 6, 4));
        fixed.pickTime(TrainingWhen::Edge::End, QTime(12, 0));
        QVERIFY(!fixed.startUnread);
        QVERIFY(!fixed.endUnread);
    }

    void scheduleTexts_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("text");
        QTest::newRow("daily") << rec("2025-06-04T10:00:00+05:30", "2025-06-06T13:00:00+05:30")
                               << "4 – 6 Jun 2025 · 10:00 AM – 1:00 PM daily";
        // The end clock time is earlier than the start's, so each date is shown with its own time
        // and "daily" is not used.
        QTest::newRow("overnight") << rec("2025-06-04T18:00:00+05:30", "2025-06-05T02:00:00+05:30")
                                   << "4 Jun, 6:00 PM – 5 Jun 2025, 2:00 AM";
        // The listed day wins over the stored end: the record runs to 5 June, but only 4 June has
        // an entry, so only that day is shown.
        QTest::newRow("one entry listed") << rec("2025-06-04T10:00:00+05:30", "2025-06-05T13:00:00+05:30",
                                                 {dayTime("2025-06-04", "10:00", "13:00")})
                                          << "4 Jun, 10:00 AM – 1:00 PM";
        // A single different day, here 9:00 to 12:00 on 6 June, is enough to drop the common time
        // from the text. It also shows that an unpadded hour is accepted.
        QTest::newRow("four entries") << rec("2025-06-04T10:00:00+05:30", "2025-06-07T13:00:00+05:30",
                                             {dayTime("2025-06-04", "10:00", "13:00"), dayTime("2025-06-05", "10:00", "13:00"),
                                              dayTime("2025-06-06", "9:00", "12:00"), dayTime("2025-06-07", "10:00", "13:00")})
                                      << "4 – 7 Jun 2025 · own time each day";
        // The year appears on both dates only because they differ; the rows within one year print
        // it once, after the end date.
        QTest::newRow("across years") << rec("2025-12-31T10:00:00+05:30", "2026-01-02T13:00:00+05:30")
                                      << "31 Dec 2025 – 2 Jan 2026 · 10:00 AM – 1:00 PM daily";
        // Without a start there is no text at all, even though the end is readable.
        QTest::newRow("no start") << rec("", "2026-01-02T13:00:00+05:30") << "";
    }
    void scheduleTexts()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, text);
        QCOMPARE(tu::trainingWhen(record), text);
    }

    void daysOfARecord()
    {
        // The end lies three days before the start. The last day then falls back to the start day,
        // so the count is 1 and not zero or negative.
        const QJsonObject back = rec("2025-06-04T10:00:00+05:30", "2025-06-01T10:00:00+05:30");
        QCOMPARE(tu::trainingLastDay(back), std::optional<QDate>(QDate(2025, 6, 4)));
        QCOMPARE(tu::trainingDayCount(back), 1);
        const QJsonObject one = rec("2025-06-04T10:00:00+05:30", "2025-06-05T13:00:00+05:30",
                                    {dayTime("2025-06-04", "10:00", "13:00")});
        // One listed day is not enough for the per-day mode, although start and end fall on
        // different days.
        QVERIFY(!TrainingWhen::of(one).byDay);
        // The days run across a month end, and 1 April has its own hours, so the slot text below
        // must come from that day's entry and not from the common 10:00 to 1:00 PM.
        const QJsonObject four = rec("2025-03-30T10:00:00+05:30", "2025-04-02T13:00:00+05:30",
                                     {dayTime("2025-03-30", "10:00", "13:00"), dayTime("2025-03-31", "10:00", "13:00"),
                                      dayTime("2025-04-01", "14:00", "17:00"), dayTime("2025-04-02", "10:00", "13:00")});
        QVERIFY(tu::trainingRunsOn(four, QDate(2025, 4, 1)));
        QVERIFY(!tu::trainingRunsOn(four, QDate(2025, 4, 3)));
        QCOMPARE(tu::trainingSlotOn(four, QDate(2025, 4, 1)), std::optional<QString>(QStringLiteral("2:00 PM – 5:00 PM")));
        const TrainingWhen w = TrainingWhen::of(four);
        QVERIFY(w.perDay());
        QCOMPARE(w.daySlots.size(), 4);
    }

    void clockTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");
        QTest::newRow("padded") << "09:30" << QTime(9, 30);
        QTest::newRow("short") << "9:30" << QTime(9, 30);
        QTest::newRow("seconds") << "09:30:00" << QTime(9, 30);
        // QTime(0, 0) is a valid time and differs from the null QTime(), so midnight is not
        // confused with a refused text.
        QTest::newRow("midnight") << "00:00" << QTime(0, 0);
        QTest::newRow("last minute") << "23:59" << QTime(23, 59);
        // From here on a null QTime means the text must be refused; the test turns an empty result
        // into one with value_or.
        QTest::newRow("hour 24") << "24:00" << QTime();
        QTest::newRow("minute 60") << "10:60" << QTime();
        QTest::newRow("negative") << "-1:30" << QTime();
        QTest::newRow("no colon") << "0930" << QTime();
    }
    void clockTexts()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        const std::optional<QTime> read = tu::trainingClock(text);
        QCOMPARE(read.value_or(QTime()), time);
    }

    void placesAndLinks()
    {
        // The venue holds a link and meeting_link is empty. The venue then counts as the link,
        // trimmed, and no room is reported even though the mode is in person.
        const QJsonObject old{{"mode", "IN_PERSON"}, {"venue", " https://meet.example.com/x "}, {"meeting_link", ""}};
        QCOMPARE(tu::trainingRoom(old), QString());
        QCOMPARE(tu::trainingLink(old), QStringLiteral("https://meet.example.com/x"));
        // An online program has no room, even when a venue is stored; the mode is recognised in
        // lower case too.
        QCOMPARE(tu::trainingRoom(QJsonObject{{"mode", "online"}, {"venue", "Room 4"}}), QString());
        // The literal text "null" counts as no venue.
        QCOMPARE(tu::trainingRoom(QJsonObject{{"venue", "null"}}), QString());
        // The scheme is added only to text that already looks like a host. A lone word and a
        // mistyped scheme come back unchanged, since a prefix would only make them look like
        // working links.
        QCOMPARE(tu::trainingLinkTyped("meet.example.com/abc-def"), QStringLiteral("https://meet.example.com/abc-def"));
        QCOMPARE(tu::trainingLinkTyped("Zoom"), QStringLiteral("Zoom"));
        QCOMPARE(tu::trainingLinkTyped("https//meet.example.com"), QStringLiteral("https//meet.example.com"));
        // Outer spaces go, and the existing scheme is recognised whatever its case, so none is
        // added and the letters keep their case.
        QCOMPARE(tu::trainingLinkTyped("  HTTPS://Meet.Example.com/A  "), QStringLiteral("HTTPS://Meet.Example.com/A"));
        QVERIFY(!tu::sampleMeetingLink().contains(QStringLiteral("zoom")));
        QVERIFY(!tu::sampleMeetingLink().contains(QStringLiteral("google")));
        QVERIFY(!tu::sampleMeetingLink().contains(QStringLiteral("teams")));
        QVERIFY(tu::sampleMeetingLink().contains(QStringLiteral("example.com")));
    }

    void looks()
    {
        QCOMPARE(tu::trainingPhaseLook("ongoing").label, QStringLiteral("Ongoing"));
        // DRAFT has no label of its own here and shows as Upcoming; likewise an empty attendance
        // below reads Not marked.
        QCOMPARE(tu::trainingPhaseLook("DRAFT").label, QStringLiteral("Upcoming"));
        QCOMPARE(tu::trainingAttendanceLook("absent").label, QStringLiteral("Absent"));
        QCOMPARE(tu::trainingAttendanceLook("").label, QStringLiteral("Not marked"));
    }

    // Sorting the stored strings would give 4, 2, 1, 3, because "05:00:00Z" comes before
    // "09:00:00+05:30" as text although it is the later instant.
    void sortsByInstantNotText()
    {
        QList<QJsonObject> list{QJsonObject{{"id", 1}, {"start_at", "2025-06-04T09:00:00+05:30"}},
                                QJsonObject{{"id", 2}, {"start_at", "2025-06-04T05:00:00Z"}},
                                QJsonObject{{"id", 3}, {"start_at", "garbage"}},
                                QJsonObject{{"id", 4}, {"start_at", "2025-06-04T03:00:00Z"}}};
        // 09:00 India is 03:30 UTC: 4 (03:00Z), 1 (03:30Z), 2 (05:00Z), then the unreadable one.
        tu::sortByStart(list);
        QList<int> ids;
        for (const auto &p : list)
            ids << p.value("id").toInt();
        QCOMPARE(ids, (QList<int>{4, 1, 2, 3}));
    }

    void trainerChecks_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("ok");
        QTest::newRow("six digits") << "987654" << true;
        // Spaces, brackets, dashes and a plus are allowed but do not count as digits, which is why
        // punctuation alone fails below.
        QTest::newRow("with signs") << "+91 (98) 765-43210" << true;
        QTest::newRow("five digits") << "98765" << false;
        QTest::newRow("punctuation only") << "(-- )+" << false;
        // This has six digits, enough on their own, so it is the letter that gets it refused. The
        // colon row works the same way with eight.
        QTest::newRow("letter") << "98765a4" << false;
        QTest::newRow("colon") << "98:765432" << false;
    }
    void trainerChecks()
    {
        QFETCH(QString, phone);
        QFETCH(bool, ok);
        QCOMPARE(training_trainers::trainingLooksLikePhone(phone), ok);
    }

    void trainerSearchRanksAndOffersOutsider()
    {
        const QList<QJsonObject> people{
            QJsonObject{{"id", 1}, {"full_name", "Zed Ravi"}, {"employee_code", "E1"}},
            QJsonObject{{"id", 2}, {"full_name", "Ravi Kumar"}, {"employee_code", "E2"}},
            QJsonObject{{"id", 3}, {"full_name", "Asha"}, {"employee_code", "RAV-9"}},
            QJsonObject{{"id", 4}, {"full_name", "Ravina Shah"}}};
        // One letter is too short to search with, although it occurs in several of the names.
        QCOMPARE(training_trainers::matches(people, {}, "r").size(), 0);
        // Id 4 is passed as excluded, so Ravina is left out despite matching. The rest rank by
        // where the match falls: start of the full name (2), start of a later word (1), then
        // employee code (3).
        const QList<QJsonObject> m = training_trainers::matches(people, {4}, "rav");
        QList<int> ids;
        for (const auto &p : m)
            ids << p.value("id").toInt();
        QCOMPARE(ids, (QList<int>{2, 1, 3}));
        // The typed name equals a colleague's apart from case, so it is not offered as an outsider
        // as well.
        const auto opts = training_trainers::options(people, {}, "ravi kumar");
        QVERIFY(std::none_of(opts.begin(), opts.end(), [](const auto &o) { return !o.colleague; }));
        // With no such colleague, the typed name itself becomes the last option.
        const auto outside = training_trainers::options(people, {}, "Meera Iyer");
        QCOMPARE(outside.last().outsider, QStringLiteral("Meera Iyer"));
        TrainingTrainerDraft c = TrainingTrainerDraft::colleague(QJsonObject{{"id", 2}, {"full_name", "Ravi"}, {"email", "r@x.in"}});
        // A colleague is saved by employee id alone; the name and email held in the draft are not
        // written.
        QCOMPARE(c.toJson(), (QJsonObject{{"employee", 2}}));
        // An outsider already saved without an email or phone does not block, so an older entry
        // can be kept as it is.
        TrainingTrainerDraft savedOut = TrainingTrainerDraft::saved(QJsonObject{{"id", 7}, {"employee", QJsonValue()}, {"name", "Out"}});
        QVERIFY(!training_trainers::trainerBlocker({savedOut}));
        TrainingTrainerDraft badPhone = TrainingTrainerDraft::outsider("First");
        badPhone.email = "first@x.in";
        badPhone.phone = "123";
        TrainingTrainerDraft noMail = TrainingTrainerDraft::outsider("Second");
        // The blocker follows list order and gives one message: First's three-digit phone is
        // reported, and Second is not mentioned.
        QCOMPARE(training_trainers::trainerBlocker({badPhone, noMail}),
                 std::optional<QString>(QStringLiteral("The phone number for First doesn't look right.")));
    }

    void fileTexts()
    {
        QCOMPARE(tu::sizeText(1023), QStringLiteral("1023 B"));
        QCOMPARE(tu::sizeText(1024), QStringLiteral("1 KB"));
        // One byte short of a megabyte still uses KB and rounds up to 1024, because the unit is
        // chosen from the byte count before rounding.
        QCOMPARE(tu::sizeText(1048575), QStringLiteral("1024 KB"));
        QCOMPARE(tu::sizeText(1048576), QStringLiteral("1.0 MB"));
        QCOMPARE(tu::trainingFileMeta(QJsonObject{{"file_ext", "pdf"}, {"size", 245760}}), QStringLiteral("PDF · 240 KB"));
        QCOMPARE(tu::trainingFileMeta(QJsonObject{}), QStringLiteral("File"));
        // When a files list is present it decides, even if empty; the single file field is used
        // only when the list is absent.
        QCOMPARE(tu::trainingFiles(QJsonObject{{"files", QJsonArray{}}, {"file", "/media/a.pdf"}}).size(), 0);
        QCOMPARE(tu::trainingFiles(QJsonObject{{"file", "/media/a.pdf"}}).size(), 1);
    }

    void uploadKindsAndLinks()
    {
        for (const char *ok : {"pdf", "docx", "png", "xlsx", "pptx", "mp3", "mp4", "zip"})
            QVERIFY2(training_upload::acceptedExtension(ok), ok);
        for (const char *bad : {"exe", "bat", "sh", "ps1", "js", "msi", "dll", "app", "cmd", "vbs", "jar", "py"})
            QVERIFY2(!training_upload::acceptedExtension(bad), bad);
        // A name without a dot comes back whole, in lower case, and not as an empty string.
        QCOMPARE(training_upload::extensionOf("README"), QStringLiteral("readme"));
        QVERIFY(training_upload::linkAcceptable(" HTTPS://course.example.com"));
        // A link without a scheme is refused here, while trainingLinkTyped above completes one;
        // leading spaces and upper case are tolerated.
        QVERIFY(!training_upload::linkAcceptable("course.example.com"));
    }

    void newPillAndCaption()
    {
        // The current time is passed in, so the age limits can be tested to the second without
        // depending on the real clock.
        const QDateTime now(QDate(2025, 6, 20), QTime(12, 0), Qt::UTC);
        const auto at = [&](qint64 secsAgo) {
            return QJsonObject{{"uploaded_at", now.addSecs(-secsAgo).toString(Qt::ISODate)}};
        };
        // An upload is new for less than 14 days: 13 days 23 hours passes, exactly 14 days does
        // not. A negative age puts the upload an hour ahead of now, which still counts as new,
        // while a missing date does not.
        QVERIFY(LearningMaterialScreen::isNew(at(13 * 86400 + 23 * 3600), now));
        QVERIFY(!LearningMaterialScreen::isNew(at(14 * 86400), now));
        QVERIFY(LearningMaterialScreen::isNew(at(-3600), now));
        QVERIFY(!LearningMaterialScreen::isNew(QJsonObject{}, now));
        // The category is trimmed before it is joined to the program title; without a category the
        // separator goes too.
        QCOMPARE(LearningMaterialScreen::caption(QJsonObject{{"category", " Compliance "}, {"program_title", "POSH"}}),
                 QStringLiteral("Compliance · From “POSH”"));
        QCOMPARE(LearningMaterialScreen::caption(QJsonObject{{"program_title", "POSH"}}), QStringLiteral("From “POSH”"));
    }
};

NORVANE_TEST(TstTrainingSchedule)
#include "tst_training_schedule.moc"
