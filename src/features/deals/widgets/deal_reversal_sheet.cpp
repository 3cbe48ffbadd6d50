/*
 * Shows what reversing a deal would do and posts the reversal once a reason is given. The
 * constructor draws the sheet without a preview and starts load, which has m_impact filled and
 * then draws again. From m_impact render builds the cards, stock row and vouchers, and submit
 * takes its rules for the reason. Loading, posting, the body layout and the reason check come from
 * ReversalSheetFrame, whose hooks this class overrides.
 */
#include "features/deals/widgets/deal_reversal_sheet.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/money.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_screen_support.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace purchase_look;

namespace deal_reversal_sheet {

QCoro::Task<bool> showDealReversalSheet(QWidget *context, QString dealCode, qint64 id, QString kind)
{
    // Without a context no sheet is created and the caller gets the same false as for a sheet
    // closed without a reversal.
    if (!context)
        co_return false;
    co_return co_await reversal_sheet::open(context, new DealReversalSheet(dealCode, id, kind),
                                            5000);
}

} // namespace deal_reversal_sheet

namespace {

// Amounts without the rupee sign (rates, voucher lines).
QString amountText(qint64 paise)
{
    return currency_format::formatPaise(paise);
}

// Sets no colour itself: role and tone are dynamic properties on the frame.
QFrame *tinted(const QString &tone, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("purchaseRole", QStringLiteral("tinted"));
    frame->setProperty("tone", tone);
    return frame;
}

} // namespace

// The kind is compared exactly, so "SALE" gives the sale wording and any other text, "sale"
// included, gives the buy wording.
DealReversalSheet::DealReversalSheet(const QString &dealCode, qint64 id, const QString &kind,
                                     QWidget *parent)
    : ReversalSheetFrame(
          {QStringLiteral("dealReversalSheet"),
           kind == QLatin1String("SALE") ? QStringLiteral("Reverse sale")
                                         : QStringLiteral("Reverse buy"),
           dealCode, QStringLiteral("reversalDealCode"),
           kind == QLatin1String("SALE")
               ? QStringLiteral("Punched on the wrong client, wrong rate, client backed out…")
               : QStringLiteral("Punched on the wrong vendor, wrong rate, deal fell through…")},
          parent),
      m_dealCode(dealCode), m_id(id), m_kind(kind)
{
    // Drawn once before the preview is there, while m_impact is empty, so that the sheet has a
    // body during loading. Virtual calls made here reach this class's own overrides, not those of
    // a subclass.
    render();
    detach(load());
}

DealReversalSheet::~DealReversalSheet() = default;

bool DealReversalSheet::reversible() const
{
    // All three must hold: a preview has arrived, the server allows the reversal and no load is
    // running. During a reload an earlier preview is therefore not enough.
    return m_impact && m_impact->canReverse && !isLoading();
}

QCoro::Task<> DealReversalSheet::load()
{
    QPointer<DealReversalSheet> self(this);
    // The frame's loadPreview gets m_impact to fill and a function that fetches the preview. That
    // function holds copies of the id and kind, so it does not read the sheet when it runs.
    QCoro::Task<bool> loading = loadPreview<DealReversalImpact>(
        m_impact, [id = m_id, kind = m_kind] { return DealReversalService::preview(id, kind); });
    const bool shown = co_await std::move(loading);
    // self is tested before anything else, since the sheet may be closed and destroyed while the
    // preview loads. A false result leaves the drawing as it is.
    if (!self || !shown)
        co_return;
    render();
}

