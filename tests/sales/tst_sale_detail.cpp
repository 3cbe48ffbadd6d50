/*
 * Drives the sale detail page in a real window against a fake backend and reads back what its
 * widgets show. Each test first queues the answers for one sale's GET, then opens the route, which
 * starts the load, and finally inspects lines, sections, buttons, chip and title by object name.
 * Later tests hold back or refuse chosen requests to reach states that last only a moment, such as
 * a document being fetched or two loads overlapping. The fixture is set up anew around each test,
 * so queued answers do not carry over.
 */
#include "support/norvane_test.h"
#include "tst_sale_detail_support.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/pill.h"
#include "features/sales/screens/sale_detail_screen.h"
#include "features/shell/widgets/common_app_bar.h"

#include <QLabel>
#include <QPushButton>

using namespace sale_detail_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;

namespace {

// Matches the default id of openSale and the id in saleDetailJson; the request counts and the held
// requests below rely on the three agreeing.
const QString kSaleDetailPath = QStringLiteral("/api/crm/share-sales/301/");

// An approved sale with both documents and nearly every field filled. Amounts come in mixed forms
// on purpose of coverage: landing_rate_to_ba is the text "1200" and tds_value the text "1,851.75"
// with a comma, and the page must show both like the plain numbers, as ₹1,200.00 and ₹1,851.75.
QJsonObject saleDetailJson(const QJsonObject &overrides = {})
{
    QJsonObject s{{"id", 301},
                  {"sale_code", "SAL-2025-0301"},
                  {"status", "APPROVED"},
                  {"product_name", "Orbit Pharma"},
                  {"product_long_name", "Orbit Pharma Limited"},
                  {"client_name", "Meera Iyer"},
                  {"client_code", "CL-118"},
                  {"ba_name", "Kiran Shah"},
                  {"ba_code", "BA-07"},
                  {"sale_date", "2025-03-05"},
                  {"quantity", 1500},
                  {"rm_name", "Asha Rao"},
                  {"employee_code", "EMP-42"},
                  {"landing_rate_to_client", 1234.5},
                  {"landing_rate_to_ba", "1200"},
                  {"ba_commitment", 1500},
                  {"stamp_duty_percent", 0.015},
                  {"stamp_duty_value", 277.76},
                  {"tds_percent", 0.1},
                  {"tds_value", "1,851.75"},
                  {"ba_tds_percent", 2},
                  {"ba_tds_amount", 1026},
                  {"total_payment", 1851750},
                  {"net_sale", 1800000},
                  {"ba_sale_amount", 51300},
                  {"already_received", 1000000},
                  {"due_payment_client", 852027.76},
                  {"due_payment_ba", 0},
                  {"net_receivable", 852027.76},
                  {"delivery_status", "IN_PROCESS"},
                  {"payment_status", "PARTIAL"},
                  {"client_tds_status", "PENDING"},
                  {"stamp_duty_status", "PAID"},
                  {"associate_commission", 5130},
                  {"associate_payment_status", "UNPAID"},
                  {"rejection_reason", ""},
                  {"deal_note", "Client asked for physical copy"},
                  {"deal_note_pdf", "/media/deal_notes/SAL-2025-0301.pdf"},
                  {"signed_deal_note_pdf", "/media/signed/SAL-2025-0301.pdf"}};
    // An override of null is stored as a JSON null and the key stays in the object; a test that
    // needs the key gone has to remove it itself, as optionalLines does.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        s.insert(it.key(), *it);
    return s;
}

// label -> value of every line shown, in order.
QList<QPair<QString, QString>> saleDetailLines(SaleDetailScreen *screen)
{
    QList<QPair<QString, QString>> out;
    // The search goes through the widget tree by object name, so the order of the result is the
    // order of the child widgets, and a line that exists but is hidden is returned as well.
    for (QWidget *line : screen->findChildren<QWidget *>(QStringLiteral("saleLine"))) {
        // A line with no value label gives an empty text and so still appears in the list.
        const auto *value = line->findChild<QLabel *>(QStringLiteral("lineValue"));
        out.append({line->property("label").toString(), value ? value->text() : QString()});
    }
    return out;
}

// Gives a marker text for a missing line, because an empty string is a real value here: a sale
// with an empty delivery status has a "Delivery" line with nothing in it. The label must match in
// full, so "TDS %" does not find "Associate TDS %".
QString saleDetailValue(SaleDetailScreen *screen, const QString &label)
{
    for (const auto &line : saleDetailLines(screen)) {
        if (line.first == label)
            return line.second;
    }
    return QStringLiteral("<absent>");
}

// Titles in widget order, so a comparison with a list checks the order of the sections as well as
// their presence.
QStringList saleDetailSections(SaleDetailScreen *screen)
{
    QStringList out;
    for (QLabel *title : screen->findChildren<QLabel *>(QStringLiteral("sectionTitle")))
        out << title->text();
    return out;
}

// Only starts the reload; the caller has to wait for its result. QVERIFY leaves just this helper
// when it fails, with the failure recorded, and the calling test carries on. It also needs a
// function returning void.
void clickSaleDetailRefresh(SaleDetailScreen *screen)
{
    auto *bar = screen->findChild<CommonAppBar *>();
    QVERIFY(bar && bar->refreshButton());
    click(bar->refreshButton());
}

} // namespace

