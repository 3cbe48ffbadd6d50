#include "support/norvane_test.h"

#include "features/recovery/models/recovery_approval_rows.h"
#include "features/recovery/models/recovery_deal_view.h"
#include "features/recovery/widgets/recovery_rejection_popup.h"

#include <QJsonArray>
#include <QTest>

using recovery_deal_view::DealView;

namespace {

QJsonObject rulesPerson(const QString &name)
{
    return {{"name", name}};
}

// A deal of three cases, the second put to the user for a decision.
QJsonObject rulesDeal(const QJsonObject &extra = {})
{
    QJsonObject d{{"id", 41},
                  {"agreement_code", "AGR00041"},
                  {"deal_code", "DC-1"},
                  {"client_name", "Meera Iyer"},
                  {"client_code", "C005"},
                  {"company", "Deal Co"},
                  {"status", "PENDING"},
                  {"payment_mode", "PER_CASE"},
                  {"total_payment", 9000},
                  {"decided_by", rulesPerson("Deal Decider")},
                  {"cases", QJsonArray{QJsonObject{{"id", 7}, {"deal_code", "DC-7"}, {"current_company_name", "Alpha"},
                                                   {"status", "PENDING"}, {"total_payment", 1000}},
                                       QJsonObject{{"id", "8"}, {"deal_code", "DC-8"}, {"current_company_name", "Beta"},
                                                   {"status", "APPROVED"}, {"total_payment", 2000},
                                                   {"decided_by", rulesPerson("Asha")}},
                                       QJsonObject{{"id", 9}, {"deal_code", "DC-9"}, {"current_company_name", "Gamma"},
                                                   {"documents_attached", true}}}},
                  {"documents_by_case", QJsonArray{QJsonObject{{"deal_code", "DC-7"}, {"attachment_id", 70}},
                                                   QJsonObject{{"deal_code", "DC-8"}, {"attachment_id", 80}}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        d.insert(it.key(), *it);
    return d;
}

QJsonObject rulesItem(qint64 id, const QJsonObject &extra = {})
{
    QJsonObject o{{"id", id},
                  {"type", "PHYSICAL_SHARE_SALE_REJECTED"},
                  {"is_read", false},
                  {"for_me", true},
                  {"object_id", 41}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), *it);
    return o;
}

} // namespace

class RecoveryDealRulesTest : public QObject
{
    Q_OBJECT

private slots:
    void focusPicksTheCase_data()
    {
        QTest::addColumn<QJsonObject>("deal");
        QTest::addColumn<qint64>("caseId"); // 0: none given
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cases");
        QTest::addColumn<int>("groups");
        QTest::newRow("integer focus matches a text id") << rulesDeal() << qint64(8) << "DC-8" << 1 << 1;
        QTest::newRow("unknown case shows the deal") << rulesDeal() << qint64(99) << "DC-1" << 3 << 2;
        QTest::newRow("case put to the user")
            << rulesDeal({{"can_decide", true}, {"decision_case", QJsonObject{{"id", 9}, {"deal_code", "DC-9"}}}})
            << qint64(0) << "DC-9" << 1 << 0;
        QTest::newRow("decision case ignored without can_decide")
            << rulesDeal({{"decision_case", QJsonObject{{"id", 9}}}}) << qint64(0) << "DC-1" << 3 << 2;
    }
    void focusPicksTheCase()
    {
        QFETCH(QJsonObject, deal);
        QFETCH(qint64, caseId);
        QFETCH(QString, name);
        QFETCH(int, cases);
        QFETCH(int, groups);
        const DealView v(deal, caseId ? std::optional<qint64>(caseId) : std::nullopt);
        QCOMPARE(v.dealName(), name);
        QCOMPARE(v.cases().size(), cases);
        QCOMPARE(v.shownByCase().size(), groups);
    }

    void summaryFollowsTheApprovalState()
    {
        // Nobody has approved yet: the waiting names are not shown.
        QJsonObject deal = rulesDeal({{"cases", QJsonArray()}, {"approvers_label", "A and B"},
                                          {"waiting_on", QJsonArray{rulesPerson("A"), rulesPerson("B")}},
                                          {"created_by", rulesPerson("Ravi")}});
        QCOMPARE(DealView(deal, {}).headline(), QStringLiteral("Waiting for approval"));
        QVERIFY(DealView(deal, {}).detailLines().contains("Sent to A and B for approval"));
        QCOMPARE(DealView(deal, {}).detailLines().first(), QStringLiteral("Submitted by Ravi on "));

        deal.insert("approved_by", QJsonArray{rulesPerson("A")});
        deal.insert("waiting_on", QJsonArray{rulesPerson("B")});
        const DealView after(deal, {});
        QCOMPARE(after.headline(), QStringLiteral("Waiting on B"));
        QVERIFY(after.detailLines().contains("Approved so far by A"));

        deal.insert("status", "AWAITING_CASE");
        const DealView awaiting(deal, {});
        QCOMPARE(awaiting.headline(), QStringLiteral("Waiting for its Case and Payment Details"));
        for (const QString &line : awaiting.detailLines())
            QVERIFY2(!line.startsWith("Sent to "), qPrintable(line));

        // A focused per-case deal shows the case's status, decider and total.
        const DealView focused(rulesDeal(), 8);
        QCOMPARE(focused.headline(), QStringLiteral("Approved by Asha"));
        QCOMPARE(focused.summaryTotal(), QStringLiteral("₹2,000.00"));
        QCOMPARE(focused.caseTitle(0, focused.cases().first()), QStringLiteral("Case 2  ·  DC-8  ·  Beta"));
    }

    void decisionPlan_data()
    {
        QTest::addColumn<QJsonObject>("deal");
        QTest::addColumn<bool>("documents");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("caseId"); // 0: no case key
        QTest::addColumn<bool>("refused");
        const QJsonObject docsApproval{{"can_decide", true}};
        QTest::newRow("documents with their id")
            << rulesDeal({{"documents_approval", docsApproval}, {"documents", QJsonObject{{"id", 70}}}})
            << true << qint64(70) << qint64(0) << false;
        QTest::newRow("documents without an integer id")
            << rulesDeal({{"documents_approval", docsApproval}, {"documents", QJsonObject{{"id", "70"}}}})
            << true << qint64(0) << qint64(0) << true;
        QTest::newRow("documents with no record")
            << rulesDeal({{"documents_approval", docsApproval}}) << true << qint64(0) << qint64(0) << true;
        QTest::newRow("deal first when both are offered")
            << rulesDeal({{"can_decide", true}, {"documents_approval", docsApproval},
                              {"documents", QJsonObject{{"id", 70}}}})
            << false << qint64(41) << qint64(0) << false;
        QTest::newRow("a case of the deal")
            << rulesDeal({{"can_decide", true}, {"decision_case", QJsonObject{{"id", 7}, {"deal_code", "DC-7"}}}})
            << false << qint64(41) << qint64(7) << false;
        QTest::newRow("a case given as text id is matched by number")
            << rulesDeal({{"can_decide", true}, {"decision_case", QJsonObject{{"id", 8}}}})
            << false << qint64(41) << qint64(8) << false;
        QTest::newRow("a case that is not the deal's")
            << rulesDeal({{"can_decide", true}, {"decision_case", QJsonObject{{"id", 70}}}})
            << false << qint64(41) << qint64(0) << true;
        QTest::newRow("a case id that is text")
            << rulesDeal({{"can_decide", true}, {"decision_case", QJsonObject{{"id", "7"}}}})
            << false << qint64(41) << qint64(0) << true;
    }
    void decisionPlan()
    {
        QFETCH(QJsonObject, deal);
        QFETCH(bool, documents);
        QFETCH(qint64, id);
        QFETCH(qint64, caseId);
        QFETCH(bool, refused);
        const recovery_deal_view::DecisionPlan plan = recovery_deal_view::planDecision(DealView(deal, {}), 41);
        QCOMPARE(plan.documents, documents);
        QCOMPARE(!plan.problem.isEmpty(), refused);
        if (refused)
            return;
        QCOMPARE(plan.id, id);
        QCOMPARE(plan.caseId.value_or(0), caseId);
    }

    void decisionLabels()
    {
        const DealView caseDecision(rulesDeal({{"can_decide", true},
                                                   {"decision_case", QJsonObject{{"id", 7}, {"deal_code", "DC-7"},
                                                                                 {"company", "Alpha"}, {"total_payment", 1000}}}}),
                                    {});
        QCOMPARE(caseDecision.buttonLabel(true), QStringLiteral("Approve DC-7"));
        QCOMPARE(caseDecision.buttonLabel(false), QStringLiteral("Reject DC-7"));
        QCOMPARE(caseDecision.noteSummary(), QStringLiteral("Meera Iyer\nAlpha\nTotal Payment ₹1,000.00"));
        const DealView docs(rulesDeal({{"documents_approval", QJsonObject{{"can_decide", true}}},
                                           {"documents", QJsonObject{{"id", 70}}}}),
                            {});
        QCOMPARE(docs.buttonLabel(false), QStringLiteral("Reject Documents"));
        QCOMPARE(docs.noteTitle(false), QStringLiteral("Reject the documents of DC-7?"));
    }

    void decisionMessages_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<bool>("approve");
        QTest::addColumn<bool>("documents");
        QTest::addColumn<QString>("message");
        const QJsonArray ab{rulesPerson("A"), rulesPerson("B")};
        QTest::newRow("waits for others") << QJsonObject{{"decided_deal_code", "DC-7"}, {"final", false}, {"waiting_on", ab}}
                                          << true << false << "You approved DC-7. It now waits for A and B.";
        QTest::newRow("final") << QJsonObject{{"decided_deal_code", "DC-7"}, {"final", true}, {"waiting_on", ab}}
                               << true << false << "DC-7 approved.";
        QTest::newRow("nobody left") << QJsonObject{{"deal_code", "DC-7"}, {"final", false}, {"waiting_on", QJsonArray()}}
                                     << true << false << "DC-7 approved.";
        QTest::newRow("no code") << QJsonObject{} << false << false << "The deal rejected.";
        QTest::newRow("documents") << QJsonObject{{"decided_deal_code", "DC-7"}} << false << true
                                   << "The documents of DC-7 were rejected.";
    }
    void decisionMessages()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(bool, approve);
        QFETCH(bool, documents);
        QFETCH(QString, message);
        QCOMPARE(recovery_deal_view::decisionMessage(answer, approve, documents), message);
    }

