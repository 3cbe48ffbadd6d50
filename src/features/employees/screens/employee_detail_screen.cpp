/*
 * Shows one employee's record as an editable page, saves changes to it, and records or revises an
 * exit. load() reads the record, the lists behind the pickers and the user's rights, then fills
 * m_form and its twin m_loadedForm. The fields write into m_form, render() rebuilds the page from
 * it, and save() sends it and takes what was sent as the new m_loadedForm. The difference between
 * the two forms is what counts as unsaved. m_loading, m_saving and m_readFailed gate what may
 * start, and a coroutine that goes on using the screen after a wait first checks that it still
 * exists.
 */
#include "features/employees/screens/employee_detail_screen.h"

#include "features/employees/exit/exit_dialogs.h"
#include "features/employees/exit/notice_card.h"

#include "core/app_error.h"
#include "core/async.h"
#include "core/send/send_guard.h"
#include "core/send/told.h"
#include "core/session/live_state.h"
#include "core/session/token_storage.h"
#include "core/theme/icons.h"
#include "core/utils/date_utils.h"
#include "core/widgets/app_input_decoration.h"
#include "core/widgets/date_pick_dialog.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/header_icon_button.h"
#include "core/widgets/layout_clear.h"
#include "core/widgets/leave_guard.h"
#include "core/widgets/loaded_state.h"
#include "core/widgets/scroll_place.h"
#include "core/widgets/searchable_dropdown.h"
#include "core/widgets/time_picker_dialog.h"
#include "features/employees/widgets/employee_ui.h"
#include "features/hrms_client/models/hrms_permissions.h"
#include "features/hrms_client/models/person_name.h"
#include "features/hrms_client/services/hrms_service.h"
#include "features/hrms_client/widgets/asset_icon_tile.h"
#include "features/hrms_client/widgets/workforce_controls.h"
#include "features/hrms_client/widgets/workforce_dialogs.h"
#include "features/hrms_client/widgets/workforce_ui.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace employee_ui;
namespace rec = employee_record;

namespace {

// From this window width on, pair() sets its two fields side by side; below it they are stacked.
constexpr int kPairWidth = 760;
// Below this width the save bar hides its note and lets the Save button stretch over the row.
constexpr int kNoteWidth = 420;
// The leading FF is the alpha byte. QColor::fromRgba() reads it, so a colour written here with six
// digits only would come out fully transparent.
constexpr QRgb kAmberLeave = 0xFFD97706;
constexpr QRgb kViolet = 0xFF7C3AED;
constexpr QRgb kCyan = 0xFF0891B2;

// How a status is drawn: the pill of identityCard() takes all three values, and the card's accent
// repeats the colour.
struct StatusLook
{
    QColor color;
    QString label;
    QString icon;
};

// Matches the exact upper-case codes. A code not listed still gets a look: the slate colour, a
// question-mark icon and the raw code as its label, so a status such as PROBATION would read
// "PROBATION" instead of leaving the pill blank.
StatusLook statusLook(const QString &status)
{
    if (status == u"ACTIVE")
        return {QColor::fromRgba(kGreen), QStringLiteral("Active"), QStringLiteral("check_circle")};
    if (status == u"ON_LEAVE")
        return {QColor::fromRgba(kAmberLeave), QStringLiteral("On leave"),
                QStringLiteral("beach_access")};
    if (status == u"RESIGNED")
        return {QColor::fromRgba(kOrange), QStringLiteral("Resigned"), QStringLiteral("logout")};
    if (status == u"TERMINATED")
        return {QColor::fromRgba(kRed), QStringLiteral("Terminated"), QStringLiteral("block")};
    return {QColor::fromRgba(kSlate), status, QStringLiteral("help_outline")};
}

// Parts the statuses that setStatus() hands to startExit(), to be recorded at once, from those
// that merely change the form until Save.
bool isExitStatus(const QString &status)
{
    return status == u"RESIGNED" || status == u"TERMINATED";
}

// Drops the items that are not objects, so callers can read keys without testing each item: a list
// of one object, a null and a number gives a list of one.
QList<QJsonObject> objectsOf(const QJsonArray &list)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : list)
        if (v.isObject())
            out << v.toObject();
    return out;
}

QString str(const QJsonObject &o, const char *key)
{
    return person_name::text(o.value(QLatin1String(key)));
}

} // namespace

// Builds the fixed frame once: the state view as body, the bottom bar and the reload button.
// render() refills these and already runs here, so m_leave, m_state, m_bottom, m_reload and
// m_scaffold must all be set before that call.
EmployeeDetailScreen::EmployeeDetailScreen(qint64 employeeId, QWidget *parent)
    : QWidget(parent), m_id(employeeId), m_live(new LiveState(this, this))
{
    setObjectName(QStringLiteral("employeeDetailScreen"));
    // Made before any field: it follows the record as it would be saved.
    m_leave = new LeaveGuard(this);
    auto *body = new QWidget;
    m_body = new QVBoxLayout(body);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_state = new LoadedStateView(body);
    m_state->setObjectName(QStringLiteral("employeeState"));
    m_state->setEmptyText(QStringLiteral("No employee was chosen."));
    m_state->setNotFoundEndsRecord(true); // an employee record removed meanwhile is gone
    connect(m_state, &LoadedStateView::retryRequested, this, [this] {
        if (!m_saving)
            detach(reloadAsking());
    });
    // A load that outlives the view's time limit has failed there.
    connect(m_state, &LoadedStateView::phaseChanged, this, [this](LoadedStateView::Phase p) {
        // m_loading tells the two sources of a failure apart. load() clears it before it calls
        // fail(), so its own failures return here; one that arrives while it is still set was
        // declared by the view, and the page and loadFinished must then be handled here.
        if ((p != LoadedStateView::Phase::Failed && p != LoadedStateView::Phase::Stale) || !m_loading)
            return;
        m_loading = false;
        render();
        emit loadFinished();
    });
    auto *bottom = new QWidget;
    m_bottom = new QVBoxLayout(bottom);
    m_bottom->setContentsMargins(0, 0, 0, 0);
    m_send = new send::SendGuard(this, {QStringLiteral("the employee record"), QStringLiteral("saved")});
    m_send->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        message(text, send::toldAsFailure(tone));
    });
    // The exit has a guard of its own, with its own wording, so that a failed exit is not told as
    // a failed save of the record.
    m_exitSend = new send::SendGuard(this, {QStringLiteral("the exit"), QStringLiteral("recorded")});
    m_exitSend->setNotifier([this](const QString &text, send::SendGuard::Tone tone) {
        message(text, send::toldAsFailure(tone));
    });
    m_reload = WorkforceScaffold::reloadButton(QStringLiteral("employeeReload"), this, [this] {
        if (!m_loading && !m_saving)
            detach(reloadAsking());
    });
    WorkforceScaffold::Options o;
    o.title = QStringLiteral("Employee");
    o.subtitle = QStringLiteral(" ");
    o.body = m_state;
    o.actions = {m_reload};
    o.bottomBar = bottom;
    m_scaffold = WorkforceScaffold::fill(this, o);
    render();
    // Put off to the event loop so that whoever creates the screen can connect to loadFinished
    // first. Without an employee id load() has nothing to wait for and would emit it straight from
    // the constructor.
    QTimer::singleShot(0, this, [this] {
        if (m_live->isLive())
            detach(load());
    });
}

