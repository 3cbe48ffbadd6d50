/*
 * Fixes at compile time the values the choosers are drawn with. The colours are aliases of theme
 * and palette entries, so a change made there reaches the choosers without an edit here, while the
 * sizes are plain numbers owned by this header. Being inline constexpr, they can be included from
 * several source files without clashing definitions.
 */
#pragma once

// Named colours and sizes of the product and onboarding-type choosers.

#include "core/widgets/control_look.h"

namespace chooser {

inline constexpr QRgb green = theme::accent;
inline constexpr QRgb red = theme::danger;
// Takes the palette's grey500, while the grey500 constant below takes its gray500. These are two
// separate palette entries, so one can't stand in for the other without checking their values.
inline constexpr QRgb grey = palette::grey500;
inline constexpr QRgb grey500 = palette::gray500; // category headings
inline constexpr QRgb grey700 = palette::gray700; // platform labels
inline constexpr QRgb muted = theme::textSecondary;
inline constexpr QRgb text = theme::textPrimary;
inline constexpr QRgb chipBorder = theme::fieldBorder;

// Product groups
inline constexpr qreal categorySize = 11.5;
inline constexpr qreal categoryLetterSpacing = 0.6;
inline constexpr int categoryGap = 8;
inline constexpr qreal platformSize = 12.5;
inline constexpr int platformGap = 6;
inline constexpr int platformIndent = 2;
inline constexpr int platformChipsIndent = 12;
inline constexpr int chipSpacing = 8;
inline constexpr int groupGap = 12;
inline constexpr int legacyGap = 4;
inline constexpr int lockIconSize = 14;

// Product field
inline constexpr qreal fieldTitleSize = 14;
inline constexpr int fieldTitleGap = 10;
inline constexpr qreal fieldErrorSize = 12;
inline constexpr int fieldErrorGap = 6;
// Used by chipSheet() as the alpha of the green fill, so what lies behind a selected chip shows
// through it.
inline constexpr qreal chipFillOpacity = 0.18;
inline constexpr qreal chipTextSize = 13;
// chipSheet() writes this radius and the two paddings below straight into its px values, so they
// have to stay whole numbers of pixels.
inline constexpr int chipRadius = 8;
inline constexpr int chipPaddingH = 10;
inline constexpr int chipPaddingV = 6;
inline constexpr int chipIconSize = 16;

// Onboarding-type tiles
inline constexpr int titleGap = 4;
inline constexpr qreal helperSize = 11.5;
inline constexpr int helperGap = 10;
inline constexpr int groupsGap = 12;
inline constexpr qreal groupHeaderSize = 11.5;
inline constexpr qreal groupHeaderLetterSpacing = 0.6;
inline constexpr int groupHeaderGap = 6;
inline constexpr int tileGap = 8;
inline constexpr int tileRadius = 10;
inline constexpr int tilePaddingH = 12;
inline constexpr int tilePaddingV = 10;
inline constexpr qreal tileSelectedFill = 0.10;
inline constexpr qreal tileSelectedBorder = 1.4;
inline constexpr qreal tileBorderOpacity = 0.35;
inline constexpr int tileRadioSize = 20;
inline constexpr int tileRadioGap = 10;
inline constexpr qreal tileLabelSize = 13.5;
inline constexpr int tileLabelGap = 2;
inline constexpr qreal tileDescriptionSize = 11.5;

// Onboarding-type chip groups: chip spacing, and per form the run spacing, heading gap and
// group gap; the default heading and the filters panel's heading.
inline constexpr int typeChipSpacing = 8;
inline constexpr QRgb typeHeading = palette::slate500;
inline constexpr qreal typeHeadingSize = 11.5;
// Weights are on the usual 100 to 900 font scale, where 700 is bold and the filter heading's 800
// is one step heavier.
inline constexpr int typeHeadingWeight = 700;
inline constexpr qreal typeHeadingLetterSpacing = 0.6;
inline constexpr QRgb filterTypeHeading = palette::slate400;
inline constexpr qreal filterTypeHeadingSize = 10.5;
inline constexpr int filterTypeHeadingWeight = 800;
inline constexpr qreal filterTypeHeadingLetterSpacing = 0.5;
// The add-lead values are the tightest of the three sets: run, heading and group gaps are 6, 4 and
// 8, against 8, 6 and 12 for edit-lead and 8, 6 and 14 for the filters.
inline constexpr int addLeadTypeRunSpacing = 6;
inline constexpr int addLeadTypeHeaderGap = 4;
inline constexpr int addLeadTypeGroupGap = 8;
inline constexpr int editLeadTypeRunSpacing = 8;
inline constexpr int editLeadTypeHeaderGap = 6;
inline constexpr int editLeadTypeGroupGap = 12;
inline constexpr int filterTypeRunSpacing = 8;
inline constexpr int filterTypeHeaderGap = 6;
inline constexpr int filterTypeGroupGap = 14;

using theme::color;

// A product chip: green-tinted with a green border when selected, white otherwise.
QString chipSheet(bool selected);

} // namespace chooser
