#include "features/users/screens/impersonation_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/screen_openers.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/access_right.h"
#include "core/session/live_state.h"
#include "core/session/session_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/asset_search_field.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/shell/widgets/opener_press.h"
#include "features/users/services/impersonation_service.h"
#include "features/users/widgets/impersonation_history_dialog.h"
#include "features/users/widgets/impersonation_switch_dialog.h"
#include "features/users/widgets/impersonation_ui.h"
#include "features/users/widgets/user_list_host.h"
#include "features/users/widgets/user_ui.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kImpSuperUser = palette::amber700;
constexpr QRgb kImpDisabled = 0xFFDC2626;
constexpr QRgb kImpGrey = 0xFF64748B;
constexpr QRgb kImpNoAccess = 0xFF94A3B8;
constexpr QRgb kImpVeil = 0x520F172A;
const QStringList kImpPortals{QStringLiteral("CRM"), QStringLiteral("HRMS"), QStringLiteral("LMS")};

using namespace impersonation_ui;

// The dark layer with "Opening …'s account…" while a start runs.
class ImpersonationVeil : public QWidget
{
public:
    explicit ImpersonationVeil(const QString &name, QWidget *parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("switchingVeil"));
        auto *col = new QVBoxLayout(this);
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("switchingCard"));
        card->setAttribute(Qt::WA_StyledBackground, true);
        card->setStyleSheet(hr_look::boxSheet(QStringLiteral("#switchingCard"),
                                              hr_look::color(hr_look::white),
                                              hr_look::color(hr_look::line), 1, 14));
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(20, 16, 20, 16);
        row->setSpacing(12);
        row->addWidget(new Spinner(18, 2.4, hr_look::color(hr_look::brandBlue)));
        QLabel *text =
            hr_look::label(QStringLiteral("Opening ") + name + QStringLiteral("'s account…"), 13.5,
                           hr_look::ink, theme::weightSemiBold);
        text->setObjectName(QStringLiteral("switchingText"));
        row->addWidget(text);
        col->addStretch();
        col->addWidget(card, 0, Qt::AlignHCenter);
        col->addStretch();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(kImpVeil));
    }
};

QWidget *impersonationPortalChip(const QString &portal, const QString &role, bool hasAccess)
{
    const QColor c = hasAccess ? UserUi::portalColor(portal) : hr_look::color(kImpNoAccess);
    auto *chip = new QWidget;
    chip->setObjectName(QStringLiteral("portalChip_") + portal);
    chip->setAttribute(Qt::WA_StyledBackground, true);
    QColor fill = c;
    fill.setAlphaF(0.08);
    QColor border = c;
    border.setAlphaF(0.3);
    chip->setStyleSheet(
        hr_look::boxSheet(QStringLiteral("#portalChip_") + portal, fill, border, 1, 8));
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(6, 4, 8, 4);
    row->setSpacing(6);
    row->addWidget(new ImpersonationPortalTag(portal, c));
    const bool grey = !hasAccess || role.isEmpty();
    QLabel *text = hr_look::label(
        role.isEmpty() ? QStringLiteral("No role") : role, 12,
        grey ? hr_look::color(hr_look::muted) : hr_look::color(hr_look::ink), theme::weightMedium);
    text->setObjectName(QStringLiteral("portalChipRole"));
    if (!hasAccess) {
        QFont f = text->font();
        f.setStrikeOut(true);
        text->setFont(f);
        chip->setToolTip(QStringLiteral("Holds a ") + portal + QStringLiteral(" role but has no ") +
                         portal + QStringLiteral(" access"));
    }
    row->addWidget(text);
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

QWidget *impersonationAccessStrip(const ImpersonationUser &person)
{
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("accessStrip"));
    auto *flow = new FlowLayout(strip, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QString &portal : kImpPortals) {
        const bool has = hasPortal(person, portal);
        const QString role = roleIn(person, portal);
        if (has || !role.isEmpty())
            flow->addWidget(impersonationPortalChip(portal, role, has));
    }
    if (flow->count() == 0)
        flow->addWidget(new WfMetaChip(QStringLiteral("No portal access"), QStringLiteral("lock")));
    return strip;
}

QString impersonationSearchLine(const ImpersonationUser &p)
{
    QStringList parts{p.displayName, p.username, p.email, p.organisation.value_or(QString())};
    parts << p.portals;
    for (const auto &pair : p.roles())
        parts << pair.second;
    return parts.join(QLatin1Char(' ')).toLower();
}

} // namespace

