/*
 * Shows teams and roles as collapsible cards, built from one JSON hierarchy that is fetched from
 * the server. The screen keeps that JSON, the chosen view, the search text and the layout width as
 * its state, and render() rebuilds banner, tabs and cards from them after a change. Start-up reads
 * the stored roles, which decide the tabs and the first view, and then loads the hierarchy; a load
 * can be repeated, and a superseded answer is dropped. The filtering lives in plain functions over
 * the JSON, apart from the widgets. The page body reports when its width crosses the wide limit,
 * which also ends in render().
 */
#include "features/lms_dashboards/screens/users_hierarchy_screen.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/json.h"
#include "core/net/net.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/pill.h"
#include "features/lead_meetings/widgets/lead_meetings_look.h"
#include "features/shell/widgets/portal_page_shell.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace hierarchy_rules {

// The search text must come in lower case: the names are lowered before the comparison, the text
// is not. updateSearch() takes care of that. A group that passes is returned whole, with its users
// unfiltered.
QList<QJsonObject> shownGroups(const QJsonObject &hierarchy, const QString &portal,
                               const std::optional<QString> &lmsRole,
                               const std::optional<QString> &userName, const QString &search)
{
    if (hierarchy.isEmpty())
        return {};
    const bool lms = portal == u"LMS";
    // The key that holds a group's name depends on the view. render() reads the same two keys for
    // the card titles, so a change here has to be made there too.
    const QString nameKey = lms ? QStringLiteral("tl_name") : QStringLiteral("role");
    QList<QJsonObject> out;
    for (const QJsonObject &g : json::objects(hierarchy.value(portal))) {
        // A team leader keeps the teams whose tl_name equals the user name exactly, case included.
        // Without a stored user name the comparison is against an empty text, so every named team
        // drops out. Other LMS roles and the CRM view are not narrowed here.
        if (lms && lmsRole == QStringLiteral("TL") && json::text(g.value(QStringLiteral("tl_name"))) != userName.value_or(QString()))
            continue;
        if (!search.isEmpty()) {
            // One hit is enough, in the group's name or in a user's. With the search "ops", a
            // group "North" with the users "ops1" and "lead2" stays: "north" does not contain the
            // text, but "ops1" does, and both users remain in the group.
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
    // An unset role compares unequal to any text, so it gives the empty array as well.
    if (crmRole != QStringLiteral("ADMIN"))
        return {};
    return hierarchy.value(QStringLiteral("admins")).toArray();
}

QString roleTitle(const QString &role)
{
    if (role == u"ADMIN")
        return QStringLiteral("CRM Admin");
    // replace() edits the string in place, so it works on a copy of the const argument.
    // "SALES_HEAD" becomes "SALES HEAD"; the case stays as it is.
    return QString(role).replace(QLatin1Char('_'), QLatin1Char(' '));
}

} // namespace hierarchy_rules

namespace hierarchy_ui {

// The checked state of the head button is the one record of whether the card is open. render()
// creates new cards, so an opened group is closed again after a search, a switch of view or a
// reload.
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
    // Counts the users handed in, which a search does not reduce, so the number is the size of the
    // whole group.
    auto *count = lm_look::label(QString::number(users.size()), lm_look::ui(11, 700), color, head);
    count->setStyleSheet(QStringLiteral("background:%1;border-radius:9px;padding:1px 8px;").arg(lm_look::css(color, 0.12)));
    h->addWidget(count);
    // Mouse events over the icon, texts and count go to the button beneath, so the whole head acts
    // as one target. The loop has to come after the last label is added, because findChildren()
    // finds just the widgets that exist by then.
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
        // left(1) of an empty name would leave the circle blank, hence the question mark. The
        // radius of 12 below is half the fixed size of 24, which makes the square a circle.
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
    // The list starts hidden to match the head, which starts unchecked. From then on toggled
    // carries the checked state straight into setVisible(), so the two stay in step as long as
    // both begin this way.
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

// The wide layout's left panel: a dark-blue gradient card over a faint grid of dots.
class PresentationPanel : public QWidget
{
public:
    explicit PresentationPanel(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("hierarchyPanel"));
        auto *col = new QVBoxLayout(this);
        col->setContentsMargins(32, 40, 32, 40);
        col->setSpacing(14);
        auto *hub = lm_look::label(QStringLiteral("🌐"), lm_look::ui(26), 0xFFFFFFFF, this);
        hub->setFixedSize(56, 56);
        hub->setAlignment(Qt::AlignCenter);
        hub->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.14);border-radius:16px;"));
        col->addWidget(hub);
        col->addSpacing(8);
        col->addWidget(lm_look::label(QStringLiteral("Organization"), lm_look::display(30, 800), 0xFFFFFFFF, this));
        col->addWidget(lm_look::label(QStringLiteral("Hierarchy"), lm_look::display(30, 800), 0xFF93C5FD, this));
        auto *line = lm_look::label(QStringLiteral("Visualize your global team structure, manage roles, and monitor "
                                                   "department-wide activity in real-time."),
                                    lm_look::ui(13.5), 0xD9FFFFFF, this);
        line->setWordWrap(true);
        col->addWidget(line);
        col->addSpacing(12);
        for (const auto &[icon, text] : {std::pair{QStringLiteral("🌍"), QStringLiteral("Global Teams")},
                                         std::pair{QStringLiteral("🏛"), QStringLiteral("Administrative Hub")}}) {
            auto *row = new QHBoxLayout;
            row->setSpacing(12);
            auto *tile = lm_look::label(icon, lm_look::ui(15), 0xFFFFFFFF, this);
            tile->setFixedSize(36, 36);
            tile->setAlignment(Qt::AlignCenter);
            tile->setStyleSheet(QStringLiteral("background:rgba(255,255,255,0.12);border-radius:10px;"));
            row->addWidget(tile);
            row->addWidget(lm_look::label(text, lm_look::ui(14, 600), 0xFFFFFFFF, this), 1);
            col->addLayout(row);
        }
        col->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // The inset of half a pixel keeps the antialiased edge of the card inside the widget.
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 28, 28);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        g.setColorAt(0, QColor(0x00, 0x2B, 0x5C));
        g.setColorAt(1, QColor(0x00, 0x4B, 0x93));
        p.fillPath(card, g);
        // The clip keeps the dots within the rounded corners. The opacity is lowered after the
        // gradient has been filled, so it fades the dots and not the card.
        p.setClipPath(card);
        p.setOpacity(0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Dots 3 pixels across, 40 apart, starting at the top left corner: a width of 100 gets
        // columns at 0, 40 and 80.
        for (int y = 0; y <= height(); y += 40)
            for (int x = 0; x <= width(); x += 40)
                p.drawEllipse(QPointF(x, y), 1.5, 1.5);
    }
};

