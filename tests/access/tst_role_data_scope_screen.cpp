/*
 * Drives the data scope page through its widgets against a fake backend and checks both what the
 * page shows and what it sends. A test first registers its answers for the model list, the stored
 * scopes and the field lists, then opens the page, because opening starts the load that consumes
 * them. After that it works on cards found by row key, presses Save and reads the recorded POST or
 * the value the page closed with. The shared fixture is started before and stopped after every
 * test, so answers, requests and the close result do not carry over.
 */
#include "access_screen_fixture.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/widgets/backdrop_blur.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/access/access_routes.h"
#include "features/access/screens/role_data_scope_screen.h"
#include "features/access/widgets/data_scope_card_view.h"
#include "features/shell/models/crm_desk_routes.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;
using norvane::test::click;

namespace {

const QString kScopeModels = QStringLiteral("/api/auth/scope-models/");
const QString kScopeFields = QStringLiteral("/api/auth/scope-fields/");
const QString kRoleScopes = QStringLiteral("/api/auth/roles/5/data-scopes/");
const QString kScopeUpdate = QStringLiteral("/api/auth/roles/data-scopes/update/");

// Two models give three cards in these tests: crm.ShareSale appears once for the default context
// and once for via_client, crm.Payment once for default.
const QJsonArray kScopeModelList{
    QJsonObject{{"model_key", "crm.ShareSale"}, {"label", "Share sales"}},
    QJsonObject{{"model_key", "crm.Payment"}, {"label", "Payments"}}};

// Builds one scope entry in the shape used both for the stored scopes and for the expected request
// body, so the two sides of a comparison cannot drift apart. JSON objects compare by key and
// value, so the order of the keys here does not matter.
QJsonObject scopeOf(const QString &model, const QString &context, const QJsonValue &type,
                    const QString &field)
{
    return {
        {"model_key", model}, {"context", context}, {"scope_type", type}, {"field_path", field}};
}

} // namespace

// The data scope page: cards from the models, the save check, what is saved in each mode, and
// that an incomplete load can never be saved.
class TstRoleDataScopeScreen : public QObject
{
    Q_OBJECT

    AccessScreenFixture m_env;

    RoleDataScopeScreen *open(const QVariantMap &args)
    {
        return m_env.open<RoleDataScopeScreen>(crm_desk_routes::dataScopes, args);
    }

    // The id 5 must agree with the number inside kRoleScopes, or the load would ask for a path
    // that has no answer. The spaces around the name are deliberate: the title check expects them
    // trimmed away.
    RoleDataScopeScreen *openRole()
    {
        return open({{crm_desk_routes::argRoleId, qint64(5)},
                     {crm_desk_routes::argSubjectName, " Sales "}});
    }

    // Finds a card by its rowKey property, written as model key, a bar, then context, such as
    // "crm.Payment|default". Returns null when no card matches, and callers use the result
    // directly, so a key must name a card the registered model list produces.
    static DataScopeCardView *card(QWidget *screen, const QString &rowKey)
    {
        for (auto *v : screen->findChildren<DataScopeCardView *>())
            if (v->property("rowKey").toString() == rowKey)
                return v;
        return nullptr;
    }

    void answerFields()
    {
        // A handler is used instead of a fixed answer because the reply depends on the model in
        // the query: crm.Payment gets one field, any other model gets the two share-sale fields.
        m_env.backend->onHandler("GET", kScopeFields, [](const RecordedRequest &r) {
            const QString model = r.query.queryItemValue("model", QUrl::FullyDecoded);
            return FakeBackend::json(
                200, QJsonObject{{"fields", model == "crm.Payment"
                                                ? QJsonArray{"recorded_by"}
                                                : QJsonArray{"created_by", "client__owner"}}});
        });
    }

private slots:
    // When the check in init fails, Qt Test skips the test function, so no test runs on a fixture
    // that did not start.
    void init() { QVERIFY(m_env.start(QSize(1000, 900))); }
    void cleanup() { m_env.stop(); }

