/*
 * Checks how a dashboard meeting is turned into text and how it is started on, completed or
 * cancelled from its card and its detail sheet. The data-driven tests call the formatting helpers
 * directly; the others build a meeting from JSON, show a card or sheet in a fixture window, act on
 * it as a user would and then read the fake backend's requests. The sheet runs as a coroutine, so
 * a test connects to it, goes on while it is pending and waits for the widgets or callbacks it
 * expects. Backend answers and routes are registered before the action that needs them, and a
 * later registration for the same path replaces the answer.
 */
#include "core/async.h"
#include "meetings_fixture.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"

#include "core/utils/link_helper.h"
#include "core/widgets/lms_kpi_stat.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_meetings/widgets/meeting_actions.h"
#include "features/lead_meetings/widgets/meeting_form_modal.h"
#include "features/lead_meetings/widgets/meetings_dashboard_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace meetings_test;
using namespace norvane::test;
namespace mdw = meetings_dashboard_widgets;

namespace {

// Flattens rows to strings so that a whole list can be compared at once, with the order and the
// flags included. A warning row ends in " !" and a muted one in " ~", so a change of flag fails
// the comparison just as a change of text does.
QStringList rowTexts(const QList<mdw::DetailRow> &rows)
{
    QStringList out;
    for (const mdw::DetailRow &r : rows)
        out << r.label + QStringLiteral(": ") + r.value +
                   (r.warning ? QStringLiteral(" !") : QString()) +
                   (r.muted ? QStringLiteral(" ~") : QString());
    return out;
}

// Polls the application's widgets because the sheet appears some time after the coroutine starts.
// If several sheets were open, the last one met would win, so callers keep to one at a time. The
// result is null when the wait runs out, which is why callers check it first.
SheetHost *openSheet()
{
    SheetHost *host = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *h = qobject_cast<SheetHost *>(w); h && h->isOpen())
                host = h;
        return host != nullptr;
    });
    return host;
}

// The part of w that shows in its window, cut by every widget around it (a scroll area's
// viewport among them).
QRect shownPart(const QWidget *w)
{
    // Rectangles are mapped to the window's coordinates so that widgets at different depths can be
    // intersected. For example, a widget 100 high at y 50, inside a viewport covering y 0 to 120,
    // shows 70 of its height. One scrolled fully out of view gives an empty rectangle.
    const QWidget *top = w->window();
    QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && p != top; p = p->parentWidget())
        r &= QRect(p->mapTo(top, QPoint(0, 0)), p->size());
    return r;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table for
// the slot of the same name. That slot then runs once per row, and QFETCH reads the columns by the
// exact names given there.
class TstMeetingCardAndSheet : public QObject
{
    Q_OBJECT

private slots:
    void distances_data()
    {
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("text");
        QTest::newRow("49.9") << 49.9 << "Same place (under 50 m apart)";
        QTest::newRow("50") << 50.0 << "50 m apart";
        QTest::newRow("999.4") << 999.4 << "999 m apart";
        // The unit is chosen from the raw metres, before rounding. 999.6 is still under 1000, so
        // it stays in metres and rounds to "1000 m", while 1000.0 itself switches to "1.0 km".
        QTest::newRow("999.6") << 999.6 << "1000 m apart";
        QTest::newRow("1000") << 1000.0 << "1.0 km apart";
        QTest::newRow("12345") << 12345.0 << "12.3 km apart";
    }
    void distances()
    {
        QFETCH(double, metres);
        QFETCH(QString, text);
        QCOMPARE(mdw::formatDistance(metres), text);
    }

