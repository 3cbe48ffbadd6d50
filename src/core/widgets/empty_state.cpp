/*
 * Builds the page as one column with stretches of 1 above and 2 below the content, so 300 spare
 * pixels split into 100 over the icon and 200 under the text.
 */
#include "core/widgets/empty_state.h"

#include "core/theme/icons.h"

#include <QLabel>
#include <QVBoxLayout>

namespace empty_state {

QWidget *page(QWidget *parent, const QString &iconName, const QColor &iconColor, int iconSize,
              QLabel *text)
{
    auto *empty = new QWidget(parent);
    empty->setObjectName(QStringLiteral("emptyState"));
    auto *layout = new QVBoxLayout(empty);
    layout->addStretch(1);
    auto *icon = new QLabel(empty);
    icon->setPixmap(icons::icon(iconName, iconColor, iconSize).pixmap(iconSize, iconSize));
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    // The page becomes the label's parent and deletes it along with itself.
    text->setParent(empty);
    text->setObjectName(QStringLiteral("emptyText"));
    text->setAlignment(Qt::AlignHCenter);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addStretch(2);
    return empty;
}

} // namespace empty_state
