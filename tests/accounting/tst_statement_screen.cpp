/*
 * Drives the account statement screen against a fake backend and checks the requests it sends, the
 * states and texts it shows and the PDF and workbook it writes. Before each test, init() registers
 * canned answers for the party list and the statement; open() then builds the screen and waits for
 * the list, and loadFor() runs an action and waits until its load has ended. A test that needs
 * another answer registers it before the action that asks for it. The last tests call the
 * statement and export functions directly, without a screen.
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
#include "core/widgets/entity_search_field.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/snack_bar.h"
#include "features/accounting/ledger/account_statement.h"
#include "features/accounting/ledger/account_statement_screen.h"
#include "features/accounting/ledger/statement_export.h"
#include "features/accounting/ledger/statement_table_model.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace norvane::test;

namespace {

// Paths without their query. Routes are registered and requests counted by path alone, so the
// parameters are checked separately through queryOf().
const QString kParties = QStringLiteral("/api/crm/statement-parties/");
const QString kStatement = QStringLiteral("/api/crm/party-statement/");

// Three entries whose figures agree with the totals. The balance runs 2500 Dr, then 2500 - 4000 =
// 1500 Cr, then 1750.5 Cr after the negative debit; debits add up to 2500 + 0 - 250.5 = 2249.5.
// The second entry has a date that is no date, a time without minutes and amounts sent as strings;
// the third has a negative debit and no "against". Many tests rely on these exact values, so a
// change here must be carried through to them.
QJsonObject sampleStatement()
{
    return QJsonObject{
        {"title", "Party Statement"},
        {"period_from", "01-04-24"},
        {"period_to", "31-03-25"},
        {"opening", QJsonObject{{"debit", 0}, {"credit", 0}}},
        {"rows", QJsonArray{QJsonObject{{"date", "05-04-24"},
                                        {"time", "09:30:15"},
                                        {"vch_type", "Sales"},
                                        {"vch_id", "SL-1"},
                                        {"against", "DL-7"},
                                        {"particulars", "Sale of shares"},
                                        {"debit", 2500},
                                        {"credit", 0},
                                        {"balance", 2500},
                                        {"balance_side", "Dr"}},
                            QJsonObject{{"date", "N/A"},
                                        {"time", "9"},
                                        {"vch_type", "Receipt"},
                                        {"vch_id", "RC-2"},
                                        {"against", "DL-7"},
                                        {"particulars", "Bank receipt"},
                                        {"debit", "0"},
                                        {"credit", "4000"},
                                        {"balance", 1500},
                                        {"balance_side", "Cr"}},
                            QJsonObject{{"date", "06-04-24"},
                                        {"time", "14:30"},
                                        {"vch_type", "Journal"},
                                        {"vch_id", "JV-3"},
                                        {"particulars", "Reversal"},
                                        {"debit", -250.5},
                                        {"credit", 0},
                                        {"balance", 1750.5},
                                        {"balance_side", "Cr"}}}},
        {"sub_total", QJsonObject{{"debit", 2249.5}, {"credit", 4000}}},
        {"current_total", QJsonObject{{"debit", 2249.5}, {"credit", 4000}}},
        {"closing", QJsonObject{{"debit", 0}, {"credit", 1750.5}}},
    };
}

// Returns the text of all pages, each ended by a newline. A file that cannot be opened gives an
// empty string, which then fails the caller's contains() checks.
QString pdfText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // The document reads from this buffer and the buffer from the byte array, so they are declared
    // in that order and destroyed in reverse, with the document going first.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int p = 0; p < document.pageCount(); ++p)
        text += document.getAllText(p).text() + QLatin1Char('\n');
    return text;
}

// Gives the encoded query with its parameters in the order sent, so a comparison with
// "type=CLIENT&id=12" also fails when only the order changes.
QString queryOf(const RecordedRequest &r)
{
    return r.query.query(QUrl::FullyEncoded);
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row that a matching _data slot supplies. The helpers above the slots section are therefore
// not run as tests.
class TstStatementScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;

    // Returns null when no partiesLoaded signal comes within five seconds, so callers check the
    // pointer first. The signal also ends a failed list request: failedPartyListShowsAnError()
    // opens the screen this way with a 500 answer.
    std::unique_ptr<AccountStatementScreen> open()
    {
        auto screen = std::make_unique<AccountStatementScreen>();
        screen->resize(1200, 760);
        screen->show();
        // The spy is attached only after show(), so the signal has to arrive later through the
        // event loop; one emitted during construction or show() would not be seen.
        QSignalSpy loaded(screen.get(), &AccountStatementScreen::partiesLoaded);
        if (!loaded.wait(5000))
            return nullptr;
        return screen;
    }

    // True once the action has led to a loadFinished signal, whether the load succeeded or failed;
    // callers check the outcome themselves.
    bool loadFor(AccountStatementScreen *screen, const std::function<void()> &action)
    {
        // The spy must exist before the action runs. A load that needs no request may finish
        // inside action(), and wait() only notices signals that come after it is called, so the
        // count is looked at first.
        QSignalSpy done(screen, &AccountStatementScreen::loadFinished);
        action();
        return done.count() > 0 || done.wait(5000);
    }

private slots:
    void init()
    {
        m_backend = signedInBackend();
        // Files left by an earlier test would make an export pick a numbered name, so every test
        // starts without the documents folder.
        QDir(fakeFileSaver().documentsFolder()).removeRecursively();
        // One entry for each way a party can arrive: a name with a padded code, a label in place
        // of a name, a plain name, an id alone, and a bare number that is no party at all.
        m_backend->on(
            "GET", kParties,
            FakeBackend::json(
                200, QJsonObject{
                         {"parties",
                          QJsonArray{
                              QJsonObject{{"id", 12}, {"name", "beta"}, {"code", " QX24BA5817 "}},
                              QJsonObject{{"id", 13}, {"label", "Alpha"}},
                              QJsonObject{{"id", 14}, {"name", "gamma"}},
                              QJsonObject{{"id", 15}},
                              QJsonValue(7),
                          }}}));
        m_backend->on("GET", kStatement, FakeBackend::json(200, sampleStatement()));
    }
    // The screens are local to the tests and are already destroyed when this runs, so the backend
    // outlives every screen that sends requests to it.
    void cleanup()
    {
        SnackBar::hideAll();
        m_backend.reset();
    }

    // Opening asks for the client list once and nothing else.
    void opensWithTheClientListOnly()
    {
        auto screen = open();
        QVERIFY(screen);
        // Gives an unwanted further request time to reach the backend before the requests are
        // counted.
        QTest::qWait(50);
        // The bell asks for its notifications; the screen itself asks for one list.
        QList<RecordedRequest> all;
        for (const RecordedRequest &r : m_backend->requests())
            if (!r.path.contains(QStringLiteral("/notifications/")))
                all << r;
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.first().path, kParties);
        QCOMPARE(queryOf(all.first()), QStringLiteral("type=CLIENT"));
        QStringList names;
        for (const EntityOption &o : screen->partyField()->options())
            names << o.name;
        // The server sent beta, Alpha, gamma and a nameless 15; the options come sorted by name,
        // and the nameless party is listed under its id. That puts beta at index 2, where the next
        // check finds its code without the surrounding spaces.
        QCOMPARE(names, (QStringList{"15", "Alpha", "beta", "gamma"}));
        QCOMPARE(screen->partyField()->options().at(2).code, QStringLiteral("QX24BA5817"));
        // The entry that is no party is counted, not listed.
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("statementPartySkipped"))->text(),
                 QStringLiteral("1 item could not be read and is not shown."));
        QVERIFY(screen->partyError().isEmpty());
        QVERIFY(!screen->statement());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
        QCOMPARE(screen->emptyText(),
                 QStringLiteral("Search a Client above to open its statement"));
        QVERIFY(!screen->exportsShown());
        QVERIFY(!child<QWidget>(screen.get(), QStringLiteral("statementPdfAction"))->isVisible());
    }

    // The Type box and the party box stand level and equally tall, at both window widths.
    void typeAndPartyBoxesLineUp_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1280") << 1280;
        QTest::newRow("1600") << 1600;
    }
    void typeAndPartyBoxesLineUp()
    {
        QFETCH(int, width);
        const AppLookScope look; // the field heights come from the app's sheet
        auto screen = open();
        QVERIFY(screen);
        screen->resize(width, 760);
        // Lets the event loop lay the widgets out at the new width before their positions are
        // read.
        QTest::qWait(20);
        auto *filters = child<QWidget>(screen.get(), QStringLiteral("statementFilters"));
        // The two boxes may have different parents, so their positions are mapped to the filter
        // bar that holds both. mapTo() needs such a common ancestor, otherwise the tops could not
        // be compared.
        const auto box = [filters](QWidget *w) {
            return QRect(w->mapTo(filters, QPoint()), w->size());
        };
        const QRect kind = box(child<QWidget>(screen.get(), QStringLiteral("statementKind")));
        const QRect party = box(screen->partyField());
        QCOMPARE(kind.height(), party.height());
        QCOMPARE(kind.top(), party.top());
    }

    // A failed party list says so (a refusal with the server's words); its picker never
    // claims that there are no parties.
    void failedPartyListShowsAnError()
    {
        // Replaces the answer from init() and has to come before open(), because the screen asks
        // for the list as it opens.
        m_backend->on(
            "GET", kParties,
            FakeBackend::bytes(500, "<html><body>Server Error</body></html>", "text/html"));
        auto screen = open();
        QVERIFY(screen);
        QVERIFY(!screen->partyError().isEmpty());
        // The body of the 500 answer is an HTML page, and none of it may reach the message.
        QVERIFY(!screen->partyError().contains(QStringLiteral("<html")));
        QVERIFY(!screen->partyError().contains(QStringLiteral("Exception")));
        QCOMPARE(screen->partyField()->emptyText(), screen->partyError());
        auto *failure = child<ErrorRetryBlock>(screen.get(), QStringLiteral("statementPartyFailure"));
        QVERIFY(failure->isVisible());
        QCOMPARE(failure->message(), screen->partyError());
        QVERIFY(!child<QWidget>(screen.get(), QStringLiteral("statementPartySkipped"))->isVisible());

        // The second failure is JSON with a detail text. The message is then the fixed sentence
        // followed by the server's words, where the HTML answer added nothing of its body.
        m_backend->on(
            "GET", kParties,
            FakeBackend::json(403, QJsonObject{{"detail", "Not allowed to see clients."}}));
        QSignalSpy loaded(screen.get(), &AccountStatementScreen::partiesLoaded);
        click(failure, QStringLiteral("errorRetryButton"));
        QVERIFY(loaded.wait(5000));
        QCOMPARE(screen->partyError(),
                 QStringLiteral("Could not load the client list. Not allowed to see clients."));
    }

    // A statement asked for earlier, answering last, never replaces the one asked for since
    // (another party or period); a failure arriving last hides nothing either.
    void newestStatementWins_data()
    {
        QTest::addColumn<bool>("olderFails");
        QTest::newRow("older statement") << false;
        QTest::newRow("older failure") << true;
    }
    void newestStatementWins()
    {
        QFETCH(bool, olderFails);
        auto screen = open();
        QVERIFY(screen);
        // A first load with a party chosen, so that the load() calls below have a statement to ask
        // for.
        QVERIFY(loadFor(screen.get(), [&] { screen->chooseParty(QStringLiteral("12")); }));
        QJsonObject older = sampleStatement();
        older.insert("title", "Older Statement");
        QJsonObject newer = sampleStatement();
        newer.insert("title", "Newer Statement");
        // The older answer is passed before the newer one, and the returned text is empty on
        // success. The check wants the Rows phase as well as the newer title: with a late 500 the
        // title alone could still be right while the screen had moved to a failed or stale phase.
        const QString failure = olderAnswerLoses(
            *m_backend,
            {"GET", kStatement,
             olderFails ? FakeBackend::json(500, QJsonObject{{"detail", "late"}})
                        : FakeBackend::json(200, older),
             FakeBackend::json(200, newer), [&] { detach(screen->load()); },
             [&] {
                 return screen->state()->phase() == LoadedStateView::Phase::Rows &&
                        child<QLabel>(screen.get(), QStringLiteral("statementTitle"))->text() ==
                            QStringLiteral("Newer Statement");
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }

    // Picking a party loads its statement; the table reads as the server sent it.
    void pickingAPartyLoadsItsStatement()
    {
        auto screen = open();
        QVERIFY(screen);
        QVERIFY(loadFor(screen.get(), [&] { screen->chooseParty(QStringLiteral("12")); }));
        const auto sent = m_backend->requests("GET", kStatement);
        // Picking the party sends exactly one request, and without a chosen date its query has
        // neither from nor to.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(queryOf(sent.first()), QStringLiteral("type=CLIENT&id=12"));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(screen->exportsShown());
        QVERIFY(child<QWidget>(screen.get(), QStringLiteral("statementPdfAction"))->isVisible());
        QCOMPARE(child<QLabel>(screen.get(), QStringLiteral("statementPeriod"))->text(),
                 QStringLiteral("Date : 01-04-24  To  31-03-25"));

        StatementTableModel *model = screen->tableModel();
        // Seven rows: the opening balance at 0, the three entries at 1 to 3, then sub total,
        // current total and closing balance at 4 to 6.
        QCOMPARE(model->rowCount(), 7);
        const auto text = [&](int row, int column) {
            return model->index(row, column).data().toString();
        };
        QCOMPARE(text(0, StatementTableModel::ParticularsColumn),
                 QStringLiteral("Opening Balance:"));
        // A zero amount is blank in the opening row and in the entries, even when sent as the
        // string "0" as in row 2. The closing row is different and shows its zero debit as ₹0.00.
        QCOMPARE(text(0, StatementTableModel::DebitColumn), QString());
        // "09:30:15" loses its seconds and "14:30" becomes 02:30 PM, while "9" has no minutes and
        // leaves the cell blank.
        QCOMPARE(text(1, StatementTableModel::TimeColumn), QStringLiteral("09:30 AM"));
        QCOMPARE(text(2, StatementTableModel::TimeColumn), QString());
        QCOMPARE(text(2, StatementTableModel::DebitColumn), QString());
        QCOMPARE(text(2, StatementTableModel::CreditColumn), QStringLiteral("₹4,000.00"));
        QCOMPARE(text(2, StatementTableModel::BalanceColumn), QStringLiteral("₹1,500.00 Cr"));
        QCOMPARE(text(3, StatementTableModel::DebitColumn), QStringLiteral("-₹250.50"));
        QCOMPARE(text(3, StatementTableModel::TimeColumn), QStringLiteral("02:30 PM"));
        QCOMPARE(text(4, StatementTableModel::ParticularsColumn), QStringLiteral("Sub Total:"));
        QCOMPARE(text(6, StatementTableModel::ParticularsColumn),
                 QStringLiteral("Closing Balance:"));
        QCOMPARE(text(6, StatementTableModel::DebitColumn), QStringLiteral("₹0.00"));
        QCOMPARE(text(6, StatementTableModel::CreditColumn), QStringLiteral("₹1,750.50"));
        QCOMPARE(text(6, StatementTableModel::BalanceColumn), QString());
        // The divider belongs to the first total row and not to the last entry, so it separates
        // the entries from the totals.
        QVERIFY(model->index(4, 0).data(StatementTableModel::DividerAboveRole).toBool());
        QVERIFY(!model->index(3, 0).data(StatementTableModel::DividerAboveRole).toBool());

        // A new date while a statement is shown loads again with it.
        QVERIFY(loadFor(screen.get(), [&] { screen->setFromDate(QDate(2024, 4, 1)); }));
        // The date is added after the id in ISO form, and to stays out of the query because no end
        // date was set.
        QCOMPARE(queryOf(m_backend->requests("GET", kStatement).last()),
                 QStringLiteral("type=CLIENT&id=12&from=2024-04-01"));

        // Clearing the party empties the body and loads nothing.
        const int before = m_backend->requests("GET", kStatement).size();
        screen->chooseParty(std::nullopt);
        // Leaves time for a request that should not be sent, so the unchanged count means
        // something.
        QTest::qWait(30);
        QCOMPARE(m_backend->requests("GET", kStatement).size(), before);
        QVERIFY(!screen->statement());
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Empty);
    }

    // Kinds without a party; a kind that needs one asks for it first.
    void kindsWithAndWithoutParties()
    {
        auto screen = open();
        QVERIFY(screen);
        // A date picked before the first load only takes effect at that load.
        screen->setFromDate(QDate(2024, 4, 1));
        QTest::qWait(30);
        QCOMPARE(m_backend->requests("GET", kStatement).size(), 0);

        screen->chooseKind(QStringLiteral("STAMP_DUTY"));
        QTest::qWait(30);
        // Stamp Duty has no party, so the count stays at the one request made on opening, and the
        // party box is hidden. The statement is not loaded by the choice itself but waits for the
        // Load button.
        QCOMPARE(m_backend->requests("GET", kParties).size(), 1);
        QVERIFY(!screen->partyField()->isVisible());
        QCOMPARE(screen->emptyText(),
                 QStringLiteral("Press Load to open the Stamp Duty statement"));
        QVERIFY(
            loadFor(screen.get(), [&] { click(screen.get(), QStringLiteral("statementLoad")); }));
        // No id is sent for this kind, and the date picked before the first load is now part of
        // the query.
        QCOMPARE(queryOf(m_backend->requests("GET", kStatement).last()),
                 QStringLiteral("type=STAMP_DUTY&from=2024-04-01"));

        QSignalSpy parties(screen.get(), &AccountStatementScreen::partiesLoaded);
        screen->chooseKind(QStringLiteral("VENDOR"));
        QVERIFY(parties.wait(5000));
        QCOMPARE(queryOf(m_backend->requests("GET", kParties).last()),
                 QStringLiteral("type=VENDOR"));
        // Changing the kind drops the Stamp Duty statement, so it cannot stand under the Vendor
        // heading.
        QVERIFY(!screen->statement());
        QVERIFY(
            loadFor(screen.get(), [&] { click(screen.get(), QStringLiteral("statementLoad")); }));
        // Load without a vendor ends in the Failed phase with a prompt and sends nothing: the
        // single statement request counted below is the one for Stamp Duty.
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QCOMPARE(screen->state()->message(), QStringLiteral("Please select a Vendor"));
        QCOMPARE(m_backend->requests("GET", kStatement).size(), 1);
    }

    // A failed reload of the statement on show keeps it under the not-current notice with its
    // own text, never a raw page, and hides the files; Try again recovers. Another party's
    // failed statement shows the failure alone.
    void failedStatementShowsWhy()
    {
        auto screen = open();
        QVERIFY(screen);
        QVERIFY(loadFor(screen.get(), [&] { screen->chooseParty(QStringLiteral("12")); }));
        QVERIFY(screen->exportsShown());
        // Keeps its own copy of the statement, so the content after the failed reload can be
        // compared with what was shown before it.
        const QJsonObject shown = *screen->statement();
        m_backend->on("GET", kStatement,
                      FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        QVERIFY(
            loadFor(screen.get(), [&] { click(screen.get(), QStringLiteral("statementLoad")); }));
        // The body is an HTML page, so the message is built from the status code alone. The 403
        // answer further down carries a detail text, which is added after the code.
        QCOMPARE(screen->state()->message(), QStringLiteral("Failed to load statement (502)."));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QVERIFY(screen->state()->content()->isVisible());
        QVERIFY(child<QWidget>(screen.get(), QStringLiteral("loadedStateStale"))->isVisible());
        QVERIFY(screen->statement());
        QCOMPARE(*screen->statement(), shown);
        QVERIFY(!screen->exportsShown());
        // While the statement is stale the export writes no file and returns an empty path, so the
        // rule holds for a direct call and not just for the hidden buttons.
        QCOMPARE(await(screen->exportPdf()), QString());

        m_backend->on("GET", kStatement, FakeBackend::json(200, shown));
        QVERIFY(loadFor(screen.get(),
                        [&] { click(screen.get(), QStringLiteral("loadedStateStaleRetry")); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(screen->exportsShown());
        // The request at index 0 was the first load and the one at index 1 the failed reload; the
        // retry must repeat the latter's query.
        QCOMPARE(queryOf(m_backend->requests("GET", kStatement).last()),
                 queryOf(m_backend->requests("GET", kStatement).at(1)));

        m_backend->on("GET", kStatement,
                      FakeBackend::bytes(502, "<html>Bad gateway</html>", "text/html"));
        // Party 13 has no statement on show. Keeping the one of party 12 as stale would put the
        // wrong party's figures under the new choice, so the phase is Failed rather than Stale and
        // the content is hidden.
        QVERIFY(loadFor(screen.get(), [&] { screen->chooseParty(QStringLiteral("13")); }));
        QCOMPARE(screen->state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->state()->content()->isVisible());
        QVERIFY(!screen->statement());
        QVERIFY(!screen->exportsShown());

        m_backend->on(
            "GET", kStatement,
            FakeBackend::json(403, QJsonObject{{"detail", "You may not read statements."}}));
        QVERIFY(
            loadFor(screen.get(), [&] { click(screen.get(), QStringLiteral("statementLoad")); }));
        QCOMPARE(screen->state()->message(),
                 QStringLiteral("Failed to load statement (403). You may not read statements."));
    }

    // The PDF and the workbook carry the letterhead, the title, the period and the rows;
    // amounts keep their sign with Indian grouping, Balance is positive for Dr.
    void filesOfTheStatement()
    {
        auto screen = open();
        QVERIFY(screen);
        // Both dates are set before the party, so the one load that follows covers them. They also
        // make up the file names checked below.
        screen->setFromDate(QDate(2024, 4, 1));
        screen->setToDate(QDate(2025, 3, 31));
        QVERIFY(loadFor(screen.get(), [&] { screen->chooseParty(QStringLiteral("12")); }));

        const QString folder = fakeFileSaver().documentsFolder();
        // init() removed the folder, so it has to be created before a file can be placed in it.
        QVERIFY(QDir().mkpath(folder));
        // Takes the name the PDF would get. The export must then use the name with " (1)" and
        // leave the four bytes of "kept" as they are.
        QFile old(folder + QStringLiteral("/Party_Statement_20240401_to_20250331.pdf"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
        old.close();
        const QString pdf = await(screen->exportPdf());
        QCOMPARE(QFileInfo(pdf).fileName(),
                 QStringLiteral("Party_Statement_20240401_to_20250331 (1).pdf"));
        QVERIFY(QFile(old.fileName()).size() == 4);
        // simplified() turns each run of spaces and line breaks into one space, so the cells of a
        // row can be compared as one line. It is also why the period has single spaces around "To"
        // here but double ones in the workbook.
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(text.contains(letterhead::current().name), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Party Statement")));
        QVERIFY(text.contains(QStringLiteral("Date : 01-04-24 To 31-03-25")));
        QVERIFY(text.contains(QStringLiteral("Opening Balance:")));
        // The credit of this entry is zero and left blank, so the debit is followed directly by
        // the balance.
        QVERIFY(text.contains(QStringLiteral(
            "05-04-24 09:30 AM Sales SL-1 DL-7 Sale of shares ₹2,500.00 ₹2,500.00 Dr")));
        QVERIFY(text.contains(QStringLiteral("-₹250.50")));
        QVERIFY(text.contains(QStringLiteral("Closing Balance: ₹0.00 ₹1,750.50")));
        QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));

        const QString xlsx = await(screen->exportExcel());
        // No number is added here, because the existing files with this base name are PDFs.
        QCOMPARE(QFileInfo(xlsx).fileName(),
                 QStringLiteral("Party_Statement_20240401_to_20250331.xlsx"));
        QFile file(xlsx);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A workbook is a zip archive, which stores its entry names uncompressed, so the image's
        // path can be found in the raw bytes.
        QVERIFY(bytes.contains("xl/media/image1.png")); // the logo
        const auto book = readXlsx(bytes);
        QVERIFY(book);
        const XlsxSheet &sheet = book->sheets.first();
        QCOMPARE(sheet.name, QStringLiteral("Sheet1"));
        QCOMPARE(sheet.cell("B1").text, letterhead::current().name);
        QVERIFY(sheet.cell("B1").bold);
        QCOMPARE(sheet.cell("B4").text, letterhead::current().cinLine());
        QCOMPARE(sheet.cell("A6").text, QStringLiteral("Party Statement"));
        QCOMPARE(sheet.cell("A7").text, QStringLiteral("Date : 01-04-24  To  31-03-25"));
        // Row 8 holds the headings, row 9 the opening balance and rows 10 to 12 the entries; the
        // totals take rows 14 to 16.
        QCOMPARE(sheet.rowTexts(8),
                 (QStringList{"Date", "Time", "Vch Type", "Vch ID", "Against", "Particulars",
                              "Debit Amount", "Credit Amount", "Balance", "Dr/Cr"}));
        QCOMPARE(sheet.cell("F9").text, QStringLiteral("Opening Balance:"));
        // Column 7 is G. The zero opening debit may be a missing cell or one without a number, but
        // not a numeric 0.
        QVERIFY(!sheet.hasCell(9, 7) || !sheet.cell("G9").isNumber());
        // A readable date becomes a numeric cell with a date format, so the sheet can sort and
        // calculate with it; "N/A" stays as text.
        QVERIFY(sheet.cell("A10").isNumber());
        QCOMPARE(sheet.cell("A10").numberFormat, QStringLiteral("dd-mm-yyyy"));
        QCOMPARE(sheet.cell("A11").text, QStringLiteral("N/A"));
        QCOMPARE(sheet.cell("B10").numberFormat, QStringLiteral("hh:mm AM/PM"));
        // Spreadsheets store a time as a fraction of the day: 14:30 is 14.5 / 24, about 0.604. The
        // small tolerance allows for floating point rounding.
        QVERIFY(qAbs(sheet.cell("B12").number - 14.5 / 24) < 1e-9);
        QVERIFY(!sheet.cell("B11").isNumber());
        QCOMPARE(sheet.cell("G10").number, 2500.0);
        QCOMPARE(sheet.cell("G10").numberFormat, statement_export::kAmountFormat);
        QCOMPARE(sheet.cell("G12").number, -250.5);
        QCOMPARE(sheet.cell("I10").number, 2500.0);  // Dr: positive
        QCOMPARE(sheet.cell("I11").number, -1500.0); // Cr: negative
        QCOMPARE(sheet.cell("J11").text, QStringLiteral("Cr"));
        QCOMPARE(sheet.cell("F14").text, QStringLiteral("Sub Total:"));
        QCOMPARE(sheet.cell("G14").number, 2249.5);
        QVERIFY(sheet.cell("G14").bold);
        QCOMPARE(sheet.cell("G14").numberFormat, statement_export::kAmountFormat);
        QCOMPARE(sheet.cell("F16").text, QStringLiteral("Closing Balance:"));
        // The workbook leaves the zero closing debit without a number, although the table and the
        // PDF show ₹0.00.
        QVERIFY(!sheet.cell("G16").isNumber());
        QCOMPARE(sheet.cell("H16").number, 1750.5);

        // Changed dates hide the files until the statement is loaded for them.
        screen->chooseParty(std::nullopt);
        QVERIFY(!screen->exportsShown());
    }

    // A long statement flows over pages, each with its footer; the header row stands once.
    void longStatementFlowsOverPages()
    {
        QJsonObject s = sampleStatement();
        QJsonArray rows;
        // 150 entries are more than one page can hold. The test asks for at least two pages
        // instead of a fixed number, since the exact count depends on the layout.
        for (int i = 0; i < 150; ++i)
            rows.append(QJsonObject{{"date", "05-04-24"},
                                    {"vch_id", QStringLiteral("RC-%1").arg(i)},
                                    {"particulars", "Receipt"},
                                    {"credit", 10},
                                    {"balance", i},
                                    {"balance_side", "Cr"}});
        s.insert("rows", rows);
        QByteArray bytes =
            statement_export::pdf(s, statement::periodLine(s), letterhead::current());
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        const int pages = document.pageCount();
        QVERIFY(pages >= 2);
        QString all;
        for (int p = 0; p < pages; ++p) {
            const QString text = document.getAllText(p).text();
            // Each page must carry its own number and the final total, so the footer text depends
            // on the page count of the whole document.
            QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages)),
                     qPrintable(text.right(80)));
            all += text;
        }
        // The entries have "Receipt" as their particulars, so the word can only come from the
        // header row. RC-149, the last entry, shows that nothing was cut off at the end.
        QCOMPARE(all.count(QStringLiteral("Particulars")), 1);
        QVERIFY(all.contains(QStringLiteral("RC-149")));
        QVERIFY(all.contains(QStringLiteral("Closing Balance:")));
    }

    void periodLines_data()
    {
        QTest::addColumn<QJsonObject>("statement");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QJsonObject{} << QStringLiteral("No entries in this period");
        // from and to are read as well as period_from and period_to. The values are trimmed before
        // they are compared, so " 01-04-24 " equals the start and the line shows one day.
        QTest::newRow("one day") << QJsonObject{{"from", "01-04-24"}, {"to", " 01-04-24 "}}
                                 << QStringLiteral("Date : 01-04-24");
        QTest::newRow("period") << QJsonObject{{"period_from", "01-04-24"},
                                               {"period_to", "31-03-25"}}
                                << QStringLiteral("Date : 01-04-24  To  31-03-25");
        QTest::newRow("from") << QJsonObject{{"period_from", "01-04-24"}}
                              << QStringLiteral("From : 01-04-24");
        QTest::newRow("upto") << QJsonObject{{"to", "31-03-25"}}
                              << QStringLiteral("Upto : 31-03-25");
    }
    void periodLines()
    {
        QFETCH(QJsonObject, statement);
        QFETCH(QString, line);
        QCOMPARE(statement::periodLine(statement), line);
    }

    void exportNames_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("name");
        // A missing start is written as "start", a missing end as "date", and with both missing
        // the range becomes "all". An empty title falls back to "statement". In "../x/y" each dot
        // and slash turns into an underscore, giving "___x_y", so a title cannot add folders to
        // the path.
        QTest::newRow("both") << "Party Statement" << QDate(2024, 4, 1) << QDate(2025, 3, 31)
                              << "Party_Statement_20240401_to_20250331.pdf";
        QTest::newRow("from") << "Party Statement" << QDate(2024, 4, 1) << QDate()
                              << "Party_Statement_20240401_to_date.pdf";
        QTest::newRow("to") << "Party Statement" << QDate() << QDate(2025, 3, 31)
                            << "Party_Statement_start_to_20250331.pdf";
        QTest::newRow("none") << "Party Statement" << QDate() << QDate()
                              << "Party_Statement_all.pdf";
        QTest::newRow("no title") << "" << QDate() << QDate() << "statement_all.pdf";
        QTest::newRow("path") << "../x/y" << QDate() << QDate() << "___x_y_all.pdf";
    }
    void exportNames()
    {
        QFETCH(QString, title);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, name);
        // The data columns hold plain dates, where an invalid QDate stands for no date;
        // exportName() takes optionals, so the invalid ones become nullopt.
        const auto opt = [](const QDate &d) {
            return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
        };
        QCOMPARE(statement::exportName(title, opt(from), opt(to), QStringLiteral("pdf")), name);
    }

    void valueRules()
    {
        QCOMPARE(statement::timeText(QStringLiteral("14:05")), QStringLiteral("02:05 PM"));
        QCOMPARE(statement::timeText(QStringLiteral("")), QString());
        QCOMPARE(statement::timeText(QStringLiteral("ab:10")), QString());
        // Without a balance side the amount stands alone, with no Dr or Cr after it.
        QCOMPARE(statement::bal({{"balance", 1500}}), QStringLiteral("₹1,500.00"));
        QCOMPARE(statement::signedBalance({{"balance", 2500}, {"balance_side", "Dr"}}), 2500.0);
        QCOMPARE(statement::signedBalance({{"balance", 2500}, {"balance_side", "Cr"}}), -2500.0);
        // A string amount is accepted, and a missing side does not stop the value from being read.
        QCOMPARE(statement::signedBalance({{"balance", "0"}}), 0.0);
        // The day comes first and the two-digit year 24 is read as 2024. A day that does not
        // exist, such as 31 February, gives no value instead of moving into March.
        QCOMPARE(statement::statementDay(QStringLiteral("05-04-24")),
                 std::optional(QDate(2024, 4, 5)));
        QVERIFY(!statement::statementDay(QStringLiteral("31-02-24")));
        // The column loses 166 when the width drops by 200, so it is not simply the width less a
        // fixed amount.
        QCOMPARE(AccountStatementScreen::particularsWidth(1200), 406);
        QCOMPARE(AccountStatementScreen::particularsWidth(1000), 240);
        // This is the export's own pdfText(), not the file reader at the top. With false the rupee
        // sign becomes "Rs. " and both long dashes become hyphens; with true the rupee sign is
        // kept.
        QCOMPARE(statement_export::pdfText(QStringLiteral("₹1,500.00 — x–y"), false),
                 QStringLiteral("Rs. 1,500.00 - x-y"));
        QCOMPARE(statement_export::pdfText(QStringLiteral("₹1"), true), QStringLiteral("₹1"));
    }
};
// The moc file included after this line is needed because a class with Q_OBJECT is declared in a
// .cpp file; without it the meta-object code would be missing when linking.
NORVANE_TEST(TstStatementScreen)

#include "tst_statement_screen.moc"
