#include "support/norvane_test.h"

#include "features/accounting/bank_book/bank_book_entry.h"
#include "features/accounting/bank_book/bank_book_export.h"
#include "features/accounting/bank_book/bank_book_format.h"
#include "features/accounting/bank_book/bank_book_insights.h"
#include "features/accounting/bank_book/bank_book_models.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTest>

using bank_book::Preset;

Q_DECLARE_METATYPE(bank_book::Preset)

namespace {

BankBookEntry bankRuleEntry(const QJsonObject &o)
{
    return BankBookEntry::fromJson(o);
}

} // namespace

class TstBankBookRules : public QObject
{
    Q_OBJECT

private slots:
    void presetRanges_data()
    {
        QTest::addColumn<Preset>("preset");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("FY on 1 April")
            << Preset::Fy << QDate(2026, 4, 1) << QDate(2026, 4, 1) << QDate(2026, 4, 1);
        QTest::newRow("FY on 31 March")
            << Preset::Fy << QDate(2026, 3, 31) << QDate(2025, 4, 1) << QDate(2026, 3, 31);
        QTest::newRow("last month in January")
            << Preset::LastMonth << QDate(2026, 1, 20) << QDate(2025, 12, 1) << QDate(2025, 12, 31);
        QTest::newRow("last month on 1 March (leap)")
            << Preset::LastMonth << QDate(2028, 3, 1) << QDate(2028, 2, 1) << QDate(2028, 2, 29);
        QTest::newRow("quarter on 15 May")
            << Preset::ThisQuarter << QDate(2026, 5, 15) << QDate(2026, 4, 1) << QDate(2026, 5, 15);
        QTest::newRow("quarter on 3 December") << Preset::ThisQuarter << QDate(2026, 12, 3)
                                               << QDate(2026, 10, 1) << QDate(2026, 12, 3);
        QTest::newRow("week on a Sunday")
            << Preset::ThisWeek << QDate(2026, 5, 17) << QDate(2026, 5, 11) << QDate(2026, 5, 17);
        QTest::newRow("week on a Monday")
            << Preset::ThisWeek << QDate(2026, 5, 11) << QDate(2026, 5, 11) << QDate(2026, 5, 11);
        QTest::newRow("month") << Preset::ThisMonth << QDate(2026, 5, 15) << QDate(2026, 5, 1)
                               << QDate(2026, 5, 15);
    }
    void presetRanges()
    {
        QFETCH(Preset, preset);
        QFETCH(QDate, today);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto range = bank_book::presetRange(preset, today);
        QCOMPARE(range.first, from);
        QCOMPARE(range.second, to);
        // Custom keeps what it is given.
        const auto custom = bank_book::presetRange(Preset::Custom, today, from, to);
        QCOMPARE(custom.first, from);
    }

