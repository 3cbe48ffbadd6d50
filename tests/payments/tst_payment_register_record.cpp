/*
 * Checks how one payment's JSON becomes a SharePayment, and how the register model and its proxy
 * serve rows, totals, search and export from an answer's bytes. The record tests parse a small
 * object with paymentRegisterJson() and look at the fields. The model tests go through loadInto(),
 * which indexes the answer, hands rows and bytes to the model and returns how many items were
 * skipped. Amounts are compared as whole paise, so 1500.50 is 150050.
 */
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "core/export/payment_export_helper.h"
#include "core/register/record_search.h"
#include "support/await.h"
#include "features/payments/models/payment_register_model.h"
#include "features/payments/models/share_payment.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Text that is not a JSON object gives an empty object here and no error, so a typing slip in a
// fixture shows up as a payment made of defaults.
QJsonObject paymentRegisterJson(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

using Reader = register_core::RowReader<payment_register::PaymentRecord>;

// body read as the register screen reads it, into model.
int loadInto(PaymentRegisterModel &model, const QByteArray &body)
{
    auto rows = Reader::readAllIndexed(body, payment_register::readRecord);
    // Taken before the move below, which hands the rows over to the model.
    const int skipped = rows.skipped;
    model.setPayments(std::move(rows), body);
    return skipped;
}

// Reads the display text, the default role of data().
QString cell(const PaymentRegisterModel &model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of the file, or the test class does
// not link.
class TstPaymentRegisterRecord : public QObject
{
    Q_OBJECT

private slots:
    // The register's search texts drop repeated words and words inside others; every query
    // matches a payment exactly as it did over the whole text.
    void compactSearchTextMatchesAsTheWholeOne_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        for (const auto &[query, found] : std::initializer_list<std::pair<const char *, bool>>{
                 {"kiran", true},          {"kiran traders", true}, {"traders kiran", true},
                 {"trader", true},         {"2025-04-02", true},    {"2025", true},
                 {"02 apr 2025", true},    {"apr", true},           {"approved", true},
                 {"1,250.50", true},       {"1250.5", true},        {"0", true},
                 {"vendor payment", true}, {"utr9", true},          {"temp_1 utr9", true},
                 {"asha rao", true},       {"rao asha", true},      {"kiranx", false},
                 {"traders2", false},      {"2026", false},         {"utr9 zeta", false}})
            QTest::newRow(query) << QString::fromUtf8(query) << found;
    }
    void compactSearchTextMatchesAsTheWholeOne()
    {
        QFETCH(QString, query);
        QFETCH(bool, found);
        // Both names occur twice, which gives the compact text something to drop. The grouped
        // amount lets "1,250.50" and "1250.5" be tried on the same payment.
        const QByteArray json = R"({
            "id": 41, "group_code": "TEMP_1", "payment_type": "PAY", "pay_to_category": "VENDOR",
            "status": "APPROVED", "payment_date": "2025-04-02", "utr_no": "UTR9",
            "payment_amount": 0, "already_paid": 0, "net_payable": 0, "remaining_client": "1,250.50",
            "vendor_name": "Kiran Traders", "client_name": "Kiran Traders",
            "processed_by_name": "Asha Rao", "approved_by_name": "Asha Rao",
            "approved_at": "2025-04-02T09:15:00Z"
        })";
        const SharePayment p = SharePayment::fromJson(paymentRegisterJson(json));
        const QString whole = record_search::buildSearchIndex(payment_register::searchValues(p));
        const QString compact = payment_register::searchIndexOf(p);
        // Must be strictly shorter: were nothing dropped, the two checks below would compare a
        // text with itself.
        QVERIFY(compact.size() < whole.size());
        // The words of a query may come in any order ("rao asha"), but all must be found: "utr9
        // zeta" fails although UTR9 is there.
        QCOMPARE(record_search::matchesSearchIndex(whole, query), found);
        QCOMPARE(record_search::matchesSearchIndex(compact, query), found);

        // The register finds it through the same text.
        PaymentRegisterModel model;
        // The proxy is attached while the model is still empty, so it has to pick up the row from
        // the load that follows.
        PaymentRegisterProxy proxy;
        proxy.setSourceModel(&model);
        loadInto(model, "[" + json + "]");
        proxy.setQuery(query);
        QCOMPARE(proxy.rowCount(), found ? 1 : 0);
    }

    // Expected values are in paise: "1,50,000.25" is 150000.25 rupees, that is 15000025.
    void amounts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("paise");
        QTest::newRow("number") << QByteArray(R"({"payment_amount": 1500.5})") << qint64(150050);
        QTest::newRow("decimal text")
            << QByteArray(R"({"payment_amount": " 1500.50 "})") << qint64(150050);
        // Grouped text reads as its value.
        QTest::newRow("grouped text")
            << QByteArray(R"({"payment_amount": "1,500"})") << qint64(150000);
        QTest::newRow("indian grouping")
            << QByteArray(R"({"payment_amount": "1,50,000.25"})") << qint64(15000025);
        QTest::newRow("amount key") << QByteArray(R"({"amount": 200})") << qint64(20000);
        // A null payment_amount hands over to amount, while a payment_amount of 0 is a value and
        // stays, as the next row shows.
        QTest::newRow("null falls back")
            << QByteArray(R"({"payment_amount": null, "amount": "75"})") << qint64(7500);
        QTest::newRow("payment_amount wins")
            << QByteArray(R"({"payment_amount": 0, "amount": 9})") << qint64(0);
        QTest::newRow("both absent") << QByteArray("{}") << qint64(0);
        // Text that is no number reads as 0 and does not make the payment unreadable, unlike the
        // oversized number in malformed_data().
        QTest::newRow("garbage text") << QByteArray(R"({"payment_amount": "abc"})") << qint64(0);
        // The double nearest to 1.005 lies just below it, and times 100 it gives
        // 100.49999999999999, which plain rounding turns into 100. The expected 101 is the half
        // rounded up as it is written.
        QTest::newRow("rounded once") << QByteArray(R"({"payment_amount": 1.005})") << qint64(101);
    }
    void amounts()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, paise);
        QCOMPARE(SharePayment::fromJson(paymentRegisterJson(json)).paymentAmount, paise);
    }

    void fieldsAndDefaults()
    {
        const SharePayment p = SharePayment::fromJson(paymentRegisterJson(R"({
            "id": 41, "group_code": "TEMP_1", "payment_type": "PAY", "status": "APPROVED",
            "payment_date": "2025-04-02", "utr_no": "UTR9", "client": null,
            "remaining_client": "1,250.50", "ba_rate": 12.375, "has_ba": true,
            "vendor_name": "Kiran Traders", "screenshot": "/media/p.pdf", "reversal_code": "CV-1"
        })"));
        // Fields that may be missing are optionals, so the expected value is wrapped too; a
        // missing id then differs from an id of 0.
        QCOMPARE(p.id, std::optional<qint64>(41));
        QCOMPARE(p.groupCode, QStringLiteral("TEMP_1"));
        QCOMPARE(p.remainingClient, qint64(125050));
        QCOMPARE(p.baRate, 12.375);
        QVERIFY(p.hasBa);
        // The key is present but null, which counts as no client and is not an error; the word
        // "abc" in its place throws, as malformed_data() has it.
        QVERIFY(!p.client);
        QCOMPARE(p.vendorName, std::optional<QString>(QStringLiteral("Kiran Traders")));
        QCOMPARE(p.reversalCode, QStringLiteral("CV-1"));

        // An empty object is a readable payment. Its optional fields are unset and its plain texts
        // are empty.
        const SharePayment empty = SharePayment::fromJson({});
        QVERIFY(!empty.id);
        QVERIFY(!empty.hasBa);
        QVERIFY(!empty.payToCategory);
        // A null and an empty QString compare equal, so this does not tell the two apart.
        QCOMPARE(empty.status, QString());
        QCOMPARE(empty.bankName, QString());
        QVERIFY(!empty.remarks);
    }

    // Each row has one key whose value is of the wrong kind or out of range. Such a value must
    // throw, so that a list can leave the payment out instead of showing it with a blank.
    void malformed_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("text key holds a list") << QByteArray(R"({"utr_no": [1]})");
        QTest::newRow("text key holds a map") << QByteArray(R"({"group_code": {"a": 1}})");
        // An id must be whole: 4.5 is refused, not cut to 4.
        QTest::newRow("fractional id") << QByteArray(R"({"id": 4.5})");
        QTest::newRow("client as a word") << QByteArray(R"({"client": "abc"})");
        QTest::newRow("has_ba as a word") << QByteArray(R"({"has_ba": "maybe"})");
        // In paise this would be 1e17, which still fits a qint64, so it has to be refused by a
        // limit on the amount and not by overflow.
        QTest::newRow("amount beyond any deal") << QByteArray(R"({"payment_amount": 1e15})");
    }
    void malformed()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(AppError, SharePayment::fromJson(paymentRegisterJson(json)));
    }

    // The register keeps each payment as its place in the answer and reads it from there: the
    // cells, the total and the export show what the JSON holds (escaped texts too), a bad
    // item is left out, and a reload never shows a row of the rows before it.
    void rowsAreReadFromTheAnswer()
    {
        using namespace payment_register;
        // Escapes in a JSON text: a quote and the rupee sign.
        const QByteArray escaped = "\"vendor_name\": \"Kiran \\\"KT\\\" Traders \\u20b9\"";
        // The bad item stands between the two good ones, so model row 1 is the third item of the
        // answer. Reading by row number alone would land on the wrong one.
        const QByteArray first = "[{\"id\": 1, \"status\": \"APPROVED\", \"payment_type\": \"PAY\", "
                                 "\"pay_to_category\": \"VENDOR\", " + escaped +
                                 ", \"payment_amount\": \"1,500.25\", \"utr_no\": \"UTR1\"},"
                                 R"(
            {"id": "bad"},
            {"id": 2, "status": "APPROVED", "payment_type": "RECEIVE", "client_name": "Meera",
             "payment_amount": 200, "utr_no": "UTR2"}
        ])";
        PaymentRegisterModel model;
        PaymentRegisterProxy proxy;
        proxy.setSourceModel(&model);
        // One item is skipped, the one whose id is a word.
        QCOMPARE(loadInto(model, first), 1);
        QCOMPARE(model.rowCount(), 2);
        // The answer's bytes are kept as they are, not copied.
        QCOMPARE(model.rows()->text.constData(), first.constData());
        QCOMPARE(cell(model, 0, VendorColumn), QStringLiteral("Kiran \"KT\" Traders \u20b9"));
        QCOMPARE(cell(model, 0, UtrColumn), QStringLiteral("UTR1"));
        QCOMPARE(cell(model, 1, ClientColumn), QStringLiteral("Meera"));
        QCOMPARE(cell(model, 1, PaymentForColumn), QStringLiteral("Client Receipt"));
        QCOMPARE(model.paymentAt(1).id, std::optional<qint64>(2));
        // 1,500.25 and 200 rupees in paise, 170025 together. The receipt is added like the
        // payment; the total has no signs.
        QCOMPARE(proxy.shownTotal(), qint64(150025 + 20000));
        proxy.setQuery(QStringLiteral("kiran"));
        QCOMPARE(proxy.rowCount(), 1);
        const QList<PaymentExportRow> exported =
            norvane::test::await(proxy.shownExportRows());
        QCOMPARE(exported.size(), 1);
        QCOMPARE(exported.at(0).utrNo, QStringLiteral("UTR1"));
        // The export carries rupees as a double, where the model and the total use paise.
        QCOMPARE(exported.at(0).amount, 1500.25);
        // With "kiran" still set, the proxy would hide the reloaded row, and the zero total below
        // would come from the filter and not from the missing amount.
        proxy.setQuery(QString());

        // A reload: the rows painted before are read again from the new answer.
        const QByteArray second =
            R"([{"id": 7, "vendor_name": "Tata Holdings", "utr_no": "UTR7"}])";
        loadInto(model, second);
        QCOMPARE(model.rowCount(), 1);
        // Row 0 of this column was read before the reload, so a cell text kept from the first
        // answer would show here.
        QCOMPARE(cell(model, 0, VendorColumn), QStringLiteral("Tata Holdings"));
        QCOMPARE(model.paymentAt(0).id, std::optional<qint64>(7));
        QCOMPARE(proxy.shownTotal(), qint64(0));

        // Bytes the answer does not own are copied once, so that no row outlives them.
        QByteArray owned = R"([{"id": 9, "utr_no": "UTR9"}])";
        // fromRawData() points into owned without copying or sharing it, so these bytes last only
        // as long as owned does and change with it.
        const QByteArray raw = QByteArray::fromRawData(owned.constData(), owned.size());
        loadInto(model, raw);
        QVERIFY(model.rows()->text.constData() != owned.constData());
        // Overwrites the buffer in place. The cell is first asked for afterwards, so it can read
        // UTR9 only if the model holds bytes of its own.
        owned.fill('x');
        QCOMPARE(cell(model, 0, UtrColumn), QStringLiteral("UTR9"));

        // Handed over for release: the register is empty.
        const std::shared_ptr<void> held = model.takeRows();
        // held still owns the old rows at this point, so the model is empty because it gave them
        // up, not because they were destroyed. The proxy has to follow at once.
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(proxy.rowCount(), 0);
    }

    // One bad row is left out and counted; the others stay in order.
    void listSkipsBadRows()
    {
        // Starts at -1, so a count that was not written cannot pass for a real one.
        int skipped = -1;
        const QList<SharePayment> list = SharePayment::fromJsonList(
            {paymentRegisterJson(R"({"id": 1})"), paymentRegisterJson(R"({"id": "x"})"),
             paymentRegisterJson(R"({"id": 3})")},
            &skipped);
        QCOMPARE(skipped, 1);
        QCOMPARE(list.size(), 2);
        // The third item moves up to place 1 behind the first; no gap is left for the bad one.
        QCOMPARE(list.at(1).id, std::optional<qint64>(3));
    }

    // The rows fix the order of the decision: RECEIVE comes before any category, a known category
    // is used next, and without one the vendor name is tried before the associate's. What fits
    // none of these gives "-". Codes match in upper case only.
    void payeeKind_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("kind");
        QTest::newRow("receive wins")
            << QByteArray(R"({"payment_type":"RECEIVE","pay_to_category":"BA"})")
            << "Client Receipt";
        QTest::newRow("lower-case receive") << QByteArray(R"({"payment_type":"receive"})") << "-";
        QTest::newRow("BA") << QByteArray(R"({"payment_type":"PAY","pay_to_category":"BA"})")
                            << "Associate Payment";
        QTest::newRow("VENDOR") << QByteArray(R"({"pay_to_category":"VENDOR"})")
                                << "Vendor Payment";
        QTest::newRow("TDS") << QByteArray(R"({"pay_to_category":"TDS"})") << "TDS Payment";
        QTest::newRow("STAMP_DUTY")
            << QByteArray(R"({"pay_to_category":"STAMP_DUTY"})") << "Stamp Duty";
        QTest::newRow("lower-case category")
            << QByteArray(R"({"pay_to_category":"vendor"})") << "-";
        QTest::newRow("vendor name")
            << QByteArray(R"({"pay_to_category":null,"vendor_name":"V","ba_name":"B"})")
            << "Vendor Payment";
        // An empty vendor name counts as missing, so the associate's name decides.
        QTest::newRow("associate name")
            << QByteArray(R"({"pay_to_category":null,"vendor_name":"","ba_name":"B"})")
            << "Associate Payment";
        QTest::newRow("no names") << QByteArray(R"({"vendor_name":null,"ba_name":""})") << "-";
    }
    void payeeKind()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, kind);
        QCOMPARE(SharePayment::fromJson(paymentRegisterJson(json)).payeeKind(), kind);
    }

    // The status is compared with its case, so "reversed" does not count as reversed.
    void reversed()
    {
        QVERIFY(
            SharePayment::fromJson(paymentRegisterJson(R"({"status":"REVERSED"})")).isReversed());
        QVERIFY(
            !SharePayment::fromJson(paymentRegisterJson(R"({"status":"reversed"})")).isReversed());
    }

    // The development backend's register (its approved payments): every kind of payment, all
    // readable, and the total the register shows.
    void devBackendRegister()
    {
        // The literals join into one path at compile time, which needs NORVANE_FIXTURES_DIR to be
        // a string literal itself.
        QFile file(QStringLiteral(NORVANE_FIXTURES_DIR
                                  "/../../tools/devserver/fixtures/data/payments.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A missing key or a broken file gives an empty list on the way down, not an error; the
        // count of 11 below is what catches that.
        QList<QJsonObject> rows;
        for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QStringLiteral("collections"))
                                       .toObject()
                                       .value(QStringLiteral("payments"))
                                       .toArray()) {
            if (v.toObject().value(QStringLiteral("status")) == QJsonValue(QStringLiteral("APPROVED")))
                rows.append(v.toObject());
        }
        // Starts at -1 so that the 0 expected below must have been written by the reader.
        int skipped = -1;
        const QList<SharePayment> payments = SharePayment::fromJsonList(rows, &skipped);
        QCOMPARE(skipped, 0);
        QCOMPARE(payments.size(), 11);
        QStringList kinds;
        // Whole paise add up without rounding. The sum expected below is 64868591, that is
        // 6,48,685.91 rupees, with receipts added like payments.
        qint64 total = 0;
        for (const SharePayment &p : payments) {
            kinds.append(p.payeeKind());
            total += p.paymentAmount;
        }
        // Compared in the order of the fixture file, so moving an approved payment there changes
        // this list as well.
        QCOMPARE(kinds,
                 QStringList({"Vendor Payment", "Vendor Payment", "Vendor Payment",
                              "Associate Payment", "TDS Payment", "Stamp Duty", "Client Receipt",
                              "Stamp Duty", "Associate Payment", "Client Receipt", "Client Receipt"}));
        // The two receipts of the transfer desk's sale: 1,00,000 and 23,456.70.
        QCOMPARE(total, qint64(40150301 + 5000000 + 7372620 + 10000000 + 2345670));
    }
};

NORVANE_TEST(TstPaymentRegisterRecord)
#include "tst_payment_register_record.moc"
