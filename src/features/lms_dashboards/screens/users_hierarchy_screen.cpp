#include "features/lms_dashboards/screens/users_hierarchy_screen.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/lms_dashboards/widgets/layout_clear.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace hierarchy_rules {

QList<QJsonObject> shownGroups(const QJsonObject &hierarchy, const QString &portal,
                               const std::optional<QString> &lmsRole,
                               const std::optional<QString> &userName, const QString &search)
{
    if (hierarchy.isEmpty())
        return {};
    const bool lms = portal == u"LMS";
    const QString nameKey = lms ? QStringLiteral("tl_name") : QStringLiteral("role");
    QList<QJsonObject> out;
    for (const QJsonObject &g : json::objects(hierarchy.value(portal))) {
        if (lms && lmsRole == QStringLiteral("TL") && json::text(g.value(QStringLiteral("tl_name"))) != userName.value_or(QString()))
            continue;
        if (!search.isEmpty()) {
            bool keep = json::text(g.value(nameKey)).toLower().contains(search);
            for (const QJsonObject &u : json::objects(g.value(QStringLiteral("users"))))
                keep = keep || json::text(u.value(QStringLiteral("username"))).toLower().contains(search);
            if (!keep)
                continue;
        }
        out.append(g);
    }
    return out;
}

QJsonArray admins(const QJsonObject &hierarchy, const std::optional<QString> &crmRole)
{
    if (crmRole != QStringLiteral("ADMIN"))
        return {};
    return hierarchy.value(QStringLiteral("admins")).toArray();
}

QString roleTitle(const QString &role)
{
    if (role == u"ADMIN")
        return QStringLiteral("CRM Admin");
    return QString(role).replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace hierarchy_rules

namespace hierarchy_ui {

QWidget *groupCard(const QString &title, const QString &subtitle, QRgb color, const QString &icon,
                   const QList<QJsonObject> &users, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("hierarchyGroup"));
    card->setStyleSheet(QStringLiteral("QFrame#hierarchyGroup{background:white;border:1px solid #E2E8F0;border-radius:14px;}"));
    auto *col = new QVBoxLayout(card);
    col->setContentsMargins(12, 8, 12, 8);
    auto *head = new QPushButton(card);
    head->setObjectName(QStringLiteral("hierarchyGroupHead"));
    head->setFlat(true);
    head->setCheckable(true);
    head->setMinimumHeight(48);
    head->setStyleSheet(QStringLiteral("QPushButton{border:none;text-align:left;}"));
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(0, 0, 0, 0);
    auto *tile = lm_look::label(icon, lm_look::ui(14), color, head);
    tile->setFixedSize(34, 34);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;").arg(lm_look::css(color, 0.12)));
    h->addWidget(tile);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(lm_look::label(title, lm_look::ui(13.5, 700), lm_look::ink, head, QStringLiteral("groupTitle")));
    texts->addWidget(lm_look::label(subtitle, lm_look::ui(11.5), lm_look::muted, head));
    h->addLayout(texts, 1);
    auto *count = lm_look::label(QString::number(users.size()), lm_look::ui(11, 700), color, head);
    count->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;padding:1px 8px;").arg(lm_look::css(color, 0.12)));
    h->addWidget(count);
    for (QWidget *w : head->findChildren<QWidget *>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(head);
    auto *list = new QWidget(card);
    list->setObjectName(QStringLiteral("hierarchyUsers"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(8, 0, 0, 4);
    for (const QJsonObject &u : users) {
        const QString name = json::text(u.value(QStringLiteral("username")));
        auto *row = new QHBoxLayout;
        auto *avatar = lm_look::label(name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper(),
                                      lm_look::ui(11, 700), color, list);
        avatar->setFixedSize(24, 24);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setStyleSheet(QStringLiteral("background:%1;border-radius:12px;").arg(lm_look::css(color, 0.12)));
        row->addWidget(avatar);
        row->addWidget(lm_look::label(name, lm_look::ui(12.5), lm_look::ink, list), 1);
        row->addWidget(lm_look::label(QStringLiteral("›"), lm_look::ui(14), lm_look::faint, list));
        rows->addLayout(row);
    }
    list->hide();
    QObject::connect(head, &QPushButton::toggled, list, &QWidget::setVisible);
    col->addWidget(list);
    return card;
}

QWidget *sectionHeading(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 8, 0, 0);
    auto *bar = new QFrame(box);
    bar->setFixedSize(4, 16);
    bar->setStyleSheet(QStringLiteral("background:#004B93;border-radius:2px;"));
    h->addWidget(bar);
    h->addWidget(lm_look::label(text.toUpper(), lm_look::ui(12, 800), lm_look::ink, box), 1);
    return box;
}

} // namespace hierarchy_ui

AdminUsersHierarchyScreen::AdminUsersHierarchyScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("usersHierarchyScreen"));
    m_live = new LiveState(this, this);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("hierarchyContent"));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(10);
    auto *tabsBox = new QWidget(m_content);
    m_tabs = new QVBoxLayout(tabsBox);
    m_tabs->setContentsMargins(0, 0, 0, 0);
    col->addWidget(tabsBox);
    m_search = new QLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("hierarchySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search team leaders or usernames..."));
    connect(m_search, &QLineEdit::textChanged, this, &AdminUsersHierarchyScreen::updateSearch);
    col->addWidget(m_search);
    auto *groupsBox = new QWidget(m_content);
    m_groups = new QVBoxLayout(groupsBox);
    m_groups->setContentsMargins(0, 0, 0, 0);
    m_groups->setSpacing(8);
    col->addWidget(groupsBox);
    col->addStretch(1);
    PortalPageShell::Options o;
    o.title = QStringLiteral("Team Hierarchy");
    o.showCategoryBar = true;
    QPointer<QWidget> content(m_content);
    o.builder = [content](bool) -> QWidget * {
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        if (content) {
            if (auto *old = qobject_cast<QScrollArea *>(content->parentWidget() ? content->parentWidget()->parentWidget() : nullptr))
                old->takeWidget();
            scroll->setWidget(content);
        }
        return scroll;
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new PortalPageShell(o, this));
    render();
    detach(start());
}

