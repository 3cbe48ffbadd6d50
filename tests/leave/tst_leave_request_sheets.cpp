/*
 * Submits a request from each of the two leave sheets while the fake backend holds back the
 * answer, and checks how the sheet settles once the request times out. One data-driven test serves
 * both sheets: the row picks the sheet, its path and its error label, and small lambdas hide which
 * class is in use. After the timeout the sheet reads its own list from the same path, and what
 * that list holds decides between closing and staying open. The shortened idle limit is global to
 * the process, so cleanup() has to restore it after each row.
 */
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "leave_own_backend.h"

#include "core/net/net.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/sheet_host.h"
#include "features/leave/widgets/apply_leave_sheet.h"
#include "features/leave/widgets/short_leave_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using leave_own_test::hrms;
using namespace norvane::test;

// What the apply-leave and short-leave sheets share once a request is sent: a request whose
// answer never came is looked for in the own list; found, the sheet counts it sent and closes
// its host with true; not found, it says so and stays open for another try.
class TstLeaveRequestSheets : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

private slots:
    // Runs after each data row, also when a failed check has left the test early. Without the
    // reset, the 200 ms limit would carry over into the loads of the next row.
    void cleanup()
    {
        net::setIdleLimit(net::defaultTimeout);
        m_backend.reset();
    }

    void timedOutRequestIsLookedFor_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<bool>("landed");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QString>("notSent");
        // Both records carry 2027-02-01, the day the test picks, so that the sheet can recognise
        // its own request in the list.
        const QJsonObject leave{{"id", 9},
                                {"leave_type", 1},
                                {"from_date", "2027-02-01"},
                                {"to_date", "2027-02-01"},
                                {"status", "PENDING"}};
        const QJsonObject shortLeave{
            {"id", 4}, {"date", "2027-02-01"}, {"kind", "LATE_ARRIVAL"}, {"status", "PENDING"}};
        // A landed row leaves notSent empty because the test returns before it would be compared.
        QTest::newRow("leave, landed") << true << true << "/leave-requests/"
                                       << "applyLeaveError" << leave << QString();
        QTest::newRow("leave, lost")
            << true << false << "/leave-requests/"
            << "applyLeaveError" << leave << "The leave request was not sent. You can try again.";
        QTest::newRow("short leave, landed") << false << true << "/short-leaves/"
                                             << "shortLeaveError" << shortLeave << QString();
        QTest::newRow("short leave, lost")
            << false << false << "/short-leaves/"
            << "shortLeaveError" << shortLeave
            << "The short leave request was not sent. You can try again.";
    }

    void timedOutRequestIsLookedFor()
    {
        QFETCH(bool, apply);
        QFETCH(bool, landed);
        QFETCH(QString, path);
        QFETCH(QString, errorLine);
        QFETCH(QJsonObject, record);
        QFETCH(QString, notSent);
        m_backend = signedInBackend();
        m_backend->on("GET", hrms("/leave-types/"),
                      FakeBackend::json(200, QJsonArray{QJsonObject{{"id", 1},
                                                                    {"name", "Casual Leave"},
                                                                    {"accrual", "MONTHLY"},
                                                                    {"is_paid", true}}}));
        m_backend->on("GET", hrms("/leave-balances/me/"), FakeBackend::json(200, QJsonArray{}));
        leave_own_test::serveHolidaysByYear(*m_backend, {});
        m_backend->on("GET", hrms("/employees/me/"),
                      FakeBackend::json(200, QJsonObject{{"week_off_day", QJsonValue()}}));
        m_backend->on("POST", hrms(path), FakeBackend::json(201, QJsonObject{{"id", 9}}));
        // The list is fixed before anything is sent. A landed request is played by a record that
        // is already there, and a lost one by an empty list; the POST itself changes nothing in
        // it.
        m_backend->on("GET", hrms(path),
                      FakeBackend::json(200, landed ? QJsonArray{record} : QJsonArray{}));

        // The window must be shown, as isVisible() on the error label is true only when its
        // ancestors are visible too.
        QWidget window;
        window.resize(900, 900);
        window.show();
        ApplyLeaveSheet *applySheet = apply ? new ApplyLeaveSheet : nullptr;
        ShortLeaveSheet *shortSheet = apply ? nullptr : new ShortLeaveSheet;
        // The two branches have different pointer types, so one is cast to QWidget for the
        // conditional to have a common type.
        QWidget *sheet = applySheet ? static_cast<QWidget *>(applySheet) : shortSheet;
        const auto guard = [&] {
            return applySheet ? applySheet->leaveGuard() : shortSheet->leaveGuard();
        };
        const auto busy = [&] {
            return applySheet ? applySheet->isSubmitting() : shortSheet->isSubmitting();
        };
        const auto years = [&] {
            return applySheet ? applySheet->holidayYears() : shortSheet->holidayYears();
        };
        SheetHost *host = SheetHost::open(&window, sheet);
        QSignalSpy finished(host, &SheetHost::finished);
        // The string form of the signal is needed because sheet is a plain QWidget pointer here,
        // and QWidget declares neither signal.
        QSignalSpy loaded(sheet, SIGNAL(loaded()));
        QSignalSpy submitted(sheet, SIGNAL(submitted()));
        QCoro::Task<> loading = applySheet ? applySheet->load() : shortSheet->load();
        // The signal may already have come while load() ran. wait() sees only signals sent after
        // it is called, so the count is tested first.
        QVERIFY(loaded.count() || loaded.wait());
        const QDate day(2027, 2, 1); // a Monday
        if (applySheet) {
            applySheet->pickFrom(day);
            applySheet->pickTo(day);
        } else {
            shortSheet->pickDate(day);
        }
        // The picked day lies in a year whose holidays may still be loading; the form is filled in
        // only once 2027 has arrived.
        QVERIFY(waitUntil([&] { return years().contains(2027); }));
        typeText(sheet, apply ? QStringLiteral("leaveReason") : QStringLiteral("shortLeaveReason"),
                 QStringLiteral("Fever"));
        QVERIFY(guard()->isDirty());

        // The hold must be in place before the click, or the prepared 201 could be delivered at
        // once and nothing would time out.
        m_backend->hold("POST", hrms(path));
        // Frees the held answer on each way out, including the early return of a landed row. Being
        // declared after the window, it runs while the window still exists.
        const auto release = qScopeGuard([this] { m_backend->releaseAll(); });
        // Shortened only now, so that the sheet's opening loads ran under the normal limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(sheet, QStringLiteral("submitRequest"));
        QVERIFY(m_backend->waitForHeld("POST", hrms(path), 1));
        QVERIFY(busy());
        QVERIFY(m_backend->waitForRequests("GET", hrms(path), 1, 10000));
        if (landed) {
            QVERIFY(finished.count() || finished.wait(10000));
            QCOMPARE(finished.first().first().toBool(), true);
            QCOMPARE(submitted.count(), 1);
            return;
        }
        auto *error = findChildWidget<QLabel>(sheet, errorLine);
        // A hidden label counts as empty text, so the message must be both set and visible to
        // match.
        QTRY_COMPARE(error->isVisible() ? error->text() : QString(), notSent);
        QVERIFY(!busy());
        QVERIFY(findChildWidget<QPushButton>(sheet, "submitRequest")->isEnabled());
        QCOMPARE(submitted.count(), 0);
        QCOMPARE(finished.count(), 0);
        // The typed reason is still unsent, so the guard must go on reporting changes that closing
        // would lose.
        QVERIFY(guard()->isDirty());
        // One POST in all: after a failed look-up the sheet waits for the user and does not send
        // again by itself.
        QCOMPARE(m_backend->requests("POST", hrms(path)).size(), 1);
    }
};
NORVANE_TEST(TstLeaveRequestSheets)

#include "tst_leave_request_sheets.moc"
