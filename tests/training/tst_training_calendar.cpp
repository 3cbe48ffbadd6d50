/*
 * Drives the training calendar, the upload form and the material library through a real window,
 * against canned server answers. A test registers its answers on the backend first, then opens the
 * window and pushes a page, and afterwards checks what the page shows, what its accessors return
 * and which requests arrived. Pages load asynchronously, so checks on loaded content first wait
 * for a widget, a text, a signal or a request. The fixed clock, the idle limit and the application
 * style sheet outlive a page, so whatever a test changes there is put back.
 */
#include "training/training_test_support.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/net/net.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_utils.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/training/screens/learning_material_screen.h"
#include "features/training/screens/training_calendar_screen.h"
#include "features/training/screens/training_upload_screen.h"
#include "features/training/widgets/training_controls.h"
#include "features/training/widgets/training_month_calendar.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QDialog>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace norvane::test;
using training_test::hrms;
using training_test::programme;
using training_test::shown;

namespace {

QJsonObject onDays(int id, const QString &start, const QString &end, const QString &phase = "UPCOMING",
                   const QJsonObject &extra = {})
{
    // Extra is merged last, so it can add fields such as day_times and would also win over the
    // start, end and phase given here.
    return training_test::merged(programme(id, {{"start_at", start}, {"end_at", end}, {"phase", phase}}), extra);
}

// A programme list answer. Both permissions are true by default, so a test sees the organiser's
// view unless it says otherwise.
QJsonObject list(const QJsonArray &results, bool viewAll = true, bool edit = true)
{
    return QJsonObject{{"results", results}, {"can_view_all", viewAll}, {"can_edit", edit}};
}

} // namespace

