#include "features/lead_list/models/lead_filter_options.h"

#include "core/register/parallel.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"

#include <QSet>
#include <algorithm>
#include <vector>

const QString LeadFilterOptions::kAll = QStringLiteral("ALL");

namespace {

void add(QSet<QString> &set, const QString &value)
{
    if (!value.isEmpty())
        set.insert(value);
}

QStringList sortedBy(const QSet<QString> &values,
                     const std::function<QString(const QString &)> &key)
{
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(values.size());
    for (const QString &v : values)
        keyed.append({key(v), v});
    std::sort(keyed.begin(), keyed.end());
    QStringList out;
    out.reserve(keyed.size());
    for (const auto &[k, v] : keyed)
        out.append(v);
    return out;
}

QStringList sorted(const QSet<QString> &values)
{
    QStringList out(values.cbegin(), values.cend());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

namespace {

// The values of the rows [begin, end) that the options are gathered from: the key texts by
// their numbers (a row costs a few integer inserts; texts are read once per distinct value),
// the products by text, a list shared by many rows looked at once in a row.
struct Gathered
{
    QSet<QString> products;
    QSet<quint32> tls, categories, stars, sources, users;

    void merge(const Gathered &other)
    {
        products.unite(other.products);
        for (auto [to, from] : {std::pair(&tls, &other.tls), {&categories, &other.categories},
                                {&stars, &other.stars}, {&sources, &other.sources},
                                {&users, &other.users}})
            to->unite(*from);
    }
};

// The texts of ids, trimmed (as the options show them), the empty ones left out.
QSet<QString> textsOf(const QSet<quint32> &ids, bool trim)
{
    QSet<QString> out;
    for (quint32 id : ids)
        add(out, trim ? LeadKeyText::fromId(id).text().trimmed() : LeadKeyText::fromId(id).text());
    return out;
}

template <typename KeysOf>
LeadFilterOptions filterOptionsOf(int count, const KeysOf &keysOf, const QString &tl)
{
    // Gathered in parts on the pool (each part its own sets), then merged.
    const int chunk = register_core::chunkFor(count, 4096);
    std::vector<Gathered> parts(std::size_t(count / chunk + 1));
    register_core::forEachChunk(count, chunk, [&](int begin, int end) {
        Gathered &g = parts[std::size_t(begin / chunk)];
        const QString *lastProducts = nullptr;
        for (int row = begin; row < end; ++row) {
            const auto [origin, keys] = keysOf(row);
            if (origin == LeadOrigin::Held)
                continue;
            const LeadRowKeys &k = *keys;
            if (k.products.constData() != lastProducts || k.products.isEmpty()) {
                lastProducts = k.products.constData();
                for (const QString &p : k.products)
                    g.products.insert(p);
            }
            g.tls.insert(k.tl.id());
            g.categories.insert(k.category.id());
            g.stars.insert(k.star.id());
            g.sources.insert(k.source.id());
            if (tl.isEmpty() || k.tl.text() == tl)
                g.users.insert(k.user.id());
        }
    });
    Gathered merged;
    for (const Gathered &g : parts)
        merged.merge(g);
    struct
    {
        QSet<QString> products, tls, categories, stars, sources, users;
    } all{merged.products,
          textsOf(merged.tls, true),
          textsOf(merged.categories, true),
          textsOf(merged.stars, false),
          textsOf(merged.sources, true),
          textsOf(merged.users, true)};
    const QSet<QString> &products = all.products, &tls = all.tls, &categories = all.categories,
                        &stars = all.stars, &sources = all.sources, &users = all.users;
    LeadFilterOptions o;
    o.products << sortedBy(products,
                           [](const QString &c) { return ProductOptions::fullLabel(c).toLower(); });
    o.categories << sorted(categories);
    o.stars << sorted(stars);
    o.sources << sortedBy(
        sources, [](const QString &s) { return LeadFieldOptions::sourceLabel(s).toLower(); });
    o.tls = sorted(tls);
    o.users = sorted(users);
    return o;
}

} // namespace

LeadFilterOptions LeadFilterOptions::from(const LeadListModel &model, const QString &tl)
{
    return filterOptionsOf(
        model.rowCount(),
        [&](int row) { return std::pair(model.originAt(row), &model.keysAt(row)); }, tl);
}

LeadFilterOptions LeadFilterOptions::from(const std::vector<LeadListModel::Row> &rows,
                                          const QString &tl)
{
    return filterOptionsOf(
        int(rows.size()),
        [&](int row) {
            const LeadListModel::Row &r = rows[std::size_t(row)];
            return std::pair(r.origin, &r.keys());
        },
        tl);
}
