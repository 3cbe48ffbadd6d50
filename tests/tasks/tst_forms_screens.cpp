/*
 * Drives the form builder, fill, detail and hub screens and the form request pop-up against a fake
 * backend, and checks them from outside through widgets found by object name, texts on show and
 * recorded requests. Each test slot starts with a new backend and a window of its own; cleanup
 * closes the window first and drops the backend after it. Replies are registered before the step
 * that asks for them, and a held reply lets a test look at the state while a request is under way.
 * Coroutines are awaited, connected to a callback or detached, depending on whether the test needs
 * their result. Preferences, the secure store, the file selector and the network idle limit are
 * shared by the whole process, so the slots that depend on them set or restore them.
 */
#include "core/async.h"
#include "core/net/net.h"
#include "core/navigator.h"
#include "core/preferences.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/loaded_state.h"
#include "features/tasks/forms/form_builder_screen.h"
#include "core/widgets/sheet_host.h"
#include "features/tasks/forms/form_builder_sheets.h"
#include <QCheckBox>
#include <QComboBox>
#include "features/tasks/forms/form_fill_screen.h"
#include "features/tasks/forms/form_request_popup.h"
#include "features/tasks/forms/forms_hub_screen.h"
#include "features/tasks/forms/forms_ui.h"
#include "features/tasks/forms/submission_detail_screen.h"
#include "features/tasks/forms/submission_list.h"
#include "features/tasks/tasks_routes.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/loaded_state_phases.h"
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/norvane_test.h"
#include "tasks_test_support.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <QTest>

using namespace norvane::test;
using tasks_test::clickShown;

namespace {

// Name and category are the same for each template, so tests tell templates apart by slug, and a
// test that needs another category overwrites the key afterwards. The caller's fields go in
// unchanged under fields_list.
QJsonObject templateJson(const QString &slug, QJsonArray fields, bool active = true)
{
    return QJsonObject{{"slug", slug}, {"name", "Sick note"}, {"category", "HR"}, {"is_active", active},
                       {"fields_list", fields}};
}

// The reference follows from the id, so 3 gives FR-3. The answer "Flu" is tied to its question by
// the key "reason", which stands both in data and in schema_snapshot. The mine argument changes
// only is_mine; submitted_by stays 7 either way.
QJsonObject submissionJson(qint64 id, const QString &status, bool mine)
{
    return QJsonObject{{"id", id}, {"reference", QStringLiteral("FR-%1").arg(id)}, {"status", status},
                       {"is_mine", mine}, {"submitted_by", 7}, {"submitted_by_name", "Asha"},
                       {"template_detail", QJsonObject{{"name", "Sick note"}}},
                       {"schema_snapshot", QJsonArray{QJsonObject{{"key", "reason"}, {"label", "Reason"}}}},
                       {"data", QJsonObject{{"reason", "Flu"}}}};
}

} // namespace

// The forms screens against the fake backend.
class TstFormsScreens : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    // Declared after the backend, so by C++ member order it is destroyed before it, the same order
    // that cleanup keeps.
    WindowFixture m_fx;

    // A width of 1280 gives the wide layout, which builderLook counts on before its first resize.
    // Callers wrap the result in QVERIFY, so a window that does not open ends the slot there.
    bool openWindow()
    {
        return m_fx.open(QSize(1280, 800), [](Navigator &n) { registerFormRoutes(n); });
    }

