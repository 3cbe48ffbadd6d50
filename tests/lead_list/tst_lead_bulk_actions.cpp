/*
 * Drives the bulk actions of the lead list from the user's side: labelling selected leads, adding
 * them or a filtered set to a campaign, and the sheet that picks or creates the campaign. A fake
 * backend answers with a few fixed leads and campaigns and records each request. Sheet tests run
 * the picker alone in a plain host widget, while the others build a whole list screen with its
 * state, controller, rows and actions. Since an action waits for a choice in a sheet, tests start
 * it detached, operate the sheet and then wait for the visible result. Answers have to be
 * registered before the step that triggers the request.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/services/lead_bulk_actions.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/lead_list/services/lead_list_state.h"
#include "features/lead_list/services/lead_rows_controller.h"
#include "features/lead_list/widgets/campaign_picker_sheet.h"
#include "features/lead_list/widgets/label_swatch_picker.h"
#include "features/lead_list/widgets/lead_rows.h"
#include "features/leads/models/campaign.h"
#include "features/leads/services/whatsapp_lead_alerts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace lead_list_test;
using norvane::test::await;

namespace lead_bulk_test {

const QString kLeadsApi = QStringLiteral("/api/leads/");
const QString kLostApi = QStringLiteral("/api/leads/lost/");
const QString kCampaignsApi = QStringLiteral("/api/leads/campaigns/");
const QString kBulkLabelApi = QStringLiteral("/api/leads/bulk-label/");

// Used both to register the answer and to look up what was sent. Tests register it for campaign 4
// only, the first row of campaignsAnswer().
QString addLeadsPath(qint64 campaign)
{
    return QStringLiteral("/api/leads/campaigns/%1/add-leads/").arg(campaign);
}
QString addByFilterPath(qint64 campaign)
{
    return QStringLiteral("/api/leads/campaigns/%1/add-by-filter/").arg(campaign);
}

// Three NEW leads (3 labelled BLUE) and an Engaged one that the NEW filter hides.
QJsonArray leadsAnswer()
{
    // The ids are what the tests select by. Lead 3 starts out BLUE and lead 6 RED, so a label that
    // changes, or must not change, can be told from one that was never set.
    return {leadJson(1, "NEW", "2025-03-01T10:00:00Z"), leadJson(2, "NEW", "2025-03-06T10:00:00Z"),
            leadJson(3, "NEW", "2025-03-05T10:00:00Z", {{"label_color", "BLUE"}}),
            leadJson(6, "INTERESTED", "2025-03-02T10:00:00Z", {{"label_color", "RED"}})};
}

// The order matters: row 0 of the picker is Spring and row 1 is Diwali. Diwali has no lead_count,
// so Campaign::fromJson() has to cope without it.
QJsonArray campaignsAnswer()
{
    return {QJsonObject{{"id", 4}, {"name", "Spring"}, {"lead_count", 12}},
            QJsonObject{{"id", 5}, {"name", "Diwali"}}};
}

// The list screen with its rows column and bulk actions, shown and loaded.
struct BulkScreen
{
    // Members are initialised in the order they are declared, and each one here is built from
    // those above it: state needs the widget, the controller the state, rows and actions the
    // controller. Keep this order when adding a member.
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    LeadListState *state;
    LeadRowsController *controller;
    LeadRows *rows;
    LeadBulkActions *actions;

    BulkScreen()
        : state(new LeadListState(widget.get())),
          controller(new LeadRowsController(widget.get(), state)),
          rows(new LeadRows(controller, false, widget.get())),
          actions(new LeadBulkActions(widget.get(), controller))
    {
        // Without this the buttons in the rows column would not reach the actions, and the tests
        // that press setLabel or addToCampaign would wait in vain.
        actions->connectTo(rows, nullptr);
        widget->resize(420, 640);
        rows->resize(widget->size());
        widget->show();
        // QVERIFY returns from the function it stands in, here the constructor. If the window is
        // not exposed, the test is marked as failed but goes on with a screen that has no leads
        // loaded.
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        // The leads must be there before a test selects or reads them, since labelOf() uses the
        // result of leadById() without a check.
        await(state->load());
    }

    // Both steps are toggles. Call this once on a fresh screen: a second call would switch the
    // selection mode off again and flip the ids already chosen.
    void select(const QList<qint64> &ids) const
    {
        controller->toggleSelectionMode();
        for (qint64 id : ids)
            controller->toggleLeadSelected(id);
    }
    // Asks the state and not the visible rows, so leads hidden by the current filter can be read
    // too. The id must be one that has been loaded.
    std::optional<QString> labelOf(qint64 id) const { return state->leadById(id)->labelColor; }
    QToolButton *button(const char *name) const
    {
        return rows->findChild<QToolButton *>(QString::fromLatin1(name));
    }
    // An empty string stands for no bar at all, so a test can poll this with QTRY_COMPARE until
    // the expected text appears.
    QString snackText() const
    {
        SnackBar *bar = SnackBar::current(widget.get());
        return bar ? bar->text() : QString();
    }
    // Sheets open some time after the press that asks for them, as the campaigns are fetched
    // first. This keeps the event loop running until a child of the type exists and gives null if
    // none turns up in time.
    template <typename T> T *waitFor() const
    {
        QWidget *w = widget.get();
        if (!QTest::qWaitFor([w] { return w->findChild<T *>() != nullptr; }))
            return nullptr;
        return w->findChild<T *>();
    }
};

// Sends a real mouse press to the middle of the row. The list paints its rows in the viewport, so
// the click has to go there and use the viewport's coordinates.
void clickCampaignRow(CampaignPickerSheet *sheet, int row)
{
    auto *list = sheet->findChild<QListView *>(QStringLiteral("campaignList"));
    QVERIFY(list);
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace lead_bulk_test

using namespace lead_bulk_test;

// Bulk labels, bulk and filtered adds to a campaign, and the campaign picker sheet.
class TstLeadBulkActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // The role decides what the campaign picker offers. Tests that need another role call this
    // again before they build a screen.
    void signIn(const QString &role)
    {
        lead_activity_test::signInLms(QStringLiteral("ravi"), role);
    }

private slots:
    void init()
    {
        m_backend = lead_activity_test::freshLeadListBackend();
        await(WhatsAppLeadAlerts::update({}));
        // USER is the starting role, so a test sees administrator options only if it asks for
        // them.
        signIn("USER");
        m_backend->on("GET", kLeadsApi, FakeBackend::json(200, leadsAnswer()));
        m_backend->on(
            "GET", kLostApi,
            FakeBackend::json(200, QJsonArray{leadJson(20, "LOST", "2025-02-01T10:00:00Z")}));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaignsAnswer()));
        m_backend->on("POST", kBulkLabelApi, FakeBackend::json(200, QJsonObject{}));
        // The 1 differs on purpose from the number of leads the tests select, which shows whether
        // a message uses the server's count or the selection's.
        m_backend->on("POST", addLeadsPath(4), FakeBackend::json(200, QJsonObject{{"updated", 1}}));
        // Holds no count, so the message after a filtered add has to manage without one.
        m_backend->on("POST", addByFilterPath(4), FakeBackend::json(200, QJsonObject{}));
    }
    // Runs after a failed test as well, so a shortened idle limit or a snack bar left on screen
    // does not reach the next one.
    void cleanup()
    {
        net::setIdleLimit(net::defaultTimeout);
        SnackBar::hideAll();
        m_backend.reset();
    }

    // ---- campaign picker sheet

    void pickerOffersCreatingOnlyToAdministrators_data()
    {
        QTest::addColumn<bool>("mayCreate");
        QTest::newRow("user") << false;
        QTest::newRow("admin") << true;
    }
    // Without the right to create, the button must not exist at all; being disabled is not enough.
    // Picking an existing campaign works the same for both roles.
    void pickerOffersCreatingOnlyToAdministrators()
    {
        QFETCH(bool, mayCreate);
        QWidget host;
        host.resize(480, 640);
        host.show();
        QList<Campaign> campaigns;
        for (const QJsonValue &v : campaignsAnswer())
            campaigns << Campaign::fromJson(v.toObject());
        std::optional<Campaign> picked;
        bool done = false;
        // The lambda is kept in a named variable because its coroutine reads the captures through
        // it after each suspension. A temporary would be gone by then. The captures are references
        // to locals, so the test has to wait for done before it returns.
        auto task = [&]() -> QCoro::Task<> {
            picked = co_await CampaignPickerSheet::pick(&host, campaigns, mayCreate);
            done = true;
        };
        // Runs the task up to its first wait, by which time the sheet is a child of the host and
        // can be found at once.
        detach(task());
        auto *sheet = host.findChild<CampaignPickerSheet *>();
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QPushButton *>(QStringLiteral("newCampaign")) != nullptr,
                 mayCreate);
        QCOMPARE(sheet->findChild<QListView *>(QStringLiteral("campaignList"))->model()->rowCount(),
                 2);
        clickCampaignRow(sheet, 1);
        QTRY_VERIFY(done);
        QVERIFY(picked);
        QCOMPARE(picked->id, 5);
        QCOMPARE(picked->name, QStringLiteral("Diwali"));
        // Choosing from the list hands back the campaign already loaded and creates nothing.
        QCOMPARE(m_backend->requests("POST", kCampaignsApi).size(), 0);
    }

    void adminCreatesTheFirstCampaignAndPicksIt()
    {
        m_backend->on("POST", kCampaignsApi,
                      FakeBackend::json(201, QJsonObject{{"id", 9}, {"name", "Holi"}}));
        QWidget host;
        host.resize(480, 640);
        host.show();
        std::optional<Campaign> picked;
        bool done = false;
        auto task = [&]() -> QCoro::Task<> {
            picked = co_await CampaignPickerSheet::pick(&host, {}, true);
            done = true;
        };
        detach(task());
        auto *sheet = host.findChild<CampaignPickerSheet *>();
        QVERIFY(sheet);
        // With no campaigns the sheet shows this label in place of the list, so there is no list
        // view to find.
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("noCampaigns"))->text(),
                 QStringLiteral("No campaigns yet"));
        QVERIFY(!sheet->findChild<QListView *>());
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("newCampaign")),
                          Qt::LeftButton);
        QVERIFY(sheet->isCreating());
        auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("newCampaignName"));
        // The field takes the focus by itself once the form opens, so the user can type right
        // away.
        QTRY_VERIFY(name->hasFocus());

        // Blanks only: nothing is sent.
        QTest::keyClicks(name, QStringLiteral("   "));
        QTest::keyClick(name, Qt::Key_Return);
        // A request that should not be sent cannot be waited for. The pause gives one the time to
        // arrive before the count is taken.
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", kCampaignsApi).size(), 0);

        name->setText(QStringLiteral("  Holi  "));
        QTest::keyClick(name, Qt::Key_Return);
        // Creating also picks: the task ends with the campaign from the server's answer, id 9,
        // with no second choice in a list.
        QTRY_VERIFY(done);
        QVERIFY(picked);
        QCOMPARE(picked->id, 9);
        const QList<RecordedRequest> posts = m_backend->requests("POST", kCampaignsApi);
        QCOMPARE(posts.size(), 1);
        // The blanks around the name are gone, so "  Holi  " is sent as "Holi". The description is
        // sent as null and not left out, as no text was given for it.
        QCOMPARE(posts.first().json(),
                 (QJsonObject{{"name", "Holi"}, {"description", QJsonValue::Null}}));
    }

    // A typed campaign name is not dropped by Escape without asking: Keep stays, Discard
    // closes without sending.
    void typedNameAsksBeforeEscapeDropsIt()
    {
        QWidget host;
        host.resize(480, 640);
        host.show();
        bool done = false;
        auto task = [&]() -> QCoro::Task<> {
            co_await CampaignPickerSheet::pick(&host, {}, true);
            done = true;
        };
        detach(task());
        auto *sheet = host.findChild<CampaignPickerSheet *>();
        QVERIFY(sheet);
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("newCampaign")),
                          Qt::LeftButton);
        auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("newCampaignName"));
        QTRY_VERIFY(name->hasFocus());
        QTest::keyClicks(name, QStringLiteral("Holi"));
        // The question is a modal dialog that may block inside the key press, so its answer is
        // scheduled before Escape is sent. If no dialog is up after 50 ms, or the button is not in
        // it, asked stays false and the test fails on that.
        const auto answer = [](const char *button, bool *asked) {
            QTimer::singleShot(50, [button, asked] {
                if (QWidget *modal = QApplication::activeModalWidget())
                    if (auto *b = modal->findChild<QPushButton *>(QLatin1String(button))) {
                        *asked = true;
                        b->click();
                    }
            });
        };
        // Escape is sent to the host around the sheet, since that is what closes it. The typed
        // name lives in the sheet, so the host has to ask before it may close.
        SheetHost *sheetHost = SheetHost::of(sheet);
        QVERIFY(sheetHost);
        bool asked = false;
        answer("leaveGuardKeep", &asked);
        QTest::keyClick(sheetHost, Qt::Key_Escape);
        QTRY_VERIFY(asked);
        // Leaves time for a close that should not happen, so the check for done is not made too
        // early.
        QTest::qWait(50);
        QVERIFY(!done);
        // Reset so that the second Escape has to bring up the question again; keeping the sheet
        // once does not silence it.
        asked = false;
        answer("leaveGuardDiscard", &asked);
        QTest::keyClick(sheetHost, Qt::Key_Escape);
        QTRY_VERIFY(asked);
        QTRY_VERIFY(done);
        QCOMPARE(m_backend->requests("POST", kCampaignsApi).size(), 0);
    }

    void failedCreationKeepsTheSheetAndTheName()
    {
        // The body has no message the app would show, so the text expected below is the general
        // one.
        m_backend->on("POST", kCampaignsApi, FakeBackend::json(400, QJsonObject{{"name", "x"}}));
        QWidget host;
        host.resize(480, 640);
        host.show();
        bool done = false;
        auto task = [&]() -> QCoro::Task<> {
            co_await CampaignPickerSheet::pick(&host, {}, true);
            done = true;
        };
        detach(task());
        auto *sheet = host.findChild<CampaignPickerSheet *>();
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("newCampaign")),
                          Qt::LeftButton);
        auto *name = sheet->findChild<QLineEdit *>(QStringLiteral("newCampaignName"));
        name->setText(QStringLiteral("Holi"));
        auto *create = sheet->findChild<QPushButton *>(QStringLiteral("createCampaign"));
        QTest::mouseClick(create, Qt::LeftButton);
        QTRY_VERIFY(SnackBar::current(&host));
        QCOMPARE(SnackBar::current(&host)->text(),
                 QStringLiteral("Failed to create campaign: Exception: Failed to create campaign"));
        // The button is off while the request runs and must come back, or the user could not try
        // again with the name still in the field.
        QTRY_VERIFY(create->isEnabled());
        QVERIFY(!done);
        QVERIFY(sheet->isCreating());
        QCOMPARE(name->text(), QStringLiteral("Holi"));

        // Cancel keeps the typed name for the next time.
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("cancelNewCampaign")),
                          Qt::LeftButton);
        QVERIFY(!sheet->isCreating());
        QCOMPARE(name->text(), QStringLiteral("Holi"));
        // Ends the picker's task before host and done go out of scope, as the coroutine refers to
        // both.
        SheetHost::of(sheet)->dismiss();
        QTRY_VERIFY(done);
    }

    // A create without an answer in time is looked up by name: found is the campaign picked,
    // with one create sent; not found keeps the sheet, and the resend carries the same key.
    void timedOutCreationIsLookedUp_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("found") << true;
        QTest::newRow("not found") << false;
    }
    void timedOutCreationIsLookedUp()
    {
        QFETCH(bool, listed);
        net::setIdleLimit(std::chrono::milliseconds(200));
        // pick() is given an empty list below, so in the "found" row the campaign can only come
        // from a new look-up on the server.
        const QJsonArray campaigns =
            listed ? QJsonArray{QJsonObject{{"id", 9}, {"name", "Holi"}}} : QJsonArray{};
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaigns));
        m_backend->on("POST", kCampaignsApi,
                      FakeBackend::json(201, QJsonObject{{"id", 9}, {"name", "Holi"}}));
        // The POST is recorded but gets no answer, so it runs into the 200 ms limit. The 201
        // registered above is used only once the hold is released.
        m_backend->hold("POST", kCampaignsApi);
        QWidget host;
        host.resize(480, 640);
        host.show();
        bool done = false;
        std::optional<Campaign> picked;
        auto task = [&]() -> QCoro::Task<> {
            picked = co_await CampaignPickerSheet::pick(&host, {}, true);
            done = true;
        };
        detach(task());
        auto *sheet = host.findChild<CampaignPickerSheet *>();
        QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("newCampaign")),
                          Qt::LeftButton);
        sheet->findChild<QLineEdit *>(QStringLiteral("newCampaignName"))
            ->setText(QStringLiteral("Holi"));
        auto *create = sheet->findChild<QPushButton *>(QStringLiteral("createCampaign"));
        QTest::mouseClick(create, Qt::LeftButton);
        // The button goes off in the same step as the press, which keeps a double click from
        // creating two campaigns.
        QVERIFY(!create->isEnabled());
        if (listed) {
            QTRY_VERIFY(done);
            QCOMPARE(picked->id, 9);
            // The look-up took the place of a second create: the sheet closed with campaign 9
            // although its only POST was never answered.
            QCOMPARE(m_backend->requests("POST", kCampaignsApi).size(), 1);
        } else {
            QTRY_VERIFY(create->isEnabled());
            QVERIFY(!done);
            QCOMPARE(SnackBar::current(&host)->text(),
                     QStringLiteral("The campaign was not created. You can try again."));
            // Lifts the hold so that the resend gets its 201 and the picker can finish.
            m_backend->release("POST", kCampaignsApi);
            QTest::mouseClick(create, Qt::LeftButton);
            QTRY_VERIFY(done);
            const QList<RecordedRequest> posts = m_backend->requests("POST", kCampaignsApi);
            QCOMPARE(posts.size(), 2);
            // The same key lets a server recognise the resend as the same creation, should the
            // first request have gone through after all.
            QCOMPARE(posts[1].header("Idempotency-Key"), posts[0].header("Idempotency-Key"));
        }
        net::setIdleLimit(net::defaultTimeout);
        // Needed in both rows, and it gives the comparison above its meaning, since two empty keys
        // would be equal too.
        QVERIFY(!m_backend->requests("POST", kCampaignsApi)
                     .first()
                     .header("Idempotency-Key")
                     .isEmpty());
    }

    // ---- bulk label

    void bulkLabelReachesEveryListAndLeavesSelection_data()
    {
        QTest::addColumn<QString>("picked"); // "" clears
        QTest::addColumn<QJsonValue>("sent");
        QTest::newRow("colour") << "GREEN" << QJsonValue("GREEN");
        // Clearing sends null, not an empty string, so the server can tell "no label" from a label
        // with an empty name.
        QTest::newRow("clear") << "" << QJsonValue(QJsonValue::Null);
    }
    void bulkLabelReachesEveryListAndLeavesSelection()
    {
        QFETCH(QString, picked);
        QFETCH(QJsonValue, sent);
        signIn("ADMIN");
        BulkScreen s;
        // Visiting the LOST filter first loads lead 20 into its own list. Going on to NEW then
        // hides it, and the label has to reach it all the same.
        await(s.state->selectStatusFilter(StatusFilter{{QStringLiteral("LOST")}, {}}));
        QCOMPARE(idsOf(s.state->lostLeads()), (QList<qint64>{20}));
        await(s.state->selectStatusFilter(StatusFilter{{QStringLiteral("NEW")}, {}}));
        // Opens lead 3 so that the state also holds it as the selected lead. That is one more
        // place where an old label could linger.
        s.state->openLead(*s.state->leadById(3), false);
        // 6 (Engaged) and 20 (lost) are hidden by the filter, yet selected.
        s.select({3, 6, 20});
        m_backend->hold("POST", kBulkLabelApi);
        QTest::mouseClick(s.button("setLabel"), Qt::LeftButton);
        auto *picker = s.waitFor<LabelSwatchPicker>();
        QVERIFY(picker);
        // The swatches are found by the colour in their object name, for example swatch_GREEN.
        // Clearing has a button of its own, and the cast gives both branches one type.
        QAbstractButton *choice =
            picked.isEmpty()
                ? static_cast<QAbstractButton *>(
                      picker->findChild<QPushButton *>(QStringLiteral("clearLabel")))
                : picker->findChild<QAbstractButton *>(QStringLiteral("swatch_") + picked);
        QTest::mouseClick(choice, Qt::LeftButton);
        QVERIFY(m_backend->waitForHeld("POST", kBulkLabelApi, 1));
        // Running: the buttons are off and a second press sends nothing more.
        QVERIFY(!s.button("setLabel")->isEnabled());
        QVERIFY(!s.button("addToCampaign")->isEnabled());
        // Calls the action directly, past the disabled button. It has to return at once; were it
        // to start again, it would wait for a choice in a second picker.
        await(s.actions->bulkSetLabel());
        // The label is still the old one while the request runs, so a refusal leaves nothing to
        // undo.
        QCOMPARE(s.labelOf(3), std::optional<QString>(QStringLiteral("BLUE")));

        m_backend->release("POST", kBulkLabelApi);
        const std::optional<QString> expected =
            picked.isEmpty() ? std::nullopt : std::optional<QString>(picked);
        QTRY_COMPARE(s.labelOf(3), expected);
        QCOMPARE(s.labelOf(6), expected);
        QCOMPARE(s.labelOf(20), expected);
        // The list of lost leads and the open lead are read on their own, because leadById() alone
        // would not show an outdated entry in either place.
        QCOMPARE(s.state->lostLeads().first().labelColor, expected);
        QCOMPARE(s.state->selected()->id, 3);
        QCOMPARE(s.state->selected()->labelColor, expected);
        // Lead 1 was not selected and had no label, so it shows that the change stays within the
        // selection.
        QCOMPARE(s.labelOf(1), std::nullopt);
        QVERIFY(!s.controller->selectionMode());
        QVERIFY(s.controller->selectedIds().isEmpty());

        const QList<RecordedRequest> posts = m_backend->requests("POST", kBulkLabelApi);
        QCOMPARE(posts.size(), 1);
        // One request carries all three ids, the two hidden leads included. The direct call made
        // during the run has added neither a request nor an id.
        QCOMPARE(posts.first().json(),
                 (QJsonObject{{"lead_ids", QJsonArray{3, 6, 20}}, {"label_color", sent}}));
    }

    void refusedBulkLabelChangesNothing()
    {
        m_backend->on("POST", kBulkLabelApi, FakeBackend::json(403, QJsonObject{{"detail", "no"}}));
        BulkScreen s;
        s.select({1, 3});
        // The action ends only after a choice in the picker, so awaiting it here would block the
        // test before it could click.
        detach(s.actions->bulkSetLabel());
        auto *picker = s.waitFor<LabelSwatchPicker>();
        QTest::mouseClick(picker->findChild<QAbstractButton *>(QStringLiteral("swatch_GREEN")),
                          Qt::LeftButton);
        QTRY_COMPARE(s.snackText(),
                     QStringLiteral("Failed to set label: Exception: Failed to set label"));
        QCOMPARE(s.labelOf(3), std::optional<QString>(QStringLiteral("BLUE")));
        // The selection stays after a failure, so the user can try again without marking the leads
        // once more. After a success it is dropped.
        QVERIFY(s.controller->selectionMode());
        QCOMPARE(s.controller->selectedIds().size(), 2);
        QTRY_VERIFY(s.button("setLabel")->isEnabled());
    }

    // ---- adding to a campaign

    void bulkAddCountsEverySelectedLead()
    {
        BulkScreen s;
        s.select({1, 2, 6});
        QTest::mouseClick(s.button("addToCampaign"), Qt::LeftButton);
        auto *sheet = s.waitFor<CampaignPickerSheet>();
        QVERIFY(sheet);
        // A user who is not ADMIN can only pick.
        QVERIFY(!sheet->findChild<QPushButton *>(QStringLiteral("newCampaign")));
        clickCampaignRow(sheet, 0);
        // The count is that of the selection: three leads were chosen, while the server's answer
        // says 1.
        QTRY_COMPARE(s.snackText(), QStringLiteral("Added 3 lead(s) to \"Spring\""));
        const QList<RecordedRequest> posts = m_backend->requests("POST", addLeadsPath(4));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json(), (QJsonObject{{"lead_ids", QJsonArray{1, 2, 6}}}));
        QVERIFY(!s.controller->selectionMode());
        // The busy state ends after the message appears, so the test waits for it instead of
        // checking once.
        QTRY_VERIFY(!s.actions->isBusy());
    }

    // The two failures come at different moments: one before a picker can open, the other after a
    // campaign was chosen. Each has its own text, and neither may cost the user the selection.
    void campaignFailuresKeepTheSelection_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("campaigns not loaded")
            << "list"
            << "Failed to load campaigns: Exception: Failed to load campaigns";
        QTest::newRow("add refused")
            << "add"
            << "Failed to add to campaign: Exception: Failed to add leads to campaign";
    }
    void campaignFailuresKeepTheSelection()
    {
        QFETCH(QString, failing);
        QFETCH(QString, expected);
        // Replaces just one of the answers set in init(), so the other step still works and the
        // failure is known to come from this one.
        if (failing == u"list")
            m_backend->on("GET", kCampaignsApi, FakeBackend::json(500, QJsonObject{}));
        else
            m_backend->on("POST", addLeadsPath(4), FakeBackend::json(403, QJsonObject{}));
        BulkScreen s;
        s.select({1, 2});
        detach(s.actions->bulkAddToCampaign());
        if (failing == u"add")
            clickCampaignRow(s.waitFor<CampaignPickerSheet>(), 0);
        QTRY_COMPARE(s.snackText(), expected);
        // If the campaigns could not be loaded, no picker may appear. In the "add" row a sheet was
        // opened and may still be closing, so nothing is asked of it there.
        QVERIFY(!s.widget->findChild<CampaignPickerSheet *>() || failing == u"add");
        QVERIFY(s.controller->selectionMode());
        QCOMPARE(s.controller->selectedIds().size(), 2);
    }

    void dismissedSheetsSendNothing()
    {
        BulkScreen s;
        s.select({1});
        detach(s.actions->bulkAddToCampaign());
        SheetHost::of(s.waitFor<CampaignPickerSheet>())->dismiss();
        // The first action has to be over before the next one starts, because an action called
        // while another runs does nothing and its sheet would never open.
        QTRY_VERIFY(!s.actions->isBusy());
        detach(s.actions->bulkSetLabel());
        SheetHost::of(s.waitFor<LabelSwatchPicker>())->dismiss();
        QTRY_VERIFY(!s.actions->isBusy());
        QCOMPARE(m_backend->requests("POST", addLeadsPath(4)).size(), 0);
        QCOMPARE(m_backend->requests("POST", kBulkLabelApi).size(), 0);
        QVERIFY(s.controller->selectionMode());
        QCOMPARE(s.controller->selectedIds().size(), 1);
    }

    void nothingSelectedDoesNothing()
    {
        BulkScreen s;
        // Selection mode is on with no lead chosen, which is a state the user can reach. The
        // buttons are off, and the direct calls below show that the actions check for themselves.
        s.controller->toggleSelectionMode();
        QVERIFY(!s.button("setLabel")->isEnabled());
        QVERIFY(!s.button("addToCampaign")->isEnabled());
        await(s.actions->bulkSetLabel());
        await(s.actions->bulkAddToCampaign());
        QVERIFY(!s.widget->findChild<LabelSwatchPicker *>());
        // The check comes before any request: the campaigns are not even fetched when there is
        // nothing to add.
        QCOMPARE(m_backend->requests("GET", kCampaignsApi).size(), 0);
    }

    void filteredAddSendsOnlyThePanelPicks()
    {
        BulkScreen s;
        // Sets picks of both kinds: client type, stars, label and team lead belong in the request,
        // while search, source and start date must be left out of it.
        LeadFilter f = s.state->filter();
        f.search = QStringLiteral("ravi");
        f.sources = {QStringLiteral("WEBSITE")};
        f.from = QDate(2025, 1, 1);
        f.clientTypes = {QStringLiteral("INDIVIDUAL")};
        f.stars = {QStringLiteral("4")};
        f.labels = {QStringLiteral("BLUE")};
        f.tl = QStringLiteral("meena");
        s.state->setFilter(f);
        // No lead is selected here, as this action works from the filter and not from the
        // selection.
        detach(s.actions->addFilteredLeadsToCampaign());
        clickCampaignRow(s.waitFor<CampaignPickerSheet>(), 0);
        // The server's count, here absent and so 0.
        QTRY_COMPARE(s.snackText(), QStringLiteral("Added 0 lead(s) to \"Spring\""));
        const QList<RecordedRequest> posts = m_backend->requests("POST", addByFilterPath(4));
        QCOMPARE(posts.size(), 1);
        // The whole body is compared, so a search, source or date slipping in would fail. Lists
        // without a pick are sent as empty arrays and the missing user as null, which means each
        // key is present.
        QCOMPARE(posts.first().json(), (QJsonObject{{"client_types", QJsonArray{"INDIVIDUAL"}},
                                                    {"categories", QJsonArray{}},
                                                    {"stars", QJsonArray{"4"}},
                                                    {"products", QJsonArray{}},
                                                    {"labels", QJsonArray{"BLUE"}},
                                                    {"assigned_tl", "meena"},
                                                    {"assigned_user", QJsonValue::Null}}));
    }

    void refusedFilteredAddIsShown()
    {
        // The refusal comes after the campaign was picked, so the sheet has done its part and the
        // snack bar is where the user learns of the failure.
        m_backend->on("POST", addByFilterPath(4), FakeBackend::json(400, QJsonObject{}));
        BulkScreen s;
        detach(s.actions->addFilteredLeadsToCampaign());
        clickCampaignRow(s.waitFor<CampaignPickerSheet>(), 0);
        QTRY_COMPARE(s.snackText(), QStringLiteral("Failed to add filtered leads: Exception: "
                                                   "Failed to add filtered leads to campaign"));
    }
};
NORVANE_TEST(TstLeadBulkActions)
#include "tst_lead_bulk_actions.moc"
