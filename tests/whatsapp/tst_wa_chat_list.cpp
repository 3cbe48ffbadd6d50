/*
 * Checks how a chat's messages, notes and pending text become rows, and how those rows behave in
 * the model and the delegate. Small builders make messages and notes from an id and a time string,
 * wa_chat::buildEntries orders them into entries, and shape flattens the entries to strings so
 * that a whole layout is compared at once. The model and height tests pass such entries through
 * setEntries, then look at signals, roles or a row's height. Qt Test runs a slot with a matching
 * _data slot once per table row and the others once. The remaining slots call text helpers
 * directly, without a model.
 */
#include "chat_fixture.h"
#include "support/machine_zone.h"
#include "support/norvane_test.h"

#include "features/whatsapp/models/wa_chat_entries.h"
#include "features/whatsapp/models/wa_chat_list_model.h"
#include "features/whatsapp/widgets/wa_chat_delegate.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

WaMessage entryMsg(qint64 id, const QString &ts, const QString &dir = "IN", bool bot = false)
{
    WaMessage m;
    m.id = id;
    m.direction = dir;
    m.message = QStringLiteral("m%1").arg(id);
    m.ts = ts;
    // The day is the first ten characters, so 2026-03-05T10:00:00+05:30 gives 2026-03-05. A
    // shorter text such as "soon" leaves the date empty, and the table below expects no day mark
    // for that message.
    m.date = ts.size() >= 10 ? ts.left(10) : QString();
    m.sentByBot = bot;
    return m;
}

// Sets no day of its own: the day marks expected beside notes have to come from the time in at.
WaNote entryNote(qint64 id, const QString &at)
{
    WaNote n;
    n.id = id;
    n.text = QStringLiteral("n%1").arg(id);
    n.at = at;
    return n;
}

// The entries as "D:day", "N:id", "M:id" and "M:id*" for the first of a run.
QStringList shape(const QList<WaChatEntry> &entries)
{
    QStringList out;
    for (const WaChatEntry &e : entries) {
        switch (e.kind) {
        case WaChatEntry::Kind::DayMark:
            out << "D:" + e.day;
            break;
        case WaChatEntry::Kind::Note:
            out << QStringLiteral("N:%1").arg(e.note.id);
            break;
        case WaChatEntry::Kind::Message:
            // The pending text appears here as M:-1, because its entry carries the id -1.
            out << QStringLiteral("M:%1%2").arg(e.message.id).arg(e.firstOfRun ? "*" : "");
            break;
        }
    }
    return out;
}

// The offset is part of each text, so these instants are the same in every machine zone. The first
// two are an hour apart on one day; the third falls on the next day.
const QString kDay1 = QStringLiteral("2026-03-05T10:00:00+05:30");
const QString kDay1Later = QStringLiteral("2026-03-05T11:00:00+05:30");
const QString kDay2 = QStringLiteral("2026-03-06T09:00:00+05:30");

} // namespace

