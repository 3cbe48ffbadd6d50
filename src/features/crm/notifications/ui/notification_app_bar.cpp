/*
 * Builds a styled title bar in which a column holds the title row and anything added below it.
 * Actions go into a nested row of their own, so they stay right of the stretching title in the
 * order they were added.
 */
#include "features/crm/notifications/ui/notification_app_bar.h"

#include "core/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/header_icon_button.h"
#include "features/crm/notifications/ui/notification_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

NotificationAppBar::NotificationAppBar(const QString &title, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("notificationAppBar"));
    // A QWidget subclass does not paint a style sheet background unless this attribute is set.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(notif_look::appBarSheet());

    m_back = new HeaderIconButton(QStringLiteral("arrow_back_rounded"),
                                  notif_look::color(notif_look::white), this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setToolTip(tr("Back"));
    // Listeners of the signal run before the route is popped. The navigator is looked up at the
    // click, since the bar has no page yet while it is being built.
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        emit backRequested();
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("notificationAppBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    QFont f(AppTheme::serifFamily());
    f.setPixelSize(theme::textPx(theme::appBarTitleSize));
    f.setWeight(QFont::Bold);
    m_title->setFont(f);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    row->addWidget(m_back);
    row->addWidget(m_title, 1);
    m_actions = new QHBoxLayout;
    m_actions->setSpacing(4);
    row->addLayout(m_actions);

    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addLayout(row);
}

void NotificationAppBar::addAction(QWidget *action)
{
    m_actions->addWidget(action, 0, Qt::AlignVCenter);
}

// Appends below what is already there; a second call adds another strip and does not replace the
// first. The bar becomes the parent of the widget.
void NotificationAppBar::setBottom(QWidget *bottom)
{
    m_column->addWidget(bottom);
}
