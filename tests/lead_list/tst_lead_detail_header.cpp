/*
 * Checks the lead detail header, its day words, the status menu and the status mover as Qt Test
 * classes, working on real widgets with a fake platform or fake backend behind them. Leads are
 * built from a status and some JSON, put into a header or pane fixture, driven by clicks or direct
 * calls, and then read back through object names, label texts, signal spies and recorded requests.
 * Slots ending in _data supply the rows for the slot of the same name. The mover tests take the
 * longest path: a pick goes to the mover, then a request to the backend, and the answer comes back
 * as a patched lead, a refresh or a snack bar. The opener of the recovery form is shared by the
 * whole process, so tests that set it must clear it again.
 */
#include "lead_activity_fixture.h"
#include "lead_list_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_list/services/case_form_service.h"
#include "features/lead_list/widgets/lead_detail_header.h"
#include "features/lead_list/widgets/lead_detail_header_days.h"
#include "features/lead_list/widgets/lead_status_menu.h"
#include "features/lead_list/widgets/status_logging.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/lead_timeline_entry.h"
#include "features/leads/widgets/ledger_colors.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace lead_list_test;
using norvane::test::await;
using norvane::test::findChildWidget;

namespace {

// The 7 must match the id given by headerLead, since the mover tests register, hold and count
// requests under this exact path.
const QString kPatch = QStringLiteral("/api/leads/7/");

// The id and creation time are fixed so that tests can name exact results: 10:00 UTC on 1 March is
// 15:30 in India, the same date on both clocks, which metaLine reads as "Added 1 Mar 2025".
Lead headerLead(const QString &status, const QJsonObject &extra = {})
{
    return lead(7, status, "2025-03-01T10:00:00Z", extra);
}

// Gives an empty string when no bar is up, so comparing the result with "" is how a test checks
// that nothing was announced.
QString snackText(QWidget *pane)
{
    SnackBar *bar = SnackBar::current(pane);
    return bar ? bar->text() : QString();
}

// A missing label also reads as empty text, so a comparison with non-empty text checks that the
// label exists as well as what it says.
QString labelText(const QObject *root, const QString &name)
{
    auto *label = findChildWidget<QLabel>(root, name);
    return label ? label->text() : QString();
}

// A header shown at a given width.
struct Header
{
    // Declared before the header because the constructor passes window.get() as the header's
    // parent while initialising it. The window owns the header through that parent link, so the
    // raw pointer below is valid for as long as this struct lives.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    LeadDetailHeader *header;

    // Made with its actions, as the pane makes it.
    Header(const Lead &lead, int width, LeadDetailHeader::Actions actions = {})
        : header(new LeadDetailHeader(std::move(actions), window.get()))
    {
        // The colours are worked out from the same lead's status, so the two arguments can't
        // disagree.
        header->setLead(lead, LedgerColors::forStatus(lead.status));
        // No layout is set on the window here, so resizing it would not resize the header; both
        // get the width that decides between the wide and narrow forms.
        window->resize(width, 300);
        header->resize(width, 300);
        window->show();
        // Lets the pending show, resize and layout events run, so tests find the widgets at their
        // final size.
        QCoreApplication::processEvents();
    }
};

// A pane with its status logging and status mover, and what they handed to the list.
struct Pane
{
    std::unique_ptr<QWidget> widget = std::make_unique<QWidget>();
    // The logging and the mover both append here, so the size counts the patches from either of
    // them and an empty list means that neither handed one over.
    QList<Lead> patched;
    int refreshes = 0;
    int reveals = 0;
    StatusLogging *logging = nullptr;
    LeadStatusMover *mover = nullptr;

    // The callbacks capture this, so a Pane has to stay where it was built; moving one would leave
    // them writing to the old address.
    explicit Pane(const Lead &lead)
    {
        widget->resize(600, 800);
        widget->show();
        StatusLogging::Actions logActions;
        logActions.patch = [this](const Lead &l) { patched << l; };
        logActions.refreshAfterActivity = [this] { ++refreshes; };
        // Made before the mover, which takes this pointer in its constructor and closes or opens
        // the sub-status pick through it.
        logging = new StatusLogging(widget.get(), logActions);
        LeadStatusMover::Actions actions;
        actions.patch = [this](const Lead &l) { patched << l; };
        actions.refreshAfterActivity = [this] { ++refreshes; };
        actions.revealSubStatus = [this] { ++reveals; };
        mover = new LeadStatusMover(widget.get(), logging, actions);
        setLead(lead);
    }
    // Both parts must be on the same lead. The constructor uses this for the first lead, and
    // staleAnswerDropped calls it again in the middle of a save to switch the pane to another one.
    void setLead(const Lead &lead)
    {
        logging->setLead(lead);
        mover->setLead(lead);
    }
};

} // namespace

