#include "features/payroll/screens/payroll_run_screen.h"

#include "core/app_error.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/net/record_path.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/ghost_text_controller.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/smart_search_field.h"
#include "core/widgets/spinner.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/export_month_dialog.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/leave/leave_routes.h"
#include "features/leave/widgets/workforce_send.h"
#include "features/payroll/models/payroll_run_rules.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/services/payroll_export.h"
#include "features/payroll/widgets/payroll_run_cards.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using namespace payroll_run;
using payroll_common::payrollInr;

constexpr QRgb kRunGreen = 0xFF00B853;
constexpr QRgb kRunGrey = 0xFF94A3B8;
constexpr QRgb kReleaseGreen = 0xFF0E9F6E;
constexpr QRgb kMonthAmber = 0xFFB45309;
constexpr QRgb kDraftTile = 0xFFFDE68A;
constexpr QRgb kAlertTile = 0xFFFFC9C9;

std::function<QDate()> &payrollRunClock()
{
    static std::function<QDate()> clock;
    return clock;
}

HeaderIconButton *runBarIcon(const QString &name, const QString &icon, const QString &tooltip)
{
    auto *button = new HeaderIconButton(icon, hr_look::color(hr_look::white));
    button->setObjectName(name);
    button->setToolTip(tooltip);
    return button;
}

QWidget *runSpinner()
{
    auto *spinner = new Spinner(18, 2, hr_look::color(hr_look::white));
    spinner->setObjectName(QStringLiteral("exportSpinner"));
    return spinner;
}

