/*
 * Builds the form for a new performance improvement plan or an existing draft, checks it, and
 * saves or issues it through HrmsService. The fields live in members and render() draws the whole
 * page from them. Most choices go through changed(), which marks the form dirty and redraws, while
 * typing updates only the members and, where the checks depend on it, the save bar. blocker()
 * decides whether the form can be saved: refreshBar() shows its text and save() stops on it.
 * save() sends body() through the send guard and pops the page with the resulting status.
 */
#include "features/performance/screens/pip_editor_screen.h"

#include "core/widgets/scroll_place.h"
#include <QScrollBar>

#include "core/async.h"
#include "core/navigator.h"
#include "core/send/send_guard.h"
#include "core/session/live_state.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_messages.h"
#include "core/widgets/control_look.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/error_retry_block.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/perf_save_bar.h"
#include "core/widgets/searchable_dropdown.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/employee_picker_field.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"
#include "features/performance/screens/perf_page.h"
#include "features/performance/widgets/perf_controls.h"
#include "features/performance/widgets/pip_pieces.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

namespace {

using perf_page::id;
using perf_page::text;

constexpr QRgb kPipOrange = 0xFFEA580C;
// addItem() refuses an eleventh item and render() leaves out the Add item button at the same
// limit, so both must read this constant.
constexpr int kMaxItems = 10;

// A missing date and text that isn't an ISO date both give an invalid QDate, so callers test
// isValid() instead of the optional.
QDate day(const std::optional<QString> &t)
{
    return t ? QDate::fromString(*t, Qt::ISODate) : QDate();
}

// An invalid date gives an empty string, not a null value.
QString iso(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

QLabel *pipCaption(const QString &t)
{
    return performance_common::perfLabel(t, QColor::fromRgba(0xFF64748B), 12, theme::weightSemiBold);
}

} // namespace

namespace {

// A new plan is created (issued when the body says so); a draft is updated, then issued.
QCoro::Task<send::Outcome> savePlan(std::optional<qint64> planId, QJsonObject body, bool issue,
                                    QString key, std::shared_ptr<QString> status)
{
    // The parameters are taken by value because this coroutine outlives the call that started it,
    // and references could dangle after the first co_await.
    try {
        if (!planId) {
            auto t = HrmsService::createPipOnce(body, key);
            const QJsonObject created = co_await std::move(t);
            // The server's own status replaces the caller's guess only when it sent one.
            if (!text(created, "status").isEmpty())
                *status = text(created, "status");
        } else {
            // The key isn't used here, since updating the same plan twice makes no second plan. If
            // the issue call fails after the update went through, the outcome is an error although
            // the draft already holds the new text, and a resend runs both calls again.
            auto u = HrmsService::updatePip(*planId, body);
            co_await std::move(u);
            if (issue) {
                auto i = HrmsService::issuePip(*planId);
                co_await std::move(i);
            }
        }
    } catch (...) {
        // Any failure leaves as an Outcome and not as an exception, so save() has one result to
        // examine.
        co_return send::Outcome::fromError(std::current_exception());
    }
    co_return send::Outcome::done();
}

} // namespace

// Fills the members from the draft, or with defaults for a new plan, before the first render(),
// which reads them.
PipEditorScreen::PipEditorScreen(std::optional<QJsonObject> plan, QWidget *parent)
    : QWidget(parent), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("pipEditorScreen"));
    // Made before the first render so that save() can rely on it.
    m_send = perf_page::sendGuard(this, nullptr, QStringLiteral("the plan"), QStringLiteral("saved"));
    const QDate today = date_utils::todayIst();
    if (m_plan) {
        m_employee = id(m_plan->value(QStringLiteral("employee")));
        m_reviewer = id(m_plan->value(QStringLiteral("reviewer")));
        if (!text(*m_plan, "start_date").isEmpty())
            m_start = text(*m_plan, "start_date");
        if (!text(*m_plan, "end_date").isEmpty())
            m_end = text(*m_plan, "end_date");
        const QJsonValue every = m_plan->value(QStringLiteral("check_in_every_days"));
        // A draft without a numeric interval falls back to weekly. Other numbers, such as 10, are
        // kept as they are.
        m_interval = every.isDouble() ? every.toInt() : 7;
        m_reason = text(*m_plan, "reason");
        m_support = text(*m_plan, "support");
        for (const QJsonValue &v : m_plan->value(QStringLiteral("items")).toArray()) {
            const QJsonObject o = v.toObject();
            Item item{text(o, "title"), text(o, "target"), {}};
            // The due date stays unset when the text is empty, so body() sends null for it and not
            // an empty string.
            if (!text(o, "due_date").isEmpty())
                item.due = text(o, "due_date");
            m_items << item;
        }
    } else {
        // A new plan runs 60 days from today in IST and starts with one blank item, so there is a
        // row to type in.
        m_start = iso(today);
        m_end = iso(today.addDays(60));
        m_items << Item{};
    }
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // The back button asks before a changed plan is dropped.
    m_leave = new LeaveGuard(this);
    m_leave->setQuestionText(QStringLiteral("This plan has not been saved. Leave and discard it?"));
    render();
    // The load waits for the event loop, when it is known whether the screen was really shown; one
    // that is built but not visible then fetches nothing. Passing this as context drops the call
    // if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            detach(loadEmployees());
    });
}