ImpersonationScreen::ImpersonationScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("impersonationScreen"));
    screen_openers::declare(this, QStringLiteral("sign-in history"), [this] {
        opener_press::pressNamed(this, QStringLiteral("historyButton"));
    });
    screen_openers::declare(this, QStringLiteral("open as user"), [this] {
        const QList<ImpersonationUser> people = visible();
        for (const ImpersonationUser &person : people)
            if (person.isActive && !person.isSuperuser) {
                detach(open(person));
                return;
            }
    });
    m_send = new send::SendGuard(this, {QStringLiteral("the switch"), QStringLiteral("made")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        if (m_live->isLive())
            workforce_ui::wfSnack(this, text, send::toldAsFailure(tone));
    });
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The directory's loaded states; the page around it is rebuilt on every render.
    m_lists = std::make_unique<UserListHost>(this, QStringLiteral("No accounts yet"),
                                             [this] { detach(load()); });
    m_listState = m_lists->state();
    m_search = new AssetSearchField(
        QStringLiteral("Search name, login, role or organisation"),
        [this](const QString &) { refreshList(); }, this);
    m_search->setObjectName(QStringLiteral("impersonationSearch"));
    m_search->hide();
    auto *reload = new QShortcut(QKeySequence::Refresh, this);
    connect(reload, &QShortcut::activated, this, [this] {
        if (!m_denied && !m_checking && !m_loading)
            detach(load());
    });
    render();
    detach(enter());
}

ImpersonationScreen::~ImpersonationScreen() = default;

QCoro::Task<> ImpersonationScreen::enter()
{
    QPointer<ImpersonationScreen> self(this);
    bool superUser = false;
    try {
        auto asking = TokenStorage::isSuperUser();
        const bool isSuper = co_await std::move(asking);
        superUser = isSuper;
    } catch (...) {
        superUser = false;
    }
    if (!self)
        co_return;
    m_checking = false;
    // Checked here as well as in the menus: whoever is already working as another person, or
    // is no super user, never reaches the directory.
    m_denied = !superUser || Impersonation::active().has_value();
    if (m_denied) {
        m_loading = false;
        render();
        co_return;
    }
    render();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

bool ImpersonationScreen::matches(const ImpersonationUser &person, const QString &filter)
{
    if (filter == u"ALL")
        return true;
    if (filter == u"BLOCKED")
        return !person.canImpersonate;
    return hasPortal(person, filter);
}

int ImpersonationScreen::countOf(const QString &filter) const
{
    return int(std::count_if(m_users.begin(), m_users.end(),
                             [&](const ImpersonationUser &u) { return matches(u, filter); }));
}

QList<ImpersonationUser> ImpersonationScreen::visible() const
{
    const QString query = m_search->text().trimmed().toLower();
    QList<ImpersonationUser> out;
    for (const ImpersonationUser &u : m_users)
        if (matches(u, m_filter) && (query.isEmpty() || impersonationSearchLine(u).contains(query)))
            out << u;
    return out;
}

void ImpersonationScreen::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    render();
}

void ImpersonationScreen::clearFilters()
{
    m_search->setTextQuietly(QString());
    m_filter = QStringLiteral("ALL");
    render();
}

QCoro::Task<> ImpersonationScreen::load()
{
    if (m_denied)
        co_return;
    QPointer<ImpersonationScreen> self(this);
    // The people are one view: a refresh keeps them on show, not current if it fails.
    const int load = m_listState->beginReload();
    m_loading = true;
    render();
    try {
        auto fetching = ImpersonationService::fetchUsers();
        ImpersonationDirectory dir = co_await std::move(fetching);
        if (!self || !m_listState->isCurrent(load) || !m_live->isLive())
            co_return;
        QList<ImpersonationUser> people;
        for (const ImpersonationUser &u : std::as_const(dir.users))
            if (u.canImpersonate)
                people << u;
        for (const ImpersonationUser &u : std::as_const(dir.users))
            if (!u.canImpersonate)
                people << u;
        m_users = people;
        m_openSession = dir.openSession;
        m_error.reset();
        if (m_filter != u"ALL" && countOf(m_filter) == 0)
            m_filter = QStringLiteral("ALL");
        m_loading = false;
        render();
        m_listState->succeed(load, m_users.size(), dir.skipped);
    } catch (const std::exception &e) {
        if (!self || !m_listState->isCurrent(load) || !m_live->isLive())
            co_return;
        // A failed reload leaves the earlier people up under the not-current notice, with
        // nobody to open until Try again reads them afresh.
        m_error = AppError::userText(QString::fromUtf8(e.what()));
        m_loading = false;
        render();
        m_listState->fail(load, *m_error);
    }
}

