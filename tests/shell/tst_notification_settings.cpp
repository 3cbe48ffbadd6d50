/*
 * Checks the settings screen that decides who is told of each notification event, along with the
 * event table and status texts it is built on. The screen loads roles, users and saved settings,
 * shows one card per event, and on saving posts every event of the table, changed or not. Because
 * a save covers everything, much of the testing is about never saving from a load that failed.
 * Each test runs signed in as a CRM administrator in a new window with a fake backend; the stored
 * role, the shell flag and NotificationStore outlive a window and are reset around each test.
 */
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_notification_ui_support.h"

#include "core/async.h"
#include "core/session/api_client.h"
#include "core/session/token_storage.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/shell/notification_ui_routes.h"
#include "features/shell/screens/notification_screen_routes.h"
#include "features/shell/screens/notification_settings_screen.h"
#include "features/shell/services/notification_store.h"
#include "features/shell/widgets/chip_group_view.h"
#include "features/shell/widgets/common_app_bar.h"
#include "features/shell/widgets/notification_bell.h"
#include "features/shell/widgets/notification_category_bar.h"
#include "features/shell/widgets/notification_settings_events.h"
#include "features/shell/widgets/settings_event_card.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

using namespace norvane::test;
using namespace notif_test;

namespace {

// Builds count entries with ids from 1 upward, so the chip at index i has id i + 1. named(3, "Role
// ") gives "Role 1" to "Role 3".
QJsonArray named(int count, const QString &prefix)
{
    QJsonArray out;
    for (int i = 1; i <= count; ++i)
        out.append(QJsonObject{{"id", i}, {"name", prefix + QString::number(i)}});
    return out;
}

// One event with users only, one with a role and users, and one whose type is not in the event
// table. The last must be ignored: the summary reads 2 configured and not 3, and a save does not
// send it.
QJsonArray savedSettings()
{
    return QJsonArray{
        QJsonObject{{"notification_type", "LEAD_REASSIGNED"}, {"user_ids", QJsonArray{1, 2}}},
        QJsonObject{{"notification_type", "PAYMENT_APPROVAL"},
                    {"role_ids", QJsonArray{2}},
                    {"user_ids", QJsonArray{1, 2, 3}}},
        QJsonObject{{"notification_type", "RETIRED_EVENT"}, {"role_ids", QJsonArray{1}}},
    };
}

} // namespace

// Who is told of each notification event: load, edit, save.
class TstNotificationSettings : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Members are destroyed in reverse order of declaration, so the window and its screens go
    // before the backend they talk to. Keep it below m_backend.
    std::unique_ptr<Window> m_w;

    // Opens the screen and waits until loading has ended, whether it succeeded or not. It gives
    // null when the route did not open or the load never finished, so a caller checks the pointer
    // first.
    NotificationSettingsScreen *openScreen()
    {
        auto *screen =
            qobject_cast<NotificationSettingsScreen *>(m_w->open(notification_ui_routes::settings));
        if (!screen || !waitUntil([&] { return !screen->isLoading(); }))
            return nullptr;
        return screen;
    }

    // The event types of the save requests, in the order they were sent.
    QStringList savedTypes() const
    {
        QStringList types;
        for (const auto &r : m_backend->requests("POST", kSettings))
            types << r.json().toObject().value("notification_type").toString();
        return types;
    }

    // The types in table order, against which the order of the save requests is compared.
    static QStringList tableTypes()
    {
        QStringList types;
        for (const auto &e : notification_settings::events())
            types << e.type;
        return types;
    }

