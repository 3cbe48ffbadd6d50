#pragma once

// The look of the campaigns panel of the lead list. Colours come from the core palette and the
// lead screens' look; fonts from the lead screens' look.

#include "core/theme/palette.h"
#include "core/theme/status_palette.h"
#include "features/leads/widgets/ledger_look.h"

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

namespace campaigns_look {

// Panel
inline constexpr int panelWidth = 220;
inline constexpr int collapsedWidth = 40;
inline constexpr QRgb surface = ledger::surface;
inline constexpr QRgb border = ledger::border;
inline constexpr QRgb ink = ledger::ink;
inline constexpr QRgb muted = ledger::muted;
inline constexpr QRgb accent = ledger::accent;
inline constexpr int padding = 10;
inline constexpr int sectionGap = 14;
inline constexpr int stripButtonSize = 28;
inline constexpr int stripIconSize = 18;
inline constexpr int stripTop = 8;
inline constexpr int headerIconSize = 18;
inline constexpr qreal captionSize = 10.5;
inline constexpr qreal captionSpacing = 0.8;
inline constexpr qreal emptyTextSize = 12;
inline constexpr int spinnerSize = 22;
inline constexpr qreal spinnerStroke = 2.5;
// Wheel travel past the top that counts as a pull (three notches).
inline constexpr int pullThreshold = 3 * 120;

// Tiles
inline constexpr int tileHeight = 40;
inline constexpr int tileRadius = 8;
inline constexpr int tilePaddingH = 10;
inline constexpr int tileIconSize = 18;
inline constexpr int tileGap = 10;
inline constexpr qreal tileNameSize = 13;
inline constexpr qreal tileCountSize = 12;
inline constexpr QRgb tileHover = ledger::highlight;
inline constexpr QRgb tileSelectedFill = ledger::selectedFill; // #E1EAF3
inline constexpr QRgb tileSelectedInk = ledger::accent;        // #004B93

// Holder breakdown: a donut with a legend
inline constexpr int donutHeight = 140;
inline constexpr int donutHole = 30;
inline constexpr int donutRing = 26;
inline constexpr int donutGap = 2;
inline constexpr QRgb holderColors[] = {palette::brandBlue, palette::brandGreen, palette::amber700,
                                        palette::plum, palette::red600};
inline constexpr int dotSize = 8;
inline constexpr int legendGap = 6;
inline constexpr qreal legendTextSize = 12;

// Targets: a bar chart and one row a target
inline constexpr QRgb amountColor = palette::brandBlue;
inline constexpr QRgb convertedColor = palette::plum;
inline constexpr QRgb connectedColor = palette::amber700;
inline constexpr int barChartHeight = 96;
inline constexpr int barWidth = 18;
inline constexpr int barRadius = 3;
inline constexpr QRgb barTrack = palette::slate200;
inline constexpr int barCaptionHeight = 18;
inline constexpr qreal barCaptionSize = 10;
inline constexpr qreal targetLabelSize = 12;
inline constexpr qreal targetValueSize = 11;

inline QColor color(QRgb rgb)
{
    return QColor::fromRgba(rgb);
}

// The panel's white background, with a hairline on its right edge in the wide view.
QString panelSheet(bool inSheet);
// Grey, letter-spaced section captions ("CAMPAIGNS", "ASSIGNEE BREAKDOWN").
QString captionSheet();
// Grey one-line notes ("No campaigns yet").
QString emptySheet();
// Plain text at a size and colour, optionally bold.
QString textSheet(qreal size, QRgb rgb, bool bold = false);

// The round badge at the start of a campaign card: a blue campaign icon on light blue, or for
// the No Campaign bucket a grey inbox icon on light grey. Named "campaignBadge" or "bucketBadge".
QLabel *campaignBadge(bool bucket, QWidget *parent);

// The grey icon over an empty or no-match note of the campaign lists.
QLabel *noteIcon(const QString &icon, const QString &objectName);

} // namespace campaigns_look