QCoro::Task<> AdminUsersHierarchyScreen::start()
{
    QPointer<AdminUsersHierarchyScreen> self(this);
    QCoro::Task<std::optional<QString>> crm = TokenStorage::getCRMRole();
    const std::optional<QString> crmRole = co_await std::move(crm);
    QCoro::Task<std::optional<QString>> lms = TokenStorage::getLMSRole();
    const std::optional<QString> lmsRole = co_await std::move(lms);
    QCoro::Task<std::optional<QString>> user = TokenStorage::getUsername();
    const std::optional<QString> userName = co_await std::move(user);
    if (!self)
        co_return;
    m_crmRole = crmRole && !crmRole->isEmpty() ? crmRole : std::nullopt;
    m_lmsRole = lmsRole && !lmsRole->isEmpty() ? lmsRole : std::nullopt;
    m_user = userName;
    m_portal = m_lmsRole ? QStringLiteral("LMS") : m_crmRole ? QStringLiteral("CRM") : QStringLiteral("LMS");
    co_await loadHierarchy();
}

QCoro::Task<> AdminUsersHierarchyScreen::loadHierarchy()
{
    QPointer<AdminUsersHierarchyScreen> self(this);
    const quint64 request = ++m_request;
    m_loading = true;
    render();
    QString failure;
    std::optional<QJsonObject> got;
    try {
        QCoro::Task<std::optional<QString>> reading = TokenStorage::getAccessToken();
        const std::optional<QString> token = co_await std::move(reading);
        net::Headers headers;
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token.value_or(QString()));
        QCoro::Task<net::Response> rTask = net::get(ApiConfig::api(QStringLiteral("/auth/admin/users-hierarchy/")), headers);
        const net::Response r = co_await std::move(rTask);
        if (!r.isSuccess()) {
            failure = QStringLiteral("Failed to load organization structure");
        } else {
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            if (doc.isObject())
                got = doc.object();
            else
                failure = QStringLiteral("Network error while fetching hierarchy");
        }
    } catch (const std::exception &) {
        failure = QStringLiteral("Network error while fetching hierarchy");
    }
    if (!self || request != m_request)
        co_return;
    if (got)
        m_hierarchy = *got;
    else if (m_live->isLive())
        SnackBar::show(this, failure, SnackBar::Kind::Error);
    m_loading = false;
    render();
    emit loaded();
}

