/*
 * Shows login accounts as a filterable grid of cards and lets one be opened for editing. State
 * lives in a few members (the accounts, the insights, the query, the slice, the loading and error
 * marks), and render() rebuilds the view from them, so code changes the members first and then
 * calls render(). load() fetches the accounts and, once they have arrived, starts loadInsights(),
 * whose findings decide which cards carry the Review flag. A saved edit comes back through edit()
 * or openAdvisor() to apply(), which swaps the account in place and asks for the insights again.
 * Work resumed after a wait first checks that the screen still exists and is live, and the two
 * loads also check that no newer run has replaced them.
 */
#include "features/employees/screens/login_access_screen.h"

#include "features/employees/access/access_advisor.h"

#include "core/async.h"
#include "core/screen_openers.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/effects.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/not_current_notice.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/smart_search_field.h"
#include "core/widgets/snack_bar.h"
#include "features/employees/services/login_access_service.h"
#include "features/employees/widgets/employee_page.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/employees/widgets/login_access_dialog.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace employee_ui;
namespace las = login_access_screen;

namespace {

// These colours are read through QColor::fromRgba(), which honours the top byte as alpha, so each
// needs its leading FF; with 00 there the colour would be fully transparent.
constexpr QRgb kVioletLock = 0xFF6D28D9;
constexpr QRgb kBlockedTint = 0xFFFCA5A5;
constexpr QRgb kLimitedTint = 0xFFFFC38A;
constexpr QRgb kLockedTint = 0xFFC4B5FD;
constexpr QRgb kWarnBar = 0xFF9A3412;
constexpr QRgb kOkBar = 0xFF00B853;
// Used twice in apply(): as the warning bar's duration and as the delay before the confirmation.
// The two must stay equal, or the confirmation would cut the warnings short or leave a gap.
constexpr int kWarningMs = 8000;
constexpr int kEntranceMs = 900;

// One filter chip: the slice it selects and how it looks. The key travels through the filter bar
// as a string and is matched back to the slice, so keys must be unique within the table.
struct AccessSliceLook
{
    LoginAccessScreen::Slice slice;
    const char *key;
    const char *label;
    const char *icon;
    QRgb tint;
};

// The order here is the order of the chips. A new slice needs a row here and a case in visible();
// without the row it has no chip and no key to mark as selected.
const AccessSliceLook kAccessSlices[] = {
    {LoginAccessScreen::Slice::All, "all", "Everyone", "groups", kBrand},
    {LoginAccessScreen::Slice::Blocked, "blocked", "Blocked", "block", kRed},
    {LoginAccessScreen::Slice::Restricted, "restricted", "Device-limited", "devices", kOrange},
    {LoginAccessScreen::Slice::Pinned, "pinned", "Machine-locked", "memory", kVioletLock},
};

QString statOf(qsizetype n)
{
    return QString::number(n);
}

} // namespace