// The narrow layout's head: "Global Team" / "Visualization" and the administrators' count.
QWidget *banner(int admins, QWidget *parent)
{
    auto *box = new QFrame(parent);
    box->setObjectName(QStringLiteral("hierarchyBanner"));
    box->setStyleSheet(QStringLiteral("QFrame#hierarchyBanner{border-radius:20px;background:qlineargradient("
                                      "x1:0,y1:0,x2:1,y2:1,stop:0 #002B5C,stop:1 #004B93);}"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(20, 18, 20, 18);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(lm_look::label(QStringLiteral("Global Team"), lm_look::display(20, 800), 0xFFFFFFFF, box));
    texts->addWidget(lm_look::label(QStringLiteral("Visualization"), lm_look::display(20, 800), 0xFF93C5FD, box));
    row->addLayout(texts, 1);
    // The number comes from hierarchy_rules::admins(), which is empty for any CRM role but ADMIN.
    // Those users get a banner without the pill instead of one that reads "0 Admins".
    if (admins > 0) {
        pill::Style style;
        style.background = QColor(255, 255, 255, 38);
        style.foreground = Qt::white;
        style.height = 26;
        style.padding = 10;
        auto *count = new PillLabel(QStringLiteral("%1 Admins").arg(admins), style, box);
        count->setObjectName(QStringLiteral("hierarchyAdminsPill"));
        QFont f = count->font();
        f.setBold(true);
        count->setFont(f);
        row->addWidget(count, 0, Qt::AlignVCenter);
    }
    return box;
}

// Blends between the two looks of a tab: fill 0 is a white button with coloured text, fill 1 a
// coloured button with white text. Each channel moves on its own, and int() cuts off the fraction.
// A red channel of 0 at fill 0.25 gives 191 for the background (255 - 63.75) and 63 for the text.
QString tabCss(QRgb color, qreal fill)
{
    const QColor c = QColor::fromRgba(color);
    const QColor back(int(255 + (c.red() - 255) * fill), int(255 + (c.green() - 255) * fill), int(255 + (c.blue() - 255) * fill));
    const QColor text(int(c.red() + (255 - c.red()) * fill), int(c.green() + (255 - c.green()) * fill),
                      int(c.blue() + (255 - c.blue()) * fill));
    // Border and font weight cannot be blended like the colours, so they change over in one step
    // once fill is above 0.5. At exactly 0.5 the tab still has the grey border and the lighter
    // weight.
    return QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;border-radius:10px;padding:6px 16px;font-weight:%4;}")
        .arg(back.name(), text.name(), fill > 0.5 ? back.name() : QStringLiteral("#E2E8F0"), fill > 0.5 ? QStringLiteral("700") : QStringLiteral("500"));
}

} // namespace hierarchy_ui

