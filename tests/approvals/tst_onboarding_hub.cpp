/*
 * Checks the onboarding hub on two levels: pure rules, called directly with JSON records, and the
 * screen itself, opened against a fake backend with one list for each tab. Screen tests script
 * both lists, push the hub, act on it and then compare card titles, badges, opened forms and
 * request counts. Both tabs use the same object names for some of their parts, so the helpers and
 * several tests look for a widget inside one tab. Forms opened from the hub are closed by popping
 * the navigator, and the value given to that pop decides whether the lists load again.
 */
#include "support/await.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_onboarding_support.h"

#include "features/approvals/models/onboarding_approval_card_model.h"
#include "features/approvals/models/onboarding_hub_rules.h"
#include "features/approvals/screens/onboarding_hub_screen.h"
#include "features/approvals/widgets/onboarding_approval_card.h"
#include "features/approvals/widgets/onboarding_hub_picker.h"

#include "core/widgets/loaded_state.h"
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace onboarding_test;
using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;

namespace {

// Each tab has its own endpoint, so the loads of the two can be failed, held and counted apart.
const QString kPendingPath = QStringLiteral("/api/lms/onboarding-list/");
const QString kApprovedPath = QStringLiteral("/api/lms/onboarding-approved/");

// A pending lead with a usable numeric id and neither status nor product, which makes it a lead
// that can still be started. Overrides are put in last and replace these values.
QJsonObject lead(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject r{{"id", id},
                  {"client_type", "CLIENT"},
                  {"display_name", QStringLiteral("Lead %1").arg(id)},
                  {"phone", "+91 98765 43210"},
                  {"category", "HIGH_VALUE"},
                  {"assigned_to", "Asha"},
                  {"requested_at", "2024-05-01T10:00:00Z"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.insert(it.key(), *it);
    return r;
}

// An approved record has no id here, and the approved tab still shows and counts it. Its time,
// 04:30Z, is 10:00 AM in India.
QJsonObject approvedRecord(const QString &name, const QJsonObject &overrides = {})
{
    QJsonObject r{{"lead_name", name},       {"pan_no", "ABCDE1234F"},
                  {"product", "UL_PRE_IPO"}, {"type", "CLIENT"},
                  {"approved_by", "Meena"},  {"approved_at", "2024-05-02T04:30:00Z"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.insert(it.key(), *it);
    return r;
}

// Takes the titles from the card model, thus after the search, and tab by tab whichever of them is
// on show.
QStringList hubNames(OnboardingHubScreen *screen, OnboardingHubScreen::Tab tab)
{
    QStringList out;
    for (const DeskCard &card : screen->model(tab)->cards())
        out << card.title;
    return out;
}

// Gives an empty text for a hidden badge, which keeps "no count known" apart from a badge that
// says "0".
QString hubBadge(OnboardingHubScreen *screen, const QString &tab)
{
    auto *badge = child<QLabel>(screen, "tabBadge:" + tab);
    return badge->isVisible() ? badge->text() : QString();
}

// The title is looked up inside the tab's own empty state, as both tabs have one of that name. It
// is read even when hidden, so visibility has to be checked separately.
QString hubEmptyTitle(OnboardingHubScreen *screen, const QString &tab)
{
    return child<QLabel>(child<QWidget>(screen, "emptyState:" + tab), "emptyTitle")->text();
}

} // namespace

// The onboarding hub: its cards, search and grid, the right check on entry, master onboarding
// from a pending lead, and direct onboarding and customer edits from the bar.
class TstOnboardingHub : public QObject
{
    Q_OBJECT

    OnboardingDeskFixture fx;

    // Opens the hub with one lasting answer for each list, so reloads get the same rows again. The
    // default right, view_onboarding, is enough here, while the approvals desk refuses a user who
    // has only that one.
    OnboardingHubScreen *openHub(const QJsonArray &pendingRows, const QJsonArray &approvedRows,
                                 const QVariantMap &args = {},
                                 const DeskSession &session = {QStringLiteral("SALES"),
                                                               {QStringLiteral("view_onboarding")}})
    {
        // The fixture creates the backend, and the push starts both loads, so the answers have to
        // be set between the two. The window is given a fixed size because the cards are laid out
        // by width.
        fx.setUp(session, QSize(1280, 800));
        fx.backend->on("GET", kPendingPath, FakeBackend::json(200, pendingRows));
        fx.backend->on("GET", kApprovedPath, FakeBackend::json(200, approvedRows));
        return fx.push<OnboardingHubScreen>(notification_routes::onboardingHub, args);
    }

private slots:
    void cleanup() { fx.tearDown(); }

    // Each tab shows its newest load: an older answer arriving last is dropped.
    void newestLoadWins_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("pending") << int(OnboardingHubScreen::PendingTab);
        QTest::newRow("approved") << int(OnboardingHubScreen::ApprovedTab);
    }
    void newestLoadWins()
    {
        QFETCH(int, tab);
        const auto t = OnboardingHubScreen::Tab(tab);
        auto *screen = openHub({lead(1)}, {lead(1)});
        QVERIFY(screen);
        // Both entry loads have to be over first, or one of their answers could be mistaken for
        // one of the two reloads under test.
        QTRY_VERIFY(!screen->isLoading());
        // Entry gives one row, the older reload three and the newer two, starting with id 4. Size
        // and first id together therefore name the load on show.
        const QString failure = norvane::test::olderAnswerLoses(*fx.backend, {
            "GET", t == OnboardingHubScreen::PendingTab ? kPendingPath : kApprovedPath,
            FakeBackend::json(200, QJsonArray{lead(1), lead(2), lead(3)}),
            FakeBackend::json(200, QJsonArray{lead(4), lead(5)}),
            [screen, t] { detach(t == OnboardingHubScreen::PendingTab ? screen->loadPending()
                                                                      : screen->loadApproved()); },
            [screen, t] {
                return !screen->isLoading() && screen->shownRows(t).size() == 2 &&
                       screen->shownRows(t).first().value("id").toInt() == 4;
            },
        });
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    void pendingCards()
    {
        using namespace onboarding_hub;
        // The status counts in any mixture of cases: this one marks onboarding as under way, so
        // the button says so and is disabled. Category, sub-category and product are all given and
        // make three chips, with underscores shown as blanks.
        DeskCard started = pendingCard(lead(1, {{"status", "Pending_Onboarding"},
                                                {"product", " ul_exclusive"},
                                                {"sub_category", "repeat_buyer"}}));
        QCOMPARE(started.button, "Started");
        QVERIFY(!started.buttonEnabled);
        QCOMPARE(started.chips.size(), 3);
        QCOMPARE(started.chips.at(0).text, "HIGH VALUE");
        QCOMPARE(started.chips.at(1).text, "REPEAT BUYER");
        // Another status, or none at all, leaves the button on offer.
        QCOMPARE(pendingCard(lead(2, {{"status", "NEW"}})).button, "Master Onboard");
        QVERIFY(pendingCard(lead(2)).buttonEnabled);

        // A type in lower case still finds its label, but its pill has the colour that an unknown
        // code gets.
        const DeskCard lower = pendingCard(lead(3, {{"client_type", "associate"}}));
        QCOMPARE(lower.pill.text, "Direct Associate");
        QCOMPARE(lower.pill.color, typeColor("no such code"));
        // A null name gives the placeholder, and the avatar is a question mark, not the first
        // letter of "No Name".
        QCOMPARE(pendingCard(lead(4, {{"display_name", QJsonValue()}})).title, "No Name");
        QCOMPARE(pendingCard(lead(4, {{"display_name", QJsonValue()}})).avatar, "?");
        // A lead name that comes beside the display name goes to the subtitle.
        QCOMPARE(pendingCard(lead(5, {{"lead_name", "Old lead"}})).subtitle, "Lead: Old lead");
        QCOMPARE(pendingCard(lead(6)).lines.last().text, "Requested: 01 May 2024, 03:30 PM IST");
    }

    // Each row gives the form route and the product that follow from a record, which is what
    // "Master Onboard" relies on.
    void formAndProduct_data()
    {
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("product");
        // Without a type the client form is used, and without a product the default is UL_PRE_IPO.
        QTest::newRow("no type, no product")
            << QJsonObject{{"id", 1}} << crm_desk_routes::clientOnboardingForm << "UL_PRE_IPO";
        // An associate's client is still a client and gets the client form. The single product is
        // trimmed and upper-cased.
        QTest::newRow("single lower-case product")
            << QJsonObject{{"client_type", "ASSOCIATE_CLIENT"}, {"product", " ul_exclusive "}}
            << crm_desk_routes::clientOnboardingForm << "UL_EXCLUSIVE";
        // From a list the first code that is not empty is taken, so the empty entry is passed over
        // and UL_X wins over UL_Y.
        QTest::newRow("product list") << QJsonObject{{"product", QJsonArray{"", "UL_X", "UL_Y"}}}
                                      << crm_desk_routes::clientOnboardingForm << "UL_X";
        QTest::newRow("associate in lower case")
            << QJsonObject{{"client_type", "associate"}} << crm_desk_routes::associateOnboardingForm
            << "UL_PRE_IPO";
        // Easily confused with ASSOCIATE_CLIENT above: this code goes to the associate form.
        QTest::newRow("associate as client")
            << QJsonObject{{"client_type", "ASSOCIATE_AS_CLIENT"}}
            << crm_desk_routes::associateOnboardingForm << "UL_PRE_IPO";
        // The product rule does not look at the type, so it has an answer for an introducer too.
        // The product is left out later, when the form's arguments are made.
        QTest::newRow("introducer") << QJsonObject{{"client_type", "INTRODUCER"}}
                                    << crm_desk_routes::introducerOnboardingForm << "UL_PRE_IPO";
    }
    void formAndProduct()
    {
        QFETCH(QJsonObject, record);
        QFETCH(QString, route);
        QFETCH(QString, product);
        QCOMPARE(onboarding_hub::formRouteOf(record.value("client_type").toString()), route);
        QCOMPARE(onboarding_hub::clientProductOf(record), product);
    }

    void approvedCards()
    {
        using namespace onboarding_hub;
        // The associate's card shows no product although the record has one, and a null approver
        // drops the "by" part from the band.
        const DeskCard associate = approvedCard(
            approvedRecord("Ravi", {{"type", "ASSOCIATE"}, {"approved_by", QJsonValue()}}));
        QCOMPARE(associate.subtitle, "PAN: ABCDE1234F");
        QCOMPARE(associate.pill.text, "Direct Associate");
        QCOMPARE(associate.band, "Approved: 02 May 2024, 10:00 AM IST");
        // An empty PAN shows as a dash. The flag alone changes the label, since the type is still
        // CLIENT.
        const DeskCard client =
            approvedCard(approvedRecord("Meera", {{"pan_no", ""}, {"is_associate_client", true}}));
        QVERIFY(client.subtitle.startsWith("PAN: —  •  Product: "));
        QCOMPARE(client.pill.text, "Associate's Reference Client");
        QCOMPARE(client.band, "Approved: 02 May 2024, 10:00 AM IST  by Meena");
    }

    // Every query is tried on one pending lead and on one approved record, so a row tells which
    // list knows the field.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("pendingMatch");
        QTest::addColumn<bool>("approvedMatch");
        QTest::newRow("blanks") << "   " << true << true;
        // "Direct Client" is in no field of the lead: the pending search also looks at the label
        // made from the type, the approved one does not.
        QTest::newRow("type label") << "direct client" << true << false;
        // The stored code with its underscore is found, although the card shows it with a blank.
        QTest::newRow("category as stored") << "high_value" << true << false;
        QTest::newRow("phone") << "98765" << true << false;
        QTest::newRow("approver") << "MEENA" << false << true;
        QTest::newRow("pan") << "abcde" << false << true;
        // A part of the code is enough. The lead has no product, so only the approved record
        // matches.
        QTest::newRow("product code part") << "ul_pre" << false << true;
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, pendingMatch);
        QFETCH(bool, approvedMatch);
        QCOMPARE(onboarding_hub::matchesPending(lead(1), query), pendingMatch);
        QCOMPARE(onboarding_hub::matchesApproved(approvedRecord("Ravi"), query), approvedMatch);
    }

    // Two columns from 1000; compact cards below 520; an odd last card stands alone.
    void grid()
    {
        QCOMPARE(onboarding_hub::gridColumns(999), 1);
        QCOMPARE(onboarding_hub::gridColumns(1000), 2);
        // Compactness is judged by one card's width, not the window's. The change between 543 and
        // 544 means that 24 pixels lie outside the card. At 1000 two cards share the rest and get
        // at most 488 each, below 520, so they are compact again although the window is wider.
        QVERIFY(onboarding_hub::isCompact(1000));
        QVERIFY(!onboarding_hub::isCompact(1200));
        QVERIFY(onboarding_hub::isCompact(543));
        QVERIFY(!onboarding_hub::isCompact(544));

        DeskCardModel model;
        model.setColumns(2);
        model.setCards(QList<DeskCard>(5));
        // A model row is a row of the grid and not a card: five cards in two columns make rows of
        // 2, 2 and 1. Code that takes index(0, 0) from a hub list may therefore get two cards.
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.index(2, 0).data(desk_card::CardsRole).value<DeskCardRow>().size(), 1);
    }

    // Without an onboarding right the hub loads nothing and offers no action.
    void refusedWithoutRight()
    {
        // A lead is scripted, so the zero requests below come from the refusal and not from an
        // empty list.
        auto *screen = openHub({lead(1)}, {}, {}, {QStringLiteral("SALES"), {"view_sales"}});
        QVERIFY(screen);
        QVERIFY(screen->isRefused());
        QVERIFY(child<QLabel>(screen, "refusalMessage")->isVisible());
        QCOMPARE(fx.backend->requests("GET", kPendingPath).size(), 0);
        QVERIFY(!child<QWidget>(screen, "directOnboardingButton")->isEnabled());
        // Called directly, past the disabled bar, to show that the method itself checks the right.
        screen->openEditCustomer();
        QVERIFY(fx.forms->isEmpty());
    }

    // One search filters both tabs and each badge counts what is left; empty tabs say why.
    void tabsAndSearch()
    {
        // An approval right opens the hub as well as the viewing right does.
        auto *screen =
            openHub({lead(1), lead(2, {{"display_name", "Kiran"}})}, {approvedRecord("Kiran Rao")},
                    {}, {QStringLiteral("SALES"), {"approve_associate_onboarding"}});
        QVERIFY(screen);
        QCOMPARE(hubBadge(screen, "PENDING"), "2");
        QCOMPARE(hubBadge(screen, "APPROVED"), "1");
        // The blanks around the query are ignored, and so is the case. The pending badge falls
        // from 2 to 1.
        child<QLineEdit>(screen, "deskSearch")->setText(" kiran ");
        QCOMPARE(hubNames(screen, OnboardingHubScreen::PendingTab), QStringList{"Kiran"});
        QCOMPARE(hubNames(screen, OnboardingHubScreen::ApprovedTab), QStringList{"Kiran Rao"});
        QCOMPARE(hubBadge(screen, "PENDING"), "1");
        child<QLineEdit>(screen, "deskSearch")->setText("nobody");
        // A search without hits shows "0", as the list did load. The titles then speak of results,
        // not of a tab that has nothing in it.
        QCOMPARE(hubBadge(screen, "APPROVED"), "0");
        QCOMPARE(hubEmptyTitle(screen, "PENDING"), "No results found");
        QCOMPARE(hubEmptyTitle(screen, "APPROVED"), "No results found");
    }

    // A failed load is silent: the empty state stays, and a later load fills the tab.
    // A failed load is never read as an empty list: the tab shows the failure with Retry;
    // Retry's answer shows its leads, those without a readable id left out and counted.
    void failedLoadOffersRetry()
    {
        // Set up by hand, since openHub gives each list a single good answer and this test needs a
        // failure first. The ADMIN role gets in without any permission.
        fx.setUp({QStringLiteral("ADMIN"), {}});
        QJsonObject textId = lead(4);
        // The same id as text makes the lead unreadable. With the bare 9 in the list, two entries
        // are left out and only Lead 3 is shown.
        textId.insert("id", "4");
        fx.backend->onSequence("GET", kPendingPath,
                               {FakeBackend::json(500, QJsonObject{{"detail", "down"}}),
                                FakeBackend::json(200, QJsonArray{lead(3), textId, 9})});
        fx.backend->on("GET", kApprovedPath, FakeBackend::json(200, QJsonArray{}));
        auto *screen = fx.push<OnboardingHubScreen>(notification_routes::onboardingHub);
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        const auto states = screen->findChildren<LoadedStateView *>(QStringLiteral("loadedState"));
        QCOMPARE(states.size(), 2);
        // Both tabs' state views have the same object name, so the right one is found by the list
        // it contains.
        LoadedStateView *pending = nullptr;
        for (LoadedStateView *s : states)
            if (s->isAncestorOf(screen->cardList(OnboardingHubScreen::PendingTab)))
                pending = s;
        QVERIFY(pending);
        QCOMPARE(pending->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!child<QWidget>(screen, "emptyState:PENDING")->isVisible());
        // The failed tab tells no count (never "0"); the answered one tells its own.
        QCOMPARE(hubBadge(screen, "PENDING"), QString());
        // Only the pending load failed. The approved tab did get its empty answer and tells so
        // with a count and a title of its own.
        QCOMPARE(hubBadge(screen, "APPROVED"), "0");
        QCOMPARE(hubEmptyTitle(screen, "APPROVED"), "No approved onboardings yet");
        // The click is looked for inside the pending view, so that it cannot land on a button of
        // the same name in the other tab.
        click(pending, "errorRetryButton");
        QTRY_COMPARE(hubNames(screen, OnboardingHubScreen::PendingTab), QStringList{"Lead 3"});
        QCOMPARE(hubBadge(screen, "PENDING"), "1");
        QCOMPARE(pending->skipped(), 2);
    }

    // A refresh of the tab on show that fails keeps its cards under the not-current notice,
    // with its count; Try again brings them back current.
    void failedRefreshKeepsTheTabsCards()
    {
        const QJsonArray pendingRows{lead(1), lead(2)};
        auto *screen = openHub(pendingRows, QJsonArray{});
        QVERIFY(screen);
        // The refresh must start from a finished load, because the cards it is meant to keep come
        // from that one.
        QTRY_VERIFY(!screen->isLoading());
        QListView *list = screen->cardList(OnboardingHubScreen::PendingTab);
        LoadedStateView *pending = nullptr;
        for (LoadedStateView *s :
             screen->findChildren<LoadedStateView *>(QStringLiteral("loadedState")))
            if (s->isAncestorOf(list))
                pending = s;
        QVERIFY(pending);
        // The helper gets a failing answer and then a good one. The good one repeats the first
        // rows, so the closing check of names and badge holds for kept cards and for reloaded ones
        // alike.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kPendingPath, pending, [list] { return list; },
            FakeBackend::json(500, QJsonObject{{"detail", "down"}}),
            FakeBackend::json(200, pendingRows), [screen] { click(screen, "appBarRefresh"); },
            [screen] {
                QCOMPARE(hubNames(screen, OnboardingHubScreen::PendingTab),
                         (QStringList{"Lead 1", "Lead 2"}));
                QCOMPARE(hubBadge(screen, "PENDING"), "2");
            });
    }

