/*
 * Runs the ledger screen against a fake backend and checks that the same amounts reach the
 * widgets, the PDF and the workbook. Small builders make the JSON answer, open() registers it,
 * shows the screen and waits for its load, and the tests then read the pickers, the summary and
 * the exported files back. An answer has to be registered before the load that should receive it,
 * because the screen starts its first load on its own. The backend is new for each test, while the
 * fake file saver is shared, so its folder and its open result have to be put back between uses.
 */
#include "support/app_look.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/xlsx_reader.h"

#include "core/async.h"
#include "core/export/letterhead.h"
#include "core/navigator.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/accounting/accounting_routes.h"
#include "features/accounting/ledger/account_statement_screen.h"
#include "features/accounting/ledger/ledger_export.h"
#include "features/accounting/ledger/ledger_screen.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace norvane::test;

namespace {

// One line of an account. With a raw date such as "2024-04-01" the workbook is expected to hold a
// numeric date cell; without one it holds the text of "date" as it stands.
QJsonObject line(const QString &date, double debit, double credit, double balance,
                 const QString &rawDate = {})
{
    QJsonObject o{{"date", date},
                  {"particular", "Voucher " + date},
                  {"debit", debit},
                  {"credit", credit},
                  {"balance", balance}};
    // The key is left out rather than sent empty, so a test can cover an answer that has no raw
    // date at all.
    if (!rawDate.isEmpty())
        o.insert("raw_date", rawDate);
    return o;
}

// An account's lines go under "ledger", the same key that answer() uses one level up for the list
// of accounts.
QJsonObject group(const QString &type, const QString &name, const QJsonArray &lines)
{
    return {{"type", type}, {"name", name}, {"ledger", lines}};
}

// An empty array gives a successful answer without accounts, which is a different case from a
// failed load.
QJsonObject answer(const QJsonArray &groups)
{
    return {{"ledger", groups}};
}

// Returns the text of all pages, or an empty string when the file can't be opened. An export that
// gave no path therefore shows up as a failed text comparison in the calling test.
QString pdfText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The buffer reads from bytes without owning it, and the document reads from the buffer.
    // Declared in this order, they are destroyed in reverse, so neither source goes before its
    // reader.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    // The newline after each page keeps the last line of one page apart from the first line of the
    // next, which pdfLine() needs as it splits on newlines.
    for (int p = 0; p < document.pageCount(); ++p)
        text += document.getAllText(p).text() + QLatin1Char('\n');
    return text;
}

// Empty when the file can't be read, isn't a workbook or has no sheets, so callers check the
// result before they use it. The sheet is returned by value and doesn't depend on the local book.
std::optional<XlsxSheet> sheetOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const auto book = readXlsx(file.readAll());
    if (!book || book->sheets.isEmpty())
        return std::nullopt;
    return book->sheets.first();
}

