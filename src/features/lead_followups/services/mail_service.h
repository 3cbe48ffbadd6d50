#pragma once

// The mailbox of one portal ("LMS" or "CRM") on the backend: folder lists with filters, one
// conversation, the read mark and sending. Mails travel as their JSON objects.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct MailFiltersChange;

struct MailFilters
{
    std::optional<QString> search;
    std::optional<bool> isRead;
    std::optional<bool> hasAttachment;
    QDate dateFrom;
    QDate dateTo;
    QString portal = QStringLiteral("CRM");

    // portal, search (when not empty), is_read, has_attachment, date_from, date_to.
    QList<QPair<QString, QString>> toQuery() const;
    // A new set: each value given replaces its field; a clear flag wins over a value given for
    // the same field.
    MailFilters copyWith(const MailFiltersChange &change) const;
    // A read, attachment or date filter is set (the search text is the screen's).
    bool anySet() const { return isRead || hasAttachment || dateFrom.isValid() || dateTo.isValid(); }
};

struct MailFiltersChange
{
    std::optional<QString> search;
    std::optional<bool> isRead;
    std::optional<bool> hasAttachment;
    std::optional<QDate> dateFrom;
    std::optional<QDate> dateTo;
    std::optional<QString> portal;
    bool clearIsRead = false;
    bool clearHasAttachment = false;
    bool clearDateRange = false;
};

struct MailList
{
    QList<QJsonObject> rows;
    bool hasMore = false; // the answer names a further page
    int page = 1;
    int skipped = 0; // items that are no object
};

class MailService
{
public:
    MailService() = delete;
    enum class Folder { inbox, sent, spam, drafts };

    // GET "/api/mailbox/<folder>/" with the filters' query (and "page" above 1). A paged
    // answer gives its "results" (null: none) and whether a "next" page exists; an object
    // without "results" is a failure. An item that is no object is left out and counted in
    // skipped.
    static QCoro::Task<MailList> fetchFolder(Folder folder, MailFilters filters, int page = 1);
    // GET "/api/mailbox/thread/<key>/?portal=": the key percent-encoded as one segment; a blank
    // key throws before anything is sent. A mail that is no object or has no readable "id" is
    // left out and counted in *skipped when given.
    static QCoro::Task<QList<QJsonObject>> fetchThread(QString threadKey, QString portal,
                                                       int *skipped = nullptr);
    // PATCH "/api/mailbox/<id>/read/" {"is_read": true, portal}: true only for a 2xx answer.
    // While another person's account is open nothing is sent (false): the administrator's look
    // marks nothing read for them.
    static QCoro::Task<bool> markRead(qint64 mailId, QString portal);
    // POST "/api/mailbox/send/" {to_email, subject, message, portal}; any 2xx is success.
    static QCoro::Task<> sendMail(QString to, QString subject, QString message, QString portal);

    // The thread path, for a key; empty for a blank key.
    static QString threadPath(const QString &threadKey);
};

class QJsonValue;

namespace mail_text {
// "Re: " before the subject unless it already begins with "re:" in any case (leading blanks
// aside).
QString replySubject(const QString &subject);
// "1023 B", "1.0 KB", "1.5 KB", "1.0 MB".
QString fileSize(qint64 bytes);
// The size of an attachment: a number (fraction dropped) or a text holding one; 0 otherwise.
QString fileSizeOf(const QJsonValue &size);
// A mail written by the user: its direction "SENT" or "DRAFT".
bool isOutgoing(const QJsonObject &mail);
// The address a reply to mail goes to: to_email of the user's own mail, else from_email.
QString replyAddress(const QJsonObject &mail);
// The time label of a mail date in India time: "3:07 PM" today, "Yesterday", "5 Mar" this
// year, else "5 Mar 2024"; empty for a missing or unreadable value.
QString mailTime(const QJsonValue &value);
// The date a mail shows: email_date, else created_at.
QJsonValue mailDate(const QJsonObject &mail);
} // namespace mail_text