void AdminUsersHierarchyScreen::switchPortal(const QString &portal)
{
    m_portal = portal;
    render();
}

void AdminUsersHierarchyScreen::updateSearch(const QString &text)
{
    m_searchText = text.toLower();
    render();
}

QList<QJsonObject> AdminUsersHierarchyScreen::shownGroups() const
{
    return hierarchy_rules::shownGroups(m_hierarchy, m_portal, m_lmsRole, m_user, m_searchText);
}

void AdminUsersHierarchyScreen::render()
{
    layout_clear::clear(m_tabs);
    layout_clear::clear(m_groups);
    QWidget *groupsHost = m_groups->parentWidget();
    const bool firstLoad = m_loading && m_hierarchy.isEmpty();
    m_search->setVisible(!firstLoad);
    if (firstLoad) {
        m_groups->addWidget(new AppLoader(40, {}, groupsHost), 0, Qt::AlignCenter);
        return;
    }
    QWidget *tabsHost = m_tabs->parentWidget();
    auto *tabs = new QHBoxLayout;
    const auto tab = [&](const QString &portal, const QString &label, QRgb color) {
        auto *b = new QPushButton(label, tabsHost);
        b->setObjectName(QStringLiteral("hierarchyTab_") + portal);
        const bool on = m_portal == portal;
        b->setStyleSheet(on ? QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:10px;padding:6px 16px;font-weight:700;}").arg(lm_look::css(color))
                            : QStringLiteral("QPushButton{background:white;color:%1;border:1px solid #E2E8F0;border-radius:10px;padding:6px 16px;}").arg(lm_look::css(color)));
        connect(b, &QPushButton::clicked, this, [this, portal] { switchPortal(portal); });
        tabs->addWidget(b);
    };
    if (m_lmsRole)
        tab(QStringLiteral("LMS"), QStringLiteral("🎓 LMS"), 0xFF004B93);
    if (m_crmRole)
        tab(QStringLiteral("CRM"), QStringLiteral("💼 CRM"), 0xFF0F766E);
    tabs->addStretch(1);
    m_tabs->addLayout(tabs);
    const QJsonArray admins = hierarchy_rules::admins(m_hierarchy, m_crmRole);
    if (m_portal == u"LMS" && !admins.isEmpty()) {
        m_groups->addWidget(hierarchy_ui::sectionHeading(QStringLiteral("Platform Administration"), groupsHost));
        m_groups->addWidget(hierarchy_ui::groupCard(QStringLiteral("Administrators"), QStringLiteral("Full platform access"),
                                                    0xFFDC2626, QStringLiteral("🛡"), json::objects(admins), groupsHost));
    }
    m_groups->addWidget(hierarchy_ui::sectionHeading(m_portal + QStringLiteral(" Department"), groupsHost));
    const QList<QJsonObject> groups = shownGroups();
    if (groups.isEmpty()) {
        m_groups->addWidget(lm_look::label(QStringLiteral("No results matching your query"), lm_look::ui(13),
                                           lm_look::muted, groupsHost, QStringLiteral("hierarchyEmpty")),
                            0, Qt::AlignHCenter);
        return;
    }
    const bool lms = m_portal == u"LMS";
    for (const QJsonObject &g : groups) {
        const QList<QJsonObject> users = json::objects(g.value(QStringLiteral("users")));
        if (lms)
            m_groups->addWidget(hierarchy_ui::groupCard(json::text(g.value(QStringLiteral("tl_name"))),
                                                        QStringLiteral("Team Leader"), 0xFF004B93,
                                                        QStringLiteral("🛡"), users, groupsHost));
        else
            m_groups->addWidget(hierarchy_ui::groupCard(hierarchy_rules::roleTitle(json::text(g.value(QStringLiteral("role")))),
                                                        QStringLiteral("Department Role"), 0xFF0F766E,
                                                        QStringLiteral("🪪"), users, groupsHost));
    }
}
