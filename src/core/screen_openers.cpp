/*
 * Keeps one process-wide table from screen to named openers: declare() fills it, and of() walks up
 * from each declaring widget to find those at or inside the screen asked for.
 */
#include "core/screen_openers.h"

#include <QHash>
#include <QObject>
#include <QWidget>

namespace screen_openers {

namespace {
using Entries = QList<QPair<QString, Opener>>;
QHash<const QWidget *, Entries> &table()
{
    static QHash<const QWidget *, Entries> openers;
    return openers;
}
} // namespace

void declare(QWidget *screen, const QString &name, Opener open)
{
    if (!screen || !open)
        return;
    // Read before operator[] below, which inserts an entry; the destroyed handler is then
    // connected once per screen and drops the entry before its address can be reused.
    const bool known = table().contains(screen);
    Entries &entries = table()[screen];
    for (auto &entry : entries) {
        if (entry.first == name) {
            entry.second = std::move(open);
            return;
        }
    }
    entries.append({name, std::move(open)});
    if (!known)
        QObject::connect(screen, &QObject::destroyed, [screen] { table().remove(screen); });
}

QList<QPair<QString, Opener>> of(const QWidget *screen)
{
    Entries out;
    if (!screen)
        return out;
    for (auto it = table().cbegin(); it != table().cend(); ++it) {
        for (const QWidget *w = it.key(); w; w = w->parentWidget()) {
            if (w == screen) {
                out += it.value();
                break;
            }
        }
    }
    return out;
}

} // namespace screen_openers
