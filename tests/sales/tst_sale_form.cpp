/*
 * Drives the sale form as a user would, in a window over a fake backend, and checks the figures
 * shown, the messages and the requests sent. The fixture registers default answers, opens the
 * window and records how the form closed; a test swaps an answer before the step that asks for it.
 * A sale takes a fixed path: fill picks product, batch and client and types the numbers, review
 * presses submit and waits for the dialog, and confirm ticks the acknowledgement and sends the
 * POST. Later tests hold or fail answers at a point on that path to see the form between a request
 * and its reply. The pickers' menus are windows of their own, so their parts are reached through
 * the picker and not through the form.
 */
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "features/sales/sales_routes.h"
#include "features/sales/screens/sale_share_screen.h"
#include "features/sales/widgets/sale_menu_picker.h"
#include "features/sheet_kit/widgets/recovery_field.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using norvane::test::child;
using norvane::test::click;
using norvane::test::typeText;

namespace {

const QString kSaleFormProducts = QStringLiteral("/api/crm/share-purchases/products/");
const QString kSaleFormClients = QStringLiteral("/api/crm/sale-clients/");
const QString kSaleFormBatches = QStringLiteral("/api/crm/stock/batches/sale/");
// A POST here records a sale, while a GET on the same path is the list the form looks through when
// a POST got no answer. The tests tell the two apart by method.
const QString kSaleFormSales = QStringLiteral("/api/crm/share-sales/");
const QString kSaleFormCap = QStringLiteral("/api/crm/emergency-deal-note/");

// The two records differ in shape on purpose of the picker checks: the first has short and long
// names and its ISIN under isin_no, the second only a name and its ISIN under isin. The form has
// to read both.
QJsonArray saleFormProducts()
{
    return {QJsonObject{{"id", 11},
                        {"name", "Orbit Pharma Ltd"},
                        {"short_name", "Orbit"},
                        {"long_name", "Orbit Pharma Limited"},
                        {"isin_no", "INE111P01011"}},
            QJsonObject{{"id", 12}, {"name", "Kestrel Foods"}, {"isin", "INE222K01022"}}};
}

// A direct client and one through associate 7 with an introducer.
QJsonArray saleFormClients()
{
    // The first record has no associate keys at all, which makes it the direct client. The ids are
    // numbers here, but the form posts them as text, "31" and "32".
    return {
        QJsonObject{
            {"id", 31}, {"name", "Asha Rao"}, {"client_code", "CL31"}, {"pan_no", "ABCDE1234F"}},
        QJsonObject{{"id", 32},
                    {"name", "Vikram Nair"},
                    {"client_code", "CL32"},
                    {"pan_no", "PQRSX6789Z"},
                    {"associate_id", 7},
                    {"associate_name", "Meera Shah"},
                    {"introducer_name", "Ravi Iyer"},
                    {"introducer_code", "IN9"}}};
}

// The selling rate comes once as a number and once as text, and the form must accept either. The
// second batch, with 160 available, is the one fill uses.
QJsonArray saleFormBatches()
{
    return {QJsonObject{{"allocation_id", 501},
                        {"batch_number", "B-17"},
                        {"selling_rate", 1250},
                        {"qty_available_for_sale", 40}},
            QJsonObject{{"allocation_id", 502},
                        {"batch_number", "B-18"},
                        {"selling_rate", "50"},
                        {"qty_available_for_sale", 160}}};
}

// Takes the day in India and not the machine's, because the form's first sale date is India's
// today, which can be another day than the local one.
QString saleFormToday()
{
    return date_utils::todayIst().toString(QStringLiteral("yyyy-MM-dd"));
}

// Same keys; numbers compared by value; the differences otherwise.
QString saleFormDiff(const QJsonObject &got, const QJsonObject &want)
{
    QStringList diff;
    // QJsonObject returns its keys sorted, so this compares the sets of keys whatever order they
    // were written in. A key that should be null but is missing is therefore reported.
    if (got.keys() != want.keys())
        diff << QStringLiteral("keys ") + got.keys().join(u',');
    for (auto it = want.begin(); it != want.end(); ++it) {
        const QJsonValue g = got.value(it.key());
        // qFuzzyCompare does not work when one side is 0, so 1 is added to both: a ba_commitment
        // of 0 is compared as 1 with 1. A number against a text, such as 31 against "31", falls
        // through to plain equality and counts as a difference.
        const bool same = g.isDouble() && it->isDouble()
                              ? qFuzzyCompare(1 + g.toDouble(), 1 + it->toDouble())
                              : g == *it;
        // A JSON document holds an object or an array, so the single value is wrapped in an array
        // to be printed.
        if (!same)
            diff << it.key() + QStringLiteral(": got ") +
                        QJsonDocument(QJsonArray{g}).toJson(QJsonDocument::Compact);
    }
    // Empty means equal, which lets the caller pass the text to QVERIFY2 as the failure message.
    return diff.join(QStringLiteral("; "));
}

// Owns the backend and the window for one test and remembers how the form ended. The order is
// setUp, openForm, the test's own steps, then tearDown; the form may be opened more than once in
// between.
class SaleFormFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;
    // What the form's route returned when it was popped; true after a recorded sale.
    QVariant result;
    // Kept beside result because an empty result cannot tell a form that is still open from one
    // that closed without a value. openForm does not reset it, so a test that opens a second form
    // has to.
    bool closed = false;

    // All answers are registered before the window opens, so no request meets a path without one.
    // allowEmergency becomes can_generate in the answer, which decides whether the emergency note
    // button shows.
    void setUp(bool allowEmergency = false)
    {
        norvane::test::startSignedIn(backend);
        backend->on("GET", kSaleFormProducts, FakeBackend::json(200, saleFormProducts()));
        backend->on("GET", kSaleFormBatches, FakeBackend::json(200, saleFormBatches()));
        backend->on("GET", kSaleFormCap,
                    FakeBackend::json(200, QJsonObject{{"can_generate", allowEmergency}}));
        // Works like a small server search: a name matches when it contains q in any case, and an
        // empty q matches both clients. A query such as "zz" gives an empty list with status 200,
        // which the form must tell apart from a failure.
        backend->on("GET", kSaleFormClients, [](const RecordedRequest &r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q")).toLower();
            QJsonArray found;
            for (const QJsonValue &c : saleFormClients()) {
                if (c.toObject().value("name").toString().toLower().contains(q))
                    found.append(c);
            }
            return FakeBackend::json(200, found);
        });
        backend->on("POST", kSaleFormSales, FakeBackend::json(201, QJsonObject{{"id", 901}}));
        open(
            QSize(1280, 900),
            [](Navigator &n) {
                // A plain page under the form, so that the form has something to return to when it
                // closes.
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerSalesRoutes(n);
                // A placeholder is registered only when registerSalesRoutes has not added this
                // route, so the button has a page to open in both cases and the route is not
                // registered twice.
                if (!n.hasRoute(sales_routes::emergencyDealNote()))
                    n.registerRoute(sales_routes::emergencyDealNote(), [](const QVariantMap &) {
                        auto *page = new QWidget;
                        page->setObjectName(QStringLiteral("emergencyPage"));
                        return page;
                    });
            },
            QStringLiteral("/home"));
        // The fixture object lives as long as the test class, so without this a test would start
        // with the closed flag and result of the one before.
        result = {};
        closed = false;
    }

