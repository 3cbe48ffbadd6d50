/*
 * Runs the payslip PDF pane and the view and preview screens built on it under Qt Test, with fakes
 * standing in for printing and file saving. The screen tests open a window, push a route with its
 * arguments, wait for the pane to finish its asynchronous build and then read the text back out of
 * the PDF document. The pane itself is also tested on its own, with a build function that fails
 * once. The window lives in a member that is dropped after a test function, so the next one starts
 * with a new navigator.
 */
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_printing.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/app_error.h"
#include "core/widgets/loaded_state.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/screens/payslip_preview_screen.h"
#include "features/payroll/screens/payslip_view_screen.h"
#include "features/payroll/widgets/payslip_pdf.h"
#include "features/payroll/widgets/payslip_pdf_pane.h"

#include <QJsonArray>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace norvane::test;

namespace {

// One record serves several checks: its name and period reappear as the subtitle "Asha Rao •
// 7/2025", the PDF line "Name: Asha Rao" and the file name "Payslip_Asha_Rao_7_2025.pdf". Changing
// a value here means changing those expectations too.
QJsonObject viewSlip()
{
    QJsonObject slip = PayslipPdf::sampleData(QStringLiteral("BREVANTA"), 7, 2025);
    slip[QStringLiteral("full_name")] = QStringLiteral("Asha Rao");
    return slip;
}

// Gives the text of the built PDF, or a marker in angle brackets when there is none. A marker
// instead of an assertion lets the caller's comparison print why the pane has no pages, and lets
// tests expect a failure by its message.
QString paneText(PayslipPdfPane *pane)
{
    // The build is asynchronous, so the document can't be read until the pane leaves Building,
    // whether by success or by failure.
    if (!waitUntil([pane] { return pane->state() != PayslipPdfPane::State::Building; }))
        return QStringLiteral("<still building>");
    if (pane->state() == PayslipPdfPane::State::Failed)
        return QStringLiteral("<failed: ") + pane->error() + QLatin1Char('>');
    QString text;
    for (int p = 0; p < pane->document()->pageCount(); ++p)
        text += pane->document()->getAllText(p).text() + QLatin1Char(' ');
    // Line breaks and runs of spaces become single spaces, so a label and its amount can be
    // matched as one phrase, such as "Provident Fund 1,800", however the PDF lays them out.
    return text.simplified();
}

} // namespace

class TstPayslipView : public QObject
{
    Q_OBJECT

    std::unique_ptr<WindowFixture> m_fx;

    // Returns the fixture's result so that the caller can wrap it in QVERIFY; a QVERIFY in here
    // would only leave this helper and let the test run on.
    bool openWindow()
    {
        m_fx = std::make_unique<WindowFixture>();
        return m_fx->open({1100, 800}, [](Navigator &n) { registerPayslipRoutes(n); });
    }

private slots:
    void init() { installFakePlatform(); }
    // Qt Test calls this after a failed assertion as well, so the window goes away even when a
    // test returns early.
    void cleanup() { m_fx.reset(); }

    void subtitles_data()
    {
        QTest::addColumn<QJsonObject>("slip");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("shown");
        QTest::newRow("from the slip") << viewSlip() << QString()
                                       << QStringLiteral("Asha Rao • 7/2025");
        // A subtitle handed in by the caller wins over the one the slip would give.
        QTest::newRow("given") << viewSlip() << QStringLiteral("Asha • 1 Mar – 15 Mar")
                               << QStringLiteral("Asha • 1 Mar – 15 Mar");
        // With no full name the login name is used, and a month sent as text works beside a
        // numeric year: "3" and 2025 give "3/2025".
        QTest::newRow("login") << QJsonObject{{QStringLiteral("username"), QStringLiteral("asha")},
                                              {QStringLiteral("month"), QStringLiteral("3")},
                                              {QStringLiteral("year"), 2025}}
                               << QString() << QStringLiteral("asha • 3/2025");
        // A name of blanks counts as no name. With the login empty and the year absent too, the
        // lone month 7 isn't shown and the subtitle stays empty.
        QTest::newRow("nameless") << QJsonObject{{QStringLiteral("full_name"), QStringLiteral(" ")},
                                                 {QStringLiteral("username"), QString()},
                                                 {QStringLiteral("month"), 7}}
                                  << QString() << QString();
    }
    void subtitles()
    {
        QFETCH(QJsonObject, slip);
        QFETCH(QString, given);
        QFETCH(QString, shown);
        QCOMPARE(PayslipViewScreen::subtitleFor(slip, given), shown);
    }

