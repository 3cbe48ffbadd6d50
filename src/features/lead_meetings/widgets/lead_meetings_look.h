#pragma once

// The look of the lead meeting screens: the LMS palette, the two LMS text faces, plain-text
// labels, buttons and the small choice dialogs shown through the navigator.

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace lm_look {

inline constexpr QRgb brandBlue = 0xFF004B93;
inline constexpr QRgb ink = 0xFF1E293B;
inline constexpr QRgb muted = 0xFF64748B;
inline constexpr QRgb faint = 0xFF94A3B8;
inline constexpr QRgb line = 0xFFE2E8F0;
inline constexpr QRgb panel = 0xFFF8FAFC;
inline constexpr QRgb page = 0xFFF8F9FA;
inline constexpr QRgb red = 0xFFDC2626;
inline constexpr QRgb green = 0xFF00B853;
inline constexpr QRgb sky = 0xFF0369A1;
inline constexpr QRgb amber = 0xFFB45309;
inline constexpr QRgb violet = 0xFF7C3AED;
inline constexpr QRgb tonal = 0xFFE1EAF3;

// The font of LmsType::ui (core/widgets/lms_type.h): Inter, 13 px by default, weight 500.
QFont ui(qreal size = 13, int weight = 500);
// The font of LmsType::display: Lora at size, weight 700 by default.
QFont display(qreal size, int weight = 700);

// A plain-text label in font and colour.
QLabel *label(const QString &text, const QFont &font, QRgb color, QWidget *parent = nullptr,
              const QString &objectName = {});
// "rgba(r,g,b,a)" of a colour at opacity.
QString css(QRgb color, qreal opacity = 1.0);
// The sheet of a white text field named by selector, outlined in border and rounded by radius,
// with padding; greyed and quiet while it is off.
QString fieldSheet(const QString &selector, QRgb border, int radius, const QString &padding);
// Filled (colour behind white text) or outlined (colour text and border) button.
QPushButton *button(const QString &text, const QString &icon, QRgb color, bool filled,
                    QWidget *parent = nullptr, const QString &objectName = {});
// A flat text button in colour.
QPushButton *textButton(const QString &text, QRgb color, QWidget *parent = nullptr,
                        const QString &objectName = {});

struct Choice
{
    QString label;
    int code = 0; // the dialog's result; 0 is the same as closing it
    bool raised = false;
    QString objectName;
    QRgb color = brandBlue;
};

// A dialog named objectName: title, text (when not empty), body (when given), the buttons. A
// choice of code 0 asks before it closes while a leave guard in the body holds changes.
QDialog *choiceDialog(const QString &objectName, const QString &title, const QString &text,
                      const QList<Choice> &choices, QWidget *body = nullptr);
// Shows dialog over context's window; its result code (0 when it could not be shown).
QCoro::Task<int> runDialog(QWidget *context, QDialog *dialog);

} // namespace lm_look
