#include "assets/asset_test_support.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/assets/widgets/asset_controls.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

class TstAssetControls : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { m_fx.close(); }

    void pickAssetDateOpensOnTheValueAndAnswersIsoText()
    {
        auto backend = asset_test::backendWith({});
        QVERIFY(asset_test::openWindow(m_fx));
        QWidget *page = m_fx.nav->currentPage();
        std::optional<std::optional<QString>> got;
        const auto pickInto = [&](QString current) {
            got.reset();
            detach([](QWidget *page, QString current, std::optional<std::optional<QString>> *out) -> QCoro::Task<> {
                auto picking = asset_ui::pickAssetDate(page, current);
                const std::optional<QString> v = co_await std::move(picking);
                *out = v;
            }(page, current, &got));
        };

        pickInto(QStringLiteral("2024-02-29"));
        auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->selectedDate(), QDate(2024, 2, 29));
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(1990, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
        dialog->calendar()->setSelectedDate(QDate(2024, 3, 1));
        click(dialog, "datePickerOk");
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        QCOMPARE(*got, std::optional<QString>(QStringLiteral("2024-03-01")));

        // an unreadable value opens on today; a cancel answers none
        pickInto(QStringLiteral("soon"));
        dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->selectedDate(), QDate::currentDate());
        dialog->reject();
        QVERIFY(waitUntil([&] { return got.has_value(); }));
        QCOMPARE(*got, std::optional<QString>());
    }

    void figureElidesALongValueOnOneLine()
    {
        AssetFigure figure(QStringLiteral("Worth"), QStringLiteral("₹12,50,00,00,000.50 and a long tail of text"),
                           QStringLiteral("currency_rupee"), QColor(0xFF0E9F6E));
        figure.resize(150, 60);
        figure.show();
        QVERIFY(QTest::qWaitForWindowExposed(&figure));
        QVERIFY(figure.shownValue().endsWith(QChar(0x2026)));
        QVERIFY(figure.findChild<QLabel *>(QStringLiteral("assetFigureLabel"))->text() == QStringLiteral("WORTH"));
        figure.resize(900, 60);
        QVERIFY(waitUntil([&] { return figure.shownValue() == figure.value(); }));
    }

    void busyButtonSpinsAndStops()
    {
        QPushButton button(QStringLiteral("Send"));
        button.show();
        asset_ui::setButtonBusy(&button, true, QStringLiteral("Sending…"), Qt::white);
        QCOMPARE(button.text(), QStringLiteral("Sending…"));
        QVERIFY(asset_ui::buttonSpins(&button));
        QVERIFY(!button.icon().isNull());
        asset_ui::setButtonBusy(&button, false, QStringLiteral("Sending…"), Qt::white);
        QVERIFY(!asset_ui::buttonSpins(&button));
        QVERIFY(button.icon().isNull());
    }

    void dateFieldKeepsItsBoxUnderItsOwnName()
    {
        AssetDateField field(QStringLiteral("Expected back"), QStringLiteral("event_repeat"), QStringLiteral("Not set"),
                             true, {});
        field.setObjectName(QStringLiteral("routeExpected"));
        field.resize(300, 52);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        const QImage shot = field.grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() - 5).rgb(), QColor(0xFFF4F7FC).rgb());
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetControls)
#include "tst_asset_controls.moc"