QCoro::Task<> DealReversalSheet::submit()
{
    // Tested here as well as through the sheet's controls, because submit is public: without a
    // preview the lines below would read an empty optional, and a second call during a posting
    // would send again.
    if (!m_impact || !m_impact->canReverse || isPosting())
        co_return;
    // The minimum length comes from the preview and is used both for the check and for the
    // message, so the two agree: a minimum of 10 reads "at least 10 characters". No value means
    // the reason was not accepted, and nothing is sent.
    const std::optional<QString> reason = checkedReason(
        m_impact->minReasonLength, m_impact->requiresConfirmation,
        QStringLiteral("Give a reason of at least ") + QString::number(m_impact->minReasonLength) +
            QStringLiteral(" characters — it goes into the ledger narration."));
    if (!reason)
        co_return;
    QPointer<DealReversalSheet> self(this);
    // The confirm flag is left as a parameter for postReversal to supply, while id, kind and
    // reason are fixed by copy. Edits to the reason field during the posting do not reach the
    // request.
    const auto reverse = [id = m_id, kind = m_kind, reason = *reason](bool confirm) {
        return DealReversalService::reverse(id, kind, reason, confirm);
    };
    // Builds the success text from the reply. A reversal_code of "R7" and a stock text of "Stock
    // returned." give "Reversed. Contra voucher R7 posted. Stock returned."; without a stock text
    // the sentence ends at "posted." with no trailing space.
    const auto notice = [](const QJsonObject &reply) {
        const QString stock = reply.value(QStringLiteral("stock")).toString();
        QString text = QStringLiteral("Reversed. Contra voucher ") +
                       reply.value(QStringLiteral("reversal_code")).toString() +
                       QStringLiteral(" posted.");
        if (!stock.isEmpty())
            text += QLatin1Char(' ') + stock;
        return text;
    };
    QCoro::Task<std::optional<Posted>> posting = postReversal(reverse, notice);
    const std::optional<Posted> refused = co_await std::move(posting);
    // An empty result leaves nothing to show here. Otherwise the refusal goes to the frame,
    // together with whether it came with warnings.
    if (!self || !refused)
        co_return;
    refuse(refused->failure, !refused->warnings.isEmpty());
}

