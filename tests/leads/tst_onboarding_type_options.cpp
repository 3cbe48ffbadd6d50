/*
 * Checks the text rules for onboarding types. normalize() turns loosely written input into one of
 * five codes, with CLIENT as the default, and the description, side, heading and yes/no answers
 * agree with that code. Two functions are stricter: label() keeps a readable form of a code it
 * does not know, and codesInGroup() accepts only an exact group code.
 */
#include "support/norvane_test.h"

#include "features/leads/models/onboarding_type_options.h"

#include <QSignalSpy>
#include <QTest>

class TstOnboardingTypeOptions : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives one input with both its label and its description, since the two treat
    // unusual input differently: an unknown code gets a label made from its own text, but the
    // description of CLIENT.
    void labelsAndDescriptions_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("description");
        QTest::newRow("client") << "CLIENT"
                                << "Direct Client"
                                << "A client onboarded directly, with no associate behind them.";
        QTest::newRow("associate's client") << "ASSOCIATE_CLIENT"
                                            << "Associate's Reference Client"
                                            << "A client introduced by an associate.";
        QTest::newRow("associate") << "ASSOCIATE"
                                   << "Direct Associate"
                                   << "An associate onboarded directly.";
        QTest::newRow("associate as client") << "ASSOCIATE_AS_CLIENT"
                                             << "Associate as a Client"
                                             << "An associate who is also a client -- one profile, "
                                                "an associate code and a client code.";
        QTest::newRow("introducer")
            << "INTRODUCER"
            << "Direct Introducer"
            << "An introducer onboarded directly -- personal and KYC details only, no products.";
        // Surrounding blanks and letter case do not matter to either function: both read this as
        // ASSOCIATE_CLIENT.
        QTest::newRow("trimmed, lower case") << "  associate_client "
                                             << "Associate's Reference Client"
                                             << "A client introduced by an associate.";
        // Anything else counts as CLIENT, but keeps a label of its own.
        QTest::newRow("unknown kind")
            << "NEW_KIND"
            << "New Kind"
            << "A client onboarded directly, with no associate behind them.";
        // The label is built word by word: underscores become blanks and each word gets a capital,
        // so "family_office" gives "Family Office".
        QTest::newRow("unknown, lower case")
            << "family_office"
            << "Family Office"
            << "A client onboarded directly, with no associate behind them.";
        // Leading, trailing and doubled underscores leave no extra blanks: the parts that remain
        // are "A" and "B", joined by one blank.
        QTest::newRow("doubled underscores")
            << "__A__B_"
            << "A B"
            << "A client onboarded directly, with no associate behind them.";
        // The two functions part ways here. For the description the hyphen counts as an
        // underscore, which gives ASSOCIATE_CLIENT. The label does not make that change, finds no
        // known code, and only raises the first letter, with the hyphen kept.
        QTest::newRow("hyphen: no code for the label") << "associate-client"
                                                       << "Associate-client"
                                                       << "A client introduced by an associate.";
        QTest::newRow("empty") << ""
                               << ""
                               << "A client onboarded directly, with no associate behind them.";
    }

    void labelsAndDescriptions()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, description);
        QCOMPARE(OnboardingTypeOptions::label(code), label);
        QCOMPARE(OnboardingTypeOptions::description(code), description);
    }

    void codesInGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("codes");
        // Lists are compared in order, so this also fixes the order of codes within a group. The
        // three groups hold two, two and one codes, which makes the five.
        QTest::newRow("client") << "CLIENT" << QStringList{"CLIENT", "ASSOCIATE_CLIENT"};
        QTest::newRow("associate")
            << "ASSOCIATE" << QStringList{"ASSOCIATE", "ASSOCIATE_AS_CLIENT"};
        QTest::newRow("introducer") << "INTRODUCER" << QStringList{"INTRODUCER"};
        // ASSOCIATE_CLIENT belongs to the CLIENT group but does not name a group. The result is an
        // empty list, not the list of the group it belongs to.
        QTest::newRow("kind, not a group") << "ASSOCIATE_CLIENT" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void codesInGroup()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, codes);
        QCOMPARE(OnboardingTypeOptions::codesInGroup(group), codes);
    }

    void normalizeAndSides_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("needsAssociate");
        // Blanks at the ends go, the hyphen becomes an underscore and the letters are raised,
        // giving ASSOCIATE_CLIENT. It is the one row here that needs an associate, although its
        // side is CLIENT.
        QTest::newRow("hyphen and blanks") << " associate-client "
                                           << "ASSOCIATE_CLIENT"
                                           << "CLIENT"
                                           << "Client Type" << true;
        // Inner blanks become underscores too. The code ends in CLIENT but its side is ASSOCIATE,
        // so the side cannot be read from the end of the name.
        QTest::newRow("words") << "associate as client"
                               << "ASSOCIATE_AS_CLIENT"
                               << "ASSOCIATE"
                               << "Associate Type" << false;
        QTest::newRow("associate") << "ASSOCIATE"
                                   << "ASSOCIATE"
                                   << "ASSOCIATE"
                                   << "Associate Type" << false;
        QTest::newRow("introducer") << "Introducer"
                                    << "INTRODUCER"
                                    << "INTRODUCER"
                                    << "Introducer Type" << false;
        // A word that matches no code falls back to CLIENT, and its side and heading follow from
        // that.
        QTest::newRow("no type") << "PARTNER"
                                 << "CLIENT"
                                 << "CLIENT"
                                 << "Client Type" << false;
        QTest::newRow("empty") << ""
                               << "CLIENT"
                               << "CLIENT"
                               << "Client Type" << false;
        // A null QString is a separate case from an empty one, and must take the same default.
        QTest::newRow("null") << QString() << "CLIENT"
                              << "CLIENT"
                              << "Client Type" << false;
    }

    void normalizeAndSides()
    {
        QFETCH(QString, value);
        QFETCH(QString, code);
        QFETCH(QString, side);
        QFETCH(QString, heading);
        QFETCH(bool, needsAssociate);
        // The raw value, not the normalized code, goes into each call below. A caller may
        // therefore pass unprocessed input to any of them.
        QCOMPARE(OnboardingTypeOptions::normalize(value), code);
        QCOMPARE(OnboardingTypeOptions::side(value), side);
        QCOMPARE(OnboardingTypeOptions::groupLabel(value), heading);
        QCOMPARE(OnboardingTypeOptions::needsAssociate(value), needsAssociate);
        // These two expectations are derived from the side column instead of having columns of
        // their own; for a row on the CLIENT side both must be false.
        QCOMPARE(OnboardingTypeOptions::isAssociateSide(value), side == u"ASSOCIATE");
        QCOMPARE(OnboardingTypeOptions::isIntroducer(value), side == u"INTRODUCER");
    }

    void normalizeFallbackAndNullLabel()
    {
        // The second argument replaces CLIENT as the result for unrecognised input. With a null
        // fallback, "PARTNER" gives a null or empty string, which lets a caller tell an unknown
        // type from a real CLIENT.
        QCOMPARE(OnboardingTypeOptions::normalize(QStringLiteral("PARTNER"), QString()), QString());
        QCOMPARE(OnboardingTypeOptions::normalize(QString(), QStringLiteral("ASSOCIATE")),
                 QStringLiteral("ASSOCIATE"));
        // QString's comparison treats null and empty as equal, so this accepts either one.
        QCOMPARE(OnboardingTypeOptions::label(QString()), QString());
        // Unlike normalize(), the group lookup does not raise the case: "client" finds nothing,
        // where "CLIENT" gives two codes.
        QCOMPARE(OnboardingTypeOptions::codesInGroup(QStringLiteral("client")), QStringList());
    }
};

NORVANE_TEST(TstOnboardingTypeOptions)
#include "tst_onboarding_type_options.moc"
