/*
 * Checks TeamReportScreen in two ways: through its static helpers on plain JSON, and as an open
 * page that talks to a fake backend. The small tree built by reply() serves both, cut down to its
 * root for flatten() and sent whole as the answer to a load. A page test starts the fixture,
 * scripts the answers to the GET before the page opens, waits for a phase of the LoadedStateView,
 * and only then reads the widgets and the recorded requests.
 */
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "tst_deal_reports_support.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/deal_reports/team/team_report_screen.h"

#include <QLabel>
#include <QPushButton>

using namespace deal_reports_test;

namespace {

const QString kTeam = QStringLiteral("/api/crm/reports/team/");

// The two amounts use different factors so they can be told apart: node 4 has 400 of its own and
// 4000 for its team. The size is passed by hand, not counted from kids, so it must be kept in step
// with the tree; Ravi gets 2 for Neha and Sam.
QJsonObject node(qint64 id, const QString &name, const QJsonArray &kids = {}, int size = 0)
{
    QJsonObject n{{"user", QJsonObject{{"id", id}, {"name", name}}},
                  {"own", QJsonObject{{"amount", 100 * id}}},
                  {"team", QJsonObject{{"amount", 1000 * id}}},
                  {"team_size", size}};
    // A leaf has no "children" key at all, so flatten() has to cope with its absence.
    if (!kids.isEmpty())
        n.insert("children", kids);
    return n;
}

QJsonObject reply(const QString &label = QStringLiteral("Sale"))
{
    // Root 1 -> 2 (-> 4 -> 5), 3
    return QJsonObject{
        {"metric_label", label},
        {"columns", QJsonArray{QJsonObject{{"key", "amount"}, {"label", "Amount"}, {"type", "money"}}}},
        {"root", node(1, "Asha Rao",
                      QJsonArray{node(2, "Ravi", QJsonArray{node(4, "Neha", QJsonArray{node(5, "Sam")}, 1)}, 2),
                                 node(3, "Kiran")},
                      4)}};
}

// Name and depth share one string, so a single list comparison checks which rows there are, their
// order and their depth.
QStringList names(const QList<TeamReportScreen::Row> &rows)
{
    QStringList out;
    for (const auto &r : rows)
        out << r.node.value("user").toObject().value("name").toString() + ":" +
                   QString::number(r.depth);
    return out;
}

} // namespace

// The team report: the tree flattened and folded, its figures, what it asks for, the newest
// answer winning and a refusal shown.
class TstTeamReport : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

