/*
 * Checks the welcome message setting: a summary of the picked template and a dialog that picks,
 * fills in or removes it. The summary widget loads its setting when it is created, so the answer
 * has to be registered before that, which summary() does. Opening the dialog reads the template
 * list, which init serves to every test. Saving sends a PUT with the template id and one entry for
 * each placeholder, and the reply to that PUT feeds the summary.
 */
#include "wa_control_fixture.h"
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/widgets/loaded_state.h"
#include "features/wa_control/welcome/wa_welcome.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using norvane::test::await;
using norvane::test::child;
using norvane::test::click;
using norvane::test::waitForDialog;
using norvane::test::waitUntil;

namespace {

const QString kWelcome = QStringLiteral("/api/whatsapp/settings/welcome/");
const QString kTemplates = QStringLiteral("/api/whatsapp/meta-templates/");

// Only 'hello' can be completed with body values alone, and its count of 3 matches the
// placeholders {{1}} to {{3}}. The other three each need something the dialog does not offer: a
// URL button, a header text or a header image.
const char *kTemplatesJson = R"({'templates':[
  {'id':1,'name':'hello','language_label':'English','body':'Hi {{1}}, {{2}} {{3}}',
   'needs':{'body':3}},
  {'id':2,'name':'with_link','language_label':'English','needs':{'body':1,'url_buttons':[0]}},
  {'id':3,'name':'with_header','language_label':'Hindi','needs':{'header_text':1}},
  {'id':4,'name':'with_image','needs':{'header_media':'IMAGE'}}]})";

} // namespace

class TstWaWelcome : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;
    norvane::test::WindowFixture window;

    // Registers the setting, creates the widget and waits until the setting has arrived. The
    // result of the wait is not checked, so a load that never finishes shows up in the caller's
    // own checks.
    WaWelcomeSetting *summary(const QJsonObject &setting)
    {
        backend->on("GET", kWelcome, FakeBackend::json(200, setting));
        auto *w = new WaWelcomeSetting(window.window.get());
        w->show();
        waitUntil([w] { return w->setting().has_value(); });
        return w;
    }

