/*
 * Drives the template screens and the WhatsApp send dialogs as a user would, with real widgets and
 * a fake backend and file picker behind them. Tests find controls by object name, press them, wait
 * for the screen to settle and then check both what is shown and which requests went out. To look
 * at a state in the middle of a request, a test holds the answer, checks for locked buttons or an
 * open dialog, and releases it. The two screen classes set up the backend, the rights and the
 * window in that order and close the window before dropping the backend. Object names, routes and
 * visible texts are therefore part of what these tests fix in place.
 */
#include "support/fake_file_selector.h"
#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "wa_bc_fixture.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/wa_broadcasts/templates/meta_template_form_screen.h"
#include "features/wa_broadcasts/templates/meta_templates_page.h"
#include "features/wa_broadcasts/templates/meta_templates_tab.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/wa_send_tools.h"
#include "features/whatsapp/widgets/wa_template_send_sheet.h"

#include <QDialog>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QToolButton>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

// The new-template form.
class TstMetaTemplateForm : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // Owns the window and its navigator. It is opened in init() and closed in cleanup(), so a test
    // starts without screens left by the one before.
    norvane::test::WindowFixture fx;

    // Pushes the form and waits until its rights check has let the user in, because the controls
    // are not usable before that. Not for tests where the right is missing: there isAllowed()
    // would stay false and the wait would run to its limit.
    MetaTemplateFormScreen *open()
    {
        auto *form = fx.push<MetaTemplateFormScreen>(wa_broadcasts_routes::templateForm);
        if (form)
            waitUntil([form] { return form->isAllowed(); });
        return form;
    }

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        // The right is granted before a screen is pushed, so the form finds it when it makes its
        // check.
        grantLms({"lms_whatsapp_templates_view"});
        QVERIFY(fx.open(QSize(1280, 800), [](Navigator &n) { registerWaBroadcastRoutes(n); }));
        // A blank page under the form gives it somewhere to return to. Tests take the arrival at
        // "/start" as the sign that the form closed itself after a successful submit.
        fx.addBlankRoute("/start");
        fx.pushRoute("/start");
    }
    void cleanup()
    {
        // The window goes first, so no screen is still alive to call the backend when it is
        // destroyed.
        fx.close();
        backend.reset();
    }

    // Without the templates right the form is not offered and nothing can be sent from it.
    void withoutTheRightTheFormIsRefused()
    {
        // This grant takes the place of the one from init(), which leaves the user without a
        // templates right.
        grantLms({"lms_leads_edit"});
        auto *form = fx.push<MetaTemplateFormScreen>(wa_broadcasts_routes::templateForm);
        QVERIFY(form);
        QVERIFY(norvane::test::waitForText(form, "You don't have permission"));
        // The controls exist but are hidden, so they can be looked up by name and only their
        // visibility is checked.
        QVERIFY(!child<QWidget>(form, "metaFormSubmit")->isVisible());
        QVERIFY(!child<QWidget>(form, "metaFormAi")->isVisible());
        QVERIFY(!child<QWidget>(form, "metaFormName")->isVisible());
        // Calls the two actions directly, past the hidden buttons. Both have to check the right
        // themselves, as hiding a button does not stop another caller.
        norvane::test::await(form->submit());
        norvane::test::await(form->writeWithAi());
        QVERIFY(backend->requests("POST", "/api/whatsapp/meta-templates/").isEmpty());
        QVERIFY(backend->requests("POST", "/api/whatsapp/ai/draft-template/").isEmpty());
    }

    void nameRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        // Letters go to lower case, the outer spaces and the "!" leave nothing behind, and the
        // inner spaces become underscores.
        QTest::newRow("offer") << "  Diwali Offer 2024!  " << "diwali_offer_2024";
        // The run of four characters between the words, two spaces and two dashes, becomes one
        // underscore, not four.
        QTest::newRow("dashes") << "Hello -- World" << "hello_world";
        QTest::newRow("symbols") << "!!!" << "";
        // Underscores the user typed at the edges stay. Only those that would come from replaced
        // characters are dropped there, as with the "!" in the first row.
        QTest::newRow("edges kept") << "_a_" << "_a_";
    }
    void nameRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QCOMPARE(MetaTemplateFormScreen::cleanName(typed), saved);
    }

    void samplesPlaceholdersAndSubmit()
    {
        auto *form = open();
        QVERIFY(form);
        child<QLineEdit>(form, "metaFormName")->setText("  Diwali Offer 2024!  ");
        // The field keeps what was typed, and the cleaned name is shown only in the help line
        // under it.
        QCOMPARE(child<QLabel>(form, "metaFormNameHelp")->text(),
                 QStringLiteral("Will be saved as: diwali_offer_2024"));
        auto *body = child<QPlainTextEdit>(form, "metaFormBody");
        body->setPlainText("Dear {{1}}, offer {{3}} for you");
        QVERIFY(child<QLineEdit>(form, "metaFormSample1")->isVisible());
        QVERIFY(child<QLineEdit>(form, "metaFormSample3")->isVisible());
        // Sample fields follow the numbers used in the body, so {{1}} and {{3}} give two fields
        // and none for the unused 2.
        QVERIFY(!norvane::test::findChildWidget<QLineEdit>(form, "metaFormSample2"));
        child<QLineEdit>(form, "metaFormSample1")->setText(" Asha ");
        // The button inserts the placeholder at the text cursor, so the cursor is moved to the end
        // to make the expected text certain.
        QTextCursor c = body->textCursor();
        c.movePosition(QTextCursor::End);
        body->setTextCursor(c);
        click(child<QPushButton>(form, "metaFormAddVar"));
        // The new number is one above the highest in use: 3 gives 4, and the gap at 2 is not
        // filled.
        QCOMPARE(body->toPlainText(), QStringLiteral("Dear {{1}}, offer {{3}} for you{{4}}"));
        // Takes {{4}} out again so that the submit below has exactly two samples to send.
        body->setPlainText("Dear {{1}}, offer {{3}} for you");

        backend->on("POST", kWa + "meta-templates/", FakeBackend::json(400, QJsonObject{{"error", "Name taken"}}));
        click(child<QPushButton>(form, "metaFormSubmit"));
        auto *error = child<QLabel>(form, "metaFormError");
        QVERIFY(waitUntil([error] { return error->isVisible(); }));
        QCOMPARE(error->text(), QStringLiteral("Name taken"));
        const QJsonObject sent = backend->requests("POST", kWa + "meta-templates/").first().json().toObject();
        QCOMPARE(sent.value("name").toString(), QStringLiteral("diwali_offer_2024"));
        // One entry per placeholder in the body, not per number up to 3: " Asha " is trimmed for
        // {{1}}, and {{3}} has no sample yet and goes as an empty text.
        QCOMPARE(sent.value("body_examples").toArray(), (QJsonArray{"Asha", ""}));
        QCOMPARE(sent.value("header_type").toString(), QStringLiteral("NONE"));
        // A refusal leaves the form open with the typed name untouched, so the user can correct it
        // and submit again.
        QCOMPARE(child<QLineEdit>(form, "metaFormName")->text(), QStringLiteral("  Diwali Offer 2024!  "));

        backend->on("POST", kWa + "meta-templates/", FakeBackend::json(201, QJsonObject{{"id", 4}}));
        click(child<QPushButton>(form, "metaFormSubmit"));
        QVERIFY(fx.waitForRoute("/start"));
    }

    // While a submit runs the button is locked and a second press sends nothing; a submit
    // that gets no answer in time is looked for on the template list, and found counts as sent.
    void timedOutSubmitIsFoundOnTheList()
    {
        auto *form = open();
        QVERIFY(form);
        child<QLineEdit>(form, "metaFormName")->setText("Diwali Offer");
        child<QPlainTextEdit>(form, "metaFormBody")->setPlainText("Happy Diwali");
        const QString path = kWa + "meta-templates/";
        backend->on("POST", path, FakeBackend::json(201, QJsonObject{{"id", 4}}));
        // The answer is registered but held back, so the client sees a request that reached the
        // server and got no reply.
        backend->hold("POST", path);
        // The list entry carries the cleaned name and the form's own language, so it can be
        // recognised as the template just submitted. The language is read from the form so that a
        // change of its default does not break the match.
        backend->on("GET", path,
                    FakeBackend::json(200, QJsonObject{{"templates", QJsonArray{QJsonObject{
                                                           {"id", 4},
                                                           {"name", "diwali_offer"},
                                                           {"language", form->form().value("language")},
                                                           {"status", "PENDING"}}}}}));
        // The short limit lets the time-out happen in 300 ms instead of the normal wait.
        net::setIdleLimit(std::chrono::milliseconds(300));
        // The limit applies beyond this test, and a failing QVERIFY returns at once, so the guard
        // restores it on every way out.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        auto *submit = child<QPushButton>(form, "metaFormSubmit");
        click(submit);
        QVERIFY(backend->waitForHeld("POST", path, 1));
        QVERIFY(!submit->isEnabled());
        click(submit);
        QVERIFY(fx.waitForRoute("/start"));
        // One POST in all: neither the second press nor the search after the time-out may send the
        // template again.
        QCOMPARE(backend->requests("POST", path).size(), 1);
        QVERIFY(backend->requests("GET", path).size() >= 1);
        // Lets the held answer go, so that it is not left waiting when the window and the backend
        // are taken down.
        backend->releaseAll();
    }

    void imageHeaderFileAndKindChange()
    {
        auto *form = open();
        QTemporaryDir dir;
        QFile f(dir.filePath("sample.png"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("png");
        f.close();
        // The fake picker hands out this file at the next request instead of opening a system
        // dialog.
        norvane::test::fakeFileSelector().nextFiles = {norvane::test::FakeFileSelector::fileAt(f.fileName())};
        // The header kind comes first, because the file button's text and the allowed file types
        // depend on it.
        click(child<QPushButton>(form, "metaFormHeader_IMAGE"));
        auto *file = child<QPushButton>(form, "metaFormHeaderFile");
        QCOMPARE(file->text(), QStringLiteral("Attach a sample image"));
        click(file);
        QVERIFY(waitUntil([file] { return file->text() == "sample.png"; }));
        QCOMPARE(norvane::test::fakeFileSelector().requests.last().extensions,
                 (QStringList{"jpg", "jpeg", "png"}));
        click(child<QPushButton>(form, "metaFormHeader_IMAGE")); // the same kind drops the file
        QCOMPARE(file->text(), QStringLiteral("Attach a sample image"));
    }

    void aiDraftFillsTheForm()
    {
        auto *form = open();
        // The draft is incomplete on purpose: three placeholders with one sample, and a button
        // without a type. The form has to fill in the rest.
        backend->on("POST", kWa + "ai/draft-template/",
                    FakeBackend::json(200, QJsonObject{{"draft", QJsonObject{{"name", "diwali"},
                                                                            {"body", "Hi {{1}} {{2}} {{3}}"},
                                                                            {"body_examples", QJsonArray{"Asha"}},
                                                                            {"buttons", QJsonArray{QJsonObject{{"text", "Yes"}}}}}},
                                                       {"engine", "ai"},
                                                       {"warnings", QJsonArray{"Shorten it"}}}));
        // Four characters do nothing.
        click(child<QToolButton>(form, "metaFormAi"));
        QDialog *ask = waitForDialog("metaAiDialog");
        child<QPlainTextEdit>(ask, "metaAiPrompt")->setPlainText("abcd");
        click(child<QPushButton>(ask, "metaAiWrite"));
        // There is no event to wait for when nothing should happen, so the test gives a wrong
        // request a short time to appear.
        QTest::qWait(100);
        QVERIFY(backend->requests("POST", kWa + "ai/draft-template/").isEmpty());
        // The short prompt closed the dialog without a request, so it has to be opened again and
        // looked up anew.
        click(child<QToolButton>(form, "metaFormAi"));
        ask = waitForDialog("metaAiDialog");
        child<QPlainTextEdit>(ask, "metaAiPrompt")->setPlainText("Diwali greeting");
        click(child<QPushButton>(ask, "metaAiWrite"));
        QVERIFY(waitUntil([form] { return form->form().value("name").toString() == "diwali"; }));
        // The single sample is padded with empty texts to three, one for each placeholder in the
        // drafted body.
        QCOMPARE(form->form().value("body_examples").toArray(), (QJsonArray{"Asha", "", ""}));
        // A drafted button that names no type is taken as a quick reply.
        QCOMPARE(form->form().value("buttons").toArray().first().toObject().value("type").toString(),
                 QStringLiteral("QUICK_REPLY"));
        // Warnings use the same label as errors, although the draft was accepted and filled in.
        QCOMPARE(child<QLabel>(form, "metaFormError")->text(), QStringLiteral("Shorten it"));
        // The category and language are the form's current choices, sent with the prompt even
        // though the user has not touched them.
        QCOMPARE(compact(backend->requests("POST", kWa + "ai/draft-template/").first().json()),
                 QByteArray(R"({"category":"MARKETING","language":"en","prompt":"Diwali greeting"})"));
    }
};
NORVANE_TEST(TstMetaTemplateForm)

// The approved-template manager.
class TstMetaTemplatesTab : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture fx;

    // Three templates with different statuses: 7 as the fixture makes it, 8 pending with "DIWALI"
    // only in its body, and 9 in appeal. The manage argument becomes the server's can_manage,
    // which decides whether the controls show.
    QJsonObject listJson(bool manage)
    {
        QJsonObject pending = tplJson(8);
        pending.insert("name", "offer_pending");
        pending.insert("status", "PENDING");
        pending.insert("body", "A DIWALI gift for you");
        QJsonObject appeal = tplJson(9);
        appeal.insert("name", "appeal_one");
        appeal.insert("status", "IN_APPEAL");
        return QJsonObject{{"templates", QJsonArray{tplJson(7), pending, appeal}}, {"can_manage", manage}};
    }

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        grantLms({"lms_whatsapp_templates_edit"});
        QVERIFY(fx.open(QSize(1280, 800), [](Navigator &n) { registerWaBroadcastRoutes(n); }));
    }
    void cleanup()
    {
        fx.close();
        backend.reset();
    }

    // The page creates its tab some time after it is pushed, so this waits for it. Qt Test does
    // not run slots that take arguments, so this helper is not run as a test although it stands
    // among the slots.
    MetaTemplatesTab *tabOf(MetaTemplatesPage *page)
    {
        waitUntil([page] { return page->tab() != nullptr; });
        return page->tab();
    }

    void filtersCountsAndSearch()
    {
        backend->on("GET", kWa + "meta-templates/", FakeBackend::json(200, listJson(true)));
        auto *page = fx.push<MetaTemplatesPage>(wa_broadcasts_routes::templates);
        MetaTemplatesTab *tab = tabOf(page);
        QVERIFY(waitUntil([tab] { return tab->list() != nullptr; }));
        QCOMPARE(child<QPushButton>(tab, "metaTplFilter_ALL")->text(), QStringLiteral("All (3)"));
        QCOMPARE(child<QPushButton>(tab, "metaTplFilter_PENDING")->text(), QStringLiteral("Pending (1)"));
        tab->setFilter("APPROVED");
        // The search ignores case and outer spaces, and it works together with the filter: "gift"
        // is only in the pending template, so nothing is left under Approved.
        child<QLineEdit>(tab, "metaTplSearch")->setText(" GIFT ");
        // Only the pending template's body matches: nothing under Approved.
        QVERIFY(norvane::test::waitForText(tab, "Nothing matches"));
        // The numbers on the filter buttons count the loaded list, not the search result, so
        // Approved stays at 1 while nothing is shown.
        QCOMPARE(child<QPushButton>(tab, "metaTplFilter_APPROVED")->text(), QStringLiteral("Approved (1)"));
        tab->setFilter("ALL");
        QCOMPARE(tab->visible().size(), 1);
        child<QLineEdit>(tab, "metaTplSearch")->setText("diwali");
        QCOMPARE(tab->visible().size(), 2); // the name "diwali_offer" and the body "DIWALI"
        child<QLineEdit>(tab, "metaTplSearch")->clear();
        // Clearing the search brings all three back, with IN_APPEAL shown as readable text.
        QVERIFY(norvane::test::waitForText(tab, "In appeal"));
        tab->setFilter("PENDING");
        QCOMPARE(tab->visible().size(), 1); // IN_APPEAL counts under All only
    }

    // A reload that fails keeps the templates and their counts under the not-current notice
    // with Try again, never as if current; Try again brings the new answer.
    void failedReloadKeepsTheListUnderTheNotice()
    {
        backend->on("GET", kWa + "meta-templates/", FakeBackend::json(200, listJson(true)));
        auto *page = fx.push<MetaTemplatesPage>(wa_broadcasts_routes::templates);
        MetaTemplatesTab *tab = tabOf(page);
        QVERIFY(waitUntil([tab] { return tab->list() != nullptr; }));
        auto *state = tab->findChild<LoadedStateView *>();
        QVERIFY(state);
        // The starting point matters: a reload can only become stale if there are loaded rows to
        // keep.
        QCOMPARE(state->phase(), LoadedStateView::Phase::Rows);

        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(500, QJsonObject{{"detail", "Meta is down"}}));
        // Starts the reload without waiting for it. The wait for the phase below tells when it has
        // ended.
        detach(tab->load());
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(child<QWidget>(state, "loadedStateStale")->isVisible());
        QVERIFY(norvane::test::showsText(state, "Meta is down"));
        QCOMPARE(child<QPushButton>(tab, "metaTplFilter_ALL")->text(), QStringLiteral("All (3)"));
        QVERIFY(child<QPushButton>(tab, "metaTplFilter_ALL")->isVisible());

        // An empty list is still a good answer, so the state goes back to Rows with a count of 0
        // and does not keep the old three.
        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(200, QJsonObject{{"templates", QJsonArray{}}, {"can_manage", true}}));
        click(child<QPushButton>(state, "loadedStateStaleRetry"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QVERIFY(!child<QWidget>(state, "loadedStateStale")->isVisible());
        QCOMPARE(child<QPushButton>(tab, "metaTplFilter_ALL")->text(), QStringLiteral("All (0)"));
    }

    void withoutManageNoControls()
    {
        // The user holds the edit right from init(), yet the controls stay hidden: the server's
        // can_manage has the last word here.
        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(200, QJsonObject{{"templates", QJsonArray{}}, {"can_manage", false}}));
        auto *page = fx.push<MetaTemplatesPage>(wa_broadcasts_routes::templates);
        MetaTemplatesTab *tab = tabOf(page);
        QVERIFY(norvane::test::waitForText(tab, "No Meta templates here yet"));
        QVERIFY(!child<QToolButton>(tab, "metaTplSync")->isVisible());
        QVERIFY(!child<QPushButton>(tab, "metaTplNew")->isVisible());
        // The empty text must not tell the user to press a button that is not shown.
        QVERIFY(!norvane::test::showsText(tab, "Tap Sync"));
    }

    void lockOnlyForDisabled()
    {
        backend->on("GET", kWa + "meta-templates/", FakeBackend::json(403, QJsonObject{{"detail", "x"}}));
        auto *page = fx.push<MetaTemplatesPage>(wa_broadcasts_routes::templates);
        QVERIFY(norvane::test::waitForText(page, "Root can turn on 'Template manager'"));
        // Only a 403 brings up the lock text. A 500 says nothing about the user's rights, so it
        // must show as a failed load.
        backend->on("GET", kWa + "meta-templates/", FakeBackend::json(500, QJsonObject{}));
        // A second page is pushed so that it makes its own first load and meets the new answer
        // with no earlier rows to fall back on.
        auto *other = fx.push<MetaTemplatesPage>(wa_broadcasts_routes::templates);
        auto *state = tabOf(other)->findChild<LoadedStateView *>();
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(!norvane::test::showsText(other, "Root can turn on"));
    }

    void syncAndDelete()
    {
        backend->on("GET", kWa + "meta-templates/", FakeBackend::json(200, listJson(true)));
        // Holding the path keeps the sync running for as long as the test needs to look at the
        // locked button.
        backend->hold("POST", kWa + "meta-templates/sync/");
        backend->on("POST", kWa + "meta-templates/sync/",
                    FakeBackend::json(200, QJsonObject{{"total", 3}, {"added", 1}, {"updated", 0}, {"removed", 0}}));
        auto *page = fx.push<MetaTemplatesPage>(wa_broadcasts_routes::templates);
        MetaTemplatesTab *tab = tabOf(page);
        QVERIFY(waitUntil([tab] { return tab->list() != nullptr; }));
        auto *sync = child<QToolButton>(tab, "metaTplSync");
        click(sync);
        QVERIFY(backend->waitForHeld("POST", kWa + "meta-templates/sync/", 1));
        QVERIFY(!sync->isEnabled());
        // Pressed while the sync is held. The count of one request below shows that it had no
        // effect.
        click(sync);
        backend->release("POST", kWa + "meta-templates/sync/");
        QVERIFY(fx.waitForSnack("Synced 3 templates: 1 new, 0 updated, 0 removed"));
        QCOMPARE(backend->requests("POST", kWa + "meta-templates/sync/").size(), 1);

        backend->on("DELETE", kWa + "meta-templates/7/", FakeBackend::empty(204));
        // The delete buttons share one object name, so the first in the list is taken. It belongs
        // to template 7, as the DELETE path below confirms.
        click(tab->findChildren<QToolButton *>("metaTplDelete").first());
        QDialog *ask = waitForDialog("metaAskDialog");
        click(child<QPushButton>(ask, "metaAskNo"));
        QTest::qWait(50);
        QVERIFY(backend->requests("DELETE", kWa + "meta-templates/7/").isEmpty());
        // Answering No ended that attempt, so the delete starts again from the row's button with a
        // new dialog.
        click(tab->findChildren<QToolButton *>("metaTplDelete").first());
        ask = waitForDialog("metaAskDialog");
        click(child<QPushButton>(ask, "metaAskYes"));
        QVERIFY(fx.waitForSnack("Deleted diwali_offer"));
    }
};
NORVANE_TEST(TstMetaTemplatesTab)

