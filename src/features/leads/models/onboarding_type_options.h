#pragma once

// The customer kinds a lead or customer is onboarded as, grouped as client, associate and
// introducer, with their display labels and one-line descriptions.

#include <QString>
#include <QStringList>

class OnboardingTypeOptions
{
public:
    // The kinds of a group ("CLIENT", "ASSOCIATE" or "INTRODUCER"); empty for another group.
    static QStringList codesInGroup(const QString &group);
    // The display label of a kind (trimmed, upper-cased first); an unknown kind as its
    // "_"-separated words with capital first letters; empty for an empty code.
    static QString label(const QString &code);
    // The one-line description of a kind; empty for an unknown one.
    static QString description(const QString &code);
};
