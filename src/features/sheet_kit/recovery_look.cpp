/*
 * Builds one style sheet for a family of widgets and sees that each widget gets it once. Helpers
 * write single rules, the section builders join them, and styleSheet() keeps the finished text.
 * Widgets are matched by dynamic properties: setRole() names what a widget is, setState() changes
 * a state and makes the style look again. apply() registers a widget, and the sheet is then set on
 * the topmost registered ancestor when the first of them is polished, so the widgets below inherit
 * it. The remaining functions build labels, layouts and icons that rely on this sheet.
 */
#include "features/sheet_kit/recovery_look.h"

#include "core/theme/color_math.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/flow_layout.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QTextDocument>
#include <QWidget>
#include <cmath>

namespace recovery_look {

using theme::css;

namespace {

// Set on a widget that holds the sheet itself, and removed again when an ancestor takes over.
constexpr char kSheetMarker[] = "recoveryLookRoot";
// Set by apply() on a widget that is not polished yet. It stays set, which lets the watcher find
// the topmost such ancestor and keeps apply() from registering twice.
constexpr char kSheetWanted[] = "recoveryLookWanted";
constexpr qreal kHoverTint = 0.06;
constexpr qreal kPanelHover = 0.08;
constexpr qreal kChipTint = 0.06;

QString px(int value)
{
    return QString::number(value) + QStringLiteral("px");
}

// A font declaration at the kit's text scale.
QString font(qreal nominal, int weight = theme::weightRegular)
{
    return QStringLiteral("font-size: %1; font-weight: %2;").arg(px(fontPx(nominal))).arg(weight);
}

// Gives every colour its opacity in the style sheet's notation, so callers pass plain colour
// values and a share from 0 to 1.
QString rgba(QRgb argb, qreal opacity = 1.0)
{
    return css(color(argb, opacity));
}

QString fill(QRgb argb, qreal opacity = 1.0)
{
    return QStringLiteral("background-color: %1;").arg(rgba(argb, opacity));
}

// A font and a text colour.
QString fontAndColour(qreal size, int weight, QRgb colour, qreal opacity = 1.0)
{
    return font(size, weight) + QStringLiteral(" color: %1;").arg(rgba(colour, opacity));
}

// Rules of one selector.
QString rule(const QString &selector, const QString &body)
{
    // Between rules of equal weight the later one wins, so the order in which the builders append
    // them is part of the result.
    return selector + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
}

// The selector compares the role property with the name, for any widget type unless one is given.
// The name must be spelled as in setRole(); a mismatch gives no error, the widget just stays
// unstyled.
QString role(const char *name, const char *type = "*")
{
    return QStringLiteral("%1[%2=\"%3\"]")
        .arg(QLatin1String(type), QLatin1String(roleProperty), QLatin1String(name));
}

QString labelRole(const char *name)
{
    return role(name, "QLabel");
}

// A text part on a transparent background.
QString text(const char *name, qreal size, int weight, QRgb colour, qreal opacity = 1.0)
{
    return rule(labelRole(name), fontAndColour(size, weight, colour, opacity) +
                                     QStringLiteral(" background: transparent;"));
}

// A text part that keeps whatever background it stands on.
QString inked(const char *name, qreal size, int weight, QRgb colour)
{
    return rule(labelRole(name), fontAndColour(size, weight, colour));
}

// An underlined link text.
QString link(const char *name, qreal size, int weight, QRgb colour)
{
    return rule(labelRole(name), fontAndColour(size, weight, colour) +
                                     QStringLiteral(" text-decoration: underline;"));
}

// A tinted background under the mouse.
QString hover(const QString &selector, QRgb tint, qreal opacity)
{
    return rule(selector + QStringLiteral(":hover"), fill(tint, opacity));
}

// No background and no border; rounded corners when a radius is given.
QString bare(const QString &selector, int radius = -1, const QString &more = {})
{
    QString body = QStringLiteral("background: transparent; border: none;");
    // The default of -1 writes no radius at all, while 0 writes square corners.
    if (radius >= 0)
        body += QStringLiteral(" border-radius: %1;").arg(px(radius));
    return rule(selector, body + more);
}

// A filled box with a border and rounded corners.
QString box(const QString &selector, const QString &background, QRgb border, int radius,
            int borderWidth = 1)
{
    return rule(selector, QStringLiteral("background-color: %1; border: %2 solid %3; "
                                         "border-radius: %4;")
                              .arg(background, px(borderWidth), rgba(border), px(radius)));
}

// A white card with a quiet border.
QString card(const char *name, int radius)
{
    return box(role(name), rgba(white), quietBorder, radius);
}

// A filled line without a border (dividers and rules).
QString line(const char *name, QRgb colour, qreal opacity = 1.0)
{
    return rule(role(name), fill(colour, opacity) + QStringLiteral(" border: none;"));
}

// The heading row of a table view.
QString tableHeading(const QString &table, QRgb background)
{
    // Half of the column gap goes on each side of a heading, so two neighbours make up the whole:
    // a gap of 16 gives 8 and 8.
    return rule(
        table + QStringLiteral(" QHeaderView::section"),
        QStringLiteral("background-color: %1; color: %2; border: none; "
                       "border-bottom: 1px solid %3; padding: 0 %4;")
            .arg(rgba(background), rgba(slateDark), rgba(quietBorder), px(tableColumnGap / 2)));
}

// Field decorations: the kit's compact field and the application's shared field.
QString fieldRules()
{
    using namespace theme;
    QString s;
    const QString kit = QStringLiteral("*[recoveryInput=\"kit\"]");
    // The base look of a field. The rules after it carry more conditions or come later, and so
    // override single properties of it.
    s += rule(kit, QStringLiteral("background-color: %1; border: %2 solid %3; border-radius: %4; "
                                  "color: %5; %6")
                       .arg(rgba(white), px(fieldBorder), rgba(borderGrey), px(fieldRadius),
                            rgba(ink), font(textField)));
    // Paddings: drop-downs are 2 px less high inside so that both kinds have the same height;
    // an icon in front takes its box; the wider focus border takes its room from the padding.
    for (const bool dropdown : {false, true}) {
        for (const bool icon : {false, true}) {
            // Both properties are compared with the words true and false, so a field must have
            // both set. One that lacks either matches none of the four rules and gets no padding
            // from them.
            const QString sel =
                kit + QStringLiteral("[recoveryDropdown=\"%1\"][recoveryIcon=\"%2\"]")
                          .arg(dropdown ? QStringLiteral("true") : QStringLiteral("false"),
                               icon ? QStringLiteral("true") : QStringLiteral("false"));
            const int v = dropdown ? dropdownPadV : fieldPadV;
            const int left = icon ? fieldIconBox : fieldPadH;
            const int right = dropdown ? fieldSuffixBox : fieldPadH;
            // The focus padding shrinks by what the border grows. With borders of 1 and 2 and a
            // padding of 8, the focused padding is 7: 1 + 8 and 2 + 7 are both 9, so the text does
            // not jump.
            const int shift = fieldFocusBorder - fieldBorder;
            // The order is top, right, bottom, left, which is why the right value is passed before
            // the left one.
            s += rule(sel, QStringLiteral("padding: %1 %2 %1 %3;").arg(px(v), px(right), px(left)));
            s += rule(sel + QStringLiteral(":focus"),
                      QStringLiteral("padding: %1 %2 %1 %3;")
                          .arg(px(v - shift), px(right - shift), px(left - shift)));
        }
    }
    // A file slot sits tighter in its box.
    s += rule(QStringLiteral("*[recoveryFileBox=\"true\"]"),
              QStringLiteral("padding: %1 4px %1 %2;").arg(px(dropdownPadV), px(fieldPadH)));
    s += rule(kit + QStringLiteral("[recoveryReadOnly=\"true\"]"),
              QStringLiteral("background-color: %1; border-color: %2;")
                  .arg(rgba(readOnlyFill), rgba(quietBorder)));
    s += rule(kit + QStringLiteral(":disabled"),
              QStringLiteral("border-color: %1;").arg(rgba(quietBorder)));
    // Read-only, disabled, focus and error weigh the same here, each being one condition on top of
    // the kit's, so their order decides: focus shows over read-only, and the error colour that
    // follows shows over focus.
    s += rule(kit + QStringLiteral(":focus"),
              QStringLiteral("border: %1 solid %2;").arg(px(fieldFocusBorder), rgba(brandBlue)));
    s += rule(kit + QStringLiteral("[fieldError=\"true\"]"),
              QStringLiteral("border-color: %1;").arg(rgba(errorRed)));
    // Repeats the wide focus border in the error colour, so a wrong field keeps the same geometry
    // when it is focused.
    s += rule(kit + QStringLiteral("[fieldError=\"true\"]:focus"),
              QStringLiteral("border: %1 solid %2;").arg(px(fieldFocusBorder), rgba(errorRed)));

    // Matches every value of recoveryInput, not just the kit's. A line edit inside a decorated
    // field would otherwise draw a second frame and padding within the first.
    s += rule(QStringLiteral("*[recoveryInput] QLineEdit"),
              QStringLiteral("border: none; padding: 0; background: transparent;"));

    // Labels of field frames.
    s += text("fieldLabel", textLabel, weightSemiBold, slate);
    s += text("requiredStar", textLabel, weightSemiBold, errorRed);
    s += text("fieldNote", textLabel, weightRegular, hintGrey);
    s += rule(labelRole("autoTag"),
              font(textTag, weightBold) +
                  QStringLiteral(" color: %1; background-color: %2; border-radius: %3; "
                                 "padding: 1px 4px;")
                      .arg(rgba(brandBlue), rgba(brandBlue, brandTint), px(tagRadius)));
    s += text("fieldError", textError, weightRegular, errorRed);
    s += text("fieldValue", textField, weightMedium, ink);
    s += text("fieldHint", textHint, weightRegular, hintGrey);
    return s;
}

QString buttonRules()
{
    using namespace theme;
    QString s;
    const QString outlined = role("compactOutlined");
    // min-height counts the content without the border, so both borders are taken off: a button of
    // 32 with a border of 1 asks for 30. The compact button below has no border and uses its full
    // height.
    s += rule(outlined,
              QStringLiteral("background-color: transparent; color: %1; border: %2 solid %3; "
                             "border-radius: %4; min-height: %5; min-width: 0; padding: 0 %6; %7")
                  .arg(rgba(brandBlue), px(fieldBorder), rgba(borderGrey), px(fieldRadius),
                       px(compactOutlinedHeight - 2 * fieldBorder), px(compactOutlinedPadH),
                       font(textButton, weightBold)));
    s += hover(outlined, brandBlue, kHoverTint);
    s +=
        rule(outlined + QStringLiteral(":disabled"),
             QStringLiteral("color: %1; border-color: %2;").arg(rgba(hintGrey), rgba(quietBorder)));
    const QString compact = role("compactButton");
    s += rule(compact, QStringLiteral("background-color: transparent; color: %1; border: none; "
                                      "border-radius: %2; min-height: %3; min-width: 0; "
                                      "padding: 0 %4; %5")
                           .arg(rgba(brandBlue), px(fieldRadius), px(compactButtonHeight),
                                px(compactButtonPadH), font(textButton, weightBold)));
    s += hover(compact, brandBlue, kHoverTint);
    s += rule(compact + QStringLiteral(":disabled"),
              QStringLiteral("background-color: transparent; color: %1;").arg(rgba(hintGrey)));
    s +=
        rule(role("fileListAdd"), QStringLiteral("min-height: %1; %2")
                                      .arg(px(fileListAddHeight), font(textLabel, weightSemiBold)));
    const QString iconButton = role("iconButton", "QToolButton");
    s += bare(iconButton, 4, QStringLiteral(" padding: 2px;"));
    s += hover(iconButton, brandBlue, kHoverTint);
    const QString suggestion = role("suggestionButton", "QToolButton");
    s += bare(suggestion, fieldRadius);
    s += hover(suggestion, brandBlue, kHoverTint);
    const QString menu = role("suggestionMenu", "QMenu");
    // menu-scrollable lets a menu too long for the screen scroll instead of spreading over several
    // columns.
    s += rule(menu,
              QStringLiteral("menu-scrollable: 1; background-color: %1; border: 1px solid %2; %3")
                  .arg(rgba(white), rgba(quietBorder), font(textButton)));
    // The padding is worked out from the wanted item height. An item of 36 with a 14 px font gets
    // (36 - 14) / 2 - 2 = 9 above and below; the 2 taken off allow for a line being taller than
    // its font size.
    s += rule(menu + QStringLiteral("::item"),
              QStringLiteral("padding: %1 %2; color: %3;")
                  .arg(px((suggestionItemHeight - fontPx(textButton)) / 2 - 2), px(fieldPadH),
                       rgba(ink)));
    s += rule(menu + QStringLiteral("::item:selected"), fill(brandBlue, kHoverTint));
    const QString danger = role("dangerButton", "QPushButton");
    // Sets the colours only; height, padding and corners are left to whatever other rules apply to
    // push buttons.
    s += rule(danger,
              QStringLiteral("background-color: %1; color: %2;").arg(rgba(errorRed), rgba(white)));
    // darker(110) divides the brightness by 1.1. It returns a QColor, so css() is called directly
    // instead of rgba().
    s += rule(danger + QStringLiteral(":hover"),
              QStringLiteral("background-color: %1;").arg(css(color(errorRed).darker(110))));
    return s;
}

QString formRules()
{
    using namespace theme;
    QString s;
    s += text("popupNote", textField, weightRegular, slate);
    s += text("loadErrorMessage", textField, weightRegular, ink);
    s += line("divider", quietBorder);
    s += line("hairline", quietBorder);

    // Dialogs
    s += rule(role("dialog", "QDialog"), fill(white));
    s += text("dialogTitle", textSectionTitle, weightSemiBold, ink);
    s += text("dialogText", textField, weightRegular, ink);
    s += rule(role("checklistAll", "QCheckBox"), font(textField, weightBold));
    s += rule(role("checklistOption", "QCheckBox"), font(textField));
    s += card("modeCard", cardRadius);
    // Also widens the border from 1 to 2 px, unlike the choice card below, which changes colours
    // only.
    s += rule(role("modeCard") + QStringLiteral("[selected=\"true\"]"),
              QStringLiteral("background-color: %1; border: 2px solid %2;")
                  .arg(rgba(brandBlue, headerTint), rgba(brandBlue)));
    s += text("modeTitle", textField, weightBold, ink);
    // The state sits on the card and the colour changes on the label inside it. Such rules are why
    // setState() must polish the children too.
    s += rule(role("modeCard") + QStringLiteral("[selected=\"true\"] ") + labelRole("modeTitle"),
              QStringLiteral("color: %1;").arg(rgba(brandBlue)));
    s += text("modeLine", textSmall, weightRegular, slate);
    s += card("choiceCard", cardRadius);
    s += rule(role("choiceCard") + QStringLiteral("[selected=\"true\"]"),
              QStringLiteral("background-color: %1; border-color: %2;")
                  .arg(rgba(choiceFill), rgba(brandBlue)));
    s += bare(role("choiceRow"));
    s += text("choiceText", textBody, weightSemiBold, ink);
    s += text("modeExplanation", textLabel, weightRegular, slate);
    s += text("sentWhat", textValue, weightBold, ink);
    s += text("sentLine", textField, weightRegular, slate);
    return s;
}

QString sheetRules()
{
    using namespace theme;
    QString s;
    s += rule(role("sheet"), fill(pageBackground));
    s += rule(role("sheetBody"), QStringLiteral("background: transparent;"));
    s += text("crumb", textLabel, weightRegular, slate);
    s += text("crumbTitle", textLabel, weightSemiBold, ink);
    s += text("headline", textHeadlineNarrow, weightBold, ink);
    // The narrow size is the default; the property wide raises it without a second role.
    s += rule(labelRole("headline") + QStringLiteral("[wide=\"true\"]"),
              font(textHeadlineWide, weightBold));
    s += text("description", textBody, weightRegular, slate);
    s += card("sheetCard", sheetCardRadius);
    s += rule(labelRole("orPill"),
              font(textSmall, weightBold) +
                  QStringLiteral(" color: %1; border: 1px solid %2; border-radius: %3; "
                                 "padding: 2px 10px; background-color: %4;")
                      .arg(rgba(slate), rgba(quietBorder), px(orPillRadius), rgba(white)));
    s += text("sectionTitle", textSectionTitle, weightSemiBold, ink);
    s += text("sectionSubtitle", textLabel, weightRegular, slate);

    // Side panel: brand blue, everything on it white at some opacity.
    s += rule(role("sidePanel"), fill(brandBlue));
    s += bare(role("sidePanelScroll"));
    s += rule(role("sidePanelBody"), QStringLiteral("background: transparent;"));
    s += rule(role("sidePanelFooter"),
              QStringLiteral("background: transparent; border: none; border-top: 1px solid %1;")
                  .arg(rgba(white, panelRule)));
    s += text("panelHeading", textPanelHeading, weightBold, white, panelHeading);
    s += text("panelTrailing", textSmall, weightRegular, white, panelTrailing);
    s += text("panelTitle", textPanelTitle, weightBold, white);
    s += rule(labelRole("panelTitle") + QStringLiteral("[dim=\"true\"]"),
              QStringLiteral("color: %1;").arg(rgba(white, panelTitleDim)));
    s += text("panelNote", textCell, weightRegular, white, panelNote);
    s += text("panelFigureLabel", textCell, weightRegular, white, panelLabel);
    s += text("panelFigureValue", textBody, weightSemiBold, white);
    s += text("panelTotalLabel", textLabel, weightRegular, white, panelLabel);
    s += rule(labelRole("panelTotalValue"),
              QStringLiteral("color: %1; background: transparent;").arg(rgba(white)));
    s += line("panelRule", white, panelRule);
    s += bare(role("panelCheck"), checkRadius);
    s += hover(role("panelCheck"), white, kPanelHover);
    s += text("panelCheckLabel", textBody, weightRegular, white);
    s += text("panelCheckDetail", textLabel, weightRegular, white, panelDetail);
    s += rule(labelRole("submitLabel"),
              font(textSubmit, weightBold) + QStringLiteral(" background: transparent;"));
    // The label's colour is the button's: white on brand blue, brand blue on white (onDark).
    const QString onDark = role("submit") + QStringLiteral("[onDark=\"true\"] ");
    s += rule(labelRole("submitLabel"), QStringLiteral("color: %1;").arg(rgba(white)));
    // Qt disables the children along with their parent, so the label matches :disabled when its
    // button is disabled.
    s += rule(labelRole("submitLabel") + QStringLiteral(":disabled"),
              QStringLiteral("color: %1;").arg(rgba(white, disabledLabel)));
    // onDark ends in a space, which makes this a rule for a label inside the button. Its extra
    // conditions outweigh the plain label rules above, for the enabled and the disabled colour
    // alike.
    s += rule(onDark + labelRole("submitLabel"), QStringLiteral("color: %1;").arg(rgba(brandBlue)));
    s += rule(onDark + labelRole("submitLabel") + QStringLiteral(":disabled"),
              QStringLiteral("color: %1;").arg(rgba(brandBlue, disabledLabel)));
    s += rule(role("sheetBar"), QStringLiteral("background-color: %1; border-top: 1px solid %2;")
                                    .arg(rgba(white), rgba(quietBorder)));
    s += inked("barCaption", textError, weightRegular, slate);
    s += inked("barValue", textValue, weightBold, ink);

    // Document tile and file slots
    s += card("documentTile", tileRadius);
    s += text("tileTitle", textField, weightSemiBold, ink);
    // Gives the font only and leaves the colour open, so this role does not tie the status text to
    // one colour.
    s += rule(labelRole("tileStatus"), font(textSmall, weightSemiBold));
    s += box(role("tileFileBox"), rgba(choiceFill), quietBorder, fileBoxRadius);
    s += text("fileName", textCell, weightRegular, ink);
    s += text("fileNone", textCell, weightRegular, slate);
    s += text("fileNoneLight", textCell, weightRegular, hintGrey);
    s += bare(role("fileLink"));
    s += link("fileLinkText", textCell, weightMedium, brandBlue);
    s += text("savedLockText", textLabel, weightSemiBold, slate);
    s += box(role("fileChip"), rgba(brandBlue, kChipTint), quietBorder, fieldRadius);
    s += text("fileChipName", textSmall, weightRegular, ink);
    return s;
}

QString fieldFrameRules()
{
    using namespace theme;
    QString s;
    s += bare(role("toggleSegment"));
    s += text("toggleLabel", textCell, weightSemiBold, slate);
    // As with the cards, the selected segment recolours the label within it, so the property
    // belongs on the segment.
    s += rule(role("toggleSegment") + QStringLiteral("[selected=\"true\"] ") +
                  labelRole("toggleLabel"),
              QStringLiteral("color: %1;").arg(rgba(brandBlue)));
    s += box(role("rejectionNote"), rgba(rejectionFill), rejectionBorder, rejectionRadius);
    s += text("rejectionHeadline", textBody, weightBold, statusRed);
    s += text("rejectionReason", textCell, weightRegular, ink);
    s += text("rejectionReturn", textLabel, weightRegular, slate);
    s += text("infoLabel", textSmall, weightMedium, slate);
    s += text("infoPlaceholder", textField, weightRegular, hintGrey);
    s += text("infoValue", textField, weightSemiBold, ink);
    s += bare(role("infoLink"));
    s += link("infoLinkText", textField, weightSemiBold, brandBlue);
    s += rule(role("subheadingBar"),
              fill(brandBlue, subheadingBar) + QStringLiteral(" border-radius: 2px;"));
    s += inked("subheadingText", textSubheading, weightBold, slate);
    s += text("subheadingNote", textSmall, weightRegular, hintGrey);
    return s;
}

QString tableRules()
{
    using namespace theme;
    QString s;
    // Both table roles are tied to QTableView, and tableHeading() extends the same selector to the
    // header inside, so other tables keep their look.
    const QString table = role("dataTable", "QTableView");
    s += rule(table, fill(white) + QStringLiteral(" border: none;"));
    s += tableHeading(table, readOnlyFill);
    const QString pelliton = role("pellitonTable", "QTableView");
    s += rule(pelliton, QStringLiteral("background-color: %1; border: 1px solid %2;")
                            .arg(rgba(white), rgba(quietBorder)));
    s += tableHeading(pelliton, pellitonHeadingFill);
    s += inked("docsAttached", textSmall, weightMedium, statusGreen);
    s += inked("docsNotYet", textSmall, weightMedium, slate);
    s += text("cellText", textCell, weightRegular, ink);
    s += text("cellBlank", textCell, weightRegular, hintGrey);
    s += text("twoLineMain", textCell, weightMedium, ink);
    s += text("twoLineSecond", textError, weightRegular, slate);
    s += text("codeText", textCell, weightBold, brandBlue);
    s += text("emptyMessage", textField, weightRegular, slate);
    s += card("panelCard", panelRadius);
    s += inked("panelTitleText", textTitle, weightBold, ink);
    s += rule(labelRole("countPill"),
              font(textSmall, weightBold) +
                  QStringLiteral(" color: %1; background-color: %2; border-radius: %3; "
                                 "padding: 1px 8px;")
                      .arg(rgba(slate), rgba(readOnlyFill), px(cardRadius)));
    s += card("statTile", panelRadius);
    s += inked("statLabel", textSmall, weightMedium, slate);
    s += inked("statValue", textValue, weightBold, ink);
    s += text("pageKicker", textPanelHeading, weightBold, slate);
    s += text("pageTitle", textPageTitle, weightBold, ink);
    s += text("pageSubtitle", textCell, weightRegular, slate);
    return s;
}

QString pellitonRules()
{
    using namespace theme;
    QString s;
    s += bare(role("pellitonLink"), 4);
    s += hover(role("pellitonLink"), pellitonTeal, kHoverTint);
    s += link("pellitonLinkText", textCell, weightSemiBold, pellitonTeal);
    s += rule(labelRole("pellitonMessage"), font(textPellitonMessage, weightBold));
    s += text("pellitonCode", textCell, weightSemiBold, pellitonTeal);
    const QString outlined = role("pellitonOutlined");
    // The colour of text and border is the same argument. The height again excludes the two
    // borders, as for the compact outlined button.
    s += rule(outlined,
              QStringLiteral("background-color: transparent; color: %1; border: %2 solid %1; "
                             "border-radius: %3; min-height: %4; padding: 0 %5; %6")
                  .arg(rgba(pellitonTeal), px(pellitonBorder), px(pellitonButtonRadius),
                       px(pellitonOutlinedHeight - 2 * pellitonBorder), px(pellitonOutlinedPadH),
                       font(textBody, weightSemiBold)));
    s += hover(outlined, pellitonTeal, kHoverTint);
    s += rule(role("pellitonPage"), fill(pageBackground));
    s += rule(role("pellitonForm"), QStringLiteral("background: transparent;"));
    s += text("pellitonTitle", textPellitonTitle, weightBold, ink);
    s += text("pellitonSubtitle", textBody, weightRegular, slate);
    s += card("pellitonCard", pellitonCardRadius);
    // The band lies inside the card's 1 px border, so its upper corners are rounded by one pixel
    // less: a card radius of 12 gives 11, and the curves run parallel.
    s += rule(role("pellitonBand"),
              QStringLiteral("background-color: %1; border: none; border-top-left-radius: %2; "
                             "border-top-right-radius: %2;")
                  .arg(rgba(pellitonTeal), px(pellitonCardRadius - 1)));
    s += text("pellitonBandTitle", textTitle, weightBold, white);
    s += box(role("pellitonBox"), rgba(white), quietBorder, pellitonBoxRadius, pellitonBorder);
    // Replaces the whole border, width and colour, while the background and the corners of the box
    // rule stay.
    s += rule(role("pellitonBox") + QStringLiteral("[highlighted=\"true\"]"),
              QStringLiteral("border: %1 solid %2;")
                  .arg(px(pellitonHighlightBorder), rgba(pellitonTeal)));
    return s;
}

// Joins the sections into one text. Where two sections have rules of equal weight for a widget,
// the later section wins, so moving one can change the look.
QString build()
{
    return fieldRules() + buttonRules() + formRules() + sheetRules() + fieldFrameRules() +
           tableRules() + pellitonRules();
}

} // namespace

int fontPx(qreal nominal)
{
    return static_cast<int>(std::lround(nominal * theme::textScale));
}

// Built at the first call and kept until the program ends, so the reference stays valid and the
// values used are those of that first call. passesSheet() compares against this text often, which
// would be costly if it were rebuilt.
const QString &styleSheet()
{
    static const QString sheet = build();
    return sheet;
}

namespace {

// Whether w passes the kit's sheet down: it carries it, or holds a copy of it among others (a
// dialog backdrop takes the sheets of the widgets its dialog was created under).
bool passesSheet(const QWidget *w)
{
    if (w->property(kSheetMarker).toBool())
        return true;
    const QString own = w->styleSheet();
    // The size is compared first because it rules out most short sheets without a text search.
    return own.size() >= styleSheet().size() && own.contains(styleSheet());
}

// Starts at the parent, so the widget's own sheet does not count. The walk also crosses window
// borders, as a dialog inherits the style sheet of its parent widget.
bool inheritsSheet(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (passesSheet(w))
            return true;
    }
    return false;
}

void carrySheet(QWidget *widget)
{
    // Kit widgets below that took the sheet while they stood alone get it from here now.
    const QList<QWidget *> below = widget->findChildren<QWidget *>();
    // Clears the marker together with the sheet. The whole own sheet can be dropped, since a
    // marked widget got its text from this function. Left in place, it would be parsed and matched
    // again at each level.
    for (QWidget *w : below) {
        if (w->property(kSheetMarker).toBool()) {
            w->setProperty(kSheetMarker, QVariant());
            w->setStyleSheet(QString());
        }
    }
    // The marker goes on before the sheet, so a check made while the sheet is being set already
    // finds it. setStyleSheet replaces any sheet the widget had of its own.
    widget->setProperty(kSheetMarker, true);
    widget->setStyleSheet(styleSheet());
}

// Kit widgets are mostly built without a parent and put together afterwards. The sheet is set
// only when one of them is first polished, and then on the topmost kit widget above it, unless a
// parent passes it down by then: a whole form parses and matches the (large) sheet once, at its
// top, instead of once per widget and again at every reparenting. A widget moved later from
// under the sheet takes it again.
class SheetOnPolish : public QObject
{
public:
    // Returns false on every path, so the watched widget still handles the event itself. The cast
    // holds because only apply() installs this filter, and it does so on widgets.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::ParentChange)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A move before the first polish needs no work: the Polish event is still to come and will
        // see the final parents.
        if (type == QEvent::ParentChange && !widget->testAttribute(Qt::WA_WState_Polished))
            return false;
        if (widget->property(kSheetMarker).toBool() || inheritsSheet(widget))
            return false;
        QWidget *top = widget;
        // Runs to the end without stopping at the first match, so top ends as the highest
        // registered ancestor. For a label in a card in a form, all three registered, the first
        // one polished puts the sheet on the form, and the others then return early because they
        // inherit it.
        for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
            if (w->property(kSheetWanted).toBool())
                top = w;
        }
        carrySheet(top);
        return false;
    }
};

} // namespace

