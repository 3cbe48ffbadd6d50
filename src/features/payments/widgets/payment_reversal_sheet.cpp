#include "features/payments/widgets/payment_reversal_sheet.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/theme/icons.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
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
    return currency_format::formatPaise(paise);
}

QFrame *reversalTinted(const QString &tone, QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("purchaseRole", QStringLiteral("tinted"));
    frame->setProperty("tone", tone);
    return frame;
}

QString reversalToneOf(QRgb c)
{
    if (c == rlook::red)
        return QStringLiteral("red");
    if (c == rlook::indigo)
        return QStringLiteral("indigo");
    if (c == rlook::orange)
        return QStringLiteral("orange");
    if (c == rlook::teal)
        return QStringLiteral("teal");
    return QStringLiteral("blueGrey");
}

QLabel *reversalIconLabel(const QString &icon, QRgb c, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, rlook::color(c), size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

// A failure's text for the user: the message of an AppError (a ReversalException gives its
// message alone), else the text with "Exception: " removed.
QString reversalErrorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return AppError::userText(app->message());
    return AppError::userText(QString::fromUtf8(e.what()));
}

bool reversalSameWarning(const ReversalWarning &a, const ReversalWarning &b)
{
    return a.severity == b.severity && a.message == b.message;
}

} // namespace

namespace payment_reversal_sheet {

QCoro::Task<bool> showPaymentReversalSheet(QWidget *context, QString groupCode, qint64 paymentId)
{
    if (!context)
        co_return false;
    QPointer<QWidget> opener(context);
    auto *sheet = new PaymentReversalSheet(groupCode, paymentId);
    SheetOptions options;
    options.side = SheetSide::Bottom;
    options.dismissOnScrim = false;
    options.dismissOnEscape = false;
    options.heightFactor = 0.85;
    options.maxHeightFactor = 0.95;
    SheetHost *host = SheetHost::open(context->window(), sheet, options);
    QObject::connect(sheet, &PaymentReversalSheet::closeRequested, host,
                     [host](bool reversed) { host->done(reversed); });
    QPointer<PaymentReversalSheet> content(sheet);
    const QVariant result = co_await host->result();
    const bool reversed = result.toBool();
    if (content && opener && !content->notice().isEmpty()) {
        SnackBar::Options notice;
        if (content->noticeIsWarning()) {
            notice.kind = SnackBar::Kind::Warning;
            notice.durationMs = purchase_screens::kUnknownOutcomeMs;
        } else {
            notice.durationMs = kReversalNoticeMs;
            notice.background = rlook::color(rlook::teal);
            notice.foreground = rlook::color(rlook::white);
        }
        SnackBar::show(opener, content->notice(), notice);
    }
    co_return reversed;
}

QString successNotice(const QJsonObject &reply)
{
    const QString code = json::text(reply, QStringLiteral("reversal_code"));
    const qint64 lines = json::integer(reply, QStringLiteral("ledger_lines_posted"), 0);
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
    : QWidget(parent), m_groupCode(groupCode), m_paymentId(paymentId)
{
    setObjectName(QStringLiteral("paymentReversalSheet"));
    setProperty("purchaseRole", QStringLiteral("sheet"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(purchase_look::styleSheet());

    // Header
    auto *title = rlook::label(QStringLiteral("Reverse payment"), rlook::ink, rlook::titleText,
                               theme::weightBold, this);
    title->setObjectName(QStringLiteral("reversalTitle"));
    auto *code = rlook::label(groupCode, rlook::grey, rlook::bodyText, theme::weightRegular, this);
    code->setObjectName(QStringLiteral("reversalGroupCode"));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(code);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("reversalClose"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIcon(icons::icon(QStringLiteral("close"), rlook::color(rlook::slate), 20));
    connect(m_close, &QToolButton::clicked, this, [this] { emit closeRequested(false); });
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 8, 10);
    header->setSpacing(10);
    header->addWidget(reversalIconLabel(QStringLiteral("undo"), rlook::deepOrange, 22, this), 0,
                      Qt::AlignTop);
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

    // The review note fills in place when it arrives, without rebuilding the body.
    m_noteBlock = new QWidget(m_bodyWidget);
    m_noteBlock->setObjectName(QStringLiteral("reversalNote"));
    auto *noteLayout = new QVBoxLayout(m_noteBlock);
    noteLayout->setContentsMargins(0, 0, 0, 0);

    // The reason, the acknowledgement and the message keep their state across renders.
    m_reasonBlock = new QWidget(m_bodyWidget);
    auto *reasonLayout = new QVBoxLayout(m_reasonBlock);
    reasonLayout->setContentsMargins(0, 0, 0, 0);
    reasonLayout->setSpacing(4);
    m_reason = new QPlainTextEdit(m_reasonBlock);
    m_reason->setObjectName(QStringLiteral("reversalReason"));
    m_reason->setPlaceholderText(
        QStringLiteral("Cheque bounced, NEFT returned, punched on the wrong deal…"));
    const int lineHeight = m_reason->fontMetrics().lineSpacing();
    m_reason->setMinimumHeight(lineHeight * 2 + 16);
    m_reason->setMaximumHeight(lineHeight * 3 + 16);
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_submitError.isEmpty())
            setSubmitError(QString());
    });
    reasonLayout->addWidget(m_reason);
    reasonLayout->addWidget(
        rlook::label(QStringLiteral("Written into the ledger narration and the audit log."),
                     rlook::slate, rlook::smallText, theme::weightRegular, m_reasonBlock));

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
        setSubmitError(QString());
    });
    auto *ackSubtitle =
        rlook::label(QStringLiteral("Recorded against the reversal, with the warnings themselves."),
                     rlook::slate, rlook::smallText, theme::weightRegular, m_ackBlock);
    ackSubtitle->setContentsMargins(24, 0, 0, 0);
    ackLayout->addWidget(m_ack);
    ackLayout->addWidget(ackSubtitle);

    m_messageBanner = reversalTinted(QStringLiteral("red"), m_bodyWidget);
    auto *messageLayout = new QHBoxLayout(m_messageBanner);
    messageLayout->setContentsMargins(10, 8, 10, 8);
    messageLayout->addWidget(
        reversalIconLabel(QStringLiteral("error_outline"), rlook::red, 18, m_messageBanner), 0,
        Qt::AlignTop);
    m_messageLabel =
        rlook::label(QString(), rlook::red, rlook::bodyText, theme::weightMedium, m_messageBanner);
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
    m_reverseSpinner = new Spinner(16, 2, rlook::color(rlook::white), m_reverse);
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

