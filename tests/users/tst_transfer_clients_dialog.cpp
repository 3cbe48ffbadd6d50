/*
 * Drives TransferClientsDialog against a fake backend: the preview is read with GET on the
 * owner-transfer path, people are chosen per role, and the choices go out with POST to the same
 * path. A dialog test first sets the backend's answers, then builds and shows the dialog, then
 * waits for a text or a load phase, as answers arrive through the event loop. handOverPreview()
 * supplies a well-formed preview, which some tests damage or empty to reach the other states.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "users_test_support.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/users/widgets/transfer_clients_dialog.h"

#include <QPushButton>
#include <QTest>

using norvane::test::child;
using norvane::test::showsText;
using norvane::test::waitForText;
using norvane::test::waitUntil;

namespace {

// Two roles share the totals: 4 + 1 clients make 5 and 1 + 0 associates make 1. Keep these sums in
// step, since tests compare texts built from them. With candidates false the roles stay and just
// the people to choose from are gone.
QJsonObject handOverPreview(bool candidates = true)
{
    return QJsonObject{
        {"total_clients", 5},
        {"total_associates", 1},
        {"roles", QJsonArray{QJsonObject{{"field", "rm"},
                                         {"label", "RM"},
                                         {"clients", 4},
                                         {"associates", 1},
                                         {"sample", QJsonArray{"Ravi", "Sita"}}},
                             QJsonObject{{"field", "service_manager"},
                                         {"label", "Service Manager"},
                                         {"clients", 1},
                                         {"associates", 0}}}},
        {"candidates", candidates ? QJsonArray{QJsonObject{{"id", 4}, {"name", "Kiran"}},
                                               QJsonObject{{"id", 5}, {"name", "Lata"}}}
                                  : QJsonArray{}},
    };
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row it added; QFETCH and QTEST read that row's columns by name.
class TstTransferClients : public QObject
{
    Q_OBJECT
private slots:
    void countText_data()
    {
        QTest::addColumn<int>("clients");
        QTest::addColumn<int>("associates");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << 0 << "";
        QTest::newRow("one client") << 1 << 0 << "1 client";
        // A count of zero drops its part and the middle dot with it, and the plural follows each
        // number on its own, so 3 and 1 give "clients" beside "associate".
        QTest::newRow("both") << 3 << 1 << "3 clients \u00B7 1 associate";
        QTest::newRow("associates only") << 0 << 2 << "2 associates";
    }

    void countText()
    {
        QFETCH(int, clients);
        QFETCH(int, associates);
        QTEST(transferCountText(clients, associates), "text");
    }

    void nothingToTransfer_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("text");
        // This answer has no candidates key and still counts as readable, because with an empty
        // roles list nobody has to be chosen. Once roles are present the key is required, as the
        // "roles without candidates" row further down shows.
        QTest::newRow("no roles") << QJsonObject{{"roles", QJsonArray{}}}
                                  << "Dev Rao isn't the RM, Service Manager";
        QTest::newRow("no candidates")
            << handOverPreview(false) << "There's no active CRM user to hand these to.";
    }

    void nothingToTransfer()
    {
        QFETCH(QJsonObject, answer);
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", "/api/clients/owner-transfer/", FakeBackend::json(200, answer));
        // std::nullopt means no preview is at hand, so the dialog asks the backend itself. The
        // backend is declared first and so outlives the dialog.
        TransferClientsDialog dialog(UserManagementService(), 9, "Dev Rao", std::nullopt, {});
        dialog.show();
        QFETCH(QString, text);
        QVERIFY(waitForText(&dialog, text));
        QCOMPARE(child<QPushButton>(&dialog, "transferClose")->text(), QStringLiteral("Close"));
        QVERIFY(!child<QPushButton>(&dialog, "transferSubmit")->isVisible());
    }

    void previewFailureShowsTheError()
    {
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", "/api/clients/owner-transfer/",
                    FakeBackend::json(403, QJsonObject{{"detail", "Not allowed to hand over"}}));
        TransferClientsDialog dialog(UserManagementService(), 9, "Dev Rao", std::nullopt, {});
        dialog.show();
        QVERIFY(waitForText(&dialog, "Not allowed to hand over"));
        QVERIFY(!child<QPushButton>(&dialog, "transferSubmit")->isVisible());
        auto *state = child<LoadedStateView>(&dialog, "transferState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);

        // Retry asks again and shows the answer.
        backend->on("GET", "/api/clients/owner-transfer/", FakeBackend::json(200, handOverPreview()));
        // The signal is emitted directly in place of a click. The second on() has to come before
        // it, or the retry would meet the 403 again.
        emit child<ErrorRetryBlock>(state, "loadedStateError")->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(child<QPushButton>(&dialog, "transferSubmit")->isVisible());
        QCOMPARE(backend->requests("GET", "/api/clients/owner-transfer/").size(), 2);
    }

    // Roles without a field and candidates without a readable id are left out and counted; a
    // preview of another shape is a failed load, never "Nothing to transfer".
    void unreadablePreviews_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("skipped"); // -1: the load fails
        QTest::addColumn<int>("candidates");
        QJsonObject bad = handOverPreview();
        QJsonArray roles = bad.value("roles").toArray();
        roles << QJsonObject{{"label", "No field"}} << 42;
        QJsonArray people = bad.value("candidates").toArray();
        people << QJsonObject{{"id", "abc"}, {"name", "Bad id"}} << QJsonObject{{"name", "None"}}
               << QJsonValue();
        // toArray() hands out copies, so the extended arrays must be put back into the object.
        bad.insert("roles", roles);
        bad.insert("candidates", people);
        // 5 skipped is 2 roles (one without a field, the bare 42) plus 3 candidates (the id "abc",
        // the missing id, the null). Kiran and Lata remain, hence 2.
        QTest::newRow("bad roles and candidates") << bad << 5 << 2;
        QTest::newRow("roles not a list") << QJsonObject{{"roles", "rm"}} << -1 << 0;
        QTest::newRow("no roles key") << QJsonObject{{"detail", "ok"}} << -1 << 0;
        QJsonObject noPeople = handOverPreview();
        noPeople.remove("candidates");
        QTest::newRow("roles without candidates") << noPeople << -1 << 0;
    }
    void unreadablePreviews()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, skipped);
        QFETCH(int, candidates);
        auto backend = norvane::test::signedInBackend();
        backend->on("GET", "/api/clients/owner-transfer/", FakeBackend::json(200, answer));
        TransferClientsDialog dialog(UserManagementService(), 9, "Dev Rao", std::nullopt, {});
        dialog.show();
        auto *state = child<LoadedStateView>(&dialog, "transferState");
        QTRY_VERIFY(state->phase() != LoadedStateView::Phase::Loading);
        if (skipped < 0) {
            QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
            QCOMPARE(state->message(), QStringLiteral("The transfer preview could not be read."));
            QVERIFY(!showsText(&dialog, "Nothing to transfer"));
            QVERIFY(!showsText(&dialog, "There's no active CRM user"));
            QVERIFY(!child<QPushButton>(&dialog, "transferSubmit")->isVisible());
            return;
        }
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(state->skipped(), skipped);
        QVERIFY(showsText(&dialog, LoadedStateView::skippedText(skipped)));
        QVERIFY(dialog.findChild<QWidget *>("transferRole_rm"));
        // Row names are the prefix plus the role's field, so a role kept despite its missing field
        // would show up under the bare prefix.
        QVERIFY(!dialog.findChild<QWidget *>("transferRole_"));
        auto *pick = child<SearchableDropdown>(&dialog, "transferPick_rm");
        QCOMPARE(pick->items().size(), candidates + 1); // with "Don't move"
    }

    void choosingAndSubmitting()
    {
        auto backend = norvane::test::signedInBackend();
        // Answers are used in order: the first submit is refused with 400, the second accepted.
        backend->onSequence(
            "POST", "/api/clients/owner-transfer/",
            {FakeBackend::json(400, QJsonObject{{"detail", "Kiran is inactive"}}),
             FakeBackend::json(200, QJsonObject{{"clients", 5}, {"transfer_id", 8}})});
        TransferClientsDialog dialog(UserManagementService(), 9, "Dev Rao", handOverPreview(), {});
        dialog.show();
        QVERIFY(showsText(&dialog, "Dev Rao looks after 5 clients \u00B7 1 associate."));
        // 4 clients and 1 associate make 5 names, of which the sample gives 2, so 3 more.
        QVERIFY(showsText(&dialog, "Ravi, Sita +3 more"));
        auto *submit = child<QPushButton>(&dialog, "transferSubmit");
        QVERIFY(!submit->isEnabled());

        // One person for all, then one role set back to "Don't move".
        dialog.pickEveryone(4);
        QCOMPARE(dialog.assignments(), (QHash<QString, qint64>{{"rm", 4}, {"service_manager", 4}}));
        dialog.pickRole("service_manager", std::nullopt);
        // everyone() has a value just while the roles agree on one person: rm at 4 with
        // service_manager unset or at 5 gives none, both at 4 gives 4.
        QCOMPARE(dialog.everyone(), std::nullopt);
        dialog.pickRole("service_manager", 4);
        QCOMPARE(dialog.everyone(), std::optional<qint64>(4));
        dialog.pickRole("service_manager", 5);
        QCOMPARE(dialog.everyone(), std::nullopt);

        norvane::test::click(&dialog, "transferSubmit");
        QVERIFY(waitForText(&dialog, "Kiran is inactive"));
        // The refusal leaves the choices in place, so the next click can send them again
        // unchanged.
        QCOMPARE(dialog.assignments(), (QHash<QString, qint64>{{"rm", 4}, {"service_manager", 5}}));
        norvane::test::click(&dialog, "transferSubmit");
        QVERIFY(waitUntil([&] { return dialog.result().has_value(); }));
        QCOMPARE(dialog.result()->value("transfer_id").toInt(), 8);
        const auto sent = backend->requests("POST", "/api/clients/owner-transfer/");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().json().toObject().value("assignments").toObject(),
                 (QJsonObject{{"rm", 4}, {"service_manager", 5}}));
    }
};
NORVANE_TEST(TstTransferClients)

#include "tst_transfer_clients_dialog.moc"
