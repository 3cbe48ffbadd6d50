/*
 * Checks that the different views of a recovery deal on the development backend tell the same
 * story: approval queue, agreement sheet, case form, case documents and report. Most tests list
 * deals from one endpoint, then open each by id in another and compare codes, states and amounts.
 * Others change a deal or a document record and read it again elsewhere to see the change arrive.
 * Requests go out as one administrator account, through fetch, object or sendSheet, except where
 * another approver has to be refused. Lower bounds on the rows seen keep the loops from passing on
 * empty lists.
 */
#include "harness/devserver_process.h"
#include "support/norvane_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

using namespace devserver_test;

// The agreement sheets and case details of the development backend are views of the recovery
// deals the queue lists: every deal opens its sheet and its case, a rejected deal corrected is
// back in the queue, and a deal with the approvers cannot be changed.
class TstDevServerRecoverySheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    // Shared by all requests of the class; only the server object is renewed between tests.
    QNetworkAccessManager m_nam;

    Answer fetch(const QByteArray &method, const QString &path, const QJsonObject &body = {})
    {
        return call(m_nam, *m_server, "crm.admin", method, path, body);
    }
    // Reads JSON without looking at the status. An error or a body that is not an object gives
    // missing values, which then fail the comparisons that expect a code or an id.
    QJsonObject object(const QString &path) { return QJsonDocument::fromJson(fetch("GET", path).body).object(); }

    // The sheet is sent as name and value pairs through postFields, not as a JSON body like the
    // other writes, so each value is text, dates included.
    Answer sendSheet(const QString &path, const QList<QPair<QString, QString>> &fields)
    {
        return postFields(m_nam, *m_server, "crm.admin", path, fields);
    }

    // Returns the rows for one status. An answer without results gives an empty array, so a caller
    // that needs rows has to check for them.
    QJsonArray queue(const QString &status)
    {
        return object(QStringLiteral("/api/crm/physical-share-sales/approvals/?status=") + status)
            .value("results").toArray();
    }

