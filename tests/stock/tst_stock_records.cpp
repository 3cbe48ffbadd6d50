/*
 * Runs the stock feature's reading, filtering, sorting and text functions on small JSON rows built
 * in memory and compares the results with fixed values. The filter, totals and table tests share
 * three batches from one helper; the other tests build their own input. Where a slot has a partner
 * ending in _data, Qt Test calls the partner first for a table of cases, then runs the slot once
 * per case. The test class holds no fields, so no slot depends on what another one left behind.
 */
#include "support/norvane_test.h"
#include "support/machine_zone.h"

#include "core/register/row_reader.h"
#include "features/stock/models/allocation_list_model.h"
#include "features/stock/models/stock_models.h"
#include "features/stock/models/stock_rows.h"
#include "features/stock/models/stock_table_model.h"
#include "features/stock/screens/available_stock_report_screen.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace stock_models;

namespace {

// Sets nothing but the name, so a batch built with it can be found through its user by name alone.
QJsonObject recordsUser(const QString &name)
{
    return QJsonObject{{"user_name", name}};
}

// Three batches: 1 fully sold (deal code only as buy code), 2 never allocated, 3 half sold.
QList<QJsonObject> recordsBatches()
{
    // Several tests count on these figures: allocated adds up to 30 and available to 45, and the
    // ids follow the product names only while case is ignored (Alpha, beta, Gamma). Batch 2 has no
    // users and no codes, so it also covers missing keys. Changing a value here means working out
    // the expected ids again in the filter and table tests.
    return {
        QJsonObject{{"batch_id", 1},
                    {"product", "Alpha"},
                    {"isin", "INE001"},
                    {"deal_code", QJsonValue::Null},
                    {"buy_code", "B-17"},
                    {"entity", "Zen Holdings"},
                    {"allocated_qty", 10},
                    {"sold_qty", 10},
                    {"qty_available_for_sale", 0},
                    {"users", QJsonArray{recordsUser("Asha Rao")}}},
        QJsonObject{{"batch_id", 2},
                    {"product", "beta"},
                    {"allocated_qty", 0},
                    {"sold_qty", 0},
                    {"qty_available_for_sale", 30}},
        QJsonObject{{"batch_id", 3},
                    {"product", "Gamma"},
                    {"deal_code", "D-9"},
                    {"allocated_qty", 20},
                    {"sold_qty", 5},
                    {"qty_available_for_sale", 15},
                    {"users", QJsonArray{recordsUser("Vikram Shah")}}},
    };
}

QList<qint64> idsOf(const QList<StockBatch> &batches)
{
    // Keeps the order of the input, so a comparison with this list checks order as well as
    // membership. A batch without an id shows up as -1 and fails the comparison instead of being
    // dropped unnoticed.
    QList<qint64> ids;
    for (const StockBatch &b : batches)
        ids << b.batchId().value_or(-1);
    return ids;
}

} // namespace

// Qt Test finds the private slots by name through the meta-object, so a slot and its _data partner
// must be renamed together.
class TstStockRecords : public QObject
{
    Q_OBJECT

private slots:
    void getters_data()
    {
        // Each value streamed into a row must have exactly its column's type, which is why the
        // rows below write qint64(0) and 0.0 rather than a plain 0.
        QTest::addColumn<QJsonObject>("map");
        QTest::addColumn<QString>("dealCode");
        QTest::addColumn<double>("usage");
        QTest::addColumn<double>("landing");
        QTest::addColumn<qint64>("available");
        QTest::newRow("buy code when deal code is null")
            << QJsonObject{{"deal_code", QJsonValue::Null}, {"buy_code", "B-17"}} << "B-17" << 0.0
            << 0.0 << qint64(0);
        QTest::newRow("no codes") << QJsonObject{} << "" << 0.0 << 0.0 << qint64(0);
        // A percentage is turned into a fraction, 12.5 / 100 = 0.125, and a rate sent as text is
        // read as a number.
        QTest::newRow("usage number and text rate")
            << QJsonObject{{"usage_percent", 12.5}, {"landing_rate", "125.50"}} << "" << 0.125
            << 125.5 << qint64(0);
        // The text "12.5" must give the same 0.125 as the number, while a rate that can't be read
        // counts as 0.
        QTest::newRow("usage text, rate not a number")
            << QJsonObject{{"usage_percent", "12.5"}, {"landing_rate", "abc"}} << "" << 0.125 << 0.0
            << qint64(0);
        QTest::newRow("usage not a number")
            << QJsonObject{{"usage_percent", "n/a"}} << "" << 0.0 << 0.0 << qint64(0);
        // 10.5 gives 0; it is neither cut to 10 nor rounded.
        QTest::newRow("quantity that is no whole number")
            << QJsonObject{{"qty_available_for_sale", 10.5}} << "" << 0.0 << 0.0 << qint64(0);
        QTest::newRow("quantity") << QJsonObject{{"qty_available_for_sale", 35}} << "" << 0.0 << 0.0
                                  << qint64(35);
    }
    void getters()
    {
        QFETCH(QJsonObject, map);
        const StockBatch b(map);
        // QTEST compares with the named column of the current row, so the names must match those
        // in getters_data.
        QTEST(b.dealCode(), "dealCode");
        QTEST(b.usage(), "usage");
        QTEST(b.landingRate(), "landing");
        QTEST(b.availableForSale(), "available");
    }

