/*
 * Checks the chain that turns register rows into what a table shows: ranked sort keys, a proxy
 * that searches, filters and sorts, and a table view on top. A small in-memory model feeds the
 * proxy; its editing methods change the items, bring the cached search text and keys in line, and
 * let the proxy hear of it through model signals. Random edits are compared with a plain filter
 * and stable sort written out here, while fixed cases pin down which signals are sent, how ties
 * are ordered and how often the table paints.
 */
#include "support/norvane_test.h"

#include "core/register/register_model.h"
#include "core/register/register_proxy.h"
#include "core/register/register_view.h"

#include <QAbstractItemModelTester>
#include <QEvent>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <functional>

using register_core::SortKeys;

namespace {

// Tests fill this by brace lists, so the field order (name, amount, group) matters.
struct Item
{
    QString name;
    double amount = 0;
    QString group;
};

// ColumnCount must stay last: it is the number of columns, used by the model and for picking
// random sort columns.
enum { NameColumn, AmountColumn, GroupColumn, ColumnCount };

// A register of items: searched by name and group, sorted by name (text) or amount (number).
class ItemModel : public RegisterModel
{
public:
    // Open to the tests for reading. Changes go through the methods below, since a direct edit
    // would leave the caches and the proxy behind.
    QList<Item> items;
    // Counts calls of sortKey, so a test can show that no key was worked out. It is mutable
    // because sortKey is const, and atomic so that calls from several threads would be counted
    // correctly.
    mutable QAtomicInt keyCalls = 0;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(items.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : ColumnCount;
    }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return {};
        const Item &item = items.at(index.row());
        switch (index.column()) {
        case NameColumn:
            return item.name;
        case AmountColumn:
            return item.amount;
        default:
            return item.group;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return QStringLiteral("col%1").arg(section);
        return {};
    }
    // The type of the key decides how a column sorts: amounts stay numbers, while names are
    // lower-cased so that case does not affect their order.
    QVariant sortKey(int row, int column) const override
    {
        ++keyCalls;
        const Item &item = items.at(row);
        if (column == AmountColumn)
            return item.amount;
        return column == NameColumn ? item.name.toLower() : item.group;
    }

    // The caches are reset after the new items are in place and before endResetModel, because
    // listeners read the model again as soon as that call sends its signal.
    void setItems(const QList<Item> &list)
    {
        beginResetModel();
        items = list;
        resetCaches();
        endResetModel();
    }
    // Rows read elsewhere, with the keys of one column worked out there.
    void setItems(const QList<Item> &list, int keyColumn, SortKeys keys)
    {
        beginResetModel();
        items = list;
        resetCaches({}, keyColumn, std::move(keys));
        endResetModel();
    }
    // The item is replaced first, then the row's cached content is marked as changed, and
    // dataChanged comes last, so a listener finds the new state everywhere.
    void change(int row, const Item &item)
    {
        items[row] = item;
        rowContentChanged(row);
        emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    }
    // The cached rows shift together with the items, between the begin and end calls. Otherwise
    // each later row would be paired with its neighbour's cached text and keys once listeners are
    // told.
    void remove(int row)
    {
        beginRemoveRows({}, row, row);
        items.removeAt(row);
        removeCachedRows(row, 1);
        endRemoveRows();
    }
    // The row may equal the number of items, which appends. The item is in place before its cache
    // entry is added.
    void insert(int row, const Item &item)
    {
        beginInsertRows({}, row, row);
        items.insert(row, item);
        insertCachedRows(row, 1);
        endInsertRows();
    }

protected:
    // Name and group become one lower-case text: "Tata Steel 4" in group "a" gives "tata steel 4 a
    // ".
    QString buildSearchIndex(int row) const override
    {
        return (items.at(row).name + ' ' + items.at(row).group).toLower() + ' ';
    }
};

// Adds an exact match on the group to the search and sorting of the base class; a row must pass
// both the group and the query to be shown.
class ItemProxy : public RegisterProxy
{
public:
    QString group; // empty: every group

    // The field is set before the filter is invalidated, because acceptsRow reads it when rows are
    // tested again.
    void setGroup(const QString &g)
    {
        group = g;
        invalidateRowFilter();
    }

protected:
    // The cast is unchecked, so this proxy may only be given an ItemModel as its source.
    bool acceptsRow(int row) const override
    {
        return group.isEmpty() ||
               static_cast<ItemModel *>(registerModel())->items.at(row).group == group;
    }
};

// Counts the paint events of the widget it filters.
class PaintCounter : public QObject
{
public:
    // The count belongs to the caller and must live as long as events are filtered.
    explicit PaintCounter(int *count) : m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_count;
        // Returning false passes the event on, so the widget still paints.
        return false;
    }

private:
    int *m_count;
};

