/*
 * Drives the payment detail sheet in a real window over the fake backend and reads the result back
 * through widget object names. Tests that need a payment start from one approved receipt, change
 * single keys and parse it with SharePayment::fromJson, so the parsing is exercised too. The
 * helper open starts the sheet and records its later answer in m_closed and m_result, which the
 * tests poll. Answers must be registered on the backend before the click that fetches them.
 */
#include "support/fake_file_saver.h"
#include "support/norvane_test.h"
#include "tst_payment_reversal_support.h"

#include "core/widgets/copyable_code.h"
#include "core/widgets/sheet_host.h"
#include "features/payments/payment_detail_look.h"
#include "features/payments/widgets/payment_detail_sheet.h"
#include "features/payments/widgets/payment_proof_viewer.h"
#include "features/payments/widgets/payment_reversal_sheet.h"
#include "features/payments/widgets/payment_status_chip.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace payment_reversal_test;
using norvane::test::child;
using norvane::test::click;
using norvane::test::showsText;

namespace {

// An approved client receipt; overrides replace or add keys.
SharePayment paymentDetailPayment(const QJsonObject &overrides = {})
{
    // The gaps are deliberate inputs for the field test: the bank is empty, and vendor, associate,
    // purchase and remarks have no key at all. The amount is a string with Indian grouping while
    // the balances are numbers, and 150225.5 less 150000 leaves the 225.5 still due.
    QJsonObject p{{"id", 501},
                  {"group_code", "TEMP_1743580800000"},
                  {"payment_type", "RECEIVE"},
                  {"status", "APPROVED"},
                  {"payment_amount", "1,50,000"},
                  {"payment_date", "2025-04-02"},
                  {"payment_mode", "NEFT"},
                  {"bank_name", ""},
                  {"utr_no", "HDFCN001"},
                  {"client_name", "Kavya Menon"},
                  {"sale_code", "SALE-0107"},
                  {"ba_rate", 2.5},
                  {"already_received", 150000},
                  {"net_receivable", 150225.5},
                  {"remaining_client", 225.5},
                  {"processed_by_name", "Asha Rao"},
                  {"approved_by_name", "Ravi Iyer"},
                  {"approved_at", "2025-04-02T10:00:00Z"},
                  {"screenshot", "/media/proofs/receipt.png"}};
    // insert overwrites, so {"screenshot", null} takes the proof away from the base payment.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        p.insert(it.key(), *it);
    return SharePayment::fromJson(p);
}

// The value shown in the row labelled label: a label's text or a code's shown text.
QString paymentDetailValue(const QWidget *sheet, const QString &label)
{
    // Rows share one object name and are told apart by their rowLabel property; the first row with
    // the label and a readable value wins.
    for (auto *row : sheet->findChildren<QWidget *>("paymentRow")) {
        if (row->property("rowLabel").toString() != label)
            continue;
        auto *value = row->findChild<QWidget *>("paymentValue");
        if (auto *code = qobject_cast<CopyableCode *>(value))
            return code->shownText();
        if (auto *text = qobject_cast<QLabel *>(value))
            return text->text();
    }
    // Differs from the "-" of an empty field, so a missing row cannot pass for an empty one. A
    // value widget of another kind ends here too.
    return QStringLiteral("<no row>");
}

// A real 40 by 20 PNG made in memory, so that the viewer has something it can decode.
QByteArray paymentDetailPng()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, as a buffer has no file name to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// The payment detail sheet: every field, who is offered the reversal, the reversal from the
// sheet and the payment proof.
class TstPaymentDetailSheet : public QObject
{
    Q_OBJECT

    Fixture fx;
    // Kept apart from m_result, because false there means both "still open" and "closed without a
    // reversal".
    bool m_closed = false;
    bool m_result = false;

    PaymentDetailSheet *open(const SharePayment &payment, bool canReverse = true)
    {
        // One test object serves all the test functions and data rows, so the last answer has to
        // be cleared before a new sheet opens.
        m_closed = false;
        m_result = false;
        // The window is the context: if it is destroyed while the sheet is open, the callback is
        // dropped instead of running late into another test.
        QCoro::connect(payment_detail_sheet::openPaymentDetail(fx.page(), payment, canReverse),
                       fx.window.get(), [this](bool reversed) {
                           m_result = reversed;
                           m_closed = true;
                       });
        // The search covers the whole window and takes the first match, so a test opens one detail
        // sheet only.
        PaymentDetailSheet *sheet = nullptr;
        // Null when none comes; the caller checks.
        (void)QTest::qWaitFor(
            [&] { return (sheet = fx.window->findChild<PaymentDetailSheet *>()); });
        return sheet;
    }

private slots:
    // Qt Test runs this before each test function and each data row, and cleanup after it even
    // when a check failed, so no window is carried over.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // The status chip is a painted pill in the status colour on its tint, as wide as its
    // text needs: a long status is never cut while the chip has its own width.
    void statusChipLook_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("approved") << "APPROVED";
        QTest::newRow("reversed") << "REVERSED";
        // Tests two things at once: a status the look does not know, and a text wider than the
        // host.
        QTest::newRow("long unknown") << "AWAITING SECOND APPROVAL FROM THE FINANCE CONTROLLER";
    }

