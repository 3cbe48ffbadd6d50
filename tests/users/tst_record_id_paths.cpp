/*
 * Runs administration calls that take a record id against a fake backend and checks that 0 and -1
 * stop them before a request goes out. A static table holds one small coroutine per call, all with
 * the same signature, and the data rows pair each table index with both ids. failureOf() turns the
 * outcome into text, where empty means success, so a test can await and compare it. A second test
 * sends a valid id through the first table entry and expects the request to arrive.
 */
#include "support/norvane_test.h"

#include "users_test_support.h"

#include "core/app_error.h"
#include "features/auth/services/account_service.h"
#include "features/auth/services/role_service.h"
#include "features/users/services/create_user_service.h"
#include "features/users/services/user_management_service.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

using norvane::test::await;

namespace {

using IdCall = std::function<QCoro::Task<>(qint64 id)>;

// Every call of the user administration and the role screens that names a record in its path
// (or, for the updates, in its body).
const QList<QPair<QString, IdCall>> &idCalls()
{
    // Built once and then shared, so an index from the data rows names the same call later. Order
    // matters in one place: aRealIdIsSent() takes the first entry and expects the approve path.
    // The lambdas capture nothing and take id by value, so it lives in the coroutine frame while a
    // call is suspended.
    static const QList<QPair<QString, IdCall>> calls{
        {"account approve",
         [](qint64 id) -> QCoro::Task<> { co_await AccountService::approveEmailRequest(id); }},
        {"account reject",
         [](qint64 id) -> QCoro::Task<> { co_await AccountService::rejectEmailRequest(id); }},
        {"account e-mail set",
         [](qint64 id) -> QCoro::Task<> {
             // A named local stays in the coroutine frame until the awaited call is done, so it
             // can be passed by reference.
             const QString email = QStringLiteral("a@x.in");
             co_await AccountService::setEmailForUser(id, email);
         }},
        {"account e-mail remove",
         [](qint64 id) -> QCoro::Task<> { co_await AccountService::removeEmailForUser(id); }},
        {"user details",
         [](qint64 id) -> QCoro::Task<> {
             const UserManagementService service;
             co_await service.getUserDetails(id);
         }},
        {"user deactivate",
         [](qint64 id) -> QCoro::Task<> {
             const UserManagementService service;
             // A refusal can come back in the result instead of as an exception. It is turned into
             // an AppError here so that failureOf() sees it like the other failures.
             const DeactivateResult r = co_await service.deleteUser(id);
             if (!r.ok)
                 throw AppError(QStringLiteral("refused: ") + r.message, r.status);
         }},
        {"user update",
         [](qint64 id) -> QCoro::Task<> {
             // The id travels inside the update object, so this entry covers a check on a field
             // rather than on an argument.
             UserUpdate u;
             u.userId = id;
             u.fullName = QStringLiteral("Esha");
             const UserManagementService service;
             co_await service.updateUser(u);
         }},
        {"client transfer",
         [](qint64 id) -> QCoro::Task<> {
             const UserManagementService service;
             // 9 is a valid id, which leaves the one under test as the only invalid id in the
             // call.
             const QHash<QString, qint64> assignments{{QStringLiteral("rm"), 9}};
             co_await service.transferClients(assignments, id);
         }},
        {"transfer undo",
         [](qint64 id) -> QCoro::Task<> {
             const UserManagementService service;
             co_await service.undoTransfer(id);
         }},
        {"organisation rename",
         [](qint64 id) -> QCoro::Task<> {
             const QString name = QStringLiteral("Head Office");
             co_await CreateUserService::updateOrganisation(id, name);
         }},
        {"organisation delete",
         [](qint64 id) -> QCoro::Task<> {
             const std::optional<qint64> nobody;
             co_await CreateUserService::deleteOrganisation(id, nobody);
         }},
        {"organisation people",
         [](qint64 id) -> QCoro::Task<> {
             co_await CreateUserService::fetchOrganisationUsers(id);
         }},
        {"role permissions",
         [](qint64 id) -> QCoro::Task<> {
             const QStringList codes{QStringLiteral("a")};
             co_await RoleService::updatePermissions(id, codes);
         }},
        {"role data scopes",
         [](qint64 id) -> QCoro::Task<> { co_await RoleService::fetchRoleDataScopes(id); }},
        {"role data scope update",
         [](qint64 id) -> QCoro::Task<> {
             const QJsonArray scopes;
             co_await RoleService::updateRoleDataScopes(id, scopes);
         }},
    };
    return calls;
}

// Empty when the call completed; else the text it failed with.
QCoro::Task<QString> failureOf(IdCall call, qint64 id)
{
    // Catches AppError alone; another type of exception passes on to whoever awaits and is not
    // mistaken for a refused id.
    try {
        co_await call(id);
    } catch (const AppError &e) {
        // An empty message must not be returned as it is, or the failure would read as success.
        co_return e.message().isEmpty() ? QStringLiteral("<failed>") : e.message();
    }
    co_return QString();
}

} // namespace

// A record id that is not a whole number above 0 never leaves: the call fails before anything
// is sent, even where the server would have answered 200.
class TstRecordIdPaths : public QObject
{
    Q_OBJECT

private slots:
    void invalidIdsNeverLeave_data()
    {
        // An index into idCalls(); the test looks the call up again with it.
        QTest::addColumn<int>("call");
        QTest::addColumn<qint64>("id");
        // 15 calls times two ids make 30 rows, with names such as "user update, id -1". A new
        // table entry is picked up without a change here.
        for (int i = 0; i < idCalls().size(); ++i)
            for (const qint64 id : {qint64(0), qint64(-1)})
                QTest::newRow(
                    qPrintable(QStringLiteral("%1, id %2").arg(idCalls().at(i).first).arg(id)))
                    << i << id;
    }
    void invalidIdsNeverLeave()
    {
        QFETCH(int, call);
        QFETCH(qint64, id);
        auto backend = norvane::test::signedInBackend();
        // Whatever reached the server would be a success.
        const QRegularExpression any(QStringLiteral(".*"));
        for (const QByteArray method : {"GET", "POST", "PATCH", "PUT", "DELETE"})
            backend->onRegex(method, any, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        // Comes before the call under test, so that requestCount() below speaks for that call
        // alone.
        backend->clear();
        const QString failure = await(failureOf(idCalls().at(call).second, id));
        QVERIFY2(!failure.isEmpty(), "an invalid id reported success");
        // Asks for the specific text, as a failure for some other reason must not pass for a
        // refused id.
        QVERIFY2(failure.contains(QStringLiteral("no valid id")), qPrintable(failure));
        QCOMPARE(backend->requestCount(), 0);
    }

    // The same calls with a real id do reach the server: the table above is not vacuous.
    void aRealIdIsSent()
    {
        auto backend = norvane::test::signedInBackend();
        const QRegularExpression any(QStringLiteral(".*"));
        for (const QByteArray method : {"GET", "POST", "PATCH", "PUT", "DELETE"})
            backend->onRegex(method, any, FakeBackend::json(200, QJsonObject{}));
        backend->clear();
        // Empty text means the call completed; the 4 has to turn up in the path checked next.
        QCOMPARE(await(failureOf(idCalls().first().second, 4)), QString());
        QCOMPARE(backend->requests("POST", "/api/auth/email/requests/4/approve/").size(), 1);
    }
};
NORVANE_TEST(TstRecordIdPaths)
#include "tst_record_id_paths.moc"
