#include "hrms_client/hr_test_support.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "features/leave/widgets/leave_approvals_card_panel.h"
#include "features/leave/widgets/leave_detail_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <qcoro/qcorosignal.h>

using namespace norvane::test;

// The home's approvals card and the leave detail dialog.
class TstLeaveApprovalsCard : public QObject
{
    Q_OBJECT

signals:
    void decisionDone();

private slots:
    void summaryComparesDaysAsNumbers_data()
    {
        QTest::addColumn<QJsonValue>("days");
        QTest::addColumn<QString>("tail");
        QTest::newRow("1") << QJsonValue("1") << " · 1 day";
        QTest::newRow("1.0") << QJsonValue("1.0") << " · 1 day";
        QTest::newRow("number") << QJsonValue(1) << " · 1 day";
        QTest::newRow("2.5") << QJsonValue("2.5") << " · 2.5 days";
    }

    void summaryComparesDaysAsNumbers()
    {
        QFETCH(QJsonValue, days);
        QFETCH(QString, tail);
        const QJsonObject r{{"leave_type_name", "Casual"}, {"from_date", "2026-03-02"},
                            {"to_date", "2026-03-02"}, {"days", days}};
        QCOMPARE(LeaveApprovalsCardPanel::summaryLine(r),
                 QStringLiteral("Casual · 2026-03-02 → 2026-03-02") + tail);
        QCOMPARE(LeaveDetailDialog::daysText(days), tail.mid(3));
    }

    void aBusyRowLeavesTheOthersActive()
    {
        QList<QPair<qint64, bool>> calls;
        LeaveApprovalsCardPanel::Decide decide = [this, &calls](qint64 id, bool approve) -> QCoro::Task<> {
            calls << qMakePair(id, approve);
            co_await qCoro(this, &TstLeaveApprovalsCard::decisionDone);
        };
        const QJsonArray queue{QJsonObject{{"id", 1}, {"full_name", "asha"}},
                               QJsonObject{{"id", 2}, {"full_name", "Ravi"}}};
        auto *card = new LeaveApprovalsCardPanel(queue, decide);
        auto window = hr_test::hostWindow(card);
        click(card->button(1, true));
        QVERIFY(card->isBusy(1));
        QCOMPARE(card->button(1, true)->text(), QStringLiteral("…"));
        QVERIFY(!card->button(1, false)->isEnabled());
        QVERIFY(card->button(2, false)->isEnabled());
        detach(card->decide(1, true)); // the busy row sends nothing more
        QCOMPARE(calls.size(), 1);
        emit decisionDone();
        QTRY_VERIFY(!card->isBusy(1));
        QCOMPARE(card->button(1, true)->text(), QStringLiteral("Approve"));
        QVERIFY(showsText(card, "Asha")); // the name's first letter upper-cased
    }

    void detailRows_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("duration");
        QTest::newRow("half day, pending overflow")
            << QJsonObject{{"leave_type_name", "Emergency"}, {"day_portion", "FIRST_HALF"},
                           {"day_portion_display", "First half"}, {"from_date", "2026-03-02"},
                           {"days", 0.5}, {"unpaid_overflow_of_name", "Emergency"}}
            << QStringList{"Leave type", "Why unpaid", "Date", "Duration", "Reason"}
            << "0.5 days (First half)";
        QTest::newRow("full days, decided")
            << QJsonObject{{"leave_type_name", "Casual"}, {"from_date", "2026-03-02"},
                           {"to_date", "2026-03-03"}, {"days", "2.0"}, {"status", "APPROVED"},
                           {"employee_phone", "98765"}}
            << QStringList{"Leave type", "From", "To", "Duration", "Reason", "Phone"} << "2 days";
    }

    void detailRows()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QStringList, labels);
        QFETCH(QString, duration);
        LeaveDetailDialog dialog(request, {});
        QStringList shown;
        QString durationShown;
        for (const auto &[label, value] : dialog.rows()) {
            shown << label;
            if (label == u"Duration")
                durationShown = value;
        }
        QCOMPARE(shown, labels);
        QCOMPARE(durationShown, duration);
        const bool pending = request.value("status").toString().isEmpty();
        QCOMPARE(dialog.findChild<QPushButton *>("detailApprove") != nullptr, pending);
        if (request.contains("unpaid_overflow_of_name"))
            QVERIFY(dialog.rows().at(1).second.endsWith("unless root approves them as paid"));
    }

    void decisionNoteAndBalances()
    {
        LeaveDetailDialog rejected(QJsonObject{{"status", "REJECTED"},
                                               {"approver_name", "kiran"},
                                               {"approver_remarks", "Month-end"},
                                               {"decided_on", "2026-03-31T20:00:00Z"},
                                               {"applicant_balance",
                                                QJsonObject{{"has_quota", false}, {"used", 3}}},
                                               {"funding_balance",
                                                QJsonObject{{"leave_type_name", "Pool"},
                                                            {"year", 2026},
                                                            {"allocated", "x"},
                                                            {"used", 2},
                                                            {"remaining", 10}}}},
                                   {});
        QCOMPARE(child<QLabel>(&rejected, "remarksHeading")->text(),
                 QStringLiteral("Rejected by Kiran · 1 Apr 2026, 01:30 AM IST"));
        auto *balance = child<QWidget>(&rejected, "balanceCard");
        QVERIFY(balance->findChild<QLabel *>("stat_Days taken"));
        QVERIFY(!balance->findChild<QLabel *>("stat_Allocated"));
        auto *pool = child<QWidget>(&rejected, "poolCard");
        QCOMPARE(child<QLabel>(pool, "balanceCaption")->text(), QStringLiteral("Comes out of Pool · 2026"));
        QCOMPARE(child<QLabel>(pool, "stat_Allocated")->text(), QStringLiteral("0"));

        LeaveDetailDialog note(QJsonObject{{"approver_remarks", "Cover arranged"}}, {});
        QCOMPARE(child<QLabel>(&note, "remarksHeading")->text(), QStringLiteral("Note"));
    }
};

NORVANE_TEST(TstLeaveApprovalsCard)

#include "tst_leave_approvals_card.moc"
