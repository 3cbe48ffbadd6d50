/*
 * Fills a style sheet with the named colours and sets it on the given root widget.
 */
#include "features/sales/widgets/sale_form_look.h"

#include <QColor>
#include <QWidget>

namespace sale_form_look {

void apply(QWidget *root)
{
    // HexArgb writes #AARRGGBB, so the alpha of a colour reaches the sheet too.
    const auto hex = [](QRgb c) { return QColor::fromRgba(c).name(QColor::HexArgb); };
    // This replaces a sheet that root itself had before.
    root->setStyleSheet(
        QStringLiteral("QPushButton[saleFormRole=\"note\"] { color: %1; border: 1px solid %2; "
                       "background: %3; border-radius: 8px; padding: 6px 12px; }\n")
            .arg(hex(noteText), hex(noteBorder), hex(noteFill)));
}

} // namespace sale_form_look
