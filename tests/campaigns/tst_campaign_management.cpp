/*
 * Drives the campaign management page against a fake backend and checks the cards, buttons and
 * dialogs it shows and the requests it sends. The tests share one path: the backend gets its
 * answers, open() stores a role, builds the screen and waits for its first load, and then the test
 * clicks or types and reads the recorded requests. Answers and holds must be registered before the
 * action that asks for them. Held requests are how the tests look at the page while an answer is
 * still on its way. The backend is the state shared within a test and is made anew for the next
 * one.
 */
#include "campaigns_fixture.h"
#include "support/fake_secure_store.h"
#include "support/kept_place.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "features/campaigns/screens/campaign_management_screen.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace campaigns_test;
using namespace norvane::test;

namespace {

// The is_admin flag comes with this answer, while the role comes from the stored session, so
// open() can combine them freely, such as a TL with and without the flag.
QJsonObject people(bool isAdmin)
{
    return {{"tree", QJsonArray{QJsonObject{{"id", 2}, {"name", "Om"}, {"level", "TL"}},
                                QJsonObject{{"id", 3}, {"name", "Ravi"}, {"level", "USER"}}}},
            {"assignable_ids", QJsonArray{}},
            {"is_admin", isAdmin}};
}

// The list is out of order on purpose, and "holi" is in lower case: a sort that minded case would
// put it after "Zeta" and give 1, 4, 2, 3 instead of the expected 1, 4, 3, 2. Only holi has an
// owner here, Om with id 2, which the owner search and the owner ticks rely on.
QJsonArray campaigns()
{
    QJsonObject bucket = campaignJson(1, "No Campaign", 4);
    bucket.insert("is_no_campaign_bucket", true);
    QJsonObject holi = campaignJson(3, "holi", 2);
    holi.insert("assigned_user_ids", QJsonArray{2});
    holi.insert("assigned_user_names", QJsonArray{"Om"});
    return {campaignJson(2, "Zeta", 1), holi, bucket, campaignJson(4, "Alpha", 0)};
}

// Finds a card by its campaignId property, hidden cards included, and gives null when there is
// none. Tests that act after a reload therefore look the card up again and check isVisible()
// instead of keeping an old pointer.
QWidget *cardOf(QWidget *screen, qint64 id)
{
    for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("campaignCard")))
        if (w->property("campaignId").toLongLong() == id)
            return w;
    return nullptr;
}

// The ids of the cards on show, in order.
QList<qint64> shownCards(QWidget *screen)
{
    QList<qint64> ids;
    // The order is that of the object tree, which is what the expected id lists are compared with;
    // positions on the screen are not read.
    for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("campaignCard")))
        if (w->isVisible())
            ids.append(w->property("campaignId").toLongLong());
    return ids;
}

} // namespace

// The management page: order, admin controls, creation and owner ticks.
class TstCampaignManagement : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Builds and shows the page for a stored role and a server-side admin flag, and returns it
    // once its first load has ended. A test's own answers for other paths may be registered before
    // or after this call, but a hold on the people or campaigns GET before it would keep the load
    // from ending.
    std::unique_ptr<CampaignManagementScreen> open(const QString &role, bool isAdmin)
    {
        // The role has to be stored, and the access state reset, before the screen is built, or
        // the page could start with the role of an earlier test.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, role);
        LmsAccess::resetForTesting();
        m_backend->on("GET", kPeopleApi, FakeBackend::json(200, people(isAdmin)));
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, campaigns()));
        auto screen = std::make_unique<CampaignManagementScreen>();
        screen->resize(900, 700);
        QSignalSpy loaded(screen.get(), &CampaignManagementScreen::loaded);
        screen->show();
        // QVERIFY leaves its function with a plain return, which would not compile in a function
        // that returns a pointer, so it sits in a lambda. A timeout is still recorded as a
        // failure, but the test goes on with the screen. wait() counts signals that arrive after
        // it is called, so loaded has to come from the event loop and not from within show().
        [&] { QVERIFY(loaded.wait(5000)); }();
        return screen;
    }

