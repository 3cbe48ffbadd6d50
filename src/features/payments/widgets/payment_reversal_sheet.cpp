/*
 * Lets the user reverse a payment after seeing what the reversal will do. The sheet first loads a
 * preview, draws it, and then fetches a review note on its own, so that the rest can be read
 * meanwhile. submit() posts the reversal; a refusal may bring further warnings, which join those
 * shown and call for acknowledgement. render() rebuilds the body from m_impact, m_warnings and
 * m_asksAcknowledgement, while renderNote() redraws just the note block. Each coroutine checks
 * that the sheet still exists before touching it after a wait.
 */
#include "features/payments/widgets/payment_reversal_sheet.h"

#include "core/async.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/spinner.h"
#include "features/deals/purchase_list_look.h"
#include "features/deals/widgets/purchase_screen_support.h"
#include "features/payments/services/payment_reversal_service.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace rlook = purchase_look;

namespace {

// Reversal sheet tints not in the purchase look: the review note.
constexpr QRgb kReversalNoteColor = palette::purple700;
constexpr int kReversalNoticeMs = 4000;

// Indian digit grouping, two decimals, no currency sign.
QString reversalInr(qint64 paise)
{
    // Amounts are held as whole paise and turned into rupees only for display: 12345678 becomes
    // "1,23,456.78". Callers add the ₹ sign themselves.
    return currency_format::formatPaise(paise);
}

// Two warnings count as the same when both severity and message match. The same message at another
// severity is a different warning, and submit() adds it.
bool reversalSameWarning(const ReversalWarning &a, const ReversalWarning &b)
{
    return a.severity == b.severity && a.message == b.message;
}

} // namespace

namespace payment_reversal_sheet {

// Answers false without building a sheet when there is no context. The group code is taken by
// value, so the coroutine has its own copy while the sheet is open.
QCoro::Task<bool> showPaymentReversalSheet(QWidget *context, QString groupCode, qint64 paymentId)
{
    if (!context)
        co_return false;
    co_return co_await reversal_sheet::open(context, new PaymentReversalSheet(groupCode, paymentId),
                                            kReversalNoticeMs);
}

QString successNotice(const QJsonObject &reply)
{
    const QString code = json::text(reply, QStringLiteral("reversal_code"));
    const qint64 lines = json::integer(reply, QStringLiteral("ledger_lines_posted"), 0);
    // Zero posted lines means that no cash leg had to be contraed, so the notice names the voucher
    // only. With code "RV7", 1 line reads "posted (1 ledger line)." and 2 lines read "posted (2
    // ledger lines).".
    if (lines == 0)
        return QStringLiteral("Reversed. Voucher ") + code +
               QStringLiteral(" — no cash leg to contra.");
    return QStringLiteral("Reversed. Contra voucher ") + code + QStringLiteral(" posted (") +
           QString::number(lines) + QStringLiteral(" ledger ") +
           (lines == 1 ? QStringLiteral("line") : QStringLiteral("lines")) + QStringLiteral(").");
}

} // namespace payment_reversal_sheet

PaymentReversalSheet::PaymentReversalSheet(const QString &groupCode, qint64 paymentId,
                                           QWidget *parent)
    : ReversalSheetFrame(
          {QStringLiteral("paymentReversalSheet"), QStringLiteral("Reverse payment"), groupCode,
           QStringLiteral("reversalGroupCode"),
           QStringLiteral("Cheque bounced, NEFT returned, punched on the wrong deal…")},
          parent),
      m_groupCode(groupCode), m_paymentId(paymentId)
{
    // Created once here and kept for the sheet's lifetime, unlike the other rows, which render()
    // builds afresh. It has to exist before the render() below, which refers to it.
    m_noteBlock = new QWidget(bodyWidget());
    m_noteBlock->setObjectName(QStringLiteral("reversalNote"));
    auto *noteLayout = new QVBoxLayout(m_noteBlock);
    noteLayout->setContentsMargins(0, 0, 0, 0);

    // Draws the sheet while there is no preview yet; load() draws it again once the preview is in.
    render();
    detach(load());
}

PaymentReversalSheet::~PaymentReversalSheet() = default;

bool PaymentReversalSheet::reversible() const
{
    // False while a preview is loading, even if an earlier one allowed the reversal, so the note
    // block is not shown for data about to be replaced.
    return m_impact && m_impact->canReverse && !isLoading();
}

