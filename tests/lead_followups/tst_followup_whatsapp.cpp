/*
 * Checks how a WhatsApp message leaves the app: through the backend, or through a link handed to
 * the URL launcher when the backend does not confirm the send. The tests start at phone number
 * clean-up, go on to the sender and the send sheet, and end with the lead pane opening that sheet.
 * A fake backend and a fake launcher record what would have gone out, so both routes can be
 * checked by counting. The launcher's record outlives a single test, so it is emptied before each
 * one.
 */
#include "followups_fixture.h"
#include "support/fake_platform.h"
#include "support/fake_url_launcher.h"
#include "support/norvane_test.h"

#include "core/services/whatsapp_helper.h"
#include "core/navigator.h"
#include "core/widgets/sheet_host.h"
#include "features/lead_followups/lead_followups_routes.h"
#include "features/lead_followups/widgets/whatsapp_send_sheet.h"
#include "features/lead_list/widgets/lead_contact_sheets.h"
#include "features/leads/models/lead.h"

#include <QJsonDocument>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include "core/async.h"

using namespace followups_test;
using norvane::test::await;
using norvane::test::signedInBackend;

// The WhatsApp sender with its fallback, and the quick-text send sheet.
class TstFollowUpWhatsApp : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    void init()
    {
        m_backend = signedInBackend();
        norvane::test::fakeUrlLauncher().opened.clear();
        // Refusing the feature list is what the sheet test relies on when it expects the file and
        // approved-template buttons to be hidden.
        m_backend->on("GET", "/api/whatsapp/features/mine/", FakeBackend::json(403, QJsonObject{}));
        m_backend->on("GET", "/api/whatsapp-templates/",
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 4},
                                                                    {"name", "Intro"},
                                                                    {"content", "{{name}} at {{company}}"}}}));
        m_backend->on("POST", "/api/whatsapp/message/", FakeBackend::json(201, QJsonObject{}));
    }
    void cleanup() { m_backend.reset(); }

    void digits_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("digits");
        // The expected result is 91 plus the ten-digit number. "09845012345" loses its 0 and gains
        // 91. "9198765432" also gains it, because with ten digits its leading 91 belongs to the
        // number; with twelve digits the 91 is already the prefix and nothing is added.
        QTest::newRow("plus, 91, spaces, hyphen") << "+91 98450-12345" << "919845012345";
        QTest::newRow("leading 0") << "09845012345" << "919845012345";
        QTest::newRow("ten digits starting 91") << "9198765432" << "919198765432";
        QTest::newRow("twelve with 91") << "919198765432" << "919198765432";
    }
    void digits()
    {
        QFETCH(QString, phone);
        QFETCH(QString, digits);
        QCOMPARE(WhatsAppHelper::digitsOf(phone), digits);
    }

    void backendSendOrFallback()
    {
        m_backend->on("POST", "/api/whatsapp/send/", FakeBackend::json(200, QJsonObject{{"success", true}}));
        QVERIFY(await(WhatsAppHelper::sendMessage("Hi", "98450 12345")));
        QVERIFY(m_backend->requests("POST", "/api/whatsapp/message/").isEmpty());
        QVERIFY(norvane::test::fakeUrlLauncher().opened.isEmpty());

        // Neither answer counts as sent: the first says success false, the second says success
        // true but with status 201. Both have to end in the fallback, where sendMessage() returns
        // false.
        for (const auto &answer : {FakeBackend::json(200, QJsonObject{{"success", false}}),
                                   FakeBackend::json(201, QJsonObject{{"success", true}})}) {
            // Both records start empty in each round, so the counts of 1 below belong to the
            // current answer alone.
            m_backend->clear();
            norvane::test::fakeUrlLauncher().opened.clear();
            m_backend->on("POST", "/api/whatsapp/send/", answer);
            // The text holds characters that would break an unescaped link: & would end the text
            // value and # would start the fragment. Decoding the query has to give back the same
            // text, line break included.
            QVERIFY(!await(WhatsAppHelper::sendMessage("Hi & bye #1\nok", "98450 12345")));
            const auto opened = norvane::test::fakeUrlLauncher().opened;
            QCOMPARE(opened.size(), 1);
            QCOMPARE(opened.first().scheme(), QString("https"));
            QVERIFY(opened.first().path().endsWith("919845012345"));
            QCOMPARE(QUrlQuery(opened.first()).queryItemValue("text", QUrl::FullyDecoded),
                     QString("Hi & bye #1\nok"));
            const auto logged = m_backend->requests("POST", "/api/whatsapp/message/");
            QCOMPARE(logged.size(), 1);
            QCOMPARE(QJsonDocument::fromJson(logged.first().body).object().value("direction").toString(),
                     QString("OUT"));
        }
    }

    void sheetMergesAndSends()
    {
        QWidget host;
        host.resize(900, 700);
        host.show();
        auto *sheet = new WhatsAppSendSheet("Asha", "98450 12345",
                                            whatsapp_send_sheet::mergeValuesOf(lead(5, "Asha")), &host);
        sheet->show();
        QTRY_VERIFY(!sheet->isLoading());
        QCOMPARE(sheet->message(), QString("Hello Asha"));
        // Choosing a template replaces even text typed by hand, and choosing none brings back the
        // greeting the sheet opened with.
        sheet->setMessage("typed by hand");
        sheet->selectTemplate(sheet->templates().first());
        QCOMPARE(sheet->message(), QString("Asha at ")); // no company
        sheet->selectTemplate(std::nullopt);
        QCOMPARE(sheet->message(), QString("Hello Asha"));
        QVERIFY(sheet->fileButton()->isHidden() && sheet->approvedButton()->isHidden());

        // A message of spaces alone is empty once trimmed, so send() finishes without a request.
        sheet->setMessage("   ");
        await(sheet->send());
        QVERIFY(m_backend->requests("POST", "/api/whatsapp/send/").isEmpty());

        m_backend->on("POST", "/api/whatsapp/send/", FakeBackend::json(200, QJsonObject{{"success", false}}));
        sheet->setMessage("  Hello Asha  ");
        // The sheet closes after sending and may be deleted with that. The QPointer turns null in
        // that case, where the plain pointer would dangle.
        QPointer<WhatsAppSendSheet> alive(sheet);
        await(sheet->send());
        const auto sent = m_backend->requests("POST", "/api/whatsapp/send/");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(sent.first().body).object().value("message").toString(),
                 QString("Hello Asha"));
        // An optional, so false says that a send took place and went to the fallback, which
        // differs from no send at all.
        QVERIFY(alive && alive->sentByBackend() == std::optional<bool>(false));
        QTRY_VERIFY(!alive || !alive->isVisible());
    }

    void leadPaneOpensTheSheets()
    {
        QStackedWidget stack;
        auto *nav = new Navigator(&stack, &stack);
        // Registering the routes is also what makes the two sheets available to the lead pane, as
        // the next two checks show.
        registerLeadFollowUpsRoutes(*nav);
        QVERIFY(lead_contact_sheets::hasWhatsAppSheet());
        QVERIFY(lead_contact_sheets::hasEmailSheet());
        QWidget host;
        host.resize(900, 700);
        host.show();
        Lead l;
        l.id = 5;
        l.name = "Asha";
        l.phone = "98450 12345";
        bool closed = false;
        // The coroutine uses this lambda's captures after it has suspended, so the lambda is kept
        // in a named variable and the test waits for closed before its locals go away.
        auto opening = [&]() -> QCoro::Task<> {
            co_await lead_contact_sheets::openWhatsApp(&host, l);
            closed = true;
        };
        detach(opening());
        WhatsAppSendSheet *sheet = nullptr;
        // The sheet appears some time after the detached call, so the search is repeated until the
        // host has it as a child.
        QTRY_VERIFY((sheet = host.findChild<WhatsAppSendSheet *>()) != nullptr);
        QCOMPARE(sheet->message(), QString("Hello Asha"));
        sheet->reject(); // its close button closes the bottom sheet around it
        QTRY_VERIFY(closed);
    }
};

NORVANE_TEST(TstFollowUpWhatsApp)

#include "tst_followup_whatsapp.moc"
