#include "features/users/screens/role_management_screen.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/theme/icons.h"
#include "core/theme/palette.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/auth/services/role_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/shell/models/crm_desk_routes.h"
#include "features/users/widgets/users_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

const QStringList kRolePortals{QStringLiteral("HRMS"), QStringLiteral("CRM"),
                               QStringLiteral("LMS")};

QString roleShownName(const QJsonObject &role)
{
    return json::text(role, QStringLiteral("name")).trimmed();
}

// A bar 5 high filled to fraction in colour on a light grey track.
class RoleCoverageBar : public QWidget
{
public:
    RoleCoverageBar(qreal fraction, const QColor &color) : m_fraction(fraction), m_color(color)
    {
        setObjectName(QStringLiteral("roleCoverage"));
        setFixedHeight(5);
        setProperty("fraction", fraction);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QColor track = hr_look::color(hr_look::line);
        p.setBrush(track);
        p.drawRoundedRect(rect(), 2.5, 2.5);
        if (m_fraction <= 0)
            return;
        QColor fill = m_color;
        fill.setAlphaF(0.75);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 2.5, 2.5);
    }

private:
    qreal m_fraction;
    QColor m_color;
};

} // namespace

RoleManagementScreen::RoleManagementScreen(QString portal, QWidget *parent)
    : QWidget(parent), m_portal(kRolePortals.contains(portal) ? portal : QStringLiteral("HRMS"))
{
    setObjectName(QStringLiteral("roleManagementScreen"));
    // The portal chips stay above the loaded-state block, so a failed portal leaves the
    // others within reach.
    auto *holder = new QWidget;
    auto *outerLayout = new QVBoxLayout(holder);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    auto *chipsBox = new QWidget;
    auto *chipsMargins = new QVBoxLayout(chipsBox);
    chipsMargins->setContentsMargins(16, 14, 16, 0);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    for (const QString &p : kRolePortals) {
        auto *chip = new QPushButton(p);
        chip->setObjectName(QStringLiteral("rolePortal_") + p);
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, p] {
            setPortal(p);
            updateChips(); // keep the chip of the portal on show ticked
        });
        chips->addWidget(chip);
        m_chips << chip;
    }
    chips->addStretch(1);
    chipsMargins->addLayout(chips);
    outerLayout->addWidget(chipsBox);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("roleList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *v = new QVBoxLayout(content);
    m_contentLayout = v;
    v->setContentsMargins(16, 14, 16, 16);
    v->setSpacing(12);
    QLabel *note = hr_look::label(
        QStringLiteral("What a new person on each role starts with. Each person's own "
                       "permissions and data scope are set in Manage Users."),
        12.5, hr_look::slate);
    note->setWordWrap(true);
    v->addWidget(note);
    m_skippedNote = hr_look::label(QString(), 12.5, hr_look::warning);
    m_skippedNote->setObjectName(QStringLiteral("roleSkipped"));
    m_skippedNote->setWordWrap(true);
    m_skippedNote->hide();
    v->addWidget(m_skippedNote);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("roleSearch"));
    m_search->setPlaceholderText(QStringLiteral("Role name"));
    m_search->setToolTip(QStringLiteral("Find a role"));
    m_search->addAction(icons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    m_search->setStyleSheet(hr_look::fieldSheet(QStringLiteral("QLineEdit")));
    m_search->setMinimumHeight(40);
    m_search->hide();
    v->addWidget(m_search);
    m_cardsHolder = new QWidget;
    m_cardsLayout = new QVBoxLayout(m_cardsHolder);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    v->addWidget(m_cardsHolder);
    v->addStretch(1);
    scroll->setWidget(content);

    // One block for the life of the screen: a reload of the portal on show that fails keeps
    // its roles under the not-current notice; another portal's failure hides them.
    m_state = new LoadedStateView(scroll);
    m_state->setObjectName(QStringLiteral("roleState"));
    auto *skeleton = new WfSkeletonList(4, 120);
    skeleton->setObjectName(QStringLiteral("roleSkeleton"));
    m_state->setLoadingWidget(skeleton);
    m_state->setCloudFailureLook();
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadRoles()); });
    // The editors start from the role as read; roles not current do not open them.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this] { updateActions(); });
    outerLayout->addWidget(m_state, 1);

    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Role Management");
    o.subtitle = QStringLiteral("The same four roles on every portal -- where each starts");
    o.body = holder;
    m_page = new WorkforceScaffold(o);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_page);

    connect(m_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    updateChips();
    detach(loadRoles());
}

