/*
 * Checks the asset widgets and two form screens by what they display: text, icons, pixels and
 * geometry. Tests that need a page sign in through backendWith, open the shared window and then
 * push a screen or use the current page as parent; the others show a lone widget. Layout, focus
 * and dialogs settle through the event loop, so the tests wait for a condition before they
 * measure.
 */
#include "assets/asset_test_support.h"
#include "core/utils/date_utils.h"
#include "support/app_look.h"
#include "support/norvane_test.h"

#include "core/async.h"
#include "core/widgets/date_pick_dialog.h"
#include "features/assets/widgets/asset_controls.h"
#include "core/widgets/asset_search_field.h"
#include <QLineEdit>
#include <QStyle>
#include <QStyleFactory>
#include <QScopeGuard>
#include "core/theme/app_theme.h"
#include <QStyleOptionFrame>
#include "features/assets/screens/asset_incident_form.h"
#include "features/assets/screens/asset_policy_screen.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace norvane::test;

// Qt Test runs the private slots as tests, apart from cleanup and the _data slot, which supplies
// rows to the test of the same name.
class TstAssetControls : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test and data row, also when a failed check has returned early, so the next
    // one can open the shared fixture afresh.
    void cleanup() { m_fx.close(); }

    void pickAssetDateOpensOnTheValueAndAnswersIsoText()
    {
        auto backend = asset_test::backendWith({});
        QVERIFY(asset_test::openWindow(m_fx));
        QWidget *page = m_fx.nav->currentPage();
        // The outer optional tells whether the picker has answered, the inner one holds the
        // answer. A cancel is therefore a set outer value with an empty inner one, distinct from a
        // picker that is still open.
        std::optional<std::optional<QString>> got;
        const auto pickInto = [&](QString current) {
            // Without the reset, the second wait would pass at once on the answer of the first
            // pick.
            got.reset();
            // The lambda is a coroutine that outlives this statement, while the closure object
            // does not. Everything it needs is passed as a parameter, which the coroutine frame
            // keeps; a capture would dangle after the first suspension. The out pointer refers to
            // got, so got must still exist when the dialog is answered.
            detach([](QWidget *page, QString current, std::optional<std::optional<QString>> *out) -> QCoro::Task<> {
                auto picking = asset_ui::pickAssetDate(page, current);
                const std::optional<QString> v = co_await std::move(picking);
                *out = v;
            }(page, current, &got));
        };

        pickInto(QStringLiteral("2024-02-29"));
        auto *dialog = qobject_cast<DatePickDialog *>(waitForDialog("datePickDialog"));
        QVERIFY(dialog);
        // A leap day, so the value must be parsed as a real calendar date to be selected.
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
        // The fallback day is today in the zone of todayIst, which can differ from the machine's
        // own date around midnight.
        QCOMPARE(dialog->calendar()->selectedDate(), date_utils::todayIst());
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
        // U+2026 is the ellipsis; at 150 pixels the value can't fit on one line.
        QVERIFY(figure.shownValue().endsWith(QChar(0x2026)));
        // The label is given as Worth and shown in capitals.
        QVERIFY(figure.findChild<QLabel *>(QStringLiteral("assetFigureLabel"))->text() == QStringLiteral("WORTH"));
        figure.resize(900, 60);
        // The full value must return once there is room, so the shortened text may not replace the
        // stored one. The wait leaves time for the resize to be handled.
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
        // The button started without an icon, so stopping has to leave none behind.
        QVERIFY(button.icon().isNull());
    }

    void dateFieldKeepsItsBoxUnderItsOwnName()
    {
        AssetDateField field(QStringLiteral("Expected back"), QStringLiteral("event_repeat"), QStringLiteral("Not set"),
                             true, {});
        // Set after construction: a style rule bound to an earlier object name would stop matching
        // here, and the box would lose its fill.
        field.setObjectName(QStringLiteral("routeExpected"));
        field.resize(300, 52);
        field.show();
        QVERIFY(QTest::qWaitForWindowExposed(&field));
        const QImage shot = field.grab().toImage();
        // Samples the middle of the box, 5 pixels above the lower edge. The position is taken from
        // the image because a grab is in device pixels: 300 by 52 at ratio 1 gives the point (150,
        // 47).
        QCOMPARE(shot.pixelColor(shot.width() / 2, shot.height() - 5).rgb(), QColor(0xFFF4F7FC).rgb());
    }

    void formsStandInColumnsFromTheirWidth_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("side");
        // Each form gets one window width that puts its columns side by side and one that stacks
        // them. The forms have their own narrow widths, 1080 and 960.
        QTest::newRow("incident wide") << "incident" << 1400 << true;
        QTest::newRow("incident narrow") << "incident" << 1080 << false;
        QTest::newRow("policy wide") << "policy" << 1400 << true;
        QTest::newRow("policy narrow") << "policy" << 960 << false;
    }
    void formsStandInColumnsFromTheirWidth()
    {
        QFETCH(QString, form);
        QFETCH(int, windowWidth);
        QFETCH(bool, side);
        auto backend = asset_test::backendWith({asset_test::kEdit});
        QVERIFY(asset_test::openWindow(m_fx, QSize(windowWidth, 900)));
        QWidget *screen = nullptr;
        QStringList order;
        if (form == u"incident") {
            screen = m_fx.push<AssetIncidentFormScreen>(
                asset_incident::route(), {{asset_incident::argAssetId, 12}, {asset_incident::argEmployees, QVariantList{}}});
            order = {"What happened", "Investigation & decision", "Cost & recovery"};
        } else {
            screen = m_fx.push<PolicyUploadScreen>(asset_policies::uploadRoute());
            order = {"Policy details", "Document"};
        }
        QVERIFY(screen);
        auto *columns = findChildWidget<AssetColumns>(screen, form == u"incident" ? "incidentColumns" : "policyColumns");
        // A new widget may have no width yet and may switch its arrangement only after a layout
        // pass, so both are awaited together.
        QVERIFY(waitUntil([&] { return columns->width() > 0 && columns->sideBySide() == side; }));
        // Ties the arrangement to the breakpoint, measured on the columns widget rather than the
        // window; a width equal to the breakpoint counts as side by side.
        QCOMPARE(columns->width() >= columns->breakpoint(), side);
        QList<QWidget *> sections;
        // Sections are gathered by title, in the expected reading order, since the order of
        // findChildren says nothing about position. The contains check keeps a section that shows
        // two of the titles from being listed twice.
        for (const QString &title : order)
            for (auto *s : columns->findChildren<AssetFormSection *>())
                if (showsText(s, title) && !sections.contains(s))
                    sections << s;
        // A missing title leaves the list short, so this must pass before the sections are read by
        // index.
        QCOMPARE(sections.size(), order.size());
        // Lets pending layout events run, since the mode can change before the sections have
        // moved.
        QTest::qWait(20);
        const QWidget *first = sections.first();
        const QWidget *second = sections.at(1);
        if (side) {
            QCOMPARE(first->y(), second->y());
            QVERIFY(first->x() < second->x());
            // Cross-multiplied to stay in integers: widths of 600 and 400 give 1200 on both sides.
            // The tolerance applies to these products, so 610 and 400 differ by 20 and still pass.
            if (form == u"policy") // three parts to two
                QVERIFY(qAbs(first->width() * 2 - second->width() * 3) < 40);
            else
                QVERIFY(qAbs(first->width() - second->width()) < 4);
        } else {
            QCOMPARE(first->x(), second->x());
            QVERIFY(second->y() > first->y());
        }
        // The incident form alone has a third section; its place below the second holds in both
        // arrangements.
        if (sections.size() == 3) // cost always under the decision
            QVERIFY(sections.at(2)->y() > sections.at(1)->y());
    }

    void searchFieldTextFitsItsBox()
    {
        // in the app's own look, whose fields carry a padding
        const norvane::test::AppLookScope appLook;
        auto backend = asset_test::backendWith({});
        QVERIFY(asset_test::openWindow(m_fx));
        // The page is the parent and deletes the field with itself.
        auto *field = new AssetSearchField(QStringLiteral("Search tag, name, serial or holder"), {}, m_fx.nav->currentPage());
        field->resize(340, 42);
        field->show();
        QWidget *box = field->findChild<QWidget *>(QStringLiteral("assetSearchBox"));

        QLineEdit *edit = field->lineEdit();
        // Measured without and with focus, as a style may give a focused field other borders or
        // padding.
        for (const bool focused : {false, true}) {
            if (focused)
                edit->setFocus();
            // Focus arrives through the event loop, so it is awaited in the second round; the
            // first waits for a height alone.
            QVERIFY(waitUntil([&] { return edit->height() > 0 && (!focused || edit->hasFocus()); }));
            QVERIFY2(edit->sizeHint().height() <= box->height(), qPrintable(QString::number(edit->sizeHint().height())));
            // QRect::bottom() is the last row inside the rectangle, hence the strict comparison:
            // in a box 40 high, 39 is the lowest row allowed.
            QVERIFY(edit->geometry().top() >= 0 && edit->geometry().bottom() < box->height());
            // the text line sits whole inside the edit's text area
            QStyleOptionFrame opt;
            opt.initFrom(edit);
            opt.rect = edit->rect();
            // A frameless edit must pass zero, or the style could subtract a frame that isn't
            // drawn and report too small a text area.
            opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
            const QRect textArea = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
            // Padding can clip the text even when the edit itself fits its box: an edit 24 high
            // with 5 above and below leaves 14, too little for a 16-pixel font.
            QVERIFY2(textArea.height() >= edit->fontMetrics().height(),
                     qPrintable(QStringLiteral("%1 < %2").arg(textArea.height()).arg(edit->fontMetrics().height())));
        }
    }

private:
    WindowFixture m_fx;
};

NORVANE_TEST(TstAssetControls)
#include "tst_asset_controls.moc"