    void allocationAndDates()
    {
        // 20:00 UTC plus India's 5:30 is 01:30 on the next day, so this instant moves the date
        // from 31 March to 1 April.
        const StockUserAllocation late(QJsonObject{{"allocated_on", "2024-03-31T20:00:00Z"},
                                                   {"assigned_qty", 10},
                                                   {"sold_qty", 12},
                                                   {"rate", "99.5"}});
        QCOMPARE(late.allocatedOn().date(), QDate(2024, 4, 1));
        QCOMPARE(late.allocatedOn().time(), QTime(1, 30));
        // 12 sold of 10 assigned is 1.2: progress isn't capped at 1.
        QCOMPARE(late.progress(), 1.2);
        QCOMPARE(late.allocatedRate(), 99.5);
        const StockUserAllocation none(
            QJsonObject{{"assigned_qty", 0}, {"sold_qty", 3}, {"allocated_on", "  "}});
        // With nothing assigned the division has no meaning, so progress is 0 even though 3 are
        // sold.
        QCOMPARE(none.progress(), 0.0);
        QVERIFY(!none.allocatedOn().isValid());
        // A day-first date is refused, not guessed at, and comes back invalid just as null does.
        QVERIFY(!parseStockDate(QJsonValue("31/03/2024")).isValid());
        QVERIFY(!parseStockDate(QJsonValue::Null).isValid());
    }

    // A date alone is that India day and a zone-less time India's, east or west of India.
    void datesReadAsIndiaTime_data()
    {
        // Tokyo's clock is ahead of India's and New York's behind it, so a mix-up with the
        // machine's zone would shift the results in opposite directions. Midnight in Tokyo is
        // 20:30 of the day before in India, while midnight in New York on this date is 09:30 in
        // India.
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Tokyo") << QByteArray(norvane::test::MachineZone::tokyo);
        QTest::newRow("New York") << QByteArray(norvane::test::MachineZone::newYork);
    }
    void datesReadAsIndiaTime()
    {
        QFETCH(QByteArray, zone);
        // Must exist before the first parse and stay alive through the last check, so that all of
        // them run under the row's zone.
        norvane::test::MachineZone machine(zone);
        const QDateTime day = parseStockDateText(QStringLiteral("2024-03-31"));
        QCOMPARE(day.date(), QDate(2024, 3, 31));
        QCOMPARE(day.time(), QTime(0, 0));
        // Close to midnight, so a shift forward shows in the date too: 23:30 read as New York time
        // would be 09:00 on 1 April in India.
        const QDateTime wall = parseStockDateText(QStringLiteral("2024-03-31T23:30:00"));
        QCOMPARE(wall.date(), QDate(2024, 3, 31));
        QCOMPARE(wall.time(), QTime(23, 30));
    }

