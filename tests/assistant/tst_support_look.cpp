/*
 * Checks how support tickets, messages and files turn into what the user sees: relative times,
 * file kinds, colours, icons, and the small badge, flag and pill widgets. Times go in through the
 * JSON readers and come out through supportAgo, both on India time. The table-driven slots take
 * their rows from the _data slot of the same name, so column names and types must match the QFETCH
 * calls.
 */
#include "support/norvane_test.h"

#include "core/theme/icons.h"
#include "features/assistant/support/support_look.h"
#include "features/assistant/support/support_motion.h"
#include "features/assistant/support/support_service.h"
#include "support/machine_zone.h"

#include <QTest>
#include <QTimeZone>

class TstSupportLook : public QObject
{
    Q_OBJECT
private slots:
    void ago_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("text");
        QTest::newRow("59 s") << qint64(59) << "just now";
        // A time 300 seconds ahead of now must not turn into a negative age.
        QTest::newRow("future") << qint64(-300) << "just now";
        QTest::newRow("60 s") << qint64(60) << "1m ago";
        // Units are cut down, not rounded: this is 86340 s, one minute short of a day, and still
        // reads as 23 hours.
        QTest::newRow("23 h 59 m") << qint64(23 * 3600 + 59 * 60) << "23h ago";
        QTest::newRow("6 d 23 h") << qint64(6 * 86400 + 23 * 3600) << "6d ago";
        // Relative text ends at seven days: 604800 s before 10 March is 3 March, shown as a date.
        QTest::newRow("7 d") << qint64(7 * 86400) << "3 Mar";
    }
    void ago()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, text);
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        QCOMPARE(supportAgo(now.addSecs(-secondsAgo), now), text);
        QCOMPARE(supportAgo(std::nullopt, now), QString());
    }

    // Ticket and message times read a zone-less time as India time and hold it in India time;
    // an older time gives its India day.
    void timesAreIndiaTime()
    {
        // New York is at UTC-5 in January, so reading the zone-less 10:00 as machine time would
        // give 15:00 UTC instead of the expected 04:30 UTC.
        const norvane::test::MachineZone zone("America/New_York");
        const QDateTime istTen(QDate(2025, 1, 5), QTime(4, 30), QTimeZone::utc());
        const struct
        {
            const char *text;
            QDateTime at;
        } cases[] = {
            {"2025-01-05T10:00:00", istTen},
            {"2025-01-05 10:00:00.000", istTen},
            {"2025-01-05T04:30:00Z", istTen},
            {"2025-01-05T10:00:00+05:30", istTen},
        };
        for (const auto &c : cases) {
            const auto m = SupportMessage::fromJson({{"created_at", c.text}});
            QVERIFY2(m.createdAt && *m.createdAt == c.at, c.text);
            // QDateTime equality compares instants, so a value held in UTC would pass the check
            // above; the printed 10:00 shows that India's offset is kept.
            QCOMPARE(m.createdAt->toString(QStringLiteral("d MMM hh:mm")),
                     QStringLiteral("5 Jan 10:00"));
            const auto t =
                SupportTicket::fromJson({{"created_at", c.text}, {"last_activity_at", c.text}});
            QVERIFY2(t.createdAt && *t.createdAt == c.at && t.lastActivityAt &&
                         *t.lastActivityAt == c.at,
                     c.text);
        }
        QVERIFY(!SupportMessage::fromJson({{"created_at", "later"}}).createdAt);
        // 20:00 UTC on 5 January is 6 January in India, still 5 January in New York.
        const QDateTime evening(QDate(2025, 1, 5), QTime(20, 0), QTimeZone::utc());
        // Ten days is past the seven-day limit, so a date is printed: 20:00 UTC plus 5:30 is 01:30
        // on the 6th. Two hours earlier is 23:30, still the 5th.
        QCOMPARE(supportAgo(evening, evening.addDays(10)), QStringLiteral("6 Jan"));
        QCOMPARE(supportAgo(evening.addSecs(-2 * 3600), evening.addDays(10)),
                 QStringLiteral("5 Jan"));
    }

    void kinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::newRow("capitals") << "REPORT.PDF" << "pdf";
        // The text after the last dot decides: gz is looked up, tar plays no part.
        QTest::newRow("last extension") << "logs.tar.gz" << "archive";
        QTest::newRow("no dot") << "README" << "other";
        QTest::newRow("image") << "shot.JPEG" << "image";
        QTest::newRow("sheet") << "a.b.csv" << "sheet";
        QTest::newRow("app") << "build.apk" << "app";
        QTest::newRow("unknown") << "x.exe" << "other";
    }
    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QCOMPARE(kindForName(name), kind);
    }

    // Every icon named by the tables exists in the icon font.
    void tablesNameRealIcons()
    {
        QStringList names;
        // The x stands for a code the table does not know; its fallback icon must be in the font
        // too.
        for (const char *s : {"open", "in_progress", "resolved", "x"})
            names << SupportColors::statusIcon(s);
        for (const char *c : {"login", "crash", "data", "payment", "feature", "x"})
            names << SupportColors::categoryIcon(c);
        for (const char *k : {"image", "pdf", "doc", "sheet", "slide", "archive", "video", "audio", "text",
                                 "code", "app", "other"})
            names << SupportColors::kindIcon(k);
        names << "alarm" << "flag" << "error" << "check_circle" << "info";
        for (const QString &n : names)
            QVERIFY2(!icons::glyph(n).isEmpty(), qPrintable(n));
        QCOMPARE(SupportColors::priority("normal"), QColor("#2563EB"));
        QCOMPARE(SupportColors::priority("whatever"), QColor("#2563EB"));
        QCOMPARE(SupportColors::category("other"), QColor("#64748B"));
        QCOMPARE(SupportColors::status("closed"), QColor("#004B93"));
    }

    void badgesAndFlags()
    {
        QCOMPARE(UnreadBadge::textFor(9), QString("9"));
        QCOMPARE(UnreadBadge::textFor(10), QString("9+"));
        UnreadBadge none(0);
        // A zero count asks for no room at all, not for an empty bubble.
        QCOMPARE(none.sizeHint(), QSize(0, 0));
        QVERIFY(none.isHidden());

        PriorityFlag plain("normal", "Normal", false);
        QVERIFY(plain.isHidden());
        // Being overdue brings a normal ticket's flag into view with the alarm icon, but it keeps
        // the normal colour and does not pulse.
        PriorityFlag late("normal", "Normal", true);
        QCOMPARE(late.text(), QString("Normal · overdue"));
        QCOMPARE(late.iconName(), QString("alarm"));
        QCOMPARE(late.color(), QColor("#2563EB"));
        QVERIFY(!late.pulse());
        PriorityFlag alarm("urgent", "Urgent", true);
        QVERIFY(alarm.pulse() && alarm.pulse()->isActive());
        QCOMPARE(alarm.pulse()->color(), QColor("#E11D48"));
        PriorityFlag high("high", "High", false);
        QCOMPARE(high.iconName(), QString("flag"));
        QVERIFY(!high.pulse());
    }

    // A pill is wide enough for its icon, whole label and count.
    void pillFitsItsLabel()
    {
        SupportPill pill("Resolved", false, QColor("#00B853"), "check_circle", 12);
        QCOMPARE(pill.countText(), QString("12"));
        const int label = QFontMetrics(pill.font()).horizontalAdvance("Resolved");
        // A lower bound measured with the pill's own font: the label's width plus 60 px for
        // everything around it, so a longer label must widen the pill.
        QVERIFY(pill.sizeHint().width() >= label + 2 * 12 + 13 + 5 + 18);
        SupportPill none("All", true);
        QCOMPARE(none.countText(), QString());
        QCOMPARE(none.color(), QColor("#004B93"));
    }
};
NORVANE_TEST(TstSupportLook)

#include "tst_support_look.moc"