// A bar button that opens its menu below itself; the menu and its actions stay findable.
HeaderIconButton *runMenuButton(const QString &name, const QString &icon, const QString &tooltip,
                                QMenu **menuOut)
{
    HeaderIconButton *button = runBarIcon(name, icon, tooltip);
    auto *menu = new QMenu(button);
    menu->setObjectName(name + QStringLiteral("Menu"));
    QObject::connect(button, &QAbstractButton::clicked, menu, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    *menuOut = menu;
    return button;
}

QJsonArray prIdArray(const QList<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

QCoro::Task<send::Outcome> prGenerate(int month, int year, bool incomplete, bool regenerate)
{
    const QJsonObject answer =
        co_await HrmsService::generatePayroll(month, year, incomplete, regenerate);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: the month has payslips once the run went through.
QCoro::Task<send::CheckResult> prGenerated(int month, int year)
{
    const workforce_send::Match any = [](const QJsonObject &) { return true; };
    const QJsonArray answer = co_await HrmsService::fetchPayslips(month, year);
    const send::CheckResult verdict = workforce_send::findIn(answer, any);
    co_return verdict;
}

QCoro::Task<send::Outcome> prFinalize(QList<qint64> ids, int month, int year)
{
    for (qint64 id : ids)
        net::requireId(id, QStringLiteral("a payslip picked"));
    QJsonObject answer;
    if (ids.isEmpty()) {
        const std::optional<int> m = month;
        const std::optional<int> y = year;
        answer = co_await HrmsService::bulkFinalizePayslips(ids, m, y);
    } else {
        answer = co_await HrmsService::bulkFinalizePayslips(ids);
    }
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: released when none of the slips (the picked ones, else the month's) is
// still a draft.
QCoro::Task<send::CheckResult> prFinalized(QList<qint64> ids, int month, int year)
{
    const workforce_send::Match draft = [ids](const QJsonObject &slip) {
        const QList<qint64> one = draftIds({slip});
        return !one.isEmpty() && (ids.isEmpty() || ids.contains(one.first()));
    };
    const QJsonArray answer = co_await HrmsService::fetchPayslips(month, year);
    const send::CheckResult verdict = workforce_send::goneFrom(answer, draft);
    co_return verdict;
}

} // namespace

void PayrollRunScreen::setClock(std::function<QDate()> clock)
{
    payrollRunClock() = std::move(clock);
}

QDate PayrollRunScreen::today()
{
    return payrollRunClock() ? payrollRunClock()() : date_utils::todayIst();
}

bool PayrollRunScreen::isRunning() const
{
    return m_runGuard->isBusy();
}

bool PayrollRunScreen::isReleasing() const
{
    return m_releaseGuard->isBusy();
}

PayrollRunScreen::PayrollRunScreen(QWidget *parent)
    : QWidget(parent), m_live(new LiveState(this, this)), m_month(today().month()),
      m_year(today().year())
{
    setObjectName(QStringLiteral("payrollRunScreen"));
    m_runGuard =
        workforce_send::makeGuard(this, QStringLiteral("the payroll run"), QStringLiteral("done"));
    m_releaseGuard = workforce_send::makeGuard(this, QStringLiteral("the payslips"),
                                               QStringLiteral("finalized"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    m_payslipRows = state_holder::make(QStringLiteral("payslipRows"));
    m_payslipState = new LoadedStateView(m_payslipRows, this);
    m_payslipState->setObjectName(QStringLiteral("payslipState"));
    m_payslipState->hide();
    m_payslipEmpty = state_holder::make(QStringLiteral("payslipEmptyHolder"));
    m_payslipState->setEmptyWidget(m_payslipEmpty);
    connect(m_payslipState, &LoadedStateView::retryRequested, this, [this] { load(); });
    m_previewRows = state_holder::make(QStringLiteral("previewRows"));
    m_previewState = new LoadedStateView(m_previewRows, this);
    m_previewState->setObjectName(QStringLiteral("previewState"));
    m_previewState->hide();
    m_previewEmpty = state_holder::make(QStringLiteral("previewEmptyHolder"));
    m_previewState->setEmptyWidget(m_previewEmpty);
    m_previewState->setLoadingWidget(new WfSkeletonList(6, 96));
    connect(m_previewState, &LoadedStateView::retryRequested, this, [this] { loadPreview(); });
    // A failed load (its answer, or the view's time limit) shows through here; a successful
    // one ends in load(), after the preview.
    connect(m_payslipState, &LoadedStateView::phaseChanged, this,
            [this](LoadedStateView::Phase phase) {
                const bool ended = phase == LoadedStateView::Phase::Failed ||
                                   phase == LoadedStateView::Phase::Stale;
                if (!ended && phase != LoadedStateView::Phase::Loading)
                    return;
                // A reload of the month on show keeps the page as it is until the answer.
                if (state_holder::reloadRunsOverRows(m_payslipState))
                    return;
                if (phase == LoadedStateView::Phase::Failed) {
                    // Never the payslips of an earlier answer, of another month or a first load.
                    m_payslips.clear();
                    m_payslipsPeriod = {0, 0};
                    m_selected.clear();
                    m_selectMode = false;
                }
                render();
                if (ended)
                    emit loadFinished();
            });
    m_search = new SmartSearchField(QStringLiteral("hrms_payroll"),
                                    QStringLiteral("Search by name, email or employee code"), this);
    m_search->setObjectName(QStringLiteral("payrollSearch"));
    connect(m_search, &SmartSearchField::changed, this, [this](const QString &t) { setQuery(t); });
    connect(m_search, &SmartSearchField::submitted, this,
            [this](const QString &t) { setQuery(t); });
    connect(m_search, &SmartSearchField::cleared, this, [this] { setQuery(QString()); });
    Navigator::setBackHandler(this, [this] {
        if (!m_selectMode)
            return false;
        exitSelectMode();
        return true;
    });
    render();
    resolvePermissions();
    loadOrganisations();
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            load();
    });
}

PayrollRunScreen::~PayrollRunScreen() = default;

QString PayrollRunScreen::period() const
{
    return periodLabel(m_month, m_year);
}

// ---- Start-up

QCoro::Task<> PayrollRunScreen::resolvePermissions()
{
    QPointer<PayrollRunScreen> self(this);
    const QStringList keys{QStringLiteral("payroll.edit"), QStringLiteral("payroll.approve")};
    const QMap<QString, bool> grants = co_await Hrms::resolve(keys);
    if (!self || !m_live->isLive())
        co_return;
    m_mayEdit = grants.value(keys.at(0));
    m_mayApprove = grants.value(keys.at(1));
    m_grantsKnown = true;
    render();
    emit grantsResolved();
}

QCoro::Task<> PayrollRunScreen::loadOrganisations()
{
    QPointer<PayrollRunScreen> self(this);
    try {
        const QJsonArray list = co_await HrmsService::fetchOrganisations();
        if (!self)
            co_return;
        m_orgNames = organisationNames(list);
        refreshView();
    } catch (const AppError &) {
        // The chips then come from the rows alone.
    }
}

// ---- Period

bool PayrollRunScreen::canStep(int step) const
{
    return stepTarget(m_month, m_year, step, today()).has_value();
}

void PayrollRunScreen::stepMonth(int step)
{
    const std::optional<QDate> target = stepTarget(m_month, m_year, step, today());
    if (!target)
        return;
    m_month = target->month();
    m_year = target->year();
    periodChanged();
}

void PayrollRunScreen::setPeriod(int month, int year)
{
    if (month < 1 || month > 12 || (month == m_month && year == m_year))
        return;
    m_month = month;
    m_year = year;
    periodChanged();
}

void PayrollRunScreen::periodChanged()
{
    m_preview.reset();
    m_previewEmployees.clear();
    m_previews.invalidate();
    load();
    if (m_employeesView)
        loadPreview();
}

// ---- Loads

bool PayrollRunScreen::isLoading() const
{
    return state_holder::loading(m_payslipState);
}

bool PayrollRunScreen::isPreviewLoading() const
{
    // A load made stale by a change of month no longer counts.
    return m_previewState->phase() == LoadedStateView::Phase::Loading &&
           m_previews.isCurrent(m_previewGeneration);
}

std::optional<QString> PayrollRunScreen::previewError() const
{
    return state_holder::failure(m_previewState);
}

QCoro::Task<> PayrollRunScreen::load()
{
    QPointer<PayrollRunScreen> self(this);
    const int month = m_month;
    const int year = m_year;
    // The month on show again is a reload: its failure keeps its payslips on show, not current.
    const int stateLoad = m_payslipState->beginView(
        QStringLiteral("%1-%2").arg(year).arg(month, 2, 10, QLatin1Char('0')));
    std::optional<QString> failure;
    QList<QJsonObject> slips;
    int skipped = 0;
    try {
        const QJsonArray list = co_await HrmsService::fetchPayslips(month, year);
        for (const QJsonValue &v : list) {
            // A payslip without an id can be neither opened nor released.
            if (!v.isObject() || !net::readRecordId(v.toObject().value(QStringLiteral("id")))) {
                ++skipped;
                continue;
            }
            slips << v.toObject();
        }
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    if (!self || !m_payslipState->isCurrent(stateLoad))
        co_return;
    if (failure) {
        if (m_live->isLive())
            workforce_ui::wfSnack(this, *failure, true);
        m_payslipState->fail(stateLoad, AppError::userText(*failure));
        co_return;
    }
    m_payslips = slips;
    m_payslipsPeriod = {month, year};
    m_selected = prunedSelection(m_selected, m_payslips);
    if (m_selected.isEmpty())
        m_selectMode = false;
    m_payslipState->succeed(stateLoad, m_payslips.size(), skipped);
    render();
    if (m_preview || previewError()) {
        co_await loadPreview();
        if (!self)
            co_return;
    }
    emit loadFinished();
}

QCoro::Task<> PayrollRunScreen::loadPreview()
{
    QPointer<PayrollRunScreen> self(this);
    const int generation = m_previews.begin();
    m_previewGeneration = generation;
    // A reload over shown employees keeps them until its answer; a first load shows the skeleton.
    // A preview on hand is of this month (a change of month drops it): its failed reload keeps
    // the employees and figures, not current.
    m_previewState->setKeepsRowsWhileLoading(!m_previewEmployees.isEmpty());
    const int stateLoad = m_previewState->begin(m_preview ? LoadedStateView::LoadKind::SameView
                                                          : LoadedStateView::LoadKind::OtherView);
    render();
    std::optional<QString> failure;
    try {
        const QJsonObject answer = co_await HrmsService::fetchPayrollPreview(m_month, m_year);
        if (!self || !m_previews.isCurrent(generation) || !m_previewState->isCurrent(stateLoad))
            co_return;
        const QJsonValue employees = answer.value(QStringLiteral("employees"));
        if (!employees.isUndefined() && !employees.isNull() && !employees.isArray())
            throw AppError(QStringLiteral("The payroll preview has no list of employees."));
        m_preview = answer;
        m_previewEmployees = objects(employees.toArray());
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = app_messages::describeApiError(e);
    }
    if (!self || !m_previews.isCurrent(generation) || !m_previewState->isCurrent(stateLoad))
        co_return;
    if (failure) {
        m_previewState->fail(stateLoad, AppError::userText(*failure));
        // A failed first load shows no employees of an earlier answer.
        if (m_previewState->phase() == LoadedStateView::Phase::Failed)
            m_previewEmployees.clear();
    } else {
        m_previewState->succeed(stateLoad, m_previewEmployees.size());
    }
    render();
    emit previewFinished();
}

// ---- Runs

QCoro::Task<bool> PayrollRunScreen::confirmIncompleteMonth()
{
    workforce_ui::ConfirmOptions o;
    o.title = period() + QStringLiteral(" isn't over yet");
    o.icon = QStringLiteral("hourglass_empty");
    o.tint = QColor::fromRgba(kMonthAmber);
    o.confirmLabel = QStringLiteral("Generate anyway");
    o.message = QStringLiteral(
        "The slips will carry what has been earned so far — the days still to come are not paid "
        "for, because nobody can have worked them yet.\n\nGenerate provisional drafts anyway? "
        "Recompute them from the Payroll screen once the month closes and they become the "
        "month's own figures.");
    co_return co_await workforce_ui::wfConfirm(this, o);
}

QCoro::Task<> PayrollRunScreen::generate()
{
    if (isRunning() || !m_mayEdit)
        co_return;
    QPointer<PayrollRunScreen> self(this);
    const int month = m_month;
    const int year = m_year;
    const QDate now = today();
    if (!monthStarted(month, year, now)) {
        workforce_ui::wfSnack(this, notStartedText(month, year), true);
        co_return;
    }
    const bool incomplete = !monthClosed(month, year, now);
    if (incomplete) {
        const bool go = co_await confirmIncompleteMonth();
        if (!self || !go || isRunning())
            co_return;
    }
    co_await postRun(month, year, incomplete, false);
}

QCoro::Task<> PayrollRunScreen::regenerate()
{
    if (isRunning() || !m_mayEdit)
        co_return;
    QPointer<PayrollRunScreen> self(this);
    const int month = m_month;
    const int year = m_year;
    const int drafts = strictDraftCount(m_payslips);
    if (drafts == 0) {
        workforce_ui::wfSnack(this, QStringLiteral("No draft payslips to refresh for this month."));
        co_return;
    }
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Recompute drafts?");
    o.icon = QStringLiteral("autorenew");
    o.confirmLabel = QStringLiteral("Recompute");
    o.message = recomputeQuestion(drafts, month, year);
    const bool go = co_await workforce_ui::wfConfirm(this, o);
    if (!self || !go || isRunning())
        co_return;
    co_await postRun(month, year, !monthClosed(month, year, today()), true);
}

QCoro::Task<> PayrollRunScreen::postRun(int month, int year, bool incomplete, bool regenerate)
{
    QPointer<PayrollRunScreen> self(this);
    const QJsonObject body{{QStringLiteral("month"), month},
                           {QStringLiteral("year"), year},
                           {QStringLiteral("allow_incomplete_month"), incomplete},
                           {QStringLiteral("regenerate"), regenerate}};
    const send::SendStep step = [month, year, incomplete, regenerate](QString) {
        return workforce_send::caught(prGenerate(month, year, incomplete, regenerate));
    };
    // A first run shows in the month's payslips; a recompute leaves nothing to look for.
    send::CheckStep check;
    if (!regenerate)
        check = [month, year]() { return workforce_send::caught(prGenerated(month, year)); };
    QCoro::Task<send::Outcome> running = m_runGuard->run(send::fingerprint(body), step, check);
    render();
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok() && !outcome.confirmedByCheck)
        workforce_ui::wfSnack(this, regenerate ? recomputedText(outcome.reply)
                                               : generatedText(outcome.reply));
    if (outcome.kind != send::Outcome::Kind::Refused &&
        outcome.kind != send::Outcome::Kind::Failed) {
        render(); // the run has ended; the payslips stay on show while they reload
        co_await load();
    }
    if (!self)
        co_return;
    render();
    emit runFinished();
}

QCoro::Task<> PayrollRunScreen::openLopAdjust()
{
    if (!m_mayEdit)
        co_return;
    QPointer<PayrollRunScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QVariantMap args{{QLatin1String(leave_routes::argMonth), m_month},
                           {QLatin1String(leave_routes::argYear), m_year},
                           {QLatin1String(leave_routes::argEmployeeName), QString()}};
    const QString route = leave_routes::lopAdjust();
    co_await nav->push(route, args);
    if (!self || !m_live->isLive())
        co_return;
    co_await load();
}

QCoro::Task<> PayrollRunScreen::openPayslip(qint64 id)
{
    QPointer<PayrollRunScreen> self(this);
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QVariantMap args{{QLatin1String(payroll_routes::argPayslipId), id},
                           {QLatin1String(payroll_routes::argHrMode), true}};
    const QString route = payroll_routes::payslipDetail();
    co_await nav->push(route, args);
    if (!self || !m_live->isLive())
        co_return;
    co_await load();
}

QCoro::Task<> PayrollRunScreen::openEmployee(QJsonObject row)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QVariantMap args{
        {QLatin1String(payroll_routes::argEmployeeId),
         json::integer(row, QStringLiteral("employee"))},
        {QLatin1String(payroll_routes::argEmployeeName), person_name::personName(row)},
        {QLatin1String(payroll_routes::argMonth), m_month},
        {QLatin1String(payroll_routes::argYear), m_year}};
    const QString route = payroll_routes::salaryCalculation();
    co_await nav->push(route, args);
}

// ---- Views, search and selection

void PayrollRunScreen::showEmployees(bool on)
{
    m_employeesView = on;
    if (on) {
        m_selectMode = false;
        m_selected.clear();
    }
    render();
    if (on && !m_preview && !isPreviewLoading())
        loadPreview();
}

void PayrollRunScreen::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refreshView();
}

void PayrollRunScreen::setOrgFilter(const std::optional<QString> &filter)
{
    m_orgFilter = filter;
    refreshView();
}

void PayrollRunScreen::clearSearch()
{
    m_search->controller()->clear();
    m_query.clear();
    m_orgFilter.reset();
    refreshView();
}

void PayrollRunScreen::enterSelectMode(qint64 id)
{
    m_selectMode = true;
    m_selected = {id};
    render();
}

void PayrollRunScreen::toggleSelect(qint64 id)
{
    if (!draftIds(m_payslips).contains(id))
        return;
    if (!m_selected.removeOne(id))
        m_selected << id;
    if (m_selected.isEmpty())
        m_selectMode = false;
    render();
}

void PayrollRunScreen::selectAllDrafts()
{
    const QList<qint64> drafts = draftIds(m_payslips);
    if (m_selected.size() == drafts.size()) {
        m_selected.clear();
        m_selectMode = false;
    } else {
        m_selected = drafts;
        m_selectMode = true;
    }
    render();
}

void PayrollRunScreen::exitSelectMode()
{
    m_selectMode = false;
    m_selected.clear();
    render();
}

QCoro::Task<> PayrollRunScreen::bulkFinalize(std::optional<QList<qint64>> ids)
{
    if (isReleasing() || !m_mayApprove)
        co_return;
    QPointer<PayrollRunScreen> self(this);
    const int month = m_month;
    const int year = m_year;
    const int count = ids ? int(ids->size()) : draftCount(m_payslips);
    if (count == 0) {
        workforce_ui::wfSnack(this, QStringLiteral("No draft payslips to finalize"), true);
        co_return;
    }
    workforce_ui::ConfirmOptions o;
    o.title = QStringLiteral("Finalize payslips");
    o.icon = QStringLiteral("verified");
    o.tint = QColor::fromRgba(kReleaseGreen);
    o.confirmLabel = QStringLiteral("Finalize");
    o.message = finalizeQuestion(count, ids.has_value(), month, year);
    const bool go = co_await workforce_ui::wfConfirm(this, o);
    if (!self || !go)
        co_return;
    const QList<qint64> picked = ids.value_or(QList<qint64>());
    const QJsonObject body{{QStringLiteral("ids"), prIdArray(picked)},
                           {QStringLiteral("month"), month},
                           {QStringLiteral("year"), year}};
    const send::SendStep step = [picked, month, year](QString) {
        return workforce_send::caught(prFinalize(picked, month, year));
    };
    const send::CheckStep check = [picked, month, year]() {
        return workforce_send::caught(prFinalized(picked, month, year));
    };
    QCoro::Task<send::Outcome> running = m_releaseGuard->run(send::fingerprint(body), step, check);
    render();
    const send::Outcome outcome = co_await std::move(running);
    if (!self || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (outcome.ok()) {
        if (!outcome.confirmedByCheck)
            workforce_ui::wfSnack(this, finalizedText(outcome.reply));
        m_selected.clear();
        m_selectMode = false;
    }
    if (outcome.kind != send::Outcome::Kind::Refused &&
        outcome.kind != send::Outcome::Kind::Failed) {
        render(); // the selection has ended; the payslips stay on show while they reload
        co_await load();
    }
    if (!self)
        co_return;
    render();
    emit releaseFinished();
}

// ---- Downloads

QCoro::Task<> PayrollRunScreen::exportMonth(QString kind)
{
    if (m_exporting)
        co_return;
    QPointer<PayrollRunScreen> self(this);
    const QString title = QStringLiteral("Download payroll");
    const QDate initial(m_year, m_month, 1);
    const std::optional<QDate> chosen = co_await ExportMonthDialog::ask(this, initial, title);
    if (!self || !chosen)
        co_return;
    const int month = chosen->month();
    const int year = chosen->year();
    const QString label = periodLabel(month, year);
    m_exporting = true;
    render();
    PayrollExport::Note note;
    try {
        if (kind == u"projection") {
            const QJsonObject answer = co_await HrmsService::fetchPayrollPreview(month, year);
            if (!self)
                co_return;
            const QList<QJsonObject> rows =
                objects(answer.value(QStringLiteral("employees")).toArray());
            if (rows.isEmpty()) {
                note = {QStringLiteral("No employees to calculate for ") + label + u'.', false};
            } else {
                const bool inProgress =
                    answer.value(QStringLiteral("month_in_progress")) == QJsonValue(true);
                const QString upTo = shortDate(answer.value(QStringLiteral("covers_to")));
                const QString sheetTitle = inProgress ? QStringLiteral("Earned to ") + upTo
                                                      : QStringLiteral("Projected Payroll");
                const std::optional<int> days = chosen->daysInMonth();
                auto exporting =
                    PayrollExport::exportProjection(this, days, label, rows, sheetTitle);
                co_await std::move(exporting);
                if (!self)
                    co_return;
                note = PayrollExport::projectionNote(int(rows.size()), inProgress, upTo, label);
            }
        } else {
            QJsonArray list = co_await HrmsService::fetchPayslips(month, year);
            if (!self)
                co_return;
            // Read, laid out and written off the UI thread.
            const auto download = kind == u"register" ? PayrollExport::Download::Register
                                                      : PayrollExport::Download::Bank;
            auto exporting = PayrollExport::exportPayslips(this, download, label, std::move(list));
            const PayrollExport::Note made = co_await std::move(exporting);
            if (!self)
                co_return;
            note = made;
        }
    } catch (const AppError &e) {
        if (!self)
            co_return;
        note = {QStringLiteral("Export failed: ") + e.message(), true};
    }
    if (!self)
        co_return;
    m_exporting = false;
    render();
    workforce_ui::wfSnack(this, note.text, note.error);
    emit exportFinished();
}

// ---- Page

const QList<QJsonObject> &PayrollRunScreen::currentRows() const
{
    return m_employeesView ? m_previewEmployees : m_payslips;
}

int PayrollRunScreen::sidePadding() const
{
    const int w = width();
    return w > 1472 ? (w - 1440) / 2 : 16;
}

int PayrollRunScreen::contentWidth() const
{
    return width() - 2 * sidePadding();
}

int PayrollRunScreen::gridColumns() const
{
    const int c = contentWidth();
    return c >= 1680 ? 3 : c >= 1120 ? 2 : 1;
}

QString PayrollRunScreen::layoutKey() const
{
    return QStringLiteral("%1/%2/%3")
        .arg(contentWidth() >= 720)
        .arg(gridColumns())
        .arg(sidePadding());
}

void PayrollRunScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (layoutKey() != m_layoutKey)
        render();
}

QList<WfStat> PayrollRunScreen::stats() const
{
    QList<WfStat> tiles;
    if (m_selectMode)
        return tiles;
    if (m_employeesView) {
        const QList<QJsonObject> &rows = m_previewEmployees;
        if (rows.isEmpty())
            return tiles;
        const QJsonObject preview = m_preview.value_or(QJsonObject());
        const bool prorated = preview.value(QStringLiteral("prorated")) == QJsonValue(true);
        tiles << WfStat{QString::number(rows.size()),
                        rows.size() == 1 ? QStringLiteral("person") : QStringLiteral("people"),
                        {}};
        tiles << WfStat{
            payrollInr(payroll_common::payrollNum(preview.value(QStringLiteral("net_total")))),
            prorated ? QStringLiteral("earned so far") : QStringLiteral("would pay"),
            {}};
        const auto lop = std::count_if(rows.begin(), rows.end(), [](const QJsonObject &r) {
            return payroll_common::payrollNum(r.value(QStringLiteral("lop_days"))) > 0;
        });
        if (lop > 0)
            tiles << WfStat{QString::number(lop), QStringLiteral("with lop"),
                            QColor::fromRgba(kAlertTile)};
        const auto bare = std::count_if(rows.begin(), rows.end(), [](const QJsonObject &r) {
            return r.value(QStringLiteral("has_structure")) != QJsonValue(true);
        });
        if (bare > 0)
            tiles << WfStat{QString::number(bare), QStringLiteral("no structure"),
                            QColor::fromRgba(kAlertTile)};
        return tiles;
    }
    if (!state_holder::drawn(m_payslipState) || m_payslips.isEmpty())
        return tiles;
    const qsizetype count = m_payslips.size();
    tiles << WfStat{QString::number(count),
                    count == 1 ? QStringLiteral("payslip") : QStringLiteral("payslips"),
                    {}};
    tiles << WfStat{payrollInr(totalNet(m_payslips)), QStringLiteral("net payout"), {}};
    tiles << WfStat{QStringLiteral("%1/%2").arg(releasedCount(m_payslips)).arg(count),
                    QStringLiteral("released"),
                    {}};
    const int drafts = draftCount(m_payslips);
    if (drafts > 0)
        tiles << WfStat{QString::number(drafts), QStringLiteral("draft"),
                        QColor::fromRgba(kDraftTile)};
    return tiles;
}

void PayrollRunScreen::render()
{
    const bool searchFocused = m_search->lineEdit()->hasFocus();
    m_search->hide();
    m_search->setParent(this);
    if (m_page) {
        m_page->hide();
        m_page->setParent(nullptr);
        m_page->deleteLater();
        m_page = nullptr;
        m_view = nullptr;
        m_viewHost = nullptr;
    }
    m_layoutKey = layoutKey();

    WorkforceScaffold::Options options;
    if (m_selectMode) {
        options.title = QString::number(m_selected.size()) + QStringLiteral(" selected");
        options.subtitle = QStringLiteral("Only drafts can be released — the rest are locked");
        HeaderIconButton *drop =
            runBarIcon(QStringLiteral("dropSelection"), QStringLiteral("close"),
                       QStringLiteral("Drop the selection"));
        connect(drop, &QAbstractButton::clicked, this, [this] { exitSelectMode(); });
        options.leading = drop;
    } else {
        options.title = QStringLiteral("Payroll");
        options.subtitle =
            period() + (m_employeesView
                            ? QStringLiteral(" as attendance has it — what a run would pay")
                            : QStringLiteral(" as the run wrote it"));
    }
    options.actions = barActions();
    options.stats = stats();
    if (!m_selectMode && m_mayEdit)
        options.floatingAction = floatingButton();
    if (m_selectMode && m_mayApprove)
        options.bottomBar = releaseBar();

    auto *body = new QWidget;
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(toolbar());
    m_viewHost = new QVBoxLayout;
    m_viewHost->setContentsMargins(0, 0, 0, 0);
    col->addLayout(m_viewHost, 1);
    options.body = body;
    m_page = new WorkforceScaffold(options);
    m_root->addWidget(m_page);
    refreshView();
    m_page->show();
    m_search->show();
    if (searchFocused)
        m_search->lineEdit()->setFocus();
}

void PayrollRunScreen::refreshView()
{
    if (!m_viewHost)
        return;
    if (m_view) {
        m_view->hide();
        m_view->setParent(nullptr);
        m_view->deleteLater();
    }
    // The payslips' state block outlives the view it sits in.
    m_payslipState->hide();
    m_payslipState->setParent(this);
    state_holder::clear(m_payslipRows);
    state_holder::clear(m_payslipEmpty);
    m_previewState->hide();
    m_previewState->setParent(this);
    state_holder::clear(m_previewRows);
    state_holder::clear(m_previewEmpty);
    m_search->setSuggestions(suggestions(currentRows(), m_orgFilter));
    m_view = new QWidget;
    auto *col = new QVBoxLayout(m_view);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    if (QWidget *chips = orgChips())
        col->addWidget(chips);
    if (m_employeesView) {
        if (m_previewState->phase() != LoadedStateView::Phase::Failed)
            (m_previewEmployees.isEmpty() ? m_previewEmpty : m_previewRows)
                ->layout()
                ->addWidget(employeesPanel());
        col->addWidget(m_previewState, 1);
        m_previewState->show();
    } else {
        if (state_holder::drawn(m_payslipState))
            (m_payslips.isEmpty() ? m_payslipEmpty : m_payslipRows)
                ->layout()
                ->addWidget(payslipsView());
        col->addWidget(m_payslipState, 1);
        m_payslipState->show();
    }
    m_viewHost->addWidget(m_view, 1);
}

QList<QWidget *> PayrollRunScreen::barActions()
{
    QList<QWidget *> actions;
    if (m_selectMode) {
        const bool all = m_selected.size() == draftIds(m_payslips).size();
        QPushButton *toggle =
            hr_look::textButton(all ? QStringLiteral("Clear") : QStringLiteral("All drafts"),
                                QStringLiteral("selectAllDrafts"), hr_look::color(hr_look::white));
        connect(toggle, &QPushButton::clicked, this, [this] { selectAllDrafts(); });
        actions << toggle;
        return actions;
    }
    const int drafts = draftCount(m_payslips);
    const bool releasable = !m_employeesView && drafts > 0 && m_mayApprove;
    if (releasable) {
        HeaderIconButton *pick =
            runBarIcon(QStringLiteral("pickToRelease"), QStringLiteral("checklist"),
                       QStringLiteral("Pick payslips to release"));
        connect(pick, &QAbstractButton::clicked, this, [this] { selectAllDrafts(); });
        actions << pick;
    }
    if (m_mayEdit) {
        HeaderIconButton *lop =
            runBarIcon(QStringLiteral("lopAction"), QStringLiteral("event_busy"),
                       QStringLiteral("Adjust loss of pay"));
        connect(lop, &QAbstractButton::clicked, this, [this] { openLopAdjust(); });
        actions << lop;
        HeaderIconButton *recompute =
            runBarIcon(QStringLiteral("recomputeAction"), QStringLiteral("autorenew"),
                       QStringLiteral("Recompute drafts from attendance"));
        recompute->setEnabled(!isRunning());
        connect(recompute, &QAbstractButton::clicked, this, [this] { regenerate(); });
        actions << recompute;
    }
    actions << exportAction();
    if (releasable) {
        QMenu *menu = nullptr;
        HeaderIconButton *more =
            runMenuButton(QStringLiteral("moreAction"), QStringLiteral("more_vert"),
                          QStringLiteral("More"), &menu);
        QAction *all = menu->addAction(QStringLiteral("Release all drafts (%1)").arg(drafts));
        all->setObjectName(QStringLiteral("releaseAll"));
        connect(all, &QAction::triggered, this, [this] { bulkFinalize(); });
        actions << more;
    }
    return actions;
}

QWidget *PayrollRunScreen::exportAction()
{
    if (m_exporting)
        return runSpinner();
    if (m_employeesView) {
        HeaderIconButton *download =
            runBarIcon(QStringLiteral("exportAction"), QStringLiteral("download"),
                       QStringLiteral("Download what a run would pay"));
        connect(download, &QAbstractButton::clicked, this,
                [this] { exportMonth(QStringLiteral("projection")); });
        return download;
    }
    QMenu *menu = nullptr;
    HeaderIconButton *download =
        runMenuButton(QStringLiteral("exportAction"), QStringLiteral("download"),
                      QStringLiteral("Download a month as Excel"), &menu);
    QAction *reg = menu->addAction(QStringLiteral("Salary register — every head"));
    reg->setObjectName(QStringLiteral("exportRegister"));
    connect(reg, &QAction::triggered, this, [this] { exportMonth(QStringLiteral("register")); });
    QAction *bank = menu->addAction(QStringLiteral("Bank transfer — net pay per account"));
    bank->setObjectName(QStringLiteral("exportBank"));
    connect(bank, &QAction::triggered, this, [this] { exportMonth(QStringLiteral("bank")); });
    return download;
}

QWidget *PayrollRunScreen::floatingButton()
{
    auto *run = new QPushButton;
    run->setObjectName(QStringLiteral("runPayroll"));
    if (isRunning()) {
        run->setText(QStringLiteral("Running…"));
        run->setEnabled(false);
        auto *h = new QHBoxLayout(run);
        h->setContentsMargins(14, 0, 0, 0);
        h->addWidget(new Spinner(16, 2, hr_look::color(hr_look::white)), 0, Qt::AlignLeft);
        workforce_ui::wfPrimaryButton(run, QColor::fromRgba(kRunGrey));
    } else {
        run->setText(QStringLiteral("Run payroll"));
        run->setIcon(icons::icon(QStringLiteral("bolt"), Qt::white, 18));
        workforce_ui::wfPrimaryButton(run, QColor::fromRgba(kRunGreen));
        connect(run, &QPushButton::clicked, this, [this] { generate(); });
    }
    return run;
}

QWidget *PayrollRunScreen::releaseBar()
{
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("releaseBar"));
    bar->setStyleSheet(
        QStringLiteral("QFrame#releaseBar{background:white;border-top:1px solid %1;}")
            .arg(hr_look::color(hr_look::line).name()));
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(sidePadding(), 10, sidePadding(), 10);
    QLabel *text = hr_look::label(
        m_selected.isEmpty()
            ? QStringLiteral("Tick the drafts you want to release")
            : QStringLiteral("%1 payslip(s) — releasing shows them to the employee and locks the "
                             "figures")
                  .arg(m_selected.size()),
        13.5, hr_look::color(hr_look::ink), theme::weightSemiBold);
    text->setObjectName(QStringLiteral("releaseText"));
    text->setWordWrap(true);
    h->addWidget(text, 1);
    auto *release =
        new QPushButton(isReleasing() ? QStringLiteral("Releasing…") : QStringLiteral("Release"));
    release->setObjectName(QStringLiteral("releaseButton"));
    if (!isReleasing())
        release->setIcon(icons::icon(QStringLiteral("verified"), Qt::white, 18));
    workforce_ui::wfPrimaryButton(release, QColor::fromRgba(kReleaseGreen));
    release->setEnabled(!m_selected.isEmpty() && !isReleasing());
    connect(release, &QPushButton::clicked, this,
            [this] { bulkFinalize(std::optional<QList<qint64>>(m_selected)); });
    h->addWidget(release);
    return bar;
}

QWidget *PayrollRunScreen::periodControl()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("periodControl"));
    bar->setFixedHeight(46);
    auto *h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    const auto arrow = [this](const QString &name, const QString &icon, const QString &tip,
                              int step) {
        auto *button = new QPushButton;
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setFlat(true);
        const bool allowed = canStep(step);
        button->setIcon(
            icons::icon(icon, hr_look::color(allowed ? hr_look::ink : hr_look::muted), 20));
        button->setEnabled(allowed);
        connect(button, &QPushButton::clicked, this, [this, step] { stepMonth(step); });
        return button;
    };
    h->addWidget(arrow(QStringLiteral("prevMonth"), QStringLiteral("chevron_left"),
                       QStringLiteral("Previous month"), -1));
    auto *month = new SearchableDropdown;
    month->setObjectName(QStringLiteral("monthDropdown"));
    month->setLabel(QStringLiteral("Month"));
    month->setPlain(true);
    QList<DropdownItem> months;
    for (int m = 1; m <= 12; ++m)
        months << DropdownItem{m, QLocale(QLocale::English).standaloneMonthName(m), {}, {}};
    month->setItems(months);
    month->setValue(m_month);
    connect(month, &SearchableDropdown::changed, this,
            [this](const QVariant &v) { setPeriod(v.toInt(), m_year); });
    h->addWidget(month, 3);
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    h->addWidget(divider);
    auto *year = new SearchableDropdown;
    year->setObjectName(QStringLiteral("yearDropdown"));
    year->setLabel(QStringLiteral("Year"));
    year->setPlain(true);
    QList<DropdownItem> years;
    for (int y : yearOptions(today()))
        years << DropdownItem{y, QString::number(y), {}, {}};
    year->setItems(years);
    year->setValue(m_year);
    connect(year, &SearchableDropdown::changed, this,
            [this](const QVariant &v) { setPeriod(m_month, v.toInt()); });
    h->addWidget(year, 2);
    h->addWidget(arrow(QStringLiteral("nextMonth"), QStringLiteral("chevron_right"),
                       QStringLiteral("Next month"), 1));
    return bar;
}

