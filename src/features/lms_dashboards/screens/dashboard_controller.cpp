#include "features/lms_dashboards/screens/dashboard_controller.h"

#include "core/async.h"
#include "core/session/auth_service.h"
#include "core/session/token_storage.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "features/lms_dashboards/services/dashboard_calendar_service.h"
#include "features/lms_dashboards/services/dashboard_service.h"

#include <QDate>
#include <QPointer>

DashboardController::DashboardController(Kind kind, QObject *parent) : QObject(parent), m_kind(kind)
{
    if (kind == Kind::TeamLeader) {
        m_userName = QStringLiteral("Team Leader");
        m_role = QStringLiteral("TL");
    }
}

QCoro::Task<> DashboardController::loadUser()
{
    QPointer<DashboardController> self(this);
    QCoro::Task<QString> naming = AuthService::resolveDisplayName();
    const QString name = co_await std::move(naming);
    std::optional<QString> role;
    if (m_kind == Kind::TeamLeader && self) {
        QCoro::Task<std::optional<QString>> reading = TokenStorage::getLMSRole();
        role = co_await std::move(reading);
    }
    if (!self)
        co_return;
    if (!name.isEmpty())
        m_userName = name;
    if (role && !role->trimmed().isEmpty())
        m_role = role->trimmed();
    emit changed();
}

void DashboardController::refreshData()
{
    const quint64 generation = ++m_generation;
    m_loadingKpis = m_loadingPipeline = m_loadingCalendar = true;
    emit changed();
    detach(loadKpis(generation));
    detach(loadPipeline(generation));
    detach(loadCalendar(generation));
}

QCoro::Task<> DashboardController::loadKpis(quint64 generation)
{
    QPointer<DashboardController> self(this);
    QJsonObject answer;
    std::optional<QString> failure;
    try {
        QCoro::Task<QJsonObject> asking = DashboardService::fetchKPIs();
        QJsonObject got = co_await std::move(asking);
        answer = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || generation != m_generation)
        co_return;
    if (!failure)
        m_kpis = answer;
    m_kpisError = failure;
    m_loadingKpis = false;
    emit changed();
}

QCoro::Task<> DashboardController::loadPipeline(quint64 generation)
{
    QPointer<DashboardController> self(this);
    QJsonObject answer;
    std::optional<QString> failure;
    try {
        QCoro::Task<QJsonObject> asking = DashboardService::fetchPipelineBreakdown();
        QJsonObject got = co_await std::move(asking);
        answer = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || generation != m_generation)
        co_return;
    if (!failure)
        m_pipeline = answer;
    m_pipelineError = failure;
    m_loadingPipeline = false;
    emit changed();
}

QCoro::Task<> DashboardController::loadCalendar(quint64 generation)
{
    QPointer<DashboardController> self(this);
    QJsonObject answer;
    std::optional<QString> failure;
    const QDate today = date_utils::todayIst();
    try {
        QCoro::Task<QJsonObject> asking =
            DashboardCalendarService::fetchCalendar(today.month(), today.year());
        QJsonObject got = co_await std::move(asking);
        answer = got;
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    if (!self || generation != m_generation)
        co_return;
    if (!failure)
        m_calendar = answer;
    m_calendarError = failure;
    m_loadingCalendar = false;
    emit changed();
}
