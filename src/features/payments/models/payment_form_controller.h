#pragma once

// The state and rules of one payment entry ("New Payment Entry"). The form screen owns one
// controller per opening, reads its state and calls its operations; it keeps no business state
// of its own. Every amount is in paise.
//
// Directions: PAY (admins only) to an associate (category "BA": his purchases and the sales
// that carry him) or a vendor (category "VENDOR": his purchases); RECEIVE from a client
// (his sales). Deals are addressed by PaymentDealKey (kind and id).
//
// Start: construct, then start() (role, stamp right, entities, company banks, party list, one
// after the other). The payment date holds today's India date from construction on.
//
// The screen follows these signals:
//   directionChanged       paymentType, payToCategory
//   rightsChanged          isAdmin, canSettleStamp
//   partiesChanged         parties (and the choice they dropped)
//   partyResultsChanged    partyResults
//   selectedPartyChanged   selectedPartyId / Name / Type
//   dealsChanged           payablePurchases, payableSales, loadingDeals, dealsError
//   selectionChanged       selectedDealKeys, allocations, dealTotal, allocatedTotal,
//                          totalAmountText, the settlement maps
//   detailsChanged         paymentMode, utrText, remarksText, paymentDateText, companyBanks,
//                          selectedBankId, proofFile
//   submittingChanged      submitting
//   submitted              every record of a submission was saved and the form reset: the
//                          screen closes with true
//
// Field wiring: the "Total Amount" field calls setTotalAmountText on user edits only (textEdited);
// the controller rewrites totalAmountText after a typed row amount, and that write must not
// come back as an edit. Row amount fields call updateAllocation, row check boxes setDealTicked.

#include "features/deals/models/share_purchase.h"
#include "features/payments/models/payment_entry_types.h"
#include "features/sales/models/share_sale.h"

#include "core/load_guard.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QTimer;
namespace send {
class SendGuard;
}

class PaymentFormController : public QObject
{
    Q_OBJECT
public:
    // "NEFT", "RTGS", "IMPS", "UPI", "BANK", "CHEQUE", "CASH".
    static QStringList paymentModes();
    static QString pay() { return QStringLiteral("PAY"); }
    static QString receive() { return QStringLiteral("RECEIVE"); }
    static QString categoryBa() { return QStringLiteral("BA"); }
    static QString categoryVendor() { return QStringLiteral("VENDOR"); }
    // The party search waits this long after the last keystroke.
    static constexpr int kPartySearchMs = 200;

    explicit PaymentFormController(std::unique_ptr<PaymentEntryPrompts> prompts,
                                   QObject *parent = nullptr);
    ~PaymentFormController() override;

    // ---- Start-up
    // The CRM role decides isAdmin and the direction (PAY for exactly "ADMIN", else RECEIVE);
    // then the stamp right (super user or "settle_stamp_duty"), the entities, the company
    // banks and the party list, each after the one before.
    QCoro::Task<> start();
    // The entities of PaymentService::fetchEntities; a failure keeps what was there, silently.
    QCoro::Task<> loadEntities();
    // The company bank accounts; a former choice that is gone is dropped, a single account is
    // chosen. A failure empties the list and the choice, silently.
    QCoro::Task<> loadCompanyBanks();
    // Refills parties for the direction and category, drops the chosen party, the results and
    // every deal (clearDeals). Ignored while submitting.
    void loadParties();
    // The party list's Retry: the entities again, then the parties.
    QCoro::Task<> reloadParties();

    // ---- Direction
    QString paymentType() const { return m_paymentType; }     // empty until the role is read
    QString payToCategory() const { return m_payToCategory; } // PAY only; may be empty
    // A change runs loadParties. PAY is accepted from admins only; ignored while submitting.
    void setPaymentType(const QString &type);
    void setPayToCategory(const QString &category);
    bool isAdmin() const { return m_isAdmin; }
    bool canSettleStamp() const { return m_canSettleStamp; }
    bool isPay() const { return m_paymentType == pay(); }
    bool isReceive() const { return m_paymentType == receive(); }
    bool isBa() const { return isPay() && m_payToCategory == categoryBa(); }
    bool isVendor() const { return isPay() && m_payToCategory == categoryVendor(); }

