/*
 * Drives the lead list's filter widgets over a LeadListState whose leads come from a fake backend.
 * A test first calls openScreen, which signs in, registers the answer, builds the screen and loads
 * the list; the raw state and controls pointers are usable only after that and until cleanup. The
 * test then works through chips, sheets, menus or the panel and compares the state's filter, the
 * chip's text and the ids left visible. Filter and chip are mostly compared right after the
 * action, while most checks of visible rows, and of widgets opening or closing, wait for the event
 * loop.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/net/net.h"
#include "core/session/api_client.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "features/lead_list/services/lead_list_cache.h"
#include "features/lead_list/services/lead_list_state.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_filter_controls.h"
#include "features/lead_list/widgets/lead_filters_panel.h"
#include "features/leads/widgets/status_filter_menu.h"
#include "features/leads/widgets/user_filter_menu.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace lead_list_test;
using namespace norvane::test;

namespace {

// Must match the path that LeadListState::load() requests, or the registered answer is not used.
const QString kLeadsRoute = QStringLiteral("/api/leads/");

// The expected ids in the tests follow from these four leads. For a USER the list opens on status
// New, which hides lead 4, and it shows the newest first, so without further filters the ids read
// 3, 2, 1. Lead 3 carries no star, category or team leader, so a filter on one of those drops it.
// Changing a date, person, star or category here shifts the results expected below.
QJsonArray answer()
{
    return {leadJson(1, "NEW", "2025-03-01T10:00:00Z",
                     {{"assigned_to", person("ravi")},
                      {"assigned_tl", person("asha")},
                      {"lead_star", 4},
                      {"lead_category", "HOT"}}),
            leadJson(2, "NEW", "2025-03-03T10:00:00Z",
                     {{"assigned_to", person("meena")},
                      {"assigned_tl", person("vikram")},
                      {"lead_star", 2}}),
            leadJson(3, "NEW", "2025-03-04T10:00:00Z", {{"assigned_to", person("kiran")}}),
            leadJson(4, "FOLLOW_UP", "2025-03-02T10:00:00Z",
                     {{"assigned_to", person("ravi")}, {"lead_category", "WARM"}})};
}

} // namespace

// The chips, sheets, menus and panel that set the lead list's filters, driven over a loaded
// list state.
class TstLeadFilterControls : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Root of the widgets under test: the helpers look up sheets, menus and the panel among its
    // children. Date range dialogs are found through waitForDialog instead.
    std::unique_ptr<QWidget> m_screen;
    LeadListState *m_state = nullptr;
    LeadFilterControls *m_controls = nullptr;

    void signIn(const QString &role) { lead_activity_test::signInLms(QStringLiteral("ravi"), role); }

    // Shared start of the tests that need a list. The sign-in and the backend route have to be in
    // place before load() runs, since the load depends on both. Pass other leads to test a list
    // with different options.
    void openScreen(const QString &role, const QJsonArray &leads = answer())
    {
        signIn(role);
        m_backend->on("GET", kLeadsRoute, FakeBackend::json(200, leads));
        m_screen = std::make_unique<QWidget>();
        m_screen->resize(1000, 700);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        m_state = new LeadListState(m_screen.get());
        m_controls = new LeadFilterControls(m_state, m_screen.get());
        // Pins "today" so that presets and the picker's latest date don't depend on the day the
        // tests run. With this Wednesday, "This Week" is 3 to 9 March.
        m_controls->setTodayForTesting(QDate(2025, 3, 5)); // a Wednesday
        await(m_state->load());
        QCOMPARE(m_state->phase(), LeadListState::Phase::Ready);
    }

    // Polls for the sheet by object name, because it can appear after the click or call that opens
    // it has returned. Being found is not enough to end the wait: it must also be visible before a
    // test clicks in it.
    QWidget *sheet(const QString &name) const
    {
        QWidget *found = nullptr;
        waitUntil([&] {
            found = m_screen->findChild<QWidget *>(name);
            return found && found->isVisible();
        });
        return found;
    }

    // Waits until the sheet object is gone, not merely hidden. Sheets are looked up by name, so a
    // leftover one could otherwise be returned by the next call to sheet().
    bool sheetClosed(const QString &name) const
    {
        return waitUntil([&] { return m_screen->findChild<QWidget *>(name) == nullptr; });
    }

    LeadFiltersPanel *openPanel()
    {
        // Started without awaiting it, since the test itself has to act on the panel while it is
        // open.
        detach(m_controls->openFiltersPanel());
        LeadFiltersPanel *panel = nullptr;
        waitUntil([&] {
            panel = m_screen->findChild<LeadFiltersPanel *>("leadFiltersPanel");
            return panel && panel->isVisible();
        });
        return panel;
    }

private slots:
    void init()
    {
        // Qt Test calls this before each test function and each data row, so no test sees routes
        // or answers registered by another.
        m_backend = lead_activity_test::freshLeadListBackend();
    }
    void cleanup()
    {
        // The screen, given to the state and the controls as their parent, goes before the
        // backend, so the fake outlives the objects that load from it.
        m_screen.reset();
        m_backend.reset();
    }

    void statusChipFollowsTheStatusFilter()
    {
        openScreen("USER");
        QWidget *box = m_controls->statusChip(m_screen.get());
        box->show();
        auto *chip = child<LeadFilterChip>(box, "statusChip");
        QCOMPARE(chip->text(), QString("New"));
        QVERIFY(chip->isActive());
        // isHidden() reads the widget's own hidden flag, so the check doesn't depend on whether
        // its parents are on screen.
        QVERIFY(child<QWidget>(box, "statusChipSpinner")->isHidden());

        // A default-built StatusFilter means no status is chosen: the chip falls back to its
        // generic caption and turns inactive.
        await(m_state->selectStatusFilter(StatusFilter{}));
        QCOMPARE(chip->text(), QString("Status"));
        QVERIFY(!chip->isActive());
    }

    // A chip's size and drawn text follow each new text (its measure is kept between layouts).
    void chipSizeFollowsItsText()
    {
        LeadFilterChip chip(LeadFilterChip::pillLook({}, 90));
        chip.setText(QStringLiteral("New"));
        const int shortWidth = chip.sizeHint().width();
        QCOMPARE(chip.shownText(), QString("New"));

        chip.setText(QStringLiteral("Follow up"));
        QVERIFY(chip.sizeHint().width() > shortWidth);
        QCOMPARE(chip.shownText(), QString("Follow up"));

        const QString longText = QStringLiteral("Interested, call back after the meeting");
        chip.setText(longText);
        // Text too long for the chip is cut and ends in the single ellipsis character U+2026. The
        // full string can't be compared, as the cut point depends on the font.
        QVERIFY(chip.shownText() != longText);
        QVERIFY(chip.shownText().endsWith(QChar(0x2026)));
        const int cutWidth = chip.sizeHint().width();

        chip.setText(QStringLiteral("New"));
        // Going back to the first text must give exactly the first width. A measure left over from
        // the long text would show up here as the wider cutWidth.
        QCOMPARE(chip.sizeHint().width(), shortWidth);
        QCOMPARE(chip.shownText(), QString("New"));
        QVERIFY(cutWidth > shortWidth);

        chip.setText(QString());
        QVERIFY(chip.sizeHint().width() < shortWidth);
        QCOMPARE(chip.shownText(), QString());
    }

    void statusMenuOffersLostToAdministratorsOnly_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("lost");
        QTest::newRow("admin") << "ADMIN" << true;
        QTest::newRow("user") << "USER" << false;
    }

    void statusMenuOffersLostToAdministratorsOnly()
    {
        QFETCH(QString, role);
        QFETCH(bool, lost);
        openScreen(role);
        detach(m_controls->openStatusMenu(m_screen->mapToGlobal(QPoint(40, 40))));
        StatusFilterMenu *menu = nullptr;
        // The lambda assigns and tests in one step, so when the wait succeeds the pointer is
        // already set for the lines below.
        QVERIFY(waitUntil([&] { return (menu = m_screen->findChild<StatusFilterMenu *>()); }));
        // The rows are scanned for the code rather than a caption, so rewording the menu doesn't
        // affect the result.
        bool offered = false;
        for (const LeadFieldOption &row : menu->rows())
            offered = offered || row.code == "LOST";
        QCOMPARE(offered, lost);
        menu->dismiss();
    }

    void userMenuPicksReachTheList()
    {
        openScreen("USER");
        auto *chip = m_controls->userChip(60, m_screen.get());
        chip->show();
        detach(m_controls->openUserMenu(m_screen->mapToGlobal(QPoint(40, 40))));
        UserFilterMenu *menu = nullptr;
        QVERIFY(waitUntil([&] { return (menu = m_screen->findChild<UserFilterMenu *>()); }));
        auto *meena = menu->findChild<FilterMenuRow *>("userRow_meena");
        QVERIFY(meena);
        // Emits the signal directly instead of sending a mouse click, so the row's position in the
        // popup doesn't matter.
        emit meena->clicked();
        QCOMPARE(m_state->filter().pickedUsers, (QSet<QString>{"meena"}));
        QCOMPARE(chip->text(), QString("meena"));
        // Only lead 2 is assigned to meena. The filter was set at once, but the visible rows are
        // retried because they may follow later.
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{2}));
        menu->dismiss();
    }

    void starSheetPicksAndClears()
    {
        openScreen("USER");
        // The chip is created before the sheet opens and kept throughout, which shows that it
        // follows the state's filter and not just its value at creation.
        auto *chip = m_controls->quickFilterChip(LeadFilterControls::Quick::Star, m_screen.get());
        chip->show();
        QCOMPARE(chip->text(), QString("Star"));
        click(chip);
        QWidget *picker = sheet("quickPickSheet");
        QVERIFY(picker);
        QVERIFY(showsText(picker, "Star", TextMatch::Exact));
        auto *four = child<LeadChoiceChip>(picker, "quickPick_4");
        // The sheet spells a rating out as stars, so value 4 gives four of them. The stored pick
        // stays the plain string "4".
        QCOMPARE(four->text(), QString("★★★★"));

        click(four);
        QCOMPARE(m_state->filter().stars, (QStringList{"4"}));
        QCOMPARE(chip->text(), QString("Star (1)"));
        QVERIFY(chip->isActive());
        // The rows behind the sheet follow at once.
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{1}));

        // The sheet stays open after a pick, so the same picker pointer is used again. Picks
        // within one filter widen the result: 4 matches lead 1 and 2 matches lead 2, which gives
        // 2, 1 with the newest first.
        click(picker, "quickPick_2");
        QCOMPARE(chip->text(), QString("Star (2)"));
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{2, 1}));

        // Clearing empties the picks and resets the chips in the open sheet. Lead 3, which has no
        // star, comes back, while lead 4 stays out because the status filter is untouched.
        click(picker, "quickPickClear");
        QVERIFY(m_state->filter().stars.isEmpty());
        QVERIFY(!four->isPicked());
        QCOMPARE(chip->text(), QString("Star"));
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{3, 2, 1}));
    }

    // The choices come from the loaded leads. With no category among them, the sheet still opens
    // and shows a text in place of chips.
    void typeSheetWithoutCategories()
    {
        openScreen("USER", {leadJson(1, "NEW", "2025-03-01T10:00:00Z")});
        detach(m_controls->openQuickPicker(LeadFilterControls::Quick::Type));
        QWidget *picker = sheet("quickPickSheet");
        QVERIFY(picker);
        QVERIFY(showsText(picker, "No options yet", TextMatch::Exact));
    }

    void datePresetSetsTheRange()
    {
        openScreen("USER");
        auto *chip = m_controls->dateChip(false, m_screen.get());
        chip->show();
        QVERIFY(chip->text().isEmpty());
        QVERIFY(!chip->isActive());

        click(chip);
        QWidget *dates = sheet("dateFilterSheet");
        QVERIFY(dates);
        // Uses the lookup that may return null, because the clear button is expected to be missing
        // until a range is set.
        QVERIFY(!findChildWidget<QPushButton>(dates, "dateFilterClear")); // nothing set yet
        QCOMPARE(child<QPushButton>(dates, "datePreset_2")->text(), QString("This Week"));
        click(dates, "datePreset_2");
        QVERIFY(sheetClosed("dateFilterSheet"));
        // The week runs from Monday to Sunday and may end after today: Wednesday 5 March gives 3
        // to 9 March. Lead 3 of 4 March and lead 2 of 3 March, the first day, fall inside; lead 1
        // of 1 March doesn't.
        QCOMPARE(m_state->filter().from, QDate(2025, 3, 3));
        QCOMPARE(m_state->filter().to, QDate(2025, 3, 9));
        QCOMPARE(chip->text(), QString("This Week"));
        QVERIFY(chip->isActive());
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{3, 2}));

        // Picking a preset closed the first sheet, so the pointer has to be fetched again from the
        // newly opened one.
        click(chip);
        dates = sheet("dateFilterSheet");
        QVERIFY(dates);
        click(dates, "dateFilterClear");
        QVERIFY(sheetClosed("dateFilterSheet"));
        QVERIFY(!m_state->filter().from.isValid() && !m_state->filter().to.isValid());
        QVERIFY(chip->text().isEmpty());
        QVERIFY(!chip->isActive());
    }

    void customRangeFromThePicker()
    {
        openScreen("USER");
        auto *chip = m_controls->dateChip(true, m_screen.get());
        chip->show();
        click(chip);
        QWidget *dates = sheet("dateFilterSheet");
        QVERIFY(dates);
        click(dates, "dateCustomRange");
        auto *picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        // Days after the pinned today can't be picked, unlike the preset above, whose range
        // reaches past it.
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2025, 3, 5));
        // The first call sets the start and the second the end. Nothing reaches the filter until
        // the range is saved.
        picker->choose(QDate(2025, 3, 1));
        picker->choose(QDate(2025, 3, 4));
        click(picker, "dateRangeSave");
        QTRY_COMPARE(chip->text(), QString("1 Mar - 4 Mar"));
        QCOMPARE(m_state->filter().from, QDate(2025, 3, 1));

        // The current range is offered again; dismissing keeps it.
        click(chip);
        dates = sheet("dateFilterSheet");
        QVERIFY(dates);
        click(dates, "dateCustomRange");
        picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(picker->start(), QDate(2025, 3, 1));
        QCOMPARE(picker->end(), QDate(2025, 3, 4));
        click(picker, "dateRangeCancel");
        // Waits for the dialog to go first, so that the unchanged text and dates below are read
        // after the cancel has taken effect.
        QVERIFY(waitUntil([] { return openDialog("dateRangePickDialog") == nullptr; }));
        QCOMPARE(chip->text(), QString("1 Mar - 4 Mar"));
        QCOMPARE(m_state->filter().to, QDate(2025, 3, 4));
    }

    // No pick shows the generic caption, one pick shows the name itself, and three show a count.
    void userChipText_data()
    {
        QTest::addColumn<QStringList>("picked");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QStringList{} << "User";
        QTest::newRow("one") << QStringList{"meena"} << "meena";
        QTest::newRow("three") << QStringList{"meena", "ravi", "kiran"} << "Users (3)";
    }

    void userChipText()
    {
        QFETCH(QStringList, picked);
        QFETCH(QString, text);
        openScreen("USER");
        auto *chip = m_controls->userChip(90, m_screen.get());
        // Sets the picks through the state instead of the menu. They travel as a set, so order is
        // lost and a repeated name would count once.
        m_state->onCampaignUsersChanged(QSet<QString>(picked.cbegin(), picked.cend()));
        QCOMPARE(chip->text(), text);
        QCOMPARE(chip->isActive(), !picked.isEmpty());
    }

    void panelWidth_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        // At 500 the panel fills the window; at 560, the threshold itself, it already has its
        // fixed width of 380.
        QTest::newRow("narrow") << 500 << 500;
        QTest::newRow("threshold") << 560 << 380;
        QTest::newRow("wide") << 1000 << 380;
    }

    void panelWidth()
    {
        QFETCH(int, window);
        QFETCH(int, width);
        openScreen("USER");
        m_screen->resize(window, 700);
        LeadFiltersPanel *panel = openPanel();
        QVERIFY(panel);
        // The panel sits at the right edge over the full height: a window of 1000 puts it at x =
        // 620, one of 560 at x = 180, and one of 500 at x = 0. Retried until the geometry settles.
        QTRY_COMPARE(panel->geometry(), QRect(window - width, 0, width, 700));
    }

    void panelChangesApplyAndSurviveATapOutside()
    {
        openScreen("USER");
        LeadFiltersPanel *panel = openPanel();
        QVERIFY(panel);
        click(panel, "category_HOT");
        QCOMPARE(m_state->filter().categories, (QStringList{"HOT"}));
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{1}));
        // The status filter New is also in force but isn't counted, so one category gives 1.
        QCOMPARE(m_state->activeFilterCount(), 1);

        auto *overlay = panel->parentWidget();
        // In this 1000 wide window the panel starts at x = 620, so a click at (20, 20) lands on
        // the overlay beside it.
        clickInWindow(overlay, QPoint(20, 20));
        QVERIFY(waitUntil([&] { return m_screen->findChild<LeadFiltersPanel *>() == nullptr; }));
        QCOMPARE(m_state->filter().categories, (QStringList{"HOT"}));
        QCOMPARE(idsOf(m_state->visible()), (QList<qint64>{1}));
    }

    void clearAllAlsoEmptiesTheSearch()
    {
        openScreen("USER");
        LeadFilter f = m_state->filter();
        f.search = "lead";
        f.stars = {"4"};
        f.labels = {"RED"};
        f.from = QDate(2025, 3, 1);
        f.to = QDate(2025, 3, 5);
        m_state->setFilter(f);
        // Copied before the clear, because the status is the one part of the filter expected to
        // survive it.
        const StatusFilter status = m_state->filter().status;

        LeadFiltersPanel *panel = openPanel();
        QVERIFY(panel);
        // The panel takes over filters that were set before it opened.
        QVERIFY(child<LeadChoiceChip>(panel, "star_4")->isPicked());
        click(panel, "filtersClearAll");
        const LeadFilter &after = m_state->filter();
        QVERIFY(after.search.isEmpty());
        QVERIFY(after.stars.isEmpty() && after.labels.isEmpty());
        QVERIFY(!after.from.isValid() && !after.to.isValid());
        QVERIFY(after.status.sameAs(status));
        QVERIFY(!child<LeadChoiceChip>(panel, "star_4")->isPicked());
        QVERIFY(panel->isVisible());
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{3, 2, 1}));
    }

    // Lead 2 is the one assigned to meena, and its team leader is vikram. Keeping her while
    // switching to asha would match no lead, so picking a team leader drops the user.
    void teamLeaderInThePanelClearsTheUser()
    {
        openScreen("ADMIN");
        LeadFilter f = m_state->filter();
        f.user = "meena";
        m_state->setFilter(f);

        LeadFiltersPanel *panel = openPanel();
        QVERIFY(panel);
        auto *tls = child<QComboBox>(panel, "filtersTl");
        QCOMPARE(child<QComboBox>(panel, "filtersUser")->currentText(), QString("meena"));
        const int asha = tls->findText("asha");
        tls->setCurrentIndex(asha);
        // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the test
        // emits it itself.
        emit tls->activated(asha);

        QCOMPARE(m_state->filter().tl, QString("asha"));
        QVERIFY(m_state->filter().user.isEmpty());
        QVERIFY(panel->user().isEmpty());
        QCOMPARE(child<QComboBox>(panel, "filtersUser")->currentIndex(), -1);
        // The user options narrow to the team leader; the list follows at once.
        QCOMPARE(m_state->options().users, (QStringList{"ravi"}));
        QTRY_COMPARE(idsOf(m_state->visible()), (QList<qint64>{1}));
    }

    void addFilteredRunsTheListAction()
    {
        openScreen("USER");
        int runs = 0;
        // The action is set before the panel opens. The counter shows that one click runs it
        // exactly once, before the wait for the panel to close.
        m_controls->setAddFilteredAction([&] { ++runs; });
        LeadFiltersPanel *panel = openPanel();
        QVERIFY(panel);
        click(panel, "filtersAddToCampaign");
        QCOMPARE(runs, 1);
        QVERIFY(waitUntil([&] { return m_screen->findChild<LeadFiltersPanel *>() == nullptr; }));
    }
};

// The Q_OBJECT class is defined in this source, so its generated moc code is included after it,
// where the class is complete.
NORVANE_TEST(TstLeadFilterControls)
#include "tst_lead_filter_controls.moc"
