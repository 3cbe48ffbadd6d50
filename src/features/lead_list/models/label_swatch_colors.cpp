/*
 * Maps lead label names to swatch colours through one fixed table. The other two lookups both go
 * through that table, so a swatch added there is recognised by them as well.
 */
#include "features/lead_list/models/label_swatch_colors.h"

#include "features/lead_list/widgets/ledger_row_look.h"

const QList<LabelSwatchColors::Swatch> &LabelSwatchColors::all()
{
    using namespace ledger_row;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<Swatch> swatches{
        {QStringLiteral("RED"), color(labelRed)},
        {QStringLiteral("ORANGE"), color(labelOrange)},
        {QStringLiteral("YELLOW"), color(labelYellow)},
        {QStringLiteral("GREEN"), color(labelGreen)},
        {QStringLiteral("BLUE"), color(labelBlue)},
        {QStringLiteral("PURPLE"), color(labelPurple)},
        {QStringLiteral("GREY"), color(labelGrey)},
    };
    return swatches;
}

std::optional<QColor> LabelSwatchColors::colorOf(const std::optional<QString> &name)
{
    if (!name)
        return std::nullopt;
    for (const Swatch &s : all()) {
        // The match is exact and case-sensitive: "red" finds nothing.
        if (s.name == *name)
            return s.color;
    }
    return std::nullopt;
}

std::optional<QString> LabelSwatchColors::known(const std::optional<QString> &name)
{
    return colorOf(name) ? name : std::nullopt;
}