    void tearDown()
    {
        // The window goes first, because its screens send their requests to the backend that is
        // deleted next.
        close();
        backend.reset();
    }

    SaleShareScreen *openForm(const QVariantMap &args = {})
    {
        // The pushed task finishes when the route is popped, and only then does the lambda store
        // the result. The window is the context object, so the lambda is not called once the
        // window is gone.
        QCoro::connect(nav->push(sales_routes::saleForm(), args), window.get(),
                       [this](const QVariant &r) {
                           result = r;
                           closed = true;
                       });
        SaleShareScreen *form = waitForPage<SaleShareScreen>();
        // Without the typing delay a client search starts at once. The product and batch pickers
        // keep theirs, and tests that type into those set the delay themselves.
        if (form)
            form->clientPicker()->setSearchDelay(0);
        return form;
    }
};

} // namespace

// The sale form driven as a user would, against the fake backend.
class TstSaleForm : public QObject
{
    Q_OBJECT

    SaleFormFixture fx;

    // Counts the requests that reached the backend, including one that is held and has no answer
    // yet.
    qsizetype postCount() const { return fx.backend->requests("POST", kSaleFormSales).size(); }
    QJsonObject lastPost() const
    {
        const auto posts = fx.backend->requests("POST", kSaleFormSales);
        // With no post yet this gives an empty object, so the caller's comparison fails instead of
        // last() being called on an empty list.
        return posts.isEmpty() ? QJsonObject() : posts.last().json().toObject();
    }

    // Opens a picker's menu, types text into its search box and clicks the option whose
    // title starts with name.
    static bool pickFromMenu(SaleMenuPicker *picker, const QString &text, const QString &name)
    {
        QTest::mouseClick(picker->field(), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return picker->isOpen(); }))
            return false;
        typeText(picker->searchBox(), text);
        QListView *list = picker->list();
        // Looks the row up afresh on every call, since the list changes while typing and while
        // answers arrive. It compares the start of the text because an option can have several
        // lines, the title first. An invalid index means no such option.
        const auto titled = [&] {
            for (int row = 0; row < list->model()->rowCount(); ++row) {
                const QModelIndex index = list->model()->index(row, 0);
                if (index.data().toString().startsWith(name))
                    return index;
            }
            return QModelIndex();
        };
        // Client options come from the server, so the wanted row may appear only after a round
        // trip; the menu being open is not enough.
        if (!QTest::qWaitFor([&] { return list->isVisible() && titled().isValid(); }))
            return false;
        const QModelIndex index = titled();
        // visualRect is measured in the viewport, so a row outside it has to be scrolled in before
        // its centre can be clicked.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        // A pick closes the menu, so a menu that is still open means the click chose nothing.
        return !picker->isOpen();
    }

    bool pickClient(SaleShareScreen *form, const QString &text, const QString &name)
    {
        // The menu closing is not proof enough; the form must hold the client too.
        return pickFromMenu(form->clientPicker(), text, name) && form->client().has_value();
    }

    // Product 11 and batch 502 (rate 50, 160 in stock), then the numbers.
    bool fill(SaleShareScreen *form, const QString &client, const QString &quantity,
              const QString &associateRate = {}, bool tds = true)
    {
        // The product and batch are set straight on the form, since the menus have their own test.
        // value() gives a default entry when the list is empty, and the wait for two batches then
        // fails instead of a crash.
        form->chooseProduct(form->products().value(0));
        if (!QTest::qWaitFor([&] { return form->batches().size() == 2; }))
            return false;
        // Choosing the batch also fills the client rate from its selling rate, which is why no
        // caller types one.
        form->chooseBatch(form->batches().value(1));
        // Four letters are enough for the server search, and above its minimum of two; the full
        // name then selects the option.
        if (!pickClient(form, client.left(4), client))
            return false;
        child<QLineEdit>(form, QStringLiteral("quantityInput"))->setText(quantity);
        if (!associateRate.isEmpty())
            child<QLineEdit>(form, QStringLiteral("associateRateInput"))->setText(associateRate);
        // Entry 1 is the choice the worked sales post as tds_percent 0.1.
        child<QComboBox>(form, QStringLiteral("tdsPercent"))->setCurrentIndex(tds ? 1 : 0);
        return true;
    }

    // Reads one line of the side panel. A hidden line gives "(hidden)", so a table of expected
    // figures can demand that a line is not shown. isVisibleTo asks about the line within the form
    // and does not depend on the window being on screen.
    QString figure(SaleShareScreen *form, const QString &name)
    {
        QWidget *row = child<QWidget>(form, name);
        if (!row->isVisibleTo(form))
            return QStringLiteral("(hidden)");
        auto *value = row->findChild<QLabel *>(QStringLiteral("panelFigureValue"));
        // Ordinary lines and total lines name their value label differently, so the second name is
        // tried when the first is not found.
        if (!value)
            value = row->findChild<QLabel *>(QStringLiteral("panelTotalValue"));
        return value ? value->text() : QString();
    }

    // Submits, ticks the acknowledgement and confirms.
    QDialog *review(SaleShareScreen *form)
    {
        // Gives the dialog to the caller, who must check it before use, as a validation error
        // keeps the review from opening.
        click(form, QStringLiteral("panelSubmitButton"));
        return norvane::test::waitForDialog(QStringLiteral("saleReviewDialog"));
    }
    // The confirm button stays disabled until the box is ticked, so the order of these two steps
    // matters.
    void confirm(QDialog *dialog)
    {
        child<QCheckBox>(dialog, QStringLiteral("reviewAcknowledge"))->setChecked(true);
        click(dialog, QStringLiteral("reviewConfirm"));
    }