// Asked twice: by saveBar() when the button is drawn, and by save() when it is pressed, because
// the state may have changed between the two. A new condition for saving belongs here, so that
// both follow it.
bool EmployeeDetailScreen::canSave() const
{
    // Only the record as now read is saved: never one hidden behind a failed load, nor one
    // kept on show, not current, after a failed reload.
    return m_edit && !m_saving && !m_loading && !m_readFailed &&
           m_state->phase() == LoadedStateView::Phase::Rows;
}

// Can be called late, from a coroutine or a send guard, so it stays silent once the screen is no
// longer live.
void EmployeeDetailScreen::message(const QString &text, bool error)
{
    if (m_live->isLive())
        workforce_ui::wfSnack(this, text, error);
}

// Reads all the page needs and takes it into the members step by step. run marks this load: after
// a wait, isCurrent(run) tells whether it still counts, and if not it returns without touching
// m_loading or the form, which are then no longer its to change. It can be called again at any
// time, as after an exit or a changed employee code.
QCoro::Task<> EmployeeDetailScreen::load()
{
    QPointer<EmployeeDetailScreen> self(this);
    // The screen is one employee's: every load after the first is a reload of it.
    const int run = m_state->beginReload();
    if (m_id <= 0) {
        // Opened without an employee: nothing to load and nothing to save.
        m_loading = false;
        // Zero rows leads to the empty text set in the constructor; a loaded record is reported as
        // one row further down.
        m_state->succeed(run, 0);
        render();
        emit loadFinished();
        co_return;
    }
    m_loading = true;
    render();
    std::optional<QString> failure;
    int recordStatus = 0; // the record's own failure; a list's 404 is no gone employee
    bool fetched = false;
    try {
        // The four requests run together; the load waits for all of them.
        QCoro::Task<QJsonObject> record = HrmsService::fetchEmployee(m_id);
        // A QCoro task starts running when it is called, so creating all four before the first
        // co_await is what lets them overlap. Awaiting each call where it is made would add the
        // waits up.
        QCoro::Task<QJsonArray> departments = HrmsService::fetchDepartments();
        QCoro::Task<QJsonArray> designations = HrmsService::fetchDesignations();
        QCoro::Task<QJsonArray> employees = HrmsService::fetchEmployees();
        // Each task is awaited in a try of its own, so one failure does not cut the wait for the
        // others short, and the first failure is kept. The record is awaited first, so its error
        // wins: a 404 on the record and a 500 on the departments are told as the 404, while a 500
        // on the departments alone leaves recordStatus at 0.
        std::exception_ptr first;
        QJsonObject r;
        QJsonArray deps, desigs, emps;
        try {
            QJsonObject got = co_await std::move(record);
            r = std::move(got);
        } catch (...) {
            first = std::current_exception();
            recordStatus = LoadedStateView::statusOf(first);
        }
        try { QJsonArray got = co_await std::move(departments); deps = std::move(got); } catch (...) { if (!first) first = std::current_exception(); }
        try { QJsonArray got = co_await std::move(designations); desigs = std::move(got); } catch (...) { if (!first) first = std::current_exception(); }
        try { QJsonArray got = co_await std::move(employees); emps = std::move(got); } catch (...) { if (!first) first = std::current_exception(); }
        if (first)
            std::rethrow_exception(first);
        // self is tested first, because m_state is a member and may be read only while the screen
        // exists. The same order holds in the checks below.
        if (!self || !m_state->isCurrent(run))
            co_return;
        // Set once all four answers are in. A failure after this point is told as a message over
        // the record on show, while one before it becomes the view's failed load and leaves the
        // members as they were.
        fetched = true;
        m_record = r;
        m_departments = objectsOf(deps);
        m_designations = objectsOf(desigs);
        m_managers.clear();
        // Nobody can be picked as their own manager. An entry without an integer id reads as -1,
        // which never equals m_id here since ids of 0 or less have left above.
        for (const QJsonObject &e : objectsOf(emps))
            if (e.value(QStringLiteral("id")).toInteger(-1) != m_id)
                m_managers << e;
        const std::optional<QString> login = co_await TokenStorage::getUsername();
        if (!self || !m_state->isCurrent(run))
            co_return;
        // The login must be present and not empty, so a record without a username is not taken for
        // the user's own when no login is stored.
        m_own = login && !login->isEmpty() &&
                *login == person_name::text(m_record.value(QStringLiteral("username")));
        m_hr = co_await Hrms::canEdit(QStringLiteral("employees"));
        if (!self || !m_state->isCurrent(run))
            co_return;
        // A right apart from m_hr: this one opens the exit steps, m_hr the work fields. A user may
        // hold either without the other, so neither can stand in for the other.
        m_exit = co_await Hrms::canEdit(QStringLiteral("offboarding"));
        if (!self || !m_state->isCurrent(run))
            co_return;
        m_edit = m_hr || m_own;
        m_readFailed = false;
        // Filled as a local first. If fill() throws halfway, m_form and m_loadedForm keep their
        // earlier content instead of a mix of read and unread fields.
        EmployeeForm form;
        try {
            form.fill(m_record);
        } catch (...) {
            // Saving what could not be read would write defaults over the record.
            m_readFailed = true;
            throw;
        }
        // A designation that does not belong to the department is never kept unseen.
        form.designation = rec::designationUnder(form.designation, form.department, m_designations);
        m_form = form;
        // Both copies are taken after the designation was checked against the department. Taking
        // this one earlier would make that adjustment look like something the user typed, and
        // leaving the page would ask about it.
        m_loadedForm = form;
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    // Reached after a failure too, and a failed wait may end when the screen is gone or another
    // load has taken over, so the test is needed once more before any member is used.
    if (!self || !m_state->isCurrent(run))
        co_return;
    // Must come before succeed() and fail(). The phaseChanged handler acts while this flag is set,
    // so clearing it afterwards could render the page and emit loadFinished a second time.
    m_loading = false;
    if (fetched) {
        // A record that could not be read whole is shown, with saving blocked.
        if (failure)
            message(*failure, true);
        m_state->succeed(run, 1);
    } else {
        // A reload's failure keeps the record under the not-current notice, saving closed; a
        // first load's shows the failure alone.
        m_state->fail(run, failure.value_or(QString()), recordStatus);
    }
    if (m_live->isLive())
        render();
    emit loadFinished();
}

// Changing the department can strand the chosen designation, so it goes through the same check as
// in load(). The rebuild is needed because the designation picker lists the chosen department's
// designations and the other-departments row leaves that department out.
void EmployeeDetailScreen::setDepartment(std::optional<qint64> id)
{
    m_form.department = id;
    m_form.designation = rec::designationUnder(m_form.designation, id, m_designations);
    render();
}

void EmployeeDetailScreen::setDesignation(std::optional<qint64> id)
{
    m_form.designation = id;
    render();
}

// Two paths: from ACTIVE to ON_LEAVE just changes the form and waits for Save, while RESIGNED or
// TERMINATED goes to startExit(). An empty or unchanged status is ignored, so picking the present
// one again does not open the exit dialog.
void EmployeeDetailScreen::setStatus(const QString &status)
{
    if (status.isEmpty() || status == m_form.status)
        return;
    if (!isExitStatus(status)) {
        m_form.status = status;
        render();
        return;
    }
    // An exit is recorded with the server at once, and only with the exit right.
    if (!m_exit || m_saving) {
        // The dropdown already shows the refused choice. Rebuilding it from m_form.status, which
        // was not touched, puts the old one back.
        render();
        return;
    }
    detach(startExit(status));
}

// Shows the picked status while the dialog is open, then sends the exit. Cancelling or a failed
// send puts the earlier status back; success or a time-out reads the record again, so that the
// server decides what is shown. status is passed by value because the coroutine goes on after its
// caller has returned.
QCoro::Task<> EmployeeDetailScreen::startExit(QString status)
{
    QPointer<EmployeeDetailScreen> self(this);
    const QString before = m_form.status;
    m_form.status = status;
    render();
    const person_name::Person person = m_record.isEmpty() ? person_name::Person{} : m_record;
    const QString name = person_name::personName(person, QStringLiteral("full_name"), QStringLiteral("username"),
                                                 QStringLiteral("This employee"));
    auto ask = offboard_dialog::showOffboardDialog(this, name, status);
    const std::optional<OffboardDetails> details = co_await std::move(ask);
    if (!self)
        co_return;
    // Closed without details: nothing has been sent, so the picked status is all there is to undo.
    if (!details) {
        m_form.status = before;
        render();
        co_return;
    }
    // With the render() that follows, closes Save, Reload, the status picker and the notice card's
    // action until the exit is settled.
    m_saving = true;
    render();
    const qint64 id = m_id;
    const OffboardDetails sentDetails = *details;
    // Holds copies of the id and the details and no pointer to the screen, so the request does not
    // depend on the screen staying open.
    send::SendStep step = [id, sentDetails](QString) {
        return send::outcomeOf(HrmsService::offboardEmployee(id, sentDetails.status, sentDetails.reason,
                                                             sentDetails.noticeDays,
                                                             sentDetails.noticeStart.toString(QStringLiteral("yyyy-MM-dd"))));
    };
    // Carries every value that is sent, so a change to any of them gives another print. Thirty
    // days' notice from 1 May 2024 for employee 7 reads "7:RESIGNED:moving:30:2024-05-01". A value
    // added to the request belongs here too.
    const QByteArray print = QByteArray::number(id) + ':' + sentDetails.status.toUtf8() + ':' +
                             sentDetails.reason.toUtf8() + ':' + QByteArray::number(sentDetails.noticeDays) + ':' +
                             sentDetails.noticeStart.toString(Qt::ISODate).toUtf8();
    auto sending = m_exitSend->run(print, step);
    const send::Outcome sent = co_await std::move(sending);
    if (!self)
        co_return;
    if (sent.ok() || sent.timedOut) {
        // After a time-out the record read again shows whether the exit was recorded.
        if (sent.ok())
            message(QStringLiteral("Notice recorded - last working day ") +
                        details->lastWorkingDay().toString(QStringLiteral("d MMM yyyy")),
                    false);
        // Cleared before the reload so that the page load() builds has its status picker and
        // notice action open again. Save stays closed meanwhile through m_loading.
        m_saving = false;
        auto reload = load();
        co_await std::move(reload);
        if (!self)
            co_return;
    } else {
        m_form.status = before;
    }
    m_saving = false;
    if (m_live->isLive())
        render();
    emit exitFinished();
}

// The dialog gets the employee's id and answers with the text to show. No text ends it here
// without a reload; otherwise the record is read again so that the notice card follows the revised
// exit.
QCoro::Task<> EmployeeDetailScreen::reviseExit()
{
    QPointer<EmployeeDetailScreen> self(this);
    const person_name::Person person = m_record.isEmpty() ? person_name::Person{} : m_record;
    const QString name = person_name::personName(person, QStringLiteral("full_name"), QStringLiteral("username"),
                                                 QStringLiteral("This employee"));
    auto ask = revise_exit_dialog::showReviseExitDialog(this, m_id, name);
    const std::optional<QString> done = co_await std::move(ask);
    if (!self || !done || !m_live->isLive())
        co_return;
    message(*done, false);
    auto reload = load();
    co_await std::move(reload);
}

void EmployeeDetailScreen::setShift(const QString &hhmm)
{
    m_form.shift = hhmm;
    render();
}

// Checks the form, sends it, and on success makes what was sent the new baseline. A refusal by
// checkForSave() is told before m_saving is set, so nothing has to be unlocked. After a failed
// send m_form is left alone, and the user can correct it and press Save again.
QCoro::Task<> EmployeeDetailScreen::save()
{
    QPointer<EmployeeDetailScreen> self(this);
    if (!canSave())
        co_return;
    // A user with the HR right saves as Hr even on their own record. The check and the body must
    // get the same saver, and followTyping() picks it by the same rule.
    const rec::Saver saver = m_hr ? rec::Saver::Hr : rec::Saver::Owner;
    if (const std::optional<QString> refusal = rec::checkForSave(m_form, saver)) {
        message(*refusal, true);
        co_return;
    }
    const OrderedJson body = rec::updateBody(m_form, saver);
    // A copy, because the fields go on writing to m_form while the request runs.
    const EmployeeForm sentForm = m_form;
    const QJsonValue sentCode = body.value(QStringLiteral("employee_code"));
    m_saving = true;
    render();
    const qint64 id = m_id;
    const QByteArray bytes = body.toJson();
    // Sends the very bytes the fingerprint below is taken from; building the body again here could
    // pick up later typing.
    send::SendStep step = [id, bytes](QString) -> QCoro::Task<send::Outcome> {
        QCoro::Task<> put = HrmsService::updateEmployeeJson(id, bytes);
        co_await std::move(put);
        co_return send::Outcome::done();
    };
    // The guard locks the save while it runs and words every failure (a time-out included).
    QCoro::Task<send::Outcome> sending = m_send->run(send::fingerprint(bytes), step);
    const send::Outcome outcome = co_await std::move(sending);
    if (!self)
        co_return;
    if (outcome.ok()) {
        // The form as sent, not as it stands now, becomes the baseline, so text typed during the
        // request still counts as unsaved.
        m_loadedForm = sentForm;
        followTyping();
        message(QStringLiteral("Employee updated"), false);
        // m_record still holds the code as last read. Changing it from E7 to E9 reads the record
        // again, while a save that leaves E7 alone skips the extra load and keeps the page as it
        // is.
        if (m_hr && sentCode != m_record.value(QStringLiteral("employee_code"))) {
            QCoro::Task<> reload = load();
            co_await std::move(reload);
            if (!self)
                co_return;
        }
    }
    m_saving = false;
    if (m_live->isLive())
        render();
    emit saveFinished();
}

// ---- Page

void EmployeeDetailScreen::followTyping()
{
    // Only what a save would change counts: the record as read, sent by the same hand.
    const rec::Saver saver = m_hr ? rec::Saver::Hr : rec::Saver::Owner;
    // Compares the bodies and not the keystrokes, so typing a letter and deleting it again leaves
    // the page clean. A user without edit rights never has unsaved changes, and during a load the
    // form is about to be replaced, so it does not count either.
    const bool changed =
        m_edit && !m_loading &&
        rec::updateBody(m_form, saver).toJson() != rec::updateBody(m_loadedForm, saver).toJson();
    if (changed)
        m_leave->markDirty();
    else
        m_leave->markClean();
}

// Behind both the Reload button and the view's Retry, so neither drops typed text without asking.
// The reloads after an exit or a save call load() directly and do not ask.
QCoro::Task<> EmployeeDetailScreen::reloadAsking()
{
    QPointer<EmployeeDetailScreen> self(this);
    // A reload reads the record afresh: what was typed goes only when the user says so.
    const bool go = co_await m_leave->confirm();
    // The question may stay open for a while, so a load or save that began in the meantime is
    // looked for again here, besides the checks made when the button was pressed.
    if (!self || !go || m_loading || m_saving)
        co_return;
    co_await load();
}

// Rebuilds the page and the save bar from m_form, m_record and the flags, and is called after each
// change that affects more than one field. While loading, without an employee or after a failed
// first load it stops after the title, and the bottom bar stays empty. The old widgets are thrown
// away, so a handler living in one of them must put this call off, as choice() and entries() do.
void EmployeeDetailScreen::render()
{
    followTyping();
    m_bound.clear();
    clearLayout(m_bottom, LayoutClear::Retire);
    // The button has just been cleared away with the bottom bar. saveBar() sets the pointer again,
    // unless the method returns before that.
    m_save = nullptr;
    m_reload->setEnabled(!m_loading && !m_saving);
    const person_name::Person person = m_record.isEmpty() ? person_name::Person{} : m_record;
    m_scaffold->setWindowTitle(QString());
    if (auto *title = m_scaffold->findChild<QLabel *>(QStringLiteral("wfTitle")))
        title->setText(person_name::personName(person, QStringLiteral("full_name"),
                                               QStringLiteral("username"), QStringLiteral("Employee")));
    if (QLabel *sub = m_scaffold->subtitleLabel())
        sub->setText(person_name::personEmail(person));
    // Loading, failure and no employee are the view's.
    if (m_loading || m_id <= 0 ||
        (m_state->phase() != LoadedStateView::Phase::Rows && m_state->phase() != LoadedStateView::Phase::Stale))
        return;
    // One scroll area for the record's life: a rebuild (another department, status or entry)
    // keeps the place the user scrolled to and the field that had the focus.
    int place = 0;
    // The focused field is remembered by object name, since the widget itself is replaced. Field
    // names must therefore be unique on the page and the same from one rebuild to the next.
    QString focused;
    if (!m_scroll) {
        m_scroll = new QScrollArea;
        m_scroll->setObjectName(QStringLiteral("employeeScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        m_scroll->setWidgetResizable(true);
        m_body->addWidget(m_scroll);
    } else {
        place = m_scroll->verticalScrollBar()->value();
        if (QWidget *f = QApplication::focusWidget(); f && m_scroll->isAncestorOf(f))
            focused = f->objectName();
    }
    auto *page = new QWidget;
    auto *col = new QVBoxLayout(page);
    col->setContentsMargins(16, 16, 16, 24);
    col->setSpacing(14);
    col->addWidget(identityCard());
    // build() may return null, which means no card. The action is closed while something is being
    // saved, so an exit cannot be revised while it is still being recorded.
    if (QWidget *notice = notice_card::build(m_record, m_exit && !m_saving, [this] { detach(reviseExit()); }))
        col->addWidget(notice);
    if (QWidget *note = onboardingNote())
        col->addWidget(note);

    const bool hr = m_hr;
    const bool ownOnly = m_own && !m_hr; // the HR-kept work fields are read-only for the owner
    const QString setByHr = QStringLiteral("Set by HR");

    // Posting & reporting
    QList<QWidget *> posting;
    if (hr)
        posting << textField(QStringLiteral("employeeCode"), QStringLiteral("Employee code"),
                             QStringLiteral("badge"), &EmployeeForm::code,
                             QStringLiteral("Must not match anyone else's code"));
    QList<std::pair<QVariant, QString>> deps;
    for (const QJsonObject &d : m_departments)
        deps.push_back({d.value(QStringLiteral("id")).toVariant(), str(d, "name")});
    QList<std::pair<QVariant, QString>> desigs;
    // With no department chosen, all designations are offered; with department 4, those whose
    // department is 4. One without an integer department reads as -1 and appears only when no
    // department is chosen.
    for (const QJsonObject &d : m_designations)
        if (!m_form.department ||
            d.value(QStringLiteral("department")).toInteger(-1) == *m_form.department)
            desigs.push_back({d.value(QStringLiteral("id")).toVariant(), str(d, "name")});
    QList<std::pair<QVariant, QString>> managers;
    for (const QJsonObject &e : m_managers)
        managers.push_back({e.value(QStringLiteral("id")).toVariant(), person_name::personLabel(e)});
    // The pickers work with QVariant and the form with optional ids: an invalid variant stands for
    // "none" in both directions. toId() keeps a cleared picker from being stored as id 0.
    auto idOrNone = [](const std::optional<qint64> &v) { return v ? QVariant(*v) : QVariant(); };
    auto toId = [](const QVariant &v) -> std::optional<qint64> {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toLongLong();
    };
    // A null handler makes choice() disable the dropdown, so the owner sees the value but cannot
    // change it. The spelled-out std::function type is needed for the conditional to accept a
    // lambda on one side and nullptr on the other.
    posting << pair(choice(QStringLiteral("department"), QStringLiteral("Department"),
                           QStringLiteral("apartment"), deps, idOrNone(m_form.department),
                           hr ? std::function<void(const QVariant &)>(
                                    [this, toId](const QVariant &v) { setDepartment(toId(v)); })
                              : nullptr,
                           hr ? QString() : setByHr),
                    choice(QStringLiteral("designation"), QStringLiteral("Designation"),
                           QStringLiteral("work"), desigs, idOrNone(m_form.designation),
                           hr ? std::function<void(const QVariant &)>(
                                    [this, toId](const QVariant &v) { setDesignation(toId(v)); })
                              : nullptr,
                           hr ? QStringLiteral("Follows the department above") : setByHr));
    posting << otherDepartments();
    QList<std::pair<QVariant, QString>> types;
    for (const rec::Choice &c : rec::employmentTypes())
        types.push_back({c.code, c.label});
    posting << pair(
        choice(QStringLiteral("manager"), QStringLiteral("Reporting manager"),
               QStringLiteral("supervisor_account"), managers, idOrNone(m_form.manager),
               hr ? std::function<void(const QVariant &)>([this, toId](const QVariant &v) { m_form.manager = toId(v); })
                  : nullptr,
               hr ? QStringLiteral("Approves their leave and attendance")
                  : QStringLiteral("Approves your leave and attendance. Set by HR")),
        choice(QStringLiteral("employmentType"), QStringLiteral("Employment type"),
               QStringLiteral("work_outline"), types, m_form.employmentType,
               ownOnly ? nullptr : std::function<void(const QVariant &)>([this](const QVariant &v) {
                   // No render() here: nothing else on the page is built from this value, and
                   // choice() calls followTyping() after the handler.
                   m_form.employmentType = v.toString();
               })));
    QList<std::pair<QVariant, QString>> statuses;
    for (const rec::Choice &c : rec::statuses())
        statuses.push_back({c.code, c.label});
    // Closed while saving as well, so a second exit cannot be started while the first is on its
    // way.
    posting << pair(choice(QStringLiteral("status"), QStringLiteral("Status"),
                           QStringLiteral("toggle_on"), statuses, m_form.status,
                           ownOnly || m_saving ? nullptr
                                   : std::function<void(const QVariant &)>(
                                         [this](const QVariant &v) { setStatus(v.toString()); }),
                           QStringLiteral("Resigned or Terminated records the exit")),
                    dateField(QStringLiteral("dateOfJoining"), QStringLiteral("Date of joining"),
                              &EmployeeForm::joining, !ownOnly));
    col->addWidget(section(QStringLiteral("Posting & reporting"), {}, QStringLiteral("badge"),
                           QColor::fromRgba(kBrand), posting));

    // Work schedule
    QList<std::pair<QVariant, QString>> days;
    // The index itself is the stored value: m_form.weekOff holds 0 to 6, a position in
    // rec::weekDays(), so the order of that list must not change.
    for (int i = 0; i < 7; ++i)
        days.push_back({i, rec::weekDays().at(i)});
    auto *hours = textField(QStringLiteral("workingHours"), QStringLiteral("Working hours / day"),
                            QStringLiteral("schedule"), &EmployeeForm::hours,
                            QStringLiteral("Beyond this = overtime"), !ownOnly);
    col->addWidget(section(
        QStringLiteral("Work schedule"), QStringLiteral("What attendance is measured against"),
        QStringLiteral("schedule"), QColor::fromRgba(kViolet),
        {pair(hours, timeField(!ownOnly)),
         choice(QStringLiteral("weekOff"), QStringLiteral("Weekly off"), QStringLiteral("event_busy"),
                days, m_form.weekOff,
                ownOnly ? nullptr : std::function<void(const QVariant &)>([this](const QVariant &v) {
                    m_form.weekOff = v.toInt();
                })),
         label(QStringLiteral("Their day off - the rest of the week is working, and the 2nd & 4th "
                              "Saturday stay off for everyone. Not deducted from leave, and shown "
                              "as Week Off on their attendance. Changing this doesn't recount "
                              "leave already approved."),
               12, QColor::fromRgba(kSlate), 400, true)}));

    // Personal details
    QList<std::pair<QVariant, QString>> genders;
    for (const rec::Choice &c : rec::genders())
        genders.push_back({c.code, c.label});
    col->addWidget(section(
        QStringLiteral("Personal details"), {}, QStringLiteral("person"), QColor::fromRgba(kGreen),
        {pair(choice(QStringLiteral("gender"), QStringLiteral("Gender"), QStringLiteral("wc"),
                     genders, m_form.gender ? QVariant(*m_form.gender) : QVariant(),
                     [this](const QVariant &v) {
                         // A cleared choice is kept as no gender at all, apart from an empty text.
                         m_form.gender = v.isValid() ? std::optional<QString>(v.toString())
                                                     : std::nullopt;
                     }),
              dateField(QStringLiteral("dateOfBirth"), QStringLiteral("Date of birth"),
                        &EmployeeForm::birth, true)),
         pair(textField(QStringLiteral("phone"), QStringLiteral("Phone"), QStringLiteral("call"),
                        &EmployeeForm::phone),
              textField(QStringLiteral("alternatePhone"), QStringLiteral("Alternate mobile"),
                        QStringLiteral("smartphone"), &EmployeeForm::altPhone)),
         textField(QStringLiteral("personalEmail"), QStringLiteral("Personal email"),
                   QStringLiteral("alternate_email"), &EmployeeForm::personalEmail,
                   QStringLiteral("Their own, not the company's")),
         textField(QStringLiteral("address"), QStringLiteral("Address"), QStringLiteral("home"),
                   &EmployeeForm::address)}));

    // Company email & phone
    QList<QWidget *> company{pair(entries(QStringLiteral("companyEmail"), QStringLiteral("Company email"),
                                          QStringLiteral("Add email"), &EmployeeForm::companyEmails),
                                  entries(QStringLiteral("companyPhone"), QStringLiteral("Company phone"),
                                          QStringLiteral("Add phone"), &EmployeeForm::companyPhones))};
    if (!hr)
        company << label(QStringLiteral("Set by HR - ask them if one is missing or no longer yours."),
                         12, QColor::fromRgba(kSlate), 400, true);
    col->addWidget(section(QStringLiteral("Company email & phone"),
                           QStringLiteral("Mailboxes and numbers the company has issued"),
                           QStringLiteral("business"), QColor::fromRgba(kCyan), company));
    col->addWidget(section(
        QStringLiteral("Emergency contact"), QStringLiteral("Who the office calls first"),
        QStringLiteral("contact_phone"), QColor::fromRgba(kRed),
        {pair(textField(QStringLiteral("contactName"), QStringLiteral("Contact name"),
                        QStringLiteral("person_outline"), &EmployeeForm::contactName),
              textField(QStringLiteral("contactPhone"), QStringLiteral("Contact phone"),
                        QStringLiteral("call"), &EmployeeForm::contactPhone))}));
    col->addWidget(section(
        QStringLiteral("Bank account"), QStringLiteral("Where the salary is paid"),
        QStringLiteral("account_balance"), QColor::fromRgba(kAmber),
        {pair(textField(QStringLiteral("bankName"), QStringLiteral("Bank name"),
                        QStringLiteral("account_balance"), &EmployeeForm::bankName),
              textField(QStringLiteral("accountNumber"), QStringLiteral("Account number"),
                        QStringLiteral("pin"), &EmployeeForm::account)),
         textField(QStringLiteral("ifsc"), QStringLiteral("IFSC"), QStringLiteral("qr_code"),
                   &EmployeeForm::ifsc)}));
    col->addWidget(section(
        QStringLiteral("Statutory numbers"), {}, QStringLiteral("gavel"), QColor::fromRgba(kSlate),
        {pair(textField(QStringLiteral("pan"), QStringLiteral("PAN number"), QStringLiteral("badge"),
                        &EmployeeForm::pan),
              textField(QStringLiteral("uan"), QStringLiteral("UAN (PF)"), QStringLiteral("numbers"),
                        &EmployeeForm::uan)),
         pair(textField(QStringLiteral("pf"), QStringLiteral("PF number"), QStringLiteral("numbers"),
                        &EmployeeForm::pf),
              textField(QStringLiteral("esic"), QStringLiteral("ESIC number"),
                        QStringLiteral("numbers"), &EmployeeForm::esic)),
         label(QStringLiteral("Used for the PF and ESI filings and printed on the payslip. Leave "
                              "blank if the employee doesn't have one."),
               12, QColor::fromRgba(kSlate), 400, true)}));
    col->addStretch();
    // QScrollArea::setWidget() deletes the widget it replaces on the spot. Taking the old page out
    // first and deleting it later lets a signal handler that is still running inside it finish.
    if (QWidget *before = m_scroll->takeWidget())
        before->deleteLater();
    auto *content = new WfContent(page, false);
    m_scroll->setWidget(content);
    // A widget handed to a scroll area that is already visible stays hidden until it is shown
    // explicitly, which is the case on each rebuild.
    content->show();
    scroll_place::restore(m_scroll->verticalScrollBar(), place);
    // Looked up in the new page. A field that is no longer there, such as an entry row just
    // removed, leaves the focus alone.
    if (!focused.isEmpty())
        if (auto *again = content->findChild<QWidget *>(focused))
            again->setFocus(Qt::OtherFocusReason);
    m_bottom->addWidget(saveBar());
}

// Mixes two sources: status and code come from m_form, so a picked status shows before it is
// saved, while the names, departments and manager come from m_record and change only with the next
// load. Empty values get no chip.
QWidget *EmployeeDetailScreen::identityCard()
{
    const StatusLook look = statusLook(m_form.status);
    const person_name::Person person = m_record.isEmpty() ? person_name::Person{} : m_record;
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new WfAvatar(person, 52), 0, Qt::AlignTop);
    auto *col = new QVBoxLayout;
    col->setSpacing(6);
    auto *first = new QHBoxLayout;
    auto *name = label(person_name::personName(person, QStringLiteral("full_name"),
                                               QStringLiteral("username"), QStringLiteral("Employee")),
                       17, QColor(0x0F172A), 700);
    name->setObjectName(QStringLiteral("employeeName"));
    first->addWidget(name, 1);
    auto *pill = new WfPill(look.label, look.color, look.icon, true);
    pill->setObjectName(QStringLiteral("employeeStatus"));
    first->addWidget(pill);
    col->addLayout(first);
    const QString email = person_name::personEmail(person);
    if (!email.isEmpty())
        col->addWidget(label(email, 12.5, QColor::fromRgba(kSlate)));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    auto add = [flow](const QString &text, const QString &icon, const QColor &color = {}) {
        flow->addWidget(new WfMetaChip(text, icon, color));
    };
    if (!m_form.code.isEmpty())
        add(m_form.code, QStringLiteral("badge"), QColor::fromRgba(kBrand));
    if (const QString d = str(m_record, "designation_name"); !d.isEmpty())
        add(d, QStringLiteral("work"));
    if (const QString d = str(m_record, "department_name"); !d.isEmpty())
        add(d, QStringLiteral("apartment"));
    for (const QJsonValue &v : m_record.value(QStringLiteral("additional_department_names")).toArray())
        add(person_name::text(v), QStringLiteral("apartment"));
    if (const QString t = str(m_record, "employment_type_display"); !t.isEmpty())
        add(t, QStringLiteral("work_outline"));
    if (const QString m = str(m_record, "reporting_manager_name"); !m.isEmpty())
        add(QStringLiteral("Reports to ") + m, QStringLiteral("supervisor_account"));
    col->addWidget(chips);
    row->addLayout(col, 1);
    WfCard::Options o;
    o.accent = look.color;
    auto *card = new WfCard(content, o);
    card->setObjectName(QStringLiteral("employeeIdentity"));
    return card;
}

// Returns null when there is no reviewer or the status is neither of the two below, and render()
// then adds nothing. NOT_STARTED together with a reviewer's name is read as sent back, and the
// reviewer's remark, if there is one, follows on a line of its own.
QWidget *EmployeeDetailScreen::onboardingNote()
{
    const QString reviewer = person_name::str(m_record.value(QStringLiteral("onboarding_reviewed_by_name")));
    if (reviewer.isEmpty())
        return nullptr;
    const QString at = date_utils::formatIst(m_record.value(QStringLiteral("onboarding_reviewed_at")));
    // Joined to the text as it stands, so it carries its own separator; with no time the sentence
    // ends after the reviewer's name.
    const QString time = at.isEmpty() ? QString() : QStringLiteral(" · ") + at + QStringLiteral(" IST");
    const QString status = person_name::text(m_record.value(QStringLiteral("onboarding_status")));
    WfNote *note = nullptr;
    if (status == u"APPROVED") {
        note = new WfNote(QStringLiteral("Onboarding approved by ") + reviewer + time, WfTone::Ok,
                          QStringLiteral("how_to_reg"));
    } else if (status == u"NOT_STARTED") {
        QString text = QStringLiteral("Onboarding sent back by ") + reviewer + time;
        const QString said = person_name::str(m_record.value(QStringLiteral("onboarding_note")));
        if (!said.isEmpty())
            text += QStringLiteral("\n“") + said + QStringLiteral("”");
        note = new WfNote(text, WfTone::Warn, QStringLiteral("undo"));
    }
    if (note)
        note->setObjectName(QStringLiteral("onboardingNote"));
    return note;
}

// Adding the fields to the layout gives them to the card, which deletes them with the page. Null
// fields are skipped.
QWidget *EmployeeDetailScreen::section(const QString &title, const QString &blurb,
                                       const QString &icon, const QColor &accent,
                                       const QList<QWidget *> &fields)
{
    auto *content = new QWidget;
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(14);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    head->addWidget(new AssetIconTile(icon, accent, 34));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(label(title, 14.5, QColor(0x0F172A), 700));
    if (!blurb.isEmpty())
        titles->addWidget(label(blurb, 12, QColor::fromRgba(kSlate)));
    head->addLayout(titles, 1);
    col->addLayout(head);
    for (QWidget *f : fields)
        if (f)
            col->addWidget(f);
    return new WfCard(content, WfCard::Options{});
}

// The layout is chosen once, from the window's width at build time: 760 gives a row, 759 a column.
// Resizing the window changes nothing until the next render().
QWidget *EmployeeDetailScreen::pair(QWidget *a, QWidget *b)
{
    auto *w = new QWidget;
    const bool wide = window() ? window()->width() >= kPairWidth : width() >= kPairWidth;
    QBoxLayout *box = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(w))
                           : static_cast<QBoxLayout *>(new QVBoxLayout(w));
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(14);
    box->addWidget(a, 1, Qt::AlignTop);
    box->addWidget(b, 1, Qt::AlignTop);
    return w;
}

namespace {

// Without help the field itself is returned, not a wrapper, so callers should rely on nothing more
// than a QWidget.
QWidget *withHelp(QWidget *field, const QString &help)
{
    if (help.isEmpty())
        return field;
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(field);
    auto *h = label(help, 11.5, QColor::fromRgba(kSlate), 400, true);
    // Caps the help at two lines: with a line spacing of 14 that makes 30 pixels.
    h->setMaximumHeight(h->fontMetrics().lineSpacing() * 2 + 2);
    col->addWidget(h);
    return w;
}

} // namespace

// value is a pointer to a member of EmployeeForm, so one method serves all text fields. Each
// change goes straight into m_form without a render(), which would replace the field under the
// cursor. The text is set before the signal is connected, so building the field does not count as
// typing.
QWidget *EmployeeDetailScreen::textField(const QString &name, const QString &labelText,
                                         const QString &icon, QString EmployeeForm::*value,
                                         const QString &help, bool editable)
{
    auto *edit = new QLineEdit(m_form.*value);
    edit->setObjectName(name);
    workforce_ui::wfField(labelText, {}, icon).apply(edit);
    edit->setReadOnly(!editable);
    connect(edit, &QLineEdit::textChanged, this, [this, value](const QString &t) {
        m_form.*value = t;
        followTyping();
    });
    return withHelp(edit, help);
}

// Builds a dropdown over (value, text) pairs. onChange doubles as the switch: without it the
// dropdown is disabled and nothing is connected. current is set before the signal is connected, so
// filling the dropdown does not call the handler.
QWidget *EmployeeDetailScreen::choice(const QString &name, const QString &labelText,
                                      const QString &icon,
                                      const QList<std::pair<QVariant, QString>> &items,
                                      const QVariant &current,
                                      std::function<void(const QVariant &)> onChange,
                                      const QString &help)
{
    auto *dd = new SearchableDropdown;
    dd->setObjectName(name);
    dd->setLabel(labelText);
    dd->setCaption(labelText);
    QList<DropdownItem> list;
    for (const auto &[v, text] : items)
        list << DropdownItem{v, text, {}, {}};
    dd->setItems(list);
    dd->setValue(current);
    dd->setEnabled(bool(onChange));
    (void)icon;
    if (onChange)
        connect(dd, &SearchableDropdown::changed, this, [this, onChange](const QVariant &v) {
            // Put off until the signal has returned, because onChange may call render(), which
            // replaces this very dropdown. followTyping() must come after it, once the form holds
            // the new value.
            QTimer::singleShot(0, this, [this, onChange, v] {
                onChange(v);
                followTyping();
            });
        });
    return withHelp(dd, help);
}

// The text box is read-only even for those who may edit; a date enters through the picker alone,
// so the form never holds a half-typed one.
QWidget *EmployeeDetailScreen::dateField(const QString &name, const QString &labelText,
                                         QString EmployeeForm::*value, bool editable)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *edit = new QLineEdit(m_form.*value);
    edit->setObjectName(name);
    workforce_ui::wfField(labelText, {}, QStringLiteral("event")).apply(edit);
    edit->setReadOnly(true);
    row->addWidget(edit, 1);
    auto *pick = new QToolButton;
    pick->setObjectName(name + QStringLiteral("Pick"));
    pick->setIcon(icons::icon(QStringLiteral("calendar_today"), QColor::fromRgba(kBrand), 18));
    pick->setToolTip(QStringLiteral("Pick a date"));
    pick->setEnabled(editable);
    row->addWidget(pick);
    QPointer<QLineEdit> field(edit);
    // The coroutine is a lambda without captures that gets all it needs as parameters. Parameters
    // are copied into the coroutine's frame, whereas captures live in the lambda object, which is
    // gone by the time the dialog is answered.
    connect(pick, &QToolButton::clicked, this, [this, value, field] {
        QPointer<EmployeeDetailScreen> self(this);
        auto run = [](QPointer<EmployeeDetailScreen> self, QString EmployeeForm::*value,
                      QPointer<QLineEdit> field) -> QCoro::Task<> {
            // An empty or unreadable date opens the picker on today's date in IST; the form stays
            // as it is unless a date is picked.
            QDate initial = QDate::fromString(self->m_form.*value, Qt::ISODate);
            if (!initial.isValid())
                initial = date_utils::todayIst();
            QCoro::Task<std::optional<QDate>> asking =
                date_pick::pickDate(self, initial, QDate(1950, 1, 1), QDate(2100, 1, 1));
            const std::optional<QDate> picked = co_await std::move(asking);
            if (!self || !picked)
                co_return;
            self->m_form.*value = picked->toString(QStringLiteral("yyyy-MM-dd"));
            // The page may have been rebuilt while the dialog was open, and this box is then gone.
            // The form has the date all the same, and the new page reads it from there.
            if (field)
                field->setText(self->m_form.*value);
            self->followTyping();
        };
        detach(run(self, value, field));
    });
    return w;
}

