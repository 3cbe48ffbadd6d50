/*
 * Shows how many clients and associates have been spoken to, sorts the rest into contact gaps, and
 * opens the list behind each gap. loadCounts() fetches numbers keyed by gap code and then by party
 * type, and rebuild() recreates the whole body from them, so choices that must survive live in
 * members and in the list loader, not in widgets. From 840 pixels up, pick() changes a list and a
 * timeline beside the cards; below that it pushes a page for the gap. A save made from a list
 * reloads that list and the counts together. Open dashboards are also kept in a registry, through
 * which reloadOpenCounts() reaches them.
 */
#include "features/meetings_hub/screens/client_connect_screen.h"

#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/screen_layout.h"
#include "core/widgets/sheet_host.h"
#include "core/widgets/loaded_state.h"
#include "features/meetings/services/crm_meetings_service.h"
#include "features/meetings/widgets/follow_up_form_sheet.h"
#include "features/meetings/widgets/meeting_form_sheet.h"
#include "features/meetings/widgets/meetings_filter_product.h"
#include "features/meetings_hub/widgets/hub_kit.h"
#include "features/meetings_hub/widgets/party_rows.h"
#include "features/meetings/widgets/meetings_kit.h"
#include "features/meetings/widgets/meetings_look.h"
#include "features/meetings_hub/meetings_hub_routes.h"
#include "features/meetings_hub/models/party_list_loader.h"
#include "features/meetings_hub/screens/party_timeline_screen.h"
#include "features/meetings_hub/widgets/party_list_body.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// A QCoro task starts running when it is created, so the given tasks are already under way and the
// loop merely waits for them in turn. The total wait is about that of the slowest one, and an
// empty vector finishes at once.
QCoro::Task<> allOf(std::vector<QCoro::Task<>> tasks)
{
    for (auto &t : tasks)
        co_await std::move(t);
}

// The next-step action of a gap for a row, and what it opens.
void nextStep(QWidget *context, const CrmGap &gap, const QString &type, qint64 id, const QString &name,
              std::function<QCoro::Task<>()> onSaved)
{
    // The gap's own flag picks the form: never_met carries true and opens scheduling, no_followup
    // carries false and opens the follow-up log. The task is detached so that the click handler
    // returns at once, and onSaved travels with the form.
    if (gap.meeting)
        detach(meeting_forms::scheduleMeeting(context, type, id, name, onSaved));
    else
        detach(meeting_forms::logFollowUp(context, type, id, name, onSaved));
}

// Returns the button's text and icon name. It tests the same flag as nextStep(), and the two must
// stay in step or a button would promise one form and open the other.
QPair<QString, QString> nextStepLabel(const CrmGap &gap)
{
    return gap.meeting ? qMakePair(QStringLiteral("Schedule"), QStringLiteral("event"))
                       : qMakePair(QStringLiteral("Follow up"), QStringLiteral("add_comment"));
}

} // namespace

namespace client_connect {

// The order matters: summaryCard() lays the tiles out in it, two to a row, and gapOf() falls back
// on the first entry. Each code doubles as a key into the fetched counts and as the loader's gap
// filter, so changing one here changes what is looked up. The list is a function static, so
// references to it stay valid.
const QList<CrmGap> &gaps()
{
    static const QList<CrmGap> list{
        {QStringLiteral("not_contacted"), QStringLiteral("Never spoken to"), QStringLiteral("No meeting held, no follow-up logged"),
         QStringLiteral("phone_disabled"), 0xFFDC2626, true},
        {QStringLiteral("no_contact_30d"), QStringLiteral("No contact in 30 days"), QStringLiteral("Spoken to before, quiet since"),
         QStringLiteral("hourglass_empty"), 0xFFEA580C, false},
        {QStringLiteral("never_met"), QStringLiteral("Never met"), QStringLiteral("No meeting held yet"),
         QStringLiteral("person_search"), 0xFF7C3AED, true},
        {QStringLiteral("no_followup"), QStringLiteral("No follow-up"), QStringLiteral("Met, nothing logged since"),
         QStringLiteral("forum"), 0xFF004B93, false}};
    return list;
}

// An unknown code yields the first gap, not_contacted, so callers need no empty case. That relies
// on the list having at least one entry.
CrmGap gapOf(const QString &code)
{
    for (const CrmGap &g : gaps())
        if (g.code == code)
            return g;
    return gaps().first();
}

// Share of parties spoken to, as a whole percentage. With 8 in total and 3 not contacted, 5 / 8 is
// 0.625 and 62.5 rounds up to 63. The cast to double comes before the division, since integer
// division would give 0, and a total of zero or less returns 0 without dividing.
int spokenPercent(int total, int notContacted)
{
    if (total <= 0)
        return 0;
    const double fraction = double(total - notContacted) / total;
    return int(std::lround(fraction * 100));
}

} // namespace client_connect

