/*
 * Shows the salary structure versions of one employee and leads to the form that adds the next
 * one. Once the view and edit grants are known it takes one of two paths: with the view grant,
 * pickers for organisation and employee; without it, the employee behind the login's own profile.
 * The loads are coroutines that store their answer in the members and then call render(), which
 * draws bar, toolbar and body from that state. The body is rebuilt when m_bodyVersion has moved,
 * so code that changes what the body shows raises the version before render(). Whose history is
 * held is kept in m_structuresFor, and a load guard drops answers that were overtaken, so one
 * employee's history does not appear under another's name.
 */
#include "features/payroll/screens/salary_structure_screen.h"

#include "features/payroll/models/payroll_run_rules.h"

#include "core/async.h"
#include "core/json.h"
#include "core/navigator.h"
#include "core/session/live_state.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/loaded_state.h"
#include "features/hrms_client/widgets/state_holder.h"
#include "core/theme/icons.h"
#include "core/theme/theme_css.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/payroll_common.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/hr_look.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/payroll/models/salary_structure_text.h"
#include "features/payroll/payroll_routes.h"
#include "features/payroll/widgets/manage_organisations_dialog.h"
#include "features/payroll/widgets/structure_card.h"
#include "features/leave/widgets/workforce_send.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>

namespace {

using namespace hr_look;
using person_name::personLabel;
namespace sst = salary_structure_text;

// The permission key for the view and edit grants asked for in this screen.
const QString kModule = QStringLiteral("salary_structure");
constexpr int kFieldSkeletonHeight = 52;
constexpr int kNarrowMargin = 16;
constexpr int kSkeletonRows = 3;
constexpr int kSkeletonRowHeight = 150;
// Includes 48 that askOrganisation() takes off again, so the dialog is given a width of 332.
constexpr int kOrgDialogWidth = 380;
// Sentinel value of the "All organisations" and "No organisation" items.
constexpr qint64 kNoOrganisation = -1;


// Gives nothing when the key holds no readable integer; callers skip such a record or treat the
// link as absent. With another key it reads a reference, such as an employee's "organisation" or
// "user".
std::optional<qint64> idOf(const QJsonObject &o, const QString &key = QStringLiteral("id"))
{
    return json::optInteger(o, key);
}

// Turns a dropdown value into an organisation: 7 gives 7, while -1 or a value that is not a number
// gives nothing. Whether nothing means "all" or "none" is up to the caller: the toolbar filter
// takes it as all, the move dialog as none.
std::optional<qint64> orgChoice(const QVariant &value)
{
    bool ok = false;
    const qint64 id = value.toLongLong(&ok);
    if (!ok || id == kNoOrganisation)
        return std::nullopt;
    return id;
}

// A placeholder that stands in a toolbar row while the field beside it waits for its list;
// renderToolbar() shows one or the other.
QWidget *fieldSkeleton(const QString &name)
{
    auto *box = new QWidget;
    box->setObjectName(name);
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(kFieldSkeletonHeight);
    box->setStyleSheet(boxSheet(QStringLiteral("QWidget#") + name, color(bone), color(bone), 0, 12));
    return box;
}

// The "Which organisation?" question; the choice (none: no organisation) or nothing when
// cancelled.
QCoro::Task<std::optional<std::optional<qint64>>>
askOrganisation(QWidget *context, QJsonObject employee, QList<QJsonObject> organisations)
{
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *text = label(personLabel(employee) +
                           QStringLiteral(" — the company whose letterhead and roster they"
                                          " belong to."),
                       13, slate);
    text->setWordWrap(true);
    column->addWidget(text);
    auto *field = new SearchableDropdown;
    field->setObjectName(QStringLiteral("employeeOrgField"));
    field->setLabel(QStringLiteral("Belongs to"));
    field->setCaption(QStringLiteral("Belongs to"));
    field->setExpanded(true);
    // The sentinel item comes first, so an employee can also be taken out of an organisation;
    // orgChoice() turns it back into an empty choice.
    QList<DropdownItem> items{DropdownItem{QVariant(kNoOrganisation),
                                           QStringLiteral("No organisation"), {},
                                           QStringLiteral("apartment")}};
    // An organisation without a readable id is left out, as there would be nothing to send for it.
    for (const QJsonObject &org : organisations)
        if (const std::optional<qint64> id = idOf(org))
            items << DropdownItem{QVariant(*id), json::text(org, QStringLiteral("name")), {},
                                  QStringLiteral("apartment")};
    field->setItems(items);
    // An employee without an organisation starts on "No organisation" (-1), so pressing Save
    // unchanged answers with that and not with a cancel.
    const std::optional<qint64> current = idOf(employee, QStringLiteral("organisation"));
    field->setValue(QVariant(current.value_or(kNoOrganisation)));
    // The pick is written back into the field, and currentValue() is read from there once the
    // dialog has closed.
    QObject::connect(field, &SearchableDropdown::changed, field,
                     [field](const QVariant &value) { field->setValue(value); });
    column->addWidget(field);
    column->addStretch();

    WfFormDialog::Options o;
    o.title = QStringLiteral("Which organisation?");
    o.icon = QStringLiteral("apartment");
    o.content = content;
    o.submitLabel = QStringLiteral("Save");
    o.width = kOrgDialogWidth - 48;
    // The pointer is guarded because the dialog can be destroyed, along with its parent, while the
    // coroutine waits for the answer.
    QPointer<WfFormDialog> dialog = new WfFormDialog(o, context);
    WfFormDialog *raw = dialog;
    dialog->setSubmit(o.submitLabel, [raw] { raw->accept(); });

    const int answer = co_await workforce_ui::wfShowDialog(dialog, context);
    // Two levels are needed to keep the answers apart: the outer one stays empty on cancel, while
    // an accepted "No organisation" sets the outer one and leaves the inner one empty.
    std::optional<std::optional<qint64>> choice;
    if (dialog) {
        // The field sits in the dialog's content, so it is read while the dialog still exists and
        // before deleteLater().
        if (answer == QDialog::Accepted)
            choice = orgChoice(field->currentValue());
        dialog->deleteLater();
    }
    co_return choice;
}

} // namespace