private slots:
    // The window is not opened here, which leaves each slot free to register or hold replies
    // before any screen exists.
    void init() { m_backend = signedInBackend(); }
    // Qt Test runs this after a failed slot too, so a slot may return early from any QVERIFY
    // without tidying up the window itself.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
    }

    // One typed letter makes back ask "Leave without saving?"; untouched, back just closes.
    void builderLeaving()
    {
        QVERIFY(openWindow());
        // A page underneath gives back somewhere to land, so a closed builder shows as the route
        // changing to "/below".
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *builder = m_fx.push<FormBuilderScreen>(tasks_routes::formBuilder);
        QVERIFY(builder);
        QVERIFY(!builder->isDirty());
        m_fx.nav->back();
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
        // The first builder was closed by back, so the pointer is set anew before it is used
        // again.
        builder = m_fx.push<FormBuilderScreen>(tasks_routes::formBuilder);
        typeText(builder->nameField(), "W");
        QVERIFY(builder->isDirty());
        m_fx.nav->back();
        QDialog *ask = waitForDialog();
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Leave without saving?"));
        QVERIFY(showsText(ask, "This form has not been published yet."));
        QCOMPARE(findChildWidget<QPushButton>(ask, "confirmCancel")->text(), QStringLiteral("Keep editing"));
        QCOMPARE(findChildWidget<QPushButton>(ask, "confirmOk")->text(), QStringLiteral("Discard"));
        // Rejecting the dialog stands for "Keep editing". A page that stays gives no event to wait
        // for, so 50 ms are allowed for a wrong navigation to happen before the route is read.
        ask->reject();
        QTest::qWait(50);
        QCOMPARE(m_fx.nav->currentRoute(), tasks_routes::formBuilder);
        // Deleting the letter again leaves it clean.
        typeText(builder->nameField(), "");
        QVERIFY(!builder->isDirty());
    }

    // The category drop-down marks each category with its colour; the preview mocks the card
    // (tile, lock for a narrower audience, arrow); rows move by their handle only; a narrow bar
    // stacks the note over the buttons and the main button fills its row.
    void builderLook()
    {
        QVERIFY(openWindow());
        FormsMeta meta;
        // The template built below is in HR, so the drop-down starts on index 0, and the button
        // colour checks further down start from there.
        meta.categories = {{"HR", "HR & Employee"}, {"IT", "IT"}};
        const FormTemplate form = FormTemplate::fromJson(templateJson(
            "kit", QJsonArray{QJsonObject{{"key", "model"}, {"label", "Model"}, {"field_type", "TEXT"}},
                              QJsonObject{{"key", "reason"}, {"label", "Reason"}, {"field_type", "TEXT"}}}));
        auto *builder = m_fx.push<FormBuilderScreen>(tasks_routes::formBuilder,
                                                     {{tasks_routes::argMeta, QVariant::fromValue(meta)},
                                                      {tasks_routes::argTemplate, QVariant::fromValue(form)}});
        QVERIFY(builder);
        auto *category = findChildWidget<QComboBox>(builder, "formCategory");
        QCOMPARE(category->count(), 2);
        for (int i = 0; i < category->count(); ++i)
            QVERIFY(!category->itemIcon(i).isNull());
        // The centre pixel of each 12 by 12 icon is compared, so the soft edge of the mark plays
        // no part.
        QVERIFY(category->itemIcon(0).pixmap(12, 12).toImage().pixelColor(6, 6) !=
                category->itemIcon(1).pixmap(12, 12).toImage().pixelColor(6, 6));
        auto *tile = findChildWidget<QLabel>(builder, "previewTile");
        QVERIFY(!tile->pixmap().isNull());
        QVERIFY(!findChildWidget<QLabel>(builder, "previewArrow")->pixmap().isNull());
        // isVisibleTo asks whether the label would show if the builder did, so the answer does not
        // depend on the state of the window around it.
        QVERIFY(!findChildWidget<QLabel>(builder, "previewLock")->isVisibleTo(builder));
        auto *audience = findChildWidget<QComboBox>(builder, "formAudience");
        // The entry is found by its stored value and not by its label, so rewording the drop-down
        // does not break this step.
        audience->setCurrentIndex(audience->findData("MANAGERS"));
        QVERIFY(findChildWidget<QLabel>(builder, "previewLock")->isVisibleTo(builder));

        // The on-the-list switch: off reads "Retired" on an orange-tinted tile.
        auto *active = findChildWidget<QCheckBox>(builder, "formActive");
        QVERIFY(qobject_cast<AppSwitch *>(active));
        auto *activeTile = findChildWidget<QWidget>(builder, "activeTile");
        // Each call draws the tile afresh and samples it 4 px from the left edge at half height,
        // where the background is expected and not the text.
        const auto tileColour = [activeTile] { return activeTile->grab().toImage().pixelColor(4, activeTile->height() / 2); };
        QCOMPARE(tileColour(), QColor(Qt::white));
        active->click();
        QCOMPARE(active->text(), QStringLiteral("Retired"));
        // White has equal red and blue, and 255 > 255 + 8 is false, so an untinted tile fails this
        // check.
        QVERIFY(tileColour().red() > tileColour().blue() + 8);
        // A second click puts the form back on the list, so the checks that follow run on an
        // active form.
        active->click();
        // The rows carry a drag handle, no arrow buttons.
        QVERIFY(findChildWidget<QWidget>(builder, "dragHandle_1"));
        // The pattern matches names that begin with moveUp_ or moveDown_, whatever row number
        // follows.
        QVERIFY(builder->findChildren<QToolButton *>(QRegularExpression("^move(Up|Down)_")).isEmpty());

        // Side by side the preview stands under "The form"; in one column of at most 760, under
        // the questions; the intro shows the chosen icon on its tile.
        QVERIFY(!findChildWidget<QLabel>(builder, "builderIntroTile")->pixmap().isNull());
        // Both cards are reached as the direct parent of a named child. If a wrapper widget is put
        // between them, the geometry checks below would measure the wrapper instead.
        auto *previewCard = findChildWidget<QWidget>(builder, "previewMock")->parentWidget();
        auto *questionsCard = findChildWidget<QWidget>(builder, "questionsTitle")->parentWidget();
        // The cards' own positions are relative to their parents. Mapping each origin to the
        // builder puts them in one coordinate system, so they can be compared.
        const auto at = [builder](QWidget *w) { return w->mapTo(builder, QPoint(0, 0)); };
        // Side by side means that the preview's right edge lies at or before the left edge of the
        // questions card. The check is polled because the layout settles after the window is shown
        // or resized.
        QTRY_VERIFY(at(previewCard).x() + previewCard->width() <= at(questionsCard).x());
        // At 900 px the two columns become one. The content then stops at 760 even though the
        // window has more room.
        m_fx.window->resize(900, 800);
        QTRY_VERIFY(at(previewCard).y() > at(questionsCard).y());
        auto *content = findChildWidget<QWidget>(builder, "builderContent");
        QTRY_COMPARE(content->width(), 760);
        m_fx.window->resize(1280, 800);
        QTRY_VERIFY(at(previewCard).x() + previewCard->width() <= at(questionsCard).x());
        // Side by side the content fills the page up to 1600.
        QTRY_VERIFY(content->width() > 1200);

        auto *save = findChildWidget<QPushButton>(builder, "builderSave");
        // The main button takes the category's colour.
        const auto buttonColour = [save] {
            // The sample is taken 6 px in from the left at half height, in the button's padding
            // and clear of its label.
            const QImage image = save->grab().toImage();
            return image.pixelColor(6, image.height() / 2).rgb();
        };
        // A drawn opaque pixel carries full alpha, so the expected colour gets its alpha bits set
        // before the two are compared as whole numbers.
        QCOMPARE(buttonColour(), forms_ui::formCategoryColor("HR") | 0xFF000000u);
        category->setCurrentIndex(1);
        QCOMPARE(buttonColour(), forms_ui::formCategoryColor("IT") | 0xFF000000u);
        auto *note = findChildWidget<QLabel>(builder, "readyNote");
        m_fx.window->resize(500, 800);
        // The resize has to be laid out before positions are read, and the next checks read them
        // once without polling.
        QTest::qWait(30);
        // Stacked means that the note's bottom edge is no lower than the top of the save button.
        QVERIFY(note->mapTo(builder, QPoint(0, 0)).y() + note->height() <= save->mapTo(builder, QPoint(0, 0)).y());
        auto *cancel = findChildWidget<QPushButton>(builder, "builderCancel");
        // The two buttons together must take all but 60 px of the width: with a builder 500 px
        // wide they need more than 440. On failure the width of the save button is printed.
        QVERIFY2(save->width() + cancel->width() > builder->width() - 60, qPrintable(QString::number(save->width())));
        m_fx.window->resize(1280, 800);
        QTest::qWait(30);
        // The vertical centres are compared in steps of 20 px by integer division: 705 and 712
        // both give 35, so the note and the button may differ a little in height and still count
        // as one row.
        QCOMPARE(note->mapTo(builder, QPoint(0, note->height() / 2)).y() / 20,
                 save->mapTo(builder, QPoint(0, save->height() / 2)).y() / 20);
    }

    void questionAndBulkSheets()
    {
        // The key callback captures this list by reference, so it is declared before the sheet and
        // outlives it. It stays empty here, which means no existing key can clash with the new
        // one.
        QList<BuilderQuestion> entries;
        QuestionSheet sheet(nullptr, false, 0xFF0EA5E9, form_builder::builtInTypes(),
                            [&](const QString &label) { return form_builder::keyFor(label, entries); });
        // Stays empty until the sheet emits finished, so a value in it shows that a question was
        // accepted and not refused.
        std::optional<BuilderQuestion> made;
        connect(&sheet, &QuestionSheet::finished, &sheet, [&](const BuilderQuestion &q, bool) { made = q; });
        // A label of spaces only counts as no label, so finish reports an error instead of
        // emitting a question.
        typeText(sheet.labelField(), "   ");
        sheet.finish(false);
        QCOMPARE(sheet.error(), QStringLiteral("Write the question"));
        typeText(sheet.labelField(), "Urgency");
        QCOMPARE(sheet.error(), QString()); // typing clears it
        sheet.typeBox()->setCurrentIndex(sheet.typeBox()->findData("SELECT"));
        // Blank lines are not choices: this text has three lines and still counts as having none.
        sheet.choicesField()->setPlainText("\n  \n");
        sheet.finish(false);
        QCOMPARE(sheet.error(), QStringLiteral("A choice question needs at least one choice"));
        // One choice per line, trimmed, with empty lines dropped: " Low ", "" and "High" become
        // Low and High.
        sheet.choicesField()->setPlainText(" Low \n\nHigh");
        sheet.finish(false);
        QVERIFY(made);
        QCOMPARE(made->key, QStringLiteral("urgency"));
        // The extra parentheses keep the comma inside the braces from being read by the macro as
        // one more argument. The same form is used wherever a braced list with commas is compared.
        QCOMPARE(made->choices, (QStringList{"Low", "High"}));
        QVERIFY(made->placeholder.isEmpty());

        BulkSheet bulk(0xFF0EA5E9, form_builder::builtInTypes());
        // With nothing pasted the button is disabled and its text carries no count.
        QVERIFY(!bulk.addButton()->isEnabled());
        QCOMPARE(bulk.addButton()->text(), QStringLiteral("Add"));
        // Three usual list marks are mixed on purpose: a number with a dot, a dash and a bullet.
        // Each line counts as one question, and the label check at the end shows that the mark is
        // taken off the text.
        bulk.linesField()->setPlainText("1. Bank name\n- Branch\n• IFSC code");
        QCOMPARE(bulk.addButton()->text(), QStringLiteral("Add 3"));
        bulk.setLineType(1, "SELECT");
        QCOMPARE(bulk.missingText(), QStringLiteral("Line 2 is a choice question, so it needs at least one choice."));
        QVERIFY(!bulk.addButton()->isEnabled());
        // Choices for a pasted line are separated by commas, and the empty one in the middle is
        // dropped, which leaves Main and City. That is enough to enable the button again.
        bulk.setLineChoices(1, "Main, , City");
        QVERIFY(bulk.addButton()->isEnabled());
        const QList<BulkItem> items = bulk.items();
        QCOMPARE(items.at(1).choices, (QStringList{"Main", "City"}));
        QCOMPARE(items.at(2).label, QStringLiteral("IFSC code"));
    }

    // An empty question list offers "paste a list" and "start with a heading" under its first
    // button; the header's Question, Heading and paste show once there are entries.
    void builderEmptyQuestionList()
    {
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *builder = m_fx.push<FormBuilderScreen>(tasks_routes::formBuilder);
        QVERIFY(builder);
        // A widget that does not exist and one that is hidden both count as not shown, so the
        // checks hold whether the builder removes its buttons or only hides them.
        const auto shown = [builder](const char *name) {
            auto *w = findChildWidget<QWidget>(builder, QLatin1String(name));
            return w && w->isVisible();
        };
        QTRY_VERIFY(shown("addFirstQuestion"));
        QVERIFY(shown("emptyPasteList") && shown("emptyStartHeading"));
        QCOMPARE(findChildWidget<QPushButton>(builder, "emptyPasteList")->text(), QStringLiteral("paste a list"));
        QCOMPARE(findChildWidget<QPushButton>(builder, "emptyStartHeading")->text(), QStringLiteral("start with a heading"));
        for (const char *name : {"addQuestion", "addHeading", "pasteQuestions"})
            QVERIFY2(!shown(name), name);

        // "paste a list" opens the paste sheet; closed, nothing changes.
        click(builder, "emptyPasteList");
        BulkSheet *bulk = nullptr;
        // The sheet appears some time after the click, so the search is repeated and the pointer
        // assigned inside the condition. Visibility is asked as well, since a sheet can exist
        // before it is on show.
        QVERIFY(waitUntil([&] { return (bulk = m_fx.window->findChild<BulkSheet *>()) && bulk->isVisible(); }));
        SheetHost *host = nullptr;
        // Climbs from the sheet through its parents to the nearest SheetHost. If there is none the
        // loop ends at the top of the tree with a null host, which the next check catches before
        // it is used.
        for (QObject *o = bulk; o && !host; o = o->parent())
            host = qobject_cast<SheetHost *>(o);
        QVERIFY(host);
        host->done();
        // The sheet may go a little after its host is done, so its absence is polled. Only then is
        // the question list read, which must still be empty.
        QTRY_VERIFY(!m_fx.window->findChild<BulkSheet *>());
        QVERIFY(builder->questions().isEmpty());

        // "start with a heading" opens the editor for a heading.
        click(builder, "emptyStartHeading");
        QuestionSheet *sheet = nullptr;
        QVERIFY(waitUntil([&] { return (sheet = m_fx.window->findChild<QuestionSheet *>()) && sheet->isVisible(); }));
        typeText(sheet->labelField(), "Applicant");
        sheet->finish(false);
        // The finished sheet hands its entry to the builder, and that entry must be stored as a
        // SECTION, the type used for headings.
        QTRY_COMPARE(builder->questions().size(), 1);
        QCOMPARE(builder->questions().first().type, QStringLiteral("SECTION"));
        QTRY_VERIFY(shown("addQuestion") && shown("addHeading") && shown("pasteQuestions"));
        // Stricter than the shown helper: the button of the empty list must no longer be found at
        // all, hidden or not.
        QVERIFY(!findChildWidget<QWidget>(builder, "emptyStartHeading"));
    }

    void builderSavesWithOrder()
    {
        // The reply is ready from the start, so a save that slipped through without questions
        // would be recorded. The count of exactly one request further down shows that the first
        // press sent nothing.
        m_backend->on("POST", "/api/forms/templates/", FakeBackend::json(201, templateJson("wfh", {})));
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        auto *builder = m_fx.push<FormBuilderScreen>(tasks_routes::formBuilder);
        typeText(builder->nameField(), "Work From Home");
        // The form has a name by now, so the missing question is the only thing left to complain
        // about.
        click(builder, "builderSave");
        QVERIFY(m_fx.waitForSnack("Add at least one question people can answer"));
        // A heading and a question are added together because only the question counts towards the
        // ready note: two entries, but "1 question".
        BuilderQuestion h;
        h.key = "where";
        h.label = "Where";
        h.type = "SECTION";
        BuilderQuestion q;
        q.key = "reason";
        q.label = "Reason";
        // The entries are put straight into the builder's own list, past the question sheet. The
        // refresh after it is therefore needed for the screen to take them in.
        builder->questions() << h << q;
        builder->refresh();
        QCOMPARE(builder->readyNote(), QStringLiteral("1 question · Everyone"));
        click(builder, "builderSave");
        QTRY_COMPARE(m_backend->requests("POST", "/api/forms/templates/").size(), 1);
        const QJsonObject body = m_backend->requests("POST", "/api/forms/templates/").first().json().toObject();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Work From Home"));
        // The order is the position in the whole list, headings included: the heading gets 0 and
        // the question after it gets 1.
        const QJsonArray fields = body.value("fields_list").toArray();
        QCOMPARE(fields.at(0).toObject().value("order").toInt(), 0);
        QCOMPARE(fields.at(1).toObject().value("order").toInt(), 1);
        QCOMPARE(fields.at(0).toObject().value("field_type").toString(), QStringLiteral("SECTION"));
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
    }

    // The submit carries the answers and files; a 400 with fields shows under that question.
    void fillSubmitAndFieldErrors()
    {
        // The directory is deleted with this object at the end of the slot, so the file stays
        // readable for both submits.
        QTemporaryDir dir;
        const QString path = dir.filePath("note.pdf");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("pdf");
        // Closing flushes the written bytes to disk, so the screen reads the whole file when it is
        // picked.
        f.close();
        // The file is queued before the click on the file question below, which is the step that
        // opens the picker and takes it.
        fakeFileSelector().nextFiles = {FakeFileSelector::fileAt(path)};
        // Replies are given in this order: the first submit that reaches the server gets the 400
        // and the second the 201. A press stopped by the screen's own checks uses up neither.
        m_backend->onSequence("POST", "/api/forms/submissions/",
                              {FakeBackend::json(400, QJsonObject{{"detail", "Check the answers"},
                                                                  {"fields", QJsonObject{{"reason", "bad"}}}}),
                               FakeBackend::json(201, QJsonObject{{"id", 5}, {"reference", "FR-5"}})});
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        const FormTemplate form = FormTemplate::fromJson(templateJson(
            "sick", QJsonArray{QJsonObject{{"key", "reason"}, {"label", "Reason"}, {"field_type", "TEXT"}, {"required", true}},
                               QJsonObject{{"key", "days"}, {"label", "Days"}, {"field_type", "NUMBER"}},
                               QJsonObject{{"key", "proof"}, {"label", "Proof"}, {"field_type", "FILE"}}}));
        auto *fill = m_fx.push<FormFillScreen>(tasks_routes::formFill, {{tasks_routes::argTemplate, QVariant::fromValue(form)},
                                                                         {tasks_routes::argMeta, QVariant::fromValue(FormsMeta{})}});
        QVERIFY(fill);
        // With nothing filled in, the required question is caught by the screen itself, and the
        // empty request list shows that the server was not asked.
        click(fill, "fillSubmit");
        QVERIFY(m_fx.waitForSnack("Reason is required"));
        QVERIFY(m_backend->requests("POST", "/api/forms/submissions/").isEmpty());
        typeText(fill, "field_reason", "Flu");
        // "1.2.3" has digits and dots but is not a number. This is refused before sending as well,
        // since only one request is counted after the later submit.
        typeText(fill, "field_days", "1.2.3");
        click(fill, "fillSubmit");
        QVERIFY(m_fx.waitForSnack("Days must be a number"));
        typeText(fill, "field_days", "2");
        click(fill, "field_proof");
        // The picked file gets its own label, named by the question's key and its position, here 0
        // for the first file. Waiting for it makes sure that the file is attached before the form
        // is sent.
        QTRY_VERIFY(findChildWidget<QLabel>(fill, "file_proof_0"));
        // The reply is held only now, so that the next press can be looked at in between: button
        // text changed and button disabled.
        m_backend->hold("POST", "/api/forms/submissions/");
        clickShown(fill, "fillSubmit");
        QVERIFY(m_backend->waitForHeld("POST", "/api/forms/submissions/", 1));
        QCOMPARE(fill->submitButton()->text(), QStringLiteral("Submitting..."));
        QVERIFY(!fill->submitButton()->isEnabled());
        m_backend->releaseAll();
        QTRY_COMPARE(m_backend->requests("POST", "/api/forms/submissions/").size(), 1);
        // The 400 must end the sending state and give the button its text back. Otherwise the
        // second submit below could not be pressed.
        QTRY_VERIFY(!fill->isSubmitting());
        QCOMPARE(fill->submitButton()->text(), QStringLiteral("Submit for approval"));
        // Errors are kept under the question's key, the same key that the server used in its
        // fields object.
        QCOMPARE(fill->errors().value("reason"), QStringLiteral("bad"));
        QTRY_VERIFY(showsText(fill, "bad"));
        // The file travels in a part named "file__" followed by the question's key, and the other
        // answers go together as JSON text in the part named "data".
        const RecordedRequest sent = m_backend->requests("POST", "/api/forms/submissions/").first();
        QVERIFY(sent.part("file__proof"));
        // The number is sent as the text "2" and not as a JSON number, and the file question does
        // not appear among the answers.
        QCOMPARE(QJsonDocument::fromJson(sent.part("data")->data).object(),
                 (QJsonObject{{"reason", "Flu"}, {"days", "2"}}));
        // Nothing is typed again before this press: the answers stay in the form after a refusal,
        // and the second reply accepts them.
        clickShown(fill, "fillSubmit");
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));
        QVERIFY(m_fx.waitForSnack("FR-5 sent for approval"));
    }

    // Leaving while the request is on its way waits for the answer: the accepted request is
    // reported and the hub told, never sent again unseen.
    void leavingWhileSendingWaits()
    {
        // Holding before the submit leaves a time in which the request has gone out but has no
        // answer, and that is when back is pressed.
        m_backend->hold("POST", "/api/forms/submissions/");
        m_backend->on("POST", "/api/forms/submissions/", FakeBackend::json(201, QJsonObject{{"id", 8}, {"reference", "FR-8"}}));
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        // A form without questions passes the screen's checks at once, so nothing has to be typed
        // before the submit.
        const FormTemplate form = FormTemplate::fromJson(templateJson("sick", QJsonArray{}));
        QVariant result;
        bool closed = false;
        // The route is pushed directly because this test needs the value that the page returns
        // when it closes. The callback is tied to the window, so it is not called once the window
        // is gone.
        QCoro::connect(m_fx.nav->push(tasks_routes::formFill, {{tasks_routes::argTemplate, QVariant::fromValue(form)}}),
                       m_fx.window.get(), [&](const QVariant &r) { result = r; closed = true; });
        QTRY_COMPARE(m_fx.nav->currentRoute(), tasks_routes::formFill);
        auto *fill = qobject_cast<FormFillScreen *>(m_fx.nav->currentPage());
        QVERIFY(fill);
        click(fill, "fillSubmit");
        QVERIFY(m_backend->waitForHeld("POST", "/api/forms/submissions/", 1));
        m_fx.nav->back();
        QTest::qWait(50);
        QCOMPARE(m_fx.nav->currentRoute(), tasks_routes::formFill); // held until the answer
        // The accepted reply is let through only after the check that the page stayed. The page
        // then closes by itself, without a second press of back.
        m_backend->release("POST", "/api/forms/submissions/");
        QTRY_VERIFY(closed);
        // True is what the page hands to whoever opened it, as the sign that a request went
        // through.
        QCOMPARE(result.toBool(), true);
        QCOMPARE(m_backend->requests("POST", "/api/forms/submissions/").size(), 1);
    }

    // Typed answers are not dropped without asking.
    void fillAsksBeforeDiscarding()
    {
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        const FormTemplate form = FormTemplate::fromJson(templateJson(
            "sick", QJsonArray{QJsonObject{{"key", "reason"}, {"label", "Reason"}, {"field_type", "TEXT"}}}));
        // Only the template is passed, no meta, and the form opens all the same.
        auto *fill = m_fx.push<FormFillScreen>(tasks_routes::formFill, {{tasks_routes::argTemplate, QVariant::fromValue(form)}});
        typeText(fill, "field_reason", "Flu");
        m_fx.nav->back();
        QDialog *ask = waitForDialog();
        QVERIFY(ask);
        QVERIFY(showsText(ask, "Discard changes?"));
        ask->reject();
        QTest::qWait(50);
        QCOMPARE(m_fx.nav->currentRoute(), tasks_routes::formFill);
    }

    // Nobody decides their own request; the server's 403 shows; after a decision the bar goes
    // even when the reload fails; Approve sends APPROVED with empty remarks.
    void submissionDetail()
    {
        QVERIFY(openWindow());
        m_fx.addBlankRoute("/below");
        m_fx.nav->push("/below");
        // The request is the user's own while the page is opened with the right to decide.
        // Ownership must win, so Withdraw is the only action.
        const FormSubmission mine = FormSubmission::fromJson(submissionJson(3, "PENDING", true));
        auto *own = m_fx.push<SubmissionDetailScreen>(tasks_routes::submissionDetail,
                                                      {{tasks_routes::argSubmission, QVariant::fromValue(mine)},
                                                       {tasks_routes::argCanDecide, true}});
        QCOMPARE(own->actionTexts(), QStringList{"Withdraw request"});
        // A QCoro task starts running when it is called, so nothing has to await it here. The
        // variable keeps the task object alive while the test looks for a dialog.
        QCoro::Task<> refused = own->decide(true); // asked from outside the bar: still refused
        QTest::qWait(20);
        // Waits 100 ms for a remarks dialog that must not appear.
        QVERIFY(!waitForDialog("remarksDialog", 100));
        m_fx.nav->back();
        QTRY_COMPARE(m_fx.nav->currentRoute(), QStringLiteral("/below"));

        // The first decision is refused and the second accepted, which are the two rounds of the
        // loop below.
        m_backend->onSequence("POST", "/api/forms/submissions/4/decide/",
                              {FakeBackend::json(403, QJsonObject{{"detail", "You cannot decide your own request."}}),
                               FakeBackend::empty(204)});
        // The reading that follows the accepted decision gets an HTML error page with status 500,
        // so the screen has to manage without fresh data.
        m_backend->on("GET", "/api/forms/submissions/4/", FakeBackend::bytes(500, "<html/>", "text/html"));
        const FormSubmission other = FormSubmission::fromJson(submissionJson(4, "PENDING", false));
        auto *detail = m_fx.push<SubmissionDetailScreen>(tasks_routes::submissionDetail,
                                                         {{tasks_routes::argSubmission, QVariant::fromValue(other)},
                                                          {tasks_routes::argCanDecide, true}});
        QCOMPARE(detail->actionTexts(), (QStringList{"Reject", "Approve"}));
        QVERIFY(showsText(detail, "Flu"));
        // Round 0 meets the 403 and round 1 the 204. Each press must add one request, so the
        // expected count is round + 1.
        for (int round = 0; round < 2; ++round) {
            click(detail, "approveRequest");
            QDialog *ask = waitForDialog("remarksDialog");
            QVERIFY(ask);
            click(ask, "remarksConfirm");
            QTRY_COMPARE(m_backend->requests("POST", "/api/forms/submissions/4/decide/").size(), round + 1);
            if (round == 0) {
                QVERIFY(m_fx.waitForSnack("You cannot decide your own request."));
                // The buttons must be back before the next round clicks Approve again, so the
                // refusal is followed through to the end here.
                QTRY_COMPARE(detail->actionTexts(), (QStringList{"Reject", "Approve"}));
            }
        }
        // The last request is the accepted one. Empty remarks are sent as an empty string and not
        // left out.
        QCOMPARE(m_backend->requests("POST", "/api/forms/submissions/4/decide/").last().json().toObject(),
                 (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}}));
        QVERIFY(m_fx.waitForSnack("Request approved"));
        QVERIFY(detail->changed());
        QVERIFY(detail->actionTexts().isEmpty()); // the reload failed, the bar is gone anyway
        // The request on show is not current: told over it, with Try again reading it anew.
        LoadedStateView *state = detail->state();
        // The reload answers in its own time after the decision, so the phase is polled and not
        // read once.
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Stale);
        QWidget *notice = findChildWidget(state, QStringLiteral("loadedStateStale"));
        QTRY_VERIFY(notice->isVisible());
        QVERIFY(showsText(detail, "Flu"));
        // The usual submission has no status_display, so the text is added here to give the screen
        // a word to show for the new status.
        QJsonObject approved = submissionJson(4, "APPROVED", false);
        approved.insert("status_display", "Approved");
        // Replaces the 500 for the same path. It has to be in place before the retry is clicked,
        // or the reading would fail again.
        m_backend->on("GET", "/api/forms/submissions/4/", FakeBackend::json(200, approved));
        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(!notice->isVisible());
        QCOMPARE(detail->submission().status, QStringLiteral("APPROVED"));
        QTRY_VERIFY(showsText(detail, "Approved"));
        QVERIFY(detail->actionTexts().isEmpty());
    }

    // Deleting a form: a second delete while one runs sends nothing; a time-out is told as
    // not confirmed and the forms read again.
    void templateDeleteRunsOnce()
    {
        // With can_approve true the hub asks for the queue and for all requests as well, so all
        // five readings get a reply here.
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"can_approve", true}}));
        m_backend->on("GET", "/api/forms/templates/", FakeBackend::json(200, QJsonArray{templateJson("sick", {})}));
        m_backend->on("GET", "/api/forms/submissions/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/forms/submissions/queue/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/forms/submissions/all/", FakeBackend::json(200, QJsonArray{}));
        const QString path = QStringLiteral("/api/forms/templates/sick/");
        m_backend->on("DELETE", path, FakeBackend::empty(204));
        // The DELETE is never answered in time, which keeps the first delete running during the
        // second press and then lets it time out.
        m_backend->hold("DELETE", path);
        QVERIFY(openWindow());
        auto *hub = m_fx.push<FormsHubScreen>(tasks_routes::formsHub);
        QTRY_VERIFY(!hub->isLoading());
        QCOMPARE(hub->visibleTemplates().size(), 1);
        // The readings so far are counted first, so the reload after the time-out shows as one
        // more, whatever the opening of the hub needed.
        const int loads = m_backend->requests("GET", "/api/forms/templates/").size();
        // The limit applies to the whole process. It is shortened only once the hub has loaded,
        // and the guard puts it back even when a QVERIFY leaves the slot early, or later tests
        // would run with 300 ms.
        net::setIdleLimit(std::chrono::milliseconds(300));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        // Both presses are confirmed in the dialog. The second round still waits for one held
        // DELETE and not two, because the running delete blocks another.
        for (int press = 0; press < 2; ++press) {
            detach(hub->deleteTemplate(hub->visibleTemplates().first()));
            click(waitForDialog("confirmDialog"), "confirmOk");
            QVERIFY(m_backend->waitForHeld("DELETE", path, 1));
        }
        QVERIFY(m_fx.waitForSnack("No answer from the server in time: the form may or may not have been deleted."));
        QVERIFY(m_backend->waitForRequests("GET", "/api/forms/templates/", loads + 1));
        m_backend->releaseAll();
        // Counted after the time-out and the release, so a delayed second DELETE would be seen
        // here too.
        QCOMPARE(m_backend->requests("DELETE", path).size(), 1);
    }

    // Without the right: two tabs, the queue and all requests never asked for.
    void hubWithoutRight()
    {
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"can_approve", false}}));
        // Two forms arrive and the second is inactive, so the single visible form below shows that
        // the hub filters them and does not count on the server to do it.
        m_backend->on("GET", "/api/forms/templates/",
                      FakeBackend::json(200, QJsonArray{templateJson("sick", {}), templateJson("old", {}, false)}));
        m_backend->on("GET", "/api/forms/submissions/", FakeBackend::json(200, QJsonArray{submissionJson(1, "PENDING", true)}));
        QVERIFY(openWindow());
        // Tab 2 is asked for, but without the right there are only tabs 0 and 1, so the hub lands
        // on 1, the last one, and does not point past the end.
        auto *hub = m_fx.push<FormsHubScreen>(tasks_routes::formsHub, {{tasks_routes::argInitialTab, 2}});
        QTRY_VERIFY(!hub->isLoading());
        QCOMPARE(hub->tabTexts(), (QStringList{"Forms", "My Requests (1)"}));
        QCOMPARE(hub->tabBar()->currentIndex(), 1);
        QCOMPARE(hub->visibleTemplates().size(), 1); // the retired form is the approvers'
        QVERIFY(m_backend->requests("GET", "/api/forms/submissions/queue/").isEmpty());
        QVERIFY(m_backend->requests("GET", "/api/forms/submissions/all/").isEmpty());
        QVERIFY(!hub->newFormButton()->isVisible());
        QVERIFY(!findChildWidget<QWidget>(hub, "manageForm"));
    }

    // The hub loads through the loaded-state block: a failed reload keeps the tabs on show,
    // not current.
    void hubLoadsThroughTheLoadedStateBlock()
    {
        const QString templates = QStringLiteral("/api/forms/templates/");
        const auto rows = FakeBackend::json(200, QJsonArray{templateJson("sick", {})});
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"can_approve", false}}));
        m_backend->on("GET", templates, rows);
        m_backend->on("GET", "/api/forms/submissions/", FakeBackend::json(200, QJsonArray{}));
        // Held before the hub exists, so its first load stands still and the loading phase can be
        // seen.
        m_backend->hold("GET", templates);
        QVERIFY(openWindow());
        m_fx.pushRoute(tasks_routes::formsHub);
        FormsHubScreen *hub = nullptr;
        QTRY_VERIFY((hub = qobject_cast<FormsHubScreen *>(m_fx.nav->currentPage())));
        // The helper takes the screen through its phases, so it needs the request to control, the
        // reply with rows, a way to start a reload, and the rule that a failed reload keeps the
        // rows.
        walkLoadedStatePhases(
            *m_backend, "GET", templates, hub->state(), hub->state()->content(), rows,
            [hub] { detach(hub->load()); }, FailedReload::KeepsRows);
        // A failed check inside a helper returns from the helper only. Without this test the slot
        // would run on after the failure.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(hub->visibleTemplates().size(), 1);
        QVERIFY(hub->error().isEmpty());
    }

    // A failed first load shows the failure alone; a failed Refresh keeps the forms, the
    // requests and New form under the not-current notice, whose Try again loads them again.
    void hubFailedRefreshKeepsTheTabs()
    {
        const QString templates = QStringLiteral("/api/forms/templates/");
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Forms are down"}});
        m_backend->on("GET", "/api/forms/meta/",
                      FakeBackend::json(200, QJsonObject{{"can_approve", true}}));
        // Only the templates fail while the other readings answer. That alone is enough to fail
        // the whole first load, unlike a failing queue.
        m_backend->on("GET", templates, down);
        m_backend->on("GET", "/api/forms/submissions/",
                      FakeBackend::json(200, QJsonArray{submissionJson(1, "PENDING", true)}));
        m_backend->on("GET", "/api/forms/submissions/queue/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/forms/submissions/all/", FakeBackend::json(200, QJsonArray{}));
        QVERIFY(openWindow());
        auto *hub = m_fx.push<FormsHubScreen>(tasks_routes::formsHub);
        QTRY_VERIFY(!hub->isLoading());
        QVERIFY(tasks_test::showsFailureAlone(hub->state(), hub->state()->content()));
        QVERIFY(showsText(hub, "Forms are down"));
        QVERIFY(!hub->newFormButton()->isVisible());

        m_backend->on("GET", templates,
                      FakeBackend::json(200, QJsonArray{templateJson("sick", {})}));
        // The search is limited to direct children, so it finds the block's own failure panel and
        // not one of the same name deeper in the content.
        click(hub->state()->findChild<QWidget *>("loadedStateError", Qt::FindDirectChildrenOnly),
              "errorRetryButton");
        QTRY_VERIFY(findChildWidget<QWidget>(hub, "templateCard_sick"));
        QTRY_VERIFY(hub->newFormButton()->isVisible());
        // New form floats in the bottom right corner, 24 px in.
        QCOMPARE(hub->rect().bottomRight() - hub->newFormButton()->geometry().bottomRight(), QPoint(24, 24));
        QVERIFY(hub->newFormButton()->width() >= 130 && hub->newFormButton()->height() >= 44);

        // Turns the templates reading back into a failure, this time with forms already on show,
        // so the same 500 must now lead to the notice instead of the bare failure.
        m_backend->on("GET", templates, down);
        click(hub, "hubRefresh");
        QTRY_VERIFY(tasks_test::keepsRowsNotCurrent(hub->state(), hub->state()->content(),
                                                    "Forms are down"));
        QVERIFY(findChildWidget<QWidget>(hub, "templateCard_sick")->isVisible());
        QVERIFY(hub->newFormButton()->isVisible());
        QCOMPARE(hub->tabTexts().at(1), QStringLiteral("My Requests (1)"));
        // The notice belongs to the hub and not to one tab, so it must still be there after the
        // switch to the requests.
        hub->tabBar()->setCurrentIndex(1);
        QTRY_VERIFY(findChildWidget<QWidget>(hub, "myRequests")->isVisible());
        QVERIFY(tasks_test::keepsRowsNotCurrent(hub->state(), hub->state()->content(),
                                                "Forms are down"));

        const int asked = m_backend->requests("GET", templates).size();
        // The retry finds no requests any more. The tab losing its "(1)" below therefore shows
        // that the requests were read again too, not only the forms.
        m_backend->on("GET", "/api/forms/submissions/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", templates,
                      FakeBackend::json(200, QJsonArray{templateJson("sick", {})}));
        click(hub->state()->findChild<QWidget *>("loadedStateStale", Qt::FindDirectChildrenOnly),
              "loadedStateStaleRetry");
        QTRY_COMPARE(hub->state()->phase(), LoadedStateView::Phase::Rows);
        // Exactly one more reading of the templates: the click starts one load and not two.
        QCOMPARE(m_backend->requests("GET", templates).size(), asked + 1);
        QCOMPARE(hub->tabTexts().at(1), QStringLiteral("My Requests"));
        QVERIFY(!hub->state()->findChild<QWidget *>("loadedStateStale")->isVisible());
    }

    // One unreadable form or request leaves the rest on show and is counted over the tabs.
    void hubCountsUnreadableItems()
    {
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"can_approve", true}}));
        m_backend->on("GET", "/api/forms/templates/",
                      FakeBackend::json(200, QJsonArray{templateJson("sick", {}), QJsonObject{{"slug", ""}}, "x"}));
        m_backend->on("GET", "/api/forms/submissions/",
                      FakeBackend::json(200, QJsonArray{submissionJson(1, "PENDING", true), QJsonObject{{"id", "abc"}}}));
        m_backend->on("GET", "/api/forms/submissions/queue/",
                      FakeBackend::json(200, QJsonArray{submissionJson(2, "PENDING", false), QJsonObject{{"id", 3}, {"files", 4}}}));
        m_backend->on("GET", "/api/forms/submissions/all/", FakeBackend::json(200, QJsonArray{submissionJson(2, "PENDING", false)}));
        QVERIFY(openWindow());
        auto *hub = m_fx.push<FormsHubScreen>(tasks_routes::formsHub);
        QTRY_VERIFY(!hub->isLoading());
        // Entries that cannot be read are skipped and are not a failure of the load, so no error
        // is set.
        QVERIFY(hub->error().isEmpty());
        QCOMPARE(hub->visibleTemplates().size(), 1);
        QCOMPARE(hub->tabTexts().at(1), QStringLiteral("My Requests (1)"));
        // The count is summed over the lists: two bad entries among the templates, one among the
        // user's requests, one in the queue and none in all requests, which makes 4.
        QCOMPARE(hub->state()->skipped(), 4);
        QVERIFY(waitForText(hub, "4 items could not be read and are not shown."));
    }

    // With the right: the queue failing leaves the catalogue as it is.
    void hubQueueFailureKeepsCatalogue()
    {
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"can_approve", true}}));
        m_backend->on("GET", "/api/forms/templates/", FakeBackend::json(200, QJsonArray{templateJson("sick", {})}));
        m_backend->on("GET", "/api/forms/submissions/", FakeBackend::json(200, QJsonArray{}));
        // The body is HTML and carries no detail to quote, so the message names the status
        // instead: "Request failed (502)".
        m_backend->on("GET", "/api/forms/submissions/queue/", FakeBackend::bytes(502, "<html/>", "text/html"));
        m_backend->on("GET", "/api/forms/submissions/all/", FakeBackend::json(200, QJsonArray{}));
        QVERIFY(openWindow());
        auto *hub = m_fx.push<FormsHubScreen>(tasks_routes::formsHub, {{tasks_routes::argInitialTab, 2}});
        QTRY_VERIFY(!hub->isLoading());
        QVERIFY(hub->error().isEmpty());
        // With the right there are four tabs, so the requested index 2 exists and is kept. An
        // empty list of own requests shows no number behind the tab's name.
        QCOMPARE(hub->tabTexts(), (QStringList{"Forms", "My Requests", "To Approve", "All Requests"}));
        QCOMPARE(hub->tabBar()->currentIndex(), 2);
        QVERIFY(showsText(hub, "Request failed (502)"));
        QVERIFY(!findChildWidget<QWidget>(hub, "queueBadge")->isVisible()); // no queue read: no count
        // The catalogue was read without trouble, so its tab must show the form and the New form
        // button despite the failed queue.
        hub->tabBar()->setCurrentIndex(0);
        QTRY_VERIFY(findChildWidget<QWidget>(hub, "templateCard_sick"));
        QTRY_VERIFY(hub->newFormButton()->isVisible());
    }

    // The catalogue: chips marked with their category's colour, tiles of at most 360 sharing
    // each row, and the card menu with a red "Delete form".
    void hubCatalogueLook()
    {
        // Form a goes to IT and the other three to HR, so both category chips have something to
        // stand for.
        QJsonArray rows;
        for (const char *slug : {"a", "b", "c", "d"}) {
            QJsonObject t = templateJson(QString::fromLatin1(slug), {});
            t.insert("category", slug[0] == 'a' ? "IT" : "HR");
            rows.append(t);
        }
        m_backend->on("GET", "/api/forms/meta/", FakeBackend::json(200, QJsonObject{{"can_approve", true}}));
        m_backend->on("GET", "/api/forms/templates/", FakeBackend::json(200, rows));
        m_backend->on("GET", "/api/forms/submissions/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/forms/submissions/queue/", FakeBackend::json(200, QJsonArray{}));
        m_backend->on("GET", "/api/forms/submissions/all/", FakeBackend::json(200, QJsonArray{}));
        QVERIFY(openWindow());
        auto *hub = m_fx.push<FormsHubScreen>(tasks_routes::formsHub);
        QTRY_VERIFY(findChildWidget<QWidget>(hub, "templateCard_d"));
        // The chip for all categories has no colour of its own, so it must carry no mark.
        QVERIFY(findChildWidget<QPushButton>(hub, "category_ALL")->icon().isNull());
        QVERIFY(!findChildWidget<QPushButton>(hub, "category_HR")->icon().isNull());
        QVERIFY(!findChildWidget<QPushButton>(hub, "category_IT")->icon().isNull());

        // One width above the 1000 px step and two below it. Above it a card is 152 high and the
        // side margin 20; below it they are 158 and 12.
        for (int width : {1280, 760, 420}) {
            m_fx.window->resize(width, 800);
            QTest::qWait(30);
            // The grid and the cards are looked up again at each width, so no pointer from before
            // a resize is used.
            auto *grid = findChildWidget<QWidget>(hub, "templateGrid");
            QList<QWidget *> cards;
            for (const char *slug : {"a", "b", "c", "d"})
                cards << findChildWidget<QWidget>(hub, QStringLiteral("templateCard_") + QLatin1String(slug));
            // Collects the right edge of the first row: the cards at the same height as the first
            // one belong to it, and the one furthest right sets the value.
            int rowRight = 0;
            for (QWidget *card : cards) {
                QVERIFY2(card->width() <= 360, qPrintable(QStringLiteral("%1 %2 grid %3 hub %4").arg(width).arg(card->width()).arg(grid->width()).arg(hub->width())));
                QCOMPARE(card->height(), width >= 1000 ? 152 : 158);
                if (card->y() == cards.first()->y())
                    rowRight = std::max(rowRight, card->geometry().right());
            }
            // The first row fills the grid's width (to rounding).
            QVERIFY2(grid->width() - 1 - rowRight < 4, qPrintable(QString::number(width)));
            // The distance from the hub's left edge to the grid is the side margin.
            const int side = grid->mapTo(hub, QPoint(0, 0)).x();
            QCOMPARE(side, width >= 1000 ? 20 : 12);
        }

        // The button is searched inside one card, since its object name does not say which form it
        // belongs to.
        auto *manage = findChildWidget<QToolButton>(findChildWidget<QWidget>(hub, "templateCard_a"), "manageForm");
        QMenu *menu = manage->menu();
        QVERIFY(menu);
        QVERIFY(!tasks_test::drawsMoreThanItsIcon(manage)); // no drop-down arrow
        QStringList labels;
        for (QAction *a : menu->actions())
            labels << a->text();
        QCOMPARE(labels, (QStringList{"Rename", "Edit questions", "Delete form"}));
        // The destructive row is drawn red, the others dark.
        auto redPixels = [menu](const QString &label) {
            // The menu is not opened here, so its row is given its size hint by hand before it is
            // drawn.
            auto *row = menu->findChild<QWidget *>(QStringLiteral("menuRow_") + label);
            row->resize(row->sizeHint());
            const QImage image = row->grab().toImage();
            // Counts clearly red pixels. White fails on its green and blue and dark text on its
            // red, so neither the background nor an ordinary label adds to the count.
            int red = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    red += (c.red() > 200 && c.green() < 140 && c.blue() < 140) ? 1 : 0;
                }
            return red;
        };
        QVERIFY(redPixels("Delete form") > 20);
        QCOMPARE(redPixels("Rename"), 0);
    }
};
NORVANE_TEST(TstFormsScreens)

