/*
 * Feeds small hand-made JSON lists to the hierarchy logic's free functions and compares the
 * results. No window or backend is started, so each slot stands alone and builds its own input.
 * The two helpers keep the checks short: one builds a manager option, the other cuts a result down
 * to its ids, so a comparison covers both who is in the list and in what order.
 */
#include "support/norvane_test.h"

#include "features/org/hierarchy/hierarchy_logic.h"

namespace hl = hierarchy_logic;

namespace {

// The rank is taken as a raw JSON value so that a test can pass null as well as a number.
QJsonObject option(qint64 id, QJsonValue rank)
{
    return QJsonObject{{"id", id}, {"name", QString("P%1").arg(id)}, {"rank", rank}};
}

QList<qint64> ids(const QList<QJsonObject> &list)
{
    QList<qint64> out;
    for (const auto &o : list)
        out << o.value("id").toInteger();
    return out;
}

} // namespace

// Eligible managers, loops, initials, the people filter and the chart's folding.
class TstOrgLogic : public QObject
{
    Q_OBJECT

private slots:
    void eligibleManagers()
    {
        // Level 11 has no rank key on purpose, and option 4 below has a null rank; the two gaps
        // are checked separately.
        const QJsonArray levels{QJsonObject{{"id", 10}, {"rank", 2}}, QJsonObject{{"id", 11}}};
        const QJsonArray options{option(1, 1), option(2, 2), option(3, 3), option(4, QJsonValue::Null)};
        const auto rank = hl::rankOfLevel(levels, 10);
        QCOMPARE(rank, std::optional<int>(2));
        // With rank 2, options ranked 1 and 2 stay and 3 drops out, so an equal rank is still
        // eligible. Option 4 stays although its rank is null.
        QCOMPARE(ids(hl::eligibleManagers(options, rank, 99, {})), (QList<qint64>{1, 2, 4}));
        // No level chosen: everyone; a level without rank counts as 0.
        QCOMPARE(ids(hl::eligibleManagers(options, hl::rankOfLevel(levels, std::nullopt), 99, {})),
                 (QList<qint64>{1, 2, 3, 4}));
        QCOMPARE(hl::rankOfLevel(levels, 11), std::optional<int>(0));
        // An unknown level gives no rank at all, unlike level 11 with its 0. The difference
        // matters because no rank lets everyone through, while 0 is a real limit.
        QCOMPARE(hl::rankOfLevel(levels, 12), std::nullopt);
        // Never the person, nor anyone under them.
        QCOMPARE(ids(hl::eligibleManagers(options, std::nullopt, 2, {3})), (QList<qint64>{1, 4}));
    }

    void reportsUnder()
    {
        // 1 <- 2 <- 3 <- 4, 5 alone; a loop 6 <-> 7 ends.
        const QJsonArray people{QJsonObject{{"id", 1}},
                                QJsonObject{{"id", 2}, {"reports_to_id", 1}},
                                QJsonObject{{"id", 3}, {"reports_to_id", 2}},
                                QJsonObject{{"id", 4}, {"reports_to_id", 3}},
                                QJsonObject{{"id", 5}},
                                QJsonObject{{"id", 6}, {"reports_to_id", 7}},
                                QJsonObject{{"id", 7}, {"reports_to_id", 6}}};
        // The walk goes down through every layer: 3 reports to 2 and 4 to 3, so both are under 2.
        // The starting person is not part of the set.
        QCOMPARE(hl::reportsUnder(people, 2), (QSet<qint64>{3, 4}));
        QCOMPARE(hl::reportsUnder(people, 4), QSet<qint64>{});
        // From 6 the walk finds 7, whose only report is 6 again. It has to stop there and leave 6
        // out of its own set.
        QCOMPARE(hl::reportsUnder(people, 6), QSet<qint64>{7});
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The first two words count, not the first and last, which would give "AE".
        QTest::newRow("three words") << "ab cd ef" << "AC";
        QTest::newRow("one word") << "ravi" << "R";
        QTest::newRow("blank") << "   " << "?";
        QTest::newRow("spaced") << "  asha   rao " << "AR";
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(hl::initials(name), expected);
    }

    void filter()
    {
        const QJsonArray people{
            QJsonObject{{"id", 1}, {"name", "Asha Rao"}, {"username", "asha"}, {"level", "Manager"}, {"level_id", 3}},
            QJsonObject{{"id", 2}, {"username", "ravi.k"}, {"level", QJsonValue::Null}},
            QJsonObject{{"id", 3}, {"name", "Kiran"}, {"username", "kiran"}, {"level", "Executive"}, {"level_id", 4}, {"reports_to_id", 1}}};
        // A search of blanks only is the same as no search.
        QCOMPARE(hl::filteredPeople(people, std::nullopt, "  ").size(), 3);
        QCOMPARE(ids(hl::filteredPeople(people, std::nullopt, "MANAG")), (QList<qint64>{1}));
        // Person 2 has no name, so the match comes from the username, whatever the case.
        QCOMPARE(ids(hl::filteredPeople(people, std::nullopt, "RAVI")), (QList<qint64>{2}));
        // All three people have an "a" somewhere, so it is the level id 4 that narrows this to
        // Kiran.
        QCOMPARE(ids(hl::filteredPeople(people, 4, "a")), (QList<qint64>{3}));
        // Level and search must both hold: Asha has level 3 but does not match the text, and Kiran
        // matches but has level 4.
        QCOMPARE(ids(hl::filteredPeople(people, 3, "kiran")), QList<qint64>{});
        QCOMPARE(ids(hl::notSetUp(people)), (QList<qint64>{2}));
        QCOMPARE(hl::peopleHeader(3, false), QStringLiteral("Everyone (3)"));
        QCOMPARE(hl::peopleHeader(1, true), QStringLiteral("1 match"));
        QCOMPARE(hl::peopleHeader(3, true), QStringLiteral("3 matches"));
    }

    void chartFolds()
    {
        const QJsonArray roots{
            QJsonObject{{"id", 1}, {"children", QJsonArray{QJsonObject{{"id", 2}, {"children", QJsonArray{QJsonObject{{"id", 3}}}}}}}},
            QJsonObject{{"id", 4}, {"children", QJsonArray{}}}};
        // Writes each visible row as "id:depth", so one list shows the order, the nesting and what
        // is hidden.
        const auto rows = [&](const QSet<qint64> &folded) {
            QStringList out;
            for (const auto &r : hl::flattenChart(roots, folded))
                out << QString("%1:%2").arg(r.node.value("id").toInt()).arg(r.depth);
            return out;
        };
        QCOMPARE(rows({}), (QStringList{"1:0", "2:1", "3:2", "4:0"}));
        // Folding 1 keeps its own row but hides the whole branch, 3 included, although 2 itself is
        // not folded.
        QCOMPARE(rows({1}), (QStringList{"1:0", "4:0"}));
        QCOMPARE(rows({2}), (QStringList{"1:0", "2:1", "4:0"}));
    }
};

NORVANE_TEST(TstOrgLogic)

#include "tst_org_logic.moc"
