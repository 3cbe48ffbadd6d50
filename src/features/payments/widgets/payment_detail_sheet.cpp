/*
 * Builds a bottom sheet that lists one payment's fields in titled sections, then adds the proof
 * and reversal buttons when they apply. Control starts in openPaymentDetail(), which hosts the
 * sheet and waits. The close button and a completed reversal both emit closeRequested, whose flag
 * ends the host and becomes the caller's result. The constructor creates m_body first, because the
 * row helpers append to it and the order of their calls is the order on screen. The opener is held
 * weakly, since the reversal and proof coroutines may run after it has gone.
 */
#include "features/payments/widgets/payment_detail_sheet.h"

#include "core/async.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "core/utils/upload_files.h"
#include "core/widgets/copyable_code.h"
#include "core/widgets/sheet_host.h"
#include "features/payments/payment_detail_look.h"
#include "features/payments/widgets/payment_proof_viewer.h"
#include "features/payments/widgets/payment_reversal_sheet.h"
#include "features/payments/widgets/payment_status_chip.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace dlook = payment_detail_look;
using purchase_look::color;

namespace payment_detail_sheet {

QCoro::Task<bool> canReversePayments()
{
    // Asks TokenStorage on each call and keeps no copy here, so the answer passed on as canReverse
    // is as old as the caller's last call.
    co_return co_await TokenStorage::hasCrmPermission(QStringLiteral("reverse_payment"));
}

// The payment is taken by value, so the coroutine frame holds its own copy while the sheet is
// open. context is read only before the wait, so it may be destroyed meanwhile.
QCoro::Task<bool> openPaymentDetail(QWidget *context, SharePayment payment, bool canReverse)
{
    if (!context)
        co_return false;
    // context is passed as the opener, not as the parent; the sheet is created without a parent
    // and handed to the host.
    auto *sheet = new PaymentDetailSheet(payment, canReverse, context);
    SheetOptions options;
    options.side = SheetSide::Bottom;
    options.heightFactor = dlook::sheetHeight;
    options.maxHeightFactor = dlook::sheetMaxHeight;
    SheetHost *host = SheetHost::open(context->window(), sheet, options);
    // Connected before the wait, because without it closeRequested would not end the host. The
    // host is the connection's context object, so the lambda cannot run once the host is
    // destroyed.
    QObject::connect(sheet, &PaymentDetailSheet::closeRequested, host,
                     [host](bool reversed) { host->done(reversed); });
    const QVariant result = co_await host->result();
    // An empty QVariant converts to false, so a sheet that ends without a value counts as not
    // reversed.
    co_return result.toBool();
}

} // namespace payment_detail_sheet

namespace {

QString detailOrDash(const QString &value)
{
    // Trimming serves only the test: "  " becomes "-", while " AB " is returned with its spaces.
    return value.trimmed().isEmpty() ? QStringLiteral("-") : value;
}

QString detailOrDash(const std::optional<QString> &value)
{
    // An absent value is treated as an empty string, so both end as "-".
    return detailOrDash(value.value_or(QString()));
}

QString detailIstOrDash(const std::optional<QString> &value)
{
    // The dash test runs on the formatted text, so a blank result from formatIst also shows as
    // "-".
    return detailOrDash(date_utils::formatIst(value.value_or(QString())));
}

TextStyle detailTextStyle(QRgb c, int size, int weight)
{
    return TextStyle{purchase_look::font(size, weight), color(c)};
}

} // namespace