// Builds the fixed frame once; the chips, cards and notices inside it are filled by render(). The
// first load is not started here but posted to the event loop.
LoginAccessScreen::LoginAccessScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("loginAccessScreen"));
    const RosterPanel panel =
        rosterPanel(QStringLiteral("hrms_login_access"),
                    QStringLiteral("Search a name, login email or MAC address"),
                    QStringLiteral("accessSearch"), this, [this](const QString &t) { setQuery(t); });
    QWidget *body = panel.body;
    QVBoxLayout *column = panel.column;
    m_search = panel.search;
    m_chipsBox = panel.chipsBox;
    m_roster = new QWidget;
    auto *rosterColumn = new QVBoxLayout(m_roster);
    rosterColumn->setContentsMargins(0, 0, 0, 0);
    // Two separate bodies for the state view: one for the roster and one for a roster with no
    // accounts at all. render() has to fill the one the view is showing.
    auto *rows = new QWidget;
    m_rosterBox = new QVBoxLayout(rows);
    m_rosterBox->setContentsMargins(0, 0, 0, 0);
    auto *none = new QWidget;
    m_noAccountsBox = new QVBoxLayout(none);
    m_noAccountsBox->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(rows);
    m_state->setObjectName(QStringLiteral("accessState"));
    m_state->setEmptyWidget(none);
    m_state->setLoadingWidget(new WfSkeletonList(6, 104, QMargins(0, 4, 0, 16)));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    // A load that outlives the view's time limit fails there.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // Only the two failing phases matter here. Failed takes over the view's message, which
        // stops render() from drawing the roster; Stale leaves m_error unset, so the earlier
        // roster stays drawn.
        if (p != LoadedStateView::Phase::Failed && p != LoadedStateView::Phase::Stale)
            return;
        if (p == LoadedStateView::Phase::Failed)
            m_error = m_state->message();
        m_loading = false;
        render();
    });
    rosterColumn->addWidget(m_state, 1);
    // Resizes are watched on the roster rather than on the screen, because its width is what
    // decides the column count; see eventFilter().
    m_roster->installEventFilter(this);
    column->addWidget(new WfContent(m_roster, false), 1);

    auto *badge = new QFrame;
    badge->setObjectName(QStringLiteral("accessViewOnly"));
    badge->setStyleSheet(QStringLiteral("#accessViewOnly{background:rgba(255,255,255,0.16);"
                                        "border:1px solid rgba(255,255,255,0.22);border-radius:8px;}"));
    auto *badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(8, 3, 8, 3);
    badgeRow->setSpacing(4);
    badgeRow->addWidget(iconLabel(QStringLiteral("visibility"), 14, Qt::white));
    badgeRow->addWidget(label(QStringLiteral("VIEW ONLY"), 10.5, Qt::white, 700));
    m_badge = badge;
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("accessReload"), this, [this] {
        if (!m_loading)
            detach(load());
    });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Login Access");
    o.subtitle = QStringLiteral("Who gets in, and from where");
    o.body = body;
    m_advisor = new AdvisorButton;
    connect(m_advisor, &QAbstractButton::clicked, this, [this] { detach(openAdvisor()); });
    o.actions = {m_badge, m_advisor, m_reload};
    m_scaffold = WorkforceScaffold::fill(this, o);
    // render() dereferences the badge, both buttons, the scaffold, the search field and the boxes,
    // so it can run only after all of them have been set.
    render();
    screen_openers::declare(this, QStringLiteral("account access"), [this] {
        if (!m_data.users.isEmpty())
            detach(edit(m_data.users.first()));
    });
    // Goes through the button's own click, so this route obeys the same enabled state as the user
    // does.
    screen_openers::declare(this, QStringLiteral("access advisor"), [this] {
        if (m_advisor->isEnabled())
            m_advisor->click();
    });
    // The zero delay lets the constructor finish and the caller place the widget before the load
    // begins. The live check is made when the timer fires, not when it is set.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

// Ids of accounts with at least one finding of severity exactly "high"; other severities raise no
// flag. Several findings on one account collapse into one id, and with no insights loaded yet the
// set is empty.
QSet<qint64> LoginAccessScreen::flagged() const
{
    QSet<qint64> out;
    if (m_insights)
        for (const AccessFinding &f : m_insights->findings)
            if (f.severity == u"high")
                out.insert(f.userId);
    return out;
}

// The accounts that pass both the query and the slice, in the order of m_data. The query is
// trimmed and compared in lower case as a substring, so " AB:1 " finds an account with a rule for
// "0c:ab:12". A blank query lets everyone through.
QList<LoginAccessUser> LoginAccessScreen::visible() const
{
    const QString q = m_query.trimmed().toLower();
    QList<LoginAccessUser> out;
    for (const LoginAccessUser &u : m_data.users) {
        if (!q.isEmpty()) {
            bool match = u.displayName.toLower().contains(q) || u.username.toLower().contains(q);
            for (const MacRule &r : u.macRules)
                match = match || r.mac.toLower().contains(q);
            if (!match)
                continue;
        }
        // Inside this switch, continue drops the account and moves the outer loop on, while break
        // only leaves the switch and lets the account be added below.
        switch (m_slice) {
        case Slice::All:
            break;
        case Slice::Blocked:
            if (u.isActive)
                continue;
            break;
        case Slice::Restricted:
            if (!las::isRestricted(u, m_data))
                continue;
            break;
        case Slice::Pinned:
            if (!u.hasMachineLock())
                continue;
            break;
        }
        out << u;
    }
    return out;
}

// An unchanged query returns early, which spares rebuilding every card.
void LoginAccessScreen::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    render();
}

void LoginAccessScreen::setSlice(Slice slice)
{
    m_slice = slice;
    render();
}

