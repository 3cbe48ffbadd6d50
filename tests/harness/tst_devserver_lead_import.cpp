/*
 * Posts small workbooks, built in memory or read from the fixtures, to a development server over
 * HTTP and checks both the JSON answer and the lead list read back afterwards. Each test function
 * runs between init() and cleanup(), so it has its own server object, while the network manager is
 * shared by them all. Counts are compared with a reading taken before the upload, because the
 * server already holds leads. Within the first test the order of uploads matters: the repeat with
 * the same key and the later import without one both rely on the rows the first import created.
 */
#include "core/export/xl_workbook.h"
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

using namespace devserver_test;

namespace {

// Builds a multipart body with a single part, a form field named "file". The boundary text
// "norvane" is fixed here, so every request that sends this body has to name the same boundary in
// its Content-Type header, or the server cannot find the part.
QByteArray partsBody(const QString &filename, const QByteArray &bytes)
{
    // The blank line (two CRLF pairs) ends the part's headers and the content starts right after
    // it. The CRLF before the closing boundary belongs to the boundary, not to the file. Joining
    // QByteArrays keeps zero bytes, which a zipped workbook contains.
    return "--norvane\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" + filename.toUtf8() +
           "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n--norvane--\r\n";
}

} // namespace

// The lead import reads the uploaded workbook: each good row becomes one of the caller's leads,
// the rest are reported by row with their reason, and a file that is no .xlsx is refused.
class TstDevServerLeadImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    // Sends the file as lms.officer, the user whose leads myLeads() reads, so that a rise in that
    // list can be put down to the upload. With an empty key the request has no Idempotency-Key
    // header at all and counts as a new import.
    Answer upload(const QString &filename, const QByteArray &bytes, const QByteArray &key = {})
    {
        QNetworkRequest request(m_server->url(QStringLiteral("/api/leads/import-excel/")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=norvane"));
        request.setRawHeader("Authorization", bearerFor("lms.officer"));
        if (!key.isEmpty())
            request.setRawHeader("Idempotency-Key", key);
        // Blocks until the coroutine has its answer, which lets the tests read as straight
        // sequences of steps.
        return QCoro::waitFor(send(m_nam, request, "POST", partsBody(filename, bytes)));
    }
    // A body that is not a JSON array gives an empty array here, so a failed call shows up as a
    // size of 0 and not as an error of its own.
    QJsonArray myLeads()
    {
        return QJsonDocument::fromJson(call(m_nam, *m_server, "lms.officer", "GET", "/api/leads/?month=ALL").body).array();
    }

private slots:
    void init()
    {
        startAfresh(m_server);
    }
    // Qt Test calls this after a failed test function too, so no server object is carried over
    // into the next test.
    void cleanup() { m_server.reset(); }

    void rowsBecomeLeadsOrAreReported()
    {
        // A sheet written with a table keeps its texts as shared strings; the phone of the first
        // row is a number cell, as a sheet typed by hand has it.
        XlWorkbook book;
        XlWorksheet &sheet = book.addSheet(QStringLiteral("Leads"));
        const QStringList headings{"name", "phone", "email", "source", "products", "city", "state", "remarks"};
        for (int i = 0; i < headings.size(); ++i)
            sheet.setText(0, i, headings.at(i));
        sheet.setText(1, 0, "Kiran Bose");
        // Stored as a number, the phone must still come back as the text "9812345670", with no
        // exponent or decimals; the check on the created lead below relies on that.
        sheet.setNumber(1, 1, 9812345670);
        sheet.setText(1, 2, "kiran.bose@example.in");
        // Lower case and a space after the comma are deliberate input: the lead is expected to
        // hold the two entries "PMS" and "IEPF".
        sheet.setText(1, 4, "pms, iepf");
        sheet.setText(1, 5, "Pune");
        sheet.setText(1, 7, "Met at the expo");
        const QList<QStringList> rest{{"Anil", "98765"},               // row 3: too short
                                      {"", "9811111111"},               // row 4: no name
                                      {"Arjun Nair", "+91 99887 76655"}, // row 5: lead 413's
                                      {"Kiran B", "98123-45670"},       // row 6: row 2's
                                      {"Lalit Rao", "9900011122"}};     // row 7
        // Sheet indexes start at 0 and the answer counts rows from 1 with the heading as row 1. So
        // entry r of the list sits at index r + 2 and is reported as row r + 3: "Anil" is entry 0,
        // index 2, row 3.
        for (int r = 0; r < rest.size(); ++r)
            for (int i = 0; i < rest.at(r).size(); ++i)
                sheet.setText(r + 2, i, rest.at(r).at(i));
        XlWorksheet::Table table;
        table.name = QStringLiteral("Leads");
        // The last row is a zero-based index: five entries after the heading and the Kiran Bose
        // row end at index 6, which is 5 + 1.
        table.lastRow = int(rest.size()) + 1;
        table.lastColumn = int(headings.size()) - 1;
        table.headers = headings;
        sheet.addTable(table);

        const qsizetype before = myLeads().size();
        const Answer a = upload(QStringLiteral("leads.xlsx"), book.toBytes(), "import-1");
        QCOMPARE(a.status, 201);
        const QJsonObject result = QJsonDocument::fromJson(a.body).object();
        // Six data rows go in. Kiran Bose and Lalit Rao are created, and the other four are
        // skipped, each for a different reason.
        QCOMPARE(result.value("created").toInt(), 2);
        QCOMPARE(result.value("skipped_count").toInt(), 4);
        const QList<QPair<int, QString>> skipped{{3, "Invalid phone number"}, {4, "Name is required"},
                                                {5, "Duplicate of an open lead"}, {6, "Duplicate of an earlier row"}};
        const QJsonArray rows = result.value("skipped_rows").toArray();
        // The sizes must match before the loop, since QCOMPARE leaves the function on a mismatch
        // and skipped.at(i) would otherwise run past the end of the expected list.
        QCOMPARE(rows.size(), skipped.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).toObject().value("row").toInt(), skipped.at(i).first);
            QCOMPARE(rows.at(i).toObject().value("reason").toString(), skipped.at(i).second);
        }
        // Index 2 is the third skipped row, row 5 of the sheet. A skipped row carries its name as
        // well, so that the user can recognise it.
        QCOMPARE(rows.at(2).toObject().value("name").toString(), QStringLiteral("Arjun Nair"));

        const QJsonArray mine = myLeads();
        QCOMPARE(mine.size(), before + 2);
        QJsonObject kiran;
        for (const QJsonValue &v : mine)
            if (v.toObject().value("name") == QJsonValue("Kiran Bose"))
                kiran = v.toObject();
        QCOMPARE(kiran.value("phone").toString(), QStringLiteral("9812345670"));
        QCOMPARE(kiran.value("products").toArray(), (QJsonArray{"PMS", "IEPF"}));
        QCOMPARE(kiran.value("status").toString(), QStringLiteral("NEW"));
        // The list names the holder and the team leader as the people table does.
        QCOMPARE(kiran.value("assigned_to").toObject().value("username").toString(),
                 QStringLiteral("Rahul Menon"));
        QCOMPARE(kiran.value("assigned_tl").toObject().value("username").toString(),
                 QStringLiteral("Neha Iyer"));

        // The same upload sent again (its key) answers the first import and adds nothing.
        const Answer again = upload(QStringLiteral("leads.xlsx"), book.toBytes(), "import-1");
        QCOMPARE(QJsonDocument::fromJson(again.body).object(), result);
        QCOMPARE(myLeads().size(), before + 2);
        // Sent as a new import, its rows are the open leads' now.
        const QJsonObject second = QJsonDocument::fromJson(upload(QStringLiteral("leads.xlsx"), book.toBytes()).body).object();
        // Without a key nothing is replayed and the rows are judged again. Kiran Bose and Lalit
        // Rao, created the first time, now match open leads by phone, so not even they are added.
        QCOMPARE(second.value("created").toInt(), 0);
    }

    // Into a campaign, the rows join its pool unassigned, and the answer counts the pool.
    void campaignImportFillsItsPool()
    {
        XlWorkbook book;
        XlWorksheet &sheet = book.addSheet(QStringLiteral("Leads"));
        // The headings are capitalised here and lower case in the test above; both spellings have
        // to be recognised.
        sheet.setText(0, 0, "Name");
        sheet.setText(0, 1, "Phone");
        sheet.setText(1, 0, "Pool One");
        sheet.setText(1, 1, "9700000001");
        sheet.setText(2, 0, "Pool Two");
        sheet.setText(2, 1, "9700000002");
        const QJsonObject before = QJsonDocument::fromJson(
            call(m_nam, *m_server, "crm.admin", "GET", "/api/leads/campaigns/3/").body).object();
        // The request is built by hand because upload() is tied to the general import path and to
        // lms.officer, while this one goes to campaign 3 as crm.admin.
        QNetworkRequest request(m_server->url(QStringLiteral("/api/leads/campaigns/3/import-excel/")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=norvane"));
        request.setRawHeader("Authorization", bearerFor("crm.admin"));
        const Answer a = QCoro::waitFor(send(m_nam, request, "POST", partsBody(QStringLiteral("pool.xlsx"), book.toBytes())));
        QCOMPARE(a.status, 201);
        const QJsonObject result = QJsonDocument::fromJson(a.body).object();
        QCOMPARE(result.value("created").toInt(), 2);
        // A lower bound, as the pool may already hold leads besides the two just added. The exact
        // growth is checked through lead_count.
        QVERIFY(result.value("in_pool").toInt() >= 2);
        const QJsonObject after = QJsonDocument::fromJson(
            call(m_nam, *m_server, "crm.admin", "GET", "/api/leads/campaigns/3/").body).object();
        QCOMPARE(after.value("lead_count").toInt(), before.value("lead_count").toInt() + 2);
        // An unknown campaign is answered with 404 even though no workbook is sent along.
        QCOMPARE(call(m_nam, *m_server, "crm.admin", "POST", "/api/leads/campaigns/99999/import-excel/").status, 404);
    }

    void theTemplatesInlineSheetIsRead()
    {
        QFile file(QStringLiteral(NORVANE_DEVSERVER_FIXTURES "/lms/leads/kit_lead_import_template.xlsx"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const Answer a = upload(QStringLiteral("template.xlsx"), file.readAll());
        QCOMPARE(a.status, 201);
        const QJsonObject result = QJsonDocument::fromJson(a.body).object();
        // Its sample row has the phone of an open lead (Meera Iyer's).
        QCOMPARE(result.value("created").toInt(), 0);
        // On an empty array first() gives an undefined value and toObject() an empty object, so a
        // missing report fails the comparisons below instead of crashing.
        const QJsonObject row = result.value("skipped_rows").toArray().first().toObject();
        QCOMPARE(row.value("row").toInt(), 2);
        QCOMPARE(row.value("name").toString(), QStringLiteral("Asha Rao"));
        QCOMPARE(row.value("reason").toString(), QStringLiteral("Duplicate of an open lead"));
    }

    void filesThatAreNoXlsxAreRefused()
    {
        const qsizetype before = myLeads().size();
        // One file has the wrong extension, the other has the right extension but holds plain
        // comma-separated text. The second shows that the content counts and not just the name.
        for (const auto &[name, bytes] : {std::pair{QStringLiteral("old.xls"), QByteArray("\xD0\xCF\x11\xE0")},
                                          std::pair{QStringLiteral("fake.xlsx"), QByteArray("name,phone\nA,9811111111\n")}}) {
            const Answer a = upload(name, bytes);
            QCOMPARE(a.status, 400);
            QVERIFY(!QJsonDocument::fromJson(a.body).object().value("error").toString().isEmpty());
        }
        // The phone in the text file is well formed, so this also shows that a refused file leaves
        // no lead behind.
        QCOMPARE(myLeads().size(), before);
    }
};

NORVANE_TEST(TstDevServerLeadImport)

#include "tst_devserver_lead_import.moc"
