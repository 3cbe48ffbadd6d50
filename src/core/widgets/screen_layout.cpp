#include "core/widgets/screen_layout.h"

#include "core/widgets/pull_to_refresh.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace screen_layout {

void barOverBody(QWidget *screen, QWidget *bar, QWidget *body)
{
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(body, 1);
}

QScrollArea *barOverScrolledPage(QWidget *screen, QWidget *bar, QWidget *page,
                                 std::function<void()> reload, const QString &scrollName)
{
    auto *scroll = new QScrollArea(screen);
    if (!scrollName.isEmpty())
        scroll->setObjectName(scrollName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    pull_to_refresh::attach(scroll, std::move(reload));
    barOverBody(screen, bar, scroll);
    return scroll;
}

} // namespace screen_layout