    void presetForNamesTheEarliestMatch_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<Preset>("expected");
        QTest::newRow("1 April") << QDate(2026, 4, 1) << Preset::Today;
        QTest::newRow("a week begun on Monday 1 April") << QDate(2024, 4, 3) << Preset::ThisWeek;
        QTest::newRow("later in April") << QDate(2026, 4, 20) << Preset::ThisMonth;
        QTest::newRow("May") << QDate(2026, 5, 15) << Preset::ThisQuarter;
        QTest::newRow("July") << QDate(2026, 7, 15) << Preset::Fy;
        QTest::newRow("February") << QDate(2027, 2, 15) << Preset::Fy;
    }
    void presetForNamesTheEarliestMatch()
    {
        QFETCH(QDate, today);
        QFETCH(Preset, expected);
        const auto fy = bank_book::presetRange(Preset::Fy, today);
        QCOMPARE(bank_book::presetFor(fy.first, fy.second, today), expected);
        QCOMPARE(bank_book::presetFor(today, today, today), Preset::Today);
        QCOMPARE(bank_book::presetFor(QDate(2020, 1, 2), QDate(2020, 1, 9), today), Preset::Custom);
    }

    void moneyTexts()
    {
        QCOMPARE(bank_book::balanceText(-120000, QStringLiteral("Cr")),
                 QStringLiteral("₹1,20,000.00 Cr"));
        QCOMPARE(bank_book::balanceText(-2500, QStringLiteral("  ")), QStringLiteral("₹2,500.00"));
        QCOMPARE(bank_book::balanceText(0, QStringLiteral("Dr")), QStringLiteral("₹0.00 Dr"));
        QCOMPARE(bank_book::balanceText(-0.0, QString()), QStringLiteral("₹0.00"));
        QCOMPARE(bank_book::amountText(0), QString());
        QCOMPARE(bank_book::amountText(1234567.5), QStringLiteral("12,34,567.50"));
        QCOMPARE(bank_book::amountText(-500), QStringLiteral("-500.00"));
        QCOMPARE(bank_book::rupees(QJsonValue(QStringLiteral("abc"))), QStringLiteral("₹0.00"));
        QCOMPARE(bank_book::headlineText(QStringLiteral("Paid Rs. 500 to Meera")),
                 QStringLiteral("Paid ₹500 to Meera"));
        QCOMPARE(bank_book::periodLine(QDate(2026, 4, 1), QDate(2026, 5, 15)),
                 QStringLiteral("Ledger Account : 01-Apr-26 To 15-May-26"));
        QCOMPARE(bank_book::statusLabel(QStringLiteral("ALL")), QStringLiteral("All statuses"));
        QCOMPARE(bank_book::statusLabel(QStringLiteral("ODD")), QStringLiteral("ODD"));
    }

    void fileBase()
    {
        QCOMPARE(bank_book::fileBase(QStringLiteral("State Bank"), QStringLiteral("00123"),
                                     QDate(2024, 4, 1), QDate(2024, 4, 30)),
                 QStringLiteral("bank_book_State_Bank_00123_20240401_to_20240430"));
        QCOMPARE(bank_book::fileBase(QStringLiteral("A/B & Co"), QString(), QDate(2024, 4, 1),
                                     QDate(2024, 4, 30)),
                 QStringLiteral("bank_book_A_B___Co__20240401_to_20240430"));
        QCOMPARE(bank_book::fileBase(QString(), QStringLiteral("9"), QDate(2024, 4, 1),
                                     QDate(2024, 4, 1)),
                 QStringLiteral("bank_book_bank_9_20240401_to_20240401"));
    }

    void entriesReadLeniently()
    {
        const BankBookEntry e = bankRuleEntry({{"sr_no", 7},
                                               {"debit", "1234567.5"},
                                               {"credit", "x"},
                                               {"vch_no", 10},
                                               {"particulars", "Meera Traders"}});
        QCOMPARE(e.srNo, QStringLiteral("7"));
        QCOMPARE(e.debit, 1234567.5);
        QCOMPARE(e.credit, 0.0);
        QCOMPARE(e.vchNo, QStringLiteral("10"));
        QCOMPARE(e.particularsLine(), QStringLiteral("Meera Traders"));

        QString error;
        QVERIFY(!BankBookReply::read({{"rows", QJsonObject{}}}, &error));
        QVERIFY(!BankBookReply::read({{"totals", QJsonArray{}}}, &error));
        const auto ok = BankBookReply::read({{"rows", QJsonArray{QJsonObject{}, 5}}}, &error);
        QVERIFY(ok);
        QCOMPARE(ok->rows.size(), 1);
        QCOMPARE(ok->skipped, 1);
    }

    void sortingUsesTheColumnsKeys()
    {
        QList<BankBookEntry> rows;
        for (const auto &[sr, vch, bal] :
             {std::tuple{"9", "9", -50.0}, std::tuple{"10", "10", 20.0},
              std::tuple{"2", "2", -300.0}})
            rows << bankRuleEntry(
                {{"sr_no", sr}, {"vch_no", vch}, {"balance", bal}, {"balance_side", "Cr"}});
        QVERIFY(bank_book::sortEntries(rows, BankBookTableModel::VchNo, true));
        QCOMPARE(rows.at(0).vchNo, QStringLiteral("10")); // texts: "10" < "2" < "9"
        QVERIFY(bank_book::sortEntries(rows, BankBookTableModel::SrNo, true));
        QCOMPARE(rows.at(0).srNo, QStringLiteral("2"));
        QCOMPARE(rows.at(2).srNo, QStringLiteral("10"));
        QVERIFY(bank_book::sortEntries(rows, BankBookTableModel::Balance, false));
        QCOMPARE(rows.at(0).balance, 20.0);
        QCOMPARE(rows.at(2).balance, -300.0);
        QVERIFY(!bank_book::sortEntries(rows, BankBookTableModel::Mode, true));
    }

    void ledgerLines()
    {
        BankBookLedgerModel model;
        QAbstractItemModelTester tester(&model);
        model.setBook({bankRuleEntry({{"date", "2026-04-03"},
                                      {"particulars", "Meera Traders"},
                                      {"side", "To"},
                                      {"debit", 0},
                                      {"credit", 5000},
                                      {"balance", -2500},
                                      {"balance_side", "Cr"}}),
                       bankRuleEntry({{"particulars", "Bank charges"}})},
                      2500, QStringLiteral("Dr"), 0, 0, -2500, QStringLiteral("Cr"));
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.line(0).at(1), QStringLiteral("Opening Balance"));
        QCOMPARE(model.line(0).at(6), QStringLiteral("₹2,500.00 Dr"));
        const QStringList entry = model.line(1);
        QCOMPARE(entry.at(0), QStringLiteral("03-04-26"));
        QCOMPARE(entry.at(1), QStringLiteral("To Meera Traders"));
        QCOMPARE(entry.at(4), QString());
        QCOMPARE(entry.at(5), QStringLiteral("5,000.00"));
        QCOMPARE(entry.at(6), QStringLiteral("₹2,500.00 Cr"));
        QCOMPARE(model.line(2).at(1), QStringLiteral("Bank charges"));
        QCOMPARE(model.line(3),
                 (QStringList{QString(), QStringLiteral("Current Total"), QString(), QString(),
                              QStringLiteral("0.00"), QStringLiteral("0.00"), QString()}));
        QCOMPARE(model.line(4).at(6), QStringLiteral("₹2,500.00 Cr"));
        QVERIFY(model.isBold(0) && !model.isBold(1) && model.isBold(3) && model.isHighlighted(4));

        BankBookTableModel table;
        QAbstractItemModelTester tableTester(&table);
        table.setRows({bankRuleEntry({{"debit", 0}, {"credit", 5000}})});
        QCOMPARE(table.index(0, BankBookTableModel::Debit).data().toString(), QString());
        QCOMPARE(table.index(0, BankBookTableModel::Credit).data().toString(),
                 QStringLiteral("5,000.00"));
        QCOMPARE(
            table.index(0, BankBookTableModel::Credit).data(Qt::ForegroundRole).value<QColor>(),
            QColor(0xDC, 0x26, 0x26));
    }

    void balanceLinePoints()
    {
        QCOMPARE(bank_book::pointsShown(11, 0.2), 3);
        QCOMPARE(bank_book::pointsShown(2, 0), 2);
        QCOMPARE(bank_book::pointsShown(5, 1), 5);

        // One day at 500 from an opening of 0: the line runs from the bottom left to the top
        // right of the plot, whose bottom is the zero line.
        QImage image(200, 116, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            bank_book::paintBalanceLine(p, QRectF(0, 0, 200, 116),
                                        {QJsonObject{{"date", "2026-04-03"}, {"balance", 500}}}, 0,
                                        1);
        }
        const QColor blue(0x25, 0x63, 0xEB);
        const auto isBlue = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return qAbs(c.red() - blue.red()) < 40 && qAbs(c.blue() - blue.blue()) < 40 &&
                   c.red() < 120;
        };
        QVERIFY(isBlue(100, 50));                  // midway along the line (plot height 100)
        QVERIFY(isBlue(197, 1) || isBlue(196, 2)); // the end marker at the top right

        // Nothing at all for no days.
        QImage blank(50, 50, QImage::Format_ARGB32);
        blank.fill(Qt::white);
        {
            QPainter p(&blank);
            bank_book::paintBalanceLine(p, QRectF(0, 0, 50, 50), {}, 10, 1);
        }
        QCOMPARE(blank.pixelColor(25, 25), QColor(Qt::white));
    }

    void pdfTextFallsBackWithoutTheFont()
    {
        QCOMPARE(bank_book_export::pdfText(QStringLiteral("₹2,500.00 Dr — net – x"), false),
                 QStringLiteral("Rs. 2,500.00 Dr - net - x"));
        QCOMPARE(bank_book_export::pdfText(QStringLiteral("₹1"), true), QStringLiteral("₹1"));
        BankBookDocument doc;
        doc.book.rows = {bankRuleEntry({{"balance", 2500}, {"balance_side", "Dr"}})};
        const QList<QStringList> lines = bank_book_export::pdfLines(doc, false);
        QCOMPARE(lines.at(1).at(7), QStringLiteral("Rs. 2,500.00 Dr"));
        QCOMPARE(lines.at(1).at(5), QString());
        QCOMPARE(lines.at(1).at(6), QString());
        QCOMPARE(doc.title(), QStringLiteral("Bank"));
    }
};

NORVANE_TEST(TstBankBookRules)
#include "tst_bank_book_rules.moc"