// Builds the parts that last as long as the screen: the history's state view, the toolbar fields
// and the scaffold. Their texts, items and visibility come later from render(), and so does the
// body under the toolbar.
SalaryStructureScreen::SalaryStructureScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("salaryStructureScreen"));
    m_live = new LiveState(this, this);
    // Two holders last as long as the state view: one takes the history, the other the "no salary
    // yet" page. renderBody() empties and refills their contents, while the view decides which of
    // them is seen.
    m_structRows = state_holder::make(QStringLiteral("structureRows"));
    m_structState = new LoadedStateView(m_structRows, this);
    m_structState->setObjectName(QStringLiteral("structureState"));
    m_structState->hide();
    m_structEmpty = state_holder::make(QStringLiteral("structureEmptyHolder"));
    m_structState->setEmptyWidget(m_structEmpty);
    connect(m_structState, &LoadedStateView::retryRequested, this, [this] { reloadShown(); });
    connect(m_structState, &LoadedStateView::phaseChanged, this,
            [this](LoadedStateView::Phase phase) {
                // A failed load (its answer, or the view's time limit) shows through here; a
                // history no longer asked for (another organisation chosen) is not shown.
                const bool stale = phase == LoadedStateView::Phase::Stale;
                // Acts while a history load is running. The failed profile load in loadOwn() goes
                // through the same view, but m_loadingStructures is false then, so it does not end
                // up in m_structuresError.
                if ((phase != LoadedStateView::Phase::Failed && !stale) || !m_loadingStructures)
                    return;
                // Opens a new generation with no request behind it. After a time limit the request
                // may still answer, and that late answer then fails the isCurrent() test in
                // loadStructures().
                m_structureLoads.begin();
                m_structuresError = m_structState->message();
                m_loadingStructures = false;
                // A failed reload keeps the history on show, not current; any other failure
                // never shows an earlier history, of this employee or another.
                if (!stale) {
                    // Rows and owner are cleared together: m_structuresFor must name the employee
                    // the rows belong to, or nobody. The raised version makes the render() below
                    // replace the body.
                    m_structures.clear();
                    m_structuresFor.reset();
                    ++m_bodyVersion;
                }
                render();
            });

    m_reload = new HeaderIconButton(QStringLiteral("refresh"), color(white));
    m_reload->setObjectName(QStringLiteral("structureReload"));
    m_reload->setToolTip(QStringLiteral("Reload this history"));
    connect(m_reload, &QAbstractButton::clicked, this, [this] { reloadShown(); });

    // Toolbar: organisation field and Manage, employee field and Add/Revise.
    auto *toolbarContent = new QWidget;
    m_toolbarRows = new QBoxLayout(QBoxLayout::LeftToRight, toolbarContent);
    m_toolbarRows->setContentsMargins(0, 0, 0, 0);
    m_toolbarRows->setSpacing(10);
    auto *orgRow = new QHBoxLayout;
    orgRow->setSpacing(10);
    m_orgField = new SearchableDropdown;
    m_orgField->setObjectName(QStringLiteral("structureOrgField"));
    m_orgField->setLabel(QStringLiteral("Organisation"));
    m_orgField->setCaption(QStringLiteral("Organisation"));
    m_orgField->setExpanded(true);
    // The handler goes through chooseOrganisation(), which also drops the chosen employee, as that
    // person may not belong to the new organisation.
    connect(m_orgField, &SearchableDropdown::changed, this,
            [this](const QVariant &value) { chooseOrganisation(orgChoice(value)); });
    m_orgSkeleton = fieldSkeleton(QStringLiteral("structureOrgSkeleton"));
    m_manage = new QPushButton(icons::icon(QStringLiteral("tune"), color(slate), 18),
                               QStringLiteral("Manage"));
    m_manage->setObjectName(QStringLiteral("structureManageOrgs"));
    workforce_ui::wfSecondaryButton(m_manage);
    connect(m_manage, &QPushButton::clicked, this, [this] { openManageOrganisations(); });
    orgRow->addWidget(m_orgField, 1);
    orgRow->addWidget(m_orgSkeleton, 1);
    orgRow->addWidget(m_manage);
    auto *employeeRow = new QHBoxLayout;
    employeeRow->setSpacing(10);
    m_employeeField = new SearchableDropdown;
    m_employeeField->setObjectName(QStringLiteral("structureEmployeeField"));
    m_employeeField->setLabel(QStringLiteral("Employee"));
    m_employeeField->setCaption(QStringLiteral("Employee"));
    m_employeeField->setExpanded(true);
    // A value that is not a number, such as the empty one set when nobody is chosen, is ignored
    // and not taken as employee 0.
    connect(m_employeeField, &SearchableDropdown::changed, this, [this](const QVariant &value) {
        bool ok = false;
        const qint64 id = value.toLongLong(&ok);
        if (ok)
            chooseEmployee(id);
    });
    m_employeeSkeleton = fieldSkeleton(QStringLiteral("structureEmployeeSkeleton"));
    m_add = new QPushButton;
    m_add->setObjectName(QStringLiteral("structureAdd"));
    connect(m_add, &QPushButton::clicked, this, [this] { openForm(); });
    employeeRow->addWidget(m_employeeField, 1);
    employeeRow->addWidget(m_employeeSkeleton, 1);
    employeeRow->addWidget(m_add);
    // Side by side, the organisation row gets 3 parts of the spare width and the employee row 4;
    // layoutToolbar() stacks the two when there is too little room.
    m_toolbarRows->addLayout(orgRow, 3);
    m_toolbarRows->addLayout(employeeRow, 4);
    m_toolbar = new WfToolbar(toolbarContent, kNarrowMargin);
    m_toolbar->setObjectName(QStringLiteral("structureToolbar"));

    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    // Kept because renderToolbar() inserts the line about failed lists into this column, between
    // the toolbar and the body.
    m_bodyColumn = bodyColumn;
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    bodyColumn->addWidget(m_toolbar);
    // An own layout for the body, so renderBody() can swap the widget in it without touching the
    // toolbar or the failure line.
    m_bodyHost = new QVBoxLayout;
    bodyColumn->addLayout(m_bodyHost, 1);

    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Salary Structure");
    o.subtitle = QStringLiteral("What somebody is paid, and every revision it has been through");
    o.body = body;
    o.actions = {m_reload};
    m_scaffold = new WorkforceScaffold(o, this);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scaffold);

    // Draws the waiting state at once. The start-up itself is put off to the event loop, so no
    // coroutine runs before the constructor has finished, and it is skipped if the screen has gone
    // by then.
    render();
    QPointer<SalaryStructureScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->live())
            self->start();
    });
}

// Asked after the waits in the coroutines along with the guarded self pointer: the pointer tells
// that the object exists, this that the screen still counts as live.
bool SalaryStructureScreen::live() const
{
    return m_live->isLive();
}