void RoleManagementScreen::updateChips()
{
    for (QPushButton *chip : std::as_const(m_chips)) {
        const bool on = chip->text() == m_portal;
        chip->setChecked(on);
        chip->setStyleSheet(on ? hr_look::primaryButtonSheet(hr_look::color(hr_look::brandBlue))
                               : hr_look::secondaryButtonSheet(hr_look::color(hr_look::brandBlue)));
    }
}

void RoleManagementScreen::updateActions()
{
    const bool stale = m_state->phase() == LoadedStateView::Phase::Stale;
    m_cardsHolder->setEnabled(!stale);
    m_cardsHolder->setToolTip(stale ? QStringLiteral("Try again to edit the roles as they are now")
                                    : QString());
}

int RoleManagementScreen::grantCount(const QJsonObject &role)
{
    const QJsonValue v = role.value(QStringLiteral("permissions"));
    return v.isArray() ? int(v.toArray().size()) : 0;
}

QString RoleManagementScreen::subtitleOf(const QJsonObject &role, std::optional<int> total)
{
    const int count = grantCount(role);
    QStringList parts;
    if (count == 0)
        parts << QStringLiteral("No permissions granted");
    else if (!total)
        parts << QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("permission")
                                                                   : QStringLiteral("permissions"));
    else
        parts << QStringLiteral("%1 of %2 permissions").arg(count).arg(*total);
    const QJsonValue users = role.value(QStringLiteral("users_count"));
    if (users.isDouble() && users.toDouble() == std::floor(users.toDouble())) {
        const qint64 n = users.toInteger();
        parts << QStringLiteral("%1 %2").arg(n).arg(n == 1 ? QStringLiteral("user")
                                                           : QStringLiteral("users"));
    }
    return parts.join(QStringLiteral(" · "));
}

void RoleManagementScreen::setPortal(const QString &portal)
{
    if (portal == m_portal || !kRolePortals.contains(portal))
        return;
    m_portal = portal;
    updateChips();
    detach(loadRoles());
}

QCoro::Task<> RoleManagementScreen::loadRoles()
{
    QPointer<RoleManagementScreen> self(this);
    const QString portal = m_portal;
    // The same portal again keeps its roles on show; another portal's are hidden.
    const int load = m_state->beginView(portal);
    m_loading = true;
    if (!m_state->showsRows()) {
        // Another portal's figures are not this one's.
        m_answered = false;
        m_page->setStats({});
    }
    std::optional<QString> error;
    QList<QJsonObject> roles;
    int skipped = 0;
    try {
        const QJsonArray list = co_await RoleService::fetchRoles(portal);
        // A role that cannot be read (not an object, or no readable id) is left out and
        // counted.
        for (const QJsonValue &v : list) {
            if (v.isObject() && net::readRecordId(v.toObject().value(QStringLiteral("id"))))
                roles << v.toObject();
            else
                ++skipped;
        }
        std::stable_sort(roles.begin(), roles.end(),
                         [](const QJsonObject &a, const QJsonObject &b) {
                             return roleShownName(a).toLower() < roleShownName(b).toLower();
                         });
    } catch (const AppError &e) {
        error = e.message();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self || !m_state->isCurrent(load))
        co_return; // a newer load (another portal) decides what is shown
    if (error) {
        m_loading = false;
        m_state->fail(load, error->isEmpty() ? QStringLiteral("The roles could not be loaded.")
                                             : *error);
        if (!m_state->showsRows()) {
            m_answered = false;
            m_page->setStats({});
        }
        co_return;
    }
    const int totalLoad = ++m_totalLoad;
    m_totalLoading = true;
    std::optional<int> total;
    QString totalFailure;
    try {
        total = int((co_await RoleService::fetchPermissions(portal)).size());
    } catch (const std::exception &e) {
        totalFailure = app_messages::describeApiError(e);
    }
    if (!self || !m_state->isCurrent(load))
        co_return;
    if (totalLoad == m_totalLoad) {
        m_totalLoading = false;
        m_permissionTotal = total;
        m_permissionFailure = totalFailure;
    }
    m_roles = roles;
    m_skipped = skipped;
    m_answered = true;
    m_loading = false;
    rebuild();
    m_state->succeed(load, 1); // the list words an empty answer and its skipped items itself
}

