/*
 * Turns the header's colour and size constants into one Qt style sheet, and makes push buttons
 * that take their size from a layout of child widgets. The sheet finds widgets by objectName or by
 * the saleNotesRole property, so a widget without the matching name or role stays unstyled.
 */
#include "features/sales/widgets/sale_notes_look.h"

#include "core/theme/app_theme.h"
#include "core/theme/icons.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace sale_notes_look {

namespace {

QString hex(QRgb argb)
{
    return color(argb).name(QColor::HexRgb);
}

class LayoutButton : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // QPushButton measures its own text and icon and takes no account of child widgets, so a
    // button filled through a layout would come out too small. Without a layout the usual hint
    // stands.
    QSize sizeHint() const override
    {
        return layout() ? layout()->sizeHint() : QPushButton::sizeHint();
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

} // namespace

QPushButton *layoutButton(QWidget *parent)
{
    return new LayoutButton(parent);
}

QString styleSheet()
{
    // One arg() call fills all nine markers in a single pass and takes strings, hence
    // QString::number for the radius. Markers %2 to %5 serve several rules, so changing one
    // argument moves them together.
    return QStringLiteral(
               "QFrame#invoiceHeader { background: %1; border-radius: %2px; }"
               "QPushButton[saleNotesRole=\"tile\"] { background: %3; border: 1px solid %4;"
               " border-radius: %2px; text-align: left; padding: 0; }"
               "QPushButton[saleNotesRole=\"tile\"]:hover { background: %5; }"
               "QPushButton[saleNotesRole=\"tile\"]:disabled { background: %5; }"
               "QFrame#draftBanner { background: %6; border: 1px solid %7; border-radius: %2px; }"
               "QFrame#clientResults { background: %3; border: 1px solid %4;"
               " border-radius: 8px; }"
               "QPushButton[saleNotesRole=\"result\"] { background: %3; border: none;"
               " border-bottom: 1px solid %4; text-align: left; padding: 0; }"
               "QPushButton[saleNotesRole=\"result\"]:hover { background: %5; }"
               "QPushButton#generateButton { background: %8; color: %3; border: none;"
               " border-radius: %2px; font-weight: 600; }"
               "QPushButton#generateButton:disabled { background: %9; }")
        .arg(hex(lightGreen), QString::number(radius), hex(white), hex(divider),
             hex(theme::surfaceSubtle), hex(amberTint), hex(amber), hex(accent),
             color(accent).lighter(150).name());
}

} // namespace sale_notes_look
