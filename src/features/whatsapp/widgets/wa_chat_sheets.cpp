/*
 * Provides two sheets that return a text for the message box, and a card that shows a summary of a
 * chat. pickAiReply() and pickQuickReply() open a content widget in a SheetHost and wait; the
 * content loads its rows through a LoadedStateView, and a tapped tile ends the sheet with its full
 * text. Each load carries a number from begin(), and an answer whose number is no longer current
 * is dropped. WaAiSummaryCard works without a sheet: load() changes its reading, summary and error
 * state, and render() rebuilds the view from that state.
 */
#include "features/whatsapp/widgets/wa_chat_sheets.h"

#include "core/app_error.h"
#include "core/load_guard.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/spinner.h"
#include "core/widgets/wrapped_label.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/services/whatsapp_template_service.h"
#include "features/whatsapp/widgets/wa_chat_look.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace wa_chat_sheets {

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &css)
{
    return wrappedLabel(text, css, {}, parent);
}

QWidget *headerRow(const QString &icon, const QString &title, QWidget *parent)
{
    // The title takes all spare width, so a widget a caller appends through the row's layout lands
    // at the right end, as the try again button does.
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new QLabel(row);
    glyph->setPixmap(icons::icon(icon, QColor::fromRgba(wa_style::brand), 20).pixmap(20, 20));
    h->addWidget(glyph);
    h->addWidget(plainLabel(title, row, QStringLiteral("font-weight: 700; font-size: 15px;")), 1);
    return row;
}

// A white sheet body with curved top corners.
QWidget *sheetBody(const QString &name)
{
    // Created without a parent; it gets one when the caller adds it to a layout. The name is used
    // in the selector too, so the background and corners apply to this widget and not to the
    // labels inside it.
    auto *body = new QWidget;
    body->setObjectName(name);
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("#%1 { background: white; border-top-left-radius: 18px; "
                                       "border-top-right-radius: 18px; }")
                            .arg(name));
    return body;
}

// A tappable tile: a title and up to two lines under it, all plain text.
QPushButton *tile(const QString &title, const QString &text, int lines, QWidget *parent,
                  const QString &fill)
{
    // The button has no text of its own, because a push button's label neither wraps nor mixes two
    // styles. Labels in a layout on top of it do that instead. An empty title leaves out the first
    // label.
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: %1; "
                                         "border: none; border-radius: 8px; padding: 8px; }")
                              .arg(fill));
    auto *v = new QVBoxLayout(button);
    v->setContentsMargins(10, 8, 10, 8);
    if (!title.isEmpty())
        v->addWidget(plainLabel(title, button, QStringLiteral("font-weight: 600;")));
    QLabel *body = plainLabel(text, button);
    // Zero lines means no limit. Otherwise the label is cut by height: with a line spacing of 17
    // and two lines it may be 36 pixels high, and the rest of the text is hidden but not lost to
    // the click handler, which holds its own copy.
    if (lines > 0) {
        const QFontMetrics fm(body->font());
        body->setMaximumHeight(fm.lineSpacing() * lines + 2);
    }
    body->setAttribute(Qt::WA_TransparentForMouseEvents);
    v->addWidget(body);
    // Mouse presses on the labels must fall through to the button, or a tap on the text would not
    // count as a click on the tile.
    for (QWidget *w : button->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // QPushButton works out its size from its own text and icon, which are empty here, so without
    // this minimum the tile could be squeezed smaller than its labels.
    button->setMinimumHeight(v->sizeHint().height());
    return button;
}

QWidget *spinnerRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->addStretch();
    h->addWidget(new Spinner(row));
    h->addStretch();
    return row;
}

