#pragma once

// The feature-control client under "/api/whatsapp/features/": the switches with their role and
// person grants, the people search, one person's access, the usage report, the AI answers and a
// feature's guide. Only the owner (root) is served: every 403 fails with "Root access only".
// Any 2xx answer is success; another status fails with the body's "detail", else the call's
// fallback text. The AI calls end after 35 s with a time-out failure.

#include "features/wa_control/models/wa_feature_model.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

namespace net {
struct Response;
}

struct WaFeaturePatch
{
    std::optional<bool> isActive;
    std::optional<QStringList> allowedRoles;
    std::optional<QList<qint64>> allowedUsers;
    std::optional<QList<qint64>> blockedUsers;
};

class WhatsAppControlService
{
public:
    static constexpr std::chrono::milliseconds kAiTimeout{35000};
    // The limit of the AI calls; tests shorten it, 0 or less restores kAiTimeout.
    static std::chrono::milliseconds aiTimeout();
    static void setAiTimeout(std::chrono::milliseconds limit);

    static QCoro::Task<WaAdminData> fetchAdmin();
    static QCoro::Task<WaFeature> patch(QString key, WaFeaturePatch values);
    // The people found; a person without a readable "id" is left out and added to *skipped
    // when given.
    static QCoro::Task<QList<WaPerson>> searchPeople(QString query, int *skipped = nullptr);
    static QCoro::Task<WaPersonAccess> personAccess(qint64 userId);
    // action: "grant", "block" or "clear".
    static QCoro::Task<WaPersonAccess> personAction(qint64 userId, QString key, QString action);
    static QCoro::Task<QJsonObject> report(QString lang = QStringLiteral("en"),
                                           bool withInsight = false);
    static QCoro::Task<QJsonObject> ask(QString question);
    static QCoro::Task<WaGuide> explain(QString key, QString lang, bool refresh);

    // The body of an accepted answer, or the failure (AppError) of any other.
    static QJsonObject ok(const net::Response &response, const QString &fallback);
    static QString detail(const QByteArray &body, const QString &fallback);
    static QByteArray patchBody(const QString &key, const WaFeaturePatch &values);
};
