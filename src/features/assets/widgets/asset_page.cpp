/*
 * Builds the reload button and scroll view that screens place around their content.
 */
#include "features/assets/widgets/asset_page.h"

#include "core/widgets/header_icon_button.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace asset_page {

HeaderIconButton *reloadButton(const QString &name, std::function<void()> onReload)
{
    auto *b = new HeaderIconButton(QStringLiteral("refresh"), Qt::white);
    b->setObjectName(name);
    b->setToolTip(QStringLiteral("Reload"));
    // The button is its own context, so the callback lives as long as it does. An empty onReload
    // would throw on click.
    QObject::connect(b, &QAbstractButton::clicked, b, [run = std::move(onReload)] { run(); });
    return b;
}

QScrollArea *scrolling(QWidget *page)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    if (page)
        scroll->setWidget(page);
    return scroll;
}

} // namespace asset_page
