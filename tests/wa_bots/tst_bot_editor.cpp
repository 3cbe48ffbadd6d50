#include "bots_fixture.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/widgets/error_retry_block.h"
#include "features/wa_bots/bot/bot_flow_editor_screen.h"
#include "features/wa_bots/bot/bot_flow_list_screen.h"
#include "features/wa_bots/services/bot_flow_service.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

const char *kThreeSteps = R"({'id':4,'name':'Welcome','product_next':'step_2',
  'steps':[{'key':'welcome','type':'BUTTONS','message':'Hi','options':[
     {'id':'o1','label':'Yes','next':'step_2'},{'id':'o2','label':'No','next':'step_4'}]},
   {'key':'step_2','type':'TEXT','message':'Name?','save_as':'name','next':'step_4'},
   {'key':'step_4','type':'END','message':'Bye','outcome':'QUALIFIED'}]})";

QStringList errorLines(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(QStringLiteral("botErrorLine")))
        if (l->isVisibleTo(root))
            out << l->text();
    return out;
}

} // namespace

// The flow editor: steps, keys and references, leaving, saving.
class TstBotEditor : public QObject
{
    Q_OBJECT
    BotsFixture f;

    BotFlowEditorScreen *openFlow(const char *flow)
    {
        f.backend->on("GET", kFlows + "4/", FakeBackend::json(200, jobj(flow)));
        return f.window.push<BotFlowEditorScreen>(wa_bots_routes::flowEditor,
                                                  {{wa_bots_routes::argFlowId, 4}});
    }

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void uniqueKeysAndRenaming()
    {
        BotFlowEditorScreen *e = openFlow(kThreeSteps);
        QVERIFY(e);
        QVERIFY(!e->isDirty());
        e->addStep(QStringLiteral("TEXT"));
        QCOMPARE(e->flow().steps.last().key, QStringLiteral("step_5"));
        QCOMPARE(BotFlowEditorScreen::uniqueKey(e->flow().steps, QStringLiteral("end")),
                 QStringLiteral("end_5"));
        QVERIFY(e->isDirty());

        // Refusals inside the rename dialog, then a rename that carries through.
        detach(e->renameStep(2));
        QDialog *d = waitForDialog(QStringLiteral("botRenameDialog"));
        QVERIFY(d);
        auto *field = child<QLineEdit>(d, QStringLiteral("botRenameField"));
        auto *error = child<QLabel>(d, QStringLiteral("botRenameError"));
        field->setText(QStringLiteral("__x"));
        click(d, QStringLiteral("botRenameOk"));
        QCOMPARE(error->text(), QStringLiteral("Use only a-z, 0-9 and _ (not starting with __)"));
        field->setText(QStringLiteral("welcome"));
        click(d, QStringLiteral("botRenameOk"));
        QCOMPARE(error->text(), QStringLiteral("Another step already uses this id"));
        field->setText(QStringLiteral("  Ask_Done "));
        click(d, QStringLiteral("botRenameOk"));
        QVERIFY(waitUntil([&] { return e->flow().steps.at(2).key == u"ask_done"; }));
        QCOMPARE(e->flow().steps.at(0).options.at(1).next, QStringLiteral("ask_done"));
        QCOMPARE(e->flow().steps.at(1).next, QStringLiteral("ask_done"));

        e->applyRename(1, QStringLiteral("ask_name"));
        QCOMPARE(e->flow().productNext, QStringLiteral("ask_name"));
        QCOMPARE(e->flow().steps.at(0).options.at(0).next, QStringLiteral("ask_name"));
        e->removeStep(1);
        QVERIFY(e->flow().productNext.isEmpty());
        QVERIFY(e->flow().steps.at(0).options.at(0).next.isEmpty());
    }

