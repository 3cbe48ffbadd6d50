/*
 * Turns an optional ready message into a chat link and offers it to copy, share or open. The text
 * in m_field is the input: typing reaches fetch() through changed() and the debounce timer, while
 * presets, Retry and the constructor call it directly. An accepted answer sets m_link, m_display,
 * m_businessName and m_linkFor together, and render() then copies them into the labels. Copy,
 * share and tryIt() read m_link, so they act on the last accepted answer, not on text still being
 * typed. A load number from m_state and a second look at the field decide whether a late answer
 * counts.
 */
#include "features/whatsapp/widgets/wa_chat_link_sheet.h"

#include "core/async.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "core/widgets/text_lines.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/whatsapp_look.h"
#include "platform/platform.h"
#include "platform/sharing.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kSheetRadius = 18;
constexpr int kIconBox = 36;
constexpr int kPresetGap = 6;
constexpr int kButtonGap = 8;
constexpr QRgb kIconBack = 0xFFE7F8F2;
constexpr QRgb kBoxBack = 0xFFF5F6F6;
constexpr QRgb kLinkBlue = 0xFF1565C0;


// A missing key or a value that is not a string gives an empty string, so an incomplete answer
// leaves a label blank instead of failing the fetch.
QString textOf(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

} // namespace

// The order matters: the first entry is the text the field starts with, and each position becomes
// the suffix of a chip's object name, from waLinkPreset_0 to waLinkPreset_2.
const QStringList &WaChatLinkSheet::presets()
{
    static const QStringList list{
        QStringLiteral("Hi, I want to know about Unlisted / Pre-IPO shares"),
        QStringLiteral("Hi, I want to recover my old shares / mutual funds"),
        QStringLiteral("Hi, I want to talk to an investment expert")};
    return list;
}

