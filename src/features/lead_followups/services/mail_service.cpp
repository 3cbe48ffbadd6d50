/*
 * Talks to the backend's mailbox and prepares mail values for display. Reads go through
 * getMailbox, which turns a refusal into an AppError and hands back parsed JSON whose shape the
 * caller must check; folder lists and conversations then drop unusable items and count them.
 * Marking as read and sending build their own requests on the shared headers() helper. The
 * mail_text functions are separate: they work on a mail's JSON or plain values and send nothing.
 */
#include "features/lead_followups/services/mail_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/net/query.h"
#include "core/net/record_path.h"
#include "core/session/auth_service.h"
#include "core/session/session_state.h"

#include "core/utils/date_utils.h"

#include <QJsonArray>
#include <QLocale>
#include <QJsonDocument>
#include <QUrl>

namespace {

// With no message in the body, a status of 502 reads "The mailbox answered 502".
QString refusal(const net::Response &r)
{
    const QString message = net::answerMessage(r.body);
    return message.isEmpty() ? QStringLiteral("The mailbox answered %1").arg(r.status) : message;
}

QCoro::Task<net::Headers> headers()
{
    net::Headers h = co_await AuthService::requireAuthHeaders();
    h.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
    co_return h;
}

// The mailbox's answer to a GET of url, read as JSON; a refusal is an AppError.
QCoro::Task<QJsonDocument> getMailbox(QString url)
{
    const net::Headers h = co_await headers();
    auto getting = net::get(url, h);
    const net::Response r = co_await std::move(getting);
    if (!r.isSuccess())
        throw AppError(refusal(r), r.status);
    // The parse result is not checked here: an unreadable body gives a null document, neither
    // array nor object, which fetchFolder and fetchThread each reject.
    co_return QJsonDocument::fromJson(r.body);
}

// The mails of a folder answer: its objects (one without a readable id is listed, and cannot be
// opened); any other item is counted in *skipped.
QList<QJsonObject> mailRows(const QJsonArray &items, int *skipped)
{
    // The identity reader accepts any object unchanged. skipped is written without a null test, so
    // callers must pass a real address.
    const auto read = json::readList<QJsonObject>(items, [](const QJsonObject &o) { return o; });
    *skipped = read.skipped;
    return read.items;
}

QString folderPath(MailService::Folder f)
{
    switch (f) {
    case MailService::Folder::inbox: return QStringLiteral("/mailbox/inbox/");
    case MailService::Folder::sent: return QStringLiteral("/mailbox/sent/");
    case MailService::Folder::spam: return QStringLiteral("/mailbox/spam/");
    // drafts leaves the switch for the return below it, which also gives the function a result on
    // every path.
    case MailService::Folder::drafts: break;
    }
    return QStringLiteral("/mailbox/drafts/");
}

} // namespace

// portal is always sent, even with no other filter set. The optional flags are tested for
// presence, not for their value, so isRead holding false still sends is_read=false, and only an
// unset one is left out.
QList<QPair<QString, QString>> MailFilters::toQuery() const
{
    QList<QPair<QString, QString>> q{{QStringLiteral("portal"), portal}};
    if (search && !search->isEmpty())
        q.append({QStringLiteral("search"), *search});
    if (isRead)
        q.append({QStringLiteral("is_read"), *isRead ? QStringLiteral("true") : QStringLiteral("false")});
    if (hasAttachment)
        q.append({QStringLiteral("has_attachment"),
                  *hasAttachment ? QStringLiteral("true") : QStringLiteral("false")});
    if (dateFrom.isValid())
        q.append({QStringLiteral("date_from"), dateFrom.toString(QStringLiteral("yyyy-MM-dd"))});
    if (dateTo.isValid())
        q.append({QStringLiteral("date_to"), dateTo.toString(QStringLiteral("yyyy-MM-dd"))});
    return q;
}

