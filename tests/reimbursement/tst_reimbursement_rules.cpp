/*
 * Checks the pure rules behind reimbursement claims and the sheets exported from them. Claims are
 * built as JSON literals, passed to the reimb and claim_detail functions or to
 * ReimbursementExport, and the returned text, numbers and rows are compared with figures worked
 * out by hand. Exported sheets are partly read from the in-memory XlSheet and partly written to
 * workbook bytes and parsed again, so what a reader of the file would find is tested too. A few
 * tests also build the detail widgets and find their parts by object name. The tests share no
 * state and can run in any order.
 */
#include "support/norvane_test.h"
#include "support/xlsx_reader.h"

#include "core/export/pro_excel_export.h"
#include "features/reimbursement/export/reimbursement_export.h"
#include "features/reimbursement/models/claim_rules.h"
#include "features/reimbursement/widgets/claim_detail.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

namespace {

// The sheet as written and read back.
XlsxSheet readBack(const XlSheet &sheet)
{
    // The sheet is the only one in the book, so the first sheet read back is the one passed in.
    const QByteArray bytes = ProExcelExport::buildSheetsBytes({sheet}, QStringLiteral("t"));
    QString error;
    const auto book = readXlsx(bytes, &error);
    // QVERIFY and QFAIL expand to a plain return and cannot be used in a function that returns a
    // value, so an unreadable book ends the whole run through qFatal.
    if (!book || book->sheets.isEmpty())
        qFatal("workbook not readable: %s", qPrintable(error));
    // The sheet is returned by value because the book it sits in is local to this function.
    return book->sheets.first();
}

// Looks a column up by its header, so the tests need not change when columns move. The result
// counts from 1 as cell() does; the in-memory rows count from 0, so callers subtract 1 there.
int column(const XlSheet &sheet, const QString &header)
{
    // A header at index 0 gives 1. A header that is not found gives -1 + 1 = 0, which stands for
    // no column.
    return int(sheet.headers.indexOf(header)) + 1;
}

} // namespace

// The claim vocabulary, money and payable readers, periods and the three workbooks.
class TstReimbursementRules : public QObject
{
    Q_OBJECT
private slots:
    // One payable rule: a blank or unreadable figure falls through to the next key.
    void payable_data()
    {
        // The column names and types here must match the QFETCH calls in payable(), or the fetch
        // aborts the test at run time.
        QTest::addColumn<QJsonObject>("claim");
        QTest::addColumn<double>("payable");
        // All three keys hold a figure and the net one wins, here given as text: 624.88, not 800
        // or 1000.
        QTest::newRow("net") << QJsonObject{{"net_payable", "624.88"}, {"approved_amount", 800}, {"amount", 1000}} << 624.88;
        // A blank net figure counts as missing, not as zero, so the result is the approved 750.
        QTest::newRow("blank net") << QJsonObject{{"net_payable", ""}, {"approved_amount", "750"}, {"amount", 1000}} << 750.0;
        // Both a JSON null and the text n/a are passed over, which leaves the claimed amount,
        // again sent as text.
        QTest::newRow("unreadable approved") << QJsonObject{{"net_payable", QJsonValue()}, {"approved_amount", "n/a"}, {"amount", "1000"}} << 1000.0;
        // With nothing readable under the three keys the answer is zero, not an error.
        QTest::newRow("none") << QJsonObject{{"net_payable", ""}, {"approved_amount", ""}, {"amount", ""}} << 0.0;
    }
    void payable()
    {
        // Runs once for each row of payable_data().
        QFETCH(QJsonObject, claim);
        QFETCH(double, payable);
        // QCOMPARE on doubles allows a tiny relative difference. Against 0.0 that margin shrinks
        // to nothing, so the row named none needs an exact zero.
        QCOMPARE(reimb::payable(claim), payable);
    }

