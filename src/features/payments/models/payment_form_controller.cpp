/*
 * Drives the payment entry form from the choice of direction and party to the sending of one
 * record per deal. The entities feed the party list, the chosen party's approved deals are loaded,
 * and ticks and typed amounts become allocations in paise; submit checks them, asks for balance
 * reasons and sends the records one after another under a shared group code. Changing the
 * direction or party drops the deals, and with them the allocations and the group. Coroutines that
 * use the controller after an await first check that it still exists, and a late answer to an
 * outdated load is discarded.
 */
#include "features/payments/models/payment_form_controller.h"

#include "core/json.h"
#include "core/send/send_guard.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "features/crm_client/services/crm_send.h"
#include "features/crm_client/services/crm_service.h"
#include "features/deals/models/deal_record_reader.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/payments/services/payment_service.h"
#include "platform/file_selector.h"
#include "platform/platform.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace {

// Both arguments are taken by value, so the coroutine owns them across the await. The key comes
// from the send guard and is handed on unchanged.
QCoro::Task<send::Outcome> postPayment(NewPayment payment, QString key)
{
    const CrmOutcome result = co_await PaymentService::createPayment(payment, key);
    co_return crm_send::outcome(result, net::Typed::Kept);
}

// The check after a record got no answer in time: the deal's payments searched for one of the
// group with the record's amount.
QCoro::Task<send::CheckResult> findGroupPayment(PaymentDealKey deal, QString groupCode,
                                                qint64 amount)
{
    // Sales and purchases have separate payment lists, and the same id may exist in both, so the
    // kind in the key decides which list is asked for.
    CrmList payments;
    if (deal.isSale())
        payments = co_await CRMService::fetchSalePayments(deal.id);
    else
        payments = co_await CRMService::fetchPurchasePayments(deal.id);
    // The group code is compared as well as the amount: an earlier payment of the same sum on this
    // deal belongs to another group and must not pass for this record.
    const auto isSame = [&groupCode, amount](const QJsonObject &p) {
        QJsonValue paid = p.value(QStringLiteral("payment_amount"));
        // payment_amount wins whenever it holds a value, zero included; amount is read when the
        // first is absent or null.
        if (paid.isUndefined() || paid.isNull())
            paid = p.value(QStringLiteral("amount"));
        return json::text(p, QStringLiteral("group_code")) == groupCode &&
               money::paiseFromJson(paid) == amount;
    };
    co_return purchase_screens::findSaved(payments, isSame);
}

// The text fields and the proof of a record: equal records, equal fingerprints.
QByteArray paymentFingerprint(const NewPayment &payment)
{
    QByteArray bytes;
    // Each field adds one name=value line and the proof counts by its path, so a changed field or
    // another chosen file gives different bytes.
    for (const auto &[name, value] : PaymentService::paymentFields(payment))
        bytes += name.toUtf8() + '=' + value.toUtf8() + '\n';
    bytes += "proof=" + payment.proofPath.toUtf8();
    return send::fingerprint(bytes);
}

// Dues can fall below zero when more was paid than owed; the form treats such a deal as having
// nothing due.
qint64 nonNegative(qint64 paise)
{
    return std::max<qint64>(paise, 0);
}

QString todayText()
{
    // The day is taken in Indian time, so a computer set to another time zone still proposes the
    // Indian date.
    return date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
}

// A JSON value as one line of an error text.
QString paymentEntryValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Null and undefined end here as empty text.
    return {};
}

QString paymentEntryListText(const QJsonArray &list, const QString &separator)
{
    QStringList items;
    for (const QJsonValue &item : list)
        items.append(paymentEntryValueText(item));
    return items.join(separator);
}

} // namespace

QStringList PaymentFormController::paymentModes()
{
    return {QStringLiteral("NEFT"), QStringLiteral("RTGS"), QStringLiteral("IMPS"),
            QStringLiteral("UPI"),  QStringLiteral("BANK"), QStringLiteral("CHEQUE"),
            QStringLiteral("CASH")};
}

PaymentFormController::PaymentFormController(std::unique_ptr<PaymentEntryPrompts> prompts,
                                             QObject *parent)
    : QObject(parent), m_prompts(std::move(prompts)), m_partyTimer(new QTimer(this)),
      m_paymentDateText(todayText())
{
    m_send = new send::SendGuard(this, {QStringLiteral("the payment"), QStringLiteral("saved")});
    // The submission tells its outcome in one message of its own.
    m_send->setShowsErrors(false);
    m_send->setNotifier([](const QString &, send::SendGuard::Tone) {});
    // A further start() puts the single shot off again, so the search runs once typing has paused
    // for kPartySearchMs.
    m_partyTimer->setSingleShot(true);
    m_partyTimer->setInterval(kPartySearchMs);
    connect(m_partyTimer, &QTimer::timeout, this, &PaymentFormController::runPartySearch);
}

PaymentFormController::~PaymentFormController() = default;

// ---- Start-up

QCoro::Task<> PaymentFormController::start()
{
    // The steps run one after another because later ones lean on earlier ones: the role sets the
    // direction, and the direction decides which list loadParties takes from the entities. The
    // pointer turns null when the controller is destroyed during an await, and no member may be
    // touched after that.
    QPointer<PaymentFormController> self(this);
    co_await loadRole();
    if (!self)
        co_return;
    co_await loadStampSettlePermission();
    if (!self)
        co_return;
    co_await loadEntities();
    if (!self)
        co_return;
    co_await loadCompanyBanks();
    if (!self)
        co_return;
    loadParties();
}

