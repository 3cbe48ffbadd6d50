/*
 * Pins down the small rules behind the recruitment texts and decisions: who may act on an
 * interview, how figures and labels are worded, when a posting counts as new, and how typed
 * numbers are read. Most tests call free functions with hand-made JSON and compare the result,
 * with the cases set right at the limits. Time is the shared state to watch, because some tests
 * replace the clock or the machine's time zone and have to put it back. The last test is the
 * exception: it opens the real exit dialog and drives it as a user would.
 */
#include "recruitment/recruit_test_support.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"

#include "core/utils/date_utils.h"
#include "features/employees/exit/exit_dialogs.h"
#include "features/recruitment/models/recruit.h"

#include <QDialog>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimeZone>

using namespace recruitment_ui;

class TstRecruitVocabulary : public QObject
{
    Q_OBJECT

private slots:
    // Drops the clock a test may have set, also when that test failed halfway, so that the next
    // one does not run on a frozen time.
    void cleanup() { date_utils::setClockForTesting({}); }

    void eligibility()
    {
        // The clock is frozen because the cases sit on the limit itself. ISODate writes whole
        // seconds, so 12:00:00.700 becomes 12:00:00, which is never later than the frozen now and
        // therefore counts as begun.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        date_utils::setClockForTesting([now] { return now; });
        const QString begun = now.addSecs(-60).toString(Qt::ISODate);
        QJsonObject i{{"status", "SCHEDULED"}, {"scheduled_at", now.toString(Qt::ISODate)}};
        QVERIFY(Recruit::started(i));
        QVERIFY(Recruit::canMarkNoShow(i)); // begun, no panel
        i["scheduled_at"] = now.addSecs(60).toString(Qt::ISODate);
        QVERIFY(!Recruit::started(i));
        // A time that cannot be read counts as not begun, so neither action opens up because of
        // bad data.
        i["scheduled_at"] = "not a time";
        QVERIFY(!Recruit::started(i) && !Recruit::canMarkNoShow(i));
        i["scheduled_at"] = begun;
        i["panel_members"] = QJsonArray{QJsonObject{{"name", "a"}, {"has_scorecard", false}},
                                        QJsonObject{{"name", "b"}, {"has_scorecard", true}}};
        QVERIFY(!Recruit::canMarkNoShow(i)); // one member has filed
        // Only a real JSON true puts the user on the panel; the text "true" does not.
        i["on_panel"] = "true";
        QVERIFY(!Recruit::canFileScorecard(i));
        i["on_panel"] = true;
        QVERIFY(Recruit::canFileScorecard(i));
        // A completed interview still takes a scorecard, while the two statuses in the loop below
        // rule it out even for a panel member.
        i["status"] = "COMPLETED";
        QVERIFY(Recruit::canFileScorecard(i));
        for (const char *s : {"CANCELLED", "NO_SHOW"}) {
            i["status"] = s;
            QVERIFY(!Recruit::canFileScorecard(i));
        }
    }

    void words()
    {
        QCOMPARE(Recruit::roundOf({{"round_no", 2}, {"round_type", "TECHNICAL"}}), QStringLiteral("Round 2 · Technical"));
        // A null round number drops the "Round" part, but 0 is a number and stays. The type "HR"
        // is kept in capitals as an exact match, whereas "hr" goes through the ordinary casing and
        // becomes "Hr".
        QCOMPARE(Recruit::roundOf({{"round_no", QJsonValue()}, {"round_type", "HR"}}), QStringLiteral("HR"));
        QCOMPARE(Recruit::roundOf({{"round_no", 0}, {"round_type", "hr"}}), QStringLiteral("Round 0 · Hr"));
        QCOMPARE(Recruit::roundOf({}), QString());
        QCOMPARE(Recruit::titleCase("  hired "), QStringLiteral("Hired"));
        QCOMPARE(Recruit::memberLabel({{"name", " Ravi "}, {"code", "E104"}}), QStringLiteral("Ravi (E104)"));
        QCOMPARE(Recruit::memberLabel({{"name", "Ravi"}, {"code", "  "}}), QStringLiteral("Ravi"));
        // The lower limits belong to the upper band: 3 and 4 each start a new colour, and 2.99
        // still falls in the one below.
        QCOMPARE(Recruit::scoreColor(3), QColor(0xFFB45309));
        QCOMPARE(Recruit::scoreColor(4), QColor(0xFF0E9F6E));
        QCOMPARE(Recruit::scoreColor(2.99), QColor(0xFFDC2626));
        QCOMPARE(Recruit::plural(0, "opening"), QStringLiteral("0 openings"));
        QCOMPARE(Recruit::plural(1, "candidate"), QStringLiteral("1 candidate"));
        QCOMPARE(Recruit::stageColor("hired"), QColor(0xFF64748B)); // exact comparison
        // An empty list of addresses, or an answer that is not an object, gives no note at all, so
        // the text can be appended without a check.
        QCOMPARE(interviewMailNote(QJsonObject{{"mailed_to", QJsonArray{}}}), QString());
        QCOMPARE(interviewMailNote(QJsonObject{{"mailed_to", QJsonArray{"a", "b"}}}),
                 QStringLiteral(" · emailed to a, b"));
        QCOMPARE(interviewMailNote(QJsonValue("x")), QString());
    }

