/*
 * Checks the free functions and small widgets that turn WhatsApp data into what the chat list and
 * the messages show. Most tests are tables of input and exact output, including the fallback for
 * input that cannot be read. Time tests pass a fixed now or set the test clock, so they do not
 * depend on the day they run, and they expect India time whatever zone the machine has. Widgets
 * are built without being shown and are asked for their text, colour and size.
 */
#include "core/utils/date_utils.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"

#include "features/whatsapp/models/wa_conversation.h"
#include "features/whatsapp/widgets/whatsapp_look.h"
#include "core/widgets/pill.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>
#include <memory>

// The WhatsApp look helpers: colours, lead stages, delivery marks, time and day labels, phone
// numbers, initials and avatar colours.
class TstWhatsAppLook : public QObject
{
    Q_OBJECT

private slots:
    // The test clock is global. A failed comparison leaves a test function early, so the reset has
    // to be here to keep a fixed time out of the next test.
    void cleanup() { date_utils::setClockForTesting({}); }

    // Anything other than six hex digits, after blanks and leading # signs are removed, gives the
    // default green 00A884.
    void colorFromHex_data()
    {
        QTest::addColumn<QString>("hex");
        QTest::addColumn<QColor>("color");
        QTest::newRow("lower case with #") << "#1a2b3c" << QColor(0x1A, 0x2B, 0x3C);
        QTest::newRow("capitals, trailing blank") << "1A2B3C " << QColor(0x1A, 0x2B, 0x3C);
        QTest::newRow("several #") << "##ff0000" << QColor(0xFF, 0, 0);
        // The short CSS form is not expanded: #abc does not become #aabbcc.
        QTest::newRow("three characters") << "#abc" << QColor(0x00, 0xA8, 0x84);
        QTest::newRow("not hex") << "#zzzzzz" << QColor(0x00, 0xA8, 0x84);
        // Six characters long, and Qt's number parsing accepts a sign, so checking the length and
        // converting would not be enough to reject it.
        QTest::newRow("sign inside") << "+12345" << QColor(0x00, 0xA8, 0x84);
        QTest::newRow("empty") << "" << QColor(0x00, 0xA8, 0x84);
    }
    void colorFromHex()
    {
        QFETCH(QString, hex);
        QFETCH(QColor, color);
        QCOMPARE(waColorFromHex(hex), color);
        QCOMPARE(waColorFromHex(hex).alpha(), 255);
    }

    // The stage comes from the lead flag and the status, and the owner is added after a dot. An
    // empty owner leaves out the dot as well.
    void leadStageAndPill_data()
    {
        QTest::addColumn<bool>("isLead");
        QTest::addColumn<QString>("status"); // "-" for none
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        // The flag outranks the status: without a lead, CONVERTED is ignored, and so is the owner.
        QTest::newRow("not a lead, converted status") << false << "CONVERTED"
                                                      << "You"
                                                      << "Not a lead" << QColor(0x667781);
        QTest::newRow("lead without status") << true << "-"
                                             << "You"
                                             << "Lead · You" << QColor(0x027EB5);
        QTest::newRow("pending approval") << true << "PENDING_APPROVAL"
                                          << ""
                                          << "Converted" << QColor(0x008069);
        QTest::newRow("onboarding") << true << "LMS_ONBOARDING"
                                    << "Asha"
                                    << "Converted · Asha" << QColor(0x008069);
        QTest::newRow("lost") << true << "LOST"
                              << ""
                              << "Lost" << QColor(0xC0392B);
        // A status with no stage of its own shown here is an ordinary lead, with the same colour
        // as a lead without status.
        QTest::newRow("follow-up") << true << "FOLLOW_UP"
                                   << ""
                                   << "Lead" << QColor(0x027EB5);
    }
    void leadStageAndPill()
    {
        QFETCH(bool, isLead);
        QFETCH(QString, status);
        QFETCH(QString, owner);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        const std::optional<QString> s =
            status == QLatin1String("-") ? std::nullopt : std::optional<QString>(status);
        // The pill has no parent widget, so the test owns it and the unique_ptr deletes it.
        std::unique_ptr<WaPill> pill(waLeadPill(waLeadStage(isLead, s), owner));
        QCOMPARE(pill->text(), text);
        QCOMPARE(pill->color(), color);
        QVERIFY(!pill->icon().isEmpty());
    }