    void filters_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("user"); // empty: no user filter
        QTest::addColumn<bool>("showSoldOut");
        QTest::addColumn<bool>("manager");
        QTest::addColumn<QList<qint64>>("ids");
        using L = QList<qint64>;
        // A manager gets sold-out batches even with showSoldOut off; the next two rows show that
        // for other users the flag decides.
        QTest::newRow("manager sees sold out") << ""
                                               << "all"
                                               << "" << false << true << L{1, 2, 3};
        QTest::newRow("user hides sold out") << ""
                                             << "all"
                                             << "" << false << false << L{2, 3};
        QTest::newRow("user shows sold out") << ""
                                             << "all"
                                             << "" << true << false << L{1, 2, 3};
        // Batch 1 has a null deal code, so the search has to reach its buy code, ignoring case.
        QTest::newRow("buy code fallback") << "b-17"
                                           << "all"
                                           << "" << false << true << L{1};
        QTest::newRow("user name, blanks and case") << "  ASHA "
                                                    << "all"
                                                    << "" << false << true << L{1};
        // Batch 1 belongs to "Zen Holdings" and still isn't found. The available stock report
        // differs: its search does match the entity.
        QTest::newRow("entity is not searched") << "zen"
                                                << "all"
                                                << "" << false << true << L{};
        QTest::newRow("allocated") << ""
                                   << "allocated"
                                   << "" << false << true << L{1, 3};
        QTest::newRow("not allocated") << ""
                                       << "not_allocated"
                                       << "" << false << true << L{2};
        QTest::newRow("stock 0 pending") << ""
                                         << "stock_zero_pending"
                                         << "" << false << true << L{1};
        QTest::newRow("stock not 0 pending") << ""
                                             << "stock_not_zero_pending"
                                             << "" << false << true << L{2, 3};
        // Batch 2 has 0 sold of 0 allocated, so comparing sold with allocated alone would let it
        // in. Only batch 1, with 10 of 10, counts.
        QTest::newRow("fully sold needs an allocation") << ""
                                                        << "fully_sold"
                                                        << "" << false << true << L{1};
        // Batch 3 has 20 - 5 = 15 still to sell. Batch 2 has 30 in stock but nothing allocated, so
        // it isn't pending.
        QTest::newRow("pending sale") << ""
                                      << "pending_sale"
                                      << "" << false << true << L{3};
        QTest::newRow("unknown key passes all") << ""
                                                << "other"
                                                << "" << false << true << L{1, 2, 3};
        QTest::newRow("user filter exact") << ""
                                           << "all"
                                           << "Asha Rao" << false << true << L{1};
        // Unlike the search text, which ignores case, the user filter wants the name exactly as
        // stored.
        QTest::newRow("user filter is case sensitive") << ""
                                                       << "all"
                                                       << "asha rao" << false << true << L{};
        // All three product names contain an "a", so it is the filter that removes batch 2 here.
        QTest::newRow("search and filter together") << "a"
                                                    << "allocated"
                                                    << "" << false << true << L{1, 3};
        // The blank inside the query is matched as part of the text, so the words have to stand
        // next to each other in this order.
        QTest::newRow("a query is one piece of text") << "asha rao"
                                                      << "all"
                                                      << "" << false << true << L{1};
        QTest::newRow("words in another order do not match") << "rao asha"
                                                             << "all"
                                                             << "" << false << true << L{};
    }
    void filters()
    {
        QFETCH(QString, query);
        QFETCH(QString, filter);
        QFETCH(QString, user);
        QFETCH(bool, showSoldOut);
        QFETCH(bool, manager);
        StockFilter f;
        f.query = query;
        f.filter = filter;
        // For an empty name the field keeps its default, which is how these rows run without a
        // user filter.
        if (!user.isEmpty())
            f.userFilter = user;
        f.showSoldOut = showSoldOut;
        f.canManageAll = manager;
        // The plain list function is checked first, order included; the two table models below
        // must then agree with it on the ids.
        QTEST(idsOf(filterBatches(recordsBatches(), f)), "ids");

        // The table's register gives the same rows: the answer read as the desk reads it (on
        // the thread pool, with the filters' answers), then filtered and searched again.
        QJsonArray answer{5};
        // The array already starts with the number 5, which is no batch, so the reader has to pass
        // over an element that isn't an object.
        for (const QJsonObject &m : recordsBatches())
            answer.append(m);
        const QByteArray body = QJsonDocument(answer).toJson(QJsonDocument::Indented);
        // The predicate keeps its own copy of f and so doesn't depend on this frame while rows are
        // being read.
        auto read = register_core::RowReader<StockRecord>::readAll(
            body, stock_rows::readFields, stock_rows::haystackOf, {}, nullptr,
            [f](const StockRecord &r) { return stock_rows::passesFilters(r, f); });
        QVERIFY(read.ok);
        QVERIFY(stock_rows::shareTexts(read.records, body));
        // Matching by index also proves that the leading 5 left no record behind: record 0 has to
        // be batch 1.
        for (qsizetype i = 0; i < read.records.size(); ++i)
            QCOMPARE(read.records.at(i).map(), recordsBatches().at(i));
        // The model puts rows in its own sort order, while the expected ids are ascending. Sorting
        // here limits the check to which rows are shown.
        const auto shownIds = [](const StockTableModel &model) {
            QList<qint64> ids;
            for (int r = 0; r < model.rowCount(); ++r)
                ids << model.batchAt(r).batchId().value_or(-1);
            std::sort(ids.begin(), ids.end());
            return ids;
        };
        // The filter is set before the rows arrive, and it is the same f the rows were already
        // tested against while being read. The move gives the records away, so every check on read
        // has to come before it.
        StockTableModel model;
        model.setFilter(f);
        model.setRows(std::move(read));
        QTEST(shownIds(model), "ids");
        // And after a change of filters on loaded rows.
        StockTableModel later;
        later.setBatches([] {
            QList<StockBatch> all;
            for (const QJsonObject &m : recordsBatches())
                all << StockBatch(m);
            return all;
        }());
        later.setFilter(f);
        QTEST(shownIds(later), "ids");
    }

    void totalsCountEveryLoadedBatch()
    {
        // The totals take the whole list and no filter, so sold-out batch 1 counts: 10 + 0 + 20
        // allocated and 0 + 30 + 15 available.
        QCOMPARE(totalAllocated(recordsBatches()), 30);
        QCOMPARE(totalAvailable(recordsBatches()), 45);
    }

    void readableErrors_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        // Starts with a blank because it is appended straight after a finished sentence.
        const QString safe = QStringLiteral(" Your stock is safe — switch to a role that can view "
                                            "stock, or ask an admin to grant it.");
        // The "Exception: " prefix has to be removed before the rest can be read as JSON. With no
        // role in the object, the sentence about the active role is left out.
        QTest::newRow("permission without role")
            << R"(Exception: {"error": "Not allowed", "permission": "view_stock"})"
            << QStringLiteral("Not allowed — this screen needs \"view_stock\".") + safe;
        QTest::newRow("permission and role")
            << R"({"error": "Not allowed", "permission": "view_stock", "role": "SALES"})"
            << QStringLiteral("Not allowed — this screen needs \"view_stock\". Your active role "
                              "\"SALES\" does not have it.") +
                   safe;
        QTest::newRow("error only") << R"({"error": " Busy "})"
                                    << "Busy";
        QTest::newRow("plain text") << "Exception: Server down "
                                    << "Server down";
        // Nothing is left once the prefix and blanks are gone, so a general sentence takes its
        // place.
        QTest::newRow("empty") << "Exception: "
                               << "Could not load stock.";
        // JSON without an "error" key is shown unchanged, so the user still sees what came back.
        QTest::newRow("object without error") << R"({"detail": "x"})"
                                              << R"({"detail": "x"})";
    }
    void readableErrors()
    {
        QFETCH(QString, failure);
        QTEST(readableError(failure), "shown");
    }

    void userChoices()
    {
        // Ids 1 and 2 have the same name once trimmed, 3 is inactive, 4 can't hold stock and 5 has
        // no name. Most rows lack the two flags, which tests that a missing flag counts as yes.
        const QList<QJsonObject> users{
            {{"id", 1}, {"name", " Asha Rao "}},
            {{"id", 2}, {"name", "Asha Rao"}},
            {{"id", 3}, {"name", "bina"}, {"is_active", false}},
            {{"id", 4}, {"name", "Chand"}, {"can_hold_stock", false}},
            {{"id", 5}, {"name", ""}},
            {{"id", 6}, {"name", "anil"}, {"is_active", true}},
        };
        // Names are trimmed, merged when equal, dropped when blank and sorted ignoring case.
        // Inactive users and those who can't hold stock stay in this list, unlike in the
        // candidates below.
        QCOMPARE(userOptions(users), (QStringList{"anil", "Asha Rao", "bina", "Chand"}));
        // The transfer leaves out its source by id: a namesake stays on the list.
        QCOMPARE(candidateIds(users, qint64(1)), (QList<qint64>{2, 5, 6}));
        // Without a source id, user 1 is back. The flags remove 3 and 4, but a blank name doesn't
        // remove 5.
        QCOMPARE(candidateIds(users), (QList<qint64>{1, 2, 5, 6}));
        QCOMPARE(matchCandidates(users, {1, 2, 5, 6}, " ASH"), (QList<qint64>{1, 2}));
        // Digits are matched against the id: no name here contains a 6.
        QCOMPARE(matchCandidates(users, {1, 2, 5, 6}, "6"), (QList<qint64>{6}));
        QVERIFY(!userById(users, 9));
    }

    void typedValues()
    {
        // Blank input is a third state, neither a value nor an error, so a caller can tell "left
        // empty" from "typed wrongly".
        QVERIFY(!readTypedRate("  ").value && !readTypedRate("  ").invalid);
        QVERIFY(readTypedRate("12a").invalid);
        QCOMPARE(*readTypedRate(" 120 ").value, 120.0);
        // A quantity has no separate error state: text that isn't a whole number gives 0, and 1.5
        // isn't cut to 1.
        QCOMPARE(readTypedQuantity("1.5"), 0);
        QCOMPARE(readTypedQuantity("abc"), 0);
        QCOMPARE(readTypedQuantity(" 50 "), 50);
        // At least one decimal is shown, so 120 becomes "120.0", while 99.75 keeps both of its
        // own.
        QCOMPARE(shortDecimal(120), QStringLiteral("120.0"));
        QCOMPARE(shortDecimal(99.75), QStringLiteral("99.75"));
    }

    void tableSortsAndMarksSelection()
    {
        StockTableModel model;
        // Attached while the model is still empty, so that it watches the row changes that follow.
        // Being declared after the model, it is also destroyed before it.
        QAbstractItemModelTester tester(&model);
        model.setRoot(true);
        QList<StockBatch> rows;
        for (const QJsonObject &m : recordsBatches())
            rows << StockBatch(m);
        model.setBatches(rows);
        // Reads the ids through the model's data at each call, so it reflects the latest sort.
        const auto order = [&] {
            QList<qint64> ids;
            for (int r = 0; r < model.rowCount(); ++r)
                ids << model.data(model.index(r, 0), StockTableModel::BatchIdRole).toLongLong();
            return ids;
        };
        QCOMPARE(order(), (QList<qint64>{1, 2, 3})); // "beta" between the capitalised names
        // The table already sorts by product, so choosing that field again reverses the direction.
        model.sortBy(StockSortField::product);
        QCOMPARE(order(), (QList<qint64>{3, 2, 1}));
        // A different field starts ascending again, although the last sort was descending: 0, 15
        // and 30 available give batches 1, 3 and 2.
        model.sortBy(StockSortField::available);
        QVERIFY(model.ascending());
        QCOMPARE(order(), (QList<qint64>{1, 3, 2}));
        // The selection is given by batch id, not by row: batch 3 now stands in row 1.
        model.setSelectedId(3);
        QVERIFY(model.data(model.index(1, 0), StockTableModel::SelectedRole).toBool());
        QVERIFY(!model.data(model.index(0, 0), StockTableModel::SelectedRole).toBool());
        QCOMPARE(model.data(model.index(1, 6)).toString(), QStringLiteral("15 / 0"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("INE001"));
    }

    void userTableHasFiveColumns()
    {
        StockTableModel model;
        // setRoot isn't called here, so the model keeps its five-column layout. Batch 3 has 20
        // allocated and 5 sold, which leaves the 15 expected in the last column.
        model.setBatches({StockBatch(recordsBatches().at(2))});
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("15"));
        QCOMPARE(model.data(model.index(0, 4), Qt::ToolTipRole).toString(),
                 QStringLiteral("Allocated to you, less what you have sold"));
    }

    void allocationRows_data()
    {
        // The enum travels as an int and is cast back in the slot, so the column needs no metatype
        // of its own.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("users");
        QTest::newRow("available") << int(AllocationFilter::available) << "" << QStringList{"Asha"};
        // The Delta row has no available_qty and counts as 0 next to Ravi's real 0. Its null user
        // name reads as an empty string, hence the "" in the list.
        QTest::newRow("sold out takes missing as 0")
            << int(AllocationFilter::soldOut) << "" << QStringList{"", "Ravi"};
        QTest::newRow("all") << int(AllocationFilter::all) << "" << QStringList{"Asha", "", "Ravi"};
        QTest::newRow("isin with blanks and case")
            << int(AllocationFilter::all) << "  ine9 " << QStringList{"Ravi"};
        QTest::newRow("null user found by product")
            << int(AllocationFilter::all) << "delta" << QStringList{""};
    }
    void allocationRows()
    {
        QFETCH(int, filter);
        QFETCH(QString, search);
        const QList<QJsonObject> rows{
            {{"user_name", "Asha"}, {"available_qty", 5}, {"product", "Alpha"}},
            {{"user_name", QJsonValue::Null}, {"product", "Delta"}},
            {{"user_name", "Ravi"}, {"available_qty", 0}, {"isin", "INE9X"}},
        };
        QStringList users;
        // The filter and the search both apply, and the rows that remain keep their input order.
        for (const QJsonObject &r :
             allocation_rows::filtered(rows, AllocationFilter(filter), search))
            users << textOf(r.value("user_name"));
        QTEST(users, "users");
    }

    void allocationDates()
    {
        // 20:00 UTC is already 1 April in India, and the text puts the day first.
        QCOMPARE(allocation_rows::allocatedOn({{"allocated_on", "2024-03-31T20:00:00Z"}}),
                 QStringLiteral("01-04-2024"));
        QCOMPARE(allocation_rows::allocatedOn({{"allocated_on", " "}}), QString());
        // Undefined is what QJsonObject returns for a missing key, so an absent number shows as
        // "0" and not as a blank.
        QCOMPARE(allocation_rows::numberText(QJsonValue::Undefined), QStringLiteral("0"));
    }

    void availableReportRows()
    {
        // The list is out of order on purpose and mixes upper and lower case. The last two
        // batches, one with 0 available and one with no quantity at all, must not reach the
        // report.
        const QList<QJsonObject> batches{
            {{"entity", "b"}, {"product", "zeta"}, {"qty_available_for_sale", 3}},
            {{"entity", "A"}, {"product", "Mango"}, {"qty_available_for_sale", 1}},
            {{"entity", "A"},
             {"product", "apple"},
             {"qty_available_for_sale", 2},
             {"users", QJsonArray{QJsonObject{{"user_name", "Ravi"}}}}},
            {{"entity", "A"}, {"product", "gone"}, {"qty_available_for_sale", 0}},
            {{"entity", "c"}, {"product", "none"}},
        };
        QStringList products;
        for (const StockBatch &b : available_stock::rows(batches, {}))
            products << b.product();
        // Entity decides first and product second, both ignoring case: "A" comes before "b", and
        // within "A" apple comes before Mango.
        QCOMPARE(products, (QStringList{"apple", "Mango", "zeta"}));
        // No product or user here contains a "b", so the one hit has to come from the entity,
        // after trimming and ignoring case.
        QCOMPARE(available_stock::rows(batches, " B ").size(), 1); // entity text
        QCOMPARE(available_stock::rows(batches, "ravi").first().product(), QStringLiteral("apple"));
    }
};
// The moc include below is needed because a class with Q_OBJECT is declared in this .cpp; without
// it the class's meta-object code wouldn't be linked in.
NORVANE_TEST(TstStockRecords)

#include "tst_stock_records.moc"