    // "Master Onboard" opens the lead's form out of review; a completed form reloads both
    // lists, a form closed otherwise reloads nothing.
    void masterOnboard()
    {
        // The first lead has a product in lower case, the second is an introducer: one form that
        // takes a product and one that does not.
        auto *screen = openHub(
            {lead(11, {{"product", "ul_exclusive"}}), lead(12, {{"client_type", "INTRODUCER"}})},
            {});
        QVERIFY(screen);
        QListView *list = screen->cardList(OnboardingHubScreen::PendingTab);
        const QModelIndex row = list->model()->index(0, 0);
        // The button is painted, so the delegate tells its place in the viewport. The form below
        // has to belong to lead 11, the first card.
        const QRect button = screen->delegate(OnboardingHubScreen::PendingTab)
                                 ->buttonRect(list->visualRect(row), row);
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
        QTRY_COMPARE(fx.forms->size(), 1);
        QCOMPARE(fx.forms->at(0).route, crm_desk_routes::clientOnboardingForm);
        QCOMPARE(fx.forms->at(0).args.value(notification_routes::argLeadId).toLongLong(), 11);
        // The product arrives in upper case, as the product rule makes it, not as the record has
        // it.
        QCOMPARE(fx.forms->at(0).args.value(crm_desk_routes::argProduct).toString(),
                 "UL_EXCLUSIVE");
        // This holds for an argument that is false and also for one that is absent.
        QCOMPARE(fx.forms->at(0).args.value(crm_desk_routes::argReviewMode).toBool(), false);

        // Popping with true reports the form as completed, which is what triggers the reload.
        fx.nav->pop(true);
        // Two means the load on entry and one more. The pending count after it is read without
        // waiting, so both reloads have to be requested together.
        QTRY_COMPARE(fx.backend->requests("GET", kApprovedPath).size(), 2);
        QCOMPARE(fx.backend->requests("GET", kPendingPath).size(), 2);

        // Started without waiting, so that the test can go on to close the form it opens.
        detach(screen->masterOnboard(1));
        QTRY_COMPARE(fx.forms->size(), 2);
        QCOMPARE(fx.forms->at(1).route, crm_desk_routes::introducerOnboardingForm);
        QVERIFY(!fx.forms->at(1).args.contains(crm_desk_routes::argProduct));
        // Popped without a result: the hub is back on top and the count of pending requests stays
        // at two.
        fx.nav->pop();
        QTRY_VERIFY(fx.nav->currentPage() == screen);
        QCOMPARE(fx.backend->requests("GET", kPendingPath).size(), 2);
    }

