/*
 * Runs the approval, onboarding and stats calls of CRMService against a fake backend, from both
 * ends. The table in cases() fixes what each call sends, and the answers table fixes what ok flag
 * and text each status and body turn into. For the second table, an op name is mapped to a route
 * by routeOf and to a call by run, so the two must agree. The remaining tests cover money totals,
 * kept headers and reply fields, the timeout, and the refresh of a rejected session. Backend and
 * session are renewed for each row, but the JSON timeout is a static of the service and has to be
 * put back.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

using namespace crm_test;

namespace {

// The single entry is what listOk looks for, so the two change together.
FakeBackend::Response okList()
{
    return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}});
}

FakeBackend::Response okObject()
{
    return FakeBackend::json(200, QJsonObject{{"id", 1}});
}

// Checking the size as well catches a call that reports success but loses the list on the way.
bool listOk(const CrmList &list)
{
    return list.ok && list.value.size() == 1;
}

// A missing id reads as 0 through toInt, so an empty object fails here even when ok is set.
bool objectOk(const CrmObject &object)
{
    return object.ok && object.value.value("id").toInt() == 1;
}

// Mixes blank and filled filters: party_q and date_from must vanish, while q has outer spaces but
// real text and must stay. The order matters, since the expected query is one string.
CRMService::QueryTexts inboxFilters()
{
    return {{"status", "PENDING"}, {"kind", "BUY,SALE"}, {"party_q", "   "},
            {"q", " ravi & co "},  {"match", "both"},    {"date_from", ""}};
}

// Each row holds a name, the method, the path without its /api prefix, the expected query and
// body, the scripted answer, and a call that returns whether its result was right. Three list
// calls add a trailing false; the other rows leave that field at its default. Rows are looked up
// by position, so the list must come out the same on every call.
QList<Sent> cases()
{
    return {
        {"fetchApprovalQueue drops blank filters, keeps the order",
         "GET",
         "/crm/approvals/queue/",
         "status=PENDING&kind=BUY%2CSALE&q=+ravi+%26+co+&match=both",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchApprovalQueue(inboxFilters()))); }},
        {"fetchApprovalQueue only blanks",
         "GET",
         "/crm/approvals/queue/",
         "",
         {},
         okObject(),
         [] {
             // A lone space and a null string both count as blank, which leaves no query at all.
             return objectOk(
                 await(CRMService::fetchApprovalQueue({{"status", " "}, {"q", QString()}})));
         }},
        {"fetchApprovalPeople",
         "GET",
         "/crm/approvals/people/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchApprovalPeople())); }},
        {"fetchApprovalReport",
         "GET",
         "/crm/approvals/report/",
         "status=APPROVED&self_approved=true",
         {},
         okObject(),
         [] {
             // The blank kind is dropped here as well, so just the two filled filters reach the
             // query.
             return objectOk(await(CRMService::fetchApprovalReport(
                 {{"status", "APPROVED"}, {"self_approved", "true"}, {"kind", ""}})));
         }},
        {"downloadApprovalReport without scope",
         "GET",
         "/crm/approvals/report/export/",
         "status=APPROVED&ext=pdf",
         {},
         FakeBackend::bytes(200, "%PDF", "application/pdf"),
         [] {
             // A scope of two spaces is treated as not given. The format is sent as ext, after the
             // filters.
             const auto r = await(CRMService::downloadApprovalReport(
                 {{"status", "APPROVED"}}, QStringLiteral("pdf"), QStringLiteral("  ")));
             return r.ok && r.value.body == "%PDF";
         }},
        {"downloadApprovalReport with scope",
         "GET",
         "/crm/approvals/report/export/",
         "ext=xlsx&scope=mine",
         {},
         FakeBackend::bytes(200, "PK", "application/zip"),
         [] {
             // With no filters ext comes first, and a filled scope follows it.
             return await(CRMService::downloadApprovalReport({}, QStringLiteral("xlsx"),
                                                             QStringLiteral("mine")))
                 .ok;
         }},
        {"fetchEditRequests",
         "GET",
         "/crm/edit-requests/",
         "status=PENDING&party_type=CLIENT&q=ra+vi",
         {},
         okObject(),
         [] {
             // The arguments run party type, text, status, but the query runs status, party_type,
             // q. All three are strings, so a swapped pair would still compile; this row is what
             // catches it.
             return objectOk(await(CRMService::fetchEditRequests(
                 QStringLiteral("CLIENT"), QStringLiteral("ra vi"), QStringLiteral("PENDING"))));
         }},
        {"fetchEditRequests no filters",
         "GET",
         "/crm/edit-requests/",
         "",
         {},
         okObject(),
         [] {
             // Three null strings must give an empty query, not three empty parameters.
             return objectOk(await(CRMService::fetchEditRequests(QString(), QString(), QString())));
         }},
        {"fetchEditRequest",
         "GET",
         "/crm/edit-requests/4/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchEditRequest(4))); }},
        {"approveEditRequest sends an empty object", "POST", "/crm/edit-requests/4/approve/", "",
         QJsonObject{}, FakeBackend::json(200, QJsonObject{{"status", "APPROVED"}}),
         [] { return await(CRMService::approveEditRequest(4)).ok; }},
        {"rejectEditRequest", "POST", "/crm/edit-requests/4/reject/", "",
         QJsonObject{{"reason", "Duplicate"}}, FakeBackend::json(201, QJsonObject{}),
         [] { return await(CRMService::rejectEditRequest(4, QStringLiteral("Duplicate"))).ok; }},
        {"fetchOnboardingApprovals without content type",
         "GET",
         "/admin/onboarding-approvals/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchOnboardingApprovals())); },
         false},
        {"approveOnboarding associate", "POST", "/admin/clients/11/approve/", "",
         QJsonObject{{"product", "ASSOCIATE"}}, FakeBackend::json(200, QJsonObject{}),
         [] {
             // The associate type decides the product: ASSOCIATE is sent and the UNLISTED_SHARE
             // argument is ignored.
             return await(CRMService::approveOnboarding(11, QStringLiteral("ASSOCIATE"),
                                                        QStringLiteral("UNLISTED_SHARE")))
                 .ok;
         }},
        {"approveOnboarding with document statuses", "POST", "/admin/clients/11/approve/", "",
         QJsonObject{{"product", "UNLISTED_SHARE"}, {"pan_status", "VERIFIED"}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // For a client the product argument is sent as it is, and the document statuses are
             // merged into the same flat object. The next row leaves the product out, and then the
             // key is still sent, as null.
             return await(CRMService::approveOnboarding(11, QStringLiteral("CLIENT"),
                                                        QStringLiteral("UNLISTED_SHARE"),
                                                        QJsonObject{{"pan_status", "VERIFIED"}}))
                 .ok;
         }},
        {"approveOnboarding without product", "POST", "/admin/clients/11/approve/", "",
         QJsonObject{{"product", QJsonValue()}}, FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::approveOnboarding(11, QStringLiteral("CLIENT"))).ok; }},
        {"approveOnboarding further product wins", "POST", "/admin/clients/11/approve/", "",
         QJsonObject{{"product", "MF"}}, FakeBackend::json(200, QJsonObject{}),
         [] {
             // The extra fields are applied over the product argument, so MF replaces
             // UNLISTED_SHARE in the body.
             return await(CRMService::approveOnboarding(11, QStringLiteral("CLIENT"),
                                                        QStringLiteral("UNLISTED_SHARE"),
                                                        QJsonObject{{"product", "MF"}}))
                 .ok;
         }},
        {"rejectOnboarding", "POST", "/admin/clients/11/reject/", "",
         QJsonObject{{"product", "ASSOCIATE"}, {"reason", "Blurry PAN"}}, FakeBackend::empty(204),
         [] {
             // Rejecting follows the same product rule as approving: ASSOCIATE wins over MF. The
             // 204 has no body, and that must still count as success.
             return await(CRMService::rejectOnboarding(11, QStringLiteral("ASSOCIATE"),
                                                       QStringLiteral("MF"),
                                                       QStringLiteral("Blurry PAN")))
                 .ok;
         }},
        {"fetchLMSOnboardingList",
         "GET",
         "/lms/onboarding-list/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchLMSOnboardingList())); },
         false},
        {"fetchOnboardingApproved",
         "GET",
         "/lms/onboarding-approved/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchOnboardingApproved())); },
         false},
        {"fetchStats",
         "GET",
         "/crm/stats/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchStats())); }},
        {"fetchPendingPayableTotal",
         "GET",
         "/crm/reports/pending-payable/total/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{{"total", 10.5}}),
         [] {
             // Totals arrive in rupees and come back as whole paise: 10.5 * 100 = 1050.
             const auto r = await(CRMService::fetchPendingPayableTotal());
             return r.ok && r.value == 1050;
         }},
        {"fetchPendingReceivableTotal",
         "GET",
         "/crm/reports/pending-receivable/total/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{{"total", 7}}),
         [] {
             // A whole number is scaled the same way: 7 becomes 700.
             const auto r = await(CRMService::fetchPendingReceivableTotal());
             return r.ok && r.value == 700;
         }},
    };
}

// Gives the full path, with /api, on which the answer is scripted. It has to name the same
// endpoint that run calls for the same op.
QPair<QByteArray, QString> routeOf(const QString &op)
{
    if (op == "queue")
        return {"GET", "/api/crm/approvals/queue/"};
    if (op == "download")
        return {"GET", "/api/crm/approvals/report/export/"};
    if (op == "editApprove")
        return {"POST", "/api/crm/edit-requests/4/approve/"};
    if (op == "onboardingList")
        return {"GET", "/api/admin/onboarding-approvals/"};
    if (op == "lmsList")
        return {"GET", "/api/lms/onboarding-list/"};
    if (op == "approvedList")
        return {"GET", "/api/lms/onboarding-approved/"};
    if (op == "approve")
        return {"POST", "/api/admin/clients/11/approve/"};
    if (op == "reject")
        return {"POST", "/api/admin/clients/11/reject/"};
    // Reached by "stats" and by any op without a branch above. The last lines of run do the same,
    // so a new op needs a branch in both functions.
    return {"GET", "/api/crm/stats/"};
}

// Flattens the different result types into one Answer, so a single table can check them all.
// Replies carry their text in error, outcomes in message.
Answer run(const QString &op)
{
    if (op == "queue") {
        const CrmObject r = await(CRMService::fetchApprovalQueue({}));
        return {r.ok, r.error, r.status};
    }
    if (op == "download") {
        const auto r = await(CRMService::downloadApprovalReport({}, QStringLiteral("xlsx")));
        return {r.ok, r.error, r.status};
    }
    if (op == "editApprove") {
        const CrmOutcome o = await(CRMService::approveEditRequest(4));
        return {o.ok, o.message, o.status};
    }
    if (op == "onboardingList") {
        const CrmList r = await(CRMService::fetchOnboardingApprovals());
        return {r.ok, r.error, r.status};
    }
    if (op == "lmsList") {
        const CrmList r = await(CRMService::fetchLMSOnboardingList());
        return {r.ok, r.error, r.status};
    }
    if (op == "approvedList") {
        const CrmList r = await(CRMService::fetchOnboardingApproved());
        return {r.ok, r.error, r.status};
    }
    if (op == "approve") {
        const auto r = await(CRMService::approveOnboarding(11, QStringLiteral("CLIENT"),
                                                           QStringLiteral("UNLISTED_SHARE")));
        // A successful approval returns a note as its value, so the text column means the note
        // when ok is true and the error when it is false.
        return {r.ok, r.ok ? r.value : r.error, r.status};
    }
    if (op == "reject") {
        // No product is given here; the rows using this op look at the answer, not at the body
        // sent.
        const CrmOutcome o = await(CRMService::rejectOnboarding(
            11, QStringLiteral("CLIENT"), std::nullopt, QStringLiteral("Blurry")));
        return {o.ok, o.message, o.status};
    }
    const CrmObject r = await(CRMService::fetchStats());
    return {r.ok, r.error, r.status};
}

} // namespace

// Approvals inbox, edit approvals, onboarding and home endpoints.
class TstCrmServiceApprovals : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Qt Test runs this before every data row, so each row begins with no scripted routes.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        // Ends the session before the backend it runs on is destroyed.
        endSession();
        // Undoes the short limit set by timeOut. It is done here because a failed check returns
        // early from the test, while cleanup still runs.
        CRMService::s_jsonTimeout = CRMService::kJsonTimeout;
        m_backend.reset();
    }

    void requests_data() { addRows(cases()); }
    void requests()
    {
        // The row carries just a position, and the case itself is fetched from a freshly built
        // list.
        QFETCH(int, index);
        check(*m_backend, cases().at(index));
    }

    void answers_data()
    {
        addAnswerColumns();

        // Each key has its own letter, so the expected text shows which key was read: "m" for
        // message, "e" for error, "d" for detail.
        const QByteArray all(R"({"detail":"d","error":"e","message":"m"})");
        const QByteArray detail(R"({"detail":"d"})");
        const QByteArray html("<html>Server Error</html>");
        const QByteArray garbage("{not json");

        QTest::newRow("queue 403 detail") << "queue" << 403 << detail << false << "d";
        // A 200 is not enough for a fetch: the body must parse and have the expected shape. The
        // next row sends valid JSON, but a list where an object is due, and fails alike.
        QTest::newRow("queue 200 garbage")
            << "queue" << 200 << garbage << false << "Unexpected response from the server.";
        QTest::newRow("queue 200 list") << "queue" << 200 << QByteArray("[]") << false
                                        << "Unexpected response from the server.";
        // With no JSON to take a text from, the message falls back to the status code.
        QTest::newRow("stats 500 html")
            << "stats" << 500 << html << false << "Request failed (500)";

        // A 403 has a fixed text that beats everything in the body; at 500, in the next row, the
        // body's message is used.
        QTest::newRow("download 403")
            << "download" << 403 << all << false << "You are not allowed to download this report.";
        QTest::newRow("download 500 message") << "download" << 500 << all << false << "m";

        QTest::newRow("edit approve 201") << "editApprove" << 201 << QByteArray("{}") << true << "";
        // All three keys are present, and message is preferred.
        QTest::newRow("edit approve 400 message first")
            << "editApprove" << 400 << all << false << "m";
        // A null message counts as absent, so the search goes on to error.
        QTest::newRow("edit approve 400 null message")
            << "editApprove" << 400 << QByteArray(R"({"message":null,"error":"Own request"})")
            << false << "Own request";

        // These list calls ignore the server's wording on an error status, even when all three
        // keys are filled.
        QTest::newRow("onboarding list 500 says its own text")
            << "onboardingList" << 500 << all << false
            << "Failed to load pending onboarding approvals";
        QTest::newRow("lms list 400")
            << "lmsList" << 400 << all << false << "Failed to load LMS onboarding list";
        QTest::newRow("approved list 500")
            << "approvedList" << 500 << html << false << "Failed to load approved onboarding list";
        // The list's own text is for error statuses; an unreadable 200 gets the general one.
        QTest::newRow("approved list 200 garbage")
            << "approvedList" << 200 << garbage << false << "Unexpected response from the server.";

        // Approving reads error and nothing else: the same body that gives "m" for an edit gives
        // "e" here, and a body with just detail gives the fallback in the next row.
        QTest::newRow("approve 400 error") << "approve" << 400 << all << false << "e";
        QTest::newRow("approve 400 detail is not read")
            << "approve" << 400 << detail << false << "Failed to approve";
        QTest::newRow("approve 500 html")
            << "approve" << 500 << html << false << "Failed to approve";
        // Unlike a fetch, an approval answered with 200 stands even if its body can't be parsed.
        // Reporting a failure would invite a second approval of something already done.
        QTest::newRow("approve 200 garbage has no note")
            << "approve" << 200 << garbage << true << "";
        // The note is the detail inside welcome_email, with its outer spaces removed.
        QTest::newRow("approve 200 note trimmed")
            << "approve" << 200 << QByteArray(R"({"welcome_email":{"detail":"  Sent to a@b.in "}})")
            << true << "Sent to a@b.in";
        // Trimming leaves nothing, so a blank note looks the same as none.
        QTest::newRow("approve 200 blank note")
            << "approve" << 200 << QByteArray(R"({"welcome_email":{"detail":"   "}})") << true
            << "";
        QTest::newRow("approve 201 without note")
            << "approve" << 201 << QByteArray("{}") << true << "";
        QTest::newRow("reject 400 without error")
            << "reject" << 400 << QByteArray("{}") << false << "Failed to reject";
        // Rejecting also picks error out of the three keys, as approving does.
        QTest::newRow("reject 400 error") << "reject" << 400 << all << false << "e";
    }
    void answers() { checkAnswer(*m_backend, routeOf, run); }

    // Totals in paise: numbers and grouped text read as their value; a missing or null total
    // is 0; anything unreadable is a failure, never a silent 0.
    void totals_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("absent") << QByteArray("{}") << true << qint64(0);
        QTest::newRow("null") << QByteArray(R"({"total":null})") << true << qint64(0);
        // 1234.5 * 100 = 123450 paise.
        QTest::newRow("number") << QByteArray(R"({"total":1234.5})") << true << qint64(123450);
        // The commas are dropped wherever they stand, so Indian grouping works: 123456.75 becomes
        // 12345675 paise.
        QTest::newRow("grouped text")
            << QByteArray(R"({"total":"1,23,456.75"})") << true << qint64(12345675);
        // The value is 0 here too, so ok is all that tells an unreadable total from a real zero.
        QTest::newRow("word") << QByteArray(R"({"total":"n/a"})") << false << qint64(0);
        QTest::newRow("object") << QByteArray(R"({"total":{"v":1}})") << false << qint64(0);
    }
    void totals()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, ok);
        QFETCH(qint64, paise);
        // The status is 200 in every row, so a failure can come from the body alone.
        m_backend->on("GET", QStringLiteral("/api/crm/reports/pending-payable/total/"),
                      FakeBackend::bytes(200, body, "application/json"));
        const CrmReply<qint64> r = await(CRMService::fetchPendingPayableTotal());
        QCOMPARE(r.ok, ok);
        QCOMPARE(r.value, paise);
    }

    // The report export hands over the whole answer; the file name is in its headers.
    void downloadKeepsHeaders()
    {
        m_backend->on(
            "GET", QStringLiteral("/api/crm/approvals/report/export/"),
            FakeBackend::bytes(200, "PK\x03\x04", "application/zip")
                .withHeader("Content-Disposition", "attachment; filename=\"approvals.xlsx\""));
        const auto r = await(CRMService::downloadApprovalReport({}, QStringLiteral("xlsx")));
        QVERIFY(r.ok);
        QCOMPARE(r.value.body, QByteArray("PK\x03\x04"));
        // Set as Content-Disposition and read in lower case: the lookup must not depend on the
        // case of the name.
        QCOMPARE(r.value.header("content-disposition"),
                 QByteArray("attachment; filename=\"approvals.xlsx\""));
    }

    // Edit decisions keep the reply's own fields for the dialog.
    void editDecisionKeepsReply()
    {
        // The call fails with 400, yet can_decide must survive next to the message.
        m_backend->on(
            "POST", QStringLiteral("/api/crm/edit-requests/4/reject/"),
            FakeBackend::json(400, QJsonObject{{"error", "Own request"}, {"can_decide", false}}));
        const CrmOutcome o = await(CRMService::rejectEditRequest(4, QStringLiteral("x")));
        QVERIFY(!o.ok);
        QCOMPARE(o.message, QStringLiteral("Own request"));
        // Comparing with a JSON false, not with toBool(), matters: a lost key would also read as
        // false through toBool().
        QCOMPARE(o.reply.value("can_decide"), QJsonValue(false));
    }

    void timeOut()
    {
        // Must be set before the call starts; 50 ms keeps the wait short.
        CRMService::s_jsonTimeout = std::chrono::milliseconds(50);
        m_backend->on("POST", QStringLiteral("/api/crm/edit-requests/4/approve/"),
                      FakeBackend::json(200, QJsonObject{}));
        // The route has an answer but it is held back, so the call can end just by its own time
        // limit.
        m_backend->hold("POST",
                        QStringLiteral("/api/crm/edit-requests/4/approve/")); // never answered
        const CrmOutcome o = await(CRMService::approveEditRequest(4));
        QVERIFY(!o.ok);
        // No HTTP answer came, so there is no status to report and it stays 0.
        QCOMPARE(o.status, 0);
        QCOMPARE(o.message, net::TimeoutError::timeoutMessage());
        QVERIFY(o.timedOut());
    }

    // Covers one list fetch and one posted decision. As in cases(), the paths are given without
    // /api.
    void unauthorisedGoesThroughTheWrapper()
    {
        // The bearer-only lists still get their refresh.
        checkRefreshedOnce(*m_backend, "GET", QStringLiteral("/admin/onboarding-approvals/"),
                           okList(),
                           [] { return listOk(await(CRMService::fetchOnboardingApprovals())); });
        // A POST has a body to send again after the refresh, which the list fetch above does not
        // exercise.
        checkRefreshedOnce(
            *m_backend, "POST", QStringLiteral("/admin/clients/11/reject/"),
            FakeBackend::json(200, QJsonObject{}), [] {
                return await(CRMService::rejectOnboarding(11, QStringLiteral("CLIENT"),
                                                          std::nullopt, QStringLiteral("x")))
                    .ok;
            });
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this source file and not
// in a header.
NORVANE_TEST(TstCrmServiceApprovals)
#include "tst_crm_service_approvals.moc"
