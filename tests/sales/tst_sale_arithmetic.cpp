/*
 * Checks the sale arithmetic and its review lines as plain functions, with no window or backend.
 * The figure rows build a deal from typed rate texts, run it through compute and compare eight
 * paise amounts at once. The remaining tests feed texts straight to the validators and the number
 * formatters, and pass a hand-filled SaleReview to the function that lists the review's labels and
 * values. No state is shared between the tests, so they can run in any order.
 */
#include "support/norvane_test.h"

#include "features/sales/models/sale_arithmetic.h"
#include "features/sales/widgets/sale_review_dialog.h"

#include <QSignalSpy>
#include <QTest>

namespace sa = sale_arithmetic;

namespace {

// Builds the input of compute from texts as a user types them. A rate that cannot be read becomes
// 0, so a blank client rate gives a deal worth nothing and not a failure. Without an associate,
// associateRate is left as SaleDeal sets it, which keeps "no associate" apart from an associate
// whose rate is 0.
sa::SaleDeal saleArithmeticDeal(qint64 quantity, const QString &client,
                                const std::optional<QString> &associate, sa::Micros tds)
{
    sa::SaleDeal d;
    d.quantity = quantity;
    d.clientRate = sa::parseRate(client).value_or(0);
    if (associate)
        d.associateRate = sa::parseRate(*associate).value_or(0);
    d.tdsPercent = tds;
    return d;
}

} // namespace

