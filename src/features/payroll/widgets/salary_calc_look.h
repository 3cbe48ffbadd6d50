#pragma once

// Colours and sizes of the salary calculation, its month picker and the employee's payslips.

#include "core/theme/palette.h"
#include "features/hrms_client/widgets/hr_look.h"

namespace salary_calc_look {

inline constexpr QRgb earned = 0xFF00B853;            // earned and paid figures
inline constexpr QRgb extraPay = hr_look::success;    // arrear and incentive chip
inline constexpr QRgb deductionText = 0xFFB45309;     // amber-brown deduction chip
inline constexpr QRgb unpaidStat = 0xFFB9F5DA;        // "not yet paid" figure on the strip
inline constexpr QRgb inProgress = palette::orange700;
inline constexpr QRgb noteGrey = palette::blueGrey600;
inline constexpr QRgb disabledText = palette::grey400;
inline constexpr QRgb tileText = 0xFF424242;
inline constexpr QRgb bodyText = 0xFF424242;
inline constexpr QRgb softText = palette::grey600;

inline constexpr int contentMax = 1440;
inline constexpr int wideFrom = 1472; // wider than this: the margins centre the content
inline constexpr int slipBarRowFrom = 520;

// The side margin of a column at most contentMax wide inside width.
inline int sideMargin(int width, int narrow)
{
    return width > wideFrom ? (width - contentMax) / 2 : narrow;
}

} // namespace salary_calc_look
