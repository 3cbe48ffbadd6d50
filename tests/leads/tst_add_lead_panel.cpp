/*
 * Opens the add-lead dialog in a test window, works it through its widgets, and checks what it
 * shows, which requests reach a fake HTTP backend and what value it closes with. Each test sets
 * the replies first, then opens the panel through the navigator, whose pending result is kept in a
 * shared record that tests poll. The backend, the window and that record are the state shared by
 * the helpers; they are set up afresh for each test function or data row. Replies and the stored
 * role have to be in place before the panel opens, because it loads its context straight away.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_intl_phone_field.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/leads/screens/add_lead_panel.h"
#include "features/leads/widgets/add_lead_look.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace add_lead_panel_test {

using namespace norvane::test;

// Registered in init() and pushed by openPanel() and by the two tests that open the panel
// themselves, so all of them have to use this one value.
const QString kRoute = QStringLiteral("/add-lead");

// What the navigator's push gave back. A discarded panel also closes with a null value, so the
// value alone cannot tell an open panel from a closed one; done does.
struct PanelResult
{
    bool done = false;
    QVariant value;
};

// Both arguments are taken by value, so the coroutine frame keeps them alive while it is
// suspended, even after the test body has returned. The value is written before done, so whoever
// sees done can read the value.
QCoro::Task<> keepResult(QCoro::Task<QVariant> task, std::shared_ptr<PanelResult> result)
{
    result->value = co_await task;
    result->done = true;
}

// Builds one entry of the team reply. The role here is the member's own; the role the panel runs
// under comes from the secure store, so a test that marks a member as "me" should give both the
// same role.
QJsonObject teamMember(int id, const QString &name, const QString &role, bool me = false)
{
    return QJsonObject{{"id", id}, {"username", name}, {"lms_role", role}, {"is_me", me}};
}

// The add-lead panel against the fake backend: validation, save with the recovery case,
// duplicates with "Assign to me", AI fill and the Excel import's skipped rows.
class TstAddLeadPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Owns the window and the navigator. cleanup() drops it before the backend.
    std::unique_ptr<WindowFixture> m_fx;
    // Replaced each time a panel is opened; the detached coroutine holds its own reference, so an
    // earlier result stays valid for the task still writing to it.
    std::shared_ptr<PanelResult> m_result;

    // Opens the panel for role and waits until its context is loaded.
    AddLeadPanel *openPanel(const QString &role, const QJsonArray &team,
                            const QJsonArray &campaigns = {})
    {
        // The role and both replies are set before the push, since the panel asks for them as it
        // opens. An empty team or campaign list is still a successful reply, unlike the 500
        // replies used by the retry tests.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, role);
        m_backend->on("GET", "/api/auth/team/", FakeBackend::json(200, team));
        m_backend->on("GET", "/api/leads/campaigns/", FakeBackend::json(200, campaigns));
        m_result = std::make_shared<PanelResult>();
        // The pushed task finishes when the panel closes, so it cannot be awaited here without
        // blocking the test. It is detached, and its outcome is read later from m_result.
        QCoro::Task<QVariant> pushed = m_fx->nav->push(kRoute);
        detach(keepResult(std::move(pushed), m_result));
        // The panel is looked up right after the push, with no wait, so the push has to create it
        // before it first suspends. A missing panel or a load that does not end gives a null
        // pointer, which callers check with QVERIFY before going on.
        auto *panel = m_fx->window->findChild<AddLeadPanel *>();
        if (!panel || !waitUntil([panel] { return !panel->isLoading(); }))
            return nullptr;
        // Runs the events already queued by the load, so that the test starts from a settled form.
        QTest::qWait(0);
        return panel;
    }

    // Fills the required fields of a direct client with one product.
    void fillRequired(AddLeadPanel *panel, const QString &product)
    {
        // No campaign is chosen here. An executive offered several campaigns therefore still has
        // one field in error after this call, which failedCheckBringsTheFirstErrorIntoView()
        // relies on.
        typeText(panel, "addLeadName", "Ravi Kumar");
        // Typing goes to the line edit inside the phone field. The ten digits 9876543210 later
        // appear in the request as +919876543210.
        typeText(child<AppIntlPhoneField>(panel, "addLeadPhone")->findChild<QLineEdit *>(),
                 "9876543210");
        click(panel, "productChip_" + product);
        QTest::qWait(0);
    }

    // Gives the error text only while its label can be seen. An empty result means no error is
    // showing, even if the hidden label still holds old text.
    QString errorOf(AddLeadPanel *panel, const QString &key)
    {
        auto *label = child<QLabel>(panel, "addLeadError_" + key);
        return label->isVisible() ? label->text() : QString();
    }

private slots:
    void init()
    {
        // Qt Test calls this before every test function and every data row. The fake platform
        // comes first because the secure store filled below is one of its parts, and the base URL
        // and access token are set before the window can open anything that sends a request.
        installFakePlatform();
        m_backend = std::make_unique<FakeBackend>();
        ApiConfig::setBaseUrl(m_backend->baseUrl());
        fakeSecureStore().values.insert(TokenStorage::kAccessToken, makeJwt(3600));
        m_fx = std::make_unique<WindowFixture>();
        QVERIFY(m_fx->open(
            QSize(1200, 800),
            [](Navigator &n) {
                // The factory ignores the route's arguments and makes a new panel for each push,
                // so no form state carries over.
                n.registerRoute(
                    kRoute, [](const QVariantMap &) { return new AddLeadPanel; },
                    Navigator::RouteKind::Dialog);
            },
            QStringLiteral("/home")));
    }

    void cleanup()
    {
        // The idle limit is global and two tests lower it. A failing QVERIFY returns from the test
        // at once and skips the restore in its body, so it is restored here as well; otherwise
        // later tests would time out after 200 ms.
        net::setIdleLimit(net::defaultTimeout);
        SnackBar::hideAll();
        // The window goes before the backend, so the widgets do not outlive the server they talk
        // to.
        m_fx.reset();
        m_backend.reset();
    }

    // The form's smaller text follows the unit its font is set in: a font set in pixels (the
    // theme's) has no point size to scale, and scaling that gave "Point size <= 0".
    void formFontScalesInItsUnit_data()
    {
        // Each row gets its own init() and cleanup(), so the panel is built anew for each kind of
        // font.
        QTest::addColumn<bool>("pixels");
        QTest::newRow("pixel font") << true;
        QTest::newRow("point font") << false;
    }
    void formFontScalesInItsUnit()
    {
        QFETCH(bool, pixels);
        // Set before the panel is built, so that a matching Qt warning during construction fails
        // the test even if the final size happens to be right.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size")));
        const QFont before = QApplication::font();
        QFont base = before;
        // A QFont holds its size in one unit: after setPixelSize() the point size reads -1, and
        // after setPointSizeF() the pixel size does. Scaling the unit that is not set would work
        // on that -1.
        if (pixels)
            base.setPixelSize(20);
        else
            base.setPointSizeF(20);
        // The application font is changed only while the panel opens and is put back before the
        // first check, because a failed check returns at once and would leave the large font to
        // the following tests. The comparisons below expect the form to keep the size it took when
        // it was built.
        QApplication::setFont(base);
        AddLeadPanel *panel = openPanel(QStringLiteral("ADMIN"), {});
        QApplication::setFont(before);
        QVERIFY(panel);
        auto *form = child<QScrollArea>(panel, "addLeadForm")->widget();
        QVERIFY(form);
        if (pixels) {
            // Pixel sizes are whole numbers, so the scaled value is rounded. Point sizes may be
            // fractional and are compared unrounded below.
            QCOMPARE(form->font().pixelSize(), qRound(20 * add_lead_look::textScale));
        } else {
            QVERIFY(form->font().pointSizeF() > 0);
            QCOMPARE(form->font().pointSizeF(), 20 * add_lead_look::textScale);
        }
    }

    void widthFollowsWindow_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("panel");
        // The rows stand on both sides of each step: a 559 px window is filled completely, from
        // 560 to 1179 the panel is 500 wide, and at 1180 it becomes 900. Moving either step by one
        // pixel fails a row.
        QTest::newRow("559") << 559 << 559;
        QTest::newRow("560") << 560 << 500;
        QTest::newRow("1179") << 1179 << 500;
        QTest::newRow("1180") << 1180 << 900;
    }
    void widthFollowsWindow()
    {
        QFETCH(int, window);
        QFETCH(int, panel);
        // Calls the static width rule directly, so the result does not depend on the 1200 px
        // window that init() opens.
        QCOMPARE(AddLeadPanel::panelWidth(window), panel);
    }

    // Nothing is sent while fields fail; their errors show, the name's as it is typed.
    void invalidFormSendsNothing()
    {
        // The only member is the leader in person, matching the stored TL role. The window is 1200
        // px wide, past the 1180 step, so the panel is at its wide size and lays its form out in
        // two columns.
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        QVERIFY(panel->twoColumns());
        QVERIFY(!child<QWidget>(panel, "addLeadTl")->isVisible()); // leaders choose no leader
        // Two characters are one short of the minimum of three, so the error has to appear before
        // Create is pressed.
        typeText(panel, "addLeadName", "Al");
        QCOMPARE(errorOf(panel, "name"), QStringLiteral("Enter at least 3 characters"));
        QCOMPARE(errorOf(panel, "phone"), QString()); // only once the form is validated
        click(panel, "addLeadCreate");
        // The snack shows that the check has run. Only after it are the other errors read and the
        // requests counted.
        QVERIFY(m_fx->waitForSnack("Please fix the highlighted fields"));
        QCOMPARE(errorOf(panel, "phone"), QStringLiteral("Mobile number is required"));
        QCOMPARE(errorOf(panel, "products"), QStringLiteral("Select at least one product"));
        QCOMPARE(m_backend->requests("POST", "/api/leads/").size(), 0);
        // Typed input asks before it goes.
        click(panel, "addLeadClose");
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        click(ask, "leaveGuardDiscard");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        // A null value tells the caller that nothing was created; a saved lead comes back as a map
        // with its id.
        QVERIFY(m_result->value.isNull());
    }

    // A failed check brings the first field in error into view: at the window's foot the
    // campaign's error would otherwise be below the fold, the snack naming nothing in sight.
    void failedCheckBringsTheFirstErrorIntoView()
    {
        // With two campaigns to choose from, none is preselected for the executive, so the
        // campaign is the one required field still empty after fillRequired().
        AddLeadPanel *panel = openPanel(QStringLiteral("USER"), {},
                                        QJsonArray{QJsonObject{{"id", 11}, {"name", "Diwali"}},
                                                   QJsonObject{{"id", 12}, {"name", "New Year"}}});
        QVERIFY(panel);
        // The lower window leaves less room for the form. The empty wait lets the resize and its
        // layout take effect before anything is filled in.
        m_fx->window->resize(1280, 720);
        QTest::qWait(0);
        fillRequired(panel, "UL_EXCLUSIVE");
        auto *area = child<QScrollArea>(panel, "addLeadForm");
        // Filling the form may have scrolled it. Starting from the top means the label has to be
        // brought into view by the check itself.
        area->verticalScrollBar()->setValue(0);
        click(panel, "addLeadCreate");
        QVERIFY(m_fx->waitForSnack("Please fix the highlighted fields"));
        auto *label = child<QLabel>(panel, "addLeadError_campaign");
        QVERIFY(label->isVisible());
        // Maps the label into the viewport's coordinates and asks for the whole label to lie
        // inside, so a label cut off at the edge does not count. It is polled, since the scrolling
        // may come after the snack.
        const auto inSight = [&] {
            const QRect r(label->mapTo(area->viewport(), QPoint(0, 0)), label->size());
            return area->viewport()->rect().contains(r);
        };
        QVERIFY(waitUntil(inSight));
    }

    // Cancel on an untouched form closes at once; on a typed one it asks, and "Keep editing"
    // keeps the panel with what was typed.
    void cancelAsksOnlyWhenTyped()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        // Nothing was typed, so the result arrives without any dialog being answered.
        click(panel, "addLeadCancel");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        QVERIFY(m_result->value.isNull());
    }
    void cancelKeepsTypedInput()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        typeText(panel, "addLeadEmail", "ravi@example.in");
        click(panel, "addLeadCancel");
        QDialog *ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        click(ask, "leaveGuardKeep");
        // That the panel stays open can't be waited for as a condition, so a short fixed time is
        // given in which a wrong close would show.
        QTest::qWait(50);
        QVERIFY(!m_result->done);
        QCOMPARE(child<QLineEdit>(panel, "addLeadEmail")->text(),
                 QStringLiteral("ravi@example.in"));
        // Cancel asks again after "Keep editing": the first answer doesn't switch the question
        // off, and the text is still counted as typed.
        click(panel, "addLeadCancel");
        ask = waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        click(ask, "leaveGuardDiscard");
        QVERIFY(waitUntil([this] { return m_result->done; }));
    }

    // A create without an answer in time is not a failure: the lead is looked up by its number.
    // Not found offers "Save again" with the same key; a changed form sends a new key; only
    // an answer closes the panel.
    void timedOutCreateIsCheckedBeforeResend()
    {
        // Shortens the wait for an answer, so that the held create runs into its time-out after
        // 200 ms.
        net::setIdleLimit(std::chrono::milliseconds(200));
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        // Same name as the lead being created but another number: +919000000001 against
        // +919876543210. The look-up has to compare numbers, or it would take this lead for the
        // saved one and close the panel with id 12.
        const QJsonObject other{{"id", 12}, {"name", "Ravi Kumar"}, {"phone", "+919000000001"}};
        m_backend->on("GET", "/api/leads/", FakeBackend::json(200, QJsonArray{other}));
        m_backend->on("POST", "/api/leads/", FakeBackend::json(201, QJsonObject{{"id", 88}}));
        // The create is received and recorded, but its 201 is kept back until release(), so from
        // the panel's side the outcome is unknown.
        m_backend->hold("POST", "/api/leads/");
        fillRequired(panel, "UL_EXCLUSIVE");
        auto *create = child<QPushButton>(panel, "addLeadCreate");

        click(create);
        // Create is off from the click until the save and its look-up are over, so a second press
        // can't start another create meanwhile.
        QVERIFY(!create->isEnabled());
        QVERIFY(m_fx->waitForSnack("The lead was not saved. You can try again."));
        QVERIFY(waitUntil([create] { return create->isEnabled(); }));
        QCOMPARE(create->text(), QStringLiteral("Save again"));
        QCOMPARE(m_backend->requests("GET", "/api/leads/").size(), 1);
        QVERIFY(!m_result->done);

        // The create is still held, so this resend times out too and causes the second look-up.
        // The button must be back before the form is edited, so that the edit falls between two
        // saves.
        click(create);
        QVERIFY(
            waitUntil([this] { return m_backend->requests("GET", "/api/leads/").size() == 2; }));
        QVERIFY(waitUntil([create] { return create->isEnabled(); }));

        // The new email makes this a different request from the two before it. An idempotency key
        // stands for one request, so sending the old key with changed content could get the answer
        // meant for the earlier content.
        typeText(panel, "addLeadEmail", "ravi@example.in");
        m_backend->release("POST", "/api/leads/");
        click(create);
        QVERIFY(waitUntil([this] { return m_result->done; }));
        net::setIdleLimit(net::defaultTimeout);
        QCOMPARE(m_result->value.toMap().value(AddLeadPanel::kLeadIdKey).toLongLong(), 88);

        // Creates 0 and 1 carry the same unchanged form and share a key; create 2 carries the
        // email and has its own.
        const QList<RecordedRequest> creates = m_backend->requests("POST", "/api/leads/");
        QCOMPARE(creates.size(), 3);
        const QByteArray first = creates[0].header("Idempotency-Key");
        QVERIFY(!first.isEmpty());
        QCOMPARE(creates[1].header("Idempotency-Key"), first);
        QVERIFY(!creates[2].header("Idempotency-Key").isEmpty());
        QVERIFY(creates[2].header("Idempotency-Key") != first);
        QCOMPARE(creates[2].json().toObject().value("email").toString(),
                 QStringLiteral("ravi@example.in"));
        // Still the two look-ups of the two time-outs: the third create was answered, so there was
        // nothing to check.
        QCOMPARE(m_backend->requests("GET", "/api/leads/").size(), 2);
    }

    // A time-out whose look-up finds the lead is a save: one create, the panel closes with it.
    void timedOutCreateFoundIsSaved()
    {
        net::setIdleLimit(std::chrono::milliseconds(200));
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        // The number is the one fillRequired() types, in its international form. The create is
        // never answered in this test, so id 90 can reach the result only through this look-up.
        m_backend->on("GET", "/api/leads/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 90},
                                                                    {"name", "Ravi Kumar"},
                                                                    {"phone", "+919876543210"}}}));
        m_backend->hold("POST", "/api/leads/");
        fillRequired(panel, "UL_EXCLUSIVE");
        click(panel, "addLeadCreate");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        net::setIdleLimit(net::defaultTimeout);
        QCOMPARE(m_result->value.toMap().value(AddLeadPanel::kLeadIdKey).toLongLong(), 90);
        QCOMPARE(m_backend->requests("POST", "/api/leads/").size(), 1);
        // The key goes out with the first create already, not just with a resend, because only
        // then can a server match the two.
        QVERIFY(!m_backend->requests("POST", "/api/leads/")
                     .first()
                     .header("Idempotency-Key")
                     .isEmpty());
    }

    // A server error keeps the form and shows why; the resend carries the same key.
    void serverErrorIsShownAndResentWithTheSameKey()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        // The replies are given in order: the first create gets the 503, the second the 201.
        m_backend->onSequence("POST", "/api/leads/",
                              {FakeBackend::json(503, QJsonObject{{"detail", "Busy"}}),
                               FakeBackend::json(201, QJsonObject{{"id", 91}})});
        fillRequired(panel, "UL_EXCLUSIVE");
        click(panel, "addLeadCreate");
        QVERIFY(m_fx->waitForSnack("Save failed: "));
        QVERIFY(m_fx->snackText().contains("Busy"));
        QVERIFY(!m_result->done);
        // The snack may appear before the save has fully ended, and a click on a disabled button
        // does nothing, so the resend waits for the button.
        QVERIFY(
            waitUntil([panel] { return child<QPushButton>(panel, "addLeadCreate")->isEnabled(); }));
        click(panel, "addLeadCreate");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        const QList<RecordedRequest> creates = m_backend->requests("POST", "/api/leads/");
        QCOMPARE(creates.size(), 2);
        // Nothing was edited between the two, so both are the same request and share the key.
        QCOMPARE(creates[1].header("Idempotency-Key"), creates[0].header("Idempotency-Key"));
    }

    // A lead wanting recovery whose case then fails is reported as created; a retry opens
    // only the case, and the panel closes with the lead.
    void recoveryCaseFailureKeepsTheCreatedLead()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        m_backend->on("POST", "/api/leads/", FakeBackend::json(201, QJsonObject{{"id", 55}}));
        // The id from the create reply, 55, becomes part of this path, so the case can only be
        // opened after the lead exists.
        m_backend->onSequence(
            "POST", "/api/recovery/55/",
            {FakeBackend::json(500, QJsonObject{{"error", "Case desk closed"}}),
             FakeBackend::json(201, QJsonObject{{"case", QJsonObject{{"id", 3}}}})});
        fillRequired(panel, "RECOVERY");
        // Choosing the RECOVERY product is what makes the save a two-step one: first the lead,
        // then its case.
        click(panel, "addLeadCreate");
        QVERIFY(m_fx->waitForSnack("Lead created, but its recovery case could not be opened"));
        QVERIFY(m_fx->snackText().contains("Case desk closed"));
        QVERIFY(!m_result->done);
        const RecordedRequest sent = m_backend->requests("POST", "/api/leads/").first();
        QCOMPARE(sent.json().toObject().value("phone").toString(), QStringLiteral("+919876543210"));
        // No member was picked, so the lead goes to the leader in person, whose id is 1.
        QCOMPARE(sent.json().toObject().value("assigned_user_id_write").toInteger(), 1);
        const RecordedRequest caseSent = m_backend->requests("POST", "/api/recovery/55/").first();
        // The case is sent as form parts rather than JSON, so the flag arrives as the text
        // "false".
        QCOMPARE(caseSent.part("follow_up_stage")->data, QByteArray("INITIAL_DISCUSSION"));
        QCOMPARE(caseSent.part("send_to_backend")->data, QByteArray("false"));

        // The same button now resumes the save instead of starting it over: the create count stays
        // at 1 while the case count rises to 2.
        click(panel, "addLeadCreate");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        QCOMPARE(m_backend->requests("POST", "/api/leads/").size(), 1);
        QCOMPARE(m_backend->requests("POST", "/api/recovery/55/").size(), 2);
        QCOMPARE(m_result->value.toMap().value(AddLeadPanel::kLeadIdKey).toLongLong(), 55);
    }

    // What is edited after "Lead created, but its recovery case…" is kept: the retry sends
    // those changes to the created lead (never a second create), then opens the case.
    void retryAfterTheCaseFailureKeepsLaterEdits()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        m_backend->on("POST", "/api/leads/", FakeBackend::json(201, QJsonObject{{"id", 55}}));
        m_backend->on("PATCH", "/api/leads/55/", FakeBackend::json(200, QJsonObject{{"id", 55}}));
        m_backend->onSequence(
            "POST", "/api/recovery/55/",
            {FakeBackend::json(500, QJsonObject{{"error", "Case desk closed"}}),
             FakeBackend::json(201, QJsonObject{{"case", QJsonObject{{"id", 3}}}})});
        fillRequired(panel, "RECOVERY");
        click(panel, "addLeadCreate");
        QVERIFY(m_fx->waitForSnack("Lead created, but its recovery case could not be opened"));
        // Edited after the lead was stored and before the retry, so the change is not in the first
        // request and has to reach the server in another way.
        typeText(panel, "addLeadEmail", "ravi@example.in");
        click(panel, "addLeadCreate");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        QCOMPARE(m_backend->requests("POST", "/api/leads/").size(), 1);
        const QList<RecordedRequest> patches = m_backend->requests("PATCH", "/api/leads/55/");
        QCOMPARE(patches.size(), 1);
        // Only the changed field is sent; the name, phone and products that the create already
        // carried are left out.
        QCOMPARE(patches.first().json().toObject(), (QJsonObject{{"email", "ravi@example.in"}}));
        QCOMPARE(m_backend->requests("POST", "/api/recovery/55/").size(), 2);
    }

    // A failed campaign fetch is a failure with Retry, never "No campaign assigned"; Retry
    // loads the form.
    void failedCampaignsOfferRetry()
    {
        // openPanel() is not used here, because it registers a good campaign reply that would
        // replace the failing one, and it treats the end of loading as success. This test waits
        // for the Failed phase instead.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, QStringLiteral("USER"));
        m_backend->on("GET", "/api/auth/team/",
                      FakeBackend::json(200, QJsonArray{teamMember(4, "ravi", "USER", true)}));
        m_backend->onSequence(
            "GET", "/api/leads/campaigns/",
            {FakeBackend::json(500, QJsonObject{{"detail", "down"}}),
             FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 10}, {"name", "Diwali"}}})});
        m_result = std::make_shared<PanelResult>();
        QCoro::Task<QVariant> pushed = m_fx->nav->push(kRoute);
        detach(keepResult(std::move(pushed), m_result));
        auto *panel = m_fx->window->findChild<AddLeadPanel *>();
        QVERIFY(panel);
        auto *state = child<LoadedStateView>(panel, "addLeadContext");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        // findChild() gives null for a widget that does not exist. The failed state must have
        // built neither the form nor the notice about a missing campaign, so both are looked up
        // this way.
        QVERIFY(!panel->findChild<QWidget *>("addLeadNoCampaign"));
        QVERIFY(!panel->findChild<QWidget *>("addLeadForm"));
        QVERIFY(!child<QPushButton>(panel, "addLeadCreate")->isEnabled());

        // The retry uses the second reply of the sequence, and the Rows phase means that the form
        // has been built.
        click(state, "errorRetryButton");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(panel->findChild<QWidget *>("addLeadForm"));
        QVERIFY(!panel->findChild<QWidget *>("addLeadNoCampaign"));
        // One request from opening the panel and one from Retry; nothing is asked again on its
        // own.
        QCOMPARE(m_backend->requests("GET", "/api/leads/campaigns/").size(), 2);
    }

    // A failed team list is told in the assignment card with Retry, and the pickers it fills
    // are off until it comes, never offering nobody; Retry fills them and keeps what was typed.
    void failedTeamIsToldWithRetry_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("choosesLeader");
        QTest::newRow("admin") << QStringLiteral("ADMIN") << true;
        QTest::newRow("team leader") << QStringLiteral("TL") << false;
    }
    void failedTeamIsToldWithRetry()
    {
        QFETCH(QString, role);
        QFETCH(bool, choosesLeader);
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, role);
        // asha is marked as "me" only in the leader's row. In the administrator's row nobody is,
        // and she is just a leader who can be chosen.
        const QJsonArray team{teamMember(1, "asha", "TL", role == "TL"),
                              teamMember(4, "ravi", "USER")};
        m_backend->onSequence("GET", "/api/auth/team/",
                              {FakeBackend::json(500, QJsonObject{{"detail", "Team is offline"}}),
                               FakeBackend::json(200, team)});
        m_backend->on("GET", "/api/leads/campaigns/", FakeBackend::json(200, QJsonArray{}));
        m_result = std::make_shared<PanelResult>();
        QCoro::Task<QVariant> pushed = m_fx->nav->push(kRoute);
        detach(keepResult(std::move(pushed), m_result));
        auto *panel = m_fx->window->findChild<AddLeadPanel *>();
        QVERIFY(panel);
        // Unlike a failed campaign list, a failed team list does not stop the form: loading ends,
        // and the name below can be typed while the team is still missing.
        QVERIFY(waitUntil([panel] { return !panel->isLoading(); }));
        auto *line = panel->findChild<ErrorRetryBlock *>("addLeadTeamFailure");
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QVERIFY(line->message().startsWith(QStringLiteral("Team members could not be loaded: ")));
        QVERIFY(line->message().contains(QStringLiteral("Failed to load team")));
        auto *user = child<QComboBox>(panel, "addLeadUser");
        auto *tl = child<QComboBox>(panel, "addLeadTl");
        QVERIFY(!user->isEnabled());
        QVERIFY(!tl->isEnabled());
        // Typed before Retry, so the last check can show that filling the pickers did not rebuild
        // the form.
        typeText(panel, "addLeadName", "Ravi Kumar");

        click(line, "errorRetryButton");
        QTRY_VERIFY(!line->isVisible());
        QCOMPARE(m_backend->requests("GET", "/api/auth/team/").size(), 2);
        QVERIFY(user->isEnabled());
        QVERIFY(tl->isEnabled());
        // Enabled and visible are separate: for a team leader the leader picker is enabled again
        // but stays hidden.
        QCOMPARE(tl->isVisible(), choosesLeader);
        // The picker offers leaders only, without a placeholder entry: asha is counted, ravi with
        // the role USER is not.
        if (choosesLeader)
            QCOMPARE(tl->count(), 1);
        QVERIFY(user->findText(QStringLiteral("ravi")) >= 0);
        QCOMPARE(child<QLineEdit>(panel, "addLeadName")->text(), QStringLiteral("Ravi Kumar"));
    }

    // A duplicate refusal lists the records; "Assign to me" claims the open lead with the
    // executive's chosen campaign and closes the panel with it.
    void duplicateRefusalAndClaim()
    {
        AddLeadPanel *panel = openPanel("USER", {teamMember(4, "ravi", "USER", true)},
                                        {QJsonObject{{"id", 10}, {"name", "Diwali"}},
                                         QJsonObject{{"id", 11}, {"name", "Bonds"}}});
        QVERIFY(panel);
        auto *campaign = child<QComboBox>(panel, "addLeadCampaign");
        campaign->setCurrentIndex(campaign->findData(11));
        // QComboBox emits activated() when a user chooses, not when code calls setCurrentIndex(),
        // so the signal is sent by hand to make the panel treat this as the user's choice.
        emit campaign->activated(campaign->currentIndex());
        // Two kinds of record are returned. The lead's claimable flag arrives as the text "TRUE"
        // and still has to count as true. The client has no such flag, so only one claim button is
        // expected below.
        const QJsonArray duplicates{
            QJsonObject{{"type", "lead"},
                        {"id", 77},
                        {"name", "Ravi K"},
                        {"claimable", "TRUE"},
                        {"status", "NEW"},
                        {"assigned_to", "meena"}},
            QJsonObject{{"type", "client"},
                        {"id", 9},
                        {"name", "Ravi Kumar"},
                        {"code", "CL-9"},
                        {"converted_to",
                         QJsonArray{QJsonObject{{"type", "associate"}, {"name", "Ravi A"}}}}}};
        m_backend->on("POST", "/api/leads/",
                      FakeBackend::json(400, QJsonObject{{"duplicates", duplicates}}));
        // The first claim is refused and the second accepted, so one dialog goes through both
        // outcomes.
        m_backend->onSequence("POST", "/api/leads/77/claim/",
                              {FakeBackend::json(403, QJsonObject{{"detail", "Lead is locked"}}),
                               FakeBackend::json(200, QJsonObject{})});
        fillRequired(panel, "UL_EXCLUSIVE");
        click(panel, "addLeadCreate");
        QDialog *dialog = waitForDialog("addLeadDuplicateDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "addLeadDuplicateTitle")->text(),
                 QStringLiteral("Already Exists"));
        QCOMPARE(child<QPushButton>(dialog, "addLeadDuplicateAction")->text(),
                 QStringLiteral("Close"));
        QCOMPARE(dialog->findChildren<QPushButton *>(QRegularExpression("^addLeadClaim_")).size(),
                 1);
        QVERIFY(showsText(dialog, "Onboarded as"));
        QVERIFY(showsText(dialog, "Client: Ravi Kumar"));

        click(dialog, "addLeadClaim_77");
        QVERIFY(m_fx->waitForSnack("Lead is locked"));
        // A refused claim leaves the dialog open and its button usable for another attempt.
        QVERIFY(child<QPushButton>(dialog, "addLeadClaim_77")->isEnabled());
        QVERIFY(!m_result->done);

        click(dialog, "addLeadClaim_77");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        QCOMPARE(m_result->value.toMap().value(AddLeadPanel::kLeadIdKey).toLongLong(), 77);
        const QList<RecordedRequest> claims = m_backend->requests("POST", "/api/leads/77/claim/");
        QCOMPARE(claims.size(), 2);
        // Campaign 11 is the one chosen above, not the first in the list, so a claim that fell
        // back to the first entry would send 10 and fail here.
        QCOMPARE(claims.last().json().toObject(), QJsonObject({{"campaign", 11}}));
        // Only the refused create was sent. Claiming takes over the existing lead and does not
        // send the form again.
        QCOMPARE(m_backend->requests("POST", "/api/leads/").size(), 1);
        QVERIFY(m_fx->waitForSnack("Lead assigned to you."));
    }

    // The draft fills the form, marks its sections and notes what it did.
    void aiFillApplied()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        // With an empty text box, Fill tells the user what is missing and sends no request.
        click(panel, "addLeadAiFill");
        QVERIFY(m_fx->waitForSnack("Paste the message or card text first"));
        QCOMPARE(m_backend->requests("POST", "/api/leads/ai/parse/").size(), 0);

        // The reply doesn't say how the text was read, and the note checked below then speaks of a
        // keyword reading. The phone has spaces and a country code, to exercise the conversion.
        m_backend->on("POST", "/api/leads/ai/parse/",
                      FakeBackend::json(
                          200, QJsonObject{{"name", "Meera Shah"},
                                           {"phone", "+91 98765 43210"},
                                           {"products", QJsonArray{"RIDAV_DEMAT"}},
                                           {"confidence", 70},
                                           {"talking_points", QJsonArray{"Ask about shares"}}}));
        child<QPlainTextEdit>(panel, "addLeadAiText")->setPlainText("Meera Shah 98765 43210");
        click(panel, "addLeadAiFill");
        // The sections are marked as the draft is applied, so a set that is no longer empty is the
        // sign that the reply has been handled.
        QVERIFY(waitUntil([panel] { return !panel->aiSections().isEmpty(); }));
        QCOMPARE(m_backend->requests("POST", "/api/leads/ai/parse/").first().json().toObject(),
                 QJsonObject({{"text", "Meera Shah 98765 43210"}}));
        QCOMPARE(child<QLineEdit>(panel, "addLeadName")->text(), QStringLiteral("Meera Shah"));
        // "+91 98765 43210" is stored without spaces as +919876543210, while the number handed to
        // the phone field drops the country code and is 9876543210.
        QCOMPARE(panel->form().phone, QStringLiteral("+919876543210"));
        QCOMPARE(panel->form().phoneInitial, QStringLiteral("9876543210"));
        // Name and phone both belong to the basic section, so three filled fields mark two
        // sections. The details section received nothing, and its badge has to stay hidden.
        QCOMPARE(panel->aiSections(), QSet<QString>({"basic", "products"}));
        QVERIFY(child<QWidget>(child<QWidget>(panel, "addLeadSection_basic"), "addLeadAiBadge")
                    ->isVisible());
        QVERIFY(!child<QWidget>(child<QWidget>(panel, "addLeadSection_details"), "addLeadAiBadge")
                     ->isVisible());
        QCOMPARE(child<QLabel>(panel, "addLeadAiNote")->text(),
                 QStringLiteral("Read by keyword only (AI unavailable). Filled name, mobile, "
                                "products · 70% sure. Check it before saving."));
        QVERIFY(showsText(panel, "OPEN THE CALL WITH"));
        QVERIFY(showsText(panel, "Ask about shares"));
        QVERIFY(child<QPushButton>(panel, "addLeadAiFill")->isEnabled());
    }

    // The fill is one read at a time: a second press while it runs sends nothing; a failure
    // is told and Fill comes back.
    void aiFillSendsOnceAndTellsFailure()
    {
        AddLeadPanel *panel = openPanel("TL", {teamMember(1, "asha", "TL", true)});
        QVERIFY(panel);
        m_backend->on("POST", "/api/leads/ai/parse/",
                      FakeBackend::json(503, QJsonObject{{"detail", "Reader is down"}}));
        // Holding the reply keeps the reading under way, so the button's busy state and a second
        // press can be checked without racing the answer.
        m_backend->hold("POST", "/api/leads/ai/parse/");
        child<QPlainTextEdit>(panel, "addLeadAiText")->setPlainText("Meera Shah 98765 43210");
        auto *fill = child<QPushButton>(panel, "addLeadAiFill");
        click(fill);
        // Waits until the request has reached the backend, so that the second press surely comes
        // while the first is running.
        QVERIFY(m_backend->waitForHeld("POST", "/api/leads/ai/parse/", 1));
        QVERIFY(!fill->isEnabled());
        QCOMPARE(fill->text(), QStringLiteral("Reading…"));
        // A disabled button ignores clicks, so the signal is emitted directly. This tests the
        // handler's own guard against a second run and not just the button's state.
        QMetaObject::invokeMethod(fill, "clicked", Q_ARG(bool, false));
        m_backend->release("POST", "/api/leads/ai/parse/");
        QVERIFY(m_fx->waitForSnack("Reader is down"));
        QVERIFY(waitUntil([fill] { return fill->isEnabled(); }));
        QCOMPARE(fill->text(), QStringLiteral("Fill"));
        // Counted after the first reading has ended, so a request that the second press had sent
        // or queued by then would show up here.
        QCOMPARE(m_backend->requests("POST", "/api/leads/ai/parse/").size(), 1);
        QVERIFY(panel->aiSections().isEmpty());
    }

    // The administrator's template button saves the server's template into Downloads.
    void templateDownloaded()
    {
        AddLeadPanel *panel = openPanel("ADMIN", {teamMember(1, "root", "ADMIN", true)});
        QVERIFY(panel);
        // The body is not a real workbook. The check below expects the same bytes in the saved
        // file, so the panel has to pass them on without reading them.
        m_backend->on("GET", "/api/leads/template/", FakeBackend::bytes(200, "PK-template"));
        click(panel, "addLeadTemplate");
        QVERIFY(waitUntil([] { return !fakeFileSaver().saves.isEmpty(); }));
        const FakeFileSaver::Save save = fakeFileSaver().saves.first();
        QCOMPARE(save.fileName, QStringLiteral("lead_import_template.xlsx"));
        QCOMPARE(save.bytes, QByteArray("PK-template"));
        // Fetching the template is a side task: it leaves the panel open and gives no result.
        QVERIFY(!m_result->done);
    }

    // An administrator's import: counts shown, the skipped rows saved as text cells, and
    // the panel closes without a lead id when the dialog is done.
    void importWritesSkippedRows()
    {
        AddLeadPanel *panel = openPanel("ADMIN", {teamMember(1, "root", "ADMIN", true)});
        QVERIFY(panel);
        // The directory is removed when this object goes out of scope, so it has to live until the
        // import has read the file.
        QTemporaryDir dir;
        const QString path = dir.filePath("leads.xlsx");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content is only a stub: the counts and skipped rows come from the reply registered
        // below, not from this file.
        file.write("PK");
        file.close();
        // Set before Import is pressed, as the selector hands out this file instead of showing a
        // system dialog.
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(path)};
        // The first skipped row has a name that looks like a formula. The second lacks a phone and
        // a reason, so the report also has to cope with missing fields.
        m_backend->on("POST", "/api/leads/import-excel/",
                      FakeBackend::json(
                          201, QJsonObject{{"created", 12},
                                           {"skipped_count", 2},
                                           {"skipped_rows",
                                            QJsonArray{QJsonObject{{"row", 4},
                                                                   {"name", "=HYPERLINK(\"x\")"},
                                                                   {"phone", "98"},
                                                                   {"reason", "Invalid phone"}},
                                                       QJsonObject{{"row", 9}, {"name", "Om"}}}}}));
        click(panel, "addLeadImport");
        QDialog *dialog = waitForDialog("addLeadImportDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "addLeadImportCreated")->text(),
                 QStringLiteral("12 lead(s) created."));
        QCOMPARE(child<QLabel>(dialog, "addLeadImportSkipped")->text(),
                 QStringLiteral("2 row(s) skipped."));
        click(dialog, "addLeadImportReport");
        QVERIFY(waitUntil([] { return !fakeFileSaver().saves.isEmpty(); }));
        const FakeFileSaver::Save save = fakeFileSaver().saves.first();
        QCOMPARE(save.fileName, QStringLiteral("skipped_leads.xlsx"));
        QVERIFY(save.moved); // written straight to a file, never handed over as bytes
        const std::optional<XlsxWorkbook> book = readXlsx(save.bytes);
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), QStringList({"Sheet1"}));
        const XlsxSheet &sheet = book->sheets.first();
        // Rows and columns count from 1. The headings are row 1 and the two skipped rows follow as
        // 2 and 3, so the last row is 3 and cell (2, 2) is the first skipped name.
        QCOMPARE(sheet.rowTexts(1), QStringList({"Row", "Name", "Phone", "Email", "Reason"}));
        QCOMPARE(sheet.lastRow(), 3);
        const XlsxCell formulaLike = sheet.cell(2, 2);
        // Written as a formula, the name would be evaluated when the sheet is opened. It has to be
        // a text cell with no formula and with its characters unchanged.
        QVERIFY(formulaLike.isString() && formulaLike.formula.isEmpty());
        QCOMPARE(formulaLike.text, QStringLiteral("=HYPERLINK(\"x\")"));
        // The row number is a number in the reply but is written as text too, like the names.
        QVERIFY(sheet.cell(2, 1).isString());
        QCOMPARE(sheet.cell(3, 1).text, QStringLiteral("9"));
        QVERIFY(m_fx->waitForSnack("Downloaded: " + save.result.path));
        // A second report keeps the first file.
        click(dialog, "addLeadImportReport");
        // Both reports ask for the same file name, so the second has to get a different path for
        // the first to survive.
        QVERIFY(waitUntil([] { return fakeFileSaver().saves.size() == 2; }));
        const QString second = fakeFileSaver().saves.last().result.path;
        QVERIFY(second != save.result.path);
        QVERIFY(QFile::exists(save.result.path) && QFile::exists(second));
        QVERIFY(!m_result->done); // the dialog stays open after the download

        click(dialog, "addLeadImportDone");
        QVERIFY(waitUntil([this] { return m_result->done; }));
        // An empty map differs from the null of a discarded panel: the import went through, but
        // there is no single lead to name.
        QVERIFY(!m_result->value.isNull());
        QVERIFY(m_result->value.toMap().isEmpty());
    }
};

} // namespace add_lead_panel_test

using add_lead_panel_test::TstAddLeadPanel;
// The class uses Q_OBJECT inside a .cpp file, so its generated meta-object code has to be included
// at the end; without it the test would not link.
NORVANE_TEST(TstAddLeadPanel)

#include "tst_add_lead_panel.moc"
