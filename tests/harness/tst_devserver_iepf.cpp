/*
 * Starts a development backend from the fixtures and checks its record list, export and upload
 * endpoints over HTTP. Qt Test calls init before a test function, and again for the next data row,
 * so a test begins with a new server and the root user. Requests go through fetch, page or upload,
 * which sign as whoever m_user names at that moment; a test that needs another user sets it before
 * asking. The helpers wait for the answer, so requests reach the server in the order written,
 * which the upload test depends on.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>
#include <memory>

using namespace devserver_test;

namespace {

// The macro has to expand to a string literal, since QStringLiteral accepts nothing else.
const QString kIepfFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);

// Builds the list address with the full set of parameters, empty ones included. An entry of extra
// takes the place of the default with the same key: {"page", "3"} gives page=3 and leaves
// page_size=20. A key that has no default here is dropped silently, so a new filter must be added
// to base before a test can use it.
QString listPath(const QList<QPair<QString, QString>> &extra = {})
{
    QUrlQuery q;
    const QList<QPair<QString, QString>> base = {
        {"page", "1"},       {"page_size", "20"},  {"company", ""},   {"investor", ""},
        {"fh_name", ""},     {"address", ""},      {"pincode", ""},   {"folio", ""},
        {"sort_by", "id"},   {"sort_order", "desc"}, {"value_op", ""}, {"value", ""},
        {"value_min", ""},   {"value_max", ""}};
    for (const auto &p : base) {
        bool replaced = false;
        for (const auto &e : extra) {
            if (e.first == p.first) {
                q.addQueryItem(e.first, e.second);
                replaced = true;
            }
        }
        // The default goes in only when nothing replaced it, otherwise the key would appear twice
        // in the query.
        if (!replaced)
            q.addQueryItem(p.first, p.second);
    }
    return QStringLiteral("/api/brevanta-partner/list/?") + q.toString(QUrl::FullyEncoded);
}

} // namespace

// The IEPF records of the development backend: pages agree with the count, filters and the
// order are the server's, non-root users get the open fields only, the export is a workbook
// of the same records, and an upload's import runs to "completed" and adds its record.
class TstDevServerIepf : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;
    // The user that fetch and upload sign their requests as.
    QByteArray m_user = "root.admin";

    Answer fetch(const QString &path)
    {
        QNetworkRequest request = requestAs(*m_server, m_user, path);
        // Runs an event loop until the reply is in, so the caller gets a finished answer without
        // handling signals.
        return QCoro::waitFor(send(m_nam, request, "GET", {}));
    }

    // Any status but 200 gives an empty object, whose count reads as 0 and whose results read as
    // an empty array. A test that wants the status itself calls fetch with listPath instead.
    QJsonObject page(const QList<QPair<QString, QString>> &extra = {})
    {
        const Answer a = fetch(listPath(extra));
        return a.status == 200 ? QJsonDocument::fromJson(a.body).object() : QJsonObject{};
    }

    // Posts a small multipart form with one part named "file". The content is the same for any
    // name, so the differing outcomes of the upload test come from the file name alone.
    Answer upload(const QString &fileName)
    {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"file\"; filename=\"%1\"").arg(fileName));
        // The zip signature that an xlsx file starts with, then filler; this is not a readable
        // workbook.
        part.setBody("PK\x03\x04 rows");
        multi->append(part);
        QNetworkRequest request = requestAs(*m_server, m_user, QStringLiteral("/api/brevanta-partner/upload/"));
        QNetworkReply *reply = m_nam.post(request, multi);
        // The form must outlive the sending, so the reply owns it and deleteLater on the reply
        // frees both.
        multi->setParent(reply);
        QCoro::waitFor(qCoro(reply).waitForFinished());
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.body = reply->readAll();
        reply->deleteLater();
        return a;
    }

private slots:
    void init()
    {
        // Some tests switch to crm.admin, and the same object runs the next test, so the user has
        // to be put back.
        m_user = "root.admin";
        startAfresh(m_server, kIepfFixtures);
    }
    void cleanup() { m_server.reset(); }

    void pagesCoverTheCountWithoutRepeats()
    {
        const QJsonObject first = page();
        const int count = first.value("count").toInt();
        const int pages = first.value("pages").toInt();
        QVERIFY(count >= 300);
        // Rounds up: 300 records make 15 pages, 301 make 16.
        QCOMPARE(pages, (count + 19) / 20);
        QVERIFY(first.value("is_root").toBool());
        // A set keeps an id once, so a record repeated on two pages, or one missing from the
        // pages, leaves it smaller than the count.
        QSet<qint64> seen;
        for (int p = 1; p <= pages; ++p) {
            const QJsonArray rows = page({{"page", QString::number(p)}}).value("results").toArray();
            QVERIFY(rows.size() <= 20);
            for (const QJsonValue &r : rows)
                seen.insert(r.toObject().value("id").toInteger());
        }
        QCOMPARE(seen.size(), count);
        // "id" "desc": the newest first; every record carries its transfer date as a day.
        const QJsonArray rows = first.value("results").toArray();
        // Strictly greater, as two rows may not share an id.
        QVERIFY(rows.at(0).toObject().value("id").toInteger() >
                rows.at(1).toObject().value("id").toInteger());
        QVERIFY(QDate::fromString(rows.at(0).toObject().value("transfer_date").toString(),
                                  Qt::ISODate)
                    .isValid());
    }

    void filtersAndOrderAreTheServers()
    {
        // The filter is given in lower case while the rows are checked for "Zenith", so the server
        // has to match without regard to case.
        const QJsonObject zenith = page({{"company", "zenith"}, {"page_size", "100"}});
        QVERIFY(zenith.value("count").toInt() > 0);
        for (const QJsonValue &r : zenith.value("results").toArray())
            QVERIFY(r.toObject().value("company_name").toString().contains("Zenith"));
        const QJsonObject between =
            page({{"value_op", "between"}, {"value_min", "1000"}, {"value_max", "5000"},
                  {"sort_by", "value"}, {"sort_order", "asc"}, {"page_size", "100"}});
        // Starts below the lower bound of 1000, so the first row passes the order check and later
        // rows are compared with the one before. Equal values may follow each other.
        double last = 0;
        for (const QJsonValue &r : between.value("results").toArray()) {
            const double v = r.toObject().value("value").toDouble();
            QVERIFY(v >= 1000 && v <= 5000);
            QVERIFY(v >= last);
            last = v;
        }
        // A value that is not a number must be refused with 400, not ignored. This goes through
        // fetch because page would hide the status.
        QCOMPARE(fetch(listPath({{"value_op", "gt"}, {"value", "ten"}})).status, 400);
    }

    void aNonRootUserGetsTheOpenFieldsOnly()
    {
        m_user = "crm.admin";
        const QJsonObject p = page();
        QVERIFY(!p.value("is_root").toBool());
        const QJsonObject r = p.value("results").toArray().at(0).toObject();
        // These two come first because an empty result would give an empty object, in which the
        // hidden fields would be absent as well.
        QVERIFY(r.contains("company_name"));
        QVERIFY(r.contains("value"));
        // The field name is passed as the message too, so a failure tells which one leaked.
        for (const char *hidden : {"symbol", "folio_number", "dp_client_id", "transfer_date"})
            QVERIFY2(!r.contains(hidden), hidden);
        QCOMPARE(fetch(QStringLiteral("/api/brevanta-partner/export/?company=")).status, 403);
    }

    // A folio filter or an order by a column only root sees changes nothing for anyone else;
    // root gets it.
    void restrictedKeysOnlyWorkForRoot_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("folio") << "folio"
                               << "ZNTH100037";
        QTest::newRow("by symbol") << "sort_by"
                                   << "symbol";
        QTest::newRow("by transfer date") << "sort_by"
                                          << "transfer_date";
    }
    void restrictedKeysOnlyWorkForRoot()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Returns the total and the ids in the order received. A filter shows up in the total, a
        // sort only in the order, so comparing the pair covers both kinds of key. The lambda reads
        // m_user through this at the time of the call, so the same call asks as another user once
        // m_user changes.
        const auto ids = [this](const QList<QPair<QString, QString>> &extra) {
            const QJsonObject p =
                page(extra + QList<QPair<QString, QString>>{{"page_size", "100"}});
            QList<qint64> out;
            for (const QJsonValue &r : p.value("results").toArray())
                out << r.toObject().value("id").toInteger();
            return qMakePair(p.value("count").toInt(), out);
        };
        const auto plain = ids({});
        QVERIFY(!plain.second.isEmpty());
        // Root goes first to show that the key has an effect on these fixtures; without that, the
        // unchanged result for crm.admin below would prove nothing.
        const auto asRoot = ids({{key, value}});
        QVERIFY(asRoot != plain);
        m_user = "crm.admin";
        QCOMPARE(ids({}), plain);
        QCOMPARE(ids({{key, value}}), plain);
    }

    void theExportIsAWorkbookOfTheFilteredRecords()
    {
        const Answer a = fetch(QStringLiteral("/api/brevanta-partner/export/?company=Orbit&"
                                              "sort_by=id&sort_order=asc"));
        QCOMPARE(a.status, 200);
        QVERIFY(a.body.startsWith("PK\x03\x04"));
        QString error;
        const auto book = norvane::test::readXlsx(a.body, &error);
        // The reader's own error text becomes the failure message.
        QVERIFY2(book, qPrintable(error));
        const norvane::test::XlsxSheet &sheet = book->sheets.at(0);
        // The list with the same company filter supplies the expected number of records.
        const int count = page({{"company", "Orbit"}}).value("count").toInt();
        QVERIFY(count > 0);
        // One row more than the records, for the header: 12 records would end at row 13.
        QCOMPARE(sheet.lastRow(), count + 1);
        QCOMPARE(sheet.cell(1, 1).display(), QStringLiteral("id"));
        // Row 2 is the first record, as sheet rows count from 1; at(2) counts from 0 and is the
        // third text of that row.
        QVERIFY(sheet.rowTexts(2).at(2).contains(QStringLiteral("Orbit")));
    }

    void anUploadsImportCompletesAndAddsItsRecord()
    {
        const int before = page().value("count").toInt();
        const Answer sent = upload(QStringLiteral("iepf_april.xlsx"));
        QCOMPARE(sent.status, 200);
        const qint64 session = QJsonDocument::fromJson(sent.body).object().value("session_id").toInteger();
        // A missing session_id reads as 0 and stops the test here, before the number goes into a
        // path.
        QVERIFY(session > 0);
        const QString progress = QStringLiteral("/api/brevanta-partner/upload-progress/%1/").arg(session);
        // The status moves on with the polls: the first answers "processing", the second
        // "completed", and a third stays there. An extra fetch of this path in between would shift
        // the sequence and break the checks.
        QCOMPARE(QJsonDocument::fromJson(fetch(progress).body).object().value("status").toString(),
                 QStringLiteral("processing"));
        QCOMPARE(QJsonDocument::fromJson(fetch(progress).body).object().value("status").toString(),
                 QStringLiteral("completed"));
        QCOMPARE(QJsonDocument::fromJson(fetch(progress).body).object().value("status").toString(),
                 QStringLiteral("completed"));
        // Read after the third poll, so this also shows that polling a finished import does not
        // add the record again.
        QCOMPARE(page().value("count").toInt(), before + 1);
        // The running import of the fixtures, and a file that fails.
        QCOMPARE(fetch(QStringLiteral("/api/brevanta-partner/upload-progress/7/")).status, 200);
        const Answer failing = upload(QStringLiteral("fail_rows.xlsx"));
        const qint64 bad = QJsonDocument::fromJson(failing.body).object().value("session_id").toInteger();
        const QString badPath = QStringLiteral("/api/brevanta-partner/upload-progress/%1/").arg(bad);
        // The first poll is used up unread; the next one carries the outcome.
        fetch(badPath);
        const QJsonObject failed = QJsonDocument::fromJson(fetch(badPath).body).object();
        QCOMPARE(failed.value("status").toString(), QStringLiteral("failed"));
        QVERIFY(!failed.value("error").toString().isEmpty());
        // Refused at the upload itself, so there is no session to poll.
        QCOMPARE(upload(QStringLiteral("tool.exe")).status, 400);
    }
};

NORVANE_TEST(TstDevServerIepf)
#include "tst_devserver_iepf.moc"