bool PipEditorScreen::isChanged() const
{
    return m_leave->isDirty();
}

// Used for the first load and for Retry. Results are gathered in locals and reach the members only
// after the check that the screen still exists.
QCoro::Task<> PipEditorScreen::loadEmployees()
{
    QPointer<PipEditorScreen> self(this);
    std::optional<QString> failure;
    QJsonArray employees;
    try {
        auto t = HrmsService::fetchEmployees();
        const QJsonArray list = co_await std::move(t);
        employees = list;
    } catch (const std::exception &e) {
        // Only the text is kept here, so that success and failure share the steps below.
        failure = app_messages::failureText(e);
    }
    if (!self)
        co_return;
    // A failure keeps the list held (none at first), told under the pickers with Retry.
    m_employeesFailure = failure.value_or(QString());
    if (!failure)
        m_employees = employees;
    // The form is drawn after a failure too, with its pickers off. Nothing here sets the flag back
    // to true, so a Retry keeps the form on screen instead of the skeleton.
    m_loading = false;
    render();
    emit loaded();
}

// Looks up by employee id. Reviewers are held as user ids, which are a different key, so they need
// byUser().
std::optional<QJsonObject> PipEditorScreen::employeeRecord(qint64 employee) const
{
    for (const QJsonValue &v : m_employees)
        if (id(v.toObject().value(QStringLiteral("id"))) == employee)
            return v.toObject();
    return std::nullopt;
}

std::optional<QJsonObject> PipEditorScreen::byUser(qint64 user) const
{
    for (const QJsonValue &v : m_employees)
        if (id(v.toObject().value(QStringLiteral("user"))) == user)
            return v.toObject();
    return std::nullopt;
}

// Days from start to end, not counting the first: a plan ending the day after it starts has length
// 1. It is negative when the end comes first, and none when either date is missing or unreadable.
std::optional<int> PipEditorScreen::length() const
{
    const QDate s = day(m_start);
    const QDate e = day(m_end);
    if (!s.isValid() || !e.isValid())
        return std::nullopt;
    return int(s.daysTo(e));
}

// Returns the first thing that stops a save, or an empty string when nothing does. The order
// matters: the later checks rely on the employee and valid dates established by the earlier ones.
// Drafts must pass it just as issued plans do.
QString PipEditorScreen::blocker() const
{
    if (!m_employee)
        return QStringLiteral("Pick the employee this plan is for.");
    if (m_reason.trimmed().isEmpty())
        return QStringLiteral("Say why they are being put on a PIP.");
    const QDate s = day(m_start);
    const QDate e = day(m_end);
    if (!s.isValid() || !e.isValid())
        return QStringLiteral("Set the start and end dates.");
    // Equal dates are refused as well, so the shortest plan accepted has a length of 1 day.
    if (e <= s)
        return QStringLiteral("The end date must be after the start date.");
    // All blank rows, or no rows, get this message. One titled and one blank row pass here and are
    // stopped by the next loop.
    bool anyTitle = false;
    for (const Item &i : m_items)
        anyTitle = anyTitle || !i.title.trimmed().isEmpty();
    if (!anyTitle)
        return QStringLiteral("Add at least one thing the plan asks to improve.");
    for (const Item &i : m_items)
        if (i.title.trimmed().isEmpty())
            return QStringLiteral("Every item needs a title — or remove it.");
    for (const Item &i : m_items) {
        const QDate d = day(i.due);
        // Both end days are allowed. The isValid() test is needed because an invalid QDate sorts
        // before every valid one, so an item with no due date would otherwise count as too early.
        if (d.isValid() && (d < s || d > e))
            return QStringLiteral("\"%1\" is due outside the plan's dates.").arg(i.title.trimmed());
    }
    // The employee is held by employee id and the reviewer by user id, so the employee's record is
    // needed to compare them. If the record isn't in the loaded list, this check is passed over.
    if (m_reviewer) {
        const auto person = employeeRecord(*m_employee);
        if (person && id(person->value(QStringLiteral("user"))) == m_reviewer)
            return QStringLiteral("Nobody can review their own PIP.");
    }
    return {};
}

