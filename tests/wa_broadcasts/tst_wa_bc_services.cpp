/*
 * Checks the Meta template client and the broadcast client at the level of their calls, without
 * their screens. A typical test registers an answer on the fake backend for a method and path,
 * awaits the service call, then compares the result and the request the backend recorded. Both
 * test classes get a new signed-in backend in init() and drop it in cleanup(), so answers and
 * recorded requests do not pass from one test to the next. The fake file saver lives outside that
 * cycle, so the tests that use it clear it first. The rest need no backend and check pure helpers:
 * placeholders, record parsing, time texts and two small display widgets.
 */
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "core/session/token_storage.h"
#include "support/norvane_test.h"
#include "wa_bc_fixture.h"

#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/services/meta_template_service.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using norvane::test::await;
using namespace wa_broadcast;

namespace {
// A fixed offset of 19800 seconds, 5 h 30 min east of UTC, so the expected UTC times do not depend
// on the zone or the zone data of the machine.
const QTimeZone kIst(19800);
}

// The template client's management calls, against the fake backend.
class TstMetaTemplateManagement : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;

private slots:
    // Qt Test runs init() before each test function and before each data row, so the request
    // counts below start from zero.
    void init() { backend = norvane::test::signedInBackend(); }
    void cleanup() { backend.reset(); }

    void syncTellsTheCounts()
    {
        backend->on("POST", kWa + "meta-templates/sync/",
                    FakeBackend::json(200, QJsonObject{{"total", 9}, {"added", 2}, {"updated", 3},
                                                       {"removed", 1}}));
        // The four counts differ from one another, so two of them swapped in the sentence would
        // fail the comparison.
        QCOMPARE(await(MetaTemplateService::sync()),
                 QStringLiteral("Synced 9 templates: 2 new, 3 updated, 1 removed"));
        QCOMPARE(backend->requests("POST", kWa + "meta-templates/sync/").size(), 1);
    }

    // Qt Test pairs this function with the test of the same name without "_data" and runs that
    // test once per row.
    void disabledListCarriesTheServersText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("detail") << QByteArray(R"({"detail": "x"})") << QStringLiteral("x");
        QTest::newRow("not json") << QByteArray("<html>Forbidden</html>")
                                  << QStringLiteral("WhatsApp templates are not enabled for you (403)");
        // An "error" key that is present but empty does not give way to "detail": "y" is not shown
        // and the fixed text with the status is used.
        QTest::newRow("empty error, detail")
            << QByteArray(R"({"error": "", "detail": "y"})")
            << QStringLiteral("WhatsApp templates are not enabled for you (403)");
    }
    void disabledListCarriesTheServersText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // The body is declared as text/html for all three rows, so the "detail" row also shows
        // that JSON is read whatever content type the answer claims.
        backend->on("GET", kWa + "meta-templates/", FakeBackend::bytes(403, body, "text/html"));
        try {
            await(MetaTemplateService::list());
            // Reached only if list() returns normally. Only MetaTemplatesDisabled is caught here,
            // so a failure of another type also fails the test.
            QFAIL("no failure");
        } catch (const MetaTemplatesDisabled &e) {
            QCOMPARE(e.message(), text);
        }
    }

    void deleteAndCreateTakeAny2xx()
    {
        backend->on("DELETE", kWa + "meta-templates/4/", FakeBackend::json(200, QJsonObject{}));
        await(MetaTemplateService::remove(4)); // no throw
        backend->on("POST", kWa + "meta-templates/", FakeBackend::json(200, QJsonObject{}));
        // create() gives back an optional text: no value means the template was accepted, and a
        // value is the server's reason for refusing it.
        QVERIFY(!await(MetaTemplateService::create(QJsonObject{{"name", "a"}}, std::nullopt)));
        // Registering the same method and path again replaces the earlier answer, so the next
        // create() meets a 400.
        backend->on("POST", kWa + "meta-templates/",
                    FakeBackend::json(400, QJsonObject{{"error", "Body is required"}}));
        QCOMPARE(await(MetaTemplateService::create(QJsonObject{{"name", "a"}}, std::nullopt))
                     .value_or(QString()),
                 QStringLiteral("Body is required"));
        // Unlike create(), remove() reports a refusal by throwing. The empty object holds no
        // reason, so the text falls back to the status: "Delete failed (500)".
        backend->on("DELETE", kWa + "meta-templates/4/", FakeBackend::json(500, QJsonObject{}));
        QCOMPARE(failureOf(MetaTemplateService::remove(4)), QStringLiteral("Delete failed (500)"));
    }

    void createWithAFileSendsTextFields()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("sample.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("jpegbytes");
        f.close();
        // Name, path and size are given (9 is the length of "jpegbytes") and the last field is
        // left empty, so the header_file bytes checked below have to come from the file on disk.
        platform::PickedFile file{"sample.jpg", f.fileName(), 9, {}};
        backend->on("POST", kWa + "meta-templates/", FakeBackend::json(201, QJsonObject{}));
        const QJsonObject form{{"name", "n"}, {"body_examples", QJsonArray{"Asha", ""}},
                               {"header_type", "IMAGE"}};
        QVERIFY(!await(MetaTemplateService::create(form, file)));
        const RecordedRequest r = backend->requests("POST", kWa + "meta-templates/").first();
        // A multipart field holds plain text, so the array travels as compact JSON in one field.
        // The empty second sample stays in it, which keeps the samples lined up with their
        // placeholders.
        QCOMPARE(r.part("body_examples")->data, QByteArray(R"(["Asha",""])"));
        QCOMPARE(r.part("name")->data, QByteArray("n"));
        QCOMPARE(r.part("header_file")->data, QByteArray("jpegbytes"));
        QVERIFY(r.header("Authorization").startsWith("Bearer "));
    }

    void scheduledSendGoesInUtc()
    {
        // 9:30 in India is 04:00 UTC, whatever the machine's zone.
        backend->on("POST", kWa + "scheduled/", FakeBackend::json(200, QJsonObject{}));
        // Setting sendAt is what takes this send to the scheduled/ path, with the template marked
        // by "kind" in the body.
        MetaTemplateSend s;
        s.phone = "919800000001";
        s.tpl = MetaTemplate::fromJson(tplJson(7, 0, false));
        s.sendAt = QDateTime(QDate(2026, 3, 5), QTime(9, 30), kIst);
        const WaSendResult result = await(MetaTemplateService::sendTemplate(s));
        QVERIFY(result.ok); // any 2xx schedules
        const QJsonObject body = backend->requests("POST", kWa + "scheduled/").first().json().toObject();
        QCOMPARE(body.value("send_at").toString(), QStringLiteral("2026-03-05T04:00:00.000Z"));
        QCOMPARE(body.value("kind").toString(), QStringLiteral("TEMPLATE"));
    }

    void flagsFromFeatureKeys()
    {
        // Only one key is in the answer, so only the media flag may come on. A feature the server
        // does not list reads as off.
        backend->on("GET", kWa + "features/mine/",
                    FakeBackend::json(200, QJsonObject{{"features", QJsonArray{QJsonObject{
                                                                        {"key", "core_media_send"}}}}}));
        const auto flags = await(MetaTemplateService::myFlags());
        QVERIFY(flags.media && !flags.manage && !flags.schedule && !flags.templateSend);
        // A 403 is the answer "none of these".
        backend->on("GET", kWa + "features/mine/",
                    FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        const auto refused = await(MetaTemplateService::myFlags());
        QVERIFY(!refused.media && !refused.manage && !refused.schedule && !refused.templateSend);
    }

    // A check that fails is a failure with the server's reason, never flags that read "off".
    void flagsFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("500 with a reason")
            << 500 << QByteArray(R"({"detail":"Made to fail on purpose."})")
            << "Made to fail on purpose.";
        // The body gives no readable reason, so a fixed text is shown. Unlike the template list's
        // fallback, it does not contain the status.
        QTest::newRow("502 without one") << 502 << QByteArray("<html>Bad gateway</html>")
                                         << "Could not check your features";
        // An array is valid JSON but not the object the client expects. The call fails even though
        // the HTTP status was 200.
        QTest::newRow("200 of the wrong shape")
            << 200 << QByteArray("[]") << "Unexpected answer from the server: no JSON object";
    }
    void flagsFailure()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        backend->on("GET", kWa + "features/mine/", FakeBackend::bytes(status, body, "application/json"));
        try {
            await(MetaTemplateService::myFlags());
            QFAIL("no failure");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), message);
            // The failure keeps the HTTP status as it came, so in the wrong-shape row the error
            // carries 200.
            QCOMPARE(e.status(), status);
        }
    }

    void placeholdersInFirstOrder()
    {
        // Numbers come in order of first appearance, not sorted, and without repeats: 2, then 1,
        // while the later "{{ 2 }}" is the same placeholder with spaces inside.
        QCOMPARE(templateVars("{{2}} and {{1}} then {{ 2 }}"), (QList<qint64>{2, 1}));
        // Single braces and a letter between double braces are plain text, not placeholders.
        QVERIFY(templateVars("{1} {{a}} plain").isEmpty());
        // "there" replaces {{1}}. The second value is only a space, so it counts as missing and
        // "{{ 2 }}" stays exactly as typed, inner spaces included.
        QCOMPARE(fillTemplate("Hi {{1}}, see {{ 2 }}", {"there", " "}),
                 QStringLiteral("Hi there, see {{ 2 }}"));
    }
};
NORVANE_TEST(TstMetaTemplateManagement)

