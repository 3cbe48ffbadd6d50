/*
 * Shows the broadcasts as a list of tappable cards and keeps it up to date. Data reaches the
 * screen through load(): it checks the user's right once, asks BroadcastService for the list,
 * stores the answer in m_broadcasts and has showRows() rebuild the cards from it. The first load,
 * pull to refresh, Retry, the timer and the return from a detail page all go through that one
 * coroutine, and m_loads drops answers that a newer load has overtaken. The stack in m_pages holds
 * the list at index 0 and a lock page at index 1, so a refusal swaps the page instead of emptying
 * the screen.
 */
#include "features/wa_broadcasts/broadcasts/broadcast_list_screen.h"

#include "core/widgets/tap_area.h"

#include "features/wa_broadcasts/broadcasts/new_broadcast_dialog.h"
#include "features/wa_broadcasts/services/broadcast_service.h"
#include "features/wa_broadcasts/wa_broadcasts_routes.h"
#include "features/whatsapp/widgets/meta_display.h"
#include "features/whatsapp/widgets/wa_bc_look.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/session/access_right.h"
#include "core/session/lms_access.h"
#include "core/screen_openers.h"
#include "core/theme/icons.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/whatsapp/widgets/wa_dialog_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using namespace wa_bc_look;
using wa_broadcast::Broadcast;
using wa_broadcast::BroadcastService;

// Puts the count before the label, so countText("Sent", 12) reads "12 Sent". A colour of 0 stands
// for "none given" and falls back to slate. The label is escaped because the result is shown as
// rich text, where a "<" or "&" would otherwise be read as markup.
QString BroadcastListScreen::countText(const QString &label, qint64 count, QRgb color)
{
    return QStringLiteral("<span style=\"font-weight:800; color:%1\">%2</span> "
                          "<span style=\"color:%3\">%4</span>")
        .arg(hex(color ? color : slate), QString::number(count), hex(grey),
             label.toHtmlEscaped());
}

// The body has to exist before load() is started: the coroutine runs at once up to its first
// suspension and uses m_state, m_pages, m_new and the lock labels that buildBody() sets. The timer
// runs for the whole life of the screen; tick() decides whether a timeout leads to a request.
BroadcastListScreen::BroadcastListScreen(QWidget *parent)
    : QWidget(parent), m_broadcasts(std::make_unique<QList<Broadcast>>())
{
    setObjectName(QStringLiteral("broadcastListScreen"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = QStringLiteral("WhatsApp Broadcasts");
    options.showCategoryBar = false;
    options.builder = PortalPageShell::holding(buildBody());
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));

    m_timer = new QTimer(this);
    m_timer->setInterval(kRefreshMs);
    connect(m_timer, &QTimer::timeout, this, &BroadcastListScreen::tick);
    m_timer->start();
    screen_openers::declare(this, QStringLiteral("new broadcast"), [this] {
        // The button is hidden while the lock page is up, so this opener then does nothing, just
        // as a user could not press it.
        if (m_new->isVisible())
            m_new->click();
    });
    screen_openers::declare(this, QStringLiteral("first broadcast"), [this] {
        if (!m_broadcasts->isEmpty())
            detach(openBroadcast(m_broadcasts->first().id));
    });
    screen_openers::declare(this, QStringLiteral("sending broadcast"), [this] {
        for (const Broadcast &b : std::as_const(*m_broadcasts))
            if (b.status == QLatin1String("SENDING")) {
                detach(openBroadcast(b.id));
                return;
            }
    });
    detach(load());
}

// Defined here, where Broadcast is a complete type; the header just forward-declares it, and
// destroying the list behind m_broadcasts needs the full definition.
BroadcastListScreen::~BroadcastListScreen() = default;