PaymentReversalSheet::~PaymentReversalSheet() = default;

bool PaymentReversalSheet::reversible() const
{
    return m_impact && m_impact->canReverse && !m_loading;
}

QCoro::Task<> PaymentReversalSheet::load()
{
    QPointer<PaymentReversalSheet> self(this);
    m_loading = true;
    m_loadError.clear();
    render();
    std::optional<ReversalImpact> impact;
    QString failure;
    try {
        impact = co_await PaymentReversalService::preview(m_paymentId);
    } catch (const std::exception &e) {
        failure = reversalErrorText(e);
        if (failure.isEmpty())
            failure = QStringLiteral("Could not work out what this reversal does");
    }
    if (!self)
        co_return;
    m_loading = false;
    m_impact = impact;
    m_loadError = failure;
    m_warnings = impact ? impact->warnings : QList<ReversalWarning>();
    m_asksAcknowledgement = impact && impact->requiresConfirmation;
    render();
    if (reversible())
        detach(loadNote());
}

QCoro::Task<> PaymentReversalSheet::loadNote()
{
    QPointer<PaymentReversalSheet> self(this);
    m_noteLoading = true;
    renderNote();
    const std::optional<ReversalNote> note =
        co_await PaymentReversalService::fetchNote(m_paymentId);
    if (!self)
        co_return;
    m_note = note;
    m_noteLoading = false;
    renderNote();
}