private slots:
    // A fresh backend for each test, so that request counts start from zero and answers or holds
    // of one test do not reach the next.
    void init() { m_backend = signedInBackend(); }
    // The screens are locals of the tests and are gone by now, so the backend is dropped after the
    // page that used it.
    void cleanup()
    {
        SnackBar::hideAll();
        m_backend.reset();
    }

    // The bucket, campaign 1, gets neither a rename nor an owners button, while an ordinary
    // campaign gets both. The ADMIN role is enough for these controls: the people answer says
    // is_admin false here.
    void bucketFirstWithoutRename()
    {
        auto screen = open("ADMIN", false);
        QList<qint64> order;
        for (const Campaign &c : screen->campaigns())
            order.append(c.id);
        QCOMPARE(order, (QList<qint64>{1, 4, 3, 2})); // bucket, then names without case
        // A button that is not allowed is missing from the card, so the check is for a null child
        // and not for a hidden one.
        QVERIFY(!cardOf(screen.get(), 1)->findChild<QToolButton *>("renameCampaign"));
        QVERIFY(!cardOf(screen.get(), 1)->findChild<QToolButton *>("manageOwners"));
        QVERIFY(cardOf(screen.get(), 3)->findChild<QToolButton *>("renameCampaign"));
        for (const char *name : {"renameCampaign", "manageOwners"}) {
            auto *b = cardOf(screen.get(), 3)->findChild<QToolButton *>(name);
            QVERIFY2(b && b->text().isEmpty() && !b->icon().isNull(), name); // icons, not glyph text
        }
        QVERIFY(screen->findChild<QPushButton *>("newCampaign")->isVisible());
    }

    // Both searches take a click and several typed letters, keep them and the focus, and
    // narrow the cards.
    void searchesTakeAClickAndTyping_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<qint64>>("shown");
        // "alp" matches "Alpha" although the case differs, and no other name in the list contains
        // it.
        QTest::newRow("campaign name") << "campaignNameSearch"
                                       << "alp" << QList<qint64>{4};
        // No campaign name contains "om", so finding card 3 shows that this field looks at the
        // owner names.
        QTest::newRow("owner") << "campaignOwnerSearch"
                               << "om" << QList<qint64>{3};
    }
    void searchesTakeAClickAndTyping()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QList<qint64>, shown);
        auto screen = open("ADMIN", false);
        // Four visible cards at the start prove that the later, shorter list comes from the
        // search.
        QCOMPARE(shownCards(screen.get()).size(), 4);
        auto *edit = screen->findChild<QLineEdit *>(field);
        QVERIFY(edit && edit->isVisible());
        // The helper returns a description of what went wrong, or an empty text, so the failure
        // message can say which step broke.
        const QString fault = clickTypingFault(edit, typed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // The comparison is retried, so the page may narrow the cards a little after the last key.
        QTRY_COMPARE(shownCards(screen.get()), shown);
        QCOMPARE(edit->text(), typed);
        // Focus is checked after the cards have changed, since rebuilding them is the moment at
        // which a search field could lose it.
        QVERIFY(edit->hasFocus());
    }

    // A team leader without the flag still sees the four cards, just without the controls. The
    // same role with is_admin true can create, as createSendsTheTickedOwnersInOrder() shows.
    void leaderWithoutAdminFlagCannotCreate()
    {
        auto screen = open("TL", false);
        // The New campaign button exists even when it is not allowed and is merely hidden, unlike
        // the card buttons, which are not built. The pointer is used without a null check on that
        // ground.
        QVERIFY(!screen->findChild<QPushButton *>("newCampaign")->isVisible());
        QVERIFY(!cardOf(screen.get(), 3)->findChild<QToolButton *>("renameCampaign"));
        QCOMPARE(screen->findChildren<QWidget *>("campaignCard").size(), 4);
    }

    // The backend would answer with four campaigns, so the missing cards come from the page's own
    // role check. The page must emit loaded in this case too, because open() waits for it.
    void executiveHasNoAccess()
    {
        auto screen = open("USER", false);
        QVERIFY(waitForText(screen.get(), "You don't have access to this screen"));
        QVERIFY(screen->findChildren<QWidget *>("campaignCard").isEmpty());
    }

    // Owners go out in the order they were ticked, not by id: ticking 3 and then 2 sends [3, 2].
    // The name is trimmed, so "  Onam " is sent as "Onam".
    void createSendsTheTickedOwnersInOrder()
    {
        m_backend->on("POST", kCampaignsApi,
                      FakeBackend::json(201, QJsonObject{{"id", 9}, {"name", "Onam"}}));
        auto screen = open("TL", true);
        click(screen.get(), "newCampaign");
        QDialog *dialog = waitForDialog("newCampaignDialog");
        QVERIFY(dialog);
        click(dialog, "createCampaignButton"); // no name: nothing
        // A request would need the event loop to reach the backend, so a count taken right after
        // the click would be zero even if one had been started.
        QTest::qWait(30);
        QCOMPARE(m_backend->requests("POST", kCampaignsApi).size(), 0);
        typeText(dialog, "campaignNameField", "  Onam ");
        dialog->findChild<QCheckBox *>("owner_3")->click();
        dialog->findChild<QCheckBox *>("owner_2")->click();
        click(dialog, "createCampaignButton");
        QVERIFY(m_backend->waitForRequests("POST", kCampaignsApi, 1));
        const QJsonObject sent = m_backend->requests("POST", kCampaignsApi).first().json().toObject();
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Onam"));
        // A missing key would read as undefined, for which isNull() is false, so this also proves
        // that description is sent as an explicit null.
        QVERIFY(sent.value("description").isNull());
        QCOMPARE(sent.value("assigned_user_ids").toArray(), (QJsonArray{3, 2}));
    }

    // A held create: the second press sends nothing, the one request carries a key, and the
    // dialog closes once the server answered.
    void createAndRenameSendOnce()
    {
        m_backend->on("POST", kCampaignsApi,
                      FakeBackend::json(200, QJsonObject{{"id", 9}, {"name", "Onam"}}));
        // Holding the POST keeps the create unfinished, which gives the test time to press a
        // second time.
        m_backend->hold("POST", kCampaignsApi);
        auto screen = open("ADMIN", true);
        click(screen.get(), "newCampaign");
        QDialog *dialog = waitForDialog("newCampaignDialog");
        QVERIFY(dialog);
        typeText(dialog, "campaignNameField", "Onam");
        auto *create = dialog->findChild<QPushButton *>("createCampaignButton");
        create->click();
        QVERIFY(m_backend->waitForHeld("POST", kCampaignsApi, 1));
        QVERIFY(!create->isEnabled());
        // click() does nothing on a disabled button, so the signal is emitted directly to reach
        // the handler and prove that it refuses a second run by itself.
        emit create->clicked();
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("POST", kCampaignsApi).size(), 1);
        QVERIFY(!m_backend->requests("POST", kCampaignsApi).first().header("Idempotency-Key").isEmpty());
        // The dialog may be deleted when it closes, and the QPointer then turns null instead of
        // dangling. From here on the name hides the open() method within this test.
        QPointer<QDialog> open(dialog);
        m_backend->release("POST", kCampaignsApi);
        QVERIFY(waitUntil([&] { return !open || !open->isVisible(); })); // a 200 is a creation

        const QString rename = detailPath(3);
        // Rename reads the campaign's detail before its dialog opens, so the GET needs an answer
        // as well as the PATCH.
        m_backend->on("GET", rename, FakeBackend::json(200, detailJson(3, {})));
        m_backend->on("PATCH", rename, FakeBackend::json(200, campaignJson(3, "Holi 2", 2)));
        m_backend->hold("PATCH", rename);
        // The card is looked up on each try because the list may be rebuilt after the creation.
        QVERIFY(waitUntil([&] {
            QWidget *card = cardOf(screen.get(), 3);
            return card && card->isVisible();
        }));
        click(cardOf(screen.get(), 3), "renameCampaign");
        QDialog *renaming = waitForDialog("renameCampaignDialog");
        QVERIFY(renaming);
        auto *save = renaming->findChild<QPushButton *>("saveCampaignButton");
        save->click();
        QVERIFY(m_backend->waitForHeld("PATCH", rename, 1));
        // Same direct signal as for the create: it passes by the button's own state and tests the
        // handler's guard.
        emit save->clicked();
        QTest::qWait(50);
        QCOMPARE(m_backend->requests("PATCH", rename).size(), 1);
        m_backend->release("PATCH", rename);
    }

    // The list record carries no description: the dialog shows the detail's and a rename
    // keeps it; a detail that cannot be read opens no dialog and sends nothing.
    void renameKeepsTheDetailsDescription()
    {
        auto screen = open("ADMIN", true);
        const QString path = detailPath(3);
        QJsonObject detail = detailJson(3, {});
        detail.insert("name", "holi");
        detail.insert("description", "Festival leads");
        // The description is set in this answer alone, so finding it in the dialog proves that the
        // detail was read and the list record was not used.
        m_backend->on("GET", path, FakeBackend::json(200, detail));
        m_backend->on("PATCH", path, FakeBackend::json(200, campaignJson(3, "Holi 2", 2)));
        // A second press while the detail is read asks nothing more.
        m_backend->hold("GET", path);
        click(cardOf(screen.get(), 3), "renameCampaign");
        QVERIFY(m_backend->waitForHeld("GET", path, 1));
        click(cardOf(screen.get(), 3), "renameCampaign");
        QTest::qWait(50);
        m_backend->release("GET", path);
        QPointer<QDialog> renaming = waitForDialog("renameCampaignDialog");
        QVERIFY(renaming);
        auto *description = renaming->findChild<QLineEdit *>("campaignDescriptionField");
        QCOMPARE(description->text(), QStringLiteral("Festival leads"));
        // The fields take the dialog's width under their labels, and show a description from its start.
        QCOMPARE(renaming->width(), 420);
        QVERIFY(description->width() >= 360);
        QCOMPARE(description->cursorPosition(), 0);
        // Just the name is changed; the description field stays untouched, and the PATCH must
        // still carry its text.
        renaming->findChild<QLineEdit *>("campaignNameField")->setText("Holi 2");
        renaming->findChild<QPushButton *>("saveCampaignButton")->click();
        QVERIFY(m_backend->waitForRequests("PATCH", path, 1));
        const QJsonObject sent = m_backend->requests("PATCH", path).first().json().toObject();
        QCOMPARE(sent.value("name").toString(), QStringLiteral("Holi 2"));
        QCOMPARE(sent.value("description").toString(), QStringLiteral("Festival leads"));
        QVERIFY(waitUntil([&] { return !renaming || !renaming->isVisible(); }));
        // One GET in total: the second press during the hold added none, and neither did saving.
        QCOMPARE(m_backend->requests("GET", path).size(), 1);

        // The new answer replaces the earlier one for the same path, so the next rename press
        // meets a failing read.
        m_backend->on("GET", path, FakeBackend::json(500, QJsonObject{{"detail", "Database busy"}}));
        QVERIFY(waitUntil([&] {
            QWidget *card = cardOf(screen.get(), 3);
            return card && card->isVisible();
        }));
        click(cardOf(screen.get(), 3), "renameCampaign");
        QVERIFY(waitUntil([&] { return snackOver(screen.get()).contains("Failed to rename: Failed to load campaign"); }));
        // Checked after the snack bar has appeared, when the failed read is over and a dialog
        // would have had its chance to open.
        QVERIFY(!openDialog("renameCampaignDialog"));
        // The one PATCH is the save from the first half of the test.
        QCOMPARE(m_backend->requests("PATCH", path).size(), 1);
    }

    // Of two loads, only the newer answer shows, whatever order they come back in.
    void newestLoadWins()
    {
        auto screen = open("ADMIN", true);
        QJsonArray older = campaigns();
        older.append(campaignJson(9, "Old one", 0));
        QJsonArray newer = campaigns();
        newer.append(campaignJson(10, "New one", 0));
        // Each answer has one campaign of its own, 9 in the older and 10 in the newer. The
        // condition asks for 10 present and 9 absent, so it fails both when the older answer
        // replaces the newer one and when the two are mixed.
        const QString failure = olderAnswerLoses(*m_backend, {
            "GET", kCampaignsApi, FakeBackend::json(200, older), FakeBackend::json(200, newer),
            [&] { detach(screen->load()); },
            [&] { return cardOf(screen.get(), 10) && !cardOf(screen.get(), 9); },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A refresh whose list fails keeps the cards under the not-current notice; their owner
    // ticks would start from owners that may have changed, so Manage owners waits for Try again.
    void failedRefreshKeepsTheCards()
    {
        auto screen = open("ADMIN", true);
        CampaignManagementScreen *page = screen.get();
        // Looks the button up on each call, as a reload may replace the cards, and passes on null
        // when the card is not there.
        const auto ownersOf = [page](qint64 id) {
            QWidget *card = cardOf(page, id);
            return card ? card->findChild<QToolButton *>("manageOwners") : nullptr;
        };
        QVERIFY(ownersOf(3)->isEnabled());
        // The helper gets two answers for the reload, first the 500 and then a good list, and the
        // last function holds what must be true of the page while the failure stands.
        heldReloadKeepsRows(
            *m_backend, "GET", kCampaignsApi, page->findChild<LoadedStateView *>(),
            [page] {
                QWidget *card = cardOf(page, 3);
                return card && card->isVisible() ? card : nullptr;
            },
            FakeBackend::json(500, QJsonObject{{"detail", "Leads down"}}),
            FakeBackend::json(200, campaigns()), [page] { click(page, "crmPlainRefresh"); },
            [page, ownersOf] {
                QCOMPARE(shownCards(page), (QList<qint64>{1, 4, 3, 2}));
                QVERIFY(!ownersOf(3)->isEnabled());
                // Rename stays open to use because it reads the detail afresh before it shows
                // anything, so it does not build on the stale list.
                QVERIFY(child<QToolButton>(cardOf(page, 3), "renameCampaign")->isEnabled());
                QVERIFY(child<QWidget>(page, "newCampaign")->isVisible());
            });
        // The good list has arrived by now, which makes the owners current and the button usable
        // again.
        QVERIFY(waitUntil([&] { return ownersOf(3) && ownersOf(3)->isEnabled(); }));
    }

    // A tick is sent at once, without a save button. While its POST is held the box is disabled;
    // after the 403 it is enabled again and back to unticked, so the dialog shows what the server
    // holds.
    void refusedOwnerTickStaysUnticked()
    {
        const QString assign = detailPath(3) + "assign-user/";
        m_backend->on("POST", assign,
                      FakeBackend::json(403, QJsonObject{{"detail", "Only admins can do that"}}));
        m_backend->hold("POST", assign);
        auto screen = open("ADMIN", true);
        click(cardOf(screen.get(), 3), "manageOwners");
        QDialog *dialog = waitForDialog("ownersDialog");
        QVERIFY(dialog);
        // Om is ticked from the start because campaign 3 lists owner 2 in the campaigns answer.
        QVERIFY(dialog->findChild<QCheckBox *>("owner_2")->isChecked());
        dialog->findChild<QCheckBox *>("owner_3")->click();
        QVERIFY(m_backend->waitForHeld("POST", assign, 1));
        // The box is searched for on each try, so the test also holds if the dialog rebuilds its
        // rows when the state changes.
        QVERIFY(waitUntil([&] {
            auto *box = dialog->findChild<QCheckBox *>("owner_3");
            return box && !box->isEnabled(); // disabled while its request runs
        }));
        m_backend->release("POST", assign);
        QVERIFY(waitUntil([&] { return snackOver(screen.get()).contains("Failed: Only admins can do that"); }));
        QVERIFY(waitUntil([&] {
            auto *box = dialog->findChild<QCheckBox *>("owner_3");
            return box && box->isEnabled() && !box->isChecked();
        }));
        // A refusal leaves the dialog open, so the test closes it before the screen goes away.
        click(dialog, "ownersDone");
    }
};

NORVANE_TEST(TstCampaignManagement)
#include "tst_campaign_management.moc"