    // Times are shown in India time, 5 h 30 min ahead of UTC: 18:45 on 5 March becomes 00:15 on 6
    // March, shown as 12:15 AM. Text that is no time comes back unchanged.
    void formatWaTime_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<QString>("shown");
        QTest::newRow("midnight UTC") << "2026-03-05T00:00:00Z" << false << "5:30 AM";
        QTest::newRow("18:45 UTC") << "2026-03-05T18:45:00Z" << false << "12:15 AM";
        QTest::newRow("with date, day rolls over")
            << "2026-03-05T18:45:00Z" << true << "6 Mar, 12:15 AM";
        QTest::newRow("offset, afternoon")
            << "2026-03-05T15:07:00+05:30" << true << "5 Mar, 3:07 PM";
        QTest::newRow("noon IST") << "2026-03-05T06:30:00.123Z" << false << "12:00 PM";
        QTest::newRow("no date") << "not a date" << false << "not a date";
        QTest::newRow("empty") << "" << true << "";
    }
    void formatWaTime()
    {
        QFETCH(QString, time);
        QFETCH(bool, withDate);
        QFETCH(QString, shown);
        // The leading :: is needed, because inside the class the plain name means this test slot
        // and hides the function under test.
        QCOMPARE(::formatWaTime(time, withDate), shown);
    }

    void listTimeAndDayLabel()
    {
        const QTimeZone ist(19800);
        const QDateTime now(QDate(2026, 3, 18), QTime(15, 0), ist); // a Wednesday, India time
        // Gives the UTC text of an India time some days before now: iso(1, 23, 0) is 23:00 on 17
        // March, written as 17:30Z. A negative daysBack lies in the future.
        const auto iso = [&](int daysBack, int h, int m) {
            return QDateTime(now.date().addDays(-daysBack), QTime(h, m), ist)
                .toUTC()
                .toString(Qt::ISODate);
        };
        QCOMPARE(waListTime(iso(0, 9, 5), "fb", now), QStringLiteral("9:05 AM"));
        QCOMPARE(waListTime(iso(1, 23, 0), "fb", now), QStringLiteral("Yesterday"));
        QCOMPARE(waListTime(iso(6, 10, 0), "fb", now), QStringLiteral("Thursday"));
        QCOMPARE(waListTime(iso(8, 10, 0), "fb", now), QStringLiteral("10/03/26"));
        // Two days ahead, which is a Friday: a time in the near future is shown by its weekday
        // too.
        QCOMPARE(waListTime(iso(-2, 10, 0), "fb", now), QStringLiteral("Friday"));
        // The list has a fallback text for a missing or unreadable time; waDayLabel() takes none
        // and returns its input, as "someday" shows below.
        QCOMPARE(waListTime("", "fb", now), QStringLiteral("fb"));
        QCOMPARE(waListTime("garbage", "fb", now), QStringLiteral("fb"));

        QCOMPARE(waDayLabel("2026-03-18", now), QStringLiteral("Today"));
        QCOMPARE(waDayLabel("2026-03-17T23:59:00", now), QStringLiteral("Yesterday"));
        QCOMPARE(waDayLabel("2026-03-12", now), QStringLiteral("Thursday"));
        // Seven days back is already a full date here, since the weekday would be the same as
        // today's. waListTime() goes one day further: in the next test, 12 March seen from 19
        // March is still "Thursday".
        QCOMPARE(waDayLabel("2026-03-11", now), QStringLiteral("11 March 2026"));
        QCOMPARE(waDayLabel("someday", now), QStringLiteral("someday"));
    }

    // List times, day marks and message times are India time on a machine in another zone; a
    // zone-less time is India time; the labels count from the test clock by default.
    void timesAreIndiaTimeOnAnyMachine()
    {
        // Must be in place before any time is read. Were a time without zone taken as local, 00:10
        // on 19 March in New York would be 04:10 UTC and show as 9:40 AM instead of 12:10 AM.
        const norvane::test::MachineZone zone("America/New_York");
        // 20:00 UTC on 18 March is 01:30 on Thursday 19 March in India, 16:00 on the 18th in New
        // York.
        const QDateTime now(QDate(2026, 3, 18), QTime(20, 0), QTimeZone::utc());
        const struct
        {
            const char *time;
            const char *shown;
        } list[] = {
            {"2026-03-18T19:00:00Z", "12:30 AM"}, {"2026-03-19T00:10:00", "12:10 AM"},
            {"2026-03-18T23:00:00", "Yesterday"}, {"2026-03-18T18:00:00Z", "Yesterday"},
            {"2026-03-12T10:00:00", "Thursday"},  {"2026-03-11T20:00:00", "11/03/26"},
        };
        // The input time is the failure message, so a failing entry of the list can be told from
        // the others.
        for (const auto &c : list)
            QVERIFY2(waListTime(c.time, "fb", now) == QString::fromLatin1(c.shown), c.time);
        QCOMPARE(waDayLabel("2026-03-19", now), QStringLiteral("Today"));
        QCOMPARE(waDayLabel("2026-03-18", now), QStringLiteral("Yesterday"));
        QCOMPARE(::formatWaTime("2026-03-05T15:07:00", true), QStringLiteral("5 Mar, 3:07 PM"));
        QCOMPARE(::formatWaTime("2026-03-05 23:07:00.250", false), QStringLiteral("11:07 PM"));
        // From here on the labels are called without now and must take it from the clock. The
        // lambda copies now, so it does not refer to a local variable.
        date_utils::setClockForTesting([now] { return now; });
        QCOMPARE(waDayLabel("2026-03-19"), QStringLiteral("Today"));
        QCOMPARE(waListTime("2026-03-19T00:10:00", "fb"), QStringLiteral("12:10 AM"));
        date_utils::setClockForTesting({});
    }

    void prettyPhoneAndInitials()
    {
        // Ten digits are taken as an Indian number and get +91. With eleven digits, or another
        // country code, the text is returned as it came.
        QCOMPARE(waPrettyPhone("9876543210"), QStringLiteral("+91 98765 43210"));
        QCOMPARE(waPrettyPhone("+91 98765-43210"), QStringLiteral("+91 98765 43210"));
        QCOMPARE(waPrettyPhone("98765432101"), QStringLiteral("98765432101"));
        QCOMPARE(waPrettyPhone("+1 415 555 0100"), QStringLiteral("+1 415 555 0100"));

        // The initials are those of the first and the last word, in capitals; the middle name is
        // passed over. A phone number has no letters and gives none.
        QCOMPARE(waInitials("  asha rani  verma "), QStringLiteral("AV"));
        QCOMPARE(waInitials("rakesh"), QStringLiteral("R"));
        QCOMPARE(waInitials("+91 98765-43210"), QString());
        QCOMPARE(waInitials("   "), QString());
        QCOMPARE(waInitials("R2D2 unit"), QStringLiteral("RU"));
    }

    void statusTicks()
    {
        QCOMPARE(waTickMark("READ")->color, QColor(0x53BDEB));
        QCOMPARE(waTickMark("READ")->icon, waTickMark("DELIVERED")->icon);
        QCOMPARE(waTickMark("DELIVERED")->color, QColor(0x8696A0));
        QVERIFY(waTickMark("SENT")->icon != waTickMark("READ")->icon);
        QCOMPARE(waTickMark("FAILED")->color, QColor(0xEA0038));
        // The mark is drawn a little smaller than the size asked for: 15 gives 13.
        QCOMPARE(waTickMark("PENDING", 15)->size, 13);
        // Status names are matched in capitals only; an unknown or empty one gives no mark, so the
        // result has to be tested before it is used.
        QVERIFY(!waTickMark("read"));
        QVERIFY(!waTickMark(""));
        // For an unknown status the widget function still returns a widget, of size 0 by 0, so a
        // layout can take it without a special case.
        std::unique_ptr<QWidget> none(waStatusTick("SEEN"));
        QCOMPARE(none->size(), QSize(0, 0));
    }

    void avatarColourKeepsToItsKey()
    {
        // h = h * 31 + c over the UTF-16 units, lowest 31 bits, modulo 8.
        QCOMPARE(WaColors::avatarFor(""), QColor(0x00A884));
        // 65 % 8 is 1. The next key gives 65 * 31 + 66 = 2081, and 2081 % 8 is 1 as well, so
        // different keys may share a colour.
        QCOMPARE(WaColors::avatarFor("A"), QColor(WaColors::avatars[65 % 8]));
        QCOMPARE(WaColors::avatarFor("AB"), QColor(WaColors::avatars[(65 * 31 + 66) % 8]));
        // A long key wraps at 31 bits instead of overflowing.
        const QString key = QStringLiteral("919876543210");
        // The mask keeps h below 2^31 after each step, so h * 31 plus a character fits easily into
        // 64 bits, and the index can never be negative.
        quint64 h = 0;
        for (const QChar c : key)
            h = (h * 31 + c.unicode()) & 0x7FFFFFFF;
        QCOMPARE(WaColors::avatarFor(key), QColor(WaColors::avatars[h % 8]));

        // The colour follows the key and the initials follow the name, so a contact keeps its
        // colour when the name changes.
        WaAvatar named("Asha Verma", key, 40);
        QCOMPARE(named.initials(), QStringLiteral("AV"));
        QCOMPARE(named.color(), WaColors::avatarFor(key));
        WaAvatar number("+91 98765 43210", key, 40);
        QVERIFY(number.initials().isEmpty());
    }

    void adPill()
    {
        WaAdSource ad;
        ad.channel = QStringLiteral("GOOGLE");
        ad.channelLabel = QStringLiteral("Google Ads");
        // With no label the pill falls back to the channel's label, and with no summary it has no
        // tooltip.
        WaAdPill unnamed(ad, 120);
        QCOMPARE(unnamed.text(), QStringLiteral("Google Ads"));
        QCOMPARE(unnamed.color(), QColor(0x188038));
        QCOMPARE(unnamed.toolTip(), QString());
        QVERIFY(unnamed.maximumWidth() <= 120);
        // A pill shows its whole text whenever the text fits.
        WaAdPill wide(ad, 400);
        // A widget that was never shown has not been laid out, so its size has to be settled
        // before the width of the text is measured.
        wide.adjustSize();
        // Found by its object name, so renaming the label inside the pill breaks this lookup.
        auto *text = wide.findChild<PillLabel *>(QStringLiteral("waPillText"));
        QVERIFY(text);
        QVERIFY(text->width() >= text->sizeHint().width());
        QVERIFY(text->toolTip().isEmpty());
        // The same ad now gets a name of its own, which takes the place of the channel's label;
        // the tooltip is the summary.
        ad.label = QStringLiteral("IPO week");
        ad.summary = QStringLiteral("Search · IPO week");
        WaAdPill named(ad, 120);
        QCOMPARE(named.text(), QStringLiteral("IPO week"));
        QCOMPARE(named.toolTip(), QStringLiteral("Search · IPO week"));
    }
};

NORVANE_TEST(TstWhatsAppLook)
#include "tst_whatsapp_look.moc"
