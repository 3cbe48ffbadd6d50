/*
 * Checks the pure calculations behind the campaign panel, and the list model for its tiles,
 * without a backend or a screen. Small builders turn JSON or plain numbers into leads, campaigns
 * and targets, which go straight into the functions under test. The expected values pin down the
 * choices a reader could easily get wrong: which tiles are listed, how ties are ordered, how
 * halves are rounded and what an absent number means. Most of the state is local to a test; the
 * default locale set for the headings is the exception.
 */
#include "campaigns_fixture.h"
#include "support/norvane_test.h"

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"
#include "features/campaigns/models/campaign_panel_figures.h"
#include "features/campaigns/models/campaign_tile_model.h"
#include "features/leads/models/campaign.h"
#include "features/leads/models/lead.h"

#include <QAbstractItemModelTester>
#include <QDate>
#include <QSignalSpy>
#include <QTest>

using namespace campaigns_test;
namespace figures = campaign_figures;

namespace panel_figures_test {

// One lead per entry, with ids counting from 1 in list order. An empty entry is a lead that the
// shares count under "Unassigned". The order matters, since ties are settled by who was met first.
QList<Lead> leadsHeldBy(const QStringList &holders)
{
    QList<Lead> leads;
    for (int i = 0; i < holders.size(); ++i)
        leads << Lead::fromJson(heldLead(i + 1, holders.at(i)));
    return leads;
}

// The role defaults to USER, which gives the "MY TARGETS" heading; the heading test passes TEAM to
// get the other one.
LmsTarget target(TargetMetric metric, double targetValue, double achieved,
                 const QString &role = QStringLiteral("USER"))
{
    LmsTarget t;
    t.metric = metric;
    t.targetValue = targetValue;
    t.achievedValue = achieved;
    t.assigneeRole = role;
    return t;
}

} // namespace panel_figures_test

using namespace panel_figures_test;

// The panel's figures: listed tiles, holder shares and colours, target bars and headings.
class TstCampaignPanelFigures : public QObject
{
    Q_OBJECT

private slots:
    // Covers the three states of the counts: absent, given, and given but empty. Absent and empty
    // differ: without counts the campaigns are all listed, while an empty map lists none of them.
    void tilesFollowTheCounts()
    {
        const QList<Campaign> campaigns{Campaign::fromJson(campaignJson(1, "Spring", 12)),
                                        Campaign::fromJson(campaignJson(2, "Diwali", 5)),
                                        Campaign::fromJson(campaignJson(3, "Holi", 0))};
        // Without counts: every campaign with its own lead count, "All leads" without one
        // even when a total is given.
        QList<figures::CampaignTile> tiles = figures::panelTiles(campaigns, std::nullopt, 40);
        // "All leads" comes first, followed by the three campaigns; Holi is listed although it has
        // 0 leads.
        QCOMPARE(tiles.size(), 4);
        QCOMPARE(tiles.at(0).name, QStringLiteral("All leads"));
        QCOMPARE(tiles.at(0).id, std::nullopt);
        QCOMPARE(tiles.at(0).count, std::nullopt);
        QCOMPARE(tiles.at(1).count, std::optional<qint64>(12));
        QCOMPARE(tiles.at(3).id, std::optional<qint64>(3));

        // With counts: only their campaigns, in the server's order, with their counts.
        tiles = figures::panelTiles(campaigns, QMap<qint64, int>{{3, 7}, {1, 2}, {99, 4}}, 9);
        // Diwali has no entry in the counts and is left out, and 99 belongs to no known campaign
        // and is skipped, so "All leads", Spring and Holi remain.
        QCOMPARE(tiles.size(), 3);
        QCOMPARE(tiles.at(0).count, std::optional<qint64>(9));
        QCOMPARE(tiles.at(1).name, QStringLiteral("Spring"));
        // The count given for the campaign, 2, takes the place of its own lead count of 12.
        QCOMPARE(tiles.at(1).count, std::optional<qint64>(2));
        QCOMPARE(tiles.at(2).name, QStringLiteral("Holi"));
        QCOMPARE(tiles.at(2).count, std::optional<qint64>(7));

        // Counts without a total: "All leads" carries no count.
        tiles = figures::panelTiles(campaigns, QMap<qint64, int>{}, std::nullopt);
        // An empty map still counts as given, so "All leads" stands alone.
        QCOMPARE(tiles.size(), 1);
        QCOMPARE(tiles.at(0).count, std::nullopt);
    }

