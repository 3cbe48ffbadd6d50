/*
 * Checks how the filter bar keeps, rebuilds and animates its chips, and who decides the selection.
 * The bar changes selection only when its owner calls setFilters or setSelected; a tap just
 * reports a value through the callback. isChecked() follows the selection at once, while look()
 * runs between 0 (plain) and 1 (selected) over a duration shared by the bars, so the tests read
 * the two separately.
 */
#include "support/norvane_test.h"

#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/effects.h"
#include <QScopeGuard>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

namespace {

// The first count is the sum and the last filter has none: filters(1, 2) gives "All  3", "Bee  2"
// and "Other". Changing a or b keeps the same values; changing third alters one value, which makes
// the bar rebuild.
QList<AssetFilter> filters(int a, int b, const QString &third = QStringLiteral("C"))
{
    return {{QStringLiteral("ALL"), QStringLiteral("All"), a + b, {}, QStringLiteral("apps")},
            {QStringLiteral("B"), QStringLiteral("Bee"), b, QColor(0xFF00B853), QStringLiteral("check")},
            {third, QStringLiteral("Other"), std::nullopt, QColor(0xFFDC2626), {}}};
}

} // namespace

class TstAssetFilterBar : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test, failed ones included, so the duration of 0 set in one test does not
    // reach the next.
    void cleanup() { AssetFilterBar::setChangeMs(150); }

    // A refresh keeps the chips, updates their texts and passes the selection from one chip to
    // the other over 150 ms.
    void refreshKeepsTheChipsAndAnimatesTheSelection()
    {
        QCOMPARE(AssetFilterBar::changeMs(), 150);
        AssetFilterBar bar(filters(1, 2), QStringLiteral("ALL"), {});
        bar.show();
        QAbstractButton *all = bar.chip(QStringLiteral("ALL"));
        QAbstractButton *bee = bar.chip(QStringLiteral("B"));
        QCOMPARE(bee->text(), QStringLiteral("Bee  2"));
        QCOMPARE(bar.chip(QStringLiteral("C"))->text(), QStringLiteral("Other"));
        QVERIFY(all->isChecked() && !bee->isChecked());
        QCOMPARE(bar.look(QStringLiteral("ALL")), 1.0);
        // Kept to show later that the selected look really changes the style sheet.
        const QString plain = bee->styleSheet();

        QElapsedTimer clock;
        // Started before the change, so the measured time covers the whole animation.
        clock.start();
        bar.setFilters(filters(1, 5), QStringLiteral("B"));
        // Compares pointers: the chips must be the same objects, not new ones with the same text.
        QCOMPARE(bar.chip(QStringLiteral("ALL")), all);
        QCOMPARE(bar.chip(QStringLiteral("B")), bee);
        QCOMPARE(bee->text(), QStringLiteral("Bee  5"));
        QCOMPARE(all->text(), QStringLiteral("All  6"));
        QCOMPARE(bar.selected(), QStringLiteral("B"));
        QVERIFY(bee->isChecked() && !all->isChecked());
        // Under way: neither chip has its final look yet.
        QTest::qWait(40);
        // On a busy machine the 40 ms wait can run long enough for the animation to finish, so the
        // halfway state is checked only while it must still be running.
        if (clock.elapsed() < 120) {
            QVERIFY(bar.look(QStringLiteral("B")) > 0 && bar.look(QStringLiteral("B")) < 1);
            QVERIFY(bar.look(QStringLiteral("ALL")) > 0 && bar.look(QStringLiteral("ALL")) < 1);
        }
        QTRY_COMPARE(bar.look(QStringLiteral("B")), 1.0);
        // Slightly under 150 to allow for timer granularity, yet enough to catch a change that
        // jumps.
        QVERIFY(clock.elapsed() >= 140);
        QCOMPARE(bar.look(QStringLiteral("ALL")), 0.0);
        QCOMPARE(bar.look(QStringLiteral("C")), 0.0);
        QVERIFY(bee->styleSheet() != plain);
        QVERIFY(bee->styleSheet().contains(QStringLiteral("font-weight: 700")));
        QVERIFY(!all->styleSheet().contains(QStringLiteral("font-weight: 700")));
    }

    // Other values build the chips afresh; a duration of 0 settles at once.
    void otherValuesBuildAfresh()
    {
        AssetFilterBar::setChangeMs(0);
        AssetFilterBar bar(filters(1, 2), QStringLiteral("ALL"), {});
        // QPointer turns null when its object is deleted. It is read right after setFilters, so
        // the old chip must be gone by the time that call returns; deleting it later would fail
        // here.
        QPointer<QAbstractButton> old = bar.chip(QStringLiteral("C"));
        bar.setFilters(filters(1, 2, QStringLiteral("D")), QStringLiteral("D"));
        QVERIFY(old.isNull());
        QVERIFY(!bar.chip(QStringLiteral("C")));
        QVERIFY(bar.chip(QStringLiteral("D"))->isChecked());
        QCOMPARE(bar.look(QStringLiteral("D")), 1.0);
        bar.setSelected(QStringLiteral("B"));
        QCOMPARE(bar.look(QStringLiteral("B")), 1.0);
        QCOMPARE(bar.look(QStringLiteral("D")), 0.0);
    }

    // A bar built afresh by its owner shows the change from the previous bar's selection.
    void aNewBarAnimatesFromThePreviousSelection()
    {
        AssetFilterBar bar(filters(1, 2), QStringLiteral("B"), {});
        // Puts the looks back to the earlier selection and animates from there. The checks that
        // follow run before the event loop does, so the old chip still has most of the look,
        // though B is already the checked one.
        bar.animateFrom(QStringLiteral("ALL"));
        QVERIFY(bar.look(QStringLiteral("ALL")) > 0.5);
        QVERIFY(bar.look(QStringLiteral("B")) < 0.5);
        QVERIFY(bar.chip(QStringLiteral("B"))->isChecked());
        QTRY_COMPARE(bar.look(QStringLiteral("B")), 1.0);
        QCOMPARE(bar.look(QStringLiteral("ALL")), 0.0);
    }

    void reducedMotionChangesAtOnce()
    {
        effects::setReduceMotion(true);
        // The setting is global, and a failed check returns from the test early; the guard clears
        // it in that case as well.
        const auto restore = qScopeGuard([] { effects::clearReduceMotion(); });
        AssetFilterBar bar(filters(1, 2), QStringLiteral("B"), {});
        bar.animateFrom(QStringLiteral("ALL"));
        // The duration is still 150 here, so settling at once comes from reduced motion alone.
        QCOMPARE(bar.look(QStringLiteral("B")), 1.0);
        QCOMPARE(bar.look(QStringLiteral("ALL")), 0.0);
    }

    // A tap on another chip reports its value and leaves the selection to the owner; a tap on
    // the selected chip does nothing.
    void tapsReportOtherChips()
    {
        // Declared before the bar, whose callback refers to it, so it outlives the bar.
        QStringList picked;
        AssetFilterBar bar(filters(1, 2), QStringLiteral("ALL"), [&](const QString &v) { picked << v; });
        bar.show();
        QTest::mouseClick(bar.chip(QStringLiteral("ALL")), Qt::LeftButton);
        QTest::mouseClick(bar.chip(QStringLiteral("C")), Qt::LeftButton);
        QCOMPARE(picked, QStringList{QStringLiteral("C")});
        QCOMPARE(bar.selected(), QStringLiteral("ALL"));
        // A click normally toggles a checkable button. The chips must still match selected()
        // afterwards, until the owner changes it.
        QVERIFY(bar.chip(QStringLiteral("ALL"))->isChecked());
        QVERIFY(!bar.chip(QStringLiteral("C"))->isChecked());
    }
};

NORVANE_TEST(TstAssetFilterBar)
#include "tst_asset_filter_bar.moc"
