/*
 * Looks up a category code in LeadCategoryStyle and hands on its text colour, background and icon.
 */
#include "features/lead_list/widgets/lead_detail_header_look.h"

#include "features/lead_list/models/lead_fact_cells.h"

namespace lead_header_look {

CategoryStyle categoryStyle(const QString &code)
{
    const LeadCategoryStyle style = LeadCategoryStyle::of(code);
    return {style.text, style.background, style.icon};
}

} // namespace lead_header_look