// The rows of the message list: notes placed by time, day marks, runs and the pending text,
// and a model that inserts new rows instead of resetting.
class TstWaChatList : public QObject
{
    Q_OBJECT
private slots:
    void entries_data()
    {
        QTest::addColumn<QList<WaMessage>>("messages");
        QTest::addColumn<QList<WaNote>>("notes");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QStringList>("expected");

        // The tie case: note 7 and message 1 are both at 10:00, and the message wins the earlier
        // place.
        QTest::newRow("note at a message's instant goes after it")
            << QList<WaMessage>{entryMsg(1, kDay1), entryMsg(2, kDay1Later)}
            << QList<WaNote>{entryNote(7, kDay1)} << false
            << QStringList{"D:2026-03-05", "M:1*", "N:7", "M:2*"};
        // The day mark belongs to whichever entry opens the day, here the note; the message after
        // it gets no second mark.
        QTest::newRow("earlier note goes before")
            << QList<WaMessage>{entryMsg(1, kDay1Later)} << QList<WaNote>{entryNote(7, kDay1)}
            << false << QStringList{"D:2026-03-05", "N:7", "M:1*"};
        // Both notes share 6 March, so a single mark stands before the first of them.
        QTest::newRow("later notes after the last message, with their day")
            << QList<WaMessage>{entryMsg(1, kDay1)}
            << QList<WaNote>{entryNote(7, kDay2), entryNote(8, kDay2)} << false
            << QStringList{"D:2026-03-05", "M:1*", "D:2026-03-06", "N:7", "N:8"};
        QTest::newRow("no messages: every note")
            << QList<WaMessage>{} << QList<WaNote>{entryNote(7, kDay1), entryNote(8, kDay2)}
            << false << QStringList{"D:2026-03-05", "N:7", "D:2026-03-06", "N:8"};
        // "soon" can't be compared with a note's time, so message 1 goes first and note 7 waits
        // for message 2, whose time is known to be later.
        QTest::newRow("message without a time takes no notes before it")
            << QList<WaMessage>{entryMsg(1, "soon"), entryMsg(2, kDay2)}
            << QList<WaNote>{entryNote(7, kDay1)} << false
            << QStringList{"M:1*", "D:2026-03-05", "N:7", "D:2026-03-06", "M:2*"};
        // Notes are placed in the order given. Note 8 has message 1's time but stays behind note
        // 7, whose time can't be read, and both land after the last message. The mark for 5 March
        // then appears a second time, because the day shown just before was 6 March.
        QTest::newRow("unreadable note time holds the rest back")
            << QList<WaMessage>{entryMsg(1, kDay1), entryMsg(2, kDay2)}
            << QList<WaNote>{entryNote(7, "x"), entryNote(8, kDay1)} << false
            << QStringList{"D:2026-03-05", "M:1*",         "D:2026-03-06", "M:2*",
                           "N:7",          "D:2026-03-05", "N:8"};
        // Message 2 continues the run of message 1, and message 3 breaks it by its bot flag alone.
        // Note 7 at 10:30 falls between 10:00 and 11:00, ahead of message 4.
        QTest::newRow("runs: direction and bot flag, broken by a note")
            << QList<WaMessage>{entryMsg(1, kDay1, "OUT"), entryMsg(2, kDay1, "OUT"),
                                entryMsg(3, kDay1, "OUT", true), entryMsg(4, kDay1Later, "OUT")}
            << QList<WaNote>{entryNote(7, "2026-03-05T10:30:00+05:30")} << false
            << QStringList{"D:2026-03-05", "M:1*", "M:2", "M:3*", "N:7", "M:4*"};
        // No star on M:-1: the pending text counts as outgoing and not from the bot, the same as
        // message 1.
        QTest::newRow("pending continues an agents' run, last after notes")
            << QList<WaMessage>{entryMsg(1, kDay1, "OUT")} << QList<WaNote>{} << true
            << QStringList{"D:2026-03-05", "M:1*", "M:-1"};
        QTest::newRow("pending after incoming starts a run")
            << QList<WaMessage>{entryMsg(1, kDay1)} << QList<WaNote>{entryNote(7, kDay2)} << true
            << QStringList{"D:2026-03-05", "M:1*", "D:2026-03-06", "N:7", "M:-1*"};
    }
    void entries()
    {
        QFETCH(QList<WaMessage>, messages);
        QFETCH(QList<WaNote>, notes);
        QFETCH(bool, pending);
        QFETCH(QStringList, expected);
        // The explicit optional type gives both branches of the conditional a common type; a bare
        // string literal beside std::nullopt would not compile. With nullopt no pending row is
        // built.
        const auto entries = wa_chat::buildEntries(
            messages, notes, pending ? std::optional<QString>("typing") : std::nullopt);
        QCOMPARE(shape(entries), expected);
        // A failed QCOMPARE leaves the slot, so last() is reached only once the shape has matched
        // and the list is known to hold the pending row.
        if (pending)
            QCOMPARE(entries.last().message.status, QStringLiteral("PENDING"));
    }

    // A note's zone-less time is India time when it is placed among the messages.
    void zonelessNoteTimeIsIndiaTime()
    {
        // Named, so that it lives to the end of the slot. Read as New York time, 10:30 would be
        // 21:00 in India and the note would land after message 2; read as India time it falls
        // between 10:00 and 11:00.
        const norvane::test::MachineZone zone("America/New_York");
        const auto entries =
            wa_chat::buildEntries({entryMsg(1, kDay1), entryMsg(2, kDay1Later)},
                                  {entryNote(7, "2026-03-05T10:30:00")}, std::nullopt);
        QCOMPARE(shape(entries), (QStringList{"D:2026-03-05", "M:1*", "N:7", "M:2*"}));
    }

