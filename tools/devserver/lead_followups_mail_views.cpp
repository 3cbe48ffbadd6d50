/*
 * Serves each person's mailbox from flat mail records, rebuilding the conversations on every
 * request. A request must pass worksMailbox for its portal, and the mails are then narrowed to the
 * signed-in owner, the portal, and the folder or thread_key. mailRowsOf turns mails into folder
 * rows, mailFolder cuts those into pages, and mailThread lists one conversation oldest first.
 * mailRead and mailSend write, and mails leave through shown, which takes the routing fields off.
 * What mailSend stores in thread_key and email_date decides which conversation a mail joins and
 * where it is listed.
 */
#include "lead_followups_mail_views.h"

#include "lead_views.h"
#include "payment_views.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace norvane::devserver::lead_followups {

namespace {

const QString kMessages = QStringLiteral("mail_messages");
constexpr int kPageSize = 20;

QString text(const QJsonObject &o, const char *key)
{
    return o.value(QLatin1String(key)).toString();
}

QDateTime dateOf(const QJsonObject &m)
{
    return QDateTime::fromString(text(m, "email_date"), Qt::ISODate);
}

// The calendar day of a mail in India, which the date filters go by. 19800 seconds is 5 hours 30
// minutes ahead of UTC, so a mail sent at 20:00 UTC on the 1st falls on the 2nd.
QDate indiaDate(const QJsonObject &m)
{
    return dateOf(m).toTimeZone(QTimeZone(19800)).date();
}

bool hasFiles(const QJsonObject &m)
{
    return !m.value(QLatin1String("attachments")).toArray().isEmpty();
}

// Upper-cased because it is compared exactly with the portal in the records; a query without a
// portal means CRM.
QString portalOf(const QUrlQuery &query)
{
    const QString p = query.queryItemValue(QStringLiteral("portal")).toUpper();
    return p.isEmpty() ? QStringLiteral("CRM") : p;
}

// The mail as the folders and conversations answer it.
QJsonObject shown(QJsonObject m)
{
    m.insert(QStringLiteral("has_attachment"), hasFiles(m));
    m.remove(QStringLiteral("portal"));
    m.remove(QStringLiteral("folder"));
    m.remove(QStringLiteral("owner"));
    return m;
}

// Orders by date, then by id, so that mails of the same second keep one fixed order and pages do
// not shuffle between requests. mailThread swaps the arguments to get oldest first.
bool newerFirst(const QJsonObject &a, const QJsonObject &b)
{
    const QDateTime da = dateOf(a), db = dateOf(b);
    if (da != db)
        return da > db;
    return a.value(QLatin1String("id")).toInteger() > b.value(QLatin1String("id")).toInteger();
}

// A conversation matches a search when one of its mails does.
bool matches(const QJsonObject &row, const QList<QJsonObject> &mails, const QUrlQuery &q, bool threaded)
{
    // The search goes through all the mails behind the row, so an Inbox conversation is also found
    // by words in a sent reply.
    const QString search = q.queryItemValue(QStringLiteral("search")).trimmed();
    if (!search.isEmpty()) {
        bool found = false;
        for (const QJsonObject &m : mails)
            for (const char *key : {"subject", "from_email", "to_email", "body"})
                found = found || text(m, key).contains(search, Qt::CaseInsensitive);
        if (!found)
            return false;
    }
    const QString read = q.queryItemValue(QStringLiteral("is_read"));
    if (!read.isEmpty()) {
        // A conversation counts as read when none of its received mails is unread; a single mail
        // has its own mark. A value other than true asks for the unread ones.
        const bool isRead = threaded ? row.value(QLatin1String("unread_count")).toInt() == 0
                                     : row.value(QLatin1String("is_read")).toBool();
        if (isRead != (read == u"true"))
            return false;
    }
    if (q.queryItemValue(QStringLiteral("has_attachment")) == u"true" &&
        !row.value(QLatin1String("has_attachment")).toBool())
        return false;
    // A missing or malformed date leaves its end of the range open, and both ends are inclusive.
    // For a conversation the day is that of its newest mail in the folder.
    const QDate from = QDate::fromString(q.queryItemValue(QStringLiteral("date_from")), Qt::ISODate);
    const QDate to = QDate::fromString(q.queryItemValue(QStringLiteral("date_to")), Qt::ISODate);
    const QDate day = indiaDate(row);
    if ((from.isValid() && day < from) || (to.isValid() && day > to))
        return false;
    return true;
}

stub::Response refusedMail(int status, const QString &error)
{
    return stub::Response::json(status, QJsonObject{{"error", error}});
}

// Whether the signed-in person works the portal's mailbox: the LMS one with the LMS mail right
// (the menu's "mailbox" module; an LMS role's defaults include it), the CRM one as a CRM person.
bool worksMailbox(const ViewContext &c, const QString &portal)
{
    if (portal.compare(u"LMS", Qt::CaseInsensitive) == 0)
        return leads::holdsLmsRight(
            c, {QStringLiteral("lms_mailbox_view"), QStringLiteral("lms_mailbox_edit")});
    if (portal.compare(u"CRM", Qt::CaseInsensitive) == 0)
        return payments::inCrm(c);
    // A portal of another name is nobody's mailbox, so asking for its folder ends in 403.
    return false;
}

stub::Response notPermitted()
{
    return refusedMail(403, QStringLiteral("You do not have permission to perform this action."));
}

// The signed-in person's address, from which their mailbox sends.
QString addressOf(const ViewContext &c)
{
    for (const QJsonValue &v : c.store.all(QStringLiteral("people")))
        if (text(v.toObject(), "username") == c.creator)
            return text(v.toObject(), "email");
    return QString();
}

// The signed-in person's own mailbox: the mails whose owner they are.
QJsonArray ownMails(const ViewContext &c)
{
    QJsonArray out;
    // An empty username must own nothing: text gives an empty string for a missing owner, so
    // without this test ownerless mails would match it.
    for (const QJsonValue &v : c.store.all(kMessages))
        if (!c.creator.isEmpty() && text(v.toObject(), "owner") == c.creator)
            out.append(v);
    return out;
}

} // namespace

