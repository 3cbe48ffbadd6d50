/*
 * Runs the purchase and sale calls of CRMService against a FakeBackend and checks two things: the
 * HTTP request a call makes, and the result it builds from the answer. Request tests are table
 * driven: a data slot adds rows from a case table, and the test slot rebuilds that table and picks
 * one case by index. Answer tests work on a short op name, which routeOf turns into a route and
 * run turns into the matching call. A new backend and session are set up before a test row and
 * torn down after it, since the service is reached through static functions and a static time-out.
 * The remaining slots set up their own routes for time-outs, a closed port, uploads and kept
 * replies.
 */
#include "support/crm_service_fixture.h"

#include "support/norvane_test.h"

#include "core/net/error_text.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace crm_test;

namespace {

// Serves the one-element array [{"id":1}], which is exactly what listOk looks for. The two must
// change together, or the list cases fail although the service works.
FakeBackend::Response okList()
{
    return FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1}}});
}

// The single-object counterpart, {"id":1}, paired with objectOk in the same way.
FakeBackend::Response okObject()
{
    return FakeBackend::json(200, QJsonObject{{"id", 1}});
}

// The size test has to stand before first(), which must not be called on an empty list; && stops
// there when the list is empty. A size of exactly 1 also catches an entry that was dropped or
// doubled. A missing or non-numeric id reads as 0 through toInt() and so fails too.
bool listOk(const CrmList &list)
{
    return list.ok && list.value.size() == 1 && list.value.first().value("id").toInt() == 1;
}

// The id proves that the parsed body reached the caller: an ok reply with an empty object gives
// toInt() of 0 and fails.
bool objectOk(const CrmObject &object)
{
    return object.ok && object.value.value("id").toInt() == 1;
}

// The purchase form's body as it computes it, in full-precision doubles.
QJsonObject formBody()
{
    // Serves both as the argument of createSharePurchase and as the base of the body expected on
    // the wire. QJsonValue() is JSON null, so "ba" and the other unset fields stay in the object
    // as null keys instead of vanishing. The ids are texts here, and the case expects them to
    // arrive as texts.
    return QJsonObject{{"entity", "1"},
                       {"product", "2"},
                       {"supplier", "3"},
                       {"ba", QJsonValue()},
                       {"deal_date", "2025-03-05"},
                       {"quantity", 100},
                       {"landing_rate", 12.3456},
                       {"cost_to_brevanta", 1234.5},
                       {"landing_rate_to_ba", QJsonValue()},
                       {"stamp_duty_percent", 0.015},
                       {"stamp_duty_value", 0.18518399999999998},
                       {"vendor_tds_mode", "AUTO"},
                       {"vendor_tds_percent", QJsonValue()},
                       {"vendor_tds_amount", 1.2345},
                       {"stamp_duty_paid_by", "VENDOR"},
                       {"total_buy_payment", 1234.735184},
                       {"due_payment_vendor", 1.005},
                       {"due_payment_ba", 0},
                       {"due_payment_introducer", 0}};
}

