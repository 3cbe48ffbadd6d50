/*
 * Runs a bottom sheet that previews a reversal, takes a reason and posts it once. beginLoad() and
 * setLoaded() bracket the preview, and each render rebuilds the body between beginRender() and
 * endRender() around a few widgets that are kept. Posting goes from postReversal() through post()
 * and the send guard to reversalStep(). A success or an unknown outcome stores a notice and closes
 * the sheet, while a refusal goes back to the caller, which shows it with refuse(). open() waits
 * for the sheet to close and then tells the stored notice on the opener's screen.
 */
#include "features/deals/widgets/reversal_sheet_frame.h"

#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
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
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace flook = purchase_look;

namespace {

// Turns the colour into a tone name held as a dynamic property, by which the style sheet can pick
// its rule. A colour outside the four tested ones falls back to blueGrey.
QFrame *frameTinted(QRgb c, QWidget *parent)
{
    QString tone = QStringLiteral("blueGrey");
    if (c == flook::red)
        tone = QStringLiteral("red");
    else if (c == flook::indigo)
        tone = QStringLiteral("indigo");
    else if (c == flook::orange)
        tone = QStringLiteral("orange");
    else if (c == flook::teal)
        tone = QStringLiteral("teal");
    auto *frame = new QFrame(parent);
    frame->setProperty("purchaseRole", QStringLiteral("tinted"));
    frame->setProperty("tone", tone);
    return frame;
}

} // namespace

namespace reversal_sheet {

// Takes over sheet in every case. The result is true after a posted reversal and also after one
// whose outcome is unknown, so true means that the data may have changed and not that the reversal
// is certain.
QCoro::Task<bool> open(QWidget *context, ReversalSheetFrame *sheet, int noticeMs)
{
    if (!context) {
        // No host will own the sheet on this path, so it is deleted here.
        delete sheet;
        co_return false;
    }
    QPointer<QWidget> opener(context);
    SheetOptions options;
    options.side = SheetSide::Bottom;
    // Scrim and Escape are switched off because they would close the sheet without the question
    // that leave() asks about typed input.
    options.dismissOnScrim = false;
    options.dismissOnEscape = false;
    options.heightFactor = 0.85;
    options.maxHeightFactor = 0.95;
    SheetHost *host = SheetHost::open(context->window(), sheet, options);
    QObject::connect(sheet, &ReversalSheetFrame::closeRequested, host,
                     [host](bool reversed) { host->done(reversed); });
    // Sheet and opener can both be destroyed while the result is awaited. The notice is read from
    // the sheet itself, so it is told only if both still exist.
    QPointer<ReversalSheetFrame> content(sheet);
    const QVariant result = co_await host->result();
    if (content && opener && !content->notice().isEmpty()) {
        SnackBar::Options notice;
        if (content->noticeIsWarning()) {
            // An unknown outcome stays for 10 seconds whatever noticeMs says; the caller's
            // duration applies only to a plain success.
            notice.kind = SnackBar::Kind::Warning;
            notice.durationMs = purchase_screens::kUnknownOutcomeMs;
        } else {
            notice.durationMs = noticeMs;
            notice.background = flook::color(flook::teal);
            notice.foreground = flook::color(flook::white);
        }
        SnackBar::show(opener, content->notice(), notice);
    }
    // An invalid result, from a host closed without one, converts to false.
    co_return result.toBool();
}

QLabel *iconLabel(const QString &icon, QRgb c, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(icons::icon(icon, flook::color(c), size).pixmap(size, size));
    l->setFixedSize(size, size);
    return l;
}

} // namespace reversal_sheet

