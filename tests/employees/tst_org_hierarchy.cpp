/*
 * Checks the org chart's geometry functions against exact coordinates, then a live OrgChartScreen
 * served by a fake backend. The JSON helpers nest people under reports; buildTree puts them below
 * a company root, and computeLayout turns that tree and the open keys into positions, lines and a
 * total size. The last test goes through the screen, so its reply must be registered before the
 * window opens.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/employees/org/hierarchy_layout.h"
#include "features/employees/org/org_hierarchy_chart.h"
#include "features/employees/screens/org_chart_screen.h"

#include <QJsonArray>
#include <QTest>

using namespace norvane::test;
using employees_test::hrms;

namespace org_hierarchy_test {

QJsonObject node(int emp, const QJsonArray &reports = {})
{
    return QJsonObject{{"user_id", 100 + emp}, {"employee_id", emp}, {"name", QStringLiteral("P%1").arg(emp)},
                       {"reports", reports}};
}

QJsonArray roots(int n)
{
    QJsonArray out;
    for (int i = 1; i <= n; ++i)
        out.append(node(i));
    return out;
}

} // namespace org_hierarchy_test


class TstOrgHierarchy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after each test function. The window goes first, while the backend that
    // served its screen still exists.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void layoutPlacesCardsAndLines_data()
    {
        QTest::addColumn<int>("people");
        QTest::addColumn<QList<QPointF>>("cards");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QList<QLineF>>("lines");
        // Cards are 232 by 92 inside a margin of 40, the company card first. A lone child sits
        // straight below, so one line from 40 + 92 = 132 down to 160 joins them, and the height is
        // 160 + 92 + 40 = 292.
        QTest::newRow("one") << 1 << QList<QPointF>{{40, 40}, {40, 160}} << QSizeF(312, 292)
                             << QList<QLineF>{{156, 132, 156, 160}};
        // The columns are 56 apart with the spine halfway, at 40 + 232 + 28 = 300, and the parent
        // is centred on it at 300 - 116 = 184. Connectors meet the cards at mid-height, 160 + 46 =
        // 206.
        QTest::newRow("two") << 2 << QList<QPointF>{{184, 40}, {40, 160}, {328, 160}} << QSizeF(600, 292)
                             << QList<QLineF>{{300, 206, 272, 206}, {300, 206, 328, 206}, {300, 132, 300, 206}};
        // The third person starts a second row in the left column, 92 + 18 = 110 lower. The spine
        // comes last in the list and stops at that row's mid-height, 270 + 46 = 316.
        QTest::newRow("three") << 3 << QList<QPointF>{{184, 40}, {40, 160}, {328, 160}, {40, 270}}
                               << QSizeF(600, 402)
                               << QList<QLineF>{{300, 206, 272, 206}, {300, 206, 328, 206},
                                                {300, 316, 272, 316}, {300, 132, 300, 316}};
    }
    void layoutPlacesCardsAndLines()
    {
        QFETCH(int, people);
        QFETCH(QList<QPointF>, cards);
        QFETCH(QSizeF, size);
        QFETCH(QList<QLineF>, lines);
        const auto tree = hierarchy::buildTree(org_hierarchy_test::roots(people));
        const hierarchy::Layout l = hierarchy::computeLayout(*tree, {}, false);
        QList<QPointF> got;
        for (const auto &p : l.placed)
            got << p.pos;
        QCOMPARE(got, cards);
        QCOMPARE(l.size, size);
        QCOMPARE(l.lines, lines);
    }

    void wideLeftChildPushesTheSpine()
    {
        // A left child whose own two-column subtree is 520 wide.
        const QJsonArray grand{org_hierarchy_test::node(11), org_hierarchy_test::node(12)};
        QJsonArray top{org_hierarchy_test::node(1, grand), org_hierarchy_test::node(2)};
        const auto tree = hierarchy::buildTree(top);
        // Only e1 is open, so P11 and P12 fill two columns, 232 + 56 + 232 = 520. P1 is centred
        // over them, (520 - 232) / 2 = 144 in from the block's left edge.
        const hierarchy::Layout l = hierarchy::computeLayout(*tree, {"e1"}, false);
        // Root box: spine at 28 + 520 from its left edge (40).
        QCOMPARE(l.positions.value("company").x(), 40 + 548 - 116.0);
        // The connector ends at P1's card edge: card at 40 + 144 (its own card offset).
        QCOMPARE(l.positions.value("e1"), QPointF(40 + 144, 160));
        QVERIFY(l.lines.contains(QLineF(588, 206, 184 + 232, 206)));
        // Collapsed, its pill still counts every descendant.
        QCOMPARE(tree->children.first()->total(), 2);
        QCOMPARE(tree->total(), 4);
    }

    void viewMathAndChartWidget()
    {
        using hierarchy::View;
        const QSizeF vp(800, 600);
        View v;
        for (int i = 0; i < 30; ++i)
            v = hierarchy::zoom(v, 1.2, vp);
        QCOMPARE(v.s, 2.0);
        // The point under the centre stays.
        const QPointF centre(400, 300);
        // A chart point is shown at point * s + offset. The centre starts on chart point (450,
        // 280); at the lower limit of 0.2 the offsets must be 310 and 244 to keep it there, and
        // further steps at the limit must not shift them.
        View w{1, -50, 20};
        const QPointF chartPoint((centre.x() - w.tx) / w.s, (centre.y() - w.ty) / w.s);
        for (int i = 0; i < 30; ++i)
            w = hierarchy::zoom(w, 1 / 1.2, vp);
        QCOMPARE(w.s, 0.2);
        QCOMPARE(QPointF(chartPoint.x() * w.s + w.tx, chartPoint.y() * w.s + w.ty), centre);
        // Fit never enlarges past 1 and keeps the top at the viewport's top.
        QCOMPARE(hierarchy::frameAll(QSizeF(300, 200), vp)->s, 1.0);
        QCOMPARE(hierarchy::frameAll(QSizeF(1000, 10000), vp)->ty, 0.0);
        // A viewport without width gives no view, so the result has to be tested before use.
        QVERIFY(!hierarchy::frameAll(QSizeF(300, 200), QSizeF(0, 600)));
        // Back to top: more than twice as wide uses 0.5 and centres the root card.
        const auto top = hierarchy::frameTop(QSizeF(2000, 400), QPointF(900, 40), vp);
        QCOMPARE(top->s, 0.5);
        // The root card's centre is 900 + 116 = 1016, so tx is 400 - 508 = -108. With ty at 16 -
        // 20 = -4 the card starts 16 below the viewport's top.
        QCOMPARE(top->tx, 400 - (900 + 116) * 0.5);
        QCOMPARE(top->ty, 16 - 40 * 0.5);
    }

    void expandingKeepsTheCardStill()
    {
        m_backend = employees_test::backendWith({});
        const QJsonArray deep{org_hierarchy_test::node(1, {org_hierarchy_test::node(2, {org_hierarchy_test::node(3), org_hierarchy_test::node(4)}), org_hierarchy_test::node(5)}), org_hierarchy_test::node(6)};
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, QJsonObject{{"teams", deep}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return !screen->isLoading() && screen->chart() && screen->chart()->isFramed(); }));
        OrgHierarchyChart *chart = screen->chart();
        // The top people start open; P2 is closed.
        QCOMPARE(chart->pillTooltip("e2"), QStringLiteral("Expand"));
        QCOMPARE(chart->pillTooltip("company"), QStringLiteral("2 direct, 6 in total"));
        // Opening P2 widens its block from 232 to 520 and moves its card 144 to the right within
        // the chart. The comparison is therefore made in view coordinates, where the pan offset
        // has to cancel that shift.
        const QPointF before = chart->toView(chart->layout().positions.value("e2"));
        chart->toggle("e2");
        QVERIFY(screen->filters().chartExpanded.contains("e2"));
        QCOMPARE(chart->pillTooltip("e2"), QStringLiteral("Collapse"));
        QCOMPARE(chart->toView(chart->layout().positions.value("e2")), before);
        // While searching nothing folds.
        screen->setSearch("P3");
        QVERIFY(waitUntil([&] { return screen->chart()->pillTooltip("e2") == QStringLiteral("1 direct, 1 in total"); }));
        chart->zoomBy(1.2);
        QVERIFY(chart->view().s > 0);
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstOrgHierarchy)
#include "tst_org_hierarchy.moc"
