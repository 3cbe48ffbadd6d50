/*
 * Tests the org chart's written summary, from the text itself up to the screen. buildOrgInsights
 * takes flat person records linked by reporting_manager_id and returns a headline and an ordered
 * list of findings. OrgInsightCard shows them and picks its animations by comparing its new state
 * with the Before state it is given. The last test joins both in OrgChartScreen, where clicking a
 * finding sets a filter that narrows the rows.
 */
#include "employees/employees_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/employees/org/org_insights.h"
#include "features/employees/screens/org_chart_screen.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QVariantAnimation>

using namespace norvane::test;
using employees_test::hrms;

namespace org_insights_test {

// The reports array stays empty, so the manager id alone carries the hierarchy. When it is left
// out it becomes JSON null, which makes the person a root.
QJsonObject p(int emp, const QString &name, const QJsonValue &manager = QJsonValue::Null)
{
    return QJsonObject{{"user_id", 100 + emp}, {"employee_id", emp}, {"name", name},
                       {"reporting_manager_id", manager}, {"portals", QJsonArray{"CRM"}}, {"reports", QJsonArray{}}};
}

} // namespace org_insights_test

class TstOrgInsights : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void headlinesAndFindings()
    {
        using org_insights_test::p;
        // Even with no people, a non-zero second argument gives an "unplaced" finding. The calls
        // below pass 0.
        QCOMPARE(org_insights::buildOrgInsights({}, 2).headline, QStringLiteral("Nobody on the chart yet."));
        QCOMPARE(org_insights::buildOrgInsights({}, 2).findings.first().kind, QStringLiteral("unplaced"));
        // A cycle of two: both lead, 2 levels deep, the first named.
        const OrgInsights cycle = org_insights::buildOrgInsights({p(1, "A", 2), p(2, "B", 1)}, 0);
        QCOMPARE(cycle.headline, QStringLiteral("2 people across 2 teams, 2 levels deep. Everyone has somebody above "
                                                "them. A leads the largest branch, 2 people."));
        QCOMPARE(cycle.findings.first().title, QStringLiteral("2 teams, 2 levels deep"));
        // One lead with two reports.
        const OrgInsights one = org_insights::buildOrgInsights({p(1, "Lead"), p(2, "X", 1), p(3, "Y", 1)}, 0);
        QCOMPARE(one.findings.first().title, QStringLiteral("1 team, 2 levels deep"));
        QVERIFY(one.findings.first().detail.endsWith(QStringLiteral("3 people including themselves.")));
        // One off-team person among teams; an unknown manager makes a root.
        const OrgInsights off = org_insights::buildOrgInsights({p(1, "Lead"), p(2, "X", 1), p(3, "Zoe", 99)}, 0);
        QVERIFY(off.headline.endsWith(QStringLiteral("but 1 is on no team at all -- their leave, expenses and asset "
                                                     "requests have nobody to go to.")));
        QCOMPARE(off.findings.first().detail,
                 QStringLiteral("Zoe has no reporting manager, so their leave and expenses reach nobody."));
        // HRMS without a role and an admin.
        QJsonObject h = p(4, "H");
        h["portals"] = QJsonArray{"HRMS"};
        h["hrms_role"] = "";
        h["is_hrms_admin"] = true;
        // The missing employee_id gives "no_employee_record". H accounts for the other three
        // kinds: no manager, the HRMS portal with an empty role, and the admin flag.
        QJsonObject noRecord{{"user_id", 9}, {"name", "Crm Only"}};
        QStringList kinds;
        for (const OrgSignal &s : org_insights::buildOrgInsights({h, noRecord}, 0).findings)
            kinds << s.kind;
        QCOMPARE(kinds, (QStringList{"off_team", "no_employee_record", "hrms_no_role", "admins"}));
    }

    void cardTypesANewHeadlineAndAnimatesOpening()
    {
        OrgInsights in;
        in.headline = QStringLiteral("5 people and no teams yet");
        in.findings = {OrgSignal{"off_team", "bad", "5 on no team", "d"}};
        const auto textOf = [](QWidget *card) { return child<QLabel>(card, "orgInsightHeadline")->text(); };
        {
            // First shown: typed out under the sheen.
            OrgInsightCard card(in, false, {}, {});
            card.show();
            QCOMPARE(textOf(&card), QString());
            QVERIFY(waitUntil([&] { return card.findChild<QVariantAnimation *>("orgInsightTyping"); }));
            QCOMPARE(card.findChild<QVariantAnimation *>("orgInsightTyping")->duration(), 900);
            QCOMPARE(card.findChild<QVariantAnimation *>("orgInsightSheen")->duration(), 2400);
            // Looks for a text between empty and complete, which exists only while the 900 ms of
            // typing run. What has been typed so far must be a prefix of the headline.
            QVERIFY(waitUntil([&] {
                const QString t = textOf(&card);
                return !t.isEmpty() && t.size() < in.headline.size();
            }, 2000)); // part of it typed
            QVERIFY(in.headline.startsWith(textOf(&card)));
            QVERIFY(waitUntil([&] { return textOf(&card) == in.headline; }, 3000));
            QVERIFY(!card.findChild<QWidget *>("orgInsightFindings"));
            QCOMPARE(child<QWidget>(&card, "orgInsightArrow")->property("angle").toReal(), -90.0);
        }
        {
            // Rebuilt with the same headline and opened: no typing; the arrow turns and the
            // findings grow.
            OrgInsightCard card(in, true, {}, {}, OrgInsightCard::Before{in.headline, false});
            card.show();
            QCOMPARE(textOf(&card), in.headline);
            // Typing may start only after show() returns, so its absence is checked once the event
            // loop has run. The wait must stay well below 200 ms, or the animations inspected next
            // could already be over.
            QTest::qWait(20);
            QVERIFY(!card.findChild<QVariantAnimation *>("orgInsightTyping"));
            QWidget *findings = child<QWidget>(&card, "orgInsightFindings");
            auto *grow = findings->findChild<QVariantAnimation *>("orgInsightSize");
            QVERIFY(grow);
            QCOMPARE(grow->duration(), 220);
            QCOMPARE(grow->easingCurve().type(), QEasingCurve::OutCubic);
            QCOMPARE(card.findChild<QVariantAnimation *>("orgInsightArrowTurn")->duration(), 200);
            // The findings grow through maximumHeight. Reaching QWIDGETSIZE_MAX means the limit
            // has been lifted, so the animation is over and the content is no longer clipped.
            QVERIFY(waitUntil([&] { return findings->maximumHeight() == QWIDGETSIZE_MAX; }));
            QCOMPARE(child<QWidget>(&card, "orgInsightArrow")->property("angle").toReal(), 0.0);
        }
        {
            // Closed again: the findings shrink away.
            OrgInsightCard card(in, false, {}, {}, OrgInsightCard::Before{in.headline, true});
            card.show();
            QWidget *findings = child<QWidget>(&card, "orgInsightFindings");
            QVERIFY(findings->isVisible());
            QVERIFY(waitUntil([&] { return findings->isHidden(); }));
        }
    }

    void noTeamSignalOpensExactlyThosePeople()
    {
        using org_insights_test::p;
        // Five unmanaged employees; one CRM-only user stands as a root without an employee record.
        QJsonArray teams{p(5, "Eve"), p(3, "Cal"), p(1, "Ann"), p(4, "Dan"), p(2, "Ben"),
                         QJsonObject{{"user_id", 50}, {"name", "Crm Only"}, {"reports", QJsonArray{}}}};
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", hrms("/org-chart/"), FakeBackend::json(200, QJsonObject{{"teams", teams}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<OrgChartScreen>(employees_routes::org());
        QVERIFY(screen && waitUntil([&] { return !screen->isLoading(); }));
        // Crm Only is one of the 6 people in the headline but, without an employee id, not one of
        // the 5 on no team.
        QCOMPARE(screen->insights().findings.first().title, QStringLiteral("5 on no team"));
        QVERIFY(screen->insights().headline.startsWith(QStringLiteral("6 people and no teams yet")));
        QVERIFY(screen->insights().findings.first().detail.endsWith(QStringLiteral("Start with Ann.")));
        screen->setView(org_chart::View::Teams);
        QVERIFY(waitForText(screen, "What this chart says"));
        screen->toggleInsights();
        QVERIFY(waitUntil([&] { return findChildWidget<QWidget>(screen, "orgSignal_off_team") &&
                                       findChildWidget<QWidget>(screen, "orgSignal_off_team")->isVisible(); }));
        // Clicked once the findings have grown into view.
        QVERIFY(waitUntil([&] {
            // The widgets are looked up afresh on each poll, so one that has been replaced leaves
            // no stale pointer. The click goes to a position in the window, so the findings must
            // have stopped moving and the outgoing view must be gone.
            QWidget *f = findChildWidget<QWidget>(screen, "orgInsightFindings");
            return f && f->maximumHeight() == QWIDGETSIZE_MAX && !screen->findChild<QWidget *>("orgViewOutgoing");
        }));
        clickInWindow(child<QWidget>(screen, "orgSignal_off_team"), QPoint(4, 4));
        QVERIFY(waitUntil([&] { return screen->filters().offTeam; }));
        QStringList names;
        for (const auto &r : screen->rows())
            names << r.node.value("name").toString();
        QCOMPARE(names, (QStringList{"Ann", "Ben", "Cal", "Dan", "Eve"}));
        QVERIFY(waitForText(screen, "5 people shown"));
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstOrgInsights)
#include "tst_org_insights.moc"