QCoro::Task<> PaymentReversalSheet::load()
{
    QPointer<PaymentReversalSheet> self(this);
    // The lambda copies the payment id, so the request does not reach back into the sheet.
    QCoro::Task<bool> loading = loadPreview<ReversalImpact>(
        m_impact, [id = m_paymentId] { return PaymentReversalService::preview(id); });
    const bool shown = co_await std::move(loading);
    // The guard is tested first: if the sheet is gone, nothing below may run, whatever the result
    // was.
    if (!self || !shown)
        co_return;
    // A fresh preview replaces the whole list, including warnings that an earlier refusal added.
    // Without an impact the list becomes empty and no acknowledgement is asked for.
    m_warnings = m_impact ? m_impact->warnings : QList<ReversalWarning>();
    m_asksAcknowledgement = m_impact && m_impact->requiresConfirmation;
    render();
    // The note is requested only for a payment that can be reversed, and it is not awaited, so a
    // slow review does not hold up the sheet.
    if (reversible())
        detach(loadNote());
}

QCoro::Task<> PaymentReversalSheet::loadNote()
{
    QPointer<PaymentReversalSheet> self(this);
    m_noteLoading = true;
    // Drawn once before the wait for the spinner and once after it for the result. Both calls
    // leave the rest of the body as it is.
    renderNote();
    const std::optional<ReversalNote> note =
        co_await PaymentReversalService::fetchNote(m_paymentId);
    if (!self)
        co_return;
    // An empty result is stored as well; renderNote() then finds nothing to show and hides the
    // block.
    m_note = note;
    m_noteLoading = false;
    renderNote();
}

QCoro::Task<> PaymentReversalSheet::submit()
{
    // Refuses to start without a preview that allows the reversal, and while a posting is under
    // way, so a second click does not post twice.
    if (!m_impact || !m_impact->canReverse || isPosting())
        co_return;
    const std::optional<QString> reason = checkedReason(
        m_impact->minReasonLength, m_asksAcknowledgement,
        QStringLiteral("Give a reason of at least ") + QString::number(m_impact->minReasonLength) +
            QStringLiteral(" characters -- it goes into the ledger narration."));
    // No reason came back from the check, so nothing is sent.
    if (!reason)
        co_return;
    QPointer<PaymentReversalSheet> self(this);
    // Warnings that arose after the preview come back as a refusal and are shown first.
    const auto reverse = [id = m_paymentId, reason = *reason](bool confirm) {
        return PaymentReversalService::reverse(id, reason, confirm);
    };
    QCoro::Task<std::optional<Posted>> posting =
        postReversal(reverse, &payment_reversal_sheet::successNotice);
    const std::optional<Posted> refused = co_await std::move(posting);
    // An empty result carries no refusal, so there is nothing left to show here.
    if (!self || !refused)
        co_return;
    const QString &failure = refused->failure;
    const QList<ReversalWarning> &warnings = refused->warnings;
    // The refusal's warnings join those shown, and must be acknowledged afresh.
    for (const ReversalWarning &w : warnings) {
        // Searches the growing list, so a warning repeated within the refusal is added once too.
        // With A and B shown, a refusal with B, C and C leaves A, B, C.
        const bool shown =
            std::any_of(m_warnings.cbegin(), m_warnings.cend(),
                        [&](const ReversalWarning &s) { return reversalSameWarning(s, w); });
        if (!shown)
            m_warnings.append(w);
    }
    // Only switched on here: a refusal without warnings leaves an earlier demand for
    // acknowledgement in force.
    if (!warnings.isEmpty())
        m_asksAcknowledgement = true;
    refuse(failure, !warnings.isEmpty());
}