    void viewShowsPrintsAndDownloads()
    {
        QVERIFY(openWindow());
        // No subtitle argument is passed, so the screen has to derive it from the slip.
        auto *screen = m_fx->push<PayslipViewScreen>(
            payroll_routes::payslipView(),
            {{QLatin1String(payroll_routes::argPayslip), QVariant::fromValue(viewSlip())},
             {QLatin1String(payroll_routes::argTitle), QStringLiteral("Payslip")}});
        QVERIFY(screen);
        QVERIFY(showsText(screen, QStringLiteral("Asha Rao • 7/2025")));
        QCOMPARE(screen->downloadButton()->text(), QStringLiteral("Download Payslip (PDF)"));
        // This also waits for the build to end, which the print and download steps below rely on.
        QVERIFY(paneText(screen->pane()).contains(QStringLiteral("Name: Asha Rao")));

        click(screen->pane()->printButton());
        QVERIFY(waitUntil([] { return !fakePrinting().printed.isEmpty(); }));
        QCOMPARE(fakePrinting().printed.first().name, QStringLiteral("Payslip"));
        // The print job must carry the same bytes as the pane shows.
        QCOMPARE(fakePrinting().printed.first().pdf, screen->pane()->bytes());

        click(screen->downloadButton());
        QVERIFY(waitUntil([] { return !fakeFileSaver().saves.isEmpty(); }));
        QCOMPARE(fakeFileSaver().saves.first().fileName,
                 QStringLiteral("Payslip_Asha_Rao_7_2025.pdf"));
        // The saver records the file before the screen has finished its own work, so the next
        // download waits for the flag to clear.
        QVERIFY(waitUntil([screen] { return !screen->isDownloading(); }));
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Downloaded: ")));

        // Set only after the first download succeeded, so the same button is seen to work and then
        // to fail.
        fakeFileSaver().failure = QStringLiteral("Disk full");
        click(screen->downloadButton());
        QVERIFY(m_fx->waitForSnack(QStringLiteral("Couldn't create PDF: Disk full")));
        QVERIFY(waitUntil([screen] { return screen->downloadButton()->isEnabled(); }));
    }

    void brokenSlipShowsTheFailureInThePane()
    {
        QVERIFY(openWindow());
        QJsonObject slip = viewSlip();
        // A bare number among the earnings makes the PDF build fail, which must end in the pane's
        // Failed state.
        slip[QStringLiteral("earnings")] = QJsonArray{42};
        auto *screen = m_fx->push<PayslipViewScreen>(
            payroll_routes::payslipView(),
            {{QLatin1String(payroll_routes::argPayslip), QVariant::fromValue(slip)}});
        QVERIFY(screen);
        QVERIFY(paneText(screen->pane()).startsWith(QStringLiteral("<failed: ")));
        QVERIFY(!screen->pane()->printButton()->isEnabled());
    }

