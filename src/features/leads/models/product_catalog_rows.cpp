/*
 * Reads the catalogue reply into nested category, platform and product rows, and the usage reply
 * of one product into ordered counts. The category and platform readers pass their lists to
 * catalogRows, which calls the row type's own fromJson, so one skipped counter travels down the
 * whole tree. Usage is read twice from the same bytes: once as JSON for the values and once by a
 * small scanner for the key order, which QJsonObject does not keep.
 */
#include "features/leads/models/product_catalog_rows.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/net/record_path.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {

qint64 catalogRowId(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("id"));
    // Only a JSON number gets as far as readRecordId; an id sent as the text "12" makes the row
    // unreadable.
    const std::optional<qint64> id = v.isDouble() ? net::readRecordId(v) : std::nullopt;
    if (!id)
        throw AppError(QStringLiteral("Unexpected response from the server."));
    return *id;
}

bool catalogRowActive(const QJsonObject &o)
{
    const QJsonValue v = o.value(QLatin1String("is_active"));
    // Only a literal false switches a row off; a missing flag, null or the number 0 leaves it
    // active.
    return !(v.isBool() && !v.toBool());
}

// The fields every catalogue row reads alike: the id (none makes the row unreadable), code, label
// and active unless false.
template <typename T>
T catalogRowHead(const QJsonObject &o)
{
    T r;
    r.id = catalogRowId(o);
    r.code = json::text(o, QStringLiteral("code"));
    r.label = json::text(o, QStringLiteral("label"));
    r.isActive = catalogRowActive(o);
    return r;
}

// The sum of count over rows.
template <typename Row, typename Count>
int catalogSum(const QList<Row> &rows, Count count)
{
    int n = 0;
    for (const Row &r : rows)
        n += count(r);
    return n;
}

// The rows of a list read by T::fromJson; a missing list is empty, anything else unreadable.
// A row that is no object or cannot be read is left out and added to *skipped.
template <typename T>
QList<T> catalogRows(const QJsonObject &o, const QString &key, int *skipped)
{
    QList<T> out;
    const QJsonValue v = o.value(key);
    if (v.isNull() || v.isUndefined())
        return out;
    // Inside a platform this exception reaches the catalogRows call that reads the platforms, so a
    // platform whose "products" is a text is left out as a whole.
    if (!v.isArray())
        throw AppError(QStringLiteral("Unexpected response from the server."));
    for (const QJsonValue &item : v.toArray()) {
        // Each row has its own try, so one bad row does not cost its neighbours. A platform fails
        // before any of its products is read, and so adds one to the count however many it holds.
        try {
            if (!item.isObject())
                throw AppError(QStringLiteral("Unexpected response from the server."));
            out.append(T::fromJson(item.toObject(), skipped));
        } catch (const AppError &) {
            if (skipped)
                ++*skipped;
        }
    }
    return out;
}

// Walks a JSON text far enough to list the keys of the top-level object's "counts" object in
// the order they were written (QJsonObject sorts its keys).
class UsageKeyScan
{
public:
    // Only a reference is kept, so the bytes must outlive the scanner.
    explicit UsageKeyScan(const QByteArray &text) : m_text(text) {}

    // Stops at the first thing it does not expect and returns the keys found so far. It must cope
    // with broken text, because fromReply's two arguments may be evaluated in either order and the
    // scan can run before the parser has rejected the body.
    QStringList countKeys()
    {
        QStringList keys;
        space();
        if (!take('{'))
            return keys;
        while (true) {
            space();
            QString key;
            if (!string(&key))
                return keys;
            space();
            if (!take(':'))
                return keys;
            space();
            if (key == u"counts" && peek() == '{') {
                keys = objectKeys(); // a later "counts" replaces it, as in QJsonObject
            } else if (!value()) {
                return keys;
            }
            space();
            if (!take(','))
                return keys;
        }
    }

private:
    char peek() const { return m_at < m_text.size() ? m_text.at(m_at) : '\0'; }

    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    void space()
    {
        while (m_at < m_text.size() && QByteArrayView(" \t\r\n").contains(m_text.at(m_at)))
            ++m_at;
    }