private slots:
    // Several tests move deals between states, so each begins with a server set up anew.
    void init()
    {
        startAfresh(m_server);
    }
    void cleanup() { m_server.reset(); }

    // Every deal of the queue opens its sheet by code and by id, and its case details, under
    // its own agreement code and status.
    void everyQueuedDealOpensItsSheetAndCase()
    {
        // Counts the deals over all three statuses, so that the minimum at the end covers the
        // whole queue and not one list.
        int seen = 0;
        for (const QString &status : {QStringLiteral("PENDING"), QStringLiteral("APPROVED"), QStringLiteral("REJECTED")}) {
            for (const QJsonValue &v : queue(status)) {
                const QJsonObject row = v.toObject();
                const QString code = row.value("agreement_code").toString();
                const int id = row.value("id").toInt();
                // The deal is looked up by code and must give the id of the row, then by id and
                // must give the code. Together the two show that both lookups reach the same deal.
                const QJsonObject byCode = object("/api/crm/physical-share-sales/by-agreement/?code=" + code);
                QCOMPARE(byCode.value("id").toInt(), id);
                QCOMPARE(byCode.value("status").toString(), status);
                // Only a rejected deal may be edited, so the flag is compared in both directions:
                // true for REJECTED and false for the other two.
                QCOMPARE(byCode.value("editable").toBool(), status == "REJECTED");
                QCOMPARE(object(QStringLiteral("/api/crm/physical-share-sales/by-agreement/?id=%1").arg(id))
                             .value("agreement_code").toString(), code);
                const QJsonObject kase = object(QStringLiteral("/api/crm/physical-share-sales/%1/case-payment/").arg(id));
                QCOMPARE(kase.value("deal").toObject().value("agreement_code").toString(), code);
                QCOMPARE(kase.value("deal").toObject().value("status").toString(), status);
                // The stored total is what the sheet computes from the cases: charges (percent
                // of the case value plus the fee) and GST on them.
                double charges = 0;
                // Quantity, price and percent are read as text and then converted. A case of 40
                // shares at 100.00 with 10 percent and a fee of 500 gives 4000 * 10 / 100 + 500 =
                // 900. The percent applies to the case value alone, and the fee is added after it.
                for (const QJsonValue &c : kase.value("cases").toArray()) {
                    const QJsonObject one = c.toObject();
                    charges += one.value("quantity").toString().toDouble() *
                                   one.value("price").toString().toDouble() *
                                   one.value("charges_percent").toString().toDouble() / 100 +
                               one.value("charges_amount").toVariant().toDouble();
                }
                // The tax applies to the summed charges of all cases: 900 at 18 percent becomes
                // 900 * 1.18 = 1062. Going through toVariant() accepts the figure as a number or
                // as text.
                const double gst = kase.value("gst_percent").toVariant().toDouble();
                // The tolerance absorbs rounding of the stored total; the agreement code is
                // printed on failure to show which deal differs.
                QVERIFY2(qAbs(charges * (1 + gst / 100) -
                              kase.value("total_payment").toVariant().toDouble()) < 0.01,
                         qPrintable(code));
                ++seen;
            }
        }
        QVERIFY(seen >= 4);
        // An unknown code must be answered with 404, not with an empty sheet.
        QCOMPARE(fetch("GET", "/api/crm/physical-share-sales/by-agreement/?code=AGR99999").status, 404);
    }

    // A rejected deal whose sheet is corrected goes back to the queue as pending; a pending one
    // cannot be changed; a contract date that is not a date is refused.
    void correctedRejectionReturnsToTheQueue()
    {
        const QJsonObject rejected = queue("REJECTED").first().toObject();
        const int id = rejected.value("id").toInt();
        const QString path = QStringLiteral("/api/crm/physical-share-sales/%1/sheet/").arg(id);
        // The bad date has to be tried first. After an accepted correction the deal is pending,
        // and the 400 would then come from its state and not from the date.
        QCOMPARE(sendSheet(path, {{"contract_date", "31-31-2026"}}).status, 400);
        const Answer again = sendSheet(path, {{"contract_date", "2026-11-21"}, {"witness", "Anil Gupta"}});
        QCOMPARE(again.status, 200);
        QVERIFY(QJsonDocument::fromJson(again.body).object().value("sent_for_approval").toBool());
        // The id is searched for in the whole pending list, because the place where a returned
        // deal appears is not part of the rule.
        bool pending = false;
        for (const QJsonValue &v : queue("PENDING"))
            pending = pending || v.toObject().value("id").toInt() == id;
        QVERIFY(pending);
        // Reads the sheet again from the server to show that the corrected fields were stored, not
        // just accepted.
        const QJsonObject sheet = object(QStringLiteral("/api/crm/physical-share-sales/by-agreement/?id=%1").arg(id));
        QCOMPARE(sheet.value("witness").toString(), QStringLiteral("Anil Gupta"));
        QCOMPARE(sheet.value("contract_date").toString(), QStringLiteral("2026-11-21"));
        // The same kind of request succeeded a moment ago; it fails now because the correction
        // sent the deal back to the approvers.
        QCOMPARE(sendSheet(path, {{"witness", "Someone else"}}).status, 400);
    }

    // A deal awaiting its case takes its details and is sent for approval with its cases.
    void caseDetailsSendTheDealForApproval()
    {
        // The deals offered here are the ones that still need case details, so the first of them
        // can go through the whole step.
        const QJsonArray waiting = object("/api/crm/physical-share-sales/case-payment/options/").value("deals").toArray();
        QVERIFY(!waiting.isEmpty());
        const int id = waiting.first().toObject().value("id").toInt();
        const QString path = QStringLiteral("/api/crm/physical-share-sales/%1/case-payment/").arg(id);
        // An empty case list is refused and leaves the deal waiting, which is why the full request
        // below can still succeed.
        QCOMPARE(fetch("POST", path, {{"cases", QJsonArray{}}}).status, 400);
        // The case carries no deal code. The server assigns one, and the checks below follow that
        // code from the answer to the stored case.
        const QJsonObject body{{"payment_mode", "COMBINED"},
                               {"cases", QJsonArray{QJsonObject{{"current_company_name", "Orion Cables Ltd"},
                                                                {"quantity", "40"}, {"price", "100.00"}}}}};
        const Answer saved = fetch("POST", path, body);
        QCOMPARE(saved.status, 200);
        const QJsonObject answer = QJsonDocument::fromJson(saved.body).object();
        QVERIFY(answer.value("sent_for_approval").toBool());
        const QString code = answer.value("cases").toArray().first().toObject().value("deal_code").toString();
        QVERIFY(!code.isEmpty());
        const QJsonObject page = object(QStringLiteral("/api/crm/physical-share-sales/%1/").arg(id));
        QCOMPARE(page.value("status").toString(), QStringLiteral("PENDING"));
        // The same path serves the write and the read, so this confirms that the code in the first
        // answer is the stored one.
        const QJsonObject kase = object(path);
        QCOMPARE(kase.value("cases").toArray().first().toObject().value("deal_code").toString(), code);
        QCOMPARE(fetch("POST", path, body).status, 400); // with the approvers now
    }

    // The documents queue is the case documents' own records: it counts its rows, each row
    // opens as that case's documents in the state and with the files it shows; a decision by
    // the approver it waits on moves the row and the record, once; another approver is refused.
    void documentsQueueAndDecisions()
    {
        const QString base = QStringLiteral("/api/crm/physical-share-attachments/approvals/?status=");
        // Taken before any decision. Its counts are compared with all three lists, and serve later
        // as the baseline for the approval.
        const QJsonObject pending = object(base + "PENDING");
        const QJsonObject counts = pending.value("counts").toObject();
        int listed = 0;
        for (const QString &status : {QStringLiteral("PENDING"), QStringLiteral("APPROVED"), QStringLiteral("REJECTED")}) {
            const QJsonArray rows = object(base + status).value("results").toArray();
            QCOMPARE(counts.value(status).toInt(), rows.size());
            for (const QJsonValue &v : rows) {
                const QJsonObject row = v.toObject();
                const QJsonObject record = object(QStringLiteral("/api/crm/physical-share-attachments/%1/").arg(row.value("id").toInt()));
                QCOMPARE(record.value("approval").toObject().value("status").toString(), status);
                QCOMPARE(record.value("sale").toInt(), row.value("sale_id").toInt());
                QCOMPARE(row.value("deal_codes").toArray().first(), record.value("deal_code"));
                // Rebuilds the uploaded count of the row from its record. Files sit in three
                // places: the share details, the case documents and the single demat entry.
                // isObject() adds 1 for an entry that has a file and 0 for a null or missing one.
                int files = 0;
                for (const QJsonValue &d : record.value("share_details").toArray())
                    files += d.toObject().value("file").isObject();
                for (const QJsonValue &d : record.value("case_documents").toArray())
                    files += d.toObject().value("file").isObject();
                files += record.value("demat").toObject().value("file").isObject();
                QCOMPARE(row.value("uploaded").toInt(), files);
                // The row also states how many documents it covers, which can exceed the number
                // uploaded but not fall below it.
                QVERIFY(row.value("documents").toInt() >= files);
                ++listed;
            }
        }
        QVERIFY(listed >= 2);
        const QJsonObject row = pending.value("results").toArray().first().toObject();
        // The decision is made as the account the row waits on, so this must hold before the
        // approval below can be expected to pass.
        QCOMPARE(row.value("waiting_on").toArray().first().toObject().value("username").toString(), QStringLiteral("crm.admin"));
        const QJsonObject deal = object(QStringLiteral("/api/crm/physical-share-sales/%1/").arg(row.value("sale_id").toInt()));
        QCOMPARE(row.value("agreement_code").toString(), deal.value("agreement_code").toString());
        const QString approve = QStringLiteral("/api/crm/physical-share-attachments/%1/approve/").arg(row.value("id").toInt());
        // A rejection without a reason is refused and must leave the record undecided, or the
        // approval that follows would fail.
        QCOMPARE(fetch("POST", QStringLiteral("/api/crm/physical-share-attachments/%1/reject/").arg(row.value("id").toInt()),
                       {{"reason", ""}}).status, 400);
        // Tried before the real approval, so that the 403 is about who is asking and not about a
        // record already decided.
        QCOMPARE(call(m_nam, *m_server, "crm.multi", "POST", approve, {{"remarks", "ok"}}).status, 403);
        QCOMPARE(fetch("POST", approve, {{"remarks", "ok"}}).status, 200);
        // The count must rise by exactly one against the baseline read at the start, which shows
        // that the queue follows the decision.
        QCOMPARE(object(base + "APPROVED").value("counts").toObject().value("APPROVED").toInt(),
                 counts.value("APPROVED").toInt() + 1);
        const QJsonObject approval = object(QStringLiteral("/api/crm/physical-share-attachments/%1/").arg(row.value("id").toInt()))
                                         .value("approval").toObject();
        QCOMPARE(approval.value("status").toString(), QStringLiteral("APPROVED"));
        QCOMPARE(approval.value("decided_by").toObject().value("name").toString(), QStringLiteral("Asha Rao"));
        // Repeating the approval as the right approver fails, because the record has already been
        // decided.
        QCOMPARE(fetch("POST", approve, {{"remarks", "ok"}}).status, 400);
    }

    // A case reads "documents attached" in the deals queue and the report exactly when the case
    // documents' records hold its documents.
    void documentsAttachedFollowTheCaseDocuments()
    {
        // Keys have the form sale/deal code, such as 12/ABC, because the flag belongs to one case
        // and a deal can hold several.
        QSet<QString> attached;
        for (const qint64 id : {606, 607}) {
            const QJsonObject record = object(QStringLiteral("/api/crm/physical-share-attachments/%1/").arg(id));
            attached << QStringLiteral("%1/%2").arg(record.value("sale").toInt()).arg(record.value("deal_code").toString());
        }
        int cases = 0, flagged = 0;
        for (const QString status : {"PENDING", "APPROVED", "REJECTED"})
            for (const QJsonValue &v : object(QStringLiteral("/api/crm/physical-share-sales/approvals/?status=") + status).value("results").toArray())
                for (const QJsonValue &kase : v.toObject().value("cases").toArray()) {
                    const QString key = QStringLiteral("%1/%2").arg(v.toObject().value("id").toInt()).arg(kase.toObject().value("deal_code").toString());
                    // Compared for every case listed, so a flag set without documents fails just
                    // as a missing flag does.
                    QCOMPARE(kase.toObject().value("documents_attached").toBool(), attached.contains(key));
                    ++cases;
                    flagged += attached.contains(key);
                }
        QVERIFY(cases >= 4);
        // Both keys must have been met in the queue. Without this, a record pointing at an
        // unlisted case would go unnoticed.
        QCOMPARE(flagged, 2);
        for (const QJsonValue &v : QJsonDocument::fromJson(fetch("GET", "/api/crm/physical-share-sales/report/").body).array()) {
            bool any = false;
            // The slash belongs to the prefix: with it, deal 6 does not match a key that starts
            // with 60/. A report row is flagged if at least one of its cases is.
            for (const QString &key : attached)
                any = any || key.startsWith(QString::number(v.toObject().value("id").toInt()) + QLatin1Char('/'));
            QCOMPARE(v.toObject().value("documents_attached").toBool(), any);
        }
    }

    // A payment's five instalments add up to its total: every case of every deal, the deal's own
    // figures (one payment, or every case's together), and the case form read from the cases.
    void instalmentsAddUpToTheirTotals()
    {
        // Adds the five parts of one payment. A missing amount counts as 0, so a dropped field
        // shows up as a sum below the total.
        const auto instalments = [](const QJsonObject &o) {
            double sum = 0;
            for (const char *key : {"agreement_amount", "kyc_amount", "el_loc_amount",
                                    "iepf_approval_amount", "final_payment"})
                sum += o.value(QLatin1String(key)).toVariant().toDouble();
            return sum;
        };
        // Works on any object with these field names, which is why a deal, a case and the case
        // form can share it. The margin of 0.005 allows for adding doubles but not for a
        // difference of 0.01.
        const auto agrees = [&](const QJsonObject &o) {
            return qAbs(instalments(o) - o.value("total_payment").toVariant().toDouble()) < 0.005;
        };
        // The report supplies the ids because it lists deals in every state, also those still
        // waiting for case details.
        const QJsonArray deals =
            QJsonDocument::fromJson(fetch("GET", "/api/crm/physical-share-sales/report/").body)
                .array();
        QVERIFY(deals.size() >= 5);
        int cases = 0;
        for (const QJsonValue &v : deals) {
            const int id = v.toObject().value("id").toInt();
            const QJsonObject detail =
                object(QStringLiteral("/api/crm/physical-share-sales/%1/").arg(id));
            // The message gives the deal id and the computed sum, since the failed check itself
            // would only say false.
            QVERIFY2(agrees(detail),
                     qPrintable(QStringLiteral("deal %1: %2").arg(id).arg(instalments(detail))));
            for (const QJsonValue &c : detail.value("cases").toArray()) {
                QVERIFY2(agrees(c.toObject()),
                         qPrintable(c.toObject().value("deal_code").toString()));
                ++cases;
            }
            const QJsonObject kase =
                object(QStringLiteral("/api/crm/physical-share-sales/%1/case-payment/").arg(id));
            // The form is compared only when the deal has cases, as its figures are read from
            // them.
            if (!kase.value("cases").toArray().isEmpty())
                QVERIFY2(
                    agrees(kase),
                    qPrintable(QStringLiteral("case form %1: %2").arg(id).arg(instalments(kase))));
        }
        // Guards the inner loop: deals without cases would otherwise let the test pass without
        // checking one.
        QVERIFY(cases >= 6);
    }

    // The report has one row per deal, its figures the sums of the deal's cases, narrowed by status.
    void reportSumsTheDealsCases()
    {
        const QJsonArray all = QJsonDocument::fromJson(fetch("GET", "/api/crm/physical-share-sales/report/").body).array();
        QVERIFY(all.size() >= 5);
        for (const QJsonValue &v : all) {
            const QJsonObject row = v.toObject();
            // Each report row is matched with the case form of the same deal, by agreement code
            // and by number of cases. A case left out or listed twice in the row changes that
            // number.
            const QJsonObject kase = object(QStringLiteral("/api/crm/physical-share-sales/%1/case-payment/").arg(row.value("id").toInt()));
            QCOMPARE(kase.value("deal").toObject().value("agreement_code").toString(), row.value("agreement_code").toString());
            QCOMPARE(row.value("deal_codes").toArray().size(), kase.value("cases").toArray().size());
        }
        const QJsonArray approved =
            QJsonDocument::fromJson(fetch("GET", "/api/crm/physical-share-sales/report/?status=APPROVED").body).array();
        // An empty answer would satisfy the loop below, so the filter has to return at least one
        // approved deal.
        QVERIFY(!approved.isEmpty());
        for (const QJsonValue &v : approved)
            QCOMPARE(v.toObject().value("status").toString(), QStringLiteral("APPROVED"));
    }
};

NORVANE_TEST(TstDevServerRecoverySheets)
#include "tst_devserver_recovery_sheets.moc"