// Fetches the accounts and replaces the roster on success. The run number from beginReload() ties
// the answer to this call: if a newer load has begun by then, this one leaves without touching
// m_loading or emitting loadFinished, which are then the newer run's to settle.
QCoro::Task<> LoginAccessScreen::load()
{
    QPointer<LoginAccessScreen> self(this);
    // The one roster again: a failed reload keeps it on show, not current.
    const int run = m_state->beginReload();
    m_loading = true;
    m_error.reset();
    // Drawn before the wait so that the reload button is disabled and the badge hidden while the
    // request runs.
    render();
    std::optional<LoginAccessData> answer;
    std::optional<QString> failure;
    try {
        auto t = LoginAccessService::fetch();
        LoginAccessData data = co_await std::move(t);
        answer = std::move(data);
    } catch (...) {
        // The text is taken inside the handler, where the current exception is still available,
        // and acted on after it, so success and failure pass through the same checks below.
        failure = failureText(std::current_exception());
    }
    // The pointer test has to come first: the screen may have been destroyed during the wait, and
    // the other two tests read its members.
    if (!self || !m_live->isLive() || !m_state->isCurrent(run))
        co_return;
    m_loading = false;
    if (answer) {
        m_data = *answer;
        m_state->succeed(run, m_data.users.size());
        // Started only for a successful answer and before render(), because the cards built there
        // read this clock in enter() to find their place in the entrance.
        m_entrance.start();
    } else {
        // Never the accounts of an earlier answer as this one's: hidden behind the failure, or
        // kept, not current.
        m_state->fail(run, *failure);
        // Stale means the earlier roster is still on show. Setting m_error then would make
        // render() drop those cards, so the failure is left to the state view.
        if (m_state->phase() != LoadedStateView::Phase::Stale)
            m_error = failure;
    }
    render();
    emit loadFinished();
    // Detached, so loadFinished does not wait for the insights. The cards appear first without new
    // flags, and insightsLoaded follows when that call settles.
    if (answer)
        detach(loadInsights());
}

// Fetches the findings behind the Review flags. It has its own run counter because it can also be
// started by apply() or by the notice's retry, without a reload of the accounts; only the newest
// call may write its answer.
QCoro::Task<> LoginAccessScreen::loadInsights()
{
    QPointer<LoginAccessScreen> self(this);
    const int gen = m_insightLoads.begin();
    std::optional<AccessInsights> answer;
    std::optional<QString> failure;
    try {
        answer = co_await LoginAccessService::insights(false);
    } catch (...) {
        // The flags keep the last insights, told as not current over the roster.
        failure = failureText(std::current_exception());
    }
    if (!self || !m_live->isLive() || !m_insightLoads.isCurrent(gen))
        co_return;
    if (answer)
        m_insights = answer;
    // Assigned on both outcomes: a success stores an empty value here, which removes the notice at
    // the next render().
    m_insightsFailure = failure;
    render();
    emit insightsLoaded();
}

// The account is taken by value because the coroutine outlives the call that started it; a
// reference into m_data or into a card could dangle once a reload replaces the list.
QCoro::Task<> LoginAccessScreen::edit(LoginAccessUser account)
{
    QPointer<LoginAccessScreen> self(this);
    QCoro::Task<std::optional<SaveResult>> editing =
        LoginAccessDialog::open(this, account, m_data.portals, m_data.devices, !m_data.canEdit);
    const std::optional<SaveResult> result = co_await std::move(editing);
    if (!self || !m_live->isLive())
        co_return;
    // No result means nothing to apply, yet editFinished is still emitted, so it marks the
    // dialog's end and not a save.
    if (result)
        apply(*result);
    emit editFinished();
}

// Shows a save without fetching the accounts again. The account with the same id is overwritten in
// place, so its position holds; if a reload has since dropped that id, the list stays as it is.
// The insights are requested anew because the flags were worked out before this change.
void LoginAccessScreen::apply(const SaveResult &result)
{
    for (LoginAccessUser &u : m_data.users)
        if (u.id == result.user.id)
            u = result.user;
    render();
    const QString done = QStringLiteral("Login access updated for ") + result.user.displayName;
    if (!result.warnings.isEmpty() && m_live->isLive()) {
        // The warnings first, for 8 seconds; the confirmation once they have gone.
        SnackBar::hideCurrent(this);
        SnackBar::Options o;
        o.kind = SnackBar::Kind::Info;
        o.background = QColor::fromRgba(kWarnBar);
        o.foreground = Qt::white;
        o.durationMs = kWarningMs;
        SnackBar::show(this, result.warnings.join(QLatin1Char('\n')), o);
        QPointer<LoginAccessScreen> self(this);
        // The screen is the timer's context object, so destroying it cancels the call. message()
        // tests for liveness again, since the screen may have left that state during the 8
        // seconds.
        QTimer::singleShot(kWarningMs, this, [self, done] {
            if (self)
                self->message(done);
        });
    } else {
        message(done);
    }
    detach(loadInsights());
}

