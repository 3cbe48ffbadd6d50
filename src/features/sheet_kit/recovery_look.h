#pragma once

// Look of the sheet form kit (the deal entry forms and the recovery desks): colours, sizes and
// timings by name, and the kit's one style sheet. Widgets of the kit use these names, never
// literal colours or pixel numbers.
// The Pelliton look (teal bands, teal Save beside a red Cancel) is the firm's own tracking
// brand, worn only by the recovery case-tracking desks.
//
// Kit widgets carry the dynamic property "recoveryRole"; the style sheet picks them by it.

#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace recovery_look {

// ---- Colours
inline constexpr QRgb brandBlue = theme::primary;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb black = palette::black;
inline constexpr QRgb borderGrey = theme::borderStrong;   // field and outlined-button borders
inline constexpr QRgb quietBorder = theme::fieldBorder;   // read-only, disabled, light borders
inline constexpr QRgb readOnlyFill = theme::surfaceMuted; // read-only, table headings, tracks
inline constexpr QRgb slate = theme::textSecondary;       // icons and notes
inline constexpr QRgb slateDark = theme::textStrong;      // table headings, unselected tabs
inline constexpr QRgb hintGrey = theme::textFaint;        // hints and "light grey" texts
inline constexpr QRgb ink = theme::textPrimary;           // message and cell texts
inline constexpr QRgb errorRed = theme::danger;
inline constexpr QRgb warningAmber = theme::warning;
inline constexpr QRgb appFieldBorder = theme::fieldOutline; // the shared field outline
inline constexpr QRgb choiceFill = theme::surfaceSubtle;    // selected choice card, file boxes
inline constexpr QRgb sentGreen = theme::accent;
inline constexpr QRgb shadow = palette::withOpacity(theme::shadow, 0.05);

// Status colours (text, background)
inline constexpr QRgb statusGreen = palette::green700;
inline constexpr QRgb statusGreenFill = palette::green100;
inline constexpr QRgb statusRed = palette::red700;
inline constexpr QRgb statusRedFill = palette::red100;
inline constexpr QRgb statusGrey = slateDark;
inline constexpr QRgb statusGreyFill = readOnlyFill;
inline constexpr QRgb statusBlue = palette::blue700;
inline constexpr QRgb statusBlueFill = palette::blueTint;
inline constexpr QRgb statusViolet = palette::violet700;
inline constexpr QRgb statusVioletFill = palette::violet100;
inline constexpr QRgb statusAmber = palette::amber700;
inline constexpr QRgb statusAmberFill = palette::amber100;

// Side panel checklist marks
inline constexpr QRgb checkDone = palette::green400;
inline constexpr QRgb checkPartial = palette::amber400;

// Rejection banner
inline constexpr QRgb rejectionFill = palette::red50;
inline constexpr QRgb rejectionBorder = palette::red200;
inline constexpr QRgb rejectionIcon = statusRed;

// Pelliton tracking look
inline constexpr QRgb pellitonTeal = palette::petrol;
inline constexpr QRgb pellitonRed = palette::brick;
inline constexpr QRgb pellitonHeadingFill = palette::mistBlue;

// Opacities
inline constexpr qreal brandTint = 0.07;     // number badge, AUTO tag
inline constexpr qreal headerTint = 0.08;    // page header icon, selected mode card
inline constexpr qreal statTint = 0.10;      // figure tile icon
inline constexpr qreal statusTint = 0.09;    // document tile icon
inline constexpr qreal subheadingBar = 0.55; // accent bar of subheadings
inline constexpr qreal disabledFill = 0.60;  // filled buttons without an action
inline constexpr qreal disabledLabel = 0.80; // submit button label without an action
inline constexpr qreal tabPillOnBlue = 0.20; // count pill of the selected tab
inline constexpr qreal emptyTint = 0.18;     // circle of the empty-table placeholder

// White on the side panel
inline constexpr qreal panelHeading = 0.60;
inline constexpr qreal panelTrailing = 0.75;
inline constexpr qreal panelTitleDim = 0.55;
inline constexpr qreal panelNote = 0.78;
inline constexpr qreal panelNoteIcon = 0.60;
inline constexpr qreal panelLabel = 0.72;
inline constexpr qreal panelRule = 0.14;
inline constexpr qreal panelDetail = 0.70;
inline constexpr qreal panelMissing = 0.45;
inline constexpr qreal panelOptional = 0.30;

