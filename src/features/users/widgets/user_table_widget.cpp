#include "features/users/widgets/user_table_widget.h"

#include "core/theme/icons.h"
#include "core/widgets/resizable_data_table.h"
#include "features/users/widgets/user_table_model.h"
#include "features/users/widgets/user_ui.h"
#include "features/users/widgets/users_look.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>
#include <functional>
#include <optional>

const QString UserTableWidget::kTableId = QStringLiteral("user_table_widget_v4");

namespace {

using Trigger = std::function<void(int row, UserAction action)>;

struct ActionLook
{
    UserAction action;
    QString icon;
    QString text;
    QRgb color;
    QString tip;
};

const QList<ActionLook> &actionLooks()
{
    static const QList<ActionLook> looks{
        {UserAction::Edit, QStringLiteral("edit"), QStringLiteral("Edit"), users_look::brand,
         QStringLiteral("Edit user")},
        {UserAction::Transfer, QStringLiteral("swap_horiz"), QStringLiteral("Transfer"),
         users_look::brand, QStringLiteral("Transfer clients")},
        {UserAction::Deactivate, QStringLiteral("person_off"), QStringLiteral("Deactivate"),
         users_look::danger, QStringLiteral("Deactivate user")},
    };
    return looks;
}

QList<TableColumn> userColumns()
{
    const QStringList keys = UserTableModel::columnKeys();
    const QStringList headers = UserTableModel::columnHeaders();
    const QStringList icons{QStringLiteral("person_outline"),
                            QStringLiteral("dashboard"),
                            QStringLiteral("badge"),
                            QStringLiteral("supervisor_account"),
                            {},
                            {},
                            {},
                            {}};
    const QList<qreal> widths{250, 170, 120, 160, 150, 150, 115, 124};
    QList<TableColumn> out;
    for (int i = 0; i < keys.size(); ++i) {
        TableColumn c;
        c.key = keys.at(i);
        c.label = headers.at(i);
        c.icon = icons.at(i);
        c.width = widths.at(i);
        c.minWidth = keys.at(i) == u"user" ? 180 : keys.at(i) == u"actions" ? 124 : 56;
        c.resizable = keys.at(i) != u"actions";
        out << c;
    }
    return out;
}

// The three icon buttons of the actions cell.
QList<QRect> actionRects(const QRect &cell)
{
    QList<QRect> out;
    const int side = 32;
    int x = cell.left() + 8;
    for (int i = 0; i < 3; ++i, x += side + 4)
        out << QRect(x, cell.center().y() - side / 2, side, side);
    return out;
}

void paintIcon(QPainter *p, const QRect &r, const QString &icon, const QColor &color, int size)
{
    p->save();
    p->setFont(icons::font(size));
    p->setPen(color);
    p->drawText(r, Qt::AlignCenter, icons::glyph(icon));
    p->restore();
}

// Runs the action under a left click: a row or card asks for the edit unless a button of it
// was hit.
class ActionDelegate : public QStyledItemDelegate
{
public:
    ActionDelegate(Trigger trigger, QObject *parent)
        : QStyledItemDelegate(parent), m_trigger(std::move(trigger))
    {}

    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        if (const auto action = actionAt(option.rect, index, me->position().toPoint()))
            m_trigger(index.row(), *action);
        return true;
    }