void LoginAccessScreen::message(const QString &text)
{
    if (!m_live->isLive())
        return;
    SnackBar::hideCurrent(this);
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    o.background = QColor::fromRgba(kOkBar);
    o.foreground = Qt::white;
    SnackBar::show(this, text, o);
}

// Rebuilds the cards only when the new width gives another column count, since a render() for
// every resize step would be costly. render() stores the new count, which makes the condition
// false again. The event is passed on, not consumed.
bool LoginAccessScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_roster && event->type() == QEvent::Resize)
        redrawWhen(this, [this] { return !m_loading && columnsFor(m_roster->width()) != m_columns; },
                   [this] { render(); });
    return QWidget::eventFilter(watched, event);
}

// Redraws everything that depends on state and may be called at any time after construction. The
// stats, chips and suggestions come first; the roster part is skipped when there is nothing valid
// to draw.
void LoginAccessScreen::render()
{
    // A reload of the roster on show keeps it drawn until its answer.
    const bool drawn = !m_error && (!m_loading || m_state->showsRows());
    // Hidden during a load, because the right to edit comes with the answer and may be about to
    // change.
    m_badge->setVisible(!m_loading && !m_data.canEdit);
    m_reload->setEnabled(!m_loading);
    m_advisor->setInputs(m_insights ? m_insights->count(QStringLiteral("high")) : 0, m_insights.has_value(), !m_loading);
    QList<WfStat> stats;
    if (drawn) {
        // Counted over all accounts, not the filtered ones, and the groups overlap: with 3
        // accounts, one of them both blocked and machine-locked, the strip reads 3 accounts, 1
        // blocked, 1 machine-locked.
        int blocked = 0, limited = 0, locked = 0;
        for (const LoginAccessUser &u : m_data.users) {
            blocked += u.isActive ? 0 : 1;
            limited += las::isRestricted(u, m_data) ? 1 : 0;
            locked += u.hasMachineLock() ? 1 : 0;
        }
        // A count of zero gets no tint, so colour appears only where there is something to notice.
        auto tint = [](int n, QRgb c) { return n ? std::optional<QColor>(QColor::fromRgba(c)) : std::nullopt; };
        stats << WfStat{statOf(m_data.users.size()), QStringLiteral("accounts"), {}}
              << WfStat{statOf(blocked), QStringLiteral("blocked"), tint(blocked, kBlockedTint)}
              << WfStat{statOf(limited), QStringLiteral("device-limited"), tint(limited, kLimitedTint)}
              << WfStat{statOf(locked), QStringLiteral("machine-locked"), tint(locked, kLockedTint)};
    }
    m_scaffold->setStats(stats);

    clearLayout(m_chipsBox, LayoutClear::Retire);
    QList<AssetFilter> filters;
    QString selected;
    for (const AccessSliceLook &s : kAccessSlices) {
        filters << AssetFilter{QLatin1String(s.key), QLatin1String(s.label), std::nullopt,
                               QColor::fromRgba(s.tint), QLatin1String(s.icon)};
        if (s.slice == m_slice)
            selected = QLatin1String(s.key);
    }
    // The slice change is posted, not made at once: setSlice() calls render(), which clears away
    // this very bar while its callback would still be running.
    auto *bar = new AssetFilterBar(filters, selected, [this](const QString &key) {
        for (const AccessSliceLook &s : kAccessSlices)
            if (key == QLatin1String(s.key))
                QTimer::singleShot(0, this, [this, slice = s.slice] { setSlice(slice); });
    });
    bar->setObjectName(QStringLiteral("accessSlices"));
    m_chipsBox->addWidget(bar);

    // Built from all accounts, so the search field can suggest people outside the current slice.
    // The second line leaves out a username equal to the display name, and the MAC addresses go
    // into the keys so that an account can be found by its machine.
    QList<SearchSuggestion> suggestions;
    for (const LoginAccessUser &u : m_data.users) {
        QStringList second;
        if (u.username != u.displayName)
            second << u.username;
        if (u.organisation && !u.organisation->trimmed().isEmpty())
            second << *u.organisation;
        QStringList keys{u.username};
        for (const MacRule &r : u.macRules)
            keys << r.mac;
        suggestions << SearchSuggestion{u.displayName, second.join(QStringLiteral(" · ")),
                                        QStringLiteral("person_outline"), keys.join(QLatin1Char(' '))};
    }
    m_search->setSuggestions(suggestions);

    // Both boxes are emptied before the early return below; otherwise cards from the last drawing
    // would linger behind a failure. The column count is refreshed here too, so that eventFilter()
    // compares against the current width.
    clearLayout(m_rosterBox, LayoutClear::Retire);
    clearLayout(m_noAccountsBox, LayoutClear::Retire);
    m_columns = columnsFor(m_roster->width());
    if (!drawn)
        return;
    if (m_insightsFailure) {
        auto *notice = new NotCurrentNotice;
        notice->setObjectName(QStringLiteral("accessFlagsNotCurrent"));
        // With earlier insights in hand the flags on the cards are real but old, and the notice
        // says so. Without any, no card can be flagged, so the title states that the flags are
        // missing.
        if (m_insights) {
            notice->setMessage(QStringLiteral("The Review flags are from the last check. ") +
                               *m_insightsFailure);
        } else {
            notice->setTitle(QStringLiteral("The Review flags could not be loaded"));
            notice->setMessage(*m_insightsFailure);
        }
        connect(notice, &NotCurrentNotice::retryRequested, this,
                [this] { detach(loadInsights()); });
        m_rosterBox->addWidget(notice);
    }
    const QList<LoginAccessUser> shown = visible();
    // Trimmed in the same way as in visible(), so a query of spaces alone does not count as a
    // filter.
    const bool filtering = !m_query.trimmed().isEmpty() || m_slice != Slice::All;
    if (shown.isEmpty()) {
        WfEmpty *empty = nullptr;
        if (!filtering) {
            empty = new WfEmpty(QStringLiteral("badge"), QStringLiteral("No accounts yet"),
                                QStringLiteral("Logins created under Manage Users appear here."));
        } else {
            auto *clear = new QPushButton(icons::icon(QStringLiteral("close"), QColor::fromRgba(kBrand), 16),
                                          QStringLiteral("Clear filters"));
            clear->setObjectName(QStringLiteral("accessClearFilters"));
            workforce_ui::wfSecondaryButton(clear, QColor::fromRgba(kBrand));
            connect(clear, &QPushButton::clicked, this, [this] {
                // Posted for the same reason as the chip callback: render() clears the roster box,
                // and with it the button whose click is being handled.
                QTimer::singleShot(0, this, [this] {
                    m_search->controller()->clear();
                    // Query and slice are both reset before the drawing, so one render() shows the
                    // full list. Clearing only the search text would leave the slice in force.
                    m_query.clear();
                    m_slice = Slice::All;
                    render();
                });
            });
            empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nobody here"),
                                QStringLiteral("No account matches this filter."), clear);
        }
        empty->setObjectName(QStringLiteral("accessEmpty"));
        // Follows the accounts held, not the filter result: load() reports a count of 0 for an
        // empty list, which is the case for the empty body. When a filter merely matches nobody,
        // the count is above 0 and the roster body is the one in use.
        QVBoxLayout *box = m_data.users.isEmpty() ? m_noAccountsBox : m_rosterBox;
        box->addWidget(empty);
        box->addStretch();
        return;
    }
    const int total = int(m_data.users.size());
    auto *count = label(filtering ? QStringLiteral("Showing %1 of %2").arg(shown.size()).arg(total)
                                  : QStringLiteral("%1 account%2").arg(total).arg(total == 1 ? "" : "s"),
                        11.5, QColor::fromRgba(kSlate), 700);
    count->setObjectName(QStringLiteral("accessCount"));
    const QSet<qint64> flags = flagged();
    // The list and the flags are captured by value, so the builder does not depend on locals of
    // render() if the grid calls it later, nor on m_data, which may have changed by then.
    auto *grid = new WfCardGrid(
        int(shown.size()),
        [this, shown, flags](int i) {
            QWidget *c = card(shown.at(i), flags.contains(shown.at(i).id));
            // Integer division turns the card index into its grid row: with 2 columns, card 5 is
            // in row 2. The lower bound of 1 guards against dividing by zero.
            enter(c, i / std::max(1, m_columns));
            return c;
        },
        m_columns, QMargins(0, 4, 0, 24), count);
    grid->setObjectName(QStringLiteral("accessGrid"));
    pull_to_refresh::attach(grid->scrollArea(), [this] {
        if (!m_loading)
            detach(load());
    });
    m_rosterBox->addWidget(grid, 1);
}

