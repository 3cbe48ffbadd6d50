/*
 * Holds the current product catalogue and answers lookups of labels, categories, flags and retired
 * codes from it. A body, from the server or from the built-in table, goes through
 * buildProductCatalog, which turns it into lists and hashes once; applyCatalog then swaps the
 * finished result in. Lookups normalise their input and read the shared current catalogue, which
 * is built from the default table if nothing was applied before. Answers can therefore change
 * after a successful applyCatalog.
 */
#include "features/leads/models/product_options.h"

#include "core/json.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <exception>
#include <memory>
#include <optional>

namespace {

// The prepared tables of one applied catalogue.
struct ProductCatalog
{
    // Only platforms and categories with at least one active product are kept here.
    QList<ProductCategoryGroup> categories;
    // Active products in catalogue order. A code listed twice appears twice here, while byCode
    // keeps one option for it.
    QList<ProductOption> all;
    QHash<QString, ProductOption> byCode; // active products
    QHash<QString, QString> labels;       // code -> full label, active or retired
    QHash<QString, QString> retired;      // code -> full label
    QHash<QString, QString> aliases;      // normalised older form -> code
    QHash<QString, QString> fieldFlags;   // code -> non-empty flag, active or retired
};

// One product per row, with its category and platform repeated. Rows of one category and platform
// must stand together, because productDefaultBody opens a new group whenever either code changes.
struct ProductDefault
{
    const char *category;
    const char *categoryLabel;
    bool categoryActive;
    const char *platform;
    const char *platformLabel;
    const char *platformLegacy;
    const char *code;
    const char *label;
    const char *fieldFlag;
};

// The catalogue that serves until the server's arrives, product by product in order.
// clang-format off
constexpr ProductDefault kProductDefaults[] = {
    {"UL", "Unlisted Shares", true, "", "", "", "UL_PRE_IPO", "Pre-IPO", "unlisted"},
    {"UL", "Unlisted Shares", true, "", "", "", "UL_EXCLUSIVE", "Exclusive", "unlisted"},
    {"RECOVERY_OF_ASSETS", "Recovery of Assets", true, "", "", "", "RECOVERY", "Recovery of Shares", "recovery"},
    {"RECOVERY_OF_ASSETS", "Recovery of Assets", true, "", "", "", "RECOVERY_MF", "Recovery of Mutual Funds", "recovery"},
    {"WEALTH", "Wealth", true, "RIDAV", "RIDAV", "MOSFL", "RIDAV_DEMAT", "Demat", "demat"},
    {"WEALTH", "Wealth", true, "RIDAV", "RIDAV", "MOSFL", "RIDAV_MF", "Mutual Fund", "mutual_fund"},
    {"WEALTH", "Wealth", true, "RIDAV", "RIDAV", "MOSFL", "RIDAV_AIF", "AIF", ""},
    {"WEALTH", "Wealth", true, "RIDAV", "RIDAV", "MOSFL", "RIDAV_PMS", "PMS", ""},
    {"WEALTH", "Wealth", true, "RIDAV", "RIDAV", "MOSFL", "RIDAV_INSURANCE", "Insurance", ""},
    {"WEALTH", "Wealth", true, "PRUDENT", "Prudent", "PRUDENT", "PRUDENT_MF", "Mutual Fund", "mutual_fund"},
    {"WEALTH", "Wealth", true, "PRUDENT", "Prudent", "PRUDENT", "PRUDENT_INSURANCE", "Insurance", ""},
    {"WEALTH", "Wealth", true, "KESTROM", "Kestrom", "KESTROM", "KESTROM_MF", "Mutual Fund", "mutual_fund"},
    {"LEGACY", "Retired", false, "", "", "", "MWFM", "Advisory - MWFM", ""},
    {"LEGACY", "Retired", false, "", "", "", "DEMAT", "Demat", "demat"},
    {"LEGACY", "Retired", false, "", "", "", "AIF", "AIF", ""},
    {"LEGACY", "Retired", false, "", "", "", "DEBT", "Debt Products", ""},
    {"LEGACY", "Retired", false, "", "", "", "PMS", "PMS", ""},
    {"LEGACY", "Retired", false, "", "", "", "INSURANCE", "Insurance", ""},
    {"LEGACY", "Retired", false, "", "", "", "MF", "Mutual Funds", "mutual_fund"},
    {"LEGACY", "Retired", false, "", "", "", "UNLISTED", "Unlisted Shares", "unlisted"},
    {"LEGACY", "Retired", false, "", "", "", "IAP", "IAP", ""},
    {"LEGACY", "Retired", false, "", "", "", "MOSFL", "RIDAV", ""},
    {"LEGACY", "Retired", false, "", "", "", "KESTROM", "KESTROM", ""},
    {"LEGACY", "Retired", false, "", "", "", "PRUDENT", "PRUDENT", ""},
};
// clang-format on

// The default as a catalogue body (version 0), grouped in table order.
QJsonObject productDefaultBody()
{
    QJsonArray categories;
    QJsonObject category;
    QJsonArray platforms;
    QJsonObject platform;
    QJsonArray products;
    // An empty object means that no platform is open. The products are inserted only on closing,
    // since QJsonObject stores a copy of the array and later additions would not reach it.
    auto closePlatform = [&] {
        if (platform.isEmpty())
            return;
        platform.insert(QStringLiteral("products"), products);
        platforms.append(platform);
        platform = {};
        products = {};
    };
    auto closeCategory = [&] {
        // The open platform must be closed first, or it would be missing from this category's list
        // and end up in the next one.
        closePlatform();
        if (category.isEmpty())
            return;
        category.insert(QStringLiteral("platforms"), platforms);
        categories.append(category);
        category = {};
        platforms = {};
    };
    QString lastCategory;
    QString lastPlatform;
    for (const ProductDefault &d : kProductDefaults) {
        const QString cat = QString::fromUtf8(d.category);
        const QString plat = QString::fromUtf8(d.platform);
        if (category.isEmpty() || cat != lastCategory) {
            closeCategory();
            category = {{QStringLiteral("code"), cat},
                        {QStringLiteral("label"), QString::fromUtf8(d.categoryLabel)},
                        {QStringLiteral("is_active"), d.categoryActive}};
            lastCategory = cat;
        }
        // The emptiness test matters when the category changes but the platform code does not:
        // UL_EXCLUSIVE and RECOVERY both have an empty platform code, and only the platform
        // emptied by closeCategory makes a new one start.
        if (platform.isEmpty() || plat != lastPlatform) {
            closePlatform();
            platform = {{QStringLiteral("code"), plat},
                        {QStringLiteral("label"), QString::fromUtf8(d.platformLabel)},
                        {QStringLiteral("legacy_code"), QString::fromUtf8(d.platformLegacy)}};
            // The products carry no flag of their own; those under LEGACY become retired through
            // their category and platform.
            if (!d.categoryActive)
                platform.insert(QStringLiteral("is_active"), false);
            lastPlatform = plat;
        }
        products.append(
            QJsonObject{{QStringLiteral("code"), QString::fromUtf8(d.code)},
                        {QStringLiteral("label"), QString::fromUtf8(d.label)},
                        {QStringLiteral("field_flag"), QString::fromUtf8(d.fieldFlag)}});
    }
    // The last category is still open when the loop ends; without this call the LEGACY products
    // would be missing.
    closeCategory();
    return {{QStringLiteral("version"), 0}, {QStringLiteral("categories"), categories}};
}

bool productIsActive(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("is_active"));
    // A missing flag means active, which the default body relies on for its products.
    return !(v.isBool() && !v.toBool());
}