    // ---- Parties
    QJsonObject entities() const { return m_entities; }
    const QList<PaymentParty> &parties() const { return m_parties; }
    const QList<PaymentParty> &partyResults() const { return m_partyResults; }
    // The parties' load: running, why it failed (empty when it did not; a list of the wrong
    // shape fails too), and how many parties could not be read.
    bool loadingParties() const { return m_partiesLoading; }
    QString partiesError() const { return m_partiesError; }
    int partiesSkipped() const { return m_partiesSkipped; }
    QString partySearchText() const { return m_partySearchText; }
    // Restarts the party search timer; when it fires, partyResults holds the parties matching
    // the text (lower-cased, trimmed; fewer than 2 characters match nothing).
    void filterParty(const QString &text);
    std::optional<qint64> selectedPartyId() const { return m_selectedPartyId; }
    QString selectedPartyName() const { return m_selectedPartyName; }
    QString selectedPartyType() const { return m_selectedPartyType; }
    // Chooses party and loads its deals (loadDeals).
    QCoro::Task<bool> selectParty(PaymentParty party);
    // The search field shows the chosen party: text is kept without a search, a pending search
    // is dropped and the results are emptied.
    void showChosenParty(const QString &text);
    // The search field's clear button: no party, no search text, no results, no deals.
    void clearParty();

    // ---- Deals
    // Drops every tick and amount, then loads the chosen party's approved payable deals. True
    // when they were loaded for the party still chosen; false on failure (dealsError tells
    // why), when a newer load or another party took over, or while submitting.
    QCoro::Task<bool> loadDeals();
    bool loadingDeals() const { return m_loadingDeals; }
    // Why the last deal load failed; empty after a success or a reset.
    QString dealsError() const { return m_dealsError; }
    const QList<SharePurchase> &payablePurchases() const { return m_purchases; }
    const QList<ShareSale> &payableSales() const { return m_sales; }
    // The deals the table offers: purchases with a due or stamp outstanding, sales with a due or
    // stamp remaining.
    bool isOffered(const SharePurchase &purchase) const;
    bool isOffered(const ShareSale &sale) const;
    // Forgets the deals, ticks, amounts, settlements and totals, empties totalAmountText and
    // makes any running deal load stale.
    void clearDeals();

    // ---- Dues (paise; negatives count as 0)
    qint64 saleDue(const ShareSale &sale) const;             // this direction's due
    qint64 purchaseDue(const SharePurchase &purchase) const; // this category's due
    static qint64 saleClientStampDue(const ShareSale &sale);
    qint64 saleTotalDue(const ShareSale &sale) const;
    // The most a deal may take: its due less what already waits for approval (may be negative).
    // None for a key of no loaded deal.
    std::optional<qint64> payableCap(PaymentDealKey key) const;
    static qint64 purchaseStampSettleAmount(const SharePurchase &purchase);
    static qint64 purchaseStampOutstanding(const SharePurchase &purchase);
    static bool saleBaCanBearStamp(const ShareSale &sale);

