/*
 * Turns the desk's search form into query parts and checks its value filter. pageParts() puts the
 * page keys in front of filterParts(), so the list and the export take their filters from one
 * place. The parts are built from whatever text is there, which is why valueProblem() has to be
 * asked before a request is sent.
 */
#include "features/iepf/models/iepf_query.h"

#include "core/json.h"

net::QueryParts IepfQuery::filterParts() const
{
    return {
        {QStringLiteral("company"), company.trimmed()},
        {QStringLiteral("investor"), investor.trimmed()},
        {QStringLiteral("fh_name"), fhName.trimmed()},
        {QStringLiteral("address"), address.trimmed()},
        {QStringLiteral("pincode"), pincode.trimmed()},
        {QStringLiteral("folio"), folio.trimmed()},
        {QStringLiteral("sort_by"), sortBy},
        {QStringLiteral("sort_order"), sortOrder},
        {QStringLiteral("value_op"), valueOp},
        {QStringLiteral("value"), value.trimmed()},
        {QStringLiteral("value_min"), valueMin.trimmed()},
        {QStringLiteral("value_max"), valueMax.trimmed()},
    };
}

net::QueryParts IepfQuery::pageParts(int page) const
{
    net::QueryParts parts{{QStringLiteral("page"), QString::number(page)},
                          {QStringLiteral("page_size"), QString::number(pageSize)}};
    parts.append(filterParts());
    return parts;
}

QString IepfQuery::valueProblem() const
{
    // Trims as filterParts() does, so the text checked is the text sent.
    const auto number = [](const QString &text) { return json::parsePlainNumber(text.trimmed()); };
    const struct
    {
        const QString &text;
        const char *label;
    } fields[] = {{value, "Value"}, {valueMin, "Min Value"}, {valueMax, "Max Value"}};
    for (const auto &f : fields) {
        // All three texts are checked whatever the operator is, since filterParts() sends all
        // three; blank ones pass.
        if (!f.text.trimmed().isEmpty() && !number(f.text))
            return QString::fromLatin1(f.label) + QStringLiteral(" must be a number.");
    }
    if (valueOp == QLatin1String("between")) {
        const auto lo = number(valueMin);
        const auto hi = number(valueMax);
        // With one bound blank there is nothing to compare. Equal bounds pass, so 5 to 5 is
        // accepted.
        if (lo && hi && *lo > *hi)
            return QStringLiteral("Min Value must not be above Max Value.");
    }
    return {};
}