// The objects of a list; none when the value is no list or an element is not an object. A
// missing or null list is empty.
std::optional<QList<QJsonObject>> productObjects(const QJsonValue &value)
{
    QList<QJsonObject> out;
    if (value.isNull() || value.isUndefined())
        return out;
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    out.reserve(list.size());
    for (const QJsonValue &item : list) {
        // One element of the wrong kind rejects the whole list and with it the whole catalogue, so
        // a damaged reply is never applied in part.
        if (!item.isObject())
            return std::nullopt;
        out.append(item.toObject());
    }
    return out;
}

// Older forms: every full label and every active product's own label, normalised, that is
// not itself a product code and is claimed by exactly one code.
QHash<QString, QString> productAliases(const ProductCatalog &c)
{
    // Collects the codes that claim each form. In the default catalogue "Pre-IPO" becomes PRE_IPO
    // and is claimed by UL_PRE_IPO alone, so it is an alias; "Mutual Fund" is claimed by the
    // RIDAV, Prudent and Kestrom funds and is dropped as ambiguous.
    QHash<QString, QSet<QString>> claims;
    auto offer = [&](const QString &form, const QString &code) {
        const QString key = ProductOptions::normalize(form);
        // A real code must never be redirected: the label "RIDAV Demat" normalises to RIDAV_DEMAT,
        // itself a code, and is not offered.
        if (key.isEmpty() || c.labels.contains(key))
            return;
        claims[key].insert(code);
    };
    for (auto it = c.labels.cbegin(); it != c.labels.cend(); ++it)
        offer(it.value(), it.key());
    for (const ProductOption &o : c.all)
        offer(o.label, o.code);
    QHash<QString, QString> out;
    for (auto it = claims.cbegin(); it != claims.cend(); ++it) {
        if (it.value().size() == 1)
            out.insert(it.key(), *it.value().cbegin());
    }
    return out;
}

