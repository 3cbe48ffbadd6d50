/*
 * Checks the WhatsApp template client and the send sheet built on it against a fake HTTP backend.
 * The first test class stubs an answer for a URL, awaits one client call, then compares the result
 * with the expected one and, in many tests, the recorded request with the expected wire form. The
 * second class shows the sheet or file dialog in a host window, finds widgets by object name and
 * drives them with clicks and text, while a coroutine callback stores the outcome in a shared
 * field. In both, a stub must be registered before the action that triggers the request, and the
 * fixture is started before and stopped after every test.
 */
#include "support/fake_file_selector.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "whatsapp_service_fixture.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/whatsapp/services/meta_template_service.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_send_tools.h"
#include "features/whatsapp/widgets/wa_template_send_sheet.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

using norvane::test::await;
using norvane::test::child;
using norvane::test::waitUntil;

namespace {
// These are full paths because the backend matches and records them with the base in front;
// checkOnlyRequest() takes the short form without it.
const QString kList = kBase + "meta-templates/";
const QString kSendNow = kBase + "send-template/";
const QString kSchedule = kBase + "scheduled/";

// Needs a header text, two body values and one link value, so a single template reaches nearly
// every input. The 1 in url_buttons is a zero-based position in buttons: entry 0 is the quick
// reply, entry 1 the link. That same index names the value in offerSend() and the waTplLink1
// field.
QJsonObject offerTemplate()
{
    return QJsonObject{
        {"id", 7},
        {"name", "price_offer"},
        {"language", "hi"},
        {"header_format", "TEXT"},
        {"header_text", "Hello {{1}}"},
        {"body", "Hi {{1}}, the price is {{2}}."},
        {"footer", "Reply STOP to opt out"},
        {"buttons", QJsonArray{QJsonObject{{"type", "QUICK_REPLY"}, {"text", "Call me"}},
                               QJsonObject{{"type", "URL"},
                                           {"text", "Track order"},
                                           {"url", "https://shop.example/t/{{1}}"}}}},
        {"needs", QJsonObject{{"header_text", 1},
                              {"header_media", QJsonValue::Null},
                              {"body", 2},
                              {"url_buttons", QJsonArray{1}}}}};
}

// Leaves out needs, buttons, language and header_format on purpose, so that parsing has to fall
// back to its defaults and the sheet has nothing to fill.
QJsonObject plainTemplate()
{
    return QJsonObject{{"id", 9}, {"name", "thanks"}, {"body", "Thank you for writing."}};
}

// Both permission flags are set, so the sheet tests are not held up by a missing right.
QJsonObject listAnswer(const QJsonArray &templates)
{
    return QJsonObject{{"templates", templates}, {"can_manage", true}, {"can_send", true}};
}

// A file written in dir, as the file picker gives it.
platform::PickedFile pickedFile(const QTemporaryDir &dir, const QString &name,
                                const QByteArray &bytes)
{
    // QTemporaryDir deletes its contents when destroyed, so callers keep dir as a local of the
    // test, where it outlives the upload that reads the file.
    const QString path = dir.filePath(name);
    QFile file(path);
    // A short write counts as a failure too. It throws because the function returns a value, and
    // QVERIFY relies on a plain return, which fits only void functions.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
    // Closing flushes the buffered bytes; whoever opens the path next would otherwise risk finding
    // a shorter file.
    file.close();
    return norvane::test::FakeFileSelector::fileAt(path);
}

// Fills exactly what offerTemplate() needs: two body values in placeholder order, one header value
// and one link value keyed by the button's index as text. With no sendAt set it is an immediate
// send; tests change single fields to reach the other paths.
MetaTemplateSend offerSend()
{
    MetaTemplateSend s;
    s.phone = QStringLiteral("919876543210");
    s.tpl = MetaTemplate::fromJson(offerTemplate());
    s.bodyParams = {QStringLiteral("Asha"), QStringLiteral("Rs 500")};
    s.headerParam = QStringLiteral("Asha");
    s.buttonParams = {{QStringLiteral("1"), QStringLiteral("A-17")}};
    return s;
}
} // namespace

// The approved-template client: the sendable list, sending now or later, and its failure texts.
class TstMetaTemplateService : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;

