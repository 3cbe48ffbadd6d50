#pragma once

// Small building blocks shared by the employee area's screens: plain labels in a size and
// colour, icon labels, a link-style button, and clearing a box's children.

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QLayout;
class QPushButton;
class QWidget;

namespace employee_ui {

inline constexpr QRgb kBrand = 0xFF004B93;
inline constexpr QRgb kGreen = 0xFF0E9F6E;
inline constexpr QRgb kOrange = 0xFFEA580C;
inline constexpr QRgb kSlate = 0xFF64748B;
inline constexpr QRgb kRed = 0xFFDC2626;
inline constexpr QRgb kAmber = 0xFFB45309;

// A plain-text label (never rich text) of size px in color, bold when weight is 600 or more.
QLabel *label(const QString &text, qreal size, const QColor &color, int weight = 400,
              bool wrap = false);
// A Material icon glyph drawn at size in color.
QLabel *iconLabel(const QString &icon, int size, const QColor &color);
// A text button with a leading icon in color; objectName set when given.
QPushButton *linkButton(const QString &text, const QString &icon, const QColor &color,
                        const QString &objectName = {});
// Runs onTap when w is clicked with the left button, w showing the pointing hand; the filter
// that watches for it goes with w.
void onLeftClick(QWidget *w, std::function<void()> onTap);
// The failure text of a thrown error: the backend's message, never "Exception: ".
QString failureText(std::exception_ptr error);

} // namespace employee_ui