// Returns nothing for a body of the wrong shape or without an active product. Unnamed details are
// tolerated, but a list with a wrong element is not.
std::optional<ProductCatalog> buildProductCatalog(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    ProductCatalog c;
    const auto categories = productObjects(value.toObject().value(QLatin1String("categories")));
    if (!categories)
        return std::nullopt;
    for (const QJsonObject &cat : *categories) {
        ProductCategoryGroup group;
        group.code = ProductOptions::normalize(json::text(cat, QStringLiteral("code")));
        group.label = json::text(cat, QStringLiteral("label"));
        const bool categoryActive = productIsActive(cat);
        const auto platforms = productObjects(cat.value(QLatin1String("platforms")));
        if (!platforms)
            return std::nullopt;
        for (const QJsonObject &plat : *platforms) {
            ProductPlatformGroup platform;
            const QString platformCode =
                ProductOptions::normalize(json::text(plat, QStringLiteral("code")));
            platform.label = json::text(plat, QStringLiteral("label"));
            // Inactivity passes downwards: an inactive category retires all its platforms, and an
            // inactive platform all its products.
            const bool platformActive = categoryActive && productIsActive(plat);
            // The platform's label goes in front only when it has both a code and a label:
            // RIDAV_MF gets the full label "RIDAV Mutual Fund", while UL_PRE_IPO stays "Pre-IPO".
            const bool named = !platformCode.isEmpty() && !platform.label.isEmpty();
            const auto products = productObjects(plat.value(QLatin1String("products")));
            if (!products)
                return std::nullopt;
            for (const QJsonObject &prod : *products) {
                const QString code =
                    ProductOptions::normalize(json::text(prod, QStringLiteral("code")));
                // A product without a code cannot be looked up and is passed over without
                // rejecting the catalogue.
                if (code.isEmpty())
                    continue;
                const QString own = json::text(prod, QStringLiteral("label"));
                const QString full = named ? platform.label + QLatin1Char(' ') + own : own;
                // Label and flag are recorded before the test for retirement, so that old leads
                // with retired codes can still be shown and classified.
                c.labels.insert(code, full);
                const QString flag = json::text(prod, QStringLiteral("field_flag"));
                if (!flag.isEmpty())
                    c.fieldFlags.insert(code, flag);
                if (!platformActive || !productIsActive(prod)) {
                    c.retired.insert(code, full);
                    continue;
                }
                const ProductOption option{code, own, full, group.code};
                platform.options.append(option);
                c.all.append(option);
            }
            if (!platform.options.isEmpty())
                group.platforms.append(platform);
        }
        if (!group.platforms.isEmpty())
            c.categories.append(group);
    }
    // A body without "categories" gets this far as an empty list and is refused here, so it cannot
    // replace a working catalogue with an empty one.
    if (c.all.isEmpty())
        return std::nullopt;
    for (const ProductOption &o : c.all)
        c.byCode.insert(o.code, o); // a code met twice: the later option
    // This must come last: whether a form is itself a code, or is claimed twice, is known only
    // when all products have been read.
    c.aliases = productAliases(c);
    return c;
}

