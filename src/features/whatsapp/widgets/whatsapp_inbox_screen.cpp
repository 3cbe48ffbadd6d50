/*
 * Fetches the WhatsApp conversations and shows them as a list with the chosen chat beside it, or
 * as a lock when the feature is off. load() copies an answer into the fields and the list model,
 * and render() then draws the page from those two. Search, chips, labels and selection follow the
 * same path: they change the model first and call render() after. render() ends in layoutInbox(),
 * which places the panes, swaps the chat and opens a phone that is still pending. The coroutines
 * can outlast the screen, so after a wait they check a guarded pointer before they touch a member.
 */
#include "features/whatsapp/widgets/whatsapp_inbox_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/wrapped_label.h"
#include "features/leads/leads_routes.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/whatsapp/models/wa_inbox_list_model.h"
#include "features/whatsapp/services/whatsapp_inbox_service.h"
#include "features/whatsapp/whatsapp_routes.h"
#include "features/whatsapp/widgets/wa_chat_link_sheet.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"
#include "features/whatsapp/widgets/wa_inbox_delegate.h"
#include "features/whatsapp/widgets/whatsapp_chat_pane.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using Filter = WaInboxListModel::Filter;

// The values are indexes into m_states and must follow the order in which the constructor adds its
// two pages.
enum Page { lockedPage, inboxPage };

constexpr QRgb kGrey = 0xFF667781;
constexpr QRgb kDivider = 0xFFE9EDEF;

