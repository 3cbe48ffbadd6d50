/*
 * Feeds hand-written JSON through the fromJson readers and compares the resulting fields, so the
 * slots together pin down which bad input is replaced by a default, which drops one list entry and
 * which makes the whole read throw AppError. The helpers turn text into objects, catch that error
 * and build messages for the merge check. Two slots are table-driven: Qt Test calls the slot with
 * the _data suffix first, then runs its partner once per row. The slots share no state, so each
 * can run alone or in another order.
 */
#include "json_text.h"
#include "support/norvane_test.h"

#include "core/app_error.h"
#include "features/whatsapp/models/wa_automation.h"
#include "features/whatsapp/models/wa_conversation.h"
#include "features/whatsapp/models/wa_thread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// Text that is not valid JSON, or whose root is not an object, comes back as an empty object and
// raises no error. A typo in a test literal therefore shows up as missing keys and default values.
QJsonObject parse(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// Runs the callable and hands back the message of the AppError it throws. An empty string stands
// for a read that went through, so an AppError with an empty message would look the same. Other
// exception types are not caught and leave the test slot.
template <typename F> QString failureOf(F &&read)
{
    try {
        read();
    } catch (const AppError &e) {
        return e.message();
    }
    return {};
}

// Sets just the three fields the merge check looks at; the rest keep the defaults of WaMessage.
// The text goes through fromLatin1, so keep the arguments plain ASCII.
WaMessage message(qint64 id, const char *status, const char *text = "")
{
    WaMessage m;
    m.id = id;
    m.status = QString::fromLatin1(status);
    m.message = QString::fromLatin1(text);
    return m;
}
} // namespace

// The WhatsApp records read from the inbox, thread and automation answers: odd and missing
// values, values of the wrong kind, and merging newer answers by id.
class TstWaRecords : public QObject
{
    Q_OBJECT

private slots:
    void conversationOddValues()
    {
        // A single record mixes many odd values, because none of them may stop the read. Text is
        // not converted to a number: '3' gives 0 unread and '7' gives no assignee. Numbers do
        // become text where text is expected, so 12 is read as "12". The null status falls back to
        // OPEN, and the missing direction to IN.
        const WaConversation c = WaConversation::fromJson(parse(jsonText(
            "{"
            "'phone': '919876543210', 'display_name': null, 'unread': '3',"
            "'assigned_to': '7', 'assigned_to_name': 12, 'status': null,"
            "'lead_name': 'Asha', 'is_lead': false, 'lead_owner': 42, 'lead_owner_id': 4.5,"
            "'bot': 'ACTIVE', 'ad': {'channel': 'META', 'label': 5}, 'opted_out': 'true',"
            "'labels': [3, {'id': 2, 'name': 'VIP'}]}")));
        QCOMPARE(c.unread, 0);
        QCOMPARE(c.team.assignedTo, std::nullopt);
        QCOMPARE(c.team.assignedToName, QStringLiteral("12"));
        QCOMPARE(c.team.status, QStringLiteral("OPEN"));
        QCOMPARE(c.title(), QStringLiteral("919876543210")); // not a lead: the phone
        QCOMPARE(c.lastDirection, QStringLiteral("IN"));
        QCOMPARE(c.leadOwner, std::optional<QString>(QStringLiteral("42")));
        // A fractional id is neither rounded nor cut: 4.5 leaves the optional empty.
        QCOMPARE(c.leadOwnerId, std::nullopt);
        // The bot value is text where an object is expected, which reads as no bot and does not
        // fail.
        QVERIFY(!c.bot);
        // QVERIFY leaves the slot on failure, so the lines below can dereference the optional ad.
        QVERIFY(c.ad && c.ad->isMeta());
        QCOMPARE(c.ad->label, QStringLiteral("5"));
        QCOMPARE(c.ad->color(), QColor(0x1877F2));
        // The text 'true' does not count as true here. The same text under is_lead makes the read
        // fail, as the table below shows, so flags do not share one rule.
        QVERIFY(!c.optedOut);
        // The bare 3 in the list is dropped and the VIP object stays. That object has no color, so
        // it takes the default checked on the next line.
        QCOMPARE(c.team.labels.size(), 1);
        QCOMPARE(c.team.labels.first().color, QStringLiteral("#25D366"));

        // The title falls through three choices: the display name, then the lead name if is_lead
        // is true, then the phone. Here there is no display name, so Asha wins; with Ravi present
        // below, the lead name is passed over.
        const WaConversation lead = WaConversation::fromJson(
            parse(jsonText("{'phone': '1', 'lead_name': 'Asha', 'is_lead': true}")));
        QCOMPARE(lead.title(), QStringLiteral("Asha"));
        QCOMPARE(lead.leadOwner, std::nullopt);
        const WaConversation named = WaConversation::fromJson(parse(jsonText(
            "{'phone': '1', 'display_name': 'Ravi', 'lead_name': 'Asha', 'is_lead': true}")));
        QCOMPARE(named.title(), QStringLiteral("Ravi"));
    }

