/*
 * Builds small layout panels that hold their content in the middle by placing equal stretches
 * above and below it. Each function returns a new panel without a parent, so the caller must put
 * it in a layout or otherwise own it. Widgets passed in become children of the panel and are
 * deleted with it.
 */
#include "features/access/widgets/access_panels.h"

#include "core/theme/icons.h"
#include "core/widgets/wrapped_label.h"

#include <QLabel>
#include <QVBoxLayout>

namespace access_panels {

QWidget *centred(QWidget *widget)
{
    auto *panel = new QWidget;
    auto *col = new QVBoxLayout(panel);
    col->addStretch(1);
    col->addWidget(widget, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return panel;
}

QWidget *emptyState(const QString &icon, const QString &title, const QString &text, QWidget *action,
                    const QString &objectName, QLabel **textLabel)
{
    auto *panel = new QWidget;
    panel->setObjectName(objectName);
    auto *col = new QVBoxLayout(panel);
    col->addStretch(1);
    auto *glyph = new QLabel;
    glyph->setPixmap(icons::icon(icon, QColor(0x9E, 0x9E, 0x9E), 56).pixmap(56, 56));
    col->addWidget(glyph, 0, Qt::AlignHCenter);
    auto *heading = new QLabel(title);
    // The labels' names derive from the panel's: "empty" gives "emptyTitle" and "emptyText".
    heading->setObjectName(objectName + QStringLiteral("Title"));
    heading->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold;"));
    col->addWidget(heading, 0, Qt::AlignHCenter);
    auto *body = wrappedLabel(text, {}, objectName + QStringLiteral("Text"));
    body->setAlignment(Qt::AlignCenter);
    body->setStyleSheet(QStringLiteral("color:#757575;"));
    // The label is created even for empty text so that textLabel always gets a valid pointer. A
    // caller that fills it in later must also show it.
    body->setVisible(!text.isEmpty());
    col->addWidget(body);
    if (textLabel)
        *textLabel = body;
    if (action)
        col->addWidget(action, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return panel;
}

} // namespace access_panels
