#include "support/app_look.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "support/fake_backend.h"
#include "support/fake_file_saver.h"
#include "support/fake_platform.h"
#include "support/fake_secure_store.h"
#include "support/jwt_fixture.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"
#include "support/xlsx_reader.h"

#include "core/api_config.h"
#include "core/async.h"
#include "core/navigator.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/error_retry_block.h"
#include "features/accounting/accounting_routes.h"
#include "features/accounting/bank_book/bank_book_detail_screen.h"
#include "features/accounting/bank_book/bank_book_export.h"
#include "features/accounting/bank_book/bank_book_insights.h"
#include "features/accounting/bank_book/bank_book_look.h"
#include "features/accounting/bank_book/bank_book_models.h"
#include "features/accounting/bank_book/bank_book_period_bar.h"
#include "features/accounting/bank_book/bank_book_screen.h"

#include <QAction>
#include <QBuffer>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>
#include <memory>

using norvane::test::fakeFileSaver;

namespace {

const QString kBanks = QStringLiteral("/api/crm/reports/bank-book/banks/");
const QString kBook = QStringLiteral("/api/crm/reports/bank-book/");
const QString kParties = QStringLiteral("/api/crm/reports/bank-book/parties/");

QJsonObject bankBookBank(int id, const QString &name, double closing)
{
    return {{"id", id},
            {"bank_name", name},
            {"title", name + QStringLiteral(" - 00123")},
            {"account_number", "00123"},
            {"branch", "Andheri"},
            {"ifsc", "HDFC0000123"},
            {"opening_balance", 10000},
            {"cash_in", 50000},
            {"cash_out", 20000},
            {"closing_balance", closing},
            {"closing_side", closing < 0 ? "Cr" : "Dr"},
            {"txn_count", 29},
            {"has_opening", true}};
}

// A book of n entries: odd ones receipts of 1,000, even ones payments of 400.
QJsonObject bankBookReply(int n)
{
    QJsonArray rows;
    double balance = 10000, in = 0, out = 0;
    for (int i = 1; i <= n; ++i) {
        const bool receipt = i % 2 == 1;
        const double amount = receipt ? 1000 : 400;
        balance += receipt ? amount : -amount;
        (receipt ? in : out) += amount;
        rows.append(QJsonObject{{"sr_no", i},
                                {"date", QDate(2026, 4, 1).addDays(i % 40).toString(Qt::ISODate)},
                                {"side", receipt ? "By" : "To"},
                                {"particulars", receipt ? "Meera Traders" : "Kiran Shah"},
                                {"vch_type", receipt ? "Receipt" : "Payment"},
                                {"vch_no", QString::number(100 + i)},
                                {"against", "BSAL-" + QString::number(i)},
                                {"debit", receipt ? amount : 0},
                                {"credit", receipt ? 0 : amount},
                                {"balance", balance},
                                {"balance_side", "Dr"},
                                {"mode", receipt ? "NEFT" : "IMPS"},
                                {"status", "APPROVED"},
                                {"created_by", "Neha"}});
    }
    return {
        {"rows", rows},
        {"bank", bankBookBank(1, "HDFC Bank", balance)},
        {"opening", QJsonObject{{"balance", 10000}, {"side", "Dr"}}},
        {"totals", QJsonObject{{"closing_balance", balance},
                               {"closing_side", "Dr"},
                               {"cash_in", in},
                               {"cash_out", out},
                               {"net_flow", in - out},
                               {"txn_count", n}}},
        {"insights",
         QJsonObject{
             {"headlines", QJsonArray{"Received Rs. 500 from Meera"}},
             {"by_day", QJsonArray{QJsonObject{{"date", "2026-04-02"}, {"balance", balance}}}},
             {"top_payees", QJsonArray{QJsonObject{
                                {"party_name", "Kiran Shah"}, {"credit", out}, {"count", 2.5}}}},
             {"runway_days", 4.26}}},
        {"filter_options", QJsonObject{{"modes", QJsonArray{"NEFT", "IMPS"}}}}};
}

class BankBookFixture : public norvane::test::WindowFixture
{
public:
    std::unique_ptr<FakeBackend> backend;

    void setUp(int entries = 29, QSize size = QSize(1280, 900))
    {
        auto &store = norvane::test::startSignedIn(backend);
        bank_book_look::setAnimationsInstant(true);
        date_utils::setClockForTesting(
            [] { return QDateTime(QDate(2026, 5, 15), QTime(6, 30), QTimeZone::utc()); });
        store[TokenStorage::kCrmRole] = QStringLiteral("ACCOUNTS");
        backend->onPrefix("GET", QStringLiteral("/api/crm/notifications/"),
                          FakeBackend::json(200, QJsonArray{}));
        backend->on(
            "GET", kBanks,
            FakeBackend::json(
                200, QJsonObject{{"banks", QJsonArray{bankBookBank(1, "HDFC Bank", 39000),
                                                      bankBookBank(2, "State Bank", -120000)}},
                                 {"totals", QJsonObject{{"bank_count", 2},
                                                        {"cash_in", 100000},
                                                        {"cash_out", 40000},
                                                        {"net_flow", -5000},
                                                        {"closing_balance", -81000}}}}));
        backend->on("GET", kBook, FakeBackend::json(200, bankBookReply(entries)));
        backend->on("GET", kParties,
                    FakeBackend::json(200, QJsonArray{QJsonObject{
                                               {"id", 11}, {"name", "Meera"}, {"code", "CL-11"}}}));
        open(
            size,
            [](Navigator &n) {
                n.registerRoute(QStringLiteral("/home"),
                                [](const QVariantMap &) { return new QWidget; });
                registerBankBookRoutes(n);
            },
            QStringLiteral("/home"));
    }