QCoro::Task<> PaymentFormController::loadRole()
{
    QPointer<PaymentFormController> self(this);
    const std::optional<QString> role = co_await TokenStorage::getCRMRole();
    if (!self)
        co_return;
    // Exactly "ADMIN": no trimming, no case folding.
    m_isAdmin = role && *role == QLatin1String("ADMIN");
    // Users who are not admins start on receive, because setPaymentType refuses them pay. A
    // missing role counts as not admin.
    m_paymentType = m_isAdmin ? pay() : receive();
    emit rightsChanged();
    emit directionChanged();
}

QCoro::Task<> PaymentFormController::loadStampSettlePermission()
{
    QPointer<PaymentFormController> self(this);
    // No member is used between these two awaits, so a single check after both is enough.
    const bool superUser = co_await TokenStorage::isSuperUser();
    const bool held = co_await TokenStorage::hasPermission(QStringLiteral("settle_stamp_duty"));
    if (!self)
        co_return;
    m_canSettleStamp = superUser || held;
    emit rightsChanged();
}

QCoro::Task<> PaymentFormController::loadEntities()
{
    QPointer<PaymentFormController> self(this);
    // Numbers this load. If a second one starts before the first is answered, the counter stands
    // at 2, and the first finds its own 1 outdated and leaves the newer state alone.
    const int load = ++m_entitiesLoad;
    m_partiesLoading = true;
    emit partiesChanged();
    const CrmObject reply = co_await PaymentService::fetchEntities();
    if (!self || load != m_entitiesLoad)
        co_return;
    m_partiesLoading = false;
    m_entitiesError.clear();
    if (reply.ok) {
        // The whole reply is kept, so a change of direction can take another list from it without
        // a new request. loadParties has to run afterwards to turn it into the party list.
        m_entities = reply.value;
    } else {
        // Never the parties of an earlier answer.
        m_entities = QJsonObject();
        m_entitiesError =
            reply.error.isEmpty() ? QStringLiteral("Failed to load entities") : reply.error;
    }
}

QCoro::Task<> PaymentFormController::reloadParties()
{
    // Both steps are needed: loadEntities refreshes the stored reply, and loadParties then
    // rebuilds the list, which also drops the chosen party and its deals.
    QPointer<PaymentFormController> self(this);
    co_await loadEntities();
    if (self)
        loadParties();
}

QCoro::Task<> PaymentFormController::loadCompanyBanks()
{
    QPointer<PaymentFormController> self(this);
    const int load = ++m_banksLoad;
    m_banksLoading = true;
    emit companyBanksLoadStarted();
    const CrmList reply = co_await PaymentService::fetchCompanyBanks();
    // A newer load's answer decides.
    if (!self || load != m_banksLoad)
        co_return;
    m_banksLoading = false;
    m_banks.clear();
    m_banksError.clear();
    m_banksSkipped = 0;
    if (reply.ok) {
        m_banksSkipped = reply.skipped;
        for (const QJsonObject &bank : reply.value) {
            // A bank without a readable id could not be selected, so it is added to the count of
            // rows the service had already skipped.
            if (DealRecordReader::readId(bank))
                m_banks.append(bank);
            else
                ++m_banksSkipped;
        }
    } else {
        m_banksError = reply.error.isEmpty() ? QStringLiteral("Failed to load bank accounts")
                                             : reply.error;
    }
    const auto holds = [this](qint64 id) {
        return std::any_of(m_banks.cbegin(), m_banks.cend(), [id](const QJsonObject &bank) {
            return DealRecordReader::readId(bank) == id;
        });
    };
    // A choice that the new list no longer holds is dropped. This also happens after a failed
    // load, since the list is empty then.
    if (m_selectedBankId && !holds(*m_selectedBankId))
        m_selectedBankId.reset();
    // A sole account needs no decision, so it is selected without asking.
    if (m_banks.size() == 1)
        m_selectedBankId = DealRecordReader::readId(m_banks.first());
    emit detailsChanged();
}

void PaymentFormController::loadParties()
{
    // Refused during a submission, because clearDeals below would wipe the selection and the group
    // that submit is working with.
    if (m_submitting)
        return;
    QString key;
    if (isVendor())
        key = QStringLiteral("vendors");
    else if (isBa())
        key = QStringLiteral("associates");
    else if (isReceive())
        key = QStringLiteral("clients");
    m_partiesError = m_entitiesError;
    m_partiesSkipped = 0;
    const QJsonValue list = key.isEmpty() ? QJsonValue() : m_entities.value(key);
    // A missing or null list simply means no parties, while a text or an object in its place is
    // reported as an error. With an error set, the party list stays empty instead of showing a
    // part.
    if (m_partiesError.isEmpty() && !list.isUndefined() && !list.isNull() && !list.isArray())
        m_partiesError = QStringLiteral("Failed to load entities");
    m_parties = m_partiesError.isEmpty() && list.isArray()
                    ? PaymentParty::fromJsonList(list, &m_partiesSkipped)
                    : QList<PaymentParty>();
    // The chosen party belonged to the former list and the deals belonged to that party, so both
    // go together.
    m_selectedPartyId.reset();
    m_partyResults.clear();
    clearDeals();
    emit partiesChanged();
    emit partyResultsChanged();
    emit selectedPartyChanged();
}

// ---- Direction

void PaymentFormController::setPaymentType(const QString &type)
{
    if (m_submitting || type == m_paymentType)
        return;
    // Receive is open to every user, pay to admins alone; any other text is ignored without a
    // signal.
    if (type != receive() && !(type == pay() && m_isAdmin))
        return;
    m_paymentType = type;
    emit directionChanged();
    loadParties();
}