    void listOfSevenSwitchedToButtons()
    {
        BotFlowEditorScreen *e =
            openFlow(R"({'id':4,'name':'L','steps':[{'key':'menu','type':'LIST',
            'options':[{'id':'o1'},{'id':'o2'},{'id':'o3'},{'id':'o4'},{'id':'o5'},{'id':'o6'},
                       {'id':'o7'}]}]})");
        QVERIFY(e);
        e->changeType(0, QStringLiteral("BUTTONS"));
        QVERIFY(waitUntil([&] {
            auto *h = e->findChild<QLabel *>(QStringLiteral("botOptionsHeading"));
            return h && h->isVisibleTo(e) && h->text() == u"Options (7/3)";
        }));
        QVERIFY(child<QLabel>(e, QStringLiteral("botOptionsNote"))->isVisibleTo(e));
        QVERIFY(!child<QPushButton>(e, QStringLiteral("botAddOption"))->isEnabled());
        QCOMPARE(e->flow().steps.first().options.size(), 7);
        // TEXT to BUTTONS gets two options; they stay through TEXT and LIST again.
        e->addStep(QStringLiteral("TEXT"));
        e->changeType(1, QStringLiteral("BUTTONS"));
        QCOMPARE(e->flow().steps.at(1).options.size(), 2);
        e->changeType(1, QStringLiteral("TEXT"));
        e->changeType(1, QStringLiteral("LIST"));
        QCOMPARE(e->flow().steps.at(1).options.size(), 2);
        QCOMPARE(BotFlowEditorScreen::uniqueOptionId(e->flow().steps.at(1)), QStringLiteral("o3"));
    }

    void backOnANewFlowAsks()
    {
        auto *e = f.window.push<BotFlowEditorScreen>(wa_bots_routes::flowEditor);
        QVERIFY(e);
        QCOMPARE(e->flow().steps.first().key, QStringLiteral("welcome"));
        QVERIFY(e->isDirty());
        click(e, QStringLiteral("botBack"));
        QDialog *ask = waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        QVERIFY(norvane::test::showsText(ask, QStringLiteral("Discard changes?")));
        QVERIFY(norvane::test::showsText(ask,
                                         QStringLiteral("You have unsaved changes to this flow.")));
        click(ask, QStringLiteral("leaveGuardKeep"));
        QVERIFY(waitUntil(
            [&] { return !norvane::test::openDialog(QStringLiteral("leaveGuardDialog")); }));
        QCOMPARE(f.window.nav->currentPage(), static_cast<QWidget *>(e));
    }

    void textTypedDuringASaveSurvives()
    {
        auto *e = f.window.push<BotFlowEditorScreen>(wa_bots_routes::flowEditor);
        QVERIFY(e);
        auto *name = child<QLineEdit>(e, QStringLiteral("botFlowNameField"));
        name->setText(QStringLiteral("First"));
        f.backend->hold("POST", kFlows);
        f.backend->on("POST", kFlows,
                      FakeBackend::json(201, jobj("{'id':31,'name':'First','steps':[]}")));
        click(e, QStringLiteral("botSave"));
        QVERIFY(f.backend->waitForHeld("POST", kFlows, 1));
        QVERIFY(!child<QPushButton>(e, QStringLiteral("botSave"))->isEnabled());
        name->setText(QStringLiteral("First and more"));
        f.backend->release("POST", kFlows);
        QVERIFY(waitUntil([&] { return !e->isBusy(); }));
        QCOMPARE(e->flow().name, QStringLiteral("First and more"));
        QCOMPARE(name->text(), QStringLiteral("First and more"));
        QCOMPARE(e->flow().steps.size(), 1); // the saved record did not replace the steps
        QVERIFY(e->isDirty());
        QCOMPARE(e->flow().id, std::optional<qint64>(31));
        // The next save updates the same flow.
        f.backend->on(
            "PUT", kFlows + "31/",
            FakeBackend::json(200, jobj("{'id':31,'name':'First and more','is_active':true}")));
        click(e, QStringLiteral("botSave"));
        QVERIFY(f.window.waitForSnack(QStringLiteral("Saved -- this flow is live")));
        QVERIFY(!e->isDirty());
        QCOMPARE(child<QPushButton>(e, QStringLiteral("botSave"))->text(), QStringLiteral("Saved"));
    }

    void saveChecksAndRefusals()
    {
        auto *e = f.window.push<BotFlowEditorScreen>(wa_bots_routes::flowEditor);
        QVERIFY(e);
        child<QLineEdit>(e, QStringLiteral("botFlowNameField"))->setText(QStringLiteral("   "));
        click(e, QStringLiteral("botSave"));
        QVERIFY(waitUntil(
            [&] { return errorLines(e) == QStringList{"\u2022 Give the flow a name."}; }));
        QCOMPARE(f.backend->requests("POST", kFlows).size(), 0);
        child<QLineEdit>(e, QStringLiteral("botFlowNameField"))->setText(QStringLiteral("Named"));
        f.backend->on("POST", kFlows, FakeBackend::json(400, jobj("{'errors':['a','b']}")));
        click(e, QStringLiteral("botSave"));
        QVERIFY(waitUntil([&] { return errorLines(e) == QStringList{"\u2022 a", "\u2022 b"}; }));
        QVERIFY(e->isDirty());
        QCOMPARE(e->flow().name, QStringLiteral("Named"));
    }

    void templateAndSampleStarts()
    {
        auto meta = std::make_shared<BotMeta>(BotMeta::defaults());
        meta->sampleSteps = QJsonArray{jobj("{'key':'s1','type':'TEXT'}"), 5};
        auto *e = f.window.push<BotFlowEditorScreen>(
            wa_bots_routes::flowEditor,
            {{wa_bots_routes::argFromSample, true},
             {wa_bots_routes::argMeta, QVariant::fromValue(BotMetaPtr(meta))}});
        QVERIFY(e);
        QCOMPARE(e->flow().name, QStringLiteral("New number welcome"));
        QCOMPARE(e->flow().steps.size(), 1);
        QVERIFY(e->isDirty());
        auto *t = f.window.push<BotFlowEditorScreen>(
            wa_bots_routes::flowEditor,
            {{wa_bots_routes::argTemplate,
              jobj("{'name':'Callback','steps':[{'key':'a'},{'key':'b'}],'product_next':'b'}")}});
        QVERIFY(t);
        QCOMPARE(t->flow().name, QStringLiteral("Callback"));
        QCOMPARE(t->flow().steps.size(), 2);
        QCOMPARE(t->flow().productNext, QStringLiteral("b"));
    }

    void buildWithAi()
    {
        const QString ai = QStringLiteral("/api/whatsapp/bot/ai-flow/");
        f.backend->on(
            "POST", ai,
            FakeBackend::json(
                200, jobj("{'engine':'ai','name':'Drafted','steps':[{'key':'a'},"
                          "{'key':'b'},{'key':'c'}],'warnings':['Check the budget step']}")));
        auto *e = f.window.push<BotFlowEditorScreen>(wa_bots_routes::flowEditor);
        QVERIFY(e);
        const auto describe = [&](const QString &text) {
            detach(e->generateWithAi());
            QDialog *d = waitForDialog(QStringLiteral("botAiDialog"));
            QVERIFY(d);
            child<QPlainTextEdit>(d, QStringLiteral("botAiDescription"))->setPlainText(text);
            click(d, QStringLiteral("botAiBuild"));
        };
        describe(QStringLiteral("123456789"));
        QTest::qWait(100);
        QCOMPARE(f.backend->requests("POST", ai).size(), 0); // fewer than 10 characters
        const QString longText = QString(300, QLatin1Char('q'));
        describe(longText); // one step: replaced without asking
        QVERIFY(waitUntil([&] { return e->flow().steps.size() == 3 && !e->isBusy(); }));
        QCOMPARE(e->flow().name, QStringLiteral("Drafted"));
        QCOMPARE(e->flow().description, longText.left(290));
        QCOMPARE(e->errors(), QStringList{"Check the budget step"});
        QVERIFY(f.window.waitForSnack(
            QStringLiteral("AI built a 3-step flow -- check it, then Save.")));
        QCOMPARE(f.backend->requests("POST", ai).first().json().toObject().value("ask_language"),
                 QJsonValue(true));
        // Three steps now: the next build asks first; "No" keeps them.
        describe(QStringLiteral("another description"));
        QDialog *replace = waitForDialog(QStringLiteral("botReplaceSteps"));
        QVERIFY(replace);
        click(replace, QStringLiteral("botReplaceStepsNo"));
        QTest::qWait(100);
        QCOMPARE(f.backend->requests("POST", ai).size(), 1);
    }

    // The team leaders and users, or the chosen team leader's team, that fail to load say why
    // with Retry under the drop-downs, never a lone "-- none --" that reads as nobody; the
    // stored choice stays and Retry fills the list.
    void failedPeopleListsSayWhy_data()
    {
        QTest::addColumn<bool>("team"); // the team fails; else the lists of people
        QTest::newRow("people") << false;
        QTest::newRow("team") << true;
    }
    void failedPeopleListsSayWhy()
    {
        QFETCH(bool, team);
        auto failing = std::make_shared<bool>(true);
        f.backend->onHandler("GET", kAssignable, [team, failing](const RecordedRequest &r) {
            const bool teamAsked = r.query.hasQueryItem(QStringLiteral("team_of"));
            if (*failing && teamAsked == team)
                return FakeBackend::json(500, QJsonObject{{"detail", "down"}});
            if (teamAsked)
                return FakeBackend::json(200, jobj("{'users':[{'id':17,'name':'Uma'}]}"));
            return FakeBackend::json(
                200, jobj("{'tls':[{'id':5,'name':'Tara'}],'users':[{'id':17,'name':'Uma'}]}"));
        });
        QJsonObject flow = jobj(kThreeSteps);
        flow.insert("assign_tl", 5);
        flow.insert("assign_tl_name", "Tara");
        f.backend->on("GET", kFlows + "4/", FakeBackend::json(200, flow));
        auto *e = f.window.push<BotFlowEditorScreen>(wa_bots_routes::flowEditor,
                                                     {{wa_bots_routes::argFlowId, 4}});
        QVERIFY(e);
        auto *failure = child<ErrorRetryBlock>(e, QStringLiteral("botFlowPeopleFailure"));
        QTRY_VERIFY(failure->isVisible());
        QVERIFY2(failure->message().startsWith(team ? "The team could not be loaded"
                                                    : "Team leaders and users could not be loaded"),
                 qPrintable(failure->message()));
        auto *tl = child<QComboBox>(e, QStringLiteral("botFlowTl"));
        QCOMPARE(tl->currentText(), QStringLiteral("Tara"));
        QCOMPARE(e->flow().assignTl, std::optional<qint64>(5));

        *failing = false;
        click(failure, QStringLiteral("errorRetryButton"));
        QTRY_VERIFY(!failure->isVisible());
        auto *owner = child<QComboBox>(e, QStringLiteral("botFlowOwner"));
        QTRY_COMPARE(owner->findText(QStringLiteral("Uma")) >= 0, true);
        QVERIFY(tl->findText(QStringLiteral("Tara")) >= 0);
    }

    void personChoicesAndScores()
    {
        const QList<WaAssignee> people{{1, "u1", "Ann", std::nullopt},
                                       {1, "u1", "Ann", std::nullopt},
                                       {2, "bob", "", std::nullopt}};
        const auto choices = BotFlowEditorScreen::personChoices(
            people, QStringLiteral("-- none --"), 17, {}, QStringLiteral("User #"));
        QCOMPARE(choices.size(), 4);
        QCOMPARE(choices.at(2).second, QStringLiteral("bob"));
        QCOMPARE(choices.at(3).second, QStringLiteral("User #17"));
        QCOMPARE(BotFlowEditorScreen::customKeyOf(QStringLiteral("Company Name!")),
                 QStringLiteral("company_name_"));
    }
};
NORVANE_TEST(TstBotEditor)