    void minutes_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << "under a minute";
        QTest::newRow("59") << 59 << "59m";
        QTest::newRow("60") << 60 << "1h 00m";
        // 125 is 2 hours and 5 minutes; the minutes are padded to two digits once an hour part is
        // shown, but not below 60.
        QTest::newRow("125") << 125 << "2h 05m";
    }
    void minutes()
    {
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(mdw::formatMeetingMinutes(minutes), text);
        // An unknown duration gives empty text, unlike a known 0, which reads "under a minute".
        QCOMPARE(mdw::formatMeetingMinutes(std::nullopt), QString());
    }

    void locationCheck()
    {
        QCOMPARE(mdw::metresBetween(12.9716, 77.5946, 12.9716, 77.5946), 0.0);
        // The two points differ by 0.009 degrees of latitude. A degree of latitude is about 111.2
        // km, so the distance is about 1001 m, and the range below leaves room for the choice of
        // earth radius.
        const double oneKm = mdw::metresBetween(12.9716, 77.5946, 12.9806, 77.5946);
        QVERIFY(oneKm > 990 && oneKm < 1010);
        const auto rows = [](const QJsonObject &extra) {
            return rowTexts(
                mdw::meetingLocationRows(DashboardMeeting::fromJson(dashboardMeeting(1, extra))));
        };
        // A meeting that never started has no start location to miss, so its row is a muted hint
        // and not a warning.
        QCOMPARE(rows({{"bucket", "missed"}}),
                 (QStringList{"Planned venue: Client office",
                              "Started from: Recorded when the meeting is started ~"}));
        // Here the meeting did start but carries no coordinates, so the same row becomes a
        // warning. An online meeting has no planned venue row.
        QCOMPARE(rows({{"meeting_type", "ONLINE"}, {"started_at", "2025-01-20T05:00:00Z"}}),
                 (QStringList{"Started from: Not captured -- started without location !"}));
        // The start has an address and the end has coordinates alone, so the end says "Address not
        // found" and still lists its GPS. With both points known a distance row follows; they are
        // equal, so 0 m falls under the 50 m limit.
        QCOMPARE(rows({{"bucket", "completed"},
                       {"started_at", "2025-01-20T05:00:00Z"},
                       {"ended_at", "2025-01-20T06:00:00Z"},
                       {"start_latitude", 12.9716},
                       {"start_longitude", 77.5946},
                       {"start_address", "MG Road"},
                       {"end_latitude", 12.9716},
                       {"end_longitude", 77.5946}}),
                 (QStringList{"Planned venue: Client office", "Started from: MG Road",
                              "Start GPS: 12.971600, 77.594600", "Ended from: Address not found",
                              "End GPS: 12.971600, 77.594600",
                              "Start to end: Same place (under 50 m apart)"}));
        // The map link is built from the coordinates on the configured host, not taken from
        // the server.
        const auto gps = mdw::meetingLocationRows(DashboardMeeting::fromJson(
            dashboardMeeting(1, {{"started_at", "x"},
                                 {"start_latitude", 12.5},
                                 {"start_longitude", 77.0},
                                 {"start_map_url", "javascript:alert(1)"}})));
        // Index 2 is the start GPS row, after the planned venue and "Started from". The query
        // holds latitude, then longitude, and 77.0 keeps its decimal.
        QCOMPARE(gps.at(2).link, QStringLiteral("https://www.google.com/maps?q=12.5,77.0"));
    }

    // Only http(s) leaves for the browser; schemeless text gets https://.
    void meetingLinks_data()
    {
        QTest::addColumn<QString>("link");
        // An empty value in this column marks a link that must be refused.
        QTest::addColumn<QString>("opened");
        QTest::newRow("schemeless") << "meet.example/abc"
                                    << "https://meet.example/abc";
        QTest::newRow("https") << "https://meet.example/abc"
                               << "https://meet.example/abc";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("tel") << "tel:+911234"
                             << "";
    }
    void meetingLinks()
    {
        QFETCH(QString, link);
        QFETCH(QString, opened);
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        const bool ok = mdw::openMeetingLink(view, link);
        // The return value has to agree with what happened: true with exactly one URL handed to
        // the launcher, or false with none and a message to the user. The count of one relies on
        // the launcher's record being empty at the start of each row.
        QCOMPARE(ok, !opened.isEmpty());
        if (ok) {
            QCOMPARE(fakeUrlLauncher().opened.size(), 1);
            QCOMPARE(fakeUrlLauncher().opened.first().toString(), opened);
        } else {
            QVERIFY(fakeUrlLauncher().opened.isEmpty());
            QVERIFY(fx.window.waitForSnack("Could not open it on this device"));
        }
        QVERIFY(link_helper::mailUrl("ravi@acme.in").isValid());
        // In a mailto link, whatever follows "?" sets further fields of the mail. An address
        // bringing its own query must therefore give an invalid URL and not a mail with extra
        // fields.
        QVERIFY(!link_helper::mailUrl("ravi@acme.in?subject=x&attach=/etc/passwd").isValid());
    }

    void cardTexts()
    {
        MeetingsFixture fx;
        // Both flags are set to show which one wins: the card offers a single action, and Start
        // comes before completion.
        DashboardMeeting both = DashboardMeeting::fromJson(
            dashboardMeeting(3, {{"can_start", true},
                                 {"can_complete", true},
                                 {"duration_minutes", 65},
                                 {"attendee", QJsonObject{{"name", "Meena"}}}}));
        auto *card = fx.show(new DashboardMeetingCard(both, true));
        QList<QPushButton *> actions = card->findChildren<QPushButton *>("meetingCardAction");
        QCOMPARE(actions.size(), 1);
        QCOMPARE(actions.first()->text(), QStringLiteral("Start"));
        QCOMPARE(card->shownTexts(),
                 (QStringList{"Portfolio review 3", "Upcoming", "with Ravi Kumar · Acme",
                              "Client office", "Meena", "1h 05m"}));
        // The card above was built with true and lists three facts: venue, attendee and duration,
        // where 65 minutes reads "1h 05m". Passing false drops the attendee, which leaves two.
        QCOMPARE(DashboardMeetingCard::factsOf(both, false).size(), 2); // no attendee
        QCOMPARE(DashboardMeetingCard::withLine(both), QStringLiteral("with Ravi Kumar · Acme"));
        // The name is blanks alone, so it counts as missing and the line falls back to the lead's
        // id. With no company there is no " · " part either. The meeting carries no can_start or
        // can_complete flag, so its card further down must offer no action.
        DashboardMeeting bare =
            DashboardMeeting::fromJson({{"lead", QJsonObject{{"id", 77}, {"name", "  "}}},
                                        {"meeting_type", "ONLINE"},
                                        {"meeting_link", "x"}});
        QCOMPARE(DashboardMeetingCard::withLine(bare), QStringLiteral("Lead #77"));
        QCOMPARE(DashboardMeetingCard::modeText(bare), QStringLiteral("Online · link shared"));
        auto *none = fx.show(new DashboardMeetingCard(bare, false));
        QVERIFY(none->findChildren<QPushButton *>("meetingCardAction").isEmpty());
    }

    void kpiStatShowsItsValueOverItsLabel()
    {
        // A count of 0 has to show as "0" and not as blank. The colour passed in goes to the
        // value; the label keeps its own grey whatever the value's colour is.
        LmsKpiStat stat("Missed", 0, QColor::fromRgba(0xFFB45309));
        auto *value = stat.findChild<QLabel *>("lmsKpiValue");
        auto *label = stat.findChild<QLabel *>("lmsKpiLabel");
        QCOMPARE(value->text(), QStringLiteral("0"));
        QCOMPARE(label->text(), QStringLiteral("Missed"));
        QCOMPARE(value->font().pixelSize(), 26);
        QCOMPARE(value->font().weight(), QFont::ExtraBold);
        QCOMPARE(value->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFB45309));
        QCOMPARE(label->font().pixelSize(), 12);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0x64, 0x74, 0x8B));
    }

    // The form's badge of a meeting in progress is the amber one of ONGOING.
    void inProgressBadgeIsAmber()
    {
        QCOMPARE(MeetingFormModal::statusColors("IN_PROGRESS"),
                 MeetingFormModal::statusColors("ONGOING"));
        QCOMPARE(MeetingFormModal::statusColors("IN_PROGRESS").first, QColor::fromRgba(0xFFB45309));
        // A status with another colour shows that amber is not simply what every status gets.
        QCOMPARE(MeetingFormModal::statusColors("SCHEDULED").first, QColor::fromRgba(0xFF64748B));
    }

    // An in-progress meeting with every detail filled in: however far the details run, the
    // outcome field of its completion panel shows at a size to type in, takes a click and the
    // typing, and the typed outcome is what completes the meeting.
    void outcomeFieldShowsToTypeIn_data()
    {
        QTest::addColumn<QSize>("window");
        // The window's size decides how much room the details and the completion panel share. The
        // smaller row is the harder one, and the field must show whole in both.
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1024x600") << QSize(1024, 600);
    }
    void outcomeFieldShowsToTypeIn()
    {
        QFETCH(QSize, window);
        MeetingsFixture fx;
        fx.window.window->resize(window);
        auto *view = fx.show(new QWidget, window);
        // The lead is filled in at length on purpose: the details have to outgrow the sheet, or
        // the scroll check further down would fail and the test would prove nothing about
        // crowding.
        const QJsonObject lead{{"id", 41},
                               {"name", "Rohit Kulkarni"},
                               {"company_name", "Kulkarni Traders"},
                               {"phone", "9822012345"},
                               {"email", "rohit@example.com"},
                               {"address", "12, MG Road, Pune"},
                               {"status_label", "New"},
                               {"client_type_label", "Associate"},
                               {"category", "Retail"},
                               {"assigned_to", "Rahul Menon"},
                               {"assigned_tl", "Priya Sharma"}};
        const DashboardMeeting m = DashboardMeeting::fromJson(
            dashboardMeeting(5, {{"title", "Quick call on pricing"},
                                 {"bucket", "in_progress"},
                                 {"meeting_type", "ONLINE"},
                                 {"meeting_link", "https://meet.example/abc-defg"},
                                 {"started_at", "2025-01-20T05:02:00Z"},
                                 {"can_complete", true},
                                 {"can_cancel", true},
                                 {"scheduled_by", "Neha Iyer"},
                                 {"attendee", QJsonObject{{"name", "Rahul Menon"}}},
                                 {"lead", lead}}));
        QString moved;
        // With the location service off, completing brings up the dialog about the missing fix,
        // which the test answers at the end. Set this before the completion is clicked.
        fakeLocation().serviceEnabled = false;
        fx.backend->on("POST", "/api/meetings/5/complete/", FakeBackend::json(200, QJsonObject{}));
        // The connection returns at once, so the test can work on the sheet while the task is
        // still pending. The callback stores the bucket the meeting moved to, and the test later
        // waits on that.
        QCoro::connect(mdw::showMeetingDetails(
                           view, m, [&moved](const QString &b) { moved = b; }, false, {}, true),
                       view, [] {});
        SheetHost *sheet = openSheet();
        QVERIFY(sheet);
        auto *field = sheet->findChild<QPlainTextEdit *>("meetingOutcomeField");
        QVERIFY(field);
        QTRY_VERIFY(field->isVisible());
        // Runs the event loop for a moment so that pending layout work is done before positions
        // and sizes are measured.
        QTest::qWait(50);
        // The details run past the sheet: they scroll, the field stays in view.
        auto *details = qobject_cast<QScrollArea *>(
            sheet->findChild<QWidget *>("meetingSheetBody")->parentWidget()->parentWidget());
        // A scroll area holds its content inside a viewport, so the area is two parents up from
        // the sheet's body. A scroll bar maximum above 0 means the content is taller than the
        // viewport.
        QVERIFY(details && details->verticalScrollBar()->maximum() > 0);
        const QRect shown = shownPart(field);
        // Checks for a usable size first, at least two text lines high and 200 pixels wide, so
        // that a failure prints the measured size before the stricter comparison with the full
        // size.
        QVERIFY2(shown.height() >= 2 * field->fontMetrics().lineSpacing() && shown.width() >= 200,
                 qPrintable(QStringLiteral("the field shows %1x%2 of itself")
                                .arg(shown.width())
                                .arg(shown.height())));
        QCOMPARE(shown.size(), field->size()); // all of it
        QWidget *top = field->window();
        // The click goes to a point of the window and not to the field itself, so a widget lying
        // over the field would take it and the focus check would fail.
        clickInWindow(top, shown.center());
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClicks(field, QStringLiteral("Signed"));
        QCOMPARE(field->toPlainText(), QStringLiteral("Signed"));
        // Measured again because typing can change the field's height or scroll something around
        // it.
        QVERIFY(shownPart(field).height() >= 2 * field->fontMetrics().lineSpacing());
        auto *complete = sheet->findChild<QWidget *>("sheetCompleteButton");
        QVERIFY(complete && shownPart(complete).size() == complete->size());
        clickInWindow(complete);
        // Choosing to go on without a location sends the request. Until then nothing has been
        // posted, so the wait for "completed" has to come after this click.
        click(waitForDialog("meetingNoFixDialog"), "noFixWithout");
        QVERIFY(waitUntil([&] { return moved == "completed"; }));
        QCOMPARE(fx.lastJson("POST", "/api/meetings/5/complete/").value("notes").toString(),
                 QStringLiteral("Signed"));
    }

    // The completion panel's typed notes: Escape, a click on the scrim or "Open lead" asks
    // "Discard changes?" first (keeping them leaves the sheet open with the text), discarding
    // goes on; an untouched sheet, prefilled notes and all, closes at once.
    void typedNotesAskBeforeTheSheetCloses_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("scrim") << QStringLiteral("scrim");
        QTest::newRow("Open lead") << QStringLiteral("lead");
    }
    void typedNotesAskBeforeTheSheetCloses()
    {
        QFETCH(QString, way);
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        // Counts the follow-up pages built. It tells "Open lead" going through from the sheet
        // merely closing, which the ended counter cannot do.
        int leadsOpened = 0;
        fx.window.nav->registerRoute(mdw::followUpRoute, [&leadsOpened](const QVariantMap &) {
            ++leadsOpened;
            return new QWidget;
        });
        const DashboardMeeting m =
            DashboardMeeting::fromJson(dashboardMeeting(5, {{"title", "Quick call on pricing"},
                                                            {"bucket", "in_progress"},
                                                            {"can_complete", true},
                                                            {"notes", "Bring deck"}}));
        // Performs the row's way of closing; Escape is the fallback branch. The scrim click lands
        // at (5, 5), near the host's corner and clear of the sheet's panel.
        const auto closeSheet = [way](SheetHost *sheet) {
            if (way == QLatin1String("scrim"))
                QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(5, 5));
            else if (way == QLatin1String("lead"))
                click(sheet, QStringLiteral("sheetOpenLead"));
            else
                QTest::keyClick(sheet, Qt::Key_Escape);
        };
        const bool byLead = way == QLatin1String("lead");
        if (byLead) {
            // A page under the lead's, for the lead's to close back to.
            fx.window.addBlankRoute("/below");
            detach(fx.window.nav->push("/below"));
        }
        int ended = 0;
        // First round: the notes come prefilled with "Bring deck" and are left alone. The ended
        // counter goes up when the sheet's task finishes, so 1 means that it closed without a
        // question.
        QCoro::connect(mdw::showMeetingDetails(view, m, {}, byLead), view, [&ended] { ++ended; });
        QPointer<SheetHost> sheet = openSheet();
        QVERIFY(sheet);
        closeSheet(sheet);
        QVERIFY(waitUntil([&] { return ended == 1; }));
        QVERIFY(!openDialog(QStringLiteral("leaveGuardDialog")));
        QCOMPARE(leadsOpened, byLead ? 1 : 0);
        // Closes the lead's page again so that the second round starts from the same page as the
        // first.
        if (byLead)
            QVERIFY(fx.window.nav->closeRoute(fx.window.nav->currentPage()));

        QCoro::connect(mdw::showMeetingDetails(view, m, {}, byLead), view, [&ended] { ++ended; });
        sheet = openSheet();
        QVERIFY(sheet);
        auto *field = sheet->findChild<QPlainTextEdit *>("meetingOutcomeField");
        QVERIFY(field);
        field->setFocus();
        // Moves the cursor behind the prefilled text. Without this the typed part could land in
        // front of it, and the comparison with "Bring deck, signed" would fail.
        field->moveCursor(QTextCursor::End);
        QTest::keyClicks(field, QStringLiteral(", signed"));
        closeSheet(sheet);
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        QVERIFY(showsText(ask, QStringLiteral("Discard changes?")));
        click(ask, QStringLiteral("leaveGuardKeep"));
        QVERIFY(waitUntil([] { return !openDialog(QStringLiteral("leaveGuardDialog")); }));
        // Leaves time for a late close to happen, since the checks that follow are about nothing
        // having changed. The sheet is held in a QPointer, so it reads as null if the host was
        // deleted.
        QTest::qWait(50);
        QVERIFY(sheet && sheet->isOpen());
        QCOMPARE(ended, 1);
        QCOMPARE(leadsOpened, byLead ? 1 : 0);
        QCOMPARE(field->toPlainText(), QStringLiteral("Bring deck, signed"));
        // Keeping the text must not switch the question off: the second attempt asks again, and
        // this time discarding lets the chosen way of closing go on.
        closeSheet(sheet);
        ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QVERIFY(waitUntil([&] { return ended == 2; }));
        // The lead's page may open after the sheet's task has ended, so it gets a wait of its own.
        // It is the second page, after the one from the first round.
        if (byLead)
            QVERIFY(waitUntil([&] { return leadsOpened == 2; }));
    }

    // The outcome field is as tall as its lines, a long one wrapped, from 2 up to 5 with no
    // scroll bar while they all show; past 5 it keeps that height and scrolls.
    void outcomeFieldFitsItsLines_data()
    {
        QTest::addColumn<QString>("text");
        // A positive number is the exact count of lines expected to show. -1 stands for a wrapped
        // text, whose line count depends on the font, so it is checked against a range.
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("empty") << QString() << 2 << false;
        QTest::newRow("one line") << QStringLiteral("Signed") << 2 << false;
        QTest::newRow("three lines") << QStringLiteral("a\nb\nc") << 3 << false;
        QTest::newRow("five lines") << QStringLiteral("a\nb\nc\nd\ne") << 5 << false;
        QTest::newRow("one line wrapping to three")
            << QStringLiteral("pricing ").repeated(9).trimmed() << -1 << false;
        QTest::newRow("seven lines") << QStringLiteral("a\nb\nc\nd\ne\nf\ng") << 5 << true;
    }
    void outcomeFieldFitsItsLines()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(bool, scrolls);
        QWidget window;
        window.resize(260, 400);
        auto *layout = new QVBoxLayout(&window);
        // Stops the layout from resizing the window to its content's limits. The width must stay
        // 260, since it decides where the long line wraps.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        auto *notes = new MeetingNotesField(QString(), false, &window);
        layout->addWidget(notes);
        // The stretch takes the spare height, so the field shows the height it asks for and does
        // not fill the window.
        layout->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPlainTextEdit *field = notes->editor();
        field->setFocus();
        // The text is typed key by key, with Return between lines, so the field has to adjust
        // while it is edited and not just when it is built. An empty text splits into one empty
        // line, so nothing is typed.
        QTest::keyClicks(field, text.section(QLatin1Char('\n'), 0, 0));
        for (const QString &line : text.split(QLatin1Char('\n')).mid(1)) {
            QTest::keyClick(field, Qt::Key_Return);
            QTest::keyClicks(field, line);
        }
        QCOMPARE(field->toPlainText(), text);
        QTest::qWait(50);
        const int lineHeight = field->fontMetrics().lineSpacing();
        // Integer division drops the part of a line that the margins add. With a line height of
        // 16, for instance, a viewport of 40 counts as 2 lines.
        const int shownLines = field->viewport()->height() / lineHeight;
        // A wrapped line: more than the two of the least height, fewer than the cap.
        const bool fits = lines > 0 ? shownLines == lines : shownLines > 2 && shownLines < 5;
        QVERIFY2(fits, qPrintable(QStringLiteral("%1 lines show").arg(shownLines)));
        QCOMPARE(field->verticalScrollBar()->isVisible(), scrolls);
        // A hidden scroll bar could still have a range, which would mean that some text is cut
        // off. A maximum of 0 shows that the text fits.
        if (!scrolls)
            QCOMPARE(field->verticalScrollBar()->maximum(), 0);
    }

    // A refused cancellation from the sheet brings the reason dialog back over the sheet with
    // the reason typed and why; a resend that goes reports "cancelled".
    void failedSheetCancelComesBackWithTheReason()
    {
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        const QString status = QStringLiteral("/api/meetings/5/status/");
        // The first answer is a refusal. It is replaced by a 200 further down, before the resend,
        // so the same path gives a different result on the second click.
        fx.backend->on("PUT", status,
                       FakeBackend::json(400, QJsonObject{{"error", "Meeting already started"}}));
        QString moved;
        QCoro::connect(mdw::showMeetingDetails(
                           view,
                           DashboardMeeting::fromJson(dashboardMeeting(5, {{"can_cancel", true}})),
                           [&moved](const QString &b) { moved = b; }),
                       view, [] {});
        QPointer<SheetHost> sheet = openSheet();
        QVERIFY(sheet);
        click(sheet, "sheetCancelButton");
        QPointer<QDialog> reason = waitForDialog("meetingCancelDialog");
        QVERIFY(reason);
        typeText(reason, "cancelReasonField", "Client unwell");
        click(reason, "cancelMeetingButton");
        QVERIFY(fx.window.waitForSnack("Meeting already started"));
        // The QPointer turns null once the first dialog is deleted. Without this wait, the lookup
        // that follows could find the old dialog, still on its way out, and take it for the new
        // one.
        QVERIFY(waitUntil([&] { return !reason; }));
        reason = waitForDialog("meetingCancelDialog");
        QVERIFY2(reason, "the reason dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(reason, "cancelReasonField")->toPlainText(),
                 QStringLiteral("Client unwell"));
        QVERIFY(sheet && sheet->isOpen());
        fx.backend->on("PUT", status, FakeBackend::json(200, QJsonObject{}));
        click(reason, "cancelMeetingButton");
        QVERIFY(waitUntil([&] { return moved == "cancelled"; }));
        // Two requests are expected: the refused one and the resend. A third would mean that
        // something was sent without a click.
        QCOMPARE(fx.backend->requests("PUT", status).size(), 2);
    }

    // The card's refused completion brings the outcome dialog back with the notes given.
    void failedCardCompletionComesBackWithTheNotes()
    {
        MeetingsFixture fx;
        const QString complete = QStringLiteral("/api/meetings/6/complete/");
        fx.backend->on("POST", complete,
                       FakeBackend::json(400, QJsonObject{{"error", "Meeting not started"}}));
        // This meeting has can_complete without can_start, so the card's one action is the
        // completion and the click opens the outcome dialog directly.
        auto *card = fx.show(new DashboardMeetingCard(
            DashboardMeeting::fromJson(dashboardMeeting(6, {{"can_complete", true}})), false));
        QSignalSpy cardMoved(card, &DashboardMeetingCard::moved);
        click(card, "meetingCardAction");
        QPointer<QDialog> outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        typeText(outcome, "meetingOutcomeField", "Wants the deck");
        click(outcome, "outcomeComplete");
        QVERIFY(fx.window.waitForSnack("Meeting not started"));
        QVERIFY(waitUntil([&] { return !outcome; }));
        outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY2(outcome, "the outcome dialog did not come back");
        QCOMPARE(child<QPlainTextEdit>(outcome, "meetingOutcomeField")->toPlainText(),
                 QStringLiteral("Wants the deck"));
        fx.backend->on("POST", complete, FakeBackend::json(200, QJsonObject{}));
        click(outcome, "outcomeComplete");
        QVERIFY(waitUntil([&] { return cardMoved.size() == 1; }));
        // The signal's first argument is the bucket the meeting moved to. Its count of one also
        // shows that the refused attempt did not emit it.
        QCOMPARE(cardMoved.at(0).at(0).toString(), QStringLiteral("completed"));
        QCOMPARE(fx.lastJson("POST", complete).value("notes").toString(),
                 QStringLiteral("Wants the deck"));
    }

    // A completion whose answer never comes is not a failure: the guard says it is not
    // confirmed and the outcome dialog does not come back.
    void unansweredCardCompletionEnds()
    {
        MeetingsFixture fx;
        const QString complete = QStringLiteral("/api/meetings/6/complete/");
        fx.backend->on("POST", complete, FakeBackend::json(200, QJsonObject{}));
        // The 200 is registered but held back, so the request reaches the backend and stays
        // without an answer until it is released.
        fx.backend->hold("POST", complete);
        auto *card = fx.show(new DashboardMeetingCard(
            DashboardMeeting::fromJson(dashboardMeeting(6, {{"can_complete", true}})), false));
        QSignalSpy cardMoved(card, &DashboardMeetingCard::moved);
        click(card, "meetingCardAction");
        QPointer<QDialog> outcome = waitForDialog("meetingOutcomeDialog");
        QVERIFY(outcome);
        typeText(outcome, "meetingOutcomeField", "Wants the deck");
        // Shortened just before the request is sent, so that the test does not wait out the normal
        // timeout. The limit is shared by the net code, so it is set back to the default once the
        // message has shown.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(outcome, "outcomeComplete");
        QVERIFY(fx.backend->waitForHeld("POST", complete, 1));
        QVERIFY(fx.window.waitForSnack("may or may not have been"));
        net::setIdleLimit(net::defaultTimeout);
        // Gives the dialog time to come back, since checking at once for its absence would prove
        // little. The signal must stay silent as well, because the outcome is unknown.
        QTest::qWait(100);
        QVERIFY(!openDialog("meetingOutcomeDialog"));
        QCOMPARE(cardMoved.size(), 0);
        fx.backend->releaseAll();
    }

    // "Open lead" stays hidden until the follow-up screen's route exists; the actions follow
    // the server's flags; cancelling from the sheet reports "cancelled".
    void sheetActions()
    {
        MeetingsFixture fx;
        auto *view = fx.show(new QWidget);
        // No can_start is given, so there must be no start button, and the follow-up route is not
        // registered yet, so "Open lead" must be missing too.
        const DashboardMeeting m = DashboardMeeting::fromJson(dashboardMeeting(
            5, {{"can_cancel", true}, {"can_complete", true}, {"notes", "Bring deck"}}));
        QString moved;
        fx.backend->on("PUT", "/api/meetings/5/status/", FakeBackend::json(200, QJsonObject{}));
        QCoro::connect(mdw::showMeetingDetails(view, m, [&moved](const QString &b) { moved = b; }),
                       view, [] {});
        SheetHost *sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(!sheet->findChild<QWidget *>("sheetOpenLead"));
        QVERIFY(!sheet->findChild<QWidget *>("sheetStartButton"));
        QVERIFY(sheet->findChild<QWidget *>("sheetCompleteButton"));
        QVERIFY(!sheet->findChild<QLabel *>("meetingSheetNotes")); // the notes stand in the panel
        click(sheet, "sheetCancelButton");
        QDialog *reason = waitForDialog("meetingCancelDialog");
        QVERIFY(reason);
        typeText(reason, "cancelReasonField", "Client unwell");
        click(reason, "cancelMeetingButton");
        QVERIFY(waitUntil([&] { return moved == "cancelled"; }));
        // Compares the whole body, so an extra field fails as well as a missing one.
        QCOMPARE(fx.lastJson("PUT", "/api/meetings/5/status/"),
                 (QJsonObject{{"status", "CANCELLED"}, {"reason", "Client unwell"}}));
        QVERIFY(fx.window.waitForSnack("Meeting cancelled"));
        QVERIFY(waitUntil([&] { return !sheet || !sheet->isOpen(); }));

        // With the follow-up route, "Open lead" opens that lead's follow-ups on its Meetings tab
        // and tells the opener when that page has closed.
        QVariantMap opened;
        fx.window.nav->registerRoute(mdw::followUpRoute, [&opened](const QVariantMap &args) {
            opened = args;
            return new QWidget;
        });
        // A page underneath gives the follow-up page something to close back to at the end.
        fx.window.addBlankRoute("/below");
        detach(fx.window.nav->push("/below"));
        int leadClosed = 0;
        const DashboardMeeting withLead = DashboardMeeting::fromJson(dashboardMeeting(6));
        QCoro::connect(mdw::showMeetingDetails(view, withLead, {}, true, [&leadClosed] { ++leadClosed; }),
                       view, [] {});
        sheet = openSheet();
        QVERIFY(sheet && sheet->findChild<QWidget *>("sheetOpenLead"));
        click(sheet->findChild<QWidget *>("sheetOpenLead"));
        QVERIFY(waitUntil([&] { return fx.window.nav->currentRoute() == mdw::followUpRoute; }));
        // The lead id comes from the fixture's default meeting. Of the two flags just the one for
        // meetings is set, which is how the page learns which tab to show.
        QCOMPARE(opened.value(mdw::argLeadId).toLongLong(), qint64(41));
        QCOMPARE(opened.value(mdw::argOpenMeetings).toBool(), true);
        QCOMPARE(opened.value(mdw::argOpenFollowUps).toBool(), false);
        // Must still be 0 while the lead's page is open: the callback belongs to its closing,
        // which the next step brings about.
        QCOMPARE(leadClosed, 0);
        QVERIFY(fx.window.nav->closeRoute(fx.window.nav->currentPage()));
        QVERIFY(waitUntil([&] { return leadClosed == 1; }));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it,
// as below, for its slots to be found.
NORVANE_TEST(TstMeetingCardAndSheet)

#include "tst_meeting_card_sheet.moc"
