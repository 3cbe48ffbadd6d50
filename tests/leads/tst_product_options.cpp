/*
 * Checks product lookups against the built-in catalogue and against JSON bodies assembled here.
 * The catalogue is shared state behind ProductOptions, so init() puts the built-in one back before
 * each test function and each data row, and a test may replace it without cleaning up. The helpers
 * nest from the inside out: products go into a platform, platforms into a category, categories
 * into a body, which applyCatalog() takes or refuses. The tests then read the outcome through the
 * same lookups as for the built-in catalogue. A slot ending in _data fills the rows for the slot
 * named before the suffix.
 */
#include "support/norvane_test.h"

#include "features/leads/models/product_options.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

// The code is a QJsonValue so that a test can send something other than a string, such as the
// number 7 in appliedBodyReplacesEverything(). Flag and active state can both be left out of the
// object altogether.
QJsonObject optionsProduct(const QJsonValue &code, const QString &label, const QString &flag = {},
                           std::optional<bool> active = {})
{
    QJsonObject p{{QStringLiteral("code"), code}, {QStringLiteral("label"), label}};
    // The default {} is a null QString and leaves the key out, while an explicit "" is not null
    // and would be written as an empty flag.
    if (!flag.isNull())
        p.insert(QStringLiteral("field_flag"), flag);
    // An empty optional leaves is_active out, and groupsHoldOnlyActiveProducts() relies on a
    // product without the key counting as active. Only an explicit false retires it.
    if (active)
        p.insert(QStringLiteral("is_active"), *active);
    return p;
}

QJsonObject optionsBody(const QJsonArray &categories)
{
    return {{QStringLiteral("version"), 3}, {QStringLiteral("categories"), categories}};
}

// The label is derived from the code, so "A" gets "A label". The platforms are passed on
// unchecked, which lets a test place malformed content inside a category.
QJsonObject optionsCategory(const QString &code, const QJsonArray &platforms,
                            std::optional<bool> active = {})
{
    QJsonObject c{{QStringLiteral("code"), code},
                  {QStringLiteral("label"), code + QStringLiteral(" label")},
                  {QStringLiteral("platforms"), platforms}};
    if (active)
        c.insert(QStringLiteral("is_active"), *active);
    return c;
}

// An empty code and label describe products that sit directly under their category, with no
// platform name to put before their labels.
QJsonObject optionsPlatform(const QJsonValue &code, const QString &label,
                            const QJsonArray &products, std::optional<bool> active = {})
{
    QJsonObject p{{QStringLiteral("code"), code},
                  {QStringLiteral("label"), label},
                  {QStringLiteral("products"), products}};
    if (active)
        p.insert(QStringLiteral("is_active"), *active);
    return p;
}

} // namespace

// Lookups over the built-in catalogue, and what makes a body usable.
class TstProductOptions : public QObject
{
    Q_OBJECT

private slots:
    // The result is checked because every expectation on the built-in catalogue depends on it. If
    // this fails, Qt Test skips the test function instead of running it against leftovers from an
    // earlier one.
    void init() { QVERIFY(ProductOptions::applyCatalog(ProductOptions::defaultCatalog())); }

    // Flattens the nested groups into one string per category, so that a single comparison covers
    // codes, platform names, product counts and order at every level.
    void defaultGroups()
    {
        const QList<ProductCategoryGroup> cats = ProductOptions::categories();
        QStringList shape;
        for (const ProductCategoryGroup &c : cats) {
            QStringList platforms;
            // The platform under UL has an empty label, so its part starts with the bracket, as in
            // "UL:(2)".
            for (const ProductPlatformGroup &p : c.platforms)
                platforms << QStringLiteral("%1(%2)").arg(p.label).arg(p.options.size());
            shape << c.code + QLatin1Char(':') + platforms.join(QLatin1Char(','));
        }
        // The counts 2 + 2 + 5 + 2 + 1 give the 12 active products that
        // refusedBodiesKeepTheCatalogue() expects from all().
        QCOMPARE(shape, (QStringList{"UL:(2)", "RECOVERY_OF_ASSETS:(2)",
                                     "WEALTH:RIDAV(5),Prudent(2),Kestrom(1)"}));
        int retired = 0;
        for (const QString code : {"MWFM", "DEMAT", "AIF", "DEBT", "PMS", "INSURANCE", "MF",
                                   "UNLISTED", "IAP", "MOSFL", "KESTROM", "PRUDENT"}) {
            // A code counts only if it is legacy and also not known, because isKnown() answers for
            // active products alone. One wrong code takes the sum below 12.
            retired += ProductOptions::isLegacy(code) && !ProductOptions::isKnown(code) ? 1 : 0;
        }
        QCOMPARE(retired, 12);
        // all() runs in group order: indexes 0 and 1 are UL, 2 and 3 are the recovery products, so
        // 4 is the first product under RIDAV. Its full label is the platform name followed by its
        // own label.
        QCOMPARE(ProductOptions::all().at(4),
                 (ProductOption{"RIDAV_DEMAT", "Demat", "RIDAV Demat", "WEALTH"}));
    }