// Does nothing for null or for a widget that holds the sheet already. Otherwise it acts now or
// waits for the polish, depending on how far the widget has come.
void apply(QWidget *widget)
{
    if (!widget || widget->property(kSheetMarker).toBool())
        return;
    // An already polished widget gets no further first Polish event, so the sheet is set at once
    // unless an ancestor passes it down. No filter is installed on this path.
    if (widget->testAttribute(Qt::WA_WState_Polished)) {
        if (!inheritsSheet(widget))
            carrySheet(widget);
        return;
    }
    if (widget->property(kSheetWanted).toBool())
        return;
    // One watcher serves all widgets, as it keeps no state of its own. It is not deleted, so it
    // outlives the widgets it watches.
    static SheetOnPolish *const watcher = new SheetOnPolish;
    widget->setProperty(kSheetWanted, true);
    widget->installEventFilter(watcher);
}

// Only stores the property. On a widget that is already polished the new role shows after its
// style is applied again, so the role is best set while building.
void setRole(QWidget *widget, const char *name)
{
    if (widget)
        widget->setProperty(roleProperty, QString::fromLatin1(name));
}

// Qt does not match property selectors again when a property changes, so the widget is unpolished
// and polished by hand. The children follow, since a rule may depend on the state of an ancestor:
// setting selected to true on a mode card also turns its title blue.
void setState(QWidget *widget, const char *property, const QVariant &value)
{
    if (!widget)
        return;
    widget->setProperty(property, value);
    QStyle *style = widget->style();
    style->unpolish(widget);
    style->polish(widget);
    const QList<QWidget *> children = widget->findChildren<QWidget *>();
    for (QWidget *child : children) {
        child->style()->unpolish(child);
        child->style()->polish(child);
    }
    widget->update();
}