private slots:
    // Sets up good answers for everything the screen loads and saves. A test replaces only the
    // answer it is about and must do so before openScreen().
    void init()
    {
        m_backend = signedInBackend();
        NotificationStore::instance()->clear();
        // A failed check in appBar() returns before that test clears the flag, so it is cleared
        // here as well.
        crmShellActive = false;
        m_backend->on("GET", kRoles, FakeBackend::json(200, named(3, "Role ")));
        m_backend->on("GET", kUsers, FakeBackend::json(200, named(5, "User ")));
        m_backend->on("GET", kSettings, FakeBackend::json(200, savedSettings()));
        m_backend->on("POST", kSettings, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        m_backend->on("GET", kList, FakeBackend::json(200, QJsonArray()));
        // The settings route admits administrators only, so without this role openScreen() would
        // be refused and return null.
        await(TokenStorage::updateActiveCrmRole(QStringLiteral("ADMIN"), {}));
        m_w = std::make_unique<Window>();
        registerNotificationRoutes(*m_w->nav);
    }

    // The role and the super user flag live in the secure store and would otherwise carry over; a
    // leftover super user flag would admit roles that should be refused. The window is closed
    // before the backend is released.
    void cleanup()
    {
        fakeSecureStore().values.remove(TokenStorage::kCrmRole);
        fakeSecureStore().values.remove(TokenStorage::kIsSuperuser);
        m_w.reset();
        NotificationStore::instance()->clear();
        m_backend.reset();
    }

    // Pins the size, the order and the split of the table: 25 of 38 events go to the people
    // involved, which leaves 13 that are configured by role. Adding, removing or moving an event
    // means updating these figures and the "of 38" texts in this class.
    void eventTable()
    {
        const auto &events = notification_settings::events();
        QCOMPARE(events.size(), 38);
        const auto involved = std::count_if(events.begin(), events.end(),
                                            [](const auto &e) { return e.peopleInvolved; });
        QCOMPARE(int(involved), 25);
        QCOMPARE(events.first().type, QStringLiteral("LEAD_ASSIGNED"));
        QCOMPARE(events.at(11).type, QStringLiteral("LMS_ONBOARDING_READY"));
        QVERIFY(!events.at(11).peopleInvolved);
        QCOMPARE(events.last().label, QStringLiteral("Recovery Documents Rejected"));
    }

    // Only administrators open it, however it is opened: anyone else gets the refusal, and
    // nothing is loaded.
    void onlyAdministratorsOpenIt_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("opens");
        QTest::newRow("sales manager") << "SALES_MANAGER" << false << false;
        QTest::newRow("CRM admin") << "ADMIN" << false << true;
        // The role here is the one refused in the first row, so it is the flag alone that opens
        // the screen.
        QTest::newRow("super user") << "SALES_MANAGER" << true << true;
    }
    void onlyAdministratorsOpenIt()
    {
        QFETCH(QString, role);
        QFETCH(bool, superUser);
        QFETCH(bool, opens);
        // Replaces the administrator role stored by init(). This happens after the window was
        // built, so the check has to read the role when the route is pushed.
        await(TokenStorage::updateActiveCrmRole(role, {QStringLiteral("view_buy")}));
        fakeSecureStore().values[TokenStorage::kIsSuperuser] =
            superUser ? QStringLiteral("true") : QStringLiteral("false");
        QSignalSpy refused(m_w->nav, &Navigator::routeRefused);

        // The route is pushed directly, since openScreen() would hide the refusal behind a null.
        // The task ends when the page closes, so the admitted case checks the route and the first
        // request and does not wait for it.
        QCoro::Task<QVariant> pushed = m_w->nav->push(notification_ui_routes::settings);
        if (opens) {
            QTRY_COMPARE(m_w->nav->currentRoute(), notification_ui_routes::settings);
            QVERIFY(m_backend->waitForRequests("GET", kSettings, 1));
            return;
        }
        // A refused push ends at once with an empty value and leaves the navigator on its home
        // page.
        QCOMPARE(QCoro::waitFor(pushed), QVariant());
        QCOMPARE(m_w->nav->currentRoute(), QStringLiteral("/home"));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(m_w->snack(), QStringLiteral("You don't have permission to view this section."));
        // The refusal comes before the screen starts loading, so not even the roles are asked for.
        QVERIFY(m_backend->requests("GET", kRoles).isEmpty());
    }

    // An event for the people involved always names them and adds only a user count, so it never
    // reads as not configured. A role event lists the counts above zero and leaves out the others:
    // 0 roles and 4 users give "4 user(s)".
    void statusText_data()
    {
        QTest::addColumn<bool>("peopleInvolved");
        QTest::addColumn<int>("roles");
        QTest::addColumn<int>("users");
        QTest::addColumn<QString>("status");
        QTest::newRow("involved, nobody") << true << 0 << 0 << "Goes to the people involved";
        QTest::newRow("involved, two users")
            << true << 0 << 2 << "Goes to the people involved  ·  +2 user(s)";
        QTest::newRow("roles, nothing") << false << 0 << 0 << "Not configured";
        QTest::newRow("roles, both") << false << 1 << 3 << "1 role(s) · 3 user(s)";
        QTest::newRow("roles, users only") << false << 0 << 4 << "4 user(s)";
        QTest::newRow("roles, roles only") << false << 2 << 0 << "2 role(s)";
    }

    void statusText()
    {
        QFETCH(bool, peopleInvolved);
        QFETCH(int, roles);
        QFETCH(int, users);
        QFETCH(QString, status);
        // The three texts are the same in every row, as the status depends only on the flag and
        // the two counts.
        NotificationEvent event{"X", "X", "X", peopleInvolved};
        QCOMPARE(notification_settings::statusText(event, roles, users), status);
    }

    // Load, edit a card's chips, save: all 38 events are sent in table order with their sets.
    // An older load answering after a newer one leaves the newer settings.
    void newestLoadWins()
    {
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        // Reads the label afresh at each call, so the condition below sees the summary as it
        // stands at that moment.
        const auto summary = [screen] { return child<QLabel>(screen, "settingsSummary")->text(); };
        QCOMPARE(summary(), QStringLiteral("2 of 38 events configured"));
        // The older load answers with the saved settings, which would read 2 of 38, and the newer
        // with an empty list, which reads 0 of 38. If the late answer were taken, the summary
        // would go back to 2.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kSettings, FakeBackend::json(200, savedSettings()),
             FakeBackend::json(200, QJsonArray{}), [&] { detach(screen->loadData()); },
             [&] {
                 return !screen->isLoading() && summary() == QStringLiteral("0 of 38 events configured");
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Follows one edit from the chips to the request bodies: open a card, choose a role and a
    // user, clear another event's users, save, then compare what was sent.
    void loadEditSave()
    {
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(screen->canSave());
        QCOMPARE(child<QLabel>(screen, "settingsSummary")->text(),
                 QStringLiteral("2 of 38 events configured"));
        // The saved users 1 and 2 add to the people involved, who are told in any case. Such an
        // event counts as configured only through its saved choice.
        QCOMPARE(screen->card("LEAD_REASSIGNED")->statusText(),
                 QStringLiteral("Goes to the people involved  ·  +2 user(s)"));
        QVERIFY(screen->card("LEAD_REASSIGNED")->isConfigured());
        QCOMPARE(screen->card("PAYMENT_APPROVAL")->statusText(),
                 QStringLiteral("1 role(s) · 3 user(s)"));
        QCOMPARE(screen->card("CLIENT_DUE_ZERO")->statusText(), QStringLiteral("Not configured"));

        // Open a role event and choose a role and a user by clicking the chips.
        SettingsEventCard *card = screen->card("CLIENT_DUE_ZERO");
        click(card->headerButton());
        QVERIFY(card->isExpanded());
        QVERIFY(screen->isExpanded("CLIENT_DUE_ZERO"));
        // Opening the card may not show the chips at once. The null check comes first because
        // roleChips() can be null, and the chips must be laid out before a click position means
        // anything.
        QVERIFY(waitUntil([&] { return card->roleChips() && card->roleChips()->isVisible(); }));
        ChipGroupView *roles = card->roleChips();
        // Index 2 is the third role, id 3, and index 0 below is the first user, id 1. The click
        // goes to the viewport, whose coordinates chipRect uses.
        QTest::mouseClick(roles->viewport(), Qt::LeftButton, {}, roles->chipRect(2).center());
        ChipGroupView *users = card->userChips();
        QTest::mouseClick(users->viewport(), Qt::LeftButton, {}, users->chipRect(0).center());
        QCOMPARE(screen->selectedRoles("CLIENT_DUE_ZERO"), QList<qint64>{3});
        QCOMPARE(screen->selectedUsers("CLIENT_DUE_ZERO"), QList<qint64>{1});
        QCOMPARE(card->statusText(), QStringLiteral("1 role(s) · 1 user(s)"));
        // This event had no choice before, so the count goes from 2 to 3. The second chip adds
        // nothing more, since events are counted and not choices.
        QCOMPARE(child<QLabel>(screen, "settingsSummary")->text(),
                 QStringLiteral("3 of 38 events configured"));

        // A people-involved event offers users only.
        SettingsEventCard *involved = screen->card("LEAD_ASSIGNED");
        click(involved->headerButton());
        QVERIFY(!involved->roleChips());
        QVERIFY(involved->userChips());
        QVERIFY(child<QWidget>(involved, "peopleInvolvedNote"));

        // Clearing a saved choice sends the event with empty lists.
        screen->setUserSelected("LEAD_REASSIGNED", 1, false);
        screen->setUserSelected("LEAD_REASSIGNED", 2, false);

        m_backend->on("POST", kSettings, FakeBackend::json(200, QJsonObject{{"ok", true}}));
        auto *save = screen->saveButton();
        click(save);
        // The button must be off as soon as the click returns, so a second click cannot start
        // another run over the first.
        QVERIFY(!save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Saving..."));
        // Saving ends only after all 38 requests are done, so this wait is given its own limit.
        QVERIFY(waitUntil([&] { return !screen->isSaving(); }, 10000));
        // Compares count, order and types together. The saved type that is not in the table must
        // not appear among them.
        QCOMPARE(savedTypes(), tableTypes());
        const auto sent = m_backend->requests("POST", kSettings);
        // Finds the body sent for one type; an empty object means that the type was not sent.
        const auto bodyOf = [&](const QString &type) {
            for (const auto &r : sent) {
                const QJsonObject o = r.json().toObject();
                if (o.value("notification_type").toString() == type)
                    return o;
            }
            return QJsonObject();
        };
        QCOMPARE(bodyOf("CLIENT_DUE_ZERO"), (QJsonObject{{"notification_type", "CLIENT_DUE_ZERO"},
                                                         {"role_ids", QJsonArray{3}},
                                                         {"user_ids", QJsonArray{1}}}));
        // This event was not touched, and its loaded users go back unchanged. A save that sent
        // only the edits would fail here.
        QCOMPARE(bodyOf("PAYMENT_APPROVAL").value("user_ids").toArray(), (QJsonArray{1, 2, 3}));
        QCOMPARE(bodyOf("LEAD_REASSIGNED").value("user_ids").toArray(), QJsonArray());
        QCOMPARE(bodyOf("LEAD_ASSIGNED").value("role_ids").toArray(), QJsonArray());
        QVERIFY(save->isEnabled());
        QCOMPARE(save->text(), QStringLiteral("Save Settings"));
        QCOMPARE(m_w->snack(), QStringLiteral("Notification settings saved successfully."));
    }

    // When any load fails the failure is shown with a retry and nothing can be saved, so the
    // stored settings are never blanked.
    void failedLoadCannotSave_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        QTest::newRow("roles") << kRoles << "Roles unavailable";
        QTest::newRow("users") << kUsers << "Users unavailable";
        QTest::newRow("settings") << kSettings << "Settings unavailable";
    }

    // Fails one of the three loads while the other two still succeed, so a partial load must count
    // as a failed one.
    void failedLoadCannotSave()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", shown}}));
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(!screen->canSave());
        auto *error = child<ErrorRetryBlock>(screen, "settingsLoadError");
        QVERIFY(error->isVisible());
        QVERIFY(error->message().contains(shown));
        QVERIFY(!screen->saveButton()->isVisible());
        QVERIFY(!screen->expandButton()->isVisible());
        // The button is hidden, so the method is called directly: it has to refuse by itself and
        // send nothing.
        await(screen->saveSettings());
        QCOMPARE(m_backend->requests("POST", kSettings).size(), 0);

        // The retry loads again and saving becomes possible.
        m_backend->on("GET", path,
                      FakeBackend::json(200, path == kSettings ? savedSettings()
                                                               : named(2, QStringLiteral("X "))));
        // The replaced answer must have the shape its address expects: settings rows for the
        // settings, ids and names for roles and users.
        click(error, "errorRetryButton");
        QVERIFY(waitUntil([&] { return screen->canSave(); }));
        QVERIFY(screen->saveButton()->isVisible());
    }

    // Users the server sent unreadable are left out and counted aloud.
    void unreadableUsersAreCounted()
    {
        // Two good users and one plain string: the string is skipped and counted as 1. Unlike a
        // failed load, this leaves saving possible.
        QJsonArray users = named(2, QStringLiteral("User "));
        users.append(QStringLiteral("not a user"));
        m_backend->on("GET", kUsers, FakeBackend::json(200, users));
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return screen->canSave(); }));
        QVERIFY(waitForText(screen, LoadedStateView::skippedText(1)));
    }

    // A server error page never reaches the screen: the block tells the status.
    void errorPageIsNotShown()
    {
        // The body is HTML and has no "detail" to show, so the message has to be built from the
        // status code.
        m_backend->on("GET", kUsers,
                      FakeBackend::bytes(500,
                                         "<!DOCTYPE html><html><body><pre>Traceback (most recent "
                                         "call last):\n  File \"views.py\"</pre></body></html>",
                                         "text/html"));
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "settingsLoadError");
        QVERIFY(error->isVisible());
        QVERIFY2(error->message().contains(QStringLiteral("Request failed (500)")),
                 qPrintable(error->message()));
        QVERIFY(!error->message().contains(QLatin1Char('<')));
        QVERIFY(!error->message().contains(QStringLiteral("Traceback")));
    }

    // A refused event does not stop the run; the refusal is named and no success is claimed.
    void refusalIsNamed()
    {
        // The answer depends on the type in the body, so the one refusal falls in the middle of a
        // run whose other events succeed.
        m_backend->onHandler("POST", kSettings, [](const RecordedRequest &r) {
            if (r.json().toObject().value("notification_type").toString() == "SHARE_DELIVERED")
                return FakeBackend::json(400, QJsonObject{{"detail", "Unknown role 9"}});
            return FakeBackend::json(200, QJsonObject{{"ok", true}});
        });
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        await(screen->saveSettings());
        // All 38 are still sent, so the events after the refused one are saved too. The message
        // joins the event's label and the server's reason.
        QCOMPARE(m_backend->requests("POST", kSettings).size(), 38);
        QCOMPARE(m_w->snack(), QStringLiteral("Share Delivered: Unknown role 9"));
    }

    // The common app bar in blue: the title, the CRM bell with a blue badge ring, the
    // category strip under the title row (inside the CRM shell) and the Expand action after
    // the bell once loaded.
    void appBar_data()
    {
        QTest::addColumn<bool>("shell");
        QTest::addColumn<int>("height");
        // The category strip adds 44 to the bar: 48 for the title row alone, 92 with the strip
        // below it.
        QTest::newRow("outside the CRM shell") << false << 48;
        QTest::newRow("inside the CRM shell") << true << 92;
    }

    void appBar()
    {
        QFETCH(bool, shell);
        QFETCH(int, height);
        // The flag is set before the screen opens, because the bar's height and strip are read
        // straight after opening.
        crmShellActive = shell;
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        CommonAppBar *bar = screen->appBar();
        QVERIFY(bar);
        QCOMPARE(bar->title(), QStringLiteral("Notification Settings"));
        QCOMPARE(bar->barColor(), QColor::fromRgba(0xFF004B93));
        QCOMPARE(bar->height(), height);
        QVERIFY(screen->bell());
        QCOMPARE(screen->bell(), bar->notificationBell());
        QCOMPARE(bar->badgeRingColor(), QColor::fromRgba(0xFF004B93));
        QCOMPARE(screen->bell()->color(), QColor(Qt::white));
        QVERIFY(screen->categoryBar());
        QCOMPARE(screen->categoryBar(), bar->categoryBar());
        // The strip exists in both cases, and only its active state follows the shell.
        QCOMPARE(screen->categoryBar()->isActive(), shell);
        QPushButton *expand = screen->expandButton();
        QVERIFY(bar->isAncestorOf(expand));
        QVERIFY(expand->isVisible());
        // The two widgets may have different parents, so both positions are mapped to the bar
        // before they are compared.
        QVERIFY(expand->mapTo(bar, QPoint()).x() > screen->bell()->mapTo(bar, QPoint()).x());
        QCOMPARE(bar->accountArea(), CommonAppBar::AccountArea::None);
        crmShellActive = false;
    }

    // "Expand" opens every card; with all open the action reads "Collapse" and closes them.
    void expandCollapse()
    {
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        QPushButton *action = screen->expandButton();
        QCOMPARE(action->text(), QStringLiteral("Expand"));
        click(action);
        for (const auto &e : notification_settings::events())
            QVERIFY(screen->isExpanded(e.type));
        QCOMPARE(action->text(), QStringLiteral("Collapse"));
        // Closing a single card is enough to turn the action back to "Expand", and the next click
        // then opens all cards again instead of closing them. It reads "Collapse" only while every
        // card is open.
        click(screen->card("DAILY_DIGEST")->headerButton());
        QCOMPARE(action->text(), QStringLiteral("Expand"));
        click(action);
        QCOMPARE(action->text(), QStringLiteral("Collapse"));
        click(action);
        for (const auto &e : notification_settings::events())
            QVERIFY(!screen->isExpanded(e.type));
    }

    // Up to 8 users take their full height; from 9 on the user group scrolls within 150.
    void userGroupHeightLimit_data()
    {
        QTest::addColumn<int>("users");
        QTest::addColumn<bool>("limited");
        QTest::newRow("8") << 8 << false;
        QTest::newRow("9") << 9 << true;
        QTest::newRow("60") << 60 << true;
    }

    void userGroupHeightLimit()
    {
        QFETCH(int, users);
        QFETCH(bool, limited);
        // Long names make the chips wrap over several rows, so the height depends on the number of
        // users.
        m_backend->on("GET", kUsers, FakeBackend::json(200, named(users, "Somebody Longname ")));
        NotificationSettingsScreen *screen = openScreen();
        QVERIFY(screen);
        SettingsEventCard *card = screen->card("SHARE_DELIVERED");
        click(card->headerButton());
        ChipGroupView *group = card->userChips();
        QVERIFY(group);
        QCOMPARE(group->isLimited(), limited);
        QCOMPARE(group->chipModel()->rowCount(), users);
        // The bound of 150 applies to a limited group only. An unlimited one must be exactly as
        // tall as its chips need at the viewport's width, so nothing is cut off.
        QVERIFY(group->height() <= 150 || !limited);
        if (!limited)
            QCOMPARE(group->height(), group->flowHeight(group->viewport()->width()));
        // There are three roles here, and a long user list must not put a limit on the role group
        // beside it.
        QVERIFY(!card->roleChips()->isLimited());
    }
};

// The class declares Q_OBJECT in this .cpp, so the .moc include below is needed for its slots to
// be found and run.
NORVANE_TEST(TstNotificationSettings)
#include "tst_notification_settings.moc"
