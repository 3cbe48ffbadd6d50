/*
 * Writes a super user flag and a list of permission codes into the fake secure store, then asks
 * the Hrms functions what they allow. The store is the only channel between the two: a test fills
 * it through signIn() or by direct writes, and the code under test reads it back when a call is
 * awaited. init() installs the fake platform before each test and each data row, and must run
 * before the store is touched. A later sign-in within one test overwrites both entries, so several
 * users can be checked in turn.
 */
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"

#include "core/session/token_storage.h"
#include "features/hrms_client/models/hrms_permissions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using norvane::test::await;
using norvane::test::fakeSecureStore;

// HRMS permission codes: the view rule, resolve keys, the reimbursement holder and scope.
class TstHrmsPermissions : public QObject
{
    Q_OBJECT

    void signIn(bool superUser, const QStringList &codes)
    {
        // Both entries are text: the flag is the word "true" or "false", the codes are one compact
        // JSON array such as ["hrms_assets_edit"].
        auto &values = fakeSecureStore().values;
        values[TokenStorage::kIsSuperuser] = superUser ? "true" : "false";
        values[TokenStorage::kPermissions] = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact));
    }

private slots:
    void init() { norvane::test::installFakePlatform(); }

    void can_data()
    {
        // A code is built as hrms_, the module, an underscore and the action, so module "payroll"
        // with action "approve" matches hrms_payroll_approve.
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("allowed");
        const QStringList approveOnly{"hrms_payroll_approve"};
        QTest::newRow("approve code lets view") << false << approveOnly << "payroll"
                                                << "view" << true;
        QTest::newRow("approve code is not edit") << false << approveOnly << "payroll"
                                                  << "edit" << false;
        QTest::newRow("approve code itself") << false << approveOnly << "payroll"
                                             << "approve" << true;
        QTest::newRow("edit lets view") << false << QStringList{"hrms_assets_edit"} << "assets"
                                        << "view" << true;
        // The action here is "approve_team", so a longer action name in the same module is enough
        // for view too.
        QTest::newRow("team approval lets view")
            << false << QStringList{"hrms_reimbursements_approve_team"} << "reimbursements"
            << "view" << true;
        QTest::newRow("view does not let edit")
            << false << QStringList{"hrms_employees_view"} << "employees"
            << "edit" << false;
        QTest::newRow("other module's code")
            << false << QStringList{"hrms_assets_edit"} << "employees"
            << "view" << false;
        QTest::newRow("super user, no codes") << true << QStringList{} << "payroll"
                                              << "edit" << true;
    }
    void can()
    {
        QFETCH(bool, superUser);
        QFETCH(QStringList, codes);
        QFETCH(QString, module);
        QFETCH(QString, action);
        QFETCH(bool, allowed);
        signIn(superUser, codes);
        // Hrms::can() answers each row; canView() and canEdit() must then agree with it on the
        // rows whose action they cover.
        QCOMPARE(await(Hrms::can(module, action)), allowed);
        if (action == QLatin1String("view"))
            QCOMPARE(await(Hrms::canView(module)), allowed);
        if (action == QLatin1String("edit"))
            QCOMPARE(await(Hrms::canEdit(module)), allowed);
    }

    void resolveKeys()
    {
        // The second code has a dot inside its action, which makes the place where a key is split
        // visible in the result.
        signIn(false, {"hrms_employee_documents_approve", "hrms_a_b.c"});
        // A key without a dot asks for view. The first key therefore passes on the approve code
        // alone, while the ".edit" key does not.
        const QMap<QString, bool> got =
            await(Hrms::resolve({"employee_documents", "employee_documents.edit",
                                 "employee_documents.approve", "a.b.c", "employee_documents"}));
        // Five keys go in, but "employee_documents" is given twice and fills one map entry, which
        // leaves four.
        QCOMPARE(got.size(), 4);
        QVERIFY(got.value("employee_documents"));
        QVERIFY(!got.value("employee_documents.edit"));
        QVERIFY(got.value("employee_documents.approve"));
        QVERIFY(got.value("a.b.c")); // module "a", action "b.c"
        QVERIFY(await(Hrms::resolve({})).isEmpty());
    }

    void reimbursementHolderAndScope()
    {
        // A team approver gets a scope but is not a holder, so the two answers must be tested
        // apart.
        signIn(false, {"hrms_reimbursements_approve_team"});
        QCOMPARE(await(Hrms::approveScope()), std::optional<QString>("team"));
        QVERIFY(!await(Hrms::holds()));
        signIn(false, {"hrms_reimbursements_view", "hrms_reimbursements_approve"});
        QCOMPARE(await(Hrms::approveScope()), std::optional<QString>("all"));
        QVERIFY(await(Hrms::holds()));
        // With no codes at all, both answers come from the super user flag.
        signIn(true, {});
        QCOMPARE(await(Hrms::approveScope()), std::optional<QString>("all"));
        QVERIFY(await(Hrms::holds()));
        signIn(false, {"hrms_reimbursements_edit"});
        // An edit code gives no approval scope: the result is empty, not "team" or some other
        // text.
        QCOMPARE(await(Hrms::approveScope()), std::nullopt);
        QVERIFY(!await(Hrms::holds()));
    }

    // A missing or unreadable list counts as empty: only super users pass.
    void unreadableListCountsAsEmpty()
    {
        auto &values = fakeSecureStore().values;
        values[TokenStorage::kIsSuperuser] = "false";
        values[TokenStorage::kPermissions] = "not json";
        QVERIFY(!await(Hrms::canView("payroll")));
        values.remove(TokenStorage::kPermissions);
        QVERIFY(!await(Hrms::canView("payroll")));
        // The list is still absent here, so the flag alone must let the call pass.
        values[TokenStorage::kIsSuperuser] = "true";
        QVERIFY(await(Hrms::canEdit("payroll")));
    }
};

NORVANE_TEST(TstHrmsPermissions)

#include "tst_hrms_permissions.moc"