    void reportFigures()
    {
        // A missing percentage is shown as a dash and not as 0%, which would read as a measured
        // result.
        QCOMPARE(reportPct(50), QStringLiteral("50%"));
        QCOMPARE(reportPct(QJsonValue()), QStringLiteral("—"));
        // Days drop a decimal that is zero, while a score keeps one decimal even when whole: 4.0
        // gives "4 d" but 4 gives "4.0/5".
        QCOMPARE(reportDays(4.5), QStringLiteral("4.5 d"));
        QCOMPARE(reportDays(4.0), QStringLiteral("4 d"));
        QCOMPARE(reportScore(4), QStringLiteral("4.0/5"));
        // The fraction is cut off, not rounded, so 3.9 gives 3. Text is not parsed here, so "7"
        // gives 0.
        QCOMPARE(reportInt(3.9), qint64(3));
        QCOMPARE(reportInt("7"), qint64(0));
    }

    // Zone-less times and date-only postings are India time, whatever the machine's zone.
    void momentsWithoutZoneAreIndiaTime()
    {
        // A zone far from India's makes a fallback to local time visible, because each time
        // without a zone would then be hours off.
        const norvane::test::MachineZone zone("America/New_York");
        // A posting dated 5 Mar starts at 00:00 India time, and this moment is exactly seven days
        // later. At that moment it is no longer new; one second earlier it still is.
        const QDateTime sevenDaysOn(QDate(2025, 3, 11), QTime(18, 30),
                                    QTimeZone::utc()); // 12 Mar 00:00 IST
        // 04:30 UTC plus 5:30 is 10:00 in India, exactly seven days after the postings of 5 Mar
        // 10:00. The one at 10:00:01, also when written as 04:30:01Z, is a second inside the
        // limit.
        const QDateTime tenIstOn12(QDate(2025, 3, 12), QTime(4, 30), QTimeZone::utc());
        const struct
        {
            const char *postedOn;
            QDateTime now;
            bool isNew;
        } postings[] = {
            {"2025-03-05", sevenDaysOn, false},
            {"2025-03-05", sevenDaysOn.addSecs(-1), true},
            {"2025-03-05T10:00:00", tenIstOn12, false},
            {"2025-03-05 10:00:00", tenIstOn12, false},
            {"2025-03-05T10:00:01", tenIstOn12, true},
            {"2025-03-05T10:00:00+05:30", tenIstOn12, false},
            {"2025-03-05T04:30:01Z", tenIstOn12, true},
        };
        for (const auto &c : postings)
            QVERIFY2(isNewPosting({{"posted_on", c.postedOn}}, c.now) == c.isNew, c.postedOn);
        const QJsonObject at10{{"scheduled_at", "2025-03-12T10:00:00"}};
        // The scheduled second itself counts as begun; one second before it does not.
        QVERIFY(Recruit::started(at10, tenIstOn12));
        QVERIFY(!Recruit::started(at10, tenIstOn12.addSecs(-1)));
        // Without a zone 23:00 is already India time and stays on the 12th. With the Z it is UTC,
        // and adding 5:30 gives 04:30 on the 13th.
        QCOMPARE(istDateOf({{"scheduled_at", "2025-03-12T23:00:00"}}), QDate(2025, 3, 12));
        QCOMPARE(istDateOf({{"scheduled_at", "2025-03-12T23:00:00Z"}}), QDate(2025, 3, 13));
        // 19800 seconds are 5.5 hours, India's offset. The fraction of a second has to survive the
        // parsing.
        QCOMPARE(date_utils::parseMoment(QStringLiteral("2025-03-12T10:00:00.250")),
                 QDateTime(QDate(2025, 3, 12), QTime(10, 0, 0, 250), QTimeZone(19800)));
        QVERIFY(!date_utils::parseMoment(QStringLiteral("soon")).isValid() && !date_utils::parseMoment(QStringLiteral("")).isValid());
    }

