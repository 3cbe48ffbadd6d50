/*
 * Checks the user filter menu: its placement arithmetic, its search field, the ticks on its rows
 * and the picks it reports. init() shows a new window for each test, open() puts a menu over it
 * with a callback that fills m_reports, and the tests then press rows or type into the search
 * field. An empty pick list stands for all users throughout. The last test goes through the
 * awaitable showUserFilterMenu() instead and checks that closing the menu resumes the caller.
 */
#include "support/norvane_test.h"

#include "features/leads/widgets/filter_menu_overlay.h"
#include "features/leads/widgets/ledger_look.h"
#include "features/leads/widgets/user_filter_menu.h"
#include "filter_menu_checks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Builds "User 1" to "User n", each with its own number as the count. Up to nine users, a search
// for "user 1" matches one name; from ten on it would match "User 10" too.
UserFilterOffer userOffer(int n)
{
    UserFilterOffer offer;
    for (int i = 0; i < n; ++i)
        offer.append({QStringLiteral("User %1").arg(i + 1), i + 1});
    return offer;
}

// Looks the row up afresh on each call, by the object name made of the prefix and the user's name.
// The menu must not be null.
FilterMenuRow *userRow(QWidget *menu, const QString &name)
{
    return menu->findChild<FilterMenuRow *>(QStringLiteral("userRow_") + name);
}

} // namespace

