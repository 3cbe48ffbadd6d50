/*
 * Checks the follow-up AI features from prompt text to answer sheet. The prompt slots work on
 * local lead JSON alone, while the assistant and sheet slots send a prompt through
 * AssistantService or AiResultSheet to a fake backend. The clock is fixed once for the whole
 * class, because due and overdue are counted from the fixture's India day. The backend is rebuilt
 * around each slot, so recorded requests don't reach the next one. Within a slot, a later on() for
 * the same route takes the place of the earlier answer, which the failure and retry cases rely on.
 */
#include "followups_fixture.h"
#include "support/newest_load.h"
#include "support/norvane_test.h"
#include "support/widget_helpers.h"

#include "core/async.h"
#include "core/services/assistant_service.h"
#include "core/widgets/loaded_state.h"
#include "features/lead_followups/models/followup_ai.h"
#include "features/lead_followups/models/followup_controller.h"
#include "features/lead_followups/widgets/ai_result_sheet.h"
#include "features/assistant/widgets/ai_rich_text.h"
#include <QLabel>

#include <QApplication>
#include <QClipboard>
#include <QJsonDocument>
#include <QTest>
#include <QTextBrowser>

using namespace followups_test;
using norvane::test::await;
using norvane::test::signedInBackend;

// The day plan and brief prompts, the assistant call and the answer sheet.
class TstFollowUpAi : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeBackend> m_backend;
    const QString kAssistant = QStringLiteral("/api/ai/assistant/");

