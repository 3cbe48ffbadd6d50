/*
 * Tests settling stamp duty from the payment form, from the pure parts up to full runs against a
 * fake backend. The first tests feed JSON built rows into the chip, target, dialog and report code
 * and compare plain values. The later ones open a form with one sale, click its settle cell, fill
 * in the dialog, then check the request sent, the snack shown and whether the deals were loaded
 * again. Those runs share the session, window, entry and form held by the test class, which
 * openForm fills and cleanup takes down after each test or data row.
 */
#include "tst_payment_entry_fixture.h"

#include "support/norvane_test.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/net/error_text.h"
#include "core/widgets/snack_bar.h"
#include "features/crm_client/services/crm_service.h"
#include "features/payments/widgets/payment_form_settle_dialog.h"
#include "features/payments/widgets/payment_form_stamp_settle.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QToolButton>

using namespace payment_entry_test;
namespace settle = payment_stamp_settle;

namespace {

// One path for answering, holding and counting the POST, so a test cannot set up one address and
// count another.
const QString kSettlePath = QStringLiteral("/api/crm/stamp/settle/");

// Sale 7 with 150 of stamp pending unless a row says otherwise: the fields in `more` are laid over
// the base record, so {"remaining_stamp", 0} turns it into a settled sale.
ShareSale settleSale(const QJsonObject &more)
{
    return ShareSale::fromJson(sale(7, 1000, 0, 150, more));
}

// Purchase 9. Rows that need stamp duty on it give the stamp fields themselves through `more`.
SharePurchase settlePurchase(const QJsonObject &more)
{
    return SharePurchase::fromJson(purchase(9, 500, more));
}

// Flattens the payers to strings such as "BA=Associate", so that one QCOMPARE checks codes,
// labels, count and order together and prints them readably when they differ.
QStringList settleCodes(const StampSettleTarget &target)
{
    QStringList codes;
    for (const StampPayerChoice &p : target.payers)
        codes.append(p.code + QLatin1Char('=') + p.label);
    return codes;
}

QString settleLabelText(const QWidget *root, const QString &name)
{
    const auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QStringLiteral("<none>");
}

} // namespace

class TstPaymentFormSettle : public QObject
{
    Q_OBJECT

    Session m_session;
    // The window holds the form, and the form's cells were given a pointer to the controller
    // inside m_entry. This is why cleanup closes the window before it resets the entry.
    norvane::test::WindowFixture m_fx;
    std::unique_ptr<Entry> m_entry;
    // A QPointer because the form belongs to the window's stack and one test deletes it midway: it
    // turns null by itself, and cellButton checks for that.
    QPointer<QWidget> m_form;

    // A receiving form on client 41 with sale 7 (150 stamp pending), shown in the window's
    // stack with the sale's settle cell on it.
    bool openForm()
    {
        // The order matters: the session must run and have its sales ready before choose(41) asks
        // for the client's deals. The check for exactly one payable sale makes first() valid below
        // and shows that the load has finished.
        m_session.start(QStringLiteral("SALES"), {QStringLiteral("settle_stamp_duty")});
        m_session.serveSales(QJsonArray{sale(7, 1000, 0, 150)});
        m_entry = std::make_unique<Entry>();
        if (!m_entry->choose(41) || m_entry->c().payableSales().size() != 1)
            return false;
        if (!m_fx.open(QSize(1280, 800)))
            return false;
        m_form = new QWidget;
        m_form->setObjectName(QStringLiteral("settleForm"));
        m_fx.stack->addWidget(m_form);
        m_fx.stack->setCurrentWidget(m_form);
        // The form is passed twice, first as the form the settlement belongs to and then as the
        // cell's parent. Tests that hold a cell in a unique_ptr leave the parent out.
        auto *cell = settle::settleCell(
            &m_entry->c(), settle::saleTarget(m_entry->c().payableSales().first()), m_form, m_form);
        cell->show();
        return true;
    }

    // Searches the form at each call instead of keeping a pointer, so the answer reflects the cell
    // as it is now. Gives null once the form is deleted.
    QToolButton *cellButton() const
    {
        return m_form ? m_form->findChild<QToolButton *>(QStringLiteral("settleStampButton"))
                      : nullptr;
    }