class TstUserFilterMenu : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // One entry per call of the menu's callback, each holding the complete pick list at that
    // moment and not just the change.
    QList<QStringList> m_reports;

    // A menu over a shown 1000 x 800 window, pressed at (100, 120) in it.
    UserFilterMenu *open(const QStringList &picked, const UserFilterOffer &offered)
    {
        m_reports.clear();
        auto *menu = new UserFilterMenu(
            m_window.get(), m_window->mapToGlobal(QPoint(100, 120)), picked,
            [this](const QStringList &p) { m_reports.append(p); }, offered);
        menu->open();
        return menu;
    }

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1000, 800);
        m_window->show();
        // A failure here makes Qt Test skip the test function, so the tests can rely on an exposed
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    // The panel's rows are painted, not only clickable, during the fade and after it.
    void rowsArePainted()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("QPainter")));
        UserFilterMenu *menu = open({}, userOffer(3));
        QTest::qWait(ledger::menuFadeMs / 2);
        m_window->grab();
        QTest::qWait(ledger::menuFadeMs * 2);
        const QString bare =
            unpaintedFilterRows(m_window.get(), menu->panel()->findChildren<FilterMenuRow *>());
        QVERIFY2(bare.isEmpty(), qPrintable(bare));
    }

    void placement_data()
    {
        QTest::addColumn<QPoint>("anchor");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("place"); // left, top, width, max height
        // The QRect carries four plain numbers. The panel may grow down to 8 px above the bottom
        // edge: 800 - 100 - 8 = 692.
        QTest::newRow("room") << QPoint(100, 100) << QSize(1000, 800) << QRect(100, 100, 250, 692);
        // The left moves back to 1000 - 250 - 8 = 742. Only 2 px would remain below a top of 790,
        // so the height is held at its minimum of 200 and the top rises to 800 - 200 - 8 = 592.
        QTest::newRow("bottom right corner")
            << QPoint(900, 790) << QSize(1000, 800) << QRect(742, 592, 250, 200);
        // Both coordinates are raised to the 8 px margin, which leaves 800 - 2 * 8 = 784 for the
        // height.
        QTest::newRow("beyond the top left")
            << QPoint(-5, -5) << QSize(1000, 800) << QRect(8, 8, 250, 784);
        // The width shrinks to 200 - 2 * 8 = 184, but the height does not go below 200 even on a
        // screen of 150. The top margin wins over the bottom one here.
        QTest::newRow("tiny screen") << QPoint(50, 50) << QSize(200, 150) << QRect(8, 8, 184, 200);
    }

    void placement()
    {
        QFETCH(QPoint, anchor);
        QFETCH(QSize, screen);
        QFETCH(QRect, place);
        const UserMenuPlacement p = userMenuPlacement(anchor, screen);
        QCOMPARE(QRect(p.left, p.top, p.width, p.maxHeight), place);
    }

    void opensAtThePressPoint()
    {
        UserFilterMenu *menu = open({}, userOffer(3));
        QCOMPARE(menu->panel()->geometry().topLeft(), QPoint(100, 120));
        QCOMPARE(menu->panel()->width(), 250);
        // All users, divider and three rows of 38, between 6 px paddings.
        QCOMPARE(menu->panel()->height(), 6 + 38 + 9 + 3 * 38 + 6);
    }

    void searchFieldFromNineUsers()
    {
        UserFilterMenu *eight = open({}, userOffer(8));
        QVERIFY(!eight->searchField());
        // Closes the first menu before the second one opens over the same window.
        eight->reject();

        UserFilterMenu *nine = open({}, userOffer(9));
        QVERIFY(nine->searchField());
        QCOMPARE(nine->searchField()->placeholderText(), QStringLiteral("Search users"));
        // Focus arrives through the event loop, so it is polled for.
        QTRY_VERIFY(nine->searchField()->hasFocus());
    }

    void searching()
    {
        UserFilterOffer offer = userOffer(9);
        // Makes ten entries, enough for the search field, with one name that the menu sets in
        // italics.
        offer.append({QStringLiteral("Unassigned"), 4});
        UserFilterMenu *menu = open({}, offer);
        QVERIFY(menu->findChild<FilterMenuRow *>(QStringLiteral("userFilterAll")));

        // The leading blanks and the capitals must not matter to the match.
        menu->searchField()->setText(QStringLiteral("  USER 1"));
        // findChild() also returns hidden widgets, so a null result shows that the row is gone and
        // not merely hidden. The rows for all users and the divider belong to the unsearched list
        // and come back once the field is cleared.
        QVERIFY(!menu->findChild<FilterMenuRow *>(QStringLiteral("userFilterAll")));
        QVERIFY(!menu->findChild<QWidget *>(QStringLiteral("divider")));
        QVERIFY(userRow(menu, QStringLiteral("User 1")));
        QVERIFY(!userRow(menu, QStringLiteral("User 2")));

        menu->searchField()->setText(QStringLiteral("nobody"));
        auto *empty = menu->findChild<QLabel *>(QStringLiteral("userFilterEmpty"));
        QVERIFY(empty);
        QCOMPARE(empty->text(), QStringLiteral("No user matches"));

        menu->searchField()->clear();
        QVERIFY(menu->findChild<FilterMenuRow *>(QStringLiteral("userFilterAll")));
        QVERIFY(menu->findChild<QWidget *>(QStringLiteral("divider")));
        FilterMenuRow *unassigned = userRow(menu, QStringLiteral("Unassigned"));
        QVERIFY(unassigned);
        QVERIFY(unassigned->findChild<QLabel *>(QStringLiteral("label"))->font().italic());
        QVERIFY(!userRow(menu, QStringLiteral("User 3"))
                     ->findChild<QLabel *>(QStringLiteral("label"))
                     ->font()
                     .italic());
        QCOMPARE(unassigned->count(), QStringLiteral("4"));
    }

    void emptyOffer()
    {
        UserFilterMenu *menu = open({}, {});
        auto *empty = menu->findChild<QLabel *>(QStringLiteral("userFilterEmpty"));
        QVERIFY(empty);
        // An offer without users has its own text, different from the one for a search without a
        // match.
        QCOMPARE(empty->text(), QStringLiteral("No users in this campaign"));
    }

    void tickingReportsAtOnce()
    {
        UserFilterMenu *menu = open({}, userOffer(3));
        auto *all = menu->findChild<FilterMenuRow *>(QStringLiteral("userFilterAll"));
        // With nothing picked the filter lets all users through, so this row is the ticked one.
        QCOMPARE(all->tick(), FilterMenuRow::Tick::On);

        QTest::mouseClick(userRow(menu, QStringLiteral("User 2")), Qt::LeftButton);
        QCOMPARE(m_reports, QList<QStringList>{{QStringLiteral("User 2")}});
        // The same row object is asked again after each press, so ticking has to update the rows
        // in place and not rebuild them.
        QCOMPARE(all->tick(), FilterMenuRow::Tick::Off);
        QCOMPARE(userRow(menu, QStringLiteral("User 2"))->tick(), FilterMenuRow::Tick::On);

        QTest::mouseClick(userRow(menu, QStringLiteral("User 2")), Qt::LeftButton);
        QCOMPARE(m_reports.size(), 2);
        QCOMPARE(m_reports.last(), QStringList());
        QCOMPARE(all->tick(), FilterMenuRow::Tick::On);
        QVERIFY(menu->isVisible()); // stays open
    }

    void pickedNamesOutsideTheOfferStay()
    {
        UserFilterMenu *menu = open({QStringLiteral("Gone")}, userOffer(3));
        QTest::mouseClick(userRow(menu, QStringLiteral("User 1")), Qt::LeftButton);
        // A picked name without a row is kept and stays in front; the new pick is appended after
        // it.
        QCOMPARE(m_reports.last(), (QStringList{QStringLiteral("Gone"), QStringLiteral("User 1")}));
        QTest::mouseClick(userRow(menu, QStringLiteral("User 1")), Qt::LeftButton);
        QCOMPARE(m_reports.last(), QStringList{QStringLiteral("Gone")});

        // "All users" clears every pick, the unseen one included.
        QTest::mouseClick(menu->findChild<FilterMenuRow *>(QStringLiteral("userFilterAll")),
                          Qt::LeftButton);
        QCOMPARE(m_reports.last(), QStringList());
        QCOMPARE(menu->picked(), QStringList());
    }

    void pressBesideClosesIt()
    {
        bool done = false;
        // The lambda captures nothing and takes the widget and the flag as parameters, because
        // parameters are copied into the coroutine frame and outlive the call, while captures
        // would live in the lambda object.
        auto run = [](QWidget *w, bool *flag) -> QCoro::Task<> {
            co_await showUserFilterMenu(
                w, w->mapToGlobal(QPoint(100, 120)), {}, [](const QStringList &) {}, userOffer(2));
            *flag = true;
        };
        // A QCoro task starts at once and runs to its first suspension, so the menu already exists
        // when the next line looks for it. The coroutine goes on although the returned task is
        // dropped.
        run(m_window.get(), &done);
        auto *menu = m_window->findChild<UserFilterMenu *>();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // A press on the panel's own card keeps it open.
        QTest::mouseClick(menu, Qt::LeftButton, {},
                          menu->panel()->geometry().topLeft() + QPoint(3, 3));
        QVERIFY(!done);
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(600, 600));
        QTRY_VERIFY(done);
    }
};

NORVANE_TEST(TstUserFilterMenu)
#include "tst_user_filter_menu.moc"
