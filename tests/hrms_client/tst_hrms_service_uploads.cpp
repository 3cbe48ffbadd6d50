/*
 * Runs the multipart uploads of HrmsService against a fake backend and checks the parts that reach
 * it. A test registers a route, awaits the service call, then reads the recorded request back
 * through only() and compares part names, file names and bodies. The backend is rebuilt around
 * every test, while the temporary directory that supplies the upload files lives as long as the
 * test object. Because only() insists on a single request, a test that makes several calls must
 * clear the backend between them.
 */
#include "hrms_endpoint_table.h"

#include "support/norvane_test.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

using namespace hrms_test;
using H = HrmsService;

// The multipart operations built outside the frame's one-file senders: claims, assets with
// photos, learning material with files, and the document and policy uploads.
class TstHrmsServiceUploads : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    QTemporaryDir m_dir;

    // The file's content is its own name, so name.size() doubles as the byte count. That holds for
    // ASCII names: "bill.pdf" gives 8 characters and 8 bytes, but a non-ASCII name would take more
    // bytes in UTF-8 than size() reports.
    H::File file(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write the test file");
        // The data may still sit in QFile's buffer here; the destructor flushes and closes it on
        // return, before the caller can pass the path to an upload.
        f.write(name.toUtf8());
        return H::File{name, path, name.size(), {}};
    }

    // Aborts through qFatal because QVERIFY and QCOMPARE expand to a bare return, which a function
    // returning a value cannot use.
    RecordedRequest only() const
    {
        const QList<RecordedRequest> all = m_backend->requests();
        if (all.size() != 1)
            qFatal("expected exactly one request");
        return all.first();
    }

    // The parts as "name" or "name:file name", sorted (the backend does not keep their order).
    static QStringList names(const RecordedRequest &r)
    {
        QStringList out;
        for (const auto &p : r.parts)
            out.append(p.filename.isEmpty() ? p.name : p.name + QLatin1Char(':') + p.filename);
        // Sorting keeps duplicates, so a part sent twice still makes the comparison fail.
        out.sort();
        return out;
    }
    static QStringList sorted(QStringList list)
    {
        list.sort();
        return list;
    }

private slots:
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        // Needs the new backend, so it has to follow the line that creates it.
        startSession(*m_backend);
    }
    void cleanup() { m_backend.reset(); }

    void newClaimWithoutReceipts()
    {
        m_backend->on("POST", "/api/hrms/reimbursements/", object());
        // No id means a POST to the collection. The empty receipt and removal lists must add no
        // parts, which the exact name list below proves.
        await(H::saveReimbursement({{"title", "Cab"}, {"category", "TRAVEL"}}, std::nullopt,
                                   QJsonArray{QJsonObject{{"amount", 450}}}, {}, {}, false));
        const RecordedRequest r = only();
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
        QCOMPARE(names(r), sorted(QStringList({"title", "category", "items", "submit"})));
        QCOMPARE(r.part("items")->data, QByteArray(R"([{"amount":450}])"));
        QCOMPARE(r.part("submit")->data, QByteArray("false"));
    }

    void existingClaimWithReceipts()
    {
        m_backend->on("PATCH", "/api/hrms/reimbursements/12/", object());
        // With id 12 the same call becomes a PATCH on that claim. The empty items array is still
        // sent as a part.
        await(H::saveReimbursement({}, 12, QJsonArray{}, {file("bill.pdf"), file("taxi.png")},
                                   {4, 9}, true));
        const RecordedRequest r = only();
        QCOMPARE(names(r), sorted(QStringList({"items", "submit", "remove_receipts",
                                               "receipts:bill.pdf", "receipts:taxi.png"})));
        QCOMPARE(r.part("remove_receipts")->data, QByteArray("[4,9]"));
        QCOMPARE(r.part("submit")->data, QByteArray("true"));
    }

    void assetWithPhotos()
    {
        m_backend->on("PUT", "/api/hrms/assets/4/", object());
        const QJsonObject fields{{"name", "Laptop"}, {"serial", QJsonValue::Null}, {"cost", 52000}};
        await(H::updateAsset(4, fields, {file("front.png")}, {4, 9}));
        const RecordedRequest r = only();
        QVERIFY(r.header("Content-Type").startsWith("multipart/form-data"));
        // A JSON null must arrive as an empty part, not as the text "null".
        QCOMPARE(r.part("serial")->data, QByteArray());
        QCOMPARE(r.part("cost")->data, QByteArray("52000"));
        // Removed photo ids travel as plain "4,9", unlike the JSON array "[4,9]" that claims use
        // for receipts.
        QCOMPARE(r.part("remove_photos")->data, QByteArray("4,9"));
        QCOMPARE(r.part("photos")->filename, QStringLiteral("front.png"));
    }

    void learningMaterialWithFiles()
    {
        m_backend->on("POST", "/api/hrms/learning-material/", object());
        await(H::addLearningMaterial("Guide", "d", "HR", "", 3, {file("a.pdf"), file("b.pdf")}));
        const RecordedRequest r = only();
        // The empty link still gets a part, and both files repeat the part name "files".
        QCOMPARE(names(r), sorted(QStringList({"title", "description", "category", "link",
                                               "program", "files:a.pdf", "files:b.pdf"})));
        QCOMPARE(r.part("program")->data, QByteArray("3"));
    }

    void documentAndPolicyUploads()
    {
        m_backend->on("POST", "/api/hrms/employee-documents/5/correction/", object());
        await(H::requestDocumentCorrection(5, "wrong name", file("pan.pdf")));
        QCOMPARE(names(only()), sorted(QStringList({"reason", "file:pan.pdf"})));

        // Drops the request already checked; otherwise only() would find two and abort.
        m_backend->clear();
        m_backend->on("POST", "/api/hrms/asset-policies/", FakeBackend::empty(201));
        await(H::uploadAssetPolicy("IT policy", "", "v2", "", file("policy.pdf")));
        QCOMPARE(names(only()),
                 sorted(QStringList({"title", "description", "version", "document:policy.pdf"})));

        m_backend->clear();
        m_backend->on("POST", "/api/hrms/documents/", FakeBackend::empty(201));
        await(H::uploadCompanyDocument("Handbook", "POLICY", "2026", std::nullopt));
        // With std::nullopt for the file, the request is still made but carries no file part.
        QCOMPARE(names(only()), sorted(QStringList({"title", "category", "description"})));
    }
};

NORVANE_TEST(TstHrmsServiceUploads)

#include "tst_hrms_service_uploads.moc"