// Shared by all instances of the screen. At 0 render() puts the tabs directly into their final
// look and creates no animation.
int AdminUsersHierarchyScreen::s_tabAnimationMs = 300;

// The page body: the panel and the content side by side above 950, the content alone below.
class HierarchyPageBody : public QWidget
{
public:
    // The content is created once by the screen and handed to whichever body is built last, so it
    // can arrive still sitting in the scroll area of an earlier body. The panel belongs to this
    // body and is made anew.
    HierarchyPageBody(QWidget *content, std::function<void(bool)> onWide, QWidget *parent = nullptr)
        : QWidget(parent), m_onWide(std::move(onWide))
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_panelBox = new QWidget(this);
        auto *pb = new QVBoxLayout(m_panelBox);
        pb->setContentsMargins(24, 24, 0, 24);
        pb->addWidget(new hierarchy_ui::PresentationPanel(m_panelBox));
        row->addWidget(m_panelBox, 3);
        auto *scroll = new QScrollArea(this);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // A widget inside a QScrollArea has the viewport as its parent and the scroll area as its
        // grandparent, hence the two steps up. The former area has to let go of the content before
        // the new one takes ownership. On the first build the content has no parent, the cast
        // gives null and nothing is taken.
        if (auto *old = qobject_cast<QScrollArea *>(content->parentWidget() ? content->parentWidget()->parentWidget() : nullptr))
            old->takeWidget();
        scroll->setWidget(content);
        scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(scroll, 7);
        // Starts in the narrow arrangement; the first resize shows the panel if there is room for
        // it.
        m_panelBox->hide();
    }

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        // The limit itself counts as narrow: 950 hides the panel, 951 shows it. The callback
        // redraws the screen, so it runs just when the answer changes and not for every pixel of a
        // drag.
        const bool wide = width() > 950;
        if (m_wide == wide)
            return;
        // Stored before the callback, so that a resize set off by the redraw finds the new value
        // and does not report the same change twice.
        m_wide = wide;
        m_panelBox->setVisible(wide);
        if (m_onWide)
            m_onWide(wide);
    }

private:
    std::function<void(bool)> m_onWide;
    QWidget *m_panelBox = nullptr;
    // Unset until the first resize. The first comparison therefore differs for either width, and a
    // newly built body reports its state once even if it is narrow.
    std::optional<bool> m_wide;
};

