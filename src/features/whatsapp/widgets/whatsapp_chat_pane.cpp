/*
 * Shows one WhatsApp conversation and everything that can be done in it: reading, replying,
 * private notes, scheduling, templates, files, opt-out and conversion to a lead. What is on screen
 * comes from one held thread: load() and refresh() fetch, apply() copies the reply into it, and
 * render() redraws the widgets from it, so a change to the thread shows after a render. A timer
 * keeps polling, with small requests for newer messages and now and then a whole thread. Writes go
 * through send guards as steps that capture plain values instead of the pane. After a wait the
 * coroutines check that the pane still exists, and mostly that it is still live, before touching
 * it.
 */
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"
#include "core/theme/theme_css.h"
#include "core/utils/date_utils.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/core_tokens.h"
#include "core/theme/icons.h"
#include "core/utils/link_helper.h"
#include "core/utils/media_auth.h"
#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/page_back.h"
#include "core/widgets/scroll_glide.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/snack_bar.h"
#include "features/whatsapp/models/wa_chat_entries.h"
#include "features/whatsapp/models/wa_chat_list_model.h"
#include "features/whatsapp/services/wa_automation_service.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/widgets/wa_assignment_bar.h"
#include "features/whatsapp/widgets/wa_chat_delegate.h"
#include "features/whatsapp/widgets/wa_chat_look.h"
#include "features/whatsapp/widgets/wa_chat_sheets.h"
#include "features/whatsapp/widgets/wa_contact_banners.h"
#include "features/whatsapp/widgets/wa_contact_panel.h"
#include "features/whatsapp/widgets/wa_convert_to_lead_sheet.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_send.h"
#include "features/whatsapp/widgets/wa_send_tools.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcoro/qcorosignal.h>

using namespace wa_chat_look;

namespace {

// Gives the colour as #rrggbb for a style sheet; QColor::name() leaves the alpha out, so a
// half-transparent colour comes out solid here.
QString css(QRgb rgb)
{
    return QColor::fromRgba(rgb).name();
}

QLabel *paneLabel(QWidget *parent, const QString &name = {})
{
    // Plain text is set explicitly because a QLabel otherwise guesses, and a profile name or
    // message holding something like <b> would be drawn as markup.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

QToolButton *iconButton(const QString &name, const QString &icon, const QString &tip,
                        QWidget *parent, const QColor &color = QColor::fromRgba(metaText))
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icons::icon(icon, color, 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A full-width bar: an icon, one line of text and an optional text button.
QWidget *bannerBar(QRgb fill, const QString &icon, QLabel **text, QPushButton **button,
                   const QString &buttonText, QWidget *parent)
{
    // The label is handed back through text and the button through button; passing null for button
    // leaves the bar without one, and buttonText is then unused. Both belong to the bar and go
    // when it is deleted.
    auto *bar = new QWidget(parent);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The rule has no selector, so it reaches the bar's children too and the icon and label get
    // the same fill. The button therefore needs its own rule below.
    bar->setStyleSheet(QStringLiteral("background: %1;").arg(css(fill)));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(12, 6, 8, 6);
    auto *glyph = new QLabel(bar);
    glyph->setPixmap(icons::icon(icon, QColor::fromRgba(windowBannerText), 18).pixmap(18, 18));
    h->addWidget(glyph);
    *text = paneLabel(bar);
    h->addWidget(*text, 1);
    if (button) {
        *button = new QPushButton(buttonText, bar);
        (*button)->setFlat(true);
        (*button)->setCursor(Qt::PointingHandCursor);
        // A text button: the theme's filled look would put white text on the pale bar.
        (*button)->setStyleSheet(
            QStringLiteral("QPushButton { background: transparent; color: %1; "
                           "border: none; font-weight: 600; padding: 4px 8px; }")
                .arg(css(senderAgent)));
        h->addWidget(*button);
    }
    return bar;
}

// One attempt at scheduling, run by the schedule guard. The key comes from the guard and is passed
// on with the request; a refusal keeps the service's status, with a general text when the service
// gave no message.
QCoro::Task<send::Outcome> scheduleStep(QString phone, QString text, QDateTime moment, QString key)
{
    const WaSendResult result =
        co_await WhatsAppInboxService::scheduleTextResult(phone, text, moment, key);
    if (result.ok)
        co_return send::Outcome::done();
    co_return send::Outcome::fromStatus(result.status, result.error.isEmpty()
                                                           ? QStringLiteral("Could not schedule")
                                                           : result.error);
}

// After a time-out: whether the chat's scheduled list now holds this text at this minute.
QCoro::Task<send::CheckResult> findScheduled(QString phone, QString text, QDateTime moment)
{
    // Fetches the whole thread, since the scheduled list is taken from a full reply. A failed
    // fetch throws out of here instead of counting as "not found".
    const WaThread thread = co_await WhatsAppInboxService::fetchThreadFull(phone);
    // Moments are compared by whole minutes since the epoch, so seconds don't matter: 10:15:05 and
    // 10:15:40 give the same number, 10:16:00 the next one.
    const qint64 minute = moment.toSecsSinceEpoch() / 60;
    for (const WaScheduled &s : thread.scheduled) {
        const QDateTime at = date_utils::parseMoment(s.sendAt);
        // The listed preview may be a shortened text ending in an ellipsis. With that sign cut off
        // it has to be the start of the full text: "See you tom…" becomes "See you tom" and
        // matches "See you tomorrow".
        QString preview = s.preview.trimmed();
        if (preview.endsWith(QChar(0x2026)))
            preview.chop(1);
        if (at.isValid() && at.toSecsSinceEpoch() / 60 == minute && text.startsWith(preview)) {
            QJsonObject record;
            record.insert(QStringLiteral("id"), s.id);
            co_return send::CheckResult::found(record);
        }
    }
    co_return send::CheckResult::notFound();
}

// One attempt at a reply, run by the compose guard. An exception is turned into an outcome by
// wa_send::failure, while an answer that says "not ok" is reported as status 400; both get the
// "Couldn't send" wording the user sees.
QCoro::Task<send::Outcome> replyStep(QString phone, QString text)
{
    WaSendResult result;
    try {
        result = co_await WhatsAppInboxService::sendReplyResult(phone, text);
    } catch (const std::exception &e) {
        send::Outcome failed = wa_send::failure(e);
        failed.message = QStringLiteral("Couldn't send: ") + failed.message;
        co_return failed;
    }
    if (result.ok)
        co_return send::Outcome::done();
    co_return send::Outcome::fromStatus(
        400, !result.error.isEmpty()
                 ? QStringLiteral("Couldn't send: ") + result.error
                 : QStringLiteral("Couldn't send -- the WhatsApp API token isn't set yet, or "
                                  "the 24h reply window is closed."));
}

// Adds the note and leaves the created one in added, because an Outcome is all the guard hands
// back. The holder is shared, so the step can still write to it after the pane that started it is
// gone.
QCoro::Task<send::Outcome> noteStep(QString phone, QString text,
                                    std::shared_ptr<std::optional<WaNote>> added)
{
    try {
        *added = co_await WaAutomationService::addNote(phone, text);
    } catch (const std::exception &e) {
        co_return wa_send::failure(e);
    }
    co_return send::Outcome::done();
}

// Turns what is about to be sent into the fingerprint that a guard's run() takes. QJsonObject
// keeps its keys sorted, so the order of the pairs makes no difference, but a key given twice
// would keep just its last value.
QByteArray printOf(std::initializer_list<QPair<QString, QJsonValue>> pairs)
{
    QJsonObject o;
    for (const auto &p : pairs)
        o.insert(p.first, p.second);
    return send::fingerprint(o);
}

} // namespace

// Builds the pane in an order that matters: the live state, model, images and guards come first
// because the widgets and load() use them, and render() runs after every widget it touches has
// been made. The phone stays the key for all requests; title is what shows until a lead's name is
// known.
WhatsAppChatPane::WhatsAppChatPane(const QString &phone, const QString &title, bool isLead,
                                   QWidget *parent)
    : QWidget(parent), m_phone(phone), m_givenTitle(title), m_isLead(isLead)
{
    setObjectName(QStringLiteral("whatsAppChatPane"));
    m_live = new LiveState(this, this);
    m_model = new WaChatListModel(this);
    m_images = new WaChatImages(this);
    // Three guards keep the kinds of work apart. sendReply() and addNote() share the compose guard
    // and refuse to start while it is busy; a running schedule, note deletion or cancellation
    // doesn't hold up a reply.
    m_composeGuard =
        wa_send::makeGuard(this, this, {QStringLiteral("the message"), QStringLiteral("sent")});
    m_scheduleGuard = wa_send::makeGuard(
        this, this, {QStringLiteral("the message"), QStringLiteral("scheduled")});
    m_toolGuard =
        wa_send::makeGuard(this, this, {QStringLiteral("the change"), QStringLiteral("saved")});

    // The conversation is a column that takes the free width; to its right come a one-pixel
    // divider and a fixed-width slot for the contact panel, both shown by render() when the pane
    // is wide and the panel is open.
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *column = new QWidget(this);
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildHeader());
    // The team, bot and opt-out slots are fixed places in the column. Their content can be hidden
    // or replaced later without disturbing the order of the bars.
    m_teamSlot = new QWidget(column);
    m_teamSlot->setObjectName(QStringLiteral("waTeamSlot"));
    new QVBoxLayout(m_teamSlot);
    m_teamSlot->layout()->setContentsMargins(0, 0, 0, 0);
    m_teamSlot->layout()->addWidget(makeAssignmentBar());
    v->addWidget(m_teamSlot);
    v->addWidget(buildBody(), 1);
    m_botSlot = new QWidget(column);
    new QVBoxLayout(m_botSlot);
    m_botSlot->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_botSlot);
    m_optOutSlot = new QWidget(column);
    new QVBoxLayout(m_optOutSlot);
    m_optOutSlot->layout()->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_optOutSlot);
    m_scheduledBox = new QWidget(column);
    m_scheduledLayout = new QVBoxLayout(m_scheduledBox);
    m_scheduledLayout->setContentsMargins(0, 0, 0, 0);
    m_scheduledLayout->setSpacing(0);
    v->addWidget(m_scheduledBox);
    m_windowBanner = bannerBar(windowBanner, QStringLiteral("schedule"), &m_windowText,
                               &m_windowTemplate, QStringLiteral("Send template"), column);
    m_windowBanner->setObjectName(QStringLiteral("waWindowBanner"));
    m_windowText->setWordWrap(true);
    m_windowTemplate->setObjectName(QStringLiteral("waWindowTemplate"));
    connect(m_windowTemplate, &QPushButton::clicked, this, [this] { sendTemplate(); });
    v->addWidget(m_windowBanner);
    v->addWidget(buildComposer());
    root->addWidget(column, 1);

    m_divider = new QWidget(this);
    m_divider->setFixedWidth(1);
    m_divider->setAttribute(Qt::WA_StyledBackground);
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(css(headerBorder)));
    root->addWidget(m_divider);
    m_panelSlot = new QWidget(this);
    m_panelSlot->setObjectName(QStringLiteral("waPanelSlot"));
    m_panelSlot->setFixedWidth(panelWidth);
    new QVBoxLayout(m_panelSlot);
    m_panelSlot->layout()->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_panelSlot);

    m_timer = new QTimer(this);
    m_timer->setInterval(pollMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // m_loading still set with no load running means an answer was dropped because the pane
        // wasn't live. refresh() refuses to work while m_loading is set, so without this branch
        // the pane would stay on its loading view.
        if (m_loading && !m_loadRunning && m_live->isLive())
            load(); // the first load's answer came while the pane was out of view
        else
            refresh(false);
    });
    render();
    // A QCoro task starts running when it is called, so the first request is already under way
    // here and the timer's first tick comes one interval later.
    load();
    m_timer->start();
}