WaChatLinkSheet::WaChatLinkSheet(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("waChatLinkSheet"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // selector names this one object, so the white fill and the corners do not spread to child
    // widgets.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#waChatLinkSheet { background: white; border-top-left-radius:"
                                 " %1px; border-top-right-radius: %1px; }")
                      .arg(kSheetRadius));
    const QColor brand(wa_style::brand);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 20);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    auto *mark = new QLabel(this);
    mark->setFixedSize(kIconBox, kIconBox);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(QColor(kIconBack).name()));
    mark->setPixmap(icons::icon(QStringLiteral("link"), brand, 20).pixmap(20));
    header->addWidget(mark);
    auto *title = new QLabel(QStringLiteral("WhatsApp chat link"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold = theme::scaledFont(bold, 1.2);
    title->setFont(bold);
    header->addWidget(title, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("waLinkClose"));
    close->setIcon(icons::icon(QStringLiteral("close")));
    close->setAutoRaise(true);
    // SheetHost::of() is tested for null, so the button does nothing when the widget is not inside
    // a sheet.
    connect(close, &QToolButton::clicked, this, [this] {
        if (SheetHost *host = SheetHost::of(this))
            host->dismiss();
    });
    header->addWidget(close);
    layout->addLayout(header);

    auto *about = new QLabel(
        QStringLiteral("Anyone who taps this link lands in a WhatsApp chat with us, with the "
                       "message below already typed. Put it on the website, visiting cards, ads "
                       "or email signatures -- the bot and auto-replies take it from there."),
        this);
    about->setWordWrap(true);
    about->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(tokens::textMuted).name()));
    layout->addWidget(about);

    layout->addWidget(new QLabel(QStringLiteral("Ready message (optional)"), this));
    m_field = new QPlainTextEdit(presets().first(), this);
    m_field->setObjectName(QStringLiteral("waLinkMessage"));
    // Tab moves on to the next control instead of typing a tab into the message.
    m_field->setTabChangesFocus(true);
    fixTextLines(m_field, 2);
    layout->addWidget(m_field);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kDebounceMs);
    // One timer serves all typing. It is single shot, so it fires once after the last restart, and
    // fetch() then reads the field as it stands at that moment.
    connect(m_debounce, &QTimer::timeout, this, [this] { detach(fetch()); });
    // Connected after the field got its first text, so filling in the preset does not start the
    // debounce. The constructor fetches for that text itself at the end.
    connect(m_field, &QPlainTextEdit::textChanged, this, &WaChatLinkSheet::changed);

    auto *chips = new QWidget(this);
    auto *flow = new FlowLayout(chips, kPresetGap, kPresetGap);
    flow->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < presets().size(); ++i) {
        // The lambda keeps its own copy of the message, so a click does not read the button's
        // label back. QPushButton treats an ampersand in its label as a shortcut mark, so a new
        // preset containing one would look different on the chip from the text it puts in the
        // field.
        const QString message = presets().at(i);
        auto *chip = new QPushButton(message, chips);
        chip->setObjectName(QStringLiteral("waLinkPreset_%1").arg(i));
        chip->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius:"
                                           " 14px; padding: 4px 10px; background: white;"
                                           " color: %2; }")
                                .arg(QColor(tokens::border).name(),
                                     QColor(tokens::textPrimary).name()));
        connect(chip, &QPushButton::clicked, this, [this, message] { usePreset(message); });
        flow->addWidget(chip);
    }
    layout->addWidget(chips);

    auto *linkPage = new QWidget;
    auto *linkLayout = new QVBoxLayout(linkPage);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(linkPage);
    box->setObjectName(QStringLiteral("waLinkBox"));
    box->setAttribute(Qt::WA_StyledBackground, true);
    box->setStyleSheet(QStringLiteral("#waLinkBox { background: %1; border: 1px solid %2;"
                                      " border-radius: 8px; }")
                           .arg(QColor(kBoxBack).name(), QColor(tokens::border).name()));
    auto *boxLayout = new QVBoxLayout(box);
    m_meta = new QLabel(box);
    m_meta->setObjectName(QStringLiteral("waLinkMeta"));
    // The name and display text come from the server. Without a fixed format QLabel guesses, and
    // text that looks like markup would be rendered as rich text.
    m_meta->setTextFormat(Qt::PlainText);
    m_meta->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(QColor(tokens::textMuted).name()));
    boxLayout->addWidget(m_meta);
    m_linkText = wrappedLabel({}, {}, QStringLiteral("waLinkText"), box);
    // Lets the user mark part of the link with the mouse, beside the Copy button that takes the
    // whole of it.
    m_linkText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_linkText->setStyleSheet(QStringLiteral("color: %1;").arg(QColor(kLinkBlue).name()));
    boxLayout->addWidget(m_linkText);
    linkLayout->addWidget(box);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonGap);
    const QString outlined = QStringLiteral("QPushButton { color: %1; border: 1px solid %1;"
                                            " border-radius: 4px; padding: 6px; background:"
                                            " white; }")
                                 .arg(brand.name());
    auto *copyButton = new QPushButton(QStringLiteral("Copy"), linkPage);
    copyButton->setObjectName(QStringLiteral("waLinkCopy"));
    copyButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white;"
                                             " border-radius: 4px; padding: 6px; }")
                                  .arg(brand.name()));
    connect(copyButton, &QPushButton::clicked, this, &WaChatLinkSheet::copy);
    auto *shareButton = new QPushButton(QStringLiteral("Share"), linkPage);
    shareButton->setObjectName(QStringLiteral("waLinkShare"));
    shareButton->setStyleSheet(outlined);
    connect(shareButton, &QPushButton::clicked, this, [this] { detach(share()); });
    auto *tryButton = new QPushButton(QStringLiteral("Try it"), linkPage);
    tryButton->setObjectName(QStringLiteral("waLinkTry"));
    tryButton->setStyleSheet(outlined);
    connect(tryButton, &QPushButton::clicked, this, [this] { tryIt(); });
    buttons->addWidget(copyButton, 1);
    buttons->addWidget(shareButton, 1);
    buttons->addWidget(tryButton, 1);
    linkLayout->addLayout(buttons);
    // The spinner, the failure with Retry (never the link of an earlier text), or the link; a
    // fetch for a new text keeps the shown link until its answer. A failed fetch for the text of
    // the shown link keeps it, not current.
    m_state = new LoadedStateView(linkPage, this);
    m_state->setObjectName(QStringLiteral("waLinkState"));
    m_state->setKeepsRowsWhileLoading(true);
    // The sheet's own padding keeps the notice off its edges.
    m_state->setNoticeMargins({});
    // Retry fetches for whatever the field holds now, which may differ from the text that failed.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(fetch()); });
    layout->addWidget(m_state);

    // These two come last because a QCoro task runs at once up to its first suspension: fetch()
    // already uses m_field, m_live and m_state before this constructor returns. render() first
    // sets the labels from the still empty members.
    render();
    detach(fetch());
}

