/*
 * Checks the helpers that read a payslip's JSON, then two widgets under real window conditions:
 * the amount row's mode buttons and the hover panel. The JSON tests are plain calls that feed in
 * awkward values and compare results. The widget tests show their windows and wait for exposure
 * before measuring, and the hover test sends enter and leave events itself so the result does not
 * depend on where the pointer is.
 */
#include "support/norvane_test.h"

#include "core/theme/theme_tokens.h"
#include "features/payroll/models/payslip_record.h"
#include "core/theme/app_theme.h"
#include "features/payroll/widgets/hover_panel.h"
#include "features/payroll/widgets/salary_component_row.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleOptionButton>
#include <QSignalSpy>
#include <QTest>

// The payslip object as every payroll screen reads it, and the shared hover panel.
class TstPayrollBase : public QObject
{
    Q_OBJECT

private slots:
    void payslipFields()
    {
        // Each key carries a different awkward shape: numbers as text, text that is no number, a
        // blank name, a padded name and a list with a stray string in it.
        const QJsonObject slip{{"id", "42"},
                               {"net_pay", "12500.50"},
                               {"lop_days", 1.5},
                               {"basic", "abc"},
                               {"full_name", "  "},
                               {"username", " asha "},
                               {"deductions", QJsonArray{QJsonObject{{"id", 1}, {"source", "MANUAL"}},
                                                         "junk",
                                                         QJsonObject{{"id", 2}, {"source", "PF"}}}}};
        QCOMPARE(payslip_record::integer(slip, "id"), 42);
        QCOMPARE(payslip_record::amount(slip, "net_pay"), 12500.5);
        QCOMPARE(payslip_record::amount(slip, "lop_days"), 1.5);
        // Unreadable text and a missing key both give 0, so callers cannot tell them apart by the
        // amount. QCOMPARE's fuzzy comparison of doubles accepts nothing but exact zero here.
        QCOMPARE(payslip_record::amount(slip, "basic"), 0.0);
        QCOMPARE(payslip_record::amount(slip, "missing"), 0.0);
        // A full name of spaces counts as empty, so the username is used, trimmed from " asha ".
        QCOMPARE(payslip_record::displayName(slip), QStringLiteral("asha"));
        const QList<QJsonObject> lines = payslip_record::deductions(slip);
        // The string "junk" is dropped, leaving two of three entries. This check also guards the
        // indexing below, since a failed QCOMPARE leaves the test.
        QCOMPARE(lines.size(), 2);
        QVERIFY(payslip_record::isManual(lines[0]));
        QVERIFY(!payslip_record::isManual(lines[1]));
        QVERIFY(payslip_record::deductions(QJsonObject{}).isEmpty());
    }

    void statuses_data()
    {
        // Column names and types have to match the QFETCH lines in statuses(), which runs once for
        // each row.
        QTest::addColumn<QJsonObject>("slip");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRgb>("color");
        QTest::newRow("missing reads draft") << QJsonObject{} << "Draft" << theme::warning;
        QTest::newRow("finalized") << QJsonObject{{"status", "FINALIZED"}} << "Finalized"
                                   << theme::success;
        QTest::newRow("paid") << QJsonObject{{"status", "PAID"}} << "Paid" << theme::primary;
        // An unfamiliar status is still shown: its first letter stays upper case, the rest is
        // lowered and the underscore is kept, so ON_HOLD becomes On_hold.
        QTest::newRow("unknown is amber") << QJsonObject{{"status", "ON_HOLD"}} << "On_hold"
                                          << theme::warning;
    }
    void statuses()
    {
        QFETCH(QJsonObject, slip);
        QFETCH(QString, label);
        QFETCH(QRgb, color);
        const QString status = payslip_record::status(slip);
        QCOMPARE(payslip_record::statusLabel(status), label);
        QCOMPARE(payslip_record::statusColor(status), color);
    }

    // Under the application's style sheet the ₹ and % segments have room for their glyphs.
    void amountModeSegmentsShowTheirGlyphs()
    {
        const QString before = qApp->styleSheet();
        // The style sheet is shared by the whole application, and a failed check returns early, so
        // a scope guard restores it on each way out.
        const auto restore = qScopeGuard([before] { qApp->setStyleSheet(before); });
        qApp->setStyleSheet(AppTheme::applicationStyleSheet());
        SalaryComponentRow row(QStringLiteral("hra"), QStringLiteral("HRA"), false);
        row.resize(420, 80);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        for (const char *name : {"rupeeMode", "percentMode"}) {
            auto *segment = row.findChild<QPushButton *>(QLatin1String(name));
            QVERIFY(segment);
            QStyleOptionButton option;
            // initFrom copies only general widget state such as the rectangle, palette and font
            // metrics, so the text is set by hand afterwards.
            option.initFrom(segment);
            option.text = segment->text();
            const QRect room =
                segment->style()->subElementRect(QStyle::SE_PushButtonContents, &option, segment);
            // The contents rectangle is what remains after the style's borders and padding. If it
            // is narrower than the text, the glyph would be cut off; the failure message names the
            // segment.
            QVERIFY2(room.width() >= segment->fontMetrics().horizontalAdvance(segment->text()),
                     name);
        }
    }

    void hoverPanelLooks()
    {
        // Both panels raise this one counter, and only the second is clicked, so the final value
        // must be 1.
        int taps = 0;
        HoverPanel selected(new QLabel(QStringLiteral("May")), [&taps] { ++taps; }, true);
        selected.resize(160, 48);
        selected.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selected));
        // Selected under no pointer: highlighted, thick border, resting shadow.
        QVERIFY(selected.isHighlighted());
        QCOMPARE(selected.borderWidth(), 1.4);
        QCOMPARE(selected.shadowLook().offset.y(), 1);

        // Leaving out the third argument makes a panel that is not selected.
        HoverPanel plain(new QLabel(QStringLiteral("June")), [&taps] { ++taps; });
        plain.resize(160, 48);
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        // The pointer may start over a new window; take it off first.
        QEvent leave(QEvent::Leave);
        // sendEvent delivers before it returns, so the highlight can be checked at once, while the
        // shadow eases over time and needs QTRY_COMPARE.
        QCoreApplication::sendEvent(&plain, &leave);
        QVERIFY(!plain.isHighlighted());
        QTRY_COMPARE(plain.shadowLook().offset.y(), 1);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&plain, &enter);
        // Hovered but not selected: highlighted, thin border, raised shadow once eased in.
        QVERIFY(plain.isHighlighted());
        // Border width follows selection, not hover: it stays 1.0 here against 1.4 for the
        // selected panel, while the shadow offset moves from 1 to 3.
        QCOMPARE(plain.borderWidth(), 1.0);
        QTRY_COMPARE(plain.shadowLook().offset.y(), 3);
        QTRY_COMPARE(plain.shadowLook().blur, 10);

        // The shadow is painted behind the panel, never by a graphics effect.
        QVERIFY(!plain.graphicsEffect() && !selected.graphicsEffect());

        QTest::mouseClick(&plain, Qt::LeftButton);
        QCOMPARE(taps, 1);
    }
};
NORVANE_TEST(TstPayrollBase)
#include "tst_payroll_base.moc"
