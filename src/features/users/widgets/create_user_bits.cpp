#include "features/users/widgets/create_user_bits.h"

#include "core/theme/icons.h"
#include "core/widgets/spinner.h"
#include "features/hr/widgets/hr_look.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr const char *kIconActionColor = "iconActionColor";
constexpr const char *kIconActionName = "iconActionName";

void paintIconAction(QToolButton *button)
{
    const QColor color = button->property(kIconActionColor).value<QColor>();
    const QString icon = button->property(kIconActionName).toString();
    const bool on = button->isEnabled();
    const QColor tint = on ? color : users_look::color(users_look::faint);
    button->setIcon(icons::icon(icon, tint, 20));
    button->setStyleSheet(hr_look::boxSheet(
        QStringLiteral("QToolButton"),
        on ? hr_look::at(color.rgba(), 0.08) : users_look::color(users_look::stripe),
        on ? hr_look::at(color.rgba(), 0.08) : users_look::color(users_look::rule), 1, 10));
}

} // namespace

namespace create_user_bits {

QToolButton *iconAction(const QString &icon, const QString &tooltip, std::function<void()> action,
                        const QColor &color)
{
    auto *button = new QToolButton;
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setFixedSize(44, 44);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(kIconActionColor, color);
    button->setProperty(kIconActionName, icon);
    if (action)
        QObject::connect(button, &QToolButton::clicked, button, [action] { action(); });
    button->setEnabled(bool(action));
    paintIconAction(button);
    return button;
}

void setIconActionEnabled(QToolButton *button, bool enabled)
{
    if (button->isEnabled() == enabled)
        return;
    button->setEnabled(enabled);
    paintIconAction(button);
}

QWidget *loadingBox()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("createUserLoadingBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(48);
    box->setStyleSheet(hr_look::boxSheet(QStringLiteral("#createUserLoadingBox"),
                                         users_look::color(users_look::stripe),
                                         users_look::color(users_look::rule), 1, 10));
    auto *h = new QHBoxLayout(box);
    h->addStretch(1);
    h->addWidget(new Spinner(18, 2, users_look::color(users_look::brand)));
    h->addStretch(1);
    return box;
}

} // namespace create_user_bits