// ---- Text sizes (nominal pixels; drawn at the theme's text scale)
inline constexpr qreal textHint = 13.5;
inline constexpr qreal textError = 11.5;
inline constexpr qreal textField = 14;
inline constexpr qreal textButton = 13;
inline constexpr qreal textLabel = 12.5;
inline constexpr qreal textTag = 9.5;
inline constexpr qreal textSmall = 12;
inline constexpr qreal textCell = 13;
inline constexpr qreal textBody = 13.5;
inline constexpr qreal textTitle = 15;
inline constexpr qreal textValue = 16;
inline constexpr qreal textSectionTitle = 18;
inline constexpr qreal textPageTitle = 20;
inline constexpr qreal textPanelTitle = 21;
inline constexpr qreal textPellitonTitle = 22;
inline constexpr qreal textHeadlineNarrow = 23;
inline constexpr qreal textHeadlineWide = 28;
inline constexpr qreal textPanelTotal = 30;
inline constexpr qreal textSubheading = 11.5;
inline constexpr qreal textPanelHeading = 11;
inline constexpr qreal textPellitonMessage = 17;
inline constexpr qreal textPellitonButton = 14;
inline constexpr qreal textSubmit = 15;

// ---- Layout breakpoints (logical pixels of the width available to a component)
inline constexpr int sheetWideWidth = 1100;
inline constexpr int wideWidth = 720;
inline constexpr int gridWideWidth = 860;
inline constexpr int gridTwoWidth = 560;
inline constexpr int gridColumns = 12;
inline constexpr int gridGutter = 16;

// ---- Sizes
inline constexpr int fieldRadius = 8;
inline constexpr int fieldPadH = 12;
inline constexpr int fieldPadV = 13;
inline constexpr int dropdownPadV = 11;
inline constexpr int fieldIconSize = 18;
inline constexpr int fieldIconBox = 38;
inline constexpr int fieldSuffixBox = 36;
inline constexpr int fieldBorder = 1;
inline constexpr int fieldFocusBorder = 2; // 1.6 as designed; style sheets draw whole pixels
inline constexpr int appFieldPad = 12;
inline constexpr int appFieldRadius = 10;
inline constexpr int labelGap = 6;
inline constexpr int tagGap = 6;
inline constexpr int tagRadius = 4;
inline constexpr int suffixButtonBox = 30;
inline constexpr int suffixClearIcon = 18;
inline constexpr int suffixArrowIcon = 24;
inline constexpr int compactOutlinedHeight = 36;
inline constexpr int compactOutlinedPadH = 14;
inline constexpr int compactButtonHeight = 32;
inline constexpr int compactButtonPadH = 8;
inline constexpr int popupNotePadding = 20;
inline constexpr int loadErrorIcon = 40;
inline constexpr int loadErrorPadding = 24;
inline constexpr int retryIcon = 18;
inline constexpr int pagePadH = 10;
inline constexpr int pagePadTop = 12;
inline constexpr int pagePadBottom = 8;
inline constexpr int sectionGapBelow = 16;
inline constexpr int suggestionButton = 34;
inline constexpr int suggestionIcon = 18;
inline constexpr int suggestionMenuMinWidth = 220;
inline constexpr int suggestionMenuMaxHeight = 330;
inline constexpr int suggestionItemHeight = 38;
inline constexpr int checklistWidth = 380;
inline constexpr int dialogWarningIcon = 36;
inline constexpr int dialogPadding = 24;
inline constexpr int dialogRadius = 16;
inline constexpr int pickerWidth = 440;
inline constexpr int sentWidth = 360;
inline constexpr int sentIcon = 40;
inline constexpr int cardGap = 10;
inline constexpr int cardRadius = 10;
inline constexpr int cardPadding = 12;
inline constexpr int radioIcon = 20;