// The India-time day words, on any machine zone.
class TstLeadHeaderDays : public QObject
{
    Q_OBJECT
private slots:
    void istWhen_data()
    {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("expected");
        // The trailing Z in each text makes Qt::ISODate produce a UTC moment, so the rows don't
        // depend on the zone of the machine.
        const auto utc = [](const char *text) {
            return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
        };
        // The present moment is 10 June 2026, 00:30 IST (9 June 19:00 UTC).
        QTest::newRow("late yesterday in India")
            << utc("2026-06-09T18:00:00Z") << "yesterday, 11:30 PM";
        // India is 5:30 ahead of UTC, so its midnight falls at 18:30 UTC. 18:40 on the 9th is
        // therefore 00:10 on the 10th, while 18:00 in the row above is still 23:30 on the 9th,
        // although both share a UTC date.
        QTest::newRow("same UTC day, today in India")
            << utc("2026-06-09T18:40:00Z") << "today, 12:10 AM";
        QTest::newRow("earlier this year") << utc("2026-03-03T10:35:00Z") << "3 Mar, 04:05 PM";
        // 20:00 UTC on 31 December 2025 is 01:30 on 1 January 2026 in India. The year is left out
        // because it equals the present year on India's calendar; comparing UTC years would have
        // added 2025.
        QTest::newRow("new year in India, not in UTC")
            << utc("2025-12-31T20:00:00Z") << "1 Jan, 01:30 AM";
        // 23:30 on 8 June in India is two calendar days before the 10th, so the date replaces the
        // day word.
        QTest::newRow("two days back") << utc("2026-06-08T18:00:00Z") << "8 Jun, 11:30 PM";
        // A different year from the present one brings the year into the text, even though the day
        // and month are close to today's.
        QTest::newRow("last year") << utc("2025-06-09T10:00:00Z") << "9 Jun 2025, 03:30 PM";
    }
    void istWhen()
    {
        QFETCH(QDateTime, moment);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::fromString("2026-06-09T19:00:00Z", Qt::ISODate);
        // The check after this one moves the clock to eight hours behind UTC: 18:40 UTC turns into
        // 10:40 with the instant unchanged. Words made from the moment's own clock fields, without
        // converting to India time first, would differ there.
        QCOMPARE(lead_header_days::istWhen(moment, now), expected);
        // The same instant in another zone's clock gives the same words.
        QCOMPARE(lead_header_days::istWhen(moment.toOffsetFromUtc(-8 * 3600), now), expected);
    }
    // The offset counts calendar days in India, not spans of 24 hours. With now at 00:30 on 10
    // June, India's today runs from 18:30 UTC on the 9th to 18:30 UTC on the 10th, and the three
    // moments sit one minute either side of those edges.
    void istDayOffset()
    {
        const QDateTime now = QDateTime::fromString("2026-06-09T19:00:00Z", Qt::ISODate);
        // 18:31 UTC is 00:01 on 11 June in India, so this is tomorrow, though less than 24 hours
        // ahead.
        QCOMPARE(lead_header_days::istDayOffset(
                     QDateTime::fromString("2026-06-10T18:31:00Z", Qt::ISODate), now),
                 1);
        QCOMPARE(lead_header_days::istDayOffset(
                     QDateTime::fromString("2026-06-10T18:29:00Z", Qt::ISODate), now),
                 0);
        // 18:29 UTC is 23:59 on 9 June in India: a mere 31 minutes before now, yet already
        // yesterday.
        QCOMPARE(lead_header_days::istDayOffset(
                     QDateTime::fromString("2026-06-09T18:29:00Z", Qt::ISODate), now),
                 -1);
    }
};
NORVANE_TEST(TstLeadHeaderDays)

