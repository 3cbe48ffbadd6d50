/*
 * Exercises the to-do card against a fake backend, checking both what the card shows and which
 * requests it sends. Each test registers its routes, has loaded() host a card and wait for the
 * first list, then acts on the card and waits for the result. Ticks and deletes change the list
 * before the server answers, so several tests hold a reply back to look at the state in between.
 * Others change a route between two loads to tell a failed reload from a failed first load, or let
 * two loads overlap.
 */
#include "support/newest_load.h"
#include "support/norvane_test.h"

#include "core/widgets/pill.h"

#include "hrms_home_test.h"

#include "core/widgets/error_retry_block.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms/widgets/dashboard_todo_card.h"

#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

using hrms_home_test::api;

namespace {

// A fixed day keeps the expected tags and query values independent of the clock.
const QString kToday = QStringLiteral("2026-12-18");

QJsonObject todo(qint64 id, const QString &text, bool done, const QString &date = kToday)
{
    return {{"id", id}, {"text", text}, {"is_done", done}, {"date", date}};
}

} // namespace

// The day's checklist: load states, add, tick and delete, with failures kept visible.
class TstTodoCard : public QObject
{
    Q_OBJECT

    hrms_home_test::Backend m_b;

    // Returns a card whose first load has ended, well or badly, or null when it could not be
    // hosted, so callers check the pointer. The GET route must be registered before the call,
    // because the load is awaited here. The reply going out and the card having taken it in are
    // separate moments, hence two waits.
    DashboardTodoCard *loaded(const QString &day, bool editable)
    {
        auto *card = new DashboardTodoCard(day, editable);
        if (!m_b.host(card))
            return nullptr;
        m_b.backend->waitForReplies("GET", api("/todos/"), 1);
        (void)QTest::qWaitFor([card] { return !card->isLoading(); });
        return card;
    }

private slots:
    // Qt Test runs this before every test function and every data row, so routes and recorded
    // requests do not carry over and request counts start at zero.
    void init() { m_b.start(); }
    void cleanup() { m_b.stop(); }

    void dayTag_data()
    {
        QTest::addColumn<QJsonObject>("item");
        QTest::addColumn<QString>("tag");
        QTest::newRow("same day") << todo(1, "a", false) << "";
        // The tag has neither year nor leading zero: 2026-03-05 becomes "5 Mar".
        QTest::newRow("other day") << todo(1, "a", false, "2026-03-05") << "5 Mar";
        // A task with no date, or with one that cannot be parsed, gets no tag instead of a wrong
        // one.
        QTest::newRow("absent") << QJsonObject{{"id", 1}} << "";
        QTest::newRow("not a date") << todo(1, "a", false, "soon") << "";
    }

    void dayTag()
    {
        QFETCH(QJsonObject, item);
        QFETCH(QString, tag);
        QCOMPARE(DashboardTodoCard::dayTag(item, kToday), tag);
    }

    void emptyTexts_data()
    {
        QTest::addColumn<bool>("editable");
        QTest::addColumn<QString>("text");
        QTest::newRow("today") << true << "Nothing yet — add your first task.";
        QTest::newRow("past day") << false << "No tasks were noted for this day.";
    }

    void emptyTexts()
    {
        QFETCH(bool, editable);
        QFETCH(QString, text);
        m_b.backend->on("GET", api("/todos/"), FakeBackend::json(200, QJsonArray{}));
        DashboardTodoCard *card = loaded(kToday, editable);
        QVERIFY(card);
        QCOMPARE(card->bodyMessage(), text);
        QCOMPARE(card->input()->isVisible(), editable);
        // The empty note takes its own height in the card, not that of the failure page.
        auto *state = card->findChild<LoadedStateView *>("todoState");
        auto *note = card->findChild<QLabel *>("todoEmpty");
        QVERIFY(state && note);
        // The 24 pixels are slack around the note: a note 20 high lets the state view ask for 44
        // at most.
        QVERIFY2(state->sizeHint().height() <= note->sizeHint().height() + 24,
                 qPrintable(QStringLiteral("%1 for a note of %2")
                                .arg(state->sizeHint().height())
                                .arg(note->sizeHint().height())));
        // The day given to the constructor must reach the server as the "date" query value.
        QCOMPARE(m_b.backend->requests("GET", api("/todos/")).first().query.queryItemValue("date"),
                 kToday);
    }