    bool string(QString *out)
    {
        const qsizetype start = m_at;
        if (!take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at++);
            if (c == '\\') {
                // The escaped character is stepped over so that \" does not end the string. At the
                // end of the text this can move m_at past the size, which is why reads compare
                // with "less than" first.
                ++m_at;
            } else if (c == '"') {
                if (out) {
                    // QJsonDocument takes an array or object at the top level, so the quoted key
                    // is wrapped in brackets to have its escapes decoded. The result then equals
                    // the key QJsonObject holds.
                    const QByteArray token = '[' + m_text.mid(start, m_at - start) + ']';
                    *out = QJsonDocument::fromJson(token).array().at(0).toString();
                }
                return true;
            }
        }
        return false;
    }

    bool value()
    {
        const char c = peek();
        if (c == '"')
            return string(nullptr);
        if (c == '{' || c == '[') {
            // Both bracket kinds share one depth, and strings are skipped whole so that brackets
            // inside them do not count: {"a":[1,"}"]} goes 1, 2, 1, 0.
            int depth = 0;
            while (m_at < m_text.size()) {
                const char d = peek();
                if (d == '"') {
                    if (!string(nullptr))
                        return false;
                    continue;
                }
                ++m_at;
                if (d == '{' || d == '[')
                    ++depth;
                else if ((d == '}' || d == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !QByteArrayView(",}] \t\r\n").contains(peek()))
            ++m_at;
        // A number, true, false or null needs at least one character; an empty value fails and
        // ends the scan.
        return m_at > start;
    }

    QStringList objectKeys()
    {
        QStringList keys;
        take('{');
        space();
        if (take('}'))
            return keys;
        while (true) {
            space();
            QString key;
            if (!string(&key))
                return keys;
            // A repeated key moves to its last place: leads, customers, leads gives customers,
            // leads.
            keys.removeAll(key);
            keys << key;
            space();
            if (!take(':'))
                return keys;
            space();
            if (!value())
                return keys;
            space();
            if (!take(','))
                return keys;
        }
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
};

} // namespace

// A product has no rows below it and so nothing to skip; the parameter exists because catalogRows
// passes it to every row type.
CatalogProductRow CatalogProductRow::fromJson(const QJsonObject &o, int *)
{
    CatalogProductRow r = catalogRowHead<CatalogProductRow>(o);
    r.fieldFlag = json::text(o, QStringLiteral("field_flag"));
    return r;
}

int CatalogPlatformRow::activeProductCount() const
{
    return catalogSum(products, [](const CatalogProductRow &p) { return p.isActive ? 1 : 0; });
}

CatalogPlatformRow CatalogPlatformRow::fromJson(const QJsonObject &o, int *skipped)
{
    CatalogPlatformRow r = catalogRowHead<CatalogPlatformRow>(o);
    r.products = catalogRows<CatalogProductRow>(o, QStringLiteral("products"), skipped);
    return r;
}

int CatalogCategoryRow::productCount() const
{
    return catalogSum(platforms, [](const CatalogPlatformRow &p) { return int(p.products.size()); });
}

int CatalogCategoryRow::activeProductCount() const
{
    // An active platform with 2 of 3 products active and an inactive one with 4 active products
    // give 2 here, but 7 in productCount().
    return catalogSum(platforms, [](const CatalogPlatformRow &p) { return p.isActive ? p.activeProductCount() : 0; });
}

CatalogCategoryRow CatalogCategoryRow::fromJson(const QJsonObject &o, int *skipped)
{
    CatalogCategoryRow r = catalogRowHead<CatalogCategoryRow>(o);
    r.platforms = catalogRows<CatalogPlatformRow>(o, QStringLiteral("platforms"), skipped);
    return r;
}

QString ProductUsage::summary() const
{
    QStringList parts;
    for (const auto &[name, count] : counts)
        parts << QString::number(count) + QLatin1Char(' ') + name.toLower();
    return parts.join(QStringLiteral(", "));
}

ProductUsage ProductUsage::fromJson(const QJsonObject &o, const QStringList &countOrder)
{
    ProductUsage u;
    u.total = int(json::decimal(o, QStringLiteral("total")));
    u.canDelete = o.value(QLatin1String("can_delete")).toBool(false);
    const QJsonObject counts = json::object(o, QStringLiteral("counts"));
    QStringList keys;
    // countOrder affects only the order. Names that "counts" lacks are ignored, and keys the scan
    // did not reach follow in QJsonObject's sorted order, so an incomplete scan loses no count.
    for (const QString &k : countOrder) {
        if (counts.contains(k) && !keys.contains(k))
            keys << k;
    }
    for (const QString &k : counts.keys()) {
        if (!keys.contains(k))
            keys << k;
    }
    for (const QString &k : keys)
        u.counts.append({k, int(json::decimal(counts, k))});
    return u;
}

ProductUsage ProductUsage::fromReply(const QByteArray &body)
{
    return fromJson(json::parseObject(body), UsageKeyScan(body).countKeys());
}