// Several names share words, so that queries such as "ta", "tata" and "tata c" narrow the rows
// step by step.
const QStringList kNames{"Reliance Retail", "Tata Capital", "NSE India", "Orbit Pharma",
                         "Hero FinCorp",    "Tata Steel",   "Orbit Labs"};

// Amounts are whole numbers from 0 to 19, so a list of 300 items is bound to contain equal keys
// and puts the order of ties to the test.
Item randomItem(QRandomGenerator &random)
{
    return {kNames.at(random.bounded(int(kNames.size()))) + QLatin1Char(' ') +
                QString::number(random.bounded(100)),
            double(random.bounded(20)), random.bounded(2) ? "a" : "b"};
}

QList<Item> randomItems(QRandomGenerator &random, int count)
{
    QList<Item> items;
    for (int i = 0; i < count; ++i)
        items << randomItem(random);
    return items;
}

// What the proxy must show, worked out plainly: the passing rows in the model's order,
// stably sorted by the column.
std::vector<int> expectedRows(const ItemModel &model, const ItemProxy &proxy)
{
    // Without a query there are no tokens, and all_of then accepts every row. Tokens hold no
    // blanks, so the closing blank of the model's search text makes no difference here.
    const QStringList tokens = proxy.query().toLower().simplified().split(' ', Qt::SkipEmptyParts);
    std::vector<int> rows;
    for (int row = 0; row < model.items.size(); ++row) {
        const Item &item = model.items.at(row);
        const QString text = (item.name + ' ' + item.group).toLower();
        if (!proxy.group.isEmpty() && item.group != proxy.group)
            continue;
        if (std::all_of(tokens.begin(), tokens.end(),
                        [&](const QString &t) { return text.contains(t); }))
            rows.push_back(row);
    }
    // A negative column means no sorting: the rows stay in the model's order.
    const int column = proxy.sortColumn();
    if (column >= 0) {
        const auto less = [&](int a, int b) {
            const QVariant x = model.sortKey(a, column);
            const QVariant y = model.sortKey(b, column);
            // Amounts are compared as numbers; as text, 10 would come before 9.
            if (column == AmountColumn)
                return x.toDouble() < y.toDouble();
            return x.toString() < y.toString();
        };
        // Descending order swaps the operands instead of reversing the ascending list, so ties
        // stay in row order: amounts 2, 1, 2, 1 give rows 0, 2, 1, 3, where a reversal would give
        // 2, 0, 3, 1.
        if (proxy.sortOrder() == Qt::AscendingOrder)
            std::stable_sort(rows.begin(), rows.end(), less);
        else
            std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return less(b, a); });
    }
    return rows;
}

// Reads the rows the way a view does, through index and mapToSource, so the result can be held
// against the proxy's own sourceRows list.
std::vector<int> shownRows(const ItemProxy &proxy)
{
    std::vector<int> rows;
    for (int row = 0; row < proxy.rowCount(); ++row)
        rows.push_back(proxy.mapToSource(proxy.index(row, NameColumn)).row());
    return rows;
}

} // namespace

// Column keys ranked once; sorting by them keeps equal keys in row order.
class TstSortKeys : public QObject
{
    Q_OBJECT

private slots:
    void stableOrder_data()
    {
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QList<int>>("ascending");
        QTest::addColumn<QList<int>>("descending");
        // As text, "10" and "100" would come before "9". Rows 0 and 3 are equal and keep that
        // order in both directions.
        QTest::newRow("numbers by value, not as text")
            << QVariantList{9.0, 10.0, 100.0, 9.0} << QList<int>{0, 3, 1, 2}
            << QList<int>{2, 1, 0, 3};
        // The empty text comes first, then "B" before "a", since capital letters have the lower
        // character codes.
        QTest::newRow("texts by character codes")
            << QVariantList{"b", "B", "a", "b", ""} << QList<int>{4, 1, 2, 0, 3}
            << QList<int>{0, 3, 2, 1, 4};
        // One text makes the whole column sort as text: "10", "100", "9", which are rows 1, 2, 0.
        QTest::newRow("a text among numbers: all by text")
            << QVariantList{9.0, "10", 100.0} << QList<int>{1, 2, 0} << QList<int>{0, 2, 1};
        QTest::newRow("all equal")
            << QVariantList{1.0, 1.0, 1.0} << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
    }
    void stableOrder()
    {
        QFETCH(QVariantList, keys);
        QFETCH(QList<int>, ascending);
        QFETCH(QList<int>, descending);
        const SortKeys sorted =
            SortKeys::build(int(keys.size()), [&keys](int row) { return keys.at(row); });
        const auto asList = [](const std::vector<int> &v) {
            return QList<int>(v.begin(), v.end());
        };
        QCOMPARE(asList(sorted.order(Qt::AscendingOrder)), ascending);
        QCOMPARE(asList(sorted.order(Qt::DescendingOrder)), descending);
    }