// The one shared slot, null until the first lookup or a successful applyCatalog. Replacing its
// content destroys the previous catalogue, so a reference from productCatalog() must not be kept
// across applyCatalog.
std::unique_ptr<ProductCatalog> &currentProductCatalog()
{
    static std::unique_ptr<ProductCatalog> current;
    return current;
}

// The current catalogue; the default on first use when none was applied.
const ProductCatalog &productCatalog()
{
    std::unique_ptr<ProductCatalog> &current = currentProductCatalog();
    // The default is dereferenced without a test, so kProductDefaults must keep at least one
    // active product.
    if (!current)
        current = std::make_unique<ProductCatalog>(*buildProductCatalog(productDefaultBody()));
    return *current;
}

QString productTitleCase(const QString &code)
{
    const QStringList parts = code.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QStringList words;
    words.reserve(parts.size());
    // The first character stays as it is and the rest is lowered: "OLD_PLAN" gives "Old Plan".
    for (const QString &p : parts)
        words << p.left(1) + p.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

bool ProductOptions::applyCatalog(const QJsonValue &body)
{
    try {
        // The new catalogue is built completely before the swap, so after a false result or an
        // exception the previous one still serves.
        std::optional<ProductCatalog> built = buildProductCatalog(body);
        if (!built)
            return false;
        currentProductCatalog() = std::make_unique<ProductCatalog>(std::move(*built));
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

QJsonObject ProductOptions::defaultCatalog()
{
    return productDefaultBody();
}

QList<ProductCategoryGroup> ProductOptions::categories()
{
    return productCatalog().categories;
}

QList<ProductOption> ProductOptions::all()
{
    return productCatalog().all;
}

QString ProductOptions::normalize(const QString &value)
{
    QString s = value.trimmed().toUpper();
    QString out;
    out.reserve(s.size());
    for (const QChar ch : std::as_const(s)) {
        // Hyphens, blanks and underscores all count as separators, and a run of them leaves one
        // underscore: " Pre - IPO " gives PRE_IPO.
        const QChar c = (ch == QLatin1Char('-') || ch == QLatin1Char(' ')) ? QLatin1Char('_') : ch;
        if (c == QLatin1Char('_') && out.endsWith(QLatin1Char('_')))
            continue;
        out.append(c);
    }
    // Runs are already merged, so removing one character at each end is enough; a text of
    // separators alone becomes empty.
    if (out.startsWith(QLatin1Char('_')))
        out.remove(0, 1);
    if (out.endsWith(QLatin1Char('_')))
        out.chop(1);
    return out;
}

QString ProductOptions::canonical(const QString &value)
{
    const QString code = normalize(value);
    if (code.isEmpty())
        return {};
    const ProductCatalog &c = productCatalog();
    // A code of the catalogue, active or retired, wins over an alias. Text that is neither comes
    // back normalised and is not dropped, so unknown codes survive.
    if (c.labels.contains(code))
        return code;
    return c.aliases.value(code, code);
}

QStringList ProductOptions::canonicalList(const QStringList &values)
{
    QStringList out;
    for (const QString &v : values) {
        const QString code = canonical(v);
        // Duplicates are judged after the conversion: with the default catalogue "MF" and "Mutual
        // Funds" both give MF, which is listed once, at its first place.
        if (!code.isEmpty() && !out.contains(code))
            out << code;
    }
    return out;
}

// Active products give their short label, "Mutual Fund" for RIDAV_MF, and retired ones their full
// label. Aliases are not followed: "Pre-IPO" is looked up as PRE_IPO, found nowhere in the default
// catalogue, and gives "Pre Ipo". Use canonical() first where older forms may occur.
QString ProductOptions::label(const QString &code)
{
    const QString c = normalize(code);
    if (c.isEmpty())
        return {};
    const ProductCatalog &t = productCatalog();
    if (const auto it = t.byCode.constFind(c); it != t.byCode.cend())
        return it->label;
    if (const auto it = t.labels.constFind(c); it != t.labels.cend())
        return *it;
    return productTitleCase(c);
}

QString ProductOptions::fullLabel(const QString &code)
{
    const QString c = normalize(code);
    if (c.isEmpty())
        return {};
    const ProductCatalog &t = productCatalog();
    if (const auto it = t.labels.constFind(c); it != t.labels.cend())
        return *it;
    return productTitleCase(c);
}

QStringList ProductOptions::labelsOf(const QStringList &codes)
{
    QStringList out;
    for (const QString &code : codes) {
        // Blank codes are left out, so the result can be shorter than the input and must not be
        // matched to it by index. Duplicates stay.
        if (!normalize(code).isEmpty())
            out << fullLabel(code);
    }
    return out;
}

bool ProductOptions::isUnlisted(const QString &code)
{
    const QString c = normalize(code);
    if (c.isEmpty())
        return false;
    const ProductCatalog &t = productCatalog();
    // Membership of the active category UL is enough, whatever the product's flag says.
    if (const auto it = t.byCode.constFind(c); it != t.byCode.cend() && it->category == u"UL")
        return true;
    if (t.labels.contains(c) || t.aliases.contains(c))
        return t.fieldFlags.value(c) == u"unlisted";
    // A server catalogue need not list the retired codes old leads still carry ("UNLISTED",
    // "UNLISTED_SHARES"): those are read from the built-in catalogue's retired products.
    static const ProductCatalog builtIn = *buildProductCatalog(productDefaultBody());
    const QString legacy = builtIn.labels.contains(c) ? c : builtIn.aliases.value(c);
    // Only the built-in catalogue's retired products count here. UNLISTED_SHARES leads through its
    // alias to UNLISTED, which is retired and flagged; UL_PRE_IPO is active there and so gives
    // false at this point.
    return builtIn.retired.contains(legacy) && builtIn.fieldFlags.value(legacy) == u"unlisted";
}

bool ProductOptions::isUnlisted(const QStringList &codes)
{
    for (const QString &code : codes) {
        if (isUnlisted(code))
            return true;
    }
    return false;
}

QString ProductOptions::fieldFlagOf(const QString &code)
{
    // Retired products keep their flag; an unknown code or one without a flag gives an empty text.
    // Aliases are not resolved.
    return productCatalog().fieldFlags.value(normalize(code));
}

QString ProductOptions::categoryOf(const QString &code)
{
    const ProductCatalog &t = productCatalog();
    const auto it = t.byCode.constFind(normalize(code));
    // Looks among active products only, so a retired code has no category here although its label
    // is known.
    return it != t.byCode.cend() ? it->category : QString();
}

bool ProductOptions::isLegacy(const QString &code)
{
    // True only for codes the current catalogue itself lists as inactive; a code it does not
    // mention is neither legacy nor known.
    return productCatalog().retired.contains(normalize(code));
}

bool ProductOptions::isKnown(const QString &code)
{
    return productCatalog().byCode.contains(normalize(code));
}

QStringList ProductOptions::legacySelected(const QStringList &codes)
{
    const ProductCatalog &t = productCatalog();
    QStringList out;
    for (const QString &raw : codes) {
        const QString code = normalize(raw);
        // Wider than isLegacy: whatever is not active counts, including unknown codes. With the
        // default catalogue RIDAV_MF, mf, MF, FOO gives MF, FOO.
        if (!code.isEmpty() && !t.byCode.contains(code) && !out.contains(code))
            out << code;
    }
    return out;
}
