/*
 * Shows the saved bot flows as a scrolling column of cards and runs the actions started from them.
 * load() fetches flows and meta into m_flows and m_meta, and render() then rebuilds the whole
 * column from those two and m_busy, so a change on screen comes from changing the data and drawing
 * again. Switching and deleting pass through runForFlow(), which marks the flow busy, sends the
 * request and reloads on success. newFlow() turns a choice in a sheet into arguments for edit(),
 * which opens the editor page and reloads if that page reports a save. The coroutines can outlive
 * the widget, so they check a QPointer after a wait before they touch members again.
 */
#include "features/wa_bots/bot/bot_flow_list_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/app_switch.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/sheet_host.h"
#include "features/wa_bots/services/bot_flow_service.h"
#include "features/wa_bots/wa_bots_look.h"
#include "features/wa_bots/wa_bots_routes.h"
#include "features/whatsapp/models/wa_json.h"
#include "features/whatsapp/widgets/whatsapp_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

using namespace wa_bots_look;

namespace {

// A card that opens something when tapped anywhere outside its own controls.
class TapCard : public QFrame
{
public:
    using QFrame::QFrame;
    // May stay empty; the release handler tests it before calling.
    std::function<void()> onTap;

protected:
    // The tap counts on release and only inside the card, so pressing and then dragging off
    // cancels it. The base handler still runs on this object after onTap, so a handler must not
    // delete the card on the spot.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap)
            onTap();
        QFrame::mouseReleaseEvent(event);
    }
};

// Template icon names come from data, so a name outside this set, or an empty one, falls back to
// the tree icon. A new template icon has to be added here before it shows.
QString templateIcon(const QString &icon)
{
    static const QStringList known{QStringLiteral("hub"), QStringLiteral("trending_up"),
                                   QStringLiteral("restore"), QStringLiteral("call"),
                                   QStringLiteral("bolt")};
    return known.contains(icon) ? icon : QStringLiteral("account_tree");
}

// One choice of the new-flow sheet; closing the sheet with value.
QWidget *choiceCard(SheetHost **sheet, const QString &objectName, const QString &icon,
                    const QString &title, const QString &textValue, const QString &badge,
                    const QVariant &value, bool green, QWidget *parent)
{
    // The cards are built before the sheet exists, so each takes the address of a pointer that
    // newFlow() fills in once the sheet is open. Until then the pointer is null and a tap does
    // nothing.
    auto *card = new TapCard(parent);
    card->setObjectName(objectName);
    card->setCursor(Qt::PointingHandCursor);
    card->setAttribute(Qt::WA_StyledBackground);
    // The rule is tied to the object name, so the border stays on the card and is not inherited by
    // the labels inside it. The name must therefore be usable as a style sheet id.
    card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: %2; border-radius: 12px; }")
            .arg(objectName, green ? QStringLiteral("1.5px solid #00A884")
                                   : QStringLiteral("1px solid #E9EDEF")));
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(12, 10, 12, 10);
    auto *tile = new QLabel(card);
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: #E7F8F3; border-radius: 10px;"));
    tile->setPixmap(icons::icon(icon, QColor::fromRgba(darkGreen), 22).pixmap(22, 22));
    h->addWidget(tile);
    auto *v = new QVBoxLayout;
    v->setSpacing(2);
    auto *top = new QHBoxLayout;
    top->addWidget(heading(title, card), 1);
    if (!badge.isEmpty())
        top->addWidget(new WaPill(badge, QColor::fromRgba(grey), {}, card));
    v->addLayout(top);
    v->addWidget(greyText(textValue, card));
    h->addLayout(v, 1);
    h->addWidget(iconLabel(QStringLiteral("chevron_right"), grey, 20, card));
    // The value is copied into the handler and becomes the result of the sheet, which newFlow() is
    // waiting for.
    card->onTap = [sheet, value] {
        if (*sheet)
            (*sheet)->done(value);
    };
    return card;
}

} // namespace

