#pragma once

// The LMS dashboards' backend reads: KPIs, the pipeline breakdown, the quote of the day, the
// period insights, the LMS onboarding list with one customer's onboarding record and its file
// uploads, and the opening of a stored document. Each call is one request; nothing is kept.

#include "core/json.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

// One lead of the LMS onboarding list.
struct LMSLead
{
    qint64 id = 0;
    QString name;
    QString phone;
    std::optional<QString> email;
    QString clientType;
    QString status;
    QString assignedTo;
    QString assignedTl;
    std::optional<QString> associateName;

    // Throws AppError when "id" is missing or a present value has the wrong kind.
    static LMSLead fromJson(const QJsonObject &o);
};

class DashboardService
{
public:
    DashboardService() = delete;

    // Every read needs a stored token: without one it throws "Access token missing" and sends
    // nothing. Any 2xx is the decoded answer; a refusal throws the server's message, else the
    // call's own text.
    static QCoro::Task<QJsonObject> fetchKPIs();
    static QCoro::Task<QJsonObject> fetchPipelineBreakdown();
    static QCoro::Task<QJsonObject> fetchDailyQuote();
    // period: "today", "week", "month", "year" or "fy"; refresh adds "refresh=1".
    static QCoro::Task<QJsonObject> fetchLmsInsights(QString period, bool refresh = false);
    // A lead that cannot be read (no object, no readable "id") is left out and counted.
    static QCoro::Task<json::ListResult<LMSLead>> fetchLMSOnboardingLeads();

    // "/api/lms/associate/<id>/" for the associate side, else "/api/lms/client/<id>/".
    static QString customerPath(qint64 id, const QString &onboardingType);
    static QCoro::Task<QJsonObject> fetchOnboardingDetail(qint64 id, QString onboardingType);
    // One multipart part named field holding the file; large JPEGs are recompressed.
    static QCoro::Task<> uploadOnboardingFile(QString onboardingType, QString field,
                                              QString filePath, QString fileName, qint64 id,
                                              QString idempotencyKey = {});

    // Opens a stored document; failures are shown by the opener and never thrown.
    static QCoro::Task<> openFile(QWidget *context, QString address);
};

class PipelineService
{
public:
    PipelineService() = delete;
    // GET "/api/dashboard/pipeline/"; refused: "Failed to load pipeline data".
    static QCoro::Task<QJsonObject> fetchPipeline();
};