    void dealExpandsIntoCaseRows()
    {
        const QList<QJsonObject> rows = recovery_approval_rows::caseRows(rulesDeal());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1].value("deal_codes").toArray(), QJsonArray{"DC-8"});
        QCOMPARE(rows[1].value("company").toString(), QStringLiteral("Beta"));
        QCOMPARE(rows[2].value("agreement_code").toString(), QStringLiteral("AGR00041"));
        // A case without a decider does not borrow the deal's.
        QVERIFY(rows[0].value("decided_by").isNull());
        QCOMPARE(rows[2].value("status").toString(), QStringLiteral("PENDING"));
        const auto target = recovery_approval_rows::openTarget(rows[1], false);
        QCOMPARE(target.dealId.value_or(0), 41);
        QVERIFY(!target.caseId); // a text case id is not passed on
        QCOMPARE(recovery_approval_rows::openTarget(rows[2], false).caseId.value_or(0), 9);

        const QList<QJsonObject> single = recovery_approval_rows::caseRows(rulesDeal({{"cases", QJsonArray()}}));
        QCOMPARE(single.size(), 1);
        QVERIFY(!recovery_approval_rows::openTarget(single.first(), false).caseId);

        QCOMPARE(recovery_approval_rows::visibleApprovals(rows, "  BETA ").size(), 1);
        QCOMPARE(recovery_approval_rows::visibleApprovals(rows, "   ").size(), 3);
        QCOMPARE(recovery_approval_rows::visibleApprovals(rows, "zzz").size(), 0);
    }

    void reportTotalsFlagUnreadableAmounts()
    {
        const QList<QJsonObject> rows{{{"case_value", 1000.5}}, {{"case_value", "12,000"}},
                                      {{"case_value", "n/a"}}, {{"case_value", QJsonValue()}}, {}};
        const recovery_approval_rows::MoneyTotal total = recovery_approval_rows::sumOf(rows, "case_value");
        QCOMPARE(total.paise, qint64(1300050));
        QCOMPARE(total.unreadable, 1);
        QCOMPARE(recovery_approval_rows::totalText(total), QStringLiteral("₹13,000.50 (1 unreadable, not counted)"));
        QCOMPARE(recovery_approval_rows::totalText(recovery_approval_rows::sumOf(rows.mid(0, 1), "case_value")),
                 QStringLiteral("₹1,000.50"));
    }

    void dueRejections_data()
    {
        const QDateTime now(QDate(2026, 12, 18), QTime(10, 0), Qt::UTC);
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<bool>("due");
        QTest::newRow("6 days old") << rulesItem(1, {{"created_at", now.addDays(-6).toString(Qt::ISODate)}}) << true;
        QTest::newRow("8 days old") << rulesItem(1, {{"created_at", now.addDays(-8).toString(Qt::ISODate)}}) << false;
        QTest::newRow("no time") << rulesItem(1) << true;
        QTest::newRow("unreadable time") << rulesItem(1, {{"created_at", "yesterday"}}) << true;
        QTest::newRow("documents") << rulesItem(1, {{"type", "PHYSICAL_SHARE_DOCS_REJECTED"}}) << true;
        QTest::newRow("other type") << rulesItem(1, {{"type", "PHYSICAL_SHARE_SALE_APPROVED"}}) << false;
        QTest::newRow("read") << rulesItem(1, {{"is_read", true}}) << false;
        QTest::newRow("not for me") << rulesItem(1, {{"for_me", false}}) << false;
        QTest::newRow("for_me missing") << [] { QJsonObject o = rulesItem(1); o.remove("for_me"); return o; }() << false;
        QTest::newRow("text object id") << rulesItem(1, {{"object_id", "41"}}) << false;
        QTest::newRow("already shown") << rulesItem(5) << false;
    }
    void dueRejections()
    {
        QFETCH(QJsonObject, item);
        QFETCH(bool, due);
        const QDateTime now(QDate(2026, 12, 18), QTime(10, 0), Qt::UTC);
        QCOMPARE(RecoveryRejectionPopup::due({item}, {5}, now).size(), due ? 1 : 0);
    }
};
NORVANE_TEST(RecoveryDealRulesTest)

#include "tst_recovery_deal_rules.moc"
