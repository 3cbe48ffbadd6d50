/*
 * Runs hand-written JSON records through the leave register's plain functions and its table model,
 * and checks the rows, totals, comments and wording that come out. The records of march() go
 * through leave_register::rows(), whose result is then read directly, summed by stats() or handed
 * to LeaveRegisterModel. A change to march() therefore shifts the expected values in several tests
 * at once. The comment, heading and month tests call their functions directly with small inputs of
 * their own.
 */
#include "support/norvane_test.h"

#include "features/leave/models/leave_register_model.h"
#include "features/leave/models/leave_register_rows.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QTest>

using namespace leave_register;

namespace {

// Two requests of Asha and a short leave of Ravi in March 2026, out of order.
QJsonObject march()
{
    // The values vary in form on purpose: days comes once as the text "2.0" and once as the number
    // 0.5, and some texts carry spaces that must be trimmed. The bare string is no object and has
    // to be dropped, so two requests and one short leave give three rows.
    return QJsonObject{
        {"requests",
         QJsonArray{QJsonObject{{"employee", 11}, {"full_name", "Asha Rao"},
                                {"employee_code", " E011 "}, {"employee_department", "Finance"},
                                {"from_date", "2026-03-04"}, {"to_date", "2026-03-05"},
                                {"leave_type_name", "Casual Leave"}, {"days", "2.0"},
                                {"status", "APPROVED"}, {"approver_name", "Kiran"}},
                    QJsonObject{{"employee", 11}, {"full_name", "Asha Rao"},
                                {"from_date", "2026-03-02"}, {"to_date", "2026-03-02"},
                                {"day_portion", "FIRST_HALF"}, {"days", 0.5},
                                {"status", "PENDING"}, {"approver_name", "Kiran"}},
                    "not a record"}},
        {"short_leaves",
         QJsonArray{QJsonObject{{"employee", 12}, {"username", "ravi@firm.in"},
                                {"date", "2026-03-03"}, {"kind_display", "Late arrival"},
                                {"minutes", 60}, {"status", "REJECTED"},
                                {"approver_username", "kiran"}, {"reason", " traffic "}}}}};
}

} // namespace

