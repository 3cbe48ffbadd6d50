#pragma once

// The AI briefing of the user's lead pipeline: a headline, signals, the leads to work on now
// and, for team leaders and administrators, one row per team member.

#include <QJsonObject>
#include <QList>
#include <QString>

struct LeadAiSignal
{
    QString tone = QStringLiteral("warn"); // "bad", "good"; anything else is a warning
    QString title;
    QString detail;

    static LeadAiSignal fromJson(const QJsonObject &o);
};

// A lead to work on now.
struct LeadAiFocus
{
    qint64 leadId = 0;
    QString name;
    QString reason;
    QString owner;
    qint64 score = 0;

    static LeadAiFocus fromJson(const QJsonObject &o);
};

struct LeadAiTeamRow
{
    QString name;
    qint64 open = 0;
    qint64 overdue = 0; // past their follow-up
    qint64 wonThisMonth = 0;

    static LeadAiTeamRow fromJson(const QJsonObject &o);
};

struct LeadAiInsights
{
    QString scope;
    QString engine = QStringLiteral("rules");
    QString headline;
    QList<LeadAiSignal> signalItems; // the answer's "signals"
    QList<LeadAiFocus> focus;
    QList<LeadAiTeamRow> team;

    // Throws AppError when a list key holds something other than a list or null; entries
    // that are not objects are left out.
    static LeadAiInsights fromJson(const QJsonObject &o);
};
