/*
 * Covers the month export, the rejection reason, the file pick panel, and the fact tiles and cycle
 * bar. The month rules are tested on ExportMonthChoice with a fixed today, the dialog around them
 * with the real date. Dialog tests share one path: hr_test::start sets the task going, the dialog
 * is found by its object name and worked through its child widgets, and the answer is read from
 * pending->value only after pending->done turns true.
 */
#include "core/utils/date_utils.h"
#include "support/app_look.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "hr_test_support.h"

#include "core/widgets/dialog_backdrop.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/widgets/export_month_dialog.h"
#include "features/hrms_client/widgets/hrms_file_pick_panel.h"
#include "features/hrms_client/widgets/my_space_ui.h"
#include "features/hrms_client/widgets/reject_reason_dialog.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <QTimer>

using norvane::test::child;

// The month an export covers.
class TstExportMonth : public QObject
{
    Q_OBJECT
private slots:
    void start_data()
    {
        QTest::addColumn<QDate>("initial");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        // Today is 18 Jun 2026 throughout.
        QTest::newRow("future month") << QDate(2026, 9, 1) << 2026 << 6;
        // Months are compared, not days: 20 June lies after today, 18 June, yet June itself may be
        // exported.
        QTest::newRow("later day of this month") << QDate(2026, 6, 20) << 2026 << 6;
        QTest::newRow("earlier day of this month") << QDate(2026, 6, 2) << 2026 << 6;
        // Only the year is pulled in: 2015 becomes 2016, ten years before 2026, and March stays
        // March.
        QTest::newRow("eleven years back") << QDate(2015, 3, 1) << 2016 << 3;
        QTest::newRow("last year") << QDate(2025, 12, 1) << 2025 << 12;
    }

    void start()
    {
        QFETCH(QDate, initial);
        const auto c = ExportMonthChoice::start(initial, QDate(2026, 6, 18));
        QTEST(c.year, "year");
        QTEST(c.month, "month");
        // The answer stands for a whole month, so its day is 1 whatever day came in: 20 June 2026
        // gives 1 June 2026.
        QCOMPARE(c.answer().day(), 1);
    }

    void yearsAndFutureMonths()
    {
        // December is chosen on purpose: it is a valid month in 2025 but lies ahead in 2026, so
        // the step forward has to move the month as well as the year.
        auto c = ExportMonthChoice::start(QDate(2025, 12, 1), QDate(2026, 6, 18));
        QVERIFY(c.canGoForward());
        QVERIFY(!c.isFuture(2025, 12));
        c.changeYear(1);
        QCOMPARE(c.year, 2026);
        QCOMPARE(c.month, 6); // December of this year lies ahead
        QVERIFY(!c.canGoForward());
        QVERIFY(c.isFuture(2026, 7));
        // A refused month returns false and leaves the choice as it was, here at June.
        QVERIFY(!c.choose(7));
        QCOMPARE(c.month, 6);
        // 2026 is already the newest year, so a further step forward changes nothing.
        c.changeYear(1);
        QCOMPARE(c.year, 2026);
        // Twelve steps back from 2026 would reach 2014; the choice stops at 2016, the oldest year
        // allowed.
        for (int i = 0; i < 12; ++i)
            c.changeYear(-1);
        QCOMPARE(c.year, 2016);
        QVERIFY(!c.canGoBack());
    }

    void dialogAnswers()
    {
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        // The dialog is not handed a today, so the expected values below are worked out from the
        // current date and hold on whichever day the test runs.
        const QDate today = date_utils::todayIst();
        auto pending = hr_test::start(ExportMonthDialog::ask(window.get(), today.addYears(-1),
                                                             QStringLiteral("Download payroll")));
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("exportMonthDialog"));
        QVERIFY(dialog);
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Download payroll")));
        auto *next = child<QPushButton>(dialog, QStringLiteral("exportNextYear"));
        QCOMPARE(next->toolTip(), QStringLiteral("Next year"));
        // The dialog opened on last year, so one step forward reaches the current year, the newest
        // allowed, and the button goes off.
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(!next->isEnabled());
        // In December no month of the current year lies ahead, so there is no disabled tile to
        // look for.
        if (today.month() < 12)
            QVERIFY(!child<QPushButton>(dialog, QStringLiteral("exportMonth_12"))->isEnabled());
        // January is the one month that cannot lie ahead in the current year, so its tile can be
        // clicked on any date.
        QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("exportMonth_1")),
                          Qt::LeftButton);
        auto *download = child<QPushButton>(dialog, QStringLiteral("exportDownload"));
        QCOMPARE(download->text(), QStringLiteral("Jan %1").arg(today.year()));
        QTest::mouseClick(download, Qt::LeftButton);
        QTRY_VERIFY(pending->done);
        QCOMPARE(*pending->value, std::optional<QDate>(QDate(today.year(), 1, 1)));
    }

    // Under the application's look (its push button padding) each month tile reads whole.
    void monthTilesReadWhole()
    {
        // Declared before the window so that it outlives it: the dialog is built, measured and
        // closed under the same look.
        const norvane::test::AppLookScope look;
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        auto pending = hr_test::start(ExportMonthDialog::ask(window.get(), date_utils::todayIst(),
                                                             QStringLiteral("Download")));
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("exportMonthDialog"));
        QVERIFY(dialog);
        for (int m = 1; m <= 12; ++m) {
            auto *tile = child<QPushButton>(dialog, QStringLiteral("exportMonth_%1").arg(m));
            // The helper returns a description of what is wrong, or an empty string when the text
            // fits, so its result doubles as the failure message.
            const QString fault = norvane::test::buttonTextRoomFault(tile);
            QVERIFY2(fault.isEmpty(), qPrintable(tile->text() + QStringLiteral(": ") + fault));
        }
        // Closes the dialog so that the task can end before the window it was opened on is
        // destroyed.
        dialog->reject();
        QTRY_VERIFY(pending->done);
    }

    void dialogCancel()
    {
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        auto pending = hr_test::start(
            ExportMonthDialog::ask(window.get(), date_utils::todayIst(), QStringLiteral("Download")));
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("exportMonthDialog"));
        QVERIFY(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(pending->done);
        // Leaving with Escape gives no date at all, which the caller can tell apart from a chosen
        // month.
        QCOMPARE(*pending->value, std::nullopt);
    }
};
NORVANE_TEST(TstExportMonth)