// The record header: its layouts, pill, tags, category chip and meta line.
class TstLeadDetailHeader : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before each test slot, and before each data row of a slot that has rows.
    void init() { norvane::test::installFakePlatform(); }

    // The widths 800 and 400 stand for the wide and narrow layouts. The back button needs two
    // things, the narrow layout and a back action; the first three blocks vary one of them at a
    // time.
    void layouts()
    {
        int backs = 0;
        LeadDetailHeader::Actions actions;
        actions.back = [&backs] { ++backs; };
        {
            // The actions are taken by value, so the same set can be used again for the narrow
            // header below. The braces destroy each window before the next is made.
            Header wide(headerLead("NEW"), 800, actions);
            QVERIFY(wide.header->isWide());
            QVERIFY(findChildWidget(wide.header, "contactGroup"));
            QVERIFY(!findChildWidget(wide.header, "backButton"));
            QVERIFY(!findChildWidget(wide.header, "narrowActions"));
        }
        {
            Header narrow(headerLead("NEW"), 400, actions);
            QVERIFY(!narrow.header->isWide());
            QVERIFY(findChildWidget(narrow.header, "narrowActions"));
            norvane::test::click(narrow.header, "backButton");
            QCOMPARE(backs, 1);
        }
        {
            // The default actions hold an empty back callback, so even the narrow layout has no
            // back button.
            Header noBack(headerLead("NEW"), 400);
            QVERIFY(!findChildWidget(noBack.header, "backButton"));
        }
        // A converted lead loses its call and mail buttons but keeps the label button, and this
        // has to hold in both layouts because each arranges its actions separately.
        for (int width : {400, 800}) {
            Header converted(headerLead("CONVERTED"), width);
            QVERIFY(!findChildWidget(converted.header, "callButton"));
            QVERIFY(!findChildWidget(converted.header, "mailButton"));
            QVERIFY(findChildWidget(converted.header, "labelButton"));
        }
    }

    void quickActions()
    {
        QStringList ran;
        LeadDetailHeader::Actions actions;
        actions.call = [&] { ran << "call"; };
        actions.whatsApp = [&] { ran << "whatsapp"; };
        actions.mail = [&] { ran << "mail"; };
        actions.label = [&] { ran << "label"; };
        Header h(headerLead("NEW"), 800, actions);
        // The buttons are clicked in the order of the expected list, so one comparison shows both
        // that each button runs its own action and that it runs it once.
        for (const char *name : {"callButton", "whatsAppButton", "mailButton", "labelButton"})
            norvane::test::click(h.header, name);
        QCOMPARE(ran, (QStringList{"call", "whatsapp", "mail", "label"}));

        QSignalSpy edits(h.header, &LeadDetailHeader::editToggled);
        norvane::test::click(h.header, "editButton");
        QCOMPARE(edits.count(), 1);
        // The edit button reports a click by signal, and the owner then tells the header its
        // editing state. The tooltip is read after this call, so it is the state given here that
        // is being checked.
        h.header->setEditing(true);
        QCOMPARE(findChildWidget(h.header, "editButton")->toolTip(), "Close");
    }

    // The pill shows a display word and not the status code: INTERESTED reads as ENGAGED.
    void pill()
    {
        Header h(headerLead("INTERESTED"), 800);
        QCOMPARE(labelText(h.header, "statusPillText"), "ENGAGED");
        QSignalSpy menus(h.header, &LeadDetailHeader::statusMenuRequested);
        norvane::test::click(h.header, "statusPill");
        QCOMPARE(menus.count(), 1);

        // An open pick takes over the pill's text while the lead itself still has the status
        // INTERESTED.
        h.header->setOpenPick(QStringLiteral("LOST"));
        QCOMPARE(labelText(h.header, "statusPillText"), "LOST");

        // While a move runs the pill takes no tap.
        h.header->setStatusBusy(true);
        QTest::mouseClick(findChildWidget(h.header, "statusPill"), Qt::LeftButton);
        // The spy keeps counting from the first click, so a count that is still 1 means the click
        // on the busy pill sent nothing.
        QCOMPARE(menus.count(), 1);
    }

    void lostPill()
    {
        Header h(headerLead("LOST", {{"lost_notes", QJsonObject{{"IEPF", "Moved abroad"},
                                                                {"WEALTH", "No funds"}}}}),
                 800);
        // The lost flag is given by the pane, apart from the LOST status in the lead. With it set,
        // the pill drops its arrow and its tap but still carries the lost notes as its tooltip.
        h.header->setPaneLost(true);
        QSignalSpy menus(h.header, &LeadDetailHeader::statusMenuRequested);
        QVERIFY(!findChildWidget(h.header, "statusPillArrow"));
        QWidget *pill = findChildWidget(h.header, "statusPill");
        QTest::mouseClick(pill, Qt::LeftButton);
        QCOMPARE(menus.count(), 0);
        // The notes are joined one per line, without the product keys they are stored under.
        QCOMPARE(pill->toolTip(), "Moved abroad\nNo funds");
    }

    // Without a category the chip still appears, as a prompt and with no icon, so there is
    // something to press to set the first one.
    void tagsAndCategory()
    {
        Header plain(headerLead("NEW"), 800);
        QVERIFY(!findChildWidget(plain.header, "nurtureTag"));
        QVERIFY(!findChildWidget(plain.header, "tlCheckTag"));
        QCOMPARE(labelText(plain.header, "categoryText"), "SET CATEGORY");
        QVERIFY(!findChildWidget(plain.header, "categoryIcon"));

        Header tagged(headerLead("NOT_CONNECTED", {{"is_nurture", true},
                                                   {"number_check_pending", true},
                                                   {"lead_category", "hot"}}),
                      400);
        QVERIFY(findChildWidget(tagged.header, "nurtureTag"));
        QCOMPARE(findChildWidget(tagged.header, "tlCheckTag")->toolTip(),
                 "The number could not be called: waiting for the TL to check it");
        // The category is stored in lower case and shown in capitals.
        QCOMPARE(labelText(tagged.header, "categoryText"), "HOT");
        QVERIFY(findChildWidget(tagged.header, "categoryIcon"));
        QSignalSpy categories(tagged.header, &LeadDetailHeader::categoryMenuRequested);
        norvane::test::click(tagged.header, "categoryChip");
        QCOMPARE(categories.count(), 1);
    }

    void metaLine()
    {
        Header h(headerLead("NEW"), 800);
        QCOMPARE(labelText(h.header, "metaAdded"), "Added 1 Mar 2025");
        QVERIFY(!findChildWidget(h.header, "metaLastActivity"));

        // The newest entry is placed second on purpose: a header that took the first entry would
        // show a date 400 days back and fail the checks below.
        LeadTimelineEntry older;
        older.createdAt = QDateTime::currentDateTimeUtc().addDays(-400);
        LeadTimelineEntry newest;
        newest.createdAt = QDateTime::currentDateTimeUtc();
        // The first argument says that the timeline is still loading. While it is, no last
        // activity appears even though entries are passed, so old entries can't be shown as
        // current.
        h.header->setTimeline(true, {older, newest});
        QVERIFY(!findChildWidget(h.header, "metaLastActivity"));
        h.header->setTimeline(false, {older, newest});
        QCOMPARE(labelText(h.header, "metaLastActivity"),
                 "Last activity " + lead_header_days::istWhen(newest.createdAt));
        QVERIFY(labelText(h.header, "metaLastActivity").startsWith("Last activity today, "));

        // With no creation time and no timeline the line has nothing to say, and the whole row is
        // left out instead of an empty one being shown.
        Header undated(lead(8, "NEW", ""), 800);
        QVERIFY(!findChildWidget(undated.header, "headerMeta"));
    }

    // Another lead with the same parts refills the shown widgets in place, and the header
    // then looks exactly as one built for that lead.
    void anotherLeadRefillsInPlace()
    {
        // Both leads have a category, so their headers consist of the same parts and a refill is
        // possible. They differ in id, name, status, creation date and category, so a label that
        // was not refilled would show.
        const Lead first = headerLead("NEW", {{"name", "Asha Rao"}, {"lead_category", "hot"}});
        const Lead second = lead(9, "INTERESTED", "2025-04-02T10:00:00Z",
                                 {{"name", "Meera Das"}, {"lead_category", "cold"}});
        Header refilled(first, 800);
        // A QPointer turns null when its widget is destroyed, which makes it the test of whether
        // the header kept or rebuilt the pill.
        const QPointer<QWidget> pill = findChildWidget(refilled.header, "statusPill");
        refilled.header->setLead(second, LedgerColors::forStatus(second.status));
        // Carries out deletions queued by deleteLater. Without this, a pill already condemned
        // would still be alive and the next check would pass for a rebuilt header.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pill);
        QCOMPARE(labelText(refilled.header, "leadName"), "Meera Das");
        QCOMPARE(labelText(refilled.header, "statusPillText"), "ENGAGED");
        QCOMPARE(labelText(refilled.header, "categoryText"), "COLD");
        QCOMPARE(labelText(refilled.header, "metaAdded"), "Added 2 Apr 2025");
        Header built(second, 800);
        QCoreApplication::processEvents();
        // Compares pixels, which also catches leftover colours, sizes or spacing that the label
        // texts would not reveal.
        QCOMPARE(refilled.header->grab().toImage(), built.header->grab().toImage());
        // Other parts (a category no longer set) build the header anew.
        const Lead unset = lead(9, "INTERESTED", "2025-04-02T10:00:00Z", {{"name", "Meera Das"}});
        refilled.header->setLead(unset, LedgerColors::forStatus(unset.status));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pill);
        QVERIFY(!findChildWidget(refilled.header, "categoryIcon"));
        QCOMPARE(labelText(refilled.header, "categoryText"), "SET CATEGORY");
    }

    // A lead lost or restored in the pane, or its timeline loading and loaded, keeps the
    // header: the pill alone loses or gets back its arrow and tap, the meta line its last
    // activity, and the header looks and reads as one built for the new state.
    void lostAndRestoredRefillInPlace_data()
    {
        // The activity flags mean that the timeline has loaded. The first two rows change the
        // status and the lost flag with the timeline as it was; the last two change the timeline
        // alone, once in each direction.
        QTest::addColumn<QString>("from");
        QTest::addColumn<bool>("fromLost");
        QTest::addColumn<bool>("fromActivity");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("toLost");
        QTest::addColumn<bool>("toActivity");
        QTest::newRow("marked lost") << "INTERESTED" << false << false << "LOST" << true << false;
        QTest::newRow("restored") << "LOST" << true << true << "NEW" << false << true;
        QTest::newRow("timeline loading") << "NEW" << false << true << "NEW" << false << false;
        QTest::newRow("timeline loaded") << "LOST" << true << false << "LOST" << true << true;
    }
    void lostAndRestoredRefillInPlace()
    {
        QFETCH(QString, from);
        QFETCH(bool, fromLost);
        QFETCH(bool, fromActivity);
        QFETCH(QString, to);
        QFETCH(bool, toLost);
        QFETCH(bool, toActivity);
        LeadTimelineEntry entry;
        entry.createdAt = QDateTime::currentDateTimeUtc().addDays(-3);
        // Static so that the lambda below can use it without capturing it. A static keeps its
        // value between data rows, which is why it is assigned again on the next line.
        static QList<LeadTimelineEntry> timeline;
        timeline = {entry};
        // After the lead and its colours come the lost flag, editing (off here) and loading.
        // Loading is the opposite of activity: a row with activity false passes the entry but
        // marks it as still loading.
        const auto state = [](const Lead &l, bool lost, bool activity) {
            return LeadDetailHeader::State{l, LedgerColors::forStatus(l.status), lost, false,
                                           !activity, timeline};
        };
        Header h(headerLead(from), 800);
        h.header->setState(state(headerLead(from), fromLost, fromActivity));
        const QPointer<QWidget> name = findChildWidget(h.header, "leadName");
        const Lead now = headerLead(to);
        h.header->setState(state(now, toLost, toActivity));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(name);
        // Finding the same widget under the name shows that the old label is the one in use, and
        // not a survivor beside a new one.
        QCOMPARE(findChildWidget(h.header, "leadName"), name.data());

        // Built whole for the new state: new actions build the header anew.
        Header fresh(now, 800);
        fresh.header->setState(state(now, toLost, toActivity));
        fresh.header->setActions({});
        // Handling one event can post more, such as a layout request after a deletion, so a few
        // rounds are run before the two headers are compared. Deferred deletions are asked for by
        // type because processing events outside a running event loop can leave them waiting.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        QCOMPARE(norvane::test::widgetReading(h.header),
                 norvane::test::widgetReading(fresh.header));
        QCOMPARE(h.header->grab().toImage(), fresh.header->grab().toImage());

        // The pill offers the status menu only while the lead is open.
        QSignalSpy menus(h.header, &LeadDetailHeader::statusMenuRequested);
        QTest::mouseClick(findChildWidget(h.header, "statusPill"), Qt::LeftButton);
        QCOMPARE(menus.count(), toLost ? 0 : 1);
    }

    // The pane's state set at once builds the header once; a state that changes nothing
    // keeps the shown widgets.
    void stateSetAtOnce()
    {
        Header h(headerLead("NEW"), 800);
        const QPointer<QWidget> pill = findChildWidget(h.header, "statusPill");
        // These calls repeat values the header already has. The timeline goes from loading to
        // loaded with no entries, which shows no last activity either way, so the pill must
        // outlive them all.
        h.header->setPaneLost(false);
        h.header->setEditing(false);
        h.header->setOpenPick(std::nullopt);
        h.header->setTimeline(true, {});
        h.header->setTimeline(false, {});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pill);

        LeadTimelineEntry entry;
        entry.createdAt = QDateTime::currentDateTimeUtc();
        const QList<LeadTimelineEntry> timeline{entry};
        const Lead other = headerLead("LOST", {{"name", "Meera Das"}});
        // The two flags set to true are the lost flag and editing, and the false one is loading.
        // Everything changes in one call, and the checks below read each of these back.
        h.header->setState({other, LedgerColors::forStatus(other.status), true, true, false,
                            timeline});
        // Counted before deferred deletions are run, so an extra pill still waiting under the
        // header to be deleted would be counted too.
        QCOMPARE(h.header->findChildren<QWidget *>("statusPill").size(), 1);
        QCOMPARE(labelText(h.header, "leadName"), "Meera Das");
        QCOMPARE(labelText(h.header, "statusPillText"), "LOST");
        QVERIFY(!findChildWidget(h.header, "statusPillArrow"));
        QCOMPARE(findChildWidget(h.header, "editButton")->toolTip(), "Close");
        QVERIFY(labelText(h.header, "metaLastActivity").startsWith("Last activity today, "));
    }
};
NORVANE_TEST(TstLeadDetailHeader)