    // A kind is expected only when the media type is empty and the whole text, blanks at the ends
    // aside, is one known word in brackets. An unknown word, a real media type or text around the
    // brackets gives an empty kind.
    void legacyMedia_data()
    {
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::newRow("image with blanks") << ""
                                           << "  [image] "
                                           << "image";
        QTest::newRow("sticker") << ""
                                 << "[sticker]"
                                 << "sticker";
        QTest::newRow("document") << ""
                                  << "[document]"
                                  << "document";
        QTest::newRow("other word") << ""
                                    << "[photo]"
                                    << "";
        QTest::newRow("real media") << "image"
                                    << "[image]"
                                    << "";
        QTest::newRow("inside a sentence") << ""
                                           << "see [image]"
                                           << "";
    }
    void legacyMedia()
    {
        QFETCH(QString, mediaType);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        WaMessage m;
        m.mediaType = mediaType;
        m.message = text;
        QCOMPARE(wa_chat::legacyMediaKind(m), kind);
    }

    // New messages are inserted after the rows already shown, a tick change updates its row,
    // and the pending bubble giving way to the real message touches only the end.
    void modelUpdatesInPlace()
    {
        WaChatListModel model;
        // Checks the model's own consistency as its signals arrive and reports a breach as a test
        // failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The spies are connected before the first setEntries, so the zero resets expected later
        // cover the first fill too.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QList<WaMessage> list{entryMsg(1, kDay1), entryMsg(2, kDay1, "OUT")};
        list[1].status = "SENT";
        model.setEntries(wa_chat::buildEntries(list, {}, QStringLiteral("hello")));
        // Four rows: the day mark, messages 1 and 2, and the pending text at row 3.
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.index(3).data(WaChatListModel::IdRole).toLongLong(), -1);

        list[1].status = "READ";
        // Message 3 arrives as the pending text goes, so the count stays at four. The id at row 3,
        // which goes from -1 to 3, is what shows the exchange.
        list << entryMsg(3, kDay1Later, "OUT");
        model.setEntries(wa_chat::buildEntries(list, {}, std::nullopt));
        QCOMPARE(model.rowCount(), 4);
        // Row 2 is message 2, since the day mark takes row 0.
        QCOMPARE(model.index(2).data(WaChatListModel::StatusRole).toString(),
                 QStringLiteral("READ"));
        QCOMPARE(model.index(3).data(WaChatListModel::IdRole).toLongLong(), 3);
        QCOMPARE(resets.size(), 0);
        QVERIFY(changed.size() >= 1);

