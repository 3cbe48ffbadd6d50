#pragma once

// Material Icons by name, drawn from the bundled icon font. A name may carry the suffix
// "_rounded", "_outlined" or "_sharp"; the bundled font has one style, so such a name gives the
// glyph of its base name ("notifications_rounded" is the glyph "notifications").

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

#include "core/theme/theme_tokens.h"

namespace icons {

// The icon font at the given pixel size.
QFont font(int pixelSize = theme::iconSize);

// The glyph of an icon name as text to draw in font(); empty for an unknown name.
QString glyph(const QString &name);

// The icon drawn in colour at size pixels (sharp on high-density screens); a null icon for an
// unknown name.
QIcon icon(const QString &name, const QColor &color = theme::color(theme::textSecondary),
           int size = theme::iconSize);

} // namespace icons