    // Amounts through the one display formatter.
    void money()
    {
        // money() takes a number, while moneyOf() takes a raw JSON value and has to read it first.
        // Missing and unreadable values both come out as a zero amount, so a label is never left
        // blank by bad input here.
        QCOMPARE(reimb::money(1124.88), QStringLiteral("₹1,124.88"));
        QCOMPARE(reimb::moneyOf(QJsonValue("1500.00")), QStringLiteral("₹1,500.00"));
        QCOMPARE(reimb::moneyOf(QJsonValue()), QStringLiteral("₹0.00"));
        QCOMPARE(reimb::moneyOf(QJsonValue("abc")), QStringLiteral("₹0.00"));
    }

    // Each row sets a status against a stage to show which of them picks the wording. Where
    // status_display is given and the status is final, that text is used; without it the raw
    // status code is shown.
    void statusLabel_data()
    {
        QTest::addColumn<QJsonObject>("claim");
        QTest::addColumn<QString>("label");
        // While a claim is pending the stage decides the words, hence the manager.
        QTest::newRow("pending at manager") << QJsonObject{{"status", "PENDING"}, {"stage", "MANAGER"}}
                                            << QStringLiteral("With manager");
        QTest::newRow("approved at finance") << QJsonObject{{"status", "APPROVED"}, {"stage", "FINANCE"}}
                                             << QStringLiteral("Approved · awaiting payment");
        // The stage still says MANAGER, so a label chosen by stage first would wrongly read With
        // manager.
        QTest::newRow("rejected at manager")
            << QJsonObject{{"status", "REJECTED"}, {"stage", "MANAGER"}, {"status_display", "Rejected"}}
            << QStringLiteral("Rejected");
        // No status_display is given here, so the code RETURNED itself is the label.
        QTest::newRow("returned at manager") << QJsonObject{{"status", "RETURNED"}, {"stage", "MANAGER"}}
                                             << QStringLiteral("RETURNED");
        QTest::newRow("paid at finance")
            << QJsonObject{{"status", "PAID"}, {"stage", "FINANCE"}, {"status_display", "Paid"}}
            << QStringLiteral("Paid");
    }

    // A stopped status is named before the stage it stopped at.
    void statusLabel()
    {
        QFETCH(QJsonObject, claim);
        QFETCH(QString, label);
        QCOMPARE(reimb::statusLabel(claim), label);
    }

    // Covers the pending claim at the admin stage, the lookups by code and the place on the
    // timeline.
    void statusAndRoad()
    {
        // The same status and stage give two labels: a first_approver turns the claim into one
        // awaiting final approval, and without it the label falls back to status_display.
        const QJsonObject firstApproved{{"status", "PENDING"}, {"first_approver", 3}, {"stage", "ADMIN"}};
        QCOMPARE(reimb::statusLabel(firstApproved), QStringLiteral("Awaiting final approval"));
        QCOMPARE(reimb::statusLabel({{"status", "PENDING"}, {"stage", "ADMIN"}, {"status_display", "Pending"}}),
                 QStringLiteral("Pending"));
        // The status is given in lower case, so the colour lookup must not depend on case.
        QCOMPARE(reimb::statusColor("paid"), QColor(0xFF00B853));
        QCOMPARE(reimb::categoryLabel(QJsonValue("fuel")), QStringLiteral("Fuel / Mileage"));
        // A code outside the vocabulary is shown as its own upper-case form instead of an empty
        // label.
        QCOMPARE(reimb::categoryLabel(QJsonValue("boat")), QStringLiteral("BOAT"));
        // Positions count from 0 along five steps: MANAGER is 1 and FINANCE is 3.
        QCOMPARE(reimb::roadPosition({{"stage", "FINANCE"}, {"status", "PENDING"}}).position, 3);
        // A returned claim keeps the position of the stage it reached; stopped is what tells it
        // from one still moving.
        const auto returned = reimb::roadPosition({{"stage", "MANAGER"}, {"status", "RETURNED"}});
        QCOMPARE(returned.position, 1);
        QVERIFY(returned.stopped);
    }