// The JSON for both create and update. Texts are trimmed here and not while typing, so the fields
// keep what the user sees.
QJsonObject PipEditorScreen::body(bool issue) const
{
    QJsonObject b;
    // The employee is sent only on creation; render() likewise shows it as plain text for a draft.
    if (!m_plan && m_employee)
        b.insert(QStringLiteral("employee"), *m_employee);
    // Having no reviewer is sent as an explicit null, so clearing the reviewer of a draft reaches
    // the server instead of looking like an untouched field.
    b.insert(QStringLiteral("reviewer"), m_reviewer ? QJsonValue(*m_reviewer) : QJsonValue());
    b.insert(QStringLiteral("reason"), m_reason.trimmed());
    b.insert(QStringLiteral("support"), m_support.trimmed());
    b.insert(QStringLiteral("start_date"), m_start.value_or(QString()));
    b.insert(QStringLiteral("end_date"), m_end.value_or(QString()));
    b.insert(QStringLiteral("check_in_every_days"), m_interval);
    QJsonArray items;
    for (const Item &i : m_items)
        items.append(QJsonObject{{QStringLiteral("title"), i.title.trimmed()},
                                 {QStringLiteral("target"), i.target.trimmed()},
                                 {QStringLiteral("due_date"), i.due ? QJsonValue(*i.due) : QJsonValue()}});
    b.insert(QStringLiteral("items"), items);
    // Only a create carries this flag. An existing draft is issued by a separate call in
    // savePlan().
    if (!m_plan)
        b.insert(QStringLiteral("issue"), issue);
    return b;
}

// For edits that alter what the page shows beyond the edited control. It rebuilds every widget, so
// it must not be called from a text field's change signal: the field would be replaced under the
// cursor.
void PipEditorScreen::changed()
{
    m_leave->markDirty();
    render();
}

// Proposes the reporting manager as reviewer in three steps: the employee's record gives the
// manager's employee id, that id gives the manager's record, and that record gives the user id the
// reviewer is held by.
void PipEditorScreen::chooseEmployee(std::optional<qint64> employee)
{
    m_employee = employee;
    // Cleared first, so that if any step of the lookup fails the plan has no reviewer, not the
    // manager of the employee chosen before.
    m_reviewer.reset();
    if (employee) {
        if (const auto person = employeeRecord(*employee)) {
            if (const auto manager = id(person->value(QStringLiteral("reporting_manager"))))
                if (const auto boss = employeeRecord(*manager))
                    m_reviewer = id(boss->value(QStringLiteral("user")));
        }
    }
    changed();
}

void PipEditorScreen::chooseReviewer(std::optional<qint64> user)
{
    m_reviewer = user;
    changed();
}

// Runs at each keystroke, so it refreshes the bar only. The reason is one of the things blocker()
// checks, so the bar has to follow it.
void PipEditorScreen::setReason(const QString &t)
{
    m_reason = t;
    m_leave->markDirty();
    refreshBar();
}

// Brings the note, the save action and the draft button in line with blocker() and m_saving
// without redrawing the form. It returns at once while the skeleton is shown, as there is no bar
// then.
void PipEditorScreen::refreshBar()
{
    if (!m_bar)
        return;
    QPointer<PipEditorScreen> self(this);
    const QString reasonText = blocker();
    m_bar->setNote(reasonText.isEmpty()
                       ? QStringLiteral("A draft stays hidden from the employee. Issuing it shows it in "
                                        "their My PIP and mails them and the reviewer.")
                       : reasonText);
    m_bar->setSaving(m_saving);
    // The bar gets an empty action while something blocks the save, and the note gives the reason.
    m_bar->setSaveAction(reasonText.isEmpty() ? PerfSaveBar::Action([self] {
        if (self)
            detach(self->save(true));
    })
                                              : PerfSaveBar::Action());
    if (m_draft)
        m_draft->setEnabled(reasonText.isEmpty() && !m_saving);
}

