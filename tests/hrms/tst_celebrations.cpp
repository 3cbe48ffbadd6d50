/*
 * Follows celebrations from JSON rows to painted pixels: merging a person's occasions into one
 * card, the card's texts and keys, the section's columns and banners, and the decoration of the
 * band. The row helpers build the input, and celebrationsFrom() turns it into the values under
 * test. Tests that create the section or a banner start and stop a fake backend in their own body,
 * while the rest work without one. Several tables pair the widths on both sides of a limit, so
 * moving that limit by one pixel fails a row.
 */
#include "support/norvane_test.h"

#include "hrms_home_test.h"

#include "features/hrms/widgets/celebration.h"
#include "features/hrms/widgets/celebration_wishes.h"
#include "features/hrms/widgets/celebrations_section.h"
#include "features/hrms/widgets/party_banner_painter.h"

#include <QImage>
#include <QJsonDocument>
#include <QPainter>

namespace {

// An undefined code leaves the key out, while null and "" are written as they are. The difference
// matters because the identity rules treat null and empty codes differently.
QJsonObject row(const QJsonValue &code, const QString &user = {}, const QJsonObject &extra = {})
{
    QJsonObject r = extra;
    if (!code.isUndefined())
        r.insert("employee_code", code);
    if (!user.isEmpty())
        r.insert("username", user);
    return r;
}

QJsonObject announcements(const QJsonArray &birthdays, const QJsonArray &anniversaries = {},
                          const QJsonArray &joiners = {})
{
    return {{"birthdays", birthdays},
            {"work_anniversaries", anniversaries},
            {"new_joiners", joiners}};
}

} // namespace

// Grouping the day's occasions per person, the texts and keys of a card, the section's columns
// and the band's decoration.
class TstCelebrations : public QObject
{
    Q_OBJECT

private slots:
    void grouping_data()
    {
        QTest::addColumn<QJsonObject>("source");
        QTest::addColumn<QStringList>("titles");

        const QJsonObject years5{{"years", 5}, {"full_name", "Asha"}};
        QTest::newRow("absent object") << QJsonObject() << QStringList();
        QTest::newRow("nobody") << announcements({}) << QStringList();
        QTest::newRow("birthday and anniversary merge")
            << announcements({row("E7")}, {row("E7", {}, years5)})
            << QStringList{"Birthday & Work Anniversary"};
        // E2's joiner row joins the card opened by its birthday, so E2 stays in front of E1 and
        // E3.
        QTest::newRow("order of first appearance")
            << announcements({row("E2")}, {row("E1", {}, years5)}, {row("E2"), row("E3")})
            << QStringList{"Birthday & New Joiner", "Work Anniversary", "New Joiner"};
        // Rows with neither code nor username may be different people, so each keeps its own card.
        QTest::newRow("no identity never merges")
            << announcements({QJsonObject{}, QJsonObject{}})
            << QStringList{"Birthday", "Birthday"};
        // QJsonValue() is null as well, so both rows carry a null code and are matched by
        // username.
        QTest::newRow("username when code is null")
            << announcements({row(QJsonValue::Null, "asha")}, {}, {row(QJsonValue(), "asha")})
            << QStringList{"Birthday & New Joiner"};
        // An empty code counts as present. The first row is therefore not identified as "asha",
        // the second one is, and they stay two cards.
        QTest::newRow("empty code does not fall back to username")
            << announcements({row("", "asha")}, {}, {row(QJsonValue(), "asha")})
            << QStringList{"Birthday", "New Joiner"};
    }

    void grouping()
    {
        QFETCH(QJsonObject, source);
        QFETCH(QStringList, titles);
        QStringList got;
        for (const Celebration &c : celebrationsFrom(source))
            got << c.title();
        QCOMPARE(got, titles);
    }