void PaymentFormController::setPayToCategory(const QString &category)
{
    if (m_submitting || category == m_payToCategory)
        return;
    // An empty category is accepted and stands for none chosen; other unknown texts are ignored.
    if (!category.isEmpty() && category != categoryBa() && category != categoryVendor())
        return;
    m_payToCategory = category;
    emit directionChanged();
    loadParties();
}

// ---- Parties

void PaymentFormController::filterParty(const QString &text)
{
    // Just stores the text and restarts the timer. runPartySearch reads the text when the timer
    // fires, so the letters typed in between cost no search of their own.
    m_partySearchText = text;
    m_partyTimer->start();
}

void PaymentFormController::runPartySearch()
{
    const QString needle = m_partySearchText.toLower().trimmed();
    m_partyResults.clear();
    // The length is taken after trimming, so " a " counts as one letter and finds nothing. Without
    // this limit an empty needle would list every party.
    if (needle.size() >= 2) {
        for (const PaymentParty &party : std::as_const(m_parties)) {
            if (party.matches(needle))
                m_partyResults.append(party);
        }
    }
    emit partyResultsChanged();
}

QCoro::Task<bool> PaymentFormController::selectParty(PaymentParty party)
{
    if (m_submitting)
        co_return false;
    // The id has to be set before the load, which reads the party from m_selectedPartyId. The
    // caller gets true when the deals arrived without an error and were still wanted.
    m_selectedPartyId = party.id;
    m_selectedPartyName = party.name;
    m_selectedPartyType = party.typeOrClient();
    emit selectedPartyChanged();
    co_return co_await loadDeals();
}

void PaymentFormController::showChosenParty(const QString &text)
{
    // Stops a search still waiting since the last typed letter, which would otherwise fill the
    // results again after the choice was made.
    m_partyTimer->stop();
    m_partySearchText = text;
    m_partyResults.clear();
    emit partyResultsChanged();
}

void PaymentFormController::clearParty()
{
    if (m_submitting)
        return;
    // A waiting search is stopped first, so that it cannot fire after the party and its text are
    // gone.
    m_partyTimer->stop();
    m_selectedPartyId.reset();
    m_selectedPartyType.clear();
    m_partySearchText.clear();
    m_partyResults.clear();
    clearDeals();
    emit partyResultsChanged();
    emit selectedPartyChanged();
}

// ---- Deals

QCoro::Task<bool> PaymentFormController::loadDeals()
{
    // The refusal during a submission sits here and not in reloadDeals, because submit itself
    // calls reloadDeals while m_submitting is set.
    if (m_submitting)
        co_return false;
    co_return co_await reloadDeals();
}

QCoro::Task<bool> PaymentFormController::reloadDeals(bool keepGroup)
{
    if (!m_selectedPartyId)
        co_return false;
    QPointer<PaymentFormController> self(this);
    // Copied before clearDeals, which empties m_group. With keepGroup the code and the marks of
    // saved deals are put back, so the rest of an interrupted group can go out under the same
    // code.
    const PendingGroup group = m_group;
    clearDeals();
    if (keepGroup)
        m_group = group;
    // Taken after clearDeals, because that invalidates running loads; a number taken earlier would
    // be outdated at once.
    const int generation = m_dealLoads.begin();
    // Party and direction are fixed before the await, so the answer is judged by what was asked
    // for and not by what the form shows when it arrives.
    const qint64 party = *m_selectedPartyId;
    const bool receiving = isReceive();
    const bool vendor = isVendor();
    const bool associate = isBa();
    setLoadingDeals(true);

    QList<SharePurchase> purchases;
    QList<ShareSale> sales;
    QString error;
    const auto approved = [](const QString &status) {
        return status.toUpper() == QLatin1String("APPROVED");
    };
    const auto takeSales = [&](const CrmList &rows, bool byClient) {
        if (!rows.ok) {
            error = rows.error;
            return;
        }
        for (const ShareSale &sale : ShareSale::fromJsonList(rows.value)) {
            // The owner is checked again on the received rows. An empty owner never equals party,
            // so a sale that names nobody is left out, as is one that is not approved.
            const std::optional<qint64> owner = byClient ? sale.client : sale.ba;
            if (approved(sale.status) && owner == party)
                sales.append(sale);
        }
    };
    const auto takePurchases = [&](const CrmList &rows, bool bySupplier) {
        if (!rows.ok) {
            error = rows.error;
            return;
        }
        for (const SharePurchase &purchase : SharePurchase::fromJsonList(rows.value)) {
            const std::optional<qint64> owner = bySupplier ? purchase.supplier : purchase.ba;
            if (approved(purchase.status) && owner == party)
                purchases.append(purchase);
        }
    };

    if (receiving) {
        const CrmList rows = co_await CRMService::fetchShareSales(true, party, std::nullopt);
        takeSales(rows, true);
    } else if (vendor) {
        const CrmList rows = co_await CRMService::fetchSharePurchases(true, party, std::nullopt);
        takePurchases(rows, true);
    } else if (associate) {
        // Both requests go out before either answer is awaited.
        auto purchaseTask = CRMService::fetchSharePurchases(true, std::nullopt, party);
        auto saleTask = CRMService::fetchShareSales(true, std::nullopt, party);
        const CrmList purchaseRows = co_await std::move(purchaseTask);
        const CrmList saleRows = co_await std::move(saleTask);
        takePurchases(purchaseRows, false);
        takeSales(saleRows, false);
    }
    // The answer is dropped when the controller is gone, when a newer load or clearDeals came in
    // between, or when another party is chosen. The loading mark is not touched then, since it
    // belongs to the newer state.
    if (!self || !m_dealLoads.isCurrent(generation) || m_selectedPartyId != party)
        co_return false;
    // One failed request empties both lists, so an associate's purchases are not shown without the
    // sales as if they were the full picture.
    if (!error.isEmpty()) {
        purchases.clear();
        sales.clear();
    }
    m_purchases = purchases;
    m_sales = sales;
    m_dealsError = error;
    m_loadingDeals = false;
    emit dealsChanged();
    co_return error.isEmpty();
}

