/*
 * Serves a product catalogue kept as one record: a tree of categories, their platforms and the
 * platforms' products. A write takes its level from the request path, changes a local copy of the
 * tree through editLevel and hands it to saved, which raises the version, stores the tree and
 * answers with it. Until saved runs the store is untouched, so a handler can refuse before that
 * with nothing to undo. The callbacks given to editLevel report through captured flags, which the
 * handlers turn into 400 or 404.
 */
#include "catalog_views.h"

#include "payment_views.h"

#include <QJsonArray>
#include <functional>

namespace norvane::devserver::catalog {

namespace {

stub::Response refuse(int status, const QString &text)
{
    return stub::Response::json(status, QJsonObject{{QStringLiteral("detail"), text}});
}

// The collection's first record is the catalogue. An empty collection gives an empty object, which
// reads as a catalogue without categories.
QJsonObject treeOf(const ViewContext &c)
{
    const QJsonArray all = c.store.all(c.collection);
    return all.isEmpty() ? QJsonObject() : all.first().toObject();
}

// Which level a path writes: 0 categories, 1 platforms, 2 products; -1 none.
int levelOf(const ViewContext &c)
{
    const QString path = c.request.path;
    if (path.contains(QLatin1String("/categories/")))
        return 0;
    if (path.contains(QLatin1String("/platforms/")))
        return 1;
    if (path.contains(QLatin1String("/products/")))
        return 2;
    return -1;
}

// The key of the list that holds the nodes of a level, so the children of a node are under
// childrenKey(level + 1).
const char *childrenKey(int level)
{
    return level == 0 ? "categories" : level == 1 ? "platforms" : "products";
}

// One run of ids covers all three levels: with category 2, platform 5 and product 9 the result is
// 9 and the next node gets 10. An empty tree gives 0, so its first node gets 1.
qint64 largestId(const QJsonObject &tree)
{
    qint64 top = 0;
    for (const QJsonValue &c : tree.value(QLatin1String("categories")).toArray()) {
        top = std::max(top, c.toObject().value(QLatin1String("id")).toInteger());
        for (const QJsonValue &p : c.toObject().value(QLatin1String("platforms")).toArray()) {
            top = std::max(top, p.toObject().value(QLatin1String("id")).toInteger());
            for (const QJsonValue &q : p.toObject().value(QLatin1String("products")).toArray())
                top = std::max(top, q.toObject().value(QLatin1String("id")).toInteger());
        }
    }
    return top;
}

// Calls edit on the list of level's nodes that holds id (or, with parent, the children of the
// parent node); edit returns false to refuse. Returns whether a list was found.
using Edit = std::function<bool(QJsonArray &)>;

// A parent other than 0 picks the list by its owner, which is how a first child gets into an empty
// list; parent 0 searches for the list that already holds id. There is a single list of
// categories, so level 0 hands it to edit without looking for id, and the result then does not
// tell whether id exists.
bool editLevel(QJsonObject &tree, int level, qint64 parent, qint64 id, const Edit &edit)
{
    QJsonArray cats = tree.value(QLatin1String("categories")).toArray();
    const auto holds = [](const QJsonArray &list, qint64 id) {
        for (const QJsonValue &v : list)
            if (v.toObject().value(QLatin1String("id")).toInteger() == id)
                return true;
        return false;
    };
    bool found = false;
    if (level == 0) {
        found = edit(cats);
    } else {
        // Stops at the first list that edit accepts; a false from edit leaves found false and the
        // search goes on.
        for (qsizetype i = 0; i < cats.size() && !found; ++i) {
            QJsonObject cat = cats.at(i).toObject();
            QJsonArray plats = cat.value(QLatin1String("platforms")).toArray();
            if (level == 1) {
                if (parent ? cat.value(QLatin1String("id")).toInteger() == parent : holds(plats, id)) {
                    found = edit(plats);
                    // Qt's JSON types are values, so an edited list has to be put back into its
                    // platform, its category and the tree in turn; otherwise the change would stay
                    // in the local copy.
                    cat.insert(QStringLiteral("platforms"), plats);
                }
            } else {
                for (qsizetype j = 0; j < plats.size() && !found; ++j) {
                    QJsonObject plat = plats.at(j).toObject();
                    QJsonArray prods = plat.value(QLatin1String("products")).toArray();
                    if (parent ? plat.value(QLatin1String("id")).toInteger() == parent : holds(prods, id)) {
                        found = edit(prods);
                        plat.insert(QStringLiteral("products"), prods);
                        plats.replace(j, plat);
                    }
                }
                cat.insert(QStringLiteral("platforms"), plats);
            }
            cats.replace(i, cat);
        }
    }
    tree.insert(QStringLiteral("categories"), cats);
    return found;
}

// The catalogue as the signed-in person gets it: "can_manage" is theirs (the product master's
// right: a super user, a CRM ADMIN or a holder of manage_products).
QJsonObject shown(const ViewContext &c, QJsonObject tree)
{
    // This is the id of the stored record, not of a node, and it stays out of the answer.
    tree.remove(QStringLiteral("id"));
    tree.insert(QStringLiteral("can_manage"), payments::holdsCrmRight(c, {QStringLiteral("manage_products")}));
    return tree;
}

stub::Response saved(const ViewContext &c, QJsonObject tree)
{
    // Goes up by one with each saved write, from 7 to 8 for instance; a tree without a version
    // counts as 0 and gets 1.
    tree.insert(QStringLiteral("version"), tree.value(QLatin1String("version")).toInt() + 1);
    // Read from the tree, which must still carry it at this point; shown strips it only from the
    // copy that is sent.
    const qint64 id = tree.value(QLatin1String("id")).toInteger();
    c.store.update(c.collection, id, tree);
    return stub::Response::json(c.status, shown(c, tree));
}

} // namespace

stub::Response tree(const ViewContext &c)
{
    return stub::Response::json(200, shown(c, treeOf(c)));
}

stub::Response create(const ViewContext &c)
{
    const int level = levelOf(c);
    const QJsonObject body = c.request.json().toObject();
    const QString label = body.value(QLatin1String("label")).toString().trimmed();
    if (level < 0 || label.isEmpty())
        return refuse(400, QStringLiteral("A label is required."));
    QJsonObject tree = treeOf(c);
    // A platform names its category in the body and a product its platform. 0 stands for no
    // parent, which is right for a category and refused below for the other two.
    const qint64 parent = level == 0 ? 0 : body.value(QLatin1String(level == 1 ? "category" : "platform")).toInteger();
    if (level > 0 && parent <= 0)
        return refuse(400, QStringLiteral("Pick where it belongs."));
    QJsonObject node{{QStringLiteral("id"), largestId(tree) + 1},
                     {QStringLiteral("code"), body.value(QLatin1String("code")).toString().trimmed()},
                     {QStringLiteral("label"), label},
                     {QStringLiteral("is_active"), true}};
    if (level == 1)
        node.insert(QStringLiteral("legacy_code"), body.value(QLatin1String("legacy_code")).toString());
    if (level == 2)
        node.insert(QStringLiteral("field_flag"), body.value(QLatin1String("field_flag")).toString());
    // Categories and platforms start with an empty list of children; a product has none.
    if (level < 2)
        node.insert(QLatin1String(childrenKey(level + 1)), QJsonArray());
    bool duplicate = false;
    const bool found = editLevel(tree, level, parent, 0, [&](QJsonArray &list) {
        // The code is compared with its siblings' only, and an empty one clashes with nothing:
        // "x1" can be added under two platforms but not twice under the same one.
        for (const QJsonValue &v : list)
            duplicate = duplicate || (!node.value(QLatin1String("code")).toString().isEmpty() &&
                                      v.toObject().value(QLatin1String("code")) == node.value(QLatin1String("code")));
        // A new node goes last: beside three siblings it gets sort_order 4.
        node.insert(QStringLiteral("sort_order"), list.size() + 1);
        if (!duplicate)
            list.append(node);
        // True for a duplicate as well, so that found keeps meaning that the parent exists and a
        // clash is answered with 400, not 404.
        return true;
    });
    if (!found)
        return refuse(404, QStringLiteral("Not found."));
    if (duplicate)
        return refuse(400, QStringLiteral("That code is already in use."));
    return saved(c, tree);
}

stub::Response update(const ViewContext &c)
{
    const int level = levelOf(c);
    const qint64 id = c.ids.value(0);
    const QJsonObject body = c.request.json().toObject();
    QJsonObject tree = treeOf(c);
    bool changed = false;
    // The changed flag decides the answer, not editLevel's result, which is true even for a
    // category id that does not exist.
    editLevel(tree, level, 0, id, [&](QJsonArray &list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject n = list.at(i).toObject();
            if (n.value(QLatin1String("id")).toInteger() != id)
                continue;
            // Merges the body key by key and keeps the fields it does not name. id and the list of
            // children are passed over, so a body can't renumber a node or replace what is nested
            // in it.
            for (auto it = body.begin(); it != body.end(); ++it)
                if (it.key() != QLatin1String("id") && it.key() != QLatin1String(childrenKey(std::min(level + 1, 2))))
                    n.insert(it.key(), it.value());
            list.replace(i, n);
            changed = true;
        }
        return true;
    });
    if (!changed)
        return refuse(404, QStringLiteral("Not found."));
    return saved(c, tree);
}