// Builds the rows together with the mails behind each one and filters last, because the search and
// the unread filter need the whole conversation. rows and rowMails must stay in step, index by
// index.
QJsonArray mailRowsOf(const QJsonArray &messages, const QString &folder, const QUrlQuery &query)
{
    const QString portal = portalOf(query);
    const QString code = folder.toUpper();
    QList<QJsonObject> mine;
    for (const QJsonValue &v : messages) {
        const QJsonObject m = v.toObject();
        if (text(m, "portal") == portal)
            mine.append(m);
    }
    std::sort(mine.begin(), mine.end(), newerFirst);
    QList<QJsonObject> rows;
    QList<QList<QJsonObject>> rowMails;
    const bool threaded = code == u"INBOX" || code == u"SENT";
    if (threaded) {
        // One row a conversation: its newest mail of the folder, with the conversation's counts.
        QHash<QString, QList<QJsonObject>> threads;
        // Conversations are gathered from both folders whichever is asked for, so Inbox rows count
        // the sent replies too. Spam and drafts stay out of the counts even when they share a
        // thread_key.
        for (const QJsonObject &m : std::as_const(mine))
            if (text(m, "folder") == u"INBOX" || text(m, "folder") == u"SENT")
                threads[text(m, "thread_key")].append(m);
        QSet<QString> done;
        for (const QJsonObject &m : std::as_const(mine)) {
            const QString key = text(m, "thread_key");
            // The mails are sorted newest first, so the first one met of a conversation in this
            // folder is its newest there, and later ones are skipped.
            if (text(m, "folder") != code || done.contains(key))
                continue;
            done.insert(key);
            const QList<QJsonObject> &all = threads.value(key);
            int unread = 0;
            bool files = false;
            for (const QJsonObject &t : all) {
                // Sent mails do not count as unread. Two received mails, one of them read, and one
                // sent mail give unread_count 1 and message_count 3.
                if (text(t, "direction") == u"RECEIVED" && !t.value(QLatin1String("is_read")).toBool())
                    ++unread;
                files = files || hasFiles(t);
            }
            QJsonObject row = shown(m);
            row.remove(QStringLiteral("attachments"));
            row.insert(QStringLiteral("unread_count"), unread);
            row.insert(QStringLiteral("message_count"), static_cast<int>(all.size()));
            row.insert(QStringLiteral("has_attachment"), files);
            rows.append(row);
            rowMails.append(all);
        }
    } else {
        for (const QJsonObject &m : std::as_const(mine))
            if (text(m, "folder") == code) {
                rows.append(shown(m));
                rowMails.append({m});
            }
    }
    QJsonArray out;
    for (qsizetype i = 0; i < rows.size(); ++i)
        if (matches(rows[i], rowMails[i], query, threaded))
            out.append(rows[i]);
    return out;
}

