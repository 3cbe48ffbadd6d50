#pragma once

// The five onboarding types a lead or customer has (the kind of party and how it came in),
// grouped by side (client, associate, introducer), with their labels, side headings and
// one-line descriptions. Any stored or typed value is first normalised to one of the codes;
// a value that is none of them counts as CLIENT.

#include <QString>
#include <QStringList>

class OnboardingTypeOptions
{
public:
    // The five codes in their fixed order.
    static QStringList codes();
    // CLIENT, ASSOCIATE, INTRODUCER.
    static QStringList sides();

    // The value trimmed, upper-cased, "-" and blanks as "_", when that is a code; else (and
    // for a null value) fallback.
    static QString normalize(const QString &value,
                             const QString &fallback = QStringLiteral("CLIENT"));
    // A code's label (trimmed and upper-cased first, nothing else); another text as its
    // "_"-separated words with their first character kept and the rest in lower case.
    // Empty for a null value.
    static QString label(const QString &value);
    // ASSOCIATE, INTRODUCER or CLIENT.
    static QString side(const QString &value);
    static bool isAssociateSide(const QString &value);
    static bool isIntroducer(const QString &value);
    // Only ASSOCIATE_CLIENT names the associate who introduced the client.
    static bool needsAssociate(const QString &value);
    // The heading of the value's side ("Client Type").
    static QString groupLabel(const QString &value);
    static QString description(const QString &value);
    // The codes of a side (exact text) in order; empty for any other text.
    static QStringList codesInGroup(const QString &side);
};
