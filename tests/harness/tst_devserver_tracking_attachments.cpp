/*
 * Saves the documents of a recovery case through the development backend and checks that the
 * detail, the report and the options all tell the same story afterwards. Reads are plain GET
 * requests parsed as JSON, and writes go out as multipart with a JSON payload beside the files,
 * all as one user. The server is started anew for each slot. The second slot is one long sequence:
 * it creates a record as a draft, reads back the ids the server gave, and then uses them to change
 * that record until it goes for approval.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

namespace {

const QString kAttachFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);
// Ends with a slash, so "report/", "options/" or an id followed by "/" is appended directly.
const QString kBase = QStringLiteral("/api/crm/physical-share-attachments/");

// Returns the first deal with this code, or an empty object when there is none. The slots use both
// results: to pick a deal and, through isEmpty(), to prove that it is absent from a list.
QJsonObject dealCoded(const QJsonArray &deals, const QString &code)
{
    for (const QJsonValue &v : deals)
        if (v.toObject().value("deal_code").toString() == code)
            return v.toObject();
    return {};
}

} // namespace

// A recovery case's documents are records: the report's rows open in the detail, the options
// split the sign-up cases by whether they have documents, and saves change all three.
class TstDevServerTrackingAttachments : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path)
    {
        return call(m_nam, *m_server, "crm.admin", method, path);
    }

    // A save: the JSON payload part and files as (part name, file name).
    Answer save(const QByteArray &method, const QString &path, const QJsonObject &payload,
                const QList<QPair<QString, QString>> &files = {})
    {
        // The payload travels as a text part holding compact JSON, so its structure survives next
        // to the binary parts of the same request.
        return sendParts(m_nam, *m_server, "crm.admin", method, path,
                         {{QStringLiteral("payload"), QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))}},
                         files);
    }

    QJsonObject object(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).object(); }
    QJsonArray array(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).array(); }

private slots:
    void init()
    {
        startAfresh(m_server, kAttachFixtures);
    }
    void cleanup() { m_server.reset(); }

    void reportRowsOpenAndOptionsAgree()
    {
        const QJsonArray report = array(kBase + "report/");
        // With an empty report the loop below would check nothing and the slot would still pass.
        QVERIFY(!report.isEmpty());
        const QJsonObject options = object(kBase + "options/");
        const QJsonArray with = options.value("deals_with_documents").toArray();
        // Equal sizes, together with the lookup of each row below, rule out extra deals in the
        // options that the report does not show.
        QCOMPARE(with.size(), report.size());
        for (const QJsonValue &v : report) {
            const QJsonObject row = v.toObject();
            const QJsonObject detail = object(kBase + QString::number(row.value("id").toInteger()) + "/");
            QCOMPARE(detail.value("deal").toObject().value("deal_code"), row.value("deal").toObject().value("deal_code"));
            // The same key has two shapes: the report gives the number of holders, the detail
            // gives the holders themselves.
            QCOMPARE(row.value("holders").toInt(), detail.value("holders").toArray().size());
            QCOMPARE(dealCoded(with, row.value("deal").toObject().value("deal_code").toString()).value("attachment_id"),
                     row.value("id"));
            // The two option lists must not overlap: a deal that has documents may not be offered
            // again as one without.
            QVERIFY(dealCoded(options.value("deals_without_documents").toArray(),
                              row.value("deal").toObject().value("deal_code").toString()).isEmpty());
        }
    }

    void savesChangeTheRecordTheReportAndTheOptions()
    {
        // The slot relies on the fixtures leaving this deal without documents; if it is not in the
        // list, the id check that follows fails first.
        const QJsonObject deal = dealCoded(object(kBase + "options/").value("deals_without_documents").toArray(),
                                           QStringLiteral("DC-101-2"));
        QCOMPARE(deal.value("id").toInteger(), 101);
        // Stays empty until the first employee with a mail address is found, and the isEmpty()
        // test keeps later ones from replacing it. An address is needed because the save is
        // expected to mail this person.
        QJsonObject preparer;
        for (const QJsonValue &v : object(kBase + "options/").value("employees").toArray())
            if (preparer.isEmpty() && v.toObject().value("has_email").toBool())
                preparer = v.toObject();
        QVERIFY(!preparer.isEmpty());
        const QJsonObject payload{{"sale", 101}, {"deal_code", "DC-101-2"},
                                  {"holders", QJsonArray{QJsonObject{{"holder_no", "1"}, {"name", "Lata Iyer"},
                                                                     {"life_status", "ALIVE"}}}},
                                  {"claimants", QJsonArray{}},
                                  {"share_details", QJsonArray{"SHARE_CERTIFICATE"}},
                                  {"demat", QJsonObject{{"needs_preparation", false}}},
                                  {"case_types", QJsonArray{"DUPLICATE"}},
                                  {"case_documents", QJsonArray{QJsonObject{{"key", "INDEMNITY"}, {"needs_preparation", true}, {"prepared_by", preparer.value("id")}}}},
                                  {"from_client", QJsonArray{}}, {"client_requests", QJsonArray{}}, {"approver", 2}};
        // Part names tie files to entries of the payload: "share-" plus the key of a share
        // document, and "holders-0-" plus a field for the first holder, counted from zero.
        const Answer made = save("POST", kBase, payload,
                                 {{"share-SHARE_CERTIFICATE", "cert.pdf"}, {"holders-0-address_proof_file", "aadhaar.pdf"}});
        QCOMPARE(made.status, 201);
        const QJsonObject answer = QJsonDocument::fromJson(made.body).object();
        // Something is still to be prepared: kept as a draft, the preparer mailed.
        QCOMPARE(answer.value("approval").toObject().value("status").toString(), QStringLiteral("DRAFT"));
        QVERIFY(!answer.value("sent_for_approval").toBool());
        // The one mailed is the employee named in prepared_by of the indemnity, the document that
        // still needs preparation.
        QCOMPARE(answer.value("mail_results").toArray().first().toObject().value("name"), preparer.value("name"));
        const qint64 id = answer.value("id").toInteger();
        QJsonObject detail = object(kBase + QString::number(id) + "/");
        const QJsonObject cert = detail.value("share_details").toArray().first().toObject().value("file").toObject();
        QCOMPARE(cert.value("name").toString(), QStringLiteral("cert.pdf"));
        QCOMPARE(detail.value("holders").toArray().first().toObject().value("address_proof_file").toObject()
                     .value("name").toString(), QStringLiteral("aadhaar.pdf"));
        // Having a name in the record is not enough; the stored file must also open at the address
        // given for it.
        QCOMPARE(fetch("GET", cert.value("url").toString()).status, 200);
        QCOMPARE(dealCoded(object(kBase + "options/").value("deals_with_documents").toArray(), "DC-101-2")
                     .value("attachment_id").toInteger(), id);
        QCOMPARE(save("POST", kBase, payload).status, 400); // the case has its documents

        // Prepared and uploaded now, with the certificate removed: sent for approval.
        QJsonObject again = payload;
        // The record is addressed by its id in the path from here on, so the deal is not named
        // again in the payload.
        again.remove("sale");
        again.remove("deal_code");
        // Two things change for the indemnity: it no longer needs preparation, and its file comes
        // along in the part "case-INDEMNITY". The approval then moves from DRAFT to PENDING.
        again.insert("case_documents", QJsonArray{QJsonObject{{"key", "INDEMNITY"}, {"needs_preparation", false}}});
        // Files are removed by the id the server gave them, which is why the detail had to be read
        // after the first save.
        again.insert("remove_files", QJsonArray{cert.value("id")});
        // Sent back just as the detail returned them, with the stored address proof inside and no
        // new file part, to show that a save keeps a file it is not told to remove.
        QJsonArray holders = detail.value("holders").toArray();
        again.insert("holders", holders);
        const Answer changed = save("PUT", kBase + QString::number(id) + "/", again, {{"case-INDEMNITY", "indemnity.pdf"}});
        QCOMPARE(changed.status, 200);
        QCOMPARE(QJsonDocument::fromJson(changed.body).object().value("approval").toObject().value("status").toString(),
                 QStringLiteral("PENDING"));
        detail = object(kBase + QString::number(id) + "/");
        // isNull() is false for a missing key, so the share entry must still be listed with an
        // explicit null as its file.
        QVERIFY(detail.value("share_details").toArray().first().toObject().value("file").isNull());
        QCOMPARE(detail.value("holders").toArray().first().toObject().value("address_proof_file").toObject()
                     .value("name").toString(), QStringLiteral("aadhaar.pdf")); // kept
        const QJsonObject row = recordWithId(array(kBase + "report/"), id);
        QCOMPARE(row.value("uploaded").toInt(), 1);
        QCOMPARE(row.value("documents").toInt(), 3);
        // One uploaded and these two awaited make up the three documents. The removed certificate
        // counts as awaited again, and the comparison also fixes the order of the names.
        QCOMPARE(row.value("awaiting_upload").toArray(), (QJsonArray{"Share Certificate", "CML"}));
    }
};
// The moc include that follows supplies the meta-object code for the Q_OBJECT class declared in
// this .cpp file.
NORVANE_TEST(TstDevServerTrackingAttachments)

#include "tst_devserver_tracking_attachments.moc"
