/*
 * Drives the quick-text and e-mail template pages in a real window while a fake backend supplies
 * the HTTP answers. Before a test runs, a signed-in backend with one quick text is set up; the
 * test may replace those answers, then opens a page and acts through its buttons or its load and
 * remove calls. Results are read from three sides: the widgets, the snack messages and the
 * requests the backend recorded. Answers have to be registered before the page opens, because
 * opening it starts the first load. Tests with a _data partner run once for each row, mostly to
 * put both lists through the same steps.
 */
#include "followups_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_followups/screens/email_template_screen.h"
#include "features/lead_followups/screens/whatsapp_template_screen.h"
#include "features/whatsapp/services/whatsapp_template_service.h"

#include <QApplication>
#include <QDialog>
#include <QJsonDocument>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using norvane::test::signedInBackend;

// The quick-text page and form against the fake backend.
class TstFollowUpTemplates : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    norvane::test::WindowFixture m_fx;
    const QString kApi = QStringLiteral("/api/whatsapp-templates/");

    // Gives back null when the push fails, so callers verify the pointer first. The wait for edit
    // rights lasts at most three seconds and its result is dropped: a test that depends on the
    // rights has to check mayEdit() itself.
    WhatsAppTemplateScreen *open()
    {
        m_fx.open(QSize(1280, 900), [](Navigator &n) { registerWhatsAppTemplateRoutes(n); });
        auto *screen = m_fx.push<WhatsAppTemplateScreen>(whatsapp_template_routes::templates);
        if (screen)
            (void)QTest::qWaitFor([&] { return screen->mayEdit(); }, 3000);
        return screen;
    }

    // The e-mail templates page, or the quick texts.
    TemplateListScreen *openList(bool email)
    {
        // The quick-text branch has already waited for edit rights when it returns, the e-mail
        // branch has not. Tests that press edit or delete therefore wait for mayEdit() themselves.
        if (!email)
            return open();
        m_fx.open(QSize(1280, 900), [](Navigator &n) { registerEmailTemplateRoutes(n); });
        return m_fx.push<EmailTemplateScreen>(email_template_routes::templates);
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        m_backend->on("GET", kApi,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", "Intro"},
                                                                    {"content", "Hi {{name}}"},
                                                                    {"created_by", QJsonValue()}}}));
    }
    void cleanup()
    {
        // The window goes first, so the pages are closed while the backend they send requests to
        // still exists.
        m_fx.close();
        m_backend.reset();
    }

    // Fields are filled one after another over the whole text, not in one pass. The name "Asha
    // {{phone}}" goes in before phone is handled, so it ends as "Asha 98"; status is handled after
    // name, so the "{{name}}" it brings stays. Inner spaces, other letter case, single braces and
    // the unknown {{city}} are left as typed.
    void mergeRules()
    {
        const QHash<QString, QString> v{{"name", "Asha {{phone}}"}, {"phone", "98"}, {"status", "{{name}}"}};
        QCOMPARE(WhatsAppMergeFields::render("{{name}} {{name}} {{ name }} {{Name}} {name} {{city}} {{status}}", v),
                 QString("Asha 98 Asha 98 {{ name }} {{Name}} {name} {{city}} {{name}}"));
        // A known field without a value becomes empty text instead of staying visible as a
        // placeholder, so "{{company}}" leaves just the space before it.
        QCOMPARE(WhatsAppMergeFields::render("{{name}} at {{company}}", {{"name", "Asha"}}),
                 QString("Asha at "));
    }

    void createAnswered200ClosesTheForm()
    {
        // A create answered with 200 instead of 201 still counts as saved: the form has to close
        // and the list has to load again.
        m_backend->on("POST", kApi, FakeBackend::json(200, QJsonObject{{"id", 9}}));
        WhatsAppTemplateScreen *screen = open();
        QVERIFY(screen);
        QVERIFY(screen->mayEdit());
        norvane::test::click(screen, "newQuickText");
        auto *form = m_fx.waitForPage<WhatsAppTemplateFormScreen>();
        QVERIFY(form);
        form->nameField()->setText("  Visit  ");
        form->messageField()->setPlainText("See you");
        form->insertField("company"); // never focused: at the end
        QCOMPARE(form->messageField()->toPlainText(), QString("See you{{company}}"));
        form->saveButton()->click();
        QVERIFY(m_backend->waitForRequests("POST", kApi, 1));
        const QJsonObject body =
            QJsonDocument::fromJson(m_backend->requests("POST", kApi).first().body).object();
        // The name typed as "  Visit  " is sent without its outer spaces.
        QCOMPARE(body.value("name").toString(), QString("Visit"));
        QCOMPARE(body.value("content").toString(), QString("See you{{company}}"));
        QVERIFY(m_fx.waitForPage<WhatsAppTemplateScreen>());
        // One GET came from opening the page and the second follows the save. It may arrive after
        // the form has closed, hence the retrying compare.
        QTRY_COMPARE(m_backend->requests("GET", kApi).size(), 2); // reloaded after the save
    }

    // Typed into a new template: its back asks before the words go; untouched it leaves at once.
    void typedTemplateAsksBeforeLeaving()
    {
        WhatsAppTemplateScreen *screen = open();
        QVERIFY(screen);
        norvane::test::click(screen, "newQuickText");
        auto *form = m_fx.waitForPage<WhatsAppTemplateFormScreen>();
        QVERIFY(form);
        form->nameField()->setFocus();
        // Real key events on the focused field, so the text arrives the way a user's typing does.
        QTest::keyClicks(form->nameField(), "Visit");
        norvane::test::click(form, "formBack");
        QDialog *ask = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        norvane::test::click(ask, "leaveGuardKeep");
        QTRY_VERIFY(!norvane::test::openDialog("leaveGuardDialog"));
        QTest::qWait(50); // the answer reaches the guard
        // Comparing the pointers shows that it is the same form, still holding its text, and not a
        // fresh one opened in its place.
        QCOMPARE(m_fx.waitForPage<WhatsAppTemplateFormScreen>(), form);
        QCOMPARE(form->nameField()->text(), QStringLiteral("Visit"));
        norvane::test::click(form, "formBack");
        ask = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(ask);
        norvane::test::click(ask, "leaveGuardDiscard");
        QVERIFY(m_fx.waitForPage<WhatsAppTemplateScreen>());

        // The list page stayed below the form in the stack, so the pointer from the start of the
        // test can be used again.
        norvane::test::click(screen, "newQuickText");
        form = m_fx.waitForPage<WhatsAppTemplateFormScreen>();
        QVERIFY(form);
        norvane::test::click(form, "formBack");
        QVERIFY(m_fx.waitForPage<WhatsAppTemplateScreen>());
        QVERIFY(!norvane::test::openDialog("leaveGuardDialog"));
    }

    void refusedWritesShowTheServersReason()
    {
        m_backend->on("POST", kApi,
                      FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission to perform this action."}}));
        m_backend->on("DELETE", "/api/whatsapp-templates/4/",
                      FakeBackend::json(400, QJsonObject{{"detail", "Template is in use"}}));
        WhatsAppTemplateScreen *screen = open();
        QVERIFY(screen);
        QTRY_VERIFY(!screen->isLoading());
        norvane::test::click(screen, "newQuickText");
        auto *form = m_fx.waitForPage<WhatsAppTemplateFormScreen>();
        QVERIFY(form);
        // Both fields are still empty. The form refuses by itself, and the empty POST list below
        // proves that nothing reached the backend.
        form->saveButton()->click();
        QVERIFY(m_fx.waitForSnack("Name and message are required"));
        QVERIFY(m_backend->requests("POST", kApi).isEmpty());
        form->nameField()->setText("A");
        form->messageField()->setPlainText("B");
        form->saveButton()->click();
        QVERIFY(m_fx.waitForSnack("Save failed: You do not have permission to perform this action."));
        QCOMPARE(m_fx.waitForPage<WhatsAppTemplateFormScreen>(), form); // stays open
        // Leaves through the navigator and not through the form's back button; the test goes
        // straight on to the list without answering a question.
        m_fx.nav->pop();
        auto *back = m_fx.waitForPage<WhatsAppTemplateScreen>();
        QVERIFY(back);
        // remove() asks for confirmation before it sends. Detaching it lets the test carry on and
        // press the button in that dialog; waiting for it here would never get that far.
        detach(back->remove(back->templates().first()));
        QDialog *confirm = norvane::test::waitForDialog();
        QVERIFY(confirm);
        for (auto *b : confirm->findChildren<QPushButton *>())
            if (b->text() == "Delete")
                b->click();
        QVERIFY(m_fx.waitForSnack("Delete failed: Template is in use"));
        // The prefix has to appear once. A reason that was already prefixed on the way up would
        // read "Delete failed: Delete failed: ...".
        QVERIFY(!m_fx.snackText().contains("Delete failed: Delete failed"));
    }

    // Both template lists delete through their guard: one DELETE per press, the cards locked
    // while it runs, and a time-out settled by the reloaded list.
    // Of both template lists: a failed first load is a failure with Retry, never "No templates
    // yet"; a failed reload hides the templates shown before; of two overlapping loads the
    // newer list wins; a load that outlives the block's limit ends there (nothing spins, the
    // page says it has loaded) and its late answer changes nothing.
    void failedLoadsAndTheNewestList_data()
    {
        QTest::addColumn<bool>("email");
        QTest::newRow("email") << true;
        QTest::newRow("whatsapp") << false;
    }
    void failedLoadsAndTheNewestList()
    {
        QFETCH(bool, email);
        const QString api = email ? QStringLiteral("/api/email-templates/") : kApi;
        // Every list built here has the same id 4 and differs in its name, so the name on screen
        // tells which answer the page is showing.
        const auto named = [](const QString &name) {
            return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4}, {"name", name}, {"subject", "Hello"},
                                                                 {"content", "Hi"}, {"created_by", QJsonValue()}}});
        };
        // Set before the page opens, so that the very first load fails. In the quick-text row it
        // takes the place of the answer from init().
        m_backend->on("GET", api, FakeBackend::json(500, QJsonObject{{"detail", "Templates are offline"}}));
        TemplateListScreen *screen = openList(email);
        QVERIFY(screen);
        LoadedStateView *state = screen->state();
        // Starts a load without waiting for it, which lets the helpers below begin a second one
        // while the first is still unanswered.
        const std::function<void()> load = [screen] { detach(screen->load()); };
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(norvane::test::waitForText(screen, "Failed to load templates"));
        QVERIFY(!norvane::test::showsText(screen, "No templates yet"));

        // Created after the first load has failed, so a recorded signal belongs to the load that
        // outlives its limit. That load has to report itself as finished although its answer came
        // too late.
        QSignalSpy told(screen, &TemplateListScreen::loaded);
        const QString late = norvane::test::lateAnswerAfterTheLimitLoses(
            *m_backend, {"GET", api, named("Late one"), state, load, [&] {
                             return !screen->isLoading() && !told.isEmpty() &&
                                    !norvane::test::showsText(screen, "Late one");
                         }});
        // The helper returns a description of what went wrong, and empty text means success.
        // QVERIFY2 prints that description in the test's own failure message.
        QVERIFY2(late.isEmpty(), qPrintable(late));

        // The good answer has to be in place before Retry is pressed, because the press sends the
        // request.
        m_backend->on("GET", api, named("Retried"));
        norvane::test::click(screen, "errorRetryButton");
        QVERIFY(norvane::test::waitForText(screen, "Retried"));
        // A reload is the list again: its failure keeps the cards under the not-current notice.
        const auto card = [screen, email]() -> QWidget * {
            for (QWidget *w :
                 screen->findChildren<QWidget *>(email ? "emailTemplateCard" : "quickTextCard"))
                if (w->isVisible())
                    return w;
            return nullptr;
        };
        norvane::test::heldReloadKeepsRows(
            *m_backend, "GET", api, state, card,
            FakeBackend::json(500, QJsonObject{{"detail", "Templates are offline"}}),
            named("Retried"), load,
            [screen] { QVERIFY(norvane::test::showsText(screen, "Retried")); });

        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend, {"GET", api, named("Older one"), named("Newer one"), load, [&] {
                             // All three conditions are needed: rows are showing, the newer name
                             // is there and the older one is not. The newer name alone would also
                             // pass if both lists had been added together.
                             return state->phase() == LoadedStateView::Phase::Rows &&
                                    norvane::test::showsText(screen, "Newer one") &&
                                    !norvane::test::showsText(screen, "Older one");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A card shows the name, the e-mail page's subject, the first two lines of the content and
    // the author; its edit button opens the form with the template. A quick text that cannot be
    // read is left out and counted under the list.
    void cardsShowTheTemplate_data()
    {
        QTest::addColumn<bool>("email");
        QTest::newRow("email") << true;
        QTest::newRow("whatsapp") << false;
    }
    void cardsShowTheTemplate()
    {
        QFETCH(bool, email);
        const QString api = email ? QStringLiteral("/api/email-templates/") : kApi;
        QJsonArray items{QJsonObject{{"id", 4},
                                     {"name", "Intro"},
                                     {"subject", "Hello there"},
                                     {"content", "Line one\nLine two\nLine three"},
                                     {"created_by", QJsonObject{{"username", "asha.rao"}}}}};
        // A bare number is not a template object, so it cannot be read. The readable entry must
        // still get its card, and skipped() must be 1.
        if (!email)
            items.append(42);
        m_backend->on("GET", api, FakeBackend::json(200, items));
        TemplateListScreen *screen = openList(email);
        QVERIFY(screen);
        QTRY_VERIFY(screen->mayEdit() && screen->state()->phase() == LoadedStateView::Phase::Rows);
        QWidget *card = nullptr;
        // The assignment sits inside the retried condition, so the search is repeated until the
        // card exists. The extra parentheses mark it as an intended assignment.
        QTRY_VERIFY((card = screen->findChild<QWidget *>(email ? "emailTemplateCard" : "quickTextCard")));
        QStringList texts;
        for (QLabel *label : card->findChildren<QLabel *>())
            texts << label->text();
        // The whole list of label texts is compared, so an extra, absent or reordered label fails
        // as well. The third content line is cut and replaced by an ellipsis; the subject is
        // expected second, on the e-mail card only.
        QStringList expected{"Intro", "Line one\nLine two…", "by asha.rao"};
        if (email)
            expected.insert(1, "Hello there");
        QCOMPARE(texts, expected);
        QCOMPARE(screen->state()->skipped(), email ? 0 : 1);
        if (!email)
            QVERIFY(norvane::test::showsText(screen, LoadedStateView::skippedText(1)));
        auto *edit = card->findChild<QToolButton *>(email ? "editEmailTemplate" : "editQuickText");
        auto *del = card->findChild<QToolButton *>(email ? "deleteEmailTemplate" : "deleteQuickText");
        QVERIFY(edit && del);
        // The delete is drawn in red (an emoji glyph would keep its own colours).
        const QImage shot = del->grab().toImage();
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // Adds one for each strongly red pixel. A colour of (200, 40, 40) counts, while a
                // pale (255, 120, 120) does not, because its green is not below 90. More than ten
                // are required, so a few stray pixels are not enough.
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        QVERIFY2(red > 10, qPrintable(QString::number(red)));
        edit->click();
        if (email) {
            auto *form = m_fx.waitForPage<EmailTemplateFormScreen>();
            QVERIFY(form);
            QCOMPARE(form->nameField()->text(), QStringLiteral("Intro"));
            QCOMPARE(form->subjectField()->text(), QStringLiteral("Hello there"));
        } else {
            auto *form = m_fx.waitForPage<WhatsAppTemplateFormScreen>();
            QVERIFY(form);
            QCOMPARE(form->nameField()->text(), QStringLiteral("Intro"));
        }
    }

    void deleteIsSentOnceAndATimeOutIsChecked_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<bool>("goneAfter");
        // goneAfter decides what the list says after the time-out: the template is gone, so the
        // delete did take effect, or it is still there and can be deleted again.
        QTest::newRow("quick text, deleted") << false << true;
        QTest::newRow("quick text, still there") << false << false;
        QTest::newRow("email, deleted") << true << true;
        QTest::newRow("email, still there") << true << false;
    }
    void deleteIsSentOnceAndATimeOutIsChecked()
    {
        QFETCH(bool, email);
        QFETCH(bool, goneAfter);
        const QString api = email ? QStringLiteral("/api/email-templates/") : kApi;
        const QString item = api + QStringLiteral("4/");
        const QJsonArray one{QJsonObject{{"id", 4}, {"name", "Intro"}, {"subject", "Hello"},
                                         {"content", "Hi {{name}}"}, {"created_by", QJsonValue()}}};
        // The first answer fills the page when it opens, the second serves the check after the
        // time-out.
        m_backend->onSequence("GET", api, {FakeBackend::json(200, one),
                                           FakeBackend::json(200, goneAfter ? QJsonArray{} : one)});
        m_backend->on("DELETE", item, FakeBackend::empty(204));
        // The held DELETE gets no answer, which keeps the delete running long enough to look at
        // the locked button and then lets it run into the time limit.
        m_backend->hold("DELETE", item);
        // The two pages are handled through these two functions, so the steps after the branches
        // are written once. press() takes the first template, so the list must not be empty when
        // it is called; both branches wait for that.
        std::function<void()> press;
        std::function<int()> count;
        QWidget *list = nullptr;
        if (email) {
            m_fx.open(QSize(1280, 900), [](Navigator &n) { registerEmailTemplateRoutes(n); });
            auto *screen = m_fx.push<EmailTemplateScreen>(email_template_routes::templates);
            QVERIFY(screen);
            QTRY_VERIFY(screen->mayEdit() && !screen->templates().isEmpty());
            press = [screen] { detach(screen->remove(screen->templates().first())); };
            count = [screen] { return int(screen->templates().size()); };
            list = screen;
        } else {
            WhatsAppTemplateScreen *screen = open();
            QVERIFY(screen);
            QTRY_VERIFY(!screen->templates().isEmpty());
            press = [screen] { detach(screen->remove(screen->templates().first())); };
            count = [screen] { return int(screen->templates().size()); };
            list = screen;
        }
        const QString delName = email ? "deleteEmailTemplate" : "deleteQuickText";
        // Counts the visible top-level dialogs, so a second confirmation would show up whatever
        // its name is.
        const auto questions = [] {
            int n = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<QDialog *>(w) && w->isVisible())
                    ++n;
            return n;
        };
        // Shortened after the list has loaded, so the held DELETE is what reaches the 200 ms. The
        // limit is global, and the guard puts it back even when a failed QVERIFY leaves the
        // function early.
        net::setIdleLimit(std::chrono::milliseconds(200));
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        press();
        QDialog *dialog = norvane::test::waitForDialog();
        QVERIFY(dialog);
        for (auto *b : dialog->findChildren<QPushButton *>())
            if (b->text() == "Delete")
                b->click();
        QVERIFY(m_backend->waitForHeld("DELETE", item, 1));
        auto *del = list->findChild<QToolButton *>(delName);
        QVERIFY(del);
        QVERIFY(!del->isEnabled());
        press(); // while it runs: no question, nothing sent
        QTest::qWait(50);
        QCOMPARE(questions(), 0);
        QVERIFY(m_backend->waitForRequests("GET", api, 2)); // the check after the time-out
        net::setIdleLimit(net::defaultTimeout);
        if (goneAfter) {
            QTRY_COMPARE(count(), 0);
        } else {
            // The button is searched for again each time, because the reloaded list may have built
            // a new card. Enabled means that the lock has been lifted.
            QTRY_VERIFY(list->findChild<QToolButton *>(delName) &&
                        list->findChild<QToolButton *>(delName)->isEnabled());
            QCOMPARE(count(), 1);
        }
        // Still one DELETE after two presses and a time-out: the check reads the list and does not
        // send the delete again.
        QCOMPARE(m_backend->requests("DELETE", item).size(), 1);
        // Holds for both outcomes: an unanswered delete is settled by the list and not announced
        // as a failure.
        QVERIFY(!m_fx.snackText().contains("Delete failed"));
        m_backend->releaseAll();
    }
};

NORVANE_TEST(TstFollowUpTemplates)

#include "tst_followup_templates.moc"
