#pragma once

// Every colour of the application, defined once. Tones are named by hue and shade; the theme's
// roles (theme_tokens.h) and the areas' look files name these, never literal values.

#include <QColor>

namespace palette {

// Brand
inline constexpr QRgb brandBlue = 0xFF004B93;
inline constexpr QRgb brandGreen = 0xFF00B853;
inline constexpr QRgb brandGreenBright = 0xFF00C85D; // rings on dark bars
inline constexpr QRgb brandGreenDeep = 0xFF05793A;   // filled buttons of the brand green

inline constexpr QRgb white = 0xFFFFFFFF;
inline constexpr QRgb black = 0xFF000000;

// Slate and grey
inline constexpr QRgb slate50 = 0xFFF8FAFC;
inline constexpr QRgb slate100 = 0xFFF1F5F9;
inline constexpr QRgb slate200 = 0xFFE2E8F0;
inline constexpr QRgb slate300 = 0xFFCBD5E1;
inline constexpr QRgb slate400 = 0xFF94A3B8;
inline constexpr QRgb slate500 = 0xFF64748B;
inline constexpr QRgb slate600 = 0xFF475569;
inline constexpr QRgb slate800 = 0xFF1E293B;
inline constexpr QRgb slate900 = 0xFF0F172A;
inline constexpr QRgb gray200 = 0xFFE5E7EB;
inline constexpr QRgb gray500 = 0xFF6B7280;
inline constexpr QRgb gray700 = 0xFF374151;
inline constexpr QRgb grey50 = 0xFFFAFAFA;
inline constexpr QRgb grey100 = 0xFFF5F5F5;
inline constexpr QRgb grey200 = 0xFFEEEEEE;
inline constexpr QRgb grey400 = 0xFFBDBDBD;
inline constexpr QRgb grey500 = 0xFF9E9E9E;
inline constexpr QRgb grey600 = 0xFF757575;
inline constexpr QRgb grey700 = 0xFF616161;
inline constexpr QRgb blueGrey500 = 0xFF607D8B;
inline constexpr QRgb blueGrey600 = 0xFF546E7A;
inline constexpr QRgb paper = 0xFFF8F9FA;        // page background
inline constexpr QRgb fieldOutline = 0xFFCBD2DE; // the shared fields' outline
inline constexpr QRgb mist = 0xFFEAEDF3;         // section card borders
inline constexpr QRgb mistBlue = 0xFFEAEDF2;
inline constexpr QRgb hairline = 0xFFE9EEF5;
inline constexpr QRgb hairlineLight = 0xFFEEF2F6;

// Blue and indigo
inline constexpr QRgb blue50 = 0xFFE3F2FD;
inline constexpr QRgb blue100 = 0xFFBBDEFB;
inline constexpr QRgb blueTint = 0xFFDBEAFE;
inline constexpr QRgb blue500 = 0xFF3B82F6;
inline constexpr QRgb blue700 = 0xFF1D4ED8;
inline constexpr QRgb blue800 = 0xFF1565C0;
inline constexpr QRgb blue900 = 0xFF1E3A8A; // workbook headings
inline constexpr QRgb iceBlue = 0xFFF1F6FF;
inline constexpr QRgb paleBlue = 0xFFE8F0F8;
inline constexpr QRgb hazeBlue = 0xFFE1EAF3;
inline constexpr QRgb skyBlue = 0xFF7DB8FF; // accent on dark docks
inline constexpr QRgb sky500 = 0xFF0EA5E9;
inline constexpr QRgb indigo500 = 0xFF6366F1;
inline constexpr QRgb indigo600 = 0xFF4F46E5;
inline constexpr QRgb indigoDeep = 0xFF3949AB;
inline constexpr QRgb indigoNight = 0xFF1A237E;
inline constexpr QRgb petrol = 0xFF0C4F6C; // the tracking brand's teal

// Violet and purple
inline constexpr QRgb violet100 = 0xFFEDE9FE;
inline constexpr QRgb violet500 = 0xFF8B5CF6;
inline constexpr QRgb violet600 = 0xFF7C3AED;
inline constexpr QRgb violet700 = 0xFF6D28D9;
inline constexpr QRgb purple700 = 0xFF7B1FA2;

// Green and teal
inline constexpr QRgb green100 = 0xFFDCFCE7;
inline constexpr QRgb green400 = 0xFF4ADE80;
inline constexpr QRgb green600 = 0xFF16A34A;
inline constexpr QRgb green700 = 0xFF15803D;
inline constexpr QRgb green800 = 0xFF2E7D32;
inline constexpr QRgb emerald500 = 0xFF10B981;
inline constexpr QRgb teal500 = 0xFF14B8A6;
inline constexpr QRgb teal600 = 0xFF00897B;

// Amber and orange
inline constexpr QRgb amber100 = 0xFFFEF3C7;
inline constexpr QRgb amber400 = 0xFFFBBF24;
inline constexpr QRgb amber500 = 0xFFF59E0B;
inline constexpr QRgb amber600 = 0xFFD97706;
inline constexpr QRgb amber700 = 0xFFB45309;
inline constexpr QRgb orange50 = 0xFFFFF7ED;
inline constexpr QRgb orange100 = 0xFFFFE0B2;
inline constexpr QRgb orange500 = 0xFFFF9800;
inline constexpr QRgb orange700 = 0xFFF57C00;
inline constexpr QRgb deepOrange700 = 0xFFE64A19;
inline constexpr QRgb brown900 = 0xFF3E2723;

// Red and rose
inline constexpr QRgb red50 = 0xFFFEF2F2;
inline constexpr QRgb red100 = 0xFFFEE2E2;
inline constexpr QRgb red200 = 0xFFFECACA;
inline constexpr QRgb redAccent = 0xFFFF5252;
inline constexpr QRgb red500 = 0xFFEF4444;
inline constexpr QRgb red600 = 0xFFDC2626;
inline constexpr QRgb red700 = 0xFFB91C1C;
inline constexpr QRgb redDeep = 0xFFD32F2F;
inline constexpr QRgb redDark = 0xFFC62828;
inline constexpr QRgb brick = 0xFFB3261D; // the tracking brand's red
inline constexpr QRgb rose500 = 0xFFF43F5E;
inline constexpr QRgb rose600 = 0xFFE11D48;

// Night (the dark dock set)
inline constexpr QRgb night900 = 0xFF16161F;
inline constexpr QRgb night800 = 0xFF20202B;
inline constexpr QRgb night700 = 0xFF2C2C3A;
inline constexpr QRgb night300 = 0xFF8A8DA0;
inline constexpr QRgb night50 = 0xFFF3F4F8;

// Lead label swatches (the others come from the tones above)
inline constexpr QRgb tangerine = 0xFFF97316;
inline constexpr QRgb yellow500 = 0xFFEAB308;
inline constexpr QRgb blue600 = 0xFF2563EB;
inline constexpr QRgb purple600 = 0xFF9333EA;

// argb with its alpha replaced by opacity (0..1), at compile time.
constexpr QRgb withOpacity(QRgb argb, qreal opacity)
{
    return (QRgb(opacity * 255 + 0.5) << 24) | (argb & 0x00FFFFFF);
}

} // namespace palette
