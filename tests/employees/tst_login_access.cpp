/*
 * Drives the login access desk and its edit dialog against a fake backend, from reading the JSON
 * records to loading, searching, saving, viewing read-only and showing review flags. The widget
 * tests register their answers first and push the screen second, because the screen starts its
 * first load by itself. Later answers are swapped on the same backend before the next load or
 * click. Backend and window are shared members, rebuilt by the tests that need them and dropped
 * after each one. Screen and dialog work asynchronously, so most checks on them wait for a text, a
 * signal or a state rather than reading at once.
 */
#include "employees/employees_test_support.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/employees/models/login_access.h"
#include "features/employees/screens/login_access_screen.h"
#include "features/employees/widgets/login_access_dialog.h"

#include <QDialog>
#include <QGraphicsEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>

using namespace norvane::test;

namespace {

// Also the stem of the save paths, which add the account id, as in /api/auth/login-access/1/.
// Loads use GET here and saves use POST there, so each gets its own answer.
const QString kList = QStringLiteral("/api/auth/login-access/");
const QString kInsights = QStringLiteral("/api/auth/login-access/insights/");

// Builds one account as the server sends it. The note is filled in for every account, so a test
// that types a note starts from existing text and not from an empty field.
QJsonObject account(int id, const QString &name, const QString &login, const QJsonObject &access,
                    const QJsonArray &rules = {}, bool editable = true)
{
    return QJsonObject{{"id", id},         {"username", login}, {"display_name", name},
                       {"is_active", true}, {"editable", editable}, {"access", access},
                       {"mac_rules", rules}, {"note", "Office only"}};
}

// Wraps the devices granted in one portal. An empty array is a portal entry without any device,
// which the records must not count as a grant.
QJsonObject devicesOf(const QJsonArray &devices)
{
    return QJsonObject{{"devices", devices}};
}

// Two accounts chosen for their edges. Account 1 holds LMS, which is missing from the portals
// list, and a MAC rule with no portals, which means every portal. Account 2 has an empty device
// list for CRM and null for HRMS, so it has entries but no grant at all.
QJsonObject list(bool canEdit)
{
    return QJsonObject{
        {"portals", QJsonArray{"CRM", "HRMS"}},
        {"devices", QJsonArray{QJsonObject{{"value", "DESKTOP"}, {"label", "Desktop"}},
                               QJsonObject{{"value", "MOBILE"}, {"label", "Mobile"}}}},
        {"can_edit", canEdit},
        {"users", QJsonArray{account(1, "Asha Rao", "asha@x.in",
                                     QJsonObject{{"CRM", devicesOf({"DESKTOP"})}, {"LMS", devicesOf({"MOBILE"})}},
                                     QJsonArray{QJsonObject{{"mac", "AA:BB:CC:DD:EE:01"}, {"label", "Desk 1"}, {"portals", QJsonArray{}}}}),
                             account(2, "Ravi Menon", "ravi@x.in",
                                     QJsonObject{{"CRM", devicesOf({})}, {"HRMS", QJsonValue::Null}})}}};
}

} // namespace

