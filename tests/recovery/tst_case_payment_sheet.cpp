#include "support/norvane_test.h"

#include "features/recovery/models/case_payment_sheet.h"
#include "features/sheet_kit/widgets/recovery_approval_widgets.h"

#include <QJsonArray>
#include <QTest>

namespace {

QJsonObject caseSheetOptions()
{
    const auto choice = [](const QString &v) { return QJsonObject{{"value", v}, {"label", v + " label"}}; };
    return {{"deals", QJsonArray{QJsonObject{{"id", 7}, {"agreement_code", "AGR00007"}}, "junk"}},
            {"case_types", QJsonArray{choice("IEPF"), choice("TRANSMISSION")}},
            {"rta_names", QJsonArray{"KFin", "Link Intime"}},
            {"other_payments", QJsonArray{"Stamp Duty", "Courier"}},
            {"expenses_borne_by", QJsonArray{choice("CLIENT"), choice("FIRM")}},
            {"gst_rates", QJsonArray{"0", "5", "18"}},
            {"default_gst_rate", "18"}};
}

CasePaymentSheet optionedSheet(bool associate = false)
{
    CasePaymentSheet sheet;
    sheet.takeOptions(caseSheetOptions());
    sheet.deal = QJsonObject{{"id", 7}, {"status", "AWAITING_CASE"}, {"has_associate", associate}};
    return sheet;
}

void setFigures(CaseForm &form, const QString &qty, const QString &price, const QString &pct, const QString &fee)
{
    form.quantity = qty;
    form.price = price;
    form.chargesPercent = pct;
    form.chargesAmount = fee;
}

} // namespace