// Like dateField(), a read-only box with a picker beside it, but the result goes through
// setShift(), which rebuilds the page, so no pointer to the box is needed.
QWidget *EmployeeDetailScreen::timeField(bool editable)
{
    auto *w = new QWidget;
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *edit = new QLineEdit(m_form.shift);
    edit->setObjectName(QStringLiteral("shiftStart"));
    workforce_ui::wfField(QStringLiteral("Shift start time"), {}, QStringLiteral("alarm")).apply(edit);
    edit->setReadOnly(true);
    row->addWidget(edit, 1);
    auto *pick = new QToolButton;
    pick->setObjectName(QStringLiteral("shiftStartPick"));
    pick->setIcon(icons::icon(QStringLiteral("schedule"), QColor::fromRgba(kBrand), 18));
    pick->setToolTip(QStringLiteral("Pick a time"));
    pick->setEnabled(editable);
    row->addWidget(pick);
    connect(pick, &QToolButton::clicked, this, [this] {
        auto run = [](QPointer<EmployeeDetailScreen> self) -> QCoro::Task<> {
            // "08:30" opens the picker at 8:30. An empty text splits into one empty part, so the
            // hour falls back to 9 and the missing minute to 0, which gives 9:00. Hour and minute
            // fall back separately: "8:x" gives 8:00.
            const QStringList parts = self->m_form.shift.split(QLatin1Char(':'));
            bool ok = false;
            int h = parts.value(0).toInt(&ok);
            if (!ok)
                h = 9;
            int m = parts.value(1).toInt(&ok);
            if (!ok)
                m = 0;
            QCoro::Task<std::optional<QTime>> asking =
                time_picker::pickTime(self, QTime(h, m), {}, std::nullopt);
            const std::optional<QTime> picked = co_await std::move(asking);
            if (!self || !picked)
                co_return;
            self->setShift(picked->toString(QStringLiteral("HH:mm")));
        };
        detach(run(QPointer<EmployeeDetailScreen>(this)));
    });
    return withHelp(w, QStringLiteral("Clock-in after this = late"));
}