QWidget *PayrollRunScreen::viewSwitch()
{
    const QList<WfTab> tabs{
        WfTab{QStringLiteral("payslips"), QStringLiteral("Payslips"),
              QStringLiteral("receipt_long"),
              QStringLiteral("Slips this month's payroll run has produced"), std::nullopt},
        WfTab{QStringLiteral("employees"), QStringLiteral("Employees"), QStringLiteral("calculate"),
              QStringLiteral("Salary worked out from attendance, before any run"), std::nullopt}};
    auto *tabsWidget = new WfTabs(
        tabs, m_employeesView ? QStringLiteral("employees") : QStringLiteral("payslips"),
        [this](const QString &key) {
            // Deferred: the switch itself is rebuilt by the change.
            QTimer::singleShot(0, this, [this, key] { showEmployees(key == u"employees"); });
        });
    if (m_selectMode) {
        tabsWidget->setEnabled(false);
        hr_look::dim(tabsWidget, 0.45);
    }
    return tabsWidget;
}

QWidget *PayrollRunScreen::statusPill()
{
    const QDate now = today();
    if (!monthStarted(m_month, m_year, now)) {
        auto *pill = new WfPill(QStringLiteral("Not started"), QColor::fromRgba(kRunGrey),
                                QStringLiteral("schedule"), true);
        pill->setObjectName(QStringLiteral("monthPill"));
        return pill;
    }
    if (!monthClosed(m_month, m_year, now)) {
        auto *pill =
            new WfPill(QStringLiteral("Month still running"), QColor::fromRgba(kMonthAmber),
                       QStringLiteral("hourglass_empty"), true);
        pill->setObjectName(QStringLiteral("monthPill"));
        return pill;
    }
    return nullptr;
}