WhatsAppChatPane::~WhatsAppChatPane()
{
    m_timer->stop();
}

void WhatsAppChatPane::setBackAction(std::function<void()> back)
{
    // Render shows the back button when there is an action and hides it when the function is
    // empty, so passing {} takes the button away.
    m_back = std::move(back);
    render();
}

QString WhatsAppChatPane::title() const
{
    // A lead's name wins over the title the pane was opened with, so the shown name can change
    // when a reply brings a lead or a renamed one. A lead without a name falls back to the given
    // title.
    if (m_thread.lead && !m_thread.lead->name.isEmpty())
        return m_thread.lead->name;
    return m_givenTitle;
}

QString WhatsAppChatPane::subtitle() const
{
    // The customer's own profile name is added with a "~" when it says something the title
    // doesn't: title "Anna" with profile "Anna K" gives the phone, a dot and "~Anna K"; profile
    // "Anna" gives the phone alone.
    QStringList parts{waPrettyPhone(m_phone)};
    if (!m_thread.profileName.isEmpty() && m_thread.profileName != title())
        parts << QStringLiteral("~") + m_thread.profileName;
    return parts.join(QStringLiteral("  ·  "));
}

// ---- loading and polling ----

QCoro::Task<> WhatsAppChatPane::load()
{
    // The pane can be deleted while the request is out. The QPointer turns null then, and it has
    // to be checked after each wait before any member is read.
    QPointer<WhatsAppChatPane> self(this);
    m_loading = true;
    m_loadRunning = true;
    m_error.reset();
    render();
    // Each request takes the next number when it starts, and m_applied holds the number of the
    // newest reply put on show. That is how a late reply to an early request is recognised.
    const int generation = ++m_requested;
    std::optional<WaThread> reply;
    QString failure;
    try {
        reply = co_await WhatsAppInboxService::fetchThreadFull(m_phone);
    } catch (const std::exception &e) {
        failure = wa_dialog_kit::failureText(e);
    }
    if (!self)
        co_return;
    // Cleared before the live check: the timer looks for m_loading set and m_loadRunning clear to
    // know that the load has to be started again.
    m_loadRunning = false;
    if (!m_live->isLive())
        co_return; // loaded again by the first tick that finds the pane live
    if (reply) {
        if (generation > m_applied) {
            m_applied = generation;
            apply(*reply, true);
        }
    } else {
        // Kept for render(), which turns it into the failed view once m_loading is cleared below.
        m_error = failure;
    }
    m_loading = false;
    render();
}

