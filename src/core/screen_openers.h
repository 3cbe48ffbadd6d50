#pragma once

// The sheets, dialogs and menus a screen can open, declared by the screen under a name, so
// that the screen walk opens each one the way a user would (by pressing what opens it) and
// looks at it too:
//
//     screen_openers::declare(this, QStringLiteral("status filter"),
//                             [this] { m_statusFilter->click(); });

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

class QWidget;

namespace screen_openers {

using Opener = std::function<void()>;

// Declares (or replaces) an opener of screen; it lives as long as screen.
void declare(QWidget *screen, const QString &name, Opener open);
// The openers of screen and of the screens inside it, in the order declared.
QList<QPair<QString, Opener>> of(const QWidget *screen);

} // namespace screen_openers