// The status menu's rows and the refusal text of a status save.
class TstLeadStatusMenu : public QObject
{
    Q_OBJECT
private slots:
    void init() { norvane::test::installFakePlatform(); }

    // Each lead has a status and at most a pending number check. The attempted columns describe
    // the NOT_CONNECTED row, the one row whose state varies in these cases.
    void rows_data()
    {
        QTest::addColumn<QJsonObject>("leadJson");
        QTest::addColumn<QString>("checked"); // the checked codes, joined with ","
        QTest::addColumn<bool>("attemptedEnabled");
        QTest::addColumn<QString>("reason");
        QTest::newRow("new") << QJsonObject{{"status", "NEW"}} << "NEW" << true << "";
        QTest::newRow("attempted")
            << QJsonObject{{"status", "NOT_CONNECTED"}} << "NOT_CONNECTED" << true << "";
        QTest::newRow("number check")
            << QJsonObject{{"status", "NOT_CONNECTED"}, {"number_check_pending", true}}
            << "NOT_CONNECTED" << false << "The number is with the TL to check";
        // Two rows are checked at once here: the lead is still NEW, and the pending number check
        // marks Attempted as well.
        QTest::newRow("number check on a new lead")
            << QJsonObject{{"status", "NEW"}, {"number_check_pending", true}} << "NEW,NOT_CONNECTED"
            << false << "The number is with the TL to check";
        // Two reasons could apply, and the one about the lead's stage wins over the one about the
        // number check.
        QTest::newRow("engaged") << QJsonObject{{"status", "INTERESTED"},
                                                {"number_check_pending", true}}
                                 << "INTERESTED" << false << "Not once Engaged or a Prospect";
        QTest::newRow("prospect") << QJsonObject{{"status", "FOLLOW_UP"}} << "FOLLOW_UP" << false
                                  << "Not once Engaged or a Prospect";
        // The menu has no row for CONVERTED, so nothing is checked.
        QTest::newRow("converted") << QJsonObject{{"status", "CONVERTED"}} << "" << true << "";
    }
    void rows()
    {
        QFETCH(QJsonObject, leadJson);
        QFETCH(QString, checked);
        QFETCH(bool, attemptedEnabled);
        QFETCH(QString, reason);
        const Lead l = lead(7, leadJson["status"].toString(), "", leadJson);
        const auto rows = lead_status_menu::rowsFor(l);
        QStringList codes;
        QStringList checkedCodes;
        for (const auto &row : rows) {
            codes << row.code;
            if (row.checked)
                checkedCodes << row.code;
            // Every row other than NOT_CONNECTED must be enabled. These leads list no products, so
            // no case form stands in the way of Engaged or Prospect.
            QCOMPARE(row.enabled, row.code != "NOT_CONNECTED" || attemptedEnabled);
        }
        // Also pins the order that the two checks on rows[1] rely on. QCOMPARE leaves the function
        // on failure, so they are reached only when five rows exist and the second is
        // NOT_CONNECTED.
        QCOMPARE(codes, (QStringList{"NEW", "NOT_CONNECTED", "INTERESTED", "FOLLOW_UP", "LOST"}));
        QCOMPARE(checkedCodes.join(','), checked);
        QCOMPARE(rows[1].reason, reason);
        QCOMPARE(rows[1].label, "Attempted");

        // A disabled row does nothing when clicked; an enabled one reports its code.
        LeadStatusMenu menu(l);
        QSignalSpy picked(&menu, &LeadStatusMenu::picked);
        auto *attempted = findChildWidget<QPushButton>(&menu, "statusRow_NOT_CONNECTED");
        QCOMPARE(attempted->isEnabled(), attemptedEnabled);
        QCOMPARE(attempted->toolTip(), reason);
        QTest::mouseClick(attempted, Qt::LeftButton);
        QCOMPARE(picked.count(), attemptedEnabled ? 1 : 0);
        QTest::mouseClick(findChildWidget<QPushButton>(&menu, "statusRow_LOST"), Qt::LeftButton);
        QCOMPARE(picked.last().first().toString(), "LOST");
    }

