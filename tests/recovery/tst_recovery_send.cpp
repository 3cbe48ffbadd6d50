#include "support/norvane_test.h"

#include "core/net/error_text.h"
#include "core/net/net.h"
#include "features/recovery/models/recovery_failure.h"
#include "features/recovery/services/recovery_send.h"

#include <QTest>

using norvane::test::await;

namespace {

enum class Ends { Answers, Refuses, ServerFails, ThrowsAtStart };

const QString kGeneric =
    QStringLiteral("Something went wrong. Please check your connection and try again.");

QCoro::Task<QJsonObject> ending(Ends how, QJsonObject answer)
{
    if (how == Ends::Refuses)
        throw PhysicalShareSaleException(QStringLiteral("No rights"), 403);
    if (how == Ends::ServerFails)
        throw AppError(QStringLiteral("Bad gateway"), 502);
    co_return answer;
}

} // namespace

Q_DECLARE_METATYPE(Ends)
Q_DECLARE_METATYPE(send::Outcome::Kind)

class RecoverySendTest : public QObject
{
    Q_OBJECT

private slots:
    // A save's end in the sheet's own words; a throw before the request starts counts the same.
    void savedOutcome_data()
    {
        QTest::addColumn<Ends>("how");
        QTest::addColumn<send::Outcome::Kind>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("answered") << Ends::Answers << send::Outcome::Kind::Done << 200 << QString();
        QTest::newRow("refused") << Ends::Refuses << send::Outcome::Kind::Refused << 403
                                 << "No rights";
        QTest::newRow("server failed")
            << Ends::ServerFails << send::Outcome::Kind::Failed << 502 << kGeneric;
        QTest::newRow("throws while starting")
            << Ends::ThrowsAtStart << send::Outcome::Kind::Refused << 400 << "Bad field";
    }
    void savedOutcome()
    {
        QFETCH(Ends, how);
        QFETCH(send::Outcome::Kind, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        const QJsonObject answer{{"id", 5}};
        const send::Outcome outcome = await(recovery_send::savedOutcome(
            [how, answer]() -> QCoro::Task<QJsonObject> {
                if (how == Ends::ThrowsAtStart)
                    throw PhysicalShareSaleException(QStringLiteral("Bad field"), 400);
                return ending(how, answer);
            },
            recoveryFailureText));
        QCOMPARE(outcome.kind, kind);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.message, message);
        QCOMPARE(outcome.reply, kind == send::Outcome::Kind::Done ? answer : QJsonObject());
    }

    // A save that got no answer it can use says the one text of every form, that what was
    // typed is kept; a refusal keeps the server's words.
    void saveFailuresSayTheOneText()
    {
        const auto text = [](auto thrown) {
            return recoverySaveFailureText(std::make_exception_ptr(thrown), net::Typed::Kept);
        };
        QCOMPARE(text(net::TransportError(QStringLiteral("refused"))),
                 net::unsentText(net::Typed::Kept));
        QCOMPARE(text(AppError(QStringLiteral("Bad gateway"), 502)),
                 net::unsentText(net::Typed::Kept));
        QCOMPARE(text(PhysicalShareSaleException(QStringLiteral("No rights"), 403)),
                 QStringLiteral("No rights"));
    }

    // A request whose failure changes nothing: its answer, or none whatever it threw.
    void quietlyGivesTheAnswerOrNone()
    {
        const QJsonObject answer{{"deals", 3}};
        const auto ends = [answer](Ends how) {
            return recovery_send::quietly<QJsonObject>([how, answer]() -> QCoro::Task<QJsonObject> {
                if (how == Ends::ThrowsAtStart)
                    throw AppError(QStringLiteral("x"));
                return ending(how, answer);
            });
        };
        QCOMPARE(await(ends(Ends::Answers)), std::optional<QJsonObject>(answer));
        QVERIFY(!await(ends(Ends::Refuses)));
        QVERIFY(!await(ends(Ends::ServerFails)));
        QVERIFY(!await(ends(Ends::ThrowsAtStart)));
    }

    // After a time-out: a record read again that differs (or holds what was sent) is found.
    void checksReadTheRecordAgain()
    {
        const QJsonObject before{{"id", 7}, {"remarks", "old"}};
        const QJsonObject after{{"id", 7}, {"remarks", "new"}};
        const auto reading = [](QJsonObject record) {
            return [record] { return ending(Ends::Answers, record); };
        };
        const send::CheckResult same = await(recovery_send::changedSince(reading(before), before));
        QCOMPARE(same.kind, send::CheckResult::Kind::NotFound);
        const send::CheckResult changed =
            await(recovery_send::changedSince(reading(after), before));
        QCOMPARE(changed.kind, send::CheckResult::Kind::Found);
        QCOMPARE(changed.record, after);

        const QStringList keys{QStringLiteral("remarks")};
        const QJsonObject sent{{"remarks", "new"}};
        const send::CheckResult holds =
            await(recovery_send::holdingPayload(reading(after), sent, keys));
        QCOMPARE(holds.kind, send::CheckResult::Kind::Found);
        QCOMPARE(holds.record, after);
        const send::CheckResult lacks =
            await(recovery_send::holdingPayload(reading(before), sent, keys));
        QCOMPARE(lacks.kind, send::CheckResult::Kind::NotFound);

        // A read that fails leaves the check to the send guard.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 await(recovery_send::changedSince(
                                     [] { return ending(Ends::ServerFails, {}); }, before)));
    }
};
NORVANE_TEST(RecoverySendTest)

#include "tst_recovery_send.moc"