// The rejection reason and the upload slot.
class TstRejectAndFilePick : public QObject
{
    Q_OBJECT
private slots:
    void emptyReasonRefused()
    {
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        auto pending = hr_test::start(reject_reason_dialog::showRejectReasonDialog(window.get()));
        auto *dialog = qobject_cast<RejectReasonDialog *>(
            norvane::test::waitForDialog(QStringLiteral("rejectReasonDialog")));
        QVERIFY(dialog);
        // No title was passed, so this is the default heading; cancelGivesNoReason passes one of
        // its own.
        QVERIFY(norvane::test::showsText(dialog, QStringLiteral("Reject leave")));
        auto *field = child<QPlainTextEdit>(dialog, QStringLiteral("rejectReason"));
        auto *reject = child<QPushButton>(dialog, QStringLiteral("rejectSubmit"));
        // Three spaces are not an empty string, so the check has to look at the trimmed text to
        // refuse them.
        QTest::keyClicks(field, QStringLiteral("   "));
        QTest::mouseClick(reject, Qt::LeftButton);
        QCOMPARE(dialog->errorText(), QStringLiteral("Type a reason so the employee knows why."));
        QVERIFY(dialog->isVisible());
        // The message goes away with the next key typed, without waiting for another press of the
        // button.
        QTest::keyClicks(field, QStringLiteral("x"));
        QCOMPARE(dialog->errorText(), QString());

        // Only the ends are trimmed: the outer line breaks and spaces go, while the line break
        // between the two sentences has to survive.
        field->setPlainText(QStringLiteral("\n  Month-end closing.\nPick another date.  \n"));
        QTest::mouseClick(reject, Qt::LeftButton);
        QTRY_VERIFY(pending->done);
        QCOMPARE(*pending->value,
                 std::optional<QString>(QStringLiteral("Month-end closing.\nPick another date.")));
    }

    void reasonLengthCapped()
    {
        RejectReasonDialog dialog(QStringLiteral("Reject request"), QStringLiteral("2 days"));
        auto *field = child<QPlainTextEdit>(&dialog, QStringLiteral("rejectReason"));
        // setPlainText puts in all 300 characters at once without key events, so a limit that only
        // watched typing would miss them.
        field->setPlainText(QString(300, QLatin1Char('a')));
        QCOMPARE(field->toPlainText().size(), RejectReasonDialog::kMaxLength);
    }

