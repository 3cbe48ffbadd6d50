#include "features/users/widgets/user_ui.h"

#include "core/widgets/asset_search_field.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/pill.h"
#include "core/widgets/retire_widget.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/users/models/user_management_model.h"
#include "features/users/widgets/users_look.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

int ResponsiveHelper::horizontalPadding(int width)
{
    if (isDesktop(width))
        return 24;
    if (isTablet(width))
        return 18;
    return 12;
}

int ResponsiveHelper::dialogWidth(int width)
{
    if (isDesktop(width))
        return std::min(width - 48, 1160);
    if (isTablet(width))
        return width - 48;
    return int(width * 0.95);
}

QColor UserUi::portalColor(const QString &portal)
{
    const QString p = portal.toUpper();
    if (p == u"LMS")
        return users_look::color(users_look::portalLms);
    if (p == u"CRM")
        return users_look::color(users_look::portalCrm);
    if (p == u"HRMS")
        return users_look::color(users_look::portalHrms);
    return users_look::color(users_look::portalOther);
}

QString UserUi::initials(const QString &text)
{
    static const QRegularExpression split(QStringLiteral("[\\s@._-]+"));
    const QStringList parts = text.trimmed().split(split, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return QStringLiteral("?");
    if (parts.size() == 1)
        return parts.first().left(2).toUpper();
    return (parts.at(0).left(1) + parts.at(1).left(1)).toUpper();
}

QString UserUi::initialsOf(const UserManagementModel &user)
{
    const QString name = user.fullName.trimmed();
    return initials(name.isEmpty() ? user.username : name);
}

bool UserUi::isMutedBlank(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == u"-";
}

QString UserUi::mutedText(const QString &text)
{
    return isMutedBlank(text) ? QStringLiteral("\u2014") : text;
}

int UserUi::paintAvatar(QPainter *p, const QRect &circle, const UserManagementModel &user)
{
    const QColor c = Wf::tint(user.username);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(c, 1));
    p->setBrush(hr_look::at(c.rgba(), 0.12));
    p->drawEllipse(circle.adjusted(1, 1, -1, -1));
    p->setPen(c);
    p->setFont(hr_look::font(circle.height() * 0.38 * 0.75, theme::weightBold));
    p->drawText(circle, Qt::AlignCenter, initialsOf(user));
    p->restore();
    return circle.width();
}

namespace {

QFont chipFont(bool dense)
{
    return hr_look::font(dense ? 10 : 11, theme::weightBold);
}

pill::Style chipStyle(const QColor &color, bool dense)
{
    pill::Style style;
    style.background = hr_look::at(color.rgba(), 0.10);
    style.foreground = color;
    style.border = hr_look::at(color.rgba(), 0.35);
    style.height = dense ? 18 : 22;
    style.padding = dense ? 6 : 8;
    style.radius = 6;
    return style;
}

QFont statusFont(bool dense)
{
    return hr_look::font(dense ? 11 : 12, theme::weightSemiBold);
}

QString statusWord(bool active)
{
    return active ? QStringLiteral("Active") : QStringLiteral("Inactive");
}

pill::Style statusStyle(bool active, bool dense)
{
    const QColor c = users_look::color(active ? users_look::active : users_look::danger);
    pill::Style style;
    style.background = hr_look::at(c.rgba(), 0.10);
    style.foreground = c;
    style.height = dense ? 20 : 24;
    style.padding = dense ? 9 : 11;
    return style;
}

} // namespace

QSize UserUi::chipSize(const QString &text, bool dense, const QPaintDevice *device)
{
    return pill::sizeFor(chipFont(dense), text, chipStyle(QColor(), dense), device);
}

int UserUi::paintChip(QPainter *p, QPoint topLeft, const QString &text, const QColor &color,
                      bool dense)
{
    p->save();
    p->setFont(chipFont(dense));
    const QSize s = chipSize(text, dense, p->device());
    const QRect box = pill::paint(p, QRect(topLeft, s), text, chipStyle(color, dense));
    p->restore();
    return box.width();
}

int UserUi::paintPortalChips(QPainter *p, const QRect &rect, const QStringList &portals, bool dense)
{
    if (portals.isEmpty()) {
        p->save();
        p->setPen(users_look::color(users_look::faint));
        p->setFont(hr_look::font(12.5));
        p->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, mutedText(QStringLiteral("-")));
        p->restore();
        return rect.height();
    }
    const int gap = 4;
    int x = rect.left();
    int y = rect.top();
    const int h = chipSize(QStringLiteral("X"), dense).height();
    for (const QString &portal : portals) {
        const int w = chipSize(portal, dense, p->device()).width();
        if (x > rect.left() && x + w > rect.right()) {
            x = rect.left();
            y += h + gap;
        }
        x += paintChip(p, QPoint(x, y), portal, portalColor(portal), dense) + gap;
    }
    return y + h - rect.top();
}

QSize UserUi::pillSize(bool active, bool dense, const QPaintDevice *device)
{
    return pill::sizeFor(statusFont(dense), statusWord(active), statusStyle(active, dense), device);
}

int UserUi::paintStatusPill(QPainter *p, QPoint topLeft, bool active, bool dense)
{
    p->save();
    p->setFont(statusFont(dense));
    const QRect box = pill::paint(p, QRect(topLeft, pillSize(active, dense, p->device())),
                                  statusWord(active), statusStyle(active, dense));
    p->restore();
    return box.width();
}

QString UserUi::noMatchText(const QString &query, const QString &lead, bool filtered)
{
    if (query.isEmpty())
        return QStringLiteral("No account in this filter.");
    return lead + QStringLiteral("“") + query + QStringLiteral("”") +
           (filtered ? QStringLiteral(" in this filter") : QString()) + QStringLiteral(".");
}

QScrollArea *UserUi::plainScroll(QWidget *child)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(child);
    return scroll;
}

bool UserUi::takePage(QPointer<WorkforceScaffold> &page, AssetSearchField *search, QWidget *owner)
{
    const bool focused = search->lineEdit()->hasFocus();
    search->hide();
    search->setParent(owner);
    retireWidget(page);
    return focused;
}

void UserUi::showPage(QPointer<WorkforceScaffold> &page, WorkforceScaffold *next, QVBoxLayout *root,
                      AssetSearchField *search, QWidget *owner, bool focus)
{
    page = next;
    root->addWidget(next);
    next->show();
    if (search->parent() != owner) {
        search->show();
        if (focus)
            search->lineEdit()->setFocus();
    }
}

void UserUi::watchForm(LeaveGuard *guard, QWidget *root)
{
    if (!guard || !root)
        return;
    guard->watch(root);
    for (SearchableDropdown *d : root->findChildren<SearchableDropdown *>())
        QObject::connect(d, &SearchableDropdown::changed, guard, &LeaveGuard::markDirty,
                         Qt::UniqueConnection);
}
