/*
 * Tests LeadFiltersPanel without a list state or backend, feeding it plain inputs and recording
 * what it reports. A test fills the Inputs, passes them to panel(), and then checks m_log, the
 * panel's getters and the shared picks object. Callbacks and the close request land in the same
 * log, so their relative order can be compared too. Nothing here acts on those reports, so the
 * panel stays in place after asking to be closed.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/utils/date_utils.h"
#include "core/widgets/date_range_pick_dialog.h"
#include "features/lead_list/widgets/lead_filter_chip.h"
#include "features/lead_list/widgets/lead_filters_panel.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace norvane::test;

// The filters side panel on its own: what it shows by role, and what it reports back.
class TstLeadFiltersPanel : public QObject
{
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // One entry per callback or close request, in the order they arrive. Cleared in init() because
    // the same test object runs all the tests.
    QStringList m_log;

    // Builds a full set of options with nothing picked. The picks object is shared: a test that
    // copies the pointer before moving the inputs away can watch the panel's edits.
    LeadFiltersPanel::Inputs inputs(const QString &role)
    {
        LeadFiltersPanel::Inputs in;
        in.picks = std::make_shared<LeadFilterPicks>();
        in.role = role;
        in.productOptions = {"UNLISTED_SHARE"};
        in.categoryOptions = {"HOT", "WARM"};
        in.starOptions = {"2", "4"};
        in.sourceOptions = {"WEBSITE"};
        in.tlOptions = {"asha", "vikram"};
        in.userOptions = {"meena", "ravi"};
        return in;
    }

    LeadFiltersPanel::Callbacks callbacks()
    {
        LeadFiltersPanel::Callbacks cb;
        cb.tlPicked = [this](const QString &tl) { m_log << "tl:" + tl; };
        cb.userPicked = [this](const QString &user) { m_log << "user:" + user; };
        cb.datesPicked = [this](const QDate &from, const QDate &to) {
            m_log << "dates:" + from.toString(Qt::ISODate) + "/" + to.toString(Qt::ISODate);
        };
        cb.changed = [this] { m_log << "changed"; };
        cb.clearAll = [this] { m_log << "clearAll"; };
        cb.addFilteredToCampaign = [this] { m_log << "addFiltered"; };
        return cb;
    }

    // The window owns the panel, so cleanup() deletes it with the window and tests don't delete it
    // themselves.
    LeadFiltersPanel *panel(LeadFiltersPanel::Inputs in)
    {
        auto *p = new LeadFiltersPanel(std::move(in), callbacks(), m_window.get());
        connect(p, &LeadFiltersPanel::closeRequested, this, [this] { m_log << "close"; });
        p->setGeometry(0, 0, 380, 760);
        p->show();
        return p;
    }

private slots:
    void init()
    {
        m_log.clear();
        m_window = std::make_unique<QWidget>();
        m_window->resize(400, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() { m_window.reset(); }

    void sectionsByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("tl");
        QTest::addColumn<bool>("user");
        // An admin can filter by team leader and user, a team leader by user, and the other two
        // roles by neither.
        QTest::newRow("admin") << "ADMIN" << true << true;
        QTest::newRow("team leader") << "TL" << false << true;
        QTest::newRow("user") << "USER" << false << false;
        QTest::newRow("officer") << "OFFICER" << false << false;
    }

    void sectionsByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, tl);
        QFETCH(bool, user);
        auto *p = panel(inputs(role));
        QCOMPARE(findChildWidget<QComboBox>(p, "filtersTl") != nullptr, tl);
        QCOMPARE(findChildWidget<QComboBox>(p, "filtersUser") != nullptr, user);
        QCOMPARE(showsText(p, "TEAM LEADER", TextMatch::Exact), tl);
        // These sections are expected for each of the roles. Passing the title as the message
        // names the missing one on failure.
        for (const char *title :
             {"ONBOARDING AS", "PRODUCTS", "CATEGORY", "STAR RATING", "SOURCE", "LABEL", "CREATED"})
            QVERIFY2(showsText(p, QString::fromLatin1(title), TextMatch::Exact), title);
    }

    void chipLabelsAndSwatchOrder()
    {
        auto *p = panel(inputs("USER"));
        QCOMPARE(child<LeadChoiceChip>(p, "star_4")->text(), QString("4 ★"));
        QCOMPARE(child<LeadChoiceChip>(p, "category_HOT")->text(), QString("HOT"));
        QStringList swatches;
        for (auto *b : p->findChildren<QAbstractButton *>()) {
            if (b->objectName().startsWith("label_"))
                swatches << b->objectName().mid(6);
        }
        QCOMPARE(swatches,
                 (QStringList{"RED", "ORANGE", "YELLOW", "GREEN", "BLUE", "PURPLE", "GREY"}));
    }

    void chipTappedTwiceLeavesPicksAsTheyWere()
    {
        auto in = inputs("USER");
        in.picks->categories = {"WARM"};
        // Keeps a second pointer to the shared picks, since the inputs are moved into the panel on
        // the next line.
        const auto picks = in.picks;
        auto *p = panel(std::move(in));
        auto *hot = child<LeadChoiceChip>(p, "category_HOT");
        QVERIFY(child<LeadChoiceChip>(p, "category_WARM")->isPicked());

        click(hot);
        // A new pick is appended, so the order is that of picking: WARM was there first, although
        // HOT comes first in the options. The second click takes out HOT alone.
        QCOMPARE(picks->categories, (QStringList{"WARM", "HOT"}));
        QVERIFY(hot->isPicked());
        click(hot);
        QCOMPARE(picks->categories, (QStringList{"WARM"}));
        QVERIFY(!hot->isPicked());
        QCOMPARE(m_log, (QStringList{"changed", "changed"}));
    }

    void swatchTogglesLabelPick()
    {
        auto in = inputs("USER");
        const auto picks = in.picks;
        auto *p = panel(std::move(in));
        auto *green = child<QAbstractButton>(p, "label_GREEN");
        click(green);
        QCOMPARE(picks->labels, (QStringList{"GREEN"}));
        // Swatches are checked through the "picked" property, as this button is handled as a plain
        // QAbstractButton without isPicked().
        QVERIFY(green->property("picked").toBool());
        QCOMPARE(m_log, (QStringList{"changed"}));
    }

    void teamLeaderPickClearsTheUser()
    {
        auto in = inputs("ADMIN");
        in.user = "ravi";
        auto *p = panel(std::move(in));
        auto *users = child<QComboBox>(p, "filtersUser");
        QCOMPARE(users->currentText(), QString("ravi"));

        auto *tls = child<QComboBox>(p, "filtersTl");
        tls->setCurrentIndex(1);
        // setCurrentIndex doesn't emit activated, so the user's choice is imitated by emitting it.
        // Index 1 is vikram.
        emit tls->activated(1);
        // The user is cleared without a "user:" entry of its own; whoever handles the team leader
        // pick has to drop the user as well.
        QCOMPARE(m_log, (QStringList{"tl:vikram", "changed"}));
        QCOMPARE(p->tl(), QString("vikram"));
        QVERIFY(p->user().isEmpty());
        QCOMPARE(users->currentIndex(), -1);

        // The box still stands at -1, so the panel must take the choice from the signal's index: 0
        // is meena. mid(2) below skips the two entries already checked.
        emit users->activated(0);
        QCOMPARE(m_log.mid(2), (QStringList{"user:meena", "changed"}));
        QCOMPARE(p->user(), QString("meena"));
    }

    void filterOutsideTheOptionsShowsTheHint()
    {
        auto in = inputs("ADMIN");
        in.tl = "gone";
        auto *p = panel(std::move(in));
        auto *tls = child<QComboBox>(p, "filtersTl");
        // A value missing from the options can't be selected, so the box stays at -1, where
        // QComboBox shows its placeholder.
        QCOMPARE(tls->currentIndex(), -1);
        QCOMPARE(tls->placeholderText(), QString("All TLs"));
        QCOMPARE(child<QComboBox>(p, "filtersUser")->placeholderText(), QString("All users"));
        // The filter itself stays until cleared.
        QCOMPARE(p->tl(), QString("gone"));
    }

    void clearAllKeepsThePanelOpen()
    {
        auto in = inputs("ADMIN");
        in.tl = "asha";
        in.user = "ravi";
        in.from = QDate(2025, 3, 3);
        in.to = QDate(2025, 3, 9);
        auto *p = panel(std::move(in));
        QCOMPARE(p->createdText(), QString("03 Mar 2025 - 09 Mar 2025"));
        QVERIFY(showsText(p, "03 Mar 2025 - 09 Mar 2025", TextMatch::Exact));

        click(p, "filtersClearAll");
        // One "clearAll" covers everything: no "changed" follows, and no "close", so the panel
        // stays open. The panel resets its own team leader, user and dates.
        QCOMPARE(m_log, (QStringList{"clearAll"}));
        QVERIFY(p->tl().isEmpty());
        QVERIFY(p->user().isEmpty());
        QVERIFY(!p->from().isValid() && !p->to().isValid());
        QCOMPARE(child<QPushButton>(p, "filtersCreated")->text(), QString("Any time"));
        QCOMPARE(child<QComboBox>(p, "filtersTl")->currentIndex(), -1);
    }

    void doneAndCloseOnlyClose()
    {
        auto *p = panel(inputs("USER"));
        click(p, "filtersDone");
        click(p, "filtersClose");
        // Both buttons just ask to be closed. Since nobody closes the panel here, the second click
        // still finds its button.
        QCOMPARE(m_log, (QStringList{"close", "close"}));
    }

    void addFilteredClosesFirst()
    {
        auto *p = panel(inputs("USER"));
        click(p, "filtersAddToCampaign");
        // The close request must come before the action, so that whatever the action opens doesn't
        // start under the panel.
        QCOMPARE(m_log, (QStringList{"close", "addFiltered"}));
    }

    void createdOpensTheRangePicker()
    {
        auto *p = panel(inputs("USER"));
        click(p, "filtersCreated");
        auto *picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        // The upper limit is today's date from date_utils, not a pinned one, so the test picks
        // days in 2024 that stay selectable.
        QCOMPARE(picker->calendar()->maximumDate(), date_utils::todayIst());
        QVERIFY(!picker->start().isValid()); // nothing preselected

        const QDate start(2024, 5, 6);
        picker->choose(start);
        picker->choose(start.addDays(4));
        click(picker, "dateRangeSave");
        // The dates are reported first and "changed" after them. Adding 4 days to 6 May gives 10
        // May, with both ends named. Retried because the report may come after the click on save.
        QTRY_COMPARE(m_log, (QStringList{"dates:2024-05-06/2024-05-10", "changed"}));
        QCOMPARE(p->createdText(), QString("06 May 2024 - 10 May 2024"));

        // Dismissed: nothing changes.
        click(p, "filtersCreated");
        picker = qobject_cast<DateRangePickDialog *>(waitForDialog("dateRangePickDialog"));
        QVERIFY(picker);
        click(picker, "dateRangeCancel");
        QVERIFY(waitUntil([] { return openDialog("dateRangePickDialog") == nullptr; }));
        // Still the two entries from the saved range, so the cancel reported nothing.
        QCOMPARE(m_log.size(), 2);
        QCOMPARE(p->from(), start);
    }

    // With empty option lists, the client type chips and the label swatches remain because they
    // don't depend on the leads. Picks are still supplied.
    void noLeadsLeavesOnlyFixedChoices()
    {
        LeadFiltersPanel::Inputs in;
        in.picks = std::make_shared<LeadFilterPicks>();
        in.role = "USER";
        auto *p = panel(std::move(in));
        int clientTypes = 0, others = 0;
        for (auto *chip : p->findChildren<LeadChoiceChip *>())
            (chip->objectName().startsWith("clientType_") ? clientTypes : others)++;
        QVERIFY(clientTypes > 0);
        QCOMPARE(others, 0);
        QVERIFY(findChildWidget<QAbstractButton>(p, "label_GREY"));
        QCOMPARE(child<QPushButton>(p, "filtersCreated")->text(), QString("Any time"));
    }
};

NORVANE_TEST(TstLeadFiltersPanel)
#include "tst_lead_filters_panel.moc"