// Builds the fixed frame once: bar, scroll column inside the state view, and floating button. The
// cards are not made here but in render(), after the first successful load.
BotFlowListScreen::BotFlowListScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("botFlowListScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#botFlowListScreen { background: #F0F2F5; }"));
    m_live = new LiveState(this, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *bar = new BotPageBar(QStringLiteral("WhatsApp lead bot"), this);
    auto *refresh = iconButton(QStringLiteral("refresh"), QStringLiteral("Refresh"), bar,
                               QStringLiteral("botListRefresh"));
    connect(refresh, &QToolButton::clicked, this, [this] { detach(load()); });
    bar->addAction(refresh);
    root->addWidget(bar);

    QScrollArea *scroll = centredColumn(nullptr, 860, &m_column, QStringLiteral("botListScroll"));
    // This stretch stays the last item of the column for good. Cards are inserted above it, so a
    // short list sits at the top instead of spreading over the height.
    m_column->addStretch(1);
    m_state = new LoadedStateView(scroll, this);
    m_state->setObjectName(QStringLiteral("botListState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    root->addWidget(m_state, 1);

    // The button is a child of the screen but in no layout, which lets it float over the list;
    // placeFab() has to position it by hand. It starts hidden because newFlow() offers the
    // templates held in m_meta, which a load has to bring first.
    m_fab = filledButton(QStringLiteral("New flow"), this, QStringLiteral("botNewFlow"), green,
                         QStringLiteral("add"));
    m_fab->hide();
    connect(m_fab, &QPushButton::clicked, this, [this] { detach(newFlow()); });

    // Goes through the button, so the opener obeys the same condition as a tap: while the button
    // is hidden during a load or after a failed one, nothing opens.
    screen_openers::declare(this, QStringLiteral("new flow"), [this] {
        if (m_fab->isVisible())
            m_fab->click();
    });
    // Must come last: load() runs at once up to its first wait and already uses m_state and m_fab
    // by then.
    detach(load());
}

bool BotFlowListScreen::isLoading() const
{
    return m_state->phase() == LoadedStateView::Phase::Loading;
}

// Refresh, retry, a finished action and a saved edit can all start a load, so two may overlap. The
// number from beginReload() tells them apart, and only the current one may change the data or the
// state view.
QCoro::Task<> BotFlowListScreen::load()
{
    QPointer<BotFlowListScreen> self(this);
    // The one list again: a failed reload keeps it on show, not current (no new flow is
    // offered until a load succeeds).
    const int load = m_state->beginReload();
    m_fab->hide();
    try {
        QCoro::Task<BotFlowList> fetching = BotFlowService::list();
        BotFlowList answer = co_await std::move(fetching);
        // The order matters: m_live and m_state are members, so they may be read only once self is
        // known to be alive.
        if (!self || !m_live->isLive() || !m_state->isCurrent(load))
            co_return;
        m_flows = answer.flows;
        m_meta = answer.meta;
    } catch (const std::exception &e) {
        // A failure of an outdated load is dropped, so it cannot put an error over the result of a
        // newer one. The members m_flows and m_meta keep their earlier values, and the new-flow
        // button stays hidden.
        if (self && m_state->isCurrent(load)) {
            m_state->fail(load, botFailureText(e).remove(QStringLiteral("Exception: ")));
        }
        co_return;
    }
    // Reached only with fresh data, since each failed or outdated path has returned. The cards are
    // drawn before the state view is told of success, so it has the new column to show.
    render();
    // The count is 1 even when there are no flows, because render() draws its own card for an
    // empty list, with buttons to start one.
    m_state->succeed(load, 1);
    m_fab->show();
    placeFab();
}

// Draws the column from scratch out of m_flows, m_meta and m_busy. It makes no request, so
// runForFlow() also calls it just to show a flow as busy or idle again.
void BotFlowListScreen::render()
{
    // Old cards are deleted later, not at once, because render() can run inside the signal of a
    // switch on one of those cards; deleting it directly would destroy the sender in the middle of
    // its own call. The closing stretch is left in place.
    clearLayoutItems(m_column, LayoutClear::DeleteLater, 0, 1);
    QWidget *host = m_column->parentWidget();
    int at = 0;
    // Inserts at a rising index from 0, so widgets appear in the order of the calls and the
    // stretch is pushed down behind them.
    const auto add = [&](QWidget *w) { m_column->insertWidget(at++, w); };

    QFrame *intro = card(host, QStringLiteral("botIntro"));
    auto *ih = new QHBoxLayout;
    ih->addWidget(iconLabel(QStringLiteral("smart_toy"), darkGreen, 28, intro), 0, Qt::AlignTop);
    ih->addWidget(
        text(QStringLiteral(
                 "When a number the CRM has never seen messages you, the live flow greets it, "
                 "asks your questions with tap-to-answer buttons, and follows the branch each "
                 "answer points to. Answers land on the chat (and on the lead: name, product, "
                 "score). The bot steps aside the moment anyone on the team replies."),
             intro),
        1);
    cardLayout(intro)->addLayout(ih);
    add(intro);

    // Only a notice: the flow cards below keep their switches, so a flow can still be set active
    // while the feature is off.
    if (!m_meta.featureEnabled) {
        QFrame *warn = card(host, QStringLiteral("botFeatureOff"), amberFill, 0xFFF1D78A);
        auto *wh = new QHBoxLayout;
        wh->addWidget(iconLabel(QStringLiteral("warning"), 0xFFB45309, 22, warn), 0, Qt::AlignTop);
        wh->addWidget(
            text(QStringLiteral(
                     "The bot is switched off for the WhatsApp number. Root can turn on \"Visual "
                     "chatbot / flow builder\" in WhatsApp Control -- until then no flow runs, "
                     "even an active one."),
                 warn),
            1);
        cardLayout(warn)->addLayout(wh);
        add(warn);
    }

    if (m_flows.isEmpty()) {
        QFrame *empty = card(host, QStringLiteral("botEmpty"));
        QVBoxLayout *ev = cardLayout(empty);
        ev->addWidget(iconLabel(QStringLiteral("account_tree"), grey, 40, empty), 0,
                      Qt::AlignHCenter);
        QLabel *title = heading(QStringLiteral("No flows yet"), empty);
        title->setAlignment(Qt::AlignHCenter);
        ev->addWidget(title);
        QLabel *hint = greyText(
            QStringLiteral("Start from a ready-made flow (all products, Unlisted desk, Recovery, "
                           "Callback, Quick lead), let AI build one from your words, or build one "
                           "from scratch."),
            empty);
        hint->setAlignment(Qt::AlignHCenter);
        ev->addWidget(hint);
        auto *bh = new QHBoxLayout;
        bh->addStretch(1);
        QPushButton *pick =
            filledButton(QStringLiteral("Pick a ready-made flow"), empty,
                         QStringLiteral("botPickReady"), green, QStringLiteral("auto_awesome"));
        connect(pick, &QPushButton::clicked, this, [this] { detach(newFlow()); });
        QPushButton *blank =
            outlinedButton(QStringLiteral("Start blank"), empty, QStringLiteral("botStartBlank"));
        // Skips the sheet: an empty id with the other defaults is the same call that the blank
        // choice in newFlow() ends in.
        connect(blank, &QPushButton::clicked, this, [this] { detach(edit(std::nullopt)); });
        bh->addWidget(pick);
        bh->addWidget(blank);
        bh->addStretch(1);
        ev->addLayout(bh);
        add(empty);
    }
    for (const BotFlow &flow : std::as_const(m_flows))
        add(flowCard(flow, host));
    auto *room = new QWidget(host);
    room->setFixedHeight(64); // clear of the floating button
    add(room);
}

// Everything the handlers need is copied into them. The flow reference points into m_flows, which
// the next load replaces, while a handler may still be waiting on an editor or a question.
QWidget *BotFlowListScreen::flowCard(const BotFlow &flow, QWidget *parent)
{
    auto *card = new TapCard(parent);
    // The name doubles as the style sheet id. For a flow with id 7 it is botFlowCard_7; a flow
    // without an id gets botFlowCard_0.
    const QString name = QStringLiteral("botFlowCard_%1").arg(flow.id.value_or(0));
    card->setObjectName(name);
    card->setCursor(Qt::PointingHandCursor);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#%1 { background: white; border: %2; border-radius: 12px; }")
            .arg(name, flow.isActive ? QStringLiteral("1.5px solid #00A884")
                                     : QStringLiteral("1px solid #E9EDEF")));
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(14, 12, 10, 12);
    auto *v = new QVBoxLayout;
    v->setSpacing(4);
    auto *top = new QHBoxLayout;
    QLabel *title = heading(flow.name, card, QStringLiteral("botFlowName"));
    title->setWordWrap(false);
    // Without wrapping, a label asks for the full width of its text. Ignoring that width lets a
    // long name be cut off instead of forcing the card wider or pushing out the LIVE pill.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(title, 1);
    if (flow.isActive) {
        auto *live = new WaPill(QStringLiteral("LIVE"), QColor::fromRgba(darkGreen),
                                QStringLiteral("bolt"), card);
        live->setObjectName(QStringLiteral("botFlowLive"));
        top->addWidget(live);
    }
    v->addLayout(top);
    if (!flow.description.isEmpty()) {
        QLabel *d = greyText(flow.description, card, QStringLiteral("botFlowDescription"));
        // Cuts the description to about two lines: with a line spacing of 16 the limit is 16 * 2 +
        // 2 = 34 pixels.
        d->setMaximumHeight(d->fontMetrics().lineSpacing() * 2 + 2);
        v->addWidget(d);
    }
    auto *counts = new QWidget(card);
    // The counts wrap onto further rows on a narrow screen, since the number of entries varies:
    // three are fixed, the AI and owner ones depend on the flow.
    auto *flowRow = new FlowLayout(counts, 12, 4);
    const auto count = [&](const QString &icon, const QString &value, const QString &objectName) {
        auto *w = new QWidget(counts);
        w->setObjectName(objectName);
        auto *ch = new QHBoxLayout(w);
        ch->setContentsMargins(0, 0, 0, 0);
        ch->setSpacing(4);
        ch->addWidget(iconLabel(icon, grey, 14, w));
        ch->addWidget(greyText(value, w));
        flowRow->addWidget(w);
    };
    count(QStringLiteral("format_list_numbered"), QStringLiteral("%1 steps").arg(flow.stepCount),
          QStringLiteral("botFlowSteps"));
    count(QStringLiteral("chat"), QStringLiteral("%1 chats").arg(flow.started),
          QStringLiteral("botFlowChats"));
    count(QStringLiteral("verified"), QStringLiteral("%1 qualified").arg(flow.qualified),
          QStringLiteral("botFlowQualified"));
    if (flow.useAi)
        count(QStringLiteral("auto_awesome"), QStringLiteral("AI replies"),
              QStringLiteral("botFlowAi"));
    if (!flow.assignToName.isEmpty())
        count(QStringLiteral("person"), QStringLiteral("Leads -> ") + flow.assignToName,
              QStringLiteral("botFlowOwner"));
    v->addWidget(counts);
    h->addLayout(v, 1);

    const qint64 id = flow.id.value_or(0);
    // Looking up a missing key gives false and adds nothing to the hash, so a flow with no entry
    // is idle.
    const bool idle = !m_busy.value(id);
    h->addWidget(rowSwitch(card, QStringLiteral("botFlowSwitch"), flow.isActive, idle,
                           [this, id](bool on) { detach(toggle(id, on)); }),
                 0, Qt::AlignTop);
    // The handlers that open the editor keep the optional, not the 0 fallback, because edit()
    // treats a present id as an existing flow and an absent one as a new flow.
    const std::optional<qint64> flowId = flow.id;
    h->addWidget(editDeleteMenu(
                     card, QStringLiteral("botFlow"), idle,
                     [this, flowId] { detach(edit(flowId)); },
                     [this, flow] { detach(remove(flow)); }),
                 0, Qt::AlignTop);
    card->onTap = [this, flowId] { detach(edit(flowId)); };
    return card;
}

QCoro::Task<> BotFlowListScreen::toggle(qint64 flowId, bool active)
{
    // The disabled switch is not the only guard: a second call for the same flow ends here while
    // the first request is still running.
    if (m_busy.value(flowId))
        co_return;
    QCoro::Task<> running =
        runForFlow(flowId, [flowId, active] { return BotFlowService::setActive(flowId, active); });
    co_await std::move(running);
}

// The shared path of the switch and delete. The callable is taken by value, so it and the ids it
// captured live in the coroutine for as long as the request runs.
QCoro::Task<> BotFlowListScreen::runForFlow(qint64 flowId, std::function<QCoro::Task<>()> call)
{
    QPointer<BotFlowListScreen> self(this);
    // Set before drawing, so the rebuilt card comes up with its switch and menu disabled for the
    // length of the request.
    m_busy.insert(flowId, true);
    render();
    try {
        QCoro::Task<> sending = call();
        co_await std::move(sending);
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The busy mark goes first, then the redraw. As m_flows was not touched, the switch jumps
        // back to the last loaded state, which undoes the user's flick after a failed request.
        m_busy.remove(flowId);
        if (m_live->isLive()) {
            render();
            toast(this, botFailureText(e), red);
        }
        co_return;
    }
    if (!self)
        co_return;
    // Cleared even when the screen is not live, so the flow does not stay locked; only the reload
    // is skipped then.
    m_busy.remove(flowId);
    if (m_live->isLive()) {
        QCoro::Task<> next = load();
        co_await std::move(next);
    }
}

// Takes the flow by value because its card, and the handler that held the flow, may be deleted
// while the question is open.
QCoro::Task<> BotFlowListScreen::remove(BotFlow flow)
{
    const qint64 id = flow.id.value_or(0);
    if (m_busy.value(id))
        co_return;
    QPointer<BotFlowListScreen> self(this);
    const QString question = QStringLiteral("\"%1\" will be removed. Chats it already ran keep "
                                            "their answers.")
                                 .arg(flow.name);
    QCoro::Task<bool> asking =
        ask(this, QStringLiteral("Delete flow?"), question, QStringLiteral("Cancel"),
            QStringLiteral("Delete"), QStringLiteral("botDeleteFlow"), red);
    const bool yes = co_await std::move(asking);
    // The busy mark is tested a second time since the wait for an answer may be long, and another
    // action on this flow could have started in between.
    if (!yes || !self || m_busy.value(id))
        co_return;
    QCoro::Task<> running = runForFlow(id, [id] { return BotFlowService::remove(id); });
    co_await std::move(running);
}

QCoro::Task<> BotFlowListScreen::edit(std::optional<qint64> flowId, bool fromSample,
                                      std::optional<QJsonObject> templ, bool ai)
{
    QPointer<BotFlowListScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QVariantMap args;
    // The key is left out for a new flow instead of being sent as 0, so the editor can tell the
    // two cases apart by its presence.
    if (flowId)
        args.insert(wa_bots_routes::argFlowId, *flowId);
    // The editor gets its own constant copy of the meta behind a shared pointer, so a reload that
    // replaces m_meta does not change it while the page is open.
    args.insert(wa_bots_routes::argMeta,
                QVariant::fromValue(BotMetaPtr(std::make_shared<const BotMeta>(m_meta))));
    args.insert(wa_bots_routes::argFromSample, fromSample);
    if (templ)
        args.insert(wa_bots_routes::argTemplate, *templ);
    args.insert(wa_bots_routes::argAi, ai);
    QCoro::Task<QVariant> opening = nav->push(wa_bots_routes::flowEditor, args);
    const QVariant saved = co_await std::move(opening);
    // An invalid result reads as false, so leaving the page without a reported save causes no
    // reload.
    if (self && m_live->isLive() && saved.toBool()) {
        QCoro::Task<> next = load();
        co_await std::move(next);
    }
}

// The sheet returns one value whose type carries the decision: a JSON object is a template, a
// string names one of the other starts, and an invalid value means it was closed without a choice.
QCoro::Task<> BotFlowListScreen::newFlow()
{
    QPointer<BotFlowListScreen> self(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("botNewFlowSheet"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(20, 16, 20, 20);
    v->setSpacing(10);
    v->addWidget(heading(QStringLiteral("Start a new flow"), content));
    v->addWidget(greyText(QStringLiteral("Pick a ready-made flow and change the words, let AI "
                                         "build one, or start blank. You can test every flow in "
                                         "the Test chat before switching it on."),
                          content));
    // Holds the sheet pointer that the cards look through. It belongs to this coroutine, which
    // stays suspended while the sheet is waiting for a choice.
    auto sheetRef = std::make_shared<SheetHost *>(nullptr);
    int n = 0;
    for (const QJsonObject &t : bot_json::objectsOf(m_meta.templates)) {
        const QJsonValue steps = t.value(QStringLiteral("steps"));
        // A template whose steps are missing or not a list is still offered, shown with 0 steps.
        const int stepCount = steps.isArray() ? int(steps.toArray().size()) : 0;
        v->addWidget(choiceCard(sheetRef.get(), QStringLiteral("botTemplate_%1").arg(n++),
                                templateIcon(t.value(QStringLiteral("icon")).toString()),
                                wa_json::anyText(t, QStringLiteral("name")),
                                wa_json::anyText(t, QStringLiteral("description")),
                                QStringLiteral("%1 steps").arg(stepCount), QVariant(t), false,
                                content));
    }
    if (m_meta.templates.isEmpty())
        v->addWidget(choiceCard(sheetRef.get(), QStringLiteral("botChoiceSample"),
                                QStringLiteral("account_tree"), QStringLiteral("Brevanta lead bot"),
                                QStringLiteral("Interest -> product -> name -> city -> budget."),
                                {}, QStringLiteral("sample"), false, content));
    v->addWidget(choiceCard(
        sheetRef.get(), QStringLiteral("botChoiceAi"), QStringLiteral("auto_awesome"),
        QStringLiteral("Describe it -- AI builds it"),
        QStringLiteral("Say what the bot should ask in your own words; AI drafts the questions and "
                       "buttons."),
        {}, QStringLiteral("ai"), true, content));
    v->addWidget(choiceCard(sheetRef.get(), QStringLiteral("botChoiceBlank"),
                            QStringLiteral("note_add"), QStringLiteral("Start blank"),
                            QStringLiteral("One question to begin with; add the rest yourself."),
                            {}, QStringLiteral("blank"), false, content));
    SheetOptions options;
    options.maxHeightFactor = 0.85;
    SheetHost *sheet = SheetHost::open(this, content, options);
    *sheetRef = sheet;
    QCoro::Task<QVariant> choosing = sheet->result();
    const QVariant choice = co_await std::move(choosing);
    // Checked before choosing a branch, because each branch calls edit() on this screen.
    if (!self || !m_live->isLive() || !choice.isValid())
        co_return;
    // The type has to be tested first: a JSON object does not turn into a useful string, so it
    // would otherwise fall through to the blank flow.
    if (choice.typeId() == QMetaType::QJsonObject) {
        QCoro::Task<> next = edit(std::nullopt, false, choice.toJsonObject());
        co_await std::move(next);
    } else if (choice.toString() == u"sample") {
        QCoro::Task<> next = edit(std::nullopt, true);
        co_await std::move(next);
    } else if (choice.toString() == u"ai") {
        QCoro::Task<> next = edit(std::nullopt, false, std::nullopt, true);
        co_await std::move(next);
    } else {
        QCoro::Task<> next = edit(std::nullopt);
        co_await std::move(next);
    }
}

// The floating button is outside the layout, so it would keep its old place when the window
// changes size.
void BotFlowListScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFab();
}

// Keeps the button 24 pixels from the right and bottom edges. On an 800 x 600 screen with a 130 x
// 40 button it lands at x = 800 - 130 - 24 = 646 and y = 600 - 40 - 24 = 536. Raising it keeps it
// above the list, its sibling.
void BotFlowListScreen::placeFab()
{
    m_fab->adjustSize();
    m_fab->move(width() - m_fab->width() - 24, height() - m_fab->height() - 24);
    m_fab->raise();
}
