#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "core/widgets/loaded_state.h"
#include "features/users/widgets/impersonation_history_dialog.h"
#include "features/users/widgets/impersonation_switch_dialog.h"
#include "impersonation_test_support.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

namespace {

ImpersonationUser dialogPerson(const QStringList &portals, const QJsonObject &extra = {})
{
    return ImpersonationUser::fromJson(imp_test::person(9, "neha", "Neha S", portals, true, extra));
}

} // namespace

// The switch dialog (portals offered, what "Open account" needs) and the history dialog
// (durations, open entries, names, failures).
class TstImpersonationDialogs : public QObject
{
    Q_OBJECT

private slots:
    void portalsAreRankedAndFirstIsChosen()
    {
        ImpersonationSwitchDialog dialog(
            dialogPerson({"LMS", "ERP", "crm"}, {{"crm_role", " Officer "}}));
        QCOMPARE(dialog.portals(), (QStringList{"crm", "LMS", "ERP"}));
        QCOMPARE(dialog.selectedPortal(), QStringLiteral("crm"));
        QCOMPARE(dialog.findChild<QWidget *>("portalOption_crm")
                     ->findChild<QLabel *>("portalOptionRole")
                     ->text(),
                 QStringLiteral("Officer"));
        QCOMPARE(dialog.findChild<QWidget *>("portalOption_LMS")
                     ->findChild<QLabel *>("portalOptionRole")
                     ->text(),
                 QStringLiteral("No role in LMS"));
        dialog.selectPortal("crm"); // the selected one again: nothing changes
        QCOMPARE(dialog.selectedPortal(), QStringLiteral("crm"));
        dialog.selectPortal("ERP");
        QCOMPARE(dialog.selectedPortal(), QStringLiteral("ERP"));
    }

    void openAccountNeedsAPortalAndAReason_data()
    {
        QTest::addColumn<QStringList>("portals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason"); // empty: no choice
        QTest::newRow("reason given") << QStringList{"HRMS"} << "  Payroll check "
                                      << "Payroll check";
        QTest::newRow("blank reason") << QStringList{"HRMS"} << "    "
                                      << "";
        QTest::newRow("no portal") << QStringList{} << "Payroll check"
                                   << "";
    }
    void openAccountNeedsAPortalAndAReason()
    {
        QFETCH(QStringList, portals);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        ImpersonationSwitchDialog dialog(dialogPerson(portals));
        dialog.reasonEdit()->setText(typed);
        QCOMPARE(dialog.submitButton()->isEnabled(), !reason.isEmpty());
        QCOMPARE(dialog.choice().has_value(), !reason.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(dialog.choice()->reason, reason);
    }

    void reasonStopsAtTwoHundred()
    {
        ImpersonationSwitchDialog dialog(dialogPerson({"CRM"}));
        dialog.reasonEdit()->setText(QString(201, QLatin1Char('a')));
        QCOMPARE(dialog.reasonEdit()->text().size(), 200);
        QCOMPARE(dialog.choice()->reason.size(), 200);
    }

    void spans_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("10:00 to 11:30") << 5400 << "1 h 30 min";
        QTest::newRow("45 seconds") << 45 << "under a minute";
        QTest::newRow("two hours") << 7200 << "2 h";
        QTest::newRow("59 min 59 s") << 3599 << "59 min";
    }
    void spans()
    {
        QFETCH(int, seconds);
        QFETCH(QString, text);
        const QDateTime start(QDate(2026, 3, 2), QTime(10, 0));
        QCOMPARE(ImpersonationHistoryDialog::span(start, start.addSecs(seconds)), text);
    }

    void historyRowsAndFailures()
    {
        auto backend = signedInBackend();
        const QString path = QStringLiteral("/api/auth/impersonate/history/");
        backend->on("GET", path,
                    FakeBackend::json(200, QJsonArray{
                                               QJsonObject{{"by", "Root Admin"},
                                                           {"target", "Asha Rao"},
                                                           {"portal", "CRM"},
                                                           {"reason", "Audit"},
                                                           {"started_at", "2026-03-02T04:30:00Z"},
                                                           {"ended_at", "2026-03-02T06:00:00Z"}},
                                               QJsonObject{{"by", "Root Admin"},
                                                           {"target_username", "ravi"},
                                                           {"started_at", "2026-03-03T04:30:00Z"},
                                                           {"open", true}},
                                           }));
        {
            ImpersonationHistoryDialog dialog;
            dialog.show();
            QTRY_COMPARE(dialog.state(), ImpersonationHistoryDialog::State::Listed);
            QVERIFY(waitForText(&dialog, "2 Mar 2026, 10:00 AM  ·  for 1 h 30 min"));
            QVERIFY(showsText(&dialog, "“Audit”", TextMatch::Exact));
            QVERIFY(showsText(&dialog, "ravi", TextMatch::Exact)); // no name: the login
            QVERIFY(showsText(&dialog, "OPEN", TextMatch::Exact));
            QVERIFY(!showsText(&dialog, "3 Mar 2026, 10:00 AM  ·  for"));
        }
        backend->on("GET", path, FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        {
            ImpersonationHistoryDialog dialog;
            dialog.show();
            QTRY_COMPARE(dialog.state(), ImpersonationHistoryDialog::State::Failed);
            QVERIFY(waitForText(&dialog, "Not allowed"));
            // A failure offers Try again, which loads the list anew.
            backend->on("GET", path, FakeBackend::json(200, QJsonArray{}));
            click(&dialog, "errorRetryButton");
            QTRY_COMPARE(dialog.state(), ImpersonationHistoryDialog::State::Empty);
        }
        // Nothing spins forever: a history that never answers fails with Try again.
        backend->hold("GET", path);
        {
            ImpersonationHistoryDialog dialog;
            dialog.show();
            QVERIFY(backend->waitForHeld("GET", path, 1));
            auto *state = dialog.findChild<LoadedStateView *>("historyState");
            QVERIFY(state);
            state->setLoadLimit(std::chrono::milliseconds(200));
            QTRY_COMPARE(dialog.state(), ImpersonationHistoryDialog::State::Failed);
            QCOMPARE(state->message(), LoadedStateView::timeoutText());
            QVERIFY(dialog.findChild<QWidget *>("errorRetryButton")->isVisible());
        }
        backend->releaseAll();
        backend->on("GET", path, FakeBackend::json(200, QJsonArray{}));
        ImpersonationHistoryDialog dialog;
        dialog.show();
        QTRY_COMPARE(dialog.state(), ImpersonationHistoryDialog::State::Empty);
        QVERIFY(waitForText(&dialog, "No switches yet"));
    }
};
NORVANE_TEST(TstImpersonationDialogs)
#include "tst_impersonation_dialogs.moc"