    // Each action button names its action.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() == QEvent::ToolTip) {
            const int button = buttonAt(option.rect, index, event->pos());
            if (button >= 0) {
                QToolTip::showText(event->globalPos(), actionLooks().at(button).tip, view,
                                   option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

protected:
    // The action button at pos (its place in actionLooks()); -1 off the buttons.
    virtual int buttonAt(const QRect &rect, const QModelIndex &index, QPoint pos) const = 0;

    // The action of a click at pos; none for a click that does nothing.
    virtual std::optional<UserAction> actionAt(const QRect &rect, const QModelIndex &index,
                                               QPoint pos) const = 0;

    static const UserManagementModel &userOf(const QModelIndex &index)
    {
        return static_cast<const UserTableModel *>(index.model())->userAt(index.row());
    }

private:
    Trigger m_trigger;
};

class UserCellDelegate : public ActionDelegate
{
public:
    using ActionDelegate::ActionDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const UserManagementModel &u = userOf(index);
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, users_look::color(index.data(UserTableModel::StripedRole).toBool()
                                             ? users_look::stripe
                                             : hr_look::white));
        p->setPen(users_look::color(users_look::rule));
        p->drawLine(r.bottomLeft(), r.bottomRight());
        const QString key = UserTableModel::columnKeys().value(index.column());
        const QRect inner = r.adjusted(8, 6, -8, -6);
        if (key == u"user") {
            const QRect avatar(inner.left(), r.center().y() - 15, 30, 30);
            UserUi::paintAvatar(p, avatar, u);
            const QRect text = inner.adjusted(38, 0, 0, 0);
            const bool two = !u.fullName.trimmed().isEmpty();
            p->setFont(hr_look::font(13, theme::weightSemiBold));
            p->setPen(users_look::color(users_look::ink));
            const QFontMetrics fm(p->font());
            p->drawText(two ? text.adjusted(0, 0, 0, -text.height() / 2) : text,
                        Qt::AlignLeft | (two ? Qt::AlignBottom : Qt::AlignVCenter),
                        fm.elidedText(u.displayName(), Qt::ElideRight, text.width()));
            if (two) {
                p->setFont(hr_look::font(11.5));
                p->setPen(users_look::color(users_look::muted));
                p->drawText(
                    text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                    QFontMetrics(p->font()).elidedText(u.username, Qt::ElideRight, text.width()));
            }
        } else if (key == u"portals") {
            const int h = UserUi::chipSize(QStringLiteral("X"), true).height();
            UserUi::paintPortalChips(p,
                                     QRect(inner.left(), r.center().y() - h / 2, inner.width(), h),
                                     u.allowedPortals, true);
        } else if (key == u"status") {
            const QSize s = UserUi::pillSize(u.isActive, true, p->device());
            UserUi::paintStatusPill(p, QPoint(inner.left(), r.center().y() - s.height() / 2),
                                    u.isActive, true);
        } else if (key == u"actions") {
            const bool enabled = index.data(UserTableModel::ActionsEnabledRole).toBool();
            const QList<QRect> rects = actionRects(r);
            for (int i = 0; i < 3; ++i) {
                const ActionLook &look = actionLooks().at(i);
                const bool on = enabled || look.action == UserAction::Transfer;
                paintIcon(p, rects.at(i), look.icon,
                          users_look::color(on ? (i == 0 ? users_look::muted : look.color)
                                               : users_look::faint),
                          18);
            }
        } else {
            const QString text = index.data().toString();
            const bool muted = text == QStringLiteral("\u2014");
            p->setFont(hr_look::font(12.5));
            p->setPen(users_look::color(muted ? users_look::faint : users_look::ink));
            p->drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(p->font()).elidedText(text, Qt::ElideRight, inner.width()));
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {100, users_look::rowHeight};
    }

protected:
    std::optional<UserAction> actionAt(const QRect &rect, const QModelIndex &index,
                                       QPoint pos) const override
    {
        if (UserTableModel::columnKeys().value(index.column()) != u"actions")
            return UserAction::Edit;
        const int button = buttonAt(rect, index, pos);
        if (button >= 0)
            return actionLooks().at(button).action;
        return std::nullopt; // the gap between the buttons does nothing
    }
    int buttonAt(const QRect &rect, const QModelIndex &index, QPoint pos) const override
    {
        if (UserTableModel::columnKeys().value(index.column()) != u"actions")
            return -1;
        const QList<QRect> rects = actionRects(rect);
        for (int i = 0; i < rects.size(); ++i)
            if (rects.at(i).contains(pos))
                return i;
        return -1;
    }
};

// The card of one user: identity and status, portal chips, a rule, the assignments (or "No
// roles assigned"), and the three text buttons at the right.
struct CardGeometry
{
    static constexpr int margin = 6;
    static constexpr int pad = 16;
    static constexpr int lineHeight = 22;
    static constexpr int buttonHeight = 30;