// True while a load runs with no earlier rows to look at, as on the first load for an employee.
// renderBody() then shows the state view instead of the history.
bool SalaryStructureScreen::historyWaits() const
{
    // A reload of the history on show keeps it on show until its answer.
    return m_loadingStructures && !state_holder::reloadRunsOverRows(m_structState);
}

// The test for a chosen employee is needed on its own, since two empty optionals compare equal and
// "nobody chosen, nothing loaded" would otherwise count as shown. A stale history still counts as
// shown here.
bool SalaryStructureScreen::historyShown() const
{
    return m_employeeId && m_structuresFor == m_employeeId && !historyWaits();
}

// Stricter than historyShown(): a history kept after a failed reload can be read, but it is no
// basis for a revision, because the form is prefilled from its first version.
bool SalaryStructureScreen::historyReady() const
{
    return historyShown() && m_structState->phase() != LoadedStateView::Phase::Stale;
}

// The chosen organisation, provided the loaded list still holds it. Before the list has arrived,
// or after the organisation was removed, this gives nothing and the filter counts as "All
// organisations", while m_orgId itself is left alone.
std::optional<qint64> SalaryStructureScreen::safeOrgId() const
{
    if (!m_orgId)
        return std::nullopt;
    for (const QJsonObject &org : m_organisations)
        if (idOf(org) == m_orgId)
            return m_orgId;
    return std::nullopt;
}

// The employees offered in the picker. With organisation 3 chosen, a person in 3 is kept, and one
// in 5 or in none is left out, as an empty organisation does not equal 3.
QList<QJsonObject> SalaryStructureScreen::visibleEmployees() const
{
    const std::optional<qint64> org = safeOrgId();
    if (!org)
        return m_employees;
    QList<QJsonObject> out;
    for (const QJsonObject &e : m_employees)
        if (idOf(e, QStringLiteral("organisation")) == org)
            out << e;
    return out;
}

// Looks in the whole list and not in the filtered one, and gives a copy, which stays valid for a
// coroutine when m_employees is replaced during a wait. Gives nothing while the list lacks the
// chosen id, for example before it has loaded.
std::optional<QJsonObject> SalaryStructureScreen::selectedEmployee() const
{
    if (!m_employeeId)
        return std::nullopt;
    for (const QJsonObject &e : m_employees)
        if (idOf(e) == m_employeeId)
            return e;
    return std::nullopt;
}

void SalaryStructureScreen::message(const QString &text, bool error)
{
    workforce_ui::wfSnack(this, text, error);
}

// ---- Start-up and loads

QCoro::Task<> SalaryStructureScreen::start()
{
    // Both grants are fetched into locals before a member is touched, so the screen goes from
    // starting to its final mode in one step and no render sees one grant without the other.
    QPointer<SalaryStructureScreen> self(this);
    const bool view = co_await Hrms::canView(kModule);
    const bool edit = co_await Hrms::canEdit(kModule);
    if (!self || !live())
        co_return;
    m_canView = view;
    m_canEdit = edit;
    m_starting = false;
    ++m_bodyVersion;
    render();
    // The two lists load side by side and are not awaited here; each draws its own result, so a
    // slow or failed organisation list does not hold up the employees.
    if (m_canView) {
        loadOrganisations();
        loadEmployees();
    } else {
        loadOwn();
    }
}

// Serves both the reload button and the Retry of the state view. After a failed profile load no
// employee is known and loadStructures() would return at once, so the profile has to be fetched
// first.
void SalaryStructureScreen::reloadShown()
{
    if (m_ownError)
        loadOwn();
    else
        loadStructures();
}

// Finds the employee behind the login when the view grant is missing, then loads that person's
// history. The one profile becomes the whole of m_employees, so selectedEmployee() and the header
// work as they do for HR.
QCoro::Task<> SalaryStructureScreen::loadOwn()
{
    QPointer<SalaryStructureScreen> self(this);
    // Shared with the employee list: without the view grant this flag stands for the profile, and
    // renderBody() shows the skeleton while it is set.
    m_loadingEmployees = true;
    m_ownError.reset();
    ++m_bodyVersion;
    render();
    // The outcome is gathered in locals, and the members are written after the check that the
    // screen still exists; neither the answer nor the error path touches them before that.
    std::optional<QJsonObject> me;
    std::optional<QString> failure;
    int status = 0;
    try {
        const QJsonObject got = co_await HrmsService::fetchMyProfile();
        me = got;
    } catch (const std::exception &e) {
        status = LoadedStateView::statusOf(e);
        // A 404 is the answer that the login has no employee record; anything else is a
        // failure, not "No employee record".
        if (status != 404)
            failure = app_messages::userErrorText(e);
    }
    if (!self || !live())
        co_return;
    m_ownError = failure;
    m_loadingEmployees = false;
    // After a 404 both the profile and the failure are empty, so list and employee id end up empty
    // too and the body says "No employee record".
    m_employees = me ? QList<QJsonObject>{*me} : QList<QJsonObject>{};
    m_employeeId = me ? idOf(*me) : std::nullopt;
    ++m_bodyVersion;
    render();
    // render() has already put the state view into the body. A fresh load is begun and failed at
    // once, so that the view shows the message with its Retry.
    if (m_ownError) {
        // Not knowing whose salary it is, is no "No employee record": the failure with Retry.
        m_structState->fail(m_structState->begin(), *m_ownError, status);
        co_return;
    }
    co_await loadStructures();
}

// Replaces the employee list for the picker and the header. On failure the earlier list stays in
// place and m_employeesFailure is set, which disables the picker and brings up the failure line
// with its Retry.
QCoro::Task<> SalaryStructureScreen::loadEmployees()
{
    QPointer<SalaryStructureScreen> self(this);
    m_loadingEmployees = true;
    m_employeesFailure.clear();
    render();
    try {
        const QJsonArray list = co_await HrmsService::fetchEmployees();
        // Checked in the try and again in the catch, because the screen can vanish during the wait
        // whether the request succeeds or throws.
        if (!self || !live())
            co_return;
        m_employees = payroll_run::objects(list);
    } catch (const std::exception &e) {
        if (!self || !live())
            co_return;
        m_employeesFailure = app_messages::userErrorText(e);
    }
    m_loadingEmployees = false;
    // The body draws the employee header and the roster hint from what was just loaded, so it has
    // to be rebuilt.
    ++m_bodyVersion;
    render();
}

