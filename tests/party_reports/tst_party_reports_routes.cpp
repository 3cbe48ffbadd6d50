/*
 * Enters the report screens by route, through the CRM home's card targets and through a
 * notification, and checks which screen appears and what the fake backend was asked. Permissions
 * are given to setUp, so they hold for one fixture's life and a change of user means building a
 * new one. Refusals are proved three ways: a snack containing "permission", no report page on top,
 * and no GET for the report. Successful openings are told apart by the kind in the screen's spec.
 */
#include "support/norvane_test.h"
#include "tst_party_reports_support.h"

#include "core/async.h"
#include "features/crm/models/crm_home_access.h"
#include "features/shell/models/notification_routes.h"
#include "features/shell/services/notification_router.h"

using namespace party_reports_test;

// Each route checks its right on entry; the CRM home's cards and the vendor payment overdue
// notification open the screens they name.
class TstPartyReportsRoutes : public QObject
{
    Q_OBJECT

    ReportFixture fx;

private slots:
    void cleanup() { fx.tearDown(); }

    // With the right the report opens and loads; without it nothing opens and nothing is asked.
    void routesCheckTheirRight_data()
    {
        // The kind is carried as an int, so the table needs no metatype for ReportKind and a
        // mismatch prints two numbers.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("receivable")
            << party_reports_routes::pendingReceivable() << "view_pending_receivable_report"
            << kReceivable << int(ReportKind::ReceivableSummary);
        QTest::newRow("receivable detail")
            << party_reports_routes::pendingReceivableDetail() << "view_pending_receivable_report"
            << kReceivableDetail << int(ReportKind::ReceivableDetail);
        QTest::newRow("payable") << party_reports_routes::pendingPayable()
                                 << "view_pending_payable_report" << kPayable
                                 << int(ReportKind::PayableSummary);
        QTest::newRow("payable detail")
            << party_reports_routes::pendingPayableDetail() << "view_pending_payable_report"
            << kPayableDetail << int(ReportKind::PayableDetail);
        // Both associate reports hang on the payable right; they have none of their own.
        QTest::newRow("associate")
            << party_reports_routes::associatePayable() << "view_pending_payable_report"
            << kAssociate << int(ReportKind::AssociateSummary);
        QTest::newRow("associate detail")
            << party_reports_routes::associatePayableDetail() << "view_pending_payable_report"
            << kAssociateDetail << int(ReportKind::AssociateDetail);
    }
    void routesCheckTheirRight()
    {
        QFETCH(QString, route);
        QFETCH(QString, right);
        QFETCH(QString, path);
        QFETCH(int, kind);
        // The user holds a right, just not one that any row names, so the refusal is not merely
        // that of an empty permission list.
        fx.setUp({QStringLiteral("view_sales")});
        // Pushed directly, since no report screen is expected to come up.
        fx.pushRoute(route);
        QVERIFY(fx.waitForSnack(QStringLiteral("permission")));
        // Time for a page or request that should not exist to show itself; checking at once could
        // pass too early.
        QTest::qWait(50);
        QVERIFY(!qobject_cast<ReportScreen *>(fx.nav->currentPage()));
        QCOMPARE(fx.backend->requests("GET", path).size(), 0);
        // The second half needs other permissions and hence a new fixture; cleanup takes that one
        // down.
        fx.tearDown();

        fx.setUp({right});
        // The detail routes are opened without a party here, and must still load exactly once.
        ReportScreen *screen = fx.openReport(route);
        QVERIFY(screen);
        QCOMPARE(int(screen->spec().kind), kind);
        QCOMPARE(fx.backend->requests("GET", path).size(), 1);
    }

    // The home's "Pending Receivables" and "Pending Payables" cards open the two summaries.
    void homeCardsOpenTheSummaries()
    {
        // The cards are computed from the access data alone, so this part runs before any fixture
        // is set up.
        crm_home::Access admin;
        admin.role = QStringLiteral("ADMIN");
        const QList<crm_home::MiniCard> cards = crm_home::miniCards(admin, {}, true);
        // Keyed by title: a missing card yields an empty route and fails the comparison, and with
        // a repeated title the last card would win.
        QHash<QString, QString> routes;
        for (const crm_home::MiniCard &card : cards)
            routes.insert(card.title, card.target.route);
        QCOMPARE(routes.value("Pending Receivables"), party_reports_routes::pendingReceivable());
        QCOMPARE(routes.value("Pending Payables"), party_reports_routes::pendingPayable());

        fx.setUp();
        ReportScreen *receivable = fx.openReport(routes.value("Pending Receivables"));
        QVERIFY(receivable);
        QCOMPARE(receivable->spec().kind, ReportKind::ReceivableSummary);
        ReportScreen *payable = fx.openReport(routes.value("Pending Payables"));
        // The first summary is still open, so the pointer check makes sure that openReport did not
        // hand back that same screen.
        QVERIFY(payable && payable != receivable);
        QCOMPARE(payable->spec().kind, ReportKind::PayableSummary);
    }

    // VENDOR_PAYMENT_OVERDUE opens the payable detail for all vendors only with
    // "view_pending_payable_report".
    void vendorPaymentOverdue_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("opens");
        QTest::newRow("with the right") << QStringList{"view_pending_payable_report"} << true;
        // The receivable right is included to show that it does not open a payable report.
        QTest::newRow("without") << QStringList{"view_pending_receivable_report", "view_sales"}
                                 << false;
    }
    void vendorPaymentOverdue()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, opens);
        fx.setUp(permissions);
        // Answers any POST below this prefix with success, so one made while the notification
        // opens cannot fail the test.
        fx.backend->onPrefix("POST", QStringLiteral("/api/crm/notifications/"),
                             FakeBackend::json(200, QJsonObject{{"ok", true}}));
        // The item carries object_id 21, yet the screen must open with no party and an empty
        // query: the id is not taken as a vendor filter.
        const QJsonObject item{{"id", 501},
                               {"notification_type", "VENDOR_PAYMENT_OVERDUE"},
                               {"type", "VENDOR_PAYMENT_OVERDUE"},
                               {"object_id", 21},
                               {"is_read", false},
                               {"title", "Vendor payment overdue"}};
        // It completes when the opened screen closes again: not awaited here.
        detach(notification_router::openNotificationTarget(fx.window.get(), item));
        if (opens) {
            auto *screen = fx.waitForPage<ReportScreen>();
            QVERIFY(screen);
            QCOMPARE(screen->spec().kind, ReportKind::PayableDetail);
            QCOMPARE(screen->title(), QStringLiteral("Pending Payable Detail"));
            QVERIFY(!screen->partyId());
            const RecordedRequest request = fx.backend->requests("GET", kPayableDetail).last();
            QVERIFY(request.query.isEmpty());
        } else {
            // Waiting for the snack first means that the router has already decided when the page
            // and the requests are checked.
            QVERIFY(fx.waitForSnack(QStringLiteral("permission")));
            QVERIFY(!qobject_cast<ReportScreen *>(fx.nav->currentPage()));
            QCOMPARE(fx.backend->requests("GET", kPayableDetail).size(), 0);
        }
    }
};

NORVANE_TEST(TstPartyReportsRoutes)
#include "tst_party_reports_routes.moc"