private slots:
    // Qt Test runs init() and cleanup() around every test function and also around every data row,
    // so each row starts with no recorded requests and no stubs from the row before.
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void listAsksForSendableAndReadsRecords()
    {
        f.backend->on(
            "GET", kList,
            FakeBackend::json(
                200, QJsonObject{{"templates", QJsonArray{offerTemplate(), plainTemplate()}},
                                 {"can_manage", true},
                                 {"languages", QJsonObject{{"en", "English"}}}}));
        // The true argument is what adds sendable=1 to the query, checked on the next line.
        const MetaTemplateList list = await(MetaTemplateService::list(true));
        f.checkOnlyRequest("GET", "meta-templates/", "sendable=1", {});
        QCOMPARE(list.templates.size(), 2);
        QVERIFY(list.canManage);
        // The stubbed answer has no can_send, so a missing permission must read as false rather
        // than as granted.
        QVERIFY(!list.canSend);
        // value(0) yields an empty pair when the list is empty, so a parsing failure shows up as a
        // failed comparison instead of an out-of-range access.
        QCOMPARE(list.languages.value(0),
                 qMakePair(QStringLiteral("en"), QStringLiteral("English")));

        const MetaTemplate &offer = list.templates.at(0);
        QCOMPARE(offer.languageLabel, QStringLiteral("hi")); // no label: the code
        QCOMPARE(offer.needsHeaderText, qint64(1));
        QCOMPARE(offer.needsBody, qint64(2));
        // header_media is present but null here, which has to count the same as not needed.
        QVERIFY(!offer.needsHeaderMedia);
        QCOMPARE(offer.needsUrlButtons, QList<int>{1});
        QCOMPARE(offer.buttons.at(1).url, QStringLiteral("https://shop.example/t/{{1}}"));

        // Without needs, buttons and header format: nothing needed, header "NONE".
        const MetaTemplate &plain = list.templates.at(1);
        QCOMPARE(plain.headerFormat, QStringLiteral("NONE"));
        QCOMPARE(plain.needsBody, qint64(0));
        QVERIFY(plain.buttons.isEmpty() && plain.needsUrlButtons.isEmpty());
    }

    // The languages keep the answer's order, not the sorted order of a JSON object.
    void languagesKeepTheAnswersOrder()
    {
        // The body is raw text because building it from a QJsonObject would sort the keys and hide
        // the order under test. It also holds traps: "x" sits inside the value of "ta", and "aa"
        // inside an unrelated object after languages, and neither may be taken for a language
        // code.
        f.backend->on("GET", kList,
                      FakeBackend::bytes(200,
                                         R"j({"templates": [], "languages": {"hi": "Hindi", )j"
                                         R"j("en_US": "English (US)", "ta": {"x": "nested"}, )j"
                                         R"j("bn": "Bengali"}, "z": {"aa": 1}})j",
                                         "application/json"));
        const MetaTemplateList list = await(MetaTemplateService::list());
        QStringList codes;
        for (const auto &l : list.languages)
            codes.append(l.first);
        // "ta" keeps its place although its value is an object and not a label; sorted order would
        // have put "bn" first.
        QCOMPARE(codes, (QStringList{"hi", "en_US", "ta", "bn"}));
        QCOMPARE(list.languages.value(1).second, QStringLiteral("English (US)"));
    }

    // The disabled column picks the exception type expected, and an empty text means that the
    // message itself is not compared. The 403 rows expect the disabled type whether or not the
    // body is readable JSON.
    void listFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("disabled");
        QTest::newRow("403 not JSON") << 403 << QByteArray("<html>")
                                      << "WhatsApp templates are not enabled for you (403)" << true;
        QTest::newRow("403 detail")
            << 403 << QByteArray(R"({"detail":"Ask root"})") << "Ask root" << true;
        // An error key that is present but empty still takes precedence over detail, so the result
        // is the fallback with the status and not "x".
        QTest::newRow("empty error wins over detail")
            << 500 << QByteArray(R"({"error":"","detail":"x"})") << "Could not load templates (500)"
            << false;
        QTest::newRow("server text")
            << 400 << QByteArray(R"({"error":"Bad filter"})") << "Bad filter" << false;
        // In this row and the next the HTTP status is 200, yet one malformed template fails the
        // whole list instead of being skipped. The next one has the count as the string "2", which
        // is not accepted as a number.
        QTest::newRow("template without id")
            << 200 << QByteArray(R"({"templates":[{"name":"x"}]})") << "" << false;
        QTest::newRow("body count not whole")
            << 200 << QByteArray(R"({"templates":[{"id":1,"needs":{"body":"2"}}]})") << "" << false;
    }

    void listFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(bool, disabled);
        f.backend->on("GET", kList, FakeBackend::bytes(status, body, "application/json"));
        bool threw = false;
        try {
            // await() lets the coroutine's exception through to this thread of control, so the two
            // handlers can tell a disabled feature from an ordinary failure. Each handler checks
            // the disabled flag, so the wrong type fails the row even when the text matches.
            await(MetaTemplateService::list(true));
        } catch (const MetaTemplatesDisabled &e) {
            threw = true;
            QVERIFY(disabled);
            QCOMPARE(e.message(), text);
        } catch (const AppError &e) {
            threw = true;
            QVERIFY(!disabled);
            if (!text.isEmpty())
                QCOMPARE(e.message(), text);
        }
        // Without this flag a call that returned normally would skip both handlers and the row
        // would pass.
        QVERIFY(threw);
    }

    void sendNowPostsValues()
    {
        f.backend->on("POST", kSendNow, FakeBackend::json(200, QJsonObject{{"success", true}}));
        const WaSendResult r = await(MetaTemplateService::sendTemplate(offerSend()));
        QVERIFY(r.ok);
        QCOMPARE(r.error, QString());
        // template_id travels as a number, the button index as a string key, and neither kind nor
        // send_at is part of an immediate send.
        f.checkOnlyRequest("POST", "send-template/", "",
                           R"({"body_params":["Asha","Rs 500"],"button_params":{"1":"A-17"},)"
                           R"("header_param":"Asha","phone":"919876543210","template_id":7})");
    }

    void sendLaterGoesToScheduledInUtc()
    {
        // An empty object with 201 is enough for success when scheduling, whereas an immediate
        // send also needs success to be true; see the "2xx without success" row of
        // sendFailures_data().
        f.backend->on("POST", kSchedule, FakeBackend::json(201, QJsonObject{}));
        MetaTemplateSend s = offerSend();
        // The offset is 5 * 3600 + 1800 = 19800 seconds, or +05:30, so 09:30 local becomes 04:00
        // UTC on the same day. A fixed offset keeps the result independent of the time zone of the
        // machine.
        s.sendAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30), QTimeZone(5 * 3600 + 1800));
        QVERIFY(await(MetaTemplateService::sendTemplate(s)).ok);
        const QJsonObject sent = f.onlyRequest().json().toObject();
        QCOMPARE(f.onlyRequest().path, kSchedule);
        QCOMPARE(sent.value("kind").toString(), QStringLiteral("TEMPLATE"));
        QCOMPARE(sent.value("send_at").toString(), QStringLiteral("2026-03-05T04:00:00.000Z"));
        QCOMPARE(sent.value("template_id").toInteger(), qint64(7));
    }

    void headerFileGoesAsMultipart()
    {
        f.backend->on("POST", kSendNow, FakeBackend::json(200, QJsonObject{{"success", true}}));
        QTemporaryDir dir;
        MetaTemplateSend s = offerSend();
        // With no link values the part must still be sent, as "{}"; the check on button_params
        // below relies on this.
        s.buttonParams.clear();
        // Setting headerFile is what switches the request from JSON to multipart, where lists and
        // maps travel as JSON text inside their parts.
        s.headerFile = pickedFile(dir, "brochure.pdf", "%PDF-1.4 brochure");
        QVERIFY(await(MetaTemplateService::sendTemplate(s)).ok);

        const RecordedRequest r = f.backend->requests("POST", kSendNow).value(0);
        QCOMPARE(r.header("Authorization"), "Bearer " + f.token.toUtf8());
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
        // An absent part gives a marker text, so it differs from a part that is present but empty
        // and fails as a readable comparison instead of through a null pointer.
        const auto field = [&](const char *name) {
            const auto *part = r.part(QString::fromLatin1(name));
            return part ? QString::fromUtf8(part->data) : QStringLiteral("(missing)");
        };
        QCOMPARE(field("template_id"), QStringLiteral("7"));
        QCOMPARE(field("body_params"), QStringLiteral(R"(["Asha","Rs 500"])"));
        QCOMPARE(field("button_params"), QStringLiteral("{}"));
        QCOMPARE(field("header_file"), QStringLiteral("%PDF-1.4 brochure"));
        // The pointer can be used directly because the comparison above has already ended the test
        // if the part is missing.
        QCOMPARE(r.part("header_file")->filename, QStringLiteral("brochure.pdf"));
        // kind belongs to scheduled sends, so an immediate one must not carry it.
        QCOMPARE(field("kind"), QStringLiteral("(missing)"));
    }

    // The later column chooses between the two endpoints, whose fallback texts differ: "Couldn't
    // send" or "Couldn't schedule", followed by the status. A reason from the server replaces the
    // fallback and is shown without the status.
    void sendFailures_data()
    {
        QTest::addColumn<bool>("later");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("refused with reason")
            << false << 200 << QByteArray(R"({"success":false,"error":"Window closed"})")
            << "Window closed";
        // A 2xx status alone does not prove delivery: without success set to true the result is a
        // failure, and the text still quotes the 200.
        QTest::newRow("2xx without success")
            << false << 200 << QByteArray("{}") << "Couldn't send (200)";
        QTest::newRow("server error page")
            << false << 502 << QByteArray("<html>") << "Couldn't send (502)";
        QTest::newRow("schedule refused")
            << true << 400 << QByteArray(R"({"detail":"Too late"})") << "Too late";
        QTest::newRow("schedule no text")
            << true << 400 << QByteArray("{}") << "Couldn't schedule (400)";
    }

    void sendFailures()
    {
        QFETCH(bool, later);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        f.backend->on("POST", later ? kSchedule : kSendNow,
                      FakeBackend::bytes(status, body, "application/json"));
        MetaTemplateSend s = offerSend();
        // The presence of sendAt is what routes the call to the scheduling URL. One day ahead
        // keeps it in the future whenever the test runs.
        if (later)
            s.sendAt = QDateTime::currentDateTime().addDays(1);
        // A refused send comes back as a result with ok false, not as an exception, so there is no
        // try block here as there is in listFailures().
        const WaSendResult r = await(MetaTemplateService::sendTemplate(s));
        QVERIFY(!r.ok);
        QCOMPARE(r.error, text);
    }

    void sendMediaPostsTheFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("sent") << 200 << QByteArray(R"({"success":true})") << "";
        QTest::newRow("reason") << 400 << QByteArray(R"({"error":"File too large"})")
                                << "File too large";
        // Unlike a template send, the fallback text for media carries no status code.
        QTest::newRow("no reason") << 502 << QByteArray("<html>") << "Couldn't send";
    }

    void sendMediaPostsTheFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        const QString path = kBase + "send-media/";
        f.backend->on("POST", path, FakeBackend::bytes(status, body, "application/json"));
        QTemporaryDir dir;
        const WaSendResult r = await(MetaTemplateService::sendMedia(
            "919876543210", pickedFile(dir, "rates.pdf", "%PDF rates"), "Rates"));
        // The error column doubles as the expected outcome: an empty text stands for success.
        QCOMPARE(r.ok, error.isEmpty());
        QCOMPARE(r.error, error);
        const RecordedRequest sent = f.backend->requests("POST", path).value(0);
        // Presence is checked first because the lines below dereference the parts.
        QVERIFY(sent.part("phone") && sent.part("caption") && sent.part("file"));
        QCOMPARE(sent.part("phone")->data, QByteArray("919876543210"));
        QCOMPARE(sent.part("caption")->data, QByteArray("Rates"));
        QCOMPARE(sent.part("file")->data, QByteArray("%PDF rates"));
        QCOMPARE(sent.part("file")->filename, QStringLiteral("rates.pdf"));
    }

    void unreachableServerIsAResult()
    {
        // The address has to be read while the backend is still running. It is set again after the
        // stop, so the client calls a port where nothing answers. cleanup() then calls f.stop() a
        // second time, which the fixture has to tolerate.
        const QString dead = f.backend->baseUrl();
        f.stop();
        ApiConfig::setBaseUrl(dead);
        const WaSendResult r = await(MetaTemplateService::sendTemplate(offerSend()));
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        // The text is meant for the user, so the prefix of a raw exception must not leak into it.
        QVERIFY(!r.error.contains("Exception: "));
    }

    // Placeholders count from 1, so with two values both {{0}} and {{3}} are out of range and stay
    // as written. A blank value leaves its placeholder untouched, inner spaces included, while a
    // value with some text is inserted untrimmed: " x " in "{{1}}-{{ 1 }}" gives " x - x ".
    void fillTemplateReplacesFilledValuesOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("filled");
        QTest::newRow("blank value stays")
            << "Hi {{1}}, see {{ 2 }}" << QStringList{"there", " "} << "Hi there, see {{ 2 }}";
        QTest::newRow("beyond values")
            << "{{1}}{{3}}{{0}}" << QStringList{"a", "b"} << "a{{3}}{{0}}";
        QTest::newRow("repeated, untrimmed") << "{{1}}-{{ 1 }}" << QStringList{" x "} << " x - x ";
        QTest::newRow("not placeholders")
            << "{1} {{a}} {{ 1 }" << QStringList{"x"} << "{1} {{a}} {{ 1 }";
        // Twenty nines exceed the range of a 64-bit integer, so the number cannot be converted,
        // and the placeholder must survive instead of wrapping to some valid index.
        QTest::newRow("huge number")
            << "{{99999999999999999999}}" << QStringList{"x"} << "{{99999999999999999999}}";
    }

    void fillTemplateReplacesFilledValuesOnly()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, filled);
        QCOMPARE(fillTemplate(text, values), filled);
    }
};
NORVANE_TEST(TstMetaTemplateService)