// Sheet
inline constexpr int sidePanelWidth = 340;
inline constexpr int progressHeight = 3;
inline constexpr int sheetPadWide = 24;
inline constexpr int sheetPadNarrow = 12;
inline constexpr int sheetPadTop = 20;
inline constexpr int sheetPadBottom = 32;
inline constexpr int sheetHeaderGap = 18;
inline constexpr int sheetCardRadius = 14;
inline constexpr int crumbIcon = 16;
inline constexpr int headlineGap = 6;
inline constexpr int descriptionGap = 4;
inline constexpr int actionsGap = 16;
inline constexpr int actionsBelowGap = 12;
inline constexpr int wrapSpacing = 8;
inline constexpr int sectionPadWide = 24;
inline constexpr int sectionPadNarrow = 14;
inline constexpr int sectionPadTop = 20;
inline constexpr int sectionPadBottom = 24;
inline constexpr int sectionTitleGap = 14;
inline constexpr int sectionActionsGap = 12;
inline constexpr int sectionActionsBelow = 10;
inline constexpr int sectionBodyGap = 18;
inline constexpr int badgeSize = 32;
inline constexpr int badgeRadius = 9;
inline constexpr int badgeCheck = 18;
inline constexpr int badgeAnimationMs = 200;
inline constexpr int panelPad = 24;
inline constexpr int panelPadBottom = 16;
inline constexpr int panelFooterTop = 16;
inline constexpr int panelFooterBottom = 18;
inline constexpr int panelNoteIconSize = 15;
inline constexpr int panelFigureGap = 12;
inline constexpr int panelRuleGap = 18;
inline constexpr int checkIcon = 19;
inline constexpr int checkGap = 10;
inline constexpr int checkDetailGap = 8;
inline constexpr int checkRadius = 8;
inline constexpr int submitHeight = 48;
inline constexpr int submitPadH = 20;
inline constexpr int submitRadius = 10;
inline constexpr int submitSpinner = 18;
inline constexpr int submitArrow = 20;
inline constexpr qreal spinnerStroke = 2;
inline constexpr int barPadLeft = 16;
inline constexpr int barPadV = 10;
inline constexpr int barPadRight = 12;
inline constexpr int barShadowBlur = 12;
inline constexpr int barShadowOffset = -2;
inline constexpr int tileRadius = 12;
inline constexpr int tilePadding = 14;
inline constexpr int tileIconBox = 38;
inline constexpr int tileIcon = 20;
inline constexpr int dotSize = 6;
inline constexpr int fileBoxRadius = 8;
inline constexpr int fileBoxMinHeight = 34;
inline constexpr int fileGap = 6;
inline constexpr int orPillRadius = 10;

// Fields
inline constexpr int fileIcon = 16;
inline constexpr int viewIcon = 16;
inline constexpr int chipIcon = 15;
inline constexpr int chipMaxName = 180;
inline constexpr int fileListAddHeight = 30;
inline constexpr int lockIcon = 15;
inline constexpr int tapFieldIcon = 20;
inline constexpr int toggleInset = 4;
inline constexpr int toggleRadius = 10;
inline constexpr int toggleSegmentRadius = 8;
inline constexpr int toggleSegmentPadH = 14;
inline constexpr int toggleSegmentPadV = 8;
inline constexpr int toggleAnimationMs = 150;
inline constexpr int rejectionIconSize = 22;
inline constexpr int rejectionRadius = 10;
inline constexpr int rejectionInset = 14;
inline constexpr int rejectionLineGap = 4;
inline constexpr int infoGap = 4;
inline constexpr int infoRuleGap = 10;
inline constexpr int subheadingBelow = 14;
inline constexpr int subheadingBarWidth = 3;
inline constexpr int subheadingBarHeight = 13;
inline constexpr int subheadingNoteIndent = 11;
inline constexpr int subheadingRuleGap = 12;

// Tables and panels
inline constexpr int tableHeadingHeight = 44;
inline constexpr int tableRowMin = 52;
inline constexpr int tableOuterMargin = 16;
inline constexpr int tableColumnGap = 28;
inline constexpr int tableBottomSpace = 12;
inline constexpr qreal tableHeadingSpacing = 0.2;
inline constexpr int wrapTextMaxWidth = 240;
inline constexpr int twoLineMaxWidth = 240;
inline constexpr int docStatusIcon = 16;
inline constexpr int emptyCircle = 56;
inline constexpr int emptyIcon = 26;
inline constexpr int emptyPadH = 24;
inline constexpr int emptyPadV = 40;
inline constexpr int panelRadius = 14;
inline constexpr int panelHeaderPadH = 16;
inline constexpr int panelHeaderPadV = 12;
inline constexpr int panelActionsGapWide = 12;
inline constexpr int panelActionsGapNarrow = 10;
inline constexpr int pillRadius = 20;
inline constexpr int statInset = 14;
inline constexpr int statIconBox = 40;
inline constexpr int statIcon = 20;
inline constexpr int chipPadH = 10;
inline constexpr int chipPadV = 4;
inline constexpr int pageHeaderBox = 46;
inline constexpr int pageHeaderIcon = 22;
inline constexpr int pageHeaderRadius = 12;
inline constexpr int pageHeaderBelow = 16;
inline constexpr int tabGap = 8;
inline constexpr int tabRadius = 10;
inline constexpr int tabPadH = 14;
inline constexpr int tabPadV = 9;
inline constexpr int tabAnimationMs = 200;
inline constexpr int tabPillPadH = 7;
inline constexpr int tabPillPadV = 1;

