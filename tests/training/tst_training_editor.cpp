/*
 * Exercises the training program editor in a test window, with a fake backend answering its
 * requests, and tries a few of its widgets on their own. A typical test registers the backend's
 * answers, builds the window, pushes the editor route and waits for the page. It then works the
 * page through its fields, keys or methods and compares notes, blockers, lists and the posted
 * body. Answers have to be registered before the page opens, because opening it is what asks for
 * the employees. The backend and the window are shared members that cleanup() drops between tests,
 * so no test leans on what another left behind.
 */
#include "training/training_test_support.h"
#include "support/norvane_test.h"
#include "core/widgets/error_retry_block.h"
#include "support/widget_helpers.h"

#include "core/navigator.h"
#include "core/utils/date_utils.h"
#include "core/widgets/perf_save_bar.h"
#include "features/training/screens/training_program_editor_screen.h"
#include "features/training/widgets/training_trainer_search.h"
#include "features/training/widgets/training_person_delegate.h"
#include "core/async.h"
#include "core/widgets/asset_search_field.h"
#include "features/training/widgets/training_controls.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "core/widgets/pill.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QVBoxLayout>
#include <QStyleOptionViewItem>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace norvane::test;
using training_test::hrms;
using training_test::programme;
using training_test::seat;

namespace {

// Three people for three cases: a full record, one on leave with neither department nor email, and
// one who has left. The editor offers the first two, hence the people().size() of 2 in the tests.
// The picker test takes entries 0 and 1 by index, so the order here matters.
QJsonArray employees()
{
    return QJsonArray{QJsonObject{{"id", 21}, {"full_name", "Ravi Kumar"}, {"employee_code", "E21"}, {"status", "ACTIVE"},
                                  {"department_name", "Sales"}, {"email", "ravi@x.in"}},
                      QJsonObject{{"id", 22}, {"full_name", "Asha Rao"}, {"employee_code", "E22"}, {"status", "ON_LEAVE"}},
                      QJsonObject{{"id", 23}, {"full_name", "Left Person"}, {"status", "EXITED"}}};
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table for the slot of the same name, which then runs once per row.
class TstTrainingEditor : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and each data row, also when a check failed and
    // returned early. The window goes first, so its pages are gone before the backend that answers
    // them. Tests that built neither leave null pointers, and resetting those does nothing.
    void cleanup()
    {
        m_fx.reset();
        m_backend.reset();
    }

    void newProgrammeOpensOnTomorrowAndSendsTheWholeBody()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, employees()));
        m_backend->on("POST", hrms("/training/programs/"), FakeBackend::json(201, programme(31)));
        m_fx = training_test::window(QSize(1300, 900));
        // The task finishes when the editor closes with a result, so it is kept here and awaited
        // after the save. Awaiting it now would wait for a page nobody has filled in.
        QCoro::Task<QVariant> opened = m_fx->nav->push(training_routes::editor(), {});
        auto *editor = m_fx->waitForPage<TrainingProgramEditorScreen>();
        QVERIFY(editor);
        // wait() sees just the signals that arrive while it runs, so the spy has to be in place
        // before the employees' answer is handled.
        QSignalSpy people(editor, &TrainingProgramEditorScreen::peopleLoaded);
        QVERIFY(people.wait());
        QCOMPARE(editor->people().size(), 2); // the one who left is not offered
        // Tomorrow is counted from today's date in India, matching the +05:30 in the body below.
        // The machine's own date could be a day off near midnight.
        const QDate tomorrow = date_utils::todayIst().addDays(1);
        QCOMPARE(editor->when().startDay, tomorrow);
        QCOMPARE(editor->when().startTime, QTime(10, 0));
        QCOMPARE(editor->when().endTime, QTime(13, 0));
        QCOMPARE(editor->modes(), (QSet<QString>{"IN_PERSON"}));
        auto *bar = editor->findChild<PerfSaveBar *>("trainingEditorBar");
        QCOMPARE(bar->button()->text(), QStringLiteral("Schedule program"));
        // With no title and no people, the note speaks of the title first. Once a title is set, it
        // moves on to the missing people.
        QCOMPARE(bar->note(), QStringLiteral("Give the program a title."));
        child<QLineEdit>(editor, "trainingEditorTitle")->setText("POSH awareness");
        QCOMPARE(bar->note(), QStringLiteral("Nobody is named yet — it is on the calendar for HR only until you add people."));
        // The first bad trainer blocks.
        editor->addOutsider("Meera Iyer");
        QCOMPARE(editor->blocker(), std::optional<QString>(QStringLiteral("Add the email for Meera Iyer — the invitation goes there.")));
        QVERIFY(!bar->button()->isEnabled());
        // This writes straight into the editor's own list, past the input fields, so refresh() is
        // called before the result is read. The email complaint comes before the phone one: with
        // the email filled in, the five digits of "12345" are what blocks next.
        editor->trainers()[0].email = "meera@outside.example";
        editor->trainers()[0].phone = "12345";
        editor->refresh();
        QCOMPARE(editor->blocker(), std::optional<QString>(QStringLiteral("The phone number for Meera Iyer doesn't look right.")));
        editor->trainers()[0].phone = "+91 98450 12345";
        // The first person here is Asha Rao, 22, although the backend listed 21 first; the
        // trainers in the body below show it. She has no email on record and still blocks nothing,
        // unlike an outsider.
        editor->addColleague(editor->people().first());
        editor->refresh();
        QVERIFY(!editor->blocker());
        // Online with a bare host goes with https://; in person off sends an empty venue.
        child<QLineEdit>(editor, "trainingEditorVenue")->setText("Board room");
        editor->setModes({"IN_PERSON", "ONLINE"});
        child<QLineEdit>(editor, "trainingEditorLink")->setText("not a link at all");
        QVERIFY(editor->linkError().has_value());
        QVERIFY(editor->linkError()->startsWith(QStringLiteral("Not a meeting link — paste the whole link, e.g. https://")));
        child<QLineEdit>(editor, "trainingEditorLink")->setText("meet.example.com/posh-june");
        QVERIFY(!editor->linkError());
        // The venue typed above stays in its field, but with in person switched off the body
        // carries an empty venue. Taking the mode away after typing is what tests this.
        editor->setModes({"ONLINE"});
        // Person 22 is already a trainer and is picked as a participant too; the editor accepts
        // both, and the body lists her in each place.
        editor->applyPicked({22});
        QCOMPARE(bar->note(), QStringLiteral("The 1 person named get a notification and a mail, and the trainers a mail."));
        QVERIFY(bar->button()->isEnabled());
        click(bar->button());
        // Waits until the save has closed the page. The id 31 comes from the record the fake POST
        // answers with, so the result is what the server returned and not what was typed.
        const QVariant result = await(std::move(opened));
        QCOMPARE(result.toMap().value("id").toInt(), 31);
        const RecordedRequest sent = m_backend->requests("POST", hrms("/training/programs/")).first();
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        const QJsonObject body = sent.json().toObject();
        // The exact count catches a field that is added or lost, which the checks of single values
        // below would miss.
        QCOMPARE(body.keys().size(), 11);
        QCOMPARE(body.value("title").toString(), QStringLiteral("POSH awareness"));
        QCOMPARE(body.value("mode").toString(), QStringLiteral("ONLINE"));
        QCOMPARE(body.value("venue").toString(), QString());
        QCOMPARE(body.value("meeting_link").toString(), QStringLiteral("https://meet.example.com/posh-june"));
        QCOMPARE(body.value("start_at").toString(), tomorrow.toString(Qt::ISODate) + "T10:00:00+05:30");
        QCOMPARE(body.value("participants").toArray(), (QJsonArray{22}));
        // Trainers go out in the order they were added. An outsider is sent as name, email and
        // phone, a colleague as the employee id alone.
        QCOMPARE(body.value("trainers").toArray(),
                 (QJsonArray{QJsonObject{{"name", "Meera Iyer"}, {"email", "meera@outside.example"}, {"phone", "+91 98450 12345"}},
                             QJsonObject{{"employee", 22}}}));
    }

    // One long walk through the search field, in which each stage starts from the text, list and
    // trainers the one before it left.
    void trainerSearchCompletesAndTabTakesTheColleague()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, employees()));
        m_fx = training_test::window(QSize(1300, 900));
        m_fx->pushRoute(training_routes::editor(), {});
        auto *editor = m_fx->waitForPage<TrainingProgramEditorScreen>();
        QVERIFY(editor);
        QSignalSpy people(editor, &TrainingProgramEditorScreen::peopleLoaded);
        QVERIFY(people.wait());
        auto *search = child<QLineEdit>(editor, "trainingTrainerSearch");
        search->setFocus();
        // The window system grants focus in its own time, and both the suggestion list and the
        // keys below depend on it.
        QVERIFY(waitUntil([&] { return search->hasFocus(); }));
        QTest::keyClicks(search, "r");
        // One letter completes nothing. From the second on, the completion is what is left of the
        // best match: "Ra" leaves "vi Kumar" of "Ravi Kumar".
        QCOMPARE(editor->trainerCompletion(), QString());
        QTest::keyClicks(search, "a");
        QCOMPARE(editor->trainerCompletion(), QStringLiteral("vi Kumar"));
        // The completion is a second field over the typed one: the typed text, then the rest.
        auto *ghost = child<TrainingGhostField>(editor, "trainingTrainerGhost");
        QCOMPARE(ghost->parentWidget(), search);
        // Words are capitalised as typed.
        QCOMPARE(search->text(), QStringLiteral("Ra"));
        QCOMPARE(ghost->text(), QStringLiteral("Ravi Kumar"));
        // Marks where the typed part ends within the full name: 2 characters of "Ravi Kumar" are
        // the user's, the other 8 are the offer.
        QCOMPARE(ghost->typedLength(), 2);
        // The ghost lies on top of the real field, so it must not take keys, focus or clicks meant
        // for that field. It is hidden from assistive tools as well, or they would report a second
        // field holding a name nobody typed.
        QVERIFY(ghost->isVisible() && ghost->isReadOnly() && ghost->focusPolicy() == Qt::NoFocus);
        QVERIFY(ghost->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(ghost->geometry(), search->rect());
        QVERIFY(QAccessible::queryAccessibleInterface(ghost)->state().invisible);
        // The list: colleagues by rank with their pill, then the typed name as an outsider; the
        // highlighted colleague ends with "Tab".
        auto *list = child<QListWidget>(editor, "trainingTrainerOptions");
        QVERIFY(list->isVisible());
        // Finds the row widget anew on each call, as typing may refill the list and leave an old
        // pointer dangling.
        const auto rowAt = [&](int i) {
            return qobject_cast<TrainingTrainerOptionRow *>(list->itemWidget(list->item(i)));
        };
        // "Ra" begins Ravi's first name and Asha Rao's last name, so both match and the better
        // match comes first. The third row is the offer to add the typed text itself.
        QCOMPARE(list->count(), 3);
        QVERIFY(showsText(rowAt(0), "Ravi Kumar") && showsText(rowAt(0), "E21 · Sales"));
        QVERIFY(rowAt(0)->findChild<WfAvatar *>());
        QVERIFY(rowAt(0)->findChild<PillLabel *>("trainingTrainerOptionPill"));
        QVERIFY(showsText(rowAt(1), "Asha Rao"));
        QVERIFY(showsText(rowAt(2), "Add “Ra” as an outside trainer"));
        QVERIFY(rowAt(2)->findChild<QWidget *>("trainingTrainerOutsideBadge"));
        QVERIFY(rowAt(0)->isHighlighted() && rowAt(0)->tabHint()->isVisible());
        // Two steps down go from row 0 to row 2. A colleague's row has a Tab hint that shows while
        // it is highlighted; the outsider's row has none at all, so tabHint() is null there.
        QTest::keyClick(search, Qt::Key_Down);
        QTest::keyClick(search, Qt::Key_Down);
        QVERIFY(!rowAt(0)->isHighlighted() && !rowAt(0)->tabHint()->isVisible());
        QVERIFY(rowAt(2)->isHighlighted() && !rowAt(2)->tabHint());
        QTest::keyClick(search, Qt::Key_Up);
        QVERIFY(rowAt(1)->isHighlighted() && rowAt(1)->tabHint()->isVisible());
        // The list floats over the form right under the field, as wide; it is no row of the form.
        QCOMPARE(list->parentWidget(), static_cast<QWidget *>(editor));
        // An index of -1 means the layout does not manage the list, so opening it cannot push the
        // form's rows down.
        QCOMPARE(editor->layout()->indexOf(list), -1);
        // The field's bottom left corner in the editor's coordinates, the system the list's
        // geometry uses as its child. The list starts 4 pixels below it.
        const QPoint under = search->mapTo(editor, QPoint(0, search->height()));
        QCOMPARE(list->geometry().left(), under.x());
        QCOMPARE(list->geometry().top(), under.y() + 4);
        QCOMPARE(list->width(), search->width());
        QVERIFY(list->geometry().bottom() < editor->height());
        const QPoint trainerCardsAt = child<QWidget>(editor, "trainingTrainerCards")->mapTo(editor, QPoint());
        QVERIFY(trainerCardsAt.y() < list->geometry().bottom()); // what lies below stays where it was
        // Escape closes the list and keeps the text; typing opens it again; leaving the field
        // closes it.
        QTest::keyClick(search, Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        QCOMPARE(search->text(), QStringLiteral("Ra"));
        QVERIFY(search->hasFocus());
        QTest::keyClick(search, Qt::Key_Down); // closed: the arrows move nothing, Enter takes nothing
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(editor->trainers().isEmpty());
        // The text is now "Rav", and the reopened list starts again at row 0, whatever was
        // highlighted before Escape.
        QTest::keyClicks(search, "v");
        QVERIFY(list->isVisible());
        QCOMPARE(list->currentRow(), 0);
        child<QLineEdit>(editor, "trainingEditorTitle")->setFocus();
        QVERIFY(waitUntil([&] { return !list->isVisible(); }));
        search->setFocus();
        QVERIFY(waitUntil([&] { return list->isVisible(); }));
        search->setText("ra");
        // "kum" begins the last name, not the whole name, so there is no remainder to append after
        // the typed text. The completion then shows an arrow and the full name instead.
        search->setText("kum");
        QCOMPARE(editor->trainerCompletion(), QStringLiteral("  →  Ravi Kumar"));
        QTest::keyClick(search, Qt::Key_Tab);
        QCOMPARE(editor->trainers().size(), 1);
        QCOMPARE(editor->trainers().first().employee, std::optional<qint64>(21));
        QCOMPARE(search->text(), QString());
        // Tab would normally move on to the next widget. Here it takes the colleague, empties the
        // field and keeps the focus, so another trainer can be typed at once.
        QVERIFY(search->hasFocus());
        // A chosen colleague is not offered again.
        search->setText("ravi");
        QCOMPARE(editor->trainerCompletion(), QString());
        QVERIFY(!ghost->isVisible());
        // Enter takes the highlighted option of the open list.
        search->setText("as");
        QVERIFY(list->isVisible());
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(editor->trainers().size(), 2);
        QCOMPARE(editor->trainers().last().employee, std::optional<qint64>(22));
        QVERIFY(!list->isVisible());
    }

    // Each word's first letter is capitalised as it is typed; text set by code, letters inside a
    // word and the cursor stay as they are.
    void wordsAreCapitalisedAsTyped_data()
    {
        // The cursor must end at its start plus the number of characters typed, as capitalising
        // changes no length: 10 + 5 = 15 for " team" after "compliance".
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursorAfter");
        QTest::newRow("empty field") << "" << 0 << "ravi kumar" << "Ravi Kumar" << 10;
        QTest::newRow("runs of spaces") << "" << 0 << "soft  skills" << "Soft  Skills" << 12;
        QTest::newRow("text set by code stays") << "compliance" << 10 << " team" << "compliance Team" << 15;
        QTest::newRow("inside a word") << "Ravi" << 2 << "x" << "Raxvi" << 3;
        QTest::newRow("new word in the middle") << "Ravi Kumar" << 4 << " s" << "Ravi S Kumar" << 6;
        // The digit is the first character of its word, so the g after it counts as inside the
        // word and stays small.
        QTest::newRow("digits and capitals") << "" << 0 << "4g LTE" << "4g LTE" << 6;
    }

    void wordsAreCapitalisedAsTyped()
    {
        QFETCH(QString, start);
        QFETCH(int, cursor);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QFETCH(int, cursorAfter);
        QLineEdit edit;
        new WordCapitaliser(&edit);
        // Setting text by code clears a QLineEdit's undo history, so the undo below can go back no
        // further than this start. For the same reason a capitaliser that called setText() would
        // lose what the user could undo.
        edit.setText(start);
        edit.setCursorPosition(cursor);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(edit.text(), expected);
        QCOMPARE(edit.cursorPosition(), cursorAfter);
        // The undo history is kept: one undo takes back what was typed.
        edit.undo();
        QCOMPARE(edit.text(), start);
    }

    // A segmented control drawn afresh shows its looks at once; one that replaces another
    // changes from that one's looks over 160 ms.
    void segmentsChangeTheirLookOver160ms()
    {
        QCOMPARE(TrainingSegments::changeMs(), 160);
        // Builds the same two segments with the given ones switched on; their callbacks do
        // nothing, as no test here presses them.
        const auto make = [](bool inPerson, bool online) {
            return QList<TrainingSegment>{{"In person", "meeting_room", inPerson, [] {}, {}},
                                          {"Online", "videocam", online, [] {}, {}}};
        };
        TrainingSegments first(make(true, false));
        QCOMPARE(first.look(0), 1.0);
        QCOMPARE(first.look(1), 0.0);
        // "Online" was off in the first control and is on in this one, so its look starts from 0.0
        // and climbs to 1.0. "In person" is on in both and stays at 1.0 throughout.
        TrainingSegments second(make(true, true), &first);
        QCOMPARE(second.look(0), 1.0);
        QVERIFY(second.look(1) < 1.0);
        QVERIFY(waitUntil([&] { return second.look(1) == 1.0; }, 2000));
        // The duration is static and shared by all segmented controls, so it is put back to 160 at
        // the end. At 0 the change is immediate: the third control shows 0.0 for "In person"
        // although the second had it at 1.0.
        TrainingSegments::setChangeMs(0);
        TrainingSegments third(make(false, true), &second);
        QCOMPARE(third.look(0), 0.0);
        TrainingSegments::setChangeMs(160);
    }

    // The people picker: painted rows with avatar, name and code · department; locked people
    // stay ticked; Done counts every chosen id, also those not in the list.
    void peoplePickerRowsAndChosenCount()
    {
        m_fx = training_test::window();
        QWidget *host = m_fx->nav->currentPage();
        // The outer optional tells that the picker has finished, the inner one is the answer it
        // gave. Without the outer one, still open and closed without a choice would look the same.
        std::optional<std::optional<QSet<qint64>>> result;
        // The lambda is a coroutine that works through references held in the closure, so run has
        // to stay alive until the task is done. A temporary lambda would leave them dangling.
        auto run = [&]() -> QCoro::Task<> {
            // The two sets are the people already chosen and those locked. Id 99 is chosen but not
            // in the list, 22 is both chosen and locked, and "null" as an employee code must show
            // as no code at all.
            auto t = pickTrainingPeople(host, QList<QJsonObject>{employees()[0].toObject(), employees()[1].toObject(),
                                                                 QJsonObject{{"id", 24}, {"full_name", "Bare Name"},
                                                                             {"employee_code", "null"}}},
                                        QSet<qint64>{22, 99}, QSet<qint64>{22});
            result = co_await std::move(t);
        };
        QCoro::Task<> task = run();
        QWidget *dialog = nullptr;
        // The picker may be a top-level window itself or sit inside one, so both are tried. The
        // condition also stores the widget found in dialog for the checks below.
        QVERIFY(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible() && (dialog = w->findChild<QWidget *>("trainingPeoplePicker", Qt::FindChildrenRecursively)
                                                     ?: (w->objectName() == "trainingPeoplePicker" ? w : nullptr)))
                    return true;
            return false;
        }));
        auto *list = dialog->findChild<QListWidget *>("trainingPeopleList");
        QVERIFY(list);
        QVERIFY(qobject_cast<TrainingPersonDelegate *>(list->itemDelegate()));
        QCOMPARE(list->count(), 3);
        const QListWidgetItem *ravi = list->item(0), *asha = list->item(1), *bare = list->item(2);
        QCOMPARE(ravi->text(), QStringLiteral("Ravi Kumar"));
        QCOMPARE(ravi->data(TrainingPersonDelegate::InitialsRole).toString(), QStringLiteral("RK"));
        QCOMPARE(ravi->data(TrainingPersonDelegate::SecondRole).toString(), QStringLiteral("E21 · Sales"));
        QCOMPARE(bare->data(TrainingPersonDelegate::SecondRole).toString(), QString());
        QVERIFY(!(asha->flags() & Qt::ItemIsEnabled));
        QCOMPARE(asha->checkState(), Qt::Checked);
        auto *done = dialog->findChild<QPushButton *>("wfSubmit");
        // Counts 22 and 99, though 99 has no row. Ticking Ravi makes it 3, and the final answer
        // still includes 99.
        QCOMPARE(done->text(), QStringLiteral("Done · 2"));
        // The avatar is painted in the person's tone beside the checkbox.
        const QImage shot = list->viewport()->grab().toImage();
        // avatarRect() works from a style option, so one is built like the view's own, with the
        // row's rectangle and a checkbox. That rectangle is in viewport coordinates, which is why
        // the viewport is grabbed and not the whole list.
        QStyleOptionViewItem opt;
        opt.initFrom(list);
        opt.rect = list->visualItemRect(ravi);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QPoint centre = TrainingPersonDelegate::avatarRect(opt, list).center() + QPoint(0, 9);
        // The grab is in device pixels while the point is in logical ones: at a ratio of 2, point
        // (20, 30) is pixel (40, 60).
        QVERIFY(shot.pixelColor(centre * shot.devicePixelRatio()) != list->palette().base().color());
        // Ticking everyone shown adds them; the locked one stays.
        list->item(0)->setCheckState(Qt::Checked);
        QVERIFY(waitUntil([&] { return done->text() == QStringLiteral("Done · 3"); }));
        click(done);
        QVERIFY(waitUntil([&] { return result.has_value(); }));
        QCOMPARE(result->value(), (QSet<qint64>{21, 22, 99}));
    }

    // An outside trainer's e-mail and phone stand side by side from 420 wide, stacked below.
    void contactFieldsStackBelow420()
    {
        TrainingContactRow row(new QVBoxLayout, new QVBoxLayout);
        row.show();
        // 419 and 420 stand on either side of the limit, and 300 comes last to show that the row
        // goes back to stacked after having been side by side. Waiting for the width also shows
        // that the row can become that narrow.
        for (const auto &[width, side] : {std::pair{419, false}, std::pair{420, true}, std::pair{300, false}}) {
            row.resize(width, 80);
            QVERIFY(waitUntil([&] { return row.width() == width; }));
            QCOMPARE(row.sideBySide(), side);
        }
    }

    // The employees fail to load: the attendees panel says why with Retry and offers no picker,
    // which would list nobody ("Everyone shown (0)", "Nobody matches."); the trainer field is off
    // with the failure under it, as it would offer outside trainers alone. Either Retry brings
    // them.
    void failedPeopleLoadShowsRetryNotAnEmptyPicker_data()
    {
        // The object name of the failure block whose Retry is clicked; the rest of the test is the
        // same for both.
        QTest::addColumn<QString>("retry");
        QTest::newRow("attendees panel") << QStringLiteral("trainingPeopleFailure");
        QTest::newRow("under the trainer") << QStringLiteral("trainingTrainerPeopleFailure");
    }

    void failedPeopleLoadShowsRetryNotAnEmptyPicker()
    {
        QFETCH(QString, retry);
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/employees/"),
                      FakeBackend::json(500, QJsonObject{{"detail", "Employees are offline."}}));
        m_fx = training_test::window(QSize(1300, 900));
        m_fx->pushRoute(training_routes::editor(), {});
        auto *editor = m_fx->waitForPage<TrainingProgramEditorScreen>();
        QVERIFY(editor);
        QTRY_VERIFY(!editor->peopleLoading());
        ErrorRetryBlock *failure = nullptr;
        // The block is looked up again on each try, since it appears some time after the loading
        // ends.
        QTRY_VERIFY((failure = findChildWidget<ErrorRetryBlock>(editor, "trainingPeopleFailure")) &&
                    failure->isVisible());
        QVERIFY(failure->message().contains("Employees are offline."));
        auto *pick = findChildWidget<QPushButton>(editor, "trainingPickPeople");
        QVERIFY(pick && !pick->isEnabled());
        QVERIFY(!findChildWidget<QWidget>(editor, "trainingPickWhoAttends"));
        auto *trainer = findChildWidget<QLineEdit>(editor, "trainingTrainerSearch");
        QVERIFY(trainer && !trainer->isEnabled());
        auto *trainerFailure =
            findChildWidget<ErrorRetryBlock>(editor, "trainingTrainerPeopleFailure");
        QVERIFY(trainerFailure && trainerFailure->isVisible());
        QCOMPARE(trainerFailure->message(),
                 QStringLiteral("Employees could not be loaded: Employees are offline."));

        // The good answer has to replace the failing one before Retry is clicked, as the click
        // sends the request again.
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, employees()));
        click(findChildWidget<ErrorRetryBlock>(editor, retry), QStringLiteral("errorRetryButton"));
        QTRY_COMPARE(editor->people().size(), 2);
        // The attendees panel loses its failure block altogether, so its widgets are looked up
        // anew. The trainer's failure block is just hidden, so the earlier pointers to it and to
        // the search field are used again below.
        QTRY_VERIFY(!findChildWidget<ErrorRetryBlock>(editor, "trainingPeopleFailure"));
        pick = findChildWidget<QPushButton>(editor, "trainingPickPeople");
        QVERIFY(pick && pick->isEnabled());
        QVERIFY(findChildWidget<QWidget>(editor, "trainingPickWhoAttends"));
        QVERIFY(trainer->isEnabled());
        QVERIFY(!trainerFailure->isVisible());
    }

    void unmarkedParticipantsOfAProgrammeWithDaysCanBeRemoved()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(500, QJsonObject{{"detail", "Employees are offline."}}));
        // Four seats, one per case: an ABSENT mark, a PENDING one, feedback given, and nothing.
        // ABSENT counts as marked and PENDING does not, so seats 1 and 3 are locked while 2 and 4
        // can go.
        const QJsonObject record = programme(
            8, {{"days", QJsonArray{QJsonObject{{"date", "2025-06-04"}}, QJsonObject{{"date", "2025-06-05"}}}},
                {"participants",
                 QJsonArray{seat(1, "Marked", {{"days", QJsonObject{{"2025-06-05", QJsonObject{{"attendance", "ABSENT"}}}}}}),
                            seat(2, "Unmarked", {{"days", QJsonObject{{"2025-06-04", QJsonObject{{"attendance", "PENDING"}}}}}}),
                            seat(3, "Rated", {{"has_feedback", true}}), seat(4, "Plain")}}});
        m_fx = training_test::window(QSize(1300, 900));
        m_fx->pushRoute(training_routes::editor(), {{training_routes::argProgram, record.toVariantMap()}});
        auto *editor = m_fx->waitForPage<TrainingProgramEditorScreen>();
        QVERIFY(editor);
        QVERIFY(m_fx->waitForSnack("Employees are offline."));
        QCOMPARE(editor->locked(), (QSet<qint64>{1, 3}));
        editor->removeParticipant(2);
        editor->removeParticipant(4);
        // Participant 1 is locked, so this call changes nothing. The empty pick below keeps the
        // locked two in the same way, although it names nobody.
        editor->removeParticipant(1);
        QCOMPARE(editor->participantIds(), (QList<qint64>{1, 3}));
        editor->applyPicked({});
        QCOMPARE(editor->participantIds(), (QList<qint64>{1, 3}));
        QVERIFY(showsText(editor, "Edit training program"));
    }

    // Going back with typed text must ask first and leave the editor as the current page while the
    // question is open.
    void typedInputIsNotDroppedWithoutAsking()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = training_test::window();
        m_fx->pushRoute(training_routes::editor(), {});
        auto *editor = m_fx->waitForPage<TrainingProgramEditorScreen>();
        QVERIFY(editor);
        typeText(editor, "trainingEditorTitle", "Half-typed title");
        m_fx->nav->back();
        QDialog *ask = waitForDialog();
        QVERIFY(ask);
        QVERIFY(showsText(ask, "The program you are editing has not been saved."));
        QCOMPARE(m_fx->nav->currentPage(), static_cast<QWidget *>(editor));
        // Answers the question so that it is not still open when cleanup() takes the window down.
        ask->reject();
    }

    // "soon" cannot be read as a time. The editor still opens, but its blocker names the problem
    // and the save button stays disabled.
    void unreadableStoredStartBlocksSaving()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/employees/"), FakeBackend::json(200, QJsonArray{}));
        m_fx = training_test::window();
        m_fx->pushRoute(training_routes::editor(),
                        {{training_routes::argProgram, programme(3, {{"start_at", "soon"}}).toVariantMap()}});
        auto *editor = m_fx->waitForPage<TrainingProgramEditorScreen>();
        QVERIFY(editor);
        QVERIFY(editor->blocker().has_value());
        QVERIFY(editor->blocker()->contains(QStringLiteral("could not be read")));
        QVERIFY(!editor->findChild<PerfSaveBar *>("trainingEditorBar")->button()->isEnabled());
    }

private:
    // Declared before the window because members are destroyed in reverse order, which gives the
    // same order as cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The include below is needed because the Q_OBJECT class is defined in a .cpp file; without it the
// class's meta-object code would be missing at link time.
NORVANE_TEST(TstTrainingEditor)
#include "tst_training_editor.moc"