namespace {

// Turns the exception style of reverse into the outcome the guard works with. Only the status and
// the message go into that outcome, so the warnings travel beside it in the shared list. Other
// exceptions pass through to the guard. Both parameters are taken by value, so they live in the
// coroutine frame and not in the lambda that started it.
QCoro::Task<send::Outcome> reversalStep(std::function<QCoro::Task<QJsonObject>()> reverse,
                                        std::shared_ptr<QList<ReversalWarning>> warnings)
{
    try {
        QCoro::Task<QJsonObject> task = reverse();
        const QJsonObject reply = co_await std::move(task);
        co_return send::Outcome::done(reply);
    } catch (const ReversalException &e) {
        *warnings = e.warnings();
        // An exception without a positive status is given 400: a status of 409 stays 409, while 0
        // becomes 400.
        co_return send::Outcome::fromStatus(e.status() > 0 ? e.status() : 400, e.message());
    }
}

} // namespace

ReversalSheetFrame::ReversalSheetFrame(const Texts &texts, QWidget *parent) : QWidget(parent)
{
    // The sheet tells every outcome itself: a time-out closes it with a warning.
    m_send = new send::SendGuard(this, {QStringLiteral("the reversal"), QStringLiteral("posted")});
    m_send->setShowsErrors(false);
    m_send->setNotifier([](const QString &, send::SendGuard::Tone) {});
    using reversal_sheet::iconLabel;
    setObjectName(texts.objectName);
    setProperty("purchaseRole", QStringLiteral("sheet"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(flook::styleSheet());

    // Header
    auto *title = flook::label(texts.title, flook::ink, flook::titleText, theme::weightBold, this);
    title->setObjectName(QStringLiteral("reversalTitle"));
    auto *code = flook::label(texts.code, flook::grey, flook::bodyText, theme::weightRegular, this);
    code->setObjectName(texts.codeObjectName);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(title);
    titles->addWidget(code);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("reversalClose"));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setIcon(icons::icon(QStringLiteral("close"), flook::color(flook::slate), 20));
    connect(m_close, &QToolButton::clicked, this, [this] { leave(); });
    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 14, 8, 10);
    header->setSpacing(10);
    header->addWidget(iconLabel(QStringLiteral("undo"), flook::deepOrange, 22, this), 0,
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

    // The spinner, the reason block, the acknowledgement block and the message banner are built
    // once and outlive each render. That keeps the typed reason and the tick while the rest of the
    // body is thrown away and built again.
    m_spinner = new Spinner(32, 3, theme::color(theme::primary), m_bodyWidget);

    m_reasonBlock = new QWidget(m_bodyWidget);
    auto *reasonLayout = new QVBoxLayout(m_reasonBlock);
    reasonLayout->setContentsMargins(0, 0, 0, 0);
    reasonLayout->setSpacing(4);
    m_reason = new QPlainTextEdit(m_reasonBlock);
    m_reason->setObjectName(QStringLiteral("reversalReason"));
    m_reason->setPlaceholderText(texts.reasonHint);
    const int lineHeight = m_reason->fontMetrics().lineSpacing();
    // The field is two to three lines high, with 16 px for its frame and margins: a line spacing
    // of 18 px gives 52 to 70 px.
    m_reason->setMinimumHeight(lineHeight * 2 + 16);
    m_reason->setMaximumHeight(lineHeight * 3 + 16);
    connect(m_reason, &QPlainTextEdit::textChanged, this, [this] {
        // A message goes away as soon as the user edits the reason; with none shown, a keystroke
        // costs nothing more than this test.
        if (!m_message.isEmpty())
            setMessage(QString());
    });
    reasonLayout->addWidget(m_reason);
    reasonLayout->addWidget(
        flook::label(QStringLiteral("Written into the ledger narration and the audit log."),
                     flook::slate, flook::smallText, theme::weightRegular, m_reasonBlock));

    m_ackBlock = new QWidget(m_bodyWidget);
    auto *ackLayout = new QVBoxLayout(m_ackBlock);
    ackLayout->setContentsMargins(0, 0, 0, 0);
    ackLayout->setSpacing(2);
    m_ack = new QCheckBox(
        QStringLiteral("I have read the warnings above and am taking this reversal anyway."),
        m_ackBlock);
    m_ack->setObjectName(QStringLiteral("reversalAcknowledge"));
    connect(m_ack, &QCheckBox::toggled, this, [this](bool checked) {
        // m_acknowledged mirrors the box through this handler, so code that blocks the signal, as
        // refuse() does, has to set the field itself.
        m_acknowledged = checked;
        setMessage(QString());
    });
    auto *ackSubtitle =
        flook::label(QStringLiteral("Recorded against the reversal, with the warnings themselves."),
                     flook::slate, flook::smallText, theme::weightRegular, m_ackBlock);
    ackSubtitle->setContentsMargins(24, 0, 0, 0);
    ackLayout->addWidget(m_ack);
    ackLayout->addWidget(ackSubtitle);

    m_messageBanner = frameTinted(flook::red, m_bodyWidget);
    auto *messageLayout = new QHBoxLayout(m_messageBanner);
    messageLayout->setContentsMargins(10, 8, 10, 8);
    messageLayout->addWidget(
        iconLabel(QStringLiteral("error_outline"), flook::red, 18, m_messageBanner), 0,
        Qt::AlignTop);
    m_messageLabel =
        flook::label(QString(), flook::red, flook::bodyText, theme::weightMedium, m_messageBanner);
    m_messageLabel->setObjectName(QStringLiteral("reversalMessage"));
    m_messageLabel->setWordWrap(true);
    messageLayout->addWidget(m_messageLabel, 1);

    // Footer
    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(16, 8, 16, 16);
    footer->setSpacing(12);
    // Close and Cancel both call leave(). beginRender() shows Close alone when nothing can be
    // reversed, and Cancel beside the reverse button when it can.
    m_closeButton = new QPushButton(QStringLiteral("Close"), m_footer);
    m_closeButton->setObjectName(QStringLiteral("reversalCloseButton"));
    m_closeButton->setProperty(theme::variantProperty, theme::variantOutlined);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { leave(); });
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_footer);
    m_cancel->setObjectName(QStringLiteral("reversalCancel"));
    m_cancel->setProperty(theme::variantProperty, theme::variantOutlined);
    connect(m_cancel, &QPushButton::clicked, this, [this] { leave(); });
    m_reverse = new QPushButton(m_footer);
    m_reverse->setObjectName(QStringLiteral("reverseButton"));
    m_reverse->setProperty("purchaseRole", QStringLiteral("reverse"));
    m_reverse->setCursor(Qt::PointingHandCursor);
    // submit() is a coroutine, so it is detached to run on after the click handler has returned.
    connect(m_reverse, &QPushButton::clicked, this, [this] { detach(submit()); });
    // A child of the button outside any layout, so setPosting() positions it by hand.
    m_reverseSpinner = new Spinner(16, 2, flook::color(flook::white), m_reverse);
    m_reverseSpinner->hide();
    footer->addWidget(m_closeButton, 1);
    footer->addWidget(m_cancel, 1);
    footer->addWidget(m_reverse, 2);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(divider);
    // The preview's loading and failure (with Retry) over the body.
    m_state = new LoadedStateView(m_scroll, this);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    layout->addWidget(m_state, 1);
    layout->addWidget(m_footer);
    // A typed reason or a given acknowledgement is never dropped without asking.
    m_leave = new LeaveGuard(this);
}