    // The rows pin an order of precedence: the text is normalised, a product code is then kept as
    // it is, active or retired, a label or alias is mapped to its code, and text that matches
    // nothing comes back in normalised form.
    void canonical_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code");
        QTest::newRow("typed label") << "  pre-ipo  "
                                     << "UL_PRE_IPO";
        QTest::newRow("code") << "UL_PRE_IPO"
                              << "UL_PRE_IPO";
        QTest::newRow("retired code stays") << "MOSFL"
                                            << "MOSFL";
        // The labels of retired products resolve too: RIDAV is no code in the built-in catalogue
        // but the label of the retired MOSFL.
        QTest::newRow("retired product's label") << "RIDAV"
                                                 << "MOSFL";
        // Three active products share this label, so it points to none of them and only the
        // normalised text is returned. The full labels further down, such as "RIDAV Mutual Fund",
        // are unambiguous and do resolve.
        QTest::newRow("claimed by three") << "mutual fund"
                                          << "MUTUAL_FUND";
        // QString compares null and empty as equal, so this row accepts either as the result.
        QTest::newRow("null") << QString() << "";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("unknown") << "brand new"
                                 << "BRAND_NEW";
        // Every alias of the built-in catalogue.
        QTest::newRow("PRE_IPO") << "PRE_IPO"
                                 << "UL_PRE_IPO";
        QTest::newRow("EXCLUSIVE") << "Exclusive"
                                   << "UL_EXCLUSIVE";
        QTest::newRow("RECOVERY_OF_SHARES") << "Recovery of Shares"
                                            << "RECOVERY";
        QTest::newRow("RECOVERY_OF_MUTUAL_FUNDS") << "recovery of mutual funds"
                                                  << "RECOVERY_MF";
        QTest::newRow("RIDAV_MUTUAL_FUND") << "RIDAV Mutual Fund"
                                           << "RIDAV_MF";
        QTest::newRow("PRUDENT_MUTUAL_FUND") << "Prudent Mutual Fund"
                                             << "PRUDENT_MF";
        QTest::newRow("KESTROM_MUTUAL_FUND") << "Kestrom Mutual Fund"
                                             << "KESTROM_MF";
        // The row names of this block are the normalised forms of their values: "Advisory - MWFM"
        // is looked up as ADVISORY_MWFM.
        QTest::newRow("ADVISORY_MWFM") << "Advisory - MWFM"
                                       << "MWFM";
        QTest::newRow("DEBT_PRODUCTS") << "Debt Products"
                                       << "DEBT";
        QTest::newRow("MUTUAL_FUNDS") << "Mutual Funds"
                                      << "MF";
        QTest::newRow("UNLISTED_SHARES") << "Unlisted Shares"
                                         << "UNLISTED";
        // Forms that are product codes themselves are never aliases.
        QTest::newRow("Demat is a retired code") << "Demat"
                                                 << "DEMAT";
        QTest::newRow("RIDAV Demat is a code") << "RIDAV Demat"
                                               << "RIDAV_DEMAT";
        QTest::newRow("Prudent Insurance is a code") << "Prudent Insurance"
                                                     << "PRUDENT_INSURANCE";
    }

    void canonical()
    {
        QFETCH(QString, value);
        QFETCH(QString, code);
        QCOMPARE(ProductOptions::canonical(value), code);
    }

    // Unlike canonical(), this works on the characters alone. "Pre-IPO" ends as PRE_IPO here and
    // is not taken on to UL_PRE_IPO.
    void normalize_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("code");
        QTest::newRow("blanks and hyphen") << "  pre-ipo  "
                                           << "PRE_IPO";
        // A run of separators becomes one underscore, otherwise this would end as MUTUAL__FUND and
        // miss the label it stands for.
        QTest::newRow("two blanks") << "Mutual  Fund"
                                    << "MUTUAL_FUND";
        QTest::newRow("edge underscores") << "__ul_pre_ipo__"
                                          << "UL_PRE_IPO";
        QTest::newRow("hyphen between blanks") << "Advisory - MWFM"
                                               << "ADVISORY_MWFM";
        // Nothing is left once the edge underscores are stripped. The list lookups depend on this
        // to drop entries such as " - ".
        QTest::newRow("only underscores") << "___"
                                          << "";
        // A tab between letters is not treated as a separator; only the letters change case.
        QTest::newRow("tab inside stays") << "a\tb"
                                          << "A\tB";
    }

    void normalize()
    {
        QFETCH(QString, value);
        QFETCH(QString, code);
        QCOMPARE(ProductOptions::normalize(value), code);
    }

    // In these rows the two labels differ only for active products under a named platform. Each
    // other row expects the same text twice.
    void labels_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fullLabel");
        QTest::newRow("active under a platform") << "RIDAV_DEMAT"
                                                 << "Demat"
                                                 << "RIDAV Demat";
        QTest::newRow("active, lower case") << "prudent_mf"
                                            << "Mutual Fund"
                                            << "Prudent Mutual Fund";
        QTest::newRow("active without platform") << "UL_PRE_IPO"
                                                 << "Pre-IPO"
                                                 << "Pre-IPO";
        QTest::newRow("retired") << "DEMAT"
                                 << "Demat"
                                 << "Demat";
        // Code and label have nothing in common here, so a lookup that missed the entry and
        // title-cased the code would give "Mosfl" and fail.
        QTest::newRow("retired platform name") << "MOSFL"
                                               << "RIDAV"
                                               << "RIDAV";
        // The code is split at its underscores and the empty part between the two is skipped, so
        // no double blank appears in the label.
        QTest::newRow("unknown title-cased") << "new__kind_x"
                                             << "New Kind X"
                                             << "New Kind X";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("blank") << "  "
                               << ""
                               << "";
    }

    void labels()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QString, fullLabel);
        QCOMPARE(ProductOptions::label(code), label);
        QCOMPARE(ProductOptions::fullLabel(code), fullLabel);
    }

    void listLookups()
    {
        // The entries "" and " - " both normalise to nothing and add no label, while foreign_code
        // is unknown and gets a title-cased one.
        QCOMPARE(ProductOptions::labelsOf({"UL_PRE_IPO", "", "foreign_code", " - "}),
                 (QStringList{"Pre-IPO", "Foreign Code"}));
        // Retired and unknown codes once each, normalised; active ones in any case dropped.
        QCOMPARE(
            ProductOptions::legacySelected({"UL_PRE_IPO", "mf", "MF", "", "new-thing", "ridav_mf"}),
            (QStringList{"MF", "NEW_THING"}));
        // "Pre-IPO" resolves to the code that follows it, so the two merge into one entry.
        QCOMPARE(ProductOptions::canonicalList({"Pre-IPO", "UL_PRE_IPO", ""}),
                 QStringList{"UL_PRE_IPO"});
        // The result keeps the order of the input, through a retired label, a full label and an
        // unknown value.
        QCOMPARE(ProductOptions::canonicalList({"ridav", "RIDAV Mutual Fund", "xyz"}),
                 (QStringList{"MOSFL", "RIDAV_MF", "XYZ"}));
    }

    void flagsAndCategories_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<bool>("unlisted");
        QTest::newRow("retired with flag") << QStringList{"UNLISTED"} << true;
        // One matching code is enough, wherever it stands in the list and in whatever case.
        QTest::newRow("lower case among others") << QStringList{"RIDAV_MF", "ul_exclusive"} << true;
        QTest::newRow("wealth only") << QStringList{"RIDAV_MF", "DEMAT"} << false;
        // The text becomes PRE_IPO, which is not the code UL_PRE_IPO. The step from alias to code
        // is left to canonical(), so a caller holding typed text has to take it first.
        QTest::newRow("alias is not normalised away") << QStringList{"Pre-IPO"} << false;
        QTest::newRow("empty list") << QStringList{} << false;
    }

    void flagsAndCategories()
    {
        QFETCH(QStringList, codes);
        QFETCH(bool, unlisted);
        QCOMPARE(ProductOptions::isUnlisted(codes), unlisted);
        // A retired product can lack a category and still have a field flag, so neither may be
        // inferred from the other.
        QCOMPARE(ProductOptions::categoryOf(QStringLiteral("DEMAT")), QString());
        QCOMPARE(ProductOptions::fieldFlagOf(QStringLiteral("DEMAT")), QStringLiteral("demat"));
        QCOMPARE(ProductOptions::categoryOf(QStringLiteral("recovery_mf")),
                 QStringLiteral("RECOVERY_OF_ASSETS"));
        // A known product without a flag gives an empty string, so an empty flag does not mean
        // that the code is unknown.
        QCOMPARE(ProductOptions::fieldFlagOf(QStringLiteral("RIDAV_AIF")), QString());
        QVERIFY(ProductOptions::isKnown(QStringLiteral("ridav-aif")));
        QVERIFY(!ProductOptions::isKnown(QStringLiteral("AIF")));
    }

    // A body is refused either because no active product is left in it or because some part has
    // the wrong JSON type. The column holds a QJsonValue, as some bodies are no object at all.
    void refusedBodiesKeepTheCatalogue_data()
    {
        QTest::addColumn<QJsonValue>("body");
        // This product is valid and active, so the rows that use it are refused for what surrounds
        // it.
        const QJsonArray product{optionsProduct("X_ONE", "One")};
        // The product itself is active; the inactive category around it is what takes it out.
        QTest::newRow("every category inactive") << QJsonValue(
            optionsBody({optionsCategory("A", {optionsPlatform("", "", product)}, false)}));
        QTest::newRow("every product inactive") << QJsonValue(optionsBody({optionsCategory(
            "A", {optionsPlatform("", "", {optionsProduct("X", "X", {}, false)})})}));
        QTest::newRow("no products")
            << QJsonValue(optionsBody({optionsCategory("A", {optionsPlatform("", "", {})})}));
        QTest::newRow("no categories") << QJsonValue(QJsonObject{{"can_manage", true}});
        // The first category would do on its own. One malformed neighbour refuses the whole body
        // instead of being skipped.
        QTest::newRow("element not an object") << QJsonValue(optionsBody(
            {optionsCategory("A", {optionsPlatform("", "", product)}), QStringLiteral("oops")}));
        QTest::newRow("product not an object") << QJsonValue(
            optionsBody({optionsCategory("A", {optionsPlatform("", "", {product[0], 7})})}));
        QTest::newRow("platforms not a list")
            << QJsonValue(optionsBody({QJsonObject{{"code", "A"}, {"platforms", "x"}}}));
        QTest::newRow("not an object") << QJsonValue(QJsonArray{optionsBody({})});
        QTest::newRow("null") << QJsonValue();
    }

    void refusedBodiesKeepTheCatalogue()
    {
        QFETCH(QJsonValue, body);
        QVERIFY(!ProductOptions::applyCatalog(body));
        // Twelve is the size of the catalogue that init() applied, so a body taken over in part
        // would show here.
        QCOMPARE(ProductOptions::all().size(), 12);
        // Only the built-in catalogue maps this label to MOSFL, so the label lookup has to survive
        // the refusal as well as the product list.
        QCOMPARE(ProductOptions::canonical(QStringLiteral("ridav")), QStringLiteral("MOSFL"));
    }

    // The groups list only active products; a category left without any is dropped, and a
    // retired product keeps its platform's name.
    void groupsHoldOnlyActiveProducts()
    {
        // UL has one active product, WEALTH one active and one retired, and EMPTY only a retired
        // one, which leaves two categories.
        const QJsonObject body = optionsBody(
            {optionsCategory("UL",
                             {optionsPlatform("", "", {optionsProduct("ul-exclusive", "Excl")})}),
             optionsCategory(
                 "WEALTH", {optionsPlatform("RIDAV", "RIDAV",
                                            {optionsProduct("RIDAV_MF", "Mutual Fund"),
                                             optionsProduct("RIDAV_OLD", "Old Plan", {}, false)})}),
             optionsCategory("EMPTY",
                             {optionsPlatform("", "", {optionsProduct("E1", "E1", {}, false)})})});
        QVERIFY(ProductOptions::applyCatalog(body));
        const QList<ProductCategoryGroup> cats = ProductOptions::categories();
        QCOMPARE(cats.size(), 2);
        QCOMPARE(cats.at(0).platforms.at(0).label, QString());
        // Codes from the body are normalised when it is applied: "ul-exclusive" is stored as
        // UL_EXCLUSIVE.
        QCOMPARE(cats.at(0).platforms.at(0).options.at(0).code, QStringLiteral("UL_EXCLUSIVE"));
        const ProductPlatformGroup ridav = cats.at(1).platforms.at(0);
        QCOMPARE(ridav.options.size(), 1);
        QCOMPARE(ridav.options.at(0),
                 (ProductOption{"RIDAV_MF", "Mutual Fund", "RIDAV Mutual Fund", "WEALTH"}));
        // Retiring a product takes it out of isKnown() but not out of the label lookups checked
        // next.
        QVERIFY(!ProductOptions::isKnown(QStringLiteral("RIDAV_OLD")));
        QCOMPARE(ProductOptions::fullLabel(QStringLiteral("RIDAV_OLD")),
                 QStringLiteral("RIDAV Old Plan"));
    }

    void appliedBodyReplacesEverything()
    {
        // W_OLD has no is_active of its own and is retired through its inactive platform. The
        // category codes are in lower case to show that they are normalised too.
        const QJsonObject body = optionsBody(
            {optionsCategory("ul", {optionsPlatform("", "",
                                                    {optionsProduct("UL_A", "Alpha", "UNLISTED"),
                                                     optionsProduct("", "No code", "unlisted"),
                                                     QJsonObject{{"label", "Missing code"}}})}),
             optionsCategory(
                 "wealth",
                 {optionsPlatform("", "Labelled only", {optionsProduct("W_ONE", "One", "demat")}),
                  optionsPlatform(42, "Numbered", {optionsProduct(7, "Seven")}),
                  optionsPlatform("OLD", "Old", {optionsProduct("W_OLD", "Gone", "unlisted")},
                                  false)})});
        QVERIFY(ProductOptions::applyCatalog(body));
        // The three are UL_A, W_ONE and 7; W_OLD is left out because it is retired.
        QCOMPARE(ProductOptions::all().size(), 3); // the products without a code are skipped
        QCOMPARE(ProductOptions::categories().at(0).code, QStringLiteral("UL"));
        // A platform with a label but no code gives its products their own labels.
        QCOMPARE(ProductOptions::fullLabel(QStringLiteral("W_ONE")), QStringLiteral("One"));
        // A number sent as a code is its digits.
        QCOMPARE(ProductOptions::fullLabel(QStringLiteral("7")), QStringLiteral("Numbered Seven"));
        // Flags compare exactly: "UNLISTED" is no flag, but the category UL still counts.
        QCOMPARE(ProductOptions::fieldFlagOf(QStringLiteral("UL_A")), QStringLiteral("UNLISTED"));
        QVERIFY(ProductOptions::isUnlisted(QStringLiteral("UL_A")));
        QVERIFY(ProductOptions::isUnlisted(QStringLiteral("W_OLD"))); // retired, flag unlisted
        QVERIFY(ProductOptions::isLegacy(QStringLiteral("W_OLD")));
        // For a retired product from an applied body even the short label carries the platform
        // name, whereas an active one shows it in fullLabel() only.
        QCOMPARE(ProductOptions::label(QStringLiteral("W_OLD")), QStringLiteral("Old Gone"));
        // The old catalogue is gone as a whole.
        QVERIFY(!ProductOptions::isKnown(QStringLiteral("UL_PRE_IPO")));
        // The label RIDAV went with the old catalogue, so the text matches nothing and comes back
        // merely normalised.
        QCOMPARE(ProductOptions::canonical(QStringLiteral("ridav")), QStringLiteral("RIDAV"));
        QCOMPARE(ProductOptions::canonical(QStringLiteral("alpha")), QStringLiteral("UL_A"));
        // Old leads keep the retired unlisted codes the server's catalogue no longer lists.
        QVERIFY(ProductOptions::isUnlisted(QStringLiteral("UNLISTED")));
        // The spelled-out form is recognised as well, although the applied body has no product or
        // label like it.
        QVERIFY(ProductOptions::isUnlisted(QStringLiteral("unlisted shares")));
        QVERIFY(!ProductOptions::isUnlisted(QStringLiteral("DEMAT")));
        QVERIFY(!ProductOptions::isUnlisted(QStringLiteral("UL_PRE_IPO"))); // not retired
        QVERIFY(!ProductOptions::isUnlisted(QStringLiteral("W_ONE")));
    }
};

// The .moc file has to be included after the class because Q_OBJECT is used in a .cpp file. Qt
// Test finds the slots through the meta-object code in it.
NORVANE_TEST(TstProductOptions)
#include "tst_product_options.moc"