    void failedLoadShowsRetryNotEmpty()
    {
        // The first GET fails and the second succeeds. Of the three items in the second answer
        // only the first is a readable task: 42 is no object and "abc" is no numeric id.
        m_b.backend->onSequence("GET", api("/todos/"),
                                {FakeBackend::json(500, QJsonObject{{"error", "boom"}}),
                                 FakeBackend::json(200, QJsonArray{todo(1, "Call Ravi", false), 42,
                                                                   QJsonObject{{"id", "abc"}}})});
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        QVERIFY(card->loadFailed());
        // With no body message, a failed load cannot be mistaken for a day without tasks.
        QVERIFY(card->bodyMessage().isEmpty());
        QCOMPARE(card->findChild<LoadedStateView *>("todoState")->phase(),
                 LoadedStateView::Phase::Failed);
        QVERIFY(norvane::test::showsText(card, QStringLiteral("boom")));
        norvane::test::click(card, QStringLiteral("errorRetryButton"));
        QVERIFY(m_b.backend->waitForReplies("GET", api("/todos/"), 2));
        QTRY_COMPARE(card->todos().size(), 1);
        QVERIFY(!card->loadFailed());
        // The count is done over total and takes in readable tasks only, so it is 0/1 here and not
        // 0/3.
        QCOMPARE(card->countText(), QStringLiteral("0/1"));
        // The two unreadable tasks are counted aloud.
        QVERIFY(norvane::test::showsText(card, LoadedStateView::skippedText(2)));
    }

    // A failed reload of the day on show keeps its tasks under the not-current notice, and Try
    // again reads them again; a failed load of another day shows the failure alone.
    void failedReloadKeepsTheDay_data()
    {
        QTest::addColumn<bool>("otherDay");
        QTest::newRow("same day") << false;
        QTest::newRow("another day") << true;
    }
    void failedReloadKeepsTheDay()
    {
        QFETCH(bool, otherDay);
        // One of the two tasks is done, which gives the "1/2" expected after the failed reload.
        m_b.backend->on("GET", api("/todos/"),
                        FakeBackend::json(200, QJsonArray{todo(1, "Call Ravi", true),
                                                          todo(2, "Send deck", false)}));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        auto *state = card->findChild<LoadedStateView *>("todoState");
        // Changed only after the first load has ended, so the next GET fails whichever branch
        // below starts it.
        m_b.backend->on("GET", api("/todos/"),
                        FakeBackend::json(500, QJsonObject{{"error", "boom"}}));
        if (otherDay)
            card->setDay(QStringLiteral("2026-12-17"), false);
        else
            card->reload();
        QTRY_VERIFY(!card->isLoading());
        if (otherDay) {
            QCOMPARE(state->phase(), LoadedStateView::Phase::Failed);
            // Tasks of the 18th must not stay on show under the 17th, so a change of day drops
            // them even though nothing replaces them.
            QVERIFY(card->todos().isEmpty());
            QVERIFY(!norvane::test::showsText(card, QStringLiteral("Call Ravi")));
            QVERIFY(!norvane::test::showsText(card, LoadedStateView::staleText()));
            QVERIFY(norvane::test::showsText(card, QStringLiteral("boom")));
            return;
        }
        QCOMPARE(state->phase(), LoadedStateView::Phase::Stale);
        // loadFailed() stands for a failure with nothing to show; a stale list does not count as
        // one, although the error text is visible.
        QVERIFY(!card->loadFailed());
        QVERIFY(norvane::test::showsText(card, LoadedStateView::staleText()));
        QVERIFY(norvane::test::showsText(card, QStringLiteral("boom")));
        QVERIFY(norvane::test::showsText(card, QStringLiteral("Call Ravi")));
        QVERIFY(norvane::test::showsText(card, QStringLiteral("Send deck")));
        QCOMPARE(card->countText(), QStringLiteral("1/2"));

        // The new list shares no task with the old one, so "Plan" showing and "Call Ravi" gone
        // proves that the list was replaced, not merged.
        m_b.backend->on("GET", api("/todos/"),
                        FakeBackend::json(200, QJsonArray{todo(3, "Plan", false)}));
        norvane::test::click(card, QStringLiteral("loadedStateStaleRetry"));
        QTRY_COMPARE(state->phase(), LoadedStateView::Phase::Rows);
        // The rows show on the turn after the answer.
        QTRY_VERIFY(norvane::test::showsText(card, QStringLiteral("Plan")));
        QVERIFY(!norvane::test::showsText(card, QStringLiteral("Call Ravi")));
        QVERIFY(!norvane::test::showsText(card, LoadedStateView::staleText()));
        QCOMPARE(card->countText(), QStringLiteral("0/1"));
    }

    // The "+" is a square as tall as the input and level with it, an icon on the accent.
    void addButtonMatchesTheInput()
    {
        m_b.backend->on("GET", api("/todos/"), FakeBackend::json(200, QJsonArray{}));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        auto *add = card->findChild<QToolButton *>(QStringLiteral("todoAdd"));
        QVERIFY(add);
        // Sizes and positions mean something only once the layout has run, so the geometry checks
        // wait for the button to be visible.
        QTRY_VERIFY(add->isVisible());
        QLineEdit *input = card->input();
        QCOMPARE(add->height(), input->height());
        QVERIFY(input->height() >= 40);
        QCOMPARE(add->width(), add->height());
        // Positions are mapped to the card because y() is relative to each widget's own parent,
        // and the two need not share one.
        QCOMPARE(add->mapTo(card, QPoint(0, 0)).y(), input->mapTo(card, QPoint(0, 0)).y());
        QVERIFY(!add->icon().isNull());
    }