AdminUsersHierarchyScreen::AdminUsersHierarchyScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("usersHierarchyScreen"));
    m_live = new LiveState(this, this);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("hierarchyContent"));
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(20, 16, 20, 20);
    col->setSpacing(10);
    // Banner, tabs and groups each get a box of their own. render() can then empty one layout
    // without touching the others, and takes the box from parentWidget() as the parent of the new
    // widgets.
    auto *bannerBox = new QWidget(m_content);
    m_banner = new QVBoxLayout(bannerBox);
    m_banner->setContentsMargins(0, 0, 0, 0);
    col->addWidget(bannerBox);
    auto *tabsBox = new QWidget(m_content);
    m_tabs = new QVBoxLayout(tabsBox);
    m_tabs->setContentsMargins(0, 0, 0, 0);
    col->addWidget(tabsBox);
    // The search field sits outside the layouts that render() clears. It has to, since each
    // keystroke leads to render(), and a rebuilt field would lose its focus and cursor.
    m_search = new QLineEdit(m_content);
    m_search->setObjectName(QStringLiteral("hierarchySearch"));
    m_search->setPlaceholderText(QStringLiteral("Search team leaders or usernames..."));
    connect(m_search, &QLineEdit::textChanged, this, &AdminUsersHierarchyScreen::updateSearch);
    col->addWidget(m_search);
    auto *groupsBox = new QWidget(m_content);
    m_groups = new QVBoxLayout(groupsBox);
    m_groups->setContentsMargins(0, 0, 0, 0);
    m_groups->setSpacing(8);
    // The groups under the one loaded-state block: a failure shows with Retry, never as
    // "No results"; a failed reload keeps them under the not-current notice.
    m_state = new LoadedStateView(groupsBox, m_content);
    m_state->setObjectName(QStringLiteral("hierarchyState"));
    connect(m_state, &LoadedStateView::retryRequested, this, [this] { detach(loadHierarchy()); });
    col->addWidget(m_state);
    col->addStretch(1);
    PortalPageShell::Options o;
    o.title = QStringLiteral("Team Hierarchy");
    o.showCategoryBar = true;
    // The builder is kept by the shell and may run again later, so it holds guarded pointers. Once
    // a body has put the content in its scroll area, the content is destroyed with that area
    // unless another body has taken it over; a builder call after that returns an empty widget.
    QPointer<QWidget> content(m_content);
    QPointer<AdminUsersHierarchyScreen> self(this);
    o.builder = [content, self](bool) -> QWidget * {
        if (!content)
            return new QWidget;
        return new HierarchyPageBody(content, [self](bool wide) {
            if (!self)
                return;
            // Set before render(), which reads it to decide whether the banner shows.
            self->m_wide = wide;
            // Content at most 1000 wide beside the panel.
            self->m_content->setMaximumWidth(wide ? 1000 : QWIDGETSIZE_MAX);
            self->render();
        });
    };
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The shell comes after the layouts, the search field and the state view, because the first
    // resize of the body calls render(), which uses all of them.
    root->addWidget(new PortalPageShell(o, this));
    // m_loading is true from the start and the hierarchy is empty, so this draws the loader while
    // start() is still reading the stored roles.
    render();
    detach(start());
}

QCoro::Task<> AdminUsersHierarchyScreen::start()
{
    // The screen can be destroyed while one of the three reads is pending. The results stay in
    // locals, and members are touched only after the check of this pointer.
    QPointer<AdminUsersHierarchyScreen> self(this);
    QCoro::Task<std::optional<QString>> crm = TokenStorage::getCRMRole();
    const std::optional<QString> crmRole = co_await std::move(crm);
    QCoro::Task<std::optional<QString>> lms = TokenStorage::getLMSRole();
    const std::optional<QString> lmsRole = co_await std::move(lms);
    QCoro::Task<std::optional<QString>> user = TokenStorage::getUsername();
    const std::optional<QString> userName = co_await std::move(user);
    if (!self)
        co_return;
    // An empty stored role is turned into an unset one, so that render() can decide on a tab by
    // asking whether the role has a value.
    m_crmRole = crmRole && !crmRole->isEmpty() ? crmRole : std::nullopt;
    m_lmsRole = lmsRole && !lmsRole->isEmpty() ? lmsRole : std::nullopt;
    m_user = userName;
    // The LMS role goes first when both are present. With a CRM role alone the view is "CRM"; with
    // neither it stays "LMS" and no tab is drawn.
    m_portal = m_lmsRole ? QStringLiteral("LMS") : m_crmRole ? QStringLiteral("CRM") : QStringLiteral("LMS");
    co_await loadHierarchy();
}

