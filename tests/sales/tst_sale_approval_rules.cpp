/*
 * Checks the plain functions behind the sale approval queue, then the table model built on them.
 * The date functions take a row and a given "today", so the expected ages do not depend on the day
 * the tests run. Data tables cover the age and the answer shapes, a helper switches the process
 * time zone to show that the age ignores it, and the model test reads the same results back
 * through cells and roles.
 */
#include "support/norvane_test.h"

#include "features/sales/models/sale_approval_model.h"
#include "features/sales/models/sale_approval_rules.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace sale_approval;

namespace {

// The key is present even for a default QJsonValue, which is JSON null. A row without the key is
// covered in texts() with an empty object.
QJsonObject saleApprovalRow(const QJsonValue &saleDate)
{
    return QJsonObject{{"sale_date", saleDate}};
}

// Runs body with the machine's zone set to zone, then puts the old one back.
template <typename Body> void saleApprovalInZone(const QByteArray &zone, Body body)
{
    // qgetenv() gives an empty array both for an unset and for an empty variable, so the flag is
    // needed to put back the right one of the two.
    const QByteArray old = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    // The C library keeps the zone it has read; tzset() makes it read TZ again, here and after the
    // old value is back.
    tzset();
    // A failing QCOMPARE in body returns only from the lambda, so the zone is restored in that
    // case too.
    body();
    if (had)
        qputenv("TZ", old);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace

// The BACKDATED rule in India calendar days, the texts of the queue and the list answer shapes.
class TstSaleApprovalRules : public QObject
{
    Q_OBJECT

private slots:
    void age_data()
    {
        QTest::addColumn<QJsonValue>("saleDate");
        QTest::addColumn<QDate>("today");
        // The real ages in the table run from -8 to 11, so -999 cannot be mistaken for one.
        QTest::addColumn<int>("age"); // -999: none
        QTest::addColumn<bool>("backdated");
        const QDate today(2025, 3, 12);
        // The limit lies between these two rows: 12 - 9 = 3 days is still fine, 12 - 8 = 4 is
        // backdated.
        QTest::newRow("three days is not backdated")
            << QJsonValue("2025-03-09") << today << 3 << false;
        QTest::newRow("four days is") << QJsonValue("2025-03-08") << today << 4 << true;
        // A time without a zone is not shifted: 23:59 on the 8th stays the 8th.
        QTest::newRow("date-time by its date alone")
            << QJsonValue("2025-03-08T23:59:00") << today << 4 << true;
        // 20:00 UTC on the 7th is 01:30 on the 8th in India.
        QTest::newRow("zoned time counts its India day")
            << QJsonValue("2025-03-07T20:00:00Z") << today << 4 << true;
        // A date ahead of today gives a negative age, 12 - 20 = -8, rather than none.
        QTest::newRow("future date") << QJsonValue("2025-03-20") << today << -8 << false;
        QTest::newRow("padded text") << QJsonValue("  2025-03-01 ") << today << 11 << true;
        QTest::newRow("blank") << QJsonValue("  ") << today << -999 << false;
        QTest::newRow("missing") << QJsonValue() << today << -999 << false;
        // Slashes are not read as a date, so there is no age and the row does not count as
        // backdated.
        QTest::newRow("unreadable") << QJsonValue("05/03/2025") << today << -999 << false;
        // Three days to 31 December and two more to 2 January make 5.
        QTest::newRow("across a year end")
            << QJsonValue("2024-12-28") << QDate(2025, 1, 2) << 5 << true;
    }
    void age()
    {
        QFETCH(QJsonValue, saleDate);
        QFETCH(QDate, today);
        QFETCH(int, age);
        QFETCH(bool, backdated);
        const QJsonObject row = saleApprovalRow(saleDate);
        const std::optional<int> got = saleDateAgeDays(row, today);
        QCOMPARE(got.value_or(-999), age);
        QCOMPARE(isBackdated(row, today), backdated);
    }

    // Calendar days stay whole days where the machine's clock jumps: days that are 23 or 25
    // hours long do not shorten or lengthen the age.
    void ageAcrossClockChanges()
    {
        saleApprovalInZone("America/New_York", [] {
            // 9 March 2025: clocks went forward in New York.
            QCOMPARE(saleDateAgeDays(saleApprovalRow("2025-03-05"), QDate(2025, 3, 12)), 7);
            QCOMPARE(saleDateAgeDays(saleApprovalRow("2025-03-08T00:30:00"), QDate(2025, 3, 12)),
                     4);
            // 2 November 2025: clocks went back.
            QCOMPARE(saleDateAgeDays(saleApprovalRow("2025-11-01"), QDate(2025, 11, 5)), 4);
        });
        // This zone is 14 hours ahead of UTC. In India 23:00 UTC is 04:30 the next morning, so the
        // age is 12 - 8 = 4.
        saleApprovalInZone("Pacific/Kiritimati", [] {
            // 23:00 UTC on the 7th is the 8th in India, whatever the machine's own day.
            QCOMPARE(saleDateAgeDays(saleApprovalRow("2025-03-07T23:00:00Z"), QDate(2025, 3, 12)),
                     4);
        });
    }

    void texts()
    {
        QCOMPARE(saleDateText(saleApprovalRow("2025-03-05")), "5 Mar 2025");
        QCOMPARE(saleDateText(saleApprovalRow("2025-12-25T10:00:00")), "25 Dec 2025");
        // Text that is no date is shown trimmed as it came; only empty or absent values turn into
        // the dash.
        QCOMPARE(saleDateText(saleApprovalRow(" soon ")), "soon");
        QCOMPARE(saleDateText(saleApprovalRow("")), "—");
        QCOMPARE(saleDateText(QJsonObject{}), "—");

        // India is 5:30 ahead of UTC, so 04:30 becomes 10:00. Unlike the sale date, an unreadable
        // time gives the dash.
        QCOMPARE(submittedIst(QJsonObject{{"created_at", "2025-03-05T04:30:00Z"}}),
                 "5 Mar 2025, 10:00 AM IST");
        QCOMPARE(submittedIst(QJsonObject{}), "—");
        QCOMPARE(submittedIst(QJsonObject{{"created_at", "not a time"}}), "—");

        QCOMPARE(backdatedText(5), "BACKDATED · 5D OLD");
        // Without an age the badge drops its second half.
        QCOMPARE(backdatedText(std::nullopt), "BACKDATED");

        QCOMPARE(statusKind("pending"), StatusKind::Pending);
        QCOMPARE(statusKind("REJECTED"), StatusKind::Rejected);
        QCOMPARE(statusKind("APPROVED"), StatusKind::Other);
        QCOMPARE(statusKind(""), StatusKind::Other);
    }

    void answerShapes_data()
    {
        QTest::addColumn<QJsonValue>("answer");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("skipped");
        const QJsonArray two{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}};
        QTest::newRow("list") << QJsonValue(two) << 2 << 0;
        QTest::newRow("results") << QJsonValue(QJsonObject{{"results", two}}) << 2 << 0;
        QTest::newRow("data") << QJsonValue(QJsonObject{{"data", two}}) << 2 << 0;
        // The one entry in "results" wins over the two in "data". It is an empty object and still
        // counts, so no id is asked for at this stage.
        QTest::newRow("results before data")
            << QJsonValue(QJsonObject{{"results", QJsonArray{QJsonObject{}}}, {"data", two}}) << 1
            << 0;
        QTest::newRow("object without a list") << QJsonValue(QJsonObject{{"count", 2}}) << 0 << 0;
        QTest::newRow("number") << QJsonValue(3) << 0 << 0;
        // The number and the null are counted as skipped, which leaves one row.
        QTest::newRow("a bad entry is left out")
            << QJsonValue(QJsonArray{QJsonObject{{"id", 1}}, 7, QJsonValue()}) << 1 << 2;
    }
    void answerShapes()
    {
        QFETCH(QJsonValue, answer);
        QFETCH(int, rows);
        QFETCH(int, skipped);
        // Starts at -1 so that an expected 0 proves rowsOf() wrote the count.
        int left = -1;
        QCOMPARE(rowsOf(answer, &left).size(), rows);
        QCOMPARE(left, skipped);
    }

    // The table's cells: amount through the one formatter, status upper-cased, the age kept.
    void model()
    {
        SaleApprovalModel model;
        // The tester watches the model's signals and indexes during both setRecords() calls and
        // reports a breach as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QDate today(2025, 3, 12);
        model.setRecords({QJsonObject{{"id", 4},
                                      {"status", "pending"},
                                      {"client_name", "Meera"},
                                      {"due_payment_client", "150000.5"},
                                      {"sale_date", "2025-03-07"}},
                          QJsonObject{{"id", 5}, {"status", "APPROVED"}}},
                         today);
        // The amount arrives as text and is grouped the Indian way, with two digits a group above
        // the thousands.
        QCOMPARE(model.index(0, AmountColumn).data().toString(), "₹1,50,000.50");
        QCOMPARE(model.index(1, AmountColumn).data().toString(), "₹0.00");
        QCOMPARE(model.index(0, StatusColumn).data().toString(), "PENDING");
        QCOMPARE(model.index(0, SaleDateColumn).data().toString(), "7 Mar 2025");
        QVERIFY(model.index(0, 0).data(BackdatedRole).toBool());
        QCOMPARE(model.index(0, 0).data(AgeRole).toInt(), 5);
        // No sale date gives an invalid value and not 0, which would read as a sale made today.
        QVERIFY(!model.index(1, 0).data(AgeRole).isValid());
        QCOMPARE(model.index(1, 0).data(ClientRole).toString(), "Unknown Client");
        QCOMPARE(model.index(1, 0).data(ProductRole).toString(), "No Product");
        QCOMPARE(model.index(1, 0).data(SaleDateRole).toString(), "Sale date: —");
        model.setRecords({});
    }
};

NORVANE_TEST(TstSaleApprovalRules)

#include "tst_sale_approval_rules.moc"