    // Keys that must hold text, a whole-number id, a list or an object fail the read.
    void wrongKindsFail_data()
    {
        // QFETCH looks columns up by name and needs the same type, so names and types here must
        // match the fetches in the partner slot. The JSON is wrapped in QByteArray because a
        // streamed value must have exactly its column's type.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("conversation phone number")
            << "conversation" << QByteArray(jsonText("{'phone': 5}"));
        QTest::newRow("conversation is_lead text")
            << "conversation" << QByteArray(jsonText("{'is_lead': 'true'}"));
        QTest::newRow("conversation lead_name list")
            << "conversation" << QByteArray(jsonText("{'lead_name': []}"));
        QTest::newRow("conversation labels object")
            << "conversation" << QByteArray(jsonText("{'labels': {}}"));
        // A label that is an object with a text id fails the whole conversation, whereas a label
        // that is no object is merely skipped.
        QTest::newRow("label id text")
            << "conversation" << QByteArray(jsonText("{'labels': [{'id': '2'}]}"));
        QTest::newRow("message id text") << "message" << QByteArray(jsonText("{'id': '9'}"));
        QTest::newRow("message media_url number")
            << "message" << QByteArray(jsonText("{'media_url': 3}"));
        QTest::newRow("thread window list") << "thread" << QByteArray(jsonText("{'window': []}"));
        QTest::newRow("thread opt_out text")
            << "thread" << QByteArray(jsonText("{'opt_out': 'no'}"));
        QTest::newRow("thread team number") << "thread" << QByteArray(jsonText("{'team': 1}"));
        QTest::newRow("thread notes object") << "thread" << QByteArray(jsonText("{'notes': {}}"));
        QTest::newRow("lead id text") << "thread" << QByteArray(jsonText("{'lead': {'id': '4'}}"));
        QTest::newRow("inbox conversations object")
            << "inbox" << QByteArray(jsonText("{'conversations': {}}"));
        QTest::newRow("rule id text") << "rule" << QByteArray(jsonText("{'id': '4'}"));
        // A fraction fails for start_flow, while a fractional priority falls back to its default
        // in ruleReadAndWrite.
        QTest::newRow("rule start_flow fraction")
            << "rule" << QByteArray(jsonText("{'start_flow': 1.5}"));
        QTest::newRow("automation rules object")
            << "automation" << QByteArray(jsonText("{'rules': {}}"));
        QTest::newRow("automation settings list")
            << "automation" << QByteArray(jsonText("{'settings': []}"));
        QTest::newRow("automation flow id text")
            << "automation" << QByteArray(jsonText("{'flows': [{'id': '1'}]}"));
    }
    void wrongKindsFail()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        const QJsonObject o = QJsonDocument::fromJson(json).object();
        // The record column picks the reader and the parsed result is thrown away, as only the
        // error matters. The last branch takes any name not listed above it, so a misspelt record
        // name in a row would run the WaAutomation reader.
        const QString failure = failureOf([&] {
            if (record == QLatin1String("conversation"))
                WaConversation::fromJson(o);
            else if (record == QLatin1String("message"))
                WaMessage::fromJson(o);
            else if (record == QLatin1String("thread"))
                WaThread::fromJson(o);
            else if (record == QLatin1String("inbox"))
                WaInbox::fromJson(o);
            else if (record == QLatin1String("rule"))
                AutoReplyRule::fromJson(o);
            else
                WaAutomation::fromJson(o);
        });
        // Only the presence of a message is checked, so its wording can change without touching
        // this table.
        QVERIFY2(!failure.isEmpty(), "the read should fail");
    }

    void inboxSkipsUnreadableConversations()
    {
        // Two of the four entries are unreadable: 'junk' is no object, and the numeric phone makes
        // the conversation reader fail. The inbox counts both in skipped and carries on, so one
        // bad conversation does not cost the user the others. The readable ones keep their order,
        // which puts phone 3 at index 1.
        const WaInbox in = WaInbox::fromJson(parse(
            jsonText("{"
                     "'conversations': [{'phone': '1'}, 'junk', {'phone': 2}, {'phone': '3'}],"
                     "'me': 5, 'can_assign': true, 'can_ads': 1, 'labels': null}")));
        QCOMPARE(in.conversations.size(), 2);
        QCOMPARE(in.conversations.at(1).phone, QStringLiteral("3"));
        QCOMPARE(in.skipped, 2);
        QCOMPARE(in.me, std::optional<qint64>(5));
        QVERIFY(in.canAssign);
        // The number 1 is not taken as true, so a permission sent that way stays off.
        QVERIFY(!in.canAds);
        QVERIFY(WaInbox::empty().conversations.isEmpty() && !WaInbox::empty().me &&
                !WaInbox::empty().canManageBot);
    }

    void threadDefaults()
    {
        // An empty answer still gives a usable thread: window open, not opted out, status OPEN and
        // no lead.
        const WaThread bare = WaThread::fromJson(QJsonObject());
        QVERIFY(bare.windowOpen);
        QVERIFY(!bare.optOut.optedOut);
        QVERIFY(bare.optOut.at.isEmpty() && bare.optOut.by.isEmpty());
        QCOMPARE(bare.team.status, QStringLiteral("OPEN"));
        QVERIFY(!bare.lead);

        // Only a real false closes the window. Null and 0 leave it open, like a missing key.
        QVERIFY(WaThread::fromJson(parse(jsonText("{'window': {'open': null}}"))).windowOpen);
        QVERIFY(WaThread::fromJson(parse(jsonText("{'window': {'open': 0}}"))).windowOpen);
        QVERIFY(!WaThread::fromJson(parse(jsonText("{'window': {'open': false}}"))).windowOpen);
        // A null id means there is no lead, even with a name beside it. A text id is different and
        // fails the read.
        QVERIFY(!WaThread::fromJson(parse(jsonText("{'lead': {'id': null, 'name': 'x'}}"))).lead);

        const WaThread t = WaThread::fromJson(parse(jsonText(
            "{"
            "'messages': [{'direction': 'OUT', 'interactive': 'buttons', 'media_type': 'sticker'},"
            "{'id': 8, 'interactive': {'type': 'button', 'options': ['Yes', 2, null],"
            "'button': 'Yes'}}],"
            "'lead': {'id': 31, 'name': 'Asha', 'products': ['IPO', 5]},"
            "'opt_out': {'opted_out': true, 'by': 'Ravi'},"
            "'team': {'assigned_to': 4, 'status': 'PENDING'},"
            "'notes': [1, {'id': 2, 'text': 'call back', 'can_delete': true}],"
            "'scheduled': [{'id': 3, 'preview': 'Hi', 'send_at': '2026-03-18T10:00:00Z'}],"
            "'can_note': true}")));
        const WaMessage &first = t.messages.at(0);
        // A message without an id is kept and reads as id 0. Its interactive value is plain text,
        // not an object, so type, options and button stay empty.
        QCOMPARE(first.id, 0);
        QVERIFY(first.type.isEmpty() && first.options.isEmpty() && first.button.isEmpty());
        // A sticker counts as an image and as media.
        QVERIFY(first.isImage() && first.hasMedia() && first.isOut());
        // Options keep their positions: 2 becomes "2" and null becomes an empty string, so three
        // entries stay three.
        QCOMPARE(t.messages.at(1).options, (QStringList{"Yes", "2", ""}));
        QCOMPARE(t.lead->products, (QStringList{"IPO", "5"}));
        QVERIFY(t.optOut.optedOut);
        QCOMPARE(t.team.assignedTo, std::optional<qint64>(4));
        QCOMPARE(t.notes.size(), 1);
        QCOMPARE(t.skipped, 1); // the note that is no object
        QVERIFY(t.notes.first().canDelete);
        QCOMPARE(t.scheduled.first().preview, QStringLiteral("Hi"));
        QVERIFY(t.canNote && !t.canLabel);

        // A message not yet confirmed carries id -1, which mergeById treats apart from ids in the
        // answer.
        const WaMessage pending = WaMessage::pending(QStringLiteral("hello"));
        QCOMPARE(pending.id, -1);
        QVERIFY(pending.isOut() && !pending.hasMedia() && !pending.mediaUrl);
        QCOMPARE(pending.status, QStringLiteral("PENDING"));
    }

    void botLabels_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("label");
        // Plain literals are stored as QString when streamed into a row, so these cells match the
        // QString columns without wrapping.
        QTest::newRow("active") << "ACTIVE"
                                << ""
                                << ""
                                << "Bot is chatting";
        QTest::newRow("qualified") << "COMPLETED"
                                   << "QUALIFIED"
                                   << ""
                                   << "Qualified";
        QTest::newRow("not qualified") << "COMPLETED"
                                       << "NOT_QUALIFIED"
                                       << ""
                                       << "Not qualified";
        // COMPLETED without an outcome still needs a label, so it falls back to a general one.
        QTest::newRow("finished") << "COMPLETED"
                                  << ""
                                  << ""
                                  << "Bot finished";
        QTest::newRow("asked") << "HANDOFF"
                               << ""
                               << "ASKED_PERSON"
                               << "Asked for a person";
        QTest::newRow("unclear") << "HANDOFF"
                                 << ""
                                 << "UNCLEAR"
                                 << "Bot couldn't understand";
        QTest::newRow("stop") << "HANDOFF"
                              << ""
                              << "STOPPED"
                              << "Replied STOP";
        // A handoff reason the label code does not know gets the general handoff text.
        QTest::newRow("handoff other") << "HANDOFF"
                                       << ""
                                       << "X"
                                       << "Handed to team";
        QTest::newRow("expired") << "EXPIRED"
                                 << ""
                                 << ""
                                 << "Bot expired";
        // An unknown status is shown as it came, so a new one stays visible to the user.
        QTest::newRow("unknown") << "PAUSED"
                                 << ""
                                 << ""
                                 << "PAUSED";
    }
    void botLabels()
    {
        QFETCH(QString, status);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        QFETCH(QString, label);
        // Each row carries the same two answers. The object gives the pair Budget and "5", with
        // the number turned into text, and the bare "x" is dropped, leaving one.
        QJsonObject o{{"status", status},
                      {"outcome", outcome},
                      {"handoff_reason", reason},
                      {"answers", QJsonArray{QJsonObject{{"label", "Budget"}, {"value", 5}}, "x"}}};
        const std::optional<WaBotBrief> bot = WaBotBrief::fromJson(o);
        QVERIFY(bot);
        QCOMPARE(bot->statusLabel(), label);
        QCOMPARE(bot->answers.size(), 1);
        QCOMPARE(bot->answers.first().second, QStringLiteral("5"));
    }

    // A late answer never takes a message's delivery state back; new ids join in id order.
    void mergeMessagesById()
    {
        // The pending message has the lowest id but must stay at the end, so sorting by id alone
        // would break this.
        const QList<WaMessage> current{message(1, "READ", "a"), message(3, "SENT", "c"),
                                       message(-1, "PENDING", "typing")};
        const QList<WaMessage> incoming{message(2, "DELIVERED", "b"), message(1, "SENT", "a!"),
                                        message(3, "DELIVERED", "c"), message(0, "READ", "?")};
        // Message 2 is new and lands between 1 and 3. Message 1 keeps READ over the late SENT but
        // takes the text a!, and message 3 moves on from SENT to DELIVERED. The incoming message
        // with id 0 is left out, so the result is 1, 2, 3, -1.
        const QList<WaMessage> merged = WaMessage::mergeById(current, incoming);
        QCOMPARE(merged.size(), 4);
        QCOMPARE(merged.at(0).id, 1);
        QCOMPARE(merged.at(0).status, QStringLiteral("READ")); // stale SENT ignored
        QCOMPARE(merged.at(0).message, QStringLiteral("a!"));  // other fields take the answer's
        QCOMPARE(merged.at(1).id, 2);
        QCOMPARE(merged.at(2).status, QStringLiteral("DELIVERED"));
        QCOMPARE(merged.at(3).id, -1);
        // Merging a list with itself adds nothing, not even a second pending message, so the same
        // answer may arrive twice.
        QCOMPARE(WaMessage::mergeById(merged, merged).size(), 4);
    }

    void ruleReadAndWrite()
    {
        // A rule with no keys gets working defaults: active, priority 100, cooldown 60. Its id
        // stays empty, not 0.
        const AutoReplyRule fresh = AutoReplyRule::fromJson(QJsonObject());
        QVERIFY(fresh.isActive && !fresh.id);
        QCOMPARE(fresh.priority, 100);
        QCOMPARE(fresh.matchType, QStringLiteral("CONTAINS"));
        QCOMPARE(fresh.cooldownMinutes, 60);
        QCOMPARE(fresh.hits, 0);

        // Values of the wrong kind land on the same defaults as missing ones: 5.5 gives priority
        // 100 and '30' gives cooldown 60. The switches differ, since a null is_active leaves the
        // rule on while a text notify_team leaves that off.
        const AutoReplyRule odd = AutoReplyRule::fromJson(parse(jsonText(
            "{"
            "'is_active': null, 'notify_team': 'true', 'priority': 5.5, 'match_type': null,"
            "'cooldown_minutes': '30', 'name': 7}")));
        QVERIFY(odd.isActive);
        QVERIFY(!odd.notifyTeam);
        QCOMPARE(odd.priority, 100);
        QCOMPARE(odd.matchType, QStringLiteral("CONTAINS"));
        QCOMPARE(odd.cooldownMinutes, 60);
        QCOMPARE(odd.name, QStringLiteral("7"));
        QVERIFY(!AutoReplyRule::fromJson(parse(jsonText("{'is_active': false}"))).isActive);
        QCOMPARE(AutoReplyRule::fromJson(parse(jsonText("{'priority': '5'}"))).priority, 100);

        AutoReplyRule r;
        // Commas and semicolons split the keywords, the space and newline around each are trimmed,
        // and empty pieces are dropped. Seven pieces come down to three here.
        r.keywords = QStringLiteral("price, ,ipo;;\n  share ,,");
        QCOMPARE(r.keywordList(), (QStringList{"price", "ipo", "share"}));
        r.keywords.clear();
        QVERIFY(r.keywordList().isEmpty());

        r.id = 9;
        r.name = QStringLiteral("  Price  ");
        r.startFlow = 4;
        r.hits = 12;
        r.assignToName = QStringLiteral("Ravi");
        const QJsonObject body = r.toJson();
        // The count pins the written body, so adding or removing a key in toJson means changing
        // this number.
        QCOMPARE(body.keys().size(), 12);
        QCOMPARE(body.value("name").toString(), QStringLiteral("Price"));
        QCOMPARE(body.value("start_flow").toInteger(), 4);
        // An unset optional is written as an explicit null and its key is not left out.
        QVERIFY(body.value("add_label").isNull());
        QVERIFY(!body.contains("id") && !body.contains("hits"));
        // The copy trims the name as toJson does, yet keeps id and hits, which the body omits.
        const AutoReplyRule copy = r.editableCopy();
        QCOMPARE(copy.id, std::optional<qint64>(9));
        QCOMPARE(copy.name, QStringLiteral("Price"));
        QCOMPARE(copy.hits, 12);
        QCOMPARE(copy.assignToName, QStringLiteral("Ravi"));
    }

    void automationRead()
    {
        const WaAutomation empty = WaAutomation::fromJson(QJsonObject());
        QVERIFY(empty.settings.isEmpty() && empty.rules.isEmpty() && empty.stats7d.isEmpty());
        QVERIFY(!empty.openNow && !empty.aiAvailable);

        const WaAutomation a = WaAutomation::fromJson(
            parse(jsonText("{"
                           "'settings': {'away_text': 'Back soon', 'hours': {'mon': '9-6'}},"
                           "'switches': {'greeting': true, 'away': 'yes'},"
                           "'rules': ['x', {'id': 1, 'name': 'Price'}],"
                           "'labels': [{'id': 2, 'name': 'VIP', 'color': '#ff0000'}],"
                           "'flows': [{'id': 3, 'is_active': true, 'name': 'Qualify'}, 4],"
                           "'agents': [{'id': 5, 'name': 'Ravi'}],"
                           "'open_now': true, 'next_open': {'day': 'Mon', 'at': null},"
                           "'stats_7d': {'hits': 4, 'sent': '9'},"
                           "'match_types': [{'key': 'EXACT', 'label': 'Exact'}]}")));
        QCOMPARE(a.settings.value("away_text").toString(), QStringLiteral("Back soon"));
        QCOMPARE(a.switches.value("greeting"), true);
        QCOMPARE(a.switches.value("away"), false);
        // The text entry 'x' is dropped from the rules and the number 4 from the flows, while a
        // flow with a text id fails the whole read.
        QCOMPARE(a.rules.size(), 1);
        QCOMPARE(a.labels.first().qColor(), QColor(255, 0, 0));
        QCOMPARE(a.flows.size(), 1);
        QVERIFY(a.flows.first().isActive);
        QCOMPARE(a.agents.first().name, QStringLiteral("Ravi"));
        QVERIFY(a.openNow);
        // A null in next_open arrives as the text "null", unlike a null message option, which
        // becomes an empty string.
        QCOMPARE(a.nextOpen.value("at"), QStringLiteral("null"));
        QCOMPARE(a.stats7d.value("hits"), 4);
        // The count '9' is text, so it reads as 0.
        QCOMPARE(a.stats7d.value("sent"), 0);
        QCOMPARE(a.matchTypes.first().label, QStringLiteral("Exact"));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it;
// without that include the class's meta-object code would be missing at link time.
NORVANE_TEST(TstWaRecords)
#include "tst_wa_records.moc"