// The sale detail page: what it shows of a sale, the lines it leaves out, its documents, and
// its failed and overlapping loads.
class TstSaleDetail : public QObject
{
    Q_OBJECT

    SaleDetailFixture fx;

    // The answers are given out one per request in list order, so a test passes one for the
    // opening load and one for each reload it will cause. They must be queued before the route is
    // opened, since opening it sends the first request. The result can be null if the page does
    // not appear, hence the QVERIFY(screen) in each test.
    SaleDetailScreen *openSale(const QList<FakeBackend::Response> &answers, qint64 id = 301)
    {
        fx.backend->onSequence("GET", QStringLiteral("/api/crm/share-sales/%1/").arg(id), answers);
        return fx.openRoute<SaleDetailScreen>(sales_routes::saleDetail(),
                                              {{sales_routes::argSaleId(), id}});
    }

private slots:
    // QtTest calls init and cleanup around each test function and also around each data row, so
    // every row gets its own window and backend state.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // Every section and line of a full sale, amounts through the one formatter, in order.
    void showsTheWholeSale()
    {
        auto *screen = openSale({FakeBackend::json(200, saleDetailJson())});
        QVERIFY(screen);
        // The title carries the sale code, joined by a long dash, once a sale has loaded.
        QCOMPARE(screen->title(), "Sale Detail — SAL-2025-0301");
        QCOMPARE(child<PillLabel>(screen, "statusChip")->text(), "APPROVED");
        QCOMPARE(saleDetailSections(screen),
                 (QStringList{"General Information", "Rates & Commitments", "Taxes & Duties",
                              "Final Calculations", "Status & Notes", "Documents"}));
        // The long product name wins over the short one. Rupee amounts use Indian grouping,
        // 1851750 becoming ₹18,51,750.00, while the commitment has two decimals but no rupee sign
        // and the percentages are shown as sent. "Due Associate" and "Rejection Reason" are
        // missing from the list because the sale has 0 and an empty text for them.
        const QList<QPair<QString, QString>> expected{{"Sale Code", "SAL-2025-0301"},
                                                      {"Product", "Orbit Pharma Limited"},
                                                      {"Client", "Meera Iyer"},
                                                      {"Client Code", "CL-118"},
                                                      {"Associate", "Kiran Shah"},
                                                      {"Associate Code", "BA-07"},
                                                      {"Date", "2025-03-05"},
                                                      {"Quantity", "1,500"},
                                                      {"RM", "Asha Rao"},
                                                      {"Employee Code", "EMP-42"},
                                                      {"Client Rate", "₹1,234.50"},
                                                      {"Associate Rate", "₹1,200.00"},
                                                      {"Associate Commitment", "1,500.00"},
                                                      {"Stamp %", "0.015"},
                                                      {"Stamp Value", "₹277.76"},
                                                      {"TDS %", "0.1"},
                                                      {"TDS Value", "₹1,851.75"},
                                                      {"Associate TDS %", "2"},
                                                      {"Associate TDS Amt", "₹1,026.00"},
                                                      {"Total", "₹18,51,750.00"},
                                                      {"Net Sale", "₹18,00,000.00"},
                                                      {"Associate Sale", "₹51,300.00"},
                                                      {"Already Received", "₹10,00,000.00"},
                                                      {"Due Client", "₹8,52,027.76"},
                                                      {"Net Receivable", "₹8,52,027.76"},
                                                      {"Delivery", "IN_PROCESS"},
                                                      {"Payment", "PARTIAL"},
                                                      {"Client TDS Status", "PENDING"},
                                                      {"Stamp Duty Status", "PAID"},
                                                      {"Commission", "₹5,130.00"},
                                                      {"Associate Payment", "UNPAID"},
                                                      {"Note", "Client asked for physical copy"}};
        // Comparing the whole list also catches an extra line or a changed order, which looking up
        // single labels would not.
        QCOMPARE(saleDetailLines(screen), expected);
        QVERIFY(child<QPushButton>(screen, "openDealNote")->isVisible());
        QVERIFY(child<QPushButton>(screen, "openSignedDealNote")->isVisible());
        // Opening the page must load the sale once, not once for each section or again on showing.
        QCOMPARE(fx.backend->requests("GET", kSaleDetailPath).size(), 1);
    }

