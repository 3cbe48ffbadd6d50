#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <memory>

using namespace devserver_test;

namespace {

const QString kMastersFixtures = QStringLiteral(NORVANE_DEVSERVER_FIXTURES);


} // namespace

// The masters of the development backend: vendors are the parties the purchases name, with
// their people's names following their ids; documents, edits and deletes change the records;
// products are those the purchases and sales deal in; the look-ups agree with each other.
class TstDevServerMasters : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        QNetworkRequest request = jsonRequestAs(*m_server, "crm.admin", path);
        const QByteArray bytes =
            method == "GET" || method == "DELETE" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
        return QCoro::waitFor(send(m_nam, request, method, bytes));
    }

    Answer upload(const QString &path, const QString &field, const QString &fileName)
    {
        const QByteArray boundary = "masters-boundary";
        QByteArray body = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + field.toUtf8() +
                          "\"; filename=\"" + fileName.toUtf8() +
                          "\"\r\nContent-Type: application/pdf\r\n\r\n%PDF-1.4 scan\r\n--" + boundary + "--\r\n";
        QNetworkRequest request(m_server->url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArray("multipart/form-data; boundary=") + boundary);
        request.setRawHeader("Authorization", bearerFor("crm.admin"));
        return QCoro::waitFor(send(m_nam, request, "PATCH", body));
    }

    QJsonArray array(const QString &path)
    {
        return QJsonDocument::fromJson(fetch("GET", path).body).array();
    }

    QJsonObject object(const QString &path)
    {
        return QJsonDocument::fromJson(fetch("GET", path).body).object();
    }

