/*
 * Checks the period arithmetic, the report query and the download rules without a window or a
 * server: fixed dates and choices go in, and the labels, dates or key/value pairs that come out
 * are compared with fixed expectations. Most tests are table driven. A _data slot fills the rows
 * and Qt Test runs the slot of the same name once per row, so column names and C++ types must
 * agree between the two. The later tests cover whether a preview allows a download, how its counts
 * are worded and under which name the workbook is saved.
 */
#include "support/norvane_test.h"

#include "features/meetings/models/fy_period.h"
#include "features/meetings/models/meeting_report_query.h"

#include <QJsonObject>
#include <QTest>

using fy_period::Kind;

namespace {
// Returns the value of the first pair with this key. A missing key gives a marker text, which
// keeps "not sent" apart from "sent with an empty value".
QString reportValueOf(const ReportQuery &query, const QString &key)
{
    for (const auto &pair : query)
        if (pair.first == key)
            return pair.second;
    return QStringLiteral("<absent>");
}
} // namespace

class TstMeetingReportModel : public QObject
{
    Q_OBJECT

private slots:
    // A financial year is numbered by the calendar year in which it starts, on 1 April: 31 March
    // 2026 still belongs to 2025, and the next day opens 2026.
    void financialYear_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("fy");
        QTest::addColumn<QString>("text");
        QTest::newRow("31 March") << QDate(2026, 3, 31) << 2025 << "FY 2025-26";
        QTest::newRow("1 April") << QDate(2026, 4, 1) << 2026 << "FY 2026-27";
        QTest::newRow("15 January") << QDate(2025, 1, 15) << 2024 << "FY 2024-25";
        // The second part of the text is the following year modulo 100, padded to two digits: 2008
        // gives 09, and 2099 wraps to 00 in the next row.
        QTest::newRow("zero padded") << QDate(2008, 6, 1) << 2008 << "FY 2008-09";
        QTest::newRow("century wrap") << QDate(2099, 12, 1) << 2099 << "FY 2099-00";
    }
    void financialYear()
    {
        QFETCH(QDate, date);
        QTEST(fy_period::fy(date), "fy");
        QTEST(fy_period::fyText(fy_period::fy(date)), "text");
    }

    // The same anchor, 15 February 2026, is read under each kind. Counted from April, February is
    // the eleventh month, so it falls in Q4 and H2 of FY 2025-26, while the month kind sends the
    // calendar number 2.
    void anchorLabelsAndQuery_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("fy") << int(Kind::Fy) << "FY 2025-26 · Apr 2025 – Mar 2026"
                            << "fy"
                            << "2025";
        QTest::newRow("quarter") << int(Kind::Quarter) << "Q4 FY 2025-26 · Jan–Mar"
                                 << "q"
                                 << "4";
        QTest::newRow("half") << int(Kind::Half) << "H2 FY 2025-26 · Oct–Mar"
                              << "h"
                              << "2";
        QTest::newRow("month") << int(Kind::Month) << "February 2026"
                               << "month"
                               << "2";
        // 15 February 2026 is a Sunday and closes a week that began on Monday the 9th. The query
        // carries the anchor itself, not the first day of that week.
        QTest::newRow("week") << int(Kind::Week) << "9 Feb – 15 Feb 2026"
                              << "date"
                              << "2026-02-15";
    }
    void anchorLabelsAndQuery()
    {
        QFETCH(int, kind);
        const QDate anchor(2026, 2, 15);
        QTEST(fy_period::labelFor(Kind(kind), anchor), "label");
        MeetingReportChoice choice;
        choice.kind = Kind(kind);
        choice.anchor = anchor;
        const auto query = choice.query();
        QVERIFY(query);
        // Read by position on purpose: the period kind has to be the first pair of the query.
        QCOMPARE(query->first().second, fy_period::kindName(Kind(kind)));
        QCOMPARE(reportValueOf(*query, "date_basis"), QStringLiteral("scheduled"));
        QFETCH(QString, key);
        QTEST(reportValueOf(*query, key), "value");
        // With nobody picked, the key is left out altogether instead of being sent empty.
        QCOMPARE(reportValueOf(*query, "employee"), QStringLiteral("<absent>"));
    }

    void firstQuarterOfTheYear()
    {
        QCOMPARE(fy_period::labelFor(Kind::Quarter, QDate(2025, 5, 3)),
                 QStringLiteral("Q1 FY 2025-26 · Apr–Jun"));
        // 30 September is the last day of the first half, so this also pins the upper edge of H1.
        QCOMPARE(fy_period::labelFor(Kind::Half, QDate(2025, 9, 30)),
                 QStringLiteral("H1 FY 2025-26 · Apr–Sep"));
    }

    void stepping_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QDate>("anchor");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QDate>("expected");
        // Month, quarter, half and year steps land on the first day of the target month. That
        // avoids dates that do not exist: 31 January plus one month is 1 February, not 31
        // February.
        QTest::newRow("month from 31 Jan")
            << int(Kind::Month) << QDate(2026, 1, 31) << 1 << QDate(2026, 2, 1);
        QTest::newRow("month back over new year")
            << int(Kind::Month) << QDate(2026, 1, 10) << -1 << QDate(2025, 12, 1);
        // Weeks move by seven days and do not snap to the start of a period: Wednesday the 18th
        // goes to Wednesday the 25th.
        QTest::newRow("week keeps weekday")
            << int(Kind::Week) << QDate(2026, 2, 18) << 1 << QDate(2026, 2, 25);
        // The step counts three months from the anchor's own month, not from the start of its
        // quarter: November 2025 leads to February 2026, although the new quarter begins in
        // January.
        QTest::newRow("quarter over year end")
            << int(Kind::Quarter) << QDate(2025, 11, 20) << 1 << QDate(2026, 2, 1);
        QTest::newRow("half back")
            << int(Kind::Half) << QDate(2026, 2, 15) << -1 << QDate(2025, 8, 1);
        QTest::newRow("fy") << int(Kind::Fy) << QDate(2026, 2, 15) << 1 << QDate(2027, 2, 1);
    }
    void stepping()
    {
        QFETCH(int, kind);
        QFETCH(QDate, anchor);
        QFETCH(int, delta);
        QTEST(fy_period::step(Kind(kind), anchor, delta), "expected");
    }

    void customNeedsBothDates()
    {
        MeetingReportChoice choice;
        choice.kind = Kind::Custom;
        choice.from = QDate(2026, 3, 5);
        // With one date still missing there is no query at all, so callers must test the optional
        // before they use it.
        QVERIFY(!choice.query());
        choice.to = QDate(2026, 3, 1); // before From: kept as chosen
        const auto query = choice.query();
        QVERIFY(query);
        QCOMPARE(reportValueOf(*query, "from"), QStringLiteral("2026-03-05"));
        QCOMPARE(reportValueOf(*query, "to"), QStringLiteral("2026-03-01"));
    }

    void employeeAndFilters_data()
    {
        QTest::addColumn<int>("teamSize");
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("includeTeam");
        // The team is included only when the switch is on and the person has a team: size 0 gives
        // "0" even with the switch on.
        QTest::newRow("no team") << 0 << true << "0";
        QTest::newRow("team, switch on") << 3 << true << "1";
        QTest::newRow("team, switch off") << 3 << false << "0";
    }
    void employeeAndFilters()
    {
        MeetingReportChoice choice;
        choice.kind = Kind::Month;
        choice.anchor = QDate(2026, 3, 9);
        choice.employeeId = 17;
        QFETCH(int, teamSize);
        QFETCH(bool, switchOn);
        choice.pickedTeamSize = teamSize;
        choice.includeTeam = switchOn;
        choice.status = "COMPLETED";
        choice.channel = "VISIT";
        const ReportQuery query = *choice.query();
        QStringList keys;
        for (const auto &p : query)
            keys << p.first;
        // The whole list is compared, so a changed order or an extra key fails as well as a
        // missing one.
        QCOMPARE(keys, (QStringList{"period", "date_basis", "year", "month", "employee",
                                    "include_team", "status", "channel"}));
        QCOMPARE(reportValueOf(query, "month"), QStringLiteral("3"));
        QCOMPARE(reportValueOf(query, "employee"), QStringLiteral("17"));
        QTEST(reportValueOf(query, "include_team"), "includeTeam");
    }

    void downloadNeedsAUsablePreview_data()
    {
        // The held column says whether there is a preview at all, which an empty JSON object could
        // not express: "no preview" and "counts missing" are different cases.
        QTest::addColumn<bool>("held");
        QTest::addColumn<QJsonObject>("preview");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<bool>("error");
        QTest::addColumn<bool>("enabled");
        // One count above zero is enough: three meetings with no follow-ups can be downloaded.
        const QJsonObject good{{"meetings", 3}, {"followups", 0}};
        QTest::newRow("usable") << true << good << false << false << true;
        QTest::newRow("no preview") << false << QJsonObject() << false << false << false;
        QTest::newRow("still counting") << true << good << true << false << false;
        QTest::newRow("error held") << true << good << false << true << false;
        QTest::newRow("too many") << true << QJsonObject{{"meetings", 9}, {"too_many", true}}
                                  << false << false << false;
        // The flag blocks the download only as a JSON boolean. The text "true" does not count,
        // just as QJsonValue::toBool() gives false for a string.
        QTest::newRow("too_many as text is not true")
            << true << QJsonObject{{"meetings", 9}, {"too_many", "true"}} << false << false << true;
        QTest::newRow("nothing in period")
            << true << QJsonObject{{"meetings", 0}, {"followups", 0}} << false << false << false;
        // Missing counts weigh the same as zeros, so a preview with only a label has nothing to
        // download.
        QTest::newRow("counts missing")
            << true << QJsonObject{{"period_label", "x"}} << false << false << false;
    }
    void downloadNeedsAUsablePreview()
    {
        QFETCH(bool, held);
        QFETCH(QJsonObject, preview);
        QFETCH(bool, counting);
        QFETCH(bool, error);
        const std::optional<QJsonObject> p =
            held ? std::optional<QJsonObject>(preview) : std::nullopt;
        QTEST(meeting_report::canDownload(p, counting, false, error), "enabled");
        // The third argument alone is enough to refuse: it flips to true here while the others
        // stay as they were, and even the usable row must then be turned down.
        if (held)
            QVERIFY(!meeting_report::canDownload(p, counting, true, error));
    }

    void countWords()
    {
        // Each word follows its own count. The singular is for exactly 1, and zero takes the
        // plural.
        QCOMPARE(meeting_report::countsText({{"meetings", 1}, {"followups", 1}}),
                 QStringLiteral("1 meeting · 1 follow-up"));
        QCOMPARE(meeting_report::countsText({{"meetings", 0}, {"followups", 2}}),
                 QStringLiteral("0 meetings · 2 follow-ups"));
    }

    void workbookName_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "Meetings_FY2025.xlsx"
                               << "Meetings_FY2025.xlsx";
        // Only the part after the last slash or backslash is kept, and its extension gives way to
        // .xlsx: ..\x.exe is cut to x.exe and saved as x.xlsx.
        QTest::newRow("climbing path and program") << "..\\x.exe"
                                                   << "x.xlsx";
        QTest::newRow("unix path") << "../../etc/report.sh"
                                   << "report.xlsx";
        QTest::newRow("no extension") << "Team report"
                                      << "Team report.xlsx";
        // The odd characters are dropped, not replaced by a filler, so the letters a, b, c and d
        // close up.
        QTest::newRow("odd characters") << "a<b>:c|d?.xlsx"
                                        << "abcd.xlsx";
        // When no usable name is left, a fixed one steps in. The same happens for a name of dots
        // only and for a path that ends in a separator, because its last part is empty.
        QTest::newRow("empty") << ""
                               << "Meetings_FollowUps.xlsx";
        QTest::newRow("only dots") << "..."
                                   << "Meetings_FollowUps.xlsx";
        QTest::newRow("trailing separator") << "reports/"
                                            << "Meetings_FollowUps.xlsx";
    }
    void workbookName()
    {
        QFETCH(QString, server);
        QTEST(meeting_report::workbookFileName(server), "saved");
    }
};

NORVANE_TEST(TstMeetingReportModel)
#include "tst_meeting_report.moc"