QLabel *label(const QString &text, const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    // Without this QLabel guesses the format, and a text holding tags would be shown as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    // The label gets a role but is not registered through apply(), so it takes its look from an
    // ancestor that carries the sheet.
    setRole(l, name);
    return l;
}

QLabel *label(const QString &text, const char *name, const char *objectName, QWidget *parent)
{
    QLabel *l = label(text, name, parent);
    l->setObjectName(QLatin1String(objectName));
    return l;
}

QWidget *part(const char *objectName, QWidget *parent)
{
    auto *w = new QWidget(parent);
    // Registers the container, so that it can be the one to carry the sheet for labels placed
    // inside it.
    apply(w);
    w->setObjectName(QLatin1String(objectName));
    return w;
}

QFrame *divider(const char *role, QWidget *parent)
{
    auto *line = new QFrame(parent);
    setRole(line, role);
    // The role's rule only fills the background; this height is what makes the frame a line.
    line->setFixedHeight(1);
    return line;
}

// Given a widget, the layout becomes that widget's layout, so the widget must not have one yet.
// With null it is free to be added to another layout.
QHBoxLayout *rowLayout(QWidget *widget, int spacing)
{
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

// The same rules hold as for rowLayout(), with the items stacked from top to bottom.
QVBoxLayout *columnLayout(QWidget *widget, int spacing)
{
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

QWidget *wrapGroup(const QList<QWidget *> &widgets, QWidget *parent, Qt::Alignment alignment)
{
    // An empty list gives null and no empty container, so the caller must test the result before
    // adding it to a layout.
    if (widgets.isEmpty())
        return nullptr;
    auto *group = new QWidget(parent);
    group->setObjectName(QStringLiteral("actions"));
    auto *flow = new FlowLayout(group, wrapSpacing, wrapSpacing);
    flow->setLineAlignment(alignment);
    for (QWidget *w : widgets)
        flow->addWidget(w);
    return group;
}

// Tool tips detect markup by themselves. A text such as "<b>12</b>" is therefore escaped and shows
// its tags as typed; other text passes unchanged. WhiteSpaceNormal still lets the converted text
// wrap.
QString plainTip(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// A button takes a single ampersand as the mark of a shortcut letter: "A & B" becomes "A && B",
// which shows as one ampersand. Use it once per text, as a second pass would double the signs
// again. The copy is needed because replace() changes the string in place.
QString plainButtonText(const QString &text)
{
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QLabel *iconLabel(const QString &name, const QColor &tint, int size, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    // Its own sheet keeps borders and padding from label rules further up from eating into the
    // fixed size, which would cut the icon.
    l->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
    setIcon(l, name, tint, size);
    return l;
}

void setIcon(QLabel *label, const QString &name, const QColor &tint, int size)
{
    if (!label)
        return;
    // The name is kept as a property because the pixmap does not tell which icon it shows.
    label->setProperty("iconName", name);
    // Rendered for the screen's pixel ratio: an icon of 16 at a ratio of 2 has 32 by 32 device
    // pixels and still takes 16 in the layout.
    label->setPixmap(
        icons::icon(name, tint, size).pixmap(QSize(size, size), label->devicePixelRatioF()));
}

// Leaves the layout and disappears at once, but is deleted only when control returns to the event
// loop, so a slot called by the widget itself may retire it. The caller must drop its pointer.
void retire(QWidget *widget)
{
    if (!widget)
        return;
    if (QWidget *parent = widget->parentWidget(); parent && parent->layout())
        parent->layout()->removeWidget(widget);
    widget->hide();
    widget->deleteLater();
}

// A sheet of its own for one button, because the colour is given at run time and so cannot be part
// of the shared text.
QString filledButtonSheet(const QColor &fill)
{
    using namespace theme;
    const QColor faded = withAlpha(fill, disabledFill);
    QString s;
    // min-width leaves out the padding, so it is subtracted on both sides: a button of 120 with a
    // padding of 20 asks for 80. There is no border to take off the height.
    s += QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                        "border-radius: %3; min-width: %4; min-height: %5; padding: 0 %6; %7 }\n")
             .arg(css(fill), rgba(white), px(pellitonButtonRadius),
                  px(pellitonButtonMinWidth - 2 * pellitonButtonPadH), px(pellitonButtonHeight),
                  px(pellitonButtonPadH), font(textPellitonButton, weightBold));
    s +=
        QStringLiteral("QPushButton:hover { background-color: %1; }\n").arg(css(fill.lighter(112)));
    s += QStringLiteral("QPushButton:pressed { background-color: %1; }\n")
             .arg(css(fill.darker(112)));
    // Comes last, so that at equal weight it wins over the hover and pressed rules.
    s += QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }\n")
             .arg(css(faded), rgba(white));
    return s;
}

} // namespace recovery_look