namespace {

// The content of the reply suggestions sheet.
class AiReplyContent : public QWidget
{
public:
    // The content fills the sheet body and asks for replies right away, so opening the sheet is
    // enough to start the request. ask() comes last because it uses m_state at once.
    AiReplyContent(QString phone) : m_phone(std::move(phone))
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        QWidget *body = sheetBody(QStringLiteral("waAiReplySheet"));
        outer->addWidget(body);
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(16, 16, 16, 16);
        QWidget *header =
            headerRow(QStringLiteral("auto_awesome"), QStringLiteral("Suggested replies"), body);
        auto *again = new QToolButton(header);
        again->setObjectName(QStringLiteral("waAiTryAgain"));
        again->setIcon(icons::icon(QStringLiteral("refresh")));
        again->setToolTip(QStringLiteral("Try again"));
        again->setAutoRaise(true);
        header->layout()->addWidget(again);
        v->addWidget(header);
        v->addWidget(plainLabel(
            QStringLiteral("Pick one -- it goes into the message box for you to edit and send."),
            body, QStringLiteral("color: #667781;")));
        m_result = new QWidget(body);
        m_resultLayout = new QVBoxLayout(m_result);
        m_resultLayout->setContentsMargins(0, 8, 0, 0);
        m_resultLayout->setSpacing(8);
        // Loading, the failure with Retry (never the replies of an earlier ask), the replies.
        m_state = new LoadedStateView(m_result, body);
        m_state->setObjectName(QStringLiteral("waAiState"));
        connect(m_state, &LoadedStateView::retryRequested, this, [this] { ask(); });
        v->addWidget(m_state, 1);
        connect(again, &QToolButton::clicked, this, [this] { ask(); });
        ask();
    }

private:
    void clearResult() { clearLayout(m_resultLayout, LayoutClear::Delete); }

    // begin() runs before the request and gives this ask its number, so tapping try again during a
    // load makes the earlier answer stale. Nothing awaits the returned task, which is why run()
    // turns exceptions into the failure view itself.
    void ask() { run(m_state->begin()); }

    QCoro::Task<> run(int load)
    {
        QPointer<AiReplyContent> self(this);
        std::optional<WaReplySuggestions> answer;
        QString error;
        try {
            answer = co_await WhatsAppInboxService::suggestReplies(m_phone);
        } catch (const std::exception &e) {
            error = wa_dialog_kit::failureText(e);
        }
        // The sheet can close or a newer ask can begin during the wait. self comes first because
        // m_state belongs to the widget that may be gone.
        if (!self || !m_state->isCurrent(load))
            co_return;
        // Cleared after the check, so a stale answer cannot wipe the tiles of a newer one, and
        // before the new tiles are added, so two asks do not pile up in one list.
        clearResult();
        if (!answer) {
            m_state->fail(load, error);
            co_return;
        }
        for (const QString &reply : answer->replies) {
            QPushButton *t =
                tile({}, reply, 0, m_result, QColor::fromRgba(wa_chat_look::bubbleOut).name());
            // The reply is captured by value because the answer it came from disappears with the
            // coroutine, long before a tap.
            connect(t, &QPushButton::clicked, this, [this, reply] {
                if (SheetHost *sheet = SheetHost::of(this))
                    sheet->done(reply);
            });
            m_resultLayout->addWidget(t);
        }
        // The note follows the tiles in the same layout, so the next clearResult() removes it with
        // them.
        if (answer->engine == QLatin1String("rules"))
            m_resultLayout->addWidget(
                plainLabel(QStringLiteral("AI is busy right now -- these are standard replies."),
                           m_result, QStringLiteral("color: #667781; font-size: 11px;")));
        // The count covers the replies and not the note, so an answer without replies is reported
        // as zero even when the note was added.
        m_state->succeed(load, answer->replies.size(), answer->skipped);
    }

    QString m_phone;
    LoadedStateView *m_state = nullptr;
    QWidget *m_result = nullptr;
    QVBoxLayout *m_resultLayout = nullptr;
};