QCoro::Task<> RoleManagementScreen::loadPermissionTotal()
{
    QPointer<RoleManagementScreen> self(this);
    const QString portal = m_portal;
    const int totalLoad = ++m_totalLoad;
    m_totalLoading = true;
    rebuild();
    std::optional<int> total;
    QString failure;
    try {
        total = int((co_await RoleService::fetchPermissions(portal)).size());
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    // A newer ask (another portal's load) decides the total.
    if (!self || totalLoad != m_totalLoad || portal != m_portal)
        co_return;
    m_totalLoading = false;
    m_permissionTotal = total;
    m_permissionFailure = failure;
    rebuild();
}

QList<QJsonObject> RoleManagementScreen::filtered() const
{
    const QString query = m_search->text().trimmed().toLower();
    if (query.isEmpty())
        return m_roles;
    QList<QJsonObject> out;
    for (const QJsonObject &r : m_roles)
        if (roleShownName(r).toLower().contains(query))
            out << r;
    return out;
}

void RoleManagementScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int columns = width() >= 1000 ? 3 : width() >= 660 ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        rebuild();
    }
}

void RoleManagementScreen::rebuild()
{
    // Figures only for an answer on show; the catalogue's total reads "—" when it failed.
    QList<WfStat> stats;
    if (m_answered) {
        stats << WfStat{QString::number(m_roles.size()),
                        m_roles.size() == 1 ? QStringLiteral("role") : QStringLiteral("roles"),
                        std::nullopt};
        stats << WfStat{m_permissionTotal ? QString::number(*m_permissionTotal)
                                          : QStringLiteral("—"),
                        QStringLiteral("permissions available"), std::nullopt};
        const auto unconfigured =
            std::count_if(m_roles.cbegin(), m_roles.cend(),
                          [](const QJsonObject &r) { return grantCount(r) == 0; });
        if (unconfigured > 0)
            // Amber, light enough to read on the blue strip.
            stats << WfStat{QString::number(unconfigured), QStringLiteral("with no permissions"),
                            QColor(palette::amber400)};
    }
    m_page->setStats(stats);
    // A total that failed is told with Retry, never a bare "—".
    ErrorRetryBlock::showListFailures(
        m_permissionFailureLine, m_cardsHolder->parentWidget(),
        {{QStringLiteral("Permissions"), m_answered ? m_permissionFailure : QString()}},
        m_totalLoading, [this] { detach(loadPermissionTotal()); },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("rolePermissionsFailure"));
            m_contentLayout->insertWidget(m_contentLayout->indexOf(m_skippedNote), line);
        });

    m_skippedNote->setText(LoadedStateView::skippedText(m_skipped));
    m_skippedNote->setVisible(m_skipped > 0);
    m_search->setVisible(m_roles.size() > 8);

    // Only the cards are rebuilt: the search field keeps its focus and text.
    clearLayout(m_cardsLayout, LayoutClear::Retire); // out of the screen at once
    const QList<QJsonObject> shown = filtered();
    if (shown.isEmpty()) {
        QWidget *empty;
        if (!m_roles.isEmpty())
            empty = new WfEmpty(QStringLiteral("search_off"), QStringLiteral("Nothing matches that"),
                                QStringLiteral("No ") + m_portal +
                                    QStringLiteral(" role is called \"") +
                                    m_search->text().trimmed() + QStringLiteral("\"."));
        else
            empty = new WfEmpty(QStringLiteral("shield"),
                                QStringLiteral("No ") + m_portal + QStringLiteral(" roles"),
                                QStringLiteral("Admin, Manager, Officer and Executive appear "
                                               "here."));
        empty->setObjectName(QStringLiteral("roleEmpty"));
        m_cardsLayout->addWidget(empty);
        empty->show();
    } else {
        auto *section = new WfSectionLabel(m_portal + QStringLiteral(" roles"), QString::number(shown.size()));
        m_cardsLayout->addWidget(section);
        section->show();
        const int columns = std::max(1, m_columns);
        for (int i = 0; i < shown.size(); i += columns) {
            QList<QWidget *> cells;
            for (int j = 0; j < columns; ++j)
                cells << (i + j < shown.size() ? roleCard(shown.at(i + j)) : nullptr);
            auto *line = new WfLine(cells, 12);
            m_cardsLayout->addWidget(line);
            line->show(); // at once, not on the next pass
        }
    }
}