    void mergedCard()
    {
        // The wishes sit on the birthday row only, and the merged card still has to carry them.
        const auto list = celebrationsFrom(announcements(
            {row("E7", {}, {{"wishes", QJsonObject{{"comment_count", 2}, {"my_reaction", "🎉"}}}})},
            {row("E7", {}, {{"years", 5}})}));
        QCOMPARE(list.size(), 1);
        const Celebration &c = list.first();
        QCOMPARE(c.emoji(), QStringLiteral("🎂 🎊"));
        // The first occasion supplies the headline; the other one moves to the "also today" lines.
        QCOMPARE(c.headline(), QStringLiteral("Happy Birthday"));
        QVERIFY(c.hasBalloons());
        QVERIFY(c.hasBunting());
        QCOMPARE(c.alsoToday(), QStringList{QStringLiteral("🎊  5 years at Brevanta")});
        // One key per occasion, so a merged card can be partly seen: next year its birthday key is
        // new and its anniversary key is not.
        QCOMPARE(c.seenKeys(2026), (QStringList{"b:E7:2026", "a:E7:5"}));
        QCOMPARE(c.commentCount(), 2);
        QCOMPARE(c.myReaction(), std::optional<QString>(QStringLiteral("🎉")));
        // Code and primary kind alone form the key; the merged anniversary leaves no trace in it.
        QCOMPARE(c.cardKey(), QStringLiteral("E7:BIRTHDAY"));
        QVERIFY(c.canWish());
    }

    void years_data()
    {
        // Raw JSON text, so that numbers and strings reach the code as the parser delivers them.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("years");
        QTest::addColumn<QString>("unit");
        QTest::newRow("one") << QByteArray(R"({"years": 1})") << 1 << "Year";
        QTest::newRow("three") << QByteArray(R"({"years": 3})") << 3 << "Years";
        QTest::newRow("text") << QByteArray(R"({"years": "4"})") << 4 << "Years";
        QTest::newRow("absent") << QByteArray("{}") << 0 << "Years";
        // Text has to be a whole number: "4" counts, but "3.0" gives 0.
        QTest::newRow("text 3.0") << QByteArray(R"({"years": "3.0"})") << 0 << "Years";
        // A fraction is not rounded or cut to 3; it gives 0, the same as an absent value.
        QTest::newRow("fraction") << QByteArray(R"({"years": 3.5})") << 0 << "Years";
    }