// Shows a list of texts as numbered boxes, editable for HR alone. values refers to the list inside
// m_form, so the blank entry added to an empty list goes into the form itself and gives the user
// one box to type in.
QWidget *EmployeeDetailScreen::entries(const QString &name, const QString &labelText,
                                       const QString &addLabel, QStringList EmployeeForm::*list)
{
    QStringList &values = m_form.*list;
    if (values.isEmpty())
        values << QString();
    auto *w = new QWidget;
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(10);
    for (int i = 0; i < values.size(); ++i) {
        auto *row = new QHBoxLayout;
        auto *edit = new QLineEdit(values.at(i));
        // Names count from 1, as in companyEmail1 and companyEmail2, and the caption gets its
        // number only when there is more than one box.
        edit->setObjectName(name + QString::number(i + 1));
        const QString caption =
            values.size() > 1 ? labelText + QLatin1Char(' ') + QString::number(i + 1) : labelText;
        workforce_ui::wfField(caption).apply(edit);
        edit->setReadOnly(!m_hr);
        connect(edit, &QLineEdit::textChanged, this, [this, list, i](const QString &t) {
            // i is the position at build time. The list may have become shorter while this box
            // still exists, so the position is checked before it is written to.
            if (i < (m_form.*list).size())
                (m_form.*list)[i] = t;
            followTyping();
        });
        row->addWidget(edit, 1);
        // A single row has no remove button, so removing cannot empty the list.
        if (m_hr && values.size() > 1) {
            auto *remove = new QToolButton;
            remove->setObjectName(name + QStringLiteral("Remove") + QString::number(i + 1));
            remove->setIcon(icons::icon(QStringLiteral("close"), QColor::fromRgba(kSlate), 16));
            remove->setToolTip(QStringLiteral("Remove"));
            connect(remove, &QToolButton::clicked, this, [this, list, i] {
                // Put off because render() replaces the button whose click is still being handled.
                // The rebuild also gives the remaining rows fresh positions: after row 1 of 3 is
                // removed, the old row 2 must write to position 0.
                QTimer::singleShot(0, this, [this, list, i] {
                    if (i < (m_form.*list).size())
                        (m_form.*list).removeAt(i);
                    render();
                });
            });
            row->addWidget(remove);
        }
        col->addLayout(row);
    }
    if (m_hr) {
        auto *add = linkButton(addLabel, QStringLiteral("add"), QColor::fromRgba(kBrand),
                               name + QStringLiteral("Add"));
        connect(add, &QPushButton::clicked, this, [this, list] {
            // Put off for the same reason as the removal; the new blank entry becomes a box when
            // the page is rebuilt.
            QTimer::singleShot(0, this, [this, list] {
                (m_form.*list) << QString();
                render();
            });
        });
        col->addWidget(add, 0, Qt::AlignLeft);
    }
    return w;
}

