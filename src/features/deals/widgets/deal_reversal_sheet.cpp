#include "features/deals/widgets/deal_reversal_sheet.h"

#include "core/app_error.h"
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
    if (!context)
        co_return false;
    QPointer<QWidget> opener(context);
    auto *sheet = new DealReversalSheet(dealCode, id, kind);
    SheetOptions options;
    options.side = SheetSide::Bottom;
    options.dismissOnScrim = false;
    options.dismissOnEscape = false;
    options.heightFactor = 0.85;
    options.maxHeightFactor = 0.95;
    SheetHost *host = SheetHost::open(context->window(), sheet, options);
    QObject::connect(sheet, &DealReversalSheet::closeRequested, host,
                     [host](bool reversed) { host->done(reversed); });
    QPointer<DealReversalSheet> content(sheet);
    const QVariant result = co_await host->result();
    const bool reversed = result.toBool();
    if (content && opener && !content->notice().isEmpty()) {
        SnackBar::Options notice;
        notice.durationMs = content->noticeIsWarning() ? purchase_screens::kUnknownOutcomeMs : 5000;
        if (content->noticeIsWarning()) {
            notice.kind = SnackBar::Kind::Warning;
        } else {
            notice.background = color(teal);
            notice.foreground = color(white);
        }
        SnackBar::show(opener, content->notice(), notice);
    }
    co_return reversed;
}

} // namespace deal_reversal_sheet

namespace {

// Amounts without the rupee sign (rates, voucher lines).
QString amountText(qint64 paise)
{
    return currency_format::formatPaise(paise);
}

QFrame *tinted(const QString &tone, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("purchaseRole", QStringLiteral("tinted"));
    frame->setProperty("tone", tone);
    return frame;
}

QString toneOf(QRgb c)
{
    if (c == red)
        return QStringLiteral("red");
    if (c == indigo)
        return QStringLiteral("indigo");
    if (c == orange)
        return QStringLiteral("orange");
    if (c == teal)
        return QStringLiteral("teal");
    return QStringLiteral("blueGrey");
}

QLabel *iconLabel(const QString &icon, QRgb c, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, color(c), size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return AppError::userText(QString::fromUtf8(e.what()));
}

} // namespace