private slots:
    // Runs before every test and data row, so a form never starts with answers changed by an
    // earlier one.
    void init() { fx.setUp(); }
    void cleanup()
    {
        // The idle limit is global and one test shortens it. A failed check leaves that test
        // early, before it restores the limit, so it is restored here for the tests that follow.
        net::setIdleLimit(net::defaultTimeout);
        fx.tearDown();
    }

    void startsEmptyFromRoute()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QCOMPARE(form->availableQuantity(), 0);
        QCOMPARE(child<QLineEdit>(form, QStringLiteral("clientRateInput"))->text(), QString());
        QCOMPARE(form->saleDate(), saleFormToday());
        QVERIFY(!form->shownProduct());
        QVERIFY(!child<QWidget>(form, QStringLiteral("availableStockCell"))->isVisibleTo(form));
        // The default answer has can_generate false, so the button must stay out of sight.
        QVERIFY(
            !child<QWidget>(form, QStringLiteral("emergencyDealNoteButton"))->isVisibleTo(form));
        QCOMPARE(form->products().size(), 2);
    }

    // What the form takes from the stock desk's batch record.
    void startsFromStockBatch_data()
    {
        QTest::addColumn<QVariantMap>("batch");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("rate");
        // The record carries both sources of stock: its own 40 and 100 − 35 = 65. The expected 40
        // shows that its own quantity goes first.
        QTest::newRow("own quantity wins")
            << QVariantMap{{"product", "Orbit"},      {"qty_available_for_sale", 40},
                           {"entity_available", 100}, {"allocated_qty", 35},
                           {"selling_rate", 125.5},   {"batch_id", 77}}
            << qint64(40) << "125.5";
        // With no quantity of its own the record gives 100 − 35 = 65, and without a selling rate
        // the client rate stays empty.
        QTest::newRow("entity less allocated") << QVariantMap{{"product", "Orbit"},
                                                              {"entity_available", 100},
                                                              {"allocated_qty", 35},
                                                              {"batch_id", 77}}
                                               << qint64(65) << "";
    }
    void startsFromStockBatch()
    {
        QFETCH(QVariantMap, batch);
        QFETCH(qint64, available);
        QFETCH(QString, rate);
        SaleShareScreen *form = fx.openForm({{sales_routes::argStockBatch(), batch}});
        QVERIFY(form);
        QCOMPARE(form->availableQuantity(), available);
        QCOMPARE(child<QLineEdit>(form, QStringLiteral("clientRateInput"))->text(), rate);
        // The picker shows the product matched by label; no batch cell.
        QVERIFY(form->shownProduct());
        // The record has only a label and no product id; the label equals the short name of
        // product 11, and that is how the id is found.
        QCOMPARE(form->shownProduct()->value("id").toInt(), 11);
        QCOMPARE(form->productPicker()->shownText(), QStringLiteral("Orbit"));
        QVERIFY(child<QWidget>(form, QStringLiteral("availableStockCell"))->isVisibleTo(form));
        // The stock record already names the batch, so there is nothing to pick.
        QVERIFY(!child<QWidget>(form, QStringLiteral("batchPicker"))->isVisibleTo(form));
        // Product and stock are known, but the form is not ready for a sale until it has a client
        // as well.
        QVERIFY(!form->entityReady());
        QVERIFY(pickClient(form, QStringLiteral("Asha"), QStringLiteral("Asha Rao")));
        QVERIFY(form->entityReady());
    }

    // Saved from the stock desk without picking: the product it shows and the stock record's
    // batch go out.
    void stockBatchSaleSendsShownProduct()
    {
        SaleShareScreen *form =
            fx.openForm({{sales_routes::argStockBatch(), QVariantMap{{"product", "Orbit"},
                                                                     {"qty_available_for_sale", 40},
                                                                     {"selling_rate", 50},
                                                                     {"batch_id", 77}}}});
        QVERIFY(form);
        QVERIFY(pickClient(form, QStringLiteral("Asha"), QStringLiteral("Asha Rao")));
        child<QLineEdit>(form, QStringLiteral("quantityInput"))->setText(QStringLiteral("10"));
        QDialog *dialog = review(form);
        QVERIFY(dialog);
        confirm(dialog);
        QVERIFY(fx.backend->waitForRequests("POST", kSaleFormSales, 1));
        // Neither id was picked in the form: 11 comes from matching the label, and 77 is the
        // record's batch_id, posted as allocation.
        QCOMPARE(lastPost().value("product").toInt(), 11);
        QCOMPARE(lastPost().value("allocation").toInt(), 77);
        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
    }

    // The worked sales of the form: panel figures, the review's two decimals and the exact
    // body posted.
    void savesWorkedSale_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("associateRate");
        QTest::addColumn<QString>("recipient"); // chosen in the review ("" for direct)
        QTest::addColumn<QStringList>("panel"); // net, stamp, gross, tds, due, due associate
        QTest::addColumn<QJsonObject>("body");
        // The keys both sales share. Quantity, rate and percentages go out as numbers, and
        // saleFormDiff would report them if they were sent as text.
        const QJsonObject common{{"product", 11},
                                 {"allocation", 502},
                                 {"sale_date", saleFormToday()},
                                 {"quantity", 100},
                                 {"landing_rate_to_client", 50},
                                 {"stamp_duty_percent", 0.015},
                                 {"tds_percent", 0.1},
                                 {"status", "PENDING"}};
        // Copies the shared keys and lays the row's own over them, so common stays unchanged for
        // the next row.
        const auto with = [&common](const QJsonObject &own) {
            QJsonObject all = common;
            for (auto it = own.begin(); it != own.end(); ++it)
                all.insert(it.key(), *it);
            return all;
        };
        // 100 × 50 is 5000.00. Stamp duty of 0.015% is 0.75, making 5000.75 gross; TDS of 0.1% on
        // 5000 is 5.00, which leaves 4995.75 due. Without an associate, ba and its rate and TDS
        // are sent as null, not left out, while the commitment is 0.
        QTest::newRow("direct client")
            << "Asha Rao"
            << ""
            << ""
            << QStringList{"₹5,000.00", "₹0.75", "₹5,000.75", "₹5.00", "₹4,995.75", "(hidden)"}
            << with({{"client", "31"},
                     {"ba", QJsonValue::Null},
                     {"landing_rate_to_ba", QJsonValue::Null},
                     {"ba_commitment", 0},
                     {"ba_tds_percent", QJsonValue::Null},
                     {"deal_note_recipient", "CLIENT"}});
        // The net sale uses the associate's rate, 100 × 40 = 4000, while the gross and the amount
        // due from the client still follow the client's rate of 50. The associate earns 100 × (50
        // − 40) = 1000, and 2% TDS takes 20, leaving 980.
        QTest::newRow("through an associate at 40, note to BA")
            << "Vikram Nair"
            << "40"
            << "BA"
            << QStringList{"₹4,000.00", "₹0.75", "₹5,000.75", "₹5.00", "₹4,995.75", "₹980.00"}
            << with({{"client", "32"},
                     {"ba", "7"},
                     {"landing_rate_to_ba", 40},
                     {"ba_commitment", 0},
                     {"ba_tds_percent", 2},
                     {"deal_note_recipient", "BA"}});
    }
    void savesWorkedSale()
    {
        QFETCH(QString, client);
        QFETCH(QString, associateRate);
        QFETCH(QString, recipient);
        QFETCH(QStringList, panel);
        QFETCH(QJsonObject, body);
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, client, QStringLiteral("100"), associateRate));
        // Nobody typed this rate: it is the batch's text "50", read as a number and written back
        // with one decimal.
        QCOMPARE(child<QLineEdit>(form, QStringLiteral("clientRateInput"))->text(),
                 QStringLiteral("50.0"));
        // The order must match that of the panel column, as the two lists are compared entry by
        // entry.
        const QStringList shown{
            figure(form, "figureNetSale"),       figure(form, "figureStampDuty"),
            figure(form, "figureGrossTotal"),    figure(form, "figureTds"),
            figure(form, "figureDueFromClient"), figure(form, "figureDueToAssociate")};
        QCOMPARE(shown, panel);

        QDialog *dialog = review(form);
        QVERIFY(dialog);
        // The review writes the same amount as the panel but without grouping.
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("₹4995.75")));
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("0.015%")));
        QVERIFY(!child<QPushButton>(dialog, QStringLiteral("reviewConfirm"))->isEnabled());
        // A lookup that may find nothing is used here, because the recipient choice exists only
        // for a client with an associate; for a direct client its absence is what is checked.
        auto *recipientBox =
            norvane::test::findChildWidget<QComboBox>(dialog, QStringLiteral("reviewRecipient"));
        QCOMPARE(recipientBox != nullptr, !recipient.isEmpty());
        // The entry is found by its data and not its label, so the wording can change without
        // breaking the test.
        if (recipientBox)
            recipientBox->setCurrentIndex(recipientBox->findData(recipient));
        confirm(dialog);
        QVERIFY(fx.backend->waitForRequests("POST", kSaleFormSales, 1));
        const QString diff = saleFormDiff(lastPost(), body);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
        QVERIFY(fx.waitForSnack(QStringLiteral("Sale Recorded Successfully!")));
        QTRY_VERIFY(fx.closed);
        QCOMPARE(fx.result, QVariant(true));
    }

    // A typed commitment keeps at most two decimals, and no amount of the body posted has more.
    // The sale date opens the shared picker on the sale date (India's today at first), within
    // 2020 to 2100; Cancel keeps the date, OK makes the picked day the one sent, on a machine
    // far from India.
    void saleDatePickedThroughTheSharedPicker()
    {
        // Has to stand before the form is opened, because the form takes its first sale date at
        // that moment.
        const norvane::test::MachineZone zone;
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, QStringLiteral("Asha Rao"), QStringLiteral("100")));
        auto *dateInput = child<QLineEdit>(form, QStringLiteral("saleDateInput"));
        // The cast gives null when the dialog is missing or of another type, so every use is
        // followed by a check.
        const auto openPicker = [&]() -> DatePickDialog * {
            click(dateInput);
            return qobject_cast<DatePickDialog *>(
                norvane::test::waitForDialog(QStringLiteral("datePickDialog")));
        };
        DatePickDialog *picker = openPicker();
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), date_utils::todayIst());
        QCOMPARE(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
        QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
        picker->calendar()->setSelectedDate(QDate(2024, 3, 5));
        click(picker, QStringLiteral("datePickerCancel"));
        // Waits for the old dialog to go, or the next openPicker could find it instead of a new
        // one.
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("datePickDialog")));
        // Both the form's value and the text in the field are compared, as either could change
        // alone.
        QCOMPARE(form->saleDate(), saleFormToday());
        QCOMPARE(dateInput->text(), saleFormToday());

        picker = openPicker();
        QVERIFY(picker);
        picker->calendar()->setSelectedDate(QDate(2024, 3, 5));
        click(picker, QStringLiteral("datePickerOk"));
        // The picked day is in the past and far from today, so it cannot be mistaken for the first
        // date.
        QTRY_COMPARE(form->saleDate(), QStringLiteral("2024-03-05"));
        QCOMPARE(dateInput->text(), QStringLiteral("2024-03-05"));
        // Opening again starts on the picked day.
        picker = openPicker();
        QVERIFY(picker);
        QCOMPARE(picker->calendar()->selectedDate(), QDate(2024, 3, 5));
        click(picker, QStringLiteral("datePickerCancel"));
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("datePickDialog")));

        QDialog *dialog = review(form);
        QVERIFY(dialog);
        confirm(dialog);
        QVERIFY(fx.backend->waitForRequests("POST", kSaleFormSales, 1));
        // The text sent is the picked calendar day itself; a conversion through the machine's zone
        // could move it by a day.
        QCOMPARE(lastPost().value(QStringLiteral("sale_date")).toString(),
                 QStringLiteral("2024-03-05"));
    }

    void amountsSentWithTwoDecimalsAtMost()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(
            fill(form, QStringLiteral("Vikram Nair"), QStringLiteral("100"), QStringLiteral("40")));
        auto *commitment = child<QLineEdit>(form, QStringLiteral("associateCommitmentInput"));
        // Clears whatever the field starts with, so that the typed digits are the whole text.
        commitment->clear();
        // Keys are sent one by one because setText goes around a line edit's validator. The third
        // and fourth decimals are refused, so 1234.5678 stops at 1234.56.
        QTest::keyClicks(commitment, QStringLiteral("1234.5678"));
        QCOMPARE(commitment->text(), QStringLiteral("1234.56"));
        QDialog *dialog = review(form);
        QVERIFY(dialog);
        confirm(dialog);
        QVERIFY(fx.backend->waitForRequests("POST", kSaleFormSales, 1));
        const QJsonObject posted = lastPost();
        QCOMPARE(posted.value("ba_commitment").toDouble(), 1234.56);
        for (const char *key : {"ba_commitment"}) {
            const QJsonValue v = posted.value(QLatin1String(key));
            QVERIFY2(v.isDouble(), key);
            // 1234.56 × 100 should be the whole number 123456, but a double may miss it by a tiny
            // fraction, hence the small tolerance. A third decimal would leave a remainder of at
            // least 0.1 and fail.
            const double paise = v.toDouble() * 100;
            QVERIFY2(qAbs(paise - qRound64(paise)) < 1e-6, key);
        }
        QTRY_VERIFY(fx.closed);
    }

    // Cancel stands out from the side panel and, once something is typed, asks before the
    // form goes; an untouched form closes at once.
    void cancelAsksOnceTyped()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *cancel = child<QPushButton>(form, QStringLiteral("cancelButton"));
        QVERIFY(!cancel->isFlat());
        QVERIFY(cancel->styleSheet().contains(QStringLiteral("border: 1px solid")));
        // Typed as keys, the way a user makes the form dirty; the leave guard is checked before
        // Cancel is pressed, so a failure shows which of the two is at fault.
        QTest::keyClicks(child<QLineEdit>(form, QStringLiteral("quantityInput")),
                         QStringLiteral("5"));
        QVERIFY(form->leaveGuard()->isDirty());
        click(form, QStringLiteral("cancelButton"));
        QDialog *ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardKeep"));
        // Gives the event loop time to close the form, so a close that should not happen would be
        // seen by the next check.
        QTest::qWait(20);
        QVERIFY(!fx.closed);
        // The guard has to ask again: keeping the form once must not count as consent to leave
        // later.
        click(form, QStringLiteral("cancelButton"));
        ask = norvane::test::waitForDialog(QStringLiteral("leaveGuardDialog"));
        QVERIFY(ask);
        click(ask, QStringLiteral("leaveGuardDiscard"));
        QTRY_VERIFY(fx.closed);
    }

    // BACK leaves the form; the box is unticked on the next review while the recipient stays.
    void reviewBackKeepsRecipient()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(
            fill(form, QStringLiteral("Vikram Nair"), QStringLiteral("10"), QStringLiteral("40")));
        QDialog *dialog = review(form);
        QVERIFY(dialog);
        auto *box = child<QComboBox>(dialog, QStringLiteral("reviewRecipient"));
        box->setCurrentIndex(box->findData(QStringLiteral("BA")));
        child<QCheckBox>(dialog, QStringLiteral("reviewAcknowledge"))->setChecked(true);
        click(dialog, QStringLiteral("reviewBack"));
        // The dialog hands its choice to the form, which keeps it for the next review; the wait
        // covers the dialog's closing.
        QTRY_COMPARE(form->dealNoteRecipient(), QStringLiteral("BA"));
        QTRY_VERIFY(!norvane::test::openDialog(QStringLiteral("saleReviewDialog")));
        dialog = review(form);
        QVERIFY(dialog);
        // The recipient is a choice worth keeping, but the acknowledgement belongs to one look at
        // the figures and must be given again, so confirm is disabled too.
        QVERIFY(!child<QCheckBox>(dialog, QStringLiteral("reviewAcknowledge"))->isChecked());
        QVERIFY(!child<QPushButton>(dialog, QStringLiteral("reviewConfirm"))->isEnabled());
        QCOMPARE(child<QComboBox>(dialog, QStringLiteral("reviewRecipient"))->currentData(),
                 QVariant(QStringLiteral("BA")));
        click(dialog, QStringLiteral("reviewBack"));
        // Going back twice must not send anything.
        QCOMPARE(postCount(), 0);
    }

    // Field messages keep the review closed.
    void validationKeepsReviewClosed()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        // Breaks two rules at once: 161 is one more than the 160 in stock, and an associate rate
        // of 60 is above the client's 50. Both messages must show together.
        QVERIFY(
            fill(form, QStringLiteral("Vikram Nair"), QStringLiteral("161"), QStringLiteral("60")));
        click(form, QStringLiteral("panelSubmitButton"));
        // Lets queued events run, so a dialog that was wrongly opened would be there to find.
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("saleReviewDialog")));
        QStringList errors;
        for (auto *field : form->findChildren<RecoveryField *>())
            if (!field->errorText().isEmpty())
                errors << field->label() + QStringLiteral(": ") + field->errorText();
        // The order in which child widgets are found depends on how the form is built, so the
        // messages are sorted. Comparing the whole list also proves that no other field complains.
        errors.sort();
        QCOMPARE(errors, (QStringList{"Associate Rate: Associate Rate cannot be greater than "
                                      "Client Rate",
                                      "Quantity: Only 160 in stock"}));
        // The margin of a rate above the client's is 0.
        QCOMPARE(figure(form, "figureAssociateMargin"), QStringLiteral("₹0.00"));
        // 161 × (50 − 60) would be −1610; the amount due stops at 0 and does not turn into a debt
        // of the associate.
        QCOMPARE(figure(form, "figureDueToAssociate"), QStringLiteral("₹0.00"));
    }

    // Without stock the quantity is refused; a stock record without batch_id passes the review
    // and then asks for a batch, sending nothing.
    void noBatchAsksForOne()
    {
        fx.backend->on("GET", kSaleFormBatches, FakeBackend::json(200, QJsonArray()));
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        form->chooseProduct(form->products().value(0));
        // The form's batch list is empty both before and after this answer, so there is no change
        // on screen to wait for; the reply itself is awaited.
        QVERIFY(fx.backend->waitForReplies("GET", kSaleFormBatches, 1));
        QVERIFY(pickClient(form, QStringLiteral("Asha"), QStringLiteral("Asha Rao")));
        // With no batch to supply a rate it has to be typed, so that the quantity is the only
        // thing left to refuse.
        child<QLineEdit>(form, QStringLiteral("clientRateInput"))->setText(QStringLiteral("50"));
        child<QLineEdit>(form, QStringLiteral("quantityInput"))->setText(QStringLiteral("1"));
        QVERIFY(!child<QWidget>(form, QStringLiteral("batchPicker"))->isVisibleTo(form));
        click(form, QStringLiteral("panelSubmitButton"));
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("saleReviewDialog")));
        QVERIFY(norvane::test::showsText(form, QStringLiteral("Only 0 in stock")));
        fx.nav->pop();
        QTRY_VERIFY(fx.closed);

        // The first form has set this flag, and openForm leaves it alone, so it is cleared before
        // the second form.
        fx.closed = false;
        // The record's own quantity of 40 covers the 10 asked for, so validation passes and only
        // the missing batch_id stops the sale, after the review.
        form =
            fx.openForm({{sales_routes::argStockBatch(), QVariantMap{{"product", "Orbit"},
                                                                     {"qty_available_for_sale", 40},
                                                                     {"selling_rate", 50}}}});
        QVERIFY(form);
        QVERIFY(pickClient(form, QStringLiteral("Asha"), QStringLiteral("Asha Rao")));
        child<QLineEdit>(form, QStringLiteral("quantityInput"))->setText(QStringLiteral("10"));
        QDialog *dialog = review(form);
        QVERIFY(dialog);
        confirm(dialog);
        QVERIFY(fx.waitForSnack(QStringLiteral("Please select a batch.")));
        QCOMPARE(postCount(), 0);
        // The attempt ended without a request, so the form must be free for another try and not
        // stay in its saving state.
        QVERIFY(!form->isSaving());
    }

    // A client search or a batch list that fails shows its failure with Retry in the picker,
    // never "No client found", a hidden batch field or a stock of 0; Retry asks again.
    void failedListsShowTheirFailureInThePicker()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        // Changing the answer after the form has opened is early enough, since clients are asked
        // for only when a search is typed.
        fx.backend->on("GET", kSaleFormClients,
                       FakeBackend::json(500, QJsonObject{{"detail", "Clients are down"}}));
        SaleMenuPicker *clients = form->clientPicker();
        QTest::mouseClick(clients->field(), Qt::LeftButton);
        QTRY_VERIFY(clients->isOpen());
        typeText(clients->searchBox(), QStringLiteral("as"));
        QTRY_VERIFY(clients->failureText().contains(QStringLiteral("Clients are down")));
        // The failure and the empty message exclude each other; showing both would tell the user
        // that no such client exists.
        QCOMPARE(clients->emptyText(), QString());
        QVERIFY(clients->options().isEmpty());
        fx.backend->on("GET", kSaleFormClients,
                       FakeBackend::json(200, QJsonArray{saleFormClients().at(0)}));
        // The menu is a separate window, so the failure block is looked up from the search box's
        // window. The form would not contain it.
        auto *failure = child<QWidget>(clients->searchBox()->window(), "clientPickerFailure");
        click(child<QPushButton>(failure, "errorRetryButton"));
        QTRY_COMPARE(clients->options().size(), 1);
        QCOMPARE(clients->failureText(), QString());
        clients->close();

        fx.backend->on("GET", kSaleFormBatches,
                       FakeBackend::json(500, QJsonObject{{"detail", "Stock is down"}}));
        form->chooseProduct(form->products().value(0));
        SaleMenuPicker *batches = form->batchPicker();
        batches->setSearchDelay(0);
        // A failed load keeps the batch field in sight, unlike an empty list, which hides it: the
        // field is where Retry is offered.
        QTRY_VERIFY(batches->isVisibleTo(form));
        QVERIFY(!norvane::test::showsText(form, QStringLiteral("0 in stock")));
        // The note belongs to the quantity field, so it is searched for beside that input; other
        // fields can have a label of the same name.
        auto *note = child<QLineEdit>(form, "quantityInput")
                         ->parentWidget()
                         ->findChild<ElidedLabel *>(QStringLiteral("fieldNote"));
        QVERIFY(note);
        QCOMPARE(note->fullText(), QStringLiteral("  stock not loaded"));
        // The text must also fit: a note cut short would hide the very word that says the stock is
        // unknown.
        QVERIFY(norvane::test::waitUntil([note] { return !note->isElided(); }));
        QTest::mouseClick(batches->field(), Qt::LeftButton);
        QTRY_VERIFY(batches->failureText().contains(QStringLiteral("Stock is down")));
        QCOMPARE(batches->emptyText(), QString());
        fx.backend->on("GET", kSaleFormBatches, FakeBackend::json(200, saleFormBatches()));
        click(
            child<QPushButton>(child<QWidget>(batches->searchBox()->window(), "batchPickerFailure"),
                               "errorRetryButton"));
        // Both the menu and the form must get the two batches, as the form works out its stock
        // from its own list.
        QTRY_COMPARE(batches->options().size(), 2);
        QCOMPARE(form->batches().size(), 2);
    }

    // The client menu searches the server from two characters on; one sends nothing.
    void oneCharacterSearchSendsNothing()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        SaleMenuPicker *picker = form->clientPicker();
        QTest::mouseClick(picker->field(), Qt::LeftButton);
        QTRY_VERIFY(picker->isOpen());
        QCOMPARE(picker->searchBox()->placeholderText(),
                 QStringLiteral("Type at least 2 characters"));
        typeText(picker->searchBox(), QStringLiteral("A"));
        QTRY_COMPARE(picker->emptyText(),
                     QStringLiteral("Search client by name, PAN, mobile or code"));
        // Checked after the hint has appeared, so the form has already dealt with the single
        // character.
        QCOMPARE(fx.backend->requests("GET", kSaleFormClients).size(), 0);
        typeText(picker->searchBox(), QStringLiteral("zz"));
        QTRY_COMPARE(picker->emptyText(), QStringLiteral("No client found"));
        // The one request belongs to "zz"; the lone character before it still adds nothing to the
        // count.
        QCOMPARE(fx.backend->requests("GET", kSaleFormClients).size(), 1);
        QVERIFY(pickClient(form, QStringLiteral("Asha"), QStringLiteral("Asha Rao")));
        QCOMPARE(picker->shownText(), QStringLiteral("Asha Rao (CL31)"));
    }

    // The product and batch pickers open a menu under the field, at most 350 pixels high, with
    // a search box that narrows the options; a pick fills the field and the form.
    void pickersAreMenus()
    {
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        form->productPicker()->setSearchDelay(0);
        SaleMenuPicker *products = form->productPicker();
        QCOMPARE(products->field()->placeholderText(), QStringLiteral("Search product"));
        QTest::mouseClick(products->field(), Qt::LeftButton);
        QTRY_VERIFY(products->isOpen());
        QCOMPARE(products->searchBox()->placeholderText(), QStringLiteral("Name or ISIN"));
        QTRY_COMPARE(products->options().size(), 2);
        // The title is the short name, or the plain name where there is none; a long name and the
        // ISIN follow on lines of their own. This is why pickFromMenu compares only the start of
        // the text.
        QCOMPARE(products->list()->model()->index(0, 0).data().toString(),
                 QStringLiteral("Orbit\nOrbit Pharma Limited\nISIN: INE111P01011"));
        QCOMPARE(products->list()->model()->index(1, 0).data().toString(),
                 QStringLiteral("Kestrel Foods\nISIN: INE222K01022"));
        QWidget *menu = products->searchBox()->window();
        QVERIFY(menu != form->window());
        QVERIFY(menu->height() <= SaleMenuPicker::kMenuMaxHeight);
        // The menu is a top-level window with a position in screen coordinates, so the field's
        // lower edge is mapped to the screen before the two are compared.
        QVERIFY(menu->geometry().top() >=
                products->field()->mapToGlobal(QPoint(0, products->field()->height())).y());
        // Lower case finds the upper-case ISIN, and the ISIN is stored under isin in this record,
        // so both spellings of the key take part in the search.
        typeText(products->searchBox(), QStringLiteral("ine222"));
        QTRY_COMPARE(products->options().size(), 1);
        typeText(products->searchBox(), QStringLiteral("nothing like it"));
        QTRY_COMPARE(products->emptyText(), QStringLiteral("No product found"));
        QVERIFY(pickFromMenu(products, QStringLiteral("orbit"), QStringLiteral("Orbit")));
        QCOMPARE(products->shownText(), QStringLiteral("Orbit"));
        // The pick starts the batch request, and the batch menu has no options until it is
        // answered.
        QTRY_VERIFY(!form->batches().isEmpty());

        form->batchPicker()->setSearchDelay(0);
        // An empty search keeps all options, and the first whose title starts this way is taken.
        QVERIFY(pickFromMenu(form->batchPicker(), QString(), QStringLiteral("Batch ")));
        QVERIFY(form->allocation().has_value());
        QVERIFY(form->batchPicker()->shownText().startsWith(QStringLiteral("Batch ")));
    }

    // A batch list that arrives after another product was picked is dropped.
    void staleBatchesAreDropped()
    {
        // Holds only the request for product 11, so the one for product 12 can overtake it.
        fx.backend->hold("GET", kSaleFormBatches, [](const RecordedRequest &r) {
            return r.query.queryItemValue(QStringLiteral("product_id")) == QLatin1String("11");
        });
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        form->chooseProduct(form->products().value(0));
        // The first request must have arrived before the answer is changed and the next product
        // chosen, or there would be no late reply to test.
        QVERIFY(fx.backend->waitForHeld("GET", kSaleFormBatches, 1));
        fx.backend->on("GET", kSaleFormBatches,
                       FakeBackend::json(200, QJsonArray{saleFormBatches().at(0)}));
        form->chooseProduct(form->products().value(1));
        QTRY_COMPARE(form->batches().size(), 1);
        QCOMPARE(form->availableQuantity(), 40);
        fx.backend->release("GET", kSaleFormBatches);
        // Waits until the late reply has been sent as well; without this the two checks below
        // could pass simply because it had not come yet.
        QVERIFY(fx.backend->waitForReplies("GET", kSaleFormBatches, 2));
        QCOMPARE(form->batches().size(), 1);
        // Still the 40 of the batch loaded for product 12. Taking over the late list would offer
        // stock of a product that is no longer chosen.
        QCOMPARE(form->availableQuantity(), 40);
    }

    // A double press posts once; a refusal shows the server's text and leaves the form filled.
    void refusalAndDoublePress()
    {
        fx.backend->on("POST", kSaleFormSales,
                       FakeBackend::json(400, QJsonObject{{"error", "Batch is closed"}}));
        // Holding the POST keeps the form in its saving state for as long as the checks below
        // need.
        fx.backend->hold("POST", kSaleFormSales);
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, QStringLiteral("Asha Rao"), QStringLiteral("100")));
        QDialog *dialog = review(form);
        QVERIFY(dialog);
        confirm(dialog);
        QVERIFY(fx.backend->waitForHeld("POST", kSaleFormSales, 1));
        QVERIFY(form->isSaving());
        // Leaving now would lose the answer to a sale that may already be recorded.
        QVERIFY(!child<QPushButton>(form, QStringLiteral("cancelButton"))->isEnabled());
        // The second press comes while the first POST is still open, and must not even lead to
        // another review.
        click(form, QStringLiteral("panelSubmitButton"));
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("saleReviewDialog")));
        fx.backend->release("POST", kSaleFormSales);
        QVERIFY(fx.waitForSnack(QStringLiteral("Batch is closed")));
        // The refusal ends the saving state, so the user can correct the sale and submit again.
        QVERIFY(!form->isSaving());
        QCOMPARE(postCount(), 1);
        QVERIFY(!fx.closed);
        QCOMPARE(child<QLineEdit>(form, QStringLiteral("quantityInput"))->text(),
                 QStringLiteral("100"));
    }

    // A post without an answer in time locks submit until the sales list is checked: found,
    // the form closes as recorded after one POST; not found, submit posts the same sale again
    // under the same Idempotency-Key.
    void timeOutChecksTheSalesList_data()
    {
        QTest::addColumn<bool>("recorded");
        QTest::newRow("recorded") << true;
        QTest::newRow("not recorded") << false;
    }
    void timeOutChecksTheSalesList()
    {
        QFETCH(bool, recorded);
        // The held POST is never answered, which brings on the timeout. The list request is held
        // as well, so the form can be examined while its check is still running.
        fx.backend->hold("POST", kSaleFormSales);
        fx.backend->hold("GET", kSaleFormSales);
        // A near miss: the same client, quantity and rate, but another day and no product. The
        // form must not take it for the sale just sent.
        QJsonArray list{QJsonObject{{"id", 5},
                                    {"client", 31},
                                    {"sale_date", "2020-01-01"},
                                    {"quantity", 100},
                                    {"landing_rate_to_client", 50}}};
        // The sale just sent, as the server would list it. The rate is the text "50.00", so it has
        // to be compared with 50 as a number.
        if (recorded)
            list.append(QJsonObject{{"id", 901},
                                    {"sale_code", "SL-901"},
                                    {"client", 31},
                                    {"product", 11},
                                    {"sale_date", saleFormToday()},
                                    {"quantity", 100},
                                    {"landing_rate_to_client", "50.00"}});
        fx.backend->on("GET", kSaleFormSales, FakeBackend::json(200, list));
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(fill(form, QStringLiteral("Asha Rao"), QStringLiteral("100")));
        // Shortened only after the form is filled, so that the loads before it are not cut off and
        // the POST is the request that runs out of time.
        net::setIdleLimit(std::chrono::milliseconds(200));
        QDialog *dialog = review(form);
        QVERIFY(dialog);
        confirm(dialog);
        // A request for the list shows that the form has given up waiting for the POST.
        QVERIFY(fx.backend->waitForRequests("GET", kSaleFormSales, 1));
        QVERIFY(form->isSaving());
        // The list is asked for this client only, by the id that was posted.
        QCOMPARE(fx.backend->requests("GET", kSaleFormSales)
                     .first()
                     .query.queryItemValue(QStringLiteral("client_id")),
                 QStringLiteral("31"));
        // It is not yet known whether the sale was recorded, so a second submit could record it
        // twice and must do nothing.
        click(form, QStringLiteral("panelSubmitButton"));
        QTest::qWait(0);
        QVERIFY(!norvane::test::openDialog(QStringLiteral("saleReviewDialog")));
        // The normal limit returns before the list is released, so neither that answer nor the
        // second POST can run out of time.
        net::setIdleLimit(net::defaultTimeout);
        fx.backend->release("GET", kSaleFormSales);
        if (recorded) {
            QVERIFY(fx.waitForSnack(QStringLiteral("The sale was recorded (SL-901).")));
            QTRY_VERIFY(fx.closed);
            QCOMPARE(fx.result, QVariant(true));
            // The held POST counts as the one request: finding the sale in the list must not lead
            // to another.
            QCOMPARE(postCount(), 1);
        } else {
            QVERIFY(fx.waitForSnack(QStringLiteral("The sale was not recorded")));
            QTRY_VERIFY(!form->isSaving());
            QVERIFY(!fx.closed);
            QCOMPARE(postCount(), 1);
            // The new answer is set and the hold lifted before the second submit, so this time the
            // POST is answered. The form is still filled, and review can follow directly.
            fx.backend->on("POST", kSaleFormSales, FakeBackend::json(201, QJsonObject{}));
            fx.backend->release("POST", kSaleFormSales);
            QDialog *again = review(form);
            QVERIFY(again);
            confirm(again);
            QVERIFY(fx.backend->waitForRequests("POST", kSaleFormSales, 2));
            QTRY_VERIFY(fx.closed);
            const auto posts = fx.backend->requests("POST", kSaleFormSales);
            QCOMPARE(posts.size(), 2);
            // A server that honours the key can recognise the second POST as a repeat of the
            // first, should that one still be processed. A new key would make it a second sale.
            const QString key = posts.first().header("Idempotency-Key");
            QVERIFY(!key.isEmpty());
            QCOMPARE(posts.last().header("Idempotency-Key"), key);
            // The same key is only right for the same content, so the bodies must be equal too.
            QCOMPARE(posts.last().json(), posts.first().json());
        }
        // In the recorded case the POST is still held here, and it is let go before the fixture is
        // torn down.
        fx.backend->releaseAll();
    }

    void emergencyNoteButton()
    {
        // init has already opened a window with the right refused, so the fixture is built again
        // with it granted before a form is opened.
        fx.tearDown();
        fx.setUp(true);
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        auto *button = child<QPushButton>(form, QStringLiteral("emergencyDealNoteButton"));
        // The button depends on the answer to a request of its own, so it may appear a little
        // after the form.
        QTRY_VERIFY(button->isVisibleTo(form));
        QCOMPARE(button->text(), QStringLiteral("Emergency Deal Note"));
        QCOMPARE(button->toolTip(),
                 QStringLiteral("Generate a watermarked DRAFT note before the sale (does not "
                                "create a sale)"));
        button->click();
        QVERIFY(fx.waitForRoute(sales_routes::emergencyDealNote()));
        // Opening the note page must leave the sales untouched.
        QCOMPARE(postCount(), 0);
    }

    // A failed product list ends the spinner and says so once.
    void productListFailure()
    {
        // Set before the form is opened, because opening it asks for the products.
        fx.backend->on("GET", kSaleFormProducts,
                       FakeBackend::json(500, QJsonObject{{"detail", "db down"}}));
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        QVERIFY(form->products().isEmpty());
        QVERIFY(fx.waitForSnack(QStringLiteral("Error: ")));
        // One request means the form did not ask again by itself; trying again is left to the
        // user.
        QCOMPARE(fx.backend->requests("GET", kSaleFormProducts).size(), 1);
    }

    // A failed product list is told over the product field with Retry and the picker is off
    // until the list comes, never a picker that looks ready once the snack has gone.
    void productListFailureIsToldWithRetry()
    {
        fx.backend->on("GET", kSaleFormProducts,
                       FakeBackend::json(500, QJsonObject{{"detail", "db down"}}));
        SaleShareScreen *form = fx.openForm();
        QVERIFY(form);
        // The failure line is looked at only after loading has ended, when it must have replaced
        // the spinner.
        QTRY_VERIFY(!form->isLoading());
        auto *line = norvane::test::findChildWidget<ErrorRetryBlock>(form, "saleProductsFailure");
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        QVERIFY(line->message().contains(QStringLiteral("Products could not be loaded")));
        QVERIFY(line->message().contains(QStringLiteral("db down")));
        QVERIFY(!form->productPicker()->isEnabled());

        fx.backend->on("GET", kSaleFormProducts, FakeBackend::json(200, saleFormProducts()));
        // The good answer is held so that the time between pressing Retry and the list's arrival
        // can be checked.
        fx.backend->hold("GET", kSaleFormProducts);
        auto *retry = child<QPushButton>(line, "errorRetryButton");
        click(retry);
        QVERIFY(fx.backend->waitForHeld("GET", kSaleFormProducts, 1));
        // While the request is open a second press must not send another.
        QVERIFY(!retry->isEnabled());
        // Starting a retry is not enough to turn the picker on; it would open on an empty list.
        QVERIFY(!form->productPicker()->isEnabled());
        fx.backend->release("GET", kSaleFormProducts);
        QTRY_COMPARE(form->products().size(), 2);
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(form->productPicker()->isEnabled());
        // Two in all: the load that failed and the one retry.
        QCOMPARE(fx.backend->requests("GET", kSaleFormProducts).size(), 2);
    }
};

NORVANE_TEST(TstSaleForm)
#include "tst_sale_form.moc"