    // A move that needs a case form is offered only where the form can be opened; otherwise
    // the row is disabled with the reason (it used to fail on click).
    void caseFormMovesNeedTheForm_data()
    {
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("formInBuild");
        QTest::newRow("unlisted, no form") << "UL_PRE_IPO" << false;
        QTest::newRow("recovery, no form") << "RECOVERY" << false;
        QTest::newRow("recovery, form") << "RECOVERY" << true;
        QTest::newRow("no case product") << "BONDS" << false;
    }
    void caseFormMovesNeedTheForm()
    {
        QFETCH(QString, product);
        QFETCH(bool, formInBuild);
        // What matters here is that an opener is set, since that tells the menu a form can be
        // opened; the answer it would give plays no part in the rows.
        if (formInBuild)
            recovery_intake_form::setOpener(
                [](QWidget *,
                   const Lead &) -> QCoro::Task<std::optional<recovery_intake_form::Saved>> {
                    co_return std::nullopt;
                });
        const Lead l = lead(7, "NEW", "", {{"products", QJsonArray{product}}});
        const bool needsForm = !LeadFieldOptions::caseFormsFor(l, QString(), QString()).isEmpty();
        const auto rows = lead_status_menu::rowsFor(l);
        // The rows are already worked out, so the shared opener is cleared before the first
        // comparison. A failing QCOMPARE returns at once and would otherwise leave it set for the
        // next row.
        recovery_intake_form::setOpener({});
        // For RECOVERY without a form this is false, since a form is needed and none can be
        // opened. With a form it is true, and for BONDS it is true because no form is needed.
        const bool offered = !needsForm || formInBuild;
        for (const auto &row : rows) {
            if (row.code != "INTERESTED" && row.code != "FOLLOW_UP")
                continue;
            QCOMPARE(row.enabled, offered);
            QCOMPARE(row.reason, offered ? QString() : case_forms::unavailableReason());
        }
        // The expectation above is derived from needsForm, so it is pinned here by product. If no
        // product needed a form, the loop would agree with itself and prove nothing.
        if (product == "BONDS")
            QVERIFY(!needsForm);
        else
            QVERIFY(needsForm);
    }

