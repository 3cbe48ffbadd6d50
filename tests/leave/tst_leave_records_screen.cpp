/*
 * Drives a LeaveRecordsScreen in a host window against a FakeBackend, which answers by method and
 * path and can hold a reply until it is released. A test registers its answers, shows the screen,
 * often through openWith or pickedEmployee11, acts on it, waits for one of its signals and then
 * compares phases, visible texts and the recorded requests. Window and backend are members that
 * cleanup drops, window first. A failed check returns from the test at once, so settings that
 * outlast a test, such as the chips' change time, are put back by scope guards.
 */
#include "hrms_client/hr_test_support.h"
#include "leave/leave_desk_support.h"
#include "support/loaded_state_phases.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/net/net.h"
#include "core/widgets/asset_filter_bar.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/models/leave_records_rules.h"
#include "features/leave/models/leave_register_rows.h"
#include "features/leave/screens/leave_records_screen.h"
#include "features/leave/widgets/leave_override_card.h"
#include "features/leave/widgets/leave_override_revise_dialog.h"
#include "features/leave/widgets/leave_override_short_dialog.h"
#include "features/leave/widgets/leave_override_status_dialog.h"
#include "features/leave/widgets/leave_records_allocation_dialog.h"
#include "features/leave/widgets/leave_register_cards.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace norvane::test;
using leave_test::hrms;

namespace {

// Both go through hrms(), as recordPath does, so the keys registered on the backend and the paths
// counted later are built the same way.
const QString kEmployees = hrms("/employees/");
const QString kRegister = hrms("/leave-register/");

// Tests pick by position, at(0) for employee 11 and at(1) for employee 12, so the order matters as
// much as the ids.
QJsonArray employees()
{
    return QJsonArray{QJsonObject{{"id", 11}, {"full_name", "Asha Rao"}, {"employee_code", "E011"}},
                      QJsonObject{{"id", 12}, {"full_name", "Ravi Menon"}, {"employee_code", "E012"}}};
}

// The figures the page's stat strip shows.
QStringList statTexts(const QWidget *screen)
{
    // A scaffold can be without a strip or have a hidden one, and both are passed over. An empty
    // list means that no strip is visible yet, which callers can poll on.
    for (auto *scaffold : screen->findChildren<WorkforceScaffold *>())
        if (QWidget *strip = scaffold->statStrip(); strip && strip->isVisible())
            return visibleTexts(strip);
    return {};
}

// The path carries no year. A test that changes the year, or reloads it, therefore replaces the
// answer under this same path.
QString recordPath(int id)
{
    return hrms(QStringLiteral("/employees/%1/leave-record/").arg(id));
}

// An employee's year: one editable balance (12 allocated, 5 taken), one request, one short leave.
QJsonObject record(int id, const QString &name, int leaveType)
{
    // The ids derive from the employee: for 11 the request is 110 and the short leave 111, the
    // numbers found in the POST paths below. The 150 minutes are above the 120 a short leave may
    // last, so that entry can't be saved again unchanged. The 12 allocated and 5 taken are what
    // the allocation tests reckon with.
    return QJsonObject{
        {"employee", QJsonObject{{"full_name", name}}},
        {"balances", QJsonArray{QJsonObject{{"leave_type", leaveType},
                                            {"leave_type_name", "Casual Leave"},
                                            {"allocated", 12},
                                            {"used", 5},
                                            {"balance", 7},
                                            {"allocation_editable", true}}}},
        {"requests", QJsonArray{QJsonObject{{"id", id * 10},
                                            {"leave_type_name", "Casual Leave"},
                                            {"from_date", "2026-03-02"},
                                            {"to_date", "2026-03-03"},
                                            {"days", 2},
                                            {"status", "APPROVED"}}}},
        {"short_leaves", QJsonArray{QJsonObject{{"id", id * 10 + 1},
                                                {"date", "2026-03-04"},
                                                {"kind", "LATE_ARRIVAL"},
                                                {"minutes", 150},
                                                {"status", "APPROVED"}}}}};
}

// Tries a single-line field of that name first, then the multi-line one. Both setters replace the
// whole content, so a field can be filled again and again. No key events are involved; the test of
// the "Discard changes?" question sends real keys instead.
void typeInto(QWidget *root, const QString &name, const QString &text)
{
    if (auto *line = root->findChild<QLineEdit *>(name)) {
        line->setText(text);
        return;
    }
    child<QPlainTextEdit>(root, name)->setPlainText(text);
}

// Answers the next "Discard changes?" question with button once it shows (it runs its own loop
// here: the host has no navigator); *asked tells that it was asked.
void answerLeaveGuard(const QString &button, std::shared_ptr<bool> asked)
{
    // Must be called before the click that raises the question: that click doesn't return until
    // the question is answered, so only a timer running inside the question's own loop can press
    // the button. The timer looks every 20 ms and is the context of its own connection, so the
    // connection ends with it.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, asked] {
        QDialog *ask = openDialog(QStringLiteral("leaveGuardDialog"));
        if (!ask)
            return;
        // Stopped before the click, because closing the question can let further events run and a
        // second tick would act again.
        timer->stop();
        timer->deleteLater();
        *asked = true;
        // The flag is set before this click, so it is already true when the question's loop ends
        // and the waiting test goes on.
        click(ask, button);
    });
    timer->start();
}

} // namespace