private slots:
    void initTestCase() { fixClock(); }
    // The clock is set through a free function and would outlive this object, so the last step
    // hands over an empty function instead of leaving the fixed time in place.
    void cleanupTestCase() { date_utils::setClockForTesting({}); }
    void init() { m_backend = signedInBackend(); }
    void cleanup() { m_backend.reset(); }

    // Thirty leads go in and 25 may stay. By the formula below, 5 days overdue gives 75, while 20
    // and 30 days both give 90, so ties at the cut are possible and the test compares scores, not
    // ids.
    void dayPlanKeepsTheHighestScores()
    {
        QList<QJsonObject> leads;
        // Overdue by i days: scores 70 + min(i, 20); lead 30 has the highest.
        for (int i = 1; i <= 30; ++i)
            leads.append(lead(i, QString("L%1").arg(i), day(-i), i % 3));
        // The counts come from the controller and cover the whole list, so the prompt can say 30
        // leads while it lists 25.
        FollowUpController c;
        c.setLeadsForTesting(leads);
        const QString prompt = followup_ai::dayPlanPrompt(c.filteredLeads(), c.counts(), c.todayLabel());
        QVERIFY(prompt.contains("Here are the most urgent 25 leads:\n"));
        QVERIFY(prompt.contains("My follow-up list has 30 leads: 30 overdue, 0 due today"));
        // Counting the line break together with the dash finds list lines only; a dash inside a
        // lead's text doesn't add to the 25.
        QCOMPARE(prompt.count("\n- "), 25);
        const QList<QJsonObject> kept = followup_ai::mostUrgent(leads);
        int lowestKept = 100;
        for (const auto &l : kept)
            lowestKept = std::min(lowestKept, followup_insights::priorityScoreOf(l));
        // A dropped lead may equal the lowest kept score but not exceed it. A strict comparison
        // would fail on ties, where either lead may be the one left out.
        for (const auto &l : leads)
            if (!kept.contains(l))
                QVERIFY(followup_insights::priorityScoreOf(l) <= lowestKept);
        QVERIFY(prompt.endsWith("## Tips\n2 short tips to convert more of these leads."));
        // The counts still speak of 30 leads here, so "3" shows that this figure follows the list
        // passed in.
        QVERIFY(followup_ai::dayPlanPrompt(leads.mid(0, 3), c.counts(), c.todayLabel())
                    .contains("most urgent 3 leads"));
    }

    void dayPlanLineNotes()
    {
        // The fixture writes a lead_star of 0 by default. Removing the key gives the unrated case,
        // which must read as "-" in the plan line and "not rated" in the brief.
        QJsonObject l = lead(1, "Asha", day(0));
        l.remove("lead_star");
        // One character over the limit: 81 in, 80 and an ellipsis out.
        l.insert("last_note", QString(81, 'x'));
        QVERIFY(followup_ai::dayPlanLine(l).endsWith(QString(80, 'x') + "…"));
        QVERIFY(followup_ai::dayPlanLine(l).contains(" | stars: - "));
        // Each lead takes one line of the prompt, so a line break inside a note has to become a
        // space or it would split the entry.
        l.insert("last_note", QString("a\nb"));
        QVERIFY(followup_ai::dayPlanLine(l).endsWith(" | last note: a b"));
        // An empty note drops the label as well, so no bare "last note:" is left at the end of the
        // line.
        l.insert("last_note", "");
        QVERIFY(!followup_ai::dayPlanLine(l).contains("last note"));
        QVERIFY(followup_ai::leadContext(l).contains("Rating: not rated / 5\n"));
    }

    void briefListsEightFollowUpsAndSixMeetings()
    {
        // Notes n0 to n9 are dated 1 to 10 June and given oldest first. The newest eight are n9
        // down to n2, so n1 is the first to fall out. The padded day number keeps "2025-06-01" a
        // valid ISO date.
        QJsonArray fus, meetings;
        for (int i = 0; i < 10; ++i)
            fus.append(QJsonObject{{"note", QString("n%1").arg(i)},
                                   {"created_at", QString("2025-06-%1T05:00:00Z").arg(i + 1, 2, 10, QChar('0'))}});
        for (int i = 0; i < 7; ++i)
            meetings.append(meeting(i + 1));
        QJsonObject l = lead(1, "Asha", day(0), 0, meetings);
        l.insert("followups", fus);
        const QString ctx = followup_ai::leadContext(l);
        QCOMPARE(ctx.count("(next date set:"), 8);
        QVERIFY(ctx.indexOf(": n9 ") < ctx.indexOf(": n2 ")); // newest first
        QVERIFY(!ctx.contains(": n1 "));
        // The meeting type between its separators appears once per listed meeting, so seven
        // meetings in must give six matches.
        QCOMPARE(ctx.count(" · OFFLINE · "), 6);
    }

    void assistantBodyAndFailures()
    {
        // The reply is padded with spaces to show that the answer text is trimmed.
        m_backend->on("POST", kAssistant, FakeBackend::json(200, QJsonObject{{"reply", " ## Plan "}}));
        const AssistantReply r = await(AssistantService::ask("Plan my day", {}, true));
        QCOMPARE(r.text, QString("## Plan"));
        const QJsonObject body =
            QJsonDocument::fromJson(m_backend->requests("POST", kAssistant).last().body).object();
        QCOMPARE(body.value("message").toString(), QString("Plan my day"));
        QCOMPARE(body.value("ephemeral").toBool(), true);
        QVERIFY(body.value("history").toArray().isEmpty());
        // Unused options are left out of the body altogether, not sent as null or false.
        QVERIFY(!body.contains("conversation_id") && !body.contains("regenerate"));
        QCOMPARE(body.value("language").toString(), QString("auto"));

        // In order: a 429 gets a fixed text, a 400 passes on the server's detail, an HTML error
        // page is reduced to its status code, and a 200 with a blank reply counts as a failure
        // because nothing is left after trimming.
        const QList<std::pair<FakeBackend::Response, QString>> cases{
            {FakeBackend::json(429, QJsonObject{}), "You're sending messages very fast. Please wait a minute."},
            {FakeBackend::json(400, QJsonObject{{"detail", "Too long"}}), "Too long"},
            {FakeBackend::bytes(502, "<html>bad gateway</html>", "text/html"),
             "Something went wrong (code 502). Please try again."},
            {FakeBackend::json(200, QJsonObject{{"reply", "  "}}),
             "The assistant returned an empty answer. Please try again."},
        };
        for (const auto &[answer, text] : cases) {
            m_backend->on("POST", kAssistant, answer);
            try {
                await(AssistantService::ask("x", {}, true));
                QFAIL("must fail");
            } catch (const AssistantError &e) {
                QCOMPARE(e.message(), text);
            }
        }
    }

    void sheetShowsFailureThenInertAnswer()
    {
        m_backend->on("POST", kAssistant, FakeBackend::json(503, QJsonObject{}));
        AiResultSheet sheet("AI day plan", "prompt");
        sheet.show();
        await(sheet.ask());
        QCOMPARE(sheet.errorText(),
                 QString("The assistant is temporarily unavailable. Please try again shortly."));
        m_backend->on("POST", kAssistant,
                      FakeBackend::json(200, QJsonObject{{"reply",
                          "## Do first\n![x](http://evil.example/x.png) [run](file:///bin/sh) **Asha**"}}));
        // Drops the recorded requests but keeps the answer registered just above, so the count
        // below covers the retry alone.
        m_backend->clear();
        QVERIFY(norvane::test::showsText(&sheet, "Try again"));
        // The retry goes through the button, not ask(), so its wiring is tested too. The click
        // returns before the answer arrives, hence the wait.
        sheet.findChild<QPushButton *>("errorRetryButton")->click();
        QTRY_VERIFY(!sheet.answerText().isEmpty());
        QCOMPARE(m_backend->requests().size(), 1); // no image was fetched
        // Shown as the assistant's rich text: the heading bold, links and images as typed.
        const QList<AiRichText::Block> blocks = AiRichText::blocks(sheet.answerView()->text());
        QCOMPARE(blocks.first().text, QString("Do first"));
        QVERIFY(blocks.first().bold);
        QVERIFY(sheet.answerView()->isVisible());
        QStringList shown;
        for (QLabel *l : sheet.answerView()->findChildren<QLabel *>())
            shown << l->text();
        QVERIFY(shown.join(" ").contains("Asha"));
        QVERIFY(!shown.join(" ").contains("<a "));
        sheet.copy();
        QCOMPARE(QApplication::clipboard()->text(), sheet.answerText());
    }

    // Regenerate spins until the new answer; a failed one hides the earlier answer behind its
    // failure, and of two overlapping requests only the newer answer is shown.
    void regenerateShowsOnlyTheNewestAnswer()
    {
        const auto reply = [](const QString &text) { return FakeBackend::json(200, QJsonObject{{"reply", text}}); };
        m_backend->on("POST", kAssistant, reply("First plan"));
        AiResultSheet sheet("AI day plan", "prompt");
        sheet.show();
        await(sheet.ask());
        QVERIFY(sheet.answerView()->text().contains("First plan"));
        m_backend->on("POST", kAssistant, FakeBackend::json(503, QJsonObject{}));
        // Awaiting the failed request is enough: when ask() finishes, the sheet has already
        // changed phase.
        await(sheet.ask());
        QCOMPARE(sheet.state()->phase(), LoadedStateView::Phase::Failed);
        QVERIFY(!norvane::test::showsText(&sheet, "First plan"));

        // The helper gets the route, the older and the newer answer, a way to start a request and
        // the condition for the right end state. It returns an empty string on success. The
        // requests are detached because two have to be open at the same time.
        const QString failure = norvane::test::olderAnswerLoses(
            *m_backend, {"POST", kAssistant, reply("Older plan"), reply("Newer plan"),
                         [&] { detach(sheet.ask()); },
                         [&] {
                             // Both parts matter: the newer text must be shown, and the overtaken
                             // request must not leave the sheet marked as asking.
                             return !sheet.isAsking() && sheet.answerText() == QStringLiteral("Newer plan");
                         }});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
};

NORVANE_TEST(TstFollowUpAi)

#include "tst_followup_ai.moc"