// Reads m_impact without testing it, so it may be called only once a preview is there; render
// makes sure of that for this and the other builders.
QWidget *DealReversalSheet::dealCard()
{
    const ReversalDealCard &deal = m_impact->deal;
    auto *card = new QFrame(bodyWidget());
    card->setObjectName(QStringLiteral("reversalDealCard"));
    card->setProperty("purchaseRole", QStringLiteral("greyCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);

    auto *first = new QHBoxLayout;
    QString headline = deal.code;
    if (!deal.party.isEmpty())
        headline += QStringLiteral(" — ") + deal.party;
    auto *codeLabel = label(headline, ink, bodyText, theme::weightSemiBold, card);
    codeLabel->setWordWrap(true);
    first->addWidget(codeLabel, 1);
    first->addWidget(label(currency_format::formatPaiseSymbol(deal.amount), deepOrange, bodyText,
                           theme::weightBold, card),
                     0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(first);

    const QString separator = QStringLiteral("  ·  ");
    // Parts are collected in a list and joined, so a missing product, date or associate leaves no
    // stray separator, and a line without parts is not added at all.
    QStringList second;
    if (!deal.product.isEmpty())
        second << deal.product + QStringLiteral(" · ") +
                      currency_format::formatCount(deal.quantity) + QStringLiteral(" @ ") +
                      amountText(money::toPaise(deal.rate));
    const QString date = date_utils::reportDate(deal.date);
    if (!date.isEmpty())
        second << date;
    if (!deal.associate.isEmpty())
        second << QStringLiteral("Assoc ") + deal.associate;
    if (!second.isEmpty()) {
        auto *l = label(second.join(separator), slate, smallText + 1, theme::weightRegular, card);
        l->setWordWrap(true);
        column->addWidget(l);
    }
    QStringList third;
    if (!deal.createdBy.isEmpty())
        third << QStringLiteral("Punched by ") + deal.createdBy;
    if (!deal.approvedBy.isEmpty())
        third << QStringLiteral("Approved by ") + deal.approvedBy;
    if (!third.isEmpty())
        column->addWidget(
            label(third.join(separator), slate, smallText + 1, theme::weightRegular, card));
    // No row for zero payments; one reads "1 approved payment" and two "2 approved payments".
    const qint64 n = m_impact->approvedPaymentCount;
    if (n > 0) {
        auto *payments =
            label(QString::number(n) + QStringLiteral(" approved payment") +
                      (n == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" — ") +
                      currency_format::formatPaiseSymbol(m_impact->approvedPaymentAmount),
                  red, smallText + 1, theme::weightSemiBold, card);
        payments->setObjectName(QStringLiteral("reversalPayments"));
        column->addWidget(payments);
    }
    return card;
}

QWidget *DealReversalSheet::stockRow()
{
    const ReversalStock &stock = m_impact->stock;
    QFrame *box = tinted(QStringLiteral("teal"), bodyWidget());
    box->setObjectName(QStringLiteral("reversalStock"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    // Only RETURN_TO_BATCH gets the inventory icon; every other action shares the second one. The
    // wording comes from the server's note in both cases.
    const bool returns = stock.action == QLatin1String("RETURN_TO_BATCH");
    auto *icon = reversal_sheet::iconLabel(
        returns ? QStringLiteral("inventory_2") : QStringLiteral("layers_clear"), teal, 18, box);
    icon->setObjectName(returns ? QStringLiteral("stockReturnIcon")
                                : QStringLiteral("stockOtherIcon"));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *note = label(stock.note, teal, bodyText, theme::weightMedium, box);
    note->setWordWrap(true);
    row->addWidget(note, 1);
    return box;
}

QWidget *DealReversalSheet::voucherCard(const ReversalBlock &leg)
{
    auto *card = new QFrame(bodyWidget());
    card->setObjectName(QStringLiteral("reversalVoucher"));
    card->setProperty("purchaseRole", QStringLiteral("greyCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    column->addWidget(label(leg.label.toUpper(), slate, smallText - 1, theme::weightBold, card));
    for (const ReversalLedgerLine &line : leg.ledger) {
        auto *row = new QHBoxLayout;
        auto *account = label(line.account, ink, bodyText, theme::weightRegular, card);
        account->setWordWrap(true);
        row->addWidget(account, 1);
        // A line shows one side only: debit 500 with credit 0 gives "Dr" and 500, debit 0 with
        // credit 500 gives "Cr" and 500. A line with neither shows as "Cr" with zero.
        const bool debit = line.debit > 0;
        row->addWidget(label(debit ? QStringLiteral("Dr") : QStringLiteral("Cr"),
                             debit ? teal : indigo, smallText + 1, theme::weightBold, card));
        auto *amount = label(amountText(debit ? line.debit : line.credit), ink, bodyText,
                             theme::weightMedium, card);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Each line has a row layout of its own, so the fixed width is what keeps the amounts in
        // one column.
        amount->setFixedWidth(amountColumn);
        row->addWidget(amount);
        column->addLayout(row);
    }
    return card;
}

// Draws the whole body from the current state, in one of three forms: empty without a preview, the
// deal with its blockers when it can't be reversed, or the full preview. Only the last reaches
// endRender.
void DealReversalSheet::render()
{
    if (!beginRender())
        return;
    if (!m_impact) {
        body()->addStretch(1);
        return;
    }
    const DealReversalImpact &impact = *m_impact;
    if (!impact.canReverse) {
        body()->addWidget(dealCard());
        addBlockers(impact.blockers);
        return;
    }

    const QString family = isSale() ? QStringLiteral("sale") : QStringLiteral("buy");
    QWidget *explain =
        banner(QStringLiteral("The deal stays on the ") + family +
                   QStringLiteral(" report, marked REVERSED, and stops counting in every total. "
                                  "Mirrored contra vouchers are posted on ") +
                   date_utils::reportDate(impact.postingDate) +
                   QStringLiteral(", so the books net to nil and the trail stays complete."),
               indigo, QStringLiteral("receipt"));
    explain->setObjectName(QStringLiteral("reversalExplanation"));
    body()->addWidget(explain);

    addHeading(QStringLiteral("Being reversed"));
    body()->addWidget(dealCard());

    if (impact.stock.moves()) {
        addHeading(QStringLiteral("Stock"));
        body()->addWidget(stockRow());
    }
    // A deal without ledger entries can still be reversed; a note then takes the place of the
    // vouchers.
    if (!impact.legs.isEmpty()) {
        addHeading(QStringLiteral("Contra vouchers"));
        for (const ReversalBlock &leg : impact.legs)
            body()->addWidget(voucherCard(leg));
    } else {
        QWidget *none =
            banner(QStringLiteral("No ledger entry was found for this deal, so there is "
                                  "nothing to contra — the reversal only takes it off "
                                  "the reports."),
                   blueGrey, QStringLiteral("info"));
        none->setObjectName(QStringLiteral("reversalNoLedger"));
        body()->addWidget(none);
    }
    if (!impact.warnings.isEmpty()) {
        addHeading(QStringLiteral("Before you do"));
        for (const ReversalWarning &warning : impact.warnings)
            body()->addWidget(warningRow(warning));
    }
    // Passes on whether the warnings need the user's acknowledgement, and a text that names the
    // total to be reversed.
    endRender(impact.requiresConfirmation,
              QStringLiteral("Reverse ") + currency_format::formatPaiseSymbol(impact.totalAmount));
}