    // Keys changed, removed and inserted one at a time give the order a fresh build gives.
    void editsMatchRebuild()
    {
        // The fixed seed repeats the same run. A plain list of keys receives the same edits as the
        // ranked keys and serves as the source for the fresh build.
        QRandomGenerator random(3);
        for (const bool numeric : {true, false}) {
            QVariantList keys;
            const auto key = [&]() -> QVariant {
                // With 30 possible values for 200 keys, ties are certain, so an edited key must
                // also find its right place among equal ones.
                const int n = random.bounded(30);
                return numeric ? QVariant(double(n)) : QVariant(QString::number(n));
            };
            for (int i = 0; i < 200; ++i)
                keys << key();
            SortKeys edited =
                SortKeys::build(int(keys.size()), [&](int row) { return keys.at(row); });
            for (int step = 0; step < 300; ++step) {
                const int row = random.bounded(int(keys.size()));
                switch (random.bounded(3)) {
                case 0:
                    keys[row] = key();
                    edited.update(row, keys[row]);
                    break;
                case 1:
                    keys.removeAt(row);
                    edited.removeRows(row, 1);
                    break;
                default:
                    keys.insert(row, key());
                    // The list already holds the new key at this row, so both sides get the same
                    // value.
                    edited.insertRows(row, {keys[row]});
                    break;
                }
            }
            const SortKeys fresh =
                SortKeys::build(int(keys.size()), [&](int row) { return keys.at(row); });
            QCOMPARE(edited.order(Qt::AscendingOrder), fresh.order(Qt::AscendingOrder));
            QCOMPARE(edited.order(Qt::DescendingOrder), fresh.order(Qt::DescendingOrder));
        }
    }
};

// The shown rows of a register: search, filter and sort, and what views are told.
class TstRegisterProxy : public QObject
{
    Q_OBJECT

    ItemModel *m_model = nullptr;
    ItemProxy *m_proxy = nullptr;

private slots:
    // Qt Test runs init and cleanup around each test function, so every test starts with an empty
    // model and a proxy without query, group or sorting chosen by an earlier test.
    void init()
    {
        m_model = new ItemModel;
        m_proxy = new ItemProxy;
        m_proxy->setSourceModel(m_model);
    }
    void cleanup()
    {
        // The proxy goes first, while the model it reads from still exists.
        delete m_proxy;
        delete m_model;
    }

