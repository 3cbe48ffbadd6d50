#pragma once

// The records of the WhatsApp inbox answer: the conversation rows and the parts they share
// with a thread (team state, labels, lead-bot state, the ad behind a chat), and the users a
// chat can be given to. Read with the strict rules of wa_json: a value of the wrong kind under
// a text, id, list or object key fails the read (AppError); other odd values take defaults.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

struct WaLabel
{
    qint64 id = 0;
    QString name;
    QString color = QStringLiteral("#25D366");

    QColor qColor() const;

    static WaLabel fromJson(const QJsonObject &o);
    // Missing or null gives no labels; items that are not objects are skipped.
    static QList<WaLabel> listFrom(const QJsonValue &v);
};

struct WaTeamMeta
{
    QList<WaLabel> labels;
    std::optional<qint64> assignedTo;
    QString assignedToName;
    QString status = QStringLiteral("OPEN");

    static WaTeamMeta fromJson(const std::optional<QJsonObject> &o);
};

struct WaBotBrief
{
    QString status;
    QString outcome;
    QString flowName;
    qint64 score = 0;
    QString handoffReason;
    QList<QPair<QString, QString>> answers; // (label, value)

    bool isActive() const { return status == QLatin1String("ACTIVE"); }
    bool isQualified() const { return outcome == QLatin1String("QUALIFIED"); }
    bool askedForPerson() const;
    QString statusLabel() const;

    // None unless v is an object.
    static std::optional<WaBotBrief> fromJson(const QJsonValue &v);
};

struct WaAdSource
{
    QString channel;
    QString channelLabel;
    QString via;
    QString campaign;
    QString adset;
    QString adName;
    QString adId;
    QString headline;
    QString body;
    QString url;
    QString image;
    QString code;
    QString label;
    QString summary;

    bool isMeta() const { return channel == QLatin1String("META"); }
    bool isGoogle() const { return channel == QLatin1String("GOOGLE"); }
    QColor color() const;

    // None unless v is an object.
    static std::optional<WaAdSource> fromJson(const QJsonValue &v);
};

struct WaConversation
{
    QString phone;
    QString displayName;
    QString profileName;
    QString lastMessage;
    QString lastDirection = QStringLiteral("IN");
    QString lastStatus;
    bool lastByBot = false;
    QString lastTime;
    QString lastTs;
    qint64 unread = 0;
    bool awaitingReply = false;
    std::optional<QString> leadName;
    std::optional<QString> leadStatus;
    bool isLead = false;
    std::optional<QString> leadOwner;
    std::optional<qint64> leadOwnerId;
    std::optional<WaBotBrief> bot;
    bool optedOut = false;
    WaTeamMeta team;
    std::optional<WaAdSource> ad;

    QString title() const;
    QString lastTimeText() const;

    static WaConversation fromJson(const QJsonObject &o);
};

struct WaInbox
{
    QList<WaConversation> conversations;
    bool canManageBot = false;
    QList<WaLabel> labels;
    std::optional<qint64> me;
    bool canAssign = false;
    bool canStatus = false;
    bool canAutomate = false;
    bool canLink = false;
    bool canInsights = false;
    bool canAds = false;
    int skipped = 0; // conversation items that could not be read

    // No conversations, labels or user, every flag false: the inbox while the feature is off.
    static const WaInbox &empty();
    // A conversation that is no object or cannot be read is skipped and counted.
    static WaInbox fromJson(const QJsonObject &o);
};

struct WaAssignee
{
    qint64 id = 0;
    QString username;
    QString name;
    std::optional<QString> role;

    static WaAssignee fromJson(const QJsonObject &o);
};