// Fetches over the thread already held. Gives true when this reply, or a newer one, is on show,
// and false when nothing was done, the pane went away or stopped being live, or the fetch failed.
// An ordinary tick is skipped while another refresh runs; a full one goes ahead regardless,
// because it follows a user's action that has to become visible.
QCoro::Task<bool> WhatsAppChatPane::refresh(bool full)
{
    if (m_loading || (m_refreshing && !full) || !m_live->isLive())
        co_return false;
    m_refreshing = true;
    ++m_tick;
    // A small refresh brings messages and a few fields; a whole one also brings notes, labels,
    // team, scheduled messages and permissions. It is whole when asked for, when there is no
    // message to continue from, or when the count of refreshes reaches a multiple of fullEvery.
    const bool whole = full || m_thread.messages.isEmpty() || m_tick % fullEvery == 0;
    QPointer<WhatsAppChatPane> self(this);
    // Over the thread on show the refresh runs under it; its failure keeps it there, not
    // current, until a later refresh (the next tick's, or Try again) brings it.
    const int shown = m_state->showsRows() ? m_state->beginReload() : 0;
    bool applied = false;
    std::optional<QString> failure;
    try {
        applied = co_await fetchAndApply(whole);
    } catch (const std::exception &e) {
        applied = false; // the next tick tries again
        failure = wa_dialog_kit::failureText(e);
    }
    if (!self)
        co_return false;
    m_refreshing = false;
    // Zero means no reload was begun because no rows were on show. Otherwise the number must still
    // be the view's current one, so that a refresh which has been overtaken doesn't settle the
    // state of a later one.
    if (shown && m_state->isCurrent(shown)) {
        if (failure)
            m_state->fail(shown, *failure);
        else if (applied)
            m_state->succeed(shown, 1, m_thread.skipped);
    }
    co_return applied;
}

// The shared part of a refresh: ask, drop what is out of date, apply and draw. Exceptions from the
// service pass through to refresh(), which turns them into a failure text.
QCoro::Task<bool> WhatsAppChatPane::fetchAndApply(bool full)
{
    QPointer<WhatsAppChatPane> self(this);
    const int generation = ++m_requested;
    // Stays empty for a full fetch. Otherwise it is the id of the last message held, which relies
    // on m_thread.messages keeping the newest at the end.
    std::optional<qint64> after;
    if (!full && !m_thread.messages.isEmpty())
        after = m_thread.messages.last().id;
    const WaThread reply = co_await WhatsAppInboxService::fetchThreadFull(m_phone, after);
    if (!self || !m_live->isLive())
        co_return false;
    // Requests can overlap: a tick takes number 7, the Refresh button 8, and 8 is answered first.
    // m_applied is then 8, so reply 7 is dropped instead of putting older data over newer. It
    // still counts as success because the thread on show is at least as new.
    if (generation < m_applied)
        co_return true; // a newer answer is already shown
    m_applied = generation;
    apply(reply, full);
    render();
    co_return true;
}

// Copies a reply into the held thread and passes the result to the assignment bar and the contact
// panels. It draws nothing in the pane itself, so callers render afterwards.
void WhatsAppChatPane::apply(const WaThread &reply, bool full)
{
    WaThread &t = m_thread;
    // A full reply replaces the messages, which also removes ones that no longer exist. A partial
    // reply holds just the newer ones and is merged by id, so a message that arrives twice doesn't
    // appear twice.
    if (full)
        t.messages = reply.messages;
    else if (!reply.messages.isEmpty())
        t.messages = WaMessage::mergeById(t.messages, reply.messages);
    // These fields are taken from every reply, partial ones included, so the bot, lead and reply
    // window follow each tick.
    t.profileName = reply.profileName;
    t.bot = reply.bot;
    t.lead = reply.lead;
    t.adSource = reply.adSource;
    t.windowOpen = reply.windowOpen;
    t.canSendTemplate = reply.canSendTemplate;
    t.canSendMedia = reply.canSendMedia;
    // These are taken from a full reply alone. After a partial one they keep their earlier values;
    // copying them then would wipe notes, labels and permissions that the reply isn't relied on to
    // carry.
    if (full) {
        t.skipped = reply.skipped;
        t.canSchedule = reply.canSchedule;
        t.canAiReply = reply.canAiReply;
        t.canAiSummary = reply.canAiSummary;
        t.optOut = reply.optOut;
        t.scheduled = reply.scheduled;
        t.team = reply.team;
        t.notes = reply.notes;
        t.labels = reply.labels;
        t.canLabel = reply.canLabel;
        t.canAssign = reply.canAssign;
        t.canStatus = reply.canStatus;
        t.canNote = reply.canNote;
        // The note toggle is hidden without this permission, so note mode has to end here or the
        // user would have no button to get out of it.
        if (!t.canNote)
            m_noteMode = false;
    }
    // Set but not cleared by a reply: converted() raises the flag before the refreshed thread
    // arrives, and a reply still without the lead must not bring the Convert button back.
    if (reply.lead)
        m_isLead = true;
    // The bar shows team data, which changes here with full replies, so a partial one doesn't
    // touch it.
    if (full && m_bar)
        m_bar->setThread(t);
    // A panel shown in a sheet is deleted with it and leaves a null pointer behind. Those are
    // removed first because the loop below calls each panel without checking.
    m_panels.removeIf([](const QPointer<WaContactPanel> &p) { return p.isNull(); });
    for (const QPointer<WaContactPanel> &panel : std::as_const(m_panels))
        panel->setThread(t);
}

// ---- building ----

QWidget *WhatsAppChatPane::buildHeader()
{
    // Builds the fixed header. Texts, avatar, bot pill and the visibility of the buttons are left
    // for render() to fill in.
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("waHeader"));
    header->setFixedHeight(headerHeight);
    header->setAttribute(Qt::WA_StyledBackground);
    // Light grey with a bottom border: dark names, grey icons, and the bot pill reads on it.
    header->setStyleSheet(QStringLiteral("#waHeader { background: %1; border-bottom: 1px solid %2; }")
                              .arg(css(headerFill), css(headerBorder)));
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(4, 0, 8, 0);
    h->setSpacing(4);
    m_backButton = iconButton(QStringLiteral("waBack"), QStringLiteral("arrow_back"),
                              QStringLiteral("Back"), header, QColor::fromRgba(chipText));
    // Leaving goes through the leave guard, so typed and unsent text is asked about first. The
    // guard is made later, in buildComposer(); the click reads the member at that time, so the
    // order of building doesn't matter here.
    connect(m_backButton, &QToolButton::clicked, this, [this] {
        if (m_back)
            m_leave->leave(m_back);
    });
    page_back::attach(m_backButton);
    h->addWidget(m_backButton);

    // Avatar, title and subtitle: one block that opens the contact details.
    auto *who = new QPushButton(header);
    who->setObjectName(QStringLiteral("waWho"));
    who->setFlat(true);
    who->setCursor(Qt::PointingHandCursor);
    who->setStyleSheet(
        QStringLiteral("QPushButton { border: none; text-align: left; background: transparent; }"));
    who->setFixedHeight(headerHeight - 4);
    who->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *wh = new QHBoxLayout(who);
    wh->setContentsMargins(4, 0, 4, 0);
    m_avatarHolder = new QWidget(who);
    m_avatarHolder->setFixedSize(avatarSize, avatarSize);
    new QVBoxLayout(m_avatarHolder);
    m_avatarHolder->layout()->setContentsMargins(0, 0, 0, 0);
    wh->addWidget(m_avatarHolder);
    auto *names = new QVBoxLayout;
    names->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    // The name takes its whole width when there is room and is cut to what is left otherwise,
    // always before the bot pill.
    m_title = new ElidedLabel(QString(), who);
    m_title->setObjectName(QStringLiteral("waTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 15px; color: #111B21;"));
    m_title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    titleRow->addWidget(m_title);
    m_botPillHolder = new QWidget(who);
    new QHBoxLayout(m_botPillHolder);
    m_botPillHolder->layout()->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(m_botPillHolder);
    titleRow->addStretch(1); // the bot pill follows the name
    names->addLayout(titleRow);
    m_subtitle = paneLabel(who, QStringLiteral("waSubtitle"));
    m_subtitle->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px;").arg(css(metaText)));
    // With the Ignored policy the text's width doesn't count as a minimum, so a long profile name
    // can't keep the pane from getting narrower.
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    names->addWidget(m_subtitle);
    wh->addLayout(names, 1);
    // The labels and holders lie on top of the button and would take the clicks. Made transparent
    // for the mouse, they let the whole block act as one button. It has to run after they exist;
    // the avatar, added later, gets the attribute in render().
    for (QWidget *w : who->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(who, &QPushButton::clicked, this, [this] { toggleInfo(); });
    h->addWidget(who, 1);

    // The same action exists twice, as a labelled button and as an icon. render() shows one of
    // them, by the pane's width, until the chat is a lead.
    m_convertButton = new QPushButton(icons::icon(QStringLiteral("person_add"), Qt::white, 18),
                                      QStringLiteral("Convert to lead"), header);
    m_convertButton->setObjectName(QStringLiteral("waConvert"));
    m_convertButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border-radius: 16px; "
                       "padding: 6px 12px; font-weight: 600; }")
            .arg(css(wa_style::brand)));
    connect(m_convertButton, &QPushButton::clicked, this, [this] { detach(openConvert()); });
    h->addWidget(m_convertButton);
    m_convertIcon = iconButton(QStringLiteral("waConvertIcon"), QStringLiteral("person_add"),
                               QStringLiteral("Convert to lead"), header,
                               QColor::fromRgba(chipText));
    connect(m_convertIcon, &QToolButton::clicked, this, [this] { detach(openConvert()); });
    h->addWidget(m_convertIcon);
    QToolButton *refreshButton = iconButton(QStringLiteral("waRefresh"), QStringLiteral("refresh"),
                                            QStringLiteral("Refresh"), header,
                                            QColor::fromRgba(chipText));
    connect(refreshButton, &QToolButton::clicked, this, [this] { refresh(true); });
    h->addWidget(refreshButton);
    m_optOutButton = iconButton(QStringLiteral("waOptOut"), QStringLiteral("block"),
                                QStringLiteral("Mark as opted out (STOP)"), header,
                                QColor::fromRgba(chipText));
    connect(m_optOutButton, &QToolButton::clicked, this, [this] { detach(toggleOptOut()); });
    h->addWidget(m_optOutButton);
    m_infoButton = iconButton(QStringLiteral("waInfo"), QStringLiteral("info_outline"),
                              QStringLiteral("Contact info"), header,
                              QColor::fromRgba(chipText));
    connect(m_infoButton, &QToolButton::clicked, this, [this] { toggleInfo(); });
    h->addWidget(m_infoButton);
    return header;
}

