#include "features/lead_list/models/lead_filter_options.h"

#include "core/register/parallel.h"
#include "features/lead_list/models/lead_list_model.h"
#include "features/leads/models/lead_field_options.h"
#include "features/leads/models/product_options.h"

#include <QSet>
#include <algorithm>
#include <cstdint>
#include <iterator>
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
// their numbers, one flag each (a row costs a few stores; texts are read once per distinct
// value), the products by text, a list shared by many rows read once while it repeats.
struct Gathered
{
    QSet<QString> products;
    std::vector<std::uint8_t> tls, categories, stars, sources, users;

    explicit Gathered(std::size_t ids)
        : tls(ids), categories(ids), stars(ids), sources(ids), users(ids)
    {}
};

// The texts of the ids flagged in any part, trimmed (as the options show them), the empty
// ones left out.
QSet<QString> textsOf(const std::vector<Gathered> &parts,
                      std::vector<std::uint8_t> Gathered::*field, bool trim)
{
    QSet<QString> out;
    const std::size_t ids = parts.empty() ? 0 : (parts.front().*field).size();
    for (std::size_t id = 1; id < ids; ++id) {
        const bool seen = std::any_of(parts.cbegin(), parts.cend(),
                                      [&](const Gathered &g) { return (g.*field)[id] != 0; });
        if (!seen)
            continue;
        const QString &text = LeadKeyText::fromId(quint32(id)).text();
        add(out, trim ? text.trimmed() : text);
    }
    return out;
}

template <typename KeysOf>
LeadFilterOptions filterOptionsOf(int count, const KeysOf &keysOf, const QString &tl)
{
    // Gathered in parts on the pool (each part its own flags), then merged. Every key was made
    // before this call, so its number is below the table's size now.
    const std::size_t ids = LeadKeyText::tableSize() + 1;
    const int chunk = register_core::chunkFor(count, 4096);
    std::vector<Gathered> parts(std::size_t(count / chunk + 1), Gathered(ids));
    register_core::forEachChunk(count, chunk, [&](int begin, int end) {
        Gathered &g = parts[std::size_t(begin / chunk)];
        const QString *seenLists[4] = {};
        for (int row = begin; row < end; ++row) {
            const auto [origin, keys] = keysOf(row);
            if (origin == LeadOrigin::Held)
                continue;
            const LeadRowKeys &k = *keys;
            if (!k.products.isEmpty() &&
                std::find(std::begin(seenLists), std::end(seenLists),
                          k.products.constData()) == std::end(seenLists)) {
                std::rotate(std::begin(seenLists), std::end(seenLists) - 1, std::end(seenLists));
                seenLists[0] = k.products.constData();
                for (const QString &p : k.products)
                    g.products.insert(p);
            }
            g.tls[k.tl.id()] = 1;
            g.categories[k.category.id()] = 1;
            g.stars[k.star.id()] = 1;
            g.sources[k.source.id()] = 1;
            if (tl.isEmpty() || k.tl.text() == tl)
                g.users[k.user.id()] = 1;
        }
    });
    QSet<QString> productCodes;
    for (const Gathered &g : parts)
        productCodes.unite(g.products);
    struct
    {
        QSet<QString> products, tls, categories, stars, sources, users;
    } all{productCodes,
          textsOf(parts, &Gathered::tls, true),
          textsOf(parts, &Gathered::categories, true),
          textsOf(parts, &Gathered::stars, false),
          textsOf(parts, &Gathered::sources, true),
          textsOf(parts, &Gathered::users, true)};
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