DealReversalSheet::DealReversalSheet(const QString &dealCode, qint64 id, const QString &kind,
                                     QWidget *parent)
    : QWidget(parent), m_dealCode(dealCode), m_id(id), m_kind(kind)
{
    setObjectName(QStringLiteral("dealReversalSheet"));
    setProperty("purchaseRole", QStringLiteral("sheet"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());

    // Header
    auto *title = label(isSale() ? QStringLiteral("Reverse sale") : QStringLiteral("Reverse buy"),
                        ink, titleText, theme::weightBold, this);
    title->setObjectName(QStringLiteral("reversalTitle"));
    auto *code = label(dealCode, grey, bodyText, theme::weightRegular, this);
    code->setObjectName(QStringLiteral("reversalDealCode"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(code);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("reversalClose"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIcon(icons::icon(QStringLiteral("close"), color(slate), 20));
    connect(m_close, &QToolButton::clicked, this, [this] { emit closeRequested(false); });
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 8, 10);
    header->setSpacing(10);
    header->addWidget(iconLabel(QStringLiteral("undo"), deepOrange, 22, this), 0, Qt::AlignTop);
    header->addLayout(titles, 1);
    header->addWidget(m_close, 0, Qt::AlignTop);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);

    // Body
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("reversalBody"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_bodyWidget = new QWidget(m_scroll);
    m_bodyWidget->setProperty("purchaseRole", QStringLiteral("sheet"));
    m_body = new QVBoxLayout(m_bodyWidget);
    m_body->setContentsMargins(16, 12, 16, 12);
    m_body->setSpacing(10);
    m_scroll->setWidget(m_bodyWidget);

    m_spinner = new Spinner(32, 3, theme::color(theme::primary), m_bodyWidget);

    // The reason, the acknowledgement and the message keep their state across renders.
    m_reasonBlock = new QWidget(m_bodyWidget);
    auto *reasonLayout = new QVBoxLayout(m_reasonBlock);
    reasonLayout->setContentsMargins(0, 0, 0, 0);
    reasonLayout->setSpacing(4);
    m_reason = new QPlainTextEdit(m_reasonBlock);
    m_reason->setObjectName(QStringLiteral("reversalReason"));
    m_reason->setPlaceholderText(
        isSale() ? QStringLiteral("Punched on the wrong client, wrong rate, client backed out…")
                 : QStringLiteral("Punched on the wrong vendor, wrong rate, deal fell through…"));
    const int lineHeight = m_reason->fontMetrics().lineSpacing();
    m_reason->setMinimumHeight(lineHeight * 2 + 16);
    m_reason->setMaximumHeight(lineHeight * 3 + 16);
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_message.isEmpty())
            setMessage(QString());
    });
    reasonLayout->addWidget(m_reason);
    reasonLayout->addWidget(
        label(QStringLiteral("Written into the ledger narration and the audit log."), slate,
              smallText, theme::weightRegular, m_reasonBlock));

    m_ackBlock = new QWidget(m_bodyWidget);
    auto *ackLayout = new QVBoxLayout(m_ackBlock);
    ackLayout->setContentsMargins(0, 0, 0, 0);
    ackLayout->setSpacing(2);
    m_ack = new QCheckBox(
        QStringLiteral("I have read the warnings above and am taking this reversal anyway."),
        m_ackBlock);
    m_ack->setObjectName(QStringLiteral("reversalAcknowledge"));
    connect(m_ack, &QCheckBox::toggled, this, [this](bool checked) {
        m_acknowledged = checked;
        setMessage(QString());
    });
    auto *ackSubtitle =
        label(QStringLiteral("Recorded against the reversal, with the warnings themselves."), slate,
              smallText, theme::weightRegular, m_ackBlock);
    ackSubtitle->setContentsMargins(24, 0, 0, 0);
    ackLayout->addWidget(m_ack);
    ackLayout->addWidget(ackSubtitle);

    m_messageBanner = tinted(QStringLiteral("red"), m_bodyWidget);
    auto *messageLayout = new QHBoxLayout(m_messageBanner);
    messageLayout->setContentsMargins(10, 8, 10, 8);
    messageLayout->addWidget(iconLabel(QStringLiteral("error"), red, 18, m_messageBanner), 0,
                             Qt::AlignTop);
    m_messageLabel = label(QString(), red, bodyText, theme::weightMedium, m_messageBanner);
    m_messageLabel->setObjectName(QStringLiteral("reversalMessage"));
    m_messageLabel->setWordWrap(true);
    messageLayout->addWidget(m_messageLabel, 1);

    // Footer
    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(16, 8, 16, 16);
    footer->setSpacing(12);
    m_closeButton = new QPushButton(QStringLiteral("Close"), m_footer);
    m_closeButton->setObjectName(QStringLiteral("reversalCloseButton"));
    m_closeButton->setProperty(theme::variantProperty, theme::variantOutlined);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { emit closeRequested(false); });
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_footer);
    m_cancel->setObjectName(QStringLiteral("reversalCancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantOutlined);
    connect(m_cancel, &QPushButton::clicked, this, [this] { emit closeRequested(false); });
    m_reverse = new QPushButton(m_footer);
    m_reverse->setObjectName(QStringLiteral("reverseButton"));
    m_reverse->setProperty("purchaseRole", QStringLiteral("reverse"));
    m_reverse->setCursor(Qt::PointingHandCursor);
    connect(m_reverse, &QPushButton::clicked, this, [this] { detach(submit()); });
    m_reverseSpinner = new Spinner(16, 2, color(white), m_reverse);
    m_reverseSpinner->hide();
    footer->addWidget(m_closeButton, 1);
    footer->addWidget(m_cancel, 1);
    footer->addWidget(m_reverse, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(divider);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_footer);

    render();
    detach(load());
}

DealReversalSheet::~DealReversalSheet() = default;

QCoro::Task<> DealReversalSheet::load()
{
    QPointer<DealReversalSheet> self(this);
    m_loading = true;
    m_loadError.clear();
    render();
    std::optional<DealReversalImpact> impact;
    QString failure;
    try {
        impact = co_await DealReversalService::preview(m_id, m_kind);
    } catch (const std::exception &e) {
        failure = errorText(e);
        if (failure.isEmpty())
            failure = QStringLiteral("Could not work out what this reversal does");
    }
    if (!self)
        co_return;
    m_loading = false;
    m_impact = impact;
    m_loadError = failure;
    render();
}

QCoro::Task<> DealReversalSheet::submit()
{
    if (!m_impact || !m_impact->canReverse || m_posting)
        co_return;
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.size() < m_impact->minReasonLength) {
        setMessage(QStringLiteral("Give a reason of at least ") +
                   QString::number(m_impact->minReasonLength) +
                   QStringLiteral(" characters — it goes into the ledger narration."));
        co_return;
    }
    if (m_impact->requiresConfirmation && !m_acknowledged) {
        setMessage(QStringLiteral("Tick the acknowledgement to continue."));
        co_return;
    }
    QPointer<DealReversalSheet> self(this);
    setPosting(true);
    setMessage(QString());
    // What the user actually acknowledged; nothing is claimed on their behalf.
    const bool confirm = m_acknowledged;
    QJsonObject reply;
    bool done = false;
    bool unknown = false;
    QString failure;
    QList<ReversalWarning> warnings;
    try {
        reply = co_await DealReversalService::reverse(m_id, m_kind, reason, confirm);
        done = true;
    } catch (const ReversalException &e) {
        failure = e.message();
        warnings = e.warnings();
    } catch (const net::TimeoutError &) {
        unknown = true;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    setPosting(false);
    if (done) {
        const QString stock = reply.value(QStringLiteral("stock")).toString();
        m_notice = QStringLiteral("Reversed. Contra voucher ") +
                   reply.value(QStringLiteral("reversal_code")).toString() +
                   QStringLiteral(" posted.");
        if (!stock.isEmpty())
            m_notice += QLatin1Char(' ') + stock;
        emit closeRequested(true);
        co_return;
    }
    if (unknown) {
        // The request was cut off: the reversal may have been posted. The opener reloads its
        // list before anything can be sent again.
        m_notice = purchase_screens::unknownOutcomeText(QStringLiteral("the reversal"),
                                                        QStringLiteral("posted"));
        m_noticeWarning = true;
        emit closeRequested(true);
        co_return;
    }
    if (!warnings.isEmpty()) {
        m_ack->setChecked(false);
        m_acknowledged = false;
    }
    setMessage(failure.isEmpty() ? QStringLiteral("The reversal was not accepted") : failure);
}

void DealReversalSheet::setMessage(const QString &message)
{
    m_message = message;
    m_messageLabel->setText(message);
    const bool shown = !message.isEmpty() && m_impact && m_impact->canReverse && !m_loading;
    m_messageBanner->setVisible(shown);
    if (shown)
        revealMessage();
}

void DealReversalSheet::revealMessage()
{
    // The banner stands at the end of the body, usually below the visible part: lay the body
    // out with it and let the scroll area take the new height before scrolling to it.
    m_body->activate();
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &relayout);
    m_scroll->ensureWidgetVisible(m_messageBanner);
}