// The flow list: loading, the live switch, refusals.
class TstBotList : public QObject
{
    Q_OBJECT
    BotsFixture f;

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void refusedForNonAdmins()
    {
        f.backend->on("GET", kFlows,
                      FakeBackend::bytes(403, "<html>forbidden</html>", "text/html"));
        f.window.pushRoute(wa_bots_routes::flowList);
        QVERIFY(norvane::test::waitForText(f.window.window.get(),
                                           QStringLiteral("Only admins can manage the bot.")));
    }

    void listWithoutMetaAndTheLiveSwitch()
    {
        f.backend->on("GET", kFlows,
                      FakeBackend::json(200, jobj("{'flows':[{'id':1,'name':'A','use_ai':false,"
                                                  "'assign_to':3,'step_count':4,"
                                                  "'stats':{'started':10,'qualified':2}}]}")));
        auto *list = f.window.push<BotFlowListScreen>(wa_bots_routes::flowList);
        QVERIFY(list);
        QVERIFY(child<QWidget>(list, QStringLiteral("botFeatureOff"))->isVisibleTo(list));
        QVERIFY(norvane::test::showsText(list, QStringLiteral("4 steps")));
        QVERIFY(norvane::test::showsText(list, QStringLiteral("10 chats")));
        QVERIFY(!list->findChild<QWidget *>(QStringLiteral("botFlowAi")));
        QVERIFY(!list->findChild<QWidget *>(QStringLiteral("botFlowOwner")));
        f.backend->hold("PATCH", kFlows + "1/");
        f.backend->on("PATCH", kFlows + "1/", FakeBackend::json(200, QJsonObject{}));
        auto *sw = child<QAbstractButton>(list, QStringLiteral("botFlowSwitch"));
        click(sw);
        QVERIFY(f.backend->waitForHeld("PATCH", kFlows + "1/", 1));
        QVERIFY(waitUntil([&] {
            auto *s = list->findChild<QAbstractButton *>(QStringLiteral("botFlowSwitch"));
            return s && s->isVisibleTo(list) && !s->isEnabled() && !s->isChecked();
        }));
        f.backend->on(
            "GET", kFlows,
            FakeBackend::json(200, jobj("{'flows':[{'id':1,'name':'A','is_active':true}]}")));
        f.backend->release("PATCH", kFlows + "1/");
        // The reload runs over the cards on show; the rebuilt ones show on the next pass.
        QVERIFY(waitUntil([&] {
            auto *live = list->findChild<QWidget *>(QStringLiteral("botFlowLive"));
            return live && live->isVisible();
        }));
        QCOMPARE(f.backend->requests("PATCH", kFlows + "1/").size(), 1);
        QCOMPARE(f.backend->requests("PATCH", kFlows + "1/").first().json().toObject(),
                 jobj("{'is_active':true}"));
        // A refused switch shows the server's words in red and leaves the list as it was.
        f.backend->on("PATCH", kFlows + "1/",
                      FakeBackend::bytes(403, "<html>no</html>", "text/html"));
        click(list->findChild<QAbstractButton *>(QStringLiteral("botFlowSwitch")));
        QVERIFY(f.window.waitForSnack(QStringLiteral("Only admins can manage the bot.")));
    }