    // A failed build shows its failure with Retry in the pane; Retry builds again and shows
    // the pages.
    void failedBuildRetriesInThePane()
    {
        // Shared ownership lets the pane's copy of the build function and the test look at the
        // same counter.
        auto calls = std::make_shared<int>(0);
        PayslipPdfPane pane(
            [calls]() -> QCoro::Task<QByteArray> {
                // The first call sees 0 and throws, the second sees 1 and builds, so the counter
                // ends at 2.
                if ((*calls)++ == 0)
                    throw AppError(QStringLiteral("Fonts are missing"));
                auto building = PayslipPdf::build(viewSlip());
                QByteArray bytes = co_await std::move(building);
                co_return bytes;
            },
            QStringLiteral("Payslip"), 0, Qt::white);
        pane.resize(800, 700);
        pane.show();
        QCOMPARE(paneText(&pane), QStringLiteral("<failed: Fonts are missing>"));
        QCOMPARE(pane.pageState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(showsText(&pane, "Fonts are missing"));
        QVERIFY(!pane.printButton()->isEnabled());
        click(&pane, "errorRetryButton");
        // Waits for Ready by name: paneText() only waits for the pane to leave Building, and would
        // accept the old Failed state if the new build had not begun.
        QVERIFY(waitUntil([&] { return pane.state() == PayslipPdfPane::State::Ready; }));
        QCOMPARE(*calls, 2);
        QCOMPARE(pane.pageState()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(paneText(&pane).contains(QStringLiteral("Asha Rao")));
        QVERIFY(pane.printButton()->isEnabled());
    }

    void previewOfEachLetterhead_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("shown");
        // The figures hang together: 40,000 less the provident fund of 1,800 is the net pay of
        // 38,200.
        QTest::newRow("firm") << QStringLiteral("BREVANTA") << QStringLiteral("Preview • Brevanta Capital")
                              << QStringList{QStringLiteral("BREVANTA CAPITAL FINANCIAL SERVICES"),
                                             QStringLiteral("Provident Fund 1,800"),
                                             QStringLiteral("Income tax 0"),
                                             QStringLiteral("Net Pay = 38,200 Rupees")};
        // The phrase running from the deductions heading straight to income tax shows that no
        // provident fund line stands between them, so the net pay stays at 40,000.
        QTest::newRow("sister") << QStringLiteral("quellmar")
                                << QStringLiteral("Preview • Quellmar Consultancy")
                                << QStringList{QStringLiteral("Quellmar Consultancy"),
                                               QStringLiteral("Deductions Amount Income tax 0"),
                                               QStringLiteral("Net Pay = 40,000 INR")};
    }
    void previewOfEachLetterhead()
    {
        QFETCH(QString, format);
        QFETCH(QString, title);
        QFETCH(QStringList, shown);
        QVERIFY(openWindow());
        // The blank page gives the preview something to return to when it closes.
        m_fx->addBlankRoute(QStringLiteral("form"));
        m_fx->pushRoute(QStringLiteral("form"));
        QVERIFY(m_fx->waitForRoute(QStringLiteral("form")));

        // Empty means the route has not answered yet, while a null QVariant inside means it closed
        // without a choice; a plain QVariant could not tell the two apart.
        std::optional<QVariant> answer;
        QCoro::connect(m_fx->nav->push(payroll_routes::letterheadPreview(),
                                       {{QLatin1String(payroll_routes::argFormat), format},
                                        {QLatin1String(payroll_routes::argMonth), 7},
                                        {QLatin1String(payroll_routes::argYear), 2025}}),
                       m_fx->window.get(), [&answer](const QVariant &r) { answer = r; });
        auto *screen = m_fx->waitForPage<PayslipPreviewScreen>();
        QVERIFY(screen);
        QVERIFY(showsText(screen, title));
        QVERIFY(showsText(screen, QStringLiteral("Sample data shown for preview only.")));
        const QString text = paneText(screen->pane());
        for (const QString &part : shown)
            QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in ") + text));
        click(screen->useButton());
        QVERIFY(waitUntil([&answer] { return answer.has_value(); }));
        QCOMPARE(*answer, QVariant(true));
    }

    void leavingThePreviewAnswersNothing()
    {
        QVERIFY(openWindow());
        m_fx->addBlankRoute(QStringLiteral("form"));
        m_fx->pushRoute(QStringLiteral("form"));
        QVERIFY(m_fx->waitForRoute(QStringLiteral("form")));
        std::optional<QVariant> answer;
        // Only the format is passed here; month and year may be left out.
        QCoro::connect(m_fx->nav->push(payroll_routes::letterheadPreview(),
                                       {{QLatin1String(payroll_routes::argFormat),
                                         QStringLiteral("BREVANTA")}}),
                       m_fx->window.get(), [&answer](const QVariant &r) { answer = r; });
        QVERIFY(m_fx->waitForPage<PayslipPreviewScreen>());
        QVERIFY(m_fx->nav->back());
        // Going back must still complete the pending push, with a null value rather than with
        // false.
        QVERIFY(waitUntil([&answer] { return answer.has_value(); }));
        QVERIFY(answer->isNull());
    }
};

NORVANE_TEST(TstPayslipView)
#include "tst_payslip_view.moc"