QWidget *PayrollRunScreen::toolbar()
{
    auto *inner = new QWidget;
    if (contentWidth() >= 720) {
        auto *h = new QHBoxLayout(inner);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(12);
        QWidget *period = periodControl();
        period->setFixedWidth(300);
        h->addWidget(period);
        if (QWidget *pill = statusPill())
            h->addWidget(pill);
        h->addStretch(1);
        m_search->setMaximumWidth(380);
        h->addWidget(m_search, 1);
        QWidget *views = viewSwitch();
        views->setFixedWidth(340);
        h->addWidget(views);
    } else {
        auto *v = new QVBoxLayout(inner);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(10);
        v->addWidget(periodControl());
        v->addWidget(viewSwitch());
        m_search->setMaximumWidth(QWIDGETSIZE_MAX);
        v->addWidget(m_search);
    }
    return new WfToolbar(inner, sidePadding(), 12);
}

QWidget *PayrollRunScreen::orgChips()
{
    const QList<QJsonObject> &rows = currentRows();
    const QStringList options = orgOptions(m_orgNames, rows);
    if (options.size() < 2 && !m_orgFilter)
        return nullptr;
    // A count only from rows on show (kept under the notice after a failed reload): a chip
    // over a failed load reads its name alone, never 0.
    const bool counts = state_holder::drawn(m_employeesView ? m_previewState : m_payslipState);
    auto *strip = new QWidget;
    auto *h = new QHBoxLayout(strip);
    h->setContentsMargins(sidePadding(), 8, sidePadding(), 4);
    h->setSpacing(8);
    const auto chip = [&](const QString &name, const QString &label, const QString &icon,
                          const std::optional<QString> &value, qsizetype count) {
        const bool selected = value == m_orgFilter;
        auto *button = new QPushButton(
            counts ? label + QStringLiteral(" · ") + QString::number(count) : label);
        button->setObjectName(name);
        button->setProperty("org", value ? QVariant(*value) : QVariant());
        button->setCheckable(true);
        button->setChecked(selected);
        const QColor tone = hr_look::color(selected ? hr_look::brandBlue : hr_look::slate);
        button->setIcon(icons::icon(icon, tone, 16));
        button->setStyleSheet(
            selected
                ? QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %2;"
                                 "border-radius:14px;padding:4px 10px;font-weight:600;}")
                      .arg(hr_look::at(hr_look::brandBlue, 0.08).name(QColor::HexArgb), tone.name())
                : QStringLiteral("QPushButton{background:white;color:%1;border:1px solid %2;"
                                 "border-radius:14px;padding:4px 10px;}")
                      .arg(tone.name(), hr_look::color(hr_look::line).name()));
        connect(button, &QPushButton::clicked, this, [this, value, selected] {
            const std::optional<QString> next = selected ? std::nullopt : value;
            QTimer::singleShot(0, this, [this, next] { setOrgFilter(next); });
        });
        h->addWidget(button);
    };
    chip(QStringLiteral("orgChipAll"), QStringLiteral("All organisations"),
         QStringLiteral("domain"), std::nullopt, rows.size());
    for (const QString &option : options) {
        const qsizetype count = std::count_if(
            rows.begin(), rows.end(), [&option](const auto &r) { return orgOf(r) == option; });
        chip(QStringLiteral("orgChip"),
             option.isEmpty() ? QStringLiteral("No organisation") : option,
             option.isEmpty() ? QStringLiteral("help_outline") : QStringLiteral("business"), option,
             count);
    }
    h->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("orgChips"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(48);
    scroll->setWidget(strip);
    return scroll;
}

