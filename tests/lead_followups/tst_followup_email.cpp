/*
 * Tests e-mail templates and the sheets that send mail, from reading the JSON to the body that
 * goes out. The service slots call the static fetch and send functions directly; the form slot
 * goes through a real window and its navigation; the sheet slots show a sheet on its own and drive
 * its fields. A recurring rule is that an incomplete form is stopped before any request, and that
 * a refusal by the server is shown while the sheet stays open. Text typed with padding is sent
 * trimmed.
 */
#include "followups_fixture.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "features/lead_followups/screens/email_template_screen.h"
#include "features/lead_followups/services/email_template_service.h"
#include "features/lead_followups/widgets/email_send_sheet.h"
#include "features/lead_followups/widgets/mail_compose_sheet.h"
#include "features/lead_followups/widgets/mail_fields.h"
#include "core/widgets/spinner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using norvane::test::await;
using norvane::test::signedInBackend;

// E-mail templates and the lead e-mail against the fake backend.
class TstFollowUpEmail : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    norvane::test::WindowFixture m_fx;
    // One route serves both directions: GET lists the templates and POST saves a new one.
    const QString kApi = QStringLiteral("/api/email-templates/");

private slots:
    void init() { m_backend = signedInBackend(); }
    void cleanup()
    {
        // Screens may still use the backend while they are open, so the window is closed before it
        // is destroyed.
        m_fx.close();
        m_backend.reset();
    }

    void readingTemplates()
    {
        // Gaps are tolerated: a null name and a missing content read as empty strings, and a
        // created_by object with nothing in it reads as no creator.
        m_backend->on("GET", kApi,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}, {"name", QJsonValue()},
                                                                    {"subject", "Hi {{name}}"},
                                                                    {"created_by", QJsonObject{}}}}));
        const auto list = await(EmailTemplateService::fetch());
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().subject, QString("Hi {{name}}"));
        QVERIFY(list.first().name.isEmpty() && list.first().content.isEmpty() && !list.first().createdBy);
        // A template without a readable id, or with a member of the wrong type, is left out and
        // counted; the others stay.
        m_backend->on("GET", kApi,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"name", "x"}},
                                                        QJsonObject{{"id", 2}, {"name", 5}},
                                                        QJsonObject{{"id", 3}, {"name", "Kept"}}}));
        // Three entries come in: one has no id, one has a number as its name, and one is good. So
        // one is kept and two are counted as skipped.
        int skipped = 0;
        const auto kept = await(EmailTemplateService::fetch(&skipped));
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.first().name, QString("Kept"));
        QCOMPARE(skipped, 2);
        // A reply that isn't an array must throw. Read as an empty list, it would look as if there
        // were no templates.
        m_backend->on("GET", kApi, FakeBackend::json(200, QJsonObject{{"id", 1}}));
        QVERIFY_THROWS_EXCEPTION(std::exception, await(EmailTemplateService::fetch()));
    }

    void leadEmailRefusals()
    {
        const QString path = "/api/leads/7/send-email/";
        // The server's reason sits under "error" here, and it has to reach the user word for word.
        m_backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", "No mailbox set up"}}));
        try {
            await(EmailService::sendLeadEmail(7, "a@b.in", "S", "M"));
            QFAIL("must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QString("No mailbox set up"));
        }
        const QJsonObject body =
            QJsonDocument::fromJson(m_backend->requests("POST", path).first().body).object();
        // Comparing whole objects also fails on an extra key, so the body is held to exactly these
        // three.
        QCOMPARE(body, (QJsonObject{{"to_email", "a@b.in"}, {"subject", "S"}, {"message", "M"}}));
        // A gateway page is no message for a user: the markup must be gone, but the status code
        // stays so that the failure can be told apart.
        m_backend->on("POST", path, FakeBackend::bytes(502, "<html><body>Bad gateway</body></html>", "text/html"));
        try {
            await(EmailService::sendLeadEmail(7, "a@b.in", "S", "M"));
            QFAIL("must fail");
        } catch (const AppError &e) {
            QVERIFY(!e.message().contains("<html"));
            QVERIFY(e.message().contains("502"));
        }
        m_backend->on("POST", path, FakeBackend::empty(204));
        await(EmailService::sendLeadEmail(7, "a@b.in", "S", "M")); // any 2xx is success
    }

    void formSavesAndRequiresAllThree()
    {
        m_backend->on("GET", kApi, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("POST", kApi, FakeBackend::json(200, QJsonObject{{"id", 3}}));
        m_fx.open(QSize(1280, 900), [](Navigator &n) { registerEmailTemplateRoutes(n); });
        auto *screen = m_fx.push<EmailTemplateScreen>(email_template_routes::templates);
        QVERIFY(screen);
        // The screen may not allow editing right after the push, so the click on the new-template
        // button waits for it.
        QTRY_VERIFY(screen->mayEdit());
        norvane::test::click(screen, "newEmailTemplate");
        auto *form = m_fx.waitForPage<EmailTemplateFormScreen>();
        QVERIFY(form);
        // The subject is left empty on purpose, so the first save must be refused.
        form->nameField()->setText("Offer");
        form->messageField()->setPlainText("Dear {{name}}");
        form->saveButton()->click();
        QVERIFY(m_fx.waitForSnack("Name, subject and message are required"));
        // The spaces around the subject are there to be trimmed before sending.
        form->subjectField()->setText("  Our offer ");
        form->saveButton()->click();
        QVERIFY(m_backend->waitForRequests("POST", kApi, 1));
        // The first recorded POST already has the subject, which shows that the refused save sent
        // nothing.
        QCOMPARE(QJsonDocument::fromJson(m_backend->requests("POST", kApi).first().body).object(),
                 (QJsonObject{{"name", "Offer"}, {"subject", "Our offer"}, {"content", "Dear {{name}}"}}));
        QVERIFY(m_fx.waitForPage<EmailTemplateScreen>()); // a 200 closes the form
    }

    void sendSheetMergesAndReportsInline()
    {
        m_backend->on("GET", kApi,
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 2}, {"name", "Offer"},
                                                                    {"subject", "Offer for {{name}}"},
                                                                    {"content", "{{name}} at {{company}}"}}}));
        m_backend->on("POST", "/api/leads/5/send-email/",
                      FakeBackend::json(400, QJsonObject{{"error", "Mailbox not connected"}}));
        // The third argument, the address, is empty, so the To field starts blank. The map has a
        // value for name but none for company.
        EmailSendSheet sheet(5, "Asha", "", {{"name", "Asha"}});
        sheet.show();
        // The template list is fetched when the sheet opens, and templates() is read below, so the
        // load has to be over first.
        QTRY_VERIFY(!sheet.isLoading());
        QCOMPARE(sheet.messageField()->toPlainText(), QString("Hello Asha,\n\n"));
        sheet.selectTemplate(sheet.templates().first());
        QCOMPARE(sheet.subjectField()->text(), QString("Offer for Asha"));
        // A placeholder without a value becomes nothing instead of staying visible: "{{name}} at
        // {{company}}" turns into "Asha at ", with the space before the gap kept.
        QCOMPARE(sheet.messageField()->toPlainText(), QString("Asha at "));
        // Choosing no template empties the subject and brings back the greeting, as the message
        // sent at the end shows.
        sheet.selectTemplate(std::nullopt);
        QVERIFY(sheet.subjectField()->text().isEmpty());
        sheet.subjectField()->setText("Hi");
        // Subject and message are filled here and only the address is missing, so it alone causes
        // the refusal.
        await(sheet.send());
        QCOMPARE(sheet.errorText(), QString("To, subject and message are all required"));
        QVERIFY(m_backend->requests("POST", "/api/leads/5/send-email/").isEmpty());
        sheet.toField()->setText("asha@example.in");
        await(sheet.send());
        QCOMPARE(sheet.errorText(), QString("Mailbox not connected"));
        QVERIFY(sheet.isVisible());
        // The greeting "Hello Asha," is followed by two line breaks in the field; they are trimmed
        // off in the request.
        QCOMPARE(QJsonDocument::fromJson(m_backend->requests("POST", "/api/leads/5/send-email/").first().body)
                     .object()
                     .value("message")
                     .toString(),
                 QString("Hello Asha,"));
    }

    // The mailbox's compose sheet and the lead e-mail sheet share one set of rows: the same
    // required check, a spinner in place of the send icon while the send runs (the button
    // locked), and the server's refusal inline with the fields kept.
    void bothMailFormsShareTheirRows_data()
    {
        // The flag picks the sheet and the path is where that sheet must post, so the two values
        // of a row belong together.
        QTest::addColumn<bool>("compose");
        QTest::addColumn<QString>("path");
        QTest::newRow("mailbox compose") << true << "/api/mailbox/send/";
        QTest::newRow("lead e-mail") << false << "/api/leads/5/send-email/";
    }

    void bothMailFormsShareTheirRows()
    {
        QFETCH(bool, compose);
        QFETCH(QString, path);
        m_backend->on("GET", kApi, FakeBackend::json(200, QJsonArray{}));
        m_backend->on("POST", path, FakeBackend::json(400, QJsonObject{{"error", "Exception: Mailbox not connected"}}));
        std::unique_ptr<QWidget> sheet;
        if (compose)
            sheet = std::make_unique<MailComposeSheet>("LMS");
        else
            sheet = std::make_unique<EmailSendSheet>(5, "Asha", "", QHash<QString, QString>{{"name", "Asha"}});
        sheet->show();
        auto *fields = sheet->findChild<MailFields *>();
        auto *button = sheet->findChild<MailSendButton *>();
        QVERIFY(fields && button);
        // The two sheets have no common type with send(), so the flag that chose the sheet also
        // chooses the cast. A cast that didn't match the object would be undefined behaviour.
        const auto sending = [&] {
            return compose ? static_cast<MailComposeSheet *>(sheet.get())->send()
                           : static_cast<EmailSendSheet *>(sheet.get())->send();
        };
        fields->subjectField()->setText("Hi");
        // Blank lines and spaces surround the text so that the body check at the end can prove the
        // trimming.
        fields->messageField()->setPlainText("  \n Body \n\n");
        await(sending());
        QCOMPARE(fields->errorText(), QString("To, subject and message are all required"));
        QVERIFY(m_backend->requests("POST", path).isEmpty());

        fields->toField()->setText(" asha@example.in ");
        // The hold is set only now, because the refused attempt above sends no request.
        m_backend->hold("POST", path);
        // A click, not an awaited send(): waiting for a held answer would block the slot before it
        // could look at the running state.
        button->click();
        QVERIFY(m_backend->waitForHeld("POST", path, 1));
        // The message of the failed check has to go as soon as a new attempt starts, or it would
        // stand beside the spinner.
        QVERIFY(fields->errorText().isEmpty());
        QVERIFY(!button->isEnabled());
        QVERIFY(button->spinner()->isVisible());
        QVERIFY(!button->text().contains(QStringLiteral("➤")));
        m_backend->releaseAll();
        // The server's text begins with "Exception: ", and that prefix is cut off before the
        // message is shown.
        QTRY_COMPARE(fields->errorText(), QString("Mailbox not connected"));
        QVERIFY(!button->spinner()->isVisible());
        QVERIFY(button->isEnabled());
        QVERIFY(button->text().contains(QStringLiteral("➤")));
        // Trimming touches only what is sent. The field keeps its spaces, so after a refusal the
        // user finds the text as typed.
        QCOMPARE(fields->toField()->text(), QString(" asha@example.in "));
        const QJsonObject body = QJsonDocument::fromJson(m_backend->requests("POST", path).first().body).object();
        QCOMPARE(body.value("message").toString(), QString("Body"));
        QCOMPARE(body.value("to_email").toString(), QString("asha@example.in"));
    }
};

NORVANE_TEST(TstFollowUpEmail)

#include "tst_followup_email.moc"