// Follows the pattern of loadEmployees(), but leaves the body version alone: the body takes
// organisation names from the employee records and does not read this list.
QCoro::Task<> SalaryStructureScreen::loadOrganisations()
{
    QPointer<SalaryStructureScreen> self(this);
    m_loadingOrgs = true;
    m_orgsFailure.clear();
    render();
    try {
        const QJsonArray list = co_await HrmsService::fetchOrganisations();
        if (!self || !live())
            co_return;
        m_organisations = payroll_run::objects(list);
    } catch (const std::exception &e) {
        if (!self || !live())
            co_return;
        m_orgsFailure = app_messages::userErrorText(e);
    }
    m_loadingOrgs = false;
    render();
}

// Loads the versions of the chosen employee. A success writes the members here; a failure is
// handed to the state view, whose phaseChanged handler in the constructor does the clean-up and
// redraws.
QCoro::Task<> SalaryStructureScreen::loadStructures()
{
    if (!m_employeeId)
        co_return;
    QPointer<SalaryStructureScreen> self(this);
    // Copied because m_employeeId can change during the wait; the rows must be filed under the
    // employee they were asked for.
    const qint64 employee = *m_employeeId;
    // Opening a generation makes earlier loads outdated. If employee 4 is picked and then 9, the
    // answer for 4 is dropped even when it arrives last.
    const int generation = m_structureLoads.begin();
    // This employee's history on show again is a reload: it stays on show while it runs, and
    // its failure keeps it, not current.
    const bool reload = m_structuresFor == employee;
    // The view counts its loads separately from the guard, and this token goes back to it with the
    // result. beginReload() is used when these rows are already held, begin() when there is
    // nothing of this employee to keep.
    const int stateLoad = reload ? m_structState->beginReload() : m_structState->begin();
    m_loadingStructures = true;
    // When the reload runs over the rows on show, the version stays put, so render() updates the
    // bar and toolbar but leaves the history as it is.
    if (!state_holder::reloadRunsOverRows(m_structState))
        ++m_bodyVersion;
    render();
    std::optional<QString> failure;
    QList<QJsonObject> structures;
    int skipped = 0;
    try {
        const QJsonArray list = co_await HrmsService::fetchSalaryStructures(employee);
        // Versions are told apart by their dates, not ids: only non-objects are unreadable.
        for (const QJsonValue &v : list) {
            if (v.isObject())
                structures << v.toObject();
            else
                ++skipped;
        }
    } catch (const std::exception &e) {
        failure = app_messages::userErrorText(e);
    }
    // An answer for an employee no longer chosen, or overtaken by a newer load, is dropped.
    if (!self || !live() || !m_structureLoads.isCurrent(generation))
        co_return;
    // m_loadingStructures must still be set when fail() is called, as the phaseChanged handler
    // skips failures while no load is running. That handler also sets the error text and clears
    // the flag.
    if (failure) {
        message(*failure, true);
        m_structState->fail(stateLoad, *failure);
        co_return;
    }
    // Rows, owner, error and loading flag change together with no wait between them, so a render
    // cannot find the rows of one employee under the id of another.
    m_structures = structures;
    m_structuresFor = employee;
    m_structuresError.reset();
    m_loadingStructures = false;
    ++m_bodyVersion;
    // The holders are filled by this render before the view is told of the success. It then gets
    // the row count and the number of unreadable entries: five entries with one that is no object
    // are reported as 4 and 1.
    render();
    m_structState->succeed(stateLoad, m_structures.size(), skipped);
}

// A QCoro task starts running when it is created, so both requests are under way before the first
// wait, and the total is about the longer of the two and not their sum.
QCoro::Task<> SalaryStructureScreen::reloadEmployeesAndHistory()
{
    QCoro::Task<> employees = loadEmployees();
    QCoro::Task<> history = loadStructures();
    co_await std::move(employees);
    co_await std::move(history);
}

// ---- Choices

void SalaryStructureScreen::chooseOrganisation(std::optional<qint64> orgId)
{
    // An empty id stands for "All organisations". The chosen employee and their history go as
    // well, which takes the body back to "Pick an employee".
    m_orgId = orgId;
    m_employeeId.reset();
    m_structures.clear();
    m_structuresFor.reset();
    m_structuresError.reset();
    // A running load is made outdated, so its answer will be dropped. That dropped answer no
    // longer clears the loading flag, which is why it is cleared by hand on the next line;
    // otherwise the reload button would stay disabled.
    m_structureLoads.invalidate();
    m_loadingStructures = false;
    ++m_bodyVersion;
    render();
}

void SalaryStructureScreen::chooseEmployee(qint64 employeeId)
{
    // Another employee's history is never shown under this one's header, and the form waits
    // for this employee's history.
    if (m_employeeId != employeeId) {
        m_structures.clear();
        m_structuresFor.reset();
        m_structuresError.reset();
    }
    // Picking the same employee again skips the clearing above, so loadStructures() finds the rows
    // already held for that id and treats the pick as a reload.
    m_employeeId = employeeId;
    ++m_bodyVersion;
    render();
    loadStructures();
}

// ---- Actions

QCoro::Task<bool> SalaryStructureScreen::mayEdit(QString what)
{
    // Asks for the grant afresh instead of reading m_canEdit, which dates from the start-up. It
    // gives false when the screen has gone, so a caller that tests the result first does not go on
    // to touch members.
    QPointer<SalaryStructureScreen> self(this);
    const bool allowed = co_await Hrms::canEdit(kModule);
    if (!self)
        co_return false;
    if (!allowed)
        message(what + QStringLiteral(" needs the salary-structure edit grant."), true);
    co_return allowed;
}