QWidget *PayrollRunScreen::noMatch(bool employees)
{
    Q_UNUSED(employees);
    const QString q = m_query.trimmed();
    QString title;
    QString text;
    if (!q.isEmpty()) {
        title = QStringLiteral("Nobody matches “") + q + QStringLiteral("”");
        text = QStringLiteral("Try a name, an email or an employee code") +
               (m_orgFilter ? QStringLiteral(", or another organisation") : QString()) + u'.';
    } else {
        title = m_orgFilter && !m_orgFilter->isEmpty()
                    ? QStringLiteral("Nobody in ") + *m_orgFilter
                    : QStringLiteral("Nobody without an organisation");
        text =
            QStringLiteral("Nobody from this organisation is in this view for ") + period() + u'.';
    }
    auto *clear =
        new QPushButton(icons::icon(QStringLiteral("close"), hr_look::color(hr_look::slate), 16),
                        QStringLiteral("Clear filters"));
    clear->setObjectName(QStringLiteral("clearFilters"));
    workforce_ui::wfSecondaryButton(clear);
    connect(clear, &QPushButton::clicked, this,
            [this] { QTimer::singleShot(0, this, [this] { clearSearch(); }); });
    auto *panel = new WfEmpty(QStringLiteral("person_search"), title, text, clear);
    panel->setObjectName(QStringLiteral("noMatch"));
    return panel;
}