// The sheet: pick a template, fill its values, send or fail in place.
class TstWaTemplateSheet : public QObject
{
    Q_OBJECT
    WhatsAppServiceFixture f;
    // Parent window of the sheet or dialog under test and also the context of the callback, so
    // destroying it drops a callback that is still pending.
    std::unique_ptr<QWidget> host;
    // Empty while the sheet is still open, true after a successful send, false when it was closed
    // without one. That lets tests tell "not finished" from "finished without sending".
    std::optional<bool> answer;

    // Returns as soon as the sheet is presented, before the list has arrived, so callers have to
    // wait for a row, the search field or an error before they act.
    void open(bool canSchedule = false)
    {
        host = std::make_unique<QWidget>();
        host->resize(700, 800);
        host->show();
        answer.reset();
        QCoro::connect(
            WaTemplateSendSheet::present(host.get(), "919876543210", "Asha Rao", canSchedule),
            host.get(), [this](bool sent) { answer = sent; });
    }
    QPushButton *sendButton() const { return child<QPushButton>(host.get(), "waTplSend"); }
    // The rows appear only after the asynchronous list answer, hence the wait. Each row is named
    // after its template id, so id 7 is the button waTpl_7.
    void pickRow(qint64 id)
    {
        const QString name = QStringLiteral("waTpl_%1").arg(id);
        QVERIFY(waitUntil(
            [&] { return norvane::test::findChildWidget<QPushButton>(host.get(), name); }));
        QTest::mouseClick(child<QPushButton>(host.get(), name), Qt::LeftButton);
    }

private slots:
    void init()
    {
        // The default list is registered before any sheet opens. Registering the same method and
        // path again replaces it, which the failure and document tests do before calling open().
        f.start();
        f.backend->on("GET", kList,
                      FakeBackend::json(200, listAnswer({offerTemplate(), plainTemplate()})));
    }
    void cleanup()
    {
        // The widgets go before the backend stops, so no sheet from this test is left alive
        // without its server.
        SnackBar::hideAll();
        host.reset();
        f.stop();
    }

