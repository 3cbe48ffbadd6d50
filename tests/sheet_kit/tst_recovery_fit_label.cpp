/*
 * Checks how a fit label chooses its font size: it shrinks the text when the room is narrow and
 * goes back to the designed size when the room is wide. The first test calls fitTo on the label of
 * a submit button and counts the style changes it causes. The second lets resizes of a bare label
 * trigger the fit and sets a new font in between.
 */
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "features/sheet_kit/recovery_look.h"
#include "features/sheet_kit/widgets/recovery_fit_label.h"
#include "features/sheet_kit/widgets/recovery_side_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTest>

#include <memory>

using norvane::test::AppLookScope;

namespace {

// Counts the style changes a widget receives.
class StyleChanges : public QObject
{
public:
    explicit StyleChanges(QWidget *watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        // False passes the event on, so the watched label still handles its own style change.
        return false;
    }
};

} // namespace

class TstRecoveryFitLabel : public QObject
{
    Q_OBJECT

private slots:
    // A fit that lands on the size already set leaves the label's style alone; a wider room
    // brings back the designed size, not the last fitted one.
    void refitsWithoutRestyling()
    {
        AppLookScope look;
        const QString text = QStringLiteral("Save and Send for Approval Again");
        auto button = std::make_unique<RecoverySubmitButton>(
            text, false, [] {}, true);
        button->resize(1600, 60);
        button->show();
        QVERIFY(QTest::qWaitForWindowExposed(button.get()));
        auto *label = static_cast<RecoveryFitLabel *>(
            norvane::test::child<QLabel>(button.get(), QStringLiteral("submitLabel")));
        const int designed = recovery_look::fontPx(recovery_look::textSubmit);
        label->fitTo(4000);
        QCOMPARE(label->font().pixelSize(), designed);

        // Seven eighths of the text's own width forces a shrink: a text 320 px wide gets 280 px of
        // room.
        const int room = QFontMetrics(label->font()).horizontalAdvance(text) * 7 / 8;
        label->fitTo(room);
        const int fitted = label->font().pixelSize();
        QVERIFY(fitted < designed);
        QVERIFY(QFontMetrics(label->font()).horizontalAdvance(text) <= room);

        StyleChanges changes(label);
        label->fitTo(room);
        QCOMPARE(changes.count, 0);
        QCOMPARE(label->font().pixelSize(), fitted);

        label->fitTo(4000);
        QCOMPARE(label->font().pixelSize(), designed);
        label->fitTo(4000);
        // Two wide fits, one change: the first goes from fitted to designed, the second finds the
        // designed size already set.
        QCOMPARE(changes.count, 1);
    }

    // A font set on the label from elsewhere is the designed one of the next fit.
    void takesANewDesignedFont()
    {
        const QString text = QStringLiteral("₹12,34,56,789.00");
        QWidget host;
        auto *label = new RecoveryFitLabel(text, 20, &host);
        host.resize(4000, 40);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        label->resize(4000, 40);
        const int designed = label->font().pixelSize();
        label->resize(QFontMetrics(label->font()).horizontalAdvance(text) / 2, 40);
        QVERIFY(label->font().pixelSize() < designed);

        // This copy carries the shrunken size, so the size is set outright. The 6 px extra tell
        // the new designed size from the old one.
        QFont larger = label->font();
        larger.setPixelSize(designed + 6);
        label->setFont(larger);
        label->resize(4000, 40);
        QCOMPARE(label->font().pixelSize(), designed + 6);
    }
};

NORVANE_TEST(TstRecoveryFitLabel)
#include "tst_recovery_fit_label.moc"
