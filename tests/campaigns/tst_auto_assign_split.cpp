/*
 * Checks the auto-assign arithmetic on AutoAssignSplit values built in memory, with no window and
 * no backend. The table-driven tests come in pairs: a slot ending in _data fills the rows, and
 * QTest then runs the slot of the same name once per row. splitWith() builds the split for most
 * cases by writing the public fields directly, so a test starts from exactly the typed texts it
 * names. The plain slots at the end cover picking and unpicking, the request values and the
 * display texts.
 */
#include "support/norvane_test.h"

#include "features/campaigns/models/auto_assign_split.h"

#include <QTest>

// QTest keeps table cells by metatype, so the list types used as columns are declared here, before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(QList<double>)
Q_DECLARE_METATYPE(QList<qint64>)

namespace {

CampaignPerson person(qint64 id)
{
    CampaignPerson p;
    p.id = id;
    p.name = QStringLiteral("P%1").arg(id);
    return p;
}

// Ids run on from firstId without gaps: leads(2, 100) gives 100 and 101. A second group in the
// same split needs a start past the first group so that the ids stay distinct.
QList<Lead> leads(int n, qint64 firstId = 1)
{
    QList<Lead> out;
    for (int i = 0; i < n; ++i) {
        Lead l;
        l.id = firstId + i;
        out.append(l);
    }
    return out;
}

// A split over n waiting leads with people 1..shares.size() holding the typed shares.
AutoAssignSplit splitWith(AutoAssignSplit::Mode mode, int available, const QStringList &typed,
                          const QString &count = {})
{
    AutoAssignSplit s;
    s.waitingLeads = leads(available);
    s.mode = mode;
    // People are numbered from 1 and the share is stored under the same number, so typed.at(0)
    // belongs to person 1. Writing to picked directly bypasses pick(), which would prefill a share
    // of its own.
    for (int i = 0; i < typed.size(); ++i) {
        s.picked.append(person(i + 1));
        s.shares.insert(i + 1, typed.at(i));
    }
    s.countText = count;
    return s;
}

} // namespace

// The auto-assign arithmetic: the split, the share texts, the checks and the request.
class TstAutoAssignSplit : public QObject
{
    Q_OBJECT

private slots:
    void splitByPercentCases_data()
    {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QList<double>>("percents");
        QTest::addColumn<QList<qint64>>("counts");
        // One value serves all three parts, so their remainders tie exactly and only the order of
        // the people can decide who gets a leftover lead.
        const double third = 100.0 / 3;
        // Each exact part is 1.67 leads. Rounded down that is 1 each, and the 2 leads left over go
        // to the earliest people: 2, 2, 1.
        QTest::newRow("5 over thirds") << qint64(5) << QList<double>{third, third, third}
                                       << QList<qint64>{2, 2, 1};
        QTest::newRow("100 over thirds") << qint64(100) << QList<double>{third, third, third}
                                         << QList<qint64>{34, 33, 33};
        QTest::newRow("1 over thirds") << qint64(1) << QList<double>{third, third, third}
                                       << QList<qint64>{1, 0, 0};
        // The parts are 3.3, 3.3 and 3.4. Rounding down hands out 9, and the tenth lead goes to
        // the largest remainder, which is the last person, so position matters only in a tie.
        QTest::newRow("largest part wins")
            << qint64(10) << QList<double>{33, 33, 34} << QList<qint64>{3, 3, 4};
        // The parts are 0.5, 1.5 and 2. Rounding down hands out 3 of 4, and the first two tie at a
        // remainder of 0.5, so the first person gets the last lead.
        QTest::newRow("equal halves: earlier wins")
            << qint64(4) << QList<double>{12.5, 37.5, 50} << QList<qint64>{1, 1, 2};
        // 60% of 10 is 6 for both, 12 in sum. The split does not scale this back to 10; a
        // percentage sum over 100 is reported by problem() instead.
        QTest::newRow("over 100 is not cut")
            << qint64(10) << QList<double>{60, 60} << QList<qint64>{6, 6};
        QTest::newRow("nothing to give") << qint64(0) << QList<double>{50, 50}
                                         << QList<qint64>{0, 0};
    }
    void splitByPercentCases()
    {
        QFETCH(qint64, total);
        QFETCH(QList<double>, percents);
        QFETCH(QList<qint64>, counts);
        QCOMPARE(splitByPercent(total, percents), counts);
    }

