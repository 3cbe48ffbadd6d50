#include "features/leads/models/onboarding_type_options.h"

namespace {

struct Kind
{
    const char *code;
    const char *label;
    const char *description;
};

// clang-format off
constexpr Kind kKinds[] = {
    {"CLIENT", "Direct Client", "A client onboarded directly, with no associate behind them."},
    {"ASSOCIATE_CLIENT", "Associate's Reference Client", "A client introduced by an associate."},
    {"ASSOCIATE", "Direct Associate", "An associate onboarded directly."},
    {"ASSOCIATE_AS_CLIENT", "Associate as a Client",
     "An associate who is also a client -- one profile, an associate code and a client code."},
    {"INTRODUCER", "Direct Introducer",
     "An introducer onboarded directly -- personal and KYC details only, no products."},
};
// clang-format on

const Kind *find(const QString &code)
{
    const QString c = code.trimmed().toUpper();
    for (const Kind &k : kKinds) {
        if (c == QLatin1String(k.code))
            return &k;
    }
    return nullptr;
}

} // namespace

QStringList OnboardingTypeOptions::codesInGroup(const QString &group)
{
    if (group == QLatin1String("CLIENT"))
        return {QStringLiteral("CLIENT"), QStringLiteral("ASSOCIATE_CLIENT")};
    if (group == QLatin1String("ASSOCIATE"))
        return {QStringLiteral("ASSOCIATE"), QStringLiteral("ASSOCIATE_AS_CLIENT")};
    if (group == QLatin1String("INTRODUCER"))
        return {QStringLiteral("INTRODUCER")};
    return {};
}

QString OnboardingTypeOptions::label(const QString &code)
{
    if (const Kind *k = find(code))
        return QString::fromUtf8(k->label);
    const QStringList parts = code.trimmed().toUpper().split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QStringList words;
    for (const QString &p : parts)
        words << p.left(1) + p.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString OnboardingTypeOptions::description(const QString &code)
{
    const Kind *k = find(code);
    return k ? QString::fromUtf8(k->description) : QString();
}