    // The text loses a leading "Exception: " and is then read as JSON. A usable status value is
    // preferred to the other keys, the first entry stands for a list, and text that yields nothing
    // comes back as it is.
    void refusal_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Exception: Request failed (500)"
                               << "Request failed (500)";
        QTest::newRow("status list")
            << R"(Exception: {"status": ["Not allowed from Converted", "x"]})"
            << "Not allowed from Converted";
        QTest::newRow("status before detail") << R"({"detail": "d", "error": "e", "status": "s"})"
                                              << "s";
        // An empty list counts as no value, so the search goes on to the error key.
        QTest::newRow("empty status, error") << R"({"status": [], "error": "Locked"})"
                                             << "Locked";
        QTest::newRow("403 detail")
            << R"({"detail": "You do not have permission to perform this action."})"
            << "You do not have permission to perform this action.";
        // An empty string is passed over just like an empty list, and the name key is not
        // consulted, so the whole JSON text is shown.
        QTest::newRow("no usable key") << R"({"status": "", "name": ["bad"]})"
                                       << R"({"status": "", "name": ["bad"]})";
        QTest::newRow("json list") << R"(["a"])"
                                   << R"(["a"])";
        // An entry that is not a string is turned into text instead of being skipped.
        QTest::newRow("number in list") << R"({"status": [42]})"
                                        << "42";
    }
    void refusal()
    {
        QFETCH(QString, error);
        QFETCH(QString, expected);
        QCOMPARE(lead_status_menu::refusal(error), expected);
    }

    // The copy holds what the lead should look like after a move, so that the list can be updated.
    // Going back to NEW wipes the record of contact attempts together with the engaged and
    // prospect details.
    void movedCopy()
    {
        const Lead l = headerLead("NOT_CONNECTED", {{"contact_outcome", "BUSY"},
                                                    {"contact_attempts", 2},
                                                    {"is_nurture", true},
                                                    {"number_check_pending", true},
                                                    {"next_attempt_at", "2026-01-02T10:00:00Z"},
                                                    {"engaged_product", "IEPF"},
                                                    {"prospect_detail", "x"}});
        const Lead toNew = LeadStatusMover::movedCopy(l, "NEW");
        QCOMPARE(toNew.status, "NEW");
        QCOMPARE(toNew.contactOutcome, "");
        QCOMPARE(toNew.contactAttempts, 0);
        QVERIFY(!toNew.isNurture);
        QVERIFY(!toNew.numberCheckPending);
        QVERIFY(!toNew.nextAttemptAt);
        QCOMPARE(toNew.engagedProduct, "");
        QCOMPARE(toNew.prospectDetail, "");

        // A move to NOT_CONNECTED keeps the outcome and the two attempts, which still describe
        // that status, and drops the engaged product.
        const Lead toAttempted =
            LeadStatusMover::movedCopy(headerLead("NEW", {{"contact_outcome", "BUSY"},
                                                          {"contact_attempts", 2},
                                                          {"engaged_product", "IEPF"}}),
                                       "NOT_CONNECTED");
        QCOMPARE(toAttempted.status, "NOT_CONNECTED");
        QCOMPARE(toAttempted.contactOutcome, "BUSY");
        QCOMPARE(toAttempted.contactAttempts, 2);
        QCOMPARE(toAttempted.engagedProduct, "");
    }
};
NORVANE_TEST(TstLeadStatusMenu)

