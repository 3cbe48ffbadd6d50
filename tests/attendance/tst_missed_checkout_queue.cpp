#include "hr/hr_test_support.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"

#include "features/attendance/screens/missed_checkout_approval_screen.h"
#include "features/hr/widgets/workforce_controls.h"
#include "features/hr/widgets/workforce_ui.h"

#include <QJsonArray>
#include <QPushButton>
#include <QSignalSpy>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;

namespace {

const QString kQueuePath = QStringLiteral("/api/hrms/missed-checkouts/approval-queue/");

QJsonArray queueAnswer()
{
    return QJsonArray{
        QJsonObject{{"id", 9}, {"full_name", "Undated"}, {"date", "2024-05-01"}},
        QJsonObject{{"id", 7},
                    {"full_name", "Asha Rao"},
                    {"username", "asha@x.in"},
                    {"date", "2024-05-03"},
                    {"is_full_day_claim", true},
                    {"is_correction", true},
                    {"day_off_label", "Weekly off"},
                    {"applied_on", "2024-05-04T10:00:00Z"}},
        QJsonObject{{"id", 8},
                    {"full_name", "Older"},
                    {"date", "2024-05-02"},
                    {"is_correction", true},
                    {"applied_on", "2024-05-03T10:00:00Z"}},
    };
}

QList<qint64> ids(const QList<QJsonObject> &queue)
{
    QList<qint64> out;
    for (const QJsonObject &c : queue)
        out << c.value("id").toInteger();
    return out;
}

} // namespace

// HR's queue: order, layout, warnings, the two decisions and a failed reload.
class TstMissedCheckoutQueue : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void showsClaimsNewestFirstWithWarnings()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QCOMPARE(ids(screen->queue()), (QList<qint64>{7, 8, 9}));
        QCOMPARE(screen->columns(), 2);
        QCOMPARE(screen->findChildren<WfLine *>().size(), 2);
        const auto cards = screen->findChildren<WfCard *>(QStringLiteral("claimCard"));
        QCOMPARE(cards.size(), 3);
        // A full-day correction: "Full day" pill and only the red warning, then the day off.
        QVERIFY(showsText(cards.first(), QStringLiteral("FULL DAY")));
        QVERIFY(showsText(cards.first(), QStringLiteral("approving creates the day outright")));
        QVERIFY(!showsText(cards.first(), QStringLiteral("Approving overwrites")));
        QVERIFY(showsText(cards.first(), QStringLiteral("Weekly off — they are claiming hours")));
        QVERIFY(showsText(screen, QStringLiteral("FULL DAYS")));

        window->resize(700, 700);
        QTRY_COMPARE(screen->findChildren<WfLine *>().size(), 3);
    }

    void approveSendsEmptyRemarksAndReloads()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        m_backend->on("POST", "/api/hrms/missed-checkouts/7/decide/",
                      FakeBackend::json(200, QJsonObject{{"attendance_status", "HALF_DAY"},
                                                         {"attendance_work_hours", 4.5}}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QSignalSpy decided(screen, &MissedCheckoutApprovalScreen::decisionFinished);
        auto *card = screen->findChildren<WfCard *>(QStringLiteral("claimCard")).first();
        click(child<QPushButton>(card, QStringLiteral("approveButton")));
        QVERIFY(decided.wait());
        const auto posts = m_backend->requests("POST", "/api/hrms/missed-checkouts/7/decide/");
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = posts.first().json().toObject();
        QCOMPARE(body.value("decision").toString(), QStringLiteral("APPROVED"));
        QVERIFY(body.contains("remarks"));
        QCOMPARE(body.value("remarks").toString(), QString());
        QCOMPARE(m_backend->requests("GET", kQueuePath).size(), 2);
        QVERIFY(showsText(window.get(), QStringLiteral("Approved — 4.50h, day marked half day")));
        QVERIFY(!screen->deciding());
    }

    void rejectAsksForAReasonAndCancelSendsNothing()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, queueAnswer()));
        m_backend->on("POST", "/api/hrms/missed-checkouts/7/decide/",
                      FakeBackend::json(200, QJsonObject{}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        auto *card = screen->findChildren<WfCard *>(QStringLiteral("claimCard")).first();
        click(child<QPushButton>(card, QStringLiteral("rejectButton")));
        QDialog *dialog = waitForDialog(QStringLiteral("rejectReasonDialog"));
        QVERIFY(dialog);
        click(dialog, QStringLiteral("rejectCancel"));
        QTRY_VERIFY(!openDialog(QStringLiteral("rejectReasonDialog")));
        QVERIFY(!screen->deciding());
        QCOMPARE(m_backend->requests("POST", "/api/hrms/missed-checkouts/7/decide/").size(), 0);

        QSignalSpy decided(screen, &MissedCheckoutApprovalScreen::decisionFinished);
        card = screen->findChildren<WfCard *>(QStringLiteral("claimCard")).first();
        click(child<QPushButton>(card, QStringLiteral("rejectButton")));
        dialog = waitForDialog(QStringLiteral("rejectReasonDialog"));
        QVERIFY(dialog);
        typeText(dialog, QStringLiteral("rejectReason"), QStringLiteral("  No proof  "));
        click(dialog, QStringLiteral("rejectSubmit"));
        QVERIFY(decided.wait());
        const QJsonObject body = m_backend->requests("POST", "/api/hrms/missed-checkouts/7/decide/")
                                     .first()
                                     .json()
                                     .toObject();
        QCOMPARE(body.value("decision").toString(), QStringLiteral("REJECTED"));
        QCOMPARE(body.value("remarks").toString(), QStringLiteral("No proof"));
        QVERIFY(showsText(window.get(), QStringLiteral("Rejected")));
    }

    void failedReloadShowsTheErrorNotTheOldQueue()
    {
        m_backend->onSequence("GET", kQueuePath,
                              {FakeBackend::json(200, queueAnswer()),
                               FakeBackend::json(500, QJsonObject{{"detail", "Queue is down"}})});
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        screen->load();
        QVERIFY(loaded.wait());
        QCOMPARE(screen->error(), std::optional<QString>(QStringLiteral("Queue is down")));
        QVERIFY(screen->findChildren<WfError *>().size() == 1);
        QTRY_COMPARE(screen->findChildren<WfCard *>(QStringLiteral("claimCard")).size(), 0);
        const auto statsShown = [screen] {
            for (auto *scaffold : screen->findChildren<WorkforceScaffold *>())
                if (scaffold->statStrip())
                    return true;
            return false;
        };
        QTRY_VERIFY(!statsShown());
    }

    void emptyQueue()
    {
        m_backend->on("GET", kQueuePath, FakeBackend::json(200, QJsonArray{}));
        auto *screen = new MissedCheckoutApprovalScreen;
        QSignalSpy loaded(screen, &MissedCheckoutApprovalScreen::loadFinished);
        auto window = hr_test::hostWindow(screen, {1000, 700});
        QVERIFY(loaded.wait());
        QVERIFY(showsText(screen, QStringLiteral("Nothing waiting on a decision")));
    }

private:
    std::unique_ptr<FakeBackend> m_backend;
};

NORVANE_TEST(TstMissedCheckoutQueue)

#include "tst_missed_checkout_queue.moc"