QWidget *RoleManagementScreen::roleCard(const QJsonObject &role)
{
    const QString name = roleShownName(role);
    const QColor accent = Wf::tint(name);
    const int count = grantCount(role);
    auto *inner = new QWidget;
    auto *v = new QVBoxLayout(inner);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *shield = new QWidget;
    shield->setObjectName(QStringLiteral("roleShield"));
    shield->setFixedSize(38, 38);
    shield->setAttribute(Qt::WA_StyledBackground);
    shield->setStyleSheet(hr_look::boxSheet(QStringLiteral("#roleShield"),
                                            hr_look::at(accent.rgba(), 0.10),
                                            QColor(Qt::transparent), 0, 10));
    auto *sl = new QHBoxLayout(shield);
    sl->setContentsMargins(9, 9, 9, 9);
    sl->addWidget(hr_look::iconLabel(QStringLiteral("shield"), 20, accent));
    head->addWidget(shield);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = hr_look::label(name.isEmpty() ? QStringLiteral("Unnamed role") : name, 15,
                                   hr_look::ink, theme::weightBold);
    title->setObjectName(QStringLiteral("roleCardTitle"));
    texts->addWidget(title);
    QLabel *subtitle = hr_look::label(subtitleOf(role, m_permissionTotal), 12,
                                      count == 0 ? hr_look::warning : hr_look::slate);
    subtitle->setObjectName(QStringLiteral("roleCardSubtitle"));
    texts->addWidget(subtitle);
    head->addLayout(texts, 1);
    v->addLayout(head);
    if (m_permissionTotal && *m_permissionTotal > 0) {
        v->addWidget(
            new RoleCoverageBar(std::clamp(qreal(count) / *m_permissionTotal, 0.0, 1.0), accent));
    } else {
        auto *rule = new QFrame;
        rule->setObjectName(QStringLiteral("roleDivider"));
        rule->setFixedHeight(1);
        rule->setStyleSheet(
            QStringLiteral("QFrame { background: %1; }").arg(hr_look::color(hr_look::line).name()));
        v->addWidget(rule);
    }
    auto *actions = new QHBoxLayout;
    QPushButton *perms =
        hr_look::textButton(QStringLiteral("Permissions"), QStringLiteral("rolePermissions"),
                            hr_look::color(hr_look::brandBlue));
    connect(perms, &QPushButton::clicked, this, [this, role] { detach(openPermissions(role)); });
    actions->addWidget(perms);
    if (m_portal != u"LMS") {
        QPushButton *scope =
            hr_look::textButton(QStringLiteral("Data scope"), QStringLiteral("roleDataScope"),
                                hr_look::color(hr_look::slateDark));
        connect(scope, &QPushButton::clicked, this, [this, role] { openDataScope(role); });
        actions->addWidget(scope);
    }
    actions->addStretch(1);
    v->addLayout(actions);
    WfCard::Options o;
    o.accent = accent;
    o.onTap = [this, role] { detach(openPermissions(role)); };
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("roleCard_") +
                        (name.isEmpty() ? QStringLiteral("unnamed") : name));
    return card;
}

QCoro::Task<> RoleManagementScreen::openPermissions(QJsonObject role)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        nav = Navigator::instance();
    if (!nav)
        co_return;
    namespace r = crm_desk_routes;
    QStringList codes;
    for (const QJsonValue &c : json::array(role, QStringLiteral("permissions")))
        codes << json::text(c);
    const QString portal = role.contains(QStringLiteral("portal"))
                               ? json::text(role, QStringLiteral("portal"))
                               : m_portal;
    QPointer<RoleManagementScreen> self(this);
    QVariantMap args;
    args.insert(r::argRoleId, json::integer(role, QStringLiteral("id")));
    args.insert(r::argRoleName, roleShownName(role));
    args.insert(r::argPermissions, codes);
    args.insert(notification_routes::argPortal, portal);
    const QVariant saved = co_await nav->push(r::rolePermissions, args);
    if (self && saved.toBool())
        co_await self->loadRoles();
}

void RoleManagementScreen::openDataScope(const QJsonObject &role)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        nav = Navigator::instance();
    if (!nav)
        return;
    namespace r = crm_desk_routes;
    QVariantMap args{{r::argSubjectName, roleShownName(role)}};
    if (const auto id = json::optInteger(role, QStringLiteral("id")))
        args.insert(r::argRoleId, *id);
    detach(nav->push(r::dataScopes, args));
}