private slots:
    // QtTest runs this after each test function and each data row, so tearDown() must also cope
    // with tests that did not call fx.setUp(), such as figures().
    void cleanup() { fx.tearDown(); }

    void flattensAndFolds()
    {
        const QJsonObject root = reply().value("root").toObject();
        // The root gets no row, and its direct children start at depth 0. A parent comes before
        // its children, so Sam, reached by 1, 2, 4, 5, stands third at depth 2.
        QCOMPARE(names(TeamReportScreen::flatten(root, {})),
                 (QStringList{"Ravi:0", "Neha:1", "Sam:2", "Kiran:0"}));
        // The second argument holds the ids of folded people. A folded person keeps their own row
        // and loses the whole subtree: 2 hides Neha and Sam, 4 hides Sam alone.
        QCOMPARE(names(TeamReportScreen::flatten(root, {2})), (QStringList{"Ravi:0", "Kiran:0"}));
        QCOMPARE(names(TeamReportScreen::flatten(root, {4})),
                 (QStringList{"Ravi:0", "Neha:1", "Kiran:0"}));
        QCOMPARE(TeamReportScreen::countText(1), QStringLiteral("1 person below"));
        QCOMPARE(TeamReportScreen::countText(0), QStringLiteral("0 people below"));
    }

    void figures_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // Digits are grouped in the Indian way, the last three and then pairs, and money has two
        // decimals even when the value has one.
        QTest::newRow("money") << QJsonValue(150000.5) << "money" << QStringLiteral("₹1,50,000.50");
        QTest::newRow("money text") << QJsonValue("2500") << "money" << QStringLiteral("₹2,500.00");
        // Text that is no number counts as zero; the word itself is not shown.
        QTest::newRow("money word") << QJsonValue("n/a") << "money" << QStringLiteral("₹0.00");
        QTest::newRow("count") << QJsonValue(150000) << "count" << QStringLiteral("1,50,000");
        QTest::newRow("decimal") << QJsonValue(12.25) << "count" << QStringLiteral("12.25");
        QTest::newRow("missing") << QJsonValue() << "count" << QStringLiteral("0");
    }
    void figures()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        QJsonObject values;
        // The "missing" row leaves the key out, so figure() meets an absent key and not a null.
        if (!value.isNull())
            values.insert("v", value);
        QCOMPARE(TeamReportScreen::figure(values, QJsonObject{{"key", "v"}, {"type", type}}), expected);
    }

    // The first load asks for sales of the signed-in user; chips changed quickly show only the
    // newest answer; folding survives a metric change; the selected chip sends nothing.
    void loadsAndKeepsTheNewest()
    {
        fx.setUp();
        // The label echoes the metric asked for, so the report on show tells which request it
        // answers.
        fx.backend->onHandler("GET", kTeam, [](const RecordedRequest &r) {
            return FakeBackend::json(200, reply(r.query.queryItemValue("metric")));
        });
        auto *screen = fx.openReport<TeamReportScreen>(deal_reports_routes::teamReport());
        QVERIFY(screen);
        QTRY_COMPARE(screen->findChild<LoadedStateView *>()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(fx.backend->requests("GET", kTeam).first().query.toString(),
                 QStringLiteral("metric=sale"));
        QCOMPARE(screen->subtitle(), QStringLiteral("Asha Rao"));
        // Five people make four cards, because the root is named in the subtitle instead.
        QCOMPARE(screen->findChildren<QWidget *>("teamPersonCard").size(), 4);
        screen->toggle(2);
        QCOMPARE(screen->findChildren<QWidget *>("teamPersonCard").size(), 2);

        // Only the "buy" answer is held back; "stock" is answered at once, which makes the older
        // request finish last.
        fx.backend->hold("GET", kTeam, [](const RecordedRequest &r) {
            return r.query.queryItemValue("metric") == "buy";
        });
        screen->setMetric(QStringLiteral("buy"));
        QVERIFY(fx.backend->waitForHeld("GET", kTeam, 1));
        screen->setMetric(QStringLiteral("stock"));
        QTRY_COMPARE(screen->report().value("metric_label").toString(), QStringLiteral("stock"));
        fx.backend->release("GET", kTeam);
        // The three replies are sale, stock and the released buy.
        QVERIFY(fx.backend->waitForReplies("GET", kTeam, 3));
        // A reply that was sent may not have been handled yet. Without this pause the next check
        // could pass before the late answer had a chance to replace the report.
        QTest::qWait(30);
        QCOMPARE(screen->report().value("metric_label").toString(), QStringLiteral("stock"));
        QCOMPARE(screen->findChildren<QWidget *>("teamPersonCard").size(), 2); // still folded
        const auto before = fx.backend->requests("GET", kTeam).size();
        screen->setMetric(QStringLiteral("stock"));
        QTest::qWait(20);
        QCOMPARE(fx.backend->requests("GET", kTeam).size(), before);
    }

    // A refresh that fails keeps the report under the not-current notice; another metric
    // that fails shows the failure, never the earlier metric's report.
    void failedLoads()
    {
        fx.setUp();
        fx.backend->on("GET", kTeam, FakeBackend::json(200, reply()));
        auto *screen = fx.openReport<TeamReportScreen>(deal_reports_routes::teamReport());
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The card is looked up on each call, so no pointer to one is kept across a reload.
        const auto card = [screen] { return screen->findChild<QWidget *>("teamPersonCard"); };
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Reports down"}});
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kTeam, state, card, down, FakeBackend::json(200, reply()),
            [screen] { norvane::test::click(screen, "teamRefresh"); },
            [screen] {
                QCOMPARE(screen->findChildren<QWidget *>("teamPersonCard").size(), 4);
                QCOMPARE(screen->subtitle(), QStringLiteral("Asha Rao"));
            });
        // A failed check inside the helper or its lambdas returns from that function only, so the
        // test has to stop itself here.
        if (QTest::currentTestFailed())
            return;

        fx.backend->on("GET", kTeam, down);
        screen->setMetric(QStringLiteral("buy"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!card()->isVisible());
        QCOMPARE(state->message(), QStringLiteral("Reports down"));
    }

    // Another person's team: the id goes with the request; a refusal shows the server's text.
    void refusedForAnotherTeam()
    {
        fx.setUp();
        fx.backend->on("GET", kTeam,
                       FakeBackend::json(403, QJsonObject{{"detail", "Not in your team."}}));
        // The report is pushed over a plain home page, which lets the route carry the user's id
        // and name.
        fx.open(QSize(1200, 800), [](Navigator &n) {
            n.registerRoute(QStringLiteral("/home"), [](const QVariantMap &) { return new QWidget; });
            registerDealReportsRoutes(n);
        }, QStringLiteral("/home"));
        fx.pushRoute(deal_reports_routes::teamReport(),
                     {{TeamReportScreen::argUserId(), 42}, {TeamReportScreen::argUserName(), "Ravi"}});
        auto *screen = fx.waitForPage<TeamReportScreen>();
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(state->message(), QStringLiteral("Not in your team."));
        QCOMPARE(fx.backend->requests("GET", kTeam).first().query.toString(),
                 QStringLiteral("metric=sale&user_id=42"));
        // The refused load brought no root user, so the name can only come from the route's
        // argument.
        QCOMPARE(screen->subtitle(), QStringLiteral("Ravi"));
    }
};

NORVANE_TEST(TstTeamReport)

#include "tst_team_report.moc"
