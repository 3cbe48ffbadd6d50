#pragma once

// The empty state of a list page: a large icon over a centred, wrapped text, with more room
// below than above.

class QColor;
class QLabel;
class QString;
class QWidget;

namespace empty_state {

// "emptyState" in parent: the icon (iconSize square, in iconColor) over text, which the page
// takes over as "emptyText".
QWidget *page(QWidget *parent, const QString &iconName, const QColor &iconColor, int iconSize,
              QLabel *text);

} // namespace empty_state