private slots:
    void init()
    {
        startAfresh(m_server, kMastersFixtures);
    }
    void cleanup() { m_server.reset(); }

    // The vendors the purchases name, under the same codes and names; names follow the ids.
    void vendorsAreThePurchasesParties()
    {
        const QJsonArray vendors = array("/api/crm/crm-vendors/");
        QVERIFY(vendors.size() >= 8);
        for (const QJsonValue &p : array("/api/crm/share-purchases/vendors/")) {
            const QJsonObject party = p.toObject();
            const QJsonObject v = recordWithId(vendors, party.value("id").toInteger());
            QCOMPARE(v.value("vendor_code"), party.value("code"));
            QCOMPARE(v.value("party_name"), party.value("name"));
            const QJsonValue ba = v.value("ba");
            if (party.value("ba_id").isNull())
                QVERIFY(ba.isNull() || ba.isUndefined());
            else
                QCOMPARE(ba.toObject().value("id"), party.value("ba_id"));
        }
        const QJsonObject kiran = recordWithId(vendors, 21);
        QCOMPARE(kiran.value("sales_person_name").toString(), QStringLiteral("Rahul Menon"));
        QCOMPARE(kiran.value("rm_name").toString(), QStringLiteral("Omar Officer"));
        for (const char *file : {"pan_file", "gst_file", "bank_proof", "dp_file"})
            QVERIFY(!kiran.value(QLatin1String(file)).toString().isEmpty());
        // Every text field the client reads as text is text.
        for (const QJsonValue &v : vendors)
            for (const char *key : {"pincode", "contact_phone", "account_number"}) {
                const QJsonValue value = v.toObject().value(QLatin1String(key));
                QVERIFY(value.isString() || value.isNull() || value.isUndefined());
            }
    }

    // A new vendor is listed with its code; its documents, edits and deletion show in the list.
    void writesChangeTheRecords()
    {
        const Answer made = fetch("POST", "/api/crm/crm-vendors/",
                                  {{"party_name", "Helix Ventures"}, {"sales_person", 20}, {"rm", 9}, {"ba", 31}});
        QCOMPARE(made.status, 201);
        const qint64 id = QJsonDocument::fromJson(made.body).object().value("id").toInteger();
        QVERIFY(id > 29);
        QCOMPARE(upload(QStringLiteral("/api/crm/crm-vendors/%1/").arg(id), "gst_file", "gst.pdf").status, 200);
        QCOMPARE(fetch("PATCH", QStringLiteral("/api/crm/crm-vendors/%1/").arg(id), {{"city", "Pune"}, {"rm", 8}}).status, 200);
        QJsonObject listed = recordWithId(array("/api/crm/crm-vendors/"), id);
        QCOMPARE(listed.value("vendor_code").toString(), QStringLiteral("VND-0%1").arg(id));
        QCOMPARE(listed.value("gst_file").toString(), QStringLiteral("/media/vendors/%1/gst.pdf").arg(id));
        QCOMPARE(listed.value("city").toString(), QStringLiteral("Pune"));
        QCOMPARE(listed.value("rm_name").toString(), QStringLiteral("Omar Officer"));
        QCOMPARE(listed.value("sales_person_name").toString(), QStringLiteral("Rohit Verma"));
        QCOMPARE(listed.value("ba").toObject().value("code").toString(), QStringLiteral("BA-031"));
        QCOMPARE(fetch("POST", "/api/crm/crm-vendors/", {{"party_name", "  "}}).status, 400);
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/crm/crm-vendors/%1/").arg(id)).status, 204);
        QVERIFY(recordWithId(array("/api/crm/crm-vendors/"), id).isEmpty());
        QCOMPARE(fetch("DELETE", QStringLiteral("/api/crm/crm-vendors/%1/").arg(id)).status, 404);
    }

    // The products the purchases deal in, under their codes and ISINs; creates get a code,
    // a repeated ISIN is refused, an edit shows in the list.
    void productsAreTheDealtShares()
    {
        const QJsonArray products = array("/api/crm/products/");
        for (const QJsonValue &p : array("/api/crm/share-purchases/products/")) {
            const QJsonObject bought = p.toObject();
            const QJsonObject mine = recordWithId(products, bought.value("id").toInteger());
            QCOMPARE(mine.value("product_code"), bought.value("code"));
            QCOMPARE(mine.value("isin_no"), bought.value("isin"));
        }
        const Answer made = fetch("POST", "/api/crm/products/",
                                  {{"isin_no", "INE0HLX01066"}, {"short_name", "HELIX"}, {"long_name", "Helix Ventures Ltd"}});
        QCOMPARE(made.status, 201);
        const QJsonObject created = QJsonDocument::fromJson(made.body).object();
        const qint64 id = created.value("id").toInteger();
        QCOMPARE(created.value("product_code").toString(), QStringLiteral("PRD-0%1").arg(id));
        QCOMPARE(fetch("POST", "/api/crm/products/",
                       {{"isin_no", "INE0HLX01066"}, {"short_name", "X"}, {"long_name", "X"}}).status, 400);
        QCOMPARE(fetch("PUT", QStringLiteral("/api/crm/products/%1/").arg(id),
                       {{"isin_no", "INE0HLX01066"}, {"short_name", "HELIX2"}, {"long_name", "Helix"}}).status, 200);
        QCOMPARE(recordWithId(array("/api/crm/products/"), id).value("short_name").toString(), QStringLiteral("HELIX2"));
    }

    // One product, one id: the sale products are the product master's under its ids and short
    // names, every sale names its product by that id, the product's code and names, and the day
    // book's and bank book's products are sale products, under their ids.
    void saleProductsAreTheMastersProducts()
    {
        const QJsonArray products = array("/api/crm/products/");
        QHash<QString, qint64> idOfName;
        QHash<qint64, QString> nameOfId;
        for (const QJsonValue &v : array("/api/crm/share-sales/products/")) {
            const QJsonObject sold = v.toObject();
            const QJsonObject mine = recordWithId(products, sold.value("id").toInteger());
            QVERIFY2(!mine.isEmpty(), qPrintable(sold.value("short_name").toString()));
            QCOMPARE(mine.value("short_name"), sold.value("short_name"));
            idOfName.insert(sold.value("name").toString(), sold.value("id").toInteger());
            nameOfId.insert(sold.value("id").toInteger(), sold.value("name").toString());
        }
        int named = 0;
        for (const QJsonValue &v : array("/api/crm/share-sales/")) {
            const QJsonObject sale = v.toObject();
            const QString code = sale.value("sale_code").toString();
            // A sale without its product's id still goes by a sold product's name.
            const qint64 product = sale.value("product").isDouble()
                                       ? sale.value("product").toInteger()
                                       : idOfName.value(sale.value("product_name").toString());
            if (!product)
                continue;
            const QJsonObject mine = recordWithId(products, product);
            QVERIFY2(!mine.isEmpty(), qPrintable(code));
            if (sale.contains("product_code"))
                QCOMPARE(mine.value("product_code"), sale.value("product_code"));
            // The sale's names are its product's (a sale of one product named another), short
            // and long as the master names them (the ledger shows both).
            QVERIFY2(sale.value("product_name").toString() == nameOfId.value(product),
                     qPrintable(code));
            QVERIFY2(sale.value("product_short_name") == mine.value("short_name"),
                     qPrintable(code + QStringLiteral(": ") +
                                sale.value("product_short_name").toString()));
            QVERIFY2(sale.value("product_long_name") == mine.value("long_name"),
                     qPrintable(code + QStringLiteral(": ") +
                                sale.value("product_long_name").toString()));
            ++named;
        }
        QVERIFY(named >= 20);

        const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone(19800)).date();
        const auto since = [&today](int days) {
            return QStringLiteral("date_from=%1&date_to=%2")
                .arg(today.addDays(-days).toString(Qt::ISODate), today.toString(Qt::ISODate));
        };
        QList<QPair<qint64, QString>> booked; // (id, name) as the books list them
        for (const QJsonValue &v : object(QStringLiteral("/api/crm/reports/day-book/?") + since(60))
                                       .value("rows")
                                       .toArray())
            booked.append({v.toObject().value("product_id").toInteger(),
                           v.toObject().value("product").toString()});
        const qsizetype dayBooked = booked.size();
        const QJsonArray banks =
            object("/api/crm/reports/bank-book/banks/").value("banks").toArray();
        QVERIFY(!banks.isEmpty());
        for (const QJsonValue &b : banks) {
            const QJsonObject book =
                object(QStringLiteral("/api/crm/reports/bank-book/?bank_id=%1&")
                           .arg(b.toObject().value("id").toInteger()) +
                       since(150));
            for (const QJsonValue &p :
                 book.value("filter_options").toObject().value("products").toArray())
                booked.append(
                    {p.toObject().value("id").toInteger(), p.toObject().value("name").toString()});
        }
        QVERIFY(dayBooked > 0 && booked.size() > dayBooked);
        int matched = 0;
        for (const auto &[id, name] : booked) {
            // Every product the books name is a sale product (a book named one nobody sells).
            if (name.isEmpty())
                continue;
            QVERIFY2(idOfName.contains(name), qPrintable(name));
            QVERIFY2(idOfName.value(name) == id,
                     qPrintable(name + QStringLiteral(" as ") + QString::number(id)));
            ++matched;
        }
        QVERIFY(matched >= 10);
    }

    // A bank's branches and their IFSC codes come from the same records.
    void bankLookupsAgree()
    {
        const QJsonArray banks = array("/api/crm/banks/");
        QVERIFY(!banks.isEmpty());
        const QJsonArray branches = array("/api/crm/banks/branches/?bank=HDFC%20Bank");
        QCOMPARE(branches.size(), 2);
        const QJsonObject ifsc = QJsonDocument::fromJson(
            fetch("GET", "/api/crm/banks/ifsc/?bank=HDFC%20Bank&branch=" + branches.at(0).toString()).body).object();
        QCOMPARE(ifsc.value("ifsc").toString(), QStringLiteral("HDFC0000060"));
        QVERIFY(array("/api/crm/banks/branches/?bank=Kotak%20Mahindra%20Bank").isEmpty());
        QVERIFY(array("/api/crm/crm-rms/").size() >= 2);
        QVERIFY(array("/api/crm/lms-sales-persons/").size() >= 2);
    }
};
NORVANE_TEST(TstDevServerMasters)

#include "tst_devserver_masters.moc"
