/*
 * Puts process-wide state such as the stored login, the base URL and the clock into a known
 * condition for one test, and resets part of it afterwards. MeetingsFixture does the setup in its
 * constructor, so it has to exist before the tested code calls the backend. The JSON builders
 * supply bodies whose defaults a test overrides through extra, and lastJson reads back what was
 * sent.
 */
#pragma once

// The backend and window of the lead meeting tests: a fake backend with an LMS user signed
// in (role USER, whose defaults hold the meetings edit right), the fake platform, a clock
// fixed when asked, and a shown window run by the navigator with the meeting routes.

#include "support/await.h"
#include "support/fake_backend.h"
#include "support/fake_location.h"
#include "support/fake_platform.h"
#include "support/jwt_fixture.h"
#include "support/widget_helpers.h"
#include "support/window_fixture.h"

#include "core/api_config.h"
#include "core/navigator.h"
#include "core/net/net.h"
#include "core/session/lms_access.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/snack_bar.h"
#include "features/lead_meetings/lead_meetings_routes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStackedWidget>
#include <QTimeZone>
#include <memory>

namespace meetings_test {

// hh:mm India time on a day, as an instant.
inline QDateTime ist(int year, int month, int day, int hour, int minute)
{
    // 19800 seconds is 5 h 30 min, so ist(2025, 1, 20, 10, 30) is the instant
    // 2025-01-20T05:00:00Z, the default time in dashboardMeeting.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(19800));
}

// The lambda keeps its own copy of the instant, so time stands still until the clock is set again;
// the fixture's destructor does that.
inline void fixClock(const QDateTime &now)
{
    date_utils::setClockForTesting([now] { return now.toUTC(); });
}

struct MeetingsFixture
{
    // Declared before window, so it is destroyed after it and outlives the widgets that may call
    // it.
    std::unique_ptr<FakeBackend> backend = std::make_unique<FakeBackend>();
    norvane::test::WindowFixture window;

    explicit MeetingsFixture(bool withWindow = true, const QString &role = QStringLiteral("USER"))
    {
        norvane::test::installFakePlatform();
        net::setOnRefreshToken(nullptr);
        net::setOnForceLogout({});
        ApiConfig::setBaseUrl(backend->baseUrl());
        // Awaited, so the old login is gone before the new one is saved below.
        norvane::test::await(TokenStorage::clear());
        LmsAccess::resetForTesting();
        LoginRecord login;
        login.accessToken = norvane::test::makeJwt(3600);
        login.refreshToken = QStringLiteral("refresh-1");
        login.username = QStringLiteral("asha");
        login.lmsRole = role;
        login.allowedPortals = {QStringLiteral("LMS")};
        norvane::test::await(TokenStorage::saveLogin(login));
        if (withWindow)
            window.open(QSize(1280, 800), [](Navigator &n) { registerLeadMeetingsRoutes(n); }, {});
    }
    // Closes the window first, while the backend is still alive, then restores the clock and idle
    // limit so that a test's changes don't reach the next one.
    ~MeetingsFixture()
    {
        window.close();
        date_utils::setClockForTesting({});
        net::setIdleLimit(net::defaultTimeout);
    }

    // The stack resizes its current page, so the widget sits inside a plain page and keeps the
    // requested size. The stack owns the page and the page owns the widget; the caller just
    // borrows the returned pointer.
    template <typename T> T *show(T *widget, QSize size = QSize(900, 600))
    {
        auto *page = new QWidget;
        widget->setParent(page);
        widget->resize(size);
        window.stack->addWidget(page);
        window.stack->setCurrentWidget(page);
        widget->show();
        return widget;
    }

    QJsonObject lastJson(const QByteArray &method, const QString &path) const
    {
        const auto list = backend->requests(method, path);
        // No matching request gives an empty object, the same as an empty body, so check the
        // request count where that matters.
        return list.isEmpty() ? QJsonObject() : list.last().json().toObject();
    }
};

// A dashboard meeting as the server sends it.
inline QJsonObject dashboardMeeting(qint64 id, const QJsonObject &extra = {})
{
    QJsonObject o{
        {"id", id},
        {"title", QStringLiteral("Portfolio review %1").arg(id)},
        {"meeting_type", "OFFLINE"},
        {"bucket", "upcoming"},
        {"scheduled_datetime", "2025-01-20T05:00:00Z"},
        {"location", "Client office"},
        {"lead", QJsonObject{{"id", 41}, {"name", "Ravi Kumar"}, {"company_name", "Acme"}}}};
    // insert replaces an existing key whole: passing "lead" swaps the entire nested object and
    // doesn't merge its fields.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// A lead meeting of the lead meeting endpoints.
inline QJsonObject leadMeeting(qint64 id, const QString &status, const QString &when,
                               const QJsonObject &extra = {})
{
    // The title is built from the id argument, so an "id" in extra changes the id but not the
    // title.
    QJsonObject o{{"id", id},
                  {"title", QStringLiteral("Meeting %1").arg(id)},
                  {"meeting_type", "OFFLINE"},
                  {"status", status},
                  {"scheduled_datetime", when},
                  {"location", "Client office"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

inline QJsonObject dashboardAnswer(const QJsonObject &summary, const QJsonArray &upcoming = {},
                                   const QJsonArray &previous = {}, const QJsonObject &extra = {})
{
    QJsonObject o{{"summary", summary}, {"upcoming", upcoming}, {"previous", previous}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

} // namespace meetings_test