// Works on a copy, so the filters it is called on stay as they were. A field absent from the
// change keeps its present value.
MailFilters MailFilters::copyWith(const MailFiltersChange &c) const
{
    MailFilters out = *this;
    // There is no clear flag for the search: an empty string given here replaces the old text, and
    // toQuery then leaves it out.
    if (c.search)
        out.search = c.search;
    if (c.isRead)
        out.isRead = c.isRead;
    if (c.hasAttachment)
        out.hasAttachment = c.hasAttachment;
    if (c.dateFrom)
        out.dateFrom = *c.dateFrom;
    if (c.dateTo)
        out.dateTo = *c.dateTo;
    if (c.portal)
        out.portal = *c.portal;
    // The clear flags run after the assignments, which is what makes them win: isRead = true
    // together with clearIsRead ends unset.
    if (c.clearIsRead)
        out.isRead.reset();
    if (c.clearHasAttachment)
        out.hasAttachment.reset();
    if (c.clearDateRange) {
        out.dateFrom = QDate();
        out.dateTo = QDate();
    }
    return out;
}

QCoro::Task<MailList> MailService::fetchFolder(Folder folder, MailFilters filters, int page)
{
    auto query = filters.toQuery();
    // The first page is asked for without a page parameter; page 2 adds page=2.
    if (page > 1)
        query.append({QStringLiteral("page"), QString::number(page)});
    const QString url = ApiConfig::api(net::withQuery(folderPath(folder), query));
    auto getting = getMailbox(url);
    const QJsonDocument doc = co_await std::move(getting);
    MailList list;
    list.page = page;
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        const QJsonValue results = o.value(QStringLiteral("results"));
        // A missing "results" is undefined, not null, so it throws here; a null one passes, and
        // toArray() below turns it into an empty list.
        if (!results.isNull() && !results.isArray())
            throw AppError(QStringLiteral("The mailbox's answer could not be read"));
        list.rows = mailRows(results.toArray(), &list.skipped);
        const QJsonValue next = o.value(QStringLiteral("next"));
        // Either a non-empty text, such as the next page's address, or a plain true counts as a
        // further page; null, a missing member and "" do not.
        list.hasMore = (next.isString() && !next.toString().isEmpty()) || next.toBool();
    } else if (doc.isArray()) {
        // A bare array has no paging information, so hasMore keeps its default of false.
        list.rows = mailRows(doc.array(), &list.skipped);
    } else {
        throw AppError(QStringLiteral("The mailbox's answer could not be read"));
    }
    co_return list;
}

// An empty result means "cannot be opened", and fetchThread relies on it to stop before sending.
// Trimming serves only the blank test; the key itself is encoded with its spaces, so "a b" becomes
// "a%20b".
QString MailService::threadPath(const QString &threadKey)
{
    // "." and ".." stay as they are when encoded and would name the folder or its parent.
    if (threadKey.trimmed().isEmpty() || threadKey == u"." || threadKey == u"..")
        return {};
    // One segment, whatever it holds ("a/../b" stays one).
    return QStringLiteral("/mailbox/thread/") +
           QString::fromLatin1(QUrl::toPercentEncoding(threadKey)) + QLatin1Char('/');
}

QCoro::Task<QList<QJsonObject>> MailService::fetchThread(QString threadKey, QString portal,
                                                         int *skipped)
{
    const QString path = threadPath(threadKey);
    if (path.isEmpty())
        throw AppError(QStringLiteral("This conversation cannot be opened"));
    const QString url =
        ApiConfig::api(net::withQuery(path, {{QStringLiteral("portal"), portal}}));
    auto getting = getMailbox(url);
    const QJsonDocument doc = co_await std::move(getting);
    if (!doc.isArray())
        throw AppError(QStringLiteral("The mailbox's answer could not be read"));
    // Counted locally because the caller's pointer may be null.
    int unread = 0;
    QList<QJsonObject> mails = net::objectsWithIds(doc.array(), &unread);
    if (skipped)
        *skipped = unread;
    co_return mails;
}

