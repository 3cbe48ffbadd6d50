/*
 * Pins down the attendance claim functions, which take times and JSON records and return times,
 * stamps or ready-made texts. Building a claim runs from the suggested departure through the form
 * check to the two stamps; reading one back gives its line, day label, outcome and decision note.
 * Server times are shown in India time, and fields that are missing or unreadable shorten the text
 * or bring in a fallback.
 */
#include "support/norvane_test.h"

#include "features/attendance/models/attendance_claims.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

namespace claims = attendance_claims;

// The claim rules the screens rely on: where the departure picker opens, how the stamps are
// built, the form's checks and the outcome texts.
class TstAttendanceClaims : public QObject
{
    Q_OBJECT

private slots:
    void departureSeed_data()
    {
        // An invalid QVariant in the departure or arrival column stands for a time that is not
        // known.
        QTest::addColumn<QVariant>("departure");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QVariant>("arrival");
        QTest::addColumn<double>("standard");
        QTest::addColumn<QTime>("seed");
        QTest::newRow("departure wins") << QVariant(QTime(17, 10)) << "2024-05-03T12:45:00Z"
                                        << QVariant(QTime(9, 0)) << 8.0 << QTime(17, 10);
        // 12:45 UTC plus 5:30 is 18:15. The suggestion beats arrival plus standard hours, which
        // would give 17:00.
        QTest::newRow("suggestion in India time") << QVariant() << "2024-05-03T12:45:00Z"
                                                  << QVariant(QTime(9, 0)) << 8.0 << QTime(18, 15);
        // 22:30 plus 8 hours is 30:30, which wraps to 06:30; the seed is a time of day and carries
        // no date.
        QTest::newRow("arrival wraps past midnight")
            << QVariant() << "" << QVariant(QTime(22, 30)) << 8.0 << QTime(6, 30);
        // An unreadable suggestion counts as none, so the arrival is used: 7.75 hours is 7 h 45
        // min, and 09:00 becomes 16:45.
        QTest::newRow("fractional standard day")
            << QVariant() << "not a date" << QVariant(QTime(9, 0)) << 7.75 << QTime(16, 45);
        // With neither departure, suggestion nor arrival to work from, the picker opens at 18:00.
        QTest::newRow("nothing known") << QVariant() << "" << QVariant() << 8.0 << QTime(18, 0);
    }
    void departureSeed()
    {
        QFETCH(QVariant, departure);
        QFETCH(QString, suggested);
        QFETCH(QVariant, arrival);
        QFETCH(double, standard);
        QFETCH(QTime, seed);
        const auto opt = [](const QVariant &v) {
            return v.isValid() ? std::optional<QTime>(v.toTime()) : std::nullopt;
        };
        // An empty column is passed as JSON null, so these rows cover a record without a
        // suggestion.
        const QJsonValue s = suggested.isEmpty() ? QJsonValue() : QJsonValue(suggested);
        QCOMPARE(claims::departureSeed(opt(departure), s, opt(arrival), standard), seed);
    }

    void stampsPutAnAfterMidnightDepartureOnTheNextDay()
    {
        const QDate day(2024, 5, 3);
        const auto same = claims::claimStamps(day, QTime(9, 5), QTime(18, 0));
        QCOMPARE(same.checkIn, QStringLiteral("2024-05-03T09:05:00+05:30"));
        QCOMPARE(same.checkOut, QStringLiteral("2024-05-03T18:00:00+05:30"));
        // 02:15 is earlier than 22:30, so the departure must belong to the next day; New Year's
        // Eve makes that step carry over into the month and year as well.
        const auto late = claims::claimStamps(QDate(2024, 12, 31), QTime(22, 30), QTime(2, 15));
        QCOMPARE(late.checkIn, QStringLiteral("2024-12-31T22:30:00+05:30"));
        QCOMPARE(late.checkOut, QStringLiteral("2025-01-01T02:15:00+05:30"));
    }

