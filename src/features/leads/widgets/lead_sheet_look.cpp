/*
 * Builds the Qt style sheets of the lead sheets' panel, buttons, fields, chips, tiles and badges
 * by filling text templates with the header's colours and sizes. The builders keep no state:
 * hover, focus and disabled looks are selectors inside the string, but a chip whose selection
 * changes needs a new string from choiceSheet. Placeholders are filled by number, not by their
 * place in the text, so the arg calls must stay in numeric order. Opaque colours go through
 * sheetHex, translucent ones through sheetRgba.
 */
#include "features/leads/widgets/lead_sheet_look.h"

namespace lead_sheet_look {
namespace {

// Alpha is written as a fraction with three decimals: 153 of 255 becomes 0.600.
QString sheetRgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 3);
}

// QColor::name() gives #rrggbb and drops alpha, so a translucent colour passed here would turn
// opaque.
QString sheetHex(QRgb rgb)
{
    return color(rgb).name();
}

} // namespace

QString panelSheet()
{
    // Keyed to object names so that the controls inside the panel do not inherit the background;
    // renaming one of these widgets loses its style.
    return QStringLiteral("#leadSheet { background: %1; border-top-left-radius: %2px;"
                          " border-top-right-radius: %2px; }"
                          "#leadSheetHandle { background: %3; border-radius: 2px; }"
                          "#leadSheetDivider, #leadSheetFooterLine { background: %3; }")
        .arg(sheetHex(surface))
        .arg(radius)
        .arg(sheetHex(border));
}

QString cancelButtonSheet()
{
    // The hover colour is %5, before the paddings %6 and %7, although it stands last in the text.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; font-weight: 600; padding: %6px %7px; }"
                          "QPushButton:hover { background: %5; }")
        .arg(sheetHex(surface), sheetHex(ink), sheetHex(border))
        .arg(buttonRadius)
        .arg(sheetHex(palette::slate50))
        .arg(buttonPaddingV)
        .arg(buttonPaddingH);
}

QString primaryButtonSheet()
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: none;"
                          " border-radius: %3px; font-weight: 600; padding: %5px %6px; }"
                          "QPushButton:disabled { background: %4; }")
        .arg(sheetHex(blue), sheetHex(surface))
        .arg(buttonRadius)
        .arg(sheetRgba(QColor::fromRgba(palette::withOpacity(blue, 0.6))))
        .arg(buttonPaddingV)
        .arg(buttonPaddingH);
}

QString fieldSheet()
{
    // Keyed to the class: a form may give the field a name of its own.
    return QStringLiteral("LeadSheetPickerField { background: %1; border: 1px solid %2;"
                          " border-radius: %3px; }"
                          "LeadSheetPickerField:hover { border-color: %4; }")
        .arg(sheetHex(surface), sheetHex(border))
        .arg(fieldRadius)
        .arg(sheetHex(faint));
}

// Both states keep a 1 px border and change only its colour, so a chip does not change size when
// selected.
QString choiceSheet(bool selected)
{
    // Its own padding: the application's would leave a chip of choiceHeight no room for its text.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: %4px; font-weight: 600; padding: 0 8px; }")
        .arg(sheetHex(selected ? blueFill : surface), sheetHex(selected ? blue : ink),
             sheetHex(selected ? blue : border))
        .arg(fieldRadius);
}

QString inputSheet(const QString &selector)
{
    // Border plus padding stays equal in both states, so the text does not shift on focus:
    // vertically 1 + 6 and 2 + 5 make 7, horizontally 1 + 10 and 2 + 9 make 11. A change to
    // inputFocusWidth needs the focus paddings changed with it.
    return QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: %5px; padding: %6px %7px; }"
                          "%1:focus { border: %8px solid %9; padding: %10px %11px; }")
        .arg(selector, sheetHex(surface), sheetHex(ink), sheetHex(border))
        .arg(fieldRadius)
        .arg(inputPadding - 4)
        .arg(inputPadding)
        .arg(inputFocusWidth)
        .arg(sheetHex(blue))
        .arg(inputPadding - 5)
        .arg(inputPadding - 1);
}

QString tileSheet()
{
    return QStringLiteral("LeadSheetHistoryTile { background: %1; border: 1px solid %2;"
                          " border-radius: %3px; }")
        .arg(sheetHex(surface), sheetHex(border))
        .arg(tileRadius);
}

QString countSheet()
{
    return QStringLiteral("QLabel { background: %1; color: %2; border-radius: %3px;"
                          " padding: 0 6px; }")
        .arg(sheetHex(blueFill), sheetHex(blue))
        .arg(countRadius);
}

QString badgeSheet(const QColor &tint, int r)
{
    // Works on a copy, and badgeOpacity replaces whatever alpha tint had.
    QColor fill = tint;
    fill.setAlphaF(badgeOpacity);
    return QStringLiteral("QLabel { background: %1; border-radius: %2px; }")
        .arg(sheetRgba(fill))
        .arg(r);
}

} // namespace lead_sheet_look