    static QList<std::pair<QString, QString>> assignments(const UserManagementModel &u)
    {
        QList<std::pair<QString, QString>> out;
        if (u.roleText() != u"-")
            out.append({QStringLiteral("Role"), u.roleText()});
        if (u.reportsToName)
            out.append({QStringLiteral("Reports to"), *u.reportsToName});
        if (u.managerName)
            out.append({QStringLiteral("Manager"), *u.managerName});
        if (u.officerName)
            out.append({QStringLiteral("Officer"), *u.officerName});
        return out;
    }

    static int height(const UserManagementModel &u)
    {
        const int lines = std::max<int>(1, int(assignments(u).size()));
        return 2 * margin + 2 * pad + 44 + 8 + 22 + 12 + 1 + 8 + lines * lineHeight + 8 +
               buttonHeight;
    }

    static QRect card(const QRect &item) { return item.adjusted(margin, margin, -margin, -margin); }

    static QList<QRect> buttons(const QRect &item)
    {
        const QRect c = card(item);
        const QFontMetrics fm(hr_look::font(12.5, theme::weightSemiBold));
        QList<QRect> out;
        int right = c.right() - pad;
        for (int i = 2; i >= 0; --i) {
            const int w = fm.horizontalAdvance(actionLooks().at(i).text) + 34;
            out.prepend(QRect(right - w, c.bottom() - pad - buttonHeight, w, buttonHeight));
            right -= w + 6;
        }
        return out;
    }
};

