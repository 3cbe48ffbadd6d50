/*
 * Exercises PerfSaveBar, a row with a note, an optional second button and a main button that runs
 * a given action. The action and the saving state together decide whether the main button can be
 * pressed, and saving also changes its text and shows a spinner. The tests press through the mouse
 * and by emitting clicked directly, which gets past a disabled button.
 */
#include "support/norvane_test.h"

#include "core/widgets/perf_save_bar.h"
#include "core/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

class TstPerfSaveBar : public QObject
{
    Q_OBJECT
private slots:
    // The bar has to be on screen first: isVisible is false for any child of a hidden window, so
    // the spinner check would pass without meaning anything.
    void pressRunsTheActionOnce()
    {
        int runs = 0;
        PerfSaveBar bar(QStringLiteral("Weights must total 100%"), QStringLiteral("Save KRAs"),
                        [&] { ++runs; });
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.noteLabel()->text(), QStringLiteral("Weights must total 100%"));
        QCOMPARE(bar.button()->text(), QStringLiteral("Save KRAs"));
        QVERIFY(!bar.button()->icon().isNull());
        QVERIFY(bar.button()->isEnabled());
        QVERIFY(!bar.findChild<Spinner *>()->isVisible());
        QTest::mouseClick(bar.button(), Qt::LeftButton);
        QCOMPARE(runs, 1);
    }

    void noActionLeavesTheButtonDisabled()
    {
        PerfSaveBar bar(QStringLiteral("30% still to allocate"), QStringLiteral("Save"));
        bar.show();
        QVERIFY(!bar.button()->isEnabled());
        QCOMPARE(bar.button()->text(), QStringLiteral("Save"));
        // A press that reaches the bar anyway does nothing.
        emit bar.button()->clicked();
    }

    // The disabled button swallows the mouse click, but the emitted signal still reaches the bar,
    // which has to hold the action back itself. After setSaving(false) the first label and the
    // same action are back, so runs goes from 0 to 1.
    void savingIgnoresPressesEvenWithAnAction()
    {
        int runs = 0;
        PerfSaveBar bar(QString(), QStringLiteral("Save"), [&] { ++runs; }, true);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.button()->text(), QStringLiteral("Saving…"));
        QVERIFY(!bar.button()->isEnabled());
        QVERIFY(bar.findChild<Spinner *>()->isVisible());
        QTest::mouseClick(bar.button(), Qt::LeftButton);
        emit bar.button()->clicked();
        QCOMPARE(runs, 0);

        bar.setSaving(false);
        QCOMPARE(bar.button()->text(), QStringLiteral("Save"));
        QVERIFY(bar.button()->isEnabled());
        QVERIFY(!bar.findChild<Spinner *>()->isVisible());
        QTest::mouseClick(bar.button(), Qt::LeftButton);
        QCOMPARE(runs, 1);
    }

    void secondarySitsBetweenNoteAndButton()
    {
        // Created without a parent; the row's layout gives it one, so it is deleted with the bar.
        auto *secondary = new QPushButton(QStringLiteral("Discard"));
        PerfSaveBar bar(QStringLiteral("note"), QStringLiteral("Save"), [] {}, false, {},
                        secondary);
        auto *row = qobject_cast<QHBoxLayout *>(bar.button()->parentWidget()->layout());
        QVERIFY(row);
        // indexOf gives -1 for a widget that is not in the row, hence the check against 0. Only
        // the order is compared, so spacing or other items may lie between.
        const int note = row->indexOf(bar.noteLabel());
        const int middle = row->indexOf(secondary);
        const int primary = row->indexOf(bar.button());
        QVERIFY(note >= 0 && middle > note && primary > middle);
    }

    void buttonColourDefaultsToBrandBlue()
    {
        PerfSaveBar plain(QString(), QStringLiteral("Save"), [] {});
        QVERIFY(plain.button()->styleSheet().contains(QStringLiteral("#004b93"),
                                                      Qt::CaseInsensitive));
        // fromRgb ignores the alpha bits, so 0xDC2626 is an opaque colour and appears in the style
        // sheet as #dc2626.
        PerfSaveBar red(QString(), QStringLiteral("Delete"), [] {}, false,
                        QColor::fromRgb(0xDC2626));
        QVERIFY(red.button()->styleSheet().contains(QStringLiteral("#dc2626"),
                                                    Qt::CaseInsensitive));
    }
};

NORVANE_TEST(TstPerfSaveBar)
#include "tst_perf_save_bar.moc"