// The send sheet as the chat pane opens it.
class TstTemplateSheetOutcome : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    // The parent that the send sheet is shown in. Destroying it in cleanup() takes the sheet with
    // it.
    std::unique_ptr<QWidget> host;
    // Empty until the sheet or the file dialog finishes, which lets a test tell "not answered yet"
    // from an answer of false.
    std::optional<bool> answer;

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        answer.reset();
    }
    void cleanup()
    {
        // Snack bars are taken down before the host and the backend, so none is left over for the
        // next test.
        SnackBar::hideAll();
        host.reset();
        backend.reset();
    }

    void closeDuringAnAcceptedSendStillAnswersTrue()
    {
        // A template that cannot be sent without an image in its header, used to see what the send
        // button asks for.
        QJsonObject image = tplJson(12, 0, false);
        image.insert("header_format", "IMAGE");
        image.insert("needs", QJsonObject{{"header_media", "IMAGE"}});
        backend->on("GET", kWa + "meta-templates/",
                    FakeBackend::json(200, QJsonObject{{"templates", QJsonArray{tplJson(7, 3, false), image}}}));
        host = std::make_unique<QWidget>();
        host->resize(700, 800);
        host->show();
        // The callback runs when the sheet's task ends. The host is its context, so the callback
        // is not run once the host is gone and cannot write to the answer late.
        QCoro::connect(WaTemplateSendSheet::present(host.get(), "919800000001", "Asha Rao", false),
                       host.get(), [this](bool sent) { answer = sent; });
        QVERIFY(waitUntil([&] { return norvane::test::findChildWidget<QPushButton>(host.get(), "waTpl_12"); }));
        QTest::mouseClick(child<QPushButton>(host.get(), "waTpl_12"), Qt::LeftButton);
        QCOMPARE(child<QPushButton>(host.get(), "waTplSend")->text(), QStringLiteral("Attach the image"));
        QTest::mouseClick(child<QWidget>(host.get(), "waTplBack"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return norvane::test::findChildWidget<QPushButton>(host.get(), "waTpl_7"); }));
        QTest::mouseClick(child<QPushButton>(host.get(), "waTpl_7"), Qt::LeftButton);
        // The first value is filled in with the customer's name passed to present(), so only
        // values 2 and 3 are left to type.
        QCOMPARE(child<QLineEdit>(host.get(), "waTplValue1")->text(), QStringLiteral("Asha Rao"));
        QCOMPARE(child<QPushButton>(host.get(), "waTplSend")->text(), QStringLiteral("Fill every value"));
        child<QLineEdit>(host.get(), "waTplValue2")->setText("Rs 500");
        // Two of three values are filled here, and the button still asks for the rest. It offers
        // to send only when the last one is in.
        QCOMPARE(child<QPushButton>(host.get(), "waTplSend")->text(), QStringLiteral("Fill every value"));
        child<QLineEdit>(host.get(), "waTplValue3")->setText("today");
        QCOMPARE(child<QPushButton>(host.get(), "waTplSend")->text(), QStringLiteral("Send template"));

        backend->hold("POST", kWa + "send-template/");
        backend->on("POST", kWa + "send-template/", FakeBackend::json(200, QJsonObject{{"success", true}}));
        QTest::mouseClick(child<QPushButton>(host.get(), "waTplSend"), Qt::LeftButton);
        QVERIFY(backend->waitForHeld("POST", kWa + "send-template/", 1));
        QTest::mouseClick(child<QWidget>(host.get(), "waTplClose"), Qt::LeftButton);
        // Escape goes to the widget that has the focus, or to the host if none has, as a real key
        // press would.
        QTest::keyClick(host.get()->focusWidget() ? host->focusWidget() : host.get(), Qt::Key_Escape);
        QTest::qWait(50);
        // Neither Close nor Escape may settle the answer while the send is on its way, as the
        // caller would then be told "not sent" about a message the server may accept.
        QVERIFY(!answer.has_value());
        backend->release("POST", kWa + "send-template/");
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        QVERIFY(*answer);
    }

    void fileDialogStaysWhileSending()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("quote.pdf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4 quote");
        f.close();
        norvane::test::fakeFileSelector().nextFiles = {norvane::test::FakeFileSelector::fileAt(f.fileName())};
        // As in the application: the chat's page under the navigator.
        norvane::test::WindowFixture fx;
        QVERIFY(fx.open(QSize(900, 700)));
        fx.addBlankRoute("/chat");
        fx.pushRoute("/chat");
        QVERIFY(fx.waitForRoute("/chat"));
        QWidget *page = fx.nav->currentPage();
        // The page is the context here, as the host is in the test above, so the callback is tied
        // to the chat page's life.
        QCoro::connect(pickAndSendWhatsAppFile(page, "919800000001"), page,
                       [this](bool sent) { answer = sent; });
        QDialog *dialog = waitForDialog("waSendFileDialog");
        QVERIFY(dialog);
        QVERIFY(!norvane::test::fakeFileSelector().requests.last().readData); // streamed from disk
        backend->hold("POST", kWa + "send-media/");
        backend->on("POST", kWa + "send-media/", FakeBackend::json(200, QJsonObject{{"success", true}}));
        click(child<QPushButton>(dialog, "waFileSend"));
        QVERIFY(backend->waitForHeld("POST", kWa + "send-media/", 1));
        // reject() is called directly because Escape and a press outside the dialog both end up
        // there.
        dialog->reject(); // Escape or the backdrop
        QTest::qWait(50);
        QVERIFY(dialog->isVisible());
        QVERIFY(!answer.has_value());
        backend->release("POST", kWa + "send-media/");
        // The dialog is deleted after it closes, and a plain pointer would then dangle. The
        // QPointer turns null at that moment, so it can be polled.
        QPointer<QDialog> open(dialog);
        QVERIFY(waitUntil([&] { return !open; }));
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        QVERIFY(*answer);
        // The recorded part has the file's full content, although the picker was asked not to read
        // it into memory.
        QCOMPARE(backend->requests("POST", kWa + "send-media/").first().part("file")->data,
                 QByteArray("%PDF-1.4 quote"));
    }
};
NORVANE_TEST(TstTemplateSheetOutcome)

#include "tst_wa_bc_templates.moc"