// HR's leave records: the edit right, which employee a correction reaches, the dialogs' checks
// and the register landing.
class TstLeaveRecordsScreen : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this after each test and each data row, also when a check failed. The window
    // goes first, so no screen is left that could send to a backend already gone. Tests that build
    // a bare dialog leave both pointers null, and resetting those does nothing.
    void cleanup()
    {
        m_window.reset();
        m_backend.reset();
    }

    // Each row grants a single right, so the second one also shows that the edit right is enough
    // without the view right.
    void correctionsNeedTheEditRight_data()
    {
        QTest::addColumn<QStringList>("permissions");
        QTest::addColumn<bool>("offered");
        QTest::newRow("view only") << QStringList{"hrms_leave_view"} << false;
        QTest::newRow("edit") << QStringList{"hrms_leave_edit"} << true;
    }

    void correctionsNeedTheEditRight()
    {
        QFETCH(QStringList, permissions);
        QFETCH(bool, offered);
        auto *screen = openWith(permissions);
        // The spy is made before the pick, so the signal of this load can't slip by unseen.
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(0).toObject());
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->correctionsOffered(), offered);
        // Counts the buttons that exist, not those visible: without the right the button isn't
        // even built. This differs from a record that is not current, where it stays and is
        // disabled.
        QCOMPARE(screen->findChildren<QToolButton *>("changeAllocation").size(), offered ? 1 : 0);
        int actions = 0;
        // Adds up the actions on the request's card and the short leave's card, four in all with
        // the right. The sum must be 0 without it, so no card may keep a stray action.
        for (auto *card : screen->findChildren<LeaveOverrideCard *>())
            actions += int(card->fields().actions.size());
        QCOMPARE(actions, offered ? 4 : 0);
        // Without the right nothing is sent even when asked directly.
        if (!offered) {
            // Calls the correction past the missing button. The method has to check the right
            // itself, before it opens the dialog.
            detach(screen->editAllocation(record(11, "Asha", 1)["balances"].toArray()[0].toObject()));
            QVERIFY(!openDialog("allocationDialog"));
        }
    }

    // A year of two quota types: each balance reads as its figure over "left", centred on
    // each other, and the totals line ends in the balance on one line.
    void yearBalancesReadWhole()
    {
        auto *screen = openWith({"hrms_leave_view"});
        QJsonObject year = record(11, "Asha Rao", 1);
        QJsonArray balances = year["balances"].toArray();
        // 6 allocated and 5 taken leave 1, which together with the 7 of Casual Leave makes the "8
        // left" expected in the totals line.
        balances.append(QJsonObject{{"leave_type", 2}, {"leave_type_name", "Sick Leave"},
                                    {"allocated", 6}, {"used", 5}, {"balance", 1}});
        year["balances"] = balances;
        // Replaces the answer openWith registered. This has to come before the pick, which is what
        // fetches the record.
        m_backend->on("GET", recordPath(11), FakeBackend::json(200, year));
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(0).toObject());
        QVERIFY(loaded.wait(15000));
        // findChildren also returns hidden labels, so visibility is checked as well as the exact
        // text. If several match, the last one is returned.
        const auto shown = [screen](const QString &text) {
            QLabel *found = nullptr;
            for (QLabel *l : screen->findChildren<QLabel *>())
                if (l->isVisible() && l->text() == text)
                    found = l;
            return found;
        };
        // Less than two line spacings high means the text hasn't wrapped, and at least as wide as
        // its advance means it isn't cut off.
        const auto oneLine = [](QLabel *l) {
            return l->height() < 2 * l->fontMetrics().lineSpacing() &&
                   l->width() >= l->fontMetrics().horizontalAdvance(l->text());
        };
        QLabel *days = nullptr;
        QTRY_VERIFY((days = shown(QStringLiteral("7"))));
        QLabel *word = days->parentWidget()->findChild<QLabel *>("balanceLeftWord");
        QVERIFY(word && word->text() == QStringLiteral("left"));
        QVERIFY(!days->wordWrap() && oneLine(days));
        // Both centres are mapped to the screen's coordinates, because positions inside two
        // different labels can't be compared directly. The 2 pixels allowed below absorb the
        // rounding of odd widths.
        const int daysMiddle = days->mapTo(screen, days->rect().center()).x();
        const int wordMiddle = word->mapTo(screen, word->rect().center()).x();
        QVERIFY2(qAbs(daysMiddle - wordMiddle) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(daysMiddle).arg(wordMiddle)));
        QLabel *total = shown(QStringLiteral("8 left"));
        QVERIFY(total);
        // Polled, since the label gets its final width when the layout has run, and that may be
        // after the text is already there.
        QTRY_VERIFY2(oneLine(total), qPrintable(QStringLiteral("%1 x %2").arg(total->width()).arg(total->height())));
    }

    // The request chips show which status is chosen: the chosen one is tinted in its colour,
    // the others plain; a tap moves the choice and narrows the list.
    void chosenRequestChipReadsAsChosen()
    {
        // Without the transition the chips take their final colours at once, so a grabbed pixel
        // isn't a mix of two. The guard sets 150 again even when a check ends the test early.
        AssetFilterBar::setChangeMs(0);
        const auto restore = qScopeGuard([] { AssetFilterBar::setChangeMs(150); });
        auto *screen = openWith({"hrms_leave_view"});
        QJsonObject year = record(11, "Asha Rao", 1);
        QJsonArray requests;
        // The single-digit ids also serve as days, so 2026-03-0%1 gives valid dates from 1 to 4
        // March. Two are approved, one rejected and one pending, which yields the chip texts "All
        // 4" and "Approved 2".
        for (const auto &[id, status] : QList<QPair<int, QString>>{
                 {1, "APPROVED"}, {2, "APPROVED"}, {3, "REJECTED"}, {4, "PENDING"}})
            requests.append(QJsonObject{{"id", id},
                                        {"leave_type_name", "Casual Leave"},
                                        {"from_date", QStringLiteral("2026-03-0%1").arg(id)},
                                        {"to_date", QStringLiteral("2026-03-0%1").arg(id)},
                                        {"days", 1},
                                        {"status", status}});
        year["requests"] = requests;
        // Short leaves are drawn with the same card class as requests, so one left in would be
        // added to the count of cards at the end.
        year["short_leaves"] = QJsonArray{};
        m_backend->on("GET", recordPath(11), FakeBackend::json(200, year));
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(0).toObject());
        QVERIFY(loaded.wait(15000));
        // Looks the bar up on every call instead of keeping a pointer, which a rebuild of the page
        // would leave dangling. Hidden bars are skipped.
        const auto bar = [screen] {
            AssetFilterBar *shown = nullptr;
            for (auto *b : screen->findChildren<AssetFilterBar *>("requestStatusChips"))
                if (b->isVisible())
                    shown = b;
            return shown;
        };
        // The chip's fill halfway down, clear of its rounded ends.
        const auto fill = [](QAbstractButton *chip) {
            // The point read lies at half the width and 3 pixels below the top edge; a border
            // thicker than that would be read in place of the fill.
            return chip->grab().toImage().pixelColor(chip->width() / 2, 3);
        };
        QTRY_VERIFY(bar());
        QCOMPARE(bar()->selected(), QStringLiteral("ALL"));
        QCOMPARE(bar()->chip("ALL")->text(), QStringLiteral("All 4"));
        QCOMPARE(bar()->chip("APPROVED")->text(), QStringLiteral("Approved 2"));
        QVERIFY(fill(bar()->chip("ALL")) != fill(bar()->chip("APPROVED")));
        // Two chips that aren't chosen must look alike. Their status colour may show on the chosen
        // one but not here.
        QCOMPARE(fill(bar()->chip("APPROVED")), fill(bar()->chip("REJECTED")));

        click(bar()->chip("APPROVED"));
        QTRY_COMPARE(bar()->selected(), QStringLiteral("APPROVED"));
        QVERIFY(fill(bar()->chip("APPROVED")) != fill(bar()->chip("ALL")));
        // After the tap ALL has to be back to the plain fill, the same as a chip that was never
        // chosen.
        QCOMPARE(fill(bar()->chip("ALL")), fill(bar()->chip("REJECTED")));
        int cards = 0;
        // Counts visible cards, because cards that were filtered out may still exist as hidden
        // children.
        for (auto *card : screen->findChildren<LeaveOverrideCard *>())
            cards += card->isVisible() ? 1 : 0;
        QCOMPARE(cards, 2);
    }

    // A chip tap narrows the cards under it and leaves the page where the reader had it.
    void requestChipKeepsTheScrollPlace()
    {
        AssetFilterBar::setChangeMs(0);
        const auto restore = qScopeGuard([] { AssetFilterBar::setChangeMs(150); });
        auto *screen = openWith({"hrms_leave_view"});
        QJsonObject year = record(11, "Asha Rao", 1);
        QJsonArray requests, shorts;
        // Ids 3, 6, 9 and 12 are pending, so 8 of the 12 requests are approved. The twelve short
        // leaves keep the page long once four request cards disappear; on a shorter page the
        // scroll position could be cut back merely for lack of height.
        for (int id = 1; id <= 12; ++id) {
            // Pads the day to two digits, 1 to 01 and 12 to 12, as an ISO date requires.
            const QString day = QStringLiteral("2026-03-%1").arg(id, 2, 10, QLatin1Char('0'));
            requests.append(QJsonObject{{"id", id},
                                        {"leave_type_name", "Casual Leave"},
                                        {"from_date", day},
                                        {"to_date", day},
                                        {"days", 1},
                                        {"status", id % 3 == 0 ? "PENDING" : "APPROVED"}});
            shorts.append(QJsonObject{{"id", 100 + id},
                                      {"date", day},
                                      {"kind", "LATE_ARRIVAL"},
                                      {"minutes", 30},
                                      {"status", "APPROVED"}});
        }
        year["requests"] = requests;
        year["short_leaves"] = shorts;
        m_backend->on("GET", recordPath(11), FakeBackend::json(200, year));
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(0).toObject());
        QVERIFY(loaded.wait(15000));
        const auto page = [screen] {
            QScrollArea *shown = nullptr;
            for (auto *s : screen->findChildren<QScrollArea *>("employeeView"))
                if (s->isVisible())
                    shown = s;
            return shown;
        };
        const auto bar = [screen] {
            AssetFilterBar *shown = nullptr;
            for (auto *b : screen->findChildren<AssetFilterBar *>("requestStatusChips"))
                if (b->isVisible())
                    shown = b;
            return shown;
        };
        QTRY_VERIFY(page() && bar());
        QScrollBar *scroll = page()->verticalScrollBar();
        // The bar's position within the whole page less 40, so that after scrolling the bar sits
        // 40 pixels below the top of the viewport.
        const int place = bar()->mapTo(page()->widget(), QPoint()).y() - 40;
        // The position has to lie strictly inside the scroll range. At either end setValue would
        // clamp it, and an unchanged value afterwards would prove little.
        QVERIFY2(place > 0 && place < scroll->maximum(),
                 qPrintable(QStringLiteral("%1 of %2").arg(place).arg(scroll->maximum())));
        scroll->setValue(place);
        // Measured after scrolling, against the viewport. The scroll value alone wouldn't reveal
        // content above the bar growing or shrinking and pushing the bar away.
        const int barAt = bar()->mapTo(page()->viewport(), QPoint()).y();

        click(bar()->chip("APPROVED"));
        QTRY_COMPARE(bar()->selected(), QStringLiteral("APPROVED"));
        int cards = 0; // in the request list, not the short leaves
        // Searches from the bar's parent, which leaves out the twelve visible short leave cards
        // elsewhere on the page.
        for (auto *card : bar()->parentWidget()->findChildren<LeaveOverrideCard *>())
            cards += card->isVisible() ? 1 : 0;
        QCOMPARE(cards, 8);
        // Lets layout work queued by the tap run first, since that is when a scroll position would
        // jump.
        QCoreApplication::processEvents();
        QCOMPARE(page()->verticalScrollBar()->value(), place);
        QCOMPARE(bar()->mapTo(page()->viewport(), QPoint()).y(), barAt);
    }

    void lateRecordOfAnotherEmployeeIsDropped()
    {
        auto *screen = openWith({"hrms_leave_edit"});
        // Held before the first pick, so the request for employee 11 is still unanswered when
        // employee 12 is picked.
        m_backend->hold("GET", recordPath(11));
        screen->pick(employees().at(0).toObject());
        QVERIFY(m_backend->waitForHeld("GET", recordPath(11), 1));
        // Created after the first pick, so the signal waited for belongs to the load of employee
        // 12.
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(1).toObject());
        QVERIFY(loaded.wait(15000));
        m_backend->release("GET", recordPath(11));
        // Waits until the backend has replied, then runs the event loop so that the screen gets to
        // handle the late answer. Checking sooner would pass without the answer having arrived.
        QVERIFY(m_backend->waitForReplies("GET", recordPath(11), 1));
        QCoreApplication::processEvents();
        // Two ids are compared: the employee picked and the employee the record belongs to. If the
        // late answer were taken, the second would turn to 11 while the first stayed 12.
        QCOMPARE(screen->employeeId(), std::optional<qint64>(12));
        QCOMPARE(screen->recordEmployeeId(), std::optional<qint64>(12));
        QCOMPARE(screen->record()->value("employee").toObject().value("full_name").toString(),
                 QStringLiteral("Ravi Menon"));
    }

    // A year that fails to load shows the failure with Retry, never the earlier year's record;
    // a year that never answers fails at the view's limit and its late answer is dropped.
    void failedYearNeverShowsTheEarlierYear_data()
    {
        QTest::addColumn<bool>("timesOut");
        QTest::newRow("refused") << false;
        QTest::newRow("no answer in time") << true;
    }

    void failedYearNeverShowsTheEarlierYear()
    {
        QFETCH(bool, timesOut);
        auto *screen = pickedEmployee11();
        // Makes sure a year is on show at the start; otherwise its absence later would mean
        // nothing.
        QVERIFY(findChildWidget<QWidget>(screen, "employeeView"));
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        if (timesOut) {
            // Shortens the limit of this view, so the test needn't sit out the regular one. It is
            // set after the first load, which therefore ran under the regular limit.
            screen->recordState()->setLoadLimit(std::chrono::milliseconds(200));
            m_backend->hold("GET", recordPath(11));
        } else {
            m_backend->on("GET", recordPath(11),
                          FakeBackend::json(500, QJsonObject{{"detail", "Records are down"}}));
        }
        // A different year is a new load and not a reload, which is why the record on show has to
        // go instead of staying under a notice.
        screen->setYear(screen->year() - 1);
        // recordLoaded also reports a load that failed or ran out of time, so the phase has to be
        // checked to learn how it ended.
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->recordState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->record());
        QVERIFY(!findChildWidget<QWidget>(screen, "employeeView"));
        QVERIFY(!screen->correctionsOffered());
        if (timesOut) {
            QCOMPARE(screen->recordState()->message(), LoadedStateView::timeoutText());
            m_backend->release("GET", recordPath(11));
            // The first reply on this path was for the pick in pickedEmployee11; the second is the
            // late one just released.
            QVERIFY(m_backend->waitForReplies("GET", recordPath(11), 2));
            // Leaves the late answer time to reach the screen, which must still have no record and
            // still read as failed.
            QTest::qWait(50);
            QVERIFY(!screen->record());
            QCOMPARE(screen->recordState()->phase(), LoadedStateView::Phase::Failed);
        } else {
            QVERIFY(showsText(screen, "Records are down"));
        }
        // The good answer is registered before Retry is clicked. The same spy then waits for one
        // further signal, that of the retried load.
        m_backend->on("GET", recordPath(11), FakeBackend::json(200, record(11, "Asha Rao", 1)));
        click(screen, QStringLiteral("errorRetryButton"));
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->recordState()->phase(), LoadedStateView::Phase::Rows);
        QVERIFY(findChildWidget<QWidget>(screen, "employeeView"));
    }

    void allocationChecksWhatItSendsToTheShownEmployee()
    {
        auto *screen = openWith({"hrms_leave_edit"});
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        // Picks the second employee on purpose: the path must carry 12 and the body leave type 2,
        // while the first employee's record would give 11 and 1.
        screen->pick(employees().at(1).toObject());
        QVERIFY(loaded.wait(15000));
        const QString post = hrms("/employees/12/leave-allocation/");
        m_backend->on("POST", post, FakeBackend::json(201, QJsonObject{}));
        QSignalSpy done(screen, &LeaveRecordsScreen::correctionFinished);
        click(screen->findChild<QToolButton *>("changeAllocation"));
        auto *dialog = qobject_cast<LeaveRecordsAllocationDialog *>(waitForDialog("allocationDialog"));
        QVERIFY(dialog);
        // The reason is filled in first, so the refusals that follow can only be due to the days.
        typeInto(dialog, "allocationReason", "Carry forward");
        // 4 is below the 5 days taken; 12.25 and 12.3 are not whole or half days. The dialog stays
        // open with an error each time, and the same dialog is used for the next value.
        for (const char *refused : {"4", "12.25", "12.3"}) {
            typeInto(dialog, "allocationDays", refused);
            click(dialog, "wfSubmit");
            QVERIFY2(!dialog->errorText().isEmpty(), refused);
        }
        typeInto(dialog, "allocationDays", "14");
        click(dialog, "wfSubmit");
        QVERIFY(done.wait(15000));
        const auto sent = m_backend->requests("POST", post);
        // One request in total, so none of the three refused values was sent.
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json().toObject();
        // The allocation goes out as text, the leave type and the year as numbers; QJsonValue
        // tells "14" from 14, so a change of type would fail here.
        QCOMPARE(body.value("allocated"), QJsonValue("14"));
        QCOMPARE(body.value("leave_type"), QJsonValue(2));
        QCOMPARE(body.value("year"), QJsonValue(screen->year()));
        QCOMPARE(body.value("remarks"), QJsonValue("Carry forward"));
        // One load for the pick and one after the save, which brings the new balance onto the
        // page.
        QCOMPARE(m_backend->requests("GET", recordPath(12)).size(), 2); // reloaded
        QVERIFY(!screen->isSaving());
    }

    void revisionSendsDaysOnlyWhenTyped_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QJsonValue>("sent");
        // QJsonObject::value gives Undefined for a key that isn't there, so this row demands that
        // the days key be absent. A null or an empty string would not compare equal.
        QTest::newRow("blank recounts") << "" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("typed") << "1.5" << QJsonValue("1.5");
    }

    void revisionSendsDaysOnlyWhenTyped()
    {
        QFETCH(QString, days);
        QFETCH(QJsonValue, sent);
        auto *screen = pickedEmployee11();
        const QString post = hrms("/leave-requests/110/revise/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        QSignalSpy done(screen, &LeaveRecordsScreen::correctionFinished);
        // The call is detached because the correction goes on until its dialog is answered, and
        // the test has to answer that dialog itself.
        detach(screen->revise(screen->record()->value("requests").toArray()[0].toObject()));
        QDialog *dialog = waitForDialog("reviseDialog");
        QVERIFY(dialog);
        typeInto(dialog, "reviseDays", days);
        typeInto(dialog, "reviseReason", "Came back early");
        click(dialog, "wfSubmit");
        QVERIFY(done.wait(15000));
        // The dates come from the request unchanged. The record has no day_portion, and the body
        // still names FULL.
        const QJsonObject body = m_backend->requests("POST", post).first().json().toObject();
        QCOMPARE(body.value("days"), sent);
        QCOMPARE(body.value("from_date"), QJsonValue("2026-03-02"));
        QCOMPARE(body.value("day_portion"), QJsonValue("FULL"));
        // Searches the whole window, not just the screen, so it doesn't matter where the message
        // is placed.
        QVERIFY(waitForText(screen->window(), "Leave revised"));
    }

    void unreadableDatesAreRefusedNotToday()
    {
        // Built directly from a JSON object, with neither screen nor backend. An unreadable start
        // must leave the date empty; a default of today could be saved by someone who never looked
        // at it.
        LeaveOverrideReviseDialog dialog(QJsonObject{{"from_date", "next week"}, {"to_date", "2026-03-03"}});
        QVERIFY(!dialog.from());
        // With a reason given, the dates are the one thing left to complain about.
        typeInto(&dialog, "reviseReason", "x");
        dialog.save();
        QCOMPARE(dialog.errorText(), QStringLiteral("Pick the dates first."));
        // No result after a refused save, so whoever opened the dialog has nothing to send.
        QVERIFY(!dialog.result());
        // 5 March is later than the 3 March in To. Moving To along keeps the range in order, and
        // the save that follows goes through.
        dialog.pickFrom(QDate(2026, 3, 5)); // after To: To follows
        QCOMPARE(dialog.to(), std::optional<QDate>(QDate(2026, 3, 5)));
        dialog.save();
        QVERIFY(dialog.result());

        LeaveOverrideShortDialog shortDialog(QJsonObject{{"date", ""}, {"minutes", 30}});
        typeInto(&shortDialog, "shortReason", "x");
        shortDialog.save();
        QCOMPARE(shortDialog.errorText(), QStringLiteral("Pick the day of the short leave."));
    }

    void revisionRangeRulesAndPortion()
    {
        // A portion of a day makes sense for a single date, so the range starts and ends on 2
        // March here.
        LeaveOverrideReviseDialog dialog(QJsonObject{{"from_date", "2026-03-02"},
                                                     {"to_date", "2026-03-02"},
                                                     {"day_portion", "FIRST_HALF"}});
        QVERIFY(dialog.showsPortion());
        QCOMPARE(dialog.portion(), QStringLiteral("FIRST_HALF"));
        // With a second day the portion is hidden and reads FULL, so a half-day choice can't go
        // out unseen with a longer range.
        dialog.pickTo(QDate(2026, 3, 3));
        QVERIFY(!dialog.showsPortion());
        QCOMPARE(dialog.portion(), QStringLiteral("FULL"));
        // 1 March is before the 2 March in From, which moves back with it. The range is again one
        // day long.
        dialog.pickTo(QDate(2026, 3, 1)); // before From: From follows
        QCOMPARE(dialog.from(), std::optional<QDate>(QDate(2026, 3, 1)));
        typeInto(&dialog, "reviseReason", "x");
        // 1.5 is a proper half-day step, so the refusal is about the ceiling of the range and not
        // about the form of the number.
        typeInto(&dialog, "reviseDays", "1.5"); // a one-day range charges at most 1
        dialog.save();
        QCOMPARE(dialog.errorText(), QStringLiteral("Days to charge go from 0 to 1, in half days."));
    }

    void shortLeaveOfTooManyMinutesCannotBeSavedUnchanged()
    {
        auto *screen = pickedEmployee11();
        const QString post = hrms("/short-leaves/111/revise/");
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        QSignalSpy done(screen, &LeaveRecordsScreen::correctionFinished);
        detach(
            screen->reviseShortLeave(screen->record()->value("short_leaves").toArray()[0].toObject()));
        auto *dialog = qobject_cast<LeaveOverrideShortDialog *>(waitForDialog("shortReviseDialog"));
        QVERIFY(dialog);
        // The 150 minutes of the record aren't added to the choices, as they are above 120. No
        // choice matches the record, so the first save finds none picked.
        QCOMPARE(dialog->minuteChips(), (QList<int>{15, 30, 45, 60, 90, 120}));
        typeInto(dialog, "shortReason", "Clock was wrong");
        click(dialog, "wfSubmit");
        QCOMPARE(dialog->errorText(), QStringLiteral("Pick how long: 15 min to 2 hr."));
        // The refused save put nothing on the way. Further down the first recorded request is
        // read, and it carries 120.
        QCOMPARE(m_backend->pendingReplies("POST", post), 0);
        click(dialog, "minutes_120");
        click(dialog, "wfSubmit");
        QVERIFY(done.wait(15000));
        const QJsonObject body = m_backend->requests("POST", post).first().json().toObject();
        // What was picked replaces the 150, while kind and date are passed on from the record as
        // they were.
        QCOMPARE(body.value("minutes"), QJsonValue(120));
        QCOMPARE(body.value("kind"), QJsonValue("LATE_ARRIVAL"));
        QCOMPARE(body.value("date"), QJsonValue("2026-03-04"));
    }

    // A status change that times out is settled by reading the year again: the change found
    // there is a success, and one not found says so and offers Save again. One POST either way.
    void timedOutStatusChangeIsCheckedInTheRecord_data()
    {
        QTest::addColumn<bool>("landed");
        QTest::newRow("landed") << true;
        QTest::newRow("lost") << false;
    }

    void timedOutStatusChangeIsCheckedInTheRecord()
    {
        QFETCH(bool, landed);
        auto *screen = pickedEmployee11();
        const QString post = hrms("/leave-requests/110/override/");
        // The answer is registered as a success but held, so from the screen's side the request
        // gets no answer at all.
        m_backend->on("POST", post, FakeBackend::json(200, QJsonObject{}));
        QJsonObject after = record(11, "Asha Rao", 1);
        QJsonArray requests = after["requests"].toArray();
        QJsonObject request = requests[0].toObject();
        // The landed row makes the next reading of the year show the change; the lost row leaves
        // the status as it was before.
        request["status"] = landed ? "CANCELLED" : "APPROVED";
        requests[0] = request;
        after["requests"] = requests;
        // Has to be in place before the save, because the screen reads the year again by itself
        // once the request has timed out.
        m_backend->on("GET", recordPath(11), FakeBackend::json(200, after));
        m_backend->hold("POST", post);
        // The idle limit is not part of the screen or the backend and would carry over to later
        // tests. The guard restores it and lets go of the held reply even if a check fails in
        // between.
        const auto restore = qScopeGuard([this] {
            net::setIdleLimit(net::defaultTimeout);
            m_backend->releaseAll();
        });
        QSignalSpy done(screen, &LeaveRecordsScreen::correctionFinished);
        detach(screen->changeStatus(screen->record()->value("requests").toArray()[0].toObject(),
                                    false));
        auto *dialog = qobject_cast<LeaveOverrideStatusDialog *>(waitForDialog("statusDialog"));
        QVERIFY(dialog);
        dialog->choose("CANCELLED");
        typeInto(dialog, "statusReason", "Asked to cancel");
        // Lowered just before the click, so loading the year and opening the dialog still had the
        // regular limit.
        net::setIdleLimit(std::chrono::milliseconds(200));
        click(dialog, "wfSubmit");
        QVERIFY(m_backend->waitForHeld("POST", post, 1));
        QVERIFY(done.wait(15000));
        // Restored as soon as the correction is finished, before anything else might need a
        // request.
        net::setIdleLimit(net::defaultTimeout);
        // The change must not be sent a second time to find out its fate: it may well have been
        // saved. Reading the year answers that without a risk of doing it twice.
        QCOMPARE(m_backend->requests("POST", post).size(), 1);
        // The first load and at least one more for the check; further readings are allowed.
        QVERIFY(m_backend->requests("GET", recordPath(11)).size() >= 2);
        if (landed)
            QVERIFY(waitForText(screen->window(), "Leave is now cancelled"));
        else
            QVERIFY(waitForText(screen->window(), "was not saved"));
        // Found or not, the correction has ended: the saving state is cleared and a new correction
        // can be started.
        QVERIFY(!screen->isSaving());
        QVERIFY(screen->correctionsOffered());
    }

    // Every correction dialog asks before typed words are dropped; an untouched one closes.
    void correctionDialogsAskBeforeDroppingTypedWords_data()
    {
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("field");
        QTest::newRow("status") << "statusDialog" << "statusReason";
        QTest::newRow("revise") << "reviseDialog" << "reviseReason";
        QTest::newRow("short") << "shortReviseDialog" << "shortReason";
        QTest::newRow("allocation") << "allocationDialog" << "allocationReason";
    }

    void correctionDialogsAskBeforeDroppingTypedWords()
    {
        QFETCH(QString, dialogName);
        QFETCH(QString, field);
        auto *screen = pickedEmployee11();
        // A copy of the record, so the entries remain usable while dialogs open and close.
        const QJsonObject shown = *screen->record();
        // Opens the dialog the row names with the entry it needs. It is called twice, first for
        // the untouched dialog and then for the one typed into.
        const auto openIt = [&] {
            if (dialogName == "statusDialog")
                detach(screen->changeStatus(shown["requests"].toArray()[0].toObject(), false));
            else if (dialogName == "reviseDialog")
                detach(screen->revise(shown["requests"].toArray()[0].toObject()));
            else if (dialogName == "shortReviseDialog")
                detach(screen->reviseShortLeave(shown["short_leaves"].toArray()[0].toObject()));
            else
                detach(screen->editAllocation(shown["balances"].toArray()[0].toObject()));
            return waitForDialog(dialogName);
        };
        QDialog *dialog = openIt();
        QVERIFY(dialog);
        click(dialog, "wfCancel");
        QTRY_VERIFY(!openDialog(dialogName));
        // The dialog is gone without the question having been left open, as nothing had been
        // typed.
        QVERIFY(!openDialog("leaveGuardDialog"));

        dialog = openIt();
        QVERIFY(dialog);
        auto *words = child<QPlainTextEdit>(dialog, field);
        // Real key events in the focused field, the way a person types. The text counts as the
        // user's own and makes the dialog ask.
        words->setFocus();
        QTest::keyClicks(words, "half typed");
        auto asked = std::make_shared<bool>(false);
        // Armed before Cancel is clicked, since the question runs its own loop inside that click.
        answerLeaveGuard("leaveGuardKeep", asked);
        click(dialog, "wfCancel");
        QTRY_VERIFY(*asked);
        QTRY_VERIFY(!openDialog("leaveGuardDialog"));
        QTest::qWait(50); // the answer reaches the guard
        QVERIFY(openDialog(dialogName));
        QCOMPARE(words->toPlainText(), QStringLiteral("half typed"));
        *asked = false;
        // The flag was set back to false first. Left true from the first answer, it would satisfy
        // the wait below before the second question had even shown.
        answerLeaveGuard("leaveGuardDiscard", asked);
        click(dialog, "wfCancel");
        QTRY_VERIFY(*asked);
        QTRY_VERIFY(!openDialog(dialogName));
        // The words were dropped, not saved: the status path has received nothing.
        QCOMPARE(m_backend->requests("POST", hrms("/leave-requests/110/override/")).size(), 0);
    }

    // A correction whose send fails keeps its dialog open with what was typed: locked and
    // reading "Saving…" until the answer, then the failure shown in it and Save offered again.
    // A resend that goes through closes it and tells so.
    void failedCorrectionKeepsItsDialog_data()
    {
        QTest::addColumn<QString>("dialogName");
        QTest::addColumn<QString>("post");
        QTest::addColumn<QString>("reasonField");
        QTest::addColumn<QString>("errorLine");
        QTest::addColumn<QString>("success");
        // The post column is the path as hrms() takes it; the test passes it through that function
        // before use. Employee 11 and the ids 110 and 111 agree with record().
        QTest::newRow("allocation") << "allocationDialog"
                                    << "/employees/11/leave-allocation/"
                                    << "allocationReason"
                                    << "allocationError"
                                    << "Allocation updated";
        QTest::newRow("status") << "statusDialog"
                                << "/leave-requests/110/override/"
                                << "statusReason"
                                << "statusError"
                                << "Leave is now cancelled";
        QTest::newRow("revise") << "reviseDialog"
                                << "/leave-requests/110/revise/"
                                << "reviseReason"
                                << "reviseError"
                                << "Leave revised";
        QTest::newRow("short") << "shortReviseDialog"
                               << "/short-leaves/111/revise/"
                               << "shortReason"
                               << "shortError"
                               << "Short leave revised";
    }
    void failedCorrectionKeepsItsDialog()
    {
        QFETCH(QString, dialogName);
        QFETCH(QString, post);
        QFETCH(QString, reasonField);
        QFETCH(QString, errorLine);
        QFETCH(QString, success);
        auto *screen = pickedEmployee11();
        const QJsonObject shown = *screen->record();
        const QString path = hrms(post);
        // The refusal is registered and then held. That gives the test time to look at the dialog
        // while its request is under way.
        m_backend->on("POST", path,
                      FakeBackend::json(400, QJsonObject{{"detail", "The year is closed"}}));
        m_backend->hold("POST", path);
        const auto release = qScopeGuard([this] { m_backend->releaseAll(); });
        QSignalSpy done(screen, &LeaveRecordsScreen::correctionFinished);
        if (dialogName == "statusDialog")
            detach(screen->changeStatus(shown["requests"].toArray()[0].toObject(), false));
        else if (dialogName == "reviseDialog")
            detach(screen->revise(shown["requests"].toArray()[0].toObject()));
        else if (dialogName == "shortReviseDialog")
            detach(screen->reviseShortLeave(shown["short_leaves"].toArray()[0].toObject()));
        else
            detach(screen->editAllocation(shown["balances"].toArray()[0].toObject()));
        // A QPointer turns null when the dialog is deleted, so the checks below fail properly if
        // it closes too soon, instead of touching freed memory.
        QPointer<QDialog> dialog = waitForDialog(dialogName);
        QVERIFY(dialog);
        // Each dialog needs a change it accepts before it sends: a status, 120 minutes since the
        // recorded 150 is too long, or 14 days since 12 is what is already allocated. The revise
        // dialog gets by with the reason alone.
        if (auto *status = qobject_cast<LeaveOverrideStatusDialog *>(dialog))
            status->choose("CANCELLED");
        if (dialogName == "shortReviseDialog")
            click(dialog, "minutes_120");
        if (dialogName == "allocationDialog")
            typeInto(dialog, "allocationDays", "14");
        typeInto(dialog, reasonField, "Typed with care");
        click(dialog, "wfSubmit");
        QVERIFY(m_backend->waitForHeld("POST", path, 1));
        QVERIFY2(dialog && openDialog(dialogName), "the dialog closed before the answer");
        // The whole dialog is disabled, so neither a second save nor further typing is possible
        // while the answer is awaited.
        QVERIFY(!dialog->isEnabled());
        QCOMPARE(child<QPushButton>(dialog, "wfSubmit")->text(), QStringLiteral("Saving…"));
        m_backend->releaseAll();
        QVERIFY(done.wait(15000));
        // The signal may come before the dialog is unlocked, so that state is waited for, with the
        // pointer checked each time.
        QVERIFY(waitUntil([&] { return dialog && dialog->isEnabled(); }));
        QVERIFY(openDialog(dialogName));
        QCOMPARE(child<QPlainTextEdit>(dialog, reasonField)->toPlainText(),
                 QStringLiteral("Typed with care"));
        if (dialogName == "allocationDialog")
            QCOMPARE(child<QLineEdit>(dialog, "allocationDays")->text(), QStringLiteral("14"));
        // The server's own detail has to be readable in the dialog, next to the words it concerns.
        QVERIFY(child<QLabel>(dialog, errorLine)->isVisible());
        QVERIFY(child<QLabel>(dialog, errorLine)->text().contains("The year is closed"));
        QVERIFY(child<QPushButton>(dialog, "wfSubmit")->text() != QStringLiteral("Saving…"));
        QVERIFY(!screen->isSaving());

        // The hold was lifted by releaseAll, so this success is delivered as soon as the second
        // save asks for it.
        m_backend->on("POST", path, FakeBackend::json(200, QJsonObject{}));
        click(dialog, "wfSubmit");
        QVERIFY(done.wait(15000));
        QTRY_VERIFY(!openDialog(dialogName));
        // The refused request and the one sent again, with no further attempt in between.
        QCOMPARE(m_backend->requests("POST", path).size(), 2);
        QVERIFY(waitForText(screen->window(), success));
    }

    void registerLandingLoadsTheMonthAndFailsVisibly()
    {
        m_backend = leave_test::backendWith({});
        m_backend->on("GET", kEmployees, FakeBackend::json(200, employees()));
        m_backend->on("GET", kRegister, FakeBackend::json(500, QJsonObject{{"error", "Register down"}}));
        auto *screen = new LeaveRecordsScreen;
        // Made before the screen is shown, so the month the screen loads on its own is counted.
        QSignalSpy loaded(screen, &LeaveRecordsScreen::registerLoaded);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        QVERIFY(loaded.wait(15000));
        const auto sent = m_backend->requests("GET", kRegister).first();
        // The range is worked out from the month the screen says it shows, not from today's date
        // in the test, so the comparison holds in any month.
        const auto [from, to] = leave_register::monthRange(screen->registerMonth());
        QCOMPARE(sent.query.queryItemValue("from_date"), from);
        QCOMPARE(sent.query.queryItemValue("to_date"), to);
        QCOMPARE(sent.query.queryItemValue("status"), QStringLiteral("APPROVED"));
        // A failed load leaves no answer at all, which is different from an answer with no rows.
        QVERIFY(!screen->registerAnswer());
        // The body is laid out again once the window has its width, which a busy machine
        // delivers after the answer.
        QTRY_COMPARE(screen->registerState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->registerState()->isVisible());
        QVERIFY(screen->registerState()->message().contains(QStringLiteral("Register down")));
        // The failure must not read like a month in which nobody was on leave.
        QVERIFY(!showsText(screen, "No approved leave in"));

        // A row of someone missing from the list opens their year by id.
        m_backend->on("GET", kRegister,
                      FakeBackend::json(200, QJsonObject{{"requests", QJsonArray{QJsonObject{
                                                             {"employee", 77},
                                                             {"username", "new.joiner"},
                                                             {"from_date", "2026-03-02"},
                                                             {"days", 1}}}}}));
        m_backend->on("GET", recordPath(77), FakeBackend::json(200, QJsonObject{}));
        // ALL is expressed by leaving the status out of the query, as the check on the last
        // request shows; it isn't sent as a value.
        screen->setRegisterStatus("ALL");
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->registerRows().size(), 1);
        QVERIFY(!m_backend->requests("GET", kRegister).last().query.hasQueryItem("status"));
        QSignalSpy record(screen, &LeaveRecordsScreen::recordLoaded);
        // Employee 77 isn't in the list of two, so the row's own id and username have to be enough
        // to open the year and fill the search field.
        screen->openFromRegister(screen->registerRows().first());
        QVERIFY(record.wait(15000));
        QCOMPARE(screen->employeeId(), std::optional<qint64>(77));
        QCOMPARE(screen->searchField()->text(), QStringLiteral("new.joiner"));
        // Leaving the year shows the same month again without a new load.
        const int registerLoads = int(m_backend->requests("GET", kRegister).size());
        screen->clearEmployee();
        QCOMPARE(screen->registerRows().size(), 1);
        QCOMPARE(int(m_backend->requests("GET", kRegister).size()), registerLoads);
    }

    // A reload of the employee and period on show keeps the year on show while it runs; its
    // failure keeps the record under the not-current notice, offering no corrections on it; Try
    // again brings it back current with its corrections.
    void failedRecordReloadKeepsTheYearNotCurrent()
    {
        auto *screen = pickedEmployee11();
        QVERIFY(screen->correctionsOffered());
        // The helper gets the path, the state view and a way to find the shown rows, then the
        // failing answer, the good one and the click that reloads. The last function holds this
        // screen's own checks for the time when the record is kept but not current.
        heldReloadKeepsRows(
            *m_backend, "GET", recordPath(11), screen->recordState(),
            [screen] { return findChildWidget<QWidget>(screen, "employeeView"); },
            FakeBackend::json(500, QJsonObject{{"detail", "Records are down"}}),
            FakeBackend::json(200, record(11, "Asha Rao", 1)),
            [screen] { click(screen, QStringLiteral("reloadButton")); },
            [screen] {
                QVERIFY(screen->record());
                QCOMPARE(screen->recordEmployeeId(), std::optional<qint64>(11));
                QVERIFY(showsText(screen, QStringLiteral("Casual Leave")));
                QVERIFY(!screen->correctionsOffered());
                // The button remains in place but is disabled: the user has the right, yet the
                // figures it would start from may be out of date.
                const auto changes = screen->findChildren<QToolButton *>("changeAllocation");
                QCOMPARE(changes.size(), 1);
                QVERIFY(!changes.first()->isEnabled());
            });
        // Waited for, since the corrections come back when the page has taken in the good answer.
        QTRY_VERIFY(screen->correctionsOffered());
        QTRY_VERIFY(child<QToolButton>(screen, "changeAllocation")->isEnabled());
    }

    // The same employee picked again after the register was shown is loaded afresh: its failure
    // shows the failure alone, never the year shown before.
    void repickedEmployeeFailureShowsNoEarlierYear()
    {
        auto *screen = pickedEmployee11();
        QVERIFY(findChildWidget<QWidget>(screen, "employeeView"));
        // Leaving the employee ends the claim of the record to stay, so picking the same person
        // again counts as a first load and not as a reload.
        screen->clearEmployee();
        m_backend->on("GET", recordPath(11),
                      FakeBackend::json(500, QJsonObject{{"detail", "Records are down"}}));
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(0).toObject());
        // The phase has to change within the call to pick itself; no event has run yet. The
        // loading display may take a moment longer and is polled.
        QCOMPARE(screen->recordState()->phase(), LoadedStateView::Phase::Loading);
        QTRY_VERIFY(findChildWidget(screen->recordState(), "loadedStateLoading")->isVisible());
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->recordState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!screen->record());
        // The view itself must be gone, not just the record, or the old year would still be there
        // to read.
        QVERIFY(!findChildWidget<QWidget>(screen, "employeeView"));
        QVERIFY(showsText(screen, "Records are down"));
    }

    // A reload of the month on show keeps its rows while it runs; when it fails or answers in the
    // wrong shape they, their figures and the count of unreadable entries stay under the
    // not-current notice; Try again brings them back current.
    void registerReloadFailureKeepsTheMonthNotCurrent_data()
    {
        // addColumn and newRow work on the table of the test being run, so calling the other slot
        // gives this test the same four rows. A bad answer added there is tried in both.
        registerFailureHidesTheEarlierMonth_data();
    }
    void registerReloadFailureKeepsTheMonthNotCurrent()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        m_backend = leave_test::backendWith({});
        m_backend->on("GET", kEmployees, FakeBackend::json(200, employees()));
        // One proper row and two entries that aren't objects, the number 4 and the text x. The row
        // is shown and the other two are counted as skipped.
        const QJsonObject month{{"requests", QJsonArray{QJsonObject{{"employee", 11},
                                                                    {"full_name", "Asha Rao"},
                                                                    {"from_date", "2026-03-02"},
                                                                    {"days", 1},
                                                                    {"status", "APPROVED"}},
                                                        QJsonValue(4), QJsonValue("x")}}};
        m_backend->on("GET", kRegister, FakeBackend::json(200, month));
        auto *screen = new LeaveRecordsScreen;
        QSignalSpy loaded(screen, &LeaveRecordsScreen::registerLoaded);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->registerState()->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(findChildWidget<QWidget>(screen, "registerTable") &&
                    findChildWidget<QWidget>(screen, "registerTable")->isVisible());
        // The strip shows once its figures are laid out, which may come a turn after the table.
        QStringList figures;
        // Kept from the current month, so the strip can be compared with it after the failed
        // reload.
        QTRY_VERIFY(!(figures = statTexts(screen)).isEmpty());
        heldReloadKeepsRows(
            *m_backend, "GET", kRegister, screen->registerState(),
            [screen] { return findChildWidget<QWidget>(screen, "registerTable"); },
            FakeBackend::json(status, answer), FakeBackend::json(200, month),
            [screen] { click(screen, QStringLiteral("reloadButton")); },
            [&] {
                // These run while the failed reload is on show: the row, the figures and the count
                // of two skipped entries all have to be those of the earlier answer.
                QCOMPARE(screen->registerRows().size(), 1);
                QVERIFY(!screen->isRegisterLoading());
                // Polled because the strip may be laid out again together with the notice.
                QTRY_COMPARE(statTexts(screen), figures);
                QVERIFY(showsText(screen, LoadedStateView::skippedText(2)));
            });
        QCOMPARE(screen->registerRows().size(), 1);
    }

    // A month that fails or answers in the wrong shape never shows the month before; entries
    // that are not objects are counted.
    void registerFailureHidesTheEarlierMonth_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonValue>("answer");
        QTest::newRow("server error") << 500 << QJsonValue(QJsonObject{{"error", "Down"}});
        // The three rows with status 200 have the wrong shape. They must be treated as failures,
        // because an empty month would be a false statement.
        QTest::newRow("a list, not an object") << 200 << QJsonValue(QJsonArray{});
        QTest::newRow("requests not a list")
            << 200 << QJsonValue(QJsonObject{{"requests", QJsonObject{{"a", 1}}}});
        // The requests are a proper, empty list here, so the number in short_leaves alone makes
        // the answer unusable.
        QTest::newRow("short leaves not a list")
            << 200 << QJsonValue(QJsonObject{{"requests", QJsonArray{}}, {"short_leaves", 3}});
    }
    void registerFailureHidesTheEarlierMonth()
    {
        QFETCH(int, status);
        QFETCH(QJsonValue, answer);
        m_backend = leave_test::backendWith({});
        m_backend->on("GET", kEmployees, FakeBackend::json(200, employees()));
        const QJsonArray requests{QJsonObject{{"employee", 11}, {"full_name", "Asha Rao"},
                                              {"from_date", "2026-03-02"}, {"days", 1},
                                              {"status", "APPROVED"}},
                                  QJsonValue(4), QJsonValue("x")};
        // The first load takes the good answer and the second the bad one, so there is no need to
        // change the registration between them.
        m_backend->onSequence("GET", kRegister,
                              {FakeBackend::json(200, QJsonObject{{"requests", requests}}),
                               FakeBackend::json(status, answer)});
        auto *screen = new LeaveRecordsScreen;
        QSignalSpy loaded(screen, &LeaveRecordsScreen::registerLoaded);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->registerState()->phase(), LoadedStateView::Phase::Rows);
        QCOMPARE(screen->registerRows().size(), 1);
        // 4 and x aren't objects: they are left out of the rows but counted, so the reader can be
        // told that something is missing.
        QCOMPARE(screen->registerState()->skipped(), 2);
        QTRY_VERIFY(showsText(screen, LoadedStateView::skippedText(2)));
        // Another month is a new load. The rows of the month before would be wrong under its
        // heading, so they have to go, unlike in a reload.
        screen->stepMonth(-1);
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->registerState()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(screen->registerRows().isEmpty());
        QVERIFY(!showsText(screen, QStringLiteral("Asha Rao")));
    }

    // The register's page keeps the reader's place while a month or filter loads, fails and
    // comes again, and through a reload of the month on show.
    void registerKeepsTheReadersPlace_data()
    {
        // The two flags choose the path: a new filter, a new filter that fails and is retried, or
        // a plain reload.
        QTest::addColumn<bool>("filterFails");
        QTest::addColumn<bool>("reload");
        QTest::newRow("a filter that answers") << false << false;
        QTest::newRow("a filter that fails, then Retry") << true << false;
        QTest::newRow("a reload of the month on show") << false << true;
    }
    void registerKeepsTheReadersPlace()
    {
        QFETCH(bool, filterFails);
        QFETCH(bool, reload);
        m_backend = leave_test::backendWith({});
        m_backend->on("GET", kEmployees, FakeBackend::json(200, employees()));
        QJsonArray requests;
        // 24 rows in a window 720 high make the page longer than its viewport, so there is a place
        // to keep.
        for (int day = 1; day <= 24; ++day)
            requests.append(QJsonObject{
                {"employee", 11},
                {"full_name", "Asha Rao"},
                {"from_date", QStringLiteral("2026-03-%1").arg(day, 2, 10, QLatin1Char('0'))},
                {"days", 1},
                {"status", "APPROVED"}});
        const auto month = FakeBackend::json(200, QJsonObject{{"requests", requests}});
        m_backend->on("GET", kRegister, month);
        auto *screen = new LeaveRecordsScreen;
        QSignalSpy loaded(screen, &LeaveRecordsScreen::registerLoaded);
        m_window = hr_test::hostWindow(screen, {760, 720});
        QVERIFY(loaded.wait(15000));
        // The return type is written out because the branches return a QScrollArea pointer and
        // nullptr, which a lambda can't deduce as one type. The page is searched for on each call,
        // as it may have been rebuilt.
        const auto shownPage = [screen]() -> QScrollArea * {
            for (auto *page : screen->findChildren<QScrollArea *>("landing"))
                if (page->isVisible())
                    return page;
            return nullptr;
        };
        QTRY_VERIFY(shownPage());
        QScrollBar *bar = shownPage()->verticalScrollBar();
        // Waits until the rows are laid out. The middle of a range above 300 is well away from
        // both ends, so neither a jump to the top nor a clamp to the end could pass for the right
        // place.
        QTRY_VERIFY(bar->maximum() > 300);
        const int place = bar->maximum() / 2;
        bar->setValue(place);

        if (reload) {
            click(screen, QStringLiteral("reloadButton"));
        } else {
            if (filterFails)
                m_backend->on("GET", kRegister,
                              FakeBackend::json(500, QJsonObject{{"error", "Register down"}}));
            screen->setRegisterStatus("ALL");
            if (filterFails) {
                // The failure has to be on show first, as the Retry button belongs to it. The good
                // answer is put back before the click.
                QTRY_COMPARE(screen->registerState()->phase(), LoadedStateView::Phase::Failed);
                m_backend->on("GET", kRegister, month);
                click(screen->registerState(), QStringLiteral("errorRetryButton"));
            }
        }
        QVERIFY(loaded.wait(15000));
        QTRY_COMPARE(screen->registerState()->phase(), LoadedStateView::Phase::Rows);
        QTRY_VERIFY(shownPage());
        // Polled: the page has to regain its height before a scroll value this large can be set
        // again.
        QTRY_COMPARE(shownPage()->verticalScrollBar()->value(), place);
    }

    // An employee list that failed to load is said so in the search field, which stays shut;
    // it never reads "Loading employees..." for good. The line under it tells the failure with
    // Retry, and the register's employee filter is off rather than offering "Everyone" alone.
    void failedEmployeeListIsNotLoadingForever()
    {
        m_backend = leave_test::backendWith({"hrms_leave_edit"});
        // The first request fails and the second, made by Retry, gets the list.
        m_backend->onSequence("GET", kEmployees,
                              {FakeBackend::json(500, QJsonObject{{"detail", "Directory is offline"}}),
                               FakeBackend::json(200, employees())});
        m_backend->on("GET", kRegister, FakeBackend::json(200, QJsonObject{}));
        auto *screen = new LeaveRecordsScreen;
        QSignalSpy employeesLoaded(screen, &LeaveRecordsScreen::employeesLoaded);
        QSignalSpy registerLoaded(screen, &LeaveRecordsScreen::registerLoaded);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        // The two loads can finish in either order, and one may be done while the other is
        // awaited. A spy that has already caught its signal must not be waited on again, because
        // wait() looks for a new one.
        QVERIFY(!employeesLoaded.isEmpty() || employeesLoaded.wait(15000));
        QVERIFY(!registerLoaded.isEmpty() || registerLoaded.wait(15000));
        QTRY_COMPARE(screen->searchField()->placeholderText(), QStringLiteral("Employees could not be loaded"));
        QVERIFY(!screen->searchField()->isEnabled());
        auto *line = screen->findChild<ErrorRetryBlock *>("employeesFailure");
        QVERIFY(line);
        QTRY_VERIFY(line->isVisible());
        // The line opens with a fixed text and then repeats what the server gave as its detail.
        QVERIFY(line->message().startsWith(QStringLiteral("Employees could not be loaded: ")));
        QVERIFY(line->message().contains(QStringLiteral("Directory is offline")));
        auto *filter = screen->findChild<SearchableDropdown *>("employeeFilter");
        QVERIFY(filter);
        QVERIFY(!filter->isEnabled());

        // Empties the spy so that what it holds afterwards belongs to the retry.
        employeesLoaded.clear();
        click(line, "errorRetryButton");
        QVERIFY(employeesLoaded.wait(15000));
        QTRY_VERIFY(!line->isVisible());
        QVERIFY(screen->searchField()->isEnabled());
        // Looked up again, since the filter may have been rebuilt with the list and the earlier
        // pointer would then be stale.
        filter = screen->findChild<SearchableDropdown *>("employeeFilter");
        QVERIFY(filter);
        QVERIFY(filter->isEnabled());
        QCOMPARE(filter->items().size(), 3); // Everyone and the two employees
    }

    void registerLayoutFollowsTheContentColumn()
    {
        // Side margins: centred at 1440 above 1472, else 16; the table needs a column of 820.
        QCOMPARE(leave_records::pageSideMargin(1600), 80);
        // (1472 - 1440) / 2 is 16, the same as the fixed margin, so there is no jump where the two
        // rules meet. At 1600 the same sum gives 80.
        QCOMPARE(leave_records::pageSideMargin(1472), 16);
        // 852 less two margins of 16 is exactly 820, the narrowest column that gets the table. One
        // pixel less switches to cards.
        QVERIFY(leave_records::registerUsesTable(852));  // column 820
        QVERIFY(!leave_records::registerUsesTable(851)); // column 819

        m_backend = leave_test::backendWith({});
        m_backend->on("GET", kEmployees, FakeBackend::json(200, employees()));
        const QJsonArray requests{
            QJsonObject{{"employee", 11}, {"full_name", "Asha Rao"}, {"leave_type_name", "Sick Leave"},
                        {"from_date", "2026-03-02"}, {"to_date", "2026-03-03"}, {"days", 2},
                        {"status", "APPROVED"}, {"reason", "Fever"}},
            QJsonObject{{"employee", 12}, {"full_name", "Ravi Menon"}, {"from_date", "2026-03-05"},
                        {"days", 1}, {"status", "PENDING"}}};
        m_backend->on("GET", kRegister, FakeBackend::json(200, QJsonObject{{"requests", requests}}));
        m_backend->on("GET", recordPath(12), FakeBackend::json(200, record(12, "Ravi Menon", 2)));
        auto *screen = new LeaveRecordsScreen;
        QSignalSpy loaded(screen, &LeaveRecordsScreen::registerLoaded);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        QVERIFY(loaded.wait(15000));
        // The filter is changed after the first load has been waited for, so the next signal is
        // certain to belong to the load with ALL.
        screen->setRegisterStatus("ALL");
        QVERIFY(loaded.wait(15000));
        QCOMPARE(screen->registerRows().size(), 2);

        // Sets the width of the screen, not of the window: the difference between the two is
        // measured and added. The layout rule depends on the screen's width, so being one pixel
        // off would test the wrong side of the limit.
        const auto sizeScreenTo = [&](int width) {
            const int frame = m_window->width() - screen->width();
            m_window->resize(width + frame, 800);
            QTRY_COMPARE(screen->width(), width);
            QCoreApplication::processEvents();
        };
        sizeScreenTo(852);
        QTRY_VERIFY(screen->findChild<QTableView *>("registerTable"));
        // The two layouts exclude each other: the cards mustn't exist beside the table, not even
        // hidden.
        QVERIFY(!screen->findChild<LeaveRegisterCards *>());

        sizeScreenTo(851);
        QTRY_VERIFY(screen->findChild<LeaveRegisterCards *>());
        // The table may be deleted a little after the cards appear, hence the wait.
        QTRY_VERIFY(!screen->findChild<QTableView *>("registerTable"));
        auto *cards = screen->findChild<LeaveRegisterCards *>();
        QListView *list = cards->list();
        QCOMPARE(list->model()->rowCount(), 2);
        // The panel is as tall as its cards: the page scrolls, not the list.
        QTRY_VERIFY(list->visualRect(list->model()->index(1, 0)).bottom() <= list->height());

        // A tap on a card opens that person's year.
        QSignalSpy record(screen, &LeaveRecordsScreen::recordLoaded);
        // visualRect is in the coordinates of the viewport, and the viewport is what receives the
        // mouse events of an item view, so the click is sent there.
        const QRect second = list->visualRect(list->model()->index(1, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        QVERIFY(record.wait(15000));
        // The second card belongs to Ravi Menon, whose id is 12.
        QCOMPARE(screen->employeeId(), std::optional<qint64>(12));
    }

private:
    // Gives back a screen in its window with the employee list loaded but no one picked. The
    // answers are registered before the screen exists. The two records use leave types 1 and 2,
    // which lets a test see whose balance was sent, and the register answers with an object
    // without entries.
    LeaveRecordsScreen *openWith(const QStringList &permissions)
    {
        m_backend = leave_test::backendWith(permissions);
        m_backend->on("GET", kEmployees, FakeBackend::json(200, employees()));
        m_backend->on("GET", kRegister, FakeBackend::json(200, QJsonObject{}));
        m_backend->on("GET", recordPath(11), FakeBackend::json(200, record(11, "Asha Rao", 1)));
        m_backend->on("GET", recordPath(12), FakeBackend::json(200, record(12, "Ravi Menon", 2)));
        auto *screen = new LeaveRecordsScreen;
        QSignalSpy employeesLoaded(screen, &LeaveRecordsScreen::employeesLoaded);
        m_window = hr_test::hostWindow(screen, {1200, 800});
        // The list may already have arrived while the window was being shown, so the wait happens
        // only if the spy is still empty.
        if (employeesLoaded.isEmpty() && !employeesLoaded.wait(15000))
            failTest(QStringLiteral("the employee list never loaded"));
        return screen;
    }

    // Adds the edit right and a loaded record to openWith. Callers may read screen->record()
    // straight away, and they start with one reply already given on the path of employee 11, which
    // their counts have to include.
    LeaveRecordsScreen *pickedEmployee11()
    {
        auto *screen = openWith({"hrms_leave_edit"});
        QSignalSpy loaded(screen, &LeaveRecordsScreen::recordLoaded);
        screen->pick(employees().at(0).toObject());
        if (!loaded.wait(15000))
            failTest(QStringLiteral("the record never loaded"));
        return screen;
    }

    // Declared before the window. Members are destroyed in reverse order, so the window goes first
    // here too, just as in cleanup.
    std::unique_ptr<FakeBackend> m_backend;
    std::unique_ptr<QWidget> m_window;
};

NORVANE_TEST(TstLeaveRecordsScreen)

#include "tst_leave_records_screen.moc"