    // ---- Allocation
    // Ticking keeps the deal's amount (0 when it had none); unticking drops it. The deal total
    // follows; allocatedTotal and totalAmountText wait for the next amount or spread.
    void setDealTicked(PaymentDealKey key, bool ticked);
    bool isTicked(PaymentDealKey key) const { return m_selected.contains(key); }
    const QList<PaymentDealKey> &selectedDealKeys() const { return m_selected; } // ticking order
    const QMap<PaymentDealKey, qint64> &allocations() const { return m_allocations; }
    qint64 allocation(PaymentDealKey key) const { return m_allocations.value(key, 0); }
    // A typed row amount ("1,500.50"; empty or unreadable is 0): stored, then allocatedTotal
    // is the sum of all amounts and totalAmountText that sum with two decimals.
    void updateAllocation(PaymentDealKey key, const QString &text);
    // dealTotal: the dues of the ticked deals.
    void updateTotalFromDeals();
    // A user edit of the "Total Amount" field: stored and spread (smartAllocate).
    void setTotalAmountText(const QString &text);
    QString totalAmountText() const { return m_totalAmountText; }
    // Spreads totalAmountText over the ticked deals in list order (PAY: purchases, then the
    // associate's sales), each up to its due. What is left after the last ticked deal is added
    // to it, so the amounts always add up to the total entered; the submission then reports
    // that deal as above its due.
    void smartAllocate();
    qint64 dealTotal() const { return m_dealTotal; }
    qint64 allocatedTotal() const { return m_allocatedTotal; }
    // The ticked deals whose amount exceeds their cap by more than one paisa, in list order.
    QList<PaymentOverDue> overDueAllocations() const;

    // ---- Per-deal settlements entered on the table (paise, rounded once)
    const QMap<PaymentDealKey, qint64> &tdsSettlements() const { return m_tdsSettlements; }
    const QMap<PaymentDealKey, qint64> &stampSettlements() const { return m_stampSettlements; }
    const QMap<PaymentDealKey, QString> &stampPaidBy() const { return m_stampPaidBy; }
    // Empty or unreadable text removes the entry.
    void setTdsSettlement(PaymentDealKey key, const QString &text);
    void setStampSettlement(PaymentDealKey key, const QString &text);
    void setStampPaidBy(PaymentDealKey key, const QString &payer);

    // ---- Payment details
    QString paymentMode() const { return m_paymentMode; }
    void setPaymentMode(const QString &mode);
    QString utrText() const { return m_utrText; }
    void setUtrText(const QString &text);
    QString remarksText() const { return m_remarksText; }
    void setRemarksText(const QString &text);
    QString paymentDateText() const { return m_paymentDateText; } // yyyy-MM-dd
    void setPaymentDateText(const QString &text);
    // The account objects as sent ("id", "bank_name", ...).
    const QList<QJsonObject> &companyBanks() const { return m_banks; }
    // The bank list's load: its number (one more per load begun), whether it runs, why the
    // last one failed (empty when it did not) and how many accounts it could not read.
    int companyBanksLoad() const { return m_banksLoad; }
    bool loadingCompanyBanks() const { return m_banksLoading; }
    QString companyBanksError() const { return m_banksError; }
    int companyBanksSkipped() const { return m_banksSkipped; }
    std::optional<qint64> selectedBankId() const { return m_selectedBankId; }
    void setSelectedBankId(std::optional<qint64> id);
    QString proofFile() const { return m_proofFile; } // a local path; empty for none
    void setProofFile(const QString &path);
    // The platform picker for one jpg, jpeg, png or pdf file; a cancel changes nothing.
    QCoro::Task<> pickImage();
    bool isPdfAttachment() const;

    // ---- Submission
    bool submitting() const { return m_submitting; }
    // Checks the form, asks the balance reasons of vendor deals paid in part, then sends one
    // record per ticked deal with an amount, one after the other, under one group code. True
    // when every record was saved (the form is then reset and submitted() emitted).
    //
    // Each record goes out through the send guard with its own idempotency key. A refused
    // record stops the run; the records saved before it are marked and are not sent again: the
    // next submit sends the rest under the same group code, and the message names the saved
    // ones. A record without an answer in time is looked up among its deal's payments under
    // the group code: found, it is marked saved and the run goes on; otherwise (or after a
    // broken connection) the run stops and the deals are reloaded before anything can be sent
    // again, keeping the group code and the marks of what the server holds, so the rest (and a
    // resend of that record, under the same key) go out under the same group code.
    QCoro::Task<bool> submit();
    // The group code of a submission that saved some of its records; empty otherwise.
    QString pendingGroupCode() const { return m_group.code; }
    // The deals saved under that group code, in saving order.
    QList<PaymentDealKey> savedDealKeys() const { return m_group.savedKeys; }