QWidget *WhatsAppChatPane::buildBody()
{
    // Loading and a failed load with Retry are the loaded state's; its content is the empty
    // chip or the messages.
    m_body = new QStackedWidget;
    m_body->setObjectName(QStringLiteral("waBody"));
    // The loaded state wraps the stack, so it is the state that goes into the column and is
    // returned, not m_body.
    m_state = new LoadedStateView(m_body, this);
    m_state->setObjectName(QStringLiteral("waLoadState"));
    m_state->setAttribute(Qt::WA_StyledBackground);
    m_state->setStyleSheet(
        QStringLiteral("#waLoadState { background: %1; }").arg(css(bodyBackground)));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        // Try again over the thread not current reads it again under it.
        if (m_state->phase() == LoadedStateView::Phase::Stale)
            refresh(true);
        else
            load();
    });

    // The order of the two pages counts: the empty chip is page 0 and the message list page 1, and
    // render() picks between them by number.
    auto *empty = new QWidget(m_body);
    auto *ev = new QVBoxLayout(empty);
    QLabel *chip = paneLabel(empty, QStringLiteral("waNoMessages"));
    chip->setText(QStringLiteral("No messages yet"));
    chip->setStyleSheet(QStringLiteral("background: white; color: %1; border-radius: 8px; "
                                       "padding: 5px 10px;")
                            .arg(css(chipText)));
    ev->addStretch();
    ev->addWidget(chip, 0, Qt::AlignCenter);
    ev->addStretch();
    m_body->addWidget(empty);

    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("waMessageList"));
    m_list->setModel(m_model);
    m_delegate = new WaChatDelegate(m_model, m_images, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setResizeMode(QListView::Adjust);
    // Rows are laid out 200 at a time, so a long chat doesn't block the window. The scroll range
    // can therefore grow in several steps, which the range handler below takes into account.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(200);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    // Clicks and right clicks arrive at the viewport, not at the list, so that is where
    // eventFilter() has to listen.
    m_list->viewport()->installEventFilter(this);
    m_list->setMouseTracking(true);
    // The list keeps its distance from the newest entry while entries come and go.
    QScrollBar *bar = m_list->verticalScrollBar();
    // Remembers how far the view is from the end, updated by each scroll, whether by the user or
    // by code.
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { m_fromBottom = bar->maximum() - value; });
    // Restores that distance when the content's height changes. With a maximum of 1000 and a value
    // of 900 the distance is 100; when new messages raise the maximum to 1300 the value becomes
    // 1200. At distance 0 the view stays on the newest message.
    connect(bar, &QScrollBar::rangeChanged, this,
            [this, bar](int, int max) { bar->setValue(max - m_fromBottom); });
    m_body->addWidget(m_list);
    return m_state;
}

QWidget *WhatsAppChatPane::buildComposer()
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("waComposerRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#waComposerRow { background: %1; }").arg(css(headerFill)));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    h->setSpacing(4);

    auto *more =
        iconButton(QStringLiteral("waMore"), QStringLiteral("add"), QStringLiteral("More"), row);
    m_more = new QMenu(more);
    m_more->setObjectName(QStringLiteral("waMoreMenu"));
    // What the menu offers depends on permissions in the thread, which change with replies, so it
    // is filled anew each time it opens.
    connect(m_more, &QMenu::aboutToShow, this, [this] { fillMoreMenu(); });
    more->setMenu(m_more);
    more->setPopupMode(QToolButton::InstantPopup);
    fillMoreMenu();
    h->addWidget(more, 0, Qt::AlignBottom);

    m_aiButton = iconButton(QStringLiteral("waAiSuggest"), QStringLiteral("auto_awesome"),
                            QStringLiteral("AI: suggest a reply"), row);
    connect(m_aiButton, &QToolButton::clicked, this, [this] { aiSuggest(); });
    h->addWidget(m_aiButton, 0, Qt::AlignBottom);
    m_noteButton = iconButton(QStringLiteral("waNoteToggle"), QStringLiteral("sticky_note_2"),
                              QStringLiteral("Write a private note (only the team sees it)"), row);
    // Switches between reply and note without touching the text, so what is already typed stays
    // and goes wherever the new mode sends it.
    connect(m_noteButton, &QToolButton::clicked, this, [this] {
        m_noteMode = !m_noteMode;
        updateComposer();
    });
    h->addWidget(m_noteButton, 0, Qt::AlignBottom);

    // Made before the field: a message typed and not sent is asked about before it goes;
    // one sent (the field cleared) or erased leaves at once.
    m_leave = new LeaveGuard(row);
    m_leave->setQuestionText(
        QStringLiteral("The message you typed has not been sent. Leave and discard it?"));
    m_input = new QPlainTextEdit(row);
    m_input->setObjectName(QStringLiteral("waComposer"));
    m_input->setTabChangesFocus(true);
    m_input->installEventFilter(this);
    m_input->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(m_input, &QPlainTextEdit::textChanged, this, [this] {
        // Text made of spaces or line breaks alone counts as nothing typed, the same test
        // sendReply() uses before sending.
        if (m_input->toPlainText().trimmed().isEmpty())
            m_leave->markClean();
        else
            m_leave->markDirty();
        // A QPlainTextEdit's document layout reports its height in lines, not pixels, wrapped
        // lines included. With three lines and a line spacing of 16 the field becomes 3 * 16 + 18
        // = 66 pixels high; from composerMaxLines on it stops growing and scrolls.
        const QFontMetrics fm(m_input->font());
        const int lines =
            std::clamp(int(m_input->document()->documentLayout()->documentSize().height()), 1,
                       composerMaxLines);
        m_input->setFixedHeight(lines * fm.lineSpacing() + 18);
    });
    h->addWidget(m_input, 1);

    m_send = new QToolButton(row);
    m_send->setObjectName(QStringLiteral("waSend"));
    m_send->setFixedSize(42, 42);
    m_send->setIconSize(QSize(20, 20));
    connect(m_send, &QToolButton::clicked, this, [this] { sendReply(); });
    h->addWidget(m_send, 0, Qt::AlignBottom);
    // Runs the handler above once for the empty field, so it starts one line high and marked clean
    // instead of at the editor's default height.
    emit m_input->textChanged();
    return row;
}