// Opens the form for a first structure or a revision, and reloads when it reports a saved version.
// The pages are tied together by the route arguments and by the bool that the form closes with.
QCoro::Task<> SalaryStructureScreen::openForm()
{
    QPointer<SalaryStructureScreen> self(this);
    if (!m_employeeId) {
        message(QStringLiteral("Select an employee first"), true);
        co_return;
    }
    // Returns without a message: no Add or Revise button is offered while the history is unknown
    // or not current, so this covers a press that comes as that changes.
    if (!historyReady())
        co_return;
    const bool allowed = co_await mayEdit(QStringLiteral("Setting a salary"));
    // The readiness is tested a second time because another employee may have been chosen while
    // the grant was being asked for, and the arguments below are read from the members.
    if (!allowed || !self || !historyReady())
        co_return;
    // Noted before the form opens, since the message after it must tell a revision from a first
    // structure as things stood then.
    const bool hadStructure = !m_structures.isEmpty();
    const std::optional<QJsonObject> employee = selectedEmployee();
    QVariantMap args{{QLatin1String(payroll_routes::argEmployeeId), *m_employeeId},
                     {QLatin1String(payroll_routes::argEmployeeName),
                      employee ? personLabel(employee) : QString()}};
    // The first entry is the newest version, the one in force on this screen, so it is what a
    // revision starts from. For a first structure the argument is left out.
    if (hadStructure)
        args.insert(QLatin1String(payroll_routes::argPrefill),
                    QVariant::fromValue(m_structures.first()));
    if (employee) {
        const QString format = json::text(*employee, QStringLiteral("payslip_format"));
        if (!format.isEmpty())
            args.insert(QLatin1String(payroll_routes::argRecordedFormat), format);
        // Passed on when the record really holds a string; a null or missing name leaves the
        // argument out, so the form can tell "no organisation" from a name.
        const QJsonValue orgName = employee->value(QLatin1String("organisation_name"));
        if (orgName.isString())
            args.insert(QLatin1String(payroll_routes::argOrgName), orgName.toString());
    }
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QString route = payroll_routes::salaryStructureForm();
    const QVariant result = co_await nav->push(route, args);
    // Anything but a bool of true, such as the result of leaving the form without saving, ends
    // here: nothing was stored, so there is nothing to announce or reload.
    if (!self || !live() || result.typeId() != QMetaType::Bool || !result.toBool())
        co_return;
    message(hadStructure ? QStringLiteral("Salary revised — the earlier structure stays on record")
                         : QStringLiteral("Salary structure saved"));
    // The employees are loaded again as well, because the header draws its letterhead chip from
    // the employee record and not from the structure.
    co_await reloadEmployeesAndHistory();
}

// The dialog gives no result that is used here, so after it closes both lists are fetched again,
// whether or not something was changed.
QCoro::Task<> SalaryStructureScreen::openManageOrganisations()
{
    QPointer<SalaryStructureScreen> self(this);
    const bool allowed = co_await mayEdit(QStringLiteral("Managing organisations"));
    if (!allowed || !self)
        co_return;
    const QList<QJsonObject> current = m_organisations;
    co_await manage_organisations_dialog::showManageOrganisationsDialog(this, current);
    if (!self || !live())
        co_return;
    // Awaited, unlike at start-up, because the test below needs the new list.
    co_await loadOrganisations();
    if (!self || !live())
        co_return;
    // Drops a filter on an organisation that is no longer in the list, and with it the chosen
    // employee. If the reload failed, the earlier list is still held, so a failure alone does not
    // undo the choice.
    if (m_orgId && !safeOrgId())
        chooseOrganisation(std::nullopt);
    // Employee records carry their organisation's name, so a renamed organisation shows in the
    // header after this load.
    co_await loadEmployees();
}

namespace {

// The request that moves a login; an empty organisation takes the login out of its organisation. A
// failure leaves as an exception, which the caller's workforce_send::caught() wrapper deals with.
QCoro::Task<send::Outcome> movedUser(qint64 user, std::optional<qint64> organisation)
{
    const QJsonObject answer = co_await HrmsService::setUserOrganisation(user, organisation);
    const send::Outcome outcome = send::Outcome::done(answer);
    co_return outcome;
}

// After a time-out: moved once the employee list shows the login in the organisation.
QCoro::Task<send::CheckResult> userIsIn(qint64 user, std::optional<qint64> organisation)
{
    // Reads the stored state back instead of sending again. For login 12 moved to organisation 4,
    // a record with 4 means the move went through and one with 3 that it did not. Moving to none
    // is found when the record has no organisation, as two empty optionals are equal.
    const QJsonArray list = co_await HrmsService::fetchEmployees();
    for (const QJsonValue &v : list) {
        const QJsonObject employee = v.toObject();
        if (idOf(employee, QStringLiteral("user")) != user)
            continue;
        const send::CheckResult verdict =
            idOf(employee, QStringLiteral("organisation")) == organisation
                ? send::CheckResult::found(employee)
                : send::CheckResult::notFound();
        co_return verdict;
    }
    // The login is in no employee record, so nothing confirms the move.
    co_return send::CheckResult::notFound();
}

} // namespace

// Moves the chosen employee's login to another organisation: question, guarded send, then a
// reload. The employee is copied at the start, so the person moved is the one the button was
// pressed for, even if the choice changes during a wait.
QCoro::Task<> SalaryStructureScreen::openChangeEmployeeOrganisation()
{
    QPointer<SalaryStructureScreen> self(this);
    const std::optional<QJsonObject> employee = selectedEmployee();
    if (!employee)
        co_return;
    // The move is made on the login and not on the employee record, so an employee without one
    // cannot be moved and the question is not asked.
    const std::optional<qint64> user = idOf(*employee, QStringLiteral("user"));
    if (!user) {
        message(QStringLiteral("This employee has no login to move"), true);
        co_return;
    }
    const bool allowed = co_await mayEdit(QStringLiteral("Moving an employee"));
    if (!allowed || !self)
        co_return;
    const QList<QJsonObject> orgs = m_organisations;
    const std::optional<std::optional<qint64>> choice =
        co_await askOrganisation(this, *employee, orgs);
    // Tests the outer level alone: cancelling ends here, while "No organisation" goes on with an
    // empty inner value.
    if (!self || !live() || !choice)
        co_return;
    const qint64 userId = *user;
    const std::optional<qint64> org = *choice;
    // Made at the first move and kept in the member, so later moves run through the same guard.
    // Its own error display is turned off because failures are shown below with message().
    if (!m_send) {
        m_send = workforce_send::makeGuard(this, QStringLiteral("the move"),
                                           QStringLiteral("saved"));
        m_send->setShowsErrors(false);
    }
    // Serves as the fingerprint of the send and is not itself posted. The same login and
    // organisation give the same object, and "no organisation" enters as null, so it differs from
    // every real id.
    const QJsonObject body{{QStringLiteral("user"), userId},
                           {QStringLiteral("organisation"),
                            org ? QJsonValue(*org) : QJsonValue(QJsonValue::Null)}};
    // Both steps capture the ids by value and nothing of the screen, so they stay usable if the
    // screen closes while the send is running.
    const send::SendStep step = [userId, org](QString) {
        return workforce_send::caught(movedUser(userId, org));
    };
    const send::CheckStep check = [userId, org]() {
        return workforce_send::caught(userIsIn(userId, org));
    };
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(body), step, check);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self || !live() || outcome.kind == send::Outcome::Kind::Ignored)
        co_return;
    if (!outcome.ok()) {
        // Refused and failed sends have their message shown here; other outcomes that are not a
        // success end without one, and nothing is reloaded.
        if (outcome.kind == send::Outcome::Kind::Refused
            || outcome.kind == send::Outcome::Kind::Failed)
            message(outcome.message, true);
        co_return;
    }
    message(QStringLiteral("Organisation updated"));
    co_await reloadEmployeesAndHistory();
    if (!self || !live())
        co_return;
    // With the toolbar on organisation 3, an employee moved to 5 or to none is no longer in the
    // filtered picker, so the choice and its history are dropped. Under "All organisations"
    // m_orgId is empty and the employee stays chosen.
    if (m_orgId && m_orgId != *choice) {
        m_employeeId.reset();
        m_structures.clear();
        m_structuresFor.reset();
        m_structuresError.reset();
        ++m_bodyVersion;
    }
    render();
}

