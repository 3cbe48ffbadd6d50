/*
 * Asks the backend for one month's calendar and counts today's entries in such an answer.
 * fetchCalendar checks for a token, sends the request and returns the whole decoded object;
 * todayCount works on that object alone and sends nothing. Failures detected here leave as
 * AppError, with the HTTP status once there is an answer.
 */
#include "features/lms_dashboards/services/dashboard_calendar_service.h"

#include "core/api_config.h"
#include "core/app_error.h"
#include "core/json.h"
#include "core/net/error_text.h"
#include "core/net/net.h"
#include "core/session/auth_service.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

QCoro::Task<QJsonObject> DashboardCalendarService::fetchCalendar(int month, int year)
{
    const net::Headers headers = co_await AuthService::getAuthHeaders();
    // Checked before the request is built, so without a token nothing is sent and the error
    // carries no HTTP status.
    if (!headers.contains(QStringLiteral("Authorization"))) {
        const QString missing = QStringLiteral("Access token missing");
        throw AppError(missing);
    }
    QUrl url(ApiConfig::api(QStringLiteral("/dashboard/calendar/")));
    QUrlQuery query;
    // The month is padded to two digits: year 2025 and month 3 give "2025-03".
    query.addQueryItem(QStringLiteral("month"),
                       QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    url.setQuery(query);
    const QString address = url.toString(QUrl::FullyEncoded);
    QCoro::Task<net::Response> responseTask = net::get(address, headers);
    const net::Response response = co_await std::move(responseTask);
    if (!response.isSuccess()) {
        // "Calendar Error 500: busy": the status and what the body says, when it reads as text.
        QString message = QStringLiteral("Calendar Error %1").arg(response.status);
        const QString said = net::readableBody(response.body);
        if (!said.isEmpty())
            message += QStringLiteral(": ") + said;
        throw AppError(message, response.status);
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    // Valid JSON that is not an object, such as an array, is refused just like a broken body.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        const QString message = QStringLiteral("The calendar answer could not be read.");
        throw AppError(message, response.status);
    }
    co_return doc.object();
}

int DashboardCalendarService::todayCount(const QJsonObject &calendar)
{
    const QJsonObject summary = json::object(calendar, QStringLiteral("summary"));
    const auto today = [&summary](const QString &key) {
        return int(json::integer(json::object(summary, key), QStringLiteral("today")));
    };
    // With 3 follow-ups and 2 meetings due today the result is 5.
    return today(QStringLiteral("followups")) + today(QStringLiteral("meetings"));
}
