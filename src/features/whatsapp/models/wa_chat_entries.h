#pragma once

// The rows of one chat as the message list shows them: messages and private notes in time
// order with a day mark before each new day, and the text being sent at the end. Plus the
// merge of a poll answer into the messages already shown.

#include "features/whatsapp/models/wa_thread.h"

#include <QList>
#include <QString>
#include <optional>

struct WaChatEntry
{
    enum class Kind { DayMark, Note, Message };
    Kind kind = Kind::Message;
    QString day;             // DayMark: the day key ("yyyy-MM-dd")
    WaNote note;             // Note
    WaMessage message;       // Message
    bool firstOfRun = false; // Message: starts a run of one side (sender line and tail)
};

namespace wa_chat {

// A note's day key: the date part of its time, empty when the time is too short.
QString noteDay(const WaNote &note);

// Notes go before the first message whose sort time is later than theirs; a note whose time
// does not parse holds itself and the later notes back until after the last message. A run is
// consecutive messages of one direction and one bot flag, not broken by a note or a day mark.
QList<WaChatEntry> buildEntries(const QList<WaMessage> &messages, const QList<WaNote> &notes,
                                const std::optional<QString> &pendingText);

// The media kind of a text like "[image]" left by an old message without its file, or empty.
QString legacyMediaKind(const WaMessage &message);

} // namespace wa_chat

namespace wa_chat {

// "Scheduled 5/3 2:07 PM: preview" with the time in this machine's zone (empty when send_at
// does not parse) and line breaks of the preview turned into blanks.
QString scheduledText(const WaScheduled &scheduled);

// The ad card's first line: "Came via <channel> (code <code>)" for a tracking code, else
// "Received via <channel>".
QString adSourceLine(const WaAdSource &ad);
// Campaign and ad set joined by " · "; else, with grey set, "Ad <id> -- campaign name not
// known yet"; else empty.
QString adCampaignLine(const WaAdSource &ad, bool *grey);

// The first blank-separated word of the trimmed title, for the "{{name}}" of quick texts.
QString firstName(const QString &title);

} // namespace wa_chat
