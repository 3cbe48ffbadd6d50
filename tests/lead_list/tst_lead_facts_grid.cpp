/*
 * Checks the facts card of a lead on two levels: the plain list of cells that
 * lead_fact_cells::build makes from a Lead, and the LeadFactsGrid widget that shows them. The cell
 * tests pass a fixed time, so their texts and badges do not depend on the clock. The widget tests
 * change the lead, width or expansion and often compare the result with a second grid built
 * directly for the final lead. Replaced widgets are deleted later through the event loop, so
 * several tests flush those deletions before they look at the children. Server calls go to the
 * fixture's fake backend.
 */
#include "lead_check_fixture.h"
#include "lead_list_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/widgets/copyable_code.h"
#include "features/lead_list/models/lead_fact_cells.h"
#include "features/lead_list/widgets/lead_facts_grid.h"

#include <cmath>

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>

using namespace lead_check_test;
using namespace norvane::test;
using Cell = LeadFactCell;

// Lets the nested enums be stored in test table columns and fetched again. The macro has to stand
// outside any namespace, hence its place before the anonymous one.
Q_DECLARE_METATYPE(Cell::PhoneMark)
Q_DECLARE_METATYPE(Cell::Badge)

namespace {

// The 41 in the path is the id makeLead gives its lead; change them together or the fake backend
// will not match the request.
const QString kPrimary = QStringLiteral("/api/leads/41/primary-phone/");
const QDateTime kNow = QDateTime::fromString("2025-06-05T12:00:00Z", Qt::ISODate); // 17:30 IST

// The default lead has one phone and no alternate, so no primary marks appear unless a test adds a
// second number. Keys in extra replace defaults, as "phone" does in some tests.
Lead makeLead(const QJsonObject &extra = {}, const QString &status = QStringLiteral("NEW"))
{
    QJsonObject keys{{"phone", "9876500001"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        keys.insert(it.key(), it.value());
    return lead_list_test::lead(41, status, "2025-03-01T10:00:00Z", keys);
}

// Returns a pointer into the given list, or null if the fact has no cell. The list must outlive
// the pointer, so callers keep it in a named variable instead of passing the result of build
// directly.
const Cell *find(const QList<Cell> &cells, LeadFact fact)
{
    for (const Cell &c : cells)
        if (c.fact == fact)
            return &c;
    return nullptr;
}

QStringList captions(const QList<Cell> &cells)
{
    QStringList out;
    for (const Cell &c : cells)
        out << c.label;
    return out;
}

// The captions every lead has, in display order. Closing cells such as "Closed by" come after
// them, so tests append those to this list.
const QStringList kTwelve{"Mobile",  "Alternate mobile", "Email",         "City",
                          "State",   "PIN code",         "Onboarding As", "Star rating",
                          "Product", "Category",         "Source",        "Assigned to"};

// The cells' names that a user can see in the grid right now.
QStringList visibleCells(const LeadFactsGrid *grid)
{
    // isVisibleTo asks whether a cell would show if the grid did, so collapsed rows are left out
    // whatever the window's state. mid(5) cuts the "fact_" prefix: "fact_city" gives "city". The
    // order is that of the child widgets, which need not be the display order once cells have been
    // swapped.
    QStringList out;
    for (QWidget *w : grid->findChildren<QWidget *>())
        if (w->objectName().startsWith("fact_") && w->isVisibleTo(grid))
            out << w->objectName().mid(5);
    return out;
}

} // namespace

// The facts a lead shows, in order, with their empty texts, edit offers and badges.
class TstLeadFactCells : public QObject
{
    Q_OBJECT

private slots:
    void bareLeadShowsTwelveCellsWithEmptyTexts()
    {
        const QList<Cell> cells = lead_fact_cells::build(makeLead(), kNow);
        // Comparing the captions first also guards the lookups below, which use find's result
        // without a null check.
        QCOMPARE(captions(cells), kTwelve);
        const auto text = [&](LeadFact f) { return find(cells, f)->text; };
        QCOMPARE(text(LeadFact::AlternateMobile), QStringLiteral("Not added"));
        QCOMPARE(text(LeadFact::Email), QStringLiteral("Not added"));
        QCOMPARE(text(LeadFact::StarRating), QStringLiteral("Not rated"));
        QCOMPARE(text(LeadFact::Category), QStringLiteral("Not set"));
        QCOMPARE(text(LeadFact::AssignedTo), QStringLiteral("Unassigned"));
        // kind and empty are separate: kind Empty here goes with the placeholder text, while the
        // empty flag picks between Add and Edit. An unassigned lead has the first without the
        // second; a blank PIN code sets the flag.
        QCOMPARE(find(cells, LeadFact::AssignedTo)->kind, Cell::Kind::Empty);
        QVERIFY(!find(cells, LeadFact::AssignedTo)->empty); // offers Edit, never Add
        QVERIFY(find(cells, LeadFact::Pincode)->empty);
        for (const Cell &c : cells)
            QVERIFY2(c.editable, qPrintable(c.label));
        QCOMPARE(find(cells, LeadFact::StarRating)->editTooltip(),
                 QStringLiteral("Add star rating"));
        QCOMPARE(find(cells, LeadFact::Mobile)->editTooltip(), QStringLiteral("Edit mobile"));
    }

    void fullLeadAddsTheClosingCellsWithoutEdits()
    {
        // The values are untidy on purpose: blanks around the email, a lower-case category and a
        // closer's name made of blanks only. That last one counts as no name, so the captions
        // below go from the twelve straight to "Attempt outcome".
        const Lead lead = makeLead({{"email", " a@b.co "},
                                    {"pincode", "560001"},
                                    {"lead_star", 3},
                                    {"lead_category", "warm"},
                                    {"closed_by_name", "  "},
                                    {"contact_outcome", "BUSY"},
                                    {"contact_attempts", 2},
                                    {"next_attempt_at", "2025-06-08T10:00:00Z"},
                                    {"assigned_to", lead_list_test::person("ravi")}});
        QList<Cell> cells = lead_fact_cells::build(lead, kNow);
        const QStringList full = kTwelve + QStringList{"Attempt outcome", "Next attempt"};
        QCOMPARE(captions(cells), full);
        QVERIFY(!find(cells, LeadFact::AttemptOutcome)->editable);
        QVERIFY(find(cells, LeadFact::AttemptOutcome)->text.endsWith(" · attempt 2"));
        QCOMPARE(find(cells, LeadFact::Email)->kind, Cell::Kind::Copyable);
        QCOMPARE(find(cells, LeadFact::Email)->copyLabel, QStringLiteral("Email"));
        // The tooltip uses the caption in lower case, so "PIN code" becomes "pin code".
        QCOMPARE(find(cells, LeadFact::Pincode)->editTooltip(), QStringLiteral("Edit pin code"));
        QCOMPARE(find(cells, LeadFact::StarRating)->stars, 3);
        const Cell *category = find(cells, LeadFact::Category);
        QCOMPARE(category->text, QStringLiteral("Warm"));
        // The stored "warm" ends up in two forms: "Warm" to read, and the upper-case code "WARM"
        // as the tag, which is also the form the style lookup below is given.
        QCOMPARE(category->tags, QStringList(QStringLiteral("WARM")));
        QCOMPARE(LeadCategoryStyle::of("WARM").text, QColor::fromRgba(0xFFB45309));
        QCOMPARE(find(cells, LeadFact::AssignedTo)->kind, Cell::Kind::Person);

        // Assigning a new list ends the cells that category points into, so that pointer must not
        // be used from here on.
        cells = lead_fact_cells::build(
            makeLead({{"closed_by_name", "Asha"}, {"contact_outcome", "BUSY"}}), kNow);
        const QStringList closing = kTwelve + QStringList{"Closed by", "Attempt outcome"};
        QCOMPARE(captions(cells), closing);
        QCOMPARE(find(cells, LeadFact::ClosedBy)->kind, Cell::Kind::Person);
        // This lead has an outcome but no attempt count, so the text has no "attempt" suffix,
        // unlike the " · attempt 2" above.
        QVERIFY(!find(cells, LeadFact::AttemptOutcome)->text.contains("attempt"));
    }

    void convertedLeadHidesContactsAndOffersNoEdits()
    {
        // The lead does have both numbers and an email, so "Hidden" comes from the status and not
        // from missing values. The kind is Empty rather than Copyable for the same cells.
        const QList<Cell> cells = lead_fact_cells::build(
            makeLead({{"alternate_phone", "9876500002"}, {"email", "a@b.co"}}, "CONVERTED"), kNow);
        for (LeadFact f : {LeadFact::Mobile, LeadFact::AlternateMobile, LeadFact::Email}) {
            QCOMPARE(find(cells, f)->text, QStringLiteral("Hidden"));
            QCOMPARE(find(cells, f)->kind, Cell::Kind::Empty);
        }
        for (const Cell &c : cells)
            QVERIFY2(!c.editable, qPrintable(c.label));
    }

    void phoneCellsMarkThePrimaryNumber_data()
    {
        QTest::addColumn<QString>("alternate");
        QTest::addColumn<bool>("alternateIsPrimary");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mobileShows");
        QTest::addColumn<Cell::PhoneMark>("mobileMark");
        QTest::addColumn<QString>("alternateShows");
        QTest::addColumn<Cell::PhoneMark>("alternateMark");
        using M = Cell::PhoneMark;
        QTest::newRow("phone primary")
            << "9876500002" << false << "NEW"
            << "9876500001" << M::Primary << "9876500002" << M::MakePrimary;
        QTest::newRow("alternate primary")
            << "9876500002" << true << "NEW"
            << "9876500002" << M::MakePrimary << "9876500001" << M::Primary;
        // With a single number there is nothing to choose between, so not even the phone is marked
        // as primary.
        QTest::newRow("one number") << "" << false << "NEW"
                                    << "9876500001" << M::None << "Not added" << M::None;
        // A lead pending approval still shows which number is primary, but loses the offer to
        // change it.
        QTest::newRow("locked lead") << "9876500002" << false << "PENDING_APPROVAL"
                                     << "9876500001" << M::Primary << "9876500002" << M::None;
    }
    void phoneCellsMarkThePrimaryNumber()
    {
        QFETCH(QString, alternate);
        QFETCH(bool, alternateIsPrimary);
        QFETCH(QString, status);
        const QList<Cell> cells = lead_fact_cells::build(
            makeLead({{"alternate_phone", alternate}, {"alternate_is_primary", alternateIsPrimary}},
                     status),
            kNow);
        const Cell *mobile = find(cells, LeadFact::Mobile);
        const Cell *other = find(cells, LeadFact::AlternateMobile);
        // QTEST compares with the named column of the current row, so the four expected values
        // need no QFETCH.
        QTEST(mobile->text, "mobileShows");
        QTEST(mobile->mark, "mobileMark");
        QTEST(other->text, "alternateShows");
        QTEST(other->mark, "alternateMark");
        // Without an alternate its cell holds only the "Not added" text, so the copy labels are
        // checked just for rows with two numbers.
        if (!alternate.isEmpty()) {
            QCOMPARE(mobile->copyLabel, QStringLiteral("Mobile number"));
            QCOMPARE(other->copyLabel, QStringLiteral("Alternate number"));
        }
    }

    void nextAttemptCell_data()
    {
        QTest::addColumn<QJsonObject>("keys");
        QTest::addColumn<QString>("text"); // empty: no cell
        QTest::addColumn<Cell::Badge>("badge");
        using B = Cell::Badge;
        const auto at = [](const char *when) { return QJsonObject{{"next_attempt_at", when}}; };
        QTest::newRow("none") << QJsonObject{} << "" << B::None;
        // 11:00 UTC is 16:30 in India, an hour before kNow's 17:30, so the badge is Overdue
        // although the date is still today's. The next row, 17:00 UTC, is 22:30 on the same Indian
        // day and gets Today.
        QTest::newRow("hour ago") << at("2025-06-05T11:00:00Z") << "04:30 PM, 5 Jun" << B::Overdue;
        QTest::newRow("later today") << at("2025-06-05T17:00:00Z") << "10:30 PM, 5 Jun" << B::Today;
        // 00:30 on the 6th in India, though still the 5th in UTC.
        QTest::newRow("past India midnight")
            << at("2025-06-05T19:00:00Z") << "12:30 AM, 6 Jun" << B::Tomorrow;
        // 8 June lies beyond tomorrow, and such dates carry no badge.
        QTest::newRow("in three days")
            << at("2025-06-08T10:00:00Z") << "03:30 PM, 8 Jun" << B::None;
        // "soon" is no date, so the lead has no next attempt and gets no cell at all, the same as
        // without the key.
        QTest::newRow("unreadable") << at("soon") << "" << B::None;
        // Both flags are set here, and the number check wins over the nurture text.
        QTest::newRow("number check")
            << QJsonObject{{"number_check_pending", true}, {"is_nurture", true}}
            << "None · the number is with the TL to check" << B::None;
        // The time given has passed and would be Overdue by itself; nurture replaces both the time
        // and the badge.
        QTest::newRow("nurture") << QJsonObject{{"is_nurture", true},
                                                {"next_attempt_at", "2025-06-05T11:00:00Z"}}
                                 << "Nurture · reminders stopped" << B::None;
    }
    void nextAttemptCell()
    {
        QFETCH(QJsonObject, keys);
        QFETCH(QString, text);
        QFETCH(Cell::Badge, badge);
        const Lead lead = makeLead(keys);
        // The expected texts are Indian times, so they must come out the same with the zone set to
        // PST8PDT; formatting in the machine's own zone would fail here.
        lead_list_test::MachineZone zone("PST8PDT");
        const QList<Cell> cells = lead_fact_cells::build(lead, kNow); // kept: cell points into it
        const Cell *cell = find(cells, LeadFact::NextAttempt);
        // The cell exists only if there is a time or one of the two flags. The "none" and
        // "unreadable" rows end here.
        if (!lead.nextAttemptAt && !lead.numberCheckPending && !lead.isNurture) {
            QVERIFY(!cell);
            return;
        }
        QVERIFY(cell);
        QCOMPARE(cell->text, text);
        QCOMPARE(cell->badge, badge);
        QVERIFY(!cell->editable);
        if (lead.numberCheckPending || lead.isNurture)
            QCOMPARE(cell->kind, Cell::Kind::Empty);
    }

    void primaryAnswerSetsBothNumbers()
    {
        const Lead lead =
            makeLead({{"alternate_phone", "9876500002"}, {"alternate_is_primary", false}});
        // When the answer carries both numbers they are taken as they are: phone and alternate
        // have changed places, and the flag stays false.
        Lead a = lead_fact_cells::withPrimaryAnswer(
            lead, QJsonObject{{"phone", "9876500002"}, {"alternate_phone", "9876500001"}});
        QCOMPARE(a.phone, QStringLiteral("9876500002"));
        QCOMPARE(a.alternatePhone, QStringLiteral("9876500001"));
        QVERIFY(!a.alternateIsPrimary);
        // An answer without numbers: the alternate becomes the phone, nothing else is kept.
        Lead b = lead_fact_cells::withPrimaryAnswer(
            lead,
            QJsonObject{{"alternate_is_primary", true}, {"alternate_phone", QJsonValue::Null}});
        // The phone comes from the lead's own alternate, since the answer has none, while the flag
        // is taken from the answer.
        QCOMPARE(b.phone, QStringLiteral("9876500002"));
        QCOMPARE(b.alternatePhone, QString());
        QVERIFY(b.alternateIsPrimary);
    }
};

// The card: columns by width, "View more", edit requests and the make-primary request.
class TstLeadFactsGrid : public QObject
{
    Q_OBJECT

private slots:
    void rowsShownFollowTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("closed");
        // 439 and 440 are the two sides of the column limit. The closed card shows four rows
        // either way: four cells in one column, eight in two.
        QTest::newRow("narrow") << 439 << QStringList{"mobile", "alternateMobile", "email", "city"};
        QTest::newRow("wide") << 440 << QStringList{"mobile",       "alternateMobile", "email",
                                                    "city",         "state",           "pincode",
                                                    "onboardingAs", "starRating"};
    }
    void rowsShownFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(QStringList, closed);
        PaneFixture fx;
        auto *grid = fx.show(new LeadFactsGrid(makeLead({{"remarks", "Call after 5"}})));
        grid->resize(width, 400);
        QCOMPARE(grid->columns(), width >= 440 ? 2 : 1);
        QCOMPARE(visibleCells(grid), closed);
        QVERIFY(!child<QWidget>(grid, "remarksRow")->isVisibleTo(grid));
        QCOMPARE(child<QLabel>(grid, "detailsToggleText")->text(), QStringLiteral("View more"));

        click(grid, "detailsToggle");
        QVERIFY(grid->isExpanded());
        // Opened, the card shows the twelve cells at either width.
        QCOMPARE(visibleCells(grid).size(), 12);
        QVERIFY(child<QWidget>(grid, "remarksRow")->isVisibleTo(grid));
        QVERIFY(showsText(grid, "Call after 5"));
        QCOMPARE(child<QLabel>(grid, "detailsToggleText")->text(), QStringLiteral("View less"));

        // A patched lead keeps the card open.
        grid->setLead(makeLead({{"city", "Pune"}}));
        QVERIFY(grid->isExpanded());
        QVERIFY(showsText(grid, "Pune"));
        QVERIFY(showsText(grid, "No remarks yet"));
        click(grid, "detailsToggle");
        QCOMPARE(visibleCells(grid), closed);
    }

