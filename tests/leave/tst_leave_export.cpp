#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/xlsx_reader.h"

#include "core/export/pro_excel_export.h"
#include "features/attendance/services/leave_export.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QWidget>

#include <ctime>

using namespace norvane::test;

namespace {

QJsonObject request(const QString &name, const QJsonValue &status, double days)
{
    return QJsonObject{{"full_name", name},
                       {"employee_code", "E1"},
                       {"leave_type_name", "Annual"},
                       {"leave_type_is_paid", true},
                       {"from_date", "2025-03-05"},
                       {"to_date", "2025-03-07"},
                       {"days", days},
                       {"status", status},
                       {"applied_on", "2025-03-31T20:00:00Z"},
                       {"approver_name", ""},
                       {"approver_username", "hr@x.in"},
                       {"reason", "=HYPERLINK(\"x\")"}};
}

QJsonObject registerAnswer()
{
    return QJsonObject{
        {"requests", QJsonArray{request("Asha", "APPROVED", 3), request("Bina", "PENDING", 2),
                                request("Chitra", "approved", 1.5)}},
        {"short_leaves", QJsonArray{QJsonObject{{"username", "dev@x.in"},
                                                {"date", "2025-03-03"},
                                                {"kind", "EARLY_DEPARTURE"},
                                                {"minutes", "90"},
                                                {"status", "ON_HOLD"}}}}};
}

// Excel's serial day number of a date.
double serial(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

void setZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

// The leave workbooks: their sheets and cells, read back from the written file, in any zone.
class TstLeaveExport : public QObject
{
    Q_OBJECT

    QByteArray m_zone;

private slots:
    void initTestCase() { m_zone = qgetenv("TZ"); }
    void cleanup()
    {
        if (m_zone.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_zone);
        tzset();
    }

    void registerWorkbookReadsBack()
    {
        const QByteArray bytes =
            ProExcelExport::buildSheetsBytes(LeaveExport::sheets(registerAnswer()), "leave");
        const auto book = readXlsx(bytes);
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), (QStringList{"Leave Register", "Short Leaves"}));
        const XlsxSheet *leave = book->sheet("Leave Register");
        QCOMPARE(leave->lastColumn(), 19);
        QCOMPARE(leave->cell(1, 10).text, QStringLiteral("Approved Days"));
        // Pending days count under "Days" only; "approved" in lower case is approved.
        QCOMPARE(leave->cell(3, 9).number, 2.0);
        QVERIFY(!leave->cell(3, 10).isNumber());
        QCOMPARE(leave->cell(4, 10).number, 1.5);
        QCOMPARE(leave->cell(4, 12).text, QStringLiteral("Approved"));
        QCOMPARE(leave->cell(5, 1).text, QStringLiteral("Total"));
        QCOMPARE(leave->cell(5, 9).number, 6.5);
        QCOMPARE(leave->cell(5, 10).number, 4.5);
        QCOMPARE(leave->cell(2, 16).text, QStringLiteral("hr@x.in"));
        // Text that looks like a formula stays text.
        QVERIFY(leave->cell(2, 18).formula.isEmpty());
        QCOMPARE(leave->cell(2, 18).text, QStringLiteral("=HYPERLINK(\"x\")"));

        const XlsxSheet *shorts = book->sheet("Short Leaves");
        QCOMPARE(shorts->lastColumn(), 14);
        QCOMPARE(shorts->cell(2, 1).text, QStringLiteral("dev@x.in"));
        QCOMPARE(shorts->cell(2, 6).text, QStringLiteral("Mon"));
        QCOMPARE(shorts->cell(2, 7).text, QStringLiteral("Early departure"));
        QCOMPARE(shorts->cell(2, 8).number, 90.0);
        QCOMPARE(shorts->cell(2, 9).text, QStringLiteral("On Hold"));
    }

    void shortLeavesAlwaysHaveTheirSheet()
    {
        const QList<XlSheet> sheets = LeaveExport::sheets(QJsonObject{{"requests", "oops"}});
        QCOMPARE(sheets.size(), 2);
        QCOMPARE(sheets.at(0).rowCount(), 0);
        const auto book = readXlsx(ProExcelExport::buildSheetsBytes(sheets, "leave"));
        QVERIFY(book);
        const XlsxSheet *shorts = book->sheet("Short Leaves");
        QVERIFY(shorts);
        // Headers and no data: the table's blank body row at most, never a total row.
        QVERIFY(shorts->lastRow() <= 2);
        for (const QString &cell : shorts->rowTexts(2))
            QVERIFY(cell.isEmpty());
        QCOMPARE(shorts->rowTexts(1).size(), 14);
    }

    void cellsOfOddValues()
    {
        QJsonObject r = request("Asha", "", 1);
        r["leave_type_is_paid"] = "true";
        r["is_backdated"] = true;
        r["status"] = " ";
        const QList<XlCell> row = LeaveExport::registerRows({r}).first();
        QCOMPARE(row.size(), 19);
        QCOMPARE(row.at(5).text, QString());  // "Paid" from text: empty
        QCOMPARE(row.at(11).text, QString()); // blank status
        QCOMPARE(row.at(12).text, QStringLiteral("Yes"));
        QVERIFY(!row.at(9).number);
        QCOMPARE(LeaveExport::registerRows({request("A", "REJECTED", 1)}).first().at(11).text,
                 QStringLiteral("Rejected"));
    }