QLabel *iconLabel(const QString &icon, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(icons::icon(icon, QColor(kGrey), size).pixmap(size));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A centred block: an icon over lines of text.
QWidget *message(const QString &icon, const QStringList &lines, QWidget *parent,
                 const QString &name)
{
    auto *box = new QWidget(parent);
    box->setObjectName(name);
    auto *v = new QVBoxLayout(box);
    v->addStretch();
    v->addWidget(iconLabel(icon, 48, box));
    for (const QString &line : lines) {
        QLabel *text = wrappedLabel(line, {}, {}, box);
        text->setAlignment(Qt::AlignCenter);
        v->addWidget(text);
    }
    v->addStretch();
    return box;
}

// Fixes the thickness alone; the length comes from the layout, or from layoutInbox() for the
// upright line between the panes.
QWidget *line(QWidget *parent, bool vertical)
{
    auto *w = new QWidget(parent);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setStyleSheet(QStringLiteral("background: %1;").arg(QColor(kDivider).name()));
    if (vertical)
        w->setFixedWidth(1);
    else
        w->setFixedHeight(1);
    return w;
}

QToolButton *toolButton(const QString &name, const QString &icon, const QString &tip,
                        QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(icons::icon(icon, QColor(kGrey), 22));
    b->setIconSize(QSize(22, 22));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// A tool whose screen no area registers stays in place but disabled, saying so.
bool routeKnown(const QWidget *from, const QString &route)
{
    const Navigator *nav = Navigator::of(from);
    return nav && nav->hasRoute(route);
}

// A template because it serves buttons and menu actions, which have these two setters but no
// common base that declares them. The tip is set in both cases, so a control that becomes known
// again loses the notice.
template <typename Control> void gateTool(Control *control, bool known, const QString &tip)
{
    control->setEnabled(known);
    control->setToolTip(known ? tip : QStringLiteral("This screen is not available yet."));
}

// With 3 the text "Unread" becomes "Unread 3"; with 0 it stays "Unread".
QString counted(const QString &text, int count)
{
    return count >= 1 ? text + QLatin1Char(' ') + QString::number(count) : text;
}

} // namespace

// The order matters: the model must exist before buildInbox() hands it to the list and its
// delegate, and m_state before render() and load(), which both read it straight away.
WhatsAppInboxScreen::WhatsAppInboxScreen(const QString &phone, QWidget *parent)
    : QWidget(parent), m_pending(phone)
{
    setObjectName(QStringLiteral("whatsAppInboxScreen"));
    m_live = new LiveState(this, this);
    m_model = new WaInboxListModel(this);

    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("waInboxContent"));
    m_content->hide(); // shown in the frame's body
    auto *cv = new QVBoxLayout(m_content);
    cv->setContentsMargins(0, 0, 0, 0);
    // Loading and a failed load with Retry are the loaded state's; its content is the lock or
    // the inbox.
    m_states = new QStackedWidget;
    m_states->addWidget(
        message(QStringLiteral("lock"),
                {QStringLiteral("WhatsApp Inbox is not enabled for your role."),
                 QStringLiteral("Ask an admin to activate it from WhatsApp Control.")},
                m_states, QStringLiteral("waInboxLocked")));
    m_states->addWidget(buildInbox());
    m_state = new LoadedStateView(m_states, m_content);
    m_state->setObjectName(QStringLiteral("waInboxState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load(false)); });
    cv->addWidget(m_state);

    // The frame rebuilds its body when its own wide flag flips; the content moves along.
    PortalPageShell::Options options;
    options.title = QStringLiteral("WhatsApp Inbox");
    options.showCategoryBar = false;
    // The frame may call the builder again later, so it holds the content by a guarded pointer;
    // once the content is gone the slot simply stays empty.
    QPointer<QWidget> content = m_content;
    options.builder = [content](bool) -> QWidget * {
        auto *slot = new QWidget;
        auto *v = new QVBoxLayout(slot);
        v->setContentsMargins(0, 0, 0, 0);
        if (content) {
            // Adding the content to the new slot's layout takes it out of the slot that held it
            // before, so one widget serves every rebuild.
            v->addWidget(content);
            // Undoes the hide() from the constructor; a widget hidden explicitly stays hidden when
            // it changes parents.
            content->show();
        }
        return slot;
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *shell = new PortalPageShell(options, this);
    root->addWidget(shell);

    m_timer = new QTimer(this);
    m_timer->setInterval(kReloadMs);
    connect(m_timer, &QTimer::timeout, this, &WhatsAppInboxScreen::reloadTick);
    render();
    // The task starts running with this call, so the first load does not wait for the timer's
    // first interval.
    detach(load(false));
    m_timer->start();
}

WhatsAppInboxScreen::~WhatsAppInboxScreen()
{
    m_timer->stop();
    // The content may sit in the frame's body; it is the screen's and ends with it.
    if (m_content && m_content->parent() != this)
        delete m_content;
}

// m_featureOn changes only when a load brings an answer. Ticks therefore ask for nothing before
// the first success or behind the lock, and go on after a failed reload of an open inbox.
void WhatsAppInboxScreen::reloadTick()
{
    if (m_featureOn)
        detach(load(true));
}

// Fetches into local variables and writes the fields only once the answer is complete, so a failed
// load leaves the earlier rows, labels and rights as they were. m_busy is taken before the first
// wait, which is what turns away a second call.
QCoro::Task<> WhatsAppInboxScreen::load(bool silent)
{
    if (m_busy)
        co_return;
    m_busy = true;
    // Every load reads the one inbox again: over the inbox on show (a tick's, a refresh's, Try
    // again's) it runs under it and its failure keeps it, not current. A quiet load over no
    // inbox changes nothing on show until it brings one.
    int shown = 0;
    // Zero in shown means that the view was told of no reload. That happens for a silent load with
    // nothing on show, and the steps below test for it before they use the number.
    if (!silent || m_state->showsRows())
        shown = m_state->beginReload();
    if (!silent) {
        // Counts as loading only when there is nothing on show to keep.
        m_loading = !m_state->showsRows();
        m_error.reset();
    }
    // The screen may be deleted while the service is awaited. Until the check below, the code
    // works on locals alone.
    QPointer<WhatsAppInboxScreen> self(this);
    bool on = false;
    WaInbox inbox;
    std::optional<QString> failure;
    try {
        // Asked again on every load, so the feature being switched on or off takes effect with the
        // next answer.
        const WaFeatureKeys keys = co_await WhatsAppInboxService::myFeatureKeys();
        // A check that failed decides nothing: it is a failed load, never "not enabled".
        if (keys.failed)
            throw AppError(QStringLiteral("Failed to load inbox"));
        on = keys.state(QStringLiteral("lms_two_way_timeline")) == WaFeatureState::enabled;
        if (on)
            inbox = co_await WhatsAppInboxService::fetchInboxFull();
        else
            inbox = WaInbox::empty();
    } catch (const std::exception &e) {
        // Only the text is kept here. Showing it has to wait until the screen is known to exist.
        failure = wa_dialog_kit::failureText(e);
    }
    if (!self)
        co_return;
    // Cleared before the early returns that follow; otherwise a load that ends in one of them
    // would block all later ones.
    m_busy = false;
    if (!m_live->isLive())
        co_return;
    // A load the view ended meanwhile (by its time limit) has no answer to show.
    if (shown && !m_state->isCurrent(shown)) {
        // The rows and m_error stay untouched here, as this answer is no longer the one the view
        // waits for.
        m_loading = false;
        co_return;
    }
    if (failure) {
        if (shown)
            m_state->fail(shown, *failure);
        m_loading = false;
        // m_error follows the view: it is set when the view ends up in its failed phase, not when
        // the old inbox stays on show after a failed reload.
        if (m_state->phase() == LoadedStateView::Phase::Failed)
            m_error = failure;
        render();
        co_return;
    }
    // From here on the answer replaces the old state as a whole, rights included, so a right that
    // was withdrawn takes its button or chip away in the render() below.
    m_featureOn = on;
    m_mayManageBot = inbox.canManageBot;
    m_mayAssign = inbox.canAssign;
    m_mayStatus = inbox.canStatus;
    m_mayAutomate = inbox.canAutomate;
    m_mayLink = inbox.canLink;
    m_mayInsights = inbox.canInsights;
    m_mayAds = inbox.canAds;
    m_labels = inbox.labels;
    // A label filter can outlive its label. With label 7 chosen and only 3 and 5 in the new
    // answer, the filter is dropped; kept, it would go on filtering by a label that the menu no
    // longer offers.
    if (const std::optional<qint64> label = m_model->labelId()) {
        const bool kept = std::any_of(m_labels.begin(), m_labels.end(),
                                      [&](const WaLabel &l) { return l.id == *label; });
        if (!kept)
            m_model->setLabelId(std::nullopt);
    }
    m_model->setRows(inbox.conversations, inbox.me);
    m_loading = false;
    m_error.reset();
    // The lock or the inbox is the view's one row.
    m_state->succeed(shown ? shown : m_state->begin(), 1, inbox.skipped);
    // Must come after succeed(), because render() returns at once while the view shows no rows. A
    // silent load that had no number takes one from begin() only now, with its answer in hand.
    render();
}

// ---- building ----

QWidget *WhatsAppInboxScreen::buildInbox()
{
    // The inbox has no layout of its own. Its three parts are placed by layoutInbox(), which the
    // event filter calls when this widget is resized or shown.
    m_inbox = new QWidget(m_states);
    m_inbox->setObjectName(QStringLiteral("waInbox"));
    m_inbox->installEventFilter(this);
    m_listPane = buildListPane();
    m_listPane->setParent(m_inbox);
    m_divider = line(m_inbox, true);
    m_chatSide = new QWidget(m_inbox);
    m_chatSide->setObjectName(QStringLiteral("waInboxChatSide"));
    // showChat() adds the chat or the placeholder through this layout, so it has to exist before
    // the first render.
    auto *side = new QVBoxLayout(m_chatSide);
    side->setContentsMargins(0, 0, 0, 0);
    return m_inbox;
}

// Builds the fixed parts of the list side from top to bottom. The tools menu and the chips are
// left empty here, as renderHeader() and renderChips() fill them anew on each render.
QWidget *WhatsAppInboxScreen::buildListPane()
{
    auto *pane = new QWidget;
    pane->setObjectName(QStringLiteral("waInboxList"));
    pane->setAttribute(Qt::WA_StyledBackground);
    // Selected by object name, so the white background does not pass down to the child widgets.
    pane->setStyleSheet(QStringLiteral("#waInboxList { background: white; }"));
    auto *v = new QVBoxLayout(pane);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *header = new QWidget(pane);
    auto *h = new QHBoxLayout(header);
    h->setContentsMargins(12, 8, 8, 4);
    QLabel *title = wrappedLabel(QStringLiteral("Chats"), {}, {}, header);
    title->setObjectName(QStringLiteral("waInboxTitle"));
    QFont bold = title->font();
    bold.setBold(true);
    bold = theme::scaledFont(bold, 1.3);
    title->setFont(bold);
    h->addWidget(title, 1);
    m_botButton = toolButton(QStringLiteral("waInboxBot"), QStringLiteral("smart_toy"),
                             QStringLiteral("Lead bot (auto-reply flows)"), header);
    connect(m_botButton, &QToolButton::clicked, this,
            [this] { openTool(whatsapp_routes::botFlows, false); });
    h->addWidget(m_botButton);
    m_toolsButton = toolButton(QStringLiteral("waInboxTools"), QStringLiteral("more_vert"),
                               QStringLiteral("WhatsApp tools"), header);
    m_toolsMenu = new QMenu(m_toolsButton);
    m_toolsButton->setMenu(m_toolsMenu);
    m_toolsButton->setPopupMode(QToolButton::InstantPopup);
    h->addWidget(m_toolsButton);
    QToolButton *refresh = toolButton(QStringLiteral("waInboxRefresh"), QStringLiteral("refresh"),
                                      QStringLiteral("Refresh"), header);
    // Silent, so the button works like a tick of the timer and is dropped in the same way while
    // another load runs.
    connect(refresh, &QToolButton::clicked, this, [this] { detach(load(true)); });
    h->addWidget(refresh);
    v->addWidget(header);

    m_search = new QLineEdit(pane);
    m_search->setObjectName(QStringLiteral("waInboxSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search name, number or message"));
    m_search->setClearButtonEnabled(true);
    // No load is started by typing. The render() afterwards is needed to choose between the rows
    // and the empty text.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setSearch(text);
        render();
    });
    auto *searchRow = new QWidget(pane);
    auto *sr = new QHBoxLayout(searchRow);
    sr->setContentsMargins(12, 4, 12, 4);
    sr->addWidget(m_search);
    v->addWidget(searchRow);

    auto *chipScroll = new QScrollArea(pane);
    chipScroll->setFrameShape(QFrame::NoFrame);
    // The row takes the width of the scroll area and scrolls sideways when the chips need more.
    // Its height is fixed in renderChips().
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll = chipScroll;
    m_chips = new QWidget(chipScroll);
    m_chips->setObjectName(QStringLiteral("waInboxChips"));
    // The object name must be set before this line, since the style sheet's selectors are built
    // from it.
    m_chips->setStyleSheet(waChipRowStyle(m_chips->objectName()));
    m_chipRow = new QHBoxLayout(m_chips);
    m_chipRow->setContentsMargins(12, 4, 12, 4);
    m_chipRow->setSpacing(6);
    chipScroll->setWidget(m_chips);
    v->addWidget(chipScroll);
    v->addWidget(line(pane, false));

    // render() picks these pages by number: 0 is the list, 1 the empty text.
    m_listStates = new QStackedWidget(pane);
    m_list = new QListView(m_listStates);
    m_list->setObjectName(QStringLiteral("waInboxRows"));
    m_list->setModel(m_model);
    m_delegate = new WaInboxDelegate(m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    // Makes the view ask for the height of each row instead of using the first one's for all.
    m_list->setUniformItemSizes(false);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The index counts the rows the model shows after filtering, so the conversation is taken from
    // the model and not from allRows(). Before the first layout m_wide has no value, and the click
    // then counts as narrow.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            detach(open(m_model->at(index.row()), m_wide.value_or(false)));
    });
    m_listStates->addWidget(m_list);
    auto *empty = new QWidget(m_listStates);
    auto *ev = new QVBoxLayout(empty);
    ev->addStretch();
    ev->addWidget(iconLabel(QStringLiteral("forum"), 48, empty));
    m_emptyText = wrappedLabel(QString(), {}, QStringLiteral("waInboxEmpty"), empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    ev->addWidget(m_emptyText);
    ev->addStretch();
    m_listStates->addWidget(empty);
    v->addWidget(m_listStates, 1);
    return pane;
}

// Returned without a parent; showChat() puts it into the chat side's layout, which takes it over.
QWidget *WhatsAppInboxScreen::emptyChatPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("waInboxNoChat"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#waInboxNoChat { background: #F0F2F5; }"));
    auto *v = new QVBoxLayout(panel);
    v->addStretch();
    v->addWidget(iconLabel(QStringLiteral("forum"), 64, panel));
    QLabel *heading = wrappedLabel(QStringLiteral("Brevanta WhatsApp Inbox"), {}, {}, panel);
    QFont bold = heading->font();
    bold.setBold(true);
    bold = theme::scaledFont(bold, 1.4);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);
    QLabel *text = wrappedLabel(
        QStringLiteral("Pick a chat on the left to read and reply.\nNew numbers can be "
                       "greeted and qualified by your lead bot automatically."),
        {}, {}, panel);
    text->setAlignment(Qt::AlignCenter);
    v->addWidget(text);
    if (m_mayManageBot) {
        auto *setUp = new QPushButton(QStringLiteral("Set up the lead bot"), panel);
        setUp->setObjectName(QStringLiteral("waInboxSetUpBot"));
        connect(setUp, &QPushButton::clicked, this,
                [this] { openTool(whatsapp_routes::botFlows, false); });
        // The tip is empty because the button's text says enough; with an unknown route the notice
        // is shown in its place.
        gateTool(setUp, routeKnown(this, whatsapp_routes::botFlows), QString());
        v->addWidget(setUp, 0, Qt::AlignCenter);
    }
    v->addStretch();
    return panel;
}

