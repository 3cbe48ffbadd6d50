/*
 * Checks the machine lock from the bottom up: reading typed addresses, comparing rules, wording
 * when a machine was last seen, and then the entry dialog and the section that pins machines. The
 * first tests call plain functions with fixed input, including a fixed "now", so they do not
 * depend on the clock. The widget tests build their own widgets, act on them and wait for
 * animations to settle. No test shares state with another.
 */
#include "employees/employees_test_support.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "features/employees/access/machine_lock.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

using namespace norvane::test;

class TstMachineLock : public QObject
{
    Q_OBJECT

private slots:
    // Supplies the rows for the test of the same name. An empty "reads" means the address must be
    // refused; the others give its one normal form, upper case with colons.
    void addressesReadTheSame_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reads");
        const QString mac = "AA:BB:CC:DD:EE:FF";
        QTest::newRow("lower colons") << "aa:bb:cc:dd:ee:ff" << mac;
        QTest::newRow("bare") << "AABBCCDDEEFF" << mac;
        QTest::newRow("hyphens") << "AA-BB-CC-DD-EE-FF" << mac;
        QTest::newRow("spaces") << "AA BB CC DD EE FF" << mac;
        QTest::newRow("dotted") << "aabb.ccdd.eeff" << mac;
        QTest::newRow("zeros") << "00-00-00-00-00-00" << QString();
        QTest::newRow("broadcast") << "ff:ff:ff:ff:ff:ff" << QString();
        QTest::newRow("placeholder") << "02:00:00:00:00:00" << QString();
        // Differs from the refused placeholder only in the last digit, so that exact address is
        // refused and not everything that begins with 02.
        QTest::newRow("one above") << "02:00:00:00:00:01" << "02:00:00:00:00:01";
        // Eleven and thirteen digits are both refused: a short address is not padded and a long
        // one is not cut to twelve.
        QTest::newRow("eleven") << "AABBCCDDEEF" << QString();
        QTest::newRow("thirteen") << "AABBCCDDEEFF0" << QString();
    }
    void addressesReadTheSame()
    {
        QFETCH(QString, typed);
        QFETCH(QString, reads);
        // A refused address has no value, and value_or() turns that into the empty string used in
        // the rows.
        QCOMPARE(machine_lock::normalise(typed).value_or(QString()), reads);
    }

    void rulesCompareNormalised()
    {
        MacRule lower;
        lower.mac = "aa-bb-cc-dd-ee-ff";
        QList<MacRule> rules{lower};
        // The server's lower-case rule counts as pinned: never added twice.
        QVERIFY(machine_lock::isPinned(rules, "AA:BB:CC:DD:EE:FF"));
        // add() returns a new list and leaves rules as it was. The calls below rely on that:
        // remove() can only come out empty if rules still holds its one entry.
        QCOMPARE(machine_lock::add(rules, "AA:BB:CC:DD:EE:FF").size(), 1);
        QCOMPARE(machine_lock::add(rules, "11:22:33:44:55:66", "Desk").last().label, QStringLiteral("Desk"));
        QVERIFY(machine_lock::remove(rules, "AABBCCDDEEFF").isEmpty());
        // Deselecting the last portal brings "every portal" back.
        QVERIFY(machine_lock::copyWith(lower, {}).allPortals());
    }

    // India is 5 h 30 min ahead of UTC, so its day changes at 18:30 UTC. With now at 00:30 on the
    // 20th, 18:00 UTC is 23:30 on the 19th and reads "yesterday", while 18:45 UTC is 00:15 on the
    // 20th and reads "today". Elapsed hours alone would get the first one wrong.
    void relativeDaysAreIndiaCalendarDays_data()
    {
        QTest::addColumn<QDateTime>("seen");
        QTest::addColumn<QString>("text");
        // Now: 20 Dec 2026, 00:30 in India (19 Dec 19:00 UTC).
        QTest::newRow("an hour ago, yesterday in India") << QDateTime(QDate(2026, 12, 19), QTime(18, 0), Qt::UTC) << "yesterday";
        QTest::newRow("same India day") << QDateTime(QDate(2026, 12, 19), QTime(18, 45), Qt::UTC) << "today";
        QTest::newRow("two India days") << QDateTime(QDate(2026, 12, 18), QTime(0, 0), Qt::UTC) << "2 days ago";
        // A machine without a date gets no text, not a wrong count of days.
        QTest::newRow("none") << QDateTime() << "";
    }
    void relativeDaysAreIndiaCalendarDays()
    {
        QFETCH(QDateTime, seen);
        QFETCH(QString, text);
        QCOMPARE(machine_lock::when(seen, QDateTime(QDate(2026, 12, 19), QTime(19, 0), Qt::UTC)), text);
    }

    // A machine's "last seen" without a zone is India time, on a machine in another zone.
    void lastSeenWithoutZoneIsIndiaTime()
    {
        // Makes the local zone differ from India for this test. Read as New York time, 23:50 would
        // be 04:50 UTC on the next day and not the expected 18:20 UTC.
        const MachineZone zone("America/New_York");
        const QDateTime now(QDate(2026, 12, 19), QTime(19, 0), Qt::UTC); // 20 Dec, 00:30 in India
        // Covers a time without a zone in both spellings, with T and with a space and
        // milliseconds, and a time ending in Z, which must keep its UTC meaning.
        const struct
        {
            const char *seen;
            QDateTime at;
            const char *when;
        } cases[] = {
            {"2026-12-19T23:50:00", QDateTime(QDate(2026, 12, 19), QTime(18, 20), Qt::UTC),
             "yesterday"},
            {"2026-12-20 00:10:00.000", QDateTime(QDate(2026, 12, 19), QTime(18, 40), Qt::UTC),
             "today"},
            {"2026-12-19T18:20:00Z", QDateTime(QDate(2026, 12, 19), QTime(18, 20), Qt::UTC),
             "yesterday"},
        };
        for (const auto &c : cases) {
            const KnownMachine m = KnownMachine::fromJson({{"mac", "AA"}, {"last_seen", c.seen}});
            QVERIFY2(m.lastSeen == c.at, c.seen);
            // 19800 s is 5 h 30 min. QDateTime compares moments and ignores the offset, so the
            // comparison above would pass without the value being held in India time.
            QCOMPARE(m.lastSeen.offsetFromUtc(), 19800);
            QCOMPARE(machine_lock::when(m.lastSeen, now), QString::fromLatin1(c.when));
        }
        // Text that is not a date gives an invalid time, which is the case that later reads as
        // empty text.
        QVERIFY(!KnownMachine::fromJson({{"last_seen", "soon"}}).lastSeen.isValid());
    }

    void entryDialogEnablesAddOnlyForAnAddress()
    {
        QWidget host;
        host.resize(600, 400);
        host.show();
        std::optional<QString> got;
        bool done = false;
        // The pointers are parameters and not captures. Parameters are copied into the coroutine
        // and live as long as it does, while captures would vanish with the temporary lambda at
        // the end of this statement, before the dialog is answered.
        detach([](QWidget *host, std::optional<QString> *got, bool *done) -> QCoro::Task<> {
            auto ask = machine_lock::askAddress(host);
            *got = co_await std::move(ask);
            *done = true;
        }(&host, &got, &done));
        QDialog *dialog = waitForDialog("macEntryDialog");
        QVERIFY(dialog);
        auto *edit = child<QLineEdit>(dialog, "macEntry");
        auto *add = child<QPushButton>(dialog, "macAdd");
        // Twelve proper digits, yet the placeholder address, so counting digits is not enough to
        // enable Add.
        edit->setText("02:00:00:00:00:00");
        QVERIFY(!add->isEnabled());
        edit->setText("aabb.ccdd.eeff");
        QVERIFY(add->isEnabled());
        QVERIFY(showsText(dialog, "Reads as AA:BB:CC:DD:EE:FF"));
        // The "Reads as" line grows into view over 160 ms and shrinks away for a bad address.
        QWidget *row = child<QWidget>(dialog, "macReadsRow");
        auto *size = row->findChild<QVariantAnimation *>("macReadsSize");
        QVERIFY(size);
        QCOMPARE(size->duration(), 160);
        // Lets the growing finish first, so that the shrinking below starts from a fully open row.
        QVERIFY(waitUntil([&] { return row->maximumHeight() > 0 && size->state() == QAbstractAnimation::Stopped; }));
        // One digit short, so Add must be disabled again and the line must go.
        edit->setText("aabb.ccdd.eef");
        QVERIFY(!add->isEnabled());
        QVERIFY(waitUntil([&] { return row->maximumHeight() == 0; }));
        edit->setText("aabb.ccdd.eeff");
        QVERIFY(add->isEnabled());
        click(add);
        QVERIFY(waitUntil([&] { return done; }));
        // The caller gets the normal form and not the dotted text that was typed.
        QCOMPARE(got, std::optional<QString>("AA:BB:CC:DD:EE:FF"));
    }

    void sectionPinsAndUnpinsKnownMachines()
    {
        LoginAccessUser account;
        KnownMachine m;
        m.mac = "11:22:33:44:55:66";
        m.label = "Front desk";
        m.loginCount = 4;
        account.machines = {m};
        // Higher than the one machine listed, so "Pick from 9 used" has to come from this count
        // and not from the length of the list.
        account.machineCount = 9;
        QList<MacRule> last;
        // The section reports each change by passing the whole new rule list to the callback. last
        // is declared earlier and so outlives the section that writes to it.
        MachineLockSection section(account, {"CRM", "HRMS"}, {}, true, [&](QList<MacRule> r) { last = r; });
        section.show();
        QVERIFY(showsText(&section, "Pick from 9 used"));
        click(&section, "machinePick");
        QVERIFY(waitUntil([&] { return section.isPickerOpen(); }));
        QWidget *row = nullptr;
        // The picker's rows may appear after the picker counts as open, so the search repeats
        // until a visible one turns up.
        QVERIFY(waitUntil([&] {
            for (QWidget *w : section.findChildren<QWidget *>("machineKnown"))
                if (w->isVisible())
                    row = w;
            return row != nullptr;
        }));
        clickInWindow(row, QPoint(5, 5));
        QVERIFY(waitUntil([&] { return last.size() == 1; }));
        // The label comes over from the known machine, and a rule made by picking starts without
        // portals, which means all of them.
        QCOMPARE(last.first().label, QStringLiteral("Front desk"));
        QVERIFY(last.first().allPortals());
        // The new rule's row comes in by growing the list over 220 ms; the tick fills over 160 ms.
        auto shown = [&](const char *name) {
            QWidget *found = nullptr;
            for (QWidget *w : section.findChildren<QWidget *>(name))
                if (w->isVisible())
                    found = w;
            return found;
        };
        // Looks for visible widgets by name each time, so a hidden one with the same name is not
        // taken by mistake.
        QVERIFY(waitUntil([&] { return shown("machineRules") && shown("machineTick"); }));
        auto *grow = shown("machineRules")->findChild<QVariantAnimation *>("machineRulesResize");
        QVERIFY(grow);
        QCOMPARE(grow->duration(), 220);
        QCOMPARE(grow->easingCurve().type(), QEasingCurve::OutCubic);
        QWidget *tick = shown("machineTick");
        QVERIFY(tick->property("pinned").toBool());
        auto *fill = tick->findChild<QVariantAnimation *>("machineTickFill");
        QVERIFY(fill);
        QCOMPARE(fill->duration(), 160);
        // The height limit has to be lifted once the growth ends, otherwise rows added later would
        // be cut off at the old height.
        QVERIFY(waitUntil([&] { return shown("machineRules")->maximumHeight() == QWIDGETSIZE_MAX; }));
        // Closing the picker fades it out before it goes.
        click(&section, "machinePick");
        // isPickerOpen() turns false while the picker is still on screen, so the state and the
        // visible widget are checked separately.
        QVERIFY(waitUntil([&] { return !section.isPickerOpen(); }));
        QVERIFY(shown("machinePicker")); // still fading
        QVERIFY(waitUntil([&] { return !shown("machinePicker"); }, 2000));
    }
};

NORVANE_TEST(TstMachineLock)
#include "tst_machine_lock.moc"