// Stores a row's texts and due date without a redraw, so it can be called while typing. A caller
// that changes something the row doesn't already show, such as pickDue(), must render afterwards.
// An index outside the list is ignored.
void PipEditorScreen::setItem(int index, const Item &item)
{
    if (index >= 0 && index < m_items.size()) {
        Item i = item;
        // The same limit of 200 as the title field, applied again for callers that don't come
        // through that field.
        i.title = i.title.left(200);
        m_items[index] = i;
        m_leave->markDirty();
        refreshBar();
    }
}

void PipEditorScreen::addItem()
{
    if (m_items.size() >= kMaxItems)
        return;
    m_items << Item{};
    changed();
}

// The last remaining row can't be removed, which matches the disabled remove button in render().
void PipEditorScreen::removeItem(int index)
{
    if (m_items.size() <= 1 || index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    changed();
}

// Sets only the end date, counted from the start, or from today if the start isn't valid. With a
// start on the 1st and 30 days, the end is the 31st in a month that has one.
void PipEditorScreen::applyPreset(int days)
{
    const QDate s = day(m_start);
    m_end = iso((s.isValid() ? s : date_utils::todayIst()).addDays(days));
    changed();
}

// Moves the whole period and keeps its length: a 60-day plan started ten days later also ends ten
// days later. Due dates of items aren't moved, so blocker() may then report one as outside the
// plan.
void PipEditorScreen::setStart(const QString &date)
{
    // The length has to be read before m_start is overwritten, or it would be measured from the
    // new start.
    const auto before = length();
    m_start = date;
    const QDate s = day(m_start);
    if (before && s.isValid())
        m_end = iso(s.addDays(*before));
    changed();
}

void PipEditorScreen::setEnd(const QString &date)
{
    m_end = date;
    changed();
}

// Offers 60 days back to 365 days ahead of today. A cancelled dialog changes nothing and doesn't
// mark the form dirty.
QCoro::Task<> PipEditorScreen::pickStart()
{
    QPointer<PipEditorScreen> self(this);
    const QDate today = date_utils::todayIst();
    const QDate held = day(m_start);
    auto t = date_pick::pickDate(this, held.isValid() ? held : today, today.addDays(-60), today.addDays(365));
    const std::optional<QDate> picked = co_await std::move(t);
    if (self && picked)
        setStart(iso(*picked));
}

QCoro::Task<> PipEditorScreen::pickEnd()
{
    QPointer<PipEditorScreen> self(this);
    const QDate s = day(m_start).isValid() ? day(m_start) : date_utils::todayIst();
    const QDate held = day(m_end);
    // The earliest choice is the day after the start, in line with the rule in blocker(). With no
    // valid end held, the dialog opens on 60 days after the start.
    auto t = date_pick::pickDate(this, held.isValid() ? held : s.addDays(60), s.addDays(1), s.addDays(365));
    const std::optional<QDate> picked = co_await std::move(t);
    if (self && picked)
        setEnd(iso(*picked));
}

// Limits the choice to the plan's period. Without a valid end date it offers 90 days from the
// start, and without a valid start it counts from today.
QCoro::Task<> PipEditorScreen::pickDue(int index)
{
    QPointer<PipEditorScreen> self(this);
    if (index < 0 || index >= m_items.size())
        co_return;
    const QDate first = day(m_start).isValid() ? day(m_start) : date_utils::todayIst();
    const QDate last = day(m_end).isValid() ? day(m_end) : first.addDays(90);
    const QDate held = m_items.at(index).due ? day(m_items.at(index).due) : QDate();
    // The picker clamps a due date outside the period into it.
    auto t = date_pick::pickDate(this, held.isValid() ? held : last, first, last);
    const std::optional<QDate> picked = co_await std::move(t);
    // The index is checked again because the list may have become shorter while the dialog was
    // open.
    if (!self || !picked || index >= m_items.size())
        co_return;
    // The row is read anew after the wait, so texts typed in the meantime aren't overwritten by an
    // older copy.
    Item item = m_items.at(index);
    item.due = iso(*picked);
    setItem(index, item);
    // setItem() doesn't redraw, and the date field shows the new date only once it is built again.
    render();
}

void PipEditorScreen::setInterval(int days)
{
    m_interval = days;
    changed();
}

// Saves a draft, or issues after a confirmation. The screen may be gone after each co_await, so
// self is tested before any member is touched.
QCoro::Task<> PipEditorScreen::save(bool issue)
{
    QPointer<PipEditorScreen> self(this);
    // A second press during a send ends here, and so does a call made while the form is blocked.
    if (m_saving || !blocker().isEmpty())
        co_return;
    if (issue) {
        const auto person = m_employee ? employeeRecord(*m_employee) : std::nullopt;
        const QString name = person ? person_name::personName(person) : QStringLiteral("The employee");
        QString reviewerName;
        // The loaded list is searched first, then the name stored in the draft. If neither gives a
        // name, the message leaves the reviewer out.
        if (m_reviewer) {
            if (const auto r = byUser(*m_reviewer))
                reviewerName = person_name::personName(r);
            else if (m_plan)
                reviewerName = text(*m_plan, "reviewer_name");
        }
        QString message = name + QStringLiteral(" will see it in Performance > My PIP and get it by mail");
        if (!reviewerName.isEmpty())
            message += QStringLiteral(", and so will %1 as reviewer").arg(reviewerName);
        message += QStringLiteral(". It can't be edited after this — only extended or closed.");
        workforce_ui::ConfirmOptions o{QStringLiteral("Issue this PIP?"), message,
                                       QStringLiteral("Issue PIP"), QStringLiteral("send"),
                                       QColor::fromRgba(kPipOrange)};
        auto ask = workforce_ui::wfConfirm(this, o);
        const bool yes = co_await std::move(ask);
        if (!self || !yes)
            co_return;
    }
    // Set only after the confirmation, so cancelling the dialog leaves the form usable. The redraw
    // shows the saving state in the bar.
    m_saving = true;
    render();
    // Taken once, so the fingerprint and the request describe the same content even if a field
    // changes during the send.
    const QJsonObject b = body(issue);
    std::optional<qint64> planId;
    if (m_plan)
        planId = id(m_plan->value(QStringLiteral("id"))).value_or(0);
    // The status expected on success. It is what the page returns after updating a draft, since
    // savePlan() reads a status only from a create. Shared ownership keeps the string alive for
    // the running step even if this coroutine is gone.
    auto status = std::make_shared<QString>(issue ? QStringLiteral("ACTIVE") : QStringLiteral("DRAFT"));
    // A new plan carries the guard's key: one plan however often the same form is resent.
    send::SendStep step = [planId, b, issue, status](QString key) {
        return savePlan(planId, b, issue, key, status);
    };
    auto sending = m_send->run(send::fingerprint(b), step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self || sent.kind == send::Outcome::Kind::Ignored)
        co_return;
    // The form stays open and dirty with everything typed still in its members, ready for another
    // try.
    if (!sent.ok()) {
        m_saving = false;
        render();
        co_return;
    }
    const QString done = *status;
    // The plan is stored by now, so the leave question no longer applies and has to be off before
    // the pop. m_saving stays set, which keeps another save from starting while the page closes.
    m_leave->markClean();
    workforce_ui::wfSnack(this, issue ? QStringLiteral("PIP issued") : QStringLiteral("Draft saved"));
    if (Navigator *nav = Navigator::of(this))
        nav->pop(done);
}

// Builds a new page from the members and puts it in place of the current one. Anything the user
// enters must therefore be in a member before this runs, or it is lost.
void PipEditorScreen::render()
{
    QPointer<PipEditorScreen> self(this);
    WorkforceScaffold::Options o;
    o.title = m_plan ? QStringLiteral("Edit PIP draft") : QStringLiteral("New PIP");
    o.subtitle = QStringLiteral("Performance Improvement Plan");
    // These point into the page about to be replaced. Clearing them makes refreshBar() return
    // early until the new bar exists.
    m_bar = nullptr;
    m_draft = nullptr;
    // The page drawn anew opens where the user had scrolled the old one.
    const int place = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    m_scroll = nullptr;
    if (m_loading) {
        o.body = new WfSkeletonList(4, 120);
    } else {
        auto *list = new QWidget;
        auto *col = new QVBoxLayout(list);
        col->setContentsMargins(16, 16, 16, 24);
        col->setSpacing(12);

        // Who
        QList<QJsonObject> people;
        for (const QJsonValue &v : m_employees)
            people << v.toObject();
        QList<QWidget *> who;
        if (!m_plan) {
            EmployeePickerField::Options eo;
            eo.employees = people;
            eo.value = m_employee;
            eo.title = QStringLiteral("Employee");
            eo.placeholder = QStringLiteral("— Pick an employee —");
            eo.decoration = workforce_ui::wfField(QStringLiteral("Employee"), {}, QStringLiteral("badge"));
            eo.onChange = [self](std::optional<qint64> v) {
                if (self)
                    self->chooseEmployee(v);
            };
            auto *employee = new EmployeePickerField(eo);
            employee->setObjectName(QStringLiteral("pipEmployee"));
            // Off until the employee list has come: never a picker with nobody in it.
            employee->setEnabled(m_employeesFailure.isEmpty());
            who << employee;
        } else {
            // The loaded record gives the label if it is there; otherwise the name and code stored
            // in the plan are used, for instance after the list failed to load.
            const auto e = m_employee ? employeeRecord(*m_employee) : std::nullopt;
            who << pipCaption(QStringLiteral("Employee"))
                << pipCaption(e ? person_name::personLabel(e)
                             : QStringLiteral("%1 (%2)").arg(text(*m_plan, "employee_name"), text(*m_plan, "employee_code")));
        }
        EmployeePickerField::Options ro;
        ro.employees = people;
        ro.value = m_reviewer;
        // Makes this picker work with user ids, as m_reviewer and chooseReviewer() expect.
        ro.idKey = QStringLiteral("user");
        ro.title = QStringLiteral("Reviewer");
        ro.placeholder = QStringLiteral("— No reviewer (HR follows up) —");
        ro.decoration = workforce_ui::wfField(QStringLiteral("Reviewer"), {}, QStringLiteral("person_search"));
        if (m_plan)
            ro.valueLabel = text(*m_plan, "reviewer_name");
        ro.onChange = [self](std::optional<qint64> v) {
            if (self)
                self->chooseReviewer(v);
        };
        auto *reviewer = new EmployeePickerField(ro);
        reviewer->setObjectName(QStringLiteral("pipReviewer"));
        reviewer->setEnabled(m_employeesFailure.isEmpty());
        who << reviewer;
        if (!m_employeesFailure.isEmpty()) {
            auto *failure = new ErrorRetryBlock(ErrorRetryBlock::Style::Compact,
                                                QStringLiteral("Employees could not be loaded: ") +
                                                    m_employeesFailure);
            failure->setObjectName(QStringLiteral("pipEmployeesFailure"));
            connect(failure, &ErrorRetryBlock::retryRequested, this, [self, failure] {
                if (!self)
                    return;
                // Turned off at once, so that one block can't start two loads. The render() at the
                // end of the load draws a fresh block if it fails again.
                failure->setRetryEnabled(false);
                detach(self->loadEmployees());
            });
            who << failure;
        }
        who << new WfNote(QStringLiteral("The reviewer checks in with them through the plan. Their "
                                         "reporting manager is proposed."),
                          WfTone::Info);

        // Plan period
        auto *dates = new QWidget;
        auto *dl = new QHBoxLayout(dates);
        dl->setContentsMargins(0, 0, 0, 0);
        auto *start = new PipDateField(QStringLiteral("Starts"), m_start, [self] {
            if (self)
                detach(self->pickStart());
        });
        start->setObjectName(QStringLiteral("pipStart"));
        auto *end = new PipDateField(QStringLiteral("Ends"), m_end, [self] {
            if (self)
                detach(self->pickEnd());
        });
        end->setObjectName(QStringLiteral("pipEnd"));
        dl->addWidget(start);
        dl->addWidget(end);
        auto *chips = new QWidget;
        auto *cl = new QHBoxLayout(chips);
        cl->setContentsMargins(0, 0, 0, 0);
        const auto len = length();
        for (int days : {30, 60, 90}) {
            auto *chip = new QPushButton(QStringLiteral("%1 days").arg(days));
            chip->setObjectName(QStringLiteral("pipPreset%1").arg(days));
            chip->setCheckable(true);
            // With no valid length the optional equals none of the presets, so every chip is
            // unchecked.
            chip->setChecked(len == days);
            workforce_ui::wfSecondaryButton(chip, QColor::fromRgba(len == days ? 0xFF004B93 : 0xFF64748B));
            connect(chip, &QPushButton::clicked, this, [self, days] {
                if (self)
                    self->applyPreset(days);
            });
            cl->addWidget(chip);
        }
        // A length that isn't a preset gets its own caption: 45 lights no chip and shows "45 days"
        // after them.
        if (len && *len != 30 && *len != 60 && *len != 90)
            cl->addWidget(pipCaption(QStringLiteral("%1 days").arg(*len)));
        cl->addStretch(1);
        // An interval such as 10 gives an empty key that matches neither tab. It is still sent as
        // it is until the user picks one.
        const QString tab = m_interval == 7 ? QStringLiteral("7") : m_interval == 14 ? QStringLiteral("14") : QString();
        auto *tabs = new WfTabs({WfTab{QStringLiteral("7"), QStringLiteral("Every week")},
                                 WfTab{QStringLiteral("14"), QStringLiteral("Every 2 weeks")}},
                                tab, [self](const QString &key) {
                                    if (self)
                                        self->setInterval(key.toInt());
                                });
        tabs->setObjectName(QStringLiteral("pipInterval"));
        auto *top = new QWidget;
        auto *tl = new QHBoxLayout(top);
        tl->setContentsMargins(0, 0, 0, 0);
        tl->setSpacing(14);
        tl->addWidget(new PerfPanel({QStringLiteral("Who"), QStringLiteral("person"), who}), 1);
        tl->addWidget(new PerfPanel({QStringLiteral("Plan period"), QStringLiteral("date_range"),
                                     {dates, chips, pipCaption(QStringLiteral("REVIEWER CHECKS IN")), tabs,
                                      new WfNote(QStringLiteral("They get a reminder when a check-in is due and not yet recorded."), WfTone::Info)}}),
                      1);
        col->addWidget(top);

        // Why
        auto *reason = new QPlainTextEdit(m_reason);
        reason->setObjectName(QStringLiteral("pipReason"));
        reason->setPlaceholderText(QStringLiteral("The specific gaps, with examples and dates"));
        reason->setFixedHeight(80);
        // Connected after the constructor has set the text, so drawing the form doesn't mark it
        // dirty.
        connect(reason, &QPlainTextEdit::textChanged, this, [self, reason] {
            if (self)
                self->setReason(reason->toPlainText());
        });
        auto *support = new QPlainTextEdit(m_support);
        support->setObjectName(QStringLiteral("pipSupport"));
        support->setPlaceholderText(QStringLiteral("Training, a buddy, a weekly one-to-one…"));
        support->setFixedHeight(60);
        // The support text is optional and plays no part in blocker(), so the bar needn't be
        // refreshed here.
        connect(support, &QPlainTextEdit::textChanged, this, [self, support] {
            if (self) {
                self->m_support = support->toPlainText();
                self->m_leave->markDirty();
            }
        });
        col->addWidget(new PerfPanel({QStringLiteral("Why, and the help on offer"), QStringLiteral("report"),
                                      {pipCaption(QStringLiteral("Why this plan")), reason,
                                       pipCaption(QStringLiteral("Support the company will give (optional)")), support}}));

        // Items
        QList<QWidget *> rows;
        // The callbacks keep the row's index by value. This holds because adding or removing an
        // item redraws all rows with new indexes.
        for (int i = 0; i < m_items.size(); ++i) {
            auto *row = new QWidget;
            auto *rl = new QHBoxLayout(row);
            rl->setContentsMargins(0, 0, 0, 0);
            rl->addWidget(pipCaption(QString::number(i + 1)));
            auto *title = new QLineEdit(m_items[i].title);
            title->setObjectName(QStringLiteral("pipItemTitle"));
            title->setMaxLength(200);
            title->setPlaceholderText(QStringLiteral("e.g. Log every client call the same day"));
            auto *target = new QLineEdit(m_items[i].target);
            target->setObjectName(QStringLiteral("pipItemTarget"));
            target->setPlaceholderText(QStringLiteral("e.g. 90% of calls logged same day"));
            // Starts from the stored item and replaces only the two texts, so the due date chosen
            // for the row survives typing.
            const auto store = [self, i, title, target] {
                if (!self || i >= self->m_items.size())
                    return;
                Item item = self->m_items[i];
                item.title = title->text();
                item.target = target->text();
                self->setItem(i, item);
            };
            // textEdited fires for the user's typing and not for text set by code.
            connect(title, &QLineEdit::textEdited, this, store);
            connect(target, &QLineEdit::textEdited, this, store);
            auto *fields = new QWidget;
            auto *fl = new QVBoxLayout(fields);
            fl->setContentsMargins(0, 0, 0, 0);
            fl->setSpacing(8);
            fl->addWidget(pipCaption(QStringLiteral("What has to improve")));
            fl->addWidget(title);
            auto *lower = new QWidget;
            // Target and due date side by side in 3 to 2 from 520 wide, else stacked.
            auto *ll = new QBoxLayout(std::min(width(), 1012) - 120 >= 520 ? QBoxLayout::LeftToRight
                                                                            : QBoxLayout::TopToBottom,
                                      lower);
            ll->setContentsMargins(0, 0, 0, 0);
            ll->setSpacing(10);
            auto *targetBox = new QWidget;
            auto *tl = new QVBoxLayout(targetBox);
            tl->setContentsMargins(0, 0, 0, 0);
            tl->addWidget(pipCaption(QStringLiteral("Target")));
            tl->addWidget(target);
            ll->addWidget(targetBox, 3);
            auto *due = new PipDateField(QStringLiteral("Due by (optional)"), m_items[i].due, [self, i] {
                if (self)
                    detach(self->pickDue(i));
            });
            due->setObjectName(QStringLiteral("pipItemDue"));
            ll->addWidget(due, 2, Qt::AlignBottom);
            fl->addWidget(lower);
            rl->addWidget(fields, 1);
            auto *remove = new QPushButton(icons::icon(QStringLiteral("close"), QColor::fromRgba(0xFF64748B), 16), {});
            remove->setObjectName(QStringLiteral("pipRemoveItem"));
            remove->setToolTip(QStringLiteral("Remove item"));
            remove->setFlat(true);
            remove->setEnabled(m_items.size() > 1);
            connect(remove, &QPushButton::clicked, this, [self, i] {
                if (self)
                    self->removeItem(i);
            });
            rl->addWidget(remove);
            rows << row;
        }
        QWidget *addItem = nullptr;
        if (m_items.size() < kMaxItems) {
            auto *add = new QPushButton(icons::icon(QStringLiteral("add"), QColor::fromRgba(0xFF004B93), 16),
                                        QStringLiteral("Add item"));
            add->setObjectName(QStringLiteral("pipAddItem"));
            add->setFlat(true);
            connect(add, &QPushButton::clicked, this, [self] {
                if (self)
                    self->addItem();
            });
            addItem = add;
        }
        col->addWidget(new PerfPanel({QStringLiteral("What needs to improve"), QStringLiteral("checklist"), rows, {},
                                      QStringLiteral("Measurable: say what \"met\" looks like, and by when."), addItem}));
        col->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(list);
        o.body = scroll;
        m_scroll = scroll;

        auto *draft = new QPushButton(QStringLiteral("Save draft"));
        draft->setObjectName(QStringLiteral("pipSaveDraft"));
        workforce_ui::wfSecondaryButton(draft, QColor::fromRgba(0xFF004B93));
        connect(draft, &QPushButton::clicked, this, [self] {
            if (self)
                detach(self->save(false));
        });
        // Held before refreshBar() runs, which turns the button on or off along with the save
        // action.
        m_draft = draft;
        // Created with no note and no action; refreshBar() fills in both, so the rules for them
        // stay in one place.
        m_bar = new PerfSaveBar(QString(), QStringLiteral("Save & issue"), {}, m_saving,
                                QColor::fromRgba(kPipOrange), draft);
        refreshBar();
        o.bottomBar = m_bar;
    }
    auto *page = new WorkforceScaffold(o, this);
    perf_page::showPage(m_root, m_page, page);
    // Skipped for the skeleton, which has no scroll area, and for a page that was at the top
    // already.
    if (m_scroll && place > 0)
        scroll_place::restore(m_scroll->verticalScrollBar(), place);
}