    // Clicks the cell and waits up to 3 s for a visible dialog. A missing or disabled button gives
    // null at once, which runningSettlementBlocksTheDeal uses as its proof that no second dialog
    // can be opened.
    StampSettleDialog *openDialog() const
    {
        QToolButton *button = cellButton();
        if (!button || !button->isEnabled())
            return nullptr;
        button->click();
        // The wait's own result is dropped: when no dialog turns up the pointer is still null, and
        // the callers test that.
        StampSettleDialog *dialog = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                dialog = m_fx.window->findChild<StampSettleDialog *>();
                return dialog && dialog->isVisible();
            },
            3000);
        return dialog;
    }

    // Opens the dialog, ticks, types amount, picks payer and presses Settle.
    bool settleFromCell(const QString &amount, const QString &payer)
    {
        StampSettleDialog *d = openDialog();
        if (!d)
            return false;
        d->setTicked(true);
        d->setAmountText(amount);
        // Payer chips are named after the payer's code, so "CLIENT" finds payerChip_CLIENT. A
        // payer the dialog does not offer has no chip and makes the helper return false.
        auto *chip = d->findChild<QPushButton *>(QStringLiteral("payerChip_") + payer);
        if (!chip)
            return false;
        chip->click();
        d->findChild<QPushButton *>(QStringLiteral("settleButton"))->click();
        // True means that the dialog has left the window's children, not merely been hidden. It
        // says nothing about the request: with an amount of "0" the dialog closes as well and
        // nothing is sent.
        return QTest::qWaitFor([&] { return !m_fx.window->findChild<StampSettleDialog *>(); },
                               3000);
    }

    // Counts the sales requests since the session started. Opening the form already causes some,
    // so tests take this as a baseline first and then compare with loads or loads + 1.
    qsizetype salesLoads() const { return m_session.backend->requests("GET", kSales).size(); }