// Qt Test runs the private slots one after another on the same object and calls cleanup() after
// each test, also when a failed QVERIFY has returned early.
class TstTrainingCalendar : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The window goes before the backend, so no page outlives the server its requests go to.
        m_fx.reset();
        m_backend.reset();
        // Drops a clock fixed by the test, so its date does not carry over into the next one.
        date_utils::setClockForTesting({});
    }

    void columnsDotsAndDayNumbers()
    {
        // 06:00 UTC is 11:30 at +05:30, so today is 20 March in both zones and the calendar opens
        // on March 2025.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC); });
        m_backend = training_test::backend();
        QJsonArray results;
        // Five programmes share 12 March, more than the day has dots for. The second is cancelled,
        // so the dot at index 1 should be the red one.
        for (int i = 1; i <= 5; ++i)
            results.append(onDays(i, "2025-03-12T10:00:00+05:30", "2025-03-12T12:00:00+05:30",
                                  i == 2 ? "CANCELLED" : "UPCOMING"));
        // A course over four days that crosses into April. Its third day has hours of its own,
        // 14:00 to 17:00, which neither start_at nor end_at could give.
        results.append(onDays(9, "2025-03-30T10:00:00+05:30", "2025-04-02T13:00:00+05:30", "UPCOMING",
                              {{"title", "Long course"},
                               {"day_times", QJsonArray{QJsonObject{{"date", "2025-03-30"}, {"start", "10:00"}, {"end", "13:00"}},
                                                        QJsonObject{{"date", "2025-03-31"}, {"start", "10:00"}, {"end", "13:00"}},
                                                        QJsonObject{{"date", "2025-04-01"}, {"start", "14:00"}, {"end", "17:00"}},
                                                        QJsonObject{{"date", "2025-04-02"}, {"start", "10:00"}, {"end", "13:00"}}}}}));
        m_backend->on("GET", hrms("/training/programs/"), FakeBackend::json(200, list(results)));
        // The content is 32 pixels narrower than the window. 980 is the narrowest content that
        // still puts the programmes beside the calendar; the end of this test takes one pixel
        // away.
        m_fx = training_test::window(QSize(1012, 800)); // content 980
        auto *screen = m_fx->push<TrainingCalendarScreen>(training_routes::calendar());
        QVERIFY(screen);
        QCOMPARE(screen->viewedMonth(), QDate(2025, 3, 1));
        QVERIFY(shown(screen, "trainingProgramsSideBySide"));
        QCOMPARE(screen->contentWidth(), 980);
        auto *cal = shown<TrainingMonthCalendar>(screen, "trainingMonthCalendar");
        QVERIFY(cal);
        // Five programmes but three dots: the calendar caps the dots, while the list under a
        // tapped day still holds all five.
        QCOMPARE(cal->dotsOn(QDate(2025, 3, 12)).size(), 3);
        QCOMPARE(cal->dotsOn(QDate(2025, 3, 12)).at(1), QColor(0xFFDC2626));
        screen->tapDay(QDate(2025, 3, 12));
        QCOMPARE(screen->listed().size(), 5);
        // A second tap on the selected day clears the selection.
        screen->tapDay(QDate(2025, 3, 12));
        QVERIFY(!screen->selectedDay());
        // 1 April lies outside the viewed month, so the tap also moves the calendar to April. The
        // long course is the one programme running that day.
        screen->tapDay(QDate(2025, 4, 1));
        QCOMPARE(screen->viewedMonth(), QDate(2025, 4, 1));
        QCOMPARE(screen->listed().size(), 1);
        // 30 March is day 1 and 31 March day 2, so 1 April is day 3 of 4. The hours come from that
        // day's entry in day_times.
        QCOMPARE(screen->timeLine(screen->listed().first()), QStringLiteral("Day 3 of 4 · 2:00 PM – 5:00 PM"));
        QVERIFY(waitForText(screen, "Day 3 of 4 · 2:00 PM – 5:00 PM"));
        // Paging to another month drops the selected day, as it may not lie in the new month.
        screen->pageMonth(QDate(2025, 5, 1));
        QVERIFY(!screen->selectedDay());
        QCOMPARE(screen->defaultDay(), QDate(2025, 5, 1)); // a later month starts on its first day
        screen->pageMonth(QDate(2025, 1, 1));
        QCOMPARE(screen->defaultDay(), QDate(2025, 3, 21)); // a past month starts tomorrow
        // One pixel less, 979, is enough to switch to the single column. The layout follows the
        // resize later, hence the wait inside shown().
        m_fx->window->resize(1011, 800); // content 979
        QVERIFY(shown(screen, "trainingProgramsColumn"));
    }

    // The card's trainer chip: the trainers' names, or an older record's single "trainer".
    void trainerChipReadsTheTrainersThenTheOlderTrainer()
    {
        // The calendar opens on the current month, so the clock is set to March 2025, where the
        // programmes below lie.
        date_utils::setClockForTesting([] { return QDateTime(QDate(2025, 3, 20), QTime(6, 0), Qt::UTC); });
        m_backend = training_test::backend();
        const QString at = "2025-03-12T10:00:00+05:30", to = "2025-03-12T12:00:00+05:30";
        // The three cases: named trainers, one of them with a null employee; an empty trainers
        // list with an older name padded by spaces; and neither. The first joins the names with a
        // comma, the second shows the trimmed name and the third has no chip.
        const QJsonArray results{
            onDays(1, at, to, "UPCOMING",
                   {{"trainers", QJsonArray{QJsonObject{{"employee", 11}, {"name", "Asha Rao"}},
                                            QJsonObject{{"employee", QJsonValue()}, {"name", "Farah Khan"}}}},
                    {"trainer", "Ignored once trainers are named"}}),
            onDays(2, at, to, "UPCOMING", {{"trainers", QJsonArray{}}, {"trainer", "  Building safety officer "}}),
            onDays(3, at, to, "UPCOMING", {{"trainers", QJsonArray{}}})};
        m_backend->on("GET", hrms("/training/programs/"), FakeBackend::json(200, list(results)));
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingCalendarScreen>(training_routes::calendar());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Asha Rao, Farah Khan"));
        QVERIFY(showsText(screen, "Building safety officer"));
        QVERIFY(!showsText(screen, "Ignored once trainers are named"));
        // Three programmes but two chips: a programme without any trainer gets no empty chip.
        QCOMPARE(screen->findChildren<QWidget *>("trainingTrainerChip").size(), 2);
    }

    // No clock is fixed here, so the attendance tab has to list these March 2025 programmes
    // whatever today is.
    void organiserStatsAndRollFilter()
    {
        m_backend = training_test::backend();
        // The first programme is over with 12 of its 12 participants unmarked, so its roll is
        // open. The second has nobody named on it and no days to mark, so nothing is pending
        // there.
        const QJsonArray results{
            onDays(1, "2025-03-12T10:00:00+05:30", "2025-03-12T12:00:00+05:30", "COMPLETED",
                   {{"participant_count", 12}, {"pending_count", 12}}),
            onDays(2, "2025-03-13T10:00:00+05:30", "2025-03-13T12:00:00+05:30", "ONGOING",
                   {{"participant_count", 0}, {"days_to_mark", 0}})};
        m_backend->on("GET", hrms("/training/programs/"), FakeBackend::json(200, list(results)));
        m_fx = training_test::window(QSize(1200, 800));
        auto *screen = m_fx->push<TrainingCalendarScreen>(training_routes::calendar());
        QVERIFY(screen);
        // Waiting for one figure lets the list arrive; the next one belongs to the same row of
        // figures and can be checked at once.
        QVERIFY(waitForText(screen, "PROGRAMS"));
        QVERIFY(showsText(screen, "ROLL TO MARK"));
        screen->switchTab("attendance");
        QVERIFY(waitForText(screen, "12 not marked"));
        QVERIFY(showsText(screen, "Mark attendance"));
        QVERIFY(!showsText(screen, "Nobody named on it")); // the pending filter shows only the open roll
    }

    void uploadKeepsTwentyFiveAndRefusesPrograms()
    {
        QTemporaryDir dir;
        QList<platform::PickedFile> picked;
        // Thirty files, five over the limit, with names of their own so that none is dropped as a
        // duplicate.
        for (int i = 0; i < 30; ++i) {
            const QString path = dir.filePath(QStringLiteral("sheet%1.xlsx").arg(i));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
            picked << FakeFileSelector::fileAt(path);
        }
        const QString exe = dir.filePath("setup.exe");
        QFile e(exe);
        QVERIFY(e.open(QIODevice::WriteOnly));
        e.write("MZ");
        e.close();
        m_backend = training_test::backend();
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingUploadScreen>(training_routes::upload(), {{training_routes::argKind, "report"}});
        QVERIFY(screen);
        // A refused file leaves the list as it was, and the snack names it so the user knows which
        // one was turned away.
        screen->addFiles({FakeFileSelector::fileAt(exe)});
        QCOMPARE(screen->files().size(), 0);
        QVERIFY(m_fx->waitForSnack("setup.exe"));
        // No such file is written to disk: a name, a path and a size one byte over the limit will
        // do, since the form goes by the size in the picked record.
        platform::PickedFile big;
        big.name = QStringLiteral("town-hall.mp4");
        big.path = dir.filePath("town-hall.mp4");
        big.size = training_upload::kMaxFileBytes + 1;
        screen->addFiles({big});
        QCOMPARE(screen->files().size(), 0);
        QVERIFY(m_fx->waitForSnack("Over 50 MB: town-hall.mp4"));
        // The limit cuts the selection instead of refusing it whole: 25 of the 30 are kept and the
        // snack tells about the rest.
        screen->addFiles(picked);
        QCOMPARE(screen->files().size(), 25);
        QVERIFY(m_fx->waitForSnack("25 files at most — the rest were left out"));
        // A file already in the full list changes nothing, neither adding a 26th nor pushing
        // another one out.
        screen->addFiles({picked.first()});
        QCOMPARE(screen->files().size(), 25);
        // Nothing was typed into the form, so files alone are enough to make a report ready to
        // send.
        QVERIFY(screen->isReady());
    }

    // A file is the same only by its place: one name in two folders is two files, while the
    // same file picked again (also by another spelling of its path) is kept once.
    void aDuplicateIsTheSameFileNotTheSameName()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
        QList<platform::PickedFile> picked;
        // Writes a/notes.pdf and b/notes.pdf, which share name and content and differ by folder
        // alone.
        for (const QString &folder : {QStringLiteral("a"), QStringLiteral("b")}) {
            QFile f(dir.filePath(folder + "/notes.pdf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF");
            picked << FakeFileSelector::fileAt(f.fileName());
        }
        m_backend = training_test::backend();
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingUploadScreen>(training_routes::upload(), {{training_routes::argKind, "report"}});
        QVERIFY(screen);
        screen->addFiles(picked);
        QCOMPARE(screen->files().size(), 2);
        // b/../a/notes.pdf leads to a/notes.pdf, so comparing the paths as plain strings would let
        // in a third entry. The next call repeats the file in b by its exact path, and the list
        // has to stay at two after both.
        screen->addFiles({FakeFileSelector::fileAt(dir.filePath("b/../a/notes.pdf"))});
        screen->addFiles({picked.at(1)});
        QCOMPARE(screen->files().size(), 2);
    }

    // The programme is chosen in a searchable drop-down: none first, then each programme with
    // its start day; the chosen one goes as "program", none sends no "program".
    void uploadProgrammeIsASearchableChoice()
    {
        m_backend = training_test::backend();
        m_backend->on("POST", hrms("/learning-material/"), FakeBackend::json(201, QJsonObject{{"id", 1}}));
        m_fx = training_test::window();
        const QVariantList programmes{QVariantMap{{"id", 5}, {"title", "Fire safety"}, {"start_at", "2025-06-04T04:30:00Z"}},
                                      QVariantMap{{"id", 6}, {"title", "First aid"}, {"start_at", "2025-07-01T04:30:00Z"}}};
        // The first round leaves the preselected programme 5 alone, the second changes the choice
        // to none. Both use the same window and backend, so the form must open afresh the second
        // time.
        for (const bool keep : {true, false}) {
            // The task finishes when the pushed page closes and carries the page's result. It is
            // held here so the test can work on the form in the meantime, and awaited after the
            // save.
            QCoro::Task<QVariant> opened = m_fx->nav->push(training_routes::upload(),
                                                           {{training_routes::argKind, "material"},
                                                            {training_routes::argPrograms, programmes},
                                                            {training_routes::argProgramId, 5},
                                                            {training_routes::argCategories, QStringList{"Compliance"}}});
            auto *screen = m_fx->waitForPage<TrainingUploadScreen>();
            QVERIFY(screen);
            // A category chip's text can be read under the application's style sheet: dark on
            // its white fill.
            auto *chip = shown<QPushButton>(screen, "trainingCategoryChip");
            QVERIFY(chip);
            // The style sheet applies to the whole application, so it is set for this one picture
            // and cleared before the next check, which could end the test early.
            qApp->setStyleSheet(AppTheme::applicationStyleSheet());
            const QImage face = chip->grab().toImage();
            qApp->setStyleSheet(QString());
            // Counts the pixels with a lightness below 120 on the scale of 0 to 255. Text as pale
            // as the white fill would leave hardly any, so more than 20 means that letters can be
            // seen.
            int dark = 0;
            for (int y = 0; y < face.height(); ++y)
                for (int x = 0; x < face.width(); ++x)
                    dark += face.pixelColor(x, y).lightness() < 120;
            QVERIFY2(dark > 20, "the chip's text does not show");
            auto *choice = child<SearchableDropdown>(screen, "trainingUploadProgram");
            // The two programmes and the entry for none, which comes first.
            QCOMPARE(choice->items().size(), 3);
            QCOMPARE(choice->items().at(0).text, QStringLiteral("— No program —"));
            QCOMPARE(choice->items().at(1).text, QStringLiteral("Fire safety · 4 Jun 2025"));
            QCOMPARE(choice->label(), QStringLiteral("Handed out in (optional)"));
            // The programme id passed as a route argument is already chosen when the form opens.
            QCOMPARE(choice->currentValue().toLongLong(), 5);
            // Emits the signal a pick from the list would send, without opening the list. The
            // value 0 belongs to the entry for none.
            if (!keep)
                emit choice->changed(qint64(0));
            child<QLineEdit>(screen, "trainingUploadTitle")->setText("Exits map");
            child<QLineEdit>(screen, "trainingUploadLink")->setText("https://example.org/exits");
            // A title and a link are enough to save a material; no file is added in this test.
            click(child<PerfSaveBar>(screen, "trainingUploadBar")->button());
            // The task is moved because a QCoro task cannot be copied. True tells the page below
            // that something was saved.
            QCOMPARE(await(std::move(opened)).toBool(), true);
            // The backend keeps the requests of both rounds, so last() picks the one from this
            // round.
            const QJsonObject sent = m_backend->requests("POST", hrms("/learning-material/")).last().json().toObject();
            QCOMPARE(sent.contains("program"), keep);
            // The id went in as the number 5 but is sent as the text "5".
            if (keep)
                QCOMPARE(sent.value("program").toString(), QStringLiteral("5"));
        }
    }

    void materialLinkNeedsAScheme()
    {
        m_backend = training_test::backend();
        m_backend->on("POST", hrms("/learning-material/"), FakeBackend::json(201, QJsonObject{{"id", 1}}));
        m_fx = training_test::window();
        QCoro::Task<QVariant> opened = m_fx->nav->push(training_routes::upload(), {{training_routes::argKind, "material"}});
        auto *screen = m_fx->waitForPage<TrainingUploadScreen>();
        QVERIFY(screen);
        child<QLineEdit>(screen, "trainingUploadTitle")->setText("Excel basics");
        // Real key presses, because setText does not emit textEdited. The typed "soft skills"
        // should reach the server as "Soft Skills".
        QTest::keyClicks(child<QLineEdit>(screen, "trainingUploadCategory"), "soft skills");
        child<QLineEdit>(screen, "trainingUploadLink")->setText("course.example.com/excel");
        // The title is filled in, so the link without a scheme is what holds the form back, and
        // the note says so.
        QVERIFY(!screen->isReady());
        QCOMPARE(screen->note(), QStringLiteral("A link starts with http:// or https://."));
        // Leading spaces are cut off and the scheme is accepted in capitals. The link is then sent
        // with its capitals as typed, not rewritten to lower case.
        child<QLineEdit>(screen, "trainingUploadLink")->setText("  HTTPS://course.example.com/excel");
        QVERIFY(screen->isReady());
        auto *bar = child<PerfSaveBar>(screen, "trainingUploadBar");
        click(bar->button());
        QCOMPARE(await(std::move(opened)).toBool(), true);
        const RecordedRequest sent = m_backend->requests("POST", hrms("/learning-material/")).first();
        // The key lets a server recognise a repeated POST as the same one, so a material is not
        // created twice.
        QVERIFY(!sent.header("Idempotency-Key").isEmpty());
        QCOMPARE(sent.json().toObject().value("link").toString(), QStringLiteral("HTTPS://course.example.com/excel"));
        // No programmes were passed to the form, so the field is left out rather than sent empty.
        QVERIFY(!sent.json().toObject().contains("program"));
        QCOMPARE(sent.json().toObject().value("category").toString(), QStringLiteral("Soft Skills"));
    }

    void libraryFiltersSearchesAndFallsBack()
    {
        m_backend = training_test::backend();
        // The two items differ in how they write the category: " Sales " with spaces here, "sales"
        // in lower case below. The words pitch-june occur in a file name and not in the title.
        const QJsonObject item1{{"id", 1}, {"title", "Deck"}, {"category", " Sales "},
                                {"files", QJsonArray{QJsonObject{{"file", "/media/a.pptx"}, {"file_name", "pitch-june.pptx"}, {"file_ext", "pptx"}},
                                                     QJsonObject{{"file", "/media/b.pdf"}, {"file_name", "b.pdf"}, {"file_ext", "pdf"}}}},
                                {"link", "https://v.example.com"}};
        const QJsonObject item2{{"id", 2}, {"title", "Guide"}, {"category", "sales"}};
        // The first GET gets both items and the reload gets item2 alone, while the category list
        // still names Sales.
        m_backend->onSequence("GET", hrms("/learning-material/"),
                              {FakeBackend::json(200, QJsonObject{{"results", QJsonArray{item1, item2}},
                                                                  {"categories", QJsonArray{"Sales"}}, {"can_edit", true}}),
                               FakeBackend::json(200, QJsonObject{{"results", QJsonArray{item2}}, {"categories", QJsonArray{"Sales"}}})});
        m_fx = training_test::window(QSize(1200, 800));
        auto *screen = m_fx->push<LearningMaterialScreen>(training_routes::learningMaterial());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "ITEMS"));
        QVERIFY(showsText(screen, "FILES"));
        // One match of two: the spaces around " Sales " are ignored but the case is not, so item2
        // stays out.
        screen->selectCategory("Sales");
        QCOMPARE(screen->visible().size(), 1);
        // The search looks into file names and ignores case: PITCH-june finds pitch-june.pptx in
        // the item titled Deck.
        screen->setSearch("PITCH-june");
        QCOMPARE(screen->visible().size(), 1);
        // Search and category work together, so the empty message quotes the search and mentions
        // the category.
        screen->setSearch("nothing here");
        QVERIFY(waitForText(screen, "Nothing mentions “nothing here” in this category."));
        screen->setSearch("");
        // The spy is attached before the click, so the loaded signal cannot slip past between the
        // two.
        QSignalSpy loaded(screen, &LearningMaterialScreen::loaded);
        click(shown(screen, "learningReload"));
        QVERIFY(loaded.wait());
        // After the reload no item matches Sales any more, as item2 says "sales". The choice falls
        // back to ALL, although the server still lists the category, instead of leaving an empty
        // page.
        QCOMPARE(screen->selectedCategory(), QStringLiteral("ALL"));
    }

    // Adding material when the programme list fails: the form tells the failure in the
    // programme's place with Retry (never a form without programmes), and Retry fills the
    // choice while the typed title stays.
    void addMaterialWhenProgrammesFail()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/learning-material/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}, {"title", "Deck"}}}},
                                                         {"categories", QJsonArray{"Sales"}}, {"can_edit", true}}));
        // The library itself loads; it is the programme list needed by the form that fails.
        m_backend->on("GET", hrms("/training/programs/"), FakeBackend::json(500, QJsonObject{{"detail", "Server down"}}));
        m_fx = training_test::window(QSize(1200, 800));
        auto *library = m_fx->push<LearningMaterialScreen>(training_routes::learningMaterial());
        QVERIFY(library);
        // The library opens the form itself here, so the test waits for the page instead of
        // pushing it.
        click(shown(library, "learningAddFab"));
        auto *screen = m_fx->waitForPage<TrainingUploadScreen>();
        QVERIFY(screen);
        auto *state = child<LoadedStateView>(screen, "trainingUploadProgramState");
        QVERIFY(state);
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(shown(state, "loadedStateError"));
        QVERIFY(!state->message().isEmpty());
        // findChild also finds hidden widgets, so this proves that the drop-down was not built at
        // all.
        QVERIFY(!screen->findChild<SearchableDropdown *>("trainingUploadProgram"));
        // Typed before Retry, to show at the end that filling in the programmes leaves the rest of
        // the form alone.
        child<QLineEdit>(screen, "trainingUploadTitle")->setText("Exits map");

        // From here on the same route answers with programmes, so Retry succeeds. Programme 6 is
        // cancelled and must not be offered.
        m_backend->on("GET", hrms("/training/programs/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{programme(5, {{"title", "Fire safety"}}),
                                                                                programme(6, {{"phase", "CANCELLED"}})}}}));
        click(state, "errorRetryButton");
        QVERIFY(waitUntil([&] { return state->phase() == LoadedStateView::Phase::Rows; }));
        auto *choice = shown<SearchableDropdown>(screen, "trainingUploadProgram");
        QVERIFY(choice);
        QCOMPARE(choice->items().size(), 2); // none, and the one not cancelled
        QVERIFY(choice->items().at(1).text.startsWith(QStringLiteral("Fire safety · ")));
        QCOMPARE(child<QLineEdit>(screen, "trainingUploadTitle")->text(), QStringLiteral("Exits map"));
    }

    // A material's removal under a time-out: a second press asks nothing, the outcome is told
    // as not confirmed (never as a failure) and the library read again shows whether it went.
    void removeAfterATimeOutReadsTheLibraryAgain()
    {
        m_backend = training_test::backend();
        const QJsonObject item{{"id", 1}, {"title", "Deck"}, {"category", "Sales"}};
        // The first read has the material and the second does not, as if the server had removed it
        // although its answer got lost.
        m_backend->onSequence("GET", hrms("/learning-material/"),
                              {FakeBackend::json(200, QJsonObject{{"results", QJsonArray{item}}, {"can_edit", true}}),
                               FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"can_edit", true}})});
        m_backend->on("DELETE", hrms("/learning-material/1/"), FakeBackend::empty(204));
        // The request reaches the backend but its 204 is held back, so the page runs into its
        // time-out.
        m_backend->hold("DELETE", hrms("/learning-material/1/"));
        m_fx = training_test::window(QSize(1200, 800));
        auto *screen = m_fx->push<LearningMaterialScreen>(training_routes::learningMaterial());
        QVERIFY(screen);
        QVERIFY(waitForText(screen, "Deck"));
        // Shortened after the library has loaded, so the 300 ms apply to the removal and what
        // follows, and the test need not sit out the normal time-out.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit is shared by the whole process. The guard puts it back even when a QVERIFY
        // returns early.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(shown(screen, "trainingFileDelete"));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        // Makes sure that the removal is under way before the second press; otherwise the press
        // could come too early and prove nothing.
        QVERIFY(m_backend->waitForHeld("DELETE", hrms("/learning-material/1/"), 1));
        click(shown(screen, "trainingFileDelete"));
        // No second question appears while the first removal is still waiting for its answer.
        QVERIFY(!openDialog("wfConfirmDialog"));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the material may or may not have been removed."));
        // The first GET came from opening the page, so the second one is the library being read
        // again after the time-out.
        QVERIFY(m_backend->waitForRequests("GET", hrms("/learning-material/"), 2));
        // Lets the held answer go. There must still be a single DELETE, and the message for a
        // confirmed removal must not show.
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("DELETE", hrms("/learning-material/1/")).size(), 1);
        QVERIFY(!showsText(m_fx->window.get(), "Material removed."));
    }

    // The same for a training report on the calendar's Reports tab.
    void reportDeleteAfterATimeOutReadsTheReportsAgain()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", hrms("/training/programs/"),
                      FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}, {"can_view_all", true}, {"can_edit", true}}));
        // The report is there on the first read and gone on the second, which is what the page
        // should show after the time-out.
        m_backend->onSequence("GET", hrms("/training/reports/"),
                              {FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 3}, {"title", "June report"}}}}}),
                               FakeBackend::json(200, QJsonObject{{"results", QJsonArray{}}})});
        m_backend->on("DELETE", hrms("/training/reports/3/"), FakeBackend::empty(204));
        m_backend->hold("DELETE", hrms("/training/reports/3/"));
        m_fx = training_test::window(QSize(1200, 800));
        auto *screen = m_fx->push<TrainingCalendarScreen>(training_routes::calendar(), {});
        QVERIFY(screen);
        // The permission arrives with the programme list, so the tab is switched once that answer
        // has been taken in.
        QVERIFY(waitUntil([&] { return screen->canViewAll(); }));
        screen->switchTab(QStringLiteral("reports"));
        QVERIFY(waitForText(screen, "June report"));
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // Same course as for a material: confirm, wait until the DELETE is held, then press again
        // while it is pending.
        click(shown(screen, "trainingFileDelete"));
        QDialog *ask = waitForDialog("wfConfirmDialog");
        QVERIFY(ask);
        click(ask, "wfConfirmButton");
        QVERIFY(m_backend->waitForHeld("DELETE", hrms("/training/reports/3/"), 1));
        click(shown(screen, "trainingFileDelete"));
        QVERIFY(!openDialog("wfConfirmDialog"));
        QVERIFY(m_fx->waitForSnack("No answer from the server in time: the report may or may not have been deleted."));
        // This text can only come from the second answer, so it proves that the reports were read
        // again.
        QVERIFY(waitForText(screen, "No training reports filed"));
        m_backend->releaseAll();
        QCOMPARE(m_backend->requests("DELETE", hrms("/training/reports/3/")).size(), 1);
        QVERIFY(!showsText(m_fx->window.get(), "Report deleted."));
    }

    void videosAreSavedNeverOpenedAndAnExpiredUploadRefreshes()
    {
        m_backend = training_test::backend();
        m_backend->on("GET", "/media/learning/talk.mp4", FakeBackend::bytes(200, "not really a film", "video/mp4"));
        QTemporaryDir dir;
        // The folder the fake selector hands back when the page asks where to save.
        fakeFileSelector().nextDirectory = dir.path();
        m_fx = training_test::window();
        auto *screen = m_fx->push<TrainingUploadScreen>(training_routes::upload(), {{training_routes::argKind, "report"}});
        QVERIFY(screen);
        // The server's file name climbs two folders up. Only its last part may be used, so the
        // video has to land as talk.mp4 inside the chosen folder.
        await(training_ui::openTrainingFile(screen, QJsonObject{{"file", "/media/learning/talk.mp4"},
                                                                 {"file_name", "../../talk.mp4"}, {"file_ext", "mp4"}}));
        QVERIFY(QFile::exists(dir.filePath("talk.mp4")));
        // One question for a folder shows that the video went through saving.
        QCOMPARE(fakeFileSelector().directoryRequests.size(), 1);
        // A 401 on the upload refreshes the token; the picked files stay for the next press.
        m_backend->on("POST", hrms("/training/reports/"), FakeBackend::json(401, QJsonObject{{"detail", "Token expired"}}));
        m_backend->on("POST", "/api/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", "new-token"}}));
        // A refresh token has to be stored before the upload, as the client exchanges it once the
        // 401 arrives.
        await(TokenStorage::saveRefreshToken(QStringLiteral("refresh-1")));
        const QString path = dir.filePath("summary.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4");
        // Closed before it is picked, so that its bytes are on disk when the form takes the file.
        f.close();
        screen->addFiles({FakeFileSelector::fileAt(path)});
        QSignalSpy done(screen, &TrainingUploadScreen::saveFinished);
        click(child<PerfSaveBar>(screen, "trainingUploadBar")->button());
        // The upload route keeps answering 401, so the press ends with false. The file must stay
        // in the list, and the token is refreshed once rather than over and over.
        QVERIFY(done.wait());
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(screen->files().size(), 1);
        QCOMPARE(m_backend->requests("POST", "/api/auth/refresh/").size(), 1);
        QVERIFY(!m_backend->requests("POST", hrms("/training/reports/")).first().header("Idempotency-Key").isEmpty());
    }

private:
    // Declared before the window: members are destroyed in reverse order, so the window goes first
    // here too, as in cleanup().
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<WindowFixture> m_fx;
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included after it.
NORVANE_TEST(TstTrainingCalendar)
#include "tst_training_calendar.moc"
