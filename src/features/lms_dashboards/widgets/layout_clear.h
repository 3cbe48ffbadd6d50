#pragma once

#include <QList>

class QLayout;
class QWidget;

namespace layout_clear {
// Empties layout and its nested layouts; their widgets are deleted later, except those in keep
// (taken out of the layout and left as they are).
void clear(QLayout *layout, const QList<QWidget *> &keep = {});
} // namespace layout_clear