// Moving a lead's status from the menu, against the fake backend.
class TstLeadStatusMover : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Counts how often the recovery form was asked for, so a test can tell whether a move went
    // through it.
    int m_recoveryShown = 0;

private slots:
    void init()
    {
        m_backend = lead_activity_test::signedInBackend();
        // The default answer accepts the save but returns no status. A test that needs a refusal
        // registers its own answer for the same path afterwards.
        m_backend->on("PATCH", kPatch, FakeBackend::json(200, QJsonObject{{"id", 7}}));
        // The null case means that no recovery case exists yet, so a move needing one has to open
        // the form.
        m_backend->on("GET", "/api/recovery/7/",
                      FakeBackend::json(200, QJsonObject{{"case", QJsonValue()}}));
        m_recoveryShown = 0;
        // Stands in for a form closed without saving: it counts the call and returns nothing.
        recovery_intake_form::setOpener(
            [this](QWidget *,
                   const Lead &) -> QCoro::Task<std::optional<recovery_intake_form::Saved>> {
                ++m_recoveryShown;
                co_return std::nullopt;
            });
    }
    void cleanup()
    {
        // The opener captures this object and is shared by the process, so it must not outlive the
        // test. Hiding the snack bars likewise keeps one test's message out of the next one's
        // snackText.
        recovery_intake_form::setOpener({});
        SnackBar::hideAll();
        m_backend.reset();
    }

    void presentStatusSendsNothing()
    {
        const Lead l = headerLead("INTERESTED");
        Pane pane(l);
        // Opens a pick first, so the check below shows that choosing the present status closes it
        // even though there is nothing to save.
        pane.logging->openSubStatusPick("LOST");
        await(pane.mover->pickStatus(l, "INTERESTED"));
        QVERIFY(!pane.logging->openPick());
        // With no path given this counts requests of every kind, so a lookup would fail the test
        // just as a save would.
        QCOMPARE(m_backend->requests().size(), 0);
        QVERIFY(pane.patched.isEmpty());
    }

    void toNewSavesAtOnce()
    {
        const Lead l =
            headerLead("NOT_CONNECTED", {{"contact_outcome", "BUSY"}, {"contact_attempts", 1}});
        Pane pane(l);
        pane.logging->openSubStatusPick("LOST");
        await(pane.mover->pickStatus(l, "NEW"));
        const auto sent = m_backend->requests("PATCH", kPatch);
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so the status must be the one field sent. The emptied
        // outcome in the patched lead below comes from the local copy, as the answer carries just
        // an id.
        QCOMPARE(sent.first().json(), (QJsonObject{{"status", "NEW"}}));
        QVERIFY(!pane.logging->openPick());
        QCOMPARE(pane.patched.size(), 1);
        QCOMPARE(pane.patched.first().status, "NEW");
        QCOMPARE(pane.patched.first().contactOutcome, "");
        QCOMPARE(pane.refreshes, 1);
        QCOMPARE(pane.reveals, 0);
    }

    void toEngagedWithoutCaseForms()
    {
        const Lead l = headerLead("NEW");
        Pane pane(l);
        await(pane.mover->pickStatus(l, "INTERESTED"));
        QCOMPARE(m_backend->requests("PATCH", kPatch).first().json(),
                 (QJsonObject{{"status", "INTERESTED"}}));
        QCOMPARE(pane.patched.first().status, "INTERESTED");
        // Polled because the reveal may come after the awaited pick has returned.
        QTRY_COMPARE(pane.reveals, 1);
    }

    void incompleteCaseFormOpensPick()
    {
        const Lead l = headerLead("NEW", {{"products", QJsonArray{"RECOVERY"}}});
        Pane pane(l);
        // The lookup finds no case, the form opens once and comes back without a saved result. The
        // move is then not saved, and the pick is left open on the status the user wanted.
        await(pane.mover->pickStatus(l, "FOLLOW_UP"));
        QCOMPARE(m_recoveryShown, 1);
        QCOMPARE(pane.logging->openPick().value_or(""), "FOLLOW_UP");
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 0);
        QVERIFY(pane.patched.isEmpty());
    }

    void lostOpensPick()
    {
        const Lead l = headerLead("INTERESTED", {{"products", QJsonArray{"RECOVERY"}}});
        Pane pane(l);
        await(pane.mover->pickStatus(l, "LOST"));
        QCOMPARE(pane.logging->openPick().value_or(""), "LOST");
        // No request at all, so the recovery case isn't looked up either, although the lead has
        // the same product as in the test above. Marking a lead lost needs no case form.
        QCOMPARE(m_backend->requests().size(), 0);
    }

    void wealthOnlyLogsAtOnce_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("path");
        QTest::newRow("engaged") << "INTERESTED"
                                 << "/api/leads/7/engaged/";
        QTest::newRow("lost") << "LOST"
                              << "/api/leads/7/lost/";
    }
    // The lead's single product falls under WEALTH, so there is nothing to choose and the move is
    // logged without opening a pick.
    void wealthOnlyLogsAtOnce()
    {
        QFETCH(QString, code);
        QFETCH(QString, path);
        m_backend->on("POST", path, FakeBackend::json(201, QJsonObject{{"status", code}}));
        const Lead l = headerLead("NEW", {{"products", QJsonArray{"RIDAV_MF"}}});
        Pane pane(l);
        await(pane.mover->pickStatus(l, code));
        const auto sent = m_backend->requests("POST", path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json()["product"].toString(), "WEALTH");
        // A missing key would also read as an empty string here, so this accepts a body with no
        // detail as well as one with an empty detail.
        QCOMPARE(sent.first().json()["detail"].toString(), "");
        QVERIFY(!pane.logging->openPick());
        // The log request carries the status change by itself; a PATCH on top would save it twice.
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 0);
        QCOMPARE(pane.patched.first().status, code);
    }

    void refusalIsShown()
    {
        m_backend->on(
            "PATCH", kPatch,
            FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission to perform "
                                                          "this action."}}));
        const Lead l = headerLead("NOT_CONNECTED");
        Pane pane(l);
        pane.logging->openSubStatusPick("LOST");
        // Calls changeStatus directly because its result tells whether the save went through.
        const bool saved = await(pane.mover->changeStatus(l, "NEW"));
        QVERIFY(!saved);
        QCOMPARE(snackText(pane.widget.get()),
                 "Failed to update status: You do not have permission to perform this action.");
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(pane.refreshes, 0);
        // A refused save leaves the open pick alone, whereas the successful one in
        // toNewSavesAtOnce closes it.
        QCOMPARE(pane.logging->openPick().value_or(""), "LOST");
    }

    void oneMoveAtATime()
    {
        const Lead l = headerLead("NOT_CONNECTED");
        Pane pane(l);
        // Declared after the pane so that it is destroyed first and detaches itself from its
        // parent. In the opposite order the pane's widget would delete a child that lives on the
        // stack.
        LeadDetailHeader header({}, pane.widget.get());
        header.setLead(l, LedgerColors::forStatus(l.status));
        pane.mover->attach(&header, [l] { return l; });
        QSignalSpy busy(pane.mover, &LeadStatusMover::busyChanged);

        // Holding the answer keeps the move in flight, so the busy state can be examined for as
        // long as needed. The pick is started with detach because awaiting it here would wait for
        // an answer that is released only further down.
        m_backend->hold("PATCH", kPatch);
        detach(pane.mover->pickStatus(l, "NEW"));
        QVERIFY(m_backend->waitForHeld("PATCH", kPatch, 1));
        QVERIFY(pane.mover->isBusy());
        QVERIFY(!findChildWidget(&header, "statusPill")->isEnabled());
        QVERIFY(!pane.mover->openStatusMenu(l, QPoint(10, 10)));
        await(pane.mover->pickStatus(l, "NEW")); // a second press does nothing
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 1);

        m_backend->release("PATCH", kPatch);
        QTRY_VERIFY(!pane.mover->isBusy());
        // One change to busy and one back. The menu request and the second press made meanwhile
        // add none.
        QCOMPARE(busy.count(), 2);
        QVERIFY(findChildWidget(&header, "statusPill")->isEnabled());
        QCOMPARE(pane.patched.size(), 1);
        QCOMPARE(m_backend->requests("PATCH", kPatch).size(), 1);
    }

    void staleAnswerDropped()
    {
        const Lead l = headerLead("NOT_CONNECTED");
        Pane pane(l);
        // A refusal is used because it would normally put up a snack bar, which gives the last
        // check something to catch.
        m_backend->on("PATCH", kPatch, FakeBackend::json(400, QJsonObject{{"error", "No"}}));
        m_backend->hold("PATCH", kPatch);
        detach(pane.mover->pickStatus(l, "NEW"));
        QVERIFY(m_backend->waitForHeld("PATCH", kPatch, 1));
        // Switches the pane to lead 8 before the answer for lead 7 is let go. The order matters:
        // released first, the answer would still belong to the lead on show.
        pane.setLead(lead(8, "NEW", ""));
        m_backend->release("PATCH", kPatch);
        // Dropping the answer must still end the busy state, or the new lead's status could not be
        // moved.
        QTRY_VERIFY(!pane.mover->isBusy());
        QVERIFY(pane.patched.isEmpty());
        QCOMPARE(snackText(pane.widget.get()), "");
    }

    void pillOpensMenu()
    {
        const Lead l = headerLead("FOLLOW_UP");
        Pane pane(l);
        LeadDetailHeader header({}, pane.widget.get());
        header.setLead(l, LedgerColors::forStatus(l.status));
        header.resize(800, 200);
        header.show();
        QCoreApplication::processEvents();
        pane.mover->attach(&header, [l] { return l; });
        norvane::test::click(&header, "statusPill");
        LeadStatusMenu *menu = nullptr;
        // The menu is looked up as a child of the pane's widget and polled for, since it need not
        // exist as soon as the click returns.
        QTRY_VERIFY((menu = pane.widget->findChild<LeadStatusMenu *>()) != nullptr);
        QVERIFY(!findChildWidget(menu, "statusRow_NOT_CONNECTED")->isEnabled());
        QTest::mouseClick(findChildWidget<QPushButton>(menu, "statusRow_NEW"), Qt::LeftButton);
        // Waits in two steps because the request goes out first and the patched lead follows once
        // the answer has been handled.
        QTRY_COMPARE(m_backend->requests("PATCH", kPatch).size(), 1);
        QTRY_COMPARE(pane.patched.size(), 1);

        // The pill follows the open sub-status pick.
        pane.logging->openSubStatusPick("LOST");
        // The header was not given a new lead after the move, so LOST can come only from the pick,
        // passed on through the earlier attach call.
        QCOMPARE(labelText(&header, "statusPillText"), "LOST");
    }
};
NORVANE_TEST(TstLeadStatusMover)

#include "tst_lead_detail_header.moc"
