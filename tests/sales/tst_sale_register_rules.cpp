/*
 * Checks the register's rules on sales built from small JSON objects, without a window or backend.
 * saleRegisterSale gives a plain approved sale with chosen fields replaced, and saleRegisterRow
 * reads it into the row that the model, the proxy, the search index and the export work on. The
 * filter cases are put to the sale, the row and the proxy alike, so the three cannot drift apart.
 * Later tests change rows in place and look at what the proxy then shows, or trace one sale into
 * its export cells.
 */
#include "support/norvane_test.h"

#include "core/export/xl_sheet.h"
#include "core/register/string_pool.h"
#include "core/utils/currency_format.h"
#include "core/utils/date_utils.h"
#include "features/sales/models/sale_register_model.h"
#include "features/sales/services/sale_register_export.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace sale_register;

// Lets a Filters value travel in a QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(sale_register::Filters)

namespace {

// An override replaces the default of the same key and a new key is added. The defaults matter to
// the cases below: an empty override stands for an approved direct sale of 5 March 2024, with no
// associate, delivery status or manager.
QJsonObject saleRegisterSale(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject s{{"id", id},
                  {"sale_code", QStringLiteral("SALE-%1").arg(id)},
                  {"status", "APPROVED"},
                  {"sale_date", "2024-03-05"},
                  {"product_name", "Orbit Pharma"},
                  {"client_name", "Ravi Kumar"},
                  {"quantity", 100},
                  {"landing_rate_to_client", 50}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

// The pool ends with this call, so the row returned has to keep its strings alive by itself.
SaleRegisterRow saleRegisterRow(const QJsonObject &json, bool margin = false)
{
    register_core::StringPool pool;
    return readRow(json, pool, margin);
}

} // namespace

// The register's rules on one sale: associate status, filters, search forms, export cells.
class TstSaleRegisterRules : public QObject
{
    Q_OBJECT

private slots:
    void associateStatus_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("name");
        QTest::newRow("no associate") << QJsonObject{} << "B2C"
                                      << "B2C";
        QTest::newRow("named") << QJsonObject{{"ba_name", "Meera"}} << "B2B"
                               << "Meera";
        QTest::newRow("unknown ba in capitals") << QJsonObject{{"ba_name", "UNKNOWN BA"}} << "B2C"
                                                << "B2C";
        // Status and name follow separate rules. The server's " b2b" is trimmed and read without
        // regard to case, so the status is B2B, while the placeholder name UNKNOWN BA still reads
        // as B2C.
        QTest::newRow("server says b2b")
            << QJsonObject{{"ba_name", "UNKNOWN BA"}, {"ba_status", " b2b"}} << "B2B"
            << "B2C";
        QTest::newRow("B2C as the name") << QJsonObject{{"ba_name", "B2C"}} << "B2C"
                                         << "B2C";
    }
    void associateStatus()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, status);
        QFETCH(QString, name);
        const ShareSale s = ShareSale::fromJson(fields);
        QCOMPARE(baStatus(s), status);
        QCOMPARE(associateName(s), name);
    }

    void prettyEnumAndCount()
    {
        QCOMPARE(prettyEnum("IN_PROCESS"), "In Process");
        QCOMPARE(prettyEnum("DELIVERED"), "Delivered");
        Filters f;
        QCOMPARE(f.activeCount(), 0);
        // The search text is no filter in this count, so it stays at 0.
        f.query = "orbit";
        QCOMPARE(f.activeCount(), 0);
        f.from = QDate(2024, 1, 1);
        f.to = QDate(2024, 2, 1);
        f.status = "PENDING";
        // The two ends of a date range count one by one: from, to and status make 3. The five set
        // next bring it to 8.
        QCOMPARE(f.activeCount(), 3);
        f.product = "x";
        f.client = "y";
        f.associate = "z";
        f.rm = "r";
        f.delivery = "DELIVERED";
        QCOMPARE(f.activeCount(), 8);
    }

    void filters_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<Filters>("filters");
        QTest::addColumn<bool>("passes");
        // The blanks and small letters check that a sale's status is normalised before it is
        // compared.
        const QJsonObject rejected{{"status", " rejected "}};
        Filters none;
        // With no status chosen, rejected sales are left out although no filter is set.
        QTest::newRow("rejected hidden without status") << rejected << none << false;
        Filters rejectedChosen;
        rejectedChosen.status = "REJECTED";
        QTest::newRow("rejected shown when chosen") << rejected << rejectedChosen << true;
        QTest::newRow("approved hidden when rejected chosen")
            << QJsonObject{} << rejectedChosen << false;
        // Both bounds take in their own day: a sale of 5 March passes "to 5 March" and also "from
        // 5 March".
        Filters toDay;
        toDay.to = QDate(2024, 3, 5);
        QTest::newRow("on the to date") << QJsonObject{} << toDay << true;
        QTest::newRow("day after the to date")
            << QJsonObject{{"sale_date", "2024-03-06"}} << toDay << false;
        Filters fromDay;
        fromDay.from = QDate(2024, 3, 5);
        QTest::newRow("on the from date") << QJsonObject{} << fromDay << true;
        // A time without a zone keeps its written day: one minute before midnight on 4 March is
        // still 4 March.
        QTest::newRow("day before the from date")
            << QJsonObject{{"sale_date", "2024-03-04T23:59:00"}} << fromDay << false;
        // A sale whose date cannot be read fails as soon as either bound is set, since it cannot
        // be placed in the range; with no bounds it stays listed.
        QTest::newRow("unreadable date with a bound")
            << QJsonObject{{"sale_date", "soon"}} << fromDay << false;
        QTest::newRow("unreadable date without bounds")
            << QJsonObject{{"sale_date", "soon"}} << none << true;
        Filters delivered;
        delivered.delivery = "DELIVERED";
        QTest::newRow("delivery matches")
            << QJsonObject{{"delivery_status", "DELIVERED"}} << delivered << true;
        QTest::newRow("delivery differs")
            << QJsonObject{{"delivery_status", "IN_PROCESS"}} << delivered << false;
        Filters rm;
        rm.rm = "Asha";
        // A name of blanks alone counts as missing, so the sales manager's name stands in for it.
        QTest::newRow("blank rm falls back to the sales manager")
            << QJsonObject{{"rm_name", " "}, {"sales_manager_name", "Asha"}} << rm << true;
        Filters direct;
        // The associate filter compares the shown name, and a direct sale shows B2C, so choosing
        // B2C lists the direct sales.
        direct.associate = "B2C";
        QTest::newRow("direct sale passes B2C") << QJsonObject{} << direct << true;
        QTest::newRow("named associate fails B2C")
            << QJsonObject{{"ba_name", "Meera"}} << direct << false;
        // A moment late on 4 March in UTC is 5 March in India.
        QTest::newRow("moment on the India day")
            << QJsonObject{{"sale_date", "2024-03-04T20:00:00Z"}} << fromDay << true;
        // India is 5 hours 30 minutes ahead of UTC: 18:00 becomes 23:30, still 4 March, while the
        // 20:00 of the case above becomes 01:30 on 5 March.
        QTest::newRow("moment before the India day")
            << QJsonObject{{"sale_date", "2024-03-04T18:00:00Z"}} << fromDay << false;
        Filters held;
        // The filter's own value is normalised like the sale's: " on_hold" and "ON_HOLD " meet as
        // the same status, though it is not among the known ones.
        held.status = " on_hold";
        QTest::newRow("a status outside the list, chosen")
            << QJsonObject{{"status", "ON_HOLD "}} << held << true;
        QTest::newRow("a status outside the list, not chosen") << QJsonObject{} << held << false;
        Filters returned;
        returned.delivery = "RETURNED";
        QTest::newRow("a delivery outside the list")
            << QJsonObject{{"delivery_status", "RETURNED"}} << returned << true;
        // A sale without a delivery status does not pass a chosen one; missing is not taken as a
        // match.
        QTest::newRow("no delivery against one chosen") << QJsonObject{} << delivered << false;
    }
    // The same answer for a sale, for a read row's kept keys, and through the proxy.
    void filters()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(Filters, filters);
        QFETCH(bool, passes);
        const QJsonObject json = saleRegisterSale(1, fields);
        QCOMPARE(passesFilters(ShareSale::fromJson(json), filters), passes);
        const SaleRegisterRow row = saleRegisterRow(json);
        // The row's prepared keys must be there, since FilterMatch is asked about the row and not
        // about the sale's JSON.
        QVERIFY(row.keys.ready);
        QCOMPARE(FilterMatch(filters).accepts(row), passes);
        SaleRegisterModel model(false);
        model.setRows(QList<SaleRegisterRow>{row});
        SaleRegisterProxy proxy;
        proxy.setSourceModel(&model);
        proxy.setFilters(filters);
        // The one row is either kept or dropped, so the proxy's row count is the answer.
        QCOMPARE(proxy.rowCount(), passes ? 1 : 0);
    }

    // The compact row shows its buttons in the cells: a permission change repaints every cell.
    void permissionChangeRepaintsEveryCell()
    {
        SaleRegisterModel model(false);
        model.setRows(QList<SaleRegisterRow>{saleRegisterRow(saleRegisterSale(1, {})),
                                             saleRegisterRow(saleRegisterSale(2, {}))});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setPermissions(true, false);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
        // One signal has to span the whole table, from the first cell to the last column of the
        // second row, and not one signal for each row.
        QCOMPARE(changed[0][1].toModelIndex(), model.index(1, model.columnCount() - 1));
        // Setting the same rights again changes nothing and must not repaint, so the count stays
        // at 1.
        model.setPermissions(true, false);
        QCOMPARE(changed.size(), 1);
    }

    // Dates and amounts are formatted for the roles that show them, and only those.
    void shownCellTexts()
    {
        SaleRegisterModel model(false);
        model.setAdmin(true);
        model.setRows(QList<SaleRegisterRow>{saleRegisterRow(
            saleRegisterSale(1, {{"total_payment", 150000.5}, {"stamp_duty_percent", 0.015}}))});
        // Looks the column up by key, so the test does not depend on the column order.
        const auto cell = [&model](const char *key, int role) {
            return model.data(model.index(0, model.columnOf(QString::fromLatin1(key))), role);
        };
        const QString day = date_utils::reportDate(QDate(2024, 3, 5));
        // Two empty texts would compare equal below, so the expected date is checked to hold
        // something first.
        QVERIFY(!day.isEmpty());
        QCOMPARE(cell("date", Qt::DisplayRole).toString(), day);
        QCOMPARE(cell("date", Qt::ToolTipRole).toString(), day);
        QCOMPARE(cell("total", Qt::DisplayRole).toString(),
                 currency_format::formatInrSymbol(150000.5));
        QCOMPARE(cell("client_rate", Qt::DisplayRole).toString(),
                 currency_format::formatInrSymbol(50));
        QVERIFY(cell("stamp_pct", Qt::DisplayRole).toString().endsWith(u'%'));
        QVERIFY(cell("total", Qt::ForegroundRole).value<QColor>().isValid());
        // A role that shows no text gets an invalid value, so no formatting is done for it.
        QVERIFY(!cell("total", Qt::EditRole).isValid());
    }

    // A sale changed in place is filtered by its new values.
    void filtersAfterAnInPlaceChange()
    {
        SaleRegisterModel model(false);
        // Sale 3 has a quantity of 10 and nothing delivered, which lets one delivery of 10
        // complete it further down.
        model.setRows(QList<SaleRegisterRow>{
            saleRegisterRow(saleRegisterSale(1, {{"delivery_status", "IN_PROCESS"}})),
            saleRegisterRow(saleRegisterSale(2, {{"delivery_status", "DELIVERED"}})),
            saleRegisterRow(
                saleRegisterSale(3, {{"delivery_status", "IN_PROCESS"}, {"quantity", 10}}))});
        SaleRegisterProxy proxy;
        proxy.setSourceModel(&model);
        Filters delivered;
        delivered.delivery = "DELIVERED";
        proxy.setFilters(delivered);
        // Collects the ids in the order the proxy shows them, so the comparisons check order as
        // well as content.
        const auto shownIds = [&proxy] {
            QList<qint64> ids;
            for (const SaleRegisterRow &row : proxy.shownRows())
                ids << row.sale.id;
            return ids;
        };
        QCOMPARE(shownIds(), QList<qint64>{2});
        model.setDeliveryStatus(1, "DELIVERED");
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(shownIds(), (QList<qint64>{1, 2}));
        // Delivering 10 of 10 completes sale 3, which turns it to DELIVERED and lets it through
        // the filter without new rows being set.
        model.addDelivered(3, 10);
        QCOMPARE(shownIds(), (QList<qint64>{1, 2, 3}));
        // The change works the other way too: a shown row that no longer matches has to leave.
        model.setDeliveryStatus(2, "CANCELLED");
        QCOMPARE(shownIds(), (QList<qint64>{1, 3}));
    }

    // What a user may type finds the row: values, amounts with grouping, dates in the forms
    // shown, enum values with blanks; every word must occur.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("two words of an enum") << "in process" << true;
        // The sale's net_sale is 150000; the index has to hold it in Indian grouping, 1,50,000, as
        // well as in plain digits.
        QTest::newRow("grouped amount") << "1,50,000" << true;
        QTest::newRow("rupee amount") << "₹150000" << true;
        QTest::newRow("report date") << "05-03-24" << true;
        QTest::newRow("long date") << "05-03-2024" << true;
        QTest::newRow("words in any order") << "kumar orbit" << true;
        QTest::newRow("one word missing") << "kumar zeta" << false;
        // The row does carry BUY-77, but it was read and indexed without the margin fields, so the
        // code must not lead to it.
        QTest::newRow("margin buy code is not indexed in the ledger") << "BUY-77" << false;
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, found);
        const SaleRegisterRow row = saleRegisterRow(saleRegisterSale(
            1, {{"delivery_status", "IN_PROCESS"}, {"net_sale", 150000}, {"buy_code", "BUY-77"}}));
        SaleRegisterModel model(false);
        model.setRows({row});
        // Checks that the model keeps the item model contract, and fails the test if it does not.
        QAbstractItemModelTester tester(&model);
        const QString index = model.searchIndex(0);
        // Every token has to occur somewhere in the index, in any order. A query that gave no
        // tokens would leave this true and so match the row.
        bool all = true;
        for (const QByteArray &token : model.searchTokens(query))
            all = all && index.toUtf8().contains(token);
        QCOMPARE(all, found);
    }

    void marginRowAndIndex()
    {
        // Numbers may arrive as text: "-250.5" is read as -250.5, while "n/a" gives no value at
        // all and not 0.
        const SaleRegisterRow row = saleRegisterRow(
            saleRegisterSale(
                1, {{"profit_loss", "-250.5"}, {"buy_rate", "n/a"}, {"buy_code", "BUY-77"}}),
            true);
        QCOMPARE(row.profitLoss.value_or(0), -250.5);
        QVERIFY(!row.buyRate);
        // The index is in lower case, so BUY-77 is looked for as buy-77; with margin on, the buy
        // code is part of it.
        QVERIFY(searchIndexOf(row, true).contains("buy-77"));
    }

    // One row's cells, by heading.
    void exportCells()
    {
        const SaleRegisterRow direct =
            saleRegisterRow(saleRegisterSale(1, {{"ba_name", "UNKNOWN BA"},
                                                 {"ba_code", "BA-1"},
                                                 {"due_payment_client", 1000},
                                                 {"stamp_duty_value", 15},
                                                 {"tds_value", 10},
                                                 {"net_receivable", -500},
                                                 {"landing_rate_to_client", 12.345678},
                                                 {"quantity", 3}}));
        // Headings and cells are two lists matched by position, so they have to keep the same
        // length and order: 37 for the ledger.
        const QStringList heads = sale_register_export::headers(false);
        QCOMPARE(heads.size(), 37);
        const QList<XlCell> cells = sale_register_export::rowFor(direct, false);
        QCOMPARE(cells.size(), 37);
        // A heading that is not in the list gives index -1, which is out of range for at(), so the
        // names used here must match exactly.
        const auto at = [&](const char *h) { return cells.at(heads.indexOf(QLatin1String(h))); };
        // The placeholder name makes this a direct sale, so code and name are exported empty
        // although BA-1 was sent.
        QCOMPARE(at("Associate Status").text, "B2C");
        QVERIFY(at("Associate Code").text.isEmpty());
        QVERIFY(at("Associate Name").text.isEmpty());
        // Due is the client's payment plus stamp duty, 1000 + 15 = 1015; the gross figure adds the
        // TDS of 10 and gives 1025. The fallback of -1 cannot be mistaken for either.
        QCOMPARE(at("Due To Client").number.value_or(-1), 1015.0);
        QCOMPARE(at("Gross Payable (Due + Stamp + TDS)").number.value_or(-1), 1025.0);
        // A net receivable of -500 is exported as 0: the balance does not go below nothing.
        QCOMPARE(at("Pending Balance").number.value_or(-1), 0.0);
        QCOMPARE(at("Quantity").number.value_or(-1), 3.0);
        QCOMPARE(at("Quantity").numberFormat, "0");
        QCOMPARE(at("Landing Rate To Brevanta").number.value_or(-1), 12.345678);
        // The rate keeps its decimals but the amount is rounded to two: 12.345678 * 3 = 37.037034,
        // so 37.04.
        QCOMPARE(at("Amount(Landing Rate * Quantity)").number.value_or(-1), 37.04);
        QVERIFY(at("Sale Date").date.isValid());
        QCOMPARE(at("Sale Date").numberFormat, "dd-mm-yyyy");

        const QStringList marginHeads = sale_register_export::headers(true);
        // The margin columns are added after the 37 of the ledger, at 37, 38 and 39, which leaves
        // the ledger's positions unchanged.
        QCOMPARE(marginHeads.mid(37), (QStringList{"Profit / Loss", "Buy Rate", "Delivery Date"}));
        const SaleRegisterRow noMargin = saleRegisterRow(saleRegisterSale(2), true);
        const QList<XlCell> marginCells = sale_register_export::rowFor(noMargin, true);
        QCOMPARE(marginCells.size(), 40);
        // Missing margin values give empty cells, so a sheet reader can tell "not known" from
        // zero.
        QVERIFY(!marginCells.at(37).number);
        QVERIFY(!marginCells.at(38).number);
        QVERIFY(!marginCells.at(39).date.isValid());
    }

    void optionLists()
    {
        // Blank entries go, a repeated name is kept once and the rest is sorted, so Alpha comes
        // before beta.
        QCOMPARE(optionsOf({"beta", " ", "Alpha", "beta", ""}), (QStringList{"Alpha", "beta"}));
        const FilterOptions options = filterOptions(
            {saleRegisterRow(saleRegisterSale(1, {{"status", "REJECTED"}, {"ba_name", "Meera"}})),
             saleRegisterRow(
                 saleRegisterSale(2, {{"rm_name", ""}, {"sales_manager_name", "Asha"}}))});
        // The rejected sale still adds Meera to the choices, and the sale without an associate
        // adds B2C.
        QCOMPARE(options.associates, (QStringList{"B2C", "Meera"}));
        // Sale 2 gives Asha through its sales manager, since its rm_name is empty; sale 1 has
        // neither name and adds no blank entry.
        QCOMPARE(options.rms, (QStringList{"Asha"}));
    }
};

NORVANE_TEST(TstSaleRegisterRules)

#include "tst_sale_register_rules.moc"
