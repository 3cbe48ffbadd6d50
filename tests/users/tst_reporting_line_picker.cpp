/*
 * Covers the choice of who a person reports to, first as rules and then as a control. The first
 * class calls the rules directly: how a stored id splits into manager and officer, who is offered,
 * what a new manager does to the chosen officer and how the chain upward is built. The second
 * feeds the picker through setInputs() and reads its load state, its hints and the ids it reports
 * back. Both use the same people list, in which 1 is an admin, 10 and 12 are managers and 11 is an
 * officer under 10.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "users_test_support.h"

#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/loaded_state.h"
#include "features/users/widgets/reporting_line_picker.h"

#include <QPushButton>
#include <QTest>

namespace rl = reporting_line;
using norvane::test::child;
using norvane::test::findChildWidget;
using norvane::test::showsText;

namespace {

// Keeps the order of the source array and turns it into the list of objects that the rules take.
QList<QJsonObject> linePeople()
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : users_test::managers())
        out << v.toObject();
    return out;
}

// Each person must have an id, as personId() gives an optional that is dereferenced here. The
// order is kept, so the comparisons below also test how a list is sorted.
QList<qint64> personIds(const QList<QJsonObject> &list)
{
    QList<qint64> out;
    for (const QJsonObject &p : list)
        out << *rl::personId(p);
    return out;
}

} // namespace

// The rules of the reporting line: who is offered, how a stored id splits, the chain.
class TstReportingLineRules : public QObject
{
    Q_OBJECT
private slots:
    void split_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("manager");
        QTest::addColumn<qint64>("officer"); // 0: none
        // 11 is an officer who reports to 10, so the one stored id yields both values.
        QTest::newRow("executive under an officer")
            << "Executive" << qint64(11) << qint64(10) << qint64(11);
        // 10 is a manager already, so nothing is left for the officer.
        QTest::newRow("executive under a manager")
            << "Executive" << qint64(10) << qint64(10) << qint64(0);
        // The same 11 is not split at this level and stays in the manager's place.
        QTest::newRow("officer keeps the id") << "Officer" << qint64(11) << qint64(11) << qint64(0);
        // 99 is not in the list; the id is kept as the manager rather than dropped.
        QTest::newRow("unknown person") << "Executive" << qint64(99) << qint64(99) << qint64(0);
    }

    void split()
    {
        QFETCH(QString, level);
        QFETCH(qint64, stored);
        QFETCH(qint64, manager);
        QFETCH(qint64, officer);
        const auto pair = ReportingLinePicker::split(level, stored, linePeople());
        QCOMPARE(pair.first, std::optional<qint64>(manager));
        // The column is a plain qint64, so its 0 has to be turned into an empty optional before
        // comparing.
        QCOMPARE(pair.second, officer ? std::optional<qint64>(officer) : std::nullopt);
        // No stored id gives neither manager nor officer, at whichever level the row has.
        QCOMPARE(ReportingLinePicker::split(level, std::nullopt, linePeople()),
                 (std::pair<rl::Id, rl::Id>{}));
    }

    void managerChoices_data()
    {
        QTest::addColumn<QString>("level");
        // In self and chosen, 0 means none; the test passes it on as an empty optional.
        QTest::addColumn<qint64>("self");
        QTest::addColumn<qint64>("chosen");
        QTest::addColumn<QList<qint64>>("offered");
        QTest::newRow("admin reports to admins")
            << "ADMIN" << qint64(0) << qint64(0) << QList<qint64>{1};
        // 12 is a manager and is left out only as the person being edited; officer 11 is not
        // offered at all.
        QTest::newRow("manager: admin and managers, never self")
            << "Manager" << qint64(12) << qint64(0) << QList<qint64>{1, 10};
        // 11 is there only because it is the current choice, and it comes after the regular ones.
        QTest::newRow("a chosen officer stays offered")
            << "Manager" << qint64(0) << qint64(11) << QList<qint64>{1, 10, 12, 11};
        QTest::newRow("executive")
            << "Executive" << qint64(0) << qint64(0) << QList<qint64>{1, 10, 12};
    }

    void managerChoices()
    {
        QFETCH(QString, level);
        QFETCH(qint64, self);
        QFETCH(qint64, chosen);
        const auto list = rl::managerChoices(level, linePeople(), self ? rl::Id(self) : std::nullopt,
                                             chosen ? rl::Id(chosen) : std::nullopt);
        // QTEST compares with the column of that name in the current row.
        QTEST(personIds(list), "offered");
    }

    void nobodyWithALevelOffersEveryone()
    {
        // Nobody here has a level, so choosing by level would leave an empty list. 3 is the person
        // being edited and drops out; the others come by name, A (2) before B (1).
        QList<QJsonObject> plain{QJsonObject{{"id", 1}, {"name", "B"}},
                                 QJsonObject{{"id", 2}, {"name", "A"}},
                                 QJsonObject{{"id", 3}, {"name", "Me"}}};
        QCOMPARE(personIds(rl::managerChoices(QStringLiteral("Executive"), plain, 3, std::nullopt)),
                 (QList<qint64>{2, 1}));
    }

    void officersAndManagerChange()
    {
        // 10 has one officer. 12 has none, and without a manager there is no team to choose from,
        // so both of those lists are empty.
        QCOMPARE(personIds(rl::officerChoices(linePeople(), std::nullopt, 10, std::nullopt)),
                 QList<qint64>{11});
        QVERIFY(rl::officerChoices(linePeople(), std::nullopt, 12, std::nullopt).isEmpty());
        QVERIFY(rl::officerChoices(linePeople(), std::nullopt, std::nullopt, std::nullopt).isEmpty());
        // The officer stays only under their own manager.
        QCOMPARE(rl::afterManagerChosen(10, 11, linePeople()), (std::pair<rl::Id, rl::Id>{10, 11}));
        QCOMPARE(rl::afterManagerChosen(12, 11, linePeople()),
                 (std::pair<rl::Id, rl::Id>{12, std::nullopt}));
    }

    void chain()
    {
        // Runs from the top down: 1 is above 10, and the officer comes last.
        QCOMPARE(personIds(rl::chain(linePeople(), 10, 11)), (QList<qint64>{1, 10, 11}));
        // A loop ends without repeating anybody.
        QList<QJsonObject> loop{QJsonObject{{"id", 1}, {"name", "A"}, {"reports_to_id", 2}},
                                QJsonObject{{"id", 2}, {"name", "B"}, {"reports_to_id", 1}}};
        // Goes from 1 up to 2, whose superior is 1 again, and stops there; the topmost person
        // found is listed first.
        QCOMPARE(personIds(rl::chain(loop, 1, std::nullopt)), (QList<qint64>{2, 1}));
        QList<QJsonObject> tall;
        // Each person reports to the next, and 9 to a 10 that is not in the list. The full chain
        // would be nine long but is cut at 6.
        for (int i = 1; i <= 9; ++i)
            tall << QJsonObject{{"id", i}, {"name", QString::number(i)}, {"reports_to_id", i + 1}};
        QCOMPARE(rl::chain(tall, 1, std::nullopt).size(), 6);
    }
};
NORVANE_TEST(TstReportingLineRules)

// The control as it shows for its inputs.
class TstReportingLinePicker : public QObject
{
    Q_OBJECT
private slots:
    void hints()
    {
        ReportingLinePicker picker;
        picker.resize(700, 300);
        picker.show();
        // No inputs have been set yet, so there is no level, and the role hint shows instead of a
        // word on the people list.
        QVERIFY(showsText(&picker, "Pick a role first -- who they report to depends on it."));
        ReportingLinePicker::Inputs in;
        in.level = "Officer";
        picker.setInputs(in);
        LoadedStateView *state = picker.loadedState();
        // An empty people list that is not loading counts as a failed load.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(showsText(&picker, "Couldn't load the people list, so there is nobody to pick."));
        // Without a way to load again there is no Retry.
        QVERIFY(!child<QPushButton>(state, "errorRetryButton")->isVisible());
        int retried = 0;
        in.onRetry = [&retried] { ++retried; };
        picker.setInputs(in);
        norvane::test::click(state, "errorRetryButton");
        // Compared right away, so the callback has to run within the click.
        QCOMPARE(retried, 1);
        // Loading shows the block's loading state, never the failure; the people then the pickers.
        in.loading = true;
        picker.setInputs(in);
        // people is still empty here, but loading takes precedence over the failure.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Loading);
        QVERIFY(showsText(&picker, "Loading people…"));
        in.loading = false;
        in.people = linePeople();
        picker.setInputs(in);
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(child<SearchableDropdown>(&picker, "reportingManager")->isVisible());
    }

    void executiveUnderAManagerWithoutOfficers()
    {
        ReportingLinePicker picker;
        picker.resize(700, 300);
        picker.show();
        // Start values that differ from the expected result, so the comparison at the end cannot
        // pass unless onChanged has run.
        std::pair<rl::Id, rl::Id> reported{-1, -1};
        ReportingLinePicker::Inputs in;
        in.level = "Executive";
        in.people = linePeople();
        // 12 has no officer, which is what disables the second picker below.
        in.managerId = 12;
        in.selfName = "Esha Exec";
        in.selfId = 20;
        in.onChanged = [&reported](rl::Id m, rl::Id o) { reported = {m, o}; };
        picker.setInputs(in);
        auto *officer = child<SearchableDropdown>(&picker, "reportingOfficer");
        QVERIFY(!officer->isEnabled());
        QVERIFY(showsText(&picker, "No Officers in this team"));
        QVERIFY(showsText(
            &picker,
            "No Officers under Nikhil Manager -- they will report straight to the Manager."));
        QVERIFY(showsText(&picker, "Esha Exec  Executive"));

        // Moving to the manager with an officer: the officer picker opens up.
        in.managerId = 10;
        in.officerId = 11;
        picker.setInputs(in);
        // Looked up again after setInputs() instead of relying on the earlier pointer.
        officer = child<SearchableDropdown>(&picker, "reportingOfficer");
        QVERIFY(officer->isEnabled());
        auto *manager = child<SearchableDropdown>(&picker, "reportingManager");
        // Takes the place of a user's choice; the value is wrapped as qint64, the type of the ids.
        emit manager->changed(QVariant::fromValue(qint64(12)));
        // 11 belongs to 10, so choosing 12 clears the officer in the same report.
        QCOMPARE(reported, (std::pair<rl::Id, rl::Id>{12, std::nullopt}));
    }
};
// Each class is registered on its own, while the one .moc include below covers both.
NORVANE_TEST(TstReportingLinePicker)

#include "tst_reporting_line_picker.moc"