    void evenOutCases_data()
    {
        // The mode travels as an int and is cast back in the test slot, so the enum needs no
        // metatype declaration here.
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("people");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QStringList>("shares");
        QTest::newRow("three by percent")
            << int(AutoAssignSplit::Mode::Percent) << 3 << QString() << QStringList{"34", "33", "33"};
        // 100 over 6 is 16 with 4 left, so the first four get 17: 68 + 32 = 100.
        QTest::newRow("six by percent") << int(AutoAssignSplit::Mode::Percent) << 6 << QString()
                                        << QStringList{"17", "17", "17", "17", "16", "16"};
        QTest::newRow("seven by percent")
            << int(AutoAssignSplit::Mode::Percent) << 7 << QString()
            << QStringList{"15", "15", "14", "14", "14", "14", "14"};
        // 12 over 5 is 2 with 2 left, so the first two people get 3.
        QTest::newRow("five by number of 12")
            << int(AutoAssignSplit::Mode::Number) << 5 << QStringLiteral("12")
            << QStringList{"3", "3", "2", "2", "2"};
        // "x" is no number, so the split falls back to the 20 available leads, 10 each.
        QTest::newRow("by number, no count: all 20")
            << int(AutoAssignSplit::Mode::Number) << 2 << QStringLiteral("x")
            << QStringList{"10", "10"};
    }
    void evenOutCases()
    {
        QFETCH(int, mode);
        QFETCH(int, people);
        QFETCH(QString, count);
        QFETCH(QStringList, shares);
        AutoAssignSplit s = splitWith(AutoAssignSplit::Mode(mode), 20,
                                      QStringList(people, QString()), count);
        s.evenOut();
        // Reading the shares through picked compares them in the order of the people, and a person
        // left without a share shows up as an empty string.
        QStringList got;
        for (const CampaignPerson &p : s.picked)
            got.append(s.shares.value(p.id));
        QCOMPARE(got, shares);
    }

    void problems_data()
    {
        using M = AutoAssignSplit::Mode;
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("available");
        QTest::addColumn<QStringList>("shares");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("problem");
        // The typed count of 1 is also more than the 0 leads here, so this row also fixes which
        // message comes first.
        QTest::newRow("no leads") << int(M::Equal) << 0 << QStringList{"1"} << "1"
                                  << "No leads to share here";
        QTest::newRow("nobody") << int(M::Equal) << 5 << QStringList{} << "1"
                                << "Pick who gets the leads";
        QTest::newRow("percent short") << int(M::Percent) << 10 << QStringList{"40", "50"} << "5"
                                       << "10% still to give out";
        QTest::newRow("percent over") << int(M::Percent) << 10 << QStringList{"40", "70"} << "5"
                                      << "10% too much";
        QTest::newRow("a tenth short")
            << int(M::Percent) << 10 << QStringList{"33.3", "33.3", "33.3"} << "5"
            << "0.1% still to give out";
        // Three times 33.334 is 100.002. That is close enough to 100 to pass, while the 99.9 of
        // the row above is not.
        QTest::newRow("within a hundredth")
            << int(M::Percent) << 10 << QStringList{"33.334", "33.334", "33.334"} << "5" << "";
        // The sum is exactly 100, so only the check on the single shares can refuse this.
        QTest::newRow("percent zero") << int(M::Percent) << 10 << QStringList{"100", "0"} << "5"
                                      << "Give everyone a percentage above 0";
        QTest::newRow("equal too many") << int(M::Equal) << 10 << QStringList{"", ""} << "15"
                                        << "There are only 10 leads to share";
        QTest::newRow("equal zero") << int(M::Equal) << 10 << QStringList{""} << "0"
                                    << "Enter how many leads to share now";
        QTest::newRow("equal no count") << int(M::Equal) << 10 << QStringList{""} << ""
                                        << "Enter how many leads to share now";
        QTest::newRow("number empty field") << int(M::Number) << 12 << QStringList{"5", ""} << ""
                                            << "Give everyone at least 1 lead";
        QTest::newRow("number too many") << int(M::Number) << 12 << QStringList{"8", "6"} << ""
                                         << "That makes 14 leads, but only 12 are here";
        QTest::newRow("number fits") << int(M::Number) << 12 << QStringList{"8", "4"} << "" << "";
        // One lead more than are here is refused in every mode; exactly all of them is not.
        QTest::newRow("number one too many") << int(M::Number) << 12 << QStringList{"7", "6"} << ""
                                             << "That makes 13 leads, but only 12 are here";
        // 6.5 + 5 is 11.5, which is under 12, so a check of the sum alone would let it through.
        QTest::newRow("number halves are no count")
            << int(M::Number) << 12 << QStringList{"6.5", "5"} << ""
            << "Give everyone a whole number of leads";
        // 6.5 + 6.5 is 13, one over the 12 here. The message about whole numbers has to win over
        // the one about the sum.
        QTest::newRow("number halves never pass as one too many")
            << int(M::Number) << 12 << QStringList{"6.5", "6.5"} << ""
            << "Give everyone a whole number of leads";
        // "7.0" has a decimal point but a whole value, so it counts as 7, and 7 + 5 uses exactly
        // the 12 leads.
        QTest::newRow("number server's whole decimal")
            << int(M::Number) << 12 << QStringList{"7.0", "5"} << ""
            << "";
        QTest::newRow("number all of them") << int(M::Number) << 12 << QStringList{"7", "5"} << "" << "";
        QTest::newRow("equal one too many") << int(M::Equal) << 10 << QStringList{"", ""} << "11"
                                            << "There are only 10 leads to share";
        QTest::newRow("percent one too many")
            << int(M::Percent) << 10 << QStringList{"50", "50"} << "11"
            << "There are only 10 leads to share";
        QTest::newRow("equal all of them") << int(M::Equal) << 10 << QStringList{"", ""} << "10" << "";
    }
    void problems()
    {
        QFETCH(int, mode);
        QFETCH(int, available);
        QFETCH(QStringList, shares);
        QFETCH(QString, count);
        QFETCH(QString, problem);
        QCOMPARE(splitWith(AutoAssignSplit::Mode(mode), available, shares, count).problem(),
                 problem);
    }

