/*
 * Exercises the product list, its forms and its exports through a real window and a scripted
 * backend. Each test registers the answers it needs, opens a screen by its route and drives it
 * through named widgets or signals. The outcome is then read from the table model, the load state,
 * the snack text and the recorded requests. Tests of overlapping or failing reloads first let one
 * load finish, so that there are rows which the later load must keep or replace.
 */
#include "support/fake_file_saver.h"
#include "support/loaded_state_phases.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"
#include "tst_masters_support.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/masters/products/export_helper.h"
#include "features/masters/products/product_screens.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

using namespace masters_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

namespace {

// Every text field carries the id, so records can be told apart: 1 gives PRD1 and INE001A01011.
// Overrides replace or add keys, and a null override stays in the record as null.
QJsonObject product(int id, const QJsonObject &overrides = {})
{
    QJsonObject o{{"id", id},
                  {"product_code", QStringLiteral("PRD%1").arg(id)},
                  {"isin_no", QStringLiteral("INE00%1A01011").arg(id)},
                  {"short_name", QStringLiteral("Orbit %1").arg(id)},
                  {"long_name", QStringLiteral("Orbit Pharma %1 Ltd").arg(id)},
                  {"created_at", "2024-03-31T20:00:00Z"}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        o.insert(it.key(), *it);
    return o;
}

} // namespace

// The product master against the fake backend: the list, its search, failure and exports, and
// the create and edit forms.
class TstProductMaster : public QObject
{
    Q_OBJECT

    Fixture fx;

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void listAndSearch()
    {
        // The second product has a null ISIN, which must show as a blank cell and must not upset
        // the search.
        fx.backend->on("GET", kProducts, FakeBackend::json(200, QJsonArray{product(1), product(2, {{"isin_no", QJsonValue::Null}})}));
        auto *screen = fx.window.push<ProductListScreen>(masters_routes::products());
        QVERIFY(screen);
        ProductTableModel *model = screen->model();
        QCOMPARE(model->rowCount(), 2);
        // 2024-03-31T20:00:00Z is 01-04-24 01:30 AM in India.
        QCOMPARE(model->index(0, 4).data().toString(), QStringLiteral("01-04-24"));
        QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("01:30 AM"));
        QCOMPARE(model->index(1, 1).data().toString(), QString());
        // Typed in lower case although the ISIN is in capitals: only INE001A01011 contains it, so
        // one row stays.
        typeText(screen, "productSearch", "ine001a");
        QTRY_COMPARE(model->rowCount(), 1);
        child<QLineEdit>(screen, "productSearch")->setText("nothing like it");
        QTRY_VERIFY(norvane::test::showsText(screen, "No matching products"));
        // Clearing the search brings both rows back from the products already loaded.
        click(screen, "clearButton");
        QTRY_COMPARE(model->rowCount(), 2);
        // A blank in the search can span two fields, joined by blanks.
        QVERIFY(ProductTableModel::matches(product(1).toVariantMap(), "a01011 orbit"));
    }

    void emptyAndFailed()
    {
        // The answers are used in order: the first load gets an HTML error page and the retry an
        // empty list.
        fx.backend->onSequence("GET", kProducts, {FakeBackend::bytes(500, "<html>down</html>", "text/html"),
                                                  FakeBackend::json(200, QJsonArray{})});
        fx.window.pushRoute(masters_routes::products(), {});
        auto *screen = fx.window.waitForPage<ProductListScreen>();
        QVERIFY(screen);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(norvane::test::showsText(screen, "Couldn't load products"));
        // The error page must not leak into the message, and a failure must not read as an empty
        // list.
        QVERIFY(!norvane::test::showsText(screen, "<html>"));
        QVERIFY(!norvane::test::showsText(screen, "No products found"));
        // Emits the view's own signal, which starts the retry without having to find the button.
        emit state->retryRequested();
        QTRY_VERIFY(norvane::test::showsText(screen, "No products found"));
        // An empty list keeps its search field but locks the Excel export, as there is nothing to
        // write.
        QVERIFY(child<QWidget>(screen, "productSearch")->isVisible());
        QVERIFY(!child<QWidget>(screen, "exportExcelButton")->isEnabled());
    }