        // Drops the insertions recorded by the two earlier calls, so the count below belongs to
        // the repeated call alone.
        inserted.clear();
        model.setEntries(wa_chat::buildEntries(list, {}, std::nullopt));
        QCOMPARE(inserted.size(), 0); // nothing new, nothing done
        QCOMPARE(resets.size(), 0);
    }

    // The second line joins campaign and ad set with a dot, uses the ad set alone when there is no
    // campaign, falls back to the ad id, and is empty when none is known. The via value picks the
    // opening words of the first line.
    void adCardLines_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<QString>("adset");
        QTest::addColumn<QString>("adId");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("second");
        QTest::newRow("code without its text") << "CODE"
                                               << ""
                                               << "Diwali"
                                               << "Pune"
                                               << ""
                                               << "Came via Meta (code )"
                                               << "Diwali · Pune";
        QTest::newRow("ad set only") << "AD"
                                     << ""
                                     << ""
                                     << "Pune"
                                     << ""
                                     << "Received via Meta"
                                     << "Pune";
        QTest::newRow("ad id only") << "AD"
                                    << ""
                                    << ""
                                    << ""
                                    << "77"
                                    << "Received via Meta"
                                    << "Ad 77 -- campaign name not known yet";
        QTest::newRow("nothing known") << "AD"
                                       << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "Received via Meta"
                                       << "";
    }
    void adCardLines()
    {
        QFETCH(QString, via);
        QFETCH(QString, code);
        QFETCH(QString, campaign);
        QFETCH(QString, adset);
        QFETCH(QString, adId);
        QFETCH(QString, source);
        QFETCH(QString, second);
        WaAdSource ad;
        ad.channelLabel = QStringLiteral("Meta");
        ad.via = via;
        ad.code = code;
        ad.campaign = campaign;
        ad.adset = adset;
        ad.adId = adId;
        // Starts false, so a true value below can only have been set by adCampaignLine.
        bool grey = false;
        QCOMPARE(wa_chat::adSourceLine(ad), source);
        QCOMPARE(wa_chat::adCampaignLine(ad, &grey), second);
        // Grey is expected whenever both names are missing, which includes the row where the
        // second line is empty.
        QCOMPARE(grey, campaign.isEmpty() && adset.isEmpty());
    }

    // A line break in a message or a note starts a new line in its bubble: a template's header
    // stands above its body.
    void lineBreaksStartNewLines_data()
    {
        QTest::addColumn<bool>("note");
        QTest::newRow("message") << false;
        QTest::newRow("note") << true;
    }
    void lineBreaksStartNewLines()
    {
        QFETCH(bool, note);
        WaChatListModel model;
        WaChatImages images;
        // The delegate is given the addresses of the model and the images, so it is declared after
        // them and destroyed before them.
        WaChatDelegate delegate(&model, &images);
        // Refills the one model with a single message or note and returns the height of its
        // bubble. Row 0 is the day mark, so the last row is the one measured.
        const auto height = [&](const QString &text) {
            QList<WaMessage> messages;
            QList<WaNote> notes;
            if (note) {
                WaNote n = entryNote(1, kDay1);
                n.text = text;
                notes << n;
            } else {
                WaMessage m = entryMsg(1, kDay1, "OUT");
                m.message = text;
                messages << m;
            }
            model.setEntries(wa_chat::buildEntries(messages, notes, std::nullopt));
            QStyleOptionViewItem option;
            // The width is the same for each text, which leaves the line breaks as the cause of a
            // difference in height.
            option.rect = QRect(0, 0, 700, 40);
            return delegate.sizeHint(option, model.index(model.rowCount() - 1)).height();
        };
        const int one = height(QStringLiteral("Hello Meera"));
        const int two = height(QStringLiteral("Hello\nMeera"));
        const int three = height(QStringLiteral("Hello\n\nMeera"));
        // Needed before the next check, which would also hold if all three heights were equal.
        QVERIFY2(two > one, qPrintable(QStringLiteral("%1 vs %2").arg(two).arg(one)));
        // The blank line must add as much as the first break did; if empty lines were dropped,
        // three would equal two. Comparing differences keeps font sizes out of the test.
        QCOMPARE(three - two, two - one);
    }

    void firstNameForMergeFields()
    {
        // Leading blanks are skipped and the name ends at the next blank. A single word comes back
        // whole and a null name gives an empty one.
        QCOMPARE(wa_chat::firstName(QStringLiteral("  Asha Rao")), QStringLiteral("Asha"));
        QCOMPARE(wa_chat::firstName(QStringLiteral("Vikram")), QStringLiteral("Vikram"));
        QCOMPARE(wa_chat::firstName(QString()), QString());
    }

    // Scheduled times show in India time, whatever the machine's zone.
    void scheduledText_data()
    {
        QTest::addColumn<QString>("sendAt");
        QTest::addColumn<QString>("expected");
        // 18:30 UTC plus 5:30 is midnight on 5 March, so the date moves on as well. Midnight and
        // noon both print as 12, told apart by AM and PM; day and month have no leading zeros.
        QTest::newRow("midnight") << "2026-03-04T18:30:00Z"
                                  << "Scheduled 5/3 12:00 AM: Hi there";
        QTest::newRow("noon") << "2026-03-05T06:30:00Z"
                              << "Scheduled 5/3 12:00 PM: Hi there";
        QTest::newRow("morning") << "2026-03-05T04:30:00Z"
                                 << "Scheduled 5/3 10:00 AM: Hi there";
        QTest::newRow("afternoon") << "2026-03-05T14:07:00+05:30"
                                   << "Scheduled 5/3 2:07 PM: Hi there";
        // Taken as New York time, this would print as 9:37 AM on 6/3.
        QTest::newRow("no zone: India time") << "2026-03-05T23:07:00"
                                             << "Scheduled 5/3 11:07 PM: Hi there";
    }
    void scheduledText()
    {
        QFETCH(QString, sendAt);
        QFETCH(QString, expected);
        const norvane::test::MachineZone zone("America/New_York");
        WaScheduled s;
        // The line break comes out as a space, so the scheduled text stays on one line.
        s.preview = QStringLiteral("Hi\nthere");
        s.sendAt = sendAt;
        QCOMPARE(wa_chat::scheduledText(s), expected);
        // A time that can't be read leaves its place empty, and the preview still follows the
        // colon.
        s.sendAt = QStringLiteral("later");
        QCOMPARE(wa_chat::scheduledText(s), QStringLiteral("Scheduled : Hi there"));
    }
};
// The .moc include below is needed because a Q_OBJECT class is defined in a .cpp file; without it
// the class's meta-object would be undefined at link time.
NORVANE_TEST(TstWaChatList)

#include "tst_wa_chat_list.moc"