stub::Response mailFolder(const ViewContext &c)
{
    const QStringList segments = c.request.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QString folder = segments.isEmpty() ? QString() : segments.last();
    if (!worksMailbox(c, portalOf(c.request.query)))
        return notPermitted();
    const QJsonArray rows = mailRowsOf(ownMails(c), folder, c.request.query);
    // A page that is missing, not a number or below 1 becomes page 1.
    const int page = qMax(1, c.request.query.queryItemValue(QStringLiteral("page")).toInt());
    QJsonArray results;
    // With 45 rows, page 3 gives the rows at index 40 to 44 and no next link; a page past the end
    // gives an empty list.
    for (qsizetype i = qsizetype(page - 1) * kPageSize; i < rows.size() && i < qsizetype(page) * kPageSize; ++i)
        results.append(rows.at(i));
    auto pageLink = [&c](int n) {
        // Keeps the other query items, so that the portal and the filters carry over to the
        // neighbouring page.
        QUrlQuery q = c.request.query;
        q.removeAllQueryItems(QStringLiteral("page"));
        q.addQueryItem(QStringLiteral("page"), QString::number(n));
        return QJsonValue(c.request.path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded));
    };
    const bool more = qsizetype(page) * kPageSize < rows.size();
    return stub::Response::json(200, QJsonObject{{"count", rows.size()},
                                                 {"next", more ? pageLink(page + 1) : QJsonValue()},
                                                 {"previous", page > 1 ? pageLink(page - 1) : QJsonValue()},
                                                 {"results", results}});
}