// One checkbox for each department except the main one, which is why setDepartment() has to
// rebuild the page. Ticks go into m_form.otherDepartments at once; without the HR right the boxes
// show the state but are disabled.
QWidget *EmployeeDetailScreen::otherDepartments()
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("otherDepartments"));
    auto *col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(6);
    col->addWidget(label(QStringLiteral("Other departments"), 12.5, QColor(0x334155), 600));
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const QJsonObject &d : m_departments) {
        const qint64 id = d.value(QStringLiteral("id")).toInteger(-1);
        if (m_form.department && id == *m_form.department)
            continue;
        auto *chip = new QCheckBox(str(d, "name"));
        chip->setObjectName(QStringLiteral("otherDept_") + QString::number(id));
        chip->setChecked(m_form.otherDepartments.contains(id));
        chip->setEnabled(m_hr);
        // The check before adding keeps an id from standing in the list twice, and removeAll()
        // clears it even if the record brought it in more than once.
        connect(chip, &QCheckBox::toggled, this, [this, id](bool on) {
            if (on && !m_form.otherDepartments.contains(id))
                m_form.otherDepartments << id;
            if (!on)
                m_form.otherDepartments.removeAll(id);
            followTyping();
        });
        flow->addWidget(chip);
    }
    if (flow->count() == 0)
        col->addWidget(label(QStringLiteral("No other departments"), 12, QColor::fromRgba(kSlate)));
    else
        col->addWidget(chips);
    col->addWidget(label(QStringLiteral("Departments they also work in, beside the one above"), 11.5,
                         QColor::fromRgba(kSlate), 400, true));
    return w;
}

