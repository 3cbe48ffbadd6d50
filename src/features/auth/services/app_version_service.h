#pragma once

// The latest live build the server publishes (no session needed).

#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class QJsonObject;

struct AppVersion
{
    // The latest live build: a whole number of at least 1 (as number or text), else none.
    std::optional<int> latestBuild;
    // The download links when the answer names them (null or missing: none).
    std::optional<QString> mobileUrl;  // "apk_url"
    std::optional<QString> desktopUrl; // "win_url"
    // The non-blank lines of "release_notes", trimmed.
    QStringList releaseNotes;

    static AppVersion fromJson(const QJsonObject &json);
};

class AppVersionService
{
public:
    // GET "/auth/app-version/" with "Accept: application/json" and no bearer, waiting at most
    // 8 s. None when no readable 2xx answer came (refusal, garbage, no connection, time-out).
    static QCoro::Task<std::optional<AppVersion>> fetchLatest();

private:
    friend class TstAppVersionService;
    static inline std::chrono::milliseconds s_timeout{8000};
};
