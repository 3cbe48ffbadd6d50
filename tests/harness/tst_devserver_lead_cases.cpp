/*
 * Checks over HTTP that recovery cases, their documents and unlisted case forms are kept by the
 * development server once written. Each slot begins with init, sends its requests through call, or
 * through form for multipart posts, and compares the answers with values known from the fixtures.
 * Writes are followed by a fresh GET where the stored record matters, so an answer that merely
 * echoes the request is not enough. Steps within a slot build on each other and their order
 * counts: mailing, for one, is expected to be refused until a quotation and then an address are
 * stored.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

namespace {

const QString kCaseFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

struct FormPart
{
    QByteArray name;
    QByteArray filename; // empty: a text field
    QByteArray data;
};

// Joins the parts into a multipart/form-data body. With boundary b, a text field a holding 1
// becomes "--b", its Content-Disposition header, an empty line, "1" and finally "--b--", each
// ended by CRLF. Names, file names and data go in unescaped, so a name must hold no quote and the
// data must not contain the boundary.
QByteArray formBody(const QList<FormPart> &parts, const QByteArray &boundary)
{
    QByteArray body;
    for (const FormPart &p : parts) {
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + p.name + "\"";
        if (!p.filename.isEmpty())
            body += "; filename=\"" + p.filename + "\"\r\nContent-Type: application/octet-stream";
        // The empty line ends the part's headers; without it the data would be read as another
        // header.
        body += "\r\n\r\n" + p.data + "\r\n";
    }
    return body + "--" + boundary + "--\r\n";
}

} // namespace

// The lead case forms of the development backend are records: a case, its documents and an
// unlisted form are read back as written, and a document is deleted only from its own lead.
class TstDevServerLeadCases : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Sends as lms.officer and blocks until the answer has arrived, so the slots can be written as
    // plain sequences. The type defaults to JSON and form overrides it.
    Answer call(const QByteArray &method, const QString &path, const QByteArray &body = {},
                const QByteArray &type = "application/json")
    {
        QNetworkRequest request = requestAs(*m_server, "lms.officer", path);
        request.setRawHeader("Content-Type", type);
        return QCoro::waitFor(send(m_nam, request, method, body));
    }
    Answer form(const QString &path, const QList<FormPart> &parts)
    {
        // The same boundary has to appear in the body and in the Content-Type header, or the
        // server cannot split the parts. A fixed one will do because no test data contains it.
        const QByteArray boundary = "lead-cases-boundary";
        return call("POST", path, formBody(parts, boundary),
                    "multipart/form-data; boundary=" + boundary);
    }
    // A body that is not a JSON object yields an empty object, so a failed request shows up as a
    // failed comparison on a missing value.
    QJsonObject object(const Answer &a) { return QJsonDocument::fromJson(a.body).object(); }
    // Returns the raw value, not an object, so that a lead without a case (null) can be told from
    // one whose case is empty.
    QJsonValue caseOf(qint64 lead)
    {
        return object(call("GET", QStringLiteral("/api/recovery/%1/").arg(lead))).value("case");
    }

private slots:
    // Qt Test runs this before each slot, which lets one slot delete a document while another
    // still expects all seven.
    void init()
    {
        startAfresh(m_server, kCaseFixtures);
    }
    void cleanup() { m_server.reset(); }

    void casesAreListedLeadsWithTheirRecords()
    {
        QSet<qint64> listed;
        for (const QJsonValue &v :
             QJsonDocument::fromJson(call("GET", "/api/leads/?month=ALL").body).array())
            listed.insert(v.toObject().value("id").toInteger());
        QVERIFY(listed.contains(2801) && listed.contains(2802) && listed.contains(2803));
        const QJsonObject with = caseOf(2801).toObject();
        QCOMPARE(with.value("recovery_code").toString(), QStringLiteral("RC-2025-0101"));
        QCOMPARE(with.value("documents").toArray().size(), 7);
        // isNull() is false for a missing key, so the answer must carry "case" as an explicit
        // null.
        QVERIFY(caseOf(2802).isNull());
    }

    // Who saved a lead's case form and who uploaded a case document are named as the people
    // table names them, never by their login, on record and after a save.
    void savedAndUploadedByNameThePerson()
    {
        const QHash<QString, QJsonObject> table = peopleTable(kCaseFixtures);
        QSet<QString> names;
        for (const QJsonObject &p : table)
            names.insert(p.value("full_name").toString());
        const QString officer = table.value("lms.officer").value("full_name").toString();
        // A missing name would read as an empty string and could equal an equally empty
        // updated_by, so the expected value is checked first.
        QVERIFY(!officer.isEmpty());
        QCOMPARE(object(call("GET", "/api/unlisted-case/801/")).value("updated_by").toString(),
                 officer);
        const QJsonArray docs = caseOf(2801).toObject().value("documents").toArray();
        QVERIFY(!docs.isEmpty());
        for (const QJsonValue &v : docs)
            QVERIFY2(names.contains(v.toObject().value("uploaded_by_name").toString()),
                     qPrintable(v.toObject().value("uploaded_by_name").toString()));
        const Answer saved =
            call("POST", "/api/unlisted-case/801/",
                 R"({"case_form": {"product_requirement": "Pre-IPO shares", "city": "Pune"}})");
        QCOMPARE(saved.status, 200);
        QCOMPARE(object(saved).value("updated_by").toString(), officer);
        QCOMPARE(object(call("GET", "/api/unlisted-case/801/")).value("updated_by").toString(),
                 officer);
    }

    void writesAreReadBack()
    {
        // Lead 2802 has no case in the fixtures, so this first post creates one and answers 201.
        Answer opened = form("/api/recovery/2802/", {{"follow_up_stage", {}, "INITIAL_DISCUSSION"},
                                                     {"send_to_backend", {}, "false"}});
        QCOMPARE(opened.status, 201);
        QVERIFY(object(opened).value("case").toObject().value("recovery_code").toString().startsWith("RC-"));
        // The two JSON lists run parallel to the repeated "files" parts: index 1 pairs OTHER,
        // "Court order" and order.pdf, which is why docs.at(1) is checked for that label below.
        const Answer uploaded =
            form("/api/recovery/2802/documents/",
                 {{"types", {}, R"(["PAN_AADHAAR","OTHER"])"},
                  {"custom_labels", {}, R"(["","Court order"])"},
                  {"files", "pan.pdf", "P"},
                  {"files", "order.pdf", "O"}});
        QCOMPARE(uploaded.status, 201);
        QCOMPARE(QJsonDocument::fromJson(uploaded.body).array().size(), 2);
        const QJsonArray docs = caseOf(2802).toObject().value("documents").toArray();
        QCOMPARE(docs.size(), 2);
        QCOMPARE(docs.at(1).toObject().value("custom_type_label").toString(), QStringLiteral("Court order"));

        // Mailing needs a quotation on file and the lead's address.
        QCOMPARE(call("POST", "/api/recovery/2802/document-email/", R"({"kind":"QUOTATION"})").status, 400);
        QCOMPARE(form("/api/recovery/2802/quotation/", {{"sheet", "sheet.xlsx", "PK"}}).status, 200);
        // The quotation is now on file, so the refusal left is the one about the address, told
        // apart by its text.
        const Answer noMail = call("POST", "/api/recovery/2802/document-email/", R"({"kind":"QUOTATION"})");
        QCOMPARE(object(noMail).value("error").toString(), QStringLiteral("The lead has no email address"));
        QCOMPARE(call("PATCH", "/api/leads/2802/", R"({"email":"harish@example.in"})").status, 200);
        const Answer mailed = call("POST", "/api/recovery/2802/document-email/", R"({"kind":"QUOTATION"})");
        QCOMPARE(mailed.status, 200);
        QCOMPARE(object(mailed).value("to_email").toString(), QStringLiteral("harish@example.in"));

        // Only the sheet is posted here. The stage saved when the case was opened must still be
        // there, so a field left out of a post keeps its value.
        const Answer sheet = form("/api/recovery/2802/", {{"share_valuation_sheet", "v.xlsx", "PK"}});
        QCOMPARE(object(sheet).value("case").toObject().value("share_valuation_sheet").toString(),
                 QStringLiteral("/media/recovery/2802/v.xlsx"));
        QCOMPARE(object(sheet).value("case").toObject().value("follow_up_stage").toString(),
                 QStringLiteral("INITIAL_DISCUSSION"));
    }

    void documentsAreDeletedOnlyFromTheirLead()
    {
        // Gives lead 2802 a case of its own, so that the refused delete below is tried against a
        // lead that has one.
        form("/api/recovery/2802/", {{"follow_up_stage", {}, "INITIAL_DISCUSSION"}});
        QCOMPARE(call("DELETE", "/api/recovery/2802/documents/501/").status, 404);
        // The 404 alone would not show that the document survived; the owner's count must still be
        // 7, and drops to 6 only after the delete through lead 2801.
        QCOMPARE(caseOf(2801).toObject().value("documents").toArray().size(), 7);
        QCOMPARE(call("DELETE", "/api/recovery/2801/documents/501/").status, 200);
        QCOMPARE(caseOf(2801).toObject().value("documents").toArray().size(), 6);
    }

    void unlistedFormIsSavedAndMovesThePlace()
    {
        const QJsonObject stored = object(call("GET", "/api/unlisted-case/2803/"));
        QCOMPARE(stored.value("case_form").toObject().value("company_share_name").toString(),
                 QStringLiteral("Orbit Aerospace"));
        QVERIFY(!stored.value("updated_at").toString().isEmpty());
        // Starts from the stored answers and changes one, so the post carries the whole form.
        QJsonObject answers = stored.value("case_form").toObject();
        answers.insert("city", "Udaipur");
        const QByteArray body = QJsonDocument(QJsonObject{{"case_form", answers}}).toJson();
        const QJsonObject saved = object(call("POST", "/api/unlisted-case/2803/", body));
        // This city is at the top level of the answer, beside the form and not inside it: saving
        // the form also moves the lead's place.
        QCOMPARE(saved.value("city").toString(), QStringLiteral("Udaipur"));
        QCOMPARE(object(call("GET", "/api/unlisted-case/2803/")).value("case_form").toObject().value("city").toString(),
                 QStringLiteral("Udaipur"));
        // A case_form that is a number and not an object has to be refused.
        QCOMPARE(call("POST", "/api/unlisted-case/2803/", R"({"case_form": 1})").status, 400);
    }
};
NORVANE_TEST(TstDevServerLeadCases)

#include "tst_devserver_lead_cases.moc"