    void statusChipLook()
    {
        QFETCH(QString, status);
        QWidget host;
        auto *row = new QHBoxLayout(&host);
        auto *chip = new PaymentStatusChip(status, &host);
        row->addWidget(chip);
        // The stretch takes the spare width, so a short status is not drawn out across the row.
        row->addStretch(1);
        host.resize(200, 60); // narrower than the long text: the layout must not squeeze it
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const pill::Style &style = chip->pillStyle();
        // The expected colours come from the same look functions, so this checks that the chip
        // follows them, not which shades they hold.
        QCOMPARE(style.foreground,
                 purchase_look::color(payment_detail_look::statusColor(status)));
        QCOMPARE(style.background, purchase_look::tint(payment_detail_look::statusColor(status),
                                                       payment_detail_look::chipTint));
        QVERIFY(chip->width() >= pill::sizeFor(chip->font(), status, style, chip).width());
        // Getting the full status back at the chip's real width proves that nothing was elided;
        // the tooltip is then empty.
        QCOMPARE(pill::shownText(chip->font(), status, style, chip->width(), chip), status);
        QVERIFY(chip->toolTip().isEmpty());
        QImage image(chip->size(), QImage::Format_ARGB32);
        // White shows through wherever the chip paints nothing, so an unpainted pill would not
        // match the tint.
        image.fill(Qt::white);
        chip->render(&image);
        // Half way across and two pixels down lies inside the pill, away from the rounded ends and
        // above the letters. QColor made from a pixel value drops the alpha, so the match also
        // needs an opaque background.
        QCOMPARE(QColor(image.pixel(chip->width() / 2, 2)), style.background);
    }

    void fieldsShown()
    {
        PaymentDetailSheet *sheet = open(paymentDetailPayment());
        QVERIFY(sheet);
        QCOMPARE(child<PaymentStatusChip>(sheet, "paymentStatusChip")->text(), "APPROVED");
        QCOMPARE(child<CopyableCode>(sheet, "paymentGroupCode")->shownText(), "TEMP_1743580800000");
        QStringList sections;
        for (auto *s : sheet->findChildren<QLabel *>("paymentSection"))
            sections << s->text();
        // The order counts as well as the names, and an approved payment has no REVERSAL section.
        QCOMPARE(sections, (QStringList{"PAYMENT", "PARTIES", "DEALS", "BALANCES", "AUDIT"}));
        // "1,50,000" comes back as ₹1,50,000.00, so the string was parsed and formatted anew. A
        // missing text shows "-", but the missing paid balance shows ₹0.00. The rate of 2.50 alone
        // does not make "Has Associate" a yes. 10:00 UTC appears as 03:30 PM, five and a half
        // hours ahead.
        const QList<QPair<QString, QString>> rows{{"Type", "RECEIVE"},
                                                  {"Payment for", "Client Receipt"},
                                                  {"Amount", "₹1,50,000.00"},
                                                  {"Date", "02-04-25"},
                                                  {"Mode", "NEFT"},
                                                  {"Bank", "-"},
                                                  {"UTR / Ref no", "HDFCN001"},
                                                  {"Client", "Kavya Menon"},
                                                  {"Vendor", "-"},
                                                  {"Associate", "-"},
                                                  {"Buy deal", "-"},
                                                  {"Sale deal", "SALE-0107"},
                                                  {"Associate rate", "₹2.50"},
                                                  {"Has Associate", "No"},
                                                  {"Already paid", "₹0.00"},
                                                  {"Already received", "₹1,50,000.00"},
                                                  {"Net receivable", "₹1,50,225.50"},
                                                  {"Remaining client", "₹225.50"},
                                                  {"Processed by", "Asha Rao"},
                                                  {"Approved at", "2 Apr 2025, 03:30 PM"},
                                                  {"Remarks", "-"}};
        for (const auto &[label, value] : rows)
            QCOMPARE(paymentDetailValue(sheet, label), value);
        // Index 6 counts from zero down the rows: Type, Payment for, Amount, Date, Mode, Bank,
        // then UTR / Ref no. A row added above it shifts the index.
        auto *utr =
            child<CopyableCode>(sheet->findChildren<QWidget *>("paymentRow").at(6), "paymentValue");
        QVERIFY(utr->hasCopyButton());
        QVERIFY(child<QPushButton>(sheet, "reversePayment")->isVisible());
        QCOMPARE(child<QPushButton>(sheet, "openPaymentProof")->property("proofKind"), "image");

        click(sheet, "paymentDetailClose");
        // Wait for the close first: m_result starts as false, so the next check means nothing
        // before the answer has come.
        QTRY_VERIFY(m_closed);
        QVERIFY(!m_result);
    }