    // The financial year starts on 1 April and is named by its starting calendar year, so the
    // dates on either side of that day are the ones worth testing.
    void financialYears()
    {
        // 15 March 2026 lies before April, so it belongs to the year begun in 2025 and to its last
        // quarter.
        QCOMPARE(reimb::currentFyStart(QDate(2026, 3, 15)), 2025);
        QCOMPARE(reimb::currentQuarter(QDate(2026, 3, 15)), 4);
        QCOMPARE(reimb::currentFyStart(QDate(2026, 4, 1)), 2026);
        QCOMPARE(reimb::currentQuarter(QDate(2026, 4, 1)), 1);
        // The second half of the label is the next year modulo 100, padded to two digits: 2100
        // gives 00.
        QCOMPARE(reimb::fyLabel(2099), QStringLiteral("FY 2099-00"));
        // Underscores and spaces both become hyphens, and the hyphens already there stay.
        QCOMPARE(reimb::fileName("Reimbursements_My-Team_Q1 FY 2025-26"),
                 QStringLiteral("Reimbursements-My-Team-Q1-FY-2025-26"));
    }

    // Claims carry receipts in two shapes, a list and a single path, and claimReceipts() has to
    // bring both to one list.
    void receipts()
    {
        // An empty list does not count as an answer, so the single path is used. The name is the
        // last part of that path.
        const auto single = reimb::claimReceipts({{"receipts", QJsonArray{}}, {"receipt", "/media/r/bill.pdf"}});
        QCOMPARE(single.size(), 1);
        QCOMPARE(single.first().name, QStringLiteral("bill.pdf"));
        // The entry with an id but no file is dropped, since there is nothing to open; one of the
        // two remains.
        const auto listed = reimb::claimReceipts(
            {{"receipts", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}, {"file", "/media/a/x.png"}}}}});
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().name, QStringLiteral("x.png"));
    }

    // The marks before file names: stored receipts and the form's picked files.
    void fileMarks_data()
    {
        // The two columns differ on purpose: receiptIcon() and fileRowIcon() treat the same name
        // differently for spreadsheets and for names without an extension.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("picked");
        // The upper-case extension shows that both functions ignore case.
        QTest::newRow("pdf") << "Bill.PDF" << "picture_as_pdf" << "picture_as_pdf";
        QTest::newRow("sheet") << "fuel.xlsx" << "table_chart" << "insert_drive_file";
        QTest::newRow("csv") << "km.csv" << "table_chart" << "insert_drive_file";
        QTest::newRow("photo") << "taxi.heic" << "image" << "image";
        // Without an extension a stored receipt is taken for an image, while a picked file gets
        // the neutral file mark.
        QTest::newRow("no dot") << "receipt" << "image" << "insert_drive_file";
    }
    void fileMarks()
    {
        QFETCH(QString, name);
        QFETCH(QString, receipt);
        QFETCH(QString, picked);
        QCOMPARE(reimb::receiptIcon(name).icon, receipt);
        QCOMPARE(reimb::fileRowIcon(name).icon, picked);
        // Colours are compared just for the rows that have a fixed one to check, so the other rows
        // test the icon alone.
        if (receipt == u"table_chart")
            QCOMPARE(reimb::receiptIcon(name).color, QColor(0xFF388E3C));
        if (picked == u"picture_as_pdf")
            QCOMPARE(reimb::fileRowIcon(name).color, QColor(0xFFDC2626));
    }

    // The timeline's captions and the decision note, as the claimant and approver read them.
    void timelineAndNote()
    {
        // 04:00 UTC is still 3 March in zones from UTC to fourteen hours ahead, so the expected
        // date holds for a machine in that range.
        const QJsonObject returned{{"status", "RETURNED"}, {"stage", "MANAGER"}, {"applied_on", "2025-03-03T04:00:00Z"}};
        // One caption for each of the five steps: the date of applying, the step that sent the
        // claim back, and blanks for the three it did not reach.
        QCOMPARE(claim_detail::timelineCaptions(returned),
                 (QStringList{"3 Mar 2025", "Sent back", "", "", ""}));
        // This claim has no first approver, so its manager step reads Skipped. The reference is
        // padded with spaces to show that it is trimmed before display.
        const QJsonObject paid{{"status", "PAID"}, {"stage", "PAID"}, {"amount", 1000}, {"approved_amount", 800},
                               {"paid_by_name", "Omar"}, {"payment_reference", " UTR9 "},
                               {"events", QJsonArray{QJsonObject{{"action", "PAID"}, {"actor_name", "Omar"}}}}};
        // mid(1) leaves out the first caption, as this claim has no applied_on to derive it from.
        QCOMPARE(claim_detail::timelineCaptions(paid).mid(1), (QStringList{"Skipped", "Approved", "Omar", "Omar"}));
        QVERIFY(claim_detail::decisionShows(paid));
        // The note gives the approved 800, not the claimed 1,000.
        QCOMPARE(claim_detail::decisionLines(paid), (QStringList{"Paid ₹800.00 by Omar · ref UTR9"}));
        // Approved once and still pending, this claim yields two note lines, and step 2, the
        // admin's, is the one waiting.
        const QJsonObject first{{"status", "PENDING"}, {"first_approver", 4}, {"first_approver_name", "Priya"},
                                {"amount", 1000}, {"first_approved_amount", 900}, {"stage", "ADMIN"}};
        QCOMPARE(claim_detail::decisionLines(first),
                 (QStringList{"Approved by Priya for ₹900.00", "Awaiting final approval"}));
        QCOMPARE(claim_detail::timelineCaptions(first).at(2), QStringLiteral("Waiting"));
        // A cancelled claim shows no decision even though a first approver is recorded, and a
        // draft has no timeline yet.
        QVERIFY(!claim_detail::decisionShows({{"status", "CANCELLED"}, {"first_approver", 4}}));
        QVERIFY(!claim_detail::timelineShows({{"status", "DRAFT"}}));
        // The month in the sentence comes from the claim's expense_date and the total may arrive
        // as text.
        QCOMPARE(claim_detail::monthLine({{"month_total", "2500"}, {"expense_date", "2025-04-09"}}),
                 QStringLiteral("They claimed ₹2,500.00 in Apr 2025 in all"));
        // A zero total gives no sentence at all.
        QVERIFY(claim_detail::monthLine({{"month_total", 0}, {"expense_date", "2025-04-09"}}).isEmpty());
    }

    // A meeting's travel and food sit under one block; flags are worded for approvers.
    void breakdown()
    {
        // Both items below carry this same meeting, which is what puts them in one block.
        const QJsonObject meeting{{"id", 1}, {"source", "LMS"}, {"party", "Kapoor"}};
        // The flags sit on two levels: DUPLICATE on the meals line and LATE on the claim itself.
        // The travel line's 112.5 is 12.5 km at 9.
        const QJsonObject claim{
            {"advance_amount", 500}, {"net_payable", 1500},
            {"items", QJsonArray{QJsonObject{{"category", "TRAVEL"}, {"meeting", meeting}, {"distance_km", 12.5},
                                             {"rate_per_km", 9}, {"vehicle", "BIKE"}, {"amount", 112.5}},
                                 QJsonObject{{"category", "MEALS"}, {"meeting", meeting}, {"amount", 100},
                                             {"flags", QJsonArray{QJsonObject{{"kind", "DUPLICATE"}, {"claims", QJsonArray{"RC-2"}}}}}}}},
            {"flags", QJsonArray{QJsonObject{{"kind", "LATE"}, {"days", 40}, {"window", 30}}}}};
        QVERIFY(reimb::breakdownShows(claim));
        QCOMPARE(reimb::detailsSummary(claim), QStringLiteral("1 meeting · 2 expenses"));
        // One flag on a line plus one on the claim makes two.
        QCOMPARE(reimb::flaggedCount(claim), 2);
        // The second argument is true for an approver's reading, with the flags worded out. The
        // indexes below follow the order of block, travel row, meals row, advance, late flag.
        const QStringList lines = claim_detail::breakdownLines(claim, true);
        QCOMPARE(lines.size(), 5); // one block, two rows, the advance, the late flag
        QVERIFY(lines.at(1).contains("12.5 km × ₹9 (Two-wheeler)"));
        QVERIFY(lines.at(2).contains("Same bill also in RC-2"));
        QCOMPARE(lines.at(3), QStringLiteral("Advance ₹500.00 taken · ₹1,500.00 still owed"));
        QVERIFY(lines.at(4).contains("Claimed 40 day(s) after the 30-day window"));
        // Joining the lines checks the whole text at once: a claimant's reading says nothing of
        // the duplicate.
        QVERIFY(!claim_detail::breakdownLines(claim, false).join("").contains("Same bill"));

        // The open card draws it: a meeting block over both rows, flags as pills to approvers.
        ClaimDetailPane approver(claim, claim_detail::Options{true, nullptr, nullptr});
        // The parts are counted by object name, so renaming one in the widget makes these counts
        // fail.
        QCOMPARE(approver.findChildren<QWidget *>("meetingBlock").size(), 1);
        QCOMPARE(approver.findChildren<QWidget *>("lineRow").size(), 2);
        QCOMPARE(approver.findChildren<QWidget *>("flagPill").size(), 3); // head, duplicate, late
        ClaimDetailPane claimant(claim, claim_detail::Options{false, nullptr, nullptr});
        QCOMPARE(claimant.findChildren<QWidget *>("flagPill").size(), 0);
        auto *toggle = claimant.findChild<QPushButton *>("detailsToggle");
        QVERIFY(toggle);
        // The pane is never shown here, so isVisible() would be false both before and after the
        // click. isHidden() reads the widget's own flag and tells the two states apart.
        QVERIFY(claimant.findChild<QWidget *>("breakdown")->isHidden());
        toggle->click();
        QVERIFY(!claimant.findChild<QWidget *>("breakdown")->isHidden());
        // The words sit in a label of their own, so the button's text() would not give them.
        QCOMPARE(claimant.findChild<QLabel *>("detailsToggleText")->text(), QStringLiteral("Hide details"));
    }

    // The timeline's step in hand of a stopped claim: amber with the reply mark, red blocked.
    void timelineMarks_data()
    {
        // All three rows stand at the manager stage, so the status alone changes the mark.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("mark");
        QTest::newRow("sent back") << "RETURNED" << "reply";
        QTest::newRow("rejected") << "REJECTED" << "block";
        QTest::newRow("waiting") << "PENDING" << "how_to_reg";
    }
    void timelineMarks()
    {
        QFETCH(QString, status);
        QFETCH(QString, mark);
        // The empty braces leave the pane's options at their defaults, as the marks are not about
        // who is looking.
        ClaimDetailPane pane(QJsonObject{{"status", status}, {"stage", "MANAGER"}}, {});
        auto *road = pane.findChild<ClaimTimeline *>("claimTimeline");
        QVERIFY(road);
        QCOMPARE(road->steps().size(), 5);
        // Step 1 is the manager's, the step in hand. Step 0 keeps its send mark whatever happened
        // later.
        QCOMPARE(road->steps().at(1).icon, mark);
        QCOMPARE(road->steps().at(0).icon, QStringLiteral("send"));
    }

    // 1,000 approved at 800, lines 600 (GST 108) and 400: the credits add up to 800 and each
    // row balances.
    void journalVouchers()
    {
        // The approved share is 800 / 1000 = 0.8. Line one: 600 becomes 480 and its GST 108
        // becomes 86.40, leaving 480 - 86.40 = 393.60 to debit. Line two: 400 becomes 320 with no
        // GST. The credits are 480 + 320 = 800.
        const QJsonObject claim{
            {"claim_number", "RC-1"}, {"full_name", "Asha Rao"}, {"employee_code", ""},
            {"title", "Pune visit"}, {"amount", 1000}, {"approved_amount", 800},
            {"items", QJsonArray{QJsonObject{{"category", "TRAVEL"}, {"amount", 600}, {"gst_amount", 108},
                                             {"expense_date", "2025-05-02"}, {"description", "Cab"}},
                                 QJsonObject{{"category", "MEALS"}, {"amount", 400}}}}};
        const XlSheet sheet = ReimbursementExport::voucherSheet({claim});
        const XlsxSheet back = readBack(sheet);
        const int debit = column(sheet, "Debit Amount");
        const int gst = column(sheet, "Input GST");
        const int credit = column(sheet, "Credit Amount");
        // Row 1 of the written sheet holds the headers, so the first claim line is row 2.
        QCOMPARE(back.cell(2, debit).number, 393.60);
        QCOMPARE(back.cell(2, gst).number, 86.40);
        QCOMPARE(back.cell(2, credit).number, 480.00);
        QCOMPARE(back.cell(3, debit).number, 320.00);
        // A line without GST leaves the cell blank instead of writing a zero.
        QVERIFY(back.cell(3, gst).display().isEmpty());
        QCOMPARE(back.cell(3, credit).number, 320.00);
        // The empty employee code still leaves its brackets in the ledger name.
        QCOMPARE(back.cell(2, column(sheet, "Credit Ledger")).display(), QStringLiteral("Asha Rao ()"));
        QCOMPARE(back.cell(2, column(sheet, "Debit Ledger")).display(), QStringLiteral("Travel Expenses"));
        QCOMPARE(back.cell(2, column(sheet, "Narration")).display(), QStringLiteral("Pune visit -- Cab"));
        // The number format is read from the in-memory sheet, whose rows and columns count from 0,
        // hence row 0 and debit - 1.
        QCOMPARE(sheet.rows.at(0).at(debit - 1).numberFormat, QStringLiteral("0.00"));
        // Neutral words in the file names.
        QCOMPARE(ReimbursementExport::voucherFileBase(QDate(2026, 1, 5)),
                 QStringLiteral("Reimbursement-Journal-Vouchers-2026-01-05"));
        QCOMPARE(ReimbursementExport::bankFileBase(QDate(2026, 1, 5)),
                 QStringLiteral("Reimbursement-Bank-File-2026-01-05"));
    }

    // Three lines of 333.33 approved at 900 of 1,000: the last line takes the remainder.
    void scaledLinesAddUp()
    {
        // The three lines carry no GST and no other fields, so the test is about the scaled
        // amounts alone.
        const QJsonObject claim{{"amount", 999.99}, {"approved_amount", 900},
                                {"items", QJsonArray{QJsonObject{{"amount", 333.33}}, QJsonObject{{"amount", 333.33}},
                                                     QJsonObject{{"amount", 333.33}}}}};
        const XlSheet sheet = ReimbursementExport::voucherSheet({claim});
        double sum = 0;
        // The dereference below needs a number in the eighth cell of each row.
        for (const auto &row : sheet.rows)
            sum += *row.at(7).number;
        // Adding doubles can leave noise far behind the decimal point; rounding to paise removes
        // it before the comparison.
        QCOMPARE(std::round(sum * 100) / 100, 900.0);
    }

    // Only bank transfers with an account and IFSC are written; the rest are named.
    void bankSheet()
    {
        // The blank net_payable makes the amount fall through to the approved 750, as payable()
        // does.
        const QJsonObject bank{{"claim_number", "RC-7"}, {"full_name", "Ravi"}, {"payment_mode", "BANK_TRANSFER"},
                               {"net_payable", ""}, {"approved_amount", 750}, {"amount", 900},
                               {"bank", QJsonObject{{"account_number", "00123"}, {"ifsc", "HDFC0001"}, {"bank_name", "HDFC"}}}};
        // This claim has both an account and an IFSC, so its payment mode alone keeps it out; the
        // next one has the right mode and lacks just the IFSC.
        const QJsonObject cash{{"claim_number", "RC-8"}, {"full_name", "Meera"}, {"payment_mode", "CASH"},
                               {"amount", 100}, {"bank", QJsonObject{{"account_number", "1"}, {"ifsc", "X"}}}};
        const QJsonObject noIfsc{{"claim_number", "RC-9"}, {"full_name", "Omar"}, {"payment_mode", "BANK_TRANSFER"},
                                 {"amount", 100}, {"bank", QJsonObject{{"account_number", "5"}}}};
        const auto built = ReimbursementExport::bankSheet({bank, cash, noIfsc});
        QCOMPARE(built.sheet.rows.size(), 1);
        // Skipped claims are named with claimant and number, in the order they were passed in.
        QCOMPARE(built.skipped, (QStringList{"Meera (RC-8)", "Omar (RC-9)"}));
        const XlsxSheet back = readBack(built.sheet);
        const XlsxCell account = back.cell(2, column(built.sheet, "Account Number"));
        // The account must be written as text: as a number, 00123 would lose its leading zeros.
        QVERIFY(account.isString());
        QCOMPARE(account.display(), QStringLiteral("00123"));
        QCOMPARE(back.cell(2, column(built.sheet, "Amount")).number, 750.0);
        QCOMPARE(back.cell(2, column(built.sheet, "Narration")).display(), QStringLiteral("Reimbursement RC-7"));
        QCOMPARE(back.lastRow(), 3); // the header, the one row and the totals row
    }

    // Checks which sheets the records workbook holds, in which order, and how it treats a month
    // without claims and a claim without a date.
    void recordsWorkbook()
    {
        const QJsonObject a{{"employee", 1}, {"full_name", "Asha"}, {"expense_date", "2025-01-10"},
                            {"amount", 100}, {"status", "PAID"}, {"approved_amount", 90}, {"category", "TRAVEL"}};
        const QJsonObject b{{"employee", 2}, {"full_name", "Ravi"}, {"expense_date", "2025-03-02"},
                            {"amount", 50}, {"status", "REJECTED"}, {"category", "MEALS"}};
        const QJsonObject undated{{"employee", 2}, {"full_name", "Ravi"}, {"amount", 5}, {"status", "PENDING"}};
        const QStringList months{"2025-01", "2025-02", "2025-03"};
        // The undated claim is passed first, so finding it last on the Claims sheet proves that
        // the rows are sorted.
        const QList<XlSheet> sheets = ReimbursementExport::workbookSheets({undated, a, b}, months, false);
        QStringList titles;
        for (const XlSheet &s : sheets)
            titles << s.title;
        QCOMPARE(titles, (QStringList{"Consolidated", "Summary by Month", "Summary by Category",
                                      "Summary by Employee", "Claims"}));
        const XlsxSheet consolidated = readBack(sheets.first());
        QCOMPARE(consolidated.cell(2, 2).display().isEmpty(), false);
        // There is a row for each month passed in, February included, though no claim falls in it.
        QCOMPARE(sheets.at(1).rows.size(), 3);
        // The undated claim comes last on the Claims sheet.
        QCOMPARE(sheets.last().rows.last().at(6).text, QString());
        // The amount 5 identifies the row as the undated claim; the blank cell alone would not.
        QCOMPARE(sheets.last().rows.last().at(9).number, std::optional<double>(5));
        // With the last argument true the book shrinks to three sheets and Claims moves to second
        // place.
        const QList<XlSheet> single = ReimbursementExport::workbookSheets({a}, {"2025-01"}, true);
        QCOMPARE(single.size(), 3);
        QCOMPARE(single.at(1).title, QStringLiteral("Claims"));
    }
};

// The moc include has to follow the class, because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same translation unit.
NORVANE_TEST(TstReimbursementRules)
#include "tst_reimbursement_rules.moc"