// Builds the purchase table from scratch at each call, in a fixed order. The data slot and the
// test slot both call it and share only an index, so the content and order must not depend on
// anything that changes between the two calls.
QList<Sent> purchaseCases()
{
    // The expected body is the form body with only four money amounts replaced. For example
    // 0.18518399999999998 becomes 0.19 and 1234.735184 becomes 1234.74. The rate 12.3456 and the
    // percentage 0.015 are left as they are, so a service that rounded every number to two places
    // would fail this case.
    QJsonObject rounded = formBody();
    rounded["stamp_duty_value"] = 0.19;
    rounded["vendor_tds_amount"] = 1.23;
    rounded["total_buy_payment"] = 1234.74;
    // The hard one of the four: 1.005 has no exact double and is stored slightly below that value.
    // Multiplying by 100 gives 100.49999999999999, so plain rounding would end at 1.00. Expecting
    // 1.01 requires rounding by the decimal text of the number, half up.
    rounded["due_payment_vendor"] = 1.01;

    // An entry reads: row name, method, path, query, expected body, the answer to serve, and the
    // call that returns whether its result was right. Paths and queries are kept apart, and paths
    // are written without the /api that routeOf and the direct on() calls spell out. The lambdas
    // capture nothing, so they stay valid after this function's locals are gone, and building the
    // table sends no request.
    return {
        {"fetchSharePurchases plain",
         "GET",
         "/crm/share-purchases/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSharePurchases())); }},
        {"fetchSharePurchases payable of a vendor",
         "GET",
         "/crm/share-purchases/",
         "payable=1&supplier_id=7",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSharePurchases(true, 7))); }},
        {"fetchSharePurchases of an associate",
         "GET",
         "/crm/share-purchases/",
         "ba_id=3",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSharePurchases(false, {}, 3))); }},
        {"createSharePurchase rounds amounts to paise", "POST", "/crm/share-purchases/", "",
         rounded, FakeBackend::json(201, QJsonObject{{"id", 9}}),
         [] { return await(CRMService::createSharePurchase(formBody())).ok; }},
        {"markPurchaseReceived", "POST", "/crm/share-purchases/5/update_delivery/", "",
         QJsonObject{{"delivery_status", "RECEIVED_IN_DP"},
                     {"quantity", 40},
                     {"delivery_date", "2025-03-05"}},
         FakeBackend::json(200, QJsonObject{{"ok", true}}),
         [] {
             // The caller passes only the id, the quantity and the date; the expected body shows
             // that the service adds the RECEIVED_IN_DP status itself. The path is the same as for
             // updateDeliveryStatus below, so only the body tells the two actions apart.
             return await(CRMService::markPurchaseReceived(5, 40, QStringLiteral("2025-03-05"))).ok;
         }},
        {"updateDeliveryStatus", "POST", "/crm/share-purchases/5/update_delivery/", "",
         QJsonObject{{"delivery_status", "IN_PROCESS"}}, FakeBackend::empty(204),
         [] {
             // A plain status change sends the status alone, with no quantity or date keys. The
             // answer is a 204 without a body, which has to count as success.
             return await(CRMService::updateDeliveryStatus(5, QStringLiteral("IN_PROCESS"))).ok;
         }},
        {"updatePendingBuyCharges", "PATCH", "/crm/share-purchases/5/edit-charges/", "",
         QJsonObject{{"stamp_duty_paid_by", "SELF"}, {"vendor_tds_mode", "NONE"}}, okObject(),
         [] {
             // Only the two choices travel, stamp duty payer first and TDS mode second in the
             // argument list. No amounts are sent with them, and the record in the answer is
             // handed back to the caller.
             return objectOk(await(CRMService::updatePendingBuyCharges(5, QStringLiteral("SELF"),
                                                                       QStringLiteral("NONE"))));
         }},
        {"approvePurchase",
         "POST",
         "/crm/share-purchases/5/approve/",
         "",
         {},
         FakeBackend::json(201, QJsonObject{}),
         [] { return await(CRMService::approvePurchase(5)).ok; }},
        {"rejectPurchase", "POST", "/crm/share-purchases/5/reject/", "",
         QJsonObject{{"reason", "Wrong rate"}}, FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::rejectPurchase(5, QStringLiteral("Wrong rate"))).ok; }},
        {"deletePurchase",
         "POST",
         "/crm/share-purchases/5/delete_purchase/",
         "",
         {},
         FakeBackend::empty(204),
         [] { return await(CRMService::deletePurchase(5)).ok; }},
        {"fetchDeletedPurchases",
         "GET",
         "/crm/share-purchases/deleted/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchDeletedPurchases())); }},
        {"restorePurchase",
         "POST",
         "/crm/share-purchases/5/restore/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::restorePurchase(5)).ok; }},
        {"permanentDeletePurchase",
         "DELETE",
         "/crm/share-purchases/5/permanent_delete/",
         "",
         {},
         FakeBackend::empty(204),
         [] { return await(CRMService::permanentDeletePurchase(5)).ok; }},
        {"fetchPurchasePayments",
         "GET",
         "/crm/share-purchases/5/payments/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPurchasePayments(5))); }},
        {"fetchVendorTdsPreview without associate rate",
         "GET",
         "/crm/vendor-tds-preview/",
         "supplier=7&deal_date=2025-03-05&quantity=100&landing_rate=12.5&tds_mode=AUTO",
         {},
         okObject(),
         [] {
             // The fifth argument, the associate's rate, is empty, and its landing_rate_to_ba key
             // is then left out of the query altogether. The next case shows that the other texts
             // are treated differently.
             return objectOk(await(CRMService::fetchVendorTdsPreview(
                 7, QStringLiteral("2025-03-05"), QStringLiteral("100"), QStringLiteral("12.5"),
                 QString(), QStringLiteral("AUTO"))));
         }},
        {"fetchVendorTdsPreview sends empty texts",
         "GET",
         "/crm/vendor-tds-preview/",
         "supplier=7&deal_date=&quantity=&landing_rate=&landing_rate_to_ba=11&tds_mode=AUTO",
         {},
         okObject(),
         [] {
             // Empty date, quantity and landing rate are still sent as keys without a value, as in
             // "deal_date=&quantity=". So landing_rate_to_ba is the one text of this call that is
             // dropped when empty, and here, given as 11, it appears between landing_rate and
             // tds_mode.
             return objectOk(await(
                 CRMService::fetchVendorTdsPreview(7, QString(), QString(), QString(),
                                                   QStringLiteral("11"), QStringLiteral("AUTO"))));
         }},
        {"fetchPurchaseVendors",
         "GET",
         "/crm/share-purchases/vendors/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPurchaseVendors())); }},
        {"fetchPurchaseProducts",
         "GET",
         "/crm/share-purchases/products/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPurchaseProducts())); }},
        {"fetchEntities",
         "GET",
         "/crm/share-entities/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchEntities())); }},
        {"createEntity", "POST", "/crm/share-entities/", "", QJsonObject{{"name", "Acme Holdings"}},
         FakeBackend::json(201, QJsonObject{{"id", 1}, {"name", "Acme Holdings"}}),
         [] { return objectOk(await(CRMService::createEntity(QStringLiteral("Acme Holdings")))); }},
    };
}

// Used unchanged as both argument and expected body of createShareSale, so that case checks that
// the body arrives as given. Its only fraction, 101.5, already fits two places, so the case says
// nothing about rounding.
QJsonObject saleBody()
{
    return QJsonObject{{"product", 2},   {"allocation", 4},     {"client", 8},
                       {"quantity", 10}, {"status", "PENDING"}, {"landing_rate_to_client", 101.5}};
}

// The sale table has the same layout and the same need for a fixed order as purchaseCases. Similar
// actions can differ in their keys: a rejected sale sends "rejection_reason", where a rejected
// purchase sends "reason".
QList<Sent> saleCases()
{
    return {
        {"fetchShareSales plain",
         "GET",
         "/crm/share-sales/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchShareSales())); }},
        {"fetchShareSales all filters",
         "GET",
         "/crm/share-sales/",
         "payable=1&client_id=4&ba_id=2",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchShareSales(true, 4, 2))); }},
        {"fetchShareSalesBody all filters",
         "GET",
         "/crm/share-sales/",
         "payable=1&client_id=4&ba_id=2",
         {},
         FakeBackend::json(200, QJsonObject{{"results", QJsonArray{QJsonObject{{"id", 1}}}}}),
         [] {
             // The Body variant returns the raw bytes and leaves parsing to the caller, so the
             // test parses them itself. An object with a "results" array passes through here,
             // while the list reader refuses such an object, as the "list 200 object" row shows.
             const CrmBody body = await(CRMService::fetchShareSalesBody(true, 4, 2));
             return body.ok && QJsonDocument::fromJson(body.value)
                                       .object()
                                       .value("results")
                                       .toArray()
                                       .size() == 1;
         }},
        {"fetchSaleDetail",
         "GET",
         "/crm/share-sales/9/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchSaleDetail(9))); }},
        {"createShareSale", "POST", "/crm/share-sales/", "", saleBody(),
         FakeBackend::json(201, QJsonObject{{"id", 3}}),
         [] { return await(CRMService::createShareSale(saleBody())).ok; }},
        {"approveSale",
         "POST",
         "/crm/share-sales/9/approve/",
         "",
         {},
         FakeBackend::json(201, QJsonObject{}),
         [] { return await(CRMService::approveSale(9)).ok; }},
        {"rejectSale", "POST", "/crm/share-sales/9/reject/", "",
         QJsonObject{{"rejection_reason", "Wrong client"}}, FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::rejectSale(9, QStringLiteral("Wrong client"))).ok; }},
        {"deleteSale",
         "POST",
         "/crm/share-sales/9/delete_sale/",
         "",
         {},
         FakeBackend::empty(204),
         [] { return await(CRMService::deleteSale(9)).ok; }},
        {"fetchDeletedSales",
         "GET",
         "/crm/share-sales/deleted/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchDeletedSales())); }},
        {"restoreSale",
         "POST",
         "/crm/share-sales/9/restore/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::restoreSale(9)).ok; }},
        {"permanentDeleteSale",
         "DELETE",
         "/crm/share-sales/9/permanent_delete/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::permanentDeleteSale(9)).ok; }},
        {"fetchSaleInvoice",
         "GET",
         "/crm/share-sales/9/invoice/",
         "",
         {},
         okObject(),
         [] { return objectOk(await(CRMService::fetchSaleInvoice(9))); }},
        {"sendSaleInvoice", "POST", "/crm/share-sales/9/send_invoice/", "",
         QJsonObject{{"to", "BOTH"}}, okObject(),
         [] { return objectOk(await(CRMService::sendSaleInvoice(9, QStringLiteral("BOTH")))); }},
        {"updateSaleDeliveryStatus", "POST", "/crm/share-sales/9/update_delivery/", "",
         QJsonObject{{"delivery_status", "RE_PUNCH"}}, FakeBackend::json(200, QJsonObject{}),
         [] {
             // As with purchases, a status change and a completed delivery share one path. This
             // one sends the status alone.
             return await(CRMService::updateSaleDeliveryStatus(9, QStringLiteral("RE_PUNCH"))).ok;
         }},
        {"markSaleDelivered", "POST", "/crm/share-sales/9/update_delivery/", "",
         QJsonObject{
             {"delivery_status", "DELIVERED"}, {"quantity", 10}, {"delivery_date", "2025-03-05"}},
         FakeBackend::json(200, QJsonObject{}),
         [] {
             // Id, quantity and date are the only arguments; the service supplies the DELIVERED
             // status in the body.
             return await(CRMService::markSaleDelivered(9, 10, QStringLiteral("2025-03-05"))).ok;
         }},
        {"fetchSignedDealNoteCheck",
         "GET",
         "/crm/signed-deal-note-check/",
         "status=all",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSignedDealNoteCheck())); }},
        {"verifySignedDealNote", "POST", "/crm/signed-deal-note-check/", "",
         QJsonObject{{"sale", 9}}, FakeBackend::json(200, QJsonObject{}),
         [] { return await(CRMService::verifySignedDealNote(9)).ok; }},
        {"canGenerateEmergencyDealNote",
         "GET",
         "/crm/emergency-deal-note/",
         "",
         {},
         FakeBackend::json(200, QJsonObject{{"can_generate", true}}),
         [] {
             // ok and value are tested separately because they mean different things: ok says the
             // question was answered, value says the note may be generated. A reply can be ok and
             // still carry false.
             const auto r = await(CRMService::canGenerateEmergencyDealNote());
             return r.ok && r.value;
         }},
        {"generateEmergencyDealNote without client", "POST", "/crm/emergency-deal-note/", "",
         QJsonObject{{"client_name", "Ravi"},
                     {"product_name", "Acme"},
                     {"sale_date", "2025-03-05"},
                     {"quantity", 10},
                     {"rate", 101.5},
                     {"stamp_percent", 0.015},
                     {"tds_percent", 0.1}},
         FakeBackend::bytes(200, "%PDF-1.4 draft", "application/pdf"),
         [] {
             // With std::nullopt as the client, the expected body has no client_id key at all, not
             // a null one. Quantity comes before the date in the argument list, unlike the order
             // of the keys in the body.
             const auto r = await(CRMService::generateEmergencyDealNote(
                 std::nullopt, QStringLiteral("Ravi"), QStringLiteral("Acme"), 10,
                 QStringLiteral("2025-03-05"), 101.5, 0.015, 0.1));
             // The answer is a PDF and not JSON, so the value must be the served bytes, unchanged.
             return r.ok && r.value == "%PDF-1.4 draft";
         }},
        {"generateEmergencyDealNote with client", "POST", "/crm/emergency-deal-note/", "",
         QJsonObject{{"client_id", 4},
                     {"client_name", "Ravi"},
                     {"product_name", "Acme"},
                     {"sale_date", "2025-03-05"},
                     {"quantity", 10},
                     {"rate", 101.5},
                     {"stamp_percent", 0.015},
                     {"tds_percent", 0.0}},
         FakeBackend::bytes(200, "%PDF", "application/pdf"),
         [] {
             // With a client given, client_id joins the name in the body and does not replace it.
             // The zero TDS percentage is sent as 0.0: zero is a real value here and must not be
             // treated as "not given".
             return await(CRMService::generateEmergencyDealNote(
                              4, QStringLiteral("Ravi"), QStringLiteral("Acme"), 10,
                              QStringLiteral("2025-03-05"), 101.5, 0.015, 0.0))
                 .ok;
         }},
        {"searchSaleClients encodes the text whole",
         "GET",
         "/crm/sale-clients/",
         "q=a%26b+c%23d",
         {},
         okList(),
         [] { return listOk(await(CRMService::searchSaleClients(QStringLiteral("a&b c#d")))); }},
        {"fetchSaleBatches",
         "GET",
         "/crm/stock/batches/sale/",
         "product_id=12",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSaleBatches(12))); }},
        {"fetchSaleProducts",
         "GET",
         "/crm/share-sales/products/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSaleProducts())); }},
        {"fetchSalesPersons",
         "GET",
         "/crm/crm-users-dropdown/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSalesPersons())); }},
        {"fetchSalePayments",
         "GET",
         "/crm/share-sales/9/payments/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchSalePayments(9))); }},
        {"fetchTransferShares",
         "GET",
         "/crm/transfer-shares/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchTransferShares())); }},
        {"fetchPendingReceivables",
         "GET",
         "/crm/reports/pending-receivables/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchPendingReceivables())); }},
        {"fetchMarginReport",
         "GET",
         "/crm/reports/margin/",
         "",
         {},
         okList(),
         [] { return listOk(await(CRMService::fetchMarginReport())); }},
        {"fetchShareSalesBody",
         "GET",
         "/crm/share-sales/",
         "",
         {},
         okList(),
         [] {
             // Only the first character is looked at, since the point is that the array arrives as
             // unparsed text. trimmed() keeps leading white space in the served JSON from
             // mattering.
             const CrmBody body = await(CRMService::fetchShareSalesBody());
             return body.ok && body.value.trimmed().startsWith('[');
         }},
        {"fetchMarginReportBody",
         "GET",
         "/crm/reports/margin/",
         "",
         {},
         okList(),
         [] {
             // Same check for the margin report: the array comes back as text, not as a parsed
             // list.
             const CrmBody body = await(CRMService::fetchMarginReportBody());
             return body.ok && body.value.trimmed().startsWith('[');
         }},
    };
}

// One representative of each refusal rule of the family, with the path it calls.
QPair<QByteArray, QString> routeOf(const QString &op)
{
    // The ids in these paths, 5 for purchases and 9 for sales, must agree with the ids that run
    // passes for the same op. If they drift apart, the call goes to another path than the one
    // named here.
    if (op == "flag")
        return {"POST", "/api/crm/share-purchases/5/approve/"};
    if (op == "received")
        return {"POST", "/api/crm/share-purchases/5/update_delivery/"};
    if (op == "charges")
        return {"PATCH", "/api/crm/share-purchases/5/edit-charges/"};
    if (op == "invoice")
        return {"GET", "/api/crm/share-sales/9/invoice/"};
    if (op == "send")
        return {"POST", "/api/crm/share-sales/9/send_invoice/"};
    if (op == "delivered")
        return {"POST", "/api/crm/share-sales/9/update_delivery/"};
    if (op == "entity")
        return {"POST", "/api/crm/share-entities/"};
    if (op == "note")
        return {"POST", "/api/crm/emergency-deal-note/"};
    // Used for the "list" op, and for any op name not matched above. run falls through to the same
    // fetch, so a misspelt op would quietly test the list call instead of failing.
    return {"GET", "/api/crm/share-purchases/"};
}

// Makes the call that belongs to the op and flattens its result into one shape: ok, text, status.
// This is needed because the result types name their text differently: an outcome has message,
// while the object, list and byte replies have error. With one shape, a single answers() slot can
// check all the ops.
Answer run(const QString &op)
{
    if (op == "flag") {
        const CrmOutcome o = await(CRMService::approvePurchase(5));
        return {o.ok, o.message, o.status};
    }
    if (op == "received") {
        const CrmOutcome o =
            await(CRMService::markPurchaseReceived(5, 1, QStringLiteral("2025-03-05")));
        return {o.ok, o.message, o.status};
    }
    if (op == "charges") {
        const CrmObject r = await(
            CRMService::updatePendingBuyCharges(5, QStringLiteral("SELF"), QStringLiteral("AUTO")));
        return {r.ok, r.error, r.status};
    }
    if (op == "invoice") {
        const CrmObject r = await(CRMService::fetchSaleInvoice(9));
        return {r.ok, r.error, r.status};
    }
    if (op == "send") {
        const CrmObject r = await(CRMService::sendSaleInvoice(9, QStringLiteral("CLIENT")));
        return {r.ok, r.error, r.status};
    }
    if (op == "delivered") {
        const CrmOutcome o =
            await(CRMService::markSaleDelivered(9, 1, QStringLiteral("2025-03-05")));
        return {o.ok, o.message, o.status};
    }
    if (op == "entity") {
        const CrmObject r = await(CRMService::createEntity(QStringLiteral("Acme")));
        return {r.ok, r.error, r.status};
    }
    if (op == "note") {
        const CrmReply<QByteArray> r = await(CRMService::generateEmergencyDealNote(
            std::nullopt, QStringLiteral("Ravi"), QStringLiteral("Acme"), 1,
            QStringLiteral("2025-03-05"), 1.0, 0.015, 0.0));
        return {r.ok, r.error, r.status};
    }
    const CrmList r = await(CRMService::fetchSharePurchases());
    return {r.ok, r.error, r.status};
}

} // namespace

// Purchase and sale endpoints: what each sends, and how each reads answers and refusals.
class TstCrmServicePurchases : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // QtTest runs this before each test function and again for each data row, so recorded requests
    // and registered answers never carry over from one row to the next. The backend has to exist
    // before the session that is started on it.
    void init()
    {
        m_backend = std::make_unique<FakeBackend>();
        startSession(*m_backend);
    }

    void cleanup()
    {
        // Undoes init in reverse order, so the session ends while its backend still exists.
        endSession();
        // The limit is static and would outlive the test that shortened it. It is put back here
        // and not at the end of timeOut(), because a failed QVERIFY or QCOMPARE returns from the
        // test function at once, while cleanup() still runs.
        CRMService::s_resultTimeout = CRMService::kResultTimeout;
        m_backend.reset();
    }

    // The row holds only an index into the table, and the test slot looks the case up again in a
    // newly built table. A new case therefore needs only an entry in purchaseCases.
    void purchaseRequests_data() { addRows(purchaseCases()); }
    void purchaseRequests()
    {
        QFETCH(int, index);
        check(*m_backend, purchaseCases().at(index));
    }

    void saleRequests_data() { addRows(saleCases()); }
    void saleRequests()
    {
        QFETCH(int, index);
        check(*m_backend, saleCases().at(index));
    }

    // Any 2xx is success; a refusal carries the text of the endpoint's own rule.
    void answers_data()
    {
        // The columns must be declared before any row is added. Rows then stream their values in
        // the order op, status, body, expected ok, expected text.
        addAnswerColumns();

        // The three keys carry three different letters, so the expected text reveals which key a
        // rule prefers: "m" for flag, "e" for received. The bodies below with a single key then
        // show what happens when the preferred one is missing. Bodies are QByteArray values on
        // purpose, since QtTest stores a bare string literal as a QString.
        const QByteArray all(R"({"detail":"d","error":"e","message":"m"})");
        const QByteArray html("<html>Server Error</html>");
        const QByteArray garbage("{not json");
        const QByteArray detail(R"({"detail":"d"})");
        const QByteArray message(R"({"message":"m"})");

        // The flag rule needs only the status for success, so even an unreadable 200 body is fine.
        // On refusal it takes message first and falls back to detail; an HTML page yields an empty
        // text, with no fixed sentence in its place.
        QTest::newRow("flag 201") << "flag" << 201 << QByteArray("{}") << true << "";
        QTest::newRow("flag 204") << "flag" << 204 << QByteArray() << true << "";
        QTest::newRow("flag 200 garbage") << "flag" << 200 << garbage << true << "";
        QTest::newRow("flag 400 message first") << "flag" << 400 << all << false << "m";
        QTest::newRow("flag 400 detail") << "flag" << 400 << detail << false << "d";
        QTest::newRow("flag 500 html") << "flag" << 500 << html << false << "";

        // This rule reads error and nothing else. With only a detail in the body, the fixed
        // sentence is shown and the "d" is lost.
        QTest::newRow("received 201") << "received" << 201 << QByteArray("{}") << true << "";
        QTest::newRow("received 400 error only") << "received" << 400 << all << false << "e";
        QTest::newRow("received 400 detail is not read")
            << "received" << 400 << detail << false << "Failed to update delivery status";
        QTest::newRow("received 500 html")
            << "received" << 500 << html << false << "Failed to update delivery status";

        // Here error wins over detail, message is ignored, and the fallback names the status, as
        // in "Request failed (400)". A 2xx with an empty or unreadable body still counts as saved,
        // because the status already says that the change was made.
        QTest::newRow("charges 400 error before detail") << "charges" << 400 << all << false << "e";
        QTest::newRow("charges 400 detail") << "charges" << 400 << detail << false << "d";
        QTest::newRow("charges 400 message is not read")
            << "charges" << 400 << message << false << "Request failed (400)";
        QTest::newRow("charges 204") << "charges" << 204 << QByteArray() << true << "";
        QTest::newRow("charges 200 garbage still saved")
            << "charges" << 200 << garbage << true << "";

        // Reading an invoice needs a usable body, so a garbled 200 is a failure. Sending one does
        // not, so a garbled 201 is still reported as sent. On refusal both fall back to their own
        // sentence.
        QTest::newRow("invoice 404 error") << "invoice" << 404 << all << false << "e";
        QTest::newRow("invoice 404 without error")
            << "invoice" << 404 << detail << false << "Could not load the invoice";
        QTest::newRow("invoice 500 html")
            << "invoice" << 500 << html << false << "Could not load the invoice";
        QTest::newRow("invoice 200 garbage")
            << "invoice" << 200 << garbage << false << "Unexpected response from the server.";
        QTest::newRow("send 400 without error")
            << "send" << 400 << message << false << "Could not send the invoice";
        QTest::newRow("send 201 garbage still sent") << "send" << 201 << garbage << true << "";

        // Follows the received rule: any readable or unreadable 2xx body is accepted, and error
        // supplies the text of a refusal.
        QTest::newRow("delivered 200 garbage") << "delivered" << 200 << garbage << true << "";
        QTest::newRow("delivered 400 error") << "delivered" << 400 << all << false << "e";

        // The field-wise form {"name":["taken"]} has none of the known text keys, so the general
        // text appears. Unlike the charge edit, creating an entity fails on an empty 201: the
        // caller expects the new record, and there is none to return.
        QTest::newRow("entity 400") << "entity" << 400 << QByteArray(R"({"name":["taken"]})")
                                    << false << "Request failed (400)";
        QTest::newRow("entity 201 without entity")
            << "entity" << 201 << QByteArray() << false << "Unexpected response from the server.";

        QTest::newRow("note 400 error") << "note" << 400 << all << false << "e";
        QTest::newRow("note 500 html")
            << "note" << 500 << html << false << "Failed to generate deal note";

        // A list must be a JSON array. Garbage and an object around "results" are both refused
        // even with a 200, while a 204 is accepted although it has no body.
        QTest::newRow("list 400 detail") << "list" << 400 << detail << false << "d";
        QTest::newRow("list 500 html") << "list" << 500 << html << false << "Request failed (500)";
        QTest::newRow("list 200 garbage")
            << "list" << 200 << garbage << false << "Unexpected response from the server.";
        QTest::newRow("list 200 object") << "list" << 200 << QByteArray(R"({"results":[]})")
                                         << false << "Unexpected response from the server.";
        QTest::newRow("list 204") << "list" << 204 << QByteArray() << true << "";
    }
    // routeOf says where the row's answer is served and run makes the call, both from the same op.
    // To cover another op, add it to both functions and then add its rows.
    void answers() { checkAnswer(*m_backend, routeOf, run); }

    // The charge edit hands back the whole reply, the record's own "status" included; the
    // delivery keeps the invoice the server sent with it.
    void repliesKeptForTheCaller()
    {
        m_backend->on("PATCH", QStringLiteral("/api/crm/share-purchases/5/edit-charges/"),
                      FakeBackend::json(200, QJsonObject{{"id", 5},
                                                         {"status", "PENDING"},
                                                         {"stamp_duty_paid_by", "SELF"},
                                                         {"total_buy_payment", 1000.5}}));
        const CrmObject charges = await(
            CRMService::updatePendingBuyCharges(5, QStringLiteral("SELF"), QStringLiteral("AUTO")));
        // Two statuses are in play: charges.status is the HTTP code, while value("status") is the
        // record's own "PENDING". The checks below make sure that the second is not removed or
        // overwritten by the first.
        QVERIFY(charges.ok);
        QCOMPARE(charges.value.value("status").toString(), QStringLiteral("PENDING"));
        QCOMPARE(charges.value.value("stamp_duty_paid_by").toString(), QStringLiteral("SELF"));

        const QJsonObject invoice{{"invoice_no", "INV-1"}, {"pdf_url", "/media/inv1.pdf"}};
        m_backend->on("POST", QStringLiteral("/api/crm/share-sales/9/update_delivery/"),
                      FakeBackend::json(200, QJsonObject{{"invoice", invoice}}));
        const CrmOutcome delivered =
            await(CRMService::markSaleDelivered(9, 3, QStringLiteral("2025-03-05")));
        QVERIFY(delivered.ok);
        // The whole object is compared, so both the invoice number and the file path must survive
        // in reply.
        QCOMPARE(delivered.reply.value("invoice").toObject(), invoice);
    }

    // Only the JSON value true grants the emergency note; a refusal is no grant either.
    void emergencyNotePermission_data()
    {
        QTest::addColumn<int>("status");
        // The column type is QJsonValue so that true, "true" and 1 stay distinct until they are
        // put into the body. For the same reason the rows wrap their values explicitly; a bare
        // true would be stored as a bool and not match the column.
        QTest::addColumn<QJsonValue>("canGenerate");
        QTest::addColumn<bool>("granted");
        QTest::newRow("true") << 200 << QJsonValue(true) << true;
        QTest::newRow("text true") << 200 << QJsonValue("true") << false;
        QTest::newRow("1") << 200 << QJsonValue(1) << false;
        QTest::newRow("403 true") << 403 << QJsonValue(true) << false;
    }
    void emergencyNotePermission()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, canGenerate);
        QFETCH(bool, granted);
        m_backend->on("GET", QStringLiteral("/api/crm/emergency-deal-note/"),
                      FakeBackend::json(status, QJsonObject{{"can_generate", canGenerate}}));
        const CrmReply<bool> r = await(CRMService::canGenerateEmergencyDealNote());
        // value alone is enough to decide on the grant: in the "403 true" row the body says true,
        // yet value must be false. ok follows only the HTTP status, so the "text true" and "1"
        // rows are ok replies without a grant.
        QCOMPARE(r.value, granted);
        QCOMPARE(r.ok, status == 200);
    }

    // One malformed entry of a list is skipped and counted.
    void listSkipsMalformedEntries()
    {
        m_backend->on("GET", QStringLiteral("/api/crm/share-purchases/"),
                      FakeBackend::json(
                          200, QJsonArray{QJsonObject{{"id", 1}}, "oops", QJsonObject{{"id", 2}}}));
        // Of the three entries, "oops" is not an object. The two objects are kept, so size is 2
        // and skipped is 1, and the list as a whole remains ok. A caller who cares about
        // completeness has to look at skipped.
        const CrmList list = await(CRMService::fetchSharePurchases());
        QVERIFY(list.ok);
        QCOMPARE(list.value.size(), 2);
        QCOMPARE(list.skipped, 1);
    }

    // A time-out aborts the request and says the outcome is unknown; nothing is thrown.
    void timeOut()
    {
        // Shortens the shared limit so that the three waits below end quickly. cleanup() restores
        // it.
        CRMService::s_resultTimeout = std::chrono::milliseconds(50);
        const FakeBackend::Response late = FakeBackend::json(200, QJsonObject{});
        m_backend->on("POST", QStringLiteral("/api/crm/share-purchases/"), late);
        m_backend->on("PATCH", QStringLiteral("/api/crm/share-purchases/5/edit-charges/"), late);
        m_backend->on("POST", QStringLiteral("/api/crm/emergency-deal-note/"), late);
        // None is answered within its limit.
        m_backend->hold("POST", QStringLiteral("/api/crm/share-purchases/"));
        m_backend->hold("PATCH", QStringLiteral("/api/crm/share-purchases/5/edit-charges/"));
        m_backend->hold("POST", QStringLiteral("/api/crm/emergency-deal-note/"));

        const CrmOutcome created = await(CRMService::createSharePurchase(formBody()));
        QVERIFY(!created.ok);
        // Status 0 stands for "no HTTP answer". The connection failure in noConnection() gives 0
        // as well, so timedOut() is what identifies a time-out. The same set of checks follows for
        // the other result types, because each type carries its text in its own field.
        QCOMPARE(created.status, 0);
        QCOMPARE(created.message, net::TimeoutError::timeoutMessage());
        QVERIFY(created.timedOut());

        const CrmObject charges = await(
            CRMService::updatePendingBuyCharges(5, QStringLiteral("SELF"), QStringLiteral("AUTO")));
        QVERIFY(!charges.ok);
        QCOMPARE(charges.status, 0);
        QCOMPARE(charges.error, net::TimeoutError::timeoutMessage());
        QVERIFY(charges.timedOut());

        const CrmReply<QByteArray> note = await(CRMService::generateEmergencyDealNote(
            std::nullopt, QStringLiteral("Ravi"), QStringLiteral("Acme"), 1,
            QStringLiteral("2025-03-05"), 1.0, 0.015, 0.0));
        QVERIFY(!note.ok);
        QCOMPARE(note.error, net::TimeoutError::timeoutMessage());
        QVERIFY(note.timedOut());
    }

    void unauthorisedGoesThroughTheWrapper()
    {
        // One read and one action are covered, with paths written without /api as in the case
        // tables. Compare the end of uploads(), where a 401 is not followed by a second request.
        checkRefreshedOnce(*m_backend, "GET", QStringLiteral("/crm/share-purchases/"), okList(),
                           [] { return listOk(await(CRMService::fetchSharePurchases())); });
        checkRefreshedOnce(*m_backend, "POST", QStringLiteral("/crm/share-sales/9/approve/"),
                           FakeBackend::json(200, QJsonObject{}),
                           [] { return await(CRMService::approveSale(9)).ok; });
    }

    // No server: actions say the one text of a send that got no answer, reads give the reason;
    // nothing throws.
    void noConnection()
    {
        // Listening without a port number lets the system pick a free one. Closing the server
        // again leaves a port on which nothing listens, so the connection fails.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        // Must be read before close(): a server that is not listening reports port 0.
        const quint16 port = closed.serverPort();
        closed.close();
        ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));

        const CrmOutcome received =
            await(CRMService::markPurchaseReceived(5, 1, QStringLiteral("2025-03-05")));
        QVERIFY(!received.ok);
        QCOMPARE(received.status, 0);
        // The action's text is fixed and can be compared exactly. For the read below only a
        // non-empty error is required, since it carries the reason of the failure and that wording
        // is not laid down here.
        QCOMPARE(received.message, net::unsentText(net::Typed::Nothing));
        QVERIFY(received.unanswered);
        const CrmObject invoice = await(CRMService::fetchSaleInvoice(9));
        QVERIFY(!invoice.ok);
        QVERIFY(!invoice.error.isEmpty());
    }

    // Uploads are multipart with the bearer header alone; a file part goes only when given.
    void uploads()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("proof.pdf"));
        {
            // The inner block closes the file before any upload reads it. Without it the bytes
            // could still sit in QFile's write buffer, and the uploads would find an empty or
            // partial file.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4 proof");
        }
        const QString proof = QStringLiteral("/api/crm/share-sales/9/upload_delivery_proof/");
        const QString signedNote =
            QStringLiteral("/api/crm/share-sales/9/upload_signed_deal_note/");
        // Delivery attachments and consideration copies share the first path and differ only in
        // the name of their file part. The signed note has its own path, which answers 400 so that
        // the refusal text can be checked as well.
        m_backend->on("POST", proof, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("POST", signedNote,
                      FakeBackend::json(400, QJsonObject{{"detail", "Not signed"}}));

        QVERIFY(await(CRMService::uploadDeliveryAttachment(9, QStringLiteral("DN-7"))).ok);
        QVERIFY(await(CRMService::uploadDeliveryAttachment(9, QStringLiteral("DN-8"), file)).ok);
        // An empty file name fails inside the service, before any request. That is why four calls
        // to this path leave three recorded requests.
        const CrmOutcome none = await(CRMService::uploadConsiderationCopy(9, QString()));
        QVERIFY(!none.ok);
        QVERIFY(await(CRMService::uploadConsiderationCopy(9, file)).ok);
        const CrmOutcome refused = await(CRMService::uploadSignedDealNote(9, file));
        QVERIFY(!refused.ok);
        QCOMPARE(refused.status, 400);
        QCOMPARE(refused.message, QStringLiteral("Not signed"));

        const auto sent = m_backend->requests("POST", proof);
        QCOMPARE(sent.size(), 3); // the consideration copy without a file sent nothing
        // Requests are indexed in the order they were sent: 0 is the note number alone, 1 is the
        // number with a file, 2 is the consideration copy. A part that was not sent tests as
        // false, which is how the missing file in 0 and the missing deal_note in 2 are checked.
        QVERIFY(sent.at(0).header("Content-Type").startsWith("multipart/form-data"));
        QVERIFY(sent.at(0).header("Authorization").startsWith("Bearer ey"));
        QCOMPARE(sent.at(0).part("deal_note")->data, QByteArray("DN-7"));
        QVERIFY(!sent.at(0).part("delivery_attachment"));
        QCOMPARE(sent.at(1).part("deal_note")->data, QByteArray("DN-8"));
        QCOMPARE(sent.at(1).part("delivery_attachment")->data, QByteArray("%PDF-1.4 proof"));
        QCOMPARE(sent.at(1).part("delivery_attachment")->filename, QStringLiteral("proof.pdf"));
        QCOMPARE(sent.at(2).part("consideration_copy")->data, QByteArray("%PDF-1.4 proof"));
        QVERIFY(!sent.at(2).part("deal_note"));
        QCOMPARE(m_backend->requests("POST", signedNote).first().part("signed_deal_note")->data,
                 QByteArray("%PDF-1.4 proof"));

        // A 401 on an upload is not resent.
        m_backend->on("POST", signedNote,
                      FakeBackend::json(401, QJsonObject{{"detail", "expired"}}));
        // Drops the requests recorded so far, while the 401 just registered is still served.
        // Without this the earlier refused upload to the same path would be counted too, and the
        // size below would be 2 instead of 1.
        m_backend->clear();
        const CrmOutcome expired = await(CRMService::uploadSignedDealNote(9, file));
        QVERIFY(!expired.ok);
        QCOMPARE(expired.status, 401);
        QCOMPARE(m_backend->requests("POST", signedNote).size(), 1);
    }
};

// The class with Q_OBJECT is defined in this .cpp file and not in a header, so its generated
// meta-object code has to be included after the class. Without the .moc line below, the program
// would not link.
NORVANE_TEST(TstCrmServicePurchases)
#include "tst_crm_service_purchases.moc"