    void aPersonTickedAlonePrefillsWhatIsLeft()
    {
        // 30 + 30 + 25 is 85, so the fourth person is offered the remaining 15.
        AutoAssignSplit pc = splitWith(AutoAssignSplit::Mode::Percent, 20, {"30", "30", "25"});
        pc.pick(person(4));
        QCOMPARE(pc.shares.value(4), QStringLiteral("15"));

        // By number the rest is taken from the available leads: 20 - 16 = 4.
        AutoAssignSplit num = splitWith(AutoAssignSplit::Mode::Number, 20, {"8", "8"});
        num.pick(person(3));
        QCOMPARE(num.shares.value(3), QStringLiteral("4"));

        // With nothing left to give, the new share stays blank rather than becoming "0".
        AutoAssignSplit full = splitWith(AutoAssignSplit::Mode::Percent, 20, {"100"});
        full.pick(person(2));
        QCOMPARE(full.shares.value(2), QString());
        full.pick(person(2)); // once only
        QCOMPARE(full.picked.size(), 2);
        // unpick() takes the person's id, not a position, and has to drop the share text along
        // with the person.
        full.unpick(1);
        QCOMPARE(full.picked.size(), 1);
        QVERIFY(!full.shares.contains(1));
    }

    void requestFromTheSplit()
    {
        // By number, the shares themselves say how many leads go out, so the request carries no
        // separate count.
        AutoAssignSplit num = splitWith(AutoAssignSplit::Mode::Number, 12, {"8", "4"});
        QVERIFY(num.byNumber());
        QCOMPARE(num.requestCount(), std::nullopt);
        QCOMPARE(num.requestShares(), (QList<QPair<qint64, double>>{{1, 8.0}, {2, 4.0}}));
        QCOMPARE(num.counts(), (QList<qint64>{8, 4}));

        AutoAssignSplit eq = splitWith(AutoAssignSplit::Mode::Equal, 6, {"", "", ""}, "5");
        // The assigned leads start at 100 to stay apart from waiting leads 1 to 6. With the source
        // "both" the two groups add up to 8, and the ids are sent with the waiting ones first.
        eq.assignedLeads = leads(2, 100);
        eq.source = QStringLiteral("both");
        QCOMPARE(eq.available(), 8);
        QCOMPARE(eq.requestCount(), std::optional<qint64>(5));
        QCOMPARE(eq.requestShares().first().second, 100.0 / 3);
        QCOMPARE(eq.counts(), (QList<qint64>{2, 2, 1}));
        QCOMPARE(eq.requestLeadIds(), (QList<qint64>{1, 2, 3, 4, 5, 6, 100, 101}));
        // Changing the source alone changes which leads are sent and caps the count, with no other
        // call in between.
        eq.source = QStringLiteral("assigned");
        QCOMPARE(eq.requestLeadIds(), (QList<qint64>{100, 101}));
        QCOMPARE(eq.count(), 2); // the typed 5, held to what is here
    }

    void texts()
    {
        QCOMPARE(AutoAssignSplit::fmt(25.0), QStringLiteral("25"));
        QCOMPARE(AutoAssignSplit::fmt(12.5), QStringLiteral("12.5"));
        QCOMPARE(AutoAssignSplit::leads(1), QStringLiteral("1 lead"));
        QCOMPARE(AutoAssignSplit::leads(0), QStringLiteral("0 leads"));
    }
};

NORVANE_TEST(TstAutoAssignSplit)
#include "tst_auto_assign_split.moc"