// ---- Drawing

int SalaryStructureScreen::sideMargin() const
{
    const int w = width();
    // Centres the content once the window is wider than the content limit plus 32; below that the
    // margin is 16 on both sides. A window 400 wide, if under the limit, thus leaves 368 for the
    // content.
    return w > contentMaxWidth + 2 * kNarrowMargin ? (w - contentMaxWidth) / 2 : kNarrowMargin;
}

int SalaryStructureScreen::contentWidth() const
{
    return width() - 2 * sideMargin();
}

// Adjusts margins and card widths on the widgets in place, so a resize needs no new body. Widgets
// built later take the width of that moment through sideMargin() and contentWidth().
void SalaryStructureScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutToolbar();
    const int margin = sideMargin();
    m_toolbar->layout()->setContentsMargins(margin, 12, margin, 12);
    // The failure line exists only after a list has failed, so the pointer may be null.
    if (m_listsFailureLine)
        m_listsFailureLine->setContentsMargins(margin, 8, margin, 0);
    // Looked up by name because no pointer to the content is kept across rebuilds. The history and
    // the "no salary yet" page carry this name; a widget that takes it must have a layout, as it
    // is used here unchecked.
    if (auto *content = findChild<QWidget *>(QStringLiteral("structureBodyContent")))
        content->layout()->setContentsMargins(margin, 12, margin, 16);
    for (StructureCard *card : findChildren<StructureCard *>())
        card->setContentWidth(contentWidth());
}

// Runs on resize and at the end of renderToolbar(), so the direction is also right when the
// toolbar becomes visible without a resize.
void SalaryStructureScreen::layoutToolbar()
{
    m_toolbarRows->setDirection(contentWidth() >= kOneRowToolbarWidth ? QBoxLayout::LeftToRight
                                                                       : QBoxLayout::TopToBottom);
}

// The single way from state to screen: callers change the members first and then call this. Bar
// and toolbar are refreshed on every call, the body when its version has moved, and changed() goes
// out after all three are done.
void SalaryStructureScreen::render()
{
    renderBar();
    renderToolbar();
    renderBody();
    emit changed();
}

void SalaryStructureScreen::renderBar()
{
    // While the grants are still unknown the bar uses the general title, whereas renderToolbar()
    // and renderBody() hold back until the mode is certain.
    const bool hrView = m_starting || m_canView;
    if (auto *title = m_scaffold->findChild<QLabel *>(QStringLiteral("wfTitle")))
        title->setText(hrView ? QStringLiteral("Salary Structure")
                              : QStringLiteral("My Salary Structure"));
    QString subtitle;
    if (hrView) {
        const std::optional<QJsonObject> employee = selectedEmployee();
        subtitle = employee ? personLabel(employee)
                            : QStringLiteral("What somebody is paid, and every revision it has"
                                             " been through");
    } else {
        subtitle = QStringLiteral("What you are paid, and every revision it has been through");
    }
    if (auto *sub = qobject_cast<ElidedLabel *>(m_scaffold->subtitleLabel()))
        sub->setFullText(subtitle);
    // Without an employee there is no history to reload; after a failed profile load the Retry in
    // the body is the way on.
    m_reload->setEnabled(m_employeeId.has_value() && !m_loadingStructures);

    QList<WfStat> stats;
    // The figures come from the newest version and also stay up for a stale history, in step with
    // the rows below them.
    if (historyShown() && !m_structures.isEmpty()) {
        using payroll_common::payrollInr;
        using payroll_common::payrollNum;
        const QJsonObject &now = m_structures.first();
        stats << WfStat{payrollInr(payrollNum(now.value(QLatin1String("net_pay")))),
                        QStringLiteral("net / month"), {}};
        stats << WfStat{payrollInr(payrollNum(now.value(QLatin1String("gross")))),
                        QStringLiteral("gross"), {}};
        stats << WfStat{payrollInr(payrollNum(now.value(QLatin1String("annual_ctc")))),
                        QStringLiteral("ctc / year"), {}};
        // The first version is not a revision: four versions show "3 revisions", two show "1
        // revision", and a single one shows no count.
        const qsizetype revisions = m_structures.size() - 1;
        if (revisions >= 1)
            stats << WfStat{QString::number(revisions),
                            revisions == 1 ? QStringLiteral("revision")
                                           : QStringLiteral("revisions"),
                            {}};
    }
    m_scaffold->setStats(stats);
}