    void reversedPayment_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        QTest::newRow("with voucher") << "CV-2526-0042"
                                      << "CV-2526-0042";
        QTest::newRow("empty voucher") << ""
                                       << "-";
    }
    void reversedPayment()
    {
        QFETCH(QString, code);
        QFETCH(QString, shown);
        // The null screenshot replaces the base path, which is why no proof button is expected
        // below.
        PaymentDetailSheet *sheet =
            open(paymentDetailPayment({{"status", "REVERSED"},
                                       {"reversal_code", code},
                                       {"reversed_by_name", "Ravi Iyer"},
                                       {"reversed_at", "2025-04-10T04:30:00Z"},
                                       {"reversal_reason", "NEFT returned"},
                                       {"screenshot", QJsonValue::Null}}));
        QVERIFY(sheet);
        QVERIFY(showsText(sheet, "REVERSAL", norvane::test::TextMatch::Exact));
        QCOMPARE(paymentDetailValue(sheet, "Contra voucher"), shown);
        QCOMPARE(paymentDetailValue(sheet, "Reversed by"), "Ravi Iyer");
        QCOMPARE(paymentDetailValue(sheet, "Reversed at"), "10 Apr 2025, 10:00 AM");
        QCOMPARE(paymentDetailValue(sheet, "Reason"), "NEFT returned");
        // Plain findChild, since null is the wanted answer here.
        QVERIFY(!sheet->findChild<QPushButton *>("reversePayment"));
        QVERIFY(!sheet->findChild<QPushButton *>("openPaymentProof"));
    }

    void reversalOffered_data()
    {
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QJsonObject>("overrides");
        QTest::addColumn<bool>("offered");
        // The first row meets all the conditions and each later one breaks a single one: the
        // right, the status, its exact upper case spelling, or the id.
        QTest::newRow("allowed, approved") << true << QJsonObject{} << true;
        QTest::newRow("not allowed") << false << QJsonObject{} << false;
        QTest::newRow("pending") << true << QJsonObject{{"status", "PENDING"}} << false;
        QTest::newRow("lower case") << true << QJsonObject{{"status", "approved"}} << false;
        QTest::newRow("without id") << true << QJsonObject{{"id", QJsonValue::Null}} << false;
    }
    void reversalOffered()
    {
        QFETCH(bool, allowed);
        QFETCH(QJsonObject, overrides);
        QFETCH(bool, offered);
        PaymentDetailSheet *sheet = open(paymentDetailPayment(overrides), allowed);
        QVERIFY(sheet);
        QCOMPARE(sheet->offersReversal(), offered);
        // The button must agree with offersReversal, so the sheet cannot claim one thing and show
        // another.
        QCOMPARE(sheet->findChild<QPushButton *>("reversePayment") != nullptr, offered);
    }

    void permission_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("superUser");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("holds the right")
            << "ACCOUNTS" << QStringList{"reverse_payment"} << false << true;
        // The admin and the super user hold no listed right, so each passes by role or flag alone.
        // The last row shows that a right to reverse deals does not cover payments.
        QTest::newRow("CRM admin") << "ADMIN" << QStringList{} << false << true;
        QTest::newRow("super user") << "" << QStringList{} << true << true;
        QTest::newRow("other rights")
            << "ACCOUNTS" << QStringList{"reverse_deal"} << false << false;
    }
    void permission()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, permissions);
        QFETCH(bool, superUser);
        QFETCH(bool, allowed);
        // init has already signed in the default user, so that session is taken down before the
        // row's own is set up; cleanup ends the second one.
        fx.tearDown();
        fx.setUp({role, permissions, superUser});
        QCOMPARE(norvane::test::await(payment_detail_sheet::canReversePayments()), allowed);
    }

    // Cancelling the reversal leaves the detail open; a reversal closes both and answers true.
    void reversalFromTheSheet()
    {
        // With no warnings and no confirmation required, a reason and one press of the button are
        // enough to reverse.
        fx.backend->on("GET", kPreview,
                       FakeBackend::json(200, impact({{"warnings", QJsonArray{}},
                                                      {"requires_confirmation", false}})));
        // Both values return in the snack: the voucher code, and the count of 1 that makes it "1
        // ledger line" in the singular.
        fx.backend->on("POST", kReverse,
                       FakeBackend::json(200, QJsonObject{{"reversal_code", "CV-5"},
                                                          {"ledger_lines_posted", 1}}));
        PaymentDetailSheet *detail = open(paymentDetailPayment());
        QVERIFY(detail);
        const auto reversalSheet = [this] {
            PaymentReversalSheet *sheet = nullptr;
            (void)QTest::qWaitFor([&] {
                // Looked up afresh on each pass, because the sheet appears some time after the
                // click and the second opening makes a new one.
                sheet = fx.window->findChild<PaymentReversalSheet *>();
                return sheet && !sheet->isLoading();
            });
            return sheet;
        };
        click(detail, "reversePayment");
        PaymentReversalSheet *sheet = reversalSheet();
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "reversalGroupCode")->text(), "TEMP_1743580800000");
        // A second press while the reversal sheet is open opens nothing more.
        QVERIFY(!child<QPushButton>(detail, "reversePayment")->isEnabled());
        click(sheet, "reversalCancel");
        // The cancelled sheet must be gone before the next press, or reversalSheet could pick it
        // up instead of the new one.
        QTRY_VERIFY(!fx.window->findChild<PaymentReversalSheet *>());
        QVERIFY(!m_closed);
        QVERIFY(child<QPushButton>(detail, "reversePayment")->isEnabled());

        click(detail, "reversePayment");
        sheet = reversalSheet();
        QVERIFY(sheet);
        QTest::keyClicks(child<QPlainTextEdit>(sheet, "reversalReason"), "NEFT returned");
        click(sheet, "reverseButton");
        // Reversing closes the detail without another click, and its answer is now true.
        QTRY_VERIFY(m_closed);
        QVERIFY(m_result);
        QTRY_VERIFY(!fx.window->findChild<PaymentDetailSheet *>());
        QVERIFY(!fx.window->findChild<PaymentReversalSheet *>());
        QVERIFY(fx.waitForSnack("Reversed. Contra voucher CV-5 posted (1 ledger line)."));
        // Two openings at two reads each make 4, the cancelled one included.
        QCOMPARE(fx.requests("GET", kPreview).size(), 4); // a preview and a note each time
        // Only the second pass posts; cancelling sent nothing.
        QCOMPARE(fx.requests("POST", kReverse).size(), 1);
    }

    // A PDF proof goes through the document opener with the token, never the image view.
    void pdfProof()
    {
        // The upper case extension and the "?v=2" added below check that the kind is found
        // whatever the case and with a query behind the name. The opened file must keep its name
        // without the query.
        const QString path = QStringLiteral("/media/proofs/receipt.PDF");
        fx.backend->on("GET", path, FakeBackend::bytes(200, "%PDF-1.4 proof", "application/pdf"));
        PaymentDetailSheet *sheet = open(paymentDetailPayment({{"screenshot", path + "?v=2"}}));
        QVERIFY(sheet);
        QCOMPARE(child<QPushButton>(sheet, "openPaymentProof")->property("proofKind"), "pdf");
        click(sheet, "openPaymentProof");
        // The fake saver records the file instead of starting a desktop program.
        QTRY_COMPARE(norvane::test::fakeFileSaver().openedFiles.size(), 1);
        QVERIFY(norvane::test::fakeFileSaver().openedFiles.first().endsWith("receipt.PDF"));
        QCOMPARE(fx.requests("GET", path).first().header("Authorization").left(7), "Bearer ");
        QVERIFY(!fx.window->findChild<PaymentProofViewer *>());
        QVERIFY(!m_closed);
    }

    // An image proof shows in the viewer, fetched with the token, and can be zoomed.
    void imageProof()
    {
        fx.backend->on("GET", "/media/proofs/receipt.png",
                       FakeBackend::bytes(200, paymentDetailPng(), "image/png"));
        PaymentDetailSheet *sheet = open(paymentDetailPayment());
        QVERIFY(sheet);
        click(sheet, "openPaymentProof");
        PaymentProofViewer *viewer = nullptr;
        // The assignment sits inside the condition so that each retry searches again; loading must
        // also have ended before the image is checked.
        QTRY_VERIFY((viewer = fx.window->findChild<PaymentProofViewer *>()) &&
                    !viewer->isLoading());
        QVERIFY(viewer->hasImage());
        QVERIFY(fx.requests("GET", "/media/proofs/receipt.png")
                    .first()
                    .header("Authorization")
                    .startsWith("Bearer "));
        // The fitted scale depends on the sizes of image and viewer, so zoom is compared with this
        // starting value and not with a fixed number.
        const qreal fitted = viewer->zoom();
        click(viewer, "proofZoomIn");
        QVERIFY(viewer->zoom() > fitted);
        click(viewer, "proofZoomOut");
        // One step in and one step out must cancel out.
        QCOMPARE(viewer->zoom(), fitted);
        click(viewer, "proofClose");
        // The next part searches for a viewer again, so the old one has to be gone by then.
        QTRY_VERIFY(!fx.window->findChild<PaymentProofViewer *>());
        QVERIFY(!m_closed); // the detail stays

        // Registering the same path again replaces the image with a 404, and the second viewer
        // meets the failure because it fetches anew.
        fx.backend->on("GET", "/media/proofs/receipt.png", FakeBackend::json(404, QJsonObject{}));
        click(sheet, "openPaymentProof");
        QTRY_VERIFY((viewer = fx.window->findChild<PaymentProofViewer *>()) &&
                    !viewer->isLoading());
        QVERIFY(!viewer->hasImage());
        QVERIFY(child<QLabel>(viewer, "proofFailure")->isVisible());
        QCOMPARE(child<QLabel>(viewer, "proofFailure")->text(),
                 QStringLiteral("This screenshot could not be displayed."));
        QCOMPARE(child<QLabel>(viewer, "proofFailureHint")->text(),
                 QStringLiteral("Reload the screen to refresh the link, or open the file in your "
                                "browser."));
        // Without an image there is nothing to scale.
        QVERIFY(!child<QWidget>(viewer, "proofZoomIn")->isEnabled());
        // "Open in browser" hands the address to the document opener.
        auto *browser = child<QPushButton>(viewer, "proofOpenInBrowser");
        QCOMPARE(browser->text(), QStringLiteral("Open in browser"));
        // Counted after the failed load, so the one extra request can come only from the browser
        // button. The path still answers 404, so the check is that the file is asked for, not that
        // it opens.
        const qsizetype fetched = fx.requests("GET", "/media/proofs/receipt.png").size();
        click(browser);
        QTRY_COMPARE(fx.requests("GET", "/media/proofs/receipt.png").size(), fetched + 1);
    }

    // While the image loads: "Loading screenshot..." in a 240-high box; the viewer is at most
    // 900 by 720.
    void imageProofLoading()
    {
        // Larger than 900 by 720 both ways, so the size checks below test the viewer's own limit
        // and not the window's.
        fx.window->resize(1600, 1000);
        fx.backend->on("GET", "/media/proofs/receipt.png",
                       FakeBackend::bytes(200, paymentDetailPng(), "image/png"));
        // Keeps the answer back until releaseAll; otherwise the loading state could be over before
        // it is checked.
        fx.backend->hold("GET", "/media/proofs/receipt.png");
        PaymentDetailSheet *sheet = open(paymentDetailPayment());
        QVERIFY(sheet);
        click(sheet, "openPaymentProof");
        PaymentProofViewer *viewer = nullptr;
        // Waits just for the viewer to exist, unlike imageProof, since loading cannot end while
        // the answer is held.
        QTRY_VERIFY((viewer = fx.window->findChild<PaymentProofViewer *>()));
        QVERIFY(viewer->isLoading());
        auto *text = child<QLabel>(viewer, "proofLoadingText");
        QTRY_VERIFY(text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Loading screenshot..."));
        QCOMPARE(text->parentWidget()->height(), 240);
        QVERIFY(viewer->width() <= 900 && viewer->height() <= 720);
        // The held answer now arrives, and the same viewer must go from the loading box to the
        // image.
        fx.backend->releaseAll();
        QTRY_VERIFY(!viewer->isLoading());
        QVERIFY(viewer->hasImage());
    }
};

// The class has Q_OBJECT inside a .cpp, so the moc output is included after it; without that the
// meta object is undefined at link time.
NORVANE_TEST(TstPaymentDetailSheet)

#include "tst_payment_detail_sheet.moc"