    void cardsFromModelsAndTheSaveCheck()
    {
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        // The first stored scope is OWN with an empty field, which the save check must refuse. The
        // second names a model absent from the model list, so it must neither produce a card nor
        // turn up in the saved list.
        m_env.backend->on(
            "GET", kRoleScopes,
            FakeBackend::json(200, QJsonArray{scopeOf("crm.ShareSale", "via_client", "OWN", ""),
                                              scopeOf("crm.Gone", "default", "ALL", "")}));
        answerFields();
        m_env.backend->on("POST", kScopeUpdate, FakeBackend::json(200, QJsonObject{}));
        auto *screen = openRole();
        QVERIFY(screen);
        QCOMPARE(child<QLabel>(screen, "scopeTitle")->text(), "Sales Data Scope");
        QCOMPARE(child<QLabel>(screen, "scopeSubtitle")->text(),
                 "Which records this role's users can see");
        // Two share-sale contexts plus one payment card make three; the stored crm.Gone entry adds
        // none.
        QCOMPARE(screen->cards().size(), 3);
        QCOMPARE(screen->cards().at(0).label, "Share sales — Sales I created");
        QCOMPARE(screen->cards().at(1).label, "Share sales — Sales of my clients");
        // The two share-sale cards share one field request.
        QCOMPARE(m_env.backend->requests("GET", kScopeFields).size(), 2);
        QCOMPARE(
            m_env.backend->requests("GET", kScopeFields).first().query.query(QUrl::FullyEncoded),
            "model=crm.ShareSale");

        DataScopeCardView *unset = card(screen, "crm.Payment|default");
        QVERIFY(child<QLabel>(unset, "scopeNote")->isVisible());
        QCOMPARE(child<QLabel>(unset, "scopeNote")->text(),
                 "Not configured — this role sees all of this data");

        // A stored OWN without a field must get one before saving.
        auto *save = child<QPushButton>(screen, "saveScopes");
        QVERIFY(save->isEnabled());
        click(save);
        QVERIFY(m_env.fx->waitForSnack(
            "Pick a field for \"Share sales — Sales of my clients\" before saving"));
        // The snack has already appeared at this point, so the click was handled and a count of
        // zero means the save was refused, not merely late.
        QCOMPARE(m_env.backend->requests("POST", kScopeUpdate).size(), 0);

        DataScopeCardView *viaClient = card(screen, "crm.ShareSale|via_client");
        auto *field = child<QComboBox>(viaClient, "ownField");
        QVERIFY(field->isVisible());
        // Index -1 means no field is preselected. If the box fell back to its first entry, the
        // card would look complete although nobody had picked a field.
        QCOMPARE(field->currentIndex(), -1);
        field->setCurrentText("client__owner");
        // Own with a field, then All: the field stays on the card but is not sent.
        DataScopeCardView *created = card(screen, "crm.ShareSale|default");
        // The field is picked while Own is active, because the box is hidden again once All is
        // chosen.
        click(created, "scopeOwn");
        child<QComboBox>(created, "ownField")->setCurrentText("created_by");
        click(created, "scopeAll");
        QVERIFY(!child<QComboBox>(created, "ownField")->isVisible());
        QCOMPARE(screen->cards().at(0).fieldPath.value_or(""), "created_by");

        click(save);
        // The page closes after a successful save, so waiting for that also ensures the POST has
        // been recorded before its body is read.
        QVERIFY(QTest::qWaitFor([&] { return m_env.closed; }));
        QCOMPARE(m_env.result, QVariant(true));
        const QJsonObject sent =
            m_env.backend->requests("POST", kScopeUpdate).first().json().toObject();
        QCOMPARE(sent.value("role_id").toInt(), 5);
        // The list follows card order. The first card sends ALL with an empty field_path although
        // "created_by" is still held on the card, and the unset payment card is left out instead
        // of being sent with a blank type.
        QCOMPARE(sent.value("scopes").toArray(),
                 (QJsonArray{scopeOf("crm.ShareSale", "default", "ALL", ""),
                             scopeOf("crm.ShareSale", "via_client", "OWN", "client__owner")}));
        QVERIFY(m_env.fx->waitForSnack("Data Scope Updated Successfully"));
    }