void PaymentFormController::setLoadingDeals(bool loading)
{
    m_loadingDeals = loading;
    emit dealsChanged();
}

bool PaymentFormController::isOffered(const SharePurchase &purchase) const
{
    // A purchase that is paid in full stays on offer while stamp duty is still outstanding on it.
    return purchaseDue(purchase) > 0 || purchaseStampOutstanding(purchase) > 0;
}

bool PaymentFormController::isOffered(const ShareSale &sale) const
{
    return saleDue(sale) > 0 || sale.remainingStamp > 0;
}

void PaymentFormController::clearDeals()
{
    // Makes a load still under way discard its answer, which would otherwise fill the lists again
    // after they were cleared.
    m_dealLoads.invalidate();
    m_purchases.clear();
    m_sales.clear();
    m_loadingDeals = false;
    m_dealsError.clear();
    m_selected.clear();
    m_allocations.clear();
    m_tdsSettlements.clear();
    m_stampSettlements.clear();
    m_stampPaidBy.clear();
    m_dealTotal = 0;
    m_allocatedTotal = 0;
    m_totalAmountText.clear();
    // The marks of a group belong to the deals as they were loaded.
    m_group = {};
    emit dealsChanged();
    emit selectionChanged();
}

// The pointer leads into m_purchases and holds until that list changes, so do not keep it across
// an await or a reload. Null means that the purchase is not loaded. saleOf follows the same rule
// for m_sales.
const SharePurchase *PaymentFormController::purchaseOf(qint64 id) const
{
    for (const SharePurchase &purchase : m_purchases) {
        if (purchase.id == id)
            return &purchase;
    }
    return nullptr;
}

const ShareSale *PaymentFormController::saleOf(qint64 id) const
{
    for (const ShareSale &sale : m_sales) {
        if (sale.id == id)
            return &sale;
    }
    return nullptr;
}

QString PaymentFormController::dealCode(PaymentDealKey key) const
{
    if (key.isPurchase()) {
        const SharePurchase *p = purchaseOf(key.id);
        // The id stands in when the purchase has no code or is not loaded, so a message can still
        // name the deal.
        return p && !p->dealCode.isEmpty() ? p->dealCode : QString::number(key.id);
    }
    const ShareSale *s = saleOf(key.id);
    return s && !s->saleCode.isEmpty() ? s->saleCode : QString::number(key.id);
}

// ---- Dues

qint64 PaymentFormController::saleDue(const ShareSale &sale) const
{
    // A due of 100000 with 40000 already received leaves 60000 paise, and a sale received beyond
    // its due gives 0. Stamp duty is not part of this figure; saleTotalDue adds it.
    if (isReceive())
        return nonNegative(money::subtractPaise(sale.duePaymentClient, sale.alreadyReceived));
    if (isBa())
        return nonNegative(sale.remainingBa);
    return 0;
}

qint64 PaymentFormController::purchaseDue(const SharePurchase &purchase) const
{
    if (isVendor())
        return nonNegative(purchase.remainingVendor);
    if (isBa())
        return nonNegative(purchase.remainingBa);
    return 0;
}

qint64 PaymentFormController::saleClientStampDue(const ShareSale &sale)
{
    return nonNegative(sale.remainingStamp);
}

qint64 PaymentFormController::saleTotalDue(const ShareSale &sale) const
{
    return money::addPaise(saleDue(sale), saleClientStampDue(sale));
}

// What may still be entered for a deal, with the amounts awaiting approval taken off: a due of
// 100000 with 30000 pending gives 70000. None means that the deal is not loaded or does not fit
// the direction, which is not the same as 0. The result is negative when more is pending than due.
std::optional<qint64> PaymentFormController::payableCap(PaymentDealKey key) const
{
    if (isPay()) {
        if (key.isPurchase()) {
            if (const SharePurchase *p = purchaseOf(key.id))
                return money::subtractPaise(purchaseDue(*p), p->pendingApprovalAmount);
        } else if (isBa()) {
            if (const ShareSale *s = saleOf(key.id))
                return money::subtractPaise(saleDue(*s), s->pendingApprovalAmount);
        }
    } else if (isReceive() && key.isSale()) {
        if (const ShareSale *s = saleOf(key.id))
            return money::subtractPaise(saleTotalDue(*s), s->pendingApprovalAmount);
    }
    return std::nullopt;
}

qint64 PaymentFormController::purchaseStampSettleAmount(const SharePurchase &purchase)
{
    // Nothing is left to settle when the purchase carries no duty or its duty is marked paid,
    // whatever remainingStamp says.
    if (purchase.stampDutyValue <= 0 || purchase.stampDutyStatus == QLatin1String("PAID"))
        return 0;
    return nonNegative(purchase.remainingStamp);
}

qint64 PaymentFormController::purchaseStampOutstanding(const SharePurchase &purchase)
{
    // Duty borne by the vendor is not counted as outstanding, so it does not keep a paid purchase
    // on offer.
    if (purchase.stampDutyPaidBy == QLatin1String("VENDOR"))
        return 0;
    return nonNegative(purchase.remainingStamp);
}