void LoginAccessScreen::enter(QWidget *card, int row) const
{
    // Over the 900 ms after a load, grid row r fades in and rises 14 during its part of the run:
    // from min(r, 8) x 5 % for half of it, ease-out. A card built later (a redraw within the
    // run) plays what is left of its part.
    if (!m_entrance.isValid())
        return;
    // Row 3 starts at 135 ms and ends at 585. From row 8 on, every row runs from 360 to 810, so a
    // long list does not keep its lower cards waiting.
    const int start = int(kEntranceMs * 0.05 * std::min(row, 8));
    const int end = start + kEntranceMs / 2;
    const int now = int(m_entrance.elapsed());
    if (now >= end)
        return;
    // For row 3 built at 0 ms this gives a delay of 135 and a duration of 450. Built at 200 ms,
    // the delay is 0 and the duration 585 - 200 = 385, so it still ends together with its row.
    const int delay = std::max(0, start - now);
    effects::enter(card, delay, end - std::max(start, now), QPoint(0, 14));
}

// Builds one account's card. A flag shows in three places: the avatar's colour, the Review pill
// and the accent.
QWidget *LoginAccessScreen::card(const LoginAccessUser &u, bool isFlagged)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(new WfAvatar(QJsonObject{{QStringLiteral("full_name"), u.displayName},
                                            {QStringLiteral("username"), u.username}},
                                38, isFlagged ? QColor::fromRgba(kRed) : QColor()));
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(label(u.displayName, 13.5, QColor(0x0F172A), 700));
    QStringList second;
    if (const QString under = las::loginUnder(u); !under.isEmpty())
        second << under;
    if (u.organisation && !u.organisation->trimmed().isEmpty())
        second << u.organisation->trimmed();
    if (!second.isEmpty())
        names->addWidget(label(second.join(QStringLiteral(" · ")), 11.5, QColor::fromRgba(kSlate)));
    top->addLayout(names, 1);
    if (isFlagged) {
        auto *review = new WfPill(QStringLiteral("Review"), QColor::fromRgba(kRed), QStringLiteral("priority_high"), true);
        review->setObjectName(QStringLiteral("accessReview"));
        top->addWidget(review, 0, Qt::AlignTop);
    }
    top->addWidget(u.isActive ? new WfPill(QStringLiteral("Can log in"), QColor::fromRgba(kGreen), QStringLiteral("check"), true)
                              : new WfPill(QStringLiteral("Blocked"), QColor::fromRgba(kRed), QStringLiteral("block"), true),
                   0, Qt::AlignTop);
    col->addLayout(top);
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    // A root account gets this single chip instead of its portals. The lock chip below is outside
    // the branch, so a root account with machine rules still shows it.
    if (u.isRoot()) {
        flow->addWidget(new WfMetaChip(QStringLiteral("Root — never restricted"), QStringLiteral("shield")));
    } else {
        const QStringList granted = u.grantedPortals(m_data.portals);
        if (granted.isEmpty())
            flow->addWidget(new WfMetaChip(QStringLiteral("No portal access"), QStringLiteral("block"), QColor::fromRgba(kRed)));
        for (const QString &p : granted)
            flow->addWidget(portalChip(u, p));
    }
    if (u.hasMachineLock()) {
        // A single rule shows its address in full; several show only their number, such as "Locked
        // to 3 machines".
        auto *lock = new WfMetaChip(u.macRules.size() == 1
                                        ? QStringLiteral("Locked to ") + u.macRules.first().mac
                                        : QStringLiteral("Locked to %1 machines").arg(u.macRules.size()),
                                    QStringLiteral("memory"), QColor::fromRgba(kVioletLock));
        lock->setObjectName(QStringLiteral("accessLockChip"));
        flow->addWidget(lock);
    }
    col->addWidget(chips);
    if (const QString note = u.note.trimmed(); !note.isEmpty()) {
        auto *box = new QFrame;
        box->setObjectName(QStringLiteral("accessNoteLine"));
        box->setStyleSheet(QStringLiteral("#accessNoteLine{background:#F8FAFC;border-radius:8px;}"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(8, 6, 8, 6);
        row->addWidget(iconLabel(QStringLiteral("campaign"), 14, QColor::fromRgba(kSlate)), 0, Qt::AlignTop);
        auto *l = label(note, 12, QColor::fromRgba(kSlate), 400, true);
        // Caps the note at two lines' height plus 2 pixels: with a line spacing of 16 that is 34.
        // Longer notes are cut here, which keeps the card heights close to each other.
        l->setMaximumHeight(l->fontMetrics().lineSpacing() * 2 + 2);
        row->addWidget(l, 1);
        col->addWidget(box);
    }
    WfCard::Options o;
    o.accent = QColor::fromRgba(isFlagged ? kRed : kBrand);
    // Copied for the tap handler, which runs long after the reference passed in may have stopped
    // being valid.
    const LoginAccessUser account = u;
    o.onTap = [this, account] { detach(edit(account)); };
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("accessCard"));
    card->setProperty("accountId", u.id);
    return card;
}