// Builds the strip with the button and, below it, the two pages. The order of the addWidget()
// calls on m_pages is a contract with load(), which selects them by number: 0 is the list with its
// empty and failure states, 1 is the lock. The strip lies outside the stack, which is why load()
// has to hide and show m_new itself.
QWidget *BroadcastListScreen::buildBody()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("broadcastListBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto *strip = new QWidget(body);
    strip->setObjectName(QStringLiteral("broadcastStrip"));
    strip->setAttribute(Qt::WA_StyledBackground, true);
    strip->setStyleSheet(QStringLiteral("#broadcastStrip { background: white; border-bottom: 1px "
                                        "solid %1; }")
                             .arg(hex(border)));
    auto *sh = new QHBoxLayout(strip);
    sh->setContentsMargins(16, 10, 16, 10);
    sh->addWidget(
        textLabel(QStringLiteral(
                      "Send one approved template to many customers, each with their own name."),
                  strip),
        1);
    m_new = new QPushButton(icons::icon(QStringLiteral("add"), Qt::white),
                            QStringLiteral("New broadcast"), strip);
    m_new->setObjectName(QStringLiteral("newBroadcastButton"));
    m_new->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; padding: 6px "
                                        "14px; border-radius: 6px; }")
                             .arg(hex(deepBlue)));
    sh->addWidget(m_new);
    v->addWidget(strip);
    connect(m_new, &QPushButton::clicked, this, [this] { detach(newBroadcast()); });

    m_pages = new QStackedWidget(body);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_rows = new QWidget;
    m_rows->setObjectName(QStringLiteral("broadcastRows"));
    m_rows->setStyleSheet(QStringLiteral("#broadcastRows { background: %1; }").arg(hex(pageGround)));
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(16, 12, 16, 12);
    m_rowsLayout->setSpacing(10);
    scroll->setWidget(m_rows);
    pull_to_refresh::attach(scroll, [this] { detach(load()); });
    m_state = new LoadedStateView(scroll);
    auto *empty = new QWidget;
    auto *ev = new QVBoxLayout(empty);
    ev->setAlignment(Qt::AlignCenter);
    auto *megaphone = new QLabel(empty);
    megaphone->setPixmap(icons::icon(QStringLiteral("campaign"), QColor::fromRgba(lightGrey), 40)
                             .pixmap(40, 40));
    megaphone->setAlignment(Qt::AlignCenter);
    ev->addWidget(megaphone);
    auto *none = textLabel(QStringLiteral("No broadcasts yet"), empty, slate);
    none->setAlignment(Qt::AlignCenter);
    ev->addWidget(none);
    auto *hint =
        textLabel(QStringLiteral("Tap New broadcast to send a template to a list."), empty);
    hint->setAlignment(Qt::AlignCenter);
    ev->addWidget(hint);
    m_state->setEmptyWidget(empty);
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    m_pages->addWidget(m_state);

    // Broadcasting is switched off for this user (403): the lock and who can turn it on.
    auto *lock = new QWidget;
    lock->setObjectName(QStringLiteral("broadcastLock"));
    auto *lv = new QVBoxLayout(lock);
    lv->setAlignment(Qt::AlignCenter);
    auto *lockIcon = new QLabel(lock);
    lockIcon->setPixmap(
        icons::icon(QStringLiteral("lock"), QColor::fromRgba(grey), 40).pixmap(40, 40));
    lockIcon->setAlignment(Qt::AlignCenter);
    lv->addWidget(lockIcon);
    m_lockText = textLabel(QString(), lock);
    m_lockText->setObjectName(QStringLiteral("broadcastLockText"));
    m_lockText->setMinimumWidth(420);
    m_lockText->setAlignment(Qt::AlignCenter);
    lv->addWidget(m_lockText);
    m_lockHint =
        textLabel(QStringLiteral("Root can turn on 'Broadcast to a list' in WhatsApp Control."),
                  lock, lightGrey);
    m_lockHint->setAlignment(Qt::AlignCenter);
    lv->addWidget(m_lockHint);
    m_pages->addWidget(lock);
    v->addWidget(m_pages, 1);
    return body;
}

// Reloads quietly when at least one broadcast is live; one request covers the whole list, so the
// loop ends at the first match. Nothing happens before the right is granted. After a loud load was
// refused by the server m_broadcasts is empty, so the polling goes quiet by itself.
void BroadcastListScreen::tick()
{
    if (!m_allowed)
        return;
    for (const Broadcast &b : std::as_const(*m_broadcasts))
        if (b.isLive()) {
            detach(load(true));
            return;
        }
}