    // Lines shown only when their field is present (or above zero), and the documents section.
    void optionalLines_data()
    {
        QTest::addColumn<QJsonObject>("overrides");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QStringList>("present");
        const QJsonValue none = QJsonValue(QJsonValue::Undefined);
        // The commitment and the associate sale stay, although the associate's name, code and rate
        // are gone: each line depends on its own field and not on there being an associate.
        QTest::newRow("no associate")
            << QJsonObject{{"ba_name", QJsonValue::Null},
                           {"ba_code", QJsonValue::Null},
                           {"landing_rate_to_ba", QJsonValue::Null}}
            << QStringList{"Associate", "Associate Code", "Associate Rate"}
            << QStringList{"Associate Commitment", "Associate Sale"};
        // The zero is given once as a number and once as the text "0"; both must hide the line.
        QTest::newRow("zero associate tds and dues")
            << QJsonObject{{"ba_tds_percent", 0}, {"ba_tds_amount", "0"}, {"due_payment_ba", 0}}
            << QStringList{"Associate TDS %", "Associate TDS Amt", "Due Associate"}
            << QStringList{"TDS %", "Due Client"};
        QTest::newRow("due to associate") << QJsonObject{{"due_payment_ba", 250.5}} << QStringList{}
                                          << QStringList{"Due Associate"};
        // Empty texts are not treated alike: an empty reason or note drops its line, while an
        // empty delivery status keeps the line with no value.
        QTest::newRow("empty notes, empty status")
            << QJsonObject{{"rejection_reason", ""}, {"deal_note", ""}, {"delivery_status", ""}}
            << QStringList{"Rejection Reason", "Note"} << QStringList{"Delivery"};
        QTest::newRow("rejected with a reason") << QJsonObject{{"rejection_reason", "Rate too low"}}
                                                << QStringList{} << QStringList{"Rejection Reason"};
    }
    void optionalLines()
    {
        QFETCH(QJsonObject, overrides);
        QFETCH(QStringList, absent);
        QFETCH(QStringList, present);
        QJsonObject sale = saleDetailJson();
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            // In these rows null means "not in the answer at all", so the key is removed here and
            // no JSON null is sent.
            if (it->isNull())
                sale.remove(it.key());
            else
                sale.insert(it.key(), *it);
        }
        auto *screen = openSale({FakeBackend::json(200, sale)});
        QVERIFY(screen);
        // The label is passed as the message so that a failure names the line in question, which
        // the expression alone would not.
        for (const QString &label : absent)
            QVERIFY2(saleDetailValue(screen, label) == "<absent>", qPrintable(label));
        for (const QString &label : present)
            QVERIFY2(saleDetailValue(screen, label) != "<absent>", qPrintable(label));
        // The check for presence passes for any value, so the empty text is checked apart.
        if (overrides.contains("delivery_status"))
            QCOMPARE(saleDetailValue(screen, "Delivery"), QString());
        // Covers both rows with this key: 0 expects no line, 250.5 expects ₹250.50. The amount is
        // fixed here, so a row with another positive due would have to change this check too.
        if (overrides.contains("due_payment_ba"))
            QCOMPARE(saleDetailValue(screen, "Due Associate"),
                     overrides.value("due_payment_ba").toDouble() > 0 ? "₹250.50" : "<absent>");
    }

    // The documents section follows the documents the sale has; the chip's colour its status.
    void documentsAndStatusChip_data()
    {
        QTest::addColumn<QJsonObject>("overrides");
        QTest::addColumn<bool>("section");
        QTest::addColumn<bool>("dealNote");
        QTest::addColumn<bool>("signedNote");
        // The colour is read from the chip's "tone" property, so the test needs no look at painted
        // pixels.
        QTest::addColumn<QString>("tone");
        QTest::newRow("both, approved") << QJsonObject{} << true << true << true << "#2e7d32";
        QTest::newRow("only signed, pending")
            << QJsonObject{{"deal_note_pdf", ""}, {"status", "PENDING"}} << true << false << true
            << "#f57c00";
        // One document is null and the other an empty text; either form counts as no document, and
        // with both gone the section title goes too.
        QTest::newRow("neither, reversed") << QJsonObject{{"deal_note_pdf", QJsonValue::Null},
                                                          {"signed_deal_note_pdf", ""},
                                                          {"status", "REVERSED"}}
                                           << false << false << false << "#757575";
    }
    void documentsAndStatusChip()
    {
        QFETCH(QJsonObject, overrides);
        QFETCH(bool, section);
        QFETCH(bool, dealNote);
        QFETCH(bool, signedNote);
        QFETCH(QString, tone);
        auto *screen = openSale({FakeBackend::json(200, saleDetailJson(overrides))});
        QVERIFY(screen);
        QCOMPARE(saleDetailSections(screen).contains("Documents"), section);
        // findChild returns null when there is no such widget, so this asks that the button was
        // not created at all; a hidden button would fail the check.
        QCOMPARE(screen->findChild<QPushButton *>("openDealNote") != nullptr, dealNote);
        QCOMPARE(screen->findChild<QPushButton *>("openSignedDealNote") != nullptr, signedNote);
        QCOMPARE(child<PillLabel>(screen, "statusChip")->property("tone").toString(), tone);
    }

    // "Open" fetches the stored document with the token and hands it to the document opener;
    // the button waits for it.
    void opensADocument()
    {
        // Follows one click through its stages: request held, button disabled, reply let go, file
        // opened, button enabled again.
        auto *screen = openSale({FakeBackend::json(200, saleDetailJson())});
        QVERIFY(screen);
        const QString path = QStringLiteral("/media/signed/SAL-2025-0301.pdf");
        fx.backend->on("GET", path, FakeBackend::bytes(200, "%PDF-1.4 signed", "application/pdf"));
        // The hold has to be in place before the click. Otherwise the reply could arrive before
        // the test looks, and the disabled button would never be seen.
        fx.backend->hold("GET", path);
        auto *open = child<QPushButton>(screen, "openSignedDealNote");
        click(open);
        // Waiting until the request is really held makes sure the button is checked while the
        // fetch is under way.
        QVERIFY(fx.backend->waitForHeld("GET", path, 1));
        QVERIFY(!open->isEnabled());
        fx.backend->release("GET", path);
        QTRY_COMPARE(fakeFileSaver().openedFiles.size(), 1);
        QTRY_VERIFY(open->isEnabled());
        // The file name is the last part of the document's path.
        QCOMPARE(fakeFileSaver().saves.first().fileName, "SAL-2025-0301.pdf");
        QVERIFY(fx.backend->requests("GET", path)
                    .first()
                    .header("Authorization")
                    .startsWith("Bearer "));
    }

    // A refused reload shows the error view, not the old figures; the title keeps the last
    // code; "Retry" loads again.
    void failedReloadShowsTheError()
    {
        // The three answers serve the opening, the refresh and the retry, in that order.
        auto *screen = openSale(
            {FakeBackend::json(200, saleDetailJson()),
             FakeBackend::json(403, QJsonObject{{"detail", "You may not view this sale."}}),
             FakeBackend::json(200, saleDetailJson({{"sale_code", "SAL-2025-0301-B"}}))});
        QVERIFY(screen);
        clickSaleDetailRefresh(screen);
        // The click returns before the answer is in, so the state is polled and not read once.
        QTRY_VERIFY(!screen->isLoading());
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QTRY_VERIFY(error->isVisible());
        // A fixed first line, then the server's own "detail" text on the second.
        QCOMPARE(error->message(), "Couldn't load sale detail\nYou may not view this sale.");
        // The old figures are hidden, not removed: the scroll area is still found by name and is
        // visible again after the retry.
        QVERIFY(!child<QWidget>(screen, "saleScroll")->isVisible());
        QCOMPARE(screen->title(), "Sale Detail — SAL-2025-0301");

        click(error, "errorRetryButton");
        // The changed code in the third answer proves that the title comes from the retry and is
        // not the one kept from before.
        QTRY_COMPARE(screen->title(), "Sale Detail — SAL-2025-0301-B");
        QVERIFY(child<QWidget>(screen, "saleScroll")->isVisible());
        QCOMPARE(fx.backend->requests("GET", kSaleDetailPath).size(), 3);
    }

    // An answer the sale record cannot read is a failure with its reason, not a blank sale.
    void unreadableSaleIsAFailure()
    {
        // "12.5x" is no number, and the answer is a 200, so the failure comes from reading the
        // record and not from the request.
        auto *screen = openSale({FakeBackend::json(200, saleDetailJson({{"quantity", "12.5x"}}))});
        QVERIFY(screen);
        QVERIFY(!screen->loadError().isEmpty());
        QVERIFY(child<ErrorRetryBlock>(screen, "loadedStateError")->isVisible());
        // No sale has loaded yet, so there is no code to keep and the title stays bare, unlike
        // after a failed reload.
        QCOMPARE(screen->title(), "Sale Detail");
    }

    // The answer of an older load never replaces the one of a newer load.
    void olderAnswerIsDropped()
    {
        auto *screen = openSale({FakeBackend::json(200, saleDetailJson())});
        QVERIFY(screen);
        // Drops the answers used for opening, so that the two reloads get the sequence set below.
        fx.backend->clear();
        int seen = 0;
        // The counter makes the predicate true for the first matching request and false
        // afterwards: the older reload waits and the newer one passes through.
        fx.backend->hold("GET", kSaleDetailPath, [&seen](const RecordedRequest &) {
            return seen++ == 0; // only the first of the two reloads
        });
        // The newer request is answered first, the older one when it is let go.
        fx.backend->onSequence("GET", kSaleDetailPath,
                               {FakeBackend::json(200, saleDetailJson({{"sale_code", "NEWER"}})),
                                FakeBackend::json(200, saleDetailJson({{"sale_code", "OLDER"}}))});
        // detach starts the load without waiting for it to finish, which is what lets two loads
        // overlap here.
        detach(screen->load());
        // The older request must have arrived and be held before the second load starts; otherwise
        // the newer one could be the first to reach the predicate and be held in its place.
        QVERIFY(fx.backend->waitForHeld("GET", kSaleDetailPath, 1));
        detach(screen->load());
        QTRY_COMPARE(screen->title(), "Sale Detail — NEWER");
        fx.backend->release("GET", kSaleDetailPath);
        // Three replies are the opening load's, the newer reload's and the released one. Without
        // this wait the checks below could pass simply because the late answer had not come in
        // yet.
        QVERIFY(fx.backend->waitForReplies("GET", kSaleDetailPath, 3));
        QCOMPARE(screen->title(), "Sale Detail — NEWER");
        // The record behind the page is checked as well as the title, since a late answer could
        // replace one and leave the other.
        QCOMPARE(screen->sale()->saleCode, "NEWER");
    }
};

// As the class with Q_OBJECT is defined in this .cpp, its moc output has to be included at the
// end.
NORVANE_TEST(TstSaleDetail)

#include "tst_sale_detail.moc"