    // Another lead of the same shape changes only the cells whose facts differ; the grid
    // then reads exactly as one built for that lead.
    void anotherLeadRefillsOnlyTheChangedCells()
    {
        PaneFixture fx;
        auto *grid = fx.show(new LeadFactsGrid(
            makeLead({{"city", "Pune"}, {"lead_star", 2}, {"remarks", "Call after 5"}})));
        grid->resize(600, 400);
        click(grid, "detailsToggle");
        // A QPointer turns null when its widget is deleted, which lets the test tell a kept cell
        // from a new one with the same name. The state is blank in both leads, so its cell must
        // survive.
        const QPointer<QWidget> state = child<QWidget>(grid, "fact_state");
        const QPointer<QWidget> stars = child<QWidget>(grid, "fact_starRating");

        const Lead other = makeLead({{"phone", "9876500002"},
                                     {"city", "Nagpur"},
                                     {"lead_star", 5},
                                     {"remarks", "Visit on Monday"}});
        grid->setLead(other);
        // A replaced cell may only be marked for deletion so far. Running the deletions now makes
        // the pointer checks meaningful and keeps old cells out of the searches below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(state);
        QCOMPARE(child<QWidget>(grid, "fact_state"), state.data());
        // Another rating is the same cell with other stars filled.
        QVERIFY(stars);
        QCOMPARE(child<QWidget>(grid, "fact_starRating"), stars.data());
        QCOMPARE(child<QWidget>(grid, "factStars")->property("filled").toInt(), 5);
        QVERIFY(grid->isExpanded());
        QVERIFY(showsText(grid, "Nagpur"));
        QVERIFY(showsText(grid, "Visit on Monday"));
        QVERIFY(!showsText(grid, "Pune"));
        QVERIFY(!showsText(grid, "Call after 5"));

        // A swapped-in cell asks for its edit as a built one does.
        QSignalSpy edits(grid, &LeadFactsGrid::editRequested);
        // The search starts from the city cell because every editable cell has a button of this
        // name.
        click(child<QToolButton>(child<QWidget>(grid, "fact_city"), "factEditButton"));
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().at(0).value<LeadFact>(), LeadFact::City);

