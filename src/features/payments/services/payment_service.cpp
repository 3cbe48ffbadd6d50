/*
 * Carries the payment desk's data to and from the CRM server: the register, new payments with
 * their proof, the company's bank accounts and the parties to choose from. Reads and bank changes
 * go through CRMService::exchange and are then converted to a list, object, body or outcome; a new
 * payment goes through the multipart upload instead. Money stays in whole paise until rupeesText
 * writes it into a request, so no floating-point rounding enters.
 */
#include "features/payments/services/payment_service.h"

#include "core/json.h"
#include "features/crm_client/services/crm_service.h"

#include <QFile>
#include <QJsonDocument>

namespace {

const QString kPayments = QStringLiteral("/crm/payments/");
const QString kBanks = QStringLiteral("/crm/company-banks/");
const QString kEntities = QStringLiteral("/crm/entities/");

QString idText(qint64 id)
{
    return QString::number(id);
}

} // namespace

// Splits the magnitude into rupees and a two-digit paise part, then puts the sign back. The sign
// is handled apart because whole rupees alone would lose it: -7 gives magnitude 7, parts 0 and
// "07", and so "-0.07". 123405 gives "1234.05".
QString PaymentService::rupeesText(qint64 paise)
{
    const bool negative = paise < 0;
    // Magnitude as unsigned, so the smallest qint64 does not overflow.
    const quint64 magnitude = negative ? quint64(0) - quint64(paise) : quint64(paise);
    const QString text = QString::number(magnitude / 100) + QLatin1Char('.') +
                         QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
    return negative ? QLatin1Char('-') + text : text;
}

// Both register fetches take their address from here, so they ask for the same rows. The status is
// fixed, so no filter can bring in payments that are not approved.
QString PaymentService::paymentsPath(const PaymentFilters &filters)
{
    const CRMService::QueryValues pairs{
        {QStringLiteral("status"), QStringLiteral("APPROVED")},
        {QStringLiteral("date_from"), filters.dateFrom},
        {QStringLiteral("date_to"), filters.dateTo},
        {QStringLiteral("payment_type"), filters.paymentType},
        {QStringLiteral("pay_to_category"), filters.payToCategory},
    };
    return CRMService::withQuery(kPayments, pairs);
}

QCoro::Task<CrmBody> PaymentService::fetchPaymentsBody(PaymentFilters filters)
{
    const QByteArray method("GET");
    CRMService::Exchange x =
        co_await CRMService::exchange(method, paymentsPath(filters), std::nullopt);
    co_return CRMService::bodyOf(x, CRMService::answerRefusal());
}

QCoro::Task<CrmReply<QList<SharePayment>>> PaymentService::fetchPayments(PaymentFilters filters)
{
    const QByteArray method("GET");
    const CRMService::Exchange x =
        co_await CRMService::exchange(method, paymentsPath(filters), std::nullopt);
    const CrmList rows = CRMService::listOf(x, CRMService::answerRefusal());
    CrmReply<QList<SharePayment>> result;
    result.takeStatusOf(rows);
    // A failed request returns with its status and no payments, so callers must look at ok before
    // reading an empty list as "no payments".
    if (!rows.ok)
        co_return result;
    int unreadable = 0;
    result.value = SharePayment::fromJsonList(rows.value, &unreadable);
    // Adds two kinds of loss: entries that were not objects, and objects that SharePayment could
    // not read. With 10 entries, 1 of them a plain text and 2 unreadable, the result has 7
    // payments and skipped is 3.
    result.skipped = rows.skipped + unreadable;
    result.ok = true;
    co_return result;
}

// Builds an ordered list, so the fields go out in the order of the add calls. Plain texts such as
// utr_no, remarks and group_code are added even when empty, while an optional is added only when
// it holds a value. A held zero still counts: settleTdsAmount of 0 is sent as "0.00", which
// differs from not sending the field.
QList<QPair<QString, QString>> PaymentService::paymentFields(const NewPayment &p)
{
    QList<QPair<QString, QString>> fields;
    const auto add = [&fields](const QString &name, const QString &value) {
        fields.append({name, value});
    };
    const bool pay = p.paymentType == QLatin1String("PAY");
    add(QStringLiteral("payment_amount"), rupeesText(p.amount));
    add(QStringLiteral("payment_type"), p.paymentType);
    add(QStringLiteral("payment_date"), p.paymentDate);
    add(QStringLiteral("payment_mode"), p.paymentMode);
    add(QStringLiteral("utr_no"), p.utrNo);
    if (p.bankId)
        add(QStringLiteral("bank"), idText(*p.bankId));
    add(QStringLiteral("remarks"), p.remarks);
    add(QStringLiteral("group_code"), p.groupCode);
    if (p.purchaseId)
        add(QStringLiteral("purchase"), idText(*p.purchaseId));
    if (p.saleId)
        add(QStringLiteral("sale"), idText(*p.saleId));
    // The category decides which party id goes out, whatever else the draft holds. PAY to "VENDOR"
    // with both baId and vendorId set sends only "vendor"; "TDS" and "STAMP_DUTY" send neither,
    // and a RECEIVE payment sends no category at all.
    if (pay) {
        add(QStringLiteral("pay_to_category"), p.payToCategory);
        if (p.payToCategory == QLatin1String("BA") && p.baId)
            add(QStringLiteral("ba"), idText(*p.baId));
        if (p.payToCategory == QLatin1String("VENDOR") && p.vendorId)
            add(QStringLiteral("vendor"), idText(*p.vendorId));
    }
    if (p.clientId)
        add(QStringLiteral("client"), idText(*p.clientId));
    if (p.clientStampAmount)
        add(QStringLiteral("client_stamp_amount"), rupeesText(*p.clientStampAmount));
    if (p.settleTdsAmount)
        add(QStringLiteral("settle_tds_amount"), rupeesText(*p.settleTdsAmount));
    if (p.settleStampAmount)
        add(QStringLiteral("settle_stamp_amount"), rupeesText(*p.settleStampAmount));
    if (p.stampDutyPaidBy)
        add(QStringLiteral("stamp_duty_paid_by"), *p.stampDutyPaidBy);
    if (p.balanceReason)
        add(QStringLiteral("balance_reason"), *p.balanceReason);
    return fields;
}