QCoro::Task<send::Outcome> ImpersonationScreen::sendStart(ImpersonationUser person, QString portal,
                                                          QString reason)
{
    auto starting = ImpersonationService::start(person, portal, reason);
    const QString home = co_await std::move(starting);
    const QJsonObject reply{{QStringLiteral("portal"), home}};
    co_return send::Outcome::done(reply);
}

QCoro::Task<send::CheckResult> ImpersonationScreen::checkStarted()
{
    QPointer<ImpersonationScreen> self(this);
    QCoro::Task<> loading = load();
    co_await std::move(loading);
    if (!self)
        co_return send::CheckResult::unknown(QString());
    if (m_error)
        co_return send::CheckResult::unknown(*m_error);
    co_return send::CheckResult::notFound();
}

QCoro::Task<> ImpersonationScreen::open(ImpersonationUser person)
{
    if (!person.canImpersonate || m_send->isBusy() || m_denied)
        co_return;
    QPointer<ImpersonationScreen> self(this);
    auto asking = ImpersonationSwitchDialog::ask(this, person);
    const std::optional<ImpersonationSwitchChoice> choice = co_await std::move(asking);
    if (!choice || !self || !m_live->isLive() || m_send->isBusy())
        co_return;
    m_switching = person.displayName;
    render();
    const QString portal = choice->portal;
    const QString reason = choice->reason;
    const send::SendStep step = [person, portal, reason](QString) {
        return sendStart(person, portal, reason);
    };
    const send::CheckStep check = [this] { return checkStarted(); };
    const QJsonObject body{{QStringLiteral("id"), person.id},
                           {QStringLiteral("portal"), portal},
                           {QStringLiteral("reason"), reason}};
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (outcome.ok()) {
        // The whole stack goes: nothing of the administrator's pages stays under the person's,
        // also when this screen has gone meanwhile (the session is the person's already).
        const QString home = outcome.reply.value(QStringLiteral("portal")).toString();
        if (Navigator *nav = Navigator::instance())
            detach(nav->pushAndRemoveAll(ImpersonationService::homeFor(home)));
        co_return;
    }
    if (!self || !m_live->isLive())
        co_return;
    m_switching.reset();
    render();
}

void ImpersonationScreen::msg(const QString &text)
{
    if (m_live->isLive())
        workforce_ui::wfSnack(this, text, true);
}

int ImpersonationScreen::sideMargin() const
{
    return m_lists->sideMargin();
}

int ImpersonationScreen::contentWidth() const
{
    return m_lists->innerWidth();
}

QString ImpersonationScreen::layoutKey() const
{
    const int c = contentWidth();
    return QStringLiteral("%1/%2/%3")
        .arg(c >= 820)
        .arg(c >= 1260  ? 3
             : c >= 840 ? 2
                        : 1)
        .arg(sideMargin());
}

void ImpersonationScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (layoutKey() != m_layoutKey)
        render();
}

void ImpersonationScreen::render()
{
    // The loaded states outlive the page.
    const bool searchFocused = m_lists->takePage(m_page, m_search);
    m_listHost = nullptr;
    m_layoutKey = layoutKey();

    WorkforceScaffold::Options options;
    options.title = QStringLiteral("Login as User");
    options.subtitle = QStringLiteral("Open anyone's account to see exactly what they see");
    if (!m_denied) {
        auto *history =
            new HeaderIconButton(QStringLiteral("history"), hr_look::color(hr_look::white));
        history->setObjectName(QStringLiteral("historyButton"));
        history->setToolTip(QStringLiteral("Sign-in history"));
        connect(history, &QAbstractButton::clicked, this,
                [this] { detach(ImpersonationHistoryDialog::present(this)); });
        options.actions = {
            history, m_lists->reloadButton(!m_loading && !m_checking, [this] { detach(load()); })};
    }
    const bool noPeople = m_users.isEmpty();
    if (!m_denied && !m_checking && !(m_loading && noPeople) && !(m_error && noPeople)) {
        const int total = int(m_users.size());
        const int blocked = countOf(QStringLiteral("BLOCKED"));
        options.stats << WfStat{QString::number(total),
                                total == 1 ? QStringLiteral("person") : QStringLiteral("people"),
                                {}};
        options.stats << WfStat{
            QString::number(total - blocked), QStringLiteral("can be opened"), {}};
        if (blocked > 0)
            options.stats << WfStat{QString::number(blocked), QStringLiteral("unavailable"), {}};
    }

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(content(), 0, 0);
    if (m_switching) {
        auto *veil = new ImpersonationVeil(*m_switching);
        grid->addWidget(veil, 0, 0);
        veil->raise();
    }
    options.body = body;
    UserUi::showPage(m_page, new WorkforceScaffold(options), m_root, m_search, this, searchFocused);
    emit rendered();
}