// Brings both fields, their placeholders and the buttons in line with the state. Without the view
// grant, or before it is known, the toolbar is hidden and the failure texts are passed on as
// empty.
void SalaryStructureScreen::renderToolbar()
{
    const bool hrView = !m_starting && m_canView;
    m_toolbar->setVisible(hrView);
    // A list that failed is told with its Retry, never offered as "All organisations" or no
    // one alone.
    ErrorRetryBlock::showListFailures(
        m_listsFailureLine, m_toolbar->parentWidget(),
        {{QStringLiteral("Organisations"), hrView ? m_orgsFailure : QString()},
         {QStringLiteral("Employees"), hrView ? m_employeesFailure : QString()}},
        m_loadingOrgs || m_loadingEmployees,
        [this] {
            // Retry restarts the lists that failed and are not already loading, so a list that
            // arrived is not fetched again.
            if (!m_orgsFailure.isEmpty() && !m_loadingOrgs)
                detach(loadOrganisations());
            if (!m_employeesFailure.isEmpty() && !m_loadingEmployees)
                detach(loadEmployees());
        },
        [this](ErrorRetryBlock *line) {
            line->setObjectName(QStringLiteral("structureListsFailure"));
            // Under the toolbar, within its side margins.
            line->setContentsMargins(sideMargin(), 8, sideMargin(), 0);
            // Position 1 lies after the toolbar at 0 and before the body's layout.
            m_bodyColumn->insertWidget(1, line);
        });
    if (!hrView)
        return;
    // A field whose list failed is locked, so that a choice cannot be made from an outdated or
    // missing list.
    m_orgField->setEnabled(m_orgsFailure.isEmpty());
    m_employeeField->setEnabled(m_employeesFailure.isEmpty());
    m_orgField->setVisible(!m_loadingOrgs);
    m_orgSkeleton->setVisible(m_loadingOrgs);
    QList<DropdownItem> orgItems{DropdownItem{QVariant(kNoOrganisation),
                                              QStringLiteral("All organisations"), {},
                                              QStringLiteral("apartment")}};
    for (const QJsonObject &org : m_organisations)
        if (const std::optional<qint64> id = idOf(org))
            orgItems << DropdownItem{QVariant(*id), json::text(org, QStringLiteral("name")), {},
                                     QStringLiteral("apartment")};
    // The items go in before the value, so that the value set next belongs to the current list. If
    // the chosen organisation is gone from it, safeOrgId() makes the field show "All
    // organisations".
    m_orgField->setItems(orgItems);
    m_orgField->setValue(QVariant(safeOrgId().value_or(kNoOrganisation)));
    // Managing organisations needs the edit grant (and is checked again when pressed).
    m_manage->setVisible(m_canEdit);

    m_employeeField->setVisible(!m_loadingEmployees);
    m_employeeSkeleton->setVisible(m_loadingEmployees);
    QList<DropdownItem> people;
    QStringList haystacks;
    for (const QJsonObject &e : visibleEmployees()) {
        const std::optional<qint64> id = idOf(e);
        if (!id)
            continue;
        people << DropdownItem{QVariant(*id), person_name::personName(e),
                               person_name::personEmail(e), {}};
    }
    m_employeeField->setItems(people);
    // The search text is looked up when it is needed, from m_employees as it is then, so the
    // function stays right after a reload. An id that is no longer in the list gives an empty
    // text.
    m_employeeField->setItemKeywords([this](const QVariant &value) {
        for (const QJsonObject &e : std::as_const(m_employees))
            if (idOf(e) == value.toLongLong())
                return person_name::personHaystack(e);
        return QString();
    });
    // An empty value clears the field, for example after another organisation was chosen.
    m_employeeField->setValue(m_employeeId ? QVariant(*m_employeeId) : QVariant());

    // Add or Revise only once this employee's history is known.
    const bool offerForm = m_canEdit && historyReady();
    m_add->setVisible(offerForm);
    if (offerForm) {
        const bool revise = !m_structures.isEmpty();
        m_add->setText(revise ? QStringLiteral("Revise") : QStringLiteral("Add"));
        m_add->setIcon(icons::icon(revise ? QStringLiteral("trending_up") : QStringLiteral("add"),
                                   color(white), 18));
        workforce_ui::wfPrimaryButton(m_add, color(revise ? success : brandBlue));
    }
    layoutToolbar();
}