private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one, so
    // every row starts without a window, entry or session from the row before.
    void cleanup()
    {
        m_fx.close();
        m_entry.reset();
        // Tests of chips, targets and dialogs start no session, so there is no backend to stop
        // then.
        if (m_session.backend)
            m_session.stop();
    }

    // ---- Chips

    void chips_data()
    {
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<QString>("tds");
        QTest::newRow("settled, lower-case ba; tds pending in lower case")
            << QJsonObject{{"stamp_duty_value", 150},
                           {"remaining_stamp", 0},
                           {"stamp_duty_paid_by", "ba"},
                           {"tds_value", 10},
                           {"client_tds_status", "pending"}}
            << "Stamp: Settled (Associate)"
            << "TDS: Pending";
        QTest::newRow("settled by SELF; tds paid in lower case")
            << QJsonObject{{"stamp_duty_value", 150},
                           {"remaining_stamp", 0},
                           {"stamp_duty_paid_by", "SELF"},
                           {"tds_value", 10},
                           {"client_tds_status", "paid"}}
            << "Stamp: Settled"
            << "TDS: Settled";
        // A remainder below zero counts as settled, just like 0, and without a payer the chip has
        // no name in brackets. A tds_value of 0 reads as settled without any status.
        QTest::newRow("settled, no payer; no tds")
            << QJsonObject{{"stamp_duty_value", 150}, {"remaining_stamp", -5}, {"tds_value", 0}}
            << "Stamp: Settled"
            << "TDS: Settled";
        // The payer is compared trimmed and without regard to case: " client " is shown as Client.
        // This row and those below leave out the TDS fields, which reads as settled too.
        QTest::newRow("settled by a padded client")
            << QJsonObject{{"stamp_duty_value", 150},
                           {"remaining_stamp", 0},
                           {"stamp_duty_paid_by", " client "}}
            << "Stamp: Settled (Client)"
            << "TDS: Settled";
        // Without a stamp value there is nothing to owe, so the 150 that remains is ignored.
        QTest::newRow("no stamp value: settled whatever remains")
            << QJsonObject{{"stamp_duty_value", 0},
                           {"remaining_stamp", 150},
                           {"stamp_duty_paid_by", "COMPANY"}}
            << "Stamp: Settled (Company)"
            << "TDS: Settled";
        QTest::newRow("pending: the payer is not named")
            << QJsonObject{{"stamp_duty_value", 150},
                           {"remaining_stamp", 150},
                           {"stamp_duty_paid_by", "COMPANY"}}
            << "Stamp: Pending"
            << "TDS: Settled";
    }
    void chips()
    {
        QFETCH(QJsonObject, fields);
        QFETCH(QString, stamp);
        QFETCH(QString, tds);
        std::unique_ptr<QWidget> chips(settle::saleChips(settleSale(fields)));
        QCOMPARE(settleLabelText(chips.get(), QStringLiteral("stampChip")), stamp);
        QCOMPARE(settleLabelText(chips.get(), QStringLiteral("tdsChip")), tds);
        // Green when settled, amber when pending.
        for (const QString &name : {QStringLiteral("stampChip"), QStringLiteral("tdsChip")}) {
            // The test above has already compared both texts, which fails first when a chip is
            // missing, so the chip is dereferenced here without a check.
            const auto *chip = chips->findChild<QLabel *>(name);
            // The expected colour is derived from the chip's own text, so rows need no colour
            // column: "Stamp: Settled (Client)" expects green and "TDS: Pending" expects amber.
            const bool settled = chip->text().contains(QStringLiteral("Settled"));
            QCOMPARE(chip->palette().color(QPalette::WindowText),
                     QColor(settled ? palette::green600 : palette::amber600));
        }
    }

    // ---- What a row gives its cell

    void targets_data()
    {
        QTest::addColumn<bool>("isSale");
        QTest::addColumn<QJsonObject>("fields");
        QTest::addColumn<QStringList>("payers");
        QTest::addColumn<QString>("defaultPayer");
        // Pending amounts are whole paise, while the JSON holds rupees: 150 becomes 15000 and
        // 120.5 becomes 12050.
        QTest::addColumn<qint64>("pending");
        QTest::addColumn<QString>("baName");
        // The associate can be chosen when the commission less TDS covers the stamp: 300 - 30 =
        // 270, which is above 150. A sale preselects no payer, hence the empty default.
        QTest::newRow("sale, associate can bear the stamp")
            << true
            << QJsonObject{{"has_ba", true},
                           {"ba_name", "Sanjay Kulkarni"},
                           {"associate_commission", 300},
                           {"ba_tds_amount", 30}}
            << QStringList{"CLIENT=Client", "BA=Associate", "COMPANY=Company"} << ""
            << qint64(15000) << "Sanjay Kulkarni";
        // Here 160 - 16 = 144 falls short of 150, so BA is not offered. The commission before TDS
        // would have covered it, so this row fails if the deduction is forgotten. The name is
        // still passed on.
        QTest::newRow("sale, associate's share below the stamp")
            << true
            << QJsonObject{{"has_ba", true},
                           {"ba_name", "Sanjay Kulkarni"},
                           {"associate_commission", 160},
                           {"ba_tds_amount", 16}}
            << QStringList{"CLIENT=Client", "COMPANY=Company"} << "" << qint64(15000)
            << "Sanjay Kulkarni";
        // has_ba decides, not the name: a name left on the record is dropped. A negative remainder
        // is raised to 0, so the cell has nothing to settle.
        QTest::newRow("sale without associate, stale name, negative stamp")
            << true
            << QJsonObject{{"has_ba", false}, {"ba_name", "Old Name"}, {"remaining_stamp", -20}}
            << QStringList{"CLIENT=Client", "COMPANY=Company"} << "" << qint64(0) << "";
        // Purchases offer the vendor in place of the client and preselect a payer from the record:
        // SELF becomes COMPANY, and CLIENT in the next row becomes VENDOR.
        QTest::newRow("purchase borne by SELF")
            << false
            << QJsonObject{{"stamp_duty_value", 200},
                           {"remaining_stamp", 120.5},
                           {"stamp_duty_paid_by", "SELF"}}
            << QStringList{"VENDOR=Vendor", "COMPANY=Company"} << "COMPANY" << qint64(12050) << "";
        QTest::newRow("purchase borne by the vendor")
            << false
            << QJsonObject{{"stamp_duty_value", 200},
                           {"remaining_stamp", 200},
                           {"stamp_duty_paid_by", "CLIENT"}}
            << QStringList{"VENDOR=Vendor", "COMPANY=Company"} << "VENDOR" << qint64(20000) << "";
        // The status PAID outweighs the 200 that remains and gives 0 pending. With no payer on the
        // record the default is VENDOR.
        QTest::newRow("purchase with stamp already paid")
            << false
            << QJsonObject{{"stamp_duty_value", 200},
                           {"remaining_stamp", 200},
                           {"stamp_duty_status", "PAID"}}
            << QStringList{"VENDOR=Vendor", "COMPANY=Company"} << "VENDOR" << qint64(0) << "";
    }
    void targets()
    {
        QFETCH(bool, isSale);
        QFETCH(QJsonObject, fields);
        QFETCH(QStringList, payers);
        QFETCH(QString, defaultPayer);
        QFETCH(qint64, pending);
        QFETCH(QString, baName);
        const StampSettleTarget t = isSale ? settle::saleTarget(settleSale(fields))
                                           : settle::purchaseTarget(settlePurchase(fields));
        QCOMPARE(settleCodes(t), payers);
        QCOMPARE(t.defaultPayer, defaultPayer);
        QCOMPARE(t.pendingPaise, pending);
        QCOMPARE(t.baName, baName);
        // Exactly one of the two ids is set, and it tells the later request which kind of deal is
        // being settled.
        QCOMPARE(t.saleId, isSale ? std::optional<qint64>(7) : std::nullopt);
        QCOMPARE(t.purchaseId, isSale ? std::nullopt : std::optional<qint64>(9));
        QCOMPARE(t.dealCode, isSale ? QStringLiteral("SALE-7") : QStringLiteral("BUY-9"));
    }

    // ---- The dialog

    void dialogOpensFromTheRow()
    {
        QVERIFY(m_fx.open(QSize(1280, 800)));
        // A commission of 0 cannot cover 150, so this associate is named in the dialog but not
        // offered as payer. The padding around the name must be gone in the line shown.
        StampSettleTarget t = settle::saleTarget(
            settleSale({{"has_ba", true}, {"ba_name", "  Sanjay  "}, {"associate_commission", 0}}));
        StampSettleDialog d(t, m_fx.window.get());
        QCOMPARE(settleLabelText(&d, QStringLiteral("dialogTitle")),
                 QStringLiteral("Settle with SALE-7"));
        auto *box = d.findChild<QCheckBox *>(QStringLiteral("payStampBox"));
        QCOMPARE(box->text(), QStringLiteral("Pay Stamp Duty  ·  ₹150.00 due"));
        QVERIFY(!d.isTicked());
        QCOMPARE(d.amountText(), QStringLiteral("150.00"));
        // A third decimal cannot be typed.
        auto *amount = d.findChild<QLineEdit *>(QStringLiteral("stampAmountField"));
        amount->clear();
        // Typed key by key because a QLineEdit checks key input against its validator but not text
        // set from code. The last 5 of "10.555" is refused, which leaves "10.55".
        QTest::keyClicks(amount, QStringLiteral("10.555"));
        QCOMPARE(d.amountText(), QStringLiteral("10.55"));
        d.setAmountText(QStringLiteral("150.00"));
        QCOMPARE(d.chosenPayer(), QString());
        // The associate is named although he cannot bear the stamp.
        QCOMPARE(d.offeredPayers(), (QStringList{"CLIENT", "COMPANY"}));
        QCOMPARE(settleLabelText(&d, QStringLiteral("associateLine")),
                 QStringLiteral("Associate on this deal: Sanjay"));
        // A child widget is not visible until its window is shown. Without this call the next
        // check of the hidden details would pass whatever the tick box does.
        d.show();
        auto *details = d.findChild<QWidget *>(QStringLiteral("stampDetails"));
        QVERIFY(!details->isVisible());
        box->click();
        QVERIFY(details->isVisible());

        // Tapping the chosen chip keeps it chosen.
        auto *company = d.findChild<QPushButton *>(QStringLiteral("payerChip_COMPANY"));
        company->click();
        // A second click would uncheck an ordinary checkable button and leave the dialog without a
        // payer.
        company->click();
        QCOMPARE(d.chosenPayer(), QStringLiteral("COMPANY"));
        QVERIFY(company->isChecked());

        // A blank associate name gives no line; a purchase opens with its default payer.
        StampSettleTarget p = settle::purchaseTarget(settlePurchase(
            {{"stamp_duty_value", 200}, {"remaining_stamp", 200}, {"stamp_duty_paid_by", "SELF"}}));
        // purchaseTarget gives an empty name, so blanks are put in by hand to show that a name of
        // spaces alone is treated as no name.
        p.baName = QStringLiteral("   ");
        StampSettleDialog pd(p, m_fx.window.get());
        QVERIFY(!pd.findChild<QLabel *>(QStringLiteral("associateLine")));
        QCOMPARE(pd.chosenPayer(), QStringLiteral("COMPANY"));
        QVERIFY(pd.findChild<QPushButton *>(QStringLiteral("payerChip_COMPANY"))->isChecked());
    }

    // A sale has no default payer, so pressing Settle with the box ticked must stop at the missing
    // choice. After a chip is chosen the same button accepts the dialog.
    void settleWithoutPayerKeepsTheDialogOpen()
    {
        QVERIFY(m_fx.open(QSize(1280, 800)));
        // Made on the heap with the window as parent: if a check returns early, the window still
        // deletes the dialog.
        auto *d = new StampSettleDialog(settle::saleTarget(settleSale({})), m_fx.window.get());
        // open() returns at once, unlike exec(), so the test can go on clicking in the dialog.
        d->open();
        d->setTicked(true);
        d->findChild<QPushButton *>(QStringLiteral("settleButton"))->click();
        QVERIFY(d->isVisible());
        // The message is looked up on the dialog itself, not on the window behind it. The empty
        // string stands in when there is no snack, so the comparison fails instead of crashing.
        QCOMPARE(SnackBar::current(d) ? SnackBar::current(d)->text() : QString(),
                 QStringLiteral("Choose who bears the stamp duty."));
        QVERIFY(!d->decision());
        d->findChild<QPushButton *>(QStringLiteral("payerChip_CLIENT"))->click();
        d->findChild<QPushButton *>(QStringLiteral("settleButton"))->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QVERIFY(d->decision());
        delete d;
    }

    // Each row closes the dialog with a payer chosen and states the request expected from it.
    // Nothing is sent unless the dialog was accepted, the box ticked and the amount above zero.
    void decision_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("payer");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<qint64>("paise"); // 0: nothing to send
        // Spaces are trimmed and the third decimal is rounded, not cut: 100.456 becomes 10046
        // paise. Such text can get here because setAmountText does not go through typing.
        QTest::newRow("rounded to paise") << true << " 100.456 "
                                          << "CLIENT" << true << qint64(10046);
        // The 150 pending is no upper limit in the dialog: 999 goes out as 99900 paise and the
        // server decides, as the refused row in failures_data shows.
        QTest::newRow("above pending, as typed") << true << "999"
                                                 << "COMPANY" << true << qint64(99900);
        QTest::newRow("grouped") << true << "1,500.50"
                                 << "CLIENT" << true << qint64(150050);
        QTest::newRow("unticked") << false << "150"
                                  << "CLIENT" << true << qint64(0);
        QTest::newRow("zero") << true << "0"
                              << "CLIENT" << true << qint64(0);
        QTest::newRow("negative") << true << "-10"
                                  << "CLIENT" << true << qint64(0);
        QTest::newRow("not a number") << true << "abc"
                                      << "CLIENT" << true << qint64(0);
        QTest::newRow("empty") << true << ""
                               << "CLIENT" << true << qint64(0);
        QTest::newRow("cancelled") << true << "150"
                                   << "CLIENT" << false << qint64(0);
    }
    void decision()
    {
        QFETCH(bool, ticked);
        QFETCH(QString, amount);
        QFETCH(QString, payer);
        QFETCH(bool, accepted);
        QFETCH(qint64, paise);
        StampSettleDialog d(settle::saleTarget(settleSale({})));
        d.setTicked(ticked);
        d.setAmountText(amount);
        d.choosePayer(payer);
        // done() ends the dialog without pressing Settle, so the button's own checks are passed
        // over and decision() alone has to turn down the bad amounts.
        d.done(accepted ? QDialog::Accepted : QDialog::Rejected);
        const std::optional<StampSettleRequest> r = d.decision();
        // The paise column serves twice: 0 means that no request is expected, and a larger number
        // is the exact amount.
        QCOMPARE(r.has_value(), paise > 0);
        if (r) {
            QCOMPARE(r->paise, paise);
            QCOMPARE(r->paidBy, payer);
            QCOMPARE(r->saleId, std::optional<qint64>(7));
            QCOMPARE(r->purchaseId, std::nullopt);
        }
    }

    void cellWithNothingPending()
    {
        StampSettleTarget t = settle::saleTarget(settleSale({{"remaining_stamp", 0}}));
        std::unique_ptr<QWidget> cell(settle::settleCell(nullptr, t, nullptr));
        // With nothing pending the cell is itself a plain label, not a container, which is why the
        // cast is made on the cell and not on a child.
        QCOMPARE(qobject_cast<QLabel *>(cell.get())->text(), QStringLiteral("settled"));
        QVERIFY(!cell->findChild<QToolButton *>());

        // One paisa is the smallest pending amount and already brings the button, so the border
        // lies between 0 and 1. Building the cell needs no controller.
        t.pendingPaise = 1;
        cell.reset(settle::settleCell(nullptr, t, nullptr));
        auto *button = cell->findChild<QToolButton *>(QStringLiteral("settleStampButton"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Settle stamp duty"));
    }

    // ---- Against the backend

    void settlesAndReloads()
    {
        QVERIFY(openForm());
        m_session.backend->on("POST", kSettlePath, FakeBackend::json(200, QJsonObject{}));
        const qsizetype loads = salesLoads();
        // The amount goes from text to paise and back to rupees on its way out: "100.456" becomes
        // 10046 paise and is sent as 100.46.
        QVERIFY(settleFromCell(QStringLiteral("100.456"), QStringLiteral("CLIENT")));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Stamp duty settled.")));
        const QList<RecordedRequest> sent = m_session.backend->requests("POST", kSettlePath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject(),
                 (QJsonObject{{"sale_id", 7}, {"paid_by", "CLIENT"}, {"amount", 100.46}}));
        // The reload starts after the answer, on its own time, so the count is polled. Exactly one
        // more load is expected.
        QTRY_COMPARE(salesLoads(), loads + 1);
    }

    // No answer in time is not a failure: the form says the outcome is not confirmed, shows
    // the deals again, and one request went out.
    void unansweredSettlementIsNotAFailure()
    {
        QVERIFY(openForm());
        m_session.backend->on("POST", kSettlePath, FakeBackend::json(200, QJsonObject{}));
        // The backend receives the request but keeps back its answer, so from the form's side the
        // outcome is unknown although the server may have acted.
        m_session.backend->hold("POST", kSettlePath);
        CRMService::s_resultTimeout = std::chrono::milliseconds(200);
        // The timeout is a static that later tests share. The guard puts it back also when a check
        // below returns early.
        const auto restore =
            qScopeGuard([] { CRMService::s_resultTimeout = CRMService::kResultTimeout; });
        const qsizetype loads = salesLoads();
        QVERIFY(settleFromCell(QStringLiteral("10"), QStringLiteral("CLIENT")));
        QVERIFY(m_fx.waitForSnack(QStringLiteral("No answer from the server in time: the stamp "
                                                 "duty may or may not have been settled.")));
        // The snack must not be styled as an error, since the duty may have been settled.
        QVERIFY(SnackBar::current(m_fx.window.get())->kind() != SnackBar::Kind::Error);
        QTRY_COMPARE(salesLoads(), loads + 1);
        // Still one request after the reload: the form does not send it again by itself, which
        // could settle the same duty twice.
        QCOMPARE(m_session.backend->requests("POST", kSettlePath).size(), 1);
        // Lets go of the held answer before cleanup stops the session.
        m_session.backend->releaseAll();
    }

    // A refused or unsent settlement shows the dialog again with the amount typed, the payer
    // chosen and why; Cancel then asks first, and a resend that goes through closes it.
    void failures_data()
    {
        QTest::addColumn<int>("status"); // 0: the server cannot be reached
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with a reason")
            << 400 << QJsonObject{{"message", "  Amount exceeds pending stamp duty  "}}
            << "Amount exceeds pending stamp duty";
        QTest::newRow("refused without a reason")
            << 500 << QJsonObject{} << "Could not settle stamp duty.";
        QTest::newRow("unsent") << 0 << QJsonObject{} << net::unsentText(net::Typed::Kept);
    }
    // Runs one failed settlement to its end: the refusal, the dialog that comes back, a Cancel
    // that is called off, and a resend that succeeds.
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        QVERIFY(openForm());
        if (status > 0)
            m_session.backend->on("POST", kSettlePath, FakeBackend::json(status, answer));
        // The address is changed after openForm, which needs the real backend to load the sale.
        // The guard restores it for later tests even when a check fails.
        const QString base = ApiConfig::baseUrl();
        const auto restore = qScopeGuard([base] { ApiConfig::setBaseUrl(base); });
        if (status == 0) {
            // Listening briefly lets the system pick a free port. Once the server is closed nobody
            // listens there, so the connection is refused at once and no request reaches the
            // backend.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            ApiConfig::setBaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        }
        const qsizetype loads = salesLoads();
        QVERIFY(settleFromCell(QStringLiteral("999"), QStringLiteral("COMPANY")));
        QVERIFY(m_fx.waitForSnack(message));
        QCOMPARE(m_fx.snackText(), message);
        QPointer<StampSettleDialog> again;
        // The dialog is found and assigned inside the polled condition, because it comes back only
        // after the failure is handled. The QPointer turns null if it is deleted later, which the
        // check after the Cancel question relies on.
        QTRY_VERIFY((again = m_fx.window->findChild<StampSettleDialog *>()) && again->isVisible());
        QCOMPARE(again->failureText(), message);
        QVERIFY(again->isTicked());
        // The text comes back as it was typed, "999" and not "999.00", so the user goes on from
        // their own input.
        QCOMPARE(again->amountText(), QStringLiteral("999"));
        QCOMPARE(again->chosenPayer(), QStringLiteral("COMPANY"));
        const QList<RecordedRequest> sent = m_session.backend->requests("POST", kSettlePath);
        QCOMPARE(sent.size(), status == 0 ? 0 : 1);
        // Checked for refusals alone: in the unsent row the address points away from the backend,
        // so its counts could not show a reload.
        if (status > 0) {
            QCOMPARE(sent.first().json().toObject().value("amount").toDouble(), 999.0);
            // Refused: nothing changed, the deals are not reloaded.
            QCOMPARE(salesLoads(), loads);
        }

        // What came back counts as typed: Cancel asks before it goes.
        again->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        QDialog *question = norvane::test::waitForDialog("leaveGuardDialog");
        QVERIFY(question);
        // Choosing to stay must leave the dialog open with its contents, ready for the resend
        // below.
        question->findChild<QPushButton *>(QStringLiteral("leaveGuardKeep"))->click();
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(again && again->isVisible());

        // Makes the backend reachable again for the unsent row. In the refused rows the address is
        // already this one, and it is the new 200 answer that changes the outcome.
        ApiConfig::setBaseUrl(base);
        m_session.backend->on("POST", kSettlePath, FakeBackend::json(200, QJsonObject{}));
        again->findChild<QPushButton *>(QStringLiteral("settleButton"))->click();
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Stamp duty settled.")));
        QTRY_VERIFY(!m_fx.window->findChild<StampSettleDialog *>());
        const QList<RecordedRequest> resent = m_session.backend->requests("POST", kSettlePath);
        // Counts on from the first attempt: two requests in all after a refusal, one after an
        // unsent try.
        QCOMPARE(resent.size(), sent.size() + 1);
        // The resend uses what the dialog kept, since neither amount nor payer was entered again.
        QCOMPARE(resent.last().json().toObject(),
                 (QJsonObject{{"sale_id", 7}, {"paid_by", "COMPANY"}, {"amount", 999.0}}));
        // The deal must be open for settling again once the dialog is gone. Polled, as the cell
        // may be freed a little later.
        QTRY_VERIFY(cellButton()->isEnabled());
    }

    // Three ways to accept the dialog without asking for anything: a zero amount, text that is no
    // number, and an unticked box. Each closes it without a request or a message.
    void nothingSentWhenNotAsked()
    {
        QVERIFY(openForm());
        m_session.backend->on("POST", kSettlePath, FakeBackend::json(200, QJsonObject{}));
        QVERIFY(settleFromCell(QStringLiteral("0"), QStringLiteral("CLIENT")));
        QVERIFY(settleFromCell(QStringLiteral("twelve"), QStringLiteral("CLIENT")));
        // Opened by hand this time because settleFromCell ticks the box.
        StampSettleDialog *d = openDialog();
        QVERIFY(d);
        d->findChild<QPushButton *>(QStringLiteral("payerChip_CLIENT"))->click();
        d->findChild<QPushButton *>(QStringLiteral("settleButton"))->click(); // box not ticked
        QTRY_VERIFY(!m_fx.window->findChild<StampSettleDialog *>());
        // Lets work that is already queued run first, so that a request about to start would be
        // seen by the checks below.
        QCoreApplication::processEvents();
        QCOMPARE(m_session.backend->pendingReplies("POST", kSettlePath), 0);
        QVERIFY(m_session.backend->requests("POST", kSettlePath).isEmpty());
        QCOMPARE(m_fx.snackText(), QString());
    }

    // The cell stays disabled while the answer is awaited, also when the table is redrawn
    // meanwhile; the success then reloads the deals.
    void runningSettlementBlocksTheDeal()
    {
        QVERIFY(openForm());
        m_session.backend->on("POST", kSettlePath, FakeBackend::json(200, QJsonObject{}));
        m_session.backend->hold("POST", kSettlePath);
        const qsizetype loads = salesLoads();
        QVERIFY(settleFromCell(QStringLiteral("150"), QStringLiteral("CLIENT")));
        // The request must have reached the backend before the cell is checked, so that the
        // settlement is surely under way.
        QVERIFY(m_session.backend->waitForHeld("POST", kSettlePath, 1));
        QVERIFY(!cellButton()->isEnabled());
        QVERIFY(!openDialog());
        // A second cell for the same form and deal stands for a redrawn table. It must start out
        // disabled, so the running state cannot live in the first button alone.
        std::unique_ptr<QWidget> redrawn(settle::settleCell(
            &m_entry->c(), settle::saleTarget(m_entry->c().payableSales().first()), m_form));
        auto *redrawnButton = redrawn->findChild<QToolButton *>();
        QVERIFY(!redrawnButton->isEnabled());
        // Another deal of the form is not held up.
        std::unique_ptr<QWidget> other(settle::settleCell(
            &m_entry->c(), settle::saleTarget(ShareSale::fromJson(sale(8, 500, 0, 40))), m_form));
        QVERIFY(other->findChild<QToolButton *>()->isEnabled());

        m_session.backend->release("POST", kSettlePath);
        QVERIFY(m_fx.waitForSnack(QStringLiteral("Stamp duty settled.")));
        QTRY_COMPARE(salesLoads(), loads + 1);
        // The new cell took no part in the click, yet it is freed when the settlement ends.
        QVERIFY(redrawnButton->isEnabled());
        QCOMPARE(m_session.backend->requests("POST", kSettlePath).size(), 1);
    }

    // What each answer tells, and when the deals are reloaded: after a success, and when no
    // answer came (the settlement may have been recorded), before it can be sent again.
    void report_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("reload");
        const QString timeout = net::TimeoutError::timeoutMessage();
        // On success the server's own text, here "Done", is replaced by a fixed message. Refusals
        // show the server's text trimmed, or a general sentence when it is blank.
        QTest::newRow("settled") << true << 200 << int(ErrorKind::Other) << "Done"
                                 << "Stamp duty settled." << true;
        QTest::newRow("refused") << false << 400 << int(ErrorKind::Other) << " Too much "
                                 << "Too much" << false;
        QTest::newRow("refused, no text") << false << 500 << int(ErrorKind::Other) << "  "
                                          << "Could not settle stamp duty." << false;
        // This row and the two below all have status 0, so the error kind makes the difference:
        // Timeout and Transport leave the outcome open and reload the deals, Other with nothing
        // sent does not.
        QTest::newRow("timed out")
            << false << 0 << int(ErrorKind::Timeout) << timeout << timeout << true;
        QTest::newRow("connection lost")
            << false << 0 << int(ErrorKind::Transport) << "Connection closed"
            << "Connection closed" << true;
        QTest::newRow("invalid id, nothing sent")
            << false << 0 << int(ErrorKind::Other) << "Invalid record id (0): nothing was sent."
            << "Invalid record id (0): nothing was sent." << false;
    }
    void report()
    {
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QFETCH(bool, reload);
        CrmOutcome outcome;
        outcome.ok = ok;
        outcome.status = status;
        // The kind travels through the data table as an int and is turned back into the enum here.
        outcome.kind = ErrorKind(kind);
        outcome.message = message;
        const StampSettleReport r = StampSettleReport::of(outcome);
        QCOMPARE(r.message, shown);
        QCOMPARE(r.success, ok);
        QCOMPARE(r.reload, reload);
    }

    // The user may leave the form while the answer is on its way. Both rows expect the late
    // success to show no message and load no deals.
    void goneFormGetsNothing_data()
    {
        QTest::addColumn<bool>("deleted"); // else taken out of the stack
        QTest::newRow("form deleted") << true;
        QTest::newRow("form taken out") << false;
    }
    void goneFormGetsNothing()
    {
        QFETCH(bool, deleted);
        QVERIFY(openForm());
        m_session.backend->on("POST", kSettlePath, FakeBackend::json(200, QJsonObject{}));
        m_session.backend->hold("POST", kSettlePath);
        const qsizetype loads = salesLoads();
        QVERIFY(settleFromCell(QStringLiteral("150"), QStringLiteral("CLIENT")));
        QVERIFY(m_session.backend->waitForHeld("POST", kSettlePath, 1));
        // removeWidget takes the form out of the stack without deleting it, so the second row has
        // a living form that is no longer shown.
        m_fx.stack->removeWidget(m_form);
        if (deleted)
            delete m_form.data();
        m_session.backend->release("POST", kSettlePath);
        QVERIFY(m_session.backend->waitForReplies("POST", kSettlePath, 1));
        // The reply is counted once the code that awaited it has gone on.
        QCoreApplication::processEvents();
        QCOMPARE(m_fx.snackText(), QString());
        // The entry outlives the form here, so its controller could still start a load. It must be
        // idle, with no sales request waiting and the count unchanged.
        QVERIFY(!m_entry->c().loadingDeals());
        QCOMPARE(m_session.backend->pendingReplies("GET", kSales), 0);
        QCOMPARE(salesLoads(), loads);
        // In the second row the form is still alive and is deleted here. In the first row it went
        // before the answer came.
        if (!deleted)
            delete m_form.data();
    }
};

NORVANE_TEST(TstPaymentFormSettle)
#include "tst_payment_form_settle.moc"
