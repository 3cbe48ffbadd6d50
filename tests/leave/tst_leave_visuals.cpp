/*
 * Pins down how leave records are turned into text, colours and widgets. The table-driven slots
 * come in pairs: the function ending in _data fills rows, and the slot of the same name runs once
 * per row, fetching the columns by name, so names and types must agree on both sides. The later
 * slots build real widgets and find their parts by object name, which makes those names part of
 * what is tested. The expected strings and colours are exact, so a change of wording or palette
 * has to be made here too.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "support/app_look.h"

#include "features/leave/models/leave_visuals.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace leave_visuals;
using norvane::test::findChildWidget;

// Status looks, date and minutes texts, type looks, decision notes and the row.
class TstLeaveVisuals : public QObject
{
    Q_OBJECT

private slots:
    // Colour and ink are compared as QRgb with the alpha in the top byte, so the expected numbers
    // begin with 0xFF for fully opaque.
    void statuses_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<QRgb>("ink");
        QTest::newRow("pending") << "PENDING"
                                 << "Pending" << 0xFFEF6C00u << 0xFFB26A00u;
        QTest::newRow("approved") << "APPROVED"
                                  << "Approved" << 0xFF00B853u << 0xFF0A8F49u;
        QTest::newRow("rejected") << "REJECTED"
                                  << "Rejected" << 0xFFFF5252u << 0xFFC62828u;
        // The label ignores case but the colours do not: lower-case "cancelled" still reads
        // "Cancelled", yet takes the same pair as PENDING. Only the upper-case code in the next
        // row gets the grey.
        QTest::newRow("cancelled") << "cancelled"
                                   << "Cancelled" << 0xFFEF6C00u << 0xFFB26A00u;
        QTest::newRow("CANCELLED") << "CANCELLED"
                                   << "Cancelled" << 0xFF9E9E9Eu << 0xFF5B6472u;
        // An unlisted code is shown rather than hidden. Its first letter stays large, the rest
        // goes to lower case and the underscore is kept, so ON_HOLD reads "On_hold" in the pending
        // colours.
        QTest::newRow("unknown") << "ON_HOLD"
                                 << "On_hold" << 0xFFEF6C00u << 0xFFB26A00u;
        QTest::newRow("empty") << ""
                               << "" << 0xFFEF6C00u << 0xFFB26A00u;
    }
    void statuses()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QRgb, color);
        QFETCH(QRgb, ink);
        QCOMPARE(leaveStatusLabel(code), label);
        QCOMPARE(leaveStatusColor(code).rgba(), color);
        QCOMPARE(leaveStatusInk(code).rgba(), ink);
    }

    void dateRanges_data()
    {
        QTest::addColumn<QJsonValue>("from");
        QTest::addColumn<QJsonValue>("to");
        QTest::addColumn<QString>("label");
        // The same range as told by leaveDateRangeLabelIn for 2025. The year is dropped only when
        // the whole range lies in 2025.
        QTest::addColumn<QString>("in2025");
        QTest::newRow("same month")
            << QJsonValue("2025-03-03") << QJsonValue("2025-03-05") << "3 – 5 Mar 2025"
            << "3 – 5 Mar";
        // Both months are named once they differ, but a shared year is still written once, at the
        // end.
        QTest::newRow("two months")
            << QJsonValue("2025-02-28") << QJsonValue("2025-03-02") << "28 Feb – 2 Mar 2025"
            << "28 Feb – 2 Mar";
        // One end inside 2025 is not enough: 30 Dec 2024 to 2 Jan 2025 keeps both years in the
        // short form too, or the reader could not tell which December is meant.
        QTest::newRow("two years")
            << QJsonValue("2024-12-30") << QJsonValue("2025-01-02") << "30 Dec 2024 – 2 Jan 2025"
            << "30 Dec 2024 – 2 Jan 2025";
        QTest::newRow("into next year")
            << QJsonValue("2025-12-30") << QJsonValue("2026-01-02") << "30 Dec 2025 – 2 Jan 2026"
            << "30 Dec 2025 – 2 Jan 2026";
        // A time after the date is ignored, so both ends are 5 March and fold into a single date.
        QTest::newRow("one day with time")
            << QJsonValue("2025-03-05T00:00:00Z") << QJsonValue("2025-03-05") << "5 Mar 2025"
            << "5 Mar";
        // A missing end is read as a leave of one day, not as an open range.
        QTest::newRow("to missing") << QJsonValue("2025-03-05") << QJsonValue() << "5 Mar 2025"
                                    << "5 Mar";
        QTest::newRow("both missing") << QJsonValue() << QJsonValue() << ""
                                      << "";
        // One unreadable end turns formatting off for both: the readable 2025-03-05 is also shown
        // as received, beside "next week".
        QTest::newRow("unreadable to")
            << QJsonValue("2025-03-05") << QJsonValue("next week") << "2025-03-05 – next week"
            << "2025-03-05 – next week";
        QTest::newRow("unreadable from") << QJsonValue("soon") << QJsonValue() << "soon"
                                         << "soon";
    }
    void dateRanges()
    {
        QFETCH(QJsonValue, from);
        QFETCH(QJsonValue, to);
        QFETCH(QString, label);
        QFETCH(QString, in2025);
        QCOMPARE(leaveDateRangeLabel(from, to), label);
        QCOMPARE(leaveDateRangeLabelIn(from, to, 2025), in2025);
    }

    void lengthsAndTypes()
    {
        // The wording changes at whole hours: 60 gives "1 hr", 61 is one hour and one minute and
        // gives "1h 1m", and 120 is whole again, so "2 hr".
        const QList<std::pair<int, QString>> lengths{{15, "15 min"}, {59, "59 min"}, {60, "1 hr"},
                                                     {61, "1h 1m"},  {90, "1h 30m"}, {120, "2 hr"}};
        for (const auto &[minutes, text] : lengths)
            QCOMPARE(shortLeaveLength(minutes), text);

        // The order of the tests on the name matters. "Emergency" wins over "unpaid" and over
        // "sick", wherever it stands in the name, and upper or lower case makes no difference.
        const QList<std::tuple<QString, QString, QRgb>> types{
            {"Unpaid Emergency Leave", "emergency_share", 0xFFE0533D},
            {"Emergency sick leave", "emergency_share", 0xFFE0533D},
            {"LWP", "money_off", 0xFF64748B},
            {"SICK LEAVE", "medical_services", 0xFF0EA5A5},
            {"Paternity Leave", "child_friendly", 0xFF9333EA},
            {"Annual Leave", "beach_access", 0xFF004B93}};
        for (const auto &[name, icon, accent] : types) {
            QCOMPARE(leaveIconFor(name), icon);
            QCOMPARE(leaveAccentFor(name).rgba(), accent);
        }
    }

    void decisionNotes_data()
    {
        QTest::addColumn<QJsonValue>("record");
        QTest::addColumn<QString>("heading"); // empty: no note
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QRgb>("tone");
        // An approval that names nobody and carries no remark has nothing to tell, so there is no
        // note at all.
        QTest::newRow("approved, nobody, no remarks")
            << QJsonValue(QJsonObject{{"status", "APPROVED"}}) << ""
            << ""
            << "" << 0u;
        // Spaces around the name are trimmed before it goes into the heading, and without
        // decided_on the time stays empty while the note is still made.
        QTest::newRow("cancelled by name, no time")
            << QJsonValue(QJsonObject{{"status", "CANCELLED"}, {"approver_name", " Asha "}})
            << "Cancelled by Asha"
            << ""
            << "remove_circle" << 0xFF5B6472u;
        // The time is moved from UTC to India, five and a half hours ahead: 20:00 on 31 March
        // becomes 01:30 on 1 April, so the date changes as well. With no approver_name in the
        // record the username is used.
        QTest::newRow("approved with time (India)")
            << QJsonValue(QJsonObject{{"status", "APPROVED"},
                                      {"approver_username", "hr.admin"},
                                      {"decided_on", "2025-03-31T20:00:00Z"}})
            << "Approved by hr.admin"
            << "1 Apr 2025, 01:30 AM IST"
            << "check_circle" << 0xFF0A8F49u;
        // A time that cannot be parsed costs only the time text; heading, icon and tone remain.
        QTest::newRow("unparsable time")
            << QJsonValue(QJsonObject{
                   {"status", "REJECTED"}, {"approver_name", "Ravi"}, {"decided_on", "yesterday"}})
            << "Rejected by Ravi"
            << ""
            << "cancel" << 0xFFC62828u;
        // A pending request has no decision yet, so its note comes from the remark alone. The
        // heading says "Note from" and the time is left out although decided_on is present.
        QTest::newRow("pending remark from login")
            << QJsonValue(QJsonObject{{"status", "PENDING"},
                                      {"approver_username", "hr.admin"},
                                      {"approver_remarks", "Check dates"},
                                      {"decided_on", "2025-03-31T20:00:00Z"}})
            << "Note from hr.admin"
            << ""
            << "chat_bubble" << 0xFF0A8F49u;
        // The username stands in only for an absent name. An empty approver_name counts as given,
        // which leaves nobody to mention and so no note.
        QTest::newRow("empty name does not fall back")
            << QJsonValue(QJsonObject{{"status", "APPROVED"},
                                      {"approver_name", ""},
                                      {"approver_username", "hr.admin"}})
            << ""
            << ""
            << "" << 0u;
        QTest::newRow("pending without remarks")
            << QJsonValue(QJsonObject{{"status", "PENDING"}, {"approver_name", "Asha"}}) << ""
            << ""
            << "" << 0u;
        // A record that is plain text and not an object yields no note instead of an error.
        QTest::newRow("not a map") << QJsonValue("APPROVED") << ""
                                   << ""
                                   << "" << 0u;
    }
    void decisionNotes()
    {
        QFETCH(QJsonValue, record);
        QFETCH(QString, heading);
        QFETCH(QString, time);
        QFETCH(QString, icon);
        QFETCH(QRgb, tone);
        // The content and the widget are made separately from one record and must agree on whether
        // there is a note. The widget has no parent here, so the unique_ptr deletes it.
        const auto content = LeaveDecisionNote::contentOf(record);
        std::unique_ptr<LeaveDecisionNote> note(LeaveDecisionNote::of(record));
        QCOMPARE(bool(content), !heading.isEmpty());
        QCOMPARE(bool(note), !heading.isEmpty());
        // Rows with an empty heading end here, since there is neither content nor widget to read.
        // Their zero tone is therefore a filler that is not compared.
        if (!content)
            return;
        QCOMPARE(content->heading, heading);
        QCOMPARE(content->time, time);
        QCOMPARE(content->icon, icon);
        QCOMPARE(content->tone.rgba(), tone);
        QCOMPARE(findChildWidget<QLabel>(note.get(), "leaveDecisionHeading")->text(), heading);
    }

    void rowLayout()
    {
        LeaveRow::Fields f;
        f.dateLabel = QStringLiteral("3 – 5 Mar");
        f.lengthLabel = QStringLiteral("3 days");
        f.title = QStringLiteral("Annual Leave");
        f.subtitle = QStringLiteral("from Annual Pool");
        f.reason = QStringLiteral("Wedding");
        f.status = QStringLiteral("PENDING");
        f.note = QStringLiteral("Once approved: …");
        LeaveRow row(f);
        // 430 px is the narrowest width that still shows the date column; at 429 the row turns
        // compact. A child counts as visible only once its window is shown, hence the wait before
        // the checks.
        row.resize(430, 120);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        QVERIFY(!row.isCompact());
        QVERIFY(findChildWidget<QWidget>(&row, "leaveRowDate")->isVisible());
        row.resize(429, 120);
        // Polled, because the switch to the compact form may follow the resize through the event
        // loop.
        QTRY_VERIFY(row.isCompact());
        auto *line = findChildWidget<QLabel>(&row, "leaveRowCompactLine");
        QVERIFY(line->isVisible());
        // The compact line takes over what the hidden date column showed, joining date and length
        // into one text.
        QCOMPARE(line->text(), QStringLiteral("3 – 5 Mar  ·  3 days"));
        QVERIFY(!findChildWidget<QWidget>(&row, "leaveRowDate")->isVisible());
        QCOMPARE(findChildWidget<QLabel>(&row, "leaveStatusChipText")->text(),
                 QStringLiteral("Pending"));
    }


    // Under the application's look a pending row's Withdraw is set in the row's own type, as
    // the title is, not in the larger size of the application's buttons: the action line
    // takes no more height than its text and padding.
    void rowActionKeepsTheRowType()
    {
        // Has to be set up before the row is built, so that the row gets its fonts and sizes under
        // the application's look, and has to outlive the measuring below.
        norvane::test::AppLookScope look;
        LeaveRow::Fields f;
        f.dateLabel = QStringLiteral("21 – 31 Dec");
        f.lengthLabel = QStringLiteral("8 days");
        f.title = QStringLiteral("Annual Leave");
        f.reason = QStringLiteral("Year-end trip home");
        f.status = QStringLiteral("PENDING");
        f.actions.append(leaveCardAction(QColor(Qt::red), QStringLiteral("close"),
                                         QStringLiteral("Withdraw"), {}));
        LeaveRow row(f);
        // The row is given the height it asks for at this width, so spare height cannot stretch
        // the button and spoil the last check.
        row.resize(700, row.heightForWidth(700));
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        auto *action = findChildWidget<QPushButton>(&row, "leaveCardAction");
        auto *title = findChildWidget<QWidget>(&row, "leaveRowTitle");
        // QFontInfo reports the size actually in use. QFont::pixelSize would be -1 for a font set
        // in points, and two such fonts would compare equal whatever their sizes.
        QCOMPARE(QFontInfo(action->font()).pixelSize(), QFontInfo(title->font()).pixelSize());
        QCOMPARE(action->font().weight(), title->font().weight());
        const int line = QFontMetrics(action->font()).height();
        // The limit is the text line plus 10 px: a 16 px line allows a button of at most 26 px.
        QVERIFY2(action->height() <= line + 2 * 4 + 2,
                 qPrintable(QStringLiteral("%1 for a %2 px line").arg(action->height()).arg(line)));
    }

    void rowCards()
    {
        // No rows still gives a widget, not null, but one without size or children, so it takes up
        // no room.
        std::unique_ptr<QWidget> empty(leaveRowCard({}));
        QCOMPARE(empty->size(), QSize(0, 0));
        QVERIFY(empty->findChildren<QWidget *>().isEmpty());
        std::unique_ptr<QWidget> one(leaveRowCard({new QLabel("a")}));
        // Dividers stand between rows and not around them: one row has none, three rows have two.
        QCOMPARE(one->findChildren<QWidget *>("leaveRowDivider").size(), 0);
        std::unique_ptr<QWidget> three(
            leaveRowCard({new QLabel("a"), new QLabel("b"), new QLabel("c")}));
        QCOMPARE(three->findChildren<QWidget *>("leaveRowDivider").size(), 2);
    }
};
NORVANE_TEST(TstLeaveVisuals)

#include "tst_leave_visuals.moc"