    void postings()
    {
        const QDateTime now(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC);
        // 6 days and 23 hours is an hour short of the seven-day limit; the next case sits right on
        // it and is out.
        QVERIFY(isNewPosting({{"posted_on", now.addSecs(-(6 * 86400 + 23 * 3600)).toString(Qt::ISODate)}}, now));
        QVERIFY(!isNewPosting({{"posted_on", now.addDays(-7).toString(Qt::ISODate)}}, now));
        QVERIFY(!isNewPosting({{"posted_on", "soon"}}, now));
        // A posting dated ahead of now counts as new: there is no lower limit on its age.
        QVERIFY(isNewPosting({{"posted_on", now.addDays(2).toString(Qt::ISODate)}}, now));
        // A null department gets words of its own, while an empty one is printed as it is and
        // leaves the bare separator in the next case. Openings that cannot be read count as 1, and
        // without a posting date that part is left out.
        QCOMPARE(jobPostingSubtitle({{"department_name", QJsonValue()}, {"openings", "x"},
                                     {"posted_on", "2025-03-05T10:00:00Z"}}),
                 QStringLiteral("No department • 1 opening • Posted 5 Mar 2025"));
        QCOMPARE(jobPostingSubtitle({{"department_name", ""}, {"openings", 3}}), QStringLiteral(" • 3 openings"));
        // Text is parsed here, unlike in reportInt, but only as a whole number: "2.5" gives 0 and
        // not 2.
        QCOMPARE(intOf("3"), qint64(3));
        QCOMPARE(intOf("2.5"), qint64(0));
        QCOMPARE(deletePostingMessage({{"title", "RM"}, {"candidate_count", 1}}),
                 QStringLiteral("\"RM\" and the 1 candidate on it, with every interview those candidates "
                                "hold, will be permanently deleted. To stop hiring without losing any of "
                                "that, close the posting instead."));
        QVERIFY(deletePostingMessage({{"title", "RM"}, {"candidate_count", 0}}).startsWith("\"RM\" will be"));
    }

