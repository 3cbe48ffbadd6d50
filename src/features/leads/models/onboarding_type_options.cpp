/*
 * Answers questions about onboarding types from two constant tables, one of kinds and one of side
 * headings. The questions about a side, its heading or a description first normalise the value, so
 * spelling variants reach the same row and unknown text reads as CLIENT. label() and
 * codesInGroup() match more strictly. There is no changing state, so calls may come in any order.
 */
#include "features/leads/models/onboarding_type_options.h"

namespace {

struct OnboardingKind
{
    const char *code;
    const char *label;
    const char *side;
    const char *description;
};

// clang-format off
constexpr OnboardingKind kOnboardingKinds[] = {
    {"CLIENT", "Direct Client", "CLIENT",
     "A client onboarded directly, with no associate behind them."},
    {"ASSOCIATE_CLIENT", "Associate's Reference Client", "CLIENT",
     "A client introduced by an associate."},
    {"ASSOCIATE", "Direct Associate", "ASSOCIATE", "An associate onboarded directly."},
    {"ASSOCIATE_AS_CLIENT", "Associate as a Client", "ASSOCIATE",
     "An associate who is also a client -- one profile, an associate code and a client code."},
    {"INTRODUCER", "Direct Introducer", "INTRODUCER",
     "An introducer onboarded directly -- personal and KYC details only, no products."},
};

struct OnboardingSide
{
    const char *side;
    const char *heading;
};

constexpr OnboardingSide kOnboardingSides[] = {
    {"CLIENT", "Client Type"},
    {"ASSOCIATE", "Associate Type"},
    {"INTRODUCER", "Introducer Type"},
};
// clang-format on

const OnboardingKind *onboardingKind(const QString &code)
{
    // The match is exact, so callers must bring the text into code form first. The pointer leads
    // into the constant table and stays valid; null means no such code.
    for (const OnboardingKind &k : kOnboardingKinds) {
        if (code == QLatin1String(k.code))
            return &k;
    }
    return nullptr;
}

// The kind of a value; CLIENT for anything else.
const OnboardingKind &onboardingKindOf(const QString &value)
{
    // The dereference relies on the CLIENT row: normalize returns a code found in the table or its
    // default fallback, CLIENT.
    return *onboardingKind(OnboardingTypeOptions::normalize(value));
}

} // namespace

QStringList OnboardingTypeOptions::codes()
{
    QStringList out;
    for (const OnboardingKind &k : kOnboardingKinds)
        out << QString::fromUtf8(k.code);
    return out;
}

QStringList OnboardingTypeOptions::sides()
{
    QStringList out;
    for (const OnboardingSide &s : kOnboardingSides)
        out << QString::fromUtf8(s.side);
    return out;
}

QString OnboardingTypeOptions::normalize(const QString &value, const QString &fallback)
{
    if (value.isNull())
        return fallback;
    QString s = value.trimmed().toUpper();
    // Each character is replaced singly and runs are not merged: "associate-client" becomes
    // ASSOCIATE_CLIENT, but "associate - client" gets three underscores and yields the fallback.
    s.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    return onboardingKind(s) ? s : fallback;
}

QString OnboardingTypeOptions::label(const QString &value)
{
    if (value.isNull())
        return {};
    // Hyphens stay here, so "associate-client" matches no code and comes out as the single word
    // "Associate-client".
    const QString s = value.trimmed().toUpper();
    if (const OnboardingKind *k = onboardingKind(s))
        return QString::fromUtf8(k->label);
    const QStringList parts = s.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QStringList words;
    for (const QString &p : parts)
        words << p.left(1) + p.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

QString OnboardingTypeOptions::side(const QString &value)
{
    return QString::fromUtf8(onboardingKindOf(value).side);
}

bool OnboardingTypeOptions::isAssociateSide(const QString &value)
{
    return side(value) == u"ASSOCIATE";
}

bool OnboardingTypeOptions::isIntroducer(const QString &value)
{
    return side(value) == u"INTRODUCER";
}

bool OnboardingTypeOptions::needsAssociate(const QString &value)
{
    return normalize(value) == u"ASSOCIATE_CLIENT";
}

QString OnboardingTypeOptions::groupLabel(const QString &value)
{
    const char *kindSide = onboardingKindOf(value).side;
    for (const OnboardingSide &s : kOnboardingSides) {
        // The side is the link between the two tables and is compared by content, so a new side
        // needs the same text in both.
        if (qstrcmp(s.side, kindSide) == 0)
            return QString::fromUtf8(s.heading);
    }
    return {};
}

QString OnboardingTypeOptions::description(const QString &value)
{
    return QString::fromUtf8(onboardingKindOf(value).description);
}

QStringList OnboardingTypeOptions::codesInGroup(const QString &side)
{
    QStringList out;
    for (const OnboardingKind &k : kOnboardingKinds) {
        if (side == QLatin1String(k.side))
            out << QString::fromUtf8(k.code);
    }
    return out;
}
