/*
 * Builds the hierarchy screen's small shared widgets from the theme's colours, fonts and icons,
 * each under the caller's parent; meta() gets its line of text through text().
 */
#include "features/org/hierarchy/hierarchy_parts.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"
#include "core/theme/theme_tokens.h"
#include "core/widgets/pill.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

namespace hierarchy_parts {

QLabel *text(const QString &value, const QColor &colour, int px, int weight, QWidget *parent)
{
    return theme::plainLabel(value, colour, theme::sansFont(px, weight), parent);
}

PillLabel *tag(const QString &value, const QColor &colour, bool filled, QWidget *parent)
{
    pill::Style style;
    // An alpha of 26 out of 255 gives the unfilled tag about a tenth of the colour's strength, so
    // text in the full colour still stands out on it.
    style.background = filled ? colour : QColor(colour.red(), colour.green(), colour.blue(), 26);
    style.foreground = filled ? QColor(Qt::white) : colour;
    return new PillLabel(value.toUpper(), style, parent);
}

QWidget *meta(const QString &icon, const QString &value, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto *i = new QLabel(w);
    const QColor grey = theme::color(theme::textSecondary);
    i->setPixmap(icons::icon(icon, grey, 14).pixmap(14, 14));
    h->addWidget(i);
    h->addWidget(text(value, grey, 12, QFont::Normal, w));
    return w;
}

} // namespace hierarchy_parts