    void addOnceAndReload()
    {
        // The second list answers the reload that follows a successful add.
        m_b.backend->onSequence("GET", api("/todos/"),
                                {FakeBackend::json(200, QJsonArray{}),
                                 FakeBackend::json(200, QJsonArray{todo(5, "Plan", false)})});
        m_b.backend->on("POST", api("/todos/"), FakeBackend::json(201, todo(5, "Plan", false)));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        // Text of spaces alone counts as empty: add() must send nothing.
        card->input()->setText(QStringLiteral("   "));
        card->add();
        QCOMPARE(m_b.backend->pendingReplies(), 0);

        // Holding the reply keeps the first add in flight while the second Return arrives.
        // Otherwise the first could finish early and the test would not show that a repeated key
        // press is ignored.
        m_b.backend->hold("POST", api("/todos/"));
        card->input()->setText(QStringLiteral(" Plan "));
        QTest::keyClick(card->input(), Qt::Key_Return);
        QTest::keyClick(card->input(), Qt::Key_Return);
        QVERIFY(m_b.backend->waitForHeld("POST", api("/todos/"), 1));
        QVERIFY(card->isAdding());
        m_b.backend->release("POST", api("/todos/"));
        // The first GET came from loaded(), so the second one is the reload after the add.
        QVERIFY(m_b.backend->waitForReplies("GET", api("/todos/"), 2));
        QTRY_VERIFY(!card->isAdding());
        QCOMPARE(m_b.backend->requests("POST", api("/todos/")).size(), 1);
        const QJsonValue body = m_b.backend->requests("POST", api("/todos/")).first().json();
        // The spaces around " Plan " are trimmed before sending.
        QCOMPARE(body["text"].toString(), QStringLiteral("Plan"));
        QCOMPARE(body["date"].toString(), kToday);
        // The input is cleared after a successful add only; a failed one keeps the text so that it
        // can be corrected and sent again.
        QVERIFY(card->input()->text().isEmpty());
        QCOMPARE(card->todos().size(), 1);
    }

    void failedAddKeepsTextAndSaysSo()
    {
        m_b.backend->on("GET", api("/todos/"), FakeBackend::json(200, QJsonArray{}));
        m_b.backend->on("POST", api("/todos/"),
                        FakeBackend::json(400, QJsonObject{{"error", "Too long"}}));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        card->input()->setText(QStringLiteral("Plan"));
        card->add();
        QVERIFY(m_b.backend->waitForReplies("POST", api("/todos/"), 1));
        QTRY_VERIFY(!card->isAdding());
        QCOMPARE(card->input()->text(), QStringLiteral("Plan"));
        QVERIFY(card->failure().contains(QStringLiteral("Too long")));
    }

    void refusedTickComesBackWithItsDayTag()
    {
        // The task is dated two days before the card's day, so it starts out with the tag "16
        // Dec".
        m_b.backend->on("GET", api("/todos/"),
                        FakeBackend::json(200, QJsonArray{todo(7, "Old", false, "2026-12-16")}));
        m_b.backend->on("PATCH", api("/todos/7/"),
                        FakeBackend::json(403, QJsonObject{{"error", "Locked"}}));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        // The answer is held so that the state between the tick and the refusal can be checked.
        m_b.backend->hold("PATCH", api("/todos/7/"));
        card->toggle(7);
        // At once: done, and dated today (so no tag).
        QCOMPARE(card->todos().first()["is_done"].toBool(), true);
        QVERIFY(DashboardTodoCard::dayTag(card->todos().first().toObject(), kToday).isEmpty());
        QVERIFY(m_b.backend->waitForHeld("PATCH", api("/todos/7/"), 1));
        // The request carries the new value, not the one the task had before the tick.
        QCOMPARE(
            m_b.backend->requests("PATCH", api("/todos/7/")).first().json()["is_done"].toBool(),
            true);
        m_b.backend->release("PATCH", api("/todos/7/"));
        QVERIFY(m_b.backend->waitForReplies("PATCH", api("/todos/7/"), 1));
        QTRY_VERIFY(!card->failure().isEmpty());
        // A refusal must undo both changes made by the tick. Restoring is_done alone would leave
        // the task dated the 18th and its tag lost.
        QCOMPARE(card->todos().first()["is_done"].toBool(), false);
        QCOMPARE(DashboardTodoCard::dayTag(card->todos().first().toObject(), kToday),
                 QStringLiteral("16 Dec"));
        // The tag is a pill with its whole text.
        PillLabel *tag = nullptr;
        // The lookup is repeated on every try because the row widgets may be rebuilt after the
        // list changes. The extra parentheses mark the assignment inside the condition as
        // intended.
        QTRY_VERIFY((tag = card->findChild<PillLabel *>("todoDayTag")));
        QCOMPARE(tag->text(), QStringLiteral("16 Dec"));
        QVERIFY(tag->toolTip().isEmpty());
    }

