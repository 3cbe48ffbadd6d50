// Times the reimbursement page over a large claim record: bench_reimbursement [claims] [rounds]
// (by default 20000 claims, 3 rounds). A local server sends the claims as JSON (the user's
// own, the approval queue and the whole record); measured are the page's load to its first
// picture with the longest stall of the UI thread meanwhile, opening the records view, a
// status chip, a financial-year period, the payout view, and building the records workbook
// and the journal vouchers of every claim. Each measure runs in several rounds; the median
// and the worst are shown, in milliseconds, against the aim.

#include "core/utils/heap_tuning.h"
#include "bench_app.h"
#include "bench_support.h"
#include "support/fake_backend.h"
#include "support/signed_in_backend.h"

#include "core/export/pro_excel_export.h"
#include "core/theme/app_theme.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/reimbursement/export/reimbursement_export.h"
#include "features/reimbursement/screens/reimbursement_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

using bench::Heartbeat;

namespace {

// Every field comes from the index alone, so two runs give the same claims; the offset moves only
// the id and the number and title built from it. For i = 13 and offset 0: id 14, number RC-000014,
// and 13 % 6 = 1 makes it APPROVED, at stage FINANCE, with an approved amount of 285. A count of
// zero gives an empty array.
QJsonArray claims(int count, int offset)
{
    static const char *const statuses[] = {"PENDING", "APPROVED", "PAID", "REJECTED", "RETURNED", "CANCELLED"};
    static const char *const categories[] = {"TRAVEL", "MEALS", "FUEL", "ACCOMMODATION"};
    QJsonArray out;
    for (int i = 0; i < count; ++i) {
        const int id = offset + i + 1;
        // The day stops at 28, so the date exists in every month. Since 12 is a multiple of 3, a
        // month always falls in the same year: i = 13 gives 2025-02-14, and every February is
        // 2025's.
        const QString day = QStringLiteral("20%1-%2-%3")
                                .arg(24 + i % 3)
                                .arg(1 + i % 12, 2, 10, QChar('0'))
                                .arg(1 + i % 28, 2, 10, QChar('0'));
        // The two items add up to the claim's amount: with i % 97 = 2 they are 80 and 55, the
        // claim 135. Keep the three formulas in step when changing one. The approved amount is a
        // JSON null except for APPROVED and PAID claims, so both forms reach the page.
        out.append(QJsonObject{
            {"id", id},
            {"claim_number", QStringLiteral("RC-%1").arg(id, 6, 10, QChar('0'))},
            {"status", statuses[i % 6]},
            {"stage", i % 6 == 1 ? "FINANCE" : "MANAGER"},
            {"employee", 1 + i % 400},
            {"full_name", QStringLiteral("Employee %1").arg(i % 400)},
            {"employee_code", QStringLiteral("EMP-%1").arg(i % 400, 4, 10, QChar('0'))},
            {"title", QStringLiteral("Claim %1").arg(id)},
            {"category", categories[i % 4]},
            {"expense_date", day},
            {"applied_on", day + QStringLiteral("T10:00:00Z")},
            {"amount", 100 + (i % 97) * 17.5},
            {"approved_amount", i % 6 == 1 || i % 6 == 2 ? QJsonValue(90 + (i % 97) * 15.0) : QJsonValue()},
            {"payment_mode", i % 5 ? "BANK_TRANSFER" : "CASH"},
            {"bank", QJsonObject{{"account_number", QStringLiteral("00%1").arg(i)}, {"ifsc", "HDFC0000001"}}},
            {"items", QJsonArray{QJsonObject{{"category", categories[i % 4]}, {"amount", 60 + (i % 97) * 10.0},
                                             {"gst_amount", 9}, {"expense_date", day}},
                                 QJsonObject{{"category", "MEALS"}, {"amount", 40 + (i % 97) * 7.5}, {"expense_date", day}}}},
        });
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    heap_tuning::apply(); // as the app's
    bench::ScreenApp app(argc, argv);
    const int count = bench::argOr(argc, argv, 1, 20000);
    const int rounds = bench::argOr(argc, argv, 2, 3);

    auto backend = norvane::test::signedInBackend();
    const QJsonArray all = claims(count, 0);
    // Statuses repeat every six claims and two of them qualify, so the queue is a third of the
    // record: 6668 of 20000.
    QJsonArray queue;
    for (const QJsonValue &v : all)
        if (v.toObject().value("status") == QStringLiteral("PENDING") || v.toObject().value("status") == QStringLiteral("APPROVED"))
            queue.append(v);
    // The offset starts these ids after the record's last one (20001 to 22000 by default), so no
    // id stands for two different claims. Fewer than 10 claims leave this list empty.
    const QJsonArray mine = claims(count / 10, count);
    // The answers are set before the first request, which is the lone fetch below.
    backend->on("GET", "/api/hrms/reimbursements/", FakeBackend::json(200, mine));
    backend->on("GET", "/api/hrms/reimbursements/approval-queue/", FakeBackend::json(200, queue));
    backend->on("GET", "/api/hrms/reimbursements/all/", FakeBackend::json(200, all));

    bench::Results results;
    {
        QElapsedTimer f;
        f.start();
        bool done = false;
        // The flag comes in as a parameter, which is copied into the coroutine's frame. A capture
        // would live in the lambda object, which is gone at the end of this statement while the
        // coroutine may still be waiting.
        auto fetch = [](bool *flag) -> QCoro::Task<> {
            auto t = HrmsService::fetchAllReimbursements();
            const QJsonArray a = co_await std::move(t);
            Q_UNUSED(a);
            *flag = true;
        }(&done);
        bench::runUntil([&] { return done; });
        // Taken once, before any screen exists, so the load times below can be set against the
        // cost of the data alone.
        results.add(QStringLiteral("fetch the whole record alone (wall)"), 3000, f.nsecsElapsed() / 1e6);
    }
    for (int r = 0; r < rounds; ++r) {
        Heartbeat beat;
        QElapsedTimer t;
        // Both clocks start before the screen is built, so its constructor counts in the load and
        // in the stall.
        beat.start();
        t.start();
        auto *screen = new ReimbursementScreen;
        screen->resize(1400, 900);
        screen->show();
        // Waits until loading has ended and there are views to open, as the measures below select
        // views by key.
        bench::runUntil([screen] { return !screen->isLoading() && !screen->viewKeys().isEmpty(); });
        QApplication::processEvents();
        results.add(QStringLiteral("load %1 claims (wall)").arg(count), 3000, t.nsecsElapsed() / 1e6);
        // Read before the view changes and the exports, so their time does not enter the loading
        // stall.
        results.add(QStringLiteral("longest UI stall while loading"), 250, beat.mark());

        // Handling the events lets posted work such as layout run, and repaint() paints at once
        // instead of posting an update; without both, the figure would miss work the change has
        // only put off.
        const auto timed = [&](const QString &what, double aim, const std::function<void()> &change) {
            QElapsedTimer c;
            c.start();
            change();
            QApplication::processEvents();
            screen->repaint();
            results.add(what, aim, c.nsecsElapsed() / 1e6);
        };
        // Each change starts from the state the one before it left, so moving a line changes what
        // the later ones measure.
        timed(QStringLiteral("open the records view"), 100, [&] { screen->selectView("records"); });
        timed(QStringLiteral("status chip Paid"), 100, [&] { screen->setRecordStatus(QStringLiteral("PAID")); });
        timed(QStringLiteral("financial year period"), 100, [&] {
            screen->setPeriodMode(ReimbursementScreen::PeriodMode::FinancialYear);
        });
        timed(QStringLiteral("open the payout view"), 100, [&] { screen->selectView("approved"); });
        timed(QStringLiteral("open My Claims"), 100, [&] { screen->selectView("mine"); });

        // Converted before the timer starts, so the export figures hold only the export's own
        // work.
        QList<QJsonObject> rows;
        for (const QJsonValue &v : all)
            rows.append(v.toObject());
        QElapsedTimer w;
        w.start();
        const QList<XlSheet> sheets = ReimbursementExport::workbookSheets(rows, {}, false);
        results.add(QStringLiteral("records workbook sheets (off the UI thread)"), 3000, w.nsecsElapsed() / 1e6);
        w.restart();
        // Takes the sheets built just above; the whole cost of a workbook is this figure plus the
        // previous one.
        const QByteArray bytes = ProExcelExport::buildSheetsBytes(sheets, QStringLiteral("bench"));
        results.add(QStringLiteral("records workbook bytes (off the UI thread)"), 5000, w.nsecsElapsed() / 1e6,
                    QStringLiteral("%1 KiB").arg(bytes.size() / 1024));
        w.restart();
        const XlSheet vouchers = ReimbursementExport::voucherSheet(rows);
        results.add(QStringLiteral("journal voucher rows"), 1000, w.nsecsElapsed() / 1e6,
                    QStringLiteral("%1 rows").arg(vouchers.rows.size()));
        // The screen has no parent, so it is deleted by hand. The events this leaves are handled
        // before the next round starts its clocks.
        delete screen;
        QApplication::processEvents();
    }
    results.print();
    // VmHWM is the highest resident memory of the whole process, so the generated claims and the
    // server's answers count in it as well as the page.
    std::printf("peak memory: %ld MiB\n", bench::statusKiB("VmHWM:") / 1024);
    return 0;
}