void WhatsAppChatPane::fillMoreMenu()
{
    // Clearing deletes the old actions, which the menu owns. The quick reply is offered in every
    // chat; the other entries appear when the thread allows them.
    m_more->clear();
    const auto add = [this](const QString &text, const QString &value, auto run) {
        QAction *a = m_more->addAction(text);
        // The value identifies the entry independently of the label the user reads.
        a->setData(value);
        connect(a, &QAction::triggered, this, run);
    };
    add(QStringLiteral("Quick reply"), QStringLiteral("quick"), [this] { quickReplies(); });
    if (m_thread.canSendTemplate)
        add(QStringLiteral("Approved template"), QStringLiteral("template"),
            [this] { sendTemplate(); });
    if (m_thread.canSendMedia)
        add(QStringLiteral("Photo / PDF / file"), QStringLiteral("file"), [this] { sendFile(); });
    if (m_thread.canSchedule)
        add(QStringLiteral("Send this message later"), QStringLiteral("later"),
            [this] { scheduleText(); });
}

// ---- showing the state ----

void WhatsAppChatPane::render()
{
    // Redraws the pane from its fields and fetches nothing. It runs after replies, on each resize
    // and around each send, so the costlier parts below are rebuilt only when what they show has
    // changed.
    const QString shownTitle = title();
    m_backButton->setVisible(bool(m_back));
    // The avatar is rebuilt when the name changes or none has been made yet; a poll that brings
    // the same name leaves it alone.
    if (shownTitle != m_avatarTitle || m_avatarHolder->layout()->count() == 0) {
        m_avatarTitle = shownTitle;
        clearLayout(m_avatarHolder->layout(), LayoutClear::Delete);
        auto *avatar = new WaAvatar(shownTitle, m_phone, avatarSize, m_avatarHolder);
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_avatarHolder->layout()->addWidget(avatar);
    }
    m_title->setFullText(shownTitle);
    m_title->setToolTip(shownTitle);
    clearLayout(m_botPillHolder->layout(), LayoutClear::Delete);
    if (m_thread.bot) {
        WaPill *pill = wa_contact::botPill(*m_thread.bot, m_botPillHolder);
        pill->setObjectName(QStringLiteral("waBotPill"));
        m_botPillHolder->layout()->addWidget(pill);
    }
    m_subtitle->setText(subtitle());

    const bool labelled = width() >= convertLabelWidth;
    m_convertButton->setVisible(!m_isLead && labelled);
    m_convertIcon->setVisible(!m_isLead && !labelled);
    // Before the first thread has arrived the opt-out state isn't known, so the button waits. Once
    // the contact is opted out the banner takes over from it.
    m_optOutButton->setVisible(!m_thread.optOut.optedOut && !m_loading);
    m_infoButton->setIcon(m_infoOpen ? icons::icon(QStringLiteral("info"),
                                                   QColor::fromRgba(wa_style::brand), 22)
                                     : icons::icon(QStringLiteral("info_outline"),
                                                   QColor::fromRgba(chipText), 22));

    m_teamSlot->setVisible(WaAssignmentBar::hasTeamTools(m_thread) && !m_loading);

    if (m_loading) {
        // Begins a loading phase once and keeps its number; further renders during the same load
        // must not start another, or the number kept for the success below would no longer be the
        // current one.
        if (m_state->phase() != LoadedStateView::Phase::Loading)
            m_stateLoad = m_state->begin();
    } else if (m_error) {
        // The same failure isn't reported again on each render. A new phase is begun just to be
        // failed, because fail() needs a current number.
        if (m_state->phase() != LoadedStateView::Phase::Failed || m_state->message() != *m_error)
            m_state->fail(m_state->begin(), *m_error);
    }
    // Comes before the page is chosen below, since that choice counts the model's rows.
    renderList();
    // A refresh over the thread on show, or the thread kept not current: the view's own.
    const bool overThread =
        m_state->phase() == LoadedStateView::Phase::Stale ||
        (m_state->phase() == LoadedStateView::Phase::Loading && m_state->showsRows());
    if (!m_loading && !m_error) {
        // refresh() began this reload and will finish it with its own number. Ending it from here
        // would take the result out of its hands, so just the count of skipped messages is
        // updated.
        if (overThread) {
            m_state->setSkipped(m_thread.skipped);
        } else if (m_state->phase() != LoadedStateView::Phase::Rows ||
                   m_state->skipped() != m_thread.skipped) {
            // A first load is finished with the number kept when it began. When the view is in
            // another phase, for instance showing rows while the skipped count has changed, a new
            // one is begun and finished at once.
            const int load = m_state->phase() == LoadedStateView::Phase::Loading
                                 ? m_stateLoad
                                 : m_state->begin();
            m_state->succeed(load, 1, m_thread.skipped);
        }
        // A message being sent is part of the entries too, so the first message in an empty chat
        // switches to the list before the server has answered.
        m_body->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
    }

    renderBanners();
    const bool panel = m_wide && m_infoOpen;
    m_divider->setVisible(panel);
    m_panelSlot->setVisible(panel);
    updateComposer();
}

void WhatsAppChatPane::renderList()
{
    // The pending text goes in beside the stored messages and notes, which lets a reply show while
    // it is still on its way.
    m_model->setEntries(wa_chat::buildEntries(m_thread.messages, m_thread.notes, m_pendingText));
}

void WhatsAppChatPane::renderBanners()
{
    // Empties the slot, puts the new content in and hides the slot when there is none. The layout
    // gives the content its parent, so the banners can be made without one.
    const auto refill = [](QWidget *slot, QWidget *content) {
        clearLayout(slot->layout(), LayoutClear::Delete);
        if (content)
            slot->layout()->addWidget(content);
        slot->setVisible(content != nullptr);
    };
    refill(m_botSlot, m_thread.bot && m_thread.bot->isActive() ? makeBotBanner() : nullptr);
    refill(m_optOutSlot, m_thread.optOut.optedOut ? makeOptOutBanner() : nullptr);

    // Compares what the bars show, in order. Most polls bring the same list, and rebuilding then
    // would replace a Cancel button under the user's pointer for nothing.
    const auto sameScheduled = [](const QList<WaScheduled> &a, const QList<WaScheduled> &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].id != b[i].id || a[i].preview != b[i].preview || a[i].sendAt != b[i].sendAt)
                return false;
        return true;
    };
    if (!sameScheduled(m_shownScheduled, m_thread.scheduled)) {
        m_shownScheduled = m_thread.scheduled;
        clearLayout(m_scheduledLayout, LayoutClear::Delete);
        for (const WaScheduled &s : m_thread.scheduled) {
            QLabel *text = nullptr;
            QPushButton *cancel = nullptr;
            QWidget *bar = bannerBar(scheduledBanner, QStringLiteral("schedule_send"), &text,
                                     &cancel, QStringLiteral("Cancel"), m_scheduledBox);
            bar->setObjectName(QStringLiteral("waScheduled"));
            text->setText(wa_chat::scheduledText(s));
            text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            cancel->setObjectName(QStringLiteral("waScheduledCancel"));
            // Copied out because s refers into the thread's list, which the next full reply
            // replaces, while the button's handler runs later.
            const qint64 id = s.id;
            connect(cancel, &QPushButton::clicked, this, [this, id] { cancelScheduled(id); });
            m_scheduledLayout->addWidget(bar);
        }
    }
    m_scheduledBox->setVisible(!m_thread.scheduled.isEmpty());

    // Hidden during loading: until a reply has come, windowOpen says nothing about this customer.
    m_windowBanner->setVisible(!m_thread.windowOpen && !m_loading);
    m_windowText->setText(
        m_thread.canSendTemplate
            ? QStringLiteral("24 hours have passed since this customer last wrote. WhatsApp only "
                             "allows an approved template now.")
            : QStringLiteral("24 hours have passed since this customer last wrote. Only an "
                             "approved template can go now -- ask root to turn on "
                             "'Approved-template send' for you."));
    m_windowTemplate->setVisible(m_thread.canSendTemplate);
}