bool PaymentFormController::saleBaCanBearStamp(const ShareSale &sale)
{
    if (!sale.hasBa)
        return false;
    // The commission after TDS must cover the whole remaining duty: 50000 less 2500 is 47500,
    // which is enough for a duty of 47500 but not for 47501. A missing commission counts as 0.
    const qint64 share =
        money::subtractPaise(sale.associateCommission.value_or(0), sale.baTdsAmount);
    return share >= nonNegative(sale.remainingStamp);
}

// ---- Allocation

void PaymentFormController::setDealTicked(PaymentDealKey key, bool ticked)
{
    if (ticked) {
        // Ticking a deal twice neither lists it twice nor resets an amount already entered.
        // Unticking forgets the amount, so a later tick starts again from 0.
        if (!m_selected.contains(key))
            m_selected.append(key);
        if (!m_allocations.contains(key))
            m_allocations.insert(key, 0);
    } else {
        m_selected.removeAll(key);
        m_allocations.remove(key);
    }
    emit selectionChanged();
    updateTotalFromDeals();
}

void PaymentFormController::updateAllocation(PaymentDealKey key, const QString &text)
{
    // Blank or unreadable text counts as 0, and the sum below is built anew from the whole map, so
    // replacing an amount cannot count it twice.
    const qint64 amount = text.trimmed().isEmpty() ? 0 : money::parsePaise(text).value_or(0);
    m_allocations.insert(key, amount);
    qint64 sum = 0;
    for (const qint64 value : std::as_const(m_allocations))
        sum = money::addPaise(sum, value);
    m_allocatedTotal = sum;
    // Written straight to the member and not through setTotalAmountText, which would call
    // smartAllocate and spread the sum over the deals anew, undoing the amount just typed.
    m_totalAmountText = PaymentService::rupeesText(sum);
    emit selectionChanged();
}

// Adds up what the ticked deals owe, not what was entered for them, and leaves the allocations
// alone. Sales count when receiving or when an associate is paid; on receipt their open client
// stamp duty is included.
void PaymentFormController::updateTotalFromDeals()
{
    qint64 sum = 0;
    if (isPay()) {
        for (const SharePurchase &p : std::as_const(m_purchases)) {
            if (isTicked(PaymentDealKey::purchase(p.id)))
                sum = money::addPaise(sum, purchaseDue(p));
        }
        if (isBa()) {
            for (const ShareSale &s : std::as_const(m_sales)) {
                if (isTicked(PaymentDealKey::sale(s.id)))
                    sum = money::addPaise(sum, saleDue(s));
            }
        }
    } else if (isReceive()) {
        for (const ShareSale &s : std::as_const(m_sales)) {
            if (isTicked(PaymentDealKey::sale(s.id)))
                sum = money::addPaise(sum, saleTotalDue(s));
        }
    }
    m_dealTotal = sum;
    emit selectionChanged();
}

void PaymentFormController::setTotalAmountText(const QString &text)
{
    m_totalAmountText = text;
    // The reverse of updateAllocation: here the total is typed and the amounts of the deals follow
    // from it.
    smartAllocate();
}

void PaymentFormController::smartAllocate()
{
    // The total goes to the ticked deals in the order the lists hold them, not in the order of
    // ticking, with purchases before sales. With 100000 to spread over dues of 60000 and 70000,
    // the first gets 60000 and the second 40000. Amounts entered by hand are discarded.
    qint64 left = money::parsePaise(m_totalAmountText).value_or(0);
    m_allocations.clear();
    qint64 spread = 0;
    std::optional<PaymentDealKey> last;
    bool stopped = false;
    const auto give = [&](PaymentDealKey key, qint64 due) {
        if (stopped || !isTicked(key))
            return;
        // Once the money is used up, later deals get no entry at all, and last stays on the deal
        // that received the final part.
        if (left <= 0) {
            stopped = true;
            return;
        }
        const qint64 part = std::min(left, due);
        m_allocations.insert(key, part);
        spread = money::addPaise(spread, part);
        left = money::subtractPaise(left, part);
        last = key;
    };
    if (isPay()) {
        for (const SharePurchase &p : std::as_const(m_purchases))
            give(PaymentDealKey::purchase(p.id), purchaseDue(p));
        if (isBa()) {
            for (const ShareSale &s : std::as_const(m_sales))
                give(PaymentDealKey::sale(s.id), saleDue(s));
        }
    } else if (isReceive()) {
        for (const ShareSale &s : std::as_const(m_sales))
            give(PaymentDealKey::sale(s.id), saleTotalDue(s));
    }
    // More than the ticked deals are due: the rest stays on the last of them, so that the
    // records add up to the total and the submission reports it instead of dropping it.
    if (left > 0 && last) {
        // A total of 100000 over dues of 60000 and 30000 leaves 10000, so the second deal ends at
        // 40000. That is above its cap, and overDueAllocations reports it.
        m_allocations[*last] = money::addPaise(m_allocations.value(*last), left);
        spread = money::addPaise(spread, left);
    }
    m_allocatedTotal = spread;
    emit selectionChanged();
}

QList<PaymentOverDue> PaymentFormController::overDueAllocations() const
{
    QList<PaymentOverDue> over;
    const auto check = [&](PaymentDealKey key, const QString &code) {
        if (!isTicked(key))
            return;
        const qint64 entered = allocation(key);
        if (entered <= 0)
            return;
        const std::optional<qint64> cap = payableCap(key);
        // One paisa above the cap passes: with a cap of 70000, an entry of 70001 is accepted and
        // 70002 is reported. A deal without a cap is not judged here.
        if (!cap || money::subtractPaise(entered, *cap) <= 1)
            return;
        // The comparison used the raw cap, which may be negative; the one shown to the user is
        // raised to 0.
        over.append({key, code, entered, nonNegative(*cap)});
    };
    if (isReceive()) {
        for (const ShareSale &s : m_sales)
            check(PaymentDealKey::sale(s.id), s.saleCode);
    } else if (isPay()) {
        for (const SharePurchase &p : m_purchases)
            check(PaymentDealKey::purchase(p.id), p.dealCode);
        if (isBa()) {
            for (const ShareSale &s : m_sales)
                check(PaymentDealKey::sale(s.id), s.saleCode);
        }
    }
    return over;
}

