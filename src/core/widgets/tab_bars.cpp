#include "core/widgets/tab_bars.h"

#include "core/widgets/app_filter.h"

#include <QApplication>
#include <QEvent>
#include <QTabBar>

namespace {

constexpr const char *kKept = "norvaneTabBarKept";

class TabBarKeeper : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish)
            return false;
        auto *bar = qobject_cast<QTabBar *>(watched);
        if (!bar || bar->property(kKept).toBool())
            return false;
        bar->setProperty(kKept, true);
        // The bar lays its tabs out again for the new choice but keeps its old size hint.
        QObject::connect(bar, &QTabBar::currentChanged, bar, [bar] { bar->updateGeometry(); });
        return false;
    }
};

} // namespace

namespace tab_bars {

void install()
{
    installAppFilterOnce<TabBarKeeper>();
}

} // namespace tab_bars