// Built anew by each render() that gets as far as the page, so its text and the button's state
// always reflect the flags at that moment.
QWidget *EmployeeDetailScreen::saveBar()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("employeeSaveBar"));
    bar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);
    QString noteText;
    // Tested before m_edit: a user with edit rights whose record could not be read whole must
    // learn why Save is closed, not that changes are saved.
    if (m_readFailed)
        noteText = QStringLiteral("This record could not be read whole, so it cannot be saved. "
                                  "Reload to try again.");
    else if (m_edit)
        noteText = QStringLiteral("Changes are saved to this employee's profile.");
    else
        noteText = QStringLiteral("You can read this profile but not change it.");
    auto *note = label(noteText, 12, QColor::fromRgba(m_readFailed ? kRed : kSlate), 400, true);
    note->setObjectName(QStringLiteral("employeeSaveNote"));
    const int barWidth = window() ? window()->width() : width();
    note->setVisible(barWidth >= kNoteWidth);
    row->addWidget(note, 1);
    m_save = new QPushButton(m_saving ? QStringLiteral("Saving") : QStringLiteral("Save changes"));
    m_save->setObjectName(QStringLiteral("employeeSave"));
    m_save->setIcon(icons::icon(QStringLiteral("check"), Qt::white, 18));
    workforce_ui::wfPrimaryButton(m_save);
    m_save->setEnabled(canSave());
    connect(m_save, &QPushButton::clicked, this, [this] { detach(save()); });
    // With the note hidden the button takes the stretch and fills the row; with 420 pixels or more
    // it keeps its own width beside the note.
    row->addWidget(m_save, barWidth >= kNoteWidth ? 0 : 1);
    return bar;
}

void EmployeeDetailScreen::readFields() {}
