#pragma once

// The records of one number's thread answer: messages, internal notes, scheduled texts,
// opt-out state and the linked lead, with the reply window and the rights the server grants.
// Read with the strict rules of wa_json (see wa_conversation.h).

#include "features/whatsapp/models/wa_conversation.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct WaMessage
{
    qint64 id = 0;
    QString direction = QStringLiteral("IN");
    QString message;
    QString status;
    QString time;
    QString ts;
    QString date;
    QString mediaType;
    std::optional<QString> mediaUrl;
    bool sentByBot = false;
    QString sentBy;
    QString type;        // interactive kind
    QStringList options; // interactive buttons or rows offered
    QString button;      // the option the contact pressed
    std::optional<WaAdSource> ad;

    QString timeText() const;
    bool isImage() const;
    bool hasMedia() const { return !mediaType.isEmpty(); }
    bool isOut() const { return direction == QLatin1String("OUT"); }

    // A text being sent, before the server has it: id -1, "OUT", "PENDING".
    static WaMessage pending(const QString &text);
    static WaMessage fromJson(const QJsonObject &o);

    // Messages of current updated by a newer answer: a message the answer carries replaces
    // the one with its id, except that its delivery state never goes back (a late answer that
    // still says "SENT" leaves "READ" as it is); new ids are added. Server messages come in id
    // order; local ones (id below 1) stay after them in their order. An answer's message
    // without an id has nothing to be matched by and is left out.
    static QList<WaMessage> mergeById(const QList<WaMessage> &current,
                                      const QList<WaMessage> &incoming);
    // The order of delivery states: PENDING, then SENT or FAILED, DELIVERED, READ.
    static int deliveryRank(const QString &status);
};

struct WaNote
{
    qint64 id = 0;
    QString text;
    QString author;
    QString at;
    bool canDelete = false;

    static WaNote fromJson(const QJsonObject &o);
};

struct WaScheduled
{
    qint64 id = 0;
    QString preview;
    QString sendAt;

    static WaScheduled fromJson(const QJsonObject &o);
};

struct WaOptOut
{
    bool optedOut = false;
    QString at;
    QString source;
    QString by;

    static WaOptOut fromJson(const std::optional<QJsonObject> &o);
};

struct WaLeadBrief
{
    qint64 id = 0;
    QString name;
    QString status;
    QStringList products;
    QString owner;
    QString tl;
    QString since;

    // None unless v is an object whose "id" is present and not null.
    static std::optional<WaLeadBrief> fromJson(const QJsonValue &v);
};

struct WaThread
{
    QList<WaMessage> messages;
    QString profileName;
    std::optional<WaBotBrief> bot;
    std::optional<WaLeadBrief> lead;
    std::optional<WaAdSource> adSource;
    bool windowOpen = true;
    bool canSendTemplate = false;
    bool canSendMedia = false;
    bool canSchedule = false;
    bool canAiReply = false;
    bool canAiSummary = false;
    WaOptOut optOut;
    QList<WaScheduled> scheduled;
    WaTeamMeta team;
    QList<WaNote> notes;
    QList<WaLabel> labels;
    bool canLabel = false;
    bool canAssign = false;
    bool canStatus = false;
    bool canNote = false;
    int skipped = 0; // message, scheduled and note items that could not be read

    static WaThread fromJson(const QJsonObject &o);
};
