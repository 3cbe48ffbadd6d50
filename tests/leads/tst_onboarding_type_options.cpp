#include "support/norvane_test.h"

#include "features/leads/models/onboarding_type_options.h"

#include <QtTest/QtTest>

class TstOnboardingTypeOptions : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("trimmed, lower case") << "  associate_client "
                                             << "Associate's Reference Client"
                                             << "A client introduced by an associate.";
        QTest::newRow("unknown kind") << "CORPORATE_PARTNER"
                                      << "Corporate Partner"
                                      << "";
        QTest::newRow("unknown, lower case") << "family_office"
                                             << "Family Office"
                                             << "";
        QTest::newRow("doubled underscores") << "__A__B_"
                                             << "A B"
                                             << "";
        QTest::newRow("none") << ""
                              << ""
                              << "";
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
        QTest::newRow("client") << "CLIENT" << QStringList{"CLIENT", "ASSOCIATE_CLIENT"};
        QTest::newRow("associate")
            << "ASSOCIATE" << QStringList{"ASSOCIATE", "ASSOCIATE_AS_CLIENT"};
        QTest::newRow("introducer") << "INTRODUCER" << QStringList{"INTRODUCER"};
        QTest::newRow("kind, not a group") << "ASSOCIATE_CLIENT" << QStringList{};
        QTest::newRow("empty") << "" << QStringList{};
    }

    void codesInGroup()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, codes);
        QCOMPARE(OnboardingTypeOptions::codesInGroup(group), codes);
    }
};

NORVANE_TEST(TstOnboardingTypeOptions)
#include "tst_onboarding_type_options.moc"
