/*
 * Drives the sale invoice dialog through a fixture whose fake backend records requests and gives
 * scripted answers. A test scripts its routes, opens the dialog through the navigator, acts on it
 * by object name, then checks widgets, recorded requests or both. Opening with an invoice in the
 * route arguments skips the first load, so a later GET can only come from what the test did.
 * Answers can be held back and released, which pins down the states between request and reply.
 * Functions ending in _data supply the rows for the test of the same name, which runs once per
 * row.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "tst_sale_notes_support.h"

#include "core/net/net.h"

#include "core/theme/palette.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/spinner.h"
#include "features/sales/widgets/sale_invoice_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

using namespace sale_notes_test;
using norvane::test::child;
using norvane::test::click;

namespace {

// Builds a complete invoice and lays the overrides on top, so a row states only what differs from
// the ordinary case. By default it has an associate, both addresses and a PDF, but no sent_to_*
// fields, so a sent line seen in a test must come from data added later.
QJsonObject saleNotesInvoice(const QJsonObject &overrides = {})
{
    QJsonObject i{{"invoice_no", "INV-2025-0042"},
                  {"client_name", "Meera Iyer"},
                  {"sale_code", "SALE-0042"},
                  {"client_email", "meera@example.in"},
                  {"ba_name", "Ravi Menon"},
                  {"ba_email", "ravi@example.in"},
                  {"has_ba", true},
                  {"pdf_url", "/media/invoices/INV-2025-0042.pdf"}};
    // insert() replaces the value of a key already there. Passing QJsonValue() stores a JSON null
    // and keeps the key: {"has_ba", null} gives an invoice whose has_ba is null, not one without
    // has_ba.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        i.insert(it.key(), *it);
    return i;
}

// The flag is shared: a route still open when its test ends completes later, after the test
// object is gone.
QCoro::Task<> saleNotesAwaitRoute(Navigator *nav, QVariantMap args, std::shared_ptr<bool> closed)
{
    // push() finishes when the route closes, so the line after it runs only then. The arguments
    // are taken by value because a coroutine copies its parameters into its own frame; a reference
    // would dangle once openDialog() returned.
    co_await nav->push(sales_routes::saleInvoice(), args);
    *closed = true;
}

// Looks up the tile first and the label inside it second. The tiles use the same names for their
// parts, such as tileSubtitle, so a search from the dialog alone could not say whose label it
// found.
QString saleNotesTileLine(QDialog *dialog, const QString &tile, const QString &part)
{
    return child<QLabel>(child<QPushButton>(dialog, tile), part)->text();
}

} // namespace

// The sale invoice dialog: opening by route, loading, its tiles, sending to CLIENT, BA and
// BOTH, and opening the PDF.
class TstSaleNotesInvoice : public QObject
{
    Q_OBJECT

    SaleNotesFixture fx;
    // Tells whether the route opened last has completed. Tests read it through this member, while
    // the waiting coroutine holds its own pointer to the same bool.
    std::shared_ptr<bool> m_closed = std::make_shared<bool>(false);

    // Opens the dialog by its route and returns once it is found. Passing std::nullopt leaves the
    // invoice argument out, which makes the dialog load the invoice itself. The result is null if
    // the dialog found is of another type, so callers check it with QVERIFY before using it.
    SaleInvoiceDialog *openDialog(qint64 saleId, std::optional<QJsonObject> invoice)
    {
        QVariantMap args{{sales_routes::argSaleId(), saleId}};
        if (invoice)
            args.insert(sales_routes::argInvoice(), QVariant::fromValue(*invoice));
        // A new flag for each opening: a route left over from an earlier one sets its own old flag
        // and cannot make this one look closed.
        m_closed = std::make_shared<bool>(false);
        // Started without waiting, since the coroutine ends only when the dialog closes; awaiting
        // it here would keep the test from ever reaching the open dialog.
        detach(saleNotesAwaitRoute(fx.nav, args, m_closed));
        return qobject_cast<SaleInvoiceDialog *>(
            norvane::test::waitForDialog(QStringLiteral("saleInvoiceDialog")));
    }

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven
    // tests around each row. Tests that count requests rely on the fixture being set up anew this
    // way.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // Opened with an invoice it asks nothing and shows it; "Close" completes the route.
    void opensWithGivenInvoice()
    {
        auto *dialog = openDialog(42, saleNotesInvoice());
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "invoiceNo")->text(), "INV-2025-0042");
        QCOMPARE(child<QLabel>(dialog, "invoiceClientLine")->text(), "Meera Iyer  -  SALE-0042");
        QVERIFY(child<QPushButton>(dialog, "downloadInvoice")->isEnabled());
        QVERIFY(norvane::test::showsText(dialog, "Send by email"));
        QVERIFY(!*m_closed);
        click(dialog, "invoiceClose");
        QTRY_VERIFY(*m_closed);
        // Counted last, so it covers the whole life of the dialog, from opening to closing.
        QCOMPARE(fx.backend->requests().size(), qsizetype(0));
    }

    // Without an invoice it loads the sale's; a refusal shows the server's text (a 403 too)
    // in place of the invoice.
    void loads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("error");
        // An empty error column marks the row that must succeed; loads() picks its branch by it.
        // The last row has a reply without an error text, so the dialog's own fallback sentence is
        // expected.
        QTest::newRow("shown") << 200 << saleNotesInvoice() << QString();
        QTest::newRow("forbidden") << 403 << QJsonObject{{"error", "You cannot view this invoice"}}
                                   << "You cannot view this invoice";
        QTest::newRow("refused without text")
            << 500 << QJsonObject{} << "Could not load the invoice";
    }
    void loads()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, error);
        // Holding the answer keeps the dialog in its loading state long enough to be checked.
        // Without it the reply could arrive before isLoading() is read.
        fx.backend->hold("GET", salePath(7, "invoice/"));
        fx.backend->on("GET", salePath(7, "invoice/"), FakeBackend::json(status, body));
        auto *dialog = openDialog(7, std::nullopt);
        QVERIFY(dialog);
        QVERIFY(fx.backend->waitForHeld("GET", salePath(7, "invoice/"), 1));
        QVERIFY(dialog->isLoading());
        QVERIFY(child<QWidget>(dialog, "loadedStateLoading")->isVisible());
        fx.backend->release("GET", salePath(7, "invoice/"));
        QTRY_VERIFY(!dialog->isLoading());
        if (error.isEmpty()) {
            QCOMPARE(child<QLabel>(dialog, "invoiceNo")->text(), "INV-2025-0042");
            QVERIFY(!child<ErrorRetryBlock>(dialog, "loadedStateError")->isVisible());
        } else {
            QCOMPARE(child<ErrorRetryBlock>(dialog, "loadedStateError")->message(), error);
            QVERIFY(child<ErrorRetryBlock>(dialog, "loadedStateError")->isVisible());
            // The tile still exists as a child after a failed load, so child() finds it; what
            // counts is that it is hidden.
            QVERIFY(!child<QPushButton>(dialog, "sendClient")->isVisible());
        }
    }

    // Closed before the invoice arrives: the answer changes nothing.
    void closedBeforeLoad()
    {
        fx.backend->hold("GET", salePath(7, "invoice/"));
        fx.backend->on("GET", salePath(7, "invoice/"), FakeBackend::json(200, saleNotesInvoice()));
        // QPointer turns null when the dialog is destroyed, so the last check can tell that it is
        // gone without touching freed memory.
        QPointer<SaleInvoiceDialog> dialog = openDialog(7, std::nullopt);
        QVERIFY(dialog);
        QVERIFY(fx.backend->waitForHeld("GET", salePath(7, "invoice/"), 1));
        click(dialog, "invoiceClose");
        QTRY_VERIFY(*m_closed);
        // Released only after the route has completed, so the reply reaches a dialog already
        // closed. Waiting for the reply next makes sure that this moment has passed before the
        // test ends.
        fx.backend->release("GET", salePath(7, "invoice/"));
        QVERIFY(fx.backend->waitForReplies("GET", salePath(7, "invoice/"), 1));
        QTRY_VERIFY(dialog.isNull());
    }

    // Which tiles show and which are enabled, by associate and addresses; the PDF button by
    // pdf_url.
    void tiles_data()
    {
        QTest::addColumn<QJsonObject>("overrides");
        QTest::addColumn<bool>("baShown");
        QTest::addColumn<QList<bool>>("enabled"); // client, BA, both
        QTest::addColumn<QString>("baSubtitle");
        QTest::addColumn<bool>("download");
        // Showing and enabling are judged apart: has_ba hides the BA and BOTH tiles, while the
        // addresses decide what is enabled. With has_ba null both tiles are hidden yet still
        // enabled, because both addresses are present. The subtitle of a hidden BA tile is not
        // compared.
        QTest::newRow("no associate")
            << QJsonObject{{"has_ba", QJsonValue()}} << false << QList<bool>{true, true, true}
            << "Ravi Menon - ravi@example.in" << true;
        // Only a JSON true counts as having an associate; the text "true" hides the tiles just as
        // null does.
        QTest::newRow("has_ba not boolean")
            << QJsonObject{{"has_ba", "true"}} << false << QList<bool>{true, true, true}
            << "Ravi Menon - ravi@example.in" << true;
        QTest::newRow("no addresses")
            << QJsonObject{{"client_email", ""}, {"ba_email", QJsonValue()}} << true
            << QList<bool>{false, false, false} << "Ravi Menon - no email on file" << true;
        // An address of blanks counts as none, so the client tile is off. BOTH stays on because
        // one usable address is enough: {false, true, true}. The empty pdf_url turns the PDF
        // button off.
        QTest::newRow("associate's address only")
            << QJsonObject{{"client_email", "  "}, {"pdf_url", ""}} << true
            << QList<bool>{false, true, true} << "Ravi Menon - ravi@example.in" << false;
    }
    void tiles()
    {
        QFETCH(QJsonObject, overrides);
        QFETCH(bool, baShown);
        QFETCH(QList<bool>, enabled);
        QFETCH(QString, baSubtitle);
        QFETCH(bool, download);
        auto *dialog = openDialog(42, saleNotesInvoice(overrides));
        QVERIFY(dialog);
        // Checked first because isVisible() is also false for a child of a hidden parent. With the
        // client tile visible, a hidden BA tile is not just the effect of a dialog that is not
        // showing.
        QVERIFY(child<QPushButton>(dialog, "sendClient")->isVisible());
        QCOMPARE(child<QPushButton>(dialog, "sendBa")->isVisible(), baShown);
        QCOMPARE(child<QPushButton>(dialog, "sendBoth")->isVisible(), baShown);
        // The order must match the enabled column: client, BA, both. isEnabled() can be read on
        // hidden tiles too, so all three are compared in every row.
        const QStringList names{"sendClient", "sendBa", "sendBoth"};
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(child<QPushButton>(dialog, names.at(i))->isEnabled(), enabled.at(i));
        QCOMPARE(child<QPushButton>(dialog, "downloadInvoice")->isEnabled(), download);
        if (baShown)
            QCOMPARE(saleNotesTileLine(dialog, "sendBa", "tileSubtitle"), baSubtitle);
        const QString clientSubtitle = saleNotesTileLine(dialog, "sendClient", "tileSubtitle");
        QCOMPARE(clientSubtitle,
                 enabled.at(0) ? QString("meera@example.in") : QString("No email on file"));
    }

    // The sent lines: a parsable time in India time, anything else gives none.
    void sentLines()
    {
        // 04:30 UTC plus the 5:30 of India time gives 10:00 AM on the same day. "yesterday" does
        // not parse as a time, so the line stays empty even though an address is there.
        const QJsonObject invoice{{"sent_to_client_at", "2025-03-05T04:30:00Z"},
                                  {"sent_to_client_email", "meera@example.in"},
                                  {"sent_to_ba_at", "yesterday"},
                                  {"sent_to_ba_email", "ravi@example.in"}};
        QCOMPARE(SaleInvoiceDialog::sentLine(invoice, "sent_to_client_at", "sent_to_client_email"),
                 "Sent to meera@example.in on 05 Mar 2025, 10:00 AM");
        QCOMPARE(SaleInvoiceDialog::sentLine(invoice, "sent_to_ba_at", "sent_to_ba_email"),
                 QString());
        QCOMPARE(SaleInvoiceDialog::sentLine({}, "sent_to_ba_at", "sent_to_ba_email"), QString());
    }

    // A send to each recipient: what goes on the wire, the result lines and their colour,
    // and the invoice the reply brings back.
    void send_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QString>("clientSentLine");

        // Differs from the invoice the dialog opens with only by the sent fields. The client row
        // expects a sent line, which can appear only if the dialog took over the invoice in the
        // reply.
        const QJsonObject refreshed =
            saleNotesInvoice({{"sent_to_client_at", "2025-03-05T04:30:00Z"},
                              {"sent_to_client_email", "meera@example.in"}});
        QTest::newRow("client")
            << "CLIENT" << 200
            << QJsonObject{{"results",
                            QJsonObject{{"CLIENT", QJsonObject{{"sent", true},
                                                               {"email", "meera@example.in"}}}}},
                           {"invoice", refreshed}}
            << "Client: sent to meera@example.in" << false
            << "Sent to meera@example.in on 05 Mar 2025, 10:00 AM";
        // The reply's invoice is a string here, so the dialog must keep the one it has. A result
        // without an error text reads "not sent".
        QTest::newRow("ba without reason")
            << "BA" << 200
            << QJsonObject{{"results", QJsonObject{{"BA", QJsonObject{{"sent", false}}}}},
                           {"invoice", "not an object"}}
            << "BA: not sent" << true << QString();
        // One failed recipient makes the whole message an error, though the client's line reports
        // success. The results give one line each, client first. The 201 is handled as a success
        // like 200.
        QTest::newRow("both, associate refused")
            << "BOTH" << 201
            << QJsonObject{{"results",
                            QJsonObject{{"CLIENT", QJsonObject{{"sent", true},
                                                               {"email", "meera@example.in"}}},
                                        {"BA", QJsonObject{{"sent", false},
                                                           {"email", "ravi@example.in"},
                                                           {"error", "Mailbox unavailable"}}}}}}
            << "Client: sent to meera@example.in\nBA: Mailbox unavailable" << true << QString();
        QTest::newRow("sent given as text is not sent")
            << "CLIENT" << 200
            << QJsonObject{{"results", QJsonObject{{"CLIENT", QJsonObject{{"sent", "true"}}}}}}
            << "Client: not sent" << true << QString();
        // Nothing to report gives an empty text that is not an error. It still counts as a
        // message: send() waits for hasMessage() in this row too.
        QTest::newRow("empty results")
            << "BOTH" << 200 << QJsonObject{} << QString() << false << QString();
        QTest::newRow("refused") << "BOTH" << 400
                                 << QJsonObject{{"error", "Invoice not generated yet"}}
                                 << "Invoice not generated yet" << true << QString();
        QTest::newRow("refused without text") << "CLIENT" << 502 << QJsonObject{}
                                              << "Could not send the invoice" << true << QString();
    }
    void send()
    {
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, message);
        QFETCH(bool, isError);
        QFETCH(QString, clientSentLine);
        const QString path = salePath(42, "send_invoice/");
        fx.backend->on("POST", path, FakeBackend::json(status, reply));
        auto *dialog = openDialog(42, saleNotesInvoice());
        QVERIFY(dialog);
        const QString tile = target == "CLIENT" ? "sendClient"
                             : target == "BA"   ? "sendBa"
                                                : "sendBoth";
        click(dialog, tile);
        // Both conditions are needed. sendingTarget() is also empty before a send starts, so alone
        // it could pass too early; hasMessage() shows that the result has arrived.
        QTRY_VERIFY(dialog->sendingTarget().isEmpty() && dialog->hasMessage());

        const QList<RecordedRequest> sent = fx.backend->requests("POST", path);
        QCOMPARE(sent.size(), qsizetype(1));
        QCOMPARE(sent.first().json().toObject(), (QJsonObject{{"to", target}}));
        auto *label = child<QLabel>(dialog, "sendMessage");
        QCOMPARE(label->text(), message);
        QCOMPARE(dialog->messageIsError(), isError);
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 QColor::fromRgba(isError ? palette::redDeep : palette::green800));
        QCOMPARE(saleNotesTileLine(dialog, "sendClient", "tileSentLine"), clientSentLine);
        // Holds for every row: a refusal, or a reply without a usable invoice, must not blank the
        // one on display.
        QCOMPARE(child<QLabel>(dialog, "invoiceNo")->text(), "INV-2025-0042");
        for (const char *name : {"sendClient", "sendBa", "sendBoth"})
            QVERIFY(child<QPushButton>(dialog, name)->isEnabled());
    }

    // No answer in time: the invoice is read again; a new "sent at" for the client means it
    // went out after one POST, none lets the user send again.
    void sendTimeOut_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << true << "The invoice was sent.";
        QTest::newRow("not sent") << false << "The invoice was not sent. You can try again.";
    }
    void sendTimeOut()
    {
        QFETCH(bool, sent);
        QFETCH(QString, message);
        const QString path = salePath(42, "send_invoice/");
        // The POST is held, so its scripted 200 does not arrive within the time limit. The GET
        // answers at once and decides the outcome: its invoice either has sent_to_client_at, which
        // the opening invoice lacks, or is the same as before.
        fx.backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        fx.backend->hold("POST", path);
        fx.backend->on(
            "GET", salePath(42, "invoice/"),
            FakeBackend::json(
                200,
                saleNotesInvoice(sent ? QJsonObject{{"sent_to_client_at", "2025-03-05T10:00:00Z"},
                                                    {"sent_to_client_email", "meera@example.in"}}
                                      : QJsonObject{})));
        auto *dialog = openDialog(42, saleNotesInvoice());
        QVERIFY(dialog);
        net::setIdleLimit(std::chrono::milliseconds(200));
        // The limit is not a property of the dialog, so it would outlast this test. The guard puts
        // it back when a failing QVERIFY returns early; the explicit reset further down does it on
        // the normal path, as soon as the second read has gone out.
        const auto restore = qScopeGuard([] { net::setIdleLimit(net::defaultTimeout); });
        click(dialog, "sendClient");
        QVERIFY(fx.backend->waitForRequests("GET", salePath(42, "invoice/"), 1));
        net::setIdleLimit(net::defaultTimeout);
        QTRY_VERIFY(dialog->sendingTarget().isEmpty());
        QTRY_COMPARE(dialog->message(), message);
        QCOMPARE(dialog->messageIsError(), !sent);
        // One POST in both rows: after a time-out the dialog reads the invoice again instead of
        // repeating the send, which could mail the client twice.
        QCOMPARE(fx.backend->requests("POST", path).size(), qsizetype(1));
        if (sent)
            QVERIFY(saleNotesTileLine(dialog, "sendClient", "tileSentLine")
                        .startsWith("Sent to meera@example.in"));
        fx.backend->releaseAll();
    }

    // While a send runs every tile is disabled and only the pressed one spins; the previous
    // message is cleared.
    void oneSendAtATime()
    {
        const QString path = salePath(42, "send_invoice/");
        fx.backend->on("POST", path,
                       FakeBackend::json(200, QJsonObject{{"results", QJsonObject{}}}));
        auto *dialog = openDialog(42, saleNotesInvoice());
        QVERIFY(dialog);
        // The first send runs to its end only to leave a message behind, so that the second one
        // has something to clear.
        click(dialog, "sendClient");
        QTRY_VERIFY(dialog->hasMessage());

        fx.backend->hold("POST", path);
        click(dialog, "sendBa");
        QVERIFY(fx.backend->waitForHeld("POST", path, 1));
        QCOMPARE(dialog->sendingTarget(), "BA");
        QVERIFY(!dialog->hasMessage());
        QVERIFY(!child<QLabel>(dialog, "sendMessage")->isVisible());
        for (const char *name : {"sendClient", "sendBa", "sendBoth"}) {
            auto *tile = child<QPushButton>(dialog, name);
            QVERIFY(!tile->isEnabled());
            QCOMPARE(child<Spinner>(tile, "tileSpinner")->isVisible(), QString(name) == "sendBa");
        }
        // Called directly because the disabled tiles would not pass a click on. The count below
        // shows that it was dropped: CLIENT and BA make two POSTs, and BOTH would have made a
        // third.
        detach(dialog->send("BOTH")); // ignored while a send runs
        fx.backend->release("POST", path);
        QTRY_VERIFY(dialog->sendingTarget().isEmpty());
        QCOMPARE(fx.backend->requests("POST", path).size(), qsizetype(2));
        QVERIFY(child<QPushButton>(dialog, "sendBoth")->isEnabled());
    }

    // "Download Invoice" fetches the PDF with the token and opens it through the document
    // opener: a private temporary copy, never the server's own path.
    void downloadOpensThroughTheOpener()
    {
        fx.backend->on("GET", "/media/invoices/INV-2025-0042.pdf",
                       FakeBackend::bytes(200, "%PDF-1.4 invoice", "application/pdf"));
        TokenStorage::cachedAccessToken = norvane::test::makeJwt(3600); // signed in this run
        auto *dialog = openDialog(42, saleNotesInvoice());
        QVERIFY(dialog);
        click(dialog, "downloadInvoice");
        auto &saver = norvane::test::fakeFileSaver();
        // Opening is the last step, so once it is seen the request and the saved copy can be read
        // without further waiting.
        QTRY_COMPARE(saver.openedFiles.size(), qsizetype(1));
        QCOMPARE(saver.saves.size(), qsizetype(1));
        QCOMPARE(saver.saves.first().kind, norvane::test::FakeFileSaver::Save::Kind::Temporary);
        QCOMPARE(saver.saves.first().fileName, "INV-2025-0042.pdf");
        QCOMPARE(saver.saves.first().bytes, QByteArray("%PDF-1.4 invoice"));
        const RecordedRequest got =
            fx.backend->requests("GET", "/media/invoices/INV-2025-0042.pdf").first();
        QVERIFY(got.header("Authorization").startsWith("Bearer "));
        QTRY_VERIFY(child<QPushButton>(dialog, "downloadInvoice")->isEnabled());
    }

    // A retried load answering before the first one: the first one's answer changes nothing.
    void newestLoadWins()
    {
        // The first load fails on purpose, which leaves the dialog idle in its error state, as it
        // would be before a retry.
        fx.backend->on("GET", salePath(7, "invoice/"),
                       FakeBackend::json(500, QJsonObject{{"error", "Invoice store down"}}));
        auto *dialog = openDialog(7, std::nullopt);
        QVERIFY(dialog);
        QTRY_VERIFY(!dialog->isLoading());
        // The helper gets the older answer, the newer one, a way to start a load and a check for
        // the end state. The two invoices differ by number, so INV-OLD on display would show that
        // the late answer won. An empty string means success; otherwise it holds the reason
        // printed by QVERIFY2.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", salePath(7, "invoice/"),
             FakeBackend::json(200, saleNotesInvoice({{"invoice_no", "INV-OLD"}})),
             FakeBackend::json(200, saleNotesInvoice()), [&] { detach(dialog->load()); },
             [&] {
                 return !dialog->isLoading()
                        && child<QLabel>(dialog, "invoiceNo")->text() == "INV-2025-0042";
             }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the class's meta-object code would not be compiled in.
NORVANE_TEST(TstSaleNotesInvoice)
#include "tst_sale_notes_invoice.moc"
