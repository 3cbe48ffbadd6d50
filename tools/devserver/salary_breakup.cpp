#include "salary_breakup.h"

#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace norvane::devserver::salary_breakup {

namespace {

constexpr double kPfCeiling = 15000;
constexpr double kEsiLimit = 21000;

double queryNumber(const stub::Request &request, const QString &key)
{
    bool ok = false;
    const double value = request.query.queryItemValue(key).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

bool queryFlag(const stub::Request &request, const QString &key)
{
    return request.query.queryItemValue(key) == QLatin1String("true");
}

} // namespace

stub::Response breakup(const stub::Request &request, const DataFiles &)
{
    const double basic = std::max(0.0, queryNumber(request, QStringLiteral("basic")));
    const bool pf = queryFlag(request, QStringLiteral("pf_applicable"));
    const bool esi = queryFlag(request, QStringLiteral("esi_applicable"));

    const double pfWage = pf ? std::min(basic, kPfCeiling) : 0;
    const double pfShare = std::round(pfWage * 0.12);
    const double esiWage = basic;
    const bool esiApplies = esi && esiWage <= kEsiLimit;
    const double esiEmployee = esiApplies ? std::ceil(esiWage * 0.0075) : 0;
    const double esiEmployer = esiApplies ? std::ceil(esiWage * 0.0325) : 0;
    return stub::Response::json(
        200, QJsonObject{{QStringLiteral("pf_employee"), pfShare},
                         {QStringLiteral("pf_employer"), pfShare},
                         {QStringLiteral("esi_employee"), esiEmployee},
                         {QStringLiteral("esi_employer"), esiEmployer},
                         {QStringLiteral("esi_wage"), esiWage},
                         {QStringLiteral("esi_applies"), esiApplies},
                         {QStringLiteral("employer_contribution"), pfShare + esiEmployer},
                         {QStringLiteral("gratuity"), std::round(basic * 0.0481)},
                         {QStringLiteral("admin_charges"), std::round(pfWage * 0.005)}});
}

} // namespace norvane::devserver::salary_breakup
