#include "features/lead_list/widgets/lead_detail_header_look.h"

namespace lead_header_look {

CategoryStyle categoryStyle(const QString &code)
{
    using ledger::color;
    if (code == QLatin1String("HOT"))
        return {color(ledger::lostText), color(ledger::lostFill),
                QStringLiteral("local_fire_department")};
    if (code == QLatin1String("WARM"))
        return {color(ledger::prospectText), color(ledger::prospectFill),
                QStringLiteral("whatshot")};
    if (code == QLatin1String("COLD"))
        return {color(ledger::newText), color(ledger::newFill), QStringLiteral("ac_unit")};
    return {color(ledger::greyText), color(ledger::greyFill), QStringLiteral("thermostat")};
}

} // namespace lead_header_look