    void formChecksInOrder_data()
    {
        QTest::addColumn<bool>("day");
        QTest::addColumn<bool>("arrival");
        QTest::addColumn<bool>("departure");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("error");
        // All four inputs are missing, yet just the message about the day comes back: the first
        // failed check wins, in the order day, arrival, departure, reason.
        QTest::newRow("nothing") << false << false << false << ""
                                 << "Pick the day you want to regularise.";
        QTest::newRow("no arrival") << true << false << true << "x"
                                    << "Pick the time you arrived.";
        QTest::newRow("no departure") << true << true << false << "x"
                                      << "Pick the time you left.";
        // Blanks alone do not count as a reason.
        QTest::newRow("blank reason") << true << true << true << "   "
                                      << "Tell us why the day needs regularising.";
        // An empty string means the form may be sent.
        QTest::newRow("complete") << true << true << true << " Phone died "
                                  << "";
    }
    void formChecksInOrder()
    {
        QFETCH(bool, day);
        QFETCH(bool, arrival);
        QFETCH(bool, departure);
        QFETCH(QString, reason);
        QFETCH(QString, error);
        QCOMPARE(claims::regularizeError(day, arrival, departure, reason), error);
    }

    void outcomes()
    {
        const QJsonObject halfDay{{"attendance_status", "HALF_DAY"},
                                  {"attendance_work_hours", 4.5}};
        QCOMPARE(claims::appliedOutcome(halfDay),
                 QStringLiteral("Applied to your attendance — Half Day, 4.50h"));
        // With an empty reply the status and hours are left out together with their separators.
        QCOMPARE(claims::appliedOutcome({}), QStringLiteral("Applied to your attendance"));
        QCOMPARE(claims::decisionOutcome(true, halfDay),
                 QStringLiteral("Approved — 4.50h, day marked half day"));
        // A record without hours still names the day's status.
        QCOMPARE(claims::decisionOutcome(false, QJsonObject{{"attendance_status", "ABSENT"}}),
                 QStringLiteral("Rejected — day marked absent"));
        QCOMPARE(claims::decisionOutcome(true, {}), QStringLiteral("Approved"));
    }

    void claimLineAndDayLabel()
    {
        // The arrival comes from plain check_in and the departure from claimed_check_out: 03:35
        // UTC is 09:05 and 12:45 UTC is 18:15 in India.
        const QJsonObject claim{{"check_in", "2024-05-03T03:35:00Z"},
                                {"claimed_check_out", "2024-05-03T12:45:00Z"},
                                {"claimed_hours", 9.1666}};
        QCOMPARE(claims::claimLine(claim), QStringLiteral("09:05 AM → 06:15 PM  •  9.17h"));
        QJsonObject noHours = claim;
        // Hours given as text are not read as a number, so the line ends after the times.
        noHours.insert("claimed_hours", "9");
        QCOMPARE(claims::claimLine(noHours), QStringLiteral("09:05 AM → 06:15 PM"));
        QCOMPARE(claims::dayLabel(QJsonValue("2024-05-03T00:00:00")),
                 QStringLiteral("Fri, 3 May 2024"));
        // A value that is not a date is shown as it came.
        QCOMPARE(claims::dayLabel(QJsonValue("someday")), QStringLiteral("someday"));
    }

    void decisionNote()
    {
        // A pending claim has no decision yet, so the result is empty, not a blank note.
        QVERIFY(!claims::decisionNote(QJsonObject{{"status", "PENDING"}}));
        const auto note = claims::decisionNote(QJsonObject{
            {"status", "REJECTED"}, {"approver_name", "Asha"}, {"approver_remarks", "No proof"}});
        QVERIFY(note);
        QVERIFY(note->startsWith(QStringLiteral("Rejected by Asha")));
        // The remarks stand on a line of their own at the end; what lies between the name and them
        // is left open here.
        QVERIFY(note->endsWith(QStringLiteral("\nNo proof")));
    }
};

NORVANE_TEST(TstAttendanceClaims)

#include "tst_attendance_claims.moc"
