/*
 * Carries a support thread as nested value records: a ticket holds its messages, and a message
 * holds its attachments and reactions, so one SupportTicket is a whole conversation with no ids to
 * resolve. The calls are static coroutines that hand back these records. Those that write to a
 * ticket or a message resolve to a SupportTicket, which gives a caller the new state to show
 * without a second load.
 */
#pragma once

// The support desk's client (/api/support) and the records its answers are read into. Every
// failure is an AppError with the answer's "detail", else "<action> failed (<status>)".

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

// A file already held by the desk, reached through url. A file still to be sent is a SupportFile,
// which has a local path instead.
struct SupportAttachment
{
    QString originalName;
    qint64 size = 0;
    QString url;
    QString kind = QStringLiteral("other");
    bool isImage = false;

    static SupportAttachment fromJson(const QJsonObject &o);
    QString prettySize() const;
};

struct MessageReaction
{
    QString emoji;
    int count = 0;
    bool mine = false;
};

struct SupportMessage
{
    qint64 id = 0;
    QString authorName;
    bool isSupportReply = false;
    QString body;
    // Empty when there is no time to show, which a default QDateTime would not make explicit; test
    // it before use.
    std::optional<QDateTime> createdAt;
    QList<SupportAttachment> attachments;
    QList<MessageReaction> reactions;
    bool isNew = false;

    static SupportMessage fromJson(const QJsonObject &o);
};

struct SupportTicket
{
    qint64 id = 0;
    QString code;
    QString subject;
    QString category;
    QString categoryDisplay;
    QString status;
    QString statusDisplay;
    QString priority = QStringLiteral("normal");
    QString priorityDisplay;
    bool isOverdue = false;
    QString platformDisplay;
    QString appBuild;
    QString raisedByName;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> lastActivityAt;
    int messageCount = 0;
    QString lastMessage;
    QString resolvedByName;
    int unreadCount = 0;
    qint64 firstUnreadId = 0;
    int rating = 0;
    QList<SupportMessage> messages;

    static SupportTicket fromJson(const QJsonObject &o);
    // Compares the status value, not statusDisplay, so the wording shown to users can change
    // without affecting this test.
    bool isResolved() const { return status == QLatin1String("resolved"); }
};

struct SupportOption
{
    QString value;
    QString label;
};

struct SupportMeta
{
    bool canManage = false;
    QList<SupportOption> categories;
    QList<SupportOption> statuses;
    QList<SupportOption> priorities;
    QList<SupportOption> portals;
    QList<SupportOption> platforms;
    QMap<QString, int> counts;
    int unreadTickets = 0;
    QStringList reactions;
    QStringList quickReplies;
    bool aiEnabled = false;
    // These limits stand in a SupportMeta that was never filled from an answer, so a composer has
    // usable bounds from the start.
    int maxFiles = 10;
    int maxFileMb = 25;

    static SupportMeta fromJson(const QJsonObject &o);
    SupportMeta copyWith(bool manage) const;
    QStringList reactionSet() const;
};

struct SupportTriage
{
    QString category;
    QString selfHelp;
    int confidence = 0;
    QList<SupportTicket> similar;

    static SupportTriage fromJson(const QJsonObject &o);
    // Needs both a text and enough confidence: 55 passes, 54 does not, and an empty selfHelp fails
    // even at 100.
    bool hasAnswer() const { return !selfHelp.isEmpty() && confidence >= 55; }
};

struct SupportFile
{
    QString name;
    QString path;
};

struct SupportList
{
    bool canManage = false;
    QList<SupportTicket> tickets;
};

class SupportService
{
public:
    SupportService() = delete;

    // Coroutine parameters are taken by value here and in the calls below. A reference could
    // dangle once the coroutine suspends and the caller's string is gone, so keep it that way when
    // adding a call.
    static QCoro::Task<SupportList> list(QString status, QString category, QString priority,
                                         bool mineOnly, QString search);
    static QCoro::Task<SupportMeta> meta();
    static QCoro::Task<SupportTicket> detail(qint64 id, bool peek = false);
    static QCoro::Task<SupportTicket> create(QString subject, QString body, QString category,
                                             QString portal, QList<SupportFile> files);
    static QCoro::Task<SupportTicket> reply(qint64 id, QString body, QList<SupportFile> files,
                                            QString idempotencyKey = {});
    static QCoro::Task<SupportTriage> triage(QString subject, QString body, QString portal);
    static QCoro::Task<QString> ticketAi(qint64 id, QString kind);
    static QCoro::Task<SupportTicket> rate(qint64 id, int stars, QString comment);
    // Takes the id of a message, not of its ticket, yet resolves to a ticket like the other
    // writing calls.
    static QCoro::Task<SupportTicket> react(qint64 messageId, QString emoji);
    static QCoro::Task<SupportTicket> setPriority(qint64 id, QString priority);
    static QCoro::Task<SupportTicket> setStatus(qint64 id, bool resolved);

    // The platform and build a new ticket is raised from.
    static QString platformName();
    static QString appBuild();
    // The query of a list load.
    static QString listPath(const QString &status, const QString &category,
                            const QString &priority, bool mineOnly, const QString &search);
    static QString failText(int status, const QByteArray &body, const QString &action);
};

#include <QMetaType>
// Lets the type travel in a QVariant. The macro needs the complete type and has to stand outside
// any namespace, hence its place after the definitions.
Q_DECLARE_METATYPE(SupportMeta)
Q_DECLARE_METATYPE(SupportAttachment)