// The broadcast client: paths, queries, bodies, any-2xx success and the records' rules.
class TstBroadcastService : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> backend;

private slots:
    void init() { backend = norvane::test::signedInBackend(); }
    void cleanup() { backend.reset(); }

    void recordsTakeTheirDefaults()
    {
        // Only the id and the status are given. The rate becomes 30 per minute, the label falls
        // back to the status code and the report counts read as zero.
        const Broadcast b = Broadcast::fromJson(QJsonObject{{"id", 3}, {"status", "DRAFT"}});
        QCOMPARE(b.ratePerMinute, qint64(30));
        QCOMPARE(b.statusLabel, QStringLiteral("DRAFT"));
        QCOMPARE(b.report.total, qint64(0));
        QVERIFY(b.params.isEmpty() && b.columns.isEmpty() && !b.tpl);
        QVERIFY(!b.isLive());
        // A scheduled broadcast already counts as live, while the draft above does not.
        QVERIFY(Broadcast::fromJson(QJsonObject{{"id", 3}, {"status", "SCHEDULED"}}).isLive());
        // A record without an id is refused with an exception, because the id has no default.
        QVERIFY_THROWS_EXCEPTION(AppError, Broadcast::fromJson(QJsonObject{{"name", "x"}}));
        // A count that is missing reads as zero, but one of the wrong type rejects the whole
        // record, so "x" never passes for a count of 0.
        QVERIFY_THROWS_EXCEPTION(
            AppError, Broadcast::fromJson(QJsonObject{{"id", 3}, {"report", QJsonObject{{"sent", "x"}}}}));
    }

    void disabledAndRefusedTexts()
    {
        backend->on("GET", kBc, FakeBackend::json(403, QJsonObject{{"detail", "Off for you"}}));
        try {
            await(BroadcastService::list());
            QFAIL("no failure");
        } catch (const BroadcastsDisabled &e) {
            QCOMPARE(e.message(), QStringLiteral("Off for you"));
        }
        // Plain text is not taken as the server's reason, so "nope" is dropped in favour of the
        // fixed text with the status.
        backend->on("GET", kBc, FakeBackend::bytes(403, "nope", "text/plain"));
        QCOMPARE(failureOf(BroadcastService::list()),
                 QStringLiteral("Broadcasts are not enabled for you (403)"));
        // With no reason in the body, the text is built from the action's own name and the status,
        // here "pause" and 409.
        backend->on("POST", kBc + "5/action/", FakeBackend::json(409, QJsonObject{}));
        QCOMPARE(failureOf(BroadcastService::action(5, "pause")), QStringLiteral("Could not pause (409)"));
    }

    void createAndDeleteTakeAny2xx()
    {
        // A create answered 200 made the broadcast: a retry must not make a second one.
        backend->on("POST", kBc, FakeBackend::json(200, broadcastJson("DRAFT", 12)));
        const Broadcast b = await(BroadcastService::create("Diwali", 7, QJsonObject{}, "key-1"));
        QCOMPARE(b.id, qint64(12));
        const RecordedRequest r = backend->requests("POST", kBc).first();
        // The key is the caller's own and goes out unchanged as a header, so a caller that repeats
        // a create has to pass the same key again for the two to be matched.
        QCOMPARE(r.header("Idempotency-Key"), QByteArray("key-1"));
        // QJsonObject keeps its keys sorted, so the expected text is alphabetical whatever order
        // the service filled it in. Empty params are sent as an empty object, not left out.
        QCOMPARE(compact(r.json()), QByteArray(R"({"name":"Diwali","params":{},"template_id":7})"));
        backend->on("DELETE", kBc + "12/", FakeBackend::json(200, QJsonObject{}));
        await(BroadcastService::remove(12));
        // A 403 on a delete gives the plain delete text, not the "not enabled" text that list()
        // gives for the same status.
        backend->on("DELETE", kBc + "12/", FakeBackend::json(403, QJsonObject{}));
        QCOMPARE(failureOf(BroadcastService::remove(12)), QStringLiteral("Delete failed (403)"));
    }

    void scheduledStartInUtc()
    {
        backend->on("POST", kBc + "5/action/", FakeBackend::json(200, broadcastJson("SCHEDULED")));
        // 15:00 at 5 h 30 min east of UTC is 09:30 UTC, which is the time expected in
        // scheduled_at.
        await(BroadcastService::action(5, "start", QDateTime(QDate(2026, 3, 5), QTime(15, 0), kIst)));
        QCOMPARE(compact(backend->requests("POST", kBc + "5/action/").first().json()),
                 QByteArray(R"({"action":"start","scheduled_at":"2026-03-05T09:30:00.000Z"})"));
    }

    void recipientPagesAndSkippedRows()
    {
        QJsonObject page = recipientsJson(3, 120, 50);
        QJsonArray rows = page.value("recipients").toArray();
        // Two rows that cannot be used: the first has no id, the second has an id but a lead_id of
        // the wrong type.
        rows.append(QJsonObject{{"phone", "no id"}});
        rows.append(QJsonObject{{"id", 99}, {"lead_id", "x"}});
        page.insert("recipients", rows);
        backend->on("GET", kBc + "5/recipients/", FakeBackend::json(200, page));
        const RecipientPage got = await(BroadcastService::recipients(5, {}, 50, {}));
        QCOMPARE(got.rows.size(), 3);
        // Five rows came in, three are kept and two are counted as skipped. The total stays the
        // server's 120 and is not lowered by the skipped rows.
        QCOMPARE(got.skipped, 2);
        QCOMPARE(got.total, qint64(120));
        // An empty bucket and an empty search are left out of the query altogether, while offset
        // and limit are sent. The page size is 50.
        QCOMPARE(backend->requests("GET", kBc + "5/recipients/").first().query.query(),
                 QStringLiteral("offset=50&limit=50"));
        await(BroadcastService::recipients(5, "failed", 0, "+91 98"));
        // The plus sign has to go out as %2B, since a bare "+" in a query is commonly read as a
        // space and the search would lose it. Index 1 is the second recorded request to this path.
        QCOMPARE(backend->requests("GET", kBc + "5/recipients/").at(1).query.query(QUrl::FullyEncoded),
                 QStringLiteral("bucket=failed&q=%2B91%2098&offset=0&limit=50"));
    }

    void uploadRefreshesATokenNearExpiryFirst()
    {
        // The access token is about to run out while the refresh token has a day left, so the
        // upload has to fetch a new access token before it sends the file.
        norvane::test::await(TokenStorage::saveAccessToken(norvane::test::makeJwt(10)));
        norvane::test::await(TokenStorage::saveRefreshToken(norvane::test::makeJwt(86400)));
        backend->on("POST", "/api/auth/refresh/", FakeBackend::json(200, QJsonObject{{"access", "tok-2"}}));
        backend->on("POST", kBc + "5/audience/", FakeBackend::json(200, QJsonObject{{"added", 3}, {"total", 3}}));
        QTemporaryDir dir;
        QFile f(dir.filePath("list.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Phone,Name\n9876500001,Asha\n");
        f.close();
        const platform::PickedFile file{"list.csv", f.fileName(), f.size(), {}};
        const QJsonObject answer = await(BroadcastService::addFile(5, file));
        QCOMPARE(answer.value("added").toInt(), 3);
        const RecordedRequest r = backend->requests("POST", kBc + "5/audience/").first();
        // The header must hold the token from the refresh answer. The old token here would mean
        // the upload went out before the refresh.
        QCOMPARE(r.header("Authorization"), QByteArray("Bearer tok-2"));
        QCOMPARE(r.part("source")->data, QByteArray("file"));
        QCOMPARE(r.part("file")->data, QByteArray("Phone,Name\n9876500001,Asha\n")); // read from disk
        QCOMPARE(backend->requests("POST", "/api/auth/refresh/").size(), 1);
    }

    void optionsSkipWhatCannotBeSent()
    {
        // The campaigns hold one usable entry, one object without an id and one bare number. The
        // last two make the skipped count of 2.
        const BroadcastOptions o = BroadcastOptions::fromJson(QJsonObject{
            {"sources", QJsonObject{{"text", "Fixed text"}, {"name", "Customer name"}}},
            {"campaigns", QJsonArray{QJsonObject{{"id", 4}, {"name", "Diwali"}},
                                     QJsonObject{{"name", "no id"}}, QJsonValue(3)}},
            {"statuses", QJsonArray{QJsonObject{{"code", "NEW"}, {"label", "New"}}}}});
        QCOMPARE(o.campaigns.size(), 1);
        // The numeric id 4 becomes the text "4", because an Option holds its code as a string.
        QCOMPARE(o.campaigns.first(), Option("4", "Diwali"));
        QCOMPARE(o.skipped, 2);
        // The answer names no rates, so the list falls back to the single rate of 30, the same
        // number a broadcast record defaults to.
        QCOMPARE(o.rates, QList<qint64>{30});
        QCOMPARE(o.sources.size(), 2);

        // The sources keep the answer's order.
        const QByteArray raw = R"({"campaigns": [{"id": 1, "name": "x"}], "sources": )"
                               R"({"text": "Fixed text", "name": "Customer name", )"
                               R"("city": "City", "amount": "Amount"}})";
        // The raw bytes are passed along with the object because QJsonObject sorts its keys: from
        // the object alone the order would be amount, city, name, text.
        const BroadcastOptions ordered = BroadcastOptions::fromJson(
            QJsonDocument::fromJson(raw).object(), raw);
        QStringList codes;
        for (const Option &s : ordered.sources)
            codes.append(s.first);
        QCOMPARE(codes, (QStringList{"text", "name", "city", "amount"}));
    }

    void reportIsSavedUnderItsName_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("200") << 200;
        QTest::newRow("201") << 201;
    }
    void reportIsSavedUnderItsName()
    {
        QFETCH(int, status);
        // The fake saver is shared between tests and rows. Without the clear, the second row would
        // find two saves instead of one.
        auto *saver = &norvane::test::fakeFileSaver();
        saver->saves.clear();
        backend->on("GET", kBc + "5/export/",
                    FakeBackend::bytes(status, "PK-workbook", "application/octet-stream"));
        QWidget screen;
        Broadcast b = Broadcast::fromJson(broadcastJson("DONE"));
        await(BroadcastService::exportReport(&screen, b));
        QCOMPARE(saver->saves.size(), 1);
        QCOMPARE(saver->saves.first().fileName, QStringLiteral("Diwali_offer_2025__report.xlsx"));
        QCOMPARE(saver->saves.first().bytes, QByteArray("PK-workbook"));
        const RecordedRequest r = backend->requests("GET", kBc + "5/export/").first();
        // A GET has no body, so it must not declare a content type.
        QVERIFY(!r.hasHeader("Content-Type"));
        // A broadcast without a name still gets a usable file name.
        QCOMPARE(BroadcastService::reportFileName(QString()), QStringLiteral("broadcast_report.xlsx"));
    }

    // A 204 is a success with no file in it: nothing is saved and the user is told.
    void emptyReportSavesNothing()
    {
        auto *saver = &norvane::test::fakeFileSaver();
        saver->saves.clear();
        backend->on("GET", kBc + "5/export/", FakeBackend::empty(204));
        QWidget screen;
        try {
            await(BroadcastService::exportReport(&screen, Broadcast::fromJson(broadcastJson("DONE"))));
            QFAIL("an empty report must fail");
        } catch (const AppError &e) {
            QCOMPARE(e.message(), QStringLiteral("Export failed: the report came back empty."));
        }
        // Checked after the catch, because the right error text alone does not prove that the
        // saver was left alone.
        QVERIFY(saver->saves.isEmpty());
    }

    void timeTexts()
    {
        // Below 60 seconds there is no number. From there seconds round up to whole minutes: 61
        // gives 2 min, 3599 gives 60 min and so "1 h 0 min", and 7260 is 121 min, so "2 h 1 min".
        QCOMPARE(meta_display::etaText(59), QStringLiteral("under a minute"));
        QCOMPARE(meta_display::etaText(60), QStringLiteral("about 1 min"));
        QCOMPARE(meta_display::etaText(61), QStringLiteral("about 2 min"));
        QCOMPARE(meta_display::etaText(3599), QStringLiteral("about 1 h 0 min"));
        QCOMPARE(meta_display::etaText(7260), QStringLiteral("about 2 h 1 min"));
        // 09:30 UTC is shown as 3:00 PM, 5 h 30 min later. A text that is not a date gives an
        // empty string rather than an error.
        QCOMPARE(meta_display::shortDateTime("2026-03-05T09:30:00Z"), QStringLiteral("5 Mar, 3:00 PM"));
        QCOMPARE(meta_display::shortDateTime("soon"), QString());
    }

    // The status chip colours by code, keeps the server's label and spins only while sending;
    // the section label shows its text in upper case.
    void displayControls()
    {
        // One expected look per status code. The colours are written as alpha, red, green, blue,
        // with alpha FF for fully opaque.
        struct Case
        {
            const char *status;
            QRgb text;
            QRgb fill;
            bool spins;
        };
        const Case cases[] = {{"SENDING", 0xFF0369A1, 0xFFE0F0F9, true},
                              {"SCHEDULED", 0xFF6D4AA0, 0xFFEDE5F5, false},
                              {"PAUSED", 0xFFB45309, 0xFFFCEED3, false},
                              {"DONE", 0xFF05793A, 0xFFDFF7E9, false},
                              {"CANCELLED", 0xFFDC2626, 0xFFFBE1E1, false},
                              {"ARCHIVED", 0xFF64748B, 0xFFF1F5F9, false}};
        for (const Case &c : cases) {
            BroadcastStatusChip chip(c.status, QStringLiteral("Label %1").arg(c.status));
            QCOMPARE(chip.text(), QStringLiteral("Label %1").arg(c.status));
            QCOMPARE(chip.pillStyle().foreground.rgba(), c.text);
            QCOMPARE(chip.pillStyle().background.rgba(), c.fill);
            QCOMPARE(chip.spinning(), c.spins);
            // Room of 14 at the leading edge is kept only while the chip spins, so a chip at rest
            // has no gap before its text.
            QCOMPARE(chip.pillStyle().leading, c.spins ? 14 : 0);
        }
        MetaSectionLabel label(QStringLiteral("Values for each customer"));
        // text() itself returns the upper-case form, so code that looks the label up by its text
        // must search for that form.
        QCOMPARE(label.text(), QStringLiteral("VALUES FOR EACH CUSTOMER"));
        QCOMPARE(label.contentsMargins().top(), 16);
        QCOMPARE(label.contentsMargins().bottom(), 8);
    }
};
NORVANE_TEST(TstBroadcastService)

#include "tst_wa_bc_services.moc"
