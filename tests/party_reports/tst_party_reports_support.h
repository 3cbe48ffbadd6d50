/*
 * Sets up a signed-in session against a scripted HTTP backend, so that a report screen can be
 * pushed and driven without a server. setUp writes the session values, registers the answers and
 * then opens the window; openReport pushes a screen, settle and reloads wait for its loads, and
 * tearDown takes the window and backend apart. The row builders return fresh JSON on every call,
 * and those with overrides let a test vary one field without restating the row. The backend is a
 * public member, so a test can register other answers before it triggers a load.
 */
#pragma once

// The window the report tests run in: the fake platform and backend, a user with the given
// permissions, a navigator with the report routes, and rows of the six reports.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "features/party_reports/frame/report_table_model.h"
#include "features/party_reports/party_reports_routes.h"
#include "features/party_reports/screens/report_screen.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>
#include <memory>

namespace party_reports_test {

using party_reports::ReportKind;
using party_reports::ReportScreen;

// Each detail path begins with its list path, so a prefix match on the list path would also catch
// the detail requests. setUp therefore registers both by their full path.
inline const QString kReceivable = QStringLiteral("/api/crm/reports/pending-receivable/");
inline const QString kReceivableDetail =
    QStringLiteral("/api/crm/reports/pending-receivable/detail/");
inline const QString kPayable = QStringLiteral("/api/crm/reports/pending-payable/");
inline const QString kPayableDetail = QStringLiteral("/api/crm/reports/pending-payable/detail/");
inline const QString kAssociate = QStringLiteral("/api/crm/reports/ba-payable/");
inline const QString kAssociateDetail = QStringLiteral("/api/crm/reports/ba-payable/detail/");
inline const QString kProducts = QStringLiteral("/api/crm/share-sales/products/");
inline const QString kPersons = QStringLiteral("/api/crm/crm-users-dropdown/");

// The base is taken by value and changed as a copy. An override replaces a key that is already
// there and adds one that is not: saleRow(2, {{"deal_code", "SL-XY9"}}) carries "SL-XY9" instead
// of "SL-002", with the other fields untouched.
inline QJsonObject with(QJsonObject base, const QJsonObject &overrides)
{
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        base.insert(it.key(), *it);
    return base;
}

// The three rows differ in shape on purpose of coverage: ids and balances come both as numbers and
// as text, names are present, empty or absent, and the payment time is valid, absent or
// unreadable. The first code has leading zeros, which a conversion to a number would lose. The
// balances add up to 1500.50 + 1250.00 + 249.50 = 3000.00. The UTC time of the first row falls on
// 1 April in zones four or more hours ahead.
inline QJsonArray clientRows()
{
    return {QJsonObject{{"sr_no", 1},
                        {"client_id", 11},
                        {"client_code", "0042"},
                        {"client_name", "Asha Rao"},
                        {"ba_name", "Meera Shah"},
                        {"sale_person", "ravi"},
                        {"balance", 1500.5},
                        {"last_payment_at", "2024-03-31T20:00:00Z"}},
            QJsonObject{{"sr_no", 2},
                        {"client_id", "12"},
                        {"client_code", "C-12"},
                        {"client_name", "Bala Iyer"},
                        {"ba_name", ""},
                        {"sale_person", ""},
                        {"balance", "1,250.00"}},
            QJsonObject{{"sr_no", 3},
                        {"client_id", 13},
                        {"client_code", "C-13"},
                        {"client_name", "Chitra Das"},
                        {"balance", 249.5},
                        {"last_payment_at", "not a date"}}};
}

// The amounts agree with each other: 150.05 × 10 = 1500.50 gross, less 0 paid, leaves the balance
// of 1500.50. An override of one amount does not recompute the others. The number n is also pasted
// into the codes and the day.
inline QJsonObject saleRow(int n, const QJsonObject &overrides = {})
{
    return with(QJsonObject{{"sr_no", n},
                            {"client_code", "C-1" + QString::number(n)},
                            {"client_name", "Asha Rao"},
                            {"ba_name", "Meera Shah"},
                            {"sale_person", "ravi"},
                            {"deal_code", "SL-00" + QString::number(n)},
                            {"date", "2024-04-0" + QString::number(n)},
                            {"product_code", "P1"},
                            {"product_name", "Orbit Pharma"},
                            {"rate", 150.05},
                            {"quantity", 10},
                            {"stamp_duty", 0.23},
                            {"tds", 1.5},
                            {"gross_payable", 1500.5},
                            {"already_paid", 0},
                            {"balance", 1500.5}},
                overrides);
}

// Here 99.5 × 100 = 9950 gross, less 1000 already paid, leaves 8950. The days pending grow with n,
// so purchaseRow(1) has 8, which keeps the rows distinguishable.
inline QJsonObject purchaseRow(int n, const QJsonObject &overrides = {})
{
    return with(QJsonObject{{"sr_no", n},
                            {"vendor_code", "V-0" + QString::number(n)},
                            {"vendor_name", "Kiran Traders"},
                            {"deal_code", "BUY-" + QString::number(n)},
                            {"date", "2024-04-0" + QString::number(n)},
                            {"product_code", "P2"},
                            {"product_name", "Zeta Labs"},
                            {"rate", 99.5},
                            {"quantity", 100},
                            {"stamp_duty", 1.5},
                            {"tds", 9.95},
                            {"gross_payable", 9950},
                            {"already_paid", 1000},
                            {"balance", 8950},
                            {"days_pending", 7 + n}},
                overrides);
}

// The date is the same for every n, so rows differ only by number and deal code unless overridden.
// The balance is 500 − 100 = 400.
inline QJsonObject dealRow(int n, const QJsonObject &overrides = {})
{
    return with(QJsonObject{{"sr_no", n},
                            {"from_type", "BUY"},
                            {"sale_buy_person", "ravi"},
                            {"ba_name", "Meera Shah"},
                            {"deal_code", "BD-" + QString::number(n)},
                            {"delivery_status", "IN_PROCESS"},
                            {"date", "2024-04-10"},
                            {"product_category", "Unlisted"},
                            {"product_name", "Orbit Pharma"},
                            {"rate", 150},
                            {"quantity", 10},
                            {"tds", 5},
                            {"gross_payable", 500},
                            {"already_paid", 100},
                            {"balance", 400}},
                overrides);
}

// The second product has an empty short name, so code that shows products meets both cases.
inline QJsonArray products()
{
    return {QJsonObject{{"id", 5}, {"short_name", "ORBIT"}, {"name", "Orbit Pharma"}},
            QJsonObject{{"id", 6}, {"short_name", ""}, {"name", "Zeta Labs"}}};
}

// Keys come back in the order they were sent, and a repeated key is listed each time, so a
// comparison with an expected list also catches duplicates and changes of order.
inline QStringList queryKeys(const RecordedRequest &request)
{
    QStringList keys;
    for (const auto &item : request.query.queryItems(QUrl::FullyDecoded))
        keys << item.first;
    return keys;
}

class ReportFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    // The permissions are stored as the text of a JSON array, so an empty list becomes "[]" and
    // not an absent value. Pass another list to run a test as a user with fewer or other rights.
    void setUp(const QStringList &permissions = {"view_pending_receivable_report",
                                                 "view_pending_payable_report"},
               QSize size = QSize(1280, 800))
    {
        auto &store = norvane::test::startSignedIn(backend);
        // The flag is stored as text, like the other values in this store. It is set explicitly so
        // that the session does not depend on what the sign-in helper left there.
        store[TokenStorage::kIsSuperuser] = QStringLiteral("false");
        store[TokenStorage::kPermissions] =
            QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(permissions)).toJson());
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on("GET", kProducts, FakeBackend::json(200, products()));
        backend->on(
            "GET", kPersons,
            FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 7}, {"username", "ravi"}}}));
        backend->on("GET", kReceivable, FakeBackend::json(200, clientRows()));
        // Only the second row has a changed deal code and only the third another product, so a
        // search or a product filter has exactly one row to single out.
        backend->on(
            "GET", kReceivableDetail,
            FakeBackend::json(200, QJsonArray{saleRow(1), saleRow(2, {{"deal_code", "SL-XY9"}}),
                                              saleRow(3, {{"product_name", "Zeta Labs"}})}));
        // The balance is text here, while the associate report below sends a number, so both forms
        // pass through the screens.
        backend->on("GET", kPayable,
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"sr_no", 1},
                                                                  {"vendor_id", 21},
                                                                  {"vendor_code", "V-01"},
                                                                  {"vendor_name", "Kiran Traders"},
                                                                  {"balance", "1500.50"}}}));
        backend->on("GET", kPayableDetail,
                    FakeBackend::json(200, QJsonArray{purchaseRow(0), purchaseRow(1)}));
        backend->on("GET", kAssociate,
                    FakeBackend::json(200, QJsonArray{QJsonObject{{"sr_no", 1},
                                                                  {"from_type", "BUY"},
                                                                  {"ba_id", 31},
                                                                  {"ba_code", "0031"},
                                                                  {"ba_name", "Meera Shah"},
                                                                  {"balance", 1234567.5}}}));
        // One row for each of three delivery statuses; the first keeps IN_PROCESS from dealRow.
        backend->on("GET", kAssociateDetail,
                    FakeBackend::json(
                        200, QJsonArray{dealRow(1), dealRow(2, {{"delivery_status", "DELIVERED"}}),
                                        dealRow(3, {{"delivery_status", "CANCELLED"}})}));
        // The window opens last, so requests made while it starts already find their answers. The
        // home route is a bare widget and sends nothing of its own.
        open(
            size,
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerPartyReportsRoutes(n);
            },
            QStringLiteral("/home"));
    }

    ReportScreen *openReport(const QString &route, const QVariantMap &args = {})
    {
        return push<ReportScreen>(route, args);
    }

    // Waits for the screen's running load to end.
    static bool settle(ReportScreen *screen)
    {
        // Returns true at once when no load is running, so call it after the load has begun; to
        // wait for a load that an action starts, use reloads. False means the five seconds ran
        // out.
        return QTest::qWaitFor([screen] { return !screen->isLoading(); }, 5000);
    }

    // The next load's end, after action.
    template <typename F> static bool reloads(ReportScreen *screen, F action)
    {
        // The spy is created before the action, since a load that ends inside it would otherwise
        // go unseen. wait only notices signals that arrive while it waits, so the count covers a
        // load that had ended earlier.
        QSignalSpy done(screen, &ReportScreen::loadFinished);
        action();
        return done.wait(5000) || done.count() > 0;
    }

    void tearDown()
    {
        // The window goes first, because its screens may still use the backend that is destroyed
        // next.
        close();
        backend.reset();
    }
};

inline QString labelText(const QWidget *screen, const char *name)
{
    // The label is dereferenced unchecked, so the name must belong to a label under this screen.
    return norvane::test::child<QLabel>(screen, QString::fromLatin1(name))->text();
}

} // namespace party_reports_test