// A quiet load leaves the current page alone until it has an answer, and does not bring up the
// lock page when the server refuses; a loud one goes to the list page first and may end on the
// lock page. The widget can be destroyed during a co_await, so self is tested after each one
// before a member is touched.
QCoro::Task<> BroadcastListScreen::load(bool quiet)
{
    QPointer<BroadcastListScreen> self(this);
    // A granted right is remembered for the life of the screen. A refusal is not: m_allowed stays
    // false, so the next load asks again.
    if (!m_allowed) {
        // The page's LMS right, as the menu reads it; the server still decides what is shown.
        QCoro::Task<> reading = LmsAccess::load();
        co_await std::move(reading);
        if (!self)
            co_return;
        m_allowed = LmsAccess::can(wa_broadcasts_routes::broadcastsModule, QStringLiteral("view"));
        if (!m_allowed) {
            m_lockText->setText(AccessRight::refusalMessage());
            // The hint names the server's broadcasting switch, which would not help a user who
            // lacks the LMS right. The other refusal, further down, shows it again.
            m_lockHint->hide();
            m_pages->setCurrentIndex(1);
            m_new->hide();
            co_return;
        }
    }
    // Taken after the wait for the right, so the number follows the order in which the list
    // requests start. If a second load begins while this one waits, isCurrent(gen) turns false
    // here and the late answer cannot overwrite the newer one.
    const int gen = m_loads.begin();
    // Every load reads the one list again: over rows on show (the timer's included) it runs
    // under them and its failure keeps them, not current. A timer tick over no rows changes
    // nothing on show.
    int shown = 0;
    // shown stays 0 when no reload was begun in the view. The code below tests it to know whether
    // there is a reload to close with succeed() or fail().
    if (!quiet || m_state->showsRows())
        shown = m_state->beginReload();
    if (!quiet)
        m_pages->setCurrentIndex(0);
    int skipped = 0;
    try {
        QCoro::Task<QList<Broadcast>> loading = BroadcastService::list(&skipped);
        const QList<Broadcast> answer = co_await std::move(loading);
        // self comes first because m_loads is a member and may be gone along with the screen.
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        *m_broadcasts = answer;
    } catch (const wa_broadcast::BroadcastsDisabled &e) {
        if (!self || !m_loads.isCurrent(gen))
            co_return;
        // Rows on show stay where they are and the reload is marked failed; with no reload begun,
        // the refusal is dropped silently.
        if (quiet) {
            if (shown)
                m_state->fail(shown, e.message());
            co_return;
        }
        m_lockText->setText(e.message());
        m_lockHint->show();
        m_pages->setCurrentIndex(1);
        m_new->hide();
        // Emptying the list stops tick() from asking a server that has just refused.
        m_broadcasts->clear();
        m_state->fail(shown, e.message());
        co_return;
    } catch (const std::exception &e) {
        // A quiet load over no rows has nothing to mark as failed, so its error is passed over and
        // the view stays as it was.
        if (!self || !m_loads.isCurrent(gen) || !shown)
            co_return;
        m_state->fail(shown, wa_dialog_kit::failureText(e));
        co_return;
    }
    // An earlier refusal may have hidden the button and switched to the lock page; a successful
    // answer undoes both, for quiet loads too.
    m_new->show();
    m_pages->setCurrentIndex(0);
    showRows();
    // The second branch serves a quiet load that began with no rows, such as the one after the
    // very first broadcast was created: no reload is open, so the counts are handed over directly.
    if (shown) {
        m_state->succeed(shown, m_broadcasts->size(), skipped);
    } else {
        m_state->setRowCount(m_broadcasts->size());
        m_state->setSkipped(skipped);
    }
}

// Rebuilds all cards from m_broadcasts. The clearing also removes the trailing stretch, which is
// added again so that a short list stays at the top.
void BroadcastListScreen::showRows()
{
    clearLayout(m_rowsLayout, LayoutClear::Delete);
    for (const Broadcast &b : std::as_const(*m_broadcasts))
        m_rowsLayout->addWidget(card(b));
    m_rowsLayout->addStretch();
}