// The company's month as one sorted list, with its totals, texts and table.
class TstLeaveRegisterRows : public QObject
{
    Q_OBJECT

private slots:
    void rowsInterleaveByDateAndName()
    {
        // The namespace is spelled out because the variable being declared is already in scope
        // here, and a plain rows would name the variable instead of the function.
        const QList<LeaveRegisterRow> rows = leave_register::rows(march());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].from, QStringLiteral("2026-03-02"));
        QCOMPARE(rows[1].type, QStringLiteral("Short Leave")); // the 3rd sits between
        QCOMPARE(rows[2].from, QStringLiteral("2026-03-04"));

        // Half a day without a portion label reads "Half day" and counts as "days".
        QCOMPARE(rows[0].note, QStringLiteral("Half day"));
        QCOMPARE(rows[0].duration, QStringLiteral("0.5"));
        QCOMPARE(rows[0].unit, QStringLiteral("days"));
        // The record has no leave_type_name, so the general word stands in.
        QCOMPARE(rows[0].type, QStringLiteral("Leave"));
        // A pending request named by its approver has no comment yet.
        QCOMPARE(rows[0].comment, QString());
        // Sixty minutes stay minutes.
        QCOMPARE(rows[1].duration, QStringLiteral("60"));
        QCOMPARE(rows[1].unit, QStringLiteral("minutes"));
        // Without a full_name the username serves as the name.
        QCOMPARE(rows[1].name, QStringLiteral("ravi@firm.in"));
        QCOMPARE(rows[1].comment, QStringLiteral("Rejected by kiran"));
        QCOMPARE(rows[1].reason, QStringLiteral("traffic"));
        // The text "2.0" is read as a number and shown without its empty decimal.
        QCOMPARE(rows[2].duration, QStringLiteral("2"));
        QCOMPARE(rows[2].sub, QStringLiteral("E011 • Finance"));
        QCOMPARE(rows[2].comment, QStringLiteral("Approved by Kiran"));

        // Asha's two requests count as one person, so three entries give two people. Days off are
        // 0.5 + 2 = 2.5: the pending half day is included, and Ravi's 60 minutes add nothing.
        const Stats s = stats(rows);
        QCOMPARE(s.entries, 3);
        QCOMPARE(s.people, 2);
        QCOMPARE(s.daysOff, 2.5);

        // Same start date: by name, ignoring case.
        QJsonObject same{{"requests", QJsonArray{QJsonObject{{"full_name", "zoe"}, {"from_date", "2026-03-02"}},
                                                 QJsonObject{{"full_name", "Anil"}, {"from_date", "2026-03-02"}}}}};
        // The input has zoe first, so a list left in its order of arrival would fail.
        QCOMPARE(leave_register::rows(same).first().name, QStringLiteral("Anil"));
        // Exactly one day reads "day".
        QCOMPARE(rowOfRequest(QJsonObject{{"days", "1"}}).unit, QStringLiteral("day"));
    }

    void shortLeavesNeverCountAsDaysOff()
    {
        QJsonObject onlyShort = march();
        // With the key gone altogether, rows() must treat the requests as an empty list and still
        // read the short leaves.
        onlyShort.remove("requests");
        const Stats s = stats(leave_register::rows(onlyShort));
        QCOMPARE(s.entries, 1);
        QCOMPARE(s.people, 1);
        QCOMPARE(s.daysOff, 0.0);
    }

    void decisionComments_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("comment");
        QTest::newRow("remarks alone") << QJsonObject{{"approver_remarks", " ok "}} << "ok";
        QTest::newRow("remarks and name")
            << QJsonObject{{"approver_remarks", "ok"}, {"approver_name", "Kiran"}} << "ok — Kiran";
        // A key that is present but empty ends the search for a name. The username is used only
        // where approver_name is absent, as in Ravi's record above.
        QTest::newRow("empty name does not fall back")
            << QJsonObject{{"status", "APPROVED"}, {"approver_name", ""}, {"approver_username", "k"}}
            << "";
        QTest::newRow("nothing") << QJsonObject{{"status", "APPROVED"}} << "";
    }

    void decisionComments()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, comment);
        QCOMPARE(decisionComment(record), comment);
    }

    void headingsEmptyTextsAndMonths()
    {
        // Only the month and year of a date matter to these functions: 17 February 2024 below
        // gives the whole month, up to the 29th in a leap year.
        const QDate march2026(2026, 3, 1);
        QCOMPARE(heading("APPROVED", march2026), QStringLiteral("Approved leave in March 2026"));
        QCOMPARE(heading("ALL", march2026), QStringLiteral("Leave in March 2026"));
        QCOMPARE(emptyText("APPROVED", "", march2026), QStringLiteral("No approved leave in March 2026."));
        // With a name the sentence is built around the person, and with an empty name it speaks of
        // the month alone.
        QCOMPARE(emptyText("REJECTED", "Asha", march2026),
                 QStringLiteral("Nothing of Asha's was rejected in March 2026."));
        QCOMPARE(emptyText("ALL", "Asha", march2026), QStringLiteral("Asha has no leave in March 2026."));
        QCOMPARE(emptyText("ALL", "", march2026), QStringLiteral("No leave at all in March 2026."));
        QCOMPARE(monthRange(QDate(2024, 2, 17)),
                 qMakePair(QStringLiteral("2024-02-01"), QStringLiteral("2024-02-29")));
        // Spaces are trimmed before the first letter is taken, and a name with nothing left gives
        // a question mark.
        QCOMPARE(initial("  asha"), QStringLiteral("A"));
        QCOMPARE(initial(" "), QStringLiteral("?"));
    }

    void tableModel()
    {
        LeaveRegisterModel model;
        // Attached before setRows(), so that the tester also follows the signals the model sends
        // while its rows change.
        QAbstractItemModelTester tester(&model);
        model.setRows(leave_register::rows(march()));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.headerData(LeaveRegisterModel::Start, Qt::Horizontal).toString(),
                 QStringLiteral("LEAVE START DATE"));
        // Row 2 is the request of 4 March because the model shows the rows in the sorted order it
        // was given.
        QCOMPARE(model.index(2, LeaveRegisterModel::Start).data().toString(), QStringLiteral("4 Mar 2026"));
        QCOMPARE(model.index(0, LeaveRegisterModel::Reason).data().toString(), QStringLiteral("—"));
        QCOMPARE(model.index(1, LeaveRegisterModel::Reason).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("traffic"));
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp rather than
// in a header.
NORVANE_TEST(TstLeaveRegisterRows)

#include "tst_leave_register_rows.moc"