// The sale form's figures, validation texts and the review's lines.
class TstSaleArithmetic : public QObject
{
    Q_OBJECT

private slots:
    // Each figure rounded once from its exact value: 100 × 50 at 0.1 % TDS is due 4995.74925,
    // shown 4995.75.
    void figures_data()
    {
        // Each row must stream its values in the order of these columns and with exactly their
        // types; that is why the quantities are wrapped in qint64, since a plain int would not
        // match the column.
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("associate"); // "-" for a direct client
        QTest::addColumn<qint64>("tds");
        // net, stamp, gross, tds, due, margin, associate tds, due to associate (paise)
        QTest::addColumn<QList<qint64>>("paise");

        QTest::newRow("direct, TDS 0.1%")
            << qint64(100) << "50"
            << "-" << sa::kTdsPercent << QList<qint64>{500000, 75, 500075, 500, 499575, 0, 0, 0};
        // With an associate the net sale uses the associate's rate, 100 × 40 = 4000.00, while
        // stamp duty and gross still come from the client's 5000.00. The margin is 100 × (50 − 40)
        // = 1000.00; 2 % TDS takes 20.00 of it and leaves 980.00 due to the associate.
        QTest::newRow("associate at 40")
            << qint64(100) << "50"
            << "40" << sa::kTdsPercent
            << QList<qint64>{400000, 75, 500075, 500, 499575, 100000, 2000, 98000};
        // The net sale still follows the associate's rate, 100 × 60 = 6000.00, but the margin
        // stops at 0 and does not become −1000.00, so its TDS and the due are 0 too.
        QTest::newRow("associate above the client rate: no margin")
            << qint64(100) << "50"
            << "60" << sa::kTdsPercent << QList<qint64>{600000, 75, 500075, 500, 499575, 0, 0, 0};
        QTest::newRow("no TDS") << qint64(100) << "50"
                                << "-" << sa::kNoTdsPercent
                                << QList<qint64>{500000, 75, 500075, 0, 500075, 0, 0, 0};
        // 333 × 33.33 = 11098.89; stamp 1.6648335 → 1.66; gross 11100.5548335 → 11100.55;
        // TDS 11.1005548… → 11.10; due 11089.4542786… → 11089.45.
        QTest::newRow("odd amounts")
            << qint64(333) << "33.33"
            << "-" << sa::kTdsPercent
            << QList<qint64>{1109889, 166, 1110055, 1110, 1108945, 0, 0, 0};
        // 7 × 0.07 = 0.49; margin 7 × 0.02 = 0.14; associate TDS 0.0028 → 0.00; due 0.14.
        QTest::newRow("tiny margin")
            << qint64(7) << "0.07"
            << "0.05" << sa::kNoTdsPercent << QList<qint64>{35, 0, 49, 0, 49, 14, 0, 14};
        // 1 × 100 = 100; stamp 0.015 exactly half a paisa over 1: 1.5 paise → 2, as any half.
        QTest::newRow("stamp of exactly half a paisa")
            << qint64(1) << "100"
            << "-" << sa::kNoTdsPercent << QList<qint64>{10000, 2, 10002, 0, 10002, 0, 0, 0};
        // Quantity 0 and a blank rate must give zeros throughout, as a form has before anything is
        // typed.
        QTest::newRow("empty inputs")
            << qint64(0) << ""
            << "-" << sa::kTdsPercent << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0};
    }
    void figures()
    {
        QFETCH(qint64, quantity);
        QFETCH(QString, client);
        QFETCH(QString, associate);
        QFETCH(qint64, tds);
        QFETCH(QList<qint64>, paise);
        // The "-" marker becomes nullopt here, so that a row can tell a direct client from an
        // associate with a blank rate.
        const auto f = sa::compute(saleArithmeticDeal(
            quantity, client,
            associate == QLatin1String("-") ? std::nullopt : std::optional<QString>(associate),
            tds));
        // Same order as the comment on the paise column; a new figure has to be added at the same
        // place in both lists.
        const QList<qint64> got{f.netSalePaise,      f.stampDutyPaise,     f.grossTotalPaise,
                                f.tdsPaise,          f.dueFromClientPaise, f.associateMarginPaise,
                                f.associateTdsPaise, f.dueToAssociatePaise};
        QCOMPARE(got, paise);
    }

    void validationTexts_data()
    {
        // An empty error text means the quantity is accepted. Anything that is not a whole number
        // of at least 1 gets the same "Min 1", and the stock limit is inclusive: 40 of 40 passes,
        // 41 does not.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("error");
        QTest::newRow("zero") << "0" << qint64(40) << "Min 1";
        QTest::newRow("letters") << "abc" << qint64(40) << "Min 1";
        QTest::newRow("blank") << "" << qint64(40) << "Min 1";
        QTest::newRow("fraction") << "2.5" << qint64(40) << "Min 1";
        QTest::newRow("one over") << "41" << qint64(40) << "Only 40 in stock";
        QTest::newRow("all of it") << "40" << qint64(40) << "";
        QTest::newRow("nothing in stock") << "1" << qint64(0) << "Only 0 in stock";
    }
    void validationTexts()
    {
        QFETCH(QString, quantity);
        QFETCH(qint64, available);
        QFETCH(QString, error);
        QCOMPARE(sa::quantityError(quantity, available), error);
    }

    void associateRateTexts()
    {
        // A text of blanks counts as not filled in and gets "Req", whereas "0" and an unreadable
        // "x" share the message about being greater than 0.
        QCOMPARE(sa::associateRateError(QStringLiteral(" "), QStringLiteral("50")),
                 QStringLiteral("Req"));
        QCOMPARE(sa::associateRateError(QStringLiteral("0"), QStringLiteral("50")),
                 QStringLiteral("Associate Rate must be greater than 0"));
        QCOMPARE(sa::associateRateError(QStringLiteral("x"), QStringLiteral("50")),
                 QStringLiteral("Associate Rate must be greater than 0"));
        QCOMPARE(sa::associateRateError(QStringLiteral("60"), QStringLiteral("50")),
                 QStringLiteral("Associate Rate cannot be greater than Client Rate"));
        // Equal rates are allowed: the associate then simply has no margin.
        QCOMPARE(sa::associateRateError(QStringLiteral("50"), QStringLiteral("50")), QString());
        // A blank client rate does not switch the comparison off; 40 is still reported as above
        // it.
        QCOMPARE(sa::associateRateError(QStringLiteral("40"), QStringLiteral("")),
                 QStringLiteral("Associate Rate cannot be greater than Client Rate"));
    }

    void numberTexts()
    {
        // Percentages keep at least one decimal, so 2 reads "2.0", but no padding beyond that:
        // 0.015 keeps its three digits.
        QCOMPARE(sa::decimalText(sa::kStampDutyPercent), QStringLiteral("0.015"));
        QCOMPARE(sa::decimalText(sa::kNoTdsPercent), QStringLiteral("0.0"));
        QCOMPARE(sa::decimalText(sa::kTdsPercent), QStringLiteral("0.1"));
        QCOMPARE(sa::decimalText(sa::kAssociateTdsPercent), QStringLiteral("2.0"));
        QCOMPARE(sa::decimalText(*sa::parseRate(QStringLiteral("1250"))), QStringLiteral("1250.0"));
        // reviewMoney takes paise, so 499575 is 4995.75 rupees.
        QCOMPARE(sa::reviewMoney(499575), QStringLiteral("₹4995.75"));
        QCOMPARE(sa::reviewMoney(12345678), QStringLiteral("₹123456.78")); // no grouping
        QCOMPARE(sa::reviewMoney(0), QStringLiteral("₹0.00"));
    }

    // A direct client's review has no associate lines; with one, all six appear in order.
    void reviewLines()
    {
        // associateTdsPercent is filled although viaAssociate is not set yet, which shows that a
        // value alone does not bring an associate line in. The empty labels are the gaps between
        // the groups and count in the comparison.
        SaleReview r;
        r.product = QStringLiteral("Orbit");
        r.client = QStringLiteral("Asha");
        r.quantity = QStringLiteral("100");
        r.clientRate = QStringLiteral("50");
        r.saleDate = QStringLiteral("2025-03-05");
        r.stampDutyPercent = QStringLiteral("0.015%");
        r.tdsPercent = QStringLiteral("0.1%");
        r.associateTdsPercent = QStringLiteral("2.0%");
        r.grossTotalPaise = 500075;
        r.stampDutyPaise = 75;
        r.tdsPaise = 500;
        r.dueFromClientPaise = 499575;
        QStringList labels;
        for (const auto &[label, value] : sale_review::lines(r))
            labels << label;
        QCOMPARE(labels, (QStringList{"Product", "Client", "", "Quantity", "Client Rate",
                                      "Sale Date", "", "Stamp Duty %", "TDS %", "", "Gross Total",
                                      "Stamp Duty", "TDS", "Due From Client"}));
        QVERIFY(sale_review::lines(r).contains(
            QPair<QString, QString>("Due From Client", QStringLiteral("₹4995.75"))));

        // Only the flag changes; the associate's name and amounts stay unset, and their lines must
        // still be listed.
        r.viaAssociate = true;
        labels.clear();
        for (const auto &[label, value] : sale_review::lines(r))
            labels << label;
        QCOMPARE(labels, (QStringList{"Product",
                                      "Client",
                                      "Associate",
                                      "",
                                      "Quantity",
                                      "Client Rate",
                                      "Associate Rate",
                                      "Sale Date",
                                      "",
                                      "Stamp Duty %",
                                      "TDS %",
                                      "Associate TDS %",
                                      "Associate Commitment",
                                      "",
                                      "Gross Total",
                                      "Stamp Duty",
                                      "TDS",
                                      "Due From Client",
                                      "Associate TDS",
                                      "Due To Associate"}));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in this .cpp and not in a
// header.
NORVANE_TEST(TstSaleArithmetic)
#include "tst_sale_arithmetic.moc"
