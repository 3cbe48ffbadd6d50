/*
 * Shows the team as a list of cards, rebuilt from a small state machine each time it moves. load()
 * reads the stored role, turns away the roles RoleHelper::isUser() accepts, fetches the team and
 * emits changed() after setting a new m_state. The page body listens to that signal, empties
 * itself and asks body() for a fresh widget matching the state. Loading, failed and loaded bodies
 * are wrapped by loaded(), whose Retry leads back to load(). Overlapping loads are told apart by
 * m_run, so the newest one decides what is shown.
 */
#include "features/users/screens/team_list_screen.h"

#include "core/async.h"
#include "core/session/role_helper.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/app_loader.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/loaded_state.h"
#include "features/shell/widgets/portal_page_shell.h"
#include "features/users/services/user_service.h"

#include <QAbstractListModel>
#include <QJsonValue>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Both colours are written as alpha, red, green, blue and read with QColor::fromRgba(), which
// keeps the alpha byte; without the leading FF they would paint as fully transparent.
constexpr QRgb kTeamPageBackground = 0xFFF4F6FA;
constexpr QRgb kTeamDeepPurple = 0xFF673AB7;
constexpr int kTeamCardHeight = 72;
constexpr int kTeamCardGap = 16;

// The label has no parent yet; the layout it is added to takes it over. Plain text is forced
// because QLabel otherwise guesses the format and would render markup found in the string.
QLabel *teamText(const QString &text, qreal pointSize, bool bold, QRgb color)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPointSizeF(pointSize * theme::textScale);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(color));
    label->setPalette(pal);
    return label;
}

// Equal stretches above and below keep the content in the vertical middle at whatever height the
// box is given.
QWidget *teamCentred(QWidget *content)
{
    auto *box = new QWidget;
    auto *col = new QVBoxLayout(box);
    col->addStretch();
    col->addWidget(content, 0, Qt::AlignHCenter);
    col->addStretch();
    return box;
}

// A flat, read-only model over its own copy of the members. A later load() may replace or clear
// the screen's m_members while an old list still waits to be deleted, and that list's rows must
// not change under it.
class TeamMembersModel : public QAbstractListModel
{
public:
    explicit TeamMembersModel(QList<QJsonObject> members, QObject *parent)
        : QAbstractListModel(parent), m_members(std::move(members))
    {
    }
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Qt asks for the children of a row through the same call; a flat list answers 0 for a
        // valid parent.
        return parent.isValid() ? 0 : int(m_members.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_members.size())
            return {};
        const QJsonObject &m = m_members.at(index.row());
        // A missing or non-text "username" or "role" becomes an empty string, so such a member
        // still gets a row.
        if (role == Qt::DisplayRole)
            return m.value(QLatin1String("username")).toString();
        if (role == Qt::UserRole)
            return m.value(QLatin1String("role")).toString();
        return {};
    }

private:
    QList<QJsonObject> m_members;
};

