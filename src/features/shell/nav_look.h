#pragma once

// Look of the portal navigation (docks, command palette, portal switch): colours, sizes and
// timings by name, the fonts, and the painting helpers the custom-drawn controls share.

#include "core/theme/color_math.h"
#include "core/theme/theme_tokens.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;
class QScrollArea;
class QVBoxLayout;

// The seven colours of the docks and the palette. Every dock and the palette use the light
// set; the dark set is what a control outside any dock gets.
struct DockTheme
{
    QColor surface;      // card and dock background
    QColor surfaceMuted; // subtle fill: hover, chips, user card
    QColor border;       // borders and hairlines
    QColor text;         // main text, hovered icons
    QColor textMuted;    // secondary text, idle icons
    QColor accent;       // active entry
    QColor accentSoft;   // background of the active entry

    static DockTheme light();
    static DockTheme dark();
};

namespace nav_look {

// Brand gradient (top left to bottom right) and the fixed colours of the navigation.
inline constexpr QRgb gradientStart = theme::primary;
inline constexpr QRgb gradientEnd = theme::accent;
inline constexpr QRgb brandBlue = theme::primary;
inline constexpr QRgb brandGreen = theme::accent;  // spinners, palette search icon, cursor, matches
inline constexpr QRgb danger = palette::rose500;   // Logout
inline constexpr QRgb pinGold = palette::amber500; // a pinned entry's pin
inline constexpr QRgb cardShadow = palette::slate900;
inline constexpr QRgb white = palette::white;
inline constexpr QRgb black = palette::black;

// Layout breakpoint of the page shells: side rail from this available width, pill dock below.
inline constexpr int railBreakpoint = 1000;
inline constexpr int mobileDockClearance = 78; // kept free at the bottom for the pill dock
inline constexpr int mobileDockBottomGap = 10;
inline constexpr int assistantButtonGap = 16; // the floating "Ask AI" from the right and bottom

// Timings (ms)
inline constexpr int tooltipDelayMs = 350;
inline constexpr int hoverMs = 160;
inline constexpr int hoverZoomMs = 160;
inline constexpr int railWidthMs = 240;
inline constexpr int railEntranceMs = 420;
inline constexpr int paletteEntranceMs = 220;
inline constexpr int paletteRowMs = 130;
inline constexpr int pageForwardMs = 240;
inline constexpr int pageReverseMs = 190;
inline constexpr qreal pageSlideFraction = 0.025;

// Floating dock
inline constexpr int railCollapsedWidth = 72;
inline constexpr int railExpandedWidth = 244;
inline constexpr int railWideFrom = 170; // the card's width from which its layout is wide
inline constexpr int railOuterH = 8;
inline constexpr int railOuterV = 12;
inline constexpr int railRadius = 18;
inline constexpr int railEntranceShift = 16;
inline constexpr int railItemHeight = 40;
inline constexpr qreal railItemGap = 1.5;
inline constexpr int railItemRadius = 11;
inline constexpr int railIconSize = 19;
inline constexpr int railIconSlot = 42;
inline constexpr int railChevronSize = 16;
inline constexpr int railButtonSize = 32;
inline constexpr int railButtonRadius = 9;
inline constexpr int railButtonIcon = 17;
inline constexpr int railButtonMs = 140;
inline constexpr int logoSize = 36;
inline constexpr int logoRadius = 11;
inline constexpr int logoIcon = 17;
inline constexpr int searchHeight = 40;
inline constexpr int searchRadius = 11;
inline constexpr qreal railZoomExpanded = 1.05;
inline constexpr qreal railZoomCollapsed = 1.12;

// Mobile dock
inline constexpr int pillRadius = 30;
inline constexpr int dockButtonMax = 46;
inline constexpr int dockButtonMin = 40;
inline constexpr int dockButtonStep = 2;
inline constexpr int dockButtonGap = 3; // either side of a button
inline constexpr int dockQuickMax = 3;
inline constexpr int paletteButtonSize = 48;
inline constexpr int pillPaddingH = 10;
inline constexpr int pillPaddingV = 6;
inline constexpr int pillWindowMargin = 24;
inline constexpr qreal dockButtonZoom = 1.1;

// Command palette
inline constexpr int paletteMaxWidth = 600;
inline constexpr qreal paletteWidthFactor = 0.92;
inline constexpr qreal paletteHeightFactor = 0.78;
inline constexpr int paletteRadius = 22;
inline constexpr int paletteMarginH = 20;
inline constexpr int paletteMarginV = 40;
inline constexpr qreal paletteBarrierOpacity = 0.55;
inline constexpr int paletteBlurSigma = 8;
inline constexpr int pinChipWidth = 74;
inline constexpr int pinRowHeight = 64;
inline constexpr int rowRadius = 12;

// Portal switch
inline constexpr int switchRadius = 16;
inline constexpr int switchDialogRadius = 20;
inline constexpr int switchDialogPadding = 20;
inline constexpr int switchDialogMaxWidth = 320;

// Snack bars of the navigation
inline constexpr int navSnackRadius = 12;

// The application bar and its account menu
namespace app_bar {
inline constexpr QRgb indigo = palette::indigo600; // accent of light bars; the switch entry
inline constexpr QRgb badge = theme::badge;        // badges of the built-in buttons
inline constexpr QRgb logoutRed = palette::red500; // logout button and entry
inline constexpr QRgb sky = palette::sky500;       // the photo entry
inline constexpr QRgb ringOnDark = palette::brandGreenBright; // avatar ring
inline constexpr QRgb headerGrey = theme::textSecondary;      // e-mail in the account header

inline constexpr int titleSpacing = 10;
inline constexpr int logoGap = 9;
inline constexpr int brandGap = 4;
inline constexpr int dividerGap = 12;
inline constexpr int headerGap = 18;
inline constexpr int endGap = 6;
inline constexpr int tileSize = 28;
inline constexpr int tileRadius = 8;
inline constexpr int logoImage = 19;
inline constexpr int logoIcon = 18;
inline constexpr int sweepMs = 1104;
inline constexpr int sweepIntervalMs = 4600;
inline constexpr int sweepPasses = 3;
inline constexpr int triggerBox = 40;
inline constexpr int avatarCircle = 32;
inline constexpr qreal avatarRingWidth = 1.8;
inline constexpr int iconMenuSize = 26;
inline constexpr int menuRadius = 14;
inline constexpr int menuDrop = 8;
inline constexpr int menuIcon = 18;
inline constexpr int menuHeaderHeight = 56;
inline constexpr int menuHeaderMinWidth = 220;
inline constexpr int pillRadius = 20;

// The account menu's style sheet (objectName "appBarAccountMenu").
QString accountMenuStyleSheet();
} // namespace app_bar

// The sans face at the given nominal pixel size and weight (100..900; 800 is extra bold).
QFont font(qreal size, int weight, qreal letterSpacing = 0);

using theme::mix;
using theme::withAlpha;

QLinearGradient brandGradient(const QRectF &rect);

// A soft shadow under a rounded rectangle: color at the given opacity fading out over blur.
void paintShadow(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color,
                 const QPointF &offset, qreal blur);

// Draws a Material icon (by name, any style suffix) centred in rect.
void paintIcon(QPainter &painter, const QRectF &rect, const QString &iconName, qreal size,
               const QColor &color);

// Lets the card show through a scroll area, its viewport and its content widget.
void makeTransparent(QScrollArea *area);

// Gives widget a column without margins that starts with a hairline in the border colour (the
// footers of the rail and the palette); the caller adds the rest.
QVBoxLayout *columnUnderHairline(QWidget *widget);

// The style sheet of the navigation's text fields and labels.
QString styleSheet();
// The amber bar shown while acting as another user ("impersonationBar"), white texts on it.
QString impersonationBarSheet();

} // namespace nav_look

// A card of the navigation (the rail, the palette): the light surface inside a 1-pixel border,
// rounded by radius.
class NavCard : public QWidget
{
public:
    explicit NavCard(qreal radius, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 0;
};

// Paints soft shadows behind chosen children of a widget, below the children themselves (a
// widget cannot paint outside its own rectangle).
class ShadowCaster : public QObject
{
public:
    struct Shadow
    {
        QPointer<QWidget> child;
        qreal radius = 0;
        QColor color;
        QPointF offset;
        qreal blur = 0;
    };

    // Shadows are painted on parent, which must be the children's parent: before the parent's
    // own painting when autoPaint is set, else when the parent calls paint() in paintEvent.
    explicit ShadowCaster(QWidget *parent, bool autoPaint = true);

    // radius < 0 draws a circle.
    void add(QWidget *child, qreal radius, const QColor &color, const QPointF &offset, qreal blur);
    void clear();
    void paint(QPainter &painter) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_parent = nullptr;
    QList<Shadow> m_shadows;
};
