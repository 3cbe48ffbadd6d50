#pragma once

// The two text styles of the LMS look: each sets the typeface, size (pixels), weight and
// colour, and nothing else. Callers name only what they change:
//
//     LmsType::ui()                          // Inter 13, weight 500, ink
//     LmsType::ui({.size = 12, .weight = 600})
//     LmsType::display(22)                   // Lora 22, weight 700, ink
//     LmsType::display(15.5, {.color = QColor(0x004B93)})

#include "core/theme/app_theme.h"

#include <QColor>

// The LMS ink, the default colour of both styles.
inline const QColor lmsInk = QColor(0x1E, 0x29, 0x3B);

// The named arguments of LmsType::ui and LmsType::display.
struct LmsUiArgs
{
    qreal size = 13;
    int weight = 500;
    QColor color = lmsInk;
};
struct LmsDisplayArgs
{
    int weight = 700;
    QColor color = lmsInk;
};

class LmsType
{
public:
    static TextStyle ui(const LmsUiArgs &style = {});
    static TextStyle display(qreal size, const LmsDisplayArgs &style = {});
};