// One member as a raised card: avatar in the role colour, login name, role and a chevron.
class TeamCardDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The gap between cards is part of the row: 72 for the card plus 16 below it makes rows 88
        // high. paint() takes the same 16 off again, so both must use the same constants.
        return QSize(option.rect.width(), kTeamCardHeight + kTeamCardGap);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // For a row 400 wide starting at 0, the card runs from 2 to 398. The avatar then covers 18
        // to 58, the text starts at 74 and is 398 - 48 - 74 = 276 wide, ending at 350, and the
        // chevron's box covers 354 to 382.
        const QRectF card = QRectF(option.rect).adjusted(2, 0, -2, -kTeamCardGap);
        QPainterPath path;
        path.addRoundedRect(card, 16, 16);
        // Three faint copies shifted down by 3, 2 and 1 overlap into a soft shadow: the first
        // pixel below the card gets all three layers, the third only one. They reach 3 pixels into
        // the 16 pixel gap, so the shadow stays inside the row.
        for (int i = 3; i > 0; --i) {
            QPainterPath shade;
            shade.addRoundedRect(card.translated(0, i), 16, 16);
            p->fillPath(shade, QColor(0, 0, 0, 6));
        }
        p->fillPath(path, QColor(theme::surface));

        const QString role = index.data(Qt::UserRole).toString();
        const QColor accent = QColor::fromRgba(TeamListScreen::roleColor(role));
        QColor tint = accent;
        tint.setAlphaF(0.15);
        const QRectF avatar(card.left() + 16, card.center().y() - 20, 40, 40);
        p->setPen(Qt::NoPen);
        p->setBrush(tint);
        p->drawEllipse(avatar);
        p->setFont(icons::font(22));
        p->setPen(accent);
        p->drawText(avatar, Qt::AlignCenter, icons::glyph(QStringLiteral("person")));

        const qreal textLeft = avatar.right() + 16;
        // Reserves the right-hand 48 pixels for the chevron, so a long login name is elided before
        // it instead of running underneath.
        const qreal textWidth = card.right() - 48 - textLeft;
        QFont title = option.font;
        title.setBold(true);
        p->setFont(title);
        p->setPen(QColor(theme::textPrimary));
        const QFontMetrics tfm(title);
        // The name ends at the card's middle line and the role starts 2 pixels below it, which
        // keeps the pair centred whatever the font height.
        p->drawText(QRectF(textLeft, card.center().y() - tfm.height(), textWidth, tfm.height()),
                    Qt::AlignLeft | Qt::AlignBottom,
                    tfm.elidedText(index.data().toString(), Qt::ElideRight, int(textWidth)));
        p->setFont(option.font);
        p->setPen(QColor(theme::textSecondary));
        p->drawText(QRectF(textLeft, card.center().y() + 2, textWidth, tfm.height()),
                    Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Role: ") + role);
        p->setFont(icons::font(22));
        p->drawText(QRectF(card.right() - 44, card.top(), 28, card.height()), Qt::AlignCenter,
                    icons::glyph(QStringLiteral("chevron_right")));
        p->restore();
    }
};

} // namespace

QRgb TeamListScreen::roleColor(const QString &role)
{
    // The match is exact and case-sensitive; an empty role or one spelled "tl" falls through to
    // grey.
    if (role == u"USER" || role == u"OFFICER")
        return theme::primary;
    if (role == u"TL")
        return kTeamDeepPurple;
    return palette::grey500;
}

TeamListScreen::TeamListScreen(QWidget *parent) : QWidget(parent)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PortalPageShell::Options options;
    options.title = QStringLiteral("Team Management");
    QPointer<TeamListScreen> self(this);
    // The builder belongs to the page shell and may run when the screen is already gone, hence the
    // guarded pointer and the bare holder returned in that case.
    options.builder = [self](bool) -> QWidget * {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("teamBody"));
        holder->setAutoFillBackground(true);
        QPalette pal = holder->palette();
        pal.setColor(QPalette::Window, QColor::fromRgba(kTeamPageBackground));
        holder->setPalette(pal);
        auto *col = new QVBoxLayout(holder);
        col->setContentsMargins(0, 0, 0, 0);
        if (!self)
            return holder;
        const auto fill = [self, col] {
            // Old widgets are deleted later, not at once: Retry is a signal of the view inside
            // this layout, and load() may reach changed() while that signal is still being
            // delivered.
            clearLayout(col, LayoutClear::DeleteLater);
            col->addWidget(self->body());
        };
        fill();
        // The holder is the connection's context, so the connection ends with it and fill never
        // touches a destroyed layout. Each holder built this way refreshes itself.
        connect(self, &TeamListScreen::changed, holder, fill);
        return holder;
    };
    root->addWidget(PortalPageShell::makeFrame(PortalPageShell::Frame::Lms, options, this));
    // A QCoro task starts running when called, so load() has already gone as far as its first
    // suspension when the constructor returns.
    detach(load());
}

