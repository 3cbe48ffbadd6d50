/*
 * Runs the BA document status screen against a fake server and checks what the user sees and what
 * was sent. A test scripts the list's GET reply, and the POST reply for a row where it updates
 * one, before it opens the window, because pushing the screen starts the load. It then reads the
 * screen's counts, chips, notices and painted cards, and compares them with the requests the
 * backend recorded. The backend and the window fixture are shared by the test methods through
 * members, so init and cleanup rebuild them around each test. The status code table is checked
 * without a window.
 */
#include "support/await.h"
#include "support/fake_backend.h"
#include "support/norvane_test.h"
#include "support/signed_in_backend.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/async.h"
#include "core/widgets/loaded_state.h"
#include "features/approval_queues/approval_queues_routes.h"
#include "features/approval_queues/screens/ba_document_status_screen.h"
#include "features/clients/models/ba_document_status.h"
#include "core/widgets/snack_bar.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QAbstractScrollArea>
#include <QListView>
#include <QScrollBar>
#include <QWheelEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

// Qt Test runs the private slots as tests, with init before and cleanup after each run; a slot
// ending in _data supplies the rows for the slot of the same name.
class TstApprovalQueuesBaStatus : public QObject
{
    Q_OBJECT
    std::unique_ptr<FakeBackend> m_backend;
    WindowFixture m_fx;

    // The title and text of the notice shown over w's window.
    static QStringList notice(QWidget *w)
    {
        SnackBar *bar = SnackBar::current(w);
        // With no bar on show the result is an empty list, so a comparison with a title and text
        // fails instead of reading a null pointer.
        if (!bar)
            return {};
        // A bar without a title label gives an empty first entry, so the text stays in second
        // place and an untitled notice still fails the comparison.
        auto *title = bar->findChild<QLabel *>(QStringLiteral("snackBarTitle"));
        return {title ? title->text() : QString(), bar->text()};
    }

private slots:
    // A new backend for each run, so the replies scripted and requests counted in one test cannot
    // leak into the next; the exact request counts below rely on that.
    void init() { m_backend = signedInBackend(); }
    // The window closes first, while the backend its screens send requests to still exists.
    void cleanup()
    {
        m_fx.close();
        m_backend.reset();
    }