class CasePaymentSheetTest : public QObject
{
    Q_OBJECT

private slots:
    void caseFiguresAreWorkedOutInPaise_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("pct");
        QTest::addColumn<QString>("fee");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("charges");
        QTest::addColumn<QString>("gst");
        QTest::addColumn<QString>("total");
        QTest::newRow("issue example") << "100" << "250.50" << "10" << "500" << "25050.00" << "3005.00" << "540.90" << "3545.90";
        QTest::newRow("half paise rounds up") << "1" << "1" << "12.5" << "" << "1.00" << "0.13" << "0.02" << "0.15";
        QTest::newRow("new case: fee only") << "1" << "" << "" << "250" << "0.00" << "250.00" << "45.00" << "295.00";
        QTest::newRow("unreadable counts as 0") << "x" << "12" << "abc" << "" << "0.00" << "0.00" << "0.00" << "0.00";
    }

    void caseFiguresAreWorkedOutInPaise()
    {
        QFETCH(QString, qty);
        QFETCH(QString, price);
        QFETCH(QString, pct);
        QFETCH(QString, fee);
        CasePaymentSheet sheet = optionedSheet();
        CaseForm &form = *sheet.cases.first();
        setFigures(form, qty, price, pct, fee);
        sheet.recalculate(&form);
        QTEST(case_money::money(form.caseValue()), "value");
        QTEST(case_money::money(form.charges()), "charges");
        QTEST(case_money::money(sheet.gstAmount()), "gst");
        QTEST(sheet.totalPayment, "total");
    }

    void commissionAndSpreadFollowTheTotal()
    {
        CasePaymentSheet sheet = optionedSheet(true);
        setFigures(*sheet.cases.first(), "100", "250.50", "10", "500");
        sheet.baCommissionPercent = "5";
        sheet.dealShares = {{"agreement_amount", 25}, {"final_payment", 75}};
        sheet.payments["kyc_amount"] = "12.00";
        sheet.recalculate();
        QCOMPARE(sheet.totalPayment, QStringLiteral("3545.90"));
        QCOMPARE(sheet.dueToBa, QStringLiteral("150.25"));
        // 25 % is 886.475 (half-up 886.48); the last share takes the remainder.
        QCOMPARE(sheet.payments["agreement_amount"], QStringLiteral("886.48"));
        QCOMPARE(sheet.payments["final_payment"], QStringLiteral("2659.42"));
        QCOMPARE(sheet.payments["kyc_amount"], QStringLiteral("12.00"));
        // The typed KYC amount makes the instalments exceed the total: warned, not changed.
        QCOMPARE(sheet.warnings(),
                 QStringList{"The instalments add up to \u20B93,557.90, not the Total Payment \u20B93,545.90."});

        // A typed total re-spreads but keeps the commission.
        sheet.totalPayment = "1000";
        sheet.spreadDeal();
        QCOMPARE(sheet.payments["agreement_amount"], QStringLiteral("250.00"));
        QCOMPARE(sheet.payments["final_payment"], QStringLiteral("750.00"));
        QCOMPARE(sheet.dueToBa, QStringLiteral("150.25"));

        // Shares short of 100 % are applied as they are, and warned about.
        sheet.dealShares = {{"agreement_amount", 25}, {"final_payment", 70}};
        sheet.payments["kyc_amount"].clear();
        sheet.spreadDeal();
        QCOMPARE(sheet.payments["final_payment"], QStringLiteral("700.00"));
        QVERIFY(sheet.warnings().contains("The agreement's shares add up to 95 %, not 100 %."));
    }

    void paymentModeDecidesTheBody()
    {
        CasePaymentSheet sheet = optionedSheet();
        setFigures(*sheet.cases.first(), "10", "100", "10", "");
        sheet.setPaymentMode("PER_CASE");
        QVERIFY(!sheet.perCaseMode()); // one case is always one payment
        QJsonObject body = sheet.payload();
        QCOMPARE(body["payment_mode"].toString(), QStringLiteral("COMBINED"));
        QVERIFY(body.contains("gst_percent") && body.contains("other_payments"));

        sheet.addCase();
        setFigures(*sheet.cases[1], "5", "100", "", "200");
        sheet.cases[1]->totalPayment = "1200.00";
        sheet.paymentMode = "COMBINED";
        sheet.setPaymentMode("PER_CASE");
        QCOMPARE(sheet.cases[0]->totalPayment, QStringLiteral("118.00"));
        QCOMPARE(sheet.cases[1]->totalPayment, QStringLiteral("1200.00")); // a typed total stays
        body = sheet.payload();
        QCOMPARE(body["payment_mode"].toString(), QStringLiteral("PER_CASE"));
        QVERIFY(!body.contains("gst_percent") && !body.contains("total_payment") && !body.contains("other_payments"));
        const QJsonObject second = body["cases"].toArray()[1].toObject();
        QCOMPARE(second["total_payment"].toString(), QStringLiteral("1200.00"));
        QCOMPARE(second["gst_percent"].toString(), QStringLiteral("18"));
        QVERIFY(second["other_payments"].isArray());

        sheet.cases[1]->otherPayments = {"Courier"};
        sheet.cases[1]->gstPercent = "5";
        sheet.removeCase(0);
        QCOMPARE(sheet.paymentMode, QStringLiteral("COMBINED"));
        QCOMPARE(sheet.gst, QStringLiteral("5"));
        QCOMPARE(sheet.otherPayments, QStringList{"Courier"});
        QCOMPARE(sheet.totalPayment, QStringLiteral("210.00")); // 200 + 5 %
        body = sheet.payload();
        QCOMPARE(body["total_payment"].toString(), QStringLiteral("210.00"));
        QCOMPARE(body["other_payments"].toArray(), QJsonArray{"Courier"});
    }

    void approvalKeysAndAssociateKeys()
    {
        CasePaymentSheet sheet = optionedSheet();
        sheet.dueToBa = "99";
        sheet.baCommissionPercent = "5";
        QJsonObject body = sheet.payload();
        QVERIFY(!body.contains("due_to_ba") && !body.contains("ba_commission_percent"));
        QVERIFY(!body.contains("approval_mode") && !body.contains("third_approver"));
        body = sheet.payload(RecoveryApprovalPick{"OR", 13});
        QCOMPARE(body["approval_mode"].toString(), QStringLiteral("OR"));
        QCOMPARE(body["third_approver"].toString(), QStringLiteral("13"));
        sheet.deal->insert("has_associate", true);
        QCOMPARE(sheet.payload()["due_to_ba"].toString(), QStringLiteral("99"));
    }

    void storedValuesStayAsStored()
    {
        CasePaymentSheet sheet = optionedSheet();
        const QJsonObject stored{
            {"payment_mode", "COMBINED"},
            {"gst_percent", "12"},
            {"total_payment", "1,000"},
            {"other_payments", QJsonArray{"Courier", "Old Fee"}},
            {"case_saved_at", "2024-05-01T10:00:00Z"},
            {"cases", QJsonArray{QJsonObject{{"deal_code", "RS-1"},
                                             {"case_type", "OLD_TYPE"},
                                             {"rta_name", "Gone RTA"},
                                             {"expenses_borne_by", "NOBODY"},
                                             {"gst_percent", 18.0},
                                             {"quantity", 3},
                                             {"price", "10.505"},
                                             {"current_company", QJsonObject{{"id", 4}, {"long_name", "Acme"}}},
                                             {"current_company_name", "Acme"}}}}};
        sheet.fill(stored);
        QCOMPARE(sheet.savedCaseCount, 1);
        QCOMPARE(sheet.gst, QStringLiteral("12")); // not offered: kept, to be chosen again
        QVERIFY(!sheet.gstOffered(sheet.gst));
        const CaseForm &form = *sheet.cases.first();
        QCOMPARE(form.gstPercent, QStringLiteral("18")); // 18.0 is the offered 18
        QCOMPARE(form.rtaName, std::optional<QString>("Gone RTA"));
        QVERIFY(!sheet.rtaOffered(form.rtaName));
        QCOMPARE(form.expensesBorneBy, std::optional<QString>("NOBODY"));
        QVERIFY(!sheet.expensesOffered(form.expensesBorneBy));
        QCOMPARE(sheet.notOffered(sheet.otherPayments), QStringList{"Old Fee"});
        QVERIFY(!form.caseType);
        QCOMPARE(form.price, QStringLiteral("10.505"));
        QCOMPARE(sheet.totalPayment, QStringLiteral("1,000"));

        const QJsonObject c = sheet.payload()["cases"].toArray()[0].toObject();
        QCOMPARE(c["case_type"].toString(), QStringLiteral("OLD_TYPE"));
        QCOMPARE(c["current_company"].toString(), QStringLiteral("4"));
        QCOMPARE(c["quantity"].toString(), QStringLiteral("3"));
        QVERIFY(!c.contains("deal_code"));

        // An empty record clears the sheet to one new case at the default rate.
        sheet.fill({});
        QCOMPARE(sheet.cases.size(), 1);
        QCOMPARE(sheet.gst, QStringLiteral("18"));
        QCOMPARE(sheet.totalPayment, QStringLiteral("0.00"));
        QCOMPARE(sheet.dueToBa, QStringLiteral("0"));
        QVERIFY(!sheet.caseSavedAt);
    }

    // The server writes its decimals as text with six places: a stored case reads as the
    // numbers they are, ready, with its figures and instalments as the sheet works them out.
    void storedDecimalsReadAsTheirNumbers()
    {
        CasePaymentSheet sheet = optionedSheet();
        sheet.fill(
            QJsonObject{{"payment_mode", "COMBINED"},
                        {"gst_percent", "18.000000"},
                        {"total_payment", "3545.900000"},
                        {"agreement_amount", "1000.000000"},
                        {"final_payment", "2545.900000"},
                        {"due_to_ba", "0.000000"},
                        {"case_saved_at", "2024-05-01T10:00:00Z"},
                        {"cases", QJsonArray{QJsonObject{{"current_company_name", "Acme"},
                                                         {"registered_address_rta", "Mumbai"},
                                                         {"quantity", "100.000000"},
                                                         {"price", "250.500000"},
                                                         {"charges_percent", "10.000000"},
                                                         {"charges_amount", "500.000000"}}}}});
        const CaseForm &form = *sheet.cases.first();
        QCOMPARE(form.quantity, QStringLiteral("100"));
        QCOMPARE(case_money::wholeNumber(form.quantity), 100);
        QCOMPARE(form.price, QStringLiteral("250.50"));
        QCOMPARE(form.chargesPercent, QStringLiteral("10"));
        QCOMPARE(form.chargesAmount, QStringLiteral("500"));
        QVERIFY(form.ready());
        QCOMPARE(sheet.gst, QStringLiteral("18"));
        QCOMPARE(sheet.totalPayment, QStringLiteral("3545.90"));
        QCOMPARE(sheet.payments.value("final_payment"), QStringLiteral("2545.90"));
        QCOMPARE(case_money::money(form.charges()), QStringLiteral("3005.00"));
        QCOMPARE(case_money::money(sheet.charges() + sheet.gstAmount()), sheet.totalPayment);
        QCOMPARE(sheet.warnings(), QStringList());
        const QJsonObject c = sheet.payload()["cases"].toArray()[0].toObject();
        QCOMPARE(c["quantity"].toString(), QStringLiteral("100"));

        // A decimal with a fraction is no quantity; one that is no plain decimal stays as sent.
        QCOMPARE(case_money::wholeNumber(QStringLiteral("6.500000")), 0);
        sheet.fill(QJsonObject{
            {"cases", QJsonArray{QJsonObject{{"quantity", "6.500000"}, {"price", "1,250.5"}}}}});
        QCOMPARE(sheet.cases.first()->quantity, QStringLiteral("6.5"));
        QVERIFY(!sheet.cases.first()->ready());
        QCOMPARE(sheet.cases.first()->price, QStringLiteral("1,250.5"));
    }

    void optionsPickTheirDefaultRate()
    {
        CasePaymentSheet sheet;
        QJsonObject options = caseSheetOptions();
        options["default_gst_rate"] = "12";
        sheet.takeOptions(options);
        QCOMPARE(sheet.defaultGst, QStringLiteral("18"));
        QCOMPARE(sheet.cases.first()->gstPercent, QStringLiteral("18"));
        QCOMPARE(sheet.deals.size(), 1);
        options["gst_rates"] = QJsonArray{};
        sheet.takeOptions(options);
        QCOMPARE(sheet.defaultGst, QStringLiteral("0"));
        QCOMPARE(sheet.gstOf("18.00"), std::nullopt);
        sheet.takeOptions(caseSheetOptions());
        QCOMPARE(sheet.gstOf("18.00"), std::optional<QString>("18"));
        QCOMPARE(sheet.gstOf("12"), std::nullopt);
        QCOMPARE(sheet.gstOf(""), std::nullopt);
    }

    void agreementFillsANeverSavedSheet()
    {
        CasePaymentSheet sheet = optionedSheet(true);
        const auto caseMap = [](const QString &name, const QString &qty) {
            return QJsonObject{{"first_holder_name", name},
                               {"quantity", qty},
                               {"price", "100"},
                               {"charges_percent", "10"},
                               {"rta_name", "KFin"},
                               {"case_type", "IEPF"},
                               {"other_payments", QJsonArray{"Not Offered"}},
                               {"current_company", QJsonObject{{"long_name", "No Id Co"}}}};
        };
        const QJsonObject proposal{
            {"fields", QJsonObject{{"payment_mode", "COMBINED"},
                                   {"gst_percent", "5"},
                                   {"due_to_ba", "40"},
                                   {"agreement_amount_percent", 40},
                                   {"final_payment_percent", "60"},
                                   {"kyc_amount_percent", "0"}}},
            {"cases", QJsonArray{caseMap("Asha", "10"), caseMap("Ravi", "20"), "junk"}}};
        const int n = sheet.fillFromAgreement(proposal);
        QCOMPARE(sheet.cases.size(), 2);
        const CaseForm &first = *sheet.cases[0];
        QCOMPARE(first.quantity, QStringLiteral("10")); // the starting "1" is replaced
        QCOMPARE(first.rtaName, std::optional<QString>("KFin"));
        QCOMPARE(first.caseType, std::optional<QString>("IEPF"));
        QCOMPARE(first.currentCompanyName, QStringLiteral("No Id Co"));
        QVERIFY(!first.company); // no id: a typed name only
        QVERIFY(first.otherPayments.isEmpty());
        QCOMPARE(sheet.gst, QStringLiteral("5"));
        QCOMPARE(sheet.dueToBa, QStringLiteral("40"));
        // Charges 100 + 200 at 5 %: 315.00, spread 40/60 into the blank instalments.
        QCOMPARE(sheet.totalPayment, QStringLiteral("315.00"));
        QCOMPARE(sheet.payments["agreement_amount"], QStringLiteral("126.00"));
        QCOMPARE(sheet.payments["final_payment"], QStringLiteral("189.00"));
        QCOMPARE(sheet.payments["kyc_amount"], QString());
        QCOMPARE(sheet.dealShares.size(), 2);
        // Per case: holder, quantity, price, charges %, case type, RTA, company; deal: Due To
        // Associate, GST and the two spread instalments. Worked-out totals do not count.
        QCOMPARE(n, 7 * 2 + 1 + 1 + 2);

        // A saved sheet: only blanks are filled, the quantity "1" and the rate stay.
        CasePaymentSheet saved = optionedSheet();
        saved.fill(QJsonObject{{"case_saved_at", "2024-05-01"}, {"gst_percent", "18"},
                               {"cases", QJsonArray{QJsonObject{{"quantity", "1"}, {"price", ""}}}}});
        const int filled = saved.fillFromAgreement(QJsonObject{
            {"fields", QJsonObject{{"gst_percent", "5"}, {"payment_mode", "PER_CASE"}}},
            {"cases", QJsonArray{QJsonObject{{"quantity", "9"}, {"price", "50"}, {"charges_amount", "10"}}}}});
        QCOMPARE(saved.cases.first()->quantity, QStringLiteral("1"));
        QCOMPARE(saved.cases.first()->price, QStringLiteral("50"));
        QCOMPARE(saved.gst, QStringLiteral("18"));
        QCOMPARE(saved.paymentMode, QStringLiteral("COMBINED"));
        QCOMPARE(saved.totalPayment, QStringLiteral("11.80")); // figures filled: worked out afresh
        QCOMPARE(filled, 2);
    }

    void scheduleMergeAndTexts()
    {
        CasePaymentSheet sheet = optionedSheet();
        sheet.dealShares = {{"kyc_amount", 10}};
        sheet.mergeSchedule(QJsonObject{{"fields", QJsonObject{{"agreement_amount_percent", 30}, {"kyc_amount_percent", 20}}},
                                        {"cases", QJsonArray{QJsonObject{{"final_payment_percent", 12.5}}}}});
        QCOMPARE(sheet.dealShares, (CaseShareSchedule{{"agreement_amount", 30}, {"kyc_amount", 20}}));
        QCOMPARE(sheet.cases.first()->shares, (CaseShareSchedule{{"final_payment", 12.5}}));
        QCOMPARE(case_money::percentText(18), QStringLiteral("18"));
        QCOMPARE(case_money::percentText(2.5), QStringLiteral("2.5"));
        QCOMPARE(CaseForm::detailsOf({{"source", "unlisted"}, {"isin_no", "INE1"}}), QStringLiteral("INE1"));
        QCOMPARE(CaseForm::detailsOf({{"source", "listed"}}), QString());
        QCOMPARE(CaseForm::detailsOf({{"source", "listed"}, {"nse_symbol", "ACME"}, {"bse_code", "500"}}),
                 QStringLiteral("NSE ACME  \u00B7  BSE 500"));
    }

    void readinessChecks_data()
    {
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("ready");
        QTest::newRow("zero") << "0" << "1" << false;
        QTest::newRow("fraction") << "1.5" << "1" << false;
        QTest::newRow("blank") << "" << "1" << false;
        QTest::newRow("price not a number") << "3" << "abc" << false;
        QTest::newRow("spaces and zero price") << " 3 " << "0" << true;
        QTest::newRow("server's decimal") << "100.000000"
                                          << "250.500000" << true;
        QTest::newRow("server's decimal with a fraction") << "6.500000"
                                                          << "1" << false;
    }

    void readinessChecks()
    {
        CaseForm form;
        form.currentCompanyName = "Acme";
        form.registeredAddress = "Mumbai";
        QFETCH(QString, qty);
        QFETCH(QString, price);
        form.quantity = qty;
        form.price = price;
        QTEST(form.ready(), "ready");
    }
};

NORVANE_TEST(CasePaymentSheetTest)
#include "tst_case_payment_sheet.moc"