// ---- Settlements

void PaymentFormController::setTdsSettlement(PaymentDealKey key, const QString &text)
{
    // Unreadable text removes the entry, so a missing key means that no amount was given.
    // setStampSettlement works the same way.
    const std::optional<qint64> amount = money::parsePaise(text);
    if (amount)
        m_tdsSettlements.insert(key, *amount);
    else
        m_tdsSettlements.remove(key);
    emit selectionChanged();
}

void PaymentFormController::setStampSettlement(PaymentDealKey key, const QString &text)
{
    const std::optional<qint64> amount = money::parsePaise(text);
    if (amount)
        m_stampSettlements.insert(key, *amount);
    else
        m_stampSettlements.remove(key);
    emit selectionChanged();
}

void PaymentFormController::setStampPaidBy(PaymentDealKey key, const QString &payer)
{
    // An empty payer removes the entry, so the map holds no blank names.
    if (payer.isEmpty())
        m_stampPaidBy.remove(key);
    else
        m_stampPaidBy.insert(key, payer);
    emit selectionChanged();
}

// ---- Payment details

void PaymentFormController::setPaymentMode(const QString &mode)
{
    m_paymentMode = mode;
    emit detailsChanged();
}

void PaymentFormController::setUtrText(const QString &text)
{
    m_utrText = text;
    emit detailsChanged();
}

void PaymentFormController::setRemarksText(const QString &text)
{
    m_remarksText = text;
    emit detailsChanged();
}

void PaymentFormController::setPaymentDateText(const QString &text)
{
    m_paymentDateText = text;
    emit detailsChanged();
}

void PaymentFormController::setSelectedBankId(std::optional<qint64> id)
{
    m_selectedBankId = id;
    emit detailsChanged();
}

void PaymentFormController::setProofFile(const QString &path)
{
    m_proofFile = path;
    emit detailsChanged();
}

QCoro::Task<> PaymentFormController::pickImage()
{
    QPointer<PaymentFormController> self(this);
    platform::PickOptions options;
    options.extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                          QStringLiteral("pdf")};
    const std::optional<platform::PickedFile> file =
        co_await platform::fileSelector().pickFile(options);
    // Cancelling the picker leaves the earlier proof in place.
    if (!self || !file || file->path.isEmpty())
        co_return;
    setProofFile(file->path);
}

bool PaymentFormController::isPdfAttachment() const
{
    // The file name's ending decides, in any letter case; the file itself is not opened.
    return !m_proofFile.isEmpty() && m_proofFile.toLower().endsWith(QLatin1String(".pdf"));
}

// ---- Submission

QString PaymentFormController::makeGroupCode(const QString &userName, qint64 msecsSinceEpoch,
                                             quint32 random)
{
    QString user;
    // ASCII letters and digits alone are kept, so the name can bring no underscore into a code
    // whose parts are separated by underscores. "r.k-7" at 1000 with the random number 255 gives
    // TEMP_1000_rk7_000000FF, and a name with nothing left becomes USER.
    for (const QChar c : userName) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            user.append(c);
    }
    user = user.left(16);
    if (user.isEmpty())
        user = QStringLiteral("USER");
    const QString hex = QString::number(random, 16).rightJustified(8, QLatin1Char('0')).toUpper();
    return QStringLiteral("TEMP_%1_%2_%3").arg(msecsSinceEpoch).arg(user, hex);
}

QString PaymentFormController::humanizeError(const QString &error)
{
    QString text = error;
    // The prefix has ten characters; it has to go before parsing, or a JSON text behind it would
    // not be recognised.
    if (text.startsWith(QLatin1String("Exception:")))
        text = text.mid(10).trimmed();
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error == QJsonParseError::NoError) {
        if (doc.isObject()) {
            const QJsonObject o = doc.object();
            // detail is tried before error, and the first that holds a value becomes the whole
            // message.
            for (const char *key : {"detail", "error"}) {
                const QJsonValue v = o.value(QLatin1String(key));
                if (!v.isNull() && !v.isUndefined())
                    return paymentEntryValueText(v);
            }
            QStringList lines;
            // Without those two keys the object is read as errors by field: "x" and "y" in a list
            // under one field and "z" under the next become the lines "x y" and "z". The field
            // names are not shown.
            for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
                const QJsonValue v = it.value();
                lines.append(v.isArray() ? paymentEntryListText(v.toArray(), QStringLiteral(" "))
                                         : paymentEntryValueText(v));
            }
            if (!lines.isEmpty())
                return lines.join(QLatin1Char('\n'));
        } else if (doc.isArray() && !doc.array().isEmpty()) {
            return paymentEntryListText(doc.array(), QStringLiteral("\n"));
        }
    }
    // Text that is not JSON comes through as it is, and so does an empty object or array. Blank
    // text is worded as a connection problem.
    if (!text.trimmed().isEmpty())
        return text;
    return QStringLiteral("Could not reach the server or the request timed out. Please check "
                          "your connection and try again.");
}

