/*
 * Maps the width of the form's body to a class and a side padding, and supplies the form's tint,
 * field decoration and style sheet. sidePadding goes through widthClass, so the breakpoints are
 * compared in one place only.
 */
#include "features/payments/payment_form_look.h"

#include "core/widgets/app_input_decoration.h"

namespace payment_form_look {

WidthClass widthClass(int bodyWidth)
{
    // The widest class is tested first and each limit belongs to the wider class: 639 is Narrow,
    // 640 and 1023 are Medium, 1024 is Wide.
    if (bodyWidth >= wideFrom)
        return WidthClass::Wide;
    if (bodyWidth >= mediumFrom)
        return WidthClass::Medium;
    return WidthClass::Narrow;
}

int sidePadding(int bodyWidth)
{
    // There is no default, so a compiler can warn when a new class lacks a case; Narrow leaves the
    // switch for the return below.
    switch (widthClass(bodyWidth)) {
    case WidthClass::Wide:
        return widePadding;
    case WidthClass::Medium:
        return mediumPadding;
    case WidthClass::Narrow:
        break;
    }
    return narrowPadding;
}

QColor tint(QRgb argb)
{
    return theme::color(argb, rowTint);
}

AppInputDecoration decor(const QString &label, const QString &icon, const QString &hint)
{
    // The helper takes the hint before the icon, the reverse of this function's own order. All
    // three are strings, so a mix-up would compile.
    AppInputDecoration d = app_input_decoration::appInputDecoration(label, hint, icon);
    d.labelSize = labelText;
    d.iconSize = fieldIcon;
    d.prefixIconColor = theme::color(indigo, iconOpacity);
    d.padding = 10;
    d.enabledBorderColor = color(fieldBorder);
    d.focusedBorderColor = color(indigo);
    // The outline width is set both as a fraction and as whole pixels; change the two together.
    d.focusedBorderWidthF = 1.4;
    d.focusedBorderWidth = 1;
    return d;
}

QString styleSheet()
{
    const auto hex = [](QRgb argb) { return color(argb).name(); };
    // The eight arguments fill %1 to %8 in order, and several markers serve more than one rule: %5
    // (indigo) is both the badge's text and the submit button's fill. A new colour goes at the
    // end, or the numbers after it shift.
    return QStringLiteral(
               "[formRole=\"page\"] { background: %1; }"
               "QFrame[formRole=\"card\"] { background: %2; border: 1px solid %3;"
               " border-radius: 12px; }"
               "QFrame[formRole=\"divider\"] { background: %3; border: none; }"
               "QLabel[formRole=\"badge\"] { background: %4; color: %5; border-radius: 10px;"
               " padding: 2px 10px; font-weight: 600; }"
               "QLabel[formRole=\"muted\"] { color: %6; }"
               "QFrame[formRole=\"proof\"] { background: %2; border: 1px dashed %7;"
               " border-radius: 10px; }"
               "QFrame[formRole=\"bottom\"] { background: %2; border-top: 1px solid %3; }"
               "QPushButton[formRole=\"submit\"] { background: %5; color: white;"
               " border-radius: 10px; padding: 10px 18px; font-weight: 700; }"
               "QPushButton[formRole=\"submit\"]:disabled { background: %8; }"
               "QToolButton[formRole=\"bank\"] { background: %4; border-radius: 10px; }"
               "QToolButton[formRole=\"desk\"] { color: white; border: none; padding: 4px 8px;"
               " font-weight: 600; }"
               "QListView[formRole=\"results\"] { background: %2; border: none; }")
        .arg(hex(page), hex(card), hex(divider), hex(indigoPale), hex(indigo), hex(muted),
             hex(fieldBorder), hex(palette::slate400));
}

} // namespace payment_form_look