void DealReversalSheet::setPosting(bool posting)
{
    m_posting = posting;
    m_close->setEnabled(!posting);
    m_closeButton->setEnabled(!posting);
    m_cancel->setEnabled(!posting);
    m_ack->setEnabled(!posting);
    m_reverse->setEnabled(!posting);
    if (posting) {
        m_reverse->setIcon(QIcon());
        m_reverse->setText(QStringLiteral("    Posting…"));
        m_reverseSpinner->move(12, (m_reverse->height() - m_reverseSpinner->height()) / 2);
        m_reverseSpinner->show();
    } else {
        m_reverseSpinner->hide();
        render();
    }
}

void DealReversalSheet::clearBody()
{
    const QList<QWidget *> kept{m_spinner, m_reasonBlock, m_ackBlock, m_messageBanner};
    while (QLayoutItem *item = m_body->takeAt(0)) {
        QWidget *w = item->widget();
        if (w && !kept.contains(w))
            w->deleteLater();
        delete item;
    }
    for (QWidget *w : kept)
        w->hide();
}

void DealReversalSheet::addHeading(const QString &text)
{
    auto *heading = label(text.toUpper(), slate, smallText, theme::weightBold, m_bodyWidget);
    QFont f = heading->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    heading->setFont(f);
    heading->setContentsMargins(0, 6, 0, 0);
    m_body->addWidget(heading);
}