QCoro::Task<> WaChatLinkSheet::fetch()
{
    // Trimmed so that spaces around the message do not count as a new text. The local copy lives
    // in the coroutine frame and is what the answer is later checked against.
    const QString text = m_field->toPlainText().trimmed();
    QPointer<WaChatLinkSheet> self(this);
    // Compares with the text of the shown link, not with the previous request. With a link made
    // for "Hi", a fetch for "Hello" is OtherView, and going back to "Hi" before that answer is
    // accepted is SameView.
    const int run = m_state->begin(text == m_linkFor ? LoadedStateView::LoadKind::SameView
                                                     : LoadedStateView::LoadKind::OtherView);
    std::optional<QJsonObject> answer;
    QString error;
    try {
        auto asking = WaAutomationService::chatLink(text);
        QJsonObject got = co_await std::move(asking);
        answer = std::move(got);
    } catch (const std::exception &e) {
        // The failure is only noted here. Members are not touched until the checks below, because
        // the sheet may be gone by the time the call throws.
        error = wa_dialog_kit::failureText(e);
    }
    // self has to be tested first, since m_live and m_state are members of a widget that may have
    // been destroyed during the wait. A newer begin() makes this run stale, so an older answer
    // that arrives late cannot replace a newer one.
    if (!self || !m_live->isLive() || !m_state->isCurrent(run))
        co_return;
    // An answer for a text no longer in the field is dropped: its own fetch follows.
    if (m_field->toPlainText().trimmed() != text)
        co_return;
    // Starts as true and drops at the first accepted outcome, success or failure. It is not raised
    // again by later fetches; m_state tracks those.
    m_linkLoading = false;
    if (answer) {
        m_link = textOf(*answer, QStringLiteral("link"));
        m_display = textOf(*answer, QStringLiteral("display"));
        m_businessName = textOf(*answer, QStringLiteral("name"));
        // Stored together with the link, so the next fetch can tell whether it asks for the text
        // already shown.
        m_linkFor = text;
        m_linkError.clear();
        render();
        m_state->succeed(run, 1);
    } else {
        // m_link and m_linkFor stay as they were, so the pair still matches after a failure. An
        // empty message is replaced so that the failure has words to show.
        m_linkError = error.isEmpty() ? QStringLiteral("Something went wrong") : error;
        m_state->fail(run, m_linkError);
    }
}

void WaChatLinkSheet::changed()
{
    // Starting a running timer restarts it. Keys at 0, 300 and 500 ms therefore give one fetch, at
    // 900 ms.
    m_debounce->start();
}

void WaChatLinkSheet::usePreset(const QString &message)
{
    {
        // Keeps textChanged from reaching changed(), which would add a second fetch for the same
        // text 400 ms after the one made below. The block ends with this scope, so later typing is
        // heard again.
        const QSignalBlocker block(m_field);
        m_field->setPlainText(message);
    }
    detach(fetch());
}

void WaChatLinkSheet::copy()
{
    QGuiApplication::clipboard()->setText(m_link);
    SnackBar::show(this, QStringLiteral("Link copied"));
}

QCoro::Task<> WaChatLinkSheet::share()
{
    QPointer<WaChatLinkSheet> self(this);
    // Copied before the wait, so the link shared is the one shown at the tap even if a new answer
    // arrives meanwhile.
    const QString link = m_link;
    const QString subject;
    const platform::Sharing::Result result = co_await platform::sharing().shareText(link, subject);
    // The sheet may close while the system's share window is open, so self is tested before this
    // is used. A result that is not ok but carries no error text is passed over silently.
    if (self && !result.ok && !result.error.isEmpty())
        wa_dialog_kit::showFailure(this, result.error);
}

bool WaChatLinkSheet::tryIt()
{
    // The check and the open both take the trimmed text, so the address tested is the address
    // opened. True is returned only when openWebLink() reports success; both other ways out show a
    // message.
    if (!link_helper::isWebLink(QUrl(m_link.trimmed()))) {
        wa_dialog_kit::showFailure(this, QStringLiteral("Only web links can be opened"));
        return false;
    }
    if (link_helper::openWebLink(m_link.trimmed()))
        return true;
    wa_dialog_kit::showFailure(this, QStringLiteral("Could not open the link"));
    return false;
}

void WaChatLinkSheet::render()
{
    // With name "A" and display "B" the line reads "A  ·  B"; without a name it is the display
    // text alone, with no separator in front.
    m_meta->setText(m_businessName.isEmpty()
                        ? m_display
                        : m_businessName + QStringLiteral("  ·  ") + m_display);
    m_linkText->setText(m_link);
}

namespace wa_link_sheet {

QCoro::Task<> openLinkSheet(QWidget *context)
{
    SheetOptions options;
    // The sheet is created without a parent and handed to the host. The host's result is awaited
    // just to learn that the sheet has closed; its value is dropped.
    SheetHost *host = SheetHost::open(context->window(), new WaChatLinkSheet, options);
    co_await host->result();
}

} // namespace wa_link_sheet
