#pragma once

// The two text styles of the lead screens: display (Lora: headings, counts, names) and ui
// (Inter: interface text, fields, chips). Sizes are nominal, drawn at the theme's text scale.

#include "core/theme/app_theme.h"
#include "core/theme/theme_tokens.h"
#include "features/leads/widgets/ledger_look.h"

class LedgerType
{
public:
    static TextStyle display(qreal size, const QColor &color = ledger::color(ledger::ink),
                             int weight = theme::weightSemiBold);
    static TextStyle ui(qreal size, const QColor &color = ledger::color(ledger::ink),
                        int weight = theme::weightMedium);
};
