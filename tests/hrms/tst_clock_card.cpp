/*
 * Feeds the attendance card JSON records through setState and reads back its texts, buttons, break
 * menu and layout. One base record of a running working day serves most cases, which insert a
 * check-out, a break or a list of taken breaks to reach the other states. Each setState call
 * passes the record, the day, whether that day is today, and whether the card is busy. Some cases
 * give the same card several records in turn, so a new state must also replace what the previous
 * one showed.
 */
#include "support/norvane_test.h"

#include "features/hrms/widgets/attendance_clock_card.h"

#include <QAction>
#include <QJsonArray>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

const QDate kDay(2026, 12, 18);

// A late arrival still at work: there is no check_out, and 03:50 UTC is 09:20 in India. The card
// shows work_hours as given and does not work it out from the two times, which lie 8h 55m apart in
// the first test.
QJsonObject working()
{
    return {{"check_in", "2026-12-18T03:50:00Z"},
            {"is_late", true},
            {"late_by_minutes", 20},
            {"work_hours", 7.5},
            {"standard_work_hours", 9}};
}

} // namespace

// The attendance card: what it shows for a day and which actions it offers.
class TstClockCard : public QObject
{
    Q_OBJECT

private slots:
    void figuresInIndiaTime()
    {
        AttendanceClockCard card;
        QJsonObject a = working();
        a.insert("check_out", "2026-12-18T12:45:00Z");
        card.setState(a, kDay, true, false);
        QCOMPARE(card.clockInText(), QStringLiteral("09:20 AM"));
        // 12:45 UTC plus 5:30 is 18:15, so the stamps must be turned into India time whatever zone
        // the machine runs in.
        QCOMPARE(card.clockOutText(), QStringLiteral("06:15 PM"));
        QCOMPARE(card.lateText(), QStringLiteral("20 min late"));
        QCOMPARE(card.hoursText(), QStringLiteral("7h 30m"));
        // 9 standard hours less 7.5 worked leaves 1.5, written as 1h 30m.
        QCOMPARE(card.hoursNoteText(), QStringLiteral("1h 30m short of 9h"));

        card.setState({}, kDay, true, false);
        QCOMPARE(card.clockInText(), QStringLiteral("--:--"));
        QCOMPARE(card.clockOutText(), QStringLiteral("--:--"));
        QVERIFY(card.hoursText().isEmpty()); // no work_hours: no figure
        QVERIFY(card.lateText().isEmpty());
    }

    void statusAndActions_data()
    {
        QTest::addColumn<QJsonObject>("attendance");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("primary"); // the enabled action; empty: none
        QJsonObject out = working();
        out.insert("check_out", "2026-12-18T12:45:00Z");
        QJsonObject onBreak = working();
        onBreak.insert("on_break", true);
        QTest::newRow("nothing") << QJsonObject() << true << "Not clocked in"
                                 << "Clock In";
        QTest::newRow("working") << working() << true << "Working"
                                 << "Clock Out";
        QTest::newRow("signed out") << out << true << "Signed out"
                                    << "Clock In Again";
        QTest::newRow("on break") << onBreak << true << "On break"
                                  << "Resume Work";
        // The record has an open check-in, yet no action is expected: the day not being today
        // outweighs the record.
        QTest::newRow("past day") << working() << false << "Past day"
                                  << "";
    }
    void statusAndActions()
    {
        QFETCH(QJsonObject, attendance);
        QFETCH(bool, today);
        QFETCH(QString, status);
        QFETCH(QString, primary);
        AttendanceClockCard card;
        card.setState(attendance, kDay, today, false);
        QCOMPARE(card.statusText(), status);
        QStringList enabled;
        for (QPushButton *b : {card.clockInButton(), card.clockOutButton(), card.resumeButton()})
            if (b && b->isEnabled())
                enabled << b->text();
        // The whole list is compared, so a second enabled button fails the row as surely as a
        // missing one. The break button is left out because the primary column does not cover it.
        QCOMPARE(enabled, primary.isEmpty() ? QStringList() : QStringList{primary});
        if (!today)
            QCOMPARE(
                card.actionNote(),
                QStringLiteral("Viewing a past day — clock in/out is available for today only."));

        // Busy: nothing can be pressed; disabled buttons are faded without an effect.
        card.setState(attendance, kDay, today, true);
        for (QPushButton *b : {card.clockInButton(), card.clockOutButton(), card.resumeButton(),
                               card.breakButton()}) {
            QVERIFY(!b || !b->isEnabled());
            QVERIFY(!b || !b->graphicsEffect());
        }
    }

    void breakMenuAndBanner()
    {
        AttendanceClockCard card;
        QJsonObject a = working();
        a.insert("breaks", QJsonArray{QJsonObject{{"break_type", "LUNCH"}}});
        card.setState(a, kDay, true, false);
        QSignalSpy asked(&card, &AttendanceClockCard::breakRequested);
        QMenu *menu = card.breakButton()->menu();
        // Menu actions are found by object name, which is the break type's code and also what
        // breakRequested carries.
        QAction *lunch = menu->findChild<QAction *>("LUNCH");
        QVERIFY(!lunch->isEnabled());
        QCOMPARE(lunch->text(), QStringLiteral("Lunch Break (already taken)"));
        menu->findChild<QAction *>("PERSONAL")->trigger();
        QCOMPARE(asked.takeFirst().first().toString(), QStringLiteral("PERSONAL"));

        a.insert("on_break", true);
        // NAP has no label of its own here, so the text falls back to On Break; the note of blanks
        // is dropped and leaves no empty part between the dots.
        a.insert("active_break_type", "NAP");
        a.insert("active_break_note", "  ");
        card.setState(a, kDay, true, false);
        QCOMPARE(card.actionNote(), QStringLiteral("On Break · resume work before clocking out"));
        a.insert("active_break_type", "OTHER");
        a.insert("active_break_note", "Bank work");
        card.setState(a, kDay, true, false);
        QCOMPARE(card.actionNote(),
                 QStringLiteral("On Other · Bank work · resume work before clocking out"));
    }

    void sideBySideFrom640()
    {
        AttendanceClockCard card;
        card.setState(working(), kDay, true, false);
        card.resize(639, 300);
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        // The window system may apply a size late, so the layout is checked once the width is
        // really 639, one pixel below the switch.
        QTRY_VERIFY(card.width() == 639);
        QVERIFY(!card.sideBySide());
        card.resize(640, 300);
        QTRY_VERIFY(card.sideBySide());
    }
};
NORVANE_TEST(TstClockCard)

#include "tst_clock_card.moc"