QCoro::Task<CrmOutcome> PaymentService::createPayment(NewPayment payment, QString idempotencyKey)
{
    // The proof is read before anything is sent.
    QFile proof(payment.proofPath);
    // Opening the file only tests that it can be read; upload is given the path, not this handle.
    // The empty path is tested first so that it gets its own message instead of a file system
    // error.
    if (payment.proofPath.isEmpty() || !proof.open(QIODevice::ReadOnly)) {
        CrmOutcome failed;
        failed.message =
            payment.proofPath.isEmpty()
                ? QStringLiteral("No file selected.")
                : QStringLiteral("Could not read the payment proof: ") + proof.errorString();
        co_return failed;
    }
    proof.close();
    const CRMService::Refusal refusal{net::errorKeys(), {}};
    co_return co_await CRMService::upload(kPayments + QStringLiteral("create/"),
                                          paymentFields(payment), QStringLiteral("screenshot"),
                                          payment.proofPath, refusal, idempotencyKey);
}

QCoro::Task<CrmList> PaymentService::fetchCompanyBanks()
{
    const QByteArray method("GET");
    const CRMService::Exchange x = co_await CRMService::exchange(method, kBanks, std::nullopt);
    // The empty key list means that no reply field is named for the message, leaving the fixed
    // text.
    const CRMService::Refusal refusal{{}, QStringLiteral("Failed to load bank accounts")};
    co_return CRMService::listOf(x, refusal);
}

QCoro::Task<CrmObject> PaymentService::saveCompanyBank(CompanyBankDraft bank,
                                                       QString idempotencyKey)
{
    const CRMService::Refusal refusal{{QStringLiteral("error")},
                                      QStringLiteral("Could not save the bank account")};
    // A new account posts to the collection path, so the id check applies only to an update: id 7
    // gives "/crm/company-banks/7/". The test is whether an id is held, not its value, so a held 0
    // is still treated as an update and never creates an account.
    CRMService::IdPath path;
    path.text = kBanks;
    if (bank.id) {
        path = CRMService::idPath(kBanks, *bank.id, QStringLiteral("/"));
        if (!path)
            co_return path.failed<CrmObject>();
    }
    QJsonObject body;
    body.insert(QStringLiteral("bank_name"), bank.bankName);
    body.insert(QStringLiteral("account_number"), bank.accountNumber);
    body.insert(QStringLiteral("ifsc"), bank.ifsc);
    body.insert(QStringLiteral("branch"), bank.branch);
    // A held balance wins over the text, even when it is zero: 0 is sent as "0.00", while no
    // balance sends openingBalanceText unchanged.
    body.insert(QStringLiteral("opening_balance"),
                bank.openingBalance ? rupeesText(*bank.openingBalance) : bank.openingBalanceText);
    body.insert(QStringLiteral("opening_balance_date"), bank.openingBalanceDate);
    const QByteArray method(bank.id ? "PATCH" : "POST");
    // Only the POST can create a second account when repeated, so a key passed along with an
    // update is dropped.
    const QString key = bank.id ? QString() : idempotencyKey;
    const CRMService::Exchange x = co_await CRMService::exchange(
        method, path.text, CRMService::jsonBody(body), net::defaultTimeout, true, key);
    co_return CRMService::objectOf(x, refusal, true);
}

QCoro::Task<CrmOutcome> PaymentService::deleteCompanyBank(qint64 id)
{
    const CRMService::IdPath path = CRMService::idPath(kBanks, id, QStringLiteral("/"));
    if (!path)
        co_return path.failed<CrmOutcome>();
    const CRMService::Refusal refusal{{QStringLiteral("error")},
                                      QStringLiteral("Could not remove the bank account")};
    const QByteArray method("DELETE");
    const CRMService::Exchange x = co_await CRMService::exchange(method, path.text, std::nullopt);
    // The last argument keeps the reply's fields, which the caller needs to tell a removed account
    // from one that was only hidden.
    co_return CRMService::outcomeOf(x, refusal, true);
}

QCoro::Task<CrmObject> PaymentService::fetchEntities()
{
    const QByteArray method("GET");
    const CRMService::Exchange x = co_await CRMService::exchange(method, kEntities, std::nullopt);
    const CRMService::Refusal refusal{{}, QStringLiteral("Failed to load entities")};
    // The parties come back as one object holding several lists, hence objectOf where the bank
    // accounts use listOf.
    co_return CRMService::objectOf(x, refusal, false);
}