QWidget *ImpersonationScreen::content()
{
    if (m_checking)
        return new WfSkeletonList(5, 150);
    if (m_denied) {
        auto *denied = new WfEmpty(QStringLiteral("lock"), QStringLiteral("Access Denied"),
                                   QStringLiteral("Only a super user signed in as themselves can "
                                                  "open another account."));
        denied->setObjectName(QStringLiteral("impersonationDenied"));
        return denied;
    }
    if (m_loading && m_listState->phase() == LoadedStateView::Phase::Idle)
        return new WfSkeletonList(5, 150);
    m_listHost = m_lists->restack([this] { return toolbar(); });
    refreshList();
    m_listState->show();
    return m_listState;
}

QWidget *ImpersonationScreen::toolbar()
{
    QList<AssetFilter> chips;
    chips << AssetFilter{
        QStringLiteral("ALL"), QStringLiteral("Everyone"), int(m_users.size()), {}, {}};
    for (const QString &portal : kImpPortals) {
        const int n = countOf(portal);
        if (n > 0)
            chips << AssetFilter{portal, portal, n, UserUi::portalColor(portal),
                                 portalIcon(portal)};
    }
    const int blocked = countOf(QStringLiteral("BLOCKED"));
    if (blocked > 0)
        chips << AssetFilter{QStringLiteral("BLOCKED"), QStringLiteral("Unavailable"), blocked,
                             hr_look::color(kImpGrey), QStringLiteral("lock")};
    auto *bar = new AssetFilterBar(chips, m_filter, [this](const QString &v) {
        // Later: the chip's own click is still running.
        QTimer::singleShot(0, this, [this, v] { setFilter(v); });
    });
    bar->setObjectName(QStringLiteral("impersonationFilters"));
    auto *inner = new QWidget;
    const bool oneRow = contentWidth() >= 820;
    QBoxLayout *lay = oneRow ? static_cast<QBoxLayout *>(new QHBoxLayout(inner))
                             : static_cast<QBoxLayout *>(new QVBoxLayout(inner));
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(10);
    m_search->setParent(inner);
    if (oneRow)
        m_search->setFixedWidth(380);
    else
        m_search->setMinimumWidth(0), m_search->setMaximumWidth(QWIDGETSIZE_MAX);
    lay->addWidget(m_search);
    lay->addWidget(bar, 1);
    return new WfToolbar(inner, sideMargin(), 12);
}

void ImpersonationScreen::refreshList()
{
    if (!m_listHost)
        return;
    retireWidget(m_list);
    m_list = list();
    const bool notCurrent = m_error && !m_users.isEmpty();
    m_list->setEnabled(!notCurrent);
    m_list->setToolTip(notCurrent ? QStringLiteral("Try again before opening an account")
                                  : QString());
    m_listHost->addWidget(m_list, 1);
}