// ---- showing the state ----

void WhatsAppInboxScreen::render()
{
    // Loading and failure are the view's; the lock or the inbox shows once an answer is on
    // show (fresh, not current, or under a reload).
    if (!m_state->showsRows())
        return;
    // m_featureOn comes from the last answer, so while a reload runs the page keeps showing what
    // that answer allowed.
    if (!m_featureOn) {
        m_states->setCurrentIndex(lockedPage);
        return;
    }
    // Switched before the layout at the end, because layoutInbox() returns unless this page is the
    // current one.
    m_states->setCurrentIndex(inboxPage);
    renderHeader();
    renderChips();
    const bool none = m_model->rowCount() == 0;
    // allRows() ignores the filters while rowCount() counts what passes them. With 12
    // conversations and no match the text speaks of the filter; with none at all it says that
    // there are no conversations.
    m_emptyText->setText(m_model->allRows().isEmpty()
                             ? QStringLiteral("No conversations yet")
                             : QStringLiteral("No chats match this search / filter"));
    m_listStates->setCurrentIndex(none ? 1 : 0);
    layoutInbox();
}

void WhatsAppInboxScreen::renderHeader()
{
    m_botButton->setVisible(m_mayManageBot);
    gateTool(m_botButton, routeKnown(this, whatsapp_routes::botFlows),
             QStringLiteral("Lead bot (auto-reply flows)"));
    // Clearing deletes the actions this menu made. They are added again from the current rights
    // and routes, so nothing may hold a plain pointer to one of them across renders.
    m_toolsMenu->clear();
    // Menus do not show the tips of their actions by default, and the reason for a disabled tool
    // is given in its tip.
    m_toolsMenu->setToolTipsVisible(true);
    const auto add = [this](const QString &name, const QString &text, auto run) {
        QAction *action = m_toolsMenu->addAction(text);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    // The route and the flag are copied into the action's handler, since it runs long after this
    // call has returned.
    const auto addTool = [this, add](const QString &name, const QString &text, const QString &route,
                                     bool reloadAfter) {
        QAction *action =
            add(name, text, [this, route, reloadAfter] { openTool(route, reloadAfter); });
        gateTool(action, routeKnown(this, route), QString());
    };
    if (m_mayManageBot)
        addTool(QStringLiteral("bot"), QStringLiteral("Bot flows"), whatsapp_routes::botFlows,
                false);
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut. Of the
    // tools here, this is the one that reloads the inbox afterwards.
    if (m_mayAutomate)
        addTool(QStringLiteral("auto"), QStringLiteral("Auto-replies, hours && AI"),
                whatsapp_routes::automation, true);
    if (m_mayInsights)
        addTool(QStringLiteral("insights"), QStringLiteral("Insights"), whatsapp_routes::insights,
                false);
    if (m_mayLink) {
        QAction *link = add(QStringLiteral("link"),
                            QStringLiteral("Chat link (%1)").arg(QString::fromLatin1(kLinkHost)),
                            [this] { detach(wa_link_sheet::openLinkSheet(this)); });
        // The opener declared below may be called after a later render has cleared the menu. The
        // pointer is then null and the call does nothing.
        QPointer<QAction> kept = link;
        screen_openers::declare(this, QStringLiteral("chat link"), [kept] {
            if (kept)
                kept->trigger();
        });
    }
    if (m_mayAds)
        addTool(QStringLiteral("ads"), QStringLiteral("Ad sources (Meta / Google)"),
                whatsapp_routes::adSources, false);
    // The bot right alone does not bring up the menu, as the bot already has its own button in the
    // header.
    m_toolsButton->setVisible(m_mayAutomate || m_mayInsights || m_mayLink || m_mayAds);
}

void WhatsAppInboxScreen::renderChips()
{
    // A chip's own click lands here: the old chips go after it returns.
    clearLayout(m_chipRow, LayoutClear::Retire);
    // The chips are not tied together in a button group. The checked one is read from the model,
    // and a click sets the filter there and builds the whole row again, which also unchecks the
    // previous chip.
    const auto chip = [this](Filter filter, const QString &name, const QString &text) {
        auto *b = new QPushButton(text, m_chips);
        b->setObjectName(QStringLiteral("waChip_") + name);
        b->setCheckable(true);
        b->setChecked(m_model->filter() == filter);
        b->setCursor(Qt::PointingHandCursor);
        connect(b, &QPushButton::clicked, this, [this, filter] {
            m_model->setFilter(filter);
            render();
        });
        m_chipRow->addWidget(b);
    };
    // The chips about agents appear when the user may assign chats, or when the model reports an
    // agent on one.
    const bool team = m_mayAssign || m_model->anyAgent();
    chip(Filter::all, QStringLiteral("all"), QStringLiteral("All"));
    chip(Filter::unread, QStringLiteral("unread"),
         counted(QStringLiteral("Unread"), m_model->unreadRows()));
    chip(Filter::waiting, QStringLiteral("waiting"),
         counted(QStringLiteral("Needs reply"), m_model->waitingRows()));
    if (team) {
        chip(Filter::mine, QStringLiteral("mine"),
             counted(QStringLiteral("Mine"), m_model->mineRows()));
        chip(Filter::unassigned, QStringLiteral("unassigned"), QStringLiteral("Unassigned"));
    }
    if (m_mayStatus)
        chip(Filter::resolved, QStringLiteral("resolved"), QStringLiteral("Resolved"));
    if (!m_labels.isEmpty()) {
        auto *labelChip = new QToolButton(m_chips);
        labelChip->setObjectName(QStringLiteral("waChip_label"));
        labelChip->setToolTip(QStringLiteral("Filter by label"));
        labelChip->setPopupMode(QToolButton::InstantPopup);
        labelChip->setText(QStringLiteral("Label"));
        // The chip takes the name and colour of the chosen label. load() has already dropped a
        // choice that is not in m_labels.
        if (const std::optional<qint64> id = m_model->labelId()) {
            for (const WaLabel &l : std::as_const(m_labels))
                if (l.id == *id) {
                    labelChip->setText(l.name);
                    labelChip->setStyleSheet(QStringLiteral("color: %1;").arg(l.qColor().name()));
                }
        }
        auto *menu = new QMenu(labelChip);
        QAction *any = menu->addAction(QStringLiteral("Any label"));
        connect(any, &QAction::triggered, this, [this] {
            // The label is held apart from the chip filter, so clearing it leaves the checked chip
            // as it is.
            m_model->setLabelId(std::nullopt);
            render();
        });
        for (const WaLabel &l : std::as_const(m_labels)) {
            QPixmap dot(10, 10);
            // A label colour that is not six hex digits gives the brand colour here instead of an
            // empty dot.
            dot.fill(waColorFromHex(l.color));
            QAction *pick = menu->addAction(QIcon(dot), l.name);
            // Copied as a number, because the label in m_labels may be replaced by a load before
            // the menu is used.
            const qint64 id = l.id;
            connect(pick, &QAction::triggered, this, [this, id] {
                m_model->setLabelId(id);
                render();
            });
        }
        labelChip->setMenu(menu);
        m_chipRow->addWidget(labelChip);
    }
    chip(Filter::leads, QStringLiteral("leads"), QStringLiteral("Leads"));
    chip(Filter::converted, QStringLiteral("converted"), QStringLiteral("Converted"));
    chip(Filter::fresh, QStringLiteral("fresh"), QStringLiteral("Not leads"));
    chip(Filter::bot, QStringLiteral("bot"), QStringLiteral("Bot"));
    if (m_model->anyAd())
        chip(Filter::ads, QStringLiteral("ads"), QStringLiteral("From ads"));
    m_chipRow->addStretch();
    // Room for the chips and, under them, the scroll bar that shows when they do not fit. The
    // new chips are not shown yet, so the row's own size hint would leave them out.
    int chipHeight = 0;
    // The stretch at the end has no widget and is passed over. With chips 28 high, margins of 4
    // and 4 and a scroll bar of 14, the area is fixed at 50.
    for (int i = 0; i < m_chipRow->count(); ++i)
        if (QWidget *w = m_chipRow->itemAt(i)->widget())
            chipHeight = std::max(chipHeight, w->sizeHint().height());
    const QMargins margins = m_chipRow->contentsMargins();
    m_chipScroll->setFixedHeight(chipHeight + margins.top() + margins.bottom() +
                                 m_chipScroll->horizontalScrollBar()->sizeHint().height());
}

void WhatsAppInboxScreen::layoutInbox()
{
    // Sizes are worthless while the inbox is hidden, and m_wide would be set from them.
    if (!m_state->showsRows() || m_states->currentIndex() != inboxPage || !m_inbox->isVisible())
        return; // laid out again when shown
    const int width = m_inbox->width();
    const bool wide = width >= kWideFrom;
    m_wide = wide;
    // Told before the rows are laid out again below, so that they are measured for the new mode.
    m_delegate->setWide(wide);
    if (wide) {
        // About a third of the width, kept from 320 to 420. A width of 820 gives 262, raised to
        // 320, and leaves 499 for the chat; 1210 gives 387 and leaves 822; 1400 gives 448, cut to
        // 420, and leaves 979.
        const int listWidth = std::clamp(int(width * 0.32), 320, 420);
        m_listPane->setGeometry(0, 0, listWidth, m_inbox->height());
        m_divider->setGeometry(listWidth, 0, 1, m_inbox->height());
        m_chatSide->setGeometry(listWidth + 1, 0, width - listWidth - 1, m_inbox->height());
    } else {
        m_listPane->setGeometry(0, 0, width, m_inbox->height());
    }
    m_divider->setVisible(wide);
    m_chatSide->setVisible(wide);
    showChat(wide);
    // The mode and the pane's width may both have changed, so the rows are placed and painted
    // again.
    m_list->doItemsLayout();
    m_list->viewport()->update();
    // Last, when the panes and the wide flag are settled for the chat that may open.
    openPending(wide);
}

// Brings the chat side in line with the selection. A pane for the same phone is kept, so a reload
// does not rebuild the open chat. The selection is looked up in allRows(), which means that a
// filter hiding the row does not close its chat, while a conversation missing from a new answer
// does.
void WhatsAppInboxScreen::showChat(bool wide)
{
    const QString phone = m_model->selectedPhone();
    const auto it = std::find_if(m_model->allRows().begin(), m_model->allRows().end(),
                                 [&](const WaConversation &c) { return c.phone == phone; });
    const bool shown = wide && !phone.isEmpty() && it != m_model->allRows().end();
    // deleteLater() leaves the old pane alive until control is back in the event loop. It is
    // hidden now so that it takes no room beside its successor, and the pointer is cleared so that
    // the next step builds one.
    if (m_pane && (!shown || m_pane->phone() != phone)) {
        m_pane->hide();
        m_pane->deleteLater();
        m_pane = nullptr;
    }
    if (shown && !m_pane) {
        if (m_emptyChat) {
            m_emptyChat->hide();
            m_emptyChat->deleteLater();
        }
        m_pane = new WhatsAppChatPane(it->phone, it->title(), it->isLead, m_chatSide);
        connect(m_pane, &WhatsAppChatPane::changed, this, [this] { detach(load(true)); });
        m_chatSide->layout()->addWidget(m_pane);
    }
    // Needed in wide mode only; on a narrow body the whole chat side is hidden.
    if (!shown && wide && !m_emptyChat) {
        m_emptyChat = emptyChatPanel();
        m_chatSide->layout()->addWidget(m_emptyChat);
    }
}

bool WhatsAppInboxScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Being shown counts as well as being resized: a render() that ran while the inbox was hidden
    // could not lay it out. The event is passed on either way.
    if (watched == m_inbox && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        layoutInbox();
    return QWidget::eventFilter(watched, event);
}

// ---- opening ----

void WhatsAppInboxScreen::select(const QString &phone)
{
    // An empty phone means no selection, and the render() after it removes the chat.
    m_model->setSelectedPhone(phone);
    render();
}

QCoro::Task<> WhatsAppInboxScreen::open(WaConversation c, bool wide)
{
    // Another chat in place of the one shown: a message typed there and not sent asks first.
    if (m_pane && m_pane->phone() != c.phone) {
        QPointer<WhatsAppInboxScreen> shown(this);
        const bool go = co_await LeaveGuard::confirmWithin(m_pane);
        if (!shown || !go)
            co_return;
    }
    // Selecting renders at once and so replaces the pane, which is why it waits for the answer of
    // the leave guard.
    select(c.phone);
    // On a wide body the chat already stands beside the list through select(); the rest opens it
    // as a page.
    if (wide)
        co_return;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QPointer<WhatsAppInboxScreen> self(this);
    const QVariantMap args{{leads_routes::argWaPhone, c.phone},
                           {leads_routes::argLeadName, c.title()},
                           {leads_routes::argIsLead, c.isLead}};
    // The conversation was taken by value, so a reload during this wait cannot change it
    // underneath.
    co_await nav->push(leads_routes::whatsAppThread, args);
    if (!self || !m_live->isLive())
        co_return;
    // Without this the chat would stay selected after its page and appear beside the list as soon
    // as the body became wide.
    select(QString());
    detach(load(true));
}

void WhatsAppInboxScreen::openPending(bool wide)
{
    // Tried at the end of each layout until some load brings the phone; the filters play no part,
    // as all rows are searched.
    const int found = WaInboxListModel::findPhone(m_model->allRows(), m_pending);
    if (found < 0)
        return;
    // Cleared before opening, because open() renders, which lays out the inbox and comes back
    // here. Left in place, the same chat would be opened again.
    m_pending.clear();
    const WaConversation c = m_model->allRows().at(found);
    QPointer<WhatsAppInboxScreen> self(this);
    // Put off until the running layout has returned, since open() would start another one inside
    // it.
    QTimer::singleShot(0, this, [self, c, wide] {
        if (self && self->m_live->isLive())
            detach(self->open(c, wide));
    });
}

void WhatsAppInboxScreen::openTool(const QString &route, bool reloadAfter)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        return;
    // The task is needed only to learn that the push has finished; a tool without a reload lets it
    // go.
    QCoro::Task<QVariant> opened = nav->push(route);
    if (!reloadAfter)
        return;
    QPointer<WhatsAppInboxScreen> self(this);
    QCoro::connect(std::move(opened), this, [self](const QVariant &) {
        if (self && self->m_live->isLive())
            detach(self->load(true));
    });
}