    void cancelGivesNoReason_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("cancel") << false;
        QTest::newRow("escape") << true;
    }

    void cancelGivesNoReason()
    {
        QFETCH(bool, escape);
        auto window = hr_test::hostWindow();
        QVERIFY(window);
        auto pending = hr_test::start(reject_reason_dialog::showRejectReasonDialog(
            window.get(), QStringLiteral("Reject explanation")));
        QDialog *dialog = norvane::test::waitForDialog(QStringLiteral("rejectReasonDialog"));
        QVERIFY(dialog);
        QTest::keyClicks(child<QPlainTextEdit>(dialog, QStringLiteral("rejectReason")), "late");
        // A typed reason is not dropped without asking (the question runs its own loop here).
        auto asked = std::make_shared<bool>(false);
        // The timer has to run before the dialog is asked to close: the key press or click below
        // does not return while the question is open, so only something already ticking can answer
        // it from inside that loop. As a child of the dialog it is deleted along with it.
        auto *answer = new QTimer(dialog);
        answer->setInterval(20);
        QObject::connect(answer, &QTimer::timeout, answer, [answer, asked] {
            if (QDialog *ask = norvane::test::openDialog(QStringLiteral("leaveGuardDialog"))) {
                // Stopped before the click, so a later tick cannot answer a second time.
                answer->stop();
                *asked = true;
                norvane::test::click(ask, QStringLiteral("leaveGuardDiscard"));
            }
        });
        answer->start();
        if (escape)
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(child<QPushButton>(dialog, QStringLiteral("rejectCancel")),
                              Qt::LeftButton);
        QTRY_VERIFY(pending->done);
        // Without this the test would also pass if the dialog closed at once and dropped the typed
        // text unasked.
        QVERIFY(*asked);
        QCOMPARE(*pending->value, std::nullopt);
    }

    void filePickPanel()
    {
        int browses = 0;
        int removes = 0;
        HrmsFilePickPanel::Options o;
        o.onBrowse = [&browses] { ++browses; };
        o.onRemove = [&removes] { ++removes; };
        o.hint = QStringLiteral("PDF, DOC or DOCX");
        // No file is set in the options yet, so the panel offers Browse and has no remove button
        // at all, not merely a hidden one.
        HrmsFilePickPanel empty(o);
        QTest::mouseClick(child<QPushButton>(&empty, QStringLiteral("filePickBrowse")),
                          Qt::LeftButton);
        QCOMPARE(browses, 1);
        QVERIFY(!empty.findChild<QToolButton *>(QStringLiteral("filePickRemove")));

        // 2048 bytes read as 2 KB, and the type shown before it matches the file name's ending in
        // capitals.
        o.file = PickedFile{QStringLiteral("Offer Letter.pdf"), 2048};
        HrmsFilePickPanel picked(o);
        QCOMPARE(child<QLabel>(&picked, QStringLiteral("filePickDetails"))->text(),
                 QStringLiteral("PDF · 2 KB"));
        QTest::mouseClick(child<QPushButton>(&picked, QStringLiteral("filePickChange")),
                          Qt::LeftButton);
        // Change runs the same onBrowse callback as Browse, so the shared counter goes from 1 to
        // 2.
        QCOMPARE(browses, 2);
        QTest::mouseClick(child<QToolButton>(&picked, QStringLiteral("filePickRemove")),
                          Qt::LeftButton);
        QCOMPARE(removes, 1);
    }
};
NORVANE_TEST(TstRejectAndFilePick)

// Fact tiles and the cycle picker of the employee's own pages.
class TstMySpaceKit : public QObject
{
    Q_OBJECT
private slots:
    void blankFactShowsPlaceholder()
    {
        // Text of spaces only counts as blank, and the placeholder given here is shown in its
        // place.
        MsFact blank(QStringLiteral("Blood group"), QJsonValue(QStringLiteral("   ")), {},
                     QStringLiteral("Not on record"));
        QVERIFY(blank.showsPlaceholder());
        QCOMPARE(child<QLabel>(&blank, QStringLiteral("msFactValue"))->text(),
                 QStringLiteral("Not on record"));
        // A default QJsonValue is null; it takes the placeholder too, even with no wording of its
        // own passed.
        MsFact absent(QStringLiteral("Manager"), QJsonValue());
        QVERIFY(absent.showsPlaceholder());
        // A number is a value like any other and is written out as text.
        MsFact shown(QStringLiteral("Code"), QJsonValue(7));
        QCOMPARE(child<QLabel>(&shown, QStringLiteral("msFactValue"))->text(), QStringLiteral("7"));
    }

    void cycleBar()
    {
        const QJsonArray cycles{QJsonObject{{"id", 1},
                                            {"name", "FY 25"},
                                            {"status", "CLOSED"},
                                            {"start_date", "2024-04-01"},
                                            {"end_date", "2025-03-31"}},
                                QJsonObject{{"id", 2},
                                            {"name", "FY 26"},
                                            {"status", "ACTIVE"},
                                            {"start_date", "2025-04-01"},
                                            {"end_date", "2026-03-31"}}};
        QList<int> chosen;
        // Id 9 is in neither cycle, so there is no state box, yet the dropdown still lists the
        // cycles. A closed one is marked in its label.
        MsCycleBar missing(
            cycles, 9, [&chosen](int id) { chosen << id; }, 16, 800);
        QVERIFY(!missing.stateBox());
        QCOMPARE(missing.dropdown()->labelAt(0), QStringLiteral("FY 25 (closed)"));

        MsCycleBar found(
            cycles, 1, [&chosen](int id) { chosen << id; }, 16, 800);
        QVERIFY(found.stateBox());
        // The first cycle ended on 31 Mar 2025; its years differ, so both are written.
        QVERIFY(child<QLabel>(found.stateBox(), QStringLiteral("msCycleWhen"))
                    ->text()
                    .startsWith(QStringLiteral("Ended ")));
        QCOMPARE(child<QLabel>(found.stateBox(), QStringLiteral("msCycleSpan"))->text(),
                 QStringLiteral("1 Apr 2024 – 31 Mar 2025"));

        // With no cycles there is nothing to pick, so the dropdown is there but disabled.
        MsCycleBar none(
            {}, std::nullopt, [](int) {}, 16, 800);
        QVERIFY(!none.dropdown()->isEnabled());
    }
};
NORVANE_TEST(TstMySpaceKit)

#include "tst_workforce_forms.moc"
