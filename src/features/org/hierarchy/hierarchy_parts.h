#pragma once

// Small widgets the hierarchy screen's pages share: a plain label, a tag and an icon line.

#include <QColor>
#include <QString>

class PillLabel;
class QLabel;
class QWidget;

namespace hierarchy_parts {

QLabel *text(const QString &value, const QColor &colour, int px, int weight, QWidget *parent);
// An upper-case tag tinted with colour, or filled with it.
PillLabel *tag(const QString &value, const QColor &colour, bool filled, QWidget *parent);
// A grey icon with a line of grey text beside it.
QWidget *meta(const QString &icon, const QString &value, QWidget *parent);

} // namespace hierarchy_parts