ReversalSheetFrame::~ReversalSheetFrame() = default;

void ReversalSheetFrame::leave()
{
    // The signal is emitted only if the leave guard lets the user go; false tells open() that
    // nothing was reversed.
    m_leave->leave([this] { emit closeRequested(false); });
}

// Empties the body and sets the footer for the present state. True means that the caller should
// fill the body; false means that there is nothing to add, because the preview is loading or has
// failed.
bool ReversalSheetFrame::beginRender(const QList<QWidget *> &alsoKept)
{
    // clearLayout() deletes what is not in this list, so a widget that must survive a render has
    // to be passed in alsoKept.
    QList<QWidget *> kept{m_spinner, m_reasonBlock, m_ackBlock, m_messageBanner};
    kept += alsoKept;
    clearLayout(m_body, LayoutClear::DeleteLater, kept);
    // Kept widgets leave the layout but remain children of the body, so they would still show at
    // their old places. Whoever adds one back must also call show().
    for (QWidget *w : kept)
        w->hide();

    const bool allowed = reversible();
    // While loading there is no footer at all, so the reversal cannot be started before the
    // preview is known.
    m_footer->setVisible(!m_loading);
    m_closeButton->setVisible(!allowed);
    m_cancel->setVisible(allowed);
    m_reverse->setVisible(allowed);

    if (m_loading) {
        m_body->addStretch(1);
        m_body->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_spinner->show();
        m_body->addStretch(1);
        return false;
    }
    return m_loadError.isEmpty(); // a failure is shown by the loaded state
}