// Pelliton
inline constexpr int pellitonRowMin = 46;
inline constexpr qreal pellitonHeadingSpacing = 0.7;
inline constexpr qreal pellitonCodeSpacing = 0.3;
inline constexpr int pellitonLinkMax = 200;
inline constexpr int pellitonMessagePad = 10;
inline constexpr int pellitonButtonMinWidth = 96;
inline constexpr int pellitonButtonHeight = 42;
inline constexpr int pellitonButtonPadH = 22;
inline constexpr int pellitonButtonRadius = 7;
inline constexpr int pellitonOutlinedHeight = 40;
inline constexpr int pellitonOutlinedPadH = 18;
inline constexpr int pellitonSpinner = 18;
inline constexpr int pellitonCardRadius = 10;
inline constexpr int pellitonBandPadV = 13;
inline constexpr int pellitonChildGap = 18;
inline constexpr int pellitonActionsGap = 22;
inline constexpr int pellitonHeaderGap = 16;
inline constexpr int pellitonBoxRadius = 10;
inline constexpr int pellitonActionsSpacing = 12;
inline constexpr int pellitonPadWide = 20;
inline constexpr int pellitonPadNarrow = 14;
inline constexpr int pellitonBorder = 1;
inline constexpr int pellitonHighlightBorder = 2; // 1.6 as designed

// The dynamic property that names a kit widget's part for the style sheet.
inline constexpr char roleProperty[] = "recoveryRole";

// The pixel size of a text size at the theme's scale.
int fontPx(qreal nominal);

// argb at the given opacity (0..1).
inline QColor color(QRgb argb, qreal opacity = 1.0)
{
    return theme::color(argb, opacity);
}

// The kit's style sheet, built once.
const QString &styleSheet();
// Gives widget the kit's style sheet: from the first ancestor that carries it when the widget is
// polished, else on the widget itself.
void apply(QWidget *widget);

// Names widget's part for the style sheet.
void setRole(QWidget *widget, const char *role);
// Sets a dynamic property the style sheet reads and restyles widget and its children.
void setState(QWidget *widget, const char *property, const QVariant &value);

// A label of plain text (never rich text) with a part name.
QLabel *label(const QString &text, const char *role, QWidget *parent = nullptr);
// The same, named objectName.
QLabel *label(const QString &text, const char *role, const char *objectName, QWidget *parent);

// A plain widget named objectName that carries the kit's style sheet (unless an ancestor
// already does).
QWidget *part(const char *objectName, QWidget *parent);
// A 1 px high rule drawn in the colour of its part ("divider", "hairline", "panelRule").
QFrame *divider(const char *role, QWidget *parent);
// A row or a column on widget without margins; spacing -1 keeps the style's.
QHBoxLayout *rowLayout(QWidget *widget, int spacing = -1);
QVBoxLayout *columnLayout(QWidget *widget, int spacing = -1);
// A wrapping group named "actions" (8 px between the widgets and between lines); nothing when
// widgets is empty.
QWidget *wrapGroup(const QList<QWidget *> &widgets, QWidget *parent,
                   Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// A tooltip that shows text as it is, even when it looks like markup.
QString plainTip(const QString &text);
// A button text that shows text as it is ("&" is not a shortcut marker).
QString plainButtonText(const QString &text);

// A label showing a Material icon in colour at size pixels.
QLabel *iconLabel(const QString &name, const QColor &color, int size, QWidget *parent = nullptr);
// Replaces the icon an iconLabel shows.
void setIcon(QLabel *label, const QString &name, const QColor &color, int size);

// Takes widget out of its parent's layout, hides it and deletes it once the event loop runs
// again (it may be the sender of the signal being handled).
void retire(QWidget *widget);

// The style sheet of a filled button in an arbitrary colour (Pelliton buttons).
QString filledButtonSheet(const QColor &fill);

} // namespace recovery_look