// Picks what stands under the toolbar. The order of the branches matters: the start-up comes
// first, then the cases without an employee, then a history that waits or failed, and last the
// empty or filled history, which may then rely on rows that belong to the chosen employee.
void SalaryStructureScreen::renderBody()
{
    // An unchanged version keeps the existing widgets, and with them the scroll position, when
    // just the bar or toolbar had to be redrawn.
    if (m_builtVersion == m_bodyVersion && m_body)
        return;
    m_builtVersion = m_bodyVersion;
    // The history's state block outlives the body it sits in.
    m_structState->hide();
    // Taken back under the screen before the old body is dropped, because deleting a widget
    // deletes its children.
    m_structState->setParent(this);
    state_holder::clear(m_structRows);
    state_holder::clear(m_structEmpty);
    // The state view may itself be the body; it is used again and must not be deleted. Another
    // body loses its parent, which takes it off the screen at once, and is deleted from the event
    // loop.
    if (m_body && m_body != m_structState) {
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = nullptr;
    const bool hrView = m_canView;
    const int margin = sideMargin();

    auto panel = [](QWidget *w) {
        auto *host = new QWidget;
        auto *col = new QVBoxLayout(host);
        col->addWidget(w);
        return host;
    };
    // m_canView is not meaningful during the start-up, so that case is settled first. In the own
    // view the skeleton also covers the profile load, which would otherwise look like "No employee
    // record".
    if (m_starting || (!hrView && m_loadingEmployees)) {
        m_body = new WfSkeletonList(kSkeletonRows, kSkeletonRowHeight,
                                    QMargins(margin, 12, margin, 16));
    } else if (!hrView && m_ownError) {
        m_body = m_structState;
    } else if (!hrView && !m_employeeId) {
        m_body = panel(new WfEmpty(QStringLiteral("badge"), QStringLiteral("No employee record"),
                                   QStringLiteral("Your login isn't linked to an employee record"
                                                  " yet, so there is no salary to show. HR can"
                                                  " link it.")));
    } else if (hrView && !m_employeeId) {
        m_body = panel(new WfEmpty(
            QStringLiteral("person_search"), QStringLiteral("Pick an employee"),
            m_loadingEmployees
                ? QStringLiteral("Fetching the roster…")
                : QStringLiteral("Their salary history shows here — the package they are on"
                                 " today, and every revision behind it, newest first.")));
    } else if (historyWaits() || (m_structuresError && m_structuresFor != m_employeeId)) {
        // The state block shows the spinner, or the failure with Retry: a failed history is
        // not an empty one, so no "Add" that would start a first structure.
        m_body = m_structState;
    } else if (m_structures.isEmpty()) {
        // The history is known and has no rows. The page goes into the view's empty holder, and
        // the view itself becomes the body.
        auto *host = new QWidget;
        host->setObjectName(QStringLiteral("structureBodyContent"));
        auto *col = new QVBoxLayout(host);
        col->setContentsMargins(margin, 12, margin, 16);
        col->setSpacing(12);
        col->addWidget(employeeHeader());
        QString text;
        if (hrView && m_canEdit)
            text = QStringLiteral("Nothing has been recorded for them, so payroll has nothing to"
                                  " price. Set the package up and every run from then on works"
                                  " off it.");
        else if (hrView)
            text = QStringLiteral("Nothing has been recorded for them yet. Setting a salary needs"
                                  " the salary-structure edit grant.");
        else
            text = QStringLiteral("HR hasn't recorded your salary yet. Once they do, the package"
                                  " you are on and every revision to it show here.");
        QPushButton *action = nullptr;
        // The button is offered to HR with the edit grant; the text above it explains to the
        // others why there is none. openForm() asks for the grant again when it is pressed.
        if (hrView && m_canEdit) {
            action = new QPushButton(QStringLiteral("Add salary structure"));
            action->setObjectName(QStringLiteral("structureAddFirst"));
            workforce_ui::wfPrimaryButton(action);
            connect(action, &QPushButton::clicked, this, [this] { openForm(); });
        }
        auto *empty = new WfEmpty(QStringLiteral("receipt_long"),
                                  QStringLiteral("No salary set up yet"), text, action);
        empty->setObjectName(QStringLiteral("structureEmpty"));
        col->addWidget(empty, 1);
        m_structEmpty->layout()->addWidget(host);
        m_body = m_structState;
    } else {
        m_structRows->layout()->addWidget(history());
        m_body = m_structState;
    }
    m_bodyHost->addWidget(m_body, 1);
    // Needed because the state view was hidden explicitly above, and adding a widget to a layout
    // does not undo that.
    m_body->show();
}

// Builds the scrolling list: the employee header, a label with the number of versions, and a card
// for each of them in the order the list was received.
QWidget *SalaryStructureScreen::history()
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("structureHistory"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    const int margin = sideMargin();
    col->setContentsMargins(margin, 12, margin, 16);
    col->setSpacing(12);
    col->addWidget(employeeHeader());
    const qsizetype n = m_structures.size();
    col->addWidget(new WfSectionLabel(
        QStringLiteral("Salary history"), QString::number(n), color(success),
        QStringLiteral("Newest first. A revision adds a version from its own effective date —"
                       " nothing already on record is edited, so the payslips that went out on"
                       " an older package still add up.")));
    // Neighbours are passed so a card can be read against them. Of three versions, the card at 1
    // gets version 2, the older one, as previous and the start date of version 0 as nextFrom; the
    // card at 0 has no next date and the card at 2 no previous one.
    for (qsizetype i = 0; i < n; ++i) {
        std::optional<QJsonObject> previous;
        if (i + 1 < n)
            previous = m_structures.at(i + 1);
        std::optional<QString> nextFrom;
        if (i > 0)
            nextFrom = json::text(m_structures.at(i - 1), QStringLiteral("effective_from"));
        col->addWidget(
            new StructureCard(m_structures.at(i), i == 0, previous, nextFrom, contentWidth()));
    }
    col->addStretch();
    scroll->setWidget(content);
    content->setObjectName(QStringLiteral("structureBodyContent"));
    return scroll;
}

// The card above the history or the "no salary yet" page. When the chosen employee is not in the
// list it gives an empty widget and not null, so callers can add the result unchecked.
QWidget *SalaryStructureScreen::employeeHeader()
{
    const std::optional<QJsonObject> employee = selectedEmployee();
    if (!employee)
        return new QWidget;
    const bool hrView = m_canView;
    auto *inner = new QWidget;
    auto *col = new QVBoxLayout(inner);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new WfAvatar(employee, 44));
    top->addWidget(new WfIdentity(employee, 15), 1);
    col->addLayout(top);

    auto *chipsHost = new QWidget;
    auto *chips = new FlowLayout(chipsHost, 8, 6);
    chips->setContentsMargins(0, 0, 0, 0);
    // Codes and names are trimmed before the test, so a value of blanks leaves no empty chip.
    const QString code = json::text(*employee, QStringLiteral("employee_code")).trimmed();
    if (!code.isEmpty())
        chips->addWidget(new WfMetaChip(code, QStringLiteral("badge")));
    const QString designation =
        json::text(*employee, QStringLiteral("designation_name")).trimmed();
    if (!designation.isEmpty())
        chips->addWidget(new WfMetaChip(designation, QStringLiteral("work")));

    const QString orgName = json::text(*employee, QStringLiteral("organisation_name")).trimmed();
    // HR sees the organisation chip even when there is none, in the warning colour, because a
    // missing one is something to act on. In the own view a missing organisation leaves no chip.
    if (hrView) {
        auto *chip = new QWidget;
        chip->setObjectName(QStringLiteral("structureOrgChip"));
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        auto *name = orgName.isEmpty()
                         ? new WfMetaChip(QStringLiteral("No organisation"),
                                          QStringLiteral("apartment"), color(warning))
                         : new WfMetaChip(orgName, QStringLiteral("apartment"));
        name->setObjectName(QStringLiteral("structureOrgName"));
        row->addWidget(name);
        // Moving a login needs the edit grant (and is checked again when pressed).
        if (m_canEdit) {
            QPushButton *change = textButton(QStringLiteral("Change"),
                                             QStringLiteral("structureOrgChange"), color(brandBlue));
            connect(change, &QPushButton::clicked, this,
                    [this] { openChangeEmployeeOrganisation(); });
            row->addWidget(change);
        }
        chips->addWidget(chip);
    } else if (!orgName.isEmpty()) {
        chips->addWidget(new WfMetaChip(orgName, QStringLiteral("apartment")));
    }

    const std::optional<payroll_common::PayslipFormatOption> format = payroll_common::payslipFormatOf(
        json::text(*employee, QStringLiteral("payslip_format")));
    // HR gets the chip in either case: without a recognised letterhead code it says that the
    // letterhead will be asked for. In the own view it appears when the code is recognised.
    if (hrView || format) {
        auto *letterhead =
            format ? new WfMetaChip(format->name + QStringLiteral(" letterhead"),
                                    QStringLiteral("description"))
                   : new WfMetaChip(QStringLiteral("Letterhead asked with their first salary"),
                                    QStringLiteral("description"), color(warning));
        letterhead->setObjectName(QStringLiteral("structureLetterhead"));
        chips->addWidget(letterhead);
    }
    col->addWidget(chipsHost);

    WfCard::Options o;
    auto *card = new WfCard(inner, o);
    card->setObjectName(QStringLiteral("structureEmployeeHeader"));
    return card;
}
