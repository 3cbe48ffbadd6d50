// The approval report: its figures and table from the answer, the self-approval toggle, a failed
// load, and downloads saved under a bare, unique name in Downloads, never twice at once.

#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "tst_inbox_fixture.h"

#include "core/widgets/snack_bar.h"
#include "features/approvals/models/approval_report_rules.h"
#include "features/approvals/models/approval_report_table_model.h"
#include "features/approvals/screens/approval_report_screen.h"

#include "core/widgets/loaded_state.h"
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace inbox_test;
using norvane::test::child;
using norvane::test::click;
namespace ar = approval_report;

namespace {

// Keys and values alternate in one flat list, which the screen turns into
// status=ALL&date_basis=requested&kind=SALE,TDS. The order is part of what the tests compare.
const QStringList kReportQuery{"status", "ALL", "date_basis", "requested", "kind", "SALE,TDS"};

// One waiting sale and one settled, self-approved TDS row, with gaps that the tests count on: the
// sale has no decision, the TDS row has no code and no decision date, and the summary leaves out
// the settled and rejected figures. total_amount is text with a comma while self_approved_amount
// is a number, so both forms have to be read as money. The argument decides whether the screen
// offers downloads.
QJsonObject reportAnswer(bool downloadable)
{
    return {{"results",
             QJsonArray{QJsonObject{{"id", 11}, {"kind", "SALE"},
                                    {"code", "S-9"},
                                    {"status", "PENDING"},
                                    {"age_days", 5},
                                    {"requested_at", "2025-03-05T04:30:00Z"}},
                        QJsonObject{{"id", 12}, {"kind", "TDS"},
                                    {"settlement_source", "CLIENT"},
                                    {"status", "APPROVED"},
                                    {"status_label", "SETTLED"},
                                    {"decided_by", "Anita"},
                                    {"self_approved", true},
                                    {"turnaround_hours", 3.5}}}},
            {"summary", QJsonObject{{"total", 2}, {"approved", 1}, {"pending", 1},
                                    {"total_amount", "1,500"}, {"self_approved", 1},
                                    {"self_approved_pct", 12.5}, {"self_approved_amount", 900}}},
            {"generated_at", "2025-03-05T04:30:00Z"},
            {"generated_by", "Anita Desai"},
            {"downloadable", downloadable}};
}

// Reads the summary strip as "label=value" texts in child order, so one comparison covers which
// figures are shown, their order and their values.
QStringList statTexts(ApprovalReportScreen *s)
{
    QStringList out;
    // The label comes from the object name of the value's parent, less its first five characters,
    // which leaves for instance "Total" in "Total=2".
    for (QLabel *value : child<QWidget>(s, QStringLiteral("summaryStrip"))
                             ->findChildren<QLabel *>(QStringLiteral("statValue")))
        out << value->parentWidget()->objectName().mid(5) + QLatin1Char('=') + value->text();
    return out;
}

} // namespace

class TstApprovalReport : public QObject
{
    Q_OBJECT
private:
    InboxFixture fx;

