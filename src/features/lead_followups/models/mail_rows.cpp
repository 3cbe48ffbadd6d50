/*
 * Turns a mail's JSON into the values a mailbox row shows, and a message's text into plain and
 * clickable pieces. The folder decides how direction and unread state are read, the portal which
 * name becomes the badge. For message text the steps run in order: textParts cuts it, richText
 * renders the parts with their index as link target, and linkTarget turns a chosen part's text
 * into a URL.
 */
#include "features/lead_followups/models/mail_rows.h"

#include "core/utils/link_helper.h"

#include <QRegularExpression>

namespace mail_rows {

namespace {

// Accepts counts sent as numbers or as text: " 12 " gives 12, while "abc", null or a missing field
// gives the fallback.
int wholeNumber(const QJsonValue &v, int fallback)
{
    if (v.isDouble())
        return static_cast<int>(v.toDouble());
    if (v.isString()) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        return ok ? n : fallback;
    }
    return fallback;
}

} // namespace

Look lookOf(const QJsonObject &mail, Folder folder, const QString &portal)
{
    Look look;
    const QJsonValue direction = mail.value(QStringLiteral("direction"));
    if (direction.isString())
        look.outgoing = mail_text::isOutgoing(mail);
    else // the folder's own rows: Sent and Drafts hold the user's mail
        look.outgoing = folder == Folder::sent || folder == Folder::drafts;
    // The row names the other party: the recipient of outgoing mail, the sender of incoming mail.
    look.address = mail.value(look.outgoing ? QStringLiteral("to_email") : QStringLiteral("from_email"))
                       .toString();
    look.badge = mail.value(portal == u"LMS" ? QStringLiteral("lead_name") : QStringLiteral("client_name"))
                     .toString();
    look.hasFiles = mail.value(QStringLiteral("has_attachment")).toBool();
    look.count = wholeNumber(mail.value(QStringLiteral("message_count")), 1);
    switch (folder) {
    case Folder::inbox:
    case Folder::sent:
        // The folders that isThreaded accepts are read by a count over the conversation; Spam
        // below uses the single mail's own flag.
        look.unread = wholeNumber(mail.value(QStringLiteral("unread_count")), 0) > 0;
        break;
    case Folder::spam:
        // Anything but a JSON true counts as unread, including a missing field or the number 1.
        look.unread = mail.value(QStringLiteral("is_read")) != QJsonValue(true);
        break;
    case Folder::drafts:
        look.unread = false;
        break;
    }
    look.time = mail_text::mailTime(mail_text::mailDate(mail));
    const QString subject = mail.value(QStringLiteral("subject")).toString();
    look.subject = subject.isEmpty() ? QStringLiteral("(no subject)") : subject;
    return look;
}

bool isThreaded(Folder folder)
{
    return folder == Folder::inbox || folder == Folder::sent;
}

QString emptyLabel(Folder folder)
{
    switch (folder) {
    case Folder::sent: return QStringLiteral("Nothing sent yet");
    case Folder::spam: return QStringLiteral("No spam");
    case Folder::drafts: return QStringLiteral("No drafts");
    case Folder::inbox: break;
    }
    return QStringLiteral("No mail yet");
}

QString folderIcon(Folder folder)
{
    switch (folder) {
    case Folder::sent: return QStringLiteral("➤");
    case Folder::spam: return QStringLiteral("⚠");
    case Folder::drafts: return QStringLiteral("✎");
    case Folder::inbox: break;
    }
    return QStringLiteral("📥");
}

QString folderTitle(Folder folder)
{
    switch (folder) {
    case Folder::sent: return QStringLiteral("Sent");
    case Folder::spam: return QStringLiteral("Spam");
    case Folder::drafts: return QStringLiteral("Drafts");
    case Folder::inbox: break;
    }
    return QStringLiteral("Inbox");
}

// No character is lost: the parts' texts joined in order give back the input. Neighbouring plain
// pieces are merged, so two plain parts never follow each other. An empty text gives an empty
// list.
QList<TextPart> textParts(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("((?:https?://|www\\.)[^\\s<>\u201C\u201D\u2018\u2019]+)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tail(QStringLiteral("[.,;:!?)\\]}>]+$"));
    QList<TextPart> parts;
    auto plain = [&parts](const QString &t) {
        if (t.isEmpty())
            return;
        if (!parts.isEmpty() && !parts.last().link)
            parts.last().text += t;
        else
            parts.append({t, false});
    };
    qsizetype at = 0;
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        plain(text.mid(at, m.capturedStart() - at));
        QString link = m.captured(1);
        const QRegularExpressionMatch cut = tail.match(link);
        // Trailing punctuation goes back to the plain text. A match ending in ")." gives up both
        // characters, and the text after the match then joins them in one part.
        const QString rest = cut.hasMatch() ? cut.captured(0) : QString();
        link.chop(rest.size());
        if (!link.isEmpty())
            parts.append({link, true});
        plain(rest);
        at = m.capturedEnd();
    }
    plain(text.mid(at));
    return parts;
}

QString richText(const QList<TextPart> &parts, const QString &linkColour)
{
    QString html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString escaped = parts[i].text.toHtmlEscaped();
        // The target is the part's index, counting plain parts too: in plain, link, plain it is 1.
        // Whoever handles the click must look it up in the same list. Colour and text are filled
        // in by a single arg call, so a "%2" or "%3" inside the link text is not taken for a
        // placeholder.
        if (parts[i].link)
            html += QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:underline;\">%3</a>")
                        .arg(i)
                        .arg(linkColour, escaped);
        else
            html += escaped;
    }
    // Without pre-wrap, rich text would collapse line breaks and runs of spaces.
    return QStringLiteral("<span style=\"white-space:pre-wrap;\">") + html + QStringLiteral("</span>");
}

QUrl linkTarget(const QString &link)
{
    // Only what the pattern finds: "www." gets "https://" in front; anything else must already
    // be an http(s) address (a "file:" or script address is not).
    const QString lower = link.toLower();
    QString address;
    // The prefix is tested on a lowercase copy, but the address keeps the original letters because
    // paths can be case-sensitive.
    if (lower.startsWith(QStringLiteral("www.")))
        address = QStringLiteral("https://") + link;
    else if (lower.startsWith(QStringLiteral("http://")) || lower.startsWith(QStringLiteral("https://")))
        address = link;
    else
        return {};
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl url(address, QUrl::StrictMode);
    return link_helper::isWebLink(url) ? url : QUrl();
}

} // namespace mail_rows