    // "TEMP_" + milliseconds + "_" + the user's name reduced to letters and digits + "_" + eight
    // random hex digits: unique per user, machine and moment.
    static QString makeGroupCode(const QString &userName, qint64 msecsSinceEpoch, quint32 random);
    // The readable form of a failure text (JSON "detail", "error", or all its values; else the
    // text; else the connection text).
    static QString humanizeError(const QString &error);

signals:
    void directionChanged();
    void rightsChanged();
    void partiesChanged();
    void partyResultsChanged();
    void selectedPartyChanged();
    void dealsChanged();
    void selectionChanged();
    void detailsChanged();
    // A load of the bank list has begun (its answer comes with detailsChanged).
    void companyBanksLoadStarted();
    void submittingChanged(bool submitting);
    void submitted();

private:
    struct Record
    {
        PaymentDealKey key;
        QString code;
        qint64 amount = 0;
    };
    struct PendingGroup
    {
        QString code;
        QList<PaymentDealKey> savedKeys;
        QStringList savedCodes;
    };

    QCoro::Task<> loadRole();
    QCoro::Task<> loadStampSettlePermission();
    // keepGroup: the group code and its marks survive the reload (after an unanswered record).
    QCoro::Task<bool> reloadDeals(bool keepGroup = false);
    void runPartySearch();
    void setLoadingDeals(bool loading);
    void setSubmitting(bool submitting);
    void resetAfterSubmit();
    // The first failing check as (title, message); none when the form may be sent.
    std::optional<std::pair<QString, QString>> firstFailedCheck() const;
    // Asks the balance reasons; none when the user cancelled one.
    QCoro::Task<std::optional<QMap<qint64, QString>>> askBalanceReasons();
    QString dealCode(PaymentDealKey key) const;
    const SharePurchase *purchaseOf(qint64 id) const;
    const ShareSale *saleOf(qint64 id) const;
    QString savedNote() const;

    std::unique_ptr<PaymentEntryPrompts> m_prompts;
    QTimer *m_partyTimer = nullptr;
    send::SendGuard *m_send = nullptr;
    LoadGuard m_dealLoads;

    QString m_paymentType;
    QString m_payToCategory;
    bool m_isAdmin = false;
    bool m_canSettleStamp = false;
    QJsonObject m_entities;
    int m_entitiesLoad = 0;
    bool m_partiesLoading = true;
    QString m_entitiesError;
    QString m_partiesError;
    int m_partiesSkipped = 0;
    QList<PaymentParty> m_parties;
    QList<PaymentParty> m_partyResults;
    QString m_partySearchText;
    std::optional<qint64> m_selectedPartyId;
    QString m_selectedPartyName;
    QString m_selectedPartyType;
    QList<SharePurchase> m_purchases;
    QList<ShareSale> m_sales;
    bool m_loadingDeals = false;
    QString m_dealsError;
    QList<PaymentDealKey> m_selected;
    QMap<PaymentDealKey, qint64> m_allocations;
    QMap<PaymentDealKey, qint64> m_tdsSettlements;
    QMap<PaymentDealKey, qint64> m_stampSettlements;
    QMap<PaymentDealKey, QString> m_stampPaidBy;
    qint64 m_dealTotal = 0;
    qint64 m_allocatedTotal = 0;
    QString m_totalAmountText;
    bool m_submitting = false;
    PendingGroup m_group;
    QString m_paymentMode;
    QString m_utrText;
    QString m_remarksText;
    QString m_paymentDateText;
    QList<QJsonObject> m_banks;
    int m_banksLoad = 0;
    bool m_banksLoading = false;
    QString m_banksError;
    int m_banksSkipped = 0;
    std::optional<qint64> m_selectedBankId;
    QString m_proofFile;
};