    // The postings list and the open positions board search the same four fields; the query
    // comes trimmed and in lower case.
    void postingSearch_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("title, any case") << "manager" << true;
        QTest::newRow("department") << "sales" << true;
        QTest::newRow("description") << "walk-in" << true;
        QTest::newRow("requirements") << "banking" << true;
        // The two words sit in the title and the department, so neither field holds the whole
        // query by itself.
        QTest::newRow("across two fields") << "manager sales" << true;
        QTest::newRow("status is not searched") << "open" << false;
        QTest::newRow("absent") << "teller" << false;
    }
    void postingSearch()
    {
        QFETCH(QString, query);
        QFETCH(bool, found);
        const QJsonObject posting{{"title", "Relationship MANAGER"}, {"department_name", "Sales"},
                                  {"description", "Handles branch walk-ins"},
                                  {"requirements", "Two years in banking"}, {"status", "OPEN"}};
        QCOMPARE(postingMatches(posting, query), found);
    }

    void openingsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("sent"); // 0: refused
        QTest::newRow("whole") << "2" << 2;
        QTest::newRow("padded") << " 12 " << 12;
        QTest::newRow("decimal") << "2.5" << 0;
        QTest::newRow("letters") << "two" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-3" << 0;
    }
    void openingsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(int, sent);
        const std::optional<int> n = openingsFrom(typed);
        // The empty result and 0 read alike here, which fits the table, since no row expects 0 as
        // an accepted number.
        QCOMPARE(n.value_or(0), sent);
    }

    void istDays()
    {
        // 20:00 UTC is 01:30 the next India day.
        QCOMPARE(istDateOf({{"scheduled_at", "2026-01-04T20:00:00Z"}}), QDate(2026, 1, 5));
        QVERIFY(!istDateOf({{"scheduled_at", ""}}).isValid());
        // Today is passed in, so the labels do not depend on the clock. Only the day before and
        // the day after get a word; a week on already shows weekday and date.
        const QDate today(2026, 1, 5);
        QCOMPARE(dayLabel(today, today), QStringLiteral("Today"));
        QCOMPARE(dayLabel(today.addDays(1), today), QStringLiteral("Tomorrow"));
        QCOMPARE(dayLabel(today.addDays(-1), today), QStringLiteral("Yesterday"));
        QCOMPARE(dayLabel(QDate(2026, 1, 12), today), QStringLiteral("Monday, 12 Jan 2026"));
        QCOMPARE(dayLabel(QDate(), today), QStringLiteral("No date on record"));
    }

    void lastWorkingDayAcrossDaylightSaving()
    {
        // The notice is counted in calendar days: a zone that moves its clocks in March does
        // not shift the last day.
        const QByteArray before = qgetenv("TZ");
        // Changing TZ alone is not enough: tzset makes the C library read it again, which is why
        // it follows both the change and the restoring.
        qputenv("TZ", "America/New_York");
        tzset();
        OffboardDetails d;
        d.status = QStringLiteral("RESIGNED");
        d.noticeStart = QDate(2025, 3, 1);
        d.noticeDays = 60;
        // 1 Mar plus 30 days is 31 Mar, and 30 more is 30 Apr. The first day is not counted, so a
        // notice of 0 days ends on the day it starts.
        QCOMPARE(d.lastWorkingDay(), QDate(2025, 4, 30));
        d.noticeDays = 0;
        QCOMPARE(d.lastWorkingDay(), QDate(2025, 3, 1));
        qputenv("TZ", before);
        tzset();
    }

    // The exit dialog opens with the caller's reason and passes the exit kind through; with no
    // reason given it still refuses to confirm.
    void exitDialogStartsWithTheGivenReason()
    {
        auto backend = recruit_test::backend({});
        auto fx = recruit_test::window();
        QVERIFY(fx);
        using norvane::test::waitForDialog;
        const struct { QString initial; QString typed; bool confirms; } cases[] = {
            {QStringLiteral("  Did not meet the plan  "), QString(), true},
            {QString(), QString(), false},
        };
        for (const auto &c : cases) {
            // The outer optional tells whether the dialog has ended, the inner one whether it gave
            // details or was dismissed. It is shared because the coroutine writes to it later and
            // may outlive this turn of the loop.
            auto result = std::make_shared<std::optional<std::optional<OffboardDetails>>>();
            // The coroutine runs detached, so the test can go on and operate the dialog it waits
            // for. Everything goes in as a parameter, which is copied into the coroutine's frame;
            // captures would die with the temporary lambda while the coroutine is still suspended.
            detach([](QWidget *at, QString initial, std::shared_ptr<std::optional<std::optional<OffboardDetails>>> out) -> QCoro::Task<> {
                auto ask = offboard_dialog::showOffboardDialog(at, QStringLiteral("Kiran Das"), QStringLiteral("TERMINATED"), initial);
                std::optional<OffboardDetails> got = co_await std::move(ask);
                *out = got;
            }(fx->nav->currentPage(), c.initial, result));
            auto *dialog = qobject_cast<WfFormDialog *>(waitForDialog(QStringLiteral("offboardDialog")));
            QVERIFY(dialog);
            auto *reason = dialog->findChild<QPlainTextEdit *>(QStringLiteral("offboardReason"));
            // The field shows the reason with its outer spaces as given; they are trimmed only in
            // the details that come back.
            QCOMPARE(reason->toPlainText(), c.initial);
            norvane::test::click(dialog->submitButton());
            if (!c.confirms) {
                // Gives a wrongly accepted dialog time to close before its visibility is checked.
                QTest::qWait(30);
                QVERIFY(dialog->isVisible());
                QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Give a reason -- it's what explains this later.")));
                dialog->reject();
                // Dismissing the dialog still ends the coroutine: the outer optional is filled and
                // the inner one stays empty.
                QTRY_VERIFY(result->has_value());
                QVERIFY(!result->value().has_value());
                continue;
            }
            QTRY_VERIFY(result->has_value());
            const std::optional<OffboardDetails> d = result->value();
            QVERIFY(d);
            QCOMPARE(d->status, QStringLiteral("TERMINATED"));
            QCOMPARE(d->reason, QStringLiteral("Did not meet the plan"));
            // The test never touches the notice fields, so these are the dialog's own starting
            // values: 60 days, counted from today's date in India.
            QCOMPARE(d->noticeDays, 60);
            QCOMPARE(d->noticeStart, date_utils::todayIst());
        }
    }
};

NORVANE_TEST(TstRecruitVocabulary)
#include "tst_recruit_vocabulary.moc"