    // Any mix of searches, filters, sorts and row changes shows exactly the rows a plain
    // filter and stable sort would, and keeps the model contract.
    void agreesWithPlainFilterAndSort()
    {
        // The tester listens to the proxy's signals and checks the item model rules as they
        // arrive; a breach counts as a test failure.
        QAbstractItemModelTester tester(m_proxy,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QRandomGenerator random(11);
        m_model->setItems(randomItems(random, 300));
        const QStringList queries{"", "t", "ta", "tata", "tata c", "orbit", "or", "1", "a", "zz"};
        for (int step = 0; step < 600; ++step) {
            // On an empty list the row is 0, which suits an insertion only; changing and removing
            // are skipped then.
            const int row =
                m_model->items.isEmpty() ? 0 : random.bounded(int(m_model->items.size()));
            switch (random.bounded(8)) {
            case 0:
            case 1:
                m_proxy->setQuery(queries.at(random.bounded(int(queries.size()))));
                break;
            case 2:
                // The column runs from -1 to 2, so going back to the model's order is among the
                // choices.
                m_proxy->sort(random.bounded(ColumnCount + 1) - 1,
                              random.bounded(2) ? Qt::AscendingOrder : Qt::DescendingOrder);
                break;
            case 3:
                m_proxy->setGroup(QStringList{"", "a", "b"}.at(random.bounded(3)));
                break;
            case 4:
                if (!m_model->items.isEmpty())
                    m_model->change(row, randomItem(random));
                break;
            case 5:
                if (!m_model->items.isEmpty())
                    m_model->remove(row);
                break;
            case 6:
                m_model->insert(row, randomItem(random));
                break;
            default:
                // Replacing the whole list is kept rare, about one step in 160, so that single
                // edits pile up between resets. The new list can be empty.
                if (random.bounded(20) == 0)
                    m_model->setItems(randomItems(random, random.bounded(300)));
                break;
            }
            // Comparing after every step catches an error at the edit that caused it, before a
            // later reset could hide it.
            QCOMPARE(shownRows(*m_proxy), expectedRows(*m_model, *m_proxy));
            QCOMPARE(m_proxy->sourceRows(), shownRows(*m_proxy));
        }
    }

    // A search that hides rows all over the list is one reset; one row leaving is told as
    // one removal.
    void largeChangeIsOneReset()
    {
        QList<Item> items;
        // Odd and even rows alternate, so the query leaves 2500 gaps of one row each; told one by
        // one, that would be 2500 removals.
        for (int i = 0; i < 5000; ++i)
            items << Item{i % 2 ? "odd" : "even", double(i), "a"};
        m_model->setItems(items);
        QSignalSpy resets(m_proxy, &QAbstractItemModel::modelReset);
        QSignalSpy removals(m_proxy, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserts(m_proxy, &QAbstractItemModel::rowsInserted);
        m_proxy->setQuery("odd");
        QCOMPARE(m_proxy->rowCount(), 2500);
        QCOMPARE(resets.size(), 1);
        QCOMPARE(removals.size(), 0);

        // Source row 1 is the first row shown, so it leaves from proxy row 0. Argument 1 of
        // rowsRemoved is the first removed row.
        m_model->change(1, Item{"even", 1, "a"});
        QCOMPARE(m_proxy->rowCount(), 2499);
        QCOMPARE(removals.size(), 1);
        QCOMPARE(removals.first().at(1).toInt(), 0);
        m_model->change(1, Item{"odd", 1, "a"});
        QCOMPARE(inserts.size(), 1);
        // Still the one reset from the query: neither single-row change caused another.
        QCOMPARE(resets.size(), 1);
    }

    // Sorting keeps equal keys in the model's order both ways and keeps the selected row
    // selected.
    void sortKeepsTiesAndSelection()
    {
        // Amounts 2, 1, 2, 1 form two pairs of ties: ascending gives rows 1, 3, 0, 2, and
        // descending gives 0, 2, 1, 3.
        m_model->setItems({{"c", 2, "a"}, {"a", 1, "a"}, {"b", 2, "a"}, {"d", 1, "a"}});
        // A persistent index stands in for a view's selection. It must follow "b" from proxy row 2
        // to row 3 and back to 2.
        QPersistentModelIndex selected = m_proxy->index(2, NameColumn);
        QCOMPARE(selected.data().toString(), "b");
        m_proxy->sort(AmountColumn, Qt::AscendingOrder);
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{1, 3, 0, 2}));
        QCOMPARE(selected.row(), 3);
        QCOMPARE(selected.data().toString(), "b");
        m_proxy->sort(AmountColumn, Qt::DescendingOrder);
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{0, 2, 1, 3}));
        m_proxy->sort(-1);
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{0, 1, 2, 3}));
        QCOMPARE(selected.row(), 2);
    }

    // Filter answers and sort keys worked out with the rows are taken as they are: no filter
    // or key work on the UI thread. The answers serve one reset, and only when they fit.
    void answersReadWithTheRows()
    {
        m_proxy->setGroup("a");
        m_proxy->sort(AmountColumn, Qt::DescendingOrder);
        const QList<Item> items{{"a", 1, "a"}, {"b", 3, "b"}, {"c", 2, "a"}, {"d", 5, "a"}};
        // Rows 0, 2 and 3 are those in group "a", the same answer acceptsRow would give.
        register_core::RowSet accepted(4);
        for (int row : {0, 2, 3})
            accepted.set(row, true);
        // The keys come from the list and not from the model's sortKey, so building them does not
        // raise keyCalls.
        const SortKeys keys =
            SortKeys::build(4, [&items](int row) { return items.at(row).amount; });
        // The answers must be handed over before the reset that uses them.
        m_proxy->useAcceptedRowsOnReset(accepted);
        m_model->keyCalls = 0;
        m_model->setItems(items, AmountColumn, keys);
        QCOMPARE(m_model->keyCalls.loadRelaxed(), 0);
        // The accepted rows have amounts 1, 2 and 5, so descending order shows rows 3, 2, 0.
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{3, 2, 0}));

        // Answers that do not fit the rows are left aside.
        m_proxy->useAcceptedRowsOnReset(register_core::RowSet(2, true));
        // Two answers cannot cover four rows. The filter is asked again, and row 1 in group "b"
        // stays hidden although both given answers say yes.
        m_model->setItems(items);
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{3, 2, 0}));
    }

    // A changed key moves its row to its new place at once.
    void changedKeyMovesRow()
    {
        m_model->setItems({{"a", 1, "a"}, {"b", 2, "a"}, {"c", 3, "a"}});
        m_proxy->sort(AmountColumn, Qt::DescendingOrder);
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{2, 1, 0}));
        // Amount 5 is now the largest, so row 0 moves from last place to first without another
        // call to sort.
        m_model->change(0, {"a", 5, "a"});
        QCOMPARE(m_proxy->sourceRows(), (std::vector<int>{0, 2, 1}));
    }

    // Headings show with no row shown; a register table has fixed rows and unshaped text.
    void tableBasics()
    {
        // Asked while the model is still empty.
        QCOMPARE(m_proxy->headerData(AmountColumn, Qt::Horizontal).toString(), "col1");
        QTableView view;
        view.setModel(m_proxy);
        // The set-up comes before any row exists, yet rows added later must have the height of 40
        // given here.
        register_view::setUp(&view, 40);
        m_model->setItems({{"a", 1, "a"}, {"b", 2, "a"}});
        QCOMPARE(view.verticalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
        QCOMPARE(view.rowHeight(1), 40);
        QVERIFY(view.font().styleStrategy() & QFont::PreferNoShaping);
        QVERIFY(register_view::cellFont(QFont()).styleStrategy() & QFont::PreferNoShaping);
    }

    // A search that changes the shown rows is laid out at once and painted once, for every
    // kind of change the proxy tells (reset, a block removed, a block inserted, a new order).
    void tableChangePaintsOnce()
    {
        QList<Item> items;
        // With 400 rows of 20 pixels, the full list is far taller than the view, so the scroll
        // range has something to measure.
        for (int i = 0; i < 400; ++i)
            items.append({kNames.at(i % kNames.size()) + QString::number(i), double(i), "a"});
        m_model->setItems(items);
        QTableView view;
        view.setModel(m_proxy);
        // Scrolling by pixel makes the scroll bar's range a pixel count, which the expected value
        // below relies on.
        view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        register_view::setUp(&view, 20);
        view.resize(400, 300);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        int paints = 0;
        PaintCounter counter(&paints);
        // A table paints its cells on the viewport, so the filter has to sit there and not on the
        // view.
        view.viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();

        const auto changeAndCount = [&](const std::function<void()> &change) {
            // Pending events are run before the count is cleared, so paints left over from earlier
            // work are not counted.
            QCoreApplication::processEvents();
            paints = 0;
            change();
            // Laid out before the event loop runs: the scroll range fits the new rows.
            const int expected = std::max(0, m_proxy->rowCount() * 20 - view.viewport()->height());
            // For example, 100 shown rows need 2000 pixels; the range is that less the viewport's
            // height, and 0 when all rows fit.
            QCOMPARE(view.verticalScrollBar()->maximum(), expected);
            // Pending layout and update requests are delivered here, so a second paint caused by
            // the same change would show in the count.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCOMPARE(paints, 1);
        };
        changeAndCount([&] { m_proxy->setQuery("tata"); });    // reset
        changeAndCount([&] { m_proxy->setQuery("tata 1"); });  // fewer rows
        changeAndCount([&] { m_proxy->setQuery(QString()); }); // all again
        changeAndCount([&] { m_proxy->sort(AmountColumn, Qt::DescendingOrder); });
    }
};

NORVANE_TEST(TstSortKeys)
NORVANE_TEST(TstRegisterProxy)

#include "tst_register_proxy.moc"
