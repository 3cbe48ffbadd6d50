/*
 * Builds the row list of one chat and the short texts shown around it. buildEntries merges two
 * lists, messages and notes, in a single pass: a cursor moves through the notes while the messages
 * are walked, and day marks and run starts are worked out from what has already been put out. Both
 * lists are taken in the order given and are not sorted here. The remaining functions are
 * independent text helpers, of which scheduledText shares the time parsing with the merge.
 */
#include "features/whatsapp/models/wa_chat_entries.h"

#include "core/utils/date_utils.h"

#include <QDateTime>
#include <QRegularExpression>

namespace wa_chat {

namespace {

// Turns an invalid date into none, so callers cannot compare or format an unparsed time by
// mistake.
std::optional<QDateTime> readTime(const QString &text)
{
    const QDateTime dt = date_utils::parseMoment(text);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

} // namespace

QString noteDay(const WaNote &note)
{
    return note.at.size() < 10 ? QString() : note.at.left(10);
}

QList<WaChatEntry> buildEntries(const QList<WaMessage> &messages, const QList<WaNote> &notes,
                                const std::optional<QString> &pendingText)
{
    QList<WaChatEntry> out;
    QString lastDay;
    qsizetype cursor = 0;

    // Compares with the last marked day only, so a day that comes back after another one gets a
    // second mark. An empty day adds no mark and leaves lastDay as it was.
    const auto putDay = [&](const QString &day) {
        if (day.isEmpty() || day == lastDay)
            return;
        WaChatEntry e;
        e.kind = WaChatEntry::Kind::DayMark;
        e.day = day;
        out.append(e);
        lastDay = day;
    };
    // Puts out the waiting notes earlier than t, or the whole rest when t is none. The comparison
    // is strict: with notes at 10:00 and 10:05 and a message at 10:05, the first note goes before
    // the message and the second after it.
    const auto notesBefore = [&](const std::optional<QDateTime> &t) {
        while (cursor < notes.size()) {
            const WaNote &n = notes.at(cursor);
            if (t) {
                const auto at = readTime(n.at);
                if (!at || !(*at < *t))
                    return;
            }
            ++cursor;
            putDay(noteDay(n));
            WaChatEntry e;
            e.kind = WaChatEntry::Kind::Note;
            e.note = n;
            out.append(e);
        }
    };
    const auto putMessage = [&](const WaMessage &m) {
        WaChatEntry e;
        e.kind = WaChatEntry::Kind::Message;
        e.message = m;
        // Looks at the last row put out, whatever its kind, so this must run after the day mark
        // and the notes of the message have been added.
        const bool continues = !out.isEmpty() && out.last().kind == WaChatEntry::Kind::Message &&
                               out.last().message.direction == m.direction &&
                               out.last().message.sentByBot == m.sentByBot;
        e.firstOfRun = !continues;
        out.append(e);
    };

    for (const WaMessage &m : messages) {
        // Notes come before the message's own day mark, since they may belong to an earlier day. A
        // message whose time does not parse pulls no notes forward; they wait for the next one
        // that does.
        if (const auto ts = readTime(m.ts))
            notesBefore(ts);
        putDay(m.date);
        putMessage(m);
    }
    notesBefore(std::nullopt);
    // The pending text gets no day mark, but it can continue the run of the last message.
    if (pendingText)
        putMessage(WaMessage::pending(*pendingText));
    return out;
}

QString legacyMediaKind(const WaMessage &message)
{
    if (!message.mediaType.isEmpty())
        return {};
    static const QRegularExpression pattern(
        QStringLiteral("^\\[(image|video|audio|document|sticker)\\]$"));
    // The pattern is anchored and case-sensitive: "[image]" gives "image", while "[image] hello"
    // and "[Image]" give nothing.
    const auto match = pattern.match(message.message.trimmed());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace wa_chat

namespace wa_chat {

QString scheduledText(const WaScheduled &scheduled)
{
    QString when;
    if (const auto at = readTime(scheduled.sendAt)) {
        const QDateTime local = date_utils::toIst(*at); // business times are India time
        const int hour = local.time().hour();
        // Hours 0 and 12 both read 12, and 14 reads 2, so 14:07 on 5 March becomes "5/3 2:07 PM"
        // and 00:30 reads 12:30 AM.
        const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
        when = QStringLiteral("%1/%2 %3:%4 %5")
                   .arg(local.date().day())
                   .arg(local.date().month())
                   .arg(hour12)
                   .arg(local.time().minute(), 2, 10, QLatin1Char('0'))
                   .arg(hour >= 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
    }
    QString preview = scheduled.preview;
    // The pair goes first, so a Windows line break becomes one blank and not two.
    preview.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    preview.replace(QLatin1Char('\n'), QLatin1Char(' '));
    preview.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return QStringLiteral("Scheduled ") + when + QStringLiteral(": ") + preview;
}

QString adSourceLine(const WaAdSource &ad)
{
    if (ad.via == QLatin1String("CODE"))
        return QStringLiteral("Came via ") + ad.channelLabel + QStringLiteral(" (code ") + ad.code +
               QStringLiteral(")");
    return QStringLiteral("Received via ") + ad.channelLabel;
}

// Writes to grey on every path, so it must point to a bool. It is also set when the result is
// empty, not just for the "Ad" text.
QString adCampaignLine(const WaAdSource &ad, bool *grey)
{
    QStringList parts;
    if (!ad.campaign.isEmpty())
        parts << ad.campaign;
    if (!ad.adset.isEmpty())
        parts << ad.adset;
    *grey = parts.isEmpty();
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    if (!ad.adId.isEmpty())
        return QStringLiteral("Ad ") + ad.adId + QStringLiteral(" -- campaign name not known yet");
    return {};
}

QString firstName(const QString &title)
{
    // Without the trim, a leading blank would make the first section empty.
    const QString trimmed = title.trimmed();
    return trimmed.section(QLatin1Char(' '), 0, 0);
}

} // namespace wa_chat