// The PDF line that holds label, its blanks collapsed.
QString pdfLine(const QString &text, const QString &label)
{
    // The first line that contains the label wins, and the match is case-sensitive. No match gives
    // an empty string, which then fails the caller's comparison.
    for (const QString &l : text.split(QLatin1Char('\n')))
        if (l.contains(label))
            return l.simplified();
    return {};
}

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one. The
// helpers above the slots section are plain members and don't run as tests.
class TstLedgerScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    // Registering another answer for this path changes what the next load receives; the reload
    // tests depend on that.
    const QString kPath = QStringLiteral("/api/crm/ledger/");

    // Returns null when no load finishes within five seconds. The check is left to the caller,
    // since a QVERIFY in here would leave this helper and not the test. A finished load is not
    // necessarily a successful one.
    std::unique_ptr<LedgerScreen> open(const QJsonObject &reply)
    {
        m_backend->on("GET", kPath, FakeBackend::json(200, reply));
        auto screen = std::make_unique<LedgerScreen>();
        screen->resize(1000, 700);
        screen->show();
        // wait() counts a signal that arrives while it runs the event loop. This works because the
        // load finishes after show() has returned, not during it.
        QSignalSpy done(screen.get(), &LedgerScreen::loadFinished);
        if (!done.wait(5000))
            return nullptr;
        return screen;
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // This removes the folder itself and not just its files. A ledger.pdf left by another test
        // would turn the next export into "ledger (1).pdf", and the write failure test needs the
        // folder's name to be free.
        QDir(fakeFileSaver().documentsFolder()).removeRecursively();
    }
    void cleanup()
    {
        SnackBar::hideAll();
        // The test function has returned by now and its local screen is gone, so the backend
        // outlives the screen that sends requests to it.
        m_backend.reset();
    }

    // Lines 1000/0 and 500/200: 1,500.00 and 200.00 in Total, 1,300.00 Dr at the close, on
    // screen, in the PDF and in the workbook; an existing ledger.pdf is kept.
    void totalsOnScreenAndInBothFiles()
    {
        auto screen = open(answer({group(
            "Client", "Asha Traders",
            {line("01-04-24", 1000, 0, 1000, "2024-04-01"), line("02-04-24", 500, 200, 1300)})}));
        QVERIFY(screen);
        QCOMPARE(m_backend->requests("GET", kPath).size(), 1);
        // No query is sent: the answer brings all accounts at once, and picking one is done on the
        // screen without another request.
        QCOMPARE(m_backend->requests("GET", kPath).first().query.query(), QString());
        // Nothing was picked by the test, so these two checks show that the first account of the
        // answer is selected after a load.
        QCOMPARE(screen->typePicker()->currentText(), QStringLiteral("Client"));
        QCOMPARE(screen->namePicker()->currentText(), QStringLiteral("Asha Traders"));
        // The order is total debit, total credit, closing debit, closing credit. The closing
        // balance fills one side and leaves the other blank.
        QCOMPARE(screen->summaryTexts(), (QStringList{"1,500.00", "200.00", "1,300.00", ""}));
        QCOMPARE(screen->linesModel()->rowCount(), 2);
        // A zero amount shows as a blank cell on a line, not as 0.00.
        QCOMPARE(screen->linesModel()->index(0, LedgerLinesModel::CreditColumn).data().toString(),
                 QString());
        QCOMPARE(screen->linesModel()->index(1, LedgerLinesModel::BalanceColumn).data().toString(),
                 QStringLiteral("1,300.00"));

        const QString folder = fakeFileSaver().documentsFolder();
        // init() removed the folder, so it has to exist again before the earlier file can be put
        // there.
        QVERIFY(QDir().mkpath(folder));
        QFile old(folder + QStringLiteral("/ledger.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier export");
        old.close();

        const QString pdfPath = await(screen->exportPdf());
        QCOMPARE(QFileInfo(pdfPath).fileName(), QStringLiteral("ledger (1).pdf"));
        QFile kept(folder + QStringLiteral("/ledger.pdf"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier export"));
        QVERIFY(fakeFileSaver().openedFiles.contains(pdfPath));
        const QString text = pdfText(pdfPath);
        // The text layer reads two blanks as one.
        QVERIFY2(text.contains(QStringLiteral("\"Client Asha Traders\" Account")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("01-04-24 Voucher 01-04-24 1,000.00 1,000.00")));
        QVERIFY(text.contains(letterhead::current().name));
        // The whole line is compared, so a missing, extra or swapped amount fails as well as a
        // wrong one.
        QCOMPARE(pdfLine(text, QStringLiteral("Total")), QStringLiteral("Total 1,500.00 200.00"));
        QCOMPARE(pdfLine(text, QStringLiteral("Closing Balance")),
                 QStringLiteral("Closing Balance 1,300.00"));

        const QString xlsxPath = await(screen->exportExcel());
        QCOMPARE(QFileInfo(xlsxPath).fileName(), QStringLiteral("ledger.xlsx"));
        const auto sheet = sheetOf(xlsxPath);
        QVERIFY(sheet);
        QCOMPARE(sheet->cell("A5").text, QStringLiteral("\"Client  Asha Traders\" Account"));
        // The headings are in row 7, so the two lines take rows 8 and 9, the Total row 10 and the
        // Closing Balance row 11. Another line in the answer would move the last two down.
        QCOMPARE(sheet->rowTexts(7),
                 (QStringList{"Date", "Particular", "Debit", "Credit", "Balance"}));
        // The first line has a raw date and becomes a number shown as a date. The second has none,
        // so A9 below holds plain text.
        QCOMPARE(sheet->cell("A8").numberFormat, QStringLiteral("dd-mm-yyyy"));
        QVERIFY(sheet->cell("A8").isNumber());
        QCOMPARE(sheet->cell("A9").text, QStringLiteral("02-04-24"));
        QVERIFY(!sheet->cell("D8").isNumber());
        QCOMPARE(sheet->cell("B10").text, QStringLiteral("Total"));
        QCOMPARE(sheet->cell("C10").number, 1500.0);
        QCOMPARE(sheet->cell("D10").number, 200.0);
        QCOMPARE(sheet->cell("B11").text, QStringLiteral("Closing Balance"));
        QCOMPARE(sheet->cell("C11").number, 1300.0);
        QVERIFY(!sheet->cell("D11").isNumber());
        // One cell of each kind is sampled: a line's debit, a line's balance, the Total and the
        // closing amount.
        for (const char *address : {"C8", "E9", "C10", "C11"})
            QCOMPARE(sheet->cell(QString::fromLatin1(address)).numberFormat,
                     ledger_export::kAmountFormat);
        QVERIFY(sheet->cell("B10").bold);
    }

    // At 1280x720 the summary ends inside the screen: the Closing Balance line is whole,
    // every cell of it as tall as its text needs.
    void closingLineFitsAt720()
    {
        // Declared first, it is destroyed last, so the screen is built, laid out and measured
        // wholly within this scope.
        const AppLookScope look;
        m_backend->on("GET", kPath,
                      FakeBackend::json(200, answer({group("Vendor", "Kiran Papers",
                                                           {line("01-04-24", 0, 1000, -1000),
                                                            line("03-04-24", 400, 0, -600)})})));
        // open() isn't used here because it shows the screen at 1000x700, and this test needs
        // 1280x720 from the first layout on.
        auto screen = std::make_unique<LedgerScreen>();
        screen->resize(1280, 720);
        screen->show();
        QSignalSpy done(screen.get(), &LedgerScreen::loadFinished);
        QVERIFY(done.wait(5000));
        // Gives pending layout events time to run before positions and sizes are read.
        QTest::qWait(20);
        auto *summary = child<QWidget>(screen.get(), QStringLiteral("ledgerSummary"));
        // A widget's own geometry is relative to its parent, so it is mapped to the screen's
        // coordinates before the two rectangles are compared.
        const QRect shown(summary->mapTo(screen.get(), QPoint()), summary->size());
        QVERIFY(screen->rect().contains(shown));
        for (const char *name : {"ledgerClosingDebit", "ledgerClosingCredit"}) {
            auto *cell = child<QLabel>(screen.get(), QString::fromLatin1(name));
            const QRect r(cell->mapTo(screen.get(), QPoint()), cell->size());
            // A label squeezed by the layout would be lower than its size hint and cut its text,
            // even while it still lies inside the summary.
            QVERIFY(r.height() >= cell->sizeHint().height());
            QVERIFY(r.bottom() <= shown.bottom());
        }
    }

    // Opened at 1600 wide, the ledger still lets its window shrink to 1280: the summary asks
    // for no width of its own, and there its cells stand under their columns again.
    void shrinksWithItsWindow()
    {
        auto screen =
            open(answer({group("Vendor", "Kiran Papers", {line("01-04-24", 0, 1000, -1000)})}));
        QVERIFY(screen);
        screen->resize(1600, 900);
        QTest::qWait(20);
        // Measured while the screen is 1600 wide: if the summary took its cell widths from the
        // wide columns as a minimum, the hint would stay above 1280 and the window couldn't
        // shrink.
        QVERIFY2(screen->minimumSizeHint().width() <= 1280,
                 qPrintable(QString::number(screen->minimumSizeHint().width())));
        screen->resize(1280, 720);
        auto *view = child<QTableView>(screen.get(), QStringLiteral("ledgerLines"));
        auto *debit = child<QLabel>(screen.get(), QStringLiteral("ledgerClosingDebit"));
        // Column positions are relative to the table's viewport, so the mapping starts there;
        // starting from the view would miss the offset of its frame and headers. Column 2 is
        // Debit, after Date and Particular.
        const auto columnLeft = [&](int column) {
            return view->viewport()
                ->mapTo(screen.get(), QPoint(view->columnViewportPosition(column), 0))
                .x();
        };
        // The summary follows the columns some time after the resize, so this comparison is
        // retried while events run. Once the left edge matches, the width is compared a single
        // time.
        QTRY_COMPARE(debit->mapTo(screen.get(), QPoint()).x(), columnLeft(2));
        QCOMPARE(debit->width(), view->columnWidth(2));
        QVERIFY(
            screen->rect().contains(QRect(debit->mapTo(screen.get(), QPoint()), debit->size())));
    }

    // A credit closing balance shows without its sign under Credit; a negative debit keeps
    // its sign so that the Total equals the cells above it.
    void creditClosingAndSignedAmounts()
    {
        auto screen = open(answer(
            {group("Vendor", "Kiran Papers",
                   {line("01-04-24", 0, 1000, -1000), line("03-04-24", -250.5, 0, -1250.5)})}));
        QVERIFY(screen);
        // Debit is 0 + -250.50 = -250.50 and credit is 1000 + 0 = 1,000.00. The closing balance of
        // -1250.5 stands in the fourth text as 1,250.50, while the Balance column below keeps the
        // minus sign.
        QCOMPARE(screen->summaryTexts(), (QStringList{"-250.50", "1,000.00", "", "1,250.50"}));
        QCOMPARE(screen->linesModel()->index(1, LedgerLinesModel::DebitColumn).data().toString(),
                 QStringLiteral("-250.50"));
        QCOMPARE(screen->linesModel()->index(1, LedgerLinesModel::BalanceColumn).data().toString(),
                 QStringLiteral("-1,250.50"));

        const QString text = pdfText(await(screen->exportPdf()));
        QCOMPARE(pdfLine(text, QStringLiteral("Closing Balance")),
                 QStringLiteral("Closing Balance 1,250.50"));
        QCOMPARE(pdfLine(text, QStringLiteral("Total")), QStringLiteral("Total -250.50 1,000.00"));
        // The collapsed PDF line shows the amount but not its column. The row's cells prove that
        // it stands under Credit, with Debit blank.
        const auto rows = ledger_export::pdfRows(
            {QStringLiteral("x"), screen->book().lines(), screen->book().totals()});
        QCOMPARE(rows.last(), (QStringList{"", "Closing Balance", "", "1,250.50", ""}));

        const auto sheet = sheetOf(await(screen->exportExcel()));
        QVERIFY(sheet);
        // Rows 8 and 9 hold the lines, so C9 is the negative debit itself, C10 the Total and row
        // 11 the closing balance, written as a positive number in D.
        QCOMPARE(sheet->cell("C9").number, -250.5);
        QCOMPARE(sheet->cell("C10").number, -250.5);
        QVERIFY(!sheet->cell("C11").isNumber());
        QCOMPARE(sheet->cell("D11").number, 1250.5);
    }

    // A reload keeps the picked account while the answer still holds it; two accounts of one
    // type and name are both offered.
    void reloadKeepsThePickAndTwinsBothShow()
    {
        // The two vendors share type and name but differ in amount, 20 against 30, so the summary
        // tells which of them is picked.
        const QJsonArray first{group("Client", "Asha Traders", {line("01-04-24", 10, 0, 10)}),
                               group("Vendor", "Kiran Papers", {line("01-04-24", 0, 20, -20)}),
                               group("Vendor", "Kiran Papers", {line("05-04-24", 0, 30, -30)})};
        auto screen = open(answer(first));
        QVERIFY(screen);
        screen->typePicker()->setCurrentText(QStringLiteral("Vendor"));
        // Changing the type picks no name by itself. Until one is chosen the screen shows no data
        // and a blank summary, although the accounts are loaded.
        QCOMPARE(screen->namePicker()->currentIndex(), -1);
        QVERIFY(screen->showsNoData());
        QCOMPARE(screen->summaryTexts(), (QStringList{"", "", "", ""}));
        QCOMPARE(screen->namePicker()->count(), 2);
        QCOMPARE(screen->namePicker()->itemText(1), QStringLiteral("Kiran Papers (2)"));
        screen->namePicker()->setCurrentIndex(1);
        QCOMPARE(screen->summaryTexts(), (QStringList{"", "30.00", "", "30.00"}));

        // The same answer with another account in front: the pick stays.
        QJsonArray second = first;
        // The new account moves the picked one from position 2 to position 3 of the answer, so a
        // pick remembered by its position there would land on the first Kiran Papers, with 20.00.
        second.prepend(group("Associate", "Ravi", {line("01-04-24", 5, 0, 5)}));
        m_backend->on("GET", kPath, FakeBackend::json(200, answer(second)));
        QSignalSpy done(screen.get(), &LedgerScreen::loadFinished);
        click(screen.get(), QStringLiteral("ledgerRefreshAction"));
        QVERIFY(done.wait(5000));
        QCOMPARE(screen->typePicker()->currentText(), QStringLiteral("Vendor"));
        QCOMPARE(screen->namePicker()->currentText(), QStringLiteral("Kiran Papers (2)"));
        QCOMPARE(screen->summaryTexts(), (QStringList{"", "30.00", "", "30.00"}));

        // The account is gone: the first account of the answer is picked.
        m_backend->on("GET", kPath,
                      FakeBackend::json(
                          200, answer({group("Associate", "Ravi", {line("01-04-24", 5, 0, 5)})})));
        done.clear();
        click(screen.get(), QStringLiteral("ledgerRefreshAction"));
        QVERIFY(done.wait(5000));
        QCOMPARE(screen->typePicker()->currentText(), QStringLiteral("Associate"));
        QCOMPARE(screen->summaryTexts(), (QStringList{"5.00", "", "5.00", ""}));
    }

    // An older load answering after a newer one leaves the newer accounts.
    void newestLoadWins()
    {
        auto screen = open(answer({group("Client", "Asha Traders", {line("01-04-24", 10, 0, 10)})}));
        QVERIFY(screen);
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend,
            {"GET", kPath,
             FakeBackend::json(200, answer({group("Vendor", "Older Papers", {line("01-04-24", 0, 20, -20)})})),
             FakeBackend::json(200, answer({group("Associate", "Ravi", {line("01-04-24", 5, 0, 5)})})),
             [&] { detach(screen->loadLedger()); },
             [&] {
                 // The older answer would show Vendor and 20.00 on the credit side, so both the
                 // picker and the summary are checked to belong to the newer one.
                 return screen->typePicker()->currentText() == "Associate"
                        && screen->summaryTexts() == QStringList{"5.00", "", "5.00", ""};
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // A failed refresh keeps the ledger on show under the not-current notice with its own
    // text (a refusal with the server's message, never a raw page) and keeps both exports off
    // until a load succeeds.
    void failedLoadKeepsExportsOff()
    {
        auto screen =
            open(answer({group("Client", "Asha Traders", {line("01-04-24", 10, 0, 10)})}));
        QVERIFY(screen);
        QVERIFY(screen->exportsEnabled());
        QVERIFY(child<QWidget>(screen.get(), QStringLiteral("ledgerPdfAction"))->isEnabled());
        // Kept from the good load, to be compared after the failed one. The row count must be
        // above zero, or an emptied table would pass unnoticed.
        const QStringList summary = screen->summaryTexts();
        const int lines = screen->linesModel()->rowCount();
        QVERIFY(lines > 0);

        m_backend->on("GET", kPath,
                      FakeBackend::bytes(500, "<html><body>Traceback</body></html>", "text/html"));
        QSignalSpy done(screen.get(), &LedgerScreen::loadFinished);
        click(screen.get(), QStringLiteral("ledgerRefreshAction"));
        QVERIFY(done.wait(5000));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(screen->linesView()->isVisible());
        QCOMPARE(screen->linesModel()->rowCount(), lines);
        QCOMPARE(screen->summaryTexts(), summary);
        QVERIFY(child<QWidget>(screen.get(), QStringLiteral("loadedStateStale"))->isVisible());
        // The body is an HTML page, so the message carries the status code and nothing of the
        // page.
        QCOMPARE(screen->state()->message(), QStringLiteral("Failed to load ledger (500)."));
        QVERIFY(!screen->exportsEnabled());
        QVERIFY(!child<QWidget>(screen.get(), QStringLiteral("ledgerPdfAction"))->isEnabled());
        QVERIFY(!child<QWidget>(screen.get(), QStringLiteral("ledgerExcelAction"))->isEnabled());
        // Called directly, past the disabled buttons: the export itself refuses, gives an empty
        // path and writes no file.
        QCOMPARE(await(screen->exportPdf()), QString());
        QVERIFY(!QFile::exists(fakeFileSaver().documentsFolder() + QStringLiteral("/ledger.pdf")));

        // This refusal is JSON with a "detail" text, which is added after the status code, unlike
        // the HTML body before.
        m_backend->on(
            "GET", kPath,
            FakeBackend::json(403, QJsonObject{{"detail", "You do not have permission."}}));
        done.clear();
        click(screen.get(), QStringLiteral("ledgerRefreshAction"));
        QVERIFY(done.wait(5000));
        QCOMPARE(screen->state()->message(),
                 QStringLiteral("Failed to load ledger (403). You do not have permission."));
        QVERIFY(!screen->state()->message().contains(QStringLiteral("Exception")));

        m_backend->on("GET", kPath, FakeBackend::json(200, answer({})));
        done.clear();
        // The notice's own retry button runs the load this time. Its success hides the notice and
        // turns the exports back on, even though the answer holds no accounts.
        click(screen.get(), QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(done.wait(5000));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!child<QWidget>(screen.get(), QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(screen->exportsEnabled());
        QVERIFY(screen->showsNoData());
        // An answer without accounts: the files hold the Total and the Closing Balance at 0.
        const QString text = pdfText(await(screen->exportPdf()));
        QCOMPARE(pdfLine(text, QStringLiteral("Total")), QStringLiteral("Total 0.00 0.00"));
        QCOMPARE(pdfLine(text, QStringLiteral("Closing Balance")),
                 QStringLiteral("Closing Balance 0.00"));
    }

    // The route opens the ledger; its "Account Statement" action opens the statement on top,
    // which asks for the client list only.
    void accountStatementActionOpensTheStatement()
    {
        // Both answers are registered before any navigation, since each page asks for its data
        // once it is opened.
        m_backend->on("GET", kPath, FakeBackend::json(200, answer({})));
        m_backend->on("GET", QStringLiteral("/api/crm/statement-parties/"),
                      FakeBackend::json(200, QJsonObject{{"parties", QJsonArray{}}}));
        QWidget window;
        auto *stack = new QStackedWidget(&window);
        Navigator navigator(stack);
        // The instance is a global pointer to a local object, so it is set back to null at the
        // end, before the navigator goes out of scope.
        Navigator::setInstance(&navigator);
        registerLedgerRoutes(navigator);
        window.resize(1000, 700);
        window.show();
        // The push is not awaited; the test waits for the current route to change instead.
        detach(navigator.pushAndRemoveAll(accounting_routes::ledger()));
        QVERIFY(waitUntil([&] { return navigator.currentRoute() == accounting_routes::ledger(); }));
        auto *ledger = qobject_cast<LedgerScreen *>(navigator.currentPage());
        QVERIFY(ledger);
        // An answer without accounts still counts as loaded rows, so this phase is reached with an
        // empty list.
        QVERIFY(
            waitUntil([&] { return ledger->state()->phase() == LoadedStateView::Phase::Rows; }));
        click(ledger, QStringLiteral("ledgerStatementAction"));
        QVERIFY(waitUntil(
            [&] { return navigator.currentRoute() == accounting_routes::accountStatement(); }));
        QVERIFY(qobject_cast<AccountStatementScreen *>(navigator.currentPage()));
        QVERIFY(
            m_backend->waitForRequests("GET", QStringLiteral("/api/crm/statement-parties/"), 1));
        // The full query is compared, so a further parameter or another party type would fail
        // here.
        QCOMPARE(m_backend->requests("GET", QStringLiteral("/api/crm/statement-parties/"))
                     .first()
                     .query.query(),
                 QStringLiteral("type=CLIENT"));
        Navigator::setInstance(nullptr);
    }

    // A failure to write or to open the file is told.
    void failedWriteOrOpenIsReported()
    {
        auto screen =
            open(answer({group("Client", "Asha Traders", {line("01-04-24", 10, 0, 10)})}));
        QVERIFY(screen);
        const QString folder = fakeFileSaver().documentsFolder();
        // init() has removed the folder, so a plain file can take its name, and the export can
        // then neither create the folder nor write into it.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        QCOMPARE(await(screen->exportExcel()), QString());
        QVERIFY(SnackBar::current(screen.get()));
        QCOMPARE(SnackBar::current(screen.get())->kind(), SnackBar::Kind::Error);
        // The workbook written for the move does not stay behind.
        QVERIFY(QDir(fakeFileSaver().temporaryFolder()).entryList(QDir::Files).isEmpty());
        // With the blocking file gone, the next export can create the folder and save, which
        // leaves opening as the one step that fails.
        QFile::remove(folder);

        // Clears the error of the failed write, so that the bar found below comes from the failed
        // opening.
        SnackBar::hideAll();
        fakeFileSaver().openResult = platform::FileSaver::OpenResult::Failed;
        const QString path = await(screen->exportPdf());
        // The saver is shared with the other tests, so the result is put back before the checks,
        // which would leave the function early if they failed.
        fakeFileSaver().openResult = platform::FileSaver::OpenResult::Opened;
        // A file that couldn't be opened is still saved, and its path is still returned, unlike
        // the empty path after a failed write.
        QVERIFY(QFile::exists(path));
        QVERIFY(SnackBar::current(screen.get()));
        QVERIFY(SnackBar::current(screen.get())
                    ->text()
                    .contains(QStringLiteral("could not be opened")));
    }
};
NORVANE_TEST(TstLedgerScreen)

#include "tst_ledger_screen.moc"