void WhatsAppChatPane::updateComposer()
{
    // Brings the composer in line with the mode, the permissions and a running send. It is
    // separate from render() so that switching to a note or starting one doesn't redraw the chat.
    // The text itself isn't touched.
    m_aiButton->setVisible(m_thread.canAiReply);
    m_noteButton->setVisible(m_thread.canNote);
    m_noteButton->setToolTip(m_noteMode
                                 ? QStringLiteral("Back to replying")
                                 : QStringLiteral("Write a private note (only the team sees it)"));
    m_input->setPlaceholderText(m_noteMode
                                    ? QStringLiteral("Private note -- the customer won't see it")
                                    : QStringLiteral("Type a message"));
    m_input->setStyleSheet(
        (m_noteMode ? QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; "
                                     "border-radius: 18px; padding: 4px 10px; }")
                          .arg(css(noteFill), css(noteBorder))
                    : QStringLiteral("QPlainTextEdit { background: white; border: none; "
                                     "border-radius: 18px; padding: 4px 10px; }")) +
        theme::offFieldRule(QStringLiteral("QPlainTextEdit")));
    const QColor fill = QColor::fromRgba(m_noteMode ? noteSend : wa_style::brand);
    m_send->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border-radius: 21px; }").arg(fill.name()));
    m_send->setIcon(m_sending ? QIcon() : icons::icon(QStringLiteral("send"), Qt::white, 20));
    m_send->setText(m_sending ? QStringLiteral("…") : QString());
    // Just the button is disabled. The field stays usable during a send, which is why the send
    // functions look at its content again afterwards.
    m_send->setEnabled(!m_sending);
}

void WhatsAppChatPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Crossing the width limit hides or shows the side panel. When the pane gets narrow m_infoOpen
    // and the built panel are kept, so widening it again brings the panel back.
    const bool wide = width() >= wideWidth;
    if (wide != m_wide) {
        m_wide = wide;
        // Marked open but never built, the panel would leave an empty column beside the chat, so
        // the mark is dropped.
        if (m_wide && m_infoOpen && m_panelSlot->layout()->count() == 0)
            m_infoOpen = false;
    }
    // Needed on every resize, not just at the limit above, because the choice between the labelled
    // Convert button and its icon has its own width.
    render();
}

bool WhatsAppChatPane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter sends and Shift+Enter goes on to the editor as a line break. The event is
        // swallowed even when nothing is sent, or the editor would insert a break.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            // A key held down repeats; the repeats are dropped so that one press makes one send.
            if (!key->isAutoRepeat())
                sendReply();
            return true;
        }
    }
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::ContextMenu) {
        copyText(static_cast<QContextMenuEvent *>(event)->pos());
        return true;
    }
    // A left click is looked up in the delegate, which knows where it drew images, links and
    // buttons in the row. The event then goes on to the list as usual.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_list->indexAt(pos);
        if (index.isValid())
            openHit(m_delegate->hitTest(m_list->visualRect(index), index, pos));
    }
    return QWidget::eventFilter(watched, event);
}