    // Opened for a direct onboarding, the picker shows at once and its choice opens the create
    // form over the hub; closing the picker opens nothing.
    void directOnboarding()
    {
        auto *screen = openHub({}, {}, {{notification_routes::argDirectOnboarding, true}});
        QVERIFY(screen);
        auto *picker = qobject_cast<OnboardingHubPicker *>(waitForDialog("directOnboardingPicker"));
        QVERIFY(picker);
        QCOMPARE(picker->findChildren<QPushButton *>().size(), 5);
        click(picker, "option:ASSOCIATE_AS_CLIENT");
        QTRY_COMPARE(fx.forms->size(), 1);
        QCOMPARE(fx.forms->at(0).route, crm_desk_routes::directOnboarding);
        QCOMPARE(fx.forms->at(0).args.value(crm_desk_routes::argMode).toString(), "CREATE");
        QCOMPARE(fx.forms->at(0).args.value(crm_desk_routes::argCustomerType).toString(),
                 "ASSOCIATE_AS_CLIENT");
        // The first route is the page below the hub, so it is left out. The picker leaves no route
        // behind, and the form lies directly over the hub.
        QCOMPARE(fx.nav->pageRoutes().mid(1), (QStringList{notification_routes::onboardingHub,
                                                           crm_desk_routes::directOnboarding}));

        fx.nav->pop();
        QTRY_VERIFY(fx.nav->currentPage() == screen);
        click(screen, "directOnboardingButton");
        picker = qobject_cast<OnboardingHubPicker *>(waitForDialog("directOnboardingPicker"));
        QVERIFY(picker);
        // Closing may delete the picker, so it is followed through a guarded pointer. Deleted or
        // only hidden, both count as closed.
        QPointer<OnboardingHubPicker> guard(picker);
        click(picker, "pickerClose");
        QTRY_VERIFY(guard.isNull() || !guard->isVisible());
        // Still the one form from the first choice: closing the picker adds none.
        QCOMPARE(fx.forms->size(), 1);
    }

    void editCustomer()
    {
        fx.setUp({QStringLiteral("SALES"), {"view_onboarding"}});
        fx.backend->on("GET", kPendingPath, FakeBackend::json(200, QJsonArray{}));
        fx.backend->on("GET", kApprovedPath, FakeBackend::json(200, QJsonArray{}));
        // The argument alone brings up the edit form over the hub, with no click, so the hub page
        // itself is not needed here.
        fx.pushRoute(notification_routes::onboardingHub,
                     {{notification_routes::argEditCustomer, true}});
        QTRY_COMPARE(fx.forms->size(), 1);
        QCOMPARE(fx.forms->at(0).route, crm_desk_routes::directOnboarding);
        QCOMPARE(fx.forms->at(0).args.value(crm_desk_routes::argMode).toString(), "EDIT");
        // An edit starts with no customer chosen. An absent type would read as empty text too,
        // while the id is checked to be absent altogether.
        QCOMPARE(fx.forms->at(0).args.value(crm_desk_routes::argCustomerType).toString(), "");
        QVERIFY(!fx.forms->at(0).args.contains(crm_desk_routes::argCustomerId));
    }
};

NORVANE_TEST(TstOnboardingHub)
#include "tst_onboarding_hub.moc"