// Used for the first load and for Retry. Calls may overlap: each takes a new number, and a call
// that finds a newer number on its return leaves without changing anything. A failure keeps the
// hierarchy that was loaded before.
QCoro::Task<> AdminUsersHierarchyScreen::loadHierarchy()
{
    QPointer<AdminUsersHierarchyScreen> self(this);
    const quint64 request = ++m_request;
    const int load = m_state->beginReload();
    m_loading = true;
    // Shows the loader if nothing has been loaded yet. On a reload the groups in hand are drawn
    // again and stay on view while the request runs.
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
            // fromJson() gives a null document for a body that is not JSON, so broken text and a
            // valid array both end in the failure branch.
            const QJsonDocument doc = QJsonDocument::fromJson(r.body);
            if (doc.isObject())
                got = doc.object();
            else
                failure = QStringLiteral("Network error while fetching hierarchy");
        }
    } catch (const std::exception &) {
        failure = QStringLiteral("Network error while fetching hierarchy");
    }
    // The order matters: the pointer is tested first, since the other two conditions read members.
    // If call 1 returns while call 2 is under way, 1 is not equal to 2 and it stops here. It
    // leaves m_loading set, because call 2 is still running and will clear it.
    if (!self || request != m_request || !m_state->isCurrent(load))
        co_return;
    if (got)
        m_hierarchy = *got;
    // Cleared before render(), which would otherwise show the loader again after a failed first
    // load.
    m_loading = false;
    render();
    if (got)
        m_state->succeed(load, 1);
    else
        m_state->fail(load, failure);
    // render() set the visibility from the phase before this load was settled. It is set again
    // here, now that succeed() or fail() has run, so the field is hidden with a failure and comes
    // back after a good retry.
    m_search->setVisible(m_state->phase() != LoadedStateView::Phase::Failed);
    emit loaded();
}

void AdminUsersHierarchyScreen::switchPortal(const QString &portal)
{
    // The old view has to be noted before it is overwritten. Choosing the view that is already
    // open leaves m_tabFrom alone, so the tabs are redrawn without movement.
    if (portal != m_portal)
        m_tabFrom = m_portal;
    m_portal = portal;
    render();
}

void AdminUsersHierarchyScreen::updateSearch(const QString &text)
{
    // Lowered once here, as hierarchy_rules::shownGroups() expects. Blanks are not trimmed and
    // count as part of the text to find.
    m_searchText = text.toLower();
    render();
}

QList<QJsonObject> AdminUsersHierarchyScreen::shownGroups() const
{
    return hierarchy_rules::shownGroups(m_hierarchy, m_portal, m_lmsRole, m_user, m_searchText);
}