// The request pop-up after the bell's poll.
class TstFormRequestPopup : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;
    // The page the pop-up is shown over. The navigator supplies it, and init sets it anew for each
    // slot, so it must not be used once the window is closed.
    QWidget *m_home = nullptr;

    // Without extras this is an unread request addressed to the user, and the age alone decides
    // whether it is due. The object id is 40 plus the notice id, so notice 9 leads to submission
    // 49 in the request paths.
    static QJsonObject notice(qint64 id, qint64 daysAgo, QJsonObject extra = {})
    {
        QJsonObject n{{"id", id}, {"type", "FORM_REQUEST_SUBMITTED"}, {"is_read", false}, {"for_me", true},
                      {"object_id", 40 + id}, {"title", "Sick note from Asha"}, {"message", "2 days"},
                      {"created_at", QDateTime::currentDateTimeUtc().addDays(-daysAgo).toString(Qt::ISODate)}};
        // Inserting a key that already exists replaces its value, which is how a test spoils a
        // single field of a good notice.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            n.insert(it.key(), it.value());
        return n;
    }
    // The list of notices already popped is kept per user and held in memory once read. Forgetting
    // it after the name changes makes the next call read the new user's list.
    void signInAs(const QString &user)
    {
        fakeSecureStore().values.insert(TokenStorage::kUsername, user);
        FormRequestPopup::forgetLoaded();
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // Preferences outlive a slot, so the lists for no user and for both named users are
        // emptied. An id left over from another slot would keep its notice from popping up.
        Preferences::instance().setStringList(FormRequestPopup::kPoppedKey, {});
        Preferences::instance().setStringList(FormRequestPopup::kPoppedKey + "@asha", {});
        Preferences::instance().setStringList(FormRequestPopup::kPoppedKey + "@ravi", {});
        FormRequestPopup::forgetLoaded();
        // A failed check in init makes Qt Test skip the slot, so no test runs without a window.
        QVERIFY(m_fx.open(QSize(1000, 700), [](Navigator &n) { registerFormRoutes(n); }));
        m_fx.addBlankRoute("/home");
        m_fx.pushRoute("/home");
        QVERIFY(m_fx.waitForRoute("/home"));
        // Read only after the route has arrived, since before that the current page need not be
        // the home page.
        m_home = m_fx.nav->currentPage();
    }
    void cleanup()
    {
        // Takes the user name away again, so the next slot starts with no user and works on the
        // plain key.
        fakeSecureStore().values.remove(TokenStorage::kUsername);
        m_fx.close();
        m_backend.reset();
    }

    // The age limit lies between the 6 and 8 days tried here. A date that is missing or cannot be
    // read counts as due, so such a request is not lost, while the other fields must be right:
    // for_me set, unread, and an object id that is a number and not text.
    void dueRule_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<bool>("due");
        QTest::newRow("6 days") << notice(1, 6) << true;
        QTest::newRow("8 days") << notice(1, 8) << false;
        QTest::newRow("unreadable date") << notice(1, 0, {{"created_at", "soon"}}) << true;
        QTest::newRow("no date") << notice(1, 0, {{"created_at", QJsonValue()}}) << true;
        QTest::newRow("not for me") << notice(1, 0, {{"for_me", QJsonValue()}}) << false;
        QTest::newRow("read") << notice(1, 0, {{"is_read", true}}) << false;
        QTest::newRow("object id text") << notice(1, 0, {{"object_id", "41"}}) << false;
        QTest::newRow("popped") << notice(5, 0) << false;
    }
    void dueRule()
    {
        QFETCH(QJsonObject, item);
        QFETCH(bool, due);
        // The second argument holds the ids already popped. Only the last row uses notice 5, so
        // the others are judged on their own fields.
        QCOMPARE(FormRequestPopup::due({item}, {5}).size(), due ? 1 : 0);
    }

    // "Later" never pops it again for this user; another user still gets it.
    void laterPerUser()
    {
        signInAs("asha");
        // One day old and with the id 7, which is the text expected in the stored list at the end.
        const QList<QJsonObject> items{notice(7, 1)};
        bool shown = false;
        // The call finishes only when the dialog is closed, so it is connected to a callback.
        // Awaiting it here would block before the test could press a button.
        QCoro::connect(FormRequestPopup::maybeShow(m_home, items), m_home, [&](bool r) { shown = r; });
        QDialog *dialog = waitForDialog("formRequestDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, "New request to approve"));
        // The first dialog is still open, so the second call returns false at once and opens
        // nothing on top of it.
        QVERIFY(!await(FormRequestPopup::maybeShow(m_home, items))); // busy: nothing
        click(dialog, "formRequestLater");
        QTRY_VERIFY(shown);
        QVERIFY(m_backend->requests().isEmpty()); // left unread
        // The same notice is still unread and young enough, so only the remembered id can keep it
        // back.
        QVERIFY(!await(FormRequestPopup::maybeShow(m_home, items)));
        signInAs("ravi");
        QCoro::connect(FormRequestPopup::maybeShow(m_home, items), m_home, [&](bool r) { shown = r; });
        dialog = waitForDialog("formRequestDialog");
        QVERIFY(dialog);
        click(dialog, "formRequestLater");
        // After the second user's turn the first user's list still holds just "7", so the two are
        // stored apart.
        QCOMPARE(Preferences::instance().getStringList(FormRequestPopup::kPoppedKey + "@asha"), QStringList{"7"});
    }

    // Approve marks it read (on the server and in the caller's list) and decides APPROVED with
    // empty remarks.
    void approveOnTheSpot()
    {
        m_backend->on("POST", "/api/crm/notifications/9/read/", FakeBackend::json(200, QJsonObject{}));
        m_backend->on("POST", "/api/forms/submissions/49/decide/", FakeBackend::json(200, QJsonObject{}));
        // The list is shared with the pop-up, so a mark made there is seen here. Notice 8 is 9
        // days old and past the limit, which leaves notice 9 as the one shown.
        auto list = std::make_shared<QList<QJsonObject>>(QList<QJsonObject>{notice(8, 9), notice(9, 0)});
        detach(FormRequestPopup::maybeShow(m_home, list));
        QDialog *dialog = waitForDialog("formRequestDialog");
        QVERIFY(dialog);
        click(dialog, "formRequestApprove");
        QTRY_COMPARE(m_backend->requests("POST", "/api/forms/submissions/49/decide/").size(), 1);
        QCOMPARE(m_backend->requests("POST", "/api/forms/submissions/49/decide/").first().json().toObject(),
                 (QJsonObject{{"decision", "APPROVED"}, {"remarks", ""}}));
        // Read once, without polling, right after the decision was seen: the mark must have gone
        // out by then, and only once.
        QCOMPARE(m_backend->requests("POST", "/api/crm/notifications/9/read/").size(), 1);
        QVERIFY(m_fx.waitForSnack("Request approved"));
        QCOMPARE(list->at(1).value("is_read").toBool(), true);
        QCOMPARE(list->at(0).value("is_read").toBool(), false); // only the one shown
    }

    // A failed mark leaves the caller's list unread.
    void failedMarkStaysUnread()
    {
        // Only the mark fails. The decision has its own reply and must go through, as the message
        // below shows.
        m_backend->on("POST", "/api/crm/notifications/9/read/", FakeBackend::json(500, QJsonObject{}));
        m_backend->on("POST", "/api/forms/submissions/49/decide/", FakeBackend::json(200, QJsonObject{}));
        auto list = std::make_shared<QList<QJsonObject>>(QList<QJsonObject>{notice(9, 0)});
        detach(FormRequestPopup::maybeShow(m_home, list));
        QDialog *dialog = waitForDialog("formRequestDialog");
        QVERIFY(dialog);
        click(dialog, "formRequestApprove");
        QVERIFY(m_fx.waitForSnack("Request approved"));
        // The entry changes only when the server took the mark, so the notice stays unread here
        // just as it does on the server.
        QCOMPARE(list->at(0).value("is_read").toBool(), false);
    }

    // The 301st id drops the oldest.
    void keepsTheNewest300()
    {
        // Ids 1 to 300 are stored oldest first, which fills the list exactly to its limit.
        QStringList stored;
        for (int i = 1; i <= 300; ++i)
            stored << QString::number(i);
        Preferences::instance().setStringList(FormRequestPopup::kPoppedKey, stored);
        // The list was written straight to the preferences, so a copy loaded earlier has to be
        // dropped for the new one to be read.
        FormRequestPopup::forgetLoaded();
        // A full list is read back whole: 300 entries are allowed, and only the next one pushes
        // something out.
        QCOMPARE(await(FormRequestPopup::loadPopped()).size(), 300);
        detach(FormRequestPopup::maybeShow(m_home, {notice(301, 0)}));
        QDialog *dialog = waitForDialog("formRequestDialog");
        QVERIFY(dialog);
        click(dialog, "formRequestLater");
        // The write follows the click in its own time, so the new last id is polled before the
        // list is read for the size checks.
        QTRY_COMPARE(Preferences::instance().getStringList(FormRequestPopup::kPoppedKey).last(), QStringLiteral("301"));
        const QStringList written = Preferences::instance().getStringList(FormRequestPopup::kPoppedKey);
        // Adding 301 to 1 to 300 would make 301 entries. Dropping the oldest leaves 2 to 301,
        // which is 300 again.
        QCOMPARE(written.size(), 300);
        QCOMPARE(written.first(), QStringLiteral("2"));
    }
};
NORVANE_TEST(TstFormRequestPopup)

#include "tst_forms_screens.moc"
