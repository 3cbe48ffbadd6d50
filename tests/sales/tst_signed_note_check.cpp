/*
 * Drives the signed deal note check screen from the outside: a test queues the backend's answers,
 * opens the route, clicks painted parts of table cells, and then reads the proxy model, the
 * dialogs, the snack bar and the recorded requests. The desk is loaded once with all rows, and the
 * chips and search narrow them in memory, so a GET count shows whether something was really
 * reloaded. Verifying goes through a confirm dialog and a POST, and a successful one ends in a
 * second GET. Two tests at the end skip the screen and check the formatters and the models
 * directly.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "core/widgets/pill.h"
#include "tst_sale_detail_support.h"

#include "core/widgets/loaded_state.h"
#include "features/crm_client/services/crm_service.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/resizable_data_table.h"
#include "core/widgets/snack_bar.h"
#include "features/sales/models/signed_note_check_filter.h"
#include "features/sales/models/signed_note_check_model.h"
#include "features/sales/screens/signed_deal_note_check_screen.h"
#include "features/sales/widgets/deal_info_dialog.h"
#include "features/sales/widgets/signed_note_check_delegate.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using namespace sale_detail_test;
using namespace signed_note_check;
using Hit = SignedNoteCheckDelegate::Hit;
using norvane::test::child;
using norvane::test::click;
using norvane::test::fakeFileSaver;
using norvane::test::typeText;
using norvane::test::waitForDialog;

namespace {

const QString kCheckPath = QStringLiteral("/api/crm/signed-deal-note-check/");

// The default is a signed note still waiting for verification, with amounts that agree: 100 shares
// at 1234.5 make 123450. Overrides replace keys but cannot remove one; a test that needs a key
// missing removes it from the result.
QJsonObject checkRow(qint64 id, const QJsonObject &overrides = {})
{
    QJsonObject r{{"id", id},
                  {"sale_code", QStringLiteral("SAL-%1").arg(id)},
                  {"sale_person", "Asha Rao"},
                  {"sale_date", "2025-03-05"},
                  {"client_name", QStringLiteral("Client %1").arg(id)},
                  {"ba_name", "Kiran Shah"},
                  {"pan_no", "ABCDE1234F"},
                  {"product_short_name", "ORBIT"},
                  {"product_long_name", "Orbit Pharma Limited"},
                  {"quantity", 100},
                  {"rate", 1234.5},
                  {"total_payment", 123450},
                  {"deal_note_url", QStringLiteral("/media/deal_notes/SAL-%1.pdf").arg(id)},
                  {"signed_deal_note_url", QStringLiteral("/media/signed/SAL-%1.pdf").arg(id)},
                  {"deal_note_signed", true},
                  {"verified", false}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        r.insert(it.key(), *it);
    return r;
}

// Two pending rows (signed, unsigned) and two verified ones (with and without who and when).
QJsonArray checkRows()
{
    // The tests lean on these differences: only row 3 has a verifier and its own PAN, and row 4's
    // date cannot be read, so a search for a date matches three rows and not four.
    return QJsonArray{
        checkRow(1),
        checkRow(2, {{"deal_note_signed", false}, {"signed_deal_note_url", ""}}),
        checkRow(3, {{"verified", true},
                     {"verified_by", "Neha Kulkarni"},
                     {"verified_at", "06-03-2025 11:20"},
                     {"pan_no", "PQRSX9876Z"}}),
        checkRow(4, {{"verified", true}, {"sale_date", "yesterday"}}),
    };
}

// Read through the proxy, so the result shows the filter, the search and the sort order as the
// user sees them.
QStringList shownCheckCodes(SignedDealNoteCheckScreen *screen)
{
    QStringList out;
    for (int row = 0; row < screen->proxy()->rowCount(); ++row)
        out << screen->proxy()->index(row, DealCodeColumn).data().toString();
    return out;
}

// Rows are matched on SaleCodeRole and not on the displayed text, so a deal without a code can be
// found by passing an empty string. A row hidden by the current filter gives an invalid index.
QModelIndex checkCell(SignedDealNoteCheckScreen *screen, const QString &code, int column)
{
    auto *proxy = screen->proxy();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (proxy->index(row, DealCodeColumn).data(SaleCodeRole).toString() == code)
            return proxy->index(row, column);
    }
    return {};
}

// Clicks the part hit of the cell in the row of code.
bool clickCheckCell(SignedDealNoteCheckScreen *screen, const QString &code, int column, Hit hit)
{
    QTableView *view = screen->table()->view();
    const QModelIndex index = checkCell(screen, code, column);
    if (!index.isValid())
        return false;
    // Scrolling comes first because visualRect is relative to the viewport; taken earlier, the
    // rectangle could lie outside the visible area and the click would miss.
    view->scrollTo(index);
    const QRect part = SignedNoteCheckDelegate::hitRect(view->visualRect(index), index, hit);
    // An empty rectangle means the cell does not offer that part, for example no open button where
    // there is no document. A disabled button still has a rectangle, so true means that a click
    // was sent, not that it had an effect.
    if (part.isEmpty())
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, part.center());
    return true;
}

QStringList chipTexts(SignedDealNoteCheckScreen *screen)
{
    return {child<QPushButton>(screen, "chipPending")->text(),
            child<QPushButton>(screen, "chipVerified")->text(),
            child<QPushButton>(screen, "chipAll")->text()};
}

} // namespace

// The signed deal note check: rows, filters and search, the verify round trip and its right,
// the deal info, documents and failed loads.
class TstSignedNoteCheck : public QObject
{
    Q_OBJECT

    SaleDetailFixture fx;

    // The answers are given out in order, one per GET of the desk, and must be queued before the
    // route opens because opening it takes the first. A test that expects a reload passes a second
    // answer.
    SignedDealNoteCheckScreen *openCheck(const QList<FakeBackend::Response> &answers,
                                         const SaleDetailSession &session = {})
    {
        fx.setUp(session);
        fx.backend->onSequence("GET", kCheckPath, answers);
        auto *screen = fx.openRoute<SignedDealNoteCheckScreen>(sales_routes::signedDealNoteCheck());
        return screen;
    }

private slots:
    // Qt Test runs this after each test function and each data row, also when a check failed and
    // returned early, so the tests do not close the window themselves.
    void cleanup() { fx.tearDown(); }

    // Pending rows first; chips count all rows whatever the filter or search; the serial
    // counts the rows shown; empty texts follow the filter.
    void filtersAndCounts()
    {
        auto *screen = openCheck({FakeBackend::json(200, checkRows())});
        QVERIFY(screen);
        // The request asks for every status even though the desk starts on the pending rows; the
        // chip counts need the whole set.
        QCOMPARE(fx.backend->requests("GET", kCheckPath).first().query.query(), "status=all");
        QCOMPARE(chipTexts(screen), (QStringList{"Verify (2)", "Verified (2)", "All (4)"}));
        QCOMPARE(shownCheckCodes(screen), (QStringList{"SAL-1", "SAL-2"}));

        click(screen, "chipVerified");
        QCOMPARE(shownCheckCodes(screen), (QStringList{"SAL-3", "SAL-4"}));
        // SAL-4 is the fourth row of the data but the second one shown, so its serial is 2.
        QCOMPARE(screen->proxy()->index(1, SnoColumn).data(SerialRole).toInt(), 2);
        // The verifier and the time are joined when they are known. SAL-4 is verified with
        // neither, and gets a fixed text in place of an empty cell.
        QCOMPARE(checkCell(screen, "SAL-3", VerifyColumn).data(VerifiedTextRole).toString(),
                 "Neha Kulkarni • 06-03-2025 11:20");
        QCOMPARE(checkCell(screen, "SAL-4", VerifyColumn).data(VerifiedTextRole).toString(),
                 "Verified (before this check)");
        // A date that does not read as one is shown as sent.
        QCOMPARE(checkCell(screen, "SAL-4", SaleDateColumn).data().toString(), "yesterday");
        QCOMPARE(checkCell(screen, "SAL-3", SaleDateColumn).data().toString(), "05-03-2025");

        click(screen, "chipAll");
        QCOMPARE(shownCheckCodes(screen).size(), 4);
        // The chips are the one pill painter's: each shows its whole text, checked or not.
        for (const char *name : {"chipPending", "chipVerified", "chipAll"}) {
            auto *chip = child<QPushButton>(screen, name);
            // Measured in bold because bold text normally needs more width than regular: a label
            // that fits here also fits in the lighter weight.
            QFont bold = chip->font();
            bold.setBold(true);
            pill::Style style;
            style.padding = 14;
            style.height = chip->height();
            QVERIFY2(pill::fits(bold, chip->text(), style, chip->width(), chip), name);
        }
        QCOMPARE(checkCell(screen, "SAL-2", SignedNoteColumn).data().toString(), "Not signed yet");
        QCOMPARE(checkCell(screen, "SAL-2", VerifyColumn).data().toString(), "Verify (unsigned)");
    }

    // No rows is a valid answer, not an error: the chips show zeros and the text names what the
    // selected chip would have listed.
    void emptyDesk()
    {
        auto *screen = openCheck({FakeBackend::json(200, QJsonArray{})});
        QVERIFY(screen);
        QCOMPARE(chipTexts(screen), (QStringList{"Verify (0)", "Verified (0)", "All (0)"}));
        auto *empty = child<QLabel>(screen, "emptyText");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), "No signed deal notes waiting to verify");
        click(screen, "chipVerified");
        QCOMPARE(empty->text(), "Nothing verified yet");
        click(screen, "chipAll");
        QCOMPARE(empty->text(), "No fully paid deals yet");
    }

    // The search looks at codes, people, PAN, products and the date as shown (dd-MM-yyyy).
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("code") << "sal-3" << QStringList{"SAL-3"};
        // The spaces and the lower case are deliberate: the query is trimmed and compared without
        // regard to case, so " pqrsx " finds PQRSX9876Z.
        QTest::newRow("pan, lower case") << " pqrsx " << QStringList{"SAL-3"};
        QTest::newRow("verifier") << "neha" << QStringList{"SAL-3"};
        QTest::newRow("product") << "orbit pharma"
                                 << QStringList{"SAL-1", "SAL-2", "SAL-3", "SAL-4"};
        QTest::newRow("date as shown") << "05-03-2025" << QStringList{"SAL-1", "SAL-2", "SAL-3"};
        // The search works on the date as displayed, so the form the server sends finds nothing.
        // This is also the row that exercises the "No rows match" text.
        QTest::newRow("date as sent") << "2025-03-05" << QStringList{};
    }
    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, shown);
        auto *screen = openCheck({FakeBackend::json(200, checkRows())});
        QVERIFY(screen);
        // The desk opens on pending rows, which would hide SAL-3 and SAL-4 whatever the query.
        click(screen, "chipAll");
        typeText(screen, "searchField", query);
        QCOMPARE(shownCheckCodes(screen), shown);
        QCOMPARE(chipTexts(screen), (QStringList{"Verify (2)", "Verified (2)", "All (4)"}));
        if (shown.isEmpty()) {
            QCOMPARE(child<QLabel>(screen, "emptyText")->text(),
                     QStringLiteral("No rows match \"%1\"").arg(query));
        }
        click(screen, "clearSearch");
        QCOMPARE(child<QLineEdit>(screen, "searchField")->text(), QString());
        QCOMPARE(shownCheckCodes(screen).size(), 4);
    }

    // Verify asks first, sends {"sale": id}, keeps the button busy meanwhile, reports in green
    // and reloads; a deal without a code is named "this deal" and "Deal".
    void verifyRoundTrip_data()
    {
        QTest::addColumn<QJsonValue>("code");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        QTest::newRow("with code") << QJsonValue("SAL-1")
                                   << "Verify the signed deal note for SAL-1? It will move to "
                                      "Share Transfer to Client."
                                   << "SAL-1 verified -- moved to Share Transfer";
        QTest::newRow("without code") << QJsonValue(QJsonValue::Null)
                                      << "Verify the signed deal note for this deal? It will "
                                         "move to Share Transfer to Client."
                                      << "Deal verified -- moved to Share Transfer";
    }
    void verifyRoundTrip()
    {
        QFETCH(QJsonValue, code);
        QFETCH(QString, question);
        QFETCH(QString, message);
        QJsonObject row = checkRow(1);
        // The key is removed, not set to null, so this covers a row that arrives without any code.
        if (code.isNull())
            row.remove("sale_code");
        // The answer to the reload after a successful POST. The row comes back verified, which is
        // what the verified count further down waits for.
        const QJsonObject verified = checkRow(1, {{"verified", true}, {"verified_by", "Asha Rao"}});
        auto *screen = openCheck({FakeBackend::json(200, QJsonArray{row}),
                                  FakeBackend::json(200, QJsonArray{verified})});
        QVERIFY(screen);
        const QString shownCode = code.isNull() ? QString() : code.toString();
        fx.backend->on("POST", kCheckPath, FakeBackend::json(200, QJsonObject{{"ok", true}}));

        // "Cancel" sends nothing.
        QVERIFY(clickCheckCell(screen, shownCode, VerifyColumn, Hit::Verify));
        QDialog *ask = waitForDialog("verifyConfirmDialog");
        QVERIFY(ask);
        QCOMPARE(child<QLabel>(ask, "confirmText")->text(), question);
        QVERIFY(answerSaleDialog(ask, "confirmCancel"));
        QCOMPARE(fx.backend->pendingReplies("POST", kCheckPath), 0);

        // Holding the reply keeps the verification running for as long as the test needs;
        // otherwise the answer could arrive before the busy state is looked at.
        fx.backend->hold("POST", kCheckPath);
        QVERIFY(clickCheckCell(screen, shownCode, VerifyColumn, Hit::Verify));
        QVERIFY(answerSaleDialog(waitForDialog("verifyConfirmDialog"), "confirmVerify"));
        // Waits until the POST has reached the backend, so the busy checks below look at a request
        // under way and not at one still to be sent.
        QVERIFY(fx.backend->waitForHeld("POST", kCheckPath, 1));
        const QModelIndex cell = checkCell(screen, shownCode, VerifyColumn);
        QVERIFY(cell.data(BusyRole).toBool());
        QVERIFY(!SignedNoteCheckDelegate::verifyEnabled(cell));
        // A second press while it runs sends nothing and asks nothing.
        QVERIFY(clickCheckCell(screen, shownCode, VerifyColumn, Hit::Verify));
        QVERIFY(!norvane::test::openDialog("verifyConfirmDialog"));
        fx.backend->release("POST", kCheckPath);

        QVERIFY(fx.waitForSnack(message));
        QCOMPARE(SnackBar::current(screen)->kind(), SnackBar::Kind::Success);
        // One GET from opening the screen and one from the reload after success.
        QTRY_COMPARE(fx.backend->requests("GET", kCheckPath).size(), 2);
        QTRY_COMPARE(screen->model()->verifiedCount(), 1);
        const QList<RecordedRequest> posts = fx.backend->requests("POST", kCheckPath);
        // Three presses led here: one cancelled, one confirmed and one made while the button was
        // busy. Only the confirmed one may leave a request.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().json().toObject(), (QJsonObject{{"sale", 1}}));
    }

    // A refusal is shown with the server's text (or "Verify failed"); the row stays and its
    // button can be pressed again; nothing is reloaded.
    void verifyRefused_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        // The three rows cover the sources of the text: "detail", then "error", and the fixed
        // fallback when the body holds neither.
        QTest::newRow("403 with detail")
            << 403 << QJsonObject{{"detail", "You do not have permission to perform this action."}}
            << "You do not have permission to perform this action.";
        QTest::newRow("400 with error") << 400 << QJsonObject{{"error", "Signed deal note missing"}}
                                        << "Signed deal note missing";
        QTest::newRow("500 without text") << 500 << QJsonObject{} << "Verify failed";
    }
    void verifyRefused()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        auto *screen = openCheck({FakeBackend::json(200, QJsonArray{checkRow(1)})});
        QVERIFY(screen);
        fx.backend->on("POST", kCheckPath, FakeBackend::json(status, body));
        QVERIFY(clickCheckCell(screen, "SAL-1", VerifyColumn, Hit::Verify));
        QVERIFY(answerSaleDialog(waitForDialog("verifyConfirmDialog"), "confirmVerify"));
        QVERIFY(fx.waitForSnack(message));
        QCOMPARE(SnackBar::current(screen)->kind(), SnackBar::Kind::Error);
        // The busy mark must be cleared on failure too, or the row would stay locked until the
        // next load.
        QVERIFY(SignedNoteCheckDelegate::verifyEnabled(checkCell(screen, "SAL-1", VerifyColumn)));
        // The one GET is from opening the screen, so the refusal did not cause a reload.
        QCOMPARE(fx.backend->requests("GET", kCheckPath).size(), 1);
    }

    // An unsigned note may be verified only by a super user or a holder of the right; the
    // CRM role ADMIN alone does not grant it.
    void unsignedNeedsTheRight_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("plain user") << "SALES_MANAGER" << QStringList{} << false << false;
        // Holds an ordinary permission as well, to show that neither the role nor just any right
        // opens unsigned notes.
        QTest::newRow("admin role alone") << "ADMIN" << QStringList{"view_sales"} << false << false;
        QTest::newRow("holder of the right")
            << "SALES_MANAGER" << QStringList{"verify_unsigned_deal_note"} << false << true;
        QTest::newRow("super user") << "" << QStringList{} << true << true;
    }
    void unsignedNeedsTheRight()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, superUser);
        QFETCH(bool, allowed);
        auto *screen = openCheck(
            {FakeBackend::json(
                200, QJsonArray{checkRow(1), checkRow(2, {{"deal_note_signed", false}})})},
            {role, permissions, superUser});
        QVERIFY(screen);
        // Retried because the right need not be known the moment the screen opens; the cell's
        // state below depends on it.
        QTRY_COMPARE(screen->canVerifyUnsigned(), allowed);
        const QModelIndex unsignedCell = checkCell(screen, "SAL-2", VerifyColumn);
        QCOMPARE(SignedNoteCheckDelegate::verifyEnabled(unsignedCell), allowed);
        QCOMPARE(SignedNoteCheckDelegate::toolTip(unsignedCell, Hit::Verify),
                 allowed ? "Client has not signed yet -- you can still verify"
                         : "Client has not signed the deal note yet");
        // A signed note can be verified by anyone who sees the desk.
        QVERIFY(SignedNoteCheckDelegate::verifyEnabled(checkCell(screen, "SAL-1", VerifyColumn)));

        // Registered for both outcomes, so the two cases differ only in the user's rights and not
        // in what the backend would answer.
        fx.backend->on("POST", kCheckPath, FakeBackend::json(200, QJsonObject{}));
        // Succeeds in the refused case as well: the disabled button is still there to be clicked,
        // and the branches below tell whether the click did anything.
        QVERIFY(clickCheckCell(screen, "SAL-2", VerifyColumn, Hit::Verify));
        if (allowed) {
            QDialog *ask = waitForDialog("verifyConfirmDialog");
            QVERIFY(ask);
            // An unsigned note gets its own wording, so the user confirms knowing that the
            // client's signature is missing.
            QCOMPARE(child<QLabel>(ask, "confirmText")->text(),
                     "The client has NOT signed the deal note for SAL-2 yet. Verify it anyway? "
                     "It will move to Share Transfer to Client.");
            QVERIFY(answerSaleDialog(ask, "confirmVerify"));
            QTRY_COMPARE(fx.backend->requests("POST", kCheckPath).size(), 1);
        } else {
            // The disabled button asks nothing and sends nothing, nor does a direct call.
            detach(screen->verify(2));
            QVERIFY(!norvane::test::openDialog("verifyConfirmDialog"));
            QCOMPARE(fx.backend->pendingReplies("POST", kCheckPath), 0);
        }
    }

    // The deal link opens the row's details: amounts in rupees, "-" for what is absent.
    void dealInfo()
    {
        // Each override aims at one display rule: an amount that is not a number, an empty long
        // name, a verification without a name, and a sale date late enough in UTC to fall on the
        // next day in India.
        const QJsonObject row = checkRow(3, {{"verified", true},
                                             {"verified_at", "06-03-2025"},
                                             {"stamp_duty_value", "n/a"},
                                             {"product_long_name", ""},
                                             {"sale_date", "2025-03-05T23:30:00Z"},
                                             {"deal_note_recipient", "CLIENT"}});
        auto *screen = openCheck({FakeBackend::json(200, QJsonArray{row})});
        QVERIFY(screen);
        click(screen, "chipAll");
        QVERIFY(clickCheckCell(screen, "SAL-3", DealCodeColumn, Hit::DealCode));
        QDialog *dialog = waitForDialog("dealInfoDialog");
        QVERIFY(dialog);
        QCOMPARE(child<QLabel>(dialog, "dialogTitle")->text(), "Deal SAL-3");
        QHash<QString, QString> values;
        QStringList headings;
        // Pairs each line's "label" property with the text of its value label, so the checks below
        // can look values up by name and do not depend on the order of the lines.
        for (QWidget *line : dialog->findChildren<QWidget *>("dealInfoLine"))
            values.insert(line->property("label").toString(),
                          line->findChild<QLabel *>("dealInfoValue")->text());
        for (QLabel *heading : dialog->findChildren<QLabel *>("dealInfoHeading"))
            headings << heading->text();
        QCOMPARE(headings, (QStringList{"DEAL", "CLIENT", "SHARES", "PAYMENT", "DEAL NOTE"}));
        // 23:30 UTC on 5 March plus 5:30 hours is 05:00 on 6 March.
        QCOMPARE(values.value("Sale Date"), "06-03-2025"); // the India day of the moment
        QCOMPARE(values.value("Product"), "ORBIT");
        QCOMPARE(values.value("Rate"), "₹1,234.50");
        // Indian grouping: the last three digits, then pairs, so 123450 becomes 1,23,450.
        QCOMPARE(values.value("Total Payment"), "₹1,23,450.00");
        // "n/a" is present but is not a number, so it shows as zero rupees, while TDS was not sent
        // at all and shows "-".
        QCOMPARE(values.value("Stamp Duty"), "₹0.00");
        QCOMPARE(values.value("TDS"), "-");
        QCOMPARE(values.value("Sale Type"), "-");
        QCOMPARE(values.value("Signed"), "Yes");
        // With no verifier sent, the date stands alone, without the separator.
        QCOMPARE(values.value("Verification"), "06-03-2025");
        QCOMPARE(values.value("Sent To"), "CLIENT");
        QVERIFY(answerSaleDialog(dialog, "dealInfoClose"));
    }

    // "View" opens the stored document through the document opener, with the token.
    void opensADocument()
    {
        auto *screen = openCheck({FakeBackend::json(200, QJsonArray{checkRow(1)})});
        QVERIFY(screen);
        const QString path = QStringLiteral("/media/deal_notes/SAL-1.pdf");
        fx.backend->on("GET", path, FakeBackend::bytes(200, "%PDF-1.4 note", "application/pdf"));
        QVERIFY(clickCheckCell(screen, "SAL-1", DealNoteColumn, Hit::OpenDocument));
        QTRY_COMPARE(fakeFileSaver().openedFiles.size(), 1);
        // The file name is the last part of the document's path.
        QCOMPARE(fakeFileSaver().saves.first().fileName, "SAL-1.pdf");
        QVERIFY(fx.backend->requests("GET", path)
                    .first()
                    .header("Authorization")
                    .startsWith("Bearer "));
        // A missing document has no button.
        QJsonObject bare = checkRow(2, {{"deal_note_url", ""}});
        // Puts the row straight into the model without a load, replacing SAL-1, so no further
        // answer has to be queued.
        screen->model()->setRows({bare});
        // False because the cell has no open part. The next check finds the same cell, which rules
        // out a missing row as the reason.
        QVERIFY(!clickCheckCell(screen, "SAL-2", DealNoteColumn, Hit::OpenDocument));
        QCOMPARE(checkCell(screen, "SAL-2", DealNoteColumn).data().toString(), "Not generated");
    }

    // A first load that fails is an error with a retry, never an empty desk; unreadable entries
    // (an id that is not a number included) are left out and counted. A refresh is the desk
    // again (the chips and the search narrow it in memory): its failure keeps the rows under
    // the not-current notice, and Try again brings them back current.
    void failedLoads()
    {
        // Used in order by the opening load, the retry and the refresh. In the second answer 7,
        // "x" and the row with id "abc" cannot be read, which gives the three skipped items and
        // leaves SAL-1.
        auto *screen = openCheck(
            {FakeBackend::json(403, QJsonObject{{"detail", "Not allowed"}}),
             FakeBackend::json(200, QJsonArray{checkRow(1), 7, "x", checkRow(5, {{"id", "abc"}})}),
             FakeBackend::json(500, QJsonObject{{"detail", "Server down"}})});
        QVERIFY(screen);
        auto *error = child<ErrorRetryBlock>(screen, "loadedStateError");
        QVERIFY(error->isVisible());
        QCOMPARE(error->message(), "Failed to load: Not allowed");

        click(error, "errorRetryButton");
        QTRY_COMPARE(shownCheckCodes(screen), QStringList{"SAL-1"});
        QCOMPARE(screen->state()->skipped(), 3);
        QCOMPARE(child<QLabel>(screen, "loadedStateSkipped")->text(),
                 "3 items could not be read and are not shown.");

        // Takes the third answer, the 500. Rows are already on screen by now, so the state becomes
        // Stale and the table stays, unlike after the failed first load.
        detach(screen->fetch());
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Stale);
        QCOMPARE(screen->state()->message(), "Failed to load: Server down");
        QVERIFY(!error->isVisible());
        QVERIFY(screen->table()->isVisible());
        QCOMPARE(shownCheckCodes(screen), QStringList{"SAL-1"});
        auto *notice = child<QWidget>(screen, "loadedStateStale");
        QVERIFY(notice->isVisible());
        // The queued answers are used up, so the retry needs one of its own. It holds a second
        // row, which proves that the table shows new data and not the kept rows.
        fx.backend->on("GET", kCheckPath,
                       FakeBackend::json(200, QJsonArray{checkRow(1), checkRow(2)}));
        click(notice, "loadedStateStaleRetry");
        QTRY_COMPARE(screen->state()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(shownCheckCodes(screen), (QStringList{"SAL-1", "SAL-2"}));
        QVERIFY(!notice->isVisible());
    }

    // No answer in time to a verification: the desk is read again; the sale verified there
    // is a success after one POST, else the user may verify again.
    void verifyTimeOut_data()
    {
        QTest::addColumn<bool>("verified");
        QTest::newRow("verified") << true;
        QTest::newRow("not verified") << false;
    }
    void verifyTimeOut()
    {
        QFETCH(bool, verified);
        auto *screen =
            openCheck({FakeBackend::json(200, QJsonArray{checkRow(1)}),
                       FakeBackend::json(200, QJsonArray{checkRow(1, {{"verified", verified}})})});
        QVERIFY(screen);
        fx.backend->on("POST", kCheckPath, FakeBackend::json(200, QJsonObject{}));
        // The POST reaches the backend but its reply is kept back, which is how the screen sees a
        // server that does not answer in time.
        fx.backend->hold("POST", kCheckPath);
        // Shortened so that the test does not sit out the full limit. The value is static and
        // shared with the tests that run later, so the guard puts it back even when a check
        // returns early.
        CRMService::s_resultTimeout = std::chrono::milliseconds(200);
        const auto restore =
            qScopeGuard([] { CRMService::s_resultTimeout = CRMService::kResultTimeout; });
        // verify waits for the user's answer to the dialog, so it is detached and the test goes on
        // to give that answer.
        detach(screen->verify(1));
        QDialog *ask = waitForDialog("verifyConfirmDialog");
        QVERIFY(ask);
        QVERIFY(answerSaleDialog(ask, "confirmVerify"));
        QVERIFY(fx.waitForSnack("No answer from the server in time: the verification may or may "
                                "not have been recorded. Checking…"));
        // Put back as soon as the timeout has been reported, so nothing after this point runs
        // under the short limit.
        CRMService::s_resultTimeout = CRMService::kResultTimeout;
        if (verified) {
            // The same text as after an ordinary success: the second GET showed the sale as
            // verified, so the lost reply no longer matters.
            QVERIFY(fx.waitForSnack("SAL-1 verified -- moved to Share Transfer"));
        } else {
            QVERIFY(fx.waitForSnack("The verification was not recorded. You can try again."));
            QTRY_VERIFY(!screen->model()->isBusy(1));
        }
        // After a timeout the result is looked up and the POST is not sent again, since the first
        // one may have been recorded.
        QCOMPARE(fx.backend->requests("POST", kCheckPath).size(), 1);
        // Lets the held reply go before the backend is torn down.
        fx.backend->releaseAll();
    }

    // Each value goes through both formatters. An absent or null value gives an empty text in
    // both, while text that is not a number becomes zero rupees as an amount and is shown
    // unchanged as a date.
    void formats_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("amount");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << ""
                                << "";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << ""
                              << "";
        QTest::newRow("iso date") << QJsonValue("2025-04-01") << "01-04-2025"
                                  << "₹0.00";
        QTest::newRow("number") << QJsonValue(123456.5) << "123456.5"
                                << "₹1,23,456.50";
        // Amounts are rounded to two decimals, so 99.999 carries over to 100.00; the date
        // formatter leaves the same text alone.
        QTest::newRow("text number") << QJsonValue("99.999") << "99.999"
                                     << "₹100.00";
        QTest::newRow("not a date") << QJsonValue("5 March") << "5 March"
                                    << "₹0.00";
    }
    void formats()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, date);
        QFETCH(QString, amount);
        QCOMPARE(formatDate(value), date);
        QCOMPARE(formatAmount(value), amount);
    }

    void modelTester()
    {
        SignedNoteCheckModel model;
        SignedNoteCheckFilter filter;
        filter.setSourceModel(&model);
        // Both testers are attached before the first change, so they follow every reset, update
        // and filter step below and report a broken model signal or index as a test failure.
        QAbstractItemModelTester sourceTester(
            &model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester filterTester(
            &filter, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<QJsonObject> rows;
        for (const QJsonValue &v : checkRows())
            rows << v.toObject();
        model.setRows(rows);
        model.setBusy(1, true);
        model.setCanVerifyUnsigned(true);
        filter.setFilter(Filter::All);
        filter.setQuery("sal-2");
        QCOMPARE(filter.rowCount(), 1);
        model.setBusy(1, false);
        // Emptied while a query is still set, so the filter has to follow the removal of a row it
        // is showing.
        model.setRows({});
        QCOMPARE(filter.rowCount(), 0);
    }

    // An older load answering after a newer one leaves the newer rows.
    void newestLoadWins()
    {
        auto *screen = openCheck({FakeBackend::json(200, QJsonArray{checkRow(1)})});
        QVERIFY(screen);
        QTRY_COMPARE(shownCheckCodes(screen).size(), 1);
        // The first answer belongs to the older load and has two pending rows, the second to the
        // newer one and has only SAL-3. The final condition asks for exactly one row, so it fails
        // if the older rows replace the newer ones or are added to them.
        const QString failure = norvane::test::olderAnswerLoses(
            *fx.backend,
            {"GET", kCheckPath, FakeBackend::json(200, QJsonArray{checkRow(2), checkRow(4)}),
             FakeBackend::json(200, QJsonArray{checkRow(3)}), [&] { detach(screen->fetch()); },
             [&] {
                 return !screen->isLoading() && screen->proxy()->rowCount() == 1
                        && checkCell(screen, "SAL-3", DealCodeColumn).isValid();
             }});
        // The helper returns an empty text on success, and otherwise the reason, which becomes the
        // failure message.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstSignedNoteCheck)

#include "tst_signed_note_check.moc"