std::optional<std::pair<QString, QString>> PaymentFormController::firstFailedCheck() const
{
    // The checks stop at the first failure, so the user gets one message at a time. They change
    // nothing, which lets submit run them before it locks the form.
    if (m_selected.isEmpty())
        return std::pair{QStringLiteral("No deal selected"),
                         QStringLiteral("Please tick at least one deal in the table and enter its "
                                        "pay/receive amount before submitting.")};
    if (m_paymentMode.trimmed().isEmpty())
        return std::pair{
            QStringLiteral("Payment mode required"),
            QStringLiteral("Please choose a payment mode (NEFT / RTGS / UPI / etc.).")};
    if (m_utrText.trimmed().isEmpty())
        return std::pair{QStringLiteral("UTR / Ref no required"),
                         QStringLiteral("Please enter the UTR / reference number for this "
                                        "payment.")};
    // A bank is demanded when there are accounts to choose from; with an empty list the payment
    // goes out without one.
    if (!m_banks.isEmpty() && !m_selectedBankId)
        return std::pair{QStringLiteral("Bank required"),
                         isReceive() ? QStringLiteral("Please choose the company bank account "
                                                      "this payment was received into.")
                                     : QStringLiteral("Please choose the company bank account "
                                                      "this payment was made from.")};
    if (m_proofFile.isEmpty())
        return std::pair{QStringLiteral("Attachment required"),
                         QStringLiteral("Please attach a payment screenshot or PDF proof.")};
    // One ticked deal with an amount is enough. Ticked deals left at 0 are passed over when submit
    // builds the records.
    const bool anyAmount = std::any_of(m_selected.cbegin(), m_selected.cend(),
                                       [this](PaymentDealKey key) { return allocation(key) > 0; });
    if (!anyAmount)
        return std::pair{QStringLiteral("Amount required"),
                         QStringLiteral("Please enter a pay/receive amount (greater than 0) for "
                                        "the selected deal(s), or tick a TDS / stamp duty "
                                        "settlement.")};
    const QList<PaymentOverDue> over = overDueAllocations();
    if (!over.isEmpty()) {
        QStringList lines;
        for (const PaymentOverDue &entry : over)
            lines.append(entry.line());
        return std::pair{QStringLiteral("Amount exceeds due"),
                         QStringLiteral("You cannot pay / receive more than the pending due on a "
                                        "deal. Please reduce these to at most their due amount:") +
                             QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'))};
    }
    return std::nullopt;
}

QCoro::Task<std::optional<QMap<qint64, QString>>> PaymentFormController::askBalanceReasons()
{
    // An empty map means that nothing had to be asked, while none means that a question was
    // cancelled. submit goes on after the first and stops after the second.
    QMap<qint64, QString> reasons;
    if (!isVendor())
        co_return reasons;
    QPointer<PaymentFormController> self(this);
    // The questions are made first: the deal list may not change while they are open, but the
    // walk must not depend on it.
    QList<PaymentBalanceQuestion> questions;
    for (const SharePurchase &p : std::as_const(m_purchases)) {
        const PaymentDealKey key = PaymentDealKey::purchase(p.id);
        const qint64 amount = allocation(key);
        // A purchase saved by an earlier attempt of this group is not sent again, so no reason is
        // asked for it.
        if (!isTicked(key) || amount <= 0 || m_group.savedKeys.contains(key))
            continue;
        // A due of 100000 with 90000 entered leaves 10000, so a reason is needed; an entry that
        // covers the due raises no question.
        const qint64 left = money::subtractPaise(purchaseDue(p), amount);
        if (left > 0)
            questions.append({p.id, p.dealCode, left, p.vendorTdsAmount});
    }
    for (const PaymentBalanceQuestion &question : std::as_const(questions)) {
        const std::optional<QString> reason = co_await m_prompts->askBalanceReason(question);
        if (!self || !reason)
            co_return std::nullopt;
        reasons.insert(question.purchaseId, *reason);
    }
    co_return reasons;
}

QString PaymentFormController::savedNote() const
{
    if (m_group.savedCodes.isEmpty())
        return {};
    return QStringLiteral("\n\nAlready saved under group ") + m_group.code + QStringLiteral(": ") +
           m_group.savedCodes.join(QStringLiteral(", ")) +
           QStringLiteral(". These will not be sent again; submit again to send the rest.");
}

void PaymentFormController::setSubmitting(bool submitting)
{
    // The signal goes out on a real change alone, so setting the same state twice is harmless.
    if (m_submitting == submitting)
        return;
    m_submitting = submitting;
    emit submittingChanged(submitting);
}

QCoro::Task<bool> PaymentFormController::submit()
{
    if (m_submitting)
        co_return false;
    QPointer<PaymentFormController> self(this);
    if (const auto failed = firstFailedCheck()) {
        m_prompts->showResult(failed->first, failed->second);
        co_return false;
    }
    // Set before the first await, so a second press while a question is open is refused at the
    // top. From here on, each way out has to clear it again unless the controller is gone.
    setSubmitting(true);
    const std::optional<QMap<qint64, QString>> reasons = co_await askBalanceReasons();
    if (!self)
        co_return false;
    if (!reasons) {
        setSubmitting(false);
        co_return false;
    }
    // A code left from an interrupted attempt is used again, so the remaining records join those
    // already saved.
    if (m_group.code.isEmpty()) {
        const std::optional<QString> user = co_await TokenStorage::getUsername();
        if (!self)
            co_return false;
        m_group.code = makeGroupCode(user.value_or(QString()), QDateTime::currentMSecsSinceEpoch(),
                                     QRandomGenerator::system()->generate());
    }

    // The records, as the form stands now.
    QList<std::pair<Record, NewPayment>> records;
    const qint64 party = m_selectedPartyId.value_or(0);
    for (const PaymentDealKey &key : std::as_const(m_selected)) {
        // Already saved in an earlier attempt: sending it again would record the payment twice.
        if (m_group.savedKeys.contains(key))
            continue;
        // Receiving takes sales alone. Paying takes purchases, and sales just when the party is an
        // associate.
        if (isReceive() ? !key.isSale() : (key.isSale() && !isBa()))
            continue;
        qint64 amount = allocation(key);
        qint64 clientStamp = 0;
        if (isReceive()) {
            if (const ShareSale *sale = saleOf(key.id)) {
                const qint64 due = saleDue(*sale);
                // The entry covers the client's share first and the rest is stamp duty: 150000
                // entered on a share due of 120000 becomes 120000 share and 30000 stamp.
                // firstFailedCheck has already compared the entry with both dues together.
                if (amount > due) {
                    clientStamp = amount - due;
                    amount = due;
                }
            }
        }
        // Both parts are tested, because a sale whose share is settled comes here with an amount
        // of 0 and its stamp duty still to send.
        if (amount <= 0 && clientStamp <= 0)
            continue;
        NewPayment p;
        if (key.isPurchase())
            p.purchaseId = key.id;
        else
            p.saleId = key.id;
        if (isReceive())
            p.clientId = party;
        else if (isBa())
            p.baId = party;
        else if (isVendor())
            p.vendorId = party;
        if (amount > 0) {
            p.paymentType = m_paymentType;
            p.payToCategory = m_payToCategory;
            p.amount = amount;
            // Share and stamp travel in one record here, with the stamp as a separate figure that
            // is not included in p.amount.
            if (clientStamp > 0)
                p.clientStampAmount = clientStamp;
        } else {
            // The sale's share is settled: the whole entry is the client's stamp duty.
            p.paymentType = pay();
            p.payToCategory = QStringLiteral("STAMP_DUTY");
            p.amount = clientStamp;
        }
        p.paymentDate = m_paymentDateText;
        p.paymentMode = m_paymentMode;
        p.utrNo = m_utrText;
        p.bankId = m_selectedBankId;
        p.remarks = m_remarksText;
        p.groupCode = m_group.code;
        p.proofPath = m_proofFile;
        if (key.isPurchase() && reasons->contains(key.id))
            p.balanceReason = reasons->value(key.id);
        // The record keeps p.amount, which is the share without the stamp part when both are sent.
        // findGroupPayment later compares this figure with the amount on the server.
        records.append({Record{key, dealCode(key), p.amount}, p});
    }

    for (const auto &[record, payment] : std::as_const(records)) {
        send::SendStep step = [payment](QString key) { return postPayment(payment, key); };
        // The check gets copies of the key, code and amount, so it does not depend on m_group
        // while an answer is awaited.
        send::CheckStep check = [key = record.key, code = m_group.code, amount = record.amount] {
            return findGroupPayment(key, code, amount);
        };
        // Named first: temporaries inside a co_await expression are not safe with every compiler.
        QCoro::Task<send::Outcome> sending = m_send->run(paymentFingerprint(payment), step, check);
        const send::Outcome outcome = co_await std::move(sending);
        if (!self)
            co_return false;
        if (outcome.ok()) {
            // Marked at once and not after the loop, so that a failure of the next record still
            // keeps this one out of the following attempt.
            m_group.savedKeys.append(record.key);
            m_group.savedCodes.append(record.code);
            continue;
        }
        // A failure with status 0 is treated like a timeout: without an answer from the server
        // nobody can tell whether the record was created.
        const bool unanswered = outcome.timedOut || (outcome.kind == send::Outcome::Kind::Failed &&
                                                     outcome.status == 0);
        if (!unanswered) {
            // A refusal leaves the deals, ticks and group as they are, so the user can correct the
            // form and send the rest. savedNote names the deals that already went through.
            m_prompts->showResult(QStringLiteral("Payment not saved"),
                                  humanizeError(outcome.message) + savedNote());
            setSubmitting(false);
            co_return false;
        }
        // The record may have been created: nothing is sent again before the deals are
        // reloaded with what the server now holds; the group stays, so the rest (and this one,
        // if it was not saved) go out under the same code.
        m_prompts->showResult(
            QStringLiteral("Payment not confirmed"),
            humanizeError(outcome.message) + QStringLiteral("\n\nNo answer came for ") +
                record.code +
                QStringLiteral(", so it may have been saved. The deals were reloaded: check "
                               "what is still due before you send it again.") +
                savedNote());
        // The group is kept, but ticks and amounts are cleared, so the user chooses again from the
        // fresh dues. The form stays locked until the reload has ended.
        co_await reloadDeals(true);
        if (!self)
            co_return false;
        setSubmitting(false);
        co_return false;
    }

    // Reached when no record failed. The group is cleared as well, so the next payment gets a code
    // of its own.
    resetAfterSubmit();
    m_prompts->showSaved();
    setSubmitting(false);
    emit submitted();
    co_return true;
}

void PaymentFormController::resetAfterSubmit()
{
    // The direction stays as chosen, while the party, category and details start afresh for the
    // next entry.
    clearDeals();
    m_selectedPartyId.reset();
    m_payToCategory.clear();
    m_paymentMode.clear();
    // The same rule as after loading the banks: a sole account is selected again, and several
    // leave the choice to the user.
    m_selectedBankId =
        m_banks.size() == 1 ? DealRecordReader::readId(m_banks.first()) : std::nullopt;
    m_utrText.clear();
    m_remarksText.clear();
    m_paymentDateText = todayText();
    m_proofFile.clear();
    emit selectedPartyChanged();
    emit directionChanged();
    emit detailsChanged();
}