private slots:
    void init()
    {
        backend = norvane::test::signedInBackend();
        window.open(QSize(1000, 800), [](Navigator &) {});
        // The default list for every test. A test that needs another answer registers it over this
        // one.
        backend->on("GET", kTemplates, FakeBackend::json(200, jobj(kTemplatesJson)));
    }
    void cleanup()
    {
        window.close();
        backend.reset();
    }

    void summaryAndRefusals()
    {
        // With no template the summary says what that means for new leads, and the button reads
        // "Pick". Once one is set it reads "Change", as a later test shows.
        WaWelcomeSetting *w = summary(jobj("{'template_id':null,'template':null,'body':[]}"));
        QCOMPARE(child<QLabel>(w, QStringLiteral("waWelcomeSummary"))->text(),
                 QStringLiteral("No welcome template picked -- new leads get nothing until you pick one."));
        QCOMPARE(child<QPushButton>(w, QStringLiteral("waWelcomeEdit"))->text(), QStringLiteral("Pick"));
        // Without a 'language_label' the plain language code is shown. Where the label is present,
        // as in the save test, it reads "(English)".
        QCOMPARE(wa_welcome::summaryText(jobj("{'template':{'name':'hello','language':'en'}}")),
                 QStringLiteral("Welcome message: hello (en)"));

        // Not JSON reads "Failed (N)"; an error body reads as its text; a failed load offers Retry.
        struct Case { QByteArray body; int status; QString want; };
        // The first body cannot be parsed and the third parses but holds no message, so both fall
        // back to the status code. The second has an error text, which is shown without its
        // "Exception: " prefix.
        for (const Case &c : QList<Case>{{"<html>oops</html>", 502, QStringLiteral("Failed (502)")},
                                         {"{\"error\":\"Exception: No access\"}", 400, QStringLiteral("No access")},
                                         {"{}", 500, QStringLiteral("Failed (500)")}}) {
            // The response is built from raw bytes so that the body can be something other than
            // JSON.
            backend->on("GET", kWelcome, FakeBackend::Response{c.status, c.body});
            auto *f = new WaWelcomeSetting(window.window.get());
            f->show();
            LoadedStateView *state = f->loadedState();
            QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
            QCOMPARE(state->message(), c.want);
            QVERIFY(child<QPushButton>(state, QStringLiteral("errorRetryButton"))->isVisible());
            // Editing stays off until a setting has loaded, since there is nothing yet to start
            // the dialog from.
            QVERIFY(!child<QPushButton>(f, QStringLiteral("waWelcomeEdit"))->isEnabled());
            // Deleted by hand, so that the failed widget does not stay in the window while the
            // next case runs.
            delete f;
        }
        backend->on("GET", kWelcome, FakeBackend::json(500, QJsonObject{}));
        auto *again = new WaWelcomeSetting(window.window.get());
        again->resize(480, 200); // the room its feature card gives it
        again->show();
        QVERIFY(waitUntil([again] {
            return again->loadedState()->phase() == LoadedStateView::Phase::Failed;
        }));
        // The good answer has to be in place before the click, because Retry sends the request
        // again at once.
        backend->on("GET", kWelcome, FakeBackend::json(200, jobj("{'template':{'name':'hello','language':'en'}}")));
        click(again->loadedState(), QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([again] {
            return again->loadedState()->phase() == LoadedStateView::Phase::Rows;
        }));
        QCOMPARE(child<QLabel>(again, QStringLiteral("waWelcomeSummary"))->text(),
                 QStringLiteral("Welcome message: hello (en)"));
        QVERIFY(child<QPushButton>(again, QStringLiteral("waWelcomeEdit"))->isEnabled());
    }

    void aFailedTemplateListOffersRetry()
    {
        WaWelcomeSetting *w = summary(jobj("{'template_id':null,'template':null,'body':[]}"));
        // Replaces the list from init before the dialog opens, so the dialog's first read of it
        // fails.
        backend->on("GET", kTemplates, FakeBackend::json(500, QJsonObject{{"error", "Meta down"}}));
        click(w, QStringLiteral("waWelcomeEdit"));
        QDialog *d = waitForDialog(QStringLiteral("waWelcomeDialog"));
        QVERIFY(d);
        auto *list = child<LoadedStateView>(d, QStringLiteral("waWelcomeListState"));
        QVERIFY(waitUntil([list] { return list->phase() == LoadedStateView::Phase::Failed; }));
        // Without a list there is no template to choose, so there is nothing to save.
        QVERIFY(!child<QPushButton>(d, QStringLiteral("waWelcomeSave"))->isEnabled());
        backend->on("GET", kTemplates, FakeBackend::json(200, jobj(kTemplatesJson)));
        // Clicked inside the list's own state view, because the summary widget has a state view of
        // the same type whose retry button carries the same name.
        click(list, QStringLiteral("errorRetryButton"));
        QVERIFY(waitUntil([d] { return d->findChild<QComboBox *>(QStringLiteral("waWelcomeTemplate")); }));
        QCOMPARE(list->phase(), LoadedStateView::Phase::Rows);
        // Closes the dialog without saving.
        d->reject();
    }

    void pickingATemplateFillsItsValues()
    {
        // Each source has a key and a label: 'first_name' is the value that is saved, and "First
        // name" is the text to show.
        WaWelcomeSetting *w = summary(
            jobj("{'template_id':null,'template':null,'body':[],"
                 "'sources':{'first_name':'First name','text':'Fixed text'}}"));
        click(w, QStringLiteral("waWelcomeEdit"));
        QDialog *d = waitForDialog(QStringLiteral("waWelcomeDialog"));
        QVERIFY(d);
        // Nothing is picked yet, so there is nothing to remove. The button exists all the same and
        // is only hidden.
        QVERIFY(!d->findChild<QPushButton *>(QStringLiteral("waWelcomeRemove"))->isVisible());
        QComboBox *combo = nullptr;
        // The combo box appears only after the list has loaded, so the wait looks it up afresh
        // each time and keeps the pointer for the steps below.
        QVERIFY(waitUntil([d, &combo] {
            combo = d->findChild<QComboBox *>(QStringLiteral("waWelcomeTemplate"));
            return combo != nullptr;
        }));
        QCOMPARE(combo->count(), 1); // URL button, header value and header media are not offered
        // The single entry does not count as a choice: Save stays off until the user picks it.
        QVERIFY(!child<QPushButton>(d, QStringLiteral("waWelcomeSave"))->isEnabled());
        combo->setCurrentIndex(0);
        // Qt sends activated only when the user makes a choice. Setting the index from code does
        // not, so the signal is emitted by hand to make the dialog build its value fields.
        emit combo->activated(0);
        QVERIFY(waitUntil([d] { return d->findChild<QLineEdit *>(QStringLiteral("waWelcomeText_3")); }));
        // The first placeholder starts as the lead's first name, with "there" as its text. The
        // second starts as fixed text.
        QCOMPARE(child<QLineEdit>(d, QStringLiteral("waWelcomeText_1"))->text(), QStringLiteral("there"));
        QCOMPARE(child<QComboBox>(d, QStringLiteral("waWelcomeSource_1"))->currentData().toString(),
                 QStringLiteral("first_name"));
        QCOMPARE(child<QComboBox>(d, QStringLiteral("waWelcomeSource_2"))->currentData().toString(),
                 QStringLiteral("text"));
        // The spaces at both ends check trimming: "  from us  " must be sent as "from us".
        child<QLineEdit>(d, QStringLiteral("waWelcomeText_2"))->setText(QStringLiteral("  from us  "));
        backend->on("PUT", kWelcome, FakeBackend::json(200, jobj(
            "{'template_id':1,'template':{'name':'hello','language_label':'English'},'body':[]}")));
        click(d, QStringLiteral("waWelcomeSave"));
        QVERIFY(backend->waitForRequests("PUT", kWelcome, 1));
        // There are as many entries as placeholders, in their order. The third was left blank and
        // is still sent with an empty text, so the positions stay aligned.
        QCOMPARE(backend->requests("PUT", kWelcome).first().json().toObject(),
                 jobj("{'template_id':1,'body':[{'source':'first_name','text':'there'},"
                      "{'source':'text','text':'from us'},{'source':'text','text':''}]}"));
        // The registered GET still says that no template is picked, so this text cannot come from
        // reading the setting again; it follows the PUT's reply.
        QVERIFY(waitUntil([w] {
            return child<QLabel>(w, QStringLiteral("waWelcomeSummary"))->text() ==
                   QStringLiteral("Welcome message: hello (English)");
        }));
        QCOMPARE(child<QPushButton>(w, QStringLiteral("waWelcomeEdit"))->text(), QStringLiteral("Change"));
    }

    void removeSendsNoTemplate()
    {
        // A template is already picked here, which is what makes the Remove button available.
        WaWelcomeSetting *w = summary(jobj(
            "{'template_id':1,'template':{'name':'hello'},'body':[{'source':'first_name','text':'x'}]}"));
        backend->on("PUT", kWelcome, FakeBackend::json(200, jobj("{'template_id':null,'template':null}")));
        click(w, QStringLiteral("waWelcomeEdit"));
        QDialog *d = waitForDialog(QStringLiteral("waWelcomeDialog"));
        QVERIFY(d);
        // Removing sends its PUT straight away, with no click on Save in between.
        click(d, QStringLiteral("waWelcomeRemove"));
        QVERIFY(backend->waitForRequests("PUT", kWelcome, 1));
        // The id is sent as an explicit null and the body as an empty list, so the values of the
        // old template are dropped with it.
        QCOMPARE(backend->requests("PUT", kWelcome).first().json().toObject(),
                 jobj("{'template_id':null,'body':[]}"));
    }
};

NORVANE_TEST(TstWaWelcome)
#include "tst_wa_welcome.moc"
