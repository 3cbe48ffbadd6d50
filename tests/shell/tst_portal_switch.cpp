/*
 * Drives the portal switch button, a shell's switch target and the switcher dialog in a window
 * with a navigator and a fake secure store. Before each test init() puts a CRM home page on the
 * stack and stores "CRM" as the current portal. Home builders made by crmSwitcher() note their run
 * in m_built, so a test can compare the builders that ran with the navigator's routes and the
 * stored portal. The allowed portals are read asynchronously: tests seed the store before they
 * build a button or dialog, then poll the visible rows.
 */
#include "support/await.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "tst_nav_support.h"

#include "core/async.h"
#include "core/session/token_storage.h"
#include "features/shell/models/crm_nav.h"
#include "features/shell/widgets/crm_floating_dock.h"
#include "features/shell/widgets/nav_dock_frame.h"
#include "features/shell/widgets/portal_shell.h"
#include "features/shell/widgets/portal_switch_button.h"
#include "platform/platform.h"

#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>
#include <qcoro/qcorotimer.h>

using namespace norvane::test;

namespace {
const QString kLmsHome = QStringLiteral("/lms/home");
const QString kHrmsHome = QStringLiteral("/hrms/home");

// The route is taken by value, so the coroutine frame holds its own copy after the caller's
// temporary is gone. An empty route comes back as an optional holding an empty string, not as
// nullopt; the "empty home" row depends on that.
QCoro::Task<std::optional<QString>> home(QString route)
{
    co_return route;
}

// The exception is kept in the returned task and comes out where the task is awaited, not where
// fail() is called.
QCoro::Task<std::optional<QString>> fail(QString why)
{
    throw std::runtime_error(why.toStdString());
    // Never reached, but it makes the function a coroutine; without it the throw would leave the
    // call itself before a task existed.
    co_return std::nullopt;
}

// nullopt means "no home, and the user has been told": the builder shows its own message, so the
// switcher has none to add.
QCoro::Task<std::optional<QString>> refuse(QWidget *context)
{
    showNavSnack(context, QStringLiteral("No LMS role"), Qt::red);
    co_return std::nullopt;
}

// Secure storage that answers reads a little later, as the system keychain does.
class SlowSecureStore : public FakeSecureStore
{
public:
    QCoro::Task<ReadResult> read(const QString &key) override
    {
        // The delay lets the dialog show its first offer before the stored list is known, and
        // leaves the test time to attach its signal spy.
        co_await QCoro::sleepFor(std::chrono::milliseconds(60));
        const ReadResult r = co_await FakeSecureStore::read(key);
        co_return r;
    }
};
} // namespace

class TstPortalSwitch : public QObject
{
    Q_OBJECT

    std::unique_ptr<nav_test::NavWindow> m_w;
    // Codes of the home builders that ran, in order of their calls.
    QStringList m_built;

    // A live reference, so tests seed the store and read back what a switch wrote without awaiting
    // the storage API.
    QMap<QString, QString> &stored() { return fakeSecureStore().values; }

    // Offers LMS, then HRMS; the expected button lists follow this order. The builders capture
    // this and write to m_built, and refuseLms changes only what the LMS builder answers.
    PortalSwitcher crmSwitcher(bool refuseLms = false)
    {
        PortalTarget lms{"LMS", "LMS", [this, refuseLms](QWidget *context) {
                             m_built << "LMS";
                             return refuseLms ? refuse(context) : home(kLmsHome);
                         }};
        PortalTarget hrms{"HRMS", "HRMS", [this](QWidget *) {
                              m_built << "HRMS";
                              return home(kHrmsHome);
                          }};
        return PortalSwitcher{{lms, hrms}, "CRM"};
    }