void ReversalSheetFrame::addHeading(const QString &text)
{
    auto *heading = flook::label(text.toUpper(), flook::slate, flook::smallText, theme::weightBold,
                                 m_bodyWidget);
    QFont f = heading->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    heading->setFont(f);
    heading->setContentsMargins(0, 6, 0, 0);
    m_body->addWidget(heading);
}

// Builds the box without adding it to the body; the caller places it and may give it another
// object name, as warningRow() and addBlockers() do.
QWidget *ReversalSheetFrame::banner(const QString &text, QRgb c, const QString &icon)
{
    QFrame *box = frameTinted(c, m_bodyWidget);
    box->setObjectName(QStringLiteral("reversalBanner"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    row->addWidget(reversal_sheet::iconLabel(
                       icon.isEmpty() ? QStringLiteral("error_outline") : icon, c, 18, box),
                   0, Qt::AlignTop);
    auto *l = flook::label(text, c, flook::bodyText, theme::weightMedium, box);
    l->setWordWrap(true);
    row->addWidget(l, 1);
    return box;
}

QWidget *ReversalSheetFrame::warningRow(const ReversalWarning &warning)
{
    // Colour and icon are chosen separately: the severity gives the colour, blocks() the icon. A
    // MEDIUM warning that blocks is orange with the "warning" icon, and an unknown severity is
    // blue-grey.
    QRgb c = flook::blueGrey;
    if (warning.severity == QLatin1String("HIGH"))
        c = flook::red;
    else if (warning.severity == QLatin1String("MEDIUM"))
        c = flook::orange;
    QWidget *row = banner(warning.message, c,
                          warning.blocks() ? QStringLiteral("warning") : QStringLiteral("info"));
    row->setObjectName(QStringLiteral("reversalWarning"));
    return row;
}

void ReversalSheetFrame::addBlockers(const QStringList &blockers)
{
    for (const QString &blocker : blockers) {
        QWidget *b = banner(blocker, flook::red, QString());
        b->setObjectName(QStringLiteral("reversalBlocker"));
        m_body->addWidget(b);
    }
    // The stretch pushes the blockers to the top and ends the body, so other content has to be
    // added before this call.
    m_body->addStretch(1);
}

// Closes the body that beginRender() opened. The caller's own content must already be in place,
// since the reason, the acknowledgement and the message follow it in this order.
void ReversalSheetFrame::endRender(bool asksAcknowledgement, const QString &reverseText)
{
    addHeading(QStringLiteral("Reason"));
    m_body->addWidget(m_reasonBlock);
    m_reasonBlock->show();
    if (asksAcknowledgement) {
        m_body->addWidget(m_ackBlock);
        m_ackBlock->show();
    }
    m_body->addWidget(m_messageBanner);
    // Set directly and not through setMessage(), which would also scroll to the banner in the
    // middle of a render.
    m_messageLabel->setText(m_message);
    m_messageBanner->setVisible(!m_message.isEmpty());
    m_body->addStretch(1);

    // Also restores the text and icon that setPosting(true) replaced, which is why
    // setPosting(false) ends with a render.
    m_reverse->setText(reverseText);
    m_reverse->setIcon(icons::icon(QStringLiteral("undo"), flook::color(flook::white), 18));
}

void ReversalSheetFrame::beginLoad()
{
    m_loading = true;
    m_loadError.clear();
    // The value from begin() identifies this load and has to reach succeed() or fail() in
    // setLoaded(). The fields are set before render(), which reads them through beginRender().
    m_stateLoad = m_state->begin();
    render();
}

// An empty failure means success. This does not render, so the caller has to do so afterwards to
// replace the spinner.
void ReversalSheetFrame::setLoaded(const QString &failure)
{
    m_loading = false;
    m_loadError = failure;
    if (failure.isEmpty())
        m_state->succeed(m_stateLoad, 1); // the preview
    else
        m_state->fail(m_stateLoad, failure);
}

std::optional<QString> ReversalSheetFrame::checkedReason(int minLength, bool asksAcknowledgement,
                                                         const QString &tooShort)
{
    // Trimmed before it is measured: "  ab  " counts as 2 characters and fails a minLength of 3.
    // The reason is tested before the tick, so the user sees one message at a time.
    const QString reason = m_reason->toPlainText().trimmed();
    if (reason.size() < minLength) {
        setMessage(tooShort);
        return std::nullopt;
    }
    if (asksAcknowledgement && !m_acknowledged) {
        setMessage(QStringLiteral("Tick the acknowledgement to continue."));
        return std::nullopt;
    }
    return reason;
}

void ReversalSheetFrame::setMessage(const QString &message)
{
    m_message = message;
    m_messageLabel->setText(message);
    // The text is stored in any case, but the banner appears only while a reversal is possible,
    // since otherwise the body has no reason field for it to refer to.
    const bool shown = !message.isEmpty() && reversible();
    m_messageBanner->setVisible(shown);
    if (shown)
        revealMessage();
}

void ReversalSheetFrame::revealMessage()
{
    // isVisible() is also false while a parent is hidden, and scrolling to a banner that is not
    // laid out would lead to the wrong place.
    if (!m_messageBanner->isVisible())
        return;
    // The banner stands at the end of the body, usually below the visible part: lay the body
    // out with it and let the scroll area take the new height before scrolling to it.
    m_body->activate();
    QEvent relayout(QEvent::LayoutRequest);
    // Qt would normally post this event and handle it later; sending it makes the scroll area
    // resize its content before the next line uses the size.
    QCoreApplication::sendEvent(m_scroll, &relayout);
    m_scroll->ensureWidgetVisible(m_messageBanner);
}

// Locks each way out and the reverse button while the request runs, so the sheet stays open to
// receive the outcome.
void ReversalSheetFrame::setPosting(bool posting)
{
    m_posting = posting;
    m_close->setEnabled(!posting);
    m_closeButton->setEnabled(!posting);
    m_cancel->setEnabled(!posting);
    m_ack->setEnabled(!posting);
    m_reverse->setEnabled(!posting);
    if (posting) {
        m_reverse->setIcon(QIcon());
        // The leading spaces leave room for the spinner at x = 12. On a 40 px high button a 16 px
        // spinner is placed at y = (40 - 16) / 2 = 12.
        m_reverse->setText(QStringLiteral("    Posting…"));
        m_reverseSpinner->move(12, (m_reverse->height() - m_reverseSpinner->height()) / 2);
        m_reverseSpinner->show();
    } else {
        m_reverseSpinner->hide();
        render();
    }
}

void ReversalSheetFrame::finish(const QString &notice)
{
    m_posting = false;
    // Stored before the signal, because open() reads the notice once the sheet has closed.
    // setPosting(false) is not called, as it would rebuild a body that is about to go.
    m_notice = notice;
    emit closeRequested(true);
}

void ReversalSheetFrame::finishUnknown()
{
    m_posting = false;
    m_notice = purchase_screens::unknownOutcomeText(QStringLiteral("the reversal"),
                                                    QStringLiteral("posted"));
    m_noticeWarning = true;
    // Reports true although the posting is unconfirmed, so that the opener treats its data as
    // possibly changed; the warning flag gives the notice its different look.
    emit closeRequested(true);
}

void ReversalSheetFrame::refuse(const QString &failure, bool resetAcknowledgement)
{
    if (resetAcknowledgement) {
        // Without the blocker, clearing the box would run its toggled handler. The field is
        // therefore cleared by hand below.
        const QSignalBlocker quiet(m_ack);
        m_ack->setChecked(false);
        m_acknowledged = false;
    }
    // Set before setPosting(false), whose render puts the message into the banner. An empty
    // failure gets a general text, since an empty message would show no banner.
    m_message = failure.isEmpty() ? QStringLiteral("The reversal was not accepted") : failure;
    setPosting(false); // renders the body with the message
    // The rebuilt body's widgets show once their queued show events have run: scroll then.
    QTimer::singleShot(0, this, [this] { revealMessage(); });
}

QCoro::Task<ReversalSheetFrame::Posted>
ReversalSheetFrame::post(std::function<QCoro::Task<QJsonObject>()> reverse)
{
    // Shared between the step, which fills it on a refusal, and this coroutine, which reads it
    // after the wait.
    auto warnings = std::make_shared<QList<ReversalWarning>>();
    send::SendStep step = [reverse, warnings](QString) { return reversalStep(reverse, warnings); };
    QCoro::Task<send::Outcome> sending =
        m_send->run(send::fingerprint(QByteArray("reverse")), step);
    // From here on only local values are used, so a sheet destroyed during the wait is not
    // touched; postReversal() makes its own test for that.
    const send::Outcome outcome = co_await std::move(sending);
    Posted posted;
    using Kind = send::Outcome::Kind;
    if (outcome.ok()) {
        posted.kind = Posted::Kind::Done;
        posted.reply = outcome.reply;
    } else if (outcome.kind == Kind::Ignored) {
        posted.kind = Posted::Kind::Ignored;
    } else if (outcome.kind == Kind::Unconfirmed || outcome.kind == Kind::NotDone) {
        // NotDone is treated like Unconfirmed: neither is a plain refusal, so the sheet ends with
        // the unknown-outcome warning and does not offer the button again.
        posted.kind = Posted::Kind::Unknown;
    } else {
        // The remaining kinds keep the default kind of Posted and carry the message and the
        // warnings for the caller to show.
        posted.failure = outcome.message;
        posted.warnings = *warnings;
    }
    co_return posted;
}

QString ReversalSheetFrame::previewFailure(const std::exception &error)
{
    const QString text = app_messages::userErrorText(error);
    // The fallback matters because setLoaded() takes an empty text for a successful load.
    return text.isEmpty() ? QStringLiteral("Could not work out what this reversal does") : text;
}

// Handles each ending that needs no further input and returns nothing for it. A returned value is
// a refusal, and the sheet is then still in its posting state: the caller has to call refuse() or
// setPosting(false) to free the buttons.
QCoro::Task<std::optional<ReversalSheetFrame::Posted>>
ReversalSheetFrame::postReversal(std::function<QCoro::Task<QJsonObject>(bool confirm)> reverse,
                                 std::function<QString(const QJsonObject &reply)> notice)
{
    QPointer<ReversalSheetFrame> self(this);
    setPosting(true);
    setMessage(QString());
    // What the user actually acknowledged; nothing is claimed on their behalf.
    const bool confirm = isAcknowledged();
    QCoro::Task<Posted> posting = post([reverse, confirm] { return reverse(confirm); });
    Posted posted = co_await std::move(posting);
    // self is tested first, as the members may be gone. An ignored send returns without changing
    // the sheet's state.
    if (!self || posted.kind == Posted::Kind::Ignored)
        co_return std::nullopt;
    if (posted.kind == Posted::Kind::Done) {
        finish(notice(posted.reply));
        co_return std::nullopt;
    }
    if (posted.kind == Posted::Kind::Unknown) {
        finishUnknown();
        co_return std::nullopt;
    }
    co_return posted;
}