    // Codes are matched with their case: "fully_complete" falls through to "Not recorded" and the
    // same grey as an empty code. The colours are written as alpha, red, green, blue, so the
    // leading FF means opaque.
    void statusCodes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("colour");
        QTest::newRow("full") << "FULLY_COMPLETE" << "Fully Complete" << QRgb(0xFF388E3C);
        QTest::newRow("partial") << "PARTIALLY_COMPLETE" << "Partially Complete" << QRgb(0xFFEF6C00);
        QTest::newRow("lower case") << "fully_complete" << "Not recorded" << QRgb(0xFF757575);
        QTest::newRow("empty") << "" << "Not recorded" << QRgb(0xFF757575);
    }
    void statusCodes()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(QRgb, colour);
        QCOMPARE(BaDocumentStatus::label(code), label);
        // The comparison takes in the alpha byte, so a see-through colour with the right red,
        // green and blue would fail.
        QCOMPARE(BaDocumentStatus::color(code).rgba(), colour);
    }

    // Follows one screen through a taken update, a refused one, a search and a reload. The steps
    // build on each other: the refusal and the search rely on row 7 having been completed first.
    void updateMovesTheCountsAtOnce()
    {
        // Row 7 has a blank status and counts as NOT_RECORDED; row 8 is partial and lacks the COI,
        // which the search further down looks for.
        const QJsonObject list = QJsonDocument::fromJson(QByteArray(
            "{\"can_edit\":true,\"options\":[\"PAN Card\",\"COI\"],\"rows\":["
            "{\"id\":7,\"name\":\"Prakash Shah\",\"ba_code\":\"BA007\",\"document_status\":\"\"},"
            "{\"id\":8,\"name\":\"Leela Pillai\",\"ba_code\":\"BA008\",\"document_status\":\"PARTIALLY_COMPLETE\",\"missing_documents\":[\"COI\"]}]}")).object();
        m_backend->on("GET", "/api/crm/ba-document-status/", FakeBackend::json(200, list));
        m_backend->on("POST", "/api/crm/ba-document-status/7/",
                      FakeBackend::json(200, QJsonObject{{"id", 7}, {"document_status", "FULLY_COMPLETE"}, {"missing_documents", QJsonArray{}}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        // These counts are read without a retry, so the list has to be in by the time push
        // returns.
        QCOMPARE(s->count("NOT_RECORDED"), 1);
        QCOMPARE(s->count("FULLY_COMPLETE"), 0);
        QVERIFY(showsText(s, "Not Recorded (1)"));
        // The first argument is the row's place in the list, not its id: place 0 holds id 7, hence
        // the POST to /7/. Handing over the answers takes the place of the dialog that edit(0)
        // opens when called alone.
        await(s->edit(0, QVariantMap{{"document_status", "FULLY_COMPLETE"}, {"missing_documents", QStringList{}}, {"document_remarks", ""}}));
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").first().json().toObject().value("document_status").toString(),
                 QStringLiteral("FULLY_COMPLETE"));
        // The scripted GET still has row 7 blank, so a reload would bring this count back to 1.
        // Seeing 0 here and 1 below shows that the update itself changed the row.
        QCOMPARE(s->count("NOT_RECORDED"), 0);
        QCOMPARE(s->count("FULLY_COMPLETE"), 1);
        QVERIFY(waitForText(s, "Fully Complete (1)"));
        QCOMPARE(notice(s), (QStringList{"Document Status Updated", "Prakash Shah: Fully Complete"}));
        // A refusal is a titled notice with the server's reason; the row stays as it was.
        m_backend->on("POST", "/api/crm/ba-document-status/8/", FakeBackend::json(400, QJsonObject{{"error", "Remarks are required"}}));
        // The same answers go to place 1, which is id 8, and the 400 makes its "error" text the
        // body of the notice.
        await(s->edit(1, QVariantMap{{"document_status", "FULLY_COMPLETE"}, {"missing_documents", QStringList{}}, {"document_remarks", ""}}));
        QCOMPARE(notice(s), (QStringList{"Update Failed", "Remarks are required"}));
        QCOMPARE(s->count("PARTIALLY_COMPLETE"), 1);
        // A missing document's name finds its associates.
        typeText(s, "baSearch", "coi");
        // Lower-case "coi" matches the document named "COI". Just row 8 still misses it, so one of
        // the two rows is left.
        QCOMPARE(s->visible().size(), 1);
        QCOMPARE(s->visible().first().value("name").toString(), QStringLiteral("Leela Pillai"));
        QCOMPARE(s->count("ALL"), 2); // counts ignore the search
        // Pulling the list down past its top loads it again.
        auto *rows = child<QAbstractScrollArea>(s, "baRows");
        // Taken before the wheel turns, so the check below asks for one load more than there were,
        // however many opening the screen took.
        const int loads = m_backend->requests("GET", "/api/crm/ba-document-status/").size();
        for (int i = 0; i < 3; ++i) {
            const QPointF at(20, 20);
            // A positive vertical delta of 120 is one wheel notch upwards. The list already stands
            // at its top, so the notches have nothing to scroll and count as a pull. They go to
            // the viewport because that is where a scroll area receives wheel events.
            QWheelEvent wheel(at, rows->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(rows->viewport(), &wheel);
        }
        QVERIFY(m_backend->waitForRequests("GET", "/api/crm/ba-document-status/", loads + 1));
    }

    // An update the server takes without the record moves the row to what was sent; the
    // dialog asked for a row without a name is titled with the BA code.
    void updateWithoutRecordTakesWhatWasSent()
    {
        // The name is empty on purpose, so the dialog's title has to fall back to the BA code.
        const QJsonObject list =
            QJsonDocument::fromJson(
                QByteArray(
                    "{\"can_edit\":true,\"options\":[\"COI\"],\"rows\":["
                    "{\"id\":7,\"name\":\"\",\"ba_code\":\"BA007\",\"document_status\":\"\"}]}"))
                .object();
        m_backend->on("GET", "/api/crm/ba-document-status/", FakeBackend::json(200, list));
        // The reply is an empty object with no status in it, so the new status can come from
        // nowhere but the values sent.
        m_backend->on("POST", "/api/crm/ba-document-status/7/",
                      FakeBackend::json(200, QJsonObject{}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        QTRY_COMPARE(s->count("NOT_RECORDED"), 1);
        // Detached, because this call stays open until the dialog is answered; awaiting it here
        // would keep the test from ever reaching reject.
        detach(s->edit(0));
        QDialog *dialog = waitForDialog("baDocumentStatusDialog");
        QVERIFY(dialog);
        QVERIFY(showsText(dialog, QStringLiteral("Document Status — BA007")));
        dialog->reject();
        QTRY_VERIFY(!waitForDialog("baDocumentStatusDialog", 50));
        // Closing the dialog without an answer must send nothing. The count of 1 further down
        // therefore belongs to the second edit alone.
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 0);
        await(s->edit(0, QVariantMap{{"document_status", "FULLY_COMPLETE"},
                                     {"missing_documents", QStringList{}},
                                     {"document_remarks", ""}}));
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 1);
        QCOMPARE(s->count("NOT_RECORDED"), 0);
        QCOMPARE(s->count("FULLY_COMPLETE"), 1);
    }

    // While an update runs the list is locked and a second one sends nothing.
    void updateIsSentOnceWhileItRuns()
    {
        const QJsonObject list = QJsonDocument::fromJson(QByteArray(
            "{\"can_edit\":true,\"options\":[\"COI\"],\"rows\":["
            "{\"id\":7,\"name\":\"Prakash Shah\",\"ba_code\":\"BA007\",\"document_status\":\"\"}]}")).object();
        m_backend->on("GET", "/api/crm/ba-document-status/", FakeBackend::json(200, list));
        // The held POST keeps the first update running until release, which gives the test a
        // stretch of time in which to look at the lock and try again.
        m_backend->hold("POST", "/api/crm/ba-document-status/7/");
        m_backend->on("POST", "/api/crm/ba-document-status/7/",
                      FakeBackend::json(200, QJsonObject{{"id", 7}, {"document_status", "FULLY_COMPLETE"}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        QTRY_COMPARE(s->count("ALL"), 1);
        const QVariantMap answer{{"document_status", "FULLY_COMPLETE"}, {"missing_documents", QStringList{}}, {"document_remarks", ""}};
        // Awaiting this would block, since its reply is held until the release below.
        detach(s->edit(0, answer));
        // Waits until the first POST has reached the backend, so the second edit is sure to
        // overlap with it.
        QVERIFY(m_backend->waitForHeld("POST", "/api/crm/ba-document-status/7/", 1));
        QVERIFY(!child<QAbstractScrollArea>(s, "baRows")->isEnabled());
        // This await returns while the first reply is still held, so the second call ends by
        // itself instead of sending or waiting for the first.
        await(s->edit(0, answer));
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 1);
        m_backend->release("POST", "/api/crm/ba-document-status/7/");
        QTRY_COMPARE(s->count("FULLY_COMPLETE"), 1);
        QVERIFY(child<QAbstractScrollArea>(s, "baRows")->isEnabled());
        // Counted again after the release: still 1, so the second update was dropped and not
        // queued to follow the first.
        QCOMPARE(m_backend->requests("POST", "/api/crm/ba-document-status/7/").size(), 1);
    }

    // The cards are painted rows of one list: a tap on the Record button asks for the status, a
    // tap elsewhere on the card opens the associate's record.
    void cardButtonEditsAndTheCardOpens()
    {
        const QJsonObject list = QJsonDocument::fromJson(QByteArray(
            "{\"can_edit\":true,\"options\":[\"COI\"],\"rows\":["
            "{\"id\":7,\"name\":\"Prakash Shah\",\"ba_code\":\"BA007\",\"document_status\":\"\",\"document_remarks\":\"Called twice about the COI, no answer yet\"},"
            "{\"id\":8,\"name\":\"Leela Pillai\",\"ba_code\":\"BA008\",\"document_status\":\"PARTIALLY_COMPLETE\",\"missing_documents\":[\"COI\",\"GST\"]}]}")).object();
        m_backend->on("GET", "/api/crm/ba-document-status/", FakeBackend::json(200, list));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        auto *rows = child<QListView>(s, "baRows");
        QTRY_VERIFY(rows->isVisible() && rows->model()->rowCount() == 2);
        // A row has a valid rectangle once the view has laid it out, and the clicks below are
        // worked out from those rectangles.
        QTRY_VERIFY(rows->visualRect(rows->model()->index(1, 0)).isValid());
        // The second card is taller: its missing documents are tags.
        QVERIFY(rows->visualRect(rows->model()->index(0, 0)).height() > 0);
        // The button is painted and not a widget, so the screen has to tell where it lies. The
        // rectangle is in viewport coordinates, the ones mouseClick needs here.
        const QRect edit = s->editButtonRect(1);
        QVERIFY(edit.isValid());
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, edit.center());
        QDialog *dialog = waitForDialog("baDocumentStatusDialog");
        QVERIFY(dialog);
        dialog->reject();
        // The dialog has to be gone before the next click, which is meant for the card beneath it.
        QTRY_VERIFY(!waitForDialog("baDocumentStatusDialog", 50));
        const QRect card = rows->visualRect(rows->model()->index(0, 0));
        // A point 30 across and 20 down from the card's corner lies on the card but off its Record
        // button, so it opens the record instead of the dialog.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, card.topLeft() + QPoint(30, 20));
        QVERIFY(m_fx.waitForRoute(approval_queues_routes::customerDetail));
    }

    // A list longer than the page scrolls down only: every card ends inside the viewport, left
    // of the vertical scroll bar, at both window sizes.
    void cardsStayClearOfTheScrollBar_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void cardsStayClearOfTheScrollBar()
    {
        QFETCH(QSize, size);
        QJsonArray rows;
        // Twelve cards are enough to overflow the list at both window heights, which the wait for
        // the scroll bar confirms.
        for (int i = 0; i < 12; ++i)
            rows.append(QJsonObject{{"id", 10 + i},
                                    {"name", QStringLiteral("Associate %1").arg(i)},
                                    {"ba_code", QStringLiteral("BA%1").arg(i)},
                                    {"document_status", "PARTIALLY_COMPLETE"},
                                    {"missing_documents", QJsonArray{"COI"}}});
        m_backend->on("GET", "/api/crm/ba-document-status/",
                      FakeBackend::json(200, QJsonObject{{"can_edit", true},
                                                         {"options", QJsonArray{"COI"}},
                                                         {"rows", rows}}));
        QVERIFY(m_fx.open(size, [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        auto *list = child<QListView>(s, "baRows");
        QTRY_VERIFY(list->isVisible() && list->model()->rowCount() == 12);
        // Without a visible scroll bar the width checks below would pass without proving anything.
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QTest::qWait(20);
        // A maximum of 0 means the list has no sideways range at all.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        // The viewport's width leaves out the vertical scroll bar, so a card that ends inside it
        // also ends before the bar.
        const int room = list->viewport()->width();
        // Steps of 11 visit rows 0 and 11, the first and the last card.
        for (int row = 0; row < 12; row += 11) {
            const QRect card = list->visualRect(list->model()->index(row, 0));
            // QRect::right() is the last pixel inside, left + width - 1. A card at 0 that fills a
            // viewport 900 wide ends at 899 and passes.
            QVERIFY2(card.right() < room, qPrintable(QStringLiteral("card %1 ends at %2 of %3")
                                                         .arg(row)
                                                         .arg(card.right())
                                                         .arg(room)));
        }
        QVERIFY(s->editButtonRect(0).right() < room);
    }

    // A failed first load shows why with Retry and chips that tell no count (never "(0)");
    // Retry brings the cards and counts; a failed reload keeps both under the not-current notice.
    void failedLoadsNeverCountZero()
    {
        const QJsonObject list = QJsonDocument::fromJson(QByteArray(
            "{\"can_edit\":true,\"options\":[],\"rows\":["
            "{\"id\":7,\"name\":\"Prakash Shah\",\"ba_code\":\"BA007\",\"document_status\":\"\"}]}")).object();
        m_backend->on("GET", "/api/crm/ba-document-status/",
                      FakeBackend::json(500, QJsonObject{{"error", "Documents are down"}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        auto *state = child<LoadedStateView>(s, "baState");
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Failed; }));
        QVERIFY(showsText(state, "Documents are down"));
        // After a failed load the chip carries its bare label, since "(0)" would claim that the
        // server had answered with no rows.
        QCOMPARE(child<QPushButton>(s, "baChip_NOT_RECORDED")->text(), QStringLiteral("Not Recorded"));
        QCOMPARE(child<QPushButton>(s, "baChip_ALL")->text(), QStringLiteral("All"));
        auto *retry = child<QPushButton>(state, "errorRetryButton");
        QVERIFY(retry->isVisible());

        // Scripting the same path again replaces the 500, so the next load, started by Retry,
        // succeeds.
        m_backend->on("GET", "/api/crm/ba-document-status/", FakeBackend::json(200, list));
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Rows; }));
        QCOMPARE(child<QPushButton>(s, "baChip_NOT_RECORDED")->text(), QStringLiteral("Not Recorded (1)"));

        m_backend->on("GET", "/api/crm/ba-document-status/",
                      FakeBackend::json(500, QJsonObject{{"error", "Documents are down"}}));
        click(s, "baRefresh");
        // The same 500 leads to Stale here and not to Failed, because rows from the earlier load
        // are there to keep.
        QVERIFY(waitUntil([state] { return state->phase() == LoadedStateView::Phase::Stale; }));
        QVERIFY(child<QWidget>(state, "loadedStateStale")->isVisible());
        QVERIFY(child<QWidget>(s, "baRows")->isVisible());
        QCOMPARE(child<QPushButton>(s, "baChip_NOT_RECORDED")->text(), QStringLiteral("Not Recorded (1)"));
    }

    // The reason in a 403 reply is shown in the server's own words, without the name of the
    // exception that carried it.
    void failedLoadShowsTheServersMessage()
    {
        m_backend->on("GET", "/api/crm/ba-document-status/", FakeBackend::json(403, QJsonObject{{"error", "Not allowed to view BA documents"}}));
        QVERIFY(m_fx.open(QSize(1200, 800), [](Navigator &n) { registerApprovalQueuesRoutes(n); }));
        auto *s = m_fx.push<BaDocumentStatusScreen>(approval_queues_routes::baDocumentStatus);
        QVERIFY(s);
        QVERIFY(waitForText(s, "Not allowed to view BA documents"));
        QVERIFY(!showsText(s, "Exception"));
    }
};

// The .moc include below is needed because a class with Q_OBJECT is declared in this source file
// and not in a header.
NORVANE_TEST(TstApprovalQueuesBaStatus)
#include "tst_approval_queues_ba_status.moc"