namespace {

// Screens add themselves in their constructor and do not remove themselves: a QPointer turns null
// when its screen is destroyed, and the dead entries are swept out at the next reloadOpenCounts().
QList<QPointer<CrmClientConnectScreen>> &openScreens()
{
    static QList<QPointer<CrmClientConnectScreen>> list;
    return list;
}

} // namespace

QCoro::Task<> client_connect::reloadOpenCounts()
{
    // The sweep has to come first, because the loop below calls through each pointer without
    // testing it.
    openScreens().removeAll(nullptr);
    std::vector<QCoro::Task<>> loads;
    for (const QPointer<CrmClientConnectScreen> &screen : std::as_const(openScreens()))
        loads.push_back(screen->loadCounts());
    // The loads were all started in the loop above, so several open dashboards fetch side by side
    // and this only waits for the last.
    for (auto &t : loads)
        co_await std::move(t);
}

CrmClientConnectScreen::CrmClientConnectScreen(QWidget *parent) : QWidget(parent)
{
    openScreens().append(this);
    setObjectName(QStringLiteral("crmClientConnectScreen"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmClientConnectScreen{background:#F5F7FA;}"));
    m_live = new LiveState(this, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *refreshButton = new QToolButton;
    refreshButton->setObjectName(QStringLiteral("connectRefresh"));
    refreshButton->setToolTip(QStringLiteral("Refresh"));
    refreshButton->setAutoRaise(true);
    refreshButton->setIcon(icons::icon(QStringLiteral("refresh"), QColor(mtg::brandBlue), 20));
    connect(refreshButton, &QToolButton::clicked, this, [this] { detach(refresh()); });
    QToolButton *back = hub_kit::backButton(this);
    outer->addWidget(crm_meetings_ui::mtgAppBar(QStringLiteral("Client Connect"),
                                                QStringLiteral("Who has been spoken to, and who has not"), back,
                                                {refreshButton}));
    auto *bodyHost = new QWidget;
    m_body = new QVBoxLayout(bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(bodyHost, this);
    m_state->setObjectName(QStringLiteral("connectState"));
    m_state->setFailureTitle(QStringLiteral("Could not load the dashboard"));
    // Retry repeats just the counts, which is what this state view tracks, while the toolbar's
    // refresh also reloads the party list.
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadCounts()); });
    outer->addWidget(m_state, 1);
    // The width class is recorded before the first build so that resizeEvent() has a value to
    // compare with. This rebuild leaves the body empty, as there are no counts yet; the one that
    // fills it comes from loadCounts().
    m_lastWide = width() >= 840;
    rebuild();
    detach(loadCounts());
    screen_openers::declare(this, QStringLiteral("never met clients"),
                            [this] { pick(QStringLiteral("client"), QStringLiteral("never_met")); });
}

CrmClientConnectScreen::~CrmClientConnectScreen()
{
    // The loader exists only once a wide layout or a wide pick has needed it, hence the test. It
    // is a child object, deleted after this body has run, so it is told to stop while it is still
    // alive.
    if (m_loader)
        m_loader->dispose();
}

void CrmClientConnectScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Rebuilds only when the width crosses 840: going from 900 to 1000 keeps the widgets, going
    // from 900 to 800 swaps the layout. Rebuilding on every resize would throw away the search
    // field and the list each time.
    if ((width() >= 840) != m_lastWide) {
        m_lastWide = width() >= 840;
        rebuild();
    }
}

// The outer key is a gap code or "total", the inner one the party type. A missing entry gives
// nullopt and not 0, which lets a tile tell an unknown count from a real zero.
std::optional<int> CrmClientConnectScreen::count(const QString &key, const QString &type) const
{
    if (!m_counts || !m_counts->contains(key) || !m_counts->value(key).contains(type))
        return std::nullopt;
    return m_counts->value(key).value(type);
}

// Creates the list loader on first need, from the current gap, products and type. Later calls do
// nothing, so changes to those members must also be passed to an existing loader, as pick() and
// setProducts() do.
void CrmClientConnectScreen::ensureLoader()
{
    if (m_loader)
        return;
    CrmPartyListOptions options;
    options.gap = m_gap;
    options.products = m_products;
    options.type = m_type;
    m_loader = new CrmPartyListLoader(options, this);
}

QCoro::Task<> CrmClientConnectScreen::loadCounts()
{
    QPointer<CrmClientConnectScreen> self(this);
    // The counts of these products: the same ones again keep them on show should the load
    // fail; other products never show the earlier counts as their own.
    const int load = m_state->beginView(m_products.join(QLatin1Char('\n')));
    const auto fetch = [this] { return CrmMeetingsService::fetchGapCountsByType(m_products); };
    auto fetching = hub_kit::fetchForLoad(self, m_state, load, fetch);
    const auto got = co_await std::move(fetching);
    // The screen may have been destroyed during the wait, so self is tested before any member is
    // touched. An empty result leaves m_counts as it was.
    if (!got || !self)
        co_return;
    // Stored before the rebuild, which draws from m_counts and builds nothing while it is empty.
    m_counts = got;
    rebuild();
    m_state->succeed(load, 1);
}

QCoro::Task<> CrmClientConnectScreen::refresh()
{
    // Both loads are started before either is awaited, so the counts and the list refresh at the
    // same time.
    std::vector<QCoro::Task<>> tasks;
    tasks.push_back(loadCounts());
    if (m_loader)
        tasks.push_back(m_loader->reload());
    co_await allOf(std::move(tasks));
}

void CrmClientConnectScreen::pick(const QString &type, const QString &gap)
{
    if (width() >= 840) {
        // The members are set before ensureLoader() so that a new loader starts with them; the two
        // setters after it are for a loader that already existed. The party is dropped because it
        // may not belong to the newly chosen list.
        m_type = type;
        m_gap = gap;
        m_party.reset();
        ensureLoader();
        m_loader->setType(type);
        m_loader->setGap(gap);
        rebuild();
        return;
    }
    // The page's changes reach the counts through its change callback (reloadOpenCounts).
    if (Navigator *nav = Navigator::of(this))
        detach(nav->push(meetings_hub_routes::gapList(), {{QStringLiteral("gap"), gap},
                                                          {QStringLiteral("partyType"), type},
                                                          {QStringLiteral("products"), m_products}}));
}

void CrmClientConnectScreen::setProducts(const QStringList &codes)
{
    // Must precede loadCounts(), which reads m_products both for its view key and for the fetch.
    // There is no rebuild here, as loadCounts() does one when the new counts arrive.
    m_products = codes;
    m_party.reset();
    if (m_loader)
        m_loader->setProducts(codes);
    detach(loadCounts());
}

QWidget *CrmClientConnectScreen::productFilter()
{
    auto *f = new CrmProductFilter;
    f->setObjectName(QStringLiteral("connectProducts"));
    // Each rebuild makes a fresh filter, so the selection has to be put back from m_products.
    f->setSelected(m_products);
    f->setMaximumWidth(360);
    stylePickerButton(f);
    QPointer<CrmClientConnectScreen> self(this);
    f->setOnChanged([self](QStringList codes) { if (self) self->setProducts(codes); });
    return f;
}

QWidget *CrmClientConnectScreen::summaryCard(const QString &type, bool compact)
{
    const bool clients = type == QLatin1String("client");
    // Missing counts are taken as 0 here, so with no total both the percentage and the bar show 0.
    const int total = count(QStringLiteral("total"), type).value_or(0);
    const int never = count(QStringLiteral("not_contacted"), type).value_or(0);
    const int percent = client_connect::spokenPercent(total, never);
    auto *card = new MtgCard(14);
    card->setObjectName(clients ? QStringLiteral("connectClients") : QStringLiteral("connectAssociates"));
    auto *col = new QVBoxLayout(card);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setFixedSize(32, 32);
    icon->setAlignment(Qt::AlignCenter);
    icon->setPixmap(icons::icon(clients ? QStringLiteral("person") : QStringLiteral("group"), QColor(mtg::brandBlue), 18).pixmap(18, 18));
    icon->setStyleSheet(QStringLiteral("background:rgba(0,75,147,0.08);border-radius:8px;"));
    top->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(crm_meetings_ui::plainLabel(clients ? QStringLiteral("Clients") : QStringLiteral("Associates (BA)"),
                                                  QStringLiteral("font-size:14px;font-weight:700;color:#1E293B;"), {}, false));
    titles->addWidget(crm_meetings_ui::plainLabel(QString::number(total) + QStringLiteral(" you look after"),
                                                  QStringLiteral("font-size:11.5px;color:#64748B;"), {}, false));
    top->addLayout(titles, 1);
    auto *pc = new QVBoxLayout;
    auto *pct = crm_meetings_ui::plainLabel(QString::number(percent) + QStringLiteral("%"),
                                            QStringLiteral("font-size:22px;font-weight:800;color:#004B93;"),
                                            QStringLiteral("connectPercent"), false);
    pct->setAlignment(Qt::AlignRight);
    pc->addWidget(pct);
    auto *spoken = crm_meetings_ui::plainLabel(QStringLiteral("spoken to"), QStringLiteral("font-size:11px;color:#64748B;"), {}, false);
    spoken->setAlignment(Qt::AlignRight);
    pc->addWidget(spoken);
    top->addLayout(pc);
    col->addLayout(top);
    auto *bar = new QProgressBar(card);
    bar->setRange(0, 1000);
    // The bar runs to 1000 to move in finer steps than the label: 5 of 8 spoken to sets it to 625
    // while the text reads 63%.
    bar->setValue(total > 0 ? int(std::lround(1000.0 * (total - never) / total)) : 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    col->addWidget(bar);
    QList<QWidget *> tiles;
    const bool wide = width() >= 840;
    for (const CrmGap &g : client_connect::gaps()) {
        // An absent count becomes an invalid QVariant, which keeps it distinct from a zero. The
        // tile is highlighted only in the wide layout, where the list it selects is on show.
        const std::optional<int> v = count(g.code, type);
        auto *tile = new MtgKpiTile(g.icon, g.label, g.hint, v ? QVariant(*v) : QVariant(), QColor::fromRgba(g.color),
                                    wide && m_type == type && m_gap == g.code, compact, card);
        tile->setObjectName(QStringLiteral("gap_") + type + QLatin1Char('_') + g.code);
        const QString code = g.code;
        QPointer<CrmClientConnectScreen> self(this);
        connect(tile, &MtgKpiTile::tapped, this, [self, type, code] { if (self) self->pick(type, code); });
        tiles.append(tile);
    }
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    // Fills two columns row by row: index 2 goes to row 1, column 0, and index 3 to row 1, column
    // 1.
    for (int i = 0; i < tiles.size(); ++i)
        grid->addWidget(tiles[i], i / 2, i % 2);
    col->addLayout(grid);
    return card;
}

void CrmClientConnectScreen::rebuild()
{
    // Deletion is deferred because a rebuild is often triggered by a widget inside this body, such
    // as a tile or the toggle. Deleting at once would destroy the sender while its signal is still
    // being handled.
    clearLayout(m_body, LayoutClear::HideAndDeleteLater);
    QWidget *host = m_body->parentWidget();
    if (!m_counts)
        return;
    if (width() < 840) {
        auto *scroll = new QScrollArea(host);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *inner = new QWidget;
        auto *c = new QVBoxLayout(inner);
        c->setContentsMargins(12, 12, 12, 24);
        c->setSpacing(12);
        c->addWidget(productFilter());
        c->addWidget(summaryCard(QStringLiteral("client"), true));
        c->addWidget(summaryCard(QStringLiteral("associate"), true));
        c->addStretch();
        scroll->setWidget(inner);
        pull_to_refresh::attach(scroll, [this] { detach(loadCounts()); });
        m_body->addWidget(scroll, 1);
        return;
    }
    // Needed before the search field and list body below, which use m_loader directly.
    ensureLoader();
    auto *wrap = new QWidget;
    auto *c = new QVBoxLayout(wrap);
    c->setContentsMargins(16, 12, 16, 16);
    c->setSpacing(12);
    c->addWidget(productFilter());
    auto *cards = new QHBoxLayout;
    cards->setSpacing(16);
    cards->addWidget(summaryCard(QStringLiteral("client"), false), 1);
    cards->addWidget(summaryCard(QStringLiteral("associate"), false), 1);
    c->addLayout(cards);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *listCard = new MtgCard(0);
    listCard->setFixedWidth(440);
    auto *lc = new QVBoxLayout(listCard);
    lc->setContentsMargins(12, 10, 12, 0);
    lc->setSpacing(8);
    const CrmGap gap = client_connect::gapOf(m_gap);
    lc->addWidget(mtg_kit::meta(gap.icon, gap.label, 400));
    // Both sides of the toggle show the count for the chosen gap: with never_met, one shows its
    // clients and the other its associates.
    auto countOf = [this](const QString &type) {
        const auto v = count(m_gap, type);
        return v ? QVariant(*v) : QVariant();
    };
    auto *toggle = new MtgToggle({{QStringLiteral("client"), QStringLiteral("Clients"), QStringLiteral("person"), countOf(QStringLiteral("client"))},
                                  {QStringLiteral("associate"), QStringLiteral("Associates"), QStringLiteral("group"), countOf(QStringLiteral("associate"))}},
                                 m_type, true, listCard);
    toggle->setObjectName(QStringLiteral("connectType"));
    connect(toggle, &MtgToggle::changed, this, [this](const QVariant &v) { pick(v.toString(), m_gap); });
    lc->addWidget(toggle);
    auto *search = mtgSearchField(m_type == QLatin1String("client") ? QStringLiteral("Search client by name, code, PAN or phone")
                                                                    : QStringLiteral("Search associate by name, code or PAN"),
                                  listCard);
    search->setObjectName(QStringLiteral("connectSearch"));
    // The field is new after each rebuild, so the typed text is restored from the loader.
    // textEdited fires for user input only, so setting the text in code does not start a search.
    search->setText(m_loader->searchText());
    connect(search, &QLineEdit::textEdited, m_loader, &CrmPartyListLoader::onSearchChanged);
    lc->addWidget(search);
    auto *body = new CrmPartyListBody(m_loader, listCard);
    body->setObjectName(QStringLiteral("connectList"));
    QPointer<CrmClientConnectScreen> self(this);
    body->setOnOpen([self](QString type, qint64 id, QString name) {
        if (!self)
            return;
        // Whether the user may work on this party is read from the loader now and kept with the
        // choice, so later rebuilds do not depend on the row still being loaded.
        self->m_party = Party{type, id, name, self->m_loader->canWorkOn(id)};
        self->rebuild();
    });
    body->setIsSelected([self](const QString &type, qint64 id) {
        // Type and id are compared together, so a client and an associate that share a number are
        // not both marked.
        return self && self->m_party && self->m_party->type == type && self->m_party->id == id;
    });
    body->setTrailing([gap](const QString &, qint64) { return nextStepLabel(gap); },
                      [self, gap](QString type, qint64 id, QString name) {
                          if (self)
                              nextStep(self, gap, type, id, name, [self]() -> QCoro::Task<> {
                                  if (self)
                                      co_await self->refresh();
                              });
                      });
    lc->addWidget(body, 1);
    row->addWidget(listCard);
    auto *right = new MtgCard(0);
    auto *rc = new QVBoxLayout(right);
    rc->setContentsMargins(0, 0, 0, 0);
    if (!m_party) {
        rc->addWidget(new MtgEmpty(QStringLiteral("timeline"), QStringLiteral("No client or associate selected"),
                                   QStringLiteral("Pick one on the left to see their meetings and follow-ups.")),
                      0, Qt::AlignCenter);
    } else {
        // The row's own may-work flag, never a blanket one.
        const bool mayWork = m_party->canWork;
        rc->addWidget(new CrmPartyTimelineScreen(
            m_party->type, m_party->id, m_party->name, mayWork,
            [self] {
                if (!self)
                    return;
                // Clearing the party brings back the placeholder. The rebuild removes the very
                // timeline that made this call, which works because its deletion is deferred.
                self->m_party.reset();
                self->rebuild();
            },
            [self](QString type, qint64 id, QString name, bool canWork) {
                if (!self)
                    return;
                // The timeline can lead to another party and supplies that party's own canWork,
                // which replaces the earlier one.
                self->m_party = Party{type, id, name, canWork};
                self->rebuild();
            }));
    }
    row->addWidget(right, 1);
    c->addLayout(row, 1);
    // Where the window is too low for the cards over the list (notices over it included), the
    // whole scrolls.
    m_body->addWidget(screen_layout::scrollWhenShort(wrap, host), 1);
}

CrmGapListScreen::CrmGapListScreen(CrmGap gap, QString type, QStringList products,
                                   std::function<QCoro::Task<>()> onChanged, QWidget *parent)
    : QWidget(parent), m_gap(std::move(gap)), m_onChanged(std::move(onChanged))
{
    setObjectName(QStringLiteral("crmGapListScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#crmGapListScreen{background:white;}"));
    CrmPartyListOptions options;
    // Reads m_gap and not the gap parameter, which was moved from in the initialiser list.
    options.gap = m_gap.code;
    options.products = products;
    m_loader = new CrmPartyListLoader(options, this);
    m_loader->setType(type);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    auto *back = hub_kit::backButton(this);
    // With products chosen, the subtitle names them after the gap's hint.
    const QString subtitle = products.isEmpty()
                                 ? m_gap.hint
                                 : m_gap.hint + QStringLiteral(" · ") + CrmProductFilter::labelOf(products);
    col->addWidget(crm_meetings_ui::mtgAppBar(m_gap.label, subtitle, back));
    auto *hw = new QWidget(this);
    hw->setObjectName(QStringLiteral("gapListHeader"));
    auto *hl = new QVBoxLayout(hw);
    hl->setContentsMargins(12, 8, 12, 8);
    hl->addWidget(new CrmPartyListHeader(m_loader, false, hw));
    col->addWidget(hw);
    auto *divider = new QWidget(this);
    divider->setFixedHeight(1);
    divider->setAttribute(Qt::WA_StyledBackground);
    divider->setStyleSheet(QStringLiteral("background:#E2E8F0;"));
    col->addWidget(divider);
    auto *body = new CrmPartyListBody(m_loader, this);
    QPointer<CrmGapListScreen> self(this);
    body->setOnOpen([self](QString type, qint64 id, QString name) {
        if (!self)
            return;
        Navigator *nav = Navigator::of(self);
        if (!nav)
            return;
        // The timeline page may have logged something: the list and the counts follow.
        auto open = [](QPointer<CrmGapListScreen> self, Navigator *nav, QVariantMap args) -> QCoro::Task<> {
            // The lambda captures nothing and takes all it needs as parameters. Parameters are
            // copied into the coroutine frame, while captures would be lost with the lambda object
            // when the click handler returns, long before the page closes.
            auto page = nav->push(meetings_hub_routes::partyTimeline(), args);
            co_await std::move(page);
            if (self)
                co_await self->saved();
        };
        detach(open(self, nav,
                    {{QStringLiteral("partyType"), type},
                     {QStringLiteral("partyId"), id},
                     {QStringLiteral("partyName"), name},
                     {QStringLiteral("mayWork"), self->m_loader->canWorkOn(id)}}));
    });
    // A local copy lets the two callbacks below hold the gap by value, without reaching into the
    // screen.
    const CrmGap g = m_gap;
    body->setTrailing([g](const QString &, qint64) { return nextStepLabel(g); },
                      [self, g](QString type, qint64 id, QString name) {
                          if (self)
                              nextStep(self, g, type, id, name, [self]() -> QCoro::Task<> {
                                  if (self)
                                      co_await self->saved();
                              });
                      });
    col->addWidget(body, 1);
}

QCoro::Task<> CrmGapListScreen::saved()
{
    // The list and the counts beneath, together.
    auto cb = m_onChanged;
    // The list reload starts before the callback so that both run together. The task and the
    // callback are held as locals, so nothing of the screen is read after the first wait, even if
    // it has been closed by then.
    auto list = m_loader->reload();
    if (cb) {
        auto counts = cb();
        co_await std::move(counts);
    }
    co_await std::move(list);
}

CrmGapListScreen::~CrmGapListScreen()
{
    // No null test is needed, as the constructor always creates the loader.
    m_loader->dispose();
}