    void tearDown()
    {
        close();
        backend.reset();
        date_utils::setClockForTesting({});
    }

    BankBookScreen *openOverview()
    {
        detach(nav->push(accounting_routes::bankBook()));
        return waitForPage<BankBookScreen>();
    }

    BankBookDetailScreen *openDetail()
    {
        BankBookScreen *overview = openOverview();
        if (!overview || overview->bankCards().isEmpty())
            return nullptr;
        norvane::test::click(overview->bankCards().first());
        return waitForPage<BankBookDetailScreen>();
    }

    QList<RecordedRequest> bookRequests() const { return backend->requests("GET", kBook); }

    // Waits for the n-th request of the book and for the screen to settle.
    bool settle(BankBookDetailScreen *screen, int n)
    {
        return backend->waitForRequests("GET", kBook, n) &&
               QTest::qWaitFor([&] { return !screen->isLoading(); }, 5000);
    }
};

// A PDF page's text with every blank and line break taken out.
QString bankBookPdfText(QPdfDocument &pdf, int page)
{
    QString text = pdf.getAllText(page).text();
    text.removeIf([](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; });
    return text;
}

QString bankBookQuery(const RecordedRequest &r, const QString &key)
{
    return r.query.queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace

class TstBankBookScreens : public QObject
{
    Q_OBJECT

    BankBookFixture fx;

private slots:
    void cleanup() { fx.tearDown(); }

    // On 15 May: the overview asks for 1 April to 15 May, approved; the detail calls that
    // range "This quarter"; Payments then Receipts send PAYMENT,RECEIPT; 29 entries total
    // =SUBTOTAL(109,M2:M31); a failed reload keeps the rows, not current, and turns both
    // exports off until a load succeeds.
    void storyOnFifteenthMay()
    {
        fx.setUp(29);
        BankBookScreen *overview = fx.openOverview();
        QVERIFY(overview);
        const RecordedRequest banks = fx.backend->requests("GET", kBanks).first();
        QCOMPARE(banks.query.query(QUrl::FullyEncoded),
                 QStringLiteral("date_from=2026-04-01&date_to=2026-05-15&status=APPROVED"));
        QCOMPARE(overview->bankCards().size(), 2);
        QVERIFY(overview->heroTexts().contains(QStringLiteral("2 bank accounts")));
        QVERIFY(overview->heroTexts().contains(QStringLiteral("Net outflow: ₹5,000.00")));
        QVERIFY(norvane::test::showsText(overview, QStringLiteral("₹1,20,000.00 Cr")));

        norvane::test::click(overview->bankCards().first());
        auto *detail = fx.waitForPage<BankBookDetailScreen>();
        QVERIFY(detail);
        QCOMPARE(detail->preset(), bank_book::Preset::ThisQuarter);
        auto *bar = detail->findChild<BankBookPeriodBar *>();
        QVERIFY(bar->chip(bank_book::Preset::ThisQuarter)->isChecked());
        QVERIFY(!bar->chip(bank_book::Preset::Fy)->isChecked());
        QVERIFY(!bar->chip(bank_book::Preset::Custom)->isVisible());
        const RecordedRequest first = fx.bookRequests().first();
        QCOMPARE(
            first.query.query(QUrl::FullyEncoded),
            QStringLiteral("bank_id=1&date_from=2026-04-01&date_to=2026-05-15&status=APPROVED"));
        QVERIFY(detail->excelButton()->isEnabled());
        QVERIFY(detail->pdfButton()->isEnabled());

        norvane::test::click(detail, QStringLiteral("bankBookPayments"));
        QVERIFY(fx.settle(detail, 2));
        norvane::test::click(detail, QStringLiteral("bankBookReceipts"));
        QVERIFY(fx.settle(detail, 3));
        QCOMPARE(bankBookQuery(fx.bookRequests().at(1), "txn_type"), QStringLiteral("PAYMENT"));
        QCOMPARE(bankBookQuery(fx.bookRequests().at(2), "txn_type"),
                 QStringLiteral("PAYMENT,RECEIPT"));

        QSignalSpy exported(detail, &BankBookDetailScreen::exportFinished);
        norvane::test::click(detail->excelButton());
        QVERIFY(exported.wait(10000));
        const auto &save = fakeFileSaver().saves.last();
        QVERIFY(save.fileName.startsWith(
            QStringLiteral("bank_book_HDFC_Bank_00123_20260401_to_20260515_")));
        QVERIFY(save.fileName.endsWith(QStringLiteral(".xlsx")));
        const auto book = norvane::test::readXlsx(save.bytes);
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), (QStringList{"Bank Book", "Summary"}));
        const auto *sheet = book->sheet(QStringLiteral("Bank Book"));
        QCOMPARE(sheet->cell("D2").text, QStringLiteral("Opening Balance"));
        QCOMPARE(sheet->cell("O2").number, 10000.0);
        QCOMPARE(sheet->cell("A32").text, QStringLiteral("Total"));
        QCOMPARE(sheet->cell("M32").formula, QStringLiteral("SUBTOTAL(109,M2:M31)"));
        QCOMPARE(sheet->cell("N32").formula, QStringLiteral("SUBTOTAL(109,N2:N31)"));
        QVERIFY(!sheet->hasCell(4, 13) ||
                sheet->cell(4, 13).type ==
                    norvane::test::XlsxCell::Type::Empty); // a payment: no debit
        QCOMPARE(sheet->cell("B3").numberFormat, QStringLiteral("dd-mm-yyyy"));
        const auto *summary = book->sheet(QStringLiteral("Summary"));
        QCOMPARE(summary->cell("B5").text, QStringLiteral("01 Apr 26  to  15 May 26"));

        // A failed reload of the same filters: the rows and figures stay under the not-current
        // notice, both exports go off, and the reply's page is not shown.
        const QStringList figures = detail->heroTexts();
        fx.backend->on(
            "GET", kBook,
            FakeBackend::bytes(500, "<html><body>Server Error</body></html>", "text/html"));
        detach(detail->load());
        QVERIFY(fx.settle(detail, 4));
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(detail->state()->content()->isVisible());
        QVERIFY(detail->findChild<QWidget *>(QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(!detail->excelButton()->isEnabled());
        QVERIFY(!detail->pdfButton()->isEnabled());
        const QString shown = detail->state()->message();
        QVERIFY2(!shown.contains(QStringLiteral("Exception")) &&
                     !shown.contains(QStringLiteral("<html")),
                 qPrintable(shown));
        QCOMPARE(detail->heroTexts(), figures);
        // Try again on the notice loads the same filters once more and recovers.
        fx.backend->on("GET", kBook, FakeBackend::json(200, bankBookReply(29)));
        norvane::test::click(detail, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(fx.settle(detail, 5));
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(!detail->findChild<QWidget *>(QStringLiteral("loadedStateStale"))->isVisible());
        QCOMPARE(fx.bookRequests().at(4).query.query(), fx.bookRequests().at(3).query.query());
        // Another status that fails shows the failure alone, with no figures of the old one.
        fx.backend->on(
            "GET", kBook,
            FakeBackend::bytes(500, "<html><body>Server Error</body></html>", "text/html"));
        detail->setStatus(QStringLiteral("ALL"));
        QVERIFY(fx.settle(detail, 6));
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!detail->state()->content()->isVisible());
        QCOMPARE(detail->state()->failureTitle(), QStringLiteral("Couldn't load this bank book"));
        QVERIFY(detail->heroTexts().contains(QStringLiteral("Closing: —")));

        // A refusal with a JSON message shows that message; a later success turns them on again.
        fx.backend->on(
            "GET", kBook,
            FakeBackend::json(403, QJsonObject{{"detail", "You may not see this bank."}}));
        detach(detail->load());
        QVERIFY(fx.settle(detail, 7));
        QVERIFY(detail->state()->message().contains(QStringLiteral("You may not see this bank.")));
        fx.backend->on("GET", kBook, FakeBackend::json(200, bankBookReply(3)));
        detach(detail->load());
        QVERIFY(fx.settle(detail, 8));
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(detail->excelButton()->isEnabled());
    }

    // From opens the one date picker (plain Cancel and OK, 1 January 2015 to 1 January 2100);
    // the day picked there is sent as the period's start.
    void fromOpensTheOneDatePicker()
    {
        fx.setUp(3);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QVERIFY(fx.settle(detail, 1));
        norvane::test::click(detail, "bankBookFrom");
        auto *dialog = qobject_cast<DatePickDialog *>(
            norvane::test::waitForDialog(QStringLiteral("datePickDialog")));
        QVERIFY(dialog);
        QCOMPARE(norvane::test::child<QPushButton>(dialog, "datePickerOk")->text(),
                 QStringLiteral("OK"));
        QCOMPARE(norvane::test::child<QPushButton>(dialog, "datePickerCancel")->text(),
                 QStringLiteral("Cancel"));
        QVERIFY(norvane::test::child<QPushButton>(dialog, "datePickerOk")->icon().isNull());
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2015, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        dialog->calendar()->setSelectedDate(QDate(2026, 4, 20));
        const int sent = int(fx.bookRequests().size());
        norvane::test::click(dialog, "datePickerOk");
        QVERIFY(fx.settle(detail, sent + 1));
        QCOMPARE(bankBookQuery(fx.bookRequests().last(), "date_from"),
                 QStringLiteral("2026-04-20"));
    }

    void exportsStayOffWhileANewFilterLoads()
    {
        fx.setUp(5);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QVERIFY(detail->excelButton()->isEnabled());
        fx.backend->hold("GET", kBook);
        detail->setStatus(QStringLiteral("ALL"));
        QVERIFY(fx.backend->waitForHeld("GET", kBook, 1));
        QVERIFY(!detail->excelButton()->isEnabled());
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Loading);
        fx.backend->release("GET", kBook);
        QVERIFY(QTest::qWaitFor([&] { return !detail->isLoading(); }));
        QVERIFY(detail->excelButton()->isEnabled());
        // An empty book keeps both exports off.
        fx.backend->on("GET", kBook, FakeBackend::json(200, bankBookReply(0)));
        detach(detail->load());
        QVERIFY(fx.settle(detail, 3));
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(!detail->excelButton()->isEnabled());
        QVERIFY(norvane::test::showsText(
            detail, QStringLiteral("Clear the filters, or widen the period.")));
    }

    void amountsGoThroughTheMoneyHelper()
    {
        fx.setUp(3);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        const int before = int(fx.bookRequests().size());
        norvane::test::typeText(detail, QStringLiteral("bankBookMin"), QStringLiteral("abc"));
        norvane::test::click(detail, QStringLiteral("bankBookApply"));
        QVERIFY(fx.waitForSnack(QStringLiteral("Min ₹ is not an amount.")));
        QCOMPARE(fx.backend->pendingReplies("GET", kBook), 0);

        norvane::test::typeText(detail, QStringLiteral("bankBookMin"), QStringLiteral("500"));
        norvane::test::typeText(detail, QStringLiteral("bankBookMax"), QStringLiteral("100"));
        norvane::test::click(detail, QStringLiteral("bankBookApply"));
        QVERIFY(fx.waitForSnack(QStringLiteral("Min ₹ is above Max ₹.")));
        QCOMPARE(fx.backend->pendingReplies("GET", kBook), 0);
        QCOMPARE(int(fx.bookRequests().size()), before);
        // The earlier rows are not shown under the refused choice, and cannot be exported.
        QCOMPARE(detail->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!detail->excelButton()->isEnabled());

        norvane::test::typeText(detail, QStringLiteral("bankBookMin"), QStringLiteral("1,500"));
        norvane::test::typeText(detail, QStringLiteral("bankBookMax"), QStringLiteral("25000.5"));
        norvane::test::click(detail, QStringLiteral("bankBookApply"));
        QVERIFY(fx.settle(detail, before + 1));
        const RecordedRequest sent = fx.bookRequests().last();
        QCOMPARE(bankBookQuery(sent, "min_amount"), QStringLiteral("1500.00"));
        QCOMPARE(bankBookQuery(sent, "max_amount"), QStringLiteral("25000.50"));
    }

    // Typing alone never loads; Enter, Apply or the field's clear button do.
    void typingNeverLoads()
    {
        fx.setUp(3);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        auto *search = detail->findChild<QLineEdit *>(QStringLiteral("bankBookSearch"));
        norvane::test::typeText(search, QStringLiteral("UTR9"));
        search->setText(QString());
        norvane::test::typeText(search, QStringLiteral("meera"));
        QTest::qWait(50);
        QCOMPARE(fx.backend->pendingReplies("GET", kBook), 0);
        QCOMPARE(int(fx.bookRequests().size()), 1);
        QTest::keyClick(search, Qt::Key_Return);
        QVERIFY(fx.settle(detail, 2));
        QCOMPARE(bankBookQuery(fx.bookRequests().last(), "search"), QStringLiteral("meera"));
        auto *clear = search->findChild<QAction *>(QStringLiteral("bankBookSearchClear"));
        QVERIFY(clear && clear->isVisible());
        clear->trigger();
        QVERIFY2(search->text().isEmpty(), qPrintable(search->text()));
        QVERIFY(fx.settle(detail, 3));
        QVERIFY(!fx.bookRequests().last().query.hasQueryItem(QStringLiteral("search")));
    }

    // A party list that fails is told under the filters with its Retry, and the party
    // drop-down is off: never a list of "All" alone, as if the type had no parties.
    void failedPartyListIsTold()
    {
        fx.setUp(3);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        const auto ok = FakeBackend::json(
            200, QJsonArray{QJsonObject{{"id", 11}, {"name", "Meera"}, {"code", "CL-11"}}});
        fx.backend->on("GET", kParties,
                       FakeBackend::json(500, QJsonObject{{"error", "Parties are down"}}));
        QSignalSpy parties(detail, &BankBookDetailScreen::partiesLoaded);
        detail->setPartyType(QStringLiteral("CLIENT"));
        QVERIFY(parties.wait());
        auto *line = detail->findChild<ErrorRetryBlock *>(QStringLiteral("bankBookPartiesFailure"));
        QVERIFY(line && line->isVisible());
        QVERIFY2(line->message().contains(QStringLiteral("Parties are down")),
                 qPrintable(line->message()));
        QVERIFY(!detail->findChild<QWidget *>(QStringLiteral("bankBookParty"))->isEnabled());

        fx.backend->on("GET", kParties, ok);
        emit line->retryRequested();
        QVERIFY(parties.wait());
        QVERIFY(!line->isVisible());
        QCOMPARE(detail->parties().size(), 1);
        QVERIFY(detail->findChild<QWidget *>(QStringLiteral("bankBookParty"))->isEnabled());

        // Another type that needs no party list shows no failure of the last one.
        fx.backend->on("GET", kParties,
                       FakeBackend::json(500, QJsonObject{{"error", "Parties are down"}}));
        detail->setPartyType(QStringLiteral("VENDOR"));
        QVERIFY(parties.wait());
        QVERIFY(line->isVisible());
        detail->setPartyType(QStringLiteral("TDS"));
        QTRY_VERIFY(!line->isVisible());
    }

    void partyFiltersNeverCarryAnOldParty()
    {
        fx.setUp(3);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QSignalSpy parties(detail, &BankBookDetailScreen::partiesLoaded);
        detail->setPartyType(QStringLiteral("CLIENT"));
        QVERIFY(parties.wait());
        QVERIFY(fx.settle(detail, 2));
        const RecordedRequest asked = fx.backend->requests("GET", kParties).first();
        QCOMPARE(asked.query.query(QUrl::FullyEncoded),
                 QStringLiteral("party_type=CLIENT&bank_id=1"));
        QCOMPARE(detail->parties().size(), 1);
        QVERIFY(detail->findChild<QWidget *>(QStringLiteral("bankBookParty"))->isVisible());
        detail->setParty(QStringLiteral("11"));
        QVERIFY(fx.settle(detail, 3));
        QCOMPARE(bankBookQuery(fx.bookRequests().last(), "party_id"), QStringLiteral("11"));
        detail->setPartyType(QStringLiteral("VENDOR"));
        QVERIFY(fx.settle(detail, 4));
        QCOMPARE(bankBookQuery(fx.bookRequests().last(), "party_type"), QStringLiteral("VENDOR"));
        QVERIFY(!fx.bookRequests().last().query.hasQueryItem(QStringLiteral("party_id")));
        detail->setPartyType(QStringLiteral("TDS"));
        QVERIFY(fx.settle(detail, 5));
        QVERIFY(!detail->findChild<QWidget *>(QStringLiteral("bankBookParty"))->isVisible());
        detail->setPartyType(QString());
        QVERIFY(fx.settle(detail, 6));
        QVERIFY(!fx.bookRequests().last().query.hasQueryItem(QStringLiteral("party_type")));

        // A search of spaces sends nothing yet counts as a filter; Clear goes back to approved.
        norvane::test::typeText(detail, QStringLiteral("bankBookSearch"), QStringLiteral("   "));
        QVERIFY(detail->filtersDirty());
        QVERIFY(detail->findChild<QPushButton *>(QStringLiteral("bankBookClear"))->isVisible());
        detail->setStatus(QStringLiteral("ALL"));
        QVERIFY(fx.settle(detail, 7));
        QVERIFY(!fx.bookRequests().last().query.hasQueryItem(QStringLiteral("search")));
        detail->clearFilters();
        QVERIFY(fx.settle(detail, 8));
        QCOMPARE(detail->status(), QStringLiteral("APPROVED"));
        QVERIFY(!detail->filtersDirty());
        QCOMPARE(
            fx.bookRequests().last().query.query(QUrl::FullyEncoded),
            QStringLiteral("bank_id=1&date_from=2026-04-01&date_to=2026-05-15&status=APPROVED"));
    }

    void sortingCarriesIntoTheLedgerAndTheFiles()
    {
        fx.setUp(6);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        detail->setView(BankBookDetailScreen::Table);
        QCOMPARE(detail->shownView(), int(BankBookDetailScreen::Table));
        emit detail->table()->header()->sortTapped(QStringLiteral("c9")); // Credit (out)
        QCOMPARE(detail->sortColumn(), std::optional<int>(BankBookTableModel::Credit));
        QVERIFY(detail->sortAscending());
        emit detail->table()->header()->sortTapped(QStringLiteral("c9"));
        QVERIFY(!detail->sortAscending());
        emit detail->table()->header()->sortTapped(QStringLiteral("c11")); // Mode: not sortable
        QCOMPARE(detail->sortColumn(), std::optional<int>(BankBookTableModel::Credit));
        QCOMPARE(detail->tableModel()->rows().first().credit, 400.0);
        QCOMPARE(detail->ledgerModel()->line(0).at(1), QStringLiteral("Opening Balance"));
        QCOMPARE(detail->ledgerModel()->line(1).at(5), QStringLiteral("400.00"));

        const QList<XlSheet> sheets = bank_book_export::buildSheets([&] {
            BankBookDocument d;
            d.book = detail->book();
            return d;
        }());
        QCOMPARE(sheets.first().row(0).at(3).text, QStringLiteral("Opening Balance"));
        QCOMPARE(*sheets.first().row(1).at(13).number, 400.0);

        // A reload brings the server's order back with no sorted column.
        detach(detail->load());
        QVERIFY(fx.settle(detail, 2));
        QVERIFY(!detail->sortColumn());
        QCOMPARE(detail->tableModel()->rows().first().srNo, QStringLiteral("1"));

        // Narrow: the table gives way to the ledger and its tab goes.
        fx.window->resize(640, 900);
        QVERIFY(QTest::qWaitFor([&] { return detail->isNarrow(); }));
        QCOMPARE(detail->shownView(), int(BankBookDetailScreen::Ledger));
        QVERIFY(!detail->findChild<QPushButton *>(QStringLiteral("bankBookTab2"))->isVisible());
    }

    // A long particulars text makes its ledger line taller; short lines keep their height.
    void longParticularsWrap()
    {
        fx.setUp(3);
        QJsonObject reply = bankBookReply(3);
        QJsonArray rows = reply.value("rows").toArray();
        QJsonObject second = rows.at(1).toObject();
        second.insert("particulars",
                      QString("Part payment against several deals of the quarter, "
                              "with the associate's share held back until the "
                              "transfer of the shares is confirmed by the registrar"));
        rows.replace(1, second);
        reply.insert("rows", rows);
        fx.backend->on("GET", kBook, FakeBackend::json(200, reply));
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QHeaderView *lines = detail->ledgerView()->verticalHeader();
        QVERIFY(lines->sectionSize(2) > lines->sectionSize(1));
        QCOMPARE(lines->sectionSize(1), lines->sectionSize(3));
    }

    void insightsShowTheServersFigures()
    {
        fx.setUp(4);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        BankBookInsightsView *insights = detail->insights();
        QCOMPARE(insights->headlineTexts(),
                 QStringList{QStringLiteral("Received ₹500 from Meera")});
        QVERIFY(insights->statTexts().contains(QStringLiteral("Closing covers: 4.3 days")));
        QVERIFY(insights->statTexts().contains(QStringLiteral("Active days: 0")));
        QCOMPARE(insights->chart()->progress(), 1.0);
        QCOMPARE(insights->chart()->byDay().size(), 1);
        const QList<BankBookListCard *> cards = insights->splitCards();
        QVERIFY(!cards.at(0)->isVisibleTo(insights)); // no receivers
        QVERIFY(cards.at(1)->isVisibleTo(insights));
        QCOMPARE(cards.at(1)->items().first().note, QStringLiteral("3 entries"));
        QCOMPARE(cards.at(1)->share(0), 1.0);
        QVERIFY(!cards.at(2)->isVisibleTo(insights));
    }

    void pdfRunsOverPagesWithItsLetterhead()
    {
        fx.setUp(300);
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QSignalSpy exported(detail, &BankBookDetailScreen::exportFinished);
        norvane::test::click(detail->pdfButton());
        QVERIFY(exported.wait(20000));
        const auto &save = fakeFileSaver().saves.last();
        QCOMPARE(save.fileName,
                 QStringLiteral("bank_book_HDFC_Bank_00123_20260401_to_20260515.pdf"));
        QVERIFY(save.bytes.startsWith("%PDF-"));
        QBuffer buffer;
        buffer.setData(save.bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument pdf;
        pdf.load(&buffer);
        QVERIFY2(pdf.pageCount() > 3, qPrintable(QString::number(pdf.pageCount())));
        QCOMPARE(bank_book_export::lastPageCount(), 0); // built on a worker thread, not here
        const QString second = bankBookPdfText(pdf, 1);
        QVERIFY2(second.contains(QStringLiteral("Page2of%1").arg(pdf.pageCount())),
                 qPrintable(second.right(200)));
        QVERIFY(second.contains(QStringLiteral("Particulars"))); // the header on every page
        QVERIFY(!second.contains(QStringLiteral("BrevantaCapital")));
        const QString firstPage = bankBookPdfText(pdf, 0);
        QVERIFY(firstPage.contains(QStringLiteral("BrevantaCapitalFinancialServices")));
        QVERIFY2(firstPage.contains(QStringLiteral("01-Apr-26To15-May-26")),
                 qPrintable(firstPage.left(300)));
        QVERIFY(firstPage.contains(QStringLiteral("OpeningBalance")));
        QVERIFY(!firstPage.contains(QStringLiteral("Filter:")));
        const QString last = bankBookPdfText(pdf, pdf.pageCount() - 1);
        QVERIFY(last.contains(QStringLiteral("Summary")));
        QVERIFY(last.contains(QStringLiteral("ClosingBalance")));
        QVERIFY2(last.contains(QStringLiteral("500fromMeera")), qPrintable(last.right(120)));
    }

    // Product, Mode and Entered by follow the last reply's options; a screen opened with another
    // status shows Clear at once; a preset chip reloads its range.
    void filterChoicesFollowTheLastReply()
    {
        fx.setUp(3);
        QJsonObject withPeople = bankBookReply(3);
        withPeople.insert(
            "filter_options",
            QJsonObject{{"products", QJsonArray{QJsonObject{{"id", 4}, {"name", "Orbit"}}}},
                        {"created_by", QJsonArray{QJsonObject{{"id", 7}, {"name", "Neha"}}}}});
        fx.backend->on("GET", kBook, FakeBackend::json(200, withPeople));
        detach(fx.nav->push(QStringLiteral("/reports/bank-book/account"),
                            {{"bank", QVariantMap{{"id", 2}, {"bank_name", "ICICI Bank"}}},
                             {"from", QDate(2026, 5, 15)},
                             {"to", QDate(2026, 5, 15)},
                             {"status", "PENDING"}}));
        auto *detail = fx.waitForPage<BankBookDetailScreen>();
        QVERIFY(detail);
        QCOMPARE(detail->preset(), bank_book::Preset::Today);
        QCOMPARE(bankBookQuery(fx.bookRequests().first(), "bank_id"), QStringLiteral("2"));
        QCOMPARE(bankBookQuery(fx.bookRequests().first(), "status"), QStringLiteral("PENDING"));
        QVERIFY(detail->findChild<QPushButton *>(QStringLiteral("bankBookClear"))->isVisible());
        const auto shown = [detail](const char *name) {
            return detail->findChild<QWidget *>(QString::fromLatin1(name))
                ->parentWidget()
                ->isVisible();
        };
        QVERIFY(shown("bankBookProduct"));
        QVERIFY(shown("bankBookEnteredBy"));
        QVERIFY(!shown("bankBookMode"));
        fx.backend->on("GET", kBook, FakeBackend::json(200, bankBookReply(3)));
        norvane::test::click(
            detail->findChild<BankBookPeriodBar *>()->chip(bank_book::Preset::LastMonth));
        QVERIFY(fx.settle(detail, 2));
        QCOMPARE(bankBookQuery(fx.bookRequests().last(), "date_from"),
                 QStringLiteral("2026-04-01"));
        QCOMPARE(bankBookQuery(fx.bookRequests().last(), "date_to"), QStringLiteral("2026-04-30"));
        QVERIFY(!shown("bankBookProduct"));
        QVERIFY(!shown("bankBookEnteredBy"));
        QVERIFY(shown("bankBookMode"));
    }

    // The filter boxes stand in one line: "Entered by" as high and as tall as "Mode", "Min ₹"
    // and "Max ₹" beside it, at both window sizes.
    void filterBoxesShareTheirHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void filterBoxesShareTheirHeight()
    {
        QFETCH(QSize, size);
        const norvane::test::AppLookScope look; // the field heights come from the app's sheet
        fx.setUp(3, size);
        QJsonObject reply = bankBookReply(3);
        const QJsonArray people{QJsonObject{{"id", 7}, {"name", "Neha"}}};
        reply.insert("filter_options", QJsonObject{{"modes", QJsonArray{"NEFT", "IMPS"}},
                                                   {"created_by", people}});
        fx.backend->on("GET", kBook, FakeBackend::json(200, reply));
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QVERIFY(fx.settle(detail, 1));
        auto *bar = detail->findChild<QWidget *>(QStringLiteral("bankBookFilterCard"));
        const auto box = [&](const char *name) {
            QWidget *w = detail->findChild<QWidget *>(QString::fromLatin1(name));
            return w && w->isVisible() ? QRect(w->mapTo(bar, QPoint()), w->size()) : QRect();
        };
        QTRY_VERIFY(box("bankBookEnteredBy").isValid() && box("bankBookMode").isValid());
        const QRect entered = box("bankBookEnteredBy");
        const QRect mode = box("bankBookMode");
        QCOMPARE(entered.height(), mode.height());
        for (const char *name : {"bankBookMin", "bankBookMax", "bankBookStatus"})
            QCOMPARE(box(name).height(), mode.height());
        // Level with the boxes of its line.
        int beside = 0;
        for (const char *name : {"bankBookMode", "bankBookMin", "bankBookMax"}) {
            const QRect other = box(name);
            if (other.top() < entered.bottom() && entered.top() < other.bottom()) {
                QCOMPARE(entered.top(), other.top());
                ++beside;
            }
        }
        QVERIFY(beside > 0);
        const auto captionOf = [&](const char *name) {
            QWidget *w = detail->findChild<QWidget *>(QString::fromLatin1(name));
            QWidget *caption = w->parentWidget()->findChild<QWidget *>(QStringLiteral("caption"));
            return caption->mapTo(bar, QPoint()).y() - w->mapTo(bar, QPoint()).y();
        };
        QCOMPARE(captionOf("bankBookEnteredBy"), captionOf("bankBookMode"));
    }

    void overviewCardsTellTheirState()
    {
        fx.setUp(3);
        QJsonObject retired = bankBookBank(3, "Old Bank", -120000);
        retired.insert("is_active", false);
        retired.remove("has_opening");
        fx.backend->on(
            "GET", kBanks,
            FakeBackend::json(
                200, QJsonObject{{"banks", QJsonArray{bankBookBank(1, "HDFC Bank", 500), retired}},
                                 {"totals", QJsonObject{{"bank_count", 1}}}}));
        BankBookScreen *overview = fx.openOverview();
        QVERIFY(overview);
        QVERIFY(overview->heroTexts().contains(QStringLiteral("1 bank account")));
        QVERIFY(overview->heroTexts().contains(QStringLiteral("Net inflow: ₹0.00")));
        QWidget *first = overview->bankCards().at(0);
        QWidget *second = overview->bankCards().at(1);
        QVERIFY(!first->findChild<QWidget *>(QStringLiteral("bankBookRetired")));
        QVERIFY(!first->findChild<QWidget *>(QStringLiteral("bankBookNoOpening")));
        QVERIFY(second->findChild<QWidget *>(QStringLiteral("bankBookRetired")));
        QVERIFY(second->findChild<QWidget *>(QStringLiteral("bankBookNoOpening")));
        QVERIFY(second->property("negative").toBool());
        QCOMPARE(second->findChild<QLabel *>(QStringLiteral("bankBookClosing"))->text(),
                 QStringLiteral("₹1,20,000.00 Cr"));
        QCOMPARE(second->findChild<QLabel *>(QStringLiteral("bankBookCount"))->text(),
                 QStringLiteral("29 entries"));
        // An empty list shows the empty state under the reply's totals.
        fx.backend->on("GET", kBanks, FakeBackend::json(200, QJsonObject{{"banks", QJsonArray{}}}));
        overview->setStatus(QStringLiteral("ALL"));
        QVERIFY(QTest::qWaitFor([&] { return !overview->isLoading(); }));
        QCOMPARE(overview->state()->phase(), LoadedStateView::Phase::Empty);
        QVERIFY(norvane::test::showsText(overview, QStringLiteral("No bank accounts yet")));
        QVERIFY(overview->heroTexts().contains(QStringLiteral("0 bank accounts")));
        QCOMPARE(bankBookQuery(fx.backend->requests("GET", kBanks).last(), "status"),
                 QStringLiteral("ALL"));
    }

    // Pull to refresh of the same period and status: a failure keeps the cards and totals
    // under the not-current notice; Try again brings them back current.
    void overviewReloadKeepsTheCards()
    {
        fx.setUp(3);
        BankBookScreen *overview = fx.openOverview();
        QVERIFY(overview);
        const QStringList figures = overview->heroTexts();
        fx.backend->on("GET", kBanks,
                       FakeBackend::json(500, QJsonObject{{"detail", "Banks are down"}}));
        detach(overview->load());
        QVERIFY(fx.backend->waitForRequests("GET", kBanks, 2));
        QVERIFY(QTest::qWaitFor([&] { return !overview->isLoading(); }));
        QCOMPARE(overview->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(overview->state()->content()->isVisible());
        QCOMPARE(overview->bankCards().size(), 2);
        QVERIFY(overview->findChild<QWidget *>(QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(norvane::test::showsText(overview, QStringLiteral("Banks are down")));
        QCOMPARE(overview->heroTexts(), figures);
        fx.backend->on("GET", kBanks,
                       FakeBackend::json(
                           200, QJsonObject{{"banks", QJsonArray{bankBookBank(1, "HDFC Bank", 5)}},
                                            {"totals", QJsonObject{{"bank_count", 1}}}}));
        norvane::test::click(overview, QStringLiteral("loadedStateStaleRetry"));
        QVERIFY(fx.backend->waitForRequests("GET", kBanks, 3));
        QVERIFY(QTest::qWaitFor([&] { return !overview->isLoading(); }));
        QCOMPARE(overview->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(overview->bankCards().size(), 1);
        QVERIFY(!overview->findChild<QWidget *>(QStringLiteral("loadedStateStale"))->isVisible());
    }

    // The heading counts only an answer: a failed first load reads "Bank accounts" (never
    // "0 bank accounts"), Retry brings the count, a failed reload keeps it not current.
    void overviewHeadingCountsOnlyAnAnswer()
    {
        fx.setUp(3);
        const auto down = FakeBackend::json(500, QJsonObject{{"detail", "Banks are down"}});
        fx.backend->onSequence(
            "GET", kBanks,
            {down,
             FakeBackend::json(200,
                               QJsonObject{{"banks", QJsonArray{bankBookBank(1, "HDFC Bank", 5)}},
                                           {"totals", QJsonObject{{"bank_count", 1}}}}),
             down});
        BankBookScreen *overview = fx.openOverview();
        QVERIFY(overview);
        QVERIFY(QTest::qWaitFor([&] { return !overview->isLoading(); }));
        QCOMPARE(overview->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(overview->heroTexts().first(), QStringLiteral("Bank accounts"));
        norvane::test::click(overview, QStringLiteral("errorRetryButton"));
        QVERIFY(fx.backend->waitForRequests("GET", kBanks, 2));
        QTRY_COMPARE(overview->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(overview->heroTexts().first(), QStringLiteral("1 bank account"));
        detach(overview->load());
        QVERIFY(fx.backend->waitForRequests("GET", kBanks, 3));
        QTRY_COMPARE(overview->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(overview->heroTexts().first(), QStringLiteral("1 bank account"));
    }

    void overviewFailureShowsNoOldFigures()
    {
        fx.setUp(3);
        BankBookScreen *overview = fx.openOverview();
        QVERIFY(overview);
        QCOMPARE(overview->state()->phase(), LoadedStateView::Phase::Rows);
        fx.backend->on("GET", kBanks,
                       FakeBackend::json(500, QJsonObject{{"detail", "Banks are down"}}));
        overview->applyPreset(bank_book::Preset::LastMonth);
        QVERIFY(QTest::qWaitFor([&] { return !overview->isLoading(); }));
        QCOMPARE(overview->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(overview->state()->failureTitle(), QStringLiteral("Couldn't load the bank list"));
        QVERIFY(overview->state()->message().contains(QStringLiteral("Banks are down")));
        QVERIFY(!overview->state()->message().contains(QStringLiteral("Exception")));
        QVERIFY(overview->heroTexts().contains(QStringLiteral("Received: —")));
        QVERIFY(!overview->state()->content()->isVisible());
        const RecordedRequest last = fx.backend->requests("GET", kBanks).last();
        QCOMPARE(bankBookQuery(last, "date_from"), QStringLiteral("2026-04-01"));
        QCOMPARE(bankBookQuery(last, "date_to"), QStringLiteral("2026-04-30"));
        // A picked From after To moves To along, and makes the period custom.
        const auto picked = BankBookPeriodBar::picked(true, QDate(2026, 5, 20), QDate(2026, 4, 1),
                                                      QDate(2026, 4, 30));
        QCOMPARE(picked.second, QDate(2026, 5, 20));
        overview->setPeriod(picked.first, picked.second);
        QCOMPARE(overview->preset(), bank_book::Preset::Custom);
    }

    // The overview and a bank's book: an older load answering after a newer one changes
    // nothing.
    void newestLoadWins()
    {
        fx.setUp();
        BankBookDetailScreen *detail = fx.openDetail();
        QVERIFY(detail);
        QVERIFY(QTest::qWaitFor([&] { return !detail->isLoading(); }));
        QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kBook, FakeBackend::json(200, bankBookReply(5)),
             FakeBackend::json(200, bankBookReply(3)), [&] { detach(detail->load()); },
             [&] { return !detail->isLoading() && detail->book().rows.size() == 3; }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        fx.nav->pop();
        BankBookScreen *overview = fx.waitForPage<BankBookScreen>();
        QVERIFY(overview);
        const auto banks = [](QJsonArray list) {
            return FakeBackend::json(200, QJsonObject{{"banks", list}, {"totals", QJsonObject{}}});
        };
        failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kBanks,
             banks({bankBookBank(1, "HDFC Bank", 1), bankBookBank(2, "State Bank", 2)}),
             banks({bankBookBank(3, "Axis Bank", 3)}), [&] { detach(overview->load()); },
             [&] {
                 return !overview->isLoading() && overview->banks().size() == 1
                        && overview->banks().first().value("id").toInt() == 3;
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstBankBookScreens)
#include "tst_bank_book_screens.moc"