// The content of the quick texts sheet.
class QuickReplyContent : public QWidget
{
public:
    // The values are kept for the life of the sheet, so a Retry fills the templates with the same
    // data as the first load.
    QuickReplyContent(QHash<QString, QString> values) : m_values(std::move(values))
    {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        QWidget *body = sheetBody(QStringLiteral("waQuickReplySheet"));
        outer->addWidget(body);
        auto *v = new QVBoxLayout(body);
        v->setContentsMargins(16, 16, 16, 16);
        v->addWidget(headerRow(QStringLiteral("bolt"), QStringLiteral("Quick replies"), body));
        // The texts load through the loaded state: spinner, failure with Retry, the empty
        // note, the list, and a count of texts that could not be read.
        m_scroll = new QScrollArea;
        // Lets the list follow the width of the scroll area, so its labels wrap instead of running
        // off to the side.
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_state = new LoadedStateView(m_scroll, body);
        m_state->setObjectName(QStringLiteral("waQuickState"));
        m_state->setEmptyText(
            QStringLiteral("No quick texts yet -- add them under WhatsApp Templates > Quick texts."));
        connect(m_state, &LoadedStateView::retryRequested, this, [this] { run(); });
        v->addWidget(m_state, 1);
        run();
    }

private:
    QCoro::Task<> run()
    {
        QPointer<QuickReplyContent> self(this);
        const int load = m_state->begin();
        // The fetch writes its count through a plain pointer while this coroutine is suspended.
        // The shared pointer in the coroutine frame keeps the number alive until it is read at the
        // end.
        auto skipped = std::make_shared<int>(0);
        std::optional<QList<WhatsAppTemplate>> templates;
        QString error;
        try {
            templates = co_await WhatsAppTemplateService::fetch(skipped.get());
        } catch (const std::exception &e) {
            error = wa_dialog_kit::failureText(e);
        }
        if (!self || !m_state->isCurrent(load))
            co_return;
        if (!templates) {
            m_state->fail(load, error);
            co_return;
        }
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("waQuickList"));
        auto *lv = new QVBoxLayout(list);
        lv->setContentsMargins(0, 8, 0, 0);
        lv->setSpacing(0);
        for (const WhatsAppTemplate &t : *templates) {
            // Filled in once, before the tile is made, so the text shown and the text handed over
            // on a tap are the same, though the tile shows at most two lines of it.
            const QString text = WhatsAppMergeFields::render(t.content, m_values);
            // A line goes in front of every row but the first, so three templates give three rows
            // and two lines, with none at the top or bottom.
            if (lv->count() > 0) {
                auto *line = new QFrame(list);
                line->setFrameShape(QFrame::HLine);
                line->setStyleSheet(QStringLiteral("color: #E9EDEF;"));
                lv->addWidget(line);
            }
            QPushButton *row = tile(t.name, text, 2, list, QStringLiteral("transparent"));
            connect(row, &QPushButton::clicked, this, [this, text] {
                if (SheetHost *sheet = SheetHost::of(this))
                    sheet->done(text);
            });
            lv->addWidget(row);
        }
        // Takes up spare height at the bottom, so a short list stays at the top instead of
        // spreading its rows out.
        lv->addStretch();
        // takeWidget() passes ownership to the caller, so the old list has to be deleted here;
        // deleteLater() puts that off until control is back in the event loop. On the first load
        // there is no old list and the pointer is null. The new list is complete before the swap,
        // so a half-built one is not shown.
        if (QWidget *old = m_scroll->takeWidget())
            old->deleteLater();
        m_scroll->setWidget(list);
        m_state->succeed(load, templates->size(), *skipped);
    }

    QHash<QString, QString> m_values;
    QScrollArea *m_scroll = nullptr;
    LoadedStateView *m_state = nullptr;
};

QCoro::Task<std::optional<QString>> awaitText(SheetHost *sheet)
{
    const QVariant result = co_await sheet->result();
    // A null result becomes nullopt, so the caller can tell a sheet that ended without a pick from
    // one that returned a text.
    if (result.isNull())
        co_return std::nullopt;
    co_return result.toString();
}

} // namespace

// The phone is taken by value because a coroutine keeps its by-value parameters in its frame; a
// reference could dangle once the caller has moved on.
QCoro::Task<std::optional<QString>> pickAiReply(QWidget *over, QString phone)
{
    SheetHost *sheet = SheetHost::open(over, new AiReplyContent(phone));
    co_return co_await awaitText(sheet);
}

QCoro::Task<std::optional<QString>> pickQuickReply(QWidget *over, QHash<QString, QString> values)
{
    SheetOptions options;
    // The AI sheet opens with the default options; this one sets its own height factor, and rows
    // that do not fit scroll inside the content.
    options.maxHeightFactor = 0.7;
    SheetHost *sheet = SheetHost::open(over, new QuickReplyContent(values), options);
    co_return co_await awaitText(sheet);
}

} // namespace wa_chat_sheets