stub::Response remove(const ViewContext &c)
{
    const int level = levelOf(c);
    const qint64 id = c.ids.value(0);
    QJsonObject tree = treeOf(c);
    bool removed = false, used = false;
    editLevel(tree, level, 0, id, [&](QJsonArray &list) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QJsonObject n = list.at(i).toObject();
            if (n.value(QLatin1String("id")).toInteger() != id)
                continue;
            // Returning false leaves the list as it is, and used tells this case from an id that
            // was not found.
            if (!n.value(QLatin1String("usage")).toObject().isEmpty()) {
                used = true;
                return false;
            }
            list.removeAt(i);
            removed = true;
            // Returns at once, because removeAt has shifted the entries behind the removed one.
            return true;
        }
        return true;
    });
    // Tested before removed, which is false in this case too and would answer 404 for a node that
    // exists.
    if (used)
        return refuse(400, QStringLiteral("Remove this product from its leads and customers first."));
    if (!removed)
        return refuse(404, QStringLiteral("Not found."));
    return saved(c, tree);
}

// Searches products alone, so an id that belongs to a category or platform ends in 404. The first
// match answers with the sum of its counts: {"leads": 2, "customers": 1} gives total 3 and
// can_delete false.
stub::Response usage(const ViewContext &c)
{
    const qint64 id = c.ids.value(0);
    for (const QJsonValue &cat : treeOf(c).value(QLatin1String("categories")).toArray())
        for (const QJsonValue &p : cat.toObject().value(QLatin1String("platforms")).toArray())
            for (const QJsonValue &q : p.toObject().value(QLatin1String("products")).toArray()) {
                if (q.toObject().value(QLatin1String("id")).toInteger() != id)
                    continue;
                const QJsonObject counts = q.toObject().value(QLatin1String("usage")).toObject();
                int total = 0;
                for (const QJsonValue &n : counts)
                    total += n.toInt();
                return stub::Response::json(200, QJsonObject{{QStringLiteral("total"), total},
                                                             {QStringLiteral("can_delete"), total == 0},
                                                             {QStringLiteral("counts"), counts}});
            }
    return refuse(404, QStringLiteral("Not found."));
}

} // namespace norvane::devserver::catalog