    // isVisibleTo(root) asks whether a row would show if root did, so hidden rows are left out
    // whatever the state of the window around root.
    static QStringList buttonTexts(QWidget *root)
    {
        QStringList texts;
        const auto buttons =
            root->findChildren<QPushButton *>(QRegularExpression("^portalSwitch:"));
        for (QPushButton *b : buttons) {
            if (b->isVisibleTo(root))
                texts << b->text();
        }
        return texts;
    }

private slots:
    void init()
    {
        // Comes first because saveCurrentPortal() below writes through the platform's secure
        // store.
        installFakePlatform();
        m_built.clear();
        m_w = std::make_unique<nav_test::NavWindow>();
        m_w->registerPage("/crm/home");
        m_w->registerPage(kLmsHome);
        m_w->registerPage(kHrmsHome);
        // Not awaited: the tests need the page on the stack, not the value push() yields.
        detach(m_w->nav->push("/crm/home"));
        // The refused and failed switches are checked against this value, which must still read
        // "CRM" afterwards.
        await(TokenStorage::saveCurrentPortal("CRM"));
    }

    void cleanup() { m_w.reset(); }

    // Every other allowed portal is offered, in the shell's order; the current one never is;
    // with nothing stored every other portal is.
    void offersTheOtherAllowedPortals_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<QStringList>("buttons");
        // A null string is not an empty one: the test sees isNull() and leaves the key out of the
        // store altogether.
        QTest::newRow("nothing stored")
            << QString() << QStringList({"Switch to LMS", "Switch to HRMS"});
        QTest::newRow("all three")
            << R"(["HRMS", "CRM", "LMS"])" << QStringList({"Switch to LMS", "Switch to HRMS"});
        QTest::newRow("crm and lms") << R"(["CRM", "LMS"])" << QStringList({"Switch to LMS"});
        QTest::newRow("only the current") << R"(["CRM"])" << QStringList();
        // Codes match by exact case: "lms" does not allow the target "LMS", so only HRMS is left.
        QTest::newRow("exact codes") << R"(["lms", "HRMS"])" << QStringList({"Switch to HRMS"});
        // Text that is no JSON counts as nothing stored, so both portals are offered. The shell
        // target's check treats the same text the other way and lets nobody in.
        QTest::newRow("unreadable") << "{oops" << QStringList({"Switch to LMS", "Switch to HRMS"});
    }

    void offersTheOtherAllowedPortals()
    {
        QFETCH(QString, allowed);
        QFETCH(QStringList, buttons);
        if (!allowed.isNull())
            stored().insert(TokenStorage::kAllowedPortals, allowed);
        PortalSwitchButton button(crmSwitcher());
        button.show();
        // Polled, because the button can show a first offer before the stored list has been read.
        QVERIFY(waitUntil([&] { return buttonTexts(&button) == buttons; }));
        QCoreApplication::processEvents(); // nothing still queued changes them
        QCOMPARE(buttonTexts(&button), buttons);
        // With nothing to offer the button must take up no height in the layout around it.
        if (buttons.isEmpty())
            QCOMPARE(button.sizeHint().height(), 0);
    }

    // Choosing a portal stores it and opens its home as the only page.
    void switchingStoresThePortalAndOpensItsHome()
    {
        stored().insert(TokenStorage::kAllowedPortals, R"(["CRM", "LMS", "HRMS"])");
        detach(m_w->nav->push("/crm/home")); // a second page that must go as well
        // The button is a child of the page that the switch removes, so it is not touched again
        // after the click.
        auto *button = new PortalSwitchButton(crmSwitcher(), m_w->nav->currentPage());
        button->show();
        QVERIFY(waitUntil([&] { return buttonTexts(button).size() == 2; }));
        click(button, "portalSwitch:HRMS");
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == kHrmsHome; }));
        QCOMPARE(m_w->nav->pageRoutes(), QStringList({kHrmsHome}));
        QCOMPARE(stored().value(TokenStorage::kCurrentPortal), QStringLiteral("HRMS"));
        // One entry shows that only the chosen builder ran, once; drawing the offers runs none.
        QCOMPARE(m_built, QStringList({"HRMS"}));
    }

    // A refused portal changes nothing; the builder's own message is all that shows.
    void refusedHomeChangesNothing()
    {
        auto *button = new PortalSwitchButton(crmSwitcher(true), m_w->nav->currentPage());
        button->show();
        QVERIFY(waitUntil([&] { return buttonTexts(button).size() == 2; }));
        click(button, "portalSwitch:LMS");
        QVERIFY(waitForText(m_w->window.get(), "No LMS role"));
        QCOMPARE(m_built, QStringList({"LMS"}));
        QCOMPARE(m_w->nav->pageRoutes(), QStringList({"/crm/home"}));
        QCOMPARE(stored().value(TokenStorage::kCurrentPortal), QStringLiteral("CRM"));
    }

    // A switch that cannot be made says why and changes nothing: a builder that fails, a home
    // this build does not have.
    void failedSwitchSaysWhy_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("builder fails") << 0 << "Could not switch to LMS: Keychain is locked";
        // init() does not register "/lms/nowhere", so the builder succeeds and the switch fails at
        // the route.
        QTest::newRow("unknown home") << 1 << "Could not switch to LMS: its home page is not available.";
        // The builder gives a value that holds an empty route. That is a failure with a message,
        // unlike nullopt, which is a refusal.
        QTest::newRow("empty home") << 2 << "Could not switch to LMS: its home page is not available.";
        QTest::newRow("no builder") << 3 << "Could not switch to LMS.";
    }

    void failedSwitchSaysWhy()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        // Kind 3 keeps this empty builder; the other kinds replace it below.
        PortalTarget lms{"LMS", "LMS", {}};
        if (kind == 0)
            lms.homeBuilder = [](QWidget *) { return fail(QStringLiteral("Keychain is locked")); };
        else if (kind != 3)
            lms.homeBuilder = [kind](QWidget *) {
                return home(kind == 1 ? QStringLiteral("/lms/nowhere") : QString());
            };
        auto *button =
            new PortalSwitchButton(PortalSwitcher{{lms}, "CRM"}, m_w->nav->currentPage());
        button->show();
        QVERIFY(waitUntil([&] { return buttonTexts(button).size() == 1; }));
        click(button, "portalSwitch:LMS");
        QVERIFY(waitForText(m_w->window.get(), message));
        QCOMPARE(m_w->nav->pageRoutes(), QStringList({"/crm/home"}));
        QCOMPARE(stored().value(TokenStorage::kCurrentPortal), QStringLiteral("CRM"));
    }

    // A shell's target gives its home only when the stored allowed portals hold it; otherwise
    // it says why and gives none (nothing stored or an unreadable list allows nothing).
    void shellTargetChecksTheAllowedPortals_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("entered");
        QTest::newRow("allowed") << R"(["CRM", "HRMS"])" << true;
        QTest::newRow("not allowed") << R"(["CRM", "LMS"])" << false;
        QTest::newRow("exact code") << R"(["hrms"])" << false;
        // The button offers every other portal when nothing is stored, but entering one needs a
        // stored list that names it.
        QTest::newRow("nothing stored") << QString() << false;
        QTest::newRow("unreadable") << "{oops" << false;
    }

    void shellTargetChecksTheAllowedPortals()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, entered);
        if (!allowed.isNull())
            stored().insert(TokenStorage::kAllowedPortals, allowed);
        const PortalTarget target = PortalShell::switchTarget(
            "HRMS", kHrmsHome, "You don't have HRMS access", QColor(Qt::red));
        QCOMPARE(target.portal, QStringLiteral("HRMS"));
        QCOMPARE(target.label, QStringLiteral("HRMS"));
        // The builder is called without a button or switcher, so the result depends on the
        // target's own check alone.
        const std::optional<QString> home = await(target.homeBuilder(m_w->nav->currentPage()));
        QCOMPARE(home, entered ? std::optional<QString>(kHrmsHome) : std::nullopt);
        if (entered) {
            // Runs queued events first, so a message still on its way would be found by the next
            // check.
            QCoreApplication::processEvents();
            QVERIFY(!visibleTexts(m_w->window.get()).contains("You don't have HRMS access"));
        } else {
            QVERIFY(waitForText(m_w->window.get(), "You don't have HRMS access"));
        }
    }

    // The rail's "Switch portal" opens the switcher in a dialog; switching closes it with
    // every other route.
    void dockOpensTheSwitcherDialog()
    {
        stored().insert(TokenStorage::kAllowedPortals, R"(["CRM", "LMS"])");
        NavDockConfig c;
        c.portal = "CRM";
        c.menuLoaded = true;
        c.portalSwitcher = crmSwitcher();
        auto *frame = new NavDockFrame(c, new QWidget, m_w->nav->currentPage());
        frame->resize(1200, 700);
        frame->show();
        QVERIFY(waitUntil([&] { return frame->floatingDock()->isVisible(); }));
        click(frame->floatingDock(), "railSwitchPortal");
        QWidget *dialog = nullptr;
        // The dialog and its rows are polled together, since the rows may still change after the
        // dialog has opened.
        QVERIFY(waitUntil([&] {
            dialog = norvane::test::openDialog();
            return dialog && buttonTexts(dialog) == QStringList({"Switch to LMS"});
        }));
        QCOMPARE(dialog->objectName(), QStringLiteral("portalSwitcherDialog"));
        click(dialog, "portalSwitch:LMS");
        QVERIFY(waitUntil([&] { return m_w->nav->currentRoute() == kLmsHome; }));
        QVERIFY(!m_w->nav->canPop()); // the dialog went with the old pages
        QCOMPARE(stored().value(TokenStorage::kCurrentPortal), QStringLiteral("LMS"));
    }

    // The allowed portals arrive after the dialog has shown: the card grows to hold the
    // rebuilt buttons instead of staying an empty white card.
    void dialogCardHoldsButtonsThatArriveLater()
    {
        auto slow = std::make_unique<SlowSecureStore>();
        // The values go in before the move, as slow is null after it.
        slow->values.insert(TokenStorage::kAllowedPortals, R"(["CRM", "LMS", "HRMS"])");
        platform::setSecureStore(std::move(slow));
        openPortalSwitcherDialog(m_w->host, crmSwitcher());
        QDialog *dialog = norvane::test::openDialog();
        QVERIFY(dialog);
        auto *button = dialog->findChild<PortalSwitchButton *>();
        QVERIFY(button);
        QWidget *card = child<QWidget>(dialog, "portalSwitcherCard");
        // Attached before the delayed read ends; a later spy would miss the signal.
        QSignalSpy rebuilt(button, &PortalSwitchButton::offersChanged);
        QVERIFY(rebuilt.wait(2000)); // the stored list replaced the first offer
        QVERIFY(waitUntil([&] {
            const auto rows =
                dialog->findChildren<QPushButton *>(QRegularExpression("^portalSwitch:"));
            return rows.size() == 2 &&
                   std::all_of(rows.begin(), rows.end(), [](QWidget *r) { return r->isVisible(); });
        }));
        QCoreApplication::processEvents(); // the card is laid out around its rows
        const auto rows = dialog->findChildren<QPushButton *>(QRegularExpression("^portalSwitch:"));
        for (QPushButton *row : rows) {
            // The row's rectangle in the card's coordinates. A 200x40 row at 10,60 fits a 220x120
            // card, as it ends at 210 and 100; in a card 80 high it would not.
            const QRect inCard(row->mapTo(card, QPoint(0, 0)), row->size());
            QVERIFY2(card->rect().contains(inCard),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside a card of %6x%7")
                                    .arg(row->text())
                                    .arg(inCard.x())
                                    .arg(inCard.y())
                                    .arg(inCard.width())
                                    .arg(inCard.height())
                                    .arg(card->width())
                                    .arg(card->height())));
            // A row squeezed to no height could still count as inside the card.
            QVERIFY(row->height() > 0);
        }
        QVERIFY(card->height() >= card->sizeHint().height());
    }

    void clickOutsideClosesTheDialog()
    {
        openPortalSwitcherDialog(m_w->host, crmSwitcher());
        // Held weakly, since closing may delete the dialog; deleted and hidden both count as
        // closed below.
        QPointer<QDialog> dialog = norvane::test::openDialog();
        QVERIFY(dialog);
        // The dialog counts as a route, so canPop() is true while it is open and false once only
        // the home page is left.
        QVERIFY(m_w->nav->canPop());
        // The point 2,2 lies in the dialog's own corner, outside the card in it.
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        QVERIFY(!m_w->nav->canPop());
        QCOMPARE(stored().value(TokenStorage::kCurrentPortal), QStringLiteral("CRM"));
    }
};

NORVANE_TEST(TstPortalSwitch)
#include "tst_portal_switch.moc"