// Qt Test runs the private slots as tests, so a helper such as openDesk() has to stay outside that
// section.
class TstLoginAccess : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test, also after a failed one. The window goes first, so that
    // no screen is left running against a backend that has already been destroyed.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    // Needs no window or backend: it checks only how JSON becomes records and what the records
    // then answer.
    void recordsReadTheGrants()
    {
        const LoginAccessData data = LoginAccessData::fromJson(list(true));
        const LoginAccessUser ravi = data.users.at(1);
        QVERIFY(!ravi.hasPortal("CRM"));
        QVERIFY(!ravi.hasPortal("HRMS"));
        QVERIFY(ravi.grantedPortals(data.portals).isEmpty());
        const LoginAccessUser asha = data.users.at(0);
        // HRMS drops out because this account has no entry for it. LMS counts here because the
        // caller asks about it, although the organisation's own list leaves it out.
        QCOMPARE(asha.grantedPortals({"HRMS", "CRM", "LMS"}), (QStringList{"CRM", "LMS"}));
        // The account's one rule names no portal, so it locks every portal, even a name found
        // nowhere in the data.
        QVERIFY(asha.machineLocked("ANYTHING"));
        // The JSON rule has no kind, so reading fills in a default. Writing leaves it out again,
        // which keeps the default from being sent to the server as if it were stored data.
        QCOMPARE(asha.macRules.first().kind, QStringLiteral("MAC address"));
        QVERIFY(!asha.macRules.first().toJson().contains("kind"));
        QVERIFY(login_access_screen::isRestricted(asha, data));
        // Without a display name the username stands in for it, and loginUnder() then returns an
        // empty string, so the same text is not given twice.
        const LoginAccessUser bare = LoginAccessUser::fromJson(QJsonObject{{"username", "x@y"}});
        QCOMPARE(bare.displayName, QStringLiteral("x@y"));
        QCOMPARE(login_access_screen::loginUnder(bare), QString());
        const AccessInsights ins = AccessInsights::fromJson(QJsonObject{
            {"counts", QJsonObject{{"high", 2.7}, {"low", QJsonValue::Null}}},
            {"findings", QJsonArray{QJsonObject{{"action", QJsonObject{{"label", "Lock"}}}}, QJsonObject{}}}});
        // Counts are cut to whole numbers, not rounded: 2.7 reads as 2. A null count reads as 0.
        QCOMPARE(ins.count("high"), 2);
        QCOMPARE(ins.count("low"), 0);
        // Two cases are kept apart: an action that lists no rules holds an empty list, while a
        // finding without any action holds no value.
        QVERIFY(ins.findings.at(0).actionRules && ins.findings.at(0).actionRules->isEmpty());
        QVERIFY(!ins.findings.at(1).actionRules);
        // A user entry that is not an object fails the whole read with an AppError. It is not
        // skipped, which would quietly shorten the roster.
        QVERIFY_THROWS_EXCEPTION(AppError, LoginAccessData::fromJson(QJsonObject{{"users", QJsonArray{1}}}));
    }

    // The 403 detail must reach the user word for word. No answer has granted editing at this
    // point, so the view-only mark has to show as well.
    void deskShowsTheServersRefusal()
    {
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", kList, FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission to view login access."}}));
        m_fx = employees_test::window();
        auto *screen = m_fx->push<LoginAccessScreen>(employees_routes::loginAccess());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "You do not have permission to view login access."));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(child<QWidget>(screen, "accessViewOnly")->isVisible());
    }

    // A failed first load shows the failure with Retry, no accounts; a failed reload keeps the
    // accounts under the not-current notice; of two overlapping loads the newer answer wins.
    void failedLoadsAndNewestAnswer()
    {
        // Answers with a single account whose name is the parameter, so the name on screen tells
        // which answer is being shown.
        const auto named = [](const QString &name) {
            QJsonObject answer = list(true);
            answer.insert("users", QJsonArray{account(1, name, "one@x.in", QJsonObject{{"CRM", devicesOf({"DESKTOP"})}})});
            return FakeBackend::json(200, answer);
        };
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Access is offline"}});
        m_backend = employees_test::backendWith({});
        // Set before the window exists, so that the very first load is the one that fails.
        m_backend->on("GET", kList, down);
        m_fx = employees_test::window();
        auto *screen = m_fx->push<LoginAccessScreen>(employees_routes::loginAccess());
        QVERIFY(screen);
        QVERIFY(
            waitUntil([&] { return screen->state()->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(waitForText(screen, "Access is offline"));

        // The good answer has to be in place before the click, since Retry sends its request
        // straight from there.
        m_backend->on("GET", kList, named("Retried Person"));
        click(screen, "errorRetryButton");
        QVERIFY(waitForText(screen, "Retried Person"));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        // Looks the label up on each call and keeps no pointer, so it stays usable when a reload
        // replaces the cards.
        const auto card = [screen]() -> QWidget * {
            for (QLabel *label : screen->findChildren<QLabel *>())
                if (label->text() == QLatin1String("Retried Person") && label->isVisible())
                    return label;
            return nullptr;
        };
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", kList, screen->state(), card, down, named("Retried Person"),
            [&] { detach(screen->load()); }, [&] { QVERIFY(!screen->isLoading()); });
        // A failed QVERIFY inside a helper or lambda returns only from that function. Without this
        // check the test would carry on from a broken state.
        if (QTest::currentTestFailed())
            return;

        // Starts overlapping loads that get different names. The helper returns an empty string on
        // success and otherwise the text of what went wrong.
        const QString failure = olderAnswerLoses(
            *m_backend, {"GET", kList, named("Older Person"), named("Newer Person"),
                         [&] { detach(screen->load()); },
                         [&] {
                             // All three parts are needed: the newer name could appear while a
                             // load is still running, or beside the older one.
                             return !screen->isLoading() && showsText(screen, "Newer Person") &&
                                    !showsText(screen, "Older Person");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void partOfAMacFindsItsAccount()
    {
        auto *screen = openDesk(true);
        // Lower case and only a middle piece of AA:BB:CC:DD:EE:01, so the search must ignore case
        // and match inside the address.
        screen->setQuery("dd:ee");
        const QList<LoginAccessUser> shown = screen->visible();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().id, 1);
        QVERIFY(waitForText(screen, "Showing 1 of 2"));
        // The query is cleared so that the slice alone has to narrow two accounts to one.
        screen->setQuery("");
        screen->setSlice(LoginAccessScreen::Slice::Pinned);
        QCOMPARE(screen->visible().size(), 1);
        QVERIFY(waitForText(screen, "Locked to AA:BB:CC:DD:EE:01"));
    }

    // Follows one save all the way: edits in the dialog, the body that is sent, the messages shown
    // and the roster afterwards.
    void saveSendsThePolicyInOrder()
    {
        auto *screen = openDesk(true);
        const QString save = QStringLiteral("/api/auth/login-access/1/");
        // The answer is the account itself with warnings added. Its name differs from the one in
        // the list, so the roster can show whether the answer was taken over.
        QJsonObject saved = list(true)["users"].toArray().at(0).toObject();
        saved.insert("display_name", "Asha R");
        saved.insert("warnings", QJsonArray{"Asha has no portal on mobile."});
        m_backend->on("POST", save, FakeBackend::json(200, saved));
        // edit() opens the dialog and runs on beside the test, which has to work that dialog
        // itself. Waiting for edit() here would leave nobody to press Save.
        detach(screen->edit(screen->data().users.at(0)));
        auto *dialog = qobject_cast<LoginAccessDialog *>(waitForDialog("loginAccessDialog"));
        QVERIFY(dialog);
        // Granted before the login is blocked, so the body below also proves that blocking an
        // account does not wipe its grants.
        dialog->toggle("HRMS", "MOBILE", true);
        dialog->setCanLogin(false);
        QVERIFY(waitForText(dialog, "BLOCKED"));
        // The field is not relied on to be visible as soon as the dialog is found, and typing has
        // to wait for it.
        QVERIFY(waitUntil([&] { return child<QLineEdit>(dialog, "accessNote")->isVisible(); }));
        // Two spaces and 250 letters make 252 characters. The field keeps the first 200, which are
        // two spaces and 198 letters, and trimming before the save leaves the 198 checked below.
        typeText(dialog, "accessNote", "  " + QString(250, 'n'));
        QSignalSpy done(dialog, &LoginAccessDialog::saveFinished);
        click(dialog, "accessSave");
        QVERIFY(m_backend->waitForRequests("POST", save, 1));
        const QByteArray body = m_backend->requests("POST", save).first().body;
        // The order is read from the raw bytes, because QJsonObject sorts its keys and would hide
        // the order in which they were sent.
        QCOMPARE(employees_test::keyOrder(body, {"can_login", "access", "mac_rules", "note"}),
                 (QStringList{"can_login", "access", "mac_rules", "note"}));
        const QJsonObject sent = QJsonDocument::fromJson(body).object();
        QCOMPARE(sent["can_login"].toBool(), false);
        QCOMPARE(sent["access"].toObject()["CRM"].toArray(), QJsonArray{"DESKTOP"});
        QCOMPARE(sent["access"].toObject()["HRMS"].toArray(), QJsonArray{"MOBILE"});
        // A grant for a portal outside the organisation's list goes back unchanged.
        QCOMPARE(sent["access"].toObject()["LMS"].toArray(), QJsonArray{"MOBILE"});
        QCOMPARE(sent["mac_rules"].toArray().size(), 1);
        // keys() comes back sorted, so this checks which fields are sent and not their order. The
        // kind shown in the app must not be among them.
        QCOMPARE(sent["mac_rules"].toArray().at(0).toObject().keys(), (QStringList{"label", "mac", "portals"}));
        QCOMPARE(sent["note"].toString(), QString(198, 'n'));
        // Warnings first, for 8 s, then the confirmation.
        QVERIFY(m_fx->waitForSnack("Asha has no portal on mobile."));
        // After 6 s the warning must still be up, as it lasts 8 s. The 4 s allowed for the
        // confirmation then covers the remaining 2 s with some room.
        QTest::qWait(6000);
        QVERIFY(m_fx->snackText().contains("Asha has no portal on mobile."));
        QVERIFY(m_fx->waitForSnack("Login access updated for Asha R", 4000));
        // The list answer still says "Asha Rao", so this name can only have come from the save
        // answer.
        QCOMPARE(screen->data().users.at(0).displayName, QStringLiteral("Asha R"));
    }

    // The refusal arrives under "error", where the failed loads use "detail". The dialog has to
    // show it and stay open with the grant and the note as entered.
    void refusedSaveKeepsEveryEdit()
    {
        auto *screen = openDesk(true);
        const QString save = QStringLiteral("/api/auth/login-access/2/");
        m_backend->on("POST", save, FakeBackend::json(400, QJsonObject{{"error", "Ravi must keep one portal."}}));
        detach(screen->edit(screen->data().users.at(1)));
        auto *dialog = qobject_cast<LoginAccessDialog *>(waitForDialog("loginAccessDialog"));
        QVERIFY(dialog);
        dialog->toggle("CRM", "DESKTOP", true);
        QVERIFY(waitUntil([&] { return child<QLineEdit>(dialog, "accessNote")->isVisible(); }));
        typeText(dialog, "accessNote", "Kept note");
        // The spy exists before the click, so the end of the save cannot slip past it.
        QSignalSpy done(dialog, &LoginAccessDialog::saveFinished);
        click(dialog, "accessSave");
        QVERIFY(done.wait(10000));
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->error(), std::optional<QString>("Ravi must keep one portal."));
        QVERIFY(waitForText(dialog, "Ravi must keep one portal."));
        // Entry 0 is CRM, which had no device when the dialog opened, so DESKTOP here is the edit
        // that must survive.
        QCOMPARE(dialog->access().at(0).second, QStringList{"DESKTOP"});
        QCOMPARE(child<QLineEdit>(dialog, "accessNote")->text(), QStringLiteral("Kept note"));
        dialog->reject();
    }

    // can_edit is false for the whole desk, although the account itself is marked editable, so the
    // desk's setting has to win.
    void readOnlyViewerGetsOnlyClose()
    {
        auto *screen = openDesk(false);
        QVERIFY(child<QWidget>(screen, "accessViewOnly")->isVisible());
        detach(screen->edit(screen->data().users.at(0)));
        auto *dialog = qobject_cast<LoginAccessDialog *>(waitForDialog("loginAccessDialog"));
        QVERIFY(dialog);
        QVERIFY(!dialog->isEditable());
        QVERIFY(!findChildWidget<QPushButton>(dialog, "accessSave"));
        QCOMPARE(child<QPushButton>(dialog, "accessClose")->text(), QStringLiteral("Close"));
        QVERIFY(!child<QWidget>(dialog, "accessCanLogin")->isEnabled());
        QVERIFY(showsText(dialog, "You can view login policy but not change it."));
        // Calls the dialog directly, past its disabled controls, to show that toggle() itself
        // refuses. Entry 1 is HRMS, which must stay without devices.
        dialog->toggle("HRMS", "DESKTOP", true);
        QVERIFY(dialog->access().at(1).second.isEmpty());
        click(dialog, "accessClose");
        QVERIFY(waitUntil([] { return !openDialog("loginAccessDialog"); }));
    }

    // After a load the cards enter row by row: each fades in and rises within the 900 ms run,
    // and a load again plays it again.
    void cardsEnterAfterEachLoad()
    {
        auto *screen = openDesk(true);
        // Counts visible cards whose graphics effect still owns an animation of at most 450 ms.
        // The limit is half the 900 ms run, which leaves time for later rows to start after the
        // first.
        const auto entering = [&] {
            int n = 0;
            for (QWidget *c : screen->findChildren<QWidget *>("accessCard"))
                if (c->isVisible() && c->graphicsEffect())
                    if (auto *a = c->graphicsEffect()->findChild<QVariantAnimation *>(); a && a->duration() <= 450)
                        ++n;
            return n;
        };
        QVERIFY(waitUntil([&] { return entering() > 0; }));
        // Zero means no visible card keeps its entrance effect. It also gives the second load a
        // clean start, so a count above zero afterwards must come from a new run.
        QVERIFY(waitUntil([&] { return entering() == 0; }, 3000));
        QSignalSpy loaded(screen, &LoginAccessScreen::loadFinished);
        detach(screen->load());
        QVERIFY(loaded.wait());
        QVERIFY(waitUntil([&] { return entering() > 0; }));
    }

    // A failed check of the flags: the last Review flags stay, told as not current over the
    // roster with Try again; with none loaded yet it says they could not be loaded.
    void failedInsightsAreToldOverTheRoster()
    {
        const auto flagged = FakeBackend::json(
            200, QJsonObject{{"findings", QJsonArray{QJsonObject{{"severity", "high"},
                                                                 {"user_id", 1},
                                                                 {"title", "Shared machine"}}}}});
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Checks are down"}});
        LoginAccessScreen *screen = openDesk(true);
        QVERIFY(screen);
        // Replaces the empty findings set by openDesk(), so the next load brings the first flag.
        m_backend->on("GET", kInsights, flagged);
        QSignalSpy insights(screen, &LoginAccessScreen::insightsLoaded);
        detach(screen->load());
        QVERIFY(waitUntil(
            [&] { return screen->insights() && !screen->insights()->findings.isEmpty(); }));
        // Takes screen by reference because the variable is pointed at a second screen further
        // down. A copy would go on searching the destroyed one.
        const auto shown = [&screen](const QString &name) {
            for (QWidget *w : screen->findChildren<QWidget *>(name))
                if (w->isVisible())
                    return w;
            return static_cast<QWidget *>(nullptr);
        };
        QVERIFY(waitUntil([&] { return shown("accessReview") != nullptr; }));
        QVERIFY(!shown("accessFlagsNotCurrent"));

        m_backend->on("GET", kInsights, down);
        insights.clear();
        detach(screen->load());
        // insightsLoaded is also sent when the check fails, so it marks the end of the attempt and
        // not its success.
        QVERIFY(insights.wait());
        QVERIFY(waitUntil([&] { return shown("accessFlagsNotCurrent") != nullptr; }));
        QWidget *notice = shown("accessFlagsNotCurrent");
        QVERIFY(showsText(notice, LoadedStateView::staleText()));
        QVERIFY(showsText(notice, "Checks are down"));
        QVERIFY(waitUntil([&] { return shown("accessReview") != nullptr; })); // the last flags

        // An empty but successful answer must clear both the notice and the old flags, unlike the
        // failure above, which keeps the flags.
        m_backend->on("GET", kInsights,
                      FakeBackend::json(200, QJsonObject{{"findings", QJsonArray{}}}));
        insights.clear();
        click(notice, "loadedStateStaleRetry");
        QVERIFY(insights.wait());
        QVERIFY(
            waitUntil([&] { return !shown("accessFlagsNotCurrent") && !shown("accessReview"); }));

        // None loaded yet: nothing on show reads as "nothing to review".
        m_backend->on("GET", kInsights, down);
        // The first window and its screen are destroyed here, so screen must not be used until it
        // is assigned again. The backend stays, with the list still answering and the flags
        // failing.
        m_fx.reset();
        m_fx = employees_test::window(QSize(1300, 900));
        screen = m_fx->push<LoginAccessScreen>(employees_routes::loginAccess());
        QVERIFY(screen);
        QVERIFY(waitUntil([&] { return shown("accessFlagsNotCurrent") != nullptr; }));
        QVERIFY(showsText(shown("accessFlagsNotCurrent"), "The Review flags could not be loaded"));
        // A failed first check leaves no value at all. An empty result would mean that the check
        // ran and found nothing.
        QVERIFY(!screen->insights());
    }

private:
    // Opens the desk with working answers for both the list and the flags. Callers read data() and
    // visible() right after it returns, so the roster has to be there by then.
    LoginAccessScreen *openDesk(bool canEdit)
    {
        m_backend = employees_test::backendWith({});
        m_backend->on("GET", kList, FakeBackend::json(200, list(canEdit)));
        m_backend->on("GET", kInsights, FakeBackend::json(200, QJsonObject{{"findings", QJsonArray{}}}));
        m_fx = employees_test::window(QSize(1300, 900));
        auto *screen = m_fx->push<LoginAccessScreen>(employees_routes::loginAccess());
        // QFAIL contains a plain return, which does not compile in a function that returns a
        // pointer, so qFail is called directly. It records the failure without leaving, and the
        // caller receives null.
        if (!screen)
            QTest::qFail("the desk did not open", __FILE__, __LINE__);
        return screen;
    }

    // Declared before the window because members are destroyed in reverse order, so the backend
    // outlives the window here too.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

NORVANE_TEST(TstLoginAccess)
#include "tst_login_access.moc"
