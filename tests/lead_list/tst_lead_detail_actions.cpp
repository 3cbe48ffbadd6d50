/*
 * Drives the action bar of one lead inside a test window with a fake backend, pressing its buttons
 * and watching what comes out. Results leave the bar by several ways: signals (timeline reload,
 * activity logged, status pick), routes opened on the navigator, the follow-up and restore
 * coroutines handed to its constructor, and note requests to the server. The tests hold a
 * coroutine or a request half way to see the bar while work is running, then let it finish and
 * check that the button returns. Where nothing should happen, they wait a short while or for the
 * end of the flow before counting signals or requests.
 */
#include "lead_check_fixture.h"
#include "lead_list_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/navigator.h"
#include "core/net/net.h"
#include "core/widgets/route_gate.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_list/widgets/lead_action_button.h"
#include "features/lead_list/widgets/lead_detail_actions.h"
#include "features/leads/widgets/lead_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace lead_check_test;
using namespace norvane::test;

namespace {

// The 41 in the path is the id makeLead() gives its leads. The two must change together, or the
// fake backend has no answer for the note.
const QString kNotes = QStringLiteral("/api/lead-notes/41/");
// The buttons whose enabled state follows Lead::isEditable(). Together with addNoteButton and
// restoreLeadButton they make up the six buttons of the bar.
const QStringList kEditOnly{"lmsOnboardingButton", "followUpButton", "meetingButton",
                            "markLostButton"};

Lead makeLead(const QString &status, const QString &clientType = QStringLiteral("CLIENT"))
{
    return lead_list_test::lead(41, status, "2025-03-01T10:00:00Z",
                                {{"name", "Asha Rao"}, {"client_type", clientType}});
}

// Reports "not saved" at once. It fills the constructor's argument in tests that never press the
// follow-up button.
LeadDetailActions::FollowUpAction noFollowUp()
{
    return [](Lead, std::optional<QDateTime>) -> QCoro::Task<bool> { co_return false; };
}

LeadActionButton *button(QWidget *bar, const char *name)
{
    return child<LeadActionButton>(bar, QString::fromLatin1(name));
}

// The button when the bar offers it (built and not hidden), else null.
LeadActionButton *offered(QWidget *bar, const char *name)
{
    // isVisibleTo(bar) asks whether the button would show if the bar did, so the answer does not
    // depend on the bar or its window being on screen.
    auto *found = findChildWidget<LeadActionButton>(bar, QString::fromLatin1(name));
    return found && found->isVisibleTo(bar) ? found : nullptr;
}

// The lead sheet shown over the window, once it shows.
LeadSheet *waitForSheet(const PaneFixture &fx, const QString &name)
{
    LeadSheet *sheet = nullptr;
    // The lookup is repeated on each poll because the sheet appears some time after the click. If
    // none turns up the result stays null, which is why callers check it before use.
    waitUntil([&] {
        sheet = fx.window.window->findChild<LeadSheet *>(name);
        return sheet && sheet->isVisible();
    });
    return sheet;
}

} // namespace

// The detail pane's action bar: which buttons a lead gets, what each opens, and the note flow
// (blank notes, one note at a time, the server's refusal).
class TstLeadDetailActions : public QObject
{
    Q_OBJECT

private slots:

    void lockedLeadsKeepOnlyTheNote_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("editable");
        QTest::newRow("NEW") << "NEW" << true;
        QTest::newRow("FOLLOW_UP") << "FOLLOW_UP" << true;
        QTest::newRow("PENDING_ONBOARDING") << "PENDING_ONBOARDING" << false;
        QTest::newRow("PENDING_APPROVAL") << "PENDING_APPROVAL" << false;
        QTest::newRow("LMS_ONBOARDING") << "LMS_ONBOARDING" << false;
        QTest::newRow("CONVERTED") << "CONVERTED" << false;
    }
    void lockedLeadsKeepOnlyTheNote()
    {
        QFETCH(QString, status);
        QFETCH(bool, editable);
        PaneFixture fx;
        // Without these two routes the onboarding and meeting buttons are disabled whatever the
        // status, and the editable rows would fail for the wrong reason.
        fx.window.addBlankRoute(lead_detail_actions::lmsOnboardingRoute);
        fx.window.addBlankRoute(lead_detail_actions::meetingFormRoute);
        auto *bar = fx.show(new LeadDetailActions(makeLead(status), false, noFollowUp()));
        for (const QString &name : kEditOnly)
            QVERIFY2(child<LeadActionButton>(bar, name)->isEnabled() == editable, qPrintable(name));
        // Notes stay open for each status in the table, locked or not.
        QVERIFY(button(bar, "addNoteButton")->isEnabled());
        QCOMPARE(button(bar, "markLostButton")->toolTip(),
                 editable ? QStringLiteral("Mark Lost")
                          : QStringLiteral("Locked while onboarding / converted"));
        QVERIFY(!offered(bar, "restoreLeadButton"));
    }

    void lostLeadShowsOnlyRestore()
    {
        PaneFixture fx;
        QList<qint64> restored;
        // Keeps the restore coroutine suspended until the test starts the timer, so the bar can be
        // examined while a restore is running.
        QTimer gate;
        gate.setSingleShot(true);
        LeadDetailActions::RestoreAction restore = [&](Lead lead) -> QCoro::Task<> {
            restored << lead.id;
            co_await qCoro(&gate, &QTimer::timeout);
        };
        // Whether the lead is lost is passed beside the lead, as the second argument.
        auto *bar = fx.show(new LeadDetailActions(makeLead("LOST"), true, noFollowUp(), restore));
        QSignalSpy reload(bar, &LeadDetailActions::timelineReloadRequested);
        QVERIFY(!offered(bar, "addNoteButton"));
        auto *restoreButton = button(bar, "restoreLeadButton");
        click(restoreButton);
        QVERIFY(waitUntil([&] { return restored.size() == 1; }));
        QCOMPARE(restored.first(), 41);
        QVERIFY(!restoreButton->isEnabled()); // one restore at a time
        // click() on a disabled button does nothing in Qt. The count at the end of this part
        // proves that no second restore began.
        restoreButton->click();
        // A zero timeout fires on the next pass of the event loop. That resumes the coroutine, and
        // only then does the bar ask for the timeline reload.
        gate.start(0);
        QVERIFY(waitUntil([&] { return reload.size() == 1; }));
        QVERIFY(restoreButton->isEnabled());
        QCOMPARE(restored.size(), 1);

        // Without a restore action the button is there but disabled.
        bar->deleteLater();
        auto *bare = fx.show(new LeadDetailActions(makeLead("LOST"), true, noFollowUp()));
        QVERIFY(!button(bare, "restoreLeadButton")->isEnabled());
    }

    // The pane hands the bar lead after lead: the same buttons are kept, the lead's set shows
    // (open, lost, locked) with its tool tip and enabled state, and a press acts on the lead
    // shown now.
    void refillsKeepTheButtonsAndShowTheLeadsSet()
    {
        PaneFixture fx;
        // Both routes are registered so that the enabled state checked below depends on the lead
        // alone.
        fx.window.addBlankRoute(lead_detail_actions::lmsOnboardingRoute);
        fx.window.addBlankRoute(lead_detail_actions::meetingFormRoute);
        QList<qint64> restored;
        LeadDetailActions::RestoreAction restore = [&](Lead lead) -> QCoro::Task<> {
            restored << lead.id;
            co_return;
        };
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp(), restore));
        // Taken before the first refill. Comparing the same pointers after each setLead() shows
        // that no button was rebuilt, added or moved among its siblings.
        const QList<LeadActionButton *> built = bar->findChildren<LeadActionButton *>();
        QCOMPARE(built.size(), 6);

        struct Step
        {
            const char *status;
            bool lost;
            qint64 id;
        };
        // The steps go back and forth between lost, open and locked, so leftovers of the previous
        // lead would show. Each has its own id, which tells whose restore was pressed.
        const Step steps[] = {{"LOST", true, 42},
                              {"NEW", false, 43},
                              {"CONVERTED", false, 44},
                              {"LOST", true, 45},
                              {"FOLLOW_UP", false, 46}};
        for (const Step &step : steps) {
            Lead lead = makeLead(QString::fromLatin1(step.status));
            lead.id = step.id;
            bar->setLead(lead, step.lost);
            QCOMPARE(bar->findChildren<LeadActionButton *>(), built);
            // The expected state comes from the lead itself, so the steps need no column for it.
            const bool editable = lead.isEditable();
            QVERIFY2(bool(offered(bar, "restoreLeadButton")) == step.lost, step.status);
            QVERIFY2(bool(offered(bar, "addNoteButton")) == !step.lost, step.status);
            for (const QString &name : kEditOnly) {
                auto *b = child<LeadActionButton>(bar, name);
                QVERIFY2(b->isVisibleTo(bar) == !step.lost, qPrintable(name));
                // For a lost lead these buttons are hidden, and their enabled state is left open.
                if (!step.lost)
                    QVERIFY2(b->isEnabled() == editable, qPrintable(name));
            }
            if (!step.lost) {
                QCOMPARE(button(bar, "markLostButton")->toolTip(),
                         editable ? QStringLiteral("Mark Lost")
                                  : QStringLiteral("Locked while onboarding / converted"));
                continue;
            }
            click(bar, "restoreLeadButton");
            // The size is tested first because last() must not be called on an empty list.
            QVERIFY(waitUntil([&] { return restored.size() && restored.last() == step.id; }));
        }
        // 42 and 45 are the two lost steps. A press still bound to the lead the bar was built with
        // would have recorded 41.
        QCOMPARE(restored, (QList<qint64>{42, 45}));
    }

    void onboardingOpensThePageOfTheClientSide_data()
    {
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<bool>("associate");
        QTest::addColumn<bool>("submitted");
        QTest::newRow("associate, submitted") << "ASSOCIATE" << true << true;
        // Both associate types lead to the same page. In the last row an empty type goes where
        // "CLIENT" goes.
        QTest::newRow("associate as client") << "ASSOCIATE_AS_CLIENT" << true << true;
        QTest::newRow("client, left") << "CLIENT" << false << false;
        QTest::newRow("no type") << "" << false << true;
    }
    void onboardingOpensThePageOfTheClientSide()
    {
        QFETCH(QString, clientType);
        QFETCH(bool, associate);
        QFETCH(bool, submitted);
        PaneFixture fx;
        fx.window.addBlankRoute(QStringLiteral("/home")); // the last page is never closed
        fx.window.pushRoute(QStringLiteral("/home"));
        QVERIFY(fx.window.waitForRoute(QStringLiteral("/home")));
        // Both pages are registered in every row, so a wrong choice opens the wrong page and is
        // caught by waitForRoute().
        fx.window.addBlankRoute(lead_detail_actions::lmsOnboardingRoute);
        fx.window.addBlankRoute(lead_detail_actions::associateOnboardingRoute);
        auto *bar =
            fx.show(new LeadDetailActions(makeLead("FOLLOW_UP", clientType), false, noFollowUp()));
        QSignalSpy logged(bar, &LeadDetailActions::activityLogged);
        click(bar, "lmsOnboardingButton");
        const QString route = associate ? lead_detail_actions::associateOnboardingRoute
                                        : lead_detail_actions::lmsOnboardingRoute;
        QVERIFY(fx.window.waitForRoute(route));
        QWidget *page = fx.window.nav->currentPage();
        QCOMPARE(Navigator::arguments(page).value(lead_detail_actions::argLeadId).toLongLong(), 41);
        // The value given on closing is what tells the bar how the page ended: true means
        // submitted, an invalid QVariant means it was just left.
        QVERIFY(fx.window.nav->closeRoute(page, submitted ? QVariant(true) : QVariant()));
        // A fixed wait, since the "left" row expects no signal and there is nothing to wait for.
        // It gives an unwanted one time to arrive.
        QTest::qWait(50);
        QCOMPARE(logged.size(), submitted ? 1 : 0);
    }

    void followUpReloadsTheTimelineOnlyWhenSaved_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("saved") << true;
        QTest::newRow("closed") << false;
    }
    void followUpReloadsTheTimelineOnlyWhenSaved()
    {
        QFETCH(bool, saved);
        PaneFixture fx;
        QList<std::optional<QDateTime>> dues;
        QList<qint64> ids;
        // Records what the bar passes in and answers with the row's value, so the test decides
        // whether the follow-up counts as saved.
        LeadDetailActions::FollowUpAction followUp =
            [&](Lead lead, std::optional<QDateTime> due) -> QCoro::Task<bool> {
            ids << lead.id;
            dues << due;
            co_return saved;
        };
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, followUp));
        QSignalSpy reload(bar, &LeadDetailActions::timelineReloadRequested);
        QSignalSpy logged(bar, &LeadDetailActions::activityLogged);
        click(bar, "followUpButton");
        QVERIFY(waitUntil([&] { return dues.size() == 1; }));
        // Time for the bar to act on the answer. In the "closed" row that must come to nothing.
        QTest::qWait(20);
        // A press on the button proposes no due date, so the optional arrives empty.
        QVERIFY(!dues.first().has_value());
        QCOMPARE(ids, QList<qint64>{41});
        QCOMPARE(reload.size(), saved ? 1 : 0);
        // Even a saved follow-up asks only for the timeline; activityLogged stays silent.
        QCOMPARE(logged.size(), 0);
    }

    // Without its form in the build "Meeting" (and "LMS Onboarding" without its page) is
    // disabled with the reason, never live doing nothing.
    void formsNotInTheBuildAreDisabled()
    {
        PaneFixture fx;
        // No route was added to the window before this, and that is what disables the two buttons.
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp()));
        for (const char *name : {"meetingButton", "lmsOnboardingButton"}) {
            QVERIFY2(!button(bar, name)->isEnabled(), name);
            QCOMPARE(button(bar, name)->toolTip(), route_gate::defaultReason());
        }
        // The follow-up runs through the action passed to the constructor and needs no route.
        QVERIFY(button(bar, "followUpButton")->isEnabled());
    }

    // With the form registered, "Meeting" opens it for the lead; only a save refreshes.
    void meetingFormRefreshesOnlyWhenSaved()
    {
        PaneFixture fx;
        QList<QVariantMap> opened;
        // The factory runs for each opening, so the size of opened counts the openings and its
        // entries hold the arguments of each.
        fx.window.nav->registerRoute(
            lead_detail_actions::meetingFormRoute,
            [&opened](const QVariantMap &args) -> QWidget * {
                opened.append(args);
                auto *form = new QWidget;
                form->setObjectName(QStringLiteral("meetingForm"));
                auto *layout = new QHBoxLayout(form);
                // Cancel closes the form with false and Save with true; the rest of the two
                // buttons is alike.
                for (const bool saved : {false, true}) {
                    auto *b = new QPushButton(saved ? "Save" : "Cancel", form);
                    b->setObjectName(saved ? "meetingSave" : "meetingCancel");
                    layout->addWidget(b);
                    // The form is the context object, so the connection ends with it and the
                    // captured pointer is not used after the form is gone.
                    connect(b, &QPushButton::clicked, form,
                            [form, saved] { Navigator::of(form)->closeRoute(form, saved); });
                }
                return form;
            },
            Navigator::RouteKind::Dialog);
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp()));
        QSignalSpy logged(bar, &LeadDetailActions::activityLogged);
        QVERIFY(button(bar, "meetingButton")->isEnabled());

        // Looked up anew on each call because closing destroys the form. A pointer kept from the
        // first opening would dangle in the second.
        const auto form = [&] { return fx.window.window->findChild<QWidget *>("meetingForm"); };
        click(bar, "meetingButton");
        QVERIFY(waitUntil([&] { return form() && form()->isVisible(); }));
        click(form(), "meetingCancel");
        // The old form must be gone before the button is pressed again, or the next wait could
        // find it and take it for the new one.
        QVERIFY(waitUntil([&] { return !form(); }));
        QCOMPARE(logged.size(), 0);

        click(bar, "meetingButton");
        QVERIFY(waitUntil([&] { return form() && form()->isVisible(); }));
        click(form(), "meetingSave");
        QVERIFY(waitUntil([&] { return logged.size() == 1; }));
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.first().value(lead_detail_actions::argLeadId).toLongLong(), 41);
        QCOMPARE(opened.first().value(lead_detail_actions::argLeadName).toString(),
                 QStringLiteral("Asha Rao"));
    }

    void noteIsSentTrimmedOnce()
    {
        PaneFixture fx;
        fx.backend->on("POST", kNotes, FakeBackend::json(201, QJsonObject{{"id", 5}}));
        // Holds back the answer registered above until release(), so the bar can be checked while
        // the request is under way.
        fx.backend->hold("POST", kNotes);
        // A locked lead still takes notes.
        auto *bar = fx.show(new LeadDetailActions(makeLead("CONVERTED"), false, noFollowUp()));
        QSignalSpy reload(bar, &LeadDetailActions::timelineReloadRequested);
        QSignalSpy logged(bar, &LeadDetailActions::activityLogged);
        auto *addNote = button(bar, "addNoteButton");
        click(addNote);
        LeadSheet *sheet = waitForSheet(fx, "addNoteSheet");
        QVERIFY(sheet);
        QVERIFY(!addNote->isEnabled()); // no second sheet while this one runs
        QVERIFY(showsText(sheet, "Asha Rao"));
        auto *save = child<QPushButton>(sheet, "leadSheetPrimary");
        auto *field = child<QPlainTextEdit>(sheet, "noteField");
        QVERIFY(!save->isEnabled());
        // Spaces and line breaks alone count as blank, so Save stays disabled.
        field->setPlainText(QStringLiteral("   \n  "));
        QVERIFY(!save->isEnabled());
        field->setPlainText(QStringLiteral("  Call back after lunch \n"));
        QVERIFY(save->isEnabled());
        click(save);
        // Makes sure the request has reached the backend before the button's state is checked and
        // the answer let go.
        QVERIFY(fx.backend->waitForHeld("POST", kNotes, 1));
        QVERIFY(!addNote->isEnabled());
        addNote->click(); // disabled: no second note
        fx.backend->release("POST", kNotes);
        QVERIFY(fx.window.waitForSnack("Note added to the timeline"));
        QVERIFY(waitUntil([&] { return reload.size() == 1; }));
        QCOMPARE(logged.size(), 0); // the list is not reloaded
        const auto sent = fx.backend->requests("POST", kNotes);
        QCOMPARE(sent.size(), 1);
        // Spaces and the line break at both ends are cut: "  Call back after lunch \n" is sent as
        // "Call back after lunch".
        QCOMPARE(sent.first().json(), (QJsonObject{{"note", "Call back after lunch"}}));
        QVERIFY(addNote->isEnabled());
    }

    void noteIsCappedAndCancelSendsNothing()
    {
        PaneFixture fx;
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp()));
        click(bar, "addNoteButton");
        LeadSheet *sheet = waitForSheet(fx, "addNoteSheet");
        QVERIFY(sheet);
        auto *field = child<QPlainTextEdit>(sheet, "noteField");
        // The text is set in one go, as a paste would, and not typed. Of 2100 characters the first
        // 2000 are room enough for the limit, and the counter must agree with the field.
        field->setPlainText(QString(2100, QLatin1Char('a')));
        QCOMPARE(field->toPlainText().size(), 2000);
        QCOMPARE(child<QLabel>(sheet, "noteCounter")->text(), QStringLiteral("2000/2000"));
        click(sheet, "leadSheetCancel");
        // The button coming back marks the end of the note flow, so the request count read next is
        // final.
        QVERIFY(waitUntil([&] { return button(bar, "addNoteButton")->isEnabled(); }));
        QCOMPARE(fx.backend->requests("POST", kNotes).size(), 0);
    }

    // The bar is a strip at the foot of the pane: its note sheet covers the page, whole, and
    // takes typing.
    void noteSheetFromTheBarIsWhole()
    {
        PaneFixture fx;
        // Built by hand so the bar sits as in the real pane: the stretch of 1 gives the list all
        // spare height and leaves the bar a low strip.
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        auto *list = new QWidget(page);
        column->addWidget(list, 1);
        auto *bar = new LeadDetailActions(makeLead("NEW"), false, noFollowUp(), {}, page);
        column->addWidget(bar);
        fx.window.stack->addWidget(page);
        fx.window.stack->setCurrentWidget(page);
        QVERIFY(waitUntil([&] { return bar->isVisible(); }));
        // At 60 pixels or less the bar has no room for the sheet. One laid out inside it would be
        // cut off.
        QVERIFY2(bar->height() <= 60, qPrintable(QString::number(bar->height())));

        click(bar, "addNoteButton");
        LeadSheet *sheet = waitForSheet(fx, "addNoteSheet");
        QVERIFY(sheet);
        SheetHost *host = SheetHost::of(sheet);
        QVERIFY(host);
        // The host belongs to the page, not to the bar, and its geometry equals the page's full
        // rectangle.
        QCOMPARE(host->parentWidget(), page);
        QCOMPARE(host->geometry(), page->rect());
        QVERIFY(host->panel()->height() >= sheet->sizeHint().height());
        auto *field = child<QPlainTextEdit>(sheet, "noteField");
        // A window's focusWidget() names the child that holds its focus even if the window is not
        // the active one, so the check does not rely on activation.
        QVERIFY(waitUntil([&] { return fx.window.window->focusWidget() == field; }));
        // visibleRegion() leaves out what parents clip, so a field cut off at the edge of the
        // panel fails here although it counts as visible.
        QVERIFY(field->visibleRegion().boundingRect().height() >= field->minimumHeight());
        QTest::keyClicks(field, QStringLiteral("Call back at four"));
        QCOMPARE(field->toPlainText(), QStringLiteral("Call back at four"));

        fx.backend->on("POST", kNotes, FakeBackend::json(201, QJsonObject{{"id", 5}}));
        click(sheet, "leadSheetPrimary");
        QVERIFY(fx.window.waitForSnack("Note added to the timeline"));
        const auto sent = fx.backend->requests("POST", kNotes);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), (QJsonObject{{"note", "Call back at four"}}));
    }

    void failedNoteComesBackAsTyped_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("told");
        // The "error" text of a JSON answer is shown to the user after the prefix. The HTML answer
        // of the next row has no such field, so that row names the prefix alone.
        QTest::newRow("refused") << 403 << QByteArray(R"({"error":"Not your lead"})")
                                 << "Failed to add note: Not your lead";
        QTest::newRow("server error") << 500 << QByteArray("<html><body>Server Error</body></html>")
                                      << "Failed to add note: ";
    }

    // A refused or failed note is told, and its sheet comes back with the text as typed; a
    // second save sends it again.
    void failedNoteComesBackAsTyped()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, answer);
        QFETCH(QString, told);

        PaneFixture fx;
        fx.backend->on(
            "POST", kNotes,
            FakeBackend::bytes(status, answer, status == 500 ? "text/html" : "application/json"));
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp()));
        QSignalSpy reload(bar, &LeadDetailActions::timelineReloadRequested);
        click(bar, "addNoteButton");
        // A QPointer, because the first sheet may be deleted once its note has failed. It then
        // turns null and can still be compared with the new sheet.
        QPointer<LeadSheet> first = waitForSheet(fx, "addNoteSheet");
        QVERIFY(first);
        child<QPlainTextEdit>(first, "noteField")->setPlainText(QStringLiteral("Hello there"));
        click(first, "leadSheetPrimary");
        QVERIFY(fx.window.waitForSnack(told));
        QCOMPARE(reload.size(), 0);

        LeadSheet *again = nullptr;
        // Both sheets have the same object name, so the name is not enough: the wait goes on until
        // a visible one other than the first is found.
        QVERIFY(waitUntil([&] {
            again = fx.window.window->findChild<LeadSheet *>(QStringLiteral("addNoteSheet"));
            return again && again != first && again->isVisible();
        }));
        QCOMPARE(child<QPlainTextEdit>(again, "noteField")->toPlainText(),
                 QStringLiteral("Hello there"));
        QVERIFY(child<QPushButton>(again, "leadSheetPrimary")->isEnabled());
        QVERIFY(!button(bar, "addNoteButton")->isEnabled()); // the note still runs

        // From here on the same request is accepted, so the second save of the unchanged text goes
        // through.
        fx.backend->on("POST", kNotes, FakeBackend::json(201, QJsonObject{{"id", 5}}));
        click(again, "leadSheetPrimary");
        QVERIFY(fx.window.waitForSnack("Note added to the timeline"));
        QVERIFY(waitUntil([&] { return reload.size() == 1; }));
        const auto sent = fx.backend->requests("POST", kNotes);
        // One request for the failed try and one for the second save. Nothing is sent again
        // without a press.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.last().json(), (QJsonObject{{"note", "Hello there"}}));
        QVERIFY(waitUntil([&] { return button(bar, "addNoteButton")->isEnabled(); }));
    }

    // A note without an answer in time is told as not confirmed, never as failed; the button
    // comes back for the next note.
    void timedOutNoteIsNotCalledFailed()
    {
        PaneFixture fx;
        // Cut to 200 ms so the request below, held and never released, runs out quickly.
        net::setIdleLimit(std::chrono::milliseconds(200));
        fx.backend->on("POST", kNotes, FakeBackend::json(201, QJsonObject{{"id", 5}}));
        fx.backend->hold("POST", kNotes);
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp()));
        click(bar, "addNoteButton");
        LeadSheet *sheet = waitForSheet(fx, "addNoteSheet");
        QVERIFY(sheet);
        child<QPlainTextEdit>(sheet, "noteField")->setPlainText(QStringLiteral("Hello"));
        click(sheet, "leadSheetPrimary");
        // The outcome is stored, not checked at once: a failing QVERIFY leaves the slot, and the
        // short limit would then stay in force for the tests that follow.
        const bool told = fx.window.waitForSnack(
            "No answer from the server in time: the note may or may not have been added.");
        net::setIdleLimit(net::defaultTimeout);
        QVERIFY(told);
        QVERIFY(waitUntil([&] { return button(bar, "addNoteButton")->isEnabled(); }));
        QVERIFY(!fx.window.snackText().contains("Failed to add note"));
        // The note may already be stored on the server, so it must not be sent a second time by
        // itself.
        QCOMPARE(fx.backend->requests("POST", kNotes).size(), 1);
    }

    void markLostOpensTheLostPickUnlessLogging()
    {
        PaneFixture fx;
        auto *bar = fx.show(new LeadDetailActions(makeLead("FOLLOW_UP"), false, noFollowUp()));
        QSignalSpy pick(bar, &LeadDetailActions::subStatusPickRequested);
        click(bar, "markLostButton");
        // No wait is needed: the signal is emitted during the click, with the status to pick from
        // as its first argument.
        QCOMPARE(pick.size(), 1);
        QCOMPARE(pick.first().first().toString(), QStringLiteral("LOST"));
        bar->setStatusLogging(true);
        QVERIFY(!button(bar, "markLostButton")->isEnabled());
        button(bar, "markLostButton")->click();
        QCOMPARE(pick.size(), 1);
        // A new copy of the lead keeps the running state.
        bar->setLead(makeLead("INTERESTED"), false);
        // INTERESTED replaces the lead while logging is on. Only setStatusLogging(false) gives the
        // button back, not the refill.
        QVERIFY(!button(bar, "markLostButton")->isEnabled());
        bar->setStatusLogging(false);
        QVERIFY(button(bar, "markLostButton")->isEnabled());
    }

    void narrowWindowsGetTallerButtons()
    {
        PaneFixture fx;
        auto *bar = fx.show(new LeadDetailActions(makeLead("NEW"), false, noFollowUp()));
        QCOMPARE(button(bar, "meetingButton")->height(), 36);
        fx.window.window->resize(480, 800);
        // The new height is polled for because the bar takes it up only after the resize has been
        // handled. At 480 pixels wide it goes from 36 to 40.
        QVERIFY(waitUntil([&] { return button(bar, "meetingButton")->height() == 40; }));
        // At this size the button is square, 40 by 40.
        QCOMPARE(button(bar, "markLostButton")->width(), 40);
    }
};
NORVANE_TEST(TstLeadDetailActions)

#include "tst_lead_detail_actions.moc"