    // Try again (and a reload after a save) is the list again: the products stay on show while
    // it runs and under the not-current notice when it fails, the exports locked while they are
    // not current; Try again brings them back current.
    void failedReloadKeepsTheProducts()
    {
        const auto answer = FakeBackend::json(200, QJsonArray{product(1), product(2)});
        fx.backend->on("GET", kProducts, answer);
        auto *screen = fx.window.push<ProductListScreen>(masters_routes::products());
        QVERIFY(screen);
        // The first load must be complete, with its rows on show, before the reload that fails;
        // otherwise there would be nothing to keep.
        QTRY_COMPARE(screen->model()->loadedCount(), 2);
        auto *state = screen->findChild<LoadedStateView *>();
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The helper takes the failing answer, then the good one, then the action that starts a
        // reload, and last the checks for the time when the kept products are not current.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kProducts, state,
            [screen] { return child<QWidget>(screen, "productTable"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Products are down"}}), answer,
            [state] { emit state->retryRequested(); },
            [screen] {
                QCOMPARE(screen->model()->loadedCount(), 2);
                QVERIFY(!child<QWidget>(screen, "exportExcelButton")->isEnabled());
                QVERIFY(!child<QWidget>(screen, "exportPdfButton")->isEnabled());
            });
        // The lock must end with the recovery, so the button is checked again once the helper has
        // brought the products back.
        QVERIFY(child<QWidget>(screen, "exportExcelButton")->isEnabled());
    }

    // Both forms refuse a field that is empty after trimming and send nothing.
    void formsRefuseBlankFields()
    {
        auto *create = fx.window.push<ProductFormScreen>(masters_routes::createProducts());
        QVERIFY(create);
        typeText(create, "isin", "INE001A01011");
        // Three blanks are not an empty string, so this field passes only a check without
        // trimming. The other two are valid, which leaves it as the one reason to refuse.
        typeText(create, "shortName", "   ");
        typeText(create, "longName", "Orbit Pharma");
        click(create, "saveButton");
        QVERIFY(fx.window.waitForSnack("All fields required"));
        fx.window.nav->pop();
        fx.window.pushRoute(masters_routes::editProduct(), {{masters_routes::argProduct, product(5).toVariantMap()}});
        auto *edit = fx.window.waitForPage<ProductFormScreen>();
        // Create and edit use the same screen class, so a wait by type could return the page just
        // popped; the comparison rules that out.
        QVERIFY(edit && edit != create);
        child<QLineEdit>(edit, "longName")->setText("  ");
        click(edit, "saveButton");
        QVERIFY(fx.window.waitForSnack("All fields required"));
        // Leaves time for a request sent by mistake to arrive before both counts are compared with
        // zero.
        QTest::qWait(50);
        QCOMPARE(fx.backend->requests("POST", kProducts).size(), 0);
        QCOMPARE(fx.backend->requests("PUT", kProducts + "5/").size(), 0);
    }

    void createAndEditSave()
    {
        fx.backend->on("GET", kProducts, FakeBackend::json(200, QJsonArray{product(5)}));
        fx.backend->on("POST", kProducts, FakeBackend::json(201, product(6)));
        fx.backend->on("PUT", kProducts + "5/", FakeBackend::json(200, product(5)));
        auto *list = fx.window.push<ProductListScreen>(masters_routes::products());
        QVERIFY(list);
        click(list, "addProductButton");
        auto *create = fx.window.waitForPage<ProductFormScreen>();
        QVERIFY(create);
        // The blanks around the ISIN must be gone from the request body.
        typeText(create, "isin", " INE006A01011 ");
        typeText(create, "shortName", "Orbit 6");
        typeText(create, "longName", "Orbit Six Ltd");
        click(create, "saveButton");
        QVERIFY(fx.backend->waitForRequests("POST", kProducts, 1));
        // Compares the whole object, so an extra key in the body fails as surely as a wrong value.
        QCOMPARE(fx.backend->requests("POST", kProducts).first().json().toObject(),
                 (QJsonObject{{"isin_no", "INE006A01011"}, {"short_name", "Orbit 6"}, {"long_name", "Orbit Six Ltd"}}));
        QVERIFY(fx.window.waitForRoute(masters_routes::products()));
        // One request is the list's first load and the second its reload after the save.
        QTRY_COMPARE(fx.backend->requests("GET", kProducts).size(), 2);

        QTableView *table = child<QTableView>(list, "productTable");
        // Emits the table's signal directly with a cell of the first row, which opens the edit
        // form for product 5.
        emit table->clicked(list->model()->index(0, 1));
        auto *edit = fx.window.waitForPage<ProductFormScreen>();
        QVERIFY(edit);
        // The form shows the creation time exactly as the server sent it, unlike the list, which
        // converts it to India time.
        QCOMPARE(child<QLineEdit>(edit, "createDate")->text(), QStringLiteral("2024-03-31T20:00:00Z"));
        child<QLineEdit>(edit, "shortName")->setText("Orbit Five");
        click(edit, "saveButton");
        QVERIFY(fx.backend->waitForRequests("PUT", kProducts + "5/", 1));
        QCOMPARE(fx.backend->requests("PUT", kProducts + "5/").first().json().toObject().value("short_name").toString(),
                 QStringLiteral("Orbit Five"));
        QVERIFY(fx.window.waitForRoute(masters_routes::products()));
    }

    void refusedCreateStaysOpen()
    {
        // The refusal is an object with a list of messages under the field's name, and the snack
        // has to bring out the text inside.
        fx.backend->on("POST", kProducts, FakeBackend::json(400, QJsonObject{{"isin_no", QJsonArray{"product with this isin no already exists."}}}));
        auto *create = fx.window.push<ProductFormScreen>(masters_routes::createProducts());
        QVERIFY(create);
        typeText(create, "isin", "INE001A01011");
        typeText(create, "shortName", "Orbit");
        typeText(create, "longName", "Orbit Ltd");
        click(create, "saveButton");
        QVERIFY(fx.window.waitForSnack("already exists"));
        QVERIFY(!fx.window.snackText().contains("Exception"));
        // The form is still the current page, so the user can correct the ISIN without typing
        // everything again.
        QCOMPARE(fx.window.nav->currentPage(), create);
    }

    // Every loaded product, whatever the search; a UTC instant in India time, a zone-less
    // time as written.
    void exports()
    {
        const QList<QVariantMap> products{product(1).toVariantMap(),
                                          product(2, {{"created_at", "2024-03-31T20:00:00"}}).toVariantMap(),
                                          product(3, {{"created_at", QJsonValue::Null}}).toVariantMap()};
        // 20:00 UTC plus 5:30 is 01:30 the next day, so the first date is 1 April. The second has
        // no zone and stays on 31 March, and a null date gives a blank.
        QCOMPARE(ExportHelper::pdfRow(products.at(0)).last(), QStringLiteral("01-04-24"));
        QCOMPARE(ExportHelper::pdfRow(products.at(1)).last(), QStringLiteral("31-03-24"));
        QCOMPARE(ExportHelper::pdfRow(products.at(2)).last(), QString());
        auto &saver = norvane::test::fakeFileSaver();
        // The saver is shared, so files from an earlier test are dropped before counting.
        saver.saves.clear();
        QWidget context;
        norvane::test::await(ExportHelper::exportProductsToExcel(&context, products));
        QCOMPARE(saver.saves.size(), 1);
        QVERIFY(saver.saves.first().fileName.startsWith("Products_"));
        const auto book = norvane::test::readXlsx(saver.saves.first().bytes);
        QVERIFY(book);
        const auto &sheet = book->sheets.first();
        QCOMPARE(sheet.lastColumn(), 5);
        QCOMPARE(sheet.cell(1, 5).text, QStringLiteral("Created Date"));
        // Excel stores a date as days since 30 December 1899, so 1 April 2024 is 45383 and the day
        // before 45382. The cast to int drops a time of day. Row 1 holds the headings, so the
        // products start in row 2.
        QCOMPARE(int(sheet.cell(2, 5).number), int(QDate(1899, 12, 30).daysTo(QDate(2024, 4, 1))));
        QCOMPARE(int(sheet.cell(3, 5).number), int(QDate(1899, 12, 30).daysTo(QDate(2024, 3, 31))));
        // A missing date must leave the cell empty; a stored 0 would show as a date in 1899 or
        // 1900.
        QCOMPARE(sheet.cell(4, 5).type, norvane::test::XlsxCell::Type::Empty);
        // Cleared again, so the count of one below covers the PDF alone.
        saver.saves.clear();
        norvane::test::await(ExportHelper::exportProductsToPdf(&context, products));
        QCOMPARE(saver.saves.size(), 1);
        QVERIFY(saver.saves.first().bytes.startsWith("%PDF"));
    }

    // An older load answering after a newer one leaves the newer products.
    void newestLoadWins()
    {
        fx.backend->on("GET", kProducts, FakeBackend::json(200, QJsonArray{product(1)}));
        auto *screen = fx.window.push<ProductListScreen>(masters_routes::products());
        QVERIFY(screen);
        QTRY_COMPARE(screen->model()->loadedCount(), 1);
        // Lists the product codes in model order, so one comparison checks both which products are
        // there and how many.
        const auto codes = [screen] {
            QStringList out;
            for (const QVariantMap &p : screen->model()->products())
                out << p.value("product_code").toString();
            return out;
        };
        auto *state = screen->findChild<LoadedStateView *>();
        // Three different lists are in play: PRD1 from the first load, two products in the older
        // answer and PRD3 in the newer. Only the newer answer can satisfy the check. The helper
        // returns a description of what went wrong, or an empty string.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kProducts, FakeBackend::json(200, QJsonArray{product(2), product(4)}),
             FakeBackend::json(200, QJsonArray{product(3)}), [&] { detach(screen->load()); },
             [&] {
                 return state->phase() != LoadedStateView::Phase::Loading
                        && codes() == QStringList{"PRD3"};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A failed load overtaken by a newer one shows nothing of its failure: neither the
    // block's failure nor a snack over the newer products.
    void overtakenFailureStaysHidden()
    {
        fx.backend->on("GET", kProducts, FakeBackend::json(200, QJsonArray{product(1)}));
        auto *screen = fx.window.push<ProductListScreen>(masters_routes::products());
        QVERIFY(screen);
        QTRY_COMPARE(screen->model()->loadedCount(), 1);
        auto *state = screen->findChild<LoadedStateView *>();
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kProducts,
             FakeBackend::json(500, QJsonObject{{"detail", "Products are being rebuilt"}}),
             FakeBackend::json(200, QJsonArray{product(3)}), [&] { detach(screen->load()); },
             [&] {
                 // The first load also left one product, with id 1, so the count alone would prove
                 // nothing; the id shows that the newer answer was applied. The snack is checked
                 // as well, because the failure could surface there while the rows look right.
                 return state->phase() == LoadedStateView::Phase::Rows
                        && screen->model()->loadedCount() == 1
                        && screen->model()->products().first().value("id").toInt() == 3
                        && fx.window.snackText().isEmpty();
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};
NORVANE_TEST(TstProductMaster)

#include "tst_product_master.moc"
