/*
 * Builds the back button, action buttons and title for a page's top bar, each as a child of the
 * widget passed in, which therefore owns it; placing them in a layout is left to the caller.
 */
#include "features/stock/screens/stock_bar.h"

#include "core/navigator.h"
#include "core/theme/icons.h"
#include "core/widgets/page_back.h"

#include <QLabel>
#include <QToolButton>

namespace stock_bar {

QToolButton *backButton(QWidget *page, const QString &objectName)
{
    auto *back = new QToolButton(page);
    if (!objectName.isEmpty())
        back->setObjectName(objectName);
    back->setIcon(icons::icon(QStringLiteral("arrow_back")));
    page_back::attach(back);
    back->setToolTip(QStringLiteral("Back"));
    // The page is the connection's context, so the handler ends with it. The navigator is looked
    // up at the click, and without one the click does nothing.
    QObject::connect(back, &QToolButton::clicked, page, [page] {
        if (Navigator *nav = Navigator::of(page))
            nav->closeRoute(page);
    });
    return back;
}

QToolButton *action(QWidget *page, const QString &objectName, const QString &icon,
                    const QString &toolTip)
{
    auto *button = new QToolButton(page);
    button->setObjectName(objectName);
    button->setIcon(icons::icon(icon));
    button->setToolTip(toolTip);
    return button;
}

QLabel *title(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(18);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace stock_bar