// Message and note texts are drawn, not selectable: a right click offers them for copying.
void WhatsAppChatPane::copyText(const QPoint &pos)
{
    const QModelIndex index = m_list->indexAt(pos);
    const QString text = index.data(Qt::DisplayRole).toString();
    // Nothing is offered beside a row, on a row without text or on a day mark, whose date is not
    // something anyone wrote.
    if (!index.isValid() || text.isEmpty() ||
        index.data(WaChatListModel::KindRole).toInt() == int(WaChatEntry::Kind::DayMark))
        return;
    QMenu menu(this);
    // The text is captured by value because polling goes on while the menu is open, and the row
    // may have moved or changed by the time Copy is chosen.
    menu.addAction(icons::icon(QStringLiteral("content_copy")), QStringLiteral("Copy text"),
                   [text] { QGuiApplication::clipboard()->setText(text); });
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

void WhatsAppChatPane::jumpToBottom()
{
    // Waits for the event loop to turn once, so that entries just put into the model can be laid
    // out and the scroll bar knows its new end.
    QTimer::singleShot(0, this, [this] {
        if (!m_list->isVisible())
            return;
        // Set before the glide: if the range grows on the way, the range handler keeps the view at
        // the end instead of at the old distance.
        m_fromBottom = 0;
        scroll_glide::toEnd(m_list->verticalScrollBar());
    });
}

// ---- opening what a message holds ----

void WhatsAppChatPane::openHit(const WaChatHit &hit)
{
    // Acts on what the delegate found under the pointer. There is no default branch, so a compiler
    // that checks switches can point out a kind added later and not handled here.
    switch (hit.kind) {
    case WaChatHit::Kind::None:
        return;
    case WaChatHit::Kind::Image:
        openImage(hit.address);
        return;
    case WaChatHit::Kind::Attachment:
        // Downloaded and opened only through the document opener's allow-list.
        media_auth::openRemoteDocument(this, hit.address);
        return;
    case WaChatHit::Kind::AdLink:
        if (!link_helper::openWebLink(hit.address))
            SnackBar::show(this, QStringLiteral("This link cannot be opened."),
                           SnackBar::Kind::Error);
        return;
    case WaChatHit::Kind::DeleteNote:
        deleteNote(hit.id);
        return;
    }
}

void WhatsAppChatPane::openImage(const QString &address)
{
    const QImage image = m_images->image(address);
    // The picture comes from the images the chat already holds; one that is not there yet gives a
    // null image and the click does nothing.
    if (image.isNull())
        return;
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("waImageViewer"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setStyleSheet(QStringLiteral("QDialog { background: black; }"));
    auto *v = new QVBoxLayout(dialog);
    v->setContentsMargins(12, 12, 12, 12);
    auto *close = new QToolButton(dialog);
    close->setIcon(icons::icon(QStringLiteral("close"), Qt::white, 24));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, dialog, &QDialog::accept);
    v->addWidget(close, 0, Qt::AlignRight);
    auto *scroll = new QScrollArea(dialog);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setStyleSheet(QStringLiteral("background: black; border: none;"));
    auto *picture = new QLabel(scroll);
    // Leaves room for the margins and the close button. In a 1024 x 720 window that is 1000 x 640:
    // an 800 x 600 picture is shown as it is, a 2000 x 1000 one is scaled to 1000 x 500. Small
    // pictures are not enlarged.
    const QSize room = window()->size() - QSize(24, 80);
    picture->setPixmap(QPixmap::fromImage(
        image.size().boundedTo(room) == image.size()
            ? image
            : image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    scroll->setWidget(picture);
    v->addWidget(scroll, 1);
    dialog->resize(window()->size() - QSize(24, 24));
    DialogBackdrop::present(dialog, this);
}

QCoro::Task<> WhatsAppChatPane::deleteNote(qint64 id)
{
    QPointer<WhatsAppChatPane> self(this);
    // The step holds the id and not the pane, so it can finish even if the chat is closed
    // meanwhile.
    send::SendStep step = [id](QString) {
        return wa_send::outcomeOf(WaAutomationService::deleteNote(id));
    };
    const QByteArray print = printOf({{QStringLiteral("delete note"), id}});
    QCoro::Task<send::Outcome> sending = m_toolGuard->run(print, step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive() || !outcome.ok())
        co_return;
    // Removed here directly, because notes come with full replies alone and the deleted one would
    // otherwise stay on show until the next.
    m_thread.notes.removeIf([id](const WaNote &n) { return n.id == id; });
    render();
}

// ---- sending ----

QCoro::Task<> WhatsAppChatPane::sendReply()
{
    // In note mode the same button and the Enter key save a note, so the text must turn off here
    // before anything below can send it to the customer.
    if (m_noteMode) {
        co_await addNote();
        co_return;
    }
    const QString text = m_input->toPlainText().trimmed();
    // The guard is shared with notes, so a second Enter during a running send or note does nothing
    // and the text stays in the field.
    if (text.isEmpty() || m_composeGuard->isBusy())
        co_return;
    QPointer<WhatsAppChatPane> self(this);
    // The field is emptied and the text shown as a pending entry before the request starts, so the
    // user sees the message at once. Both are undone below if it fails.
    m_sending = true;
    m_pendingText = text;
    m_input->clear();
    render();
    jumpToBottom();

    const QString phone = m_phone;
    send::SendStep step = [phone, text](QString) { return replyStep(phone, text); };
    // Phone and text identify the message. The key "message" keeps a reply apart from a note with
    // the same words, which goes through the same guard under "note".
    const QByteArray print =
        printOf({{QStringLiteral("phone"), phone}, {QStringLiteral("message"), text}});
    QCoro::Task<send::Outcome> sending = m_composeGuard->run(print, step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    if (outcome.ok()) {
        // The pending entry stays until the refresh has ended, so the message doesn't vanish for a
        // moment between being sent and arriving with the thread.
        const bool refreshed = co_await refresh(true);
        if (!self)
            co_return;
        m_sending = false;
        m_pendingText.reset();
        render();
        // Without a refreshed thread, changed() isn't emitted, since nothing new has been taken in
        // that listeners could be told about.
        if (refreshed && m_live->isLive()) {
            emit changed();
            m_input->setFocus();
        }
        co_return;
    }
    // Not sent, or not known to be: the text goes back into the composer.
    m_sending = false;
    m_pendingText.reset();
    // Put back only into an empty field: something typed during the send is newer and isn't
    // overwritten.
    if (m_input->toPlainText().isEmpty())
        m_input->setPlainText(text);
    render();
}

QCoro::Task<> WhatsAppChatPane::addNote()
{
    // Unlike a reply, the note stays in the field until it is saved, so after a failure there is
    // nothing to put back.
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty() || m_composeGuard->isBusy())
        co_return;
    QPointer<WhatsAppChatPane> self(this);
    m_sending = true;
    updateComposer();
    auto added = std::make_shared<std::optional<WaNote>>();
    const QString phone = m_phone;
    send::SendStep step = [phone, text, added](QString) { return noteStep(phone, text, added); };
    const QByteArray print =
        printOf({{QStringLiteral("phone"), phone}, {QStringLiteral("note"), text}});
    QCoro::Task<send::Outcome> sending = m_composeGuard->run(print, step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive())
        co_return;
    m_sending = false;
    // A success can still come without a note, and then there is nothing to append. The text is
    // left in the field in that case as well.
    if (!outcome.ok() || !*added) {
        updateComposer();
        co_return;
    }
    // Added to the held thread directly, so it shows without waiting for the next full reply.
    m_thread.notes.append(**added);
    m_input->clear();
    render();
    jumpToBottom();
}

QCoro::Task<> WhatsAppChatPane::aiSuggest()
{
    QPointer<WhatsAppChatPane> self(this);
    // The suggestion is placed in the composer and not sent; the user can change it first. Closing
    // the sheet without a choice gives no value and leaves the field as it was.
    const std::optional<QString> text = co_await wa_chat_sheets::pickAiReply(window(), m_phone);
    if (self && text && m_live->isLive())
        putInComposer(*text);
}

QCoro::Task<> WhatsAppChatPane::quickReplies()
{
    QPointer<WhatsAppChatPane> self(this);
    // The values offered for filling a quick reply: the first name taken from the title on show,
    // and the phone.
    const QHash<QString, QString> values{{QStringLiteral("name"), wa_chat::firstName(title())},
                                         {QStringLiteral("phone"), m_phone}};
    const std::optional<QString> text = co_await wa_chat_sheets::pickQuickReply(window(), values);
    if (self && text && m_live->isLive())
        putInComposer(*text);
}

void WhatsAppChatPane::putInComposer(const QString &text)
{
    // Replaces whatever is in the field. Setting the text also runs the change handler, which
    // adjusts the height and marks the text as unsent for the leave guard.
    m_input->setPlainText(text);
    m_input->moveCursor(QTextCursor::End);
    m_input->setFocus();
}

QCoro::Task<> WhatsAppChatPane::sendTemplate()
{
    QPointer<WhatsAppChatPane> self(this);
    // Window, name and the right to schedule are read before the wait, so the sheet is opened with
    // the state the user saw when clicking.
    QWidget *over = window();
    const QString name = title();
    const bool later = m_thread.canSchedule;
    const bool sent = co_await TemplateSendSheet::show(over, m_phone, name, later);
    if (sent && self && m_live->isLive())
        co_await showSent();
}

QCoro::Task<> WhatsAppChatPane::showSent()
{
    QPointer<WhatsAppChatPane> self(this);
    // A full refresh, because a template may have been scheduled instead of sent, and the
    // scheduled list comes with full replies alone. If it brings nothing, the view isn't moved and
    // changed() isn't emitted.
    const bool refreshed = co_await refresh(true);
    if (!self || !refreshed)
        co_return;
    jumpToBottom();
    emit changed();
}

QCoro::Task<> WhatsAppChatPane::sendFile()
{
    QPointer<WhatsAppChatPane> self(this);
    const bool sent = co_await pickAndSendWhatsAppFile(this, m_phone);
    if (sent && self && m_live->isLive())
        co_await showSent();
}

QCoro::Task<> WhatsAppChatPane::scheduleText()
{
    if (m_scheduleGuard->isBusy())
        co_return; // one schedule per pick: the running one is not sent again
    // Taken before the time is picked: this is the text that gets scheduled, even if the field
    // changes while the picker is open.
    const QString text = m_input->toPlainText().trimmed();
    if (text.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Type the message first, then pick when to send it."),
                       4000);
        co_return;
    }
    QPointer<WhatsAppChatPane> self(this);
    const std::optional<QDateTime> when = co_await pickWhen();
    if (!when || !self || !m_live->isLive())
        co_return;
    const QString phone = m_phone;
    const QDateTime moment = *when;
    // The key is supplied by the guard on each run and handed through to the service; the other
    // steps in this pane ignore theirs.
    send::SendStep step = [phone, text, moment](QString key) {
        return scheduleStep(phone, text, moment, key);
    };
    // Gives the guard a way to find out whether a request without an answer took effect, by
    // looking for this text at this minute in the chat's scheduled list.
    send::CheckStep check = [phone, text, moment]() { return findScheduled(phone, text, moment); };
    // The moment is written in UTC, so the same instant gives the same fingerprint whatever zone
    // the picker used: 15:30 at +05:30 becomes 10:00 UTC. Another time or text makes it a
    // different message.
    const QByteArray print =
        printOf({{QStringLiteral("phone"), phone},
                 {QStringLiteral("text"), text},
                 {QStringLiteral("send_at"), moment.toUTC().toString(Qt::ISODate)}});
    QCoro::Task<send::Outcome> sending = m_scheduleGuard->run(print, step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !m_live->isLive() || !outcome.ok())
        co_return;
    // Cleared only while it still holds the scheduled text. Anything else has been typed since and
    // isn't part of what was scheduled.
    if (m_input->toPlainText().trimmed() == text)
        m_input->clear();
    SnackBar::show(this,
                   QStringLiteral("Scheduled. A normal message goes only if the customer wrote in "
                                  "the 24 hours before."),
                   SnackBar::Kind::Success, 4000);
    co_await refresh(true);
}

QCoro::Task<std::optional<QDateTime>> WhatsAppChatPane::pickWhen()
{
    return wa_dialog_kit::pickWhen(this);
}

QCoro::Task<> WhatsAppChatPane::cancelScheduled(qint64 id)
{
    QPointer<WhatsAppChatPane> self(this);
    // The id alone is captured. The text is handed to outcomeOf() to go with the cancellation's
    // result.
    send::SendStep step = [id](QString) {
        return wa_send::outcomeOf(WhatsAppInboxService::cancelScheduled(id),
                                  QStringLiteral("Could not cancel the scheduled message"));
    };
    // The key names the action, so cancelling scheduled message 12 and deleting note 12, which
    // share the tool guard, have different fingerprints.
    const QByteArray print = printOf({{QStringLiteral("cancel scheduled"), id}});
    QCoro::Task<send::Outcome> sending = m_toolGuard->run(print, step);
    const send::Outcome outcome = co_await std::move(sending);
    // The bar isn't removed by hand; the full refresh brings the shortened list and
    // renderBanners() rebuilds the bars from it.
    if (outcome.ok() && self && m_live->isLive())
        co_await refresh(true);
}

// ---- contact details ----

void WhatsAppChatPane::toggleInfo()
{
    // In a wide pane the panel is a side column. It is built on first opening and afterwards just
    // hidden and shown, so its state is kept, and apply() goes on feeding it meanwhile.
    if (m_wide) {
        m_infoOpen = !m_infoOpen;
        if (m_infoOpen && m_panelSlot->layout()->count() == 0) {
            if (QWidget *panel = makeContactPanel([this] {
                    m_infoOpen = false;
                    render();
                }))
                m_panelSlot->layout()->addWidget(panel);
        }
        render();
        return;
    }
    // In a narrow pane a new panel goes into a sheet each time. Its close action needs the panel,
    // which doesn't exist yet when the action is written, so both share a holder that is filled
    // afterwards. The QPointer inside makes a late close harmless once the panel is deleted.
    auto shown = std::make_shared<QPointer<QWidget>>();
    QWidget *panel = makeContactPanel([shown] {
        if (*shown)
            if (SheetHost *sheet = SheetHost::of(*shown))
                sheet->dismiss();
    });
    if (!panel)
        return;
    *shown = panel;
    SheetOptions options;
    options.heightFactor = 0.78;
    SheetHost::open(window(), panel, options);
}

// ---- the contact tools placed in the pane ----
// The assignment bar, the contact panel with opt-out and bot control, and the conversion are
// separate widgets; these functions are where the pane takes them in.

QWidget *WhatsAppChatPane::makeAssignmentBar()
{
    m_bar = new WaAssignmentBar(m_phone, this);
    // A change made in the bar is written into the held thread at once, since the next partial
    // reply wouldn't bring it and a new contact panel is filled from there.
    connect(m_bar, &WaAssignmentBar::teamChanged, this, [this](const WaTeamMeta &team) {
        m_thread.team = team;
        emit changed();
    });
    return m_bar;
}

QWidget *WhatsAppChatPane::makeContactPanel(std::function<void()> close)
{
    // Made without a parent: the caller puts it into the side slot or a sheet, which takes it
    // over. The pane keeps just a QPointer, so it can update the panel while it exists and notice
    // when it is gone.
    auto *panel = new WaContactPanel(m_phone, m_givenTitle);
    panel->setSummaryCard(new WaAiSummaryCard(m_phone, panel));
    panel->setThread(m_thread);
    m_panels.append(panel);
    // close differs by place: in the side column it hides the panel, in a sheet it dismisses the
    // sheet.
    connect(panel, &WaContactPanel::closeRequested, this, [close] { close(); });
    connect(panel, &WaContactPanel::converted, this, [this] { converted(); });
    connect(panel, &WaContactPanel::botStopped, this, [this] { detach(afterBotStopped()); });
    return panel;
}

QWidget *WhatsAppChatPane::makeBotBanner()
{
    // Made anew on each render while the bot is active, so it holds no state that has to last. The
    // slot's layout becomes its owner.
    auto *banner = new WaBotBanner(m_phone);
    connect(banner, &WaBotBanner::botStopped, this, [this] { detach(afterBotStopped()); });
    return banner;
}

QWidget *WhatsAppChatPane::makeOptOutBanner()
{
    auto *banner = new WaOptOutBanner(m_phone);
    // The banner gets the opt-out details at creation; a later change reaches it through the next
    // render, which builds a new one.
    banner->setOptOut(m_thread.optOut);
    connect(banner, &WaOptOutBanner::optOutChanged, this, [this] { optOutChanged(); });
    return banner;
}

QCoro::Task<> WhatsAppChatPane::openConvert()
{
    QPointer<WhatsAppChatPane> self(this);
    // Gives the new lead's id, or nothing when no conversion took place. The id itself isn't used;
    // the refresh in converted() brings the lead.
    const std::optional<qint64> lead = co_await wa_convert::convertChat(this, m_phone, title());
    if (lead && self && m_live->isLive())
        converted();
}

void WhatsAppChatPane::converted()
{
    // Set before the refresh so that the Convert button disappears at once instead of after the
    // server's next answer. The contact panel's own conversion ends here too.
    m_isLead = true;
    render();
    emit changed();
    refresh(true);
}

QCoro::Task<> WhatsAppChatPane::afterBotStopped()
{
    QPointer<WhatsAppChatPane> self(this);
    // changed() is held back until the refreshed thread has been applied, so listeners that read
    // the pane's title or state then find the new one.
    const bool applied = co_await refresh(true);
    if (applied && self)
        emit changed();
}

QCoro::Task<> WhatsAppChatPane::toggleOptOut()
{
    QPointer<WhatsAppChatPane> self(this);
    // Passes the current state so the helper knows which way to switch. The header button that
    // leads here is hidden once the contact is opted out, so from there it is the way in.
    const bool sent = co_await wa_contact::toggleOptOut(this, m_phone, m_thread.optOut.optedOut);
    if (sent && self && m_live->isLive())
        optOutChanged();
}

void WhatsAppChatPane::optOutChanged()
{
    // Starts the full refresh that brings the new opt-out state and doesn't wait for it, so
    // changed() goes out while the banner may still show the old one.
    refresh(true);
    emit changed();
}