// Rebuilds from the members instead of updating widgets in place, so callers set their member
// first and then call this. It can be called at any time after the constructor has made the
// layouts.
void AdminUsersHierarchyScreen::render()
{
    // Deletion has to be deferred: a click on a tab leads here through switchPortal(), and the
    // button being removed is the one whose signal is still being delivered.
    clearLayout(m_tabs, LayoutClear::HideAndDeleteLater);
    clearLayout(m_groups, LayoutClear::HideAndDeleteLater);
    clearLayout(m_banner, LayoutClear::HideAndDeleteLater);
    QWidget *groupsHost = m_groups->parentWidget();
    // A reload with a hierarchy in hand does not count as a first load, so it passes on to the
    // normal drawing below.
    const bool firstLoad = m_loading && m_hierarchy.isEmpty();
    m_search->setVisible(!firstLoad && m_state->phase() != LoadedStateView::Phase::Failed);
    if (firstLoad) {
        m_groups->addWidget(new AppLoader(40, {}, groupsHost), 0, Qt::AlignCenter);
        return;
    }
    const QJsonArray admins = hierarchy_rules::admins(m_hierarchy, m_crmRole);
    m_banner->parentWidget()->setVisible(!m_wide);
    if (!m_wide)
        m_banner->addWidget(hierarchy_ui::banner(int(admins.size()), m_banner->parentWidget()));
    QWidget *tabsHost = m_tabs->parentWidget();
    auto *tabs = new QHBoxLayout;
    // Reads the view that was left and empties the member in one step, so the movement plays once.
    // A later render() for a search or a resize draws the tabs at rest.
    const QString from = std::exchange(m_tabFrom, QString());
    const auto tab = [&](const QString &portal, const QString &label, QRgb color) {
        auto *b = new QPushButton(label, tabsHost);
        b->setObjectName(QStringLiteral("hierarchyTab_") + portal);
        const qreal target = m_portal == portal ? 1.0 : 0.0;
        // Just the tab being left and the one being entered move. Going from LMS to CRM, LMS has
        // target 0 and starts at 1, while CRM has target 1 and starts at 0.
        const bool moves = !from.isEmpty() && (portal == from || portal == m_portal) && s_tabAnimationMs > 0;
        b->setProperty("fill", moves ? 1.0 - target : target);
        b->setStyleSheet(hierarchy_ui::tabCss(color, b->property("fill").toReal()));
        if (moves) {
            // The selection moves over to the tapped tab.
            auto *anim = new QVariantAnimation(b);
            anim->setDuration(s_tabAnimationMs);
            anim->setStartValue(1.0 - target);
            anim->setEndValue(target);
            anim->setEasingCurve(QEasingCurve::InOutCubic);
            // The button is both the animation's parent and the context of the connection, so when
            // render() removes the button in mid-movement the animation goes with it and the
            // lambda is not called on a deleted widget.
            connect(anim, &QVariantAnimation::valueChanged, b, [b, color](const QVariant &v) {
                b->setProperty("fill", v.toReal());
                b->setStyleSheet(hierarchy_ui::tabCss(color, v.toReal()));
            });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
        connect(b, &QPushButton::clicked, this, [this, portal] { switchPortal(portal); });
        tabs->addWidget(b);
    };
    if (m_lmsRole)
        tab(QStringLiteral("LMS"), QStringLiteral("🎓 LMS"), 0xFF004B93);
    if (m_crmRole)
        tab(QStringLiteral("CRM"), QStringLiteral("💼 CRM"), 0xFF0F766E);
    tabs->addStretch(1);
    m_tabs->addLayout(tabs);
    // The administrators are listed in the LMS view, although the right to see them comes from the
    // CRM role. They do not pass through the search, so the card stays whatever is typed.
    if (m_portal == u"LMS" && !admins.isEmpty()) {
        m_groups->addWidget(hierarchy_ui::sectionHeading(QStringLiteral("Platform Administration"), groupsHost));
        m_groups->addWidget(hierarchy_ui::groupCard(QStringLiteral("Administrators"), QStringLiteral("Full platform access"),
                                                    0xFFDC2626, QStringLiteral("🛡"), json::objects(admins), groupsHost));
    }
    m_groups->addWidget(hierarchy_ui::sectionHeading(m_portal + QStringLiteral(" Department"), groupsHost));
    const QList<QJsonObject> groups = shownGroups();
    // Reached for a search without a hit, and also when the view has no groups at all; both show
    // the same text.
    if (groups.isEmpty()) {
        m_groups->addWidget(lm_look::label(QStringLiteral("No results matching your query"), lm_look::ui(13),
                                           lm_look::muted, groupsHost, QStringLiteral("hierarchyEmpty")),
                            0, Qt::AlignHCenter);
        return;
    }
    const bool lms = m_portal == u"LMS";
    for (const QJsonObject &g : groups) {
        // The users go to the card unfiltered, even if a single one of them made the group match
        // the search.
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
