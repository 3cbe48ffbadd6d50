#include "support/fake_platform.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/payroll/models/salary_structure_text.h"
#include "features/payroll/widgets/structure_card.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using namespace norvane::test;
namespace sst = salary_structure_text;

namespace {

QJsonObject historyVersion(const QJsonValue &net)
{
    return QJsonObject{{"net_pay", net}};
}

QStringList historyRows(const QList<sst::BreakdownRow> &rows)
{
    QStringList out;
    for (const sst::BreakdownRow &r : rows)
        out << r.label + QLatin1Char('=') + QString::number(r.amount);
    return out;
}

QStringList historyShownRows(QWidget *block)
{
    QStringList out;
    for (QWidget *row : block->findChildren<QWidget *>("breakdownRow"))
        out << row->findChild<QLabel *>("rowLabel")->text() + QLatin1Char('|') +
                   row->findChild<QLabel *>("rowAmount")->text();
    return out;
}

} // namespace

// The texts of the history cards and the card itself.
class TstSalaryStructureHistory : public QObject
{
    Q_OBJECT

private slots:
    void init() { installFakePlatform(); }

    void netDelta_data()
    {
        QTest::addColumn<QJsonValue>("before");
        QTest::addColumn<QJsonValue>("now");
        QTest::addColumn<QString>("text"); // empty: no pill
        QTest::addColumn<bool>("rising");
        QTest::newRow("rise") << QJsonValue(40000) << QJsonValue(45000)
                              << QStringLiteral("+₹5,000 · 12.5%") << true;
        QTest::newRow("fall, text figures") << QJsonValue("50000") << QJsonValue(48500)
                                            << QStringLiteral("-₹1,500 · 3.0%") << false;
        QTest::newRow("equal") << QJsonValue(40000) << QJsonValue(40000) << QString() << false;
        QTest::newRow("older at 0") << QJsonValue(0) << QJsonValue(40000) << QString() << false;
        QTest::newRow("older below 0") << QJsonValue(-5) << QJsonValue(40000) << QString()
                                       << false;
    }
    void netDelta()
    {
        QFETCH(QJsonValue, before);
        QFETCH(QJsonValue, now);
        QFETCH(QString, text);
        QFETCH(bool, rising);
        const auto delta = sst::netDelta(historyVersion(now), historyVersion(before));
        QCOMPARE(delta.has_value(), !text.isEmpty());
        if (delta) {
            QCOMPARE(delta->text, text);
            QCOMPARE(delta->rising, rising);
        }
        QVERIFY(!sst::netDelta(historyVersion(now), std::nullopt)); // the oldest card
    }

    void texts()
    {
        QCOMPARE(sst::prettyDate(QJsonValue("2025-04-01")), QStringLiteral("1 Apr 2025"));
        QCOMPARE(sst::prettyDate(QJsonValue("2025-04-01T23:30:00")), QStringLiteral("1 Apr 2025"));
        QCOMPARE(sst::prettyDate(QJsonValue("2025-03-31T20:00:00-05:00")),
                 QStringLiteral("1 Apr 2025"));
        QCOMPARE(sst::prettyDate(QJsonValue("soon")), QStringLiteral("soon"));
        QCOMPARE(sst::prettyDate(QJsonValue()), QString());

        QCOMPARE(sst::validityLine(true, std::nullopt),
                 QStringLiteral("Every payroll run prices the month off this."));
        QCOMPARE(sst::validityLine(false, QStringLiteral("2025-04-01")),
                 QStringLiteral("Until 1 Apr 2025, when the next structure took over."));
        QCOMPARE(sst::validityLine(false, QString()),
                 QStringLiteral("Replaced by a later structure."));

        QCOMPARE(sst::fmtPct(QJsonValue(40)), QStringLiteral("40"));
        QCOMPARE(sst::fmtPct(QJsonValue(40.0)), QStringLiteral("40"));
        QCOMPARE(sst::fmtPct(QJsonValue("40.00")), QStringLiteral("40"));
        QCOMPARE(sst::fmtPct(QJsonValue(12.5)), QStringLiteral("12.5"));
        QCOMPARE(sst::fmtPct(QJsonValue(33.33)), QStringLiteral("33.33"));

        QCOMPARE(sst::compLabel(QJsonValue("Bonus")), QStringLiteral("Component"));
        QCOMPARE(sst::compLabel(QJsonObject{}), QStringLiteral("Component"));
        QCOMPARE(sst::compLabel(QJsonObject{{"label", "Bonus"}, {"pct", 10}}),
                 QStringLiteral("Bonus (10% of Basic)"));

        QCOMPARE(sst::blockAmount(200, true), QStringLiteral("- ₹200"));
        QCOMPARE(sst::blockAmount(-200, true), QStringLiteral("-₹200"));
        QCOMPARE(sst::blockAmount(0, true), QStringLiteral("₹0"));
        QCOMPARE(sst::blockAmount(200, false), QStringLiteral("₹200"));
    }