QWidget *PayrollRunScreen::payslipsView()
{
    if (m_payslips.isEmpty()) {
        auto *see = new QPushButton(
            icons::icon(QStringLiteral("calculate"), hr_look::color(hr_look::slate), 16),
            QStringLiteral("See what it would pay"));
        see->setObjectName(QStringLiteral("seeWhatItWouldPay"));
        workforce_ui::wfSecondaryButton(see);
        connect(see, &QPushButton::clicked, this,
                [this] { QTimer::singleShot(0, this, [this] { showEmployees(true); }); });
        auto *empty = new WfEmpty(
            QStringLiteral("receipt_long"), QStringLiteral("No payslips for ") + period(),
            m_mayEdit ? QStringLiteral("Run payroll to write them, or switch to Employees to see "
                                       "what a run would pay first.")
                      : QStringLiteral("Nothing has been run for this month yet. Employees shows "
                                       "what a run would pay."),
            see);
        empty->setObjectName(QStringLiteral("noPayslips"));
        return empty;
    }
    const QList<QJsonObject> rows = shown(m_payslips, m_query, m_orgFilter);
    if (rows.isEmpty())
        return noMatch(false);
    QWidget *header = nullptr;
    const int drafts = draftCount(m_payslips);
    if (drafts > 0) {
        QString text = QString::number(drafts) +
                       QStringLiteral(" of these are still drafts — the employee cannot see them "
                                      "and the figures can still change. Release them from the "
                                      "tick list, or all at once from the menu.");
        if (!m_mayApprove)
            text += QStringLiteral(" Releasing needs the payroll approval grant.");
        auto *note = new WfNote(text, WfTone::Warn);
        note->setObjectName(QStringLiteral("draftsNote"));
        header = note;
    }
    const int pad = sidePadding();
    auto builder = [this, rows](int index) -> QWidget * {
        const QJsonObject p = rows.at(index);
        const qint64 id = json::integer(p, QStringLiteral("id"));
        const bool draft = isDraft(p);
        payroll_run_cards::PayslipCardOptions o;
        o.selectMode = m_selectMode;
        o.ticked = m_selectMode && m_selected.contains(id);
        if (m_selectMode) {
            o.onTap = [this, id, draft] {
                if (draft)
                    QTimer::singleShot(0, this, [this, id] { toggleSelect(id); });
            };
            o.onToggle = [this, id] {
                QTimer::singleShot(0, this, [this, id] { toggleSelect(id); });
            };
        } else {
            o.onTap = [this, id] { openPayslip(id); };
            if (draft)
                o.onLongPress = [this, id] {
                    QTimer::singleShot(0, this, [this, id] { enterSelectMode(id); });
                };
        }
        return payroll_run_cards::payslipCard(p, o);
    };
    auto *grid = new WfCardGrid(int(rows.size()), builder, gridColumns(),
                                QMargins(pad, 14, pad, m_selectMode ? 20 : 96), header);
    grid->setObjectName(QStringLiteral("payslipGrid"));
    return grid;
}

