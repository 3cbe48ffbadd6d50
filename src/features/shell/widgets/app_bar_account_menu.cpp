/*
 * Assembles the menu once and refills its header as often as needed. The constructor adds the
 * entries in a fixed order and forwards each one's trigger to a signal, so the owner decides what
 * an entry does. setAccount and aboutToShow both lead to rebuildHeader, which discards the
 * header's contents and creates them from the stored name and e-mail and the current designation.
 * The header widget itself stays the same, because the menu's first action holds it.
 */
#include "features/shell/widgets/app_bar_account_menu.h"

#include "core/session/account_level.h"
#include "core/theme/icons.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/profile_avatar.h"
#include "features/shell/nav_look.h"
#include "features/shell/widgets/app_bar_level_pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace look = nav_look::app_bar;

AppBarAccountMenu::AppBarAccountMenu(const QString &switchText, QWidget *parent) : QMenu(parent)
{
    setObjectName(QStringLiteral("appBarAccountMenu"));
    setStyleSheet(look::accountMenuStyleSheet());
    auto *header = new QWidgetAction(this);
    header->setObjectName(QStringLiteral("accountMenu:header"));
    // The widget must be in place before the action joins the menu.
    m_header = new QWidget;
    // The action takes ownership of the widget, which is why it is created without a parent.
    header->setDefaultWidget(m_header);
    addAction(header);
    addSeparator()->setObjectName(QStringLiteral("accountMenu:divider"));

    QAction *photo = addAction(
        icons::icon(QStringLiteral("camera_alt_rounded"), theme::color(look::sky), look::menuIcon),
        tr("Change photo"));
    photo->setObjectName(QStringLiteral("accountMenu:change_photo"));
    photo->setData(QStringLiteral("change_photo"));
    connect(photo, &QAction::triggered, this, &AppBarAccountMenu::changePhotoChosen);

    // Decided once: a menu built with an empty switchText gets no switch entry later, as
    // setAccount touches the header alone.
    if (!switchText.isEmpty()) {
        QAction *sw = addAction(icons::icon(QStringLiteral("swap_horiz_rounded"),
                                            theme::color(look::indigo), look::menuIcon),
                                switchText);
        sw->setObjectName(QStringLiteral("accountMenu:switch_role"));
        sw->setData(QStringLiteral("switch_role"));
        connect(sw, &QAction::triggered, this, &AppBarAccountMenu::switchChosen);
    }

    QAction *logout = addAction(icons::icon(QStringLiteral("logout_rounded"),
                                            theme::color(look::logoutRed), look::menuIcon),
                                tr("Logout"));
    logout->setObjectName(QStringLiteral("accountMenu:logout"));
    logout->setData(QStringLiteral("logout"));
    connect(logout, &QAction::triggered, this, &AppBarAccountMenu::logoutChosen);

    // The designation is read during a rebuild, so opening the menu picks up a change made since
    // the last setAccount.
    connect(this, &QMenu::aboutToShow, this, &AppBarAccountMenu::rebuildHeader);
    // Name and e-mail are still empty here, so this first call hides the header and divider until
    // setAccount supplies one.
    rebuildHeader();
}

QString AppBarAccountMenu::avatarLabel(const QString &userName, const QString &userEmail)
{
    // A name made up of blanks counts as missing and falls back to the e-mail.
    const QString name = userName.trimmed();
    return name.isEmpty() ? userEmail.trimmed() : name;
}

void AppBarAccountMenu::setAccount(const QString &userName, const QString &userEmail)
{
    m_name = userName;
    m_email = userEmail;
    rebuildHeader();
}

void AppBarAccountMenu::resizeEvent(QResizeEvent *event)
{
    QMenu::resizeEvent(event);
    // Rounded by a mask: translucent windows turn black without a compositor.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), look::menuRadius, look::menuRadius);
    // A mask keeps the shape it was given, so it has to be cut anew for each size.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void AppBarAccountMenu::rebuildHeader()
{
    QWidget *header = m_header;
    // A widget holds one layout at a time, so the old one must go before the new row is installed.
    // Deleting it leaves the widgets alive; they are children of the header and are removed below.
    delete header->layout();
    const QList<QWidget *> old =
        header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *w : old) {
        // deleteLater takes effect once control is back in the event loop; hiding keeps old and
        // new contents from showing together.
        w->hide();
        w->deleteLater();
    }
    const QString name = m_name.trimmed();
    const QString email = m_email.trimmed();
    // No header when neither is known; the divider goes with it.
    const bool shown = !name.isEmpty() || !email.isEmpty();
    header->setObjectName(QStringLiteral("accountMenuHeader"));
    const QList<QAction *> entries = actions();
    // The two entries are found by the object names set in the constructor, so a rename there must
    // be repeated here.
    for (QAction *a : entries) {
        if (a->objectName() == u"accountMenu:header" || a->objectName() == u"accountMenu:divider")
            a->setVisible(shown);
    }
    // Returning after the clean-up leaves nothing of a previous account in the hidden header.
    if (!shown)
        return;

    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(14, 6, 14, 6);
    row->setSpacing(10);
    auto *avatar = new ProfileAvatar(header);
    avatar->setObjectName(QStringLiteral("accountMenuAvatar"));
    avatar->setRadius(18);
    avatar->setFontSize(15);
    avatar->setBackgroundColor(theme::color(theme::primary));
    avatar->setForegroundColor(theme::color(palette::white));
    avatar->setName(avatarLabel(m_name, m_email));
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    if (!name.isEmpty()) {
        auto *nameLabel = new ElidedLabel(name, header);
        nameLabel->setObjectName(QStringLiteral("accountMenuName"));
        nameLabel->setFont(nav_look::font(13, 600));
        texts->addWidget(nameLabel);
    }
    if (!email.isEmpty()) {
        auto *emailLabel = new ElidedLabel(email, header);
        emailLabel->setObjectName(QStringLiteral("accountMenuEmail"));
        emailLabel->setFont(nav_look::font(11, 400));
        QPalette pal = emailLabel->palette();
        pal.setColor(QPalette::WindowText, theme::color(look::headerGrey));
        pal.setColor(QPalette::Text, theme::color(look::headerGrey));
        emailLabel->setPalette(pal);
        texts->addWidget(emailLabel);
    }
    const std::optional<QString> designation = AccountLevel::designation();
    if (designation && !designation->isEmpty()) {
        auto *pill = new AppBarLevelPill(false, header);
        pill->setObjectName(QStringLiteral("accountMenuLevelPill"));
        pill->setText(*designation);
        texts->addWidget(pill, 0, Qt::AlignLeft);
    }
    row->addLayout(texts, 1);
    header->setMinimumHeight(look::menuHeaderHeight);
    header->setMinimumWidth(look::menuHeaderMinWidth);
}