stub::Response mailThread(const ViewContext &c)
{
    static const QString prefix = QStringLiteral("/api/mailbox/thread/");
    QString key = c.request.path.mid(prefix.size());
    if (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    const QString portal = portalOf(c.request.query);
    if (!worksMailbox(c, portal))
        return notPermitted();
    QList<QJsonObject> mails;
    for (const QJsonValue &v : ownMails(c)) {
        const QJsonObject m = v.toObject();
        if (text(m, "portal") == portal && text(m, "thread_key") == key &&
            (text(m, "folder") == u"INBOX" || text(m, "folder") == u"SENT"))
            mails.append(m);
    }
    if (mails.isEmpty())
        return refusedMail(404, QStringLiteral("Conversation not found"));
    std::sort(mails.begin(), mails.end(), [](const QJsonObject &a, const QJsonObject &b) { return newerFirst(b, a); });
    QJsonArray out;
    for (const QJsonObject &m : std::as_const(mails))
        out.append(shown(m));
    return stub::Response::json(200, out);
}

stub::Response mailRead(const ViewContext &c)
{
    const qint64 id = c.ids.isEmpty() ? 0 : c.ids.first();
    const std::optional<QJsonObject> mail = c.store.find(kMessages, id);
    const QString portal = c.request.json().toObject().value(QLatin1String("portal")).toString();
    // Someone with neither mailbox is turned away before anything is said about the mail. Another
    // person's mail and a wrong portal both answer 404, and the right for the mail's own portal is
    // tested last.
    if (!worksMailbox(c, QStringLiteral("LMS")) && !worksMailbox(c, QStringLiteral("CRM")))
        return notPermitted();
    if (!mail || text(*mail, "portal") != portal || text(*mail, "owner") != c.creator)
        return refusedMail(404, QStringLiteral("Mail not found"));
    if (!worksMailbox(c, portal))
        return notPermitted();
    const std::optional<QJsonObject> updated = c.store.update(kMessages, id, {{"is_read", true}});
    return stub::Response::json(200, shown(*updated));
}

stub::Response mailSend(const ViewContext &c)
{
    const QJsonObject body = c.request.json().toObject();
    const QString to = text(body, "to_email").trimmed();
    const QString subject = text(body, "subject").trimmed();
    const QString message = text(body, "message").trimmed();
    const QString portal = text(body, "portal").toUpper();
    if (!worksMailbox(c, QStringLiteral("LMS")) && !worksMailbox(c, QStringLiteral("CRM")))
        return notPermitted();
    if (portal != u"LMS" && portal != u"CRM")
        return refusedMail(400, QStringLiteral("Unknown portal"));
    if (!worksMailbox(c, portal))
        return notPermitted();
    if (to.isEmpty() || subject.isEmpty() || message.isEmpty())
        return refusedMail(400, QStringLiteral("to_email, subject and message are required"));
    // Spaces, commas and semicolons are not allowed, so a list of recipients is refused, and so is
    // a domain without a dot.
    static const QRegularExpression address(QStringLiteral("^[^@\\s,;]+@[^@\\s,;]+\\.[^@\\s,;]+$"));
    if (!address.match(to).hasMatch())
        return refusedMail(400, QStringLiteral("Enter a valid email address."));
    const QString scope = QStringLiteral("mail_send");
    const QByteArray idem = c.request.header("Idempotency-Key");
    if (c.store.keyUsed(scope, idem))
        return stub::Response::json(201, QJsonObject{{"status", "sent"}});
    // The key is marked used only after the checks above, so a refused send can be corrected and
    // sent again with the same key. A repeat of an accepted one answers 201 without a second mail.
    c.store.useKey(scope, idem);
    // A reply joins the newest conversation of this portal with that subject and address.
    static const QRegularExpression re(QStringLiteral("^\\s*re:\\s*"), QRegularExpression::CaseInsensitiveOption);
    // One leading "re:" comes off both subjects and case is ignored, so "Re: Fees" joins the
    // conversation of "fees".
    QString base = subject;
    base.remove(re);
    QString key;
    QDateTime newest;
    QDateTime latest; // the portal's newest mail of any conversation
    QJsonObject linked;
    const QJsonArray own = ownMails(c);
    for (const QJsonValue &v : own) {
        const QJsonObject m = v.toObject();
        if (text(m, "portal") != portal)
            continue;
        if (const QDateTime at = dateOf(m); at.isValid() && (!latest.isValid() || at > latest))
            latest = at;
        QString other = text(m, "subject");
        other.remove(re);
        // The other party may be sender or receiver, so an answer to a received mail and a second
        // mail after a sent one both find their conversation.
        const bool withThem = text(m, "from_email") == to || text(m, "to_email") == to;
        if (other.compare(base, Qt::CaseInsensitive) == 0 && withThem && dateOf(m) > newest) {
            newest = dateOf(m);
            key = text(m, "thread_key");
            linked = m;
        }
    }
    QJsonObject record{{"portal", portal},
                       {"owner", c.creator},
                       {"folder", "SENT"},
                       {"direction", "SENT"},
                       {"from_email", addressOf(c)},
                       {"to_email", to},
                       {"subject", subject},
                       {"body", message},
                       {"is_read", true},
                       {"attachments", QJsonArray{}},
                       {"email_date", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}};
    // Names are carried over from the mail being joined; a new conversation has none to copy.
    for (const char *k : {"lead_name", "client_name", "client_code"})
        if (linked.contains(QLatin1String(k)))
            record.insert(QLatin1String(k), linked.value(QLatin1String(k)));
    // Never dated before the portal's newest mail (fixture days hold set times, later today
    // ones included), so that what is sent heads Sent and ends its conversation.
    QDateTime when = QDateTime::currentDateTimeUtc();
    // If the newest mail is dated 18:00 and it is now 15:00, the new one gets 18:01. The result
    // replaces the email_date already put into the record.
    if (latest.isValid() && latest.addSecs(60) > when)
        when = latest.addSecs(60).toUTC();
    record.insert(QStringLiteral("email_date"), when.toString(Qt::ISODate));
    QJsonObject made = c.store.create(kMessages, record, idem);
    // A new conversation takes its key from the record's id, which exists only after create, so
    // the key is written in a second step: an LMS mail with id 57 gets lms-sent-57.
    if (key.isEmpty())
        key = QStringLiteral("%1-sent-%2").arg(portal.toLower()).arg(made.value(QLatin1String("id")).toInteger());
    made = *c.store.update(kMessages, made.value(QLatin1String("id")).toInteger(), {{"thread_key", key}});
    return stub::Response::json(201, shown(made));
}

} // namespace norvane::devserver::lead_followups