        auto *fresh = fx.show(new LeadFactsGrid(other));
        fresh->resize(600, 400);
        click(fresh, "detailsToggle");
        // A swapped-in cell can sit elsewhere among the child widgets than one built at the start,
        // so the texts and names are compared without regard to order.
        const auto sorted = [](QStringList texts) {
            texts.sort();
            return texts;
        };
        QCOMPARE(sorted(visibleTexts(grid)), sorted(visibleTexts(fresh)));
        QCOMPARE(sorted(visibleCells(grid)), sorted(visibleCells(fresh)));
    }

    // Whatever changes from one lead to the next (texts, stars, colours, badges, the copy
    // value, a cell of another kind, cells added), the refilled grid looks and reads exactly
    // as one built for the second lead: the same picture, texts, tips and copied values. Given
    // the lead in steps, it reads as the first lead's until the last step.
    void anotherLeadReadsAsOneBuiltForIt_data()
    {
        QTest::addColumn<QJsonObject>("first");
        QTest::addColumn<QJsonObject>("second");
        QTest::addColumn<QString>("status"); // of the second lead
        QTest::addColumn<bool>("inSteps");
        // The grid is not given a time as build is, so these dates are set from the real clock:
        // soon is a day ahead, past an hour ago and later three days ahead. No text is written out
        // as expected, since the two grids are only compared with each other.
        const QString soon = QDateTime::currentDateTimeUtc().addDays(1).toString(Qt::ISODate);
        const QString past = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
        const QString later = QDateTime::currentDateTimeUtc().addDays(3).toString(Qt::ISODate);
        const QJsonObject full{{"email", "asha@mail.in"},
                               {"city", "Pune"},
                               {"lead_star", 2},
                               {"lead_category", "HOT"},
                               {"products", QJsonArray{"UNLISTED"}},
                               {"source", "WEBSITE"},
                               {"assigned_to", QJsonObject{{"id", 1}, {"username", "ravi"}}},
                               {"remarks", "Call after 5"},
                               {"next_attempt_at", past}};
        // Copies the full lead and replaces only the named keys, so each row shows just what
        // differs between its two leads.
        const auto with = [&full](const QJsonObject &changes) {
            QJsonObject o = full;
            for (auto it = changes.begin(); it != changes.end(); ++it)
                o.insert(it.key(), it.value());
            return o;
        };
        struct Case
        {
            const char *name;
            QJsonObject first;
            QJsonObject second;
            QString status;
        };
        const QList<Case> cases{
            {"texts, stars, tags, person", full,
             with({{"phone", "9876500009"},
                   {"email", "omar@mail.in"},
                   {"city", "Nagpur"},
                   {"lead_star", 5},
                   {"products", QJsonArray{"PMS"}},
                   {"source", "REFERRAL"},
                   {"assigned_to", QJsonObject{{"id", 2}, {"username", "meena"}}},
                   {"remarks", "Visit on Monday"}}),
             "NEW"},
            {"category and badge colours", full,
             with({{"lead_category", "COLD"}, {"next_attempt_at", soon}}), "NEW"},
            {"badge gone, copy value gone", full,
             with({{"next_attempt_at", later}, {"email", ""}}), "NEW"},
            {"values added where none were", QJsonObject{}, full, "NEW"},
            {"values removed", full, QJsonObject{}, "NEW"},
            {"more tags, closing cells", full,
             with({{"products", QJsonArray{"UNLISTED", "PMS"}},
                   {"closed_by_name", "Tara"},
                   {"contact_outcome", "NO_ANSWER"}}),
             "NEW"},
            {"no longer editable", full, full, "CONVERTED"}};
        // Each of the seven cases runs twice, once through setLead and once in steps, which makes
        // fourteen rows. The suffix keeps their names apart.
        for (const bool inSteps : {false, true}) {
            for (const Case &c : cases)
                QTest::newRow(qPrintable(QString::fromLatin1(c.name) +
                                         (inSteps ? QStringLiteral(" (in steps)") : QString())))
                    << c.first << c.second << c.status << inSteps;
        }
    }
    void anotherLeadReadsAsOneBuiltForIt()
    {
        QFETCH(QJsonObject, first);
        QFETCH(QJsonObject, second);
        QFETCH(QString, status);
        QFETCH(bool, inSteps);
        PaneFixture fx;
        auto *page = fx.show(new QWidget);
        page->resize(1200, 800);
        // This grid starts with the first lead and is changed later; fresh is built for the second
        // lead from the outset and is the yardstick.
        auto *grid = new LeadFactsGrid(makeLead(first), page);
        const Lead other = makeLead(second, status);
        auto *fresh = new LeadFactsGrid(other, page);
        // Expanded before they show: no expansion runs, which would take each from its own
        // height at its own pace (part way, a busy machine reads them apart).
        for (LeadFactsGrid *g : {grid, fresh}) {
            // Both get the same size, since the pictures are compared pixel by pixel. At 560 wide
            // and 600 apart they do not overlap on the page.
            g->setGeometry(g == grid ? 0 : 600, 0, 560, 760);
            g->setExpanded(true);
            g->show();
        }
        QCoreApplication::sendPostedEvents();
        // Every shown widget: where it is, its class and name, and what it says.
        const auto reading = [](const LeadFactsGrid *g) {
            return norvane::test::widgetReading(g, [](const QWidget *w) {
                QString more;
                if (auto *copy = qobject_cast<const CopyCodeButton *>(w))
                    more += QStringLiteral(" copies=") + copy->value();
                // Stars and the category colour carry no text of their own, so their state is read
                // from these properties; a widget without the property adds nothing.
                for (const char *p : {"filled", "categoryCode"})
                    if (w->property(p).isValid())
                        more += QStringLiteral(" %1=%2").arg(p, w->property(p).toString());
                return more;
            });
        };
        if (inSteps) {
            // Taken before beginLead, so that the start of the change is covered by the comparison
            // too.
            const auto before = reading(grid);
            // beginLead may already report that it is done, in which case no step follows.
            // Otherwise buildStep is called until it returns true.
            bool done = grid->beginLead(other);
            for (int steps = 1; !done; ++steps) {
                // The limit turns a build that never finishes into a failure instead of a hang.
                QVERIFY2(steps < 20, "the steps never end");
                // Handling events between the steps gives any early change the chance to appear,
                // as it would in a running program.
                QCoreApplication::processEvents();
                QCOMPARE(reading(grid), before); // nothing of the other lead until the last
                done = grid->buildStep();
            }
            QVERIFY(grid->isBuilt());
        } else {
            grid->setLead(other);
        }
        // Deferred deletions are asked for by type, because an ordinary pass may leave them
        // waiting. Removing widgets can lead to new layout work, so the sequence is repeated
        // before the grids are read.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        QCOMPARE(reading(grid), reading(fresh));
        QCOMPARE(grid->grab().toImage(), fresh->grab().toImage());
    }

    // A grid built in steps shows nothing until whole, takes more than one step, and ends as
    // the grid built at once, whatever came in between.
    void builtInStepsReadsAsOneBuiltAtOnce_data()
    {
        QTest::addColumn<QString>("between"); // what happens after the first step
        QTest::newRow("steps alone") << "";
        QTest::newRow("another lead") << "lead";
        QTest::newRow("expanded") << "expand";
    }
    void builtInStepsReadsAsOneBuiltAtOnce()
    {
        QFETCH(QString, between);
        PaneFixture fx;
        auto *page = fx.show(new QWidget);
        page->resize(1200, 800);
        const Lead first = makeLead({{"email", "a@b.in"}, {"city", "Pune"}, {"lead_star", 3}});
        const Lead other = makeLead({{"remarks", "Call after 5"}, {"products", QJsonArray{"PMS"}}},
                                    "CONTACTED");
        // The lead both grids must end with: the second one only if it arrives between the steps,
        // otherwise the first.
        const Lead &shown = between == "lead" ? other : first;
        auto *stepped = new LeadFactsGrid(first, LeadFactsGrid::Build::InSteps, page);
        auto *whole = new LeadFactsGrid(shown, page);
        whole->setExpanded(between == "expand"); // before it shows: no expansion runs
        for (LeadFactsGrid *g : {stepped, whole}) {
            g->setGeometry(g == stepped ? 0 : 600, 0, 560, 760);
            g->show();
        }
        QCoreApplication::sendPostedEvents();
        // Showing the grid and delivering its posted events does not finish the build; the calls
        // to buildStep do.
        QVERIFY(!stepped->isBuilt());
        QVERIFY(!stepped->buildStep());
        // The first step has made some rows, yet none may be visible until the whole body is in
        // place.
        QCOMPARE(visibleCells(stepped), QStringList());
        // Both changes reach a half-built grid. Neither may lose the work still to do: the loop
        // below must reach the end with the new lead or the new expansion.
        if (between == "lead")
            stepped->setLead(other);
        else if (between == "expand")
            stepped->setExpanded(true);
        // Starts at one for the step already taken, so the count matches the formula below. The
        // first lead has twelve cells, which are six rows in two columns; at two rows a step, for
        // example, that would be three steps plus the final one, four in all.
        int steps = 1; // the one above
        do
            QVERIFY2(++steps < 20, "the steps never end");
        while (!stepped->buildStep());
        QVERIFY(stepped->isBuilt());
        // A step for each few rows, and one that puts the body in place.
        if (between.isEmpty())
            QCOMPARE(steps, int(std::ceil(lead_fact_cells::build(first).size() / 2.0 /
                                          LeadFactsGrid::kRowsPerStep)) + 1);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        const auto reading = [](const LeadFactsGrid *g) {
            return norvane::test::widgetReading(g, [](const QWidget *w) {
                return w->property("filled").isValid()
                           ? QStringLiteral(" filled=") + w->property("filled").toString()
                           : QString();
            });
        };
        QCOMPARE(reading(stepped), reading(whole));
        QCOMPARE(stepped->grab().toImage(), whole->grab().toImage());
        // The rows under "View more" too.
        const auto values = [](const LeadFactsGrid *g) {
            // findChildren also returns hidden labels, which the picture and the reading leave
            // out. Each value is prefixed with its parent's name, so a right text in the wrong
            // cell is noticed.
            QStringList out;
            for (const QLabel *l : g->findChildren<QLabel *>(QStringLiteral("factValue")))
                out << l->parentWidget()->objectName() + u'=' + l->text();
            return out;
        };
        QCOMPARE(values(stepped), values(whole));
    }

    // Cells rebuilt for a lead that is no longer editable leave the focus where it was.
    void focusStaysWhileCellsAreRebuilt()
    {
        PaneFixture fx;
        auto *grid = fx.show(new LeadFactsGrid(makeLead({{"remarks", "Call after 5"}})));
        grid->resize(600, 700);
        // Where the focus would go from the card.
        auto *elsewhere = new QLineEdit(grid->parentWidget());
        elsewhere->move(0, 720);
        elsewhere->show();
        click(grid, "detailsToggle");
        QCoreApplication::processEvents();
        auto *remarks = child<QPushButton>(grid, "remarksButton");
        remarks->setFocus();
        // Confirmed before the lead changes, so that a failure further down points to setLead.
        QVERIFY(remarks->hasFocus());
        grid->setLead(makeLead({{"remarks", "Call after 5"}}, QStringLiteral("CONVERTED")));
        // The same pointer is used again, so the remarks button has to survive the change as the
        // same widget, not be replaced by a twin.
        QVERIFY(remarks->hasFocus());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Looked up after the deletions have run, since a button still waiting for its deletion
        // would be found. Its absence shows that the cells really were rebuilt.
        QVERIFY(!child<QWidget>(grid, "fact_city")->findChild<QToolButton *>("factEditButton"));
    }

    void editButtonsAskForTheirEdit()
    {
        PaneFixture fx;
        auto *grid = fx.show(new LeadFactsGrid(makeLead({{"lead_star", 4}})));
        grid->resize(600, 400);
        QSignalSpy edits(grid, &LeadFactsGrid::editRequested);
        QSignalSpy remarks(grid, &LeadFactsGrid::remarksRequested);
        auto *star = child<QWidget>(grid, "fact_starRating");
        auto *button = child<QToolButton>(star, "factEditButton");
        QCOMPARE(button->toolTip(), QStringLiteral("Edit star rating"));
        click(button);
        QCOMPARE(edits.size(), 1);
        QCOMPARE(edits.first().at(0).value<LeadFact>(), LeadFact::StarRating);
        // The second argument is the button's lower left corner in screen coordinates, so it has
        // to be worked out from the button itself.
        QCOMPARE(edits.first().at(1).toPoint(), button->mapToGlobal(QPoint(0, button->height())));

        click(grid, "detailsToggle");
        // The row as a whole reacts to a click, not only its button, which reads "Add" because
        // this lead has no remarks.
        click(grid, "remarksRow");
        QCOMPARE(child<QPushButton>(grid, "remarksButton")->text(), QStringLiteral("Add"));
        QCOMPARE(remarks.size(), 1);
    }

    void lockedLeadHasNoEditButtonsButItsRemarksOpen()
    {
        PaneFixture fx;
        auto *grid = fx.show(new LeadFactsGrid(makeLead({{"remarks", "Done"}}, "CONVERTED")));
        grid->resize(600, 400);
        QSignalSpy remarks(grid, &LeadFactsGrid::remarksRequested);
        // The search covers the cells behind "View more" as well, although the card is still
        // closed here.
        QVERIFY(grid->findChildren<QToolButton *>("factEditButton").isEmpty());
        click(grid, "detailsToggle");
        // The lock applies to the facts only: remarks can still be asked for, and the button reads
        // "Edit" since there is a text.
        click(grid, "remarksButton");
        QCOMPARE(child<QPushButton>(grid, "remarksButton")->text(), QStringLiteral("Edit"));
        QCOMPARE(remarks.size(), 1);
    }

    void makePrimaryIsSentOnceAndPatchesTheLead()
    {
        PaneFixture fx;
        fx.backend->on("POST", kPrimary,
                       FakeBackend::json(200, QJsonObject{{"phone", "9876500002"},
                                                          {"alternate_phone", "9876500001"},
                                                          {"alternate_is_primary", false}}));
        // The answer is held back until release is called, which gives the test time to look at
        // the grid while the request is out.
        fx.backend->hold("POST", kPrimary);
        auto *grid = fx.show(new LeadFactsGrid(makeLead({{"alternate_phone", "9876500002"}})));
        grid->resize(600, 400);
        QSignalSpy patched(grid, &LeadFactsGrid::leadPatched);
        QSignalSpy logged(grid, &LeadFactsGrid::activityLogged);
        QVERIFY(child<QWidget>(child<QWidget>(grid, "fact_mobile"), "primaryBadge"));
        click(child<QWidget>(grid, "fact_alternateMobile"), "makePrimaryButton");
        // Waits until the request has arrived, so the checks below see the busy state and not the
        // moment before it.
        QVERIFY(fx.backend->waitForHeld("POST", kPrimary, 1));
        QVERIFY(grid->isMakingPrimary());
        QVERIFY(child<QWidget>(grid, "makePrimarySpinner"));
        click(grid, "makePrimaryButton"); // does nothing while one is out
        fx.backend->release("POST", kPrimary);
        // The log signal is awaited because everything after the answer runs through the event
        // loop. The request count below then proves that the second click sent nothing.
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        QCOMPARE(fx.backend->requests("POST", kPrimary).size(), 1);
        QCOMPARE(patched.size(), 1);
        // The signal carries the whole patched lead, with the two numbers exchanged as in the
        // answer.
        const Lead sent = patched.first().first().value<Lead>();
        QCOMPARE(sent.phone, QStringLiteral("9876500002"));
        QCOMPARE(sent.alternatePhone, QStringLiteral("9876500001"));
        QVERIFY(fx.window.waitForSnack("9876500002 is now the primary number"));
        QVERIFY(!grid->isMakingPrimary());
        // The grid updates its own lead too; the test does not hand the patched one back through
        // setLead.
        QCOMPARE(grid->lead().phone, QStringLiteral("9876500002"));
    }

    void makePrimaryRefusalIsShown()
    {
        PaneFixture fx;
        fx.backend->on("POST", kPrimary,
                       FakeBackend::json(403, QJsonObject{{"error", "Not your lead"}}));
        auto *grid = fx.show(new LeadFactsGrid(makeLead({{"alternate_phone", "9876500002"}})));
        grid->resize(600, 400);
        QSignalSpy patched(grid, &LeadFactsGrid::leadPatched);
        click(grid, "makePrimaryButton");
        QVERIFY(fx.window.waitForSnack("Not your lead"));
        // The message may appear before the busy state ends, so the end is awaited separately.
        QVERIFY(waitUntil([&] { return !grid->isMakingPrimary(); }));
        // A refused request leaves the lead as it was: no patch is announced, the phone stays, and
        // the button is there for another try.
        QCOMPARE(patched.size(), 0);
        QCOMPARE(grid->lead().phone, QStringLiteral("9876500001"));
        QVERIFY(child<QWidget>(grid, "makePrimaryButton"));
    }
};

// Both test classes get their meta-object code from the single .moc include below.
NORVANE_TEST(TstLeadFactCells)
NORVANE_TEST(TstLeadFactsGrid)

#include "tst_lead_facts_grid.moc"