    void years()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, years);
        QFETCH(QString, unit);
        QJsonObject r = QJsonDocument::fromJson(json).object();
        r.insert("employee_code", "E1");
        const Celebration c = celebrationsFrom(announcements({}, {r})).first();
        QCOMPARE(c.years(), years);
        // An anniversary's headline is the bare number, and its unit is a separate text.
        QCOMPARE(c.headline(), QString::number(years));
        QCOMPARE(c.headlineUnit(), unit);
    }

    void joinerAndOneYearBehindBirthday()
    {
        const Celebration joiner = celebrationsFrom(announcements({}, {}, {row("E9")})).first();
        QCOMPARE(joiner.headline(), QStringLiteral("Welcome aboard"));
        QVERIFY(!joiner.hasBalloons());
        QVERIFY(!joiner.hasBunting());
        QCOMPARE(joiner.seenKeys(2025), QStringList{"j:E9"});
        // The year does not enter a joiner's key, so a first day is not announced again in a later
        // year.
        QCOMPARE(joiner.seenKeys(2026), QStringList{"j:E9"});
        const Celebration both = celebrationsFrom(announcements({row("E1")}, {row("E1", {}, {{"years", 1}})})).first();
        QCOMPARE(both.alsoToday(), QStringList{QStringLiteral("🎊  1 year at Brevanta")});
        // The ink keeps a fixed lightness of about 0.34; the tolerance absorbs the rounding of
        // colour components.
        QVERIFY(qAbs(Celebration::ink(QColor(0xFFEC4899)).lightnessF() - 0.34) < 0.01);
    }

    void columns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("columns");
        // Three columns begin at exactly 900 and two at 560; one pixel less drops a column.
        QTest::newRow("899") << 899 << 5 << 2;
        QTest::newRow("900") << 900 << 5 << 3;
        QTest::newRow("559") << 559 << 5 << 1;
        QTest::newRow("560") << 560 << 5 << 2;
        // There are no more columns than cards, so a single card takes the full width even at
        // 1200.
        QTest::newRow("single fills") << 1200 << 1 << 1;
    }

    void columns()
    {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(int, columns);
        QCOMPARE(CelebrationsSection::columnsFor(width, count), columns);
        // Three cards of 296 use 888 of the 912, which leaves 24 for the two gaps between them.
        QCOMPARE(CelebrationsSection::cardWidth(912, 3), 296);
    }

    void sectionKeepsCardsByKeyAndHidesWhenEmpty()
    {
        hrms_home_test::Backend b;
        b.start();
        CelebrationsSection section(true, false);
        section.setCelebrations(celebrationsFrom(announcements({row("E1"), row("E2")})));
        QCOMPARE(section.banners().size(), 2);
        CelebrationBanner *first = section.banners().first();
        QCOMPARE(first->bandHeight(), 104);
        QCOMPARE(first->roleLine(), QStringLiteral("Brevanta Capital"));
        section.setCelebrations(
            celebrationsFrom(announcements({row("E1", {}, {{"designation", "Analyst"}})})));
        QCOMPARE(section.banners().size(), 1);
        // Compares pointers: E1's banner has to be the same object, updated in place and not
        // rebuilt, although E2 went away and E1's data changed.
        QCOMPARE(section.banners().first(), first);
        QCOMPARE(first->roleLine(), QStringLiteral("Analyst, Brevanta Capital"));
        section.setCelebrations({});
        QVERIFY(section.isHidden());
        b.stop();
    }

    void wishStripOnlyWithCode()
    {
        hrms_home_test::Backend b;
        b.start();
        CelebrationBanner coded(celebrationsFrom(announcements({row("E1")})).first(), true, true);
        QVERIFY(coded.wishes());
        // The username is enough for a card, but wishes are sent by employee code, so an empty
        // code gets no strip.
        CelebrationBanner uncoded(celebrationsFrom(announcements({row("", "asha")})).first(), true,
                                  true);
        QVERIFY(!uncoded.wishes());
        CelebrationBanner dialog(celebrationsFrom(announcements({row("E1")})).first(), false, false);
        QVERIFY(!dialog.wishes());
        const Celebration both =
            celebrationsFrom(announcements({row("E1")}, {row("E1", {}, {{"years", 5}})})).first();
        // A card with two occasions has a band of 128, against 104 for a single one.
        QCOMPARE(CelebrationBanner(both, true, false).bandHeight(), 128);
        b.stop();
    }

    void bandCounts_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("sags");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("pieces");
        QTest::addColumn<int>("balloons");
        QTest::newRow("300") << 300.0 << 1 << 6 << 11 << 2;
        QTest::newRow("640") << 640.0 << 3 << 12 << 15 << 2;
        QTest::newRow("760") << 760.0 << 4 << 15 << 17 << 2;
        // One pixel past 760 the balloons go from 2 to 4, while the other three counts stay the
        // same.
        QTest::newRow("761") << 761.0 << 4 << 15 << 17 << 4;
        // Even a very narrow band keeps at least one sag and its two balloons.
        QTest::newRow("narrow") << 100.0 << 1 << 5 << 11 << 2;
    }

    void bandCounts()
    {
        QFETCH(qreal, width);
        QFETCH(int, sags);
        QFETCH(int, flags);
        QFETCH(int, pieces);
        QFETCH(int, balloons);
        QCOMPARE(party_banner::sagCount(width), sags);
        QCOMPARE(party_banner::flagCount(width), flags);
        QCOMPARE(party_banner::confettiCount(width), pieces);
        const auto list = party_banner::balloonsFor({width, 104});
        QCOMPARE(list.size(), balloons);
        QVERIFY(list.first().x >= 30);
        // The result must stay below 1 as well as at or above 0, over a spread of inputs.
        for (int i = 0; i < 40; ++i)
            QVERIFY(party_banner::rnd(i, i % 7, 2) >= 0 && party_banner::rnd(i, i % 7, 2) < 1);
    }

    void bandPaintsTheSameTwice()
    {
        // The decoration's random positions depend on the card's seed. If they changed with each
        // paint, the confetti would jump whenever the band is redrawn.
        const Celebration c = celebrationsFrom(announcements({row("E1")})).first();
        const party_banner::Decor decor{c.washes(), c.confetti(), c.accent(), c.hasBalloons(),
                                        c.hasBunting(), c.decorSeed()};
        // Paints into a new image on each call, so the second result cannot inherit pixels from
        // the first. The fill is needed because a new QImage starts with undefined contents.
        auto draw = [&] {
            QImage image(420, 104, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter p(&image);
            party_banner::paint(p, image.size(), decor);
            return image;
        };
        const QImage first = draw();
        QCOMPARE(draw(), first);
        // Two blank images would also be equal, so this makes sure that something was painted.
        QVERIFY(first.pixelColor(0, 0) != QColor(Qt::white)); // the wash is drawn
    }
};
NORVANE_TEST(TstCelebrations)

#include "tst_celebrations.moc"