QWidget *BroadcastListScreen::card(const Broadcast &b)
{
    // The id is copied for the tap handler, since b refers to an element of a list that the next
    // load replaces.
    const qint64 id = b.id;
    auto *c = new TapArea([this, id] { detach(openBroadcast(id)); }, m_rows);
    c->setObjectName(QStringLiteral("broadcastCard"));
    c->setAttribute(Qt::WA_StyledBackground, true);
    c->setStyleSheet(cardSheet(QStringLiteral("broadcastCard")));
    auto *v = new QVBoxLayout(c);
    v->setContentsMargins(14, 12, 14, 12);
    v->setSpacing(6);
    auto *top = new QHBoxLayout;
    auto *name = new QLabel(b.name, c);
    // Plain text keeps a name that contains tags from being rendered as markup.
    name->setTextFormat(Qt::PlainText);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    top->addWidget(name);
    top->addWidget(new BroadcastStatusChip(b.status, b.statusLabel, c));
    top->addStretch();
    v->addLayout(top);

    QStringList parts{QStringLiteral("Template: ") + b.templateName};
    if (!b.createdBy.isEmpty())
        parts.append(QStringLiteral("by ") + b.createdBy);
    // A scheduled broadcast shows when it starts and others show when they started, so the line
    // carries at most one of the two times.
    const bool scheduled = b.status == QLatin1String("SCHEDULED");
    if (scheduled && !b.scheduledAt.isEmpty())
        parts.append(QStringLiteral("starts ") + meta_display::shortDateTime(b.scheduledAt));
    if (!b.startedAt.isEmpty() && !scheduled)
        parts.append(QStringLiteral("started ") + meta_display::shortDateTime(b.startedAt));
    auto *line = textLabel(parts.join(QStringLiteral("  ·  ")), c);
    line->setObjectName(QStringLiteral("broadcastCardLine"));
    v->addWidget(line);
    if (!b.lastError.isEmpty())
        v->addWidget(textLabel(b.lastError, c, failRed));

    auto *bar = new QProgressBar(c);
    bar->setObjectName(QStringLiteral("broadcastCardBar"));
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setRange(0, 100);
    // Clamping happens in 64 bits before the cast to int: a progress of 130 shows as 100 and -5 as
    // 0. With no numbers in the broadcast the bar stays at 0 whatever progress says.
    bar->setValue(b.summary.total > 0 ? int(std::clamp<qint64>(b.summary.progress, 0, 100)) : 0);
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #E5E7EB; border: none; "
                                      "border-radius: 3px; } QProgressBar::chunk { background: %1; "
                                      "border-radius: 3px; }")
                           .arg(hex(okGreen)));
    v->addWidget(bar);

    auto *counts = new QWidget(c);
    auto *flow = new FlowLayout(counts, 14, 4);
    flow->setContentsMargins(0, 0, 0, 0);
    auto add = [&](const QString &label, qint64 n, QRgb colour = 0) {
        auto *l = new QLabel(countText(label, n, colour), counts);
        l->setTextFormat(Qt::RichText);
        l->setObjectName(QStringLiteral("broadcastCount"));
        flow->addWidget(l);
    };
    add(QStringLiteral("Numbers"), b.summary.total);
    add(QStringLiteral("Sent"), b.summary.sent);
    add(QStringLiteral("Delivered"), b.summary.delivered);
    add(QStringLiteral("Read"), b.summary.read);
    // Failed and Waiting appear when they are above zero, and a draft leaves Waiting out: a draft
    // with 50 queued shows just Numbers, Sent, Delivered and Read.
    if (b.summary.failed > 0)
        add(QStringLiteral("Failed"), b.summary.failed, failRed);
    if (b.summary.queued > 0 && b.status != QLatin1String("DRAFT"))
        add(QStringLiteral("Waiting"), b.summary.queued);
    v->addWidget(counts);
    return c;
}

// The push is awaited until the detail page closes, then the list is read again even if nothing is
// live, because the detail page can change or delete the broadcast. The coroutine belongs to the
// screen and not to the tapped card, so a timer reload that deletes the card meanwhile does no
// harm.
QCoro::Task<> BroadcastListScreen::openBroadcast(qint64 id)
{
    QPointer<BroadcastListScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QVariantMap args{{wa_broadcasts_routes::argBroadcastId, id}};
    QCoro::Task<QVariant> pushing = nav->push(wa_broadcasts_routes::broadcastDetail, args);
    co_await std::move(pushing);
    if (self)
        co_await load(true);
}

QCoro::Task<> BroadcastListScreen::newBroadcast()
{
    // The button is on show from the start, so a click can arrive before the right has been read;
    // it is ignored then.
    if (!m_allowed)
        co_return;
    QPointer<BroadcastListScreen> self(this);
    QCoro::Task<std::optional<Broadcast>> asking = NewBroadcastDialog::ask(this);
    const std::optional<Broadcast> made = co_await std::move(asking);
    // A dialog closed without a result ends here. Otherwise the new broadcast opens directly, and
    // its card appears with the reload that follows the detail page.
    if (self && made)
        co_await openBroadcast(made->id);
}
