/*
 * Checks the small parts that the performance pages are built from, on their own and without a
 * server: rating words and colours, the weight meter, the badge, the rating picker, the panel and
 * the secondary button. A slot ending in _data fills a table, and Qt Test runs the slot of the
 * same name once for each of its rows. Widgets whose size or pixels are measured are shown first
 * and waited for, as layout and painting come later than show(); the meter and the badge are read
 * without being shown.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"

#include "features/hrms_client/widgets/workforce_dialogs.h"

#include "features/performance/widgets/perf_controls.h"

#include <QJsonValue>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace pc = performance_common;

// Keeps no state between the tests: the widgets are built inside the slots that use them.
class TstPerfControls : public QObject
{
    Q_OBJECT
private slots:
    // Covers the five whole ratings, as numbers or as text, and values off the scale, where the
    // word and the colour follow different rules.
    void ratingScale_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QRgb>("tint");
        // A rating sent as text counts like the number it spells.
        QTest::newRow("text 3") << QJsonValue("3") << "Meets expectations" << QRgb(0xFF004B93);
        QTest::newRow("4.0 counts as 4") << QJsonValue(4.0) << "Exceeds expectations" << QRgb(0xFF0E9F6E);
        QTest::newRow("1") << QJsonValue(1) << "Needs improvement" << QRgb(0xFFDC2626);
        QTest::newRow("2") << QJsonValue(2) << "Below expectations" << QRgb(0xFFB45309);
        QTest::newRow("5") << QJsonValue(5) << "Outstanding" << QRgb(0xFF0E9F6E);
        // Off the scale there is no word, yet a whole number still gets the colour of the nearer
        // end: 6 is green like 5, and 0 is red like 1.
        QTest::newRow("6 green") << QJsonValue(6) << "Not rated" << QRgb(0xFF0E9F6E);
        QTest::newRow("0 red") << QJsonValue(0) << "Not rated" << QRgb(0xFFDC2626);
        // A fraction is not rounded to a neighbour: "3.5" gets neither the word of 3 nor that of
        // 4, and the same grey as a missing rating.
        QTest::newRow("text 3.5") << QJsonValue("3.5") << "Not rated" << QRgb(0xFF94A3B8);
        QTest::newRow("real 4.5") << QJsonValue(4.5) << "Not rated" << QRgb(0xFF94A3B8);
        QTest::newRow("null") << QJsonValue() << "Not rated" << QRgb(0xFF94A3B8);
        QTest::newRow("empty") << QJsonValue("") << "Not rated" << QRgb(0xFF94A3B8);
    }
    void ratingScale()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, word);
        QFETCH(QRgb, tint);
        QCOMPARE(pc::perfRatingWord(value), word);
        // Compared as 32-bit ARGB, which is how the table gives the colours, with full alpha in
        // the top byte.
        QCOMPARE(pc::perfRatingTint(value).rgba(), tint);
    }

    // The totals lie below, at and above 100, with 99 and 101 to show that one point off is enough
    // to change the verdict.
    void meterTexts_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("compact");
        QTest::addColumn<QRgb>("color");
        QTest::addColumn<double>("fill");
        // 100 - 70 leaves 30 to allocate. The verb of the second column ends the sentence, and the
        // fill is the total as a share of 100.
        QTest::newRow("70 assigned")
            << 70 << "assigned"
            << "Weights total 70% — 30% still to allocate. It can only be assigned at exactly 100%."
            << "Weights 70% — 30% short" << QRgb(0xFFB45309) << 0.7;
        // At exactly 100 the full text turns into "ready to be" with the verb, and the short one
        // drops its second half.
        QTest::newRow("100 saved") << 100 << "saved" << "Weights total 100% — ready to be saved"
                                   << "Weights 100%" << QRgb(0xFF0E9F6E) << 1.0;
        // 130 - 100 is 30 over. The fill stops at 1.0 instead of going to 1.3, so the colour and
        // the text have to tell this from a full meter.
        QTest::newRow("130 saved")
            << 130 << "saved" << "Weights total 130% — 30% over. It can only be saved at exactly 100%."
            << "Weights 130% — 30% over" << QRgb(0xFFDC2626) << 1.0;
        QTest::newRow("0 saved")
            << 0 << "saved"
            << "Weights total 0% — 100% still to allocate. It can only be saved at exactly 100%."
            << "Weights 0% — 100% short" << QRgb(0xFFB45309) << 0.0;
        QTest::newRow("99 short") << 99 << "complete"
                                  << "Weights total 99% — 1% still to allocate. It can only be complete at exactly 100%."
                                  << "Weights 99% — 1% short" << QRgb(0xFFB45309) << 0.99;
        QTest::newRow("101 over") << 101 << "complete"
                                  << "Weights total 101% — 1% over. It can only be complete at exactly 100%."
                                  << "Weights 101% — 1% over" << QRgb(0xFFDC2626) << 1.0;
    }
    void meterTexts()
    {
        QFETCH(int, total);
        QFETCH(QString, verb);
        QFETCH(QString, full);
        QFETCH(QString, compact);
        QFETCH(QRgb, color);
        QFETCH(double, fill);
        WeightMeter wide(total, verb);
        QCOMPARE(wide.verdict(), full);
        QCOMPARE(wide.color().rgba(), color);
        QCOMPARE(wide.fill(), fill);
        // The third argument asks for the short wording; total and verb stay the same.
        WeightMeter thin(total, verb, true);
        QCOMPARE(thin.verdict(), compact);
    }

    void badgeShowsValueAndWord()
    {
        RatingBadge two(QJsonValue(2), QStringLiteral("overall"), true);
        // The caption is shown in capitals, and a rating on the scale brings " / 5" and its word
        // with it.
        QCOMPARE(two.shownTexts(),
                 (QStringList{"OVERALL", "2", " / 5", "Below expectations"}));
        QCOMPARE(two.valueColor().rgba(), QRgb(0xFFB45309));
        // Three blanks count as no rating: a dash in grey, without " / 5" and without a word.
        RatingBadge blank(QJsonValue("   "), QStringLiteral("self"), true);
        QCOMPARE(blank.shownTexts(), (QStringList{"SELF", "–"}));
        QCOMPARE(blank.valueColor().rgba(), QRgb(0xFF94A3B8));
        RatingBadge none(QJsonValue(), QStringLiteral("yours"));
        QCOMPARE(none.shownTexts(), (QStringList{"YOURS", "–"}));
    }

    void pickerPassesTheTappedNumber()
    {
        QList<int> taps;
        // Starts with no score picked; the callback collects the taps, so the test sees just what
        // a caller would be told.
        RatingPicker picker(std::nullopt, [&](int n) { taps << n; }, QStringLiteral("Your rating"));
        picker.show();
        QCOMPARE(picker.bottomLine(), QStringLiteral("Pick a score — 1 is the lowest, 5 the highest."));
        // cell() takes the score itself, 1 to 5, not a position counted from 0.
        QTest::mouseClick(picker.cell(4), Qt::LeftButton);
        QCOMPARE(taps, QList<int>{4});
        // The caller decides: the picker shows nothing new until told.
        QVERIFY(!picker.value());
        picker.setValue(4);
        QCOMPARE(picker.bottomLine(), QStringLiteral("Exceeds expectations"));
        // Tapping the chosen score is passed on again; it is neither swallowed nor taken as a wish
        // to clear the score.
        QTest::mouseClick(picker.cell(4), Qt::LeftButton);
        QCOMPARE(taps, (QList<int>{4, 4}));
        QCOMPARE(picker.cell(3)->toolTip(), QStringLiteral("Meets expectations"));

        // A new value changes the look over 140 ms: 4 fades out while 2 fades in.
        QVERIFY(QTest::qWaitFor([&] { return !picker.isAnimating(); }, 1000));
        // The fade has ended here, so the next change starts from a settled 1.0 for cell 4.
        QCOMPARE(picker.selectionLevel(4), 1.0);
        picker.setValue(2);
        QVERIFY(picker.isAnimating());
        // A third of the change, 140 / 3 = 46 ms, puts both cells in mid-fade, where their levels
        // lie strictly between 0 and 1.
        QTest::qWait(RatingPicker::kChangeMs / 3);
        QVERIFY(picker.selectionLevel(2) > 0 && picker.selectionLevel(2) < 1);
        QVERIFY(picker.selectionLevel(4) > 0 && picker.selectionLevel(4) < 1);
        QVERIFY(QTest::qWaitFor([&] { return !picker.isAnimating(); }, 1000));
        QCOMPARE(picker.selectionLevel(2), 1.0);
        QCOMPARE(picker.selectionLevel(4), 0.0);
    }

    // Each cell's digit has room under the application's look, the chosen cell's thicker
    // border included, at the width a rating dialog gives the picker.
    void pickerCellsShowTheirDigit_data()
    {
        QTest::addColumn<int>("chosen");
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("%d chosen", n) << n;
    }
    void pickerCellsShowTheirDigit()
    {
        QFETCH(int, chosen);
        // Declared before the picker, so the look is in place when the picker is built and
        // outlasts it.
        norvane::test::AppLookScope look;
        RatingPicker picker(chosen, {}, QStringLiteral("Your rating"));
        picker.resize(372, picker.sizeHint().height());
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        // A picker built with a score starts at the full level without a fade, so the chosen cell
        // is measured with its final border.
        QCOMPARE(picker.selectionLevel(chosen), 1.0);
        // The helper gives an empty text when the digit fits, else a reason, which is added to the
        // message with the cell's number.
        for (int n = 1; n <= 5; ++n)
            QVERIFY2(norvane::test::buttonTextRoomFault(picker.cell(n)).isEmpty(),
                     qPrintable(QStringLiteral("cell %1: ").arg(n) +
                                norvane::test::buttonTextRoomFault(picker.cell(n))));
    }

    void disabledSecondaryButtonLooksDisabled()
    {
        QPushButton enabled(QStringLiteral("Save draft"));
        QPushButton disabled(QStringLiteral("Save draft"));
        workforce_ui::wfSecondaryButton(&enabled, QColor::fromRgba(0xFF004B93));
        workforce_ui::wfSecondaryButton(&disabled, QColor::fromRgba(0xFF004B93));
        disabled.setEnabled(false);
        // Both get the same text, size and base colour, so that being disabled is the one
        // difference between the two pictures.
        for (QPushButton *b : {&enabled, &disabled}) {
            b->resize(160, 46);
            b->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&disabled));
        // The text of a disabled button is grey, not the button's blue.
        const auto blueish = [](const QImage &img) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    // Counts a pixel as blue when its blue is above 120 and beats its red by more
                    // than 60. The button's 0x004B93 has blue 147 and red 0 and counts; a grey
                    // such as 0x94A3B8 has 184 against 148, a gap of 36, and does not.
                    n += c.blue() > 120 && c.blue() - c.red() > 60 ? 1 : 0;
                }
            return n;
        };
        // Shows first that the count finds the blue text at all; otherwise the 0 for the disabled
        // button would prove nothing.
        QVERIFY(blueish(enabled.grab().toImage()) > 20);
        QCOMPARE(blueish(disabled.grab().toImage()), 0);
    }

    // No tint is given in the options, so the panel has to bring its own.
    void panelDefaultsToBlue()
    {
        PerfPanel panel({QStringLiteral("Scorecard"), QStringLiteral("flag"), {}});
        QCOMPARE(panel.tint().rgba(), QRgb(0xFF004B93));
    }

    // A wrapped text in a panel beside a button: it takes the panel's width and its whole height,
    // and the button keeps its own width at the left.
    void panelShowsWrappedTextWhole()
    {
        for (const int width : {420, 640, 900}) {
            auto *text = new QLabel(QStringLiteral("No feedback yet. Everyone marked present can rate the program from "
                                                   "their own Training Calendar."));
            text->setWordWrap(true);
            auto *button = new QPushButton(QStringLiteral("Add"));
            QWidget host;
            auto *col = new QVBoxLayout(&host);
            col->setContentsMargins(0, 0, 0, 0);
            PerfPanel::Options o;
            o.title = QStringLiteral("Feedback");
            o.icon = QStringLiteral("reviews");
            o.children = {text, button};
            // The layout gives the panel to the host, which lives on the stack, so the panel goes
            // with it at the end of each pass.
            col->addWidget(new PerfPanel(o));
            // Takes up the spare part of the 600 pixels; without it the panel could be stretched,
            // and the text would look tall enough by luck.
            col->addStretch(1);
            host.resize(width, 600);
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            QTRY_VERIFY(text->height() > 0);
            // heightForWidth() gives the height the wrapped text needs at the width it really got;
            // less would cut off its last line.
            QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                     qPrintable(QStringLiteral("at %1: %2 high for %3 needed").arg(width).arg(text->height())
                                    .arg(text->heightForWidth(text->width()))));
            // At 420 the text has to be at least 420 - 28 - 2 = 390 wide.
            QVERIFY2(text->width() >= width - 2 * 14 - 2, qPrintable(QString::number(text->width())));
            QCOMPARE(button->width(), button->sizeHint().width());
        }
    }
};

NORVANE_TEST(TstPerfControls)
#include "tst_perf_controls.moc"