    // The selection is kept by campaign id and turned into marked rows by the model. Row 0 is "All
    // leads", which has no id and is marked when nothing is selected.
    void tileModelMarksTheSelectedTile()
    {
        CampaignTileModel model;
        // The tester watches the model from here on and fails the test if its signals or indexes
        // break the rules of Qt's item models.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setTiles(figures::panelTiles({Campaign::fromJson(campaignJson(4, "Spring", 3))},
                                           std::nullopt, std::nullopt));
        const auto selectedRows = [&model] {
            QList<int> rows;
            for (int r = 0; r < model.rowCount(); ++r)
                if (model.index(r).data(CampaignTileModel::SelectedRole).toBool())
                    rows << r;
            return rows;
        };
        QCOMPARE(selectedRows(), QList<int>{0}); // none selected: "All leads"
        QCOMPARE(model.index(0).data(CampaignTileModel::IconRole).toString(),
                 QStringLiteral("inbox"));
        // The tile without an id answers with an invalid variant, so it cannot be mistaken for a
        // campaign with id 0.
        QVERIFY(!model.index(0).data(CampaignTileModel::IdRole).isValid());
        // The spy is made after setTiles(), so it counts the changes caused by the selection
        // alone.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setSelectedId(4);
        // Two rows change, row 0 losing the mark and row 1 gaining it, yet one signal has to cover
        // both.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(selectedRows(), QList<int>{1});
        QCOMPARE(model.index(1).data(CampaignTileModel::IdRole).toLongLong(), 4);
        QCOMPARE(model.index(1).data(CampaignTileModel::CountRole).toLongLong(), 3);
        model.setSelectedId(77); // a campaign not listed: nothing marked
        // An unknown id does not fall back to marking "All leads".
        QVERIFY(selectedRows().isEmpty());
    }

    void holdersMostLeadsFirstWithCyclingColours()
    {
        // Eight holders: the sixth to eighth take the first two colours again.
        const QList<figures::HolderShare> holders = figures::holderShares(
            leadsHeldBy({"g", "f", "e", "d", "c", "b", "a", "a", "b", "a", "", "c", ""}));
        QStringList names;
        for (const auto &h : holders)
            names << h.name;
        // Equal counts keep the order they were first met in.
        QCOMPARE(names, (QStringList{"a", "c", "b", "Unassigned", "g", "f", "e", "d"}));
        // The colour follows the position in the sorted list, modulo 5: f at position 5 gets the
        // blue of a, e at 6 the green of c, and d at 7 the amber of b.
        const QList<QRgb> expected{palette::brandBlue,  palette::brandGreen, palette::amber700,
                                   palette::plum,       palette::red600,     palette::brandBlue,
                                   palette::brandGreen, palette::amber700};
        // The sizes are compared first, so the loop below cannot read past the end of the expected
        // colours.
        QCOMPARE(holders.size(), expected.size());
        for (int i = 0; i < holders.size(); ++i)
            QCOMPARE(holders.at(i).color, expected.at(i));
        QCOMPARE(holders.at(0).count, 3);
        QCOMPARE(holders.at(0).percent, 23); // 3 of 13
    }

    void holderShares_data()
    {
        QTest::addColumn<QStringList>("holders");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<qint64>>("percents");
        // A third is 33.3 percent and each share is rounded by itself, so the sum is 99 and no
        // remainder is handed out.
        QTest::newRow("thirds need not add up")
            << QStringList{"x", "y", "z"} << QStringList{"x", "y", "z"}
            << QList<qint64>{33, 33, 33};
        // Leads without a holder are gathered into one share instead of one per lead.
        QTest::newRow("all unassigned")
            << QStringList{"", ""} << QStringList{"Unassigned"} << QList<qint64>{100};
        // x has 1 of 8 leads, 12.5 percent, and y has 7 of 8, 87.5 percent. Both halves go up, to
        // 13 and 88, which add up to 101. y comes first because it has more leads, although x was
        // met first.
        QTest::newRow("halves away from zero")
            << QStringList{"x", "y", "y", "y", "y", "y", "y", "y"} << QStringList{"y", "x"}
            << QList<qint64>{88, 13};
        // With no leads there is no total to divide by, and the result is an empty list.
        QTest::newRow("no leads") << QStringList{} << QStringList{} << QList<qint64>{};
    }
    void holderShares()
    {
        QFETCH(QStringList, holders);
        QFETCH(QStringList, names);
        QFETCH(QList<qint64>, percents);
        // The qualified name is needed, as this test method has the same name and would hide the
        // function.
        const QList<figures::HolderShare> shares = figures::holderShares(leadsHeldBy(holders));
        QStringList gotNames;
        QList<qint64> gotPercents;
        for (const auto &h : shares) {
            gotNames << h.name;
            gotPercents << h.percent;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotPercents, percents);
    }

    // The bar is kept within 0 to 100 and is not rounded, while the share text is rounded but not
    // limited. 1 of 8 therefore gives a bar of 12.5 and the text "13%", and 150 of 100 a full bar
    // with "150%". A target of zero or less gives an empty bar and no text.
    void targetBarsAndShares_data()
    {
        QTest::addColumn<double>("target");
        QTest::addColumn<double>("achieved");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("share");
        QTest::newRow("no target: empty bar, no share") << 0.0 << 500.0 << 0.0 << QString();
        QTest::newRow("negative target") << -10.0 << 5.0 << 0.0 << QString();
        QTest::newRow("exceeded: full bar, share above 100") << 100.0 << 150.0 << 100.0 << "150%";
        QTest::newRow("a quarter") << 200.0 << 50.0 << 25.0 << "25%";
        QTest::newRow("half rounds up") << 8.0 << 1.0 << 12.5 << "13%";
        QTest::newRow("negative achieved") << 100.0 << -20.0 << 0.0 << "-20%";
    }
    void targetBarsAndShares()
    {
        QFETCH(double, target);
        QFETCH(double, achieved);
        QFETCH(double, bar);
        QFETCH(QString, share);
        // The local value named target hides the builder of the same name, so the builder is
        // called through its namespace.
        const LmsTarget t = panel_figures_test::target(TargetMetric::Converted, target, achieved);
        QCOMPARE(figures::barPercent(t), bar);
        QCOMPARE(figures::achievedShareText(t), share);
    }

    void targetsSortedByMetricWithTheHeading()
    {
        // The headings expect this locale's short month names, such as SEPT with four letters, so
        // the locale is fixed here and not taken from the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::India));
        const QList<LmsTarget> sorted = figures::sortedTargets(
            {target(TargetMetric::Connected, 1, 0), target(TargetMetric::Amount, 1, 0),
             target(TargetMetric::Converted, 1, 0), target(TargetMetric::Amount, 2, 0)});
        QList<TargetMetric> metrics;
        for (const auto &t : sorted)
            metrics << t.metric;
        // The input order is Connected, Amount, Converted, Amount, so the result shows a fixed
        // order of metrics and not the order of arrival.
        QCOMPARE(metrics, (QList<TargetMetric>{TargetMetric::Amount, TargetMetric::Amount,
                                               TargetMetric::Converted, TargetMetric::Connected}));
        // The Amount target with value 2 came after the one with value 1 and has to stay behind
        // it.
        QCOMPARE(sorted.at(1).targetValue, 2.0); // stable within a metric

        const QDate march(2025, 3, 14);
        QCOMPARE(figures::targetsHeading(sorted, march), QStringLiteral("MY TARGETS · MAR"));
        // One target with the TEAM role is enough to change the heading, even when a USER target
        // comes first.
        QCOMPARE(figures::targetsHeading({target(TargetMetric::Amount, 1, 0),
                                          target(TargetMetric::Converted, 1, 0, "TEAM")},
                                         QDate(2025, 9, 1)),
                 QStringLiteral("TEAM TARGETS · SEPT"));
        // An empty list has no role to go by and gets the personal heading.
        QCOMPARE(figures::targetsHeading({}, march), QStringLiteral("MY TARGETS · MAR"));
    }
};
NORVANE_TEST(TstCampaignPanelFigures)

#include "tst_campaign_panel_figures.moc"