    void deleteAnswers()
    {
        m_b.backend->on(
            "GET", api("/todos/"),
            FakeBackend::json(200, QJsonArray{todo(1, "a", false), todo(2, "b", true)}));
        m_b.backend->on("DELETE", api("/todos/1/"), FakeBackend::empty(204));
        m_b.backend->on("DELETE", api("/todos/2/"),
                        FakeBackend::json(500, QJsonObject{{"error", "No"}}));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        card->remove(1);
        // The task goes at once, before the DELETE is answered: two tasks become one.
        QCOMPARE(card->todos().size(), 1);
        QVERIFY(m_b.backend->waitForReplies("DELETE", api("/todos/1/"), 1));
        QVERIFY(card->failure().isEmpty()); // 204 is success
        // Still just the first load: a successful delete does not read the list again.
        QCOMPARE(m_b.backend->requests("GET", api("/todos/")).size(), 1);

        // A refused delete reloads what the server holds and says so.
        card->remove(2);
        QVERIFY(card->todos().isEmpty());
        QVERIFY(m_b.backend->waitForReplies("GET", api("/todos/"), 2));
        // The fixed GET route still returns both tasks, so the list goes from 0 to 2. Task 1
        // coming back shows that the list was read anew and not restored from a copy, which would
        // have held task 2 alone.
        QTRY_COMPARE(card->todos().size(), 2);
        QVERIFY(card->failure().contains(QStringLiteral("No")));
    }

    void readOnlyDayIgnoresEdits()
    {
        m_b.backend->on("GET", api("/todos/"),
                        FakeBackend::json(200, QJsonArray{todo(1, "a", false)}));
        DashboardTodoCard *card = loaded(QStringLiteral("2026-12-10"), false);
        QVERIFY(card);
        // The guard has to sit in the methods themselves, since they can be called without any
        // button; the missing delete buttons are checked separately below.
        card->toggle(1);
        card->remove(1);
        QCOMPARE(card->todos().size(), 1);
        QCOMPARE(m_b.backend->pendingReplies(), 0);
        QVERIFY(card->findChildren<QToolButton *>("todoDelete").isEmpty());
        // The editable flag alone does not reload; another day does.
        card->setDay(QStringLiteral("2026-12-10"), true);
        QCOMPARE(m_b.backend->pendingReplies(), 0);
        card->setDay(kToday, true);
        // One GET came from loaded() and one from the change of day. The change of the flag added
        // none.
        QVERIFY(m_b.backend->waitForReplies("GET", api("/todos/"), 2));
    }

    // An older load answering last leaves the newer list: a reload, or another day picked.
    void newestLoadWins_data()
    {
        QTest::addColumn<bool>("otherDay");
        QTest::newRow("reload") << false;
        QTest::newRow("another day") << true;
    }
    void newestLoadWins()
    {
        QFETCH(bool, otherDay);
        m_b.backend->on("GET", api("/todos/"), FakeBackend::json(200, QJsonArray{todo(1, "a", false)}));
        DashboardTodoCard *card = loaded(kToday, true);
        QVERIFY(card);
        // Compares the whole list by its texts, so a mix of old and new tasks would fail as well.
        const auto texts = [card] {
            QStringList out;
            for (const QJsonValue &v : card->todos())
                out << v.toObject().value("text").toString();
            return out;
        };
        // The older answer has two tasks and the newer one a single task with another text, so the
        // end state shows which was kept. The first action starts the older load; the last starts
        // the newer one, by reload or by change of day.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_b.backend,
            {"GET", api("/todos/"),
             FakeBackend::json(200, QJsonArray{todo(2, "older", false), todo(4, "older", true)}),
             FakeBackend::json(200, QJsonArray{todo(3, "newer", false)}),
             [&] { card->reload(); },
             [&] { return !card->isLoading() && texts() == QStringList{"newer"}; },
             [&] {
                 if (otherDay)
                     card->setDay(QStringLiteral("2026-12-17"), false);
                 else
                     card->reload();
             }});
        // The helper reports a problem as text, and empty text means success. Checking it here
        // ends this test, as QVERIFY2 returns only from the function it stands in.
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};
NORVANE_TEST(TstTodoCard)

#include "tst_todo_card.moc"