QCoro::Task<> PaymentReversalSheet::submit()
{
    if (!m_impact || !m_impact->canReverse || m_posting)
        co_return;
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.size() < m_impact->minReasonLength) {
        setSubmitError(QStringLiteral("Give a reason of at least ") +
                       QString::number(m_impact->minReasonLength) +
                       QStringLiteral(" characters -- it goes into the ledger narration."));
        co_return;
    }
    if (m_asksAcknowledgement && !m_acknowledged) {
        setSubmitError(QStringLiteral("Tick the acknowledgement to continue."));
        co_return;
    }
    QPointer<PaymentReversalSheet> self(this);
    setPosting(true);
    setSubmitError(QString());
    // What the user actually acknowledged; nothing is claimed on their behalf, so warnings
    // that arose after the preview come back as a refusal and are shown first.
    const bool confirm = m_acknowledged;
    QJsonObject reply;
    bool done = false;
    bool unknown = false;
    QString failure;
    QList<ReversalWarning> warnings;
    try {
        reply = co_await PaymentReversalService::reverse(m_paymentId, reason, confirm);
        done = true;
    } catch (const ReversalException &e) {
        failure = e.message();
        warnings = e.warnings();
    } catch (const net::TimeoutError &) {
        unknown = true;
    } catch (const std::exception &e) {
        failure = reversalErrorText(e);
    }
    if (!self)
        co_return;
    if (done) {
        m_posting = false;
        m_notice = payment_reversal_sheet::successNotice(reply);
        emit closeRequested(true);
        co_return;
    }
    if (unknown) {
        // The request was cut off: the reversal may have been posted. The opener reloads
        // before anything can be sent again.
        m_posting = false;
        m_notice = purchase_screens::unknownOutcomeText(QStringLiteral("the reversal"),
                                                        QStringLiteral("posted"));
        m_noticeWarning = true;
        emit closeRequested(true);
        co_return;
    }
    if (!warnings.isEmpty()) {
        // The refusal's warnings join those shown, and must be acknowledged afresh.
        for (const ReversalWarning &w : warnings) {
            const bool shown =
                std::any_of(m_warnings.cbegin(), m_warnings.cend(),
                            [&](const ReversalWarning &s) { return reversalSameWarning(s, w); });
            if (!shown)
                m_warnings.append(w);
        }
        m_asksAcknowledgement = true;
        const QSignalBlocker quiet(m_ack);
        m_ack->setChecked(false);
        m_acknowledged = false;
    }
    m_submitError = failure.isEmpty() ? QStringLiteral("The reversal was not accepted") : failure;
    setPosting(false); // renders the body with the message
    // The rebuilt body's widgets show once their queued show events have run: scroll then.
    QTimer::singleShot(0, this, [this] { revealMessage(); });
}

void PaymentReversalSheet::setSubmitError(const QString &message)
{
    m_submitError = message;
    m_messageLabel->setText(message);
    const bool shown = !message.isEmpty() && reversible();
    m_messageBanner->setVisible(shown);
    if (shown)
        revealMessage();
}

void PaymentReversalSheet::revealMessage()
{
    if (!m_messageBanner->isVisible())
        return;
    // The banner stands at the end of the body, usually below the visible part: lay the body
    // out with it and let the scroll area take the new height before scrolling to it.
    m_body->activate();
    QEvent relayout(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &relayout);
    m_scroll->ensureWidgetVisible(m_messageBanner);
}

void PaymentReversalSheet::setPosting(bool posting)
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

void PaymentReversalSheet::clearBody()
{
    const QList<QWidget *> kept{m_spinner, m_noteBlock, m_reasonBlock, m_ackBlock, m_messageBanner};
    while (QLayoutItem *item = m_body->takeAt(0)) {
        QWidget *w = item->widget();
        if (w && !kept.contains(w))
            w->deleteLater();
        delete item;
    }
    for (QWidget *w : kept)
        w->hide();
}

void PaymentReversalSheet::addHeading(const QString &text)
{
    auto *heading = rlook::label(text.toUpper(), rlook::slate, rlook::smallText, theme::weightBold,
                                 m_bodyWidget);
    QFont f = heading->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    heading->setFont(f);
    heading->setContentsMargins(0, 6, 0, 0);
    m_body->addWidget(heading);
}