    // Sets the reply before opening the route, because the screen loads as it opens. Callers check
    // the returned pointer before they use it.
    ApprovalReportScreen *openReport(const QJsonObject &answer, const QString &scope = {})
    {
        fx.backend->on("GET", kReport, FakeBackend::json(200, answer));
        return fx.openRoute<ApprovalReportScreen>(
            crm_desk_routes::approvalReport,
            {{crm_desk_routes::argReportQuery, kReportQuery}, {crm_desk_routes::argReportScope, scope}});
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void showsTheAnswer()
    {
        auto *s = openReport(reportAnswer(false), QStringLiteral("All statuses · Sale + TDS"));
        QVERIFY(s);
        QCOMPARE(queryOf(fx.backend->requests("GET", kReport).constFirst()),
                 QStringLiteral("status=ALL&date_basis=requested&kind=SALE,TDS"));
        QCOMPARE(child<QLabel>(s, QStringLiteral("reportScope"))->text(),
                 QStringLiteral("All statuses · Sale + TDS"));
        // 04:30 UTC is shown as India time: five and a half hours later, 10:00 AM on the same day.
        QCOMPARE(child<QLabel>(s, QStringLiteral("generatedAt"))->text(),
                 QStringLiteral("5 Mar 2025, 10:00 AM"));
        // This wording goes with downloadable being false, as do the two hidden buttons checked
        // below.
        QCOMPARE(child<QLabel>(s, QStringLiteral("recordNote"))->text(),
                 QStringLiteral("View-only report. This view has been recorded."));
        // TDS in the query brings the Settled figure; no oldest-pending figure was sent.
        QCOMPARE(statTexts(s), (QStringList{"Total=2", "Approved=1", "Settled=0", "Rejected=0",
                                            "Pending=1", "Avg TAT=—", "Value=₹1,500.00"}));
        // The percentage is the self_approved_pct that was sent. Worked out from the rows it would
        // be 100%, since the one decided row is self-approved.
        QCOMPARE(child<QLabel>(s, QStringLiteral("selfApprovalLine"))->text(),
                 QStringLiteral("1 self-approved · 12.5% of decided"));
        QCOMPARE(child<QLabel>(s, QStringLiteral("selfApprovalNote"))->text(),
                 QStringLiteral("Raised and decided by the same person · ₹900.00."));
        QVERIFY(!child<QWidget>(s, QStringLiteral("downloadMenuButton"))->isVisible());
        QVERIFY(!child<QPushButton>(s, QStringLiteral("downloadExcel"))->isVisible());

        ApprovalReportTableModel *t = s->table();
        using M = ApprovalReportTableModel;
        QCOMPARE(t->index(0, M::TypeColumn).data().toString(), QStringLiteral("Sale"));
        QCOMPARE(t->index(0, M::RequestedDateColumn).data().toString(), QStringLiteral("05-03-25"));
        QCOMPARE(t->index(0, M::RequestedTimeColumn).data().toString(), QStringLiteral("10:00 AM"));
        // A pending row has no turnaround yet, so its age_days of 5 fills the column; the decided
        // row below shows its turnaround_hours instead.
        QCOMPARE(t->index(0, M::TatColumn).data().toString(), QStringLiteral("waiting 5d"));
        // The kind alone would say TDS; the settlement_source of CLIENT adds the first word.
        QCOMPARE(t->index(1, M::TypeColumn).data().toString(), QStringLiteral("Client TDS"));
        // The row was decided, but no decision time was sent, so the cell shows a dash rather than
        // a made-up date.
        QCOMPARE(t->index(1, M::DecidedDateColumn).data().toString(), QStringLiteral("—"));
        QCOMPARE(t->index(1, M::TatColumn).data().toString(), QStringLiteral("3.5 h"));
        // status_label wins over status: the row says APPROVED and is labelled SETTLED.
        QCOMPARE(t->index(1, M::StatusColumn).data().toString(), QStringLiteral("SETTLED"));
        QCOMPARE(t->index(1, M::DecidedByColumn).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Raised and decided by the same person"));
        QCOMPARE(t->index(1, M::CodeColumn).data().toString(), QStringLiteral("—"));
    }

    // "Show only these" asks again with self_approved=true; "Show all" drops it.
    void selfApprovalToggle()
    {
        auto *s = openReport(reportAnswer(false));
        QVERIFY(s);
        click(s, QStringLiteral("selfApprovalToggle"));
        QVERIFY(fx.backend->waitForRequests("GET", kReport, 2));
        // The request being recorded does not mean its answer has been shown, so the load has to
        // end before the button text is read and pressed again.
        QVERIFY(norvane::test::waitUntil([s] { return !s->isLoading(); }));
        QCOMPARE(queryOf(fx.backend->requests("GET", kReport).at(1)),
                 QStringLiteral("status=ALL&date_basis=requested&kind=SALE,TDS&self_approved=true"));
        QCOMPARE(child<QPushButton>(s, QStringLiteral("selfApprovalToggle"))->text(),
                 QStringLiteral("Show all"));
        click(s, QStringLiteral("selfApprovalToggle"));
        QVERIFY(fx.backend->waitForRequests("GET", kReport, 3));
        // The key has to be gone altogether; self_approved=false would fail here too.
        QVERIFY(!queryOf(fx.backend->requests("GET", kReport).at(2)).contains("self_approved"));
    }

    // A refresh answered late never replaces the answer of the self-approval load after it.
    void olderLoadAnsweredLateIsDropped()
    {
        // The answer names the kind of request it belongs to, so the generatedBy label later tells
        // which load the screen is showing.
        fx.backend->on("GET", kReport, [](const RecordedRequest &r) {
            QJsonObject answer = reportAnswer(false);
            const bool self = r.query.hasQueryItem(QStringLiteral("self_approved"));
            answer.insert("generated_by", self ? "self" : "all");
            return FakeBackend::json(200, answer);
        });
        auto *s = fx.openRoute<ApprovalReportScreen>(
            crm_desk_routes::approvalReport, {{crm_desk_routes::argReportQuery, kReportQuery}});
        QVERIFY(s);
        // Set after the route has opened, this holds back plain loads and lets the self-approval
        // load through, which puts the two answers in reverse order.
        fx.backend->hold("GET", kReport, [](const RecordedRequest &r) {
            return !r.query.hasQueryItem(QStringLiteral("self_approved"));
        });
        // Started without waiting for it: its reply is held, so awaiting it here would not return
        // before the release further down.
        detach(s->load());
        QVERIFY(fx.backend->waitForHeld("GET", kReport, 1));
        s->toggleSelfOnly();
        // The two replies are the opening load and the self-approval load; the refresh sent
        // between them is still held.
        QVERIFY(fx.backend->waitForReplies("GET", kReport, 2));
        // The newest load decides the loading state, even with an older one still open.
        QVERIFY(!s->isLoading());
        fx.backend->release("GET", kReport);
        // Waits until the late answer has gone out; without this the label would be checked before
        // the old load had a chance to overwrite it.
        QVERIFY(fx.backend->waitForReplies("GET", kReport, 3));
        QCOMPARE(child<QLabel>(s, QStringLiteral("generatedBy"))->text(), QStringLiteral("self"));
        QVERIFY(!s->isLoading());
    }

    void failedLoad()
    {
        fx.backend->on("GET", kReport, FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}));
        auto *s = fx.openRoute<ApprovalReportScreen>(crm_desk_routes::approvalReport);
        QVERIFY(s);
        auto *state = child<LoadedStateView>(s, QStringLiteral("loadedState"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        // isVisibleTo() asks whether the content itself is hidden inside the screen, whatever the
        // state of the window around it.
        QVERIFY(!child<QWidget>(s, QStringLiteral("reportContent"))->isVisibleTo(s));
        const QString text = state->message();
        // The lead-in is fixed, and the server's own detail has to survive somewhere after it.
        QVERIFY2(text.startsWith(QStringLiteral("Could not generate the report.\nException: ")) &&
                     text.contains("Not allowed"),
                 qPrintable(text));
        QVERIFY(!child<QWidget>(s, QStringLiteral("downloadMenuButton"))->isVisible());
    }

    // A refresh that fails keeps the report under the not-current notice, with no downloads
    // from it; the other self-approval choice failing shows the failure, not the report.
    void failedReloadKeepsTheReport()
    {
        auto *s = openReport(reportAnswer(true));
        QVERIFY(s);
        // The figures are copied below as the reference for the failed refresh, so the first load
        // has to be over.
        QVERIFY(norvane::test::waitUntil([s] { return !s->isLoading(); }));
        auto *state = child<LoadedStateView>(s, QStringLiteral("loadedState"));
        const QStringList stats = statTexts(s);
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Reports are busy"}});
        // Refreshes through the app bar button with the failing reply, then the good one. The last
        // lambda runs while the old report is held: the figures must match the copy and the
        // download button must be gone.
        norvane::test::heldReloadKeepsRows(
            *fx.backend, "GET", kReport, state,
            [s] { return child<QWidget>(s, QStringLiteral("reportContent")); }, down,
            FakeBackend::json(200, reportAnswer(true)),
            [s] { click(s, QStringLiteral("appBarRefresh")); },
            [s, stats] {
                QCOMPARE(statTexts(s), stats);
                QVERIFY(!child<QWidget>(s, QStringLiteral("downloadMenuButton"))->isVisible());
            });
        // The helper's failed checks end the helper, not this function.
        if (QTest::currentTestFailed())
            return;
        // The button hidden during the failed refresh is back once a good answer has come in.
        QVERIFY(child<QWidget>(s, QStringLiteral("downloadMenuButton"))->isVisible());

        // The toggle changes the query, so the report on screen answers a different question and
        // is not kept.
        fx.backend->on("GET", kReport, down);
        click(s, QStringLiteral("selfApprovalToggle"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!child<QWidget>(s, QStringLiteral("reportContent"))->isVisibleTo(s));
    }

    void downloadFileName_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted") << QByteArray("attachment; filename=\"approvals_2025.xlsx\"") << "xlsx"
                                << "approvals_2025.xlsx";
        // The name ends in .pdf but xlsx was asked for, so the extension is added and nothing is
        // cut: report.pdf becomes report.pdf.xlsx.
        QTest::newRow("unquoted, other format kept")
            << QByteArray("attachment; filename=report.pdf") << "xlsx" << "report.pdf.xlsx";
        QTest::newRow("missing header") << QByteArray() << "pdf" << "approval_report.pdf";
        // An empty name counts as none, and the default name takes the extension of the format.
        QTest::newRow("empty name") << QByteArray("attachment; filename=\"\"") << "pdf"
                                    << "approval_report.pdf";
        // Everything up to the last slash is dropped, so the server cannot choose a folder.
        QTest::newRow("folders never reach the disk")
            << QByteArray("attachment; filename=\"../../.config/autostart/x.pdf\"") << "pdf"
            << "x.pdf";
        // The C++ literal puts two backslashes at each step of the header, the quoted-string form
        // of one. Backslashes split folders as slashes do, leaving r.xlsx.
        QTest::newRow("windows path") << QByteArray("attachment; filename=\"C:\\\\Temp\\\\r.xlsx\"")
                                      << "xlsx" << "r.xlsx";
    }

    void downloadFileName()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, format);
        QFETCH(QString, name);
        QCOMPARE(ar::downloadFileName(header, format), name);
    }

    // Saved into Downloads under a unique name; a second press while it runs sends nothing.
    void downloadSavesOnceUnderAUniqueName()
    {
        auto *s = openReport(reportAnswer(true));
        QVERIFY(s);
        QVERIFY(child<QWidget>(s, QStringLiteral("downloadMenuButton"))->isVisible());
        FakeBackend::Response file = FakeBackend::bytes(200, "PDFDATA", "application/pdf");
        // The name climbs one folder on purpose; the saved path is compared with the Downloads
        // folder at the end.
        file.withHeader("Content-Disposition", "attachment; filename=\"../approvals.pdf\"");
        fx.backend->on("GET", kExport, file);
        auto &saver = norvane::test::fakeFileSaver();
        // The first round takes approvals.pdf, so the second finds the name in use and has to pick
        // another.
        for (int round = 0; round < 2; ++round) {
            // Holding the reply keeps the download running while the busy state is looked at.
            fx.backend->hold("GET", kExport);
            click(s, QStringLiteral("downloadPdf"));
            QVERIFY(fx.backend->waitForHeld("GET", kExport, 1));
            QCOMPARE(s->downloading(), QStringLiteral("pdf"));
            QVERIFY(!child<QPushButton>(s, QStringLiteral("downloadExcel"))->isEnabled());
            // The Excel button is disabled by now, so the method is called directly: it has to
            // turn down a second download itself, not rely on the button.
            detach(s->download(QStringLiteral("xlsx")));
            QCOMPARE(fx.backend->pendingReplies("GET", kExport), 1);
            // The spy is in place before the reply is let go, so the signal cannot be missed.
            QSignalSpy done(s, &ApprovalReportScreen::downloadFinished);
            fx.backend->release("GET", kExport);
            QVERIFY(done.wait());
        }
        const QList<RecordedRequest> sent = fx.backend->requests("GET", kExport);
        // Two rounds, two requests: the xlsx call made in each round sent nothing.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(queryOf(sent.at(0)),
                 QStringLiteral("status=ALL&date_basis=requested&kind=SALE,TDS&ext=pdf"));
        QCOMPARE(saver.saves.size(), 2);
        QCOMPARE(QFileInfo(saver.saves.at(0).result.path).fileName(), QStringLiteral("approvals.pdf"));
        // The number goes before the extension, so the file still opens as a PDF.
        QCOMPARE(QFileInfo(saver.saves.at(1).result.path).fileName(), QStringLiteral("approvals (1).pdf"));
        QCOMPARE(QFileInfo(saver.saves.at(1).result.path).absolutePath(),
                 QFileInfo(saver.downloadsFolder()).absoluteFilePath());
        QVERIFY(fx.waitForSnack(QStringLiteral("Downloaded approvals (1).pdf")));
        QVERIFY(child<QPushButton>(s, QStringLiteral("downloadExcel"))->isEnabled());
    }

    // saveFailure matters only in the row with status 200, since in the others no file arrives to
    // be saved. The server error row gives just the start of its message, as the test compares
    // with startsWith().
    void downloadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("saveFailure");
        QTest::addColumn<QString>("snack");
        QTest::newRow("refused") << 403 << QString()
                                 << "Download failed. Exception: You are not allowed to download "
                                    "this report.";
        QTest::newRow("server error") << 500 << QString() << "Download failed. Exception: ";
        QTest::newRow("disk full") << 200 << "No space left on device"
                                   << "Download failed. No space left on device";
    }

    void downloadFailures()
    {
        QFETCH(int, status);
        QFETCH(QString, saveFailure);
        QFETCH(QString, snack);
        auto *s = openReport(reportAnswer(true));
        QVERIFY(s);
        fx.backend->on("GET", kExport, FakeBackend::bytes(status, "boom", "text/plain"));
        // Set for every row, so the rows with an empty text run with a saver that works.
        norvane::test::fakeFileSaver().failure = saveFailure;
        QSignalSpy done(s, &ApprovalReportScreen::downloadFinished);
        click(s, QStringLiteral("downloadExcel"));
        QVERIFY(done.wait());
        QVERIFY2(fx.snackText().startsWith(snack), qPrintable(fx.snackText()));
        QCOMPARE(SnackBar::current(s)->kind(), SnackBar::Kind::Error);
        // A failed download has to end the busy state as well, or the buttons would stay disabled.
        QVERIFY(s->downloading().isEmpty());
        QVERIFY(child<QPushButton>(s, QStringLiteral("downloadExcel"))->isEnabled());
        // A refused download does not reach the saver, giving 0; the full disk fails inside the
        // saver, which still records the attempt, giving 1.
        QCOMPARE(norvane::test::fakeFileSaver().saves.size(), saveFailure.isEmpty() ? 0 : 1);
    }
};
NORVANE_TEST(TstApprovalReport)

#include "tst_approval_report.moc"
