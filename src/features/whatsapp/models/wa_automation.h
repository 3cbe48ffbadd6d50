#pragma once

// The WhatsApp automation state as the server sends it: keyword auto-reply rules, settings and
// switches, labels, bot flows, agents, office hours and the week's figures.

#include "features/whatsapp/models/wa_conversation.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct AutoReplyRule
{
    std::optional<qint64> id; // none for a rule not yet saved
    QString name;
    bool isActive = true;
    qint64 priority = 100;
    QString keywords;
    QString matchType = QStringLiteral("CONTAINS");
    QString replyText;
    QString replyTextEn;
    std::optional<qint64> startFlow;
    QString startFlowName;
    std::optional<qint64> addLabel;
    std::optional<qint64> assignTo;
    QString assignToName;
    bool notifyTeam = false;
    qint64 cooldownMinutes = 60;
    qint64 hits = 0;
    QString lastHitAt;

    // keywords cut at runs of commas, semicolons and line breaks, trimmed, empties dropped.
    QStringList keywordList() const;

    static AutoReplyRule fromJson(const QJsonObject &o);
    // The request body: twelve keys; the id travels in the path, shown-only members stay out.
    QJsonObject toJson() const;
    // A copy for editing: the same rule with its texts trimmed.
    AutoReplyRule editableCopy() const;
};

struct WaAutomation
{
    struct Flow
    {
        qint64 id = 0;
        bool isActive = false;
        QString name;
    };
    struct Agent
    {
        qint64 id = 0;
        QString name;
    };
    struct MatchType
    {
        QString key;
        QString label;
    };

    QJsonObject settings;
    QMap<QString, bool> switches;
    QList<AutoReplyRule> rules;
    QList<WaLabel> labels;
    QList<Flow> flows;
    QList<Agent> agents;
    bool openNow = false;
    QMap<QString, QString> nextOpen;
    bool aiAvailable = false;
    QMap<QString, qint64> stats7d;
    QList<MatchType> matchTypes;

    static WaAutomation fromJson(const QJsonObject &o);
};