// Building the card sends no request. The first render() shows the Summarise button over an empty
// body, and load() runs when the user clicks.
WaAiSummaryCard::WaAiSummaryCard(const QString &phone, QWidget *parent)
    : QWidget(parent), m_phone(phone)
{
    setObjectName(QStringLiteral("waAiSummaryCard"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(12, 12, 12, 12);
    auto *header = new QWidget(this);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new QLabel(header);
    glyph->setPixmap(
        icons::icon(QStringLiteral("auto_awesome"), QColor::fromRgba(wa_style::brand), 18)
            .pixmap(18, 18));
    h->addWidget(glyph);
    auto *title = new QLabel(QStringLiteral("AI summary"), header);
    title->setStyleSheet(QStringLiteral("font-weight: 600;"));
    h->addWidget(title, 1);
    m_button = new QPushButton(header);
    m_button->setObjectName(QStringLiteral("waAiSummaryButton"));
    m_button->setFlat(true);
    h->addWidget(m_button);
    v->addWidget(header);
    m_errorLabel = wrappedLabel({}, QStringLiteral("color: #D32F2F;"), QStringLiteral("waAiSummaryError"), this);
    v->addWidget(m_errorLabel);
    m_body = new QWidget(this);
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_body);
    connect(m_button, &QPushButton::clicked, this, [this] { load(); });
    render();
}

QCoro::Task<> WaAiSummaryCard::load()
{
    // One request at a time: calls made during a read return at once. That is why no load number
    // is needed here, unlike in the sheets.
    if (m_reading)
        co_return;
    QPointer<WaAiSummaryCard> self(this);
    m_reading = true;
    // The old error goes away as soon as a new read starts, but m_summary stays, so an earlier
    // summary can still be read while the new one is fetched.
    m_error.reset();
    render();
    std::optional<QJsonObject> answer;
    QString error;
    try {
        answer = co_await WhatsAppInboxService::summary(m_phone);
    } catch (const std::exception &e) {
        error = wa_dialog_kit::failureText(e);
    }
    // The card may be destroyed during the wait, so this test has to come before any member is
    // used.
    if (!self)
        co_return;
    // A failure sets the error and leaves the last summary in place, so the card then shows the
    // error line above the older text. The error was reset at the start, so success needs no
    // clearing.
    if (answer)
        m_summary = answer;
    else
        m_error = error;
    // Must be lowered before render(), which takes the button's text and enabled state from it;
    // the other way round the button would stay disabled on "Reading...".
    m_reading = false;
    render();
}

void WaAiSummaryCard::render()
{
    // Reading wins over the other two: a refresh shows "Reading..." even though a summary exists.
    // "Summarise" is left for when there has been no successful answer yet.
    m_button->setText(m_reading               ? QStringLiteral("Reading...")
                      : m_summary.has_value() ? QStringLiteral("Refresh")
                                              : QStringLiteral("Summarise"));
    m_button->setEnabled(!m_reading);
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    // The body is rebuilt from scratch on each call, so render() can be repeated without adding
    // rows twice. Without a summary it stays empty.
    clearLayout(m_bodyLayout, LayoutClear::Delete);
    if (!m_summary)
        return;
    const QJsonObject &s = *m_summary;
    // A missing key or a value that is not a string reads as empty, which the tests below take as
    // nothing to show.
    const auto text = [&](const char *key) { return s.value(QLatin1String(key)).toString(); };
    auto *summary = new QLabel(m_body);
    // The text comes from the service, so the format is fixed to plain; otherwise QLabel could
    // take parts of it for markup.
    summary->setTextFormat(Qt::PlainText);
    summary->setWordWrap(true);
    summary->setText(text("summary"));
    m_bodyLayout->addWidget(summary);
    auto *pills = new QWidget(m_body);
    auto *flow = new FlowLayout(pills, 8, 8);
    if (!text("intent").isEmpty())
        flow->addWidget(new WaPill(text("intent"), QColor::fromRgba(wa_style::lead), {}, pills));
    // Any value other than the two named ones, a missing one included, shows as Neutral. The mood
    // pill is therefore present in each summary, while the intent pill is left out when empty.
    const QString mood = text("sentiment");
    if (mood == QLatin1String("positive"))
        flow->addWidget(new WaPill(QStringLiteral("Positive"), QColor(0xFF2E7D32), {}, pills));
    else if (mood == QLatin1String("negative"))
        flow->addWidget(new WaPill(QStringLiteral("Unhappy"), QColor(0xFFD32F2F), {}, pills));
    else
        flow->addWidget(new WaPill(QStringLiteral("Neutral"), QColor(0xFF667781), {}, pills));
    m_bodyLayout->addWidget(pills);
    if (!text("next_step").isEmpty()) {
        auto *next = new QLabel(m_body);
        next->setTextFormat(Qt::PlainText);
        next->setWordWrap(true);
        next->setStyleSheet(QStringLiteral("font-weight: 600;"));
        next->setText(QStringLiteral("Next: ") + text("next_step"));
        m_bodyLayout->addWidget(next);
    }
    // The same engine value that adds the standard replies note in the AI sheet marks a rules-made
    // summary here.
    if (text("engine") == QLatin1String("rules"))
        m_bodyLayout->addWidget(
            new QLabel(QStringLiteral("AI is busy -- a quick rules summary."), m_body));
}