    void fillsValuesThenSends()
    {
        open();
        pickRow(7);
        // The name fills {{1}} and the header; the button says what is still missing.
        QCOMPARE(child<QLineEdit>(host.get(), "waTplValue1")->text(), QStringLiteral("Asha Rao"));
        QCOMPARE(child<QLineEdit>(host.get(), "waTplHeaderValue")->text(),
                 QStringLiteral("Asha Rao"));
        QCOMPARE(sendButton()->text(), QStringLiteral("Fill every value"));
        QVERIFY(!sendButton()->isEnabled());
        // Spaces alone do not count as a value, so the button text must not move on.
        child<QLineEdit>(host.get(), "waTplValue2")->setText("   ");
        QCOMPARE(sendButton()->text(), QStringLiteral("Fill every value"));
        child<QLineEdit>(host.get(), "waTplValue2")->setText(" Rs 500 ");
        // Body values are asked for before link values, so the button names one missing kind at a
        // time.
        QCOMPARE(sendButton()->text(), QStringLiteral("Fill the link value"));
        child<QLineEdit>(host.get(), "waTplLink1")->setText("A-17");
        QCOMPARE(sendButton()->text(), QStringLiteral("Send template"));
        // One preview: the shared template bubble, nothing of the sheet's own.
        const auto previews = host->findChildren<MetaTemplatePreview *>();
        QCOMPARE(previews.size(), 1);
        QVERIFY(!norvane::test::findChildWidget<QWidget>(host.get(), "waTplPreview"));
        QCOMPARE(previews.first()->bodyText(),
                 QStringLiteral("Hi Asha Rao, the price is  Rs 500 ."));
        QCOMPARE(previews.first()->headerText(), QStringLiteral("Hello Asha Rao"));
        // open() passed canSchedule as false, so the control for sending later is not created at
        // all.
        QVERIFY(!norvane::test::findChildWidget<QWidget>(host.get(), "waTplLater"));

        f.backend->on("POST", kSendNow, FakeBackend::json(200, QJsonObject{{"success", true}}));
        QTest::mouseClick(sendButton(), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        QVERIFY(*answer);
        const QJsonObject sent = f.backend->requests("POST", kSendNow).value(0).json().toObject();
        // The typed " Rs 500 " is trimmed for sending, although the preview above shows it with
        // its spaces.
        QCOMPARE(sent.value("body_params").toArray(), (QJsonArray{"Asha Rao", "Rs 500"}));
        QCOMPARE(sent.value("header_param").toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(sent.value("button_params").toObject(), (QJsonObject{{"1", "A-17"}}));
        QCOMPARE(SnackBar::current(host.get())->text(),
                 QStringLiteral("Template 'price_offer' sent"));
    }

    // Opened from a small dialog (Send WhatsApp), the sheet covers the window, not the dialog.
    void fromADialogItCoversTheWindow()
    {
        host = std::make_unique<QWidget>();
        host->resize(1280, 720);
        host->show();
        // The host is the dialog's parent, so cleanup() also destroys the dialog when a check ends
        // the test early.
        auto *dialog = new QDialog(host.get());
        dialog->setFixedSize(420, 300);
        DialogBackdrop *backdrop = DialogBackdrop::present(dialog, host.get());
        QVERIFY(backdrop);
        QCoro::connect(WaTemplateSendSheet::present(dialog, "919876543210", "Asha Rao", false),
                       host.get(), [this](bool sent) { answer = sent; });
        auto *content = host->findChild<WaTemplateSendSheet *>();
        QVERIFY(content);
        SheetHost *sheet = SheetHost::of(content);
        QVERIFY(sheet);
        // The sheet is presented from the dialog but attaches to the backdrop. That gives it the
        // 1280 x 720 of the window instead of the dialog's 420 x 300, and its panel takes 80
        // percent of the height: 720 * 0.8 = 576.
        QCOMPARE(sheet->parentWidget(), backdrop);
        QCOMPARE(sheet->geometry(), host->rect());
        QCOMPARE(sheet->panel()->height(), int(720 * 0.8));
        sheet->done();
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        // Closing the sheet must leave the dialog beneath it open, so the user returns to where
        // they were.
        QVERIFY(dialog->isVisible());
        dialog->reject();
    }

    void refusedSendStaysOpenWithValues()
    {
        open();
        pickRow(9);
        QCOMPARE(sendButton()->text(), QStringLiteral("Send template")); // nothing to fill
        // The refusal comes with HTTP 200, so the sheet has to go by the success field and not by
        // the status.
        f.backend->on("POST", kSendNow,
                      FakeBackend::json(200, QJsonObject{{"success", false},
                                                         {"error", "Template paused by Meta"}}));
        QTest::mouseClick(sendButton(), Qt::LeftButton);
        // The label exists from the start and is merely hidden, so it can be fetched first and
        // then watched until it shows.
        auto *error = child<QLabel>(host.get(), "waTplSendError");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QCOMPARE(error->text(), QStringLiteral("Template paused by Meta"));
        // The button must work again so the user can retry, and the empty answer below shows that
        // the sheet's coroutine has not finished.
        QVERIFY(sendButton()->isEnabled());
        QVERIFY(!answer.has_value());

        // Closing answers false.
        QTest::mouseClick(child<QWidget>(host.get(), "waTplClose"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        QVERIFY(!*answer);
    }

    void searchBackAndFreshValues()
    {
        open();
        auto *search = child<QLineEdit>(host.get(), "waTplSearch");
        // The search field stays hidden until the list has loaded, so its visibility also tells
        // that the rows are ready.
        QVERIFY(waitUntil([&] { return search->isVisible(); }));
        // Matching trims the text and ignores case: "  PRICE " finds price_offer. The two row
        // checks follow without a wait, so filtering must happen at once.
        search->setText("  PRICE ");
        QVERIFY(norvane::test::findChildWidget<QWidget>(host.get(), "waTpl_7"));
        QVERIFY(!norvane::test::findChildWidget<QWidget>(host.get(), "waTpl_9"));
        search->setText("nothing like it");
        QVERIFY(waitUntil(
            [&] { return norvane::test::showsText(host.get(), "No approved templates."); }));

        // The filter would still hide row 7, so it is cleared before the row is picked.
        search->clear();
        pickRow(7);
        child<QLineEdit>(host.get(), "waTplValue1")->setText("changed");
        QTest::mouseClick(child<QWidget>(host.get(), "waTplBack"), Qt::LeftButton);
        // Picking the same template again must start from the contact's name, not from the value
        // typed before going back.
        pickRow(7);
        QCOMPARE(child<QLineEdit>(host.get(), "waTplValue1")->text(), QStringLiteral("Asha Rao"));
    }

    void disabledFeatureShowsReason()
    {
        f.backend->on("GET", kList, FakeBackend::json(403, QJsonObject{{"error", "Ask root"}}));
        open();
        auto *error = child<ErrorRetryBlock>(host.get(), "waTplLoadError");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QCOMPARE(error->message(), QStringLiteral("Templates could not be loaded: Ask root"));
        // The search field is found but hidden: with no list there is nothing to search.
        QVERIFY(!child<QLineEdit>(host.get(), "waTplSearch")->isVisible());
    }

    // A list that fails is told with Retry, never as "No approved templates"; Retry loads it.
    void failedListIsToldWithRetry()
    {
        f.backend->on("GET", kList, FakeBackend::json(502, QJsonObject{{"error", "Gateway down"}}));
        open();
        auto *error = child<ErrorRetryBlock>(host.get(), "waTplLoadError");
        QVERIFY(waitUntil([&] { return error->isVisible(); }));
        QVERIFY(error->message().contains(QStringLiteral("Gateway down")));
        QVERIFY(!norvane::test::showsText(host.get(), "No approved templates."));
        QVERIFY(!child<QLineEdit>(host.get(), "waTplSearch")->isVisible());

        // The new answer has to be in place before Retry is clicked, because the click sends the
        // request.
        f.backend->on("GET", kList, FakeBackend::json(200, listAnswer({plainTemplate()})));
        QTest::mouseClick(child<QPushButton>(error, "errorRetryButton"), Qt::LeftButton);
        QVERIFY(waitUntil(
            [&] { return norvane::test::findChildWidget<QPushButton>(host.get(), "waTpl_9"); }));
        QVERIFY(!error->isVisible());
        QVERIFY(child<QLineEdit>(host.get(), "waTplSearch")->isVisible());
        // One request came from opening and one from the click, so the sheet must not retry by
        // itself.
        QCOMPARE(f.backend->requests("GET", kList).size(), 2);
    }

    void documentHeaderNeedsAFile()
    {
        QJsonObject doc = plainTemplate();
        doc.insert("id", 11);
        doc.insert("header_format", "DOCUMENT");
        // Here header_media names the kind of file needed, where offerTemplate() has null. With no
        // body count, the file is the one thing missing.
        doc.insert("needs", QJsonObject{{"header_media", "DOCUMENT"}});
        f.backend->on("GET", kList, FakeBackend::json(200, listAnswer({doc})));
        QTemporaryDir dir;
        // The fake picker hands out this file when asked, so it is queued before the button is
        // clicked.
        norvane::test::fakeFileSelector().nextFiles = {pickedFile(dir, "price list.pdf", "%PDF")};

        open();
        pickRow(11);
        QCOMPARE(sendButton()->text(), QStringLiteral("Attach the document"));
        QTest::mouseClick(child<QPushButton>(host.get(), "waTplHeaderFile"), Qt::LeftButton);
        // The chosen file arrives asynchronously, so the button's state is awaited rather than
        // checked right after the click.
        QVERIFY(waitUntil([&] { return sendButton()->isEnabled(); }));
        // A document header restricts the picker to PDF files.
        QCOMPARE(norvane::test::fakeFileSelector().requests.value(0).extensions,
                 QStringList{"pdf"});
        QCOMPARE(sendButton()->text(), QStringLiteral("Send template"));
        QCOMPARE(host->findChild<MetaTemplatePreview *>()->mediaLine(),
                 QStringLiteral("price list.pdf"));
    }

    // The file dialog: a typed caption asks before Cancel drops it; keeping stays, and nothing
    // is sent until Send.
    void fileCaptionAsksBeforeCancel()
    {
        QTemporaryDir dir;
        norvane::test::fakeFileSelector().nextFiles = {pickedFile(dir, "rates.pdf", "%PDF")};
        host = std::make_unique<QWidget>();
        host->resize(700, 800);
        host->show();
        QCoro::connect(pickAndSendWhatsAppFile(host.get(), "919876543210"), host.get(),
                       [this](bool sent) { answer = sent; });
        QDialog *dialog = norvane::test::waitForDialog("waSendFileDialog");
        QVERIFY(dialog);
        // The typed caption is what makes Cancel ask first, since there is now text to lose.
        norvane::test::typeText(dialog, "waFileCaption", "Our rates");
        QPushButton *cancel = nullptr;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Cancel"))
                cancel = b;
        QVERIFY(cancel);
        // The question may run modally: it is answered from a timer.
        bool asked = false;
        // The timer must be started before cancel->click(): if the question blocks inside that
        // click, nothing after it runs until the timer has answered. If no question is open after
        // 50 ms, asked stays false and the wait for it fails the test.
        const auto answerWith = [&asked](const char *button) {
            QTimer::singleShot(50, [&asked, button] {
                if (QDialog *ask = norvane::test::openDialog("leaveGuardDialog")) {
                    asked = true;
                    ask->findChild<QPushButton *>(QLatin1String(button))->click();
                }
            });
        };
        answerWith("leaveGuardKeep");
        cancel->click();
        QVERIFY(waitUntil([&] { return asked; }));
        // The question must be gone before the second round, or openDialog() could find the old
        // one.
        QVERIFY(waitUntil([] { return !norvane::test::openDialog("leaveGuardDialog"); }));
        QVERIFY(dialog->isVisible());
        QCOMPARE(child<QLineEdit>(dialog, "waFileCaption")->text(), QStringLiteral("Our rates"));
        // Counts POST requests alone, so a GET would not disturb the check that nothing was sent.
        const auto posts = [this] {
            int n = 0;
            for (const RecordedRequest &r : f.backend->requests())
                n += r.method == "POST";
            return n;
        };
        QCOMPARE(posts(), 0);
        // Reset so that the next wait cannot pass on the answer from the first round.
        asked = false;
        answerWith("leaveGuardDiscard");
        cancel->click();
        QVERIFY(waitUntil([&] { return asked; }));
        QVERIFY(waitUntil([&] { return answer.has_value(); }));
        // Discarding the caption counts as not sent, and the unchanged POST count confirms that
        // the file was never uploaded.
        QVERIFY(!*answer);
        QCOMPARE(posts(), 0);
    }
};
NORVANE_TEST(TstWaTemplateSheet)

#include "tst_wa_template_send.moc"