QWidget *PayrollRunScreen::employeesPanel()
{
    if (m_previewEmployees.isEmpty()) {
        auto *empty = new WfEmpty(
            QStringLiteral("groups"), QStringLiteral("Nobody to calculate for"),
            QStringLiteral("No employee is on the roll for this month, so there is nothing for a "
                           "run to price."));
        empty->setObjectName(QStringLiteral("noEmployees"));
        return empty;
    }
    const QList<QJsonObject> rows = shown(m_previewEmployees, m_query, m_orgFilter);
    if (rows.isEmpty())
        return noMatch(true);
    const QJsonObject preview = m_preview.value_or(QJsonObject());
    auto *notes = new QWidget;
    auto *col = new QVBoxLayout(notes);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    if (preview.value(QStringLiteral("month_in_progress")) == QJsonValue(true)) {
        auto *running =
            new WfNote(period() + QStringLiteral(" isn't over yet — these are the figures up to ") +
                           shortDate(preview.value(QStringLiteral("covers_to"))) +
                           QStringLiteral(", not a full month. A run now writes exactly them."),
                       WfTone::Warn, QStringLiteral("hourglass_empty"));
        running->setObjectName(QStringLiteral("inProgressNote"));
        col->addWidget(running);
    }
    col->addWidget(new WfNote(
        QStringLiteral("Week-offs and company holidays are paid days of the month — counted in, "
                       "never deducted. Open anyone for the days behind their figure."),
        WfTone::Info));
    const bool prorated = preview.value(QStringLiteral("prorated")) == QJsonValue(true);
    const int pad = sidePadding();
    auto builder = [this, rows, prorated](int index) -> QWidget * {
        const QJsonObject row = rows.at(index);
        return payroll_run_cards::employeeCard(row, prorated, [this, row] { openEmployee(row); });
    };
    auto *grid =
        new WfCardGrid(int(rows.size()), builder, gridColumns(), QMargins(pad, 14, pad, 96), notes);
    grid->setObjectName(QStringLiteral("employeeGrid"));
    return grid;
}