QWidget *PaymentReversalSheet::banner(const QString &text, QRgb c, const QString &icon)
{
    QFrame *box = reversalTinted(reversalToneOf(c), m_bodyWidget);
    box->setObjectName(QStringLiteral("reversalBanner"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(
        reversalIconLabel(icon.isEmpty() ? QStringLiteral("error_outline") : icon, c, 18, box), 0,
        Qt::AlignTop);
    auto *l = rlook::label(text, c, rlook::bodyText, theme::weightMedium, box);
    l->setWordWrap(true);
    row->addWidget(l, 1);
    return box;
}

QWidget *PaymentReversalSheet::legCard(const ReversalLeg &leg)
{
    auto *card = new QFrame(m_bodyWidget);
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
            amount->setFixedWidth(rlook::amountColumn);
            row->addWidget(amount);
            column->addLayout(row);
        }
    } else {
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
    auto *row = new QWidget(m_bodyWidget);
    row->setObjectName(QStringLiteral("reversalDeal"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(6);
    QString code = deal.code;
    if (!deal.kind.isEmpty())
        code += deal.isSale() ? QStringLiteral(" (Sale)") : QStringLiteral(" (Buy)");
    layout->addWidget(rlook::label(code, rlook::ink, rlook::bodyText, theme::weightMedium, row), 1);
    layout->addWidget(rlook::label(QStringLiteral("₹") + reversalInr(deal.remainingBefore),
                                   rlook::grey, rlook::bodyText, theme::weightRegular, row));
    layout->addWidget(reversalIconLabel(QStringLiteral("arrow_forward"), rlook::grey, 14, row));
    layout->addWidget(rlook::label(QStringLiteral("₹") + reversalInr(deal.remainingAfter),
                                   rlook::deepOrange, rlook::bodyText, theme::weightBold, row));
    return row;
}

QWidget *PaymentReversalSheet::warningRow(const ReversalWarning &warning)
{
    QRgb c = rlook::blueGrey;
    if (warning.severity == QLatin1String("HIGH"))
        c = rlook::red;
    else if (warning.severity == QLatin1String("MEDIUM"))
        c = rlook::orange;
    QWidget *row = banner(warning.message, c,
                          warning.blocks() ? QStringLiteral("warning") : QStringLiteral("info"));
    row->setObjectName(QStringLiteral("reversalWarning"));
    return row;
}

void PaymentReversalSheet::renderNote()
{
    QLayout *layout = m_noteBlock->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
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
        box->setAutoFillBackground(true);
        QPalette pal = box->palette();
        pal.setColor(QPalette::Window, rlook::tint(kReversalNoteColor, rlook::bannerTint));
        box->setPalette(pal);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(10, 8, 10, 8);
        v->setSpacing(4);
        auto *caption = new QHBoxLayout;
        caption->setSpacing(6);
        caption->addWidget(reversalIconLabel(m_note->fromModel() ? QStringLiteral("auto_awesome")
                                                                 : QStringLiteral("rule_folder"),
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
    m_noteBlock->setVisible(reversible() && (m_noteLoading || m_note));
}

void PaymentReversalSheet::render()
{
    clearBody();
    const bool allowed = reversible();
    m_footer->setVisible(!m_loading);
    m_closeButton->setVisible(!allowed);
    m_cancel->setVisible(allowed);
    m_reverse->setVisible(allowed);

    if (m_loading) {
        m_body->addStretch(1);
        m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_spinner->show();
        m_body->addStretch(1);
        return;
    }
    if (!m_loadError.isEmpty()) {
        QWidget *error = banner(m_loadError, rlook::red, QString());
        error->setObjectName(QStringLiteral("reversalLoadError"));
        m_body->addWidget(error);
        m_body->addStretch(1);
        return;
    }
    if (!m_impact) {
        m_body->addStretch(1);
        return;
    }
    const ReversalImpact &impact = *m_impact;
    if (!impact.canReverse) {
        for (const QString &blocker : impact.blockers) {
            QWidget *b = banner(blocker, rlook::red, QString());
            b->setObjectName(QStringLiteral("reversalBlocker"));
            m_body->addWidget(b);
        }
        m_body->addStretch(1);
        return;
    }

    QWidget *explain =
        banner(QStringLiteral("The original entry stays on the books. A mirrored contra voucher is "
                              "posted on ") +
                   date_utils::reportDate(impact.postingDate) +
                   QStringLiteral(", so the two net to nil and the trail stays complete."),
               rlook::indigo, QStringLiteral("receipt"));
    explain->setObjectName(QStringLiteral("reversalExplanation"));
    m_body->addWidget(explain);

    m_body->addWidget(m_noteBlock);
    renderNote();

    addHeading(QStringLiteral("Being reversed"));
    for (const ReversalLeg &leg : impact.legs)
        m_body->addWidget(legCard(leg));
    if (impact.legs.size() > 1) {
        auto *total = rlook::label(QStringLiteral("Total ₹") + reversalInr(impact.totalAmount),
                                   rlook::ink, rlook::bodyText, theme::weightBold, m_bodyWidget);
        total->setObjectName(QStringLiteral("reversalTotal"));
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_body->addWidget(total);
    }
    if (!impact.deals.isEmpty()) {
        addHeading(QStringLiteral("Goes back on the books"));
        for (const ReversalDeal &deal : impact.deals)
            m_body->addWidget(dealRow(deal));
    }
    if (!m_warnings.isEmpty()) {
        addHeading(QStringLiteral("Before you do"));
        for (const ReversalWarning &warning : m_warnings)
            m_body->addWidget(warningRow(warning));
    }
    addHeading(QStringLiteral("Reason"));
    m_body->addWidget(m_reasonBlock);
    m_reasonBlock->show();
    if (m_asksAcknowledgement) {
        m_body->addWidget(m_ackBlock);
        m_ackBlock->show();
    }
    m_body->addWidget(m_messageBanner);
    m_messageLabel->setText(m_submitError);
    m_messageBanner->setVisible(!m_submitError.isEmpty());
    m_body->addStretch(1);

    m_reverse->setText(QStringLiteral("Reverse ₹") + reversalInr(impact.totalAmount));
    m_reverse->setIcon(icons::icon(QStringLiteral("undo"), rlook::color(rlook::white), 18));
}