    // Delete asks first and locks the flow while it runs; a refusal is told and leaves the flow
    // to try again without a reload; a done delete loads the list again.
    void deleteLocksTellsARefusalAndReloadsWhenDone()
    {
        f.backend->on("GET", kFlows,
                      FakeBackend::json(200, jobj("{'flows':[{'id':1,'name':'A','is_active':true}],"
                                                  "'meta':{'feature_enabled':true}}")));
        auto *list = f.window.push<BotFlowListScreen>(wa_bots_routes::flowList);
        QVERIFY(list);
        const auto deleteAction = [list] {
            return list->findChild<QAction *>(QStringLiteral("botFlowDelete"));
        };
        QVERIFY(waitUntil([&] { return deleteAction() && deleteAction()->isEnabled(); }));
        const auto confirmDelete = [&] {
            deleteAction()->trigger();
            QDialog *ask = waitForDialog(QStringLiteral("botDeleteFlow"));
            QVERIFY(ask);
            click(ask, QStringLiteral("botDeleteFlowYes"));
        };

        f.backend->on("DELETE", kFlows + "1/",
                      FakeBackend::bytes(403, "<html>no</html>", "text/html"));
        f.backend->hold("DELETE", kFlows + "1/");
        const auto loads = f.backend->requests("GET", kFlows).size();
        confirmDelete();
        QVERIFY(f.backend->waitForHeld("DELETE", kFlows + "1/", 1));
        QVERIFY(waitUntil([&] { return deleteAction() && !deleteAction()->isEnabled(); }));
        f.backend->release("DELETE", kFlows + "1/");
        QVERIFY(f.window.waitForSnack(QStringLiteral("Only admins can manage the bot.")));
        QVERIFY(waitUntil([&] { return deleteAction() && deleteAction()->isEnabled(); }));
        QCOMPARE(f.backend->requests("GET", kFlows).size(), loads);

        f.backend->on("DELETE", kFlows + "1/", FakeBackend::json(204, QJsonObject{}));
        f.backend->on("GET", kFlows,
                      FakeBackend::json(200, jobj("{'flows':[],'meta':{'feature_enabled':true}}")));
        confirmDelete();
        QVERIFY(waitUntil([&] {
            auto *empty = list->findChild<QWidget *>(QStringLiteral("botEmpty"));
            return empty && empty->isVisibleTo(list);
        }));
        QCOMPARE(f.backend->requests("DELETE", kFlows + "1/").size(), 2);
        QCOMPARE(f.backend->requests("GET", kFlows).size(), loads + 1);
    }

