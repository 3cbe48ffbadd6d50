#pragma once

// The server's lead insights answer: filter options, the answered range, summary, breakdowns,
// trend, matrix, attention counts and one page of leads. Every figure is the server's; the
// readers are strict about JSON types (a wrong type fails the whole answer).

#include "features/leads/models/lead.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

struct InsightsOption
{
    QString value;
    QString label;
    static InsightsOption fromJson(const QJsonObject &o);
};

struct InsightsRange
{
    QString key = QStringLiteral("MONTH");
    QString label;
    QDateTime from; // invalid: none
    QDateTime to;
    static InsightsRange fromJson(const QJsonObject &o);
};

struct InsightsSummary
{
    qint64 total = 0;
    qint64 open = 0;
    qint64 converted = 0;
    qint64 lost = 0;
    double conversionRate = 0;
    static InsightsSummary fromJson(const QJsonObject &o);
};

struct TrendPoint
{
    QDateTime bucket;
    qint64 count = 0;
    qint64 converted = 0;
    // None when "bucket" is not a date.
    static std::optional<TrendPoint> tryParse(const QJsonObject &o);
};

struct InsightsTrend
{
    QString grain = QStringLiteral("day");
    QList<TrendPoint> points;
    static InsightsTrend fromJson(const QJsonObject &o);
};

struct SourceBreakdown
{
    QString value;
    QString label;
    qint64 count = 0;
    qint64 converted = 0;
    qint64 lost = 0;
    double share = 0;
    double conversionRate = 0;
    static SourceBreakdown fromJson(const QJsonObject &o);
};

struct StatusBreakdown
{
    QString value;
    QString label;
    qint64 count = 0;
    static StatusBreakdown fromJson(const QJsonObject &o);
};

struct OwnerBreakdown
{
    QString value;
    QString label;
    qint64 total = 0;
    qint64 open = 0;
    qint64 fresh = 0; // "new"
    qint64 onboarding = 0;
    qint64 attempted = 0;
    qint64 engaged = 0;
    qint64 prospect = 0;
    qint64 lost = 0;
    qint64 converted = 0;
    double conversionRate = 0;
    qint64 overdue = 0;
    qint64 idle = 0;
    QDateTime lastActiveAt;
    static OwnerBreakdown fromJson(const QJsonObject &o);
};

// Activity facts of one lead row.
struct LeadActivity
{
    QDateTime assignedAt;
    QDateTime lastActivityAt;
    std::optional<QString> lastActivityBy;
    static LeadActivity fromJson(const QJsonObject &o);
    // The later of assignment and last activity (an equal pair gives the last activity).
    QDateTime idleSince() const;
};

struct LeadInsights
{
    InsightsRange range;
    InsightsSummary summary;
    QList<SourceBreakdown> bySource;
    QList<StatusBreakdown> byStatus;
    QMap<QString, QMap<QString, qint64>> matrix;
    QList<OwnerBreakdown> byOwner;
    InsightsTrend trend;
    QList<InsightsOption> sources;
    QList<InsightsOption> statuses;
    QList<InsightsOption> stages;
    QList<InsightsOption> ranges;
    QList<InsightsOption> focuses;
    QMap<QString, qint64> attention;
    qint64 idleDays = 7;
    QList<InsightsOption> sorts;
    QList<InsightsOption> users;
    QMap<QString, QString> statusLabels;
    QList<Lead> leads;
    QHash<qint64, LeadActivity> activity;
    int skippedLeads = 0; // lead rows that could not be read
    qint64 leadsTotal = 0;
    qint64 page = 1;
    qint64 pageSize = 50;
    qint64 pageCount = 1;

    // Throws AppError on a field of the wrong JSON type.
    static LeadInsights fromJson(const QJsonObject &o);

    QString statusLabel(const QString &value) const;
    QString sourceLabel(const QString &value) const;
    QString focusLabel(const QString &key) const;
    QString userLabel(const QString &id) const;
    // Number of the first row of this page; 0 for an empty page.
    qint64 firstRow() const;
};
