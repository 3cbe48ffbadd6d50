/*
 * Sends one downward wheel step to a combo box, spin box, date edit and calendar inside a scroll
 * area, once with the control focused and once without, and checks whether the value or the page
 * moved. The guard is installed once before the rows run. Each row builds its own page, so no
 * value or scroll position carries over to the next.
 */
#include "support/norvane_test.h"

#include "core/widgets/wheel_guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

void wheelDown(QWidget *over)
{
    // The centre of the widget in its own coordinates; the global position is mapped from the same
    // point, so both places in the event agree.
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // sendEvent() delivers the event before it returns, so the caller can read values and scroll
    // position straight away.
    QApplication::sendEvent(over, &wheel);
}

} // namespace

// A wheel over an unfocused value control scrolls the page and leaves the value alone.
class TstWheelGuard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { wheel_guard::install(); }

    void wheel_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focused");
        for (const char *c : {"combo", "spin", "date", "calendar"}) {
            QTest::addRow("%s, unfocused", c) << QString::fromLatin1(c) << false;
            QTest::addRow("%s, focused", c) << QString::fromLatin1(c) << true;
        }
    }
    void wheel()
    {
        QFETCH(QString, control);
        QFETCH(bool, focused);
        QScrollArea page;
        page.resize(300, 200);
        auto *body = new QWidget;
        auto *layout = new QVBoxLayout(body);
        // The spacing here and the 600 at the end make the body taller than the 200 high page,
        // which leaves room to scroll down.
        layout->addSpacing(150);
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("Asha"), QStringLiteral("Ravi"), QStringLiteral("Meera")});
        auto *spin = new QSpinBox;
        spin->setRange(0, 100);
        // 50 lies well inside 0 to 100, so a step in either direction would show.
        spin->setValue(50);
        auto *date = new QDateEdit(QDate(2026, 12, 2));
        auto *calendar = new QCalendarWidget;
        calendar->setSelectedDate(QDate(2026, 12, 2));
        // Takes the focus in the unfocused rows, so that it rests on a widget that is never the
        // target.
        auto *other = new QSpinBox;
        layout->addWidget(combo);
        layout->addWidget(spin);
        layout->addWidget(date);
        layout->addWidget(calendar);
        layout->addWidget(other);
        layout->addSpacing(600);
        page.setWidget(body);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget *target = control == QLatin1String("combo")  ? static_cast<QWidget *>(combo)
                          : control == QLatin1String("spin") ? static_cast<QWidget *>(spin)
                          : control == QLatin1String("date") ? static_cast<QWidget *>(date)
                                                             : static_cast<QWidget *>(calendar);
        page.activateWindow();
        if (focused)
            target->setFocus();
        else
            other->setFocus();
        QTRY_COMPARE(target->hasFocus(), focused);
        // Read after the focus has settled, so that the later comparison measures what the wheel
        // did.
        const int scrolled = page.verticalScrollBar()->value();

        // A calendar's wheel lands on its table of days, which pages the month.
        auto *days = calendar->findChild<QAbstractItemView *>();
        QVERIFY(days);
        wheelDown(target == calendar ? days->viewport() : target);

        // One flag covers all four controls, so a change in a control other than the target counts
        // too. The start values are index 0, 50 and December 2026.
        const bool changed = combo->currentIndex() != 0 || spin->value() != 50 ||
                             date->date() != QDate(2026, 12, 2) || calendar->monthShown() != 12 ||
                             calendar->yearShown() != 2026;
        QCOMPARE(changed, focused);
        // With the line above this makes the two outcomes exclusive: a focused control changes and
        // the page stays, an unfocused one stays and the page moves.
        QCOMPARE(page.verticalScrollBar()->value() > scrolled, !focused);
        QCOMPARE(target->hasFocus(), focused); // the wheel took no focus
    }
};

NORVANE_TEST(TstWheelGuard)

#include "tst_wheel_guard.moc"