QWidget *DealReversalSheet::banner(const QString &text, QRgb c, const QString &icon)
{
    QFrame *box = tinted(toneOf(c), m_bodyWidget);
    box->setObjectName(QStringLiteral("reversalBanner"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(iconLabel(icon.isEmpty() ? QStringLiteral("error") : icon, c, 18, box), 0,
                   Qt::AlignTop);
    auto *l = label(text, c, bodyText, theme::weightMedium, box);
    l->setWordWrap(true);
    row->addWidget(l, 1);
    return box;
}

QWidget *DealReversalSheet::dealCard()
{
    const ReversalDealCard &deal = m_impact->deal;
    auto *card = new QFrame(m_bodyWidget);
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
    QFrame *box = tinted(QStringLiteral("teal"), m_bodyWidget);
    box->setObjectName(QStringLiteral("reversalStock"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    const bool returns = stock.action == QLatin1String("RETURN_TO_BATCH");
    auto *icon = iconLabel(returns ? QStringLiteral("inventory_2") : QStringLiteral("layers_clear"),
                           teal, 18, box);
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
    auto *card = new QFrame(m_bodyWidget);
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
        const bool debit = line.debit > 0;
        row->addWidget(label(debit ? QStringLiteral("Dr") : QStringLiteral("Cr"),
                             debit ? teal : indigo, smallText + 1, theme::weightBold, card));
        auto *amount = label(amountText(debit ? line.debit : line.credit), ink, bodyText,
                             theme::weightMedium, card);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amount->setFixedWidth(amountColumn);
        row->addWidget(amount);
        column->addLayout(row);
    }
    return card;
}

QWidget *DealReversalSheet::warningRow(const ReversalWarning &warning)
{
    QRgb c = blueGrey;
    if (warning.severity == QLatin1String("HIGH"))
        c = red;
    else if (warning.severity == QLatin1String("MEDIUM"))
        c = orange;
    QWidget *row = banner(warning.message, c,
                          warning.blocks() ? QStringLiteral("warning") : QStringLiteral("info"));
    row->setObjectName(QStringLiteral("reversalWarning"));
    return row;
}

void DealReversalSheet::render()
{
    clearBody();
    const bool reversible = m_impact && m_impact->canReverse && !m_loading;
    m_footer->setVisible(!m_loading);
    m_closeButton->setVisible(!reversible);
    m_cancel->setVisible(reversible);
    m_reverse->setVisible(reversible);

    if (m_loading) {
        m_body->addStretch(1);
        m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_spinner->show();
        m_body->addStretch(1);
        return;
    }
    if (!m_impact) {
        QWidget *error = banner(m_loadError, red, QString());
        error->setObjectName(QStringLiteral("reversalLoadError"));
        m_body->addWidget(error);
        m_body->addStretch(1);
        return;
    }
    const DealReversalImpact &impact = *m_impact;
    if (!impact.canReverse) {
        m_body->addWidget(dealCard());
        for (const QString &blocker : impact.blockers) {
            QWidget *b = banner(blocker, red, QString());
            b->setObjectName(QStringLiteral("reversalBlocker"));
            m_body->addWidget(b);
        }
        m_body->addStretch(1);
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
    m_body->addWidget(explain);

    addHeading(QStringLiteral("Being reversed"));
    m_body->addWidget(dealCard());

    if (impact.stock.moves()) {
        addHeading(QStringLiteral("Stock"));
        m_body->addWidget(stockRow());
    }
    if (!impact.legs.isEmpty()) {
        addHeading(QStringLiteral("Contra vouchers"));
        for (const ReversalBlock &leg : impact.legs)
            m_body->addWidget(voucherCard(leg));
    } else {
        QWidget *none =
            banner(QStringLiteral("No ledger entry was found for this deal, so there is "
                                  "nothing to contra — the reversal only takes it off "
                                  "the reports."),
                   blueGrey, QStringLiteral("info"));
        none->setObjectName(QStringLiteral("reversalNoLedger"));
        m_body->addWidget(none);
    }
    if (!impact.warnings.isEmpty()) {
        addHeading(QStringLiteral("Before you do"));
        for (const ReversalWarning &warning : impact.warnings)
            m_body->addWidget(warningRow(warning));
    }
    addHeading(QStringLiteral("Reason"));
    m_body->addWidget(m_reasonBlock);
    m_reasonBlock->show();
    if (impact.requiresConfirmation) {
        m_body->addWidget(m_ackBlock);
        m_ackBlock->show();
    }
    m_body->addWidget(m_messageBanner);
    m_messageBanner->setVisible(!m_message.isEmpty());
    m_body->addStretch(1);

    m_reverse->setText(QStringLiteral("Reverse ") +
                       currency_format::formatPaiseSymbol(impact.totalAmount));
    m_reverse->setIcon(icons::icon(QStringLiteral("undo"), color(white), 18));
}