QWidget *ImpersonationScreen::list()
{
    const QList<ImpersonationUser> people = visible();
    const int margin = sideMargin();
    if (people.isEmpty()) {
        QWidget *panel = nullptr;
        if (m_users.isEmpty()) {
            panel = new WfEmpty(QStringLiteral("people"), QStringLiteral("No accounts yet"));
        } else {
            const QString text = UserUi::noMatchText(
                m_search->text().trimmed(),
                QStringLiteral("No one's name, login, role or organisation mentions "),
                m_filter != u"ALL");
            auto *clear = hr_look::textButton(QStringLiteral("Clear search and filters"),
                                              QStringLiteral("clearFilters"),
                                              hr_look::color(hr_look::brandBlue));
            clear->setIcon(
                icons::icon(QStringLiteral("filter_alt_off"), hr_look::color(hr_look::brandBlue)));
            connect(clear, &QPushButton::clicked, this,
                    [this] { QTimer::singleShot(0, this, [this] { clearFilters(); }); });
            panel = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nobody matches"),
                                text, clear);
        }
        panel->setObjectName(QStringLiteral("impersonationEmpty"));
        return UserUi::plainScroll(panel);
    }
    auto *notes = new QWidget;
    auto *col = new QVBoxLayout(notes);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (m_openSession) {
        auto *warn = new WfNote(QStringLiteral("An earlier session as ") + m_openSession->target +
                                    QStringLiteral(" was never returned from. It has expired on "
                                                   "its own; nothing is open."),
                                WfTone::Warn, QStringLiteral("hourglass_top"));
        warn->setObjectName(QStringLiteral("openSessionNote"));
        col->addWidget(warn);
    }
    col->addWidget(
        new WfNote(QStringLiteral("No password is needed and none is shown. Every switch "
                                  "is recorded, and the bar at the top of the screen "
                                  "brings you back."),
                   WfTone::Info, QStringLiteral("shield")));
    const int c = contentWidth();
    const int columns = c >= 1260 ? 3 : c >= 840 ? 2 : 1;
    auto *grid = new WfCardGrid(
        int(people.size()), [this, people](int i) { return userCard(people.at(i)); }, columns,
        QMargins(margin, 12, margin, 24), notes);
    grid->setObjectName(QStringLiteral("impersonationGrid"));
    return grid;
}

QWidget *ImpersonationScreen::userCard(const ImpersonationUser &person)
{
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    const person_name::Person row = personRow(person);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    const QColor avatarColour = !person.isActive     ? hr_look::color(kImpGrey)
                                : person.isSuperuser ? hr_look::color(kImpSuperUser)
                                                     : QColor();
    head->addWidget(new WfAvatar(row, 42, avatarColour));
    head->addWidget(new WfIdentity(row, 14), 1);
    if (person.isSuperuser)
        head->addWidget(new WfPill(QStringLiteral("Root"), hr_look::color(kImpSuperUser),
                                   QStringLiteral("shield"), true));
    if (!person.isActive)
        head->addWidget(new WfPill(QStringLiteral("Disabled"), hr_look::color(kImpDisabled),
                                   QStringLiteral("block"), true));
    col->addLayout(head);
    col->addWidget(impersonationAccessStrip(person));
    auto *rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: %1;").arg(hr_look::color(hr_look::line).name()));
    col->addWidget(rule);
    auto *foot = new QHBoxLayout;
    foot->setSpacing(6);
    foot->addWidget(
        hr_look::iconLabel(QStringLiteral("schedule"), 15, hr_look::color(hr_look::muted)));
    QString seen = person.lastLogin
                       ? QStringLiteral("Last sign-in ") +
                             date_utils::formatIst(*person.lastLogin, QStringLiteral("d MMM y"))
                       : QStringLiteral("Never signed in");
    const QString org = person.organisation.value_or(QString()).trimmed();
    if (!org.isEmpty())
        seen += QStringLiteral("  ·  ") + org;
    QLabel *seenLabel = hr_look::label(seen, 12, hr_look::slate);
    seenLabel->setObjectName(QStringLiteral("cardLastSignIn"));
    seenLabel->setMinimumWidth(40);
    seenLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    foot->addWidget(seenLabel, 1);
    std::function<void()> tap;
    if (person.canImpersonate) {
        auto *openButton =
            hr_look::textButton(QStringLiteral("Open account"), QStringLiteral("openAccount"),
                                hr_look::color(hr_look::brandBlue));
        openButton->setIcon(
            icons::icon(QStringLiteral("login"), hr_look::color(hr_look::brandBlue)));
        openButton->setEnabled(!m_switching);
        tap = [this, person] { detach(open(person)); };
        connect(openButton, &QPushButton::clicked, this, [tap] { tap(); });
        foot->addWidget(openButton);
    } else {
        const QString reason = person.blockedReason.value_or(QString());
        foot->addWidget(
            hr_look::iconLabel(blockedIcon(reason), 15, hr_look::color(hr_look::muted)));
        QLabel *why = hr_look::label(reason.isEmpty() ? QStringLiteral("Can't be opened") : reason,
                                     12, hr_look::slate, theme::weightSemiBold);
        why->setObjectName(QStringLiteral("cardBlocked"));
        foot->addWidget(why);
    }
    col->addLayout(foot);
    WfCard::Options o;
    o.accent =
        person.isSuperuser ? hr_look::color(kImpSuperUser) : hr_look::color(hr_look::brandBlue);
    if (person.canImpersonate && !m_switching)
        o.onTap = tap;
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("userCard_") + person.username);
    return card;
}