    void daysFallOnTheIndiaCalendar_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("utc") << QByteArray("UTC");
        QTest::newRow("india") << QByteArray("Asia/Kolkata");
        QTest::newRow("los angeles") << QByteArray("America/Los_Angeles");
        QTest::newRow("kiritimati +14") << QByteArray("Pacific/Kiritimati");
    }
    void daysFallOnTheIndiaCalendar()
    {
        QFETCH(QByteArray, zone);
        setZone(zone);
        QCOMPARE(LeaveExport::istDay(QJsonValue("2025-03-31T20:00:00Z")), QDate(2025, 4, 1));
        QCOMPARE(LeaveExport::istDay(QJsonValue("2025-03-31T18:29:59Z")), QDate(2025, 3, 31));
        QCOMPARE(LeaveExport::istDay(QJsonValue("2025-03-05")), QDate(2025, 3, 5));
        QVERIFY(!LeaveExport::istDay(QJsonValue("soon")).isValid());
        const auto book = readXlsx(
            ProExcelExport::buildSheetsBytes(LeaveExport::sheets(registerAnswer()), "leave"));
        QVERIFY(book);
        const XlsxSheet *leave = book->sheet("Leave Register");
        QCOMPARE(leave->cell(2, 14).number, serial(QDate(2025, 4, 1)));
        QCOMPARE(leave->cell(2, 7).number, serial(QDate(2025, 3, 5)));
        QCOMPARE(leave->cell(2, 7).numberFormat, QStringLiteral("dd-mm-yyyy"));
    }

    void balancesOneSheetPerEmployee()
    {
        const auto balance = [](const QJsonObject &who, bool quota) {
            QJsonObject b = who;
            b["leave_type_name"] = "Annual";
            b["allocated"] = 12;
            b["used"] = "2.5";
            b["balance"] = 9.5;
            b["has_quota"] = quota;
            return b;
        };
        const QList<QJsonObject> rows{
            balance({{"employee", 3}, {"full_name", "zara"}}, true),
            balance({{"employee", 1}, {"full_name", "Amit"}}, false),
            balance({{"employee", 3}, {"full_name", "zara"}}, true),
            balance({{"employee", 2}, {"full_name", "Amit"}}, true),
            balance({}, true),
            balance({{"employee", "x"}}, true),
        };
        const QList<XlSheet> sheets = LeaveExport::balanceSheets(rows);
        QStringList titles;
        for (const XlSheet &s : sheets)
            titles << s.title;
        // Rows without an id or a name share the blank name's group.
        QCOMPARE(titles, (QStringList{"Amit", "Amit", "Employee 4", "zara"}));
        QCOMPARE(sheets.at(3).rowCount(), 2);
        QCOMPARE(sheets.at(0).headers.size(), 15);
        // No quota: allocation and use stay, the quota figures go.
        QCOMPARE(sheets.at(0).rows.first().at(8).number, 12.0);
        QCOMPARE(sheets.at(0).rows.first().at(10).number, 2.5);
        QVERIFY(!sheets.at(0).rows.first().at(11).number);
        QCOMPARE(sheets.at(1).rows.first().at(11).number, 9.5);
        const auto book = readXlsx(ProExcelExport::buildSheetsBytes(sheets, "balances"));
        QVERIFY(book);
        QCOMPARE(book->sheetNames().size(), 4);
        QCOMPARE(book->sheetNames().at(1), QStringLiteral("Amit (2)"));

        const QList<XlSheet> none = LeaveExport::balanceSheets({});
        QCOMPARE(none.size(), 1);
        QCOMPARE(none.first().title, QStringLiteral("Leave Balances"));
        QCOMPARE(none.first().headers.size(), 15);
    }

    void unnamedEmployeesNumberedInOrderMet()
    {
        const QList<XlSheet> sheets =
            LeaveExport::balanceSheets({QJsonObject{{"employee", 7}}, QJsonObject{{"employee", 8}},
                                        QJsonObject{{"employee", 9}, {"employee_code", "E9"}}});
        QStringList titles;
        for (const XlSheet &s : sheets)
            titles << s.title;
        QCOMPARE(titles, (QStringList{"E9", "Employee 1", "Employee 2"}));
    }

    void fileBases()
    {
        QCOMPARE(LeaveExport::fileBase("leave_register", std::nullopt, "Mar 2025"),
                 QStringLiteral("leave_register_mar_2025"));
        QCOMPARE(LeaveExport::fileBase("leave_balances", QStringLiteral("Asha Rao"), "2025"),
                 QStringLiteral("leave_balances_asha_rao_2025"));
        QCOMPARE(LeaveExport::fileBase("leave_register", QStringLiteral("  "), "March 2025"),
                 QStringLiteral("leave_register_march_2025"));
    }

    void savesTheRegisterIntoDownloads()
    {
        auto backend = signedInBackend();
        auto &saver = fakeFileSaver();
        saver.saves.clear();
        QWidget context;
        await(LeaveExport::registerWorkbook(&context, registerAnswer(), std::nullopt,
                                            QStringLiteral("Mar 2025")));
        QCOMPARE(saver.saves.size(), 1);
        QVERIFY(
            saver.saves.first().fileName.startsWith(QStringLiteral("leave_register_mar_2025_")));
        const auto book = readXlsx(saver.saves.first().bytes);
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), (QStringList{"Leave Register", "Short Leaves"}));

        saver.failure = QStringLiteral("Disk full");
        QVERIFY_THROWS_EXCEPTION(std::exception,
                                 await(LeaveExport::balances(&context, registerAnswer(),
                                                             QStringLiteral("Asha"), "2025")));
        saver.failure.clear();
    }
};
NORVANE_TEST(TstLeaveExport)
#include "tst_leave_export.moc"
