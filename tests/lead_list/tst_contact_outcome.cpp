#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/snack_bar.h"
#include "features/lead_list/widgets/contact_outcome_logger.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QWidget>
#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace lead_list_test;
using norvane::test::await;

namespace {

const QString kOutcomePath = QStringLiteral("/api/leads/7/contact-outcome/");

Lead attemptedLead(const QJsonObject &extra = {})
{
    QJsonObject fields{{"contact_outcome", "NO_RESPONSE"},
                       {"contact_attempts", 2},
                       {"next_attempt_at", "2025-06-04T09:00:00Z"},
                       {"engaged_product", "IEPF"},
                       {"engaged_detail", "QUOTE_SHARED"},
                       {"prospect_product", "UNLISTED_SHARE"},
                       {"prospect_detail", "QUOTE_AVAILABILITY_SHARED"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        fields.insert(it.key(), it.value());
    return lead(7, "NOT_CONNECTED", "2025-06-01T10:00:00Z", fields);
}

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// A detail pane showing one lead, and what its hooks were asked to do.
struct OutcomePane
{
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    std::optional<Lead> shown;
    QList<Lead> patched;
    int timelineReloads = 0;
    int listReloads = 0;
    ContactOutcomeLogger *logger = nullptr;

    explicit OutcomePane(const Lead &lead) : shown(lead)
    {
        widget->resize(800, 600);
        widget->show();
        ContactOutcomeLogger::Pane hooks;
        hooks.lead = [this] { return shown; };
        hooks.patchLead = [this](const Lead &l) {
            patched << l;
            shown = l;
        };
        hooks.reloadTimeline = [this] { ++timelineReloads; };
        hooks.reloadList = [this] { ++listReloads; };
        logger = new ContactOutcomeLogger(widget.get(), hooks);
    }
    QString snack() const
    {
        SnackBar *bar = SnackBar::current(widget.get());
        return bar ? bar->text() : QString();
    }
};

} // namespace

// Logging a call attempt: the server's decision copied onto the lead, the message, one attempt
// at a time, failures and answers that come too late.
class TstContactOutcome : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init() { m_backend = lead_activity_test::signedInBackend(); }
    void cleanup()
    {
        SnackBar::hideAll();
        m_backend.reset();
    }

    void answerCopiedOntoLead_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<qint64>("attempts");
        QTest::addColumn<bool>("nurture");
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("nextAttempt"); // empty: cleared
        QTest::newRow("full answer")
            << QByteArray(R"({"result":"RETRY","status":"NOT_CONNECTED","contact_outcome":"BUSY",
                "contact_attempts":3,"is_nurture":false,"number_check_pending":false,
                "next_attempt_at":"2025-06-05T10:30:00Z"})")
            << "NOT_CONNECTED"
            << "BUSY" << qint64(3) << false << false << "2025-06-05T10:30:00Z";
        QTest::newRow("verify") << QByteArray(R"({"result":"VERIFY","status":"NOT_CONNECTED",
                "contact_outcome":"INVALID_NUMBER","contact_attempts":4,
                "number_check_pending":true,"next_attempt_at":null})")
                                << "NOT_CONNECTED"
                                << "INVALID_NUMBER" << qint64(4) << false << true << "";
        QTest::newRow("lost, nothing else")
            << QByteArray(R"({"result":"LOST","status":"LOST"})") << "LOST"
            << "NO_RESPONSE" << qint64(2) << false << false << "";
        QTest::newRow("attempts as text kept")
            << QByteArray(R"({"contact_attempts":"5","is_nurture":true})") << "NOT_CONNECTED"
            << "NO_RESPONSE" << qint64(2) << true << false << "";
        QTest::newRow("attempts not whole kept")
            << QByteArray(R"({"contact_attempts":2.5,"is_nurture":"yes"})") << "NOT_CONNECTED"
            << "NO_RESPONSE" << qint64(2) << false << false << "";
    }
    void answerCopiedOntoLead()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, status);
        QFETCH(QString, outcome);
        QFETCH(qint64, attempts);
        QFETCH(bool, nurture);
        QFETCH(bool, check);
        QFETCH(QString, nextAttempt);
        const Lead held = attemptedLead({{"is_nurture", true}, {"number_check_pending", true}});
        const Lead copy = ContactOutcomeLogger::applyAnswer(held, parse(answer));
        QCOMPARE(copy.status, status);
        QCOMPARE(copy.contactOutcome, outcome);
        QCOMPARE(copy.contactAttempts, attempts);
        QCOMPARE(copy.isNurture, nurture);
        QCOMPARE(copy.numberCheckPending, check);
        QCOMPARE(copy.nextAttemptAt.value_or(QString()), nextAttempt);
        QVERIFY(copy.engagedProduct.isEmpty() && copy.engagedDetail.isEmpty());
        QVERIFY(copy.prospectProduct.isEmpty() && copy.prospectDetail.isEmpty());
        QVERIFY(copy.engagedHeld().isEmpty() && copy.prospectHeld().isEmpty());
        QCOMPARE(copy.name, held.name);
        QCOMPARE(copy.phone, held.phone);
    }

    void messageTellsDecision_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("message");
        const QByteArray next = R"(,"next_attempt_at":"2025-06-05T10:30:00Z")";
        QTest::newRow("lost") << QByteArray(R"({"result":"LOST")" + next + "}")
                              << "Busy logged. Lead marked lost";
        QTest::newRow("verify") << QByteArray(R"({"result":"VERIFY")" + next + "}")
                                << "Busy logged. Sent to your TL to check the number";
        QTest::newRow("nurture") << QByteArray(R"({"result":"NURTURE")" + next + "}")
                                 << "Busy logged. Lead moved to Nurture, reminders stopped";
        QTest::newRow("next attempt in India time")
            << QByteArray(R"({"result":"RETRY")" + next + "}")
            << "Busy logged. Next attempt reminder at 04:00 PM, 5 Jun";
        QTest::newRow("no next attempt")
            << QByteArray(R"({"next_attempt_at":null})") << "Busy logged";
        QTest::newRow("unreadable next attempt")
            << QByteArray(R"({"next_attempt_at":"soon"})") << "Busy logged";
    }
    void messageTellsDecision()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        // The machine's zone is not India's: the reminder time still is.
        MachineZone zone("EST5EDT,M3.2.0,M11.1.0");
        QCOMPARE(ContactOutcomeLogger::outcomeMessage(QStringLiteral("Busy"), parse(answer)),
                 message);
    }

    void loggedAttemptPatchesReportsAndRefreshes()
    {
        MachineZone zone("UTC0");
        m_backend->on("POST", kOutcomePath,
                      FakeBackend::json(201, parse(R"({"result":"RETRY","status":"NOT_CONNECTED",
                          "contact_outcome":"BUSY","contact_attempts":3,
                          "next_attempt_at":"2025-06-05T10:30:00Z"})")));
        OutcomePane pane(attemptedLead());
        await(pane.logger->logContactOutcome(*pane.shown, QStringLiteral("BUSY")));

        const QList<RecordedRequest> sent = m_backend->requests("POST", kOutcomePath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject(), parse(R"({"outcome":"BUSY"})"));
        QCOMPARE(pane.patched.size(), 1);
        QCOMPARE(pane.patched.first().contactOutcome, QStringLiteral("BUSY"));
        QCOMPARE(pane.patched.first().contactAttempts, qint64(3));
        QCOMPARE(pane.snack(),
                 QStringLiteral("Busy logged. Next attempt reminder at 04:00 PM, 5 Jun"));
        QCOMPARE(SnackBar::current(pane.widget.get())->kind(), SnackBar::Kind::Success);
        QCOMPARE(pane.timelineReloads, 1);
        QCOMPARE(pane.listReloads, 1);
        QVERIFY(!pane.logger->isRunning());
    }

    void verifyAnswerPutsLeadIntoNumberCheck()
    {
        m_backend->on("POST", kOutcomePath,
                      FakeBackend::json(201, parse(R"({"result":"VERIFY","status":"NOT_CONNECTED",
                          "contact_outcome":"INVALID_NUMBER","number_check_pending":true})")));
        OutcomePane pane(attemptedLead());
        await(pane.logger->logContactOutcome(*pane.shown, QStringLiteral("INVALID_NUMBER")));
        QVERIFY(pane.shown->numberCheckPending);
        QVERIFY(!pane.shown->nextAttemptAt);
        QCOMPARE(pane.snack(),
                 QStringLiteral("Invalid Number logged. Sent to your TL to check the number"));
    }

    void secondPressWhileRunningSendsNothing()
    {
        m_backend->on("POST", kOutcomePath, FakeBackend::json(201, parse(R"({"status":"LOST",
                          "result":"LOST"})")));
        m_backend->hold("POST", kOutcomePath);
        OutcomePane pane(attemptedLead());
        QSignalSpy running(pane.logger, &ContactOutcomeLogger::runningChanged);
        QCoro::Task<> first = pane.logger->logContactOutcome(*pane.shown, QStringLiteral("BUSY"));
        QVERIFY(pane.logger->isRunning());
        QCoro::Task<> second =
            pane.logger->logContactOutcome(*pane.shown, QStringLiteral("SWITCHED_OFF"));
        QVERIFY(m_backend->waitForHeld("POST", kOutcomePath, 1));
        m_backend->release("POST", kOutcomePath);
        await(std::move(first));
        await(std::move(second));
        QCOMPARE(m_backend->requests("POST", kOutcomePath).size(), 1);
        QCOMPARE(m_backend->requests("POST", kOutcomePath).first().json()["outcome"].toString(),
                 QStringLiteral("BUSY"));
        QCOMPARE(pane.patched.size(), 1);
        QCOMPARE(running.size(), 2);
        QCOMPARE(running.at(0).at(0).toBool(), true);
        QCOMPARE(running.at(1).at(0).toBool(), false);
    }

    void refusalShownWithoutChange_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("server's error")
            << 400 << QByteArray(R"({"error":"Exception: Limit reached"})")
            << "Failed: Limit reached";
        QTest::newRow("no message")
            << 500 << QByteArray("<html>oops</html>") << "Failed: Failed to log the attempt";
        QTest::newRow("refused access")
            << 403 << QByteArray(R"({"error":"Not your lead"})") << "Failed: Not your lead";
    }
    void refusalShownWithoutChange()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        m_backend->on("POST", kOutcomePath, FakeBackend::bytes(status, body, "application/json"));
        OutcomePane pane(attemptedLead());
        await(pane.logger->logContactOutcome(*pane.shown, QStringLiteral("BUSY")));
        QCOMPARE(pane.snack(), message);
        QCOMPARE(SnackBar::current(pane.widget.get())->kind(), SnackBar::Kind::Error);
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(pane.timelineReloads + pane.listReloads, 0);
        QVERIFY(!pane.logger->isRunning());
    }

    void lateAnswerForAnotherLeadDropped()
    {
        m_backend->on("POST", kOutcomePath, FakeBackend::json(201, parse(R"({"status":"LOST",
                          "result":"LOST"})")));
        m_backend->hold("POST", kOutcomePath);
        OutcomePane pane(attemptedLead());
        QCoro::Task<> task = pane.logger->logContactOutcome(*pane.shown, QStringLiteral("BUSY"));
        QVERIFY(m_backend->waitForHeld("POST", kOutcomePath, 1));
        pane.shown = lead(8, "NEW", "2025-06-02T10:00:00Z");
        m_backend->release("POST", kOutcomePath);
        await(std::move(task));
        QVERIFY(pane.patched.isEmpty());
        QVERIFY(pane.snack().isEmpty());
        QCOMPARE(pane.timelineReloads + pane.listReloads, 0);
        QVERIFY(!pane.logger->isRunning());
    }

    void answerAfterPaneClosedDoesNothing()
    {
        m_backend->on("POST", kOutcomePath, FakeBackend::json(201, parse(R"({"status":"LOST"})")));
        m_backend->hold("POST", kOutcomePath);
        auto pane = std::make_unique<OutcomePane>(attemptedLead());
        QCoro::Task<> task = pane->logger->logContactOutcome(*pane->shown, QStringLiteral("BUSY"));
        QVERIFY(m_backend->waitForHeld("POST", kOutcomePath, 1));
        pane->widget.reset();
        m_backend->release("POST", kOutcomePath);
        await(std::move(task));
        QVERIFY(pane->patched.isEmpty());
        QCOMPARE(pane->timelineReloads + pane->listReloads, 0);
    }
};
NORVANE_TEST(TstContactOutcome)
#include "tst_contact_outcome.moc"