// One portal with an icon for each known device, coloured when allowed and grey when not, so the
// icons line up across cards. A machine lock turns the border solid violet and adds a lock icon.
QWidget *LoginAccessScreen::portalChip(const LoginAccessUser &u, const QString &portal)
{
    const QColor color = Wf::tint(portal);
    const bool locked = u.machineLocked(portal);
    const QStringList allowed = u.devicesFor(portal);
    auto *chip = new QFrame;
    chip->setObjectName(QStringLiteral("accessPortalChip"));
    QColor fill = color;
    fill.setAlphaF(0.07);
    QColor border = locked ? QColor::fromRgba(kVioletLock) : color;
    if (!locked)
        border.setAlphaF(0.20);
    // The selector names this frame, so the border and fill do not spread to the labels and the
    // separator inside it, which are frames as well.
    chip->setStyleSheet(QStringLiteral("#accessPortalChip{background:rgba(%1,%2,%3,%4);border:1px solid rgba(%5,%6,%7,%8);border-radius:8px;}")
                            .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF())
                            .arg(border.red()).arg(border.green()).arg(border.blue()).arg(border.alphaF()));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(4);
    row->addWidget(label(portal, 11, color, 700));
    auto *sep = new QFrame;
    sep->setFrameShape(QFrame::VLine);
    sep->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
    row->addWidget(sep);
    // The tooltip spells out the icons, one line each: for devices A and B with only A allowed,
    // the portal's name is followed by "A: allowed" and "B: not allowed".
    QStringList tip{portal};
    for (const auto &[value, labelText] : m_data.devices) {
        const bool on = allowed.contains(value);
        row->addWidget(iconLabel(las::deviceIcon(value), 14, on ? color : QColor(0xCBD5E1)));
        tip << QStringLiteral("  ") + labelText + QStringLiteral(": ") +
                   (on ? QStringLiteral("allowed") : QStringLiteral("not allowed"));
    }
    if (locked) {
        row->addWidget(iconLabel(QStringLiteral("lock"), 12, QColor::fromRgba(kVioletLock)));
        tip << QStringLiteral("  Machine-locked");
    }
    chip->setToolTip(tip.join(QLatin1Char('\n')));
    return chip;
}

// Opens the advisor over the current accounts. A change made there goes through apply() like one
// from the edit dialog; a sheet closed with no result changes nothing and shows no message.
QCoro::Task<> LoginAccessScreen::openAdvisor()
{
    QPointer<LoginAccessScreen> self(this);
    auto opening = AdvisorSheet::open(this, m_data.canEdit, m_data.users);
    const std::optional<SaveResult> result = co_await std::move(opening);
    if (!self || !result || !m_live->isLive())
        co_return;
    apply(*result);
    SnackBar::Options o;
    o.kind = SnackBar::Kind::Success;
    SnackBar::show(this, QStringLiteral("Applied to ") + result->user.displayName, o);
}
