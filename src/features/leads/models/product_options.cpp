#include "features/leads/models/product_options.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

// The lookup tables of one applied catalogue, built once per apply.
struct Tables
{
    QList<ProductCategoryGroup> categories;
    QSet<QString> active;           // codes of the active products
    QHash<QString, QString> labels; // code -> full label, active or retired
};

struct CatalogState
{
    QJsonObject catalog;
    Tables tables;
    bool canManage = false;
    QJsonObject fieldFlags;
};

CatalogState &state()
{
    static CatalogState s;
    return s;
}

// The value's text form; "" for a missing or null value.
QString textOf(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        return d == qint64(d) ? QString::number(qint64(d)) : QString::number(d);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

bool isActive(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("is_active"));
    return !(v.isBool() && !v.toBool());
}

// The objects of a list; none when an element is not an object. A missing list is empty.
std::optional<QList<QJsonObject>> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> out;
    if (value.isNull() || value.isUndefined())
        return out;
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray list = value.toArray();
    for (const QJsonValue &item : list) {
        if (!item.isObject())
            return std::nullopt;
        out.append(item.toObject());
    }
    return out;
}

std::optional<Tables> build(const QJsonObject &body)
{
    Tables t;
    const auto categories = objectsOf(body.value(QLatin1String("categories")));
    if (!categories)
        return std::nullopt;
    for (const QJsonObject &cat : *categories) {
        ProductCategoryGroup group;
        group.code = ProductOptions::normalize(textOf(cat.value(QLatin1String("code"))));
        group.label = textOf(cat.value(QLatin1String("label")));
        const bool categoryActive = isActive(cat);
        const auto platforms = objectsOf(cat.value(QLatin1String("platforms")));
        if (!platforms)
            return std::nullopt;
        for (const QJsonObject &plat : *platforms) {
            ProductPlatformGroup platform;
            const QString platformCode =
                ProductOptions::normalize(textOf(plat.value(QLatin1String("code"))));
            platform.label = textOf(plat.value(QLatin1String("label")));
            const bool platformActive = categoryActive && isActive(plat);
            const auto products = objectsOf(plat.value(QLatin1String("products")));
            if (!products)
                return std::nullopt;
            for (const QJsonObject &prod : *products) {
                const QString code =
                    ProductOptions::normalize(textOf(prod.value(QLatin1String("code"))));
                if (code.isEmpty())
                    continue;
                const QString own = textOf(prod.value(QLatin1String("label")));
                const QString full = !platformCode.isEmpty() && !platform.label.isEmpty()
                                         ? platform.label + QLatin1Char(' ') + own
                                         : own;
                t.labels.insert(code, full);
                if (!platformActive || !isActive(prod))
                    continue;
                platform.options.append({code, own, full, group.code});
                t.active.insert(code);
            }
            if (!platform.options.isEmpty())
                group.platforms.append(platform);
        }
        if (!group.platforms.isEmpty())
            t.categories.append(group);
    }
    return t;
}

QString titleCase(const QString &code)
{
    const QStringList parts = code.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QStringList words;
    for (const QString &p : parts)
        words << p.left(1) + p.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

} // namespace

bool ProductOptions::applyCatalog(const QJsonObject &payload)
{
    if (payload.isEmpty())
        return false;
    std::optional<Tables> tables = build(payload);
    if (!tables)
        return false;
    state().catalog = payload;
    state().tables = std::move(*tables);
    return true;
}

QJsonObject ProductOptions::catalog()
{
    return state().catalog;
}

bool ProductOptions::canManage()
{
    return state().canManage;
}

void ProductOptions::setCanManage(bool canManage)
{
    state().canManage = canManage;
}

QJsonObject ProductOptions::fieldFlags()
{
    return state().fieldFlags;
}

void ProductOptions::setFieldFlags(const QJsonObject &flags)
{
    state().fieldFlags = flags;
}

QList<ProductCategoryGroup> ProductOptions::categories()
{
    return state().tables.categories;
}

QString ProductOptions::normalize(const QString &value)
{
    static const QRegularExpression runs(QStringLiteral("_+"));
    QString s = value.trimmed().toUpper();
    s.replace(QLatin1Char('-'), QLatin1Char('_')).replace(QLatin1Char(' '), QLatin1Char('_'));
    s.replace(runs, QStringLiteral("_"));
    while (s.startsWith(QLatin1Char('_')))
        s.remove(0, 1);
    while (s.endsWith(QLatin1Char('_')))
        s.chop(1);
    return s;
}

QStringList ProductOptions::legacySelected(const QStringList &codes)
{
    const Tables &t = state().tables;
    QStringList out;
    for (const QString &raw : codes) {
        const QString code = normalize(raw);
        if (!code.isEmpty() && !t.active.contains(code) && !out.contains(code))
            out << code;
    }
    return out;
}

QString ProductOptions::fullLabel(const QString &code)
{
    const QString c = normalize(code);
    if (c.isEmpty())
        return {};
    const auto it = state().tables.labels.constFind(c);
    return it != state().tables.labels.constEnd() ? *it : titleCase(c);
}