QCoro::Task<> TeamListScreen::load()
{
    QPointer<TeamListScreen> self(this);
    // Each call takes the next number and compares it after every wait. If Retry starts run 2
    // while run 1 is waiting, run 1 wakes to find 1 != 2 and leaves without changing a member or
    // emitting.
    const int run = ++m_run;
    std::optional<QString> role;
    try {
        role = co_await TokenStorage::getLMSRole();
    } catch (const std::exception &) {
        // An unreadable role is treated like a missing one and ends in the same failure below.
        role.reset();
    }
    if (!self || run != m_run)
        co_return;
    // Without a stored role nothing can be asked: a failure with Retry, never an endless
    // spinner.
    if (!role || role->isEmpty()) {
        m_failure = QStringLiteral("Your role could not be read. Try again, or sign in again.");
        m_state = State::Failed;
        emit changed();
        co_return;
    }
    // Decided before the request goes out, so a denied role never asks for the team. Until this
    // point a retry leaves the previous state on show.
    if (RoleHelper::isUser(role)) {
        m_state = State::Denied;
        emit changed();
        co_return;
    }
    m_state = State::Loading;
    emit changed();
    try {
        json::ListResult<QJsonObject> team = co_await UserService::fetchTeamList();
        if (!self || run != m_run)
            co_return;
        m_members = std::move(team.items);
        m_skipped = team.skipped;
        m_state = State::Loaded;
    } catch (const std::exception &) {
        if (!self || run != m_run)
            co_return;
        // A failed load never shows the members of an earlier one.
        m_members.clear();
        m_skipped = 0;
        // m_failure is read only in State::Failed, and both places that enter that state set it
        // first, so a later success need not clear it.
        m_failure = QStringLiteral("Failed to load team");
        m_state = State::Failed;
    }
    emit changed();
}

QWidget *TeamListScreen::body()
{
    switch (m_state) {
    case State::ReadingRole:
        return teamCentred(new AppLoader(40));
    case State::Denied:
        return teamCentred(teamText(QStringLiteral("Access Denied"), 14, false, theme::textPrimary));
    case State::Loading:
    case State::Failed:
        // While loading or failed there is nothing to show underneath, so the state block gets an
        // empty widget and does the talking itself.
        return loaded(new QWidget);
    case State::Loaded:
        break;
    }
    if (m_members.isEmpty()) {
        auto *box = new QWidget;
        box->setObjectName(QStringLiteral("teamEmpty"));
        auto *col = new QVBoxLayout(box);
        auto *icon = new QLabel(icons::glyph(QStringLiteral("group_off")));
        icon->setFont(icons::font(80));
        QPalette pal = icon->palette();
        pal.setColor(QPalette::WindowText, QColor::fromRgba(palette::grey500));
        icon->setPalette(pal);
        col->addWidget(icon, 0, Qt::AlignHCenter);
        col->addWidget(teamText(QStringLiteral("No team members found"), 18, true,
                                theme::textPrimary),
                       0, Qt::AlignHCenter);
        col->addWidget(teamText(QStringLiteral("Users created by you will appear here"), 14,
                                false, theme::textSecondary),
                       0, Qt::AlignHCenter);
        return loaded(teamCentred(box));
    }
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(24, 24, 24, 0);
    col->addWidget(teamText(QStringLiteral("My Team"), 22, true, theme::textPrimary));
    col->addWidget(teamText(QStringLiteral("Your assigned team members"), 14, false,
                            theme::textSecondary));
    col->addSpacing(16);
    auto *list = new QListView;
    list->setObjectName(QStringLiteral("teamList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setStyleSheet(QStringLiteral("QListView#teamList { background: transparent; }"));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Every row has the same height from sizeHint(), which lets the view measure one row instead
    // of all of them.
    list->setUniformItemSizes(true);
    list->setModel(new TeamMembersModel(m_members, list));
    list->setItemDelegate(new TeamCardDelegate(list));
    col->addWidget(list, 1);
    return loaded(page);
}

QWidget *TeamListScreen::loaded(QWidget *content)
{
    auto *view = new LoadedStateView(content);
    view->setObjectName(QStringLiteral("teamLoaded"));
    // A new view is made for each state, so its run number is unrelated to m_run and serves only
    // the fail() or succeed() below. In State::Loading neither is called and the view stays in the
    // phase begin() put it in.
    const int run = view->begin();
    // Retry also answers a load that outran the view's time limit.
    connect(view, &LoadedStateView::retryRequested, this, [this] { detach(load()); });
    if (m_state == State::Failed) {
        view->fail(run, m_failure);
    } else if (m_state == State::Loaded) {
        // The content words an empty team itself.
        view->succeed(run, 1, m_skipped);
    }
    return view;
}