    // A refresh that fails keeps the flows under the not-current notice, with no new flow
    // offered; Try again brings them back current.
    void failedRefreshKeepsTheFlows()
    {
        const auto rows =
            FakeBackend::json(200, jobj("{'flows':[{'id':1,'name':'A','is_active':true}],"
                                        "'meta':{'feature_enabled':true}}"));
        f.backend->on("GET", kFlows, rows);
        auto *list = f.window.push<BotFlowListScreen>(wa_bots_routes::flowList);
        QVERIFY(list);
        auto *state = list->findChild<LoadedStateView *>(QStringLiteral("botListState"));
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        norvane::test::heldReloadKeepsRows(
            *f.backend, "GET", kFlows, state,
            [list] { return list->findChild<QWidget *>(QStringLiteral("botFlowSwitch")); },
            FakeBackend::json(500, QJsonObject{{"detail", "Bot down"}}), rows,
            [list] { click(list, QStringLiteral("botListRefresh")); },
            [list] { QVERIFY(!child<QWidget>(list, QStringLiteral("botNewFlow"))->isVisible()); });
        QVERIFY(waitUntil(
            [list] { return child<QWidget>(list, QStringLiteral("botNewFlow"))->isVisible(); }));
    }

    void newFlowFromATemplateAndReloadAfterASave()
    {
        f.backend->on("GET", kFlows,
                      FakeBackend::json(200, jobj("{'flows':[],'meta':{'feature_enabled':true,"
                                                  "'templates':[{'name':'Callback','icon':'odd',"
                                                  "'steps':[{'key':'a'}]},{'name':'Bare'},7]}}")));
        auto *list = f.window.push<BotFlowListScreen>(wa_bots_routes::flowList);
        QVERIFY(list);
        QVERIFY(!list->findChild<QWidget *>(QStringLiteral("botFeatureOff")));
        QVERIFY(child<QWidget>(list, QStringLiteral("botEmpty"))->isVisibleTo(list));
        click(list, QStringLiteral("botNewFlow"));
        QVERIFY(waitUntil(
            [&] { return list->window()->findChild<QWidget *>(QStringLiteral("botTemplate_1")); }));
        QWidget *window = list->window();
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("botChoiceSample")));
        QVERIFY(
            norvane::test::showsText(window->findChild<QWidget *>(QStringLiteral("botTemplate_1")),
                                     QStringLiteral("0 steps")));
        QTest::mouseClick(window->findChild<QWidget *>(QStringLiteral("botTemplate_0")),
                          Qt::LeftButton);
        auto *editor = f.window.waitForPage<BotFlowEditorScreen>();
        QVERIFY(editor);
        QCOMPARE(editor->flow().name, QStringLiteral("Callback"));
        f.backend->on("POST", kFlows, FakeBackend::json(201, jobj("{'id':12,'name':'Callback'}")));
        click(editor, QStringLiteral("botSave"));
        QVERIFY(waitUntil([&] { return editor->savedOnce() && !editor->isDirty(); }));
        const auto loads = f.backend->requests("GET", kFlows).size();
        click(editor, QStringLiteral("botBack"));
        QVERIFY(f.window.waitForPage<BotFlowListScreen>());
        QVERIFY(waitUntil([&] { return f.backend->requests("GET", kFlows).size() > loads; }));
    }
};
NORVANE_TEST(TstBotList)

#include "tst_bot_editor.moc"