// Builds the whole sheet once from the payment; no row is refreshed later, so another payment
// needs a new sheet.
PaymentDetailSheet::PaymentDetailSheet(const SharePayment &payment, bool canReverse,
                                       QWidget *opener, QWidget *parent)
    : QWidget(parent), m_payment(payment), m_canReverse(canReverse), m_opener(opener)
{
    setObjectName(QStringLiteral("paymentDetailSheet"));
    setProperty("paymentRole", QStringLiteral("sheet"));
    // A plain QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(payment_detail_look::styleSheet());

    auto *handle = new QFrame(this);
    handle->setProperty("paymentRole", QStringLiteral("handle"));
    handle->setFixedSize(dlook::handleWidth, dlook::handleHeight);

    // Header: status, group code, close.
    auto *header = new QHBoxLayout;
    header->setContentsMargins(dlook::bodyPadding, 8, 8, 10);
    header->setSpacing(12);
    header->addWidget(new PaymentStatusChip(payment.status, this), 0, Qt::AlignVCenter);
    auto *code =
        new CopyableCode(payment.groupCode, QStringLiteral("Group code"),
                         detailTextStyle(purchase_look::ink, dlook::codeText, theme::weightBold),
                         QStringLiteral("-"), 16, this);
    code->setObjectName(QStringLiteral("paymentGroupCode"));
    header->addWidget(code, 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addStretch(1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("paymentDetailClose"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Close"));
    close->setIcon(icons::icon(QStringLiteral("close"), color(purchase_look::slate), 20));
    // False tells the opener that nothing was reversed, so it has no reason to reload.
    connect(close, &QToolButton::clicked, this, [this] { emit closeRequested(false); });
    header->addWidget(close, 0, Qt::AlignVCenter);

    auto *divider = new QFrame(this);
    divider->setProperty("paymentRole", QStringLiteral("divider"));
    divider->setFixedHeight(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("paymentDetailBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the body as wide as the viewport, so long values wrap instead of widening the content.
    scroll->setWidgetResizable(true);
    auto *bodyWidget = new QWidget(scroll);
    bodyWidget->setProperty("paymentRole", QStringLiteral("sheet"));
    // Must be set before the first addSection() or add row call: they append to m_body and use its
    // parentWidget(), which is bodyWidget, as the parent.
    m_body = new QVBoxLayout(bodyWidget);
    m_body->setContentsMargins(dlook::bodyPadding, 8, dlook::bodyPadding, dlook::bodyPadding);
    m_body->setSpacing(dlook::rowGap);
    scroll->setWidget(bodyWidget);

    const SharePayment &p = m_payment;
    addSection(QStringLiteral("Payment"));
    addText(QStringLiteral("Type"), detailOrDash(p.paymentType));
    addText(QStringLiteral("Payment for"), p.payeeKind());
    addMoney(QStringLiteral("Amount"), p.paymentAmount, true);
    addText(QStringLiteral("Date"), detailOrDash(date_utils::reportDate(p.paymentDate)));
    addText(QStringLiteral("Mode"), detailOrDash(p.paymentMode));
    addText(QStringLiteral("Bank"), detailOrDash(p.bankName));
    addCode(QStringLiteral("UTR / Ref no"), p.utrNo, QStringLiteral("UTR"));

    addSection(QStringLiteral("Parties"));
    addCode(QStringLiteral("Client"), p.clientName.value_or(QString()),
            QStringLiteral("Client name"));
    addOptional(QStringLiteral("Vendor"), p.vendorName);
    addOptional(QStringLiteral("Associate"), p.baName);

    addSection(QStringLiteral("Deals"));
    addCode(QStringLiteral("Buy deal"), p.purchaseCode.value_or(QString()),
            QStringLiteral("Deal code"));
    addCode(QStringLiteral("Sale deal"), p.saleCode.value_or(QString()),
            QStringLiteral("Sale code"));
    // The rate goes through formatInrSymbol and not addMoney(), which would read the number as
    // paise.
    addText(QStringLiteral("Associate rate"), currency_format::formatInrSymbol(p.baRate));
    addText(QStringLiteral("Has Associate"),
            p.hasBa ? QStringLiteral("Yes") : QStringLiteral("No"));

    addSection(QStringLiteral("Balances"));
    addMoney(QStringLiteral("Already paid"), p.alreadyPaid);
    addMoney(QStringLiteral("Pending approval"), p.pendingApprovalAmount);
    addMoney(QStringLiteral("Net payable"), p.netPayable);
    addMoney(QStringLiteral("Already received"), p.alreadyReceived);
    addMoney(QStringLiteral("Net receivable"), p.netReceivable);
    addMoney(QStringLiteral("Remaining vendor"), p.remainingVendor);
    addMoney(QStringLiteral("Remaining Associate"), p.remainingBa);
    addMoney(QStringLiteral("Remaining client"), p.remainingClient);

    addSection(QStringLiteral("Audit"));
    addOptional(QStringLiteral("Processed by"), p.processedByName);
    addOptional(QStringLiteral("Approved by"), p.approvedByName);
    addText(QStringLiteral("Approved at"), detailIstOrDash(p.approvedAt));
    addOptional(QStringLiteral("Remarks"), p.remarks);

    // Payments that are not reversed get no Reversal section at all, rather than one full of
    // dashes.
    if (p.isReversed()) {
        addSection(QStringLiteral("Reversal"));
        addText(QStringLiteral("Contra voucher"), detailOrDash(p.reversalCode), true);
        addOptional(QStringLiteral("Reversed by"), p.reversedByName);
        addText(QStringLiteral("Reversed at"), detailIstOrDash(p.reversedAt));
        addOptional(QStringLiteral("Reason"), p.reversalReason);
    }

    m_body->addSpacing(dlook::sectionGap);
    // A missing link and one made only of spaces both end up empty here, and then no proof button
    // is made.
    const QString proof = p.screenshot.value_or(QString()).trimmed();
    if (!proof.isEmpty()) {
        auto *open = new QPushButton(QStringLiteral("Open payment proof"), bodyWidget);
        open->setObjectName(QStringLiteral("openPaymentProof"));
        open->setProperty(theme::variantProperty, theme::variantOutlined);
        // The kind is judged from the link alone; it picks the icon and the proofKind property,
        // and the click does the same for both.
        const bool pdf = upload_file_utils::isPdfUrl(proof);
        open->setIcon(icons::icon(pdf ? QStringLiteral("picture_as_pdf") : QStringLiteral("image"),
                                  color(dlook::emphasis), 18));
        open->setProperty("proofKind", pdf ? QStringLiteral("pdf") : QStringLiteral("image"));
        // A click handler cannot co_await, so the task is handed to detach().
        connect(open, &QPushButton::clicked, this, [this] { detach(openProof()); });
        m_body->addWidget(open, 0, Qt::AlignLeft);
    }
    // The only place m_reverse is set; it stays null when the reversal is not offered, which is
    // why reverse() repeats this test before using it.
    if (offersReversal()) {
        m_reverse = new QPushButton(QStringLiteral("Reverse this payment"), bodyWidget);
        m_reverse->setObjectName(QStringLiteral("reversePayment"));
        m_reverse->setProperty("paymentRole", QStringLiteral("reverse"));
        m_reverse->setIcon(icons::icon(QStringLiteral("undo"), color(dlook::reverseColor), 18));
        m_reverse->setFixedHeight(dlook::actionHeight);
        m_reverse->setCursor(Qt::PointingHandCursor);
        connect(m_reverse, &QPushButton::clicked, this, [this] { detach(reverse()); });
        m_body->addWidget(m_reverse);
    }
    // Takes up the spare height, so a short list of rows stays at the top instead of spreading
    // out.
    m_body->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    layout->addLayout(header);
    layout->addWidget(divider);
    // Only the body stretches and scrolls; the handle, header and divider stay in place above it.
    layout->addWidget(scroll, 1);
}

PaymentDetailSheet::~PaymentDetailSheet() = default;

// All three conditions must hold, and the status match is exact: "APPROVED" with an id passes,
// "approved" or a missing id does not. reverse() relies on the id check when it dereferences the
// id.
bool PaymentDetailSheet::offersReversal() const
{
    return m_canReverse && m_payment.status == QLatin1String("APPROVED") &&
           m_payment.id.has_value();
}

QCoro::Task<> PaymentDetailSheet::reverse()
{
    // This method is public, so it can be called without the button. The first test guarantees an
    // id and a non-null m_reverse, the second keeps a second call from opening another reversal
    // sheet while one is open.
    if (!offersReversal() || m_reversing)
        co_return;
    // The sheet can be destroyed while the reversal sheet is awaited. self turns null then, and no
    // member may be touched before it is checked.
    QPointer<PaymentDetailSheet> self(this);
    // Falls back to this sheet when no opener was given or the opener has since been destroyed.
    QWidget *context = m_opener ? m_opener.data() : this;
    m_reversing = true;
    m_reverse->setEnabled(false);
    const bool reversed = co_await payment_reversal_sheet::showPaymentReversalSheet(
        context, m_payment.groupCode, *m_payment.id);
    if (!self)
        co_return;
    // Reset on either outcome, so after a cancelled reversal the button works again.
    m_reversing = false;
    m_reverse->setEnabled(true);
    if (reversed)
        emit closeRequested(true);
}

QCoro::Task<> PaymentDetailSheet::openProof()
{
    const QString proof = m_payment.screenshot.value_or(QString()).trimmed();
    QWidget *context = m_opener ? m_opener.data() : this;
    // No member is used after this wait, so unlike reverse() the method needs no guard on the
    // sheet. The link is a local copy held by the coroutine frame.
    co_await payment_proof::openPaymentProof(context, proof);
}

void PaymentDetailSheet::addSection(const QString &title)
{
    // Titles are passed in normal case and shown in capitals: "Audit" appears as "AUDIT".
    auto *heading =
        purchase_look::label(title.toUpper(), purchase_look::slate, purchase_look::smallText,
                             theme::weightBold, m_body->parentWidget());
    // font() gives a read-only reference, so the spacing is set on a copy that is then put back.
    QFont f = heading->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    heading->setFont(f);
    heading->setObjectName(QStringLiteral("paymentSection"));
    heading->setContentsMargins(0, dlook::sectionGap, 0, 2);
    m_body->addWidget(heading);
}

// Puts a fixed-width label beside the value and takes ownership of the value, which the callers
// create without a parent.
void PaymentDetailSheet::addRow(const QString &label, QWidget *value)
{
    auto *row = new QWidget(m_body->parentWidget());
    row->setObjectName(QStringLiteral("paymentRow"));
    row->setProperty("rowLabel", label);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    auto *l = purchase_look::label(label, purchase_look::slate, purchase_look::bodyText,
                                   theme::weightRegular, row);
    // The same width in each row lines the values up as a column.
    l->setFixedWidth(dlook::labelColumn);
    // Texts wrap in the rest of the row; a code keeps its own width, at the left.
    const bool text = qobject_cast<QLabel *>(value) != nullptr;
    // Beside a text the label sits at the top, so it stays level with the first line when the
    // value wraps.
    h->addWidget(l, 0, text ? Qt::AlignTop : Qt::AlignVCenter);
    value->setParent(row);
    value->setObjectName(QStringLiteral("paymentValue"));
    if (text) {
        h->addWidget(value, 1);
    } else {
        h->addWidget(value, 0, Qt::AlignLeft | Qt::AlignVCenter);
        h->addStretch(1);
    }
    m_body->addWidget(row);
}

void PaymentDetailSheet::addText(const QString &label, const QString &value, bool emphasised)
{
    auto *l = purchase_look::label(value, emphasised ? dlook::emphasis : purchase_look::ink,
                                   purchase_look::bodyText,
                                   emphasised ? theme::weightBold : theme::weightMedium);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    addRow(label, l);
}

void PaymentDetailSheet::addOptional(const QString &label, const std::optional<QString> &value)
{
    // An absent value still gets its row, showing "-", so the section keeps the same rows for each
    // payment.
    addText(label, detailOrDash(value));
}

void PaymentDetailSheet::addCode(const QString &label, const QString &value,
                                 const QString &copyLabel)
{
    // The value is passed on unchanged with the dash as a separate argument, so a missing code is
    // not replaced by "-" before CopyableCode sees it.
    addRow(label, new CopyableCode(value, copyLabel,
                                   detailTextStyle(purchase_look::ink, purchase_look::bodyText,
                                                   theme::weightMedium),
                                   QStringLiteral("-")));
}

void PaymentDetailSheet::addMoney(const QString &label, qint64 paise, bool emphasised)
{
    // Amounts are whole paise, a hundredth of a rupee: 12345 stands for 123.45 rupees.
    addText(label, currency_format::formatPaiseSymbol(paise), emphasised);
}