class UserCardDelegate : public ActionDelegate
{
public:
    using ActionDelegate::ActionDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const UserManagementModel &u = userOf(index);
        const QRect c = CardGeometry::card(option.rect);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(users_look::color(users_look::rule), 1));
        p->setBrush(users_look::color(hr_look::white));
        p->drawRoundedRect(QRectF(c).adjusted(0.5, 0.5, -0.5, -0.5), users_look::cardRadius,
                           users_look::cardRadius);
        const int pad = CardGeometry::pad;
        int y = c.top() + pad;
        UserUi::paintAvatar(p, QRect(c.left() + pad, y + 2, 40, 40), u);
        const QSize pill = UserUi::pillSize(u.isActive, false, p->device());
        UserUi::paintStatusPill(p, QPoint(c.right() - pad - pill.width(), y + 10), u.isActive,
                                false);
        const QRect name(c.left() + pad + 50, y, c.width() - 2 * pad - 60 - pill.width(), 44);
        const bool two = !u.fullName.trimmed().isEmpty();
        p->setFont(hr_look::font(15, theme::weightSemiBold));
        p->setPen(users_look::color(users_look::ink));
        p->drawText(
            two ? name.adjusted(0, 0, 0, -22) : name,
            Qt::AlignLeft | (two ? Qt::AlignBottom : Qt::AlignVCenter),
            QFontMetrics(p->font()).elidedText(u.displayName(), Qt::ElideRight, name.width()));
        if (two) {
            p->setFont(hr_look::font(12.5));
            p->setPen(users_look::color(users_look::muted));
            p->drawText(
                name.adjusted(0, 24, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                QFontMetrics(p->font()).elidedText(u.username, Qt::ElideRight, name.width()));
        }
        y += 44 + 8;
        UserUi::paintPortalChips(p, QRect(c.left() + pad, y, c.width() - 2 * pad, 22),
                                 u.allowedPortals, false);
        y += 22 + 12;
        p->setPen(users_look::color(users_look::rule));
        p->drawLine(c.left() + pad, y, c.right() - pad, y);
        y += 1 + 8;
        const auto lines = CardGeometry::assignments(u);
        if (lines.isEmpty()) {
            p->setFont(hr_look::font(12.5));
            p->setPen(users_look::color(users_look::muted));
            p->drawText(QRect(c.left() + pad, y, c.width() - 2 * pad, CardGeometry::lineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No roles assigned"));
        }
        for (const auto &[label, value] : lines) {
            p->setFont(hr_look::font(12.5));
            p->setPen(users_look::color(users_look::muted));
            p->drawText(QRect(c.left() + pad, y, 96, CardGeometry::lineHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, label);
            p->setFont(hr_look::font(12.5, theme::weightBold));
            p->setPen(users_look::color(users_look::ink));
            const QRect v(c.left() + pad + 96, y, c.width() - 2 * pad - 96,
                          CardGeometry::lineHeight);
            p->drawText(v, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(p->font()).elidedText(value, Qt::ElideRight, v.width()));
            y += CardGeometry::lineHeight;
        }
        const bool enabled = index.data(UserTableModel::ActionsEnabledRole).toBool();
        const QList<QRect> buttons = CardGeometry::buttons(option.rect);
        for (int i = 0; i < 3; ++i) {
            const ActionLook &look = actionLooks().at(i);
            const bool on = enabled || look.action == UserAction::Transfer;
            const QColor color = users_look::color(on ? look.color : users_look::faint);
            paintIcon(p,
                      QRect(buttons.at(i).left(), buttons.at(i).top(), 24, buttons.at(i).height()),
                      look.icon, color, 16);
            p->setFont(hr_look::font(12.5, theme::weightSemiBold));
            p->setPen(color);
            p->drawText(buttons.at(i).adjusted(26, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        look.text);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The list makes every card as wide as its viewport.
        return {0, CardGeometry::height(userOf(index))};
    }

protected:
    std::optional<UserAction> actionAt(const QRect &rect, const QModelIndex &,
                                       QPoint pos) const override
    {
        const int button = buttonAt(rect, {}, pos);
        return button >= 0 ? actionLooks().at(button).action : UserAction::Edit;
    }
    int buttonAt(const QRect &rect, const QModelIndex &, QPoint pos) const override
    {
        const QList<QRect> buttons = CardGeometry::buttons(rect);
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.at(i).contains(pos))
                return i;
        return -1;
    }
};

void setupView(QAbstractItemView *view)
{
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setMouseTracking(true);
    view->setFrameShape(QFrame::NoFrame);
    view->viewport()->setCursor(Qt::PointingHandCursor);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

} // namespace

UserTableWidget::UserTableWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userTable"));
    m_model = new UserTableModel(this);
    m_sizes = new TableColumnSizes(userColumns(), kTableId, this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("userTableView"));
    m_view->setModel(m_model);
    setupView(m_view);
    m_view->setShowGrid(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setDefaultSectionSize(users_look::rowHeight);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_view->setItemDelegate(
        new UserCellDelegate([this](int row, UserAction a) { trigger(row, a); }, m_view));
    m_header = new ResizableHeaderRow(m_sizes, m_view);
    m_view->setHorizontalHeader(m_header);
    m_header->setSortIndicatorShown(true);
    connect(m_header, &ResizableHeaderRow::sortTapped, this, &UserTableWidget::onSortTap);
    connect(m_sizes, &TableColumnSizes::changed, this, [this] { m_header->applyWidths(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_sizes->load();
    resort();
}

void UserTableWidget::setUsers(const QList<UserManagementModel> &users)
{
    m_users = users;
    resort();
}

void UserTableWidget::onSortTap(const QString &key)
{
    if (key == u"actions") {
        resort();
        return;
    }
    if (key == m_sortKey) {
        m_ascending = !m_ascending;
    } else {
        m_sortKey = key;
        m_ascending = true;
    }
    resort();
}

void UserTableWidget::resort()
{
    m_model->setUsers(UserTableModel::sorted(m_users, m_sortKey, m_ascending));
    const int column = int(UserTableModel::columnKeys().indexOf(m_sortKey));
    m_header->setSortIndicator(column, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_header->applyWidths();
}

void UserTableWidget::trigger(int row, UserAction action)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    emit actionRequested(m_model->userAt(row), action);
}

UserCardWidget::UserCardWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("userCards"));
    m_model = new UserTableModel(this);
    m_view = new QListView(this);
    m_view->setObjectName(QStringLiteral("userCardView"));
    m_view->setModel(m_model);
    setupView(m_view);
    m_view->setUniformItemSizes(false);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_view->setItemDelegate(
        new UserCardDelegate([this](int row, UserAction a) { trigger(row, a); }, m_view));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void UserCardWidget::setUsers(const QList<UserManagementModel> &users)
{
    m_model->setUsers(users);
}

void UserCardWidget::trigger(int row, UserAction action)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    emit actionRequested(m_model->userAt(row), action);
}