    void breakdownRows()
    {
        const QJsonObject s{
            {"basic", 0},
            {"hra", "10000"},
            {"lta", 0},
            {"standard_pct", QJsonObject{{"basic", 100}, {"hra", 40}, {"pf", 12}}},
            {"extra_earnings", QJsonArray{QJsonObject{{"label", "Bonus"}, {"amount", 500}}}},
            {"pf", 1800},
            {"extra_deductions", QJsonArray{QJsonObject{{"label", "Canteen"}, {"amount", 0}}}}};
        // Basic stays at 0 and never takes a suffix; other zero rows go.
        QCOMPARE(historyRows(sst::keptRows(sst::earningRows(s), true)),
                 (QStringList{"Basic=0", "HRA (40% of Basic)=10000", "Bonus=500"}));
        QCOMPARE(historyRows(sst::keptRows(sst::deductionRows(s), false)),
                 (QStringList{"Provident Fund (PF) (12% of Basic)=1800"}));
        QVERIFY(sst::keptRows(sst::deductionRows(QJsonObject{}), false).isEmpty());
    }

    void cardOpensClosesAndFollowsTheWidth()
    {
        const QJsonObject now{{"effective_from", "2025-04-01"},
                              {"basic", 20000},
                              {"hra", 8000},
                              {"professional_tax", 200},
                              {"gross", 28000},
                              {"total_deductions", 200},
                              {"net_pay", 45000},
                              {"annual_ctc", 336000}};
        const QJsonObject older{{"effective_from", "2024-04-01"}, {"net_pay", 40000}};
        StructureCard current(now, true, older, std::nullopt, 899);
        current.resize(899, 600);
        current.show();
        QVERIFY(QTest::qWaitForWindowExposed(&current));
        QVERIFY(current.isOpen());
        QVERIFY(!current.blocksSideBySide());
        QCOMPARE(child<QLabel>(&current, "structureExpander")->text(),
                 QStringLiteral("Hide the breakdown"));
        QVERIFY(findChildWidget<QWidget>(&current, "structureDeltaUp"));
        QCOMPARE(child<QLabel>(&current, "figureDeductions")->text(), QStringLiteral("- ₹200"));
        QCOMPARE(historyShownRows(child<QWidget>(&current, "deductionsBlock")),
                 QStringList{"Professional Tax|- ₹200"});
        current.setContentWidth(900);
        QVERIFY(current.blocksSideBySide());

        click(child<QWidget>(&current, "structureFrom"));
        QVERIFY(!current.isOpen());
        QVERIFY(!child<QWidget>(&current, "structureBreakdown")->isVisible());
        QCOMPARE(child<QLabel>(&current, "structureExpander")->text(),
                 QStringLiteral("Every head, earning and cut"));
        click(child<QWidget>(&current, "structureFrom"));
        QVERIFY(current.isOpen());

        // A superseded version: closed, no pill, nothing deducted.
        StructureCard old(older, false, std::nullopt, QStringLiteral("2025-04-01"), 1200);
        QVERIFY(!old.isOpen());
        QVERIFY(!findChildWidget<QWidget>(&old, "structureDeltaUp"));
        QVERIFY(!findChildWidget<QWidget>(&old, "structureDeltaDown"));
        QCOMPARE(child<QLabel>(&old, "structureValidity")->text(),
                 QStringLiteral("Until 1 Apr 2025, when the next structure took over."));
        QCOMPARE(child<QLabel>(&old, "figureDeductions")->text(), QStringLiteral("₹0"));
        QVERIFY(findChildWidget<QLabel>(&old, "blockEmpty"));
    }
};
NORVANE_TEST(TstSalaryStructureHistory)
#include "tst_salary_structure_history.moc"
