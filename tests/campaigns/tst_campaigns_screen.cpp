/*
 * Drives CampaignsScreen, its search bar and its list filter with canned replies for one GET
 * address and checks what a user would see. In the screen tests the reply and the stored role have
 * to be in place before the screen is shown, because showing it starts the first load. Most of
 * these go through open(), which returns once loaded has fired; the tests that hold back or fail
 * the first load build the screen themselves. The typed search ends up in the bar's filter, and
 * shown() gives the campaigns left by it, while campaigns() gives the loaded list. filterRules
 * uses no screen at all.
 */
#include "campaigns_fixture.h"
#include "support/fake_secure_store.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/campaigns/models/campaign_list_filter.h"
#include "features/campaigns/screens/campaigns_screen.h"
#include "features/campaigns/widgets/campaign_search_bar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QWheelEvent>

using namespace campaigns_test;
using namespace norvane::test;

namespace {

// Builds on campaignJson and adds the owner names. The bucket key is written only when true, so
// ordinary rows also cover a reply in which that key is absent.
QJsonObject owned(qint64 id, const QString &name, const QStringList &owners, bool bucket = false)
{
    QJsonObject o = campaignJson(id, name, 3);
    o.insert("assigned_user_names", QJsonArray::fromStringList(owners));
    if (bucket)
        o.insert("is_no_campaign_bucket", true);
    return o;
}

// "Ram" is a whole owner name on campaign 2 and also the start of "Ramesh" on campaign 3, so a
// contains search and an exact search give different results. The bucket row has no owners.
QJsonArray threeCampaigns()
{
    return {owned(1, "No Campaign", {}, true), owned(2, "Diwali Push", {"Ram", "Asha"}),
            owned(3, "Holi", {"Ramesh"})};
}

// Keeps the order of the list, so comparing with a literal id list checks the order of the
// campaigns as well as which ones are there.
QList<qint64> ids(const QList<Campaign> &list)
{
    QList<qint64> out;
    for (const Campaign &c : list)
        out.append(c.id);
    return out;
}

// The first card on show (retired ones linger hidden until deleted), else none.
QWidget *shownCard(QWidget *screen)
{
    // isVisible() is false when any ancestor is hidden, so a card on a page that is not showing is
    // passed over too.
    for (QWidget *w : screen->findChildren<QWidget *>(QStringLiteral("campaignCard")))
        if (w->isVisible())
            return w;
    return nullptr;
}

// The wheel turned up at the top of the cards, past the pull's threshold.
void pullDown(QWidget *screen)
{
    // Climbs from a visible card to the scroll area around it. With no card on show, or none
    // inside a scroll area, holder ends as null and the check below fails; that check leaves this
    // helper but not the test that called it.
    QWidget *holder = shownCard(screen);
    while (holder && !qobject_cast<QScrollArea *>(holder))
        holder = holder->parentWidget();
    QVERIFY(holder);
    QWidget *viewport = static_cast<QScrollArea *>(holder)->viewport();
    // One event is sent per 120 units until the threshold is reached or passed. A threshold of
    // 300, for example, would take three events (at 0, 120 and 240), 360 units in total.
    for (int turned = 0; turned < pull_to_refresh::kThreshold; turned += 120) {
        QWheelEvent wheel(QPointF(20, 20), viewport->mapToGlobal(QPointF(20, 20)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The viewport is the target because a scroll area receives its wheel events there.
        // sendEvent delivers at once, so the whole pull has been handled when this helper returns.
        QApplication::sendEvent(viewport, &wheel);
    }
}

} // namespace

// The campaigns page: cards, the name and owner search, empty views and overlapping loads.
class TstCampaignsScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Shows the screen for the given role and returns it after its first load. The GET reply must
    // be registered beforehand, or there is nothing to load from.
    std::unique_ptr<CampaignsScreen> open(const QString &role)
    {
        // The role is stored and LmsAccess reset before the constructor runs, so the screen does
        // not start with the role of an earlier test.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, role);
        LmsAccess::resetForTesting();
        auto screen = std::make_unique<CampaignsScreen>();
        screen->resize(900, 600);
        // Attached before show(), since a spy records only what is emitted after it was made.
        QSignalSpy loaded(screen.get(), &CampaignsScreen::loaded);
        screen->show();
        // QVERIFY leaves its function with a plain return, which does not fit one that returns a
        // pointer, so it sits in a void lambda. After a timeout the test is marked as failed but
        // the screen is still handed back.
        [&] { QVERIFY(loaded.wait(5000)); }();
        return screen;
    }

private slots:
    // A new backend for each test keeps the replies and recorded requests of one test out of the
    // next.
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    void ownerPickedMatchesOnlyThatName()
    {
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, threeCampaigns()));
        auto screen = open("TL");
        // The bucket row gets a card like the other two, hence three.
        QCOMPARE(screen->findChildren<QWidget *>("campaignCard").size(), 3);
        QVERIFY(screen->findChild<QLabel *>("bucketBadge"));
        // Badges are icons in the campaign blue (bucket: grey), not coloured emoji.
        for (const auto &[name, tone] : {std::pair{"campaignBadge", QColor(0x00, 0x4B, 0x93)},
                                         std::pair{"bucketBadge", QColor(0x64, 0x74, 0x8B)}}) {
            auto *badge = screen->findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY(badge);
            // A badge drawn as an emoji would have text here, so the label must be empty and carry
            // a pixmap instead.
            QVERIFY(badge->text().isEmpty());
            const QImage icon = badge->pixmap().toImage();
            QVERIFY(!icon.isNull());
            bool inTone = false;
            for (int y = 0; y < icon.height() && !inTone; ++y)
                for (int x = 0; x < icon.width() && !inTone; ++x) {
                    const QColor c = icon.pixelColor(x, y);
                    // Nearly opaque pixels alone count, because smoothed edges are partly
                    // transparent. rgb() leaves alpha out of the colour comparison, and one
                    // matching pixel is enough to end both loops.
                    inTone = c.alpha() > 250 && c.rgb() == tone.rgb();
                }
            QVERIFY2(inTone, name);
        }
        auto *bar = screen->findChild<CampaignSearchBar *>();
        // The lower-case "ram" is contained in both "Ram" and "Ramesh" when case is ignored, which
        // gives campaigns 2 and 3.
        typeText(bar, "campaignOwnerSearch", "ram");
        QCOMPARE(ids(screen->shown()), (QList<qint64>{2, 3})); // typed: contains
        bar->pickOwner("Ram");
        QCOMPARE(ids(screen->shown()), (QList<qint64>{2})); // picked: exact
        // Emptying the field has to drop the exact flag that pickOwner set, and the ownerless
        // bucket row returns with the others.
        bar->findChild<QLineEdit *>("campaignOwnerSearch")->clear();
        QVERIFY(!bar->filter().exactOwner);
        QCOMPARE(screen->shown().size(), 3);
        typeText(bar, "campaignNameSearch", "  zz ");
        QVERIFY(waitForText(screen.get(), "No campaigns match your search"));
        // The bar stays on show when a search finds nothing, as it is the way to change that
        // search. With no campaigns at all it is hidden, see emptyListReadsByRole.
        QVERIFY(bar->isVisible());
        auto *crossed = screen->findChild<QLabel *>("noMatchIcon");
        QVERIFY(crossed && crossed->isVisible() && !crossed->pixmap().isNull());
    }

    // Both fields carry a leading icon and a "Clear" button; the owner field opens the whole
    // owner list, with person icons, when focused empty, at most 240 high.
    void searchFieldsAndOwnerSuggestions()
    {
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, threeCampaigns()));
        auto screen = open("TL");
        auto *bar = screen->findChild<CampaignSearchBar *>();
        QVERIFY(bar);
        for (const char *name : {"campaignNameSearch", "campaignOwnerSearch"}) {
            auto *field = bar->findChild<QLineEdit *>(name);
            // The first action of the field is taken as the leading icon, so an action added in
            // front of it would be the one checked here.
            QVERIFY2(field && !field->actions().isEmpty() && !field->actions().first()->icon().isNull(), name);
            bool clear = false;
            // Looked up by tooltip among the child actions, so the place of the button in the
            // field does not matter.
            for (QAction *a : field->findChildren<QAction *>())
                clear = clear || a->toolTip() == QStringLiteral("Clear");
            QVERIFY2(clear, name);
        }
        screen->activateWindow();
        // A widget gets keyboard focus only in the active window; without this wait setFocus()
        // might not open the suggestions.
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        auto *owner = bar->findChild<QLineEdit *>("campaignOwnerSearch");
        owner->setFocus();
        QAbstractItemView *popup = owner->completer()->popup();
        QVERIFY(waitUntil([&] { return popup->isVisible(); }));
        // Three owners are expected from the sample rows: Asha, Ram and Ramesh. The next check
        // keeps two empty lists from passing as equal.
        QCOMPARE(popup->model()->rowCount(), CampaignListFilter::owners(screen->campaigns()).size());
        QVERIFY(popup->model()->rowCount() > 0);
        QVERIFY(!popup->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(popup->height() <= 240);
        // Enter with suggestions shown and none highlighted picks the first.
        QTest::keyClicks(owner, "ra");
        // Typing "ra" filters the suggestions again, so the popup has to be open and filled before
        // its first row is read.
        QVERIFY(waitUntil([&] { return popup->isVisible() && popup->model()->rowCount() > 0; }));
        const QString first = popup->model()->index(0, 0).data().toString();
        // An invalid index removes the highlight, so that Return meets the case where no
        // suggestion is chosen.
        popup->setCurrentIndex({});
        // Sent to the popup rather than the field, since an open completer popup receives the
        // keys.
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(owner->text(), first);
        QVERIFY(bar->filter().exactOwner);
    }

    // Checks the filter on plain values, given in the order name text, owner text, exact flag.
    void filterRules()
    {
        Campaign c;
        c.id = 1;
        c.name = QStringLiteral("Diwali Push");
        c.assignedUserNames = {QStringLiteral("Ramesh")};
        // Spaces around the text and letter case are ignored. The extra brackets keep the commas
        // inside the braces from being read as separate macro arguments.
        QVERIFY((CampaignListFilter{"  diWALI ", "", false}.matches(c)));
        // With the exact flag set, "ram" no longer matches "Ramesh", though the whole name in
        // other letter case does.
        QVERIFY(!(CampaignListFilter{"", "ram", true}.matches(c)));
        QVERIFY((CampaignListFilter{"", "RAMESH", true}.matches(c)));
        // Texts made of spaces alone count as no search.
        QVERIFY(!(CampaignListFilter{"   ", "  ", false}.isActive()));
        Campaign none = c;
        none.assignedUserNames.clear();
        // Any owner text rules out a campaign that has no owners.
        QVERIFY(!(CampaignListFilter{"", "r", false}.matches(none)));
        Campaign other = c;
        other.assignedUserNames = {QStringLiteral("asha"), QStringLiteral("Asha"), QStringLiteral(" ")};
        // Names that differ in case are both kept, the blank one is dropped and the order ignores
        // case. "Ramesh" comes last although its campaign is first; an order by character code
        // would put "asha" after it.
        QCOMPARE(CampaignListFilter::owners({c, other}),
                 (QStringList{"asha", "Asha", "Ramesh"}));
    }

    void emptyListReadsByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("hint");
        QTest::newRow("TL") << "TL" << "Create one from Campaign Management";
        QTest::newRow("USER") << "USER" << "Ask your Admin to assign you a campaign";
    }
    // An empty array is a successful load with nothing in it, so the page shows a hint that
    // depends on the role, not a failure.
    void emptyListReadsByRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, hint);
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(200, QJsonArray{}));
        auto screen = open(role);
        QVERIFY(waitForText(screen.get(), "No campaigns yet"));
        QVERIFY(showsText(screen.get(), hint));
        auto *icon = screen->findChild<QLabel *>("noCampaignsIcon");
        QVERIFY(icon && icon->isVisible() && !icon->pixmap().isNull());
        QVERIFY(!screen->findChild<CampaignSearchBar *>()->isVisible());
    }

    // Two loads overlap and the first one is answered last. Its late reply must not replace what
    // the second load has already shown.
    void theNewerOfTwoRefreshesWins()
    {
        // The role is stored by hand because open() waits for the first load, which is held back
        // here.
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        m_backend->on("GET", kCampaignsApi,
                      FakeBackend::json(200, QJsonArray{owned(9, "Newer", {})}));
        int seen = 0;
        // The counter makes the predicate true for the first request alone, so the second is
        // answered straight away with campaign 9.
        m_backend->hold("GET", kCampaignsApi, [&seen](const RecordedRequest &) { return ++seen == 1; });
        CampaignsScreen screen;
        screen.show();
        QVERIFY(m_backend->waitForHeld("GET", kCampaignsApi, 1));
        // Made once the first request is held, so the next loaded signal comes from the second
        // load.
        QSignalSpy loaded(&screen, &CampaignsScreen::loaded);
        detach(screen.load());
        QVERIFY(loaded.wait(5000));
        // Set before the first request is let go. With the same row in both replies, an overwrite
        // by the late one could not be noticed.
        m_backend->on("GET", kCampaignsApi,
                      FakeBackend::json(200, QJsonArray{owned(8, "Older", {})}));
        m_backend->release("GET", kCampaignsApi);
        QVERIFY(m_backend->waitForReplies("GET", kCampaignsApi, 2));
        // Proving that nothing changes takes some time: the late reply gets a chance to reach the
        // page before the list is read.
        QTest::qWait(50);
        QCOMPARE(ids(screen.campaigns()), (QList<qint64>{9}));
    }

    // Refresh, a pull or coming back from a campaign that fails keeps the cards (and their
    // search) under the not-current notice; Try again brings them back current.
    void failedReloadKeepsTheCards_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("refresh") << "refresh";
        QTest::newRow("pull") << "pull";
        QTest::newRow("back from a campaign") << "back";
    }

    void failedReloadKeepsTheCards()
    {
        QFETCH(QString, how);
        const auto rows = FakeBackend::json(200, threeCampaigns());
        m_backend->on("GET", kCampaignsApi, rows);
        auto screen = open("TL");
        CampaignsScreen *page = screen.get();
        // The shared check gets the failing reply, the good rows for the retry, the action that
        // starts the reload and the checks for this page.
        heldReloadKeepsRows(
            *m_backend, "GET", kCampaignsApi, page->findChild<LoadedStateView *>(),
            [page] { return shownCard(page); },
            FakeBackend::json(500, QJsonObject{{"detail", "Leads down"}}), rows,
            [page, how] {
                if (how == u"refresh")
                    click(page, "crmPlainRefresh");
                else if (how == u"pull")
                    pullDown(page);
                else
                    detach(page->load()); // what a campaign's detail runs when it is closed
            },
            [page] {
                // Hidden cards are counted as well, so exactly three also rules out a second set
                // beside the first.
                QCOMPARE(page->findChildren<QWidget *>("campaignCard").size(), 3);
                QVERIFY(page->findChild<CampaignSearchBar *>()->isVisible());
                QVERIFY(!showsText(page, "No campaigns yet"));
            });
    }

    // With no earlier rows to keep, a failed first load shows its message. Reading as an empty
    // list would tell the user that there are no campaigns.
    void failedLoadShowsTheFailure()
    {
        m_backend->on("GET", kCampaignsApi, FakeBackend::json(500, QJsonObject{}));
        fakeSecureStore().values.insert(TokenStorage::kLmsRole, "TL");
        CampaignsScreen screen;
        screen.show();
        // Waits for the text instead of using open(), which would insist on the loaded signal.
        QVERIFY(waitForText(&screen, "Failed to load campaigns"));
        QVERIFY(!showsText(&screen, "No campaigns yet"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc file has to be included here for
// the test to link.
NORVANE_TEST(TstCampaignsScreen)
#include "tst_campaigns_screen.moc"