// A refused request gives false where the other calls throw an AppError, so callers have to look
// at the result.
QCoro::Task<bool> MailService::markRead(qint64 mailId, QString portal)
{
    const QString url =
        ApiConfig::api(net::recordPath(QStringLiteral("/mailbox/"), mailId, QStringLiteral("/read/")));
    // This must stay ahead of the patch call, or the owner's mail would be marked as read.
    if (Impersonation::active())
        co_return false;
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("is_read"), true}, {QStringLiteral("portal"), portal}})
            .toJson(QJsonDocument::Compact);
    const net::Headers h = co_await headers();
    auto patching = net::patch(url, body, h);
    const net::Response r = co_await std::move(patching);
    co_return r.isSuccess();
}

// Completing without an exception is the only sign of success; a refusal throws with the server's
// message and status.
QCoro::Task<> MailService::sendMail(QString to, QString subject, QString message, QString portal)
{
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("to_email"), to},
                                                      {QStringLiteral("subject"), subject},
                                                      {QStringLiteral("message"), message},
                                                      {QStringLiteral("portal"), portal}})
                                .toJson(QJsonDocument::Compact);
    const net::Headers h = co_await headers();
    auto posting = net::post(ApiConfig::api(QStringLiteral("/mailbox/send/")), h, body);
    const net::Response r = co_await std::move(posting);
    if (!r.isSuccess())
        throw AppError(refusal(r), r.status);
}

namespace mail_text {

// The trimmed text is used only for the test, so " RE: Fees" comes back with its blank. Only the
// beginning counts: "Fwd: Re: Fees" becomes "Re: Fwd: Re: Fees".
QString replySubject(const QString &subject)
{
    return subject.trimmed().startsWith(QStringLiteral("re:"), Qt::CaseInsensitive)
               ? subject
               : QStringLiteral("Re: ") + subject;
}

QString fileSize(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024.0, 0, 'f', 1);
    return QStringLiteral("%1 MB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
}

// The text "2048" gives "2.0 KB". toLongLong() yields 0 for a text that is no whole number, such
// as "12.5", and qMax raises negative sizes to 0, so both show "0 B".
QString fileSizeOf(const QJsonValue &size)
{
    qint64 bytes = 0;
    if (size.isDouble())
        bytes = static_cast<qint64>(size.toDouble());
    else if (size.isString())
        bytes = size.toString().trimmed().toLongLong();
    return fileSize(qMax<qint64>(0, bytes));
}

// The comparison is exact and case-sensitive; a missing or non-text direction reads as empty and
// counts as incoming.
bool isOutgoing(const QJsonObject &mail)
{
    const QString d = mail.value(QStringLiteral("direction")).toString();
    return d == u"SENT" || d == u"DRAFT";
}

// For the user's own mail the reply goes to the other party again, not back to the user. A missing
// address gives an empty string.
QString replyAddress(const QJsonObject &mail)
{
    return mail.value(isOutgoing(mail) ? QStringLiteral("to_email") : QStringLiteral("from_email"))
        .toString();
}

// Only a missing or null email_date falls back to created_at; an empty text is returned as it is.
QJsonValue mailDate(const QJsonObject &mail)
{
    const QJsonValue date = mail.value(QStringLiteral("email_date"));
    return date.isUndefined() || date.isNull() ? mail.value(QStringLiteral("created_at")) : date;
}

QString mailTime(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QDateTime moment = date_utils::parseMoment(value.toString());
    if (!moment.isValid())
        return {};
    // Both moments are moved to India time before their dates are compared, since the day can
    // differ from UTC: 19:00 UTC on 4 March is 00:30 on 5 March there.
    const QDateTime shown = date_utils::toIst(moment);
    const QDateTime now = date_utils::toIst(date_utils::nowUtc());
    const QDate day = shown.date();
    // A fixed locale keeps month names and AM/PM in English whatever the computer's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    if (day == now.date())
        return english.toString(shown.time(), QStringLiteral("h:mm AP"));
    // India has no clock changes, so 24 hours back always lands on the previous date. Testing this
    // before the year makes 31 December read "Yesterday" on 1 January.
    if (day == now.addSecs(-24 * 3600).date())
        return QStringLiteral("Yesterday");
    if (day.year() == now.date().year())
        return english.toString(day, QStringLiteral("d MMM"));
    return english.toString(day, QStringLiteral("d MMM yyyy"));
}

} // namespace mail_text