    // A late answer to an older load is dropped: the newer role scopes stand.
    void newestLoadWins()
    {
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        m_env.backend->on("GET", kRoleScopes, FakeBackend::json(200, QJsonArray{}));
        answerFields();
        auto *screen = openRole();
        QVERIFY(screen);
        // The opening load has to finish first, otherwise three loads would overlap and the
        // outcome would not show which of the two compared answers won.
        QTRY_VERIFY(!screen->isLoading());
        // Gives an empty string both for a payment card without a scope and for no payment card at
        // all, so only a real "OWN" can satisfy the final check.
        const auto paymentScope = [screen] {
            for (const DataScopeCard &c : screen->cards())
                if (c.modelKey == "crm.Payment")
                    return c.scopeType.value_or(QString());
            return QString();
        };
        // The first answer belongs to the older load and the second to the newer one. They differ
        // in scope type, ALL against OWN, so the card itself tells which answer was applied. An
        // empty string from the helper means success; otherwise it holds the reason printed below.
        const QString failure = norvane::test::olderAnswerLoses(*m_env.backend, {
            "GET", kRoleScopes,
            FakeBackend::json(200, QJsonArray{scopeOf("crm.Payment", "default", "ALL", "")}),
            FakeBackend::json(200, QJsonArray{scopeOf("crm.Payment", "default", "OWN", "recorded_by")}),
            [screen] { detach(screen->load()); },
            [screen, paymentScope] { return !screen->isLoading() && paymentScope() == "OWN"; },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void incompleteLoadsCannotBeSaved_data()
    {
        // The column holds the path that will fail, so the same test body covers each of the three
        // kinds of request the page needs before it may be saved.
        QTest::addColumn<QString>("failing");
        QTest::newRow("models") << kScopeModels;
        QTest::newRow("role scopes") << kRoleScopes;
        QTest::newRow("a field list") << kScopeFields;
    }
    void incompleteLoadsCannotBeSaved()
    {
        QFETCH(QString, failing);
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        m_env.backend->on("GET", kRoleScopes, FakeBackend::json(200, QJsonArray{}));
        answerFields();
        // This must come after the good answers, since it replaces the one registered for the same
        // path. Registered earlier, it would be overwritten and nothing would fail.
        m_env.backend->on("GET", failing,
                          FakeBackend::json(500, QJsonObject{{"detail", "Scope service down"}}));
        auto *screen = openRole();
        QVERIFY(screen);
        // Saving now would send an empty list and widen the role to every record.
        auto *save = child<QPushButton>(screen, "saveScopes");
        QVERIFY(!save->isEnabled());
        auto *state = child<LoadedStateView>(screen, "scopeState");
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        auto *error = child<ErrorRetryBlock>(state, "loadedStateError");
        QVERIFY(error->isVisible());
        QVERIFY(error->message().contains("Scope service down"));
        QVERIFY(!error->message().contains("Exception"));
        // Never the cards of a half-read answer, nor the empty text.
        QVERIFY(!screen->findChild<QWidget *>("loadedStateEmpty")->isVisible());
        // Cards may exist as widgets after a partial load, so the check is on visibility and not
        // on their number.
        for (auto *v : screen->findChildren<DataScopeCardView *>())
            QVERIFY(!v->isVisible());
        // The button is disabled and Qt does not turn a mouse press on it into a click, so no POST
        // may be waiting afterwards.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(m_env.backend->pendingReplies("POST", kScopeUpdate), 0);

        // Retrying after the service is back enables Save.
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        // All three answers are registered again because the data row decides which one was
        // failing.
        m_env.backend->on("GET", kRoleScopes, FakeBackend::json(200, QJsonArray{}));
        answerFields();
        // Emitting the signal takes the place of pressing the button inside the error block.
        emit error->retryRequested();
        QVERIFY(QTest::qWaitFor([&] { return !screen->isLoading() && save->isEnabled(); }));
        QVERIFY(!error->isVisible());
    }

    // A model without readable key or label is left out and counted; a list of another shape
    // fails the load and a failed reload hides the cards read before.
    void unreadableModelsAndAnswers_data()
    {
        QTest::addColumn<QByteArray>("models");
        // A value of -1 marks an answer that must fail the whole load; the skipped column is not
        // read for such a row.
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("skipped");
        QTest::newRow("model without key")
            << QByteArray(R"([{"label":"No key"},{"model_key":"crm.Payment","label":"Payments"}])")
            << 1 << 1;
        // Four of the five items are unusable: a number, a string, a null and an object whose
        // model_key is a number. The remaining one gives the single card.
        QTest::newRow("raw items")
            << QByteArray(R"([42,"x",null,{"model_key":5,"label":"L"},)"
                          R"({"model_key":"crm.Payment","label":"Payments"}])")
            << 1 << 4;
        // Valid JSON with status 200, so the failure can come only from its shape.
        QTest::newRow("object, not a list") << QByteArray(R"({"models":[]})") << -1 << 0;
    }
    void unreadableModelsAndAnswers()
    {
        QFETCH(QByteArray, models);
        QFETCH(int, cards);
        QFETCH(int, skipped);
        m_env.backend->on("GET", kScopeModels, FakeBackend::bytes(200, models, "application/json"));
        m_env.backend->on("GET", kRoleScopes, FakeBackend::json(200, QJsonArray{}));
        answerFields();
        auto *screen = openRole();
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "scopeState");
        // The phase is Loading until the answers are in, and the checks below differ by the phase
        // that follows.
        QTRY_VERIFY(state->phase() != LoadedStateView::Phase::Loading);
        auto *save = child<QPushButton>(screen, "saveScopes");
        if (cards < 0) {
            QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
            QVERIFY(state->message().contains("not a list"));
            QVERIFY(!save->isEnabled());
            return;
        }
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->cards().size(), cards);
        QCOMPARE(state->skipped(), skipped);
        auto *note = child<QLabel>(state, "loadedStateSkipped");
        QVERIFY(note->isVisible());
        // The expected text comes from the same function the widget offers, so a change of wording
        // does not break this test while a wrong count still does.
        QCOMPARE(note->text(), LoadedStateView::skippedText(skipped));
        QVERIFY(save->isEnabled());

        // From here the page already holds a good load, and the next one fails. Save must be
        // switched off again, not left enabled by the earlier success.
        m_env.backend->on("GET", kScopeModels,
                          FakeBackend::json(500, QJsonObject{{"detail", "Scope service down"}}));
        emit state->retryRequested();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // The lookup still has to find the card: it stays in the widget tree and is merely hidden.
        QVERIFY(!card(screen, "crm.Payment|default")->isVisible());
        QVERIFY(!save->isEnabled());
    }

    // An empty list is a legitimate save once the load is complete, unlike after a failed one. The
    // refused POST also shows that the server's detail reaches the user behind a fixed prefix and
    // that the page stays open.
    void emptyRoleSavesAnEmptyList()
    {
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        m_env.backend->on("GET", kRoleScopes, FakeBackend::json(200, QJsonArray{}));
        answerFields();
        m_env.backend->on("POST", kScopeUpdate,
                          FakeBackend::json(400, QJsonObject{{"detail", "Role is system"}}));
        auto *screen = openRole();
        QVERIFY(screen);
        click(screen, "saveScopes");
        QVERIFY(
            m_env.fx->waitForSnack("Error: Data scope update failed: Role is system"));
        QCOMPARE(m_env.backend->requests("POST", kScopeUpdate).first().json()["scopes"].toArray(),
                 QJsonArray{});
        QVERIFY(!m_env.closed);
        // Save is hidden while a save runs, so its return is polled instead of being checked at
        // once.
        QVERIFY(
            QTest::qWaitFor([&] { return child<QPushButton>(screen, "saveScopes")->isVisible(); }));
    }

    // While the save runs, the body is veiled: the cards blurred under a light white with a
    // spinner on a white card, and the save button hidden; both come back after it.
    void savingVeilsTheCards()
    {
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        m_env.backend->on("GET", kRoleScopes, FakeBackend::json(200, QJsonArray{}));
        answerFields();
        m_env.backend->on("POST", kScopeUpdate,
                          FakeBackend::json(400, QJsonObject{{"detail", "Role is system"}}));
        auto *screen = openRole();
        QVERIFY(screen);
        auto *veil = qobject_cast<BackdropBlur *>(screen->findChild<QWidget *>("scopeVeil"));
        QVERIFY(veil);
        QVERIFY(!veil->isVisible());
        // Holding the answer before the click keeps the save in progress for as long as the checks
        // need; otherwise the veil could be gone before it is looked at.
        m_env.backend->hold("POST", kScopeUpdate);
        click(screen, "saveScopes");
        QVERIFY(m_env.backend->waitForHeld("POST", kScopeUpdate, 1));
        QTRY_VERIFY(veil->isVisible());
        QVERIFY(veil->blurRadius() > 0);
        // An alpha from 1 to 127 means a tint is present but less than half opaque, so the blurred
        // cards still show through.
        QVERIFY(veil->tint().alpha() > 0 && veil->tint().alpha() < 128);
        QVERIFY(child<QWidget>(veil, "busyVeilCard")->isVisible());
        QVERIFY(!child<QPushButton>(screen, "saveScopes")->isVisible());
        QTRY_VERIFY(!veil->backdrop().isNull());
        // The held answer is a 400, which leaves the page open, so the veil and the button can
        // still be inspected after the save ends.
        m_env.backend->release("POST", kScopeUpdate);
        QTRY_VERIFY(!veil->isVisible());
        QVERIFY(child<QPushButton>(screen, "saveScopes")->isVisible());
    }

    // With hooks in the arguments and no role id, the stored scopes come from a function and the
    // result goes to another. Models and field lists are still fetched from the backend, which is
    // why those two answers are registered.
    void personModeHandsTheListBackWithoutTheServer()
    {
        m_env.backend->on("GET", kScopeModels, FakeBackend::json(200, kScopeModelList));
        answerFields();
        QJsonArray handedBack;
        int saves = 0;
        DataScopeHooks hooks;
        hooks.load = [] {
            return QJsonArray{scopeOf("crm.Payment", "default", "OWN", "recorded_by")};
        };
        // Captures the two locals by reference, so they must outlive the page's save; the test
        // waits for the page to close before reading them.
        hooks.save = [&](QJsonArray list) {
            handedBack = list;
            ++saves;
        };
        auto *screen = open({{crm_desk_routes::argSubjectName, "asha"},
                             {crm_desk_routes::argScopeHooks, QVariant::fromValue(hooks)}});
        QVERIFY(screen);
        QCOMPARE(child<QLabel>(screen, "scopeSubtitle")->text(),
                 "Which records this person can see");
        QCOMPARE(child<QLabel>(card(screen, "crm.ShareSale|default"), "scopeNote")->text(),
                 "Not set — follows their role");
        QCOMPARE(child<QComboBox>(card(screen, "crm.Payment|default"), "ownField")->currentText(),
                 "recorded_by");
        click(screen, "saveScopes");
        QVERIFY(QTest::qWaitFor([&] { return m_env.closed; }));
        QCOMPARE(saves, 1);
        // Only the configured card is handed back. The two share-sale cards are unset and are
        // omitted, which keeps them following the role.
        QCOMPARE(handedBack, (QJsonArray{scopeOf("crm.Payment", "default", "OWN", "recorded_by")}));
        QCOMPARE(m_env.backend->requests("GET", kRoleScopes).size(), 0);
        QCOMPARE(m_env.backend->requests("POST", kScopeUpdate).size(), 0);
        QVERIFY(m_env.fx->snackText().isEmpty());
    }
};
// The class uses Q_OBJECT inside a .cpp file, so the moc include below has to follow it to supply
// the meta-object code that Qt Test uses to find the slots.
NORVANE_TEST(TstRoleDataScopeScreen)

#include "tst_role_data_scope_screen.moc"