// Builds one card from the top down: label with party and amount, a line of details, the approver,
// then either the contra entries or a sentence saying why there are none. Blank fields are left
// out along with their separators.
QWidget *PaymentReversalSheet::legCard(const ReversalLeg &leg)
{
    auto *card = new QFrame(bodyWidget());
    card->setObjectName(QStringLiteral("reversalLeg"));
    card->setProperty("purchaseRole", QStringLiteral("greyCard"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);

    auto *first = new QHBoxLayout;
    QString headline = leg.label;
    if (!leg.party.isEmpty())
        headline += QStringLiteral(" — ") + leg.party;
    auto *title = rlook::label(headline, rlook::ink, rlook::bodyText, theme::weightSemiBold, card);
    title->setWordWrap(true);
    first->addWidget(title, 1);
    first->addWidget(rlook::label(QStringLiteral("₹") + reversalInr(leg.amount), rlook::deepOrange,
                                  rlook::bodyText, theme::weightBold, card),
                     0, Qt::AlignRight | Qt::AlignTop);
    column->addLayout(first);

    QStringList second;
    for (const QString &part :
         {leg.dealCode, date_utils::reportDate(leg.paymentDate), leg.paymentMode, leg.bank}) {
        if (!part.isEmpty())
            second << part;
    }
    // Kept out of the loop above because it carries a prefix, which would otherwise stand alone
    // when the number is missing. A leg with only deal "D12", mode "NEFT" and number 123 reads
    // "D12  ·  NEFT  ·  UTR 123".
    if (!leg.utrNo.isEmpty())
        second << QStringLiteral("UTR ") + leg.utrNo;
    if (!second.isEmpty()) {
        auto *l = rlook::label(second.join(QStringLiteral("  ·  ")), rlook::slate,
                               rlook::smallText + 1, theme::weightRegular, card);
        l->setWordWrap(true);
        column->addWidget(l);
    }
    if (!leg.approvedBy.isEmpty())
        column->addWidget(rlook::label(QStringLiteral("Approved by ") + leg.approvedBy,
                                       rlook::slate, rlook::smallText + 1, theme::weightRegular,
                                       card));

    if (!leg.ledger.isEmpty()) {
        auto *caption = rlook::label(QStringLiteral("CONTRA VOUCHER"), rlook::slate,
                                     rlook::smallText - 1, theme::weightBold, card);
        caption->setContentsMargins(0, 4, 0, 0);
        column->addWidget(caption);
        for (const ReversalLedgerLine &line : leg.ledger) {
            auto *row = new QHBoxLayout;
            auto *account =
                rlook::label(line.account, rlook::ink, rlook::bodyText, theme::weightRegular, card);
            account->setWordWrap(true);
            row->addWidget(account, 1);
            // The debit side decides: a line with debit 50000 shows "Dr 500.00", and one with
            // debit 0 and credit 50000 shows "Cr 500.00".
            const bool debit = line.debit > 0;
            auto *tag = rlook::label(debit ? QStringLiteral("Dr") : QStringLiteral("Cr"),
                                     debit ? rlook::teal : rlook::indigo, rlook::smallText + 1,
                                     theme::weightBold, card);
            tag->setObjectName(QStringLiteral("ledgerTag"));
            row->addWidget(tag);
            auto *amount = rlook::label(reversalInr(debit ? line.debit : line.credit), rlook::ink,
                                        rlook::bodyText, theme::weightMedium, card);
            amount->setObjectName(QStringLiteral("ledgerAmount"));
            amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Each row has a layout of its own, so a fixed width is what lines the amounts up in a
            // column.
            amount->setFixedWidth(rlook::amountColumn);
            row->addWidget(amount);
            column->addLayout(row);
        }
    } else {
        // Two reasons can leave a leg without entries: cash moved but nothing was posted, or the
        // leg was a settlement that moved no cash. The text tells them apart by movesCash.
        auto *note = rlook::label(
            leg.movesCash
                ? QStringLiteral("No ledger entry was posted for this leg, so there is nothing "
                                 "to contra — the reversal reopens the due.")
                : QStringLiteral("A settlement leg: no cash moved, so there is nothing to contra "
                                 "— the reversal reopens the due."),
            rlook::slate, rlook::smallText + 1, theme::weightRegular, card);
        note->setObjectName(QStringLiteral("reversalLegNote"));
        QFont f = note->font();
        f.setItalic(true);
        note->setFont(f);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    return card;
}

QWidget *PaymentReversalSheet::dealRow(const ReversalDeal &deal)
{
    auto *row = new QWidget(bodyWidget());
    row->setObjectName(QStringLiteral("reversalDeal"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    QString code = deal.code;
    // A deal without a kind gets no suffix; any kind that isSale() does not accept reads "(Buy)".
    if (!deal.kind.isEmpty())
        code += deal.isSale() ? QStringLiteral(" (Sale)") : QStringLiteral(" (Buy)");
    layout->addWidget(rlook::label(code, rlook::ink, rlook::bodyText, theme::weightMedium, row), 1);
    // The amount still due is shown before and after the reversal, with the arrow between them and
    // the new figure in bold.
    layout->addWidget(rlook::label(QStringLiteral("₹") + reversalInr(deal.remainingBefore),
                                   rlook::grey, rlook::bodyText, theme::weightRegular, row));
    layout->addWidget(
        reversal_sheet::iconLabel(QStringLiteral("arrow_forward"), rlook::grey, 14, row));
    layout->addWidget(rlook::label(QStringLiteral("₹") + reversalInr(deal.remainingAfter),
                                   rlook::deepOrange, rlook::bodyText, theme::weightBold, row));
    return row;
}

// Shows one of three states: a spinner while loading, the note once it is there, or nothing. It
// can be called at any time, since it clears the block first and works from the members alone.
void PaymentReversalSheet::renderNote()
{
    QLayout *layout = m_noteBlock->layout();
    clearLayout(layout, LayoutClear::DeleteLater);
    // Loading is tested first, so a note from an earlier request is not shown while a new one is
    // being fetched.
    if (m_noteLoading) {
        auto *row = new QWidget(m_noteBlock);
        row->setObjectName(QStringLiteral("reversalNoteLoading"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        h->addWidget(new Spinner(14, 2, rlook::color(kReversalNoteColor), row));
        h->addWidget(rlook::label(QStringLiteral("Reviewing this reversal…"), rlook::slate,
                                  rlook::smallText + 1, theme::weightRegular, row),
                     1);
        layout->addWidget(row);
    } else if (m_note) {
        auto *box = new QFrame(m_noteBlock);
        box->setObjectName(QStringLiteral("reversalNoteBox"));
        // Needed for the Window colour set below to be painted; a child widget does not fill its
        // background by default.
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, rlook::tint(kReversalNoteColor, rlook::bannerTint));
        box->setPalette(pal);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(10, 8, 10, 8);
        v->setSpacing(4);
        auto *caption = new QHBoxLayout;
        caption->setSpacing(6);
        // Icon and caption both follow fromModel(), so the reader can tell a model's text from a
        // rule-based one.
        caption->addWidget(reversal_sheet::iconLabel(
            m_note->fromModel() ? QStringLiteral("auto_awesome") : QStringLiteral("rule_folder"),
            kReversalNoteColor, 16, box));
        auto *captionText = rlook::label(
            m_note->fromModel() ? QStringLiteral("AI review") : QStringLiteral("Automated review"),
            kReversalNoteColor, rlook::smallText + 1, theme::weightBold, box);
        captionText->setObjectName(QStringLiteral("reversalNoteCaption"));
        caption->addWidget(captionText, 1);
        v->addLayout(caption);
        auto *text =
            rlook::label(m_note->text, rlook::ink, rlook::bodyText, theme::weightRegular, box);
        text->setObjectName(QStringLiteral("reversalNoteText"));
        text->setWordWrap(true);
        v->addWidget(text);
        layout->addWidget(box);
    }
    // Hides the block when it is empty, so that it takes no room in the body. It stays hidden as
    // well while the payment cannot be reversed.
    m_noteBlock->setVisible(reversible() && (m_noteLoading || m_note));
}

void PaymentReversalSheet::render()
{
    // The note block is handed over because it is reused: it is added to the new body below,
    // whereas the other content is created again on each pass.
    if (!beginRender({m_noteBlock}))
        return;
    // Without a preview the body holds just a stretch, and endRender() is not reached.
    if (!m_impact) {
        body()->addStretch(1);
        return;
    }
    const ReversalImpact &impact = *m_impact;
    // A payment that cannot be reversed shows what stands in the way and nothing else. The early
    // return also skips endRender(), which is given the acknowledgement flag and the text with the
    // amount.
    if (!impact.canReverse) {
        addBlockers(impact.blockers);
        return;
    }

    QWidget *explain =
        banner(QStringLiteral("The original entry stays on the books. A mirrored contra voucher is "
                              "posted on ") +
                   date_utils::reportDate(impact.postingDate) +
                   QStringLiteral(", so the two net to nil and the trail stays complete."),
               rlook::indigo, QStringLiteral("receipt"));
    explain->setObjectName(QStringLiteral("reversalExplanation"));
    body()->addWidget(explain);

    body()->addWidget(m_noteBlock);
    // Brings the block in line with the current state on each pass; before the note has been
    // requested, this hides it.
    renderNote();

    addHeading(QStringLiteral("Being reversed"));
    for (const ReversalLeg &leg : impact.legs)
        body()->addWidget(legCard(leg));
    // With a single leg, the card already shows its amount, so a total appears from two legs on.
    if (impact.legs.size() > 1) {
        auto *total = rlook::label(QStringLiteral("Total ₹") + reversalInr(impact.totalAmount),
                                   rlook::ink, rlook::bodyText, theme::weightBold, bodyWidget());
        total->setObjectName(QStringLiteral("reversalTotal"));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        body()->addWidget(total);
    }
    if (!impact.deals.isEmpty()) {
        addHeading(QStringLiteral("Goes back on the books"));
        for (const ReversalDeal &deal : impact.deals)
            body()->addWidget(dealRow(deal));
    }
    // Reads m_warnings, not the preview's own list, because submit() may have added warnings from
    // a refusal.
    if (!m_warnings.isEmpty()) {
        addHeading(QStringLiteral("Before you do"));
        for (const ReversalWarning &warning : m_warnings)
            body()->addWidget(warningRow(warning));
    }
    // The amount is part of the text, so the user sees what is about to be reversed: a total of
    // 150000 paise reads "Reverse ₹1,500.00".
    endRender(m_asksAcknowledgement, QStringLiteral("Reverse ₹") + reversalInr(impact.totalAmount));
}
