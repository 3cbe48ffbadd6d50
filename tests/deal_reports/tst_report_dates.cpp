/*
 * Runs one scenario over two screens, driven by a table of data rows: pick a start day, see it on
 * the button and in the request, then dismiss both pickers. Each row gives the kind of screen, its
 * endpoint and the object names of its two day buttons, so the steps are shared. The fixture's
 * backend answers with an empty list, and the running count of GET requests shows that a pick
 * loads again and a dismissal does not. Setup happens in the test body, after the row is fetched,
 * and teardown in cleanup().
 */
#include "support/norvane_test.h"
#include "tst_deal_reports_support.h"

#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/deal_reports/frame/filtered_report_screen.h"
#include "features/deal_reports/transactions/transaction_id_screen.h"

#include <QCalendarWidget>
#include <QPushButton>

using namespace deal_reports_test;
using norvane::test::click;
using norvane::test::waitForDialog;

// The from/to day buttons of a filtered report and of a transaction desk: the picker opens on
// today (or the day already picked) within 2015 to 2100, a picked day reads "dd-MM-yy" on its
// button and goes out as the filter, and a dismissed picker changes nothing.
class TstReportDates : public QObject
{
    Q_OBJECT

    DealReportsFixture fx;

    // The cast gives null for a dialog of another class, so callers check the pointer before they
    // use it.
    DatePickDialog *openPicker(QWidget *screen, const QString &button)
    {
        click(screen, button);
        return qobject_cast<DatePickDialog *>(waitForDialog(QStringLiteral("datePickDialog")));
    }

private slots:
    void cleanup() { fx.tearDown(); }

    void pickedDaysShowAndGoOut_data()
    {
        QTest::addColumn<bool>("desk");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("fromName");
        QTest::addColumn<QString>("toName");
        QTest::newRow("net margin") << false << QStringLiteral("/api/crm/reports/net-margin/")
                                    << QStringLiteral("reportFrom") << QStringLiteral("reportTo");
        QTest::newRow("delivery desk") << true
                                       << QStringLiteral("/api/crm/delivery-transactions/")
                                       << QStringLiteral("txnFrom") << QStringLiteral("txnTo");
    }

    void pickedDaysShowAndGoOut()
    {
        QFETCH(bool, desk);
        QFETCH(QString, endpoint);
        QFETCH(QString, fromName);
        QFETCH(QString, toName);
        fx.setUp();
        // The reply has to be in place before the screen opens, because opening it already sends
        // the first load.
        fx.backend->on("GET", endpoint, FakeBackend::json(200, QJsonArray{}));
        // The two screen types share no common pointer type in a conditional expression, so one
        // arm is cast to QWidget and the other converts to match.
        QWidget *screen = desk ? static_cast<QWidget *>(fx.openReport<TransactionIdScreen>(
                                     deal_reports_routes::deliveryTransactions()))
                               : fx.openReport<FilteredReportScreen>(deal_reports_routes::netMargin());
        QVERIFY(screen);
        QVERIFY(fx.backend->waitForRequests("GET", endpoint, 1));
        auto *from = screen->findChild<QPushButton *>(fromName);
        auto *to = screen->findChild<QPushButton *>(toName);
        QVERIFY(from && to);
        QCOMPARE(from->text(), QStringLiteral("From date"));
        QCOMPARE(to->text(), QStringLiteral("To date"));

        DatePickDialog *dialog = openPicker(screen, fromName);
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->selectedDate(), date_utils::todayIst());
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        dialog->calendar()->setSelectedDate(QDate(2026, 3, 5));
        click(dialog, QStringLiteral("datePickerOk"));
        // The count is cumulative: one request from opening, a second from the picked day.
        QVERIFY(fx.backend->waitForRequests("GET", endpoint, 2));
        QTRY_COMPARE(from->text(), QStringLiteral("05-03-26"));
        QCOMPARE(to->text(), QStringLiteral("To date"));
        QVERIFY(fx.backend->requests("GET", endpoint).last().query.toString().contains(
            QStringLiteral("date_from=2026-03-05")));

        // Opened again it starts on the picked day; dismissed, nothing changes or goes out.
        dialog = openPicker(screen, fromName);
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->selectedDate(), QDate(2026, 3, 5));
        dialog->reject();
        dialog = openPicker(screen, toName);
        QVERIFY(dialog);
        // The end day was not picked, so its picker still starts on today and not on 5 March from
        // the other button.
        QCOMPARE(dialog->calendar()->selectedDate(), date_utils::todayIst());
        dialog->reject();
        // Gives a stray request time to arrive, otherwise the count of 2 below could pass too
        // early.
        QTest::qWait(50);
        QCOMPARE(from->text(), QStringLiteral("05-03-26"));
        QCOMPARE(to->text(), QStringLiteral("To date"));
        QCOMPARE(fx.backend->requests("GET", endpoint).size(), 2);
    }
};

NORVANE_TEST(TstReportDates)

#include "tst_report_dates.moc"
